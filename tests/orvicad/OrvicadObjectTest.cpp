/*
 * Checks the rules that drawing objects, their containers, sorted lists and event points share:
 * update brackets, the modified and read-only states, ownership and semantic ids. Small helper
 * classes write their calls into string lists owned by the test, and comparing a list afterwards
 * proves both that a call happened and in which order. The helpers keep references to those lists,
 * so a list has to be declared before the objects that write to it. Modification travels up from
 * child to owner, while the read-only state and the semantics storage are looked up from the child
 * through its owner.
 */
#include "OrvicadTestSupport.h"

#include "orvicad/core/OrvicadObject.h"
#include "qfc/QfcUtils.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using orvicadtest::TFakeSmtStorage;
using orvicadtest::TTestCadObject;
using testsupport::ErrorOf;

namespace {

const std::string ReadOnlyText =
    InternalErrorText(QStringLiteral("Попытка модификации объекта в режиме \"только для чтения\""))
        .toStdString();

// The call is logged before the sink throws, so the log shows that a failing sink was reached at
// all.
class TRecordingSink : public ICompoundObjectEvents {
public:
    TRecordingSink(QStringList& log, QString name, bool fail = false) : FLog(log), FName(name), FFail(fail) {}
    void BeforeUpdate() override { Record("before"); }
    void AfterUpdate() override { Record("after"); }

private:
    void Record(const char* what) {
        FLog << FName + ":" + what;
        if (FFail)
            throw Exception(FName + " failed");
    }
    QStringList& FLog;
    QString FName;
    bool FFail;
};

class TTestContainer : public TOrvicadContainer {
public:
    using TOrvicadContainer::TOrvicadContainer;
    QStringList Reported;

protected:
    // Collects the messages of failing sinks, so a test can see that an exception was reported and
    // not lost.
    void ReportSinkError(const QString& message) override { Reported << message; }
};

// Records its own destruction into a shared log.
class TDyingChild : public TTestCadObject {
public:
    TDyingChild(QStringList& log, QString name) : FLog(log), FName(name) {}
    ~TDyingChild() override { FLog << FName; }

private:
    QStringList& FLog;
    QString FName;
};

struct TIntItem {
    int Key;
    int Tag;
};

class TIntList : public TOrvicadList<TIntItem> {
public:
    using TOrvicadList<TIntItem>::TOrvicadList;
    // Clear has to run here and not in the base destructor: by then this class is gone, and a
    // virtual call would no longer reach its ReleaseItem.
    ~TIntList() override { Clear(); }
    // Tag is left out of the comparison, so items with equal keys are equal to the list and the
    // tag can tell them apart in the checks.
    int32_t Compare(TIntItem* a, TIntItem* b) const override { return a->Key - b->Key; }
    // Records the tag and deletes nothing, because the items belong to the test's own array,
    // vector or local variables.
    void ReleaseItem(TIntItem* item) override { Released << item->Tag; }
    QList<int> Released;
};

} // namespace

TEST(OrvicadObject, StartsIdleOwningItsSemantics) {
    TTestCadObject o;
    EXPECT_EQ(o.Flags(), TOrvicadObject::ofOwnsSemantics);
    EXPECT_EQ(o.UpdateCount(), 0);
    EXPECT_FALSE(o.GetModified());
    EXPECT_FALSE(o.SmtEnabled());
}

TEST(OrvicadObject, NestedBracketsNotifyOnceAtEachEndAndMarkModifiedAfterChanged) {
    TTestCadObject o;
    QStringList& log = o.Log;
    o.OnNotify = [&](TOrvicadObject* sender, int32_t kind) {
        EXPECT_EQ(sender, &o);
        log << QStringLiteral("notify %1 modified %2").arg(kind).arg(o.GetModified());
    };
    for (int i = 0; i < 3; ++i)
        o.BeginUpdate();
    EXPECT_TRUE(o.IsUpdating());
    for (int i = 0; i < 3; ++i)
        o.EndUpdate();
    EXPECT_FALSE(o.IsUpdating());
    // Three nested brackets give one notification at the outermost opening (1) and one at the
    // outermost closing (0), with "changed" just before the latter. The object is marked modified
    // after that, which is why the closing notification still sees 0.
    EXPECT_EQ(log, (QStringList{"notify 1 modified 0", "changed", "notify 0 modified 0"}));
    EXPECT_TRUE(o.GetModified());

    // An unbalanced closing changes nothing; the next bracket still notifies.
    log.clear();
    // The counter must stop at 0. If it fell to -1, the next BeginUpdate would raise it to 0 and
    // the bracket would no longer count as an outermost one.
    o.EndUpdate();
    EXPECT_EQ(o.UpdateCount(), 0);
    o.BeginUpdate();
    o.EndUpdate();
    EXPECT_EQ(log, (QStringList{"notify 1 modified 1", "changed", "notify 0 modified 1"}));
}

