// The corrugated pipes' sheets checked by their geometry through the shared sheet check, by all of its
// rules: the general variant and series 186, 187 and 114 on the installation's library with every pitching
// type each offers, under embankments of 3, 6 and 12 m with one pipe and the most the construction allows,
// laid out as the layout dialog answers, and a designer's culvert; each sheet placed by the drawing sheet
// at 1:100 and 1:50 and read back by ezdxf.
#include "GeneralFixture.h"
#include "Series186Fixture.h"
#include "SeriesFixture.h"
#include "support/DxfTestSupport.h"
#include "support/SheetGeometryCheck.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsCulvert.h"
#include "qfc/Stream.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/core/PosArray.h"
#include "qvtap/VeltaTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace gofferedtest;

namespace {

// The issue that repairs the rows marked below.
constexpr int CorrugatedIssue = 126;
// The rows whose sheets fail the check today for more than texts on strokes: none. Texts on outlines
// (TextsOnStrokes below): the outlet channel's rock fill in the series 114 plan, whose end width stands on
// the field's end.
const std::set<std::string> KnownFailures = {};

// The rows whose only problems are texts lying on the strokes of their views (or level marks off their
// shelves), which the sheets' text placement is to clear; any other problem fails them.
const std::set<std::string> TextsOnStrokes = {};

// This family's callouts are checked by the strict rule: every leader ends on a stroke of its element or in
// a hatch's filled area, and no shelf stands without its text.
[[maybe_unused]] const bool CalloutRuleSet =
    (sheetcheck::SetCalloutRule(sheetcheck::TCalloutRule::Strict), true);

// Every leader of a callout or of a shelved number outside the plan runs through no outline but its target's.
[[maybe_unused]] const bool LeaderRuleSet = (sheetcheck::SetLeadersThroughOutlines(true), true);

// Every dimension line carries its number: on the line, past an end on the line carried on, or on a shelf
// led from the line.
[[maybe_unused]] const bool NumbersRuleSet = (sheetcheck::SetNumbersOnLines(true), true);

sheetcheck::TMark Mark(const std::string& row) {
    return sheetcheck::RowMark(row, KnownFailures, CorrugatedIssue, TextsOnStrokes);
}

enum TKindId { kGeneral, k186, k187, k114 };

// A kind: its construction and the pitching of its inlet channel, inlet slope, outlet slope and outlet
// channel (-1 none, 0 monolithic concrete, 1 plates П-1, 2 ГП plates, 3 rock fill in a channel).
struct TKind {
    const char* Name;
    TKindId Id;
    QUuid Construction;
    std::array<int32_t, 4> Pitching;
};

// Every pitching type a construction offers, each in some zone: the constructions offer none, concrete,
// П-1 and ГП plates (series 114 no ГП plates) and rock fill in the channels where the discharge a pipe
// carries allows it.
const TKind Kinds[] = {
    {"general", kGeneral, culvertguids::GofferedRoundCulvertConstructionGeneral, {1, 1, 1, 0}},
    {"general_GP", kGeneral, culvertguids::GofferedRoundCulvertConstructionGeneral, {2, 2, 2, 2}},
    {"general_rock_fill", kGeneral, culvertguids::GofferedRoundCulvertConstructionGeneral, {3, 0, 0, 3}},
    {"186", k186, culvertguids::GofferedRoundCulvertConstruction186, {-1, -1, -1, -1}},
    {"186_P1", k186, culvertguids::GofferedRoundCulvertConstruction186, {1, 1, 1, 1}},
    {"187", k187, culvertguids::GofferedRoundCulvertConstruction187, {0, 0, 0, 0}},
    {"187_GP", k187, culvertguids::GofferedRoundCulvertConstruction187, {2, 2, 2, 2}},
    {"114", k114, culvertguids::GofferedRoundCulvertConstruction114, {0, 0, 0, 0}},
    {"114_P1_rock_fill", k114, culvertguids::GofferedRoundCulvertConstruction114, {3, 1, 1, 3}},
};

using TRow = sheetcheck::TSheetRow<TKind>;

std::vector<TRow> Rows() {
    return sheetcheck::SheetRows(Kinds);
}

// The ends at which a corrugated plan draws a head: a screen block (end type div 2 = 0) is drawn, a
// cement-soil bulkhead is not. A rising pipe (gradient 0 or more) has its outlet at the left.
sheetcheck::TPlanHeads PlanHeads(TCulvertVariant& v) {
    const bool rising = v.GetGradient() >= 0;
    const int32_t left = rising ? v.OutletHeadType() : v.InletHeadType();
    const int32_t right = rising ? v.InletHeadType() : v.OutletHeadType();
    // A screen block is drawn line by line.
    return {left / 2 == 0, right / 2 == 0, false};
}

// The design a corrugated variant is checked against: the depths it is founded at, from the library rows its
// inputs take and the corrugated pipes' rules, never from the variant's own depth computation. The bed under
// the pipe is the wall (the general pipe's 0.91 mm sheet foundation row's byte 28, series 186's foundation
// row's byte 28, the series' sheet row of the inlet's end, all in millimetres) and the cushion (the general
// pipe's and series 186's as the designer gives it, the series' head row's); a head's footing is 1.5 m under
// an end with a screen block, 1.0 m under another, with the wall, or as deep as the frost goes, 0.25 m
// deeper under a screen block, 0.7 of it under another, the deeper. The inlet's slope pitching rises its
// pitching row's height (byte 88 concrete, 104 plates П-1, 52 ГП plates) over the inlet's bottom, or the
// headwater and 0.25 m, the higher. The pipe's ends, where its heads stand with no setback: the layout's
// links end to end laid centred on the design's slope points (sheetcheck::PipeEnds) with each end's part,
// shifted along the pipe by the ends' unlike lengths:
// - the general pipe: a vertical end one link (the layout's sheet) and 0.0325 m (the 185 kind's 0.045 m), a
//   bevelled end (odd type) as many links as its end row gives (byte 209) a pipe line and that; the pipe
//   shifted 0.15 m towards a bevelled end where the other is not;
// - series 186: a vertical end a link of 1.0 m and 0.05 m, a bevelled end the diameter over 0.5 m less two
//   links of 1.0 m; shifted as the general pipe;
// - series 187 and 114: the layout holds the end links; the pipe shifted by half the difference of the
//   ends' additions (0.2 m for end type 2, 0.5 m for 3, none for the others) towards the smaller's end.
sheetcheck::TDesign CorrugatedDesign(TCulvertVariant& v) {
    sheetcheck::TDesign d;
    d.HatchesInOutlines = true;
    // The long section draws the tray as the corrugated wall's waves.
    d.CorrugatedTray = true;
    double wall = 0, cushion = 0;
    if (auto* series = dynamic_cast<TGofferedSeriesRoundCulvertVariant*>(&v)) {
        const auto& at = series->Offsets();
        TLibraryRow sheet(at.SheetSize), head(at.HeadSize);
        series->FindSheetRecord(v.InletHeadType(), sheet);
        series->FindHeadRecord(head, -1, false);
        wall = sheet.Metres(at.SheetThickness) / 1000;
        cushion = head.Metres(at.CushionThickness);
    } else if (auto* s186 = dynamic_cast<TGofferedRoundCulvertVariant186*>(&v)) {
        TLibraryRow foundation(36);
        s186->FindFoundationRecord(foundation);
        wall = foundation.Metres(28) / 1000;
        cushion = s186->GetCushionThickness();
    } else if (auto* general = dynamic_cast<TGofferedRoundCulvertVariant*>(&v)) {
        TLibraryRow foundation(36);
        general->FindSheetFoundationRecord(foundation, TGofferedRoundCulvertVariant::Sheet091);
        wall = foundation.Metres(28) / 1000;
        cushion = general->GetCushionThickness();
    } else {
        ADD_FAILURE() << "no rule founds the corrugated variant";
    }
    d.Foundation = wall + cushion;
    const double frost = v.GetCulvertObject()->FrostZone();
    const int32_t ends[2] = {v.InletHeadType(), v.OutletHeadType()};
    for (size_t i = 0; i < 2; ++i) {
        const bool screen = TCustomGofferedRoundCulvertVariant::HasScreenBlock(ends[i]);
        d.HeadFoundations[i] =
            sheetcheck::HeadFoundationDepth((screen ? 1.5 : 1.0) + wall, v.GetGradient(), screen ? frost + 0.25 : 0.7 * frost);
    }
    d.InletPitchingHeight = sheetcheck::InletPitchingHeight(v, {88, 104, 52});
    const double g = v.GetGradient(), sign = g > 0 ? 1 : g < 0 ? -1 : 0;
    double parts[2] = {0, 0}, shift = 0;
    const auto bevelled = [](int32_t type) { return type % 2 == 1; };
    if (dynamic_cast<TGofferedSeriesRoundCulvertVariant*>(&v)) {
        const auto extra = [](int32_t type) { return type == 2 ? 0.2 : type == 3 ? 0.5 : 0.0; };
        shift = sign * (extra(ends[1]) - extra(ends[0])) / 2;
    } else if (dynamic_cast<TGofferedRoundCulvertVariant186*>(&v)) {
        for (size_t i = 0; i < 2; ++i)
            parts[i] = bevelled(ends[i]) ? 1.0 * std::round(v.GetHoleHeight() / 0.5 - 2) : 1.0 + 0.05;
        shift = sign * ((ends[1] % 2) - (ends[0] % 2)) * 0.15;
    } else if (auto* general = dynamic_cast<TGofferedRoundCulvertVariant*>(&v)) {
        const double sheet = v.Segments().empty() ? 0 : v.Segments().front().Length;
        const double wall = general->Is185() ? 0.045 : 0.0325;
        for (size_t i = 0; i < 2; ++i) {
            TLibraryRow row(209 + 4);
            if (bevelled(ends[i]))
                general->FindEndRecord(ends[i], row, sheet);
            parts[i] = (bevelled(ends[i]) ? sheet * row.Int32(209) / v.GetHoleCount() : sheet) + wall;
        }
        shift = sign * ((ends[1] % 2) - (ends[0] % 2)) * 0.15;
    }
    sheetcheck::SetHeadFronts(d, v, g, 0, 0, parts, {0, 0}, shift);
    return d;
}

class CorrugatedSheetGeometryTestBase : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        Library = familytest::LoadShippedLibrary();
        Culvert->SetExpense(2.0);
    }

    // The variant of Kind under an embankment of Embankment metres with one pipe or the most, laid out;
    // D is its pipes' diameter.
    std::unique_ptr<TCulvertVariant> Make(const TKind& kind, double embankment, bool mostHoles, double& d,
                                          double fall = 0) {
        sheetcheck::AddEmbankment(*Culvert, embankment, fall);
        auto* construction = dynamic_cast<TCulvertConstruction*>(Library->FindChild(kind.Construction));
        EXPECT_NE(construction, nullptr);
        if (construction == nullptr)
            return nullptr;
        const int32_t holes = mostHoles ? construction->GetMaxHoleCount() : 1;
        const double fill = embankment;
        std::unique_ptr<TCulvertVariant> owned;
        switch (kind.Id) {
        case kGeneral: {
            // Pipes of 2.0 m, a bevelled screen-block inlet and a plug outlet, rising 5 ‰, on the album
            // cushion.
            auto v = std::make_unique<TTestGeneralVariant>(&Culvert->GetVariants());
            d = 2.0;
            v->SetConstruction(construction);
            v->PutChannel(100);
            v->Force(holes, d, fill);
            v->ForceEnds(1, 2);
            v->ForceGradient(5);
            v->ForceSegments(v->LayoutSections(0), 1);
            v->SetCushionThickness(v->GetAlbumCushionThickness());
            owned = std::move(v);
            break;
        }
        case k186: {
            // Pipes of 2.0 m, a bevelled screen-block inlet and a vertical outlet, rising 5 ‰, in 1.0 m links,
            // on the album cushion.
            auto v = std::make_unique<TTest186Variant>(&Culvert->GetVariants());
            d = 2.0;
            v->SetConstruction(construction);
            v->PutChannel(100);
            v->Force(holes, d, fill);
            v->ForceEnds(1, 0);
            v->ForceGradient(5);
            v->ForceSegments(v->LayoutSections(1));
            v->SetCushionThickness(v->GetAlbumCushionThickness());
            owned = std::move(v);
            break;
        }
        case k187: {
            // Pipes of 1.5 m in links of 3.0 m with the last one cut, vertical screen-block ends, 5 ‰.
            auto v = std::make_unique<TTest187Variant>(&Culvert->GetVariants());
            d = 1.5;
            v->SetConstruction(construction);
            v->PutChannel(100);
            v->Force(holes, d, fill);
            v->ForceEnds(0, 0);
            v->ForceGradient(5);
            const TSheetAnswer answer(kind.Construction, {gofferedlayout::GivenLength, 3.0, true, -1});
            v->ForceSegments(v->LayoutSections(-1));
            owned = std::move(v);
            break;
        }
        case k114: {
            // Pipes of 1.5 m in the 152x50 profile, links of 3.0 m, a skewed screen-block inlet, level.
            auto v = std::make_unique<TTest114Variant>(&Culvert->GetVariants());
            d = 1.5;
            v->SetConstruction(construction);
            v->PutChannel(100);
            v->Force(holes, d, fill);
            v->ForceEnds(1, 0);
            v->ForceGradient(0);
            const TSheetAnswer answer(kind.Construction, {gofferedlayout::GivenLength, 3.0, false, 2});
            v->ForceSegments(v->LayoutSections(-1));
            owned = std::move(v);
            break;
        }
        }
        // The pitching, each type one the construction offers for these pipes and this discharge.
        const TPitchings offered =
            construction->GetPitchingTypes(holes, 0, d, Culvert->Expense(), false);
        for (const int32_t type : kind.Pitching)
            EXPECT_TRUE(std::find(offered.begin(), offered.end(), PitchingTypeToStr(type)) != offered.end())
                << kind.Name << " with " << holes << " pipes: " << PitchingTypeToStr(type).toStdString();
        SetPitching(*owned, kind.Pitching[0], kind.Pitching[1], kind.Pitching[2], kind.Pitching[3]);
        return owned;
    }

    // The sheets are drawn with the sheet's CAD font installed, as the program draws them.
    sheetcheck::TSheetFont Font;
    std::unique_ptr<TCulvertConstructions> Library = std::make_unique<TCulvertConstructions>();
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
};

