/*
 * Checks the reference-counted object list, its iterator and the template list of plain C++
 * pointers. Fill and MakeList build lists from words and Texts reads them back, so a list's state
 * can be written as a string such as "A B C D". The element classes differ in how they compare, by
 * identity or by text, and a keyed list supplies the ordering that sorted mode needs. Errors are
 * checked by message through ErrorOf or by code through OleCodeOf, usually followed by a check
 * that the list is unchanged.
 */
#include "qfc/Exception.h"
#include "qfc/IObjectList.h"
#include "qfc/NativeObjectList.h"
#include "qfc/QfcListIterator.h"

#include "support/TestSupport.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using testsupport::ErrorOf;

namespace {

// An element that shows its text; equality is the base identity.
class TItem : public TQfcObject {
public:
    // Passing true to the base lets the last released reference destroy the item. The flag behind
    // destroyed must outlive the item, because the destructor writes through it.
    explicit TItem(const QString& text, bool* destroyed = nullptr)
        : TQfcObject(true), FText(text), FDestroyed(destroyed) {}
    ~TItem() override {
        if (FDestroyed)
            *FDestroyed = true;
    }
    QString ToString() const override { return FText; }

private:
    QString FText;
    bool* FDestroyed;
};

// An element equal to any other value element with the same text (as data items compare).
class TValueItem : public TQfcObject {
public:
    explicit TValueItem(const QString& text) : TQfcObject(true), FText(text) {}
    QString ToString() const override { return FText; }
    bool Equals(const IObject* value) const override {
        // The cast gives null both for a null argument and for an element of another class, so
        // either one compares as unequal.
        auto* other = dynamic_cast<const TValueItem*>(value);
        return other != nullptr && other->FText == FText;
    }

private:
    QString FText;
};

// Sorted by the first character of the text; the rest of the text tells equal keys apart.
class TKeyList : public TIObjectList {
public:
    TKeyList() : TIObjectList(true) {}

protected:
    int32_t Compare(IObject* item1, IObject* item2) override {
        // Reads the first character without a length check, so elements of this list need
        // non-empty texts. "2a" and "2b" compare as 0.
        const QChar a = item1->ToString().at(0);
        const QChar b = item2->ToString().at(0);
        return a < b ? -1 : (a == b ? 0 : 1);
    }
};

QString Texts(const IList& list) {
    QStringList texts;
    for (int32_t i = 0; i < list.Count(); ++i)
        texts << list.Item(i)->ToString();
    return texts.join(QLatin1Char(' '));
}

// Fills a list with one element per blank-separated word.
template <typename L> void Fill(L& list, const QString& words) {
    // Skipping empty parts allows a trailing blank, which the generated word list in the sorting
    // test has. The temporary pointer releases its reference after Add, so the list alone keeps
    // the new element alive.
    for (const QString& w : words.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        list.Add(TIntfPtr<IObject>(new TItem(w)).get());
}

TIntfPtr<TIObjectList> MakeList(const QString& words) {
    TIntfPtr<TIObjectList> list(new TIObjectList(true));
    Fill(*list, words);
    return list;
}

// Returns 0 if f completes, which differs from the error codes expected here. Exceptions of other
// types pass through and fail the test.
int32_t OleCodeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOleError& e) {
        return e.ErrorCode();
    }
    return 0;
}

} // namespace

TEST(ListIterator, EmptyEnumerationsAreDoneAtOnce) {
    TIntfPtr<TIObjectList> list(new TIObjectList(true));
    EXPECT_EQ(list->Count(), 0);
    TIntfPtr<IIterator> it = list->CreateIterator();
    EXPECT_TRUE(it->IsDone());
    EXPECT_FALSE(it->CurrentItem());
    // Next on a finished iterator must be harmless and leave it finished.
    it->Next();
    EXPECT_TRUE(it->IsDone());

    TIntfPtr<TQfcEnumerable> enumerable(new TQfcEnumerable(true));
    TIntfPtr<IIterator> none = enumerable->CreateIterator();
    // The base enumerable returns an iterator object that is done from the start instead of a null
    // pointer, so a caller can loop over it without a special case.
    EXPECT_NE(dynamic_cast<TNullIterator*>(none.get()), nullptr);
    none->First();
    EXPECT_TRUE(none->IsDone());
    EXPECT_FALSE(none->CurrentItem());
}

