// The layout dialog of the corrugated pipes of series 187 and 114 and their main pages, offscreen, with a
// picture of each kept in the build tree: the frames' controls and handlers, the choice answered to the
// variant's layout, the profiles offered, and the series-114 main page fixed to roads.
#include "SeriesFixture.h"

#include "controls/QVclFloatEdit.h"
#include "culverts/corrugated/ui/CulvertsGofferedRoundCulvertSeriesApportionedFrames.h"
#include "culverts/corrugated/ui/FrameGofferedCulvertVariantMainParams.h"
#include "culverts/corrugated/ui/GofferedSeriesLayoutDialog.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "qap/ui/QfcDlgSimple.h"
#include "support/PageActions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace gofferedtest;

namespace {

// Grabs Widget into <test program folder>/artefacts/<name>.png for a person to look at.
void SaveSeriesArtefact(QWidget* widget, const QString& name) {
    pageactions::SaveArtefact(widget, name);
}

// Runs the chooser's question Kind with Drive acting on the shown dialog's frame.
std::optional<TGofferedSheetLayout> RunDialog(int32_t kind, const TGofferedSheetLayoutOffer& offer,
                                              const std::function<void(TSimpleDlg&)>& drive) {
    // A chooser local to the call answers here, so these runs neither need nor touch the choosers
    // registered for the constructions.
    TGofferedSeriesLayoutDialogChooser chooser;
    // The hook runs before the dialog's own event loop. The zero timer therefore holds the drive
    // back until that loop turns, when the frame can be found and its buttons can end the run.
    chooser.OnDialogCreated = [&](TSimpleDlg& dialog) {
        // The run ends once the drive is done, should the drive not have ended it.
        QTimer::singleShot(0, &dialog, [&dialog, drive] {
            drive(dialog);
            // A drive that clicked OK or Cancel has already hidden the dialog, and its result must
            // stay. One that returned early would leave the run waiting for a person, so it is
            // cancelled and the caller gets an empty answer.
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    };
    TCulvertLayoutQuestion question;
    question.Family = QStringLiteral("corrugated");
    question.Kind = kind;
    return chooser.ChooseSheetLayout(question, offer);
}

} // namespace

// Walks one frame through its two states. Tag 1 is "Оптимальная" with the cut disabled; tag 0 is a
// typed length with the cut enabled. The dialog test below finds the same numbers in the answer's
// Option.
TEST(GofferedSeriesLayoutFrame, TypingALengthChoosesItAndOffersTheCut) {
    TGofferedRoundCulvert187ApportionedFrame frame;
    EXPECT_EQ(frame.width(), 219);
    EXPECT_EQ(frame.height(), 95);
    EXPECT_EQ(frame.rbDefault->text(), QStringLiteral("Оптимальная"));
    EXPECT_TRUE(frame.rbCustom->text().isEmpty());
    EXPECT_EQ(frame.chCut->text(), QStringLiteral("Обрезать последнее звено"));
    EXPECT_EQ(frame.feLengthSegment->MinValue(), 0.5);
    EXPECT_EQ(frame.feLengthSegment->MaxValue(), 13.5);
    EXPECT_EQ(frame.feLengthSegment->MaxDecLength(), 16);
    // The length starts at the edit's upper limit and can be read while "Оптимальная" is chosen,
    // so the length alone does not tell which option holds; the tag does.
    EXPECT_EQ(frame.GetSheetLength(), 13.5);
    EXPECT_TRUE(frame.rbDefault->isChecked());
    EXPECT_FALSE(frame.chCut->isEnabled());
    EXPECT_EQ(frame.GetCheckedTag(), 1);
    frame.show();
    SaveSeriesArtefact(&frame, QStringLiteral("GofferedRoundCulvert187ApportionedFrame"));

    // Setting the text from code raises the same change handler as typing, and that handler is
    // what moves the choice to the custom button. 6.25 has an exact binary form, so the length
    // below can be compared with EXPECT_EQ.
    frame.feLengthSegment->setText(QStringLiteral("6.25"));
    EXPECT_TRUE(frame.rbCustom->isChecked());
    EXPECT_TRUE(frame.chCut->isEnabled());
    EXPECT_EQ(frame.GetCheckedTag(), 0);
    EXPECT_EQ(frame.GetSheetLength(), 6.25);
    // Marked here so that the steps below can tell a cut that is merely disabled from one that is
    // cleared.
    frame.chCut->setChecked(true);
    SaveSeriesArtefact(&frame, QStringLiteral("GofferedRoundCulvert187ApportionedFrameTyped"));
    // "Оптимальная" disables the cut and keeps its mark; the typed length's button enables it again.
    frame.rbDefault->click();
    EXPECT_FALSE(frame.chCut->isEnabled());
    // The getter reports the mark even while the box is disabled, so code reading it has to look
    // at the chosen option as well.
    EXPECT_TRUE(frame.GetCutLastLink());
    EXPECT_EQ(frame.GetCheckedTag(), 1);
    frame.rbCustom->click();
    EXPECT_TRUE(frame.chCut->isEnabled());
    EXPECT_EQ(frame.GetCheckedTag(), 0);
}

// The frame of series 114 is the one of series 187 with a list of profiles added: 145 high against
// 95.
TEST(GofferedSeriesLayoutFrame, Series114AddsTheProfileList) {
    TGofferedRoundCulvert114ApportionedFrame frame;
    EXPECT_EQ(frame.width(), 219);
    EXPECT_EQ(frame.height(), 145);
    // The frame brings no profiles of its own. In the dialog they come from the offer; here the
    // test adds them by hand.
    EXPECT_EQ(frame.cbGoffer->count(), 0);
    EXPECT_TRUE(frame.rbDefault->isChecked());
    frame.cbGoffer->addItems({QStringLiteral("114x25"), QStringLiteral("125x26"), QStringLiteral("152x50")});
    frame.cbGoffer->setCurrentIndex(1);
    frame.show();
    // The length panel keeps the whole height of the 187 frame, so the extra 145 - 95 = 50 is
    // outside it.
    EXPECT_EQ(frame.pApportioned->height(), 95);
    SaveSeriesArtefact(&frame, QStringLiteral("GofferedRoundCulvert114ApportionedFrame"));
}

// Follows a choice from the frame's controls through OK into the answer, for both series, then
// checks the two cases that give no answer.
TEST(GofferedSeriesLayoutDialog, AnswersTheFramesChoice) {
    const std::optional<TGofferedSheetLayout> cut =
        RunDialog(gofferedlayout::SheetLength187, {}, [](TSimpleDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Раскладка трубы"));
            auto* frame = dialog.findChild<TGofferedRoundCulvert187ApportionedFrame*>();
            EXPECT_NE(frame, nullptr);
            // EXPECT_NE lets the lambda go on, so a missing frame has to leave before it is used.
            // Cancelling makes the answer empty, and the ASSERT after the run stops the test.
            if (!frame)
                return dialog.done(mrCancel);
            EXPECT_EQ(dialog.width(), 219);
            // The dialog is exactly as high as the frame, the button panel and the line above it,
            // so a change to the frame's height has to show here too.
            EXPECT_EQ(dialog.height(), 95 + dialog.BottomPanel()->height() + dialog.bvBottomLine()->height());
            frame->feLengthSegment->setText(QStringLiteral("6"));
            frame->chCut->setChecked(true);
            SaveSeriesArtefact(&dialog, QStringLiteral("GofferedSeries187LayoutDialog"));
            dialog.btnOk()->click();
        });
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->Option, 0);
    EXPECT_EQ(cut->SheetLength, 6.0);
    EXPECT_TRUE(cut->CutLastLink);
    // Series 187 has no profile list, and -1 says that no profile was chosen.
    EXPECT_EQ(cut->ProfileIndex, -1);

    // The number after the names is the index selected when the dialog opens: 1 gives "125x26".
    TGofferedSheetLayoutOffer offer{
        {QStringLiteral("114x25"), QStringLiteral("125x26"), QStringLiteral("152x50")}, 1};
    const std::optional<TGofferedSheetLayout> profiled =
        RunDialog(gofferedlayout::SheetLength114, offer, [](TSimpleDlg& dialog) {
            auto* frame = dialog.findChild<TGofferedRoundCulvert114ApportionedFrame*>();
            EXPECT_NE(frame, nullptr);
            if (!frame)
                return dialog.done(mrCancel);
            EXPECT_EQ(dialog.height(),
                      145 + dialog.BottomPanel()->height() + dialog.bvBottomLine()->height());
            EXPECT_EQ(frame->cbGoffer->count(), 3);
            EXPECT_EQ(frame->cbGoffer->currentText(), QStringLiteral("125x26"));
            // Moves off the offered index 1, so that the 2 in the answer can only come from the
            // list and not from the offer passed back.
            frame->cbGoffer->setCurrentIndex(2);
            SaveSeriesArtefact(&dialog, QStringLiteral("GofferedSeries114LayoutDialog"));
            dialog.btnOk()->click();
        });
    ASSERT_TRUE(profiled.has_value());
    // No length was typed in this run, so the frame stays on "Оптимальная": option 1 with no cut.
    EXPECT_EQ(profiled->Option, 1);
    EXPECT_FALSE(profiled->CutLastLink);
    EXPECT_EQ(profiled->ProfileIndex, 2);

    // Cancel gives an empty answer. The last run clicks OK and still expects none, so there the
    // emptiness comes from the kind of question and not from the button.
    EXPECT_FALSE(
        RunDialog(gofferedlayout::SheetLength187, {}, [](TSimpleDlg& d) { d.btnCancel()->click(); }));
    // The general kind's question is not this dialog's.
    EXPECT_FALSE(RunDialog(0, {}, [](TSimpleDlg& d) { d.btnOk()->click(); }));
}

// Goes the whole way: the variant asks the chooser registered for its construction, and the length
// typed in the dialog decides the sections it lays.
TEST(GofferedSeriesLayoutDialog, TheVariantLaysTheLengthChosen) {
    InstallGofferedSeriesCulvertDialogs();
    TGofferedRoundCulvertConstruction114 c;
    Fill114Library(c);
    TTest114Variant v(nullptr);
    v.SetConstruction(&c);
    v.Force(1, 1.5);
    v.ForceEnds(0, 0);
    v.EndsLength = 12.6; // 13.0 with both vertical ends
    // The lookup returns the general chooser type, while the hook that drives the dialog belongs
    // to the derived one. Class GUID and family together pick the entry.
    auto* chooser = dynamic_cast<TGofferedSeriesLayoutDialogChooser*>(
        FindCulvertLayoutChooser(c.GetClassGUID(), QStringLiteral("corrugated")));
    ASSERT_NE(chooser, nullptr);
    chooser->OnDialogCreated = [](TSimpleDlg& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog] {
            auto* frame = dialog.findChild<TGofferedRoundCulvert114ApportionedFrame*>();
            frame->feLengthSegment->setText(QStringLiteral("6"));
            frame->chCut->setChecked(true);
            frame->cbGoffer->setCurrentIndex(0);
            dialog.btnOk()->click();
            // The run ends here, should the steps above not have ended it.
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    };
    // With -1 the variant takes its layout from the dialog. Over 13.0 m the typed 6 m fits twice,
    // 2 × 6 = 12, and the cut leaves a last section of 1.0 m.
    const TCulvertSegments sections = v.LayoutSections(-1);
    chooser->OnDialogCreated = nullptr;
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].Length, 6.0);
    EXPECT_EQ(sections[0].Count, 2);
    EXPECT_DOUBLE_EQ(sections[1].Length, 1.0);
    // The first list entry, index 0, is stored by the variant as profile 1, so the two numbers
    // must not be used for one another.
    EXPECT_EQ(v.CorrugationProfile(), 1);
    // The registrations outlive the test. Both series are taken out, as the install call adds
    // both, or a later layout in this program could open a dialog that nobody answers.
    SetCulvertLayoutChooser(gofferedguids::GofferedRoundCulvertConstruction187, nullptr);
    SetCulvertLayoutChooser(gofferedguids::GofferedRoundCulvertConstruction114, nullptr);
    SetCulvertOwnParamsPages(gofferedguids::GofferedRoundCulvertConstruction187, nullptr);
    SetCulvertOwnParamsPages(gofferedguids::GofferedRoundCulvertConstruction114, nullptr);
}

