/*
 * Checks the geometry helpers on small figures whose answers can be worked out by hand. Lists of
 * points are turned into a point array, run through the fitting code and read back as polyline
 * vertices, while other tests rotate, measure or intersect single entities. New lines and circles
 * are expected to start at the origin, so several tests set just an end point or a radius. Angles
 * are in radians.
 */
#include "orvicad/core/EntityGeometry.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgSolid.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

std::unique_ptr<TPosArray> Points(const std::vector<TCadPos>& points) {
    auto a = std::make_unique<TPosArray>();
    for (const TCadPos& p : points)
        a->AddPos(p);
    return a;
}

std::vector<TDwgVertex> Vertices(const TDwgPolyLine& line) {
    std::vector<TDwgVertex> v;
    for (int32_t i = 0; i < line.VertexCount(); ++i)
        v.push_back(line.GetVertex(i));
    return v;
}

} // namespace

TEST(EntityGeometry, ArcByThreePointsRunsThroughTheMiddlePoint) {
    TArcRec arc;
    // The arc is stored so that it runs counterclockwise from start to end. Through (0, 1) that is
    // 0 to Pi; through (0, -1) the ends are swapped, Pi to 0.
    ASSERT_TRUE(ArcByThreePoints({1, 0}, {0, 1}, {-1, 0}, arc));
    EXPECT_NEAR(arc.X, 0, 1e-12);
    EXPECT_NEAR(arc.Y, 0, 1e-12);
    EXPECT_NEAR(arc.Radius, 1, 1e-12);
    EXPECT_NEAR(arc.StartAngle, 0, 1e-12);
    EXPECT_NEAR(arc.EndAngle, Pi, 1e-12);
    ASSERT_TRUE(ArcByThreePoints({1, 0}, {0, -1}, {-1, 0}, arc));
    EXPECT_NEAR(arc.StartAngle, Pi, 1e-12);
    EXPECT_NEAR(arc.EndAngle, 0, 1e-12);
    EXPECT_FALSE(ArcByThreePoints({0, 0}, {1, 1}, {2, 2}, arc));
    EXPECT_FALSE(ArcByThreePoints({0, 0}, {0.0004, 0.0003}, {0.0008, 0}, arc));
}

TEST(EntityGeometry, RectangleKeepsItsVerticesAndASquareIsAnArcRun) {
    TDwgPolyLine line;
    PosArrayToPolyline(*Points({{0, 0}, {10, 0}, {10, 2}, {0, 2}}), &line, false, 0.5);
    const auto v = Vertices(line);
    ASSERT_EQ(v.size(), 4u);
    const TCadPos expected[] = {{0, 0}, {10, 0}, {10, 2}, {0, 2}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(double(v[i].X), expected[i].X);
        EXPECT_EQ(double(v[i].Y), expected[i].Y);
        EXPECT_EQ(double(v[i].Bulge), 0);
    }
    double r = 0;
    TCadPos centre;
    // The corners of the square are equal steps of 10 apart, so they pass for points along an arc;
    // steps of 10 and 2 do not.
    EXPECT_TRUE(ArcRunMatches({0, 0}, {10, 0}, {10, 10}, r, centre, 0.5));
    EXPECT_FALSE(ArcRunMatches({0, 0}, {10, 0}, {10, 2}, r, centre, 0.5));
}

TEST(EntityGeometry, PointsOnACircleBecomeOneArcSegment) {
    // A quarter circle of radius 10, evenly at its start and unevenly further on, then a straight tail.
    std::vector<TCadPos> pts;
    for (double deg : {0.0, 10.0, 20.0, 35.0, 50.0, 90.0})
        pts.push_back(TCadPos{10 * std::cos(deg * Pi / 180), 10 * std::sin(deg * Pi / 180)});
    pts.push_back(TCadPos{-5, 10});
    pts.push_back(TCadPos{-5, 20});
    TDwgPolyLine line;
    PolylineFromPoints(*Points(pts), &line, 0.01);
    const auto v = Vertices(line);
    ASSERT_GE(v.size(), 3u);
    EXPECT_EQ(double(v.front().X), 10);
    EXPECT_EQ(double(v.back().Y), 20);
    // The first segment is the whole quarter circle: its bulge is tan(90 deg / 4), whatever the spacing.
    EXPECT_NEAR(v[0].Bulge, std::tan(Pi / 8), 1e-9);
    // The four points between the ends are gone: the next vertex is already the far end of the
    // quarter circle.
    EXPECT_NEAR(v[1].X, 0, 1e-9);
    EXPECT_NEAR(v[1].Y, 10, 1e-9);
}

