// What the base objects and record arrays need of the semantic storage: creating and deleting the stored
// semantic object of a CAD object or a record, and reaching a value inside it by path. The semantic
// storage of a drawing implements it.
#pragma once

#include <QString>
#include <cstdint>

class IDataItem;
class TSmtEntry;

class ISmtStorage {
public:
    virtual ~ISmtStorage() = default;

    // Creates a stored semantic object and returns its id (never 0).
    virtual int64_t CreateObject() = 0;
    // Deletes the stored object Id.
    virtual void DeleteObject(int64_t id) = 0;
    // Fills Entry, a detached entry, with the entry at Path below the root of the stored object Id.
    virtual void GetObjectEntry(int64_t id, const QString& path, TSmtEntry& entry) = 0;
    // Copies the value at Path of the stored object Id into Data.
    virtual void GetObjectData(int64_t id, const QString& path, IDataItem& data) = 0;
    // Sets the value at Path of the stored object Id from Data.
    virtual void SetObjectData(int64_t id, const QString& path, IDataItem& data) = 0;
};
