// The drawing primitives of a variant, read back from the entities they make: dimension ticks, the
// pointer arrow, the line solid only inside an x-interval, dashed lines, the joint grid, the hatched
// outlines, the pipe-section bands of the long section and the row of sections in plan.
#include "DrawingTestSupport.h"

#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "orvicad/core/CadErrors.h"
#include "orvicad/core/PosArray.h"

#include <gtest/gtest.h>

using namespace drawtest;

namespace {

constexpr double Eps = 1e-9;

void ExpectSeg(const TSeg& s, double x1, double y1, double x2, double y2, double eps = Eps) {
    EXPECT_NEAR(s.X1, x1, eps);
    EXPECT_NEAR(s.Y1, y1, eps);
    EXPECT_NEAR(s.X2, x2, eps);
    EXPECT_NEAR(s.Y2, y2, eps);
}

void ExpectPos(const TCadPos& p, double x, double y, double eps = Eps) {
    EXPECT_NEAR(p.X, x, eps);
    EXPECT_NEAR(p.Y, y, eps);
}

class DrawPrimitivesTest : public ::testing::Test {
protected:
    TDrawing Drawing;
    std::unique_ptr<TDwgMaker> MakerPtr;
    TCulvertVariant Variant{nullptr};

    void SetUp() override { Clear(); }
    // An empty drawing and a new builder on it (clearing frees the blocks a builder points at).
    void Clear() {
        MakerPtr.reset();
        Drawing.Clear();
        MakerPtr = std::make_unique<TDwgMaker>(&Drawing);
    }
    TDwgMaker& M() { return *MakerPtr; }

    TDrawn Drawn() const { return TDrawn(Drawing); }
};

} // namespace

TEST_F(DrawPrimitivesTest, DimensionLineTicks) {
    // Vertical: ticks of slope -1, 2 units long, through each end; the last tick is returned.
    TDwgLine* last = Variant.DrawDimensionLine(M(), 0, 0, 0, 10);
    const double h = 1 / std::sqrt(2.0);
    TDrawn d = Drawn();
    ASSERT_EQ(d.Lines.size(), 3u);
    ExpectSeg(d.Lines[0], 0, 0, 0, 10);
    ExpectSeg(d.Lines[1], h, -h, -h, h);
    ExpectSeg(d.Lines[2], h, 10 - h, -h, 10 + h);
    EXPECT_NEAR(d.Lines[1].Length(), 2, Eps);
    EXPECT_EQ(last->EndPoint().X, d.Lines[2].X2);

    // At exactly 45 degrees the ticks stand vertical; a level line gets ticks at 45 degrees.
    Clear();
    Variant.DrawDimensionLine(M(), 0, 0, 10, 10);
    Variant.DrawDimensionLine(M(), 0, 0, 10, 0);
    d = Drawn();
    ASSERT_EQ(d.Lines.size(), 6u);
    ExpectSeg(d.Lines[1], 0, 1, 0, -1, 1e-12);
    ExpectSeg(d.Lines[2], 10, 11, 10, 9, 1e-12);
    ExpectSeg(d.Lines[4], h, h, -h, -h);
}

TEST_F(DrawPrimitivesTest, VerticalArrowHasAHeadOf15At30Degrees) {
    for (double length : {5.0, -5.0}) {
        Clear();
        TDwgPolyLine* head = Variant.DrawPolylineAtAngle(M(), false, 3, 4, 90, length);
        const TDrawn d = Drawn();
        EXPECT_EQ(d.Kinds, "LP");
        ExpectSeg(d.Lines[0], 3, 4, 3, 4 + length);
        ASSERT_EQ(d.Polys[0].Points.size(), 3u);
        EXPECT_TRUE(d.Polys[0].Closed);
        EXPECT_EQ(head->VertexCount(), 3);
        const TCadPos tip = d.Polys[0].Points[1];
        ExpectPos(tip, 3, 4 + length);
        for (const TCadPos& p : {d.Polys[0].Points[0], d.Polys[0].Points[2]}) {
            EXPECT_NEAR(std::hypot(p.X - tip.X, p.Y - tip.Y), 1.5, Eps);
            // Back along the line, half a width 0.75 aside: 30 degrees.
            EXPECT_NEAR(std::fabs(p.X - 3), 0.75, Eps);
            EXPECT_NEAR((tip.Y - p.Y) * (length > 0 ? 1 : -1), 1.5 * std::cos(std::numbers::pi / 6), Eps);
        }
    }
    // With a tail: a second head at the start.
    Clear();
    Variant.DrawPolylineAtAngle(M(), true, 0, 0, 0, 5);
    const TDrawn d = Drawn();
    EXPECT_EQ(d.Kinds, "LPP");
    ExpectSeg(d.Lines[0], 0, 0, 5, 0);
    ExpectPos(d.Polys[1].Points[1], 0, 0);
}

