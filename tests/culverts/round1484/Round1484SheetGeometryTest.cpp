// The sheets of series 1484 checked by their geometry through the shared sheet check: the road and the
// railway builds on the installation's library, pipes of 0.5 (road), 1.0, 1.25 and 2.0 m under embankments
// of 3, 6 and 12 m with one line of pipes and the most the construction allows, laid out in 2.01 and
// 3.02 m sections, each sheet placed by the drawing sheet at 1:100 and 1:50 and read back by ezdxf.
#include "HatsFixture.h"
#include "Round1484Fixture.h"
#include "support/DxfTestSupport.h"
#include "support/SheetGeometryCheck.h"

#include "culverts/families/CulvertFamilies.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace round1484test;

namespace {

// The issue that repairs the rows marked below (the series' library rows and drawings).
constexpr int Round1484Issue = 130;

// A kind: the build (0 road, 1 railway), its foundation type, the pipes' diameter and both heads' type,
// the tray falling 10 ‰. Pipes of 1.25 m and more than one line are offered with raised heads only (type
// 1), pipes of 0.5 m in one line with normal heads on no foundation; the railway has pipes of 1.0 m and
// more. The pitching types of the slopes and of the channels follow (-1 none, 0 monolithic concrete, 1
// plates П-1, 3 rock fill, which the channels alone take; the series offers no ГП plates).
struct TKind {
    const char* Name;
    uint8_t RoadKind;
    int32_t Basis;
    double Diameter = 1.25;
    int32_t Head = 1;
    bool OneLineOnly = false;
    int32_t SlopePitching = -1;
    int32_t ChannelPitching = -1;
};

const TKind Kinds[] = {{"road", 0, 1},
                       {"railway", 1, 2},
                       {"road_d05", 0, 0, 0.5, 0, true},
                       {"road_d10", 0, 1, 1.0},
                       {"road_d20", 0, 1, 2.0},
                       {"railway_d10", 1, 2, 1.0},
                       {"railway_d20", 1, 2, 2.0},
                       {"road_monolithic", 0, 1, 1.25, 1, false, 0, 0},
                       {"road_plates_P1", 0, 1, 1.25, 1, false, 1, 1},
                       {"road_rock_fill", 0, 1, 1.25, 1, false, -1, 3}};

// The rows whose sheets fail the check today for more than texts on strokes.
const std::set<std::string> KnownFailures = {};

// The rows whose only problems are texts lying on or struck through by the strokes of their views (or level
// marks off their shelves), which the sheets' text placement is to clear; any other problem fails them.
const std::set<std::string> TextsOnStrokes = {};

// This family's callouts are checked by the strict rule: every leader ends on its element and every shelf
// carries its text.
[[maybe_unused]] const bool CalloutRuleSet =
    (sheetcheck::SetCalloutRule(sheetcheck::TCalloutRule::Strict), true);
// Its leaders run through no closed outline or circle of their views but their targets.
[[maybe_unused]] const bool LeadersThroughOutlinesSet = (sheetcheck::SetLeadersThroughOutlines(true), true);

// Every dimension line of a view carries its number: on the line, on a line carrying it on past an end, or on
// a shelf led from the line.
[[maybe_unused]] const bool NumbersRuleSet = (sheetcheck::SetNumbersOnLines(true), true);

sheetcheck::TMark Mark(const std::string& row) {
    return sheetcheck::RowMark(row, KnownFailures, Round1484Issue, TextsOnStrokes);
}

using TRow = sheetcheck::TSheetRow<TKind>;

// A kind whose construction offers one line only has no row with the most lines: it would be its one-line
// row again.
std::vector<TRow> Rows() {
    std::vector<TRow> rows = sheetcheck::SheetRows(Kinds);
    std::erase_if(rows, [](const TRow& row) { return row.MostHoles && row.Kind->OneLineOnly; });
    return rows;
}

// The design a pipe of series 1484 is checked against: the depths it is founded at, from the library rows
// its inputs take and the series' rules, never from the variant's own depth computation. Under the pipe's
// wall t (the foundation row's byte 20) and a gap of 0.01 m: on the railway 0.35 m on type 1, 0.87 m on
// type 2, 0.8 m on type 3; on the road 0.35 m on type 1, 0.4 m on type 3, and on type 0 0.3 m, but 0.3
// and 0.4 m in all under the pipes of 0.5 and 0.75 m. Each head's footing (its head row's byte 76 at the
// foundation type's place) and the wall, or 0.25 m below the frost, the deeper. The heads' fronts: the pipe's
// ends laid centred on the design's slope points (sheetcheck::PipeEnds) by the layout's sections with a joint
// between each two (0.01 m without foundation, 0.03 m on one) and both heads, each head's front its setback
// (its head row's byte 84 at the foundation type's place) short of its end; a head is its setback and 0.15 m
// long on a pipe under 1.0 m, else its setback, the portal's 0.35 m and a gap of 0.01 m, and a raised head's
// piece of 1.32 m and a joint more. The inlet's slope pitching rises its pitching row's height (byte 88
// concrete, 104 plates П-1) over the inlet head's bottom, or the headwater and 0.25 m, the higher.
sheetcheck::TDesign Round1484Design(TTestVariant1484& v, uint8_t roadKind, int32_t basis, double diameter,
                                    const int32_t (&heads)[2]) {
    sheetcheck::TDesign d;
    d.HatchesInOutlines = true;
    TLibraryRow foundation(TRoundCulvertVariant1484::FoundationRowSize);
    v.FindFoundationRecord(foundation);
    const double t = foundation.Metres(20), under = t + 0.01;
    if (roadKind == 1)
        d.Foundation = under + (basis == 1 ? 0.35 : basis == 2 ? 0.87 : 0.8);
    else if (basis == 0)
        d.Foundation = std::fabs(diameter - 0.5) < 1e-6 ? 0.3 : std::fabs(diameter - 0.75) < 1e-6 ? 0.4 : under + 0.3;
    else
        d.Foundation = under + (basis == 1 ? 0.35 : 0.4);
    const double frost = v.GetCulvertObject()->FrostZone() + 0.25;
    for (size_t i = 0; i < 2; ++i)
        d.HeadFoundations[i] = sheetcheck::HeadFoundationDepth(
            v.HeadField(heads[i], TRoundCulvertVariant1484::FootingDepth) + t, v.GetGradient(), frost);
    const double joint = basis == 0 ? 0.01 : 0.03;
    double setbacks[2] = {0, 0}, lengths[2] = {0, 0};
    for (size_t i = 0; i < 2; ++i) {
        setbacks[i] = v.HeadField(heads[i], TRoundCulvertVariant1484::Setback);
        lengths[i] = diameter < 1.0 - 0.001 ? setbacks[i] + 0.15
                                            : setbacks[i] + 0.35 + 0.01 + (heads[i] >= 1 ? 1.32 + joint : 0.0);
    }
    sheetcheck::SetHeadFronts(d, v, v.GetGradient(), joint, 0, lengths, setbacks);
    d.InletPitchingHeight = sheetcheck::InletPitchingHeight(v, {88, 104, 52});
    return d;
}

// The heads the plan of a pipe of series 1484 draws, each from its own head row (the fields at the
// foundation type's place): on a pipe over 0.999 m two wings open from the clear width C at the portal by
// their spread F a side over the setback L, their free ends 0.3 m thick square to them, so the outer corners
// stand C + 2 F + 2 x 0.3 / k apart (k = sqrt(1 + (F / L)^2)), and the portal wall spans its width W; on a
// smaller pipe the slope cones (arcs) stand beside the portal wall, whose outline spans W. The variant's
// width of a head is W on a small pipe without foundation, else C + 2 F: the outline stands out of it by
// the rest. The left head is the inlet's, the tray falling to the right.
sheetcheck::TPlanHeads Round1484PlanHeads(TTestVariant1484& v, int32_t basis, double diameter,
                                          const int32_t (&heads)[2]) {
    sheetcheck::TPlanHeads plan;
    const bool rising = v.GetGradient() > 0;
    for (size_t end = 0; end < 2; ++end) {
        const int32_t type = heads[(end == 0) == rising ? 1 : 0];
        const double l = v.HeadField(type, TRoundCulvertVariant1484::Setback);
        const double c = v.HeadField(type, TRoundCulvertVariant1484::CentreWidth);
        const double f = v.HeadField(type, TRoundCulvertVariant1484::WingSpread);
        const double w = v.HeadField(type, TRoundCulvertVariant1484::WallSpacing);
        const bool small = diameter <= 0.999;
        const double width = basis == 0 && small ? w : c + 2 * f;
        const double across = small ? w : std::max(c + 2 * f + 2 * 0.3 / std::hypot(1.0, f / l), w);
        plan.Outstands[end] = across - width;
    }
    return plan;
}

class Round1484SheetGeometryTestBase : public roundtest::THatsEnvironment {
protected:
    void SetUp() override {
        roundtest::THatsEnvironment::SetUp();
        Project.Library = LoadShippedTestLibrary();
        Loaded = true;
    }
    // The sheets are drawn with the sheet's CAD font installed, as the program draws them.
    sheetcheck::TSheetFont Font;
    TProject1484 Project;
    TCulverts Culverts{Project};
    bool Loaded = false;

