/*
 * Runs Triangulate on surfaces built from coordinates and checks its result code, the edges and
 * triangles it makes and the state of the index afterwards. Small figures have known counts, while
 * random clouds are compared with CGAL's Delaunay and constrained Delaunay triangulations of the
 * same points. That comparison works on point numbers: each CGAL vertex carries the number its
 * point has in the surface, and both sides become sets of sorted triples. The first argument of
 * Triangulate picks the checks made beforehand, 1 for points, 2 for lines and 3 for both; the
 * second is the reach.
 */
#include "SurfaceTestSupport.h"
#include "orvicad/surface/SfcIndex.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <gtest/gtest.h>
#include <random>

using namespace surftest;

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int32_t, K>;
using DtTds = CGAL::Triangulation_data_structure_2<Vb>;
using Delaunay = CGAL::Delaunay_triangulation_2<K, DtTds>;
using CVb = CGAL::Triangulation_vertex_base_with_info_2<int32_t, K>;
using CFb = CGAL::Constrained_triangulation_face_base_2<K>;
using CTds = CGAL::Triangulation_data_structure_2<CVb, CFb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, CTds, CGAL::Exact_predicates_tag>;

// Close to the largest double but still finite, so it counts as a real reach, while multiplying it
// by itself already gives infinity.
constexpr double Unlimited = 1.7e308;

// One seed gives the same points on each run with the same standard library, but the distribution
// may differ between libraries. Expected triangles are therefore computed from the points and not
// stored.
std::vector<TCadPos> RandomPoints(int n, unsigned seed, double size = 1000) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(0, size);
    std::vector<TCadPos> points;
    for (int i = 0; i < n; ++i)
        points.push_back(TCadPos{d(gen), d(gen)});
    return points;
}

// Only finite faces are read, because CGAL also keeps infinite ones that join the hull to a vertex
// without a point number. Sorting makes the triples independent of the corner a face starts with.
template <typename T> std::set<TTriple> CgalTriangles(const T& t) {
    std::set<TTriple> out;
    for (auto f = t.finite_faces_begin(); f != t.finite_faces_end(); ++f) {
        TTriple k{f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()};
        std::sort(k.begin(), k.end());
        out.insert(k);
    }
    return out;
}

// The surface of the points (all accepted).
std::unique_ptr<TSurface> SurfaceOf(const std::vector<TCadPos>& points) {
    auto s = std::make_unique<TSurface>();
    s->SetShowProgress(false);
    // No point may be refused: a refusal would shift later numbers, and callers rely on position i
    // in the list being point i of the surface.
    for (int32_t n : AddPoints(*s, points))
        EXPECT_GE(n, 0);
    return s;
}

} // namespace

TEST(Triangulate, SmallFiguresGiveTheirTrianglesAndEdges) {
    struct Case {
        const char* name;
        std::vector<TCadPos> points;
        int triangles, edges;
    };
    // For n points with h on the hull, a full triangulation has 2n - 2 - h triangles and 3n - 3 -
    // h edges. The square with its centre has n = 5 and h = 4, which gives 4 and 8.
    const Case cases[] = {
        {"three points", {{0, 0}, {10, 0}, {3, 8}}, 1, 3},
        {"convex quadrilateral", {{0, 0}, {10, 0}, {11, 9}, {-1, 8}}, 2, 5},
        {"square with centre", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 4}}, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = SurfaceOf(c.points);
        EXPECT_EQ(s->Triangulate(0, 1000), 0);
        EXPECT_EQ(s->TriangleCount(), c.triangles);
        EXPECT_EQ(s->RibCount(), c.edges);
        EXPECT_TRUE(Invariants(*s));
        for (int32_t i = 0; i < s->RibCount(); ++i)
            EXPECT_EQ(s->Ribs().GetRib(i).Code, RibCodeTriangulated);
        for (int32_t i = 0; i < s->TriangleCount(); ++i) {
            EXPECT_EQ(s->Triangles().GetTriangle(i).Code, 0);
            // An area of -1 means that no area line encloses the triangle.
            EXPECT_EQ(s->Triangles().GetTriangle(i).Area, -1);
        }
        EXPECT_TRUE(s->Index().Valid());
    }
}

