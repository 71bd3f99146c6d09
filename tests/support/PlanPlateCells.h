// The precast plates a plan drawing lays, counted from the joints it draws: every cell of a grid of
// upright and level joint lines whose sides are between MinSide and MaxSide sheet units, the joints
// drawn as the builder's lines. Diagonal lines (a skewed band's, a leader) bound no cell here.
#pragma once

#include "culverts/model/CulvertsCulvertVariant.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace familytest {

inline int PlateCellsDrawn(const std::vector<TDwgMakerCall>& calls, double minSide, double maxSide) {
    constexpr double Eps = 1e-6;
    struct TSpan {
        double At, From, To;
    };
    std::vector<TSpan> upright, level;
    for (const TDwgMakerCall& c : calls) {
        if (std::strcmp(c.Name, "Line") != 0 || c.Args.size() < 4)
            continue;
        const double x1 = c.Args[0], y1 = c.Args[1], x2 = c.Args[2], y2 = c.Args[3];
        if (std::fabs(x1 - x2) < Eps && std::fabs(y1 - y2) >= Eps)
            upright.push_back({x1, std::min(y1, y2), std::max(y1, y2)});
        else if (std::fabs(y1 - y2) < Eps && std::fabs(x1 - x2) >= Eps)
            level.push_back({y1, std::min(x1, x2), std::max(x1, x2)});
    }
    // Lines of one kind by their place across, each holding the spans drawn there.
    auto byPlace = [](const std::vector<TSpan>& spans) {
        std::map<double, std::vector<std::pair<double, double>>> lines;
        for (const TSpan& s : spans) {
            auto it = lines.lower_bound(s.At - Eps);
            if (it == lines.end() || it->first > s.At + Eps)
                it = lines.emplace(s.At, std::vector<std::pair<double, double>>{}).first;
            it->second.push_back({s.From, s.To});
        }
        return lines;
    };
    const auto xs = byPlace(upright), ys = byPlace(level);
    auto covers = [](const std::vector<std::pair<double, double>>& spans, double a, double b) {
        for (const auto& [from, to] : spans)
            if (from <= a + Eps && to >= b - Eps)
                return true;
        return false;
    };
    // Each cell is found from its lower left corner: the nearest upright joint right of it and the nearest
    // level joint above it that reach the corner's lines, all four sides drawn.
    std::set<std::pair<long long, long long>> cells;
    for (const auto& [x, xSpans] : xs) {
        for (const auto& [y, ySpans] : ys) {
            if (!covers(xSpans, y, y) || !covers(ySpans, x, x))
                continue;
            double right = NAN, top = NAN;
            for (auto it = xs.upper_bound(x + Eps); it != xs.end() && it->first <= x + maxSide + Eps; ++it)
                if (covers(it->second, y, y) && covers(ySpans, x, it->first)) {
                    right = it->first;
                    break;
                }
            for (auto it = ys.upper_bound(y + Eps); it != ys.end() && it->first <= y + maxSide + Eps; ++it)
                if (covers(it->second, x, x) && covers(xSpans, y, it->first)) {
                    top = it->first;
                    break;
                }
            if (std::isnan(right) || std::isnan(top) || right - x < minSide - Eps || top - y < minSide - Eps)
                continue;
            if (covers(xs.find(right)->second, y, top) && covers(ys.find(top)->second, x, right))
                cells.insert({std::llround(x / Eps), std::llround(y / Eps)});
        }
    }
    return int(cells.size());
}

// The П1 plate cells Variant's plan draws on the slope of Side alone, at 10 sheet units a metre: a plate is
// 0.5 m along the slope and across, less its joints, 0.3 to 0.55 m in plan. MinSide 1.0 (0.1 m) counts the
// cards' plates beside the head too, 1.5 m / 3 along the head's steep face and so short in plan.
inline int PlatesP1Drawn(TCulvertVariant& variant, bool side, double minSide = 3.0) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    std::vector<TDwgMakerCall> calls;
    maker.Observer = [&](const TDwgMakerCall& call) { calls.push_back(call); };
    variant.DrawPitchingPlatesP1(maker, side, 0, 0, 10, 10, false);
    return PlateCellsDrawn(calls, minSide, 5.5);
}

} // namespace familytest
