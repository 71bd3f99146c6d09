// The round pipes' drawing sheets checked by their geometry through the shared sheet check: a variant of
// each kind on the installation's library, under embankments of 3, 6 and 12 m with one line of pipes and
// the most its construction allows, laid out by the program, its sheet placed by the drawing sheet at
// 1:100 and 1:50 and read back by ezdxf. The check's own faults are shown here too: a view dragged into
// its neighbour, a text moved onto another and a hatched opening are each found.
#include "EveryKindFixture.h"
#include "HatsFixture.h"
#include "LongFixture.h"
#include "StandardFixture.h"
#include "UnfoundationFixture.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/core/PosArray.h"
#include "support/DxfTestSupport.h"
#include "support/SheetGeometryCheck.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

using namespace roundtest;

namespace {

// The issue that repairs the rows marked below (the round kinds' library rows).
constexpr int RoundIssue = 127;
// The rows whose sheets fail the check today for more than texts on strokes: none.
const std::set<std::string> KnownFailures = {};

// The rows whose only problems are texts lying on or struck through by the strokes of their views (or level
// marks off their shelves), which the sheets' text placement is to clear; any other problem fails them.
const std::set<std::string> TextsOnStrokes = {};

// Every leader of a callout or of a shelved number outside the plan runs through no closed outline or circle
// of its view but its target's.
[[maybe_unused]] const bool LeaderRuleSet = (sheetcheck::SetLeadersThroughOutlines(true), true);

// Every dimension line of a view carries its number: on the line, on a line carrying it on past an end, or on
// a shelf led from the line.
[[maybe_unused]] const bool NumbersRuleSet = (sheetcheck::SetNumbersOnLines(true), true);

sheetcheck::TMark Mark(const std::string& row) {
    return sheetcheck::RowMark(row, KnownFailures, RoundIssue, TextsOnStrokes);
}

// A round variant to draw (the slopes take no rock fill).
using TKind = TRoundKindCase;

const TKind Kinds[] = {
    {"standard", roundguids::RoundCulvertConstruction, 1, 1.25, 1, 0, -10, 6},
    // Every pitching the standard pipe offers (no ГП plates): monolithic concrete, plates П-1, rock fill
    // in the channels.
    {"standard_pitched", roundguids::RoundCulvertConstruction, 3, 1.5, 0, 0, 10, 6, 0, 0},
    {"standard_plates_P1", roundguids::RoundCulvertConstruction, 3, 1.5, 0, 0, 10, 6, 1, 1},
    {"standard_rock_fill", roundguids::RoundCulvertConstruction, 3, 1.5, 0, 0, -10, 6, 0, 3},
    {"railway", roundguids::RoundCulvertConstructionRailway, 3, 1.5, 1, 1, -10, 6},
    {"2175", roundguids::RoundCulvertConstruction2175, 0, 1.0, 0, 0, 5, 6},
    {"long_T_basis0", roundguids::LongLengthRoundCulvertConstructions[0], 0, 1.2, 0, 0, -20, 0},
    {"long_TBP_basis1", roundguids::LongLengthRoundCulvertConstructions[2], 1, 1.2, 0, 0, -20, 0},
    {"long_TFP_basis3", roundguids::LongLengthRoundCulvertConstructions[8], 3, 1.4, 0, 0, 15, 0},
    {"no_foundation", roundguids::UnfoundationRoundCulvertConstruction, 0, 1.0, 1, 0, -10, 2},
};

using TSheetRow = sheetcheck::TSheetRow<TKind>;

// The design a round variant of Kind is checked against: the depths it is founded at, from the library rows
// its inputs take and the round pipes' rules, never from the variant's own depth computation.
// - Standard pipes (normal, railway, 2175): the link row's wall t (byte 20); under the links the concrete
//   layer of 0.1 m, a gap of 0.01 m and the blocks or strips of the foundation type, none on type 0, the
//   precast blocks of 0.2 m on type 1, a monolithic strip of 0.3 m a line for up to two lines on type 3
//   (0.7 m on the railway); each head's footing (its head row's byte 28) and the wall under the head's front.
// - Long-length pipes: the head row's wall (byte 140) and flat base (byte 148), the thicker of them founded
//   0.3 m deeper on type 0, by 0.01 + 0.25 + 0.1 on type 1, by 0.01 + 0.3 + 0.1 on type 3; each head's
//   footing of 1.32 m and the wall.
// - Pipes without foundation: the pipe's bed is as deep as the deeper head's wall (head row's byte 28) and
//   bed (byte 140); each head's footing (byte 44) and the link row's wall (byte 16).
// A head's foundation goes down to its structure's depth or below the frost by 0.25 m, the deeper.
// The heads' fronts: the pipe's ends laid centred on the design's slope points (sheetcheck::PipeEnds) by
// the structure's length, the layout's links with a joint between each two (0.03 m; 0.015 m and the
// socket, head row's byte 164, on long-length pipes) and both heads, each head's front its setback short
// of its end:
// - standard pipes: the setback is the wing length (head row's byte 68), the head that and the 1.7 m
//   portal and a joint;
// - long-length pipes: the setback is the wing length (head row's byte 84), the head that and 0.36 m;
// - pipes without foundation: the setback is the head row's byte 60, the head that and 1.71 m, or on the
//   head type 0 0.15 m up to a 0.75 m pipe and 0.36 m over it.
// The inlet's slope pitching rises its pitching row's height (byte 88 concrete, 104 plates П-1, 52 ГП
// plates) over the inlet head's bottom, or the headwater and 0.25 m, the higher.
sheetcheck::TDesign RoundDesign(TCulvertVariant& v, const TKind& kind) {
    sheetcheck::TDesign d;
    d.HatchesInOutlines = true;
    const double frost = v.GetCulvertObject()->FrostZone() + 0.25, g = v.GetGradient();
    const int32_t heads[2] = {kind.InletHead, kind.OutletHead};
    // Each head's setback and length along the pipe, inlet and outlet, the joint between links, and what the
    // pipe adds to its links.
    double setbacks[2] = {0, 0}, lengths[2] = {0, 0}, joint = 0.03, socket = 0;
    if (auto* r = dynamic_cast<TRoundCulvertVariant*>(&v)) {
        TLibraryRow link(28);
        r->FindLinkRecord(link);
        const double t = link.Metres(20);
        const bool railway = kind.Construction == roundguids::RoundCulvertConstructionRailway;
        const double blocks = kind.Basis == 1   ? 0.2
                              : kind.Basis == 3 ? (railway ? 0.7 : 0.3 * std::min(v.GetHoleCount(), 2))
                                                : 0.0;
        d.Foundation = t + 0.01 + blocks + 0.1;
        for (size_t i = 0; i < 2; ++i) {
            TLibraryRow head(TRoundCulvertVariant::HeadRowSize);
            r->FindHeadRecord(head, heads[i], false);
            d.HeadFoundations[i] = sheetcheck::HeadFoundationDepth(head.Metres(28) + t, g, frost);
            setbacks[i] = head.Metres(68);
            lengths[i] = setbacks[i] + 1.7 + 0.03;
        }
    } else if (auto* l = dynamic_cast<TLongLengthRoundCulvertVariant*>(&v)) {
        TLibraryRow head(TLongLengthRoundCulvertVariant::HeadRowSize);
        l->FindLongHeadRecord(head);
        const double wall = head.Metres(140), t = std::max(wall, head.Metres(148));
        d.Foundation = kind.Basis == 0 ? t + 0.3 : kind.Basis == 1 ? t + 0.01 + 0.25 + 0.1 : t + 0.01 + 0.3 + 0.1;
        for (double& depth : d.HeadFoundations)
            depth = sheetcheck::HeadFoundationDepth(1.32 + wall, g, frost);
        for (size_t i = 0; i < 2; ++i) {
            setbacks[i] = head.Metres(84);
            lengths[i] = setbacks[i] + 0.36;
        }
        joint = 0.015;
        socket = head.Metres(164);
    } else if (auto* u = dynamic_cast<TUnfoundationRoundCulvertVariant*>(&v)) {
        TLibraryRow link(TUnfoundationRoundCulvertVariant::LinkRowSize);
        u->FindLinkRecord(link);
        const double t = link.Metres(16);
        d.Foundation = 0;
        for (size_t i = 0; i < 2; ++i) {
            TLibraryRow head(TUnfoundationRoundCulvertVariant::HeadRowSize);
            u->FindHeadRow(heads[i], head);
            d.Foundation = std::max(d.Foundation, head.Metres(28) + head.Metres(140));
            d.HeadFoundations[i] = sheetcheck::HeadFoundationDepth(head.Metres(44) + t, g, frost);
            setbacks[i] = head.Metres(60);
            lengths[i] = setbacks[i] + (heads[i] != 0 ? 1.71 : kind.Diameter <= 0.75 ? 0.15 : 0.36);
        }
    } else {
        ADD_FAILURE() << "no rule founds the round variant " << kind.Name;
        return d;
    }
    sheetcheck::SetHeadFronts(d, v, g, joint, socket, lengths, setbacks);
    d.InletPitchingHeight = sheetcheck::InletPitchingHeight(v, {88, 104, 52});
    return d;
}

// The heads the plan of a round variant of Kind draws, each from its own head row, standing out of the width
// the variant gives each head:
// - standard pipes: two wings open from the clear width C at the portal (byte 100) by their spread A
//   (byte 108) a side over their length L (byte 68), their free ends 0.26 m thick square to them, so their
//   outer corners stand C + 2 A + 2 x 0.26 / c apart (c = sqrt(1 + (A / L)^2)); the wings' backs close on
//   the overall width 2 t + (n - 1) s + E + 0.02 (the link's wall t, byte 20 of the link row; the spacing
//   s, byte 36; the mouth E, byte 12); the head's width is C + 2 A;
// - long-length pipes: the wings open from the portal's clear width (byte 28) to the head's width (byte 44)
//   over their length (byte 84), their free ends 0.26 m thick, so their outer corners stand the head's width
//   and 2 x 0.26 / k apart (k = sqrt(1 + t^2), t the flare (byte 44 - byte 28) / 2 / byte 84); their backs
//   close on the portal's width (byte 20) and 0.25 t;
// - pipes without foundation of 1 m and more: the wings open from the portal's clear width C (byte 84) by
//   their spread S (byte 100) a side over the setback L (byte 60), their free ends 0.26 m thick, their backs
//   on the portal's width W (byte 92) and 0.25 S / L, the head's width C + 2 S; under 1 m the slope cones
//   (arcs) stand beside the portal wall, the head's width W.
// The left head is the outlet when the pipe rises to the right.
sheetcheck::TPlanHeads RoundPlanHeads(TCulvertVariant& v, const TKind& kind) {
    sheetcheck::TPlanHeads plan;
    const bool rising = v.GetGradient() > 0;
    const int32_t types[2] = {rising ? kind.OutletHead : kind.InletHead, rising ? kind.InletHead : kind.OutletHead};
    const int32_t n = v.GetHoleCount();
    for (size_t end = 0; end < 2; ++end) {
        double width = 0, across = 0;
        if (auto* r = dynamic_cast<TRoundCulvertVariant*>(&v)) {
            TLibraryRow link(28);
            r->FindLinkRecord(link);
            TLibraryRow head(TRoundCulvertVariant::HeadRowSize);
            r->FindHeadRecord(head, types[end], false);
            const double c = head.Metres(100), a = head.Metres(108), l = head.Metres(68);
            width = c + 2 * a;
            across = std::max(width + 2 * 0.26 / std::hypot(1.0, a / l),
                              2 * link.Metres(20) + (n - 1) * head.Metres(36) + head.Metres(12) + 0.02);
        } else if (auto* g = dynamic_cast<TLongLengthRoundCulvertVariant*>(&v)) {
            TLibraryRow head(TLongLengthRoundCulvertVariant::HeadRowSize);
            g->FindLongHeadRecord(head);
            width = head.Metres(44);
            const double t = (width - head.Metres(28)) / (2 * head.Metres(84));
            across = std::max({width + 2 * 0.26 / std::hypot(1.0, t), head.Metres(20) + 0.25 * t, head.Metres(20)});
        } else if (auto* u = dynamic_cast<TUnfoundationRoundCulvertVariant*>(&v)) {
            TLibraryRow head(TUnfoundationRoundCulvertVariant::HeadRowSize);
            u->FindHeadRow(types[end], head);
            const double c = head.Metres(84), sp = head.Metres(100), l = head.Metres(60), w = head.Metres(92);
            width = kind.Diameter < 1.0 ? w : c + 2 * sp;
            across = kind.Diameter < 1.0 ? w
                                         : std::max({width + 2 * 0.26 / std::hypot(1.0, sp / l), w + 0.25 * sp / l, w});
        } else {
            ADD_FAILURE() << "no rule gives the heads in plan of the round variant " << kind.Name;
        }
        plan.Outstands[end] = across - width;
    }
    return plan;
}

std::vector<TSheetRow> Rows() {
    return sheetcheck::SheetRows(Kinds);
}

// A family application whose "Support" folder holds the concrete hatch the heads are filled with.
class RoundSheetGeometryTest : public THatsEnvironment {
protected:
    void SetUp() override {
        THatsEnvironment::SetUp();
        Project.Library = LoadEveryRoundKindLibrary();
    }

