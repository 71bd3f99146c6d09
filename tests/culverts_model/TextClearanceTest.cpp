// The box views' finishing pass: a later text written over an earlier one moves the least distance that
// clears it, texts before the view are left alone, and the view's frame is made to hold the drawing.
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/drawing/EntityCollectionLife.h"
#include "orvicad/core/CadTypes.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/symbology/FontManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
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
// least way past every box in its way, or past every box it comes nearer to than a gap.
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
    // A box 1 right of the first's right end overlaps nothing, and Clearance leaves it; kept 2 apart it goes
    // right by 1 (up it would pass the first and the second, to 12; down 7); kept 0.5 apart it stays.
    const TCadPos beside = index.Clearance({41, 0, 60, 5}, 2);
    EXPECT_EQ(beside.X, 0);
    EXPECT_EQ(beside.Y, 0);
    const TCadPos apart = index.ClearanceApart({41, 0, 60, 5}, 2);
    EXPECT_NEAR(apart.X, 1, 1e-9);
    EXPECT_NEAR(apart.Y, 0, 1e-9);
    const TCadPos loose = index.ClearanceApart({41, 0, 60, 5}, 0.5);
    EXPECT_EQ(loose.X, 0);
    EXPECT_EQ(loose.Y, 0);
}

// The outline index holds the strokes of closed outlines only, follows the block as it grows and reads it
// again once entities were moved.
TEST(BlockOutlines, HoldsTheStrokesOfClosedOutlinesAsTheBlockGrows) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.Rectangle(0, 0, 20, 20, 0);
    TPosArray arrowhead;
    for (const TCadPos& p : {TCadPos{50, 0}, TCadPos{51, 0}, TCadPos{50.5, 1.5}})
        arrowhead.AddPos(p);
    maker.Polyline(arrowhead, true, 0);
    TPosArray open;
    for (const TCadPos& p : {TCadPos{60, 0}, TCadPos{70, 0}, TCadPos{70, 5}})
        open.AddPos(p);
    maker.Polyline(open, false, 0);
    TPosArray meeting;
    for (const TCadPos& p : {TCadPos{30, 0}, TCadPos{40, 0}, TCadPos{40, 5}, TCadPos{30, 0}})
        meeting.AddPos(p);
    maker.Polyline(meeting, false, 0);
    maker.Line(0, 30, 20, 30);
    // The rectangle's four sides and the three of the outline whose ends meet.
    EXPECT_EQ(culvertsheet::OutlinesOf(maker).Strokes.size(), 7u);
    TEntity* later = maker.Rectangle(100, 0, 110, 10, 0);
    const culvertsheet::TBlockOutlines& grown = culvertsheet::OutlinesOf(maker);
    ASSERT_EQ(grown.Strokes.size(), 11u);
    std::vector<size_t> near;
    grown.Index.ForEachNear({104, 4, 106, 6}, 1, [&](size_t i) { near.push_back(i); });
    EXPECT_TRUE(near.empty());
    grown.Index.ForEachNear({104, 4, 106, 12}, 0, [&](size_t i) { near.push_back(i); });
    ASSERT_EQ(near.size(), 1u);
    EXPECT_NEAR(grown.Strokes[near[0]].Y1, 10, 1e-9);
    later->Move(0, 50);
    culvertsheet::TextsMoved();
    const culvertsheet::TBlockOutlines& moved = culvertsheet::OutlinesOf(maker);
    ASSERT_EQ(moved.Strokes.size(), 11u);
    EXPECT_NEAR(moved.Strokes.back().Y1, 60, 1e-9);
}

