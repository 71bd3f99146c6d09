// Keeping a text of the steep-slope sheets off a text already placed: the box a text covers and the least
// move that takes a later text clear of an earlier one.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace steeptext {

// The axis-parallel box of a text Width long and Height high on its base line, placed with Align (0 the
// start of the base line, 1 its middle, 2 its end) at (X, Y) and turned by AngleDeg about that point.
inline TCadFrame Box(int align, double x, double y, double width, double height, double angleDeg) {
    const double a = angleDeg * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    const double start = align == 1 ? -width / 2 : align == 2 ? -width : 0;
    TCadFrame box{x, y, x, y};
    bool first = true;
    for (const double u : {start, start + width})
        for (const double v : {0.0, height}) {
            const double px = x + u * c - v * s, py = y + u * s + v * c;
            if (first) {
                box = {px, py, px, py};
                first = false;
            }
            box.Left = std::min(box.Left, px);
            box.Right = std::max(box.Right, px);
            box.Bottom = std::min(box.Bottom, py);
            box.Top = std::max(box.Top, py);
        }
    return box;
}

// The least move (dX, dY) of the box Later that leaves Gap between it and the box Placed; (0, 0) when they
// are that far apart already. With Side 0 it may go any of the four ways; with Side -1 or +1 it goes up,
// down or only that way across (so that it does not move onto what lies on the other side).
inline TCadPos ClearOf(const TCadFrame& placed, const TCadFrame& later, double gap, int side = 0) {
    if (later.Left >= placed.Right + gap || later.Right <= placed.Left - gap || later.Bottom >= placed.Top + gap ||
        later.Top <= placed.Bottom - gap)
        return {0, 0};
    const double right = placed.Right + gap - later.Left, left = placed.Left - gap - later.Right;
    const double up = placed.Top + gap - later.Bottom, down = placed.Bottom - gap - later.Top;
    TCadPos best{0, up};
    auto consider = [&](const TCadPos& move) {
        if (std::hypot(move.X, move.Y) < std::hypot(best.X, best.Y))
            best = move;
    };
    consider({0, down});
    if (side >= 0)
        consider({right, 0});
    if (side <= 0)
        consider({left, 0});
    return best;
}

} // namespace steeptext
