// The error box of the application platform: a message with the error icon and one OK button. The
// user interface installs the routine that shows it (tests install one that records); until then the
// message goes to the diagnostic output.
#pragma once

#include <QString>
#include <functional>

using TQapErrorBoxHook = std::function<void(const QString& text)>;

// Installs Hook (an empty one restores the diagnostic output) and returns the previous one.
TQapErrorBoxHook SetQapErrorBoxHook(TQapErrorBoxHook hook);
// Shows Text in an error box and returns when the user has closed it.
void ShowQapErrorBox(const QString& text);
