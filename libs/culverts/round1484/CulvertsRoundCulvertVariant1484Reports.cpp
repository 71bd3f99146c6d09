// The works quantities and the block specification of the round pipe of series 1484.
//
// The works quantities combine the foundation row (F[b], the double at byte b; its places differ by build
// and foundation type), the pipe rows at the heads (P[b]: of both heads for a whole pipe, of the side's
// head in a reconstruction) and the inlet head row's H36 with the lengths of the layout: A the sections
// with their joints, T the sections themselves, B their nominal lengths (2.0 and 3.0 m).
#include "culverts/round1484/CulvertsRoundCulvertVariant1484.h"

#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "culverts/round1484/CulvertsRoundCulvertConstruction1484.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t Columns = 22;
using TValues = std::array<double, Columns>;

// How a field is made: Length × F[b] (A, B or T, B also adding F[b2] when given), P[b], the frost
// deepening with P[b] the pits of the head footings (which the excavation takes, below), nothing, or the
// sum of fields 5 to 13 (to 11 without foundation on the road).
enum class TKind { A, B, T, P, FrostP, Zero, Sum13, Sum11 };
struct TField {
    TKind Kind;
    int32_t B = 0;
    int32_t B2 = 0;
};
// Field 0 is the excavation: A × F[b] + Area × H36, or the pit's volume, given by its F place alone, and
// the pits of the new head footings, P[b] of field 1 (below Hb; without a pit width also from the invert
// down to Hb). Field 1 is the frost deepening alone: the footings'
// pits are dug earth, not the deepening of the footings below the frost line.
struct TTable {
    int32_t Excavation;
    TField Fields[Columns];
};

using K = TKind;
// Railway, foundation types 1, 2, 3.
const TTable RailwayTables[3] = {
    {116,
     {{K::Zero},      {K::FrostP, 100}, {K::P, 92},  {K::A, 108}, {K::P, 84},  {K::B, 28},  {K::P, 12},
      {K::B, 76},     {K::P, 36},       {K::P, 44},  {K::B, 100}, {K::P, 60},  {K::A, 92},  {K::P, 52},
      {K::Sum13},     {K::A, 52},       {K::P, 68},  {K::A, 60},  {K::P, 76},  {K::A, 68},  {K::A, 124},
      {K::P, 108}}},
    {204,
     {{K::Zero},      {K::FrostP, 100}, {K::P, 92},  {K::A, 196}, {K::P, 84},  {K::B, 28},  {K::P, 12},
      {K::B, 156, 172}, {K::P, 36},     {K::P, 44},  {K::B, 188}, {K::P, 60},  {K::A, 180}, {K::P, 52},
      {K::Sum13},     {K::A, 132},      {K::P, 68},  {K::A, 140}, {K::P, 76},  {K::A, 148}, {K::A, 212},
      {K::P, 108}}},
    {276,
     {{K::Zero},      {K::FrostP, 204}, {K::P, 196}, {K::A, 268}, {K::P, 188}, {K::B, 28},  {K::P, 116},
      {K::B, 244},    {K::P, 140},      {K::P, 148}, {K::B, 260}, {K::P, 164}, {K::A, 252}, {K::P, 156},
      {K::Sum13},     {K::A, 220},      {K::P, 172}, {K::A, 228}, {K::P, 180}, {K::A, 236}, {K::A, 284},
      {K::P, 212}}},
};
// Road, foundation types 0, 1, 3.
const TTable RoadTables[3] = {
    {76,
     {{K::Zero},      {K::FrostP, 92},  {K::P, 76},  {K::A, 84},  {K::P, 68},  {K::B, 28},  {K::P, 12},
      {K::Zero},      {K::Zero},        {K::P, 36},  {K::Zero},   {K::P, 44},  {K::A, 92},  {K::P, 84},
      {K::Sum11},     {K::A, 52},       {K::P, 52},  {K::A, 60},  {K::P, 60},  {K::A, 68},  {K::Zero},
      {K::P, 100}}},
    {164,
     {{K::Zero},      {K::FrostP, 188}, {K::P, 180}, {K::A, 156}, {K::P, 172}, {K::B, 28},  {K::P, 108},
      {K::T, 124},    {K::Zero},        {K::P, 132}, {K::A, 148}, {K::P, 140}, {K::A, 140}, {K::P, 148},
      {K::Sum13},     {K::A, 100},      {K::P, 156}, {K::A, 108}, {K::P, 164}, {K::A, 116}, {K::A, 172},
      {K::P, 196}}},
    {236,
     {{K::Zero},      {K::FrostP, 292}, {K::P, 284}, {K::A, 228}, {K::P, 276}, {K::B, 28},  {K::P, 204},
      {K::A, 204},    {K::P, 228},      {K::P, 236}, {K::A, 220}, {K::P, 252}, {K::A, 212}, {K::P, 244},
      {K::Sum13},     {K::A, 180},      {K::P, 260}, {K::A, 188}, {K::P, 268}, {K::A, 196}, {K::A, 244},
      {K::P, 300}}},
};

