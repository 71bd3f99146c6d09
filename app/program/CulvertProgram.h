// The program block of the culvert program: one start-up that main.cpp and the tests run.
//
// Start-up, in this order: "." becomes the decimal separator of the process; the variant parameter
// pages are installed for the constructions to hand out; the application object
// TVeltaCulvertApplication is created; the start mode is taken from the command line (the switch
// "Automation" or "Embedding", with "-" or "/" in any case, means an automation client started the
// process: the main window stays hidden; otherwise the splash window is shown); the application's
// title is set; then the data module, the main window (which makes an empty project active) and the
// working window (inside the main window) are created; under automation the data module's new and open
// commands are hidden and its delete keeps to the edited culvert; last the application's start step
// runs, which in stand-alone mode posts the start message to the main window (the splash goes and the
// open-project window comes, unless the switch "q" is given).
//
// Shut-down: the main window closes (the loop ends), then the working window, the main window and the
// data module are freed in reverse order of creation, and the application object last (it frees the
// active project and saves both settings trees).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TCulvertAppMainForm;
class TCulvertCadViewForm;
class TDMCulverts;
class TVeltaCulvertApplication;

// The application's title.
inline const QString CulvertApplicationTitle = QStringLiteral("Kestronix Velta - Искусственные сооружения");

class TCulvertProgram {
public:
    // Makes the application object (tests give a class of their own).
    using TApplicationClass = std::function<std::unique_ptr<TVeltaCulvertApplication>()>;

    // The start-up for the command line Arguments (the first is the program); a QApplication must exist.
    explicit TCulvertProgram(const QStringList& arguments, const TApplicationClass& applicationClass = {});
    // The shut-down (see above).
    ~TCulvertProgram();
    TCulvertProgram(const TCulvertProgram&) = delete;
    TCulvertProgram& operator=(const TCulvertProgram&) = delete;

    // Shows the main window maximised unless an automation client started the process.
    void ShowMainForm();
    // ShowMainForm, then the event loop until the main window has closed; answers the exit code.
    int Run();
    // Whether the main window has closed.
    bool Finished() const { return FFinished; }

private:
    bool FFinished = false;
};

// The program: start-up, loop, shut-down; answers the exit code.
int RunCulvertProgram(const QStringList& arguments);

// The process-wide objects of the running program (null before the start-up and after the shut-down;
// the working window also once the user has closed it).
TDMCulverts* DMCulverts();
TCulvertAppMainForm* CulvertAppMainForm();
TCulvertCadViewForm* CulvertCadViewForm();
// Registers a working window the main window made again after the first one was closed.
void SetCulvertCadViewForm(TCulvertCadViewForm* form);
// The command line of the running program.
QStringList CulvertProgramArguments();

// Loads the toolkit's Russian translations (its standard buttons, file dialogs and context menus) from
// the system's Qt translations; false when they are not installed. Removed again by the shut-down.
bool InstallToolkitTranslation();
void RemoveToolkitTranslation();

// Whether Arguments (after the program) hold the switch Name with "-" or "/" before it, in any case.
bool FindCmdLineSwitch(const QStringList& arguments, const QString& name);
