/*
 * Exercises a storage in which objects hold entries, and an entry gives one object a value for one
 * node of a schema tree. Most cases describe a stream as a TImage, turn it into bytes with Bytes
 * and load it, then compare ids, values or the bytes that Saved returns. The failure cases damage
 * the image or its bytes and expect both a set message and an unchanged storage. The last cases
 * reach the storage through CAD objects and record arrays, which must release their ids when they
 * drop their semantics.
 */
#include "OrvicadTestSupport.h"
#include "SmtTestStreams.h"

#include "orvicad/core/Array.h"
#include "orvicad/core/SmtStorage.h"
#include "qfc/QfcDataItem.h"
#include "qfc/QfcUtils.h"
#include "support/TestSupport.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace smttest;
using testsupport::ErrorOf;
using testsupport::Hex;

namespace {

// Load errors put a general first line before the reason, separated by CRLF. Calls outside
// loading, such as NextEntryId, give the reason alone.
const std::string Damaged = "Ошибка чтения семантики!\r\nДанные повреждены или имеют некорректный формат";
const std::string NewerVersion = "Ошибка чтения семантики!\r\nДанные имеют неподдерживаемую версию";

// The objects stay in the storage, so the list shows the order in which ids are handed out, and a
// later call continues from there.
std::vector<int64_t> TakeIds(TSmtStorage& storage, int n) {
    std::vector<int64_t> ids;
    for (int i = 0; i < n; ++i)
        ids.push_back(storage.CreateObject());
    return ids;
}

// The value at Path of object Id as text ("-" when none).
QString ValueAt(TSmtStorage& storage, int64_t id, const QString& path) {
    TSmtEntry entry;
    // The entry is a detached one that shows the stored value, or else the node's default. Reading
    // this way can drop a stored value that equals its default, so take entry counts with that in
    // mind.
    storage.GetObjectEntry(id, path, entry);
    TDataItem* data = entry.GetData();
    if (!data)
        return QStringLiteral("-");
    // Byte blocks become hex so that they can be compared as text: the bytes 01 02 read as "0102".
    return data->GetValueType() == VTYPE_BINARY ? QString::fromLatin1(data->GetAsBinary().toHex())
                                                : data->ToString();
}

// Covers the forms a stream can hold: integer, string and byte values, an entry without a value
// and an object without entries. Ids 1, 4 and 7 leave gaps on purpose, and the counters lie above
// the ids in use, such as node counter 7 over node 6. The last number of an entry is its entry id.
TImage SampleImage() {
    TImage image;
    image.NodeCounter = 7;
    image.ObjectCounter = 8;
    image.EntryCounter = 20;
    image.Root = SampleSchema();
    image.Objects = {
        TObject{1, {TEntry{2, IntValue(7), 11}, TEntry{4, StrValue(QStringLiteral("Труба")), 12}}},
        TObject{4, {TEntry{3, BinValue("\xAA"), 13}, TEntry{5, std::nullopt, 14}}}, TObject{7}};
    return image;
}

} // namespace

TEST(SmtStorage, NewStorageStreamsTo227BytesAndRoundTrips) {
    TSmtStorage storage;
    const QByteArray bytes = Saved(storage);
    // Strings carry a four-byte length, 0x11 for the 17 letters of TSmtStorageObject. The first
    // counter is 2 because the root already has node id 1. The sizes add up as 8 + 120 + 24 + 21 +
    // 32 + 13 + 5 + 4 = 227, the last four bytes being the object count.
    const QByteArray expected = Hex("53454d46 01000000") + QByteArray(120, '\0') +
                                Hex("0200000000000000 0100000000000000 0100000000000000") + Hex("11000000") +
                                "TSmtStorageObject" +
                                Hex("4e4f4446 01000000 0000000000000000 0100000000000000 00000000 00000000") +
                                Hex("09000000") + "TSmtEntry" + Hex("00 00000000") + Hex("00000000");
    EXPECT_EQ(bytes.size(), 227);
    EXPECT_EQ(bytes, expected);

    TSmtStorage other;
    // Gives the target an object first, to show that loading replaces the contents instead of
    // adding to them.
    other.CreateObject();
    Load(other, bytes);
    EXPECT_EQ(other.ObjectCount(), 0);
    EXPECT_EQ(Saved(other), bytes);
}