TEST(OrvicadObject, UpdateClosesTheBracketWhenTheWorkFails) {
    TTestCadObject o;
    EXPECT_THROW(o.Update([] { throw std::runtime_error("boom"); }), std::runtime_error);
    EXPECT_EQ(o.UpdateCount(), 0);
    // Work that fails may have changed part of the object already, so closing the bracket still
    // marks it modified.
    EXPECT_TRUE(o.GetModified());
    EXPECT_EQ(o.Update([] { return 7; }), 7);
}

TEST(OrvicadObject, ReadOnlyIsInheritedFromTheOwner) {
    TTestCadObject owner;
    TTestCadObject child(&owner);
    child.SetModified(true);
    owner.SetReadOnly(true);
    EXPECT_TRUE(child.GetReadOnly());
    // The read-only state hides the modified flag without clearing it: once the owner is writable
    // again, the child reports its earlier change.
    EXPECT_FALSE(child.GetModified());
    EXPECT_EQ(ErrorOf([&] { child.BeginUpdate(); }), ReadOnlyText);
    // The refusal comes before the counter rises; otherwise the child would be left inside a
    // bracket that nobody closes.
    EXPECT_EQ(child.UpdateCount(), 0);
    owner.SetReadOnly(false);
    EXPECT_TRUE(child.GetModified());

    // The object's own flag counts only without an owner.
    child.SetReadOnly(true);
    EXPECT_FALSE(child.GetReadOnly());
    TTestCadObject alone;
    alone.SetReadOnly(true);
    EXPECT_THROW(alone.CheckNotReadOnly(), Exception);
}

TEST(OrvicadObject, ModificationClimbsTheOwnerChainButClearingDoesNot) {
    TTestCadObject grandparent;
    TTestCadObject parent(&grandparent);
    TTestCadObject child(&parent);
    child.SetModified(true);
    EXPECT_TRUE(parent.GetModified());
    EXPECT_TRUE(grandparent.GetModified());
    // Clearing stays local because an owner may have other reasons to count as modified.
    child.SetModified(false);
    EXPECT_FALSE(child.GetModified());
    EXPECT_TRUE(parent.GetModified());
    EXPECT_TRUE(grandparent.GetModified());
}

TEST(OrvicadObject, SemanticsGoThroughTheStorage) {
    TFakeSmtStorage storage;
    TTestCadObject owner(nullptr, &storage);
    TTestCadObject o(&owner);
    // The object was given no storage of its own and finds its owner's. The enabled flag, in
    // contrast, is set on the object itself.
    EXPECT_EQ(o.GetSmtStorage(), &storage);
    EXPECT_FALSE(o.SmtEnabled());
    o.EnableSemantics(true);
    EXPECT_TRUE(o.SmtEnabled());

    EXPECT_EQ(ErrorOf([&] { o.DeleteSemantics(); }),
              InternalErrorText(QStringLiteral("Объект не имеет семантики (SmtId = 0)")).toStdString());
    o.CreateSemantics();
    EXPECT_EQ(o.SmtId, 1);
    EXPECT_TRUE(o.GetModified());
    EXPECT_EQ(
        ErrorOf([&] { o.CreateSemantics(); }),
        InternalErrorText(QStringLiteral("Объект уже имеет семантику (SmtId не равен 0)")).toStdString());
    o.DeleteSemantics();
    EXPECT_EQ(o.SmtId, 0); // a freed id may be handed out again: the object lets go of it
    EXPECT_EQ(storage.Log, (QStringList{"create 1", "delete 1"}));

    TTestCadObject orphan;
    EXPECT_EQ(ErrorOf([&] { orphan.CreateSemantics(); }),
              InternalErrorText(QStringLiteral("Ссылка на хранилище семантики отсутствует")).toStdString());
    TOrvicadContainer plain(nullptr);
    // A plain container has no place to keep an id, so setting one is an error and is not silently
    // ignored.
    EXPECT_EQ(ErrorOf([&] { plain.SetSmtId(5); }),
              InternalErrorText(QStringLiteral("Попытка использования механизма семантики в объекте, не "
                                               "реализующем его поддержку"))
                  .toStdString());
}