class CorrugatedSheetGeometryTest : public CorrugatedSheetGeometryTestBase, public ::testing::WithParamInterface<TRow> {};

TEST_P(CorrugatedSheetGeometryTest, SheetsPassTheGeometryCheck) {
    REQUIRE_EZDXF();
    const TRow& row = GetParam();
    double d = 0;
    std::unique_ptr<TCulvertVariant> owned = Make(*row.Kind, row.Embankment, row.MostHoles, d);
    ASSERT_NE(owned, nullptr);
    const std::vector<sheetcheck::TOpening> openings(1, {d, d});
    sheetcheck::CheckRow(*owned, QStringLiteral("corrugated_") + QString::fromStdString(row.Name()), openings,
                         Mark(row.Name()), {}, PlanHeads(*owned), CorrugatedDesign(*owned), sheetcheck::TRules::All);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CorrugatedSheetGeometryTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& info) { return info.param.Name(); });

// A designer's culvert: one general pipe under 6 m of embankment on ground falling 5 ‰ across it, carrying
// 2.5 m3/s, all pitched with concrete. A corrugated pipe has no raised head: its bevelled inlet with a
// screen block, the end that rises highest over the channel, stands in for one.
TEST_F(CorrugatedSheetGeometryTestBase, ADesignersCulvertPassesTheGeometryCheck) {
    REQUIRE_EZDXF();
    Culvert->SetExpense(2.5);
    const TKind designer{"designer", kGeneral, culvertguids::GofferedRoundCulvertConstructionGeneral, {0, 0, 0, 0}};
    double d = 0;
    std::unique_ptr<TCulvertVariant> owned = Make(designer, 6, false, d, 5);
    ASSERT_NE(owned, nullptr);
    const std::vector<sheetcheck::TOpening> openings(1, {d, d});
    sheetcheck::CheckRow(*owned, QStringLiteral("corrugated_designer"), openings,
                         Mark("designer"), {}, PlanHeads(*owned), CorrugatedDesign(*owned), sheetcheck::TRules::All);
}

