/*
 * Tests the library of culvert constructions as a tree of nodes and as a binary file. MakeLibrary
 * builds in code the tree that the golden file stores, and the tests compare bytes in both
 * directions, then patch, cut or handcraft bytes to see which input the loader refuses and with
 * which message. The fixture registers a construction class for the duration of a test, because
 * loading looks up the class by the GUID in the file, and it collects the texts of error boxes
 * through a hook. Offsets used in the tests follow from the layout: a header of 128 bytes, the
 * root's version and child count, then the first construction at 136.
 */
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "orvicad/core/Array.h"
#include "qap/QapMessageBox.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

using testsupport::ErrorOf;
using testsupport::Hex;

namespace {

const QUuid GroupWithTable{0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
const QUuid GroupWithoutTable{0xA1B2C3D4, 0xE5F6, 0x0718, 0x29, 0x3A, 0x4B, 0x5C, 0x6D, 0x7E, 0x8F, 0x90};
// No class is registered for this GUID, so as a construction it stops a load, while below an item
// it is accepted.
const QUuid Stranger{0x01234567, 0x89AB, 0xCDEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

// A construction class of the tests: it keeps the GUID it was made for.
class TTestConstruction : public TCulvertConstruction {
public:
    explicit TTestConstruction(const QUuid& guid) : FGuid(guid) {}
    // The base class answers culvertguids::BaseNode, so the GUID given at creation has to be
    // returned here.
    QUuid GetClassGUID() const override { return FGuid; }

private:
    QUuid FGuid;
};

const std::string Damaged = "Данные повреждены или имеют некорректный формат";
const std::string Unknown = "Неизвестный идентификатор класса узла библиотеки конструкций";

QByteArray SaveBytes(TCulvertsConstructionLibraryNode& node) {
    TMemoryIStream stream;
    node.SaveToStream(stream);
    return stream.Data();
}

void LoadBytes(TCulvertsConstructionLibraryNode& node, const QByteArray& bytes) {
    TMemoryIStream stream(bytes);
    node.LoadFromStream(stream);
}

QString FixturePath(const QString& name) {
    // If the variable is not set, the path starts at /tests, the file is most likely not found,
    // and SetUp stops the test on the empty golden data.
    return qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/tests/culverts_model/fixtures/") +
           name;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file; SetUp treats both
    // as missing.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The record of a table row: KM (N,8: int32) and NAME (C,6).
QByteArray Row(int32_t km, const char* name) {
    // Spaces fill the part of NAME that the text does not cover. Row(1, "AB") gives 01 00 00 00,
    // then A, B and four spaces. The name may have at most 6 characters, since the copy does not
    // check its length.
    QByteArray rec(10, ' ');
    qToLittleEndian<int32_t>(km, rec.data());
    std::memcpy(rec.data() + 4, name, std::strlen(name));
    return rec;
}

// The library of the golden file: a test construction with a group that has a two-row table and an
// item (with an item of its own), and a group without table.
std::unique_ptr<TCulvertConstructions> MakeLibrary() {
    // The tree is built from the inside out: a node is filled first and then moved into its
    // parent, because the local pointer is null after the move. The texts, their order and the
    // rows must match the golden file, so a change here needs a new golden file too.
    auto root = std::make_unique<TCulvertConstructions>();
    auto construction = std::make_unique<TTestConstruction>(culvertguids::BoxCulvertConstruction);
    construction->SetName(QStringLiteral("Тест"));
    construction->SetCaption(QStringLiteral("Тестовая конструкция"));

    auto group = std::make_unique<TCulvertConstructionGroup>(GroupWithTable);
    group->SetName(QStringLiteral("Звенья"));
    group->SetCaption(QStringLiteral("Таблица звеньев"));
    // The record size of 10 must equal the length of what Row returns, as Add receives only a
    // pointer and no length.
    auto table = std::make_unique<TArray>(10, nullptr);
    for (const QByteArray& rec : {Row(1, "AB"), Row(-2, "xyz")})
        table->Add(rec.constData());
    group->SetTable(std::move(table));
    group->SetRecordStructure(QStringLiteral("Звенья.htf"));
    // Creating a child does not attach it; it joins the tree only through AddChild further down.
    auto item = group->CreateChildForGUID(culvertguids::Item);
    item->SetName(QStringLiteral("Элемент"));
    item->SetRecordStructure(QStringLiteral("(KM,N,8);"));
    // The foreign GUID is not kept: an item creates items whatever GUID it is asked for, so this
    // node is stored with the item GUID.
    auto inner = item->CreateChildForGUID(Stranger);
    inner->SetName(QStringLiteral("Вложенный"));
    item->AddChild(std::move(inner));
    group->AddChild(std::move(item));
    construction->AddChild(std::move(group));

    auto bare = std::make_unique<TCulvertConstructionGroup>(GroupWithoutTable);
    bare->SetName(QStringLiteral("Пусто"));
    construction->AddChild(std::move(bare));
    root->AddChild(std::move(construction));
    return root;
}

class ConstructionLibraryTest : public ::testing::Test {
protected:
    // Registration and hook are global state that TearDown undoes. TearDown also runs when the
    // assertion on the golden file fails, so a missing file does not leave them behind for the
    // next test.
    void SetUp() override {
        RegisterCulvertConstruction(culvertguids::BoxCulvertConstruction, [](const QUuid& guid) {
            return std::make_unique<TTestConstruction>(guid);
        });
        FPreviousBox = SetQapErrorBoxHook([this](const QString& text) { FBoxes << text; });
        FGolden = ReadFile(FixturePath(QStringLiteral("Library.ccl")));
        ASSERT_FALSE(FGolden.isEmpty()) << "the golden library is missing";
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        SetQapErrorBoxHook(FPreviousBox);
        UnregisterCulvertConstruction(culvertguids::BoxCulvertConstruction);
    }

    // The offset of the first occurrence of a GUID's stored bytes in the golden file.
    qsizetype OffsetOf(const QUuid& guid) const {
        // For the item GUID, the first match is the outer item, because a node's record precedes
        // those of its children.
        const qsizetype at = FGolden.indexOf(GuidToWindowsBytes(guid));
        EXPECT_GE(at, 0);
        return at;
    }

    // Loads Bytes into a fresh root and returns the message it fails with (or "<no exception>").
    std::string LoadError(const QByteArray& bytes, TCulvertConstructions* into = nullptr) {
        TCulvertConstructions fresh;
        // With a root passed in, the load works on the caller's tree, so that a test can see what
        // a failure does to existing content.
        TCulvertConstructions& root = into ? *into : fresh;
        const std::string error = ErrorOf([&] { LoadBytes(root, bytes); });
        // A failed load into a fresh root must leave it empty. For a caller's root this is not
        // checked, since it may have held children before.
        if (!into && error != "<no exception>") {
            EXPECT_EQ(root.Count(), 0);
        }
        return error;
    }

    QByteArray FGolden;
    QStringList FBoxes;
    TQapErrorBoxHook FPreviousBox;
};

// Gives the four bytes in the little-endian order of the file, whatever the byte order of the
// machine. Negative values take their two's complement form, so -1 becomes FF FF FF FF.
QByteArray Int32(int32_t value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian<int32_t>(value, bytes.data());
    return bytes;
}

} // namespace

TEST_F(ConstructionLibraryTest, LibraryBuiltInCodeEqualsTheGoldenFile) {
    const QByteArray bytes = SaveBytes(*MakeLibrary());
    if (bytes != FGolden) {
        // On a mismatch the bytes just produced are left in the working directory, where they can
        // be compared with the golden file.
        QFile out(QDir::current().filePath(QStringLiteral("Library.actual.ccl")));
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
    }
    EXPECT_EQ(bytes, FGolden);
    // The header: tag, version 3, zeros up to 128; then the root's version 3 and one child.
    EXPECT_EQ(FGolden.left(10), Hex("56 54 43 43 4c 46 03 00 00 00"));
    // The tag takes 6 bytes and the version 4, which leaves 118 of the 128 header bytes.
    EXPECT_EQ(FGolden.mid(10, 118), QByteArray(118, '\0'));
    EXPECT_EQ(FGolden.mid(128, 8), Hex("03 00 00 00 01 00 00 00"));
    // The construction's GUID in the Windows byte order, then its record of version 3.
    EXPECT_EQ(FGolden.mid(136, 20), Hex("41 64 B2 2C 8E F5 1A 45 AD 91 ED CC 49 B2 DE 15 03 00 00 00"));
    // Name "Тест": 8 bytes of UTF-16LE.
    EXPECT_EQ(FGolden.mid(156, 12), Hex("08 00 00 00 22 04 35 04 41 04 42 04"));
}

TEST_F(ConstructionLibraryTest, LoadingTheGoldenFileGivesTheTreeAndSavesTheSameBytes) {
    TCulvertConstructions root;
    LoadBytes(root, FGolden);
    ASSERT_EQ(root.Count(), 1);
    // The cast succeeds only if the loader made the node through the registered factory and not as
    // a plain TCulvertConstruction.
    auto* construction = dynamic_cast<TTestConstruction*>(root.GetChild(0));
    ASSERT_NE(construction, nullptr);
    EXPECT_EQ(construction->GetClassGUID(), culvertguids::BoxCulvertConstruction);
    EXPECT_EQ(construction->GetCaption(), QStringLiteral("Тестовая конструкция"));
    ASSERT_EQ(construction->Count(), 2);

    auto* group = construction->FindChild(GroupWithTable);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(dynamic_cast<TCulvertConstructionGroup*>(group), nullptr);
    EXPECT_EQ(group->GetName(), QStringLiteral("Звенья"));
    EXPECT_EQ(group->GetRecordStructure(), QStringLiteral("Звенья.htf"));
    ASSERT_NE(group->GetTable(), nullptr);
    EXPECT_EQ(group->GetTable()->RecSize(), 10);
    ASSERT_EQ(group->GetTable()->RowCount(), 2);
    QByteArray rec(10, '\0');
    group->GetTable()->GetRecord(1, rec.data());
    // Index 1 is the second row, counted from 0. The comparison covers the padding and the
    // negative number as well.
    EXPECT_EQ(rec, Row(-2, "xyz"));

    ASSERT_EQ(group->Count(), 1);
    auto* item = group->GetChild(0);
    EXPECT_NE(dynamic_cast<TCulvertConstructionItem*>(item), nullptr);
    // An item has no table of its own but hands out its group's, so the pointers are equal. The
    // item nested in it reaches the same table through two levels.
    EXPECT_EQ(item->GetTable(), group->GetTable());
    EXPECT_EQ(item->GetRecordStructure(), QStringLiteral("(KM,N,8);"));
    ASSERT_EQ(item->Count(), 1);
    EXPECT_EQ(item->GetChild(0)->GetTable(), group->GetTable());
    EXPECT_EQ(item->GetChild(0)->GetClassGUID(), culvertguids::Item);

    auto* bare = construction->FindChild(GroupWithoutTable);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetTable(), nullptr);
    EXPECT_EQ(bare->GetRecordStructure(), QString());

    // Saving what was loaded must lose nothing, including the empty group and the nested item.
    EXPECT_EQ(SaveBytes(root), FGolden);
}

TEST_F(ConstructionLibraryTest, ItemsAreWrittenWithTheItemGuidWhateverWasRead) {
    // The item below the item carries the item GUID; any other GUID there reads as an item too.
    QByteArray bytes = FGolden;
    const qsizetype first = OffsetOf(culvertguids::Item);
    // The search resumes 16 bytes on, just behind the first GUID, to find that of the inner item.
    const qsizetype second = bytes.indexOf(GuidToWindowsBytes(culvertguids::Item), first + 16);
    ASSERT_GT(second, first);
    bytes.replace(second, 16, GuidToWindowsBytes(Stranger));
    TCulvertConstructions root;
    LoadBytes(root, bytes);
    // The foreign GUID is gone after loading and saving, so the result equals the untouched golden
    // file and not the patched bytes.
    EXPECT_EQ(SaveBytes(root), FGolden);
}

TEST_F(ConstructionLibraryTest, HeaderChecks) {
    QByteArray lower = FGolden;
    // The tag is compared with regard to case, so lower-case letters make the file a damaged one.
    lower.replace(0, 6, "vtcclf");
    EXPECT_EQ(LoadError(lower), Damaged);
    // Versions up to 3 load, even 0 and -1, because the number is compared as a signed value
    // against an upper bound. Version 4 is refused with a message of its own.
    for (int32_t version : {0, 1, 2, 3, -1}) {
        QByteArray bytes = FGolden;
        bytes.replace(6, 4, Int32(version));
        EXPECT_EQ(LoadError(bytes), "<no exception>") << version;
    }
    QByteArray newer = FGolden;
    newer.replace(6, 4, Int32(4));
    EXPECT_EQ(LoadError(newer), "Данные имеют неподдерживаемую версию");
    // One byte short of the 128-byte header counts as damage and does not give the stream's read
    // error.
    EXPECT_EQ(LoadError(FGolden.left(127)), Damaged);
}

// Patches the version of one record and leaves the rest of its bytes alone. In these cases a
// record is read if its version is 0 or the node's own, which is 2 for a group and 3 for a
// construction. Version 3 is thus right for a construction and wrong for a group or an item.
TEST_F(ConstructionLibraryTest, RecordVersions) {
    struct Case {
        QUuid Guid; // the record follows this GUID
        int32_t Version;
        bool Read;
    } cases[] = {
        {GroupWithTable, 0, true},
        {GroupWithTable, 1, false},
        {GroupWithTable, 2, true},
        {GroupWithTable, 3, false},
        {culvertguids::BoxCulvertConstruction, 0, true},
        {culvertguids::BoxCulvertConstruction, 1, false},
        {culvertguids::BoxCulvertConstruction, 3, true},
        {culvertguids::BoxCulvertConstruction, 4, false},
        {culvertguids::Item, 1, false},
        {culvertguids::Item, 3, false},
    };
    for (const Case& c : cases) {
        QByteArray bytes = FGolden;
        // The version is the int32 right behind the 16 bytes of the GUID.
        bytes.replace(OffsetOf(c.Guid) + 16, 4, Int32(c.Version));
        EXPECT_EQ(LoadError(bytes), c.Read ? "<no exception>" : Damaged)
            << c.Guid.toString().toStdString() << " " << c.Version;
    }
}

TEST_F(ConstructionLibraryTest, UnknownConstructionGuidStopsTheLoad) {
    QByteArray bytes = FGolden;
    // 136 is the header of 128 bytes plus the root's version and child count, 4 bytes each.
    bytes.replace(136, 16, GuidToWindowsBytes(Stranger));
    EXPECT_EQ(LoadError(bytes), Unknown);
    // The untouched file fails in the same way once its class is no longer registered, so
    // registration must precede loading.
    UnregisterCulvertConstruction(culvertguids::BoxCulvertConstruction);
    EXPECT_EQ(LoadError(FGolden), Unknown);
}

TEST_F(ConstructionLibraryTest, FailedLoadLeavesTheRootAsItWas) {
    TCulvertConstructions root;
    LoadBytes(root, FGolden);
    TCulvertsConstructionLibraryNode* before = root.GetChild(0);
    // Only the last byte is missing, so the failure comes at the very end, when nearly the whole
    // new tree has been read.
    EXPECT_EQ(LoadError(FGolden.left(FGolden.size() - 1), &root), "Stream read error");
    ASSERT_EQ(root.Count(), 1);
    // The same pointer shows that the old child was neither replaced nor rebuilt. LoadFromStream
    // keeps the old tree on failure, whereas LoadFromFile empties it.
    EXPECT_EQ(root.GetChild(0), before);
    EXPECT_EQ(SaveBytes(root), FGolden);
}

TEST_F(ConstructionLibraryTest, EveryCutOfTheGoldenFileFailsCleanly) {
    // The loop stops before the full size, which is the one length that loads. LoadError also
    // checks for each cut that the root stays empty.
    for (qsizetype size = 0; size < FGolden.size(); ++size)
        EXPECT_NE(LoadError(FGolden.left(size)), "<no exception>") << size;
}

TEST_F(ConstructionLibraryTest, CraftedCountsSizesAndNestingAreRefused) {
    const QByteArray header = FGolden.left(128);
    const QByteArray guid = GuidToWindowsBytes(culvertguids::BoxCulvertConstruction);
    const QByteArray groupGuid = GuidToWindowsBytes(GroupWithTable);
    // A construction record: version 3, empty name and caption, then Tail.
    const auto construction = [&](const QByteArray& tail) {
        // After the header come the root's version 3 and child count 1, then the GUID, version 3
        // and two text lengths of 0. Tail therefore starts with the construction's own child
        // count.
        return header + Int32(3) + Int32(1) + guid + Int32(3) + Int32(0) + Int32(0) + tail;
    };
    // A group record with empty texts, record size Size, then Tail.
    const auto group = [&](int32_t size, const QByteArray& tail) {
        // With record size 0 no table follows and Tail is just the child count. Otherwise Tail
        // also holds the table, with its own record size and row count, before the child count.
        return groupGuid + Int32(2) + Int32(0) + Int32(0) + Int32(size) + tail;
    };

    // The count promises over two billion children but only 16 bytes follow. It must be refused
    // before memory is reserved for it or a loop runs that far. A negative count is refused alike.
    EXPECT_EQ(LoadError(header + Int32(3) + Int32(0x7FFFFFFF) + guid), Damaged);
    EXPECT_EQ(LoadError(header + Int32(3) + Int32(-1)), Damaged);
    EXPECT_EQ(LoadError(construction(Int32(0x7FFFFFFF))), Damaged);
    // A record size of 2^30 with an empty table.
    EXPECT_EQ(LoadError(construction(Int32(1) + group(1 << 30, Int32(0) + Int32(4) + Int32(0) + Int32(0)))),
              Damaged);
    // A table whose row count needs more bytes than remain.
    EXPECT_NE(LoadError(construction(Int32(1) + group(4, Int32(0) + Int32(4) + Int32(1 << 29) + Int32(0)))),
              "<no exception>");
    // A table stored with a larger record size than its group's.
    EXPECT_NE(LoadError(construction(Int32(1) + group(4, Int32(0) + Int32(8) + Int32(0) + Int32(0)))),
              "<no exception>");
    // Texts longer than the file.
    EXPECT_NE(LoadError(header + Int32(3) + Int32(1) + guid + Int32(3) + Int32(0x7FFFFFF0) + Int32(0)),
              "<no exception>");
    // A small table is fine, as is a record size at the limit.
    EXPECT_EQ(
        LoadError(construction(Int32(1) + group(4, Int32(0) + Int32(4) + Int32(1) + Int32(7) + Int32(0)))),
        "<no exception>");
    EXPECT_EQ(LoadError(construction(Int32(1) + group(TCulvertConstructionGroup::MaxRecordSize,
                                                      Int32(0) + Int32(4) + Int32(0) + Int32(0)))),
              "<no exception>");

    // 10,000 groups, each the only child of the one before.
    QByteArray nested;
    // One such group takes 36 bytes, so the nesting needs only about 360 KB of input. It has to
    // end in an ordinary error and not exhaust the stack.
    const int depth = 10000;
    for (int i = 0; i < depth; ++i)
        nested += group(0, Int32(1));
    // The last group still announces a child that does not follow; its count is the final 4 bytes
    // and is replaced by 0.
    nested.chop(4);
    nested += Int32(0);
    EXPECT_EQ(LoadError(construction(Int32(1) + nested)), Damaged);

    // Nesting up to the limit loads.
    QByteArray allowed;
    // The construction itself takes one level, which leaves MaxLibraryDepth - 1 for the groups.
    for (int i = 0; i < TCulvertsConstructionLibraryNode::MaxLibraryDepth - 1; ++i)
        allowed += group(0, Int32(1));
    allowed.chop(4);
    allowed += Int32(0);
    EXPECT_EQ(LoadError(construction(Int32(1) + allowed)), "<no exception>");
    // The innermost count changes from 0 to 1 and one more group follows: a single level too many
    // is refused.
    EXPECT_EQ(LoadError(construction(Int32(1) + allowed.chopped(4) + Int32(1) + group(0, Int32(0)))),
              Damaged);
}

TEST_F(ConstructionLibraryTest, LoadFromFile) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("CulvertConstructions.ccl"));
    {
        // The block closes the file and so writes out its buffer before LoadFromFile opens it
        // again.
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FGolden);
    }
    TCulvertConstructions root;
    EXPECT_TRUE(root.LoadFromFile(good));
    EXPECT_EQ(root.Count(), 1);
    EXPECT_TRUE(FBoxes.isEmpty());

    // A damaged file: the error box, false, and nothing half-loaded.
    const QString bad = dir.filePath(QStringLiteral("Damaged.ccl"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FGolden.left(FGolden.size() - 3));
    }
    EXPECT_FALSE(root.LoadFromFile(bad));
    // The root held the good library until now, so a failed load from a file also removes the
    // earlier content.
    EXPECT_EQ(root.Count(), 0);
    EXPECT_EQ(FBoxes, QStringList{QStringLiteral("Stream read error")});

    FBoxes.clear();
    // A file that does not exist is reported through the error box too, not by an exception that
    // reaches the caller.
    EXPECT_FALSE(root.LoadFromFile(dir.filePath(QStringLiteral("Missing.ccl"))));
    EXPECT_EQ(root.Count(), 0);
    EXPECT_EQ(FBoxes.size(), 1);
}

