// The series-186 variant's works quantities and element specification.
#include "culverts/corrugated/CulvertsGofferedRoundCulvert186.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// An element pair of a library row: a 15-character mark followed by an int32 count.
constexpr int32_t PairMarkLength = 15;
constexpr int32_t PairSize = PairMarkLength + 4;
// Where the pairs start: eight in the link row, twelve in the end row.
constexpr int32_t LinkPairsAt = 108;
constexpr int32_t EndPairsAt = 140;
constexpr int32_t QuantityCount = 16;

struct TPair {
    QString Mark;
    int32_t Count = 0;
};

TPair PairOf(const TLibraryRow& row, int32_t first, int32_t j) {
    const int32_t at = first + PairSize * j;
    if (at + PairSize > row.Size())
        throw Exception(culvertsmsg::BadData());
    TPair pair;
    pair.Mark = CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData()) + at, PairMarkLength);
    pair.Count = row.Int32(at + PairMarkLength);
    return pair;
}

// The sheet pairs of a ring: of two sheets 0, 3 and 5, of more 1, 2, 4 and 6.
std::vector<int32_t> SheetPairs(int32_t mode) {
    return mode == 0 ? std::vector<int32_t>{0, 3, 5} : std::vector<int32_t>{1, 2, 4, 6};
}

} // namespace

// -------------------------------------------------------------------------------------- works quantities

void TGofferedRoundCulvertVariant186::FillWorksQuantities(TArray& data) {
    data.Clear();
    if (data.RecSize() < QuantityCount * 8)
        throw Exception(culvertsmsg::BadData());
    const TCulvert* culvert = GetCulvertObject();
    TLibraryRow link(LinkRowSize), in(EndRowSize), out(EndRowSize);
    FindFoundationRecord(link);
    FindPipeRecord(in, FInletHeadType);
    FindPipeRecord(out, FOutletHeadType);
    const double ls = GetSectionsLength();
    double q[QuantityCount] = {};

    if (GetSheetsMode() == 0) {
        q[0] = ls * link.Double(36);
        q[1] = ls * link.Double(44);
        q[2] = in.Double(36) + out.Double(36);
        q[3] = in.Double(52) + out.Double(52);
    } else {
        q[0] = ls * link.Double(52);
        q[1] = ls * link.Double(60);
        q[2] = in.Double(44) + out.Double(44);
        q[3] = in.Double(60) + out.Double(60);
    }
    q[5] = ls * link.Double(68);
    q[6] = in.Double(68) + out.Double(68);

    // The cushion in proportion to the album's section: its trench, (w + c)·c with 1:1 sides as the
    // cross-section draws it, over the album's.
    const double c = GetCushionThickness();
    const double w = GetCushionWidth();
    const double c0 = GetAlbumCushionThickness();
    const double w0 = GetAlbumCushionWidth();
    const double album = (w0 + c0) * c0;
    if (!(album > 0) || !std::isfinite(album))
        throw Exception(culvertsmsg::BadData());
    const double cushion = ((w + c) * c) / album;
    q[8] = ls * link.Double(84) * cushion;
    q[11] = ls * link.Double(76);

    // Both ends take the inlet end's foundation depth.
    const double frost = GetFrostFoundationDepth(FInletHeadType, culvert ? culvert->FrostZone() : 0);
    for (const auto& [type, end] : {std::pair<int32_t, const TLibraryRow&>{FInletHeadType, in},
                                    std::pair<int32_t, const TLibraryRow&>{FOutletHeadType, out}}) {
        TLibraryRow head(HeadRowSize);
        FindHeadRecord(head, type, false);
        if (HasScreenBlock(type)) {
            const double h = head.Metres(60);
            const double m = head.Metres(136);
            const double v = -2.25 - (1.5 - h) * (1.5 - h) * m / 2 + (frost - 1.5) * m + frost * frost +
                             (frost - h) * (frost - h) * m / 2;
            q[7] += end.Double(76);
            q[9] += end.Double(84) + v;
            q[12] += end.Double(92);
            q[14] += end.Double(100) + v;
            continue;
        }
        // The plug's frustum between its top and bottom areas; a base a deep frost depth narrows below
        // nothing counts as none, and so does a negative product under the root.
        const double t = GetBulkheadLength();
        const double k = GetNorthern() ? 1 : 0;
        const double b = head.Metres(144);
        const double a1 = (t - 0.7 - 1.3 * k) * b;
        const double width = std::max(0.0, b - 2 * ((frost - 1) - k));
        const double a2 = (t + 0.8 + 0.2 * k - 1.5 * frost) * width;
        const double height = (frost - 1) - k;
        const double v = (a1 + a2 + std::sqrt(std::max(0.0, a1 * a2))) * height / 3;
        q[9] += end.Double(116);
        q[10] += end.Double(108) + v;
        q[12] += end.Double(124);
        q[14] += end.Double(132) + v;
    }

    // The pit: by its width coefficient, else the ground between the slope points over the pipe.
    if (FPitWidth > 0.001) {
        q[13] = GetPitVolume();
    } else {
        q[13] = CalcSectionAreaToLine(1, GetInletSlopePoint(), VariantGroundPoints(*this), GetOutletSlopePoint()) *
                    FHoleHeight +
                ls * link.Double(92) * cushion;
    }
    q[14] += CalcFrostDeepening();
    q[4] = q[0] + q[1] + q[2] + q[3];
    q[15] = ls * link.Double(100);

    std::vector<char> row(size_t(data.RecSize()), '\0');
    for (int32_t i = 0; i < QuantityCount; ++i)
        qToLittleEndian<double>(q[i], row.data() + 8 * i);
    data.Add(row.data());
}

