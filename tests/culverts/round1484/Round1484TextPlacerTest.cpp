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

// The shelf search takes the circle as its chords, standing 0.05 off it at most (culvertsheet::ChordSag): for
// radius 4 that is 20 chords of 18° (2 acos(1 - 0.05 / 4) = 18.13° a chord at most), their middles at 9°,
// 27°, ... from the x axis, 4 cos 9° = 3.95075 off the centre. A text on a shelf stands 1 over the shelf's
// end and 1 past it; with its margin of 0.9 (culvertsheet::ShelfGap) its box comes to 0.1 past the leader's
// end either way.

// Asked to, a number with no room in a circle of radius 4 and none past the line's end (upright lines at
// x = 9.8, 17 and 24 from y = -1 up strike every place from x = 5 to 15 there), whose place over the line's
// point wanted (x = 2) lies on the circle, stands level on a shelf, its leader from the line's middle, the
// leader's end no lower than the line (the shelf is not asked to fall). Rising right every number meets an
// upright. Rising left at 135° the margin's corner nearest the centre, (-L/√2 - 0.1, L/√2 + 0.1), lies on the
// 135° diagonal, a chord's middle: it clears that chord from L + 0.1·√2 = 4 cos 9°, L = 3.80933; at 120° the
// corner clears the chord about 117° only from L = 3.82149 (its distance along 117° is 0.99863 L + 0.13450).
// So the leader runs from (0, 0) up-left L long, the shelf from its end 10 + 2 to the left, and the number
// starts 1 past and 1 over the shelf's far end, level. Its leader and shelf cross the circle the line lies
// in, the number's own element.
TEST_F(Round1484DiameterNumbers, ANumberWithNoRoomOnItsLineStandsOnAShelfWhereAsked) {
    for (const double x : {9.8, 17.0, 24.0})
        made->Line(x, -1, x, 40);
    TDwgText* t = Number(4, 0, true);
    ASSERT_NE(t, nullptr);
    const double lead = 4 * std::cos(9 * std::numbers::pi / 180) - 0.1 * std::numbers::sqrt2;
    const double e = lead / std::numbers::sqrt2;
    EXPECT_NEAR(t->BaseLineStart().X, -e - 11, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, e + 1, 1e-9);
    EXPECT_NEAR(t->Rotation(), 0, 1e-9);
    // The uprights, the circle, the line, the number, its leader and its shelf.
    ASSERT_EQ(Count(), 8);
    const auto* leader = dynamic_cast<const TDwgLine*>(made->Block->Entities().GetEntity(6));
    const auto* shelf = dynamic_cast<const TDwgLine*>(made->Block->Entities().GetEntity(7));
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(shelf, nullptr);
    EXPECT_NEAR(leader->StartPoint().X, 0, 1e-9);
    EXPECT_NEAR(leader->StartPoint().Y, 0, 1e-9);
    EXPECT_NEAR(leader->EndPoint().X, -e, 1e-9);
    EXPECT_NEAR(leader->EndPoint().Y, e, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().X, -e - 12, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().Y, e, 1e-9);
}

