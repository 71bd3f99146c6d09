// The plain routines of the pitching quantities: polygon and section areas and the plate split.
#include "culverts/model/CulvertsPitchingRoutines.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::ErrorOf;

TEST(PitchingRoutinesTest, PolygonArea) {
    EXPECT_EQ(CalcPolygonArea({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 1);
    EXPECT_EQ(CalcPolygonArea({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), 1);
    EXPECT_EQ(CalcPolygonArea({}), 0);
    // An L shape: a 2 x 2 square without its upper right quarter.
    EXPECT_DOUBLE_EQ(CalcPolygonArea({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), 3);
}

TEST(PitchingRoutinesTest, SectionAreaToLine) {
    const TCadPos left{0, 0}, right{10, 0};
    struct Case {
        const char* Name;
        int32_t Sign;
        std::vector<TCadPos> Ground;
        double Area;
    };
    const Case cases[] = {
        {"flat ground above", 1, {{-5, 2}, {5, 2}, {15, 2}}, 20},
        {"ground wholly below", 1, {{-5, -2}, {5, -1}, {15, -2}}, 0},
        {"ground below counted with sign -1", -1, {{-5, -2}, {5, -2}, {15, -2}}, 20},
        // One edge crossing the segment at x = 5: only the triangle above it counts.
        {"one edge crossing", 1, {{0, -1}, {10, 1}}, 2.5},
        {"crossing, part below", -1, {{0, -1}, {10, 1}}, 2.5},
        // A ridge: up to 2 at x = 4, back below the line after x = 8.
        {"ridge", 1, {{0, 0}, {4, 2}, {10, -1}}, 8},
        // The ground ends before the right point: the area stops with it.
        {"ground shorter than the segment", 1, {{-1, 1}, {6, 1}}, 6},
        // A step straight down at x = 4: 2 above the line before it, 2 below after it.
        {"step down", 1, {{-5, 2}, {4, 2}, {4, -2}, {15, -2}}, 8},
        {"step down, part below", -1, {{-5, 2}, {4, 2}, {4, -2}, {15, -2}}, 12},
        // A step straight up at x = 6 from 1 below the line to 3 above it.
        {"step up", 1, {{-5, -1}, {6, -1}, {6, 3}, {15, 3}}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(CalcSectionAreaToLine(c.Sign, left, c.Ground, right), c.Area, 1e-9);
        // The order of the two points does not matter.
        EXPECT_NEAR(CalcSectionAreaToLine(c.Sign, right, c.Ground, left), c.Area, 1e-9);
    }
    // A sloping segment under flat ground: the trapezoid between them.
    EXPECT_NEAR(CalcSectionAreaToLine(1, {0, 0}, {{-1, 3}, {11, 3}}, {10, 2}), 20, 1e-9);

    // A ground section whose first edge stands upright left of the pit's bottom, left of which its first
    // level goes on: the walk splits the made-up first edge at its one crossing with the bottom and ends
    // (it once stepped from each crossing to the next one a little further on, for ever). Hand-worked: a
    // triangle from x = -10 (1 above the line) to the crossing at x = -5.
    EXPECT_NEAR(CalcSectionAreaToLine(1, {-10, 1}, {{0, 2}, {0, 0}, {20, 2}}, {10, 1}), 2.5, 1e-9);

    const std::string bad = "Неверно задан поперечный профиль земли";
    EXPECT_EQ(ErrorOf([&] { CalcSectionAreaToLine(1, left, {{-5, 1}, {0, 1}}, right); }), bad);
    EXPECT_EQ(ErrorOf([&] { CalcSectionAreaToLine(1, left, {{5, 1}}, right); }), bad);
    EXPECT_EQ(ErrorOf([&] { CalcSectionAreaToLine(1, left, {}, right); }), bad);
}

TEST(PitchingRoutinesTest, SplitLengthIntoPlates) {
    struct Case {
        double Length;
        int32_t Count20, Count15, Rest;
    };
    const Case cases[] = {
        {5.0, 1, 2, 0},
        {3.0, 0, 2, 0},
        {2.4, 1, 0, 0},
        {4.0, 2, 0, 0},
        {3.5, 1, 1, 0},
        {0.5, 0, 0, 1},
        {0.0, 0, 0, 0},
        {6.5, 1, 3, 0},
        // Within 1e-5 below a whole half metre counts as it.
        {2.999995, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Length);
        const TPlateSplit split = SplitLengthIntoPlates(c.Length);
        EXPECT_EQ(split.Count20, c.Count20);
        EXPECT_EQ(split.Count15, c.Count15);
        EXPECT_EQ(split.Rest, c.Rest);
    }
}
