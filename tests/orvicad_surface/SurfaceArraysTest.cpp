/*
 * Drives the surface's point, edge, triangle and line containers and its grid index directly,
 * checking results against small hand-made coordinates. Points are numbered from 0 in the order
 * they are added, and lines, edges, triangles and index cells refer to them by those numbers. A
 * result of -1 means that an addition was refused or a search found nothing. The index tests set
 * up the grid first, since later changes to points either keep it in step or make Valid() false.
 */
#include "SurfaceTestSupport.h"
#include "orvicad/surface/SfcIndex.h"
#include "orvicad/surface/StructLineIndex.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace surftest;
using testsupport::ErrorOf;

namespace {

std::vector<int32_t> Values(const TStructedLine& line) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < line.RowCount(); ++i)
        v.push_back(line.GetValue(i));
    return v;
}

} // namespace

// The record size follows from the fields: an 8-byte number, three doubles and four 32-bit
// integers make 8 + 24 + 16 = 48. Field 1 therefore starts at 8, right behind the number, and
// field 4 at 8 + 3 * 8 = 32. Records of this size also go into the surface file.
TEST(SurfaceArrays, PointRecordMatchesItsFieldList) {
    TMrkArray a;
    EXPECT_EQ(a.RecSize(), 48);
    EXPECT_EQ(FieldListRecSize(QString::fromLatin1(MrkFieldList)), 48);
    EXPECT_EQ(a.GetField(1).Offset, 8);
    EXPECT_EQ(a.GetField(4).Offset, 32);
    EXPECT_EQ(TRibArray().RecSize(), 16);
    EXPECT_EQ(TCntArray().RecSize(), 24);
}

TEST(SurfaceArrays, NearestMarkerSkipsMaskedPointsAndKeepsTheFirstOfEquals) {
    TSurface s;
    AddPoints(s, {{0, 0}, {1, 0}, {-1, 0}, {5, 5}});
    s.Markers().SetFlags(1, mfExcluded, true);
    // From (0.9, 0) point 1 is nearest at 0.1, but its flag is in the mask, so point 0 at 0.9
    // wins. With a mask of 0 no flag hides a point.
    EXPECT_EQ(s.Markers().NearestMarker(TCadPos{0.9, 0}, -1, mfExcluded), 0);
    EXPECT_EQ(s.Markers().NearestMarker(TCadPos{0.9, 0}, -1, 0), 1);
    // The second argument leaves out one point number, here the point lying on the query position
    // itself. Once point 1 is visible again, points 1 and 2 are both 1 away and the lower number
    // is kept.
    EXPECT_EQ(s.Markers().NearestMarker(TCadPos{0, 0}, 0, mfExcluded), 2);
    s.Markers().SetFlags(1, mfExcluded, false);
    EXPECT_EQ(s.Markers().NearestMarker(TCadPos{0, 0}, 0, mfExcluded), 1);
}

TEST(SurfaceArrays, MovingAPointInsideItsCellKeepsTheIndexValid) {
    TSurface s;
    s.SetShowProgress(false);
    AddPoints(s, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}});
    s.Index().Build(0);
    ASSERT_TRUE(s.Index().Valid());
    TMrkRec m = s.Markers().GetMarker(4);
    m.X += 0.5;
    s.Markers().SetMarker(4, m);
    EXPECT_TRUE(s.Index().Valid());
    s.Markers().SetFlags(4, mfExcluded, true);
    EXPECT_TRUE(s.Index().Valid());
    // Going from (50.5, 50) to (99, 1) takes the point out of the cell it was listed under, so the
    // index may no longer call itself valid. The 0.5 step and the flag change above left the
    // listing true.
    m.X = 99;
    m.Y = 1;
    s.Markers().SetMarker(4, m);
    EXPECT_FALSE(s.Index().Valid());
}

TEST(SurfaceArrays, TrianglesAreStoredSortedAndFoundInAnyOrder) {
    TCntArray t;
    EXPECT_EQ(t.AddTriangle(9, 2, 5), 0);
    const TCntRec r = t.GetTriangle(0);
    EXPECT_EQ((std::array<int32_t, 4>{r.A, r.B, r.C, r.Code}), (std::array<int32_t, 4>{2, 5, 9, 0}));
    EXPECT_EQ(t.FindTriangle(5, 9, 2), 0);
    EXPECT_EQ(t.FindTriangle(5, 9, 3), -1);
    TRibArray ribs;
    const TRibRec e{3, 7, 253, 0};
    ribs.Add(&e);
    EXPECT_EQ(ribs.FindRib(7, 3), 0);
    int32_t other = -1;
    // The search looks for an edge with point 7 at either end and hands back the opposite end
    // through the last argument.
    EXPECT_EQ(ribs.FindRibFrom(0, 7, other), 0);
    EXPECT_EQ(other, 3);
}

