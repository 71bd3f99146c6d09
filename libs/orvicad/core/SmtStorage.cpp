/*
 * Keeps the values of many objects against one shared tree of nodes, and saves or loads the whole
 * as a binary stream. A node carries a default value; an object keeps entries for nodes where it
 * has a value of its own. An entry with id 0 is a handle outside any object: it names its storage,
 * object and node, reads the stored value or else the default, and writes through to the object.
 * Nodes, objects and entries point back to their storage, so a load fills a separate storage,
 * swaps the content in and repoints both sides.
 */
#include "orvicad/core/SmtStorage.h"

#include "orvicad/core/OrvicadMessages.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/QfcUtils.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// --- stream details

constexpr char StorageTag[4] = {'S', 'E', 'M', 'F'};
constexpr char NodeTag[4] = {'N', 'O', 'D', 'F'};
constexpr int32_t StorageHeaderSize = 128;
constexpr int32_t NodeHeaderSize = 16;
constexpr int32_t ItemHeaderSize = 8;
constexpr int32_t CurrentVersion = 1;

// The fewest bytes a child node (its class name and its node form), a stored object and an entry with
// its node id take in a stream: no count may promise more items than the remaining bytes can hold.
constexpr int64_t MinChildBytes = 4 + NodeHeaderSize + 8 + 4 + 4 + 4 + 1 + 4;
// Together with the other minimum sizes this limits a count from the stream before anything is
// allocated for it: 20 bytes for an object, 41 for an entry, 45 for a child node.
constexpr int64_t MinObjectBytes = ItemHeaderSize + 8 + 4;
constexpr int64_t MinEntryBytes = 8 + ItemHeaderSize + 8 + 8 + 8 + 1;
// Deeper schema trees are taken for damaged data (real schemas are a few levels deep).
constexpr int32_t MaxNodeDepth = 256;

// A header whose version is newer than this reader: its message passes through the object and entry
// steps, which report every other failure as damaged data.
class EUnsupportedVersion : public Exception {
public:
    EUnsupportedVersion() : Exception(orvicadmsg::UnsupportedVersion()) {}
};

// Marked as not returning, so functions with a result, such as AsDamaged, may end in this call.
[[noreturn]] void RaiseDamaged() {
    throw Exception(orvicadmsg::Damaged());
}

// Runs F; a failure other than a newer version becomes the damaged-data error.
template <typename F> auto AsDamaged(F&& f) {
    try {
        return f();
    } catch (const EUnsupportedVersion&) {
        throw;
    } catch (const std::exception&) {
        RaiseDamaged();
    }
}

// The version takes the first two bytes, little-endian; the other six stay zero.
void WriteItemHeader(TStream& stream) {
    uint8_t header[ItemHeaderSize] = {};
    qToLittleEndian<uint16_t>(CurrentVersion, header);
    stream.WriteBuffer(header, ItemHeaderSize);
}

// The 8-byte header of an object or entry: a short read is damaged data, a version above 1 is refused.
void ReadItemHeader(TStream& stream) {
    uint8_t header[ItemHeaderSize];
    if (stream.Read(header, ItemHeaderSize) != ItemHeaderSize)
        RaiseDamaged();
    if (qFromLittleEndian<uint16_t>(header) > CurrentVersion)
        throw EUnsupportedVersion();
}

void WriteBool(TStream& stream, bool value) {
    WriteStreamByte(stream, value ? 1 : 0);
}

// Accepts just 0 and 1, so a stream that has lost its position is noticed early.
bool ReadBool(TStream& stream) {
    const uint8_t value = ReadStreamByte(stream);
    if (value > 1)
        RaiseDamaged();
    return value == 1;
}

// A flag byte comes first, so a missing value can be told from an empty one; ReadValue reads the
// same pair.
void WriteValue(TStream& stream, TDataItem* value) {
    WriteBool(stream, value != nullptr);
    if (value) {
        TStreamAdapter adapter(stream);
        value->SaveToStream(adapter, 0);
    }
}

// Reads the Bool and the value that follows it when it is set.
std::unique_ptr<TDataItem> ReadValue(TStream& stream) {
    if (!ReadBool(stream))
        return nullptr;
    auto value = std::make_unique<TDataItem>();
    TStreamAdapter adapter(stream);
    value->LoadFromStream(adapter);
    return value;
}

// The product is formed in 64 bits and cannot overflow for an Int32 count. With 100 bytes left, 2
// entries of at least 41 bytes pass (82) and 3 are refused (123).
void CheckCount(TStream& stream, int32_t count, int64_t minBytes) {
    if (count < 0 || count * minBytes > stream.Remaining())
        RaiseDamaged();
}

// AssignObj takes a non-const pointer, hence the cast. A null value gives a null copy.
std::unique_ptr<TDataItem> CopyOf(const IDataItem* value) {
    if (!value)
        return nullptr;
    auto copy = std::make_unique<TDataItem>();
    copy->AssignObj(const_cast<IDataItem*>(value));
    return copy;
}

// The equality of value elision: same kind and equal integer, double or text; byte blocks never match.
bool SameValue(const TDataItem* a, const IDataItem* b) {
    if (!a || !b || a->GetValueType() != b->GetValueType() || a->GetValueType() == VTYPE_BINARY)
        return false;
    return a->Equals(b);
}

// Finds a class by name and checks its ancestry, so that a name read from a stream cannot create
// an object of an unrelated kind.
const TSmtClass& ClassOrRaise(const QString& name, const TSmtClass& base) {
    const TSmtClass* cls = FindSmtClass(name);
    if (!cls)
        throw Exception(orvicadmsg::SmtClassNotFound(name));
    if (!cls->InheritsFrom(base))
        throw Exception(orvicadmsg::SmtClassIncompatible(name, base.ClassName()));
    return *cls;
}

