// The round pipes' drawing sheets checked by their geometry through the shared sheet check: a variant of
// each kind on the installation's library, under embankments of 3, 6 and 12 m with one line of pipes and
// the most its construction allows, laid out by the program, its sheet placed by the drawing sheet at
// 1:100 and 1:50 and read back by ezdxf. The check's own faults are shown here too: a view dragged into
// its neighbour, a text moved onto another and a hatched opening are each found.
#include "HatsFixture.h"
#include "LongFixture.h"
#include "StandardFixture.h"
#include "UnfoundationFixture.h"

#include "culverts/model/CulvertsCulvert.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/core/PosArray.h"
#include "support/DxfTestSupport.h"
#include "support/SheetGeometryCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace roundtest;

namespace {

// The issue that repairs the rows marked below.
constexpr int RoundIssue = 111;
// The rows whose sheets fail the check today: none.
const std::set<std::string> KnownFailures = {};

// A round variant to draw: its construction, foundation, diameter, head types, gradient (‰), the
// layout option its LayoutSections takes and the pitching type of its slopes and channels (-1 none).
struct TKind {
    const char* Name;
    QUuid Construction;
    int32_t Basis;
    double Diameter;
    int32_t InletHead, OutletHead;
    double Gradient;
    int32_t Layout;
    int32_t Pitching = -1;
};

const TKind Kinds[] = {
    {"standard", roundguids::RoundCulvertConstruction, 1, 1.25, 1, 0, -10, 6},
    {"standard_pitched", roundguids::RoundCulvertConstruction, 3, 1.5, 0, 0, 10, 6, 0},
    {"railway", roundguids::RoundCulvertConstructionRailway, 3, 1.5, 1, 1, -10, 6},
    {"2175", roundguids::RoundCulvertConstruction2175, 0, 1.0, 0, 0, 5, 6},
    {"long_T_basis0", roundguids::LongLengthRoundCulvertConstructions[0], 0, 1.2, 0, 0, -20, 0},
    {"long_TBP_basis1", roundguids::LongLengthRoundCulvertConstructions[2], 1, 1.2, 0, 0, -20, 0},
    {"long_TFP_basis3", roundguids::LongLengthRoundCulvertConstructions[8], 3, 1.4, 0, 0, 15, 0},
    {"no_foundation", roundguids::UnfoundationRoundCulvertConstruction, 0, 1.0, 1, 0, -10, 2},
};

using TSheetRow = sheetcheck::TSheetRow<TKind>;

std::vector<TSheetRow> Rows() {
    return sheetcheck::SheetRows(Kinds);
}

// The installation's library with the standard, long-length and no-foundation constructions made by
// their test classes.
std::unique_ptr<TCulvertConstructions> LoadSheetLibrary() {
    std::vector<QUuid> guids = {
        roundguids::RoundCulvertConstruction, roundguids::RoundCulvertConstructionRailway,
        roundguids::RoundCulvertConstruction2175, roundguids::UnfoundationRoundCulvertConstruction};
    guids.insert(guids.end(), std::begin(roundguids::LongLengthRoundCulvertConstructions),
                 std::end(roundguids::LongLengthRoundCulvertConstructions));
    return LoadRoundLibraryWith(guids, [](const QUuid& g) -> std::unique_ptr<TCulvertConstruction> {
        if (g == roundguids::UnfoundationRoundCulvertConstruction)
            return std::make_unique<TUnfTestConstruction>();
        if (std::find(std::begin(roundguids::LongLengthRoundCulvertConstructions),
                      std::end(roundguids::LongLengthRoundCulvertConstructions),
                      g) != std::end(roundguids::LongLengthRoundCulvertConstructions))
            return std::make_unique<TLongTestConstruction>(g);
        return std::make_unique<TStdTestConstruction>(g);
    });
}

// A family application whose "Support" folder holds the concrete hatch the heads are filled with.
class RoundSheetGeometryTest : public THatsEnvironment {
protected:
    void SetUp() override {
        THatsEnvironment::SetUp();
        Project.Library = LoadSheetLibrary();
    }

    // The variant of Kind under an embankment of Height, laid out by the program.
    TCulvertVariant* Make(const TKind& c, double height, bool mostHoles) {
        TCulvert* culvert = Culverts.AddCulvert();
        sheetcheck::AddEmbankment(*culvert, height);
        auto* construction = dynamic_cast<TCulvertConstruction*>(Project.Library->FindChild(c.Construction));
        EXPECT_NE(construction, nullptr);
        if (!construction)
            return nullptr;
        const int32_t holes = mostHoles ? construction->GetMaxHoleCount() : 1;
        TCulvertVariant* v = construction->CreateVariant(culvert->GetVariants());
        const double fill = height;
        if (auto* s = dynamic_cast<TStdTestVariant*>(v)) {
            s->Force(c.Basis, holes, c.Diameter, c.InletHead, c.OutletHead);
            s->ForceFill(fill);
        } else if (auto* l = dynamic_cast<TLongTestVariant*>(v)) {
            l->Force(c.Basis, holes, c.Diameter, fill);
        } else if (auto* u = dynamic_cast<TUnfTestVariant*>(v)) {
            u->Force(c.Diameter, c.InletHead, c.OutletHead);
            u->ForceFill(fill);
        }
        v->PutName(QStringLiteral("Вариант 1"));
        v->PutChannel(100);
        v->SetGradient(c.Gradient);
        v->SetInSlopePitching(c.Pitching);
        v->SetOutSlopePitching(c.Pitching);
        v->SetInChannelPitching(c.Pitching);
        v->SetOutChannelPitching(c.Pitching);
        const TCulvertSegments sections = v->LayoutSections(c.Layout);
        if (auto* s = dynamic_cast<TStdTestVariant*>(v))
            s->ForceSegments(sections);
        else if (auto* l = dynamic_cast<TLongTestVariant*>(v))
            l->ForceSegments(sections);
        else if (auto* u = dynamic_cast<TUnfTestVariant*>(v))
            u->ForceSegments(sections);
        return v;
    }

