// A dimension line's number written clear of what the view drew: over its line where it is wanted or slid
// along it, under the line, past the line's upper end on the line carried on, or on a shelf. Without fonts
// a text is as long as its characters times its height: "AAAA" 2.5 high is 10 long. Every stroke and text
// is kept 0.3 off the number's box where a place does so.
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/symbology/FontManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>

namespace {

// The number "AAAA" of the line from (-R, 0) to (R, 0) across a circle of radius R about the origin, its
// middle wanted three quarters of the way along (x = R / 2).
class LineNumberTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFontManager(QString());
        maker.reset();
        drawing = std::make_unique<TDrawing>();
        drawing->Clear();
        maker = std::make_unique<TDwgMaker>(drawing.get());
        maker->TextHeight = 2.5;
        culvertsheet::TextsMoved();
    }
    void TearDown() override { culvertsheet::TextsMoved(); }
    // Draws the circle and the line.
    void Ring(double radius) {
        maker->Circle(0, 0, radius);
        maker->Line(-radius, 0, radius, 0);
    }
    // Draws the circle and the line and writes the number.
    TDwgText* Number(double radius, const std::optional<culvertsheet::TNumberShelf>& shelf = std::nullopt) {
        Ring(radius);
        return culvertsheet::WriteLineNumber(*maker, QStringLiteral("AAAA"), {-radius, 0}, {radius, 0}, 0.75, shelf);
    }
    const TDwgLine* LineAt(int32_t i) const {
        return dynamic_cast<const TDwgLine*>(maker->Block->Entities().GetEntity(i));
    }
    int32_t Count() const { return maker->Block->Entities().Count(); }
    std::unique_ptr<TDrawing> drawing;
    std::unique_ptr<TDwgMaker> maker;
};

// In a circle of radius 20 the number stands where it is wanted, from x = 10 − 5 to 10 + 5, 1 over the line:
// its far corner (15, 3.5) lies 15.4 from the centre, well inside the circle. Nothing more is drawn.
TEST_F(LineNumberTest, ANumberThatFitsStandsOverItsLineWhereItIsWanted) {
    TDwgText* t = Number(20);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->BaseLineStart().X, 5, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, 1, 1e-9);
    EXPECT_NEAR(t->Rotation(), 0, 1e-9);
    EXPECT_EQ(Count(), 3);
}

// An upright line through x = 10.1 crosses the wanted place. Right of it the number's far corner would come
// within 0.3 of the circle (it would start at 10.4, its corner (20.4, 3.5) outside); left of it the box,
// 0.3 kept, ends at the line: the number ends at 9.8 and starts at -0.2.
TEST_F(LineNumberTest, ANumberSlidesAlongItsLineOffAForeignLine) {
    maker->Line(10.1, -30, 10.1, 30);
    TDwgText* t = Number(20);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->BaseLineStart().X, -0.2, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, 1, 1e-9);
}

// Level lines 0.2 over the line and 0.2 under it, across the whole view, come into every box over or under
// the line (and past its ends), and an upright through x = 10.1 crosses the wanted place: no place keeps
// them 0.3 off or even touching. The number is taken where they come no nearer than 0.05 short of its
// letters (its box shrunk by 0.5 − 0.05 = 0.45 on every side, from 1.45 to 3.05 over the line, clear of the
// level line): left of the upright its shrunk box ends at 10.1, the number from 0.55 (a slide of 4.45);
// right of it, from 9.65 (4.65), is farther.
TEST_F(LineNumberTest, WhereNoPlaceKeepsTheStrokesOffItsBoxANumberTakesOneShortOfItsLetters) {
    maker->Line(-60, 1.2, 60, 1.2);
    maker->Line(-60, -1.2, 60, -1.2);
    maker->Line(10.1, -30, 10.1, 30);
    TDwgText* t = Number(20);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->BaseLineStart().X, 0.55, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, 1, 1e-9);
}

