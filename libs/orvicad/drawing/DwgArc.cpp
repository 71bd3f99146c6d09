/*
 * Keeps a circular arc as centre, radius and two angles and derives everything else from them:
 * grips, extents, the drawn polyline and snap points. Grip drags and matrix transforms take the
 * same path: three points go to SetByThreePoints, which solves for the arc and leaves the fields
 * alone when there is none. During a drag the grip cache, guarded by FGripCacheInUse, is what the
 * arc is rebuilt from; otherwise the geometry is the source. Code that writes the fields must
 * refresh the extents afterwards, as SetByThreePoints leaves that to its callers.
 */
#include "orvicad/drawing/DwgArc.h"

#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/drawing/DwgEntityUtils.h"

#include <cmath>
#include <numbers>

using namespace dwgentity;

namespace {
constexpr double TwoPi = 2 * std::numbers::pi;
}

TDwgArc::TDwgArc() = default;

void TDwgArc::UpdateExtents() {
    TCadFrame frame;
    GetArcFrame(Pos2(FCenter), frame, FRadius, FStartAngle, FEndAngle);
    SetExtents(frame);
}

TVec3 TDwgArc::PointAt(double angle) const {
    return TVec3{FCenter.X + FRadius * std::cos(angle), FCenter.Y + FRadius * std::sin(angle), FCenter.Z};
}

// An end angle below the start means the arc crosses angle 0, so the difference is taken from a
// full turn: start 6 and end 1 give 2pi - 5, about 1.283. Equal angles give 0, not a full circle.
double TDwgArc::Sweep() const {
    double s = std::fabs(FEndAngle - FStartAngle);
    if (FStartAngle > FEndAngle)
        s = TwoPi - s;
    return s;
}

void TDwgArc::SetCenter(const TVec3& p) {
    ChangeField(FCenter, p, [this] { UpdateExtents(); });
}

void TDwgArc::SetRadius(double r) {
    ChangeField(FRadius, r, [this] { UpdateExtents(); });
}

void TDwgArc::SetAngle(int32_t which, double radians) {
    BeginChange();
    const double a = NormalizeAngle(radians);
    if (which == aStart)
        FStartAngle = a;
    else if (which == aEnd)
        FEndAngle = a;
    UpdateExtents();
    EndChange();
}

// A source of another class passes on only what TEntity::Assign copies; the arc's own geometry
// then stays.
void TDwgArc::Assign(const TEntity* source) {
    TEntity::Assign(source);
    if (const auto* arc = dynamic_cast<const TDwgArc*>(source)) {
        FCenter = arc->FCenter;
        FRadius = arc->FRadius;
        FStartAngle = arc->FStartAngle;
        FEndAngle = arc->FEndAngle;
    }
    UpdateExtents();
}

TVec3 TDwgArc::OwnGrip(int32_t index) const {
    switch (index) {
    case 0:
        return PointAt(FEndAngle);
    case 1: {
        TCadPos mid;
        ArcMidPoint(Pos2(FCenter), mid, FStartAngle, FEndAngle, FRadius);
        return TVec3{mid.X, mid.Y, FCenter.Z};
    }
    default:
        return PointAt(FStartAngle);
    }
}

TVec3 TDwgArc::GetGripPoint(int32_t index) const {
    if (HasStateFlag(sfEditing) && FGripCacheInUse == 1 && index < GripCache().RowCount())
        return GetCachedGrip(index);
    return OwnGrip(index);
}

// Clearing the flag makes GetGripPoint answer from the geometry until the first MoveGrip of this
// edit.
void TDwgArc::BeginGripEdit() {
    TEntity::BeginGripEdit();
    FGripCacheInUse = 0;
}

void TDwgArc::EndGripEdit() {
    TEntity::EndGripEdit();
    FGripCacheInUse = 0;
}

// Only X and Y of the centre are replaced, so the arc keeps its elevation. All fields stay
// untouched on failure.
bool TDwgArc::SetByThreePoints(const TCadPos& p1, const TCadPos& p2, const TCadPos& p3) {
    TArcRec arc;
    if (!ArcByThreePoints(p1, p2, p3, arc))
        return false;
    FCenter.X = arc.X;
    FCenter.Y = arc.Y;
    FRadius = arc.Radius;
    FStartAngle = NormalizeAngle(arc.StartAngle);
    FEndAngle = NormalizeAngle(arc.EndAngle);
    return true;
}

void TDwgArc::MoveGrip(int32_t index, const TVec3&, double dx, double dy) {
    if (index < 0 || index > 2)
        return;
    // Outside a grip edit the cache is empty: it starts from the arc's own grips.
    if (GripCache().RowCount() < 3 || FGripCacheInUse == 0) {
        TEntity::BeginGripEdit();
    }
    // From here on later moves add to the cached points. Grips taken afresh from the rebuilt arc
    // would not do: its midpoint is generally not the point that was dragged.
    FGripCacheInUse = 1;
    TVec3 grip = GetCachedGrip(index);
    grip.X += dx;
    grip.Y += dy;
    SetCachedGrip(index, grip);
    BeginChange();
    // The result is not checked: when the points admit no arc, the last good shape stays while the
    // cached grip keeps moving, so a later move can yield an arc again.
    SetByThreePoints(Pos2(GetCachedGrip(0)), Pos2(GetCachedGrip(1)), Pos2(GetCachedGrip(2)));
    UpdateExtents();
    EndChange();
    // A move outside a grip edit keeps no cache behind.
    if (!HasStateFlag(sfEditing)) {
        TEntity::EndGripEdit();
        FGripCacheInUse = 0;
    }
}