TEST_F(DrawPrimitivesTest, LineDashedOutside) {
    struct Case {
        double X1, X2, From, To;
        // Pieces as (x1, x2, solid), from left to right.
        std::vector<std::tuple<double, double, bool>> Pieces;
    };
    const Case cases[] = {
        {0, 10, 5, 5, {{0, 5, false}, {5, 5, true}, {5, 10, false}}},
        {10, 0, 5, 5, {{0, 5, false}, {5, 5, true}, {5, 10, false}}}, // the points are swapped first
        {0, 10, 12, 20, {{0, 10, false}}},
        {0, 10, 10, 20, {{0, 10, false}}},
        {0, 10, 2, 20, {{0, 2, false}, {2, 10, true}}},
        {0, 10, -1, 20, {{0, 10, true}}},
        {0, 10, 0, 4, {{0, 4, true}, {4, 10, false}}},
        {0, 10, -5, 0, {{0, 10, false}}},
    };
    for (const Case& c : cases) {
        Clear();
        // A line of slope 0.5 so that split points carry their interpolated y.
        Variant.DrawLineDashedOutside(M(), c.X1, c.X1 / 2, c.X2, c.X2 / 2, c.From, c.To);
        const TDrawn d = Drawn();
        // Rebuild the pieces: a solid piece is one line; dashes (at most 2 long, 1 apart) join up.
        std::vector<std::tuple<double, double, bool>> pieces;
        double dashStart = NAN, dashEnd = NAN;
        auto flush = [&] {
            if (!std::isnan(dashStart))
                pieces.emplace_back(dashStart, dashEnd, false);
            dashStart = NAN;
        };
        for (size_t i = 0; i < d.Lines.size(); ++i) {
            const TSeg& s = d.Lines[i];
            EXPECT_NEAR(s.Y1, s.X1 / 2, Eps);
            EXPECT_NEAR(s.Y2, s.X2 / 2, Eps);
            const bool solidPiece = std::any_of(c.Pieces.begin(), c.Pieces.end(), [&](const auto& p) {
                return std::get<2>(p) && std::fabs(std::get<0>(p) - s.X1) < Eps &&
                       std::fabs(std::get<1>(p) - s.X2) < Eps;
            });
            if (solidPiece) {
                flush();
                pieces.emplace_back(s.X1, s.X2, true);
                continue;
            }
            EXPECT_LE(s.Length(), std::hypot(2, 1) + Eps);
            if (std::isnan(dashStart))
                dashStart = s.X1;
            dashEnd = s.X2;
        }
        flush();
        ASSERT_EQ(pieces.size(), c.Pieces.size()) << c.X1 << " " << c.X2 << " " << c.From << " " << c.To;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_NEAR(std::get<0>(pieces[i]), std::get<0>(c.Pieces[i]), Eps);
            EXPECT_EQ(std::get<2>(pieces[i]), std::get<2>(c.Pieces[i]));
            // A dashed piece may end in a gap, less than a gap before its end.
            const double end = std::get<1>(c.Pieces[i]);
            if (std::get<2>(pieces[i]))
                EXPECT_NEAR(std::get<1>(pieces[i]), end, Eps);
            else
                EXPECT_TRUE(std::get<1>(pieces[i]) <= end + Eps && std::get<1>(pieces[i]) > end - 1);
        }
    }
}

