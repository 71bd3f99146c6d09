// The progress window of the CAD library's long operations, and the hooks that show it. The program
// installs the hooks at start-up (InstallProgressHooks); from then on an outer progress with a window
// shows the modeless tool window "Процесс" with a bar, the percentage, the elapsed time and the "Стоп"
// button, disables the application's other top-level windows meanwhile and lets pending events through
// at most every 25 ms. A progress without a window shows the wait cursor.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class TProgressForm : public QWidget {
    Q_OBJECT
public:
    TProgressForm();

    QFrame* Panel;
    QProgressBar* ProgressBar;
    QLabel* Percents;
    QLabel* Time;
    QPushButton* btnStop; // also pressed by Esc

    uint32_t StartTick = 0; // tick count (ms) when the window opened
    bool Stopped = false;   // the user pressed Stop

    void btnStopClick();
    // Shows position Pos of Max and the time elapsed from StartTick to Now. Once Stop was pressed it
    // raises the silent abort (EAbort) instead, ending the running operation.
    void UpdateProgress(int32_t Pos, int32_t Max, uint32_t Now);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// "%d%%" of Pos * 100 div Max (computed in 64 bits, so positions beyond 21 million do not overflow).
QString ProgressPercentText(int32_t Pos, int32_t Max);
// Elapsed whole seconds as "%d час. %d мин. %d сек." from an hour, "%d мин. %d сек." from a minute,
// else "%d сек.".
QString ProgressTimeText(uint32_t Seconds);

// Installs the four progress hooks of the CAD library (program start-up).
void InstallProgressHooks();
// Removes them and clears ProgressCaption (shut-down); a window still open is closed first.
void RemoveProgressHooks();

// The open progress window, or null.
TProgressForm* ProgressForm();

// The millisecond tick count the window measures time with (wrapping at 2^32, compared unsigned).
// Tests replace it; an empty source restores the monotonic clock. Returns the previous source.
using TTickSource = std::function<uint32_t()>;
TTickSource SetProgressTickSource(TTickSource source);
