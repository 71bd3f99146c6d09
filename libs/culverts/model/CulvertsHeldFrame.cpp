// A view's frame held to what the view draws.
#include "culverts/model/CulvertsHeldFrame.h"

#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"

#include <algorithm>
#include <cmath>

namespace {

// Zero without a block, so the destructor's loop has nothing to run over and never dereferences a
// null Block.
int32_t EntityCount(const TDwgMaker& maker) {
    return maker.Block ? maker.Block->Entities().Count() : 0;
}

} // namespace

// Must be built before the view draws: with 12 entities then and 15 at the end, indices 12 to 14
// are measured.
culvertsheet::THeldFrame::THeldFrame(TDwgMaker& maker, TCadFrame& rect)
    : FMaker(maker), FRect(rect), FFirst(EntityCount(maker)) {}

culvertsheet::THeldFrame::~THeldFrame() {
    const int32_t count = EntityCount(FMaker);
    for (int32_t k = FFirst; k < count; ++k) {
        TEntity* entity = FMaker.Block->Entities().GetEntity(k);
        entity->RefreshExtents();
        if (!entity->HasExtents())
            continue;
        const TCadFrame e = entity->GetExtents();
        // An infinite side would stretch the frame without bound through min and max, so one such
        // side drops the whole entity.
        if (!std::isfinite(e.Left) || !std::isfinite(e.Bottom) || !std::isfinite(e.Right) || !std::isfinite(e.Top))
            continue;
        FRect.Left = std::min(FRect.Left, e.Left);
        FRect.Bottom = std::min(FRect.Bottom, e.Bottom);
        FRect.Right = std::max(FRect.Right, e.Right);
        FRect.Top = std::max(FRect.Top, e.Top);
    }
}
