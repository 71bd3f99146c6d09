/*
 * Keeps one process-wide error handler and calls it so that its exceptions stay inside. Setting
 * swaps the stored function; reporting copies it and passes the copy to the guarded call.
 */
#include "qfc/QfcErrorHandler.h"

#include "qfc/Exception.h"

#include <QDebug>
#include <exception>
#include <utility>

namespace {
TErrorHandlerProc& QfcHandler() {
    // Built on first use, so it can be set even while other static objects are still being
    // initialised.
    static TErrorHandlerProc handler;
    return handler;
}
} // namespace

namespace qfc {
void CallErrorHandler(const TErrorHandlerProc& handler, const QString& message) noexcept {
    if (!handler)
        return;
    try {
        handler(message);
    } catch (const Exception& e) {
        qWarning().noquote() << "The error handler failed:" << e.Message() << "while reporting:" << message;
    } catch (const std::exception& e) {
        qWarning().noquote() << "The error handler failed:" << e.what() << "while reporting:" << message;
    } catch (...) {
        // An exception leaving a noexcept function would end the program, so other thrown types
        // stop here too.
        qWarning().noquote() << "The error handler failed while reporting:" << message;
    }
}
} // namespace qfc

TErrorHandlerProc SetQfcErrorHandler(TErrorHandlerProc handler) {
    return std::exchange(QfcHandler(), std::move(handler));
}

void CallQfcErrorHandler(const QString& message) {
    // A copy, so that a handler may replace itself while it runs.
    const TErrorHandlerProc handler = QfcHandler();
    qfc::CallErrorHandler(handler, message);
}
