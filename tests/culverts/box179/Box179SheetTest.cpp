// Series 179_94's four drawings on one sheet, each on a layer of its own as the drawing sheet places them,
// on the installation's library the build compiled, written as DXF and read back by ezdxf: precast walls
// on separate foundations with two holes, and monolithic walls on a continuous foundation with one. The
// files are kept in the build tree for a person to look at.
#include "Box179Fixture.h"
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

using namespace box179test;
using namespace familytest;

namespace {

// A family application whose support folder (the concrete fill) is the source tree's.
class Box179SheetTest : public VeltaEnvironment {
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

    // Draws the four views of a culvert under a 5 m embankment of a 12 m road and compares the sheet's
    // counts with the committed summary; VELTA_UPDATE_FIXTURES=1 rewrites it after a deliberate change of
    // the drawings.
    void DrawSheet(int32_t holes, double width, double height, bool monolithic, int32_t basis, double gradient,
                   const char* name, const char* fixture) {
        TShipped179Project project;
        auto* construction = dynamic_cast<TKnob179Construction*>(
            project.Library->FindChild(boxguids::BoxCulvertConstruction179_94));
        ASSERT_NE(construction, nullptr);
        TCulverts culverts{project};
        TCulvert* culvert = culverts.AddCulvert();
        culvert->SetExpense(10);
        const double fill = 5;
        AddRoadSection(*culvert, fill);
        auto* v = static_cast<TKnob179Variant*>(construction->CreateVariant(culvert->GetVariants()));
        v->PutName(QStringLiteral("Вариант 1"));
        v->ForceHole(holes, width, height);
        v->ForceMonolithic(monolithic);
        v->ForceHeads(0, 0);
        v->ForceBasisType(basis);
        v->ForceFillHeight(fill);
        v->PutChannel(99.5);
        v->SetGradient(gradient);
        v->ForcePitching(-1, -1, -1, -1);
        const TCulvertSegments sections = v->LayoutSections(2);
        ASSERT_FALSE(sections.empty());
        v->ForceLaidOut(sections);

        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        const auto [ls, plan, facade, section] = DrawFourViewsOnLayers(drawing, maker, *v);
        EXPECT_LT(plan.Top, ls.Bottom);
        EXPECT_GT(section.Left, facade.Left);
        const TSheetSummary sheet = EzdxfSheetSummary(drawing, QString::fromLatin1(name));
        EXPECT_EQ(sheet.Errors, QJsonArray());
        EXPECT_EQ(sheet.Fixes, QJsonArray());
        const QString golden = QStringLiteral(VELTA_BOX179_FIXTURES "/") + QString::fromLatin1(fixture);
        if (qEnvironmentVariableIntValue("VELTA_UPDATE_FIXTURES") == 1)
            dxftest::WriteBytes(golden, sheet.Counts.toUtf8());
        EXPECT_EQ(sheet.Counts.toStdString(), QString::fromUtf8(dxftest::ReadBytes(golden)).toStdString());
    }
};

} // namespace

// Two holes 4.0 × 3.0 with precast walls on separate foundations, the invert rising 5 ‰.
TEST_F(Box179SheetTest, PrecastTwoHolesOnSeparateFoundationsAuditsAsDxf) {
    REQUIRE_EZDXF();
    DrawSheet(2, 4.0, 3.0, false, 5, 5, "box179_precast_sheet", "Box179PrecastSheetSummary.txt");
}

// One hole 3.0 × 2.0 with monolithic walls on a continuous foundation, level.
TEST_F(Box179SheetTest, MonolithicOneHoleOnAContinuousFoundationAuditsAsDxf) {
    REQUIRE_EZDXF();
    DrawSheet(1, 3.0, 2.0, true, 4, 0, "box179_monolithic_sheet", "Box179MonolithicSheetSummary.txt");
}