    // A pipe's opening is its inner diameter.
    static std::vector<sheetcheck::TOpening> Openings(TCulvertVariant& v) {
        return {{v.GetHoleHeight(), v.GetHoleHeight()}};
    }

    TRoundProject Project;
    TCulverts Culverts{Project};
};

class RoundSheetGeometryTestRows : public RoundSheetGeometryTest, public ::testing::WithParamInterface<TSheetRow> {};

TEST_P(RoundSheetGeometryTestRows, SheetsPassTheGeometryCheck) {
    SKIP_WITHOUT_EZDXF();
    const TSheetRow& row = GetParam();
    TCulvertVariant* v = Make(*row.Kind, row.Embankment, row.MostHoles);
    ASSERT_NE(v, nullptr);
    sheetcheck::CheckRow(*v, QStringLiteral("round_") + QString::fromStdString(row.Name()), Openings(*v),
                         KnownFailures.count(row.Name()) ? RoundIssue : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoundSheetGeometryTestRows, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TSheetRow>& info) { return info.param.Name(); });

// The problems the standard kind's sheet under 6 m at 1:100 has once Alter changed it, beyond those it
// has as drawn.
std::vector<std::string> AlteredProblems(TCulvertVariant& v, const char* name, const sheetcheck::TAlteration& alter) {
    const std::vector<sheetcheck::TOpening> openings{{v.GetHoleHeight(), v.GetHoleHeight()}};
    const auto drawn = sheetcheck::Problems(v, {sheetcheck::BuildSheet(v, 0.01, QStringLiteral("check_drawn"))}, openings);
    const auto altered = sheetcheck::Problems(v, {sheetcheck::BuildSheet(v, 0.01, QLatin1String(name), alter)}, openings);
    std::vector<std::string> added;
    if (drawn.empty() || altered.empty())
        return added;
    auto plain = [](std::string p) { return p.substr(p.find(": ") + 2); };
    std::set<std::string> before;
    for (const std::string& p : drawn.front())
        before.insert(plain(p));
    for (const std::string& p : altered.front())
        if (!before.count(plain(p)))
            added.push_back(p);
    return added;
}

bool Has(const std::vector<std::string>& problems, const std::string& a, const std::string& b) {
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
        return p.find(a) != std::string::npos && p.find(b) != std::string::npos;
    });
}

TEST_F(RoundSheetGeometryTest, TheCheckFindsADraggedViewAMovedTextAndAHatchedOpening) {
    SKIP_WITHOUT_EZDXF();
    TCulvertVariant* v = Make(Kinds[0], 6, false);
    ASSERT_NE(v, nullptr);

    // The plan dragged up 10 mm into the long section above it (the sheets keep 10 mm between views).
    const auto dragged = AlteredProblems(*v, "check_dragged", [&](sheetcheck::TBuiltSheet& s, TDrawing& d) {
        s.Sheet.MoveElement(TDraftSheet::dePlan, 0, TDraftSheet::Gap + 10);
        s.Sheet.Build(d, *v, s.Settings, nullptr);
    });
    EXPECT_TRUE(Has(dragged, "LONG [", "overlaps PLAN [")) << ::testing::PrintToString(dragged);

    // The first level mark of the long section moved onto the second.
    const auto moved = AlteredProblems(*v, "check_text", [](sheetcheck::TBuiltSheet&, TDrawing& d) {
        std::vector<TDwgText*> marks;
        TDwgBlock* space = d.ModelSpace();
        for (int32_t i = 0; i < space->Entities().Count(); ++i)
            if (auto* t = dynamic_cast<TDwgText*>(space->Entities().GetEntity(i)))
                if (t->Text().startsWith(QLatin1String("H")) && t->Text().contains(QLatin1Char('=')))
                    marks.push_back(t);
        ASSERT_GE(marks.size(), 2u);
        marks[0]->SetPosition(marks[1]->Position());
    });
    EXPECT_TRUE(Has(moved, "overprints text \"H", "on LONG")) << ::testing::PrintToString(moved);

    // The cross-section hatched over its whole frame.
    const auto hatched = AlteredProblems(*v, "check_hatch", [](sheetcheck::TBuiltSheet& s, TDrawing& d) {
        const TCadFrame f = s.Sheet.Extents(TDraftSheet::deCrossSection);
        TDwgMaker maker(&d);
        maker.Layer = d.Layers().FindLayer(sheetcheck::ElementLayer(TDraftSheet::deCrossSection));
        TPosArray outline;
        outline.AddPos({f.Left + 1, f.Bottom + 1});
        outline.AddPos({f.Right - 1, f.Bottom + 1});
        outline.AddPos({f.Right - 1, f.Top - 1});
        outline.AddPos({f.Left + 1, f.Top - 1});
        maker.Hatch(outline, 3, 0.5, 0);
    });
    EXPECT_TRUE(Has(hatched, "SECTION: hatch", "covers the opening")) << ::testing::PrintToString(hatched);
    // Each alteration keeps its sheet's file and picture.
    for (const char* name : {"check_dragged", "check_text", "check_hatch"}) {
        EXPECT_TRUE(QFile::exists(QStringLiteral("sheet_geometry/%1.dxf").arg(QLatin1String(name)))) << name;
        EXPECT_TRUE(QFile::exists(QStringLiteral("sheet_geometry/%1.png").arg(QLatin1String(name)))) << name;
    }
}

} // namespace
