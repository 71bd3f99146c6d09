// Small doubles shared by the CAD library's tests.
#pragma once

#include "orvicad/core/OrvicadObject.h"

#include <QStringList>
#include <map>

namespace orvicadtest {

// A semantic storage that hands out ids 1, 2, 3... and records the calls.
class TFakeSmtStorage : public ISmtStorage {
public:
    int64_t CreateObject() override {
        Log << QStringLiteral("create %1").arg(NextId);
        Values[NextId];
        return NextId++;
    }
    void DeleteObject(int64_t id) override {
        Log << QStringLiteral("delete %1").arg(id);
        if (FailDelete)
            throw Exception(QStringLiteral("delete failed"));
        Values.erase(id);
    }
    void GetObjectEntry(int64_t id, const QString& path, TSmtEntry&) override {
        Log << QStringLiteral("entry %1 %2").arg(id).arg(path);
    }
    void GetObjectData(int64_t id, const QString& path, IDataItem& data) override;
    void SetObjectData(int64_t id, const QString& path, IDataItem& data) override;

    QStringList Log;
    std::map<int64_t, std::map<QString, QString>> Values;
    int64_t NextId = 1;
    bool FailDelete = false;
};

// A CAD object that keeps a semantic id and can offer a storage of its own.
class TTestCadObject : public TOrvicadObject {
public:
    explicit TTestCadObject(TOrvicadObject* owner = nullptr, ISmtStorage* storage = nullptr)
        : TOrvicadObject(owner), Storage(storage) {}
    ~TTestCadObject() override { ReleaseOwnSemantics(); }

    int64_t GetSmtId() const override { return SmtId; }
    void SetSmtId(int64_t value) override { SmtId = value; }
    ISmtStorage* GetSmtStorage() const override {
        return Storage ? Storage : TOrvicadObject::GetSmtStorage();
    }
    void Changed() override { Log << "changed"; }
    void EnableSemantics(bool on) { SetFlag(ofSemanticsEnabled, on); }

    int64_t SmtId = 0;
    ISmtStorage* Storage;
    QStringList Log;
};

} // namespace orvicadtest
