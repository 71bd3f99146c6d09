// Triangulations of tied and near-coincident point sets checked against CGAL's Delaunay and constrained
// Delaunay triangulations (exact predicates): cocircular points admit several Delaunay triangulations, so
// the count of triangles, their area, the empty-circle property, the vertex set and the structure edges
// are compared rather than the triangles themselves.
#include "SurfaceTestSupport.h"
#include "orvicad/surface/SfcDelaunay.h"
#include "orvicad/surface/SfcIndex.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <gtest/gtest.h>
#include <random>

using namespace surftest;

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Delaunay = CGAL::Delaunay_triangulation_2<K>;
using CFb = CGAL::Constrained_triangulation_face_base_2<K>;
using CTds = CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_2<K>, CFb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, CTds, CGAL::Exact_predicates_tag>;

constexpr double Unlimited = 1.7e308;

struct TCase {
    const char* Name;
    std::vector<TCadPos> Points;
    std::vector<std::vector<int32_t>> Lines; // structure lines by point number
    std::vector<int32_t> Merged;             // points that stand for an earlier one or lie beyond the reach
};

// Chosen cells of an integer grid, in the generator's order.
std::vector<TCadPos> GridSubset(int side, int count, unsigned seed, double step = 1) {
    std::vector<TCadPos> all;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            all.push_back(TCadPos{i * step, j * step});
    std::mt19937 gen(seed);
    std::shuffle(all.begin(), all.end(), gen);
    all.resize(size_t(count));
    return all;
}

std::vector<TCadPos> Random(int n, unsigned seed, double size, TCadPos origin = {0, 0}) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(0, size);
    std::vector<TCadPos> out;
    for (int i = 0; i < n; ++i)
        out.push_back(TCadPos{origin.X + d(gen), origin.Y + d(gen)});
    return out;
}

double TwiceArea(const TCadPos& a, const TCadPos& b, const TCadPos& c) {
    return std::fabs((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X));
}

K::Point_2 P(const TCadPos& p) {
    return K::Point_2(p.X, p.Y);
}

// Triangulates the case and compares the result with CGAL's triangulation of the points that stay.
std::unique_ptr<TSurface> ExpectMatchesCgal(const TCase& c, double reach = Unlimited) {
    auto surface = std::make_unique<TSurface>();
    TSurface& s = *surface;
    s.SetShowProgress(false);
    s.AllowDuplicates = true;
    for (const TCadPos& p : c.Points)
        EXPECT_GE(s.AddMarker(Point(p.X, p.Y)), 0);
    for (const auto& line : c.Lines)
        AddLine(s, line);
    EXPECT_EQ(s.Triangulate(0, reach), 0);
    EXPECT_TRUE(Invariants(s));

    std::set<int32_t> kept;
    for (int32_t i = 0; i < int32_t(c.Points.size()); ++i)
        if (std::find(c.Merged.begin(), c.Merged.end(), i) == c.Merged.end())
            kept.insert(i);

    Cdt cdt;
    for (int32_t i : kept)
        cdt.insert(P(c.Points[size_t(i)]));
    for (const auto& line : c.Lines)
        for (size_t k = 0; k + 1 < line.size(); ++k)
            cdt.insert_constraint(P(c.Points[size_t(line[k])]), P(c.Points[size_t(line[k + 1])]));
    double cgalArea = 0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        const auto& a = f->vertex(0)->point();
        const auto& b = f->vertex(1)->point();
        const auto& d = f->vertex(2)->point();
        cgalArea += TwiceArea({a.x(), a.y()}, {b.x(), b.y()}, {d.x(), d.y()});
    }
    EXPECT_EQ(s.TriangleCount(), int32_t(cdt.number_of_faces()));

    double area = 0;
    std::set<int32_t> vertices;
    const TMrkArray& m = s.Markers();
    for (int32_t i = 0; i < s.TriangleCount(); ++i) {
        const TCntRec t = s.Triangles().GetTriangle(i);
        area += TwiceArea(m.Pos(t.A), m.Pos(t.B), m.Pos(t.C));
        vertices.insert({t.A, t.B, t.C});
    }
    EXPECT_NEAR(area / 2, cgalArea / 2, 1e-9 * std::max(1.0, cgalArea));
    EXPECT_EQ(vertices, kept);
    for (const auto& line : c.Lines)
        for (size_t k = 0; k + 1 < line.size(); ++k)
            EXPECT_GE(s.Ribs().FindRib(line[k], line[k + 1]), 0) << "structure segment " << k;

    // Every edge is locally Delaunay: the point across it lies on or outside the triangle's circle.
    // With the counts, the area and the invariants equal, that makes the whole result Delaunay.
    if (c.Lines.empty()) {
        std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> across;
        for (int32_t i = 0; i < s.TriangleCount(); ++i) {
            const TCntRec t = s.Triangles().GetTriangle(i);
            across[{t.A, t.B}].push_back(t.C);
            across[{t.A, t.C}].push_back(t.B);
            across[{t.B, t.C}].push_back(t.A);
        }
        for (const auto& [edge, thirds] : across) {
            if (thirds.size() != 2)
                continue;
            EXPECT_NE(CGAL::side_of_bounded_circle(P(m.Pos(edge.first)), P(m.Pos(edge.second)),
                                                   P(m.Pos(thirds[0])), P(m.Pos(thirds[1]))),
                      CGAL::ON_BOUNDED_SIDE)
                << "edge " << edge.first << "-" << edge.second;
        }
    }
    return surface;
}

