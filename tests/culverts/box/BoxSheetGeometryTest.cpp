// The box culverts' drawing sheets checked by their geometry through the shared sheet check: the ordinary
// and northern builds and series 2119 on the installation's library, under embankments of 3, 6 and 12 m
// with one hole and the most the construction allows, laid out in optimal sections, each sheet placed by
// the drawing sheet at 1:100 and 1:50 and read back by ezdxf.
#include "Box2119Fixture.h"
#include "BoxCulvertFixture.h"
#include "support/DxfTestSupport.h"
#include "support/SheetGeometryCheck.h"
#include "support/ShippedLibraryProject.h"

#include "culverts/families/CulvertFamilies.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace boxtest;

namespace {

// The issue that repairs the rows marked below.
constexpr int BoxIssue = 126;
// No row fails the check for anything but texts today.
const std::set<std::string> KnownFailures = {};

// The rows whose only problems are texts lying on the strokes of their views (or level marks off their
// shelves), which the sheets' text placement is to clear; any other problem fails them.
const std::set<std::string> TextsOnStrokes = {
};

// This family's callouts are checked by the strict rule: every leader ends on its element and every shelf
// carries its text.
[[maybe_unused]] const bool CalloutRuleSet =
    (sheetcheck::SetCalloutRule(sheetcheck::TCalloutRule::Strict), true);

// Every dimension line of a view carries its number: on the line, on a line carrying it on past an end, or on
// a shelf led from the line.
[[maybe_unused]] const bool NumbersRuleSet = (sheetcheck::SetNumbersOnLines(true), true);

sheetcheck::TMark Mark(const std::string& row) {
    return sheetcheck::RowMark(row, KnownFailures, BoxIssue, TextsOnStrokes);
}


// A kind: the build, its hole (width x height), foundation and head types, gradient (‰), the pitching
// types of its slopes and of its channels (-1 none; the slopes take no rock fill) and the discharge (m3/s).
struct TKind {
    const char* Name;
    bool Series2119;
    bool Northern;
    double Width, Height;
    int32_t Basis, InletHead, OutletHead;
    double Gradient;
    int32_t SlopePitching = -1;
    int32_t ChannelPitching = -1;
    double Discharge = 10;
};

// Rock fill is offered up to a discharge per hole of 4.0 m3/s for the ordinary box 2.0 m wide and of
// 2.6 m3/s for the box of series 2119 3.0 m wide: its rows carry 2.5 m3/s.
const TKind Kinds[] = {
    {"ordinary", false, false, 2.0, 2.0, 1, 1, 0, 5},
    {"northern", false, true, 3.0, 2.5, 6, 0, 0, -5},
    {"2119", true, false, 3.0, 2.5, 3, 0, 0, 5},
    {"ordinary_pitched", false, false, 2.0, 2.0, 1, 1, 0, 5, 0, 0},
    {"ordinary_plates_P1", false, false, 2.0, 2.0, 1, 1, 0, -5, 1, 1},
    {"ordinary_plates_GP", false, false, 2.0, 2.0, 1, 1, 0, 5, 2, 2},
    {"ordinary_rock_fill", false, false, 2.0, 2.0, 1, 1, 0, -5, -1, 3, 2.5},
    {"northern_pitched", false, true, 3.0, 2.5, 6, 0, 0, -5, 0, 0},
    {"2119_pitched", true, false, 3.0, 2.5, 3, 0, 0, 5, 0, 0},
    {"2119_plates_P1", true, false, 3.0, 2.5, 3, 0, 0, -5, 1, 1},
    {"2119_rock_fill", true, false, 3.0, 2.5, 3, 0, 0, -5, -1, 3, 2.5},
};

using TRow = sheetcheck::TSheetRow<TKind>;

std::vector<TRow> Rows() {
    return sheetcheck::SheetRows(Kinds);
}

class BoxSheetGeometryTest : public VeltaEnvironment, public ::testing::WithParamInterface<TRow> {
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

// Sets a knob variant of either build and lays it out in optimal sections.
template <class TVariant>
void Design(TVariant& v, const TKind& k, int32_t holes, double fill) {
    v.PutName(QStringLiteral("Вариант 1"));
    v.ForceHole(holes, k.Width, k.Height);
    v.ForceHeads(k.InletHead, k.OutletHead);
    v.ForceBasisType(k.Basis);
    v.ForceFillHeight(fill);
    v.ForceChannel(100);
    v.SetGradient(k.Gradient);
    v.SetInSlopePitching(k.SlopePitching);
    v.SetOutSlopePitching(k.SlopePitching);
    v.SetInChannelPitching(k.ChannelPitching);
    v.SetOutChannelPitching(k.ChannelPitching);
    const TCulvertSegments sections = v.LayoutSections(2);
    EXPECT_FALSE(sections.empty());
    v.ForceLaidOut(sections);
}

// The design a box of Kind is checked against: the depths it is founded at, from the library rows its
// inputs take and the box's rules, never from the variant's own depth computation. Under the links lie the
// wall's foundation value F (the foundation row's byte 28, the northern build's byte 36; series 2119's slab,
// byte 36), a gap of 0.01 m (series 2119: 0.02 m), two layers of 0.1 m and the foundation type's tenth (0.1
// for the precast type 1, 0.3 for the monolithic type 3, 0.6 on piles); each head's foundation goes down
// to the bottom of its footing, or (but in the northern build, whose deep footing is drawn at its depth
// whatever the frost) 0.25 m below the frost, the deeper, square to the pipe under the invert at the
// head's front with no wall under it: the ordinary build's and series 2119's footing is its head row's
// footing depth (byte 60), where the footing under the end block is drawn, the northern build's its
// byte 44 and its 0.02 + 3 + 0.1 m of end links and bed, where its deep footing is drawn under the head; the
// check finds each footing's bottom drawn at the marks H7 and H9.
// The heads' fronts: the pipe's ends laid centred on the design's slope points (sheetcheck::PipeEnds) by
// the layout's links with a joint of 0.03 m between each two and both heads, each head's front its
// setback short of its end: the head row's byte 172 (series 2119: byte 156), the head that and 3.07 m; the
// northern build's byte 124, the head that and its end links. The inlet's slope pitching rises its
// pitching row's height (byte 96 concrete, 112 plates П-1, 60 ГП plates) over the inlet head's bottom, or the
// headwater and 0.25 m, the higher. Every hatch is checked against the outlines drawn round it, of any shape.
sheetcheck::TDesign BoxDesign(TCulvertVariant& v, const TKind& k) {
    sheetcheck::TDesign d;
    d.HatchesInOutlines = true;
    d.FootingsAtHeadMarks = true;
    const double frost = v.GetCulvertObject()->FrostZone() + 0.25;
    const int32_t heads[2] = {k.InletHead, k.OutletHead};
    TLibraryRow foundation(44);
    v.FindFoundationRecord(foundation);
    const double slab = k.Northern || k.Series2119 ? foundation.Metres(36) : foundation.Metres(28);
    d.Foundation = k.Basis / 10.0 + 0.1 + 0.1 + (k.Series2119 ? 0.02 : 0.01) + slab;
    double setbacks[2] = {0, 0}, lengths[2] = {0, 0};
    for (size_t i = 0; i < 2; ++i) {
        TLibraryRow head(k.Northern ? 132 : k.Series2119 ? 164 : 180);
        v.FindHeadRecord(head, heads[i], true);
        const double footing = k.Northern ? head.Metres(44) + 0.02 + 3 + 0.1 : head.Metres(60);
        d.HeadFoundations[i] = sheetcheck::HeadFoundationDepth(footing, k.Gradient, k.Northern ? 0.0 : frost);
        if (k.Northern) {
            // The northern head's end links: one of 3.02 m and a joint for each step depth (3, 2, 1.2, 0.85 m)
            // its middle depth (byte 108) stays under.
            int32_t steps = 0;
            for (const double depth : {3.0, 2.0, 1.2, 0.85})
                steps += head.Metres(108) < depth ? 1 : 0;
            setbacks[i] = head.Metres(124);
            lengths[i] = setbacks[i] + (0.03 + 3.02) * steps;
        } else {
            setbacks[i] = head.Metres(k.Series2119 ? 156 : 172);
            lengths[i] = setbacks[i] + 3.07;
        }
    }
    sheetcheck::SetHeadFronts(d, v, k.Gradient, 0.03, 0, lengths, setbacks);
    d.InletPitchingHeight = sheetcheck::InletPitchingHeight(v, {96, 112, 60});
    return d;
}

// The heads the plan of a box of Kind draws, each from its own head row, standing out of the width the
// variant gives each head:
// - the ordinary build and series 2119: two wings open from the clear width between them at the head (byte
//   92) by their flare F a side (byte 180; series 2119 byte 164) over the head's length A (byte 172; series
//   2119 byte 156), their free ends 0.26 m thick square to them, so their outer corners stand the clear
//   width, 2 F and 2 x 0.26 / q apart (q = sqrt(1 + (F / A)^2)); their backs close on the box's overall
//   width (byte 76); the head's width is the row's byte 68;
// - the northern build: two walls 0.3 m thick run along the pipe outside the clear width between them
//   (byte 84, the head's width) and turn in to the box's overall width (byte 68).
// The left head is the outlet when the pipe rises to the right.
sheetcheck::TPlanHeads BoxPlanHeads(TCulvertVariant& v, const TKind& k) {
    sheetcheck::TPlanHeads heads;
    const bool rising = k.Gradient > 0;
    const int32_t types[2] = {rising ? k.OutletHead : k.InletHead, rising ? k.InletHead : k.OutletHead};
    for (size_t i = 0; i < 2; ++i) {
        TLibraryRow head(k.Northern ? 92 : k.Series2119 ? 172 : 188);
        v.FindHeadRecord(head, types[i], true);
        if (k.Northern) {
            heads.Outstands[i] = std::max(head.Metres(84) + 2 * 0.3, head.Metres(68)) - head.Metres(84);
            continue;
        }
        const double clear = head.Metres(92), flare = head.Metres(k.Series2119 ? 164 : 180);
        const double along = head.Metres(k.Series2119 ? 156 : 172);
        const double across = std::max(clear + 2 * flare + 2 * 0.26 / std::hypot(1.0, flare / along), head.Metres(76));
        heads.Outstands[i] = across - head.Metres(68);
    }
    return heads;
}

// Row's variant in Culverts on ground falling Fall ‰ across the embankment, laid out; null (the failure
// reported) when the library has no construction for it.
TCulvertVariant* MakeBoxRow(TShippedBoxProject& project, TCulverts& culverts, const TRow& row, double fall) {
    const TKind& k = *row.Kind;
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(k.Discharge);
    sheetcheck::AddEmbankment(*culvert, row.Embankment, fall);
    auto* construction = dynamic_cast<TCulvertConstruction*>(project.Library->FindChild(
        k.Series2119 ? boxguids::BoxCulvertConstruction2119 : boxguids::BoxCulvertConstruction));
    EXPECT_NE(construction, nullptr);
    if (!construction)
        return nullptr;
    const int32_t holes = row.MostHoles ? construction->GetMaxHoleCount() : 1;
    TCulvertVariant* v = construction->CreateVariant(culvert->GetVariants());
    if (auto* box = dynamic_cast<TKnobBoxVariant*>(v)) {
        box->ForceSevere(k.Northern, k.Northern ? 1 : 0);
        Design(*box, k, holes, row.Embankment);
    } else if (auto* box = dynamic_cast<TKnob2119Variant*>(v)) {
        Design(*box, k, holes, row.Embankment);
    }
    return v;
}

// Checks the sheets of Row's variant on ground falling Fall ‰ across the embankment.
void CheckBoxRow(const TRow& row, const std::string& name, double fall = 0) {
    const TKind& k = *row.Kind;
    TShippedBoxProject project;
    TCulverts culverts{project};
    TCulvertVariant* v = MakeBoxRow(project, culverts, row, fall);
    ASSERT_NE(v, nullptr);
    ASSERT_FALSE(v->Segments().empty());
    const std::vector<sheetcheck::TOpening> openings(1, {k.Width, k.Height});
    sheetcheck::CheckRow(*v, QStringLiteral("box_") + QString::fromStdString(name), openings,
                         Mark(name), {}, BoxPlanHeads(*v, k), BoxDesign(*v, k),
                         sheetcheck::TRules::All);
}

TEST_P(BoxSheetGeometryTest, SheetsPassTheGeometryCheck) {
    REQUIRE_EZDXF();
    CheckBoxRow(GetParam(), GetParam().Name());
}

// A designer's culvert: the ordinary box with the raised head at its inlet under 6 m of embankment on
// ground falling 5 ‰ across it, carrying 2.5 m3/s, laid at the ground's fall, pitched with monolithic
// concrete.
TEST_F(BoxSheetGeometryTest, ADesignersCulvertPassesTheGeometryCheck) {
    REQUIRE_EZDXF();
    const TKind designer{"designer", false, false, 2.0, 2.0, 1, 1, 0, -5, 0, 0, 2.5};
    CheckBoxRow({&designer, 6, false}, "designer", 5);
}

// The foundation's level mark comes from the design, not from the variant: the ordinary box on the precast
// foundation (type 1) under 6 m, its foundation row's value (byte 28) raised by 0.2 m after the design was
// worked out from it, as a wrong row would found it, draws H8 0.2 m lower, which the check finds; as the row
// stands, it finds no level mark off the design.
TEST_F(BoxSheetGeometryTest, AFoundationRowRaisedUnderTheDesignMovesH8OffIt) {
    REQUIRE_EZDXF();
    const TKind& k = Kinds[0];
    ASSERT_EQ(k.Basis, 1);
    TShippedBoxProject project;
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(k.Discharge);
    sheetcheck::AddEmbankment(*culvert, 6);
    auto* construction =
        dynamic_cast<TCulvertConstruction*>(project.Library->FindChild(boxguids::BoxCulvertConstruction));
    ASSERT_NE(construction, nullptr);
    auto* v = dynamic_cast<TKnobBoxVariant*>(construction->CreateVariant(culvert->GetVariants()));
    ASSERT_NE(v, nullptr);
    Design(*v, k, 1, 6);
    const sheetcheck::TDesign design = BoxDesign(*v, k);
    std::vector<sheetcheck::TBuiltSheet> sheets{sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_box_drawn"))};
    v->FoundationRaise = 0.2;
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_box_deeper")));
    v->FoundationRaise = 0;
    for (sheetcheck::TBuiltSheet& s : sheets)
        s.Png.clear();
    const auto found = sheetcheck::Problems(*v, sheets, {{k.Width, k.Height}}, {}, {}, design,
                                            sheetcheck::TRules::All);
    ASSERT_EQ(found.size(), 2u);
    auto offDesign = [](const std::vector<std::string>& problems, const char* mark) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(std::string("LONG: level mark \"") + mark) != std::string::npos &&
                   p.find("the design gives") != std::string::npos;
        });
    };
    EXPECT_FALSE(offDesign(found[0], "H")) << ::testing::PrintToString(found[0]);
    EXPECT_TRUE(offDesign(found[1], "H8=")) << ::testing::PrintToString(found[1]);
}

