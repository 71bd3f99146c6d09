// Progress reporting of the CAD library's long operations (triangulation, indexing, point and line
// tests). The API knows no window: it calls four hooks, which the progress window module installs at
// program start and tests replace with recording ones. Only the outermost BeginProgress/EndProgress pair
// is shown; nested pairs only count the level.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// Opens the progress display for an outer progress of Max steps (Threshold as given to BeginProgressEx).
using TProgressBeginHook = std::function<void(int32_t Max, int32_t Threshold)>;
// Closes the progress display.
using TProgressEndHook = std::function<void()>;
// Shows a new position; may let pending events through and may abort the operation with EAbort.
using TProgressStepHook = std::function<void(int32_t Position, int32_t Max)>;
// Shows (On) or hides the busy cursor of a progress that has no window.
using TBusyCursorHook = std::function<void(bool On)>;

// --- the hooks (a missing hook is simply not called)

inline TProgressBeginHook ProgressBeginHook;
inline TProgressEndHook ProgressEndHook;
inline TProgressStepHook ProgressStepHook;
inline TBusyCursorHook BusyCursorHook;

// Caption of the next progress window. Callers set it before they open a progress; the window takes it
// when it opens and clears it when it closes. Empty: the window keeps its own caption.
inline QString ProgressCaption;

// Set once the program has been asked to quit. An operation that lets events through while it shows
// progress then stops with the silent abort (EAbort).
inline bool ApplicationTerminating = false;

// --- progress state (read it; only the routines below change it)

inline int32_t ProgressMax = 0;   // maximum of the outer progress; 0 = no progress shown
inline int32_t ProgressPos = 0;   // current position of the outer progress
inline int32_t ProgressLevel = 0; // nesting depth of BeginProgress calls
inline bool BusyOnly = false;     // the outer progress shows only the busy cursor

// --- the API

// BeginProgressEx(Max, 0).
void BeginProgress(int32_t Max);
// Opens a progress level. At the outermost level, Max <= 0 shows nothing; otherwise the position starts
// at 0 and a Threshold above Max shows only the busy cursor (a job too small for a window), else the
// begin hook opens the window (the busy cursor when no begin hook is installed).
void BeginProgressEx(int32_t Max, int32_t Threshold);
// Closes a progress level; closing the outermost one closes what its begin opened. An end without a
// matching begin does nothing.
void EndProgress();
// At the outermost level only: position Pos (clamped to 0..Max) of a new maximum Max, shown through the
// step hook when a window shows the progress. Max <= 0 at that level is an assertion failure.
void SetProgress(int32_t Pos, int32_t Max);
// At the outermost level of a progress with a window only: advances the position by Delta, kept within
// 0..ProgressMax, and shows it.
void StepProgress(int32_t Delta);

// Opens a progress level for its lifetime, so that an exception (the user's Stop included) still closes
// it.
class TProgressGuard {
public:
    explicit TProgressGuard(int32_t max, int32_t threshold = 0) { BeginProgressEx(max, threshold); }
    ~TProgressGuard() { EndProgress(); }
    TProgressGuard(const TProgressGuard&) = delete;
    TProgressGuard& operator=(const TProgressGuard&) = delete;
};