    // The row's variant, laid out, on ground falling Fall per mille, its discharge Discharge (0: none
    // given) and its outlet head of OutletHead's type (-1: the kind's).
    TTestVariant1484* RowVariant(const TRow& row, double fall = 0, double discharge = 0, int32_t outletHead = -1) {
        auto* construction = dynamic_cast<TTestConstruction1484*>(
            Project.Library->FindChild(culvertguids::RoundCulvertConstruction1484));
        if (!construction)
            return nullptr;
        TCulvert* culvert = Culverts.AddCulvert();
        sheetcheck::AddEmbankment(*culvert, row.Embankment, fall);
        if (discharge > 0)
            culvert->SetExpense(discharge);
        auto* v = static_cast<TTestVariant1484*>(construction->CreateVariant(culvert->GetVariants()));
        v->Force(row.Kind->RoadKind, row.Kind->Basis, row.MostHoles ? construction->GetMaxHoleCount() : 1,
                 row.Kind->Diameter, row.Kind->Head, outletHead < 0 ? row.Kind->Head : outletHead, row.Embankment);
        v->PutChannel(100);
        v->SetGradient(-10);
        v->SetInSlopePitching(row.Kind->SlopePitching);
        v->SetOutSlopePitching(row.Kind->SlopePitching);
        v->SetInChannelPitching(row.Kind->ChannelPitching);
        v->SetOutChannelPitching(row.Kind->ChannelPitching);
        const TCulvertSegments sections = v->LayoutSections(2);
        v->ForceSegments(sections);
        return v;
    }
};

class Round1484SheetGeometryTest : public Round1484SheetGeometryTestBase, public ::testing::WithParamInterface<TRow> {};

TEST_P(Round1484SheetGeometryTest, SheetsPassTheGeometryCheck) {
    REQUIRE_EZDXF();
    ASSERT_TRUE(Loaded);
    const TRow& row = GetParam();
    TTestVariant1484* v = RowVariant(row);
    ASSERT_NE(v, nullptr);
    const std::vector<sheetcheck::TOpening> openings(1, {row.Kind->Diameter, row.Kind->Diameter});
    sheetcheck::CheckRow(*v, QStringLiteral("round1484_") + QString::fromStdString(row.Name()), openings,
                         Mark(row.Name()), {},
                         Round1484PlanHeads(*v, row.Kind->Basis, row.Kind->Diameter, {row.Kind->Head, row.Kind->Head}),
                         Round1484Design(*v, row.Kind->RoadKind, row.Kind->Basis, row.Kind->Diameter,
                                         {row.Kind->Head, row.Kind->Head}),
                         sheetcheck::TRules::All);
}

// A designer's culvert: one line of 1.25 m pipes under 6 m on ground falling 5 per mille across the
// embankment, 2.5 m3/s, the inlet head raised and the outlet's normal, every zone pitched with monolithic
// concrete.
TEST_F(Round1484SheetGeometryTestBase, ADesignersCulvertPassesTheGeometryCheck) {
    REQUIRE_EZDXF();
    ASSERT_TRUE(Loaded);
    const TKind designed{"designed", 0, 1, 1.25, 1, false, 0, 0};
    TTestVariant1484* v = RowVariant({&designed, 6.0, false}, 5, 2.5, 0);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->InletHeadType(), 1);
    ASSERT_EQ(v->OutletHeadType(), 0);
    sheetcheck::CheckRow(*v, QStringLiteral("round1484_designed"), {{1.25, 1.25}},
                         Mark("designed"), {}, Round1484PlanHeads(*v, designed.Basis, designed.Diameter, {1, 0}),
                         Round1484Design(*v, designed.RoadKind, designed.Basis, designed.Diameter, {1, 0}),
                         sheetcheck::TRules::All);
}