// The heads' footings stand where their level marks say: on the ordinary box under 6 m (rising 5 per mille,
// the inlet head at the right), the concrete outline that runs from the left footing along the bedding to the
// right footing, moved 0.4 m down (4 mm on the 1:100 sheet, as deep as the wall's 0.4 m would put it), leaves
// H7 and H9 printing the design's levels over no footing, which the check finds; as drawn it finds none.
TEST_F(BoxSheetGeometryTest, AFootingMovedOffItsHeadsLevelMarkIsFound) {
    REQUIRE_EZDXF();
    const double k = 10; // sheet millimetres a metre at 1:100
    const TKind& kind = Kinds[0];
    ASSERT_GT(kind.Gradient, 0);
    TShippedBoxProject project;
    TCulverts culverts{project};
    TCulvertVariant* v = MakeBoxRow(project, culverts, {&kind, 6, false}, 0);
    ASSERT_NE(v, nullptr);
    const sheetcheck::TDesign design = BoxDesign(*v, kind);
    ASSERT_TRUE(design.FootingsAtHeadMarks);
    const double g = kind.Gradient / 1000, q = std::sqrt(1 + g * g);
    // The inlet footing's corner under the inlet head's front (right of the axis), in model metres.
    const double front = design.HeadFronts[0], depth = design.HeadFoundations[0];
    const TCadPos corner{(front + depth * g) / q, design.Channel + g * front / q - depth};
    const auto moved = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TCadPos origin = sheetcheck::LongSectionOrigin(d, *v, k);
        ASSERT_FALSE(std::isnan(origin.X));
        const double x = origin.X + k * corner.X, y = origin.Y + k * corner.Y;
        // The outline (not the mark's arrowhead, whose tip stands there too).
        TDwgPolyLine* footing = nullptr;
        for (TDwgPolyLine* p : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::deLongSection))
            for (int32_t i = 0; p->VertexCount() >= 4 && i < p->VertexCount() && !footing; ++i)
                if (std::hypot(p->GetVertex(i).X - x, p->GetVertex(i).Y - y) <= 0.3)
                    footing = p;
        ASSERT_NE(footing, nullptr) << "no outline has a corner under the inlet head's front at the design's H7";
        footing->Move(0, -0.4 * k);
    };
    const std::vector<std::string> found = sheetcheck::AlteredSheetProblems(
        *v, QStringLiteral("box_footing_moved"), moved, {{kind.Width, kind.Height}}, {}, design);
    for (const char* mark : {"H7=", "H9="})
        EXPECT_TRUE(sheetcheck::HasProblem(found, std::string("LONG: no footing's bottom is drawn at the level of ") + mark,
                                           "under the head's front"))
            << mark << ::testing::PrintToString(found);
}