// A block over the whole line from 1.2 to 5 leaves no place over it: the number goes under it, its top
// 1 under the line (its base line 3.5 under it), where it is wanted.
TEST_F(LineNumberTest, ANumberWithNoRoomOverItsLineStandsUnderIt) {
    maker->Rectangle(-10, 1.2, 50, 5, 0);
    maker->Line(0, 0, 40, 0);
    const std::optional<TCadPos> at = culvertsheet::LineNumberPlace(*maker, QStringLiteral("AAAA"), {0, 0}, {40, 0}, 0.5);
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(at->X, 20, 1e-9);
    EXPECT_NEAR(at->Y, -3.5, 1e-9);
}

// In a circle of radius 4 no place over or under the line holds the number 10 long (LineNumberPlace finds
// none); it stands past the line's end (both ends as high, the right one taken) a millimetre past the circle,
// from x = 5, and the line is drawn on from (4, 0) to the number's far end (15, 0).
TEST_F(LineNumberTest, ANumberLongerThanTheRoomGoesPastTheLinesEndOnTheLineCarriedOn) {
    Ring(4);
    EXPECT_FALSE(culvertsheet::LineNumberPlace(*maker, QStringLiteral("AAAA"), {-4, 0}, {4, 0}, 0.75).has_value());
    TDwgText* t = culvertsheet::WriteLineNumber(*maker, QStringLiteral("AAAA"), {-4, 0}, {4, 0}, 0.75);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->BaseLineStart().X, 5, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, 1, 1e-9);
    ASSERT_EQ(Count(), 4);
    const TDwgLine* carried = LineAt(2);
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
// x = 9.8, 17 and 24 from y = -1 up strike every place from x = 5 to 15 there) stands level on a shelf, its
// leader from the line's middle, the shelf no lower than the line (the view's bottom). Rising right every
// number meets an upright. Rising left at 135° the margin's corner nearest the centre, (-L/√2 - 0.1, L/√2 +
// 0.1), lies on the 135° diagonal, a chord's middle: it clears that chord from L + 0.1·√2 = 4 cos 9°, L =
// 3.80933; at 120° the corner clears the chord about 117° only from L = 3.82149. So the leader runs from
// (0, 0) up-left L long, the shelf from its end 10 + 2 to the left, and the number starts 1 past and 1 over
// the shelf's far end, level.
TEST_F(LineNumberTest, ANumberWithNoRoomByItsLineStandsOnAShelfWhereAsked) {
    for (const double x : {9.8, 17.0, 24.0})
        maker->Line(x, -1, x, 40);
    TDwgText* t = Number(4, culvertsheet::TNumberShelf{20, 20, {-1e6, 0, 1e6, 1e6}});
    ASSERT_NE(t, nullptr);
    const double lead = 4 * std::cos(9 * std::numbers::pi / 180) - 0.1 * std::numbers::sqrt2;
    const double e = lead / std::numbers::sqrt2;
    EXPECT_NEAR(t->BaseLineStart().X, -e - 11, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, e + 1, 1e-9);
    EXPECT_NEAR(t->Rotation(), 0, 1e-9);
    // The uprights, the circle, the line, the number, its leader and its shelf.
    ASSERT_EQ(Count(), 8);
    const TDwgLine* leader = LineAt(6);
    const TDwgLine* shelf = LineAt(7);
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(shelf, nullptr);
    EXPECT_NEAR(leader->StartPoint().X, 0, 1e-9);
    EXPECT_NEAR(leader->StartPoint().Y, 0, 1e-9);
    EXPECT_NEAR(leader->EndPoint().X, -e, 1e-9);
    EXPECT_NEAR(leader->EndPoint().Y, e, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().X, -e - 12, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().Y, e, 1e-9);
}

// Unasked, the same number stays over the line's point wanted (x = 2), where the view's clearance sets it.
TEST_F(LineNumberTest, ANumberWithNoRoomAndNoShelfStaysWhereItIsWanted) {
    for (const double x : {9.8, 17.0, 24.0})
        maker->Line(x, -1, x, 40);
    TDwgText* t = Number(4);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->BaseLineStart().X, 2 - 5, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, 1, 1e-9);
    EXPECT_EQ(Count(), 6);
}