// The filler between three lines of 1.25 m pipes under 6 m, moved 0.12 m sideways off its outline in the
// cross-section: the rule of every outline finds its lines' ends off the outline, where the square blocks'
// rule, which looks at outlines of four vertices only, lets it pass.
TEST_F(Round1484SheetGeometryTestBase, AFillersHatchMovedOffItIsFoundByTheRuleOfEveryOutline) {
    REQUIRE_EZDXF();
    ASSERT_TRUE(Loaded);
    const TKind& kind = Kinds[0];
    TTestVariant1484* v = RowVariant({&kind, 6.0, true});
    ASSERT_NE(v, nullptr);
    ASSERT_GT(v->GetHoleCount(), 1) << "the filler lies between pipe lines";
    const double k = 10; // sheet millimetres a metre at 1:100
    const auto [passed, found] = sheetcheck::MovedHatchProblems(
        *v, QStringLiteral("round1484_filler"), TDraftSheet::deCrossSection, 0.12 * k, {{kind.Diameter, kind.Diameter}},
        {}, Round1484Design(*v, kind.RoadKind, kind.Basis, kind.Diameter, {kind.Head, kind.Head}));
    EXPECT_FALSE(sheetcheck::HasProblem(passed, "SECTION: hatch", "")) << ::testing::PrintToString(passed);
    EXPECT_TRUE(sheetcheck::HasProblem(found, "SECTION: hatch", "off the outline it fills"))
        << ::testing::PrintToString(found);
}

