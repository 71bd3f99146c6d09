// The class factory of the application's class: every client that asks the factory for an object
// receives the one running application object, never a new one. This is the in-process side; the
// out-of-process service answers its clients through the same factory.
#pragma once

#include "qfc/QfcIntAutoIntfObject.h"

#include <QUuid>
#include <cstdint>

namespace hresult {
constexpr int32_t CLASS_E_NOAGGREGATION = static_cast<int32_t>(0x80040110u);
} // namespace hresult

class TQapApplicationClassFactory {
public:
    // The factory of the application class ClassId.
    explicit TQapApplicationClassFactory(const QUuid& classId) : FClassId(classId) {}

    const QUuid& ClassId() const { return FClassId; }

    // Fills Object with the interface Iid of the running application object and returns S_OK. Other
    // results: E_POINTER when Object is null; CLASS_E_NOAGGREGATION when Outer is given (Object is
    // left null); E_NOINTERFACE when the application does not offer Iid; E_UNEXPECTED when no
    // application object exists (before it is created or once its destruction has begun).
    int32_t CreateInstance(IInterface* outer, const QUuid& iid, TIntfPtr<IInterface>* object) const;

private:
    QUuid FClassId;
};
