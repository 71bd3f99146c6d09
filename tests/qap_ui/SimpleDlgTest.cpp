/*
 * Drives a dialog with nested pages through load, apply, cancel, restore and close, and checks
 * which steps run and in what order. The test pages and the test dialog append a line to one
 * shared log from their hooks, so a test usually clears the log after its set-up, triggers one
 * action and compares the strings. Error texts are read back from a message box recorder that
 * lives as long as the dialog. Closing goes through a query, which runs the apply or cancel chain,
 * and then a close step; either can keep the dialog open, and the result then returns to mrNone.
 */
#include "controls/ApplicationErrors.h"
#include "controls/MessageBoxes.h"
#include "controls/QVclFloatEdit.h"
#include "qap/ui/QfcDlgSimple.h"
#include "qap/ui/QfcFrameSimple.h"
#include "qfc/Exception.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using TLog = QStringList;

// Builds the expected text of the box for a failed apply. The message goes in without a full stop
// of its own, because one follows it here.
QString ApplyError(const QString& message) {
    return QStringLiteral("Не удаётся сохранить указанные Вами данные!\r\nСообщение об ошибке: ") + message +
           QStringLiteral(".\r\nПожалуйста, откорректируйте их и повторите попытку.");
}

// A page that writes every protocol step into a shared log; it can be told to fail its apply.
class TLogFrame : public TSimpleFrame {
public:
    TLogFrame(const QString& name, TLog& log, QWidget* parent) : TSimpleFrame(parent), Name(name), Log(log) {}

    QString Name;
    // A reference, so that pages and dialog write into the same list in the order they are called.
    // The list has to outlive them.
    TLog& Log;
    QString Throw;       // non-empty: DoApply raises Exception with this text
    bool Refuse = false; // DoApply returns false
    bool Accept = false; // HandleApplyError accepts the page anyway
    // Starts at -1 because 0 is the dialog's default context: a page that was not loaded can be
    // told from one loaded with 0.
    int32_t LoadedContext = -1;

protected:
    // Logs before it fails, so a page that throws still shows up as "apply B" ahead of its "error
    // B".
    bool DoApply() override {
        Log << "apply " + Name;
        if (!Throw.isEmpty())
            throw Exception(Throw);
        return !Refuse;
    }
    void DoCancel() override { Log << "cancel " + Name; }
    void DoLoad() override {
        LoadedContext = Context();
        Log << "load " + Name;
    }
    void DoRestore() override { Log << "restore " + Name; }
    // Accept is looked at after the base handler has run, so it wins whatever the base left in
    // Result.
    void HandleApplyError(const Exception& E, bool& Result) override {
        Log << "error " + Name;
        TSimpleFrame::HandleApplyError(E, Result);
        if (Accept)
            Result = true;
    }
};

// Logs the dialog's own hooks under the fixed name D. It does not override HandleApplyError, so an
// error in its own apply leaves just "apply D" in the log.
class TLogDlg : public TSimpleDlg {
public:
    explicit TLogDlg(TLog& log) : Log(log) {}

    TLog& Log;
    QString Throw;

protected:
    bool DoApply() override {
        Log << "apply D";
        if (!Throw.isEmpty())
            throw Exception(Throw);
        return true;
    }
    void DoCancel() override { Log << "cancel D"; }
    void DoLoad() override { Log << "load D"; }
    void DoRestore() override { Log << "restore D"; }
};

// A dialog with page A (holding the nested page A1), page B and page C.
struct TDialogFixture {
    // The order of the members matters. The log must exist before the dialog and the pages bind to
    // it, and the dialog before the pages that take it as parent. Destruction runs backwards, so
    // the dialog deletes its pages while the log is still there.
    TLog log;
    TRecordingMessageBoxes boxes;
    TLogDlg dlg{log};
    TLogFrame* a = new TLogFrame("A", log, &dlg);
    // Placed on the client panel of A and not on the dialog, which makes it a sub-frame of A.
    TLogFrame* a1 = new TLogFrame("A1", log, a->ClientPanel());
    TLogFrame* b = new TLogFrame("B", log, &dlg);
    TLogFrame* c = new TLogFrame("C", log, &dlg);
};

} // namespace