// A text's box as the sheet check sizes it (0.8 of the height a character), where the text stands.
std::array<TCadPos, 4> TextBox(const TDwgText& t) {
    const double h = t.Height(), angle = t.Rotation(), x = t.Position().X, y = t.Position().Y;
    const double w = 0.8 * t.Text().size() * h * t.WidthFactor();
    const double from = t.Alignment() == TDwgText::taLeft ? 0 : t.Alignment() == TDwgText::taCenter ? -w / 2 : -w;
    std::array<TCadPos, 4> box;
    const double corners[4][2] = {{from, 0}, {from + w, 0}, {from + w, h}, {from, h}};
    for (size_t k = 0; k < 4; ++k)
        box[k] = {x + corners[k][0] * std::cos(angle) - corners[k][1] * std::sin(angle),
                  y + corners[k][0] * std::sin(angle) + corners[k][1] * std::cos(angle)};
    return box;
}
// How deep two boxes overlap (mm): the least overlap of their projections on the edges' normals.
double OverlapDepth(const std::array<TCadPos, 4>& a, const std::array<TCadPos, 4>& b) {
    double depth = 1e9;
    for (const auto* box : {&a, &b})
        for (size_t i = 0; i < 2; ++i) {
            const TCadPos p = (*box)[i], q = (*box)[i + 1];
            const double l = std::hypot(q.X - p.X, q.Y - p.Y), nx = (q.Y - p.Y) / l, ny = (p.X - q.X) / l;
            double alo = 1e18, ahi = -1e18, blo = 1e18, bhi = -1e18;
            for (const TCadPos& r : a) {
                alo = std::min(alo, nx * r.X + ny * r.Y);
                ahi = std::max(ahi, nx * r.X + ny * r.Y);
            }
            for (const TCadPos& r : b) {
                blo = std::min(blo, nx * r.X + ny * r.Y);
                bhi = std::max(bhi, nx * r.X + ny * r.Y);
            }
            depth = std::min(depth, std::min(ahi, bhi) - std::max(alo, blo));
        }
    return depth;
}

// The row's longitudinal section, inlet facade and cross-section at 1:100 and 1:50 as the sheet draws
// them: no text the series writes overprints a text written before it, by the view the series inherits
// (the road's half widths, the levels H4, H5 and H8, the dimension chain along the pipe) or by the
// series itself (the level marks, the labels of the beddings, the pipes' diameters under the raised
// head's); the later one has moved clear or, a tray level mark, is left out.
TEST_P(Round1484SheetGeometryTest, TextsOfTheViewsDoNotOverprint) {
    ASSERT_TRUE(Loaded);
    TTestVariant1484* v = RowVariant(GetParam());
    ASSERT_NE(v, nullptr);
    using TView = std::function<void(TDwgMaker&, TCadFrame&, double)>;
    const std::pair<const char*, std::pair<TView, TView>> views[] = {
        {"long section",
         {[&](TDwgMaker& m, TCadFrame& f, double k) { v->TReconstructingCulvertVariant::DrawLongSection(m, f, 0, 0, k, k); },
          [&](TDwgMaker& m, TCadFrame& f, double k) { v->DrawLongSection(m, f, 0, 0, k, k); }}},
        {"facade",
         {[&](TDwgMaker& m, TCadFrame& f, double k) { v->TCustomRoundCulvertVariant::DrawInletFacade(m, f, 0, 0, k); },
          [&](TDwgMaker& m, TCadFrame& f, double k) { v->DrawInletFacade(m, f, 0, 0, k); }}},
        {"cross-section",
         {[&](TDwgMaker& m, TCadFrame& f, double k) { v->TCustomRoundCulvertVariant::DrawCrossSection(m, f, 0, 0, k); },
          [&](TDwgMaker& m, TCadFrame& f, double k) { v->DrawCrossSection(m, f, 0, 0, k); }}},
    };
    int texts = 0;
    for (const auto& [name, draw] : views)
        for (const double scale : {0.01, 0.02}) {
            SCOPED_TRACE(std::string(name) + " at 1:" + std::to_string(int(1 / scale + 0.5)));
            TDrawing drawing;
            drawing.Clear();
            TDwgMaker maker(&drawing);
            maker.TextHeight = 2.5;
            // The texts of the maker's block from entity From on, as they stand once the view is drawn.
            const auto textsFrom = [&](int32_t from) {
                std::vector<const TDwgText*> found;
                for (int32_t i = from; i < maker.Block->Entities().Count(); ++i)
                    if (const auto* t = dynamic_cast<const TDwgText*>(maker.Block->Entities().GetEntity(i));
                        t && !t->Text().trimmed().isEmpty())
                        found.push_back(t);
                return found;
            };
            TCadFrame frame{};
            draw.first(maker, frame, scale);
            const int32_t second = maker.Block->Entities().Count();
            const size_t inherited = textsFrom(0).size();
            draw.second(maker, frame, scale);
            const std::vector<const TDwgText*> written = textsFrom(second);
            ASSERT_GT(written.size(), inherited);
            for (size_t j = inherited; j < written.size(); ++j, ++texts)
                for (size_t i = 0; i < j; ++i)
                    EXPECT_LE(OverlapDepth(TextBox(*written[i]), TextBox(*written[j])), 0.2)
                        << '"' << written[j]->Text().toStdString() << "\" at " << written[j]->Position().X
                        << " overprints \"" << written[i]->Text().toStdString() << '"';
        }
    EXPECT_GT(texts, 30);
}

