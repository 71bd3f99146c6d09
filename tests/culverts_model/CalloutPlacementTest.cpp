// Callouts written before the outlines round them are set again once those are drawn: a callout goes along
// its shelf with its second line and its leaders' ends; callouts noted while a view is drawn are set when
// its text clearance goes.
#include "culverts/model/CulvertsLeaderEnds.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

namespace {

int32_t Count(const TDwgMaker& maker) {
    return maker.Block->Entities().Count();
}

struct CalloutPlacementTest : ::testing::Test {
    TDrawing Drawing;
    // Made on the cleared drawing, so that it writes into its block.
    TDwgMaker Maker{(Drawing.Clear(), &Drawing)};
};

TEST_F(CalloutPlacementTest, ACalloutOnABlockGoesAlongItsShelfWithItsSecondLineAndLeader) {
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
    Maker.Rectangle(24, 4, 40, 12, 0);
    Maker.Rectangle(57, 4, 70, 12, 0);
    culvertsheet::PlaceCallouts(Maker, first, end);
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

TEST_F(CalloutPlacementTest, AnUprightLineThroughACalloutIsClearedNotRisenPast) {
    // The callout of the test above, its leader from (30, 20) to P = (26, 5), its first line "Упор" from 16 to
    // 26 over the shelf at y = 5; an upright line (no outline) at x = 20 from y = -50 to 50 drawn after runs
    // through its letters. Rising passes nothing of such a line: the callout slides along its shelf, right
    // by 4.3 (its left end 0.3 past the line) rather than left by 6.3, its leader's end with it to (30.3, 5).
    const double h = 2.5, length = 4 * h;
    const int32_t first = Count(Maker);
    TDwgLine* leader = Maker.Line(30, 20, 26, 5);
    TDwgLine* shelf = Maker.Line(26, 5, 26 - length, 5);
    TDwgText* text = Maker.TextEx(0, QStringLiteral("Упор"), 26 - length, 6, h, 0, 1, 0);
    const int32_t end = Count(Maker);
    Maker.Line(20, -50, 20, 50);
    culvertsheet::PlaceCallouts(Maker, first, end);
    EXPECT_NEAR(text->Position().X, 20.3, 1e-9);
    EXPECT_NEAR(text->Position().Y, 6, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().X, 30.3, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().X, 20.3, 1e-9);
    EXPECT_NEAR(leader->EndPoint().X, 30.3, 1e-9);
    EXPECT_NEAR(leader->EndPoint().Y, 5, 1e-9);
}

TEST_F(CalloutPlacementTest, ACalloutWhoseOwnLeaderRunsThroughItsTextSlidesOffIt) {
    // A callout with its shelf from P = (10, 5) rightwards, "Упор" from 10 to 20 over it (its letters, the box
    // shrunk by 0.2 of its height, from x 10.5, y 6.5 to 8), and its leader from (14.6, 20) to P: up to the right
    // from the shelf's left end, back through the first letter (at y = 8, x = 10.8). Nothing else is drawn.
    // Along its shelf right by d, the leader meets the letters' top at x = 10 + d + 3·(4.6 − d)/15, clear of
    // their left edge 10.5 + d from d = 2.1 on: the callout goes to the first step of 0.5 past that, 2.5,
    // its leader's end with it; up, down, along the leader or turned it would go farther.
    const double h = 2.5, length = 4 * h;
    const int32_t first = Count(Maker);
    TDwgLine* leader = Maker.Line(14.6, 20, 10, 5);
    TDwgLine* shelf = Maker.Line(10, 5, 10 + length, 5);
    TDwgText* text = Maker.TextEx(0, QStringLiteral("Упор"), 10, 6, h, 0, 1, 0);
    const int32_t end = Count(Maker);
    culvertsheet::PlaceCallouts(Maker, first, end);
    EXPECT_NEAR(text->Position().X, 12.5, 1e-9);
    EXPECT_NEAR(text->Position().Y, 6, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().X, 12.5, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().X, 12.5 + length, 1e-9);
    EXPECT_NEAR(leader->EndPoint().X, 12.5, 1e-9);
    EXPECT_NEAR(leader->EndPoint().Y, 5, 1e-9);
    EXPECT_NEAR(leader->StartPoint().X, 14.6, 1e-9);
    EXPECT_NEAR(leader->StartPoint().Y, 20, 1e-9);
}

TEST_F(CalloutPlacementTest, ALineThroughACalloutsSecondTextMovesTheWholeCallout) {
    // A callout with a leader straight up from (26, -20) to P = (26, 5), its shelf from P leftwards, "Упор"
    // from 16 to 26 over it (y 6 to 8.5) and "B20" under it (x 17 to 24.5, y 1.5 to 4). A level line at
    // y = 2.5 from x = 0 to 40 drawn after runs through "B20" alone. Along the shelf the callout would go
    // right by 15.8 ("B20" from 40.3); down by 1.8 ("B20"'s top 0.3 under the line); up by 1.3 ("B20"'s
    // bottom 0.3 over it), which it takes with both texts, the shelf and the leader's end.
    const double h = 2.5, length = 4 * h;
    const int32_t first = Count(Maker);
    TDwgLine* leader = Maker.Line(26, -20, 26, 5);
    TDwgLine* shelf = Maker.Line(26, 5, 26 - length, 5);
    TDwgText* upper = Maker.TextEx(0, QStringLiteral("Упор"), 26 - length, 6, h, 0, 1, 0);
    TDwgText* lower = Maker.TextEx(0, QStringLiteral("B20"), 17, 5 - 1 - h, h, 0, 1, 0);
    const int32_t end = Count(Maker);
    Maker.Line(0, 2.5, 40, 2.5);
    culvertsheet::PlaceCallouts(Maker, first, end);
    EXPECT_NEAR(upper->Position().X, 16, 1e-9);
    EXPECT_NEAR(upper->Position().Y, 7.3, 1e-9);
    EXPECT_NEAR(lower->Position().X, 17, 1e-9);
    EXPECT_NEAR(lower->Position().Y, 2.8, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().Y, 6.3, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().Y, 6.3, 1e-9);
    EXPECT_NEAR(leader->EndPoint().X, 26, 1e-9);
    EXPECT_NEAR(leader->EndPoint().Y, 6.3, 1e-9);
    EXPECT_NEAR(leader->StartPoint().Y, -20, 1e-9);
}

TEST_F(CalloutPlacementTest, NotedCalloutsAreSetWhenTheViewIsDrawnTheOthersByItsLastPass) {
    // Two callouts alike, the shelf from P = (26, 5) leftwards, a block's left side at x = 24 drawn over
    // each after; only the first is noted. While the view draws, both stand; when its clearance goes, the
    // noted one goes left by 2.3 (its room's right end 0.3 before the side) with the noted callouts, the other
    // as far by the view's last pass, which clears every text a stroke not its own runs through; a third,
    // under no block, stays.
    const double h = 2.5, length = 4 * h;
    TCadFrame rect{-100, -100, 100, 100};
    TDwgText* noted = nullptr;
    TDwgText* unnoted = nullptr;
    TDwgText* clear = nullptr;
    {
        const TViewTextClearance clearance(Maker, rect);
        const int32_t first = Count(Maker);
        Maker.Line(26, 5, 26 - length, 5);
        noted = Maker.TextEx(0, QStringLiteral("Упор"), 26 - length, 6, h, 0, 1, 0);
        culvertsheet::NoteCallouts(Maker, first, Count(Maker));
        Maker.Line(26, 45, 26 - length, 45);
        unnoted = Maker.TextEx(0, QStringLiteral("Упор"), 26 - length, 46, h, 0, 1, 0);
        Maker.Line(26, 85, 26 - length, 85);
        clear = Maker.TextEx(0, QStringLiteral("Упор"), 26 - length, 86, h, 0, 1, 0);
        Maker.Rectangle(24, 4, 40, 12, 0);
        Maker.Rectangle(24, 44, 40, 52, 0);
        EXPECT_NEAR(noted->Position().X, 26 - length, 1e-9);
        EXPECT_NEAR(unnoted->Position().X, 26 - length, 1e-9);
    }
    EXPECT_NEAR(noted->Position().X, 26 - length - 2.3, 1e-9);
    EXPECT_NEAR(noted->Position().Y, 6, 1e-9);
    EXPECT_NEAR(unnoted->Position().X, 26 - length - 2.3, 1e-9);
    EXPECT_NEAR(unnoted->Position().Y, 46, 1e-9);
    EXPECT_NEAR(clear->Position().X, 26 - length, 1e-9);
    EXPECT_NEAR(clear->Position().Y, 86, 1e-9);
}

TEST_F(CalloutPlacementTest, ALeaderEndingInAHatchsExtentsFarFromItsPatternComesBackToTheEdgeItCrossed) {
    // An L-shaped hatch, its arms 5 wide along x = 0..5 and y = 0..5, its extents 0..30 both ways; an edge
    // from (0, 28) to (30, 28). Two callouts "Упор", each with its shelf at y = 40 from where its text
    // starts, a leader from the shelf's start straight down across the edge: one to (20, 20), inside the
    // extents but 15 from the arms' hatching, which comes back along itself to the edge it crossed last,
    // (20, 28); one to (2.5, 20) in the upright arm, within 2.5 of its fill, which stays.
    const double h = 2.5;
    const int32_t first = Count(Maker);
    TPosArray l;
    const TCadPos corners[] = {{0, 0}, {30, 0}, {30, 5}, {5, 5}, {5, 30}, {0, 30}};
    for (const TCadPos& p : corners)
        l.AddPos(p);
    ASSERT_NE(Maker.HatchPattern(l, nullptr, 1, 1, 0), nullptr);
    Maker.Line(0, 28, 30, 28);
    TDwgLine* far = Maker.Line(20, 40, 20, 20);
    Maker.Line(20, 40, 30, 40);
    Maker.TextEx(0, QStringLiteral("Упор"), 20, 41, h, 0, 1, 0);
    TDwgLine* in = Maker.Line(2.5, 40, 2.5, 20);
    Maker.Line(2.5, 40, 12.5, 40);
    Maker.TextEx(0, QStringLiteral("Упор"), 2.5, 41, h, 0, 1, 0);
    culvertsheet::EndLeadersOnElements(Maker, first);
    EXPECT_NEAR(far->EndPoint().X, 20, 1e-9);
    EXPECT_NEAR(far->EndPoint().Y, 28, 1e-9);
    EXPECT_NEAR(in->EndPoint().X, 2.5, 1e-9);
    EXPECT_NEAR(in->EndPoint().Y, 20, 1e-9);
}

} // namespace