TEST(EntityGeometry, NearestSegmentIncludesTheClosingOne) {
    TDwgPolyLine line;
    AddPolylineVertex2D(&line, {0, 0}, 0);
    AddPolylineVertex2D(&line, {10, 0}, 0);
    AddPolylineVertex2D(&line, {10, 10}, 0);
    line.SetFlag(TDwgPolyLine::plClosed, true);
    TCadPos v1, v2;
    double bulge = 1;
    // The closing side from (10, 10) back to (0, 0) passes about 0.71 from (4, 5), the bottom side
    // 5 and the right side 6. With the closed flag off, the bottom side, index 0, is nearest.
    EXPECT_EQ(PolylineNearestSegment(&line, {4, 5}, v1, bulge, v2), 2);
    EXPECT_EQ(v1, (TCadPos{10, 10}));
    EXPECT_EQ(v2, (TCadPos{0, 0}));
    EXPECT_EQ(bulge, 0);
    line.SetFlag(TDwgPolyLine::plClosed, false);
    EXPECT_EQ(PolylineNearestSegment(&line, {4, 5}, v1, bulge, v2), 0);
}

TEST(EntityGeometry, DistanceToSegments) {
    EXPECT_DOUBLE_EQ(DistanceToPolylineSegment({5, 3}, {0, 0}, {10, 0}, 0), 3);
    // Past the end of the segment the distance is taken to its end point: 3 across and 4 up from
    // (10, 0) gives 5.
    EXPECT_DOUBLE_EQ(DistanceToPolylineSegment({13, 4}, {0, 0}, {10, 0}, 0), 5);
    // A half circle over the chord (0,0)-(10,0) bulging to the right of the chord (below it).
    EXPECT_NEAR(DistanceToPolylineSegment({5, -8}, {0, 0}, {10, 0}, 1), 3, 1e-9);
}

TEST(EntityGeometry, RotateEntitiesAboutACentre) {
    TDwgLine line;
    line.SetEndPoint(TVec3{1, 0, 0});
    RotateEntity(&line, {0, 0}, Pi / 2);
    EXPECT_NEAR(line.StartPoint().X, 0, 1e-12);
    EXPECT_NEAR(line.EndPoint().X, 0, 1e-12);
    EXPECT_NEAR(line.EndPoint().Y, 1, 1e-12);

    TDwgArc arc;
    arc.SetCenter(TVec3{2, 0, 0});
    arc.SetRadius(1);
    arc.SetAngle(TDwgArc::aStart, 0);
    arc.SetAngle(TDwgArc::aEnd, Pi / 4);
    RotateEntity(&arc, {0, 0}, Pi / 2);
    EXPECT_NEAR(arc.StartAngle(), Pi / 2, 1e-12);
    EXPECT_NEAR(arc.EndAngle(), 3 * Pi / 4, 1e-12);
    EXPECT_NEAR(arc.Center().Y, 2, 1e-12);

    // A kind without its own rule turns about the same centre, not about the origin.
    TDwgSolid solid;
    // About (10, 0) the half turn takes x = 11 to 9; about the origin it would give -11.
    solid.SetCorner(0, TVec3{11, 0, 0});
    RotateEntity(&solid, {10, 0}, Pi);
    EXPECT_NEAR(solid.GetCorner(0).X, 9, 1e-12);
}

TEST(EntityGeometry, PerpendicularFeet) {
    TDwgLine line;
    line.SetEndPoint(TVec3{10, 0, 0});
    TCadPos f1, f2;
    // The foot (15, 0) lies beyond the line's end at x = 10, so it counts only when the last
    // argument allows the extension.
    EXPECT_EQ(GetEntityPerpendicular(&line, {15, 3}, {0, 0}, f1, f2, true), 1);
    EXPECT_EQ(f1, (TCadPos{15, 0}));
    EXPECT_EQ(GetEntityPerpendicular(&line, {15, 3}, {0, 0}, f1, f2, false), 0);
    TDwgCircle circle;
    circle.SetRadius(2);
    EXPECT_EQ(GetEntityPerpendicular(&circle, {0, 0}, {0, 5}, f1, f2, false), 2);
    EXPECT_NEAR(std::fabs(f1.Y), 2, 1e-12);
    // The two points coincide and give no direction, so there is no foot, whereas (0, 0) and (0,
    // 5) give the crossings at y = 2 and y = -2, accepted in either order.
    EXPECT_EQ(GetEntityPerpendicular(&circle, {0, 0}, {0, 0}, f1, f2, false), 0);
    EXPECT_EQ(GetEntityPerpendicular(nullptr, {0, 0}, {0, 0}, f1, f2, false), 0);
}

TEST(EntityGeometry, EntityFrameOverlap) {
    TDwgLine line;
    line.SetEndPoint(TVec3{10, 10, 0});
    EXPECT_TRUE(EntityIntersectsFrame(&line, TCadFrame{5, 5, 20, 20}));
    EXPECT_FALSE(EntityIntersectsFrame(&line, TCadFrame{11, 11, 20, 20}));
    EXPECT_FALSE(EntityIntersectsFrame(nullptr, TCadFrame{}));
}