TEST(SmtStorage, AStoredImageRoundTripsByteForByte) {
    const QByteArray bytes = Bytes(SampleImage());
    TSmtStorage storage;
    Load(storage, bytes);
    // Equal bytes also prove that entry ids, the order of objects and the entry without a value
    // survive.
    EXPECT_EQ(Saved(storage), bytes);
    // The count includes the root; the counter is the next id to give, one above the last node.
    EXPECT_EQ(storage.NodeCount(), 6);
    EXPECT_EQ(storage.NodeCounter(), 7);
    EXPECT_EQ(storage.EntryCounter(), 20);
    EXPECT_EQ(ValueAt(storage, 1, QStringLiteral("SystemFiles")), "7");
    EXPECT_EQ(ValueAt(storage, 1, QStringLiteral("Name")), "Труба");
    EXPECT_EQ(ValueAt(storage, 4, QStringLiteral("Name")), "none"); // the default
    EXPECT_EQ(ValueAt(storage, 4, QStringLiteral("SystemFiles\\Services")), "aa");
    EXPECT_EQ(ValueAt(storage, 4, QStringLiteral("Name\\Short")), "-"); // stored without a value
    EXPECT_EQ(storage.FindNode(3)->GetPath(), "\\SystemFiles\\Services");
    EXPECT_EQ(storage.RootNode()->GetPath(), "");
}

TEST(SmtStorage, DeletedIdsAreReusedOldestFirst) {
    TSmtStorage storage;
    EXPECT_EQ(TakeIds(storage, 3), (std::vector<int64_t>{1, 2, 3}));
    storage.DeleteObject(2);
    storage.DeleteObject(1);
    // Freed ids queue in order of deletion, not by size: 2 was freed before 1. Once the queue is
    // empty, the counter gives 4.
    EXPECT_EQ(TakeIds(storage, 3), (std::vector<int64_t>{2, 1, 4}));
    EXPECT_EQ(ErrorOf([&] { storage.DeleteObject(9); }), "Некорректный ObjectId");
    EXPECT_FALSE(storage.ObjectExists(0));
    EXPECT_FALSE(storage.ObjectExists(-1));
    EXPECT_TRUE(storage.ObjectExists(4));
}

TEST(SmtStorage, LoadingRebuildsTheFreeIdsFromTheGaps) {
    TSmtStorage storage;
    Load(storage, Bytes(SampleImage())); // objects 1, 4 and 7, object counter 8
    EXPECT_EQ(storage.FreeObjectIdCount(), 4u);
    // The gaps between 1, 4 and 7 hold 2, 3, 5 and 6; after those the counter supplies 8.
    EXPECT_EQ(TakeIds(storage, 5), (std::vector<int64_t>{2, 3, 5, 6, 8}));
}

TEST(SmtStorage, FreeIdsAreRunsOverTheFullIdWidth) {
    TImage image;
    image.ObjectCounter = 0x100000003;
    image.Objects = {TObject{0xFFFFFFFF}, TObject{0x100000002}};
    TSmtStorage storage;
    Load(storage, Bytes(image));
    // Free ids are kept as inclusive ranges, so billions of them take two items here. The stored
    // id 0xFFFFFFFF splits the runs, and the second run ends just below 0x100000002.
    EXPECT_EQ(storage.FreeObjectIds(),
              (std::deque<TSmtIdRange>{{1, 0xFFFFFFFE}, {0x100000000, 0x100000001}}));
    EXPECT_EQ(storage.FreeObjectIdCount(), uint64_t(0xFFFFFFFE) + 2);
    EXPECT_EQ(TakeIds(storage, 2), (std::vector<int64_t>{1, 2}));

    // Ids whose low halves are neighbours still leave the whole gap between them free.
    image.Objects = {TObject{1}, TObject{0x100000002}};
    // Loading again also discards the ids 1 and 2 taken above, so the ranges come from the new
    // image alone.
    Load(storage, Bytes(image));
    EXPECT_EQ(storage.FreeObjectIds(), (std::deque<TSmtIdRange>{{2, 0x100000001}}));
}

TEST(SmtStorage, TheObjectCounterStaysAboveTheStoredIds) {
    TImage image;
    image.ObjectCounter = 2; // below the stored id 5
    image.Objects = {TObject{5}};
    TSmtStorage storage;
    Load(storage, Bytes(image));
    // Loading raises the counter from 2 to 6, one above the stored id. Without that, id 5 would be
    // handed out twice.
    EXPECT_EQ(TakeIds(storage, 5), (std::vector<int64_t>{1, 2, 3, 4, 6}));
}

