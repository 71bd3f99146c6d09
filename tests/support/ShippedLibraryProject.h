// A project owning the installation's constructions library as the build compiled it, read with the
// program's registrations and, over them, the test's own classes for the constructions it names (classes
// with knobs a test turns).
#pragma once

#include "support/CulvertFixtureBuilder.h"

class TShippedLibraryProject : public familytest::TFixtureProject {
public:
    using TOwnClasses = familytest::TOwnClasses;

    explicit TShippedLibraryProject(const TOwnClasses& own) { Library = familytest::LoadShippedLibrary(own); }
};

// The test of a culvert of discharge Expense on a project of class TProject (over the installation's
// library) and of that library's construction Guid as the test's class TConstruction, which must be there;
// the culvert precisions are reset before the test.
template <class TProject, class TConstruction> class TShippedCulvertTest : public ::testing::Test {
protected:
    TShippedCulvertTest(const QUuid& construction, double expense)
        : Construction(dynamic_cast<TConstruction*>(Project.Library->FindChild(construction))), FExpense(expense) {}
    void SetUp() override {
        ResetCulvertPrecisions();
        ASSERT_NE(Construction, nullptr);
        Culvert->SetExpense(FExpense);
    }

    TProject Project;
    TConstruction* Construction;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();

private:
    double FExpense;
};
