// The box culvert's drawings on one sheet, each on a layer of its own as the drawing sheet places them:
// the longitudinal section, the plan, the inlet-head facade, the cross-section and the works-quantities
// and block-specification tables from the source tree's "Hats" folder, on the installation's library the
// build compiled, written as DXF and read back by ezdxf. The file is kept in the build tree for a person
// to look at.
#include "Box2119Fixture.h"
#include "BoxCulvertFixture.h"
#include "support/DxfTestSupport.h"
#include "support/RecordedDrawing.h"
#include "support/SheetSummary.h"
#include "support/ShippedLibraryProject.h"

#include "culverts/families/CulvertFamilies.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

using namespace boxtest;
using namespace familytest;

namespace {

// A family application whose "Hats" and support folders are the source tree's.
class BoxSheetTest : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        ResetCulvertPrecisions();
    }
    void TearDown() override {
        ResetCulvertPrecisions();
        VeltaEnvironment::TearDown();
    }
};

// Compares the sheet's counts with the committed summary; VELTA_UPDATE_FIXTURES=1 rewrites it after a
// deliberate change of the drawings.
void ExpectSummary(const TSheetSummary& sheet, const char* fixture) {
    EXPECT_EQ(sheet.Errors, QJsonArray());
    EXPECT_EQ(sheet.Fixes, QJsonArray());
    const QString golden = QStringLiteral(VELTA_BOX_FIXTURES "/") + QString::fromLatin1(fixture);
    if (qEnvironmentVariableIntValue("VELTA_UPDATE_FIXTURES") == 1)
        dxftest::WriteBytes(golden, sheet.Counts.toUtf8());
    EXPECT_EQ(sheet.Counts.toStdString(), QString::fromUtf8(dxftest::ReadBytes(golden)).toStdString());
}

} // namespace

// Two holes 2.0 on the prefab foundation with a raised inlet head under a 5 m embankment of a 12 m road,
// the invert rising 5 ‰, laid out in optimal sections.
TEST_F(BoxSheetTest, OrdinaryBuildFourDrawingsAndTheTablesAuditAsDxf) {
    SKIP_WITHOUT_EZDXF();
    TShippedBoxProject project;
    auto* construction =
        dynamic_cast<TKnobBoxConstruction*>(project.Library->FindChild(boxguids::BoxCulvertConstruction));
    ASSERT_NE(construction, nullptr);
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(10);
    const double fill = 5;
    familytest::AddRoadSection(*culvert, fill);
    culvert->SetFrostZone(1.6);
    auto* v = static_cast<TKnobBoxVariant*>(construction->CreateVariant(culvert->GetVariants()));
    v->PutName(QStringLiteral("Вариант 1"));
    v->ForceHole(2, 2.0, 2.0);
    v->ForceHeads(1, 0);
    v->ForceBasisType(1);
    v->ForceFillHeight(fill);
    v->ForceChannel(99.5);
    v->SetGradient(5);
    v->SetInSlopePitching(-1);
    v->SetOutSlopePitching(-1);
    v->SetInChannelPitching(-1);
    v->SetOutChannelPitching(-1);
    const TCulvertSegments sections = v->LayoutSections(2);
    ASSERT_FALSE(sections.empty());
    v->ForceLaidOut(sections);

    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    const auto [ls, plan, facade, section] = DrawFourViewsOnLayers(drawing, maker, *v);
    TCadFrame works, blocks;
    UseLayer(drawing, maker, "WORKS");
    v->DrawWorksQuantitiesTable(maker, works, std::max(plan.Right, section.Right) + 10, 0);
    UseLayer(drawing, maker, "BLOCKS");
    v->DrawBlockSpecificationTable(maker, blocks, works.Left, works.Bottom - 10);
    EXPECT_LT(plan.Top, ls.Bottom);
    EXPECT_GT(works.Right, works.Left);
    EXPECT_GT(blocks.Right, blocks.Left);
    ExpectSummary(EzdxfSheetSummary(drawing, QStringLiteral("box_ordinary_sheet")), "BoxOrdinarySheetSummary.txt");
}

