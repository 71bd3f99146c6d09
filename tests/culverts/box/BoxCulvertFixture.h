// The box culvert's test fixture: the program's box construction (with a variant class whose geometry the
// test can force) in a library made in memory below the build roots, and a scripted layout chooser.
#pragma once

#include "BoxFixture.h"
#include "BoxFamilyFixture.h"

#include "culverts/box/CulvertsBoxCulvertConstruction.h"
#include "culverts/box/CulvertsBoxCulvertVariant.h"

namespace boxtest {

// A box culvert variant with knobs.
using TKnobBoxVariant = TBoxKnobs<TBoxCulvertVariant>;

class TKnobBoxConstruction : public TBoxCulvertConstruction {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TKnobBoxVariant>(owner);
    }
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

// A culvert with a box culvert variant: Q 10, one hole 2.0 x 2.0, foundation type 3, heads 0, fill 5.
class BoxCulvertFixture : public BoxFamilyFixture<TKnobBoxConstruction, TKnobBoxVariant, TScriptedBoxChooser> {
protected:
    BoxCulvertFixture() : BoxFamilyFixture(QStringLiteral("Прямоугольная"), 2.0, 3) {}
    // The root of a build below the construction.
    TCulvertsConstructionLibraryNode* Root(const QUuid& guid) { return familytest::FindOrAddGroup(Construction(), guid); }
};

} // namespace boxtest
