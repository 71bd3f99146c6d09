/*
 * Runs the progress window through its installed hooks, with a millisecond clock that moves only
 * when a test changes it, so that throttling and elapsed time give exact results. Beginning an
 * operation opens the window or, for a busy-only one, sets the wait cursor; steps then advance the
 * position, and a step that is shown also lets queued events through and can raise EAbort. Level,
 * caption, hooks, terminating flag and override cursors are global state, so each fixture test has
 * to hand them back as it found them. Window checks must therefore happen between the begin and
 * its matching end.
 */
#include "cadview/ProgressForm.h"
#include "orvicad/core/CadProgress.h"
#include "qfc/Exception.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The real hooks with a clock the test moves by hand.
class ProgressFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallProgressHooks();
        // The source captures the fixture itself, so it has to be replaced before the fixture is
        // destroyed; TearDown does that.
        SetProgressTickSource([this] { return tick; });
    }
    void TearDown() override {
        // Guards have already unwound by now. This loop matters for tests that call BeginProgress
        // directly and leave early on a failed ASSERT: a level left above zero would make the next
        // test's begin a nested one. It runs while the hooks are still installed, so the end hook
        // can close the window.
        while (ProgressLevel > 0)
            EndProgress();
        RemoveProgressHooks();
        SetProgressTickSource({});
        ApplicationTerminating = false;
        // Qt keeps override cursors on a stack, so one restore would remove just the top entry.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        // Drains what is still queued, so that it is not delivered in the middle of the next test.
        QCoreApplication::processEvents();
    }

    // A shown top-level window, active when asked.
    std::unique_ptr<QWidget> Window(bool activate = false) {
        auto w = std::make_unique<QWidget>();
        w->resize(200, 100);
        w->show();
        if (activate) {
            w->activateWindow();
            // Activation may arrive as an event, and activeWindow() reports it after that event
            // has been processed.
            QCoreApplication::processEvents();
        }
        return w;
    }

    uint32_t tick = 5000;
};

