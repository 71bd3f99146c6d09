// The slope pitching of the corrugated pipes: where it lies on the embankment slopes, how the long
// section draws it, and the pitching works row the report tables show.
//
// Long-section coordinates: x along the culvert axis from its axis point (growing towards side 1), y the
// level; the flow line is y = Zc + i·x with i the gradient as a ratio. With i > 0 the water flows to -x,
// so side 0 is the outlet; otherwise side 1 is.
#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertVariant.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

// The global coordinate tolerance.
constexpr double Eps = 0.001;

bool IsOutletSide(double i, uint8_t side) {
    return (i > 0 && side == 0) || (i <= 0 && side == 1);
}

TCadPos operator+(const TCadPos& p, const TCadPos& q) {
    return {p.X + q.X, p.Y + q.Y};
}

TCadPos operator-(const TCadPos& p, const TCadPos& q) {
    return {p.X - q.X, p.Y - q.Y};
}

TCadPos operator*(double k, const TCadPos& p) {
    return {k * p.X, k * p.Y};
}

bool Finite(const TCadPos& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// ------------------------------------------------------------------------------------ the works row

constexpr int32_t RecordSize = 708;
// The source rows are read into a zero-filled buffer this long: the furthest byte any zone reads is
// 524 + 8.
constexpr int32_t SourceSize = 532;

enum class TZone { InChannel, InSlope, OutChannel, OutSlope, Totals, Ending };
using enum TZone;

// The record's fields: offset and size (8 a double, 4 an int32).
struct TField {
    TZone Zone;
    int32_t Offset;
    int32_t Size;
};

constexpr TField Layout[] = {
    // The inlet channel.
    {InChannel, 0, 8}, {InChannel, 8, 8}, {InChannel, 16, 4}, {InChannel, 20, 8}, {InChannel, 28, 8},
    {InChannel, 36, 4}, {InChannel, 40, 8}, {InChannel, 48, 8}, {InChannel, 56, 8}, {InChannel, 64, 4},
    {InChannel, 68, 8}, {InChannel, 76, 8}, {InChannel, 84, 8}, {InChannel, 92, 4}, {InChannel, 96, 8},
    {InChannel, 104, 8}, {InChannel, 112, 8}, {InChannel, 120, 8}, {InChannel, 128, 8}, {InChannel, 136, 8},
    {InChannel, 144, 8},
    // The inlet slope.
    {InSlope, 152, 8}, {InSlope, 160, 8}, {InSlope, 168, 4}, {InSlope, 172, 8}, {InSlope, 180, 8},
    {InSlope, 188, 4}, {InSlope, 192, 8}, {InSlope, 200, 8}, {InSlope, 208, 8}, {InSlope, 216, 4},
    {InSlope, 220, 8}, {InSlope, 228, 8}, {InSlope, 236, 8}, {InSlope, 244, 8}, {InSlope, 252, 8},
    {InSlope, 260, 8}, {InSlope, 268, 8},
    // The outlet channel.
    {OutChannel, 276, 8}, {OutChannel, 284, 8}, {OutChannel, 292, 4}, {OutChannel, 296, 8},
    {OutChannel, 304, 8}, {OutChannel, 312, 8}, {OutChannel, 320, 4}, {OutChannel, 324, 8},
    {OutChannel, 332, 8}, {OutChannel, 340, 8}, {OutChannel, 348, 4}, {OutChannel, 352, 8},
    {OutChannel, 360, 8}, {OutChannel, 368, 8}, {OutChannel, 376, 8}, {OutChannel, 384, 8},
    {OutChannel, 392, 8},
    // The outlet slope.
    {OutSlope, 400, 8}, {OutSlope, 408, 8}, {OutSlope, 416, 4}, {OutSlope, 420, 8}, {OutSlope, 428, 8},
    {OutSlope, 436, 4}, {OutSlope, 440, 8}, {OutSlope, 448, 8}, {OutSlope, 456, 8}, {OutSlope, 464, 4},
    {OutSlope, 468, 8}, {OutSlope, 476, 8}, {OutSlope, 484, 8}, {OutSlope, 492, 8}, {OutSlope, 500, 8},
    {OutSlope, 508, 8}, {OutSlope, 516, 8},
    // The totals and the ending.
    {Totals, 524, 8}, {Totals, 532, 8}, {Totals, 540, 8}, {Totals, 548, 8}, {Totals, 556, 8},
    {Totals, 564, 8}, {Totals, 572, 8}, {Totals, 580, 8}, {Totals, 588, 8}, {Totals, 596, 8},
    {Totals, 604, 8}, {Totals, 612, 8}, {Totals, 620, 8},
    {Ending, 628, 8}, {Ending, 636, 8}, {Ending, 644, 8}, {Ending, 652, 8}, {Ending, 660, 8},
    {Ending, 668, 8}, {Ending, 676, 8}, {Ending, 684, 8}, {Ending, 692, 8}, {Ending, 700, 8},
};

constexpr bool LayoutFillsRecord() {
    int32_t at = 0;
    for (const TField& f : Layout) {
        if (f.Offset != at)
            return false;
        at += f.Size;
    }
    return at == RecordSize;
}
static_assert(LayoutFillsRecord(), "the pitching works fields must fill the 708-byte row");

// Which end a copy depends on: any, only an end with a screen block, only an end with a plug.
enum class TEnd { Any, Screen, Plug };

// Bytes To..To+Size-1 of the row take the type row's bytes From..From+Size-1 when the zone has Type.
struct TCopy {
    TZone Zone;
    int32_t Type;
    int32_t To;
    int32_t From;
    int32_t Size;
    TEnd End = TEnd::Any;
};

constexpr TEnd S = TEnd::Screen;
constexpr TEnd P = TEnd::Plug;

constexpr TCopy Copies[] = {
    // The inlet channel, by the inlet end.
    {InChannel, 0, 0, 20, 8}, {InChannel, 0, 8, 28, 8}, {InChannel, 0, 96, 44, 8, S}, {InChannel, 0, 96, 52, 8, P},
    {InChannel, 0, 120, 36, 8}, {InChannel, 0, 128, 60, 8}, {InChannel, 0, 144, 68, 8},
    {InChannel, 1, 0, 20, 8}, {InChannel, 1, 8, 28, 8}, {InChannel, 1, 16, 44, 20}, {InChannel, 1, 92, 64, 20, S},
    {InChannel, 1, 92, 84, 20, P}, {InChannel, 1, 120, 104, 8}, {InChannel, 1, 136, 112, 8},
    {InChannel, 1, 144, 96, 8},
    {InChannel, 2, 0, 20, 8}, {InChannel, 2, 8, 28, 8}, {InChannel, 2, 36, 44, 28}, {InChannel, 2, 64, 72, 28},
    {InChannel, 2, 92, 100, 20, S}, {InChannel, 2, 92, 120, 20, P}, {InChannel, 2, 120, 132, 8},
    {InChannel, 3, 0, 20, 8}, {InChannel, 3, 8, 28, 8}, {InChannel, 3, 96, 36, 8}, {InChannel, 3, 112, 44, 8},
    // The inlet slope (rock fill has none).
    {InSlope, 0, 152, 76, 8}, {InSlope, 0, 160, 84, 8}, {InSlope, 0, 244, 92, 8}, {InSlope, 0, 252, 100, 8},
    {InSlope, 0, 268, 108, 8},
    {InSlope, 1, 152, 120, 8}, {InSlope, 1, 160, 128, 8}, {InSlope, 1, 168, 144, 20}, {InSlope, 1, 244, 184, 8},
    {InSlope, 1, 260, 192, 8}, {InSlope, 1, 268, 176, 8},
    {InSlope, 2, 152, 140, 8}, {InSlope, 2, 160, 148, 8}, {InSlope, 2, 188, 164, 28}, {InSlope, 2, 216, 220, 28},
    {InSlope, 2, 244, 268, 8},
    // The outlet channel, by the outlet end.
    {OutChannel, 0, 276, 116, 8}, {OutChannel, 0, 284, 124, 8}, {OutChannel, 0, 352, 140, 8, S},
    {OutChannel, 0, 352, 148, 8, P}, {OutChannel, 0, 376, 132, 8}, {OutChannel, 0, 384, 156, 8},
    {OutChannel, 0, 392, 164, 8},
    {OutChannel, 1, 276, 200, 8}, {OutChannel, 1, 284, 208, 8}, {OutChannel, 1, 352, 224, 8, S},
    {OutChannel, 1, 352, 232, 8, P}, {OutChannel, 1, 376, 216, 8}, {OutChannel, 1, 384, 240, 8},
    {OutChannel, 1, 392, 248, 8},
    {OutChannel, 2, 276, 276, 8}, {OutChannel, 2, 284, 284, 8}, {OutChannel, 2, 292, 300, 28},
    {OutChannel, 2, 320, 328, 28}, {OutChannel, 2, 348, 356, 20, S}, {OutChannel, 2, 348, 376, 20, P},
    {OutChannel, 2, 376, 388, 8},
    {OutChannel, 3, 276, 52, 8}, {OutChannel, 3, 284, 60, 8}, {OutChannel, 3, 352, 68, 8}, {OutChannel, 3, 368, 76, 8},
    // The outlet slope (rock fill has none).
    {OutSlope, 0, 400, 172, 8}, {OutSlope, 0, 408, 180, 8}, {OutSlope, 0, 492, 188, 8}, {OutSlope, 0, 500, 196, 8},
    {OutSlope, 0, 516, 204, 8},
    {OutSlope, 1, 400, 256, 8}, {OutSlope, 1, 408, 264, 8}, {OutSlope, 1, 416, 280, 20}, {OutSlope, 1, 492, 320, 8},
    {OutSlope, 1, 508, 328, 8}, {OutSlope, 1, 516, 312, 8},
    {OutSlope, 2, 400, 396, 8}, {OutSlope, 2, 408, 404, 8}, {OutSlope, 2, 436, 420, 28}, {OutSlope, 2, 464, 476, 28},
    {OutSlope, 2, 492, 524, 8},
};

// Whether a field of the zone starts at Offset (Start) or ends there (!Start).
constexpr bool FieldBoundary(TZone zone, int32_t offset, bool start) {
    for (const TField& f : Layout)
        if (f.Zone == zone && (start ? f.Offset : f.Offset + f.Size) == offset)
            return true;
    return false;
}

// Every copy lands on whole fields of its own zone and reads inside the source buffer.
constexpr bool CopiesFitTheRow() {
    for (const TCopy& c : Copies) {
        if (!FieldBoundary(c.Zone, c.To, true) || !FieldBoundary(c.Zone, c.To + c.Size, false))
            return false;
        if (c.From < 20 || c.From + c.Size > SourceSize || c.Type < 0 || c.Type > 3)
            return false;
    }
    return true;
}
static_assert(CopiesFitTheRow(), "a pitching works copy leaves its zone's fields or the source row");

// The totals: each sums the doubles at the listed offsets (0 ends a list).
struct TTotal {
    int32_t To;
    std::array<int32_t, 12> From;
};

constexpr TTotal TotalSums[] = {
    {524, {0, 152, 276, 400}},
    {532, {8, 160, 284, 408}},
    {540, {20, 172, 420}},
    {548, {40, 68, 192, 220, 296, 324, 440, 468}},
    {556, {96, 352}},
    {564, {120, 244, 376, 492}},
    {572, {128, 252, 384, 500}},
    {580, {48, 76, 200, 228, 304, 332, 448, 476}},
    {588, {56, 84, 208, 236, 312, 340, 456, 484}},
    {596, {136, 260, 508}},
    {604, {144, 268, 392, 516}},
    {612, {112, 368}},
    {620, {8, 20, 40, 68, 96, 120, 136, 284, 296, 324, 352, 376}},
};

// Every summand is a double of a zone, every total a double of the totals.
constexpr bool IsDouble(TZone zone, int32_t offset) {
    for (const TField& f : Layout)
        if (f.Offset == offset)
            return f.Size == 8 && (zone == Totals ? f.Zone == Totals : f.Zone != Totals && f.Zone != Ending);
    return false;
}
constexpr bool TotalsReadDoubles() {
    for (const TTotal& t : TotalSums) {
        if (!IsDouble(Totals, t.To))
            return false;
        for (size_t k = 0; k < t.From.size(); ++k)
            if ((k == 0 || t.From[k] != 0) && !IsDouble(InChannel, t.From[k]))
                return false;
    }
    return true;
}
static_assert(TotalsReadDoubles(), "a pitching works total reads or writes a field that is not a double");

// The row under construction; every field not written stays zero.
class TWorksRow {
public:
    double Double(int32_t at) const { return qFromLittleEndian<double>(FBytes + at); }
    void SetDouble(int32_t at, double v) { qToLittleEndian(v, FBytes + at); }
    int32_t Int(int32_t at) const { return qFromLittleEndian<int32_t>(FBytes + at); }
    void SetInt(int32_t at, double v) {
        // A count out of the field's range keeps its nearest end.
        constexpr double Lo = std::numeric_limits<int32_t>::min(), Hi = std::numeric_limits<int32_t>::max();
        qToLittleEndian(int32_t(Round(std::clamp(v, Lo, Hi))), FBytes + at);
    }
    void Scale(std::initializer_list<int32_t> doubles, std::initializer_list<int32_t> ints, double f) {
        for (int32_t at : doubles)
            SetDouble(at, Double(at) * f);
        for (int32_t at : ints)
            SetInt(at, Int(at) * f);
    }
    char* Data() { return FBytes; }

private:
    char FBytes[RecordSize] = {};
};

} // namespace

