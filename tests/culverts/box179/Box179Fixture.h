// The test fixture of the box culvert of series 179_94: the program's construction (with a variant class
// whose geometry the test can force) in a library made in memory, whose rows hold the number n as the
// double at byte n, so that a value read or copied tells where it came from; and a scripted chooser of the
// box layout questions.
#pragma once

#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box/BoxCulvertLayoutChooser.h"
#include "culverts/box179/Box179Guids.h"
#include "culverts/box179/CulvertsBoxCulvertConstruction179_94.h"
#include "culverts/box179/CulvertsBoxCulvertVariant179_94.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "orvicad/core/Array.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtEndian>
#include <memory>
#include <optional>
#include <vector>

namespace box179test {

class TKnob179Variant : public TBoxCulvertVariant179_94 {
public:
    using TBoxCulvertVariant179_94::TBoxCulvertVariant179_94;

    std::optional<double> Gradient, EndsLength, PitVolume, InletEnd, OutletEnd, LeftKept, RightKept, Headwater,
        InSlopeArea, OutSlopeArea, InChannelLength, OutChannelArea;
    std::optional<TSegment2D> InletSlope, OutletSlope;
    // Writes the record without the wall byte, as records under the older GUIDs are.
    bool PlainRecord = false;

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
    void ForceRoadKind(uint8_t kind) { FRoadKind = kind; }
    void ForceMonolithic(bool value) { FMonolithic = value; }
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

    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override {
        if (PlainRecord)
            TCustomBoxCulvertVariant::SaveToStream(stream, version);
        else
            TBoxCulvertVariant179_94::SaveToStream(stream, version);
    }
    double GetGradient() override { return Gradient ? *Gradient : TBoxCulvertVariant179_94::GetGradient(); }
    double GetEndsLength() override {
        return EndsLength ? *EndsLength : TBoxCulvertVariant179_94::GetEndsLength();
    }
    double GetPitVolume() override { return PitVolume ? *PitVolume : TBoxCulvertVariant179_94::GetPitVolume(); }
    double GetNewPartPitVolume(uint8_t side) override {
        return PitVolume ? *PitVolume + side : TBoxCulvertVariant179_94::GetNewPartPitVolume(side);
    }
    double GetInletEndOffset() override {
        return InletEnd ? *InletEnd : TBoxCulvertVariant179_94::GetInletEndOffset();
    }
    double GetOutletEndOffset() override {
        return OutletEnd ? *OutletEnd : TBoxCulvertVariant179_94::GetOutletEndOffset();
    }
    double GetInletLength() override { return InletEnd ? *InletEnd : TBoxCulvertVariant179_94::GetInletLength(); }
    double GetOutletLength() override {
        return OutletEnd ? *OutletEnd : TBoxCulvertVariant179_94::GetOutletLength();
    }
    double GetLeftKeptLength() override {
        return LeftKept ? *LeftKept : TBoxCulvertVariant179_94::GetLeftKeptLength();
    }
    double GetRightKeptLength() override {
        return RightKept ? *RightKept : TBoxCulvertVariant179_94::GetRightKeptLength();
    }
    double GetHeadwaterDepth() override {
        return Headwater ? *Headwater : TBoxCulvertVariant179_94::GetHeadwaterDepth();
    }
    double GetInSlopePitchingArea() override {
        return InSlopeArea ? *InSlopeArea : TBoxCulvertVariant179_94::GetInSlopePitchingArea();
    }
    double GetOutSlopePitchingArea() override {
        return OutSlopeArea ? *OutSlopeArea : TBoxCulvertVariant179_94::GetOutSlopePitchingArea();
    }
    double GetInChannelPitchingLength() override {
        return InChannelLength ? *InChannelLength : TBoxCulvertVariant179_94::GetInChannelPitchingLength();
    }
    double GetOutChannelPitchingArea() override {
        return OutChannelArea ? *OutChannelArea : TBoxCulvertVariant179_94::GetOutChannelPitchingArea();
    }
    TSegment2D GetInletSlope() override {
        return InletSlope ? *InletSlope : TBoxCulvertVariant179_94::GetInletSlope();
    }
    TSegment2D GetOutletSlope() override {
        return OutletSlope ? *OutletSlope : TBoxCulvertVariant179_94::GetOutletSlope();
    }
};

class TKnob179Construction : public TBoxCulvertConstruction179_94 {
public:
    // When set, the permissible fill of every hole, so that a test may draw sizes the series' tables do
    // not hold.
    std::optional<double> AnyHoleFill;
    double GetMaxFillHeightForHole(int32_t basisType, uint8_t roadKind, double holeWidth,
                                   double holeHeight) override {
        return AnyHoleFill ? *AnyHoleFill
                           : TBoxCulvertConstruction179_94::GetMaxFillHeightForHole(basisType, roadKind, holeWidth,
                                                                                    holeHeight);
    }
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TKnob179Variant>(owner);
    }
};

