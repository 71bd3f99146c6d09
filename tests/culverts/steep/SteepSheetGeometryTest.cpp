// The steep-slope pipes' sheets checked by their geometry through the shared sheet check: stepped by
// sections, stepped by blocks and inclined, on the installation's library, under embankments of 3, 6 and
// 12 m on a hillside, with the plain inlet head (pipes of 1.25 m) and the raised one (pipes of 1.5 m, the
// only size the library gives a 3.0 m chute), at the gradients each layout takes,
// each sheet placed by the drawing sheet at 1:100 and 1:50 and read back by ezdxf. The gradients the
// stepped layouts refuse are refused with the program's message, leaving the variant as it was.
#include "SteepFixture.h"
#include "support/DxfTestSupport.h"
#include "support/SheetGeometryCheck.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"

#include <gtest/gtest.h>
#include <optional>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace steeptest;

namespace {

// The issue that repairs the rows marked below (the family's library rows and drawings).
constexpr int SteepIssue = 130;
// The rows whose sheets fail the check today for more than texts on strokes (TextsOnStrokes below): none.
const std::set<std::string> KnownFailures = {};

// The rows whose only problems are texts lying on the strokes of their views (or level marks off their
// shelves), which the sheets' text placement is to clear; any other problem fails them: none.
const std::set<std::string> TextsOnStrokes = {};

// Every leader of a callout or of a shelved number outside the plan runs through no outline but its target's.
[[maybe_unused]] const bool LeaderRuleSet = (sheetcheck::SetLeadersThroughOutlines(true), true);
// Every dimension line of a view carries its number: on the line, on a line carrying it on past an end, or on
// a shelf led from the line.
[[maybe_unused]] const bool NumbersRuleSet = (sheetcheck::SetNumbersOnLines(true), true);

sheetcheck::TMark Mark(const std::string& row) {
    return sheetcheck::RowMark(row, KnownFailures, SteepIssue, TextsOnStrokes);
}

// The rows whose texts strokes of their views still run through that are not closed outlines (axes, design
// section and link lines, foreign dimension lines): their sheets are checked under the narrower rule, which
// counts closed outlines only, until their text placement clears them; every other row under the full rule:
// none.
const std::set<std::string> CrossedByOpenStrokes = {};

sheetcheck::TRules Rules(const std::string& row) {
    return CrossedByOpenStrokes.count(row) ? sheetcheck::TRules::OutlinesThroughTexts : sheetcheck::TRules::All;
}

// The variant laid out by a section choice without asking; HeadFault raises both its heads' levels, as a
// fault of its level computation would (0: none).
class TSheetVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    void LayOut(int32_t choice) { FSegments = LayoutSections(choice); }
    double GetUpperHeadLevel() override { return TDeclivityRoundCulvertVariant::GetUpperHeadLevel() + HeadFault; }
    double GetLowerHeadLevel() override { return TDeclivityRoundCulvertVariant::GetLowerHeadLevel() + HeadFault; }
    double HeadFault = 0;
};

// The channel level at the road's axis every design below is given.
constexpr double Channel = 100;

