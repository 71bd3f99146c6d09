// A view's block mark goes the least way, along its shelf's line or up from its blocks, that keeps
// its text clear of the strokes and texts around it and its leader out of every other text's letters.
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct ViewShelfLabelTest : ::testing::Test {
    TDrawing Drawing;
    // Made on the cleared drawing, so that it writes into its block.
    TDwgMaker Maker{(Drawing.Clear(), &Drawing)};
    const TCadFrame View{-100, -100, 100, 100};
    culvertsheet::TShelfLabel Label;

    // The mark "AAAA" (10 wide, 2.5 high) written from (0, 10) over its shelf from (0, 9.5) to (10, 9.5),
    // its leader from the shelf's left end down to Target; an upright foreign line at x = 6 from y = 5 to
    // 30 runs through its letters.
    void SetUp() override {
        Maker.TextHeight = 2.5;
        ASSERT_NEAR(culvertsheet::MeasuredTextWidth(Maker, QStringLiteral("AAAA")), 10, 1e-9);
        Maker.Line(6, 5, 6, 30);
    }
    void Write(const TCadPos& target) {
        Label.Text = Maker.Text(QStringLiteral("AAAA"), 0, 10);
        Label.Shelf = Maker.Line(0, 9.5, 10, 9.5);
        Label.Leaders = {Maker.Line(0, 9.5, target.X, target.Y)};
    }
    void ExpectAt(double x) {
        EXPECT_NEAR(Label.Text->BaseLineStart().X, x, 1e-9);
        EXPECT_NEAR(Label.Text->BaseLineStart().Y, 10, 1e-9);
        EXPECT_NEAR(Label.Shelf->StartPoint().X, x, 1e-9);
        EXPECT_NEAR(Label.Shelf->EndPoint().X, x + 10, 1e-9);
        EXPECT_NEAR(Label.Shelf->StartPoint().Y, 9.5, 1e-9);
        EXPECT_NEAR(Label.Leaders[0]->StartPoint().X, x, 1e-9);
        EXPECT_NEAR(Label.Leaders[0]->StartPoint().Y, 9.5, 1e-9);
    }
};

TEST_F(ViewShelfLabelTest, AMarkOnAStrokeSlidesAlongItsShelfTheLeastThatClearsIt) {
    // The leader goes down to (-5, 0). The mark clears the line 0.3 short of it when its right end stands at
    // 5.7 or less: 4.3 left, 4.5 in half-millimetre steps; 0.3 past it when its left end stands at 6.3 or
    // more: 6.5 right; up, its shelf 0.3 over the line's top: by 20.8. It goes 4.5 left, its leader's end
    // with it, the leader's other end where it was.
    Write({-5, 0});
    culvertsheet::TShelfLabels labels;
    labels.Add(Label);
    labels.Place(Maker, View);
    ExpectAt(-4.5);
    EXPECT_NEAR(Label.Leaders[0]->EndPoint().X, -5, 1e-9);
    EXPECT_NEAR(Label.Leaders[0]->EndPoint().Y, 0, 1e-9);
}

TEST_F(ViewShelfLabelTest, AMoveThatWouldTakeItsLeaderThroughAnotherBlocksOutlineGivesWayToTheNextLeast) {
    // The leader goes down to (-5, 0), as in the first case; a closed outline, another block, from (-7, 3) to
    // (-3, 6) stands over that point. From (-4.5, 9.5) the leader runs through it (x -4.66 to -4.82 over its
    // height), and so it does from every place left of the line up to 6.5 left (x from -6.5 + 1.5·y/9.5 at
    // most: -5.55 at y 6). From (6.5, 9.5), 6.5 right, it passes x -5 + 11.5·y/9.5: 2.26 at y 6 and -1.37 at
    // y 3, right of the block; a rise with the mark still left keeps it through the block, and one over the
    // line at x = 6 is 20.8. The mark goes 6.5 right.
    TPosArray block;
    for (const TCadPos& p : {TCadPos{-7, 3}, TCadPos{-3, 3}, TCadPos{-3, 6}, TCadPos{-7, 6}})
        block.AddPos(p);
    Maker.Polyline(block, true, 0);
    Write({-5, 0});
    culvertsheet::TShelfLabels labels;
    labels.Add(Label);
    labels.Place(Maker, View);
    ExpectAt(6.5);
    EXPECT_NEAR(Label.Leaders[0]->EndPoint().X, -5, 1e-9);
    EXPECT_NEAR(Label.Leaders[0]->EndPoint().Y, 0, 1e-9);
}

