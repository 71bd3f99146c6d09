// The box culvert's layout dialog and frames and its parameter pages, offscreen, with a picture of each
// kept in the build tree (artefacts/ beside the test program).
#include "controls/MessageBoxes.h"
#include "controls/QVclIntEdit.h"
#include "controls/QvclDividerLabel.h"
#include "culverts/box/CulvertsBoxCulvertConstruction.h"
#include "culverts/box/ui/BoxCulvertLayoutDialog.h"
#include "culverts/box/ui/CulvertsBoxCulvertApportionedFrame.h"
#include "culverts/box/ui/CulvertsBoxCulvertVariantFrameMainParams.h"
#include "culverts/box/ui/CulvertsCustomBoxCulvertVariantFrameHoleParams.h"
#include "culverts/box/ui/CulvertsCustomBoxCulvertVariantFramePitchingParams.h"
#include "culverts/model/CulvertsLib.h"
#include "qap/ui/QfcDlgSimple.h"
#include "support/PageActions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

using pageactions::Items;
using pageactions::SaveArtefact;
using pageactions::Selected;

// Runs a question of the chooser with Drive acting on the shown dialog (cancelled should Drive leave
// it running).
template <typename F> auto RunDialog(F&& ask, const std::function<void(TSimpleDlg&)>& drive) {
    // Only the chooser lives here. Its hook queues the drive on the dialog, and the question asked
    // at the end runs the dialog, so the drive fires once that event loop is turning.
    TBoxCulvertLayoutDialogChooser chooser;
    chooser.OnDialogCreated = [&](TSimpleDlg& dialog) {
        // The run ends once the drive is done, should the drive not have ended it.
        QTimer::singleShot(0, &dialog, [&dialog, drive] {
            // A drive that closes the dialog itself leaves it hidden, so the cancel after it is
            // skipped and the drive's own result stands. A drive that returns early is ended as a
            // cancel, which keeps the modal run from hanging the test.
            drive(dialog);
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    };
    return ask(chooser);
}

} // namespace

// The answers are numbers tied to the buttons: 2 before any click, 1 for the 4.03 button and 0 for
// the 3.02 one. The dialog tests further down rely on the same numbers.
TEST(BoxLayoutFrames, DesignedControlsAndTags) {
    TFrameBoxCulvertApportioned frame;
    EXPECT_EQ(frame.width(), 230);
    EXPECT_EQ(frame.height(), 92);
    EXPECT_EQ(frame.dlApportionedVariants->Caption(), QStringLiteral("Выберите вариант раскладки:"));
    EXPECT_EQ(frame.rbOnlySection302->text(), QStringLiteral("Только секциями 3.02"));
    EXPECT_EQ(frame.rbOnlySection403->text(), QStringLiteral("Только секциями 4.03"));
    EXPECT_EQ(frame.GetApportionedVariant(), 2);
    frame.rbOnlySection403->click();
    EXPECT_EQ(frame.GetApportionedVariant(), 1);
    frame.show();
    SaveArtefact(&frame, QStringLiteral("FrameBoxCulvertApportioned"));

    TFrameBoxCulvert3Apportioned north;
    EXPECT_EQ(north.width(), 230);
    EXPECT_EQ(north.height(), 158);
    EXPECT_EQ(north.dlApportionedVariants->Caption(), QStringLiteral("  Вариант раскладки:"));
    EXPECT_EQ(north.dlSegmentLength->Caption(), QStringLiteral("  Длина звеньев: "));
    EXPECT_EQ(north.rbLength1->text(), QStringLiteral("Длиной 1 м"));
    EXPECT_EQ(north.rbLength12->text(), QStringLiteral("Длиной 1 и 2 м"));
    EXPECT_EQ(north.GetApportionedVariant(), 2);
    EXPECT_EQ(north.GetSegmentLength(), 0);
    // The length and the layout must be independent choices. Were all the buttons in one exclusive
    // group, the second click would uncheck the first and the length would fall back from 1.
    north.rbLength12->click();
    north.rbOnlySection302->click();
    EXPECT_EQ(north.GetSegmentLength(), 1);
    EXPECT_EQ(north.GetApportionedVariant(), 0);
    north.show();
    SaveArtefact(&north, QStringLiteral("FrameBoxCulvert3Apportioned"));
}

TEST(BoxLayoutDialog, OrdinaryCaptionsBySizeAndTheCheckedOption) {
    // The argument changes only the captions checked here; the number answered for the 3.02 button
    // is 0 both times.
    for (const bool wide : {true, false}) {
        QStringList captions;
        const std::optional<int32_t> option = RunDialog(
            [&](TBoxCulvertLayoutDialogChooser& c) { return c.ChooseOrdinaryLayout(wide); },
            [&](TSimpleDlg& dialog) {
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Раскладка трубы"));
                auto* frame = dialog.findChild<TFrameBoxCulvertApportioned*>();
                // The texts are copied out while the dialog is up, because the comparison runs
                // after it has closed.
                captions << frame->rbOnlySection302->text() << frame->rbOnlySection403->text();
                // An untouched frame would answer 2, so getting 0 back shows that the click itself
                // reached the chooser's result.
                frame->rbOnlySection302->click();
                SaveArtefact(&dialog, wide ? QStringLiteral("BoxLayoutDialogWide") : QStringLiteral("BoxLayoutDialog"));
                dialog.done(mrOk);
            });
        EXPECT_EQ(option, 0);
        // The bracketed lengths add up to 3 for the 3.02 button and to 4 for the 4.03 one at both
        // sizes: 1+1+1 or 1+2, and 1+1+1+1 or 2+2.
        EXPECT_EQ(captions, wide ? QStringList({"Только секциями 3.02 (1+1+1)", "Только секциями 4.03 (1+1+1+1)"})
                                 : QStringList({"Только секциями 3.02 (1+2)", "Только секциями 4.03 (2+2)"}));
    }
    // A cancelled dialog answers an empty optional. It has to be told apart from 0, which is a
    // real layout, so callers must test for a value first.
    const std::optional<int32_t> cancelled = RunDialog(
        [](TBoxCulvertLayoutDialogChooser& c) { return c.ChooseOrdinaryLayout(false); },
        [](TSimpleDlg& dialog) { dialog.done(mrCancel); });
    EXPECT_FALSE(cancelled.has_value());
}

TEST(BoxLayoutDialog, NorthernAnswersTheLayoutAndTheLinkLength) {
    // Starts as true so that the check for false below also fails if the drive was not run at all.
    bool enabled = true;
    const std::optional<TBoxNorthernLayout> narrow = RunDialog(
        [](TBoxCulvertLayoutDialogChooser& c) { return c.ChooseNorthernLayout(false); },
        [&](TSimpleDlg& dialog) {
            enabled = dialog.findChild<TFrameBoxCulvert3Apportioned*>()->rbLength12->isEnabled();
            dialog.done(mrOk);
        });
    EXPECT_FALSE(enabled);
    // Stops the test here if the dialog gave no answer, as the lines below dereference the
    // optional.
    ASSERT_TRUE(narrow.has_value());
    // Accepted without a click, the dialog answers the frame's starting choices, layout 2 and link
    // length 0.
    EXPECT_EQ(narrow->Layout, 2);
    EXPECT_EQ(narrow->LinkLength, 0);
    const std::optional<TBoxNorthernLayout> chosen = RunDialog(
        [](TBoxCulvertLayoutDialogChooser& c) { return c.ChooseNorthernLayout(true); },
        [&](TSimpleDlg& dialog) {
            auto* frame = dialog.findChild<TFrameBoxCulvert3Apportioned*>();
            // Qt ignores click() on a disabled button, so the link length 1 expected below also
            // proves that this argument enables the button.
            frame->rbLength12->click();
            frame->rbOnlySection403->click();
            SaveArtefact(&dialog, QStringLiteral("BoxNorthernLayoutDialog"));
            dialog.done(mrOk);
        });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->Layout, 1);
    EXPECT_EQ(chosen->LinkLength, 1);
}

