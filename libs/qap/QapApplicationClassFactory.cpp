/*
 * Answers a client's request for an object by asking the running application object for the
 * interface; nothing new is created.
 */
#include "qap/QapApplicationClassFactory.h"

#include "qap/QapApplication.h"
#include "qfc/Exception.h"

int32_t TQapApplicationClassFactory::CreateInstance(IInterface* outer, const QUuid& iid,
                                                    TIntfPtr<IInterface>* object) const {
    if (object == nullptr)
        return hresult::E_POINTER;
    // Cleared before the other checks, so each failure from here on leaves the caller with null.
    object->reset();
    if (outer != nullptr)
        return hresult::CLASS_E_NOAGGREGATION;
    TQapApplication* application = GetApplicationObject();
    if (application == nullptr)
        return hresult::E_UNEXPECTED;
    *object = application->QueryInterface(iid);
    return *object ? hresult::S_OK : hresult::E_NOINTERFACE;
}