    // The variant of Kind under an embankment of Height, laid out by the program.
    TCulvertVariant* Make(const TKind& c, double height, bool mostHoles, double fall = 0, double discharge = 0) {
        TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, c, height, mostHoles, fall, discharge);
        EXPECT_NE(v, nullptr);
        return v;
    }

    // A pipe's opening is its inner diameter.
    static std::vector<sheetcheck::TOpening> Openings(TCulvertVariant& v) {
        return {{v.GetHoleHeight(), v.GetHoleHeight()}};
    }

    // The sheets are drawn with the sheet's CAD font installed, as the program draws them.
    sheetcheck::TSheetFont Font;
    TRoundProject Project;
    TCulverts Culverts{Project};
};

class RoundSheetGeometryTestRows : public RoundSheetGeometryTest, public ::testing::WithParamInterface<TSheetRow> {};

TEST_P(RoundSheetGeometryTestRows, SheetsPassTheGeometryCheck) {
    REQUIRE_EZDXF();
    const TSheetRow& row = GetParam();
    TCulvertVariant* v = Make(*row.Kind, row.Embankment, row.MostHoles);
    ASSERT_NE(v, nullptr);
    sheetcheck::CheckRow(*v, QStringLiteral("round_") + QString::fromStdString(row.Name()), Openings(*v),
                         Mark(row.Name()), {}, RoundPlanHeads(*v, *row.Kind), RoundDesign(*v, *row.Kind),
                         sheetcheck::TRules::All);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoundSheetGeometryTestRows, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TSheetRow>& info) { return info.param.Name(); });

// A designer's culvert: the standard pipe with the raised head at its inlet under 6 m of embankment on
// ground falling 5 per mille across it, carrying 2.5 m3/s, laid at the ground's fall, slopes and channels
// pitched with monolithic concrete.
TEST_F(RoundSheetGeometryTest, ADesignersCulvertPassesTheGeometryCheck) {
    REQUIRE_EZDXF();
    const TKind designer{"designer", roundguids::RoundCulvertConstruction, 1, 1.5, 1, 0, -5, 6, 0, 0};
    TCulvertVariant* v = Make(designer, 6, false, 5, 2.5);
    ASSERT_NE(v, nullptr);
    sheetcheck::CheckRow(*v, QStringLiteral("round_designer"), Openings(*v),
                         Mark("designer"), {}, RoundPlanHeads(*v, designer), RoundDesign(*v, designer),
                         sheetcheck::TRules::All);
}

// The problems the standard kind's sheet under 6 m at 1:100 has once Alter changed it, beyond Drawn, those
// it has as drawn.
std::vector<std::string> AlteredProblems(TCulvertVariant& v, const std::vector<std::string>& drawn, const char* name,
                                         const sheetcheck::TAlteration& alter) {
    const std::vector<sheetcheck::TOpening> openings{{v.GetHoleHeight(), v.GetHoleHeight()}};
    const auto altered = sheetcheck::Problems(v, {sheetcheck::BuildSheet(v, 0.01, QLatin1String(name), alter)}, openings,
                                              {}, {}, RoundDesign(v, Kinds[0]));
    std::vector<std::string> added;
    if (altered.empty())
        return added;
    auto plain = [](std::string p) { return p.substr(p.find(": ") + 2); };
    std::set<std::string> before;
    for (const std::string& p : drawn)
        before.insert(plain(p));
    for (const std::string& p : altered.front())
        if (!before.count(plain(p)))
            added.push_back(p);
    return added;
}

// The problems of the standard kind's sheet under 6 m at 1:100 as drawn, read once for all its alterations
// (without a picture: only the altered sheets keep theirs).
std::vector<std::string> DrawnProblems(TCulvertVariant& v) {
    sheetcheck::TBuiltSheet sheet = sheetcheck::BuildSheet(v, 0.01, QStringLiteral("check_drawn"));
    sheet.Png.clear();
    const auto drawn =
        sheetcheck::Problems(v, {sheet}, {{v.GetHoleHeight(), v.GetHoleHeight()}}, {}, {}, RoundDesign(v, Kinds[0]));
    return drawn.empty() ? std::vector<std::string>{} : drawn.front();
}

using sheetcheck::HasProblem;

