// The texts of the CAD library's errors, in one place.
#pragma once

#include <QString>

namespace orvicadmsg {
// Base objects
inline QString SmtNotSupported() {
    return QStringLiteral(
        "Попытка использования механизма семантики в объекте, не реализующем его поддержку");
}
inline QString ReadOnly() {
    return QStringLiteral("Попытка модификации объекта в режиме \"только для чтения\"");
}
inline QString SmtAlreadyExists() {
    return QStringLiteral("Объект уже имеет семантику (SmtId не равен 0)");
}
inline QString SmtStorageMissing() {
    return QStringLiteral("Ссылка на хранилище семантики отсутствует");
}
inline QString SmtMissing() {
    return QStringLiteral("Объект не имеет семантики (SmtId = 0)");
}
inline QString ChildHasOwner() {
    return QStringLiteral("Попытка добавления объекта, принадлежащего другому объекту, в контейнер");
}
inline QString UnsortedSearch() {
    return QStringLiteral("Невозможно произвести поиск в неотсортированном массиве");
}
inline QString ContainerAssign() {
    return QStringLiteral("TOrvicadContainer.Assign is not supported");
}
inline QString AbstractError() {
    return QStringLiteral("Abstract Error");
}

// Global helpers
inline QString InverseMatrixZero() {
    return QStringLiteral("InverseMatrix: D = 0");
}
inline QString MatrixOrder() {
    return QStringLiteral("Matrix order out of range");
}
inline QString EmptyValueList() {
    return QStringLiteral("The value list is empty");
}
inline QString CaptionQuestion() {
    return QStringLiteral("Пожалуйста, подтвердите");
}
inline QString CaptionInformation() {
    return QStringLiteral("Информация");
}
inline QString CaptionError() {
    return QStringLiteral("Ошибка");
}
inline QString CaptionWarning() {
    return QStringLiteral("Внимание");
}
} // namespace orvicadmsg
