// The box culvert's drawings on one sheet, each on a layer of its own as the drawing sheet places them:
// the longitudinal section, the plan, the inlet-head facade, the cross-section and the works-quantities
// and block-specification tables from the source tree's "Hats" folder, on the installation's library the
// build compiled, written as DXF and read back by ezdxf. The file is kept in the build tree for a person
// to look at.
#include "Box2119Fixture.h"
#include "BoxCulvertFixture.h"
#include "support/DxfTestSupport.h"
#include "support/RecordedDrawing.h"
#include "support/SheetWithTables.h"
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
#include <memory>

using namespace boxtest;
using namespace familytest;

namespace {

// Compares the sheet's counts with the committed summary; VELTA_UPDATE_FIXTURES=1 rewrites it after a
// deliberate change of the drawings.
void ExpectSummary(const TSheetSummary& sheet, const char* fixture) {
    EXPECT_EQ(sheet.Errors, QJsonArray());
    EXPECT_EQ(sheet.Fixes, QJsonArray());
    const QString golden = QStringLiteral(VELTA_BOX_FIXTURES "/") + QString::fromLatin1(fixture);
    EXPECT_EQ(sheet.Counts.toStdString(), CommittedSummary(golden, sheet.Counts));
}

// A family application whose "Hats" and support folders are the source tree's.
class BoxSheetTest : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        ResetCulvertPrecisions();
    }
    void TearDown() override {
        Culverts.reset();
        Project.reset();
        ResetCulvertPrecisions();
        VeltaEnvironment::TearDown();
    }

    // The culvert of 10 m³/s under a Fill high embankment of a 12 m road over frost 1.6 m deep, and on it the
    // variant "Вариант 1" (of class TVariant) of the construction Guid of the installed library.
    template <class TConstruction, class TVariant> TVariant* NewVariant(const QUuid& guid, double fill) {
        Project = std::make_unique<TShippedBoxProject>();
        Culverts = std::make_unique<TCulverts>(*Project);
        auto* construction = dynamic_cast<TConstruction*>(Project->Library->FindChild(guid));
        EXPECT_NE(construction, nullptr);
        if (!construction)
            return nullptr;
        TCulvert* culvert = Culverts->AddCulvert();
        culvert->SetExpense(10);
        familytest::AddRoadSection(*culvert, fill);
        culvert->SetFrostZone(1.6);
        auto* v = static_cast<TVariant*>(construction->CreateVariant(culvert->GetVariants()));
        v->PutName(QStringLiteral("Вариант 1"));
        return v;
    }
    // V's channel at 99.5 m with the gradient Gradient (‰) and no pitching, laid out in optimal sections.
    template <class TVariant> TCulvertSegments LayOut(TVariant& v, double gradient) {
        v.ForceChannel(99.5);
        v.SetGradient(gradient);
        v.SetInSlopePitching(-1);
        v.SetOutSlopePitching(-1);
        v.SetInChannelPitching(-1);
        v.SetOutChannelPitching(-1);
        return v.LayoutSections(2);
    }
    // V laid out as LayOut lays it and drawn on a sheet named Name with its tables: the plan under the long
    // section, both tables drawn, and the sheet's audit and counts as the committed summary Fixture has them.
    template <class TVariant>
    void ExpectSheet(TVariant& v, double gradient, const QString& name, const char* fixture) {
        const TCulvertSegments sections = LayOut(v, gradient);
        ASSERT_FALSE(sections.empty());
        v.ForceLaidOut(sections);

        TDrawing drawing;
        const auto [ls, plan, facade, section, works, blocks] = DrawSheetWithTables(drawing, v);
        EXPECT_LT(plan.Top, ls.Bottom);
        EXPECT_GT(works.Right, works.Left);
        EXPECT_GT(blocks.Right, blocks.Left);
        ExpectSummary(EzdxfSheetSummary(drawing, name), fixture);
    }

    std::unique_ptr<TShippedBoxProject> Project;
    std::unique_ptr<TCulverts> Culverts;
};

} // namespace

// Two holes 2.0 on the prefab foundation with a raised inlet head under a 5 m embankment of a 12 m road,
// the invert rising 5 ‰, laid out in optimal sections.
TEST_F(BoxSheetTest, OrdinaryBuildFourDrawingsAndTheTablesAuditAsDxf) {
    REQUIRE_EZDXF();
    const double fill = 5;
    auto* v = NewVariant<TKnobBoxConstruction, TKnobBoxVariant>(boxguids::BoxCulvertConstruction, fill);
    ASSERT_NE(v, nullptr);
    v->ForceHole(2, 2.0, 2.0);
    v->ForceHeads(1, 0);
    v->ForceBasisType(1);
    v->ForceFillHeight(fill);
    ExpectSheet(*v, 5, QStringLiteral("box_ordinary_sheet"), "BoxOrdinarySheetSummary.txt");
}

// The northern build: two holes 3.0 × 2.5 in links of 1 m and 2 m on the northern foundation, under a 5 m
// embankment of a 12 m road, the invert falling 5 ‰, laid out in optimal sections.
TEST_F(BoxSheetTest, NorthernBuildFourDrawingsAndTheTablesAuditAsDxf) {
    REQUIRE_EZDXF();
    const double fill = 5;
    auto* v = NewVariant<TKnobBoxConstruction, TKnobBoxVariant>(boxguids::BoxCulvertConstruction, fill);
    ASSERT_NE(v, nullptr);
    v->ForceSevere(true, 1);
    v->ForceHole(2, 3.0, 2.5);
    v->ForceHeads(0, 0);
    v->ForceBasisType(6);
    v->ForceFillHeight(fill);
    ExpectSheet(*v, -5, QStringLiteral("box_northern_sheet"), "BoxNorthernSheetSummary.txt");
}

// Series 2119: two holes 3.0 × 2.5 on the monolithic foundation (the series' library holds that width for it
// only), ordinary heads, under a 5 m embankment of a 12 m road, the invert rising 5 ‰, in optimal sections.
TEST_F(BoxSheetTest, Series2119FourDrawingsAndTheTablesAuditAsDxf) {
    REQUIRE_EZDXF();
    const double fill = 5;
    auto* v = NewVariant<TKnob2119Construction, TKnob2119Variant>(boxguids::BoxCulvertConstruction2119, fill);
    ASSERT_NE(v, nullptr);
    v->ForceHole(2, 3.0, 2.5);
    v->ForceHeads(0, 0);
    v->ForceBasisType(3);
    v->ForceFillHeight(fill);
    ExpectSheet(*v, 5, QStringLiteral("box_2119_sheet"), "Box2119SheetSummary.txt");
}
