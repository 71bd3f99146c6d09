// The semantic storage: attribute data of CAD objects.
//
// A storage holds a schema, a tree of named nodes (each with an optional default value and the class of
// the entries made for it), and stored objects, one per CAD object that has semantics. A stored object
// keeps at most one entry (value) per schema node, and only values that differ from the node's default.
// A CAD object names its stored object by a 64-bit id (0: none). Callers work through detached entries:
// an entry bound to the root of a stored object (GetRootEntry) reaches any value by a backslash path.
//
// Stream forms (little-endian; narrow text: int32 byte count + windows-1251 bytes; wide text: int32 byte
// count + UTF-16LE; Bool: one byte, 1 or 0; a value: the data item's own record):
//   storage: "SEMF", int32 version 1, 120 zero bytes; int64 node, object and entry counters; narrow
//            class name of the stored objects; the root node; int32 object count; the objects by id.
//   node:    "NODF", int32 version 1, 8 zero bytes; int64 id; wide name; wide remark; narrow entry
//            class name; Bool + value (the default); int32 child count; the child class names (narrow);
//            the children.
//   object:  uint16 version 1, 6 zero bytes; int64 id; int32 entry count; per entry its int64 node id
//            and the entry.
//   entry:   uint16 version 1, 6 zero bytes; int64 entry id, node id, object id; Bool + value.
// The schema is only ever built by loading a stream.
#pragma once

#include "orvicad/core/OrvicadObject.h"
#include "orvicad/core/SmtStorageIntf.h"
#include "qfc/QfcDataItem.h"
#include "qfc/Stream.h"

#include <QString>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

class TSmtBasicObject;
class TSmtEntry;
class TSmtNode;
class TSmtStorage;
class TSmtStorageObject;

// A class the semantic streams name: its name, its parent class and its virtual constructor (the storage
// argument is ignored by entries). Streams name classes that are registered (RegisterSmtClass).
struct TSmtClass {
    const char* Name;
    const TSmtClass* Parent;
    std::unique_ptr<TSmtBasicObject> (*Create)(TSmtStorage* storage);

    QString ClassName() const { return QString::fromLatin1(Name); }
    // This class or one of its ancestors is Base.
    bool InheritsFrom(const TSmtClass& base) const;
};

// The process-wide registry of the classes that semantic streams may name (names compared without
// regard to case). Registering a class a second time does nothing; another class under a name already
// registered is refused. The storage registers its own three classes while any storage exists.
void RegisterSmtClass(const TSmtClass& cls);
void UnregisterSmtClass(const TSmtClass& cls);
const TSmtClass* FindSmtClass(const QString& name);

// The root of the semantic classes: an object with a signed 64-bit id.
class TSmtBasicObject {
public:
    TSmtBasicObject() = default;
    virtual ~TSmtBasicObject() = default;
    TSmtBasicObject(const TSmtBasicObject&) = delete;
    TSmtBasicObject& operator=(const TSmtBasicObject&) = delete;

    virtual const TSmtClass& ClassType() const = 0;
    virtual int64_t GetId() const = 0;
    // Refused here: EConvertError "Cannot assign a <source class> to a <class>".
    virtual void Assign(TSmtBasicObject* source);
    // Runs right after the virtual constructor (the constructor itself cannot reach overrides).
    virtual void AfterConstruction() {}
};

// The virtual constructor of a semantic class T.
template <typename T> std::unique_ptr<TSmtBasicObject> CreateSmtObject(TSmtStorage* storage) {
    std::unique_ptr<T> object;
    if constexpr (std::is_constructible_v<T, TSmtStorage*>)
        object = std::make_unique<T>(storage);
    else
        object = std::make_unique<T>();
    object->AfterConstruction();
    return object;
}

// The search key of a semantic list.
class TSmtKeyObject : public TSmtBasicObject {
public:
    explicit TSmtKeyObject(int64_t key) : FKey(key) {}
    const TSmtClass& ClassType() const override;
    int64_t GetId() const override { return FKey; }

private:
    int64_t FKey;
};

// A list of semantic objects kept sorted by id (signed comparison), searched by binary search. An owning
// list frees the items that leave it.
class TSmtList : public TCustomOrvicadList<TSmtBasicObject> {
public:
    explicit TSmtList(bool owning);
    ~TSmtList() override;

    int32_t Compare(TSmtBasicObject* item1, TSmtBasicObject* item2) const override;
    void ReleaseItem(TSmtBasicObject* item) override;

    // The index of the item with that id, -1 when none.
    int32_t IndexOfId(int64_t id) const;
    TSmtBasicObject* FindId(int64_t id) const;
    // Sorts again after ids of items in the list were overwritten.
    void Resort();
    // Takes Item out without freeing it (found by identity, also when its id changed); false when absent.
    bool Extract(TSmtBasicObject* item);

private:
    bool FOwning;
};

// A value of a stored object for one schema node. Callers only ever hold detached entries (EntryId 0),
// which they create, bind (TSmtStorage::GetRootEntry, GetEntry), read, change and free; the stored
// entries belong to the objects' entry lists.
class TSmtEntry : public TSmtBasicObject {
public:
    static const TSmtClass Class;

