// Pitching geometry of a variant: where the slope pitching and the head structures end on the
// embankment slopes, the lengths of the slope pitching, the layer thicknesses of the pitching types and
// the two earthwork volumes (the foundation pit and the frost deepening under the heads).
//
// Side 0 is the left (-x) end of the pipe, side 1 the right one. With a gradient above 0 the water
// flows to -x, so the hydraulic inlet is side 1 and the outlet side 0; otherwise the other way round.
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "orvicad/surface/CadSurf.h"

#include <algorithm>
#include <cmath>

namespace {

double Distance(const TCadPos& p, const TCadPos& q) {
    return std::hypot(p.X - q.X, p.Y - q.Y);
}

// The point where the line y = k x + c meets the line of the slope segment; the segment's first
// point when the two are parallel within 1e-5.
TCadPos MeetSlope(const TSegment2D& slope, double k, double c) {
    const double x1 = slope.P1.X, y1 = slope.P1.Y, x2 = slope.P2.X, y2 = slope.P2.Y;
    const double d = k * (x2 - x1) - y2 + y1;
    const double x = std::fabs(d) < 1e-5 ? x1 : (x1 * (y1 - y2) + (c - y1) * (x1 - x2)) / d;
    return {x, k * x + c};
}

} // namespace

TCadPos TCulvertVariant::GetSlopeEndPoint(uint8_t side) {
    const TSegment2D slope = side == 0 ? GetInletSlope() : GetOutletSlope();
    const bool rising = GetGradient() > 0;
    const bool outlet = (rising && side == 0) || (!rising && side == 1);
    const double h = outlet ? GetOutSlopePitchingHeight()
                            : std::max(GetInSlopePitchingHeight(), GetHeadwaterDepth() + 0.25);
    const double k = GetGradient() / 1000;
    return MeetSlope(slope, k, GetChannel() + h / std::sqrt(k * k + 1));
}

TCadPos TCulvertVariant::GetSlopeEndPointB(uint8_t side) {
    const TSegment2D slope = side == 0 ? GetInletSlope() : GetOutletSlope();
    const bool rising = GetGradient() > 0;
    // The head at the left end is the outlet head when the water flows to -x.
    const double h = (side == 0) == rising ? GetOutletStructureHeight() : GetInletStructureHeight();
    const double k = GetGradient() / 1000;
    return MeetSlope(slope, k, GetChannel() + h / std::sqrt(k * k + 1));
}

TCadPos TCulvertVariant::GetSlopeEndPointC(uint8_t side) {
    const double k = GetGradient() / 1000;
    const double r = std::sqrt(k * k + 1);
    const bool rising = GetGradient() > 0;
    double h;
    double s;
    if (side == 0) {
        h = rising ? GetOutletStructureHeight() : GetInletStructureHeight();
        s = -GetInletEndOffset() + (rising ? GetOutletHeadSetback() : GetInletHeadSetback());
    } else {
        h = rising ? GetInletStructureHeight() : GetOutletStructureHeight();
        s = GetOutletEndOffset() - (rising ? GetInletHeadSetback() : GetOutletHeadSetback());
    }
    const double x = s / r - k * h / r;
    return {x, GetChannel() + k * x + h / r};
}

void TCulvertVariant::GetPipeEndAtSide(TCadPos& a, TCadPos& b, TCadPos& c, uint8_t side) {
    const bool rising = GetGradient() > 0;
    // Side 0 is the outlet when the water flows to -x.
    const int32_t type = (side == 0) == rising ? FOutSlopePitching : FInSlopePitching;
    c = GetSlopeEndPointC(side);
    if (type >= 0) {
        a = GetSlopeEndPoint(side);
        b = GetSlopeEndPointB(side);
    } else {
        a = b = c;
    }
}

namespace {

// The distance from the pipe end at X0 = ±E / sqrt(i² + 1) on the pipe bottom to point A of a side.
double FromPipeEnd(double channel, double gradient, double endOffset, double sign, const TCadPos& a) {
    const double i = gradient / 1000;
    const double x0 = sign * endOffset / std::sqrt(i * i + 1);
    return Distance({x0, channel + i * x0}, a);
}

} // namespace

double TCulvertVariant::GetInSlopePitchingQuantityA() {
    if (FInSlopePitching < 0)
        return 0;
    TCadPos a, b, c;
    if (GetGradient() > 0) {
        GetPipeEndAtSide(a, b, c, 1);
        return FromPipeEnd(GetChannel(), GetGradient(), GetOutletEndOffset(), 1, a);
    }
    GetPipeEndAtSide(a, b, c, 0);
    return FromPipeEnd(GetChannel(), GetGradient(), GetInletEndOffset(), -1, a);
}