// The block indexes trust a collection's address only while no collection has been freed since they read
// it, since a new one may be made at a freed one's address (the sanitizer's quarantine keeps this from
// happening in the tests, so the count itself is what is checked): freeing a drawing frees its blocks'
// collections, and the index of a living block is read afresh after it.
TEST(BlockOutlines, AFreedBlockIsCountedAndTheIndexReadAfresh) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.Rectangle(0, 0, 10, 10, 0);
    ASSERT_EQ(culvertsheet::OutlinesOf(maker).Strokes.size(), 4u);
    const uint64_t before = EntityCollectionsFreed();
    {
        auto other = std::make_unique<TDrawing>();
        other->Clear();
        EXPECT_EQ(EntityCollectionsFreed(), before);
    }
    EXPECT_GT(EntityCollectionsFreed(), before);
    const culvertsheet::TBlockOutlines& again = culvertsheet::OutlinesOf(maker);
    ASSERT_EQ(again.Strokes.size(), 4u);
    EXPECT_NEAR(again.Strokes[0].X1, 0, 1e-9);
}

// After entities were moved the stroke index is brought up to date in place: it must then hold what a fresh
// read of the block holds, each stroke filed only where it now lies and found in the order a fresh index
// finds it; an entity whose count of strokes changed has the block read again.
TEST(BlockStrokes, MovedEntitiesAreFiledAsAFreshReadFilesThem) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TDwgLine* leader = maker.Line(0, 0, 30, 12);
    TDwgPolyLine* box = maker.Rectangle(40, 0, 60, 10, 0);
    maker.Line(0, 20, 100, 20);
    TPosArray twice;
    for (const TCadPos& p : {TCadPos{70, 0}, TCadPos{80, 0}, TCadPos{80, 0}, TCadPos{80, 8}})
        twice.AddPos(p);
    TDwgPolyLine* doubled = maker.Polyline(twice, false, 0);
    ASSERT_EQ(culvertsheet::StrokesOf(maker).Strokes.size(), 1u + 4u + 1u + 3u);

    leader->SetStartPoint({5, 20, 0});
    leader->SetEndPoint({35, 43, 0});
    box->Move(0, 30);
    culvertsheet::TextsMoved();
    const culvertsheet::TBlockStrokes& moved = culvertsheet::StrokesOf(maker);
    ASSERT_EQ(moved.Strokes.size(), 9u);
    EXPECT_NEAR(moved.Strokes[0].X1, 5, 1e-9);
    EXPECT_NEAR(moved.Strokes[0].Y2, 43, 1e-9);
    EXPECT_NEAR(moved.Strokes[1].Y1, 30, 1e-9);
    EXPECT_EQ(moved.Owners[1], box);
    EXPECT_TRUE(moved.Outline[1]);
    // Queries over the whole block, at the old places and the new, find the strokes a fresh index of the
    // same strokes finds, in the same order.
    const auto compare = [&](const culvertsheet::TBlockStrokes& held) {
        culvertsheet::TBoxIndex fresh;
        for (const culvertsheet::TStroke& k : held.Strokes)
            fresh.Add({std::min(k.X1, k.X2), std::min(k.Y1, k.Y2), std::max(k.X1, k.X2), std::max(k.Y1, k.Y2)});
        for (double x = -5; x < 110; x += 7)
            for (double y = -5; y < 50; y += 7) {
                std::vector<size_t> a, b;
                held.Index.ForEachNear({x, y, x + 9, y + 9}, 0.5, [&](size_t i) { a.push_back(i); });
                fresh.ForEachNear({x, y, x + 9, y + 9}, 0.5, [&](size_t i) { b.push_back(i); });
                EXPECT_EQ(a, b) << "near (" << x << ", " << y << ")";
            }
    };
    compare(moved);
    std::vector<size_t> old;
    moved.Index.ForEachNear({44, 2, 56, 8}, 3, [&](size_t i) { old.push_back(i); });
    EXPECT_TRUE(old.empty()) << "a moved stroke is still filed where it was";

    ASSERT_TRUE(doubled->RemoveDuplicateVertices());
    culvertsheet::TextsMoved();
    const culvertsheet::TBlockStrokes& reread = culvertsheet::StrokesOf(maker);
    ASSERT_EQ(reread.Strokes.size(), 8u);
    EXPECT_NEAR(reread.Strokes.back().Y2, 8, 1e-9);
    compare(reread);
}