template <typename T> std::unique_ptr<T> CreateAs(const TSmtClass& cls, TSmtStorage* storage) {
    std::unique_ptr<TSmtBasicObject> object = cls.Create(storage);
    T* typed = dynamic_cast<T*>(object.get());
    if (!typed)
        throw Exception(orvicadmsg::SmtClassIncompatible(cls.ClassName(), T::Class.ClassName()));
    // Ownership is given up only after the cast succeeded; a wrong type is still freed by the
    // first pointer when the exception leaves.
    object.release();
    return std::unique_ptr<T>(typed);
}

// --- the class registry

QHash<QString, const TSmtClass*>& ClassRegistry() {
    static QHash<QString, const TSmtClass*> registry;
    return registry;
}

// The number of live TRegistration objects; the built-in classes are registered while it is above
// zero.
int32_t StorageCount = 0;

// The class of search keys: it has no parent and no creator, and it is not in the registry.
const TSmtClass KeyObjectClass{"TSmtKeyObject", nullptr, nullptr};

// A path segment may hold no " * / : < > ? | (only code points 32 to 127 are tested).
bool IsValidSegment(QStringView segment) {
    if (segment.isEmpty())
        return false;
    for (QChar c : segment) {
        const char16_t u = c.unicode();
        if (u >= 32 && u <= 127 && QStringView(u"\"*/:<>?|").contains(c))
            return false;
    }
    return true;
}

} // namespace

// --- classes and their registry

bool TSmtClass::InheritsFrom(const TSmtClass& base) const {
    for (const TSmtClass* cls = this; cls; cls = cls->Parent)
        if (cls == &base)
            return true;
    return false;
}

// Names are kept in upper case, so two classes whose names differ only in case collide.
// Registering the same descriptor again does nothing. The registry keeps its address, so the
// descriptor must outlive the registration.
void RegisterSmtClass(const TSmtClass& cls) {
    const QString key = cls.ClassName().toUpper();
    auto it = ClassRegistry().constFind(key);
    if (it != ClassRegistry().constEnd()) {
        if (*it == &cls)
            return;
        throw Exception(QStringLiteral("A class named %1 already exists").arg(cls.ClassName()));
    }
    ClassRegistry().insert(key, &cls);
}

// Removes the name only if it still belongs to this very descriptor; another class of the same
// name is left alone.
void UnregisterSmtClass(const TSmtClass& cls) {
    const QString key = cls.ClassName().toUpper();
    auto it = ClassRegistry().find(key);
    if (it != ClassRegistry().end() && *it == &cls)
        ClassRegistry().erase(it);
}

const TSmtClass* FindSmtClass(const QString& name) {
    return ClassRegistry().value(name.toUpper(), nullptr);
}

const TSmtClass TSmtEntry::Class{"TSmtEntry", nullptr, &CreateSmtObject<TSmtEntry>};
const TSmtClass TSmtNode::Class{"TSmtNode", nullptr, &CreateSmtObject<TSmtNode>};
const TSmtClass TSmtStorageObject::Class{"TSmtStorageObject", nullptr, &CreateSmtObject<TSmtStorageObject>};

// --- TSmtBasicObject, TSmtKeyObject

void TSmtBasicObject::Assign(TSmtBasicObject* source) {
    const QString sourceName = source ? source->ClassType().ClassName() : QStringLiteral("nil");
    throw EConvertError(
        QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, ClassType().ClassName()));
}

const TSmtClass& TSmtKeyObject::ClassType() const {
    return KeyObjectClass;
}

// --- TSmtList

TSmtList::TSmtList(bool owning) : TCustomOrvicadList<TSmtBasicObject>(nullptr), FOwning(owning) {
    SetSorted(true);
}

// Clear has to run here: once the base destructor runs, virtual calls no longer reach this class's
// ReleaseItem and owned items would not be freed.
TSmtList::~TSmtList() {
    Clear();
}

int32_t TSmtList::Compare(TSmtBasicObject* item1, TSmtBasicObject* item2) const {
    const int64_t a = item1->GetId(), b = item2->GetId();
    // Compared rather than subtracted, since the difference of two 64-bit ids can overflow and
    // does not fit the result.
    return a < b ? -1 : (a > b ? 1 : 0);
}

void TSmtList::ReleaseItem(TSmtBasicObject* item) {
    if (FOwning)
        delete item;
}

// Searches with a temporary key object that carries just the id, so no real item is needed. The
// index counts only when Find reports a match.
int32_t TSmtList::IndexOfId(int64_t id) const {
    TSmtKeyObject key(id);
    int32_t index = -1;
    return Find(&key, index) ? index : -1;
}

TSmtBasicObject* TSmtList::FindId(int64_t id) const {
    const int32_t index = IndexOfId(id);
    return index < 0 ? nullptr : Items(index);
}

// Restores the order after ids were overwritten in place during a load. It must run before the
// next search by id, which relies on that order.
void TSmtList::Resort() {
    SetSorted(false);
    SetSorted(true);
}

// Takes an item out of the list without freeing it, also from an owning list; false when the list
// does not hold it.
bool TSmtList::Extract(TSmtBasicObject* item) {
    // The binary search finds the item while the order holds; a linear scan covers an item whose id was
    // overwritten since it was added.
    int32_t index = IndexOfId(item->GetId());
    // Several items may share an id while a load is under way, so the search moves on through
    // equal ids until it meets this very item.
    while (index >= 0 && index < Count() && Items(index) != item && Items(index)->GetId() == item->GetId())
        ++index;
    if (index < 0 || index >= Count() || Items(index) != item) {
        index = -1;
        for (int32_t i = 0; i < Count(); ++i)
            if (Items(i) == item) {
                index = i;
                break;
            }
        if (index < 0)
            return false;
    }
    const bool owning = FOwning;
    // Delete releases the item through ReleaseItem; with ownership off the item survives. The flag
    // is restored on failure too, or the list would stop freeing its other items.
    FOwning = false;
    try {
        Delete(index);
    } catch (...) {
        FOwning = owning;
        throw;
    }
    FOwning = owning;
    return true;
}