// The design's pipe ends: the general pipe of 2.0 m under 6 m, rising 5 per mille, laid out again with two more
// 0.91 m links after the design was worked out, so that the variant's pipe is 1.82 m longer and each of its ends
// 0.91 m further out, and the drawing with them, while the design's stay. By the design's ends the check finds
// the marks at the ends (H4, H6; a corrugated head has no setback) and under them (H7, H9) off the design's
// levels (0.91 m at 5 per mille, 0.0045 m), the heads away from the pipe's ends and no dimension of the
// structure's length the design gives; by the variant's own ends it finds none of these.
TEST_F(CorrugatedSheetGeometryTestBase, APipeLaidOutAgainAfterTheDesignIsFoundAgainstTheDesignsEnds) {
    REQUIRE_EZDXF();
    double d = 0;
    std::unique_ptr<TCulvertVariant> owned = Make(Kinds[0], 6, false, d);
    ASSERT_NE(owned, nullptr);
    auto* v = dynamic_cast<TTestGeneralVariant*>(owned.get());
    ASSERT_NE(v, nullptr);
    const sheetcheck::TDesign design = CorrugatedDesign(*v);
    sheetcheck::TDesign own = design;
    for (size_t i = 0; i < 2; ++i)
        own.Ends[i] = own.HeadFronts[i] = std::numeric_limits<double>::quiet_NaN();
    TCulvertSegments laid = v->Segments();
    ASSERT_EQ(laid.size(), 1u);
    ASSERT_NEAR(laid.front().Length, 0.91, 1e-9);
    laid.front().Count += 2;
    v->ForceSegments(laid, v->CalcState());
    ASSERT_NEAR(v->GetInletEndOffset() - design.Ends[0], 0.91, 1e-6);
    ASSERT_NEAR(v->GetOutletEndOffset() - design.Ends[1], 0.91, 1e-6);
    sheetcheck::TBuiltSheet sheet = sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("corrugated_check_ends"));
    sheet.Png.clear();
    const std::vector<sheetcheck::TOpening> openings(1, {d, d});
    sheetcheck::ExpectFoundByTheDesignOnly(*v, sheet, openings, PlanHeads(*v), own, design,
                                           {{"level mark \"H4=", "the design gives"},
                                            {"level mark \"H6=", "the design gives"},
                                            {"level mark \"H7=", "the design gives"},
                                            {"level mark \"H9=", "the design gives"},
                                            {"no head outline has a corner at the pipe's end", ""},
                                            {"PLAN: no dimension prints the structure's length between the pipe's ends", ""}});
}

