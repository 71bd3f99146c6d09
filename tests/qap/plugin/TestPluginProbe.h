// What the host application tests see of the test plug-ins beyond the plug-in interface: what
// happened to them. Shared by the test program and the test plug-in library.
#pragma once

#include "qfc/QfcIntAutoIntfObject.h"

#include <QStringList>
#include <QUuid>

class IQapApplication;

class ITestPluginProbe : public virtual IInterface {
public:
    // The application Init received (null before Init).
    virtual IQapApplication* InitApplication() const = 0;
    virtual int InitCount() const = 0;
    virtual int DeinitCount() const = 0;
    // Where Init and Deinit write "init <name>" / "deinit <name>" from now on (null: nowhere).
    virtual void SetLog(QStringList* log) = 0;
};

// The classes of the test library. Each is declared in the library's metadata except Undeclared.
namespace testplugin {
// A plug-in that works.
inline const QUuid Good{0x6F1C2A10, 0x0001, 0x4A6B, 0x9C, 0x3D, 0x5E, 0x7F, 0x8A, 0x9B, 0x0C, 0x01};
// A plug-in whose Init fails.
inline const QUuid InitFails{0x6F1C2A10, 0x0002, 0x4A6B, 0x9C, 0x3D, 0x5E, 0x7F, 0x8A, 0x9B, 0x0C, 0x02};
// A plug-in whose Deinit fails.
inline const QUuid DeinitFails{0x6F1C2A10, 0x0003, 0x4A6B, 0x9C, 0x3D, 0x5E, 0x7F, 0x8A, 0x9B, 0x0C, 0x03};
// An object that is no plug-in (IObject only).
inline const QUuid NotAPlugin{0x6F1C2A10, 0x0004, 0x4A6B, 0x9C, 0x3D, 0x5E, 0x7F, 0x8A, 0x9B, 0x0C, 0x04};
// Declared, but the library makes no object of it.
inline const QUuid NotCreated{0x6F1C2A10, 0x0005, 0x4A6B, 0x9C, 0x3D, 0x5E, 0x7F, 0x8A, 0x9B, 0x0C, 0x05};
// Not declared by the library.
inline const QUuid Undeclared{0x6F1C2A10, 0x0006, 0x4A6B, 0x9C, 0x3D, 0x5E, 0x7F, 0x8A, 0x9B, 0x0C, 0x06};
} // namespace testplugin
