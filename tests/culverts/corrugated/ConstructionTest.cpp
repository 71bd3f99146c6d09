// The corrugated construction base: the lists the pages offer, the end types, the variant check and the
// kind passed from the main page to the hole page.
#include "GofferedFixture.h"
#include "culverts/corrugated/GofferedParamsPages.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

// Checks what the corrugated construction offers for given sizes and discharges, and how it judges
// a finished variant against those offers. The texts below are the expected list entries and error
// messages; CheckVariant joins its messages with '|', so their order matters. The end types are
// numbered by their place in the full list, 0 being vertical and 1 bevelled. Two recording pages
// stand in for the real ones to show when the kind chosen on the main page reaches the hole page.
const QString Vertical = QStringLiteral("Вертикальный торец с блоком экрана");
const QString Bevelled = QStringLiteral("Скошенный торец с блоком экрана");
const QString VerticalPlug = QStringLiteral("Вертикальный торец с цементно-грунтовой перемычкой");
const QString BevelledPlug = QStringLiteral("Скошенный торец с цементно-грунтовой перемычкой");
const QString Foundation = QStringLiteral("Неверно задан тип фундамента");
const QString Size = QStringLiteral("Неверно задан размер трубы. Измените размер трубы или начальные данные: "
                                    "режим протекания, расход воды или отметку русла");
const QString Count = QStringLiteral("Неверно задано число отверстий");
const QString Inlet = QStringLiteral("Неверно задан тип входного оголовка");
const QString Discharge = QStringLiteral("Расход воды превышает максимально допустимый (поменяйте расход воды "
                                         "или параметры конструкции трубы: количество очков, размер трубы)");
const QString Outlet = QStringLiteral("Неверно задан тип выходного оголовка");

// Members are initialised in the order they are declared, and the later ones use the earlier:
// Culverts needs Project, Culvert needs Culverts, and V needs both Construction and Culvert. The
// cast of V relies on the test construction creating variants of the test class.
class GofferedConstructionTest : public ::testing::Test {
protected:
    TTestGofferedConstruction Construction;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TTestGofferedVariant* V = static_cast<TTestGofferedVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
};

// Main and hole pages that record what the construction passes.
class TKindMainPage : public ICulvertMainParamsPage, public IGofferedMainParamsPage {
public:
    // Announces the page's end to whoever set OnDestroy, so that a pointer kept to it can be
    // dropped.
    ~TKindMainPage() override {
        if (OnDestroy)
            OnDestroy(this);
    }
    int32_t GetRoadKind() override { return 0; }
    double GetDumpHeight() override { return 0; }
    int32_t GetKind() override { return FKind; }
    // The value is stored before the event fires, so a handler that asks GetKind gets the new
    // kind. The event fires even when the value stays the same.
    void SetKind(int32_t value) override {
        FKind = value;
        if (OnKindChanged)
            OnKindChanged(this);
    }

private:
    int32_t FKind = 0;
};

class TKindHolePage : public ICulvertHoleParamsPage {
public:
    ~TKindHolePage() override {
        if (OnDestroy)
            OnDestroy(this);
    }
    // Keeps every kind received, in order and with repeats, so a test can tell a kind passed twice
    // from one passed once.
    std::vector<int32_t> Kinds;
    void SetCulvertKind(uint8_t value) override { Kinds.push_back(value); }
    void SetRoadKind(uint8_t) override {}
    void SetFillHeight(double) override {}
    int32_t GetHoleCount() override { return 1; }
    double GetHoleHeight() override { return 0; }
    int32_t GetBasisType() override { return 0; }
    int32_t GetInHeadType() override { return 0; }
    int32_t GetOutHeadType() override { return 0; }
};

} // namespace

TEST_F(GofferedConstructionTest, Offers) {
    EXPECT_EQ(Construction.GetBasisTypes(1, 1, 3.0, true), TBasisTypes{QStringLiteral("Бесфундаментный")});
    EXPECT_EQ(Construction.GetPitchingTypes(1, 0, 2.0, 5.0, false),
              (TPitchings{QStringLiteral("Без укрепления"), QStringLiteral("Монолитный бетон"),
                          QStringLiteral("Плиты П1"), QStringLiteral("Плиты ГП")}));
    EXPECT_EQ(Construction.GetPassings(1), TPassings{QStringLiteral("Безнапорный")});
    EXPECT_EQ(Construction.GetPassings(0),
              (TPassings{QStringLiteral("Безнапорный"), QStringLiteral("Полунапорный")}));
    // Leaving the argument out means 0, which offers semi-pressure flow as well; 1 offers free
    // flow only.
    EXPECT_EQ(Construction.GetPassings(), Construction.GetPassings(0));
    EXPECT_EQ(Construction.GetMaxHoleCount(), 3);
    EXPECT_EQ(Construction.GetMaxGradient(), 70.0);
    EXPECT_EQ(Construction.GetMinGradient(), 0.0);
    EXPECT_TRUE(Construction.IsCorrugated());
}

