/*
 * Drives a culvert's list of variants through adding, removing, deleting and clearing, and checks
 * both the outcome and the events fired on the way. The fixture's callbacks write to one shared
 * log the index or count they see when called, so the log shows the order of events and also
 * whether the list had already changed. Most tests empty that log after their setup, so that it
 * holds just the events of the step under test. The selected index lives in the culvert and the
 * variants in its list, and much of what is checked is how the two stay in step.
 */
#include "CulvertFixtures.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace culverttest;
using testsupport::ErrorOf;

namespace {

class CulvertVariantsTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: Culverts needs Project, Culvert comes from
    // Culverts, and List refers into Culvert. Moving one up would use an object not yet built.
    TTestProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TCulvertVariants& List = Culvert->GetVariants();
    QStringList Log;

    void SetUp() override {
        Culvert->OnSelectedVariantChange = [&](TCulvert* c) {
            // The index is read during the event, so "select 1" means the culvert already held 1
            // when it fired.
            Log.append(QStringLiteral("select %1").arg(c->SelectedIndex()));
        };
        List.OnAdd = [&](TCulvertVariants* sender, TCulvertVariant* v) {
            EXPECT_EQ(sender, &List);
            // An index of 0 or more shows that the variant is already in the list when OnAdd
            // fires.
            Log.append(QStringLiteral("add %1").arg(List.IndexOf(v)));
        };
        List.OnRemove = [&](TCulvertVariants*, TCulvertVariant* v) {
            // "remove 2 of 3" shows that the variant still has its place and is still counted
            // while OnRemove runs.
            Log.append(QStringLiteral("remove %1 of %2").arg(List.IndexOf(v)).arg(List.GetCount()));
        };
        List.OnClear = [&](TCulvertVariants*) {
            Log.append(QStringLiteral("clear %1").arg(List.GetCount()));
        };
    }

    // Three variants named a, b, c.
    void AddThree() {
        for (const char* name : {"a", "b", "c"})
            List.AddVariant()->PutName(QString::fromLatin1(name));
        Log.clear();
    }
    QString Names() const {
        QString result;
        for (int32_t i = 0; i < List.GetCount(); ++i)
            result += List.GetVariant(i)->Name();
        return result;
    }
};

} // namespace

TEST_F(CulvertVariantsTest, AddingSelectsTheFirstAndSetsFillHeightAndCamber) {
    FillSections(*Culvert, 0); // no point at the axis: fill height -1
    Culvert->SetGroundType(1);
    TCulvertVariant* a = List.AddVariant();
    EXPECT_EQ(a->Owner(), &List);
    EXPECT_EQ(a->GetCulvertObject(), Culvert);
    EXPECT_EQ(a->FillHeight(), 0.0); // -1 is not taken
    EXPECT_EQ(a->CamberCoef(), 50.0);
    List.AddVariant();
    // The first variant is selected before its add event. The second logs an add alone, as the
    // selection stays at 0.
    EXPECT_EQ(Log, QStringList({"select 0", "add 0", "add 1"}));
    EXPECT_EQ(Culvert->SelectedIndex(), 0);

    Culvert->AddFgSectionPoint(0, 103.5, 0);
    EXPECT_DOUBLE_EQ(List.AddVariant()->FillHeight(), 103.5);
}

TEST_F(CulvertVariantsTest, BadSoilAddsNothing) {
    // Setting the soil does not fail; adding does, and leaves count, log and selection as they
    // were.
    Culvert->SetGroundType(-1);
    EXPECT_EQ(ErrorOf([&] { List.AddVariant(); }), "Неверно задан тип грунта");
    EXPECT_EQ(List.GetCount(), 0);
    EXPECT_TRUE(Log.isEmpty());
    EXPECT_EQ(Culvert->SelectedIndex(), -1);
}

