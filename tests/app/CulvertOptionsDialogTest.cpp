// The properties and comment dialog: the summaries written into the comments, the checks on OK (Yes
// returns to the control named, No applies what was entered), the variant replaced at its place and the
// clones that OK adds and Cancel drops.
#include "CulvertOptionsDialog.h"
#include "AppTestSupport.h"
#include "CulvertFrame.h"
#include "CulvertVariantFrame.h"
#include "ProjectFrame.h"

#include "controls/CadGrids.h"
#include "controls/QVclFloatEdit.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "qfc/SysUtils.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Runs Script while the dialog shows instead of a modal loop; the script closes it through its buttons.
class TScriptedOptionsDialog : public TCulvertOptionsDialog {
public:
    using TCulvertOptionsDialog::TCulvertOptionsDialog;
    // Runs once inside ShowModal, in place of the user. It has to record by itself what it sees of
    // the open dialog, because the dialog is closed by the time the Edit or Clone call returns.
    std::function<void(TScriptedOptionsDialog&)> Script;
    // File name of a screenshot to keep; left empty, none is taken.
    QString Picture;

protected:
    // Replaces the modal loop with one straight pass: show, let pending events run, take the
    // picture, run the script, return the result. The Edit and Clone methods therefore run to
    // their end without anyone clicking.
    int ShowModal() override {
        show();
        QApplication::processEvents();
        // Taken before the script runs, so the picture shows the dialog as it was filled from the
        // object, not what the script entered.
        if (!Picture.isEmpty()) {
            EXPECT_TRUE(grab().save(ArtefactPath(Picture)));
        }
        if (Script)
            Script(*this);
        // A script that leaves the dialog open, or no script at all, ends as a cancel. Without
        // this a dialog kept open by a Yes answer would stay on screen after the call.
        if (isVisible())
            done(mrCancel);
        // The value set by done(), whether a button in the script or the cancel above called it.
        return result();
    }
};

class CulvertOptionsDialogTest : public AppEnvironment {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        // QFile::copy does not create missing directories, so the target has to exist before the
        // copy.
        QDir().mkpath(FDir.filePath("Hats"));
        QFile::copy(QStringLiteral(VELTA_SOURCE_DIR "/data/Hats/CrossSection.htf"),
                    FDir.filePath("Hats/CrossSection.htf"));
        InstallCulvertParamsPages();
        MakeDM();
    }
    // A culvert every check passes.
    TCulvert* GoodCulvert(const QString& name) {
        // The four setters give the ground type, cohesion, passing and discharge values the checks
        // accept. A test can then spoil one field and know that the question it gets is about that
        // field.
        TCulvert* culvert = AddCulvert(name);
        culvert->SetGroundType(1);
        culvert->SetCohesion(0);
        culvert->SetPassing(0);
        culvert->SetExpense(1.0);
        return culvert;
    }
    // Clicks the real button, so the checks run as they do for a user. The click is handled before
    // this returns, so the answers to the message boxes must be in Boxes.Answers beforehand.
    static void Ok(TCulvertOptionsDialog& dialog) { dialog.btnOk()->click(); }
};

