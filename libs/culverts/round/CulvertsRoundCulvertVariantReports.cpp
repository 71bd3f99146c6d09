// The works quantities and the block specification of the standard round pipe.
//
// The works quantities are per-metre values of the pipe-link row (L[b], the double at byte b) times a
// length, and per-head values of the pipe rows (H[b]: for the whole pipe the inlet head's row plus the
// outlet head's, for one side of a reconstruction the row of the head at that end). Lengths of the whole
// pipe: Ls the laid sections with their joints, La the sections without joints, Lb La in whole metres
// (4.01 and 5.01 m sections count 4 and 5), Nj the joints between links (a 4.01 or 5.01 m section is two
// links). One side of a reconstruction takes Lx, the new pipe between the kept part and the head, in
// place of Ls. The head rows' field of the frost column holds the pit of the head's footing below the
// foundation's underside, which is dug earth: the works add it to the excavation, and the frost column
// prints the variant's own frost deepening alone; where no pit width digs the ground under the heads, each
// built head's pit is dug from the tray down to F as well.
#include "culverts/round/CulvertsRoundCulvertVariant.h"

#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "culverts/model/CulvertsWorksColumns.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "culverts/round/RoundHeadRowFields.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// What a works-quantities column holds.
enum class TSource { Zero, Excavation, Frost, Lb, La, Ls, Nj, Head };

// A column's offset: L[b] or H[b]; the link field of the excavation.
using TColumn = TWorksColumn<TSource>;

constexpr TColumn Z{};
constexpr TWorksColumnOf<TSource> Ex{TSource::Excavation}, Fr{TSource::Frost}, Lb{TSource::Lb},
    La{TSource::La}, Ls{TSource::Ls}, Nj{TSource::Nj}, H{TSource::Head};

constexpr int32_t RailColumns = 24;
constexpr int32_t NormalColumns = 31;

// Railway kind, foundation types 1 and 3. The omonolithing of the heads (column 16) is the pipe row's
// own field of each foundation type, not the head foundation's (column 5 or 7). On type 1 the precast
// head blocks stand on a cast footing: its concrete is the cast head foundation (column 7).
constexpr TColumn RailTable[2][RailColumns] = {
    {Ex(172), Fr(108), Lb(28), La(132), H(148), Z,     H(172), H(76),  Ls(148), H(180), Ls(156), H(132),
     H(140),  Ls(124), H(124), H(156),  H(20),  H(44), H(164), Ls(52), H(100),  Ls(60), Ls(180), H(116)},
    {Ex(236), Fr(196), Lb(28), Z,      Z,     Ls(204), H(236), H(76),  Ls(212), H(252), Ls(220), H(220),
     H(228),  Ls(196), H(212), H(260), H(20), H(44),   H(244), Ls(52), H(100),  Ls(60), Ls(244), H(204)},
};

// Normal and 2175 kinds, foundation types 0, 1 and 3: columns 1 to 21, then 30 and 31. On types 0 and 1
// the head stands on the precast block ФБО the views draw (pair 6 of the pipe row, whose concrete the row
// holds at 228 whatever the type): column 5 prints it on both. The omonolithing
// of the heads (column 17) is the pipe row's own field of each foundation type, as on type 0, not the
// head foundation's (column 5 or 7). On types 0 and 1 the head stands on a cast footing (under the
// precast block ФБО on type 1): its concrete is the cast head foundation (column 7), as on type 3.
constexpr TColumn NormalTable[3][23] = {
    {Ex(108), Fr(100), Lb(28), Z,      H(228), Z,     H(140), H(60),  Ls(100), H(164), Z,     Z,
     Z,       H(116),  Ls(92), H(124), H(132), H(20), H(44), Ls(84), H(156),  Z,      H(108)},
    {Ex(172), Fr(180), Lb(28), La(132), H(228), Z,     H(220), H(60),   Ls(148), H(268),  Ls(156), H(252),
     Ls(124), H(196),  Z,      H(204),  H(212), H(20), H(44), Ls(116), H(260),  Ls(180), H(188)},
    {Ex(236), Fr(284), Lb(28), Z,      Z,      Ls(204), H(316), H(60),   Ls(212), H(340),  Ls(220), H(324),
     Ls(196), H(300),  Z,      H(308), H(276), H(20),   H(44),  Ls(188), H(332),  Ls(244), H(292)},
};
// Columns 22 to 29 by kind, whatever the foundation.
constexpr TColumn Columns2175[8] = {Ls(52), H(68), Nj(60), H(76), Nj(68), H(84), Nj(76), H(92)};
constexpr TColumn ColumnsNormal[8] = {Ls(60), Z, Ls(52), H(68), Z, Z, Z, Z};