TEST_F(DrawPrimitivesTest, DashedAndDashDotPatterns) {
    DrawDashedLine(M(), 0, 0, 0, 7, 2, 1);
    TDrawn d = Drawn();
    ASSERT_EQ(d.Lines.size(), 3u);
    ExpectSeg(d.Lines[0], 0, 0, 0, 2);
    ExpectSeg(d.Lines[1], 0, 3, 0, 5);
    ExpectSeg(d.Lines[2], 0, 6, 0, 7); // the last dash cut at the end

    // A line two periods long but for rounding noise ends with its second gap, no dash of no length after it.
    Clear();
    DrawDashedLine(M(), 0, 0, 0.1 * 3 * 20, 0, 2, 1);
    DrawDashedLine(M(), 0, 100, 6 + 4e-15, 100, 2, 1);
    d = Drawn();
    ASSERT_EQ(d.Lines.size(), 4u);
    ExpectSeg(d.Lines[1], 3, 0, 5, 0);
    ExpectSeg(d.Lines[3], 3, 100, 5, 100);

    // Dash 4, period 2: dash 0..4, dot at 4.95..5.05, next dash at 6.
    Clear();
    DrawDashDotLine(M(), 0, 0, 7, 0, 4, 2);
    d = Drawn();
    ASSERT_EQ(d.Lines.size(), 3u);
    ExpectSeg(d.Lines[0], 0, 0, 4, 0);
    ExpectSeg(d.Lines[1], 4.95, 0, 5.05, 0);
    ExpectSeg(d.Lines[2], 6, 0, 7, 0);

    // A pattern that does not advance draws the line solid; a line with no finite end draws nothing.
    Clear();
    DrawDashedLine(M(), 0, 0, 5, 0, 0, 0);
    DrawDashDotLine(M(), 0, 0, 5, 0, 0, 0);
    DrawDashedLine(M(), 0, 0, INFINITY, 0, 2, 1);
    DrawDashDotLine(M(), 0, 0, NAN, 0, 2, 1);
    d = Drawn();
    ASSERT_EQ(d.Lines.size(), 2u);
    ExpectSeg(d.Lines[0], 0, 0, 5, 0);

    // A line of more than 10000 periods is drawn solid: at 10000 periods it is still dashed, beyond that
    // (up to a width of 2.8e262 that a damaged library once gave) one line.
    Clear();
    DrawDashedLine(M(), 0, 0, 30000, 0, 2, 1);
    EXPECT_EQ(Drawn().Lines.size(), 10000u);
    for (double x2 : {30003.0, 2.8e262}) {
        Clear();
        DrawDashedLine(M(), 0, 0, x2, 0, 2, 1);
        DrawDashDotLine(M(), 0, 0, 0, -x2, 1, 2);
        d = Drawn();
        ASSERT_EQ(d.Lines.size(), 2u) << x2;
        ExpectSeg(d.Lines[0], 0, 0, x2, 0);
        ExpectSeg(d.Lines[1], 0, 0, 0, -x2);
    }
}

// An axis of dash 4 and period 2 (dash 0..4, dot 4.95..5.05, a period of 6) up x = 11 from y = 0 to 30,
// through the text "88" written 2.5 high from (10, 10): the stretch 0.5 clear of the text's box, y 9.5 to
// 13, is left out, cutting the dash 6..10 to 6..9.5 and the dash 12..16 to 13..16 and dropping the dot
// 10.95..11.05; without the text the axis is the dash-dot line.
TEST_F(DrawPrimitivesTest, AxisIsBrokenWhereATextStandsOnIt) {
    DrawAxisLine(M(), 11, 0, 11, 30, 4, 2);
    EXPECT_EQ(Drawn().Lines.size(), 10u);
    Clear();
    M().TextEx(0, QStringLiteral("88"), 10, 10, 2.5, 0, 1, 0);
    DrawAxisLine(M(), 11, 0, 11, 30, 4, 2);
    const TDrawn d = Drawn();
    const double ys[][2] = {{0, 4},   {4.95, 5.05},   {6, 9.5},   {13, 16},   {16.95, 17.05},
                            {18, 22}, {22.95, 23.05}, {24, 28}, {28.95, 29.05}};
    ASSERT_EQ(d.Lines.size(), std::size(ys));
    for (size_t k = 0; k < std::size(ys); ++k)
        ExpectSeg(d.Lines[k], 11, ys[k][0], 11, ys[k][1]);
}

