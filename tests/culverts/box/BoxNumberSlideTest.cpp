// Dimension numbers and callouts written before the outlines round them are set again once those are
// drawn: a number an outline crosses goes along its own line the least way that clears it, within its own
// length; a callout goes along its shelf with its second line and its leaders' ends.
#include "culverts/box/BoxDrawingSupport.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

namespace {

// A block from (X1, Y1) to (X2, Y2) drawn as a closed outline.
void Block(TDwgMaker& maker, double x1, double y1, double x2, double y2) {
    TPosArray points;
    for (const TCadPos& p : {TCadPos{x1, y1}, TCadPos{x2, y1}, TCadPos{x2, y2}, TCadPos{x1, y2}})
        points.AddPos(p);
    maker.Polyline(points, true, 0);
}

int32_t Count(const TDwgMaker& maker) {
    return maker.Block->Entities().Count();
}

struct BoxNumberSlideTest : ::testing::Test {
    TDrawing Drawing;
    // Made on the cleared drawing, so that it writes into its block.
    TDwgMaker Maker{(Drawing.Clear(), &Drawing)};
};

TEST_F(BoxNumberSlideTest, AnUprightNumberOverABlocksCornerRisesAlongItsLineTheLeastWay) {
    // Read upwards from (22, 9), 2.5 high: its box spans x 19.5 to 22 from y = 9 up. The block's top
    // (y = 10) and its right side (x = 20) cross it; rising, its foot passes the top by the gap of 0.3:
    // by 1.3. Sinking would take it under the whole side, further than its own length.
    const int32_t first = Count(Maker);
    TDwgText* number = Maker.TextEx(0, QStringLiteral("850"), 22, 9, 2.5, 90, 1, 0);
    // A number well clear of the block stays; one written before First is left alone though crossed.
    TDwgText* clear = Maker.TextEx(0, QStringLiteral("850"), 40, 9, 2.5, 90, 1, 0);
    // One whose box (x 59 to 61.5, from y = 3 up) a side 30 high crosses would go further than its own
    // length either way: it stays.
    TDwgText* tall = Maker.TextEx(0, QStringLiteral("850"), 61.5, 3, 2.5, 90, 1, 0);
    const int32_t end = Count(Maker);
    Block(Maker, 0, 0, 20, 10);
    Block(Maker, 50, 0, 60, 30);
    boxdraw::SlideNumbersAlongLines(Maker, first + 1, end);
    EXPECT_NEAR(number->Position().X, 22, 1e-9);
    EXPECT_NEAR(number->Position().Y, 9, 1e-9);
    boxdraw::SlideNumbersAlongLines(Maker, first, end);
    EXPECT_NEAR(number->Position().X, 22, 1e-9);
    EXPECT_NEAR(number->Position().Y, 10.3, 1e-9);
    EXPECT_NEAR(clear->Position().X, 40, 1e-9);
    EXPECT_NEAR(clear->Position().Y, 9, 1e-9);
    EXPECT_NEAR(tall->Position().Y, 3, 1e-9);
}

TEST_F(BoxNumberSlideTest, AnUprightNumberWhoseHeadABlockCrossesSinksUnderIt) {
    // Its box from y = 10.5 - L to 10.5 (L its length), x 19.5 to 22, its head over the block's bottom
    // right corner (the bottom at y = 10 and the side at x = 20 going up from it): sinking by 0.5 + 0.3
    // clears both; rising would take it over the block's full height of 10.
    const double length = culvertsheet::MeasuredTextWidth(&Drawing, QStringLiteral("850"), 2.5);
    const int32_t first = Count(Maker);
    TDwgText* number = Maker.TextEx(0, QStringLiteral("850"), 22, 10.5 - length, 2.5, 90, 1, 0);
    const int32_t end = Count(Maker);
    Block(Maker, 0, 10, 20, 20);
    boxdraw::SlideNumbersAlongLines(Maker, first, end);
    EXPECT_NEAR(number->Position().X, 22, 1e-9);
    EXPECT_NEAR(number->Position().Y, 10.5 - length - 0.8, 1e-9);
}

TEST_F(BoxNumberSlideTest, ALevelNumberGoesSidewaysAndAnAslantOneStays) {
    // From (19, 5) along x: the block's right side (x = 20) runs through it; its left end goes 0.3 past the
    // side, to 20.3, a shorter way than its right end back 0.3 before the side. At 45 degrees over the
    // block's bottom right corner, a number stays.
    const int32_t first = Count(Maker);
    TDwgText* level = Maker.TextEx(0, QStringLiteral("400"), 19, 5, 2.5, 0, 1, 0);
    TDwgText* aslant = Maker.TextEx(0, QStringLiteral("400"), 19, -3, 2.5, 45, 1, 0);
    const int32_t end = Count(Maker);
    Block(Maker, 0, 0, 20, 10);
    boxdraw::SlideNumbersAlongLines(Maker, first, end);
    EXPECT_NEAR(level->Position().X, 20.3, 1e-9);
    EXPECT_NEAR(level->Position().Y, 5, 1e-9);
    EXPECT_NEAR(aslant->Position().X, 19, 1e-9);
    EXPECT_NEAR(aslant->Position().Y, -3, 1e-9);
}

TEST_F(BoxNumberSlideTest, ACalloutOnABlockGoesAlongItsShelfWithItsSecondLineAndLeader) {
    // A callout as the pitching plan writes it: its leader from (30, 20) to the shelf's start P = (26, 5),
    // the shelf from P leftwards as long as the text, the first line standing 1 over it from its left end,
    // the second under it. A block whose left side (x = 24) runs through the first line, drawn after: its
    // room (text and shelf, x from 26 - L to 26) goes left until its right end is 0.3 before the side,
    // by 2.3, its leader's end and its second line with it; the leader's other end stays.
    const double h = 2.5, length = 4 * h;
    const int32_t first = Count(Maker);
    TDwgLine* leader = Maker.Line(30, 20, 26, 5);
    TDwgLine* shelf = Maker.Line(26, 5, 26 - length, 5);
    TDwgText* upper = Maker.TextEx(0, QStringLiteral("Упор"), 26 - length, 6, h, 0, 1, 0);
    TDwgText* lower = Maker.TextEx(0, QStringLiteral("B20"), 26 - length + 1, 5 - 1 - h, h, 0, 1, 0);
    // A level line followed by a text 1 over it that does not start at the line's left end is no callout.
    TDwgLine* line = Maker.Line(60, 5, 50, 5);
    TDwgText* other = Maker.TextEx(0, QStringLiteral("Упор"), 55, 6, h, 0, 1, 0);
    const int32_t end = Count(Maker);
    Block(Maker, 24, 4, 40, 12);
    Block(Maker, 57, 4, 70, 12);
    boxdraw::PlaceCallouts(Maker, first, end);
    EXPECT_NEAR(upper->Position().X, 26 - length - 2.3, 1e-9);
    EXPECT_NEAR(upper->Position().Y, 6, 1e-9);
    EXPECT_NEAR(lower->Position().X, 26 - length + 1 - 2.3, 1e-9);
    EXPECT_NEAR(lower->Position().Y, 5 - 1 - h, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().X, 23.7, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().X, 23.7 - length, 1e-9);
    EXPECT_NEAR(leader->EndPoint().X, 23.7, 1e-9);
    EXPECT_NEAR(leader->EndPoint().Y, 5, 1e-9);
    EXPECT_NEAR(leader->StartPoint().X, 30, 1e-9);
    EXPECT_NEAR(other->Position().X, 55, 1e-9);
    EXPECT_NEAR(line->StartPoint().X, 60, 1e-9);
}

} // namespace
