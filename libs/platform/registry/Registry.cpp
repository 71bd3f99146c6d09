/*
 * Locates the hive file of each root key and holds the two process-wide callbacks of the registry
 * layer, one for warnings and one for injected file faults. RegistryHive gets its path from
 * HivePath and calls the functions in detail while it loads and saves. The callbacks are shared
 * without a lock, so install them before other threads use the registry.
 */
#include "platform/registry/Registry.h"

#include "platform/PlatformMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtDebug>

namespace platform {

namespace {

// A function-local static is built on first use, so a handler can be installed even during the
// start-up of other static objects.
RegistryWarningHandler& WarningHandler() {
    static RegistryWarningHandler handler;
    return handler;
}

HiveFileFault& FileFault() {
    static HiveFileFault fault;
    return fault;
}

QString EnvironmentPath(const char* name) {
    return QFile::decodeName(qgetenv(name));
}

} // namespace

QString RootKeyName(HKEY root) {
    switch (root) {
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    default:
        throw ERegistryException(messages::UnknownRootKey());
    }
}

QString MachineHivePath() {
    const QString explicitPath = EnvironmentPath("VELTA_MACHINE_HIVE");
    if (!explicitPath.isEmpty())
        return explicitPath;
    // The program's folder is stepped out of textually: <prefix>/bin/../etc/machine.reg is cleaned
    // to <prefix>/etc/machine.reg.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../etc/machine.reg"));
}

QString UserHivePath() {
    // The XDG rule: a relative XDG_CONFIG_HOME is invalid and ignored.
    QString config = EnvironmentPath("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config + QStringLiteral("/Kestronix/Velta-Culvert/user.reg"));
}

QString HivePath(HKEY root) {
    switch (root) {
    case HKEY_CURRENT_USER:
        return UserHivePath();
    case HKEY_LOCAL_MACHINE:
        return MachineHivePath();
    default:
        throw ERegistryException(messages::UnknownRootKey());
    }
}

RegistryWarningHandler SetRegistryWarningHandler(RegistryWarningHandler handler) {
    // The moved-from handler has an unspecified state, so it must be assigned before anyone calls
    // it.
    RegistryWarningHandler previous = std::move(WarningHandler());
    WarningHandler() = std::move(handler);
    return previous;
}

HiveFileFault SetHiveFileFault(HiveFileFault fault) {
    HiveFileFault previous = std::move(FileFault());
    FileFault() = std::move(fault);
    return previous;
}

namespace detail {

void ReportRegistryWarning(const QString& message) {
    if (WarningHandler())
        WarningHandler()(message);
    else
        qWarning().noquote() << message;
}

bool HiveFileFails(HiveFileOperation operation, const QString& filePath) {
    // Without an installed callback the answer is false, and the real file operation goes ahead.
    return FileFault() && FileFault()(operation, filePath);
}

} // namespace detail

} // namespace platform
