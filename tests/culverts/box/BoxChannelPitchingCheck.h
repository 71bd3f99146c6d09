// The channel pitching zones of a box plan as its tests check them: the plan's pitching of a variant drawn
// with both channel zones monolithic into recorded builder calls, and the check of the inlet field, the
// outlet's slabs, outline and ending trench against the zones a pitching row gives. The plan's frame:
// origin (0, 0), 10 sheet units per metre, a level pipe with its inlet end 10 m left of the axis and its
// outlet end 12 m right of it.
#pragma once

#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace boxplantest {

constexpr double Eps = 1e-6;

// What the pitching row of a hole gives the two zones (m): the inlet zone A long with B slabs along,
// D wide with Ecount middle rows; the outlet zone Lz long with Bout slabs of C along, widening to D1,
// then the ending Wd wide and its trench 3·Qa long.
struct TZones {
    double A;
    int32_t B;
    double C, D;
    int32_t Ecount;
    double Lz, D1;
    int32_t Bout;
    double Wd, Qa;
};

// The builder's calls of the plan's pitching of V with both channel zones monolithic and no slope
// pitching.
template <typename TVariant>
std::vector<TDwgMakerCall> DrawChannels(TVariant& v) {
    v.Gradient = 0;
    v.InletEnd = 10;
    v.OutletEnd = 12;
    v.SetInChannelPitching(0);
    v.SetOutChannelPitching(0);
    v.SetInSlopePitching(-1);
    v.SetOutSlopePitching(-1);
    TDrawing drawing;
    drawing.Clear();
    std::vector<TDwgMakerCall> calls;
    TDwgMaker maker(&drawing);
    maker.Observer = [&](const TDwgMakerCall& call) { calls.push_back(call); };
    v.DrawPlanPitching(maker, true, 0, 0, 10, 10);
    return calls;
}

inline bool Near(double a, double b) {
    return std::fabs(a - b) < Eps;
}

// The inlet field from the pipe end (x = -100) to A, D wide, with its stops and slabs; the outlet
// outline from the pipe end (x = 120) out to D1 a metre before Lz and to the ending, the outlet's slabs
// of the pitch C less their joints, and the ending's trench rectangle out to Lz + 3·Qa.
inline void ExpectZones(const std::vector<TDwgMakerCall>& calls, const TZones& z) {
    std::vector<std::array<double, 4>> inlet, outlet;
    for (const TDwgMakerCall& call : calls) {
        if (std::strcmp(call.Name, "Rectangle") != 0)
            continue;
        const std::array<double, 4> r{call.Args[0], call.Args[1], call.Args[2], call.Args[3]};
        if (std::max(r[0], r[2]) < -100 + Eps)
            inlet.push_back(r);
        else if (std::min(r[0], r[2]) > 120 - Eps)
            outlet.push_back(r);
    }
    // Outline, two stops, B slabs in each side strip and B × Ecount in the middle field.
    EXPECT_EQ(inlet.size(), size_t(3 + 2 * z.B + z.B * z.Ecount));
    ASSERT_FALSE(inlet.empty());
    EXPECT_NEAR(inlet[0][0], -100, Eps);
    EXPECT_NEAR(inlet[0][1], 5 * z.D, Eps);
    EXPECT_NEAR(inlet[0][2], -100 - 10 * z.A, Eps);
    EXPECT_NEAR(inlet[0][3], -5 * z.D, Eps);

    size_t slabs = 0;
    bool trench = false;
    for (const auto& r : outlet) {
        slabs += Near(std::fabs(r[2] - r[0]), 10 * (z.C - 0.1));
        trench = trench || (Near(r[0], 120 + 10 * z.Lz) && Near(r[1], 5 * z.Wd) &&
                            Near(r[2], 120 + 10 * (z.Lz + 3 * z.Qa)) && Near(r[3], -5 * z.Wd));
    }
    EXPECT_EQ(slabs, size_t(2 * (z.Bout - 1) + z.Bout * z.Ecount));
    EXPECT_TRUE(trench);

    // The outline is the first polyline that starts at the outlet's pipe end.
    std::vector<double> outline;
    for (size_t i = 0; i < calls.size() && outline.empty(); ++i) {
        if (std::strcmp(calls[i].Name, "BeginPolyline") != 0 || i + 1 >= calls.size() ||
            !Near(calls[i + 1].Args.at(0), 120))
            continue;
        for (size_t k = i + 1; k < calls.size() && std::strcmp(calls[k].Name, "AddVertex") == 0; ++k)
            outline.insert(outline.end(), calls[k].Args.begin(), calls[k].Args.begin() + 2);
    }
    ASSERT_EQ(outline.size(), 16u);
    const double expected[] = {120, 5 * z.D, 120 + 10 * (z.Lz - 1), 5 * z.D1, 120 + 10 * (z.Lz - 1), 5 * z.Wd,
                               120 + 10 * z.Lz, 5 * z.Wd};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_NEAR(outline[i], expected[i], Eps) << i;
}

} // namespace boxplantest