namespace {

// The hole page of the program's box construction: free flow, one hole, fill 3.0.
class BoxHolePageTest : public ::testing::Test {
protected:
    // Declared before the page, which is handed its address: members are destroyed in reverse
    // order, so the construction outlives the page.
    TBoxCulvertConstruction Construction;
    TFrameCustomBoxCulvertVariantHoleParams Page;
    int32_t WidthEvents = 0;

    // Sets everything the width list depends on except the foundation type, which the tests choose
    // afterwards. The counter is hooked up first, so width changes raised by the setters are
    // counted too.
    void Open(double discharge) {
        Page.OnHoleWidthChange = [this](ICulvertParamsPage*) { ++WidthEvents; };
        Page.SetConstruction(&Construction);
        Page.SetFlowRegime(0);
        Page.SetDischarge(discharge);
        Page.SetFillHeight(3.0);
    }
    // In Qt, setCurrentIndex does not emit activated, so the signal is sent by hand. A type the
    // list does not offer gives index -1 and clears the selection instead of failing.
    void ChooseBasis(int32_t type) {
        Page.cbBasisType->setCurrentIndex(Page.cbBasisType->findText(BasisTypeToStr(type)));
        // As the user's choice: the page's handlers of the list.
        emit Page.cbBasisType->activated(Page.cbBasisType->currentIndex());
    }
    // Here the page's handler is called directly after the selection. The text must match a whole
    // item: "2" does not find "2.5".
    void ChooseWidth(const QString& width) {
        Page.cbHoleWidth->setCurrentIndex(Page.cbHoleWidth->findText(width));
        Page.cbHoleWidthChange();
    }
};

} // namespace