TEST_F(RoundSheetGeometryTest, TheCheckFindsADraggedViewAMovedTextAndAHatchedOpening) {
    REQUIRE_EZDXF();
    TCulvertVariant* v = Make(Kinds[0], 6, false);
    ASSERT_NE(v, nullptr);
    const std::vector<std::string> drawn = DrawnProblems(*v);

    // The plan dragged up 10 mm into the long section above it (the sheets keep 10 mm between views).
    const auto dragged = AlteredProblems(*v, drawn, "check_dragged", [&](sheetcheck::TBuiltSheet& s, TDrawing& d) {
        s.Sheet.MoveElement(TDraftSheet::dePlan, 0, TDraftSheet::Gap + 10);
        s.Sheet.Build(d, *v, s.Settings, nullptr);
    });
    EXPECT_TRUE(HasProblem(dragged, "LONG [", "overlaps PLAN [")) << ::testing::PrintToString(dragged);

    // The first level mark of the long section moved onto the second.
    const auto moved = AlteredProblems(*v, drawn, "check_text", [](sheetcheck::TBuiltSheet&, TDrawing& d) {
        std::vector<TDwgText*> marks;
        TDwgBlock* space = d.ModelSpace();
        for (int32_t i = 0; i < space->Entities().Count(); ++i)
            if (auto* t = dynamic_cast<TDwgText*>(space->Entities().GetEntity(i)))
                if (t->Text().startsWith(QLatin1String("H")) && t->Text().contains(QLatin1Char('=')))
                    marks.push_back(t);
        ASSERT_GE(marks.size(), 2u);
        marks[0]->SetPosition(marks[1]->Position());
    });
    EXPECT_TRUE(HasProblem(moved, "overprints text \"H", "on LONG")) << ::testing::PrintToString(moved);

    // The cross-section hatched over its whole frame.
    const auto hatched = AlteredProblems(*v, drawn, "check_hatch", [](sheetcheck::TBuiltSheet& s, TDrawing& d) {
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
    EXPECT_TRUE(HasProblem(hatched, "SECTION: hatch", "covers the opening")) << ::testing::PrintToString(hatched);
    // Each alteration keeps its sheet's file and picture.
    for (const char* name : {"check_dragged", "check_text", "check_hatch"}) {
        EXPECT_TRUE(QFile::exists(QStringLiteral("sheet_geometry/%1.dxf").arg(QLatin1String(name)))) << name;
        EXPECT_TRUE(QFile::exists(QStringLiteral("sheet_geometry/%1.png").arg(QLatin1String(name)))) << name;
    }
}

} // namespace

namespace {

// The problems of Altered beyond those of Drawn, each without its sheet's title.
std::vector<std::string> Added(const std::vector<std::string>& drawn, const std::vector<std::string>& altered) {
    auto plain = [](const std::string& p) { return p.substr(p.find(": ") + 2); };
    std::set<std::string> before;
    for (const std::string& p : drawn)
        before.insert(plain(p));
    std::vector<std::string> added;
    for (const std::string& p : altered)
        if (!before.count(plain(p)))
            added.push_back(p);
    return added;
}

// A fault made on one sheet of a set and the problem it must add to those of the set's first sheet, the
// sheet as drawn: a problem holding both A and B.
struct TExpectedProblem {
    size_t Sheet;
    const char* A;
    const char* B;
};

// Each expected fault's sheet raises its problem beyond those of the sheet as drawn.
void ExpectEachFaultRaised(const std::vector<std::vector<std::string>>& found,
                           const std::vector<sheetcheck::TBuiltSheet>& sheets,
                           std::initializer_list<TExpectedProblem> expected) {
    for (const TExpectedProblem& e : expected) {
        const auto added = Added(found[0], found[e.Sheet]);
        EXPECT_TRUE(HasProblem(added, e.A, e.B)) << sheets[e.Sheet].Title.toStdString() << ": "
                                          << ::testing::PrintToString(added);
    }
}

// The faults an engineer sees, made on real sheets one at a time: each altered sheet at 1:100 shows its
// own problem beyond those of the sheet as drawn. The standard pipe in its most lines under 6 m (no
// pitching) and the pitched standard pipe in one line under 6 m; each variant's sheets read in one run.
TEST_F(RoundSheetGeometryTest, EachFaultMadeOnARealSheetRaisesItsProblem) {
    REQUIRE_EZDXF();
    TCulvertVariant* v = Make(Kinds[0], 6, true);
    TCulvertVariant* p = Make(Kinds[1], 6, false);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(p, nullptr);
    ASSERT_GE(v->GetHoleCount(), 2);
    const double k = 10; // sheet millimetres a metre at 1:100

    // The total length printed over the plan raised by 10%.
    const auto number = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const QString total = QString::number(std::lround(v->GetTotalLength() * 1000));
        for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::dePlan))
            if (t->Text() == total) {
                t->SetText(QString::number(std::lround(v->GetTotalLength() * 1100)));
                return;
            }
        FAIL() << "the plan prints no total length " << total.toStdString();
    };
    // The pipe's lines in plan stopped 2 m before its right end.
    const auto shortened = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TCadPos o = sheetcheck::PlanAxisPoint(d);
        ASSERT_FALSE(std::isnan(o.X));
        // Where the pipe meets the right head.
        const double end = o.X + k * (v->GetOutletEndOffset() - v->GetOutletHeadLength());
        const double band = k * std::min(v->GetInletHeadWidth(), v->GetOutletHeadWidth()) / 2;
        int cut = 0;
        for (TDwgLine* l : sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::dePlan)) {
            TVec3 a = l->StartPoint(), b = l->EndPoint();
            if (std::fabs(a.Y - b.Y) > 1e-6 || std::fabs(a.Y - o.Y) <= 0.05 || std::fabs(a.Y - o.Y) > band + 0.05)
                continue;
            if (a.X > b.X)
                std::swap(a, b);
            if (b.X <= end - 2 * k - 0.01 || a.X >= end + 0.01)
                continue;
            b.X = std::max(a.X, end - 2 * k);
            l->SetStartPoint(a);
            l->SetEndPoint(b);
            ++cut;
        }
        ASSERT_GT(cut, 0);
    };
    // What the plan of a variant draws inside its left end within the left head's length and two thirds of
    // its width of the axis (the head at the inlet of a falling pipe, at the outlet of a rising one, its
    // wings and links), dropped; the axis and what reaches further out (pitching round the head) stay.
    const auto headlessOf = [&](TCulvertVariant* x) {
        return [&, x](sheetcheck::TBuiltSheet&, TDrawing& d) {
            const TCadPos o = sheetcheck::PlanAxisPoint(d);
            ASSERT_FALSE(std::isnan(o.X));
            const bool rising = x->GetGradient() > 0;
            const double end = o.X - k * x->GetInletEndOffset();
            const double l = k * (rising ? x->GetOutletHeadLength() : x->GetInletHeadLength());
            const double w = k * (rising ? x->GetOutletHeadWidth() : x->GetInletHeadWidth());
            const TDwgLayer* plan = d.Layers().FindLayer(sheetcheck::ElementLayer(TDraftSheet::dePlan));
            const int32_t dropped = d.ModelSpace()->Entities().DeleteSilently([&](const TEntity* e) {
                const TCadFrame& f = e->Extents();
                return e->Layer() == plan && f.Left >= end - 0.05 && f.Right <= end + l + 0.05 &&
                       f.Bottom >= o.Y - 0.65 * w && f.Top <= o.Y + 0.65 * w &&
                       !(std::fabs(f.Top - f.Bottom) < 1e-6 && std::fabs(f.Top - o.Y) < 1e-6);
            });
            ASSERT_GT(dropped, 0);
        };
    };
    const auto headless = headlessOf(v);
    // The cross-section's second pipe moved half a pipe's outline onto the first.
    const auto overlapping = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        std::vector<TDwgCircle*> circles = sheetcheck::OnLayer<TDwgCircle>(d, TDraftSheet::deCrossSection);
        ASSERT_FALSE(circles.empty());
        double first = 1e9, second = 1e9;
        for (const TDwgCircle* c : circles)
            first = std::min(first, c->Center().X);
        for (const TDwgCircle* c : circles)
            if (c->Center().X > first + 0.1)
                second = std::min(second, c->Center().X);
        ASSERT_LT(second, 1e9);
        for (TDwgCircle* c : circles)
            if (std::fabs(c->Center().X - second) < 0.01)
                c->Move(-(second - first) / 2, 0);
    };
    // The long section's first level mark moved to Depth mm below its view.
    const auto markBelow = [](sheetcheck::TBuiltSheet& s, TDrawing& d, double depth) {
        const double bottom = s.Sheet.Extents(TDraftSheet::deLongSection).Bottom;
        for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::deLongSection))
            if (t->Text().startsWith(QLatin1String("H")) && t->Text().contains(QLatin1Char('='))) {
                t->Move(0, bottom - depth - t->Position().Y);
                return;
            }
        FAIL() << "no level mark";
    };
    const auto below = [&](sheetcheck::TBuiltSheet& s, TDrawing& d) { markBelow(s, d, 85); };
    // A hatch over the lowest quarter of the cross-section's first opening.
    const auto quarter = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const double r = k * v->GetHoleHeight() / 2;
        for (const TDwgCircle* c : sheetcheck::OnLayer<TDwgCircle>(d, TDraftSheet::deCrossSection))
            if (std::fabs(c->Radius() - r) < 0.01) {
                TDwgMaker maker(&d);
                maker.Layer = d.Layers().FindLayer(sheetcheck::ElementLayer(TDraftSheet::deCrossSection));
                const double x = c->Center().X, y = c->Center().Y - r;
                const double h = r / 2, half = std::sqrt(r * r - (r - h) * (r - h));
                TPosArray outline;
                outline.AddPos({x - half, y + h});
                outline.AddPos({x - half / 3, y + 0.05});
                outline.AddPos({x + half / 3, y + 0.05});
                outline.AddPos({x + half, y + h});
                maker.Hatch(outline, 3, 0.5, 0);
                return;
            }
        FAIL() << "no opening of " << r << " mm round in the cross-section";
    };
    // A quantity of the works' table printed negative.
    const auto negative = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::deWorksQuantities)) {
            bool number = false;
            t->Text().toDouble(&number);
            if (number && t->Text().toDouble() > 0) {
                t->SetText(QLatin1Char('-') + t->Text());
                return;
            }
        }
        FAIL() << "no quantity in the works' table";
    };
    // The facade's footing, the lines under its ground line (the longest level line), drawn 0.8 as wide
    // about their middle.
    const auto narrowFooting = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        std::vector<TDwgLine*> lines = sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::deInletFacade);
        const TDwgLine* ground = nullptr;
        for (const TDwgLine* l : lines)
            if (std::fabs(l->StartPoint().Y - l->EndPoint().Y) < 1e-6 &&
                (!ground || std::fabs(l->EndPoint().X - l->StartPoint().X) >
                                std::fabs(ground->EndPoint().X - ground->StartPoint().X)))
                ground = l;
        ASSERT_NE(ground, nullptr);
        const double y = ground->StartPoint().Y;
        std::vector<TDwgLine*> under;
        double left = 1e9, right = -1e9;
        for (TDwgLine* l : lines)
            if (l->StartPoint().Y < y - 0.05 && l->EndPoint().Y < y - 0.05) {
                under.push_back(l);
                left = std::min({left, l->StartPoint().X, l->EndPoint().X});
                right = std::max({right, l->StartPoint().X, l->EndPoint().X});
            }
        ASSERT_FALSE(under.empty());
        const double middle = (left + right) / 2;
        for (TDwgLine* l : under) {
            TVec3 a = l->StartPoint(), b = l->EndPoint();
            a.X = middle + 0.8 * (a.X - middle);
            b.X = middle + 0.8 * (b.X - middle);
            l->SetStartPoint(a);
            l->SetEndPoint(b);
        }
    };
    // A callout of the facade moved onto a wall: its text started 1 mm before the middle of the first edge
    // of the facade's largest outline, half its height below.
    const auto onWall = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TDwgPolyLine* wall = nullptr;
        auto area = [](const TCadFrame& f) { return (f.Right - f.Left) * (f.Top - f.Bottom); };
        for (const TDwgPolyLine* l : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::deInletFacade))
            if (l->VertexCount() >= 4 && (!wall || area(l->Extents()) > area(wall->Extents())))
                wall = l;
        ASSERT_NE(wall, nullptr);
        const TDwgVertex a = wall->GetVertex(0), b = wall->GetVertex(1);
        for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::deInletFacade))
            if (t->Text().startsWith(QStringLiteral("ОК"))) {
                t->Move((a.X + b.X) / 2 - 1 - t->Position().X, (a.Y + b.Y) / 2 - t->Height() / 2 - t->Position().Y);
                return;
            }
        FAIL() << "no callout of a wing in the facade";
    };
    std::vector<sheetcheck::TBuiltSheet> sheets{sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_drawn")),
                                                sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_number"), number),
                                                sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_short"), shortened),
                                                sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_headless"), headless),
                                                sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_overlap"), overlapping),
                                                sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_below"), below),
                                                sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_quarter"), quarter),
                                                sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_negative"), negative),
                                                sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_footing"), narrowFooting),
                                                sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_wall"), onWall)};
    // The outlet's head drawn of the inlet's type, 0.25 m wider.
    auto* standard = dynamic_cast<TStdTestVariant*>(v);
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(Kinds[0].InletHead, Kinds[0].OutletHead);
    standard->Force(Kinds[0].Basis, v->GetHoleCount(), Kinds[0].Diameter, Kinds[0].InletHead, Kinds[0].InletHead);
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_head_type")));
    standard->Force(Kinds[0].Basis, v->GetHoleCount(), Kinds[0].Diameter, Kinds[0].InletHead, Kinds[0].OutletHead);
    // The variant's own levels 0.15 m high, as a fault of its level computation would make them: the
    // drawing follows them, the design the test gave does not.
    v->PutChannel(100.15);
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_raised")));
    v->PutChannel(100);
    // Strokes through texts: a line drawn along the middle of the long section's mark H4, a circle of 8 mm
    // through the middle of the plan's total length, and a callout (its text and its shelf 1 mm under it)
    // laid in the cross-section from the middle of one pipe's circle to the middle of its neighbour's.
    const auto toLayer = [](TDwgMaker& maker, TDrawing& d, TDraftSheet::TDraftElement element) -> TDwgMaker& {
        maker.Layer = d.Layers().FindLayer(sheetcheck::ElementLayer(element));
        return maker;
    };
    const auto struckMark = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        for (const TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::deLongSection))
            if (t->Text().startsWith(QLatin1String("H4="))) {
                const TCadPos a = t->BaseLineStart();
                const double y = a.Y + t->Height() / 2;
                TDwgMaker maker(&d);
                toLayer(maker, d, TDraftSheet::deLongSection).Line(a.X - 5, y, a.X + t->GetWidth() + 5, y);
                return;
            }
        FAIL() << "no level mark H4 in the long section";
    };
    const QString total = QString::number(std::lround(v->GetTotalLength() * 1000));
    const auto circledNumber = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        for (const TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::dePlan))
            if (t->Text() == total) {
                const TCadPos a = t->BaseLineStart();
                TDwgMaker maker(&d);
                toLayer(maker, d, TDraftSheet::dePlan).Circle(a.X + t->GetWidth() / 2, a.Y + t->Height() / 2 - 8, 8);
                return;
            }
        FAIL() << "the plan prints no total length " << total.toStdString();
    };
    const auto calloutOverPipes = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        // The pipes' rings: the circles of the radius most circles share (the mouth of the line right of
        // the centre line is one larger circle).
        const auto circles = sheetcheck::OnLayer<TDwgCircle>(d, TDraftSheet::deCrossSection);
        std::vector<TDwgCircle*> pipes;
        for (TDwgCircle* c : circles) {
            std::vector<TDwgCircle*> alike;
            for (TDwgCircle* o : circles)
                if (std::fabs(o->Radius() - c->Radius()) <= 1e-6)
                    alike.push_back(o);
            if (alike.size() > pipes.size())
                pipes = alike;
        }
        ASSERT_GE(pipes.size(), 2u) << "the cross-section draws fewer than two pipes";
        const TVec3 a = pipes[0]->Center(), b = pipes[1]->Center();
        TDwgMaker maker(&d);
        maker.TextHeight = 2.5;
        const TDwgText* t = toLayer(maker, d, TDraftSheet::deCrossSection).Text(QStringLiteral("Звено трубы"), std::min(a.X, b.X), a.Y);
        ASSERT_NE(t, nullptr);
        ASSERT_GT(t->GetWidth(), std::fabs(b.X - a.X) - pipes[0]->Radius() + t->Height())
            << "the callout reaches no neighbour's circle";
        maker.Line(std::min(a.X, b.X), a.Y - 1, std::min(a.X, b.X) + t->GetWidth(), a.Y - 1);
    };
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_struck_mark"), struckMark));
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_circled_number"), circledNumber));
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_callout_on_pipes"), calloutOverPipes));
    // A hatch of the cross-section put on the drawing's layer 0, which no element owns.
    const auto layerZero = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const std::vector<TDwgInsBlock*> hatches = sheetcheck::OnLayer<TDwgInsBlock>(d, TDraftSheet::deCrossSection);
        ASSERT_FALSE(hatches.empty()) << "the cross-section draws no hatch";
        TDwgLayer* zero = d.Layers().FindLayer(QStringLiteral("0"));
        ASSERT_NE(zero, nullptr);
        hatches.front()->SetLayer(zero);
    };
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_layer_zero"), layerZero));
    // The plan's scale caption printing 1:200 on the sheet at 1:100.
    const auto rescaled = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::dePlan))
            if (t->Text().contains(QLatin1String("1:100"))) {
                t->SetText(QString(t->Text()).replace(QLatin1String("1:100"), QLatin1String("1:200")));
                return;
            }
        FAIL() << "no scale caption in the plan";
    };
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_scale"), rescaled));
    // The plan's total length drawn over a line 1 m longer, its number agreeing with the line: the right end
    // of the dimension line and its tick moved 10 mm right, the number raised by 1000.
    const auto longer = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TCadPos o = sheetcheck::PlanAxisPoint(d);
        ASSERT_FALSE(std::isnan(o.X));
        const double xa = o.X - k * v->GetInletEndOffset(), xb = o.X + k * v->GetOutletEndOffset();
        const std::vector<TDwgLine*> lines = sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::dePlan);
        double y = std::nan("");
        for (const TDwgLine* l : lines) {
            const TVec3 a = l->StartPoint(), b = l->EndPoint();
            if (std::fabs(a.Y - b.Y) < 1e-6 && std::fabs(std::min(a.X, b.X) - xa) < 0.01 &&
                std::fabs(std::max(a.X, b.X) - xb) < 0.01)
                y = a.Y;
        }
        ASSERT_FALSE(std::isnan(y)) << "no dimension line from end to end";
        for (TDwgLine* l : lines) {
            TVec3 a = l->StartPoint(), b = l->EndPoint();
            if (std::fabs(a.Y - y) > 1.5 || std::fabs(b.Y - y) > 1.5)
                continue;
            if (std::hypot(b.X - a.X, b.Y - a.Y) < 2.5 && std::fabs((a.X + b.X) / 2 - xb) < 0.01) {
                l->Move(k, 0);
            } else if (std::fabs(a.Y - b.Y) < 1e-6 && std::fabs(std::max(a.X, b.X) - xb) < 0.01) {
                (a.X > b.X ? a : b).X += k;
                l->SetStartPoint(a);
                l->SetEndPoint(b);
            }
        }
        for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::dePlan))
            if (t->Text() == total) {
                t->SetText(QString::number(std::lround(v->GetTotalLength() * 1000) + 1000));
                t->Move(k / 2, 0);
                return;
            }
        FAIL() << "the plan prints no total length " << total.toStdString();
    };
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_longer"), longer));
    // Two texts written outside the views, "WWWW" and "1" after it: the font's "W" moves the pen 48 of its 42
    // units over the baseline, so "WWWW" 2.5 mm high runs 4 x 48 / 42 x 2.5 mm; "1" written 0.3 mm before that
    // overprints it, written 0.3 mm after it does not (0.95 of the height a character would see neither).
    const auto written = [&](double gap) {
        return [gap](sheetcheck::TBuiltSheet& s, TDrawing& d) {
            TDwgMaker maker(&d);
            maker.Layer = d.Layers().FindLayer(sheetcheck::ElementLayer(TDraftSheet::deNone));
            ASSERT_NE(maker.Layer, nullptr);
            const double x = s.Settings.PaperWidth / 2, y = -40, h = 2.5;
            maker.TextEx(0, QStringLiteral("WWWW"), x, y, h, 0, 1, 0);
            maker.TextEx(0, QStringLiteral("1"), x + 4.0 * 48 / 42 * h + gap, y, h, 0, 1, 0);
        };
    };
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_font_close"), written(-0.3)));
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_font_apart"), written(0.3)));
    // The long section's right head (the outlet's, the pipe falling) deleted, one line left on the tray from
    // the head's front to the pipe's end: everything drawn between them but the texts goes.
    ASSERT_LT(v->GetGradient(), 0);
    const auto rightHeadless = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TCadPos o = sheetcheck::LongSectionOrigin(d, *v, k);
        ASSERT_FALSE(std::isnan(o.X)) << "no design section in the long section";
        const double g = v->GetGradient() / 1000, q = std::sqrt(1 + g * g);
        const double end = v->GetOutletEndOffset() / q, front = (v->GetOutletEndOffset() - v->GetOutletHeadSetback()) / q;
        const double xe = o.X + k * end, xf = o.X + k * front;
        const TDwgLayer* layer = d.Layers().FindLayer(sheetcheck::ElementLayer(TDraftSheet::deLongSection));
        const int32_t dropped = d.ModelSpace()->Entities().DeleteSilently([&](const TEntity* e) {
            const TCadFrame& f = e->Extents();
            return e->Layer() == layer && dynamic_cast<const TDwgText*>(e) == nullptr && f.Left >= xf - 0.05 &&
                   f.Right <= xe + 0.05;
        });
        ASSERT_GT(dropped, 0);
        TDwgMaker maker(&d);
        maker.Layer = d.Layers().FindLayer(sheetcheck::ElementLayer(TDraftSheet::deLongSection));
        maker.Line(xf, o.Y + k * (100 + g * front), xe, o.Y + k * (100 + g * end));
    };
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_right_head"), rightHeadless));
    // Copies of both heads' outlines in plan (those within each head's length inside its end and two thirds
    // of its width of the axis) drawn over the pipe, each a third of the pipe's length in from its end.
    const auto headsOverPipe = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TCadPos o = sheetcheck::PlanAxisPoint(d);
        ASSERT_FALSE(std::isnan(o.X));
        const double ends[2] = {o.X - k * v->GetInletEndOffset(), o.X + k * v->GetOutletEndOffset()};
        const double lengths[2] = {k * v->GetInletHeadLength(), k * v->GetOutletHeadLength()};
        const double widths[2] = {k * v->GetInletHeadWidth(), k * v->GetOutletHeadWidth()};
        const double shift = (ends[1] - ends[0]) / 3;
        std::vector<std::pair<const TDwgPolyLine*, double>> copies;
        for (const TDwgPolyLine* l : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::dePlan)) {
            const TCadFrame& f = l->Extents();
            for (size_t i = 0; i < 2; ++i) {
                const double from = i == 0 ? ends[0] : ends[1] - lengths[1], to = i == 0 ? ends[0] + lengths[0] : ends[1];
                if (l->VertexCount() >= 4 && f.Left >= from - 0.05 && f.Right <= to + 0.05 &&
                    f.Bottom >= o.Y - 0.65 * widths[i] && f.Top <= o.Y + 0.65 * widths[i])
                    copies.push_back({l, i == 0 ? shift : -shift});
            }
        }
        ASSERT_GE(copies.size(), 2u) << "no head outlines in plan";
        for (const auto& [l, dx] : copies) {
            std::unique_ptr<TEntity> copy = l->Clone();
            copy->Move(dx, 0);
            d.ModelSpace()->AddEntity(copy.release());
        }
    };
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_heads_over_pipe"), headsOverPipe));
    // The precast foundation (type 1) 0.2 m deeper than its rule founds it, as a fault of the variant's depth
    // would make it: the long section's foundation mark follows the variant, the design does not.
    ASSERT_EQ(Kinds[0].Basis, 1);
    standard->ExtraFoundationDepth = 0.2;
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_deeper")));
    standard->ExtraFoundationDepth = 0;
    // A line of the plan and the long section's first level mark each moved to 20 mm under its view (an
    // entity 50 mm off its view was the least found before), and the facade's first text that prints no
    // scale moved to 35 mm over its view's drawing, clear of its title, where only a title line may stand so
    // far off.
    QString raised;
    const auto strays = [&](sheetcheck::TBuiltSheet& s, TDrawing& d) {
        const double plan = s.Sheet.Extents(TDraftSheet::dePlan).Bottom;
        const std::vector<TDwgLine*> lines = sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::dePlan);
        ASSERT_FALSE(lines.empty());
        lines.front()->Move(0, plan - 20 - std::max(lines.front()->StartPoint().Y, lines.front()->EndPoint().Y));
        markBelow(s, d, 20);
        double top = -std::numeric_limits<double>::infinity();
        TDwgText* text = nullptr;
        for (TEntity* e : sheetcheck::OnLayer<TEntity>(d, TDraftSheet::deInletFacade)) {
            auto* t = dynamic_cast<TDwgText*>(e);
            if (!t)
                top = std::max(top, e->Extents().Top);
            else if (!text && !t->Text().contains(QLatin1String("1:")) && !t->Text().trimmed().isEmpty())
                text = t;
        }
        ASSERT_NE(text, nullptr) << "no text in the facade";
        text->Move(0, top + 35 - culvertsheet::MeasuredTextBox(*text).Bottom);
        raised = text->Text();
    };
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_strays"), strays));
    ASSERT_FALSE(raised.isEmpty());
    // A dimension of no length drawn in the plan, as a field's width that comes to nothing would draw it:
    // the dimension line between two ends on one point 15 mm over the axis by the left end, its "0" over it.
    const auto pointDimension = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TCadPos o = sheetcheck::PlanAxisPoint(d);
        ASSERT_FALSE(std::isnan(o.X));
        const double x = o.X - k * v->GetInletEndOffset() + 5, y = o.Y + 15;
        TDwgMaker maker(&d);
        toLayer(maker, d, TDraftSheet::dePlan);
        v->DrawDimensionLine(maker, x, y, x, y);
        maker.TextEx(1, QStringLiteral("0"), x - 1, y, 2.5, 90, 1, 0);
    };
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_point_dimension"), pointDimension));
    // The cross-section's upright "100" (a 100 mm layer, its dimension line 1 mm long, shorter than its
    // ticks) printing 200.
    const auto shortNumber = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::deCrossSection))
            if (t->Text() == QLatin1String("100") && std::fabs(t->Rotation() - std::acos(0.0)) < 1e-6) {
                t->SetText(QStringLiteral("200"));
                return;
            }
        FAIL() << "no upright 100 in the cross-section";
    };
    sheets.push_back(sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("bite_short_dimension"), shortNumber));
    for (sheetcheck::TBuiltSheet& s : sheets)
        s.Png.clear();
    const auto found = sheetcheck::Problems(*v, sheets, Openings(*v), {}, {}, RoundDesign(*v, Kinds[0]));
    ASSERT_EQ(found.size(), sheets.size());
    ExpectEachFaultRaised(found, sheets, {
        {1, "PLAN: dimension \"", "measures"},
        {2, "PLAN: the pipe's lines run", "short"},
        {3, "PLAN: no head of", "at the pipe's end"},
        {4, "SECTION: outline", "overlaps"},
        {5, "LONG: text \"H", "off its view"},
        {5, "LONG: level mark \"H", "stands off its shelf"},
        {6, "SECTION: hatch", "covers the opening"},
        {7, "TABLE_WORKS: text \"-", "negative quantity"},
        {8, "FACADE: the footing under the ground", "narrower than the head standing on it"},
        {9, "FACADE: text \"ОК", "lies on the outline stroke"},
        {10, "PLAN: the heads are not drawn alike", ""},
        {11, "LONG: the tray does not follow", ""},
        {11, "LONG: level mark \"H4=", "the design gives H4="},
        {12, "LONG: text \"H4=", "is struck through by the stroke"},
        {13, "PLAN: text \"", "lies on the outline stroke"},
        {14, "SECTION: text \"Звено трубы\"", "lies on the outline stroke"},
        {15, "layer 0, which no element of the sheet owns, holds 1 INSERT", ""},
        {16, "PLAN: caption \"", "prints the scale 1:200"},
        {17, "PLAN: no dimension prints the structure's length", ""},
        {18, "\"WWWW\"", "overprints text \""},
        {20, "LONG: no head stands between the pipe's end", ""},
        {21, "PLAN: an outline of a head's shape", "stands over the pipe"},
        {22, "LONG: level mark \"H8=", "the design gives H8="},
        {23, "PLAN: LINE", "off the rest of its view"},
        {23, "LONG: text \"H", "off its view"},
        {23, "FACADE: text \"", "off its view's drawing"},
        {24, "PLAN: a dimension of no length at", ""},
        {25, "SECTION: dimension \"200\"", "measures 100.0"},
    });
    // "1" written clear of "WWWW" overprints nothing.
    EXPECT_FALSE(HasProblem(Added(found[0], found[19]), "overprints", "")) << ::testing::PrintToString(found[19]);

    // The pitched pipe: a slab of the outlet channel moved 2 m across out of its zone, the outlet's field
    // narrowed at its far end, the leader of the stop's callout led into the cross-section, the head at its
    // left end deleted inside the slope pitching drawn round it.
    const auto outletOutline = [&](TDrawing& d) -> TDwgPolyLine* {
        const TCadPos o = sheetcheck::PlanAxisPoint(d);
        const double end = o.X + k * (p->GetGradient() > 0 ? -p->GetInletEndOffset() : p->GetOutletEndOffset());
        const double dir = p->GetGradient() > 0 ? -1 : 1;
        TDwgPolyLine* outline = nullptr;
        for (TDwgPolyLine* l : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::dePlan)) {
            const TCadFrame& f = l->Extents();
            if (l->VertexCount() == 8 && (dir > 0 ? f.Left >= end - 0.05 : f.Right <= end + 0.05) &&
                (!outline || f.Right - f.Left > outline->Extents().Right - outline->Extents().Left))
                outline = l;
        }
        return outline;
    };
    const auto slab = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        TDwgPolyLine* outline = outletOutline(d);
        ASSERT_NE(outline, nullptr);
        const TCadFrame zone = outline->Extents();
        for (TDwgPolyLine* l : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::dePlan)) {
            const TCadFrame& f = l->Extents();
            if (l != outline && l->VertexCount() == 4 && f.Left > zone.Left && f.Right < zone.Right &&
                f.Bottom > zone.Bottom && f.Top < zone.Top) {
                l->Move(0, zone.Top - f.Bottom + 2 * k);
                return;
            }
        }
        FAIL() << "no slab in the outlet's zone";
    };
    const auto narrowed = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        TDwgPolyLine* outline = outletOutline(d);
        ASSERT_NE(outline, nullptr);
        const TCadFrame f = outline->Extents();
        const double mid = (f.Top + f.Bottom) / 2;
        const double nearEnd = p->GetGradient() > 0 ? f.Right : f.Left;
        // The vertices beyond the zone's middle along it brought halfway to the axis.
        for (int32_t i = 0; i < outline->VertexCount(); ++i) {
            TDwgVertex q = outline->GetVertex(i);
            if (std::fabs(q.X - nearEnd) > (f.Right - f.Left) / 2) {
                q.Y = mid + (q.Y - mid) / 2;
                outline->Vertices().SetVertex(i, q);
            }
        }
    };
    const auto led = [&](sheetcheck::TBuiltSheet& s, TDrawing& d) {
        const TCadFrame section = s.Sheet.Extents(TDraftSheet::deCrossSection);
        std::vector<TDwgLine*> lines = sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::dePlan);
        for (const TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::dePlan)) {
            if (t->Text() != QStringLiteral("Бетонный упор"))
                continue;
            const double x = t->Position().X;
            for (const TDwgLine* shelf : lines) {
                const TVec3 a = shelf->StartPoint(), b = shelf->EndPoint();
                if (std::fabs(a.Y - b.Y) > 1e-6 || std::fabs(std::min(a.X, b.X) - x) > 0.01)
                    continue;
                for (TDwgLine* leader : lines) {
                    if (leader == shelf)
                        continue;
                    for (const TVec3& end : {a, b}) {
                        const bool atStart = std::hypot(leader->StartPoint().X - end.X, leader->StartPoint().Y - end.Y) < 0.01;
                        const bool atEnd = std::hypot(leader->EndPoint().X - end.X, leader->EndPoint().Y - end.Y) < 0.01;
                        const TVec3 far{(section.Left + section.Right) / 2, (section.Bottom + section.Top) / 2, 0};
                        if (atStart) {
                            leader->SetEndPoint(far);
                            return;
                        }
                        if (atEnd) {
                            leader->SetStartPoint(far);
                            return;
                        }
                    }
                }
            }
        }
        FAIL() << "no leader of the stop's callout";
    };
    std::vector<sheetcheck::TBuiltSheet> pitched{sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("bite_pitched")),
                                                 sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("bite_slab"), slab),
                                                 sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("bite_narrowed"), narrowed),
                                                 sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("bite_leader"), led),
                                                 sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("bite_pitched_headless"), headlessOf(p))};
    // The outlet's head drawn raised where the variant has a normal one, inside pitching fields that span
    // both heads alike.
    auto* pitchedStandard = dynamic_cast<TStdTestVariant*>(p);
    ASSERT_NE(pitchedStandard, nullptr);
    ASSERT_EQ(Kinds[1].InletHead, 0);
    ASSERT_EQ(Kinds[1].OutletHead, 0);
    pitchedStandard->Force(Kinds[1].Basis, p->GetHoleCount(), Kinds[1].Diameter, 0, 1);
    pitched.push_back(sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("bite_pitched_head_type")));
    // Both heads drawn raised, alike, where the variant has normal ones.
    pitchedStandard->Force(Kinds[1].Basis, p->GetHoleCount(), Kinds[1].Diameter, 1, 1);
    pitched.push_back(sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("bite_pitched_both_raised")));
    pitchedStandard->Force(Kinds[1].Basis, p->GetHoleCount(), Kinds[1].Diameter, 0, 0);
    // The plan's outlines of each head (within its length inside its end and two thirds of its width of the
    // axis), stretched across about the axis so that each head is 0.8 m wider.
    const auto headOutlines = [&](TDrawing& d, TCadPos& o) {
        std::vector<std::pair<TDwgPolyLine*, double>> found; // an outline, its head's width (sheet mm)
        o = sheetcheck::PlanAxisPoint(d);
        const double ends[2] = {o.X - k * p->GetInletEndOffset(), o.X + k * p->GetOutletEndOffset()};
        const double lengths[2] = {k * p->GetInletHeadLength(), k * p->GetOutletHeadLength()};
        const double widths[2] = {k * p->GetInletHeadWidth(), k * p->GetOutletHeadWidth()};
        for (TDwgPolyLine* l : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::dePlan)) {
            const TCadFrame& f = l->Extents();
            for (size_t i = 0; i < 2; ++i) {
                const double from = i == 0 ? ends[0] : ends[1] - lengths[1], to = i == 0 ? ends[0] + lengths[0] : ends[1];
                if (l->VertexCount() >= 4 && f.Left >= from - 0.05 && f.Right <= to + 0.05 &&
                    f.Bottom >= o.Y - 0.65 * widths[i] && f.Top <= o.Y + 0.65 * widths[i])
                    found.push_back({l, widths[i]});
            }
        }
        return found;
    };
    const auto wider = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        TCadPos o;
        const auto outlines = headOutlines(d, o);
        ASSERT_FALSE(outlines.empty());
        for (const auto& [l, w] : outlines)
            for (int32_t i = 0; i < l->VertexCount(); ++i) {
                TDwgVertex q = l->GetVertex(i);
                q.Y = o.Y + (q.Y - o.Y) * (w + 0.8 * k) / w;
                l->Vertices().SetVertex(i, q);
            }
    };
    pitched.push_back(sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("bite_pitched_wider"), wider));
    for (sheetcheck::TBuiltSheet& s : pitched)
        s.Png.clear();
    const auto foundPitched = sheetcheck::Problems(*p, pitched, Openings(*p), {}, {}, RoundDesign(*p, Kinds[1]));
    ASSERT_EQ(foundPitched.size(), pitched.size());
    ExpectEachFaultRaised(foundPitched, pitched, {
        {1, "PLAN: an outline of the outlet channel's pitching", "outside the zone's outline"},
        {2, "PLAN: the outlet channel's pitching narrows downstream", ""},
        {3, "PLAN: the leader of \"Бетонный упор\"", "outside its view"},
        {4, "PLAN: no head of", "at the pipe's end"},
        {5, "PLAN: the heads are not drawn alike", ""},
        {6, "PLAN: the head at the pipe's end", "more than its"},
        {7, "PLAN: the head at the pipe's end", "more than its"},
    });

    // The pitched pipe's zones against their rows and a facade callout, each fault one the earlier rules let
    // pass (the slabs stay inside the outline drawn, the outline no larger than its row, no facade callout
    // found): the inlet channel's pitching, its outline and every slab, joint and leader's end in it, drawn
    // 1 m shorter along the pipe than its row's 4 m, or 1 m narrower across than its row's 4.5 m; the
    // inlet's furthest slab moved 2 m downstream past the zone's end; the outlet channel's furthest slab
    // moved 8 m downstream, past the ending's trench; a facade leader led to an empty corner.
    ASSERT_DOUBLE_EQ(p->GetInChannelPitchingArea(), 4.0);
    ASSERT_DOUBLE_EQ(p->GetInChannelPitchingLength(), 4.5);
    const double inletDir = p->GetGradient() > 0 ? 1 : -1;
    // The inlet zone's polylines, beyond the pipe's end within the row's length and half width (and 0.5 m).
    const auto inZone = [&](double end, double y0, double x, double y) {
        const double along = (x - end) * inletDir;
        return along >= -0.05 && along <= k * 4.5 && std::fabs(y - y0) <= k * 2.75;
    };
    const auto inletZone = [&](TDrawing& d, double& end, double& y0) {
        const TCadPos o = sheetcheck::PlanAxisPoint(d);
        end = o.X + k * (p->GetGradient() > 0 ? p->GetOutletEndOffset() : -p->GetInletEndOffset());
        y0 = o.Y;
        std::vector<TDwgPolyLine*> zone;
        for (TDwgPolyLine* l : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::dePlan)) {
            const TCadFrame& f = l->Extents();
            if (inZone(end, y0, f.Left, f.Bottom) && inZone(end, y0, f.Right, f.Top))
                zone.push_back(l);
        }
        return zone;
    };
    const auto squeezed = [&](double along, double across) {
        return [&, along, across](sheetcheck::TBuiltSheet&, TDrawing& d) {
            double end = 0, y0 = 0;
            const auto zone = inletZone(d, end, y0);
            ASSERT_GT(zone.size(), 1u) << "no inlet zone";
            for (TDwgPolyLine* l : zone)
                for (int32_t i = 0; i < l->VertexCount(); ++i) {
                    TDwgVertex q = l->GetVertex(i);
                    q.X = end + (q.X - end) * along;
                    q.Y = y0 + (q.Y - y0) * across;
                    l->Vertices().SetVertex(i, q);
                }
            // The joints and the leaders' ends drawn in the zone go with it; not the axis, nor the extension
            // lines running out of the zone square to it.
            for (TDwgLine* l : sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::dePlan)) {
                TVec3 a = l->StartPoint(), b = l->EndPoint();
                if (std::fabs(a.Y - y0) < 1e-6 && std::fabs(b.Y - y0) < 1e-6)
                    continue;
                const bool square = std::fabs(a.X - b.X) < 1e-6 || std::fabs(a.Y - b.Y) < 1e-6;
                if (square && inZone(end, y0, a.X, a.Y) != inZone(end, y0, b.X, b.Y))
                    continue;
                for (TVec3* q : {&a, &b})
                    if (inZone(end, y0, q->X, q->Y)) {
                        q->X = end + (q->X - end) * along;
                        q->Y = y0 + (q->Y - y0) * across;
                    }
                l->SetStartPoint(a);
                l->SetEndPoint(b);
            }
        };
    };
    // The furthest slab (four vertices) of a zone from its pipe's end moved Metres further downstream.
    const auto furthestMoved = [&](bool inlet, double metres) {
        return [&, inlet, metres](sheetcheck::TBuiltSheet&, TDrawing& d) {
            double end = 0, y0 = 0;
            std::vector<TDwgPolyLine*> zone;
            double dir = inletDir;
            if (inlet) {
                zone = inletZone(d, end, y0);
            } else {
                TDwgPolyLine* outline = outletOutline(d);
                ASSERT_NE(outline, nullptr);
                const TCadFrame z = outline->Extents();
                dir = -inletDir;
                for (TDwgPolyLine* l : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::dePlan)) {
                    const TCadFrame& f = l->Extents();
                    if (l != outline && f.Left > z.Left && f.Right < z.Right && f.Bottom > z.Bottom && f.Top < z.Top)
                        zone.push_back(l);
                }
            }
            TDwgPolyLine* furthest = nullptr;
            for (TDwgPolyLine* l : zone) {
                // A slab is no longer than 2 m along the pipe: the zone's outline is not one.
                if (l->VertexCount() != 4 || l->Extents().Right - l->Extents().Left > 2 * k)
                    continue;
                const TCadFrame& f = l->Extents(), *g = furthest ? &furthest->Extents() : nullptr;
                if (!g || (dir > 0 ? f.Right > g->Right : f.Left < g->Left))
                    furthest = l;
            }
            ASSERT_NE(furthest, nullptr) << "no slab in the zone";
            furthest->Move(dir * metres * k, 0);
        };
    };
    // A leader of a facade callout (its shelf 0.5 mm under its text) led to the facade's empty bottom left
    // corner, 2 mm inside its frame.
    const auto cornered = [&](sheetcheck::TBuiltSheet& s, TDrawing& d) {
        const TCadFrame f = s.Sheet.Extents(TDraftSheet::deInletFacade);
        const TVec3 corner{f.Left + 2, f.Bottom + 2, 0};
        const std::vector<TDwgLine*> lines = sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::deInletFacade);
        for (const TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::deInletFacade)) {
            const double x = t->Position().X, y = t->Position().Y - 0.5;
            for (const TDwgLine* shelf : lines) {
                const TVec3 a = shelf->StartPoint(), b = shelf->EndPoint();
                if (std::fabs(a.Y - y) > 1e-6 || std::fabs(b.Y - y) > 1e-6 || std::fabs(std::min(a.X, b.X) - x) > 0.01)
                    continue;
                for (TDwgLine* leader : lines)
                    for (const TVec3& end : {a, b}) {
                        if (leader == shelf)
                            break;
                        if (std::hypot(leader->StartPoint().X - end.X, leader->StartPoint().Y - end.Y) < 0.01) {
                            leader->SetEndPoint(corner);
                            return;
                        }
                        if (std::hypot(leader->EndPoint().X - end.X, leader->EndPoint().Y - end.Y) < 0.01) {
                            leader->SetStartPoint(corner);
                            return;
                        }
                    }
            }
        }
        FAIL() << "no callout in the facade with its shelf 0.5 mm under its text";
    };
    std::vector<sheetcheck::TBuiltSheet> zoned{
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("bite_zone_shorter"), squeezed(3.0 / 4.0, 1)),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("bite_zone_narrower"), squeezed(1, 3.5 / 4.5)),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("bite_zone_slab_past"), furthestMoved(true, 2)),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("bite_zone_outlet_slab_past"), furthestMoved(false, 8)),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("bite_facade_leader"), cornered)};
    for (sheetcheck::TBuiltSheet& s : zoned)
        s.Png.clear();
    const auto foundZoned = sheetcheck::Problems(*p, zoned, Openings(*p));
    ASSERT_EQ(foundZoned.size(), zoned.size());
    const struct {
        const char* A;
        const char* B;
    } expectedZoned[] = {
        {"PLAN: the inlet channel's pitching reaches only 3.00 m", "its pitching row gives 4.00 by 4.50 m"},
        {"PLAN: the inlet channel's pitching reaches only", "spans 3.50 m across"},
        {"PLAN: an outline of the inlet channel's pitching", "lies past the zone's outline"},
        {"PLAN: an outline of the outlet channel's pitching", "lies past the zone's outline"},
        {"FACADE: the leader of \"", "on nothing of its view"},
    };
    for (size_t i = 0; i < zoned.size(); ++i) {
        const auto added = Added(foundPitched[0], foundZoned[i]);
        EXPECT_TRUE(HasProblem(added, expectedZoned[i].A, expectedZoned[i].B)) << zoned[i].Title.toStdString() << ": "
                                                                        << ::testing::PrintToString(added);
    }
}