TEST(BlockOutlines, AStrokeCrossesABoxThroughItsInsideOnly) {
    const culvertsheet::TStroke joint{20, 0, 20, 20};
    EXPECT_TRUE(culvertsheet::Crosses(joint, {15, 5, 30, 7.5}));
    EXPECT_FALSE(culvertsheet::Crosses(joint, {20, 5, 35, 7.5}));
    EXPECT_FALSE(culvertsheet::Crosses(joint, {15, 20, 30, 22.5}));
    EXPECT_TRUE(culvertsheet::Crosses({0, 0, 40, 40}, {15, 5, 30, 20}));
    EXPECT_FALSE(culvertsheet::Crosses({0, 0, 40, 40}, {15, 18, 17, 20}));
}

// A text's own strokes: a text from (10, 20), 10 long and 2.5 high (its letters 0.5 in from its box: 10.5 to
// 19.5 along, 20.5 to 22 up), its shelf lines at y = 19 (1 under its base line), 20 (on it) and 23.5 (1 over
// its top). A stroke with an end on one of them within its length is its own, but one from the line over its
// top running through its letters is not: it strikes them. A text turned 90 degrees about its start has the
// line over its top at x = 6.5.
TEST(TextSpot, AStrokeFromTheLineOverTheTopThroughTheLettersIsNotTheTextsOwn) {
    const culvertsheet::TTextSpot level{10, 20, 10, 2.5, 0}, upright{10, 20, 10, 2.5, 90};
    struct TCase {
        const char* What;
        culvertsheet::TTextSpot Spot;
        culvertsheet::TStroke Stroke;
        bool Own, Struck;
    };
    const TCase cases[] = {
        {"the shelf under it", level, {10, 19, 20, 19}, true, false},
        {"a leader down from the shelf under it", level, {10, 19, 5, 10}, true, false},
        {"a level pipe's leader up from under it through its letters", level, {15, 19, 15, 30}, true, false},
        {"a leader from its base line up through its letters", level, {12, 20, 12, 25}, true, false},
        {"a shelf over its top", level, {10, 23.5, 20, 23.5}, true, false},
        {"a leader up from the line over its top", level, {15, 23.5, 18, 30}, true, false},
        {"a leader from the line over its top down past its end", level, {20, 23.5, 25, 15}, true, false},
        {"a leader from the line over its top down through its letters", level, {15, 23.5, 15, 10}, false, true},
        {"a slanting leader from the line over its top through its letters", level, {12, 23.5, 25, 18}, false,
         true},
        {"a line from past its end on the line over its top through its letters", level, {25, 23.5, 15, 21}, false,
         true},
        {"a line along through its letters", level, {5, 21, 25, 21}, false, true},
        {"a line over it ending on no shelf line", level, {12, 24, 12, 30}, false, false},
        {"a turned text's leader up from the line over its top", upright, {6.5, 25, 0, 25}, true, false},
        {"a turned text's leader from the line over its top through its letters", upright, {6.5, 25, 12, 25}, false,
         true},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(culvertsheet::OwnStroke(c.Spot, c.Stroke), c.Own) << c.What;
        EXPECT_EQ(culvertsheet::StruckThrough(c.Spot, c.Stroke), c.Struck) << c.What;
    }
}