// The tray the sheet must show, from the pipe's end at the chute to the dampener's far end, computed from
// what the design was given and not from the variant's own levels or stations: the channel level at the
// axis (Channel), the gradient, the layout type and the head types, the pipe's ends (their offsets along
// the pipe), the laid-out sections and the library's sizes (the inlet head's setback, the wall, the
// dampener's length). The inlet head's floor runs level from the pipe's end through the portal wall (its
// setback c80 and 0.35 m) and the head pieces (two of 1.0 m and a joint, or the raised head's 1.32 m one);
// on the stepped layouts at the channel's level at the portal wall's far face, the pipe then stepping by
// (the pipe's bottom at the dampener side's slope point - that at the chute side's) / (1 + the sections)
// after each section, or by that over (1 + 2 a 2.01 m section + 3 a 3.02 m one) after each piece of about
// 1 m (stepped by blocks): the fall between the design's slope points, not between the built pipe's ends,
// which stand further out by the extra length the sections laid make. On the
// incline, a joint on, a level piece of 1 m makes the upper bend, and from its end the pipe lies on the
// channel line through the axis: an inclined piece of 1 m and a joint, the sections and their joints and
// one more inclined piece of 1 m to the lower bend's level piece of 1 m. A joint on follow the end pieces (two of
// 1.0 m and a joint, or the raised head's 1.32 m) and the outlet wall (0.01 m and 0.35 m), then the
// dampener's floor falls 30 per mille over its length. Two pieces at different levels step in the middle
// of the gap between them.
sheetcheck::TTray DesignedTray(TDeclivityRoundCulvertVariant& v, double gradient, int32_t layout, bool raisedInlet) {
    const bool mirrored = gradient > 0;
    const double i = -std::fabs(gradient) / 1000, k = std::sqrt(1 + i * i), j = 0.03;
    const double ch = Channel;
    // The pipe's ends along the pipe, the chute's on the left.
    const double l1 = mirrored ? v.GetOutletEndOffset() : v.GetInletEndOffset();
    const double c80 = v.GetInletHeadSetback();
    // The levels the steps share out: where the design's pipe line (the channel level at the axis along the
    // gradient) meets the embankment's slope on the chute's side and on the dampener's (these designs are
    // neither lengthened nor skewed, so the layout's pipe ends stand there), not the built pipe's ends.
    const double za = sheetcheck::SlopePointLevel(*v.GetCulvertObject(), ch, gradient, mirrored);
    const double zb = sheetcheck::SlopePointLevel(*v.GetCulvertObject(), ch, gradient, !mirrored);
    const double headPieces = raisedInlet ? 1.32 : 2.01;
    const double ul = -l1 / k, pieces = ul + c80 + 0.36;
    int64_t sections = 0, blocks = 0;
    for (const TCulvertSegment& s : v.Segments()) {
        sections += s.Count;
        blocks += int64_t(s.Count) * (std::fabs(s.Length - 2.01) < 0.001 ? 2 : 3);
    }
    const bool inclined = layout == steeplayout::Inclined, byBlocks = layout == steeplayout::SteppedByBlocks;
    const double step = (zb - za) / double(1 + (byBlocks ? blocks : sections));
    struct TRun {
        double U0, Z0, U1, Z1;
    };
    // On the incline the pipe lies on the channel line through the axis: the floor is that line's level
    // where the upper bend's level piece ends (a joint past the head pieces and 1 m on).
    const double floor = inclined ? ch + i * (pieces + headPieces + j + 1) : ch + (c80 - l1 + 0.35) * i;
    std::vector<TRun> runs{{ul, floor, pieces + headPieces, floor}};
    double u = pieces + headPieces + j, z = floor;
    if (inclined) {
        // The upper bend's level piece, then the incline from its end to the lower bend's level piece.
        runs.push_back({u, z, u + 1, z});
        double along = 1 + j + 1;
        for (const TCulvertSegment& s : v.Segments())
            along += s.Count * (std::fabs(s.Length) + j);
        const double u0 = u + 1;
        u = u0 + along / k;
        z += i * along / k;
        runs.push_back({u0, floor, u, z});
        runs.push_back({u, z, u + 1, z});
        u += 1 + j;
    } else {
        for (const TCulvertSegment& s : v.Segments()) {
            const int n = std::fabs(s.Length - 2.01) < 0.001 ? 2 : 3;
            for (int32_t c = 0; c < s.Count; ++c) {
                for (int q = 0; q < n; ++q) {
                    runs.push_back({u, z, u + 1, z});
                    u += q + 1 < n ? 1.01 : 1.0;
                    if (byBlocks)
                        z += step;
                }
                u += j;
                if (!byBlocks)
                    z += step;
            }
        }
    }
    // The end pieces and the outlet wall, then the dampener.
    const double face = u + (v.OutletHeadType() == 0 ? 2.01 : 1.32) + 0.01 + 0.35;
    runs.push_back({u, z, face, z});
    const double id = 0.03, ld = v.GetDampenerValue() / std::sqrt(1 + id * id);
    runs.push_back({face, z, face + ld, z - id * ld});
    sheetcheck::TTray tray;
    for (const TRun& r : runs) {
        if (!tray.empty() && std::fabs(tray.back().Y - r.Z0) > 1e-9) {
            const double mid = (tray.back().X + r.U0) / 2;
            tray.push_back({mid, tray.back().Y});
            tray.push_back({mid, r.Z0});
        }
        tray.push_back({r.U0, r.Z0});
        tray.push_back({r.U1, r.Z1});
    }
    // A pipe rising to the right is laid mirrored about the road axis.
    if (mirrored) {
        for (TCadPos& p : tray)
            p.X = -p.X;
        std::reverse(tray.begin(), tray.end());
    }
    return tray;
}

// The heads the plan draws: the outlet head is the dampener's, whose walls, 0.26 m thick outside the
// dampener's width, widen from its width at the head's face (W0) by f a side over its length (Ld) to the
// width the variant gives its outlet head (W0 + 2 f) at its far end; where the pipe ends, the head's
// setback S from its face, they stand W0 + 2 f S / Ld + 2 x 0.26 / c apart (c = sqrt(1 + (f / Ld)^2), the
// walls' thickness across). The inlet head's wings open from its mouth, 1.8 m for a raised head whatever
// the pipe (the variant's width of the head counts the pipe's diameter instead) and the pipe's diameter D
// for a normal one, by the chute row's c128 a side over its setback c80, and are 0.26 m thick: at the
// pipe's end their outer faces stand mouth + 2 c128 + 2 x 0.26 / q apart (q = sqrt(1 + (c128 / c80)^2)).
// Past those widths stand only a portal or a wall wider than them: the inlet's portal wall, the chute row's
// c104 across, and the outlet wall, 0.3 m wider than the dampener (W0).
sheetcheck::TPlanHeads PlanHeads(TDeclivityRoundCulvertVariant& v) {
    TLibraryRow row(56);
    v.FindDampenerHeadRecord(row);
    const double w0 = row.Double(40), f = row.Double(48), ld = row.Double(16), s = v.GetOutletHeadSetback();
    const double t = f / ld, c = std::sqrt(1 + t * t);
    sheetcheck::TPlanHeads heads;
    // The plan is drawn in horizontal projection: the chute and the dampener start at the pipe's ends over k.
    heads.Projected = true;
    // The dampener's baffle blocks stand free on its floor.
    heads.Joined = false;
    const bool rising = v.GetGradient() > 0;
    heads.Widths[rising ? 0 : 1] = w0 + 2 * t * s + 2 * 0.26 / c;
    TLibraryRow chute(220 + 15);
    v.FindChuteRecord(chute);
    const double c80 = chute.Double(80), c128 = chute.Double(128), q = std::hypot(1.0, c128 / c80);
    const double mouth = v.InletHeadType() != 0 ? 1.8 : v.GetHoleHeight();
    heads.Widths[rising ? 1 : 0] = mouth + 2 * c128 + 2 * 0.26 / q;
    heads.Outstands[rising ? 0 : 1] = std::max(0.0, w0 + 0.3 - heads.Widths[rising ? 0 : 1]);
    heads.Outstands[rising ? 1 : 0] = std::max(0.0, chute.Double(104) - heads.Widths[rising ? 1 : 0]);
    return heads;
}

