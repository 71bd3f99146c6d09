// Helpers of the surface tests: building surfaces from coordinates, reading their triangles back and
// checking the invariants every triangulation keeps.
#pragma once

#include "orvicad/surface/CadSurf.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace surftest {

using TTriple = std::array<int32_t, 3>;

inline TMrkRec Point(double x, double y, double z = 0) {
    TMrkRec m;
    m.X = x;
    m.Y = y;
    m.Z = z;
    return m;
}

// Adds every point (refused ones give -1 in the answer).
inline std::vector<int32_t> AddPoints(TSurface& s, const std::vector<TCadPos>& points) {
    std::vector<int32_t> numbers;
    for (const TCadPos& p : points)
        numbers.push_back(s.AddMarker(Point(p.X, p.Y)));
    return numbers;
}

// A structure line through the given point numbers.
inline int32_t AddLine(TSurface& s, const std::vector<int32_t>& numbers, int32_t code = 0,
                       int32_t flags = 0) {
    auto line = std::make_unique<TStructedLine>();
    line->SetFlags(flags);
    line->SetCode(code);
    for (int32_t n : numbers)
        line->AddPoint(n);
    return s.AddStructLine(std::move(line));
}

inline std::set<TTriple> Triangles(const TSurface& s) {
    std::set<TTriple> out;
    for (int32_t i = 0; i < s.TriangleCount(); ++i) {
        const TCntRec t = s.Triangles().GetTriangle(i);
        TTriple k{t.A, t.B, t.C};
        std::sort(k.begin(), k.end());
        out.insert(k);
    }
    return out;
}

// Proper crossing of two segments that share no end point (exact orientation tests).
inline bool ProperlyCross(const TCadPos& a, const TCadPos& b, const TCadPos& c, const TCadPos& d) {
    auto orient = [](const TCadPos& p, const TCadPos& q, const TCadPos& r) {
        const double v = (q.X - p.X) * (r.Y - p.Y) - (q.Y - p.Y) * (r.X - p.X);
        return (v > 0) - (v < 0);
    };
    return orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
}

// No two edges cross; every edge borders at most two triangles; every triangle side is an edge.
inline ::testing::AssertionResult Invariants(const TSurface& s) {
    const TMrkArray& m = s.Markers();
    for (int32_t i = 0; i < s.RibCount(); ++i)
        for (int32_t j = i + 1; j < s.RibCount(); ++j) {
            const TRibRec a = s.Ribs().GetRib(i), b = s.Ribs().GetRib(j);
            if (a.A == b.A || a.A == b.B || a.B == b.A || a.B == b.B)
                continue;
            if (ProperlyCross(m.Pos(a.A), m.Pos(a.B), m.Pos(b.A), m.Pos(b.B)))
                return ::testing::AssertionFailure() << "edges " << i << " and " << j << " cross";
        }
    std::map<std::pair<int32_t, int32_t>, int32_t> uses;
    for (int32_t i = 0; i < s.TriangleCount(); ++i) {
        const TCntRec t = s.Triangles().GetTriangle(i);
        const int32_t v[3] = {t.A, t.B, t.C};
        for (int k = 0; k < 3; ++k) {
            auto e = std::minmax(v[k], v[(k + 1) % 3]);
            if (s.Ribs().FindRib(e.first, e.second) < 0)
                return ::testing::AssertionFailure() << "triangle " << i << " side is no edge";
            if (++uses[{e.first, e.second}] > 2)
                return ::testing::AssertionFailure()
                       << "edge " << e.first << "-" << e.second << " in 3 triangles";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace surftest