// A level mark whose arrow stands at the middle of a link: links are closed outlines 0 to Height high
// side by side, the shelf 5 above the level (0), the text 2.5 high on it and 0.3 kept clear all round.
// Its text ends at the arrow where that is clear; else it slides right along its shelf (its left end at
// most at the arrow) to the nearest clear place, or rises at its own place over what is in its way.
TEST(LevelMarkPlace, TheTextSlidesAlongItsShelfOrRisesOverTheOutlines) {
    struct TCase {
        const char* Name;
        double Link, Height; // the links' length and height, from x = 0
        int Links;
        double Arrow, Width;
        bool Text;           // a text "AAAA" (10 wide) at (21, 5) besides
        double Foot;         // kept clear under the base line
        double Left, Rise;
    };
    const TCase cases[] = {
        // 1:50, 2 m links: the text 15 wide from 15 crosses the joint at 20; past it by the gap: 20.3.
        {"slides past the joint", 20, 20, 2, 30, 15, false, 1, 20.3, 0},
        // An 8 wide text from 22 is clear of both joints (20 + 0.3 and 40 − 8 − 0.3).
        {"stays where clear", 20, 20, 2, 30, 8, false, 0, 22, 0},
        // 1:100, 1 m links: 15 is wider than a link, every left end from 0 to 15 meets a joint; at 0 the
        // joints at 0 and 10 reach 10 high: the text's bottom goes to 10 + 0.3, 5.3 up.
        {"rises over the link", 10, 10, 3, 15, 15, false, 0, 0, 5.3},
        // The same with 1 under the base line kept clear: its bottom goes to 10 + 1 + 0.3.
        {"rises with its shelf clear", 10, 10, 3, 15, 15, false, 1, 0, 6.3},
        // The text "AAAA" from 21 to 31, 5 to 7.5, bars every left end from 22 to 30 (the joint at 20
        // bars up to 20.3, the text from 12.7 to 31.3): up over it, to 7.5 + 0.3.
        {"rises over a text", 20, 20, 2, 30, 8, true, 0, 22, 2.8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        for (int k = 0; k < c.Links; ++k)
            maker.Rectangle(k * c.Link, 0, (k + 1) * c.Link, c.Height, 0);
        if (c.Text)
            maker.TextEx(0, QStringLiteral("AAAA"), 21, 5, 2.5, 0, 1, 0);
        const culvertsheet::TMarkPlace place =
            culvertsheet::PlaceMarkText(maker, c.Width, 2.5, 5, c.Arrow - c.Width, c.Arrow - c.Width, c.Arrow, c.Foot);
        EXPECT_NEAR(place.Left, c.Left, 1e-9);
        EXPECT_NEAR(place.Rise, c.Rise, 1e-9);
    }
}

// Marks drawn before the links around them are placed again once the links are drawn: the text with its
// shelf, the shelf drawn on to the arrow, the arrow drawn on to the shelf.
TEST(LevelMarkPlace, MarksNotedBeforeTheirLinksAreDrawnArePlacedOverThem) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    // Over 2 m links: shelf from 10 to 30 at 5, "AAAAAA" (15 wide) from 15 at 6, arrow at 30 down to 0.
    TDwgLine* shelf = maker.Line(10, 5, 30, 5);
    TDwgText* text = maker.TextEx(0, QStringLiteral("AAAAAA"), 15, 6, 2.5, 0, 1, 0);
    TDwgLine* stroke = maker.Line(30, 5, 30, 0);
    culvertsheet::NoteLevelMark(maker, {stroke, shelf, text, 15, 30, false});
    // Under its level at 10 (the roof of 1 m links, 50 to the right): the shelf from 50 to 67 at 5, the
    // text from 50 at 6, the arrow at 65 up to 10.
    TDwgLine* shelfUnder = maker.Line(50, 5, 67, 5);
    TDwgText* textUnder = maker.TextEx(0, QStringLiteral("AAAAAA"), 50, 6, 2.5, 0, 1, 0);
    TDwgLine* strokeUnder = maker.Line(65, 5, 65, 10);
    culvertsheet::NoteLevelMark(maker, {strokeUnder, shelfUnder, textUnder, 50, 65, true});
    maker.Rectangle(0, 0, 20, 20, 0);
    maker.Rectangle(20, 0, 40, 20, 0);
    for (int k = 0; k < 3; ++k)
        maker.Rectangle(50 + 10 * k, 0, 60 + 10 * k, 10, 0);
    culvertsheet::PlaceNotedLevelMarks(maker, 0);

    // Past the joint at 20 by the gap: 5.3 right; the shelf goes with it, from 15.3 to 35.3.
    EXPECT_NEAR(text->Position().X, 20.3, 1e-9);
    EXPECT_NEAR(text->Position().Y, 6, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().X, 15.3, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().X, 35.3, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().Y, 5, 1e-9);
    EXPECT_NEAR(stroke->StartPoint().Y, 5, 1e-9);
    // Every left end from 50 to 65 meets a joint: the text sinks under the links' bottom at 0, its top
    // 0.3 under it: 6 + 2.5 + 0.3 = 8.8 down; shelf and arrow's start with it, the arrow's end stays.
    EXPECT_NEAR(textUnder->Position().X, 50, 1e-9);
    EXPECT_NEAR(textUnder->Position().Y, -2.8, 1e-9);
    EXPECT_NEAR(shelfUnder->StartPoint().Y, -3.8, 1e-9);
    EXPECT_NEAR(shelfUnder->EndPoint().X, 67, 1e-9);
    EXPECT_NEAR(strokeUnder->StartPoint().Y, -3.8, 1e-9);
    EXPECT_NEAR(strokeUnder->EndPoint().Y, 10, 1e-9);
}