// The check reads the 0.5 m pipe's heads in plan by the arcs of their slope cones, which meet the heads'
// sides in a corner at the pipe's ends; with the cones moved 20 mm off, no head stands at the ends.
TEST_F(Round1484SheetGeometryTestBase, TheCheckFindsConesMovedOffThePipesEnds) {
    REQUIRE_EZDXF();
    ASSERT_TRUE(Loaded);
    TTestVariant1484* v = RowVariant({&Kinds[2], 3.0, false});
    ASSERT_NE(v, nullptr);
    const std::vector<sheetcheck::TOpening> openings(1, {0.5, 0.5});
    const auto drawn = sheetcheck::Problems(*v, {sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("check_cones_drawn"))}, openings);
    ASSERT_EQ(drawn.size(), 1u);
    // As drawn, the plan has a head at each end (the sheet's other problems are its rows').
    EXPECT_FALSE(std::any_of(drawn.front().begin(), drawn.front().end(), [](const std::string& s) {
        return s.find("no head outline has a corner at the pipe's end") != std::string::npos;
    })) << ::testing::PrintToString(drawn.front());
    int moved = 0;
    const auto altered = sheetcheck::Problems(
        *v, {sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("check_cones_moved"), [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
            const TDwgLayer* plan = d.Layers().FindLayer(sheetcheck::ElementLayer(TDraftSheet::dePlan));
            TDwgBlock* space = d.ModelSpace();
            for (int32_t i = 0; i < space->Entities().Count(); ++i)
                if (auto* a = dynamic_cast<TDwgArc*>(space->Entities().GetEntity(i)); a && a->Layer() == plan && a->Radius() >= 2) {
                    a->Move(-20, 0);
                    ++moved;
                }
        })},
        openings);
    EXPECT_GE(moved, 4); // a cone on each side of each head
    ASSERT_EQ(altered.size(), 1u);
    const auto& p = altered.front();
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](const std::string& s) {
        return s.find("PLAN: no head outline has a corner at the pipe's end") != std::string::npos;
    })) << ::testing::PrintToString(p);
}

// The design's pipe ends, heads' fronts and structure length: the road pipe of 1.25 m in one line under 6 m,
// falling 10 per mille to the right, laid out again with one more 3.02 m section after the design was worked
// out, so that the variant's structure is that section and its joint, 3.05 m, longer and each of its ends
// 1.525 m further out, and the drawing with them, while the design's stay. By the design's ends and fronts the
// check finds the marks at the heads' fronts (H4, H6) and under them (H7, H9) off the design's levels (1.525 m
// at 10 per mille, 0.015 m), the plan's heads away from the pipe's ends and no dimension of the structure's
// length the design gives; by the variant's own ends and fronts it finds none of these.
TEST_F(Round1484SheetGeometryTestBase, AStructureLaidOutAgainAfterTheDesignIsFoundAgainstTheDesignsEnds) {
    REQUIRE_EZDXF();
    ASSERT_TRUE(Loaded);
    const TKind& kind = Kinds[0];
    TTestVariant1484* v = RowVariant({&kind, 6.0, false});
    ASSERT_NE(v, nullptr);
    const sheetcheck::TDesign design =
        Round1484Design(*v, kind.RoadKind, kind.Basis, kind.Diameter, {kind.Head, kind.Head});
    sheetcheck::TDesign own = design;
    for (size_t i = 0; i < 2; ++i)
        own.Ends[i] = own.HeadFronts[i] = std::numeric_limits<double>::quiet_NaN();
    TCulvertSegments laid = v->Segments();
    auto longer = std::find_if(laid.begin(), laid.end(), [](const TCulvertSegment& s) { return std::fabs(s.Length - 3.02) < 1e-9; });
    if (longer == laid.end())
        longer = laid.insert(laid.end(), TCulvertSegment{3.02, 0, 0});
    ++longer->Count;
    v->ForceSegments(laid);
    ASSERT_NEAR(v->GetInletEndOffset() - design.Ends[0], 1.525, 1e-6);
    ASSERT_NEAR(v->GetOutletEndOffset() - design.Ends[1], 1.525, 1e-6);
    sheetcheck::TBuiltSheet sheet = sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("round1484_check_ends"));
    sheet.Png.clear();
    const std::vector<sheetcheck::TOpening> openings(1, {kind.Diameter, kind.Diameter});
    sheetcheck::ExpectFoundByTheDesignOnly(*v, sheet, openings, {}, own, design,
                                           {{"level mark \"H4=", "the design gives"},
                                            {"level mark \"H6=", "the design gives"},
                                            {"level mark \"H7=", "the design gives"},
                                            {"level mark \"H9=", "the design gives"},
                                            {"PLAN: no head outline has a corner at the pipe's end", ""},
                                            {"PLAN: no dimension prints the structure's length between the pipe's ends", ""}});
}