    TSmtEntry() = default;
    const TSmtClass& ClassType() const override { return Class; }
    // The node id: an object's entry list is keyed by node.
    int64_t GetId() const override { return FNodeId; }

    int64_t EntryId() const { return FEntryId; }
    int64_t NodeId() const { return FNodeId; }
    TSmtStorage* Storage() const { return FStorage; }

    // The value, nil when none.
    virtual TDataItem* GetData() const { return FData.get(); }
    // Sets the value (nil: none). For a detached entry the stored object keeps it, unless it equals the
    // node's default (then the object keeps no entry for the node). Errors: no storage "Элемент
    // семантики имеет некорректную ссылку SmtStorage", no node "Нельзя использовать указанный объект
    // SmtEntry", no object "Некорректный ObjectId"; a refused call changes nothing.
    virtual void SetData(IDataItem* value);
    virtual int64_t GetObjectId() const { return FObjectId; }
    virtual void LoadFromStream(TStream& stream);
    virtual void SaveToStream(TStream& stream);
    // Removes the stored object's entry for this node, with Recursive also those of the node's
    // descendants. The entry must be detached and bound to an existing object.
    virtual void DeleteStored(bool recursive);

    // Binds Entry (detached, not this one) to the node at Path from this entry's node, with the stored
    // value of this entry's object when it has one, else the node's default.
    void GetEntry(const QString& path, TSmtEntry* entry);
    // Copies the values of this entry's node and of its whole subtree into Dest (both detached).
    void CopyTree(TSmtEntry* dest);
    QString GetPath() const;
    int32_t ChildCount() const;
    QString ChildName(int32_t index) const;
    bool HasChild(const QString& name) const;
    // From another entry: storage, node, object and value (never the entry id).
    void Assign(TSmtBasicObject* source) override;
    // The node NodeId of the storage; "Нельзя использовать указанный объект SmtEntry" when there is none.
    TSmtNode* GetNode() const;

private:
    friend class TSmtStorage;
    friend class TSmtStorageObject;

    void SetValue(const IDataItem* value);

    int64_t FEntryId = 0;
    std::unique_ptr<TDataItem> FData;
    TSmtStorage* FStorage = nullptr;
    int64_t FNodeId = 0;
    int64_t FObjectId = 0;
};

// A schema node.
class TSmtNode : public TSmtBasicObject {
public:
    static const TSmtClass Class;

    // Takes the next node id and enters the storage's node index.
    explicit TSmtNode(TSmtStorage* storage);
    // Leaves the node index, frees the children and removes this node's entries from every object.
    ~TSmtNode() override;
    const TSmtClass& ClassType() const override { return Class; }
    int64_t GetId() const override { return FId; }
    // The class of the entries made for this node.
    virtual const TSmtClass* GetEntryClass() const { return &TSmtEntry::Class; }
    virtual void LoadFromStream(TStream& stream);
    virtual void SaveToStream(TStream& stream);
    // Takes the entry class from GetEntryClass ("Не задан класс элемента семантики!" when it gives none).
    void AfterConstruction() override;
    // Refused: "Данный метод не реализован в текущей версии хранилища семантики" from an entry.
    void Assign(TSmtBasicObject* source) override;

    const QString& Name() const { return FName; }
    const QString& Remark() const { return FRemark; }
    TDataItem* DefaultData() const { return FDefaultData.get(); }
    TSmtNode* Parent() const { return FParent; }
    TSmtStorage* Storage() const { return FStorage; }
    const TSmtClass* EntryClass() const { return FEntryClass; }

    int32_t ChildCount() const { return int32_t(FChildren.size()); }
    TSmtNode* GetChild(int32_t index) const;
    // Exact (case-sensitive) name match; -1 when none.
    int32_t IndexOfChild(const QString& name) const;
    // "\" alone is the root; "\A\B" is resolved from the root; any other path from this node.
    TSmtNode* FindPath(const QString& path) const;
    TSmtNode* FindRelativePath(const QString& path) const;
    // Empty for the root; else "\" and the name for each level below the root down to this node.
    QString GetPath() const;

private:
    friend class TSmtStorage;

    void LoadNode(TStream& stream, int32_t depth);

    int64_t FId = 0;
    std::unique_ptr<TDataItem> FDefaultData;
    std::vector<std::unique_ptr<TSmtNode>> FChildren;
    QString FName;
    TSmtNode* FParent = nullptr;
    TSmtStorage* FStorage;
    QString FRemark;
    const TSmtClass* FEntryClass = nullptr;
};

// The stored semantics of one CAD object.
class TSmtStorageObject : public TSmtBasicObject {
public:
    static const TSmtClass Class;

    // Takes the next object id (a free one first). The storage puts the object into its list.
    explicit TSmtStorageObject(TSmtStorage* storage);
    ~TSmtStorageObject() override;
    const TSmtClass& ClassType() const override { return Class; }
    int64_t GetId() const override { return FId; }
    virtual void LoadFromStream(TStream& stream);
    virtual void SaveToStream(TStream& stream);

