// Keeping a text of the steep-slope sheets off a text already placed: the least move that takes a later
// text's box (culvertsheet::TextBox) clear of an earlier one.
#pragma once

#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/core/CadTypes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace steeptext {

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