// --- TSmtEntry

void TSmtEntry::SetValue(const IDataItem* value) {
    if (value == FData.get())
        return;
    FData = CopyOf(value);
}

// Looks the node up by id on each call instead of keeping a pointer, so a handle whose node was
// deleted raises an error and does not reach freed memory.
TSmtNode* TSmtEntry::GetNode() const {
    TSmtNode* node = FStorage ? FStorage->FindNode(FNodeId) : nullptr;
    if (!node)
        throw Exception(orvicadmsg::SmtEntryUnusable());
    return node;
}

// On a handle, writes the value through to the object: a value equal to the node's default removes
// the stored entry, another value creates or updates it. With a default of 5, setting 5 deletes
// the entry and setting 7 stores it. A null value is stored as an entry without data.
void TSmtEntry::SetData(IDataItem* value) {
    if (FEntryId != 0) {
        // A stored entry only keeps the value: eliding it would free the entry inside its own call.
        SetValue(value);
        return;
    }
    if (!FStorage)
        throw Exception(orvicadmsg::SmtBadStorageRef());
    TSmtNode* node = GetNode();
    TSmtStorageObject* object = FStorage->FindObject(FObjectId);
    // Copied before the object changes: the value may belong to the stored entry that DeleteEntry
    // frees.
    std::unique_ptr<TDataItem> copy = CopyOf(value);
    if (SameValue(node->DefaultData(), value)) {
        object->DeleteEntry(FNodeId);
    } else {
        TSmtEntry* stored = object->FindEntry(FNodeId);
        if (!stored)
            stored = object->AddEntry(FNodeId);
        stored->SetValue(copy.get());
    }
    FData = std::move(copy);
}

// Reads everything into locals first, so a stream that ends early leaves the entry unchanged.
void TSmtEntry::LoadFromStream(TStream& stream) {
    ReadItemHeader(stream);
    const int64_t entryId = ReadStreamInt64(stream);
    const int64_t nodeId = ReadStreamInt64(stream);
    const int64_t objectId = ReadStreamInt64(stream);
    std::unique_ptr<TDataItem> value = ReadValue(stream);
    FEntryId = entryId;
    FNodeId = nodeId;
    FObjectId = objectId;
    FData = std::move(value);
}

void TSmtEntry::SaveToStream(TStream& stream) {
    WriteItemHeader(stream);
    WriteStreamInt64(stream, FEntryId);
    WriteStreamInt64(stream, FNodeId);
    WriteStreamInt64(stream, FObjectId);
    WriteValue(stream, FData.get());
}

// For handles only, since a stored entry would free itself. The handle keeps its own copy of the
// value; only the object's entry goes.
void TSmtEntry::DeleteStored(bool recursive) {
    if (FEntryId != 0)
        throw Exception(orvicadmsg::SmtEntryUnusable());
    if (!FStorage)
        throw Exception(orvicadmsg::SmtBadStorageRef());
    TSmtStorageObject* object = FStorage->FindObject(FObjectId);
    if (recursive)
        object->DeleteSubtreeEntries(GetNode());
    else
        object->DeleteEntry(FNodeId);
}

// Makes the given handle refer to the node at Path, in the same object as this entry. The handle
// must be unstored and a different one. It receives the stored value if the object has one, else a
// copy of the node's default.
void TSmtEntry::GetEntry(const QString& path, TSmtEntry* entry) {
    if (!entry)
        throw EAssertionFailed(QStringLiteral("Assertion failure: TSmtEntry.GetEntry without an entry"));
    if (entry->FEntryId != 0 || entry == this)
        throw Exception(orvicadmsg::SmtEntryUnusable());
    TSmtNode* node = GetNode()->FindPath(path);
    // Object id 0 means that no object is attached; just the default is available then.
    if (FObjectId != 0) {
        TSmtStorageObject* object = FStorage->FindObject(FObjectId);
        if (TSmtEntry* stored = object->FindEntry(node->GetId())) {
            entry->Assign(stored);
            return;
        }
    }
    // Copied before the handle is touched, so a failure leaves it pointing where it did.
    std::unique_ptr<TDataItem> value = CopyOf(node->DefaultData());
    entry->FObjectId = FObjectId;
    entry->FNodeId = node->GetId();
    entry->FStorage = node->Storage();
    entry->FData = std::move(value);
}

// Copies this entry and its descendants into Dest, matching nodes by path and name, so the two may
// belong to different schema trees. Children that the destination lacks are skipped with their
// whole subtree.
void TSmtEntry::CopyTree(TSmtEntry* dest) {
    if (!dest || dest == this)
        return;
    // Writes go through a local handle, never through Dest itself: Dest may be a stored entry, for
    // which SetData neither elides nor creates entries.
    TSmtEntry work;
    if (dest->GetPath() != GetPath())
        dest->GetEntry(GetPath(), &work);
    else
        work.Assign(dest);
    // Without a value here, the destination's own entry is removed and it falls back to its node's
    // default. Only this node is meant; the loop below handles the children.
    if (FData)
        work.SetData(FData.get());
    else
        work.DeleteStored(false);
    TSmtNode* node = GetNode();
    TSmtNode* workNode = work.GetNode();
    for (int32_t i = 0; i < node->ChildCount(); ++i) {
        const QString name = node->GetChild(i)->Name();
        if (workNode->IndexOfChild(name) < 0)
            continue;
        TSmtEntry sourceChild, destChild;
        GetEntry(name, &sourceChild);
        work.GetEntry(name, &destChild);
        sourceChild.CopyTree(&destChild);
    }
}

