// The culvert program as it starts and ends: the start-up with its switches, the main window's new,
// open and save flows with their questions, the combo boxes, the menu lock of a point pick, the help
// items, the open-project window and the splash. Message boxes, file choosers and the wizard answer
// from scripts; the modal windows are answered from the event loop.
#include "CulvertProgram.h"
#include "AppTestSupport.h"
#include "CulvertPointPick.h"
#include "CulvertWizardRunner.h"
#include "CulvertsFormCulvertView.h"
#include "FormOpenProject.h"
#include "StartImageForm.h"
#include "VeltaCulvertApplication.h"
#include "VtCulvertsFormMain.h"
#include "controls/ColorComboEdit.h"
#include "controls/FileChooser.h"
#include "controls/MessageBoxes.h"
#include "qap/ui/EnvOpts.h"
#include "qap/ui/QapDlgMenuShortcutConfigure.h"
#include "qap/ui/QapFrameMenuShortcutConfigure.h"
#include "qap/ui/QapShell.h"
#include "qap/ui/QvtapFrameCommonEnvironmentProps.h"
#include "qvtap/QvtapUtils.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Reports the path given at construction as the program file, so whatever asks the application
// where it runs from gets a place under the fixture's directory and not the test binary.
class TTestCulvertApplication : public TVeltaCulvertApplication {
public:
    explicit TTestCulvertApplication(QString programFile) : FProgramFile(std::move(programFile)) {}
    QString ProgramFileName() const override { return FProgramFile; }

private:
    QString FProgramFile;
};