TEST(SmtStorage, CountersJustBelowTheLargestInt64StillGiveTheirLastId) {
    TImage image = SampleImage();
    image.ObjectCounter = INT64_MAX - 1;
    image.EntryCounter = INT64_MAX - 1;
    image.Objects = {TObject{INT64_MAX - 1}};
    TSmtStorage storage;
    Load(storage, Bytes(image));
    // The stored id INT64_MAX - 1 equals the counter in the stream, so loading lifts the counter
    // by one.
    EXPECT_EQ(storage.ObjectCounter(), INT64_MAX);
    // A call returns the counter's present value and then advances it. At INT64_MAX nothing can
    // follow, so the next call fails instead of wrapping to a negative id.
    EXPECT_EQ(storage.NextEntryId(), INT64_MAX - 1);
    EXPECT_EQ(ErrorOf([&] { storage.NextEntryId(); }), "Данные повреждены или имеют некорректный формат");
    EXPECT_EQ(storage.CreateObject(), 1); // the free ids below the stored one come first
}

// A storage whose counters gave their last ids saves them at the largest int64: it loads again, saves the
// same bytes and gives no further id.
TEST(SmtStorage, CountersThatGaveTheirLastIdLoadAgain) {
    TImage image = SampleImage();
    image.ObjectCounter = INT64_MAX - 1;
    image.NodeCounter = INT64_MAX - 1;
    image.EntryCounter = INT64_MAX - 1;
    TSmtStorage storage;
    Load(storage, Bytes(image));
    EXPECT_EQ(storage.NextNodeId(), INT64_MAX - 1);
    EXPECT_EQ(storage.NextEntryId(), INT64_MAX - 1);
    TImage full = SampleImage();
    full.ObjectCounter = INT64_MAX;
    full.NodeCounter = INT64_MAX;
    full.EntryCounter = INT64_MAX;
    TSmtStorage again;
    // INT64_MAX is accepted as a counter here, although an object with that id is refused on load:
    // the counter is only the next id, not one in use.
    Load(again, Bytes(full));
    EXPECT_EQ(again.ObjectCounter(), INT64_MAX);
    EXPECT_EQ(Saved(again), Bytes(full));
    EXPECT_EQ(ErrorOf([&] { again.NextNodeId(); }), "Данные повреждены или имеют некорректный формат");
    EXPECT_EQ(ErrorOf([&] { again.NextEntryId(); }), "Данные повреждены или имеют некорректный формат");
}

TEST(SmtStorage, ValuesEqualToTheDefaultAreNotStored) {
    TImage image;
    image.Root = SampleSchema();
    TSmtStorage storage;
    Load(storage, Bytes(image));
    const int64_t id = storage.CreateObject();
    // This pointer is used to the end of the test: changing the object's entries leaves the object
    // itself in place.
    TSmtStorageObject* object = storage.FindObject(id);

    TDataItem value;
    value.SetAsInteger(5); // the default of SystemFiles
    // The leading backslash makes no difference here, since object paths start at the root either
    // way.
    storage.SetObjectData(id, QStringLiteral("\\SystemFiles"), value);
    EXPECT_EQ(object->EntryCount(), 0);
    EXPECT_EQ(ValueAt(storage, id, QStringLiteral("SystemFiles")), "5");

    value.SetAsInteger(6);
    storage.SetObjectData(id, QStringLiteral("SystemFiles"), value);
    EXPECT_EQ(object->EntryCount(), 1);
    EXPECT_EQ(ValueAt(storage, id, QStringLiteral("SystemFiles")), "6");
    // Going back to the default removes the entry, so the count falls from 1 to 0 while the value
    // still reads as 5.
    value.SetAsInteger(5);
    storage.SetObjectData(id, QStringLiteral("SystemFiles"), value);
    EXPECT_EQ(object->EntryCount(), 0);

    value.SetAsDouble(5); // another kind is another value
    storage.SetObjectData(id, QStringLiteral("SystemFiles"), value);
    EXPECT_EQ(object->EntryCount(), 1);

    value.SetAsBinary(QByteArray("\x01\x02", 2)); // equal to the byte-block default, still stored
    storage.SetObjectData(id, QStringLiteral("SystemFiles\\Services"), value);
    EXPECT_NE(object->FindEntry(3), nullptr);
    // The value 6 took entry id 1 and the double 5 took id 2, so the byte block gets 3. The id of
    // the removed entry is not used again.
    EXPECT_EQ(object->FindEntry(3)->EntryId(), 3); // entry ids only grow

    TDataItem read;
    storage.GetObjectData(id, QStringLiteral("Name"), read);
    EXPECT_EQ(read.GetAsString(), "none");
}

