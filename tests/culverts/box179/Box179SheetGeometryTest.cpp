// The sheets of series 179_94 checked by their geometry through the shared sheet check: precast and
// monolithic walls on the installation's library, under embankments of 3, 6 and 12 m with one hole and
// the most the construction allows, laid out in optimal sections, each sheet placed by the drawing sheet
// at 1:100 and 1:50 and read back by ezdxf.
#include "Box179Fixture.h"
#include "support/DxfTestSupport.h"
#include "support/SheetGeometryCheck.h"
#include "support/ShippedLibraryProject.h"

#include "culverts/families/CulvertFamilies.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgText.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace box179test;

namespace {

// The issue that repairs the rows marked below.
constexpr int Box179Issue = 126;
// The rows whose sheets fail the check today.
const std::set<std::string> KnownFailures = {};

// The rows whose only problems are texts lying on the strokes of their views (or level marks off their
// shelves), which the sheets' text placement is to clear; any other problem fails them.
const std::set<std::string> TextsOnStrokes = {
};

// This family's callouts are checked by the strict rule: each leader ends on a stroke of its view or in a hatch,
// and no shelf is left without its text.
[[maybe_unused]] const bool CalloutRuleSet =
    (sheetcheck::SetCalloutRule(sheetcheck::TCalloutRule::Strict), true);

// Every dimension line of a view carries its number: on the line, on a line carrying it on past an end, or on
// a shelf led from the line.
[[maybe_unused]] const bool NumbersRuleSet = (sheetcheck::SetNumbersOnLines(true), true);

sheetcheck::TMark Mark(const std::string& row) {
    return sheetcheck::RowMark(row, KnownFailures, Box179Issue, TextsOnStrokes);
}

// A kind: the walls, the hole (width x height), the foundation type, the gradient (‰), the pitching types
// of its slopes and of its channels (-1 none; the slopes take no rock fill), the inlet head type and the
// discharge (m3/s).
struct TKind {
    const char* Name;
    bool Monolithic;
    double Width, Height;
    int32_t Basis;
    double Gradient;
    int32_t SlopePitching = -1;
    int32_t ChannelPitching = -1;
    int32_t InletHead = 0;
    double Discharge = 10;
};

// The series offers monolithic concrete, plates П-1 and, up to 3.5 m3/s through a box 4.0 x 3.0 m, rock
// fill.
const TKind Kinds[] = {
    {"precast", false, 4.0, 3.0, 5, 5},
    {"monolithic", true, 3.0, 2.0, 4, 0},
    {"precast_pitched", false, 4.0, 3.0, 5, 5, 0, 0},
    {"precast_plates_P1", false, 4.0, 3.0, 5, -5, 1, 1},
    {"precast_rock_fill", false, 4.0, 3.0, 5, -5, -1, 3, 0, 2.5},
};

using TRow = sheetcheck::TSheetRow<TKind>;

std::vector<TRow> Rows() {
    return sheetcheck::SheetRows(Kinds);
}

// The sheets are drawn as the program draws them, with the sheet's CAD font installed, so that their texts are
// placed by the widths the check reads from that font.
class Box179SheetGeometryTest : public VeltaEnvironment, public ::testing::WithParamInterface<TRow> {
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
    // The sheets are drawn with the sheet's CAD font installed, as the program draws them.
    sheetcheck::TSheetFont Font;
};

// The design a box of series 179_94 of Kind is checked against: the depths it is founded at, from the
// library rows its inputs take and the series' rules, never from the variant's own depth computation. The
// foundation's depth is the normal head row's foundation thickness (byte 92 precast, byte 108 monolithic)
// under the separate foundation's top 0.37 m below the invert and its 0.1 m layer; the heads' footings reach
// 2.45 m under the wall of 0.55 m at the inlet, 2.45 m under the outlet's bottom and its wall, or 0.25 m
// below the frost, the deeper. The heads' fronts: the pipe's ends laid centred on the design's slope points
// (sheetcheck::PipeEnds) by the layout's sections with a joint of 0.03 m after each, less the last, and both
// heads, each as long as its head row's length along the axis (the head-dimension block's byte 24: byte 132
// precast, 148 monolithic) and 3.07 m (its end link of 3.02 m, its joint and 0.02 m), each head's front
// that length and 0.02 m short of its end. The inlet's slope pitching rises its pitching row's height (byte 96
// concrete, 112 plates П-1) over the inlet head's bottom, or the headwater and 0.25 m, the higher. Every hatch
// is checked against the outlines drawn round it, of any shape.
sheetcheck::TDesign Box179Design(TCulvertVariant& v, const TKind& k) {
    sheetcheck::TDesign d;
    d.HatchesInOutlines = true;
    // The series' head rows: 220 bytes precast, 236 monolithic.
    TLibraryRow head(k.Monolithic ? 236 : 220);
    v.FindHeadRecord(head, 0, true);
    d.Foundation = head.Metres(k.Monolithic ? 108 : 92) + 0.37 + 0.1;
    const double frost = v.GetCulvertObject()->FrostZone() + 0.25, wall = 0.55;
    d.HeadFoundations[0] = sheetcheck::HeadFoundationDepth(2.45 - wall + wall, k.Gradient, frost);
    d.HeadFoundations[1] = sheetcheck::HeadFoundationDepth(2.45 + wall, k.Gradient, frost);
    // The inlet head of the kind's type, the outlet head normal.
    const int32_t types[2] = {k.InletHead, 0};
    double setbacks[2] = {0, 0}, lengths[2] = {0, 0};
    for (size_t i = 0; i < 2; ++i) {
        TLibraryRow row(k.Monolithic ? 236 : 220);
        v.FindHeadRecord(row, types[i], true);
        const double along = row.Metres(k.Monolithic ? 148 : 132);
        setbacks[i] = along + 0.02;
        lengths[i] = along + 3.07;
    }
    sheetcheck::SetHeadFronts(d, v, k.Gradient, 0.03, 0, lengths, setbacks);
    d.InletPitchingHeight = sheetcheck::InletPitchingHeight(v, {96, 112, 60});
    return d;
}

// Row's variant in Culverts on ground falling Fall ‰ across the embankment, laid out; null (the failure
// reported) when the library has no construction of the series.
TKnob179Variant* Make179Row(TShipped179Project& project, TCulverts& culverts, const TRow& row, double fall) {
    const TKind& k = *row.Kind;
    auto* construction = dynamic_cast<TKnob179Construction*>(
        project.Library->FindChild(boxguids::BoxCulvertConstruction179_94));
    EXPECT_NE(construction, nullptr);
    if (!construction)
        return nullptr;
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(k.Discharge);
    sheetcheck::AddEmbankment(*culvert, row.Embankment, fall);
    auto* v = static_cast<TKnob179Variant*>(construction->CreateVariant(culvert->GetVariants()));
    v->PutName(QStringLiteral("Вариант 1"));
    v->ForceHole(row.MostHoles ? construction->GetMaxHoleCount() : 1, k.Width, k.Height);
    v->ForceMonolithic(k.Monolithic);
    v->ForceHeads(k.InletHead, 0);
    v->ForceBasisType(k.Basis);
    v->ForceFillHeight(row.Embankment);
    v->PutChannel(100);
    v->SetGradient(k.Gradient);
    v->ForcePitching(k.ChannelPitching, k.SlopePitching, k.ChannelPitching, k.SlopePitching);
    const TCulvertSegments sections = v->LayoutSections(2);
    v->ForceLaidOut(sections);
    return v;
}

// The heads the plan of Variant of Kind draws, each from the head-dimension block of its own head row (byte
// 108 of a precast row, 124 of a monolithic one: b0 at its byte 0, b3 at 24, b4 at 32): two wings open from
// the openings' width Ws = n b + 0.65 (n - 1) by their spread b4 a side over the head's length b3, their free
// ends 0.3 m thick square to them, so their outer corners stand Ws + 2 b4 + 2 x 0.3 / r apart (r =
// sqrt(1 + (b4 / b3)^2)); the head's end block spans b0 across. The head's width is Ws + 2 b4. The left
// head is the outlet (type 0) when the pipe rises to the right. A head's outline takes in the link blocks
// standing in it a joint apart.
sheetcheck::TPlanHeads Box179PlanHeads(TCulvertVariant& v, const TKind& k) {
    sheetcheck::TPlanHeads heads;
    heads.Joined = false;
    const bool rising = k.Gradient > 0;
    const int32_t types[2] = {rising ? 0 : k.InletHead, rising ? k.InletHead : 0};
    const double ws = v.GetHoleCount() * k.Width + 0.65 * (v.GetHoleCount() - 1);
    const int32_t block = k.Monolithic ? 124 : 108;
    for (size_t i = 0; i < 2; ++i) {
        TLibraryRow row(k.Monolithic ? 236 : 220);
        v.FindHeadRecord(row, types[i], true);
        const double b0 = row.Metres(block), b3 = row.Metres(block + 24), b4 = row.Metres(block + 32);
        const double width = ws + 2 * b4;
        heads.Outstands[i] = std::max(width + 2 * 0.3 / std::hypot(1.0, b4 / b3), b0) - width;
    }
    return heads;
}

// Checks the sheets of Row's variant on ground falling Fall ‰ across the embankment.
void Check179Row(const TRow& row, const std::string& name, double fall = 0) {
    const TKind& k = *row.Kind;
    TShipped179Project project;
    TCulverts culverts{project};
    TKnob179Variant* v = Make179Row(project, culverts, row, fall);
    ASSERT_NE(v, nullptr);
    const std::vector<sheetcheck::TOpening> openings(1, {k.Width, k.Height});
    sheetcheck::CheckRow(*v, QStringLiteral("box179_") + QString::fromStdString(name), openings,
                         Mark(name), {}, Box179PlanHeads(*v, k), Box179Design(*v, k),
                         sheetcheck::TRules::All);
}

TEST_P(Box179SheetGeometryTest, SheetsPassTheGeometryCheck) {
    REQUIRE_EZDXF();
    Check179Row(GetParam(), GetParam().Name());
}

// A designer's culvert: precast walls with the raised head at the inlet under 6 m of embankment on ground
// falling 5 ‰ across it, carrying 2.5 m3/s, laid at the ground's fall, pitched with monolithic concrete.
TEST_F(Box179SheetGeometryTest, ADesignersCulvertPassesTheGeometryCheck) {
    REQUIRE_EZDXF();
    const TKind designer{"designer", false, 4.0, 3.0, 5, -5, 0, 0, 1, 2.5};
    Check179Row({&designer, 6, false}, "designer", 5);
}

// A hatch of the series' section that is no square block, the precast walls and slabs of the cross-section
// filling their outline, moved 0.12 m sideways (1.2 mm on the 1:100 sheet) on the precast box with one hole
// under 6 m: the square blocks' rule lets it pass, the rule of every outline finds it. (The monolithic box's
// largest such hatch, moved so, covers the opening, which the earlier rules find already.)
TEST_F(Box179SheetGeometryTest, ASectionsHatchMovedOffItIsFoundByTheRuleOfEveryOutline) {
    REQUIRE_EZDXF();
    const double scale = 10; // sheet millimetres a metre at 1:100
    const TKind& kind = Kinds[0];
    ASSERT_FALSE(kind.Monolithic);
    TShipped179Project project;
    TCulverts culverts{project};
    TKnob179Variant* v = Make179Row(project, culverts, {&kind, 6, false}, 0);
    ASSERT_NE(v, nullptr);
    sheetcheck::TPlanHeads heads;
    heads.Joined = false;
    sheetcheck::ExpectMovedHatchFoundByEveryOutline(
        sheetcheck::MovedHatchProblems(*v, QStringLiteral("box179_section"), TDraftSheet::deCrossSection, 0.12 * scale,
                                       {{kind.Width, kind.Height}}, heads, Box179Design(*v, kind)),
        "SECTION");
}

// The plan's strip of the embankment's bare slope left of the road, moved 0.12 m along the pipe onto the road
// (1.2 mm on the 1:100 sheet), on the precast box with one hole under 6 m, whose strip lies clear of the
// heads' outlines: the road edge is the design's, 6 m left of the axis (AddEmbankment), and the strip no
// longer starts on its line. The sheet as drawn has no such problem.
TEST_F(Box179SheetGeometryTest, APlansSlopeStripMovedOffItsRoadEdgeIsFound) {
    REQUIRE_EZDXF();
    const double scale = 10; // sheet millimetres a metre at 1:100
    const TKind& kind = Kinds[0];
    TShipped179Project project;
    TCulverts culverts{project};
    TKnob179Variant* v = Make179Row(project, culverts, {&kind, 6, false}, 0);
    ASSERT_NE(v, nullptr);
    const auto moved = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TCadPos axis = sheetcheck::PlanAxisPoint(d);
        ASSERT_FALSE(std::isnan(axis.X));
        const double edge = axis.X - 6 * scale;
        // The widest hatch ending on the left road edge's line: the strip over the whole slope.
        TDwgInsBlock* strip = nullptr;
        const auto width = [](const TDwgInsBlock* h) { return h->Extents().Right - h->Extents().Left; };
        for (TDwgInsBlock* h : sheetcheck::OnLayer<TDwgInsBlock>(d, TDraftSheet::dePlan))
            if (std::fabs(h->Extents().Right - edge) <= 0.05 && (!strip || width(h) > width(strip)))
                strip = h;
        ASSERT_NE(strip, nullptr) << "no hatch ends on the left road edge's line";
        strip->Move(0.12 * scale, 0);
    };
    sheetcheck::TPlanHeads heads;
    heads.Joined = false;
    const std::vector<std::string> found = sheetcheck::AlteredSheetProblems(
        *v, QStringLiteral("box179_slope_strip"), moved, {{kind.Width, kind.Height}}, heads, Box179Design(*v, kind));
    EXPECT_TRUE(sheetcheck::HasProblem(found, "PLAN: hatch", "the embankment's slope, starts 1.20 mm off the road edge"))
        << ::testing::PrintToString(found);
}