double TCulvertVariant::GetInSlopePitchingQuantityB() {
    if (FInSlopePitching < 0)
        return 0;
    TCadPos a, b, c;
    GetPipeEndAtSide(a, b, c, GetGradient() > 0 ? 1 : 0);
    return Distance(a, c);
}

double TCulvertVariant::GetOutSlopePitchingQuantityA() {
    if (FOutSlopePitching < 0)
        return 0;
    TCadPos a, b, c;
    if (GetGradient() > 0) {
        GetPipeEndAtSide(a, b, c, 0);
        return FromPipeEnd(GetChannel(), GetGradient(), GetInletEndOffset(), -1, a);
    }
    GetPipeEndAtSide(a, b, c, 1);
    return FromPipeEnd(GetChannel(), GetGradient(), GetOutletEndOffset(), 1, a);
}

double TCulvertVariant::GetOutSlopePitchingQuantityB() {
    if (FOutSlopePitching < 0)
        return 0;
    TCadPos a, b, c;
    GetPipeEndAtSide(a, b, c, GetGradient() > 0 ? 0 : 1);
    return Distance(a, c);
}

// ------------------------------------------------------------------------------ layer thicknesses

double TCulvertVariant::GetSlopePitchingThickness(int32_t type) {
    static constexpr double Thickness[] = {0.08, 0.1, 0.075, 0.5};
    return type >= 0 && type < 4 ? Thickness[type] : 0;
}

double TCulvertVariant::GetChannelPitchingThickness(int32_t type) {
    static constexpr double Thickness[] = {0.12, 0.12, 0.15};
    if (type == 3)
        return PitchingRowDouble(FOutletHeadType, 3, 60);
    return type >= 0 && type < 3 ? Thickness[type] : 0;
}

double TCulvertVariant::GetPitchingBaseThickness(int32_t type) {
    static constexpr double Thickness[] = {0.08, 0.1, 0.075, 0.08};
    return type >= 0 && type < 4 ? Thickness[type] : 0;
}

// ------------------------------------------------------------------------------ earthwork volumes

double TCulvertVariant::GetPitVolume() {
    if (GetEndsLength() <= 1e-5)
        return 0;
    return PitVolumeBetween(*this, GetInletSlopePoint(), GetOutletSlopePoint());
}

double TCulvertVariant::CalcFrostDeepening() {
    const TCulvert* culvert = GetCulvertObject();
    const double frost = culvert ? culvert->FrostZone() : 0;
    const double depth = GetFoundationDepth();
    const bool downstreamLeft = GetGradient() >= 0;
    const double width = std::max(FPitWidth, 1.0) * FHoleHeight;
    double volume = 0;

    // The left head.
    double p = downstreamLeft ? GetOutletFootingDepth() : GetInletFootingDepth();
    if (frost + 0.25 > p) {
        const double l = downstreamLeft ? GetLowerHeadLevel() : GetUpperHeadLevel();
        const double m = downstreamLeft ? GetOutletFoundationDepth() : GetInletFoundationDepth();
        const double x0 =
            -(GetInletEndOffset() - (downstreamLeft ? GetOutletHeadSetback() : GetInletHeadSetback()));
        const double q = downstreamLeft ? GetOutletFootingLength() : GetInletFootingLength();
        const double base = l - depth;
        volume += CalcPolygonArea({{x0 + q, l - p},
                                   {x0, l - p},
                                   {x0, m},
                                   {x0 + q, m},
                                   {x0 + q + 0.75 * (base - m), base},
                                   {x0 + q + 0.75 * (base - (l - p)), base}}) *
                  width;
    }
    // The right head.
    p = downstreamLeft ? GetInletFootingDepth() : GetOutletFootingDepth();
    if (frost + 0.25 > p) {
        const double l = downstreamLeft ? GetUpperHeadLevel() : GetLowerHeadLevel();
        const double m = downstreamLeft ? GetInletFoundationDepth() : GetOutletFoundationDepth();
        const double x0 =
            GetOutletEndOffset() - (downstreamLeft ? GetInletHeadSetback() : GetOutletHeadSetback());
        const double q = downstreamLeft ? GetInletFootingLength() : GetOutletFootingLength();
        const double base = l - depth;
        volume += CalcPolygonArea({{x0 - q, m},
                                   {x0, m},
                                   {x0, l - p},
                                   {x0 - q, l - p},
                                   {x0 - q - 0.75 * (base - (l - p)), base},
                                   {x0 - q - 0.75 * (base - m), base}}) *
                  width;
    }
    return volume;
}
