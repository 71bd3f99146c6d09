// Where an exception goes that reaches the event loop: a handler of the user interface (an event, a
// dialog's close step) catches it and hands it here, because exceptions must not unwind through the
// toolkit. The application installs its own handler; without one, a silent abort is dropped and any
// other error is shown in an error box.
#pragma once

#include <exception>
#include <functional>

using TExceptionHandler = std::function<void(const std::exception& E)>;

// Reports E through the installed handler.
void HandleApplicationException(const std::exception& E);
// Installs Handler (empty: the default one) and returns the previous handler.
TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler);
