// What the box families' test fixtures share: the knobs their tests turn on a box variant class, and the
// fixture base of a culvert with a variant of a box construction made in memory.
#pragma once

#include "support/CulvertFixtureBuilder.h"

#include "culverts/box/BoxCulvertLayoutChooser.h"
#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"

#include <QtEndian>
#include <optional>

namespace boxtest {

// A box variant class TBase with knobs: the hole data, heads, foundation, fill, climate, road kind,
// channel, pitching and laid-out sections set around the setters' guards, and geometry that replaces what
// the variant computes when it is set.
template <class TBase> class TBoxKnobs : public TBase {
public:
    using TBase::TBase;

    std::optional<double> EndsLength, Gradient, PitVolume, InletEnd, OutletEnd, LeftKept, RightKept, Frost;

    void ForceHole(int32_t count, double width, double height) {
        this->FHoleCount = count;
        this->FHoleWidth = width;
        this->FHoleHeight = height;
    }
    void ForceHeads(int32_t inlet, int32_t outlet) {
        this->FInletHeadType = inlet;
        this->FOutletHeadType = outlet;
    }
    void ForceBasisType(int32_t type) { this->FBasisType = type; }
    void ForceFillHeight(double fill) { this->FFillHeight = fill; }
    void ForceSevere(bool severe, int32_t linkLength = 0) {
        this->FSevereClimate = severe;
        this->FLinkLength = linkLength;
    }
    void ForceRoadKind(uint8_t kind) { this->FRoadKind = kind; }
    void ForceChannel(double level) { this->FChannel = level; }
    void ForcePitching(int32_t inChannel, int32_t inSlope, int32_t outChannel, int32_t outSlope) {
        this->FInChannelPitching = inChannel;
        this->FInSlopePitching = inSlope;
        this->FOutChannelPitching = outChannel;
        this->FOutSlopePitching = outSlope;
    }
    void ForceLaidOut(const TCulvertSegments& sections) {
        this->FSegments = sections;
        this->FCalcState = 1;
    }

    // Metres added to the double at RaisedAt of every foundation row the variant reads: a library row
    // altered on purpose.
    double FoundationRaise = 0;
    int32_t RaisedAt = 28;
    void FindFoundationRecord(TLibraryRow& row) override {
        TBase::FindFoundationRecord(row);
        if (FoundationRaise == 0)
            return;
        QByteArray bytes = row.Bytes();
        qToLittleEndian(row.Double(RaisedAt) + FoundationRaise, bytes.data() + RaisedAt);
        row.SetBytes(bytes);
    }

    double CalcFrostDeepening() override { return Frost ? *Frost : TBase::CalcFrostDeepening(); }
    double GetEndsLength() override { return EndsLength ? *EndsLength : TBase::GetEndsLength(); }
    double GetGradient() override { return Gradient ? *Gradient : TBase::GetGradient(); }
    double GetPitVolume() override { return PitVolume ? *PitVolume : TBase::GetPitVolume(); }
    double GetNewPartPitVolume(uint8_t side) override {
        return PitVolume ? *PitVolume + side : TBase::GetNewPartPitVolume(side);
    }
    double GetInletEndOffset() override { return InletEnd ? *InletEnd : TBase::GetInletEndOffset(); }
    double GetOutletEndOffset() override { return OutletEnd ? *OutletEnd : TBase::GetOutletEndOffset(); }
    double GetInletLength() override { return InletEnd ? *InletEnd : TBase::GetInletLength(); }
    double GetOutletLength() override { return OutletEnd ? *OutletEnd : TBase::GetOutletLength(); }
    double GetLeftKeptLength() override { return LeftKept ? *LeftKept : TBase::GetLeftKeptLength(); }
    double GetRightKeptLength() override { return RightKept ? *RightKept : TBase::GetRightKeptLength(); }
};

// The base of the box families' fixtures on a construction of class TConstruction named Name: a culvert
// with a variant of it, Q 10, one hole Width x 2.0, heads 0, foundation Basis, fill 5; the box layout
// questions answered by a chooser of class TChooser.
template <class TConstruction, class TVariant, class TChooser>
class BoxFamilyFixture : public familytest::CulvertFixture {
protected:
    BoxFamilyFixture(const QString& name, double width, int32_t basis)
        : FConstruction(Project.AddConstruction<TConstruction>(name)), FWidth(width), FBasis(basis) {}

    TVariant* V = nullptr;
    familytest::TInstalledChooser<TChooser> Chooser{boxlayout::Family};

    void SetUp() override {
        familytest::CulvertFixture::SetUp();
        V = AddVariant<TVariant>(Construction());
        V->ForceHole(1, FWidth, 2.0);
        V->ForceHeads(0, 0);
        V->ForceBasisType(FBasis);
        V->ForceFillHeight(5);
    }
    TConstruction& Construction() { return FConstruction; }

private:
    TConstruction& FConstruction;
    double FWidth;
    int32_t FBasis;
};

} // namespace boxtest