TEST(ListIterator, VisitsElementsAndFollowsGrowth) {
    TIntfPtr<TIObjectList> list = MakeList("A B");
    TIntfPtr<IIterator> it = list->CreateIterator();
    QStringList seen;
    for (it->First(); !it->IsDone(); it->Next()) {
        seen << it->CurrentItem()->ToString();
        // C is added while the iterator stands on B, before Next runs. The loop reaches it only if
        // the end is tested against the current count, not one taken when the iterator was
        // created.
        if (seen.size() == 2)
            Fill(*list, "C");
    }
    EXPECT_EQ(seen.join(' '), "A B C");
    EXPECT_FALSE(it->CurrentItem());
    it->Next(); // past the end it stays done
    EXPECT_TRUE(it->IsDone());
    // First rewinds even a finished iterator.
    it->First();
    EXPECT_EQ(it->CurrentItem()->ToString(), "A");
}

TEST(ListIterator, KeepsItsListAliveAndRefusesNone) {
    TIntfPtr<IIterator> it;
    {
        // This pointer goes away at the closing brace, so from then on only the iterator's
        // reference keeps the list and its element alive.
        TIntfPtr<TIObjectList> list = MakeList("A");
        it = list->CreateIterator();
    }
    EXPECT_EQ(it->CurrentItem()->ToString(), "A");

    EXPECT_EQ(ErrorOf([] { TListIterator iterator(true, nullptr); }),
              "Assertion failure (Libs\\Qfc\\QfcListIterator, line 60)");
    EXPECT_THROW(TListIterator(true, nullptr), EAssertionFailed);

    // An owned list counts the iterator's reference; its owner must see it released before freeing.
    auto* owned = new TIObjectList(false);
    TIntfPtr<IIterator> held = owned->CreateIterator();
    // A list created with false starts with no references, so the iterator's is the only one.
    // Dropping it brings the count back to 0 without freeing the list, which is why the explicit
    // delete is needed.
    EXPECT_EQ(owned->InterfaceRefCount(), 1);
    held.reset();
    EXPECT_EQ(owned->InterfaceRefCount(), 0);
    delete owned;
}

TEST(IObjectList, SearchUsesTheElementsOwnEquals) {
    TIntfPtr<TIObjectList> list(new TIObjectList(true));
    TIntfPtr<IObject> one(new TValueItem("1")), two(new TValueItem("2"));
    list->Add(one.get());
    list->Add(two.get());
    list->Add(TIntfPtr<IObject>(new TValueItem("1")).get()); // duplicates by value are accepted
    EXPECT_EQ(list->Count(), 3);

    // A separate object with the same text as the second element, so it can be found only through
    // Equals, not by its address.
    TIntfPtr<IObject> probe(new TValueItem("2"));
    EXPECT_EQ(list->IndexOf(probe.get()), 1);
    EXPECT_TRUE(list->Contains(probe.get()));
    // The text "1" is at index 0 and index 2; the search returns the first match.
    EXPECT_EQ(list->IndexOf(TIntfPtr<IObject>(new TValueItem("1")).get()), 0);
    EXPECT_EQ(list->IndexOf(nullptr), -1);
    EXPECT_FALSE(list->Contains(nullptr));

    // Identity elements find only themselves.
    TIntfPtr<TIObjectList> plain = MakeList("A B");
    TIntfPtr<IObject> b = plain->Item(1);
    EXPECT_EQ(plain->IndexOf(b.get()), 1);
    // The new "B" has the same text as an element of the list but is another object, so identity
    // comparison does not find it.
    EXPECT_EQ(plain->IndexOf(TIntfPtr<IObject>(new TItem("B")).get()), -1);

    list->Remove(probe.get()); // removes the equal element
    EXPECT_EQ(Texts(*list), "1 1");
    list->Remove(TIntfPtr<IObject>(new TValueItem("9")).get()); // absent: nothing
    list->Remove(nullptr);
    EXPECT_EQ(Texts(*list), "1 1");
}

