// The free place nearest a wanted one on a line where some open intervals are barred: what the sheets' text
// placers share when a text slides along its shelf or its own line past the outlines and texts in its way.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace culvertsheet {

// Barred, open intervals on a line, sorted and merged where they overlap: disjoint, their ends free.
inline std::vector<std::pair<double, double>> MergedBarred(std::vector<std::pair<double, double>> barred) {
    std::sort(barred.begin(), barred.end());
    std::vector<std::pair<double, double>> merged;
    for (const auto& iv : barred) {
        if (!merged.empty() && iv.first < merged.back().second)
            merged.back().second = std::max(merged.back().second, iv.second);
        else
            merged.push_back(iv);
    }
    return merged;
}

// P itself where no interval of Merged (MergedBarred) holds it; else the end, within [Lo, Hi], of the
// interval that holds P nearest P; none where neither end of it lies within [Lo, Hi].
inline std::optional<double> NearestFreeOfMerged(const std::vector<std::pair<double, double>>& merged, double p,
                                                 double lo, double hi) {
    const auto in = std::find_if(merged.begin(), merged.end(), [&](const auto& iv) { return iv.first < p && p < iv.second; });
    if (in == merged.end())
        return p;
    std::optional<double> best;
    for (const double end : {in->first, in->second})
        if (lo <= end && end <= hi && (!best || std::fabs(end - p) < std::fabs(*best - p)))
            best = end;
    return best;
}

// P itself where no interval of Barred holds it; else the end, within [Lo, Hi], of the run of overlapping
// barred intervals that holds P nearest P; none where neither end of that run lies within [Lo, Hi].
inline std::optional<double> NearestFree(std::vector<std::pair<double, double>> barred, double p, double lo,
                                         double hi) {
    return NearestFreeOfMerged(MergedBarred(std::move(barred)), p, lo, hi);
}

} // namespace culvertsheet