// A mark under its level stands beside the arrow rising from its shelf, never over it: where the nearest
// clear left end would set the arrow through its letters, it takes the next one past the arrow.
TEST(LevelMarkPlace, AMarkUnderItsLevelIsNotSetOverItsArrow) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    // Shelf from 100 to 117 at 5, "AAAAAA" (15 wide) from 100 at 6, ending at the arrow at 115 rising to 20.
    TDwgLine* shelf = maker.Line(100, 5, 117, 5);
    TDwgText* text = maker.TextEx(0, QStringLiteral("AAAAAA"), 100, 6, 2.5, 0, 1, 0);
    TDwgLine* stroke = maker.Line(115, 5, 115, 20);
    culvertsheet::NoteLevelMark(maker, {stroke, shelf, text, 100, 115, true});
    // A wall from 98 to 101 bars every left end from 82.7 to 101.3. At 101.3 the text would run from 101.3
    // to 116.3, the arrow 1.3 short of its end; every left end short of 115 sets the arrow over it, so it
    // goes to 115, its shelf with it from the arrow to 132.
    maker.Rectangle(98, 0, 101, 20, 0);
    culvertsheet::PlaceNotedLevelMarks(maker, 0);
    // (Its start may reach back over the arrow by the rounding the placer allows.)
    const double slack = 2 * culvertsheet::RiserSlack;
    EXPECT_NEAR(text->Position().X, 115, slack);
    EXPECT_NEAR(text->Position().Y, 6, 1e-9);
    EXPECT_NEAR(std::min(shelf->StartPoint().X, shelf->EndPoint().X), 115, slack);
    EXPECT_NEAR(std::max(shelf->StartPoint().X, shelf->EndPoint().X), 132, slack);
    EXPECT_NEAR(stroke->StartPoint().X, 115, 1e-9);
    EXPECT_NEAR(stroke->StartPoint().Y, 5, 1e-9);
    EXPECT_NEAR(stroke->EndPoint().Y, 20, 1e-9);
}

} // namespace

