// The steep-slope pipe's drawing tests' look-ups in a builder's recorded calls: the calls of a name, the
// texts that read a text (the shared look-ups), and the box a text covers on the sheet.
#pragma once

#include "orvicad/drawing/DwgMaker.h"
#include "support/DrawingCalls.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace steeptest {

using drawingcalls::Named;
using drawingcalls::TCalls;
using drawingcalls::TextsOf;

// The box a text call covers (align 1 centres it on its base line; turned by its angle about its point).
inline TCadFrame TextBox(const TDwgMakerCall& c) {
    const double x = c.Args[1], y = c.Args[2], h = c.Args[3], a = c.Args[4] * std::numbers::pi / 180;
    const double w = c.Text.size() * h;
    const double start = c.Args[0] == 1 ? -w / 2 : c.Args[0] == 2 ? -w : 0;
    TCadFrame box{1e300, 1e300, -1e300, -1e300};
    for (double u : {start, start + w})
        for (double v : {0.0, h}) {
            const double px = x + u * std::cos(a) - v * std::sin(a), py = y + u * std::sin(a) + v * std::cos(a);
            box = {std::min(box.Left, px), std::min(box.Bottom, py), std::max(box.Right, px), std::max(box.Top, py)};
        }
    return box;
}
inline bool Apart(const TCadFrame& a, const TCadFrame& b) {
    return a.Right <= b.Left || b.Right <= a.Left || a.Top <= b.Bottom || b.Top <= a.Bottom;
}

} // namespace steeptest