class T179Project : public ICulvertsOwner {
public:
    T179Project() {
        auto construction = std::make_unique<TKnob179Construction>();
        FConstruction = construction.get();
        construction->SetName(QStringLiteral("Прямоугольная 179_94"));
        Library->AddChild(std::move(construction));
    }
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return Library.get(); }
    TKnob179Construction& Construction() const { return *FConstruction; }

    TQfcObject Parent;
    std::unique_ptr<TCulvertConstructions> Library = std::make_unique<TCulvertConstructions>();

private:
    TKnob179Construction* FConstruction = nullptr;
};

// A chooser answering the plain question from a script; it counts the questions of each kind.
class TScripted179Chooser : public TBoxCulvertLayoutChooser {
public:
    std::optional<int32_t> Answer;
    int32_t Plain = 0;
    int32_t Other = 0;
    std::optional<int32_t> ChooseOrdinaryLayout(bool) override {
        ++Other;
        return std::nullopt;
    }
    std::optional<TBoxNorthernLayout> ChooseNorthernLayout(bool) override {
        ++Other;
        return std::nullopt;
    }
    std::optional<int32_t> ChoosePlainLayout() override {
        ++Plain;
        return Answer;
    }
};

// A row of Size bytes: the key (hole count, width, height, limit) and n as the double at every n = 28,
// 36, ... that fits.
inline QByteArray Row(int32_t size, int32_t holes, double width, double height, double limit) {
    QByteArray row(size, '\0');
    qToLittleEndian<int32_t>(holes, row.data());
    qToLittleEndian<double>(width, row.data() + 4);
    qToLittleEndian<double>(height, row.data() + 12);
    qToLittleEndian<double>(limit, row.data() + 20);
    for (int32_t n = 28; n + 8 <= size; n += 8)
        qToLittleEndian<double>(double(n), row.data() + n);
    return row;
}
inline void PutDouble(QByteArray& row, int32_t offset, double value) {
    qToLittleEndian<double>(value, row.data() + offset);
}
inline double DoubleAt(const QByteArray& bytes, int32_t offset) {
    return qFromLittleEndian<double>(bytes.constData() + offset);
}
// Writes a block entry (a 15-character mark and an int32 count) at Offset of Row.
inline void PutBlock(QByteArray& row, int32_t offset, const char* mark, int32_t count) {
    char block[65] = {};
    SetPrecastBlockMark(block, QString::fromUtf8(mark));
    row.replace(offset, 15, QByteArray(block, 15));
    qToLittleEndian<int32_t>(count, row.data() + offset + 15);
}

