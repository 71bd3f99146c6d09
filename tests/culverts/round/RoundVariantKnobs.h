// The knobs the round pipes' tests turn on a variant class: geometry that, when set, replaces what the
// variant computes.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <cstdint>
#include <optional>

namespace roundtest {

// Lets a test pin single results of a variant while the rest of its calculation runs as it is.
// Each override asks whether its optional holds a value: if so that value is returned, if not the
// call goes on to TBase. Because the getters are virtual, calculations inside TBase that call them
// get the pinned value too. The optionals are read on every call, so a test may set one, draw or
// count, and reset it to get the computed value back.
template <class TBase> class TRoundKnobs : public TBase {
public:
    using TBase::TBase;

    // Empty means "compute it"; 0 is a value like another, so setting 0.0 pins a length to nothing
    // and does not switch the knob off.
    std::optional<double> EndsLength, InletLength, OutletLength, InletEndOffset, OutletEndOffset;
    std::optional<double> LeftKept, RightKept, Gradient, PitVolume, Frost;
    std::optional<TCadPos> InletSlopePoint, OutletSlopePoint, LeftKeptEnd, RightKeptEnd;
    // Indexed by side, 0 or 1, each side pinned independently of the other.
    std::optional<double> NewPartPit[2];
    // The kept blocks of a reconstruction: what stays in place at each end (the head by its wing walls,
    // the head link by its portal).
    std::optional<bool> DismantleLeftWing, DismantleRightWing, DismantleLeftPortal, DismantleRightPortal;
    // Separate from the dismantle flags above: pinning a block's length leaves its flag computed,
    // and the other way round.
    std::optional<double> LeftWingBlock, RightWingBlock, LeftPortalBlock, RightPortalBlock;

    // The qualified TBase:: call bypasses virtual dispatch; a plain call here would come back to
    // this override without end.
    double GetEndsLength() override { return EndsLength ? *EndsLength : TBase::GetEndsLength(); }
    double GetInletLength() override { return InletLength ? *InletLength : TBase::GetInletLength(); }
    double GetOutletLength() override { return OutletLength ? *OutletLength : TBase::GetOutletLength(); }
    double GetInletEndOffset() override {
        return InletEndOffset ? *InletEndOffset : TBase::GetInletEndOffset();
    }
    double GetOutletEndOffset() override {
        return OutletEndOffset ? *OutletEndOffset : TBase::GetOutletEndOffset();
    }
    double GetLeftKeptLength() override { return LeftKept ? *LeftKept : TBase::GetLeftKeptLength(); }
    double GetRightKeptLength() override { return RightKept ? *RightKept : TBase::GetRightKeptLength(); }
    double GetGradient() override { return Gradient ? *Gradient : TBase::GetGradient(); }
    double GetPitVolume() override { return PitVolume ? *PitVolume : TBase::GetPitVolume(); }
    // The range test comes first, so a side of 2 or more never indexes the array and goes to
    // TBase.
    double GetNewPartPitVolume(uint8_t side) override {
        return side < 2 && NewPartPit[side] ? *NewPartPit[side] : TBase::GetNewPartPitVolume(side);
    }
    // Pins the deepening itself, not the frost depth it is worked out from.
    double CalcFrostDeepening() override { return Frost ? *Frost : TBase::CalcFrostDeepening(); }
    // X and Y are replaced together; one coordinate alone cannot be pinned.
    TCadPos GetInletSlopePoint() override {
        return InletSlopePoint ? *InletSlopePoint : TBase::GetInletSlopePoint();
    }
    TCadPos GetOutletSlopePoint() override {
        return OutletSlopePoint ? *OutletSlopePoint : TBase::GetOutletSlopePoint();
    }
    TCadPos GetLeftKeptEnd() override { return LeftKeptEnd ? *LeftKeptEnd : TBase::GetLeftKeptEnd(); }
    TCadPos GetRightKeptEnd() override { return RightKeptEnd ? *RightKeptEnd : TBase::GetRightKeptEnd(); }
    // The condition asks whether the optional is set, not what it holds, so a pinned false is
    // returned as false.
    bool GetDismantleLeftWing() override {
        return DismantleLeftWing ? *DismantleLeftWing : TBase::GetDismantleLeftWing();
    }
    bool GetDismantleRightWing() override {
        return DismantleRightWing ? *DismantleRightWing : TBase::GetDismantleRightWing();
    }
    bool GetDismantleLeftPortal() override {
        return DismantleLeftPortal ? *DismantleLeftPortal : TBase::GetDismantleLeftPortal();
    }
    bool GetDismantleRightPortal() override {
        return DismantleRightPortal ? *DismantleRightPortal : TBase::GetDismantleRightPortal();
    }
    double GetLeftWingBlockLength() override {
        return LeftWingBlock ? *LeftWingBlock : TBase::GetLeftWingBlockLength();
    }
    double GetRightWingBlockLength() override {
        return RightWingBlock ? *RightWingBlock : TBase::GetRightWingBlockLength();
    }
    double GetLeftPortalBlockLength() override {
        return LeftPortalBlock ? *LeftPortalBlock : TBase::GetLeftPortalBlockLength();
    }
    double GetRightPortalBlockLength() override {
        return RightPortalBlock ? *RightPortalBlock : TBase::GetRightPortalBlockLength();
    }
};

} // namespace roundtest
