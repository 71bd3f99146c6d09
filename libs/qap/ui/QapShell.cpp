/*
 * Carries out three desktop requests, each with its own hook that is tried first and, when set,
 * decides the whole answer. With an empty hook the call goes on to Qt. The setters swap in a new
 * hook and return the old one, so a caller can put it back afterwards.
 */
#include "qap/ui/QapShell.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QUrl>
#include <utility>

namespace {

TShellOpenUrlHook& OpenUrlHook() {
    static TShellOpenUrlHook hook;
    return hook;
}

TShellStartProgramHook& StartProgramHook() {
    static TShellStartProgramHook hook;
    return hook;
}

TFolderChooserHook& FolderChooserHook() {
    static TFolderChooserHook hook;
    return hook;
}

} // namespace

TShellOpenUrlHook SetShellOpenUrlHook(TShellOpenUrlHook hook) {
    return std::exchange(OpenUrlHook(), std::move(hook));
}

bool ShellOpenUrl(const QString& url) {
    if (OpenUrlHook())
        return OpenUrlHook()(url);
    // Reports success without opening anything, so callers carry on as if the address had opened.
    if (qEnvironmentVariable("VELTA_NO_OPEN") == QLatin1String("1"))
        return true;
    return QDesktopServices::openUrl(QUrl(url));
}

TShellStartProgramHook SetShellStartProgramHook(TShellStartProgramHook hook) {
    return std::exchange(StartProgramHook(), std::move(hook));
}

bool ShellStartProgram(const QString& program, const QStringList& arguments, QString& error) {
    if (StartProgramHook())
        return StartProgramHook()(program, arguments, error);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    // On this path error is written only on failure; a successful start leaves the caller's text
    // in it.
    error = process.errorString();
    return false;
}

TFolderChooserHook SetFolderChooserHook(TFolderChooserHook hook) {
    return std::exchange(FolderChooserHook(), std::move(hook));
}

bool ChooseFolder(QWidget* parent, const QString& caption, QString& folder) {
    if (FolderChooserHook())
        return FolderChooserHook()(parent, caption, folder);
    const QString chosen = QFileDialog::getExistingDirectory(parent, caption, folder);
    // An empty path means the dialog was cancelled; folder then keeps the caller's value.
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}
