// The texts of the errors and warnings the platform layers report, in one place.
#pragma once

#include <QString>

namespace platform::messages {

// Registry errors, worded as the registry accessor words them ("%1" is the value name or key path).
inline QString InvalidDataType(const QString& name) {
    return QStringLiteral("Invalid data type for '%1'").arg(name);
}
inline QString FailedToCreateKey(const QString& path) {
    return QStringLiteral("Failed to create key %1").arg(path);
}
inline QString FailedToGetData(const QString& name) {
    return QStringLiteral("Failed to get data for '%1'").arg(name);
}

// Registry hive files.
inline QString UnknownRootKey() {
    return QStringLiteral("Unknown registry root key");
}
inline QString HiveReadFailed(const QString& file, const QString& reason) {
    return QStringLiteral("Cannot read the registry file %1: %2").arg(file, reason);
}
inline QString HiveSaveFailed(const QString& file, const QString& reason) {
    return QStringLiteral("Failed to save the registry file %1: %2").arg(file, reason);
}
inline QString HiveDamagedKeptAside(const QString& file, const QString& reason, const QString& aside) {
    return QStringLiteral("The registry file %1 is damaged (%2). It has been kept as %3 and the registry "
                          "starts empty.")
        .arg(file, reason, aside);
}
inline QString HiveDamagedNotMoved(const QString& file, const QString& reason, const QString& why) {
    return QStringLiteral(
               "The registry file %1 is damaged (%2) and could not be kept aside (%3). The registry "
               "starts empty and the file will not be overwritten.")
        .arg(file, reason, why);
}
inline QString HiveDamagedStillInPlace() {
    return QStringLiteral("the damaged file could not be kept aside and is not overwritten");
}

} // namespace platform::messages
