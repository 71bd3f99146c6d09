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
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"

#include <QDir>
#include <QFile>
#include <set>
#include <string>
#include <vector>

using namespace boxtest;

namespace {

// The issue that repairs the rows marked below.
constexpr int BoxIssue = 112;
// The rows whose sheets fail the check today: none (every row passes since the shared tables wrap their
// cell texts).
const std::set<std::string> KnownFailures = {};


// A kind: the build, its hole (width x height), foundation and head types and gradient (‰).
struct TKind {
    const char* Name;
    bool Series2119;
    bool Northern;
    double Width, Height;
    int32_t Basis, InletHead, OutletHead;
    double Gradient;
};

const TKind Kinds[] = {
    {"ordinary", false, false, 2.0, 2.0, 1, 1, 0, 5},
    {"northern", false, true, 3.0, 2.5, 6, 0, 0, -5},
    {"2119", true, false, 3.0, 2.5, 3, 0, 0, 5},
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
    v.SetInSlopePitching(-1);
    v.SetOutSlopePitching(-1);
    v.SetInChannelPitching(-1);
    v.SetOutChannelPitching(-1);
    const TCulvertSegments sections = v.LayoutSections(2);
    EXPECT_FALSE(sections.empty());
    v.ForceLaidOut(sections);
}

TEST_P(BoxSheetGeometryTest, SheetsPassTheGeometryCheck) {
    SKIP_WITHOUT_EZDXF();
    const TRow& row = GetParam();
    const TKind& k = *row.Kind;
    TShippedBoxProject project;
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(10);
    sheetcheck::AddEmbankment(*culvert, row.Embankment);
    auto* construction = dynamic_cast<TCulvertConstruction*>(project.Library->FindChild(
        k.Series2119 ? boxguids::BoxCulvertConstruction2119 : boxguids::BoxCulvertConstruction));
    ASSERT_NE(construction, nullptr);
    const int32_t holes = row.MostHoles ? construction->GetMaxHoleCount() : 1;
    TCulvertVariant* v = construction->CreateVariant(culvert->GetVariants());
    if (auto* box = dynamic_cast<TKnobBoxVariant*>(v)) {
        box->ForceSevere(k.Northern, k.Northern ? 1 : 0);
        Design(*box, k, holes, row.Embankment);
    } else if (auto* box = dynamic_cast<TKnob2119Variant*>(v)) {
        Design(*box, k, holes, row.Embankment);
    }
    ASSERT_FALSE(v->Segments().empty());
    const std::vector<sheetcheck::TOpening> openings(1, {k.Width, k.Height});
    sheetcheck::CheckRow(*v, QStringLiteral("box_") + QString::fromStdString(row.Name()), openings,
                         KnownFailures.count(row.Name()) ? BoxIssue : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoxSheetGeometryTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& info) { return info.param.Name(); });

} // namespace
