// Plane geometry on point arrays: frames, point-in-polygon, polygon area and flat-segment removal.
#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadProgress.h"
#include "orvicad/core/PosArray.h"

#include <chrono>
#include <gtest/gtest.h>
#include <random>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

TCadPos P(double x, double y) { return TCadPos{x, y}; }

void Fill(TPosArray& a, std::initializer_list<TCadPos> points) {
    for (const TCadPos& p : points)
        a.AddPos(p);
}

std::vector<TCadPos> Points(const TPosArray& a) {
    std::vector<TCadPos> result;
    for (int32_t i = 0; i < a.RowCount(); ++i)
        result.push_back(a.GetPos(i));
    return result;
}

// The distance from P to the segment AB.
double SegmentDistance(const TCadPos& p, const TCadPos& a, const TCadPos& b) {
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const double t = std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return Distance(p, P(a.X + t * dx, a.Y + t * dy));
}

} // namespace

TEST(CadLibPolygons, PosArrayFrame) {
    TCadFrame f{7, 7, 7, 7};
    GetPosArrayFrame(nullptr, f);
    TPosArray a;
    GetPosArrayFrame(&a, f);
    EXPECT_EQ(f, (TCadFrame{7, 7, 7, 7})); // nil or empty: unchanged
    Fill(a, {P(1, 2), P(-3, 5), P(4, -1)});
    GetPosArrayFrame(&a, f);
    EXPECT_EQ(f, (TCadFrame{-3, -1, 4, 5}));
}

TEST(CadLibPolygons, PointInPolygon) {
    // An L-shaped hexagon, open and with its first point repeated at the end, in both orientations.
    const std::vector<TCadPos> hexagon = {P(0, 0), P(2, 0), P(2, 1), P(1, 1), P(1, 2), P(0, 2)};
    const struct {
        TCadPos Pt;
        int32_t Expected;
    } cases[] = {
        {P(0.5, 0.5), 0}, {P(0.5, 1.5), 0}, {P(1.5, 0.5), 0}, {P(1.5, 1.5), 1}, // the notch is outside
        {P(3, 0.5), 1},   {P(-1, 1), 1},    {P(0.5, -1), 1},  {P(0.5, 3), 1},
        {P(0, 0), 2},     {P(1, 1), 2},     {P(2, 0.5), 2},   {P(0.5, 2), 2},   {P(1, 1.5), 2},
        {P(0, 1), 2}, // on an edge at the height of a vertex
    };
    for (const bool closed : {false, true})
        for (const bool reversed : {false, true}) {
            std::vector<TCadPos> pts = hexagon;
            if (reversed)
                std::reverse(pts.begin(), pts.end());
            if (closed)
                pts.push_back(pts.front());
            TPosArray a;
            for (const TCadPos& p : pts)
                a.AddPos(p);
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << c.Pt.X << ", " << c.Pt.Y << (closed ? " closed" : "")
                                                << (reversed ? " reversed" : ""));
                EXPECT_EQ(PointInPolygon(c.Pt, &a), c.Expected);
                if (c.Expected != 2) {
                    EXPECT_EQ(PointInPolygonByCrossings(c.Pt, &a), c.Expected == 0);
                }
            }
        }
    EXPECT_EQ(PointInPolygon(P(1, 1), nullptr), 0);
    EXPECT_TRUE(PointInPolygonByCrossings(P(1, 1), nullptr));
    TPosArray empty;
    EXPECT_EQ(PointInPolygon(P(1, 1), &empty), 1);
    EXPECT_FALSE(PointInPolygonByCrossings(P(1, 1), &empty));
}

