/*
 * Checks how contours, with or without holes, are cut into triangles by SplitContour and turned
 * into solid entities by PolygonToSolids. Results are judged by total area, by where triangle
 * centroids lie and by corners at a crossing, so the tests do not depend on which diagonals are
 * chosen or on the order of the triangles. SplitContour also changes its input: an open contour or
 * hole comes back with its first point repeated at the end, and several tests check this.
 */
#include "SurfaceTestSupport.h"
#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/surface/PolygonToSolids.h"
#include "orvicad/surface/QocContourSplitter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::ErrorOf;

namespace {

std::unique_ptr<TPosArray> Contour(const std::vector<TCadPos>& points) {
    auto a = std::make_unique<TPosArray>();
    for (const TCadPos& p : points)
        a->AddPos(p);
    return a;
}

double Area(const TCadPos& a, const TCadPos& b, const TCadPos& c) {
    return TriangleArea(a, b, c);
}

// The centroid lies strictly inside its triangle, so it shows which side of a border the triangle
// is on even when its corners lie on that border.
TCadPos Centroid(const TPosArray& t) {
    return TCadPos{(t.GetPos(0).X + t.GetPos(1).X + t.GetPos(2).X) / 3,
                   (t.GetPos(0).Y + t.GetPos(1).Y + t.GetPos(2).Y) / 3};
}

// Each item must be three points with no closing repeat. Compared with the known area of the
// figure, the sum reveals gaps and overlaps without naming single triangles.
double TotalArea(const TQocPosArrayContainer& c) {
    double sum = 0;
    for (int32_t i = 0; i < c.Count(); ++i) {
        const TPosArray& t = *c.Items(i);
        EXPECT_EQ(t.RowCount(), 3);
        sum += Area(t.GetPos(0), t.GetPos(1), t.GetPos(2));
    }
    return sum;
}

} // namespace

TEST(ContourSplitter, SquareGivesTwoTrianglesAndComesBackClosed) {
    auto outer = Contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto result = SplitContour(*outer, nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Count(), 2);
    EXPECT_NEAR(TotalArea(*result), 100, 1e-9);
    // Four points went in; the fifth row is the closing copy of the first.
    EXPECT_EQ(outer->RowCount(), 5);
    EXPECT_EQ(outer->GetPos(4), (TCadPos{0, 0}));
}

TEST(ContourSplitter, SquareWithAHoleCoversTheRingOnly) {
    auto outer = Contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    TQocPosArrayContainer one;
    TPosArray* h = one.Add();
    for (const TCadPos& p : std::vector<TCadPos>{{3, 3}, {7, 3}, {7, 7}, {3, 7}})
        h->AddPos(p);
    auto result = SplitContour(*outer, &one);
    ASSERT_TRUE(result);
    // The hole is 4 by 4, so 84 of the 100 remain.
    EXPECT_NEAR(TotalArea(*result), 100 - 16, 1e-9);
    // PointInPolygon gives 1 for a point outside, so this says no triangle is centred in the hole.
    for (int32_t i = 0; i < result->Count(); ++i)
        EXPECT_EQ(PointInPolygon(Centroid(*result->Items(i)), h), 1);
}