// -------------------------------------------------------------------------------------- slope points

void TCustomGofferedRoundCulvertVariant::GetPipeEndAtSide(TCadPos& top, TCadPos& mid, TCadPos& foot,
                                                          uint8_t side) {
    const double i = GetGradient() / 1000;
    const double n = std::sqrt(1 + i * i);
    const double zc = GetChannel();
    const bool outlet = IsOutletSide(i, side);
    double w = outlet ? GetOutSlopePitchingArea() : GetInSlopePitchingArea();
    if (side == 1)
        w = -w;
    const double h = outlet ? GetOutSlopePitchingHeight()
                            : std::max(GetInSlopePitchingHeight(), GetHeadwaterDepth() + 0.25);
    const TSegment2D slope = side == 0 ? GetInletSlope() : GetOutletSlope();
    // The line parallel to the flow line at normal distance H above it, through the point over the
    // axis point; a slope parallel to it leaves Top there.
    const double x0 = -h * i / n, y0 = zc + h / n;
    top = {x0, y0};
    IntersectDirectedLines(slope, top, i, x0, y0);
    foot = side == 0 ? GetInletSlopePoint() : GetOutletSlopePoint();

    const TCulvert* culvert = GetCulvertObject();
    const double angle = culvert ? culvert->Angle() : 90.0;
    if (std::fabs(angle - 90) > Eps) {
        const double tangent = std::tan(angle * std::numbers::pi / 180);
        // A crossing along the road (tangent 0) has no finite shift: it moves nothing.
        if (std::fabs(tangent) > 1e-12) {
            const double s = w / std::fabs(2 * tangent);
            for (TCadPos* p : {&top, &foot}) {
                p->X -= s / n;
                p->Y -= s * i / n;
            }
        }
    }

    const double h2 = outlet ? GetOutletStructureHeight() : GetInletStructureHeight();
    const double k = zc + h2 / n;
    const double m = (foot.X - top.X) * i - foot.Y + top.Y;
    if (std::fabs(m) <= Eps)
        mid.X = top.X;
    else
        mid.X = ((top.X - foot.X) * (k - top.Y) + (top.Y - foot.Y) * top.X) / m;
    mid.Y = i * mid.X + k;
}

