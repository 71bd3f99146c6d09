// The long-length round pipe's test fixture: a construction of the real class whose variants have hooks
// for the geometry the layout and the quantities read, a Yes/No question that answers from a queue, and
// a library tree made in memory whose link and end rows hold their own byte offsets as values.
#pragma once

#include "RoundFixture.h"

#include "culverts/round/CulvertsLongLengthRoundCulvertConstruction.h"
#include "culverts/round/CulvertsLongLengthRoundCulvertVariant.h"
#include "culverts/round/RoundCulvertQuestion.h"

#include <QStringList>
#include <deque>
#include <optional>

namespace roundtest {

class TLongTestVariant : public TLongLengthRoundCulvertVariant {
public:
    using TLongLengthRoundCulvertVariant::TLongLengthRoundCulvertVariant;

    std::optional<double> EndsLength, InletLength, OutletLength, InletEndOffset, OutletEndOffset;
    std::optional<double> LeftKept, RightKept, Gradient, PitVolume, Frost, HeadPit;
    std::optional<double> InletHeight, OutletHeight, InletSetback, OutletSetback;
    std::optional<double> NewPartPit[2];
    std::optional<TSegment2D> InletSlope, OutletSlope;
    std::optional<TCadPos> LeftKeptEnd, RightKeptEnd;
    // Reconstruction: the flag, the dismantle flags and block lengths of the wings and portals.
    bool Reconstruction = false;
    bool DismantleWing[2] = {false, false};
    bool DismantlePortal[2] = {false, false};
    double WingBlock[2] = {0, 0};
    double PortalBlock[2] = {0, 0};

    // Sets the variant's data around the setters' guards.
    void Force(int32_t basisType, int32_t holes, double diameter, double fill = 5.0) {
        FBasisType = basisType;
        FHoleCount = holes;
        FHoleHeight = diameter;
        FFillHeight = fill;
    }
    void ForceChannel(double level) { FChannel = level; }
    void ForceSegments(const TCulvertSegments& segments) { FSegments = segments; }

