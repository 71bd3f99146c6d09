// The last pass of a view's text clearance: a text through whose letters a stroke of the view runs that is
// not its own (a line, an arc or a circle, not only a closed outline) goes the least way that clears it,
// 0.3 beyond what was in its way: a number along its line, a text on a shelf with its shelf and the lines
// from it, another text along its base line; its own shelf, leader and dimension line are not in its way.
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

int32_t Count(const TDwgMaker& maker) {
    return maker.Block->Entities().Count();
}

struct StrokesThroughTextsTest : ::testing::Test {
    TDrawing Drawing;
    // Made on the cleared drawing, so that it writes into its block.
    TDwgMaker Maker{(Drawing.Clear(), &Drawing)};
    const double H = 2.5;
    double Width(const QString& s) { return culvertsheet::MeasuredTextWidth(&Drawing, s, H); }
    TDwgText* Text(const QString& s, double x, double y) { return Maker.TextEx(0, s, x, y, H, 0, 1, 0); }
};

TEST_F(StrokesThroughTextsTest, EachTextStruckThroughGoesItsLeastWayClear) {
    const QString number = QStringLiteral("850"), callout = QStringLiteral("Упор"), mark = QStringLiteral("H4=99.63"),
                  caption = QStringLiteral("Ось трубы");
    const double wn = Width(number), wc = Width(callout), wm = Width(mark), wt = Width(caption);
    ASSERT_GT(wn, 4.1);
    ASSERT_GT(wc, 2.6);
    const int32_t first = Count(Maker);
    // A number from (10, 5) with its own dimension line 1 under it (its ticks across its ends): an upright
    // line at x = 12 runs through it. Its start goes 0.3 past the line (by 2.3), a shorter way than its end
    // back before it or the line's other side 4.5 lower.
    TDwgText* struck = Text(number, 10, 5);
    Maker.Line(0, 4, 30, 4);
    Maker.Line(-0.7, 3.3, 0.7, 4.7);
    Maker.Line(29.3, 3.3, 30.7, 4.7);
    // A number crossed by a circle 0.6 round about (11, 56.25): its start goes to 0.3 right of the circle.
    TDwgText* circled = Text(number, 10, 55);
    // A callout: its leader from (15, 20) to its shelf's start (20, 30), the shelf as long as its text, the
    // text 1 over it; an upright line at x = 20 + L - 1 from y = 25 to 40 runs through the text and the
    // shelf. Text, shelf and the leader's end go left by 1.3; the leader's other end stays.
    TDwgLine* leader = Maker.Line(15, 20, 20, 30);
    TDwgLine* shelf = Maker.Line(20, 30, 20 + wc, 30);
    TDwgText* called = Text(callout, 20, 31);
    // A level mark: its shelf under it to its stroke going down from the shelf's right end to the level at
    // y = 145; a level line at y = 151 runs through its letters the whole way along. It rises 1.3 (sinking
    // would take 1.8), its shelf with it, its stroke drawn on up to the shelf.
    TDwgLine* stroke = Maker.Line(40 + wm, 149, 40 + wm, 145);
    TDwgLine* markShelf = Maker.Line(40, 149, 40 + wm, 149);
    TDwgText* level = Text(mark, 40, 150);
    // A level mark under its level: its shelf from 2 before it to 1.5 past its end, its stroke going up from
    // the shelf 0.5 before the text's end; a line from the level down past the shelf 0.6 before the text's
    // end. Text and shelf slide left 0.9 under the stroke, which stays (rising would take 4.3).
    const QString below = QStringLiteral("H8=99.29");
    const double wb = Width(below);
    TDwgLine* belowShelf = Maker.Line(238, 249, 240 + wb + 1.5, 249);
    TDwgLine* belowStroke = Maker.Line(240 + wb - 0.5, 249, 240 + wb - 0.5, 254);
    TDwgText* belowMark = Text(below, 240, 250);
    // A level's number written on the level's line, which goes on down at its end: an upright line 1 after
    // its start; it slides right 1.3 along the line, the line's turn staying.
    const QString onLine = QStringLiteral("100.025");
    const double wl = Width(onLine);
    TDwgLine* levelLine = Maker.Line(300, 300, 300 + wl, 300);
    TDwgLine* levelDown = Maker.Line(300 + wl, 300, 300 + wl, 280);
    TDwgText* levelNumber = Text(onLine, 300, 300);
    // A caption with no shelf, an upright line 0.8 after its start: it goes along its base line to 0.3
    // past the line.
    TDwgText* captioned = Text(caption, 60, 205);
    // Clear already: a number whose own line 1 under it runs its whole length; a text with a line grazing
    // it 0.3 over its base line, under its letters.
    TDwgText* own = Text(number, 80, 5);
    Maker.Line(75, 4, 80 + wn + 5, 4);
    TDwgText* grazed = Text(caption, 80, 55);
    Maker.Line(75, 55.3, 80 + wt + 5, 55.3);
    // The strokes drawn after the texts.
    Maker.Line(12, 0, 12, 20);
    Maker.Circle(11, 56.25, 0.6);
    Maker.Line(20 + wc - 1, 25, 20 + wc - 1, 40);
    Maker.Line(30, 151, 40 + wm + 10, 151);
    Maker.Line(60.8, 200, 60.8, 215);
    Maker.Line(240 + wb - 0.6, 254, 240 + wb - 0.6, 220);
    Maker.Line(301, 290, 301, 310);

    culvertsheet::ClearStrokesThroughTexts(Maker, first);

    EXPECT_NEAR(struck->Position().X, 12.3, 1e-9);
    EXPECT_NEAR(struck->Position().Y, 5, 1e-9);
    EXPECT_NEAR(circled->Position().X, 11.9, 1e-9);
    EXPECT_NEAR(circled->Position().Y, 55, 1e-9);
    EXPECT_NEAR(called->Position().X, 18.7, 1e-9);
    EXPECT_NEAR(called->Position().Y, 31, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().X, 18.7, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().X, 18.7 + wc, 1e-9);
    EXPECT_NEAR(leader->EndPoint().X, 18.7, 1e-9);
    EXPECT_NEAR(leader->EndPoint().Y, 30, 1e-9);
    EXPECT_NEAR(leader->StartPoint().X, 15, 1e-9);
    EXPECT_NEAR(leader->StartPoint().Y, 20, 1e-9);
    EXPECT_NEAR(level->Position().X, 40, 1e-9);
    EXPECT_NEAR(level->Position().Y, 151.3, 1e-9);
    EXPECT_NEAR(markShelf->StartPoint().Y, 150.3, 1e-9);
    EXPECT_NEAR(markShelf->EndPoint().Y, 150.3, 1e-9);
    EXPECT_NEAR(stroke->StartPoint().Y, 150.3, 1e-9);
    EXPECT_NEAR(stroke->EndPoint().Y, 145, 1e-9);
    EXPECT_NEAR(belowMark->Position().X, 239.1, 1e-9);
    EXPECT_NEAR(belowMark->Position().Y, 250, 1e-9);
    EXPECT_NEAR(belowShelf->StartPoint().X, 237.1, 1e-9);
    EXPECT_NEAR(belowShelf->EndPoint().X, 240 + wb + 0.6, 1e-9);
    EXPECT_NEAR(belowStroke->StartPoint().X, 240 + wb - 0.5, 1e-9);
    EXPECT_NEAR(belowStroke->StartPoint().Y, 249, 1e-9);
    EXPECT_NEAR(levelNumber->Position().X, 301.3, 1e-9);
    EXPECT_NEAR(levelNumber->Position().Y, 300, 1e-9);
    EXPECT_NEAR(levelLine->StartPoint().X, 301.3, 1e-9);
    EXPECT_NEAR(levelLine->EndPoint().X, 301.3 + wl, 1e-9);
    EXPECT_NEAR(levelDown->StartPoint().X, 300 + wl, 1e-9);
    EXPECT_NEAR(levelDown->StartPoint().Y, 300, 1e-9);
    EXPECT_NEAR(captioned->Position().X, 61.1, 1e-9);
    EXPECT_NEAR(captioned->Position().Y, 205, 1e-9);
    EXPECT_NEAR(own->Position().X, 80, 1e-9);
    EXPECT_NEAR(own->Position().Y, 5, 1e-9);
    EXPECT_NEAR(grazed->Position().X, 80, 1e-9);
    EXPECT_NEAR(grazed->Position().Y, 55, 1e-9);
}

