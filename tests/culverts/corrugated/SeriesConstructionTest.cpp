// The corrugated constructions of series 187 and 114: their diameter and fill tables (also in northern
// design), the end and pitching types they offer, the registration of both classes and the obsolete
// GUIDs of series 187, and the main page of series 114 fixed to roads.
#include "SeriesFixture.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"
#include "culverts/model/CulvertsObsoleteGuids.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

// Reads a diameter table through the public count and index. Both calls need the same road kind
// and build, since an index has meaning only within that filtered table.
std::vector<double> Diameters(TCulvertConstruction& c, uint8_t road, bool northern) {
    std::vector<double> list;
    for (int32_t i = 0; i < c.GetDiameterCount(road, northern); ++i)
        list.push_back(c.GetDiameter(i, road, northern));
    return list;
}

// Turns the offered end texts into their numeric types, keeping the order in which they are
// offered, so the tests compare order as well as content. Every call uses one pipe and a discharge
// of 100; only diameter, soil and build vary.
std::vector<int32_t> EndTypes(TCulvertConstruction& c, double d, int32_t soil, bool northern) {
    std::vector<int32_t> types;
    for (const QString& text : c.GetHeadTypes(1, 0, d, 100.0, soil, true, 0, northern))
        types.push_back(StrToHeadType(text));
    return types;
}

// Takes the discharge per pipe but passes twice that for two pipes, so each expected limit also
// checks that the construction divides the total by the pipe count.
std::vector<int32_t> PitchingTypes(TCulvertConstruction& c, double d, double perPipe) {
    std::vector<int32_t> types;
    for (const QString& text : c.GetPitchingTypes(2, 0, d, 2 * perPipe, false))
        types.push_back(StrToPitchingType(text));
    return types;
}

} // namespace

TEST(GofferedSeriesConstruction, DiameterTablesByRoadKindAndBuild) {
    TGofferedRoundCulvertConstruction187 c187;
    EXPECT_EQ(Diameters(c187, 0, false), (std::vector<double>{0.5, 0.8, 1.0, 1.2, 1.5, 1.8, 2.0, 2.2, 2.5}));
    EXPECT_EQ(Diameters(c187, 1, false), (std::vector<double>{1.0, 1.2, 1.5, 1.8, 2.0, 2.2}));
    // The northern cut depends on the road kind in this series: railways start at 2.0 m, roads at
    // 1.5 m.
    EXPECT_EQ(Diameters(c187, 1, true), (std::vector<double>{2.0, 2.2}));
    EXPECT_EQ(Diameters(c187, 0, true), (std::vector<double>{1.5, 1.8, 2.0, 2.2, 2.5}));
    // Index 0 of the northern railway table is the 2.0 m pipe, not the 1.0 m one that opens the
    // ordinary table.
    EXPECT_EQ(c187.GetMaxFillHeightByIndex(0, 0, 1, true), 6.5);
    EXPECT_EQ(c187.GetMaxFillHeight(0, 1, 1.0), 4.0);
    EXPECT_EQ(c187.GetMaxFillHeight(0, 0, 2.5), 6.1);
    EXPECT_EQ(c187.GetMaxDischargeByIndex(1, 1, 0, 0, true), 4.75);
    EXPECT_EQ(c187.GetMaxDischargeByIndex(1, 0, 2, 1, false), 2.99);
    // The road table has nine sizes, indices 0 to 8, so 9 is one past the end and gives 0 instead
    // of an error.
    EXPECT_EQ(c187.GetMaxDischargeByIndex(0, 1, 9, 0, false), 0.0);

    TGofferedRoundCulvertConstruction114 c114;
    EXPECT_EQ(Diameters(c114, 1, false).size(), 11u);
    EXPECT_EQ(Diameters(c114, 0, true), (std::vector<double>{1.5, 1.8, 2.0, 2.2, 2.5, 2.8, 3.0}));
    // The fill height is never shifted by the build; 0.5 and 0.8 carry none.
    EXPECT_EQ(c114.GetMaxFillHeight(0, 0, 1.5), 16.8);
    EXPECT_EQ(c114.GetMaxFillHeight(0, 1, 0.5), 0.0);
    EXPECT_EQ(c114.GetMaxFillHeight(0, 0, 0.8), 0.0);
    // By diameter, an unknown size raises an error, whereas 0.5 and 0.8 are known sizes whose
    // stored fill is 0. A caller must tell these two outcomes apart.
    EXPECT_EQ(ErrorOf([&] { c114.GetMaxFillHeight(0, 0, 1.3); }), "Не верный диаметр трубы");
    // The 0.5 m pipe exists in this series for roads only, so for a railway it counts as an
    // unknown size.
    EXPECT_EQ(ErrorOf([&] { c187.GetMaxFillHeight(0, 1, 0.5); }), "Не верный диаметр трубы");
    // By index the northern build shifts like every other table.
    EXPECT_EQ(c114.GetMaxFillHeightByIndex(0, 0, 0, true), 16.8);
    // Without the northern shift index 2 is a smaller pipe with its own fill of 27.1, while
    // northern index 0 above gives the 16.8 that belongs to 1.5 m.
    EXPECT_EQ(c114.GetMaxFillHeightByIndex(2, 0, 0, false), 27.1);
    EXPECT_EQ(c114.GetMaxDischargeByIndex(1, 1, 6, 1, true), 28.32);
    // The same index gives a discharge for regime 1 on a railway, but regime 2 on a road has none
    // and yields 0.
    EXPECT_EQ(c114.GetMaxDischargeByIndex(2, 1, 6, 0, true), 0.0);
}

