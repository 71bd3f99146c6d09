// The box variant base's test fixture: a test box construction whose offers the test sets, a variant
// whose hole data and geometry the test can force, a culvert that owns it, and library trees made in
// memory whose rows hold the number n as the double at byte n (at the positions the test reads), so that
// a value read or copied tells where it came from.
#pragma once

#include "support/CulvertFixtureBuilder.h"

#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box/CulvertsCustomBoxCulvertConstruction.h"
#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/core/Array.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtEndian>
#include <memory>
#include <optional>
#include <vector>

namespace boxtest {

// A box variant with knobs: each, when set, replaces what the variant computes.
class TTestBoxVariant : public TCustomBoxCulvertVariant {
public:
    using TCustomBoxCulvertVariant::TCustomBoxCulvertVariant;

    std::optional<double> Gradient;
    std::optional<double> EndsLength;
    std::optional<double> TotalLength;
    std::optional<double> SoilCover;
    std::optional<double> FoundationBottom;
    std::optional<bool> Errors;
    std::optional<TSegment2D> InletSlope, OutletSlope;
    std::optional<double> PipeVelocity;
    std::optional<double> InSlopeHeight, OutSlopeHeight;
    // Whether ГП plates are copied in every zone, as the ordinary and northern box copy them.
    bool PlatesGpEverywhere = false;

    // Hole data set around the setters' guards.
    void ForceHole(int32_t count, double width, double height) {
        FHoleCount = count;
        FHoleWidth = width;
        FHoleHeight = height;
    }
    void ForceHeads(int32_t inlet, int32_t outlet) {
        FInletHeadType = inlet;
        FOutletHeadType = outlet;
    }
    void ForceBasisType(int32_t type) { FBasisType = type; }
    void ForceFillHeight(double fill) { FFillHeight = fill; }
    void ForcePitching(int32_t inChannel, int32_t inSlope, int32_t outChannel, int32_t outSlope) {
        FInChannelPitching = inChannel;
        FInSlopePitching = inSlope;
        FOutChannelPitching = outChannel;
        FOutSlopePitching = outSlope;
    }
    // Laid out into Sections.
    void ForceLaidOut(const TCulvertSegments& sections) {
        FSegments = sections;
        FCalcState = 1;
    }

    bool CopiesPlatesGpInEveryZone() const override { return PlatesGpEverywhere; }
    double GetPipeVelocity() override {
        return PipeVelocity ? *PipeVelocity : TCustomBoxCulvertVariant::GetPipeVelocity();
    }
    double GetInSlopePitchingHeight() override {
        return InSlopeHeight ? *InSlopeHeight : TCustomBoxCulvertVariant::GetInSlopePitchingHeight();
    }
    double GetOutSlopePitchingHeight() override {
        return OutSlopeHeight ? *OutSlopeHeight : TCustomBoxCulvertVariant::GetOutSlopePitchingHeight();
    }
    double GetGradient() override { return Gradient ? *Gradient : TCustomBoxCulvertVariant::GetGradient(); }
    double GetEndsLength() override {
        return EndsLength ? *EndsLength : TCustomBoxCulvertVariant::GetEndsLength();
    }
    double GetTotalLength() override {
        return TotalLength ? *TotalLength : TCustomBoxCulvertVariant::GetTotalLength();
    }
    double GetSoilCover() override { return SoilCover ? *SoilCover : TCustomBoxCulvertVariant::GetSoilCover(); }
    double GetFoundationBottomLevel() override {
        return FoundationBottom ? *FoundationBottom : TCustomBoxCulvertVariant::GetFoundationBottomLevel();
    }
    bool HasErrors() override { return Errors ? *Errors : TCustomBoxCulvertVariant::HasErrors(); }
    TSegment2D GetInletSlope() override {
        return InletSlope ? *InletSlope : TCustomBoxCulvertVariant::GetInletSlope();
    }
    TSegment2D GetOutletSlope() override {
        return OutletSlope ? *OutletSlope : TCustomBoxCulvertVariant::GetOutletSlope();
    }
};

// A box construction of the ordinary box GUID whose offers the test sets; it counts the questions
// its check asks.
class TTestBoxConstruction : public TCustomBoxCulvertConstruction {
public:
    THoleHeights Heights{2.0};
    TBasisTypes BasisTypes{BasisTypeToStr(0), BasisTypeToStr(1), BasisTypeToStr(3)};
    THeadTypes HeadTypes{HeadTypeToStr(0, false), HeadTypeToStr(1, false)};
    double MaxFill = 20;
    double MaxDischarge = 30;
    uint8_t MaxHoles = 3;
    int32_t BasisQuestions = 0;
    int32_t HeadQuestions = 0;
    // The kind flags the foundation and head questions were asked with.
    std::vector<int32_t> Kinds;

    QUuid GetClassGUID() const override { return boxguids::BoxCulvertConstruction; }
    THoleHeights GetHoleHeightsForWidth(int32_t, int32_t, double, double, double, int32_t) override {
        return Heights;
    }
    TBasisTypes GetBasisTypes(int32_t, uint8_t, double, bool kind) override {
        ++BasisQuestions;
        Kinds.push_back(kind ? 1 : 0);
        return BasisTypes;
    }
    THeadTypes GetHeadTypesForHole(int32_t, int32_t, double, double, double, int32_t, bool, uint8_t,
                                   uint8_t kind) override {
        ++HeadQuestions;
        Kinds.push_back(kind);
        return HeadTypes;
    }
    double GetMaxFillHeightForHole(int32_t, uint8_t, double, double) override { return MaxFill; }
    double GetMaxDischarge(int32_t) override { return MaxDischarge; }
    uint8_t GetMaxHoleCount() override { return MaxHoles; }
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TTestBoxVariant>(owner);
    }
};

using familytest::AddGroup;
using familytest::DoubleAt;
using familytest::HoleRow;
using familytest::PutBlockEntry;
using familytest::PutDouble;

// The positions the pitching values of a box read in the pitching-quantities row of each type.
std::vector<int32_t> QuantityPositions(int32_t type);
// A culvert with a test box variant: Q 10, free flow, one hole 2.0 x 2.0, heads 0, foundation 0, fill
// 5, no pitching anywhere; the culvert's ground at level 100 with its axis point, its design section an
// embankment of 6 m over the channel level 100 with road edges at +-6 and 1:1.5 slopes.
class BoxFixture : public familytest::CulvertFixture {
protected:
    TTestBoxVariant* V = nullptr;

    void SetUp() override;
    TTestBoxConstruction& Construction() { return FConstruction; }
    // The design section of an embankment Fill high over the channel level 100, and the ground at 100
    // (with or without its point at the axis).
    void Embankment(double fill, bool axisPoint = true);

private:
    TTestBoxConstruction& FConstruction = Project.AddConstruction<TTestBoxConstruction>(QStringLiteral("Тестовая"));
};

} // namespace boxtest
