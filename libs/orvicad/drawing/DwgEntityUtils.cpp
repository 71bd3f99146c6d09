/*
 * Implements grip numbering and moving for entities with handlers, and the numeric steps behind
 * snapping and drawing curves. An entity's own grips come first, so a handler's index is the grip
 * index less the own count.
 */
#include "orvicad/drawing/DwgEntityUtils.h"

#include "orvicad/core/CadLib.h"
#include "orvicad/drawing/Drawings.h"

#include <cmath>

namespace dwgentity {

int32_t OwnGripCount(const TEntity& entity, int32_t own) {
    return entity.Handlers().AllowDefaultGrips() ? own : 0;
}

int32_t GripCountWithHandlers(const TEntity& entity, int32_t own) {
    return OwnGripCount(entity, own) + entity.Handlers().GripCount();
}

TVec3 HandlerGrip(const TEntity& entity, int32_t index) {
    TVec3 p;
    entity.Handlers().GetGrip(index, p);
    return p;
}

void MoveOwnOrHandlerGrip(TEntity& entity, int32_t own, int32_t index, const TVec3& pos, double dx, double dy,
                          const std::function<void()>& moveOwn) {
    if (index >= own) {
        entity.Handlers().MoveGrip(index - own, Pos2(pos), dx, dy);
        return;
    }
    entity.BeginChange();
    try {
        moveOwn();
        entity.Regenerate();
    } catch (...) {
        // The bracket is closed before the exception travels on, so a failed move does not leave
        // the entity in an open change.
        entity.EndChange();
        throw;
    }
    entity.EndChange();
}

bool ArcByThreePoints(const TCadPos& p1, const TCadPos& p2, const TCadPos& p3, TArcRec& arc) {
    double r = 0, cx = 0, cy = 0;
    if (!CircleBy3Points(p1, p2, p3, r, cx, cy) || !(r >= CadEpsilon))
        return false;
    const TCadPos centre{cx, cy};
    double a = std::atan2(p1.Y - cy, p1.X - cx);
    const double m = std::atan2(p2.Y - cy, p2.X - cx);
    double b = std::atan2(p3.Y - cy, p3.X - cx);
    if (a > b)
        std::swap(a, b);
    arc.X = centre.X;
    arc.Y = centre.Y;
    arc.Z = 0;
    arc.Radius = r;
    // P2 decides which way round the arc goes. With ends at 170 and -170 degrees and P2 at 180, P2
    // is not between them, so the arc starts at 170 and ends at -170.
    if (a < m && m < b) {
        arc.StartAngle = a;
        arc.EndAngle = b;
    } else {
        arc.StartAngle = b;
        arc.EndAngle = a;
    }
    return true;
}

int32_t ClampedTrunc(double value, int32_t low, int32_t high) {
    // The limits are tested before the cast, because converting a double outside the int32_t range
    // is undefined.
    if (!(value >= low))
        return low;
    if (value >= high)
        return high;
    return int32_t(std::trunc(value));
}

int32_t PixelWidth(double value) {
    if (!(value > 0))
        return 0;
    if (value >= 1e6)
        return 1000000;
    return int32_t(std::nearbyint(value));
}

} // namespace dwgentity