TEST_F(BoxHolePageTest, ASingleWidthSelectsItselfAndFillsHeightsAndHeads) {
    Open(25);
    ChooseBasis(3);
    EXPECT_EQ(Items(Page.cbHoleWidth), QStringList{"4"});
    EXPECT_EQ(Selected(Page.cbHoleWidth), QStringLiteral("4"));
    // At least one event is required, not an exact number, so the page may announce the width more
    // than once while it refills its lists.
    EXPECT_GE(WidthEvents, 1);
    EXPECT_EQ(Page.GetHoleWidth(), 4.0);
    EXPECT_EQ(Selected(Page.cbHoleHeight), QStringLiteral("2.5"));
    EXPECT_EQ(Selected(Page.cbInHead), QStringLiteral("Нормальный"));
    EXPECT_EQ(Selected(Page.cbOutHead), QStringLiteral("Нормальный"));
    QString message;
    Page.Validate(message);
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    Page.resize(692, 300);
    Page.show();
    SaveArtefact(&Page, QStringLiteral("FrameCustomBoxCulvertVariantHoleParams"));
}

// At discharge 14 type 3 offers 2, 2.5, 3 and 4, and type 1 only 2 and 2.5. A chosen 2.5 is in
// both lists and survives the change; a chosen 3 drops out, which leaves no width selected, an
// empty height list and a message from Validate.
TEST_F(BoxHolePageTest, AFoundationChangeKeepsAWidthStillOffered) {
    Open(14);
    ChooseBasis(3);
    EXPECT_EQ(Items(Page.cbHoleWidth), (QStringList{"2", "2.5", "3", "4"}));
    ChooseWidth(QStringLiteral("2.5"));
    ChooseBasis(1);
    EXPECT_EQ(Items(Page.cbHoleWidth), (QStringList{"2", "2.5"}));
    EXPECT_EQ(Selected(Page.cbHoleWidth), QStringLiteral("2.5"));
    EXPECT_EQ(Selected(Page.cbHoleHeight), QStringLiteral("2"));
    ChooseBasis(3);
    ChooseWidth(QStringLiteral("3"));
    ChooseBasis(1);
    EXPECT_EQ(Selected(Page.cbHoleWidth), QString());
    EXPECT_EQ(Page.cbHoleHeight->count(), 0);
    QString message;
    Page.Validate(message);
    EXPECT_EQ(message, QStringLiteral("Неверно задан размер трубы. Измените размер трубы или начальные данные: "
                                      "режим протекания, расход воды или отметку русла"));
}

namespace {

// The program's box construction with no size for two holes.
class TNoTwoHolesConstruction : public TBoxCulvertConstruction {
public:
    // Only a count of two is refused, with an empty list; other counts get the real construction's
    // widths. The page can thus be led into a dead end and back by changing the count alone.
    THoleWidths GetHoleWidths(int32_t holeCount, int32_t passing, double discharge, double fillHeight,
                              int32_t basisType, uint8_t roadKind, uint8_t culvertKind) override {
        if (holeCount == 2)
            return {};
        return TBoxCulvertConstruction::GetHoleWidths(holeCount, passing, discharge, fillHeight, basisType, roadKind,
                                                      culvertKind);
    }
};

} // namespace