TEST_F(ConstructionLibraryTest, FindChildReturnsTheLaterOfEqualGuids) {
    TCulvertConstruction construction;
    EXPECT_EQ(construction.FindChild(GroupWithTable), nullptr);
    construction.AddChild(construction.CreateChildForGUID(GroupWithTable));
    // AddChild returns the index of the new child. A second child with the same GUID is accepted
    // and does not replace the first.
    EXPECT_EQ(construction.AddChild(construction.CreateChildForGUID(GroupWithTable)), 1);
    construction.AddChild(construction.CreateChildForGUID(GroupWithoutTable));
    EXPECT_EQ(construction.FindChild(GroupWithTable), construction.GetChild(1));
    EXPECT_EQ(construction.FindChild(Stranger), nullptr);
    // Three children have the indices 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(construction.GetChild(3), EListError);
    EXPECT_THROW(construction.GetChild(-1), EListError);
}

TEST_F(ConstructionLibraryTest, NodeKindsAndTheirOperations) {
    TCulvertsConstructionLibraryNode base;
    TCulvertConstructions root;
    TCulvertConstruction construction;
    TCulvertConstructionGroup group(GroupWithTable);
    auto item = group.CreateChildForGUID(culvertguids::Item);

    EXPECT_EQ(base.GetClassGUID(), QUuid(QStringLiteral("{E623E6B0-9BAF-4BC6-B6BC-5ABF1F1E527C}")));
    EXPECT_EQ(construction.GetClassGUID(), culvertguids::BaseNode);
    EXPECT_EQ(root.GetClassGUID(), QUuid(QStringLiteral("{0657CDCC-6483-4B67-B45C-26E8C754A0B7}")));
    EXPECT_EQ(item->GetClassGUID(), QUuid(QStringLiteral("{986AD52C-3A38-4632-B55C-18A0C464E28B}")));
    EXPECT_EQ(group.GetClassGUID(), GroupWithTable);
    EXPECT_EQ(base.ObjectVersion(), 2);
    EXPECT_EQ(group.ObjectVersion(), 2);
    EXPECT_EQ(item->ObjectVersion(), 2);
    EXPECT_EQ(construction.ObjectVersion(), 3);
    EXPECT_EQ(root.ObjectVersion(), 3);

    // The child factories.
    EXPECT_EQ(ErrorOf([&] { base.CreateChildForGUID(GroupWithTable); }), Unknown);
    // A construction creates a group for whatever GUID it is given, even that of an item. A group
    // creates an item for the item GUID and a nested group for a foreign one, and an item creates
    // only items.
    EXPECT_NE(
        dynamic_cast<TCulvertConstructionGroup*>(construction.CreateChildForGUID(culvertguids::Item).get()),
        nullptr);
    EXPECT_NE(dynamic_cast<TCulvertConstructionGroup*>(group.CreateChildForGUID(Stranger).get()), nullptr);
    EXPECT_NE(dynamic_cast<TCulvertConstructionItem*>(item->CreateChildForGUID(GroupWithTable).get()),
              nullptr);

    // Tables and record structures only where a node keeps them.
    const std::string notUsed = "Данный метод в данном классе не используется";
    // The casts give the elements of the braced list one common type, without which the loop could
    // not deduce it.
    for (TCulvertsConstructionLibraryNode* node :
         {static_cast<TCulvertsConstructionLibraryNode*>(&base),
          static_cast<TCulvertsConstructionLibraryNode*>(&root), item.get()})
        EXPECT_EQ(ErrorOf([&] { node->SetTable(std::make_unique<TArray>(4, nullptr)); }), notUsed);
    EXPECT_EQ(ErrorOf([&] { root.SetRecordStructure(QStringLiteral("x")); }), notUsed);
    EXPECT_EQ(ErrorOf([&] { base.SetRecordStructure(QStringLiteral("x")); }), notUsed);
    // An item refuses a table of its own but keeps its own record structure.
    item->SetRecordStructure(QStringLiteral("(A,N,8);"));
    EXPECT_EQ(item->GetRecordStructure(), QStringLiteral("(A,N,8);"));

    // An item sees whatever table its group has now.
    EXPECT_EQ(item->GetTable(), nullptr);
    group.SetTable(std::make_unique<TArray>(4, nullptr));
    EXPECT_EQ(item->GetTable(), group.GetTable());
    // The group drops its first table here. The item must ask its group on each call, as a
    // remembered pointer would refer to the old table.
    group.SetTable(std::make_unique<TArray>(8, nullptr));
    EXPECT_EQ(item->GetTable()->RecSize(), 8);

    EXPECT_NE(ErrorOf([&] { base.Reserved(); }).find("Внутренняя ошибка системы!"), std::string::npos);
}
