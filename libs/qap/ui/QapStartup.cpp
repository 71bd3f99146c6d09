/*
 * Connects the message, error and progress hooks of the lower libraries to real dialogs, and
 * watches for the application's quit. Installing collects each replaced message and error handler
 * in a TPrevious, whose presence also marks the hooks as installed. Removing hands those handlers
 * back and clears the record, so the pair can be run again. A second install, or a removal without
 * an install, does nothing.
 */
#include "qap/ui/QapStartup.h"

#include "cadview/ProgressForm.h"
#include "controls/MessageBoxes.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadProgress.h"
#include "qap/QapErrorHandler.h"
#include "qap/QapMessageBox.h"
#include "qfc/QfcErrorHandler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <memory>
#include <optional>

namespace {

// The buttons of the message-box flags (their low four bits).
TMsgDlgButtons FlagButtons(uint16_t flags) {
    // Only the low four bits choose the buttons; 0 and the values from 6 to 15 end in the default,
    // a single OK.
    switch (flags & 0x000F) {
    case 1:
        return mbOK | mbCancel;
    case 2:
        return mbAbort | mbRetry | mbIgnore;
    case 3:
        return mbYes | mbNo | mbCancel;
    case 4:
        return mbYes | mbNo;
    case 5:
        return mbRetry | mbCancel;
    default:
        return mbOK;
    }
}

TMsgDlgType FlagType(uint16_t flags) {
    switch (flags & mbflags::MB_ICONMASK) {
    case mbflags::MB_ICONERROR:
        return TMsgDlgType::mtError;
    case mbflags::MB_ICONQUESTION:
        return TMsgDlgType::mtConfirmation;
    case mbflags::MB_ICONWARNING:
        return TMsgDlgType::mtWarning;
    case mbflags::MB_ICONINFORMATION:
        return TMsgDlgType::mtInformation;
    default:
        return TMsgDlgType::mtCustom;
    }
}

void ErrorBox(const QString& text) {
    MessageDlg(text, TMsgDlgType::mtError, mbOK);
}

// Sets the terminating flag when the application is asked to quit.
class TQuitWatcher : public QObject {
public:
    TQuitWatcher() {
        QCoreApplication::instance()->installEventFilter(this);
        // The event filter sees a quit event as it arrives, before it is handled; aboutToQuit also
        // covers an event loop that ends without such an event. Passing this as context drops the
        // connection with the watcher.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [] { ApplicationTerminating = true; });
    }
    ~TQuitWatcher() override {
        // The watcher sits in a static pointer and can outlive the application object, so the
        // instance is checked again here.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
            ApplicationTerminating = true;
        // The event is only observed: returning true would swallow it and the application would
        // not quit.
        return false;
    }
};

struct TPrevious {
    TMessageBoxHook MessageBox;
    TQapErrorBoxHook ErrorBox;
    TErrorHandlerProc QfcError;
    TErrorHandlerProc AppError;
};

std::optional<TPrevious>& Previous() {
    static std::optional<TPrevious> previous;
    return previous;
}

std::unique_ptr<TQuitWatcher>& QuitWatcher() {
    static std::unique_ptr<TQuitWatcher> watcher;
    return watcher;
}

} // namespace

void InstallApplicationHooks() {
    if (Previous())
        return; // installed already
    TPrevious previous;
    // Button and icon are decoded from the same flags value, and the number of the pressed button
    // goes back to the library as the answer.
    previous.MessageBox = SetMessageBoxHook([](const QString& text, const QString& caption, uint16_t flags) {
        return int32_t(MessageDlgCaptioned(caption, text, FlagType(flags), FlagButtons(flags)));
    });
    previous.ErrorBox = SetQapErrorBoxHook(ErrorBox);
    previous.QfcError = SetQfcErrorHandler(ErrorBox);
    previous.AppError = SetAppErrorHandler(ErrorBox);
    Previous() = std::move(previous);
    InstallProgressHooks();
    // TQuitWatcher uses the application instance without checking it, so it is made only when
    // there is one.
    if (QCoreApplication::instance())
        QuitWatcher() = std::make_unique<TQuitWatcher>();
}

void RemoveApplicationHooks() {
    if (!Previous())
        return;
    // Stops the watching only; ApplicationTerminating keeps the value it has.
    QuitWatcher().reset();
    RemoveProgressHooks();
    SetMessageBoxHook(std::move(Previous()->MessageBox));
    SetQapErrorBoxHook(std::move(Previous()->ErrorBox));
    SetQfcErrorHandler(std::move(Previous()->QfcError));
    SetAppErrorHandler(std::move(Previous()->AppError));
    // An empty record lets InstallApplicationHooks install again.
    Previous().reset();
}
