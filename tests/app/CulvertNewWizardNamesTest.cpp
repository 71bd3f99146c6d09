// The names the wizard gives a new culvert and a new variant.
#include "CulvertNewWizardNames.h"
#include "AppTestSupport.h"

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Checks the default names the wizard offers: a culvert takes its station, and a variant takes the
// first number that the culvert's other variants leave free.
class CulvertNewWizardNamesTest : public AppEnvironment {};

TEST_F(CulvertNewWizardNamesTest, CulvertIsNamedAfterItsStation) {
    EXPECT_EQ(NewCulvertName({5, 12.5}), "ПК 5+12.5");
    EXPECT_EQ(NewCulvertName({0, 0}), "ПК 0+0");
    EXPECT_EQ(NewCulvertName({12, 100}), "ПК 12+100");
}

TEST_F(CulvertNewWizardNamesTest, VariantTakesTheFirstFreeNumber) {
    MakeDM(false);
    struct TCase {
        QStringList Existing;
        QString Expected;
    };
    // The bare word counts as number one and case is ignored, so "КОНСТРУКЦИЯ" alone gives
    // "Конструкция 2", while "Другая" uses up no number.
    const TCase cases[] = {
        {{}, "Конструкция"},
        {{"Конструкция", "Конструкция 2"}, "Конструкция 3"},
        {{"КОНСТРУКЦИЯ"}, "Конструкция 2"},
        {{"Конструкция 2", "конструкция"}, "Конструкция 3"},
        {{"Другая"}, "Конструкция"},
    };
    for (const TCase& c : cases) {
        // A new culvert per case keeps the names of earlier cases out of the count.
        TCulvert* culvert = AddCulvert("A");
        for (const QString& name : c.Existing)
            AddVariant(culvert, name);
        EXPECT_EQ(NewVariantName(*culvert), c.Expected) << c.Existing.join(",").toStdString();
    }
}

} // namespace