TEST_F(StrokesThroughTextsTest, ACalloutGoesWithTheShelfItWroteNotADimensionLineAlongIt) {
    // A dimension line from (100, 30) to (150, 30) with its ticks, drawn first; then a callout: its leader
    // from (165, 20) to its shelf's start (160, 30), the shelf leftwards as long as its text, the text 1 over
    // it from the shelf's left end, so that the dimension line runs under the text's left part at the
    // shelf's height. An upright line at x = 159 from y = 25 to 40 runs through the text. Text, its own
    // shelf and the leader's end go left by 1.3 (the text's end 0.3 before the line; sinking under the
    // line's foot would take 8.8); the dimension line stays on its ticks.
    const QString callout = QStringLiteral("Бетонный упор");
    const double wc = Width(callout);
    ASSERT_GT(wc, 10.5);
    const int32_t first = Count(Maker);
    TDwgLine* dimension = Maker.Line(100, 30, 150, 30);
    Maker.Line(99.3, 29.3, 100.7, 30.7);
    Maker.Line(149.3, 29.3, 150.7, 30.7);
    TDwgLine* leader = Maker.Line(165, 20, 160, 30);
    TDwgLine* shelf = Maker.Line(160, 30, 160 - wc, 30);
    TDwgText* called = Text(callout, 160 - wc, 31);
    Maker.Line(159, 25, 159, 40);

    culvertsheet::ClearStrokesThroughTexts(Maker, first);

    EXPECT_NEAR(called->Position().X, 158.7 - wc, 1e-9);
    EXPECT_NEAR(called->Position().Y, 31, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().X, 158.7, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().X, 158.7 - wc, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().Y, 30, 1e-9);
    EXPECT_NEAR(leader->EndPoint().X, 158.7, 1e-9);
    EXPECT_NEAR(leader->EndPoint().Y, 30, 1e-9);
    EXPECT_NEAR(leader->StartPoint().X, 165, 1e-9);
    EXPECT_NEAR(dimension->StartPoint().X, 100, 1e-9);
    EXPECT_NEAR(dimension->EndPoint().X, 150, 1e-9);
    EXPECT_NEAR(dimension->StartPoint().Y, 30, 1e-9);
}

