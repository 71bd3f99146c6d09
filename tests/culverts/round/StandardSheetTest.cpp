// A standard round pipe's drawings on one sheet, each on a layer of its own as the drawing sheet places
// them: the longitudinal section, the plan, the inlet-head facade, the cross-section and the works
// quantities and block specification tables from the installation's "Hats" folder, written as DXF and
// read back by ezdxf. The file is kept in the build tree for a person to look at.
#include "HatsFixture.h"
#include "StandardFixture.h"
#include "support/RecordedDrawing.h"
#include "support/SheetWithTables.h"
#include "support/SheetSummary.h"

#include "culverts/model/CulvertsCulvert.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/DxfTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <map>

using namespace roundtest;
using namespace familytest;

namespace {

class StandardSheetTest : public THatsEnvironment {
protected:
    void SetUp() override {
        THatsEnvironment::SetUp();
        Project.Library = LoadStandardLibrary();
        Culvert = Culverts.AddCulvert();
    }
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;
};

// Two 1.25 m lines on foundation type 1 with raised heads under a 5 m embankment of a 12 m road, the
// tray falling 10 ‰, laid out in all three section lengths.
TEST_F(StandardSheetTest, FourDrawingsAndTheTablesAuditAsDxf) {
    REQUIRE_EZDXF();
    const double fill = 5;
    AddRoadSection(*Culvert, fill);
    Culvert->SetFrostZone(1.6);
    auto* construction =
        dynamic_cast<TStdTestConstruction*>(Project.Library->FindChild(roundguids::RoundCulvertConstruction));
    ASSERT_NE(construction, nullptr);
    auto* v = static_cast<TStdTestVariant*>(construction->CreateVariant(Culvert->GetVariants()));
    v->PutName(QStringLiteral("Вариант 1"));
    v->Force(1, 2, 1.25, 1, 1);
    v->ForceFill(fill);
    v->PutChannel(99.5);
    v->SetGradient(-10);
    v->SetInSlopePitching(-1);
    v->SetOutSlopePitching(-1);
    v->SetInChannelPitching(-1);
    v->SetOutChannelPitching(-1);
    const TCulvertSegments sections = v->LayoutSections(6);
    ASSERT_FALSE(sections.empty());
    v->ForceSegments(sections);

    TDrawing drawing;
    const auto [ls, plan, facade, section, works, blocks] = DrawSheetWithTables(drawing, *v);
    EXPECT_LT(plan.Top, ls.Bottom);
    EXPECT_LT(section.Bottom, -100); // the footing below the tray
    EXPECT_GT(works.Right, works.Left);
    EXPECT_GT(blocks.Right, blocks.Left);

    const TSheetSummary sheet = EzdxfSheetSummary(drawing, QStringLiteral("standard_round_sheet"));
    EXPECT_EQ(sheet.Errors, QJsonArray());
    EXPECT_EQ(sheet.Fixes, QJsonArray());
    const QString& actual = sheet.Counts;
    const QString golden = qEnvironmentVariable("VELTA_SOURCE_DIR") +
                           QStringLiteral("/tests/culverts/round/fixtures/StandardSheetSummary.txt");
    EXPECT_EQ(actual.toStdString(), CommittedSummary(golden, actual));
}

} // namespace