inline TCulvertsConstructionLibraryNode* AddGroup(TCulvertsConstructionLibraryNode& parent, const QUuid& guid,
                                                  int32_t recSize = 0, const std::vector<QByteArray>& rows = {}) {
    auto group = std::make_unique<TCulvertConstructionGroup>(guid);
    if (recSize > 0) {
        auto table = std::make_unique<TArray>(recSize, nullptr);
        for (const QByteArray& row : rows)
            table->Add(row.constData());
        group->SetTable(std::move(table));
    }
    TCulvertsConstructionLibraryNode* node = group.get();
    parent.AddChild(std::move(group));
    return node;
}

// A culvert with a variant of series 179_94: Q 10, free flow, one hole 3.0 x 2.0, heads 0, foundation 4,
// fill 5, precast walls, no pitching; the library holds below both wall roots a foundation row, a section
// row of each head type and a head row of each head type for that hole (fill limit 19).
class Box179Fixture : public ::testing::Test {
protected:
    T179Project Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TKnob179Variant* V = nullptr;
    TScripted179Chooser Chooser;
    ICulvertLayoutChooser* Previous = nullptr;

    void SetUp() override {
        ResetCulvertPrecisions();
        Previous = SetCulvertLayoutChooser(boxlayout::Family, &Chooser);
        Culvert->PutName(QStringLiteral("Объект"));
        Culvert->SetExpense(10);
        V = static_cast<TKnob179Variant*>(Construction().CreateVariant(Culvert->GetVariants()));
        V->PutName(QStringLiteral("Вариант"));
        V->ForceHole(1, 3.0, 2.0);
        V->ForceHeads(0, 0);
        V->ForceBasisType(4);
        V->ForceFillHeight(5);
        V->ForcePitching(-1, -1, -1, -1);
        for (const bool monolithic : {false, true}) {
            auto* root = AddGroup(Construction(), monolithic ? box179guids::MonolithicRoot : box179guids::PrecastRoot);
            AddGroup(*root, boxguids::Foundations, monolithic ? 218 : 418,
                     {Row(monolithic ? 218 : 418, 1, 3.0, 2.0, 19)});
            auto* sections = AddGroup(*root, boxguids::PipeSections);
            auto* heads = AddGroup(*root, boxguids::Heads);
            for (int32_t type : {0, 1}) {
                // The section rows of head type 1 hold n + 1000 at byte n.
                QByteArray section = Row(monolithic ? 374 : 490, 1, 3.0, 2.0, 19);
                if (type == 1)
                    for (int32_t n = 28; n + 8 <= section.size(); n += 8)
                        PutDouble(section, n, n + 1000.0);
                AddGroup(*sections, boxguids::Branches[type], section.size(), {section});
                const int32_t size = monolithic ? 236 : 220;
                QByteArray head = Row(size, 1, 3.0, 2.0, 19);
                const int32_t block = size - 112;
                // Structure height, head length Lh 2.0 (2.5 for type 1), spread S 1.5, footing term 0.4,
                // foundation depth 1.2 (monolithic 1.3).
                PutDouble(head, block + 8, 2.8);
                PutDouble(head, block + 24, type == 0 ? 2.0 : 2.5);
                PutDouble(head, block + 32, 1.5);
                PutDouble(head, block + 72, 0.4);
                PutDouble(head, block - 16, monolithic ? 1.3 : 1.2);
                AddGroup(*heads, boxguids::Branches[type], size, {head});
            }
        }
    }
    void TearDown() override {
        SetCulvertLayoutChooser(boxlayout::Family, Previous);
        ResetCulvertPrecisions();
    }
    TKnob179Construction& Construction() { return Project.Construction(); }
    TCulvertsConstructionLibraryNode* Root(bool monolithic) {
        return Construction().FindChild(monolithic ? box179guids::MonolithicRoot : box179guids::PrecastRoot);
    }
    TArray* Table(bool monolithic, const QUuid& node, int32_t branch = -1) {
        TCulvertsConstructionLibraryNode* n = Root(monolithic)->FindChild(node);
        if (branch >= 0)
            n = n->FindChild(boxguids::Branches[branch]);
        return n->GetTable();
    }
};

} // namespace box179test
