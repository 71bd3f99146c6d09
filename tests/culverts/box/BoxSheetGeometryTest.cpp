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
constexpr int BoxIssue = 126;
// No row fails the check for anything but texts today.
const std::set<std::string> KnownFailures = {};

// The rows whose only problems are texts lying on the strokes of their views (or level marks off their
// shelves), which the sheets' text placement is to clear; any other problem fails them.
const std::set<std::string> TextsOnStrokes = {};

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

// Checks the sheets of Row's variant on ground falling Fall ‰ across the embankment.
void CheckBoxRow(const TRow& row, const std::string& name, double fall = 0) {
    const TKind& k = *row.Kind;
    TShippedBoxProject project;
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(k.Discharge);
    sheetcheck::AddEmbankment(*culvert, row.Embankment, fall);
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
    sheetcheck::CheckRow(*v, QStringLiteral("box_") + QString::fromStdString(name), openings,
                         Mark(name), {}, {}, {},
                         sheetcheck::TRules::OutlinesThroughTexts);
}

TEST_P(BoxSheetGeometryTest, SheetsPassTheGeometryCheck) {
    SKIP_WITHOUT_EZDXF();
    CheckBoxRow(GetParam(), GetParam().Name());
}

// A designer's culvert: the ordinary box with the raised head at its inlet under 6 m of embankment on
// ground falling 5 ‰ across it, carrying 2.5 m3/s, laid at the ground's fall, pitched with monolithic
// concrete.
TEST_F(BoxSheetGeometryTest, ADesignersCulvertPassesTheGeometryCheck) {
    SKIP_WITHOUT_EZDXF();
    const TKind designer{"designer", false, false, 2.0, 2.0, 1, 1, 0, -5, 0, 0, 2.5};
    CheckBoxRow({&designer, 6, false}, "designer", 5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoxSheetGeometryTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& info) { return info.param.Name(); });

} // namespace