// An arc whose ends stand at one angle, 0 to 360 degrees or round from any angle to itself, strikes as
// the full circle does: a number from (10, Y) struck by one of radius 0.6 round about (11, Y + 1.25) goes,
// as for the circle in the test above, to 0.3 past its right side, 11.9. A half arc strikes by its own
// half: the right one (-90 to 90) reaches 11.6 as the circle does, the left one (90 to 270) only 11.
TEST_F(StrokesThroughTextsTest, AnArcOfAFullTurnStrikesAsItsCircle) {
    const QString number = QStringLiteral("850");
    struct TCase {
        double From, To, X;
    };
    const TCase cases[] = {
        {0, 360, 11.9}, {90, 450, 11.9}, {180, 180, 11.9}, {270, 630, 11.9}, {-90, 90, 11.9}, {90, 270, 11.3},
    };
    const int32_t first = Count(Maker);
    std::vector<TDwgText*> texts;
    double y = 0;
    for (const TCase& c : cases) {
        texts.push_back(Text(number, 10, y));
        Maker.Arc(11, y + 1.25, 0.6, c.From, c.To);
        y += 20;
    }
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    y = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NEAR(texts[i]->Position().X, cases[i].X, 1e-9) << cases[i].From << " to " << cases[i].To;
        EXPECT_NEAR(texts[i]->Position().Y, y, 1e-9) << cases[i].From << " to " << cases[i].To;
        y += 20;
    }
}

TEST_F(StrokesThroughTextsTest, ADimensionNumberStaysOverItsOwnLine) {
    const QString number = QStringLiteral("850");
    const double wn = Width(number);
    const int32_t first = Count(Maker);
    // A number from (200, 5) over a line 2 long 1 under it, under its middle: an upright line 1 after its
    // start runs through it and on down past its line's other side. Clear of it by the gap, 1.3 to the
    // right, the number's middle would leave its line (it may go 0.9 either way); its letters clear it, its
    // box's edge 0.45 past the line, 0.55 to the right.
    TDwgText* shortLine = Text(number, 200, 5);
    Maker.Line(200 + wn / 2 - 1, 4, 200 + wn / 2 + 1, 4);
    // A number from (300, 5) written under its line, which runs from 290 to 330 at its top and 1 more
    // (8.5): strokes 1 apart from 285 to 335 up to 8 leave it no place along its line. It goes to the
    // line's other side, as far off it: its base line 1 over the line, 4.5 up.
    TDwgText* underLine = Text(number, 300, 5);
    Maker.Line(290, 5 + H + 1, 330, 5 + H + 1);
    Maker.Line(201, -10, 201, 20);
    for (int k = 0; k <= 50; ++k)
        Maker.Line(285 + k, 0, 285 + k, 8);
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    EXPECT_NEAR(shortLine->Position().X, 200.55, 1e-9);
    EXPECT_NEAR(shortLine->Position().Y, 5, 1e-9);
    EXPECT_NEAR(underLine->Position().X, 300, 1e-9);
    EXPECT_NEAR(underLine->Position().Y, 5 + H + 2, 1e-9);
}

TEST_F(StrokesThroughTextsTest, WhereNothingClearsAtTheGapStrokesComeUpToTheLettersEdge) {
    // Numbers over a line 1 under them from 0 to 400, an upright line through each 2 after its start and
    // others on either side. Room of the number's length and 0.4 on either side of that line: no place
    // keeps the 0.3 gap, one touching the strokes does; the number goes right to touch the line, by 2 (left
    // it would go its length less 2, at least 2.1; under its line the same strokes bar it).
    const QString number = QStringLiteral("850");
    const double wn = Width(number);
    ASSERT_GT(wn, 4.1);
    const int32_t first = Count(Maker);
    TDwgText* roomy = Text(number, 10, 5);
    Maker.Line(0, 4, 400, 4);
    // Room of its length less 0.6: the number stands clear only with its box's edge 0.45 into the room's
    // lines (its letters, 0.2 of its height inside its box, 0.05 off them): right, from 11.55.
    TDwgText* tight = Text(number, 110, 5);
    // Past the rooms, lines 1 apart as far as three times the number's length.
    for (const double x : {12.0, 112.0}) {
        const double room = x == 12 ? wn + 0.4 : wn - 0.6;
        Maker.Line(x, 0, x, 20);
        for (int k = 0; k <= 3 * wn; ++k) {
            Maker.Line(x + room + k, 0, x + room + k, 20);
            Maker.Line(x - room - k, 0, x - room - k, 20);
        }
    }
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    EXPECT_NEAR(roomy->Position().X, 12, 1e-9);
    EXPECT_NEAR(roomy->Position().Y, 5, 1e-9);
    EXPECT_NEAR(tight->Position().X, 111.55, 1e-9);
    EXPECT_NEAR(tight->Position().Y, 5, 1e-9);
}

