// The foundation-level error hook: code that must not let an error escape (the CAD containers raising
// their events) passes the error's message here. The main window installs the routine that shows it;
// until then the message is dropped.
#pragma once

#include <QString>
#include <functional>

// Receives the message of an error that could not be raised to a caller.
using TErrorHandlerProc = std::function<void(const QString& message)>;

// Replaces the handler (an empty one clears it) and returns the previous one.
TErrorHandlerProc SetQfcErrorHandler(TErrorHandlerProc handler);
// Calls the handler with Message when one is set. A handler that itself fails is not allowed to
// break the code that reports through it: its exception is written to the diagnostic output.
void CallQfcErrorHandler(const QString& message);

namespace qfc {
// Calls Handler with Message, keeping any exception of the handler inside (see CallQfcErrorHandler).
void CallErrorHandler(const TErrorHandlerProc& handler, const QString& message) noexcept;
} // namespace qfc
