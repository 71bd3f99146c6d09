// The series 1484 pipe's drawings on one sheet, each on a layer of its own as the drawing sheet places
// them, on the library the build compiles: the longitudinal section, the plan, the inlet-head facade,
// the cross-section and the works quantities and block specification tables from the installation's
// "Hats" folder, written as DXF and read back by ezdxf (the files stay in the build tree for a person to
// look at). And every case the construction offers draws its facade and cross-section.
#include "HatsFixture.h"
#include "Round1484Fixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Exception.h"
#include "support/DxfTestSupport.h"
#include "support/RecordedDrawing.h"
#include "support/SheetWithTables.h"
#include "support/SheetSummary.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <cmath>

using namespace round1484test;
using namespace familytest;

namespace {

class Round1484SheetTest : public roundtest::THatsEnvironment {
protected:
    void SetUp() override {
        roundtest::THatsEnvironment::SetUp();
        Project.Library = LoadShippedTestLibrary();
        Loaded = true;
    }
    TProject1484 Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;
    bool Loaded = false;

    TTestConstruction1484* Construction() {
        return dynamic_cast<TTestConstruction1484*>(Project.Library->FindChild(culvertguids::RoundCulvertConstruction1484));
    }
    // Holes lines of D on foundation Basis of the build (road kind) with raised heads (the only ones offered
    // for more than one line) under a 5 m
    // embankment of a 12 m road, the tray falling 10 ‰, laid out in 2.01 and 3.02 m sections.
    TTestVariant1484* Sample(uint8_t kind, int32_t basis, int32_t holes, double d) {
        const double fill = 5;
        Culvert = Culverts.AddCulvert();
        AddRoadSection(*Culvert, fill);
        Culvert->SetFrostZone(1.6);
        auto* v = static_cast<TTestVariant1484*>(Construction()->CreateVariant(Culvert->GetVariants()));
        v->Force(kind, basis, holes, d, 1, 1, fill);
        v->PutChannel(99.5);
        v->SetGradient(-10);
        v->SetInSlopePitching(-1);
        v->SetOutSlopePitching(-1);
        v->SetInChannelPitching(-1);
        v->SetOutChannelPitching(-1);
        const TCulvertSegments sections = v->LayoutSections(2);
        EXPECT_FALSE(sections.empty());
        v->ForceSegments(sections);
        return v;
    }
};

// The road sample: D 1.25, two lines, foundation type 1; its counts by layer and type equal the committed
// summary. The railway sample (type 2) passes the audit too.
TEST_F(Round1484SheetTest, FourDrawingsAndTheTablesAuditAsDxf) {
    REQUIRE_EZDXF();
    ASSERT_TRUE(Loaded);
    ASSERT_NE(Construction(), nullptr);
    struct TCase {
        uint8_t Kind;
        int32_t Basis;
        const char* Name;
        const char* Golden;
    };
    const TCase cases[] = {{0, 1, "round1484_road_sheet", "Round1484RoadSheetSummary.txt"},
                           {1, 2, "round1484_railway_sheet", nullptr}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestVariant1484* v = Sample(c.Kind, c.Basis, 2, 1.25);
        TDrawing drawing;
        const auto [ls, plan, facade, section, works, blocks] = DrawSheetWithTables(drawing, *v);
        EXPECT_LT(plan.Top, ls.Bottom);
        EXPECT_GT(works.Right, works.Left);
        EXPECT_GT(blocks.Right, blocks.Left);

        const TSheetSummary sheet = EzdxfSheetSummary(drawing, QString::fromLatin1(c.Name));
        EXPECT_EQ(sheet.Errors, QJsonArray());
        EXPECT_EQ(sheet.Fixes, QJsonArray());
        if (!c.Golden)
            continue;
        const QString golden =
            QStringLiteral(VELTA_SOURCE_DIR "/tests/culverts/round1484/fixtures/") + QString::fromLatin1(c.Golden);
        EXPECT_EQ(sheet.Counts.toStdString(), CommittedSummary(golden, sheet.Counts));
    }
}

// Every case the construction offers (build, foundation type, lines, diameter, head) draws its facade and
// cross-section from the library's rows without raising.
TEST_F(Round1484SheetTest, EveryOfferedCaseDrawsItsFacadeAndCrossSection) {
    ASSERT_TRUE(Loaded);
    TTestConstruction1484* c = Construction();
    ASSERT_NE(c, nullptr);
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    int cases = 0;
    for (uint8_t kind : {uint8_t(0), uint8_t(1)})
        for (const QString& basisText : c->GetBasisTypes(0, kind, 30.0, false)) {
            const int32_t basis = StrToBasisType(basisText);
            for (int32_t n = 1; n <= 3; ++n)
                for (double d : c->GetHoleHeights(n, 0, 0.003, 30.0, basis, kind, false)) {
                    const double fill = c->GetMaxFillHeight(basis, kind, d);
                    if (fill <= 0)
                        continue;
                    for (const QString& text : c->GetHeadTypes(n, 0, d, 0.003, 0, true, kind, false)) {
                        const int32_t head = StrToHeadType(text);
                        std::unique_ptr<TCulvertVariant> owned = c->CreateVariant();
                        auto* v = static_cast<TTestVariant1484*>(owned.get());
                        v->Force(kind, basis, n, d, head, head, fill);
                        SCOPED_TRACE(QStringLiteral("kind %1 basis %2 n %3 D %4 head %5")
                                         .arg(kind).arg(basis).arg(n).arg(d).arg(head).toStdString());
                        ++cases;
                        TCadFrame facade{}, section{};
                        try {
                            // At 1:100, where the hatches' fills are small; the rows' checks do not
                            // depend on the scale.
                            v->DrawInletFacade(maker, facade, 0, 0, 0.01);
                            v->DrawCrossSection(maker, section, 0, 0, 0.01);
                        } catch (const Exception& e) {
                            ADD_FAILURE() << e.Message().toStdString();
                        }
                        EXPECT_LT(section.Bottom, section.Top);
                        EXPECT_TRUE(std::isfinite(section.Bottom));
                    }
                }
        }
    EXPECT_GT(cases, 20);
}

} // namespace
