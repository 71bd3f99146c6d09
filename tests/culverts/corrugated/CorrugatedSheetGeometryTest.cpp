// The corrugated pipes' sheets checked by their geometry through the shared sheet check: the general
// variant and series 186, 187 and 114 on the installation's library, under embankments of 3, 6 and 12 m
// with one pipe and the most the construction allows, laid out as the layout dialog answers, each sheet
// placed by the drawing sheet at 1:100 and 1:50 and read back by ezdxf.
#include "GeneralFixture.h"
#include "Series186Fixture.h"
#include "SeriesFixture.h"
#include "support/DxfTestSupport.h"
#include "support/SheetGeometryCheck.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsCulvert.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace gofferedtest;

namespace {

// The issue that repairs the rows marked below.
constexpr int CorrugatedIssue = 114;
// The rows whose sheets fail the check today (series 114's pass). Their views keep their texts apart;
// what is left are two findings of the check itself: it follows the tray by straight strokes only, while
// the corrugated wall draws the tray as arcs within 1 mm of the levels, and it looks for a head's outline
// of four vertices or more at each pipe end in plan, while the general kind and series 186 draw a
// screen-block head there line by line and a plug end draws none.
const std::set<std::string> KnownFailures = {
    "general_3m_one",
    "general_3m_most",
    "general_6m_one",
    "general_6m_most",
    "general_12m_one",
    "general_12m_most",
    "186_3m_one",
    "186_3m_most",
    "186_6m_one",
    "186_6m_most",
    "186_12m_one",
    "186_12m_most",
    "187_3m_one",
    "187_3m_most",
    "187_6m_one",
    "187_6m_most",
    "187_12m_one",
    "187_12m_most",
};

// Answers the sheet-length question of a construction class with Answer while it lives.
class TSheetAnswer : public TGofferedSheetLayoutChooser {
public:
    TSheetAnswer(const QUuid& construction, TGofferedSheetLayout answer)
        : FConstruction(construction), FAnswer(answer) {
        SetCulvertLayoutChooser(construction, this);
    }
    ~TSheetAnswer() override { SetCulvertLayoutChooser(FConstruction, nullptr); }
    std::optional<TGofferedSheetLayout> ChooseSheetLayout(const TCulvertLayoutQuestion&,
                                                          const TGofferedSheetLayoutOffer&) override {
        return FAnswer;
    }

private:
    QUuid FConstruction;
    TGofferedSheetLayout FAnswer;
};

enum TKindId { kGeneral, k186, k187, k114 };

struct TKind {
    const char* Name;
    TKindId Id;
    QUuid Construction;
};

const TKind Kinds[] = {
    {"general", kGeneral, culvertguids::GofferedRoundCulvertConstructionGeneral},
    {"186", k186, culvertguids::GofferedRoundCulvertConstruction186},
    {"187", k187, culvertguids::GofferedRoundCulvertConstruction187},
    {"114", k114, culvertguids::GofferedRoundCulvertConstruction114},
};

using TRow = sheetcheck::TSheetRow<TKind>;

std::vector<TRow> Rows() {
    return sheetcheck::SheetRows(Kinds);
}

class CorrugatedSheetGeometryTest : public VeltaEnvironment, public ::testing::WithParamInterface<TRow> {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        QFile file(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        RegisterCulvertFamilies();
        TMemoryIStream stream(file.readAll());
        Library->LoadFromStream(stream);
        UnregisterCulvertFamilies();
        Culvert->SetExpense(2.0);
    }

    std::unique_ptr<TCulvertConstructions> Library = std::make_unique<TCulvertConstructions>();
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
};

TEST_P(CorrugatedSheetGeometryTest, SheetsPassTheGeometryCheck) {
    SKIP_WITHOUT_EZDXF();
    const TRow& row = GetParam();
    sheetcheck::AddEmbankment(*Culvert, row.Embankment);
    auto* construction = dynamic_cast<TCulvertConstruction*>(Library->FindChild(row.Kind->Construction));
    ASSERT_NE(construction, nullptr);
    const int32_t holes = row.MostHoles ? construction->GetMaxHoleCount() : 1;
    const double fill = row.Embankment;
    std::unique_ptr<TCulvertVariant> owned;
    double d = 0;
    switch (row.Kind->Id) {
    case kGeneral: {
        // Pipes of 2.0 m, a bevelled screen-block inlet and a plug outlet, P1 slabs on the slopes and in
        // the inlet channel, concrete in the outlet channel, rising 5 ‰, on the album cushion.
        auto v = std::make_unique<TTestGeneralVariant>(&Culvert->GetVariants());
        d = 2.0;
        v->SetConstruction(construction);
        v->PutChannel(100);
        v->Force(holes, d, fill);
        v->ForceEnds(1, 2);
        v->ForceGradient(5);
        v->SetInChannelPitching(1);
        v->SetInSlopePitching(1);
        v->SetOutSlopePitching(1);
        v->SetOutChannelPitching(0);
        v->ForceSegments(v->LayoutSections(0), 1);
        v->SetCushionThickness(v->GetAlbumCushionThickness());
        owned = std::move(v);
        break;
    }
    case k186: {
        // Pipes of 2.0 m, a bevelled screen-block inlet and a vertical outlet, rising 5 ‰, in 1.0 m links,
        // on the album cushion.
        auto v = std::make_unique<TTest186Variant>(&Culvert->GetVariants());
        d = 2.0;
        v->SetConstruction(construction);
        v->PutChannel(100);
        v->Force(holes, d, fill);
        v->ForceEnds(1, 0);
        v->ForceGradient(5);
        v->SetInChannelPitching(-1);
        v->SetInSlopePitching(-1);
        v->SetOutSlopePitching(-1);
        v->SetOutChannelPitching(-1);
        v->ForceSegments(v->LayoutSections(1));
        v->SetCushionThickness(v->GetAlbumCushionThickness());
        owned = std::move(v);
        break;
    }
    case k187: {
        // Pipes of 1.5 m in links of 3.0 m with the last one cut, vertical screen-block ends, 5 ‰.
        auto v = std::make_unique<TTest187Variant>(&Culvert->GetVariants());
        d = 1.5;
        v->SetConstruction(construction);
        v->PutChannel(100);
        v->Force(holes, d, fill);
        v->ForceEnds(0, 0);
        v->ForceGradient(5);
        const TSheetAnswer answer(row.Kind->Construction, {gofferedlayout::GivenLength, 3.0, true, -1});
        v->ForceSegments(v->LayoutSections(-1));
        owned = std::move(v);
        break;
    }
    case k114: {
        // Pipes of 1.5 m in the 152x50 profile, links of 3.0 m, a skewed screen-block inlet, level.
        auto v = std::make_unique<TTest114Variant>(&Culvert->GetVariants());
        d = 1.5;
        v->SetConstruction(construction);
        v->PutChannel(100);
        v->Force(holes, d, fill);
        v->ForceEnds(1, 0);
        v->ForceGradient(0);
        const TSheetAnswer answer(row.Kind->Construction, {gofferedlayout::GivenLength, 3.0, false, 2});
        v->ForceSegments(v->LayoutSections(-1));
        owned = std::move(v);
        break;
    }
    }
    const std::vector<sheetcheck::TOpening> openings(1, {d, d});
    sheetcheck::CheckRow(*owned, QStringLiteral("corrugated_") + QString::fromStdString(row.Name()),
                                  openings,
                         KnownFailures.count(row.Name()) ? CorrugatedIssue : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CorrugatedSheetGeometryTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& info) { return info.param.Name(); });

} // namespace
