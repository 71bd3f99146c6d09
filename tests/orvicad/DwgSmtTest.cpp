/*
 * Checks how the services named for a drawing entity are stored, read back and turned into
 * handlers that take part in grips, painting, verbs and copying. Small builders produce the stored
 * bytes; the fixture puts them into a storage and registers two handler factories. Rebuilding the
 * manager reads the entity's list, looks up each name, creates the handlers and regenerates them,
 * after which the manager passes calls on in list order. Handlers and the message box hook write
 * to one shared log, so a test that compares exact calls clears it after the rebuild.
 */
#include "SmtTestStreams.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/DwgSmtHandlerManager.h"
#include "orvicad/core/DwgSmtServiceListStorage.h"
#include "orvicad/core/JoinPath.h"
#include "orvicad/core/SmtStorage.h"
#include "qfc/QfcStreamUtils.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace smttest;
using testsupport::ErrorOf;
using testsupport::Hex;

namespace {

// Expected for a wrong tag, a negative count or a value that is no byte block. A stream that
// merely ends too soon gives the stream's own error instead.
const std::string ListReadError =
    "Не удалось загрузить список поддерживаемых сервисов TServiceListStorage.ReadStreamError.";
const std::string ListVersionError =
    "Не поддерживаемая версия списка поддерживаемых сервисов TServiceListStorage.ReadStreamError.";

// Builds a list stream: a four-byte tag, an int32 version, an int32 count, then the names. The
// count therefore starts at byte 8, which the damaged-stream test relies on. Version and tag can
// be overridden to make streams that must be refused; the tag needs at least four characters.
QByteArray Strl(const QStringList& names, int32_t version = 1, const char* tag = "STRL") {
    TMemoryStream s;
    s.WriteBuffer(tag, 4);
    WriteStreamInt32(s, version);
    WriteStreamInt32(s, int32_t(names.size()));
    for (const QString& name : names)
        WriteStreamAnsiString(s, name);
    return s.Data();
}

// The byte block an entity's service list is stored in: an uninterpreted int32, then the list.
QByteArray ServicesBlock(const QStringList& names, int32_t version = 1) {
    return Hex("2a000000") + Strl(names, version);
}

// An entity made of plain fields, so a test can change what the manager sees between two calls.
// The storage and the service list are borrowed and must outlive their use.
class TTestEntity : public IDwgSmtEntity {
public:
    bool SmtEntityInCollection() const override { return InCollection; }
    int64_t SmtEntityId() const override { return Id; }
    TSmtStorage* SmtEntityStorage() const override { return Storage; }
    TDwgSmtServiceList* SmtEntityServices() const override { return Services; }

    bool InCollection = true;
    // Zero stands for an entity without stored semantics; StoreServices replaces it with the id of
    // a real object.
    int64_t Id = 0;
    TSmtStorage* Storage = nullptr;
    TDwgSmtServiceList* Services = nullptr;
};

// A handler that records what it is asked.
class TTestHandler : public TDwgSmtService {
public:
    // The log is held by reference and shared by the handlers, which is what makes the order of
    // calls across them visible.
    TTestHandler(IDwgSmtEntity& entity, QString name, int32_t grips, QStringList& log)
        : TDwgSmtService(entity), Name(std::move(name)), Grips(grips), Log(log) {}

