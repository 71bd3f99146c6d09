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

// The issue that repairs the rows marked below.
constexpr int SteepIssue = 115;
// The rows whose sheets fail the check today: none.
const std::set<std::string> KnownFailures = {};

// The variant laid out by a section choice without asking.
class TSheetVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    void LayOut(int32_t choice) { FSegments = LayoutSections(choice); }
};

// The tray as the pipe is laid, from the pipe's end at the chute to the dampener's far end: the inlet
// head's floor and its pieces, each piece of the sections (level and stepping when stepped, along the
// gradient on the incline, with the bends' level pieces), the end pieces and the outlet wall, then the
// dampener's floor falling at its gradient. Where two pieces lie at different levels the tray steps in the
// middle of the gap between them.
sheetcheck::TTray LaidTray(TDeclivityRoundCulvertVariant& v) {
    const TDeclivityRoundCulvertVariant::TPipeStations st = v.PipeStations();
    struct TRun {
        double U0, Z0, U1, Z1;
    };
    std::vector<TRun> runs{{st.UL, st.ZA, st.HeadPieces + st.HeadLength, st.ZA}};
    if (v.LayoutType() == steeplayout::Inclined) {
        runs.push_back({st.U1, st.ZA, st.U1 + 1, st.ZA});
        runs.push_back({st.U1 + 1, st.ZA, st.UB, st.ZB});
        runs.push_back({st.UB, st.ZB, st.UB + 1, st.ZB});
    } else {
        for (const auto& piece : st.Pieces)
            runs.push_back({piece.U, piece.Z, piece.U + 1, piece.Z});
    }
    runs.push_back({st.UO, st.ZO, st.Face, st.ZO});
    const double id = v.GetDampenerGradient() / 1000, ld = v.GetDampenerValue() / std::sqrt(1 + id * id);
    runs.push_back({st.Face, st.ZO, st.Face + ld, st.ZO - id * ld});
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
    if (st.Mirror < 0) {
        for (TCadPos& p : tray)
            p.X = -p.X;
        std::reverse(tray.begin(), tray.end());
    }
    return tray;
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
};
// The kinds before the first with a gradient of its own are tabled with one pipe and with the most; the
// construction lays one pipe at most, so the later ones are tabled with one pipe only.
constexpr size_t KindsWithMostRows = 3;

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

// The variant of Kind under an embankment of Height: pipes of the kind's size on the monolithic foundation,
// a chute of 10 m at 200 ‰ with walls of 1.2 m, the dampener and a raised outlet, slope pitching at both
// ends, the kind's gradient and layout type (not laid out).
TSheetVariant* Design(TCulverts& culverts, TDeclivityRoundCulvertConstruction& construction, const TKind& kind,
                      double height, bool most) {
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(2.0);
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
    v->PutChannel(100);
    v->SetGradient(kind.Gradient);
    v->SetInSlopePitching(0);
    v->SetOutSlopePitching(0);
    v->SetLayoutType(kind.Layout);
    return v;
}

TDeclivityRoundCulvertConstruction& Construction() {
    auto* construction = dynamic_cast<TDeclivityRoundCulvertConstruction*>(
        BuiltLibrary().FindChild(culvertguids::DeclivityRoundCulvertConstructions[0]));
    if (!construction)
        throw std::runtime_error("no steep-slope construction in the installed library");
    return *construction;
}

TEST_P(SteepSheetGeometryTest, SheetsPassTheGeometryCheck) {
    SKIP_WITHOUT_EZDXF();
    const TRow& row = GetParam();
    TSheetVariant* v = Design(Culverts, Construction(), *row.Kind, row.Embankment, row.MostHoles);
    ASSERT_EQ(v->InletHeadType(), row.Kind->ChuteWidth > row.Kind->Diameter ? 1 : 0);
    // Every row is a design its layout takes.
    try {
        v->LayOut(row.Kind->Choice);
    } catch (const Exception& e) {
        FAIL() << "the layout refuses the row: " << e.Message().toStdString();
    }
    const std::vector<sheetcheck::TOpening> openings(1, {row.Kind->Diameter, row.Kind->Diameter});
    sheetcheck::CheckRow(*v, QStringLiteral("steep_") + QString::fromStdString(row.Name()), openings,
                         KnownFailures.count(row.Name()) ? SteepIssue : 0, LaidTray(*v));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SteepSheetGeometryTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& info) { return info.param.Name(); });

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