TEST(SimpleDlg, StoredFormAndDefaults) {
    TSimpleDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "[-]");
    EXPECT_EQ(dlg.size(), QSize(400, 294));
    EXPECT_EQ(dlg.btnOk()->text(), "OK");
    EXPECT_TRUE(dlg.btnOk()->isDefault());
    EXPECT_EQ(dlg.btnOk()->geometry(), QRect(3, 3, 75, 25));
    EXPECT_EQ(dlg.btnCancel()->text(), "Отмена");
    EXPECT_EQ(dlg.btnCancel()->geometry(), QRect(84, 3, 76, 25));
    // The bottom of the 400 x 294 form is stacked upwards: the panel is 32 high and starts at y
    // 262, and the 2 high line sits on it at y 260. The buttons panel is 164 wide and starts at x
    // 236, flush with the right edge.
    EXPECT_EQ(dlg.BottomPanel()->geometry(), QRect(0, 294 - 32, 400, 32));
    EXPECT_EQ(dlg.bvBottomLine()->geometry(), QRect(0, 294 - 34, 400, 2));
    EXPECT_EQ(dlg.ButtonsPanel()->geometry(), QRect(400 - 164, 0, 164, 32));
    EXPECT_EQ(dlg.Context(), 0);
    EXPECT_FALSE(dlg.NoAutoLoad());
    EXPECT_FALSE(dlg.SkipNextLoad());
    EXPECT_TRUE(dlg.Frames().isEmpty());
}

// The dialog opens in the middle of the screen, not over its parent window in a corner of it; a place
// given by the caller, or one the dialog had when it was hidden, is kept.
TEST(SimpleDlg, OpensInTheMiddleOfTheScreen) {
    QWidget parent;
    parent.setGeometry(0, 0, 300, 200);
    parent.show();
    ASSERT_NE(parent.screen(), nullptr);
    const QRect screenArea = parent.screen()->availableGeometry();
    // The dialog is 400 x 294. The test stops on a screen without clear room around it, where the
    // centre and the corner positions used below would lie too close together to prove much.
    ASSERT_GT(screenArea.width(), 600);
    ASSERT_GT(screenArea.height(), 500);

    TSimpleDlg dlg(&parent);
    dlg.show();
    EXPECT_EQ(dlg.frameGeometry().center(), screenArea.center());
    // A place near the corner, far from the centre, so that a dialog centred again by the second
    // show would be noticed.
    dlg.move(screenArea.topLeft() + QPoint(10, 20));
    dlg.hide();
    dlg.show();
    EXPECT_EQ(dlg.pos(), screenArea.topLeft() + QPoint(10, 20));

    TSimpleDlg placed(&parent);
    placed.move(screenArea.topLeft() + QPoint(30, 40));
    placed.show();
    EXPECT_EQ(placed.pos(), screenArea.topLeft() + QPoint(30, 40));

    // Taller than the screen: the title stays on it.
    TSimpleDlg tall(&parent);
    // Centring a dialog 200 taller than the screen would put its top about 100 above the edge; the
    // expected top is the edge itself.
    tall.resize(400, screenArea.height() + 200);
    tall.show();
    EXPECT_EQ(tall.frameGeometry().top(), screenArea.top());
}

