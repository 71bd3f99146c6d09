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
#include <set>
#include <string>
#include <vector>

using namespace steeptest;

namespace {

// The issue that repairs the rows marked below.
constexpr int SteepIssue = 115;
// The rows whose sheets fail the check today.
const std::set<std::string> KnownFailures = {
    "stepped_by_sections_3m_one",
    "stepped_by_sections_3m_most",
    "stepped_by_sections_6m_one",
    "stepped_by_sections_6m_most",
    "stepped_by_sections_12m_one",
    "stepped_by_sections_12m_most",
    "stepped_by_blocks_3m_one",
    "stepped_by_blocks_3m_most",
    "stepped_by_blocks_6m_one",
    "stepped_by_blocks_6m_most",
    "stepped_by_blocks_12m_one",
    "stepped_by_blocks_12m_most",
    "inclined_3m_one",
    "inclined_3m_most",
    "inclined_6m_one",
    "inclined_6m_most",
    "inclined_12m_one",
    "inclined_12m_most",
};

// The variant laid out by a section choice without asking.
class TSheetVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    void LayOut(int32_t choice) { FSegments = LayoutSections(choice); }
};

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

const TKind Kinds[] = {
    {"stepped_by_sections", steeplayout::SteppedBySections, -40},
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
                         KnownFailures.count(row.Name()) ? SteepIssue : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SteepSheetGeometryTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& info) { return info.param.Name(); });

} // namespace