// Two holes where no width fits are refused once, as the user leaves the count; the count set back to one
// offers several widths, and the focus walks on to them without a word: nothing is refused then.
TEST_F(BoxHolePageTest, ARefusedCountIsToldOnceAndOfferedWidthsAreNotRefused) {
    TRecordingMessageBoxes boxes;
    TNoTwoHolesConstruction construction;
    Page.SetConstruction(&construction);
    Page.SetFlowRegime(0);
    Page.SetDischarge(14);
    Page.SetFillHeight(3.0);
    ChooseBasis(3);
    // The focus steps below need several widths with none chosen. A single width would select
    // itself, and there would be no unchosen width to walk past.
    ASSERT_GT(Page.cbHoleWidth->count(), 1);
    ASSERT_EQ(Page.cbHoleWidth->currentIndex(), -1);
    Page.resize(692, 300);
    Page.show();
    Page.activateWindow();
    // A widget reports focus only while its window is the active one, so the window is activated
    // and the events processed before any focus is checked.
    QApplication::setActiveWindow(&Page);
    QCoreApplication::processEvents();
    // The key goes straight to the given widget, and the events are processed afterwards so that
    // work the page queues on a focus change is done before the checks.
    const auto tabOut = [](QWidget* from) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(from, &tab);
        QCoreApplication::processEvents();
    };
    Page.ieHoleCount->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Page.ieHoleCount->hasFocus());

    Page.ieHoleCount->setText(QStringLiteral("2"));
    tabOut(Page.ieHoleCount);
    ASSERT_EQ(Page.cbHoleWidth->count(), 0);
    // Comparing the whole list with one text checks both the wording and that the message was
    // shown just once.
    EXPECT_EQ(boxes.Texts(),
              std::vector<QString>{QStringLiteral("Невозможно подобрать размер трубы. Попытайтесь изменить режим "
                                                  "протекания, расход воды, отметку русла, тип фундамента или "
                                                  "количество очков")});
    // The refusal returns the focus to the count, the field the user has to correct.
    EXPECT_TRUE(Page.ieHoleCount->hasFocus());

    // Forgets the refusal just checked, so the emptiness checks below concern only what the page
    // says from here on.
    boxes.Shown.clear();
    Page.ieHoleCount->setText(QStringLiteral("1"));
    tabOut(Page.ieHoleCount);
    EXPECT_GT(Page.cbHoleWidth->count(), 1);
    // The streamed text is evaluated only when the check fails, and then the list has a first
    // element to read.
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front().toStdString();
    EXPECT_TRUE(Page.cbHoleWidth->hasFocus());
    // On to the heights, a width not yet chosen: back to the widths, still without a word.
    tabOut(Page.cbHoleWidth);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(Page.cbHoleWidth->hasFocus());
    // With a width chosen, the same Tab that was turned back above now gets through to the
    // heights.
    ChooseWidth(QStringLiteral("2"));
    tabOut(Page.cbHoleWidth);
    EXPECT_TRUE(Page.cbHoleHeight->hasFocus());
    EXPECT_TRUE(boxes.Texts().empty());
}

// The pitching lists stay empty until the hole width arrives, even with discharge, count and size
// set. The width then fills five channel entries but only four slope entries on each side.
TEST(BoxPitchingPage, RiprapLastShortensTheSlopesAndSetsBothChannels) {
    TBoxCulvertConstruction construction;
    TFrameCustomBoxCulvertVariantPitchingParams page;
    page.SetConstruction(&construction);
    page.SetDischarge(7.0);
    page.SetHoleCount(1);
    page.SetHoleSize(2.5);
    EXPECT_EQ(page.cbPitchingInChannel->count(), 0);
    page.SetHoleWidth(3.0);
    EXPECT_EQ(page.cbPitchingInChannel->count(), 5);
    EXPECT_EQ(page.cbPitchingOutChannel->count(), 5);
    EXPECT_EQ(page.cbPitchingInSlope->count(), 4);
    EXPECT_EQ(page.cbPitchingOutSlope->count(), 4);
    // One choice of type is expected to set the inlet and the outlet channel alike, both to 3. The
    // handler is called by hand, as the index is changed from code.
    page.cbPitchingType->setCurrentIndex(page.cbPitchingType->findText(QStringLiteral("Каменная наброска (русло)")));
    page.cbPitchingTypeChange();
    EXPECT_EQ(page.GetInChannelPitching(), 3);
    EXPECT_EQ(page.GetOutChannelPitching(), 3);
    page.resize(692, 300);
    page.show();
    SaveArtefact(&page, QStringLiteral("FrameCustomBoxCulvertVariantPitchingParams"));
}

TEST(BoxMainPage, SemiPressureSetsOrdinaryConditionsAndLocksThem) {
    TFrameBoxCulvertVariantMainParams page;
    // Counts both causes of a change: the user's choice of kind 1 makes it 1, and semi-pressure
    // flow forcing the kind back to 0 makes it 2.
    int32_t conditions = 0;
    page.OnConditionsChange = [&](ICulvertParamsPage*) { ++conditions; };
    EXPECT_EQ(page.cbKind->count(), 2);
    EXPECT_FALSE(page.cbRoadKind->isEnabled());
    page.cbKind->setCurrentIndex(1);
    page.cbKindChange();
    EXPECT_TRUE(page.cbRoadKind->isEnabled());
    EXPECT_EQ(page.GetKind(), 1);
    page.SetFlowRegime(1);
    EXPECT_EQ(page.GetKind(), 0);
    EXPECT_FALSE(page.cbKind->isEnabled());
    EXPECT_EQ(conditions, 2);
    // Free flow unlocks the list of kinds again, so the lock lasts only as long as the
    // semi-pressure regime.
    page.SetFlowRegime(0);
    EXPECT_TRUE(page.cbKind->isEnabled());
    page.resize(692, 300);
    page.show();
    SaveArtefact(&page, QStringLiteral("FrameBoxCulvertVariantMainParams"));
}
