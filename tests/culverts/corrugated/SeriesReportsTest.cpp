// The works quantities of the corrugated variants of series 187 and 114 over libraries made in memory
// whose rows hold offset / 100 at every double (and a marker at 12), for a variant of a culvert whose
// existing ground stands 5 m above the line between the slope points over 20 m (an area of 100 m²).
#include "SeriesFixture.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cmath>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

template <typename TConstruction, typename TVariant> struct TWorksFixture {
    TWorksFixture() {
        Culvert->ClearEgSection();
        Culvert->AddEgSectionPoint(-40, 100, 0);
        Culvert->AddEgSectionPoint(40, 100, 0);
        V = static_cast<TVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
        V->Force(1, 1.5);
        V->InletPoint = TCadPos{-10, 95};
        V->OutletPoint = TCadPos{10, 95};
    }
    std::vector<double> Row() { return WorksQuantitiesRow(*V, 7); }
    TConstruction Construction;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TVariant* V = nullptr;
};

} // namespace

TEST(GofferedSeriesWorks, ScreenBlockInletAndPlugOutletBySeries187) {
    TWorksFixture<TTest187Construction, TTest187Variant> f;
    Fill187Library(f.Construction);
    f.V->ForceEnds(0, 2);
    // 4 links of 3.0 m: 12 m less the end links 1.8 and 3.0.
    f.V->ForceSegments({{3.0, 4, 0}});
    // Frost 2.0: the screen block's pit 2.25 m deep (V 5.10435), the plug 1.4 m (V 0.8069721823).
    f.Culvert->SetFrostZone(2.0);
    ExpectRow(f.Row(), {26.98435, 48.871322182307, 3.376, 4.368, 3.744, 6.0, 1.766972182307});
    // Deep frost narrows the plug's base below nothing: it counts as none (a pyramid of the top area).
    f.Culvert->SetFrostZone(6.0);
    ExpectRow(f.Row(), {85.74755, 110.262216666667, 3.376, 4.368, 3.744, 6.0, 4.394666666667});
    // A table too short for the row, and a missing row, leave it empty.
    TArray small(48, nullptr);
    EXPECT_EQ(ErrorOf([&] { f.V->FillWorksQuantities(small); }), "Неверно заданы данные");
    TArray table(56, nullptr);
    f.V->Force(3, 1.5);
    EXPECT_EQ(ErrorOf([&] { f.V->FillWorksQuantities(table); }), "Запись не найдена");
    EXPECT_EQ(table.RowCount(), 0);
}

TEST(GofferedSeriesWorks, Series114ReadsItsOwnBedAndHeadOffsets) {
    TWorksFixture<TTest114Construction, TTest114Variant> f;
    Fill114Library(f.Construction);
    f.V->SetProfile(2);
    f.V->ForceEnds(1, 1);
    f.V->ForceSegments({{6.0, 2, 0}});
    f.Culvert->SetFrostZone(1.0);
    // Ls = 12 - 1.8 - 1.8 = 8.4; bed 3.0, 0.20, 0.28, 0.36, 0.44, 0.52; head 0.40 at 40, cushion 0.48,
    // footing 1.24; both ends' pits 1.5 m deep: V = -2.25 - 1.0404 × 0.62 + 2.25 + 1.0404 × 0.62 = 0.
    ExpectRow(f.Row(), {8.4 * 3.0 + 2 * 0.28, 40.0 + 8.4 * 0.20 + 2 * 0.52, 8.4 * 0.28 + 2 * 0.44,
                        8.4 * 0.36 + 2 * 0.36, 8.4 * 0.44, 8.4 * 0.52 + 2 * 2.0, 2 * 0.20});
}

// Both series' works quantities: seven doubles, 56 bytes, in the variants' order.
TEST(GofferedSeriesWorks, TemplateHoldsSevenDoubles) {
    const QString file = QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                             .filePath(QStringLiteral("data/Hats/GofferedRoundCulvert187Effort.htf"));
    TArray table(56, nullptr);
    table.SetRecStructure(ReadTableFields(file));
    ASSERT_EQ(table.FieldCount(), 7);
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(table.GetField(i).Offset, 8 * i);
        EXPECT_EQ(table.GetField(i).FieldType, QLatin1Char('N'));
    }
}