TEST_F(StrokesThroughTextsTest, ANumberLongerThanItsLineGoesPastAnEndOverTheLineCarriedOn) {
    // A line 3 long from x = 300 at y = 4, its number 1 over it with its middle at 301.6, struck by an
    // upright line at 301.5 that leaves it no place over the line. Past the right end it would stand from
    // 304, but the line carried on under it would run through a caption from 303.5 under the line
    // (reaching 1.8 to 4.3, clear of the number itself): it goes past the left end, its end 1 before the
    // line's start, the line carried on from its start to under the number's far end.
    const QString number = QStringLiteral("850"), caption = QStringLiteral("Ось");
    const double wn = Width(number);
    ASSERT_GT(wn, 4.1);
    const int32_t first = Count(Maker);
    TDwgLine* line = Maker.Line(300, 4, 303, 4);
    TDwgText* outside = Text(number, 301.6 - wn / 2, 5);
    TDwgText* under = Text(caption, 303.5, 1.8);
    Maker.Line(301.5, 0, 301.5, 20);
    const int32_t drawn = Count(Maker);
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    EXPECT_NEAR(outside->Position().X, 299 - wn, 1e-9);
    EXPECT_NEAR(outside->Position().Y, 5, 1e-9);
    EXPECT_NEAR(under->Position().X, 303.5, 1e-9);
    EXPECT_NEAR(line->StartPoint().X, 300, 1e-9);
    EXPECT_NEAR(line->EndPoint().X, 303, 1e-9);
    ASSERT_EQ(Count(Maker), drawn + 1);
    const auto* carried = dynamic_cast<const TDwgLine*>(Maker.Block->Entities().GetEntity(drawn));
    ASSERT_NE(carried, nullptr);
    EXPECT_NEAR(carried->StartPoint().X, 300, 1e-9);
    EXPECT_NEAR(carried->StartPoint().Y, 4, 1e-9);
    EXPECT_NEAR(carried->EndPoint().X, 299 - wn, 1e-9);
    EXPECT_NEAR(carried->EndPoint().Y, 4, 1e-9);
}

TEST_F(StrokesThroughTextsTest, ANumberGoesPastTheLineEndWhoseLineCarriedOnCrossesNoText) {
    // The same line, its number's middle at 301.4, the upright line at 301.5: past the left end (its start
    // to 299 - L) the number would move 0.4 less than past the right end (its start to 304).
    // A one-letter caption from 299.4 under the line's start (1.8 to 4.3, its letters clear of the upright
    // line and of the line at y = 4): the line carried on from 300 to the number's far end would run over
    // it, so the number goes past the right end, from 304, the line carried on from 303 to under its far end.
    const QString number = QStringLiteral("850"), caption = QStringLiteral("О");
    const double wn = Width(number), wc = Width(caption);
    ASSERT_GT(wn, 4.1);
    ASSERT_LT(299.4 + wc, 303);
    const int32_t first = Count(Maker);
    Maker.Line(300, 4, 303, 4);
    TDwgText* outside = Text(number, 301.4 - wn / 2, 5);
    TDwgText* under = Text(caption, 299.4, 1.8);
    Maker.Line(301.5, 0, 301.5, 20);
    const int32_t drawn = Count(Maker);
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    EXPECT_NEAR(outside->Position().X, 304, 1e-9);
    EXPECT_NEAR(outside->Position().Y, 5, 1e-9);
    EXPECT_NEAR(under->Position().X, 299.4, 1e-9);
    ASSERT_EQ(Count(Maker), drawn + 1);
    const auto* carried = dynamic_cast<const TDwgLine*>(Maker.Block->Entities().GetEntity(drawn));
    ASSERT_NE(carried, nullptr);
    EXPECT_NEAR(carried->StartPoint().X, 303, 1e-9);
    EXPECT_NEAR(carried->EndPoint().X, 304 + wn, 1e-9);
    EXPECT_NEAR(carried->EndPoint().Y, 4, 1e-9);
}

