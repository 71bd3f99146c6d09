// The general corrugated variant's element specification.
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"

#include "culverts/corrugated/GofferedRoundCulvertGuids.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"

#include <QtEndian>
#include <algorithm>
#include <limits>
#include <vector>

namespace {

// An element pair of a library row: a 15-character mark followed by an int32 count.
constexpr int32_t PairMarkLength = 15;
constexpr int32_t PairSize = PairMarkLength + 4;
// Where the pairs start: in the middle-part row (8 pairs) and in the end row (15 pairs).
constexpr int32_t SheetPairsAt = 100;
constexpr int32_t SheetPairCount = 8;
constexpr int32_t EndPairsAt = 156;
constexpr int32_t EndPairCount = 15;

struct TPair {
    QString Mark;
    int32_t Count = 0;
};

TPair PairOf(const TLibraryRow& row, int32_t first, int32_t j) {
    const int32_t at = first + PairSize * j;
    TPair pair;
    pair.Mark = CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData()) + at, PairMarkLength);
    pair.Count = row.Int32(at + PairMarkLength);
    return pair;
}

} // namespace

void TGofferedRoundCulvertVariant::FillBlockSpecification(TArray& data) {
    data.Clear();
    if (data.RecSize() < SpecRowSize)
        throw Exception(culvertsmsg::BadData());
    // Only a laid-out pipe has links to count.
    if (FSegments.empty())
        return;
    const double sheet = FSegments[0].Length;
    const int32_t links = FSegments[0].Count;
    TLibraryRow middle(SheetPairsAt + PairSize * SheetPairCount);
    FindSheetFoundationRecord(middle, sheet);
    const bool spherical = GetSphericalBolts();
    const std::vector<int32_t> order =
        spherical ? std::vector<int32_t>{0, 2, 4, 7} : std::vector<int32_t>{0, 1, 3, 5, 6, 7};
    for (int32_t j : order) {
        const TPair pair = PairOf(middle, SheetPairsAt, j);
        if (pair.Count > 0)
            AddElement(data, pair.Mark, int64_t(pair.Count) * links, j == 0, false);
    }
    AddEndElements(data, FInletHeadType);
    AddEndElements(data, FOutletHeadType);
    for (int32_t r = 0; r < data.RowCount(); ++r)
        data.SetFieldText(0, r, QString::number(r + 1));
}

void TGofferedRoundCulvertVariant::AddEndElements(TArray& data, int32_t type) {
    if (FSegments.empty())
        return;
    TLibraryRow end(EndPairsAt + PairSize * EndPairCount);
    FindEndRecord(type, end, FSegments[0].Length);
    std::vector<int32_t> order = {0, 1, 2, 3, 5, 7, 8};
    if (HasScreenBlock(type))
        for (int32_t j = 9; j <= 13; ++j)
            order.push_back(j);
    order.push_back(14);
    for (int32_t j : order) {
        const TPair pair = PairOf(end, EndPairsAt, j);
        if (pair.Count > 0)
            AddElement(data, pair.Mark, pair.Count, j <= 2, j == 1);
    }
}

void TGofferedRoundCulvertVariant::AddElement(TArray& data, const QString& mark, int64_t count, bool sheetMark,
                                              bool boltMark) {
    TLibraryRow element(BlockRowSize);
    CheckBlockMark(mark, element);
    QByteArray row(SpecRowSize, '\0');
    std::fill(row.begin(), row.begin() + 4, ' ');
    std::copy(element.Bytes().constBegin(), element.Bytes().constBegin() + BlockRowSize, row.begin() + 4);
    qToLittleEndian<int32_t>(int32_t(std::min<int64_t>(count, std::numeric_limits<int32_t>::max())),
                             row.data() + SpecCountOffset);
    // The suffixes go on the mark after the lookup: the suffixed mark need not be in the element table.
    QString suffix;
    const QUuid guid = FConstruction ? FConstruction->GetClassGUID() : QUuid();
    if (boltMark && guid == gofferedguids::GofferedRoundCulvertConstructionGeneral && GetSphericalBolts())
        suffix += QStringLiteral("-1");
    if (sheetMark && guid == gofferedguids::GofferedRoundCulvertConstruction185 && GetNorthern())
        suffix += QStringLiteral("M");
    if (!suffix.isEmpty()) {
        auto* field = reinterpret_cast<uint8_t*>(row.data()) + 4;
        StrToCharField(CharFieldToStr(field, BlockMarkLength) + suffix, field, BlockMarkLength);
    }
    AddSpecificationRow(data, row);
}
