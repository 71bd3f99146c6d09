// The general corrugated variant's element specification and works quantities.
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"

#include "culverts/corrugated/GofferedRoundCulvertGuids.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "orvicad/surface/CadSurf.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// An element pair of a library row: a 15-character mark followed by an int32 count.
constexpr int32_t PairMarkLength = 15;
// Pairs are packed without padding, 19 bytes apart: pair 2 of the middle-part row starts at 100 +
// 38 = 138 and its count is at 153.
constexpr int32_t PairSize = PairMarkLength + 4;
// Where the pairs start: in the middle-part row (8 pairs) and in the end row (15 pairs).
constexpr int32_t SheetPairsAt = 100;
constexpr int32_t SheetPairCount = 8;
// The end row's pairs follow directly after its numeric fields; the last one read below is the
// double at 148, which ends at byte 156.
constexpr int32_t EndPairsAt = 156;
constexpr int32_t EndPairCount = 15;

struct TPair {
    QString Mark;
    int32_t Count = 0;
};

// Nothing here checks j, so the caller must size the row to hold pair j in full.
TPair PairOf(const TLibraryRow& row, int32_t first, int32_t j) {
    const int32_t at = first + PairSize * j;
    TPair pair;
    pair.Mark = CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData()) + at, PairMarkLength);
    pair.Count = row.Int32(at + PairMarkLength);
    return pair;
}

} // namespace

// Lists the first segment's link elements, multiplied by its link count, then the elements of each
// end once. A record too narrow for a specification row raises, and a pipe without segments leaves
// the table empty.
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
    // The bolt type picks the pairs: 0 and 7 are used either way, 2 and 4 with spherical bolts, 1,
    // 3, 5 and 6 without.
    const std::vector<int32_t> order =
        spherical ? std::vector<int32_t>{0, 2, 4, 7} : std::vector<int32_t>{0, 1, 3, 5, 6, 7};
    for (int32_t j : order) {
        const TPair pair = PairOf(middle, SheetPairsAt, j);
        // A pair without a positive count is skipped before its mark is looked up. The product is
        // formed in 64 bits, so a large link count cannot overflow before AddElement limits it.
        if (pair.Count > 0)
            AddElement(data, pair.Mark, int64_t(pair.Count) * links, j == 0, false);
    }
    // The ends are added separately, so two ends of the same type both contribute.
    AddEndElements(data, FInletHeadType);
    AddEndElements(data, FOutletHeadType);
    // Numbering runs from 1 and comes last, when the final set of rows is known.
    for (int32_t r = 0; r < data.RowCount(); ++r)
        data.SetFieldText(0, r, QString::number(r + 1));
}

