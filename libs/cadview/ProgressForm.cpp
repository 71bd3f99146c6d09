/*
 * Connects the CAD library's progress callbacks to a modeless window and to the wait cursor. The
 * hooks share one state record: begin saves and changes the application's windows and cursor,
 * steps let events through and refresh the window, and end puts back what begin changed. A press
 * of Stop arrives while a step processes events and only sets a flag; UpdateProgress, called later
 * in that step, turns the flag into EAbort, which leaves through the step hook into the running
 * operation.
 */
#include "cadview/ProgressForm.h"

#include "orvicad/core/CadProgress.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Steps closer together than this are not shown and let no events through.
constexpr uint32_t StepInterval = 25;

// Counts milliseconds from its own first call. The cast keeps the low 32 bits, so the value wraps
// after about 49.7 days; users of it must compare ticks by unsigned subtraction.
uint32_t MonotonicTick() {
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return static_cast<uint32_t>(timer.elapsed());
}

struct TProgressWindowState {
    std::unique_ptr<TProgressForm> Form;
    bool Shown = false;
    QPointer<QWidget> ActiveWindow;          // activated again when the window closes
    bool CursorOverridden = false;           // the window put the arrow over another cursor
    // QPointer turns null when its widget is destroyed, which can happen while steps process
    // events, so the list may hold entries to skip.
    std::vector<QPointer<QWidget>> Disabled; // enabled again when the window closes
    uint32_t LastTick = 0;                   // when a step was last shown
    bool BusyCursorShown = false;
    TTickSource Tick;
};

TProgressWindowState& State() {
    static TProgressWindowState state;
    return state;
}

uint32_t Now() {
    const TProgressWindowState& s = State();
    return s.Tick ? s.Tick() : MonotonicTick();
}

// Ends whatever mouse interaction is going on, so that no window keeps the mouse while it is disabled.
void CancelMouseModes() {
    // Closing one popup can uncover the one that opened it, so the loop goes on until none is
    // left. A popup that refuses to close comes back as the same pointer and ends the loop, which
    // would otherwise never finish.
    for (QWidget* popup = QApplication::activePopupWidget(); popup;) {
        popup->close();
        QWidget* next = QApplication::activePopupWidget();
        if (next == popup)
            break;
        popup = next;
    }
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

void BeginHook(int32_t /*Max*/, int32_t /*Threshold*/) {
    TProgressWindowState& s = State();
    // A second begin while the window is open must do nothing: it would clear Disabled, and the
    // windows disabled the first time would never be enabled again.
    if (s.Shown)
        return;
    if (!s.Form)
        s.Form = std::make_unique<TProgressForm>();
    if (!ProgressCaption.isEmpty())
        s.Form->setWindowTitle(ProgressCaption);

    CancelMouseModes();

    // Read before the windows are disabled and the progress window activates itself, because both
    // can change which window is active.
    s.ActiveWindow = QApplication::activeWindow();
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // Qt keeps override cursors on a stack. The flag records whether an arrow was pushed here, so
    // that EndHook pops exactly that one and leaves the cursor below it in force.
    s.CursorOverridden = cursor && cursor->shape() != Qt::ArrowCursor;
    if (s.CursorOverridden)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor); // the window shows the progress itself

    s.Disabled.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Windows that are already disabled are not recorded, so EndHook leaves them disabled.
        if (w == s.Form.get() || !w->isWindow() || !w->isEnabled())
            continue;
        w->setEnabled(false);
        s.Disabled.emplace_back(w);
    }

    // Starting LastTick here delays the first refresh too: with the window opened at tick 1000, a
    // step at 1025 is skipped and one at 1026 is shown.
    s.Form->StartTick = s.LastTick = Now();
    s.Form->show();
    s.Form->activateWindow();
    s.Shown = true;
}

void EndHook() {
    TProgressWindowState& s = State();
    if (!s.Shown)
        return;
    // The windows are enabled before the former one is activated, since a disabled window takes no
    // input.
    for (const QPointer<QWidget>& w : std::exchange(s.Disabled, {}))
        if (w)
            w->setEnabled(true);
    if (std::exchange(s.CursorOverridden, false))
        QGuiApplication::restoreOverrideCursor();
    if (QPointer<QWidget> active = std::exchange(s.ActiveWindow, nullptr))
        active->activateWindow();
    // The form is destroyed, not just hidden, so the next progress starts with Stopped false and
    // an empty bar. Clearing the caption limits it to one window.
    s.Form.reset();
    ProgressCaption.clear();
    s.Shown = false;
}