TEST(Triangulate, ResultCodes) {
    // Two usable points and excluded ones: 16.
    {
        auto s = SurfaceOf({{0, 0}, {10, 0}, {5, 5}, {6, 9}});
        s->Markers().SetFlags(2, mfExcluded, true);
        s->Markers().SetFlags(3, mfExcluded, true);
        EXPECT_EQ(s->Triangulate(0, 100), 16);
        EXPECT_EQ(s->RibCount(), 0);
    }
    // A reach of 0 gives 4, also when the point test failed first.
    {
        auto s = SurfaceOf({{0, 0}, {10, 0}, {5, 5}});
        s->AllowDuplicates = true;
        s->AddMarker(Point(0.005, 0));
        // The point test would answer 1 for the close pair, yet the unusable reach takes
        // precedence. The second call shows that a negative reach counts the same as zero.
        EXPECT_EQ(s->Triangulate(1, 0), 4);
        EXPECT_EQ(s->Triangulate(0, -1), 4);
    }
    // Two points 0.005 apart among others: the point test answers 1 and no edge is made.
    {
        auto s = SurfaceOf({{0, 0}, {10, 0}, {5, 5}});
        s->AllowDuplicates = true;
        s->AddMarker(Point(0.005, 0));
        EXPECT_EQ(s->Triangulate(1, 100), 1);
        EXPECT_EQ(s->RibCount(), 0);
        // Both points of the close pair are flagged, not just the later one, and the flags remain
        // after the refused run.
        EXPECT_TRUE(s->Markers().HasFlags(0, mfDuplicate));
        EXPECT_TRUE(s->Markers().HasFlags(3, mfDuplicate));
        EXPECT_FALSE(s->Markers().HasFlags(1, mfDuplicate));
    }
    // Only those two points: 16.
    {
        TSurface s;
        s.SetShowProgress(false);
        s.AllowDuplicates = true;
        s.AddMarker(Point(0, 0));
        s.AddMarker(Point(0.005, 0));
        // With fewer than three points the answer is 16 rather than the 1 of the point test.
        EXPECT_EQ(s.Triangulate(1, 100), 16);
    }
    // Crossing structure lines with the line test: 2.
    {
        auto s = SurfaceOf({{0, 0}, {10, 10}, {0, 10}, {10, 0}});
        AddLine(*s, {0, 1});
        AddLine(*s, {2, 3});
        EXPECT_EQ(s->Triangulate(2, 100), 2);
    }
    // A structure line through an excluded point: 8.
    {
        auto s = SurfaceOf({{0, 0}, {10, 0}, {5, 5}, {5, -5}});
        AddLine(*s, {0, 1});
        // Three usable points are left, enough for a triangle, so the refusal comes from the line
        // alone. The first argument is 0, which shows that this check is made even when no line
        // test is asked for.
        s->Markers().SetFlags(1, mfExcluded, true);
        EXPECT_EQ(s->Triangulate(0, 100), 8);
    }
}

TEST(Triangulate, PointBeyondReachStaysOut) {
    auto s = SurfaceOf({{0, 0}, {10, 0}, {5, 8}, {5, 100}});
    // Point 3 is 92 away from its nearest neighbour at (5, 8), far more than the reach of 30. The
    // run still succeeds with the other three.
    EXPECT_EQ(s->Triangulate(0, 30), 0);
    EXPECT_EQ(s->TriangleCount(), 1);
    EXPECT_EQ(Triangles(*s), (std::set<TTriple>{{0, 1, 2}}));
    for (int32_t i = 0; i < s->RibCount(); ++i) {
        const TRibRec r = s->Ribs().GetRib(i);
        EXPECT_NE(r.A, 3);
        EXPECT_NE(r.B, 3);
    }
}

