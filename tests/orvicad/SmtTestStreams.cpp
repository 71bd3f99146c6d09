/*
 * Turns plain description structs into the bytes of a semantic storage stream, so a test can shape
 * each field the loader will read. Bytes writes the header, the counters, the class name, the node
 * tree from the root down and then the objects with their entries. Load passes such bytes to a
 * storage, and Saved returns what a storage writes.
 */
#include "SmtTestStreams.h"

#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace smttest {

namespace {

// The payload goes out with no length in front of it, so a payload whose size varies must carry
// its own count, as StrValue and BinValue arrange. An absent value is the single byte 0.
void WriteValue(TStream& s, const std::optional<TValue>& value) {
    WriteStreamByte(s, value ? 1 : 0);
    if (value) {
        WriteStreamInt32(s, 1);
        WriteStreamInt32(s, value->Kind);
        s.WriteBuffer(value->Payload.constData(), value->Payload.size());
    }
}

// The class names of all children come before the first child's body. A node's ClassName is
// therefore written by its parent, and the one in the root node never reaches the stream.
void WriteNode(TStream& s, const TNode& node) {
    s.WriteBuffer("NODF", 4);
    WriteStreamInt32(s, node.Version);
    WriteStreamInt64(s, 0);
    WriteStreamInt64(s, node.Id);
    WriteStreamWideString(s, node.Name);
    WriteStreamWideString(s, node.Remark);
    WriteStreamAnsiString(s, node.EntryClass);
    WriteValue(s, node.Default);
    WriteStreamInt32(s, int32_t(node.Children.size()));
    for (const TNode& child : node.Children)
        WriteStreamAnsiString(s, child.ClassName);
    for (const TNode& child : node.Children)
        WriteNode(s, child);
}

void WriteItemHeader(TStream& s, uint16_t version) {
    uint8_t header[8] = {};
    qToLittleEndian<uint16_t>(version, header);
    s.WriteBuffer(header, 8);
}

} // namespace

TValue IntValue(int32_t value) {
    QByteArray payload(4, '\0');
    qToLittleEndian<int32_t>(value, payload.data());
    return {VTYPE_INTEGER, payload};
}

// The prefix counts UTF-16 units, not bytes: "none" gives 4 and then 8 bytes, 12 in all.
TValue StrValue(const QString& value) {
    QByteArray payload(4 + 2 * value.size(), '\0');
    qToLittleEndian<int32_t>(int32_t(value.size()), payload.data());
    for (qsizetype i = 0; i < value.size(); ++i)
        qToLittleEndian<uint16_t>(value[i].unicode(), payload.data() + 4 + 2 * i);
    return {VTYPE_STRING, payload};
}

TValue BinValue(const QByteArray& value) {
    QByteArray payload(4, '\0');
    qToLittleEndian<int32_t>(int32_t(value.size()), payload.data());
    return {VTYPE_BINARY, payload + value};
}

QByteArray Bytes(const TImage& image) {
    TMemoryStream s;
    // Zero-filled to 128 bytes; only the signature at 0 and the version at 4 to 7 are set.
    QByteArray header(128, '\0');
    std::memcpy(header.data(), "SEMF", 4);
    qToLittleEndian<int32_t>(image.Version, header.data() + 4);
    s.WriteBuffer(header.constData(), header.size());
    WriteStreamInt64(s, image.NodeCounter);
    WriteStreamInt64(s, image.ObjectCounter);
    WriteStreamInt64(s, image.EntryCounter);
    WriteStreamAnsiString(s, image.ClassName);
    WriteNode(s, image.Root);
    WriteStreamInt32(s, int32_t(image.Objects.size()));
    for (const TObject& object : image.Objects) {
        WriteItemHeader(s, object.Version);
        WriteStreamInt64(s, object.Id);
        WriteStreamInt32(s, int32_t(object.Entries.size()));
        for (const TEntry& entry : object.Entries) {
            // The node id appears twice, here and inside the entry. Setting ListedNodeId makes the
            // two disagree, as ObjectId does for the owner's id.
            WriteStreamInt64(s, entry.ListedNodeId.value_or(entry.NodeId));
            WriteItemHeader(s, entry.Version);
            WriteStreamInt64(s, entry.EntryId);
            WriteStreamInt64(s, entry.NodeId);
            WriteStreamInt64(s, entry.ObjectId.value_or(object.Id));
            WriteValue(s, entry.Value);
        }
    }
    return s.Data();
}

// Children are copied into their parent, so the tree is built from the leaves up; changing a node
// after it was listed would not reach the root.
TNode SampleSchema() {
    TNode services{3, QStringLiteral("Services"), BinValue(QByteArray("\x01\x02", 2))};
    TNode systemFiles{2, QStringLiteral("SystemFiles"), IntValue(5), {services}};
    TNode shortNode{5, QStringLiteral("Short")};
    TNode name{4, QStringLiteral("Name"), StrValue(QStringLiteral("none")), {shortNode}};
    TNode bin{6, QStringLiteral("Bin")};
    TNode root{1};
    root.Children = {systemFiles, name, bin};
    return root;
}

// An error is recorded without being rethrown, so the calling test runs on with the storage as the
// failed load left it.
void Load(TSmtStorage& storage, const QByteArray& bytes) {
    TMemoryStream s(bytes);
    try {
        storage.LoadFromStream(s);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "load failed: " << e.what();
    }
}

QByteArray Saved(TSmtStorage& storage) {
    TMemoryStream s;
    storage.SaveToStream(s);
    return s.Data();
}

} // namespace smttest
