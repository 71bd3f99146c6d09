// Hand-made semantic storage streams for the tests: the schema is only ever built by loading one.
#pragma once

#include "orvicad/core/SmtStorage.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace smttest {

// A data item record: kind and payload.
struct TValue {
    int32_t Kind = 0;
    QByteArray Payload;
};
TValue IntValue(int32_t value);
TValue StrValue(const QString& value);
TValue BinValue(const QByteArray& value);

struct TNode {
    TNode(int64_t id = 0, const QString& name = QString(), std::optional<TValue> defaultValue = std::nullopt,
          std::vector<TNode> children = {})
        : Id(id), Name(name), Default(std::move(defaultValue)), Children(std::move(children)) {}
    int64_t Id = 0;
    QString Name;
    std::optional<TValue> Default;
    std::vector<TNode> Children;
    QString Remark;
    QString EntryClass = QStringLiteral("TSmtEntry");
    QString ClassName = QStringLiteral("TSmtNode"); // as the parent lists it
    int32_t Version = 1;
};

struct TEntry {
    TEntry(int64_t nodeId, std::optional<TValue> value, int64_t entryId = 1)
        : NodeId(nodeId), Value(std::move(value)), EntryId(entryId) {}
    int64_t NodeId = 0;
    std::optional<TValue> Value;
    int64_t EntryId = 1;
    std::optional<int64_t> ObjectId;     // the object's id when not given
    std::optional<int64_t> ListedNodeId; // the node id written before the entry, NodeId when not given
    uint16_t Version = 1;
};

struct TObject {
    TObject(int64_t id, std::vector<TEntry> entries = {}) : Id(id), Entries(std::move(entries)) {}
    int64_t Id = 0;
    std::vector<TEntry> Entries;
    uint16_t Version = 1;
};

struct TImage {
    int64_t NodeCounter = 2;
    int64_t ObjectCounter = 1;
    int64_t EntryCounter = 1;
    QString ClassName = QStringLiteral("TSmtStorageObject");
    TNode Root{1};
    std::vector<TObject> Objects;
    int32_t Version = 1;
};

QByteArray Bytes(const TImage& image);

// A schema with root (1) > "SystemFiles" (2, default integer 5) > "Services" (3, default byte block
// 01 02), root > "Name" (4, default text "none") > "Short" (5, no default), and root > "Bin" (6, no default).
TNode SampleSchema();

// Loads Bytes into Storage; the test fails on an error.
void Load(TSmtStorage& storage, const QByteArray& bytes);
QByteArray Saved(TSmtStorage& storage);

} // namespace smttest