// A number whose every shelf within a 20 long leader is struck: level lines at y = 2, 4, ..., 22 across the
// view come within 0.9 of every such number (and strike every place by the line and past its end); an
// upright at x = -9.8 from y = -1 up costs every leader up-left 5 more. Given a far reach of 35, the leaders
// go on: up at 60° from the line's middle the number's box with its margin (0.1 over the leader's end) first
// clears the line at 22 with the shelf at 21.9 (L = 21.9 / sin 60°), but that shelf runs along the line,
// nearer than 0.9; the leads on in steps of 0.25 leave it so until the fifth, the shelf at 22.98, and there
// the number stands 1 over it from 1 past its end. Without the far reach it stays where it is wanted.
TEST_F(LineNumberTest, ANumberWhoseShortShelvesAreStruckTakesTheFarReach) {
    for (const double far : {35.0, 20.0}) {
        SetUp();
        for (int32_t k = 1; k <= 11; ++k)
            maker->Line(-60, 2.0 * k, 60, 2.0 * k);
        maker->Line(-9.8, -1, -9.8, 40);
        TDwgText* t = Number(4, culvertsheet::TNumberShelf{20, far, {-1e6, 0, 1e6, 1e6}});
        ASSERT_NE(t, nullptr);
        if (far == 20) {
            EXPECT_NEAR(t->BaseLineStart().X, 2 - 5, 1e-9);
            EXPECT_NEAR(t->BaseLineStart().Y, 1, 1e-9);
            continue;
        }
        const double lead = 21.9 / std::sin(std::numbers::pi / 3) + 5 * 0.25;
        const double x = lead / 2, y = lead * std::sin(std::numbers::pi / 3);
        EXPECT_NEAR(t->BaseLineStart().X, x + 1, 1e-9);
        EXPECT_NEAR(t->BaseLineStart().Y, y + 1, 1e-9);
        EXPECT_NEAR(t->Rotation(), 0, 1e-9);
        const TDwgLine* leader = LineAt(Count() - 2);
        ASSERT_NE(leader, nullptr);
        EXPECT_NEAR(leader->StartPoint().X, 0, 1e-9);
        EXPECT_NEAR(leader->StartPoint().Y, 0, 1e-9);
        EXPECT_NEAR(leader->EndPoint().X, x, 1e-9);
        EXPECT_NEAR(leader->EndPoint().Y, y, 1e-9);
    }
}

// The upright line from (0, -4) to (0, 4), its number written past the upper end on the right, its base line
// 1 + 2.5 off the line (its box from x = 1 to 3.5, turned by 90°): nothing in the way, the number's near end
// stands CarryPast = 1 over the end, from y = 5 to 15, its base line's middle at (3.5, 10), and the line is
// carried on from (0, 4) to (0, 15).
TEST_F(LineNumberTest, AnUprightNumberGoesPastTheEndAskedOnTheSideAsked) {
    maker->Line(0, -4, 0, 4);
    TDwgText* t = culvertsheet::WriteNumberPastEnd(*maker, QStringLiteral("AAAA"), {0, 4}, {0, 1}, {3.5, 0}, 90, 10, {.Strict = true});
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->BaseLineStart().X, 3.5, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, 5, 1e-9);
    EXPECT_NEAR(t->Rotation(), std::numbers::pi / 2, 1e-9);
    ASSERT_EQ(Count(), 3);
    const TDwgLine* carried = LineAt(1);
    ASSERT_NE(carried, nullptr);
    EXPECT_NEAR(carried->StartPoint().X, 0, 1e-9);
    EXPECT_NEAR(carried->StartPoint().Y, 4, 1e-9);
    EXPECT_NEAR(carried->EndPoint().X, 0, 1e-9);
    EXPECT_NEAR(carried->EndPoint().Y, 15, 1e-9);
}

