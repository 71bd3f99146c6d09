// The box culvert of series 2119's test fixture: the program's series 2119 construction (with a variant
// class whose geometry the test can force) in a library made in memory below the construction itself, and
// a scripted layout chooser. Rows hold the number n as the double at byte n where the test lists n.
#pragma once

#include "BoxCulvertFixture.h"

#include "culverts/box/CulvertsBoxCulvertConstruction2119.h"
#include "culverts/box/CulvertsBoxCulvertVariant2119.h"
#include "support/ShippedLibraryProject.h"

namespace boxtest {

// A series 2119 variant with knobs.
using TKnob2119Variant = TBoxKnobs<TBoxCulvertVariant2119>;

class TKnob2119Construction : public TBoxCulvertConstruction2119 {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TKnob2119Variant>(owner);
    }
};

// The installation's library with the program's registrations and, over them, the box and series 2119
// classes with the test's knobs.
class TShippedBoxProject : public TShippedLibraryProject {
public:
    TShippedBoxProject()
        : TShippedLibraryProject({familytest::OwnClass<TKnobBoxConstruction>(boxguids::BoxCulvertConstruction),
                                  familytest::OwnClass<TKnob2119Construction>(boxguids::BoxCulvertConstruction2119)}) {}
};

// A culvert with a series 2119 variant: Q 10, one hole 2.0 x 2.0, foundation type 3, heads 0, fill 5; the
// box family's layout question answered by a script. The library holds an ordinary box construction after
// the series' one.
class Box2119Fixture : public BoxFamilyFixture<TKnob2119Construction, TKnob2119Variant, TScriptedBoxChooser> {
protected:
    Box2119Fixture() : BoxFamilyFixture(QStringLiteral("Прямоугольная 2119"), 2.0, 3) {}
    TKnobBoxConstruction& Box() { return FBox; }
    // The group Guid below the construction, made when missing.
    TCulvertsConstructionLibraryNode* Node(TCulvertsConstructionLibraryNode& parent, const QUuid& guid) {
        return familytest::FindOrAddGroup(parent, guid);
    }

private:
    TKnobBoxConstruction& FBox = Project.AddConstruction<TKnobBoxConstruction>(QStringLiteral("Прямоугольная"));
};

} // namespace boxtest
