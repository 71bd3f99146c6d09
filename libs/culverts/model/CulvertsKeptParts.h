// The kept-part tests of a reconstruction's side, which the families' drawings and reports share.
#pragma once

class TReconstructingCulvertVariant;

// Whether the side's existing head stays: its head block (the wing record) is not dismantled and
// measures 0.001 m or more. Neither test asks whether the variant is a reconstruction.
bool HeadKept(TReconstructingCulvertVariant& variant, bool left);
// The same test of the side's wing walls (the portal record).
bool WingsKept(TReconstructingCulvertVariant& variant, bool left);

// What of each side's existing head stays: the head block ("head", HeadKept) and the head wall with its
// link ("wings", WingsKept); nothing of a variant that is not a reconstruction.
struct TKeptParts {
    bool LeftHead = false, LeftWings = false, RightHead = false, RightWings = false;
};
TKeptParts KeptParts(TReconstructingCulvertVariant& variant);