// The problems of Altered beyond those of Drawn.
std::vector<std::string> Added(const std::vector<std::string>& drawn, const std::vector<std::string>& altered) {
    std::vector<std::string> added;
    auto plain = [](const std::string& p) { return p.substr(p.find(": ") + 2); };
    for (const std::string& p : altered)
        if (std::none_of(drawn.begin(), drawn.end(), [&](const std::string& q) { return plain(q) == plain(p); }))
            added.push_back(p);
    return added;
}

using sheetcheck::HasProblem;

// The entities of Drawing on the layer of Element.
template <class TKindOfEntity>
std::vector<TKindOfEntity*> OnLayer(TDrawing& drawing, TDraftSheet::TDraftElement element) {
    std::vector<TKindOfEntity*> found;
    const TDwgLayer* layer = drawing.Layers().FindLayer(sheetcheck::ElementLayer(element));
    TDwgBlock* space = drawing.ModelSpace();
    for (int32_t i = 0; i < space->Entities().Count(); ++i)
        if (auto* e = dynamic_cast<TKindOfEntity*>(space->Entities().GetEntity(i)); e && e->Layer() == layer)
            found.push_back(e);
    return found;
}

// A hatch of a bed that is no square block, the largest of the long section filling an outline of other than
// four vertices (the general pipe's pitching down its slope and along its channel, a slanted band), moved
// 0.12 m along the pipe (1.2 mm on the 1:100 sheet), one pipe under 6 m: the square blocks' rule lets it pass,
// the rule of every outline finds it.
TEST_F(CorrugatedSheetGeometryTestBase, ABedsHatchMovedOffItIsFoundByTheRuleOfEveryOutline) {
    REQUIRE_EZDXF();
    double d = 0;
    std::unique_ptr<TCulvertVariant> v = Make(Kinds[0], 6, false, d);
    ASSERT_NE(v, nullptr);
    const double k = 10; // sheet millimetres a metre at 1:100
    const std::vector<sheetcheck::TOpening> openings(1, {d, d});
    const auto [passed, found] = sheetcheck::MovedHatchProblems(
        *v, QStringLiteral("bed"), TDraftSheet::deLongSection, 0.12 * k, openings, PlanHeads(*v), CorrugatedDesign(*v));
    EXPECT_FALSE(HasProblem(passed, "LONG: hatch", "")) << ::testing::PrintToString(passed);
    EXPECT_TRUE(HasProblem(found, "LONG: hatch", "off the outline it fills")) << ::testing::PrintToString(found);
}

