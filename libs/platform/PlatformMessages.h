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
// Both values go into one arg() call, which fills the markers in a single pass: a "%2" inside a
// file name stays as text, whereas chained calls would replace it with the reason.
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
// For a damaged file that stays in its place; %3 tells why moving it failed. The text promises
// that the file is not overwritten, so code reporting it must not save over that file afterwards.
inline QString HiveDamagedNotMoved(const QString& file, const QString& reason, const QString& why) {
    return QStringLiteral(
               "The registry file %1 is damaged (%2) and could not be kept aside (%3). The registry "
               "starts empty and the file will not be overwritten.")
        .arg(file, reason, why);
}
// Worded as a phrase, without a capital or a full stop, so that it fits where another message
// takes a reason, as HiveSaveFailed does.
inline QString HiveDamagedStillInPlace() {
    return QStringLiteral("the damaged file could not be kept aside and is not overwritten");
}

// Automation on the session bus.
inline QString NoSessionBus(const QString& reason) {
    return QStringLiteral("Cannot connect to the session bus: %1").arg(reason);
}
inline QString AutomationObjectsNotRegistered(const QString& path) {
    return QStringLiteral("Cannot register the automation objects at %1 on the session bus").arg(path);
}
// Start uses this when the request for the name itself failed, with the bus error as the reason; a
// request that was answered with a refusal gives BusNameTaken.
inline QString BusNameNotClaimed(const QString& name, const QString& reason) {
    return QStringLiteral("Cannot claim the name %1 on the session bus: %2").arg(name, reason);
}
inline QString BusNameTaken(const QString& name) {
    return QStringLiteral("Another copy of the program already serves automation clients under the name %1")
        .arg(name);
}
// The error replies clients receive speak Russian, as the program's other messages do.
inline QString NoSuchObject(const QString& path) {
    return QStringLiteral("Нет объекта с путём '%1'").arg(path);
}
inline QString NoSuchInterface(const QString& name) {
    return QStringLiteral("Нет интерфейса '%1'").arg(name);
}
// The signature is that of the call as it came, so it reads "?" when an argument has no D-Bus type
// and is empty for a call without arguments.
inline QString NoSuchMethod(const QString& name, const QString& signature) {
    return QStringLiteral("Нет метода '%1' с сигнатурой '%2'").arg(name, signature);
}
// Expected comes before given: a property Get called with one string reports 'ss' as expected and
// 's' as given.
inline QString WrongArguments(const QString& name, const QString& expected, const QString& given) {
    return QStringLiteral("Метод '%1' принимает аргументы с сигнатурой '%2', а не '%3'").arg(name, expected, given);
}
inline QString NoSuchProperty(const QString& name) {
    return QStringLiteral("Нет свойства '%1'").arg(name);
}
inline QString PropertyReadOnly(const QString& name) {
    return QStringLiteral("Свойство '%1' доступно только для чтения").arg(name);
}
// The types are shown as D-Bus signatures, for example 'd' expected and 's' given, and not as C++
// type names.
inline QString WrongPropertyType(const QString& name, const QString& expected, const QString& given) {
    return QStringLiteral("Свойство '%1' принимает значение типа '%2', а не '%3'").arg(name, expected, given);
}
// Used as the reply's text when an E_NOTIMPL error carries no message of its own.
inline QString NotImplemented() {
    return QStringLiteral("Метод не реализован");
}
// The last resort for an exception that is neither Exception nor std::exception and so has no text
// to pass on.
inline QString UnknownError() {
    return QStringLiteral("Неизвестная ошибка");
}
inline QString ServiceFileNotWritten(const QString& file, const QString& reason) {
    return QStringLiteral("Cannot write the service file %1: %2").arg(file, reason);
}
inline QString ServiceFileNotRemoved(const QString& file, const QString& reason) {
    return QStringLiteral("Cannot remove the service file %1: %2").arg(file, reason);
}
inline QString ProgramPathNotUsable(const QString& path) {
    return QStringLiteral("The program path %1 cannot be written into a service file").arg(path);
}

} // namespace platform::messages