TEST_F(GofferedConstructionTest, HoleHeights) {
    // Each diameter once, by either end parity, ascending.
    EXPECT_EQ(Construction.GetHoleHeights(1, 0, 3.5, 0, 0, 0, false), (THoleHeights{1.5, 2.0, 2.5, 3.0, 4.5}));
    // Northern design drops the smallest diameter of the table.
    EXPECT_EQ(Construction.GetHoleHeights(1, 0, 0.5, 0, 0, 0, true), (THoleHeights{1.5, 2.0, 2.5, 3.0, 4.5}));
    // The same discharge as above without the northern flag keeps 1.0, so it was the flag and not
    // the discharge that removed it. At 3.5 it is the discharge that does.
    EXPECT_EQ(Construction.GetHoleHeights(1, 0, 0.5, 0, 0, 0, false),
              (THoleHeights{1.0, 1.5, 2.0, 2.5, 3.0, 4.5}));
    // The discharge per pipe; semi-pressure carries half again as much.
    EXPECT_EQ(Construction.GetHoleHeights(2, 0, 14.0, 0, 0, 0, false), (THoleHeights{2.0, 2.5, 3.0, 4.5}));
    // 14.0 over two pipes and 10.5 / 1.5 in one semi-pressure pipe both come to 7 per pipe, hence
    // the same list from 2.0 up.
    EXPECT_EQ(Construction.GetHoleHeights(1, 1, 10.5, 0, 0, 0, false), (THoleHeights{2.0, 2.5, 3.0, 4.5}));
    // The railway table.
    EXPECT_EQ(Construction.GetHoleHeights(1, 0, 4.0, 0, 0, 1, false), (THoleHeights{1.5, 2.0, 3.0}));
    // Too large a discharge: none.
    EXPECT_TRUE(Construction.GetHoleHeights(1, 0, 26.0, 0, 0, 0, false).empty());
}

TEST_F(GofferedConstructionTest, EndTypes) {
    struct Case {
        const char* What;
        double D, Q;
        int32_t Ground;
        THeadTypes Types;
    };
    // Diameter picks the end forms: 1.5 allows vertical only, 2.0 both, 3.0 bevelled only.
    // Discharge then removes those that cannot carry it, so 2.0 m loses its vertical end between
    // 4.0 and 6.0. Ground 1 adds the plug form of each end that is left. At 3.0 m, 12.0009 still
    // passes and 12.002 leaves nothing.
    const Case cases[] = {
        {"below the vertical limit", 1.5, 2.0, 0, {Vertical}},
        {"at the limit both ends", 2.0, 4.0, 0, {Vertical, Bevelled}},
        {"at the limit on clay", 2.0, 4.0, 1, {Vertical, Bevelled, VerticalPlug, BevelledPlug}},
        {"on other soils no plug", 2.0, 4.0, 2, {Vertical, Bevelled}},
        {"vertical short of the discharge", 2.0, 6.0, 1, {Bevelled, BevelledPlug}},
        {"above the limit", 3.0, 2.0, 0, {Bevelled}},
        {"discharge within 0.001", 3.0, 12.0009, 0, {Bevelled}},
        {"too large a discharge", 3.0, 12.002, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Construction.GetHeadTypes(1, 0, c.D, c.Q, c.Ground, true, 0, false), c.Types);
        // The second call flips the end flag and the northern flag together and must give the same
        // list, as neither changes the types for these diameters.
        EXPECT_EQ(Construction.GetHeadTypes(1, 0, c.D, c.Q, c.Ground, false, 0, true), c.Types);
    }
    // The northern kind looks diameters up in the full table.
    EXPECT_EQ(Construction.GetHeadTypes(1, 0, 1.0, 1.0, 0, true, 0, true), THeadTypes{Vertical});
    EXPECT_EQ(ErrorOf([&] { Construction.GetHeadTypes(1, 0, 1.7, 1.0, 0, true, 0, false); }),
              "Диаметр трубы задан неверно");
}

