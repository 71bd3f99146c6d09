// A general corrugated pipe's four sheet views on the build's constructions library: the longitudinal
// section and the plan at 1:100, the inlet facade and the cross-section at 1:50, each on a layer of its
// own, written as DXF and read back by ezdxf (the files stay in the build tree's drawings folder for a
// person to look at).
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

class GofferedSheet : public GeneralSheetFixture {
protected:
    void SetUp() override {
        GeneralSheetFixture::SetUp();
        AddRoadEmbankment(*Culvert, 106, 15);
    }
};

} // namespace

// Two pipes of 3.0 m, a bevelled screen-block inlet and a plug outlet, P1 slabs on the slopes and in the
// inlet channel, concrete in the outlet channel, gradient 5 ‰: ezdxf's audit finds nothing. What the views
// draw is checked by their geometry on the installed library (CorrugatedSheetGeometryTest).
TEST_F(GofferedSheet, FourViewsAuditAsDxf) {
    REQUIRE_EZDXF();
    TTestGeneralVariant v(&Culvert->GetVariants());
    Lay(v, 2, 3.0, 1, 2, 5, {1, 1, 1, 0});
    ASSERT_FALSE(v.Segments().empty());
    v.SetCushionThickness(v.GetAlbumCushionThickness());

    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    const auto [ls, plan, facade, section] = DrawFourViewsOnLayers(drawing, maker, v);
    EXPECT_LT(plan.Top, ls.Bottom);
    EXPECT_GT(facade.Left, ls.Left);
    EXPECT_GT(section.Left, facade.Left);
    EXPECT_LT(section.Bottom, section.Top);

    const TSheetSummary sheet = EzdxfSheetSummary(drawing, QStringLiteral("corrugated_general_sheet"));
    EXPECT_EQ(sheet.Errors, QJsonArray());
    EXPECT_EQ(sheet.Fixes, QJsonArray());
}