TEST_F(ProgressFormTest, OtherWindowsAreDisabledWhileTheWindowIsOpenAndRestoredAfterwards) {
    // Declared ahead of the guards, the windows are destroyed after them, so closing the progress
    // window finds them alive.
    auto main = Window(true);
    auto other = Window();
    auto disabledBefore = Window();
    // Closing must enable just the windows that opening disabled; a blanket enable would turn this
    // one on.
    disabledBefore->setEnabled(false);
    ASSERT_EQ(QApplication::activeWindow(), main.get());

    ProgressCaption = QStringLiteral(" Триангуляция");
    {
        TProgressGuard guard(200);
        TProgressForm* form = ProgressForm();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->isEnabled());
        EXPECT_EQ(form->windowTitle(), QStringLiteral(" Триангуляция"));
        EXPECT_FALSE(main->isEnabled());
        EXPECT_FALSE(other->isEnabled());
        EXPECT_FALSE(disabledBefore->isEnabled());
    }
    EXPECT_EQ(ProgressForm(), nullptr);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    EXPECT_FALSE(disabledBefore->isEnabled());
    EXPECT_TRUE(ProgressCaption.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), main.get());

    // The next window has its own caption and layout.
    TProgressGuard guard(10);
    TProgressForm* form = ProgressForm();
    ASSERT_NE(form, nullptr);
    // The caption set earlier was used up by the first window, so the default one appears.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Процесс"));
    EXPECT_EQ(form->size(), QSize(358, 47));
    EXPECT_EQ(form->btnStop->text(), QStringLiteral("Стоп"));
    EXPECT_EQ(form->btnStop->geometry(), QRect(280, 16, 75, 25));
    EXPECT_EQ(form->ProgressBar->geometry(), QRect(8, 24, 265, 17));
    EXPECT_EQ(form->Percents->geometry(), QRect(224, 6, 46, 17));
    EXPECT_EQ(form->Time->geometry(), QRect(8, 6, 169, 17));
    EXPECT_TRUE(form->Percents->alignment() & Qt::AlignRight);
    EXPECT_TRUE(form->windowFlags() & Qt::Tool);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(ProgressFormTest, StepsShowPercentAndElapsedTimeAtMostEvery25Ms) {
    TProgressGuard guard(200);
    TProgressForm* form = ProgressForm();
    ASSERT_NE(form, nullptr);
    const uint32_t start = tick;

    tick = start + 25; // not more than 25 ms: nothing shown
    // These 50 steps are counted though nothing is drawn: with the 50 of the next call the
    // position is 100 of 200, which gives 50%.
    StepProgress(50);
    EXPECT_EQ(form->Percents->text(), QString());

    tick = start + 26;
    StepProgress(50);
    EXPECT_EQ(form->Percents->text(), QStringLiteral("50%"));
    EXPECT_EQ(form->Time->text(), QStringLiteral("0 сек."));
    EXPECT_EQ(form->ProgressBar->maximum(), 200);
    EXPECT_EQ(form->ProgressBar->value(), 100);

    struct Case {
        uint32_t seconds;
        int32_t pos;
        const char* percent;
        const char* time;
    };
    // Percentages are cut, not rounded: 101 of 200 is 50.5 and shows 50%. The time runs from the
    // opening of the window, and 3725 s is 3600 + 2 * 60 + 5.
    const std::vector<Case> cases = {
        {59, 101, "50%", "59 сек."},
        {60, 150, "75%", "1 мин. 0 сек."},
        {3725, 200, "100%", "1 час. 2 мин. 5 сек."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        tick = start + c.seconds * 1000;
        SetProgress(c.pos, 200);
        EXPECT_EQ(form->Percents->text(), QString::fromUtf8(c.percent));
        EXPECT_EQ(form->Time->text(), QString::fromUtf8(c.time));
    }
}

TEST_F(ProgressFormTest, PercentOfMoreThan21MillionStepsDoesNotOverflow) {
    TProgressGuard guard(30'000'000);
    tick += 100;
    // 25,000,000 * 100 is 2,500,000,000, above the 32-bit signed limit of 2,147,483,647, so the
    // product needs a wider type. The exact value 83.33 is cut to 83.
    SetProgress(25'000'000, 30'000'000);
    EXPECT_EQ(ProgressForm()->Percents->text(), QStringLiteral("83%"));
    EXPECT_EQ(ProgressPercentText(INT32_MAX, INT32_MAX), QStringLiteral("100%"));
}

TEST_F(ProgressFormTest, TickCountWrapsAround) {
    // Set before the guard, because opening takes the start time. The clock is 16 ms short of
    // wrapping, so 16 + 10 = 26 ms pass, just over the 25 ms limit, and the unsigned 32-bit
    // difference stays correct.
    tick = 0xFFFFFFF0u;
    TProgressGuard guard(10);
    tick = 10; // 26 ms later
    StepProgress(1);
    EXPECT_EQ(ProgressForm()->Percents->text(), QStringLiteral("10%"));
    EXPECT_EQ(ProgressForm()->Time->text(), QStringLiteral("0 сек."));
}

// Hours do not roll over into days: 90061 s is 25 * 3600 + 60 + 1. Once a larger unit is shown,
// the smaller ones stay even at zero.
TEST(ProgressTimeText, ElapsedSecondsInTheirPattern) {
    const std::vector<std::pair<uint32_t, const char*>> cases = {
        {0, "0 сек."},
        {59, "59 сек."},
        {60, "1 мин. 0 сек."},
        {3599, "59 мин. 59 сек."},
        {3600, "1 час. 0 мин. 0 сек."},
        {3725, "1 час. 2 мин. 5 сек."},
        {90061, "25 час. 1 мин. 1 сек."},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ProgressTimeText(seconds), QString::fromUtf8(text)) << seconds;
}

// Stop pressed while the step lets events through aborts the operation with the silent abort: the
// exception that reaches the caller is EAbort, which the application's error handling does not report,
// and the protected end closes the window and enables the other windows again.
TEST_F(ProgressFormTest, StopEndsTheOperationWithTheSilentAbort) {
    const std::vector<std::pair<const char*, std::function<void(TProgressForm*)>>> presses = {
        {"button",
         [](TProgressForm* f) {
             // Queued, so the click arrives while a step processes events and not at the moment of
             // the call.
             QMetaObject::invokeMethod(f->btnStop, &QPushButton::click, Qt::QueuedConnection);
         }},
        {"Esc",
         [](TProgressForm* f) {
             // postEvent takes ownership of the event, which is why it is allocated with new and
             // not deleted here.
             QCoreApplication::postEvent(f->btnStop,
                                         new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
         }},
    };
    auto main = Window(true);
    for (const auto& [name, press] : presses) {
        SCOPED_TRACE(name);
        int steps = 0;
        bool aborted = false;
        bool otherError = false;
        try {
            TProgressGuard guard(1000);
            EXPECT_FALSE(main->isEnabled());
            ASSERT_FALSE(ProgressForm()->Stopped); // a new window starts not stopped
            for (; steps < 1000; ++steps) {
                if (steps == 3)
                    press(ProgressForm());
                // 30 ms exceeds the limit, so every step is a shown one and the press is delivered
                // in the same iteration that queued it. The exception skips ++steps, which leaves
                // the count at 3.
                tick += 30;
                StepProgress(1);
            }
        } catch (const EAbort&) {
            aborted = true;
        } catch (const std::exception&) {
            // An ordinary error used to carry the stop would land here and fail the test.
            otherError = true;
        }
        EXPECT_TRUE(aborted);
        EXPECT_FALSE(otherError);
        EXPECT_EQ(steps, 3); // the step that let the press through raised it
        EXPECT_EQ(ProgressLevel, 0);
        EXPECT_EQ(ProgressForm(), nullptr);
        EXPECT_TRUE(main->isEnabled());
    }
}

TEST_F(ProgressFormTest, PressedStopAbortsOnlyAtTheNextShownStep) {
    TProgressGuard guard(100);
    // A direct click sets the flag at once, without an event loop. The step at 10 ms is throttled
    // and does not look at it; the one at 10 + 20 = 30 ms does.
    ProgressForm()->btnStop->click();
    EXPECT_TRUE(ProgressForm()->Stopped);
    tick += 10;
    EXPECT_NO_THROW(StepProgress(1));
    tick += 20;
    EXPECT_THROW(StepProgress(1), EAbort);
}

TEST_F(ProgressFormTest, TerminatingApplicationAbortsAfterEventsWereLetThrough) {
    TProgressGuard guard(100);
    bool delivered = false;
    QMetaObject::invokeMethod(
        qApp, [&] { delivered = true; }, Qt::QueuedConnection);
    // Raised after the window is open and the event is queued, so the step must deliver the event
    // first and abort afterwards.
    ApplicationTerminating = true;
    tick += 26;
    EXPECT_THROW(StepProgress(1), EAbort);
    EXPECT_TRUE(delivered);
}

TEST_F(ProgressFormTest, BusyOnlyProgressShowsTheWaitCursorAndLetsNoEventsThrough) {
    auto main = Window();
    bool delivered = false;
    {
        TProgressGuard guard(50, 100);
        EXPECT_EQ(ProgressForm(), nullptr);
        EXPECT_TRUE(main->isEnabled());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QMetaObject::invokeMethod(
            qApp, [&] { delivered = true; }, Qt::QueuedConnection);
        // Far beyond 25 ms, so throttling cannot be the reason why the event stays undelivered.
        tick += 1000;
        SetProgress(10, 50);
        StepProgress(1);
        EXPECT_FALSE(delivered);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Shows that the event was really waiting in the queue; without this the earlier check would
    // prove nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(delivered);
}

TEST_F(ProgressFormTest, WindowShowsTheArrowOverABusyCursorAndRestoresIt) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    {
        TProgressGuard guard(10);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    // Removing the test's own cursor empties the stack, so the guard left no extra entry behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Without a cursor of its own the window sets none.
    TProgressGuard guard(10);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ProgressFormTest, NestedProgressOpensOneWindowThatClosesAtTheOuterEnd) {
    BeginProgress(10);
    TProgressForm* form = ProgressForm();
    ASSERT_NE(form, nullptr);
    BeginProgress(5);
    // The inner begin raises the level to 2 and reuses the window; the first end brings it back to
    // 1, which keeps the window open.
    EXPECT_EQ(ProgressForm(), form);
    EndProgress();
    EXPECT_EQ(ProgressForm(), form);
    EndProgress();
    EXPECT_EQ(ProgressForm(), nullptr);
}

TEST_F(ProgressFormTest, RemovingTheHooksClosesAnOpenWindow) {
    auto main = Window();
    BeginProgress(10);
    ASSERT_FALSE(main->isEnabled());
    // Set after the window opened, so the removal itself has to clear it for the next operation.
    ProgressCaption = QStringLiteral("Удаление плоских сегментов");
    RemoveProgressHooks();
    EXPECT_EQ(ProgressForm(), nullptr);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(ProgressCaption.isEmpty());
    EXPECT_FALSE(ProgressEndHook);
    // Balances the begin with the end hook already empty, so ending must work without one.
    EndProgress();
}

} // namespace