// A dimension's number slid along its line past the line's end, no line carried on under it: on the precast box
// with one hole under 6 m at 1:100, the first level whole number of the cross-section or the plan standing 1 mm
// over a level dimension line (a tick crossing each end) whose place 8 mm past the line's right end (the number's
// middle there, on the line's height) stands 0.5 mm clear of every entity of its view, moved there. Nothing
// strikes it, it overprints nothing and it prints no length of the design, so the other rules let it pass; the
// one problem it adds is its line left without a number.
TEST_F(Box179SheetGeometryTest, ADimensionNumberMovedPastItsLinesEndIsFound) {
    REQUIRE_EZDXF();
    const bool before = sheetcheck::NumbersOnLines();
    sheetcheck::SetNumbersOnLines(true);
    const std::shared_ptr<void> restore(nullptr, [before](void*) { sheetcheck::SetNumbersOnLines(before); });
    const TKind& kind = Kinds[0];
    TShipped179Project project;
    TCulverts culverts{project};
    TKnob179Variant* v = Make179Row(project, culverts, {&kind, 6, false}, 0);
    ASSERT_NE(v, nullptr);
    std::string movedNumber;
    const auto slid = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        for (const TDraftSheet::TDraftElement view : {TDraftSheet::deCrossSection, TDraftSheet::dePlan}) {
            const std::vector<TEntity*> all = sheetcheck::OnLayer<TEntity>(d, view);
            const std::vector<TDwgLine*> lines = sheetcheck::OnLayer<TDwgLine>(d, view);
            // A tick: a line 2 mm long whose middle is (X, Y).
            const auto ticked = [&](double x, double y) {
                return std::any_of(lines.begin(), lines.end(), [&](const TDwgLine* t) {
                    const TVec3 a = t->StartPoint(), b = t->EndPoint();
                    return std::fabs(std::hypot(b.X - a.X, b.Y - a.Y) - 2) <= 0.01 &&
                           std::hypot((a.X + b.X) / 2 - x, (a.Y + b.Y) / 2 - y) <= 0.01;
                });
            };
            for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, view)) {
                const QString s = t->Text().trimmed();
                if (s.isEmpty() || std::fabs(t->Rotation()) > 1e-9 ||
                    !std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); }))
                    continue;
                const TCadPos start = t->BaseLineStart();
                const double w = t->GetWidth(), h = t->Height(), middle = start.X + w / 2;
                for (const TDwgLine* l : lines) {
                    const TVec3 a = l->StartPoint(), b = l->EndPoint();
                    const double left = std::min(a.X, b.X), right = std::max(a.X, b.X);
                    if (std::fabs(a.Y - b.Y) > 1e-6 || std::fabs(a.Y - (start.Y - 1)) > 0.01 || middle <= left ||
                        middle >= right || !ticked(left, a.Y) || !ticked(right, a.Y))
                        continue;
                    const double dx = right + 8 - middle;
                    const TCadFrame to{start.X + dx - 0.5, start.Y - 0.5, start.X + dx + w + 0.5, start.Y + h + 0.5};
                    const bool clear = std::none_of(all.begin(), all.end(), [&](const TEntity* e) {
                        if (e == t)
                            return false;
                        const TCadFrame& f = e->Extents();
                        return f.Left < to.Right && to.Left < f.Right && f.Bottom < to.Top && to.Bottom < f.Top;
                    });
                    if (!clear)
                        continue;
                    t->Move(dx, 0);
                    movedNumber = s.toStdString();
                    return;
                }
            }
        }
        FAIL() << "no dimension number with clear room past its line's end";
    };
    sheetcheck::TPlanHeads heads;
    heads.Joined = false;
    const std::vector<std::string> found = sheetcheck::AlteredSheetProblems(
        *v, QStringLiteral("box179_number_past"), slid, {{kind.Width, kind.Height}}, heads, Box179Design(*v, kind));
    ASSERT_EQ(found.size(), 1u) << movedNumber << ": " << ::testing::PrintToString(found);
    EXPECT_TRUE(sheetcheck::HasProblem(found, "dimension line", "carries no number")) << ::testing::PrintToString(found);
}

