// A dimension number written before the outlines drawn over it is set clear of them once they are drawn:
// along its own dimension line, or over to the line's other side, whichever moves it less.
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The dimension line from (0, 0) to (10, 0) and its number "123" centred 1 over its middle (box from
// y 1 to 3.5); entities 0 and 1 of the block.
TDwgText* Dimension(TDwgMaker& maker) {
    maker.Line(0, 0, 10, 0);
    return maker.TextEx(1, QStringLiteral("123"), 5, 1, 2.5, 0, 1, 0);
}

} // namespace

// A block's bottom runs through the number along the whole reach of its line: the number goes over to the
// line's other side, its box mirrored about the line (centre 2.25 over it to 2.25 under it): 4.5 down.
TEST(DimensionNumberTest, ANumberUnderALongBlockGoesToItsLinesOtherSide) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TDwgText* number = Dimension(maker);
    const TVec3 before = number->Position();
    maker.Rectangle(-30, 2, 40, 10, 0);
    culvertsheet::ClearDimensionNumbers(maker, 0, 2);
    EXPECT_NEAR(number->Position().X - before.X, 0, 1e-9);
    EXPECT_NEAR(number->Position().Y - before.Y, -4.5, 1e-9);
}

// A block from x 3 to 7 stands over the middle of the line and another under it: neither side is clear
// there, and sliding along the line would take the number's middle off it (its box, W wide with 0.3 kept
// round it, leaves the blocks only with its middle at 3 - W/2 - 0.3 or before, left of the line's start less
// 0.1; to the right it would pass the caption written on the upper block too). So it goes across its line by
// the least that clears the blocks: its box (base line 1 over the line, 2.5 high, 0.3 kept round it) fits
// between the upper block's bottom at 2 and the lower one's top at -2 with its top at 2 - 0.3, 1.8 down.
TEST(DimensionNumberTest, ANumberBetweenBlocksOnBothSidesWithNoRoomOnItsLineGoesAcrossIt) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TDwgText* number = Dimension(maker);
    // A text that is no number on the block stays where it is.
    TDwgText* caption = maker.TextEx(0, QStringLiteral("A1"), 3.5, 3, 2.5, 0, 1, 0);
    const TVec3 before = number->Position();
    maker.Rectangle(3, 2, 7, 6, 0);
    maker.Rectangle(3, -6, 7, -2, 0);
    culvertsheet::ClearDimensionNumbers(maker, 0, 3);
    const TCadFrame box = culvertsheet::MeasuredTextBox(*number);
    const double w = box.Right - box.Left;
    // No slide that keeps the middle over the line (0.1 inside its ends) clears the lower block.
    ASSERT_GT(5 + w / 2 + 0.3 - 3, 5 - 0.1);
    EXPECT_NEAR(number->Position().X - before.X, 0, 1e-9);
    EXPECT_NEAR(number->Position().Y - before.Y, -1.8, 1e-9);
    EXPECT_NEAR(caption->Position().X, 3.5, 1e-9);
    EXPECT_NEAR(caption->Position().Y, 3, 1e-9);
}

// The number "123" set under the dimension line from (0, 0) to (10, 0), the line 1 over its top (box from y
// -3.5 to -1), as a number set on its line's far side stands; entities 0 and 1 of the block.
TDwgText* DimensionUnder(TDwgMaker& maker) {
    maker.Line(0, 0, 10, 0);
    return maker.TextEx(1, QStringLiteral("123"), 5, -3.5, 2.5, 0, 1, 0);
}

// A block's top runs through a number set under its line along the whole reach of the line: its other side
// is over the line, 4.5 up (box from 1 to 3.5), not 4.5 further down, away from the line.
TEST(DimensionNumberTest, ANumberUnderItsLineGoesOverToTheLinesOtherSide) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TDwgText* number = DimensionUnder(maker);
    const TVec3 before = number->Position();
    maker.Rectangle(-30, -10, 40, -2, 0);
    culvertsheet::ClearDimensionNumbers(maker, 0, 2);
    EXPECT_NEAR(number->Position().X - before.X, 0, 1e-9);
    EXPECT_NEAR(number->Position().Y - before.Y, 4.5, 1e-9);
}

