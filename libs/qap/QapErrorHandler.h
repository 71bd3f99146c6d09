// The application-level error hook: the application objects pass here the errors of their event
// listeners, which must not reach the code that raised the event, and the per-user settings save that
// fails while the application object is destroyed. The main window installs the routine that shows
// the message; until then the message is dropped.
#pragma once

#include "qfc/QfcErrorHandler.h"

// Replaces the handler (an empty one clears it) and returns the previous one.
TErrorHandlerProc SetAppErrorHandler(TErrorHandlerProc handler);
// Calls the handler with Message when one is set; an exception of the handler itself is kept inside
// and written to the diagnostic output.
void CallAppErrorHandler(const QString& message);