TEST(Triangulate, StructureLineSegmentsAreEdgesAndNeverCrossed) {
    auto points = RandomPoints(300, 7);
    auto s = SurfaceOf(points);
    // A zig-zag across the cloud: a far-apart chain that ordinary Delaunay edges would cross.
    std::vector<int32_t> chain;
    for (int k = 0; k < 7; ++k)
        chain.push_back(s->AddMarker(Point(50 + 150 * k, k % 2 ? 900.5 : 100.5)));
    for (int32_t n : chain)
        ASSERT_GE(n, 0);
    AddLine(*s, chain, 77);
    ASSERT_EQ(s->Triangulate(3, Unlimited), 0);
    EXPECT_TRUE(Invariants(*s));
    const TMrkArray& m = s->Markers();
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
        const int32_t e = s->Ribs().FindRib(chain[k], chain[k + 1]);
        ASSERT_GE(e, 0) << k;
        // An edge made from a structure line takes over the line's code, unlike the ordinary
        // edges, which get RibCodeTriangulated.
        EXPECT_EQ(s->Ribs().GetRib(e).Code, 77);
        for (int32_t i = 0; i < s->RibCount(); ++i) {
            const TRibRec r = s->Ribs().GetRib(i);
            // Edges that share an end with the segment are left out, since ProperlyCross is meant
            // for segments without a common end point.
            if (r.A == chain[k] || r.B == chain[k] || r.A == chain[k + 1] || r.B == chain[k + 1])
                continue;
            EXPECT_FALSE(ProperlyCross(m.Pos(r.A), m.Pos(r.B), m.Pos(chain[k]), m.Pos(chain[k + 1])));
        }
    }
}

TEST(Triangulate, UnlimitedReachGivesCgalDelaunay) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const auto points = RandomPoints(200, seed);
        auto s = SurfaceOf(points);
        ASSERT_EQ(s->Triangulate(0, Unlimited), 0);
        Delaunay dt;
        for (size_t i = 0; i < points.size(); ++i)
            dt.insert(Delaunay::Point(points[i].X, points[i].Y))->info() = int32_t(i);
        EXPECT_EQ(Triangles(*s), CgalTriangles(dt)) << "seed " << seed;
        EXPECT_TRUE(Invariants(*s));
    }
}

TEST(Triangulate, LongFrontQueueGivesCgalDelaunay) {
    // Well over 5000 front entries, so the processed head of the queue is dropped several times.
    const auto points = RandomPoints(2000, 11);
    auto s = SurfaceOf(points);
    ASSERT_EQ(s->Triangulate(0, Unlimited), 0);
    Delaunay dt;
    for (size_t i = 0; i < points.size(); ++i)
        dt.insert(Delaunay::Point(points[i].X, points[i].Y))->info() = int32_t(i);
    EXPECT_EQ(Triangles(*s), CgalTriangles(dt));
}

TEST(Triangulate, StructureLinesGiveCgalConstrainedDelaunay) {
    // 200 and 1500 points under an unlimited reach (a grid index of one cell).
    for (auto [seed, count] : {std::pair{4u, 200}, std::pair{5u, 200}, std::pair{6u, 1500}}) {
        const auto points = RandomPoints(count, seed);
        auto s = SurfaceOf(points);
        // Two x-monotone chains in separate bands cannot cross each other or themselves.
        std::vector<int32_t> low, high;
        // Each chain takes the first 30 points of its band in number order. Sorting them by X
        // afterwards is what keeps a chain from crossing itself, and the gap between y = 300 and y
        // = 700 keeps the two apart.
        for (size_t i = 0; i < points.size(); ++i) {
            if (points[i].Y < 300 && low.size() < 30)
                low.push_back(int32_t(i));
            if (points[i].Y > 700 && high.size() < 30)
                high.push_back(int32_t(i));
        }
        auto byX = [&](int32_t a, int32_t b) { return points[size_t(a)].X < points[size_t(b)].X; };
        std::sort(low.begin(), low.end(), byX);
        std::sort(high.begin(), high.end(), byX);
        AddLine(*s, low, 5);
        AddLine(*s, high, 6);
        ASSERT_EQ(s->Triangulate(2, Unlimited), 0);

        Cdt cdt;
        std::vector<Cdt::Vertex_handle> v;
        for (size_t i = 0; i < points.size(); ++i) {
            // Handles are kept in point order, so v[i] is point i when the constraints are added.
            // As the chains never cross, CGAL has no intersection to insert as an extra vertex,
            // which would have no point number.
            v.push_back(cdt.insert(Cdt::Point(points[i].X, points[i].Y)));
            v.back()->info() = int32_t(i);
        }
        for (const auto* chain : {&low, &high})
            for (size_t k = 0; k + 1 < chain->size(); ++k)
                cdt.insert_constraint(v[size_t((*chain)[k])], v[size_t((*chain)[k + 1])]);
        EXPECT_EQ(Triangles(*s), CgalTriangles(cdt)) << "seed " << seed;
        EXPECT_TRUE(Invariants(*s));
    }
}

