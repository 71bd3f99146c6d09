/*
 * Runs a main form with a menu bar and two toolbars against the fixture's application and checks
 * its menus, its handling of escaped errors, its closing and its short-cuts. The tests build their
 * own TTestMainForm and drive it through actions, menu items and events. The short-cut dialog is
 * modal, so RunShortcutDialog hands it a callback that works on the page and then closes it.
 * Results are read at three places in turn: the dialog's tree, the menu itself and the user hive,
 * where short-cuts are stored under the object names of the menu items.
 */
#include "FormsTestSupport.h"

#include "qap/ui/QapDlgMenuShortcutConfigure.h"
#include "qap/ui/QapFormAppMain.h"
#include "qap/ui/QapFrameMenuShortcutConfigure.h"
#include "qap/ui/QapShortcuts.h"
#include "qap/ui/QapWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <stdexcept>

namespace {

// The path of the stored short-cuts below the user root. Items are nested under it by object name,
// as in HotKeys + "\\miProject\\miProjectSave".
const QString HotKeys = QStringLiteral("UI\\HotKeys\\AppMainForm\\MainMenuBar");

// The main form of the tests: a second toolbar and a service menu with the short-cut command, the
// window list and an item without a name.
class TTestMainForm : public TAppMainForm {
public:
    TTestMainForm() {
        QToolBar* view = NewToolbar("tbView", QStringLiteral("Вид"));
        view->addAction(actHelp);
        auto* service = new QMenu(QStringLiteral("&Сервис"), this);
        // The name goes on the menu's action, because that is the item whose name becomes the key
        // miService in the hive.
        service->menuAction()->setObjectName("miService");
        auto* shortcuts = new QAction(service);
        shortcuts->setObjectName("miConfigureShortcuts");
        // The item gets no text of its own here; it shows that of the linked action, "Горячие
        // клавиши..." in the dialog's tree.
        LinkItemToAction(shortcuts, actConfigureMenuShortcuts);
        service->addAction(shortcuts);
        // This item is saved to the hive under its name, but the short-cut dialog does not list
        // it.
        QAction* windows = service->addAction(QStringLiteral("(Window List)"));
        windows->setObjectName("miWindowList");
        // The opposite case: without an object name it has no key to be saved under, yet the
        // dialog lists it with its Ctrl+U.
        QAction* unnamed = service->addAction(QStringLiteral("Без имени"));
        unnamed->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
        MenuRoot()->addMenu(service);
    }
};

// Lists the items in tree order, parents before their children. An item with a parent is indented
// by two spaces whatever its depth.
QStringList TreeTexts(QTreeWidget* tree) {
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        texts << QString((*it)->parent() ? "  " : "") + (*it)->text(0);
    return texts;
}

// Searches by prefix because the text of an item changes with its short-cut: "Сохранить" finds
// both "Сохранить" and "Сохранить     [Ctrl+S]". The first match in tree order wins; without one
// the result is null.
QTreeWidgetItem* NodeOf(QTreeWidget* tree, const QString& prefix) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(prefix))
            return *it;
    return nullptr;
}

// Runs the short-cut dialog of Form: Work gets its page once it is loaded, then the dialog closes with
// Result.
void RunShortcutDialog(TAppMainForm& form, std::function<void(TQapMenuShortcutConfigureFrame*)> work,
                       TModalResult result) {
    // The timer is set before the action is triggered, because trigger does not return while the
    // modal dialog is open. The dialog's own event loop fires it, and by then the dialog is the
    // active modal widget. A failed ASSERT inside work leaves only work, so done still closes the
    // dialog.
    QTimer::singleShot(0, [work, result] {
        auto* dlg = qobject_cast<TQapMenuShortcutConfigureDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        work(dlg->QapMenuShortcutConfigureFrame());
        dlg->done(result);
    });
    // Returns after the dialog has closed, so callers can check the menu and the hive on the next
    // line.
    form.actConfigureMenuShortcuts->trigger();
}

} // namespace

class MainForm : public FormsTest {};

