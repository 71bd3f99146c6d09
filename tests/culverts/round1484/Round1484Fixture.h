// The test fixture of the round pipe of series 1484: a construction of the real class whose variants have
// hooks for the geometry the layout reads, a library tree made in memory, and a chooser that answers the
// layout question.
//
// The tree, for both builds: foundation rows (road 347, railway 406 bytes) of every hole count (1 to 3) and
// diameter with a fill of 20 m and a wall of 0.10, 0.12, 0.14 and 0.16 m by foundation type 0 to 3 (road
// 0, 1, 3; railway 1, 2, 3), every further double before the block entries holding its own offset, and
// before them a row of 1.25 m carrying 7 m with a wall of 0.3 m; pipe rows (road 422, railway 410 bytes)
// under both head nodes whose doubles hold their offset (normal heads) or 1000 + it (raised heads); head
// rows (156 bytes on the monolithic foundation, 148 on the others) under both head nodes and every offered
// foundation type whose doubles from 20 on hold their own offset / 100 (normal heads) or / 50 (raised
// heads), so a field read at 84, 92 or 100 tells which place was read. Block entries: foundation rows "F<offset>" (count 1; 2 at the second entries), pipe rows
// "P<offset>N" / "P<offset>R" by head (count 1), the pair entries (road 327, 346, 365, 384; railway 258,
// 277, 391) as pair marks "P<offset>Nпл" counting 2 (a right and a left block); every mark and every mark a pair stands for is in the block table.
#pragma once

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/round1484/CulvertsRoundCulvertConstruction1484.h"
#include "culverts/round1484/CulvertsRoundCulvertVariant1484.h"
#include "culverts/round1484/Round1484LayoutChooser.h"

#include <QByteArray>
#include <map>
#include <optional>
#include <vector>

namespace round1484test {

class TTestVariant1484 : public TRoundCulvertVariant1484 {
public:
    using TRoundCulvertVariant1484::TRoundCulvertVariant1484;

    std::optional<double> EndsLength, InletLength, OutletLength, LeftKept, RightKept, Gradient;
    std::optional<double> InletHeadLength, OutletHeadLength;
    std::optional<bool> Reconstruction;
    std::optional<double> InletEndOffset, OutletEndOffset, PitVolume, Frost, Channel;
    std::optional<double> NewPartPit[2];
    std::optional<TCadPos> InletSlopePoint, OutletSlopePoint, LeftKeptEnd, RightKeptEnd;
    std::optional<bool> DismantleLeftWing, DismantleRightWing, DismantleLeftPortal, DismantleRightPortal;
    std::optional<double> LeftWingBlock, RightWingBlock, LeftPortalBlock, RightPortalBlock;

    // Sets the variant's data around the setters' guards.
    void Force(uint8_t roadKind, int32_t basis, int32_t holes, double diameter, int32_t inletHead = 0,
               int32_t outletHead = 0, double fill = 5.0) {
        FRoadKind = roadKind;
        FBasisType = basis;
        FHoleCount = holes;
        FHoleHeight = diameter;
        FInletHeadType = inletHead;
        FOutletHeadType = outletHead;
        FFillHeight = fill;
    }
    void ForceSegments(const TCulvertSegments& segments) { FSegments = segments; }