void StepHook(int32_t Pos, int32_t Max) {
    TProgressWindowState& s = State();
    // Without the window nothing is disabled: letting events through would let the user start another
    // operation in the middle of this one.
    if (!s.Shown)
        return;
    // Unsigned subtraction stays right across the wrap: from 0xFFFFFFF0 to 0x10 it gives 32, which
    // is over the interval.
    if (static_cast<uint32_t>(Now() - s.LastTick) <= StepInterval)
        return;
    // Clicks on Stop are delivered here. Handlers run here may also end the progress or the
    // application, hence the checks of ApplicationTerminating and Form afterwards.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (ApplicationTerminating)
        throw EAbort();
    if (s.Form)
        s.Form->UpdateProgress(Pos, Max, Now());
    // The clock is read again so that time spent on events and drawing does not count towards the
    // next interval.
    s.LastTick = Now();
}

void BusyHook(bool On) {
    TProgressWindowState& s = State();
    // Repeated reports of the same state are dropped, which keeps one push on Qt's cursor stack
    // matched by one pop.
    if (On == s.BusyCursorShown)
        return;
    if (On)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
    s.BusyCursorShown = On;
}

} // namespace

// The hints leave a title without a close button. The controls belong to Panel and Panel to the
// form, so deleting the form frees them all.
TProgressForm::TProgressForm() : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("Процесс"));
    setFixedSize(358, 47);

    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFrameShape(QFrame::StyledPanel);
    Panel->setGeometry(0, 0, 358, 47);

    ProgressBar = new QProgressBar(Panel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(8, 24, 265, 17);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);

    Percents = new QLabel(Panel);
    Percents->setObjectName(QStringLiteral("Percents"));
    Percents->setGeometry(224, 6, 46, 17);
    Percents->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Time = new QLabel(Panel);
    Time->setObjectName(QStringLiteral("Time"));
    Time->setGeometry(8, 6, 169, 17);

    btnStop = new QPushButton(QStringLiteral("Стоп"), Panel);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->setGeometry(280, 16, 75, 25);
    connect(btnStop, &QPushButton::clicked, this, &TProgressForm::btnStopClick);

    // Centres the window on the usable screen area. With an area of 1920 x 1040 at the origin the
    // centres are (959, 519) and (178, 23), so the window goes to (781, 496).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TProgressForm::btnStopClick() {
    // Only a flag is set because this runs inside Qt's event delivery, which exceptions must not
    // pass through.
    Stopped = true;
}

void TProgressForm::UpdateProgress(int32_t Pos, int32_t Max, uint32_t Now) {
    if (Stopped)
        throw EAbort();
    // With Max 0 the range is empty and Qt draws a busy bar, while the label reads 0%.
    ProgressBar->setMaximum(Max);
    ProgressBar->setValue(Pos);
    Percents->setText(ProgressPercentText(Pos, Max));
    Time->setText(ProgressTimeText((Now - StartTick) / 1000));
}

void TProgressForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Goes through the button, so the key and the mouse share one path. Esc with a modifier is
        // left to the base class.
        btnStop->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString ProgressPercentText(int32_t Pos, int32_t Max) {
    // Multiplying first keeps the fraction until the division cuts it off: 2 of 3 gives 66.
    // Nothing limits the result, so 5 of 4 gives 125; a Max of zero or less gives 0.
    const int64_t percent = Max > 0 ? int64_t(Pos) * 100 / Max : 0;
    return Format(QStringLiteral("%d%%"), {percent});
}

QString ProgressTimeText(uint32_t Seconds) {
    const uint32_t hours = Seconds / 3600;
    // For 3725 seconds hours is 1, minutes is 62 - 60 = 2 and seconds is 5.
    const uint32_t minutes = Seconds / 60 - 60 * hours;
    const uint32_t seconds = Seconds % 60;
    if (Seconds >= 3600)
        return Format(QStringLiteral("%d час. %d мин. %d сек."), {hours, minutes, seconds});
    if (Seconds >= 60)
        return Format(QStringLiteral("%d мин. %d сек."), {minutes, seconds});
    return Format(QStringLiteral("%d сек."), {seconds});
}

void InstallProgressHooks() {
    ProgressBeginHook = BeginHook;
    ProgressEndHook = EndHook;
    ProgressStepHook = StepHook;
    BusyCursorHook = BusyHook;
}

void RemoveProgressHooks() {
    // Both calls return at once if there is nothing to undo. EndHook then leaves the caption
    // alone, so it is cleared separately below.
    EndHook();
    BusyHook(false);
    ProgressBeginHook = nullptr;
    ProgressEndHook = nullptr;
    ProgressStepHook = nullptr;
    BusyCursorHook = nullptr;
    ProgressCaption.clear();
}

TProgressForm* ProgressForm() {
    // The pointer is valid only until the progress ends, when EndHook deletes the form.
    return State().Form.get();
}

TTickSource SetProgressTickSource(TTickSource source) {
    // Ticks already stored are not converted, so a swap while the window is open would measure
    // between two unrelated clocks.
    return std::exchange(State().Tick, std::move(source));
}
