// Small helpers the entity classes share: own grips followed by the semantic handlers' grips, the
// arc through three points, point conversions and the bounded rounding of pixel counts.
#pragma once

#include "orvicad/core/CadTypes.h"
#include "orvicad/core/PosArray.h"

#include <cstdint>
#include <functional>

class TEntity;

namespace dwgentity {

inline TCadPos Pos2(const TVec3& p) {
    return TCadPos{p.X, p.Y};
}

inline TVec3 Flat(const TCadPos& p) {
    return TVec3{p.X, p.Y, 0};
}

// The number of own grips an entity offers: Own when its handlers allow default grips, else 0.
int32_t OwnGripCount(const TEntity& entity, int32_t own);
// Own grips (when allowed) followed by the handlers' grips.
int32_t GripCountWithHandlers(const TEntity& entity, int32_t own);
// The handlers' grip Index (counted after the own ones); the origin when no handler has it.
TVec3 HandlerGrip(const TEntity& entity, int32_t index);
// Grip Index of Entity moved by (Dx, Dy): one of its Own grips by MoveOwn and then Regenerate, inside the
// change bracket (closed also when they throw); a later grip by the handlers, outside the bracket.
void MoveOwnOrHandlerGrip(TEntity& entity, int32_t own, int32_t index, const TVec3& pos, double dx, double dy,
                          const std::function<void()>& moveOwn);

// The arc through three points, running counter-clockwise from its start to its end angle through P2:
// centre (Z 0), radius and angles in (-pi, pi]. False when the points lie on no circle or the radius is
// below the CAD tolerance.
bool ArcByThreePoints(const TCadPos& p1, const TCadPos& p2, const TCadPos& p3, TArcRec& arc);

// A segment count for curves: Value truncated, kept within [Low, High]; NaN gives Low.
int32_t ClampedTrunc(double value, int32_t low, int32_t high);
// A pen width in pixels: Value rounded to the nearest integer (halves to even), kept within
// [0, 1000000]; NaN gives 0.
int32_t PixelWidth(double value);

} // namespace dwgentity