    TSmtStorage* Storage() const { return FStorage; }
    int32_t EntryCount() const { return FEntries->Count(); }
    TSmtEntry* GetEntryAt(int32_t index) const;
    // The stored entry for the node, nil when none.
    TSmtEntry* FindEntry(int64_t nodeId) const;
    int32_t IndexOfEntry(int64_t nodeId) const;
    // Frees the stored entry for the node; nothing when there is none.
    void DeleteEntry(int64_t nodeId);
    // DeleteEntry for Node and all its descendants.
    void DeleteSubtreeEntries(TSmtNode* node);
    // A new stored entry for the node: "Элемент семантики имеет некорректный SmtNodeId" when no node has
    // that id, "Элемент семантики для указанного SmtNodeId уже существует" when the object has one.
    TSmtEntry* AddEntry(int64_t nodeId);

private:
    friend class TSmtStorage;

    int64_t FId;
    std::unique_ptr<TSmtList> FEntries;
    TSmtStorage* FStorage;
};

// A run of free object ids, First to Last.
struct TSmtIdRange {
    int64_t First = 0;
    int64_t Last = 0;
    bool operator==(const TSmtIdRange&) const = default;
};

// The semantic storage of a drawing.
class TSmtStorage : public ISmtStorage {
public:
    // An empty name means "TSmtStorageObject". A name the class registry lacks: "Не найден указанный
    // класс %s!"; a class that is no TSmtStorageObject: "Класс %s не совместим с TSmtStorageObject!".
    explicit TSmtStorage(const QString& objectClassName = QString());
    ~TSmtStorage() override;
    TSmtStorage(const TSmtStorage&) = delete;
    TSmtStorage& operator=(const TSmtStorage&) = delete;

    // ISmtStorage
    int64_t CreateObject() override;
    // "Некорректный ObjectId" when no object has the id; the id becomes free for reuse.
    void DeleteObject(int64_t id) override;
    void GetObjectEntry(int64_t id, const QString& path, TSmtEntry& entry) override;
    void GetObjectData(int64_t id, const QString& path, IDataItem& data) override;
    void SetObjectData(int64_t id, const QString& path, IDataItem& data) override;

    // False for 0 and -1 without a search.
    bool ObjectExists(int64_t id) const;
    // Gives Dest the stored values of Source for every schema node.
    void CopyObject(int64_t sourceId, int64_t destId);
    // Binds the detached Entry to the root node of the object and drops its value.
    void GetRootEntry(TSmtEntry* entry, int64_t objectId);
    // "Некорректный ObjectId" when missing.
    TSmtStorageObject* FindObject(int64_t id) const;
    // Nil when missing.
    TSmtNode* FindNode(int64_t id) const;

    // Reads the "SEMF" form. Any failure raises "Ошибка чтения семантики!\r\n" followed by the first
    // error's message and leaves the storage as it was.
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream);

    TSmtNode* RootNode() const { return FRootNode.get(); }
    const TSmtClass* ObjectClass() const { return FObjectClass; }
    int32_t ObjectCount() const { return int32_t(FObjects.size()); }
    TSmtStorageObject* GetObject(int32_t index) const;
    int32_t NodeCount() const { return FNodeIndex->Count(); }
    int64_t NodeCounter() const { return FNodeCounter; }
    int64_t ObjectCounter() const { return FObjectCounter; }
    int64_t EntryCounter() const { return FEntryCounter; }
    // The free object ids as runs, in the order they are handed out.
    const std::deque<TSmtIdRange>& FreeObjectIds() const { return FFreeObjectIds; }
    // How many ids the free runs hold.
    uint64_t FreeObjectIdCount() const;

    int64_t NextNodeId() { return TakeId(FNodeCounter); }
    // The oldest free id, else the object counter.
    int64_t NextObjectId();
    int64_t NextEntryId() { return TakeId(FEntryCounter); }

private:
    friend class TSmtNode;
    friend class TSmtStorageObject;

    struct TRegistration {
        TRegistration();
        ~TRegistration();
    };

    explicit TSmtStorage(const TSmtClass* objectClass);
    // The counter's id, the counter moved on; a counter at the largest int64 raises the damaged-data
    // error instead of overflowing.
    static int64_t TakeId(int64_t& counter);
    void Init();
    void LoadContent(TStream& stream);
    void RebuildFreeObjectIds();
    void TakeContent(TSmtStorage& other);
    void Repoint();
    void FreeObjects();

    TRegistration FRegistration;
    const TSmtClass* FObjectClass = nullptr;
    int64_t FNodeCounter = 1;
    int64_t FObjectCounter = 1;
    int64_t FEntryCounter = 1;
    std::unique_ptr<TSmtList> FNodeIndex;
    // The objects by id: creating and deleting in any order costs no shift of the others.
    std::map<int64_t, std::unique_ptr<TSmtStorageObject>> FObjects;
    // The objects in id order for access by index, made again after a change.
    mutable std::vector<TSmtStorageObject*> FObjectOrder;
    mutable bool FObjectOrderValid = false;
    std::unique_ptr<TSmtNode> FRootNode;
    std::deque<TSmtIdRange> FFreeObjectIds;
};
