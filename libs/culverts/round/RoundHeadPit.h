// The earth of a round pipe's head pit: a body whose length along the pipe and width across it vary
// linearly with the depth between a few depths where a side or an end changes its course, so that their
// product is a quadratic there and Simpson's rule over each such piece is exact.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace roundpit {

// ∫ Area(z) dz over [Top, Bottom], Area a quadratic between the neighbouring depths of Breaks that lie
// within the interval; 0 when Bottom is not below Top. Area is read just inside each piece's ends, where
// a step (the pit's end moving at the foundation's underside) belongs to the piece it bounds.
template <typename TArea>
double Volume(TArea area, double top, double bottom, std::initializer_list<double> breaks) {
    if (bottom <= top)
        return 0;
    std::vector<double> z = {top, bottom};
    for (const double b : breaks)
        if (b > top && b < bottom)
            z.push_back(b);
    std::sort(z.begin(), z.end());
    double volume = 0;
    for (size_t k = 0; k + 1 < z.size(); ++k) {
        const double a = z[k], b = z[k + 1], inside = 1e-9 * (b - a);
        volume += (b - a) / 6 * (area(a + inside) + 4 * area((a + b) / 2) + area(b - inside));
    }
    return volume;
}

} // namespace roundpit