TEST(GofferedSeriesConstruction, EndTypesByDiameterSoilAndBuild) {
    TGofferedRoundCulvertConstruction187 c187;
    TGofferedRoundCulvertConstruction114 c114;
    struct TCase {
        double D;
        int32_t Soil;
        bool Northern;
        std::vector<int32_t> Types;
    };
    // Types 0 and 2 are offered up to 1.5 m and types 1 and 3 from 1.5 m, so that size alone has
    // both pairs. Types 2 and 3 need soil 1. Northern design leaves type 3 only, even at 0.8 m,
    // where the ordinary build would give type 0. The 1.4995 row shows that the diameter is
    // compared with a tolerance.
    const TCase cases[] = {
        {1.5, 1, false, {0, 1, 2, 3}}, {1.5, 0, false, {0, 1}},    {1.2, 1, false, {0, 2}},
        {1.8, 1, false, {1, 3}},       {0.5, 0, false, {0}},       {1.5, 1, true, {3}},
        {0.8, 0, true, {3}},           {1.4995, 0, false, {0, 1}},
    };
    // Both series must obey the same rule, so each case runs against both.
    for (const TCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "D " << k.D << " soil " << k.Soil << " northern " << k.Northern);
        EXPECT_EQ(EndTypes(c187, k.D, k.Soil, k.Northern), k.Types);
        EXPECT_EQ(EndTypes(c114, k.D, k.Soil, k.Northern), k.Types);
    }
    // Checked apart from the table because series 187 has no 3.0 m pipe.
    EXPECT_EQ(EndTypes(c114, 3.0, 1, false), (std::vector<int32_t>{1, 3}));
}

TEST(GofferedSeriesConstruction, PitchingTypesByDiameterAndDischarge) {
    TGofferedRoundCulvertConstruction187 c187;
    TGofferedRoundCulvertConstruction114 c114;
    const std::vector<int32_t> four = {-1, 0, 1, 2};
    const std::vector<int32_t> five = {-1, 0, 1, 2, 3};
    // The limit itself still admits type 3: 0.001 per pipe passes and 0.0011 does not. At 1.0 m
    // the limit is 1.0.
    EXPECT_EQ(PitchingTypes(c187, 2.5, 0.001), five);
    EXPECT_EQ(PitchingTypes(c187, 2.5, 0.0011), four);
    EXPECT_EQ(PitchingTypes(c187, 1.0, 1.0), five);
    EXPECT_EQ(PitchingTypes(c187, 1.0, 1.01), four);
    // Series 114 doesn't offer type 2 at these sizes, and at 0.5 m type 1 is missing too. Type 3
    // again depends on the discharge: at 0.5 m it is there for 0.01 per pipe and gone for 0.05.
    EXPECT_EQ(PitchingTypes(c114, 1.0, 1.0), (std::vector<int32_t>{-1, 0, 1, 3}));
    EXPECT_EQ(PitchingTypes(c114, 1.0, 1.002), (std::vector<int32_t>{-1, 0, 1}));
    EXPECT_EQ(PitchingTypes(c114, 0.8, 0.3), (std::vector<int32_t>{-1, 0, 1, 3}));
    EXPECT_EQ(PitchingTypes(c114, 0.5, 0.01), (std::vector<int32_t>{-1, 0, 3}));
    EXPECT_EQ(PitchingTypes(c114, 0.5, 0.05), (std::vector<int32_t>{-1, 0}));
    const std::string message =
        "Неверно задан размер трубы. Измените размер трубы или начальные данные: режим "
        "протекания, расход воды или отметку русла";
    // 3.0 m belongs to series 114 but not to 187, so it raises the size error here.
    EXPECT_EQ(ErrorOf([&] { PitchingTypes(c187, 3.0, 0.1); }), message);
    EXPECT_EQ(ErrorOf([&] { PitchingTypes(c114, 1.3, 0.1); }), message);
}

