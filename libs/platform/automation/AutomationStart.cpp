/*
 * Decides from the command line how the program starts, and writes or removes the D-Bus service
 * file through which the session bus launches it. ParseAutomationStartMode only reports the mode;
 * acting on it is left to the caller. RegisterAutomationServer and UnregisterAutomationServer both
 * take the path from AutomationServiceFilePath, so a file is found again for removal as long as
 * XDG_DATA_HOME and the home folder have not changed in between.
 */
#include "platform/automation/AutomationStart.h"

#include "platform/PlatformMessages.h"
#include "qfc/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {

bool HasSwitch(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments)
        if (IsCommandLineSwitch(argument, name))
            return true;
    return false;
}

// The characters the bus's parser of Exec lines takes as they stand; any other makes us quote.
bool IsPlainPathCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/' ||
           c == u'.' || c == u'_' || c == u'-' || c == u'+' || c == u',' || c == u'@' || c.unicode() > 0x7F;
}

} // namespace

bool IsCommandLineSwitch(const QString& argument, const QString& name) {
    // The length test comes first and lets only a non-empty argument reach argument[0].
    // "-regserver" has 10 characters against the 9 of REGSERVER and matches; "--REGSERVER" has 11
    // and does not.
    if (argument.size() != name.size() + 1 || (argument[0] != u'-' && argument[0] != u'/'))
        return false;
    return QStringView(argument).mid(1).compare(name, Qt::CaseInsensitive) == 0;
}

AutomationStartMode ParseAutomationStartMode(const QStringList& arguments) {
    // The order of these tests sets the precedence, not the order on the command line:
    // "-AUTOMATION -UNREGSERVER" unregisters.
    if (HasSwitch(arguments, QStringLiteral("REGSERVER")))
        return AutomationStartMode::RegisterServer;
    if (HasSwitch(arguments, QStringLiteral("UNREGSERVER")))
        return AutomationStartMode::UnregisterServer;
    if (HasSwitch(arguments, QStringLiteral("AUTOMATION")) ||
        HasSwitch(arguments, QStringLiteral("EMBEDDING")))
        return AutomationStartMode::Server;
    return AutomationStartMode::StandAlone;
}

QString AutomationServiceFilePath(const QString& busName) {
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/dbus-1/services/") + busName + QStringLiteral(".service"));
}

QString AutomationServiceFileText(const QString& busName, const QString& program) {
    bool plain = !program.isEmpty();
    for (QChar c : program) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw Exception(messages::ProgramPathNotUsable(program));
        plain = plain && IsPlainPathCharacter(c);
    }
    QString exec = program;
    if (!plain) {
        // Single quotes keep everything but a single quote, which closes, is escaped and reopens.
        exec.replace(u'\'', QStringLiteral("'\\''"));
        // The inner quotes must be escaped before the outer ones are added: /opt/it's/app becomes
        // '/opt/it'\''s/app'.
        exec = u'\'' + exec + u'\'';
    }
    return QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 -AUTOMATION\n").arg(busName, exec);
}

void RegisterAutomationServer(const QString& busName, const QString& program) {
    const QString path = AutomationServiceFilePath(busName);
    // The text is made before the folder, so a program path that cannot be used raises before
    // anything changes on disk.
    const QByteArray text = AutomationServiceFileText(busName, program).toUtf8();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw Exception(messages::ServiceFileNotWritten(path, QStringLiteral("the folder cannot be made")));
    QSaveFile file(path);
    // The tests run left to right, so commit, which replaces the old file, is reached only once
    // the whole text was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Exception(messages::ServiceFileNotWritten(path, file.errorString()));
}

void UnregisterAutomationServer(const QString& busName) {
    const QString path = AutomationServiceFilePath(busName);
    QFile file(path);
    // exists follows links and is false for a dangling one; the isSymLink test lets such a link be
    // removed too.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return;
    if (!file.remove())
        throw Exception(messages::ServiceFileNotRemoved(path, file.errorString()));
}

} // namespace platform
