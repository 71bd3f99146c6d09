// The display precisions: decimals of coordinates, distances, elevations and slopes, and whether slopes
// are computed from rounded elevations. They travel with the project file but hold for the whole
// process: loading a project sets them, every computation and every edit reads them. Tolerances are
// 10 to the power minus a precision.
#pragma once

#include <cstdint>

struct TCulvertPrecisions {
    int32_t CoordPrec = 3;
    int32_t DistPrec = 3;
    int32_t ElevPrec = 3;
    int32_t GradePrec = 1;
    bool RoundGrades = false;
};

// The process-wide values (3, 3, 3, 1, false until a project is loaded).
TCulvertPrecisions& CulvertPrecisions();
// Back to the values before any project was loaded (tests call it).
void ResetCulvertPrecisions();
// 10 to the power -Precision.
double PrecisionTolerance(int32_t precision);
// A gradient (per mille) as computations use it: rounded to GradePrec decimals when RoundGrades is set.
// Gradients and precisions read from a file may be beyond rounding (no finite number, too large for the
// rounding's integer, a precision beyond 18 decimals either way); such a gradient stays as it is, so
// that asking for it never fails.
double RoundGradient(double gradient);