TEST_F(StrokesThroughTextsTest, WhereNeitherEndLeavesRoomTheCarriedLineNeedOnlyMissLettersOrTheNumberCrosses) {
    // The line 3 long from x = 300 at y = 4, its number 1 over it with its middle at 301.6, struck by the
    // upright line at 301.5; a long caption from 303.5 at the number's height stands where the number past
    // the right end would go (from 304 to 304 + 3 L). Left of the line either a long caption at the same
    // height, ending at 298.7, takes the number's place past the left end: the number goes past the right
    // end on the line's other side, its base line 0.5 (its height and 2 under its place); or a caption "О"
    // from 296 whose box (1.6 to 4.1) the line carried on crosses under its top, its letters (2.1 to 3.6)
    // clear: the number goes past the left end over the line carried on, 2.6 and half its length away, less
    // than past the right end on the other side (4.5 across, 2.4 and half its length along).
    const QString number = QStringLiteral("850"), caption = QStringLiteral("Блок П-1 на щебне 10 см");
    const double wn = Width(number), wc = Width(caption);
    ASSERT_GT(wn, 4.1);
    ASSERT_GT(wc, 3 * wn + 1);
    struct TCase {
        const char* Left;
        double LeftX, LeftY;
        double X, Y, CarriedFrom, CarriedTo;
    };
    const TCase cases[] = {
        {"Блок П-1 на щебне 10 см", 298.7 - wc, 5, 304, 0.5, 303, 304 + wn},
        {"О", 296, 1.6, 299 - wn, 5, 300, 299 - wn},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Left);
        const int32_t first = Count(Maker);
        Maker.Line(300, 4, 303, 4);
        TDwgText* outside = Text(number, 301.6 - wn / 2, 5);
        Text(caption, 303.5, 5);
        TDwgText* left = Text(QString::fromUtf8(c.Left), c.LeftX, c.LeftY);
        Maker.Line(301.5, 0, 301.5, 20);
        const int32_t drawn = Count(Maker);
        culvertsheet::ClearStrokesThroughTexts(Maker, first);
        EXPECT_NEAR(outside->Position().X, c.X, 1e-9);
        EXPECT_NEAR(outside->Position().Y, c.Y, 1e-9);
        EXPECT_NEAR(left->Position().X, c.LeftX, 1e-9);
        ASSERT_EQ(Count(Maker), drawn + 1);
        const auto* carried = dynamic_cast<const TDwgLine*>(Maker.Block->Entities().GetEntity(drawn));
        ASSERT_NE(carried, nullptr);
        EXPECT_NEAR(carried->StartPoint().X, c.CarriedFrom, 1e-9);
        EXPECT_NEAR(carried->StartPoint().Y, 4, 1e-9);
        EXPECT_NEAR(carried->EndPoint().X, c.CarriedTo, 1e-9);
        EXPECT_NEAR(carried->EndPoint().Y, 4, 1e-9);
    }
}

TEST_F(StrokesThroughTextsTest, ATextNothingClearsWithinItsReachGoesTwiceAsFar) {
    // A caption with no shelf from (600, 5), L long, among upright lines 1 apart from 1.5 L before its
    // start to 1.5 L after it, reaching far over and under it. Within its length along its base line it
    // stays among them even touching them with its letters; twice as far it clears the last one by 0.3,
    // 1.5 L + 0.3 to the right (to the left it would go past 2.5 L; up or down the lines bar it).
    const QString caption = QStringLiteral("Ось");
    const double wc = Width(caption);
    ASSERT_GT(wc, 2);
    const int32_t first = Count(Maker);
    TDwgText* fenced = Text(caption, 600, 5);
    for (double x = 600 + 1.5 * wc; x >= 600 - 1.5 * wc; x -= 1)
        Maker.Line(x, -20, x, 30);
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    EXPECT_NEAR(fenced->Position().X, 600 + 1.5 * wc + 0.3, 1e-9);
    EXPECT_NEAR(fenced->Position().Y, 5, 1e-9);
}