// A hatch of the box's section that is no square block, the walls and slabs of the cross-section filling
// their outline with its haunches, moved 0.12 m sideways (1.2 mm on the 1:100 sheet) on the ordinary box
// and on the box of series 2119 with one hole under 6 m: the square blocks' rule lets it pass, the rule of
// every outline finds it.
TEST_F(BoxSheetGeometryTest, ASectionsHatchMovedOffItIsFoundByTheRuleOfEveryOutline) {
    REQUIRE_EZDXF();
    const double k = 10; // sheet millimetres a metre at 1:100
    for (const TKind* kind : {&Kinds[0], &Kinds[2]}) {
        SCOPED_TRACE(kind->Name);
        TShippedBoxProject project;
        TCulverts culverts{project};
        TCulvertVariant* v = MakeBoxRow(project, culverts, {kind, 6, false}, 0);
        ASSERT_NE(v, nullptr);
        sheetcheck::ExpectMovedHatchFoundByEveryOutline(sheetcheck::MovedHatchProblems(
            *v, QStringLiteral("box_section_") + QLatin1String(kind->Name), TDraftSheet::deCrossSection, 0.12 * k,
            {{kind->Width, kind->Height}}, {}, BoxDesign(*v, *kind)), "SECTION");
    }
}

// Both heads of the ordinary box under 6 m drawn 0.2 m wider in plan than their rows (on the 1:100 sheet
// each wing's free end 1 mm further out, its root at the portal where it was, so the wings still touch the
// portal and the two heads stand out alike): the 0.7 m bound of heads whose outstand is not given lets them
// pass, the outstand the head rows give finds both.
TEST_F(BoxSheetGeometryTest, HeadsDrawnWiderThanTheirRowsAreFoundByTheirOutstand) {
    REQUIRE_EZDXF();
    const double k = 10; // sheet millimetres a metre at 1:100
    const TKind& kind = Kinds[0];
    ASSERT_FALSE(kind.Northern || kind.Series2119);
    TShippedBoxProject project;
    TCulverts culverts{project};
    TCulvertVariant* v = MakeBoxRow(project, culverts, {&kind, 6, false}, 0);
    ASSERT_NE(v, nullptr);
    const sheetcheck::TDesign design = BoxDesign(*v, kind);
    // The head's width, its footing's (the head row's byte 68, the same for both types).
    TLibraryRow head(188);
    v->FindHeadRecord(head, kind.InletHead, true);
    const double width = head.Metres(68);
    const auto widened = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TCadPos axis = sheetcheck::PlanAxisPoint(d);
        ASSERT_FALSE(std::isnan(axis.Y));
        // The wings: polylines on one side of the axis, under 2 m along, reaching out to the head's width.
        int32_t wings = 0;
        for (TDwgPolyLine* p : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::dePlan)) {
            double lo = INFINITY, hi = 0, left = INFINITY, right = -INFINITY, side = 0;
            for (int32_t i = 0; i < p->VertexCount(); ++i) {
                const TDwgVertex at = p->GetVertex(i);
                lo = std::min(lo, std::fabs(at.Y - axis.Y));
                hi = std::max(hi, std::fabs(at.Y - axis.Y));
                left = std::min(left, at.X);
                right = std::max(right, at.X);
                side += at.Y - axis.Y;
            }
            if (p->VertexCount() < 3 || right - left > 2 * k || hi < k * width / 2 || hi > k * (width / 2 + 0.5) ||
                hi - lo < 0.5 * k)
                continue;
            // Each vertex out by its share of the wing's reach past its root: the free end 1 mm.
            for (int32_t i = 0; i < p->VertexCount(); ++i) {
                TDwgVertex at = p->GetVertex(i);
                at.Y += (side > 0 ? 1 : -1) * 0.1 * k * (std::fabs(at.Y - axis.Y) - lo) / (hi - lo);
                p->SetVertex(i, at);
            }
            ++wings;
        }
        ASSERT_EQ(wings, 4) << "the plan does not draw two wings at each head";
    };
    const std::vector<sheetcheck::TOpening> openings{{kind.Width, kind.Height}};
    const std::vector<std::string> loose =
        sheetcheck::AlteredSheetProblems(*v, QStringLiteral("box_heads_wider"), widened, openings, {}, design);
    EXPECT_FALSE(sheetcheck::HasProblem(loose, "PLAN: the head", "across"))
        << ::testing::PrintToString(loose);
    const std::vector<std::string> found = sheetcheck::AlteredSheetProblems(
        *v, QStringLiteral("box_heads_wider"), widened, openings, BoxPlanHeads(*v, kind), design);
    size_t wider = 0;
    for (const std::string& p : found)
        wider += p.find("PLAN: the head at the pipe's end") != std::string::npos &&
                 p.find("spans") != std::string::npos && p.find("its head stands out of it") != std::string::npos;
    EXPECT_EQ(wider, 2u) << ::testing::PrintToString(found);
}