// A text slides along a way the least distance that takes it 0.3 clear of the outlines, and a dimension's
// number that no slide along its line clears goes to the line's other side.
TEST(TextMover, SlideClearOfOutlines) {
    const double s60 = std::sin(std::numbers::pi / 3), c60 = std::cos(std::numbers::pi / 3);
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.Rectangle(0, 0, 20, 10, 0);
    // "AB" from (8, 9), 5 long and 2.5 high: its box [8, 9, 13, 11.5] straddles the top side y = 10. Up, its
    // bottom 9 - 0.3 passes 10 after 1.3; down, its top 11.5 + 0.3 passes under 10 after 1.8.
    const culvertsheet::TTextSpot ab{8, 9, 5, 2.5, 0};
    EXPECT_NEAR(culvertsheet::SlideClear(maker, {ab}, 0, 1, -5, 5).value(), 1.3, 1e-9);
    EXPECT_NEAR(culvertsheet::SlideClear(maker, {ab}, 0, 1, -5, 0).value(), -1.8, 1e-9);
    EXPECT_FALSE(culvertsheet::SlideClear(maker, {ab}, 0, 1, -1, 1).has_value());
    // To the right it clears the side, and the right side under it, once its left 8 - 0.3 passes 20.
    EXPECT_NEAR(culvertsheet::SlideClear(maker, {ab}, 1, 0, 0, 20).value(), 12.3, 1e-9);
    // Inside the outline it stands clear.
    EXPECT_EQ(culvertsheet::SlideClear(maker, {{8, 4, 5, 2.5, 0}}, 0, 1, -5, 5).value(), 0.0);
    // Turned by 60° from (8, 3), its highest corner with the gap, (5.3, 2.8) along and across its base line,
    // stands at 3 + 5.3 sin 60° + 2.8 cos 60° = 8.99, under the top side; from (8, 5) at 10.99, and it
    // slides back along itself until that corner comes down to 10.
    EXPECT_EQ(culvertsheet::SlideClear(maker, {{8, 3, 5, 2.5, 60}}, 0, 1, 0, 0).value(), 0.0);
    EXPECT_NEAR(culvertsheet::SlideClear(maker, {{8, 5, 5, 2.5, 60}}, c60, s60, -5, 0).value(),
                -(5 + 5.3 * s60 + 2.8 * c60 - 10) / s60, 1e-9);

    // "AB" upright at a text height of 2.5, centred at (110, 10): 2.5 wide left of x = 110, from y 7.5 to 12.5, on the left side
    // x = 108.5 of an outline. Along its line it clears that side only 22.8 up (or 112.8 down), beyond the
    // 20 it may slide; on the other side of its line, 4.5 to the right, it stands clear inside the outline.
    maker.Rectangle(108.5, -100, 130, 30, 0);
    maker.TextHeight = 2.5;
    const TCadPos at = culvertsheet::PlaceDimensionNumber(maker, QStringLiteral("AB"), 110, 10, 90, {4.5, 0}, 20);
    EXPECT_NEAR(at.X, 114.5, 1e-9);
    EXPECT_NEAR(at.Y, 10, 1e-9);
    // With room to slide the 22.8 up, the other side's 4.5 is still the lesser move.
    const TCadPos far = culvertsheet::PlaceDimensionNumber(maker, QStringLiteral("AB"), 110, 10, 90, {4.5, 0}, 30);
    EXPECT_NEAR(far.X, 114.5, 1e-9);
    // Where the other side is barred as well, the number slides along its line past the top side.
    maker.Rectangle(111, -100, 112, 30, 0);
    const TCadPos up = culvertsheet::PlaceDimensionNumber(maker, QStringLiteral("AB"), 110, 10, 90, {4.5, 0}, 30);
    EXPECT_NEAR(up.X, 110, 1e-9);
    EXPECT_NEAR(up.Y, 10 + 22.8, 1e-9);
    // Kept over a line whose end lies 20 up and 120 down from its middle, the number clears the sides only
    // 112.8 down; a line ending 100 down leaves it no place, and it stays where it was to be written.
    const TCadPos over = culvertsheet::PlaceDimensionNumber(maker, QStringLiteral("AB"), 110, 10, 90, {4.5, 0}, -120, 20);
    EXPECT_NEAR(over.X, 110, 1e-9);
    EXPECT_NEAR(over.Y, 10 - 112.8, 1e-9);
    const TCadPos stays = culvertsheet::PlaceDimensionNumber(maker, QStringLiteral("AB"), 110, 10, 90, {4.5, 0}, -100, 20);
    EXPECT_NEAR(stays.X, 110, 1e-9);
    EXPECT_NEAR(stays.Y, 10, 1e-9);
    // A text beside a line, offered two places further off: the nearer of them that stands clear inside the
    // outline, 6 to the right of the side x = 108.5 (the first, 1 off, lies within the gap of x = 111..112).
    const TCadPos beside = culvertsheet::PlaceTextAlongClear(maker, QStringLiteral("AB"), 110, 10, 90,
                                                             {{1, 0}, {6, 0}}, 0, 0);
    EXPECT_NEAR(beside.X, 116, 1e-9);
    EXPECT_NEAR(beside.Y, 10, 1e-9);
}

