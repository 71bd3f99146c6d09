/*
 * Gives the data module the reconstruction side of a variant through one checked cast, so a null
 * variant or one of another class drops out at the start of each function.
 */
#include "CulvertReconstruction.h"

#include "culverts/model/CulvertsReconstructingCulvertVariant.h"

namespace {

TReconstructingCulvertVariant* AsReconstructing(TCulvertVariant* variant) {
    return dynamic_cast<TReconstructingCulvertVariant*>(variant);
}

} // namespace

bool IsReconstructionOn(TCulvertVariant* variant) {
    TReconstructingCulvertVariant* r = AsReconstructing(variant);
    return r != nullptr && r->IsReconstruction();
}

// The reconstruction flag is not looked at here: a reconstructing variant with the flag off still
// gives its ends.
bool GetKeptEnds(TCulvertVariant* variant, TCadPos& left, TCadPos& right) {
    TReconstructingCulvertVariant* r = AsReconstructing(variant);
    if (r == nullptr)
        return false;
    left = r->GetLeftKeptEnd();
    right = r->GetRightKeptEnd();
    return true;
}

void BindReconstructionEvents(TCulvertVariant* variant,
                              const std::function<void(TCulvertVariant*)>& handler) {
    TReconstructingCulvertVariant* r = AsReconstructing(variant);
    if (r == nullptr)
        return;
    // Each event holds one handler, so this replaces what was bound before; an empty handler
    // clears them all, which is how UnbindProject uses it.
    for (TCulvertVariant::TNotifyEvent* event :
         {&r->OnLeftDismantledSectionsChange, &r->OnRightDismantledSectionsChange,
          &r->OnDismantleLeftWingChange, &r->OnDismantleRightWingChange, &r->OnDismantleLeftPortalChange,
          &r->OnDismantleRightPortalChange, &r->OnLeftWingRecordChange, &r->OnRightWingRecordChange,
          &r->OnLeftPortalRecordChange, &r->OnRightPortalRecordChange, &r->OnLeftExistingEndChange,
          &r->OnRightExistingEndChange})
        *event = handler;
}
