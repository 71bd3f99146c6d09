// Geometry, levels and lengths of a variant: where the embankment slopes of the design cross-section
// are, where the pipe bottom meets them, the lengths and end offsets of the pipe, the levels of its
// heads and their foundations, the camber of the pipe bottom and the soil cover over the pipe.
//
// Everything is measured in the culvert's road cross-section: x from the axis (negative to the left),
// y the level. The pipe bottom is the line y = C + s x through the channel level C at the axis, with
// s = g / 1000 and k = sqrt(1 + s²) (g the gradient in per mille, positive when the bed rises to +x).
// A length along the pipe becomes a horizontal offset divided by k and a level difference multiplied by
// s / k. "Inlet" and "Outlet" in the names of the slope, length, end-offset and skew operations mean
// the left and the right end whatever the flow; the hydraulic inlet is the right end when g > 0 and
// the left end otherwise, so the head at the left end is the outlet head when g > 0.
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsSkewLength.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The turn below which two directions of the slope count as one (about one degree), and the rise a
// slope stretch needs to count as an embankment slope.
constexpr double StraightRatio = 0.017;
// A ground point at the axis.
constexpr double AxisTolerance = 0.00001;
// A pipe end this close to the axis leaves no camber parabola (the geometric tolerance of the model).
constexpr double EndAtAxis = 0.001;

// The slope and its length factor of a gradient.
struct TPipeSlope {
    double S;
    double K;
};

TPipeSlope PipeSlope(double gradient) {
    const double s = gradient / 1000;
    return {s, std::sqrt(1 + s * s)};
}

double Cot(double degrees) {
    return 1 / std::tan(degrees * std::numbers::pi / 180);
}

} // namespace

double TCulvertVariant::GetGradient() {
    return RoundGradient(FGradient);
}

double TCulvertVariant::GetPipeLevelAt(double x) {
    return GetChannel() + GetGradient() * x / 1000;
}

TSegment2D TCulvertVariant::GetSlope(int32_t side) {
    if (side != 1 && side != -1)
        throw Exception(culvertsmsg::BadSlopeSide());
    TSegment2D line;
    const TCulvert* culvert = GetCulvertObject();
    if (!culvert)
        return line;
    const TSection& section = culvert->FgSection();
    const int32_t n = section.RowCount();
    if (n < 5)
        return line;
    const double s = GetGradient() / 1000;
    const double hole = FHoleHeight;
    auto point = [&](int32_t index) {
        const TSectionRec rec = section.GetPoint(index);
        return TCadPos{rec.X, rec.Y};
    };
    auto inside = [&](int32_t index) { return index > 0 && index < n - 1; };
    // From the segment (i - side, i): the farthest point on while the points go on in its direction,
    // leaving i at that point.
    auto stretch = [&](int32_t& i) {
        const TCadPos a = point(i - side);
        const TCadPos b = point(i);
        TCadPos r = b;
        while (inside(i + side)) {
            const TCadPos p = point(i + side);
            const double cross = (p.X - b.X) * (b.Y - a.Y) - (p.Y - b.Y) * (b.X - a.X);
            const double dot = (p.X - b.X) * (b.X - a.X) + (p.Y - b.Y) * (b.Y - a.Y);
            if (!(std::fabs(cross) < StraightRatio * dot))
                break;
            r = p;
            i += side;
        }
        return r;
    };
    const int32_t edgeCode = side == 1 ? LeftRoadEdgeCode : RightRoadEdgeCode;

    int32_t i = side == 1 ? 0 : n - 1;
    TCadPos p0 = point(i);
    i += side;
    TCadPos p1 = stretch(i);
    double m = (p1.Y - p0.Y) / (p1.X - p0.X);
    while (inside(i) && section.GetPoint(i).Code != edgeCode) {
        // Move on over stretches that do not rise away from the pipe steeply enough to be the slope,
        // that are shorter than the hole, or whose far end lies within a hole above the pipe bottom.
        const bool moveOn = (m - s) * side / (s * m + 1) <= StraightRatio || side * m <= StraightRatio ||
                            std::hypot(p1.X - p0.X, p1.Y - p0.Y) < hole ||
                            GetPipeLevelAt(p1.X) + hole >= p1.Y;
        if (!moveOn)
            break;
        p0 = p1;
        i += side;
        p1 = stretch(i);
        m = (p1.Y - p0.Y) / (p1.X - p0.X);
    }
    line.P1 = p0;
    line.P2 = p1;
    const TCadPos bottom = IntersectPipeWithSlope(line);
    if (line.P1.Y > bottom.Y)
        line.P1 = bottom;
    return line;
}

TSegment2D TCulvertVariant::GetInletSlope() {
    return GetSlope(1);
}

TSegment2D TCulvertVariant::GetOutletSlope() {
    return GetSlope(-1);
}

