/*
 * Helpers for number boxes: they refuse an invalid entry, tell whether a focus change should count
 * as leaving the box, and build the error text.
 */
#include "controls/NumberBoxSupport.h"

#include "controls/ControlsConsts.h"
#include "controls/MessageBoxes.h"
#include "qfc/Exception.h"

#include <QLineEdit>

namespace numberbox {

// Never returns normally. The old text is restored only after the message closes, and EAbort then
// stops the caller from using the refused value.
void Refuse(QLineEdit* box, const QString& message, const QString& lastValidText) {
    box->setFocus(Qt::OtherFocusReason);
    MessageDlg(message, TMsgDlgType::mtError, mbOK, box->window());
    box->setText(lastValidText);
    throw EAbort(message);
}

// Switching windows or opening a popup or menu does not count; Tab or a mouse click does.
bool FocusMovedWithinWindow(const QFocusEvent* event) {
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}

QString InvalidNumberText(const QString& text) {
    return controlsconsts::SNumberInvalidPrefix + text + controlsconsts::SNumberInvalidSuffix;
}

} // namespace numberbox