TEST_F(CulvertOptionsDialogTest, SummariesOfProjectAndCulvert) {
    TScriptedOptionsDialog empty(*DM);
    QString shown;
    empty.Script = [&](TScriptedOptionsDialog& d) { shown = d.ProjectFrame()->GetComments(); };
    Project()->SetName("P");
    // With 1 as the second argument the comment field opens holding the generated summary. The
    // script does not close the dialog, so ShowModal cancels it and the call returns false.
    EXPECT_FALSE(empty.EditProject(Project(), 1));
    EXPECT_EQ(shown, "Число объектов: 0");
    EXPECT_EQ(empty.windowTitle(), "Свойства проекта");

    TCulvert* culvert = AddCulvert("A");
    // Kilometre-style station of two parts: {5, 12.5} is written as "5+12.50" in both summaries
    // below.
    culvert->SetStation({5, 12.5});
    AddVariant(culvert, "V1");
    AddVariant(culvert, "V2");
    EXPECT_EQ(TCulvertOptionsDialog::ProjectSummary(*Project()),
              "Число объектов: 1\r\n\r\nНазвание: A\r\nПикет: 5+12.50");
    // The angle of 90, the discharge of 2.00 and the width of 12.000 are not set here. They come
    // with the culvert from AddCulvert, so other defaults there would change this text.
    EXPECT_EQ(TCulvertOptionsDialog::CulvertSummary(*culvert),
              "Число конструкций: 2\r\n\r\nПикет: 5+12.50\r\n\r\n"
              "Угол пересечения водотока продольную ось дороги: 90.00 °\r\n\r\nТип грунта: " +
                  GroundTypeToStr(culvert->GroundType()) +
                  "\r\n\r\nРежим протекания: " + PassingToStr(culvert->Passing()) +
                  "\r\n\r\nГлубина промерзания: 0.000 м\r\n\r\nРасход воды: 2.00 м^2/c\r\n\r\n"
                  "Ширина земполотна: 12.000 м");

    // Cancel keeps the comment; the summary shows in the comment field.
    culvert->PutComments("old");
    TScriptedOptionsDialog dialog(*DM);
    dialog.Picture = "OptionsDialogCulvertComment.png";
    dialog.Script = [&](TScriptedOptionsDialog& d) {
        // The field shows the new summary although "old" is stored; the stored comment would
        // change on OK, and this script cancels.
        shown = d.CulvertFrame()->GetComments();
        d.btnCancel()->click();
    };
    EXPECT_FALSE(dialog.EditCulvert(culvert, 1));
    // The comment field keeps the lines, whatever line break it shows them with.
    EXPECT_TRUE(shown.startsWith("Число конструкций: 2\n") || shown.startsWith("Число конструкций: 2\r\n"))
        << shown.toStdString();
    EXPECT_EQ(culvert->Comments(), "old");
    EXPECT_EQ(dialog.windowTitle(), "Свойства объекта");
}

TEST_F(CulvertOptionsDialogTest, VariantSummaryListsMessagesThenParameters) {
    TCulvert* culvert = AddCulvert("A");
    TAppVariant* variant = AddVariant(culvert, "V");
    variant->Warnings = {"w1"};
    variant->Errors = {"e1", "e2"};
    const QString text = TCulvertOptionsDialog::VariantSummary(*variant);
    // The expected text begins with the variant's own info messages instead of a fixed string. The
    // check that the list is not empty keeps the comparison from passing without any info line.
    QStringList info;
    variant->GetInfoMessages(info);
    ASSERT_FALSE(info.isEmpty());
    // The order is info, warnings, errors, then parameters, with an empty line between the groups
    // and two after the errors. Lines inside a group, such as e1 and e2, follow each other
    // directly.
    EXPECT_TRUE(text.startsWith(
        info.join("\r\n") +
        "\r\n\r\nw1\r\n\r\ne1\r\ne2\r\n\r\n\r\nТип проектируемой трубы: Тестовая"
        "\r\n\r\nОтметка русла: 100.000 м\r\n\r\n"
        "Высота насыпи: 6.000\r\n\r\nУглубление русла: 0.000 м\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\r\n\r\nЧисло отверстий: " + QString::number(variant->HoleCount()) + "\r\n"));
    EXPECT_TRUE(text.endsWith("\r\n\r\n"));

    // Ground 102 at the axis over a channel at 100: the channel lies 2 m deep.
    TCulvert* deep = AddCulvert("B");
    // The section is emptied first so that just the three points below describe the ground, level
    // at 102 from -40 to 40.
    deep->ClearEgSection();
    deep->AddEgSectionPoint(-40, 102, 0);
    deep->AddEgSectionPoint(0, 102, 0);
    deep->AddEgSectionPoint(40, 102, 0);
    TAppVariant* sunk = AddVariant(deep, "S");
    EXPECT_TRUE(TCulvertOptionsDialog::VariantSummary(*sunk).contains(
        "\r\n\r\nУглубление русла: 2.000 м\r\n\r\nУклон трубы: 10.0"))
        << TCulvertOptionsDialog::VariantSummary(*sunk).toStdString();
}