TEST_F(GofferedConstructionTest, CheckVariant) {
    struct Case {
        const char* What;
        int32_t Basis, Holes;
        double D, Q;
        int32_t Inlet, Outlet;
        bool Northern;
        QString Messages;
    };
    // With 6.0 through one 2.0 m pipe only the bevelled end is left, so type 0 fails at both ends,
    // yet the discharge is reported once, between the two end messages. Four pipes bring the same
    // 6.0 down to 1.5 each, so only the count is wrong. At 3.0 m and 30.0 no size is left and both
    // ends fail with it.
    const Case cases[] = {
        {"passes", 0, 1, 2.0, 4.0, 1, 0, false, QString()},
        {"in order, the discharge once", 1, 1, 2.0, 6.0, 0, 0, false,
         Foundation + '|' + Inlet + '|' + Discharge + '|' + Outlet},
        {"too many pipes", 0, 4, 2.0, 6.0, 0, 0, false, Count},
        {"too large a discharge empties the sizes", 0, 1, 3.0, 30.0, 1, 1, false,
         Size + '|' + Inlet + '|' + Discharge + '|' + Outlet},
        {"no discharge test from 4.001", 0, 1, 4.5, 30.0, 1, 1, false, Size + '|' + Inlet + '|' + Outlet},
        {"northern design has no 1.0", 0, 1, 1.0, 1.0, 0, 0, true, Size},
        {"end types outside 0..5", 0, 1, 2.0, 4.0, 6, -1, false, Inlet + '|' + Outlet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // One variant and one culvert serve all the cases, so every input is set again each time.
        // The discharge belongs to the culvert, the rest to the variant.
        V->Force(c.Holes, c.D, c.Basis);
        V->ForceEnds(c.Inlet, c.Outlet);
        V->SetNorthern(c.Northern);
        Culvert->SetExpense(c.Q);
        // The text put in beforehand must be gone afterwards, which shows that CheckVariant
        // replaces the messages rather than adding to them, also when the variant passes.
        QString messages = QStringLiteral("left over");
        EXPECT_EQ(Construction.CheckVariant(Culvert, V, messages), c.Messages.isEmpty());
        EXPECT_EQ(messages, c.Messages);
    }
    QString messages;
    // Without a variant there is nothing to object to and the check passes, whereas a missing
    // culvert raises.
    EXPECT_TRUE(Construction.CheckVariant(Culvert, nullptr, messages));
    EXPECT_EQ(ErrorOf([&] { Construction.CheckVariant(nullptr, V, messages); }), "Неверно задан объект");
    // A diameter outside the table raises: from the end types, or without them from the discharge test.
    V->Force(1, 1.7, 0);
    V->ForceEnds(1, 1);
    EXPECT_EQ(ErrorOf([&] { Construction.CheckVariant(Culvert, V, messages); }), "Диаметр трубы задан неверно");
    // The two error texts differ, which tells the lookups apart: with ends of -2 the end types'
    // lookup no longer raises, and the discharge test is the one to meet the unknown diameter.
    V->ForceEnds(-2, -2);
    EXPECT_EQ(ErrorOf([&] { Construction.CheckVariant(Culvert, V, messages); }), "Неверно задан диаметр трубы");
}

TEST_F(GofferedConstructionTest, KindFollowsIntoTheHolePage) {
    const QUuid guid = Construction.GetClassGUID();
    TKindHolePage* hole = nullptr;
    // The creator gives the page away and keeps only a plain pointer in hole, which is good for as
    // long as the construction holds the page.
    SetCulvertOwnParamsPages(guid, [&hole](int32_t index) -> std::unique_ptr<ICulvertParamsPage> {
        if (index == 0)
            return std::make_unique<TKindMainPage>();
        auto page = std::make_unique<TKindHolePage>();
        hole = page.get();
        return page;
    });
    auto* main = dynamic_cast<IGofferedMainParamsPage*>(Construction.GetParamsFrame(0));
    ASSERT_NE(main, nullptr);
    // No hole page yet: nothing to pass.
    main->SetKind(1);
    Construction.GetParamsFrame(1);
    ASSERT_NE(hole, nullptr);
    // The kind set before the hole page existed is not lost: the page receives the main page's
    // current kind when it is first asked for.
    EXPECT_EQ(hole->Kinds, std::vector<int32_t>{1});
    main->SetKind(0);
    EXPECT_EQ(hole->Kinds, (std::vector<int32_t>{1, 0}));
    // Asked again, the hole page takes the kind again.
    Construction.GetParamsFrame(1);
    // The earlier entries are still there, so the second request returned the same page; a newly
    // created one would have recorded a single 0.
    EXPECT_EQ(hole->Kinds, (std::vector<int32_t>{1, 0, 0}));
    // The creator refers to the local variable hole, so it must not stay registered once the test
    // returns.
    SetCulvertOwnParamsPages(guid, nullptr);
}