TEST(SimpleDlg, NestedPagesLoadAndApplyFirst) {
    TDialogFixture f;
    f.dlg.SetContext(7);
    f.dlg.Load();
    // Loading starts with the dialog, while applying and cancelling end with it. In all three a
    // nested page goes before the page that holds it.
    EXPECT_EQ(f.log, (TLog{"load D", "load A1", "load A", "load B", "load C"}));
    EXPECT_EQ(f.dlg.Frames(), (QList<TSimpleFrame*>{f.a, f.b, f.c}));
    EXPECT_EQ(f.a->SubFrames(), QList<TSimpleFrame*>{f.a1});
    // The context is set on the dialog alone; the load hands it down to the nested page as well as
    // to the direct ones.
    EXPECT_EQ(f.a1->LoadedContext, 7);
    EXPECT_EQ(f.c->LoadedContext, 7);

    f.log.clear();
    EXPECT_TRUE(f.dlg.Apply());
    EXPECT_EQ(f.log, (TLog{"apply A1", "apply A", "apply B", "apply C", "apply D"}));
    f.log.clear();
    f.dlg.Cancel();
    EXPECT_EQ(f.log, (TLog{"cancel A1", "cancel A", "cancel B", "cancel C", "cancel D"}));
    EXPECT_TRUE(f.boxes.Shown.empty());
}

// Pages on the tabs of a page control apply in tab order, whichever tab is shown (showing a tab moves
// its page to the end of the page stack's children).
TEST(SimpleDlg, PagesOnTabsFollowTheTabOrder) {
    TLog log;
    TLogDlg dlg{log};
    auto* tabs = new QTabWidget(&dlg);
    // Built without a parent, because addTab puts the page inside the tab widget and so inside the
    // dialog.
    auto* first = new TLogFrame("First", log, nullptr);
    auto* second = new TLogFrame("Second", log, nullptr);
    tabs->addTab(first, "1");
    tabs->addTab(second, "2");
    for (int shown : {0, 1}) {
        tabs->setCurrentIndex(shown);
        // Collected again for each shown tab, so the order is checked with the two pages stacked
        // either way.
        dlg.CollectFrames();
        EXPECT_EQ(dlg.Frames(), (QList<TSimpleFrame*>{first, second})) << shown;
    }
}

TEST(SimpleDlg, PageFailingToApplyStopsTheChainWithTheApplyError) {
    TDialogFixture f;
    f.dlg.Load();
    f.b->Throw = QStringLiteral("Ширина задана неверно");
    f.log.clear();
    EXPECT_FALSE(f.dlg.Apply());
    // C and D are missing: the chain ends at the failing page once its error handler has run.
    EXPECT_EQ(f.log, (TLog{"apply A1", "apply A", "apply B", "error B"}));
    ASSERT_EQ(f.boxes.Shown.size(), 1u);
    EXPECT_EQ(f.boxes.Shown[0].Text, ApplyError(QStringLiteral("Ширина задана неверно")));
    EXPECT_EQ(f.boxes.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(f.boxes.Shown[0].Buttons, mbOK);

    // A nested page that fails stops its parent too.
    f.b->Throw.clear();
    // Refuse returns false without an exception, so no error handler is called and the number of
    // boxes stays at the 1 left by the failure above.
    f.a1->Refuse = true;
    f.log.clear();
    EXPECT_FALSE(f.dlg.Apply());
    EXPECT_EQ(f.log, TLog{"apply A1"});
    EXPECT_EQ(f.boxes.Shown.size(), 1u) << "a refusal by result shows nothing of the base's";

    // An error handler that accepts the page lets the chain go on.
    f.a1->Refuse = false;
    f.b->Throw = QStringLiteral("x");
    f.b->Accept = true;
    f.log.clear();
    EXPECT_TRUE(f.dlg.Apply());
    EXPECT_EQ(f.log, (TLog{"apply A1", "apply A", "apply B", "error B", "apply C", "apply D"}));
}

TEST(SimpleDlg, DialogsOwnApplyErrorIsReportedLikeAPages) {
    TLog log;
    TRecordingMessageBoxes boxes;
    TLogDlg dlg(log);
    dlg.Throw = QStringLiteral("Нет данных");
    dlg.Load();
    EXPECT_FALSE(dlg.Apply());
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{ApplyError(QStringLiteral("Нет данных"))});
    log.clear();
    dlg.Cancel();
    // The dialog had begun its own apply when it threw, so it counts as applied and is restored
    // before its cancel hook runs.
    EXPECT_EQ(log, (TLog{"restore D", "cancel D"}));
}