// Faults the earlier rules let pass, each made on a real sheet at 1:100 and found beyond the problems of the
// sheet as drawn: on the standard pipe in its most lines under 6 m (no pitching), the left head's wings drawn
// 0.85 as long about their outer corners (their inner ends about 0.4 m off the portal, the head as long and
// as wide as before), and the cross-section's lowest hatch filling a closed outline of four vertices (a
// foundation block under a pipe) moved 0.12 m sideways off it (1.2 mm on the sheet); on the
// pitched standard pipe, the outlet channel's zone, every outline, joint and leader's end in it, drawn half
// as long along the pipe (5.25 m, its channel's row 6 m) or half as wide across (3.75 m, the row 4.5 m).
TEST_F(RoundSheetGeometryTest, EachLaterFaultMadeOnARealSheetRaisesItsProblem) {
    REQUIRE_EZDXF();
    TCulvertVariant* v = Make(Kinds[0], 6, true);
    TCulvertVariant* p = Make(Kinds[1], 6, false);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(p, nullptr);
    const double k = 10; // sheet millimetres a metre at 1:100
    ASSERT_LT(v->GetGradient(), 0);
    const auto detachedWings = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TCadPos o = sheetcheck::PlanAxisPoint(d);
        ASSERT_FALSE(std::isnan(o.X));
        const double end = o.X - k * v->GetInletEndOffset(), l = k * v->GetInletHeadLength();
        const double w = k * v->GetInletHeadWidth();
        std::vector<TDwgPolyLine*> head;
        for (TDwgPolyLine* line : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::dePlan)) {
            const TCadFrame& f = line->Extents();
            if (line->VertexCount() >= 4 && f.Left >= end - 0.05 && f.Right <= end + l + 0.05 &&
                f.Bottom >= o.Y - 0.65 * w && f.Top <= o.Y + 0.65 * w)
                head.push_back(line);
        }
        ASSERT_GE(head.size(), 3u) << "no portal and wings in plan";
        // The portal spans the head across; the wings, either side of the axis, do not.
        const auto across = [](const TDwgPolyLine* line) { return line->Extents().Top - line->Extents().Bottom; };
        const TDwgPolyLine* portal = *std::max_element(head.begin(), head.end(), [&](const auto* a, const auto* b) {
            return across(a) < across(b);
        });
        // Each wing drawn 0.85 as long about its outer corner at the pipe's end: its inner end stands off the
        // portal, its outer end where it was.
        for (TDwgPolyLine* wing : head) {
            if (wing == portal)
                continue;
            TDwgVertex outer = wing->GetVertex(0);
            for (int32_t i = 1; i < wing->VertexCount(); ++i)
                if (wing->GetVertex(i).X < outer.X)
                    outer = wing->GetVertex(i);
            for (int32_t i = 0; i < wing->VertexCount(); ++i) {
                TDwgVertex q = wing->GetVertex(i);
                q.X = outer.X + (q.X - outer.X) * 0.85;
                q.Y = outer.Y + (q.Y - outer.Y) * 0.85;
                wing->Vertices().SetVertex(i, q);
            }
        }
    };
    const auto movedBed = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const std::vector<TDwgPolyLine*> blocks = sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::deCrossSection);
        const auto fills = [&](const TDwgInsBlock* h) {
            const TCadFrame& f = h->Extents();
            return std::any_of(blocks.begin(), blocks.end(), [&](const TDwgPolyLine* l) {
                const TCadFrame& g = l->Extents();
                return l->IsClosed() && l->VertexCount() == 4 && std::fabs(f.Left - g.Left) < 0.05 && std::fabs(f.Right - g.Right) < 0.05 &&
                       std::fabs(f.Bottom - g.Bottom) < 0.05 && std::fabs(f.Top - g.Top) < 0.05;
            });
        };
        TDwgInsBlock* lowest = nullptr;
        for (TDwgInsBlock* h : sheetcheck::OnLayer<TDwgInsBlock>(d, TDraftSheet::deCrossSection))
            if (fills(h) && (!lowest || h->Extents().Bottom < lowest->Extents().Bottom))
                lowest = h;
        ASSERT_NE(lowest, nullptr) << "the cross-section hatches no block's outline";
        lowest->Move(0.12 * k, 0);
    };
    std::vector<sheetcheck::TBuiltSheet> sheets{sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("later_drawn")),
                                                sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("later_wings"), detachedWings),
                                                sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("later_bed"), movedBed)};
    for (sheetcheck::TBuiltSheet& s : sheets)
        s.Png.clear();
    const auto found = sheetcheck::Problems(*v, sheets, Openings(*v), {}, {}, RoundDesign(*v, Kinds[0]));
    ASSERT_EQ(found.size(), sheets.size());
    const auto wings = Added(found[0], found[1]);
    EXPECT_TRUE(HasProblem(wings, "PLAN: an outline of the head at the pipe's end", "touches nothing of the head's outline"))
        << ::testing::PrintToString(wings);
    const auto bed = Added(found[0], found[2]);
    EXPECT_TRUE(HasProblem(bed, "SECTION: hatch", "off the outline it fills")) << ::testing::PrintToString(bed);

    // The outlet's zone: beyond the outlet's end within its row's length and half its width (and 0.5 m).
    ASSERT_DOUBLE_EQ(p->GetOutChannelPitchingQuantity(), 6.0);
    ASSERT_DOUBLE_EQ(p->GetOutChannelPitchingArea(), 4.5);
    const double outletDir = p->GetGradient() > 0 ? -1 : 1;
    const double reach = k * (p->GetOutChannelPitchingQuantity() + 3 * p->GetEndingQuantityA() + 0.5);
    const double half = k * (std::max(p->GetOutChannelPitchingArea(), p->GetEndingQuantityC()) / 2 + 0.5);
    const auto squeezedOutlet = [&](double along, double across) {
        return [&, along, across](sheetcheck::TBuiltSheet&, TDrawing& d) {
            const TCadPos o = sheetcheck::PlanAxisPoint(d);
            ASSERT_FALSE(std::isnan(o.X));
            const double end = o.X + k * (outletDir > 0 ? p->GetOutletEndOffset() : -p->GetInletEndOffset());
            const auto inZone = [&](double x, double y) {
                const double a = (x - end) * outletDir;
                return a >= -0.05 && a <= reach && std::fabs(y - o.Y) <= half;
            };
            const auto squeeze = [&](double& x, double& y) {
                x = end + (x - end) * along;
                y = o.Y + (y - o.Y) * across;
            };
            int32_t moved = 0;
            for (TDwgPolyLine* l : sheetcheck::OnLayer<TDwgPolyLine>(d, TDraftSheet::dePlan)) {
                const TCadFrame& f = l->Extents();
                if (!inZone(f.Left, f.Bottom) || !inZone(f.Right, f.Top))
                    continue;
                for (int32_t i = 0; i < l->VertexCount(); ++i) {
                    TDwgVertex q = l->GetVertex(i);
                    squeeze(q.X, q.Y);
                    l->Vertices().SetVertex(i, q);
                }
                ++moved;
            }
            ASSERT_GT(moved, 1) << "no outlet zone";
            // The joints and the leaders' ends drawn in the zone go with it; not the axis, nor the extension
            // lines running out of the zone square to it.
            for (TDwgLine* l : sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::dePlan)) {
                TVec3 a = l->StartPoint(), b = l->EndPoint();
                if (std::fabs(a.Y - o.Y) < 1e-6 && std::fabs(b.Y - o.Y) < 1e-6)
                    continue;
                const bool square = std::fabs(a.X - b.X) < 1e-6 || std::fabs(a.Y - b.Y) < 1e-6;
                if (square && inZone(a.X, a.Y) != inZone(b.X, b.Y))
                    continue;
                for (TVec3* q : {&a, &b})
                    if (inZone(q->X, q->Y))
                        squeeze(q->X, q->Y);
                l->SetStartPoint(a);
                l->SetEndPoint(b);
            }
        };
    };
    std::vector<sheetcheck::TBuiltSheet> pitched{
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("later_pitched")),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("later_outlet_shorter"), squeezedOutlet(0.5, 1)),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("later_outlet_narrower"), squeezedOutlet(1, 0.5))};
    for (sheetcheck::TBuiltSheet& s : pitched)
        s.Png.clear();
    const auto foundPitched = sheetcheck::Problems(*p, pitched, Openings(*p), {}, {}, RoundDesign(*p, Kinds[1]));
    ASSERT_EQ(foundPitched.size(), pitched.size());
    const auto shorter = Added(foundPitched[0], foundPitched[1]);
    EXPECT_TRUE(HasProblem(shorter, "PLAN: the outlet channel's pitching reaches only 5.25 m", "its pitching row gives 6.00 by 4.50 m"))
        << ::testing::PrintToString(shorter);
    const auto narrower = Added(foundPitched[0], foundPitched[2]);
    EXPECT_TRUE(HasProblem(narrower, "PLAN: the outlet channel's pitching reaches only", "spans 3.75 m across"))
        << ::testing::PrintToString(narrower);
}