TEST_F(ViewShelfLabelTest, AMarkNoUnturnedPlaceLeadsClearOfOtherBlocksTurnsItsShelfAboutItsLeadersEnd) {
    // The leader goes straight down to (0, 0), between two other blocks, closed outlines from (-60, 1) to
    // (-0.5, 8) and from (0.5, 1) to (60, 8); the line at x = 6 runs on up to y = 60. The mark is clear of
    // that line only with its left end at -4.5 or less or 6.5 or more (a rise over it, 50.8, is beyond every
    // reach). A leader from (X, 9.5 + r) to (0, 0) passes y = 8 at x = 8·X/(9.5 + r): for |X| >= 4.5 and the
    // farthest rise, 35, at |x| >= 0.81, on a block's top edge (no block holds the target), 8 from its end:
    // no unturned place leads clear of them. With its shelf turned to run left from the leader's end, the
    // text from -10 to 0, 10.3 short of the line, its shelf 1.5 over the blocks, the leader runs from
    // (0, 9.5) down the gap between them as written: the mark stands there. Unturned, with the blocks left
    // aside, it would go 4.5 left.
    for (const auto& [left, right] : {std::pair{-60.0, -0.5}, std::pair{0.5, 60.0}}) {
        TPosArray block;
        for (const TCadPos& p : {TCadPos{left, 1}, TCadPos{right, 1}, TCadPos{right, 8}, TCadPos{left, 8}})
            block.AddPos(p);
        Maker.Polyline(block, true, 0);
    }
    Maker.Line(6, 30, 6, 60);
    Write({0, 0});
    culvertsheet::TShelfLabels labels;
    labels.Add(Label);
    EXPECT_TRUE(labels.Place(Maker, View).empty());
    EXPECT_NEAR(Label.Text->BaseLineStart().X, -10, 1e-9);
    EXPECT_NEAR(Label.Text->BaseLineStart().Y, 10, 1e-9);
    EXPECT_NEAR(Label.Shelf->StartPoint().X, -10, 1e-9);
    EXPECT_NEAR(Label.Shelf->EndPoint().X, 0, 1e-9);
    EXPECT_NEAR(Label.Shelf->StartPoint().Y, 9.5, 1e-9);
    EXPECT_NEAR(Label.Shelf->EndPoint().Y, 9.5, 1e-9);
    EXPECT_NEAR(Label.Leaders[0]->StartPoint().X, 0, 1e-9);
    EXPECT_NEAR(Label.Leaders[0]->StartPoint().Y, 9.5, 1e-9);
    EXPECT_NEAR(Label.Leaders[0]->EndPoint().X, 0, 1e-9);
    EXPECT_NEAR(Label.Leaders[0]->EndPoint().Y, 0, 1e-9);
}

TEST_F(ViewShelfLabelTest, AMarkInsideOtherBlocksIsReachedAcrossNoMoreOutlinesThanItsFewestWayOut) {
    // The leader goes down to (0, 0), walled in twice over: under a slab from (-30, 1) to (30, 2) and a cap
    // from (-1, 20) to (1, 21) over it, over floors from (-30, -2) to (30, -1) and (-30, -4) to (30, -3), and
    // between walls from (-20, -4) to (-19, 2), (-23, -4) to (-22, 2), (19, -4) to (20, 2) and (22, -4) to
    // (23, 2): each straight way out of (0, 0) crosses two outlines, so its leader may cross two. On the slab
    // stands another block, from (-6, 2) to (-2.2, 6). Every leader from over the slab crosses the slab. The
    // mark clears the line at x = 6 with its left end at -4.5 or less: there, on its shelf's line, its leader
    // from (-4.5, 9.5) passes x -2.84 at y 6, through the block and the slab, two outlines, and the mark
    // stays there, though 3 higher its leader would pass over the block (through the slab alone).
    auto outline = [&](double l, double b, double r, double t) {
        TPosArray p;
        for (const TCadPos& q : {TCadPos{l, b}, TCadPos{r, b}, TCadPos{r, t}, TCadPos{l, t}})
            p.AddPos(q);
        Maker.Polyline(p, true, 0);
    };
    outline(-30, 1, 30, 2);
    outline(-1, 20, 1, 21);
    outline(-30, -2, 30, -1);
    outline(-30, -4, 30, -3);
    outline(-20, -4, -19, 2);
    outline(-23, -4, -22, 2);
    outline(19, -4, 20, 2);
    outline(22, -4, 23, 2);
    outline(-6, 2, -2.2, 6);
    EXPECT_EQ(culvertsheet::WaysOutCrossed(Maker, {0, 0}, View), 2u);
    // An outline whose edge passes within LeaderTargetNear of the end is the part named: from 0.8 up, 0.2
    // under the slab, the way up crosses the cap alone; from 0.6 up, 0.4 under it, the slab too.
    EXPECT_EQ(culvertsheet::WaysOutCrossed(Maker, {0, 0.8}, View), 1u);
    EXPECT_EQ(culvertsheet::WaysOutCrossed(Maker, {0, 0.6}, View), 2u);
    Write({0, 0});
    culvertsheet::TShelfLabels labels;
    labels.Add(Label);
    EXPECT_TRUE(labels.Place(Maker, View).empty());
    ExpectAt(-4.5);
    EXPECT_NEAR(Label.Leaders[0]->EndPoint().X, 0, 1e-9);
    EXPECT_NEAR(Label.Leaders[0]->EndPoint().Y, 0, 1e-9);
    EXPECT_EQ(culvertsheet::ForeignOutlinesCrossed(Maker, {-4.5, 9.5}, {0, 0}, {0, 0}), 2u);
}