// A number box refusing its value inside a page's apply: its own message, then the apply error with
// the same text, and the dialog stays open.
TEST(SimpleDlg, NumberBoxRefusalInsideAPage) {
    class TWidthPage : public TSimpleFrame {
    public:
        explicit TWidthPage(QWidget* parent)
            : TSimpleFrame(parent), Width(new TQVclFloatEdit(ClientPanel())) {}
        TQVclFloatEdit* Width;
        double Stored = 0;

    protected:
        bool DoApply() override {
            // Reading the value is where a refusal surfaces. With 12 against a maximum of 10 the
            // call leaves by an exception, so Stored keeps its old value and the return below is
            // not reached.
            Stored = Width->Value();
            return true;
        }
    };
    TRecordingMessageBoxes boxes;
    TSimpleDlg dlg;
    auto* page = new TWidthPage(&dlg);
    page->Width->SetMaxValue(10);
    dlg.show();
    page->Width->setText(QStringLiteral("12"));
    dlg.btnOk()->click();
    EXPECT_TRUE(dlg.isVisible());
    // The refusal has taken the result back from mrOk to mrNone, so the next click starts a fresh
    // attempt to close.
    EXPECT_EQ(dlg.ModalResult(), mrNone);
    const QString above = QStringLiteral("Число превышает максимально допустимое");
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{above, ApplyError(above)}));
    // The refused text was replaced by 0 and not by the maximum of 10, so a new number has to be
    // entered.
    EXPECT_EQ(page->Width->Text(), "0");

    page->Width->setText(QStringLiteral("9.5"));
    dlg.btnOk()->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.ModalResult(), mrOk);
    EXPECT_EQ(page->Stored, 9.5);
}

TEST(SimpleDlg, ClosingRunsApplyCancelOrNoHooks) {
    // Of these four results only mrOk applies the pages. mrYes runs the cancel chain just as
    // mrCancel does, and mrCloseWithoutHooks runs neither.
    struct Case {
        TModalResult result;
        TLog hooks;
    } cases[] = {
        {mrOk, {"apply A1", "apply A", "apply B", "apply C", "apply D"}},
        {mrCancel, {"cancel A1", "cancel A", "cancel B", "cancel C", "cancel D"}},
        {mrCloseWithoutHooks, {}},
        {mrYes, {"cancel A1", "cancel A", "cancel B", "cancel C", "cancel D"}},
    };
    for (const auto& c : cases) {
        TDialogFixture f;
        f.dlg.show();
        f.log.clear();
        // Setting the result closes a shown dialog at once, without a modal loop, so the log can
        // be compared on the next line.
        f.dlg.SetModalResult(c.result);
        EXPECT_EQ(f.log, c.hooks) << c.result;
        EXPECT_FALSE(f.dlg.isVisible());
        EXPECT_EQ(f.dlg.result(), c.result);
    }
}

TEST(SimpleDlg, EnterInAPageEditConfirms) {
    TDialogFixture f;
    auto* edit = new QLineEdit(f.b->ClientPanel());
    f.dlg.show();
    f.log.clear();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key is sent to the edit inside page B and has to take effect on the dialog from there.
    // sendEvent returns after the key is handled, so the outcome can be checked directly.
    QApplication::sendEvent(edit, &enter);
    EXPECT_FALSE(f.dlg.isVisible());
    EXPECT_EQ(f.dlg.result(), mrOk);
    // The dialog applies after its pages, so this last entry shows that the whole chain ran.
    EXPECT_EQ(f.log.last(), "apply D");
}

