// Labels of the series' views taken off the outlines drawn over them, and the numbers of its diameters placed
// over their lines or on shelves. Without fonts a text is as long as its characters times its height: "AAAA"
// 2.5 high is 10 long; a stroke counts where it passes through the text's box shrunk by a tenth of its height
// (0.25) on every side.
#include "culverts/round1484/Round1484TextPlacer.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/symbology/FontManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

class Round1484Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFontManager(QString());
        drawing.Clear();
        made = std::make_unique<TDwgMaker>(&drawing);
    }
    TDrawing drawing;
    std::unique_ptr<TDwgMaker> made;
};

// A block 26 wide whose left side at x = 4 runs through the label: to the right the text clears it after
// 4 − 0.25 = 3.75 (and stands inside the block), to the left after 9.75 − 4 = 5.75, up after 10 − 0.25.
// The shelf goes with the text and the leader is drawn on to the shelf's new start.
TEST_F(Round1484Drawing, ALabelMovesTheLeastDistanceOffTheOutlineWithItsShelfAndLeader) {
    TDwgMaker& maker = *made;
    maker.Rectangle(4, -10, 30, 10, 0);
    TDwgText* text = maker.TextEx(0, QStringLiteral("AAAA"), 0, 0, 2.5, 0, 1, 0);
    TDwgLine* shelf = maker.Line(0, -0.5, 10, -0.5);
    TDwgLine* leader = maker.Line(-5, -5, 0, -0.5);
    TDwgText* clear = maker.TextEx(0, QStringLiteral("BBBB"), 40, 0, 2.5, 0, 1, 0);
    round1484text::ClearOfOutlines(maker, {{text, shelf, leader}, {clear}});
    EXPECT_NEAR(text->Position().X, 3.75, 1e-9);
    EXPECT_NEAR(text->Position().Y, 0, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().X, 3.75, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().X, 13.75, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().Y, -0.5, 1e-9);
    EXPECT_NEAR(leader->StartPoint().X, -5, 1e-9);
    EXPECT_NEAR(leader->StartPoint().Y, -5, 1e-9);
    EXPECT_NEAR(leader->EndPoint().X, 3.75, 1e-9);
    EXPECT_NEAR(leader->EndPoint().Y, -0.5, 1e-9);
    // A label on no outline stays.
    EXPECT_NEAR(clear->Position().X, 40, 1e-9);
}

// With "CC" standing where the move right would put the label, the least move that clears the outline
// and the text goes 3.75 right and 2.5 down past the text (4.51 in all), shorter than 5.75 left.
TEST_F(Round1484Drawing, ALabelGoesPastTheTextsInItsWay) {
    TDwgMaker& maker = *made;
    maker.Rectangle(4, -10, 30, 10, 0);
    TDwgText* text = maker.TextEx(0, QStringLiteral("AAAA"), 0, 0, 2.5, 0, 1, 0);
    TDwgText* other = maker.TextEx(0, QStringLiteral("CC"), 5, 0, 2.5, 0, 1, 0);
    round1484text::ClearOfOutlines(maker, {{text}});
    EXPECT_NEAR(text->Position().X, 3.75, 1e-9);
    EXPECT_NEAR(text->Position().Y, -2.5, 1e-9);
    EXPECT_NEAR(other->Position().X, 5, 1e-9);
}