bool TCulvertVariant::IntersectHelper(const TSegment2D& line, TCadPos& point) {
    if (line.P1.X == line.P2.X) {
        point = TCadPos{line.P1.X, GetPipeLevelAt(line.P1.X)};
        return true;
    }
    return IntersectDirectedLines(line, point, GetGradient() / 1000, 0, GetChannel());
}

TCadPos TCulvertVariant::IntersectPipeWithSlope(const TSegment2D& line) {
    TCadPos point;
    if (!IntersectHelper(line, point))
        point = TCadPos{};
    return point;
}

TCadPos TCulvertVariant::GetInletSlopePoint() {
    return IntersectPipeWithSlope(GetInletSlope());
}

TCadPos TCulvertVariant::GetOutletSlopePoint() {
    return IntersectPipeWithSlope(GetOutletSlope());
}

namespace {

// Whether the culvert crosses the road at another angle than 90 degrees.
bool Skewed(const TCulvertVariant& variant) {
    const TCulvert* culvert = variant.GetCulvertObject();
    return culvert && culvert->Angle() != 90.0;
}

} // namespace

double TCulvertVariant::GetInletLength() {
    const TCadPos p = GetInletSlopePoint();
    const double length = std::sqrt(p.X * p.X + (p.Y - GetChannel()) * (p.Y - GetChannel())) + FLengthAddLeft;
    // The head's width is asked only at a skewed crossing (a steep variant without its dampener has none).
    if (!Skewed(*this))
        return length;
    return length + SkewLengthening(*this, GetGradient() > 0 ? GetOutletHeadWidth() : GetInletHeadWidth());
}

double TCulvertVariant::GetOutletLength() {
    const TCadPos p = GetOutletSlopePoint();
    const double length = std::sqrt(p.X * p.X + (p.Y - GetChannel()) * (p.Y - GetChannel())) + FLengthAddRight;
    if (!Skewed(*this))
        return length;
    return length + SkewLengthening(*this, GetGradient() > 0 ? GetInletHeadWidth() : GetOutletHeadWidth());
}

double SkewLengthening(const TCulvertVariant& variant, double width) {
    const TCulvert* culvert = variant.GetCulvertObject();
    double angle = culvert ? culvert->Angle() : 90.0;
    if (angle == 90.0)
        return 0;
    if (angle > 90)
        angle = 180 - angle;
    return width * Cot(angle) / 2;
}

double TCulvertVariant::GetEndsLength() {
    return GetInletLength() + GetOutletLength();
}

double TCulvertVariant::GetSectionsLength() {
    const double joint = GetJointGap();
    double sum = 0;
    for (const TCulvertSegment& segment : FSegments)
        sum += (std::fabs(segment.Length) + joint) * segment.Count;
    return sum <= 0.00001 ? 0 : sum - joint;
}

double TCulvertVariant::GetTotalLength() {
    return GetSectionsLength() + GetInletHeadLength() + GetOutletHeadLength();
}

double TCulvertVariant::GetExtraLength() {
    return GetTotalLength() - GetEndsLength();
}

double TCulvertVariant::GetAxisShift() {
    return 0;
}

double TCulvertVariant::GetInletEndOffset() {
    return GetExtraLength() / 2 + GetInletLength() + GetAxisShift();
}

double TCulvertVariant::GetOutletEndOffset() {
    return GetExtraLength() / 2 + GetOutletLength() - GetAxisShift();
}

double TCulvertVariant::GetSignedInletHalfLength() {
    return GetGradient() > 0 ? GetOutletEndOffset() : -GetInletEndOffset();
}

double TCulvertVariant::GetSignedOutletHalfLength() {
    return GetGradient() > 0 ? -GetInletEndOffset() : GetOutletEndOffset();
}

double TCulvertVariant::GetInletSkewOffset() {
    const TCulvert* culvert = GetCulvertObject();
    const double angle = culvert ? culvert->Angle() : 90.0;
    const double setback = GetGradient() > 0 ? GetOutletHeadSetback() : GetInletHeadSetback();
    return (GetInletEndOffset() + setback) * std::sin((90 - angle) * std::numbers::pi / 180);
}

double TCulvertVariant::GetOutletSkewOffset() {
    const TCulvert* culvert = GetCulvertObject();
    const double angle = culvert ? culvert->Angle() : 90.0;
    const double setback = GetGradient() > 0 ? GetInletHeadSetback() : GetOutletHeadSetback();
    return -(GetOutletEndOffset() + setback) * std::sin((90 - angle) * std::numbers::pi / 180);
}

double TCulvertVariant::GetUpperHeadLevel() {
    const TPipeSlope slope = PipeSlope(GetGradient());
    if (GetGradient() > 0) {
        const double length = GetOutletEndOffset() - GetInletHeadSetback();
        return GetChannel() + length * slope.S / slope.K;
    }
    const double length = GetInletEndOffset() - GetInletHeadSetback();
    return GetChannel() - length * slope.S / slope.K;
}