// Faults the check's drawing-noise bounds catch where its wider bounds let them pass, on the box of series
// 2119 under 6 m with one hole, pitched with monolithic concrete, at 1:100 (10 mm a metre), each against the
// sheet as drawn: the facade's footing (the level lines under the ground) narrowed to 2 mm a side inside the
// head standing on the ground (a footing may stop short of the head's edge by a gap of its hidden line's
// dashes, 1.05 mm, not 3 mm); the long section's tray (the strokes on the design's pipe bottom between the
// pipe's ends) moved 0.5 mm up, 5 cm off the design's level (a straight tray stands within 0.1 mm of it,
// not 1 mm); the inlet channel's monolithic zone, its outline drawn 1 m longer than its row's 6 m (no slab
// to round up to: not a 2 m slab's allowance).
TEST_F(BoxSheetGeometryTest, FaultsWithinTheDrawingsNoiseBoundsAreCaught) {
    REQUIRE_EZDXF();
    const TKind& kind = Kinds[8];
    ASSERT_STREQ(kind.Name, "2119_pitched");
    ASSERT_EQ(kind.ChannelPitching, 0);
    ASSERT_GT(kind.Gradient, 0);
    TShippedBoxProject project;
    TCulverts culverts{project};
    TCulvertVariant* v = MakeBoxRow(project, culverts, {&kind, 6, false}, 0);
    ASSERT_NE(v, nullptr);
    const sheetcheck::TDesign design = BoxDesign(*v, kind);
    ASSERT_DOUBLE_EQ(v->GetInChannelPitchingArea(), 6.0);
    const double k = 10;
    const auto level = [](const TVec3& a, const TVec3& b) { return std::fabs(a.Y - b.Y) <= 1e-6; };

    const auto narrowed = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const std::vector<TDwgLine*> lines = sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::deInletFacade);
        // The ground: the longest level line; the head: the lines rising from it; the footing: the level
        // lines under it.
        TDwgLine* ground = nullptr;
        for (TDwgLine* l : lines)
            if (level(l->StartPoint(), l->EndPoint()) &&
                (!ground || std::fabs(l->EndPoint().X - l->StartPoint().X) >
                                std::fabs(ground->EndPoint().X - ground->StartPoint().X)))
                ground = l;
        ASSERT_NE(ground, nullptr);
        const double y = ground->StartPoint().Y;
        // Every piece of a line or a polyline that rises from the ground by its foot.
        std::vector<std::pair<TCadPos, TCadPos>> pieces;
        for (TDwgLine* l : lines)
            pieces.push_back({{l->StartPoint().X, l->StartPoint().Y}, {l->EndPoint().X, l->EndPoint().Y}});
        for (TDwgPolyLine* l : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::deInletFacade)) {
            const int32_t n = l->VertexCount();
            for (int32_t i = 0; i < n; ++i) {
                if (i == n - 1 && !l->IsClosed())
                    break;
                const TDwgVertex a = l->GetVertex(i), b = l->GetVertex((i + 1) % n);
                pieces.push_back({{a.X, a.Y}, {b.X, b.Y}});
            }
        }
        double left = 1e9, right = -1e9;
        for (const auto& [a, b] : pieces)
            for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, a}})
                if (std::fabs(p.Y - y) <= 0.05 && q.Y >= y + 0.5 && std::hypot(q.X - p.X, q.Y - p.Y) >= 1) {
                    left = std::min(left, p.X);
                    right = std::max(right, p.X);
                }
        ASSERT_LT(left, right);
        int under = 0;
        for (TDwgLine* l : lines) {
            TVec3 a = l->StartPoint(), b = l->EndPoint();
            if (!level(a, b) || a.Y >= y - 0.05)
                continue;
            for (TVec3* p : {&a, &b})
                p->X = std::clamp(p->X, left + 2, right - 2);
            l->SetStartPoint(a);
            l->SetEndPoint(b);
            ++under;
        }
        ASSERT_GT(under, 0) << "no footing under the facade's ground";
    };

    const auto raised = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TCadPos o = sheetcheck::LongSectionOrigin(d, *v, k);
        ASSERT_TRUE(std::isfinite(o.X));
        const double g = kind.Gradient / 1000, q = std::sqrt(1 + g * g);
        const double xl = o.X - k * design.Ends[0] / q, xr = o.X + k * design.Ends[1] / q;
        // The tray's level on the sheet at X; a point on it between the pipe's ends goes 0.5 mm up.
        const auto tray = [&](double x) { return o.Y + k * (design.Channel + g * (x - o.X) / k); };
        const auto on = [&](double x, double y) {
            return std::fabs(y - tray(x)) <= 0.05 && x >= xl - 0.05 && x <= xr + 0.05;
        };
        int moved = 0;
        for (TDwgPolyLine* l : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::deLongSection))
            for (int32_t i = 0; i < l->VertexCount(); ++i) {
                TDwgVertex p = l->GetVertex(i);
                if (!on(p.X, p.Y))
                    continue;
                p.Y += 0.5;
                l->Vertices().SetVertex(i, p);
                ++moved;
            }
        for (TDwgLine* l : sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::deLongSection)) {
            TVec3 a = l->StartPoint(), b = l->EndPoint();
            for (TVec3* p : {&a, &b})
                if (on(p->X, p->Y)) {
                    p->Y += 0.5;
                    ++moved;
                }
            l->SetStartPoint(a);
            l->SetEndPoint(b);
        }
        ASSERT_GT(moved, 0) << "no stroke on the tray";
    };

    const auto longer = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TCadPos o = sheetcheck::PlanAxisPoint(d);
        ASSERT_TRUE(std::isfinite(o.X));
        // The inlet is the right end (the pipe rises to the right); its zone's outline starts there and
        // reaches the row's length and width.
        const double end = o.X + k * design.Ends[1], far = end + k * 6.0;
        const double half = k * v->GetInChannelPitchingLength() / 2 + 0.05;
        // The width's dimension at the far end (its extension lines, line, ticks and number) goes with it.
        const auto beyond = [&](double x, double y) { return x >= far - 0.05 && x <= far + 15 && std::fabs(y - o.Y) <= half; };
        for (TDwgLine* l : sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::dePlan))
            if (beyond(l->StartPoint().X, l->StartPoint().Y) && beyond(l->EndPoint().X, l->EndPoint().Y))
                l->Move(k, 0);
        for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::dePlan))
            if (beyond(t->Position().X, t->Position().Y))
                t->Move(k, 0);
        for (TDwgPolyLine* l : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::dePlan)) {
            const TCadFrame& f = l->Extents();
            if (std::fabs(f.Left - end) > 0.05 || std::fabs(f.Right - far) > 0.05 ||
                std::fabs(f.Top - f.Bottom - k * v->GetInChannelPitchingLength()) > 0.05)
                continue;
            for (int32_t i = 0; i < l->VertexCount(); ++i) {
                TDwgVertex p = l->GetVertex(i);
                if (std::fabs(p.X - far) <= 0.05)
                    p.X += k;
                l->Vertices().SetVertex(i, p);
            }
            return;
        }
        FAIL() << "no outline of the inlet channel's zone";
    };

    std::vector<sheetcheck::TBuiltSheet> sheets{
        sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_noise_drawn")),
        sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_noise_footing"), narrowed),
        sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_noise_tray"), raised),
        sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_noise_zone"), longer)};
    for (sheetcheck::TBuiltSheet& s : sheets)
        s.Png.clear();
    const std::vector<sheetcheck::TOpening> openings(1, {kind.Width, kind.Height});
    const auto found = sheetcheck::Problems(*v, sheets, openings, {}, BoxPlanHeads(*v, kind), design,
                                            sheetcheck::TRules::All);
    ASSERT_EQ(found.size(), sheets.size());
    const struct {
        const char* A;
        const char* B;
    } faults[] = {
        {"FACADE: the footing under the ground", "narrower than the head standing on it"},
        {"LONG: the tray does not follow", "within 0.1 mm"},
        {"PLAN: the inlet channel's pitching reaches 7.00 m", "its pitching row gives 6.00 by"},
    };
    for (size_t i = 0; i < std::size(faults); ++i) {
        SCOPED_TRACE(faults[i].A);
        EXPECT_FALSE(sheetcheck::HasProblem(found[0], faults[i].A, faults[i].B)) << ::testing::PrintToString(found[0]);
        EXPECT_TRUE(sheetcheck::HasProblem(found[i + 1], faults[i].A, faults[i].B))
            << ::testing::PrintToString(found[i + 1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoxSheetGeometryTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& info) { return info.param.Name(); });

// A head link's mark under the slope's pitching is reached only across it: on the ordinary box pitched with
// plates П-1 under 3 m at 1:50, the leader of "ЗК200.200.20-1" ends just under the link's roof and crosses
// the pitching's slab and its bed over it, as many outlines as the way up from its end. The way along the
// roof, inside the link, is no way out a leader could take: the sheet as drawn has no leader problem. The
// leader carried on 30 mm past its end, down through the link's floor and what lies under it, crosses outlines
// no way out of its end needs and is found.
TEST_F(BoxSheetGeometryTest, AHeadLinksLeaderMayCrossThePitchingOverItButNoMore) {
    REQUIRE_EZDXF();
    const TKind& kind = Kinds[4];
    TShippedBoxProject project;
    TCulverts culverts{project};
    TCulvertVariant* v = MakeBoxRow(project, culverts, {&kind, 3, false}, 0);
    ASSERT_NE(v, nullptr);
    const auto [drawn, carried] = sheetcheck::CarriedLeaderProblems(
        *v, QStringLiteral("box_leader"), 0.02, TDraftSheet::deLongSection, QStringLiteral("ЗК200.200.20-1"),
        {{kind.Width, kind.Height}}, BoxPlanHeads(*v, kind), BoxDesign(*v, kind));
    EXPECT_FALSE(sheetcheck::HasProblem(drawn, "the leader of", "runs through")) << ::testing::PrintToString(drawn);
    EXPECT_TRUE(sheetcheck::HasProblem(carried, "LONG: the leader of \"ЗК200.200.20-1\"", "runs through the outline"))
        << ::testing::PrintToString(carried);
}

} // namespace