TEST_F(ViewShelfLabelTest, AMarkUnderACoveringBlockIsReachedAcrossThatBlockAloneWhereNoPlaceLeadsAsItsWaysOut) {
    // The slab and the block of the walled-in mark, nothing else: the way down from (0, 0) crosses no
    // outline, so no place leads as the fewest way out does, and the place whose leader crosses the fewest
    // outlines is taken, the nearest of those. From (-4.5, 9.5 + r) the leader passes x = -4.5·6/(9.5 + r) at
    // y 6, right of the block's right edge (x -2.2) only for r > 2.77: at rise 2.5 it passes -2.25 there,
    // through the block and the slab (two outlines); at rise 3 -2.16, and x -2.2 at y 6.11, over the block:
    // through the slab alone, 5.41 off where the mark was. Every other place through the slab alone is
    // farther: 6.5 right (cost 6.5), 5 left with rise 4.5 (-5·6/14 = -2.14; 6.73). Left aside, the outlines
    // would give the nearest, 4.5 left on the shelf's line, its leader through both.
    for (const auto& [l, b, r, t] : {std::array{-30.0, 1.0, 30.0, 2.0}, std::array{-6.0, 2.0, -2.2, 6.0}}) {
        TPosArray p;
        for (const TCadPos& q : {TCadPos{l, b}, TCadPos{r, b}, TCadPos{r, t}, TCadPos{l, t}})
            p.AddPos(q);
        Maker.Polyline(p, true, 0);
    }
    EXPECT_EQ(culvertsheet::WaysOutCrossed(Maker, {0, 0}, View), 0u);
    Write({0, 0});
    culvertsheet::TShelfLabels labels;
    labels.Add(Label);
    EXPECT_TRUE(labels.Place(Maker, View).empty());
    EXPECT_NEAR(Label.Text->BaseLineStart().X, -4.5, 1e-9);
    EXPECT_NEAR(Label.Text->BaseLineStart().Y, 13, 1e-9);
    EXPECT_NEAR(Label.Shelf->StartPoint().X, -4.5, 1e-9);
    EXPECT_NEAR(Label.Shelf->EndPoint().X, 5.5, 1e-9);
    EXPECT_NEAR(Label.Shelf->StartPoint().Y, 12.5, 1e-9);
    EXPECT_NEAR(Label.Leaders[0]->StartPoint().X, -4.5, 1e-9);
    EXPECT_NEAR(Label.Leaders[0]->StartPoint().Y, 12.5, 1e-9);
    EXPECT_NEAR(Label.Leaders[0]->EndPoint().X, 0, 1e-9);
    EXPECT_NEAR(Label.Leaders[0]->EndPoint().Y, 0, 1e-9);
    // Counted: the leader as it stands crosses the slab once though it goes through two of its edges; from
    // the nearest place clear of the line, 3 lower, it crosses the block too.
    EXPECT_EQ(culvertsheet::ForeignOutlinesCrossed(Maker, {-4.5, 12.5}, {0, 0}, {0, 0}), 1u);
    EXPECT_EQ(culvertsheet::ForeignOutlinesCrossed(Maker, {-4.5, 9.5}, {0, 0}, {0, 0}), 2u);
    EXPECT_EQ(culvertsheet::ForeignOutlinesCrossed(Maker, {-4.5, 9.5}, {0, 0}, {0, 0}, 1), 1u);
}