// The columns of a kind and foundation type; empty for a type the kind does not offer.
std::vector<TColumn> KindColumns(bool rail, bool is2175, int32_t basisType) {
    std::vector<TColumn> columns;
    if (rail) {
        const int32_t index = basisType == 1 ? 0 : basisType == 3 ? 1 : -1;
        if (index >= 0)
            columns.assign(RailTable[index], RailTable[index] + RailColumns);
        return columns;
    }
    const int32_t index = basisType == 0 ? 0 : basisType == 1 ? 1 : basisType == 3 ? 2 : -1;
    if (index < 0)
        return columns;
    const TColumn* table = NormalTable[index];
    columns.assign(table, table + 21);
    const TColumn* byKind = is2175 ? Columns2175 : ColumnsNormal;
    columns.insert(columns.end(), byKind, byKind + 8);
    columns.push_back(table[21]);
    columns.push_back(table[22]);
    return columns;
}

bool IsLongSection(double length) {
    return std::fabs(std::fabs(length) - 4.01) <= 0.001 || std::fabs(std::fabs(length) - 5.01) <= 0.001;
}

// The lengths of one row.
struct TRowLengths {
    double Ls = 0;
    double La = 0;
    double Lb = 0;
    double Nj = 0;
};

} // namespace

void TRoundCulvertVariant::FillWorksQuantities(TArray& data) {
    if (IsRail())
        FillWorksQuantitiesRail(data);
    else
        FillWorksQuantitiesNormal(data);
}

void TRoundCulvertVariant::FillWorksQuantitiesRail(TArray& data) {
    ClearOnFailure(data, [&] { FillWorksQuantitiesOfKind(data, true); });
}

void TRoundCulvertVariant::FillWorksQuantitiesNormal(TArray& data) {
    ClearOnFailure(data, [&] { FillWorksQuantitiesOfKind(data, false); });
}