// A dimension's number stands 1 mm off its line on the side asked, turned along the line: over the middle
// of a line that holds it (20 long, "1250" at (10, 1)); past the end asked of a line too short for it, the
// line carried on 1 mm and the number's length from that end, to under its far end, with the number's
// middle 1 mm and half its length past the end (so the carried line reaches twice as far as the number's
// middle less 1 mm), at the text height 2.5: "540" on the
// upright line from (0, 0) up to (0, 5), on its left, under its lower end; "300" on the level line
// (0, 0)..(3, 0), under it, past its right end.
TEST_F(DrawPrimitivesTest, ADimensionNumberTooWideForItsLineStandsPastItsEnd) {
    M().TextHeight = 2.5;
    DrawDimensionNumber(M(), QStringLiteral("1250"), {0, 0}, {20, 0}, 1, 1);
    TDrawn d = Drawn();
    ASSERT_EQ(d.Texts.size(), 1u);
    EXPECT_TRUE(d.Lines.empty());
    EXPECT_NEAR(d.Texts[0].X, 10, Eps);
    EXPECT_NEAR(d.Texts[0].Y, 1, Eps);
    EXPECT_NEAR(d.Texts[0].AngleDeg, 0, Eps);
    EXPECT_EQ(d.Texts[0].Align, 1);

    Clear();
    M().TextHeight = 2.5;
    DrawDimensionNumber(M(), QStringLiteral("540"), {0, 0}, {0, 5}, 1, -1);
    d = Drawn();
    ASSERT_EQ(d.Texts.size(), 1u);
    ASSERT_EQ(d.Lines.size(), 1u);
    EXPECT_NEAR(d.Texts[0].X, -1, Eps);
    EXPECT_LT(d.Texts[0].Y, -1 - 2.5);
    EXPECT_NEAR(d.Texts[0].AngleDeg, 90, Eps);
    ExpectSeg(d.Lines[0], 0, 0, 0, 2 * d.Texts[0].Y + 1);

    Clear();
    M().TextHeight = 2.5;
    DrawDimensionNumber(M(), QStringLiteral("300"), {0, 0}, {3, 0}, -1, 1);
    d = Drawn();
    ASSERT_EQ(d.Texts.size(), 1u);
    ASSERT_EQ(d.Lines.size(), 1u);
    EXPECT_NEAR(d.Texts[0].Y, -1, Eps);
    EXPECT_GT(d.Texts[0].X, 3 + 1 + 2.5);
    ExpectSeg(d.Lines[0], 3, 0, 3 + 2 * (d.Texts[0].X - 3) - 1, 0);
}

TEST_F(DrawPrimitivesTest, JointGrid) {
    // 2.0 m by 1.5 m at 10 units per metre: 4 by 3 cells of the rectangle shrunk by 0.5 units.
    DrawJointGrid(M(), 10, 10, 0, 0, 20, -15, 0);
    TDrawn d = Drawn();
    ASSERT_EQ(d.Lines.size(), 5u + 4u);
    ExpectSeg(d.Lines[0], 0.5, -0.5, 0.5, -14.5);
    ExpectSeg(d.Lines[4], 19.5, -0.5, 19.5, -14.5);
    ExpectSeg(d.Lines[5], 0.5, -0.5, 19.5, -0.5);
    ExpectSeg(d.Lines[8], 0.5, -14.5, 19.5, -14.5);

    // Under 0.25 m each way: still one cell, two joints each way.
    Clear();
    DrawJointGrid(M(), 10, 10, 0, 0, 2, 2, 0);
    d = Drawn();
    ASSERT_EQ(d.Lines.size(), 4u);
    ExpectSeg(d.Lines[0], 0.5, 0.5, 0.5, 1.5);
    ExpectSeg(d.Lines[1], 1.5, 0.5, 1.5, 1.5);

    // A slope lengthens the x distance: 1.5 units of run at slope 4/3 are 2.5 m / 0.5 = 5 cells.
    Clear();
    DrawJointGrid(M(), 1, 10, 0, 0, 1.5, 5, 4.0 / 3);
    EXPECT_EQ(Drawn().Lines.size(), 6u + 2u);

    // A huge rectangle gets at most 10000 cells each way; a zero scale as many; a value that is not a
    // finite number draws nothing.
    Clear();
    DrawJointGrid(M(), 10, 10, 0, 0, 1e300, 1e6, 0);
    EXPECT_EQ(Drawn().Lines.size(), 10001u + 10001u);
    Clear();
    DrawJointGrid(M(), 0, 10, 0, 0, 20, 10, 0);
    EXPECT_EQ(Drawn().Lines.size(), 10001u + 3u);
    Clear();
    DrawJointGrid(M(), 10, 10, 0, 0, NAN, 10, 0);
    DrawJointGrid(M(), 10, 10, 0, 0, 20, 10, INFINITY);
    EXPECT_EQ(Drawn().Lines.size(), 0u);
}

