// The general corrugated construction in both kinds: tables, sizes, end and pitching types, the album
// cushion, the pitching page for large pipes and the registration with the obsolete GUIDs' steps.
#include "GeneralFixture.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/model/CulvertsObsoleteGuids.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

// Checks the tables and selection rules of the corrugated round construction, with the general
// kind and kind 185 often held side by side because they share one class but differ in diameters
// and limits. Most checks run on a freshly created object, since the tables and end types need no
// library; only the album cushion needs the rows of the in-memory one. The last two tests go
// through process-wide registrations, of parameter pages by class GUID and of the constructions
// themselves, so each ends by undoing what it registered.
const QString Vertical = QStringLiteral("Вертикальный торец с блоком экрана");
const QString Bevelled = QStringLiteral("Скошенный торец с блоком экрана");
const QString VerticalPlug = QStringLiteral("Вертикальный торец с цементно-грунтовой перемычкой");
const QString BevelledPlug = QStringLiteral("Скошенный торец с цементно-грунтовой перемычкой");
const QString BevelledBare = QStringLiteral("Скошенный торец");
const std::string SizeText = "Неверно задан размер трубы. Измените размер трубы или начальные данные: режим "
                             "протекания, расход воды или отметку русла";

// The index counts within the list for the given road kind and northern flag, so the count and the
// values must be asked with the same pair. Index 0 is 1.0 m in the general ordinary list but 1.5 m
// in the northern one.
std::vector<double> Diameters(TCulvertConstruction& c, uint8_t roadKind, bool northern) {
    std::vector<double> list;
    for (int32_t i = 0; i < c.GetDiameterCount(roadKind, northern); ++i)
        list.push_back(c.GetDiameter(i, roadKind, northern));
    return list;
}

} // namespace

TEST(GeneralConstructionTest, Tables) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    auto s185 = TGofferedRoundCulvertConstruction::Create185();
    EXPECT_EQ(general->GetClassGUID(), QUuid::fromString(u"{5C698D49-5F57-419B-B025-D66C55E1262B}"));
    EXPECT_EQ(s185->GetClassGUID(), QUuid::fromString(u"{DE0532B1-6142-4522-8DFD-E1A78246717E}"));
    EXPECT_EQ(Diameters(*general, 0, false), (std::vector<double>{1.0, 1.5, 2.0, 2.5, 3.0, 3.5}));
    EXPECT_EQ(Diameters(*general, 0, true), (std::vector<double>{1.5, 2.0, 2.5, 3.0, 3.5}));
    EXPECT_EQ(Diameters(*general, 1, false), (std::vector<double>{1.0, 1.5, 2.0, 2.5}));
    EXPECT_EQ(s185->GetDiameterCount(0, false), 14);
    EXPECT_EQ(s185->GetDiameter(13, 0, false), 7.5);
    EXPECT_EQ(s185->GetDiameterCount(1, false), 9);
    EXPECT_EQ(s185->GetDiameter(0, 1, true), 1.5);
    // Fill heights with the shift, both road kinds.
    EXPECT_EQ(general->GetMaxFillHeightByIndex(1, 0, 0, false), 10.7);
    // The northern list lacks 1.0 m, so its index 0 is the same 1.5 m pipe as index 1 above, and
    // both must reach the same 10.7. Without the shift the northern lookup would read the row of
    // the 1.0 m pipe.
    EXPECT_EQ(general->GetMaxFillHeightByIndex(0, 0, 0, true), 10.7);
    EXPECT_EQ(general->GetMaxFillHeightByIndex(3, 0, 1, false), 5.1);
    EXPECT_EQ(s185->GetMaxFillHeightByIndex(8, 0, 1, false), 7.3);
    // Discharges by regime and parity; the railway ignores the regime.
    EXPECT_EQ(general->GetMaxDischargeByIndex(0, 0, 2, 0, false), 7.09);
    EXPECT_EQ(general->GetMaxDischargeByIndex(1, 1, 4, 0, false), 27.54);
    // The same shift applies to discharges: index 4 is 3.0 m in the ordinary list and 3.5 m in the
    // northern one.
    EXPECT_EQ(general->GetMaxDischargeByIndex(0, 1, 4, 0, true), 30.87);
    EXPECT_EQ(general->GetMaxDischargeByIndex(0, 1, 3, 1, false), 12.38);
    EXPECT_EQ(general->GetMaxDischargeByIndex(1, 1, 3, 1, false), 12.38);
    // A regime with no value in the table gives 0 and not an error.
    EXPECT_EQ(general->GetMaxDischargeByIndex(2, 1, 3, 0, false), 0);
    EXPECT_EQ(s185->GetMaxDischargeByIndex(0, 1, 6, 0, false), 35.08);
    EXPECT_EQ(s185->GetMaxDischargeByIndex(1, 0, 2, 0, false), 10.6);
    EXPECT_EQ(s185->GetMaxDischargeByIndex(0, 1, 5, 1, false), 28.71);
    EXPECT_EQ(general->GetVerticalEndMaxDiameter(), 2.0);
    // The sizes the hole page offers: general kind, free flow, one pipe.
    EXPECT_EQ(general->GetHoleHeights(1, 0, 7.09, 0, 0, 0, false), (THoleHeights{2.0, 2.5, 3.0, 3.5}));
    // The limit itself is still allowed. One 2.0 m pipe carries 7.09, so it is offered at exactly
    // 7.09 above, while 8.0 drops it and the list starts at 2.5.
    EXPECT_EQ(general->GetHoleHeights(1, 0, 8.0, 0, 0, 0, false), (THoleHeights{2.5, 3.0, 3.5}));
}