// The check reads a corrugated wall's tray drawn as arcs, a head drawn line by line, and an opening drawn as
// the room between blocks, yet still finds a tray with a gap, a head moved off the pipe's end and an
// opening between blocks hatched over. One pipe of series 186 under 6 m; the sheets are read in one run.
TEST_F(CorrugatedSheetGeometryTestBase, TheCheckFindsAGapInAnArcTrayAMovedHeadAndAHatchedRoomBetweenBlocks) {
    REQUIRE_EZDXF();
    double d = 0;
    std::unique_ptr<TCulvertVariant> v = Make(Kinds[3], 6, false, d);
    ASSERT_STREQ(Kinds[3].Name, "186");
    ASSERT_NE(v, nullptr);

    // The waves of the tray dropped 5 mm over 10 mm near each end of the pipe at 1:50 (in the middle a
    // level line of the section crosses the tray and would carry it).
    const auto gap = [](sheetcheck::TBuiltSheet&, TDrawing& drawing) {
        std::vector<TDwgArc*> arcs = OnLayer<TDwgArc>(drawing, TDraftSheet::deLongSection);
        ASSERT_GT(arcs.size(), 100u);
        double lo = 1e9, hi = -1e9;
        for (const TDwgArc* a : arcs) {
            lo = std::min(lo, a->Center().X);
            hi = std::max(hi, a->Center().X);
        }
        for (TDwgArc* a : arcs)
            if ((a->Center().X >= lo + 5 && a->Center().X <= lo + 15) || (a->Center().X >= hi - 15 && a->Center().X <= hi - 5))
                a->Move(0, -5);
    };
    // The right head's screen block and cut-off, drawn line by line, moved 20 mm off the pipe's end: the
    // lines of the plan within 6 mm left of the rightmost upright line.
    const auto moved = [](sheetcheck::TBuiltSheet&, TDrawing& drawing) {
        std::vector<TDwgLine*> lines = OnLayer<TDwgLine>(drawing, TDraftSheet::dePlan);
        double face = -1e9;
        for (const TDwgLine* l : lines)
            if (std::abs(l->StartPoint().X - l->EndPoint().X) < 0.01 && std::abs(l->StartPoint().Y - l->EndPoint().Y) >= 5)
                face = std::max(face, l->StartPoint().X);
        ASSERT_GT(face, -1e9);
        for (TDwgLine* l : lines)
            if (std::min(l->StartPoint().X, l->EndPoint().X) >= face - 6 && std::max(l->StartPoint().X, l->EndPoint().X) <= face + 0.01)
                l->Move(20, 0);
    };
    // An opening of 1.2 x 0.8 m drawn as the room between blocks in the facade and the cross-section: walls
    // with their inner faces 12 mm apart, a roof over them and a floor dipping 1 mm at the middle; the
    // cross-section's room hatched over.
    const auto room = [](sheetcheck::TBuiltSheet& s, TDrawing& drawing) {
        TDwgMaker maker(&drawing);
        for (const auto element : {TDraftSheet::deInletFacade, TDraftSheet::deCrossSection}) {
            const TCadFrame f = s.Sheet.Extents(element);
            maker.Layer = drawing.Layers().FindLayer(sheetcheck::ElementLayer(element));
            const double x = f.Left + 3, y = f.Bottom + 3;
            auto block = [&](double l, double b, double r, double t) {
                maker.Line(l, b, r, b);
                maker.Line(r, b, r, t);
                maker.Line(r, t, l, t);
                maker.Line(l, t, l, b);
            };
            block(x, y, x + 3, y + 12);             // left wall, its inner face at x + 3
            block(x + 15, y, x + 18, y + 12);       // right wall, 12 mm on
            block(x - 1, y + 10, x + 19, y + 13);   // roof, its underside 8 mm over the floor at the walls
            maker.Line(x + 3, y + 2, x + 9, y + 1); // floor falling to the middle and rising again
            maker.Line(x + 9, y + 1, x + 15, y + 2);
            if (element == TDraftSheet::deCrossSection) {
                TPosArray outline;
                outline.AddPos({x + 3.5, y + 2});
                outline.AddPos({x + 14.5, y + 2});
                outline.AddPos({x + 14.5, y + 9.5});
                outline.AddPos({x + 3.5, y + 9.5});
                maker.Hatch(outline, 3, 0.5, 0);
            }
        }
    };
    const std::vector<sheetcheck::TOpening> openings{{d, d}, {1.2, 0.8}};
    std::vector<sheetcheck::TBuiltSheet> sheets{
        sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("check_drawn_100")),
        sheetcheck::BuildSheet(*v, 0.02, QStringLiteral("check_drawn_50")),
        sheetcheck::BuildSheet(*v, 0.02, QStringLiteral("check_arc_gap"), gap),
        sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("check_head_moved"), moved),
        sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("check_room"), room)};
    // Every sheet here has problems; their DXF files stay for a look, pictures would cost more than the check.
    for (sheetcheck::TBuiltSheet& s : sheets)
        s.Png.clear();
    sheetcheck::TDesign corrugated;
    corrugated.CorrugatedTray = true;
    const auto found = sheetcheck::Problems(*v, sheets, openings, {}, {}, corrugated, sheetcheck::TRules::Earlier);
    ASSERT_EQ(found.size(), 5u);
    // As drawn, the sheets have no such room.
    for (size_t i : {0u, 1u}) {
        EXPECT_EQ(found[i].size(), 2u) << ::testing::PrintToString(found[i]);
        EXPECT_TRUE(HasProblem(found[i], "FACADE: no opening outline of", "")) << ::testing::PrintToString(found[i]);
        EXPECT_TRUE(HasProblem(found[i], "SECTION: no opening outline of", "")) << ::testing::PrintToString(found[i]);
    }
    const auto gapped = Added(found[1], found[2]);
    EXPECT_TRUE(HasProblem(gapped, "LONG: the tray does not follow", "strokes on it run")) << ::testing::PrintToString(gapped);
    const auto headless = Added(found[0], found[3]);
    EXPECT_TRUE(HasProblem(headless, "PLAN: no head outline has a corner", "pipe's end")) << ::testing::PrintToString(headless);
    const std::vector<std::string>& hatched = found[4];
    EXPECT_FALSE(HasProblem(hatched, "no opening outline of 12.00 x 8.00", "")) << ::testing::PrintToString(hatched);
    EXPECT_TRUE(HasProblem(hatched, "SECTION: hatch", "covers the opening")) << ::testing::PrintToString(hatched);
    EXPECT_FALSE(HasProblem(hatched, "FACADE: hatch", "covers the opening")) << ::testing::PrintToString(hatched);
}

