// Helpers shared by the fuzz targets: each target feeds its input through the entry point the program
// uses, so file readers get a temporary file holding the bytes; output the readers send to qWarning or
// to the warning hooks is dropped so that a run stays fast and quiet.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace fuzzsupport {

// Once per process: silences qDebug/qWarning output. Every target calls it first.
void Init();

// The bytes of the input.
inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A folder of this process's own, removed when the process ends.
QString TempFolder();
// Removes every file from TempFolder (readers may leave files beside their input).
void ClearTempFolder();
// Writes Bytes to the file Name in TempFolder (replacing it) and returns its path.
QString WriteTempFile(const QString& name, const QByteArray& bytes);

// The stroke fonts the build generates, for targets that measure and draw texts; loaded once.
void LoadFonts();

// A reader refused the input cleanly. With VELTA_FUZZ_VERBOSE set, the message is printed.
void Refused(const std::exception& error);

// Stops the process with a message when an invariant of a reader is broken (a finding).
[[noreturn]] void Fail(const char* what);

} // namespace fuzzsupport
