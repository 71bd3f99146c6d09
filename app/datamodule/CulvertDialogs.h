// The dialogs and windows the culvert commands open: the options dialog (properties, comments, clones),
// the open-project window, the new-project wizard, the constructions library window and the main
// window's project file name. The windows that provide them install an implementation; without one
// (or in tests) a command that needs a missing window does nothing, but for the constructions library,
// which then opens its window on its own.
#pragma once

#include <QString>
#include <cstdint>

class TCulvert;
class TCulvertProject;
class TCulvertVariant;

class ICulvertDialogs {
public:
    virtual ~ICulvertDialogs() = default;

    // The options dialog: Mode 0 edits the object's properties, 1 puts its parameter summary into its
    // comment.
    virtual void EditProject(TCulvertProject* project, int32_t mode) = 0;
    virtual void EditCulvert(TCulvert* culvert, int32_t mode) = 0;
    virtual void EditVariant(TCulvertVariant* variant, int32_t mode) = 0;
    // The options dialog's clone modes.
    virtual void CloneCulvert(TCulvertProject* project, TCulvert* culvert) = 0;
    virtual void CloneVariant(TCulvert* culvert, TCulvertVariant* variant) = 0;
    // The open-project window preset with FileName: 1 open Chosen, 6 new project, anything else nothing.
    virtual int32_t ExecuteOpenProject(const QString& fileName, QString& chosen) = 0;
    // The new-project wizard on Project; 1 when a project was made.
    virtual int32_t ExecuteNewProject(TCulvertProject* project) = 0;
    // Shows the constructions library window (maximised), creating it once.
    virtual void ShowConstructionsLibrary() = 0;
    // The main window's project file name.
    virtual QString MainFileName() const = 0;
    virtual void SetMainFileName(const QString& fileName) = 0;
    // The save prompt before the project is replaced: false stops the command. Base: go on.
    virtual bool AskSaveChanges() { return true; }
};

// The installed dialogs; null when none is installed.
ICulvertDialogs* CulvertDialogs();
// Installs Dialogs (nullptr: none) and returns what was installed before.
ICulvertDialogs* SetCulvertDialogs(ICulvertDialogs* dialogs);