// Runs Act on the next modal window the event loop shows.
void WhenModal(std::function<void(QDialog*)> act) {
    // A modal window blocks its caller in a nested event loop, so the answer has to come from a
    // timer that fires inside that loop. Arm it before the call that opens the window. The timer
    // has no parent and frees itself once it has met a dialog.
    auto* timer = new QTimer();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        // The cast gives null both when nothing is modal and when the modal widget is no QDialog.
        // In either case, and while the dialog is not yet visible, the next tick 5 ms later tries
        // again.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        // Stopped before act runs, because act may open a further modal window, whose loop would
        // let this timer fire a second time on it. deleteLater and not delete, since the code is
        // still inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

void PressKey(QWidget* widget, int key) {
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack and
    // its effect can be checked right after the return.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

class CulvertProgramTest : public TestFamilyEnvironment {
protected:
    void SetUp() override {
        TestFamilyEnvironment::SetUp();
        SetCulvertWizardHook(
            [this](TCulvertWizardMode mode, QWidget*, TCulvertProject* project, TCulvert*, TCulvertVariant*) {
                // Each run is recorded before the answer is given, cancelled runs included, so
                // tests can check which wizards ran and in what order.
                WizardRuns.push_back(mode);
                // A confirmed new-project run does what a user would have done in the wizard: it
                // leaves one culvert with one variant in the project. Other modes and a cancelled
                // run change nothing.
                if (WizardAnswer == 1 && mode == TCulvertWizardMode::NewProject && project != nullptr)
                    AddCulvert(*project, QStringLiteral("ПК 1+00"), 1);
                return WizardAnswer;
            });
    }
    void TearDown() override {
        // The program goes first, while the hooks and the environment it may still call are in
        // place. The wizard hook captures this fixture, so it is taken out before the fixture
        // ends.
        Program.reset();
        SetCulvertWizardHook({});
        SetShellOpenUrlHook({});
        TestFamilyEnvironment::TearDown();
    }

    void Start(const QStringList& switches) {
        const QString program = FDir.filePath("bin/prog");
        // The list has the shape of a command line, program path first and switches after it. If
        // Program is already set, the new one is built before the assignment frees the old one, so
        // a test that starts twice resets Program in between.
        Program = std::make_unique<TCulvertProgram>(QStringList{program} + switches, [program] {
            return std::make_unique<TTestCulvertApplication>(program);
        });
        // Shows the window without entering an event loop. What the start has posted waits until
        // the test calls Settle, which leaves room to arm WhenModal after Start.
        Program->ShowMainForm();
    }
    // The posted start message and whatever it shows.
    static void Settle() {
        // Several passes, since handling one event may post another. A modal window opened in a
        // pass runs its own loop there, so Settle returns only after that window has been
        // answered.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // These accessors dereference the running program's objects, so they hold only between Start
    // and the reset of Program.
    TCulvertAppMainForm& Main() const { return *CulvertAppMainForm(); }
    TDMCulverts& DM() const { return *DMCulverts(); }
    // Asked for afresh at each call; do not keep the pointer across an open command.
    TCulvertProject* Project() const { return DM().GetProject(); }

    // A culvert of the test family with Variants variants.
    static TCulvert* AddCulvert(TCulvertProject& project, const QString& name, int variants) {
        TCulvert* culvert = project.GetCulverts().AddCulvert();
        culvert->PutName(name);
        culvert->SetExpense(2.0);
        // An embankment with its crest at 106 between the road edges at -6 and 6 and its feet at
        // 100 at -15 and 15: a rise of 6 over 9, a slope of 1 to 1.5.
        culvert->AddFgSectionPoint(-15, 100, 0);
        culvert->AddFgSectionPoint(-6, 106, LeftRoadEdgeCode);
        culvert->AddFgSectionPoint(6, 106, RightRoadEdgeCode);
        culvert->AddFgSectionPoint(15, 100, 0);
        // Flat ground at level 100, wider than the embankment on both sides, so the feet of the
        // slopes lie exactly on it.
        culvert->AddEgSectionPoint(-40, 100, 0);
        culvert->AddEgSectionPoint(40, 100, 0);
        // The construction is looked up in the project's own library, which therefore has to hold
        // the test family. The unchecked cast below relies on that entry being a TAppConstruction.
        auto* construction = project.Library().FindChild(testfamily::ConstructionGuid);
        for (int i = 0; i < variants; ++i) {
            auto* variant =
                static_cast<TAppConstruction*>(construction)->CreateVariant(culvert->GetVariants());
            // Variants count from 1, so the third variant of "Второй" is "Второй / В3". arg
            // applies to the literal alone, so a percent sign in the culvert's name would stay
            // untouched.
            variant->SetName(name + QStringLiteral(" / В%1").arg(i + 1));
            // The channel lies at ground level. The arrow-key test takes this 100 as its starting
            // value.
            variant->PutChannel(100);
            variant->SetHoleHeight(1.5);
        }
        return culvert;
    }

    // A project file in Folder with the given name and culverts.
    QString WriteProject(const QString& folder, const QString& file, const QString& name, int culverts) {
        QDir().mkpath(folder);
        // A project apart from the program's own; it ends with this function and leaves just the
        // file behind.
        TCulvertProject project;
        project.SetName(name);
        project.SetComments(name + QStringLiteral(": комментарий"));
        // Names count from 0: two culverts are called "ПК 0+00" and "ПК 1+00", each with two
        // variants. The open tests rely on these names and counts.
        for (int i = 0; i < culverts; ++i)
            AddCulvert(project, QStringLiteral("ПК %1+00").arg(i), 2);
        const QString path = folder + QLatin1Char('/') + file;
        project.SaveAs(path);
        return path;
    }

    // Declared before the recorders, so by member order it would be destroyed after them. TearDown
    // resets it earlier, while they still exist.
    std::unique_ptr<TCulvertProgram> Program;
    TRecordingMessageBoxes Boxes;
    TRecordingFileChooser Chooser;
    std::vector<TCulvertWizardMode> WizardRuns;
    // 1 confirms the wizard and 2 cancels it. Cancel is the default, so a test that wants a
    // created project sets 1 itself.
    int32_t WizardAnswer = 2;
};

bool MenuShown(QMenu* menu) {
    // Looks at the flags of the menu's action, not at the popup, which is on screen only while it
    // is open. A menu counts as shown when it can be seen in the bar and also opened.
    return menu->menuAction()->isVisible() && menu->menuAction()->isEnabled();
}

} // namespace

TEST_F(CulvertProgramTest, QuietStartShowsTheWorkingWindowAndShutsDownInReverseOrder) {
    Start({QStringLiteral("-q")});
    // The splash is up as soon as the main window has been shown and goes away while the posted
    // start message is handled.
    EXPECT_NE(StartImageForm(), nullptr);
    Settle();
    EXPECT_EQ(StartImageForm(), nullptr);
    // With -q neither the open window nor the wizard appears; the start goes straight to an empty
    // project.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(WizardRuns.empty());
    ASSERT_NE(CulvertCadViewForm(), nullptr);
    EXPECT_TRUE(Main().MdiChildren().contains(CulvertCadViewForm()));
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(Project()->GetCulverts().GetCount(), 0);
    EXPECT_EQ(Main().windowTitle(), CulvertApplicationTitle);
    EXPECT_FALSE(Main().IsModified());
    EXPECT_EQ(Main().FileName(), QString());
    // The title is the message boxes' caption; the desktop adds no second copy to the window captions
    // (it appends the toolkit's display name to a caption that does not end with it).
    EXPECT_EQ(MessageBoxTitle(), CulvertApplicationTitle);
    // Only the name is set; no file has to exist for the title to change.
    Main().SetFileName(FDir.filePath(QStringLiteral("title.vtc")));
    const QString display = QGuiApplication::applicationDisplayName();
    // Works out the toolkit's rule by hand: a display name is added when it differs from the
    // application name and the caption does not already end with it.
    const bool appended = display != QCoreApplication::applicationName() && !Main().windowTitle().endsWith(display);
    const QString shown = Main().windowTitle() + (appended ? QStringLiteral(" \u2014 ") + display : QString());
    EXPECT_EQ(shown, CulvertApplicationTitle + QStringLiteral(" - title.vtc"));
    // The name is taken back so that the rest of the test runs on a project without a file.
    Main().SetFileName(QString());
    // The toolkit's own buttons speak Russian.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(GetCulvertApplication()->RegistryKey(),
              QStringLiteral("Software\\Kestronix\\Velta-Culvert\\3.1"));
    // A fixed size and one round of events give the layout time to settle before the picture is
    // taken.
    Main().resize(1100, 760);
    QApplication::processEvents();
    EXPECT_TRUE(Main().grab().save(ArtefactPath(QStringLiteral("culvert-main-window.png"))));

    // destroyed is emitted from each object's destructor, so the list ends up in the order in
    // which the objects were freed.
    QStringList freed;
    QObject::connect(CulvertCadViewForm(), &QObject::destroyed, [&] { freed << "working window"; });
    QObject::connect(&Main(), &QObject::destroyed, [&] { freed << "main window"; });
    QObject::connect(&DM(), &QObject::destroyed, [&] { freed << "data module"; });
    // The project is empty and unmodified, so closing raises no save question that would need a
    // scripted answer.
    Main().close();
    EXPECT_TRUE(Program->Finished());
    // Both settings files are removed just before the teardown, so finding them afterwards proves
    // that the shutdown itself wrote them.
    QFile::remove(MachineFile());
    QFile::remove(UserFile());
    Program.reset();
    EXPECT_EQ(freed, (QStringList{"working window", "main window", "data module"}));
    EXPECT_EQ(GetApplicationObject(), nullptr);
    EXPECT_TRUE(QFile::exists(MachineFile()));
    EXPECT_TRUE(QFile::exists(UserFile()));
}

// The main window's short-cut command: "Сохранить" cleared in the editor by its clear button, then
// "Назначить..." and OK, leaves the command without Ctrl+S, in the tree and in the window.
TEST_F(CulvertProgramTest, AClearedShortcutLeavesTheSaveCommand) {
    Start({QStringLiteral("-q")});
    Settle();
    // The tree shows a command as its caption alone or as the caption, five spaces and the
    // shortcut in brackets. Matching the spaces and the bracket too keeps a longer caption that
    // merely begins with the same word from being taken.
    const auto node = [](QTreeWidget* tree, const QString& text) -> QTreeWidgetItem* {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text || (*it)->text(0).startsWith(text + QStringLiteral("     [")))
                return *it;
        return nullptr;
    };
    // Opens the shortcut dialog through its menu command, lets work act on the frame and closes it
    // with result. A failed ASSERT inside work leaves only work, so done is still reached and the
    // command returns.
    const auto runDialog = [&](std::function<void(TQapMenuShortcutConfigureFrame*)> work, TModalResult result) {
        WhenModal([work, result](QDialog* dialog) {
            auto* dlg = qobject_cast<TQapMenuShortcutConfigureDlg*>(dialog);
            // An unexpected dialog is recorded as a failure and rejected; left open, it would
            // block the trigger below for good.
            if (dlg == nullptr) {
                ADD_FAILURE() << "not the short-cut dialog";
                dialog->reject();
                return;
            }
            work(dlg->QapMenuShortcutConfigureFrame());
            dlg->done(result);
        });
        Main().actConfigureMenuShortcuts->trigger();
    };
    QString before, after, again;
    runDialog(
        [&](TQapMenuShortcutConfigureFrame* frame) {
            QTreeWidget* tree = frame->tvMenuTree();
            QTreeWidgetItem* save = node(tree, QStringLiteral("Сохранить"));
            ASSERT_NE(save, nullptr);
            before = save->text(0);
            tree->setCurrentItem(save);
            QKeySequenceEdit* editor = frame->hkItemShortcut();
            // The key sequence edit wraps a line edit, and the clear button is a tool button
            // inside that. Clicking it takes the user's route instead of clearing the sequence by
            // a call.
            auto* clear = editor->findChild<QLineEdit*>()->findChild<QToolButton*>();
            ASSERT_NE(clear, nullptr);
            clear->click();
            // Clearing the editor alone does not reach the tree item; the assign button does that.
            // The text is read before OK, so it shows the tree's own update.
            frame->btnSaveItemShortcut()->click();
            after = save->text(0);
        },
        mrOk);
    // The dialog is opened a second time and cancelled, so its text comes from what the first OK
    // left behind and not from the old tree.
    runDialog([&](TQapMenuShortcutConfigureFrame* frame) { again = node(frame->tvMenuTree(), "Сохранить")->text(0); },
              mrCancel);
    EXPECT_EQ(before, QStringLiteral("Сохранить     [Ctrl+S]"));
    EXPECT_EQ(after, QStringLiteral("Сохранить"));
    EXPECT_EQ(again, QStringLiteral("Сохранить"));
    EXPECT_TRUE(Main().MenuItem(QStringLiteral("miProjectSave"))->shortcut().isEmpty());
}