// A kind: the layout type, the bed's gradient (‰), the section choice, the pipe's diameter, the chute's
// width (wider than the pipe: the raised inlet head) and the ground's gradient across the road (‰, rising
// to +x).
struct TKind {
    const char* Name;
    int32_t Layout;
    double Gradient;
    int32_t Choice = steeplayout::Optimal;
    double Diameter = 1.25;
    double ChuteWidth = 1.25;
    double Ground = 75;
    // The slopes' pitching: monolithic concrete (0), the only type the construction offers, or none (-1).
    int32_t SlopePitching = 0;
};

// Stepped by sections the pipe steps at most two thirds of its wall at each joint (0.093 m at D 1.25, 0.107
// m at D 1.5) and the heads do not step: laid in sections of both lengths it follows 25 per mille under
// every embankment (at 30 the 12 m one has too few joints), laid in 2.01 m sections 30 per mille (at 35 the
// 3 m one of D 1.25 has too few). Stepped by blocks every block of about 1 m steps as much: 60 per mille
// lays out, 150 (and 90) does not. The incline takes up to 0.3 / (t + D): 216 per mille at D 1.25, 181 at
// D 1.5.
// The first three kinds lie on ground rising 75 per mille across the road; the others on a hillside falling
// as their pipe does, so that the channel is at the ground at both of its ends.
const TKind Kinds[] = {
    {"stepped_by_sections", steeplayout::SteppedBySections, -25},
    {"stepped_by_blocks", steeplayout::SteppedByBlocks, -40},
    {"inclined", steeplayout::Inclined, -100},
    {"stepped_by_sections_30_plain", steeplayout::SteppedBySections, -30, steeplayout::OnlySections201, 1.25, 1.25, -30},
    {"stepped_by_sections_30_raised", steeplayout::SteppedBySections, -30, steeplayout::OnlySections201, 1.5, 3.0, -30},
    {"stepped_by_blocks_60_plain", steeplayout::SteppedByBlocks, -60, steeplayout::Optimal, 1.25, 1.25, -60},
    {"stepped_by_blocks_60_raised", steeplayout::SteppedByBlocks, -60, steeplayout::Optimal, 1.5, 3.0, -60},
    {"inclined_60_plain", steeplayout::Inclined, -60, steeplayout::Optimal, 1.25, 1.25, -60},
    {"inclined_60_raised", steeplayout::Inclined, -60, steeplayout::Optimal, 1.5, 3.0, -60},
    {"inclined_150_plain", steeplayout::Inclined, -150, steeplayout::Optimal, 1.25, 1.25, -150},
    {"inclined_150_raised", steeplayout::Inclined, -150, steeplayout::Optimal, 1.5, 3.0, -150},
    {"stepped_by_blocks_60_unpitched", steeplayout::SteppedByBlocks, -60, steeplayout::Optimal, 1.25, 1.25, -60, -1},
};
// The kinds before the first with a gradient of its own are tabled with one pipe and with the most; the
// construction lays one pipe at most, so the later ones are tabled with one pipe only.
constexpr size_t KindsWithMostRows = 3;

// The chute wider than the pipe gives the raised inlet head.
bool InletRaised(const TKind& kind) {
    return kind.ChuteWidth > kind.Diameter;
}

using TRow = sheetcheck::TSheetRow<TKind>;

std::vector<TRow> Rows() {
    std::vector<TRow> rows;
    for (const TRow& row : sheetcheck::SheetRows(Kinds))
        if (!row.MostHoles || row.Kind < Kinds + KindsWithMostRows)
            rows.push_back(row);
    return rows;
}


// The installation's environment and a culvert list for the designs.
class SteepInstalledTest : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/data/bin/velta-culvert"));
    }
    // The sheets are drawn with the sheet's CAD font installed, as the program draws them.
    sheetcheck::TSheetFont Font;
    TSteepProject Project;
    TCulverts Culverts{Project};
};

class SteepSheetGeometryTest : public SteepInstalledTest, public ::testing::WithParamInterface<TRow> {};