    void Regenerate() override {
        // Logged before the throw, so a failed regeneration still shows up as attempted.
        Log << Name + " regenerate";
        if (FailRegenerate)
            throw Exception(QStringLiteral("broken"));
    }
    // The index recorded is the one the handler receives, so the log shows whether the manager has
    // converted its running number to the handler's own.
    int32_t GetGripPoint(int32_t index, TVec3& point) override {
        point = TVec3{double(index), 0, 0};
        Log << Name + " grip " + QString::number(index);
        return 1;
    }
    bool AllowDefaultGrips() override { return Ask("grips"); }
    bool AllowDefaultPaint() override { return Ask("paint"); }
    bool AllowDefaultCopy() override { return Ask("copy"); }
    bool AllowDefaultTransform() override { return Ask("transform"); }
    bool AllowSnapSegments() override { return Ask("segments"); }
    bool AllowEndPoints() override { return Ask("ends"); }
    bool AllowMiddlePoints() override { return Ask("middles"); }
    bool AllowPerpendicularPoints() override { return Ask("perpendiculars"); }
    bool AllowTangentPoints() override { return Ask("tangents"); }
    bool AllowInsertionPoints() override { return Ask("insertions"); }
    // The grip number also serves as a signature: Paint and IntersectsFrame return it and
    // ExecuteVerb returns ten times it, so a result reveals which handler it came from.
    int32_t GripCount() override { return Grips; }
    bool AllowDeleteVerb(const QUuid&) override { return Ask("delete"); }
    int32_t Paint(TCadPen*, int32_t, double, const TCadFrame&, int32_t) override { return Grips; }
    void MoveGrip(int32_t index, const TCadPos&, double dx, double) override {
        Log << Name + " move " + QString::number(index) + " " + QString::number(dx);
    }
    void CopyToBlock(TDwgBlock*) override { Log << Name + " copy"; }
    void NotifyChanged() override { Log << Name + " changed"; }
    int32_t BuildVerbs(TDwgSmtVerb* verbs, const QUuid&) override {
        // The id is derived from the name, so handlers with different names offer different verbs
        // and the same name gives the same id on each call.
        verbs->AddVerb(QUuid::createUuidV5(QUuid(), Name))->SetCaption(Name);
        return 0;
    }
    int32_t ExecuteVerb(const QUuid&, const QUuid&) override { return Grips * 10; }
    void Transform(const TMatrix4&) override { Log << Name + " transform"; }
    bool CanDelete() override { return true; }
    void AddSnapSegments(const TCadFrame&, TArcList*, TLineList*) override {}
    void AddEndPoints(TPointList*) override { Log << Name + " ends"; }
    void AddMiddlePoints(TPointList*) override {}
    void AddPerpendicularPoints(const TCadFrame&, const TCadPos&, TPointList*, const TCadPos&) override {}
    void AddTangentPoints(const TCadPos&, TPointList*) override {}
    void AddInsertionPoints(TPointList*) override {}
    int32_t IntersectsFrame(const TCadFrame&) override { return Grips; }

    // Common answer to the permission questions. It logs before answering, so a refusing handler
    // appears in the log too, and those after it must not.
    bool Ask(const char* what) {
        Log << Name + " allow " + what;
        return Allow;
    }

    QString Name;
    int32_t Grips;
    QStringList& Log;
    bool Allow = true;
    bool FailRegenerate = false;
};

// A drawing's storage with the services node and an entity whose semantics hold a service list.
class HandlerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TImage image;
        // The storage needs the path SystemFiles\Services, the one SmtServicesPath gives; without
        // that node a rebuild fails with a path error. The counter set below lies above the node
        // numbers 2 and 3 used here.
        image.Root.Children = {TNode{2, QStringLiteral("SystemFiles"), std::nullopt, {TNode{3, "Services"}}}};
        image.NodeCounter = 4;
        Load(storage, Bytes(image));
        entity.Storage = &storage;
        entity.Services = &services;
        // The first member is a class name, which turns up in the error box; the name a stored
        // list refers to is the one registered below.
        twoGrips = {QStringLiteral("TTwoGrips"), [this](IDwgSmtEntity& e) { return Make(e, "two", 2); }};
        threeGrips = {QStringLiteral("TThreeGrips"),
                      [this](IDwgSmtEntity& e) { return Make(e, "three", 3); }};
        // The list keeps the address of the class record, so the records are fixture members and
        // not locals. The two names differ in case on purpose, as lookup ignores it.
        services.AddService(QStringLiteral("Grips2"), &twoGrips);
        services.AddService(QStringLiteral("grips3"), &threeGrips);
        // Message boxes end up in the log with caption, flags and text, so a test can check them
        // without a user. The return value 1 answers the box.
        previousHook = SetMessageBoxHook([this](const QString& text, const QString& caption, uint16_t flags) {
            log << "box " + caption + " " + QString::number(flags) + ": " + text;
            return 1;
        });
    }
    // The hook captures the fixture, so it must be taken out before the fixture is destroyed.
    void TearDown() override { SetMessageBoxHook(previousHook); }

    std::unique_ptr<TDwgSmtService> Make(IDwgSmtEntity& e, const char* name, int32_t grips) {
        auto handler = std::make_unique<TTestHandler>(e, QString::fromLatin1(name), grips, log);
        // Ownership goes to the caller; this raw pointer only lets a test change a handler later.
        // It is valid as long as that handler lives, and entries are added in creation order and
        // not removed by a rebuild.
        made.push_back(handler.get());
        return handler;
    }

    // Gives the entity stored semantics whose service list is Block.
    void StoreServices(const QByteArray& block) {
        // Each call creates a new object and points the entity to it, so a second call replaces
        // the list the entity sees and leaves the earlier object in the storage.
        entity.Id = storage.CreateObject();
        TDataItem value;
        value.SetAsBinary(block);
        storage.SetObjectData(entity.Id, SmtServicesPath(), value);
    }

    TSmtStorage storage;
    TDwgSmtServiceList services;
    TTestEntity entity;
    TDwgSmtServiceClass twoGrips, threeGrips;
    std::vector<TTestHandler*> made;
    QStringList log;
    TMessageBoxHook previousHook;
};

} // namespace

