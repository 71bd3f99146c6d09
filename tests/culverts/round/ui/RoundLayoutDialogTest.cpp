// The standard round pipe's layout dialog and frame, offscreen, with a picture of each kept in the build
// tree; the main page's road kind fixed by the construction's kind.
#include "RoundUiFixture.h"
#include "StandardFixture.h"

#include "culverts/pages/FrameCulvertVariantMainParams.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/round/ui/CulvertsRoundCulvertApportionedFrame.h"
#include "culverts/round/ui/RoundCulvertLayoutDialog.h"
#include "qap/ui/QfcDlgSimple.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace roundtest;

namespace {

// The search goes through the dialog's whole widget tree by type, so the frame's nesting depth
// doesn't matter. The result is null when the dialog holds no such frame, and the dialog keeps
// ownership of it.
TFrameRoundCulvertApportioned* FrameOf(TSimpleDlg& dialog) {
    return dialog.findChild<TFrameRoundCulvertApportioned*>();
}

TEST(RoundLayoutFrame, DesignedControlsAllChecked) {
    TFrameRoundCulvertApportioned frame;
    // The dialog test below builds its expected size from the same 178 by 92, so a change to the
    // designed size must be made in both places.
    EXPECT_EQ(frame.width(), 178);
    EXPECT_EQ(frame.height(), 92);
    EXPECT_EQ(frame.dlApportionedVariants->text(), QStringLiteral(" Задайте вариант раскладки:"));
    EXPECT_EQ(frame.chSection3->text(), QStringLiteral("Секции 3 м (3)"));
    EXPECT_EQ(frame.chSection401->text(), QStringLiteral("Секции 4.01 м (2+2)"));
    EXPECT_EQ(frame.chSection501->text(), QStringLiteral("Секции 5.01 м (3+2)"));
    for (QCheckBox* box : {frame.chSection3, frame.chSection401, frame.chSection501}) {
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(box->parentWidget(), frame.pApportionedVariants);
    }
    // Without a control given, a tick changes nothing else; with one, it follows whether any box is ticked.
    frame.chSection3->click();
    EXPECT_FALSE(frame.chSection3->isChecked());
    QWidget control;
    frame.Control = &control;
    // The 3 m box is already off from the click above, so these two clicks leave nothing ticked
    // and the control goes disabled. Ticking 5.01 m again shows that a single box is enough to
    // enable it.
    frame.chSection401->click();
    frame.chSection501->click();
    EXPECT_FALSE(control.isEnabled());
    frame.chSection501->click();
    EXPECT_TRUE(control.isEnabled());
    frame.show();
    SaveArtefact(&frame, QStringLiteral("FrameRoundCulvertApportioned"));
}

// Runs the chooser with Drive acting on the shown dialog.
std::optional<TRoundSectionChoice> RunDialog(const std::function<void(TSimpleDlg&)>& drive) {
    TRoundCulvertLayoutDialogChooser chooser;
    // The hook only queues the drive. The zero timer fires once events are processed, when the
    // dialog is up and its buttons can be clicked. With the dialog as the timer's context, the
    // call is dropped if the dialog is destroyed first.
    chooser.OnDialogCreated = [&](TSimpleDlg& dialog) {
        // The run ends once the drive is done, should the drive not have ended it.
        QTimer::singleShot(0, &dialog, [&dialog, drive] {
            drive(dialog);
            // A drive that clicked OK or Cancel has already hidden the dialog, and its result must
            // not be overwritten. One that left it open would keep the chooser waiting, so it is
            // cancelled here.
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    };
    return chooser.ChooseSectionLengths();
}

TEST(RoundLayoutDialog, SizedToItsFrameAndAnswersTheTickedBoxes) {
    // Set inside the drive, so that a drive that never ran fails the test instead of silently
    // skipping the expectations in it.
    bool checked = false;
    const std::optional<TRoundSectionChoice> choice = RunDialog([&](TSimpleDlg& dialog) {
        checked = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Раскладка трубы"));
        TFrameRoundCulvertApportioned* frame = FrameOf(dialog);
        EXPECT_NE(frame, nullptr);
        if (!frame)
            return dialog.done(mrCancel);
        EXPECT_EQ(dialog.width(), 178);
        EXPECT_EQ(dialog.height(), 92 + dialog.BottomPanel()->height() + dialog.bvBottomLine()->height());
        SaveArtefact(&dialog, QStringLiteral("RoundCulvertLayoutDialog"));
        // The boxes start ticked, so one click takes 4.01 m out and OK should answer with 3 m and
        // 5.01 m.
        frame->chSection401->click();
        dialog.btnOk()->click();
    });
    EXPECT_TRUE(checked);
    ASSERT_TRUE(choice.has_value());
    EXPECT_TRUE(choice->Sections3);
    EXPECT_FALSE(choice->Sections401);
    EXPECT_TRUE(choice->Sections501);
}

// The two outcomes must stay distinct: Cancel gives no value at all, while OK with every box
// cleared gives a value whose three flags are false.
TEST(RoundLayoutDialog, CancelAnswersNothingAndNoBoxIsAnEmptyChoice) {
    EXPECT_FALSE(RunDialog([](TSimpleDlg& dialog) { dialog.btnCancel()->click(); }).has_value());
    const std::optional<TRoundSectionChoice> none = RunDialog([](TSimpleDlg& dialog) {
        TFrameRoundCulvertApportioned* frame = FrameOf(dialog);
        for (QCheckBox* box : {frame->chSection3, frame->chSection401, frame->chSection501})
            box->click();
        dialog.btnOk()->click();
    });
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->Sections3 || none->Sections401 || none->Sections501);
}

TEST(RoundLayoutDialog, TheVariantLaysTheLengthsTickedInTheDialog) {
    TStdTestConstruction construction(roundguids::RoundCulvertConstruction);
    BuildOffsetTree(construction);
    // The smart pointer owns the variant for the whole test; the cast pointer below only gives
    // access to the test type's forcing methods.
    std::unique_ptr<TCulvertVariant> owned = construction.CreateVariant();
    auto* v = static_cast<TStdTestVariant*>(owned.get());
    v->Force(1, 1, 1.0, 0, 0);
    v->ForceFill(5.0);
    v->EndsLength = 30.0;
    const TCulvertSegments sections = LayOutThroughDialog(*v, [](TSimpleDlg& dialog) {
        FrameOf(dialog)->chSection401->click(); // 3 m and 5.01 m stay ticked: option 4
        dialog.btnOk()->click();
    });
    // The dialog's path must match a direct layout with option 4. The lengths are then checked on
    // their own, since two equally wrong layouts would still compare equal.
    EXPECT_EQ(sections, v->LayoutSections(4));
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].Length, 3.0);
    EXPECT_EQ(sections[1].Length, 5.01);
}

TEST(RoundMainPage, RoadKindFollowsTheKind) {
    InstallPagesWithReconstructingMain();
    for (const bool rail : {false, true}) {
        TRoundCulvertConstruction construction(rail);
        auto* page = dynamic_cast<TFrameCulvertVariantMainParams*>(construction.GetParamsFrame(0));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->cbRoadKind->currentText(),
                  rail ? QStringLiteral("Железная") : QStringLiteral("Автомобильная"));
        EXPECT_FALSE(page->cbRoadKind->isEnabled());
        // The kind is read as an index, 0 for the road and 1 for the railway, matching the text
        // shown in the locked box.
        EXPECT_EQ(page->GetRoadKind(), rail ? 1 : 0);
        if (rail) {
            page->show();
            SaveArtefact(page, QStringLiteral("RoundRailwayMainPage"));
        }
        // The test deletes the page itself, while the construction that made it is still alive;
        // each pass of the loop makes a new pair.
        delete page;
    }
    // The page creators are set through a free function and outlive the test, so they are emptied
    // here to keep them from later tests in the same process.
    SetCulvertParamsPageCreators({});
}

} // namespace
