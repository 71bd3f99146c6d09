// The round steep-slope pipe's drawing sheet on the build's constructions library: the longitudinal
// section and the plan at 1:100, the inlet facade and the cross-section at 1:50 and the works quantities
// and block specification tables from the installation's "Hats" folder, each on a layer of its own,
// written as DXF and read back by ezdxf (the files stay in the build tree's drawings folder for a person
// to look at).
#include "SteepFixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/DxfTestSupport.h"
#include "support/RecordedDrawing.h"
#include "support/SheetWithTables.h"
#include "support/SheetSummary.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>

using namespace steeptest;
using namespace familytest;

namespace {

// The variant laid out by a section choice without asking.
class TSheetVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    void LayOut(int32_t choice) { FSegments = LayoutSections(choice); }
};

class SteepSheetTest : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/data/bin/velta-culvert"));
        Construction = dynamic_cast<TDeclivityRoundCulvertConstruction*>(
            BuiltLibrary().FindChild(culvertguids::DeclivityRoundCulvertConstructions[0]));
        ASSERT_NE(Construction, nullptr);
    }
    // The pipe of 1.25 m on the monolithic foundation under a 6 m embankment of a 12.5 m road, the bed
    // falling by Gradient, a chute of 10 m at 200 ‰ with walls of 1.2 m, the dampener and a raised outlet, slope
    // pitching at both ends; laid out with both section lengths in the layout type given.
    TDeclivityRoundCulvertVariant* Sample(int32_t layoutType, double gradient) {
        TCulvert* culvert = Culverts.AddCulvert();
        culvert->SetExpense(2.0);
        culvert->SetFrostZone(1.6);
        culvert->AddEgSectionPoint(-40, 97, 0);
        culvert->AddEgSectionPoint(40, 103, 0);
        culvert->AddFgSectionPoint(-40, 94, 0);
        culvert->AddFgSectionPoint(-6.25, 106, LeftRoadEdgeCode);
        culvert->AddFgSectionPoint(0, 106, 0);
        culvert->AddFgSectionPoint(6.25, 106, RightRoadEdgeCode);
        culvert->AddFgSectionPoint(40, 94, 0);
        auto* v = culvert->GetVariants().AddVariantOf<TSheetVariant>();
        DesignChute(*v, *Construction, 6.0, 1.25);
        v->PutChannel(100);
        v->SetGradient(gradient);
        v->SetInSlopePitching(0);
        v->SetOutSlopePitching(0);
        v->SetLayoutType(layoutType);
        v->LayOut(steeplayout::Optimal);
        return v;
    }

    TDeclivityRoundCulvertConstruction* Construction = nullptr;
    TSteepProject Project;
    TCulverts Culverts{Project};
};

// The sample stepped by blocks (40 ‰): its counts by layer and type equal the committed summary; the inclined
// sample (100 ‰) passes the audit too.
TEST_F(SteepSheetTest, FourViewsAndTheTablesAuditAsDxf) {
    REQUIRE_EZDXF();
    struct TCase {
        int32_t Layout;
        double Gradient;
        const char* Name;
        const char* Golden;
    };
    const TCase cases[] = {{2, -40, "steep_blocks_sheet", "SteepSheetSummary.txt"},
                           {3, -100, "steep_inclined_sheet", nullptr}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeclivityRoundCulvertVariant* v = Sample(c.Layout, c.Gradient);
        ASSERT_FALSE(v->Segments().empty());
        ASSERT_EQ(v->LayoutType(), c.Layout);
        TDrawing drawing;
        const auto [ls, plan, facade, section, works, blocks] = DrawSheetWithTables(drawing, *v);
        EXPECT_LT(plan.Top, ls.Bottom);
        EXPECT_GT(section.Left, facade.Left);
        EXPECT_GT(works.Right, works.Left);
        EXPECT_GT(blocks.Right, blocks.Left);

        const TSheetSummary sheet = EzdxfSheetSummary(drawing, QString::fromLatin1(c.Name));
        EXPECT_EQ(sheet.Errors, QJsonArray());
        EXPECT_EQ(sheet.Fixes, QJsonArray());
        if (!c.Golden)
            continue;
        const QString golden =
            QStringLiteral(VELTA_SOURCE_DIR "/tests/culverts/steep/fixtures/") + QString::fromLatin1(c.Golden);
        EXPECT_EQ(sheet.Counts.toStdString(), CommittedSummary(golden, sheet.Counts));
    }
}

} // namespace