TEST(SmtStorage, AStoredEntrySetToTheDefaultKeepsItself) {
    TImage image;
    image.Root = SampleSchema();
    image.Objects = {TObject{1, {TEntry{2, IntValue(9)}}}};
    TSmtStorage storage;
    Load(storage, Bytes(image));
    TSmtEntry* stored = storage.FindObject(1)->FindEntry(2);
    TDataItem value;
    value.SetAsInteger(5);
    // Setting data directly on a stored entry does not remove it when the value equals the
    // default, unlike SetObjectData. Pointers to the entry therefore stay valid across the call.
    stored->SetData(&value);
    EXPECT_EQ(storage.FindObject(1)->FindEntry(2), stored);
    EXPECT_EQ(stored->GetData()->GetAsInteger(), 5);

    // A detached copy of a stored value equal to the default drops the stored one.
    TSmtEntry copy;
    storage.GetObjectEntry(1, QStringLiteral("SystemFiles"), copy);
    EXPECT_EQ(copy.GetData()->GetAsInteger(), 5);
    EXPECT_EQ(storage.FindObject(1)->EntryCount(), 0);
}

TEST(SmtStorage, PathsResolveByExactNames) {
    TImage image;
    image.Root = SampleSchema();
    TSmtStorage storage;
    Load(storage, Bytes(image));
    TSmtNode* name = storage.FindNode(4);
    // A leading backslash starts at the root whichever node is asked; other paths start at the
    // node itself.
    EXPECT_EQ(name->FindPath(QStringLiteral("\\")), storage.RootNode());
    EXPECT_EQ(name->FindPath(QStringLiteral("Short")), storage.FindNode(5));
    EXPECT_EQ(name->FindPath(QStringLiteral("\\SystemFiles\\Services")), storage.FindNode(3));
    // Only the relative form takes an empty path, meaning the node itself; FindPath refuses it
    // below.
    EXPECT_EQ(name->FindRelativePath(QString()), name);
    EXPECT_EQ(storage.RootNode()->IndexOfChild(QStringLiteral("Name")), 1);
    EXPECT_EQ(storage.RootNode()->IndexOfChild(QStringLiteral("name")), -1);

    // Refused are empty parts at the start, middle or end, a colon, names in another case, unknown
    // names and a step below a node without such a child. The message is the same for each.
    for (const char* bad : {"", "SystemFiles\\", "SystemFiles\\\\Services", "\\\\SystemFiles", "Sys:Files",
                            "systemfiles", "Nowhere", "SystemFiles\\Services\\More"})
        EXPECT_EQ(ErrorOf([&] { storage.RootNode()->FindPath(QString::fromUtf8(bad)); }),
                  "Путь указан некорректно")
            << bad;
}

TEST(SmtStorage, EntryOperationsRefuseMisuse) {
    TImage image;
    image.Root = SampleSchema();
    image.Objects = {TObject{1, {TEntry{2, IntValue(9)}}}};
    TSmtStorage storage;
    Load(storage, Bytes(image));
    TDataItem value;
    value.SetAsInteger(1);
    const std::string unusable = "Нельзя использовать указанный объект SmtEntry";

    // An entry not yet filled by a storage has no link to one, so there is nowhere to store to or
    // delete from.
    TSmtEntry loose;
    EXPECT_EQ(ErrorOf([&] { loose.SetData(&value); }),
              "Элемент семантики имеет некорректную ссылку SmtStorage");
    EXPECT_EQ(ErrorOf([&] { loose.DeleteStored(false); }),
              "Элемент семантики имеет некорректную ссылку SmtStorage");
    EXPECT_EQ(ErrorOf([&] { loose.GetPath(); }), unusable);

    TSmtEntry root;
    storage.GetRootEntry(&root, 1);
    // The entry that receives the result must be neither the source itself nor one stored in an
    // object. Overwriting a stored entry would turn it into an entry for another place while its
    // object still holds it.
    EXPECT_EQ(ErrorOf([&] { root.GetEntry(QStringLiteral("Name"), &root); }), unusable);
    TSmtEntry* stored = storage.FindObject(1)->FindEntry(2);
    EXPECT_EQ(ErrorOf([&] { root.GetEntry(QStringLiteral("Name"), stored); }), unusable);
    EXPECT_EQ(ErrorOf([&] { storage.GetRootEntry(stored, 1); }), unusable);
    // Only a detached entry may delete what is stored; a stored one would be destroying itself
    // during its own call.
    EXPECT_EQ(ErrorOf([&] { stored->DeleteStored(false); }), unusable);
    EXPECT_EQ(ErrorOf([&] { storage.GetRootEntry(&root, 2); }), "Некорректный ObjectId");
    // Object 2 does not exist: copying does not create the destination.
    EXPECT_EQ(ErrorOf([&] { storage.CopyObject(1, 2); }), unusable);
    // AddEntry needs a node of the schema that has no entry in this object yet: 99 is unknown, and
    // node 2 is already taken.
    EXPECT_EQ(ErrorOf([&] { storage.FindObject(1)->AddEntry(99); }),
              "Элемент семантики имеет некорректный SmtNodeId");
    EXPECT_EQ(ErrorOf([&] { storage.FindObject(1)->AddEntry(2); }),
              "Элемент семантики для указанного SmtNodeId уже существует");
    EXPECT_EQ(ErrorOf([&] { storage.FindNode(2)->Assign(&root); }),
              "Данный метод не реализован в текущей версии хранилища семантики");
    EXPECT_EQ(ErrorOf([&] { root.Assign(storage.FindNode(2)); }), "Cannot assign a TSmtNode to a TSmtEntry");

    // An entry whose object has gone refuses to store.
    TSmtEntry orphan;
    // The entry is obtained while object 1 exists, and deleting the object afterwards leaves it
    // with an id that no longer resolves. The id is looked up again when storing.
    storage.GetObjectEntry(1, QStringLiteral("Bin"), orphan);
    storage.DeleteObject(1);
    EXPECT_EQ(ErrorOf([&] { orphan.SetData(&value); }), "Некорректный ObjectId");
    EXPECT_EQ(orphan.GetData(), nullptr); // the refused call changed nothing
}

