// The box culvert construction of series 2119: its tables (widths, heights, head and pitching types,
// foundation types, discharges), its discharge check beside the ordinary box's and its registration.
#include "Box2119Fixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "support/TestSupport.h"

using namespace boxtest;
using testsupport::ErrorOf;

namespace {

const QString Normal = QStringLiteral("Нормальный");
const QString Raised = QStringLiteral("Повышенный");
const QString TooMuch = QStringLiteral("Расход воды превышает максимально допустимый (поменяйте расход воды или "
                                       "параметры конструкции трубы: количество очков, размер трубы)");

class Box2119ConstructionTest : public Box2119Fixture {
protected:
    TBoxCulvertConstruction2119 C;
};

} // namespace

TEST_F(Box2119ConstructionTest, WidthsByRegimeDischargeFillAndFoundation) {
    struct Case {
        int32_t Holes, Passing;
        double Discharge, Fill;
        int32_t Basis;
        THoleWidths Widths;
    };
    const Case cases[] = {
        // Free flow, q 14: the raised heads of 2.0 and 2.5 m, the normal heads of 3.0 and 4.0 m.
        {1, 0, 14, 3.0, 3, {2.0, 2.5, 3.0, 4.0}},
        {1, 0, 14, 3.0, 1, {2.0, 2.5}},
        {2, 0, 28, 2.75, 3, {2.0, 2.5, 3.0}},
        {1, 0, 14, 2.16, 3, {}},
        // The least fill within the elevation precision.
        {1, 0, 14, 2.1695, 3, {2.0}},
        // Semi-pressure: the raised 2.0 m head carries 20.2 (within 0.001), not 20.8.
        {1, 1, 20.202, 3.0, 3, {2.5, 3.0, 4.0}},
        {1, 1, 20.2005, 3.0, 3, {2.0, 2.5, 3.0, 4.0}},
        {1, 1, 40.5, 3.0, 3, {4.0}},
        {1, 1, 40.502, 3.0, 3, {}},
        // Pressure flow has no row.
        {1, 2, 5, 3.0, 3, {}},
        {1, -1, 5, 3.0, 3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C.GetHoleWidths(c.Holes, c.Passing, c.Discharge, c.Fill, c.Basis, 0, 0), c.Widths)
            << c.Passing << " " << c.Discharge << " " << c.Fill << " " << c.Basis;
}

TEST_F(Box2119ConstructionTest, HeightsHeadTypesAndPitchingTypes) {
    EXPECT_EQ(C.GetHoleHeightsForWidth(1, 0, 2.5, 10, 5, 3), THoleHeights{2.0});
    EXPECT_EQ(C.GetHoleHeightsForWidth(1, 0, 2.502, 10, 5, 3), THoleHeights{2.5});
    struct Case {
        int32_t Holes, Passing;
        double Width, Discharge;
        bool Inlet;
        THeadTypes Types;
    };
    const Case cases[] = {
        {1, 0, 2.0, 5, true, {Normal, Raised}},
        {2, 0, 2.0, 30, true, {Raised}},
        {2, 0, 3.0, 30, true, {Normal}},
        {2, 0, 2.0, 100, false, {Normal}},
        // Semi-pressure, 2.0 m: the raised head up to 20.2.
        {1, 1, 2.0, 20.2, true, {Raised}},
        {1, 1, 2.0, 20.5, true, {}},
        {1, 1, 2.0, 20.5, false, {Normal}},
        // A regime the table has no row of offers no head at all.
        {1, 2, 2.0, 5, true, {}},
        {1, 2, 2.0, 5, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C.GetHeadTypesForHole(c.Holes, c.Passing, c.Width, 2.0, c.Discharge, 0, c.Inlet, 0, 0), c.Types)
            << c.Passing << " " << c.Width << " " << c.Discharge << " " << c.Inlet;
    // A width outside the table raises, where the ordinary box offers nothing.
    EXPECT_EQ(ErrorOf([&] { C.GetHeadTypesForHole(1, 0, 1.75, 2.0, 5, 0, true, 0, 0); }),
              "Диаметр трубы задан не верно");
    EXPECT_EQ(TBoxCulvertConstruction().GetHeadTypesForHole(1, 0, 1.75, 2.0, 5, 0, true, 0, 0), THeadTypes{});

    // Rock fill up to the width's limit: 2.6 for 3.0 m. No ГП plates, whose works the series' pitching
    // works do not count in a channel.
    const TPitchings four = {QStringLiteral("Без укрепления"), QStringLiteral("Монолитный бетон"),
                             QStringLiteral("Плиты П1")};
    TPitchings five = four;
    five.push_back(QStringLiteral("Каменная наброска"));
    EXPECT_EQ(C.GetPitchingTypesForHole(1, 0, 3.0, 2.5, 2.6, 0), five);
    EXPECT_EQ(C.GetPitchingTypesForHole(1, 0, 3.0, 2.5, 2.602, 0), four);
    EXPECT_EQ(C.GetPitchingTypesForHole(2, 0, 2.0, 2.0, 3.4, 0), five);
    EXPECT_EQ(C.GetPitchingTypesForHole(2, 0, 2.0, 2.0, 3.41, 0), four);
    EXPECT_EQ(ErrorOf([&] { C.GetPitchingTypesForHole(1, 0, 3.5, 2.5, 1, 0); }),
              "Неверно задан размер трубы. Измените размер трубы или начальные данные: режим протекания, расход "
              "воды или отметку русла");
}

TEST_F(Box2119ConstructionTest, FoundationsDischargesRegimesAndRegistration) {
    EXPECT_EQ(C.GetClassGUID(), QUuid::fromString(u"{5DF40A4D-FE17-4D51-99C3-D199FF700520}"));
    for (bool kind : {false, true})
        EXPECT_EQ(C.GetBasisTypes(1, 1, 5, kind),
                  (TBasisTypes{QStringLiteral("Сборный фундамент (тип 1)"), QStringLiteral("Монолитный фундамент")}));
    EXPECT_EQ(C.GetMaxDischargeForKind(0, 0, false), 40.5);
    EXPECT_EQ(C.GetMaxDischargeForKind(2, 1, true), 40.5);
    EXPECT_EQ(C.GetPassings(), (TPassings{QStringLiteral("Безнапорный"), QStringLiteral("Полунапорный")}));
    EXPECT_EQ(C.GetMaxHoleCount(), 2);
    EXPECT_EQ(C.GetMaxFillHeightForHole(1, 1, 1.0, 2.5), 20.0);
    // The families' registration makes the series' class from its GUID, and its variant.
    RegisterCulvertFamilies();
    TCulvertConstructions library;
    auto made = library.CreateChildForGUID(C.GetClassGUID());
    UnregisterCulvertFamilies();
    auto* series = dynamic_cast<TBoxCulvertConstruction2119*>(made.get());
    ASSERT_NE(series, nullptr);
    EXPECT_NE(dynamic_cast<TBoxCulvertVariant2119*>(series->NewVariant(nullptr).get()), nullptr);
}

TEST_F(Box2119ConstructionTest, DischargeCheckOfTheSeriesTable) {
    // Semi-pressure, one hole of 2.0 m with a raised inlet head, Q 20.5: the ordinary box's raised head
    // carries 20.8, this series' only 20.2.
    Culvert->SetPassing(1);
    Culvert->SetExpense(20.5);
    V->ForceHeads(1, 0);
    auto* box = static_cast<TKnobBoxVariant*>(Box().CreateVariant(Culvert->GetVariants()));
    box->ForceHole(1, 2.0, 2.0);
    box->ForceHeads(1, 0);
    box->ForceBasisType(3);
    box->ForceFillHeight(5);
    QString ordinary;
    EXPECT_TRUE(Box().CheckVariant(Culvert, box, ordinary));
    EXPECT_EQ(ordinary, QString());
    QString messages;
    EXPECT_FALSE(Construction().CheckVariant(Culvert, V, messages));
    EXPECT_EQ(messages, QStringLiteral("Неверно задан тип входного оголовка|") + TooMuch);
    // A second check adds the text no more.
    EXPECT_FALSE(Construction().CheckVariant(Culvert, V, messages));
    EXPECT_EQ(messages.count(TooMuch), 1);
    // Within the table: no message. A width outside it fails in the inherited head check, whose head
    // types raise for it.
    Culvert->SetExpense(20.2);
    messages.clear();
    EXPECT_TRUE(Construction().CheckVariant(Culvert, V, messages));
    EXPECT_EQ(messages, QString());
    V->ForceHole(1, 1.5, 2.0);
    EXPECT_EQ(ErrorOf([&] { Construction().CheckVariant(Culvert, V, messages); }), "Диаметр трубы задан не верно");
}