TEST_F(MainForm, IsGrabbedWithTwoToolbarsAndAMenu) {
    TTestMainForm form;
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(App()->MainForm(), static_cast<IQapMainForm*>(&form));
    EXPECT_FALSE(form.tbStandard()->isHidden());
    // Two menus come from the main form itself, and the service menu is added by TTestMainForm.
    EXPECT_EQ(form.MenuRoot()->actions().size(), 3);
    EXPECT_EQ(form.MenuItem("miProjectOpen")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(form.MenuItem("miProjectSave")->text(), QStringLiteral("Сохранить"));
    SaveArtefact(&form, "main-form");
    // With no child window the active window is the main form's own.
    EXPECT_EQ(form.GetActiveWindow().get(), static_cast<IQapWindow*>(form.WindowObject()));
}

// Throws three kinds of exception out of action handlers. An Exception and a std::runtime_error
// each give a box, while EAbort ends the action silently, hence two boxes for three actions.
TEST_F(MainForm, AnErrorEscapingAnActionIsShownAsUnhandled) {
    TTestMainForm form;
    SetActionHandler(form.actProjectSave, [] { throw Exception(QStringLiteral("Диск переполнен")); });
    form.MenuItem("miProjectSave")->trigger();
    SetActionHandler(form.actProjectNew, [] { throw std::runtime_error("plain failure"); });
    form.actProjectNew->trigger();
    SetActionHandler(form.actProjectOpen, [] { throw EAbort(); });
    form.actProjectOpen->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(Boxes.Shown[0].Text, QStringLiteral("Unhandled exception: Диск переполнен"));
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(Boxes.Shown[0].Buttons, mbOK);
    EXPECT_EQ(Boxes.Shown[1].Text, QStringLiteral("Unhandled exception: plain failure"));
    // Both error hooks show the same box.
    CallAppErrorHandler("app");
    CallQfcErrorHandler("qfc");
    EXPECT_EQ(Boxes.Texts().back(), "Unhandled exception: qfc");
    // The two boxes from the actions hold places 0 and 1, so the direct calls of the hooks fill 2
    // and 3.
    EXPECT_EQ(Boxes.Texts()[2], "Unhandled exception: app");
}

// Closing has two outcomes: caNone from OnClose keeps the form open and the application running,
// while an accepted close stops the application exactly once.
TEST_F(MainForm, ARefusedCloseDoesNotStopTheApplication) {
    TTestMainForm form;
    form.show();
    bool refuse = true;
    // The handler captures refuse by reference, so the same handler lets the second close through
    // once the flag is cleared.
    form.OnClose = [&](QObject*, TCloseAction& action) {
        if (refuse)
            action = caNone;
    };
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(Log.isEmpty());
    EXPECT_TRUE(form.isVisible());
    // The layout is still saved on a refused close.
    EXPECT_NE(Key("UI\\Toolbars\\AppMainForm\\tbStandard"), nullptr);
    refuse = false;
    EXPECT_TRUE(form.close());
    EXPECT_EQ(Log, QStringList{"stopping"});
}

TEST_F(MainForm, PostedCloseClosesTheForm) {
    TTestMainForm form;
    form.show();
    form.PostMessage(WM_CLOSE, 0, 0);
    // A posted message only waits in the queue; the form closes when the events are processed.
    EXPECT_TRUE(form.isVisible());
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
}

// Saves from one form and restores into another, with the hive as the only link between them. Some
// stored values are altered in between to cover an unreadable one, a new one and an empty one.
TEST_F(MainForm, HotKeysAreSavedNestedLikeTheMenuAndRestored) {
    {
        TTestMainForm form;
        form.MenuItem("miHelpAbout")->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F1));
        form.SaveHotKeys();
    }
    // Sub-key names come back in menu order, separated by a carriage return and a line feed.
    EXPECT_EQ(Key(HotKeys)->GetSubKeyNames(), "miProject\r\nmiHelp\r\nmiService");
    EXPECT_EQ(Key(HotKeys + "\\miProject")->GetSubKeyNames(),
              "miProjectNew\r\nmiProjectOpen\r\nmiProjectSave\r\nmiExit");
    // The number is the key code plus a bit for each modifier: 0x4000 for Ctrl, 0x2000 for Shift,
    // 0x8000 for Alt. Ctrl+S is 0x4000 + 0x53 = 16467, Ctrl+O is 0x4000 + 0x4F = 16463, and
    // Shift+Ctrl+F1 is 0x6000 | 0x70.
    EXPECT_EQ(Key(HotKeys + "\\miProject\\miProjectSave")->GetInt32Value("ShortCut", -1), 16467);
    EXPECT_EQ(Key(HotKeys + "\\miProject\\miProjectOpen")->GetInt32Value("ShortCut", -1), 16463);
    // An item without a short-cut is stored as 0 and not left out; the fallback -1 would show a
    // missing value.
    EXPECT_EQ(Key(HotKeys + "\\miProject\\miProjectNew")->GetInt32Value("ShortCut", -1), 0);
    EXPECT_EQ(Key(HotKeys + "\\miHelp\\miHelpAbout")->GetInt32Value("ShortCut", -1), 0x6000 | 0x70);
    // The unnamed item is not saved.
    EXPECT_EQ(Key(HotKeys + "\\miService")->GetSubKeyNames(), "miConfigureShortcuts\r\nmiWindowList");

    // One unreadable value leaves its item alone; the others are restored when the form is shown.
    Key(HotKeys + "\\miProject\\miProjectSave")->SetStringValue("ShortCut", "not a number");
    Key(HotKeys + "\\miProject\\miExit")->SetInt32Value("ShortCut", 0x8000 | 0x58);
    // A stored 0 means "no short-cut" and has to take away the form's own Ctrl+O, unlike the
    // unreadable value above, which leaves Ctrl+S in place.
    Key(HotKeys + "\\miProject\\miProjectOpen")->SetInt32Value("ShortCut", 0);
    TTestMainForm form;
    // Showing the form is what reads the hive, so the altered values had to be in place before
    // this call.
    form.show();
    EXPECT_EQ(form.MenuItem("miProjectSave")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(form.MenuItem("miExit")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
    EXPECT_TRUE(form.MenuItem("miProjectOpen")->shortcut().isEmpty());
    EXPECT_EQ(form.MenuItem("miHelpAbout")->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F1));
}

