#include "orvicad/core/CadProgress.h"

#include "qfc/Exception.h"

#include <algorithm>
#include <utility>

namespace {

// Which display the outer progress opened, so that its end closes that one even when the hooks were
// replaced meanwhile: the window (end hook) or the busy cursor.
enum class TOpened { Nothing, Window, BusyCursor };
TOpened Opened = TOpened::Nothing;

int32_t Clamp(int64_t value, int32_t max) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, max));
}

} // namespace

void BeginProgress(int32_t Max) {
    BeginProgressEx(Max, 0);
}

void BeginProgressEx(int32_t Max, int32_t Threshold) {
    if (ProgressLevel == 0) {
        Opened = TOpened::Nothing;
        if (Max <= 0) {
            ProgressMax = 0;
        } else {
            ProgressPos = 0;
            ProgressMax = Max;
            BusyOnly = Threshold > Max;
            Opened = !BusyOnly && ProgressBeginHook ? TOpened::Window : TOpened::BusyCursor;
            try {
                if (Opened == TOpened::Window)
                    ProgressBeginHook(Max, Threshold);
                else if (BusyCursorHook)
                    BusyCursorHook(true);
            } catch (...) {
                // Nothing was opened: the caller's end is never reached when its begin fails.
                Opened = TOpened::Nothing;
                ProgressMax = 0;
                throw;
            }
        }
    }
    ++ProgressLevel;
}

void EndProgress() {
    if (ProgressLevel <= 0)
        return;
    --ProgressLevel;
    if (ProgressLevel != 0 || ProgressMax <= 0)
        return;
    const TOpened opened = std::exchange(Opened, TOpened::Nothing);
    if (opened == TOpened::Window) {
        if (ProgressEndHook)
            ProgressEndHook();
    } else if (opened == TOpened::BusyCursor) {
        if (BusyCursorHook)
            BusyCursorHook(false);
    }
}

void SetProgress(int32_t Pos, int32_t Max) {
    if (ProgressLevel != 1)
        return;
    if (Max <= 0)
        throw EAssertionFailed(QStringLiteral("SetProgress: the maximum must be positive"));
    if (ProgressMax <= 0)
        return;
    ProgressPos = Clamp(Pos, Max);
    ProgressMax = Max;
    // A busy-cursor progress has no window and disables nothing, so it must not let events through:
    // the user could start another operation in the middle of this one.
    if (!BusyOnly && ProgressStepHook)
        ProgressStepHook(ProgressPos, ProgressMax);
}

void StepProgress(int32_t Delta) {
    if (ProgressLevel != 1 || BusyOnly || ProgressMax <= 0)
        return;
    ProgressPos = Clamp(int64_t(ProgressPos) + Delta, ProgressMax);
    if (ProgressStepHook)
        ProgressStepHook(ProgressPos, ProgressMax);
}