QString TSmtEntry::GetPath() const {
    return GetNode()->GetPath();
}

int32_t TSmtEntry::ChildCount() const {
    return GetNode()->ChildCount();
}

QString TSmtEntry::ChildName(int32_t index) const {
    return GetNode()->GetChild(index)->Name();
}

bool TSmtEntry::HasChild(const QString& name) const {
    return GetNode()->IndexOfChild(name) >= 0;
}

void TSmtEntry::Assign(TSmtBasicObject* source) {
    if (source == this)
        return;
    auto* from = dynamic_cast<TSmtEntry*>(source);
    if (!from) {
        TSmtBasicObject::Assign(source);
        return;
    }
    // Everything is checked and copied before anything changes; a value equal to the node's default is
    // then dropped from the stored object, as SetData does.
    TSmtNode* node = from->FStorage ? from->FStorage->FindNode(from->FNodeId) : nullptr;
    if (!node)
        throw Exception(orvicadmsg::SmtEntryUnusable());
    std::unique_ptr<TDataItem> value = CopyOf(from->FData.get());
    const bool elide = SameValue(node->DefaultData(), value.get());
    FStorage = from->FStorage;
    FNodeId = from->FNodeId;
    FObjectId = from->GetObjectId();
    FData = std::move(value);
    // Only a handle does this, as a stored entry could free itself here. The source may be the
    // very entry that is deleted, so it must not be read after this point.
    if (elide && FEntryId == 0 && FStorage->ObjectExists(FObjectId))
        FStorage->FindObject(FObjectId)->DeleteEntry(FNodeId);
}

// --- TSmtNode

TSmtNode::TSmtNode(TSmtStorage* storage) : FStorage(storage) {
    if (!storage)
        throw EAssertionFailed(QStringLiteral("Assertion failure: TSmtNode without a storage"));
    FId = storage->NextNodeId();
    FParent = storage->FRootNode.get();
    storage->FNodeIndex->Add(this);
}

// Leaves the index while its id is still valid, then frees the children from last to first, then
// removes this node's entries from each object, because an entry without its node can be neither
// used nor loaded.
TSmtNode::~TSmtNode() {
    FStorage->FNodeIndex->Extract(this);
    while (!FChildren.empty()) {
        std::unique_ptr<TSmtNode> child = std::move(FChildren.back());
        FChildren.pop_back();
    }
    FDefaultData.reset();
    for (int32_t i = 0; i < FStorage->ObjectCount(); ++i)
        FStorage->GetObject(i)->DeleteEntry(FId);
}

// A node needs an entry class before it is used: AddEntry and SaveToStream dereference it without
// a check. Init runs this for the root; LoadNode sets the class from the stream.
void TSmtNode::AfterConstruction() {
    FEntryClass = GetEntryClass();
    if (!FEntryClass)
        throw Exception(orvicadmsg::SmtNoEntryClass());
}

void TSmtNode::Assign(TSmtBasicObject* source) {
    if (dynamic_cast<TSmtEntry*>(source))
        throw Exception(orvicadmsg::SmtNotImplemented());
    TSmtBasicObject::Assign(source);
}

TSmtNode* TSmtNode::GetChild(int32_t index) const {
    if (index < 0 || index >= ChildCount())
        throw EListError(ListIndexError(index));
    return FChildren[size_t(index)].get();
}

// Compares names exactly, including case, and returns the first match. Class names, in contrast,
// ignore case.
int32_t TSmtNode::IndexOfChild(const QString& name) const {
    for (int32_t i = 0; i < ChildCount(); ++i)
        if (FChildren[size_t(i)]->FName == name)
            return i;
    return -1;
}

// A leading backslash starts at the storage's root, otherwise the search starts at this node. A
// single backslash gives the root; an empty path is refused.
TSmtNode* TSmtNode::FindPath(const QString& path) const {
    if (path.isEmpty())
        throw Exception(orvicadmsg::SmtBadPath());
    if (path.front() == u'\\')
        return FStorage->RootNode()->FindRelativePath(path.mid(1));
    return FindRelativePath(path);
}

// Takes one segment per turn: for Line\Color it finds the child Line, then Color below it. An
// empty rest returns this node. A doubled, leading or trailing backslash, a forbidden character
// and an unknown name all raise the bad path error.
TSmtNode* TSmtNode::FindRelativePath(const QString& path) const {
    const TSmtNode* node = this;
    QStringView rest(path);
    while (!rest.isEmpty()) {
        if (rest.front() == u'\\')
            throw Exception(orvicadmsg::SmtBadPath());
        // Without a separator this is -1, which cannot equal the last position because the rest is
        // not empty here.
        const qsizetype slash = rest.indexOf(u'\\');
        if (slash == rest.size() - 1)
            throw Exception(orvicadmsg::SmtBadPath());
        const QStringView segment = slash < 0 ? rest : rest.left(slash);
        if (!IsValidSegment(segment))
            throw Exception(orvicadmsg::SmtBadPath());
        const int32_t index = node->IndexOfChild(segment.toString());
        if (index < 0)
            throw Exception(orvicadmsg::SmtBadPath());
        node = node->FChildren[size_t(index)].get();
        rest = slash < 0 ? QStringView() : rest.mid(slash + 1);
    }
    return const_cast<TSmtNode*>(node);
}

// Walks up to the root, whose name is left out: Color under Line gives \Line\Color, a form
// FindPath takes as absolute. The root itself gives an empty string.
QString TSmtNode::GetPath() const {
    QString path;
    for (const TSmtNode* node = this; node->FParent; node = node->FParent)
        path.prepend(u'\\' + node->FName);
    return path;
}

