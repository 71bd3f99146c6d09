// The box views' finishing pass: a later text written over an earlier one moves the least distance that
// clears it, texts before the view are left alone, and the view's frame is made to hold the drawing.
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/core/CadTypes.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A drawing without fonts measures a text as its length times its height: "AAAA" 2.5 high is 10 wide.
TEST(TextClearance, ALaterTextMovesTheLeastDistanceThatClearsTheEarlierOne) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TDwgText* before = maker.TextEx(0, QStringLiteral("CCCC"), 0, 0, 2.5, 0, 1, 0);
    const int32_t first = maker.Block->Entities().Count();
    TDwgText* a = maker.TextEx(0, QStringLiteral("AAAA"), 0, 0, 2.5, 0, 1, 0);
    TDwgText* b = maker.TextEx(0, QStringLiteral("BBBB"), 1, 0.5, 2.5, 0, 1, 0);
    TDwgText* apart = maker.TextEx(0, QStringLiteral("DDDD"), 30, 0, 2.5, 0, 1, 0);
    ClearTextOverprints(maker, first);
    // Up 2.5 − 0.5 and the 0.3 gap; down would take 3.3, right 9.3, left 11.3.
    EXPECT_NEAR(b->Position().X, 1, 1e-9);
    EXPECT_NEAR(b->Position().Y, 2.8, 1e-9);
    // The first text of the view, one apart and one written before the view stay.
    EXPECT_NEAR(a->Position().Y, 0, 1e-9);
    EXPECT_NEAR(apart->Position().X, 30, 1e-9);
    EXPECT_NEAR(before->Position().Y, 0, 1e-9);
}

TEST(TextClearance, ATextMovesPastEveryTextItWouldHitOnItsWay) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextEx(0, QStringLiteral("AAAAAAAAAAAA"), 0, 0, 2.5, 0, 1, 0);
    maker.TextEx(0, QStringLiteral("AAAAAAAAAAAA"), 0, 2.9, 2.5, 0, 1, 0);
    maker.TextEx(0, QStringLiteral("AAAAAAAAAAAA"), 0, -2.9, 2.5, 0, 1, 0);
    TDwgText* c = maker.TextEx(0, QStringLiteral("BB"), 10, 0, 2.5, 0, 1, 0);
    ClearTextOverprints(maker, 0);
    // Up past the first text it meets the second and goes past that too, to 5.4 + 0.3; down is as far,
    // right takes 20.3 and left 15.3.
    EXPECT_NEAR(c->Position().X, 10, 1e-9);
    EXPECT_NEAR(c->Position().Y, 5.7, 1e-9);
}

TEST(TextClearance, TheFrameHoldsTheDrawingItsCornerKept) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TDwgLine* line = maker.Line(5, 2, 60, 25);
    TCadFrame rect{10, 0, 50, 20};
    FitViewFrame(maker, 0, rect);
    // Moved right by 5 and down by 5; the right and bottom sides go out to the line.
    EXPECT_NEAR(line->StartPoint().X, 10, 1e-9);
    EXPECT_NEAR(line->StartPoint().Y, -3, 1e-9);
    EXPECT_NEAR(line->EndPoint().X, 65, 1e-9);
    EXPECT_NEAR(line->EndPoint().Y, 20, 1e-9);
    EXPECT_EQ(rect, (TCadFrame{10, -3, 65, 20}));
    // A drawing inside its frame stays and so does the frame.
    TCadFrame wide{0, -10, 100, 30};
    FitViewFrame(maker, 0, wide);
    EXPECT_EQ(wide, (TCadFrame{0, -10, 100, 30}));
    EXPECT_NEAR(line->StartPoint().X, 10, 1e-9);
}

// A text no drawing places (a coordinate of 5e276, NaN, a height of a kilometre) is left where it is and
// kept out of the clearance, which still works for the texts around it.
TEST(TextClearance, TextsBeyondAnySheetAreLeftAlone) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextEx(0, QStringLiteral("AAAA"), 0, 0, 2.5, 0, 1, 0);
    TDwgText* far = maker.TextEx(0, QStringLiteral("FFFF"), 5e276, 0, 2.5, 0, 1, 0);
    TDwgText* nan = maker.TextEx(0, QStringLiteral("NNNN"), std::nan(""), 0, 2.5, 0, 1, 0);
    TDwgText* huge = maker.TextEx(0, QStringLiteral("HHHH"), 0, 0, 1e6, 0, 1, 0);
    TDwgText* b = maker.TextEx(0, QStringLiteral("BBBB"), 1, 0.5, 2.5, 0, 1, 0);
    ClearTextOverprints(maker, 0);
    EXPECT_EQ(far->Position().X, 5e276);
    EXPECT_TRUE(std::isnan(nan->Position().X));
    EXPECT_EQ(huge->Position().Y, 0);
    EXPECT_NEAR(b->Position().Y, 2.8, 1e-9);
    TCadFrame rect{-10, -10, 50, 20};
    FitViewFrame(maker, 0, rect);
    EXPECT_TRUE(std::isfinite(rect.Left) && std::isfinite(rect.Right) && std::isfinite(rect.Bottom) &&
                std::isfinite(rect.Top));
}

} // namespace