// ------------------------------------------------------------------------------------ the specification

void TGofferedRoundCulvertVariant186::FillBlockSpecification(TArray& data) {
    data.Clear();
    if (data.RecSize() < SpecRowSize)
        throw Exception(culvertsmsg::BadData());
    // Only a laid-out pipe has links to count.
    if (FSegments.empty())
        return;
    const int32_t links = FSegments.front().Count;
    TLibraryRow link(LinkRowSize);
    FindFoundationRecord(link);
    std::vector<int32_t> order = SheetPairs(GetSheetsMode());
    order.push_back(7);
    for (int32_t j : order) {
        const TPair pair = PairOf(link, LinkPairsAt, j);
        if (pair.Count > 0)
            AddElement186(data, pair.Mark, int64_t(pair.Count) * links);
    }
    AddEndElements186(data, FInletHeadType);
    AddEndElements186(data, FOutletHeadType);
    for (int32_t r = 0; r < data.RowCount(); ++r)
        data.SetFieldText(0, r, QString::number(r + 1));
}

void TGofferedRoundCulvertVariant186::AddEndElements186(TArray& data, int32_t type) {
    TLibraryRow end(EndRowSize);
    FindPipeRecord(end, type);
    for (int32_t j : SheetPairs(GetSheetsMode())) {
        const TPair pair = PairOf(end, EndPairsAt, j);
        if (pair.Count > 0)
            AddElement186(data, pair.Mark, pair.Count);
    }
    if (IsBevelledEnd(type)) {
        // The four elements cut to the bevel, named by the diameter (dm) and the sheet (0.1 mm).
        const QString size = QString::number(Round(FHoleHeight * 10)) + QLatin1Char('.') +
                             QString::number(Round(GetWallThickness() * 10000));
        for (const char* cut : {"1-1.", "1-2.", "2-1.", "2-2."})
            AddElement186(data, QString::fromLatin1(cut) + size, 1);
    }
    std::vector<int32_t> order;
    if (HasScreenBlock(type))
        order = {7, 8, 9, 10};
    order.push_back(11);
    for (int32_t j : order) {
        const TPair pair = PairOf(end, EndPairsAt, j);
        if (pair.Count > 0)
            AddElement186(data, pair.Mark, pair.Count);
    }
}

void TGofferedRoundCulvertVariant186::AddElement186(TArray& data, const QString& mark, int64_t count) {
    if (count <= 0)
        return;
    TLibraryRow element(BlockRowSize);
    CheckBlockMark(mark, element);
    QByteArray row(SpecRowSize, '\0');
    std::fill(row.begin(), row.begin() + 4, ' ');
    std::copy(element.Bytes().constBegin(), element.Bytes().constBegin() + BlockRowSize, row.begin() + 4);
    qToLittleEndian<int32_t>(int32_t(std::min<int64_t>(count, std::numeric_limits<int32_t>::max())),
                             row.data() + SpecCountOffset);
    AddSpecificationRow(data, row);
}