// The order of writing is the format LoadNode expects: header, own fields, child count, then the
// class names of the children, and only then their contents.
void TSmtNode::SaveToStream(TStream& stream) {
    uint8_t header[NodeHeaderSize] = {};
    std::memcpy(header, NodeTag, 4);
    qToLittleEndian<int32_t>(CurrentVersion, header + 4);
    stream.WriteBuffer(header, NodeHeaderSize);
    WriteStreamInt64(stream, FId);
    WriteStreamWideString(stream, FName);
    WriteStreamWideString(stream, FRemark);
    WriteStreamAnsiString(stream, FEntryClass->ClassName());
    WriteValue(stream, FDefaultData.get());
    WriteStreamInt32(stream, ChildCount());
    for (const auto& child : FChildren)
        WriteStreamAnsiString(stream, child->ClassType().ClassName());
    for (const auto& child : FChildren)
        child->SaveToStream(stream);
}

void TSmtNode::LoadFromStream(TStream& stream) {
    LoadNode(stream, 0);
}

// Reads one node and, by recursion, its subtree. The node's id changes while it sits in the index,
// so the storage must resort the index before searching it by id. The depth limit also bounds the
// recursion that a damaged stream could cause.
void TSmtNode::LoadNode(TStream& stream, int32_t depth) {
    if (depth > MaxNodeDepth)
        RaiseDamaged();
    uint8_t header[NodeHeaderSize];
    if (stream.Read(header, NodeHeaderSize) != NodeHeaderSize || std::memcmp(header, NodeTag, 4) != 0)
        RaiseDamaged();
    if (qFromLittleEndian<int32_t>(header + 4) > CurrentVersion)
        throw EUnsupportedVersion();

    struct TFields {
        int64_t Id;
        QString Name, Remark, EntryClassName;
        std::unique_ptr<TDataItem> DefaultData;
        int32_t ChildCount;
    };
    // All fixed fields are read before the node changes. A read failure in here becomes the
    // damaged-data error, while the class lookup below stays outside and keeps its own message.
    TFields fields = AsDamaged([&] {
        TFields f;
        f.Id = ReadStreamInt64(stream);
        f.Name = ReadStreamWideString(stream);
        f.Remark = ReadStreamWideString(stream);
        f.EntryClassName = ReadStreamAnsiString(stream);
        f.DefaultData = ReadValue(stream);
        f.ChildCount = ReadStreamInt32(stream);
        CheckCount(stream, f.ChildCount, MinChildBytes);
        return f;
    });
    const TSmtClass& entryClass = ClassOrRaise(fields.EntryClassName, TSmtEntry::Class);

    FId = fields.Id;
    FName = fields.Name;
    FRemark = fields.Remark;
    FDefaultData = std::move(fields.DefaultData);
    FEntryClass = &entryClass;
    // Frees the old children, and with them the entries that objects hold for them.
    while (!FChildren.empty())
        FChildren.pop_back();
    // The count passed CheckCount, so the reservation is bounded by the size of the stream.
    FChildren.reserve(size_t(fields.ChildCount));
    for (int32_t i = 0; i < fields.ChildCount; ++i) {
        const QString className = AsDamaged([&] { return ReadStreamAnsiString(stream); });
        std::unique_ptr<TSmtNode> child =
            CreateAs<TSmtNode>(ClassOrRaise(className, TSmtNode::Class), FStorage);
        // The constructor made the storage's root the parent; without this step paths of deeper
        // nodes would be too short.
        child->FParent = this;
        FChildren.push_back(std::move(child));
    }
    // A second loop, because the stream holds the class names of all children before the first
    // child's content.
    for (const auto& child : FChildren)
        child->LoadNode(stream, depth + 1);
}

// --- TSmtStorageObject

TSmtStorageObject::TSmtStorageObject(TSmtStorage* storage) : FEntries(std::make_unique<TSmtList>(true)) {
    if (!storage)
        throw EAssertionFailed(QStringLiteral("Assertion failure: TSmtStorageObject without a storage"));
    FStorage = storage;
    FId = storage->NextObjectId();
}

TSmtStorageObject::~TSmtStorageObject() {
    FEntries->Clear();
}

// The cast holds because AddEntry and LoadFromStream put only TSmtEntry items into this list.
TSmtEntry* TSmtStorageObject::GetEntryAt(int32_t index) const {
    return static_cast<TSmtEntry*>(FEntries->Items(index));
}

TSmtEntry* TSmtStorageObject::FindEntry(int64_t nodeId) const {
    return static_cast<TSmtEntry*>(FEntries->FindId(nodeId));
}

int32_t TSmtStorageObject::IndexOfEntry(int64_t nodeId) const {
    return FEntries->IndexOfId(nodeId);
}

// A node without an entry is no error; the node destructor calls this on each object regardless.
void TSmtStorageObject::DeleteEntry(int64_t nodeId) {
    const int32_t index = FEntries->IndexOfId(nodeId);
    if (index >= 0)
        FEntries->Delete(index);
}

// Walks the schema tree, not the entry list, so entries below a node that has no entry itself are
// removed as well.
void TSmtStorageObject::DeleteSubtreeEntries(TSmtNode* node) {
    DeleteEntry(node->GetId());
    for (int32_t i = 0; i < node->ChildCount(); ++i)
        DeleteSubtreeEntries(node->GetChild(i));
}

// Creates an empty entry of the class the node asks for. The node must exist and may have one
// entry per object; a second one raises an error.
TSmtEntry* TSmtStorageObject::AddEntry(int64_t nodeId) {
    TSmtNode* node = FStorage->FindNode(nodeId);
    if (!node)
        throw Exception(orvicadmsg::SmtBadNodeId());
    if (FindEntry(nodeId))
        throw Exception(orvicadmsg::SmtEntryExists());
    std::unique_ptr<TSmtEntry> entry = CreateAs<TSmtEntry>(*node->EntryClass(), FStorage);
    entry->FEntryId = FStorage->NextEntryId();
    entry->FStorage = FStorage;
    entry->FNodeId = nodeId;
    entry->FObjectId = FId;
    // The fields are set before this call, as the list places the entry by its id. Ownership
    // passes only after Add succeeded, so a failure still frees the entry.
    FEntries->Add(entry.get());
    return entry.release();
}