void TGofferedRoundCulvertVariant::AddEndElements(TArray& data, int32_t type) {
    if (FSegments.empty())
        return;
    TLibraryRow end(EndPairsAt + PairSize * EndPairCount);
    FindEndRecord(type, end, FSegments[0].Length);
    // Pairs 4 and 6 are not taken. Pairs 9 to 13 join for a head with a screen block, and 14
    // closes the list in both cases.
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

// Builds a row from the element that CheckBlockMark fills in for the mark, puts in the count and,
// where the construction calls for it, extends the mark.
void TGofferedRoundCulvertVariant::AddElement(TArray& data, const QString& mark, int64_t count, bool sheetMark,
                                              bool boltMark) {
    TLibraryRow element(BlockRowSize);
    CheckBlockMark(mark, element);
    // The row is four spaces, then the element's bytes, with the count written at its own offset.
    QByteArray row(SpecRowSize, '\0');
    std::fill(row.begin(), row.begin() + 4, ' ');
    std::copy(element.Bytes().constBegin(), element.Bytes().constBegin() + BlockRowSize, row.begin() + 4);
    // A count beyond int32 is held at 2147483647 instead of wrapping to a wrong or negative
    // number.
    qToLittleEndian<int32_t>(int32_t(std::min<int64_t>(count, std::numeric_limits<int32_t>::max())),
                             row.data() + SpecCountOffset);
    // The suffixes go on the mark after the lookup: the suffixed mark need not be in the element table.
    QString suffix;
    // Without a construction the GUID is null.
    const QUuid guid = FConstruction ? FConstruction->GetClassGUID() : QUuid();
    if (boltMark && guid == gofferedguids::GofferedRoundCulvertConstructionGeneral && GetSphericalBolts())
        suffix += QStringLiteral("-1");
    if (sheetMark && guid == gofferedguids::GofferedRoundCulvertConstruction185 && GetNorthern())
        suffix += QStringLiteral("M");
    if (!suffix.isEmpty()) {
        // The mark opens the element part, hence the same 4-byte shift as in the copy above.
        auto* field = reinterpret_cast<uint8_t*>(row.data()) + 4;
        StrToCharField(CharFieldToStr(field, BlockMarkLength) + suffix, field, BlockMarkLength);
    }
    AddSpecificationRow(data, row);
}

// Writes one record of 18 little-endian doubles, so the record needs at least 144 bytes.
void TGofferedRoundCulvertVariant::FillWorksQuantities(TArray& data) {
    data.Clear();
    constexpr int32_t Count = 18;
    if (data.RecSize() < Count * 8)
        throw Exception(culvertsmsg::BadData());
    if (FSegments.empty())
        return;
    const TCulvert* culvert = GetCulvertObject();
    const double sheet = FSegments[0].Length;
    // The end rows are read here for their numeric fields alone, so 156 bytes suffice and the
    // pairs are left out.
    TLibraryRow f(100), in(156), out(156);
    FindSheetFoundationRecord(f, sheet);
    FindEndRecord(FInletHeadType, in, sheet);
    FindEndRecord(FOutletHeadType, out, sheet);
    const double ls = GetSectionsLength();
    // The zeros matter: the loop over the ends accumulates, and q[8] grows just for heads with a
    // screen block, q[11] just for the others.
    double q[Count] = {};

    const bool spherical = GetSphericalBolts();
    q[0] = ls * f.Double(36);
    q[1] = ls * f.Double(spherical ? 52 : 44);
    q[2] = in.Double(36) + out.Double(36);
    q[3] = in.Double(44) + out.Double(44);
    q[4] = spherical ? in.Double(60) + out.Double(60) : in.Double(52) + out.Double(52);
    q[6] = ls * f.Double(60);
    q[7] = in.Double(68) + out.Double(68);
    q[12] = ls * f.Double(68);
    q[16] = ls * f.Double(92);

    // The cushion in proportion to the album's section: its trench, (w + t)·t with 1:1 sides as the
    // cross-section draws it, over the album's.
    const double t = GetCushionThickness();
    const double w = GetCushionWidth();
    const double t0 = GetAlbumCushionThickness();
    const double w0 = GetAlbumCushionWidth();
    const double album = (w0 + t0) * t0;
    // The negated test also catches NaN, so the division below always has a positive finite
    // divisor.
    if (!(album > 0) || !std::isfinite(album))
        throw Exception(culvertsmsg::BadData());
    // With an album cushion 3 wide and 0.4 thick the area is 1.36; one 3 wide and 0.5 thick gives
    // 1.75, a factor of about 1.29.
    const double cushion = ((w + t) * t) / album;
    q[9] = ls * f.Double(76) * cushion;

    const TLibraryRow head = HeadRow();
    const double frost = GetFrostFoundationDepth(FInletHeadType, culvert ? culvert->FrostZone() : 0);
    // A square root of a product that a deep frost depth or a tall head makes negative counts as 0.
    const auto root = [](double x) { return x > 0 ? std::sqrt(x) : 0.0; };
    for (const auto& [type, e] : {std::pair<int32_t, const TLibraryRow&>{FInletHeadType, in},
                                  std::pair<int32_t, const TLibraryRow&>{FOutletHeadType, out}}) {
        if (HasScreenBlock(type)) {
            const double h = head.Metres(60);
            const double m = head.Metres(144);
            // The correction is zero at a frost depth of 1.5, whatever h and m are. With frost 2,
            // h 1 and m 3 it is -2.25 - 0.375 + 1.5 + 4 + 1.5 = 4.375.
            const double v = -2.25 - (1.5 - h) * (1.5 - h) * m / 2 + (frost - 1.5) * m + frost * frost +
                             (frost - h) * (frost - h) * m / 2;
            q[8] += e.Double(76);
            q[10] += e.Double(84) + v;
            q[13] += e.Double(92);
            q[15] += e.Double(100) + v;
            q[17] += e.Double(108);
            continue;
        }
        const double bulkhead = GetBulkheadLength();
        const double k = GetNorthern() ? 1 : 0;
        const double p = head.Metres(152);
        const double height = head.Metres(68);
        const double spacing = head.Metres(36);
        const double d = FHoleHeight;
        q[10] += e.Double(124);
        q[13] += e.Double(132);
        q[17] += e.Double(148);
        // The footing narrows by 2 for each unit of frost depth. With p 6, frost 2 and k 0 it is
        // 4; once it is below the pipe height d, width stays at d and the second branch applies.
        const double footing = p - 2 * (frost - 1 - k);
        const double width = std::max(d, footing);
        const double a1 = (bulkhead - 0.7 - 1.3 * k) * (2 * frost + width);
        const double a2 = (bulkhead + 0.8 + 0.2 * k - 1.5 * frost) * width;
        if (footing >= d) {
            // Frustum volume from two end areas and a depth: areas 9 and 4 over a depth of 2 give
            // (9 + 4 + 6) · 2 / 3, about 12.67.
            const double v = (a1 + a2 + root(a1 * a2)) * (frost - 1 - k) / 3;
            q[15] += e.Double(140) + v;
            q[11] += e.Double(116) + v;
        } else {
            const double u = (a1 + a2 + root(a1 * a2)) * frost / 3;
            // These areas bound a second frustum, k + 1 deep, which is taken off u for q[15].
            const double b1 = (bulkhead + 0.7 + 1.3 * k) * (p + 1 + k);
            const double b2 = (bulkhead - 0.7 - 1.3 * k) * p;
            q[15] += e.Double(140) + u - (b1 + b2 + root(b1 * b2)) * (k + 1) / 3;
            // In c2 the root term is the chord of a circle of diameter d at the given height: d 2
            // and height 0.5 give about 1.73. The spacing term widens it for further pipes.
            const double c1 = bulkhead * (2 * frost + width);
            const double c2 =
                bulkhead * (2 * root((d / 2) * (d / 2) - (d / 2 - height) * (d / 2 - height)) + (FHoleCount - 1) * spacing);
            q[11] += u + (c1 + c2 + root(c1 * c2)) * height / 3;
        }
    }

    // The pit: by its width coefficient, else the ground between the slope points over the pipe.
    if (FPitWidth > 0.001) {
        q[14] = GetPitVolume();
    } else {
        q[14] = CalcSectionAreaToLine(1, GetInletSlopePoint(), VariantGroundPoints(*this), GetOutletSlopePoint()) *
                    FHoleHeight +
                ls * f.Double(84) * cushion;
    }
    q[15] += CalcFrostDeepening();
    // The total must wait until q[0] to q[4] are final.
    q[5] = q[0] + q[1] + q[2] + q[3] + q[4];

    // The buffer spans the whole record, so bytes past the 18 values are stored as zeros.
    std::vector<char> row(static_cast<size_t>(data.RecSize()), '\0');
    for (int32_t i = 0; i < Count; ++i)
        qToLittleEndian<double>(q[i], row.data() + 8 * i);
    data.Add(row.data());
}
