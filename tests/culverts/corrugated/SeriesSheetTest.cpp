// The four sheet views of corrugated pipes of series 187 and 114 on the build's constructions library:
// the longitudinal section and the plan at 1:100, the inlet facade and the cross-section at 1:50, each on
// a layer of its own, written as DXF and read back by ezdxf (the files stay in the build tree's drawings
// folder for a person to look at).
#include "SeriesFixture.h"
#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/DxfTestSupport.h"
#include "support/RecordedDrawing.h"
#include "support/SheetSummary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>

using namespace gofferedtest;
using namespace familytest;

namespace {

class SeriesSheet : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        Library = familytest::LoadShippedLibrary();
        Culvert->SetExpense(2.0);
        Culvert->SetFrostZone(1.2);
        AddRoadEmbankment(*Culvert, 106, 15);
    }
    // The four views of V as DXF: ezdxf's audit finds nothing. What the views draw is checked by their
    // geometry on the installed library (CorrugatedSheetGeometryTest).
    void ExpectSheet(TCulvertVariant& v, const QString& name) {
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        const auto [ls, plan, facade, section] = DrawFourViewsOnLayers(drawing, maker, v);
        EXPECT_LT(plan.Top, ls.Bottom);
        EXPECT_GT(facade.Left, ls.Left);
        EXPECT_GT(section.Left, facade.Left);
        const TSheetSummary sheet = EzdxfSheetSummary(drawing, name);
        EXPECT_EQ(sheet.Errors, QJsonArray());
        EXPECT_EQ(sheet.Fixes, QJsonArray());
    }

    std::unique_ptr<TCulvertConstructions> Library = std::make_unique<TCulvertConstructions>();
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
};

} // namespace

// Two pipes of 1.5 m of series 187 in links of 3.0 m with the last one cut, vertical screen-block ends,
// falling 5 ‰.
TEST_F(SeriesSheet, Series187TwoPipesInACutLayoutAuditAsDxf) {
    REQUIRE_EZDXF();
    auto* construction = dynamic_cast<TGofferedRoundCulvertConstruction187*>(
        Library->FindChild(culvertguids::GofferedRoundCulvertConstruction187));
    ASSERT_NE(construction, nullptr);
    TTest187Variant v(&Culvert->GetVariants());
    v.SetConstruction(construction);
    v.PutChannel(100);
    v.Force(2, 1.5, v.FillHeight());
    v.ForceEnds(0, 0);
    v.ForceGradient(5);
    const TSheetAnswer answer(culvertguids::GofferedRoundCulvertConstruction187,
                              {gofferedlayout::GivenLength, 3.0, true, -1});
    v.ForceSegments(v.LayoutSections(-1));
    ASSERT_EQ(v.Segments().size(), 2u);
    ExpectSheet(v, QStringLiteral("corrugated_187_sheet"));
}

// One pipe of 1.5 m of series 114 in the 152x50 profile, links of 3.0 m, a skewed screen-block inlet,
// level.
TEST_F(SeriesSheet, Series114OfTheLargestProfileAuditsAsDxf) {
    REQUIRE_EZDXF();
    auto* construction = dynamic_cast<TGofferedRoundCulvertConstruction114*>(
        Library->FindChild(culvertguids::GofferedRoundCulvertConstruction114));
    ASSERT_NE(construction, nullptr);
    TTest114Variant v(&Culvert->GetVariants());
    v.SetConstruction(construction);
    v.PutChannel(100);
    v.Force(1, 1.5, v.FillHeight());
    v.ForceEnds(1, 0);
    v.ForceGradient(0);
    const TSheetAnswer answer(culvertguids::GofferedRoundCulvertConstruction114,
                              {gofferedlayout::GivenLength, 3.0, false, 2});
    v.ForceSegments(v.LayoutSections(-1));
    ASSERT_FALSE(v.Segments().empty());
    EXPECT_EQ(v.CorrugationProfile(), 3);
    ExpectSheet(v, QStringLiteral("corrugated_114_sheet"));
}