TEST_F(ViewShelfLabelTest, AMoveThatWouldTakeItsLeaderThroughATextGivesWayToTheNextLeast) {
    // The leader goes down to (2, 0); a text "BB" from (-3, 4), its letters (its box less a fifth of its
    // height) from x -2.5 to 1.5 and y 4.5 to 6. From (-4.5, 9.5) the leader passes x -2.1 at y 6, through
    // them; it passes left of them only from x -7.5 on (at y 4.5: 2 + (x - 2)·4.5/9.5 <= -2.5), 7.5 left.
    // From (6.5, 9.5), 6.5 right, it passes x 4.84 at y 6 and 4.13 at y 4.5, clear: the mark goes right.
    Write({2, 0});
    TDwgText* other = Maker.Text(QStringLiteral("BB"), -3, 4);
    culvertsheet::TShelfLabels labels;
    labels.Add(Label);
    labels.Place(Maker, View);
    ExpectAt(6.5);
    EXPECT_NEAR(other->BaseLineStart().X, -3, 1e-9);
    EXPECT_NEAR(other->BaseLineStart().Y, 4, 1e-9);
}

TEST_F(ViewShelfLabelTest, ALeaderKeptShortTakesANearPlaceOverTheNearest) {
    // The leaders go down to the right, their marks clear of the line at x = 6 4.5 left (the leader from
    // (-4.5, 9.5)) or 6.5 right (from (6.5, 9.5)). Leaders to (14, 0) are 20.8 long from the left place,
    // over 20, and 12.1 from the right one: the mark goes 6.5 right. Leaders to (14, -3), a line at x = 16
    // from y = 5 to 30 barring the right place too (a mark from 6.3 up to 5.7): 22.3 from the left place;
    // on the right the mark stands clear from 16.5 on, beyond its own width, and over the lines with its
    // shelf at 30.3, its leader over 35 long. Nothing within 20 clears it; within 35 the left place is
    // nearest: 4.5 left.
    struct TCase {
        TCadPos Target;
        bool Barred;
        double X;
    };
    for (const TCase& c : {TCase{{14, 0}, false, 6.5}, TCase{{14, -3}, true, -4.5}}) {
        SCOPED_TRACE(c.X);
        Drawing.Clear();
        TDwgMaker maker(&Drawing);
        maker.TextHeight = 2.5;
        maker.Line(6, 5, 6, 30);
        if (c.Barred)
            maker.Line(16, 5, 16, 30);
        Label.Text = maker.Text(QStringLiteral("AAAA"), 0, 10);
        Label.Shelf = maker.Line(0, 9.5, 10, 9.5);
        Label.Leaders = {maker.Line(0, 9.5, c.Target.X, c.Target.Y)};
        culvertsheet::TShelfLabels labels;
        labels.Add(Label);
        labels.Place(maker, View);
        ExpectAt(c.X);
        EXPECT_NEAR(Label.Leaders[0]->EndPoint().X, c.Target.X, 1e-9);
        EXPECT_NEAR(Label.Leaders[0]->EndPoint().Y, c.Target.Y, 1e-9);
    }
}

TEST_F(ViewShelfLabelTest, AMarkWhoseLeaderATextWrittenAfterItComesUnderGoesAgainTheLeastThatClearsIt) {
    // Placed, the mark stands 4.5 left (as above), its leader from (-4.5, 9.5) down to (-5, 0). Then "BB" is
    // written from (-8, 4), its letters from x -7.5 to -3.5 and y 4.5 to 6: the leader (x = -5 + (X + 5)·y/9.5
    // from the shelf's left end X) runs through them. Going again from there, the leader clears them left of
    // them when X + 5 < -2.5·9.5/4.5 (X < -10.28) and right of them when X > -1.83, where the text, 0.3 short
    // of the line at x = 6, cannot stand (X <= -4.3) unless it rises 20.8 over it; a rise alone keeps the
    // leader through the letters. The least move is 6 left, to -10.5; "BB" stays.
    Write({-5, 0});
    culvertsheet::TShelfLabels labels;
    labels.Add(Label);
    labels.Place(Maker, View);
    ExpectAt(-4.5);
    TDwgText* other = Maker.Text(QStringLiteral("BB"), -8, 4);
    labels.PlaceAgain(Maker, View);
    ExpectAt(-10.5);
    EXPECT_NEAR(Label.Leaders[0]->EndPoint().X, -5, 1e-9);
    EXPECT_NEAR(Label.Leaders[0]->EndPoint().Y, 0, 1e-9);
    EXPECT_NEAR(other->BaseLineStart().X, -8, 1e-9);
    EXPECT_NEAR(other->BaseLineStart().Y, 4, 1e-9);
}

TEST_F(ViewShelfLabelTest, AMarkStillClearWhenPlacedAgainStays) {
    // Placed 4.5 left as above; a text written far off it leaves it where it stands.
    Write({-5, 0});
    culvertsheet::TShelfLabels labels;
    labels.Add(Label);
    labels.Place(Maker, View);
    Maker.Text(QStringLiteral("BB"), 50, 50);
    labels.PlaceAgain(Maker, View);
    ExpectAt(-4.5);
}

} // namespace
