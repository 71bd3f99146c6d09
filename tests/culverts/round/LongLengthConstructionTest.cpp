// The long-length round pipe construction: what it offers the pages and the culvert check, its kinds'
// link mark prefixes and its registration for the nine GUIDs.
#include "LongFixture.h"

#include "culverts/model/CulvertsMessages.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace roundtest;

namespace {

const QString Discharge = culvertsmsg::DischargeTooLarge();

// No BuildLongTree call is made here, so the lists, limits and checks are tested on a construction
// without link, end, head or block tables.
class LongLengthConstructionTest : public ::testing::Test {
protected:
    TLongTestConstruction Construction{roundguids::LongLengthRoundCulvertConstructions[2]};
    TRoundProject Project;
    // Members initialise in declaration order: Culverts needs Project, and Culvert needs Culverts,
    // so these lines can't be reordered.
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();

    // The culvert check of a variant with a normal head, foundation 1 and 5 m of fill.
    bool Check(int32_t passing, double q, int32_t holes, double d, QString& messages) {
        Culvert->SetPassing(passing);
        Culvert->SetExpense(q);
        // The cast holds because TLongTestConstruction::NewVariant makes this type. Each call
        // creates a fresh variant for the same culvert, while the regime and discharge are set
        // anew on the culvert itself.
        auto* v = static_cast<TLongTestVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
        // Force goes around the setters, so a diameter too small for the discharge still reaches
        // the check.
        v->Force(1, holes, d);
        return Construction.CheckVariant(Culvert, v, messages);
    }
};

// The discharge is shared between the lines: 5.0 over two lines is 2.5 each, which 1.0 m carries
// in regime 1 but not in regime 0. On one line in free flow, 5.0 leaves just 1.6 m, and a fill of
// 1.5 rules that out too. Zero lines must give an empty list.
TEST_F(LongLengthConstructionTest, DiametersByDischargePerLineAndFill) {
    using H = THoleHeights;
    struct Case {
        int32_t Holes, Regime;
        double Q, Fill;
        H Expected;
    } cases[] = {
        {1, 0, 5.0, 2.0, H{1.6}},
        {1, 0, 5.0, 1.5, H{}},
        {2, 1, 5.0, 7.0, H{1.0, 1.2, 1.4, 1.6}},
        {2, 0, 5.0, 7.0, H{1.2, 1.4, 1.6}},
        // The capacity of 1.0 m in free flow is 1.63, compared within 0.001.
        {1, 0, 1.6305, 7.0, H{1.0, 1.2, 1.4, 1.6}},
        {1, 0, 1.632, 7.0, H{1.2, 1.4, 1.6}},
        // The fill must cover the diameter.
        {1, 1, 1.0, 1.2, H{1.0, 1.2}},
        {0, 0, 1.0, 7.0, H{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Construction.GetHoleHeights(c.Holes, c.Regime, c.Q, c.Fill, 1, 0, false), c.Expected)
            << c.Holes << " " << c.Regime << " " << c.Q << " " << c.Fill;
}

TEST_F(LongLengthConstructionTest, DischargeCheckOfTheDiameter) {
    // One string serves all the calls, so a count that stays at 1 also shows that messages don't
    // pile up from check to check.
    QString messages;
    // Semi-pressure, 1.2 m, two lines: 2 × 4.07 = 8.14.
    EXPECT_TRUE(Check(1, 8.14, 2, 1.2, messages)) << messages.toStdString();
    EXPECT_TRUE(messages.isEmpty());
    // 8.2 is 4.1 a line against 4.07; the call before sits exactly on the limit and has to pass.
    EXPECT_FALSE(Check(1, 8.2, 2, 1.2, messages));
    EXPECT_EQ(messages.count(Discharge), 1);
    // Above the construction's limit too (2 × 21.75): still one message.
    EXPECT_FALSE(Check(1, 50.0, 2, 1.2, messages));
    EXPECT_EQ(messages.count(Discharge), 1);
    // A pressure regime counts as semi-pressure.
    EXPECT_FALSE(Check(2, 8.2, 2, 1.2, messages));
    EXPECT_EQ(messages.count(Discharge), 1);
    // Free flow, 1.6 m, one line: 5.29.
    EXPECT_FALSE(Check(0, 5.3, 1, 1.6, messages));
    EXPECT_TRUE(messages.contains(Discharge));
    // No variant: the inherited answer.
    EXPECT_TRUE(Construction.CheckVariant(Culvert, nullptr, messages));
}

TEST_F(LongLengthConstructionTest, ListsAndLimits) {
    const TBasisTypes free = Construction.GetBasisTypes(0, 0, 5.0, false);
    const TBasisTypes semi = Construction.GetBasisTypes(1, 0, 5.0, false);
    EXPECT_EQ(free,
              (TBasisTypes{QStringLiteral("Бесфундаментный"), QStringLiteral("Сборный фундамент (тип 1)"),
                           QStringLiteral("Монолитный фундамент")}));
    EXPECT_EQ(semi, (TBasisTypes{QStringLiteral("Сборный фундамент (тип 1)"),
                                 QStringLiteral("Монолитный фундамент")}));
    // The positions in this list match the regime numbers used in these tests: 0 is free flow, 1
    // semi-pressure.
    EXPECT_EQ(Construction.GetPassings(),
              (TPassings{QStringLiteral("Безнапорный"), QStringLiteral("Полунапорный")}));
    EXPECT_EQ(Construction.GetHeadTypes(3, 1, 1.6, 20, 0, true, 1, false),
              (THeadTypes{QStringLiteral("Нормальный")}));
    EXPECT_EQ(Construction.GetPitchingTypes(3, 1, 1.6, 20, true),
              (TPitchings{QStringLiteral("Без укрепления"), QStringLiteral("Монолитный бетон"),
                          QStringLiteral("Плиты П1")}));
    EXPECT_EQ(Construction.GetMaxHoleCount(), 3);
    // EXPECT_EQ compares doubles exactly, so a limit that picks up a rounding error on the way
    // fails here.
    EXPECT_EQ(Construction.GetMaxDischargeForKind(0, 1, false), 15.87);
    EXPECT_EQ(Construction.GetMaxDischargeForKind(1, 0, false), 21.75);
    EXPECT_EQ(Construction.GetMaxDischarge(0), 15.87);
    EXPECT_EQ(Construction.GetMaxDischarge(1), 21.75);
    struct Case {
        int32_t Basis;
        // At equal diameter, basis 0 allows half a metre less fill than 1 or 3, as 6.0 against 6.5
        // at 1.4 m. The entry 1.6004 must still be taken as 1.6.
        double D, Expected;
    } fills[] = {{0, 1.4, 6.0}, {1, 1.4, 6.5}, {3, 1.4, 6.5}, {0, 1.0, 4.0},
                 {3, 1.0, 4.5}, {0, 1.2, 6.5}, {1, 1.6, 7.0}, {0, 1.6004, 6.5}};
    for (const Case& c : fills)
        EXPECT_EQ(Construction.GetMaxFillHeight(c.Basis, 1, c.D), c.Expected) << c.Basis << " " << c.D;
    // 1.25 lies between two known diameters and must raise an error, not fall to a neighbour.
    EXPECT_EQ(testsupport::ErrorOf([&] { Construction.GetMaxFillHeight(0, 0, 1.25); }),
              culvertsmsg::BadDiameter().toStdString());
}

TEST(LongLengthConstruction, LinkMarkPrefixOfEachKind) {
    // Listed in the order of the GUID array; kinds 3 and 4 share a prefix, as do 6 and 7. The
    // bytes are decoded as UTF-8 below.
    const char* expected[9] = {"Т", "ТП", "ТБП", "ТСП", "ТСП", "ТБ", "ТС", "ТС", "ТФП"};
    for (int32_t k = 0; k < 9; ++k) {
        TLongLengthRoundCulvertConstruction construction(roundguids::LongLengthRoundCulvertConstructions[k]);
        EXPECT_EQ(construction.GetClassGUID(), roundguids::LongLengthRoundCulvertConstructions[k]);
        // Starting from "old" proves that the call replaces the text instead of appending to it.
        QString prefix = QStringLiteral("old");
        construction.GetLinkMarkPrefix(prefix);
        EXPECT_EQ(prefix, QString::fromUtf8(expected[k])) << k;
    }
    // A GUID outside the nine must clear the prefix, not leave the old one standing.
    TLongLengthRoundCulvertConstruction other(roundguids::RoundCulvertConstruction);
    QString prefix = QStringLiteral("old");
    other.GetLinkMarkPrefix(prefix);
    EXPECT_TRUE(prefix.isEmpty());
}

TEST(LongLengthConstruction, NineKindsSurviveALibrarySaveAndLoad) {
    TCulvertConstructions library;
    for (const QUuid& guid : roundguids::LongLengthRoundCulvertConstructions)
        library.AddChild(std::make_unique<TLongLengthRoundCulvertConstruction>(guid));
    TMemoryIStream out;
    library.SaveToStream(out);

    // Saving runs without the registration; it is in place only around the load, which has to turn
    // stored GUIDs back into objects of this class.
    RegisterLongLengthRoundCulvertConstructions();
    TCulvertConstructions loaded;
    TMemoryIStream in(out.Data());
    loaded.LoadFromStream(in);
    // Unregistering comes before the first ASSERT, since a failed ASSERT leaves the test at once
    // and would keep the kinds registered for later tests.
    UnregisterLongLengthRoundCulvertConstructions();
    ASSERT_EQ(loaded.Count(), 9);
    for (int32_t i = 0; i < 9; ++i) {
        auto* c = dynamic_cast<TLongLengthRoundCulvertConstruction*>(loaded.GetChild(i));
        ASSERT_NE(c, nullptr) << i;
        EXPECT_EQ(c->GetClassGUID(), roundguids::LongLengthRoundCulvertConstructions[i]);
        // Created without an owner, the variant belongs to this pointer and is freed at the end of
        // each pass.
        auto variant = c->CreateVariant();
        EXPECT_NE(dynamic_cast<TLongLengthRoundCulvertVariant*>(variant.get()), nullptr);
    }
    EXPECT_FALSE(IsCulvertConstructionRegistered(roundguids::LongLengthRoundCulvertConstructions[0]));
}

} // namespace
