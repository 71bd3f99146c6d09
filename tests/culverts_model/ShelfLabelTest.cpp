// A block's mark written on a shelf over an outline is set clear of it once the outlines are drawn: the
// text and its shelf go together, each leader keeps its end at the block.
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

namespace {

struct TMark {
    TDwgText* Text;
    TDwgLine* Shelf;
    TDwgLine* Leader;
};

// A mark "AB" on its shelf 0.5 under the base line from (X, Y), its leader from the shelf's start down to
// (10, 5).
TMark Write(TDwgMaker& maker, culvertsheet::TShelfLabels& labels, double x, double y) {
    culvertsheet::TShelfLabel l;
    l.Text = maker.TextEx(0, QStringLiteral("AB"), x, y, 2.5, 0, 1, 0);
    l.Shelf = maker.Line(x, y - 0.5, x + 4, y - 0.5);
    TDwgLine* leader = maker.Line(x, y - 0.5, 10, 5);
    l.Leaders.push_back(leader);
    labels.Add(l);
    return {l.Text, l.Shelf, leader};
}

// A block 20 long and 10 high at the origin, drawn after the marks.
void Block(TDwgMaker& maker) {
    TPosArray points;
    for (const TCadPos& p : {TCadPos{0, 0}, TCadPos{20, 0}, TCadPos{20, 10}, TCadPos{0, 10}})
        points.AddPos(p);
    maker.Polyline(points, true, 0);
}

TEST(ShelfLabelTest, AMarkOnABlocksTopRisesWithItsShelfOverItAndItsLeaderStillReachesTheBlock) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    culvertsheet::TShelfLabels labels;
    // Over the block's top (y = 10): no left end within its width either way is clear, so the mark rises
    // until its shelf is 0.3 over the top: by 10.3 - 8.5 = 1.8.
    const TMark on = Write(maker, labels, 5, 9);
    // Well above the block: left where it is.
    const TMark clear = Write(maker, labels, 5, 20);
    Block(maker);
    labels.Place(maker);

    EXPECT_NEAR(on.Text->Position().X, 5, 1e-9);
    EXPECT_NEAR(on.Text->Position().Y, 10.8, 1e-9);
    EXPECT_NEAR(on.Shelf->StartPoint().X, 5, 1e-9);
    EXPECT_NEAR(on.Shelf->StartPoint().Y, 10.3, 1e-9);
    EXPECT_NEAR(on.Shelf->EndPoint().X, 9, 1e-9);
    EXPECT_NEAR(on.Shelf->EndPoint().Y, 10.3, 1e-9);
    EXPECT_NEAR(on.Leader->StartPoint().Y, 10.3, 1e-9);
    EXPECT_NEAR(on.Leader->EndPoint().X, 10, 1e-9);
    EXPECT_NEAR(on.Leader->EndPoint().Y, 5, 1e-9);

    EXPECT_NEAR(clear.Text->Position().Y, 20, 1e-9);
    EXPECT_NEAR(clear.Shelf->StartPoint().Y, 19.5, 1e-9);
    EXPECT_NEAR(clear.Leader->StartPoint().Y, 19.5, 1e-9);
}

TEST(ShelfLabelTest, AMarkOverABlocksCornerGoesAlongItsShelfLineToTheNearestClearPlace) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    culvertsheet::TShelfLabels labels;
    // Its shelf from x = 19 to 23 over the block's top right corner: clear 0.3 right of the block's side,
    // its left end at 20.3, the leader's start with it.
    const TMark corner = Write(maker, labels, 19, 9);
    Block(maker);
    labels.Place(maker);
    EXPECT_NEAR(corner.Shelf->StartPoint().X, 20.3, 1e-9);
    EXPECT_NEAR(corner.Shelf->StartPoint().Y, 8.5, 1e-9);
    EXPECT_NEAR(corner.Text->Position().Y, 9, 1e-9);
    EXPECT_NEAR(corner.Leader->StartPoint().X, 20.3, 1e-9);
    EXPECT_NEAR(corner.Leader->EndPoint().X, 10, 1e-9);
}

} // namespace
