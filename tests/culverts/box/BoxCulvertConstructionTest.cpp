// The box culvert construction's tables and rules: widths, heights, head and pitching types, foundation
// types, discharges and the discharge check.
#include "BoxCulvertFixture.h"

#include "support/TestSupport.h"

using namespace boxtest;
using testsupport::ErrorOf;

namespace {

const QString Normal = QStringLiteral("Нормальный");
const QString Raised = QStringLiteral("Повышенный");

class BoxCulvertConstructionTest : public BoxCulvertFixture {
protected:
    TBoxCulvertConstruction C;
};

} // namespace

TEST_F(BoxCulvertConstructionTest, WidthsByDischargeFillAndFoundation) {
    // Free flow, one hole, Q 14, fill 3.0.
    EXPECT_EQ(C.GetHoleWidths(1, 0, 14, 3.0, 3, 0, 0), (THoleWidths{2.0, 2.5, 3.0, 4.0}));
    EXPECT_EQ(C.GetHoleWidths(1, 0, 14, 3.0, 1, 0, 0), (THoleWidths{2.0, 2.5}));
    EXPECT_EQ(C.GetHoleWidths(1, 0, 14, 2.16, 3, 0, 0), THoleWidths{});
    // The least fill within the elevation precision.
    EXPECT_EQ(C.GetHoleWidths(1, 0, 14, 2.1695, 3, 0, 0), THoleWidths{2.0});
    // A table value plus 0.0005 still offers the width, plus 0.002 not.
    EXPECT_EQ(C.GetHoleWidths(1, 0, 30.0005, 3.0, 3, 0, 0), THoleWidths{4.0});
    EXPECT_EQ(C.GetHoleWidths(1, 0, 30.002, 3.0, 3, 0, 0), THoleWidths{});
    // The northern build: free flow only; a railway has 1.5 m holes.
    EXPECT_EQ(C.GetHoleWidths(1, 1, 5, 3.0, 6, 0, 1), THoleWidths{});
    EXPECT_EQ(C.GetHoleWidths(1, 0, 7, 3.0, 6, 1, 1), (THoleWidths{1.5, 2.0, 2.5, 3.0}));
    EXPECT_EQ(C.GetHoleWidths(1, 0, 20, 3.0, 6, 0, 1), (THoleWidths{3.0, 4.0}));
    // A flow regime the ordinary table has no row of offers nothing.
    EXPECT_EQ(C.GetHoleWidths(1, 2, 5, 3.0, 3, 0, 0), THoleWidths{});
}

TEST_F(BoxCulvertConstructionTest, HeightsHeadTypesAndPitchingTypes) {
    EXPECT_EQ(C.GetHoleHeightsForWidth(1, 0, 2.5, 10, 5, 3), THoleHeights{2.0});
    EXPECT_EQ(C.GetHoleHeightsForWidth(1, 0, 2.502, 10, 5, 3), THoleHeights{2.5});
    // Two holes, Q 30 (q 15).
    for (double width : {2.0, 2.5})
        EXPECT_EQ(C.GetHeadTypesForHole(2, 0, width, 2.0, 30, 0, true, 0, 0), THeadTypes{Raised}) << width;
    EXPECT_EQ(C.GetHeadTypesForHole(2, 0, 3.0, 2.5, 30, 0, true, 0, 0), THeadTypes{Normal});
    EXPECT_EQ(C.GetHeadTypesForHole(2, 0, 3.0, 2.5, 30, 0, false, 0, 0), THeadTypes{Normal});
    EXPECT_EQ(C.GetHeadTypesForHole(2, 0, 2.0, 2.0, 100, 0, false, 0, 0), THeadTypes{Normal});
    EXPECT_EQ(C.GetHeadTypesForHole(1, 0, 2.0, 2.0, 5, 0, true, 0, 0), (THeadTypes{Normal, Raised}));
    EXPECT_EQ(C.GetHeadTypesForHole(1, 0, 1.75, 2.0, 5, 0, true, 0, 0), THeadTypes{});
    EXPECT_EQ(C.GetHeadTypesForHole(1, 2, 2.0, 2.0, 5, 0, true, 0, 0), THeadTypes{});
    EXPECT_EQ(ErrorOf([&] { C.GetHeadTypesForHole(1, 0, 1.75, 2.0, 5, 0, true, 1, 1); }),
              "Ширина трубы задана не верно");
    // Riprap up to the width's limit: 7.0 for 3.0 m.
    const TPitchings four = {QStringLiteral("Без укрепления"), QStringLiteral("Монолитный бетон"),
                             QStringLiteral("Плиты П1"), QStringLiteral("Плиты ГП")};
    TPitchings five = four;
    five.push_back(QStringLiteral("Каменная наброска"));
    EXPECT_EQ(C.GetPitchingTypesForHole(1, 0, 3.0, 2.5, 7.0, 0), five);
    EXPECT_EQ(C.GetPitchingTypesForHole(1, 0, 3.0, 2.5, 7.002, 0), four);
    EXPECT_EQ(C.GetPitchingTypesForHole(1, 0, 3.0, 2.5, 6.5, 1), four);
    EXPECT_EQ(ErrorOf([&] { C.GetPitchingTypesForHole(1, 0, 3.5, 2.5, 5, 0); }),
              "Неверно задан размер трубы. Измените размер трубы или начальные данные: режим протекания, расход "
              "воды или отметку русла");
}