TEST(SimpleDlg, EscapeInAPageEditCancels) {
    TDialogFixture f;
    auto* edit = new QLineEdit(f.b->ClientPanel());
    f.dlg.show();
    f.log.clear();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(edit, &esc);
    EXPECT_FALSE(f.dlg.isVisible());
    EXPECT_EQ(f.dlg.result(), mrCancel);
    // Nothing was applied before the key, so the log holds cancel steps and no restore.
    EXPECT_EQ(f.log, (TLog{"cancel A1", "cancel A", "cancel B", "cancel C", "cancel D"}));
}

TEST(SimpleDlg, ModalLoopStaysOpenUntilTheApplySucceeds) {
    TDialogFixture f;
    f.b->Throw = QStringLiteral("ошибка");
    int clicks = 0;
    // exec() does not return until the dialog closes, so the clicks are queued as timers and run
    // inside its loop. The second is queued from within the first and comes in a later turn, which
    // shows that the loop survived the refusal.
    QTimer::singleShot(0, &f.dlg, [&] {
        ++clicks;
        f.dlg.btnOk()->click(); // refused: the dialog stays in its loop
        EXPECT_TRUE(f.dlg.isVisible());
        f.b->Throw.clear();
        QTimer::singleShot(0, &f.dlg, [&] {
            ++clicks;
            f.dlg.btnOk()->click();
        });
    });
    EXPECT_EQ(f.dlg.exec(), mrOk);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(f.boxes.Texts(), std::vector<QString>{ApplyError(QStringLiteral("ошибка"))});
    // Every page is applied again from the start on the second OK.
    EXPECT_EQ(f.log.count("apply A"), 2);
    // The first OK stopped at B, so the dialog's own apply was reached by the second one alone.
    EXPECT_EQ(f.log.count("apply D"), 1);
}

// Cancelling after a failed apply restores the pages that had been applied (the failing one
// included), newest first, before the cancel hooks; pages not reached are left alone.
TEST(SimpleDlg, CancelAfterAFailedApplyRestoresAppliedPages) {
    TDialogFixture f;
    f.dlg.show();
    f.b->Throw = QStringLiteral("ошибка");
    f.dlg.btnOk()->click();
    ASSERT_TRUE(f.dlg.isVisible());
    f.log.clear();
    f.dlg.btnCancel()->click();
    EXPECT_FALSE(f.dlg.isVisible());
    // The failed OK had gone through A1, A and B, which are undone as B, A, A1. C was not reached
    // and has nothing to restore, yet it still gets its cancel hook.
    EXPECT_EQ(f.log, (TLog{"restore B", "restore A", "restore A1", "cancel A1", "cancel A", "cancel B",
                           "cancel C", "cancel D"}));
}

TEST(SimpleDlg, NothingIsRestoredAfterASuccessfulApplyOrANewLoad) {
    TDialogFixture f;
    f.dlg.Load();
    EXPECT_TRUE(f.dlg.Apply());
    f.log.clear();
    f.dlg.Cancel();
    // The entries are joined first because contains() on a list compares whole entries, and an
    // entry reads "restore B", not "restore".
    EXPECT_FALSE(f.log.join(' ').contains("restore"));

    // A failure at C leaves A1, A, B and C due for a restore; the load that follows must forget
    // them.
    f.c->Throw = QStringLiteral("x");
    EXPECT_FALSE(f.dlg.Apply());
    f.dlg.Load();
    f.log.clear();
    f.dlg.Cancel();
    EXPECT_FALSE(f.log.join(' ').contains("restore"));
}

