/*
 * Describes a piece of a spiral by the spiral's origin, its direction there, an end radius and two
 * arc lengths, and works out points on it when they are asked for. Drawing, snapping and measuring
 * take their points from ClothoidPointAt, so the straight-line case is settled in one place.
 * DrawPoints serves both the paint pen and the pen that measures the extents. The measured frame
 * is cached behind FExtentsValid, which code that changes a geometry field has to clear.
 */
#include "orvicad/drawing/DwgClothoid.h"

#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/drawing/BoundFrame.h"
#include "orvicad/drawing/DwgEntityUtils.h"

#include <cmath>

using namespace dwgentity;

TDwgClothoid::TDwgClothoid() = default;

void TDwgClothoid::SetStartPoint(const TVec3& p) {
    ChangeField(FStartPoint, p, [this] { FExtentsValid = 0; });
}

// An unknown Which changes no field but still opens and closes the change and drops the cached
// frame.
void TDwgClothoid::SetParam(int32_t which, double value) {
    BeginChange();
    switch (which) {
    case cpDirection:
        FDirection = value;
        break;
    case cpEndRadius:
        FEndRadius = value;
        break;
    case cpEndLength:
        FEndLength = value;
        break;
    case cpStartLength:
        FStartLength = value;
        break;
    default:
        break;
    }
    FExtentsValid = 0;
    EndChange();
}

// L counts from the spiral's origin, not from the start of the piece. An infinite or NaN parameter
// also takes the straight line: from (5, 5) in direction 0, L = 10 gives (15, 5).
TCadPos TDwgClothoid::ClothoidPointAt(double l) const {
    const double a2 = Parameter();
    if (a2 == 0 || !std::isfinite(a2))
        return TCadPos{FStartPoint.X + l * std::cos(FDirection), FStartPoint.Y + l * std::sin(FDirection)};
    TCadPos p;
    double theta = 0;
    ClothoidPoint(FDirection, FStartPoint.X, FStartPoint.Y, a2, l, p.X, p.Y, theta);
    return p;
}

// A source of another class hands over only the common fields. The cached frame is not copied but
// measured again on demand.
void TDwgClothoid::Assign(const TEntity* source) {
    TEntity::Assign(source);
    if (const auto* clothoid = dynamic_cast<const TDwgClothoid*>(source)) {
        FStartPoint = clothoid->FStartPoint;
        FDirection = clothoid->FDirection;
        FEndRadius = clothoid->FEndRadius;
        FEndLength = clothoid->FEndLength;
        FStartLength = clothoid->FStartLength;
    }
    FExtentsValid = 0;
}

void TDwgClothoid::DrawPoints(TCadPen& pen, int32_t mode, double pixelsPerUnit, double scale) const {
    const double d = FEndLength - FStartLength;
    // Written as a negation so that a NaN length is refused too.
    if (!(d > 0))
        return;
    int32_t n = 30;
    if (mode != 3) {
        // About one segment per two pixels: 100 pixels give 50, raised to 51, while 12 pixels give
        // 6, raised to the minimum of 8.
        n = ClampedTrunc(d * scale * pixelsPerUnit / 2, 0, 800);
        n = n >= 7 ? std::min(n + 1, 800) : 8;
    }
    pen.ClearPoints();
    for (int32_t k = 0; k <= n; ++k)
        pen.AddPoint(ClothoidPointAt(FStartLength + k * d / n));
    pen.FlushPoints(TCadPen::dkPolyline);
}

TCadFrame TDwgClothoid::GetExtents() const {
    if (FExtentsValid == 0) {
        TBoundFrame bound;
        // Mode 3 fixes the count at 30 segments, so the frame does not depend on the zoom of any
        // view.
        DrawPoints(bound, 3, 1, 1);
        FCurveExtents = bound.Frame();
        FExtentsValid = 1;
    }
    return FCurveExtents;
}

TVec3 TDwgClothoid::GetGripPoint(int32_t) const {
    if (FStartLength == 0)
        return FStartPoint;
    // The spiral is flat, so the grip borrows its height from the origin.
    return TVec3{ClothoidPointAt(FStartLength).X, ClothoidPointAt(FStartLength).Y, FStartPoint.Z};
}

// Shifts the spiral's origin by the offset, not to Pos: with a StartLength above 0 the grip lies
// elsewhere on the curve, but the whole piece moves by the same amount.
void TDwgClothoid::MoveGrip(int32_t, const TVec3&, double dx, double dy) {
    if (dx == 0 && dy == 0)
        return;
    SetStartPoint(TVec3{FStartPoint.X + dx, FStartPoint.Y + dy, FStartPoint.Z});
}