TEST_F(StrokesThroughTextsTest, ALevelMarkSlidesPastItsStrokeItsShelfDrawnOnToIt) {
    // A level mark on its shelf, its stroke going down from the shelf's right end to the level; an upright
    // line 2 before the text's end, from far under to far over it, leaves it no way up or down. It goes
    // left 2.3 (right it would go its length less 1.7), its shelf with it and drawn on to the stroke, which
    // stays.
    const QString mark = QStringLiteral("H7=98.28");
    const double wm = Width(mark);
    const int32_t first = Count(Maker);
    TDwgLine* stroke = Maker.Line(400 + wm, 149, 400 + wm, 140);
    TDwgLine* shelf = Maker.Line(400, 149, 400 + wm, 149);
    TDwgText* level = Text(mark, 400, 150);
    Maker.Line(400 + wm - 2, 100, 400 + wm - 2, 200);
    // A mark under its level with a shelf of no length, its stroke going up from the shelf 5 after the
    // text's start through its letters; the same upright line 2 before its end. Its own stroke rises to a
    // level over it, so it may not stand over that either, up or down or along: it goes left until it ends
    // at its stroke (its length less 5; right it would go its length less 1.7), its shelf drawn under the
    // whole text to the stroke, which stays.
    TDwgLine* upStroke = Maker.Line(505, 249, 505, 254);
    TDwgLine* point = Maker.Line(505, 249, 505, 249);
    TDwgText* below = Text(mark, 500, 250);
    Maker.Line(500 + wm - 2, 200, 500 + wm - 2, 300);
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    // (Its end may reach over the stroke by the rounding the placer allows.)
    const double slack = 2 * culvertsheet::RiserSlack;
    EXPECT_NEAR(below->Position().X, 505 - wm, slack);
    EXPECT_NEAR(below->Position().Y, 250, 1e-9);
    EXPECT_NEAR(std::min(point->StartPoint().X, point->EndPoint().X), 505 - wm, slack);
    EXPECT_NEAR(std::max(point->StartPoint().X, point->EndPoint().X), 505, slack);
    EXPECT_NEAR(point->StartPoint().Y, 249, 1e-9);
    EXPECT_NEAR(upStroke->StartPoint().X, 505, 1e-9);
    EXPECT_NEAR(upStroke->StartPoint().Y, 249, 1e-9);
    EXPECT_NEAR(level->Position().X, 397.7, 1e-9);
    EXPECT_NEAR(level->Position().Y, 150, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().X, 397.7, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().X, 400 + wm, 1e-9);
    EXPECT_NEAR(shelf->EndPoint().Y, 149, 1e-9);
    EXPECT_NEAR(stroke->StartPoint().X, 400 + wm, 1e-9);
    EXPECT_NEAR(stroke->StartPoint().Y, 149, 1e-9);
}

TEST_F(StrokesThroughTextsTest, ALevelMarksShelfOverAnotherMarksStrokeKeepsItsOwnStroke) {
    // Two level marks' shelves at one height, touching (the right one written first): the left mark's shelf
    // from 300 to its stroke at 320.21,
    // the right mark's from its stroke at 320 to its text's end, its text from 322. An upright line at 323.27
    // runs through the right mark's letters: it goes right to 0.3 past the line, its shelf drawn on from its
    // own stroke at 320, not from the left mark's stroke that ends on it 0.21 further on; the left mark and its
    // stroke stay.
    const QString left = QStringLiteral("100.044"), right = QStringLiteral("H2=103");
    const double wr = Width(right);
    const int32_t first = Count(Maker);
    TDwgLine* rightStroke = Maker.Line(320, 349, 320, 331);
    TDwgLine* rightShelf = Maker.Line(320, 349, 322 + wr, 349);
    TDwgText* rightText = Text(right, 322, 350);
    TDwgLine* leftShelf = Maker.Line(300, 349, 320.21, 349);
    TDwgLine* leftStroke = Maker.Line(320.21, 349, 320.21, 330);
    TDwgText* leftText = Text(left, 300, 349);
    Maker.Line(323.27, 360, 323.27, 331);
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    EXPECT_NEAR(rightText->Position().X, 323.57, 1e-9);
    EXPECT_NEAR(rightText->Position().Y, 350, 1e-9);
    EXPECT_NEAR(std::min(rightShelf->StartPoint().X, rightShelf->EndPoint().X), 320, 1e-9);
    EXPECT_NEAR(std::max(rightShelf->StartPoint().X, rightShelf->EndPoint().X), 323.57 + wr, 1e-9);
    EXPECT_NEAR(rightStroke->StartPoint().X, 320, 1e-9);
    EXPECT_NEAR(rightStroke->StartPoint().Y, 349, 1e-9);
    EXPECT_NEAR(leftText->Position().X, 300, 1e-9);
    EXPECT_NEAR(leftShelf->EndPoint().X, 320.21, 1e-9);
    EXPECT_NEAR(leftStroke->StartPoint().X, 320.21, 1e-9);
    EXPECT_NEAR(leftStroke->StartPoint().Y, 349, 1e-9);
}

TEST_F(StrokesThroughTextsTest, AForeignLineEndingOnALevelMarksShelfLineStrikesIt) {
    // A level mark over its level written as a camber mark is: its shelf along its base line from 900 to
    // its stroke at 900 + L, the text from (900, 50) written right after it, the stroke going down from the
    // shelf to 40. A dimension's extension line comes down from 100 through the letters and ends 1 under the
    // base line at 905, where another mark's shelf could run: it is not this mark's own. The mark goes down
    // with its shelf until its top passes under the line's end by the gap, 50 + 2.5 + 0.3 - 49 = 3.8 (right
    // it would go 5.3, up past 100), its stroke drawn on to the shelf.
    const QString mark = QStringLiteral("100.167");
    const double wm = Width(mark);
    ASSERT_GT(wm, 5.3);
    const int32_t first = Count(Maker);
    TDwgLine* shelf = Maker.Line(900, 50, 900 + wm, 50);
    TDwgText* level = Text(mark, 900, 50);
    TDwgLine* stroke = Maker.Line(900 + wm, 50, 900 + wm, 40);
    TDwgLine* extension = Maker.Line(905, 100, 905, 49);
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    EXPECT_NEAR(level->Position().X, 900, 1e-9);
    EXPECT_NEAR(level->Position().Y, 46.2, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().Y, 46.2, 1e-9);
    EXPECT_NEAR(stroke->StartPoint().Y, 46.2, 1e-9);
    EXPECT_NEAR(stroke->EndPoint().Y, 40, 1e-9);
    EXPECT_NEAR(extension->EndPoint().Y, 49, 1e-9);
}

