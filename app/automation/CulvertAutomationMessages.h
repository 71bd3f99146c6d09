// The texts of the errors the program's automation objects answer with, in one place.
#pragma once

#include <QString>

namespace automationmsg {

inline QString CulvertNotFound() {
    return QStringLiteral("Объект для проектирования не найден");
}
// A client passed an object path that names no culvert variant where a variant is asked for.
inline QString NotAVariant(const QString& path) {
    return QStringLiteral("Объект %1 не является конструкцией трубы").arg(path);
}
// SaveAs of the application without a culvert project to save.
inline QString NoActiveProject() {
    return QStringLiteral("Нет активного проекта");
}
// SaveAs given a file name that is not an absolute path: the server's working folder means nothing to
// the client.
inline QString RelativeFileName(const QString& fileName) {
    return QStringLiteral("Имя файла должно содержать полный путь: \"%1\"").arg(fileName);
}

} // namespace automationmsg
