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

TInternalAutoIntfObject::~TInternalAutoIntfObject() {
    if (FRefCounted)
        return;
    const int32_t left = --FRefCount;
    if (left != 0) {
        ReportAssertion(QStringLiteral("Попытка удалить объект %1, на которой имеется %2 активных интерфейсных "
                                       "ссылок. (Libs\\Qfc\\QfcIntAutoIntfObject, line 79)")
                            .arg(FRefType ? Demangled(*FRefType) : ClassName())
                            .arg(left));
    }
}

int32_t TInternalAutoIntfObject::_AddRef() {
    FRefType = &typeid(*this);
    return ++FRefCount;
}

int32_t TInternalAutoIntfObject::_Release() {
    const int32_t left = --FRefCount;
    if (left == 0 && FRefCounted)
        delete this;
    return left;
}

int32_t TInternalAutoIntfObject::InterfaceRefCount() const {
    return FRefCounted ? FRefCount.load() : FRefCount.load() - 1;
}

QString TInternalAutoIntfObject::ClassName() const { return Demangled(typeid(*this)); }