void TRoundCulvertVariant::FillWorksQuantitiesOfKind(TArray& data, bool rail) {
    data.Clear();
    const int32_t count = rail ? RailColumns : NormalColumns;
    const bool reconstruction = IsReconstruction();
    CheckWorksQuantitiesRecord(data, reconstruction, count);
    const std::vector<TColumn> columns = KindColumns(rail, !rail && Is2175(), FBasisType);

    TLibraryRow link(LinkRowSize);
    FindLinkRecord(link);
    auto L = [&](int32_t b) { return link.Double(b); };
    const double frost = CalcFrostDeepening();

    // The pipe row of a head (its own size read), and the sum H[b] over some heads.
    const int32_t pipeSize = rail ? RailPipeRowSize : PipeRowSize;
    auto pipeRow = [&](int32_t headType) {
        TLibraryRow row(pipeSize);
        FindPipeRecordByHead(headType, row);
        return row;
    };

    // Fills Values from the lengths and the head rows; Excavation gives column 1's value, FrostPart the
    // frost added in column 2; WithLengths / WithHeads leave the other columns 0.
    auto fill = [&](std::vector<double>& values, const TRowLengths& len, double excavation, double frostPart,
                    const std::vector<TLibraryRow>& heads, bool withLengths, bool withHeads) {
        auto sumH = [&](int32_t b) {
            double sum = 0;
            for (const TLibraryRow& row : heads)
                sum += row.Double(b);
            return sum;
        };
        for (size_t c = 0; c < columns.size(); ++c) {
            const TColumn& column = columns[c];
            double v = 0;
            switch (column.Source) {
            case TSource::Zero:
                break;
            case TSource::Excavation:
                if (withLengths)
                    v = excavation;
                break;
            case TSource::Frost:
                // The head rows' pits are the excavation's (column 1, filled before).
                if (withHeads) {
                    v = frostPart;
                    values[0] += sumH(column.Offset);
                }
                break;
            case TSource::Lb:
                if (withLengths)
                    v = len.Lb * L(column.Offset);
                break;
            case TSource::La:
                if (withLengths)
                    v = len.La * L(column.Offset);
                break;
            case TSource::Ls:
                if (withLengths)
                    v = len.Ls * L(column.Offset);
                break;
            case TSource::Nj:
                if (withLengths)
                    v = len.Nj * L(column.Offset);
                break;
            case TSource::Head:
                if (withHeads)
                    v = sumH(column.Offset);
                break;
            }
            values[c] = v;
        }
    };
    const int32_t excavationField = columns.empty() ? 0 : columns[0].Offset;
    const double pitWidth = PitWidth();
    const std::vector<TCadPos> ground = GroundPoints();
    // Without a pit width the ground above the tray is dug as wide as the foundation the cross-section
    // draws under the lines (the head row's foundation width, n lines at their spacing), the width the
    // links' excavation below the tray takes too; one diameter would leave the outer lines' foundation
    // in undug ground.
    double groundWidth = 0;
    if (!columns.empty() && pitWidth <= 0.001) {
        TLibraryRow headRow(HeadRowSize);
        FindHeadRecord(headRow, FInletHeadType, false);
        groundWidth = headRow.Metres(roundheadrow::FoundationWidth);
    }

    // Without a pit width no pit digs the ground under a head below the tray: the links' excavation ends
    // at the run's first joint, the head rows' pits begin at F. A built head's footing pit is then dug
    // from the tray: over the head link and its joint to the run, as wide as the pit's bottom (Bh, at the
    // footing depth FD) with its sides carried on up (1:1 on the normal and 2175 kinds, upright on the
    // railway's), from the tray down to F.
    const double foundationDepth = GetFoundationDepth();
    auto pitFromTray = [&](int32_t headType) {
        if (columns.empty() || pitWidth > 0.001)
            return 0.0;
        TLibraryRow headRow(HeadRowSize);
        FindHeadRecord(headRow, headType, false);
        const double fd = headRow.Metres(roundheadrow::FootingDepth);
        const double bh = headRow.Metres(roundheadrow::HeadFoundationWidth);
        // A footing above F is dug down to its own bottom.
        const double f = std::min(foundationDepth, fd), spread = rail ? 0.0 : 2.0;
        return (PortalLength + Joint) * (bh * f + spread * (fd * f - f * f / 2));
    };

    QByteArray record(data.RecSize(), '\0');
    auto addRow = [&](const QString& side, const std::vector<double>& values) {
        AddWorksQuantitiesRow(data, record, reconstruction, side, values.data(), count);
    };

    if (!reconstruction) {
        TRowLengths len;
        int32_t n = 0;
        int32_t n45 = 0;
        for (const TCulvertSegment& s : FSegments) {
            n += s.Count;
            if (IsLongSection(s.Length))
                n45 += s.Count;
        }
        len.Ls = GetSectionsLength();
        len.La = len.Ls + Joint - Joint * n;
        len.Lb = len.La - 0.01 * n45;
        len.Nj = std::max(n + n45 - 1, 0);
        std::vector<double> values(size_t(count), 0.0);
        if (!columns.empty()) {
            const double excavation =
                pitWidth > 0.001
                    ? GetPitVolume()
                    : CalcSectionAreaToLine(1, GetInletSlopePoint(), ground, GetOutletSlopePoint()) *
                              groundWidth +
                          len.Ls * L(excavationField);
            const std::vector<TLibraryRow> heads = {pipeRow(FInletHeadType), pipeRow(FOutletHeadType)};
            fill(values, len, excavation, frost, heads, true, true);
            values[0] += pitFromTray(FInletHeadType) + pitFromTray(FOutletHeadType);
        }
        addRow(QString(), values);
        return;
    }

    const bool outletLeft = GetGradient() > 0;
    const int32_t k = int32_t(FSegments.size()) / 2;
    AddPartRowsAndTotal(data, record, count, [&](int32_t side) {
        const bool left = side == 0;
        const int32_t headType = left == outletLeft ? FOutletHeadType : FInletHeadType;
        const double offset = left ? GetInletEndOffset() : GetOutletEndOffset();
        const double kept = left ? GetLeftKeptLength() : GetRightKeptLength();
        const double lx = std::max(offset - kept - GetHeadLengthByType(headType), 0.0);
        int32_t n = 0;
        int32_t n45 = 0;
        for (int32_t i = left ? 0 : k; i < (left ? k : 2 * k); ++i) {
            n += FSegments[size_t(i)].Count;
            if (IsLongSection(FSegments[size_t(i)].Length))
                n45 += FSegments[size_t(i)].Count;
        }
        TRowLengths len;
        len.Ls = lx;
        len.La = lx - Joint * n;
        len.Lb = len.La - 0.01 * n45;
        len.Nj = std::max(n + n45 - 1, 0);
        const bool withLengths = lx >= 0.001;
        const bool newWings = PortalBuiltAnew(left);
        std::vector<double> values(size_t(count), 0.0);
        if (!columns.empty()) {
            double excavation = 0;
            if (withLengths) {
                if (pitWidth > 0.001)
                    excavation = GetNewPartPitVolume(uint8_t(side));
                else if (left)
                    excavation = lx * L(excavationField) +
                                 CalcSectionAreaToLine(1, GetInletSlopePoint(), ground, GetLeftKeptEnd()) *
                                     groundWidth;
                else
                    excavation = lx * L(excavationField) +
                                 CalcSectionAreaToLine(1, GetRightKeptEnd(), ground, GetOutletSlopePoint()) *
                                     groundWidth;
            }
            std::vector<TLibraryRow> heads;
            if (newWings)
                heads.push_back(pipeRow(headType));
            fill(values, len, excavation, frost / 2, heads, withLengths, newWings);
            if (newWings)
                values[0] += pitFromTray(headType);
        }
        return values;
    });
}