// A callout as the sheets write it: its text, its shelf (a horizontal line from the text's start, Gap under
// its base line) and a leader leaving an end of the shelf, with which of the leader's ends is at the shelf.
struct TFoundCallout {
    TDwgText* Text = nullptr;
    TDwgLine* Leader = nullptr;
    bool StartAtShelf = false;
};

TFoundCallout FindCallout(TDrawing& d, TDraftSheet::TDraftElement e, double gap, const QString& text = {}) {
    const std::vector<TDwgLine*> lines = sheetcheck::OnLayer<TDwgLine>(d, e);
    for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, e)) {
        if (!text.isEmpty() && t->Text() != text)
            continue;
        const double x = t->Position().X, y = t->Position().Y - gap;
        for (const TDwgLine* shelf : lines) {
            const TVec3 a = shelf->StartPoint(), b = shelf->EndPoint();
            if (std::fabs(a.Y - y) > 1e-6 || std::fabs(b.Y - y) > 1e-6 || std::fabs(std::min(a.X, b.X) - x) > 0.01)
                continue;
            for (TDwgLine* leader : lines)
                for (const TVec3& end : {a, b}) {
                    if (leader == shelf)
                        continue;
                    if (std::hypot(leader->StartPoint().X - end.X, leader->StartPoint().Y - end.Y) < 0.01)
                        return {t, leader, true};
                    if (std::hypot(leader->EndPoint().X - end.X, leader->EndPoint().Y - end.Y) < 0.01)
                        return {t, leader, false};
                }
        }
    }
    return {};
}

