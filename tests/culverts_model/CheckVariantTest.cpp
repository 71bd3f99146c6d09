/*
 * Tests how CheckVariant compares a culvert and one of its variants with the rules of a
 * construction and reports what does not fit. A table of cases starts from a setup that passes,
 * lets each case alter the culvert, the variant or the rules, and compares the result and the
 * joined texts. A second test covers null objects and a construction that has no rules of its own.
 * The culvert is shared by the cases of the table, while the variant and the construction are made
 * anew for each.
 */
#include "CulvertFixtures.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace culverttest;
using testsupport::ErrorOf;

namespace {

const QString Discharge =
    QStringLiteral("Расход воды превышает максимально допустимый (поменяйте расход воды или "
                   "параметры конструкции трубы: количество очков, размер трубы)");
const QString Foundation = QStringLiteral("Неверно задан тип фундамента");
const QString Size = QStringLiteral("Неверно задан размер трубы. Измените размер трубы или начальные данные: "
                                    "режим протекания, расход воды или отметку русла");
const QString Count = QStringLiteral("Неверно задано число отверстий");
const QString Inlet = QStringLiteral("Неверно задан тип входного оголовка");
const QString Outlet = QStringLiteral("Неверно задан тип выходного оголовка");

// Members are initialised in declaration order: Culverts needs Project, Culvert needs Culverts and
// Variant needs Culvert, so this order must stay.
class CheckVariantTest : public ::testing::Test {
protected:
    TTestProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TRuleConstruction Construction;
    TCulvertVariant* Variant = Culvert->GetVariants().AddVariant();
};

} // namespace

TEST_F(CheckVariantTest, Findings) {
    struct Case {
        const char* What;
        std::function<void(TCulvert&, TCulvertVariant&, TRuleConstruction&)> Set;
        QStringList Expected;
    };
    const Case cases[] = {
        {"valid", [](TCulvert&, TCulvertVariant&, TRuleConstruction&) {}, {}},
        {"discharge above the largest for the holes",
         [](TCulvert& c, TCulvertVariant&, TRuleConstruction&) { c.SetExpense(4.01); },
         {Discharge}},
        {"discharge 0 passes also a construction whose tables give 0",
         [](TCulvert& c, TCulvertVariant&, TRuleConstruction& k) {
             // The limit drops to 0 as well, and a discharge equal to the limit must not count as
             // exceeding it.
             c.SetExpense(0);
             k.MaxDischarge = 0;
         },
         {}},
        {"foundation 6 fails although the code exists",
         [](TCulvert&, TCulvertVariant& v, TRuleConstruction&) { v.SetBasisType(6); },
         {Foundation}},
        {"no foundation fails",
         [](TCulvert&, TCulvertVariant& v, TRuleConstruction&) { v.SetBasisType(-1); },
         {Foundation}},
        {"foundation not offered",
         [](TCulvert&, TCulvertVariant& v, TRuleConstruction&) { v.SetBasisType(2); },
         {Foundation}},
        {"size off by 0.0009 passes",
         [](TCulvert&, TCulvertVariant& v, TRuleConstruction&) { v.SetHoleHeight(1.5009); },
         {}},
        {"size off by 0.0011 fails",
         [](TCulvert&, TCulvertVariant& v, TRuleConstruction&) { v.SetHoleHeight(1.4989); },
         {Size}},
        {"more holes than the construction takes",
         [](TCulvert&, TCulvertVariant& v, TRuleConstruction& k) { k.MaxHoles = 1; },
         {Count}},
        {"inlet head 2",
         [](TCulvert&, TCulvertVariant& v, TRuleConstruction&) { v.SetInletHeadType(2); },
         {Inlet}},
        {"no outlet head",
         [](TCulvert&, TCulvertVariant& v, TRuleConstruction&) { v.SetOutletHeadType(-1); },
         {Outlet}},
        {"only the normal outlet head offered",
         [](TCulvert&, TCulvertVariant& v, TRuleConstruction& k) {
             // The variant keeps its initial outlet head, which therefore has to be the one named
             // by HeadTypeToStr(0, false).
             k.OutletHeads = {HeadTypeToStr(0, false)};
         },
         {}},
        {"outlet head 1 not offered",
         [](TCulvert&, TCulvertVariant& v, TRuleConstruction& k) {
             k.OutletHeads = {HeadTypeToStr(0, false)};
             v.SetOutletHeadType(1);
         },
         {Outlet}},
        {"every finding, in order",
         [](TCulvert& c, TCulvertVariant& v, TRuleConstruction& k) {
             // Six rules are broken at once: the check must go on after a finding, and the texts
             // must come in a fixed order.
             c.SetExpense(100);
             v.SetBasisType(6);
             v.SetHoleHeight(3);
             k.MaxHoles = 1;
             v.SetInletHeadType(2);
             v.SetOutletHeadType(-1);
         },
         {Discharge, Foundation, Size, Count, Inlet, Outlet}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        TRuleConstruction construction;
        construction.MaxDischarge = 2;
        // The culvert outlives the case, so the discharge left by the previous one must be
        // overwritten. With 2 per hole and 2 holes the limit is 4: 3.9 passes and 4.01 does not.
        Culvert->SetExpense(3.9);
        // Without a construction the setters store what the case sets.
        TCulvertVariant v(&Culvert->GetVariants());
        v.SetHoleCount(2);
        // The size cases are measured from this height: 1.5009 is off by less than 0.001, 1.4989
        // by more.
        v.SetHoleHeight(1.5);
        k.Set(*Culvert, v, construction);
        // The leftover text shows that the check replaces its output even when it finds nothing.
        QString messages = QStringLiteral("old");
        EXPECT_EQ(construction.CheckVariant(Culvert, &v, messages), k.Expected.isEmpty());
        EXPECT_EQ(messages, k.Expected.join(QLatin1Char('|')));
    }
}

TEST_F(CheckVariantTest, Objects) {
    QString messages = QStringLiteral("old");
    // A null culvert raises an error before the output is touched, so the old text survives.
    EXPECT_EQ(ErrorOf([&] { Construction.CheckVariant(nullptr, Variant, messages); }),
              "Неверно задан объект");
    EXPECT_EQ(messages, QStringLiteral("old"));
    // With a null variant there is nothing to find: the result is true and the old text is
    // cleared.
    EXPECT_TRUE(Construction.CheckVariant(Culvert, nullptr, messages));
    EXPECT_TRUE(messages.isEmpty());
    // The base construction's abstract rules are not caught.
    TCulvertConstruction base;
    EXPECT_EQ(ErrorOf([&] { base.CheckVariant(Culvert, Variant, messages); }), "Abstract Error");
}