// Shelves may fall as well as rise where asked, but a floor keeps them over it. Radius 4, uprights at x
// = 9.8, 17 and 24 from y = -1 up, and level lines at y = 2 and 3 across the view; every leader leaving the
// circle costs 5 more for it, and 5 for each line it crosses.
// - Falling left at -135° from (x0, 0), the number's box with its margin (0.1 past the leader's end, 0.1 to
//   4.4 over it) keeps clear of the line at 2 from an end at y = -2.4 (L = 2.4·√2) and clear of the circle,
//   whose leftmost chord end is (-4, 0), from an end at x = -3.9: x0 = -3.9 + 2.4 = -1.5. A lower end costs
//   √2 more of leader for each 1 less of offset: the least cost is 1.5 + 3.394 + 5 = 9.894. Falling right,
//   the box must pass under the uprights' feet: 5.4 / sin 60° + 5 = 11.235.
// - Rising, every leader crosses both lines: at 120° from the line's middle the box first clears the circle's
//   chord about 117° at L = 3.82149 (along 117° its corner stands 0.99863 L + 0.13450 off, 4 cos 9° needed),
//   but that shelf, at y = 3.3095, runs 0.31 over the line at 3 and reads as it; so do the next two leads a
//   step of 0.25 on; the third, L = 4.57149, stands 0.959 over it: cost 4.571 + 15 (135° needs more).
// With the floor at y = -3 the shelf must stand at y = -2 or over it: no falling leader leaves the number
// clear there, and the rising one is taken.
TEST_F(Round1484DiameterNumbers, AShelfStandsOverTheFloorGiven) {
    const double inf = std::numeric_limits<double>::infinity();
    const double sin60 = std::sin(std::numbers::pi / 3);
    const double rise = 3.82149 + 0.75;
    struct TCase {
        double Floor, X, Y, Tolerance;
    };
    for (const TCase& c :
         {TCase{-inf, -3.9 - 11, -2.4 + 1, 1e-9}, TCase{-3, -rise / 2 - 11, rise * sin60 + 1, 1e-4}}) {
        SetUp();
        culvertsheet::TextsMoved();
        for (const double x : {9.8, 17.0, 24.0})
            made->Line(x, -1, x, 40);
        made->Line(-60, 2, 60, 2);
        made->Line(-60, 3, 60, 3);
        TDwgText* t = Number(4, 0, true, true, c.Floor);
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->BaseLineStart().X, c.X, c.Tolerance) << c.Floor;
        EXPECT_NEAR(t->BaseLineStart().Y, c.Y, c.Tolerance) << c.Floor;
        EXPECT_NEAR(t->Rotation(), 0, 1e-9);
    }
}

// A number with no room inside a circle of radius 4 (over the line's middle its corner (5, 3.5) lies 6.1 off
// the centre) whose every shelf within a 20 long leader is struck: level lines at y = 2, 4, ..., 22 across
// the view come within 0.9 of every such number; an upright at x = -9.8 from y = -1 up costs every leader
// up-left 5 more. The leaders go on to 35: up at 60° from the line's middle the number's box with its margin
// (0.1 over the leader's end) first clears the line at 22 with the shelf at 21.9 (L = 21.9 / sin 60°), but
// that shelf runs along the line, nearer than 0.9; the leads on in steps of 0.25 leave it so until the fifth,
// the shelf at 22.98, and there the number stands 1 over it from 1 past its end. At 45° the shelf at 21.9 is
// the first clear too, and the next lead crosses the line at 22 as well (5 more).
TEST_F(Round1484DiameterNumbers, ANumberWithNoRoomInsideTheCircleTakesALongerLeaderWhereShortOnesAreStruck) {
    for (int32_t k = 1; k <= 11; ++k)
        made->Line(-60, 2.0 * k, 60, 2.0 * k);
    made->Line(-9.8, -1, -9.8, 40);
    TDwgText* t = Number(4, 0, true);
    ASSERT_NE(t, nullptr);
    const double lead = 21.9 / std::sin(std::numbers::pi / 3) + 5 * 0.25;
    const double x = lead / 2, y = lead * std::sin(std::numbers::pi / 3);
    EXPECT_NEAR(t->BaseLineStart().X, x + 1, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, y + 1, 1e-9);
    EXPECT_NEAR(t->Rotation(), 0, 1e-9);
    const auto* leader = dynamic_cast<const TDwgLine*>(made->Block->Entities().GetEntity(Count() - 2));
    ASSERT_NE(leader, nullptr);
    EXPECT_NEAR(leader->StartPoint().X, 0, 1e-9);
    EXPECT_NEAR(leader->StartPoint().Y, 0, 1e-9);
    EXPECT_NEAR(leader->EndPoint().X, x, 1e-9);
    EXPECT_NEAR(leader->EndPoint().Y, y, 1e-9);
}

} // namespace