// A text straddling a line (an open stroke, no outline) that no slide within reach takes off it: kept clear of
// every stroke else of the outlines alone, it stays where it stands (no outline is in its way); kept clear of
// every stroke and nothing less, it has no place. With reach enough both slide it the 1.3 that clears the line.
// Written along its base line past an outline as well, only the outline is cleared.
TEST(TextMover, ClearOfEveryStrokeHasNoPlaceWhereOnlyTheOutlinesAreClear) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.Line(0, 10, 20, 10);
    const culvertsheet::TTextSpot ab{8, 9, 5, 2.5, 0};
    using culvertsheet::TClearOf;
    EXPECT_EQ(culvertsheet::SlideClear(maker, {ab}, 0, 1, -1, 1).value(), 0.0);
    EXPECT_FALSE(culvertsheet::SlideClear(maker, {ab}, 0, 1, -1, 1, 0.3, TClearOf::EveryStroke).has_value());
    EXPECT_NEAR(culvertsheet::SlideClear(maker, {ab}, 0, 1, -5, 5, 0.3, TClearOf::EveryStroke).value(), 1.3, 1e-9);
    // Moved up or right by at most 1: nothing clears the line, and with every stroke kept there is no move.
    const TCadPos none = culvertsheet::MoveClear(maker, {ab}, {{0, 1}, {1, 0}}, 1, 0.3, TClearOf::EveryStroke);
    EXPECT_EQ(none.X, 0.0);
    EXPECT_EQ(none.Y, 0.0);
    const TCadPos up = culvertsheet::MoveClear(maker, {ab}, {{0, 1}, {1, 0}}, 2, 0.3, TClearOf::EveryStroke);
    EXPECT_EQ(up.X, 0.0);
    EXPECT_NEAR(up.Y, 1.3, 1e-9);
    // An outline x = 9..10 across the same text written along its base line centred at (10.5, 9), slid at
    // most 3 either way: the line bars every slide; the outline alone is cleared 2.3 to the right (the
    // text's start 0.3 past x = 10), where a place clear of the outlines alone may be taken; kept clear of
    // every stroke, it stays where it was to be written.
    maker.Rectangle(9, 7, 10, 12, 0);
    maker.TextHeight = 2.5;
    const TCadPos outlines = culvertsheet::PlaceTextAlongClear(maker, QStringLiteral("AB"), 10.5, 9, 0, {}, -3, 3);
    EXPECT_NEAR(outlines.X, 12.8, 1e-9);
    EXPECT_EQ(outlines.Y, 9.0);
    const TCadPos every =
        culvertsheet::PlaceTextAlongClear(maker, QStringLiteral("AB"), 10.5, 9, 0, {}, -3, 3, TClearOf::EveryStroke);
    EXPECT_EQ(every.X, 10.5);
    EXPECT_EQ(every.Y, 9.0);
}

namespace {

// A road width dimension drawn at 5 before three 1 m links at 1:100 (outlines 0 to 10 high from x = 0,
// 10 long) are drawn over it: extension lines from the edges at 30 down to 5, the dimension line at 4
// from 0 to 30 and "AAAA" (10 wide) centred at 15 on 5.
struct TWidthDimension {
    TDwgLine* Left;
    TDwgLine* Right;
    TDwgLine* Line;
    TDwgText* Text;
};

TWidthDimension NoteWidthDimension(TDwgMaker& maker, double level) {
    TWidthDimension d{maker.Line(0, 30, 0, level), maker.Line(30, 30, 30, level), maker.Line(0, level - 1, 30, level - 1),
                      maker.TextEx(1, QStringLiteral("AAAA"), 15, level, 2.5, 0, 1, 0)};
    culvertsheet::NoteDimension(maker, {{d.Left, d.Right}, {d.Line}, {d.Text}, {0, 1}});
    return d;
}

} // namespace