// The build's table of the foundation type; another type raises "Неверно заданы данные" (the lookups
// have refused it before).
const TTable& TableOf(bool railway, int32_t basis) {
    const int32_t index = railway ? basis - 1 : (basis == 0 ? 0 : basis == 1 ? 1 : basis == 3 ? 2 : -1);
    if (index < 0 || index > 2)
        throw Exception(culvertsmsg::BadData());
    return railway ? RailwayTables[index] : RoadTables[index];
}

// The layout's counts: all sections and those of 1.0, 2.01 and 3.02 m (|length| within 0.001), of the
// entries [First, Last).
struct TCounts {
    int32_t All = 0, N1 = 0, N2 = 0, N3 = 0;
};
TCounts CountSections(const TCulvertSegments& segments, size_t first, size_t last) {
    TCounts counts;
    for (size_t i = first; i < last && i < segments.size(); ++i) {
        const TCulvertSegment& s = segments[i];
        const double length = std::fabs(s.Length);
        counts.All += s.Count;
        if (std::fabs(length - 1.0) <= 0.001)
            counts.N1 += s.Count;
        else if (std::fabs(length - 2.01) <= 0.001)
            counts.N2 += s.Count;
        else if (std::fabs(length - 3.02) <= 0.001)
            counts.N3 += s.Count;
    }
    return counts;
}

} // namespace

// ------------------------------------------------------------------------------------ the row sizes

int32_t TRoundCulvertVariant1484::FoundationTableRowSize() const {
    return IsRailway() ? 406 : 347;
}

int32_t TRoundCulvertVariant1484::PipeTableRowSize() const {
    return IsRailway() ? 410 : 422;
}

// ------------------------------------------------------------------------------------ works quantities

void TRoundCulvertVariant1484::FillWorksQuantities(TArray& data) {
    if (IsRailway())
        FillWorksQuantitiesRailway(data);
    else
        FillWorksQuantitiesRoad(data);
}

void TRoundCulvertVariant1484::FillWorksQuantitiesRailway(TArray& data) {
    ClearOnFailure(data, [&] { FillWorksQuantitiesRows(data); });
}

void TRoundCulvertVariant1484::FillWorksQuantitiesRoad(TArray& data) {
    ClearOnFailure(data, [&] { FillWorksQuantitiesRows(data); });
}

