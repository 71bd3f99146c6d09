// The box culvert's test fixture: the program's box construction (with a variant class whose geometry the
// test can force) in a library made in memory below the build roots, and a scripted layout chooser.
#pragma once

#include "BoxFixture.h"

#include "culverts/box/BoxCulvertLayoutChooser.h"
#include "culverts/box/CulvertsBoxCulvertConstruction.h"
#include "culverts/box/CulvertsBoxCulvertVariant.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"

#include <QtEndian>

namespace boxtest {

// A box culvert variant with knobs.
class TKnobBoxVariant : public TBoxCulvertVariant {
public:
    using TBoxCulvertVariant::TBoxCulvertVariant;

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
    void ForceSevere(bool severe, int32_t linkLength = 0) {
        FSevereClimate = severe;
        FLinkLength = linkLength;
    }
    void ForceRoadKind(uint8_t kind) { FRoadKind = kind; }
    void ForceChannel(double level) { FChannel = level; }
    void ForceLaidOut(const TCulvertSegments& sections) {
        FSegments = sections;
        FCalcState = 1;
    }

    double CalcFrostDeepening() override {
        return Frost ? *Frost : TBoxCulvertVariant::CalcFrostDeepening();
    }
    double GetEndsLength() override { return EndsLength ? *EndsLength : TBoxCulvertVariant::GetEndsLength(); }
    double GetGradient() override { return Gradient ? *Gradient : TBoxCulvertVariant::GetGradient(); }
    double GetPitVolume() override { return PitVolume ? *PitVolume : TBoxCulvertVariant::GetPitVolume(); }
    double GetNewPartPitVolume(uint8_t side) override {
        return PitVolume ? *PitVolume + side : TBoxCulvertVariant::GetNewPartPitVolume(side);
    }
    double GetInletEndOffset() override {
        return InletEnd ? *InletEnd : TBoxCulvertVariant::GetInletEndOffset();
    }
    double GetOutletEndOffset() override {
        return OutletEnd ? *OutletEnd : TBoxCulvertVariant::GetOutletEndOffset();
    }
    double GetLeftKeptLength() override {
        return LeftKept ? *LeftKept : TBoxCulvertVariant::GetLeftKeptLength();
    }
    double GetRightKeptLength() override {
        return RightKept ? *RightKept : TBoxCulvertVariant::GetRightKeptLength();
    }
    double GetInletLength() override { return InletEnd ? *InletEnd : TBoxCulvertVariant::GetInletLength(); }
    double GetOutletLength() override { return OutletEnd ? *OutletEnd : TBoxCulvertVariant::GetOutletLength(); }
};

class TKnobBoxConstruction : public TBoxCulvertConstruction {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TKnobBoxVariant>(owner);
    }
};

// The project side with a library of one box construction.
class TBoxCulvertProject : public ICulvertsOwner {
public:
    TBoxCulvertProject() {
        auto construction = std::make_unique<TKnobBoxConstruction>();
        FConstruction = construction.get();
        construction->SetName(QStringLiteral("Прямоугольная"));
        Library->AddChild(std::move(construction));
    }
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return Library.get(); }
    TKnobBoxConstruction& Construction() const { return *FConstruction; }

    TQfcObject Parent;
    std::unique_ptr<TCulvertConstructions> Library = std::make_unique<TCulvertConstructions>();

private:
    TKnobBoxConstruction* FConstruction = nullptr;
};

// A layout chooser answering from a script; it records the questions.
class TScriptedBoxChooser : public TBoxCulvertLayoutChooser {
public:
    std::optional<int32_t> Ordinary;
    std::optional<TBoxNorthernLayout> Northern;
    std::vector<std::pair<int32_t, bool>> Questions;
    std::optional<int32_t> ChooseOrdinaryLayout(bool wide) override {
        Questions.emplace_back(0, wide);
        return Ordinary;
    }
    std::optional<TBoxNorthernLayout> ChooseNorthernLayout(bool twoMetreLinks) override {
        Questions.emplace_back(1, twoMetreLinks);
        return Northern;
    }
};

// A row of Size bytes with the key (limit at 20 and, for railway rows, 28) and n as the double at each n of
// Positions.
inline QByteArray KeyedRow(int32_t size, int32_t holes, double width, double height, double limit,
                           const std::vector<int32_t>& positions) {
    return BoxRow(size, holes, width, height, limit, positions.empty() ? std::vector<int32_t>{} : positions);
}
// Writes a block entry (a 15-character mark and an int32 count) at Offset of Row.
inline void PutBlock(QByteArray& row, int32_t offset, const char* mark, int32_t count) {
    char block[65] = {};
    SetPrecastBlockMark(block, QString::fromUtf8(mark));
    row.replace(offset, 15, QByteArray(block, 15));
    qToLittleEndian<int32_t>(count, row.data() + offset + 15);
}

// A culvert with a box culvert variant: Q 10, one hole 2.0 x 2.0, foundation type 3, heads 0, fill 5.
class BoxCulvertFixture : public ::testing::Test {
protected:
    TBoxCulvertProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TKnobBoxVariant* V = nullptr;
    TScriptedBoxChooser Chooser;
    ICulvertLayoutChooser* Previous = nullptr;

    void SetUp() override {
        ResetCulvertPrecisions();
        Previous = SetCulvertLayoutChooser(boxlayout::Family, &Chooser);
        Culvert->PutName(QStringLiteral("Объект"));
        Culvert->SetExpense(10);
        V = static_cast<TKnobBoxVariant*>(Construction().CreateVariant(Culvert->GetVariants()));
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
    TKnobBoxConstruction& Construction() { return Project.Construction(); }
    // The root of a build below the construction.
    TCulvertsConstructionLibraryNode* Root(const QUuid& guid) {
        if (TCulvertsConstructionLibraryNode* node = Construction().FindChild(guid))
            return node;
        return AddGroup(Construction(), guid);
    }
};

} // namespace boxtest