TEST(ContourSplitter, FigureEightIsSplitAtItsCrossing) {
    // Two triangles meeting at (5, 5): the edges (0,0)-(10,10) and (10,0)-(0,10) cross there.
    auto outer = Contour({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    auto result = SplitContour(*outer, nullptr);
    ASSERT_TRUE(result);
    // The crossing is not an input point, so a corner there was made by the splitter. Each lobe
    // needs at least one such corner, hence two or more.
    int touching = 0;
    for (int32_t i = 0; i < result->Count(); ++i)
        for (int k = 0; k < 3; ++k)
            touching += SamePos(result->Items(i)->GetPos(k), TCadPos{5, 5}, 1e-9);
    EXPECT_GE(touching, 2);
    // Each lobe is a triangle of area 25.
    EXPECT_NEAR(TotalArea(*result), 50, 1e-9);
}

TEST(ContourSplitter, AContourItCannotSplitGivesNil) {
    // Too few distinct points for the surface to triangulate: no triangles and nothing raised, with or
    // without holes; the contour still comes back closed.
    auto outer = Contour({{0, 0}, {10, 0}, {0.001, 0}});
    EXPECT_EQ(SplitContour(*outer, nullptr), nullptr);
    EXPECT_EQ(outer->RowCount(), 4);
    // A new contour is needed because the first call has already added a closing point to the
    // other one.
    auto again = Contour({{0, 0}, {10, 0}, {0.001, 0}});
    TQocPosArrayContainer holes;
    TPosArray* hole = holes.Add();
    for (const TCadPos& p : {TCadPos{0, 0}, TCadPos{10, 0}, TCadPos{0.002, 0}})
        hole->AddPos(p);
    EXPECT_EQ(SplitContour(*again, &holes), nullptr);
}

TEST(ContourSplitter, AnOpenContourOfTooFewPointsComesBackClosed) {
    // Whatever the reason it gives nil, the caller's open contour gains its first point at the end.
    struct TCase {
        const char* Name;
        std::vector<TCadPos> Points;
    };
    const TCase cases[] = {
        {"two points", {{0, 0}, {10, 0}}},
        {"two points far off", {{1e6, -2e5}, {1e6 + 3, -2e5 + 4}}},
        {"a point and its duplicate", {{2, 3}, {2, 3}, {10, 0}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto outer = Contour(c.Points);
        EXPECT_EQ(SplitContour(*outer, nullptr), nullptr);
        // Nothing is removed on the way: the case with a duplicate goes from three points to four,
        // with both copies of (2, 3) still in place.
        ASSERT_EQ(outer->RowCount(), int32_t(c.Points.size()) + 1);
        for (size_t i = 0; i < c.Points.size(); ++i)
            EXPECT_EQ(outer->GetPos(int32_t(i)), c.Points[i]);
        EXPECT_EQ(outer->GetPos(int32_t(c.Points.size())), c.Points.front());
    }
    // A two-point hole comes back closed too; the square around it still splits.
    auto square = Contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    TQocPosArrayContainer holes;
    TPosArray* slit = holes.Add();
    slit->AddPos(TCadPos{3, 5});
    slit->AddPos(TCadPos{7, 5});
    auto result = SplitContour(*square, &holes);
    ASSERT_TRUE(result);
    // The slit encloses no area, so the full 10 by 10 remains.
    EXPECT_NEAR(TotalArea(*result), 100, 1e-9);
    ASSERT_EQ(slit->RowCount(), 3);
    EXPECT_EQ(slit->GetPos(2), (TCadPos{3, 5}));
}

// The figure is a square with a roof of height size / 2, which adds size * size / 4 and makes the
// factor 1.25. The tolerance grows with the area, because at 1e4 the area is 1.25e8 and a fixed
// 1e-9 would be finer than a double can hold there.
TEST(ContourSplitter, SmallContoursAtAnyScale) {
    for (double size : {0.2, 1.0, 1e4}) {
        SCOPED_TRACE(size);
        auto outer = Contour({{0, 0}, {size, 0}, {size, size}, {size / 2, size * 1.5}, {0, size}});
        auto result = SplitContour(*outer, nullptr);
        ASSERT_TRUE(result);
        EXPECT_NEAR(TotalArea(*result), size * size * 1.25, size * size * 1e-9);
    }
}

TEST(PolygonToSolids, SquareGivesTwoTriangularSolids) {
    auto square = Contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    TEntitySet set;
    PolygonToSolids(square.get(), &set, 5);
    ASSERT_EQ(set.Count(), 2);
    double area = 0;
    for (int32_t i = 0; i < set.Count(); ++i) {
        // The unique_ptr deletes the solid at the end of each pass, so the pointer from GetEntity
        // must not be used after that.
        std::unique_ptr<TDwgSolid> solid(dynamic_cast<TDwgSolid*>(set.GetEntity(i)));
        ASSERT_TRUE(solid);
        EXPECT_EQ(solid->Color(), 5);
        // A solid has four corners, and a triangle repeats its third as the fourth; the area
        // therefore uses corners 0 to 2.
        EXPECT_EQ(solid->GetCorner(2), solid->GetCorner(3));
        EXPECT_TRUE(solid->IsTriangle());
        area += TriangleArea(TCadPos{solid->GetCorner(0).X, solid->GetCorner(0).Y},
                             TCadPos{solid->GetCorner(1).X, solid->GetCorner(1).Y},
                             TCadPos{solid->GetCorner(2).X, solid->GetCorner(2).Y});
    }
    EXPECT_NEAR(area, 100, 1e-9);
}

TEST(PolygonToSolids, FigureEightSharesItsCrossingAndKeepsInsideTriangles) {
    auto eight = Contour({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}});
    TEntitySet set;
    PolygonToSolids(eight.get(), &set, 1);
    ASSERT_GE(set.Count(), 2);
    int atCrossing = 0;
    for (int32_t i = 0; i < set.Count(); ++i) {
        std::unique_ptr<TDwgSolid> solid(dynamic_cast<TDwgSolid*>(set.GetEntity(i)));
        TCadPos g{0, 0};
        // Adds a third of each corner to get the centroid. The fourth corner is left out, as it
        // would distort the centroid and could count the crossing twice.
        for (int k = 0; k < 3; ++k) {
            const TVec3 c = solid->GetCorner(k);
            g.X += c.X / 3;
            g.Y += c.Y / 3;
            atCrossing += SamePos(TCadPos{c.X, c.Y}, TCadPos{5, 5}, 1e-9);
        }
        // 0 means inside, tested against the self-crossing outline itself, so a triangle bridging
        // the space between the lobes would fail.
        EXPECT_EQ(PointInPolygon(g, eight.get()), 0);
    }
    EXPECT_GE(atCrossing, 2);
}

TEST(PolygonToSolids, FewPointsGiveNothingAndASetIsRequired) {
    auto two = Contour({{0, 0}, {1, 1}});
    TEntitySet set;
    PolygonToSolids(two.get(), &set, 1);
    EXPECT_EQ(set.Count(), 0);
    // The missing set raises even though two points would add nothing, so the set is required
    // whatever the polygon. ErrorOf returns "<no exception>" when nothing is thrown; the message
    // itself is left open.
    EXPECT_NE(ErrorOf([&] { PolygonToSolids(two.get(), nullptr, 1); }), "<no exception>");
}