TEST(GofferedSeriesMainPages, Series114IsForRoadsOnly) {
    InstallCulvertParamsPages();
    InstallGofferedSeriesCulvertDialogs();
    TGofferedRoundCulvertConstruction114 c114;
    TGofferedRoundCulvertConstruction187 c187;
    auto* main114 = dynamic_cast<TFrameCustomGofferedCulvertVariantMainParams*>(c114.GetParamsFrame(0));
    auto* main187 = dynamic_cast<TFrameCustomGofferedCulvertVariantMainParams*>(c187.GetParamsFrame(0));
    ASSERT_NE(main114, nullptr);
    ASSERT_NE(main187, nullptr);
    EXPECT_EQ(main114->cbRoadKind->currentIndex(), 0);
    EXPECT_EQ(main114->cbRoadKind->currentText(), QStringLiteral("Автомобильная"));
    EXPECT_FALSE(main114->cbRoadKind->isEnabled());
    // Free-surface flow would free the road kind of other corrugated pages, not this one's.
    main114->SetFlowRegime(0);
    EXPECT_FALSE(main114->cbRoadKind->isEnabled());
    // The counterpart to the check above: the same call frees the road kind on the 187 page, which
    // shows that the regime does reach the control and that only series 114 holds it fixed.
    main187->SetFlowRegime(0);
    EXPECT_TRUE(main187->cbRoadKind->isEnabled());
    main114->show();
    SaveSeriesArtefact(main114, QStringLiteral("GofferedSeries114MainParams"));
    SetCulvertLayoutChooser(gofferedguids::GofferedRoundCulvertConstruction187, nullptr);
    SetCulvertLayoutChooser(gofferedguids::GofferedRoundCulvertConstruction114, nullptr);
    SetCulvertOwnParamsPages(gofferedguids::GofferedRoundCulvertConstruction187, nullptr);
    SetCulvertOwnParamsPages(gofferedguids::GofferedRoundCulvertConstruction114, nullptr);
    // This test also installed the general pages, so their creators are cleared along with the
    // entries of the two series.
    SetCulvertParamsPageCreators({});
}