// AddVerb returns the new child, so a tree is built by calling it on the result. The child's
// address stays the same when a sibling is added, which the comparison with first checks.
TEST(DwgSmtVerb, VerbsFormATree) {
    TDwgSmtVerb root{QUuid()};
    TDwgSmtVerb* first = root.AddVerb(DeleteVerbId);
    first->AddVerb(QUuid())->SetText(QStringLiteral("t"));
    root.AddVerb(QUuid());
    EXPECT_EQ(root.Count(), 2);
    EXPECT_EQ(root.GetVerb(0), first);
    EXPECT_EQ(first->GetVerb(0)->Text(), "t");
    EXPECT_EQ(first->Caption(), "");
    EXPECT_EQ(first->Flags(), 0);
    EXPECT_EQ(DeleteVerbId, QUuid(QStringLiteral("{F7D9DA45-6445-4015-BDA1-9413338FCD8B}")));
    // With two children the valid indexes are 0 and 1; index 2 raises an error instead of
    // returning null.
    EXPECT_EQ(ErrorOf([&] { root.GetVerb(2); }), "List index out of bounds (2)");
}

TEST(DwgSmtServiceList, FindsServicesWithoutRegardToCase) {
    TDwgSmtServiceList list;
    // No factory is needed, because finding a service compares names and does not create anything.
    TDwgSmtServiceClass cls{QStringLiteral("TLabel"), nullptr};
    // A Cyrillic name shows that case is ignored beyond the ASCII letters.
    list.AddService(QStringLiteral("Подпись"), &cls);
    EXPECT_EQ(list.FindService(QStringLiteral("подпись")), &cls);
    EXPECT_EQ(list.FindService(QStringLiteral("ПОДПИСЬ")), &cls);
    EXPECT_EQ(list.FindService(QStringLiteral("Other")), nullptr);
}

TEST(ServiceListStorage, ReadsTheStrlStream) {
    TServiceListStorage list;
    // Loading replaces the contents: with this item kept, the count below would be 4 and not 3.
    list.AddItem()->Name = QStringLiteral("old");
    TMemoryStream s(Strl({QStringLiteral("Подпись"), QString(), QStringLiteral("B")}));
    list.LoadFromStream(s);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItem(0)->Name, "Подпись");
    // An empty name is still an item of the list; it is passed over only when handlers are built.
    EXPECT_EQ(list.GetItem(1)->Name, "");
    // The length is given explicitly because the tag is stored as four bytes with no terminating
    // zero.
    EXPECT_EQ(QByteArray(list.Header().Tag, 4), "STRL");
    EXPECT_EQ(list.Header().Version, 1);
}