TEST(DimensionPlace, ADimensionNotedBeforeTheLinksRisesOverThemAndWhatStandsOnThem) {
    struct TCase {
        const char* Name;
        double Level;  // where the dimension was drawn
        double From;   // where the first link starts
        int Links;
        bool Text;     // "BB" (5 wide) from (24, 10.5) on the links' roof besides
        double Rise;
    };
    const TCase cases[] = {
        // The line (3.7 with the gap) goes to the roof at 10: 6.3 up; the number then stands at 11.3.
        {"over the links", 5, 0, 3, false, 6.3},
        // At 10.3 the line meets "BB" (10.5 to 13): it goes on past it, to 13.3: 9.3 up.
        {"over a text on the links", 5, 0, 3, true, 9.3},
        // Drawn at 12, line at 11: clear of the roof by more than the gap, it stays.
        {"stays over the links", 12, 0, 3, false, 0},
        // One link from 20.5: the line runs through it but the number (9.7 to 20.3 with the gap) is clear.
        {"stays with its number clear", 5, 20.5, 1, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        const TWidthDimension d = NoteWidthDimension(maker, c.Level);
        for (int k = 0; k < c.Links; ++k)
            maker.Rectangle(c.From + 10 * k, 0, c.From + 10 * (k + 1), 10, 0);
        if (c.Text)
            maker.TextEx(0, QStringLiteral("BB"), 24, 10.5, 2.5, 0, 1, 0);
        culvertsheet::PlaceNotedDimensions(maker, 0);
        EXPECT_NEAR(d.Line->StartPoint().Y, c.Level - 1 + c.Rise, 1e-9);
        EXPECT_NEAR(d.Line->EndPoint().Y, c.Level - 1 + c.Rise, 1e-9);
        EXPECT_NEAR(d.Line->StartPoint().X, 0, 1e-9);
        EXPECT_NEAR(d.Line->EndPoint().X, 30, 1e-9);
        EXPECT_NEAR(d.Text->BaseLineStart().X, 10, 1e-9);
        EXPECT_NEAR(d.Text->BaseLineStart().Y, c.Level + c.Rise, 1e-9);
        // The extension lines still start at the road edges and reach the number's base line.
        for (const TDwgLine* e : {d.Left, d.Right}) {
            EXPECT_NEAR(e->StartPoint().Y, 30, 1e-9);
            EXPECT_NEAR(e->EndPoint().Y, c.Level + c.Rise, 1e-9);
        }
        EXPECT_NEAR(d.Right->EndPoint().X, 30, 1e-9);
    }
}

// Along a pipe falling 1 in 10 the dimension moves along the normal under it, past a square 10 by 10
// turned with the pipe.
TEST(DimensionPlace, TheShiftRunsAlongItsDirectionPastTheStrokesAcrossItsPath) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    // In the frame of the pipe (along (10, -1)/k, down (-1, -10)/k, k = sqrt(101)): the outline spans
    // 0..10 along and 2..12 down from the origin.
    const double k = std::sqrt(101.0);
    auto at = [&](double along, double down) {
        return TCadPos{(10 * along - down) / k, (-along - 10 * down) / k};
    };
    TPosArray square;
    for (const auto& [a, b] : {std::pair{0.0, 2.0}, std::pair{10.0, 2.0}, std::pair{10.0, 12.0}, std::pair{0.0, 12.0}})
        square.AddPos(at(a, b));
    maker.Polyline(square, true, 0);
    // The dimension line from -2 to 12 along, 5 down, crosses both sides of the square (2 to 12 down):
    // it goes past their far ends at 12, the gap beyond: 12 + 0.3 - 5.
    const TCadPos a = at(-2, 5), b = at(12, 5);
    const std::optional<double> shift =
        culvertsheet::ClearShift(maker, {{a.X, a.Y, b.X, b.Y}}, {}, {-1 / k, -10 / k}, 0.3, 100);
    ASSERT_TRUE(shift.has_value());
    EXPECT_NEAR(*shift, 7.3, 1e-9);
    // No more than 7 allowed: none.
    EXPECT_FALSE(culvertsheet::ClearShift(maker, {{a.X, a.Y, b.X, b.Y}}, {}, {-1 / k, -10 / k}, 0.3, 7).has_value());
}