// The inlet slope's pitching height from the design's pitching row: the road pipe of 1.25 m pitched with
// concrete under 6 m, its inlet head made normal after the design was worked out with the raised one, so that
// the drawing's H3 stands at the normal head's pitching row's height (byte 88 of the even heads' row) over the
// inlet where the design's raised head's row (the odd heads') gives another. The rule of the design's row finds
// H3 off; the variant's own pitching height lets it pass.
TEST_F(Round1484SheetGeometryTestBase, AnInletSlopesPitchingChangedAfterTheDesignIsFoundAgainstTheDesignsRow) {
    REQUIRE_EZDXF();
    ASSERT_TRUE(Loaded);
    const TKind& kind = Kinds[7];
    ASSERT_EQ(kind.SlopePitching, 0);
    ASSERT_EQ(kind.Head, 1);
    TTestVariant1484* v = RowVariant({&kind, 6.0, false});
    ASSERT_NE(v, nullptr);
    const sheetcheck::TDesign design =
        Round1484Design(*v, kind.RoadKind, kind.Basis, kind.Diameter, {kind.Head, kind.Head});
    sheetcheck::TDesign own = design;
    own.InletPitchingHeight = std::numeric_limits<double>::quiet_NaN();
    v->Force(kind.RoadKind, kind.Basis, 1, kind.Diameter, 0, kind.Head, 6.0);
    ASSERT_EQ(v->InletHeadType(), 0);
    // The two rows' heights differ by more than a printed step, or the change moves no mark.
    ASSERT_GT(std::fabs(sheetcheck::InletPitchingHeight(*v, {88, 104, 52}) - design.InletPitchingHeight), 0.01);
    sheetcheck::TBuiltSheet sheet = sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("round1484_check_pitching"));
    sheet.Png.clear();
    const std::vector<sheetcheck::TOpening> openings(1, {kind.Diameter, kind.Diameter});
    sheetcheck::ExpectFoundByTheDesignOnly(*v, sheet, openings, {}, own, design,
                                           {{"level mark \"H3=", "the design gives"}});
}

// The profile table against the design: the road pipe under 6 m whose channel level is raised 0.3 m after the
// design was worked out (the variant's 100.3 m where the design's is 100 m), so that the table prints the
// pipe's bottom under each design point 0.3 m over the design's (under the axis, the design's 100); and on the
// same sheet the ground's level at the lower of the table's upright numbers (a ground point: the ground is level
// at 100 m) rewritten a metre higher, and the gradient row's -10 rewritten -12. The rule of the profile table
// finds each; the sheet as drawn from the variant as designed passes (the table rows).
TEST_F(Round1484SheetGeometryTestBase, AProfileTableOffTheDesignIsFound) {
    REQUIRE_EZDXF();
    ASSERT_TRUE(Loaded);
    const TKind& kind = Kinds[0];
    TTestVariant1484* v = RowVariant({&kind, 6.0, false});
    ASSERT_NE(v, nullptr);
    const sheetcheck::TDesign design =
        Round1484Design(*v, kind.RoadKind, kind.Basis, kind.Diameter, {kind.Head, kind.Head});
    v->Channel = 100.3;
    int rewritten = 0;
    const auto alter = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        TDwgText* lowest = nullptr;
        for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::deLongSection)) {
            bool number = false;
            const double value = t->Text().toDouble(&number);
            if (!number)
                continue;
            if (std::fabs(t->Rotation() - std::numbers::pi / 2) < 1e-6 &&
                (!lowest || t->Position().Y < lowest->Position().Y))
                lowest = t;
            if (std::fabs(t->Rotation()) < 1e-6 && value == -10) {
                t->SetText(QStringLiteral("-12"));
                ++rewritten;
            }
        }
        ASSERT_NE(lowest, nullptr);
        lowest->SetText(QString::number(lowest->Text().toDouble() + 1));
    };
    sheetcheck::TBuiltSheet sheet = sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("round1484_check_band"), alter);
    sheet.Png.clear();
    EXPECT_GE(rewritten, 1);
    const auto found = sheetcheck::Problems(*v, {sheet}, {{kind.Diameter, kind.Diameter}}, {}, {}, design);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(sheetcheck::HasProblem(found[0], "the profile table's pipe bottom at", "the design gives (100.0"))
        << ::testing::PrintToString(found[0]);
    EXPECT_TRUE(sheetcheck::HasProblem(found[0], "the profile table's ground level at", "the design gives 100.0"))
        << ::testing::PrintToString(found[0]);
    EXPECT_TRUE(sheetcheck::HasProblem(found[0], "the profile table's gradient row prints", "the design gives -10"))
        << ::testing::PrintToString(found[0]);
}