TEST(GofferedSeriesConstruction, RegisteredClassesMakeTheirVariants) {
    // Has to come first: the root below makes its children by looking up the registered GUIDs.
    RegisterCorrugatedCulvertConstructions();
    TCulvertConstructions root;
    auto n187 = root.CreateChildForGUID(gofferedguids::GofferedRoundCulvertConstruction187);
    auto n114 = root.CreateChildForGUID(gofferedguids::GofferedRoundCulvertConstruction114);
    // Plain views of the nodes owned by the pointers above. The variants made later refer to these
    // constructions and are declared after them, so they are destroyed first.
    auto* c187 = dynamic_cast<TGofferedRoundCulvertConstruction187*>(n187.get());
    auto* c114 = dynamic_cast<TGofferedRoundCulvertConstruction114*>(n114.get());
    ASSERT_NE(c187, nullptr);
    ASSERT_NE(c114, nullptr);
    EXPECT_EQ(c187->GetClassGUID(), QUuid::fromString(u"{71E6DE1D-4DAB-4C09-9AA0-5BE07CD1E03C}"));
    EXPECT_EQ(c114->GetClassGUID(), QUuid::fromString(u"{6076AB81-0441-48C7-AFFF-9F26A5928AA6}"));
    std::unique_ptr<TCulvertVariant> v187 = c187->CreateVariant();
    std::unique_ptr<TCulvertVariant> v114 = c114->CreateVariant();
    EXPECT_NE(dynamic_cast<TGofferedRoundCulvertVariant187*>(v187.get()), nullptr);
    EXPECT_NE(dynamic_cast<TGofferedRoundCulvertVariant114*>(v114.get()), nullptr);
    // Each variant binds only its own series.
    EXPECT_EQ(ErrorOf([&] { v187->SetConstruction(c114); }), "Неверно задан объект");
    EXPECT_EQ(ErrorOf([&] { v114->SetConstruction(c187); }), "Неверно задан объект");
    // A refused binding must leave each variant with the construction that created it.
    EXPECT_EQ(v187->Construction(), c187);
    EXPECT_EQ(v114->Construction(), c114);

    // The obsolete GUIDs of series 187 (road and railway) load through it as the ordinary build.
    for (const char16_t* stored :
         {u"{AADFF5F6-4547-4FA3-BC2B-844736085608}", u"{F47A0BD7-90B5-4991-A3C5-160349917EF9}"}) {
        const TObsoleteConstruction* row = FindObsoleteConstruction(QUuid::fromString(stored));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->ConstructionGuid, gofferedguids::GofferedRoundCulvertConstruction187);
        auto* variant = dynamic_cast<TGofferedRoundCulvertVariant187*>(v187.get());
        // Set to northern on purpose, so that the false read below proves the obsolete row clears
        // it.
        variant->SetNorthern(true);
        ApplyObsoleteConstruction(*row, *variant);
        EXPECT_FALSE(variant->GetNorthern());
        // The road kind comes from the table row; it is the only trace left of which of the two
        // old GUIDs was stored.
        EXPECT_EQ(variant->RoadKind(), row->RoadKind);
    }
    // The registry outlives this test, so the classes are taken out again, and both GUIDs must
    // then be unknown.
    UnregisterCorrugatedCulvertConstructions();
    EXPECT_FALSE(IsCulvertConstructionRegistered(gofferedguids::GofferedRoundCulvertConstruction187));
    EXPECT_FALSE(IsCulvertConstructionRegistered(gofferedguids::GofferedRoundCulvertConstruction114));
}