void TCustomGofferedRoundCulvertVariant::DrawSlopePitchingInLongSection(TDwgMaker& maker, double originX,
                                                                        double originY, double scaleH,
                                                                        double scaleV) {
    const double i = GetGradient() / 1000;
    const double n = std::sqrt(1 + i * i);
    const TCulvert* culvert = GetCulvertObject();
    const bool skew = std::fabs((culvert ? culvert->Angle() : 90.0) - 90) > Eps;
    auto sheet = [&](const TCadPos& p) { return TCadPos{originX + scaleH * p.X, originY + scaleV * p.Y}; };
    TPosArray points;
    auto outline = [&](std::initializer_list<TCadPos> corners) {
        points.Clear();
        for (const TCadPos& p : corners)
            points.AddPos(sheet(p));
    };
    for (uint8_t side : {uint8_t(0), uint8_t(1)}) {
        const int32_t type = IsOutletSide(i, side) ? FOutSlopePitching : FInSlopePitching;
        if (type < 0)
            continue;
        const double t = GetPitchingBaseThickness(type);
        TCadPos top, mid, foot;
        GetPipeEndAtSide(top, mid, foot, side);
        // The slope of the pitching surface and the step along the flow line that a layer of thickness
        // T under it takes at the foot.
        const double k = (foot.Y - top.Y) / (foot.X - top.X);
        auto d = [&](double thickness) { return thickness * (k * i + 1) / ((k - i) * n); };
        const TCadPos along{1, i};
        const double r = std::sqrt(1 + k * k);
        const TCadPos into{t * k / r, -t / r};
        // The layers show on the slope above the end structure only: from Top down to where the slope
        // meets the structure's top (Mid), not through the structure and the pipe below it. A structure
        // as high as the pitching hides it all.
        const double reach = std::clamp((mid.X - top.X) / (foot.X - top.X), 0.0, 1.0);
        const TCadPos low = top + reach * (foot - top);
        const TCadPos a2 = low + d(t) * along;
        const TCadPos a3 = top + into;
        const TCadPos b2 = a2 + d(t) * along;
        const TCadPos b3 = a3 + into;
        const TCadPos baseEnd = foot + d(t + 0.1) * along;
        if (!Finite(top) || !Finite(mid) || !Finite(foot) || !Finite(low) || !Finite(b2) || !Finite(b3) ||
            !Finite(baseEnd))
            continue;
        if (reach > 0) {
            outline({top, low, a2, a3});
            HatchFineArea(maker, points);
            outline({a3, a2, b2, b3});
            // The plain concrete fill: the corrugated pipes' own hatching is for open outlines.
            TCulvertVariant::HatchConcrete(maker, points);
        }
        const TCadPos m = sheet(low), f = sheet(foot), b = sheet(b2), e = sheet(baseEnd);
        DrawDashedLine(maker, m.X, m.Y, f.X, f.Y, 2, 1);
        DrawDashedLine(maker, b.X, b.Y, e.X, e.Y, 2, 1);
        if (skew) {
            TCadPos onSlope;
            if (IntersectDirectedLines(side == 0 ? GetInletSlope() : GetOutletSlope(), onSlope, i, top.X, top.Y)) {
                const TCadPos p = sheet(top), q = sheet(onSlope);
                maker.Line(p.X, p.Y, q.X, q.Y);
            }
        }
    }
}