TEST(SimpleDlg, ShowLoadsAndRunsOnAfterShowOnce) {
    TDialogFixture f;
    int afterShow = 0;
    f.dlg.OnAfterShow = [&](QObject* sender) {
        EXPECT_EQ(sender, &f.dlg);
        f.log << "after show";
        ++afterShow;
    };
    f.dlg.show();
    EXPECT_EQ(f.log, (TLog{"load D", "load A1", "load A", "load B", "load C"}));
    // The handler is called from an event posted by the show, not from the show itself. Delivering
    // that event by hand makes an event loop unnecessary.
    QCoreApplication::sendPostedEvents(&f.dlg, DlgAfterShowEvent);
    EXPECT_EQ(afterShow, 1);
    EXPECT_EQ(f.log.last(), "after show");
    // The handler is dropped once it has run, so showing the dialog again does not call it a
    // second time.
    EXPECT_FALSE(f.dlg.OnAfterShow);

    f.dlg.hide();
    f.dlg.show();
    QCoreApplication::sendPostedEvents(&f.dlg, DlgAfterShowEvent);
    EXPECT_EQ(afterShow, 1);
}

TEST(SimpleDlg, NoAutoLoadAndSkipNextLoad) {
    TDialogFixture f;
    f.dlg.SetNoAutoLoad(true);
    f.dlg.show();
    EXPECT_TRUE(f.log.isEmpty());
    // Pages created with the dialog are known without a load.
    EXPECT_EQ(f.dlg.Frames(), (QList<TSimpleFrame*>{f.a, f.b, f.c}));
    f.dlg.hide();

    f.dlg.SetNoAutoLoad(false);
    // NoAutoLoad holds until it is changed, while this flag covers a single show: that show skips
    // the load and clears the flag, and the one after it loads again.
    f.dlg.SetSkipNextLoad(true);
    f.dlg.show();
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_FALSE(f.dlg.SkipNextLoad());
    f.dlg.hide();
    f.dlg.show();
    EXPECT_EQ(f.log.first(), "load D");
}

TEST(SimpleDlg, PageAddedAtRunTimeTakesPartFromTheNextLoad) {
    TDialogFixture f;
    f.dlg.Load();
    auto* late = new TLogFrame("L", f.log, &f.dlg);
    f.log.clear();
    EXPECT_TRUE(f.dlg.Apply());
    // Apply works on the pages found by the last load, so one created since then is passed over.
    EXPECT_FALSE(f.log.contains("apply L"));
    f.dlg.Load();
    f.log.clear();
    EXPECT_TRUE(f.dlg.Apply());
    EXPECT_TRUE(f.log.contains("apply L"));
    // Deleted without a new load, so the dialog itself has to forget the page; otherwise the next
    // apply would call a destroyed object.
    delete late;
    EXPECT_TRUE(f.dlg.Apply()) << "a page destroyed since the load drops out";
}

TEST(SimpleDlg, CloseQueryHandlerCanKeepTheDialogOpen) {
    TDialogFixture f;
    bool allow = false;
    f.dlg.OnCloseQuery = [&](QObject*, bool& canClose) { canClose = allow; };
    f.dlg.show();
    f.log.clear();
    f.dlg.btnCancel()->click();
    EXPECT_TRUE(f.dlg.isVisible());
    // The handler is asked before the hooks run, so a refused close leaves no cancel step behind.
    EXPECT_TRUE(f.log.isEmpty());
    allow = true;
    f.dlg.btnCancel()->click();
    EXPECT_FALSE(f.dlg.isVisible());
}

TEST(SimpleDlg, LoadErrorsGoToTheApplicationsExceptionHandling) {
    class TFailingLoad : public TSimpleFrame {
    public:
        using TSimpleFrame::TSimpleFrame;

    protected:
        void DoLoad() override { throw Exception(QStringLiteral("Нет проекта")); }
    };
    QStringList handled;
    // The handler is application-wide and this one refers to a local list, so the previous one
    // must be put back before the test returns. The checks in between are EXPECTs, which do not
    // leave the function when they fail.
    const TExceptionHandler previous = SetApplicationExceptionHandler(
        [&](const std::exception& e) { handled << QString::fromUtf8(e.what()); });
    TSimpleDlg dlg;
    new TFailingLoad(&dlg);
    dlg.show();
    EXPECT_EQ(handled, QStringList{"Нет проекта"});
    // A load that fails is reported, but it does not stop the dialog from opening.
    EXPECT_TRUE(dlg.isVisible());
    SetApplicationExceptionHandler(previous);
}

