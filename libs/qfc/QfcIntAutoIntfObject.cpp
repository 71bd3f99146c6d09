#include "qfc/QfcIntAutoIntfObject.h"

#include <QDebug>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

QString Demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
    // The bare class name, without the namespaces around it.
    if (!name.contains(QLatin1Char('<')))
        name = name.mid(name.lastIndexOf(QLatin1String("::")) + (name.contains(QLatin1String("::")) ? 2 : 0));
    return name;
}

TAssertionHandler& AssertionHandler() {
    static TAssertionHandler handler;
    return handler;
}

} // namespace

TAssertionHandler SetAssertionHandler(TAssertionHandler handler) {
    return std::exchange(AssertionHandler(), std::move(handler));
}

void ReportAssertion(const QString& message) {
    if (AssertionHandler())
        AssertionHandler()(message);
    else
        qCritical().noquote() << message;
}

TInternalAutoIntfObject::TInternalAutoIntfObject(bool refCounted)
    : FRefCount(refCounted ? 0 : 1), FRefCounted(refCounted) {}

namespace {

void ReportLiveReferences(const QString& className, int32_t left) {
    ReportAssertion(QStringLiteral("Попытка удалить объект %1, на которой имеется %2 активных интерфейсных "
                                   "ссылок. (Libs\\Qfc\\QfcIntAutoIntfObject, line 79)")
                        .arg(className)
                        .arg(left));
}

} // namespace

TInternalAutoIntfObject::~TInternalAutoIntfObject() {
    // An object freed with delete settled its owner's reference there; this is the check of an owned
    // object that lives elsewhere (a member, a local variable), whose memory cannot be kept.
    if (FRefCounted || FOwnerReleased)
        return;
    const int32_t left = --FRefCount;
    if (left != 0)
        ReportLiveReferences(FRefType ? Demangled(*FRefType) : ClassName(), left);
}

void TInternalAutoIntfObject::operator delete(TInternalAutoIntfObject* object, std::destroying_delete_t) {
    if (object->FRefCounted) {
        // A counted object is destroyed explicitly only when nothing holds it (or by its last release).
        object->DestroyAndFree();
        return;
    }
    if (!object->KeepWhileReferenced()) {
        // Destroyed at once; the destructor reports references that are left.
        object->DestroyAndFree();
        return;
    }
    if (object->FRefCount.load() > 1)
        object->ReleaseInnerReferences();
    object->FOwnerReleased = true;
    const int32_t left = --object->FRefCount;
    if (left == 0) {
        object->DestroyAndFree();
        return;
    }
    // Clients still hold the object: it stays whole until the last of them lets it go.
    ReportLiveReferences(object->ClassName(), left);
    object->FOrphaned = true;
}

void* TInternalAutoIntfObject::operator new(std::size_t size) {
    return ::operator new(size);
}

void TInternalAutoIntfObject::operator delete(void* memory) {
    ::operator delete(memory);
}

void TInternalAutoIntfObject::DestroyAndFree() {
    void* memory = dynamic_cast<void*>(this);
    BeforeDestruction();
    this->~TInternalAutoIntfObject();
    ::operator delete(memory);
}

int32_t TInternalAutoIntfObject::_AddRef() {
    FRefType = &typeid(*this);
    return ++FRefCount;
}

int32_t TInternalAutoIntfObject::_Release() {
    const int32_t left = --FRefCount;
    if (left == 0 && (FRefCounted || FOrphaned))
        DestroyAndFree();
    return left;
}

int32_t TInternalAutoIntfObject::InterfaceRefCount() const {
    return (FRefCounted || FOwnerReleased) ? FRefCount.load() : FRefCount.load() - 1;
}

QString TInternalAutoIntfObject::ClassName() const { return Demangled(typeid(*this)); }
