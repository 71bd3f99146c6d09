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
// there, so the number slides along its line until its box (W wide, 0.3 kept round it) leaves the blocks: to the left its right end 5 + W/2 + 0.3 − t at 3 or before; to the right it would
// have to pass the caption written on the upper block as well (its left end 5 − W/2 − 0.3 + t at the
// caption's right end, 3.5 + W·2/3), which is further.
TEST(DimensionNumberTest, ANumberBetweenBlocksOnBothSidesSlidesAlongItsLine) {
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
    const double left = 5 + w / 2 + 0.3 - 3;
    ASSERT_LT(left, 3.5 + w * 2 / 3 - (5 - w / 2 - 0.3));
    EXPECT_NEAR(number->Position().X - before.X, -left, 1e-9);
    EXPECT_NEAR(number->Position().Y - before.Y, 0, 1e-9);
    EXPECT_NEAR(caption->Position().X, 3.5, 1e-9);
    EXPECT_NEAR(caption->Position().Y, 3, 1e-9);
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