void TSmtStorageObject::SaveToStream(TStream& stream) {
    WriteItemHeader(stream);
    WriteStreamInt64(stream, FId);
    WriteStreamInt32(stream, EntryCount());
    for (int32_t i = 0; i < EntryCount(); ++i) {
        TSmtEntry* entry = GetEntryAt(i);
        // The node id is written ahead of the entry, although the entry contains it too: the
        // loader needs it to choose the entry class before reading the entry.
        WriteStreamInt64(stream, entry->NodeId());
        entry->SaveToStream(stream);
    }
}

// Needs the node tree loaded and its index in order, since each entry looks up its node. Entries
// collect in a new list, and id and list are taken over at the end, so a failure leaves the object
// as it was.
void TSmtStorageObject::LoadFromStream(TStream& stream) {
    ReadItemHeader(stream);
    AsDamaged([&] {
        const int64_t id = ReadStreamInt64(stream);
        const int32_t count = ReadStreamInt32(stream);
        CheckCount(stream, count, MinEntryBytes);
        auto entries = std::make_unique<TSmtList>(true);
        for (int32_t i = 0; i < count; ++i) {
            const int64_t nodeId = ReadStreamInt64(stream);
            TSmtNode* node = FStorage->FindNode(nodeId);
            if (!node)
                RaiseDamaged();
            std::unique_ptr<TSmtEntry> entry = CreateAs<TSmtEntry>(*node->EntryClass(), FStorage);
            entry->FStorage = FStorage;
            entry->LoadFromStream(stream);
            // An entry belongs to the node it is listed under and to this object, once.
            if (entry->NodeId() != nodeId || entry->GetObjectId() != id || entries->IndexOfId(nodeId) >= 0)
                RaiseDamaged();
            entries->Add(entry.get());
            entry.release();
        }
        entries->Resort();
        FId = id;
        FEntries = std::move(entries);
    });
}

// --- TSmtStorage

TSmtStorage::TRegistration::TRegistration() {
    if (StorageCount == 0) {
        RegisterSmtClass(TSmtEntry::Class);
        RegisterSmtClass(TSmtNode::Class);
        RegisterSmtClass(TSmtStorageObject::Class);
    }
    ++StorageCount;
}

// Only the last one to go removes the classes, in reverse order of their registration.
TSmtStorage::TRegistration::~TRegistration() {
    if (--StorageCount == 0) {
        UnregisterSmtClass(TSmtStorageObject::Class);
        UnregisterSmtClass(TSmtNode::Class);
        UnregisterSmtClass(TSmtEntry::Class);
    }
}

TSmtStorage::TSmtStorage(const QString& objectClassName) {
    Init();
    const QString name = objectClassName.isEmpty() ? TSmtStorageObject::Class.ClassName() : objectClassName;
    FObjectClass = &ClassOrRaise(name, TSmtStorageObject::Class);
}

TSmtStorage::TSmtStorage(const TSmtClass* objectClass) : FObjectClass(objectClass) {
    Init();
}

// The index must exist before the root, whose constructor adds itself to it. The root stays in a
// local until it is complete, so FRootNode is still null during construction and the root gets no
// parent, which is where GetPath stops.
void TSmtStorage::Init() {
    FNodeIndex = std::make_unique<TSmtList>(false);
    auto root = std::make_unique<TSmtNode>(this);
    root->AfterConstruction();
    FRootNode = std::move(root);
}

// The order matters: node destructors walk the remaining objects and leave the index, so the
// objects go first and the index last.
TSmtStorage::~TSmtStorage() {
    FreeObjects();
    FRootNode.reset();
    FNodeIndex.reset();
}

void TSmtStorage::FreeObjects() {
    // From the last to the first, each out of the index before it is freed.
    FObjectOrder.clear();
    FObjectOrderValid = false;
    while (!FObjects.empty()) {
        auto last = std::prev(FObjects.end());
        std::unique_ptr<TSmtStorageObject> object = std::move(last->second);
        FObjects.erase(last);
        object.reset();
    }
}

// Uses up freed ids before the counter. From a run 3 to 5 it gives 3 and leaves 4 to 5; a run of a
// single id is removed with it.
int64_t TSmtStorage::NextObjectId() {
    if (FFreeObjectIds.empty())
        return TakeId(FObjectCounter);
    TSmtIdRange& run = FFreeObjectIds.front();
    const int64_t id = run.First;
    if (run.First == run.Last)
        FFreeObjectIds.pop_front();
    else
        ++run.First;
    return id;
}

int64_t TSmtStorage::TakeId(int64_t& counter) {
    // The counter gave its last id (the largest int64 is never given).
    if (counter == INT64_MAX)
        RaiseDamaged();
    return counter++;
}

uint64_t TSmtStorage::FreeObjectIdCount() const {
    uint64_t count = 0;
    // Counts both ends of a run, so 3 to 5 gives 3. The unsigned arithmetic keeps very long runs
    // from overflowing.
    for (const TSmtIdRange& run : FFreeObjectIds)
        count += uint64_t(run.Last) - uint64_t(run.First) + 1;
    return count;
}

// Gives objects by position in ascending id order. The pointer list is built on first use and
// serves later calls, which keeps indexed loops linear. Whatever adds or removes objects must
// reset FObjectOrderValid, or this returns pointers to freed objects.
TSmtStorageObject* TSmtStorage::GetObject(int32_t index) const {
    if (index < 0 || index >= ObjectCount())
        throw EListError(ListIndexError(index));
    if (!FObjectOrderValid) {
        FObjectOrder.clear();
        FObjectOrder.reserve(FObjects.size());
        for (const auto& [id, object] : FObjects)
            FObjectOrder.push_back(object.get());
        FObjectOrderValid = true;
    }
    return FObjectOrder[size_t(index)];
}

