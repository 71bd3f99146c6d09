// How a program that serves automation clients learns its start mode from the command line, and the
// service file through which the session bus starts it for a client.
//
// Switches begin with "-" or "/" and compare in any case:
//   REGSERVER    write the service file and exit (it wins over every other switch);
//   UNREGSERVER  remove the service file and exit;
//   AUTOMATION, EMBEDDING  start as the server of a client: no window until a client asks for one;
//   none of them: the stand-alone start of a user.
//
// The service file is $XDG_DATA_HOME/dbus-1/services/<bus name>.service (~/.local/share when
// XDG_DATA_HOME is unset or not absolute), where the session bus looks for the programs it may start:
//
//   [D-BUS Service]
//   Name=<bus name>
//   Exec=<program> -AUTOMATION
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

enum class AutomationStartMode { StandAlone, Server, RegisterServer, UnregisterServer };

// Arguments: the command line without the program's own name.
AutomationStartMode ParseAutomationStartMode(const QStringList& arguments);

// Whether Argument is the switch Name ("-Name" or "/Name", any case).
bool IsCommandLineSwitch(const QString& argument, const QString& name);

// The service file of BusName.
QString AutomationServiceFilePath(const QString& busName);

// The service file's text for BusName, started by Program (an absolute path) with "-AUTOMATION". A path
// with characters that the bus's command-line parser treats specially is quoted; a path with a line
// break or another control character cannot be written and raises.
QString AutomationServiceFileText(const QString& busName, const QString& program);

// Writes the service file (its folder made when missing) through a temporary file, so that a failed
// write leaves the old file. Raises with the reason on failure.
void RegisterAutomationServer(const QString& busName, const QString& program);
// Removes the service file; a file that is not there is no error. Raises with the reason on failure.
void UnregisterAutomationServer(const QString& busName);

} // namespace platform
