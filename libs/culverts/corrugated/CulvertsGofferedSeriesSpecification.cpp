// The element specification of the corrugated variants of series 187 and 114.
#include "culverts/corrugated/CulvertsGofferedSeriesRoundCulvertVariant.h"

#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The element row's mass (kg), scaled by the link length for link elements.
constexpr int32_t MassAt = 58;
// The element row's size text (centimetres, the length last), after the mark.
constexpr int32_t SizeAt = 16;
constexpr int32_t SizeLength = 24;

// Keeps a count between 0 and the int32 maximum so that the cast can't wrap; a negative count
// becomes 0, and AddSpecificationRow then adds no row for it.
int32_t Clamped(int64_t count) {
    return int32_t(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
}

} // namespace

// Rounds up to whole fittings: 11.4 m at 8 per metre is 91.2 and gives 92.
int64_t TGofferedSeriesRoundCulvertVariant::FittingsCount(double total, int32_t perMetre) {
    const double count = std::ceil(total * perMetre);
    // The negated test also catches NaN, which fails the comparison and so gives 0.
    if (!(count > 0))
        return 0;
    // The limit is tested before the cast, because converting a double beyond the integer's range
    // is undefined.
    return count >= double(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                : int64_t(count);
}

// Builds a specification row from the element with this mark and passes it to AddSpecificationRow,
// which merges it by mark or drops it when the count is 0. With a length above 0 the library's
// one-metre link becomes the real link; otherwise its mark, mass and size stay as the library has
// them.
void TGofferedSeriesRoundCulvertVariant::AddSeriesElement(TArray& data, const QString& mark, int64_t count,
                                                          double length) {
    TLibraryRow element(BlockRowSize);
    CheckBlockMark(mark, element);
    QByteArray row(SpecRowSize, '\0');
    std::fill(row.begin(), row.begin() + 4, ' ');
    std::copy(element.Bytes().constBegin(), element.Bytes().constBegin() + BlockRowSize, row.begin() + 4);
    qToLittleEndian<int32_t>(Clamped(count), row.data() + SpecCountOffset);
    if (length > 0) {
        // The link's length in decimetres takes the mark's last character.
        auto* field = reinterpret_cast<uint8_t*>(row.data()) + 4;
        // An 11.4 m link gets the digits 114; the added 0.001 keeps a product that falls just
        // below a whole number from being truncated to 113.
        const QString stored = CharFieldToStr(field, BlockMarkLength);
        StrToCharField(stored.left(std::max<qsizetype>(stored.size() - 1, 0)) +
                           QString::number(int64_t(std::trunc(length * 10 + 0.001))),
                       field, BlockMarkLength);
        qToLittleEndian<double>(qFromLittleEndian<double>(row.constData() + 4 + MassAt) * length,
                                row.data() + 4 + MassAt);
        // A size of diameter, wall and length names the link's own length (the element's row is a metre
        // of link): "150х2х100" of an 11.4 m link reads "150х2х1140".
        auto* size = reinterpret_cast<uint8_t*>(row.data()) + 4 + SizeAt;
        const QString text = CharFieldToStr(size, SizeLength).trimmed();
        const qsizetype cut = text.lastIndexOf(QChar(0x0445));
        // Exactly two separators (the Cyrillic letter, not the Latin x) mean that the last number
        // is the length; a size of another shape keeps the library's text.
        if (text.count(QChar(0x0445)) == 2)
            StrToCharField(text.left(cut + 1) + QString::number(std::lround(length * 100)), size, SizeLength);
    }
    AddSpecificationRow(data, row);
}

void TGofferedSeriesRoundCulvertVariant::AddScreenBlockRows(TArray& data, const TLibraryRow& fittings,
                                                            int32_t type) {
    if (!HasScreenBlock(type))
        return;
    for (int32_t pair = 31; pair <= 88; pair += 19) {
        // Each pair is a mark with its count 15 bytes further on, so the four counts are read at
        // 46, 65, 84 and 103.
        const int32_t count = fittings.Int32(pair + 15);
        // The third pair is optional.
        if (pair == 69 && count <= 0)
            continue;
        AddSeriesElement(data, MarkAt(fittings, pair), count);
    }
}

void TGofferedSeriesRoundCulvertVariant::FillBlockSpecification(TArray& data) {
    // Cleared before the checks, so a refusal or a pipe without segments leaves an empty table
    // instead of old rows.
    data.Clear();
    if (data.RecSize() < SpecRowSize)
        throw Exception(culvertsmsg::BadData());
    // Only a laid-out pipe has links to count.
    if (FSegments.empty())
        return;
    const auto& at = Offsets();
    TLibraryRow inletSheet(at.SheetSize), outletSheet(at.SheetSize), fittings(FittingsRowSize);
    FindSheetRecord(FInletHeadType, inletSheet);
    FindSheetRecord(FOutletHeadType, outletSheet);
    FindFittingsRecord(fittings);
    const int64_t p = FSegments.front().Count;
    const double first = FSegments.front().Length;
    const double last = FSegments.back().Length;
    const int64_t k = int64_t(FSegments.size());
    const int64_t n = FHoleCount;
    // A second segment counts as one link. With p = 5 and k = 2 a pipe has 6 links: 4 middle ones
    // here and one for each end below. With p = 2 and k = 1 there are only the two ends.
    if (p + k - 3 > 0)
        AddSeriesElement(data, MarkAt(inletSheet, at.SheetMiddle), (p + k - 3) * n, first);
    if (k == 2 || p > 1) {
        const int64_t links = p + (k == 2 ? 1 : 0);
        // A pipe has one joint fewer than it has links, so 6 links give 5 joints per pipe.
        AddSeriesElement(data, MarkAt(inletSheet, at.SheetJoint), n * (links - 1));
    }
    AddSeriesElement(data, MarkAt(inletSheet, at.SheetEnd), n, first);
    // A pipe of a single link has only the inlet end's row, so the outlet row needs a second link.
    if (k == 2 || p > 1)
        AddSeriesElement(data, MarkAt(outletSheet, at.SheetEnd), n, last);
    if (const int32_t perMetre = fittings.Int32(27); perMetre > 0)
        AddSeriesElement(data, MarkAt(fittings, 12), FittingsCount(GetTotalLength(), perMetre));
    AddScreenBlockRows(data, fittings, FInletHeadType);
    AddScreenBlockRows(data, fittings, FOutletHeadType);
    // Numbered last, because merging by mark decides how many rows there are.
    for (int32_t r = 0; r < data.RowCount(); ++r)
        data.SetFieldText(0, r, QString::number(r + 1));
}
