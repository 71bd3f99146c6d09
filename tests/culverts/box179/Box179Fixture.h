// The test fixture of the box culvert of series 179_94: the program's construction (with a variant class
// whose geometry the test can force) in a library made in memory, whose rows hold the number n as the
// double at byte n, so that a value read or copied tells where it came from; and a scripted chooser of the
// box layout questions.
#pragma once

#include "culverts/box/BoxFamilyFixture.h"
#include "support/ShippedLibraryProject.h"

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

using boxtest::TBoxKnobs;
using boxtest::BoxFamilyFixture;

// A series 179_94 variant with the box knobs and the series' own.
class TKnob179Variant : public TBoxKnobs<TBoxCulvertVariant179_94> {
public:
    using TBoxKnobs<TBoxCulvertVariant179_94>::TBoxKnobs;

    std::optional<double> Headwater, InSlopeArea, OutSlopeArea, InChannelLength, OutChannelArea;
    std::optional<TSegment2D> InletSlope, OutletSlope;
    // Writes the record without the wall byte, as records under the older GUIDs are.
    bool PlainRecord = false;

    void ForceMonolithic(bool value) { FMonolithic = value; }

    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override {
        if (PlainRecord)
            TCustomBoxCulvertVariant::SaveToStream(stream, version);
        else
            TBoxCulvertVariant179_94::SaveToStream(stream, version);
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

using familytest::AddGroup;
using familytest::DoubleAt;
using familytest::HoleRow;
using familytest::PutBlockEntry;
using familytest::PutDouble;

// The installation's library with the program's registrations and, over them, the series' class with the
// test's knobs.
class TShipped179Project : public TShippedLibraryProject {
public:
    TShipped179Project()
        : TShippedLibraryProject({familytest::OwnClass<TKnob179Construction>(boxguids::BoxCulvertConstruction179_94)}) {}
};

// A culvert with a variant of series 179_94: Q 10, free flow, one hole 3.0 x 2.0, heads 0, foundation 4,
// fill 5, precast walls, no pitching; the library holds below both wall roots a foundation row, a section
// row of each head type and a head row of each head type for that hole (fill limit 19).
class Box179Fixture : public BoxFamilyFixture<TKnob179Construction, TKnob179Variant, TScripted179Chooser> {
protected:
    Box179Fixture() : BoxFamilyFixture(QStringLiteral("Прямоугольная 179_94"), 3.0, 4) {}

    void SetUp() override {
        BoxFamilyFixture::SetUp();
        V->ForcePitching(-1, -1, -1, -1);
        for (const bool monolithic : {false, true}) {
            auto* root = AddGroup(Construction(), monolithic ? box179guids::MonolithicRoot : box179guids::PrecastRoot);
            AddGroup(*root, boxguids::Foundations, monolithic ? 218 : 418,
                     {HoleRow(monolithic ? 218 : 418, 1, 3.0, 2.0, 19)});
            auto* sections = AddGroup(*root, boxguids::PipeSections);
            auto* heads = AddGroup(*root, boxguids::Heads);
            for (int32_t type : {0, 1}) {
                // The section rows of head type 1 hold n + 1000 at byte n.
                QByteArray section = HoleRow(monolithic ? 374 : 490, 1, 3.0, 2.0, 19);
                if (type == 1)
                    for (int32_t n = 28; n + 8 <= section.size(); n += 8)
                        PutDouble(section, n, n + 1000.0);
                AddGroup(*sections, boxguids::Branches[type], section.size(), {section});
                const int32_t size = monolithic ? 236 : 220;
                QByteArray head = HoleRow(size, 1, 3.0, 2.0, 19);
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