TEST(IObjectList, EditingByIndex) {
    struct Case {
        const char* what;
        std::function<void(TIObjectList&)> edit;
        const char* expected;
    };
    // Each edit starts from "A B C D". Move(0,3) and Move(3,0) give the same result: the element
    // at the higher index goes to the lower one and those between shift up by one. Move(9,9)
    // raises nothing although both indexes are out of range, so equal indexes are accepted before
    // the bounds check. Insert(4,X) appends, because an index equal to the count is allowed.
    const Case cases[] = {
        {"Move(0,3)", [](TIObjectList& l) { l.Move(0, 3); }, "D A B C"},
        {"Move(3,0)", [](TIObjectList& l) { l.Move(3, 0); }, "D A B C"},
        {"Move(1,2)", [](TIObjectList& l) { l.Move(1, 2); }, "A C B D"},
        {"Move(2,2)", [](TIObjectList& l) { l.Move(2, 2); }, "A B C D"},
        {"Move(9,9)", [](TIObjectList& l) { l.Move(9, 9); }, "A B C D"},
        {"Exchange(0,3)", [](TIObjectList& l) { l.Exchange(0, 3); }, "D B C A"},
        {"Exchange(1,1)", [](TIObjectList& l) { l.Exchange(1, 1); }, "A B C D"},
        {"Insert(0,X)", [](TIObjectList& l) { l.Insert(0, TIntfPtr<IObject>(new TItem("X")).get()); },
         "X A B C D"},
        {"Insert(4,X)", [](TIObjectList& l) { l.Insert(4, TIntfPtr<IObject>(new TItem("X")).get()); },
         "A B C D X"},
        {"SetItem(2,X)", [](TIObjectList& l) { l.SetItem(2, TIntfPtr<IObject>(new TItem("X")).get()); },
         "A B X D"},
        {"RemoveAt(0)", [](TIObjectList& l) { l.RemoveAt(0); }, "B C D"},
        {"Remove(C)", [](TIObjectList& l) { l.Remove(l.Item(2).get()); }, "A B D"},
        {"Add(E)", [](TIObjectList& l) { EXPECT_EQ(l.Add(TIntfPtr<IObject>(new TItem("E")).get()), 4); },
         "A B C D E"},
        {"Clear", [](TIObjectList& l) { l.Clear(); }, ""},
    };
    for (const Case& c : cases) {
        // A fresh list for each case keeps one edit from affecting the next.
        TIntfPtr<TIObjectList> list = MakeList("A B C D");
        c.edit(*list);
        EXPECT_EQ(Texts(*list), QString(c.expected)) << c.what;
    }
}

TEST(IObjectList, BadIndexesFailAndChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(TIObjectList&)> edit;
        const char* message;
    };
    TIntfPtr<IObject> x(new TItem("X"));
    // The message names the offending index: 4 for Move(0,4), -1 for Move(-1,2). With four
    // elements, Insert fails from index 5 on, while Item, SetItem and RemoveAt already fail at 4.
    const Case cases[] = {
        {"Item(4)", [](TIObjectList& l) { l.Item(4); }, "List index out of bounds (4)"},
        {"Item(-1)", [](TIObjectList& l) { l.Item(-1); }, "List index out of bounds (-1)"},
        {"SetItem(4)", [&](TIObjectList& l) { l.SetItem(4, x.get()); }, "List index out of bounds (4)"},
        {"Insert(5)", [&](TIObjectList& l) { l.Insert(5, x.get()); }, "List index out of bounds (5)"},
        {"Insert(-1)", [&](TIObjectList& l) { l.Insert(-1, x.get()); }, "List index out of bounds (-1)"},
        {"RemoveAt(4)", [](TIObjectList& l) { l.RemoveAt(4); }, "List index out of bounds (4)"},
        {"Exchange(0,4)", [](TIObjectList& l) { l.Exchange(0, 4); }, "List index out of bounds (4)"},
        {"Move(0,4)", [](TIObjectList& l) { l.Move(0, 4); }, "List index out of bounds (4)"},
        {"Move(-1,2)", [](TIObjectList& l) { l.Move(-1, 2); }, "List index out of bounds (-1)"},
    };
    for (const Case& c : cases) {
        TIntfPtr<TIObjectList> list = MakeList("A B C D");
        EXPECT_EQ(ErrorOf([&] { c.edit(*list); }), c.message) << c.what;
        // Runs the same edit again on the same list, this time to check the exception type. It
        // fails the same way because the first attempt changed nothing.
        EXPECT_THROW(c.edit(*list), EListError) << c.what;
        EXPECT_EQ(Texts(*list), "A B C D") << c.what;
    }
}