// What a facade drew, read from its entities once its texts are set: the closed outlines (wings, feet), the
// rings (openings, pipes) and the callouts' leaders (a slanted line with an end on an end of a level line,
// the shelf under a text), each leader from its start on the element to its end on the shelf.
struct TSeg {
    TCadPos A, B;
};
struct TDrawnFacade {
    std::vector<std::vector<TCadPos>> Outlines;
    std::vector<std::pair<TCadPos, double>> Rings;
    std::vector<TSeg> Leaders;
    // The leaders of the callouts of Text (its shelf 1 mm under its base line from 1 mm before it).
    std::vector<TSeg> LeadersOf(const QString& text) const { return Of.count(text.toStdString()) ? Of.at(text.toStdString()) : std::vector<TSeg>{}; }
    std::map<std::string, std::vector<TSeg>> Of;
};

bool Properly(const TCadPos& a, const TCadPos& b, const TCadPos& c, const TCadPos& d) {
    auto side = [](const TCadPos& o, const TCadPos& q, const TCadPos& p) {
        return (q.X - o.X) * (p.Y - o.Y) - (q.Y - o.Y) * (p.X - o.X);
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

bool Inside(const TCadPos& p, const std::vector<TCadPos>& poly) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].Y > p.Y) != (poly[j].Y > p.Y) &&
            p.X < (poly[j].X - poly[i].X) * (p.Y - poly[i].Y) / (poly[j].Y - poly[i].Y) + poly[i].X)
            in = !in;
    return in;
}