// The next dimension of the chain runs on from the upper end, (0, 4) to (0, 10): the number, whose box (x
// from 1 to 3.5) that line would keep 1 off, is not written past that end, and nothing is drawn; past the
// lower end it stands from y = -5 down to -15 (its base line from (3.5, -15) up), the line carried on from
// (0, -4) to (0, -15).
TEST_F(LineNumberTest, ANumberGoesPastNoEndTheNextDimensionRunsOnFrom) {
    maker->Line(0, -4, 0, 4);
    maker->Line(0, 4, 0, 10);
    EXPECT_EQ(culvertsheet::WriteNumberPastEnd(*maker, QStringLiteral("AAAA"), {0, 4}, {0, 1}, {3.5, 0}, 90, 10, {.Strict = true}),
              nullptr);
    EXPECT_EQ(Count(), 2);
    TDwgText* t = culvertsheet::WriteNumberPastEnd(*maker, QStringLiteral("AAAA"), {0, -4}, {0, -1}, {3.5, 0}, 90, 10, {.Strict = true});
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->BaseLineStart().X, 3.5, 1e-9);
    EXPECT_NEAR(t->BaseLineStart().Y, -15, 1e-9);
    ASSERT_EQ(Count(), 4);
    const TDwgLine* carried = LineAt(2);
    ASSERT_NE(carried, nullptr);
    EXPECT_NEAR(carried->StartPoint().Y, -4, 1e-9);
    EXPECT_NEAR(carried->EndPoint().Y, -15, 1e-9);
}

// The level line from (-4, 0) to (4, 0), its number 1 over it past the right end: from x = 5 to 15, the line
// carried on to (15, 0). A text "AA" 1 high (2 long) from (8, -0.5) stands 0.5 under the number's box, clear
// of it, but the carried line runs through its box (and the more so the further the number slid): asked
// to keep that line clear of texts, nothing is written; unasked (the view's clearance moves such a text),
// the number is. From (16, -0.5) the text lies past the carried line's end, and the number is written asked.
TEST_F(LineNumberTest, ANumberGoesPastNoEndWhereTheCarriedLineRunsThroughATextWhereAsked) {
    for (const auto& [x, asked] : {std::pair{8.0, true}, std::pair{8.0, false}, std::pair{16.0, true}}) {
        SetUp();
        maker->Line(-4, 0, 4, 0);
        maker->TextEx(0, QStringLiteral("AA"), x, -0.5, 1, 0, 1, 0);
        TDwgText* t =
            culvertsheet::WriteNumberPastEnd(*maker, QStringLiteral("AAAA"), {4, 0}, {1, 0}, {0, 1}, 0, 10, {.Strict = asked});
        if (x == 8 && asked) {
            EXPECT_EQ(t, nullptr);
            EXPECT_EQ(Count(), 2);
            continue;
        }
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->BaseLineStart().X, 5, 1e-9);
        EXPECT_NEAR(t->BaseLineStart().Y, 1, 1e-9);
        ASSERT_EQ(Count(), 4);
        const TDwgLine* carried = LineAt(2);
        ASSERT_NE(carried, nullptr);
        EXPECT_NEAR(carried->EndPoint().X, 15, 1e-9);
    }
}

// The level line from (-4, 0) to (4, 0), an upright stroke at x = 15.1 from y = 0.5 to 3: past the right end
// the number (10 long, from x = 5 at no slide) ends 0.1 short of it, clear of it but nearer than MarkGap;
// keeping MarkGap it would have to slide 10.4 on, past the 10 allowed. Asked for MarkGap only, nothing is
// written; else it stands at no slide, from x = 5.
TEST_F(LineNumberTest, ANumberPastAnEndKeepsMarkGapWhereAsked) {
    for (const bool markGapOnly : {true, false}) {
        SetUp();
        maker->Line(-4, 0, 4, 0);
        maker->Line(15.1, 0.5, 15.1, 3);
        TDwgText* t = culvertsheet::WriteNumberPastEnd(*maker, QStringLiteral("AAAA"), {4, 0}, {1, 0}, {0, 1}, 0, 10,
                                                       {.Strict = true, .MarkGapOnly = markGapOnly});
        if (markGapOnly) {
            EXPECT_EQ(t, nullptr);
            EXPECT_EQ(Count(), 2);
            continue;
        }
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->BaseLineStart().X, 5, 1e-9);
        EXPECT_NEAR(t->BaseLineStart().Y, 1, 1e-9);
    }
}

} // namespace