// A text turned upright (90°) is taken in its own frame: the block's bottom side at y = 4 runs through it,
// and it moves up along its base line by 4 − 0.25. A text lying only on a line (no closed outline) or only
// over another text stays.
TEST_F(Round1484Drawing, AnUprightTextMovesAlongItsBaseLineAndLinesAndTextsAloneDoNotMoveIt) {
    TDwgMaker& maker = *made;
    maker.Rectangle(-20, 4, 20, 30, 0);
    TDwgText* upright = maker.TextEx(0, QStringLiteral("AAAA"), 0, 0, 2.5, 90, 1, 0);
    maker.Line(45, -5, 45, 5);
    TDwgText* onLine = maker.TextEx(0, QStringLiteral("AAAA"), 40, 0, 2.5, 0, 1, 0);
    maker.TextEx(0, QStringLiteral("DDDD"), 60, 0, 2.5, 0, 1, 0);
    TDwgText* overText = maker.TextEx(0, QStringLiteral("EEEE"), 61, 0.5, 2.5, 0, 1, 0);
    round1484text::ClearOfOutlines(maker, {{upright}, {onLine}, {overText}});
    EXPECT_NEAR(upright->Position().X, 0, 1e-9);
    EXPECT_NEAR(upright->Position().Y, 3.75, 1e-9);
    EXPECT_NEAR(upright->Rotation(), std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(onLine->Position().X, 40, 1e-9);
    EXPECT_NEAR(overText->Position().X, 61, 1e-9);
    EXPECT_NEAR(overText->Position().Y, 0.5, 1e-9);
}

// A diameter's number, "AAAA" 10 long and 2.5 high, over the dimension line from (-R, 0) to (R, 0) of a
// circle of radius R about the origin (the line the maker's entity Own), its middle wanted three quarters
// of the way along (x = R / 2).
class Round1484DiameterNumbers : public Round1484Drawing {
protected:
    // The number's text and the entities drawn after it was asked for.
    TDwgText* Number(double radius, int32_t first = 0, bool shelf = false, bool shelfBelow = false,
                     double floor = -std::numeric_limits<double>::infinity()) {
        TDwgMaker& maker = *made;
        maker.TextHeight = 2.5;
        maker.Circle(0, 0, radius);
        const int32_t own = maker.Block->Entities().Count();
        maker.Line(-radius, 0, radius, 0);
        round1484text::TTextPlacer texts(maker);
        round1484text::LineNumber(texts, maker, first, own, own + 1, QStringLiteral("AAAA"), {-radius, 0},
                                  {radius, 0}, 0.75, true, shelf, shelfBelow, floor);
        const TEntityCollection& entities = maker.Block->Entities();
        for (int32_t i = own + 1; i < entities.Count(); ++i)
            if (auto* t = dynamic_cast<TDwgText*>(entities.GetEntity(i)))
                return t;
        return nullptr;
    }
    int32_t Count() const { return made->Block->Entities().Count(); }
};

// In a circle of radius 20 the number stands where it is wanted, from x = 10 − 5 to 10 + 5, 1 over the line:
// its far corner (15, 3.5) lies 15.4 from the centre, inside the circle. Nothing more is drawn.
TEST_F(Round1484DiameterNumbers, ANumberThatFitsStandsOverItsLineWhereItIsWanted) {
    TDwgText* t = Number(20);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->BaseLineStart().X, 5, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, 1, 1e-9);
    EXPECT_NEAR(t->Rotation(), 0, 1e-9);
    EXPECT_EQ(Count(), 3);
}

// An upright line through x = 10.1 crosses the wanted place. Right of it the number's far corner would
// stand outside the circle; left of it its letters (its box shrunk by a fifth of its height, 0.5, on every
// side) must end by x = 10.1: the nearest middle on the 0.25 steps from the wanted one (x = 10) is 18 steps
// back, at x = 5.5, the number from 0.5 to 10.5, its letters to 10.
TEST_F(Round1484DiameterNumbers, ANumberSlidesAlongItsLineOffAForeignLine) {
    made->Line(10.1, -30, 10.1, 30);
    TDwgText* t = Number(20);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->BaseLineStart().X, 0.5, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, 1, 1e-9);
}

// In a circle of radius 4 no place over or under the line holds the number 10 long; it stands beyond the
// line's end (both ends as high, the right one taken) a millimetre past the circle, from x = 5, its box 5.1
// off the centre (over 4 + 0.3), and the line is drawn on from (4, 0) to the number's far end (15, 0).
TEST_F(Round1484DiameterNumbers, ANumberLongerThanTheRoomGoesBeyondTheCircleOnTheLineCarriedOn) {
    TDwgText* t = Number(4);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->BaseLineStart().X, 5, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, 1, 1e-9);
    ASSERT_EQ(Count(), 4);
    const auto* carried = dynamic_cast<const TDwgLine*>(made->Block->Entities().GetEntity(2));
    ASSERT_NE(carried, nullptr);
    EXPECT_NEAR(carried->StartPoint().X, 4, 1e-9);
    EXPECT_NEAR(carried->StartPoint().Y, 0, 1e-9);
    EXPECT_NEAR(carried->EndPoint().X, 15, 1e-9);
    EXPECT_NEAR(carried->EndPoint().Y, 0, 1e-9);
}

// Asked to, a number with no room in a circle of radius 4 and none past the line's end (upright lines at
// x = 9.8, 17 and 24 from y = -1 up strike every place from x = 5 to 15 there), whose place over the line's
// point wanted (x = 2) lies on the circle, stands level on a shelf. Leaders from (2, 0): to the right every
// shelf's number meets an upright; up-left at 120° the number, from the shelf's end + 1 to its start - 1 and
// 1 over it, keeps 0.9 off the circle first at a leader 4.5 long: its box grown by 0.9 has its corner nearest
// the centre at (2 - 2.25 - 1 + 0.9, 4.5 sin 60° + 1 - 0.9) = (-0.35, 3.9971), 4.0124 off (at 4.25 the corner
// (-0.225, 3.7806) lies 3.787 off, inside); at 135° only from 5.25. So the leader runs from (2, 0) to
// (-0.25, 3.8971), the shelf from there 10 + 2 to the left, and the number starts at (-11.25, 4.8971), level.
TEST_F(Round1484DiameterNumbers, ANumberWithNoRoomOnItsLineStandsOnAShelfWhereAsked) {
    for (const double x : {9.8, 17.0, 24.0})
        made->Line(x, -1, x, 40);
    TDwgText* t = Number(4, 0, true);
    ASSERT_NE(t, nullptr);
    const double y = 4.5 * std::sin(std::numbers::pi * 2 / 3);
    EXPECT_NEAR(t->BaseLineStart().X, -11.25, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, y + 1, 1e-9);
    EXPECT_NEAR(t->Rotation(), 0, 1e-9);
    ASSERT_EQ(Count(), 8);
    const auto* leader = dynamic_cast<const TDwgLine*>(made->Block->Entities().GetEntity(5));
    const auto* shelf = dynamic_cast<const TDwgLine*>(made->Block->Entities().GetEntity(6));
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(shelf, nullptr);
    EXPECT_NEAR(leader->StartPoint().X, 2, 1e-9);
    EXPECT_NEAR(leader->StartPoint().Y, 0, 1e-9);
    EXPECT_NEAR(leader->EndPoint().X, -0.25, 1e-9);
    EXPECT_NEAR(leader->EndPoint().Y, y, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().X, -12.25, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().Y, y, 1e-9);
}