TEST(GeneralConstructionTest, EndTypes) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    auto s185 = TGofferedRoundCulvertConstruction::Create185();
    struct Case {
        const char* What;
        bool Is185;
        double D;
        int32_t Ground;
        bool Northern;
        THeadTypes Types;
    };
    // Vertical ends go up to and including 2.0 m. Bevelled ones start at 2.0 m in the general
    // kind, where both are offered, but at 2.5 m in kind 185. Northern conditions leave only the
    // plug forms; otherwise ground 1 offers both forms and grounds 0 and 2 only the screen block.
    // The 4.5 m pipe gets the bare bevelled end even with the northern flag and ground 1.
    const Case cases[] = {
        {"185, 2.0, northern", true, 2.0, 0, true, {VerticalPlug}},
        {"general, 2.0, northern", false, 2.0, 1, true, {VerticalPlug, BevelledPlug}},
        {"general, 1.5, northern", false, 1.5, 0, true, {VerticalPlug}},
        {"185, 2.0, clay", true, 2.0, 1, false, {Vertical, VerticalPlug}},
        {"general, 2.0, clay", false, 2.0, 1, false, {Vertical, VerticalPlug, Bevelled, BevelledPlug}},
        {"185, 2.0, sand", true, 2.0, 0, false, {Vertical}},
        {"general, 2.0, sand", false, 2.0, 0, false, {Vertical, Bevelled}},
        {"general, 3.0, northern", false, 3.0, 1, true, {BevelledPlug}},
        {"185, 2.5, clay", true, 2.5, 1, false, {Bevelled, BevelledPlug}},
        {"general, 3.5, sand", false, 3.5, 2, false, {Bevelled}},
        {"185, 4.5", true, 4.5, 1, true, {BevelledBare}},
    };
    for (const Case& c : cases) {
        // All rows fail at the same line, so the trace is what names the row.
        SCOPED_TRACE(c.What);
        TGofferedRoundCulvertConstruction& construction = c.Is185 ? *s185 : *general;
        EXPECT_EQ(construction.GetHeadTypes(1, 0, c.D, 1000.0, c.Ground, true, 0, c.Northern), c.Types);
    }
}