// The close step runs after the close query (the apply chain for OK) for every result; a step that
// sets caNone keeps the dialog open with its pages applied, and Cancel then closes it without undoing
// them.
TEST(SimpleDlg, CloseStepAfterTheApplyCanKeepTheDialogOpen) {
    TDialogFixture f;
    bool refuse = true;
    f.dlg.OnClose = [&](QObject* sender, TCloseAction& action) {
        EXPECT_EQ(sender, &f.dlg);
        EXPECT_EQ(action, caHide);
        // Writes the result as a number: "close 1" for mrOk and "close 2" for mrCancel.
        f.log << QStringLiteral("close %1").arg(f.dlg.ModalResult());
        if (f.dlg.ModalResult() == mrOk && refuse)
            action = caNone;
    };
    int clicks = 0;
    QTimer::singleShot(0, &f.dlg, [&] {
        f.log.clear();
        ++clicks;
        f.dlg.btnOk()->click(); // applied, then refused by the close step
        EXPECT_TRUE(f.dlg.isVisible());
        // Back to mrNone, as after a refused apply, so the modal loop goes on and waits for the
        // next button.
        EXPECT_EQ(f.dlg.ModalResult(), mrNone);
        EXPECT_EQ(f.log, (TLog{"apply A1", "apply A", "apply B", "apply C", "apply D", "close 1"}));
        f.log.clear();
        QTimer::singleShot(0, &f.dlg, [&] {
            ++clicks;
            f.dlg.btnCancel()->click();
        });
    });
    EXPECT_EQ(f.dlg.exec(), mrCancel);
    EXPECT_EQ(clicks, 2);
    // The pages keep what they wrote: cancelling restores nothing.
    EXPECT_EQ(f.log, (TLog{"cancel A1", "cancel A", "cancel B", "cancel C", "cancel D", "close 2"}));

    // Accepted by the close step: OK closes.
    refuse = false;
    // The same dialog is shown again. The handler captured refuse by reference, so it now leaves
    // the action at caHide.
    f.dlg.show();
    f.log.clear();
    f.dlg.btnOk()->click();
    EXPECT_FALSE(f.dlg.isVisible());
    EXPECT_EQ(f.dlg.result(), mrOk);
    EXPECT_EQ(f.log.last(), "close 1");
}

TEST(SimpleDlg, CloseStepRunsOnlyWhenTheCloseQueryAllows) {
    TDialogFixture f;
    f.b->Refuse = true;
    f.dlg.OnClose = [&](QObject*, TCloseAction&) { f.log << "close"; };
    f.dlg.show();
    f.log.clear();
    f.dlg.btnOk()->click();
    EXPECT_TRUE(f.dlg.isVisible());
    // B refuses its apply, which fails the close query, so the close step is not reached.
    EXPECT_FALSE(f.log.contains("close"));
}

TEST(SimpleDlg, FailingCloseStepKeepsTheDialogOpenAndIsReported) {
    TDialogFixture f;
    QStringList handled;
    const TExceptionHandler previous = SetApplicationExceptionHandler(
        [&](const std::exception& e) { handled << QString::fromUtf8(e.what()); });
    f.dlg.OnClose = [&](QObject*, TCloseAction&) { throw Exception(QStringLiteral("Нет чертежа")); };
    f.dlg.show();
    f.dlg.btnOk()->click();
    EXPECT_TRUE(f.dlg.isVisible());
    // An exception in the close step counts as a refusal, even though the pages have already been
    // applied by then.
    EXPECT_EQ(f.dlg.ModalResult(), mrNone);
    EXPECT_EQ(handled, QStringList{"Нет чертежа"});
    SetApplicationExceptionHandler(previous);
}
