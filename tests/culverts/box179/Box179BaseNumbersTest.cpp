// The dimension numbers a common view wrote before the series drew its bodies over them go off the
// outlines drawn over them: along their line, to its other side, or across it; other texts stay.
#include "culverts/box179/Box179BaseNumbers.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

namespace {

// A number centred 1 over its line, as the common views write it; 2.5 high and, without a font, 2.5 wide
// a character.
TDwgText* Number(TDwgMaker& maker, const QString& text, double x, double y) {
    return maker.TextEx(1, text, x, y, 2.5, 0, 1, 0);
}

TEST(Box179BaseNumbersTest, ANumberAWallIsDrawnThroughGoesAlongItsLineTheShorterWay) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    // "500" from x = 6.25 to 13.75 over its line at y = 0, a wall from x = 11 to 13 drawn through it. Along
    // the line the text keeps 0.3 off the wall: left by 13.75 + 0.3 - 11 = 3.05 or right by 13 + 0.3 - 6.25
    // = 7.05; under the line (4.5 lower) the wall is as much in the way, so it goes 3.05 left.
    TDwgText* number = Number(maker, QStringLiteral("500"), 10, 1);
    // A label and a number the wall does not reach stay, as does one the series writes itself.
    TDwgText* label = maker.TextEx(1, QStringLiteral("A1"), 12, 6, 2.5, 0, 1, 0);
    TDwgText* clear = Number(maker, QStringLiteral("700"), 30, 1);
    TDwgText* series = nullptr;
    {
        const box179sheet::TBaseNumbers numbers(maker, 0);
        maker.Rectangle(11, -5, 13, 10, 0);
        series = Number(maker, QStringLiteral("900"), 12, -3);
    }
    EXPECT_NEAR(number->Position().X, 6.95, 1e-9);
    EXPECT_NEAR(number->Position().Y, 1, 1e-9);
    EXPECT_NEAR(label->Position().X, 12, 1e-9);
    EXPECT_NEAR(clear->Position().X, 30, 1e-9);
    EXPECT_NEAR(clear->Position().Y, 1, 1e-9);
    EXPECT_NEAR(series->Position().X, 12, 1e-9);
    EXPECT_NEAR(series->Position().Y, -3, 1e-9);
}

TEST(Box179BaseNumbersTest, ANumberOnALayerAlongItsLineGoesToTheLinesOtherSideOrAcrossTheLayers) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    // A layer from y = 2 to 5 along the whole line runs through "500" (y 1 to 3.5): under its line the
    // number stands clear, 4.5 lower (y -3.5 to -1).
    TDwgText* under = Number(maker, QStringLiteral("500"), 10, 1);
    {
        const box179sheet::TBaseNumbers numbers(maker, 0);
        maker.Rectangle(-50, 2, 50, 5, 0);
    }
    EXPECT_NEAR(under->Position().X, 10, 1e-9);
    EXPECT_NEAR(under->Position().Y, -3.5, 1e-9);

    // Strips on both sides of the line, one through the number (y 2 to 2.5) and one through its other side
    // (-1.5 to -1): along the line, or on its other side, nothing is clear within twice its length, and
    // the 3 between the strips hold no number 2.5 high 0.3 off each. Across, 0.3 over the upper strip (up
    // by 2.5 + 0.3 - 1 = 1.8) its middle would stand 1 + 1.25 + 1.8 = 4.05 off its line, past the 1.25 +
    // 2.5 where it is read as the line's: it goes down by 3.5 + 1.5 + 0.3 = 5.3 under the lower one, its
    // middle 3.05 under the line.
    TDrawing second;
    second.Clear();
    TDwgMaker other(&second);
    other.TextHeight = 2.5;
    TDwgText* across = Number(other, QStringLiteral("500"), 10, 1);
    {
        const box179sheet::TBaseNumbers numbers(other, 0);
        other.Rectangle(-50, 2, 50, 2.5, 0);
        other.Rectangle(-50, -1.5, 50, -1, 0);
    }
    EXPECT_NEAR(across->Position().X, 10, 1e-9);
    EXPECT_NEAR(across->Position().Y, 1 - 5.3, 1e-9);
}

} // namespace
