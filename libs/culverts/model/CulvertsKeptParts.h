// The kept-part tests of a reconstruction's side, which the families' drawings and reports share.
//
// A reconstructed side holds two existing end blocks, each with a dismantle flag and a block length:
// - the wing record (GetDismantleLeftWing, GetLeftWingBlockLength: the existing wing walls) governs the
//   head's flared end block, which the families draw and count as "the head": kept, its outline is drawn
//   hatched as existing and its head blocks are left out of the quantities;
// - the portal record (GetDismantleLeftPortal, GetLeftPortalBlockLength: the existing portal wall, or the
//   standard round pipe's head link) governs the portal wall with the end link beside it, which the
//   families call "the wings" or "the link": kept, it is drawn as existing, the new part at that side
//   ends at it and its blocks are left out of the quantities.
#pragma once

class TReconstructingCulvertVariant;

// Whether the side's wing record stays: not dismantled and measuring 0.001 m or more. Neither test asks
// whether the variant is a reconstruction.
bool WingBlockKept(TReconstructingCulvertVariant& variant, bool left);
// The same test of the side's portal record.
bool PortalBlockKept(TReconstructingCulvertVariant& variant, bool left);

// Which of each side's two records stay (WingBlockKept, PortalBlockKept); nothing of a variant that is
// not a reconstruction.
struct TKeptParts {
    bool LeftWingBlock = false, LeftPortalBlock = false, RightWingBlock = false, RightPortalBlock = false;
};
TKeptParts KeptParts(TReconstructingCulvertVariant& variant);
