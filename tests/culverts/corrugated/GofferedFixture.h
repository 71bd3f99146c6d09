// The corrugated bases' test fixture: a construction with a small diameter table of its own, a variant
// that answers the family's abstract operations with values the test sets and records the dimension
// texts it is asked to draw, a culvert that owns it, and library trees made in memory whose rows hold
// byte k at offset k under their key.
#pragma once

#include "support/CulvertFixtureBuilder.h"

#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertConstruction.h"
#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertVariant.h"
#include "culverts/corrugated/GofferedRoundCulvertGuids.h"
#include "culverts/corrugated/GofferedSheetLayout.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"

#include <QByteArray>
#include <QtEndian>
#include <memory>
#include <optional>
#include <vector>

namespace gofferedtest {

class TTestGofferedVariant : public TCustomGofferedRoundCulvertVariant {
public:
    using TCustomGofferedRoundCulvertVariant::TCustomGofferedRoundCulvertVariant;

    // Fields set around the setters' guards.
    void Force(int32_t holes, double diameter, int32_t basis = -1, double fill = 6.0) {
        FHoleCount = holes;
        FHoleHeight = diameter;
        FBasisType = basis;
        FFillHeight = fill;
    }
    void ForceEnds(int32_t inlet, int32_t outlet) {
        FInletHeadType = inlet;
        FOutletHeadType = outlet;
    }
    void ForceRoadKind(uint8_t kind) { FRoadKind = kind; }
    void ForceGradient(double gradient) { FGradient = gradient; }
    void ForceChannel(double channel) { FChannel = channel; }

    // What the family's abstract operations answer.
    int32_t Blocks = 2;
    double HeadWidth = 2.0;
    double OuterWidth = 1.0;
    double Spacing = 3.0;
    // Level and length overrides of the base.
    std::optional<double> Wall, UpperHead, LowerHead, InletOffset, OutletOffset, FoundationDepth;

    int32_t GetHeadBlockCount() override { return Blocks; }
    double GetHeadWidth() override { return HeadWidth; }
    double GetHeadOuterWidth() override { return OuterWidth; }
    double GetPipeAxisSpacing() override { return Spacing; }
    double GetHeadHeight() override { return 1.0; }
    double GetInletEndSizeAt(double) override { return FHoleHeight; }
    double GetOutletEndSizeAt(double) override { return FHoleHeight; }
    double GetCushionThickness() override { return 0.3; }
    double GetHeadPitBottomWidth(int32_t) override { return 1.0; }
    double GetBackfillHeight() override { return 1.0; }
    double GetCushionBottomWidth() override { return 1.0; }
    double GetHeadRecordValue() override { return 1.0; }
    double GetCorrugationRadius() override { return 10; }
    double GetCorrugationDepth() override { return 5; }
    double GetCorrugationHalfPitch() override { return 20; }
    void GetLongSectionHeadParams(double& a, double& b, double& c, double& d, double& e) override {
        a = b = c = d = e = 0;
    }
    void GetPlanHeadParams(int32_t& count, double& a, double& b, double& c) override {
        count = 0;
        a = b = c = 0;
    }
    void GetFacadeParams(int32_t& count, double& a, double& b, double& c, double& d) override {
        count = 0;
        a = b = c = d = 0;
    }
    void GetSectionParams(double& a, double& b, double& c) override { a = b = c = 0; }

    double GetWallThickness() override { return Wall ? *Wall : TCustomGofferedRoundCulvertVariant::GetWallThickness(); }
    double GetUpperHeadLevel() override {
        return UpperHead ? *UpperHead : TCustomGofferedRoundCulvertVariant::GetUpperHeadLevel();
    }
    double GetLowerHeadLevel() override {
        return LowerHead ? *LowerHead : TCustomGofferedRoundCulvertVariant::GetLowerHeadLevel();
    }
    double GetInletEndOffset() override {
        return InletOffset ? *InletOffset : TCustomGofferedRoundCulvertVariant::GetInletEndOffset();
    }
    double GetOutletEndOffset() override {
        return OutletOffset ? *OutletOffset : TCustomGofferedRoundCulvertVariant::GetOutletEndOffset();
    }
    double GetFoundationDepth() override {
        return FoundationDepth ? *FoundationDepth : TCustomGofferedRoundCulvertVariant::GetFoundationDepth();
    }