// A 12.5 m road Height above the ground at the axis (100), the ground rising Ground ‰ to +x, the slopes
// 1:1.5.
void AddSteepEmbankment(TCulvert& culvert, double height, double ground) {
    const double road = 100 + height, rise = ground / 1000;
    const double left = -(height + 6.25 / 1.5) / (1 / 1.5 - rise);
    const double right = (height + 6.25 / 1.5) / (1 / 1.5 + rise);
    culvert.AddEgSectionPoint(-60, 100 - 60 * rise, 0);
    culvert.AddEgSectionPoint(60, 100 + 60 * rise, 0);
    culvert.AddFgSectionPoint(-50, 100 - 50 * rise, 0);
    culvert.AddFgSectionPoint(left, 100 + left * rise, 0);
    culvert.AddFgSectionPoint(-6.25, road, LeftRoadEdgeCode);
    culvert.AddFgSectionPoint(0, road, 0);
    culvert.AddFgSectionPoint(6.25, road, RightRoadEdgeCode);
    culvert.AddFgSectionPoint(right, 100 + right * rise, 0);
    culvert.AddFgSectionPoint(50, 100 + 50 * rise, 0);
    culvert.SetFrostZone(1.6);
}

// The variant of Kind under an embankment of Height carrying Discharge: pipes of the kind's size on the monolithic foundation,
// a chute of 10 m at 200 ‰ with walls of 1.2 m, the dampener and a raised outlet, slope pitching at both
// ends, the kind's gradient and layout type (not laid out).
TSheetVariant* Design(TCulverts& culverts, TDeclivityRoundCulvertConstruction& construction, const TKind& kind,
                      double height, bool most, double discharge = 2.0) {
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(discharge);
    AddSteepEmbankment(*culvert, height, kind.Ground);
    auto* v = culvert->GetVariants().AddVariantOf<TSheetVariant>();
    v->SetConstruction(&construction);
    v->SetBasisType(3);
    v->SetFillHeight(height);
    v->SetHoleCount(most ? construction.GetMaxHoleCount() : 1);
    v->SetHoleHeight(kind.Diameter);
    v->SetChuteType(1);
    v->SetChuteWidth(kind.ChuteWidth);
    v->SetChuteGradient(200);
    v->SetChuteLength(10);
    v->SetChuteWallHeight(1.2);
    v->SetDampenerType(3);
    v->SetOutletHeadType(1);
    v->PutChannel(Channel);
    v->SetGradient(kind.Gradient);
    v->SetInSlopePitching(kind.SlopePitching);
    v->SetOutSlopePitching(kind.SlopePitching);
    v->SetLayoutType(kind.Layout);
    return v;
}

// The design a steep culvert is checked against, from the design section, the channel level (Channel),
// the kind's gradient, layout and inlet head, the library rows its inputs take and the steep pipes' rules,
// never from the variant's own levels and depths:
// - the depths it is founded at: under the pipe's wall t (the foundation row's byte 96) the concrete layer
//   of 0.1 m and the foundation: 0.26 m on type 1, 0.77 m on type 2, on the monolithic type 3 0.3 m (the
//   second kind's 0.7 m). The inlet head's footing is its chute row's byte 112, the outlet's the dampener
//   head row's byte 56, each with the wall, or 0.25 m below the frost, the deeper;
// - the pipe's bottom at the heads (H4 at the inlet, H6 at the outlet): stepped, where the design's pipe
//   line (the channel level at the axis along the gradient) meets the embankment's slope on the head's
//   side of the design section; on the incline, the channel line's level at the head's length from the
//   pipe's end (the end's offset along the pipe over k, the head's length horizontal), the inlet head
//   reaching through its portal wall (the chute row's c80, 0.35 m and a gap of 0.01 m), its pieces (two of
//   1.0 m with a gap of 0.01 m and a joint, or the raised head's one of 1.32 m) and the upper bend's level
//   piece of 1.0 m, the outlet head through a joint, the 3.84 m of its end pieces and outlet wall and the
//   lower bend's level piece of 1.0 m;
// - the inlet's slope pitching rising the chute row's structure height (byte 96) and 0.25 m over H4 (H3).
sheetcheck::TDesign SteepDesign(TDeclivityRoundCulvertVariant& v, int32_t basis, bool secondKind, double gradient,
                                int32_t layout, bool raisedInlet) {
    sheetcheck::TDesign d;
    d.HatchesInOutlines = true;
    TLibraryRow foundation(104), chute(120), dampener(64);
    v.FindFoundationRecord(foundation);
    v.FindChuteRecord(chute);
    v.FindDampenerHeadRecord(dampener);
    const double t = foundation.Metres(96);
    d.Foundation = t + 0.1 + (basis == 1 ? 0.26 : basis == 2 ? 0.77 : secondKind ? 0.7 : 0.3);
    const double frost = v.GetCulvertObject()->FrostZone() + 0.25;
    d.HeadFoundations[0] = sheetcheck::HeadFoundationDepth(chute.Metres(112) + t, gradient, frost);
    d.HeadFoundations[1] = sheetcheck::HeadFoundationDepth(dampener.Metres(56) + t, gradient, frost);
    const bool rising = gradient > 0;
    const double i = gradient / 1000, k = std::sqrt(1 + i * i), j = 0.03;
    if (layout == steeplayout::Inclined) {
        const double inletHead = chute.Metres(80) + 0.35 + 0.01 + (raisedInlet ? 1.32 : 1.0 + 0.01 + 1.0 + j) + 1.0;
        const double outletHead = j + 3.84 + 1.0;
        // The pipe's ends along the pipe, the inlet's and the outlet's.
        const double inletEnd = rising ? v.GetOutletEndOffset() : v.GetInletEndOffset();
        const double outletEnd = rising ? v.GetInletEndOffset() : v.GetOutletEndOffset();
        d.HeadLevels[0] = Channel + std::fabs(i) * (inletEnd / k - inletHead);
        d.HeadLevels[1] = Channel - std::fabs(i) * (outletEnd / k - outletHead);
    } else {
        d.HeadLevels[0] = sheetcheck::SlopePointLevel(*v.GetCulvertObject(), Channel, gradient, rising);
        d.HeadLevels[1] = sheetcheck::SlopePointLevel(*v.GetCulvertObject(), Channel, gradient, !rising);
    }
    d.InletPitchingHeight = chute.Metres(96) + 0.25;
    return d;
}

