// The construction of the round pipe of series 1484: what it offers by build, regime, fill and discharge,
// its largest discharges and fills, the pitching page it hides for the smallest pipe and the block
// identifiers of the 3D models' library.
#include "Round1484Fixture.h"

#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace round1484test;
using testsupport::ErrorOf;

namespace {

constexpr uint8_t Road = 0;
constexpr uint8_t Railway = 1;

QStringList Texts(const std::vector<QString>& texts) {
    return QStringList(texts.begin(), texts.end());
}

TEST(Round1484Construction, DiametersOfferedByCapacityFillHolesAndFoundation) {
    TRoundCulvertConstruction1484 c;
    EXPECT_EQ(c.GetClassGUID(), QUuid::fromString(u"{52087D91-75B1-48DE-8035-538E5883E298}"));
    struct TCase {
        int32_t Holes, Regime;
        double Q, Fill;
        int32_t Basis;
        uint8_t Kind;
        THoleHeights Expected;
    };
    const TCase cases[] = {
        // Road, free flow, one line, no foundation, 1 m of fill: the small pipes only.
        {1, 0, 0.25, 1.0, 0, Road, {0.5, 0.75}},
        // Two lines: no 0.5 m.
        {2, 0, 0.25, 1.0, 0, Road, {0.75}},
        // From 1.5 m of fill the 1.0 m pipe joins, 2.5 m everything.
        {1, 0, 0.25, 1.5, 0, Road, {0.5, 0.75, 1.0}},
        {1, 0, 0.25, 2.5, 0, Road, {0.5, 0.75, 1.0, 1.25, 1.5, 2.0}},
        // A foundation: never 0.5 or 0.75.
        {1, 0, 0.01, 3.0, 1, Road, {1.0, 1.25, 1.5, 2.0}},
        // 10 m³/s per line in free flow: only the 2.0 m pipe with its raised head (12.05).
        {1, 0, 10.0, 3.0, 1, Road, {2.0}},
        // Pressure: the normal heads carry nothing, the raised ones from 1.0 m.
        {3, 2, 12.0, 3.0, 3, Road, {1.0, 1.25, 1.5, 2.0}},
        // Within 0.001 of a capacity still counts (the raised head's 4.27 semi-pressure).
        {1, 1, 4.2705, 1.5, 1, Road, {1.0}},
        {1, 1, 4.272, 1.5, 1, Road, {}},
        // Railway: by its own capacities and least fills.
        {1, 0, 2.0, 2.0, 1, Railway, {1.25, 1.5}},
        {2, 1, 8.0, 2.5, 2, Railway, {1.0, 1.25, 2.0}},
    };
    for (const TCase& k : cases)
        EXPECT_EQ(c.GetHoleHeights(k.Holes, k.Regime, k.Q, k.Fill, k.Basis, k.Kind, false), k.Expected)
            << k.Holes << " " << k.Regime << " " << k.Q << " " << k.Fill << " " << k.Basis << " " << int(k.Kind);
}

TEST(Round1484Construction, FoundationAndHeadTypesOffered) {
    TRoundCulvertConstruction1484 c;
    const QStringList founded = {BasisTypeToStr(1), BasisTypeToStr(3)};
    EXPECT_EQ(Texts(c.GetBasisTypes(0, Road, 3.0, false)), QStringList{BasisTypeToStr(0)} + founded);
    EXPECT_EQ(Texts(c.GetBasisTypes(1, Road, 3.0, false)), founded);
    for (int32_t regime : {0, 1, 2})
        EXPECT_EQ(Texts(c.GetBasisTypes(regime, Railway, 3.0, false)),
                  (QStringList{BasisTypeToStr(1), BasisTypeToStr(2), BasisTypeToStr(3)}));

    const QStringList normal = {HeadTypeToStr(0, false)}, raised = {HeadTypeToStr(1, false)};
    const QStringList both = normal + raised;
    EXPECT_EQ(Texts(c.GetHeadTypes(1, 0, 0.75, 0.5, 0, true, Road, false)), normal);
    // The 1.25 m inlet: its normal head carries at most 5.94 m³/s.
    EXPECT_EQ(Texts(c.GetHeadTypes(1, 0, 1.25, 5.9, 0, true, Road, false)), both);
    EXPECT_EQ(Texts(c.GetHeadTypes(1, 0, 1.25, 6.0, 0, true, Road, false)), raised);
    // The outlet is not bound by the capacity.
    EXPECT_EQ(Texts(c.GetHeadTypes(1, 0, 1.25, 6.0, 0, false, Road, false)), both);
    EXPECT_EQ(Texts(c.GetHeadTypes(1, 0, 2.0, 1.0, 0, false, Road, false)), raised);
    EXPECT_EQ(Texts(c.GetHeadTypes(2, 0, 1.0, 1.0, 0, false, Road, false)), raised);
    for (double d : {1.0, 1.25, 1.5, 2.0})
        EXPECT_EQ(Texts(c.GetHeadTypes(1, 0, d, 0.1, 0, false, Railway, false)), raised) << d;
}

TEST(Round1484Construction, PitchingTypesByDiameterAndRiprapLimit) {
    TRoundCulvertConstruction1484 c;
    const QStringList three = {PitchingTypeToStr(-1), PitchingTypeToStr(0), PitchingTypeToStr(1)};
    EXPECT_EQ(Texts(c.GetPitchingTypes(1, Road, 0.5, 0.2, false)), QStringList{PitchingTypeToStr(-1)});
    EXPECT_EQ(Texts(c.GetPitchingTypes(1, Road, 0.75, 0.5, false)), three);
    // The 1.0 m pipe takes rock fill up to 2.5 m³/s per line, within 0.001.
    EXPECT_EQ(Texts(c.GetPitchingTypes(2, Road, 1.0, 5.0, false)), three + QStringList{PitchingTypeToStr(3)});
    EXPECT_EQ(Texts(c.GetPitchingTypes(1, Road, 1.0, 2.5009, false)), three + QStringList{PitchingTypeToStr(3)});
    EXPECT_EQ(Texts(c.GetPitchingTypes(1, Road, 1.0, 2.502, false)), three);
    // The same list on the railway.
    EXPECT_EQ(Texts(c.GetPitchingTypes(1, Railway, 1.0, 2.502, false)), three);
    EXPECT_EQ(ErrorOf([&] { c.GetPitchingTypes(1, Road, 0.6, 0.1, false); }),
              culvertsmsg::BadHoleSize().toStdString());
}

TEST(Round1484Construction, LargestDischargesFillsAndHeadCapacities) {
    TRoundCulvertConstruction1484 c;
    const double road[] = {36.15, 51.24, 51.24}, railway[] = {20.73, 51.0, 51.0};
    for (int32_t regime = 0; regime < 3; ++regime) {
        EXPECT_NEAR(c.GetMaxDischargeForKind(regime, Road, false), road[regime], 1e-9);
        EXPECT_NEAR(c.GetMaxDischargeForKind(regime, Railway, false), railway[regime], 1e-9);
        EXPECT_NEAR(c.GetMaxDischarge(regime), road[regime], 1e-9);
    }
    EXPECT_EQ(c.GetMaxHoleCount(), 3);
    EXPECT_EQ(c.GetMaxFillHeight(0, Road, 1.25), 7.0);
    EXPECT_EQ(c.GetMaxFillHeight(1, Road, 1.2505), 20.0);
    // Foundation type 2 is no road foundation, type 0 no railway one.
    EXPECT_EQ(c.GetMaxFillHeight(2, Road, 1.0), 0.0);
    EXPECT_EQ(c.GetMaxFillHeight(0, Railway, 1.0), 0.0);
    EXPECT_EQ(c.GetMaxFillHeight(2, Railway, 1.0), 6.0);
    // The series' own values: the road 1.5 m pipe carries 4.69 semi-pressure below 4.86 free with a
    // normal head, the railway 1.5 m pipe 3.24 under pressure below 3.37 free.
    EXPECT_EQ(c.GetHeadCapacity(0, Road, 1.5), 4.86);
    EXPECT_EQ(c.GetHeadCapacity(1, Road, 1.5), 9.61);
    EXPECT_EQ(c.GetHeadCapacity(0, Railway, 1.5), 3.37);
    EXPECT_EQ(c.GetHeadCapacity(1, Road, 2.0), 17.08);
    for (double d : {0.6, 2.5})
        for (uint8_t kind : {Road, Railway}) {
            EXPECT_EQ(ErrorOf([&] { c.GetMaxFillHeight(1, kind, d); }), culvertsmsg::BadDiameter().toStdString());
            EXPECT_EQ(ErrorOf([&] { c.GetHeadCapacity(0, kind, d); }), culvertsmsg::BadDiameter().toStdString());
        }
    EXPECT_EQ(ErrorOf([&] { c.GetHeadCapacity(0, Railway, 0.5); }), culvertsmsg::BadDiameter().toStdString());
}

TEST(Round1484Construction, ElementBlockIdentifiers) {
    TRoundCulvertConstruction1484 c;
    const std::pair<const char*, const char*> cases[] = {
        {"ЗК14.132", "472790df-c692-43ff-9bff-aaa1babad22d"},
        {"БЛ10", "243b1b3c-479b-4eb4-915b-d19c9d1041e5"},
        {"СТК10п", "68ca7f44-b45b-4b02-8fcf-dba1123f4086"},
        {"СТК9", "3ba7b7a9-b7f1-4d0d-83f0-7cb2d5131c90"},
        // The marks whose identifiers are not known yet, another case, a longer text, none.
        {"ЗК9.200", "00000000-0000-0000-0000-000000000000"},
        {"зк14.132", "00000000-0000-0000-0000-000000000000"},
        {"ЗК14.1320", "00000000-0000-0000-0000-000000000000"},
        {"", "00000000-0000-0000-0000-000000000000"},
    };
    for (const auto& [mark, id] : cases)
        EXPECT_EQ(c.GetElementBlockGUID(QString::fromUtf8(mark)), QString::fromUtf8(id)) << mark;
}

// Pages that record what the construction asks of them.
class THolePage : public ICulvertHoleParamsPage {
public:
    double Size = 0;
    void SetRoadKind(uint8_t) override {}
    void SetFillHeight(double) override {}
    int32_t GetHoleCount() override { return 1; }
    double GetHoleHeight() override { return Size; }
    int32_t GetBasisType() override { return 0; }
    int32_t GetInHeadType() override { return 0; }
    int32_t GetOutHeadType() override { return 0; }
};
class TPitchingPage : public ICulvertPitchingParamsPage {
public:
    std::vector<bool> Shown;
    int Cleared = 0;
    void SetRoadKind(uint8_t) override {}
    void SetHoleSize(double) override {}
    void SetHoleCount(int32_t) override {}
    void SetPageVisible(bool visible) override { Shown.push_back(visible); }
    void ClearPitchingTypes() override { ++Cleared; }
};
class TPageProbe : public ICulvertMainParamsPage, public ICulvertReconstructingMainParamsPage {
public:
    int32_t GetRoadKind() override { return 0; }
    double GetDumpHeight() override { return 0; }
    int32_t GetDesignType() override { return 0; }
    TCadPos GetLeftEndPos() override { return {}; }
    TCadPos GetRightEndPos() override { return {}; }
};

TEST(Round1484Construction, HoleChangeHidesThePitchingPageOnlyForTheSmallestPipe) {
    THolePage* hole = nullptr;
    TPitchingPage* pitching = nullptr;
    TCulvertParamsPageCreators creators;
    creators.Hole = [&] {
        auto page = std::make_unique<THolePage>();
        hole = page.get();
        return page;
    };
    creators.Pitching = [&] {
        auto page = std::make_unique<TPitchingPage>();
        pitching = page.get();
        return page;
    };
    creators.Main = [] { return std::make_unique<TPageProbe>(); };
    creators.ReconstructingMain = [] { return std::make_unique<TPageProbe>(); };
    const TCulvertParamsPageCreators previous = SetCulvertParamsPageCreators(creators);
    {
        TRoundCulvertConstruction1484 c;
        for (int32_t i = 0; i < 3; ++i)
            c.GetParamsFrame(i);
        ASSERT_TRUE(hole && pitching);
        for (double size : {0.75, 0.7491, 1.0}) {
            pitching->Shown.clear();
            pitching->Cleared = 0;
            hole->Size = size;
            c.HoleParamsChanged(hole);
            EXPECT_EQ(pitching->Shown, std::vector<bool>{true}) << size;
            EXPECT_EQ(pitching->Cleared, 0) << size;
        }
        // 0.5 m, or no size chosen: hidden, and every zone without pitching.
        for (double size : {0.5, 0.0}) {
            pitching->Shown.clear();
            pitching->Cleared = 0;
            hole->Size = size;
            c.HoleParamsChanged(hole);
            EXPECT_EQ(pitching->Shown, std::vector<bool>{false}) << size;
            EXPECT_EQ(pitching->Cleared, 1) << size;
        }
    }
    SetCulvertParamsPageCreators(previous);
}

} // namespace