TEST_F(CulvertProgramTest, SwitchesInAnyCaseWithEitherPrefix) {
    // The cases fix the rules: one prefix, - or /, then the whole name in any case. "--q" and
    // "-qq" do not match, the position does not matter, and a lone "-q" is ignored because the
    // first argument is the program itself.
    const struct {
        QStringList Arguments;
        bool Quiet;
    } cases[] = {
        {{"prog", "-q"}, true}, {{"prog", "/Q"}, true},      {{"prog", "-Q"}, true},
        {{"prog", "q"}, false}, {{"prog", "--q"}, false},    {{"prog", "-qq"}, false},
        {{"-q"}, false},        {{"prog", "x", "/q"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindCmdLineSwitch(c.Arguments, QStringLiteral("q")), c.Quiet)
            << c.Arguments.join(' ').toStdString();
}

TEST_F(CulvertProgramTest, SplashShowsTheVersionLine) {
    class TInfo : public TQapApplicationInfo {
    public:
        // Resource is static because it is called for the base class, before the object itself
        // exists.
        TInfo() : TQapApplicationInfo(false, Resource()) {}
        QString ReleaseName() const override { return QStringLiteral("R2"); }
        static TQapVersionResource Resource() {
            TQapVersionResource resource;
            resource.SetFileVersion(3, 1, 0, 7);
            return resource;
        }
    } info;
    TStartImageForm splash(&info);
    EXPECT_EQ(splash.lbVersion->text(), QStringLiteral("Версия 3.1 (R2)"));
    EXPECT_EQ(splash.size(), QSize(420, 265));
    EXPECT_FALSE(splash.Image1->pixmap().isNull());
    EXPECT_TRUE(splash.grab().save(ArtefactPath(QStringLiteral("culvert-splash.png"))));
}

TEST_F(CulvertProgramTest, CancelInTheOpenWindowAtStartEndsTheProgram) {
    Start({});
    bool sawOpenWindow = false;
    // Armed after Start and before Settle: without switches the open window comes up while Settle
    // handles the start message.
    WhenModal([&](QDialog* dialog) {
        sawOpenWindow = qobject_cast<TFormOpenProject*>(dialog) != nullptr;
        dialog->reject();
    });
    Settle();
    EXPECT_TRUE(sawOpenWindow);
    EXPECT_TRUE(Program->Finished());
    // The program has finished, but its objects live until Program is reset, so the main window
    // can still be asked.
    EXPECT_FALSE(Main().isVisible());
}

TEST_F(CulvertProgramTest, NewProjectAtStartAsksToSaveTheCreatedProject) {
    WizardAnswer = 1;
    // The single answer is for the question about the created project; No leaves it without a
    // file, which the title then shows.
    Boxes.Answers = {mrNo};
    Start({});
    WhenModal([](QDialog* dialog) { static_cast<TFormOpenProject*>(dialog)->btnNew->click(); });
    Settle();
    EXPECT_EQ(WizardRuns, std::vector<TCulvertWizardMode>{TCulvertWizardMode::NewProject});
    EXPECT_FALSE(Program->Finished());
    EXPECT_TRUE(Main().windowTitle().endsWith(QStringLiteral("<Не сохранен>")));
    EXPECT_EQ(Boxes.Texts(), std::vector<QString>{QStringLiteral("Сохранить созданный проект?")});
    // Answering No must not lead on to a file chooser.
    EXPECT_TRUE(Chooser.Asked.empty());
    // The wizard's culvert is current and shown in the combo box.
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    EXPECT_EQ(DM().CurrentCulvert(), Project()->GetCulverts().GetCulvert(0));
    EXPECT_EQ(Main().tbiCBCulverts->currentText(), QStringLiteral("ПК 1+00"));
}

TEST_F(CulvertProgramTest, CancelledWizardAtStartEndsTheProgram) {
    WizardAnswer = 2;
    Start({});
    WhenModal([](QDialog* dialog) { static_cast<TFormOpenProject*>(dialog)->btnNew->click(); });
    Settle();
    EXPECT_TRUE(Program->Finished());
}

TEST_F(CulvertProgramTest, NewAtStartRunsTheWizardItself) {
    // With the hook removed the real wizard window opens, and the test has to answer that as well.
    SetCulvertWizardHook({});
    Start({});
    QString wizardClass;
    WhenModal([&](QDialog* dialog) {
        // The inner watch is armed before the click, because the click may not return until the
        // wizard has closed. The outer timer has already stopped, so the two do not compete for
        // the same window.
        WhenModal([&](QDialog* wizard) {
            // The class name comes from the meta object, so the test needs no header of the
            // wizard's window.
            wizardClass = QString::fromLatin1(wizard->metaObject()->className());
            wizard->reject();
        });
        static_cast<TFormOpenProject*>(dialog)->btnNew->click();
    });
    Settle();
    EXPECT_EQ(wizardClass, QStringLiteral("TFormCulvertNewWizard"));
    EXPECT_TRUE(Program->Finished());
}

TEST_F(CulvertProgramTest, SaveAsProposesTheCleanedNameAndSavingAgainKeepsTheBytes) {
    Start({QStringLiteral("-q")});
    Settle();
    // The colon, the space and the slash each become an underscore in the proposed file name:
    // "Мост: 1/2" gives "Мост__1_2". The project's own name stays as it is.
    Project()->SetName(QStringLiteral("Мост: 1/2"));
    AddCulvert(*Project(), QStringLiteral("ПК 3+50"), 2);
    ASSERT_TRUE(Main().IsModified());

    // Save without a file asks where; the cancel changes nothing.
    Main().actProjectSave->trigger();
    ASSERT_EQ(Chooser.Asked.size(), 1u);
    EXPECT_EQ(Chooser.Asked[0].Kind, TFileChoice::Save);
    EXPECT_EQ(Chooser.Asked[0].Caption, QStringLiteral("Сохранить проект как..."));
    EXPECT_EQ(Chooser.Asked[0].FileName, GetProjectsDir() + QStringLiteral("/Мост__1_2.vtc"));
    EXPECT_EQ(Chooser.Asked[0].Filter, QStringLiteral("VT Culverts|*.vtc|Все файлы|*.*"));
    EXPECT_EQ(Main().FileName(), QString());
    EXPECT_TRUE(Main().IsModified());

    const QString file = FDir.filePath("saved/Мост__1_2.vtc");
    QDir().mkpath(FDir.filePath("saved"));
    Chooser.Answers = {file};
    Main().actProjectSaveAs->trigger();
    EXPECT_EQ(Main().FileName(), file);
    EXPECT_TRUE(Main().windowTitle().endsWith(QStringLiteral(" - Мост__1_2.vtc")));
    EXPECT_FALSE(Main().IsModified());
    QFile first(file);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray bytes = first.readAll();
    first.close();

    // Reads the saved file back, so the second save writes a loaded project and not the one first
    // built in memory.
    ASSERT_TRUE(DM().OpenProject(file));
    EXPECT_EQ(Project()->Name(), QStringLiteral("Мост: 1/2"));
    // Opening leaves the project unmodified, so the flag is set by hand before saving again.
    Main().SetModified(true);
    Main().actProjectSave->trigger();
    // Still the two questions from before: a project that has a file is saved there without
    // asking.
    EXPECT_EQ(Chooser.Asked.size(), 2u);
    QFile second(file);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), bytes);

    // Each character before the x becomes one underscore, the dot and the leading space included;
    // the extension is added afterwards and so keeps its dot.
    EXPECT_EQ(TCulvertAppMainForm::ProposedFileName(QStringLiteral("/p"), QStringLiteral(" \"*./:<>?\\|x")),
              QStringLiteral("/p/___________x.vtc"));
}