TEST(SmtStorage, DeleteStoredRemovesOneEntryOrASubtree) {
    TImage image;
    image.Root = SampleSchema();
    // Nodes 2 and 3 are SystemFiles and its child Services; nodes 4 and 5 are Name and its child
    // Short.
    image.Objects = {TObject{1,
                             {TEntry{2, IntValue(9), 1}, TEntry{3, BinValue("\x05"), 2},
                              TEntry{4, IntValue(1), 3}, TEntry{5, IntValue(2), 4}}}};
    TSmtStorage storage;
    Load(storage, Bytes(image));
    TSmtEntry entry;
    storage.GetObjectEntry(1, QStringLiteral("Name"), entry);
    // With false, only the entry of Name goes and its child's stays: 4 entries become 3.
    entry.DeleteStored(false);
    EXPECT_EQ(storage.FindObject(1)->EntryCount(), 3);
    storage.GetObjectEntry(1, QStringLiteral("SystemFiles"), entry);
    // With true, the entries of the nodes below go too: SystemFiles and Services leave only node
    // 5.
    entry.DeleteStored(true);
    EXPECT_EQ(storage.FindObject(1)->EntryCount(), 1);
    EXPECT_NE(storage.FindObject(1)->FindEntry(5), nullptr);
}

TEST(SmtStorage, CopyObjectGivesTheDestinationTheSourceValues) {
    TImage image;
    image.Root = SampleSchema();
    image.ObjectCounter = 3;
    // The two objects hold entries for different nodes, so the copy must add, overwrite and
    // remove. Object 2's values for Services and Bin have no counterpart in object 1.
    image.Objects = {TObject{1, {TEntry{2, IntValue(9), 1}, TEntry{5, StrValue(QStringLiteral("x")), 2}}},
                     TObject{2, {TEntry{3, BinValue("\x07"), 3}, TEntry{6, IntValue(4), 4}}}};
    TSmtStorage storage;
    Load(storage, Bytes(image));
    storage.CopyObject(1, 2);
    for (const char* path : {"SystemFiles", "SystemFiles\\Services", "Name", "Name\\Short", "Bin"})
        EXPECT_EQ(ValueAt(storage, 2, QString::fromUtf8(path)), ValueAt(storage, 1, QString::fromUtf8(path)))
            << path;
    // The values that differ from the defaults, and the byte block, which never equals its default.
    EXPECT_EQ(storage.FindObject(2)->EntryCount(), 3);
    // Bin was stored only in the destination, so its entry must go; otherwise 4 would show through
    // in place of the source's missing value.
    EXPECT_EQ(storage.FindObject(2)->FindEntry(6), nullptr);
    // The copied entry must name its new owner, since loading refuses an entry that carries
    // another object's id.
    EXPECT_EQ(storage.FindObject(2)->FindEntry(2)->GetObjectId(), 2);
    EXPECT_EQ(ValueAt(storage, 2, QStringLiteral("SystemFiles\\Services")), "0102");
}