// ----------------------------------------------------------------------------------- pitching works

void TCustomGofferedRoundCulvertVariant::FillPitchingWorks(TArray& data) {
    data.Clear();
    if (data.RecSize() < RecordSize)
        throw Exception(culvertsmsg::BadData());
    TWorksRow row;
    const bool rising = GetGradient() > 0;

    // The zone's bytes from the type row of its type; a type row the library lacks reads as zeros.
    auto fill = [&](TZone zone, int32_t type, int32_t endType) {
        if (type < 0 || type > 3)
            return;
        char source[SourceSize] = {};
        TLibraryRow found(20);
        if (FindChannelPitchingRecordByType(found, type))
            std::memcpy(source, found.Bytes().constData(), size_t(std::min<qsizetype>(found.Size(), SourceSize)));
        const TEnd end = HasScreenBlock(endType) ? TEnd::Screen : TEnd::Plug;
        for (const TCopy& c : Copies)
            if (c.Zone == zone && c.Type == type && (c.End == TEnd::Any || c.End == end))
                std::memcpy(row.Data() + c.To, source + c.From, size_t(c.Size));
    };
    fill(InChannel, FInChannelPitching, FInletHeadType);
    fill(InSlope, FInSlopePitching, FInletHeadType);
    fill(OutChannel, FOutChannelPitching, FOutletHeadType);
    fill(OutSlope, FOutSlopePitching, FOutletHeadType);

    // The distance between the ends of a slope's pitching and its run per unit of fall.
    auto slopeOf = [&](uint8_t side, double& length, double& run) {
        TCadPos top, mid, foot;
        GetPipeEndAtSide(top, mid, foot, side);
        length = std::hypot(top.X - foot.X, top.Y - foot.Y);
        run = std::fabs((top.X - foot.X) / (top.Y - foot.Y));
    };
    const uint8_t inletSide = rising ? 1 : 0;
    const uint8_t outletSide = rising ? 0 : 1;

    // P1 slabs on a slope: the slab count from the band's width and the slope's length, and the zone's
    // quantities in proportion to the library's count.
    auto recountSlabs = [&](int32_t block, int32_t endType, int32_t widthAt, double overall, uint8_t side) {
        TLibraryRow slope(widthAt + 8);
        FindSlopePitchingRecord(slope, endType, 1);
        const double v = slope.Metres(widthAt);
        double length = 0, run = 0;
        slopeOf(side, length, run);
        const int64_t c1 = HasScreenBlock(endType) ? Trunc(v - GetHeadWidth())
                                                  : Trunc(v - overall + 2 * GetPitchingSideMargin());
        const int64_t c2 = Trunc(length / 0.5);
        const int32_t reference = row.Int(block + 16);
        // Nothing to scale the library's quantities by.
        if (reference == 0)
            throw Exception(culvertsmsg::BadData());
        const double ratio = 2.0 * double(c1) * double(c2) / reference;
        row.Scale({block, block + 8, block + 20, block + 28, block + 92, block + 100, block + 108, block + 116},
                  {block + 16}, ratio);
    };
    // A slope flatter than 1:1.5 is laid over a longer surface.
    auto steepen = [&](int32_t block, uint8_t side) {
        double length = 0, run = 0;
        slopeOf(side, length, run);
        if (!std::isfinite(run) || !(run > 1.5 + Eps))
            return;
        const double f = 0.56 * std::sqrt(run * run + 1);
        row.Scale({block, block + 8, block + 20, block + 40, block + 48, block + 56, block + 68, block + 76,
                   block + 84, block + 92, block + 100, block + 108, block + 116},
                  {block + 16, block + 36, block + 64}, f);
    };

    if (FInSlopePitching == 1) {
        recountSlabs(152, FInletHeadType, 68, GetInletOverallWidth(), inletSide);
    } else if ((FInSlopePitching == 0 || FInSlopePitching == 2) && row.Double(152) > Eps) {
        const double headwater = GetHeadwaterDepth();
        if (headwater > FHoleHeight + Eps)
            row.SetDouble(152, row.Double(152) + (headwater - FHoleHeight) * 1.8 * GetInSlopePitchingArea());
        steepen(152, inletSide);
    }
    if (FOutSlopePitching == 1)
        recountSlabs(400, FOutletHeadType, 160, GetOutletOverallWidth(), outletSide);
    else if ((FOutSlopePitching == 0 || FOutSlopePitching == 2) && row.Double(400) > Eps)
        steepen(400, outletSide);

    // The crushed stone the long section draws under a rock-fill channel, then the totals.
    SetRockFillBases(*this, row.Data());
    for (const TTotal& t : TotalSums) {
        double sum = 0;
        for (size_t k = 0; k < t.From.size() && (k == 0 || t.From[k] != 0); ++k)
            sum += row.Double(t.From[k]);
        row.SetDouble(t.To, sum);
    }
    MoveRockFillToRockTotals(row.Data(), FInChannelPitching, FOutChannelPitching);

    // The ending of an outlet channel of concrete or slabs.
    if (FOutChannelPitching >= 0 && FOutChannelPitching <= 2) {
        const double a = GetEndingQuantityA();
        const double b = GetEndingQuantityB();
        const double c = GetEndingQuantityC();
        char values[80] = {};
        TLibraryRow found(8);
        FindChannelPitchingValueRow(found, a);
        std::memcpy(values, found.Bytes().constData(), size_t(std::min<qsizetype>(found.Size(), 80)));
        auto e = [&](int32_t at) { return qFromLittleEndian<double>(values + at); };
        row.SetDouble(628, e(8) * c);
        row.SetDouble(636, e(24) * c);
        // The rock the trench drawn beyond the channel holds.
        row.SetDouble(644, EndingTrenchRock(c, a, b));
        row.SetDouble(700, e(16) * c);
        if (FOutChannelPitching == 2) {
            row.SetDouble(652, e(56) * c);
            row.SetDouble(668, e(64) * c);
            row.SetDouble(676, e(72) * c);
        } else {
            row.SetDouble(652, e(32) * c);
            row.SetDouble(660, e(40) * c);
            row.SetDouble(692, e(48) * c);
        }
        row.SetDouble(684, row.Double(660) + row.Double(668) + row.Double(676));
    }

    if (data.RecSize() == RecordSize) {
        data.Add(row.Data());
    } else {
        QByteArray bytes(data.RecSize(), '\0');
        std::memcpy(bytes.data(), row.Data(), RecordSize);
        data.Add(bytes.constData());
    }
}

