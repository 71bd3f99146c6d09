#include "culverts/model/CulvertsKeptParts.h"

#include "culverts/model/CulvertsReconstructingCulvertVariant.h"

bool HeadKept(TReconstructingCulvertVariant& v, bool left) {
    return left ? !v.GetDismantleLeftWing() && v.GetLeftWingBlockLength() >= 0.001
                : !v.GetDismantleRightWing() && v.GetRightWingBlockLength() >= 0.001;
}

bool WingsKept(TReconstructingCulvertVariant& v, bool left) {
    return left ? !v.GetDismantleLeftPortal() && v.GetLeftPortalBlockLength() >= 0.001
                : !v.GetDismantleRightPortal() && v.GetRightPortalBlockLength() >= 0.001;
}

TKeptParts KeptParts(TReconstructingCulvertVariant& v) {
    TKeptParts k;
    if (!v.IsReconstruction())
        return k;
    k.LeftHead = HeadKept(v, true);
    k.RightHead = HeadKept(v, false);
    k.LeftWings = WingsKept(v, true);
    k.RightWings = WingsKept(v, false);
    return k;
}