// Walks through every answer the page can give to a new combination: ignored on a submenu, refused
// with No, moved with Yes and cleared without a question.
TEST_F(MainForm, ShortcutDialogListsTheMenuAndAsksOnceOnAConflict) {
    TTestMainForm form;
    form.show();
    RunShortcutDialog(
        form,
        [&](TQapMenuShortcutConfigureFrame* frame) {
            QTreeWidget* tree = frame->tvMenuTree();
            // The tree shows texts without the ampersand of "&Сервис" and adds the short-cut in
            // brackets after five spaces.
            EXPECT_EQ(TreeTexts(tree), (QStringList{"Проект", "  Создать...", "  Открыть...     [Ctrl+O]",
                                                    "  Сохранить     [Ctrl+S]", "  Выход", "?",
                                                    "  Справка...", "  О программе...", "Сервис",
                                                    "  Горячие клавиши...", "  Без имени     [Ctrl+U]"}));
            // A submenu takes no short-cut.
            EXPECT_EQ(tree->currentItem()->text(0), "Проект");
            EXPECT_FALSE(frame->hkItemShortcut()->isEnabled());
            // The slot is called directly although the editor is disabled, to show that it leaves
            // a submenu's text alone by itself.
            frame->btnSaveItemShortcutClick();
            EXPECT_EQ(tree->currentItem()->text(0), "Проект");

            // Ctrl+S on "Создать..." conflicts with "Сохранить": No keeps both.
            tree->setCurrentItem(NodeOf(tree, "Создать"));
            EXPECT_TRUE(frame->hkItemShortcut()->isEnabled());
            frame->hkItemShortcut()->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_S));
            // The answer is queued first, because the question is asked and answered inside the
            // call that follows.
            Boxes.Answers.push_back(mrNo);
            frame->btnSaveItemShortcutClick();
            ASSERT_EQ(Boxes.Shown.size(), 1u);
            EXPECT_EQ(Boxes.Shown[0].Text,
                      QStringLiteral("Данная комбинация клавиш уже используется в меню: "
                                     "\"Сохранить\"\rЗаменить сочетание клавиш на новую команду?"));
            EXPECT_EQ(Boxes.Shown[0].Buttons, mbYes | mbNo);
            EXPECT_EQ(NodeOf(tree, "Создать")->text(0), "Создать...");
            // Yes moves it.
            Boxes.Answers.push_back(mrYes);
            // After No the editor still holds Ctrl+S, so the second try needs no new input.
            frame->btnSaveItemShortcutClick();
            EXPECT_EQ(Boxes.Shown.size(), 2u);
            EXPECT_EQ(NodeOf(tree, "Создать")->text(0), "Создать...     [Ctrl+S]");
            EXPECT_EQ(NodeOf(tree, "Сохранить")->text(0), "Сохранить");
            // An empty short-cut clears without a question.
            tree->setCurrentItem(NodeOf(tree, "Открыть"));
            frame->hkItemShortcut()->setKeySequence(QKeySequence());
            frame->btnSaveItemShortcutClick();
            EXPECT_EQ(NodeOf(tree, "Открыть")->text(0), "Открыть...");
            EXPECT_EQ(Boxes.Shown.size(), 2u);
            // The menu itself is untouched until OK.
            EXPECT_EQ(form.MenuItem("miProjectSave")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        },
        mrOk);
    // OK carries all three changes from the tree to the menu: the combination has moved from Save
    // to New, and Open has lost its own.
    EXPECT_EQ(form.MenuItem("miProjectNew")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(form.MenuItem("miProjectSave")->shortcut().isEmpty());
    EXPECT_TRUE(form.MenuItem("miProjectOpen")->shortcut().isEmpty());
    // OK saved them.
    EXPECT_EQ(Key(HotKeys + "\\miProject\\miProjectNew")->GetInt32Value("ShortCut", -1), 16467);
}

