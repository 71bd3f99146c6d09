// The start-up wiring of the user interface: everything the libraries beneath it leave to the program
// to install. The main window's start-up calls InstallApplicationHooks once, after the QApplication
// exists and before anything can show a message or a progress; until the main window exists the tests
// call it. It installs:
//   - the CAD library's message box (CadGlobals.h SetMessageBoxHook): the flags' icon and buttons shown
//     through the installed message boxes (MessageBoxes.h) with the caption of the icon, answering the
//     pressed button's number (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No);
//   - the platform's error box (QapMessageBox.h) and the foundation and application error hooks
//     (QfcErrorHandler.h, QapErrorHandler.h): the message in an error box with one OK button;
//   - the CAD library's progress hooks: the progress window (ProgressForm.h);
//   - the terminating flag (CadProgress.h ApplicationTerminating), set once the application is asked
//     to quit, so that a long operation letting events through stops with the silent abort.
// RemoveApplicationHooks puts back what was installed before (shut-down, tests).
#pragma once

void InstallApplicationHooks();
void RemoveApplicationHooks();