sheetcheck::TDesign SteepDesign(TDeclivityRoundCulvertVariant& v, const TKind& kind) {
    return SteepDesign(v, 3, false, kind.Gradient, kind.Layout, InletRaised(kind));
}

TDeclivityRoundCulvertConstruction& Construction() {
    auto* construction = dynamic_cast<TDeclivityRoundCulvertConstruction*>(
        BuiltLibrary().FindChild(culvertguids::DeclivityRoundCulvertConstructions[0]));
    if (!construction)
        throw std::runtime_error("no steep-slope construction in the installed library");
    return *construction;
}

TEST_P(SteepSheetGeometryTest, SheetsPassTheGeometryCheck) {
    REQUIRE_EZDXF();
    const TRow& row = GetParam();
    TSheetVariant* v = Design(Culverts, Construction(), *row.Kind, row.Embankment, row.MostHoles);
    ASSERT_EQ(v->InletHeadType(), InletRaised(*row.Kind) ? 1 : 0);
    // Every row is a design its layout takes.
    try {
        v->LayOut(row.Kind->Choice);
    } catch (const Exception& e) {
        FAIL() << "the layout refuses the row: " << e.Message().toStdString();
    }
    const std::vector<sheetcheck::TOpening> openings(1, {row.Kind->Diameter, row.Kind->Diameter});
    sheetcheck::CheckRow(*v, QStringLiteral("steep_") + QString::fromStdString(row.Name()), openings,
                         Mark(row.Name()),
                         DesignedTray(*v, row.Kind->Gradient, row.Kind->Layout, InletRaised(*row.Kind)), PlanHeads(*v),
                         SteepDesign(*v, *row.Kind),
                         Rules(row.Name()));
}

// A designer's culvert: a pipe of 1.5 m with the raised inlet head (a chute of 3.0 m) stepped by sections
// at 25 per mille under 6 m, on ground falling 5 per mille across the embankment, carrying 2.5 m3/s.
TEST_F(SteepSheetGeometryTest, ADesignersCulvertPassesTheGeometryCheck) {
    REQUIRE_EZDXF();
    const TKind designed{"designed", steeplayout::SteppedBySections, -25, steeplayout::Optimal, 1.5, 3.0, -5};
    TSheetVariant* v = Design(Culverts, Construction(), designed, 6, false, 2.5);
    ASSERT_EQ(v->InletHeadType(), 1);
    try {
        v->LayOut(designed.Choice);
    } catch (const Exception& e) {
        FAIL() << "the layout refuses the design: " << e.Message().toStdString();
    }
    sheetcheck::CheckRow(*v, QStringLiteral("steep_designed"), {{1.5, 1.5}},
                         Mark("designed"),
                         DesignedTray(*v, designed.Gradient, designed.Layout, InletRaised(designed)), PlanHeads(*v),
                         SteepDesign(*v, designed),
                         Rules("designed"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SteepSheetGeometryTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& info) { return info.param.Name(); });

// The tray and the level marks the test expects are the design's, not the variant's. With the variant's own
// levels 0.15 m high (its channel raised, as a fault of its level computation would make them) the drawing
// follows them and the check finds the tray off the design's; with its heads' levels 3 cm high (as the head's
// floor at its front stands over the stepped pipe's slope point, or a fault of the head levels would make
// them) the drawing prints them so, and the check finds H4 and H6 (and H3 and H7 over H4, H9 under H6) off
// the design's: stepped and on the incline, the pipe falling to the right and (on the incline) rising. As
// drawn, the tray is found on the design's and every head's mark as the design gives it.
TEST_F(SteepInstalledTest, ATrayOrHeadsRaisedInTheVariantsOwnLevelsAreFound) {
    REQUIRE_EZDXF();
    const TKind rising{"inclined_rising", steeplayout::Inclined, 100, steeplayout::Optimal, 1.25, 1.25, 75};
    auto has = [](const std::vector<std::string>& problems, const std::string& phrase) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(phrase) != std::string::npos; });
    };
    const std::string offTray = "LONG: the tray does not follow";
    for (const TKind* kind : {&Kinds[0], &Kinds[2], &rising}) {
        SCOPED_TRACE(kind->Name);
        TSheetVariant* v = Design(Culverts, Construction(), *kind, 6, false);
        v->LayOut(kind->Choice);
        const QString name = QStringLiteral("bite_levels_") + QLatin1String(kind->Name);
        std::vector<sheetcheck::TBuiltSheet> sheets{sheetcheck::BuildSheet(*v, 0.01, name + QStringLiteral("_drawn"))};
        v->HeadFault = 0.03;
        sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, name + QStringLiteral("_heads")));
        v->HeadFault = 0;
        const bool channel = kind != &rising;
        if (channel) {
            v->PutChannel(Channel + 0.15);
            sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, name + QStringLiteral("_raised")));
            v->PutChannel(Channel);
        }
        for (sheetcheck::TBuiltSheet& s : sheets)
            s.Png.clear();
        const auto found = sheetcheck::Problems(*v, sheets, {{kind->Diameter, kind->Diameter}},
                                                DesignedTray(*v, kind->Gradient, kind->Layout, InletRaised(*kind)),
                                                PlanHeads(*v), SteepDesign(*v, *kind));
        ASSERT_EQ(found.size(), sheets.size());
        EXPECT_FALSE(has(found[0], offTray)) << ::testing::PrintToString(found[0]);
        if (channel)
            EXPECT_TRUE(has(found[2], offTray)) << ::testing::PrintToString(found[2]);
        for (const std::string mark : {"H3", "H4", "H6", "H7", "H9"}) {
            const std::string wrong = "LONG: level mark \"" + mark + "=";
            EXPECT_FALSE(has(found[0], wrong)) << mark << ::testing::PrintToString(found[0]);
            EXPECT_TRUE(has(found[1], wrong)) << mark << ::testing::PrintToString(found[1]);
        }
    }
}