void TRoundCulvertVariant1484::FillWorksQuantitiesRows(TArray& data) {
    data.Clear();
    const bool reconstruction = IsReconstruction();
    CheckWorksQuantitiesRecord(data, reconstruction, Columns);

    TLibraryRow f(FoundationTableRowSize());
    FindFoundationRecord(f);
    const TTable& table = TableOf(IsRailway(), FBasisType);
    TLibraryRow pin(PipeTableRowSize());
    FindPipeRecord(pin, FInletHeadType);
    TLibraryRow pout(PipeTableRowSize());
    FindPipeRecord(pout, FOutletHeadType);
    TLibraryRow head(HeadRowSize());
    FindHeadRecord(head, FInletHeadType, true);
    const double h36 = head.Double(36);
    const double g = GetJointGap();
    const double pitWidth = PitWidth();
    const double frost = CalcFrostDeepening();
    const std::vector<TCadPos> ground = GroundPoints();
    // Without a pit width no pit digs the ground under a head below the invert: the trench under the
    // sections is the sections' own, the pipe rows' pits begin at Hb. A built head's footing pit is then dug
    // from the invert: over the head's length, as wide as the pit's bottom (FOOTLEN, at the footing depth)
    // with its 1:1 sides carried on up, from the invert down to Hb.
    const double hb = GetFoundationDepth();
    auto pitFromInvert = [&](int32_t headType) {
        if (pitWidth > 0.001)
            return 0.0;
        const double across = HeadField(headType, FootingLength), depth = HeadField(headType, FootingDepth);
        // A footing above Hb is dug down to its own bottom.
        const double b = std::min(hb, depth);
        return GetHeadLengthByType(headType) * (across * b + 2 * (depth * b - b * b / 2));
    };

    // The fields of the lengths (A, T, B) and of the heads (the pipe rows, Frost with its share).
    auto lengthFields = [&](TValues& w, double a, double t, double b) {
        for (int32_t c = 1; c < Columns; ++c) {
            const TField& field = table.Fields[c];
            switch (field.Kind) {
            case K::A:
                w[size_t(c)] = a * f.Double(field.B);
                break;
            case K::T:
                w[size_t(c)] = t * f.Double(field.B);
                break;
            case K::B:
                w[size_t(c)] = b * (f.Double(field.B) + (field.B2 ? f.Double(field.B2) : 0.0));
                break;
            default:
                break;
            }
        }
    };
    auto headFields = [&](TValues& w, const std::vector<const TLibraryRow*>& pipes, double frostShare) {
        auto sum = [&](int32_t b) {
            double total = 0;
            for (const TLibraryRow* row : pipes)
                total += row->Double(b);
            return total;
        };
        for (int32_t c = 1; c < Columns; ++c) {
            const TField& field = table.Fields[c];
            if (field.Kind == K::P) {
                w[size_t(c)] = sum(field.B);
            } else if (field.Kind == K::FrostP) {
                w[size_t(c)] = frostShare;
                w[0] += sum(field.B);
            }
        }
    };
    auto sums = [&](TValues& w) {
        for (int32_t c = 1; c < Columns; ++c) {
            const TKind kind = table.Fields[c].Kind;
            if (kind != K::Sum13 && kind != K::Sum11)
                continue;
            double total = 0;
            for (int32_t k = 5; k <= (kind == K::Sum13 ? 13 : 11); ++k)
                total += w[size_t(k)];
            w[size_t(c)] = total;
        }
    };

    QByteArray record(data.RecSize(), '\0');
    if (!reconstruction) {
        const TCounts n = CountSections(FSegments, 0, FSegments.size());
        const double a = GetSectionsLength();
        const double t = a + g - n.All * g;
        const double b = t - 0.01 * n.N2 - 0.02 * n.N3;
        TValues w{};
        w[0] = pitWidth > 0.001
                   ? GetPitVolume()
                   : CalcSectionAreaToLine(1, GetOutletSlopePoint(), ground, GetInletSlopePoint()) * h36 +
                         a * f.Double(table.Excavation);
        lengthFields(w, a, t, b);
        headFields(w, {&pin, &pout}, frost);
        w[0] += pitFromInvert(FInletHeadType) + pitFromInvert(FOutletHeadType);
        sums(w);
        AddWorksQuantitiesRow(data, record, false, QString(), w.data(), Columns);
        return;
    }

    const bool outletLeft = GetGradient() > 0;
    const size_t half = FSegments.size() / 2;
    AddPartRowsAndTotal(data, record, Columns, [&](int32_t side) {
        const bool left = side == 0;
        // The left end carries the outlet head on a positive gradient, the inlet head otherwise.
        const bool outletHere = left == outletLeft;
        const double headLength = outletHere ? GetOutletHeadLength() : GetInletHeadLength();
        const double offset = left ? GetInletEndOffset() : GetOutletEndOffset();
        const double kept = left ? GetLeftKeptLength() : GetRightKeptLength();
        const double a = std::max(0.0, offset - kept - headLength);
        TValues w{};
        if (a >= 0.001) {
            const TCounts n = left ? CountSections(FSegments, 0, half) : CountSections(FSegments, half, FSegments.size());
            const double t = a - g * n.All;
            const double b = t - 0.01 * n.N2 - 0.02 * n.N3;
            if (pitWidth > 0.001)
                w[0] = GetNewPartPitVolume(uint8_t(side));
            else if (left)
                w[0] = a * f.Double(table.Excavation) +
                       CalcSectionAreaToLine(1, GetLeftKeptEnd(), ground, GetInletSlopePoint()) * h36;
            else
                w[0] = a * f.Double(table.Excavation) +
                       CalcSectionAreaToLine(1, GetOutletSlopePoint(), ground, GetRightKeptEnd()) * h36;
            lengthFields(w, a, t, b);
        }
        if (PortalBuiltAnew(left)) {
            headFields(w, {outletHere ? &pout : &pin}, frost / 2);
            w[0] += pitFromInvert(outletHere ? FOutletHeadType : FInletHeadType);
        }
        sums(w);
        return std::vector<double>(w.begin(), w.end());
    });
}

