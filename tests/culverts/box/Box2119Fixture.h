// The box culvert of series 2119's test fixture: the program's series 2119 construction (with a variant
// class whose geometry the test can force) in a library made in memory below the construction itself, and
// a scripted layout chooser. Rows hold the number n as the double at byte n where the test lists n.
#pragma once

#include "BoxCulvertFixture.h"

#include "culverts/box/CulvertsBoxCulvertConstruction2119.h"
#include "culverts/box/CulvertsBoxCulvertVariant2119.h"

namespace boxtest {

// A series 2119 variant with knobs.
class TKnob2119Variant : public TBoxCulvertVariant2119 {
public:
    using TBoxCulvertVariant2119::TBoxCulvertVariant2119;

    std::optional<double> EndsLength, Gradient, PitVolume, InletEnd, OutletEnd, LeftKept, RightKept, Frost;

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
    void ForceChannel(double level) { FChannel = level; }
    void ForcePitching(int32_t inChannel, int32_t inSlope, int32_t outChannel, int32_t outSlope) {
        FInChannelPitching = inChannel;
        FInSlopePitching = inSlope;
        FOutChannelPitching = outChannel;
        FOutSlopePitching = outSlope;
    }
    void ForceLaidOut(const TCulvertSegments& sections) {
        FSegments = sections;
        FCalcState = 1;
    }

    double CalcFrostDeepening() override {
        return Frost ? *Frost : TBoxCulvertVariant2119::CalcFrostDeepening();
    }
    double GetEndsLength() override { return EndsLength ? *EndsLength : TBoxCulvertVariant2119::GetEndsLength(); }
    double GetGradient() override { return Gradient ? *Gradient : TBoxCulvertVariant2119::GetGradient(); }
    double GetPitVolume() override { return PitVolume ? *PitVolume : TBoxCulvertVariant2119::GetPitVolume(); }
    double GetNewPartPitVolume(uint8_t side) override {
        return PitVolume ? *PitVolume + side : TBoxCulvertVariant2119::GetNewPartPitVolume(side);
    }
    double GetInletEndOffset() override {
        return InletEnd ? *InletEnd : TBoxCulvertVariant2119::GetInletEndOffset();
    }
    double GetOutletEndOffset() override {
        return OutletEnd ? *OutletEnd : TBoxCulvertVariant2119::GetOutletEndOffset();
    }
    double GetLeftKeptLength() override {
        return LeftKept ? *LeftKept : TBoxCulvertVariant2119::GetLeftKeptLength();
    }
    double GetRightKeptLength() override {
        return RightKept ? *RightKept : TBoxCulvertVariant2119::GetRightKeptLength();
    }
    double GetInletLength() override { return InletEnd ? *InletEnd : TBoxCulvertVariant2119::GetInletLength(); }
    double GetOutletLength() override {
        return OutletEnd ? *OutletEnd : TBoxCulvertVariant2119::GetOutletLength();
    }
};

class TKnob2119Construction : public TBoxCulvertConstruction2119 {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TKnob2119Variant>(owner);
    }
};

// The project side with a library of one series 2119 construction and one ordinary box construction.
class TBox2119Project : public ICulvertsOwner {
public:
    TBox2119Project() {
        auto construction = std::make_unique<TKnob2119Construction>();
        FConstruction = construction.get();
        construction->SetName(QStringLiteral("Прямоугольная 2119"));
        Library->AddChild(std::move(construction));
        auto box = std::make_unique<TKnobBoxConstruction>();
        FBox = box.get();
        box->SetName(QStringLiteral("Прямоугольная"));
        Library->AddChild(std::move(box));
    }
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return Library.get(); }
    TKnob2119Construction& Construction() const { return *FConstruction; }
    TKnobBoxConstruction& Box() const { return *FBox; }

    TQfcObject Parent;
    std::unique_ptr<TCulvertConstructions> Library = std::make_unique<TCulvertConstructions>();

private:
    TKnob2119Construction* FConstruction = nullptr;
    TKnobBoxConstruction* FBox = nullptr;
};

// A culvert with a series 2119 variant: Q 10, one hole 2.0 x 2.0, foundation type 3, heads 0, fill 5; the
// box family's layout question answered by a script.
class Box2119Fixture : public ::testing::Test {
protected:
    TBox2119Project Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TKnob2119Variant* V = nullptr;
    TScriptedBoxChooser Chooser;
    ICulvertLayoutChooser* Previous = nullptr;

    void SetUp() override {
        ResetCulvertPrecisions();
        Previous = SetCulvertLayoutChooser(boxlayout::Family, &Chooser);
        Culvert->PutName(QStringLiteral("Объект"));
        Culvert->SetExpense(10);
        V = static_cast<TKnob2119Variant*>(Construction().CreateVariant(Culvert->GetVariants()));
        V->PutName(QStringLiteral("Вариант"));
        V->ForceHole(1, 2.0, 2.0);
        V->ForceHeads(0, 0);
        V->ForceBasisType(3);
        V->ForceFillHeight(5);
    }
    void TearDown() override {
        SetCulvertLayoutChooser(boxlayout::Family, Previous);
        ResetCulvertPrecisions();
    }
    TKnob2119Construction& Construction() { return Project.Construction(); }
    // The group Guid below the construction, made when missing.
    TCulvertsConstructionLibraryNode* Node(TCulvertsConstructionLibraryNode& parent, const QUuid& guid) {
        if (TCulvertsConstructionLibraryNode* node = parent.FindChild(guid))
            return node;
        return AddGroup(parent, guid);
    }
};

} // namespace boxtest
