/*
 * Exercises a tree of nodes in which a parent holds its elements in an ordered list and each
 * element has a link back to its parent. Adding, inserting, moving, copying and destroying nodes
 * must keep the list and the link in step, and the helpers here make that visible: Node builds
 * trees, Tree prints one as text, and ExpectConsistent walks it to compare links with lists.
 * Destruction is followed through a shared string list to which nodes append their names as they
 * die. The later tests cover names, paths and the lookup of nodes by path.
 */
#include "qfc/Exception.h"
#include "qfc/NamedComposite.h"

#include "support/TestSupport.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using testsupport::ErrorOf;

namespace {

// A named node that reports its destruction.
class TNode : public TNamedComposite {
public:
    // Passing the parent sets only the link. The node is not in the parent's list until the
    // parent's Add is called.
    TNode(bool refCounted, IComposite* parent, const QString& name, QStringList* destroyed)
        : TNamedComposite(refCounted, parent), FDestroyed(destroyed) {
        SetName(name);
    }
    // The name is recorded before the base destructor runs, so Name() still works and a parent is
    // reported ahead of children that die with it. A null list turns the recording off.
    ~TNode() override {
        if (FDestroyed)
            *FDestroyed << Name();
    }

private:
    QStringList* FDestroyed;
};

// A plain element that is not a composite.
class TLeaf : public TQfcObject {
public:
    TLeaf() : TQfcObject(true) {}
};

// A composite sorted by name.
class TSortedNode : public TNamedComposite {
public:
    TSortedNode() : TNamedComposite(true, nullptr) {}

protected:
    // Gives ascending order by plain case-sensitive comparison. Both items must implement
    // INamedComposite, since the results of the casts are used directly.
    int32_t Compare(IObject* item1, IObject* item2) override {
        return dynamic_cast<INamedComposite*>(item1)->Name().compare(
            dynamic_cast<INamedComposite*>(item2)->Name());
    }
};

// A reference-counted node named Name, created with its link to Parent and added there.
TIntfPtr<TNamedComposite> Node(const QString& name, TNamedComposite* parent = nullptr,
                               QStringList* destroyed = nullptr) {
    // The constructor sets the link and Add puts the node into the list, so both steps are needed.
    // A caller may discard the returned pointer: the parent's reference then keeps the node alive,
    // and it becomes the last one.
    TIntfPtr<TNamedComposite> node(new TNode(true, parent, name, destroyed));
    if (parent)
        parent->Add(node.get());
    return node;
}

// "Root(A(x,y),B)": the tree below a node by element order.
QString Tree(INamedComposite* node) {
    QString text = node->Name();
    // A node without elements is printed as its bare name, so an emptied "P2" reads "P2" and not
    // "P2()".
    if (node->Count() > 0) {
        QStringList children;
        for (int32_t i = 0; i < node->Count(); ++i) {
            TIntfPtr<IObject> item = node->Item(i);
            auto* child = dynamic_cast<INamedComposite*>(item.get());
            children << (child ? Tree(child) : QStringLiteral("<leaf>"));
        }
        text += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return text;
}

// Every element's Parent is the node that holds it, and no node is held twice.
void ExpectConsistent(IComposite* node, const std::string& where) {
    for (int32_t i = 0; i < node->Count(); ++i) {
        TIntfPtr<IObject> item = node->Item(i);
        auto* child = dynamic_cast<IComposite*>(item.get());
        ASSERT_NE(child, nullptr) << where;
        EXPECT_EQ(child->Parent().get(), node) << where << " element " << i;
        // IndexOf gives the first position of the element. If a node were held at 0 and again at
        // 2, the check at 2 would get 0 and fail.
        EXPECT_EQ(node->IndexOf(item.get()), i) << where << " element " << i << " held twice";
        ExpectConsistent(child, where);
    }
}

// Lets a lookup that found nothing be compared as text, without calling Name() on a null pointer.
QString NameOf(const TIntfPtr<INamedComposite>& node) {
    return node ? node->Name() : QStringLiteral("<nil>");
}

} // namespace

TEST(Composite, AddMovesANodeFromItsFormerParent) {
    TIntfPtr<TNamedComposite> p1 = Node("P1"), p2 = Node("P2");
    TIntfPtr<TNamedComposite> a = Node("A", p1.get()), b = Node("B", p1.get());
    // The returned reference is dropped at once and P2 alone keeps X. With X at index 0, A must
    // arrive at index 1.
    Node("X", p2.get());

    EXPECT_EQ(p2->Add(a.get()), 1);
    EXPECT_EQ(Tree(p1.get()), "P1(B)");
    EXPECT_EQ(Tree(p2.get()), "P2(X,A)");
    EXPECT_EQ(a->Parent().get(), static_cast<IComposite*>(p2.get()));

    // An element already here keeps its place.
    EXPECT_EQ(p2->Add(a.get()), 1);
    EXPECT_EQ(Tree(p2.get()), "P2(X,A)");

    // A node created with its link set is appended once by the parent's Add.
    TIntfPtr<TNamedComposite> c(new TNamedComposite(true, p1.get()));
    EXPECT_EQ(c->Parent().get(), static_cast<IComposite*>(p1.get()));
    // The link to P1 is already set, but the list still holds only B. Add must therefore go by the
    // list and not by the link when it decides whether the node is present.
    EXPECT_EQ(p1->Count(), 1);
    EXPECT_EQ(p1->Add(c.get()), 1);
    EXPECT_EQ(p1->Count(), 2);
    ExpectConsistent(p1.get(), "p1");
    ExpectConsistent(p2.get(), "p2");

    EXPECT_EQ(ErrorOf([&] { p1->Add(TIntfPtr<IObject>(new TLeaf).get()); }), "Interface not supported");
    EXPECT_THROW(p1->Add(nullptr), EOleError);
    // Neither refused call may leave a partial element in the list.
    EXPECT_EQ(p1->Count(), 2);
}

TEST(Composite, SetParentMovesDetachesOrDoesNothing) {
    TIntfPtr<TNamedComposite> p = Node("P"), q = Node("Q");
    TIntfPtr<TNamedComposite> a = Node("A", p.get()), b = Node("B", p.get());

    a->SetParent(p.get()); // the current parent: nothing, the position is kept
    EXPECT_EQ(Tree(p.get()), "P(A,B)");

    a->SetParent(q.get());
    EXPECT_EQ(Tree(p.get()), "P(B)");
    EXPECT_EQ(Tree(q.get()), "Q(A)");

    a->SetParent(nullptr);
    EXPECT_FALSE(a->Parent());
    EXPECT_EQ(Tree(q.get()), "Q");
    a->SetParent(nullptr); // already detached
    EXPECT_FALSE(a->Parent());
}

TEST(Composite, ANodeCannotGoInsideItself) {
    TIntfPtr<TNamedComposite> root = Node("R");
    TIntfPtr<TNamedComposite> a = Node("A", root.get());
    TIntfPtr<TNamedComposite> b = Node("B", a.get());
    // Each call would put a node under itself or under one of its descendants. The last one would
    // copy A, the element at index 0 of R, into A's own child B.
    const std::function<void()> refused[] = {
        [&] { a->SetParent(a.get()); },    [&] { a->SetParent(b.get()); },
        [&] { b->Add(a.get()); },          [&] { root->Add(root.get()); },
        [&] { b->Insert(0, root.get()); }, [&] { root->CopyTo(b.get(), 0, 1); },
    };
    // The same tree serves all the cases, so a refusal must leave it untouched: a node detached
    // before the check would spoil this case and those after it.
    for (const auto& f : refused) {
        EXPECT_EQ(ErrorOf(f), "Объект не может быть вложен сам в себя");
        EXPECT_EQ(Tree(root.get()), "R(A(B))");
        EXPECT_FALSE(root->Parent());
        ExpectConsistent(root.get(), "root");
    }
}

TEST(Composite, ClearDetachesEveryChild) {
    QStringList destroyed;
    TIntfPtr<TNamedComposite> root = Node("R");
    TIntfPtr<TNamedComposite> kept = Node("A", root.get());
    // No pointer to B is kept here, so the root holds its last reference and Clear destroys it. A
    // is also held by a local pointer and survives as a detached node.
    Node("B", root.get(), &destroyed);
    root->Clear();
    EXPECT_EQ(root->Count(), 0);
    EXPECT_FALSE(kept->Parent());
    EXPECT_EQ(destroyed, QStringList{"B"}); // released with its last reference
}

TEST(Composite, InsertPlacesAndRefuses) {
    TIntfPtr<TNamedComposite> p = Node("P"), other = Node("O");
    TIntfPtr<TNamedComposite> a = Node("A", p.get());
    Node("B", p.get());
    TIntfPtr<TNamedComposite> x = Node("X", other.get());

    p->Insert(0, x.get());
    EXPECT_EQ(Tree(p.get()), "P(X,A,B)");
    EXPECT_EQ(Tree(other.get()), "O");
    EXPECT_EQ(x->Parent().get(), static_cast<IComposite*>(p.get()));

    // Insert refuses an element that is already in the list, where Add quietly returns its present
    // index.
    EXPECT_EQ(ErrorOf([&] { p->Insert(2, a.get()); }), "Указанный объект уже присутствует в списке");
    EXPECT_EQ(Tree(p.get()), "P(X,A,B)");

    // A bad index fails before the node leaves its parent.
    TIntfPtr<TNamedComposite> y = Node("Y", other.get());
    EXPECT_EQ(ErrorOf([&] { p->Insert(4, y.get()); }), "List index out of bounds (4)");
    EXPECT_EQ(Tree(other.get()), "O(Y)");
    EXPECT_EQ(Tree(p.get()), "P(X,A,B)");
    // With three elements, 3 is the highest valid index and appends, while 4 was refused above.
    p->Insert(3, y.get());
    EXPECT_EQ(Tree(p.get()), "P(X,A,B,Y)");
    ExpectConsistent(p.get(), "p");
}

TEST(Composite, RemoveDetachesChildrenOnly) {
    TIntfPtr<TNamedComposite> p = Node("P"), q = Node("Q");
    TIntfPtr<TNamedComposite> a = Node("A", p.get()), b = Node("B", p.get()), c = Node("C", q.get());
    p->Remove(a.get());
    EXPECT_FALSE(a->Parent());
    EXPECT_EQ(Tree(p.get()), "P(B)");

    p->Remove(c.get()); // not an element here: nothing, its link stays
    EXPECT_EQ(c->Parent().get(), static_cast<IComposite*>(q.get()));
    EXPECT_EQ(Tree(q.get()), "Q(C)");
    // Removing null does nothing, whereas adding null throws.
    p->Remove(nullptr);

    p->RemoveAt(0);
    EXPECT_FALSE(b->Parent());
    EXPECT_EQ(p->Count(), 0);
    // An index past the end is an error, unlike removing an object that is not in the list.
    EXPECT_EQ(ErrorOf([&] { p->RemoveAt(0); }), "List index out of bounds (0)");
    EXPECT_EQ(ErrorOf([&] { p->Remove(TIntfPtr<IObject>(new TLeaf).get()); }), "Interface not supported");
}

// Each case starts from the trees R1(A(a1),B,C) and R2(D) and an empty plain list; the table gives both
// trees afterwards.
TEST(Composite, MoveAndCopyKeepTheTreeConsistent) {
    // A fresh set of trees for one case. The map keeps a reference to every node, so nodes that an
    // operation detaches stay alive for the checks after it.
    struct World {
        TIntfPtr<TNamedComposite> r1 = Node("R1"), r2 = Node("R2");
        std::map<QString, TIntfPtr<TNamedComposite>> n;
        TIntfPtr<TIObjectList> plain{new TIObjectList(true)};
        World() {
            n["A"] = Node("A", r1.get());
            n["a1"] = Node("a1", n["A"].get());
            n["B"] = Node("B", r1.get());
            n["C"] = Node("C", r1.get());
            n["D"] = Node("D", r2.get());
        }
    };
    struct Case {
        const char* what;
        std::function<void(World&)> op;
        const char* r1;
        const char* r2;
    };
    // CopyTo takes the target, the first index and a count, so R1.CopyTo(R2,1,2) takes B and C.
    // Copying into another composite moves the elements, because a node has one parent. Copying R1
    // into itself changes nothing, since Add leaves elements already present where they are.
    // R1.CopyTo(D,0,3) must still deliver all three although R1 shrinks during the copy.
    const Case cases[] = {
        {"R2.Add(A)", [](World& w) { w.r2->Add(w.n["A"].get()); }, "R1(B,C)", "R2(D,A(a1))"},
        {"R2.Add(a1)", [](World& w) { w.r2->Add(w.n["a1"].get()); }, "R1(A,B,C)", "R2(D,a1)"},
        {"R1.Add(a1)", [](World& w) { w.r1->Add(w.n["a1"].get()); }, "R1(A,B,C,a1)", "R2(D)"},
        {"R2.Insert(0,C)", [](World& w) { w.r2->Insert(0, w.n["C"].get()); }, "R1(A(a1),B)", "R2(C,D)"},
        {"A.Insert(0,B)", [](World& w) { w.n["A"]->Insert(0, w.n["B"].get()); }, "R1(A(B,a1),C)", "R2(D)"},
        {"C.Parent:=D", [](World& w) { w.n["C"]->SetParent(w.n["D"].get()); }, "R1(A(a1),B)", "R2(D(C))"},
        {"R1.CopyTo(R2,1,2)", [](World& w) { w.r1->CopyTo(w.r2.get(), 1, 2); }, "R1(A(a1))", "R2(D,B,C)"},
        {"R1.CopyTo(D,0,3)", [](World& w) { w.r1->CopyTo(w.n["D"].get(), 0, 3); }, "R1", "R2(D(A(a1),B,C))"},
        {"R1.CopyTo(R1,0,2)", [](World& w) { w.r1->CopyTo(w.r1.get(), 0, 2); }, "R1(A(a1),B,C)", "R2(D)"},
        {"R1.CopyTo(plain,0,2)",
         [](World& w) {
             w.r1->CopyTo(w.plain.get(), 0, 2);
             // A plain list has no parent links, so A is now in both lists and still belongs to
             // R1.
             EXPECT_EQ(w.plain->Count(), 2);
             EXPECT_EQ(w.n["A"]->Parent().get(), static_cast<IComposite*>(w.r1.get()));
         },
         "R1(A(a1),B,C)", "R2(D)"},
        {"plain.CopyTo(R2) moves", // a plain list adds them to the composite, which takes them over
         [](World& w) {
             // B is now in the plain list and in R1. Copying it on to R2 takes it out of R1
             // because its link names R1, but the plain list keeps its entry.
             w.plain->Add(w.n["B"].get());
             w.plain->CopyTo(w.r2.get(), 0, 1);
             EXPECT_EQ(w.plain->Count(), 1);
         },
         "R1(A(a1),C)", "R2(D,B)"},
        {"R1.RemoveAt(0)", [](World& w) { w.r1->RemoveAt(0); }, "R1(B,C)", "R2(D)"},
        {"R1.Clear", [](World& w) { w.r1->Clear(); }, "R1", "R2(D)"},
        {"R1.Move(0,2)", [](World& w) { w.r1->Move(0, 2); }, "R1(C,A(a1),B)", "R2(D)"},
        {"R1.Exchange(0,2)", [](World& w) { w.r1->Exchange(0, 2); }, "R1(C,B,A(a1))", "R2(D)"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so no operation sees the effects of the one before.
        World w;
        c.op(w);
        EXPECT_EQ(Tree(w.r1.get()), QString(c.r1)) << c.what;
        EXPECT_EQ(Tree(w.r2.get()), QString(c.r2)) << c.what;
        ExpectConsistent(w.r1.get(), c.what);
        ExpectConsistent(w.r2.get(), c.what);
        // Detached nodes are roots again.
        for (auto& [name, node] : w.n) {
            if (!node->Parent()) {
                EXPECT_EQ(node->RootNode().get(), static_cast<IComposite*>(node.get()))
                    << c.what << " " << name.toStdString();
            }
        }
    }
}

TEST(Composite, SetItemLeavesLinksAsTheyWere) {
    TIntfPtr<TNamedComposite> p = Node("P"), q = Node("Q");
    TIntfPtr<TNamedComposite> a = Node("A", p.get()), x = Node("X", q.get());
    // Replaces the entry without touching either link, the one way shown here to get lists and
    // links out of step. X is then in two lists while belonging to Q, and A still points to P
    // though P no longer holds it. ExpectConsistent would fail on this tree, so it is not called.
    p->SetItem(0, x.get());
    EXPECT_EQ(Tree(p.get()), "P(X)");
    EXPECT_EQ(Tree(q.get()), "Q(X)");
    EXPECT_EQ(x->Parent().get(), static_cast<IComposite*>(q.get()));
    EXPECT_EQ(a->Parent().get(), static_cast<IComposite*>(p.get()));

    // Clearing P only drops X (it belongs to Q); the stale link of A dies with P.
    p->Clear();
    EXPECT_EQ(Tree(q.get()), "Q(X)");
    EXPECT_EQ(x->Parent().get(), static_cast<IComposite*>(q.get()));
    p.reset();
    // A was not in P's list any more when P died, yet its link is cleared. The clean-up therefore
    // has to reach nodes that merely point to the parent, not just its elements.
    EXPECT_FALSE(a->Parent());
    EXPECT_EQ(a->RootNode().get(), static_cast<IComposite*>(a.get()));
}

TEST(Composite, SortedCompositePlacesMovedNodesAndRefusesInsert) {
    TIntfPtr<TSortedNode> sorted(new TSortedNode);
    sorted->SetName("S");
    TIntfPtr<TNamedComposite> other = Node("O");
    TIntfPtr<TNamedComposite> m = Node("m", other.get()), b = Node("b", other.get()),
                              t = Node("t", other.get());
    // Switched on while the list is empty. From here Add picks the place through Compare: m comes
    // first, t goes after it, and b goes to index 0.
    sorted->SetSorted(true);
    sorted->Add(m.get());
    sorted->Add(t.get());
    EXPECT_EQ(sorted->Add(b.get()), 0);
    EXPECT_EQ(Tree(sorted.get()), "S(b,m,t)");

    TIntfPtr<TNamedComposite> z = Node("z", other.get());
    // A position given by the caller could break the order, so Insert is refused. The refusal
    // comes before z leaves its parent, as the next check shows.
    EXPECT_EQ(ErrorOf([&] { sorted->Insert(0, z.get()); }), "Unspecified error");
    EXPECT_EQ(Tree(other.get()), "O(z)");
    EXPECT_EQ(Tree(sorted.get()), "S(b,m,t)");
    ExpectConsistent(sorted.get(), "sorted");
}

TEST(Composite, DestroyingTheParentFirstClearsChildLinks) {
    QStringList destroyed;
    TIntfPtr<TNamedComposite> a, b;
    {
        // Declared in an inner scope so that the root's only outside reference ends before those
        // of A and B, which are held outside.
        TIntfPtr<TNamedComposite> root = Node("R", nullptr, &destroyed);
        a = Node("A", root.get(), &destroyed);
        b = Node("B", a.get(), &destroyed);
        Node("C", root.get(), &destroyed);
    }
    // R reports itself first, then C goes with R's reference to it. A and B are still held by the
    // local pointers.
    EXPECT_EQ(destroyed, (QStringList{"R", "C"}));
    EXPECT_FALSE(a->Parent());
    EXPECT_EQ(a->RootNode().get(), static_cast<IComposite*>(a.get()));
    // A is now a root, and a root's own name is not part of a path. That is why A has an empty
    // path and B's path begins with its own name.
    EXPECT_EQ(a->Path(), "");
    EXPECT_EQ(b->Path(), "\\B");
    EXPECT_EQ(NameOf(b->Open("\\B", true)), "B");
    a.reset();
    // The same happens one level down: A dies, and B loses its link and lives on through its own
    // pointer.
    EXPECT_FALSE(b->Parent());
    b.reset();
    EXPECT_EQ(destroyed, (QStringList{"R", "C", "A", "B"}));
}

TEST(Composite, DestroyingAChildFirst) {
    QStringList destroyed;
    TIntfPtr<TNamedComposite> root = Node("R", nullptr, &destroyed);
    Node("A", root.get(), &destroyed);
    // The pointer to the new B lives until the end of this statement, long enough for x to be
    // added to it. After that the root holds the only reference to B, and B the only one to x.
    Node("x", Node("B", root.get(), &destroyed).get(), &destroyed);
    root->RemoveAt(1); // B and its subtree go with their last reference
    EXPECT_EQ(destroyed, (QStringList{"B", "x"}));
    EXPECT_EQ(Tree(root.get()), "R(A)");
    root.reset();
    EXPECT_EQ(destroyed, (QStringList{"B", "x", "R", "A"}));
}

TEST(Composite, OwnedNodesInEitherDestructionOrder) {
    QStringList reports;
    // Collects assertion reports so that the test can demand there be none. The handler refers to
    // the local list, so the previous handler must be put back before the test ends.
    auto previous = SetAssertionHandler([&](const QString& m) { reports << m; });
    QStringList destroyed;

    // Parent first: the children survive as roots and are freed by their owner afterwards.
    auto* root = new TNode(false, nullptr, "R", &destroyed);
    auto* a = new TNode(false, root, "A", &destroyed);
    auto* b = new TNode(false, a, "B", &destroyed);
    root->Add(a);
    a->Add(b);
    EXPECT_EQ(b->Path(), "\\A\\B");
    delete root;
    EXPECT_FALSE(a->Parent());
    // The path shrinks from "\A\B" to "\B" because A has become the root.
    EXPECT_EQ(b->Path(), "\\B");
    delete a;
    EXPECT_FALSE(b->Parent());
    delete b;

    // Child first: a node freed while its parent holds it leaves the parent's list.
    root = new TNode(false, nullptr, "R2", &destroyed);
    a = new TNode(false, root, "A2", &destroyed);
    b = new TNode(false, root, "B2", &destroyed);
    root->Add(a);
    root->Add(b);
    delete a;
    // Deleting A2 has to take it out of R2's list, or the list would hold a dangling pointer that
    // this walk would follow.
    EXPECT_EQ(Tree(root), "R2(B2)");
    b->SetParent(nullptr); // the ordinary way: detach, then free
    delete b;
    EXPECT_EQ(root->Count(), 0);
    delete root;

    SetAssertionHandler(previous);
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    // Names come in the order of the delete statements, which shows that no node was freed by its
    // parent or freed twice.
    EXPECT_EQ(destroyed, (QStringList{"R", "A", "B", "A2", "B2", "R2"}));
}

TEST(NamedComposite, PathAndRootNode) {
    TIntfPtr<TNamedComposite> root = Node("Settings");
    TIntfPtr<TNamedComposite> env = Node("Environment", root.get());
    TIntfPtr<TNamedComposite> dirs = Node("Directories", env.get());
    EXPECT_EQ(root->Path(), "");
    EXPECT_EQ(root->RootNode().get(), static_cast<IComposite*>(root.get()));
    EXPECT_EQ(env->Path(), "\\Environment");
    EXPECT_EQ(dirs->Path(), "\\Environment\\Directories");
    EXPECT_EQ(dirs->RootNode().get(), static_cast<IComposite*>(root.get()));
}

TEST(NamedComposite, NamesAreCheckedAgainstOwnElements) {
    TIntfPtr<TNamedComposite> root = Node("R");
    TIntfPtr<TNamedComposite> a = Node("A", root.get());
    Node("B", root.get());
    Node("child", a.get());
    EXPECT_TRUE(a->CaseSensitive());

    // A new name is compared with the names of the node's own elements, and here A holds one
    // called "child". The refusal leaves the old name in place.
    EXPECT_EQ(ErrorOf([&] { a->SetName("child"); }), "Объект с указанным именем уже существует");
    EXPECT_EQ(a->Name(), "A");
    a->SetName("B"); // a sibling's name is not checked here
    EXPECT_EQ(a->Name(), "B");
    // Setting the present name again is accepted.
    a->SetName("B");
    // Each of these characters is refused on its own and must leave the name as it was. The
    // backslash separates the parts of a path, so a name containing one could not be looked up.
    for (const char* bad : {"a:b", "a\\b", "a/b", "*", "?", "\"", "<", ">", "|"}) {
        EXPECT_EQ(ErrorOf([&] { a->SetName(bad); }), "Недопустимое имя объекта") << bad;
        EXPECT_EQ(a->Name(), "B");
    }
    // Tabs, spaces and letters outside ASCII are allowed, and so is the empty name.
    a->SetName(QStringLiteral("Труба\t№1"));
    a->SetName("");
    EXPECT_EQ(a->Name(), "");
}

TEST(NamedComposite, IndexOfNameAndCaseRules) {
    TIntfPtr<TNamedComposite> root = Node("R");
    Node("directories", root.get());
    Node(QStringLiteral("труба"), root.get());
    Node(QStringLiteral("straße"), root.get());
    // The index expected for a name under each case rule, with -1 for not found.
    struct Case {
        QString name;
        int32_t sensitive;
        int32_t insensitive;
    };
    const Case cases[] = {
        {"directories", 0, 0},
        {"Directories", -1, 0},
        {"DIRECTORIES", -1, 0},
        {QStringLiteral("ТРУБА"), -1, 1},
        {QStringLiteral("STRAßE"), -1, 2},
        {"STRASSE", -1, -1}, // upper-casing keeps one character for one
        {"", -1, -1},
        {"directories ", -1, -1},
    };
    for (const Case& c : cases) {
        // The rule is switched back and forth on the same tree, so a lookup has to follow the
        // present setting and not one fixed when the elements were added.
        root->SetCaseSensitive(true);
        EXPECT_EQ(root->IndexOfName(c.name), c.sensitive) << c.name.toStdString();
        EXPECT_EQ(root->Exists(c.name), c.sensitive != -1) << c.name.toStdString();
        root->SetCaseSensitive(false);
        EXPECT_EQ(root->IndexOfName(c.name), c.insensitive) << c.name.toStdString();
    }
    root->Add(TIntfPtr<IObject>(new TComposite(true, nullptr)).get()); // a composite without a name
    // No element matches "x", so the search goes on to the unnamed composite at the end and fails
    // there instead of skipping it.
    EXPECT_EQ(ErrorOf([&] { root->IndexOfName("x"); }), "Interface not supported");
}

TEST(NamedComposite, OpenResolvesPaths) {
    TIntfPtr<TNamedComposite> root = Node("Root");
    TIntfPtr<TNamedComposite> env = Node("Environment", root.get());
    TIntfPtr<TNamedComposite> dirs = Node("Directories", env.get());
    Node("Projects", dirs.get());
    TIntfPtr<TNamedComposite> ui = Node("UI", root.get());
    Node("Toolbars", ui.get());
    Node(QStringLiteral("Труба\t1"), root.get());
    root->SetCaseSensitive(false); // only the root's own lookup ignores case

    const QString bad = QStringLiteral("Некорректно задан путь к объекту");
    struct Case {
        // The node on which Open is called. A path with a leading backslash is resolved from the
        // root of the tree instead, which is how Directories can reach "\UI\Toolbars".
        TNamedComposite* from;
        QString path;
        QString found;        // the found node's name, "<nil>" for none
        QString error;        // set when Open fails whatever ThrowOnMissingPath is
        bool missing = false; // not found: nil without throwing, the path error with it
    };
    // The rows fall into three groups: found, missing and malformed. A relative path only goes
    // downwards, so Directories does not find its own parent by name. An empty path, a lone or
    // trailing backslash and a forbidden character are malformed, and this outranks a missing
    // node: "Missing" gives nil, while the same name with a backslash after it is an error.
    const Case cases[] = {
        {root.get(), "Environment", "Environment", {}},
        {root.get(), "Environment\\Directories\\Projects", "Projects", {}},
        {dirs.get(), "Projects", "Projects", {}},
        {dirs.get(), "\\UI\\Toolbars", "Toolbars", {}},
        {dirs.get(), "\\Environment", "Environment", {}},
        {root.get(), "Environment\\\\UI", "UI", {}}, // the rest "\UI" goes from the root
        {root.get(), "environment", "Environment", {}},
        {root.get(), "environment\\Directories", "Directories", {}},
        {root.get(), "environment\\directories", "<nil>", {}, true}, // Environment compares exactly
        {root.get(), QStringLiteral("Труба\t1"), QStringLiteral("Труба\t1"), {}},
        {root.get(), "Missing", "<nil>", {}, true},
        {root.get(), "Environment\\Missing\\Deeper", "<nil>", {}, true},
        {dirs.get(), "Environment", "<nil>", {}, true},
        {root.get(), "", {}, bad},
        {root.get(), "\\", {}, bad},
        {dirs.get(), "\\", {}, bad},
        {root.get(), "Environment\\", {}, bad},
        {root.get(), "Missing\\", {}, bad},
        {root.get(), "Env:ironment", {}, bad},
        {root.get(), "Environment\\Dir*", {}, bad},
        {root.get(), "a/b", {}, bad},
        {root.get(), "\"UI\"", {}, bad},
        {root.get(), "UI|x", {}, bad},
        {root.get(), "UI<", {}, bad},
        {root.get(), "UI>", {}, bad},
        {root.get(), "UI?", {}, bad},
    };
    for (const Case& c : cases) {
        const std::string what = c.path.toStdString();
        // A malformed path throws with either flag value. For a missing node the flag decides
        // between nil and the same error text, and for a node that exists it makes no difference.
        if (!c.error.isEmpty()) {
            EXPECT_EQ(ErrorOf([&] { c.from->Open(c.path, false); }), c.error.toStdString()) << what;
            EXPECT_EQ(ErrorOf([&] { c.from->Open(c.path, true); }), c.error.toStdString()) << what;
        } else if (c.missing) {
            EXPECT_EQ(NameOf(c.from->Open(c.path, false)), "<nil>") << what;
            EXPECT_EQ(ErrorOf([&] { c.from->Open(c.path, true); }), bad.toStdString()) << what;
        } else {
            EXPECT_EQ(NameOf(c.from->Open(c.path, false)), c.found) << what;
            EXPECT_EQ(NameOf(c.from->Open(c.path, true)), c.found) << what;
        }
    }
    // The node found is the very object of the tree.
    EXPECT_EQ(root->Open("Environment\\Directories", true).get(), static_cast<INamedComposite*>(dirs.get()));
    // A name with a backslash never enters the tree, so it can never shadow a path.
    EXPECT_THROW(env->SetName("Env\\Directories"), Exception);
    EXPECT_EQ(env->Path(), "\\Environment");
}