// The tray is held to the design's levels within the drawing's noise, the outlet part too: stepped by sections
// in 2.01 m sections at 30 per mille under 6 m (twelve sections, thirteen steps sharing out the fall between the
// slope points, 100.438 and 99.521), every stroke of the long section lying on the tray from its last step on
// (the end pieces, the outlet wall's opening and the dampener's floor) raised 0.5 mm (5 cm at 1:100) is found
// off the design's levels; as drawn the tray follows them.
TEST_F(SteepInstalledTest, AnOutletPartRaisedHalfAMillimetreOffTheTrayIsFound) {
    REQUIRE_EZDXF();
    const double k = 10; // sheet millimetres a metre at 1:100
    const TKind& kind = Kinds[3];
    ASSERT_LT(kind.Gradient, 0);
    TSheetVariant* v = Design(Culverts, Construction(), kind, 6, false);
    v->LayOut(kind.Choice);
    const sheetcheck::TTray tray = DesignedTray(*v, kind.Gradient, kind.Layout, InletRaised(kind));
    // The tray's level at X (model metres), and the station of its last step, into the end pieces.
    auto level = [&](double x) {
        for (size_t i = 1; i < tray.size(); ++i)
            if (x <= tray[i].X && tray[i].X > tray[i - 1].X)
                return tray[i - 1].Y + (tray[i].Y - tray[i - 1].Y) * (x - tray[i - 1].X) / (tray[i].X - tray[i - 1].X);
        return tray.back().Y;
    };
    double lastStep = tray.front().X;
    for (size_t i = 1; i < tray.size(); ++i)
        if (tray[i].X == tray[i - 1].X && tray[i].Y != tray[i - 1].Y)
            lastStep = tray[i].X;
    const auto raised = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TCadPos o = sheetcheck::LongSectionOrigin(d, *v, k);
        ASSERT_FALSE(std::isnan(o.X));
        // A stroke from A to B lies on the tray where it runs along it within 0.05 mm at both ends.
        auto onTray = [&](const TVec3& a, const TVec3& b) {
            const double xa = (a.X - o.X) / k, xb = (b.X - o.X) / k;
            return std::fabs(b.X - a.X) > 0.5 && std::min(xa, xb) >= lastStep &&
                   std::fabs(a.Y - (o.Y + k * level(xa))) < 0.05 && std::fabs(b.Y - (o.Y + k * level(xb))) < 0.05;
        };
        int moved = 0;
        for (TDwgLine* l : sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::deLongSection))
            if (onTray(l->StartPoint(), l->EndPoint())) {
                l->Move(0, 0.5);
                ++moved;
            }
        for (TDwgPolyLine* p : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::deLongSection)) {
            bool on = false, after = true;
            for (int32_t i = 0; i < p->VertexCount(); ++i) {
                const TDwgVertex a = p->GetVertex(i), b = p->GetVertex((i + 1) % p->VertexCount());
                after = after && (a.X - o.X) / k >= lastStep;
                on = on || ((i + 1 < p->VertexCount() || p->IsClosed()) && onTray({a.X, a.Y, 0}, {b.X, b.Y, 0}));
            }
            if (on && after) {
                p->Move(0, 0.5);
                ++moved;
            }
        }
        ASSERT_GT(moved, 0);
    };
    std::vector<sheetcheck::TBuiltSheet> sheets{
        sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("steep_tray_drawn")),
        sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("steep_tray_raised"), raised)};
    for (sheetcheck::TBuiltSheet& s : sheets)
        s.Png.clear();
    const auto found = sheetcheck::Problems(*v, sheets, {{kind.Diameter, kind.Diameter}}, tray, PlanHeads(*v),
                                            SteepDesign(*v, kind));
    ASSERT_EQ(found.size(), sheets.size());
    const std::string offTray = "LONG: the tray does not follow";
    EXPECT_FALSE(sheetcheck::HasProblem(found[0], offTray, "within 0.1 mm")) << ::testing::PrintToString(found[0]);
    EXPECT_TRUE(sheetcheck::HasProblem(found[1], offTray, "within 0.1 mm")) << ::testing::PrintToString(found[1]);
}