// ------------------------------------------------------------------------------------ specification

void TRoundCulvertVariant::FillBlockSpecification(TArray& data) {
    // A failure leaves no part of a specification behind.
    ClearOnFailure(data, [&] { FillBlockSpecificationRows(data); });
}

void TRoundCulvertVariant::FillBlockSpecificationRows(TArray& data) {
    data.Clear();
    TLibraryRow link(LinkRowSize);
    FindLinkRecord(link);

    int32_t c3 = 0;
    int32_t c4 = 0;
    int32_t c5 = 0;
    for (const TCulvertSegment& s : FSegments) {
        const double length = std::fabs(s.Length);
        if (std::fabs(length - 3.0) <= 0.001)
            c3 += s.Count;
        else if (std::fabs(length - 4.01) <= 0.001)
            c4 += s.Count;
        else if (std::fabs(length - 5.01) <= 0.001)
            c5 += s.Count;
    }

    // Adds the block of the pair at Offset of Row, Times times its count, when the count is above 0.
    auto addPair = [&](const TLibraryRow& row, int32_t offset, int32_t times) {
        const int32_t count = row.Int32(offset + 15);
        if (count <= 0 || times <= 0)
            return;
        AddSpecificationBlock(data, PrecastBlockMark(row.Bytes().constData() + offset), count * times);
    };
    auto linkPair = [&](int32_t index, int32_t times) {
        addPair(link, LinkPairsOffset + PairSize * index, times);
    };
    enum { A, B, C, D, E, F, G, H, I };

    if (c3 > 0) {
        linkPair(A, c3);
        if (FBasisType == 1)
            linkPair(B, c3);
    }
    if (c4 > 0) {
        if (FBasisType == 0)
            throw Exception(roundmsg::NoSuchLayout());
        if (FBasisType == 1) {
            linkPair(C, c4);
            linkPair(D, c4);
            linkPair(E, c4);
        } else if (FBasisType == 3) {
            linkPair(C, c4);
        }
    }
    if (c5 > 0) {
        if (FBasisType == 0)
            throw Exception(roundmsg::NoSuchLayout());
        if (FBasisType == 1) {
            linkPair(F, c5);
            linkPair(G, c5);
            linkPair(H, c5);
            linkPair(I, c5);
        } else if (FBasisType == 3) {
            linkPair(F, c5);
            linkPair(G, c5);
        }
    }

    const bool rail = IsRail();
    const int32_t pipeSize = rail ? RailPipeRowSize : PipeRowSize;
    const int32_t pairs = rail ? RailPipePairsOffset : PipePairsOffset;
    const bool reconstruction = IsReconstruction();
    const bool inletRight = GetGradient() > 0;
    for (const bool inlet : {true, false}) {
        const bool right = inlet == inletRight;
        const bool headBlocks = !reconstruction || WingsBuiltAnew(!right);
        const bool wingBlocks = !reconstruction || PortalBuiltAnew(!right);
        TLibraryRow row(pipeSize);
        FindPipeRecordByHead(inlet ? FInletHeadType : FOutletHeadType, row);
        auto pair = [&](int32_t number) { addPair(row, pairs + PairSize * (number - 1), 1); };
        if (wingBlocks)
            pair(1);
        if (headBlocks)
            pair(2);
        if (wingBlocks)
            pair(3);
        if (wingBlocks && FBasisType != 3) {
            pair(4);
            pair(5);
        }
        // The precast head foundation: the block under the head that the views draw on every type but
        // the cast one (3).
        if (wingBlocks && (FBasisType == 0 || FBasisType == 1))
            pair(6);
    }
    NumberSpecificationRows(data);
}
