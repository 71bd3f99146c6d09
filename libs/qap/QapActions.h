// The application's registry of commands that automation clients and plug-ins add. The application
// creates it at start-up, clears it when it stops and frees it when it ends. Registering commands
// (and their actions, images and change events) is still to come: the registry is empty for now.
#pragma once

#include "qfc/QfcObject.h"

#include <cstdint>

class IQapApplication;

class IQapActions : public virtual IObject {
public:
    virtual int32_t Count() const = 0;
};

class TQapActions : public TQfcObject, public virtual IQapActions {
public:
    // Owned by the application (not reference-counted).
    explicit TQapActions(IQapApplication* application) : TQfcObject(false), FApplication(application) {}

    IQapApplication* Application() const { return FApplication; }
    int32_t Count() const override { return 0; }
    // Releases every registered command.
    virtual void Clear() {}

private:
    IQapApplication* FApplication;
};
