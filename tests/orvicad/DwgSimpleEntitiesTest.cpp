// Lines, points, circles, arcs, solids, shapes and the bounding pen.
#include "DwgEntityTestSupport.h"
#include "RecordingPen.h"

#include "orvicad/core/CadGlobals.h"
#include "orvicad/drawing/BoundFrame.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPoint.h"
#include "orvicad/drawing/DwgShape.h"
#include "orvicad/drawing/DwgSolid.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

using dwgtest::PaintOn;
using dwgtest::TTestDrawing;
using orvicadtest::TRecordingPen;

namespace {

// Expected angles below are built from this value, and some vertices are compared bit for bit, so
// its full double precision matters.
constexpr double Pi = std::numbers::pi;

// Draws one circle at several sizes, zooms and modes. In mode 0 the step count follows radius
// times pixels per unit times pi: 10 at 1 gives 31, 10 at 100 would give 3141 and stops at 800,
// and 1 at 1 would give 3 and is raised to 8.
TEST(DwgCircleTest, SegmentCountsFollowThePixelSize) {
    struct TCase {
        double Radius, Ppu;
        int32_t Mode;
        size_t Segments, Points;
    };
    const TCase cases[] = {
        {10, 1, 0, 31, 0},    // Trunc(10 pi)
        {10, 100, 0, 800, 0}, // capped
        {0.1, 1, 0, 0, 1},    // under 1.5 pixels round: a dot
        {0.1, 1, 3, 30, 0},   // fixed resolution
        {1, 1, 0, 8, 0},      // at least 8
    };
    for (const TCase& c : cases) {
        TDwgCircle circle;
        circle.SetCenter(TVec3{5, 5, 0});
        circle.SetRadius(c.Radius);
        TRecordingPen pen;
        circle.Draw(PaintOn(pen, c.Ppu, c.Mode));
        EXPECT_EQ(pen.Segments.size(), c.Segments) << c.Radius << " " << c.Ppu;
        EXPECT_EQ(pen.Points.size(), c.Points) << c.Radius << " " << c.Ppu;
        // Every vertex is exactly the centre plus the radius times the cosine and sine of 2 pi k / n,
        // whether a circle of n steps is drawn for the first time or again.
        for (int pass = 0; pass < 2; ++pass) {
            // The second pass needs an emptied pen. Otherwise the 31-step circle would leave 62
            // segments, and the angle formula below would divide by the wrong n.
            if (pass == 1) {
                pen.Segments.clear();
                circle.Draw(PaintOn(pen, c.Ppu, c.Mode));
            }
            // The count comes from the pen and not from the table, so a wrong count is reported
            // above without indexing past the end here. For a dot it is 0 and the loop does not
            // run.
            const size_t n = pen.Segments.size();
            for (size_t k = 0; k < n; ++k) {
                // The order of multiplication and division is part of the expectation, because
                // another order could round differently in the last bit.
                const double a = 2 * Pi * double(k) / double(n);
                // Comparing the bits is stricter than comparing doubles: it also tells 0.0 from
                // -0.0 and accepts no rounding difference.
                EXPECT_EQ(std::bit_cast<uint64_t>(pen.Segments[k].P1.X),
                          std::bit_cast<uint64_t>(5 + c.Radius * std::cos(a)));
                EXPECT_EQ(std::bit_cast<uint64_t>(pen.Segments[k].P1.Y),
                          std::bit_cast<uint64_t>(5 + c.Radius * std::sin(a)));
            }
        }
    }
}

TEST(DwgCircleTest, GripsAndTransforms) {
    TDwgCircle circle;
    circle.SetCenter(TVec3{1, 2, 3});
    circle.SetRadius(2);
    EXPECT_EQ(circle.GetGripPoint(1), (TVec3{3, 2, 3}));
    EXPECT_EQ(circle.Extents(), (TCadFrame{-1, 0, 3, 4}));
    // The last two arguments are a displacement, not a target: (3, 2) plus (1, 4) is (4, 6), whose
    // offset from the centre (1, 2) is (3, 4).
    circle.MoveGrip(1, TVec3{}, 1, 4); // the grip goes to (4, 6): 5 from the centre
    EXPECT_DOUBLE_EQ(circle.Radius(), 5);
    // Grip 0 carries the whole circle: the centre goes from (1, 2) to (0, 0) with Z kept. The
    // radius stays 5, which the doubling to 10 below relies on.
    circle.MoveGrip(0, TVec3{}, -1, -2);
    EXPECT_EQ(circle.Center(), (TVec3{0, 0, 3}));

    circle.Transform(ScaleMatrix(2, 2, 1));
    EXPECT_DOUBLE_EQ(circle.Radius(), 10);
    EXPECT_EQ(circle.Extents(), (TCadFrame{-10, -10, 10, 10}));
    // Only the X factor reaches the radius, 10 * 0.5 = 5; the Y factor 3 has no effect on it.
    circle.Transform(ScaleMatrix(0.5, 3, 1)); // non-uniform: the X direction
    EXPECT_DOUBLE_EQ(circle.Radius(), 5);
}

TEST(DwgCircleTest, PerpendicularAndTangentPoints) {
    TDwgCircle circle;
    circle.SetRadius(1);
    TPointList points;
    const TCadFrame all{-10, -10, 10, 10};
    // The line from (5, 0) through the centre crosses the circle at (1, 0) and (-1, 0). The cursor
    // at (-3, 0) selects the second.
    circle.AddPerpendicularPoints(all, TCadPos{5, 0}, points, TCadPos{-3, 0});
    ASSERT_EQ(points.RowCount(), 1);
    EXPECT_NEAR(points.GetPoint(0).X, -1, 1e-12); // the crossing nearer the cursor
    // From the centre the cursor aims; a cursor on the centre too gives nothing.
    circle.AddPerpendicularPoints(all, TCadPos{0, 0}, points, TCadPos{0, 4});
    // Results are appended to the list, so the new point is at index 1 behind the one from the
    // first call.
    ASSERT_EQ(points.RowCount(), 2);
    EXPECT_NEAR(points.GetPoint(1).Y, 1, 1e-12);
    circle.AddPerpendicularPoints(all, TCadPos{0, 0}, points, TCadPos{0, 0});
    EXPECT_EQ(points.RowCount(), 2);
    TPointList tangents;
    circle.AddTangentPoints(TCadPos{2, 0}, tangents);
    EXPECT_EQ(tangents.RowCount(), 2);
    // A point inside the circle, 0.5 from the centre of a unit circle, has no tangent, so the two
    // found from (2, 0) remain the only ones.
    circle.AddTangentPoints(TCadPos{0.5, 0}, tangents);
    EXPECT_EQ(tangents.RowCount(), 2);
}

// Checks that angles are brought into one turn when set, and that an end angle smaller than the
// start angle means an arc running through angle 0.
TEST(DwgArcTest, AnglesAreNormalisedAndSweepsWrapThroughZero) {
    TDwgArc arc;
    arc.SetAngle(TDwgArc::aStart, -Pi / 2);
    EXPECT_DOUBLE_EQ(arc.StartAngle(), 3 * Pi / 2);
    // 5 pi / 2 less one full turn is pi / 2.
    arc.SetAngle(TDwgArc::aEnd, 5 * Pi / 2);
    EXPECT_NEAR(arc.EndAngle(), Pi / 2, 1e-12);
    arc.SetRadius(10);
    // End minus start is pi / 2 - 3 pi / 2 = -pi; one full turn is added to give a sweep of pi.
    EXPECT_NEAR(arc.Sweep(), Pi, 1e-12);
    // Through angle 0: the right quadrant point bounds the arc.
    EXPECT_NEAR(arc.Extents().Right, 10, 1e-12);
    // Both arc ends lie at X = 0 and the arc bulges to the right, so the left bound is 0 and not
    // -10.
    EXPECT_NEAR(arc.Extents().Left, 0, 1e-9);
    EXPECT_NEAR(arc.Extents().Bottom, -10, 1e-12);
    EXPECT_NEAR(arc.Extents().Top, 10, 1e-12);

    TRecordingPen pen;
    arc.Draw(PaintOn(pen, 1));
    // Trunc(10 * pi / 2) = 15 segments from (0, -10) round through (10, 0) to (0, 10).
    ASSERT_EQ(pen.Segments.size(), 15u);
    EXPECT_NEAR(pen.Segments.front().P1.Y, -10, 1e-9);
    EXPECT_NEAR(pen.Segments.back().P2.Y, 10, 1e-9);
    // No segment may start left of the axis. That tells the right half from the left one, which
    // has the same two end points.
    for (const auto& s : pen.Segments)
        EXPECT_GE(s.P1.X, -1e-9);

    struct TCase {
        double Radius, Ppu, Start, End;
        size_t Segments, Points;
    };
    // The step count is half of radius times pixels per unit times sweep. A sweep of 0.1 gives 0.5
    // and is raised to 3; a half circle at 1000 pixels per unit gives 15707 and is cut to 800.
    const TCase cases[] = {
        {10, 1, 0, Pi / 2, 7, 0},     // Trunc(10 * pi/2 / 2)
        {10, 1, 0, 0.1, 3, 0},        // at least 3
        {10, 1000, 0, Pi, 800, 0},    // at most 800
        {1, 1, 0, Pi, 0, 1},          // under 1.5 pixels: a dot at angle 0
        {10, 1, 3 * Pi / 2, 0, 7, 0}, // a quarter ending at 0
    };
    for (const TCase& c : cases) {
        TDwgArc a;
        a.SetRadius(c.Radius);
        a.SetAngle(TDwgArc::aStart, c.Start);
        a.SetAngle(TDwgArc::aEnd, c.End);
        TRecordingPen p;
        a.Draw(PaintOn(p, c.Ppu));
        EXPECT_EQ(p.Segments.size(), c.Segments) << c.Radius << " " << c.Ppu << " " << c.Start;
        EXPECT_EQ(p.Points.size(), c.Points) << c.Radius << " " << c.Ppu << " " << c.Start;
    }
}

// Follows the arc's three grips during an edit, when moved grips are kept in a cache, and outside
// one, when no cache may remain.
TEST(DwgArcTest, GripsMoveThroughTheCacheWhileEditing) {
    TTestDrawing d;
    auto* arc = d.Add(new TDwgArc);
    arc->SetRadius(1);
    arc->SetAngle(TDwgArc::aStart, 0);
    arc->SetAngle(TDwgArc::aEnd, Pi);
    // The grip order runs against the sweep: 0 is the end, 1 the middle, 2 the start.
    EXPECT_NEAR(arc->GetGripPoint(0).X, -1, 1e-12); // the end point
    EXPECT_NEAR(arc->GetGripPoint(1).Y, 1, 1e-12);  // the middle
    EXPECT_NEAR(arc->GetGripPoint(2).X, 1, 1e-12);  // the start point
    arc->SetStateFlag(TEntity::sfEditing, true);
    // The middle grip dragged down to the centre line's other side: the half circle flips below.
    arc->MoveGrip(1, TVec3{}, 0, -2);
    EXPECT_EQ(arc->GripCacheInUse(), 1);
    // The dragged grip goes from (0, 1) to (0, -1) while the ends stay at (-1, 0) and (1, 0). The
    // circle through these three points again has centre (0, 0) and radius 1, but the arc now lies
    // below.
    EXPECT_NEAR(arc->GetGripPoint(1).Y, -1, 1e-12);
    EXPECT_NEAR(arc->Center().X, 0, 1e-12);
    EXPECT_NEAR(arc->Center().Y, 0, 1e-12);
    EXPECT_NEAR(arc->Radius(), 1, 1e-12);
    EXPECT_NEAR(arc->Extents().Bottom, -1, 1e-12);
    EXPECT_NEAR(arc->Extents().Top, 0, 1e-12);
    // Leaving the edit state takes the cache out of use and also empties it, so old grip positions
    // cannot affect a later move.
    arc->SetStateFlag(TEntity::sfEditing, false);
    EXPECT_EQ(arc->GripCacheInUse(), 0);
    EXPECT_EQ(arc->GripCache().RowCount(), 0);
    // Outside an edit a grip moves as well and leaves no cache behind: the arc passes through it.
    const TVec3 grip = arc->GetGripPoint(2);
    arc->MoveGrip(2, TVec3{}, 0.5, 0);
    EXPECT_EQ(arc->GripCache().RowCount(), 0);
    // Centre and radius may both change in the move, so the check uses the grip position saved
    // beforehand, shifted by 0.5 in X, and asks only that it lies on the new circle.
    EXPECT_NEAR(std::hypot(grip.X + 0.5 - arc->Center().X, grip.Y - arc->Center().Y), arc->Radius(), 1e-9);
}

TEST(DwgArcTest, TransformRotatesTheAngles) {
    TDwgArc arc;
    arc.SetRadius(2);
    arc.SetAngle(TDwgArc::aStart, 0);
    arc.SetAngle(TDwgArc::aEnd, Pi / 2);
    // The arguments are sine and cosine, so (1, 0) is a quarter turn anticlockwise and adds pi / 2
    // to both angles.
    arc.Transform(RotationMatrixZ(1, 0));
    EXPECT_NEAR(arc.StartAngle(), Pi / 2, 1e-12);
    EXPECT_NEAR(arc.EndAngle(), Pi, 1e-12);
    EXPECT_NEAR(arc.Radius(), 2, 1e-12);
    arc.Transform(TranslationMatrix(5, 1, 0));
    EXPECT_NEAR(arc.Center().X, 5, 1e-12);
    EXPECT_NEAR(arc.Center().Y, 1, 1e-12);
}

// A solid whose corners 2 and 3 coincide counts as a triangle with three grips.
TEST(DwgSolidTest, TriangleGripsMoveTheLastTwoCornersTogether) {
    TDwgSolid solid;
    solid.SetCorner(0, TVec3{0, 0, 0});
    solid.SetCorner(1, TVec3{4, 0, 0});
    solid.SetCorner(2, TVec3{0, 3, 0});
    solid.SetCorner(3, TVec3{0, 3, 0});
    ASSERT_TRUE(solid.IsTriangle());
    EXPECT_EQ(solid.GetGripCount(), 3);
    // Both coinciding corners go from (0, 3) to (1, 4). If only one moved, the triangle would turn
    // into a quadrilateral.
    solid.MoveGrip(2, TVec3{}, 1, 1);
    EXPECT_EQ(solid.GetCorner(2), (TVec3{1, 4, 0}));
    EXPECT_EQ(solid.GetCorner(3), (TVec3{1, 4, 0}));
    EXPECT_EQ(solid.Extents(), (TCadFrame{0, 0, 4, 4}));

    // Separating corner 3 ends the triangle state: there are four grips again, and grip 2 moves
    // corner 2 alone from (1, 4) to (2, 5).
    solid.SetCorner(3, TVec3{5, 5, 0});
    EXPECT_EQ(solid.GetGripCount(), 4);
    solid.MoveGrip(2, TVec3{}, 1, 1);
    EXPECT_EQ(solid.GetCorner(2), (TVec3{2, 5, 0}));
    EXPECT_EQ(solid.GetCorner(3), (TVec3{5, 5, 0}));
}

// A solid shrinks to a line or a dot when its size in pixels gets small, measured as size times
// pixels per unit times the magnitude of the insert scale. For example, 0.5 wide at 2 pixels per
// unit is 1 pixel, and 0.5 at scale -1e10 is 5e9 pixels.
TEST(DwgSolidTest, DrawingBySize) {
    struct TCase {
        double Width, Height, Ppu;
        int32_t Mode;
        size_t Segments, Points;
        int32_t PenWidth;
        double Scale = 1; // of the inserts the solid is painted through
    };
    const TCase cases[] = {
        {10, 10, 1, 0, 4, 0, 1},           // a filled quadrilateral (4 edges)
        {0.5, 0.5, 1, 0, 0, 1, 1},         // a dot of the mean size
        {10, 0.5, 1, 0, 1, 0, 1},          // a horizontal line
        {0.5, 10, 2, 0, 1, 0, 1},          // a vertical line one pixel wide
        {0.5, 0.5, 1, 3, 4, 0, 1},         // Mode 3 always fills
        {0.5, 0.5, 1, 0, 0, 1, 1, -1},     // mirrored: the same dot
        {10, 0.5, 1, 0, 1, 0, 1, -1},      // mirrored: the same line
        {0.5, 0.5, 1, 0, 4, 0, 1, -1e10},  // mirrored and enlarged far beyond any pen width: filled
        {0.5, 0.5, 1, 0, 0, 1, 1, 1e-300}, // shrunk to nothing: a dot
    };
    for (const TCase& c : cases) {
        TDwgSolid solid;
        // Corner 0 keeps its default at the origin. Corners 2 and 3 are the upper left and upper
        // right, so the numbering goes row by row and not around the outline.
        solid.SetCorner(1, TVec3{c.Width, 0, 0});
        solid.SetCorner(2, TVec3{0, c.Height, 0});
        solid.SetCorner(3, TVec3{c.Width, c.Height, 0});
        TRecordingPen pen;
        // The pen starts at width 1, and each row expects width 1 again after drawing.
        pen.SetWidth(1);
        TPaint paint = PaintOn(pen, c.Ppu, c.Mode);
        paint.Scale = c.Scale;
        solid.Draw(paint);
        EXPECT_EQ(pen.Segments.size(), c.Segments) << c.Width << " " << c.Height << " " << c.Scale;
        EXPECT_EQ(pen.Points.size(), c.Points) << c.Width << " " << c.Height;
        EXPECT_EQ(pen.GetWidth(), c.PenWidth) << c.Width << " " << c.Height;
    }
}

// The stored order of the corners differs from the order in memory, and loading has to undo that.
TEST(DwgSolidTest, StoredInDxfOrderAndLoadedBackInPlace) {
    TTestDrawing d;
    auto* solid = d.Add(new TDwgSolid);
    // Each corner has its own index as X, so a single stored coordinate identifies the corner.
    for (int32_t i = 0; i < 4; ++i)
        solid->SetCorner(i, TVec3{double(i), 10.0 + i, 20.0 + i});
    const QByteArray bytes = dwgtest::SaveEntities(d.Drawing);
    // The third stored point is corner 3: after count, type code and the 32 bytes of common fields.
    double x = 0;
    // The offset is 8 + 32 + 2 * 24 = 88, a point being three doubles of 8 bytes. Copying avoids
    // reading a double through a pointer into raw bytes.
    std::memcpy(&x, bytes.constData() + 8 + 32 + 2 * 24, sizeof x);
    EXPECT_EQ(x, 3);

    TTestDrawing e;
    dwgtest::LoadEntities(e.Drawing, bytes);
    auto* loaded = dynamic_cast<TDwgSolid*>(e.Model()->Entities().GetEntity(0));
    ASSERT_NE(loaded, nullptr);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(loaded->GetCorner(i), solid->GetCorner(i)) << i;
    EXPECT_EQ(loaded->Extents(), (TCadFrame{0, 10, 3, 13}));
}

// The cross keeps its size on screen, so its size in drawing units varies: 8 pixels are 16 units
// at 0.5 pixels per unit and 0.2 units at 40.
TEST(DwgPointTest, CrossOfEightPixelsAtAnyZoom) {
    for (double ppu : {0.5, 1.0, 40.0}) {
        TTestDrawing d;
        auto* point = d.Add(new TDwgPoint);
        point->SetPoint(TVec3{10, 20, 0});
        TRecordingPen pen;
        point->Paint(PaintOn(pen, ppu, 1));
        ASSERT_EQ(pen.Segments.size(), 2u);
        for (const auto& s : pen.Segments) {
            // Each stroke spans 8 pixels in X and, by the next check, 8 in Y, so both are
            // diagonals.
            EXPECT_NEAR(std::fabs(s.P2.X - s.P1.X) * ppu, 8, 1e-9);
            EXPECT_NEAR(std::fabs(s.P2.Y - s.P1.Y) * ppu, 8, 1e-9);
        }
    }
    // Mode 1 with the point outside the clip frame draws nothing.
    TTestDrawing d;
    auto* point = d.Add(new TDwgPoint);
    point->SetPoint(TVec3{10, 20, 0});
    TRecordingPen pen;
    TPaint paint = PaintOn(pen, 1, 1);
    paint.ClipFrame = TCadFrame{0, 0, 5, 5};
    point->Paint(paint);
    EXPECT_TRUE(pen.Segments.empty());
}

TEST(DwgLineTest, GripsSnapsAndClippedPainting) {
    TTestDrawing d;
    auto* line = d.Add(new TDwgLine);
    line->SetStartPoint(TVec3{0, 0, 1});
    line->SetEndPoint(TVec3{10, 0, 3});
    EXPECT_EQ(line->GetGripCount(), 2);
    // Grip 1 is the end point; the move changes X and Y only and leaves its Z at 3.
    line->MoveGrip(1, TVec3{}, 0, 5);
    EXPECT_EQ(line->EndPoint(), (TVec3{10, 5, 3}));
    EXPECT_EQ(line->Extents(), (TCadFrame{0, 0, 10, 5}));

    TLineList lines;
    TArcList arcs;
    // The line rises by 1 for each 2 in X, so the frame cuts it at (5, 2.5). The snap segment is
    // flat: its Z is 0 although the line starts at Z 1.
    line->AddSnapSegments(TCadFrame{0, 0, 5, 5}, arcs, lines);
    ASSERT_EQ(lines.RowCount(), 1);
    EXPECT_NEAR(lines.GetLine(0).X2, 5, 1e-12);
    EXPECT_EQ(lines.GetLine(0).Z1, 0);
    // The frame lies wholly beyond the line, so nothing is appended.
    line->AddSnapSegments(TCadFrame{20, 20, 30, 30}, arcs, lines);
    EXPECT_EQ(lines.RowCount(), 1);
    TPointList mids;
    // The middle averages all three coordinates, so its Z is (1 + 3) / 2 = 2.
    line->AddMiddlePoints(mids);
    EXPECT_EQ(mids.GetPoint(0), (TVec3{5, 2.5, 2}));
    TPointList feet;
    // The foot from (0, 5) lies at (0 * 10 + 5 * 5) / 125 = 0.2 of the line, which is (2, 1).
    line->AddPerpendicularPoints(TCadFrame{-100, -100, 100, 100}, TCadPos{0, 5}, feet, TCadPos{});
    ASSERT_EQ(feet.RowCount(), 1);
    EXPECT_NEAR(feet.GetPoint(0).X, 2, 1e-9);
    EXPECT_NEAR(feet.GetPoint(0).Y, 1, 1e-9);

    // Mode 1 paints without the extents test; the pen gets the whole segment.
    TRecordingPen pen;
    TPaint paint = PaintOn(pen, 1, 1);
    paint.ClipFrame = TCadFrame{100, 100, 200, 200};
    line->Paint(paint);
    EXPECT_EQ(pen.Segments.size(), 1u);
}

TEST(DwgLineTest, TransformKeepsTheTransformedOldFrame) {
    TDwgLine line;
    line.SetEndPoint(TVec3{1, 1, 0});
    // The frame (0, 0, 1, 1) shifted by (2, 3) gives (2, 3, 3, 4).
    line.Transform(TranslationMatrix(2, 3, 0));
    EXPECT_EQ(line.StartPoint(), (TVec3{2, 3, 0}));
    EXPECT_EQ(line.Extents(), (TCadFrame{2, 3, 3, 4}));
}

TEST(DwgShapeTest, EmptyExtentsAndNothingDrawnWithoutAGlyph) {
    TDwgShape shape;
    shape.SetPosition(TVec3{1, 2, 0});
    shape.SetName("BOX");
    // Extents are worked out on demand: setting the position leaves them invalid, and the first
    // GetExtents fills them and sets the flag, even when the result is empty.
    EXPECT_EQ(shape.ExtentsValid(), 0);
    // The empty frame is inverted, with its lower bounds above its upper ones, so it overlaps
    // nothing, not even the huge frame tested below.
    EXPECT_EQ(shape.GetExtents(), (TCadFrame{1e12, 1e12, -1e12, -1e12}));
    EXPECT_EQ(shape.ExtentsValid(), 1);
    EXPECT_FALSE(FramesIntersect(shape.GetExtents(), TCadFrame{-1e9, -1e9, 1e9, 1e9}));
    // The grip number makes no difference here: index 5 still moves the shape from (1, 2) to (2,
    // 3). The move also invalidates the extents.
    shape.MoveGrip(5, TVec3{}, 1, 1);
    EXPECT_EQ(shape.Position(), (TVec3{2, 3, 0}));
    EXPECT_EQ(shape.ExtentsValid(), 0);
    TRecordingPen pen;
    shape.Draw(PaintOn(pen, 1));
    EXPECT_TRUE(pen.Segments.empty());
}

TEST(BoundFrameTest, GrowsByPointsAndSegments) {
    TBoundFrame bound;
    EXPECT_EQ(bound.Frame(), (TCadFrame{1e12, 1e12, -1e12, -1e12}));
    bound.PlotPoint(TCadPos{1, 2});
    EXPECT_EQ(bound.Frame(), (TCadFrame{1, 2, 1, 2}));
    // The end points widen the frame (1, 2, 1, 2) on each side: X runs from -1 to 3 and Y from 0
    // to 5.
    bound.Line(TCadPos{-1, 5}, TCadPos{3, 0});
    EXPECT_EQ(bound.Frame(), (TCadFrame{-1, 0, 3, 5}));
    // Without the reset the earlier bounds would stay in the frame and hide the effect of the
    // translation, which puts (1, 1) at (11, 1).
    bound.Reset();
    bound.Translate(10, 0, 0);
    bound.PlotPoint(TCadPos{1, 1});
    EXPECT_EQ(bound.Frame(), (TCadFrame{11, 1, 11, 1}));
}

// A layer and a line type belong to one drawing, so a copy must not keep pointers into the source
// drawing.
TEST(DwgEntityCopyTest, CopyIntoADrawingWithoutTheNamesKeepsItsCurrentItems) {
    TTestDrawing source;
    TDwgLineType* dashed = source.Drawing.LineTypes().NewLineType();
    dashed->SetName("DASHED");
    dashed->SetKind(TDwgLineType::ltPattern);
    TDwgLayer* roads = source.Drawing.Layers().AddLayer("ROADS", 1, dashed);
    auto* line = source.Add(new TDwgLine);
    line->SetLayer(roads);
    line->SetLineType(dashed);
    line->SetEndPoint(TVec3{4, 0, 0});

    TTestDrawing target;
    // The target has neither ROADS nor DASHED, so the copy falls back to the target's current
    // layer and line type while its geometry is kept.
    line->CopyToBlock(target.Model());
    auto* copy = dynamic_cast<TDwgLine*>(target.Model()->Entities().GetEntity(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Layer(), target.Drawing.CurrentLayer());
    EXPECT_EQ(copy->LineType(), target.Drawing.CurrentLineType());
    EXPECT_EQ(copy->EndPoint(), (TVec3{4, 0, 0}));
    // It saves and loads in the target drawing.
    TTestDrawing again;
    dwgtest::LoadEntities(again.Drawing, dwgtest::SaveEntities(target.Drawing));
    EXPECT_EQ(again.Model()->Entities().Count(), 1);
}

} // namespace