TEST_F(StrokesThroughTextsTest, AnUprightLineFromTheMiddleOfAMarksShelfIsNotItsStroke) {
    // A level mark over its level: the text from (1000, 50), its shelf 1 under it from 2 before the text to
    // the stroke at the text's end, the stroke going down to 30. A hidden line rises from the shelf's middle
    // at 1005 through the letters to 100, and a line at 47 from 990 to 1030 lies under the shelf. The hidden
    // line is in the mark's way, not its stroke: up it would go past 100, down 52.5 + 0.3 - 47 = 5.8, left
    // its length less 4.7; it goes right 5.3, to 0.3 past the line, its shelf with it and still reaching the
    // stroke, which stays.
    const QString mark = QStringLiteral("H5=100");
    const double wm = Width(mark);
    ASSERT_GT(wm, 10);
    const int32_t first = Count(Maker);
    TDwgLine* shelf = Maker.Line(998, 49, 1000 + wm, 49);
    TDwgText* level = Text(mark, 1000, 50);
    TDwgLine* stroke = Maker.Line(1000 + wm, 49, 1000 + wm, 30);
    TDwgLine* hidden = Maker.Line(1005, 49, 1005, 100);
    Maker.Line(990, 47, 1030, 47);
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    EXPECT_NEAR(level->Position().X, 1005.3, 1e-9);
    EXPECT_NEAR(level->Position().Y, 50, 1e-9);
    EXPECT_NEAR(std::min(shelf->StartPoint().X, shelf->EndPoint().X), 1003.3, 1e-9);
    EXPECT_NEAR(std::max(shelf->StartPoint().X, shelf->EndPoint().X), 1005.3 + wm, 1e-9);
    EXPECT_NEAR(shelf->StartPoint().Y, 49, 1e-9);
    EXPECT_NEAR(stroke->StartPoint().X, 1000 + wm, 1e-9);
    EXPECT_NEAR(stroke->StartPoint().Y, 49, 1e-9);
    EXPECT_NEAR(hidden->StartPoint().X, 1005, 1e-9);
    EXPECT_NEAR(hidden->StartPoint().Y, 49, 1e-9);
}

TEST_F(StrokesThroughTextsTest, AMarkGoingAwayFromItsStrokeKeepsItsShelfOnItPastAHiddenLinesDash) {
    // A level mark over its level as above (text from (1100, 50), shelf 1 under it from 1098 to the stroke
    // at the text's end going down to 30), a hidden line drawn in dashes at 1105: one from 47 up to the
    // shelf, one from the base line through the letters, and on up from 53 to 100. Level lines 2 apart from
    // 48.5 down to 30.5 bar the way down, an upright line 3 past the text's end the way right: the mark goes
    // left until its end is 0.3
    // short of the hidden line (4.7 less its length), its shelf still drawn on to its stroke at its end, not
    // to the dash ending on it.
    const QString mark = QStringLiteral("H5=100");
    const double wm = Width(mark);
    ASSERT_GT(wm, 10);
    const int32_t first = Count(Maker);
    TDwgLine* shelf = Maker.Line(1098, 49, 1100 + wm, 49);
    TDwgText* level = Text(mark, 1100, 50);
    TDwgLine* stroke = Maker.Line(1100 + wm, 49, 1100 + wm, 30);
    Maker.Line(1105, 47, 1105, 49);
    Maker.Line(1105, 50, 1105, 52);
    Maker.Line(1105, 53, 1105, 100);
    for (double y = 48.5; y > 30; y -= 2)
        Maker.Line(1090, y, 1130, y);
    Maker.Line(1103 + wm, 40, 1103 + wm, 100);
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    EXPECT_NEAR(level->Position().X, 1104.7 - wm, 1e-9);
    EXPECT_NEAR(level->Position().Y, 50, 1e-9);
    EXPECT_NEAR(std::min(shelf->StartPoint().X, shelf->EndPoint().X), 1102.7 - wm, 1e-9);
    EXPECT_NEAR(std::max(shelf->StartPoint().X, shelf->EndPoint().X), 1100 + wm, 1e-9);
    EXPECT_NEAR(stroke->StartPoint().X, 1100 + wm, 1e-9);
    EXPECT_NEAR(stroke->StartPoint().Y, 49, 1e-9);
}