int64_t TSmtStorage::CreateObject() {
    std::unique_ptr<TSmtStorageObject> object = CreateAs<TSmtStorageObject>(*FObjectClass, this);
    const int64_t id = object->GetId();
    FObjectOrderValid = false;
    // A new object takes a free id or the counter, so no object holds its id yet.
    auto [it, added] = FObjects.try_emplace(id, std::move(object));
    if (!added)
        RaiseInternalError(orvicadmsg::SmtBadObjectId());
    return id;
}

// Moves the object out of the map before freeing it, so that its destructor runs when the storage
// no longer lists it.
void TSmtStorage::DeleteObject(int64_t id) {
    auto it = FObjects.find(id);
    if (it == FObjects.end())
        throw Exception(orvicadmsg::SmtBadObjectId());
    {
        std::unique_ptr<TSmtStorageObject> object = std::move(it->second);
        FObjects.erase(it);
        FObjectOrderValid = false;
    }
    // An id directly above the last free run extends it: deleting 4 and then 5 gives one run 4 to
    // 5, while 5 and then 4 gives two runs, and 5 is handed out first. The test against the
    // largest Int64 keeps the addition from overflowing.
    if (!FFreeObjectIds.empty() && FFreeObjectIds.back().Last != INT64_MAX &&
        FFreeObjectIds.back().Last + 1 == id)
        FFreeObjectIds.back().Last = id;
    else
        FFreeObjectIds.push_back(TSmtIdRange{id, id});
}

// The ids 0 and -1 never count as objects; 0 is what a handle without an object carries.
bool TSmtStorage::ObjectExists(int64_t id) const {
    if (id == 0 || id == -1)
        return false;
    return FObjects.count(id) != 0;
}

// Raises instead of returning null, so callers use the result unchecked. ObjectExists is the test
// that does not raise.
TSmtStorageObject* TSmtStorage::FindObject(int64_t id) const {
    auto it = FObjects.find(id);
    if (it == FObjects.end())
        throw Exception(orvicadmsg::SmtBadObjectId());
    return it->second.get();
}

// Null when no node has the id. The index must be in order.
TSmtNode* TSmtStorage::FindNode(int64_t id) const {
    return static_cast<TSmtNode*>(FNodeIndex->FindId(id));
}

// Points a handle at the root node of an object, as the starting place for GetEntry. Its value is
// cleared, and a stored entry is refused because it would lose its place.
void TSmtStorage::GetRootEntry(TSmtEntry* entry, int64_t objectId) {
    TSmtStorageObject* object = FindObject(objectId);
    if (!entry || entry->FEntryId != 0)
        throw Exception(orvicadmsg::SmtEntryUnusable());
    entry->FData.reset();
    entry->FObjectId = object->GetId();
    entry->FNodeId = FRootNode->GetId();
    entry->FStorage = this;
}

// Both objects belong to this storage and share its schema, so each node finds its counterpart.
// Values that the source lacks are removed from the destination.
void TSmtStorage::CopyObject(int64_t sourceId, int64_t destId) {
    if (!ObjectExists(sourceId) || !ObjectExists(destId))
        throw Exception(orvicadmsg::SmtEntryUnusable());
    TSmtEntry source, dest;
    GetRootEntry(&source, sourceId);
    GetRootEntry(&dest, destId);
    source.CopyTree(&dest);
}

void TSmtStorage::GetObjectEntry(int64_t id, const QString& path, TSmtEntry& entry) {
    TSmtEntry root;
    GetRootEntry(&root, id);
    root.GetEntry(path, &entry);
}

// Yields the object's own value, or the node's default when it has none.
void TSmtStorage::GetObjectData(int64_t id, const QString& path, IDataItem& data) {
    TSmtEntry entry;
    GetObjectEntry(id, path, entry);
    data.AssignObj(entry.GetData());
}

// The local entry is a handle, so SetData stores the value in the object or removes the stored
// entry when it equals the default.
void TSmtStorage::SetObjectData(int64_t id, const QString& path, IDataItem& data) {
    TSmtEntry entry;
    GetObjectEntry(id, path, entry);
    entry.SetData(&data);
}

// The header holds the tag and the version in its first 8 bytes, the rest is zero. The nodes come
// before the objects, because loading an entry needs its node.
void TSmtStorage::SaveToStream(TStream& stream) {
    uint8_t header[StorageHeaderSize] = {};
    std::memcpy(header, StorageTag, 4);
    qToLittleEndian<int32_t>(CurrentVersion, header + 4);
    stream.WriteBuffer(header, StorageHeaderSize);
    WriteStreamInt64(stream, FNodeCounter);
    WriteStreamInt64(stream, FObjectCounter);
    WriteStreamInt64(stream, FEntryCounter);
    WriteStreamAnsiString(stream, FObjectClass->ClassName());
    FRootNode->SaveToStream(stream);
    WriteStreamInt32(stream, ObjectCount());
    for (int32_t i = 0; i < ObjectCount(); ++i)
        GetObject(i)->SaveToStream(stream);
}