    double GetEndsLength() override { return EndsLength ? *EndsLength : TRoundCulvertVariant1484::GetEndsLength(); }
    double GetInletLength() override {
        return InletLength ? *InletLength : TRoundCulvertVariant1484::GetInletLength();
    }
    double GetOutletLength() override {
        return OutletLength ? *OutletLength : TRoundCulvertVariant1484::GetOutletLength();
    }
    double GetLeftKeptLength() override {
        return LeftKept ? *LeftKept : TRoundCulvertVariant1484::GetLeftKeptLength();
    }
    double GetRightKeptLength() override {
        return RightKept ? *RightKept : TRoundCulvertVariant1484::GetRightKeptLength();
    }
    double GetGradient() override { return Gradient ? *Gradient : TRoundCulvertVariant1484::GetGradient(); }
    double GetInletHeadLength() override {
        return InletHeadLength ? *InletHeadLength : TRoundCulvertVariant1484::GetInletHeadLength();
    }
    double GetOutletHeadLength() override {
        return OutletHeadLength ? *OutletHeadLength : TRoundCulvertVariant1484::GetOutletHeadLength();
    }
    bool IsReconstruction() override {
        return Reconstruction ? *Reconstruction : TRoundCulvertVariant1484::IsReconstruction();
    }
    double GetInletEndOffset() override {
        return InletEndOffset ? *InletEndOffset : TRoundCulvertVariant1484::GetInletEndOffset();
    }
    double GetOutletEndOffset() override {
        return OutletEndOffset ? *OutletEndOffset : TRoundCulvertVariant1484::GetOutletEndOffset();
    }
    double GetPitVolume() override { return PitVolume ? *PitVolume : TRoundCulvertVariant1484::GetPitVolume(); }
    double CalcFrostDeepening() override {
        return Frost ? *Frost : TRoundCulvertVariant1484::CalcFrostDeepening();
    }
    double GetChannel() const override { return Channel ? *Channel : TRoundCulvertVariant1484::GetChannel(); }
    double GetNewPartPitVolume(uint8_t side) override {
        return side < 2 && NewPartPit[side] ? *NewPartPit[side] : TRoundCulvertVariant1484::GetNewPartPitVolume(side);
    }
    TCadPos GetInletSlopePoint() override {
        return InletSlopePoint ? *InletSlopePoint : TRoundCulvertVariant1484::GetInletSlopePoint();
    }
    TCadPos GetOutletSlopePoint() override {
        return OutletSlopePoint ? *OutletSlopePoint : TRoundCulvertVariant1484::GetOutletSlopePoint();
    }
    TCadPos GetLeftKeptEnd() override {
        return LeftKeptEnd ? *LeftKeptEnd : TRoundCulvertVariant1484::GetLeftKeptEnd();
    }
    TCadPos GetRightKeptEnd() override {
        return RightKeptEnd ? *RightKeptEnd : TRoundCulvertVariant1484::GetRightKeptEnd();
    }
    bool GetDismantleLeftWing() override {
        return DismantleLeftWing ? *DismantleLeftWing : TRoundCulvertVariant1484::GetDismantleLeftWing();
    }
    bool GetDismantleRightWing() override {
        return DismantleRightWing ? *DismantleRightWing : TRoundCulvertVariant1484::GetDismantleRightWing();
    }
    bool GetDismantleLeftPortal() override {
        return DismantleLeftPortal ? *DismantleLeftPortal : TRoundCulvertVariant1484::GetDismantleLeftPortal();
    }
    bool GetDismantleRightPortal() override {
        return DismantleRightPortal ? *DismantleRightPortal : TRoundCulvertVariant1484::GetDismantleRightPortal();
    }
    double GetLeftWingBlockLength() override {
        return LeftWingBlock ? *LeftWingBlock : TRoundCulvertVariant1484::GetLeftWingBlockLength();
    }
    double GetRightWingBlockLength() override {
        return RightWingBlock ? *RightWingBlock : TRoundCulvertVariant1484::GetRightWingBlockLength();
    }
    double GetLeftPortalBlockLength() override {
        return LeftPortalBlock ? *LeftPortalBlock : TRoundCulvertVariant1484::GetLeftPortalBlockLength();
    }
    double GetRightPortalBlockLength() override {
        return RightPortalBlock ? *RightPortalBlock : TRoundCulvertVariant1484::GetRightPortalBlockLength();
    }
    void ForceName(const QString& name) { FName = name; }
    void ForcePitWidth(double width) { FPitWidth = width; }
};

// The real construction, making test variants.
class TTestConstruction1484 : public TRoundCulvertConstruction1484 {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TTestVariant1484>(owner);
    }
};

// A chooser of the layout option that answers what the test sets, counting the questions.
class TTestChooser1484 : public TRound1484LayoutChooser {
public:
    TTestChooser1484() { FPrevious = SetCulvertLayoutChooser(round1484layout::Family, this); }
    ~TTestChooser1484() override { SetCulvertLayoutChooser(round1484layout::Family, FPrevious); }
    std::optional<int32_t> Answer;
    int Asked = 0;
    std::optional<int32_t> ChooseSectionLengths() override {
        ++Asked;
        return Answer;
    }

private:
    ICulvertLayoutChooser* FPrevious = nullptr;
};

// The project side of a culverts list.
class TProject1484 : public ICulvertsOwner {
public:
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return nullptr; }
    TQfcObject Parent;
};

struct TTree1484 {
    // The foundation type (1 or 3) whose rows lie under the common fallback node instead of its own; 0
    // for none.
    int32_t FoundedFallback = 0;
};
void BuildTree1484(TCulvertConstruction& construction, const TTree1484& tree = {});
// Sets doubles (Offset → Value) in every head row of a build (road kind), head type and foundation node.
void SetHeadValues(TCulvertConstruction& construction, uint8_t roadKind, int32_t headType, int32_t basis,
                   const std::map<int32_t, double>& values);
// The marks of the tree's block entries.
QString FoundationMark(int32_t offset);
QString PipeMark(int32_t offset, int32_t headType);
// Puts Mark into the entry at Offset of every row of the road build's foundation table of Basis (Pipe
// false) or pipe table of head type Basis (Pipe true).
void SetRoadEntryMark(TCulvertConstruction& construction, bool pipe, int32_t basis, int32_t offset,
                      const QString& mark);
// The head rows' table of a build, head type and foundation type (its own node or the fallback).
TArray* HeadTable(TCulvertConstruction& construction, uint8_t roadKind, int32_t headType, int32_t basis);

} // namespace round1484test
