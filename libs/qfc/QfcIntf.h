// Interfaces of the object model that persistent and updatable objects implement.
#pragma once

#include "qfc/QfcObject.h"
#include "qfc/Stream.h"

#include <cstdint>

// The version argument that asks an object to write its current version.
constexpr int32_t QFC_OBJ_DEFAULT_VERSION = 0;

// An object that writes itself to and reads itself from an IStream.
class IPersistentObject : public virtual IObject {
public:
    virtual void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) = 0;
    virtual void LoadFromStream(IStream& stream) = 0;
    virtual int32_t ObjectVersion() const = 0;
};

// An object whose changes run inside BeginUpdate / EndUpdate brackets.
class ICompound : public virtual IObject {
public:
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual bool IsUpdating() const = 0;
};

// An object with read-only and modified states.
class IStateController : public virtual IObject {
public:
    virtual bool GetReadOnly() const = 0;
    virtual void SetReadOnly(bool value) = 0;
    virtual bool GetModified() const = 0;
    virtual void SetModified(bool value) = 0;
};
