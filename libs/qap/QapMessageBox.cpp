#include "qap/QapMessageBox.h"

#include <QDebug>
#include <utility>

namespace {
TQapErrorBoxHook& ErrorBoxHook() {
    static TQapErrorBoxHook hook;
    return hook;
}
} // namespace

TQapErrorBoxHook SetQapErrorBoxHook(TQapErrorBoxHook hook) { return std::exchange(ErrorBoxHook(), std::move(hook)); }

void ShowQapErrorBox(const QString& text) {
    // A copy, so that the hook may replace itself while it runs.
    const TQapErrorBoxHook hook = ErrorBoxHook();
    if (hook)
        hook(text);
    else
        qWarning().noquote() << text;
}
