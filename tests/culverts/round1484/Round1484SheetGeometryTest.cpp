// The sheets of series 1484 checked by their geometry through the shared sheet check: the road and the
// railway builds on the installation's library, under embankments of 3, 6 and 12 m with one line of pipes
// and the most the construction allows, laid out in 2.01 and 3.02 m sections, each sheet placed by the
// drawing sheet at 1:100 and 1:50 and read back by ezdxf.
#include "HatsFixture.h"
#include "Round1484Fixture.h"
#include "support/DxfTestSupport.h"
#include "support/SheetGeometryCheck.h"

#include "culverts/families/CulvertFamilies.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace round1484test;

namespace {

// The issue that repairs the rows marked below.
constexpr int Round1484Issue = 113;
// The rows whose sheets fail the check today.
const std::set<std::string> KnownFailures = {
    "road_3m_one",
    "road_3m_most",
    "road_6m_one",
    "road_6m_most",
    "road_12m_one",
    "road_12m_most",
    "railway_3m_one",
    "railway_3m_most",
    "railway_6m_one",
    "railway_6m_most",
    "railway_12m_one",
    "railway_12m_most",
};

class TSheetProject : public ICulvertsOwner {
public:
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return Library.get(); }
    TQfcObject Parent;
    std::unique_ptr<TCulvertConstructions> Library;
};

// A kind: the build (0 road, 1 railway) and its foundation type; both with pipes of 1.25 m and raised heads
// (the only ones offered for more than one line), the tray falling 10 ‰.
struct TKind {
    const char* Name;
    uint8_t RoadKind;
    int32_t Basis;
};

const TKind Kinds[] = {{"road", 0, 1}, {"railway", 1, 2}};

using TRow = sheetcheck::TSheetRow<TKind>;

std::vector<TRow> Rows() {
    return sheetcheck::SheetRows(Kinds);
}

class Round1484SheetGeometryTest : public roundtest::THatsEnvironment,
                                   public ::testing::WithParamInterface<TRow> {
protected:
    void SetUp() override {
        roundtest::THatsEnvironment::SetUp();
        RegisterCulvertFamilies();
        RegisterCulvertConstruction(culvertguids::RoundCulvertConstruction1484,
                                    [](const QUuid&) { return std::make_unique<TTestConstruction1484>(); });
        Project.Library = std::make_unique<TCulvertConstructions>();
        Loaded = Project.Library->LoadFromFile(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
        UnregisterCulvertFamilies();
    }
    TSheetProject Project;
    TCulverts Culverts{Project};
    bool Loaded = false;
};

TEST_P(Round1484SheetGeometryTest, SheetsPassTheGeometryCheck) {
    SKIP_WITHOUT_EZDXF();
    ASSERT_TRUE(Loaded);
    const TRow& row = GetParam();
    auto* construction =
        dynamic_cast<TTestConstruction1484*>(Project.Library->FindChild(culvertguids::RoundCulvertConstruction1484));
    ASSERT_NE(construction, nullptr);
    TCulvert* culvert = Culverts.AddCulvert();
    sheetcheck::AddEmbankment(*culvert, row.Embankment);
    auto* v = static_cast<TTestVariant1484*>(construction->CreateVariant(culvert->GetVariants()));
    const double d = 1.25;
    v->Force(row.Kind->RoadKind, row.Kind->Basis, row.MostHoles ? construction->GetMaxHoleCount() : 1, d, 1, 1,
             row.Embankment);
    v->PutChannel(100);
    v->SetGradient(-10);
    v->SetInSlopePitching(-1);
    v->SetOutSlopePitching(-1);
    v->SetInChannelPitching(-1);
    v->SetOutChannelPitching(-1);
    const TCulvertSegments sections = v->LayoutSections(2);
    v->ForceSegments(sections);
    const std::vector<sheetcheck::TOpening> openings(1, {d, d});
    sheetcheck::CheckRow(*v, QStringLiteral("round1484_") + QString::fromStdString(row.Name()), openings,
                         KnownFailures.count(row.Name()) ? Round1484Issue : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Round1484SheetGeometryTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& info) { return info.param.Name(); });

} // namespace