// A wall panel seen through the long section's opening is reached only across the roof over it: on the precast
// box with one hole under 3 m at 1:100, the leaders of "СП300.40-1" cross the cover slab over their ends, as
// many outlines as the straight way up from the end crosses, and the sheet as drawn has no leader problem. One
// of them carried on 30 mm past its end, down through the floor and out of the structure, crosses outlines no
// way out of its end needs and is found.
TEST_F(Box179SheetGeometryTest, APanelsLeaderMayCrossTheRoofOverItButNoMore) {
    REQUIRE_EZDXF();
    const TKind& kind = Kinds[0];
    TShipped179Project project;
    TCulverts culverts{project};
    TKnob179Variant* v = Make179Row(project, culverts, {&kind, 3, false}, 0);
    ASSERT_NE(v, nullptr);
    const auto [drawn, carried] = sheetcheck::CarriedLeaderProblems(
        *v, QStringLiteral("box179_leader"), 0.01, TDraftSheet::deLongSection, QStringLiteral("СП300.40-1"),
        {{kind.Width, kind.Height}}, Box179PlanHeads(*v, kind), Box179Design(*v, kind));
    EXPECT_FALSE(sheetcheck::HasProblem(drawn, "the leader of", "runs through")) << ::testing::PrintToString(drawn);
    EXPECT_TRUE(sheetcheck::HasProblem(carried, "LONG: the leader of \"СП300.40-1\"", "runs through the outline"))
        << ::testing::PrintToString(carried);
}