TEST_F(CulvertVariantsTest, RemoveAndDelete) {
    struct Case {
        const char* What;
        int32_t Selected;
        std::function<void(TCulvertVariants&)> Act;
        QString Names;
        int32_t SelectedAfter;
        QStringList Events;
    };
    // Remove keeps the same variant selected: with c selected at 2, taking a out moves the index
    // to 1, still c. Delete works by position: with b selected at 1, deleting a leaves the index
    // at 1, which now means c. They differ at the end too: removing the selected c leaves 2 with
    // two variants left, while deleting it steps back to 1.
    const Case cases[] = {
        {"remove before the selected one",
         2,
         [](TCulvertVariants& l) { l.Remove(l.GetVariant(0)); },
         "bc",
         1,
         {"select 1", "remove 0 of 3"}},
        {"remove the selected last one: the index equals the new count",
         2,
         [](TCulvertVariants& l) { l.Remove(l.GetVariant(2)); },
         "ab",
         2,
         {"remove 2 of 3"}},
        {"remove after the selected one",
         0,
         [](TCulvertVariants& l) { l.Remove(l.GetVariant(1)); },
         "ac",
         0,
         {"remove 1 of 3"}},
        {"remove with none selected",
         -1,
         [](TCulvertVariants& l) { l.Remove(l.GetVariant(1)); },
         "ac",
         -1,
         {"remove 1 of 3"}},
        {"delete the selected last one",
         2,
         [](TCulvertVariants& l) { l.Delete(2); },
         "ab",
         1,
         {"select 1", "remove 2 of 3"}},
        {"delete before the selected one: the selection names the next",
         1,
         [](TCulvertVariants& l) { l.Delete(0); },
         "bc",
         1,
         {"remove 0 of 3"}},
        {"delete the selected one in the middle",
         1,
         [](TCulvertVariants& l) { l.Delete(1); },
         "ac",
         1,
         {"remove 1 of 3"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        // Clearing also sets the selection to -1, so AddThree selects the first variant again and
        // no case depends on the one before.
        List.Clear();
        AddThree();
        Culvert->SetSelectedIndex(k.Selected);
        Log.clear();
        k.Act(List);
        EXPECT_EQ(Names(), k.Names);
        EXPECT_EQ(Culvert->SelectedIndex(), k.SelectedAfter);
        EXPECT_EQ(Log, k.Events);
    }
}

TEST_F(CulvertVariantsTest, SelectionPastTheEndIsTakenByTheNextAdd) {
    AddThree();
    Culvert->SetSelectedIndex(2);
    List.Remove(List.GetVariant(2));
    EXPECT_EQ(Culvert->SelectedIndex(), 2);
    // An index equal to the count gives null, so an index of 0 or more does not prove that a
    // variant is selected.
    EXPECT_EQ(Culvert->GetSelectedCulvertVariant(), nullptr);
    Log.clear();
    // The appended variant takes the place the selection names: selected without a selection event.
    List.AddVariant();
    EXPECT_EQ(Culvert->SelectedIndex(), 2);
    EXPECT_TRUE(Culvert->GetSelectedCulvertVariant()->Equals(List.GetVariant(2)));
    EXPECT_EQ(Log, QStringList({"add 2"}));

    // Deleting the only variant selects none.
    List.Clear();
    List.AddVariant();
    Log.clear();
    List.Delete(0);
    EXPECT_EQ(Culvert->SelectedIndex(), -1);
    EXPECT_EQ(Log, QStringList({"select -1", "remove 0 of 1"}));
}

TEST_F(CulvertVariantsTest, ClearAndBadIndices) {
    List.Clear();
    // Clearing an empty list with nothing selected still fires both events.
    EXPECT_EQ(Log, QStringList({"select -1", "clear 0"}));
    AddThree();
    List.Clear();
    // The count of 3 shows that OnClear runs while the variants are still in the list.
    EXPECT_EQ(Log, QStringList({"select -1", "clear 3"}));
    EXPECT_EQ(List.GetCount(), 0);

    AddThree();
    EXPECT_EQ(ErrorOf([&] { List.Delete(3); }), "List index out of bounds (3)");
    EXPECT_EQ(ErrorOf([&] { List.Item(-1); }), "List index out of bounds (-1)");
    TCulvertVariant stranger(nullptr);
    // A variant that is not in the list is ignored, without an error or an event.
    List.Remove(&stranger);
    EXPECT_EQ(Names(), "abc");
    EXPECT_TRUE(Log.isEmpty());
}

TEST_F(CulvertVariantsTest, AddForClients) {
    TIntfPtr<ICulvertVariant> v = List.Add(CULVERT_DS_DESIGNING);
    EXPECT_EQ(v->GetDesignStatus(), CULVERT_DS_DESIGNING);
    EXPECT_TRUE(v->GetCulvert()->Equals(Culvert));
    EXPECT_EQ(List.Count(), 1);
    EXPECT_TRUE(List.Item(0)->Equals(v.get()));
    EXPECT_TRUE(List.Parent()->Equals(Culvert));
    for (int32_t status : {0, 3, -1})
        EXPECT_EQ(ErrorOf([&] { List.Add(status); }),
                  QStringLiteral("Метод Add параметр %1 не поддерживает").arg(status).toStdString());
    // The refused calls added nothing: the one variant is from the first Add.
    EXPECT_EQ(List.Count(), 1);
}

TEST_F(CulvertVariantsTest, DestroyingFiresNothing) {
    // Declared outside the inner block, so that it outlives the list whose callbacks write to it.
    bool fired = false;
    {
        TCulverts culverts(Project);
        TCulvert* c = culverts.AddCulvert();
        c->GetVariants().AddVariant();
        c->GetVariants().OnClear = [&](TCulvertVariants*) { fired = true; };
        c->GetVariants().OnRemove = [&](TCulvertVariants*, TCulvertVariant*) { fired = true; };
    }
    EXPECT_FALSE(fired);
}
