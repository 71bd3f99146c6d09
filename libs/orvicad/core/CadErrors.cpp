/*
 * Throws EOrvicadError with the message plain or passed through InternalErrorText; neither
 * function returns.
 */
#include "orvicad/core/CadErrors.h"

#include "qfc/QfcUtils.h"

void RaiseOrvicadError(const QString& message) {
    throw EOrvicadError(message);
}

void RaiseOrvicadInternalError(const QString& message) {
    throw EOrvicadError(InternalErrorText(message));
}
