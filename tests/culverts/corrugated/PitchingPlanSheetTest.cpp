// The corrugated pitching in plan on the build's constructions library: general pipes with every end type
// and every pitching type of the four zones, their plans drawn on one sheet (each on a layer of its own),
// written as DXF and read back by ezdxf (the file stays in the build tree's drawings folder for a person to
// look at).
#include "GeneralSheetFixture.h"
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

class GofferedPitchingSheet : public GeneralSheetFixture {
protected:
    void SetUp() override {
        GeneralSheetFixture::SetUp();
        Culvert->PutAngle(75);
        AddRoadEmbankment(*Culvert, 106, 15);
    }
};

} // namespace

// Two pipes of 3.0 m on a skewed crossing (75°), four plans one under the other: monolithic concrete with
// vertical screen-block ends, P1 slabs with bevelled screen-block ends, GP blocks with vertical bridges,
// rock fill with bevelled bridges, the gradient alternating in sign so that each end type stands at both
// ends. ezdxf's audit finds nothing and the counts by layer and type equal the committed summary.
TEST_F(GofferedPitchingSheet, EveryPitchingAndEndTypeAuditsAsDxf) {
    REQUIRE_EZDXF();
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    struct TCase {
        const char* Layer;
        int32_t Pitching, Inlet, Outlet;
        double Gradient;
        int32_t Holes;
        double Diameter;
    };
    const TCase cases[] = {{"PLAN0", 0, 0, 1, 5, 2, 3.0}, {"PLAN1", 1, 1, 0, -5, 2, 3.0}, {"PLAN2", 2, 2, 3, 5, 2, 3.0},
                           {"PLAN3", 3, 3, 2, -5, 1, 2.0}};
    double top = 0;
    for (const TCase& c : cases) {
        TTestGeneralVariant v(&Culvert->GetVariants());
        Lay(v, c.Holes, c.Diameter, c.Inlet, c.Outlet, c.Gradient,
            {c.Pitching, c.Pitching, c.Pitching, c.Pitching});
        ASSERT_FALSE(v.Segments().empty()) << c.Layer;
        v.SetCushionThickness(v.GetAlbumCushionThickness());
        UseLayer(drawing, maker, c.Layer);
        TCadFrame rect{};
        try {
            v.DrawPlan(maker, true, 0, top, 0.01, 0.01, rect);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.Layer << ": " << e.what();
        }
        EXPECT_LT(rect.Bottom, rect.Top) << c.Layer;
        top = rect.Bottom - 20;
    }

    const TSheetSummary sheet = EzdxfSheetSummary(drawing, QStringLiteral("corrugated_pitching_plan_sheet"));
    EXPECT_EQ(sheet.Errors, QJsonArray());
    EXPECT_EQ(sheet.Fixes, QJsonArray());
    const QString golden = QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                               .filePath(QStringLiteral("tests/culverts/corrugated/fixtures/PitchingPlanSheetSummary.txt"));
    // VELTA_UPDATE_FIXTURES=1 rewrites the summary after a deliberate change of the drawings.
    if (qEnvironmentVariableIntValue("VELTA_UPDATE_FIXTURES") == 1)
        dxftest::WriteBytes(golden, sheet.Counts.toUtf8());
    EXPECT_EQ(sheet.Counts.toStdString(), QString::fromUtf8(dxftest::ReadBytes(golden)).toStdString());
}

// The frame a plan reports holds everything the plan draws, its pitching, berms and skewed heads on the
// 75° crossing included, so that the sheet can put the next view below it: each of the four plans of the
// sheet above, drawn alone, lies inside its frame.
TEST_F(GofferedPitchingSheet, EachPlansFrameHoldsWhatItDraws) {
    struct TCase {
        int32_t Pitching, Inlet, Outlet;
        double Gradient;
        int32_t Holes;
        double Diameter;
    };
    const TCase cases[] = {{0, 0, 1, 5, 2, 3.0}, {1, 1, 0, -5, 2, 3.0}, {2, 2, 3, 5, 2, 3.0}, {3, 3, 2, -5, 1, 2.0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Pitching);
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        TTestGeneralVariant v(&Culvert->GetVariants());
        Lay(v, c.Holes, c.Diameter, c.Inlet, c.Outlet, c.Gradient,
            {c.Pitching, c.Pitching, c.Pitching, c.Pitching});
        v.SetCushionThickness(v.GetAlbumCushionThickness());
        TCadFrame rect{};
        v.DrawPlan(maker, true, 0, 0, 0.01, 0.01, rect);
        ASSERT_GT(maker.Block->Entities().Count(), 0);
        maker.Block->UpdateExtents();
        ASSERT_TRUE(maker.Block->ExtentsValid());
        const TCadFrame drawn = maker.Block->Extents();
        EXPECT_LE(rect.Left, drawn.Left + 1e-6);
        EXPECT_LE(rect.Bottom, drawn.Bottom + 1e-6);
        EXPECT_GE(rect.Right, drawn.Right - 1e-6);
        EXPECT_GE(rect.Top, drawn.Top - 1e-6);
    }
}
