/*
 * Keeps one set of precisions for the whole process in a function-local static, built on the first
 * call, and works out tolerances and rounded gradients from its current values.
 */
#include "culverts/model/CulvertsPrecisions.h"

#include "qfc/SysUtils.h"

#include <cmath>

TCulvertPrecisions& CulvertPrecisions() {
    static TCulvertPrecisions precisions;
    return precisions;
}

void ResetCulvertPrecisions() {
    CulvertPrecisions() = TCulvertPrecisions();
}

double PrecisionTolerance(int32_t precision) {
    return std::pow(10.0, -double(precision));
}

double RoundGradient(double gradient) {
    const TCulvertPrecisions& precisions = CulvertPrecisions();
    if (!precisions.RoundGrades)
        return gradient;
    constexpr int32_t MaxDigits = 18;
    constexpr double MaxScaled = 9.0e18; // below the largest int64
    const int32_t digits = precisions.GradePrec;
    if (!std::isfinite(gradient) || digits > MaxDigits || digits < -MaxDigits)
        return gradient;
    // With 18 digits a gradient of 10 scales to 1e19 and is returned unrounded.
    if (!(std::fabs(gradient * std::pow(10.0, digits)) < MaxScaled))
        return gradient;
    return RoundTo(gradient, -digits);
}