TEST_F(DrawPrimitivesTest, HatchedOutlines) {
    TPosArray square;
    for (const TCadPos& p : {TCadPos{0, 0}, TCadPos{10, 0}, TCadPos{10, 10}, TCadPos{0, 10}})
        square.AddPos(p);
    EXPECT_NE(Variant.HatchFineArea(M(), square), nullptr);
    EXPECT_NE(Variant.HatchCoarseArea(M(), square), nullptr);
    const TDrawn d = Drawn();
    EXPECT_EQ(d.Kinds, "PHPH");
    EXPECT_TRUE(d.Polys[0].Closed);
    // A degenerate outline is the builder's error.
    TPosArray line;
    line.AddPos({0, 0});
    line.AddPos({0, 0});
    line.AddPos({5, 0});
    EXPECT_THROW(Variant.HatchCoarseArea(M(), line), ECadError);
}

TEST_F(DrawPrimitivesTest, BandsAlongTheReferenceLine) {
    // Level line (s = 0): axis-parallel rectangles of the given thickness under the line.
    Variant.DrawHatchedStrip(M(), 100, 50, 10, 20, 2, 0, 1, 3, 0.5, std::numbers::pi / 4);
    TDrawn d = Drawn();
    EXPECT_EQ(d.Kinds, "PH");
    ASSERT_EQ(d.Polys[0].Points.size(), 4u);
    ExpectPos(d.Polys[0].Points[0], 110, 90);
    ExpectPos(d.Polys[0].Points[1], 110, 80);
    ExpectPos(d.Polys[0].Points[2], 140, 80);
    ExpectPos(d.Polys[0].Points[3], 140, 90);

    // Slope 0.75 (r = 1.25), unit scales: points at slope distance d and thickness t under the line.
    Clear();
    Variant.DrawPipeSectionInLongSection(M(), 0, 0, 1, 1, 1, 0.75, 0, 0.2, 2.5, 1.5);
    d = Drawn();
    EXPECT_EQ(d.Kinds, "PHPHP");
    const TPoly& bottom = d.Polys[0];
    ExpectPos(bottom.Points[0], 0, 1);
    ExpectPos(bottom.Points[1], 0.2 * 0.6, 1 - 0.2 * 0.8);
    ExpectPos(bottom.Points[3], 2, 2.5);
    const TPoly& top = d.Polys[1];
    ExpectPos(top.Points[0], -1.7 * 0.6, 1 + 1.7 * 0.8);
    ExpectPos(top.Points[3], -1.5 * 0.6, 1 + 1.5 * 0.8);
    const TPoly& hole = d.Polys[2];
    ASSERT_EQ(hole.Points.size(), 4u);
    ExpectPos(hole.Points[1], 2, 2.5);
    ExpectPos(hole.Points[2], 2 - 0.9, 2.5 + 1.2);

    // Tapered: the top band and the outline follow the two heights.
    Clear();
    Variant.DrawTaperedSectionInLongSection(M(), 0, 0, 1, 1, 0, 0, 0, 0.1, 2, 1, 1.5);
    d = Drawn();
    ExpectPos(d.Polys[1].Points[0], 0, 1.1);
    ExpectPos(d.Polys[1].Points[1], 2, 1.6);
    ExpectPos(d.Polys[2].Points[2], 2, 1.5);
    ExpectPos(d.Polys[2].Points[3], 0, 1);
}

TEST_F(DrawPrimitivesTest, ElementRowCountsAndCentring) {
    // Count <= 0 draws nothing.
    Variant.DrawElementRow(M(), 0, 0, 0, 10, 10, 0, 0, 1, 3, 2, 2, 0, -100, 100);
    Variant.DrawElementRow(M(), -1, 0, 0, 10, 10, 0, 0, 1, 3, 2, 2, 0, -100, 100);
    EXPECT_EQ(Drawn().Kinds, "");

    // One section centred at Y0 + ky (Wmax - TotalWidth) / 2, all solid, no wall: four lines.
    Variant.DrawElementRow(M(), 1, 0, 0, 10, 10, 0, 0, 1, 3, 2, 2, 0, -100, 100);
    TDrawn d = Drawn();
    ASSERT_EQ(d.Lines.size(), 4u);
    ExpectSeg(d.Lines[0], 0, -15, 0, 5);
    ExpectSeg(d.Lines[1], 10, -15, 10, 5);
    ExpectSeg(d.Lines[2], 0, -15, 10, -15);
    ExpectSeg(d.Lines[3], 0, 5, 10, 5);

    // Two sections of 2 in 5: a gap of 1; the second centre 3 m further on. The slope distance is
    // projected on the plan (s = 0.75: 2.5 m along the line is 2 m in plan).
    Clear();
    Variant.DrawElementRow(M(), 2, 0, 0, 10, 10, 0, 0.75, 2.5, 5, 2, 2, 0, -100, 100);
    d = Drawn();
    ASSERT_EQ(d.Lines.size(), 8u);
    ExpectSeg(d.Lines[0], 0, -25, 0, -5);
    ExpectSeg(d.Lines[1], 20, -25, 20, -5);
    ExpectSeg(d.Lines[4], 0, 5, 0, 25);
}