TEST_F(CulvertProgramTest, SavePromptOnClosing) {
    // Each row scripts the message box and, where it is reached, the chooser. An empty
    // ChooserAnswer means that the chooser is cancelled. Closes and ChooserQuestions are the
    // expected results.
    const struct {
        const char* Name;
        bool HasFile;
        std::deque<TModalResult> Answers;
        QString ChooserAnswer;
        bool Closes;
        int ChooserQuestions;
    } cases[] = {
        {"cancel keeps the window", true, {mrCancel}, {}, false, 0},
        {"no closes without saving", true, {mrNo}, {}, true, 0},
        {"yes with a file saves and closes", true, {mrYes}, {}, true, 0},
        {"yes without a file asks where", false, {mrYes}, QStringLiteral("new.vtc"), true, 1},
        {"a cancelled save as keeps the window", false, {mrYes}, {}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Start({QStringLiteral("-q")});
        Settle();
        const QString file = FDir.filePath(QStringLiteral("prompt.vtc"));
        // Files from an earlier case are removed, since the check on the file's existence below
        // has to speak for this case alone.
        QFile::remove(file);
        QFile::remove(FDir.filePath("new.vtc"));
        // Gives the project a file name without writing anything, so the file can appear only
        // through a save.
        if (c.HasFile)
            Main().SetFileName(file);
        TCulvertProject* project = Project();
        AddCulvert(*project, QStringLiteral("ПК 0+10"), 1);
        ASSERT_TRUE(Main().IsModified());
        Boxes.Shown.clear();
        Boxes.Answers = c.Answers;
        Chooser.Asked.clear();
        if (!c.ChooserAnswer.isEmpty())
            Chooser.Answers = {FDir.filePath(c.ChooserAnswer)};
        Main().close();
        EXPECT_EQ(Boxes.Texts(), std::vector<QString>{QStringLiteral("Сохранить текущий проект?")});
        EXPECT_EQ(Boxes.Shown[0].Buttons, mbYes | mbNo | mbCancel);
        EXPECT_EQ(Program->Finished(), c.Closes);
        EXPECT_EQ(Main().isVisible(), !c.Closes);
        // Neither a refused nor a completed close replaces the project object.
        EXPECT_EQ(Project(), project);
        EXPECT_EQ(int(Chooser.Asked.size()), c.ChooserQuestions);
        // The named file exists only in the case that has a file and answers Yes; No and Cancel
        // must leave the disk alone.
        EXPECT_EQ(QFile::exists(file), c.HasFile && c.Answers.front() == mrYes);
        // The cases that keep the window open leave a modified project behind; the flag is cleared
        // before the program is taken down.
        Main().SetModified(false);
        // The old program has to be gone before the next round calls Start, which would otherwise
        // build the new one beside it.
        Program.reset();
        Chooser.Answers.clear();
    }
}

TEST_F(CulvertProgramTest, AnArrowKeyMoveIsAskedAboutOnClosingAndSaved) {
    Start({QStringLiteral("-q")});
    Settle();
    const QString file = FDir.filePath(QStringLiteral("moved.vtc"));
    AddCulvert(*Project(), QStringLiteral("ПК 0+10"), 1);
    Main().SetFileName(file);
    Main().actProjectSave->trigger();
    ASSERT_TRUE(QFile::exists(file));
    // Unmodified before the key press, so a set flag afterwards can come only from the move.
    ASSERT_FALSE(Main().IsModified());
    TCulvert* culvert = Project()->GetCulverts().GetCulvert(0);
    DM().SetCurrentCulvert(culvert);
    DM().SetCurrentVariant(culvert->GetVariants().GetVariant(0));
    ASSERT_NE(DM().CurrentVariant(), nullptr);
    ASSERT_EQ(DM().CurrentVariant()->GetChannel(), 100.0);

    // The key goes to the drawing view's viewport, as it would from the keyboard. One press of Up
    // without modifiers raises the channel by 0.01, from 100 to 100.01.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(CulvertCadViewForm()->CadView()->viewport(), &up);
    ASSERT_NEAR(DM().CurrentVariant()->GetChannel(), 100.01, 1e-9);
    EXPECT_TRUE(Main().IsModified());

    Boxes.Answers = {mrYes};
    Main().close();
    EXPECT_EQ(Boxes.Texts(), std::vector<QString>{QStringLiteral("Сохранить текущий проект?")});
    EXPECT_TRUE(Program->Finished());
    Program.reset();

    // The program no longer exists here, so the library's path is passed in directly and the value
    // is judged from the file alone.
    TCulvertProject reopened(FDir.filePath("Support/CulvertConstructions.ccl"));
    reopened.SetLoadsProcessPrecisions(false);
    reopened.LoadFromFile(file);
    ASSERT_EQ(reopened.GetCulverts().GetCount(), 1);
    ASSERT_EQ(reopened.GetCulverts().GetCulvert(0)->GetVariants().GetCount(), 1);
    EXPECT_NEAR(reopened.GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0)->GetChannel(), 100.01, 1e-9);
}

