// A typed scalar value (integer, double, text or byte block) with a compact binary record. It is the
// value of every setting and semantic attribute.
//
// Record (little-endian): int32 version (1), int32 kind, payload:
//   kind 0: int32;  kind 1: double;  kind 2: int32 N code units + 2N bytes UTF-16LE;
//   kind 3: int32 N bytes + N bytes.
// Older records begin with the int32 16 instead of the version; they are read, never written.
#pragma once

#include "qfc/QfcIntf.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

enum DataItemValueTypes : int32_t { VTYPE_INTEGER = 0, VTYPE_DOUBLE = 1, VTYPE_STRING = 2, VTYPE_BINARY = 3 };

class IDataItem : public virtual IObject {
public:
    virtual int32_t GetValueType() const = 0;
    virtual void SetValueType(int32_t kind) = 0;
    virtual int32_t GetAsInteger() const = 0;
    virtual void SetAsInteger(int32_t value) = 0;
    virtual double GetAsDouble() const = 0;
    virtual void SetAsDouble(double value) = 0;
    virtual QString GetAsString() const = 0;
    virtual void SetAsString(const QString& value) = 0;
    // The bytes of a byte block; an empty block gives a null QByteArray.
    virtual QByteArray GetAsBinary() const = 0;
    // A null or empty array makes an empty block.
    virtual void SetAsBinary(const QByteArray& value) = 0;
    // Copies the value of Source; nothing happens when Source is null or holds an equal value.
    virtual void AssignObj(IDataItem* source) = 0;
};

class TDataItem : public TQfcObject, public virtual IDataItem, public virtual IPersistentObject {
public:
    // Owner (optional, not owned) is told of update brackets (ICompound) and modifications
    // (IStateController) when it offers those interfaces.
    explicit TDataItem(IInterface* owner = nullptr);

    // IObject: equality and hash by value; the text form of the value.
    bool Equals(const IObject* value) const override;
    int32_t GetHashCode(int32_t initialValue) const override;
    QString ToString() const override;

    // IDataItem
    int32_t GetValueType() const override { return FValueType; }
    void SetValueType(int32_t kind) override;
    int32_t GetAsInteger() const override;
    void SetAsInteger(int32_t value) override;
    double GetAsDouble() const override;
    void SetAsDouble(double value) override;
    QString GetAsString() const override;
    void SetAsString(const QString& value) override;
    QByteArray GetAsBinary() const override;
    void SetAsBinary(const QByteArray& value) override;
    void AssignObj(IDataItem* source) override;

    // IPersistentObject
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;
    int32_t ObjectVersion() const override { return GetObjectVersion(); }

    virtual int32_t GetObjectVersion() const { return 1; }
    virtual bool GetReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool value) { FReadOnly = value; }
    // False while read-only.
    virtual bool GetModified() const { return !FReadOnly && FModified; }
    // True also marks the owner modified; false tells nobody.
    virtual void SetModified(bool value);

    void BeginUpdate();
    void EndUpdate();
    int32_t UpdateCount() const { return FUpdateCount; }

    IInterface* Owner() const { return FOwner; }
    // The payload bytes exactly as the record holds them.
    const QByteArray& Payload() const { return FPayload; }

protected:
    // A value a client still holds stays usable after its owner freed it.
    bool KeepWhileReferenced() const override { return true; }
    virtual void DoBeginUpdate() {}
    virtual void DoEndUpdate() {}
    virtual ICompound* GetOwnerCompound() const;
    virtual IStateController* GetOwnerStateController() const;

private:
    void CheckKind(int32_t kind) const;
    // Stores a new kind and payload inside an update bracket.
    void Store(int32_t kind, const QByteArray& payload);

    int32_t FValueType = VTYPE_INTEGER;
    QByteArray FPayload;
    bool FModified = false;
    bool FReadOnly = false;
    IInterface* FOwner;
    int32_t FUpdateCount = 0;
};

// Messages of the data items.
namespace dataitemmsg {
inline QString UnknownFormat() { return QStringLiteral("Неизвестный формат данных"); }
inline QString WrongFormat() { return QStringLiteral("Данный объект имеют формат отличный от запрашиваемого"); }
inline QString ReadOnly() { return QStringLiteral("Попытка модификации объекта в режиме \"только для чтения\""); }
inline QString Damaged() { return QStringLiteral("Данные повреждены или имеют некорректный формат"); }
} // namespace dataitemmsg