TEST_F(CulvertOptionsDialogTest, ProjectNameQuestionYesReturnsNoSavesTheEmptyName) {
    Project()->SetName("P");
    TScriptedOptionsDialog dialog(*DM);
    bool stayed = false;
    dialog.Script = [&](TScriptedOptionsDialog& d) {
        // Leaves the tab that holds the name, so finding tab 0 afterwards proves that the dialog
        // itself went back to the faulty control.
        d.ProjectFrame()->pcCulvertProject->setCurrentIndex(1);
        d.ProjectFrame()->SetName("");
        Boxes.Answers = {mrYes};
        Ok(d);
        // focusWidget() names the child that holds the focus within the dialog, so the check does
        // not need the window to be the active one.
        stayed = d.isVisible() && d.ProjectFrame()->pcCulvertProject->currentIndex() == 0 &&
                 d.focusWidget() == d.ProjectFrame()->eProjectName;
        // The name is still empty, so the second OK asks the same question; answered No, it stores
        // the name and closes the dialog.
        Boxes.Answers = {mrNo};
        Ok(d);
    };
    EXPECT_TRUE(dialog.EditProject(Project(), 0));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Boxes.Texts().front(),
              "Не задано имя проекта.\r\nВернуться к редактированию некорректно заданных данных?");
    EXPECT_EQ(Boxes.Shown.front().Buttons, mbYes | mbNo);
    // The expected name is whatever SetName("") leaves in a new project, so the check does not
    // depend on how an empty name is stored.
    TCulvertProject unnamed;
    unnamed.SetName("");
    EXPECT_EQ(Project()->Name(), unnamed.Name());
    EXPECT_NE(Project()->Name(), "P");
}

TEST_F(CulvertOptionsDialogTest, CulvertChecksInOrderYesKeepsTheDialogNoApplies) {
    const QString suffix = ".\r\nВернуться к редактированию некорректно заданных данных?";
    // One faulty input: Spoil breaks a single field, Text is the expected question without its
    // suffix, and Tab and Control are where a Yes must lead. An empty Text marks the discharge
    // case, whose message contains a limit worked out below.
    struct TCase {
        std::function<void(TCulvertFrame&)> Spoil;
        QString Text;
        int Tab;
        std::function<QWidget*(TCulvertFrame&)> Control;
    };
    const std::vector<TCase> cases = {
        {[](TCulvertFrame& f) { f.SetName(""); }, "Не задано имя объекта", 0,
         [](TCulvertFrame& f) -> QWidget* { return f.eCulvertName; }},
        {[](TCulvertFrame& f) { f.feAngle->setText(""); },
         "Неверно задано направление водотока. Задайте угол пересечения не менее 0° и не более 180°", 1,
         [](TCulvertFrame& f) -> QWidget* { return f.feAngle; }},
        {[](TCulvertFrame& f) { f.cbPassing->setCurrentIndex(-1); }, "Неверно задан режим протекания", 1,
         [](TCulvertFrame& f) -> QWidget* { return f.cbPassing; }},
        {[](TCulvertFrame& f) { f.feExpense->SetValue(0); }, "", 1,
         [](TCulvertFrame& f) -> QWidget* { return f.feExpense; }},
        {[](TCulvertFrame& f) { f.cbGroundType->setCurrentIndex(-1); }, "Неверно задан тип грунта", 1,
         [](TCulvertFrame& f) -> QWidget* { return f.cbGroundType; }},
        {[](TCulvertFrame& f) { f.cbCohesion->setCurrentIndex(-1); }, "Неверно задан тип связности грунта", 1,
         [](TCulvertFrame& f) -> QWidget* { return f.cbCohesion; }},
    };
    // The upper limit in the discharge message is the largest GetMaxDischarge(0) among the
    // library's constructions. Children of another type fail the cast and are skipped.
    double largest = 0;
    for (int32_t i = 0; i < Project()->Library().Count(); ++i)
        if (auto* c = dynamic_cast<TCulvertConstruction*>(Project()->Library().GetChild(i)))
            largest = std::max(largest, c->GetMaxDischarge(0));
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        const QString text =
            c.Text.isEmpty()
                ? Format("Неверно задан расход воды. Задайте расход воды больше нуля и не более %1.2f",
                         {largest})
                : c.Text;
        // Both answers start from a new culvert, so a comment stored by one run cannot show up in
        // the other.
        for (const bool yes : {true, false}) {
            TCulvert* culvert = GoodCulvert(QStringLiteral("C%1").arg(i));
            // Drops the boxes of the previous run; front() below would otherwise still return the
            // first case's question.
            Boxes.Shown.clear();
            TScriptedOptionsDialog dialog(*DM);
            bool open = false, onTab = false, focused = false;
            dialog.Script = [&](TScriptedOptionsDialog& d) {
                TCulvertFrame& f = *d.CulvertFrame();
                f.mCulvertComment->setPlainText("entered");
                c.Spoil(f);
                Boxes.Answers = {yes ? mrYes : mrNo};
                Ok(d);
                // Read inside the script, while a Yes still has the dialog open. After the script
                // ShowModal cancels it, and the three values would be lost.
                open = d.isVisible();
                onTab = f.pcCulvertFrame->currentIndex() == c.Tab;
                focused = d.focusWidget() == c.Control(f);
            };
            const bool ok = dialog.EditCulvert(culvert, 0);
            ASSERT_FALSE(Boxes.Shown.empty()) << text.toStdString();
            EXPECT_EQ(Boxes.Shown.front().Text, text + suffix);
            if (yes) {
                EXPECT_TRUE(open && onTab && focused) << text.toStdString();
                EXPECT_FALSE(ok);
                // After Yes the run ends in that cancel, so the text typed into the comment field
                // does not reach the culvert.
                EXPECT_EQ(culvert->Comments(), "");
            } else {
                EXPECT_FALSE(open);
                EXPECT_TRUE(ok);
                // After No the comment is stored together with the rest, which shows that one
                // faulty field does not hold back the others.
                EXPECT_EQ(culvert->Comments(), "entered") << text.toStdString();
            }
        }
    }
}