TEST(IObjectList, NullElementsAreRefused) {
    TIntfPtr<TIObjectList> list = MakeList("A B");
    // A null element is refused on every path into the list, by appending, inserting and
    // replacing, so a search can call Equals on each element without testing for null.
    EXPECT_EQ(OleCodeOf([&] { list->Add(nullptr); }), hresult::E_POINTER);
    EXPECT_EQ(OleCodeOf([&] { list->Insert(0, nullptr); }), hresult::E_POINTER);
    EXPECT_EQ(OleCodeOf([&] { list->SetItem(0, nullptr); }), hresult::E_POINTER);
    EXPECT_EQ(ErrorOf([&] { list->Add(nullptr); }), "Invalid pointer");
    EXPECT_EQ(Texts(*list), "A B");
    // Searching still works: every element can answer Equals.
    EXPECT_EQ(list->IndexOf(TIntfPtr<IObject>(new TItem("Z")).get()), -1);
}

TEST(IObjectList, CopyToAddsThereAndKeepsHere) {
    TIntfPtr<TIObjectList> source = MakeList("A B C D");
    TIntfPtr<TIObjectList> target = MakeList("X");

    // The arguments after the target are the start index in the source and the number of elements.
    // With a count of 0 nothing is done, so even a null target is accepted; with a count of 1, at
    // the end of this test, it raises E_POINTER.
    source->CopyTo(target.get(), 1, 0);
    source->CopyTo(nullptr, 0, 0);
    EXPECT_EQ(Texts(*target), "X");

    source->CopyTo(target.get(), 1, 2);
    EXPECT_EQ(Texts(*target), "X B C");
    EXPECT_EQ(Texts(*source), "A B C D");
    EXPECT_EQ(target->Item(1).get(), source->Item(1).get()); // the same objects, not copies

    // A range running past the end fails part-way and keeps what was added.
    EXPECT_EQ(ErrorOf([&] { source->CopyTo(target.get(), 3, 2); }), "List index out of bounds (4)");
    EXPECT_EQ(Texts(*target), "X B C D");

    // Copying a list into itself works here because the new elements land behind the two being
    // read.
    source->CopyTo(source.get(), 0, 2);
    EXPECT_EQ(Texts(*source), "A B C D A B");
    EXPECT_EQ(OleCodeOf([&] { source->CopyTo(nullptr, 0, 1); }), hresult::E_POINTER);
}

TEST(IObjectList, ElementsAreCountedReferences) {
    // Declared outside the block because the items write these flags as they are destroyed, which
    // for C and D happens when the list goes.
    bool aGone = false, bGone = false, cGone = false, dGone = false;
    {
        TIntfPtr<TIObjectList> list(new TIObjectList(true));
        // The temporary reference ends with the statement, leaving the list's as the last one.
        // Removing or replacing the element must therefore destroy it at once.
        list->Add(TIntfPtr<IObject>(new TItem("A", &aGone)).get());
        list->Add(TIntfPtr<IObject>(new TItem("B", &bGone)).get());
        list->Add(TIntfPtr<IObject>(new TItem("C", &cGone)).get());
        list->RemoveAt(0);
        EXPECT_TRUE(aGone);
        // After A is removed, index 0 holds B, so this replacement releases B and leaves C alone.
        list->SetItem(0, TIntfPtr<IObject>(new TItem("D", &dGone)).get());
        EXPECT_TRUE(bGone);
        EXPECT_FALSE(cGone);
    }
    EXPECT_TRUE(cGone);
    EXPECT_TRUE(dGone);
}

