// The precast plates a plan drawing lays, counted from the joints it draws: every cell of a grid of two
// families of parallel joint lines (upright and level, or skewed along a road that crosses at an angle)
// whose sides are between MinSide and MaxSide sheet units, the joints drawn as the builder's lines.
#pragma once

#include "culverts/model/CulvertsCulvert.h"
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

// The cells of one grid: joints Upright at their place At along the first axis, spanning From..To along
// the second, and Level joints at their place along the second axis spanning the first.
struct TJointSpan {
    double At, From, To;
};

inline int GridCells(const std::vector<TJointSpan>& upright, const std::vector<TJointSpan>& level, double minSide,
                     double maxSide) {
    constexpr double Eps = 1e-6;
    // Lines of one kind by their place across, each holding the spans drawn there.
    auto byPlace = [](const std::vector<TJointSpan>& spans) {
        std::map<double, std::vector<std::pair<double, double>>> lines;
        for (const TJointSpan& s : spans) {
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

// The cells drawn: of the grid of upright and level joints, and of every skewed grid, two families of
// parallel joints at another pair of directions (a slope's plates laid along a skewed road), each cell's
// sides measured along its joints. Skewed, when given, receives the skewed grids' cells alone.
inline int PlateCellsDrawn(const std::vector<TDwgMakerCall>& calls, double minSide, double maxSide,
                           int* skewed = nullptr) {
    constexpr double Eps = 1e-6, Pi = 3.14159265358979323846;
    struct TStroke {
        double X1, Y1, X2, Y2;
    };
    // The strokes by their direction, an angle in [0, π) rounded to 1e-6.
    std::map<long long, std::vector<TStroke>> byDirection;
    for (const TDwgMakerCall& c : calls) {
        if (std::strcmp(c.Name, "Line") != 0 || c.Args.size() < 4)
            continue;
        const TStroke s{c.Args[0], c.Args[1], c.Args[2], c.Args[3]};
        if (std::hypot(s.X2 - s.X1, s.Y2 - s.Y1) < Eps)
            continue;
        double a = std::atan2(s.Y2 - s.Y1, s.X2 - s.X1);
        if (a < 0)
            a += Pi;
        if (a >= Pi - 1e-9)
            a -= Pi;
        byDirection[std::llround(a * 1e6)].push_back(s);
    }
    int total = 0;
    if (skewed)
        *skewed = 0;
    for (auto a = byDirection.begin(); a != byDirection.end(); ++a) {
        for (auto b = std::next(a); b != byDirection.end(); ++b) {
            // Along A and B unit vectors; a point is s·A + t·B. A stroke along B stands at its s, spanning
            // its t; one along A at its t, spanning its s.
            // Each direction as its first stroke runs, exactly upright or level where it is drawn so.
            auto unit = [](const TStroke& s) {
                const double l = std::hypot(s.X2 - s.X1, s.Y2 - s.Y1);
                return std::pair<double, double>{(s.X2 - s.X1) / l, (s.Y2 - s.Y1) / l};
            };
            const auto [ax, ay] = unit(a->second.front());
            const auto [bx, by] = unit(b->second.front());
            const double det = ax * by - ay * bx;
            if (std::fabs(det) < 1e-3)
                continue;
            auto coords = [&](double x, double y) {
                return std::pair<double, double>{(x * by - y * bx) / det, (ax * y - ay * x) / det};
            };
            std::vector<TJointSpan> upright, level;
            for (const TStroke& s : b->second) {
                const auto [s1, t1] = coords(s.X1, s.Y1);
                const auto [s2, t2] = coords(s.X2, s.Y2);
                upright.push_back({(s1 + s2) / 2, std::min(t1, t2), std::max(t1, t2)});
            }
            for (const TStroke& s : a->second) {
                const auto [s1, t1] = coords(s.X1, s.Y1);
                const auto [s2, t2] = coords(s.X2, s.Y2);
                level.push_back({(t1 + t2) / 2, std::min(s1, s2), std::max(s1, s2)});
            }
            const int cells = GridCells(upright, level, minSide, maxSide);
            total += cells;
            const bool square = a->first == 0 && b->first == std::llround(Pi / 2 * 1e6);
            if (skewed && !square)
                *skewed += cells;
        }
    }
    return total;
}

// The П1 plate cells Variant's plan draws on the slope of Side alone, at 10 sheet units a metre: a plate is
// 0.5 m along the slope and across, less its joints, 0.3 to 0.55 m in plan. MinSide 1.0 (0.1 m) counts the
// cards' plates beside the head too, 1.5 m / 3 along the head's steep face and so short in plan. At a
// crossing at the angle α a plate 0.5 m across the culvert stands 0.5 / sin α along the road. Skewed, when
// given, receives the cells of the skewed grids alone (the slope above the head at a skew crossing).
inline int PlatesP1Drawn(TCulvertVariant& variant, bool side, double minSide = 3.0, int* skewed = nullptr) {
    const TCulvert* culvert = variant.GetCulvertObject();
    const double sine = std::fabs(std::sin((culvert ? culvert->Angle() : 90.0) * 3.14159265358979323846 / 180));
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    std::vector<TDwgMakerCall> calls;
    maker.Observer = [&](const TDwgMakerCall& call) { calls.push_back(call); };
    variant.DrawPitchingPlatesP1(maker, side, 0, 0, 10, 10, false);
    return PlateCellsDrawn(calls, minSide, 5.5 / std::max(sine, 0.1), skewed);
}

// The area in plan (m²) of the concrete fillings Variant's plan hatches on the П1 slope of Side alone: the
// closed polygons it fills with the pitching's pattern 8, at 10 sheet units a metre.
inline double P1FillingsDrawn(TCulvertVariant& variant, bool side) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    double area = 0;
    maker.Observer = [&](const TDwgMakerCall& call) {
        // The points, then the pattern, its scale and angle.
        if (std::strcmp(call.Name, "Hatch") != 0 || call.Args.size() < 9 || call.Args[call.Args.size() - 3] != 8)
            return;
        const size_t n = (call.Args.size() - 3) / 2;
        double twice = 0;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            twice += call.Args[2 * i] * call.Args[2 * j + 1] - call.Args[2 * j] * call.Args[2 * i + 1];
        }
        area += std::fabs(twice) / 2 / 100;
    };
    variant.DrawPitchingPlatesP1(maker, side, 0, 0, 10, 10, false);
    return area;
}

} // namespace familytest