TEST(CadLibPolygons, AreaByEars) {
    const struct {
        const char* Name;
        std::vector<TCadPos> Points;
        double Area;
    } cases[] = {
        {"L hexagon", {P(0, 0), P(2, 0), P(2, 1), P(1, 1), P(1, 2), P(0, 2)}, 3},
        {"L hexagon closed", {P(0, 0), P(2, 0), P(2, 1), P(1, 1), P(1, 2), P(0, 2), P(0, 0)}, 3},
        {"L hexagon clockwise", {P(0, 2), P(1, 2), P(1, 1), P(2, 1), P(2, 0), P(0, 0)}, 3},
        {"U", {P(0, 0), P(3, 0), P(3, 3), P(2, 3), P(2, 1), P(1, 1), P(1, 3), P(0, 3)}, 7},
        {"square with collinear points", {P(0, 0), P(1, 0), P(2, 0), P(2, 2), P(1, 2), P(0, 2)}, 4},
        {"triangle", {P(0, 0), P(4, 0), P(0, 3)}, 6},
        {"closed triangle", {P(0, 0), P(4, 0), P(0, 3), P(0, 0)}, 6},
        {"two points", {P(0, 0), P(4, 0)}, 0},
        {"all collinear", {P(0, 0), P(1, 0), P(2, 0), P(3, 0)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPosArray a;
        for (const TCadPos& p : c.Points)
            a.AddPos(p);
        EXPECT_NEAR(PolygonAreaByEars(a), c.Area, 1e-12);
        EXPECT_EQ(a.RowCount(), static_cast<int32_t>(c.Points.size())); // works on a copy
    }
}

// An outline of many steps, as a concrete bed under a long pipe has: a staircase of 400 unit steps down
// from the left and a comb of 300 teeth 2 high on the base of 600, whose first vertices are not ears.
TEST(CadLibPolygons, AreaByEarsOfManySteps) {
    TPosArray stairs;
    stairs.AddPos(P(0, 0));
    stairs.AddPos(P(400, 0));
    for (int k = 400; k >= 1; --k) {
        stairs.AddPos(P(k, 401 - k));
        stairs.AddPos(P(k - 1, 401 - k));
    }
    EXPECT_NEAR(PolygonAreaByEars(stairs), 400.0 * 401 / 2, 1e-6);

    TPosArray comb;
    for (int k = 0; k < 300; ++k) {
        comb.AddPos(P(2 * k, 1));
        comb.AddPos(P(2 * k, 3));
        comb.AddPos(P(2 * k + 1, 3));
        comb.AddPos(P(2 * k + 1, 1));
    }
    comb.AddPos(P(600, 1));
    comb.AddPos(P(600, 0));
    comb.AddPos(P(0, 0));
    EXPECT_NEAR(PolygonAreaByEars(comb), 600 + 300 * 2, 1e-6);
}

TEST(CadLibPolygons, RemoveFlatSegments) {
    const struct {
        const char* Name;
        std::vector<TCadPos> Points;
        std::vector<TCadPos> Kept;
    } cases[] = {
        {"flat", {P(0, 0), P(1, 0.05), P(2, 0), P(2, 2)}, {P(0, 0), P(2, 0), P(2, 2)}},
        {"peak", {P(0, 0), P(1, 1), P(2, 0)}, {P(0, 0), P(1, 1), P(2, 0)}},
        {"straight run",
         {P(0, 0), P(1, 0), P(2, 0.05), P(3, 0), P(4, -0.05), P(5, 0), P(5, 5), P(5, 10)},
         {P(0, 0), P(5, 0), P(5, 10)}},
        {"corner kept", {P(0, 0), P(1, 0), P(2, 0), P(2, 1), P(2, 2), P(3, 2)}, {P(0, 0), P(2, 0), P(2, 2), P(3, 2)}},
        {"turn back", {P(0, 0), P(2, 0), P(1, 0.01), P(3, 0)}, {P(0, 0), P(2, 0), P(1, 0.01), P(3, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPosArray a;
        TPosArray companion;
        for (size_t i = 0; i < c.Points.size(); ++i) {
            a.AddPos(c.Points[i]);
            companion.AddPos(P(double(i), -double(i)));
        }
        RemoveFlatSegments(&a, &companion, false, 0.1);
        EXPECT_EQ(Points(a), c.Kept);
        // The companion keeps the same indices.
        ASSERT_EQ(companion.RowCount(), a.RowCount());
        for (int32_t i = 0; i < a.RowCount(); ++i) {
            const TCadPos index = companion.GetPos(i);
            EXPECT_EQ(a.GetPos(i), c.Points[size_t(index.X)]);
        }
    }

    RemoveFlatSegments(nullptr, nullptr, false, 0.1);
    TPosArray a;
    Fill(a, {P(0, 0), P(1, 0.05), P(2, 0), P(2, 2)});
    TPosArray companion;
    Fill(companion, {P(0, 0)});
    RemoveFlatSegments(&a, &companion, false, 0.1); // companion of another size: nothing happens
    EXPECT_EQ(a.RowCount(), 4);
    TPosArray two;
    Fill(two, {P(0, 0), P(1, 0)});
    RemoveFlatSegments(&two, nullptr, false, 0.1);
    EXPECT_EQ(two.RowCount(), 2);
}

// Points along a gentle arc: each chord's first and last inner points stay close to it while its middle
// does not, so every dropped point is checked, and the result follows the arc within the tolerance.
TEST(CadLibPolygons, RemoveFlatSegmentsKeepsCurvesWithinTheTolerance) {
    const double tolerance = 0.05;
    TPosArray a;
    std::vector<TCadPos> original;
    for (int i = 0; i <= 200; ++i) {
        const double angle = Pi / 2 * i / 200;
        original.push_back(P(100 * std::cos(angle), 100 * std::sin(angle)));
        a.AddPos(original.back());
    }
    RemoveFlatSegments(&a, nullptr, false, tolerance);
    const std::vector<TCadPos> kept = Points(a);
    ASSERT_LT(kept.size(), original.size());
    EXPECT_EQ(kept.front(), original.front());
    EXPECT_EQ(kept.back(), original.back());
    size_t k = 0;
    for (const TCadPos& p : original) {
        if (k + 1 < kept.size() && p == kept[k + 1])
            ++k;
        if (k + 1 < kept.size()) {
            EXPECT_LE(SegmentDistance(p, kept[k], kept[k + 1]), tolerance) << "point " << p.X << ", " << p.Y;
        }
    }
}

// A long, nearly straight run with a wobble inside the tolerance: the scan takes time linear in the
// run (the whole run used to be checked again at every step), and every dropped point stays within
// the tolerance of the chord that replaces it.
TEST(CadLibPolygons, RemoveFlatSegmentsOfALongNearlyStraightRun) {
    const double tolerance = 0.01;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> wobble(-0.004, 0.004);
    TPosArray a;
    std::vector<TCadPos> original;
    for (int i = 0; i < 100000; ++i) {
        original.push_back(P(i * 0.5, wobble(random) + (i > 60000 ? (i - 60000) * 0.001 : 0)));
        a.AddPos(original.back());
    }
    const auto started = std::chrono::steady_clock::now();
    RemoveFlatSegments(&a, nullptr, false, tolerance);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, 20.0);
    const std::vector<TCadPos> kept = Points(a);
    ASSERT_LT(kept.size(), original.size() / 100);
    EXPECT_EQ(kept.front(), original.front());
    EXPECT_EQ(kept.back(), original.back());
    size_t k = 0;
    double worst = 0;
    for (const TCadPos& p : original) {
        if (k + 1 < kept.size() && p == kept[k + 1])
            ++k;
        if (k + 1 < kept.size())
            worst = std::max(worst, SegmentDistance(p, kept[k], kept[k + 1]));
    }
    EXPECT_LT(worst, tolerance);
}

TEST(CadLibPolygons, RemoveFlatSegmentsReportsProgress) {
    std::vector<std::string> log;
    ProgressBeginHook = [&log](int32_t max, int32_t) {
        log.push_back("begin " + std::to_string(max) + " " + ProgressCaption.toStdString());
    };
    ProgressStepHook = [&log](int32_t pos, int32_t max) {
        log.push_back("step " + std::to_string(pos) + " " + std::to_string(max));
    };
    ProgressEndHook = [&log] { log.push_back("end"); };
    TPosArray a;
    Fill(a, {P(0, 0), P(1, 1), P(2, 0), P(3, 0.01), P(4, 0), P(4, 4)});
    RemoveFlatSegments(&a, nullptr, true, 0.1);
    ProgressBeginHook = nullptr;
    ProgressStepHook = nullptr;
    ProgressEndHook = nullptr;
    ProgressCaption.clear();
    const std::vector<std::string> expected = {
        "begin 5 Удаление плоских сегментов", "step 0 4", "step 1 4", "step 2 4", "end"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Points(a), (std::vector<TCadPos>{P(0, 0), P(1, 1), P(2, 0), P(4, 0), P(4, 4)}));
    EXPECT_EQ(ProgressLevel, 0);
}