TEST(IObjectList, SortedModeSortsWithTheQuicksort) {
    // The partition swaps equal keys: 2a 1 2b sorts to 1 2b 2a (a stable sort would keep 2a first).
    TIntfPtr<TKeyList> list(new TKeyList);
    Fill(*list, "2a 1 2b");
    list->SetSorted(true);
    EXPECT_TRUE(list->Sorted());
    EXPECT_EQ(Texts(*list), "1 2b 2a");

    // A larger shuffled list comes out ordered by key.
    TIntfPtr<TKeyList> big(new TKeyList);
    QString words;
    // A fixed seed gives the same list on every run. Unsigned arithmetic wraps without undefined
    // behaviour, and the upper 16 bits choose the letter because the low bits of such a generator
    // repeat in short cycles.
    uint32_t seed = 12345;
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245u + 12345u;
        words += QChar(u'a' + (seed >> 16) % 26) + QString::fromLatin1(" ");
    }
    Fill(*big, words);
    big->SetSorted(true);
    // An assertion, so the loop below does not run on a list of the wrong length.
    ASSERT_EQ(big->Count(), 200);
    // Each word is a single letter, so comparing whole texts is the same as comparing keys. Equal
    // neighbours are allowed, as 200 words share 26 letters.
    for (int32_t i = 1; i < big->Count(); ++i)
        EXPECT_LE(big->Item(i - 1)->ToString(), big->Item(i)->ToString());

    // Turning sorted mode off keeps the order; turning it on again sorts nothing new.
    list->SetSorted(false);
    EXPECT_FALSE(list->Sorted());
    EXPECT_EQ(Texts(*list), "1 2b 2a");
}

TEST(IObjectList, SortedAddInsertsBeforeEqualKeys) {
    TIntfPtr<TKeyList> list(new TKeyList);
    list->SetSorted(true);
    EXPECT_EQ(list->Add(TIntfPtr<IObject>(new TItem("5")).get()), 0);
    // Starting from "5", adding 2a gives "2a 5", adding 7 gives "2a 5 7", and 2b goes in front of
    // its equal 2a.
    Fill(*list, "2a 7 2b");
    EXPECT_EQ(Texts(*list), "2b 2a 5 7");
    EXPECT_EQ(list->Add(TIntfPtr<IObject>(new TItem("2c")).get()), 0);
    // The list now holds five elements, "2c 2b 2a 5 7", so the largest key goes to index 5, the
    // end. The 6 then goes to index 4, in front of 7.
    EXPECT_EQ(list->Add(TIntfPtr<IObject>(new TItem("9")).get()), 5);
    EXPECT_EQ(list->Add(TIntfPtr<IObject>(new TItem("6")).get()), 4);
    EXPECT_EQ(Texts(*list), "2c 2b 2a 5 6 7 9");
}

TEST(IObjectList, SortedModeRefusesReorderingEdits) {
    TIntfPtr<TKeyList> list(new TKeyList);
    Fill(*list, "1 2 3 4");
    list->SetSorted(true);
    TIntfPtr<IObject> x(new TItem("0"));
    // Even Move(1,1), which would change nothing, is refused, so the sorted check comes before the
    // shortcut for equal indexes.
    const std::function<void()> edits[] = {
        [&] { list->SetItem(0, x.get()); }, [&] { list->Insert(0, x.get()); }, [&] { list->Exchange(0, 1); },
        [&] { list->Move(0, 3); },          [&] { list->Move(1, 1); },
    };
    // All edits share one list, and each runs twice, once for its code and once for its message.
    // This works only because a refused edit leaves the order intact.
    for (const auto& edit : edits) {
        EXPECT_EQ(OleCodeOf(edit), hresult::E_FAIL);
        EXPECT_EQ(ErrorOf(edit), "Unspecified error");
        EXPECT_EQ(Texts(*list), "1 2 3 4");
    }
    list->RemoveAt(0); // removal keeps the order and is allowed
    EXPECT_EQ(Texts(*list), "2 3 4");
}