std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    cases.push_back({"nine points with a tie",
                     {{14, 16}, {9, 4}, {3, 12}, {2, 12}, {3, 9}, {1, 7}, {4, 10}, {0, 4}, {4, 7}},
                     {},
                     {}});
    cases.push_back({"300 of a 21x21 grid", GridSubset(21, 300, 1), {}, {}});
    cases.push_back({"400 of a 21x21 grid", GridSubset(21, 400, 2), {}, {}});
    cases.push_back({"full 15x15 grid", GridSubset(15, 225, 3), {}, {}});
    {
        // Twelve integer points of one circle and its centre.
        TCase c{"cocircular",
                {{5, 0},
                 {4, 3},
                 {3, 4},
                 {0, 5},
                 {-3, 4},
                 {-4, 3},
                 {-5, 0},
                 {-4, -3},
                 {-3, -4},
                 {0, -5},
                 {3, -4},
                 {4, -3}},
                {},
                {}};
        cases.push_back(c);
        c.Name = "cocircular with centre";
        c.Points.push_back({0, 0});
        cases.push_back(c);
    }
    cases.push_back(
        {"collinear rows", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {2, 1}, {4, 1}}, {}, {}});
    for (double d : {1e-6, 1e-4, 0.005})
        cases.push_back(
            {"near-duplicate seed", {{0, 0}, {d, 0}, {10, 0}, {0, 10}, {10, 10}, {5, 3}}, {}, {1}});
    {
        TCase c{"near-duplicate pair among random points", Random(100, 4, 100), {}, {100}};
        c.Points.push_back({c.Points[17].X + 1e-5, c.Points[17].Y - 2e-5});
        cases.push_back(c);
    }
    {
        // Inside the cloud: a point, one 0.006 away (merges), one 0.012 away (stays: the one between
        // merged), one coincident with the first and one 0.001 from the third (both merge).
        TCase c{"near points inside the cloud", Random(100, 13, 100), {}, {101, 103, 104}};
        for (TCadPos p : {TCadPos{50, 50}, TCadPos{50.006, 50}, TCadPos{50.012, 50}, TCadPos{50, 50},
                          TCadPos{50.012, 50.001}})
            c.Points.push_back(p);
        cases.push_back(c);
    }
    cases.push_back({"survey coordinates", Random(300, 5, 2000, {512345.0, 6234567.0}), {}, {}});
    {
        TCase c{"grid with structure lines", GridSubset(21, 350, 6), {}, {}};
        // Two chains of grid points: one along a row, one of slanted segments that pass no other grid
        // point.
        std::vector<int32_t> row, slant;
        for (int x = 0; x <= 20; ++x)
            for (int32_t i = 0; i < int32_t(c.Points.size()); ++i)
                if (c.Points[size_t(i)].X == x && c.Points[size_t(i)].Y == 5)
                    row.push_back(i);
        for (TCadPos p : {TCadPos{2, 15}, TCadPos{9, 17}, TCadPos{16, 16}}) {
            auto at = std::find(c.Points.begin(), c.Points.end(), p);
            if (at == c.Points.end())
                at = c.Points.insert(c.Points.end(), p);
            slant.push_back(int32_t(at - c.Points.begin()));
        }
        c.Lines = {row, slant};
        cases.push_back(c);
    }
    return cases;
}

} // namespace