// The nearest any line, polyline piece, circle or arc of the view comes to (X, Y), sheet millimetres (an arc
// taken as its whole circle, which comes no further).
double NearestStroke(TDrawing& d, TDraftSheet::TDraftElement e, double x, double y, const TDwgLine* besides) {
    const auto toPiece = [&](double x1, double y1, double x2, double y2) {
        const double dx = x2 - x1, dy = y2 - y1, ll = dx * dx + dy * dy;
        const double t = ll == 0 ? 0 : std::clamp(((x - x1) * dx + (y - y1) * dy) / ll, 0.0, 1.0);
        return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
    };
    double nearest = 1e300;
    for (const TDwgLine* l : sheetcheck::OnLayer<TDwgLine>(d, e))
        if (l != besides)
            nearest = std::min(nearest, toPiece(l->StartPoint().X, l->StartPoint().Y, l->EndPoint().X, l->EndPoint().Y));
    for (const TDwgPolyLine* l : sheetcheck::OnLayer<TDwgPolyLine>(d, e))
        for (int32_t i = 1; i <= l->VertexCount(); ++i) {
            if (i == l->VertexCount() && !l->IsClosed())
                break;
            const TDwgVertex a = l->GetVertex(i - 1), b = l->GetVertex(i % l->VertexCount());
            nearest = std::min(nearest, toPiece(a.X, a.Y, b.X, b.Y));
        }
    for (const TDwgCircle* c : sheetcheck::OnLayer<TDwgCircle>(d, e))
        nearest = std::min(nearest, std::fabs(std::hypot(x - c->Center().X, y - c->Center().Y) - c->Radius()));
    for (const TDwgArc* c : sheetcheck::OnLayer<TDwgArc>(d, e))
        nearest = std::min(nearest, std::fabs(std::hypot(x - c->Center().X, y - c->Center().Y) - c->Radius()));
    return nearest;
}