TEST_F(CulvertOptionsDialogTest, EditedVariantReplacesTheOldOneAtItsPlaceAndStaysFinal) {
    TCulvert* culvert = GoodCulvert("A");
    AddVariant(culvert, "V1");
    TAppVariant* second = AddVariant(culvert, "V2");
    AddVariant(culvert, "V3");
    culvert->SetSelectedIndex(1);
    DM->SetCurrentCulvert(culvert);
    DM->SetCurrentVariant(second);
    // Taken before the edit, because OK puts a new object in the list in place of this one and the
    // old pointer is not used afterwards.
    const QUuid oldId = second->ObjectId();
    TScriptedOptionsDialog dialog(*DM);
    dialog.Picture = "OptionsDialogVariant.png";
    dialog.Script = [&](TScriptedOptionsDialog& d) {
        d.VariantFrame()->SetName("V2 new");
        Ok(d);
    };
    EXPECT_TRUE(dialog.EditVariant(second, 0));
    EXPECT_EQ(dialog.windowTitle(), "Свойства трубы");
    TCulvertVariants& list = culvert->GetVariants();
    ASSERT_EQ(list.GetCount(), 3);
    // Index 1 is the place V2 had. The new object carries a new id and the same construction, and
    // its neighbours V1 and V3 stay at 0 and 2.
    TCulvertVariant* fresh = list.GetVariant(1);
    EXPECT_NE(fresh->ObjectId(), oldId);
    EXPECT_EQ(fresh->Name(), "V2 new");
    EXPECT_EQ(fresh->Construction(), Construction());
    EXPECT_EQ(list.GetVariant(0)->Name(), "V1");
    EXPECT_EQ(list.GetVariant(2)->Name(), "V3");
    EXPECT_EQ(culvert->SelectedIndex(), 1);
    EXPECT_EQ(DM->CurrentVariant(), fresh);
    // The tree shows the new variant in its place.
    QStandardItem* culvertNode = DM->Tree().item(0)->child(0);
    ASSERT_EQ(culvertNode->rowCount(), 3);
    // The node must refer to the new object; one still holding the replaced variant would pass the
    // row count above and fail here.
    EXPECT_EQ(TDMCulverts::NodeObject(culvertNode->child(1)), fresh);
}

TEST_F(CulvertOptionsDialogTest, NoConstructionSelectedKeepsTheDialogAndTheOldVariant) {
    TCulvert* culvert = GoodCulvert("A");
    TAppVariant* variant = AddVariant(culvert, "V");
    TScriptedOptionsDialog dialog(*DM);
    bool open = false;
    dialog.Script = [&](TScriptedOptionsDialog& d) {
        d.VariantFrame()->cbCulvertConstruction->setCurrentIndex(-1);
        // A No is prepared, yet it does not get the dialog past this check: without a construction
        // no variant can be built to replace the old one.
        Boxes.Answers = {mrNo};
        Ok(d);
        open = d.isVisible();
    };
    EXPECT_FALSE(dialog.EditVariant(variant, 0));
    EXPECT_TRUE(open);
    // The last box is compared, as other questions may come before it. Its text lacks the offer to
    // go back, unlike the questions that No can override.
    EXPECT_EQ(Boxes.Texts().back(), "Неверно задан тип трубы");
    ASSERT_EQ(culvert->GetVariants().GetCount(), 1);
    EXPECT_EQ(culvert->GetVariants().GetVariant(0), variant);
    EXPECT_EQ(variant->Name(), "V");
}