void TDwgClothoid::Draw(const TPaint& paint) {
    DrawPoints(*paint.Pen, paint.Mode, paint.PixelsPerUnit, paint.Scale);
}

void TDwgClothoid::TransformGeometry(const TMatrix4& matrix) {
    const TVec3 o = TransformVec3(TVec3{}, matrix);
    const TVec3 x = TransformVec3(TVec3{1, 0, 0}, matrix);
    // The image of the unit X step gives the matrix's turn and scale. A quarter turn with scale 2
    // sends it to (0, 2), so A is pi/2 and S is 2.
    const double a = std::atan2(x.Y - o.Y, x.X - o.X);
    const double s = Distance(Pos2(o), Pos2(x));
    FStartPoint = TransformVec3(FStartPoint, matrix);
    // The unit step along the old direction, turned by A and scaled by S, from the new start point.
    TCadPos step;
    RotateVector(TCadPos{std::cos(FDirection) * s, std::sin(FDirection) * s}, step, a);
    FDirection = std::atan2(step.Y, step.X);
    // Radius and lengths take the same factor, so the parameter grows by S squared and the spiral
    // keeps its shape.
    FEndRadius *= s;
    FStartLength *= s;
    FEndLength *= s;
    FExtentsValid = 0;
    GetExtents();
}

// Approximates the piece by 50 arcs, each through three neighbouring points of 101. For lengths 0
// to 200 the step is 2, and the first arc runs through 0, 2 and 4.
void TDwgClothoid::AddSnapSegments(const TCadFrame& frame, TArcList& arcs, TLineList& lines) {
    const double step = std::fabs(FEndLength - FStartLength) / 100;
    for (int32_t j = 0; j < 50; ++j) {
        const TCadPos p0 = ClothoidPointAt(FStartLength + (2 * j) * step);
        const TCadPos p1 = ClothoidPointAt(FStartLength + (2 * j + 1) * step);
        const TCadPos p2 = ClothoidPointAt(FStartLength + (2 * j + 2) * step);
        TArcRec arc;
        if (ArcByThreePoints(p0, p1, p2, arc)) {
            TCadFrame arcFrame;
            GetArcFrame(TCadPos{arc.X, arc.Y}, arcFrame, arc.Radius, arc.StartAngle, arc.EndAngle);
            if (FramesIntersect(arcFrame, frame))
                arcs.AddArc(arc);
            continue;
        }
        // Three points that give no usable arc, as on a straight stretch, become two chords. A and
        // B are copies, so clipping the first chord leaves P1 whole for the second.
        for (auto [a, b] : {std::pair{p0, p1}, std::pair{p1, p2}}) {
            if (ClipSegmentToFrame(a, b, frame))
                lines.AddLine(TLineRec{a.X, a.Y, 0, b.X, b.Y, 0});
        }
    }
}

void TDwgClothoid::AddEndPoints(TPointList& points) {
    points.AddPoint(Flat(ClothoidPointAt(FStartLength)));
    points.AddPoint(Flat(ClothoidPointAt(FEndLength)));
}

void TDwgClothoid::AddMiddlePoints(TPointList& points) {
    points.AddPoint(Flat(ClothoidPointAt((FStartLength + FEndLength) / 2)));
}

void TDwgClothoid::AddPerpendicularPoints(const TCadFrame&, const TCadPos& from, TPointList& points,
                                          const TCadPos&) {
    const double a2 = Parameter();
    if (!(FEndLength > FStartLength) || a2 == 0 || !std::isfinite(a2))
        return;
    double l = 0, d = 0;
    // The projection reports an arc length in L, which ClothoidPointAt turns back into a point; a
    // result other than 1 adds nothing.
    if (ProjectPointOnClothoid(l, d, from, FEndLength, FStartLength, FDirection, FStartPoint.X, FStartPoint.Y,
                               a2) == 1)
        points.AddPoint(Flat(ClothoidPointAt(l)));
}

void TDwgClothoid::LoadFromStream(TStream& stream) {
    TEntity::LoadFromStream(stream);
    FStartPoint = ReadPoint3(stream);
    FDirection = ReadDouble(stream);
    FEndRadius = ReadDouble(stream);
    FEndLength = ReadDouble(stream);
    FStartLength = ReadDouble(stream);
    FExtentsValid = 0;
}

// Fields must be written in the order LoadFromStream reads them, or the values after the first
// difference land in the wrong fields.
void TDwgClothoid::SaveToStream(TStream& stream, int32_t version) {
    TEntity::SaveToStream(stream, version);
    WritePoint3(stream, FStartPoint);
    WriteDouble(stream, FDirection);
    WriteDouble(stream, FEndRadius);
    WriteDouble(stream, FEndLength);
    WriteDouble(stream, FStartLength);
}
