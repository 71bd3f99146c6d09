// The layout dialog and frame of the round pipe without foundation, offscreen, with a picture of each
// kept in the build tree; the main page's road kind fixed to the road.
#include "RoundUiFixture.h"
#include "UnfoundationFixture.h"

#include "controls/QvclDividerLabel.h"
#include "culverts/pages/FrameCulvertVariantMainParams.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/round/ui/CulvertsUnfoundationRoundCulvertApportionedFrame.h"
#include "culverts/round/ui/RoundCulvertLayoutDialog.h"
#include "qap/ui/QfcDlgSimple.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace roundtest;

namespace {

using TFrame = TFrameUnfoundationRoundCulvertApportioned;

// The search goes through all descendants of the dialog and gives null when it holds no such
// frame. The pointer is borrowed: it is good only while the dialog lives.
TFrame* FrameOf(TSimpleDlg& dialog) {
    return dialog.findChild<TFrame*>();
}

TEST(UnfoundationLayoutFrame, DesignedControlsTagsAndCheckedTag) {
    TFrame frame;
    EXPECT_EQ(frame.width(), 230);
    EXPECT_EQ(frame.height(), 92);
    EXPECT_EQ(frame.dlApportionedVariants->Caption(), QStringLiteral("Выберите вариант раскладки:"));
    // Each row pairs a button with its caption and the tag that GetCheckedTag reports for it; tag
    // 2 doubles as the expected initial choice.
    const std::tuple<QRadioButton*, const char*, int> buttons[] = {
        {frame.rbOnlySection2, "Только секциями 2 м", 0},
        {frame.rbOnlySection3, "Только секциями 3 м", 1},
        {frame.rbOptimal, "Оптимальный", 2}};
    for (const auto& [button, caption, tag] : buttons) {
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
        EXPECT_EQ(button->property(TFrame::TagProperty).toInt(), tag);
        // Qt makes auto-exclusive radio buttons exclude one another only under the same parent,
        // which the click on rbOnlySection3 below relies on to uncheck rbOptimal.
        EXPECT_EQ(button->parentWidget(), frame.pApportionedVariants);
        EXPECT_EQ(button->isChecked(), tag == 2);
    }
    EXPECT_EQ(frame.GetCheckedTag(), 2);
    frame.rbOnlySection3->click();
    EXPECT_EQ(frame.GetCheckedTag(), 1);
    EXPECT_FALSE(frame.rbOptimal->isChecked());
    frame.show();
    SaveArtefact(&frame, QStringLiteral("FrameUnfoundationRoundCulvertApportioned"));
    // No button checked: -1.
    for (QRadioButton* button : {frame.rbOnlySection2, frame.rbOnlySection3, frame.rbOptimal}) {
        // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity goes
        // first; otherwise rbOnlySection3 would stay checked and the tag would still be 1.
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    EXPECT_EQ(frame.GetCheckedTag(), -1);
}

// Runs the chooser's question of the pipe without foundation with Drive acting on the shown dialog.
std::optional<int32_t> RunDialog(bool oneMetre, const std::function<void(TSimpleDlg&)>& drive) {
    TRoundCulvertLayoutDialogChooser chooser;
    // The callback only queues the drive. The zero timer fires once the dialog's event loop runs,
    // so clicks on OK or Cancel end a run that has already begun.
    chooser.OnDialogCreated = [&](TSimpleDlg& dialog) {
        // The run ends once the drive is done, should the drive not have ended it.
        QTimer::singleShot(0, &dialog, [&dialog, drive] {
            drive(dialog);
            // A drive that clicked OK or Cancel has already hidden the dialog, so its result is
            // not overwritten here.
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    };
    return chooser.ChooseUnfoundationLayout(oneMetre);
}

TEST(UnfoundationLayoutDialog, SizedToItsFrameAndAnswersTheCheckedOption) {
    // The checks sit inside the drive; without this flag a dialog that never ran would skip them
    // silently.
    bool checked = false;
    const std::optional<int32_t> option = RunDialog(true, [&](TSimpleDlg& dialog) {
        checked = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Раскладка трубы"));
        TFrame* frame = FrameOf(dialog);
        EXPECT_NE(frame, nullptr);
        // EXPECT_NE does not stop the lambda, so the return keeps a null frame from being used,
        // and the cancel leaves no option.
        if (!frame)
            return dialog.done(mrCancel);
        EXPECT_EQ(dialog.width(), 230);
        // The frame's 92 is the client part; the button panel and the line above it add their own
        // heights.
        EXPECT_EQ(dialog.height(), 92 + dialog.BottomPanel()->height() + dialog.bvBottomLine()->height());
        EXPECT_EQ(frame->rbOnlySection2->text(), QStringLiteral("Только секциями 1 м"));
        SaveArtefact(&dialog, QStringLiteral("UnfoundationRoundCulvertLayoutDialog"));
        frame->rbOnlySection2->click();
        dialog.btnOk()->click();
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(option, std::optional<int32_t>(0));
    // Nothing is chosen before OK, so the answer is the initially checked tag, 2.
    EXPECT_EQ(RunDialog(false,
                        [](TSimpleDlg& dialog) {
                            EXPECT_EQ(FrameOf(dialog)->rbOnlySection2->text(),
                                      QStringLiteral("Только секциями 2 м"));
                            dialog.btnOk()->click();
                        }),
              std::optional<int32_t>(2));
    // Cancelling gives an empty optional, which keeps it apart from option 0.
    EXPECT_FALSE(RunDialog(false, [](TSimpleDlg& dialog) { dialog.btnCancel()->click(); }).has_value());
}

TEST(UnfoundationLayoutDialog, TheVariantLaysTheOptionCheckedInTheDialog) {
    TUnfTestConstruction construction;
    BuildUnfTree(construction);
    std::unique_ptr<TCulvertVariant> owned = construction.CreateVariant();
    // The cast is unchecked and relies on the test construction creating this very type; owned
    // keeps the variant alive.
    auto* v = static_cast<TUnfTestVariant*>(owned.get());
    v->Force(1.25, 0, 0);
    v->ForceFill(5.0);
    v->EndsLength = 30.0;
    const TCulvertSegments sections = LayOutThroughDialog(*v, [](TSimpleDlg& dialog) {
        FrameOf(dialog)->rbOnlySection2->click();
        dialog.btnOk()->click();
    });
    // Option 0 uses a single section length, so one entry carries the whole layout, with Count
    // telling how many 2 m sections it takes.
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_DOUBLE_EQ(sections[0].Length, 2.0);
    EXPECT_GT(sections[0].Count, 0);
}

TEST(UnfoundationMainPage, RoadKindIsTheRoadAndLocked) {
    InstallPagesWithReconstructingMain();
    TUnfoundationRoundCulvertConstruction construction;
    auto* page = dynamic_cast<TFrameCulvertVariantMainParams*>(construction.GetParamsFrame(0));
    ASSERT_NE(page, nullptr);
    // Index 1 is set on a page that is then deleted, so the next page must start from 0 by itself
    // and not from the last choice.
    page->cbRoadKind->setCurrentIndex(1);
    delete page;
    page = dynamic_cast<TFrameCulvertVariantMainParams*>(construction.GetParamsFrame(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->cbRoadKind->currentIndex(), 0);
    EXPECT_EQ(page->cbRoadKind->currentText(), QStringLiteral("Автомобильная"));
    EXPECT_FALSE(page->cbRoadKind->isEnabled());
    EXPECT_EQ(page->GetRoadKind(), 0);
    page->show();
    SaveArtefact(page, QStringLiteral("UnfoundationRoundMainPage"));
    delete page;
    // The creators outlive this test, so they are emptied for the tests that follow.
    SetCulvertParamsPageCreators({});
}

} // namespace