TEST_F(DrawPrimitivesTest, ElementRowSolidRangeAndWalls) {
    // A tapered section from width 2 at x 0 to 1 at x 10 (centre at y 0), solid only within 2..8:
    // each side splits exactly at 2 and 8, at the interpolated widths 1.8 and 1.2.
    Variant.DrawElementRow(M(), 1, 0, 0, 10, 10, 0, 0, 1, 2, 2, 1, 0, 2, 8);
    TDrawn d = Drawn();
    std::vector<TSeg> solid;
    for (const TSeg& s : d.Lines)
        if (s.Length() > 2 + Eps)
            solid.push_back(s);
    ASSERT_EQ(solid.size(), 2u);
    ExpectSeg(solid[0], 2, -9, 8, -6);
    ExpectSeg(solid[1], 2, 9, 8, 6);
    // The dashes before start at the section's start and stay left of 2; those after start at the
    // section's end (x 10, half-width 5) and stay right of 8: each hidden piece meets the row's end with a
    // dash.
    bool meetsStart = false, meetsEnd = false;
    for (const TSeg& s : d.Lines) {
        meetsStart |= std::fabs(s.X1) < Eps && std::fabs(s.Y1 - 10) < Eps && s.X2 <= 2 + Eps && s.X2 > 0;
        meetsEnd |= std::fabs(s.X1 - 10) < Eps && std::fabs(s.Y1 - 5) < Eps && s.X2 >= 8 - Eps && s.X2 < 10 &&
                    s.Length() <= 2 + Eps;
    }
    EXPECT_TRUE(meetsStart);
    EXPECT_TRUE(meetsEnd);

    // Wholly outside the range: every line is a dash, the edges too.
    Clear();
    Variant.DrawElementRow(M(), 1, 0, 0, 10, 10, 0, 0, 1, 2, 2, 2, 0, 20, 30);
    d = Drawn();
    EXPECT_GT(d.Lines.size(), 4u);
    for (const TSeg& s : d.Lines)
        EXPECT_LE(s.Length(), 2 + Eps);

    // A wall adds the two inner lines, always dashed, at Width/2 - Wall.
    Clear();
    Variant.DrawElementRow(M(), 1, 0, 0, 10, 10, 0, 0, 1, 2, 2, 2, 0.2, -100, 100);
    d = Drawn();
    int inner = 0;
    for (const TSeg& s : d.Lines) {
        if (std::fabs(std::fabs(s.Y1) - 8) < Eps && std::fabs(s.Y1 - s.Y2) < Eps) {
            ++inner;
            EXPECT_LE(s.Length(), 2 + Eps);
        }
    }
    EXPECT_EQ(inner, 8); // four dashes on each of the two lines 10 units long
}

TEST_F(DrawPrimitivesTest, EveryPrimitivePassesTheDxfAudit) {
    TPosArray square;
    for (const TCadPos& p : {TCadPos{0, 0}, TCadPos{10, 0}, TCadPos{10, 10}, TCadPos{0, 10}})
        square.AddPos(p);
    Variant.HatchFineArea(M(), square);
    Variant.DrawDimensionLine(M(), 0, -5, 10, -5);
    Variant.DrawPolylineAtAngle(M(), true, 20, 0, 45, 5);
    Variant.DrawLineDashedOutside(M(), -10, 20, 30, 25, 0, 10);
    DrawDashDotLine(M(), -10, 30, 30, 30, 6, 4);
    DrawJointGrid(M(), 10, 10, 40, 0, 60, 15, 0);
    Variant.DrawPipeSectionInLongSection(M(), 0, 40, 10, 10, 0, 0.02, 0, 0.2, 2, 1.5);
    Variant.DrawElementRow(M(), 2, 0, 80, 10, 10, 0, 0, 2, 5, 2, 2, 0.2, 5, 15);
    ExpectDxfAudits(Drawing, QStringLiteral("primitives"));
}