// The northern build: two holes 3.0 × 2.5 in links of 1 m and 2 m on the northern foundation, under a 5 m
// embankment of a 12 m road, the invert falling 5 ‰, laid out in optimal sections.
TEST_F(BoxSheetTest, NorthernBuildFourDrawingsAndTheTablesAuditAsDxf) {
    SKIP_WITHOUT_EZDXF();
    TShippedBoxProject project;
    auto* construction =
        dynamic_cast<TKnobBoxConstruction*>(project.Library->FindChild(boxguids::BoxCulvertConstruction));
    ASSERT_NE(construction, nullptr);
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(10);
    const double fill = 5;
    familytest::AddRoadSection(*culvert, fill);
    culvert->SetFrostZone(1.6);
    auto* v = static_cast<TKnobBoxVariant*>(construction->CreateVariant(culvert->GetVariants()));
    v->PutName(QStringLiteral("Вариант 1"));
    v->ForceSevere(true, 1);
    v->ForceHole(2, 3.0, 2.5);
    v->ForceHeads(0, 0);
    v->ForceBasisType(6);
    v->ForceFillHeight(fill);
    v->ForceChannel(99.5);
    v->SetGradient(-5);
    v->SetInSlopePitching(-1);
    v->SetOutSlopePitching(-1);
    v->SetInChannelPitching(-1);
    v->SetOutChannelPitching(-1);
    const TCulvertSegments sections = v->LayoutSections(2);
    ASSERT_FALSE(sections.empty());
    v->ForceLaidOut(sections);

    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    const auto [ls, plan, facade, section] = DrawFourViewsOnLayers(drawing, maker, *v);
    TCadFrame works, blocks;
    UseLayer(drawing, maker, "WORKS");
    v->DrawWorksQuantitiesTable(maker, works, std::max(plan.Right, section.Right) + 10, 0);
    UseLayer(drawing, maker, "BLOCKS");
    v->DrawBlockSpecificationTable(maker, blocks, works.Left, works.Bottom - 10);
    EXPECT_LT(plan.Top, ls.Bottom);
    EXPECT_GT(works.Right, works.Left);
    EXPECT_GT(blocks.Right, blocks.Left);
    ExpectSummary(EzdxfSheetSummary(drawing, QStringLiteral("box_northern_sheet")), "BoxNorthernSheetSummary.txt");
}

// Series 2119: two holes 3.0 × 2.5 on the monolithic foundation (the series' library holds that width for it
// only), ordinary heads, under a 5 m embankment of a 12 m road, the invert rising 5 ‰, in optimal sections.
TEST_F(BoxSheetTest, Series2119FourDrawingsAndTheTablesAuditAsDxf) {
    SKIP_WITHOUT_EZDXF();
    TShippedBoxProject project;
    auto* construction =
        dynamic_cast<TKnob2119Construction*>(project.Library->FindChild(boxguids::BoxCulvertConstruction2119));
    ASSERT_NE(construction, nullptr);
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(10);
    const double fill = 5;
    familytest::AddRoadSection(*culvert, fill);
    culvert->SetFrostZone(1.6);
    auto* v = static_cast<TKnob2119Variant*>(construction->CreateVariant(culvert->GetVariants()));
    v->PutName(QStringLiteral("Вариант 1"));
    v->ForceHole(2, 3.0, 2.5);
    v->ForceHeads(0, 0);
    v->ForceBasisType(3);
    v->ForceFillHeight(fill);
    v->ForceChannel(99.5);
    v->SetGradient(5);
    v->SetInSlopePitching(-1);
    v->SetOutSlopePitching(-1);
    v->SetInChannelPitching(-1);
    v->SetOutChannelPitching(-1);
    const TCulvertSegments sections = v->LayoutSections(2);
    ASSERT_FALSE(sections.empty());
    v->ForceLaidOut(sections);

    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    const auto [ls, plan, facade, section] = DrawFourViewsOnLayers(drawing, maker, *v);
    TCadFrame works, blocks;
    UseLayer(drawing, maker, "WORKS");
    v->DrawWorksQuantitiesTable(maker, works, std::max(plan.Right, section.Right) + 10, 0);
    UseLayer(drawing, maker, "BLOCKS");
    v->DrawBlockSpecificationTable(maker, blocks, works.Left, works.Bottom - 10);
    EXPECT_LT(plan.Top, ls.Bottom);
    EXPECT_GT(works.Right, works.Left);
    EXPECT_GT(blocks.Right, blocks.Left);
    ExpectSummary(EzdxfSheetSummary(drawing, QStringLiteral("box_2119_sheet")), "Box2119SheetSummary.txt");
}