TEST(Triangulate, ClosedAreaLineMarksTheTrianglesInside) {
    auto s = SurfaceOf({{0, 0}, {30, 0}, {30, 30}, {0, 30}, {10, 10}, {20, 10}, {20, 20}, {10, 20}});
    // The list returns to point 4, which closes the line around the inner square.
    AddLine(*s, {4, 5, 6, 7, 4}, 9, slArea);
    ASSERT_EQ(s->Triangulate(0, 1000), 0);
    int inside = 0;
    for (int32_t i = 0; i < s->TriangleCount(); ++i) {
        const TCntRec t = s->Triangles().GetTriangle(i);
        const bool inner = t.A >= 4 && t.B >= 4 && t.C >= 4;
        // Area holds the number of the enclosing line, here 0 for the first one, and not its code
        // 9. A triangle with three corners numbered 4 or more can only lie in the inner square,
        // and whichever diagonal is chosen there are two of them.
        EXPECT_EQ(t.Area, inner ? 0 : -1) << t.A << " " << t.B << " " << t.C;
        inside += inner;
    }
    EXPECT_EQ(inside, 2);
}

TEST(Triangulate, TinyFigureWithUnlimitedReach) {
    // The grid's cell size overflows for an unlimited reach over dense points; one cell then covers the
    // grid and the reach in cells saturates.
    auto s = SurfaceOf({{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}, {0.2, 0.3}});
    ASSERT_EQ(s->Triangulate(0, Unlimited), 0);
    EXPECT_EQ(s->TriangleCount(), 4);
    EXPECT_TRUE(std::isfinite(s->Index().GridCellSize()));
    EXPECT_EQ(s->Index().CellCount(), 1);
}

TEST(Triangulate, LatticeOfCocircularPointsIsCoveredOnce) {
    // Every square of the lattice has four points on one circle: ties between equal angles are broken
    // by the grid index's order, with a reach of 15 (many cells) and an unlimited one (one cell).
    std::vector<TCadPos> points;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            points.push_back(TCadPos{i * 10.0, j * 10.0});
    for (double reach : {15.0, Unlimited}) {
        SCOPED_TRACE(reach);
        auto s = SurfaceOf(points);
        ASSERT_EQ(s->Triangulate(0, reach), 0);
        // The lattice has 19 * 19 squares with two triangles each. Its edges are 19 * 20 in both
        // directions plus one diagonal per square, 760 + 361 = 1121. Which diagonal a square gets
        // is left open. A reach of 15 is just enough for the diagonal of 14.14.
        EXPECT_EQ(s->TriangleCount(), 2 * 19 * 19);
        EXPECT_EQ(s->RibCount(), 19 * 20 * 2 + 19 * 19);
        EXPECT_TRUE(Invariants(*s));
    }
}

TEST(Triangulate, CoincidentPointsAndLinesNamingNoPoint) {
    // Exactly coincident points (accepted as duplicates) give no side to seed from; the next point seeds.
    {
        TSurface s;
        s.SetShowProgress(false);
        s.AllowDuplicates = true;
        for (const TCadPos& p : std::vector<TCadPos>{{0, 0}, {0, 0}, {10, 0}, {5, 8}})
            s.AddMarker(Point(p.X, p.Y));
        EXPECT_EQ(s.Triangulate(0, 100), 0);
        // Only a lower bound is checked, since either of the two coincident points may serve as a
        // corner.
        EXPECT_GE(s.TriangleCount(), 1);
        EXPECT_TRUE(Invariants(s));
    }
    // A structure line naming a point that does not exist is refused like one naming an excluded point.
    {
        auto s = SurfaceOf({{0, 0}, {10, 0}, {5, 8}});
        AddLine(*s, {0, 99});
        EXPECT_EQ(s->Triangulate(0, 100), 8);
        EXPECT_TRUE(s->StructLines().GetLine(0)->HasError());
    }
}