// Shelves may fall as well as rise, but a floor keeps them over it. Radius 4, uprights at x = 9.8, 17 and 24
// from y = -1 up, and a level line at y = 2 across the view, which strikes every place past the line's end
// and costs a rising leader 5 more. Falling right at -60° the number, from the shelf's start + 1 to + 11, 1
// over it, keeps 0.9 off the uprights (its box grown by 0.9 stays under y = -1) from a leader 6.25 long: its
// end (2 + 3.125, -6.25 sin 60°) = (5.125, -5.4127), the grown box's top -1.0127 (at 6.0, -0.796). Falling
// left it keeps 0.9 off the circle only from 8.75, rising it costs 4.5 + 5 (the place at 120° of the test before).
// With the floor at y = -3 the shelf must stand at y = -2 or over it: no falling leader leaves the number
// clear there, and the rising one is taken, the number from (-11.25, 4.5 sin 60° + 1).
TEST_F(Round1484DiameterNumbers, AShelfStandsOverTheFloorGiven) {
    const double inf = std::numeric_limits<double>::infinity();
    const double rise = 4.5 * std::sin(std::numbers::pi / 3), fall = 6.25 * std::sin(std::numbers::pi / 3);
    struct TCase {
        double Floor, X, Y;
    };
    for (const TCase& c : {TCase{-inf, 5.125 + 1, -fall + 1}, TCase{-3, -11.25, rise + 1}}) {
        SetUp();
        culvertsheet::TextsMoved();
        for (const double x : {9.8, 17.0, 24.0})
            made->Line(x, -1, x, 40);
        made->Line(-60, 2, 60, 2);
        TDwgText* t = Number(4, 0, true, true, c.Floor);
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->BaseLineStart().X, c.X, 1e-9) << c.Floor;
        EXPECT_NEAR(t->BaseLineStart().Y, c.Y, 1e-9) << c.Floor;
        EXPECT_NEAR(t->Rotation(), 0, 1e-9);
    }
}

// A number with no room inside a circle of radius 4 (over the line's middle its corner (5, 3.5) lies 6.1 off
// the centre) whose every shelf within a 20 long leader is struck: level lines at y = 2, 4, ..., 22 across the
// view come within 0.9 of every such number. The leaders go on to 35: up at 60° the first clear one is 25.5
// long (the steps of 0.25), its end (2 + 12.75, 25.5 sin 60°) = (14.75, 22.084), the number 1 over it from
// x = 15.75, its box with its margin from y = 22.184, clear of the line at 22 (at 25.25 the end's 21.867
// leaves the box's margin reaching 21.967, under it).
TEST_F(Round1484DiameterNumbers, ANumberWithNoRoomInsideTheCircleTakesALongerLeaderWhereShortOnesAreStruck) {
    for (int32_t k = 1; k <= 11; ++k)
        made->Line(-60, 2.0 * k, 60, 2.0 * k);
    TDwgText* t = Number(4, 0, true);
    ASSERT_NE(t, nullptr);
    const double y = 25.5 * std::sin(std::numbers::pi / 3);
    EXPECT_NEAR(t->BaseLineStart().X, 15.75, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, y + 1, 1e-9);
    EXPECT_NEAR(t->Rotation(), 0, 1e-9);
    const auto* leader = dynamic_cast<const TDwgLine*>(made->Block->Entities().GetEntity(Count() - 3));
    ASSERT_NE(leader, nullptr);
    EXPECT_NEAR(leader->StartPoint().X, 2, 1e-9);
    EXPECT_NEAR(leader->StartPoint().Y, 0, 1e-9);
    EXPECT_NEAR(leader->EndPoint().X, 14.75, 1e-9);
    EXPECT_NEAR(leader->EndPoint().Y, y, 1e-9);
}

} // namespace
