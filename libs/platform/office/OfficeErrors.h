// The errors of the report documents and their texts, in one place.
#pragma once

#include "qfc/Exception.h"

#include <QString>

namespace office {

// The automation error of the report documents: a member called with a bad index or value, or a
// document that could not be written.
class EOfficeError : public EOleError {
public:
    EOfficeError(const QString& message, int32_t errorCode = hresult::E_FAIL)
        : EOleError(message, errorCode) {}
};

namespace messages {
inline QString BadIndex(const QString& what, qint64 index) {
    return QStringLiteral("The requested member of the collection does not exist (%1 %2)")
        .arg(what)
        .arg(index);
}
inline QString BadValue(const QString& member, const QString& value) {
    return QStringLiteral("The value %1 is out of range for %2").arg(value, member);
}
inline QString BadRange(qint64 start, qint64 end) {
    return QStringLiteral("The range %1..%2 lies outside the document").arg(start).arg(end);
}
inline QString NotInTable() {
    return QStringLiteral("The range is not inside a table");
}
inline QString MergeAcrossRows() {
    return QStringLiteral("Cells of different rows cannot be merged");
}
inline QString NotSupported(const QString& member) {
    return QStringLiteral("%1 is not supported by the report documents").arg(member);
}
inline QString TextTooLong(int limit) {
    return QStringLiteral("The text is longer than %1 characters").arg(limit);
}
inline QString CannotCreateFolder(const QString& folder) {
    return QStringLiteral("Cannot create the reports folder %1").arg(folder);
}
inline QString CannotWrite(const QString& file, const QString& reason) {
    return QStringLiteral("Cannot write the report %1: %2").arg(file, reason);
}
inline QString CannotOpen(const QString& file) {
    return QStringLiteral("The report %1 was saved but could not be opened").arg(file);
}
} // namespace messages

} // namespace office
