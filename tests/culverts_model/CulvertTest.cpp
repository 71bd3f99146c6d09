/*
 * Exercises a culvert and the list that holds it, mostly by setting inputs, then comparing the
 * values read back and a log of the events that fired. The log matters as much as the values:
 * several tests fix whether an event comes before or after the change it reports, or that a change
 * stays silent. Cross sections run through most tests, since fill height, crown width and the
 * input checks are all read from them. A change to a section, the station or the angle is followed
 * down to the variants, whose calculation state drops from 1 to 0 when their layout no longer
 * holds.
 */
#include "CulvertFixtures.h"

#include "culverts/model/CulvertsCulvert.h"
#include "orvicad/surface/CadSurf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace culverttest;
using testsupport::ErrorOf;

namespace {

class CulvertTest : public ::testing::Test {
protected:
    // Must stay declared before Culverts, which is constructed from it.
    TTestProject Project;
    TCulverts Culverts{Project};

    // Returns a culvert already named "Труба 1", so putting that same name again is a change to
    // nothing. The list keeps the culvert, and tests must not delete the returned pointer.
    TCulvert* NewCulvert() {
        TCulvert* c = Culverts.AddCulvert();
        c->PutName(QStringLiteral("Труба 1"));
        return c;
    }
};

// The points of a section as "x y code" with three decimals.
QStringList Points(const TCulvert& c, bool ground) {
    QStringList result;
    // Section positions are formatted as text so that interpolated values compare at a fixed
    // precision and a failure prints the whole section at once.
    for (int32_t i = 0; i < (ground ? c.EgCount() : c.FgCount()); ++i) {
        const SectionPoint p = ground ? c.Eg(i) : c.Fg(i);
        result.append(QStringLiteral("%1 %2 %3").arg(p.X, 0, 'f', 3).arg(p.Y, 0, 'f', 3).arg(p.Code));
    }
    return result;
}

} // namespace

TEST_F(CulvertTest, NewCulvertAndTheAddOfClients) {
    QStringList log;
    // The handler attaches the name and comments handlers from inside the add event. They can log
    // only what happens later, which proves that Add fires the event first and fills in the texts
    // afterwards.
    Culverts.OnAdd = [&](TCulverts* sender, TCulvert* c) {
        EXPECT_EQ(sender, &Culverts);
        log.append(QStringLiteral("add '%1'").arg(c->Name()));
        c->OnNameChange = [&](TCulvert*) { log.append(QStringLiteral("name")); };
        c->OnCommentsChange = [&](TCulvert*) { log.append(QStringLiteral("comments")); };
    };
    TIntfPtr<ICulvert> added = Culverts.Add();
    // The name is still empty when the add event arrives, so a listener that needs the default
    // name has to wait for the name event.
    EXPECT_EQ(log, QStringList({"add ''", "name", "comments"}));
    EXPECT_EQ(added->GetName(), QStringLiteral("Новый объект"));
    EXPECT_EQ(added->GetComments(), QStringLiteral("Новый объект"));
    EXPECT_EQ(added->GetAngle(), 90.0f);
    EXPECT_EQ(added->GetStation(), QStringLiteral("0+0.00"));
    EXPECT_EQ(added->GetSelectedCulvertVariant(), nullptr);
    EXPECT_EQ(added->Variants()->Count(), 0);
    EXPECT_TRUE(added->Variants()->Parent()->Equals(added.get()));

    // Without a list and without Add the name stays empty, so the default texts come from Add and
    // not from the constructor. The angle of 90 is there in both cases.
    TCulvert plain(nullptr);
    EXPECT_EQ(plain.SelectedIndex(), -1);
    EXPECT_TRUE(plain.Name().isEmpty());
    EXPECT_EQ(plain.Angle(), 90.0);
    EXPECT_EQ(plain.GroundType(), 0);
    EXPECT_EQ(plain.Expense(), 0.0);

    EXPECT_EQ(Culverts.Count(), 1);
    EXPECT_TRUE(Culverts.Parent()->Equals(&Project.Parent));
    // With one culvert the only valid index is 0, so 1 is the first index out of bounds.
    EXPECT_EQ(ErrorOf([&] { Culverts.Item(1); }), "List index out of bounds (1)");
}

