// The texts of the errors the program's automation objects answer with, in one place.
#pragma once

#include <QString>

namespace automationmsg {

inline QString CulvertNotFound() {
    return QStringLiteral("Объект для проектирования не найден");
}
// A client passed an object path that names no culvert variant where a variant is asked for.
inline QString NotAVariant(const QString& path) {
    return QStringLiteral("The object %1 is not a culvert variant").arg(path);
}
// SaveAs of the application without a culvert project to save.
inline QString NoActiveProject() {
    return QStringLiteral("There is no active culvert project");
}

} // namespace automationmsg
