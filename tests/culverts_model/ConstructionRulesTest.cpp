/*
 * Tests the rules that TCulvertConstruction answers itself and those it derives from tables of a
 * subclass. TTableConstruction supplies small tables through the virtual methods, and the largest
 * discharge and the fill height are then computed by the base class from them. The lookup of a
 * diameter depends on the global precisions, which the fixture resets after each test.
 */
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "qfc/QfcConsts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

using testsupport::ErrorOf;

namespace {

// A construction with tables of its own: diameters per road kind, and the discharge and fill height
// tables the rules read.
class TTableConstruction : public TCulvertConstruction {
public:
    // The second index is the road kind, and road kind 1 has a single diameter. The rows of
    // Discharges must be as long as the matching list here.
    std::vector<double> Diameters[2] = {{1.0, 1.5, 2.0}, {1.5}};
    // [road kind][head type][diameter]
    std::vector<double> Discharges[2][2] = {{{1, 2, 3}, {1.5, 6.5, 2}}, {{4}, {0.5}}};
    std::vector<int32_t> Asked; // diameter indices GetMaxFillHeightByIndex was asked for

    int32_t GetDiameterCount(uint8_t roadKind, bool kind) override {
        // The base class must pass false whatever its caller gave, so a flag that is handed
        // through fails the test here.
        EXPECT_FALSE(kind);
        return int32_t(Diameters[roadKind].size());
    }
    double GetDiameter(int32_t index, uint8_t roadKind, bool kind) override {
        EXPECT_FALSE(kind);
        return Diameters[roadKind][size_t(index)];
    }
    double GetMaxDischargeByIndex(int32_t passing, int32_t headType, int32_t index, uint8_t roadKind,
                                  bool kind) override {
        EXPECT_FALSE(kind);
        // The factor makes the flow regime visible in the result: regime 0 gives the table value,
        // regime 2 three times as much.
        return Discharges[roadKind][headType][size_t(index)] * (passing + 1);
    }
    double GetMaxFillHeightByIndex(int32_t index, int32_t basisType, uint8_t roadKind, bool kind) override {
        Asked.push_back(index);
        // The digits show which arguments arrived: index 1, foundation 2 and road kind 0 give 12,
        // while index 0, foundation 0 and road kind 1 give 100.
        return 10 * index + basisType + 100 * roadKind;
    }
};

class ConstructionRulesTest : public ::testing::Test {
protected:
    // The precisions are global, so a changed DistPrec would otherwise alter the tolerance in
    // later tests.
    void TearDown() override { ResetCulvertPrecisions(); }
};

} // namespace

TEST_F(ConstructionRulesTest, BaseAnswers) {
    TCulvertConstruction c;
    EXPECT_EQ(c.GetBasisTypes(0, 0, 5, false),
              (TBasisTypes{QStringLiteral("Бесфундаментный"), QStringLiteral("Сборный фундамент (тип 1)"),
                           QStringLiteral("Монолитный фундамент")}));
    EXPECT_EQ(c.GetHeadTypes(1, 0, 1, 1, 0, true, 0, false),
              (THeadTypes{QStringLiteral("Нормальный"), QStringLiteral("Повышенный")}));
    EXPECT_EQ(c.GetPassings(), (TPassings{QStringLiteral("Безнапорный"), QStringLiteral("Полунапорный"),
                                          QStringLiteral("Напорный")}));
    EXPECT_TRUE(c.GetPitchingTypes(1, 0, 1, 1, false).empty());
    EXPECT_EQ(c.GetMaxGradient(), 20.0);
    EXPECT_EQ(c.GetMinGradient(), 7.0);
    EXPECT_EQ(c.GetParamsFrameCount(), 3);
    EXPECT_FALSE(c.IsCorrugated());
    EXPECT_EQ(c.GetObjectVersion(), 3);
}

// The base class can be instantiated because these methods raise an error at run time and are not
// pure virtual. A subclass that omits one therefore compiles and fails only when it is called.
TEST_F(ConstructionRulesTest, AbstractOperationsRaiseTheAbstractError) {
    TCulvertConstruction c;
    const std::function<void()> calls[] = {
        [&] { c.GetMaxFillHeightByIndex(0, 0, 0, false); },
        [&] { c.GetMaxDischargeByIndex(0, 0, 0, 0, false); },
        [&] { c.GetElementBlockGUID(QStringLiteral("П1")); },
        [&] { c.GetHoleHeights(1, 0, 1, 1, 0, 0, false); },
        [&] { c.GetDiameterCount(0, false); },
        [&] { c.GetDiameter(0, 0, false); },
        [&] { c.GetMaxHoleCount(); },
        [&] { c.GetMaxDischarge(0); },
        [&] { c.GetMaxFillHeight(0, 0, 1.0); },
    };
    for (const auto& call : calls) {
        // Each call runs twice, once for the type of the exception and once for its text.
        EXPECT_THROW(call(), EAbstractError);
        EXPECT_EQ(ErrorOf(call), "Abstract Error");
    }
}

