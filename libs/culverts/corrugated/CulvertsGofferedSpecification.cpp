// The element specification rows every corrugated series shares: merging by mark and the template.
#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertVariant.h"

#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "culverts/model/CulvertsLib.h"
#include "qvtap/QvtapUtils.h"

#include <QtEndian>
#include <algorithm>
#include <limits>
#include <vector>

// Adds the row's count to the first table row with the same mark, ignoring case, or appends the
// row when there is none. A merged row keeps its own mass, size and other fields; only its count
// changes. A count not above 0 adds nothing.
void TCustomGofferedRoundCulvertVariant::AddSpecificationRow(TArray& table, const QByteArray& row) {
    if (row.size() < SpecRowSize || table.RecSize() < SpecRowSize)
        throw Exception(culvertsmsg::BadData());
    const int32_t count = qFromLittleEndian<int32_t>(row.constData() + SpecCountOffset);
    if (count <= 0)
        return;
    const QString mark =
        CharFieldToStr(reinterpret_cast<const uint8_t*>(row.constData()) + 4, BlockMarkLength);
    std::vector<char> bytes(static_cast<size_t>(table.RecSize()));
    for (int32_t i = 0; i < table.RowCount(); ++i) {
        if (table.GetFieldText(1, i).compare(mark, Qt::CaseInsensitive) != 0)
            continue;
        // The record is copied out, changed and written back whole, so its other bytes survive.
        table.GetRecord(i, bytes.data());
        // Saturated rather than wrapped: counts come from library rows a user can edit.
        const int64_t sum = int64_t(qFromLittleEndian<int32_t>(bytes.data() + SpecCountOffset)) + count;
        qToLittleEndian<int32_t>(int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())),
                                 bytes.data() + SpecCountOffset);
        table.SetRecord(i, bytes.data());
        return;
    }
    // The buffer may still hold a record's size beyond SpecRowSize, so it is zeroed first and a
    // longer table record ends in zeros.
    std::fill(bytes.begin(), bytes.end(), '\0');
    std::copy(row.constData(), row.constData() + SpecRowSize, bytes.begin());
    table.Add(bytes.data());
}

// Only builds the template's path; whether the file exists is not checked here.
QString TCustomGofferedRoundCulvertVariant::GetBlockSpecificationTemplate() {
    return IncludePathDelimiterW(GetHatsDir()) + QStringLiteral("CulvertGofferedBlockSpecification.htf");
}