TEST(TriangulationCgal, TiesAndNearDuplicatesMatchCgal) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        ExpectMatchesCgal(c);
    }
}

TEST(TriangulationCgal, LargeReachOverSeveralCellsMatchesCgal) {
    // A reach beyond the figure but finite: the grid has several cells and every point is in reach.
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        ExpectMatchesCgal(c, 1e5);
    }
}

TEST(TriangulationCgal, LatticeSubsetsMatchCgal) {
    // Lattices full of cocircular quadruples, unlimited and with a reach far beyond the figure.
    for (auto [side, count] : {std::pair{30, 600}, std::pair{25, 625}, std::pair{40, 900}})
        for (double reach : {Unlimited, 1e4}) {
            SCOPED_TRACE(::testing::Message() << count << " reach " << reach);
            ExpectMatchesCgal(TCase{"lattice", GridSubset(side, count, unsigned(side), 2.5), {}, {}}, reach);
        }
}

TEST(TriangulationCgal, ReachKeepsTheDelaunayTrianglesWithShortMedians) {
    // Random points (a unique Delaunay triangulation) with a reach near their spacing: exactly CGAL's
    // triangles whose every corner lies nearer than the reach to the middle of the opposite side stay.
    const std::vector<TCadPos> points = Random(600, 10, 1000);
    Delaunay dt;
    std::map<std::pair<double, double>, int32_t> number;
    for (size_t i = 0; i < points.size(); ++i) {
        dt.insert(P(points[i]));
        number[{points[i].X, points[i].Y}] = int32_t(i);
    }
    for (double reach : {45.0, 80.0}) {
        SCOPED_TRACE(reach);
        std::set<TTriple> expected;
        for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) {
            TCadPos v[3];
            TTriple k;
            for (int i = 0; i < 3; ++i) {
                v[i] = {f->vertex(i)->point().x(), f->vertex(i)->point().y()};
                k[size_t(i)] = number.at({v[i].X, v[i].Y});
            }
            bool near = true;
            for (int i = 0; i < 3; ++i) {
                const TCadPos& a = v[i];
                const TCadPos& b = v[(i + 1) % 3];
                const TCadPos& c = v[(i + 2) % 3];
                near = near && std::hypot(a.X - (b.X + c.X) / 2, a.Y - (b.Y + c.Y) / 2) < reach;
            }
            std::sort(k.begin(), k.end());
            if (near)
                expected.insert(k);
        }
        TSurface s;
        s.SetShowProgress(false);
        for (int32_t n : AddPoints(s, points))
            ASSERT_GE(n, 0);
        ASSERT_EQ(s.Triangulate(0, reach), 0);
        EXPECT_EQ(Triangles(s), expected);
        EXPECT_GT(expected.size(), 50u);
        EXPECT_LT(expected.size(), dt.number_of_faces());
        EXPECT_TRUE(Invariants(s));
    }
}