TEST(IObjectList, CompareIsLeftToDescendants) {
    TIntfPtr<TIObjectList> one = MakeList("A");
    one->SetSorted(true); // nothing to compare
    EXPECT_TRUE(one->Sorted());

    TIntfPtr<TIObjectList> two = MakeList("B A");
    // Two elements force a comparison, which the base list answers with an error. Sorted mode must
    // then stay off and the order unchanged, so the flag never claims an order that was not
    // established.
    EXPECT_EQ(ErrorOf([&] { two->SetSorted(true); }), "Abstract Error");
    EXPECT_FALSE(two->Sorted());
    EXPECT_EQ(Texts(*two), "B A");
}

namespace {
// Counts its destructions, to catch an object freed twice or not at all.
struct TNativeProbe {
    // A plain object without a reference count, so an owning list has to find out for itself
    // whether another entry still holds it. The log must outlive the probe, since the destructor
    // appends to it.
    TNativeProbe(QString name, QStringList* log) : Name(std::move(name)), Log(log) {}
    ~TNativeProbe() { *Log << Name; }
    QString Name;
    QStringList* Log;
};
} // namespace

TEST(NativeObjectList, OwningListFreesAnObjectHeldTwiceOnce) {
    QStringList freed;
    auto* a = new TNativeProbe("A", &freed);
    auto* b = new TNativeProbe("B", &freed);
    auto* c = new TNativeProbe("C", &freed);
    {
        // This list owns its objects and accepts repeats; the next test passes false twice and
        // gets neither.
        TNativeObjectList<TNativeProbe> list(true, true);
        list.Add(a);
        list.Add(b);
        list.Add(a);
        list.Add(c);
        list.Add(a);
        // Takes the middle A out of "A B A C A", leaving "A B C A".
        list.RemoveAt(2); // another entry still holds A
        EXPECT_TRUE(freed.isEmpty());
        EXPECT_EQ(list.Count(), 4);
        // Clearing runs from the end: the last A is dropped but not freed because index 0 still
        // holds it, then C and B are freed, and A goes with its final entry.
        list.Clear();
        EXPECT_EQ(freed.join(' '), "C B A"); // each once, the last entry first
        EXPECT_EQ(list.Count(), 0);
        list.Add(new TNativeProbe("D", &freed));
        list.Add(new TNativeProbe("E", &freed));
        // D has no other entry, so it is freed at once, while E waits for the list's destructor.
        list.RemoveAt(0);
        EXPECT_EQ(freed.join(' '), "C B A D");
    }
    EXPECT_EQ(freed.join(' '), "C B A D E"); // destroying the list clears it
}

TEST(NativeObjectList, UniqueAndNonOwningLists) {
    QStringList freed;
    // The probes live on the stack, so a list that deleted them would be an error. The log is
    // declared before them and so is still there when their destructors write to it.
    TNativeProbe a("A", &freed), b("B", &freed);
    {
        TNativeObjectList<TNativeProbe> list(false, false);
        EXPECT_EQ(list.Add(&a), 0);
        EXPECT_EQ(list.Add(&b), 1);
        // The repeated object is refused before it is stored, so the count stays at 2.
        EXPECT_EQ(ErrorOf([&] { list.Add(&a); }),
                  "Указанный элемент уже присутствует в списке, не допускающем повторений элементов");
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(list.IndexOf(&b), 1);
        EXPECT_EQ(list.Item(0), &a);
        EXPECT_EQ(ErrorOf([&] { list.RemoveAt(2); }), "List index out of bounds (2)");
        EXPECT_THROW(list.Item(-1), EListError);
        list.RemoveAt(0);
        EXPECT_EQ(list.IndexOf(&a), -1);
        list.Clear();
    }
    // Checked while a and b are still in scope, because their own destructors add entries to the
    // log afterwards.
    EXPECT_TRUE(freed.isEmpty()); // a list that does not own frees nothing
}