TEST(SmtStorage, ClassesAreRegisteredWhileAStorageLives) {
    // Class registration is shared by the whole process, so this holds only while no storage is
    // alive anywhere. A storage kept in a global would break the test.
    EXPECT_EQ(FindSmtClass(QStringLiteral("TSmtEntry")), nullptr);
    {
        TSmtStorage first;
        TSmtStorage second;
        // Lookup by class name ignores case, unlike lookup of node names.
        EXPECT_EQ(FindSmtClass(QStringLiteral("tsmtnode")), &TSmtNode::Class);
    }
    EXPECT_EQ(FindSmtClass(QStringLiteral("TSmtNode")), nullptr);

    TSmtStorage storage;
    // The constructor fails for a name that is not registered, and for a registered class that
    // does not descend from TSmtStorageObject.
    EXPECT_EQ(ErrorOf([] { TSmtStorage s(QStringLiteral("TNoSuchClass")); }),
              "Не найден указанный класс TNoSuchClass!");
    EXPECT_EQ(ErrorOf([] { TSmtStorage s(QStringLiteral("TSmtNode")); }),
              "Класс TSmtNode не совместим с TSmtStorageObject!");
}

namespace {
// A stored-object class of a user of the storage, registered by its definer.
class TTaggedObject : public TSmtStorageObject {
public:
    static const TSmtClass Class;
    using TSmtStorageObject::TSmtStorageObject;
    // Reports the object's actual class at run time; a descendant without this override would pass
    // for its base class.
    const TSmtClass& ClassType() const override { return Class; }
};
// The parent link lets the class count as compatible with TSmtStorageObject, and the factory
// creates instances when only the class is known.
const TSmtClass TTaggedObject::Class{"TTaggedObject", &TSmtStorageObject::Class,
                                     &CreateSmtObject<TTaggedObject>};
} // namespace

TEST(SmtStorage, ARegisteredDescendantClassMakesTheStoredObjects) {
    TSmtStorage keep; // holds the base classes registered
    RegisterSmtClass(TTaggedObject::Class);
    {
        TSmtStorage storage(QStringLiteral("TTaggedObject"));
        const int64_t id = storage.CreateObject();
        EXPECT_NE(dynamic_cast<TTaggedObject*>(storage.FindObject(id)), nullptr);
        const QByteArray bytes = Saved(storage);
        // Built with the default object class: the class name in the stream must switch it to
        // TTaggedObject, which therefore has to be registered before loading.
        TSmtStorage other;
        Load(other, bytes);
        EXPECT_EQ(other.ObjectClass(), &TTaggedObject::Class);
        EXPECT_NE(dynamic_cast<TTaggedObject*>(other.FindObject(id)), nullptr);
        EXPECT_EQ(Saved(other), bytes);
    }
    // Comes after the inner block, so no storage that uses the class is left, while the outer one
    // still holds the base classes registered.
    UnregisterSmtClass(TTaggedObject::Class);
}

TEST(SmtStorage, DamagedStreamsFailAndLeaveTheStorageAsItWas) {
    struct TCase {
        const char* Name;
        // Changes one thing in a fresh copy of the sample image, so each message has a single
        // cause.
        std::function<void(TImage&)> Damage;
        std::string Message;
    };
    const std::vector<TCase> cases = {
        {"storage version", [](TImage& i) { i.Version = 2; }, NewerVersion},
        {"node version", [](TImage& i) { i.Root.Children[1].Version = 2; }, NewerVersion},
        {"object version", [](TImage& i) { i.Objects[1].Version = 2; }, NewerVersion},
        {"entry version", [](TImage& i) { i.Objects[0].Entries[1].Version = 2; }, NewerVersion},
        {"unknown object class", [](TImage& i) { i.ClassName = QStringLiteral("TWhatever"); },
         "Ошибка чтения семантики!\r\nНе найден указанный класс TWhatever!"},
        {"object class of the wrong family", [](TImage& i) { i.ClassName = QStringLiteral("TSmtEntry"); },
         "Ошибка чтения семантики!\r\nКласс TSmtEntry не совместим с TSmtStorageObject!"},
        {"entry class of the wrong family", [](TImage& i) { i.Root.Children[0].EntryClass = "TSmtNode"; },
         "Ошибка чтения семантики!\r\nКласс TSmtNode не совместим с TSmtEntry!"},
        {"child class of the wrong family", [](TImage& i) { i.Root.Children[2].ClassName = "TSmtEntry"; },
         "Ошибка чтения семантики!\r\nКласс TSmtEntry не совместим с TSmtNode!"},
        {"unknown child class", [](TImage& i) { i.Root.Children[2].ClassName = "TNoNode"; },
         "Ошибка чтения семантики!\r\nНе найден указанный класс TNoNode!"},
        {"entry of an unknown node", [](TImage& i) { i.Objects[0].Entries[0].NodeId = 77; }, Damaged},
        {"entry listed under another node", [](TImage& i) { i.Objects[0].Entries[0].ListedNodeId = 3; },
         Damaged},
        {"entry of another object", [](TImage& i) { i.Objects[0].Entries[0].ObjectId = 4; }, Damaged},
        {"two entries for one node", [](TImage& i) { i.Objects[0].Entries[1].NodeId = 2; }, Damaged},
        {"two objects with one id", [](TImage& i) { i.Objects[1].Id = 1; }, Damaged},
        {"object id 0", [](TImage& i) { i.Objects[0].Id = 0; }, Damaged},
        {"two nodes with one id", [](TImage& i) { i.Root.Children[2].Id = 2; }, Damaged},
        {"unknown data kind", [](TImage& i) { i.Objects[0].Entries[0].Value->Kind = 9; }, Damaged},
        // No id could follow this one: the object counter would overflow.
        {"object id of the largest int64", [](TImage& i) { i.Objects[2].Id = INT64_MAX; }, Damaged},
    };
    // Differs from the sample image in object id and value, so a load that took effect in part
    // would show in the saved bytes.
    TImage before;
    before.Root = SampleSchema();
    before.Objects = {TObject{3, {TEntry{6, IntValue(42)}}}};
    for (const TCase& c : cases) {
        TSmtStorage storage;
        Load(storage, Bytes(before));
        const QByteArray kept = Saved(storage);
        TImage image = SampleImage();
        c.Damage(image);
        TMemoryStream stream(Bytes(image));
        EXPECT_EQ(ErrorOf([&] { storage.LoadFromStream(stream); }), c.Message) << c.Name;
        EXPECT_EQ(Saved(storage), kept) << c.Name;
        EXPECT_EQ(ValueAt(storage, 3, QStringLiteral("Bin")), "42") << c.Name;
    }
}