TEST_F(MainForm, BackspaceOrDeleteInTheEditorClearsTheShortcut) {
    TTestMainForm form;
    form.show();
    RunShortcutDialog(
        form,
        [&](TQapMenuShortcutConfigureFrame* frame) {
            QTreeWidget* tree = frame->tvMenuTree();
            QKeySequenceEdit* editor = frame->hkItemShortcut();
            EXPECT_TRUE(editor->isClearButtonEnabled());
            // The third case is Delete on the numeric keypad: Qt marks it with KeypadModifier,
            // which must not count as a held modifier key.
            const struct {
                const char* Node;
                int Key;
                Qt::KeyboardModifiers Modifiers;
                const char* Text;
            } cases[] = {
                {"Открыть", Qt::Key_Backspace, Qt::NoModifier, "Открыть..."},
                {"Сохранить", Qt::Key_Delete, Qt::NoModifier, "Сохранить"},
                {"Без имени", Qt::Key_Delete, Qt::KeypadModifier, "Без имени"},
                // With a modifier they are short-cuts like any other key.
                {"Выход", Qt::Key_Delete, Qt::ControlModifier, "Выход     [Ctrl+Del]"},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(c.Node);
                tree->setCurrentItem(NodeOf(tree, c.Node));
                editor->setFocus();
                QKeyEvent press(QEvent::KeyPress, c.Key, c.Modifiers);
                // The events go straight to the editor, past the window system, so this test
                // covers the editor's own key handling; the next one covers the way a typed key
                // takes.
                QApplication::sendEvent(editor, &press);
                QKeyEvent release(QEvent::KeyRelease, c.Key, c.Modifiers);
                QApplication::sendEvent(editor, &release);
                frame->btnSaveItemShortcut()->click();
                EXPECT_EQ(NodeOf(tree, c.Node)->text(0), c.Text);
            }
            // Neither clearing nor taking the unused Ctrl+Del may raise the conflict question.
            EXPECT_TRUE(Boxes.Shown.empty());
        },
        mrOk);
    EXPECT_TRUE(form.MenuItem("miProjectOpen")->shortcut().isEmpty());
    EXPECT_TRUE(form.MenuItem("miProjectSave")->shortcut().isEmpty());
    EXPECT_EQ(form.MenuItem("miExit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
}

// The user clears the editor of "Сохранить" (Ctrl+S) as the editor offers it: its clear button, or
// Backspace or Delete pressed while it has the focus (sent to the focused widget, and typed on the
// keyboard, which the window system hands to the dialog's window and the window to its focus widget);
// "Назначить..." and OK then leave the command without a short-cut, in the tree, in the menu and when
// the dialog is shown again.
TEST_F(MainForm, AClearedEditorTakesTheShortcutAwayFromTheCommand) {
    enum TWay { ClearButton, Backspace, Delete, TypedBackspace, TypedDelete };
    for (const TWay way : {ClearButton, Backspace, Delete, TypedBackspace, TypedDelete}) {
        SCOPED_TRACE(int(way));
        // Each way gets a new form, but the application and its hive are shared, so what one way
        // stores is found by the next.
        TTestMainForm form;
        form.show();
        // The way before has saved the menu without it, and the shown form has restored that.
        form.MenuItem("miProjectSave")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        RunShortcutDialog(
            form,
            [&](TQapMenuShortcutConfigureFrame* frame) {
                QTreeWidget* tree = frame->tvMenuTree();
                tree->setCurrentItem(NodeOf(tree, "Сохранить"));
                QKeySequenceEdit* editor = frame->hkItemShortcut();
                // Makes sure there is something to clear. With an editor that is already empty,
                // all the later checks would pass without testing anything.
                ASSERT_EQ(editor->keySequence(), QKeySequence(Qt::CTRL | Qt::Key_S));
                if (way == ClearButton) {
                    // The clear button has no accessor, so it is looked up by type inside the line
                    // edit that QKeySequenceEdit contains.
                    auto* line = editor->findChild<QLineEdit*>();
                    ASSERT_NE(line, nullptr);
                    auto* clear = line->findChild<QToolButton*>();
                    ASSERT_NE(clear, nullptr);
                    clear->click();
                } else if (way == TypedBackspace || way == TypedDelete) {
                    QWidget* dialog = editor->window();
                    dialog->activateWindow();
                    // A widget has the keyboard focus only in the active window, so the dialog is
                    // made active before the editor asks for it. The ASSERT keeps a failed
                    // activation from looking like a key that was ignored.
                    QApplication::setActiveWindow(dialog);
                    editor->setFocus(Qt::OtherFocusReason);
                    ASSERT_TRUE(editor->hasFocus());
                    ASSERT_NE(dialog->windowHandle(), nullptr);
                    // The key goes to the QWindow, not to the editor, so Qt itself has to find the
                    // focus widget, and anything on that way that takes the key would show.
                    QTest::keyClick(dialog->windowHandle(),
                                    way == TypedBackspace ? Qt::Key_Backspace : Qt::Key_Delete);
                    EXPECT_TRUE(editor->keySequence().isEmpty());
                } else {
                    QApplication::setActiveWindow(editor->window());
                    editor->setFocus(Qt::OtherFocusReason);
                    // Asks Qt which widget has the focus and does not assume it is the editor,
                    // since that is where a pressed key would arrive.
                    QWidget* focused = QApplication::focusWidget();
                    ASSERT_NE(focused, nullptr);
                    const int key = way == Backspace ? Qt::Key_Backspace : Qt::Key_Delete;
                    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                    QApplication::sendEvent(focused, &press);
                    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
                    QApplication::sendEvent(focused, &release);
                }
                frame->btnSaveItemShortcut()->click();
                EXPECT_EQ(NodeOf(tree, "Сохранить")->text(0), "Сохранить");
            },
            mrOk);
        EXPECT_TRUE(form.MenuItem("miProjectSave")->shortcut().isEmpty());
        EXPECT_TRUE(Boxes.Shown.empty());
        // The second dialog builds its tree from the menu again, so a short-cut that had only
        // vanished from the first tree would reappear here. Cancel leaves the state as it is.
        RunShortcutDialog(
            form,
            [&](TQapMenuShortcutConfigureFrame* frame) {
                EXPECT_EQ(NodeOf(frame->tvMenuTree(), "Сохранить")->text(0), "Сохранить");
            },
            mrCancel);
    }
}

// Accepts a conflict with Yes, so that two items have changed in the tree, and then cancels. Both
// must keep their short-cuts in the menu.
TEST_F(MainForm, CancelInTheShortcutDialogChangesNothing) {
    TTestMainForm form;
    form.show();
    RunShortcutDialog(
        form,
        [&](TQapMenuShortcutConfigureFrame* frame) {
            QTreeWidget* tree = frame->tvMenuTree();
            tree->setCurrentItem(NodeOf(tree, "Выход"));
            frame->hkItemShortcut()->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_O));
            Boxes.Answers.push_back(mrYes);
            frame->btnSaveItemShortcutClick();
            EXPECT_EQ(NodeOf(tree, "Выход")->text(0), "Выход     [Ctrl+O]");
        },
        mrCancel);
    EXPECT_TRUE(form.MenuItem("miExit")->shortcut().isEmpty());
    EXPECT_EQ(form.MenuItem("miProjectOpen")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // The whole HotKeys key is missing, so neither showing the form nor a cancelled dialog writes
    // short-cuts.
    EXPECT_EQ(Key("UI\\HotKeys"), nullptr);
}
