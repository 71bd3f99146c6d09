// The long-length round pipe in the user interface: the berm question answered through the message boxes
// (question icon, Yes and No), and the main page's road kind fixed to the road.
#include "LongFixtureTest.h"
#include "RoundUiFixture.h"

#include "controls/MessageBoxes.h"
#include "culverts/pages/FrameCulvertVariantMainParams.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "culverts/round/ui/RoundCulvertQuestionBox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>

using namespace roundtest;

namespace {

// A whole pipe of three links whose left berm is 0.5 m short and whose right one is long (see the
// layout tests' geometry).
class LongBermQuestionTest : public LongVariantTest {
protected:
    LongBermQuestionTest() {
        V->InletSlope = TSegment2D{{-30, 100}, {-15, 110}};
        V->OutletSlope = TSegment2D{{30, 100}, {15, 110}};
        V->EndsLength = 3 * 5.015 - 0.015 + 2 * 2.26 + 0.15;
        V->InletLength = 28.49 - 0.5;
        V->OutletLength = 20.0; // long with three links and with four
        FPrevious = SetRoundCulvertQuestion(&Question);
    }
    ~LongBermQuestionTest() override { SetRoundCulvertQuestion(FPrevious); }
    TRoundCulvertQuestionBox Question;
    TRecordingMessageBoxes Boxes;

private:
    IRoundCulvertQuestion* FPrevious = nullptr;
};

TEST_F(LongBermQuestionTest, YesLengthensNoKeeps) {
    for (const TModalResult answer : {mrYes, mrNo}) {
        Boxes.Shown.clear();
        Boxes.Answers = {answer};
        const TCulvertSegments sections = V->LayoutSections(-1);
        ASSERT_EQ(sections.size(), 1u);
        EXPECT_EQ(sections[0].Count, answer == mrYes ? 4 : 3);
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Text, roundmsg::BermRuleQuestion());
        EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(Boxes.Shown[0].Buttons, mbYes | mbNo);
    }
    // The layout command asks the same way.
    Boxes.Shown.clear();
    Boxes.Answers = {mrYes};
    EXPECT_TRUE(V->ApportionLength());
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(V->Segments()[0].Count, 4);
}

TEST(LongLengthMainPage, RoadKindIsTheRoadAndLocked) {
    InstallPagesWithReconstructingMain();
    TLongLengthRoundCulvertConstruction construction(roundguids::LongLengthRoundCulvertConstructions[6]);
    auto* page = dynamic_cast<TFrameCulvertVariantMainParams*>(construction.GetParamsFrame(0));
    ASSERT_NE(page, nullptr);
    page->cbRoadKind->setCurrentIndex(1);
    delete page;
    page = dynamic_cast<TFrameCulvertVariantMainParams*>(construction.GetParamsFrame(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->cbRoadKind->currentIndex(), 0);
    EXPECT_EQ(page->cbRoadKind->currentText(), QStringLiteral("Автомобильная"));
    EXPECT_FALSE(page->cbRoadKind->isEnabled());
    EXPECT_EQ(page->GetRoadKind(), 0);
    page->show();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artefacts");
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->grab().toImage().save(folder + QStringLiteral("/LongLengthRoundMainPage.png"), "PNG"));
    delete page;
    SetCulvertParamsPageCreators({});
}

} // namespace