TEST(OrvicadObject, DestructionReleasesOwnedSemanticsAndNeverFails) {
    TFakeSmtStorage storage;
    {
        TTestCadObject o(nullptr, &storage);
        o.EnableSemantics(true);
        o.CreateSemantics();
    }
    EXPECT_EQ(storage.Log, (QStringList{"create 1", "delete 1"}));

    storage.Log.clear();
    // The storage now fails on deletion. An exception leaving a destructor would end the program,
    // so it has to be swallowed; the log still shows that the deletion of id 9 was tried.
    storage.FailDelete = true;
    {
        TTestCadObject o(nullptr, &storage);
        o.EnableSemantics(true);
        o.SmtId = 9;
    }
    EXPECT_EQ(storage.Log, (QStringList{"delete 9"}));

    storage.Log.clear();
    {
        TTestCadObject o(nullptr, &storage); // semantics not enabled: nothing is deleted
        o.SmtId = 3;
    }
    EXPECT_TRUE(storage.Log.isEmpty());
}

namespace {
// A descendant that keeps its own semantic id and does nothing about it in a destructor.
class TForgetfulObject : public TOrvicadObject {
public:
    explicit TForgetfulObject(ISmtStorage* storage) : TOrvicadObject(nullptr), Storage(storage) {
        SetFlag(ofSemanticsEnabled, true);
    }
    int64_t GetSmtId() const override { return SmtId; }
    void SetSmtId(int64_t value) override { SmtId = value; }
    ISmtStorage* GetSmtStorage() const override { return Storage; }
    int64_t SmtId = 0;
    ISmtStorage* Storage;
};
} // namespace

// When a base destructor runs, the overrides of GetSmtId and GetSmtStorage and the fields behind
// them no longer exist. The release therefore has to happen while the object is still whole and
// cannot rest on virtual calls made from the base destructor.
TEST(OrvicadObject, AFreedDescendantReleasesItsSemanticsWithoutADestructorOfItsOwn) {
    TFakeSmtStorage storage;
    auto object = std::make_unique<TForgetfulObject>(&storage);
    object->CreateSemantics();
    object.reset();
    EXPECT_EQ(storage.Log, (QStringList{"create 1", "delete 1"}));

    // Owned by a container, freed with it.
    storage.Log.clear();
    {
        TOrvicadContainer container(nullptr);
        auto* child = container.AddChild(std::make_unique<TForgetfulObject>(&storage));
        child->CreateSemantics();
    }
    // The storage goes on counting after a deletion, so the second object gets id 2.
    EXPECT_EQ(storage.Log, (QStringList{"create 2", "delete 2"}));
}

TEST(OrvicadObject, CopyLoadAndSaveAreTheDescendantsOwn) {
    TTestCadObject o;
    TMemoryStream stream;
    // TTestCadObject supplies none of these three operations, so the calls end in the base class,
    // which raises the error.
    EXPECT_EQ(ErrorOf([&] { o.SaveToStream(stream); }), "Abstract Error");
    EXPECT_EQ(ErrorOf([&] { o.LoadFromStream(stream); }), "Abstract Error");
    EXPECT_EQ(ErrorOf([&] { o.Assign(nullptr); }), "Abstract Error");
}

TEST(OrvicadContainer, OwnsChildrenAndRefusesOnesWithAnOwner) {
    QStringList destroyed;
    {
        TOrvicadContainer container(nullptr);
        TTestCadObject other;
        auto first = std::make_unique<TDyingChild>(destroyed, "first");
        TDyingChild* raw = container.AddChild(std::move(first));
        EXPECT_EQ(raw->Owner(), &container);
        container.AddChild(std::make_unique<TDyingChild>(destroyed, "second"));
        EXPECT_EQ(container.ChildCount(), 2);
        EXPECT_EQ(container.Child(0), raw);
        EXPECT_THROW(container.Child(2), EListError);

        auto owned = std::make_unique<TTestCadObject>(&other);
        EXPECT_EQ(
            ErrorOf([&] { container.AddChild(std::move(owned)); }),
            InternalErrorText(
                QStringLiteral("Попытка добавления объекта, принадлежащего другому объекту, в контейнер"))
                .toStdString());
        // A refused child stays with the caller: the pointer is still set despite the std::move,
        // and neither the old owner nor the container has changed.
        ASSERT_TRUE(owned);
        EXPECT_EQ(owned->Owner(), &other);
        EXPECT_EQ(container.ChildCount(), 2);
        EXPECT_THROW(container.Assign(&other), EAssertionFailed);
    }
    // Children are freed from the last one added to the first, so a later child may still rely on
    // an earlier one while it is destroyed.
    EXPECT_EQ(destroyed, (QStringList{"second", "first"}));
}

