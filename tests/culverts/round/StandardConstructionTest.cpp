// The standard round pipe construction: what it offers the pages and the culvert check in its three
// kinds, and its kind kept through a library file.
#include "StandardFixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsMessages.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace roundtest;
using testsupport::ErrorOf;

namespace {

// Puts questions to the round construction in its normal, railway and 2175 kinds and compares the
// answers with fixed lists and numbers. Most tests call the list and limit methods directly with
// plain values. The discharge test also goes through the fixture's Check, which sets the culvert,
// forces a variant's geometry and runs the construction's own check on it. The last test writes
// all three kinds to a stream and reads them back. Lists are compared whole, so the order of their
// entries counts as well.
const QString Normal = QStringLiteral("Нормальный");
const QString Raised = QStringLiteral("Повышенный");
const QString Discharge = culvertsmsg::DischargeTooLarge();

class StandardConstructionTest : public ::testing::Test {
protected:
    // Each kind is made from its GUID alone; no library is loaded for these tests.
    TStdTestConstruction NormalKind{roundguids::RoundCulvertConstruction};
    TStdTestConstruction RailKind{roundguids::RoundCulvertConstructionRailway};
    TStdTestConstruction Kind2175{roundguids::RoundCulvertConstruction2175};
    // The order of these three matters: members are initialised as declared, Culverts takes
    // Project, and Culvert comes out of Culverts.
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();