TEST_F(StrokesThroughTextsTest, ALeaderFromTheLineOverATextsTopDownThroughItsLettersMovesIt) {
    // A number from (700, 5) with another text's leader ending on the line 1 over its top, 1.5 after its start,
    // and going straight down from there through its letters: the leader is not the number's own. The number
    // goes right 1.8, to 0.3 past the leader (left it would go its length less 1.2, up 3.8). A number from
    // (800, 5) whose leader goes up from the line over its top stays.
    const QString number = QStringLiteral("1250");
    const double wn = Width(number);
    ASSERT_GT(wn, 3.1);
    const int32_t first = Count(Maker);
    TDwgText* struck = Text(number, 700, 5);
    TDwgLine* leader = Maker.Line(701.5, 5 + H + 1, 701.5, -10);
    TDwgText* under = Text(number, 800, 5);
    Maker.Line(801.5, 5 + H + 1, 801.5, 20);
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    EXPECT_NEAR(struck->Position().X, 701.8, 1e-9);
    EXPECT_NEAR(struck->Position().Y, 5, 1e-9);
    EXPECT_NEAR(leader->StartPoint().X, 701.5, 1e-9);
    EXPECT_NEAR(leader->StartPoint().Y, 5 + H + 1, 1e-9);
    EXPECT_NEAR(under->Position().X, 800, 1e-9);
    EXPECT_NEAR(under->Position().Y, 5, 1e-9);
}

TEST_F(StrokesThroughTextsTest, ALineFromTheBaseLineOfATextOnNoShelfUpThroughItsLettersMovesIt) {
    // A number from (600, 5) over its dimension line (590 to 620, 1 under it) with an axis's dash rising
    // from its base line 1.5 after its start through its letters; a slope ratio from (700, 5), on no shelf,
    // with a dimension line ending on its base line 1.5 after its start and going up through its letters.
    // Neither line is the text's own: each text goes right 1.8, to 0.3 past the line (left it would go its
    // length less 1.2). A number from (800, 5) with a line going down from its base line stays.
    const QString number = QStringLiteral("4080"), ratio = QStringLiteral("1:0.75");
    ASSERT_GT(Width(number), 3.1);
    ASSERT_GT(Width(ratio), 3.1);
    const int32_t first = Count(Maker);
    TDwgText* struck = Text(number, 600, 5);
    Maker.Line(590, 4, 620, 4);
    TDwgLine* dash = Maker.Line(601.5, 5, 601.5, 17);
    TDwgText* slope = Text(ratio, 700, 5);
    Maker.Line(701.5, 5, 701.5, 30);
    TDwgText* under = Text(number, 800, 5);
    Maker.Line(801.5, 5, 801.5, -10);
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    EXPECT_NEAR(struck->Position().X, 601.8, 1e-9);
    EXPECT_NEAR(struck->Position().Y, 5, 1e-9);
    EXPECT_NEAR(dash->StartPoint().Y, 5, 1e-9);
    EXPECT_NEAR(slope->Position().X, 701.8, 1e-9);
    EXPECT_NEAR(slope->Position().Y, 5, 1e-9);
    EXPECT_NEAR(under->Position().X, 800, 1e-9);
    EXPECT_NEAR(under->Position().Y, 5, 1e-9);
}

TEST_F(StrokesThroughTextsTest, ATextBeforeTheViewOrWithNoWayClearStays) {
    // A number written before the view's first entity is not the view's; one inside a box of strokes that
    // leave it no place within twice its length either way or across its line stays where it is.
    TDwgText* before = Text(QStringLiteral("850"), 10, 5);
    const int32_t first = Count(Maker);
    TDwgText* boxed = Text(QStringLiteral("850"), 110, 5);
    Maker.Line(12, 0, 12, 20);
    for (int k = 0; k < 40; ++k)
        Maker.Line(90 + k, -10, 90 + k, 20);
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    EXPECT_NEAR(before->Position().X, 10, 1e-9);
    EXPECT_NEAR(boxed->Position().X, 110, 1e-9);
    EXPECT_NEAR(boxed->Position().Y, 5, 1e-9);
}

TEST_F(StrokesThroughTextsTest, AMovedTextKeepsClearOfTheViewsFirstText) {
    // Two captions on one base line, 0.5 apart, the view's first text the left one; an upright line runs
    // through the right one 0.8 short of its end, far past both ends up and down. Its least way left (1.1)
    // would write it over the first text, so it goes right, its start 0.3 past the line: by its length
    // less 0.5.
    const QString caption = QStringLiteral("Ось трубы");
    const double wt = Width(caption);
    const int32_t first = Count(Maker);
    TDwgText* firstText = Text(caption, 0, 0);
    TDwgText* struck = Text(caption, wt + 0.5, 0);
    Maker.Line(2 * wt - 0.3, -50, 2 * wt - 0.3, 50);
    culvertsheet::ClearStrokesThroughTexts(Maker, first);
    EXPECT_NEAR(firstText->Position().X, 0, 1e-9);
    EXPECT_NEAR(struck->Position().X, 2 * wt, 1e-9);
    EXPECT_NEAR(struck->Position().Y, 0, 1e-9);
}

} // namespace