// Removing a point from the surface closes the gap in the numbering, so a line must drop the
// number and lower the larger ones by one: {3, 5, 7} without 5 becomes {3, 6}. Smaller numbers
// stay, which is why removing 9 leaves {1, 2} alone.
TEST(StructedLine, RemovePointRefShiftsLaterNumbers) {
    struct Case {
        std::vector<int32_t> before;
        int32_t n;
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        {{3, 5, 7}, 5, {3, 6}},
        {{3, 5, 6}, 5, {3, 5}}, // the next point takes the removed one's number
        {{5, 1, 5}, 5, {5, 1}},
        {{1, 2}, 9, {1, 2}},
    };
    for (const Case& c : cases) {
        TStructedLine line;
        for (int32_t v : c.before)
            line.AddPoint(v);
        line.RemovePointRef(c.n);
        EXPECT_EQ(Values(line), c.after);
    }
    TStructedLine wrapper;
    // A wrapper's entries are not point numbers, so they must not be renumbered; on a plain line
    // the 7 would become 6.
    wrapper.SetFlags(slWrapper);
    wrapper.AddPoint(7);
    wrapper.RemovePointRef(3);
    EXPECT_EQ(Values(wrapper), std::vector<int32_t>{7});
}

TEST(StructedLine, SortedLineKeepsAscendingXAndRefusesNearEqualX) {
    TSurface s;
    AddPoints(s, {{5, 0}, {1, 1}, {3, 2}, {3.0005, 9}});
    auto line = std::make_unique<TStructedLine>();
    line->SetFlags(slSorted);
    // The line joins the surface while still empty, because ordering by X needs coordinates and
    // the line itself holds just point numbers.
    const int32_t index = s.AddStructLine(std::move(line));
    TStructedLine& l = *s.StructLines().GetLine(index);
    // AddPoint returns the row taken: X 5 goes to row 0, X 1 pushes in before it, X 3 lands
    // between them at row 1. X 3.0005 is only 0.0005 from X 3 and is refused.
    EXPECT_EQ(l.AddPoint(0), 0);
    EXPECT_EQ(l.AddPoint(1), 0);
    EXPECT_EQ(l.AddPoint(2), 1);
    EXPECT_EQ(l.AddPoint(3), -1);
    EXPECT_EQ(Values(l), (std::vector<int32_t>{1, 2, 0}));
}

TEST(StructedLine, MarkerAccessNeedsASurfaceAndPointNumbers) {
    TStructedLine line;
    line.AddPoint(0);
    TMrkRec m;
    EXPECT_NE(ErrorOf([&] { line.GetMarker(0, m); }).find("TStructedLine.GetMarkers: Surface = 0"),
              std::string::npos);
    TSurface s;
    AddPoints(s, {{0, 0}});
    line.Surface = &s;
    line.SetFlags(slWrapper);
    EXPECT_EQ(ErrorOf([&] { line.GetMarker(0, m); }), "TStructedLine.GetMarkers: This is Wrapper");
    // Locals are destroyed in reverse order, so s goes before line; clearing the pointer keeps the
    // line from outliving the surface it points to.
    line.Surface = nullptr;
}

TEST(LinesList, EndUpdateWithoutBeginIsAnAssertion) {
    TSurface s;
    s.StructLines().BeginUpdate();
    s.StructLines().EndUpdate();
    EXPECT_NE(ErrorOf([&] {
                  s.StructLines().EndUpdate();
              }).find("Количество TLinesList.EndUpdate() больше, чем TLinesList.BeginUpdate()!"),
              std::string::npos);
}