TEST(SmtStorage, BytesThatBreakTheFormFailAsDamagedData) {
    const QByteArray good = Bytes(SampleImage());
    // Offsets: the storage tag, the node tag, the default flag of the root, a child count, the object
    // count and an entry count.
    const qsizetype nodeAt = good.indexOf("NODF");
    // Skips the root's fixed part: 24 bytes of tag, version and ids, two empty four-byte fields,
    // then the length and the 9 letters of TSmtEntry, 45 bytes in all.
    const qsizetype rootFlag = nodeAt + 16 + 8 + 4 + 4 + 4 + 9;
    // The root has no default, so its flag is a single byte with no value after it and the child
    // count follows at once.
    const qsizetype rootChildren = rootFlag + 1;
    TImage withoutObjects = SampleImage();
    withoutObjects.Objects.clear();
    // Without objects the stream ends in its four-byte object count, so the size less 4 is the
    // offset of that count in the full stream as well. The assertion below confirms it by finding
    // 3 there.
    const qsizetype objectCount = Bytes(withoutObjects).size() - 4;
    ASSERT_EQ(qFromLittleEndian<int32_t>(good.constData() + objectCount), 3);
    struct TPatch {
        qsizetype Offset;
        QByteArray Bytes;
    };
    // Numbers are little-endian: ffffffff is -1, ffffff7f is 2147483647 and 00000010 is 268435456.
    // Counts that are negative or far beyond the remaining bytes must be reported as damage, and a
    // flag of 2 is neither of its two values.
    const std::vector<TPatch> patches = {
        {0, "SEMX"},
        {nodeAt, "NODX"},
        {rootFlag, Hex("02")},
        {rootChildren, Hex("ffffffff")},
        {rootChildren, Hex("ffffff7f")},
        {objectCount, Hex("ffffffff")},
        {objectCount, Hex("00000010")},
        {objectCount + 4 + 16, Hex("00000010")}, // the entry count of object 1
    };
    for (const TPatch& p : patches) {
        QByteArray bytes = good;
        // Replaces as many bytes as it inserts, so everything else in the stream keeps its offset.
        bytes.replace(p.Offset, p.Bytes.size(), p.Bytes);
        TSmtStorage storage;
        const QByteArray kept = Saved(storage);
        TMemoryStream stream(bytes);
        EXPECT_EQ(ErrorOf([&] { storage.LoadFromStream(stream); }), Damaged) << p.Offset;
        EXPECT_EQ(Saved(storage), kept);
    }
}