TEST(GeneralConstructionTest, PitchingTypes) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    // Only the pipe count, diameter and discharge vary; the other arguments stay fixed so that a
    // changed count comes from these three.
    auto types = [&](int32_t n, double d, double q) { return general->GetPitchingTypes(n, 0, d, q, false); };
    const QString rock = QStringLiteral("Каменная наброска");
    EXPECT_EQ(types(1, 1.0, 1.29).size(), 5u);
    // Rock fill comes last when it is offered, so a list of 4 in the checks below is the one
    // without it.
    EXPECT_EQ(types(1, 1.0, 1.29).back(), rock);
    // The discharge is compared per pipe: 2.58 through two pipes is 1.29 each, which still passes.
    // For 1.0 m the limit lies between 1.29 and 1.292.
    EXPECT_EQ(types(2, 1.0, 2.58).size(), 5u);
    EXPECT_EQ(types(1, 1.0, 1.292).size(), 4u);
    // At 2.5 m rock fill remains only for a practically zero discharge: 0.001 passes and 0.0011
    // does not.
    EXPECT_EQ(types(1, 2.5, 0.001).size(), 5u);
    EXPECT_EQ(types(1, 2.5, 0.0011).size(), 4u);
    // Sizes of the kind-185 table, for both kinds.
    EXPECT_EQ(types(1, 7.5, 1.0).size(), 4u);
    // 7.5 m is accepted although the general kind's own diameters end at 3.5 m; 8.0 m is in
    // neither table and raises the size error.
    EXPECT_EQ(ErrorOf([&] { types(1, 8.0, 1.0); }), SizeText);
}

TEST(GeneralConstructionTest, AlbumCushion) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    // Must run before the library is filled. The same object is asked again afterwards, so a
    // failed lookup must not be remembered.
    EXPECT_EQ(ErrorOf([&] { general->GetAlbumCushionThickness(1, false, 2.0); }), "Неверно заданы данные");
    FillGeneralLibrary(*general);
    EXPECT_EQ(general->GetAlbumCushionThickness(1, false, 2.0), 0.5);
    // Diameters match with a tolerance: 2.0009 still finds the two-pipe row of 2.0 m and its 0.6.
    EXPECT_EQ(general->GetAlbumCushionThickness(2, false, 2.0009), 0.6);
    // Northern conditions read their own head rows, hence 0.8 where the ordinary row gives 0.5.
    EXPECT_EQ(general->GetAlbumCushionThickness(1, true, 2.0), 0.8);
    EXPECT_EQ(ErrorOf([&] { general->GetAlbumCushionThickness(3, false, 2.0); }), "Неверно заданы данные");
    // The 4.5 m row exists only in the ordinary kind, and the northern lookup does not fall back
    // to it.
    EXPECT_EQ(ErrorOf([&] { general->GetAlbumCushionThickness(1, true, 4.5); }), "Неверно заданы данные");
}

namespace {

// Stands in for the hole page with one pipe and fixed choices. Changing Size announces nothing by
// itself; the test has to call OnHoleSizeChange afterwards.
class THolePage : public ICulvertHoleParamsPage {
public:
    ~THolePage() override {
        if (OnDestroy)
            OnDestroy(this);
    }
    double Size = 2.0;
    void SetRoadKind(uint8_t) override {}
    void SetFillHeight(double) override {}
    int32_t GetHoleCount() override { return 1; }
    double GetHoleHeight() override { return Size; }
    int32_t GetBasisType() override { return 0; }
    int32_t GetInHeadType() override { return 0; }
    int32_t GetOutHeadType() override { return 0; }
};

// Records what the construction asks of the pitching page. Visible starts true, so a false value
// proves that the page was hidden by a call, and Cleared counts the calls to tell one clearing
// from two.
class TPitchingPage : public ICulvertPitchingParamsPage {
public:
    ~TPitchingPage() override {
        if (OnDestroy)
            OnDestroy(this);
    }
    bool Visible = true;
    int32_t Cleared = 0;
    void SetRoadKind(uint8_t) override {}
    void SetHoleSize(double) override {}
    void SetHoleCount(int32_t) override {}
    void SetPageVisible(bool visible) override { Visible = visible; }
    void ClearPitchingTypes() override { ++Cleared; }
};

} // namespace