void TDwgArc::Draw(const TPaint& paint) {
    TCadPen* pen = paint.Pen;
    if (paint.Mode != 3 && 1.5 / paint.PixelsPerUnit > FRadius * paint.Scale) {
        pen->PlotPoint(TCadPos{FCenter.X + FRadius, FCenter.Y});
        return;
    }
    const double s = Sweep();
    // About one segment per two pixels of arc length: a radius of 100 pixels and a sweep of pi/2
    // give 157.08 / 2, so 78 segments. The lower limit of 3 also keeps the division by n below
    // valid.
    const int32_t n =
        paint.Mode == 3 ? 30 : ClampedTrunc(FRadius * paint.PixelsPerUnit * s * paint.Scale / 2, 3, 800);
    pen->ClearPoints();
    for (int32_t k = 0; k <= n; ++k) {
        // With start 6 and sweep 1.283 the last angle is 7.283, which wraps to 1, the end angle.
        double t = FStartAngle + k * s / n;
        if (t > TwoPi)
            t -= TwoPi;
        pen->AddPoint(TCadPos{FCenter.X + FRadius * std::cos(t), FCenter.Y + FRadius * std::sin(t)});
    }
    pen->FlushPoints(TCadPen::dkPolyline);
}

void TDwgArc::TransformGeometry(const TMatrix4& matrix) {
    // All three grips and the new Z are worked out before SetByThreePoints overwrites the fields
    // they come from. OwnGrip is used so that a grip cache in use cannot affect the result.
    const TVec3 g0 = TransformVec3(OwnGrip(0), matrix);
    const TVec3 g1 = TransformVec3(OwnGrip(1), matrix);
    const TVec3 g2 = TransformVec3(OwnGrip(2), matrix);
    const double z = TransformVec3(FCenter, matrix).Z;
    if (SetByThreePoints(Pos2(g0), Pos2(g1), Pos2(g2)))
        FCenter.Z = z;
    UpdateExtents();
}

void TDwgArc::AddSnapSegments(const TCadFrame&, TArcList& arcs, TLineList&) {
    arcs.AddArc(TArcRec{FCenter.X, FCenter.Y, FCenter.Z, FRadius, FStartAngle, FEndAngle});
}

void TDwgArc::AddEndPoints(TPointList& points) {
    const TVec3 s = PointAt(FStartAngle), e = PointAt(FEndAngle);
    points.AddPoint(TVec3{s.X, s.Y, 0});
    points.AddPoint(TVec3{e.X, e.Y, 0});
}

void TDwgArc::AddMiddlePoints(TPointList& points) {
    points.AddPoint(OwnGrip(1));
}

void TDwgArc::AddPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList& points,
                                     const TCadPos& cursor) {
    TCadPos aim = from;
    // From the centre every direction meets the arc at a right angle, so the cursor chooses one;
    // if it is on the centre too, there is no direction to take.
    if (from.X == FCenter.X && from.Y == FCenter.Y) {
        if (cursor.X == FCenter.X && cursor.Y == FCenter.Y)
            return;
        aim = cursor;
    }
    TCadPos p1, p2;
    const int32_t n = ArcPointsToward(Pos2(FCenter), aim, p1, p2, FRadius, FStartAngle, FEndAngle);
    if (n == 0)
        return;
    TCadPos p = p1;
    if (n == 2 && Distance(p2, cursor) < Distance(p1, cursor))
        p = p2;
    if (PointInFrame(p, frame))
        points.AddPoint(Flat(p));
}

void TDwgArc::AddTangentPoints(const TCadPos& from, TPointList& points) {
    TCadPos t1, t2;
    const int32_t n = ArcTangentPoints(Pos2(FCenter), from, t1, t2, FRadius, FStartAngle, FEndAngle);
    if (n >= 1)
        points.AddPoint(Flat(t1));
    if (n >= 2)
        points.AddPoint(Flat(t2));
}

void TDwgArc::LoadFromStream(TStream& stream) {
    // The read order must match SaveToStream: the common part, centre, radius, start angle, end
    // angle.
    TEntity::LoadFromStream(stream);
    FCenter = ReadPoint3(stream);
    FRadius = ReadDouble(stream);
    FStartAngle = ReadDouble(stream);
    FEndAngle = ReadDouble(stream);
    UpdateExtents();
}

void TDwgArc::SaveToStream(TStream& stream, int32_t version) {
    TEntity::SaveToStream(stream, version);
    WritePoint3(stream, FCenter);
    WriteDouble(stream, FRadius);
    WriteDouble(stream, FStartAngle);
    WriteDouble(stream, FEndAngle);
}
