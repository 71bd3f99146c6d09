// A second culvert family beside the round pipes, standing in for the families to come: its construction
// folder waits in a staging folder of its own (fixtures/library-standin) until it joins the installation's
// library source, its class registers beside the program's, and its layout dialog answers under its own
// family key. The library holding both loads, and the round pipes still lay out through their own chooser
// and draw.
#include "HatsFixture.h"
#include "RoundFixture.h"
#include "StandardFixture.h"

#include "cclc/LibrarySource.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "support/RecordedDrawing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <vector>

using namespace roundtest;
using namespace familytest;

namespace {

const QUuid StandInGuid = QUuid::fromString(u"{6F1D1B52-3C84-4A51-9E0B-2D7A4C1E8F30}");
const QString StandInFamily = QStringLiteral("stand-in");

// The stand-in family's variant: asks its family's layout dialog and lays that many 2 m sections.
class TStandInVariant : public TCulvertVariant {
public:
    using TCulvertVariant::TCulvertVariant;
    TCulvertSegments LayoutSections(int32_t option) override {
        if (option < 0)
            option = AskCulvertLayout(CulvertLayoutQuestion(*this, StandInFamily, 0)).value_or(-1);
        if (option < 0)
            return {};
        return {{2.0, option, 0}};
    }
};

class TStandInConstruction : public TCulvertConstruction {
public:
    QUuid GetClassGUID() const override { return StandInGuid; }
    THoleHeights GetHoleHeights(int32_t, int32_t, double, double, int32_t, uint8_t, bool) override {
        return {1.0};
    }
    THeadTypes GetHeadTypes(int32_t, int32_t, double, double, int32_t, bool, uint8_t, bool) override {
        return {HeadTypeToStr(0, false)};
    }
    uint8_t GetMaxHoleCount() override { return 1; }
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TStandInVariant>(owner);
    }
};

// The stand-in family's layout dialog: answers Answer, counting the questions of its family.
class TStandInChooser : public ICulvertLayoutChooser {
public:
    TStandInChooser() { SetCulvertLayoutChooser(StandInFamily, this); }
    ~TStandInChooser() override { SetCulvertLayoutChooser(StandInFamily, nullptr); }
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion& question) override {
        EXPECT_EQ(question.Family, StandInFamily);
        EXPECT_EQ(question.Construction, StandInGuid);
        ++Asked;
        return Answer;
    }
    int32_t Answer = 4;
    int Asked = 0;
};

// Copies every file below From into To.
void CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        ASSERT_TRUE(QFile::copy(path, target)) << target.toStdString();
    }
}

class TwoFamiliesTest : public THatsEnvironment, protected TRecordedDrawing {
protected:
    void SetUp() override {
        THatsEnvironment::SetUp();
        // The installation's library source with the stand-in family's staging folder moved in.
        ASSERT_TRUE(Source.isValid());
        CopyTree(SourceFile(QStringLiteral("data/library")), Source.path());
        CopyTree(SourceFile(QStringLiteral("tests/culverts/round/fixtures/library-standin")), Source.path());
        const cclc::TCompiled compiled = cclc::CompileLibrary(Source.path());
        Project.Library = LoadLibraryWith(compiled.Library,
                                          {roundguids::RoundCulvertConstruction,
                                           roundguids::RoundCulvertConstructionRailway,
                                           roundguids::RoundCulvertConstruction2175, StandInGuid},
                                          [](const QUuid& g) -> std::unique_ptr<TCulvertConstruction> {
                                              if (g == StandInGuid)
                                                  return std::make_unique<TStandInConstruction>();
                                              return std::make_unique<TStdTestConstruction>(g);
                                          });
        Culvert = Culverts.AddCulvert();
    }
    QTemporaryDir Source;
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;
};

} // namespace

TEST_F(TwoFamiliesTest, RoundPipesLoadLayOutAndDrawBesideAnotherFamily) {
    // Every construction of the library's families, the stand-in after the round pipes.
    const int32_t count = int32_t(QDir(Source.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    ASSERT_GE(count, 14);
    ASSERT_EQ(Project.Library->Count(), count);
    for (const QUuid& guid : RoundGuids())
        EXPECT_NE(dynamic_cast<TCulvertConstruction*>(Project.Library->FindChild(guid)), nullptr);
    // The library's constructions in the order of their folders: the stand-in (folder 30) follows every
    // round pipe (01 to 19).
    auto indexOf = [&](const QUuid& guid) {
        for (int32_t i = 0; i < count; ++i)
            if (Project.Library->GetChild(i)->GetClassGUID() == guid)
                return i;
        return -1;
    };
    const int32_t standInIndex = indexOf(StandInGuid);
    ASSERT_GE(standInIndex, 0);
    for (const QUuid& guid : RoundGuids())
        EXPECT_LT(indexOf(guid), standInIndex);
    auto* standIn = dynamic_cast<TStandInConstruction*>(Project.Library->FindChild(StandInGuid));
    ASSERT_NE(standIn, nullptr);
    auto* round =
        dynamic_cast<TStdTestConstruction*>(Project.Library->FindChild(roundguids::RoundCulvertConstruction));
    ASSERT_NE(round, nullptr);

    // Each family's variant asks its own family's dialog.
    TTestChooser roundChooser;
    roundChooser.Answer = TRoundSectionChoice{true, false, false};
    TStandInChooser standInChooser;
    const double fill = 5, toe = 6 + 1.5 * fill;
    AddRoadEmbankment(*Culvert, 100 + fill, toe);
    Culvert->SetFrostZone(1.6);
    auto* v = static_cast<TStdTestVariant*>(round->CreateVariant(Culvert->GetVariants()));
    v->Force(1, 1, 1.0, 0, 0);
    v->ForceFill(fill);
    v->PutChannel(99.5);
    v->SetGradient(-10);
    v->SetInSlopePitching(-1);
    v->SetOutSlopePitching(-1);
    v->SetInChannelPitching(-1);
    v->SetOutChannelPitching(-1);
    ASSERT_TRUE(v->ApportionLength());
    ASSERT_FALSE(v->Segments().empty());
    for (const TCulvertSegment& s : v->Segments())
        EXPECT_EQ(s.Length, 3.0);
    EXPECT_EQ(roundChooser.Asked, 1);
    EXPECT_EQ(standInChooser.Asked, 0);

    TCulvertVariant* other = standIn->CreateVariant(Culvert->GetVariants());
    EXPECT_EQ(other->LayoutSections(-1), (TCulvertSegments{{2.0, 4, 0}}));
    EXPECT_EQ(standInChooser.Asked, 1);
    EXPECT_EQ(roundChooser.Asked, 1);

    // The round pipe draws its four views.
    StartRecording();
    const TFourViews views = DrawFourViewsOnLayers(Drawing, *Maker, *v);
    for (const TCadFrame& frame : {views.LongSection, views.Plan, views.Facade, views.CrossSection}) {
        EXPECT_GT(frame.Right - frame.Left, 10);
        EXPECT_GT(std::fabs(frame.Top - frame.Bottom), 10);
    }
    EXPECT_GT(Calls.size(), 100u);
}