TEST(GeneralConstructionTest, LargePipesHideThePitchingPage) {
    auto s185 = TGofferedRoundCulvertConstruction::Create185();
    // Non-owning pointers, filled when the factory below makes the pages and hands their ownership
    // away.
    THolePage* hole = nullptr;
    TPitchingPage* pitching = nullptr;
    SetCulvertOwnParamsPages(s185->GetClassGUID(), [&](int32_t index) -> std::unique_ptr<ICulvertParamsPage> {
        if (index == 1) {
            auto page = std::make_unique<THolePage>();
            hole = page.get();
            return page;
        }
        auto page = std::make_unique<TPitchingPage>();
        pitching = page.get();
        return page;
    });
    // Both frames must be requested before the size changes, since this makes the pages; otherwise
    // hole and pitching would still be null.
    s185->GetParamsFrame(1);
    s185->GetParamsFrame(2);
    hole->Size = 4.5;
    hole->OnHoleSizeChange(hole);
    EXPECT_FALSE(pitching->Visible);
    EXPECT_EQ(pitching->Cleared, 1);
    // Returning to 4.0 m shows the page again but must not clear the types a second time, so the
    // count stays at 1.
    hole->Size = 4.0;
    hole->OnHoleSizeChange(hole);
    EXPECT_TRUE(pitching->Visible);
    EXPECT_EQ(pitching->Cleared, 1);
    // The factory captures local variables by reference, so it has to be dropped before they go
    // out of scope.
    SetCulvertOwnParamsPages(s185->GetClassGUID(), nullptr);
}

TEST(GeneralConstructionTest, RegistrationAndObsoleteGuids) {
    // Must precede the creation by GUID, which finds the constructions through this registration.
    RegisterCorrugatedCulvertConstructions();
    TCulvertConstructions root;
    auto general = root.CreateChildForGUID(QUuid::fromString(u"{5C698D49-5F57-419B-B025-D66C55E1262B}"));
    auto s185 = root.CreateChildForGUID(QUuid::fromString(u"{DE0532B1-6142-4522-8DFD-E1A78246717E}"));
    auto* c = dynamic_cast<TGofferedRoundCulvertConstruction*>(general.get());
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->Is185());
    EXPECT_TRUE(dynamic_cast<TGofferedRoundCulvertConstruction&>(*s185).Is185());
    // An older file's GUID of spherical bolts on a road: the general kind, ordinary conditions.
    const TObsoleteConstruction* row =
        FindObsoleteConstruction(QUuid::fromString(u"{4AAEE4FF-A3EB-4D60-8EBA-9336F18A0CC1}"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->ConstructionGuid, c->GetClassGUID());
    std::unique_ptr<TCulvertVariant> variant = c->CreateVariant();
    auto& general0 = dynamic_cast<TGofferedRoundCulvertVariant&>(*variant);
    // Both values are first set opposite to the expected ones, so the checks after the step show
    // that it really resets them and does not merely leave defaults.
    general0.SetNorthern(true);
    general0.SetRoadKind(1);
    ApplyObsoleteConstruction(*row, *variant);
    EXPECT_TRUE(general0.GetSphericalBolts());
    EXPECT_FALSE(general0.GetNorthern());
    EXPECT_EQ(general0.RoadKind(), 0);
    UnregisterCorrugatedCulvertConstructions();
    // The construction already created outlives the registration, so its GUID can still be read
    // here.
    EXPECT_FALSE(IsCulvertConstructionRegistered(c->GetClassGUID()));
}