double TCulvertVariant::GetLowerHeadLevel() {
    const TPipeSlope slope = PipeSlope(GetGradient());
    if (GetGradient() > 0) {
        const double length = GetInletEndOffset() - GetOutletHeadSetback();
        return GetChannel() - length * slope.S / slope.K;
    }
    const double length = GetOutletEndOffset() - GetOutletHeadSetback();
    return GetChannel() + length * slope.S / slope.K;
}

double TCulvertVariant::GetInletFoundationDepth() {
    const TCulvert* culvert = GetCulvertObject();
    const double frost = culvert ? culvert->FrostZone() : 0;
    const TPipeSlope slope = PipeSlope(GetGradient());
    return GetUpperHeadLevel() -
           std::max(frost + 0.25, (GetInletFootingDepth() + GetWallThickness()) / slope.K);
}

double TCulvertVariant::GetOutletFoundationDepth() {
    const TCulvert* culvert = GetCulvertObject();
    const double frost = culvert ? culvert->FrostZone() : 0;
    const TPipeSlope slope = PipeSlope(GetGradient());
    return GetLowerHeadLevel() -
           std::max(frost + 0.25, (GetOutletFootingDepth() + GetWallThickness()) / slope.K);
}

double TCulvertVariant::GetUpperTopLevel() {
    if (!FConstruction)
        return 0;
    const double height = GetInSlopePitchingHeight();
    if (FCalcState > 0)
        return GetUpperHeadLevel() + height;
    const TPipeSlope slope = PipeSlope(GetGradient());
    const TSegment2D line = GetGradient() > 0 ? GetOutletSlope() : GetInletSlope();
    return GetPipeLevelAt(line.P1.X) + slope.K * height;
}

double TCulvertVariant::GetFoundationBottomLevel() {
    return GetChannel() - GetFoundationDepth();
}

double TCulvertVariant::GetHeadwaterLevel() {
    return GetUpperHeadLevel() + GetHeadwaterDepth();
}

double TCulvertVariant::GetCamberLevelAt(double x) {
    if (!FConstruction)
        return 0;
    const TPipeSlope slope = PipeSlope(GetGradient());
    const double plain = GetChannel() + slope.S * x;
    // The parabola through both pipe ends and the raised middle is undefined without a camber
    // coefficient or with a pipe end at the axis; the pipe bottom is then left straight.
    if (FCamberCoef == 0)
        return plain;
    const double rise = CulvertFillHeight(GetChannel()) / FCamberCoef;
    const double middle = GetChannel() + rise;
    const bool rising = GetGradient() > 0;
    const double xl =
        -(GetInletEndOffset() - (rising ? GetOutletHeadSetback() : GetInletHeadSetback())) / slope.K;
    const double yl = GetChannel() + slope.S * xl;
    const double xr =
        (GetOutletEndOffset() - (rising ? GetInletHeadSetback() : GetOutletHeadSetback())) / slope.K;
    const double yr = GetChannel() + slope.S * xr;
    if (std::fabs(xl) < EndAtAxis || std::fabs(xr) < EndAtAxis || std::fabs(xl - xr) < EndAtAxis)
        return plain;
    const double level = x * (x - xr) * yl / (xl * (xl - xr)) + (x - xl) * (x - xr) * middle / (xl * xr) +
                         x * (x - xl) * yr / (xr * (xr - xl));
    return std::isfinite(level) ? level : plain;
}

double TCulvertVariant::GetGroundLevelAtAxis() {
    const TCulvert* culvert = GetCulvertObject();
    if (!culvert)
        return -1;
    const TSection& ground = culvert->EgSection();
    for (int32_t i = 0; i < ground.RowCount(); ++i) {
        const TSectionRec p = ground.GetPoint(i);
        if (std::fabs(p.X) <= AxisTolerance)
            return p.Y - GetChannel();
    }
    return -1;
}

double TCulvertVariant::GetSoilCover() {
    const TCulvert* culvert = GetCulvertObject();
    const double fill = CulvertFillHeight(GetChannel());
    const double layers = culvert ? culvert->MonoliticHeight() : 0;
    if (FConstruction)
        return fill - GetOutletStructureHeight() - layers;
    return fill - FHoleHeight - GetWallThickness() - layers;
}

TCadPos TCulvertVariant::GetInletEndPoint() {
    const TPipeSlope slope = PipeSlope(GetGradient());
    const double length = GetInletLength();
    return TCadPos{-length / slope.K, GetChannel() - length * slope.S / slope.K};
}

TCadPos TCulvertVariant::GetOutletEndPoint() {
    const TPipeSlope slope = PipeSlope(GetGradient());
    const double length = GetOutletLength();
    return TCadPos{length / slope.K, GetChannel() + length * slope.S / slope.K};
}