// ------------------------------------------------------------------------------------ specification

void TRoundCulvertVariant1484::FillBlockSpecification(TArray& data) {
    if (IsRailway())
        FillBlockSpecificationRailway(data);
    else
        FillBlockSpecificationRoad(data);
    NumberSpecificationRows(data);
}

void TRoundCulvertVariant1484::FillBlockSpecificationRoad(TArray& data) {
    ClearOnFailure(data, [&] { FillBlockSpecificationRows(data); });
}

void TRoundCulvertVariant1484::FillBlockSpecificationRailway(TArray& data) {
    ClearOnFailure(data, [&] { FillBlockSpecificationRows(data); });
}

void TRoundCulvertVariant1484::FillBlockSpecificationRows(TArray& data) {
    data.Clear();
    const bool railway = IsRailway();
    TLibraryRow f(FoundationTableRowSize());
    FindFoundationRecord(f);
    // A pair entry's blocks are listed by their own marks, half of its count each (the right block
    // first, which takes the odd one).
    auto entry = [&](const TLibraryRow& row, int32_t mark, int32_t times) {
        const int32_t count = row.Int32(mark + 15);
        if (count <= 0 || times <= 0)
            return;
        const QString text = PrecastBlockMark(row.Bytes().constData() + mark);
        if (!round1484pairs::IsPairMark(text)) {
            AddSpecificationBlock(data, text, times * count);
            return;
        }
        const int32_t left = times * count / 2;
        AddSpecificationBlock(data, round1484pairs::RightOfPair(text), times * count - left);
        if (left > 0)
            AddSpecificationBlock(data, round1484pairs::LeftOfPair(text), left);
    };

    const TCounts n = CountSections(FSegments, 0, FSegments.size());
    if (railway) {
        entry(f, 292, n.N2);
        if (FBasisType != 3)
            entry(f, 311, n.N2);
        if (FBasisType == 2)
            entry(f, 330, n.N2);
        entry(f, 349, n.N3);
        if (FBasisType != 3)
            entry(f, 368, n.N3);
        if (FBasisType == 2)
            entry(f, 387, n.N3);
    } else {
        entry(f, 252, n.N1);
        entry(f, 271, n.N2);
        if (FBasisType == 1)
            entry(f, 290, n.N2);
        entry(f, 309, n.N3);
        if (FBasisType == 1)
            entry(f, 328, n.N3);
    }

    const bool reconstruction = IsReconstruction();
    const bool inletRight = GetGradient() > 0;
    for (const bool inlet : {true, false}) {
        const bool left = inlet != inletRight;
        const bool headFlag = !reconstruction || WingsBuiltAnew(left);
        const bool wingsFlag = !reconstruction || PortalBuiltAnew(left);
        TLibraryRow p(PipeTableRowSize());
        FindPipeRecord(p, inlet ? FInletHeadType : FOutletHeadType);
        if (!railway) {
            if (wingsFlag) {
                entry(p, 327, 1);
                entry(p, 346, 1);
            }
            if (headFlag) {
                entry(p, 365, 1);
                entry(p, 384, 1);
            }
            entry(p, 308, 1);
            if (FBasisType == 1)
                entry(p, 403, 1);
            continue;
        }
        entry(p, 220, 1);
        if (FBasisType != 3) {
            entry(p, 296, 1);
            entry(p, 315, 1);
            entry(p, 334, 1);
        }
        const bool has391 = p.Int32(391 + 15) > 0, has372 = p.Int32(372 + 15) > 0;
        if (wingsFlag) {
            entry(p, 239, 1);
            if (has391)
                entry(p, 391, 1);
            else if (has372)
                entry(p, 372, 1);
        }
        if (headFlag) {
            entry(p, 258, 1);
            entry(p, 277, 1);
            entry(p, 353, 1);
            if (has391 && has372)
                entry(p, 372, 1);
        }
    }
}