TEST(ServiceListStorage, RefusesDamagedStreamsAndKeepsNoItems) {
    QByteArray negative = Strl({});
    // Bytes 8 to 11 hold the count, and ffffffff reads as -1, which is refused before any name is
    // read.
    negative.replace(8, 4, Hex("ffffffff"));
    QByteArray huge = Strl({});
    // In little-endian order this is 2147483647, a count that is positive but has no names behind
    // it. The error comes from running out of bytes.
    huge.replace(8, 4, Hex("ffffff7f"));
    // Cutting at 5 bytes ends the stream inside the version. Cutting at 15 leaves the 12-byte
    // header and 3 bytes of the first name's record.
    const std::vector<std::pair<QByteArray, std::string>> cases = {
        {Strl({"A"}, 1, "STRX"), ListReadError},
        {Strl({"A"}, 2), ListVersionError},
        {Strl({"A"}).left(5), "Stream read error"},
        {Strl({"ABC"}).left(15), "Stream read error"},
        {negative, ListReadError},
        {huge, "Stream read error"},
    };
    for (const auto& [bytes, message] : cases) {
        TServiceListStorage list;
        // An item present beforehand shows that a failed load also drops what the list held, so no
        // caller goes on with a stale list.
        list.AddItem();
        TMemoryStream s(bytes);
        EXPECT_EQ(ErrorOf([&] { list.LoadFromStream(s); }), message)
            << testsupport::ToHex(bytes).toStdString();
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST(ServiceListStorage, ReadsFromAByteBlockValue) {
    TServiceListStorage list;
    // A missing value and a value of another type are reported in the same way, as an unreadable
    // list.
    EXPECT_EQ(ErrorOf([&] { list.LoadFromDataItem(nullptr); }), ListReadError);
    TDataItem value;
    value.SetAsInteger(1);
    EXPECT_EQ(ErrorOf([&] { list.LoadFromDataItem(&value); }), ListReadError);
    // The block starts with an int32 before the tag; if it were not split off first, the tag check
    // would fail.
    value.SetAsBinary(ServicesBlock({QStringLiteral("Grips2")}));
    list.LoadFromDataItem(&value);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0)->Name, "Grips2");
}

// The first four bytes become the header, read in little-endian order: 01 02 03 04 gives
// 0x04030201. The remaining eight bytes go to the stream unchanged.
TEST(ServiceListStorage, BinaryItemToStreamSplitsOffTheHeader) {
    TDataItem value;
    value.SetAsBinary(Hex("01020304 05060708 090a0b0c"));
    TMemoryStream s;
    int32_t header = 0;
    BinaryItemToStream(value, s, header);
    EXPECT_EQ(header, 0x04030201);
    EXPECT_EQ(s.Data(), Hex("05060708 090a0b0c"));

    value.SetAsBinary(QByteArray());
    // A value other than 0 beforehand proves that the call itself sets the header for an empty
    // block.
    header = 5;
    BinaryItemToStream(value, s, header);
    EXPECT_EQ(header, 0);
    // An empty block is accepted, but one to three bytes are too few for the header and raise an
    // error.
    for (const char* shortBlock : {"01", "0102", "010203"}) {
        value.SetAsBinary(Hex(shortBlock));
        try {
            BinaryItemToStream(value, s, header);
            // Reached only if no exception was thrown, which would otherwise let the test pass
            // unnoticed.
            ADD_FAILURE() << shortBlock;
        } catch (const EOleError& e) {
            EXPECT_EQ(e.ErrorCode(), STG_E_INVALIDPARAMETER);
        }
    }
}

TEST(JoinPath, JoinsPartsWithBackslashes) {
    // No parts at all give a single backslash, not an empty string; a single part gets no
    // separator.
    EXPECT_EQ(JoinPath({}), "\\");
    EXPECT_EQ(JoinPath({QStringLiteral("A")}), "A");
    EXPECT_EQ(JoinPath({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}), "A\\B\\C");
    EXPECT_EQ(SmtServicesPath(), "SystemFiles\\Services");
}