TEST(OrvicadContainer, ModifiedStateFollowsTheChildren) {
    TOrvicadContainer container(nullptr);
    TTestCadObject* a = container.AddChild(std::make_unique<TTestCadObject>());
    TTestCadObject* b = container.AddChild(std::make_unique<TTestCadObject>());
    b->BeginUpdate();
    b->EndUpdate();
    EXPECT_TRUE(container.GetModified());
    // On a container, clearing also goes down to the children. Otherwise their flags would make it
    // count as modified again at once.
    container.SetModified(false);
    EXPECT_FALSE(b->GetModified());
    EXPECT_FALSE(container.GetModified());

    // A child's own flag alone (the container's flag cleared directly) still counts.
    a->SetModified(true);
    // The qualified call bypasses the container's override and clears its own flag alone, so the
    // true result below can come only from child a.
    container.TOrvicadObject::SetModified(false);
    EXPECT_TRUE(container.GetModified());
    container.SetReadOnly(true);
    EXPECT_FALSE(container.GetModified());
}

TEST(OrvicadContainer, UpdateListenersHearOutermostBracketsAndFailuresAreIsolated) {
    TTestContainer container(nullptr);
    QStringList log;
    container.OnNotify = [&](TOrvicadObject*, int32_t kind) { log << QStringLiteral("notify %1").arg(kind); };
    // The failing sink is registered between two working ones, so the log shows whether the sink
    // after it is still called.
    auto failing = std::make_shared<TRecordingSink>(log, "bad", true);
    const uint32_t c1 = container.UpdateEventsPoint().Advise(std::make_shared<TRecordingSink>(log, "one"));
    container.UpdateEventsPoint().Advise(failing);
    container.UpdateEventsPoint().Advise(std::make_shared<TRecordingSink>(log, "three"));

    ICompound& compound = container;
    compound.BeginUpdate();
    compound.BeginUpdate();
    EXPECT_TRUE(compound.IsUpdating());
    compound.EndUpdate();
    compound.EndUpdate();
    // OnNotify comes first at both ends, then the sinks in the order they were registered. The
    // inner bracket adds nothing. The bad sink throws once on opening and once on closing, hence
    // two reports.
    EXPECT_EQ(log, (QStringList{"notify 1", "one:before", "bad:before", "three:before", "notify 0",
                                "one:after", "bad:after", "three:after"}));
    EXPECT_EQ(container.Reported, (QStringList{"bad failed", "bad failed"}));
    EXPECT_TRUE(container.GetModified());

    log.clear();
    container.UpdateEventsPoint().Unadvise(c1);
    container.Update([] {});
    EXPECT_EQ(
        log, (QStringList{"notify 1", "bad:before", "three:before", "notify 0", "bad:after", "three:after"}));
}