    // The cast is unchecked, so the construction passed in must be one whose variants are
    // TStdTestVariant, as the fixture's three are.
    TStdTestVariant* Variant(TRoundCulvertConstruction& construction) {
        return static_cast<TStdTestVariant*>(construction.CreateVariant(Culvert->GetVariants()));
    }
    // The culvert check of a single-line variant on foundation 1 under 5 m of fill.
    bool Check(TRoundCulvertConstruction& construction, int32_t passing, double q, double d, int32_t inlet,
               QString& messages, int32_t holes = 1) {
        // Passing and discharge belong to the culvert, which all calls in a test share, so both
        // are set afresh before each check.
        Culvert->SetPassing(passing);
        Culvert->SetExpense(q);
        TStdTestVariant* v = Variant(construction);
        // The last argument stays 1 whatever inlet is asked for, so two checks that differ in
        // inlet differ in nothing else.
        v->Force(1, holes, d, inlet, 1);
        v->ForceFill(5.0);
        return construction.CheckVariant(Culvert, v, messages);
    }
};

// The two-way constructor can only name the normal and railway kinds, so the third has its own
// factory.
TEST_F(StandardConstructionTest, KindsByGuid) {
    EXPECT_FALSE(NormalKind.IsRail());
    EXPECT_FALSE(NormalKind.Is2175());
    EXPECT_TRUE(RailKind.IsRail());
    EXPECT_FALSE(RailKind.Is2175());
    EXPECT_TRUE(Kind2175.Is2175());
    EXPECT_EQ(TRoundCulvertConstruction(true).GetClassGUID(), roundguids::RoundCulvertConstructionRailway);
    EXPECT_EQ(TRoundCulvertConstruction(false).GetClassGUID(), roundguids::RoundCulvertConstruction);
    EXPECT_EQ(TRoundCulvertConstruction::Create2175()->GetClassGUID(),
              roundguids::RoundCulvertConstruction2175);
    // The construction and its variant are temporaries that end with this statement, so the cast
    // pointer is only compared with null and never kept.
    EXPECT_NE(dynamic_cast<TRoundCulvertVariant*>(TRoundCulvertConstruction(false).CreateVariant().get()),
              nullptr);
}

// The list and the check share a limit but not a tolerance. The list is also asked without a head
// type, so it may offer a size that the check then refuses for the head chosen.
TEST_F(StandardConstructionTest, DiametersOfferedAndCheckedByDischarge) {
    // Pressure, q 3.5 on 1.0 m: the raised head carries it; the normal head nothing under pressure.
    EXPECT_EQ(NormalKind.GetHoleHeights(1, 2, 3.5, 5.0, 1, 0, false), (THoleHeights{1.0, 1.25, 1.5, 2.0}));
    QString messages;
    EXPECT_FALSE(Check(NormalKind, 2, 3.5, 1.0, 0, messages));
    EXPECT_TRUE(messages.contains(Discharge));
    // The string still holds the refusal from the call before, so finding it empty afterwards
    // shows that a check starts its messages anew.
    EXPECT_TRUE(Check(NormalKind, 2, 3.5, 1.0, 1, messages)) << messages.toStdString();
    EXPECT_TRUE(messages.isEmpty());

    // Free flow, q 12.5005 on 2.0 m: offered (within 0.001 of 12.5), yet the strict check refuses it.
    EXPECT_EQ(NormalKind.GetHoleHeights(1, 0, 12.5005, 5.0, 1, 0, false), (THoleHeights{2.0}));
    EXPECT_FALSE(Check(NormalKind, 0, 12.5005, 2.0, 1, messages));
    EXPECT_EQ(messages, Discharge);
    // Beyond what three lines carry the inherited check has the text already: it stays once.
    EXPECT_FALSE(Check(NormalKind, 0, 40.0, 2.0, 1, messages));
    // 40.0 is over the 37.5 that three lines of 12.5 carry, so both the inherited check and the
    // round one have reason to report it.
    EXPECT_EQ(messages.count(Discharge), 1);
    // 12.502 is 0.002 over 12.5, past the tolerance that let 12.5005 through, and no larger
    // diameter is left to offer.
    EXPECT_EQ(NormalKind.GetHoleHeights(1, 0, 12.502, 5.0, 1, 0, false), THoleHeights{});
}

// A size needs fill at least as high as its diameter and two walls: 2.0 + 2 × 0.08 = 2.16 m, 1.0 +
// 2 × 0.05 = 1.1 m. It also needs a foundation that allows the fill: on type 0 the 2.0 m pipe is
// missing even under 20 m, as its largest fill there is 0. In the last case 14.1 over three lines
// is 4.7 each; taken as one line's discharge it would exceed 12.5 and leave the list empty.
TEST_F(StandardConstructionTest, FillMustCoverTheOuterDiameter) {
    struct Case {
        double Fill;
        int32_t Basis;
        THoleHeights Expected;
    } cases[] = {
        {2.15, 1, {1.0, 1.25, 1.5}},
        {2.16, 1, {1.0, 1.25, 1.5, 2.0}},
        {2.1595, 1, {1.0, 1.25, 1.5, 2.0}}, // within the elevation tolerance
        {2.16, 0, {1.0, 1.25, 1.5}},
        {20.0, 0, {1.0, 1.25, 1.5}},
        {1.09, 3, {}},
        {1.1, 3, {1.0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalKind.GetHoleHeights(1, 0, 1.0, c.Fill, c.Basis, 0, false), c.Expected)
            << c.Fill << " " << c.Basis;
    // The discharge is per line.
    EXPECT_EQ(NormalKind.GetHoleHeights(3, 0, 3 * 4.7, 5.0, 1, 0, false), (THoleHeights{1.5, 2.0}));
}

// The railway kind does without the first foundation and the normal head. The other two kinds
// offer the normal head for a single line only, and at the inlet only while the discharge is
// within what that head carries.
TEST_F(StandardConstructionTest, ListsByKind) {
    const TBasisTypes all = {QStringLiteral("Бесфундаментный"), QStringLiteral("Сборный фундамент (тип 1)"),
                             QStringLiteral("Монолитный фундамент")};
    EXPECT_EQ(NormalKind.GetBasisTypes(0, 0, 5, false), all);
    EXPECT_EQ(Kind2175.GetBasisTypes(0, 0, 5, false), all);
    // Drops the first entry by position, so the pipe without foundation must stay first in the
    // list above.
    EXPECT_EQ(RailKind.GetBasisTypes(0, 0, 5, false), TBasisTypes(all.begin() + 1, all.end()));

    const THeadTypes both = {Normal, Raised};
    const THeadTypes raised = {Raised};
    // The pairs at 2.8 and 2.9 enclose the normal head's limit on 1.0 m; the same 2.9 at an outlet
    // leaves both heads, as the limit is the inlet's.
    struct Case {
        TRoundCulvertConstruction* Construction;
        int32_t Holes;
        double Q;
        bool Inlet;
        THeadTypes Expected;
    } cases[] = {
        {&NormalKind, 1, 2.8, true, both},   {&NormalKind, 1, 2.9, true, raised},
        {&NormalKind, 1, 2.9, false, both},  {&Kind2175, 1, 2.9, false, both},
        {&NormalKind, 2, 0.1, true, raised}, {&NormalKind, 3, 0.1, false, raised},
        {&Kind2175, 2, 0.1, false, raised},  {&RailKind, 1, 0.1, true, raised},
        {&RailKind, 1, 0.1, false, raised},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Construction->GetHeadTypes(c.Holes, 0, 1.0, c.Q, 0, c.Inlet, 0, false), c.Expected)
            << c.Holes << " " << c.Q << " " << c.Inlet;
    // No size chosen yet: no limit on the inlet.
    EXPECT_EQ(NormalKind.GetHeadTypes(1, 0, 0.0, 9.0, 0, true, 0, false), both);
}

// The limit for one 1.25 m line is 3.4 with a tolerance of 0.001: 3.401 still offers the rock
// fill, 3.402 does not. For two 2.0 m lines it lies between 10.8 and 10.9.
TEST_F(StandardConstructionTest, RockFillUpToItsLimit) {
    const TPitchings three = {QStringLiteral("Без укрепления"), QStringLiteral("Монолитный бетон"),
                              QStringLiteral("Плиты П1")};
    TPitchings four = three;
    four.push_back(QStringLiteral("Каменная наброска"));
    EXPECT_EQ(NormalKind.GetPitchingTypes(1, 0, 1.25, 3.4, false), four);
    EXPECT_EQ(NormalKind.GetPitchingTypes(1, 0, 1.25, 3.401, false), four);
    EXPECT_EQ(NormalKind.GetPitchingTypes(1, 0, 1.25, 3.402, false), three);
    EXPECT_EQ(RailKind.GetPitchingTypes(2, 0, 2.0, 10.8, false), four);
    EXPECT_EQ(RailKind.GetPitchingTypes(2, 0, 2.0, 10.9, false), three);
    // 1.2 lies between the sizes 1.0 and 1.25 and is answered with an error, not taken for its
    // neighbour.
    EXPECT_EQ(ErrorOf([&] { NormalKind.GetPitchingTypes(1, 0, 1.2, 1, false); }),
              culvertsmsg::BadHoleSize().toStdString());
}

TEST_F(StandardConstructionTest, LargestDischargeAndFill) {
    for (TRoundCulvertConstruction* c : {&NormalKind, &RailKind, &Kind2175}) {
        // Three lines at the free-flow limit of one 2.0 m line: 3 × 12.5 = 37.5.
        EXPECT_DOUBLE_EQ(c->GetMaxDischargeForKind(0, 0, false), 37.5);
        EXPECT_DOUBLE_EQ(c->GetMaxDischargeForKind(1, 1, false), 49.5);
        EXPECT_DOUBLE_EQ(c->GetMaxDischargeForKind(2, 0, false), 49.5);
        EXPECT_DOUBLE_EQ(c->GetMaxDischarge(2), 49.5);
        EXPECT_EQ(c->GetMaxHoleCount(), 3);
    }
    // An expected 0 means that no fill is allowed. Foundation numbers outside the known ones, such
    // as -1 and 4, give 0 as well and raise no error, unlike an unknown diameter.
    struct Case {
        TRoundCulvertConstruction* Construction;
        int32_t Basis;
        double D;
        double Expected;
    } cases[] = {
        {&RailKind, 1, 1.5, 8.0},    {&RailKind, 3, 1.5, 20.0},   {&RailKind, 2, 1.0, 6.0},
        {&RailKind, 0, 1.0, 0.0},    {&RailKind, 4, 1.0, 0.0},    {&NormalKind, 0, 2.0, 0.0},
        {&NormalKind, 3, 1.5, 20.0}, {&NormalKind, 1, 1.25, 8.0}, {&NormalKind, 2, 1.0, 0.0},
        {&NormalKind, -1, 1.0, 0.0}, {&Kind2175, 0, 1.25, 20.0},  {&Kind2175, 3, 1.0, 7.0},
        {&Kind2175, 1, 1.0004, 7.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Construction->GetMaxFillHeight(c.Basis, 0, c.D), c.Expected) << c.Basis << " " << c.D;
    // The road kind is not read: the kind decides.
    EXPECT_EQ(NormalKind.GetMaxFillHeight(3, 1, 1.5), 20.0);
    const std::string bad = culvertsmsg::BadDiameter().toStdString();
    // Diameters match within a tolerance: 1.0004 in the cases above is taken as 1.0, while 1.002
    // is refused just as 1.2 is.
    EXPECT_EQ(ErrorOf([&] { NormalKind.GetMaxFillHeight(1, 0, 1.2); }), bad);
    EXPECT_EQ(ErrorOf([&] { NormalKind.GetMaxFillHeight(1, 0, 1.002); }), bad);
    EXPECT_EQ(ErrorOf([&] { NormalKind.GetMaxHeadCapacity(0, 0.5); }), bad);
    EXPECT_EQ(NormalKind.GetMaxHeadCapacity(0, 2.0), 14.11);
    EXPECT_EQ(NormalKind.GetMaxHeadCapacity(1, 1.5), 8.5);
}

// The order in which the three are added is what the loop at the end relies on: normal 0, railway
// 1, 2175 2.
TEST_F(StandardConstructionTest, EachKindSurvivesALibrarySaveAndLoad) {
    TCulvertConstructions library;
    library.AddChild(std::make_unique<TRoundCulvertConstruction>(false));
    library.AddChild(std::make_unique<TRoundCulvertConstruction>(true));
    library.AddChild(TRoundCulvertConstruction::Create2175());
    TMemoryIStream out;
    library.SaveToStream(out);

    // Registered after the save and before the load, since reading has to make each object from
    // what the stream says of its class; taken back afterwards so that the registration does not
    // reach other tests.
    RegisterCulvertFamilies();
    TCulvertConstructions loaded;
    TMemoryIStream in(out.Data());
    loaded.LoadFromStream(in);
    UnregisterCulvertFamilies();
    // Fatal on a mismatch, because the loop below fetches children 0 to 2 without asking the count
    // again.
    ASSERT_EQ(loaded.Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        auto* c = dynamic_cast<TRoundCulvertConstruction*>(loaded.GetChild(i));
        ASSERT_NE(c, nullptr) << i;
        // Compared with the saved child at the same place, so a kind that came back as another, or
        // in another order, is caught.
        EXPECT_EQ(c->GetClassGUID(), library.GetChild(i)->GetClassGUID());
        EXPECT_EQ(c->IsRail(), i == 1);
        EXPECT_EQ(c->Is2175(), i == 2);
    }
}

} // namespace