// The check's pitching zones bite on a corrugated plan: on the general pipe's sheet under 3 m (its outlet
// channel of concrete slabs at the left end), the outermost slab of the outlet channel moved 2 m further out
// across the axis lies outside the zone's outline.
TEST_F(CorrugatedSheetGeometryTestBase, TheCheckFindsASlabMovedOutOfItsZone) {
    REQUIRE_EZDXF();
    double d = 0;
    ASSERT_STREQ(Kinds[0].Name, "general");
    std::unique_ptr<TCulvertVariant> v = Make(Kinds[0], 3, false, d);
    ASSERT_NE(v, nullptr);
    const double end = -v->GetInletEndOffset();
    const auto moved = [end](sheetcheck::TBuiltSheet&, TDrawing& drawing) {
        const TCadPos axis = sheetcheck::PlanAxisPoint(drawing);
        ASSERT_TRUE(std::isfinite(axis.X));
        // Slabs: closed outlines under 1.2 m either way, beyond the outlet's pipe end (1:100, 10 mm a metre).
        TDwgPolyLine* top = nullptr;
        double topY = -1e9;
        for (TDwgPolyLine* p : sheetcheck::OnLayer<TDwgPolyLine>(drawing, TDraftSheet::dePlan)) {
            if (!p->IsClosed() || p->VertexCount() != 4)
                continue;
            double l = 1e9, r = -1e9, b = 1e9, t = -1e9;
            for (int32_t i = 0; i < p->VertexCount(); ++i) {
                l = std::min(l, p->GetVertex(i).X);
                r = std::max(r, p->GetVertex(i).X);
                b = std::min(b, p->GetVertex(i).Y);
                t = std::max(t, p->GetVertex(i).Y);
            }
            if (r < axis.X + 10 * end && r - l < 12 && t - b < 12 && t > topY) {
                top = p;
                topY = t;
            }
        }
        ASSERT_NE(top, nullptr);
        top->Move(0, 20);
    };
    // Its DXF stays for a look; a picture would cost more than the check.
    sheetcheck::TBuiltSheet sheet = sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("check_slab_moved"), moved);
    sheet.Png.clear();
    const auto found = sheetcheck::Problems(*v, {sheet}, std::vector<sheetcheck::TOpening>(1, {d, d}), {},
                                            PlanHeads(*v));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(HasProblem(found[0], "PLAN: an outline of the outlet channel's pitching", "outside the zone's outline"))
        << ::testing::PrintToString(found[0]);
}

} // namespace