// The blocks of the test before over and under the line, round a number set under it: across its line by the
// least that clears them, now up, its box between the lower block's top at -2 and the upper one's bottom at 2
// with its bottom at -2 + 0.3, 1.8 up (5.3 down would clear the lower block too, but takes its middle 7.55
// under the line, further than its half height and 2.5).
TEST(DimensionNumberTest, ANumberUnderItsLineBetweenBlocksGoesAcrossItTowardsItsLine) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TDwgText* number = DimensionUnder(maker);
    const TVec3 before = number->Position();
    maker.Rectangle(3, 2, 7, 6, 0);
    maker.Rectangle(3, -6, 7, -2, 0);
    culvertsheet::ClearDimensionNumbers(maker, 0, 2);
    // No slide that keeps the middle over the line (0.1 inside its ends) clears the blocks either way.
    const TCadFrame box = culvertsheet::MeasuredTextBox(*number);
    ASSERT_GT((box.Right - box.Left) / 2 + 0.3, 3 - 0.1);
    EXPECT_NEAR(number->Position().X - before.X, 0, 1e-9);
    EXPECT_NEAR(number->Position().Y - before.Y, 1.8, 1e-9);
}

// A number that no outline crosses, and one beyond the entities given, stay where they are.
TEST(DimensionNumberTest, NumbersClearOrNotGivenStay) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TDwgText* number = Dimension(maker);
    TDwgText* other = maker.TextEx(1, QStringLiteral("456"), 5, 30, 2.5, 0, 1, 0);
    const TVec3 first = number->Position(), second = other->Position();
    maker.Rectangle(-30, 10, 40, 20, 0);
    maker.Rectangle(-30, 31, 40, 40, 0);
    culvertsheet::ClearDimensionNumbers(maker, 0, 2);
    EXPECT_NEAR(number->Position().X, first.X, 1e-9);
    EXPECT_NEAR(number->Position().Y, first.Y, 1e-9);
    EXPECT_NEAR(other->Position().X, second.X, 1e-9);
    EXPECT_NEAR(other->Position().Y, second.Y, 1e-9);
}

TEST(DimensionNumberTest, WholeNumbersAreDimensionNumbers) {
    EXPECT_TRUE(culvertsheet::IsWholeNumber(QStringLiteral("6000")));
    EXPECT_TRUE(culvertsheet::IsWholeNumber(QStringLiteral(" 700 ")));
    for (const char* s : {"", "  ", "100.077", "H3=102.14", "1:0.75", "БЛ2.302", "-5240"})
        EXPECT_FALSE(culvertsheet::IsWholeNumber(QString::fromUtf8(s))) << s;
}

namespace {

// The number "123" of the dimension line from (0, 0) to (10, 0), written as it stood before it was found to
// have no clear place along its line: centred 1 over the line's middle, turned by 30°.
TDwgText* StrandedNumber(TDwgMaker& maker) {
    maker.TextHeight = 2.5;
    maker.Line(0, 0, 10, 0);
    return maker.TextEx(1, QStringLiteral("123"), 5, 1, 2.5, 30, 1, 0);
}

const TCadFrame WideView{-100, -100, 100, 100};

} // namespace

// With nothing but its own line round it, the number goes on the shortest leader: 2 long from the line's
// middle (5, 0) at 60°, its end at (6, √3), the text level 1 right of that end and 1 over it, the shelf from
// the leader's end 1 past the text's far end.
TEST(DimensionNumberTest, ANumberOnAShelfTakesTheShortestLeaderUpFromItsLinesMiddle) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TDwgText* number = StrandedNumber(maker);
    const double w = culvertsheet::MeasuredTextWidth(maker, QStringLiteral("123"));
    ASSERT_TRUE(culvertsheet::SetNumberOnShelf(maker, *number, {0, 0}, {10, 0}, 20, WideView));
    EXPECT_NEAR(number->Rotation(), 0, 1e-12);
    EXPECT_EQ(number->Alignment(), 0);
    EXPECT_NEAR(number->Position().X, 7, 1e-9);
    EXPECT_NEAR(number->Position().Y, 1 + std::sqrt(3.0), 1e-9);
    ASSERT_EQ(maker.Block->Entities().Count(), 4);
    const auto* leader = dynamic_cast<const TDwgLine*>(maker.Block->Entities().GetEntity(2));
    const auto* shelf = dynamic_cast<const TDwgLine*>(maker.Block->Entities().GetEntity(3));
    ASSERT_TRUE(leader && shelf);
    EXPECT_NEAR(leader->StartPoint().X, 5, 1e-9);
    EXPECT_NEAR(leader->StartPoint().Y, 0, 1e-9);
    EXPECT_NEAR(leader->EndPoint().X, 6, 1e-9);
    EXPECT_NEAR(leader->EndPoint().Y, std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(shelf->EndPoint().X, 6 + w + 2, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().Y, std::sqrt(3.0), 1e-9);
}