TEST(OrvicadList, SortedModeFindsAndInsertsBeforeEqualItems) {
    TIntItem items[] = {{5, 0}, {1, 1}, {3, 2}, {3, 3}, {9, 4}, {3, 5}};
    TIntList list(nullptr);
    for (TIntItem& item : items)
        list.Add(&item);
    EXPECT_EQ(ErrorOf([&] { list.IndexOf(&items[0]); }),
              "Невозможно произвести поиск в неотсортированном массиве");
    list.SetSorted(true);
    QList<int> keys;
    for (int i = 0; i < list.Count(); ++i)
        keys << list.Items(i)->Key;
    EXPECT_EQ(keys, (QList<int>{1, 3, 3, 3, 5, 9}));
    EXPECT_TRUE(list.GetModified());

    TIntItem equal{3, 6};
    // The list is now 1, 3, 3, 3, 5, 9, and the new 3 goes in front of its equals at index 1.
    // After that 4 lands at index 5, behind four 3s, which moves 9 to index 7.
    EXPECT_EQ(list.Add(&equal), 1); // before the first equal item
    EXPECT_EQ(list.Items(1), &equal);
    TIntItem between{4, 7};
    EXPECT_EQ(list.Add(&between), 5);
    TIntItem missing{7, 8};
    EXPECT_EQ(list.IndexOf(&missing), -1);
    EXPECT_EQ(list.IndexOf(&items[4]), 7);

    list.Delete(0);
    EXPECT_EQ(list.Released, (QList<int>{1}));
    EXPECT_THROW(list.Delete(99), EListError);
    // Starts with tag 1, which Delete(0) has already released, and adds the rest from the end,
    // because Clear releases the last item first. The next three tags are those of keys 9, 5 and
    // 4.
    QList<int> lastToFirst{1};
    for (int i = list.Count() - 1; i >= 0; --i)
        lastToFirst << list.Items(i)->Tag;
    list.Clear();
    EXPECT_EQ(list.Released, lastToFirst);
    EXPECT_EQ(lastToFirst.mid(1, 3), (QList<int>{4, 0, 7}));

    // Switching the sorted mode off keeps the order.
    list.SetSorted(false);
    list.Add(&items[4]);
    list.Add(&items[1]);
    EXPECT_EQ(list.Items(1)->Key, 1);
}

TEST(OrvicadList, SortOrdersAnySequence) {
    // The vector is filled completely before addresses are taken: push_back may move its elements,
    // which would leave the list with dangling pointers. The keys take just 23 different values
    // over 200 items, so the sort meets many equal ones.
    std::vector<TIntItem> items;
    for (int i = 0; i < 200; ++i)
        items.push_back({(i * 37) % 23, i});
    TIntList list(nullptr);
    for (TIntItem& item : items)
        list.Add(&item);
    list.SetSorted(true);
    for (int i = 1; i < list.Count(); ++i)
        ASSERT_LE(list.Items(i - 1)->Key, list.Items(i)->Key);
    EXPECT_EQ(list.Count(), 200);
}

TEST(EventConnectionPoint, AFailingSinkIsSkippedAndHandledStopsTheRest) {
    TEventConnectionPoint point;
    TTestCadObject sender;
    QStringList log;
    // A null handler is not stored and gets the id 0. The count of 3 after one removal further
    // down confirms it.
    EXPECT_EQ(point.Add(nullptr), 0u);
    point.Add([&](TOrvicadObject* s, TEventArgs*) {
        EXPECT_EQ(s, &sender);
        log << "one";
    });
    point.Add([&](TOrvicadObject*, TEventArgs* args) {
        log << "two";
        if (args)
            args->Handled = true;
        throw Exception("two failed"); // a failure does not count as handled
    });
    const uint32_t third = point.Add([&](TOrvicadObject*, TEventArgs* args) {
        log << "three";
        if (args)
            args->Handled = true;
    });
    point.Add([&](TOrvicadObject*, TEventArgs*) { log << "four"; });

    TEventArgs args;
    point.Fire(&sender, &args);
    // The second handler sets Handled but then throws, so the third still runs; that one sets
    // Handled and returns normally, which keeps the fourth from being called.
    EXPECT_EQ(log, (QStringList{"one", "two", "three"}));
    log.clear();
    // Without arguments nothing can be marked as handled, so all four handlers run, even though
    // the second one throws again.
    point.Fire(&sender, nullptr);
    EXPECT_EQ(log, (QStringList{"one", "two", "three", "four"}));

    point.Remove(third);
    EXPECT_EQ(point.Count(), 3);
    point.Clear();
    EXPECT_EQ(point.Count(), 0);
}

TEST(CadErrors, RaiseHelpers) {
    EXPECT_THROW(RaiseOrvicadError("x"), EOrvicadError);
    // An internal error wraps the text in a fixed frame and puts a full stop after it, whereas
    // CadCheck passes its message on unchanged.
    EXPECT_EQ(ErrorOf([] { RaiseOrvicadInternalError(QStringLiteral("сбой")); }),
              "Внутренняя ошибка системы!\r\nСообщение: сбой.\r\nПожалуйста, сообщите разработчикам");
    EXPECT_NO_THROW(CadCheck(true, "never"));
    EXPECT_THROW(CadCheck(false, "refused"), ECadError);
    EXPECT_EQ(ErrorOf([] { CadCheck(false, QStringLiteral("отказ")); }), "отказ");
}