// The head's footing in the cross-section, its hatch moved 0.12 m sideways off its outline (stepped by
// sections under 3 m): the rule of every outline finds its lines' ends off the outline, where the square
// blocks' rule, which looks at outlines of four vertices only, lets it pass.
TEST_F(SteepInstalledTest, AFootingsHatchMovedOffItIsFoundByTheRuleOfEveryOutline) {
    REQUIRE_EZDXF();
    const TKind& kind = Kinds[0];
    TSheetVariant* v = Design(Culverts, Construction(), kind, 3, false);
    v->LayOut(kind.Choice);
    const double k = 10; // sheet millimetres a metre at 1:100
    const auto [passed, found] = sheetcheck::MovedHatchProblems(
        *v, QStringLiteral("steep_footing"), TDraftSheet::deCrossSection, 0.12 * k, {{kind.Diameter, kind.Diameter}},
        PlanHeads(*v), SteepDesign(*v, kind));
    EXPECT_FALSE(sheetcheck::HasProblem(passed, "SECTION: hatch", "")) << ::testing::PrintToString(passed);
    EXPECT_TRUE(sheetcheck::HasProblem(found, "SECTION: hatch", "off the outline it fills"))
        << ::testing::PrintToString(found);
}

// A level mark raised so that its shelf stands on the line 1 mm over the top of the text under it, its leader
// lengthened from there down through that text's letters: stepped by sections under 6 m, the inlet head's
// mark H4 raised over the slope pitching's mark H3, whose letters its leader runs under. The check finds H3
// struck through; as drawn it is not.
TEST_F(SteepInstalledTest, ARaisedMarksLeaderThroughTheLettersUnderItIsFound) {
    REQUIRE_EZDXF();
    const TKind& kind = Kinds[0];
    TSheetVariant* v = Design(Culverts, Construction(), kind, 6, false);
    v->LayOut(kind.Choice);
    auto mark = [](TDrawing& d, const QString& name) -> TDwgText* {
        for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::deLongSection))
            if (t->Text().startsWith(name + QLatin1Char('=')))
                return t;
        return nullptr;
    };
    const auto raised = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        TDwgText* h4 = mark(d, QStringLiteral("H4"));
        TDwgText* h3 = mark(d, QStringLiteral("H3"));
        ASSERT_TRUE(h4 && h3);
        // H4's shelf: the level line 1 mm under its baseline along it; its leader: the upright line from there.
        const TCadPos start = h4->BaseLineStart();
        const double y = start.Y - 1;
        const std::vector<TDwgLine*> lines = sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::deLongSection);
        TDwgLine* shelf = nullptr;
        for (TDwgLine* l : lines) {
            const TVec3 a = l->StartPoint(), b = l->EndPoint();
            if (std::fabs(a.Y - y) < 0.01 && std::fabs(b.Y - y) < 0.01 && std::min(a.X, b.X) <= start.X + 0.01 &&
                std::max(a.X, b.X) > start.X)
                shelf = l;
        }
        ASSERT_NE(shelf, nullptr);
        const double left = std::min(shelf->StartPoint().X, shelf->EndPoint().X) - 0.01;
        const double right = std::max(shelf->StartPoint().X, shelf->EndPoint().X) + 0.01;
        TDwgLine* leader = nullptr;
        bool leaderStarts = true;
        for (TDwgLine* l : lines) {
            const TVec3 a = l->StartPoint(), b = l->EndPoint();
            if (std::fabs(a.X - b.X) < 1e-6 && a.X >= left && a.X <= right && std::fabs(a.Y - b.Y) > 1 &&
                (std::fabs(a.Y - y) < 0.01 || std::fabs(b.Y - y) < 0.01)) {
                leader = l;
                leaderStarts = std::fabs(a.Y - y) < 0.01;
            }
        }
        ASSERT_NE(leader, nullptr);
        const TCadFrame under = culvertsheet::MeasuredTextBox(*h3);
        const double x = leader->StartPoint().X;
        ASSERT_GT(x, under.Left + 1);
        ASSERT_LT(x, under.Right - 1);
        const double rise = under.Top + 1 - y;
        ASSERT_GT(rise, 0);
        h4->Move(0, rise);
        shelf->Move(0, rise);
        const TVec3 end = leaderStarts ? leader->StartPoint() : leader->EndPoint();
        const TVec3 up{end.X, end.Y + rise, end.Z};
        if (leaderStarts)
            leader->SetStartPoint(up);
        else
            leader->SetEndPoint(up);
    };
    std::vector<sheetcheck::TBuiltSheet> sheets{
        sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("steep_mark_drawn")),
        sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("steep_mark_raised"), raised)};
    sheets[0].Png.clear();
    const auto found = sheetcheck::Problems(*v, sheets, {{kind.Diameter, kind.Diameter}},
                                            DesignedTray(*v, kind.Gradient, kind.Layout, InletRaised(kind)),
                                            PlanHeads(*v), SteepDesign(*v, kind));
    ASSERT_EQ(found.size(), sheets.size());
    EXPECT_FALSE(sheetcheck::HasProblem(found[0], "text \"H3=", "struck through")) << ::testing::PrintToString(found[0]);
    EXPECT_TRUE(sheetcheck::HasProblem(found[1], "text \"H3=", "is struck through by the stroke"))
        << ::testing::PrintToString(found[1]);
}

