// Messages of the object model (lists, composites, named composites) and the few run-time errors
// that its casts, abstract members and refused calls raise.
#pragma once

#include "qfc/Exception.h"

#include <QString>

namespace qfcmsg {

inline QString SElementAlreadyInUniqueList() {
    return QStringLiteral("Указанный элемент уже присутствует в списке, не допускающем повторений элементов");
}
inline QString SObjectAlreadyInList() { return QStringLiteral("Указанный объект уже присутствует в списке"); }
inline QString SInvalidObjectName() { return QStringLiteral("Недопустимое имя объекта"); }
inline QString SObjectNameExists() { return QStringLiteral("Объект с указанным именем уже существует"); }
inline QString SInvalidObjectPath() { return QStringLiteral("Некорректно задан путь к объекту"); }
// A node may not become its own parent or the child of one of its descendants.
inline QString SNodeInsideItself() { return QStringLiteral("Объект не может быть вложен сам в себя"); }
// The list's index error; %d is the index.
inline QString SListIndexError() { return QStringLiteral("List index out of bounds (%d)"); }
inline QString SIntfNotSupported() { return QStringLiteral("Interface not supported"); }
inline QString SAbstractError() { return QStringLiteral("Abstract Error"); }
inline QString SListIteratorAssertion() {
    return QStringLiteral("Assertion failure (Libs\\Qfc\\QfcListIterator, line 60)");
}
// The system's texts for the status codes the lists fail with.
inline QString SUnspecifiedError() { return QStringLiteral("Unspecified error"); }
inline QString SInvalidPointer() { return QStringLiteral("Invalid pointer"); }
// An event receiver whose source has no connection point for its event interface, and a source that
// accepted no connection.
inline QString SNoConnectionPoint() {
    return QStringLiteral("Не удается найти точку подключения для указанного IID события");
}
inline QString SCannotConnectToSource() { return QStringLiteral("Не удаётся подключиться к источнику событий"); }

} // namespace qfcmsg

// An object asked for an interface it does not offer: "Interface not supported".
class EIntfCastError : public Exception {
public:
    EIntfCastError() : Exception(qfcmsg::SIntfNotSupported()) {}
};

// A member that the class leaves to its descendants was called: "Abstract Error".
class EAbstractError : public Exception {
public:
    EAbstractError() : Exception(qfcmsg::SAbstractError()) {}
};

// The interface I of an object, as the run-time's "as" cast: a null object gives null, an object
// without I raises EIntfCastError.
template <typename I, typename T> I* IntfCast(T* object) {
    if (object == nullptr)
        return nullptr;
    if (I* result = dynamic_cast<I*>(object))
        return result;
    throw EIntfCastError();
}

// The refusal of an operation that the object's state forbids (E_FAIL, "Unspecified error").
[[noreturn]] inline void RaiseOleFail() { throw EOleError(qfcmsg::SUnspecifiedError(), hresult::E_FAIL); }
// The refusal of a null object where an object is required (E_POINTER, "Invalid pointer").
[[noreturn]] inline void RaiseNullObject() { throw EOleError(qfcmsg::SInvalidPointer(), hresult::E_POINTER); }
