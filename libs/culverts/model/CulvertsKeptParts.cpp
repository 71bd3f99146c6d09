/*
 * Combines a dismantle flag with a minimum length to tell which existing end blocks remain, side
 * by side.
 */
#include "culverts/model/CulvertsKeptParts.h"

#include "culverts/model/CulvertsReconstructingCulvertVariant.h"

bool WingBlockKept(TReconstructingCulvertVariant& v, bool left) {
    // A length of 0 fails even with the flag unset, so an unmeasured block is not kept.
    return left ? !v.GetDismantleLeftWing() && v.GetLeftWingBlockLength() >= 0.001
                : !v.GetDismantleRightWing() && v.GetRightWingBlockLength() >= 0.001;
}

bool PortalBlockKept(TReconstructingCulvertVariant& v, bool left) {
    return left ? !v.GetDismantleLeftPortal() && v.GetLeftPortalBlockLength() >= 0.001
                : !v.GetDismantleRightPortal() && v.GetRightPortalBlockLength() >= 0.001;
}

TKeptParts KeptParts(TReconstructingCulvertVariant& v) {
    TKeptParts k;
    // The single tests skip this check; returning here leaves all four flags at false.
    if (!v.IsReconstruction())
        return k;
    k.LeftWingBlock = WingBlockKept(v, true);
    k.RightWingBlock = WingBlockKept(v, false);
    k.LeftPortalBlock = PortalBlockKept(v, true);
    k.RightPortalBlock = PortalBlockKept(v, false);
    return k;
}