// The long section writes the screen's height under the chute's far end in metres, "1.2" over a line of
// 1.2 m: stepped by sections under 3 m, that number rewritten "1.3" (0.1 m off the line, its last digit
// reading to 0.05 m) is found measuring 1200 mm; as drawn it agrees with its line.
TEST_F(SteepInstalledTest, AScreensHeightInMetresOffItsLineIsFound) {
    REQUIRE_EZDXF();
    const TKind& kind = Kinds[0];
    TSheetVariant* v = Design(Culverts, Construction(), kind, 3, false);
    v->LayOut(kind.Choice);
    const auto rewritten = [](sheetcheck::TBuiltSheet&, TDrawing& d) {
        int found = 0;
        for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::deLongSection))
            if (t->Text() == QStringLiteral("1.2")) {
                t->SetText(QStringLiteral("1.3"));
                ++found;
            }
        ASSERT_GT(found, 0);
    };
    std::vector<sheetcheck::TBuiltSheet> sheets{
        sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("steep_screen_drawn")),
        sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("steep_screen_rewritten"), rewritten)};
    for (sheetcheck::TBuiltSheet& s : sheets)
        s.Png.clear();
    const auto found = sheetcheck::Problems(*v, sheets, {{kind.Diameter, kind.Diameter}},
                                            DesignedTray(*v, kind.Gradient, kind.Layout, InletRaised(kind)),
                                            PlanHeads(*v), SteepDesign(*v, kind));
    ASSERT_EQ(found.size(), sheets.size());
    EXPECT_FALSE(sheetcheck::HasProblem(found[0], "LONG: dimension \"1.2\"", "measures"))
        << ::testing::PrintToString(found[0]);
    EXPECT_TRUE(sheetcheck::HasProblem(found[1], "LONG: dimension \"1.3\"", "measures 1200.0"))
        << ::testing::PrintToString(found[1]);
}

// Answers the layout question as the user does in the dialog.
class TAnswer : public ICulvertLayoutChooser {
public:
    std::optional<int32_t> Answer;
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion&) override { return Answer; }
};

// Stepped by sections at 60 per mille and stepped by blocks at 150, with either inlet head, under every
// embankment: the level difference of the pipe's ends is more than the steps can take up (one step of
// 2/3 t a joint, or a block), so laying the pipe out through the program's calculation step fails with
// the program's message; the variant keeps the layout it had (the inclined one at the same gradient), its
// sections and its calculation state.
TEST_F(SteepInstalledTest, SteppedLayoutsRefuseWhatTheirStepsCannotTakeUp) {
    TAnswer answer;
    ICulvertLayoutChooser* before = SetCulvertLayoutChooser(steeplayout::Family, &answer);
    const std::string tooFewSteps =
        "Невозможно сделать раскладку, попробуйте выбрать монолитный бетон и другой тип раскладки";
    const TKind refused[] = {
        {"by sections, plain", steeplayout::SteppedBySections, -60, steeplayout::OnlySections201, 1.25, 1.25, -60},
        {"by sections, raised", steeplayout::SteppedBySections, -60, steeplayout::OnlySections201, 1.5, 3.0, -60},
        {"by blocks, plain", steeplayout::SteppedByBlocks, -150, steeplayout::Optimal, 1.25, 1.25, -150},
        {"by blocks, raised", steeplayout::SteppedByBlocks, -150, steeplayout::Optimal, 1.5, 3.0, -150},
    };
    for (const TKind& kind : refused)
        for (const double height : {3.0, 6.0, 12.0}) {
            SCOPED_TRACE(std::string(kind.Name) + " under " + std::to_string(int(height)) + " m");
            TSheetVariant* v = Design(Culverts, Construction(), kind, height, false);
            answer.Answer = steeplayout::PackAnswer(steeplayout::Optimal, steeplayout::Inclined);
            ASSERT_TRUE(v->ApportionLength());
            const TCulvertSegments laid = v->Segments();
            ASSERT_FALSE(laid.empty());
            answer.Answer = steeplayout::PackAnswer(kind.Choice, kind.Layout);
            std::string message;
            try {
                v->ApportionLength();
            } catch (const Exception& e) {
                message = e.Message().toStdString();
            }
            EXPECT_EQ(message, tooFewSteps);
            EXPECT_EQ(v->LayoutType(), steeplayout::Inclined);
            EXPECT_EQ(v->CalcState(), 1);
            ASSERT_EQ(v->Segments().size(), laid.size());
            for (size_t k = 0; k < laid.size(); ++k) {
                EXPECT_EQ(v->Segments()[k].Length, laid[k].Length);
                EXPECT_EQ(v->Segments()[k].Count, laid[k].Count);
            }
        }
    SetCulvertLayoutChooser(steeplayout::Family, before);
}

} // namespace