TEST(LinesList, LineTestFindsCrossingsAndMiddleTouches) {
    struct Case {
        const char* name;
        std::vector<std::vector<int32_t>> lines;
        std::vector<bool> errors;
    };
    // Points: 0 (0,0) 1 (10,10) 2 (0,10) 3 (10,0) 4 (5,5) 5 (20,20) 6 (5,0) 7 (5,-5) 8 (-5,5)
    const Case cases[] = {
        {"crossing lines", {{0, 1}, {2, 3}}, {true, true}},
        {"shared end point", {{0, 1}, {1, 5}}, {false, false}},
        {"end touching a middle", {{0, 3}, {7, 6}}, {true, false}},
        {"open square: the missing side is not checked", {{0, 3, 1, 2}, {8, 4}}, {false, false}},
        {"closed square: the closing side is checked", {{0, 3, 1, 2, 0}, {8, 4}}, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSurface s;
        s.SetShowProgress(false);
        AddPoints(s, {{0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}, {20, 20}, {5, 0}, {5, -5}, {-5, 5}});
        for (const auto& l : c.lines)
            AddLine(s, l);
        int32_t expected = 0;
        for (bool e : c.errors)
            expected += e;
        EXPECT_EQ(s.StructLines().TestLines(), expected);
        for (size_t i = 0; i < c.errors.size(); ++i)
            EXPECT_EQ(s.StructLines().GetLine(int32_t(i))->HasError(), c.errors[i]) << i;
    }
}

TEST(LinesList, LineThroughADuplicatePointFailsItsMarkerCheck) {
    TSurface s;
    AddPoints(s, {{0, 0}, {10, 0}, {20, 0}});
    AddLine(s, {0, 1});
    AddLine(s, {1, 2});
    // Only the second line uses point 2, so the first stays without error although both share
    // point 1.
    s.Markers().SetFlags(2, mfDuplicate, true);
    EXPECT_EQ(s.StructLines().TestLineMarkers(), 1);
    EXPECT_FALSE(s.StructLines().GetLine(0)->HasError());
    EXPECT_TRUE(s.StructLines().GetLine(1)->HasError());
}

TEST(Surface, AddingPointsNearOthers) {
    for (bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "valid index" : "no index");
        TSurface s;
        s.SetShowProgress(false);
        AddPoints(s, {{10, 10}, {0, 0}, {20, 20}});
        if (indexed)
            s.Index().Build(0);
        ASSERT_EQ(s.Index().Valid(), indexed);
        EXPECT_EQ(s.AddMarker(Point(10.0005, 10)), -1);
        // The accepted distance depends on the index: a point 0.005 away gets in with a valid
        // index and is refused without one. The 0.0005 and NaN cases are refused either way.
        EXPECT_EQ(s.AddMarker(Point(10.005, 10)) >= 0, indexed);
        EXPECT_EQ(s.AddMarker(Point(std::nan(""), 1)), -1);
    }
}

TEST(Surface, EdgesMayShareEndsButNotCross) {
    TSurface s;
    AddPoints(s, {{0, 0}, {10, 10}, {0, 10}, {10, 0}, {20, 0}});
    EXPECT_EQ(s.AddRib(0, 1), 0);
    EXPECT_EQ(s.AddRib(2, 3), -1);
    EXPECT_EQ(s.AddRib(1, 0), -1);
    EXPECT_EQ(s.AddRib(3, 3), -1);
    EXPECT_EQ(s.AddRib(1, 3), 1);
    EXPECT_EQ(s.AddRib(3, 4), 2);
    EXPECT_EQ(s.Ribs().GetRib(1).Code, 253);
    // The mode decides the code given to edges added from here on: 253 before, 255 now.
    s.RibCodeMode = 2;
    EXPECT_EQ(s.AddRib(0, 3), 3);
    EXPECT_EQ(s.Ribs().GetRib(3).Code, 255);
    // Closing the edge 0-3 made the triangle 0-1-3.
    EXPECT_EQ(Triangles(s), (std::set<TTriple>{{0, 1, 3}}));
}

TEST(Surface, TriangleChecks) {
    TSurface s;
    AddPoints(s, {{0, 0}, {10, 0}, {5, 0.0001}, {5, 5}, {5, 2}});
    // The third corner is 0.0001 above a base of 10, giving an area of only 0.0005.
    EXPECT_EQ(s.AddTriangle(0, 1, 2), -1); // a sliver
    EXPECT_EQ(s.AddTriangle(0, 1, 3), 0);  // point 4 inside is no edge end yet
    // A triangle sharing the side 0-1 whose third vertex lies inside the first replaces it.
    EXPECT_EQ(s.AddTriangle(0, 1, 4), 0);
    EXPECT_EQ(Triangles(s), (std::set<TTriple>{{0, 1, 4}}));
    s.AddRib(4, 3, false);
    EXPECT_EQ(s.AddTriangle(0, 1, 3), -1); // now point 4 is an edge end inside it
}

