// The layout dialog and frame of the round pipe of series 1484, offscreen, with a picture of each kept in
// the build tree; the variant lays out the option checked in it; the pitching page hides for the 0.5 m pipe.
#include "Round1484Fixture.h"

#include "controls/QvclDividerLabel.h"
#include "culverts/families/ui/CulvertFamilyDialogs.h"
#include "culverts/pages/FrameCulvertVariantMainParams.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/pages/FrameCulvertVariantPitchingParams.h"
#include "culverts/round1484/ui/CulvertsRoundCulvert1484ApportionedFrame.h"
#include "culverts/round1484/ui/Round1484LayoutDialog.h"
#include "qap/ui/QfcDlgSimple.h"
#include "support/PageActions.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace round1484test;

namespace {

using TFrame = TFrameRoundCulvert1484Apportioned;

using pageactions::SaveArtefact;

TFrame* FrameOf(TSimpleDlg& dialog) {
    return dialog.findChild<TFrame*>();
}

TEST(Round1484LayoutFrame, DesignedControlsTagsAndCheckedTag) {
    TFrame frame;
    EXPECT_EQ(frame.width(), 230);
    EXPECT_EQ(frame.height(), 92);
    EXPECT_EQ(frame.dlApportionedVariants->Caption(), QStringLiteral("Выберите вариант раскладки:"));
    const std::tuple<QRadioButton*, const char*, int> buttons[] = {
        {frame.rbOnlySection201, "Только секциями 2.01", 0},
        {frame.rbOnlySection403, "Только секциями 3.02", 1},
        {frame.rbOptimal, "Оптимальный", 2}};
    for (const auto& [button, caption, tag] : buttons) {
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
        EXPECT_EQ(button->property(TFrame::TagProperty).toInt(), tag);
        EXPECT_EQ(button->parentWidget(), frame.pApportionedVariants);
        EXPECT_EQ(button->isChecked(), tag == 2);
    }
    EXPECT_EQ(frame.GetCheckedTag(), 2);
    frame.rbOnlySection201->click();
    EXPECT_EQ(frame.GetCheckedTag(), 0);
    frame.show();
    SaveArtefact(&frame, QStringLiteral("FrameRoundCulvert1484Apportioned"));
    for (QRadioButton* button : {frame.rbOnlySection201, frame.rbOnlySection403, frame.rbOptimal}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    EXPECT_EQ(frame.GetCheckedTag(), -1);
}

// Lays Variant out as the layout command does, through the chooser the program installs, Drive answering
// the dialog once it runs (cancelled should it still run once Drive is done).
TCulvertSegments LayOutThroughDialog(TCulvertVariant& variant, const std::function<void(TSimpleDlg&)>& drive) {
    TRound1484LayoutDialogChooser chooser;
    chooser.OnDialogCreated = [&drive](TSimpleDlg& dialog) {
        // The run ends once the drive is done, should the drive not have ended it.
        QTimer::singleShot(0, &dialog, [&dialog, drive] {
            drive(dialog);
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    };
    ICulvertLayoutChooser* previous = SetCulvertLayoutChooser(round1484layout::Family, &chooser);
    const TCulvertSegments sections = variant.LayoutSections(-1);
    SetCulvertLayoutChooser(round1484layout::Family, previous);
    return sections;
}

class Round1484LayoutDialog : public ::testing::Test {
protected:
    TTestConstruction1484 Construction;
    std::unique_ptr<TCulvertVariant> Owned;
    TTestVariant1484* V = nullptr;
    void SetUp() override {
        BuildTree1484(Construction);
        Owned = Construction.CreateVariant();
        V = static_cast<TTestVariant1484*>(Owned.get());
        V->Force(0, 1, 1, 1.0);
        V->InletHeadLength = V->OutletHeadLength = 1.0;
        V->EndsLength = 12.0;
    }
};

TEST_F(Round1484LayoutDialog, SizedToItsFrameAndTheVariantLaysTheCheckedOption) {
    bool shown = false;
    const TCulvertSegments sections = LayOutThroughDialog(*V, [&](TSimpleDlg& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Раскладка трубы"));
        TFrame* frame = FrameOf(dialog);
        EXPECT_NE(frame, nullptr);
        if (!frame)
            return dialog.done(mrCancel);
        EXPECT_EQ(dialog.width(), 230);
        EXPECT_EQ(dialog.height(), 92 + dialog.BottomPanel()->height() + dialog.bvBottomLine()->height());
        SaveArtefact(&dialog, QStringLiteral("Round1484LayoutDialog"));
        frame->rbOnlySection403->click();
        dialog.btnOk()->click();
    });
    EXPECT_TRUE(shown);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_DOUBLE_EQ(sections[0].Length, 3.02);
    EXPECT_EQ(sections[0].Count, 4);
    // OK with the optimal option checked at creation: both lengths.
    EXPECT_EQ(LayOutThroughDialog(*V, [](TSimpleDlg& dialog) { dialog.btnOk()->click(); }).size(), 2u);
}

TEST_F(Round1484LayoutDialog, CancelKeepsTheLayout) {
    const TCulvertSegments kept = {{2.01, 4, 0}};
    V->ForceSegments(kept);
    TRound1484LayoutDialogChooser chooser;
    chooser.OnDialogCreated = [](TSimpleDlg& dialog) {
        // The run ends once the drive is done, should the drive not have ended it.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.btnCancel()->click();
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    };
    ICulvertLayoutChooser* previous = SetCulvertLayoutChooser(round1484layout::Family, &chooser);
    EXPECT_FALSE(V->ApportionLength());
    SetCulvertLayoutChooser(round1484layout::Family, previous);
    ASSERT_EQ(V->Segments().size(), 1u);
    EXPECT_EQ(V->Segments()[0].Count, 4);
}

// The program's installation answers the series' question with this dialog.
TEST_F(Round1484LayoutDialog, TheProgramInstallsTheDialog) {
    InstallCulvertFamilyDialogs();
    EXPECT_NE(dynamic_cast<TRound1484LayoutDialogChooser*>(
                  FindCulvertLayoutChooser(culvertguids::RoundCulvertConstruction1484, round1484layout::Family)),
              nullptr);
}

// The plain main page standing in for the reconstruction's main page where none is installed.
class TReconstructingMainPage : public TFrameCulvertVariantMainParams,
                                public ICulvertReconstructingMainParamsPage {
public:
    int32_t GetDesignType() override { return 0; }
    TCadPos GetLeftEndPos() override { return {}; }
    TCadPos GetRightEndPos() override { return {}; }
};

// The real pages: the pitching page's tab goes for the 0.5 m pipe, all four zones without pitching.
TEST(Round1484Pages, PitchingPageHiddenForTheSmallestPipe) {
    InstallCulvertParamsPages();
    TCulvertParamsPageCreators creators = CulvertParamsPageCreators();
    if (!creators.ReconstructingMain) {
        creators.ReconstructingMain = [] { return std::make_unique<TReconstructingMainPage>(); };
        SetCulvertParamsPageCreators(creators);
    }
    {
        TRoundCulvertConstruction1484 c;
        ICulvertParamsPage* pages[3] = {};
        for (int32_t i = 0; i < 3; ++i)
            pages[i] = c.GetParamsFrame(i);
        auto* pitching = dynamic_cast<TFrameCulvertVariantPitchingParams*>(pages[2]);
        ASSERT_NE(pitching, nullptr);
        auto* hole = dynamic_cast<ICulvertHoleParamsPage*>(pages[1]);
        ASSERT_NE(hole, nullptr);
        // The page offered the 0.5 m pipe's only type; then the hole page has no size chosen yet (0).
        pitching->SetConstruction(&c);
        pitching->SetHoleCount(1);
        pitching->SetHoleSize(0.5);
        ASSERT_EQ(pitching->cbPitchingInChannel->count(), 1);
        pitching->cbPitchingInChannel->setCurrentIndex(-1);
        c.HoleParamsChanged(pages[1]);
        EXPECT_FALSE(pitching->PageVisible());
        EXPECT_EQ(pitching->GetInChannelPitching(), -1);
        EXPECT_EQ(pitching->GetOutSlopePitching(), -1);
    }
    SetCulvertParamsPageCreators({});
}

} // namespace
