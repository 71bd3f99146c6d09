// The construction of the round pipe without foundation: what it offers the pages and the culvert
// check, and its class kept through a library file.
#include "UnfoundationFixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/round/CulvertsRoundCulvertConstruction.h"
#include "culverts/round/CulvertsRoundCulvertVariant.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace roundtest;
using testsupport::ErrorOf;

namespace {

// Head types, pitchings, basis types and passings are compared as exact text here, so a changed
// letter or case in the construction's lists fails these tests.
const QString Normal = QStringLiteral("Нормальный");
const QString Raised = QStringLiteral("Повышенный");
const QString NoPitching = QStringLiteral("Без укрепления");
const QString Discharge = culvertsmsg::DischargeTooLarge();

// GoogleTest builds this fixture anew for each test. Members are built in declaration order, as
// Culverts needs Project and Culvert needs Culverts. Construction comes first and so is destroyed
// last, after the variants that point to it.
class UnfoundationConstructionTest : public ::testing::Test {
protected:
    TUnfTestConstruction Construction;
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();

    // The culvert check of a variant of D with the inlet head Inlet under 5 m of fill.
    bool Check(double q, double d, int32_t inlet, QString& messages) {
        // Discharge and passing are set on the culvert, while size and inlet head are forced on
        // the variant. Each call adds one more variant to the same culvert, so they pile up within
        // a test.
        Culvert->SetPassing(0);
        Culvert->SetExpense(q);
        // The cast is unchecked: it holds only while Construction creates variants of
        // TUnfTestVariant.
        auto* v = static_cast<TUnfTestVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
        v->Force(d, inlet, 1);
        v->ForceFill(5.0);
        return Construction.CheckVariant(Culvert, v, messages);
    }
};

TEST_F(UnfoundationConstructionTest, DiametersOfferedByDischargeAndFill) {
    struct Case {
        double Q;
        double Fill;
        THoleHeights Expected;
    } cases[] = {
        {0.2, 0.6, {0.5}},
        {0.2, 0.579, {0.5}},
        {0.2, 0.578, {}},
        {1.0, 2.0, {1.0, 1.25, 1.5}},
        {9.0, 10.0, {}},
        {0.5, 1.0, {0.75}},
        {0.2215, 2.0, {0.75, 1.0, 1.25, 1.5}},
        {8.501, 10.0, {1.5}},
        {0.1, 10.0, {0.5, 0.75, 1.0, 1.25, 1.5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Construction.GetHoleHeights(1, 0, c.Q, c.Fill, 0, 0, false), c.Expected)
            << c.Q << " " << c.Fill;
    // Regime, foundation and road kind are not read; no line offers nothing.
    EXPECT_EQ(Construction.GetHoleHeights(1, 2, 1.0, 2.0, 3, 1, true), (THoleHeights{1.0, 1.25, 1.5}));
    EXPECT_TRUE(Construction.GetHoleHeights(0, 0, 1.0, 2.0, 0, 0, false).empty());
}

TEST_F(UnfoundationConstructionTest, HeadTypesByDiameterSideAndDischarge) {
    struct Case {
        double D;
        double Q;
        bool Inlet;
        THeadTypes Expected;
    } cases[] = {
        {1.0, 2.0, true, {Raised}},          {1.0, 1.7, true, {Normal, Raised}},
        {1.0, 9.0, false, {Normal, Raised}}, {0.75, 0.5, true, {Normal}},
        {0.75, 0.5, false, {Normal}},        {0.5, 5.0, true, {Normal}},
        {1.5, 4.7, true, {Normal, Raised}},  {1.5, 4.71, true, {Raised}},
        {1.25, 3.0, true, {Normal, Raised}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Construction.GetHeadTypes(1, 0, c.D, c.Q, 0, c.Inlet, 0, false), c.Expected)
            << c.D << " " << c.Q << " " << c.Inlet;
}

TEST_F(UnfoundationConstructionTest, PitchingTypesByDiameterAndRockFillLimit) {
    const TPitchings three = {NoPitching, QStringLiteral("Монолитный бетон"), QStringLiteral("Плиты П1")};
    // Rock fill goes last because the lists are compared in order. It is offered up to a discharge
    // limit set by diameter, such as 3.4 for 1.25, where 3.41 already drops it. The unlisted 1.2
    // gets the other three, and 0.7505 still counts as 0.75.
    TPitchings four = three;
    four.push_back(QStringLiteral("Каменная наброска"));
    struct Case {
        double D;
        double Q;
        TPitchings Expected;
    } cases[] = {
        {0.5, 0.1, {NoPitching}}, {0.75, 0.5, {NoPitching}}, {0.7505, 0.5, {NoPitching}},
        {1.25, 3.4, four},        {1.25, 3.41, three},       {1.0, 2.5, four},
        {1.0, 2.51, three},       {1.5, 4.1, four},          {1.2, 0.1, three},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Construction.GetPitchingTypes(1, 0, c.D, c.Q, false), c.Expected) << c.D << " " << c.Q;
}

TEST_F(UnfoundationConstructionTest, TablesAndFixedLists) {
    // Diameters match within a small tolerance: 1.0004 reads as 1.0, while 1.0015 is refused
    // below.
    const double fills[][2] = {{0.5, 0.9}, {0.75, 1.5}, {1.0, 6.0}, {1.25, 7.0}, {1.5, 7.5}, {1.0004, 6.0}};
    for (const auto& [d, fill] : fills)
        EXPECT_EQ(Construction.GetMaxFillHeight(3, 1, d), fill) << d;
    // A hole height outside the five diameters has no permissible fill.
    for (double d : {0.0, 1.2, 2.0, 1.0015})
        EXPECT_EQ(ErrorOf([&] { Construction.GetMaxFillHeight(0, 0, d); }),
                  culvertsmsg::BadDiameter().toStdString())
            << d;
    // Rows are head, diameter, capacity; the head is held as a double and cast back for the call.
    // Unlike the fill table, an unlisted diameter raises no error here: 2.0 gives 8.5.
    const double capacities[][3] = {{0, 0.5, 0.22}, {1, 0.75, 0.74}, {0, 1.0, 1.7}, {1, 1.0, 3.5},
                                    {0, 1.25, 3.0}, {7, 1.25, 6.0},  {0, 1.5, 4.7}, {1, 2.0, 8.5}};
    for (const auto& [head, d, capacity] : capacities)
        EXPECT_EQ(Construction.GetHeadCapacity(int32_t(head), d), capacity) << head << " " << d;
    // The GUID is written out instead of taken from roundguids, so a change to the value returned
    // fails here.
    EXPECT_EQ(Construction.GetClassGUID(), QUuid::fromString(u"{DE222AA0-2088-4B7F-8101-15B4847E4EDD}"));
    EXPECT_EQ(Construction.GetBasisTypes(0, 0, 1.0, false), TBasisTypes{QStringLiteral("Бесфундаментный")});
    EXPECT_EQ(Construction.GetPassings(), TPassings{QStringLiteral("Безнапорный")});
    EXPECT_EQ(Construction.GetMaxHoleCount(), 1);
    for (int32_t passing : {0, 1, 2})
        EXPECT_EQ(Construction.GetMaxDischarge(passing), 8.5);
}

TEST_F(UnfoundationConstructionTest, CheckComparesTheWholeDischargeWithTheInletHeadOnce) {
    // One string serves all the checks. As the last size must not show the discharge text left by
    // the check before it, CheckVariant has to replace old contents, not append to them.
    QString messages;
    EXPECT_TRUE(Check(1.7, 1.0, 0, messages)) << messages.toStdString();
    EXPECT_TRUE(messages.isEmpty());
    // 1.7015 is just over the 1.7 of the normal head but far below the overall 8.5, so only the
    // comparison with the inlet head can report it.
    EXPECT_FALSE(Check(1.7015, 1.0, 0, messages));
    EXPECT_EQ(messages.count(Discharge), 1) << messages.toStdString();
    EXPECT_TRUE(Check(3.5, 1.0, 1, messages)) << messages.toStdString();
    // Above every limit the inherited check has already said it: the text stays once.
    EXPECT_FALSE(Check(9.0, 1.5, 1, messages));
    EXPECT_EQ(messages.count(Discharge), 1) << messages.toStdString();
    EXPECT_TRUE(messages.contains(QLatin1Char('|'))) << messages.toStdString();
    // A size outside the table: the inherited check reports it, the capacity is not asked.
    EXPECT_FALSE(Check(0.1, 1.2, 0, messages));
    EXPECT_FALSE(messages.contains(Discharge)) << messages.toStdString();
    // With no variant there is nothing to compare, and the check passes.
    EXPECT_TRUE(Construction.CheckVariant(Culvert, nullptr, messages));
}

TEST_F(UnfoundationConstructionTest, VariantOfItsOwnClassBoundOnlyToIt) {
    // Without a list the caller owns the new variant; given a list, as further down, the call
    // returns a plain pointer and the variant is counted there.
    std::unique_ptr<TCulvertVariant> free = TUnfoundationRoundCulvertConstruction().CreateVariant();
    EXPECT_NE(dynamic_cast<TUnfoundationRoundCulvertVariant*>(free.get()), nullptr);
    TRoundCulvertConstruction other(false);
    // Binding is refused in both directions between the two classes, but null is accepted.
    EXPECT_EQ(ErrorOf([&] { free->SetConstruction(&other); }), culvertsmsg::BadObject().toStdString());
    free->SetConstruction(nullptr);
    EXPECT_EQ(ErrorOf([&] { other.CreateVariant()->SetConstruction(&Construction); }),
              culvertsmsg::BadObject().toStdString());
    TCulvertVariant* listed = Construction.CreateVariant(Culvert->GetVariants());
    EXPECT_EQ(listed->Construction(), &Construction);
    EXPECT_EQ(Culvert->GetVariants().Count(), 1);
}

TEST_F(UnfoundationConstructionTest, SurvivesALibrarySaveAndLoadWithTheFamilyRegistered) {
    TCulvertConstructions library;
    library.AddChild(std::make_unique<TUnfoundationRoundCulvertConstruction>());
    TMemoryIStream out;
    library.SaveToStream(out);
    // Saving works without registration; loading comes after it, so that the class can be found
    // and created.
    RegisterCulvertFamilies();
    TCulvertConstructions loaded;
    TMemoryIStream in(out.Data());
    loaded.LoadFromStream(in);
    // Unregistering comes before the assertions, since a failed ASSERT leaves the test at once and
    // would keep the families registered for later tests.
    UnregisterCulvertFamilies();
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_NE(dynamic_cast<TUnfoundationRoundCulvertConstruction*>(loaded.GetChild(0)), nullptr);
    EXPECT_FALSE(IsCulvertConstructionRegistered(roundguids::UnfoundationRoundCulvertConstruction));
}

} // namespace