TEST(TriangulationCgal, RecordsCountTheTrianglesOnEachEdge) {
    // With a structure line, an excluded point and a merged one: each edge's ends ascending, its code
    // (the line's for its segments, else the triangulation's), its count of triangles (a structure
    // segment beyond the reach is an edge of none); each triangle's
    // corners ascending; neither the excluded nor the merged point in any record.
    std::vector<TCadPos> points = Random(400, 11, 1000);
    points.push_back({points[5].X + 1e-4, points[5].Y}); // merges into point 5
    for (double reach : {Unlimited, 80.0}) {
        SCOPED_TRACE(reach);
        TSurface s;
        s.SetShowProgress(false);
        s.AllowDuplicates = true;
        for (size_t i = 0; i < points.size(); ++i)
            ASSERT_EQ(s.AddMarker(Point(points[i].X, points[i].Y)), int32_t(i));
        s.Markers().SetFlags(7, mfExcluded, true);
        AddLine(s, {12, 400, 250}, 3);
        ASSERT_EQ(s.Triangulate(0, reach), 0);
        EXPECT_TRUE(Invariants(s));
        std::map<std::pair<int32_t, int32_t>, int32_t> uses;
        for (int32_t i = 0; i < s.TriangleCount(); ++i) {
            const TCntRec t = s.Triangles().GetTriangle(i);
            EXPECT_LT(t.A, t.B);
            EXPECT_LT(t.B, t.C);
            for (int32_t v : {t.A, t.B, t.C}) {
                EXPECT_NE(v, 7);
                EXPECT_NE(v, 400);
            }
            ++uses[{t.A, t.B}];
            ++uses[{t.A, t.C}];
            ++uses[{t.B, t.C}];
        }
        ASSERT_GT(s.TriangleCount(), 300);
        std::set<std::pair<int32_t, int32_t>> seen;
        for (int32_t i = 0; i < s.RibCount(); ++i) {
            const TRibRec r = s.Ribs().GetRib(i);
            EXPECT_LT(r.A, r.B);
            EXPECT_TRUE(seen.insert({r.A, r.B}).second) << "edge " << r.A << "-" << r.B << " twice";
            const bool structure = (r.A == 5 && r.B == 12) || (r.A == 5 && r.B == 250);
            EXPECT_EQ(r.Code, structure ? 3 : RibCodeTriangulated) << r.A << "-" << r.B;
            EXPECT_EQ(r.Count, (uses[std::pair{r.A, r.B}])) << r.A << "-" << r.B;
            if (!structure)
                EXPECT_GT(r.Count, 0);
        }
        EXPECT_EQ(seen.size(), uses.size());
        EXPECT_EQ(seen.count(std::pair{5, 12}), 1u);
        EXPECT_EQ(seen.count(std::pair{5, 250}), 1u);
    }
}

TEST(TriangulationCgal, MergedPointsStillCountForTheResult) {
    // Three points of which two are nearer than the duplicate distance are no surface.
    TSurface s;
    s.SetShowProgress(false);
    s.AllowDuplicates = true;
    for (const TCadPos& p : std::vector<TCadPos>{{0, 0}, {1e-4, 0}, {10, 0}, {10, 0.004}})
        s.AddMarker(Point(p.X, p.Y));
    EXPECT_EQ(s.Triangulate(0, 100), 16);
    EXPECT_EQ(s.TriangleCount(), 0);
    // A structure line through the merged point runs from the point it stands for.
    s.AddMarker(Point(5, 5));
    AddLine(s, {1, 4});
    ASSERT_EQ(s.Triangulate(0, 100), 0);
    EXPECT_GE(s.Ribs().FindRib(0, 4), 0);
    EXPECT_EQ(s.TriangleCount(), 1);
}

TEST(TriangulationCgal, FarOutlierKeepsTheIndexSmall) {
    // One point at 1e9 beside 600 in a square of 1000: cells sized from the extent would number
    // hundreds of millions; the index keeps under 100 MB of cells and the answers stay CGAL's.
    TCase c{"far outlier beyond the reach", Random(600, 8, 1000), {}, {600}};
    c.Points.push_back({1e9, 1e9});
    const double cellBytes = 4 * sizeof(TSfcCell);
    {
        auto s = ExpectMatchesCgal(c, 5000);
        EXPECT_LT(s->Index().CellCount() * cellBytes, 100e6);
        EXPECT_TRUE(s->Index().Valid());
    }
    c.Name = "far outlier in reach";
    c.Merged.clear();
    {
        auto s = ExpectMatchesCgal(c);
        EXPECT_LT(s->Index().CellCount() * cellBytes, 100e6);
    }
    // A point added far outside a valid index would grow it by whole cells beyond the cap: the grid is
    // built anew over every point instead, still valid and listing each point once.
    TSurface s;
    s.SetShowProgress(false);
    AddPoints(s, Random(600, 9, 1000));
    s.Index().Build(150);
    ASSERT_TRUE(s.Index().Valid());
    EXPECT_EQ(s.AddMarker(Point(-1e9, 3e8)), 600);
    EXPECT_TRUE(s.Index().Valid());
    EXPECT_LT(s.Index().CellCount() * cellBytes, 100e6);
    size_t listed = 0;
    for (int32_t i = 0; i < s.Index().CellCount(); ++i)
        listed += s.Index().MarkerCell(i).size();
    EXPECT_EQ(listed, 601u);
    int32_t col, row;
    s.Index().CellOf(TCadPos{-1e9, 3e8}, false, col, row);
    EXPECT_EQ(s.Index().MarkerCell(col, row).back(), 600);
}