TEST(SfcIndex, GridSizeFollowsPointDensityAndReach) {
    TSurface s;
    s.SetShowProgress(false);
    s.AllowDuplicates = true;
    s.Markers().BeginUpdate();
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) {
            const TMrkRec m = Point(i * 1000.0 / 99, j * 1000.0 / 99);
            s.Markers().Add(&m);
        }
    s.Markers().EndUpdate();
    s.Index().Build(150);
    // Build(150) derives a cell of about 24.08 rather than using 150 itself, and a width of 1000
    // needs 1000 / 24.08 = 41.5, rounded up to 42 columns. CellSize() still reports the 150 that
    // was asked for.
    EXPECT_NEAR(s.Index().GridCellSize(), std::sqrt(10 * 58.0), 0.01);
    EXPECT_NEAR(s.Index().GridCellSize(), 24.08, 0.005);
    EXPECT_EQ(s.Index().Cols(), 42);
    EXPECT_EQ(s.Index().Rows(), 42);
    EXPECT_TRUE(s.Index().Valid());
    EXPECT_EQ(s.CellSize(), 150);
}

TEST(SfcIndex, EmptySurfaceHasNoGrid) {
    TSurface s;
    // With no points there is no extent to lay a grid over, so the call must return without
    // creating one.
    s.Index().EnsureGrid(0);
    EXPECT_FALSE(s.Index().GridCreated());
    EXPECT_FALSE(s.Index().Valid());
}

TEST(SfcIndex, PointWestOfTheGridGrowsItByWholeColumns) {
    TSurface s;
    s.SetShowProgress(false);
    AddPoints(s, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    s.Index().Build(10);
    const TSfcIndex& x = s.Index();
    const int32_t cols = x.Cols();
    const double size = x.GridCellSize();
    const double left = x.Frame().Left;
    int32_t col, row;
    s.Index().CellOf(TCadPos{100, 100}, false, col, row);
    const TSfcCell before = x.MarkerCell(col, row);
    // The point lies 2.5 cells beyond the left side, which takes three whole columns to cover.
    // Whole columns keep the old cell borders where they were, so existing lists can move over
    // unchanged.
    ASSERT_GE(s.AddMarker(Point(left - 2.5 * size, 50)), 0);
    EXPECT_EQ(x.Cols(), cols + 3);
    EXPECT_DOUBLE_EQ(x.Frame().Left, left - 3 * size);
    // Column numbers have shifted by three, so the cell of (100, 100) must be looked up again
    // before its list is compared with the saved copy.
    s.Index().CellOf(TCadPos{100, 100}, false, col, row);
    EXPECT_EQ(x.MarkerCell(col, row), before);
    s.Index().CellOf(TCadPos{left - 2.5 * size, 50}, false, col, row);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(x.MarkerCell(col, row), TSfcCell{4});
}

TEST(SfcIndex, PointsNearACellSideAreListedInTheNeighboursBorderList) {
    TSurface s;
    s.SetShowProgress(false);
    AddPoints(s, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    s.Index().Build(10);
    const TSfcIndex& x = s.Index();
    const TCadFrame f = x.CellFrame(1, 1);
    const int32_t side = s.AddMarker(Point(f.Right - 0.005, (f.Bottom + f.Top) / 2));
    // This point is near two sides of cell (1, 1) at once, so it is listed in the left and the
    // lower neighbour, but not in the diagonal one.
    const int32_t corner = s.AddMarker(Point(f.Left + 0.005, f.Bottom + 0.005));
    auto has = [](const TSfcCell& c, int32_t v) { return std::find(c.begin(), c.end(), v) != c.end(); };
    EXPECT_TRUE(has(x.BorderCell(2, 1), side));
    EXPECT_FALSE(has(x.BorderCell(0, 1), side));
    EXPECT_TRUE(has(x.BorderCell(0, 1), corner));
    EXPECT_TRUE(has(x.BorderCell(1, 0), corner));
    EXPECT_FALSE(has(x.BorderCell(0, 0), corner));
}

TEST(SfcIndex, FindRibInEitherOrder) {
    TSurface s;
    s.SetShowProgress(false);
    for (int i = 0; i < 8; ++i)
        s.AddMarker(Point(i * 10, (i % 3) * 7));
    s.Index().Build(5);
    // The edge is added after Build, so the index has to take it in as it arrives.
    s.AddRib(3, 7);
    EXPECT_EQ(s.Index().FindRib(7, 3), 0);
    EXPECT_EQ(s.Index().FindRib(3, 6), -1);
}
