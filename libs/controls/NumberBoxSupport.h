// What the two number boxes share: the refusal of a bad entry and the check made when the focus
// leaves a box.
#pragma once

#include <QFocusEvent>
#include <QString>

class QLineEdit;

namespace numberbox {

// Focuses Box, shows Message as an error, puts LastValidText back and raises EAbort(Message).
[[noreturn]] void Refuse(QLineEdit* box, const QString& message, const QString& lastValidText);

// True when the focus went to another control of the same window (not to a message box, a popup or
// another window), so the box's value is to be checked.
bool FocusMovedWithinWindow(const QFocusEvent* event);

// Runs Check (which reads the box's value); a refusal has already been shown, so it is dropped, and
// any other error goes to the application's exception handling. Returns true when Check passed.
template <typename F> bool CheckOnExit(F&& check);

// "Число '<text>' задано не корректно".
QString InvalidNumberText(const QString& text);

} // namespace numberbox

#include "controls/ApplicationErrors.h"
#include "qfc/Exception.h"

template <typename F> bool numberbox::CheckOnExit(F&& check) {
    try {
        check();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        HandleApplicationException(e);
        return false;
    }
}