TEST(TriangulationCgal, ExactPredicatesAgreeWithCgalNearTies) {
    // Points a few units in the last place from a line or a circle, where plain double arithmetic gives
    // wrong signs: every sign equals CGAL's exact one.
    std::mt19937 gen(12);
    std::uniform_int_distribution<int> ulps(-4, 4);
    auto nudge = [&](double v) {
        for (int k = ulps(gen); k > 0; --k)
            v = std::nextafter(v, 1e300);
        for (int k = ulps(gen); k > 0; --k)
            v = std::nextafter(v, -1e300);
        return v;
    };
    int orientZero = 0, circleZero = 0;
    for (int i = 0; i < 2000; ++i) {
        const TCadPos a{12, 12}, b{24, 24};
        const TCadPos c{nudge(0.5 + i * 1e-3), nudge(0.5 + i * 1e-3)};
        const int expected = int(CGAL::orientation(P(a), P(b), P(c)));
        EXPECT_EQ(ExactOrient(a, b, c), expected) << i;
        orientZero += expected == 0;
        // Four points of the circle of radius 5 about (512345.5, 6234567.25), the last one nudged.
        const TCadPos o{512345.5, 6234567.25};
        const TCadPos p{o.X + 5, o.Y}, q{o.X + 3, o.Y + 4}, r{o.X - 4, o.Y + 3};
        const TCadPos d{nudge(o.X - 3), nudge(o.Y - 4)};
        const int inside = int(CGAL::side_of_oriented_circle(P(p), P(q), P(r), P(d)));
        EXPECT_EQ(ExactInCircle(p, q, r, d), inside) << i;
        circleZero += inside == 0;
    }
    EXPECT_GT(orientZero, 0);
    EXPECT_GT(circleZero, 0);
    // Whole-number lattices: the four corners of a square lie on one circle.
    EXPECT_EQ(ExactInCircle({0, 0}, {1, 0}, {1, 1}, {0, 1}), 0);
    EXPECT_EQ(ExactInCircle({0, 0}, {2, 0}, {2, 2}, {1, 1}), 1);
    EXPECT_EQ(ExactInCircle({0, 0}, {2, 0}, {2, 2}, {3, 3}), -1);
}

TEST(TriangulationCgal, PointRemovalLeavesTheDelaunayMeshOfTheRest) {
    // Every interior point of a lattice with ties and of random points taken out in turn: two triangles
    // fewer each time, every circle empty of the remaining points, and hull points refused (numbers
    // are the mesh's own).
    for (const std::vector<TCadPos>& points : {GridSubset(9, 60, 21), Random(80, 22, 100)}) {
        TDelaunayMesh mesh;
        ASSERT_TRUE(mesh.Build(points.data(), int32_t(points.size())));
        auto finite = [&] {
            int32_t count = 0;
            for (int32_t t = 0; t < mesh.Slots(); ++t)
                count += !mesh.Outer(t);
            return count;
        };
        std::vector<bool> gone(points.size(), false);
        int32_t removed = 0, refused = 0;
        for (int32_t v = 0; v < int32_t(points.size()); ++v) {
            const int32_t before = finite();
            if (!mesh.RemovePoint(v)) {
                ++refused;
                EXPECT_EQ(finite(), before);
                continue;
            }
            ++removed;
            gone[size_t(v)] = true;
            EXPECT_EQ(finite(), before - 2);
            for (int32_t t = 0; t < mesh.Slots(); ++t) {
                if (mesh.Outer(t))
                    continue;
                const int32_t* c = mesh.Corners(t);
                for (int k = 0; k < 3; ++k)
                    EXPECT_FALSE(gone[size_t(c[k])]);
                EXPECT_EQ(ExactOrient(mesh.Pos(c[0]), mesh.Pos(c[1]), mesh.Pos(c[2])), 1);
                for (int32_t q = 0; q < mesh.Infinite(); ++q)
                    if (!gone[size_t(q)] && q != c[0] && q != c[1] && q != c[2])
                        ASSERT_LE(ExactInCircle(mesh.Pos(c[0]), mesh.Pos(c[1]), mesh.Pos(c[2]), mesh.Pos(q)), 0);
            }
            if (finite() <= 20)
                break;
        }
        EXPECT_GT(removed, 10);
        EXPECT_GT(refused, 0);
    }
}
