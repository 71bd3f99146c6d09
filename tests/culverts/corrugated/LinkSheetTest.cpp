// The general corrugated variant's pipe drawn link by link on a sheet, for both kinds, on the build's
// constructions library: the four views (long section and plan at 1:100, inlet facade and cross-section
// at 1:50) each on a layer of its own, written as DXF and read back by ezdxf (the files stay in the build
// tree's drawings folder for a person to look at).
#include "GeneralFixture.h"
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

class GofferedLinkSheet : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                   .filePath(QStringLiteral("data/bin/velta-culvert")));
        Library = familytest::LoadShippedLibrary();
        Culvert->SetExpense(2.0);
        Culvert->SetFrostZone(1.2);
        AddRoadEmbankment(*Culvert, 106, 15);
    }

    // Draws a variant of Construction (two pipes of 2.0 m, a bevelled screen-block inlet and a vertical
    // screen-block outlet, no pitching, gradient 5 ‰, laid out in Mode's links) and compares the sheet's
    // counts with the committed summary Name.
    void Sheet(const QUuid& guid, int32_t mode, const QString& name) {
        auto* construction = dynamic_cast<TGofferedRoundCulvertConstruction*>(Library->FindChild(guid));
        ASSERT_NE(construction, nullptr);
        TTestGeneralVariant v(&Culvert->GetVariants());
        v.SetConstruction(construction);
        v.PutChannel(100);
        v.Force(2, 2.0, v.FillHeight());
        v.ForceEnds(1, 0);
        v.ForceGradient(5);
        v.SetInChannelPitching(-1);
        v.SetInSlopePitching(-1);
        v.SetOutSlopePitching(-1);
        v.SetOutChannelPitching(-1);
        v.ForceSegments(v.LayoutSections(mode), 1);
        ASSERT_FALSE(v.Segments().empty());
        v.SetCushionThickness(v.GetAlbumCushionThickness());

        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        DrawFourViewsOnLayers(drawing, maker, v);
        const TSheetSummary sheet = EzdxfSheetSummary(drawing, name);
        EXPECT_EQ(sheet.Errors, QJsonArray());
        EXPECT_EQ(sheet.Fixes, QJsonArray());
        const QString golden = QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                                   .filePath(QStringLiteral("tests/culverts/corrugated/fixtures/") + name +
                                             QStringLiteral(".txt"));
        // VELTA_UPDATE_FIXTURES=1 rewrites the summary after a deliberate change of the drawings.
        if (qEnvironmentVariableIntValue("VELTA_UPDATE_FIXTURES") == 1)
            dxftest::WriteBytes(golden, sheet.Counts.toUtf8());
        EXPECT_EQ(sheet.Counts.toStdString(), QString::fromUtf8(dxftest::ReadBytes(golden)).toStdString());
    }

    std::unique_ptr<TCulvertConstructions> Library = std::make_unique<TCulvertConstructions>();
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
};

} // namespace

// The general kind in 0.91 m links: ezdxf's audit finds nothing and the counts equal the summary.
TEST_F(GofferedLinkSheet, GeneralKindAuditsAsDxf) {
    REQUIRE_EZDXF();
    Sheet(culvertguids::GofferedRoundCulvertConstructionGeneral, 0, QStringLiteral("LinkSheetGeneral"));
}

// Kind 185 in its 1.05 m links: no rings in the long section, rings in plan.
TEST_F(GofferedLinkSheet, Kind185AuditsAsDxf) {
    REQUIRE_EZDXF();
    Sheet(culvertguids::GofferedRoundCulvertConstruction185, 2, QStringLiteral("LinkSheet185"));
}