TEST_F(ConstructionRulesTest, MaxDischarge) {
    TTableConstruction c;
    // The maximum runs over both head types and the three diameters of road kind 0: 6.5 belongs to
    // head type 1 and diameter 1.5. Regime 2 triples it to 19.5.
    EXPECT_EQ(c.GetMaxDischargeForKind(0, 0, false), 6.5);
    EXPECT_EQ(c.GetMaxDischargeForKind(0, 0, true), 6.5); // the kind flag is not passed on
    EXPECT_EQ(c.GetMaxDischargeForKind(0, 1, false), 4);
    EXPECT_EQ(c.GetMaxDischargeForKind(2, 0, false), 19.5);
    // Without a road kind the larger of 6.5 and 4 counts.
    EXPECT_EQ(c.GetMaxDischarge(0), 6.5);
    // Negative table values are the largest for the road kind, but never below 0 overall.
    c.Discharges[0][0] = {-3, -1, -2};
    c.Discharges[0][1] = {-5, -4, -6};
    c.Discharges[1][0] = {-2};
    c.Discharges[1][1] = {-7};
    // The search for one road kind must not start from 0, or it would hide the largest value, -1.
    EXPECT_EQ(c.GetMaxDischargeForKind(0, 0, false), -1);
    EXPECT_EQ(c.GetMaxDischarge(0), 0);
    // Tables of zeros and no diameters at all.
    c.Discharges[0][0] = {0, 0, 0};
    c.Discharges[0][1] = {0, 0, 0};
    EXPECT_EQ(c.GetMaxDischarge(1), 0);
    c.Diameters[0].clear();
    c.Diameters[1].clear();
    EXPECT_EQ(c.GetMaxDischargeForKind(0, 0, false), 0);
    EXPECT_EQ(c.GetMaxDischarge(0), 0);
}

TEST_F(ConstructionRulesTest, MaxFillHeightFindsTheDiameterWithinTheDistanceTolerance) {
    TTableConstruction c;
    EXPECT_EQ(c.GetMaxFillHeight(2, 0, 1.5), 12);
    // 2.0009 is within 0.001 of the diameter at index 2, so the result is 10 * 2 + 1 = 21.
    EXPECT_EQ(c.GetMaxFillHeight(1, 0, 2.0009), 21);
    EXPECT_EQ(c.GetMaxFillHeight(0, 1, 1.4991), 100);
    EXPECT_EQ(ErrorOf([&] { c.GetMaxFillHeight(0, 0, 1.5011); }), "Не верный диаметр трубы");
    // 1.0 exists for road kind 0 only; the lists are not mixed.
    EXPECT_EQ(ErrorOf([&] { c.GetMaxFillHeight(0, 1, 1.0); }), "Не верный диаметр трубы");
    // The tolerance follows the project's distance precision.
    CulvertPrecisions().DistPrec = 1;
    // One decimal widens the tolerance to 0.1, so 1.55 now matches 1.5 at index 1.
    EXPECT_EQ(c.GetMaxFillHeight(0, 0, 1.55), 10);
    // Equal diameters: the last one wins.
    c.Diameters[0] = {1.0, 1.0};
    c.Asked.clear();
    c.GetMaxFillHeight(0, 0, 1.0);
    // The single entry also shows that the table is read once, after the search is over, and not
    // for each match.
    EXPECT_EQ(c.Asked, std::vector<int32_t>{1});
}

TEST_F(ConstructionRulesTest, PrecisionsBeforeAnyProject) {
    const TCulvertPrecisions& p = CulvertPrecisions();
    EXPECT_EQ(p.CoordPrec, 3);
    EXPECT_EQ(p.DistPrec, 3);
    EXPECT_EQ(p.ElevPrec, 3);
    EXPECT_EQ(p.GradePrec, 1);
    EXPECT_FALSE(p.RoundGrades);
    // The tolerance is one unit of the last decimal kept: 0.001 for three decimals and 1 for none.
    EXPECT_EQ(PrecisionTolerance(3), 0.001);
    EXPECT_EQ(PrecisionTolerance(0), 1.0);
    CulvertPrecisions().GradePrec = 4;
    ResetCulvertPrecisions();
    EXPECT_EQ(CulvertPrecisions().GradePrec, 1);
}