TEST_F(CulvertProgramTest, QuitOfAClientUnderAModalDialogCancelsItAndThenAsksTheSaveQuestion) {
    Start({QStringLiteral("-q")});
    Settle();
    AddCulvert(*Project(), QStringLiteral("ПК 0+10"), 1);
    ASSERT_TRUE(Main().IsModified());
    // Lives on the stack with the main window as its parent. That is sound because the program is
    // reset only in TearDown, after the dialog has gone.
    QDialog dialog(&Main());
    dialog.setWindowTitle(QStringLiteral("Свойства"));
    // A dialog still on screen when the main window has closed behind it was left alone; it is closed
    // here so that its run ends either way.
    bool leftAlone = false;
    // The handler already installed is kept and called first, so that closing still has its usual
    // effect.
    std::function<void()> closed = Main().OnClosed;
    Main().OnClosed = [&] {
        if (closed)
            closed();
        if (dialog.isVisible()) {
            leftAlone = true;
            dialog.reject();
        }
    };
    // The save question comes only once the dialog has gone from the screen.
    struct TWatchingBoxes : TRecordingMessageBoxes {
        std::function<void()> OnShow;
        TModalResult Show(QWidget* parent, const QString& text, TMsgDlgType type,
                          TMsgDlgButtons buttons) override {
            OnShow();
            return TRecordingMessageBoxes::Show(parent, text, type, buttons);
        }
    } boxes;
    bool dialogShownAtTheQuestion = false;
    boxes.OnShow = [&] { dialogShownAtTheQuestion = dialog.isVisible(); };
    // During this test the question arrives at this recorder and not at the fixture's Boxes, so
    // the answer is scripted here.
    boxes.Answers = {mrNo};
    // Queued now but run inside the loop of dialog.exec() below, so Quit meets an open modal
    // dialog.
    QTimer::singleShot(0, [] { GetCulvertApplication()->Quit(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // exec has returned by now; the close and its save question may follow from events still
    // waiting, which are handled here.
    Settle();
    EXPECT_FALSE(leftAlone);
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{QStringLiteral("Сохранить текущий проект?")});
    EXPECT_FALSE(dialogShownAtTheQuestion);
    EXPECT_TRUE(Program->Finished());
}

TEST_F(CulvertProgramTest, AFailedSaveOnClosingKeepsTheWindow) {
    Start({QStringLiteral("-q")});
    Settle();
    const QString file = FDir.filePath(QStringLiteral("fails.vtc"));
    Main().SetFileName(file);
    AddCulvert(*Project(), QStringLiteral("ПК 0+10"), 1);
    // Makes just the write step of a save fail; the other steps go on as usual.
    SetProjectFileFault(
        [](TProjectFileStep step, const QString&) { return step == TProjectFileStep::Write; });
    Boxes.Answers = {mrYes};
    Main().close();
    // Taken out before the first check, so that a failed expectation cannot leave the fault in
    // place for later saves.
    SetProjectFileFault({});
    EXPECT_FALSE(Program->Finished());
    EXPECT_TRUE(Main().isVisible());
    EXPECT_TRUE(Main().IsModified());
    // The first box is the save question, the second reports the exception. The failure must reach
    // the user and also stop the close, with the change still marked as unsaved.
    ASSERT_EQ(Boxes.Texts().size(), 2u);
    EXPECT_TRUE(Boxes.Texts()[1].startsWith(QStringLiteral("Unhandled exception: ")));
    // A failed save leaves no partial file under the project's name.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(CulvertProgramTest, NewProjectAndOpenAskTheSavePromptFirst) {
    Start({QStringLiteral("-q")});
    Settle();
    AddCulvert(*Project(), QStringLiteral("ПК 0+10"), 1);
    // Cancel stops: no wizard, no open window.
    Boxes.Answers = {mrCancel, mrCancel, mrCancel};
    Main().actProjectNew->trigger();
    Main().actProjectOpen->trigger();
    DM().actOpenProject->trigger();
    EXPECT_EQ(Boxes.Texts(), std::vector<QString>(3, QStringLiteral("Сохранить текущий проект?")));
    EXPECT_TRUE(WizardRuns.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // No: the wizard runs on the active project; confirmed, the project is new and not saved.
    WizardAnswer = 1;
    Boxes.Shown.clear();
    // The first No gives up the current project, the second declines to save the one the wizard
    // has just created.
    Boxes.Answers = {mrNo, mrNo};
    Main().actProjectNew->trigger();
    EXPECT_EQ(WizardRuns, std::vector<TCulvertWizardMode>{TCulvertWizardMode::NewProject});
    EXPECT_EQ(Boxes.Texts(), (std::vector<QString>{QStringLiteral("Сохранить текущий проект?"),
                                                   QStringLiteral("Сохранить созданный проект?")}));
    EXPECT_TRUE(Main().IsModified());
    EXPECT_TRUE(Main().windowTitle().endsWith(QStringLiteral("<Не сохранен>")));
}

TEST_F(CulvertProgramTest, OpenCommandOpensTheChosenFile) {
    Start({QStringLiteral("-q")});
    Settle();
    // Written to the projects folder, where the open window looks when no other folder is set.
    const QString file =
        WriteProject(GetProjectsDir(), QStringLiteral("a.vtc"), QStringLiteral("Проект А"), 2);
    // The first file in the list is already selected, so OK alone is enough to open it.
    WhenModal([](QDialog* dialog) { static_cast<TFormOpenProject*>(dialog)->btnOk()->click(); });
    Main().actProjectOpen->trigger();
    EXPECT_EQ(Main().FileName(), file);
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 2);
    EXPECT_FALSE(Main().IsModified());
    EXPECT_EQ(Main().tbiCBCulverts->count(), 2);
    // After opening, the first culvert and its first variant are current without any choice by the
    // user.
    EXPECT_EQ(DM().CurrentCulvert(), Project()->GetCulverts().GetCulvert(0));
    EXPECT_EQ(Main().tbiCBCulvertVariants->currentText(), QStringLiteral("ПК 0+00 / В1"));
}

TEST_F(CulvertProgramTest, ChoosingACulvertRefillsTheVariantsAndAPickLocksTheMenus) {
    Start({QStringLiteral("-q")});
    Settle();
    AddCulvert(*Project(), QStringLiteral("Первый"), 1);
    AddCulvert(*Project(), QStringLiteral("Второй"), 3);
    // The culverts went straight into the project, so the combo boxes are filled by hand before
    // they are checked.
    Main().FillCombos(Project());
    ASSERT_EQ(Main().tbiCBCulverts->count(), 2);
    EXPECT_EQ(Main().tbiCBCulverts->currentText(), QStringLiteral("Первый"));
    EXPECT_EQ(Main().tbiCBCulvertVariants->count(), 1);

    Main().tbiCBCulverts->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which the toolkit keeps for a user's choice, so the
    // signal is emitted here to run the selection's handler.
    emit Main().tbiCBCulverts->activated(1);
    TCulvert* second = Project()->GetCulverts().GetCulvert(1);
    EXPECT_EQ(DM().CurrentCulvert(), second);
    ASSERT_EQ(Main().tbiCBCulvertVariants->count(), 3);
    EXPECT_EQ(Main().tbiCBCulvertVariants->itemText(2), QStringLiteral("Второй / В3"));
    Main().tbiCBCulvertVariants->setCurrentIndex(2);
    // The same two steps for the variants: index 2 is the third variant, "Второй / В3".
    emit Main().tbiCBCulvertVariants->activated(2);
    EXPECT_EQ(DM().CurrentVariant(), second->GetVariants().GetVariant(2));
    // Another culvert made current by the data module moves the combo box and refills the variants.
    DM().SetCurrentCulvert(Project()->GetCulverts().GetCulvert(0));
    EXPECT_EQ(Main().tbiCBCulverts->currentText(), QStringLiteral("Первый"));
    EXPECT_EQ(Main().tbiCBCulvertVariants->count(), 1);
    // A renamed culvert is renamed in its combo box.
    second->PutName(QStringLiteral("Второй-бис"));
    EXPECT_EQ(Main().tbiCBCulverts->itemText(1), QStringLiteral("Второй-бис"));

    // The outer optional tells whether the callback has run, the inner one whether it got a point.
    // A single optional could not tell a cancelled pick from one still waiting.
    std::optional<std::optional<TCadPos>> answer;
    ASSERT_NE(CulvertPointPick().Request([&](const std::optional<TCadPos>& p) { answer = p; }), nullptr);
    EXPECT_TRUE(Main().MenusLocked());
    EXPECT_FALSE(MenuShown(Main().miProject()));
    EXPECT_FALSE(MenuShown(Main().miCulvert));
    EXPECT_FALSE(MenuShown(Main().miService));
    EXPECT_TRUE(MenuShown(Main().miView));
    EXPECT_TRUE(MenuShown(Main().miHelp()));
    // isHidden looks at the toolbar's own flag, so the result does not depend on whether its
    // parent window is on screen.
    EXPECT_TRUE(Main().tbStandard()->isHidden());
    EXPECT_TRUE(Main().tbCulverts->isHidden());
    // During a pick the View menu holds just the drawing view's own actions. Once the pick ends,
    // the check at the bottom expects seven more.
    EXPECT_EQ(Main().miView->actions().size(), CulvertCadViewForm()->CadViewActions().size());
    // The zoom items still work on the working window's view.
    TCustomCadView* view = CulvertCadViewForm()->CadView();
    // The width in drawing units covered by 100 pixels. Zooming changes it, so it serves as a
    // measure of the scale.
    auto extent = [view] { return view->UnScale(100, 0).X - view->UnScale(0, 0).X; };
    const double scale = extent();
    QAction* zoomIn = Main().MenuItem(QStringLiteral("miCurrentViewZoomIn"));
    ASSERT_NE(zoomIn, nullptr);
    EXPECT_TRUE(zoomIn->isEnabled());
    zoomIn->trigger();
    EXPECT_NE(extent(), scale);

    // Ends the pick without a point. The callback still has to run, which sets the outer optional
    // and leaves the inner one empty.
    CulvertPointPick().Answer(std::nullopt);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(Main().MenusLocked());
    EXPECT_TRUE(MenuShown(Main().miProject()));
    EXPECT_TRUE(MenuShown(Main().miCulvert));
    EXPECT_TRUE(MenuShown(Main().miService));
    EXPECT_FALSE(Main().tbStandard()->isHidden());
    EXPECT_FALSE(Main().tbCulverts->isHidden());
    EXPECT_EQ(Main().miView->actions().size(), CulvertCadViewForm()->CadViewActions().size() + 7);
}

TEST_F(CulvertProgramTest, HelpDocumentsGoThroughTheDesktopOpenHook) {
    QStringList opened;
    bool succeed = false;
    // The hook reads succeed by reference, so the test can switch the desktop from failing to
    // working without setting a new hook.
    SetShellOpenUrlHook([&](const QString& url) {
        opened << url;
        return succeed;
    });
    Start({QStringLiteral("-q")});
    Settle();
    const QString support = FDir.filePath("Support");
    // Opening for writing creates an empty file, which the temporary closes at once. The files
    // have to exist, because a missing one is refused before the desktop is asked.
    QFile(support + QStringLiteral("/Culvert_doc.pdf")).open(QIODevice::WriteOnly);
    QFile(support + QStringLiteral("/Revisions.txt")).open(QIODevice::WriteOnly);

    Main().MenuItem(QStringLiteral("miDocumentation"))->trigger();
    Main().actHelpWhatsNew->trigger();
    // The two commands report a failure differently: the documentation gives a general message,
    // the list of changes names the file.
    EXPECT_EQ(Boxes.Texts(), (std::vector<QString>{QStringLiteral("Ошибка загрузки приложения"),
                                                   QStringLiteral("Не удаётся запустить файл ") + support +
                                                       QStringLiteral("/Revisions.txt.")}));
    // Both files were handed to the desktop as file URLs, in the order of the commands, even
    // though it refused them.
    EXPECT_EQ(opened, (QStringList{QUrl::fromLocalFile(support + "/Culvert_doc.pdf").toString(),
                                   QUrl::fromLocalFile(support + "/Revisions.txt").toString()}));

    // A working hook opens both without a word; the web items open the placeholders.
    succeed = true;
    Boxes.Shown.clear();
    opened.clear();
    Main().MenuItem(QStringLiteral("miDocumentation"))->trigger();
    Main().actHelpWhatsNew->trigger();
    Main().MenuItem(QStringLiteral("miHelpContents"))->trigger();
    Main().MenuItem(QStringLiteral("miQuestions"))->trigger();
    EXPECT_TRUE(Boxes.Shown.empty());
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened[2], QStringLiteral("https://www.kestronix.example"));
    EXPECT_EQ(opened[3], QStringLiteral("mailto:support@kestronix.example"));

    // A missing file is a failure without asking the desktop.
    QFile::remove(support + QStringLiteral("/Culvert_doc.pdf"));
    opened.clear();
    Main().MenuItem(QStringLiteral("miDocumentation"))->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(Boxes.Texts(), std::vector<QString>{QStringLiteral("Ошибка загрузки приложения")});
}

TEST_F(CulvertProgramTest, SettingsOkRepaintsTheWorkingWindowInTheNewCrossSectionColour) {
    Start({QStringLiteral("-q")});
    Settle();
    TCulvertCadViewForm* view = CulvertCadViewForm();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->CadView()->Color(), 0);

    WhenModal([](QDialog* dialog) {
        auto* options = qobject_cast<TFormEnvOptsDlg*>(dialog);
        ASSERT_NE(options, nullptr);
        // The value holds blue, green and red from the high byte down, so 0x203040 is red 0x40,
        // green 0x30 and blue 0x20. The panel's QColor below lists the same parts in the opposite
        // order.
        options->CommonEnvironmentPropsFrame()->cbCrsBackGroundColor()->SetColorValue(0x203040);
        options->done(mrOk);
    });
    Main().MenuItem(QStringLiteral("miSettings"))->trigger();
    EXPECT_EQ(view->CadView()->Color(), 0x203040);
    EXPECT_EQ(view->pCadViewBottomPanel->palette().color(QPalette::Window), QColor(0x40, 0x30, 0x20));

    // Cancel leaves the colour as it is.
    WhenModal([](QDialog* dialog) {
        auto* options = qobject_cast<TFormEnvOptsDlg*>(dialog);
        ASSERT_NE(options, nullptr);
        // A different colour, pure red, so that a cancel which still applied it would show in the
        // check.
        options->CommonEnvironmentPropsFrame()->cbCrsBackGroundColor()->SetColorValue(0x0000FF);
        options->done(mrCancel);
    });
    Main().MenuItem(QStringLiteral("miSettings"))->trigger();
    EXPECT_EQ(view->CadView()->Color(), 0x203040);
}