// ---------------------------------------------------------------------------------------- templates

namespace {

QString CorrugatedHats(const char* name) {
    return IncludePathDelimiterW(GetHatsDir()) + QLatin1String(name);
}

} // namespace

QString TCustomGofferedRoundCulvertVariant::GetInChannelPitchingTemplate() {
    if (FInChannelPitching == 1)
        return CorrugatedHats("CulvertGofferedRoundCulvertEffortPitchingInChannel1.htf");
    return TCulvertVariant::GetInChannelPitchingTemplate();
}

QString TCustomGofferedRoundCulvertVariant::GetInSlopePitchingTemplate() {
    if (FInSlopePitching == 1)
        return CorrugatedHats("CulvertGofferedRoundCulvertEffortPitchingInSlope1.htf");
    return TCulvertVariant::GetInSlopePitchingTemplate();
}

QString TCustomGofferedRoundCulvertVariant::GetOutSlopePitchingTemplate() {
    if (FOutSlopePitching == 1)
        return CorrugatedHats("CulvertGofferedRoundCulvertEffortPitchingOutSlope1.htf");
    return TCulvertVariant::GetOutSlopePitchingTemplate();
}

QString TCustomGofferedRoundCulvertVariant::GetPitchingTotalTemplate() {
    return CorrugatedHats("CulvertGofferedRoundCulvertEffortPitchingTotal.htf");
}
