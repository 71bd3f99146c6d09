// Small helpers shared by the test programs.
#pragma once

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

namespace testsupport {

// "01 00 ff" -> bytes; blanks are ignored.
QByteArray Hex(const char* text);

// Bytes as "01 00 ff", for readable failure messages.
QString ToHex(const QByteArray& bytes);

// One constructions-library file holding the constructions of two: the first file's header and root,
// its children, then the second file's children. Both must be whole library files (at least the header
// and the root's version and child count); otherwise the result is empty.
QByteArray MergeLibraryFiles(const QByteArray& first, const QByteArray& second);

// Runs the callable and returns the message of the exception it throws (UTF-8 of what()),
// or "<no exception>".
template <typename F> std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no exception>";
}

} // namespace testsupport

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << testsupport::ToHex(b).toStdString(); }
QT_END_NAMESPACE
