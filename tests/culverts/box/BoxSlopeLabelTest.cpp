// The label of a footing's slope stands in the ground beside the slope: clear of the sloped stroke and
// under the level the layer's bottom goes on at from the slope's top, moved no further than that takes.
#include "culverts/box/BoxDrawingSupport.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

const double Slope = std::atan(4.0 / 3.0) * 180 / std::numbers::pi;

struct TCase {
    const char* Name;
    int32_t Align;
    TCadPos At;
    double Angle;
    TCadPos Top, Foot;
    // Whether the box ends up 0.5 off the slope, and 0.5 under the top's level.
    bool OffSlope, UnderTop;
};

// The corners of a written text's box on the sheet.
std::array<TCadPos, 4> Corners(const TDwgText& t) {
    const TCadPos s = t.BaseLineStart();
    const double w = t.GetWidth(), h = t.Height(), c = std::cos(t.Rotation()), n = std::sin(t.Rotation());
    return {TCadPos{s.X, s.Y}, TCadPos{s.X + w * c, s.Y + w * n}, TCadPos{s.X - h * n, s.Y + h * c},
            TCadPos{s.X + w * c - h * n, s.Y + w * n + h * c}};
}

TEST(BoxSlopeLabelTest, TheLabelStandsInTheGroundBesideItsSlopeMovedTheLeastThatClearsIt) {
    const TCase cases[] = {
        // A left footing's 45° slope, the label ending 2 left of the top: out 4.389 down its normal.
        {"left_45", 2, {18, 0}, Slope, {20, 0}, {10, -10}, true, false},
        // A right footing's slope, the label starting 2 right of and 2 under the top.
        {"right_45", 0, {2, -2}, -Slope, {0, 0}, {10, -10}, true, false},
        // A steep slope: out from it the label still reaches over the top's level, so it slides down.
        {"left_steep", 2, {18, 0}, Slope, {20, 0}, {19.5, -10}, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        const TDwgText* t = boxdraw::SlopeLabel(maker, QStringLiteral("1:0.75"), c.Align, c.At, c.Angle, c.Top, c.Foot);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Text(), QStringLiteral("1:0.75"));
        EXPECT_EQ(t->Alignment(), c.Align);
        EXPECT_NEAR(t->Rotation() * 180 / std::numbers::pi, c.Angle, 1e-9);
        // The slope's normal on the ground's side (the lower one).
        const double dx = c.Foot.X - c.Top.X, dy = c.Foot.Y - c.Top.Y, l = std::hypot(dx, dy);
        TCadPos out{-dy / l, dx / l};
        if (out.Y > 0)
            out = {-out.X, -out.Y};
        double nearest = 1e9, highest = -1e9;
        for (const TCadPos& p : Corners(*t)) {
            nearest = std::min(nearest, (p.X - c.Top.X) * out.X + (p.Y - c.Top.Y) * out.Y);
            highest = std::max(highest, p.Y);
        }
        EXPECT_GE(nearest, 0.5 - 1e-9);
        EXPECT_LE(highest, c.Top.Y - 0.5 + 1e-9);
        if (c.OffSlope)
            EXPECT_NEAR(nearest, 0.5, 1e-9);
        if (c.UnderTop)
            EXPECT_NEAR(highest, c.Top.Y - 0.5, 1e-9);
        else
            EXPECT_LT(highest, c.Top.Y - 0.5 - 0.1);
    }
}

TEST(BoxSlopeLabelTest, ALeftFootingsLabelMovesOutAlongTheSlopesNormalOnly) {
    // 45° slope from (20, 0) down to (10, -10); the label's upper corner at its end lies deepest in the
    // slope: 2·0.7071 behind it at the anchor and 2.5·(0.8 + 0.6)·0.7071 more, so the anchor moves
    // 0.5 + 1.4142 + 2.4749 = 4.3891 along (0.7071, -0.7071).
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    const TDwgText* t = boxdraw::SlopeLabel(maker, QStringLiteral("1:0.75"), 2, {18, 0}, Slope, {20, 0}, {10, -10});
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->Position().X, 21.10355, 1e-4);
    EXPECT_NEAR(t->Position().Y, -3.10355, 1e-4);
}

TEST(BoxSlopeLabelTest, ALabelAlreadyClearStaysWhereItWasPut) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    const TDwgText* t = boxdraw::SlopeLabel(maker, QStringLiteral("1:0.75"), 2, {30, -20}, Slope, {20, 0}, {10, -10});
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->Position().X, 30, 1e-12);
    EXPECT_NEAR(t->Position().Y, -20, 1e-12);
}

} // namespace