void TSmtStorage::LoadFromStream(TStream& stream) {
    try {
        uint8_t header[StorageHeaderSize];
        if (stream.Read(header, StorageHeaderSize) != StorageHeaderSize ||
            std::memcmp(header, StorageTag, 4) != 0)
            RaiseDamaged();
        if (qFromLittleEndian<int32_t>(header + 4) > CurrentVersion)
            throw EUnsupportedVersion();
        struct TCounters {
            int64_t Node, Object, Entry;
            QString ClassName;
        };
        const TCounters counters = AsDamaged([&] {
            TCounters c;
            c.Node = ReadStreamInt64(stream);
            c.Object = ReadStreamInt64(stream);
            c.Entry = ReadStreamInt64(stream);
            c.ClassName = ReadStreamAnsiString(stream);
            return c;
        });
        // A counter holds the next id to give. One at the largest int64 is what a storage that gave its
        // last id saves, so it loads, and TakeId refuses any further id; a stored object id of the
        // largest int64 leaves no id above it for the object counter and is damaged data.
        // The content is read into a storage of its own and taken over only when all of it is read,
        // so a failed load leaves this storage as it was.
        TSmtStorage loaded(&ClassOrRaise(counters.ClassName, TSmtStorageObject::Class));
        // Has to run before the counters are set: creating nodes and objects in there takes
        // temporary ids from them.
        loaded.LoadContent(stream);
        loaded.FNodeCounter = counters.Node;
        loaded.FEntryCounter = counters.Entry;
        // The counter stays above every stored id, so a new object never takes the id of a stored one.
        const int64_t maxId =
            loaded.ObjectCount() > 0 ? loaded.GetObject(loaded.ObjectCount() - 1)->GetId() : 0;
        if (maxId == INT64_MAX)
            RaiseDamaged();
        // A saved counter of 5 with a highest object id of 9 becomes 10, a saved 12 stays 12.
        // Without objects the counter is at least 1.
        loaded.FObjectCounter = counters.Object > maxId ? counters.Object : maxId + 1;
        // The last step, after every check. The former content moves into the temporary storage
        // and is freed with it.
        TakeContent(loaded);
    } catch (const Exception& e) {
        // Every failure, including those with their own message, reaches the caller as one read
        // error that quotes the cause.
        throw Exception(orvicadmsg::SmtReadError(e.Message()));
    } catch (const std::exception& e) {
        throw Exception(orvicadmsg::SmtReadError(QString::fromUtf8(e.what())));
    }
}

// Expects a newly built storage without objects. The tree comes first, then the index is put in
// order, then the objects can find their nodes.
void TSmtStorage::LoadContent(TStream& stream) {
    FRootNode->LoadFromStream(stream);
    // Loading overwrote the node ids inside the index. Once sorted, equal ids lie next to each
    // other, so comparing neighbours finds each duplicate.
    FNodeIndex->Resort();
    for (int32_t i = 1; i < FNodeIndex->Count(); ++i)
        if (FNodeIndex->Items(i - 1)->GetId() == FNodeIndex->Items(i)->GetId())
            RaiseDamaged();

    const int32_t count = AsDamaged([&] {
        const int32_t n = ReadStreamInt32(stream);
        CheckCount(stream, n, MinObjectBytes);
        return n;
    });
    std::vector<std::unique_ptr<TSmtStorageObject>> objects;
    for (int32_t i = 0; i < count; ++i) {
        // The object takes a temporary id here and gets the stored one from the stream, so it
        // enters the map only after all ids are known and checked.
        objects.push_back(CreateAs<TSmtStorageObject>(*FObjectClass, this));
        objects.back()->LoadFromStream(stream);
    }
    // Object ids are positive and unique.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto& a, const auto& b) { return a->GetId() < b->GetId(); });
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->GetId() < 1 || (i > 0 && objects[i - 1]->GetId() == objects[i]->GetId()))
            RaiseDamaged();
    FObjectOrderValid = false;
    for (auto& object : objects) {
        const int64_t id = object->GetId();
        // The objects are sorted by now, so each belongs at the end of the map and the hint is
        // right.
        FObjects.emplace_hint(FObjects.end(), id, std::move(object));
    }
    RebuildFreeObjectIds();
}

void TSmtStorage::RebuildFreeObjectIds() {
    // The ids missing below the highest stored id, as runs over the full 64-bit width.
    FFreeObjectIds.clear();
    // Stored ids 2 and 5 give the runs 1 to 1 and 3 to 4. The walk relies on ascending ids of at
    // least 1, which LoadContent has checked; the differences therefore cannot overflow.
    int64_t previous = 0;
    for (int32_t i = 0; i < ObjectCount(); ++i) {
        const int64_t id = GetObject(i)->GetId();
        if (id - previous > 1)
            FFreeObjectIds.push_back(TSmtIdRange{previous + 1, id - 1});
        previous = id;
    }
}

void TSmtStorage::TakeContent(TSmtStorage& other) {
    std::swap(FObjectClass, other.FObjectClass);
    std::swap(FNodeCounter, other.FNodeCounter);
    std::swap(FObjectCounter, other.FObjectCounter);
    std::swap(FEntryCounter, other.FEntryCounter);
    std::swap(FNodeIndex, other.FNodeIndex);
    std::swap(FObjects, other.FObjects);
    FObjectOrderValid = false;
    other.FObjectOrderValid = false;
    std::swap(FRootNode, other.FRootNode);
    std::swap(FFreeObjectIds, other.FFreeObjectIds);
    // The swapped nodes, objects and entries still point to the storage they came from. Both sides
    // are corrected, the other one too, because its nodes use that pointer when they are
    // destroyed.
    Repoint();
    other.Repoint();
}

// Reaches every node through the index and every entry through its object. A new kind of item that
// keeps a storage pointer has to be added here.
void TSmtStorage::Repoint() {
    for (int32_t i = 0; i < FNodeIndex->Count(); ++i)
        static_cast<TSmtNode*>(FNodeIndex->Items(i))->FStorage = this;
    for (int32_t i = 0; i < ObjectCount(); ++i) {
        TSmtStorageObject* object = GetObject(i);
        object->FStorage = this;
        for (int32_t j = 0; j < object->EntryCount(); ++j)
            object->GetEntryAt(j)->FStorage = this;
    }
}
