/*
 * Passes a caught exception to one process-wide handler or, while none is set, drops a silent
 * abort and shows other errors in a box.
 */
#include "controls/ApplicationErrors.h"

#include "controls/MessageBoxes.h"
#include "qfc/Exception.h"

#include <utility>

namespace {
// A local static is built on first use, so a handler can be installed even during static
// initialisation.
TExceptionHandler& Handler() {
    static TExceptionHandler handler;
    return handler;
}
} // namespace

void HandleApplicationException(const std::exception& E) {
    if (Handler()) {
        Handler()(E);
        return;
    }
    if (dynamic_cast<const EAbort*>(&E))
        return;
    if (const auto* error = dynamic_cast<const Exception*>(&E))
        MessageDlg(error->Message(), TMsgDlgType::mtError, mbOK);
    else
        MessageDlg(QString::fromUtf8(E.what()), TMsgDlgType::mtError, mbOK);
}

TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}