// A block 2.5 high along the whole line from 1.5 over it leaves the text no room between them: over the
// block a leader crosses its two sides (each as 5 mm more) and at 60° rises at least 4.5 (to put the text's
// foot 0.9 over the block's top, 4). Under the line the leader crosses nothing: it falls at -60° from the
// middle, as long as takes the text's top 0.9 under the line (its base line at -L·√3/2 + 1, its top 2.5
// higher: L = 4.4·2/√3 ≈ 5.08), the text 1 right of the leader's end.
TEST(DimensionNumberTest, ANumberWithNoRoomAboveItsLineHangsOnAShelfUnderIt) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TDwgText* number = StrandedNumber(maker);
    maker.Rectangle(-30, 1.5, 40, 4, 0);
    ASSERT_TRUE(culvertsheet::SetNumberOnShelf(maker, *number, {0, 0}, {10, 0}, 20, WideView));
    const double lead = 8.8 / std::sqrt(3.0);
    EXPECT_NEAR(number->Position().X, 5 + lead / 2 + 1, 1e-6);
    EXPECT_NEAR(number->Position().Y, -3.4, 1e-6);
}

// A view too small to hold the number anywhere on a shelf: the number stays as it stands, turned as it
// was, and nothing is drawn.
TEST(DimensionNumberTest, ANumberNoShelfInItsViewHoldsStaysWhereItStands) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TDwgText* number = StrandedNumber(maker);
    const TVec3 before = number->Position();
    const double turn = number->Rotation();
    ASSERT_GT(turn, 0);
    EXPECT_FALSE(culvertsheet::SetNumberOnShelf(maker, *number, {0, 0}, {10, 0}, 20, {-1, -1, 11, 1}));
    EXPECT_NEAR(number->Position().X, before.X, 1e-12);
    EXPECT_NEAR(number->Position().Y, before.Y, 1e-12);
    EXPECT_NEAR(number->Rotation(), turn, 1e-9);
    EXPECT_EQ(maker.Block->Entities().Count(), 2);
}

// Whether a mark's text 5 wide and 2.5 high on the base line from (0, 0), its shelf 1 under it, stands
// clear: its box down to the shelf, 0.3 round it, is x -0.3 to 5.3, y -1.3 to 2.8.
TEST(DimensionNumberTest, AMarksTextIsClearWhenNothingButItsOwnComesIntoItsBox) {
    struct TCase {
        const char* What;
        double X1, Y1, X2, Y2;
        bool Own, Clear;
    };
    const TCase cases[] = {
        {"a line through the letters", -2, 1, 8, 1, false, false},
        {"its own leader through them", -2, 1, 8, 1, true, true},
        {"a line 0.2 under the shelf", -2, -1.2, 8, -1.2, false, false},
        {"a line 0.4 under the shelf", -2, -1.4, 8, -1.4, false, true},
        {"an upright line 0.2 past its end", 5.2, -5, 5.2, 5, false, false},
        {"an upright line 0.4 past its end", 5.4, -5, 5.4, 5, false, true},
    };
    for (const TCase& c : cases) {
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        const TEntity* line = maker.Line(c.X1, c.Y1, c.X2, c.Y2);
        std::vector<const TEntity*> own;
        if (c.Own)
            own.push_back(line);
        EXPECT_EQ(culvertsheet::MarkTextClear(maker, 5, 2.5, 0, 0, 1, own), c.Clear) << c.What;
    }
    // A text overlapping the box is in the way unless it is the mark's own.
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    const TEntity* text = maker.TextEx(0, QStringLiteral("7"), 5.2, 0, 2.5, 0, 1, 0);
    EXPECT_FALSE(culvertsheet::MarkTextClear(maker, 5, 2.5, 0, 0, 1));
    EXPECT_TRUE(culvertsheet::MarkTextClear(maker, 5, 2.5, 0, 0, 1, {text}));
}