TEST(SmtStorage, TruncatedStreamsFailAsDamagedDataAtEveryLength) {
    const QByteArray good = Bytes(SampleImage());
    TSmtStorage storage;
    storage.CreateObject();
    const QByteArray kept = Saved(storage);
    // Covers each length from 0 up to one byte short of the full stream, so the cut falls inside
    // every field once.
    for (qsizetype length = 0; length < good.size(); ++length) {
        TMemoryStream stream(good.left(length));
        ASSERT_EQ(ErrorOf([&] { storage.LoadFromStream(stream); }), Damaged) << length;
    }
    EXPECT_EQ(Saved(storage), kept);
    // Id 2 shows that the failed loads moved neither the object counter nor the free ids.
    EXPECT_EQ(storage.CreateObject(), 2);
}

TEST(SmtStorage, AVeryDeepSchemaIsRefused) {
    TImage image;
    TNode* node = &image.Root;
    for (int i = 0; i < 300; ++i) {
        node->Children.push_back(TNode{i + 2, QStringLiteral("n")});
        // The pointer stays valid because each list gets just one child and does not grow
        // afterwards. Ids run from 2 to 301, leaving 1 to the root, so the ids are not what gets
        // the stream refused.
        node = &node->Children.back();
    }
    TSmtStorage storage;
    TMemoryStream stream(Bytes(image));
    EXPECT_EQ(ErrorOf([&] { storage.LoadFromStream(stream); }), Damaged);
}

// --- the storage behind the CAD objects

namespace {
using orvicadtest::TTestCadObject;

#pragma pack(push, 1)
// Two eight-byte fields make 16 bytes, the record size that TSmtRecArray passes to TArray; the two
// must change together.
struct TIdRec {
    double Key;
    int64_t SmtId;
};
#pragma pack(pop)

// A record array whose records keep a semantic id after their key.
class TSmtRecArray : public TArray {
public:
    TSmtRecArray(ISmtStorage* storage) : TArray(16, nullptr), FStorage(storage) {
        SetFlag(ofSemanticsEnabled, true);
    }
    // Clears here and not in the base destructor: by then virtual calls would no longer reach the
    // overrides below, which supply the storage and the record ids.
    ~TSmtRecArray() override { Clear(); }
    ISmtStorage* GetSmtStorage() const override { return FStorage; }
    int64_t GetRecSmtId(const void* rec) const override { return static_cast<const TIdRec*>(rec)->SmtId; }
    void SetRecSmtId(void* rec, int64_t id) override { static_cast<TIdRec*>(rec)->SmtId = id; }

private:
    // Not owned: the storage must outlive the array, so it is declared before the array in the
    // test.
    ISmtStorage* FStorage;
};
} // namespace

TEST(SmtStorage, CadObjectsReleaseTheirIdWithTheirSemantics) {
    TSmtStorage storage;
    TTestCadObject first(nullptr, &storage);
    first.EnableSemantics(true);
    first.CreateSemantics();
    EXPECT_EQ(first.SmtId, 1);
    first.DeleteSemantics();
    // 0 means no semantics, and storage ids start at 1. With the id reset, the later destruction
    // of this object cannot delete the one that reuses id 1.
    EXPECT_EQ(first.SmtId, 0);
    {
        TTestCadObject second(nullptr, &storage);
        second.EnableSemantics(true);
        second.CreateSemantics();
        EXPECT_EQ(second.SmtId, 1); // the freed id is handed out again
        // Left with live semantics at the end of the block, like the one before it, so both ids
        // must be released by the destructors.
        TTestCadObject gone(nullptr, &storage);
        gone.EnableSemantics(true);
        gone.CreateSemantics();
    } // neither destruction touches another object's semantics
    EXPECT_EQ(storage.ObjectCount(), 0);
}

TEST(SmtStorage, RecordSemanticsGoThroughTheStorage) {
    TImage image;
    image.Root = SampleSchema();
    TSmtStorage storage;
    Load(storage, Bytes(image));
    TSmtRecArray records(&storage);
    // Starts with id 0, no semantics; CreateRecSemantics then gives the record its id.
    const TIdRec rec{1.0, 0};
    records.Add(&rec);
    records.CreateRecSemantics(0);
    TDataItem value;
    value.SetAsString(QStringLiteral("Кювет"));
    records.SetRecSmtData(0, QStringLiteral("Name\\Short"), &value);
    TDataItem read;
    records.GetRecSmtData(0, QStringLiteral("Name\\Short"), &read);
    EXPECT_EQ(read.GetAsString(), "Кювет");
    TSmtEntry entry;
    records.GetRecSmtEntry(0, QStringLiteral("Name"), &entry);
    // Setting Short stores nothing for its parent, so Name still shows its default.
    EXPECT_EQ(entry.GetData()->GetAsString(), "none");
    // Deleting the record must also delete its object in the storage; otherwise nothing would
    // refer to that id any more.
    records.Delete(0);
    EXPECT_EQ(storage.ObjectCount(), 0);
}