TEST_F(CulvertProgramTest, CancelledVariantWizardOfAnAutomationRequestClosesTheWindow) {
    Start({QStringLiteral("-q")});
    Settle();
    TCulvert* culvert = AddCulvert(*Project(), QStringLiteral("ПК 0+10"), 1);
    // Adding the culvert marked the project as modified; with the flag cleared, the close meets no
    // save question.
    Main().SetModified(false);
    // The message carries the variant's bare pointer and is handled later, in Settle, so the
    // variant has to stay alive until then.
    Main().PostMessage(WM_EDITVARIANT, intptr_t(culvert->GetVariants().GetVariant(0)), 0);
    Settle();
    EXPECT_EQ(WizardRuns, std::vector<TCulvertWizardMode>{TCulvertWizardMode::EditVariant});
    // The wizard answers with the default 2, a cancel, and for a request posted this way that
    // closes the whole program.
    EXPECT_TRUE(Program->Finished());
}

// --- the open-project window

class FormOpenProjectTest : public CulvertProgramTest {
protected:
    void SetUp() override {
        CulvertProgramTest::SetUp();
        Start({QStringLiteral("-q")});
        Settle();
        Folder = FDir.filePath("list");
        WriteProject(Folder, QStringLiteral("a.vtc"), QStringLiteral("Проект А"), 1);
        WriteProject(Folder, QStringLiteral("b.vtc"), QStringLiteral("Проект Б"), 2);
        // A damaged file, and a file whose culvert count runs past its bytes.
        QFile damaged(Folder + QStringLiteral("/c.vtc"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // These few bytes are far shorter than the 128-byte header of a project file, so reading
        // has to fail early.
        damaged.write("VTCF garbage");
        damaged.close();
        QFile good(Folder + QStringLiteral("/a.vtc"));
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        QByteArray bytes = good.readAll();
        // The culvert count follows the header, version, two texts and the precisions.
        const qsizetype countAt = bytes.size() - CulvertsTail(bytes);
        // The four bytes, lowest first, make 0x7FFFFFFF or 2147483647, the largest int32. The
        // count is positive, so it can be refused only by comparing it with the bytes that are
        // left.
        bytes[countAt] = char(0xFF);
        bytes[countAt + 1] = char(0xFF);
        bytes[countAt + 2] = char(0xFF);
        bytes[countAt + 3] = char(0x7F);
        QFile oversized(Folder + QStringLiteral("/d.vtc"));
        ASSERT_TRUE(oversized.open(QIODevice::WriteOnly));
        oversized.write(bytes);
    }
    // The bytes from the culvert count to the end of a project file of one project "a".
    static qsizetype CulvertsTail(const QByteArray& bytes) {
        // header 128, body version 4, name and comments (int32 byte counts), four precisions and a byte.
        auto text = [&](qsizetype at) {
            // Reads the byte count at the given offset and returns the offset just past the text:
            // a count of 10 at offset 132 gives 132 + 4 + 10 = 146. memcpy is used because the
            // offset need not be aligned.
            int32_t size = 0;
            std::memcpy(&size, bytes.constData() + at, 4);
            return at + 4 + size;
        };
        // The inner call steps over the name, which starts at 132, and the outer one over the
        // comments.
        const qsizetype afterComments = text(text(128 + 4));
        // After the comments come 16 bytes of precisions and one more byte. The caller subtracts
        // this tail from the size and so gets back the offset of the count.
        return bytes.size() - (afterComments + 16 + 1);
    }

    QString Folder;
};

TEST_F(FormOpenProjectTest, ListsTheProjectsPreviewsTheSelectedOneAndRelistsOnEnter) {
    // A value set on purpose before the listing; the last check shows that reading other projects'
    // files has left it alone.
    CulvertPrecisions().CoordPrec = 7;
    TFormOpenProject window;
    window.SetFolder(Folder);
    // Set as the last step but one of the callback, so the test cannot pass if the checks were cut
    // short or did not run.
    bool checked = false;
    WhenModal([&](QDialog*) {
        // The folder holds four files; the damaged one and the one with the oversized count are
        // left out without stopping the list.
        EXPECT_EQ(window.sgFiles->rowCount(), 2);
        EXPECT_EQ(window.sgFiles->item(0, 0)->text(), QStringLiteral("a.vtc"));
        EXPECT_EQ(window.sgFiles->item(0, 1)->text(), QStringLiteral("Проект А"));
        EXPECT_EQ(window.sgFiles->item(1, 1)->text(), QStringLiteral("Проект Б"));
        EXPECT_EQ(window.sgFiles->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Файл"));
        EXPECT_TRUE(window.btnOk()->isEnabled());
        ASSERT_NE(window.Preview(), nullptr);
        EXPECT_EQ(window.Preview()->Name(), QStringLiteral("Проект А"));
        EXPECT_EQ(window.stComments->text(), QStringLiteral("Проект А: комментарий"));
        EXPECT_EQ(window.FileName(), Folder + QStringLiteral("/a.vtc"));

        // Row 2: its project in the tree, the first one freed.
        window.sgFiles->setCurrentCell(1, 0);
        ASSERT_NE(window.Preview(), nullptr);
        EXPECT_EQ(window.Preview()->Name(), QStringLiteral("Проект Б"));
        EXPECT_EQ(window.FileName(), Folder + QStringLiteral("/b.vtc"));
        // The tree's root stands for the project, its children for the culverts and theirs for the
        // variants. Selecting a variant shows that variant's comments in place of the project's.
        QTreeWidgetItem* root = window.tvTreeView->topLevelItem(0);
        ASSERT_EQ(root->childCount(), 2);
        EXPECT_EQ(root->child(1)->childCount(), 2);
        window.tvTreeView->setCurrentItem(root->child(1)->child(0));
        EXPECT_EQ(window.stComments->text(),
                  window.Preview()->GetCulverts().GetCulvert(1)->GetVariants().GetVariant(0)->GetComments());
        EXPECT_TRUE(window.grab().save(ArtefactPath(QStringLiteral("culvert-open-project.png"))));

        // Enter in the folder edit lists that folder and the window stays; Escape puts the selected
        // file's folder back.
        const QString empty = FDir.filePath("empty");
        QDir().mkpath(empty);
        window.eFilePath->setFocus();
        window.eFilePath->setText(empty);
        // The key has to be used up by the folder edit; passed on to the dialog, Return would
        // press a button and close the window.
        PressKey(window.eFilePath, Qt::Key_Return);
        EXPECT_TRUE(window.isVisible());
        // An empty list still has one row, but without items, so an empty folder is recognised by
        // the null item and not by the row count.
        EXPECT_EQ(window.sgFiles->rowCount(), 1);
        EXPECT_EQ(window.sgFiles->item(0, 0), nullptr);
        EXPECT_FALSE(window.btnOk()->isEnabled());
        EXPECT_EQ(window.Preview(), nullptr);
        EXPECT_EQ(window.tvTreeView->topLevelItemCount(), 0);
        window.eFilePath->setText(QStringLiteral("/elsewhere"));
        PressKey(window.eFilePath, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible());
        // The text returns to the folder listed last, not to the one the window was opened with.
        EXPECT_EQ(window.eFilePath->text(), empty);
        checked = true;
        // Ends the window through New, which makes Execute return mrYes.
        window.btnNew->click();
    });
    EXPECT_EQ(window.Execute(), mrYes);
    EXPECT_TRUE(checked);
    // Listing never touched the process's precisions.
    EXPECT_EQ(CulvertPrecisions().CoordPrec, 7);
}

TEST_F(FormOpenProjectTest, AMissingLibraryIsReportedOnceWhileListing) {
    for (int i = 0; i < 3; ++i) {
        TCulvertProject project;
        project.SetName(QStringLiteral("Без труб %1").arg(i));
        // The folder bare does not exist yet, so the replace turns "bare/0.vtc" into "bare_0.vtc"
        // beside it. The files are moved in once the folder has been made.
        project.SaveAs(FDir.filePath(QStringLiteral("bare/%1.vtc").arg(i)).replace("bare/", "bare_"));
    }
    QDir().mkpath(FDir.filePath("bare"));
    for (int i = 0; i < 3; ++i)
        QFile::rename(FDir.filePath(QStringLiteral("bare_%1.vtc").arg(i)),
                      FDir.filePath(QStringLiteral("bare/%1.vtc").arg(i)));
    // Removed only after the projects have been written, so its absence affects the listing alone.
    QFile::remove(FDir.filePath("Support/CulvertConstructions.ccl"));
    Boxes.Shown.clear();
    TFormOpenProject window;
    window.SetFolder(FDir.filePath("bare"));
    window.RefreshFiles();
    EXPECT_EQ(window.sgFiles->rowCount(), 3);
    // The three projects stay in the list although the library is missing. A report for each file
    // would give three boxes; at most one is allowed.
    EXPECT_LE(Boxes.Shown.size(), 1u);
}

TEST_F(FormOpenProjectTest, TheFolderButtonListsTheChosenFolder) {
    TFormOpenProject window;
    // A path in a folder that does not exist: the edit takes the folder part and drops the file
    // name.
    window.SetFileName(FDir.filePath("nowhere/x.vtc"));
    EXPECT_EQ(window.eFilePath->text(), FDir.filePath("nowhere"));
    Chooser.Answers = {Folder};
    window.BtnChangeDir->click();
    ASSERT_EQ(Chooser.Asked.size(), 1u);
    EXPECT_EQ(Chooser.Asked[0].Kind, TFileChoice::Folder);
    EXPECT_EQ(Chooser.Asked[0].Caption, QStringLiteral("Выбрать папку"));
    EXPECT_EQ(window.sgFiles->rowCount(), 2);
    // Choosing a folder lists it at once and selects its first project, so a file name is ready
    // without a further click.
    EXPECT_EQ(window.FileName(), Folder + QStringLiteral("/a.vtc"));
}

// Uses no fixture and starts no program: it checks the rendered document among the build's data
// and the list of changes in the source tree.
TEST(CulvertDocumentation, TheBuildRendersItBesideTheSupportData) {
    QFile pdf(QStringLiteral(VELTA_FONTS_DIR "/../Support/Culvert_doc.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The signature at the start and a page object in plain text are enough to tell a rendered
    // document from an empty or wrong file.
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains("/Type /Page"));
    EXPECT_TRUE(QFile::exists(QStringLiteral(VELTA_SOURCE_DIR "/data/Support/Revisions.txt")));
}