TEST_F(CulvertTest, NamesCommentsAndStation) {
    TCulvert* c = NewCulvert();
    int names = 0, comments = 0, stations = 0;
    c->OnNameChange = [&](TCulvert*) { ++names; };
    c->OnCommentsChange = [&](TCulvert*) { ++comments; };
    c->OnStationChange = [&](TCulvert*) { ++stations; };
    // The name equals the one NewCulvert gave, so no event fires.
    c->PutName(QStringLiteral("Труба 1"));
    EXPECT_EQ(names, 0);
    // An empty name is replaced by a substitute text, and that counts as one real change.
    c->PutName(QString());
    EXPECT_EQ(c->GetName(), QStringLiteral("Без имени"));
    EXPECT_EQ(names, 1);
    // Comments are not compared with the old text: putting the same empty text twice fires twice,
    // unlike the name.
    c->PutComments(QString());
    c->PutComments(QString());
    EXPECT_EQ(comments, 2);

    // A comma is accepted as the decimal separator on input, while the text read back uses a point
    // and two decimals.
    c->PutStation(QStringLiteral("12+34,5"));
    EXPECT_EQ(stations, 1);
    EXPECT_EQ(c->GetStation(), QStringLiteral("12+34.50"));
    // No range check when the station is written.
    c->SetStation(MakePicket(3, 123.456));
    // The offset 123.456 is rounded to 123.46 and is not carried over into the next picket,
    // although it exceeds 100.
    EXPECT_EQ(c->GetStation(), QStringLiteral("3+123.46"));
    EXPECT_EQ(ErrorOf([&] { c->PutStation(QStringLiteral("ПК")); }), "Неверно задан пикет");
}

TEST_F(CulvertTest, FillHeightAtTheAxis) {
    TCulvert* c = NewCulvert();
    // With no design points there is no level at the axis, and -1 reports that instead of an
    // error.
    EXPECT_EQ(c->GetFillHeight(100), -1.0);
    c->AddFgSectionPoint(-10, 100, 0);
    c->AddFgSectionPoint(0.0011, 107, 0);
    // The points at -10 and 0.0011 enclose the axis, yet the result is still -1: the level is not
    // interpolated, and 0.0011 is too far from zero to count as the axis.
    EXPECT_EQ(c->GetFillHeight(100), -1.0);
    c->AddFgSectionPoint(0.0005, 105, 0);
    c->AddFgSectionPoint(10, 100, 0);
    // The point at 0.0005 is near enough to be the axis point, so the height is 105 - 100 = 5.
    // Taking the neighbour at 0.0011 would have given 7.
    EXPECT_DOUBLE_EQ(c->GetFillHeight(100), 5.0);
}

TEST_F(CulvertTest, RoadEdgesAndCrownWidth) {
    TCulvert* c = NewCulvert();
    // The text begins with a space. It is part of the message and shows up again as a double space
    // when the input check puts its prefix in front.
    const std::string missing =
        " Неверно заданы обозначения бровок задайте соответствующим точкам коды 258 и 259";
    EXPECT_EQ(ErrorOf([&] { c->GetLeftRoadEdge(); }), missing);
    EXPECT_EQ(ErrorOf([&] { c->GetRightRoadEdge(); }), missing);
    // No box and no failure inside a computation.
    EXPECT_EQ(c->GetCrownWidth(), 0.0);

    // Each edge code is given twice, to show which point wins when codes repeat.
    c->AddFgSectionPoint(-8, 100, LeftRoadEdgeCode);
    c->AddFgSectionPoint(-5, 101, LeftRoadEdgeCode);
    c->AddFgSectionPoint(4, 101, RightRoadEdgeCode);
    c->AddFgSectionPoint(7, 100, RightRoadEdgeCode);
    EXPECT_EQ(c->GetLeftRoadEdge(), (TCadPos{-8, 100}));
    EXPECT_EQ(c->GetRightRoadEdge(), (TCadPos{7, 100}));
    // The left edge is the first point with its code and the right edge the last, so the width
    // spans the outer pair: 7 - (-8) = 15.
    EXPECT_DOUBLE_EQ(c->GetCrownWidth(), 15.0);
}

