/*
 * Keeps a circle as centre and radius, and derives its two grips, its extents, the drawn polyline
 * and its snap points from them. Grip moves go through the setters, which refresh the extents with
 * the change; Assign, TransformGeometry and loading write the fields directly and refresh the
 * extents last. Drawing scales and shifts a unit circle cached for each step count, so repeated
 * draws need no new sines and cosines.
 */
#include "orvicad/drawing/DwgCircle.h"

#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/drawing/DwgEntityUtils.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace dwgentity;

namespace {

// The cosines and sines of the angles 2 pi k / N, k = 0..N, that a circle of N steps is drawn through:
// made once per N and thread, from the same expressions as at every draw.
const std::vector<TCadPos>& UnitCircle(int32_t n) {
    // Being per thread, the cache needs no lock. Each table sits behind its own pointer, so a
    // reference handed out earlier stays valid when the outer vector is resized for a larger n.
    thread_local std::vector<std::unique_ptr<std::vector<TCadPos>>> circles;
    if (size_t(n) >= circles.size())
        circles.resize(size_t(n) + 1);
    std::unique_ptr<std::vector<TCadPos>>& circle = circles[size_t(n)];
    if (!circle) {
        constexpr double twoPi = 2 * std::numbers::pi;
        // There are n + 1 points because k = n repeats the first direction, which closes the
        // polyline. N must be above zero for the division below; Draw asks for 8 to 800.
        circle = std::make_unique<std::vector<TCadPos>>(size_t(n) + 1);
        for (int32_t k = 0; k <= n; ++k) {
            const double a = twoPi * k / n;
            (*circle)[size_t(k)] = TCadPos{std::cos(a), std::sin(a)};
        }
    }
    return *circle;
}

} // namespace

TDwgCircle::TDwgCircle() = default;

void TDwgCircle::UpdateExtents() {
    SetExtents(TCadFrame{FCenter.X - FRadius, FCenter.Y - FRadius, FCenter.X + FRadius, FCenter.Y + FRadius});
}

void TDwgCircle::SetCenter(const TVec3& p) {
    ChangeField(FCenter, p, [this] { UpdateExtents(); });
}

void TDwgCircle::SetRadius(double r) {
    ChangeField(FRadius, r, [this] { UpdateExtents(); });
}

void TDwgCircle::Assign(const TEntity* source) {
    TEntity::Assign(source);
    if (const auto* circle = dynamic_cast<const TDwgCircle*>(source)) {
        FCenter = circle->FCenter;
        FRadius = circle->FRadius;
    }
    UpdateExtents();
}

TVec3 TDwgCircle::GetGripPoint(int32_t index) const {
    if (index == 0)
        return FCenter;
    return TVec3{FCenter.X + FRadius, FCenter.Y, FCenter.Z};
}

// Grip 0 moves the whole circle; grip 1 sets the radius to the distance from the centre to the
// moved point. With centre (0, 0) and radius 5, a move by (1, 8) takes the grip to (6, 8) and the
// radius to 10. Other indexes do nothing.
void TDwgCircle::MoveGrip(int32_t index, const TVec3&, double dx, double dy) {
    if (index == 0) {
        SetCenter(TVec3{FCenter.X + dx, FCenter.Y + dy, FCenter.Z});
    } else if (index == 1) {
        const TVec3 grip = GetGripPoint(1);
        SetRadius(Distance(Pos2(FCenter), TCadPos{grip.X + dx, grip.Y + dy}));
    }
}

void TDwgCircle::Draw(const TPaint& paint) {
    TCadPen* pen = paint.Pen;
    constexpr double twoPi = 2 * std::numbers::pi;
    // Here the circumference, not the radius, is compared with 1.5 pixels before the circle
    // shrinks to a dot.
    if (paint.Mode != 3 && 1.5 / paint.PixelsPerUnit > twoPi * FRadius * paint.Scale) {
        pen->PlotPoint(Pos2(FCenter));
        return;
    }
    // A radius of 100 pixels gives 628.3 / 2, so 314 steps; a radius of 2 pixels would give 6 and
    // is raised to 8.
    const int32_t n =
        paint.Mode == 3 ? 30 : ClampedTrunc(paint.PixelsPerUnit * FRadius * twoPi * paint.Scale / 2, 8, 800);
    const std::vector<TCadPos>& unit = UnitCircle(n);
    pen->ClearPoints();
    for (int32_t k = 0; k <= n; ++k)
        pen->AddPoint(
            TCadPos{FCenter.X + FRadius * unit[size_t(k)].X, FCenter.Y + FRadius * unit[size_t(k)].Y});
    pen->FlushPoints(TCadPen::dkPolyline);
}

void TDwgCircle::TransformGeometry(const TMatrix4& matrix) {
    // The edge point must be transformed before FCenter is overwritten. The new radius is its
    // distance from the new centre in XY, so under uneven scaling the result is still a circle,
    // sized by what happens to the X direction.
    const TVec3 edge = TransformVec3(TVec3{FCenter.X + FRadius, FCenter.Y, FCenter.Z}, matrix);
    FCenter = TransformVec3(FCenter, matrix);
    FRadius = Distance(Pos2(FCenter), Pos2(edge));
    UpdateExtents();
}

void TDwgCircle::AddSnapSegments(const TCadFrame&, TArcList& arcs, TLineList&) {
    arcs.AddArc(TArcRec{FCenter.X, FCenter.Y, FCenter.Z, FRadius, -std::numbers::pi, std::numbers::pi});
}

void TDwgCircle::AddMiddlePoints(TPointList& points) {
    points.AddPoint(FCenter);
}

void TDwgCircle::AddPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList& points,
                                        const TCadPos& cursor) {
    TCadPos aim = from;
    if (from.X == FCenter.X && from.Y == FCenter.Y) {
        if (cursor.X == FCenter.X && cursor.Y == FCenter.Y)
            return;
        aim = cursor;
    }
    TCadPos p1, p2;
    const int32_t n = CirclePointsToward(Pos2(FCenter), aim, p1, p2, FRadius);
    if (n == 0)
        return;
    // Of two candidates the one nearer the cursor is offered, and only if it lies in the frame;
    // the other is not tried instead.
    TCadPos p = p1;
    if (n == 2 && Distance(p2, cursor) < Distance(p1, cursor))
        p = p2;
    if (PointInFrame(p, frame))
        points.AddPoint(Flat(p));
}

void TDwgCircle::AddTangentPoints(const TCadPos& from, TPointList& points) {
    TCadPos t1, t2;
    if (CircleTangentPoints(Pos2(FCenter), from, t1, t2, FRadius)) {
        points.AddPoint(Flat(t1));
        points.AddPoint(Flat(t2));
    }
}

// Reads in the order SaveToStream writes: the common part, centre, radius. The extents are not
// among the circle's own stored fields, so they are worked out here.
void TDwgCircle::LoadFromStream(TStream& stream) {
    TEntity::LoadFromStream(stream);
    FCenter = ReadPoint3(stream);
    FRadius = ReadDouble(stream);
    UpdateExtents();
}

void TDwgCircle::SaveToStream(TStream& stream, int32_t version) {
    TEntity::SaveToStream(stream, version);
    WritePoint3(stream, FCenter);
    WriteDouble(stream, FRadius);
}