// What of the facade the segment S, a leader from S.A on its element, crosses that is not its element's: a
// closed outline or a ring S.A does not lie inside, or another leader. Empty when nothing.
std::string ForeignCrossing(const TDrawnFacade& f, const TSeg& s) {
    for (const auto& poly : f.Outlines)
        if (!Inside(s.A, poly))
            for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
                if (Properly(s.A, s.B, poly[i], poly[j]))
                    return "an outline";
    for (const auto& [c, r] : f.Rings) {
        if (std::hypot(s.A.X - c.X, s.A.Y - c.Y) < r)
            continue;
        // The nearest point of the segment to the centre, and whether the far end leaves the ring.
        const double dx = s.B.X - s.A.X, dy = s.B.Y - s.A.Y;
        const double t = std::clamp(((c.X - s.A.X) * dx + (c.Y - s.A.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        if (std::hypot(s.A.X + t * dx - c.X, s.A.Y + t * dy - c.Y) < r - 1e-9)
            return "a ring";
    }
    for (const TSeg& o : f.Leaders)
        if (Properly(s.A, s.B, o.A, o.B))
            return "a leader";
    return {};
}

TDrawnFacade DrawnFacade(const TEntityCollection& entities, int32_t from) {
    TDrawnFacade f;
    std::vector<const TDwgLine*> level, slanted;
    std::vector<const TDwgText*> texts;
    for (int32_t i = from; i < entities.Count(); ++i) {
        const TEntity* e = entities.GetEntity(i);
        if (const auto* l = dynamic_cast<const TDwgLine*>(e)) {
            const TVec3 a = l->StartPoint(), b = l->EndPoint();
            if (std::fabs(a.Y - b.Y) < 1e-9)
                level.push_back(l);
            else if (std::fabs(a.X - b.X) > 1e-9)
                slanted.push_back(l);
        } else if (const auto* c = dynamic_cast<const TDwgCircle*>(e)) {
            f.Rings.push_back({{c->Center().X, c->Center().Y}, c->Radius()});
        } else if (const auto* p = dynamic_cast<const TDwgPolyLine*>(e); p && p->IsClosed()) {
            std::vector<TCadPos> poly;
            for (int32_t k = 0; k < p->VertexCount(); ++k)
                poly.push_back({p->GetVertex(k).X, p->GetVertex(k).Y});
            f.Outlines.push_back(poly);
        } else if (const auto* t = dynamic_cast<const TDwgText*>(e)) {
            texts.push_back(t);
        }
    }
    auto near = [](const TCadPos& p, const TVec3& q) { return std::hypot(p.X - q.X, p.Y - q.Y) < 1e-6; };
    for (const TDwgLine* shelf : level)
        for (const TDwgLine* l : slanted)
            for (const TVec3& end : {shelf->StartPoint(), shelf->EndPoint()}) {
                std::optional<TSeg> leader;
                if (near({end.X, end.Y}, l->EndPoint()))
                    leader = TSeg{{l->StartPoint().X, l->StartPoint().Y}, {end.X, end.Y}};
                else if (near({end.X, end.Y}, l->StartPoint()))
                    leader = TSeg{{l->EndPoint().X, l->EndPoint().Y}, {end.X, end.Y}};
                if (!leader)
                    continue;
                f.Leaders.push_back(*leader);
                const double left = std::min(shelf->StartPoint().X, shelf->EndPoint().X);
                for (const TDwgText* t : texts)
                    if (std::fabs(t->Position().Y - 1 - end.Y) < 1e-6 && std::fabs(t->Position().X - 1 - left) < 1e-6)
                        f.Of[t->Text().toStdString()].push_back(*leader);
            }
    return f;
}


// Three lines of the library's raised heads on 1.0 m pipes (road, type 1, openings of 1.2 m) under 6 m, the
// inlet facade at 1:100 as the sheet draws it: each pipe's number, with no room on its -30° diameter, stands
// on a shelf, and each leader of the facade, measured on the drawn entities, leaves its own element crossing
// no wing or foot, no ring of another pipe and no other callout's leader (crossing its own pipe's rings and
// the portal's edge above it, the way out of the portal, is its own). Two leaders made by hand show the
// measure bites: one from the first pipe out left through the left wing, one from it to the second pipe's
// centre through that pipe's rings.
TEST_F(Round1484SheetGeometryTestBase, ThreePipesFacadeLeadersCrossNoForeignOutline) {
    ASSERT_TRUE(Loaded);
    TTestVariant1484* v = RowVariant({&Kinds[3], 6.0, true});
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->GetHoleCount(), 3);
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    TCadFrame rect{};
    v->DrawInletFacade(maker, rect, 0, 0, 0.01);
    const TDrawnFacade f = DrawnFacade(maker.Block->Entities(), 0);
    // The wings and their feet: four closed outlines; an opening and a pipe ring a line.
    ASSERT_EQ(f.Outlines.size(), 4u);
    ASSERT_EQ(f.Rings.size(), 6u);
    const std::vector<TSeg> numbers = f.LeadersOf(QStringLiteral("1000"));
    ASSERT_EQ(numbers.size(), 3u);
    for (const TSeg& s : f.Leaders)
        EXPECT_EQ(ForeignCrossing(f, s), "") << s.A.X << "," << s.A.Y << " -> " << s.B.X << "," << s.B.Y;
    // Each number's leader starts inside a pipe ring (D 1.0: radius 5 mm at 1:100), a different pipe each.
    std::vector<size_t> pipes;
    for (const TSeg& s : numbers)
        for (size_t k = 0; k < f.Rings.size(); ++k)
            if (std::fabs(f.Rings[k].second - 5) < 1e-9 &&
                std::hypot(s.A.X - f.Rings[k].first.X, s.A.Y - f.Rings[k].first.Y) < 5)
                pipes.push_back(k);
    std::sort(pipes.begin(), pipes.end());
    EXPECT_EQ(std::unique(pipes.begin(), pipes.end()) - pipes.begin(), 3);

    // The faults: the leftmost leader's start taken out left 30 mm, through the left wing; and to the centre of
    // the pipe ring nearest it but its own.
    const TSeg* first = &numbers[0];
    for (const TSeg& s : numbers)
        if (s.A.X < first->A.X)
            first = &s;
    EXPECT_EQ(ForeignCrossing(f, {first->A, {first->A.X - 30, first->A.Y}}), "an outline");
    TCadPos next{1e9, 0};
    for (const auto& [c, r] : f.Rings)
        if (std::fabs(r - 5) < 1e-9 && c.X > first->A.X + 5 && c.X < next.X)
            next = c;
    EXPECT_EQ(ForeignCrossing(f, {first->A, next}), "a ring");
}

INSTANTIATE_TEST_SUITE_P(Kinds, Round1484SheetGeometryTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& info) { return info.param.Name(); });

} // namespace
