// Dimension numbers written before the outlines round them are set again once those are drawn: a number
// an outline crosses goes along its own line the least way that clears it, within twice its own length, or
// to its line's other side where that is the lesser move.
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

int32_t Count(const TDwgMaker& maker) {
    return maker.Block->Entities().Count();
}

struct DimensionNumberSlideTest : ::testing::Test {
    TDrawing Drawing;
    // Made on the cleared drawing, so that it writes into its block.
    TDwgMaker Maker{(Drawing.Clear(), &Drawing)};
};

TEST_F(DimensionNumberSlideTest, AnUprightNumberOverABlocksCornerRisesAlongItsLineTheLeastWay) {
    // Read upwards from (22, 9), 2.5 high: its box spans x 19.5 to 22 from y = 9 up. The block's top
    // (y = 10) and its right side (x = 20) cross it; rising, its foot passes the top by the gap of 0.3:
    // by 1.3. Sinking would take it under the whole side, further than its own length.
    const int32_t first = Count(Maker);
    TDwgText* number = Maker.TextEx(0, QStringLiteral("850"), 22, 9, 2.5, 90, 1, 0);
    // A number well clear of the block stays; one written before First is left alone though crossed.
    TDwgText* clear = Maker.TextEx(0, QStringLiteral("850"), 40, 9, 2.5, 90, 1, 0);
    // One whose box (x 59 to 61.5, from y = 3 up, L long) the side x = 60 of a block 30 high crosses: down,
    // its head 3 + L + 0.3 under the block's bottom, is a longer way than over to its line's other side, the
    // text's height and 2 further right (x 63.5 to 66), where it stands clear.
    TDwgText* tall = Maker.TextEx(0, QStringLiteral("850"), 61.5, 3, 2.5, 90, 1, 0);
    const int32_t end = Count(Maker);
    Maker.Rectangle(0, 0, 20, 10, 0);
    Maker.Rectangle(50, 0, 60, 30, 0);
    culvertsheet::ClearDimensionNumbers(Maker, first + 1, end);
    EXPECT_NEAR(number->Position().X, 22, 1e-9);
    EXPECT_NEAR(number->Position().Y, 9, 1e-9);
    culvertsheet::ClearDimensionNumbers(Maker, first, end);
    EXPECT_NEAR(number->Position().X, 22, 1e-9);
    EXPECT_NEAR(number->Position().Y, 10.3, 1e-9);
    EXPECT_NEAR(clear->Position().X, 40, 1e-9);
    EXPECT_NEAR(clear->Position().Y, 9, 1e-9);
    EXPECT_NEAR(tall->Position().X, 66, 1e-9);
    EXPECT_NEAR(tall->Position().Y, 3, 1e-9);
}

TEST_F(DimensionNumberSlideTest, AnUprightNumberWhoseHeadABlockCrossesSinksUnderIt) {
    // Its box from y = 10.5 - L to 10.5 (L its length), x 19.5 to 22, its head over the block's bottom
    // right corner (the bottom at y = 10 and the side at x = 20 going up from it): sinking by 0.5 + 0.3
    // clears both; rising would take it over the block's full height of 10.
    const double length = culvertsheet::MeasuredTextWidth(&Drawing, QStringLiteral("850"), 2.5);
    const int32_t first = Count(Maker);
    TDwgText* number = Maker.TextEx(0, QStringLiteral("850"), 22, 10.5 - length, 2.5, 90, 1, 0);
    const int32_t end = Count(Maker);
    Maker.Rectangle(0, 10, 20, 20, 0);
    culvertsheet::ClearDimensionNumbers(Maker, first, end);
    EXPECT_NEAR(number->Position().X, 22, 1e-9);
    EXPECT_NEAR(number->Position().Y, 10.5 - length - 0.8, 1e-9);
}

TEST_F(DimensionNumberSlideTest, ALevelNumberGoesSidewaysAndAnAslantOneOffTheBlock) {
    // From (19, 5) along x: the block's right side (x = 20) runs through it; its left end goes 0.3 past the
    // side, to 20.3, a shorter way than its right end back 0.3 before the side. At 45 degrees over the
    // block's bottom right corner, a number goes off the block keeping its slant.
    const int32_t first = Count(Maker);
    TDwgText* level = Maker.TextEx(0, QStringLiteral("400"), 19, 5, 2.5, 0, 1, 0);
    TDwgText* aslant = Maker.TextEx(0, QStringLiteral("400"), 19, -3, 2.5, 45, 1, 0);
    const int32_t end = Count(Maker);
    Maker.Rectangle(0, 0, 20, 10, 0);
    culvertsheet::ClearDimensionNumbers(Maker, first, end);
    EXPECT_NEAR(level->Position().X, 20.3, 1e-9);
    EXPECT_NEAR(level->Position().Y, 5, 1e-9);
    EXPECT_NEAR(aslant->Rotation(), std::numbers::pi / 4, 1e-9);
    const TCadFrame box = culvertsheet::MeasuredTextBox(*aslant);
    const culvertsheet::TBlockOutlines& outlines = culvertsheet::OutlinesOf(Maker);
    for (const culvertsheet::TStroke& stroke : outlines.Strokes)
        EXPECT_FALSE(culvertsheet::Crosses(stroke, box)) << stroke.X1 << " " << stroke.Y1;
}

} // namespace