// The heads' level marks from the design's pipe ends: the left pipe end carried 0.6 m outward after the design was
// worked out (the designer's addition changed under a calculated variant), so the variant's ends move 0.3 m
// left and the drawing with them, while the design's stay. The marks at the heads' fronts, H4 and H6, and the
// head foundations' under them, H7 and H9, are found off the design's levels by the rule of the design's
// fronts; the rule of the variant's own ends lets them pass. On the precast box with one hole under 6 m,
// falling 5 per mille to the left, and the one pitched with plates П-1, falling as much to the right (a level
// pipe's marks do not move with its ends).
TEST_F(Box179SheetGeometryTest, HeadLevelMarksAtTheVariantsOwnPipeEndsAreFoundAgainstTheDesignsEnds) {
    REQUIRE_EZDXF();
    for (const size_t k : {size_t(0), size_t(3)}) {
        const TKind& kind = Kinds[k];
        SCOPED_TRACE(kind.Name);
        ASSERT_NE(kind.Gradient, 0);
        TShipped179Project project;
        TCulverts culverts{project};
        TKnob179Variant* v = Make179Row(project, culverts, {&kind, 6, false}, 0);
        ASSERT_NE(v, nullptr);
        const sheetcheck::TDesign design = Box179Design(*v, kind);
        sheetcheck::TDesign own = design;
        own.HeadFronts[0] = own.HeadFronts[1] = own.Ends[0] = own.Ends[1] = std::numeric_limits<double>::quiet_NaN();
        const double left = v->GetInletEndOffset();
        const TCulvertSegments laid = v->Segments();
        v->SetLengthAddLeft(v->LengthAddLeft() + 0.6);
        v->ForceLaidOut(laid);
        ASSERT_NEAR(v->GetInletEndOffset() - left, 0.3, 1e-9) << "the variant's left end does not move";
        sheetcheck::TPlanHeads heads;
        heads.Joined = false;
        sheetcheck::TBuiltSheet sheet =
            sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("box179_check_ends_") + QLatin1String(kind.Name));
        sheet.Png.clear();
        const std::vector<sheetcheck::TOpening> openings(1, {kind.Width, kind.Height});
        sheetcheck::ExpectFoundByTheDesignOnly(*v, sheet, openings, heads, own, design,
                                               {{"level mark \"H4=", "the design gives"},
                                                {"level mark \"H6=", "the design gives"},
                                                {"level mark \"H7=", "the design gives"},
                                                {"level mark \"H9=", "the design gives"}});
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Box179SheetGeometryTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& info) { return info.param.Name(); });

} // namespace
