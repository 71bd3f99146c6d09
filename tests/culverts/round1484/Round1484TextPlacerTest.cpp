// Labels of the series' views taken off the outlines drawn over them. Without fonts a text is as long as
// its characters times its height: "AAAA" 2.5 high is 10 long; a stroke counts where it passes through the
// text's box shrunk by a tenth of its height (0.25) on every side.
#include "culverts/round1484/Round1484TextPlacer.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/symbology/FontManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

namespace {

class Round1484LabelsOffOutlines : public ::testing::Test {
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
TEST_F(Round1484LabelsOffOutlines, ALabelMovesTheLeastDistanceOffTheOutlineWithItsShelfAndLeader) {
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
TEST_F(Round1484LabelsOffOutlines, ALabelGoesPastTheTextsInItsWay) {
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
TEST_F(Round1484LabelsOffOutlines, AnUprightTextMovesAlongItsBaseLineAndLinesAndTextsAloneDoNotMoveIt) {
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

} // namespace
