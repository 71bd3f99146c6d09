// The object model's root: every object has a GUID identity fixed at creation. Two objects are equal
// exactly when their identities are equal.
#pragma once

#include "qfc/QfcIntAutoIntfObject.h"

#include <QString>
#include <QUuid>
#include <cstdint>

// Identity, equality, hash and text of an object, as automation clients see them.
class IObject : public virtual IInterface {
public:
    virtual QUuid ObjectId() const = 0;
    virtual bool Equals(const IObject* value) const = 0;
    virtual int32_t GetHashCode(int32_t initialValue) const = 0;
    virtual QString ToString() const = 0;
};

class TQfcObject : public TInternalAutoIntfObject, public virtual IObject {
public:
    explicit TQfcObject(bool refCounted = false);

    QUuid ObjectId() const override { return FObjectId; }
    // True when Value is an object with the same identity; a null Value gives false.
    bool Equals(const IObject* value) const override;
    // -1 whatever the initial value; descendants with a value of their own hash it.
    int32_t GetHashCode(int32_t initialValue) const override;
    // The empty text; descendants describe themselves.
    QString ToString() const override;

private:
    const QUuid FObjectId;
};