    // The dimension texts asked for: the two points and the value.
    struct TDimension {
        TCadPos A;
        double Value;
        TCadPos B;
    };
    std::vector<TDimension> Dimensions;
    void DrawDimensionText(TDwgMaker&, const TCadPos& a, double length, const TCadPos& b) override {
        Dimensions.push_back({a, length, b});
    }
};

// A construction of six road diameters (1.0, 1.5, 2.0, 2.5, 3.0, 4.5 m) and three railway ones (1.5,
// 2.0, 3.0), the largest discharge per pipe by diameter and end parity (vertical, bevelled; times 1.5
// in semi-pressure flow), vertical ends up to 2.0 m.
class TTestGofferedConstruction : public TCustomGofferedRoundCulvertConstruction {
public:
    static constexpr double Road[6] = {1.0, 1.5, 2.0, 2.5, 3.0, 4.5};
    static constexpr double Rail[3] = {1.5, 2.0, 3.0};
    static constexpr double Discharges[6][2] = {{1.5, 2.0}, {3.0, 4.0}, {5.0, 7.0},
                                                {6.0, 8.0}, {9.0, 12.0}, {20.0, 25.0}};

    explicit TTestGofferedConstruction(const QUuid& guid = gofferedguids::GofferedRoundCulvertConstructionGeneral)
        : FGuid(guid) {}
    QUuid GetClassGUID() const override { return FGuid; }

    // The largest fill height the lookups take, when set; the table's (10 m) otherwise.
    std::optional<double> MaxFill;

    int32_t GetDiameterCount(uint8_t roadKind, bool kind) override {
        return (roadKind == 1 ? 3 : 6) - (kind ? 1 : 0);
    }
    double GetDiameter(int32_t index, uint8_t roadKind, bool kind) override {
        const int32_t i = index + (kind ? 1 : 0);
        return roadKind == 1 ? Rail[i] : Road[i];
    }
    double GetMaxFillHeightByIndex(int32_t, int32_t, uint8_t, bool) override { return 10.0; }
    double GetMaxFillHeight(int32_t basisType, uint8_t roadKind, double holeHeight) override {
        return MaxFill ? *MaxFill : TCustomGofferedRoundCulvertConstruction::GetMaxFillHeight(basisType, roadKind,
                                                                                               holeHeight);
    }
    double GetMaxDischargeByIndex(int32_t passing, int32_t parity, int32_t index, uint8_t roadKind,
                                  bool kind) override {
        double d = GetDiameter(index, roadKind, kind);
        int32_t row = 0;
        while (Road[row] != d)
            ++row;
        return Discharges[row][parity] * (passing == 1 ? 1.5 : 1.0);
    }
    double GetVerticalEndMaxDiameter() override { return 2.0; }
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TTestGofferedVariant>(owner);
    }

private:
    QUuid FGuid;
};

// The project side of a culverts list.
using TGofferedProject = familytest::TFixtureProject;

using familytest::AddGroup;
using familytest::PatternRow;

// A pattern row keyed by the pipe count and the diameter, with doubles at 12 and, when the row holds
// them, at 20 and 28 (the marker).
inline QByteArray Row(int32_t size, int32_t holes, double diameter, double at12, double at20 = 0,
                      double marker = 0) {
    QByteArray row = PatternRow(size);
    qToLittleEndian<int32_t>(holes, row.data());
    qToLittleEndian<double>(diameter, row.data() + 4);
    if (size >= 20)
        qToLittleEndian<double>(at12, row.data() + 12);
    if (size >= 28)
        qToLittleEndian<double>(at20, row.data() + 20);
    if (size >= 36)
        qToLittleEndian<double>(marker, row.data() + 28);
    return row;
}

// The pitching types of V's inlet channel, inlet slope, outlet slope and outlet channel.
inline void SetPitching(TCulvertVariant& v, int32_t inChannel, int32_t inSlope, int32_t outSlope,
                        int32_t outChannel) {
    v.SetInChannelPitching(inChannel);
    v.SetInSlopePitching(inSlope);
    v.SetOutSlopePitching(outSlope);
    v.SetOutChannelPitching(outChannel);
}

// Answers the sheet-length question of a construction class with Answer while it lives.
class TSheetAnswer : public TGofferedSheetLayoutChooser {
public:
    TSheetAnswer(const QUuid& construction, TGofferedSheetLayout answer)
        : FConstruction(construction), FAnswer(answer) {
        SetCulvertLayoutChooser(construction, this);
    }
    ~TSheetAnswer() override { SetCulvertLayoutChooser(FConstruction, nullptr); }
    std::optional<TGofferedSheetLayout> ChooseSheetLayout(const TCulvertLayoutQuestion&,
                                                          const TGofferedSheetLayoutOffer&) override {
        return FAnswer;
    }

private:
    QUuid FConstruction;
    TGofferedSheetLayout FAnswer;
};

} // namespace gofferedtest