TEST_F(HandlerManagerTest, AnEntityWithoutSemanticsIsAllowedEverythingAndOffersDelete) {
    TDwgSmtHandlerManager manager(entity);
    // The saved bytes are compared after the rebuild, because rebuilding an entity without
    // semantics must not write anything to the storage.
    const QByteArray before = Saved(storage);
    manager.Rebuild();
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_EQ(Saved(storage), before);
    // Permission is refused only by a handler, so without handlers each question is answered with
    // yes.
    EXPECT_TRUE(manager.AllowDefaultGrips() && manager.AllowDefaultPaint() && manager.AllowDefaultCopy() &&
                manager.AllowDefaultTransform() && manager.AllowSnapSegments() && manager.AllowEndPoints() &&
                manager.AllowMiddlePoints() && manager.AllowPerpendicularPoints() &&
                manager.AllowTangentPoints() && manager.AllowInsertionPoints() &&
                manager.AllowDeleteVerb(QUuid()));
    TDwgSmtVerb verbs{QUuid()};
    manager.BuildVerbs(&verbs, QUuid());
    ASSERT_EQ(verbs.Count(), 1);
    EXPECT_EQ(verbs.GetVerb(0)->Id(), DeleteVerbId);
    EXPECT_EQ(verbs.GetVerb(0)->Caption(), "Удалить");
    // Values that no handler would produce show that a grip that is not found returns 0 and leaves
    // the point as it was.
    TVec3 point{7, 8, 9};
    EXPECT_EQ(manager.GetGrip(0, point), 0);
    EXPECT_EQ(point, (TVec3{7, 8, 9}));
    EXPECT_EQ(manager.GripCount(), 0);
    EXPECT_EQ(manager.ExecuteVerb(DeleteVerbId, QUuid()), 0);
    EXPECT_EQ(manager.Paint(nullptr, 1, 1.0, TCadFrame{}, 1), 0);
    EXPECT_EQ(manager.IntersectsFrame(TCadFrame{}), 0);
    EXPECT_TRUE(log.isEmpty());

    // Stored semantics without a service list: the default is no value, which is no byte block.
    entity.Id = storage.CreateObject();
    EXPECT_EQ(ErrorOf([&] { manager.Rebuild(); }), ListReadError);
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(HandlerManagerTest, RegisteredServicesBecomeHandlersInListOrder) {
    // Four names give two handlers: the first and last match registered services in another case,
    // while the empty and the unknown name are skipped without an error.
    StoreServices(ServicesBlock(
        {QStringLiteral("grips2"), QString(), QStringLiteral("Unknown"), QStringLiteral("GRIPS3")}));
    TDwgSmtHandlerManager manager(entity);
    manager.Rebuild();
    ASSERT_EQ(manager.Count(), 2);
    // The cast is valid because Make creates nothing but TTestHandler objects.
    EXPECT_EQ(static_cast<TTestHandler*>(manager.GetHandler(0))->Name, "two");
    EXPECT_EQ(log, (QStringList{"two regenerate", "three regenerate"}));

    // The stored list is still there, but an entity outside a collection gets no handlers, and the
    // rebuild drops those it had.
    entity.InCollection = false;
    manager.Rebuild();
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(HandlerManagerTest, GripsAreNumberedOnAcrossTheHandlers) {
    StoreServices(ServicesBlock({QStringLiteral("Grips2"), QStringLiteral("Grips3")}));
    TDwgSmtHandlerManager manager(entity);
    manager.Rebuild();
    // The rebuild has already logged two regenerations, which would otherwise precede the calls
    // compared below.
    log.clear();
    // The handlers have 2 and 3 grips, so numbers 0 and 1 belong to the first and 2 to 4 to the
    // second. Number 3 reaches the second handler as 3 - 2 = 1.
    EXPECT_EQ(manager.GripCount(), 5);
    TVec3 point;
    EXPECT_EQ(manager.GetGrip(1, point), 1);
    EXPECT_EQ(manager.GetGrip(3, point), 1);
    point = TVec3{7, 7, 7};
    EXPECT_EQ(manager.GetGrip(5, point), 0);
    EXPECT_EQ(manager.GetGrip(-1, point), 0);
    EXPECT_EQ(point, (TVec3{7, 7, 7}));
    manager.MoveGrip(4, TCadPos{}, 2.5, 0);
    // Number 9 lies beyond the last grip, so no handler is called and the log gets no entry.
    manager.MoveGrip(9, TCadPos{}, 1, 0);
    EXPECT_EQ(log, (QStringList{"two grip 1", "three grip 1", "three move 2 2.5"}));
    // The answer is the second handler's 3 * 10, neither the first handler's 20 nor a sum of 50.
    // Paint likewise gives 3 and not 5.
    EXPECT_EQ(manager.ExecuteVerb(QUuid(), QUuid()), 30);
    EXPECT_EQ(manager.Paint(nullptr, 1, 1.0, TCadFrame{}, 1), 3);
}

TEST_F(HandlerManagerTest, AllowAsksInOrderUpToTheFirstRefusal) {
    StoreServices(ServicesBlock({QStringLiteral("Grips2"), QStringLiteral("Grips3")}));
    TDwgSmtHandlerManager manager(entity);
    manager.Rebuild();
    log.clear();
    EXPECT_TRUE(manager.AllowEndPoints());
    // Changed only after the first question, so the log shows both cases: with consent both
    // handlers are asked, after a refusal the second is not.
    made[0]->Allow = false;
    EXPECT_FALSE(manager.AllowDefaultPaint());
    EXPECT_EQ(log, (QStringList{"two allow ends", "three allow ends", "two allow paint"}));

    TDwgSmtVerb verbs{QUuid()};
    // The first handler still refuses, and that includes the delete verb.
    manager.BuildVerbs(&verbs, QUuid());
    ASSERT_EQ(verbs.Count(), 2); // no delete verb, the handlers' own verbs
    EXPECT_EQ(verbs.GetVerb(0)->Caption(), "two");
    EXPECT_EQ(verbs.GetVerb(1)->Caption(), "three");
}

TEST_F(HandlerManagerTest, AFailedRegenerationIsShownAndTheNextHandlerGoesOn) {
    StoreServices(ServicesBlock({QStringLiteral("Grips2"), QStringLiteral("Grips3")}));
    TDwgSmtHandlerManager manager(entity);
    manager.Rebuild();
    log.clear();
    // Set after the rebuild, which regenerates as well and would already have shown the box.
    made[0]->FailRegenerate = true;
    manager.Regenerate();
    // The box text ends with the class name of the failing service and not with the exception's
    // text. The second handler's entry after it shows that the failure did not stop the loop.
    EXPECT_EQ(log,
              (QStringList{"two regenerate",
                           "box Ошибка 16: Во время выполнения регенерации ситуации произошла "
                           "ошибка.\n\rПожалуйста сохраните проект и перезапустите программу!\n\rОшибка: "
                           "TTwoGrips",
                           "three regenerate"}));

    log.clear();
    storage.DeleteObject(entity.Id); // the semantics are gone: nothing regenerates
    manager.Regenerate();
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(HandlerManagerTest, AServiceListThatCannotBeReadLeavesNoHandlers) {
    StoreServices(ServicesBlock({QStringLiteral("Grips2")}));
    TDwgSmtHandlerManager manager(entity);
    manager.Rebuild();
    ASSERT_EQ(manager.Count(), 1);

    // Version 2 is refused. The handler from the first rebuild must go too, or the entity would
    // keep working with services its current list does not confirm.
    StoreServices(ServicesBlock({QStringLiteral("Grips2")}, 2));
    EXPECT_EQ(ErrorOf([&] { manager.Rebuild(); }), ListVersionError);
    EXPECT_EQ(manager.Count(), 0);

    // A drawing whose schema has no services node.
    TSmtStorage bare;
    entity.Storage = &bare;
    // The object has to exist in the new storage, so that the rebuild gets as far as looking for
    // the path and fails there.
    entity.Id = bare.CreateObject();
    EXPECT_EQ(ErrorOf([&] { manager.Rebuild(); }), "Путь указан некорректно");
    EXPECT_EQ(manager.Count(), 0);
}