// A leader ends on a stroke of what it points at, and a callout stands on its shelf: on the pitched standard
// pipe at 1:100, faults the earlier rule let pass (it took a leader's end boxed in by strokes on all four
// sides within a head's width as ending on a face, and saw no callout that had left its shelf): the leader
// of the facade's portal mark, and of the plan's "Бетонный упор", led 2 to 4 mm on into a face, at least
// 1 mm from every stroke of the view; the facade's portal mark and the plan's "Бетонный упор" written 3 mm
// over their shelves, which stay with their leaders.
TEST_F(RoundSheetGeometryTest, ALeaderEndsOnItsElementAndACalloutStandsOnItsShelf) {
    REQUIRE_EZDXF();
    // Checked by the whole rule, bare shelves included; the program's rule again after.
    const sheetcheck::TCalloutRule before = sheetcheck::CalloutRule();
    sheetcheck::SetCalloutRule(sheetcheck::TCalloutRule::Strict);
    const std::shared_ptr<void> restore(nullptr, [before](void*) { sheetcheck::SetCalloutRule(before); });
    TCulvertVariant* p = Make(Kinds[1], 6, false);
    ASSERT_NE(p, nullptr);
    // The leader of a callout (its shelf Gap under its text) led from its end 2, 3 or 4 mm in one of eight
    // directions to the first place 1 mm or more from every stroke.
    const auto ledOn = [&](TDraftSheet::TDraftElement e, double gap, QString text) {
        return [&, e, gap, text](sheetcheck::TBuiltSheet&, TDrawing& d) {
            const TFoundCallout c = FindCallout(d, e, gap, text);
            ASSERT_NE(c.Leader, nullptr) << "no callout " << text.toStdString();
            const TVec3 end = c.StartAtShelf ? c.Leader->EndPoint() : c.Leader->StartPoint();
            for (const double r : {2.0, 3.0, 4.0})
                for (int i = 0; i < 8; ++i) {
                    const double a = i * std::numbers::pi / 4;
                    const TVec3 q{end.X + r * std::cos(a), end.Y + r * std::sin(a), 0};
                    if (NearestStroke(d, e, q.X, q.Y, c.Leader) < 1)
                        continue;
                    if (c.StartAtShelf)
                        c.Leader->SetEndPoint(q);
                    else
                        c.Leader->SetStartPoint(q);
                    return;
                }
            FAIL() << "no empty place near the end of the leader of " << text.toStdString();
        };
    };
    // A callout's text written 3 mm higher, its shelf and leaders left where they are.
    const auto lifted = [&](TDraftSheet::TDraftElement e, double gap, QString text) {
        return [&, e, gap, text](sheetcheck::TBuiltSheet&, TDrawing& d) {
            const TFoundCallout c = FindCallout(d, e, gap, text);
            ASSERT_NE(c.Text, nullptr) << "no callout " << text.toStdString();
            c.Text->SetPosition({c.Text->Position().X, c.Text->Position().Y + 3, 0});
        };
    };
    // The portal's mark is the facade's callout whose leader ends lowest on the right of the portal: found
    // on the sheet as drawn.
    sheetcheck::TBuiltSheet drawn = sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("callout_drawn"), [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        EXPECT_NE(FindCallout(d, TDraftSheet::deInletFacade, 0.5).Text, nullptr) << "no facade callout";
    });
    const QString portal = QStringLiteral("ЗКПО150Н");
    const QString stop = QStringLiteral("Бетонный упор");
    std::vector<sheetcheck::TBuiltSheet> sheets{
        drawn,
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("callout_facade_led_on"), ledOn(TDraftSheet::deInletFacade, 0.5, portal)),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("callout_plan_led_on"), ledOn(TDraftSheet::dePlan, 1, stop)),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("callout_facade_lifted"), lifted(TDraftSheet::deInletFacade, 0.5, portal)),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("callout_plan_lifted"), lifted(TDraftSheet::dePlan, 1, stop))};
    for (sheetcheck::TBuiltSheet& s : sheets)
        s.Png.clear();
    const auto found = sheetcheck::Problems(*p, sheets, Openings(*p), {}, {}, RoundDesign(*p, Kinds[1]));
    ASSERT_EQ(found.size(), sheets.size());
    // The leaders of the sheet as drawn end on their elements, and the callouts of its facade and plan stand
    // on their shelves (a link mark of its long section is moved off its shelf by the text movers).
    for (const std::string& problem : found[0]) {
        EXPECT_EQ(problem.find("on nothing of its view"), std::string::npos) << problem;
        if (problem.find("LONG: ") == std::string::npos) {
            EXPECT_EQ(problem.find("carries no text"), std::string::npos) << problem;
        }
    }
    ExpectEachFaultRaised(found, sheets, {
        {1, "FACADE: the leader of \"ЗКПО150Н\"", "on nothing of its view"},
        {2, "PLAN: the leader of \"Бетонный упор\"", "on nothing of its view"},
        {3, "FACADE: the shelf", "carries no text"},
        {4, "PLAN: the shelf", "carries no text"},
    });
}

// A leader runs from its shelf to what it points at through no other outline: on the pitched standard pipe at
// 1:100, the leader of the right wing's mark in the facade led from its shelf to the nearest point of the
// pipe's ring instead, through the wing. Its end lies on a stroke (the ring) and its callout stays on its
// shelf, so the other rules let it pass: the one problem it adds is the leader's run through the wing's
// outline.
TEST_F(RoundSheetGeometryTest, ALeaderRunsThroughNoOutlineButWhatItPointsAt) {
    REQUIRE_EZDXF();
    TCulvertVariant* p = Make(Kinds[1], 6, false);
    ASSERT_NE(p, nullptr);
    const QString wing = QStringLiteral("ОК3П");
    const auto toPipe = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TFoundCallout c = FindCallout(d, TDraftSheet::deInletFacade, 0.5, wing);
        ASSERT_NE(c.Leader, nullptr) << "no callout " << wing.toStdString();
        const std::vector<TDwgCircle*> rings = sheetcheck::OnLayer<TDwgCircle>(d, TDraftSheet::deInletFacade);
        ASSERT_EQ(rings.size(), 1u) << "the facade draws one pipe's ring";
        const TVec3 shelf = c.StartAtShelf ? c.Leader->StartPoint() : c.Leader->EndPoint();
        const TVec3 o = rings[0]->Center();
        const double r = rings[0]->Radius(), far = std::hypot(shelf.X - o.X, shelf.Y - o.Y);
        const TVec3 q{o.X + r * (shelf.X - o.X) / far, o.Y + r * (shelf.Y - o.Y) / far, 0};
        if (c.StartAtShelf)
            c.Leader->SetEndPoint(q);
        else
            c.Leader->SetStartPoint(q);
    };
    std::vector<sheetcheck::TBuiltSheet> sheets{
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("leader_drawn")),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("leader_through_wing"), toPipe)};
    for (sheetcheck::TBuiltSheet& s : sheets)
        s.Png.clear();
    const auto found = sheetcheck::Problems(*p, sheets, Openings(*p), {}, {}, RoundDesign(*p, Kinds[1]));
    ASSERT_EQ(found.size(), sheets.size());
    EXPECT_FALSE(HasProblem(found[0], "the leader of", "runs through")) << ::testing::PrintToString(found[0]);
    const auto added = Added(found[0], found[1]);
    ASSERT_EQ(added.size(), 1u) << ::testing::PrintToString(added);
    EXPECT_TRUE(HasProblem(added, "FACADE: the leader of \"ОК3П\"", "runs through the outline"))
        << ::testing::PrintToString(added);
}

// A callout's leaders leave its shelf's end away from its text: on the pitched standard pipe at 1:100, the
// leader of the plan's "Бетонный упор" led from its shelf's end to 10 mm over the middle of its text runs back
// through the letters. The leader has an end on the text's shelf, which the rule of strokes through texts
// takes for the text's own stroke; a leader of the text's own callout is not let pass for that.
TEST_F(RoundSheetGeometryTest, ACalloutsLeaderRunningBackThroughItsTextStrikesIt) {
    REQUIRE_EZDXF();
    TCulvertVariant* p = Make(Kinds[1], 6, false);
    ASSERT_NE(p, nullptr);
    const QString stop = QStringLiteral("Бетонный упор");
    const auto back = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const TFoundCallout c = FindCallout(d, TDraftSheet::dePlan, 1, stop);
        ASSERT_NE(c.Leader, nullptr) << "no callout " << stop.toStdString();
        const TVec3 q{c.Text->Position().X + c.Text->GetWidth() / 2, c.Text->Position().Y + 10, 0};
        if (c.StartAtShelf)
            c.Leader->SetEndPoint(q);
        else
            c.Leader->SetStartPoint(q);
    };
    std::vector<sheetcheck::TBuiltSheet> sheets{
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("own_leader_drawn")),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("own_leader_back"), back)};
    for (sheetcheck::TBuiltSheet& s : sheets)
        s.Png.clear();
    const auto found = sheetcheck::Problems(*p, sheets, Openings(*p), {}, {}, RoundDesign(*p, Kinds[1]));
    ASSERT_EQ(found.size(), sheets.size());
    EXPECT_FALSE(HasProblem(found[0], "text \"Бетонный упор\"", "struck through")) << ::testing::PrintToString(found[0]);
    const auto added = Added(found[0], found[1]);
    EXPECT_TRUE(HasProblem(added, "PLAN: text \"Бетонный упор\"", "is struck through by the stroke"))
        << ::testing::PrintToString(added);
}

