/*
 * Keeps one unowned pointer per service, null until one is installed; the setters return the
 * former pointer, so a caller can put it back when its own service goes.
 */
#include "culverts/pages/CulvertPagesServices.h"

#include <utility>

namespace {

ICulvertPagesPointPick* PointPick = nullptr;
ICulvertPagesCurrentCulvert* CurrentCulvert = nullptr;

} // namespace

ICulvertPagesPointPick* SetCulvertPagesPointPick(ICulvertPagesPointPick* service) {
    return std::exchange(PointPick, service);
}

ICulvertPagesPointPick* CulvertPagesPointPick() {
    return PointPick;
}

ICulvertPagesCurrentCulvert* SetCulvertPagesCurrentCulvert(ICulvertPagesCurrentCulvert* service) {
    return std::exchange(CurrentCulvert, service);
}

ICulvertPagesCurrentCulvert* CulvertPagesCurrentCulvert() {
    return CurrentCulvert;
}
