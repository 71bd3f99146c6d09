// The movers keep texts clear of the open strokes a view drew (axes, design lines, extension lines, foreign
// dimension lines), not only of closed outlines and texts; a text's own shelf, leader, dimension line and
// that line's ticks are not in its way.
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

struct OpenStrokeAvoidanceTest : ::testing::Test {
    TDrawing Drawing;
    // Made on the cleared drawing, so that it writes into its block.
    TDwgMaker Maker{(Drawing.Clear(), &Drawing)};
    double Width(const char* text) {
        return culvertsheet::MeasuredTextWidth(Maker, QString::fromLatin1(text));
    }
};

TEST_F(OpenStrokeAvoidanceTest, ADimensionNumberNextToAnAxisLandsClearOfIt) {
    // The dimension line from (0, 0) to (40, 0) with its ticks; its number "1500" centred over the middle
    // at (20, 1), W long: x 20 - W/2 to 20 + W/2. An upright axis at x = 21 runs through it. Sliding left
    // until its right end stands 0.3 short of the axis: middle at 21 - 0.3 - W/2; right, until its left end
    // is 0.3 past: 21.3 + W/2. Left is the lesser move. On the line's other side the axis is in the way
    // just the same, and the move there is longer.
    Maker.TextHeight = 2.5;
    const double w = Width("1500");
    ASSERT_GT(w, 2 * 0.7);
    Maker.Line(0, 0, 40, 0);
    Maker.Line(-0.7071, -0.7071, 0.7071, 0.7071);
    Maker.Line(39.2929, -0.7071, 40.7071, 0.7071);
    Maker.Line(21, -30, 21, 30);
    const TCadPos at =
        culvertsheet::PlaceDimensionNumber(Maker, QStringLiteral("1500"), 20, 1, 0, {0, -4.5}, 20);
    EXPECT_NEAR(at.X, 20.7 - w / 2, 1e-9);
    EXPECT_NEAR(at.Y, 1, 1e-9);
}

