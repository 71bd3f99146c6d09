// Small helpers of the slope and long-section pitching drawings: a point list owned by the drawing that
// is refilled for each figure, the guards that keep a degenerate figure (a coordinate that is not a
// finite number, or no area to fill) out of the sheet, and counts taken from lengths that cannot run
// away.
#pragma once

#include "orvicad/core/CadTypes.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace pitchingsheet {

inline double Sign(double v) {
    return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
}

inline bool Finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

inline bool Finite(const TCadPos& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

inline bool AllFinite(const TPosArray& points) {
    for (int32_t i = 0; i < points.RowCount(); ++i)
        if (!Finite(points.GetPos(i)))
            return false;
    return true;
}

// Twice the area would do; the area keeps the threshold readable (square sheet units).
inline double Area(const TPosArray& points) {
    const int32_t n = points.RowCount();
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        const TCadPos p = points.GetPos(i), q = points.GetPos((i + 1) % n);
        sum += (p.X - q.X) * (p.Y + q.Y);
    }
    return std::fabs(sum) / 2;
}

// A figure that can be outlined and filled: finite points enclosing some area. A figure without area
// (a slope of no height, a card of no width) is left out instead of failing the whole drawing.
inline bool Fillable(const TPosArray& points) {
    return points.RowCount() >= 3 && AllFinite(points) && Area(points) > 1e-9;
}

// Whole counts of pieces taken from lengths: a value that is not a finite number counts 0, and no count
// goes beyond a million pieces, so that a damaged library value cannot make a drawing run for ever.
constexpr double CountLimit = 1e6;
inline int64_t TruncCount(double v) {
    return std::isfinite(v) ? Trunc(std::clamp(v, -CountLimit, CountLimit)) : 0;
}
inline int64_t RoundCount(double v) {
    return std::isfinite(v) ? Round(std::clamp(v, -CountLimit, CountLimit)) : 0;
}

// The list of one drawing, refilled for each of its figures; the drawing owns it, so it goes on every
// path out, an exception included.
class TFigure {
public:
    TPosArray Points;

    TFigure& Set(std::initializer_list<TCadPos> points) {
        Points.Clear();
        for (const TCadPos& p : points)
            Points.AddPos(p);
        return *this;
    }
    // A closed polyline of width 0 through the points; nothing when a point is not finite.
    void Outline(TDwgMaker& maker) const {
        if (Points.RowCount() >= 2 && AllFinite(Points))
            maker.Polyline(Points, true, 0);
    }
    // An open polyline of width 0.
    void Open(TDwgMaker& maker) const {
        if (Points.RowCount() >= 2 && AllFinite(Points))
            maker.Polyline(Points, false, 0);
    }
    // The built-in pattern without an outline; nothing for a figure without area.
    void Hatch(TDwgMaker& maker, int32_t pattern, double scale, double angle) const {
        if (Fillable(Points))
            maker.Hatch(Points, pattern, scale, angle);
    }
};

} // namespace pitchingsheet
