/*
 * Gives each object a fresh GUID and bases equality on it.
 */
#include "qfc/QfcObject.h"

TQfcObject::TQfcObject(bool refCounted) : TInternalAutoIntfObject(refCounted), FObjectId(QUuid::createUuid()) {}

bool TQfcObject::Equals(const IObject* value) const {
    return value != nullptr && value->ObjectId() == FObjectId;
}

// One constant for all keeps the hashes of equal objects equal.
int32_t TQfcObject::GetHashCode(int32_t) const { return -1; }

QString TQfcObject::ToString() const { return QString(); }