TEST_F(OpenStrokeAvoidanceTest, SlidesAreBarredByOpenStrokesButNotByTheTextsOwn) {
    // A spot 10 long and 2.5 high at (0, 10), slid along x within [-20, 20].
    const culvertsheet::TTextSpot spot{0, 10, 10, 2.5, 0};
    struct TCase {
        const char* Name;
        double X1, Y1, X2, Y2;
        bool Barred;
        double Slide;
    };
    const TCase cases[] = {
        // An upright axis at x = 4: the spot's left end goes 0.3 past it (4.3), or its right end 0.3 short
        // (4 - 0.3 - 10 = -6.3): 4.3 is nearer.
        {"axis", 4, -50, 4, 50, true, 4.3},
        // A slanted open line from (8, 10.5) to (10, 14.5): within the box's height and gap (y 9.7 to 12.8)
        // it runs from x = 8 to 9.15; the right end goes 0.3 short of x = 8 (-2.3) rather than the left
        // end 0.3 past 9.15 (9.45).
        {"slanted line", 8, 10.5, 10, 14.5, true, -2.3},
        // A foreign extension line at x = 6, ending 1 over the base line (2 over a dimension line 1 under
        // it): the right end goes 0.3 short of it (-4.3) rather than the left end 0.3 past (6.3).
        {"extension line", 6, 0, 6, 11, true, -4.3},
        // A slanted line 4000 long over 401 x 101 cells of the index, y = 10 + (x - 5) / 4: within the box's
        // height and gap (y 9.7 to 12.8) it runs from x = 3.8 to 16.2; the right end goes 0.3 short of 3.8
        // (-6.5) rather than the left end 0.3 past 16.2 (16.5). Filed whole it would be found by no search;
        // it is cut into 40 pieces, ends at x = -1985 + 100 k, none on the lines a shelf of the spot takes.
        {"long slanted line", -1985, -487.5, 2015, 512.5, true, -6.5},
        // Its shelf on its base line with an end within its length: its own, though it would bar every
        // slide along it.
        {"own shelf on the base line", -2, 10, 8, 10, false, 0},
        // A leader from its shelf 1 under its base line running up through the text: its own.
        {"own leader", 8, 9, 9, 20, false, 0},
        // A tick across its dimension line 1 under the base line, its top 0.29 under the text: its own.
        {"own tick", 8.2929, 8.2929, 9.7071, 9.7071, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.Line(c.X1, c.Y1, c.X2, c.Y2);
        const std::optional<double> t = culvertsheet::SlideClear(maker, {spot}, 1, 0, -20, 20);
        ASSERT_TRUE(t.has_value());
        EXPECT_NEAR(*t, c.Barred ? c.Slide : 0, 1e-9);
    }
}

TEST_F(OpenStrokeAvoidanceTest, ALevelMarkSlidesOffAnAxisAndRisesOverALineAcrossIt) {
    // A mark 8 wide and 2.5 high on base line y = 5, its left end wanted at 5 within [0, 12].
    struct TCase {
        const char* Name;
        std::vector<std::array<double, 4>> Lines;
        double Left, Rise;
    };
    const TCase cases[] = {
        // An upright axis at x = 10: left ends 10 - 8 - 0.3 = 1.7 to 10.3 are barred; 1.7 is nearer 5.
        {"axis", {{10, -40, 10, 40}}, 1.7, 0},
        // A level line at y = 6 across the whole range bars every left end: the text rises until its
        // bottom is 0.3 over it, by 1.3.
        {"level line", {{-50, 6, 60, 6}}, 5, 1.3},
        // Both: sliding is barred everywhere; rising goes over the level line, not over the upright one
        // (rising along it clears nothing).
        {"axis and level line", {{10, -40, 10, 40}, {-50, 6, 60, 6}}, 5, 1.3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        for (const auto& l : c.Lines)
            maker.Line(l[0], l[1], l[2], l[3]);
        const culvertsheet::TMarkPlace place = culvertsheet::PlaceMarkText(maker, 8, 2.5, 5, 5, 0, 12);
        EXPECT_NEAR(place.Left, c.Left, 1e-9);
        EXPECT_NEAR(place.Rise, c.Rise, 1e-9);
    }
}

TEST_F(OpenStrokeAvoidanceTest, AMarksOwnShelfAndStrokeAreNotInItsWay) {
    // A level mark 8 wide: its text at (5, 5), its shelf 1 under from x = 5 to 12 and its stroke down from
    // the shelf's right end to the level at y = -1, within the 2 kept clear under the base line. Were the
    // stroke another's, it would bar left ends 12 - 8 - 0.3 = 3.7 to 12.3. A foreign stroke from (8.5, 3.5)
    // down bars 0.2 to 8.8: the nearest free left end within [0, 12] is 8.8.
    Maker.TextHeight = 2.5;
    TDwgText* text = Maker.Text(QStringLiteral("AAA"), 5, 5);
    TDwgLine* shelf = Maker.Line(5, 4, 12, 4);
    TDwgLine* stroke = Maker.Line(12, 4, 12, -1);
    const std::vector<const TEntity*> own{text, shelf, stroke};
    culvertsheet::TMarkPlace place = culvertsheet::PlaceMarkText(Maker, 8, 2.5, 5, 5, 0, 12, 2, 1, own);
    EXPECT_NEAR(place.Left, 5, 1e-9);
    EXPECT_NEAR(place.Rise, 0, 1e-9);
    Maker.Line(8.5, 3.5, 8.5, -1);
    place = culvertsheet::PlaceMarkText(Maker, 8, 2.5, 5, 5, 0, 12, 2, 1, own);
    EXPECT_NEAR(place.Left, 8.8, 1e-9);
    EXPECT_NEAR(place.Rise, 0, 1e-9);
}

TEST_F(OpenStrokeAvoidanceTest, ADimensionShiftsPastAnOpenLineThroughItsNumberNotAlongAnAxis) {
    // A dimension along x at y = 10 from 0 to 30, its number on base line y = 11 from x = 10, moved up
    // (Dir (0, 1)). A foreign level line at y = 12 from -5 to 40 runs through the number: the number's
    // bottom goes 0.3 over it, a shift of 12 + 0.3 - 11 = 1.3; the dimension line itself may cross open
    // strokes. An upright axis at x = 12 through the number runs along the shift and is not passed; the
    // extension lines (its own) neither.
    Maker.TextHeight = 2.5;
    TDwgLine* left = Maker.Line(0, 0, 0, 12);
    TDwgLine* right = Maker.Line(30, 0, 30, 12);
    TDwgLine* line = Maker.Line(0, 10, 30, 10);
    TDwgText* number = Maker.Text(QStringLiteral("3000"), 10, 11);
    Maker.Line(12, -20, 12, 60);
    const std::vector<const TEntity*> own{left, right, line};
    std::optional<double> shift =
        culvertsheet::ClearShift(Maker, {{0, 10, 30, 10}}, {number}, {0, 1}, 0.3, 100, own);
    ASSERT_TRUE(shift.has_value());
    EXPECT_NEAR(*shift, 0, 1e-9);
    Maker.Line(-5, 12, 40, 12);
    shift = culvertsheet::ClearShift(Maker, {{0, 10, 30, 10}}, {number}, {0, 1}, 0.3, 100, own);
    ASSERT_TRUE(shift.has_value());
    EXPECT_NEAR(*shift, 1.3, 1e-9);
}

TEST_F(OpenStrokeAvoidanceTest, ALabelsMoveThatWouldDragItsLeaderThroughATextGivesWayToAnother) {
    // A label "AAAA" (10 wide, 2.5 high) from (0, 10) on its shelf from (0, 9) to (10, 9), its leader from the
    // shelf's right end down to (30, -20); a foreign upright line at x = 6 from y = 9.5 to 14 runs through
    // its letters; a text "B" (2.5 wide) from (10.5, 3) stands beside the leader.
    // Down with its shelf, the label clears the line when its top stands 0.3 under 9.5: by 3.3. Along its
    // shelf's line, when its right end stands 0.3 short of x = 6: by 4.3 left (right, 6.3). Down is the
    // lesser move, but the leader, from (10, 5.7) then, would run through "B" (its letters from x 11 to
    // 12.5 and y 3.5 to 5; the leader passes x 11.7 at y 3.5); from (5.7, 9) it passes x 9.05 to 10.3
    // there, clear of them. The label goes 4.3 left, its leader's end with it.
    Maker.TextHeight = 2.5;
    ASSERT_NEAR(Width("AAAA"), 10, 1e-9);
    TDwgText* label = Maker.Text(QStringLiteral("AAAA"), 0, 10);
    Maker.Line(0, 9, 10, 9);
    TDwgLine* leader = Maker.Line(10, 9, 30, -20);
    Maker.Line(6, 9.5, 6, 14);
    TDwgText* other = Maker.Text(QStringLiteral("B"), 10.5, 3);
    culvertsheet::ClearStrokesThroughTexts(Maker, 0);
    EXPECT_NEAR(label->BaseLineStart().X, -4.3, 1e-9);
    EXPECT_NEAR(label->BaseLineStart().Y, 10, 1e-9);
    EXPECT_NEAR(leader->StartPoint().X, 5.7, 1e-9);
    EXPECT_NEAR(leader->StartPoint().Y, 9, 1e-9);
    EXPECT_NEAR(other->BaseLineStart().X, 10.5, 1e-9);
    EXPECT_NEAR(other->BaseLineStart().Y, 3, 1e-9);
}

} // namespace
