// The steep-slope pipes' sheets checked by their geometry through the shared sheet check: stepped by
// sections, stepped by blocks and inclined, on the installation's library, under embankments of 3, 6 and
// 12 m on ground rising 75 ‰ across the road, with one pipe and the most the construction allows, laid
// out with both section lengths, each sheet placed by the drawing sheet at 1:100 and 1:50 and read back by
// ezdxf.
#include "SteepFixture.h"
#include "support/DxfTestSupport.h"
#include "support/SheetGeometryCheck.h"

#include "culverts/families/CulvertFamilies.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"

#include <gtest/gtest.h>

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

TCulvertConstructions& BuiltLibrary() {
    static TCulvertConstructions* built = [] {
        auto* lib = new TCulvertConstructions;
        RegisterCulvertFamilies();
        QFile file(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
        if (file.open(QIODevice::ReadOnly)) {
            TMemoryIStream stream(file.readAll());
            lib->LoadFromStream(stream);
        }
        UnregisterCulvertFamilies();
        return lib;
    }();
    return *built;
}

// A kind: the layout type and the bed's gradient (‰).
struct TKind {
    const char* Name;
    int32_t Layout;
    double Gradient;
};

// Stepped by sections the pipe steps at most two thirds of its wall (0.093 m at D 1.25) at each joint, so
// with sections of about 3 m it follows some 30 per mille at the most (at 40 the layout rightly refuses):
// those designs fall 25 per mille.
const TKind Kinds[] = {
    {"stepped_by_sections", steeplayout::SteppedBySections, -25},
    {"stepped_by_blocks", steeplayout::SteppedByBlocks, -40},
    {"inclined", steeplayout::Inclined, -100},
};

using TRow = sheetcheck::TSheetRow<TKind>;

std::vector<TRow> Rows() {
    return sheetcheck::SheetRows(Kinds);
}

class SteepSheetGeometryTest : public VeltaEnvironment, public ::testing::WithParamInterface<TRow> {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/data/bin/velta-culvert"));
    }
    TSteepProject Project;
    TCulverts Culverts{Project};
};

// A 12.5 m road Height above the ground at the axis (100), the ground rising 75 ‰ to +x, the slopes 1:1.5.
void AddSteepEmbankment(TCulvert& culvert, double height) {
    const double road = 100 + height, rise = 0.075;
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

// Pipes of 1.25 m on the monolithic foundation, a chute of 10 m at 200 ‰ with walls of 1.2 m, the dampener
// and a raised outlet, slope pitching at both ends.
TEST_P(SteepSheetGeometryTest, SheetsPassTheGeometryCheck) {
    SKIP_WITHOUT_EZDXF();
    const TRow& row = GetParam();
    auto* construction = dynamic_cast<TDeclivityRoundCulvertConstruction*>(
        BuiltLibrary().FindChild(culvertguids::DeclivityRoundCulvertConstructions[0]));
    ASSERT_NE(construction, nullptr);
    TCulvert* culvert = Culverts.AddCulvert();
    culvert->SetExpense(2.0);
    AddSteepEmbankment(*culvert, row.Embankment);
    auto* v = culvert->GetVariants().AddVariantOf<TSheetVariant>();
    v->SetConstruction(construction);
    v->SetBasisType(3);
    v->SetFillHeight(row.Embankment);
    v->SetHoleCount(row.MostHoles ? construction->GetMaxHoleCount() : 1);
    v->SetHoleHeight(1.25);
    v->SetChuteType(1);
    v->SetChuteWidth(1.25);
    v->SetChuteGradient(200);
    v->SetChuteLength(10);
    v->SetChuteWallHeight(1.2);
    v->SetDampenerType(3);
    v->SetOutletHeadType(1);
    v->PutChannel(100);
    v->SetGradient(row.Kind->Gradient);
    v->SetInSlopePitching(0);
    v->SetOutSlopePitching(0);
    v->SetLayoutType(row.Kind->Layout);
    // The layout refuses some layout types on some foundations with the program's own message.
    try {
        v->LayOut(steeplayout::Optimal);
    } catch (const Exception& e) {
        GTEST_SKIP() << e.Message().toStdString();
    }
    const std::vector<sheetcheck::TOpening> openings(1, {1.25, 1.25});
    sheetcheck::CheckRow(*v, QStringLiteral("steep_") + QString::fromStdString(row.Name()), openings,
                         KnownFailures.count(row.Name()) ? SteepIssue : 0, LaidTray(*v));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SteepSheetGeometryTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& info) { return info.param.Name(); });

} // namespace
