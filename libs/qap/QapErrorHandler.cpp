#include "qap/QapErrorHandler.h"

#include <utility>

namespace {
TErrorHandlerProc& AppHandler() {
    static TErrorHandlerProc handler;
    return handler;
}
} // namespace

TErrorHandlerProc SetAppErrorHandler(TErrorHandlerProc handler) {
    return std::exchange(AppHandler(), std::move(handler));
}

void CallAppErrorHandler(const QString& message) {
    // A copy, so that a handler may replace itself while it runs.
    const TErrorHandlerProc handler = AppHandler();
    qfc::CallErrorHandler(handler, message);
}