TEST_F(CulvertOptionsDialogTest, ClonedCulvertIsIndependentAndCancelDropsIt) {
    TCulvert* original = GoodCulvert("A");
    AddVariant(original, "V1");
    AddVariant(original, "V2");
    {
        // No script, so the dialog is cancelled; the count of 1 shows that the clone does not stay
        // in the project.
        TScriptedOptionsDialog dialog(*DM);
        EXPECT_FALSE(dialog.CloneCulvert(Project(), original));
        EXPECT_EQ(Project()->GetCulverts().GetCount(), 1);
    }
    TScriptedOptionsDialog dialog(*DM);
    dialog.Script = [&](TScriptedOptionsDialog& d) {
        EXPECT_EQ(d.CulvertFrame()->GetName(), "A");
        d.CulvertFrame()->SetName("B");
        Ok(d);
    };
    EXPECT_TRUE(dialog.CloneCulvert(Project(), original));
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 2);
    TCulvert* copy = Project()->GetCulverts().GetCulvert(1);
    EXPECT_EQ(copy->Name(), "B");
    EXPECT_EQ(original->Name(), "A");
    EXPECT_NE(copy->ObjectId(), original->ObjectId());
    EXPECT_EQ(DM->CurrentCulvert(), copy);
    ASSERT_EQ(copy->GetVariants().GetCount(), 2);
    // Both the pointers and the ids must differ. Shared variants would let an edit of the copy
    // reach the original, which the renaming below checks once more.
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy->GetVariants().GetVariant(i), original->GetVariants().GetVariant(i));
        EXPECT_NE(copy->GetVariants().GetVariant(i)->ObjectId(),
                  original->GetVariants().GetVariant(i)->ObjectId());
    }
    EXPECT_EQ(copy->GetVariants().GetVariant(1)->Name(), "V2");
    copy->GetVariants().GetVariant(0)->SetName("renamed");
    EXPECT_EQ(original->GetVariants().GetVariant(0)->Name(), "V1");
    // Two rows, one for the original and one for the accepted copy; the cancelled clone has left
    // no node behind.
    EXPECT_EQ(DM->Tree().item(0)->rowCount(), 2);
}

TEST_F(CulvertOptionsDialogTest, ClonedVariantIsAppendedAndMadeCurrent) {
    TCulvert* culvert = GoodCulvert("A");
    TAppVariant* original = AddVariant(culvert, "V");
    original->SetGradient(12);
    DM->SetCurrentCulvert(culvert);
    {
        TScriptedOptionsDialog dialog(*DM);
        EXPECT_FALSE(dialog.CloneVariant(culvert, original));
        EXPECT_EQ(culvert->GetVariants().GetCount(), 1);
    }
    TScriptedOptionsDialog dialog(*DM);
    dialog.Script = [&](TScriptedOptionsDialog& d) {
        d.VariantFrame()->SetName("V copy");
        Ok(d);
    };
    EXPECT_TRUE(dialog.CloneVariant(culvert, original));
    ASSERT_EQ(culvert->GetVariants().GetCount(), 2);
    TCulvertVariant* copy = culvert->GetVariants().GetVariant(1);
    EXPECT_EQ(copy->Name(), "V copy");
    EXPECT_EQ(original->Name(), "V");
    EXPECT_NE(copy->ObjectId(), original->ObjectId());
    // The culvert's selected variant and the data module's current variant are separate: cloning
    // moves the current one to the copy, while the selected index stays on the original.
    EXPECT_EQ(culvert->SelectedIndex(), 0);
    EXPECT_EQ(DM->CurrentVariant(), copy);
}

} // namespace

namespace {

// A page hides the dialog while the user picks a point in the cross-section: the dialog's modal run
// must go on until it is shown again and closed with OK.
TEST_F(CulvertOptionsDialogTest, HidingTheDialogForAPickDoesNotEndIt) {
    Project()->SetName("P");
    // The plain class is used here, since the scripted one replaces ShowModal, the very loop this
    // test is about.
    TCulvertOptionsDialog dialog(*DM);
    bool hiddenWhileRunning = false;
    // Queued before EditProject and run by the event loop inside it. The second timer gives that
    // loop a turn while the dialog is hidden. QDialog::exec() ends when its dialog is hidden, and
    // a run ending that way would make EditProject return false.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.hide();
        QTimer::singleShot(0, &dialog, [&] {
            hiddenWhileRunning = !dialog.isVisible();
            dialog.show();
            dialog.ProjectFrame()->SetName("Q");
            dialog.btnOk()->click();
            // Ends the run should the OK above not have ended it.
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    });
    EXPECT_TRUE(dialog.EditProject(Project(), 0));
    EXPECT_TRUE(hiddenWhileRunning);
    EXPECT_EQ(Project()->Name(), "Q");
}

} // namespace