    double GetEndsLength() override {
        return EndsLength ? *EndsLength : TLongLengthRoundCulvertVariant::GetEndsLength();
    }
    double GetInletLength() override {
        return InletLength ? *InletLength : TLongLengthRoundCulvertVariant::GetInletLength();
    }
    double GetOutletLength() override {
        return OutletLength ? *OutletLength : TLongLengthRoundCulvertVariant::GetOutletLength();
    }
    double GetInletEndOffset() override {
        return InletEndOffset ? *InletEndOffset : TLongLengthRoundCulvertVariant::GetInletEndOffset();
    }
    double GetOutletEndOffset() override {
        return OutletEndOffset ? *OutletEndOffset : TLongLengthRoundCulvertVariant::GetOutletEndOffset();
    }
    double GetLeftKeptLength() override {
        return LeftKept ? *LeftKept : TLongLengthRoundCulvertVariant::GetLeftKeptLength();
    }
    double GetRightKeptLength() override {
        return RightKept ? *RightKept : TLongLengthRoundCulvertVariant::GetRightKeptLength();
    }
    double GetGradient() override {
        return Gradient ? *Gradient : TLongLengthRoundCulvertVariant::GetGradient();
    }
    double GetPitVolume() override {
        return PitVolume ? *PitVolume : TLongLengthRoundCulvertVariant::GetPitVolume();
    }
    double GetNewPartPitVolume(uint8_t side) override {
        return side < 2 && NewPartPit[side] ? *NewPartPit[side]
                                            : TLongLengthRoundCulvertVariant::GetNewPartPitVolume(side);
    }
    double CalcFrostDeepening() override {
        return Frost ? *Frost : TLongLengthRoundCulvertVariant::CalcFrostDeepening();
    }
    // One head's pit, whatever depth it is dug from.
    double HeadFootingPit(double fromDepth) override {
        return HeadPit ? *HeadPit : TLongLengthRoundCulvertVariant::HeadFootingPit(fromDepth);
    }
    double GetInletStructureHeight() override {
        return InletHeight ? *InletHeight : TLongLengthRoundCulvertVariant::GetInletStructureHeight();
    }
    double GetOutletStructureHeight() override {
        return OutletHeight ? *OutletHeight : TLongLengthRoundCulvertVariant::GetOutletStructureHeight();
    }
    double GetInletHeadSetback() override {
        return InletSetback ? *InletSetback : TLongLengthRoundCulvertVariant::GetInletHeadSetback();
    }
    double GetOutletHeadSetback() override {
        return OutletSetback ? *OutletSetback : TLongLengthRoundCulvertVariant::GetOutletHeadSetback();
    }
    TSegment2D GetInletSlope() override {
        return InletSlope ? *InletSlope : TLongLengthRoundCulvertVariant::GetInletSlope();
    }
    TSegment2D GetOutletSlope() override {
        return OutletSlope ? *OutletSlope : TLongLengthRoundCulvertVariant::GetOutletSlope();
    }
    TCadPos GetLeftKeptEnd() override {
        return LeftKeptEnd ? *LeftKeptEnd : TLongLengthRoundCulvertVariant::GetLeftKeptEnd();
    }
    TCadPos GetRightKeptEnd() override {
        return RightKeptEnd ? *RightKeptEnd : TLongLengthRoundCulvertVariant::GetRightKeptEnd();
    }
    bool IsReconstruction() override { return Reconstruction; }
    bool GetDismantleLeftWing() override { return DismantleWing[0]; }
    bool GetDismantleRightWing() override { return DismantleWing[1]; }
    bool GetDismantleLeftPortal() override { return DismantlePortal[0]; }
    bool GetDismantleRightPortal() override { return DismantlePortal[1]; }
    double GetLeftWingBlockLength() override { return WingBlock[0]; }
    double GetRightWingBlockLength() override { return WingBlock[1]; }
    double GetLeftPortalBlockLength() override { return PortalBlock[0]; }
    double GetRightPortalBlockLength() override { return PortalBlock[1]; }
};

// The real construction of a GUID, making test variants.
class TLongTestConstruction : public TLongLengthRoundCulvertConstruction {
public:
    using TLongLengthRoundCulvertConstruction::TLongLengthRoundCulvertConstruction;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TLongTestVariant>(owner);
    }
};

// A question that answers from a queue (No when it is empty), counting the questions.
class TTestQuestion : public IRoundCulvertQuestion {
public:
    TTestQuestion() { FPrevious = SetRoundCulvertQuestion(this); }
    ~TTestQuestion() override { SetRoundCulvertQuestion(FPrevious); }
    std::deque<bool> Answers;
    int Asked = 0;
    QString Text;
    bool AskYesNo(const QString& text) override {
        ++Asked;
        Text = text;
        if (Answers.empty())
            return false;
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

private:
    IRoundCulvertQuestion* FPrevious = nullptr;
};

// The head row's sizes of the in-memory tree (the same for every hole count and basis type but the
// trench width, 2.8 + the basis type / 10).
struct TLongHead {
    static constexpr double PortalWidth = 2.6, HeadWidth = 4.2, FoundationWidth1 = 2.4,
                            FoundationWidth3 = 2.6, WingLength = 1.9, StructureHeight = 2.04, Wall = 0.14,
                            Base = 0.2, Socket = 0.15;
    static double TrenchWidth(int32_t basis) { return 2.8 + basis / 10.0; }
};
// Builds the tree under Construction for 1.2 m pipes of one to three lines: link rows with the double b
// at every offset b (the link length 5.0 at 12, the foundation block "ФБ-1" × 2 at 92), end rows with
// 1000 + b (portal block "П-1" × 1, wing block "О-1" × 2), head rows of TLongHead for basis types 0, 1
// and 3, and the block table with the construction's link marks of the three fill classes and the
// other marks (each cut to 15 characters). LinkLength replaces the link rows' length; the marks of
// LeaveOut are left out of the block table.
void BuildLongTree(TLongLengthRoundCulvertConstruction& construction, double linkLength = 5.0,
                   const QStringList& leaveOut = {});

// The round pipes' libraries with TLongTestConstruction for the nine long-length GUIDs.
std::unique_ptr<TCulvertConstructions> LoadLongLibrary();

} // namespace roundtest
