#include "culverts/model/CulvertsPrecisions.h"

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
