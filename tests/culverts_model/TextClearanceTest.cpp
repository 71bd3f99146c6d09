// The box views' finishing pass: a later text written over an earlier one moves the least distance that
// clears it, texts before the view are left alone, and the view's frame is made to hold the drawing.
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/core/CadTypes.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/symbology/FontManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// The sheet's font "TXT" is the Hershey simplex face, 21 units from its base line to its capitals:
// a digit advances 20 units and a point 8, so "100.11" 2.1 high is (5 · 20 + 8) / 21 · 2.1 = 10.8 wide,
// where one height per character would give 12.6.
class TextMeasure : public ::testing::Test {
protected:
    void SetUp() override { ResetFontManager(QStringLiteral(VELTA_FONTS_DIR)); }
    void TearDown() override { ResetFontManager(QString()); }
};

TEST_F(TextMeasure, ATextIsAsWideAsItsFontsAdvances) {
    TDrawing drawing;
    drawing.Clear();
    EXPECT_NEAR(culvertsheet::MeasuredTextWidth(&drawing, QStringLiteral("100.11"), 2.1), 10.8, 1e-9);
    EXPECT_NEAR(culvertsheet::MeasuredTextWidth(&drawing, QStringLiteral("100.11"), 2.1, 0.8), 8.64, 1e-9);
    TDwgMaker maker(&drawing);
    // Centred at (10, 20), and turned a right angle about that point.
    TDwgText* level = maker.TextEx(1, QStringLiteral("100.11"), 10, 20, 2.1, 0, 1, 0);
    const TCadFrame box = culvertsheet::MeasuredTextBox(*level);
    EXPECT_NEAR(box.Left, 4.6, 1e-9);
    EXPECT_NEAR(box.Right, 15.4, 1e-9);
    EXPECT_NEAR(box.Bottom, 20, 1e-9);
    EXPECT_NEAR(box.Top, 22.1, 1e-9);
    TDwgText* turned = maker.TextEx(0, QStringLiteral("100.11"), 10, 20, 2.1, 90, 1, 0);
    const TCadFrame up = culvertsheet::MeasuredTextBox(*turned);
    EXPECT_NEAR(up.Left, 7.9, 1e-9);
    EXPECT_NEAR(up.Right, 10, 1e-9);
    EXPECT_NEAR(up.Bottom, 20, 1e-9);
    EXPECT_NEAR(up.Top, 30.8, 1e-9);
}

// The model's pass measures the same way: "100.11" 2.1 high ends at 10.8, so "22" written at 11.2 on the
// same line is clear of it (by one height per character it would reach 12.6 and move).
TEST_F(TextMeasure, TheViewsPassClearsTextsByTheirMeasuredWidths) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextEx(0, QStringLiteral("100.11"), 0, 0, 2.1, 0, 1, 0);
    TDwgText* clear = maker.TextEx(0, QStringLiteral("22"), 11.2, 0, 2.1, 0, 1, 0);
    TDwgText* over = maker.TextEx(0, QStringLiteral("33"), 10.5, 1, 2.1, 0, 1, 0);
    ClearTextOverprints(maker, 0);
    EXPECT_NEAR(clear->Position().X, 11.2, 1e-9);
    EXPECT_NEAR(clear->Position().Y, 0, 1e-9);
    // "33" overlaps both: up 1.1 + 0.3 clears them, the least move.
    EXPECT_NEAR(over->Position().X, 10.5, 1e-9);
    EXPECT_NEAR(over->Position().Y, 2.4, 1e-9);
}

// Without an installed font a text is one height per character wide.
TEST(TextMeasureWithoutFonts, OneHeightPerCharacter) {
    ResetFontManager(QString());
    TDrawing drawing;
    drawing.Clear();
    EXPECT_NEAR(culvertsheet::MeasuredTextWidth(&drawing, QStringLiteral("100.11"), 2.1), 12.6, 1e-9);
    EXPECT_NEAR(culvertsheet::MeasuredTextWidth(nullptr, QStringLiteral("ab"), 2.5, 0.8), 4.0, 1e-9);
}

// The index finds the boxes near a box, each once however many cells they share, and moves a box the
// least way past every box in its way.
TEST(BoxIndex, FindsNearBoxesOnceAndClearsTheLeastWay) {
    culvertsheet::TBoxIndex index;
    index.Add({0, 0, 40, 5});      // 0: over five cells
    index.Add({0, 5.5, 40, 10});   // 1: just above it
    index.Add({100, 0, 110, 5});   // 2: far right
    index.Add({std::nan(""), 0, 1, 1}); // 3: kept, never found
    std::vector<size_t> near;
    index.ForEachNear({5, 1, 35, 4}, 0, [&](size_t i) { near.push_back(i); });
    EXPECT_EQ(near, (std::vector<size_t>{0}));
    near.clear();
    index.ForEachNear({5, 1, 35, 4}, 2, [&](size_t i) { near.push_back(i); });
    std::sort(near.begin(), near.end());
    EXPECT_EQ(near, (std::vector<size_t>{0, 1}));
    EXPECT_FALSE(index.Overlaps({41, 0, 60, 5}));
    EXPECT_TRUE(index.Overlaps({41, 0, 60, 5}, 2));
    EXPECT_EQ(index.Count(), 4u);

    // A box over the first's left end: up it goes past both (10 − 1 + 0.5), down past the first (4 + 0.5),
    // left by 10 + 0.5, right by 70 + 0.5: down is the least.
    const TCadPos least = index.Clearance({-30, 1, 10, 4}, 0.5);
    EXPECT_NEAR(least.X, 0, 1e-9);
    EXPECT_NEAR(least.Y, -4.5, 1e-9);
    // Only up: past the first into the second, and past that too.
    const TCadPos up = index.Clearance({-30, 1, 10, 4}, 0.5, culvertsheet::TBoxIndex::Up);
    EXPECT_NEAR(up.X, 0, 1e-9);
    EXPECT_NEAR(up.Y, 9.5, 1e-9);
    // A box in the clear stays.
    const TCadPos none = index.Clearance({50, 0, 60, 5}, 0.5);
    EXPECT_EQ(none.X, 0);
    EXPECT_EQ(none.Y, 0);
}

} // namespace
