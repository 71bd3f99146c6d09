// What the dialogs ask of the desktop: open a web address or a mail address with the desktop's program,
// start a program, and let the user pick a folder. Each goes through a replaceable hook so that tests
// answer instead of the desktop; an empty hook puts the default back.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Opens Url ("https://...", "mailto:...") with the desktop's program. Default: QDesktopServices; nothing
// is opened when VELTA_NO_OPEN is "1". Returns false when it could not be opened.
using TShellOpenUrlHook = std::function<bool(const QString& url)>;
TShellOpenUrlHook SetShellOpenUrlHook(TShellOpenUrlHook hook);
bool ShellOpenUrl(const QString& url);

// Starts Program with Arguments as a process of its own (never through a shell, so nothing in either
// is interpreted). Default: QProcess::startDetached. Returns false with the reason in Error when the
// program could not be started.
using TShellStartProgramHook =
    std::function<bool(const QString& program, const QStringList& arguments, QString& error)>;
TShellStartProgramHook SetShellStartProgramHook(TShellStartProgramHook hook);
bool ShellStartProgram(const QString& program, const QStringList& arguments, QString& error);

// The folder chooser with Caption, starting at Folder; on OK it sets Folder and returns true.
// Default: the toolkit's folder dialog.
using TFolderChooserHook = std::function<bool(QWidget* parent, const QString& caption, QString& folder)>;
TFolderChooserHook SetFolderChooserHook(TFolderChooserHook hook);
bool ChooseFolder(QWidget* parent, const QString& caption, QString& folder);