// A foreign line ending on the line a level mark's shelf takes: on the standard pipe's long section, a line
// drawn from 20 mm over the mark "H5=" down through the middle of its letters to 1 mm under its base line,
// where the strokes of a shelf leave (as a dimension's extension line may end there). A shelf's strokes
// leave it away from its text, so a stroke from there through the letters strikes them.
TEST_F(RoundSheetGeometryTest, ALineEndingOnALevelMarksShelfLineThroughItsLettersStrikesIt) {
    REQUIRE_EZDXF();
    TCulvertVariant* p = Make(Kinds[0], 6, false);
    ASSERT_NE(p, nullptr);
    QString mark;
    const auto through = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        for (const TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::deLongSection))
            if (t->Text().startsWith(QLatin1String("H5="))) {
                const TCadFrame box = culvertsheet::MeasuredTextBox(*t);
                const double x = (box.Left + box.Right) / 2;
                TDwgMaker maker(&d);
                maker.Layer = d.Layers().FindLayer(sheetcheck::ElementLayer(TDraftSheet::deLongSection));
                maker.Line(x, box.Top + 20, x, t->BaseLineStart().Y - 1);
                mark = t->Text();
                return;
            }
    };
    std::vector<sheetcheck::TBuiltSheet> sheets{
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("mark_clear")),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("mark_struck_from_shelf_line"), through)};
    ASSERT_FALSE(mark.isEmpty()) << "no level mark H5 in the long section";
    for (sheetcheck::TBuiltSheet& s : sheets)
        s.Png.clear();
    const auto found = sheetcheck::Problems(*p, sheets, Openings(*p), {}, {}, RoundDesign(*p, Kinds[0]));
    ASSERT_EQ(found.size(), sheets.size());
    const std::string what = "LONG: text \"" + mark.toStdString() + "\"";
    EXPECT_FALSE(HasProblem(found[0], what, "struck through")) << ::testing::PrintToString(found[0]);
    const auto added = Added(found[0], found[1]);
    EXPECT_TRUE(HasProblem(added, what, "is struck through by the stroke")) << ::testing::PrintToString(added);
}

// A line ending on a dimension number's base line: on the standard pipe's cross-section, a dash 12 mm long
// (an axis's) drawn from the base line of its first level dimension number, at the number's middle, up
// through its letters. Only the number's dimension line, its ticks and the line carried on under it are its
// own; a line ending on its base line is not.
TEST_F(RoundSheetGeometryTest, ALineFromADimensionNumbersBaseLineThroughItsLettersStrikesIt) {
    REQUIRE_EZDXF();
    TCulvertVariant* p = Make(Kinds[0], 6, false);
    ASSERT_NE(p, nullptr);
    QString number;
    const auto through = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        for (const TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::deCrossSection))
            if (culvertsheet::IsWholeNumber(t->Text()) && std::fabs(t->Rotation()) < 1e-9) {
                const TCadFrame box = culvertsheet::MeasuredTextBox(*t);
                const double x = (box.Left + box.Right) / 2, y = t->BaseLineStart().Y;
                TDwgMaker maker(&d);
                maker.Layer = d.Layers().FindLayer(sheetcheck::ElementLayer(TDraftSheet::deCrossSection));
                maker.Line(x, y, x, y + 12);
                number = t->Text();
                return;
            }
    };
    std::vector<sheetcheck::TBuiltSheet> sheets{
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("number_clear")),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("number_struck_from_base_line"), through)};
    ASSERT_FALSE(number.isEmpty()) << "no level dimension number in the cross-section";
    for (sheetcheck::TBuiltSheet& s : sheets)
        s.Png.clear();
    const auto found = sheetcheck::Problems(*p, sheets, Openings(*p), {}, {}, RoundDesign(*p, Kinds[0]));
    ASSERT_EQ(found.size(), sheets.size());
    const std::string what = "SECTION: text \"" + number.toStdString() + "\"";
    const auto added = Added(found[0], found[1]);
    EXPECT_TRUE(HasProblem(added, what, "is struck through by the stroke")) << ::testing::PrintToString(added);
}

// A level mark whose shelf no longer reaches its arrow: on the standard pipe's long section, the mark "H5="
// and its shelf moved 10 mm left, the arrow left where its level is, and a dash of a hidden line 2 mm long
// drawn up to the moved shelf's end. The mark still stands on its shelf, and a line ends on it; the shelf
// reaches no leader to an arrowhead.
TEST_F(RoundSheetGeometryTest, ALevelMarksShelfOffItsArrowIsFound) {
    REQUIRE_EZDXF();
    TCulvertVariant* p = Make(Kinds[0], 6, false);
    ASSERT_NE(p, nullptr);
    QString mark;
    const auto off = [&](sheetcheck::TBuiltSheet&, TDrawing& d) {
        const std::vector<TDwgLine*> lines = sheetcheck::OnLayer<TDwgLine>(d, TDraftSheet::deLongSection);
        for (TDwgText* t : sheetcheck::OnLayer<TDwgText>(d, TDraftSheet::deLongSection)) {
            if (!t->Text().startsWith(QLatin1String("H5=")))
                continue;
            const TCadFrame box = culvertsheet::MeasuredTextBox(*t);
            for (TDwgLine* l : lines) {
                const TVec3 a = l->StartPoint(), b = l->EndPoint();
                if (std::fabs(a.Y - (box.Bottom - 1)) > 1e-6 || std::fabs(b.Y - a.Y) > 1e-6 ||
                    std::max(a.X, b.X) <= box.Left || std::min(a.X, b.X) >= box.Right)
                    continue;
                l->SetStartPoint({a.X - 10, a.Y, a.Z});
                l->SetEndPoint({b.X - 10, b.Y, b.Z});
                t->Move(-10, 0);
                TDwgMaker maker(&d);
                maker.Layer = d.Layers().FindLayer(sheetcheck::ElementLayer(TDraftSheet::deLongSection));
                const double x = std::max(a.X, b.X) - 10;
                maker.Line(x, a.Y - 2, x, a.Y);
                mark = t->Text();
                return;
            }
        }
    };
    std::vector<sheetcheck::TBuiltSheet> sheets{
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("mark_on_arrow")),
        sheetcheck::BuildSheet(*p, 0.01, QStringLiteral("mark_off_arrow"), off)};
    ASSERT_FALSE(mark.isEmpty()) << "no level mark H5 on a shelf in the long section";
    for (sheetcheck::TBuiltSheet& s : sheets)
        s.Png.clear();
    const auto found = sheetcheck::Problems(*p, sheets, Openings(*p), {}, {}, RoundDesign(*p, Kinds[0]));
    ASSERT_EQ(found.size(), sheets.size());
    const std::string what = "LONG: level mark \"" + mark.toStdString() + "\"";
    EXPECT_FALSE(HasProblem(found[0], what, "")) << ::testing::PrintToString(found[0]);
    const auto added = Added(found[0], found[1]);
    EXPECT_TRUE(HasProblem(added, what, "its shelf reaches no leader to its level")) << ::testing::PrintToString(added);
}

// A hatch of a bed that is no square block, the largest of the cross-section filling a closed outline of
// other than four vertices (the concrete filler between two lines' cushions, their arcs included), moved
// 0.12 m sideways (1.2 mm on the 1:100 sheet) on the standard pipe in its most lines under 6 m: the square
// blocks' rule lets it pass, the rule of every outline finds it.
TEST_F(RoundSheetGeometryTest, AFillersHatchMovedOffItIsFoundByTheRuleOfEveryOutline) {
    REQUIRE_EZDXF();
    TCulvertVariant* v = Make(Kinds[0], 6, true);
    ASSERT_NE(v, nullptr);
    const double k = 10; // sheet millimetres a metre at 1:100
    const auto [passed, found] = sheetcheck::MovedHatchProblems(
        *v, QStringLiteral("filler"), TDraftSheet::deCrossSection, 0.12 * k, Openings(*v), {}, RoundDesign(*v, Kinds[0]));
    EXPECT_FALSE(HasProblem(passed, "SECTION: hatch", "")) << ::testing::PrintToString(passed);
    EXPECT_TRUE(HasProblem(found, "SECTION: hatch", "off the outline it fills")) << ::testing::PrintToString(found);
}

// A row marked for one kind of problem fails on any other problem, and asks to drop its mark once that kind
// is gone; a row marked whole fails only when it passes.
TEST(SheetRowMarks, AMarkForOneKindOfProblemLetsNoOtherPass) {
    const std::string onOutline = "LONG: text \"6000\" at (1, 2) on LONG [0, 0, 1, 1] lies on the outline stroke (0, 0)..(1, 1)";
    const std::string offView = "PLAN: text \"H1=103\" at (1, 2) stands 85 mm off its view";
    const sheetcheck::TMark forTexts(126, {"lies on the outline stroke"});
    sheetcheck::ExpectSheetsAsMarked({onOutline}, forTexts);
    EXPECT_NONFATAL_FAILURE(sheetcheck::ExpectSheetsAsMarked({onOutline, offView}, forTexts), "more than issue 126");
    EXPECT_NONFATAL_FAILURE(sheetcheck::ExpectSheetsAsMarked({offView}, forTexts), "more than issue 126");
    EXPECT_NONFATAL_FAILURE(sheetcheck::ExpectSheetsAsMarked({}, forTexts), "remove this row's known-failure mark");
    sheetcheck::ExpectSheetsAsMarked({onOutline, offView}, sheetcheck::TMark(127));
    EXPECT_NONFATAL_FAILURE(sheetcheck::ExpectSheetsAsMarked({offView}, {}), "the sheets show");
}

// The heads' level marks from the design's pipe ends: the left pipe end carried 0.6 m outward after the design was
// worked out (the designer's addition changed under a calculated variant), so the variant's ends move 0.3 m
// left and the drawing with them, while the design's stay. The marks at the heads' fronts, H4 and H6, and the
// head foundations' under them, H7 and H9, are found off the design's levels by the rule of the design's
// fronts; the rule of the variant's own ends lets them pass. On a standard, a long-length and an unfounded
// pipe, each falling to the right.
TEST_F(RoundSheetGeometryTest, HeadLevelMarksAtTheVariantsOwnPipeEndsAreFoundAgainstTheDesignsEnds) {
    REQUIRE_EZDXF();
    for (const size_t k : {size_t(0), size_t(7), size_t(9)}) {
        const TKind& kind = Kinds[k];
        SCOPED_TRACE(kind.Name);
        TCulvertVariant* v = Make(kind, 6, false);
        ASSERT_NE(v, nullptr);
        ASSERT_LT(v->GetGradient(), 0);
        const sheetcheck::TDesign design = RoundDesign(*v, kind);
        sheetcheck::TDesign own = design;
        own.HeadFronts[0] = own.HeadFronts[1] = own.Ends[0] = own.Ends[1] = std::numeric_limits<double>::quiet_NaN();
        const int32_t state = v->CalcState();
        v->SetLengthAddLeft(v->LengthAddLeft() + 0.6);
        v->SetCalcState(state);
        sheetcheck::TBuiltSheet sheet =
            sheetcheck::BuildSheet(*v, 0.01, QStringLiteral("check_ends_") + QLatin1String(kind.Name));
        sheet.Png.clear();
        sheetcheck::ExpectFoundByTheDesignOnly(*v, sheet, Openings(*v), {}, own, design,
                                               {{"level mark \"H4=", "the design gives"},
                                                {"level mark \"H6=", "the design gives"},
                                                {"level mark \"H7=", "the design gives"},
                                                {"level mark \"H9=", "the design gives"}});
    }
}

} // namespace