TEST_F(BoxCulvertConstructionTest, FoundationsDischargesAndRegimes) {
    EXPECT_EQ(C.GetBasisTypes(0, 0, 5, false),
              (TBasisTypes{QStringLiteral("Сборный фундамент (тип 1)"), QStringLiteral("Монолитный фундамент")}));
    EXPECT_EQ(C.GetBasisTypes(0, 0, 5, true), TBasisTypes{QStringLiteral("Монолитный фундамент на сваях")});
    EXPECT_EQ(C.GetMaxDischarge(0), 40.5);
    EXPECT_EQ(C.GetMaxDischarge(1), 40.5);
    EXPECT_EQ(C.GetMaxDischargeForKind(0, 0, true), 31.5);
    EXPECT_EQ(C.GetMaxDischargeForKind(0, 1, false), 31.5);
    EXPECT_EQ(C.GetPassings(), (TPassings{QStringLiteral("Безнапорный"), QStringLiteral("Полунапорный")}));
    EXPECT_EQ(C.GetMaxHoleCount(), 2);
    EXPECT_EQ(C.GetMaxFillHeightForHole(3, 1, 4.0, 2.5), 20.0);
    EXPECT_EQ(C.GetClassGUID(), QUuid::fromString(u"{2CB26441-F58E-451A-AD91-EDCC49B2DE15}"));
}

TEST_F(BoxCulvertConstructionTest, DischargeCheckOfTheInletHeadsTable) {
    const QString tooMuch = QStringLiteral("Расход воды превышает максимально допустимый (поменяйте расход воды или "
                                           "параметры конструкции трубы: количество очков, размер трубы)");
    V->ForceHole(1, 4.0, 2.5);
    for (auto [discharge, ok] : {std::pair{30.0005, true}, std::pair{30.002, false}}) {
        Culvert->SetExpense(discharge);
        QString messages;
        EXPECT_EQ(Construction().CheckVariant(Culvert, V, messages), ok) << discharge;
        // Beyond the normal head's value the inlet head is not offered either.
        EXPECT_EQ(messages, ok ? QString() : QStringLiteral("Неверно задан тип входного оголовка|") + tooMuch);
    }
    // Above the construction's own largest discharge the text is there once.
    V->ForceHole(2, 4.0, 2.5);
    Culvert->SetExpense(90);
    QString messages;
    EXPECT_FALSE(Construction().CheckVariant(Culvert, V, messages));
    EXPECT_EQ(messages, tooMuch + QStringLiteral("|Неверно задан тип входного оголовка"));
}