// Each case starts from a valid culvert and spoils some of its inputs. The expected lists fix both
// which messages appear and their order.
TEST_F(CulvertTest, CheckErrorsReportsInOrder) {
    const QString name = QStringLiteral("Ошибка начальных данных: Не задано имя объекта");
    const QString angle =
        QStringLiteral("Ошибка начальных данных: Неверно задано направление водотока. Задайте "
                       "угол пересечения не менее 0° и не более 180°");
    const QString passing = QStringLiteral("Ошибка начальных данных: Неверно задан режим протекания");
    const QString expense = QStringLiteral("Ошибка начальных данных: Неверно задан расход воды");
    const QString soil = QStringLiteral("Ошибка начальных данных: Неверно задан тип грунта");
    const QString cohesion = QStringLiteral("Ошибка начальных данных: Неверно задан тип связности грунта");
    const QString eg = QStringLiteral("Ошибка начальных данных: Неверно задан поперечный профиль земли");
    const QString fg = QStringLiteral("Ошибка начальных данных: Неверно задан проектный поперечник дороги");
    const QString edges =
        QStringLiteral("Ошибка начальных данных:  Неверно заданы обозначения бровок задайте "
                       "соответствующим точкам коды 258 и 259");
    struct Case {
        const char* What;
        // Changes the valid culvert before the check; an empty body leaves it valid.
        std::function<void(TCulvert&)> Set;
        QStringList Expected;
    };
    // The road edges are searched from the left: the first right edge after the left one decides.
    // With right edges at -3 and 6 the one at -3 is taken and fails, being left of the axis; with
    // 3 and 6 the one at 3 passes. GetRightRoadEdge differs, as it returns the last such point.
    const Case cases[] = {
        {"valid", [](TCulvert&) {}, {}},
        {"every input wrong; a wrong flow regime skips the discharge",
         [](TCulvert& c) {
             // Adds no message to the expected list, because the substitute name makes the name
             // valid again.
             c.PutName(QString());
             c.PutAngle(180);
             // With the regime invalid the discharge is not checked, so the -1 set next goes
             // unreported.
             c.SetPassing(3);
             c.SetExpense(-1);
             c.SetGroundType(-1);
             c.SetCohesion(2);
             c.ClearEgSection();
         },
         {angle, passing, soil, cohesion, eg}},
        {"angle 0 and a negative discharge",
         [](TCulvert& c) {
             c.PutAngle(0);
             c.SetExpense(-0.5);
         },
         {angle, expense}},
        {"discharge 0 is taken", [](TCulvert& c) { c.SetExpense(0); }, {}},
        {"the design section is checked only after the ground",
         [](TCulvert& c) {
             c.ClearFgSection();
             // A single point left of the axis is not a usable design section. The ground stays
             // valid here, otherwise its message would come instead of this one.
             c.AddFgSectionPoint(-1, 1, 0);
         },
         {fg}},
        {"ground section ending left of the axis",
         [](TCulvert& c) {
             c.ClearEgSection();
             // Both points lie left of zero, so the ground never reaches the axis and the section
             // is refused.
             c.AddEgSectionPoint(-10, 1, 0);
             c.AddEgSectionPoint(-1, 1, 0);
         },
         {eg}},
        {"no right edge",
         [](TCulvert& c) {
             c.ClearFgSection();
             c.AddFgSectionPoint(-15, 100, 0);
             c.AddFgSectionPoint(-6, 104.8, LeftRoadEdgeCode);
             c.AddFgSectionPoint(6, 104.8, 0);
             c.AddFgSectionPoint(15, 100, 0);
         },
         {edges}},
        {"left edge on the axis",
         [](TCulvert& c) {
             c.ClearFgSection();
             c.AddFgSectionPoint(-15, 100, 0);
             // An edge 0.0005 left of zero counts as lying on the axis, and the left edge has to
             // be truly left of it.
             c.AddFgSectionPoint(-0.0005, 104.8, LeftRoadEdgeCode);
             c.AddFgSectionPoint(6, 104.8, RightRoadEdgeCode);
             c.AddFgSectionPoint(15, 100, 0);
         },
         {edges}},
        {"the first right edge after the left one lies left of the axis",
         [](TCulvert& c) {
             c.ClearFgSection();
             c.AddFgSectionPoint(-15, 100, 0);
             c.AddFgSectionPoint(-6, 104.8, LeftRoadEdgeCode);
             c.AddFgSectionPoint(-3, 104.8, RightRoadEdgeCode);
             c.AddFgSectionPoint(6, 104.8, RightRoadEdgeCode);
             c.AddFgSectionPoint(15, 100, 0);
         },
         {edges}},
        {"two right edges, the first right of the axis",
         [](TCulvert& c) {
             c.ClearFgSection();
             c.AddFgSectionPoint(-15, 100, 0);
             c.AddFgSectionPoint(-6, 104.8, LeftRoadEdgeCode);
             c.AddFgSectionPoint(3, 104.8, RightRoadEdgeCode);
             c.AddFgSectionPoint(6, 104.8, RightRoadEdgeCode);
             c.AddFgSectionPoint(15, 100, 0);
         },
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        // A fresh culvert for each case keeps one case's wrong inputs out of the next.
        TCulvert c(nullptr);
        c.PutName(QStringLiteral("Труба"));
        c.SetExpense(2);
        FillSections(c);
        k.Set(c);
        // The line already present must survive: CheckErrors appends to the list, and its result
        // counts only the lines it added.
        QStringList lines{QStringLiteral("before")};
        EXPECT_EQ(c.CheckErrors(lines), k.Expected.size());
        EXPECT_EQ(lines, QStringList{QStringLiteral("before")} + k.Expected);
        EXPECT_EQ(c.HasErrors(), !k.Expected.isEmpty());
    }
    // An empty name is only possible before the first put.
    TCulvert unnamed(nullptr);
    // Only the name is missing. The angle of 90 and the discharge of 0 are accepted defaults, so
    // exactly one message is expected.
    FillSections(unnamed);
    QStringList lines;
    EXPECT_EQ(unnamed.CheckErrors(lines), 1);
    EXPECT_EQ(lines, QStringList{name});
}

TEST_F(CulvertTest, CheckErrorsCompletesTheSectionsOnce) {
    TCulvert* c = NewCulvert();
    c->AddEgSectionPoint(-10, 100, 0);
    c->AddEgSectionPoint(10, 102, 0);
    // The design section ends at -15 and 15, wider than the ground at -10 and 10, and neither
    // section has a point at the axis. Both gaps are filled by the check.
    c->AddFgSectionPoint(-15, 99, 0);
    c->AddFgSectionPoint(-6, 104, LeftRoadEdgeCode);
    c->AddFgSectionPoint(6, 104, RightRoadEdgeCode);
    c->AddFgSectionPoint(15, 99, 0);
    TCulvertVariant* v = c->GetVariants().AddVariant([](TCulvertVariants* o) {
        auto variant = std::make_unique<TLayoutVariant>(o);
        variant->Layout = {{1.0, 2, 0}};
        return variant;
    });
    TRuleConstruction construction;
    v->SetConstruction(&construction);
    // Brings the state to 1 beforehand, since a reset could not be noticed from 0.
    ASSERT_TRUE(v->ApportionLength());
    int sectionEvents = 0;
    // Attached after the points are in place, so the counter sees only what the check itself does.
    c->OnEgChange = [&](TSection*) { ++sectionEvents; };
    c->OnFgChange = [&](TSection*) { ++sectionEvents; };

    QStringList lines;
    EXPECT_EQ(c->CheckErrors(lines), 0);
    // The ground rises 2 over 20, or 0.1 per unit. The axis point is therefore 101, and the new
    // ends, one unit beyond the design section, are 100 - 0.6 = 99.4 and 102 + 0.6 = 102.6.
    EXPECT_EQ(Points(*c, true), QStringList({"-16.000 99.400 0", "-10.000 100.000 0", "0.000 101.000 0",
                                             "10.000 102.000 0", "16.000 102.600 0"}));
    EXPECT_EQ(Points(*c, false), QStringList({"-15.000 99.000 0", "-6.000 104.000 258", "0.000 104.000 0",
                                              "6.000 104.000 259", "15.000 99.000 0"}));
    // A second check finds the axis and end points already there and must not add them again.
    EXPECT_EQ(c->CheckErrors(lines), 0);
    EXPECT_EQ(c->EgCount(), 5);
    EXPECT_EQ(c->FgCount(), 5);
    // Completing tells nobody: no section event, the layout stays.
    EXPECT_EQ(sectionEvents, 0);
    EXPECT_EQ(v->CalcState(), 1);
}

TEST_F(CulvertTest, SectionChangesResetTheVariants) {
    TCulvert* c = NewCulvert();
    FillSections(*c, 105);
    TRuleConstruction construction;
    // Creates a variant in state 1 with its channel at 100. The channel has to be put before the
    // layout, because putting it drops the state back to 0.
    auto laidOut = [&] {
        TCulvertVariant* v = construction.CreateVariant(c->GetVariants());
        static_cast<TLayoutVariant*>(v)->Layout = {{2.0, 3, 0}};
        v->PutChannel(100);
        EXPECT_TRUE(v->ApportionLength());
        return v;
    };
    QStringList log;
    // The sender is compared with the culvert's own section, so an event raised for a different
    // section object would be logged with a question mark.
    c->OnEgChange = [&](TSection* s) { log.append(s == &c->EgSection() ? "eg" : "eg?"); };
    c->OnFgChange = [&](TSection* s) { log.append(s == &c->FgSection() ? "fg" : "fg?"); };

    struct Case {
        const char* What;
        std::function<void()> Change;
        bool Resets;
        QStringList Events;
    };
    // A section with nothing but an axis point at 110, enough to give a fill height.
    TSection other;
    TSectionRec p;
    p.X = 0;
    p.Y = 110;
    other.Add(&p);
    // Adding single points is silent and keeps the layout, whereas clearing, replacing or editing
    // a section resets it. The station and angle also reset it but fire no section event. The flow
    // regime and discharge leave it alone.
    const Case cases[] = {
        {"adding a ground point", [&] { c->AddEgSectionPoint(3, 98, 0); }, false, {}},
        {"adding a design point", [&] { c->AddFgSectionPoint(3, 105, 0); }, false, {}},
        {"clearing the ground", [&] { c->ClearEgSection(); }, true, {"eg"}},
        {"clearing the design section", [&] { c->ClearFgSection(); }, true, {"fg"}},
        {"a new ground section", [&] { c->SetEgSection(other); }, true, {"eg"}},
        {"the station", [&] { c->SetStation(MakePicket(1, 2)); }, true, {}},
        {"the angle", [&] { c->PutAngle(45); }, true, {}},
        {"a section edited by itself", [&] { c->EgSection().Delete(0); }, true, {"eg"}},
        {"the flow regime", [&] { c->SetPassing(1); }, false, {}},
        {"the discharge", [&] { c->SetExpense(3); }, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        c->GetVariants().Clear();
        c->ClearEgSection();
        c->ClearFgSection();
        // The sections are refilled before the variant is made, since its fill height is worked
        // out from the design level at the axis.
        FillSections(*c, 105);
        TCulvertVariant* v = laidOut();
        // Clearing the sections above has fired events of its own, which must not count for the
        // case.
        log.clear();
        k.Change();
        EXPECT_EQ(v->CalcState(), k.Resets ? 0 : 1);
        EXPECT_EQ(log, k.Events);
    }

    // A new design section also gives every variant its fill height at its channel level.
    c->GetVariants().Clear();
    // The last case left the sections filled with the axis at 105, so the channel at 100 gives a
    // fill height of 5.
    TCulvertVariant* v = laidOut();
    EXPECT_DOUBLE_EQ(v->FillHeight(), 5.0);
    log.clear();
    c->SetFgSection(other);
    EXPECT_EQ(log, QStringList{"fg"});
    EXPECT_EQ(v->CalcState(), 0);
    // The new section has its axis at 110, so the height becomes 110 - 100 = 10 without the
    // channel being put again.
    EXPECT_DOUBLE_EQ(v->FillHeight(), 10.0);
}

TEST_F(CulvertTest, SoilAndOtherData) {
    TCulvert* c = NewCulvert();
    TCulvertVariant* a = c->GetVariants().AddVariant();
    TCulvertVariant* b = c->GetVariants().AddVariant();
    // A variant added to a culvert with ground type 0 starts at 80, whereas one built without a
    // list has 0.
    EXPECT_EQ(a->CamberCoef(), 80.0);
    QStringList log;
    c->OnGroundTypeChange = [&](TCulvert*) { log.append("soil"); };
    c->OnPassingChange = [&](TCulvert*) { log.append("passing"); };
    c->OnFrostZoneChange = [&](TCulvert*) { log.append("frost"); };
    c->OnExpenseChange = [&](TCulvert*) { log.append("expense"); };
    c->OnCohesionChange = [&](TCulvert*) { log.append("cohesion"); };
    c->OnAngleChange = [&](TCulvert*) { log.append("angle"); };
    c->SetGroundType(2);
    // The coefficient follows the ground type in all variants of the culvert, not just the
    // selected one.
    EXPECT_EQ(a->CamberCoef(), 40.0);
    EXPECT_EQ(b->CamberCoef(), 40.0);
    // A negative code is only stored.
    c->SetGroundType(-1);
    EXPECT_EQ(c->GroundType(), -1);
    EXPECT_EQ(a->CamberCoef(), 40.0);
    // A code above 2 raises once stored, before any variant or event.
    EXPECT_EQ(ErrorOf([&] { c->SetGroundType(3); }), "Неверно задан тип грунта");
    EXPECT_EQ(c->GroundType(), 3);
    EXPECT_EQ(a->CamberCoef(), 40.0);
    c->SetPassing(2);
    c->SetFrostZone(1.6);
    c->SetExpense(4.5);
    c->SetCohesion(1);
    c->PutAngle(60.25f);
    c->SetMonoliticHeight(0.3);
    // There is one soil entry for three calls: neither the negative code nor the rejected code 3
    // fires the event. The monolithic height adds no entry either.
    EXPECT_EQ(log, QStringList({"soil", "passing", "frost", "expense", "cohesion", "angle"}));
    EXPECT_EQ(c->Passing(), 2);
    EXPECT_EQ(c->FrostZone(), 1.6);
    EXPECT_EQ(c->Expense(), 4.5);
    EXPECT_EQ(c->Cohesion(), 1);
    EXPECT_EQ(c->GetAngle(), 60.25f);
    EXPECT_EQ(c->MonoliticHeight(), 0.3);
}

TEST_F(CulvertTest, SectionPointsForClients) {
    TCulvert* c = NewCulvert();
    c->AddEgSectionPoint(5, 1, 7);
    c->AddEgSectionPoint(-5, 2, 8);
    EXPECT_EQ(c->EgCount(), 2);
    // The points were added right to left but are read in order of X, so index 0 is the point at
    // -5. The code moves along with its point.
    EXPECT_EQ(c->Eg(0), (SectionPoint{-5, 2, 8}));
    EXPECT_EQ(c->FgCount(), 0);
    // An index equal to the count is already out of range, and the message names the property that
    // was asked.
    EXPECT_EQ(ErrorOf([&] { c->Eg(2); }), "Некорректно задан индекс в свойстве Eg");
    EXPECT_EQ(ErrorOf([&] { c->Fg(-1); }), "Некорректно задан индекс в свойстве Fg");
}

TEST_F(CulvertTest, SelectedVariant) {
    TCulvert* c = NewCulvert();
    int events = 0;
    c->OnSelectedVariantChange = [&](TCulvert*) { ++events; };
    TCulvertVariant* a = c->GetVariants().AddVariant();
    TCulvertVariant* b = c->GetVariants().AddVariant();
    // The first variant added is selected by itself, which fires the event once; the second leaves
    // the selection alone.
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(c->GetSelectedCulvertVariant()->Equals(a));
    c->PutSelectedCulvertVariant(b);
    EXPECT_EQ(c->SelectedIndex(), 1);
    EXPECT_EQ(events, 2);
    // Out of range: ignored without an event.
    c->SetSelectedIndex(2);
    c->SetSelectedIndex(-2);
    EXPECT_EQ(c->SelectedIndex(), 1);
    EXPECT_EQ(events, 2);
    TCulvertVariant stranger(nullptr);
    // Selecting by pointer is stricter than by index: a variant outside the list, or null, raises
    // an error instead of being ignored.
    EXPECT_EQ(ErrorOf([&] { c->PutSelectedCulvertVariant(&stranger); }), "Конструкция не найдена");
    EXPECT_EQ(ErrorOf([&] { c->PutSelectedCulvertVariant(nullptr); }), "Конструкция не найдена");
}

TEST_F(CulvertTest, ListEvents) {
    QStringList log;
    // Each handler logs the list's state at the moment of the event, which shows whether the event
    // comes before or after the change.
    Culverts.OnAdd = [&](TCulverts*, TCulvert* c) {
        log.append("add " + QString::number(Culverts.IndexOf(c)));
    };
    Culverts.OnRemove = [&](TCulverts*, TCulvert* c) {
        log.append("remove " + QString::number(Culverts.IndexOf(c)));
    };
    Culverts.OnClear = [&](TCulverts*) { log.append("clear " + QString::number(Culverts.GetCount())); };
    TCulvert* a = Culverts.AddCulvert();
    Culverts.AddCulvert();
    Culverts.Remove(a);
    TCulvert outside(nullptr);
    // Removing a culvert that is not in the list is silent: no event, no error and the count
    // unchanged.
    Culverts.Remove(&outside);
    EXPECT_EQ(Culverts.GetCount(), 1);
    Culverts.Clear();
    EXPECT_EQ(Culverts.GetCount(), 0);
    // The add event comes after insertion. Remove and clear come before the change, so the culvert
    // still has index 0 and the list still counts 1.
    EXPECT_EQ(log, QStringList({"add 0", "add 1", "remove 0", "clear 1"}));

    // Destroying a list fires no clear event.
    bool cleared = false;
    {
        TCulverts list(Project);
        list.AddCulvert();
        list.OnClear = [&](TCulverts*) { cleared = true; };
    }
    EXPECT_FALSE(cleared);
}
