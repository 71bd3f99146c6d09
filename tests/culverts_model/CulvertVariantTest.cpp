/*
 * Fixes how a culvert variant reacts when its data, its construction or the construction's rules
 * change. Most tests lay out a variant first, which puts its calculation state at 1 and gives it
 * sections, then make one change and compare the stored value, the state and the recorded events.
 * A change that invalidates the layout returns the state to 0, empties the sections and reports
 * the state before the changed property. Setting a construction, a hole count or a hole size also
 * pulls dependent values into the sets the construction offers, and the tests alter those sets
 * directly to force each outcome.
 */
#include "CulvertFixtures.h"

#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/QfcConsts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace culverttest;
using testsupport::ErrorOf;

namespace {

class CulvertVariantTest : public ::testing::Test {
protected:
    TTestProject Project;
    TCulverts Culverts{Project};
    // Taken from the list above, so it must stay declared after Culverts.
    TCulvert* Culvert = Culverts.AddCulvert();
    TRuleConstruction Construction;
    QStringList Log;

    // The axis level of 105 is the base of the expected fill heights: 105 minus the channel.
    void SetUp() override { FillSections(*Culvert, 105); }

    // A variant of the rule construction, laid out (state 1, one run of sections), events recorded.
    TLayoutVariant* LaidOut() {
        // The cast holds because the rule construction makes its variants as TLayoutVariant.
        auto* v = static_cast<TLayoutVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
        // The layout has to be supplied before ApportionLength, which refuses an empty one and
        // would leave the state at 0.
        v->Layout = {{2.0, 4, 0}};
        EXPECT_TRUE(v->ApportionLength());
        EXPECT_EQ(v->CalcState(), 1);
        // Recording starts once the variant is laid out, so the events of its preparation stay out
        // of the log.
        RecordVariantEvents(*v, Log);
        // The log is shared by the whole test and may still hold entries from an earlier variant.
        Log.clear();
        return v;
    }
};

} // namespace

TEST_F(CulvertVariantTest, Defaults) {
    // Built without a list, so no culvert or construction has had a chance to change the values.
    TCulvertVariant v(nullptr);
    EXPECT_TRUE(v.Name().isEmpty());
    EXPECT_TRUE(v.Comments().isEmpty());
    EXPECT_EQ(v.Owner(), nullptr);
    EXPECT_EQ(v.GetCulvertObject(), nullptr);
    EXPECT_EQ(v.GetCulvert(), nullptr);
    EXPECT_EQ(v.Construction(), nullptr);
    // Pit width and hole count are the numeric properties here that do not start at zero.
    EXPECT_EQ(v.PitWidth(), 5.0);
    EXPECT_EQ(v.HoleCount(), 1);
    EXPECT_EQ(v.CalcState(), 0);
    for (double value : {v.Channel(), v.Gradient(), v.HoleHeight(), v.LengthAddLeft(), v.LengthAddRight(),
                         v.CamberCoef(), v.FillHeight()})
        EXPECT_EQ(value, 0.0);
    for (int32_t value : {v.OutletHeadType(), v.InletHeadType(), v.InSlopePitching(), v.OutSlopePitching(),
                          v.InChannelPitching(), v.OutChannelPitching(), v.BasisType()})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(v.RoadKind(), 0);
    EXPECT_TRUE(v.Segments().empty());
    // The margins are compared as one list, so a failure prints all of them together.
    EXPECT_EQ(
        (std::vector<double>{v.LongSectionMarginX, v.LongSectionMarginY, v.PlanMarginX, v.PlanMarginY,
                             v.FacadeMarginX, v.FacadeMarginY, v.CrossSectionMarginX, v.CrossSectionMarginY}),
        (std::vector<double>{70, 50, 30, 35, 30, 30, 15, 30}));
    EXPECT_EQ(v.GetDesignStatus(), CULVERT_DS_DESIGNING);
    EXPECT_EQ(v.ObjectVersion(), 9);
}

// Runs one setter per case against the same starting variant, covering accepted, ignored and
// unchanged values.
TEST_F(CulvertVariantTest, Setters) {
    struct Case {
        const char* What;
        std::function<void(TCulvertVariant&)> Set;
        // Reads back the value. For ignored input it checks that the earlier value is still there.
        std::function<bool(const TCulvertVariant&)> Stored;
        // True when the call must drop the layout: state 0 and no sections left.
        bool Resets;
        // The complete expected log in order, so an extra event fails the case just as a missing
        // one does.
        QStringList Events;
    };
    // With the surface at 105, PutChannel(101) stores a fill height of 105 - 101 = 4, while 105
    // and 106 leave no positive height and are ignored. PutName and PutComments store without an
    // event, and PutName keeps an empty text as it is, unlike SetName. Setting the construction
    // that is already bound still resets the layout and fires, whereas an unchanged road kind or
    // name does nothing.
    const Case cases[] = {
        {"SetComments",
         [](TCulvertVariant& v) { v.SetComments("c"); },
         [](const TCulvertVariant& v) { return v.Comments() == "c"; },
         false,
         {"Comments"}},
        {"SetName",
         [](TCulvertVariant& v) { v.SetName("n"); },
         [](const TCulvertVariant& v) { return v.Name() == "n"; },
         false,
         {"Name"}},
        {"SetBasisType",
         [](TCulvertVariant& v) { v.SetBasisType(3); },
         [](const TCulvertVariant& v) { return v.BasisType() == 3; },
         true,
         {"CalcState", "BasisType"}},
        {"SetPitWidth",
         [](TCulvertVariant& v) { v.SetPitWidth(2.5); },
         [](const TCulvertVariant& v) { return v.PitWidth() == 2.5; },
         false,
         {"PitWidth"}},
        {"SetFillHeight",
         [](TCulvertVariant& v) { v.SetFillHeight(7); },
         [](const TCulvertVariant& v) { return v.FillHeight() == 7; },
         true,
         {"CalcState", "FillHeight"}},
        {"SetLengthAddLeft",
         [](TCulvertVariant& v) { v.SetLengthAddLeft(0.5); },
         [](const TCulvertVariant& v) { return v.LengthAddLeft() == 0.5; },
         true,
         {"CalcState"}},
        {"SetLengthAddRight",
         [](TCulvertVariant& v) { v.SetLengthAddRight(0.5); },
         [](const TCulvertVariant& v) { return v.LengthAddRight() == 0.5; },
         true,
         {"CalcState"}},
        {"SetHoleCount",
         [](TCulvertVariant& v) { v.SetHoleCount(2); },
         [](const TCulvertVariant& v) { return v.HoleCount() == 2; },
         true,
         {"CalcState", "HoleCount"}},
        {"SetHoleHeight",
         [](TCulvertVariant& v) { v.SetHoleHeight(1.5); },
         [](const TCulvertVariant& v) { return v.HoleHeight() == 1.5; },
         true,
         {"CalcState", "HoleHeight"}},
        {"SetInletHeadType",
         [](TCulvertVariant& v) { v.SetInletHeadType(1); },
         [](const TCulvertVariant& v) { return v.InletHeadType() == 1; },
         true,
         {"CalcState", "InletHead"}},
        {"SetOutletHeadType",
         [](TCulvertVariant& v) { v.SetOutletHeadType(1); },
         [](const TCulvertVariant& v) { return v.OutletHeadType() == 1; },
         true,
         {"CalcState", "OutletHead"}},
        {"SetGradient",
         [](TCulvertVariant& v) { v.SetGradient(250); },
         [](const TCulvertVariant& v) { return v.Gradient() == 250; },
         true,
         {"CalcState", "Gradient"}},
        {"SetCamberCoef",
         [](TCulvertVariant& v) { v.SetCamberCoef(60); },
         [](const TCulvertVariant& v) { return v.CamberCoef() == 60; },
         false,
         {"CamberCoef"}},
        {"SetInChannelPitching",
         [](TCulvertVariant& v) { v.SetInChannelPitching(2); },
         [](const TCulvertVariant& v) { return v.InChannelPitching() == 2; },
         false,
         {"InChannelPitching"}},
        {"SetInSlopePitching",
         [](TCulvertVariant& v) { v.SetInSlopePitching(-1); },
         [](const TCulvertVariant& v) { return v.InSlopePitching() == -1; },
         false,
         {"InSlopePitching"}},
        {"SetOutSlopePitching",
         [](TCulvertVariant& v) { v.SetOutSlopePitching(1); },
         [](const TCulvertVariant& v) { return v.OutSlopePitching() == 1; },
         false,
         {"OutSlopePitching"}},
        {"SetOutChannelPitching",
         [](TCulvertVariant& v) { v.SetOutChannelPitching(3); },
         [](const TCulvertVariant& v) { return v.OutChannelPitching() == 3; },
         false,
         {"OutChannelPitching"}},
        {"SetRoadKind",
         [](TCulvertVariant& v) { v.SetRoadKind(1); },
         [](const TCulvertVariant& v) { return v.RoadKind() == 1; },
         true,
         {"CalcState"}},
        {"SetRoadKind unchanged",
         [](TCulvertVariant& v) { v.SetRoadKind(0); },
         [](const TCulvertVariant& v) { return v.RoadKind() == 0; },
         false,
         {}},
        {"SetConstruction",
         [&](TCulvertVariant& v) { v.SetConstruction(&Construction); },
         [&](const TCulvertVariant& v) { return v.Construction() == &Construction; },
         true,
         {"CalcState", "Construction"}},
        {"PutChannel",
         [](TCulvertVariant& v) { v.PutChannel(101); },
         [](const TCulvertVariant& v) { return v.Channel() == 101 && v.FillHeight() == 4; },
         true,
         {"CalcState", "FillHeight", "Channel"}},
        {"PutName",
         [](TCulvertVariant& v) { v.PutName(""); },
         [](const TCulvertVariant& v) { return v.Name() == ""; },
         false,
         {}},
        {"PutComments",
         [](TCulvertVariant& v) { v.PutComments("x"); },
         [](const TCulvertVariant& v) { return v.Comments() == "x"; },
         false,
         {}},
        {"PutHoleCount",
         [](TCulvertVariant& v) { v.PutHoleCount(3); },
         [](const TCulvertVariant& v) { return v.HoleCount() == 3; },
         true,
         {"CalcState", "HoleCount"}},
        {"PutHoleHeight",
         [](TCulvertVariant& v) { v.PutHoleHeight(1.0); },
         [](const TCulvertVariant& v) { return v.HoleHeight() == 1.0; },
         true,
         {"CalcState", "HoleHeight"}},
        // Ignored values: nothing stored, the layout kept, no event.
        {"SetGradient -250.5",
         [](TCulvertVariant& v) { v.SetGradient(-250.5); },
         [](const TCulvertVariant& v) { return v.Gradient() == 0; },
         false,
         {}},
        {"SetFillHeight 0",
         [](TCulvertVariant& v) { v.SetFillHeight(0); },
         [](const TCulvertVariant& v) { return v.FillHeight() == 5; },
         false,
         {}},
        {"SetHoleCount 0",
         [](TCulvertVariant& v) { v.SetHoleCount(0); },
         [](const TCulvertVariant& v) { return v.HoleCount() == 1; },
         false,
         {}},
        {"SetHoleHeight -1",
         [](TCulvertVariant& v) { v.SetHoleHeight(-1); },
         [](const TCulvertVariant& v) { return v.HoleHeight() == 2.0; },
         false,
         {}},
        {"PutChannel on the surface",
         [](TCulvertVariant& v) { v.PutChannel(105); },
         [](const TCulvertVariant& v) { return v.Channel() == 100; },
         false,
         {}},
        {"PutChannel above the surface",
         [](TCulvertVariant& v) { v.PutChannel(106); },
         [](const TCulvertVariant& v) { return v.Channel() == 100; },
         false,
         {}},
        {"SetName unchanged",
         [](TCulvertVariant& v) { v.SetName("v"); },
         [](const TCulvertVariant& v) { return v.Name() == "v"; },
         false,
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        TLayoutVariant* v = LaidOut();
        // A known starting point: channel 100 under the surface at 105, the rule construction's size.
        v->PutChannel(100);
        // The case that sets an unchanged name depends on this exact text.
        v->SetName("v");
        // Putting the channel has reset the state, so the variant is laid out again; otherwise no
        // case could show a reset.
        ASSERT_TRUE(v->ApportionLength());
        // A new variant has size 0, which is not offered, so binding the construction gave it the
        // last offered size, 2.0.
        ASSERT_EQ(v->HoleHeight(), 2.0);
        Log.clear();
        k.Set(*v);
        EXPECT_TRUE(k.Stored(*v));
        EXPECT_EQ(v->CalcState(), k.Resets ? 0 : 1);
        // State and sections must go together: sections left behind after a reset would describe
        // an outdated layout.
        EXPECT_EQ(v->Segments().empty(), k.Resets);
        EXPECT_EQ(Log, k.Events);
        // Drops the variant so that the next case starts from a new one.
        Culvert->GetVariants().Clear();
    }
}

TEST_F(CulvertVariantTest, NamesAndCalcState) {
    TLayoutVariant* v = LaidOut();
    // A new variant's empty name equals the empty text: nothing happens.
    v->SetName(QString());
    EXPECT_TRUE(Log.isEmpty());
    v->SetName(QStringLiteral("Вариант"));
    // Replacing a real name by an empty one stores the substitute text and fires, as the name does
    // change.
    v->SetName(QString());
    EXPECT_EQ(v->Name(), QStringLiteral("Без имени"));
    // The substitute text is already the current name, so this adds no third event.
    v->SetName(QStringLiteral("Без имени"));
    EXPECT_EQ(Log, QStringList({"Name", "Name"}));
    Log.clear();
    // Going to state 0 also throws away the sections; repeating it is not a change and stays
    // silent.
    v->SetCalcState(0);
    EXPECT_TRUE(v->Segments().empty());
    v->SetCalcState(0);
    EXPECT_EQ(Log, QStringList{"CalcState"});
}

TEST_F(CulvertVariantTest, SetConstructionBringsTheDataIntoTheAllowedSets) {
    struct Case {
        const char* What;
        // Alters the rules and the variant before the two are bound.
        std::function<void(TRuleConstruction&, TCulvertVariant&)> Prepare;
        int32_t Basis;
        double Size;
        int32_t Count;
        QStringList Events;
    };
    // The foundation types offered are 0, 1 and 3, so type 2 is replaced by the last one, 3. Sizes
    // are compared exactly: 1.0000001 is not 1.0 and becomes the last size, 2.0. An empty
    // foundation list gives -1, but an empty size list leaves the size alone. A count of 3 with a
    // maximum of 2 is cut to 2.
    const Case cases[] = {
        {"everything offered",
         [](TRuleConstruction&, TCulvertVariant& v) { v.SetHoleHeight(1.5); },
         0,
         1.5,
         1,
         {"CalcState", "Construction"}},
        {"foundation not offered: the last offered",
         [](TRuleConstruction&, TCulvertVariant& v) {
             v.SetBasisType(2);
             v.SetHoleHeight(1.0);
         },
         3,
         1.0,
         1,
         {"CalcState", "BasisType", "Construction"}},
        {"no foundation offered",
         [](TRuleConstruction& c, TCulvertVariant& v) {
             c.Basis.clear();
             v.SetHoleHeight(1.0);
         },
         -1,
         1.0,
         1,
         {"CalcState", "BasisType", "Construction"}},
        {"no foundation wanted is not asked",
         [](TRuleConstruction& c, TCulvertVariant& v) {
             c.Basis.clear();
             v.SetBasisType(-1);
             v.SetHoleHeight(2.0);
         },
         -1,
         2.0,
         1,
         {"CalcState", "Construction"}},
        {"size kept only on an exact match",
         [](TRuleConstruction&, TCulvertVariant& v) { v.SetHoleHeight(1.0000001); },
         0,
         2.0,
         1,
         {"CalcState", "HoleHeight", "Construction"}},
        {"no size offered: the user's size stays",
         [](TRuleConstruction& c, TCulvertVariant& v) {
             c.Sizes.clear();
             v.SetHoleHeight(1.5);
         },
         0,
         1.5,
         1,
         {"CalcState", "Construction"}},
        {"count cut to the maximum",
         [](TRuleConstruction& c, TCulvertVariant& v) {
             c.MaxHoles = 2;
             v.SetHoleCount(3);
             v.SetHoleHeight(1.0);
         },
         0,
         1.0,
         2,
         {"CalcState", "HoleCount", "Construction"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        TRuleConstruction c;
        // The variant has no construction yet, so the values set by the case are stored without
        // being adjusted.
        TCulvertVariant* v = Culvert->GetVariants().AddVariant();
        k.Prepare(c, *v);
        // The state is forced to 1 without a layout. From 0 the reset would not be a change, and
        // its event would be missing.
        v->SetCalcState(1);
        RecordVariantEvents(*v, Log);
        Log.clear();
        v->SetConstruction(&c);
        EXPECT_EQ(v->Construction(), &c);
        EXPECT_EQ(v->BasisType(), k.Basis);
        EXPECT_EQ(v->HoleHeight(), k.Size);
        EXPECT_EQ(v->HoleCount(), k.Count);
        EXPECT_EQ(v->CalcState(), 0);
        // The state comes first, then the values that had to be corrected, and the construction
        // last, so a listener to the construction event already sees corrected data.
        EXPECT_EQ(Log, k.Events);
        // Removes the variant while its construction, local to this pass, still exists.
        Culvert->GetVariants().Clear();
    }
}

TEST_F(CulvertVariantTest, HoleCountAndSizeBringTheHeadsIntoTheAllowedSets) {
    TLayoutVariant* v = LaidOut();
    // The maximum is enforced only when the construction is set.
    Construction.MaxHoles = 2;
    // The new maximum of 2 is not consulted here, so 3 is stored as given.
    v->SetHoleCount(3);
    EXPECT_EQ(v->HoleCount(), 3);

    // Outlet: nothing allowed gives -1; inlet: a type not allowed gives the last allowed one.
    v->SetInletHeadType(0);
    v->SetOutletHeadType(1);
    // The current type 0 stands in the middle of the list. It is kept because it is found there;
    // had it been replaced, the last entry would have made it 1.
    Construction.InletHeads = {HeadTypeToStr(1, false), HeadTypeToStr(0, false), HeadTypeToStr(1, false)};
    Construction.OutletHeads.clear();
    Log.clear();
    v->SetHoleCount(2);
    EXPECT_EQ(v->InletHeadType(), 0); // allowed
    EXPECT_EQ(v->OutletHeadType(), -1);
    // No state event appears because the setters above have already brought the state to 0. The
    // inlet head is missing as well, since its type did not change.
    EXPECT_EQ(Log, QStringList({"OutletHead", "HoleCount"}));
    // Type 0 is now no longer offered, so the next change of size moves the inlet head to the only
    // entry, 1.
    Construction.InletHeads = {HeadTypeToStr(1, false)};
    Log.clear();
    v->SetHoleHeight(1.5);
    EXPECT_EQ(v->InletHeadType(), 1);
    EXPECT_EQ(v->OutletHeadType(), -1); // none is not asked
    EXPECT_EQ(Log, QStringList({"InletHead", "HoleHeight"}));

    // Corrugated constructions name the codes by their end types.
    Construction.Corrugated = true;
    // These names are made with the corrugated flag, and the variant has to use the same naming to
    // find its code among them.
    Construction.InletHeads = {HeadTypeToStr(0, true), HeadTypeToStr(1, true)};
    v->SetInletHeadType(1);
    Log.clear();
    v->SetHoleCount(1);
    EXPECT_EQ(v->InletHeadType(), 1);
    Construction.Corrugated = false;
    v->SetHoleCount(2);
    // The list still holds corrugated names after the flag is switched off. The expected value is
    // the last name turned back into a code, not a fixed number.
    EXPECT_EQ(v->InletHeadType(), StrToHeadType(HeadTypeToStr(1, true)));

    // Without a construction the heads are left alone.
    TCulvertVariant free(nullptr);
    free.SetInletHeadType(7);
    free.SetHoleCount(2);
    EXPECT_EQ(free.InletHeadType(), 7);
}

TEST_F(CulvertVariantTest, ApportionLength) {
    TCulvertVariant plain(nullptr);
    // A missing construction is an error, whereas a construction that yields no sections only
    // gives false.
    EXPECT_EQ(ErrorOf([&] { plain.ApportionLength(); }), "Не задана конструкция трубы");

    TLayoutVariant* v = LaidOut();
    // LaidOut has laid the variant out once, and ApportionLength passes the mode -1 to
    // LayoutSections.
    EXPECT_EQ(v->Modes, std::vector<int32_t>({-1}));
    EXPECT_EQ(v->Segments().size(), 1u);
    EXPECT_EQ(v->Segments()[0].Count, 4);
    // An empty layout: false, the state and the sections kept, the event still fired.
    v->Layout.clear();
    // A failed attempt does not discard the earlier result, so callers have to look at the
    // returned value and not at the state.
    EXPECT_FALSE(v->ApportionLength());
    EXPECT_EQ(v->CalcState(), 1);
    EXPECT_EQ(v->Segments().size(), 1u);
    EXPECT_EQ(Log, QStringList{"Sections"});
    // The base class lays out nothing.
    TCulvertVariant* base = Culvert->GetVariants().AddVariant();
    base->SetConstruction(&Construction);
    EXPECT_FALSE(base->ApportionLength());
    EXPECT_EQ(base->CalcState(), 0);
}

TEST_F(CulvertVariantTest, CreateVariantContract) {
    QStringList order;
    // Notes whether the variant already has its construction when the list announces it.
    Culvert->GetVariants().OnAdd = [&](TCulvertVariants*, TCulvertVariant* v) {
        order.append(v->Construction() ? "add bound" : "add unbound");
    };
    TCulvertVariant* v = Construction.CreateVariant(Culvert->GetVariants());
    // The variant joins the list first and is bound afterwards, so an add handler cannot rely on
    // the construction; it has to wait for the construction event.
    EXPECT_EQ(order, QStringList{"add unbound"});
    EXPECT_NE(dynamic_cast<TLayoutVariant*>(v), nullptr);
    EXPECT_EQ(v->Construction(), &Construction);
    EXPECT_EQ(Culvert->GetVariants().IndexOf(v), 0);
    // Binding corrects the data on this path too: the initial size 0 is not offered and becomes
    // 2.0.
    EXPECT_EQ(v->HoleHeight(), 2.0);

    // Without a list the caller owns the result. It is bound to the construction but has no owner,
    // and the culvert's list does not grow.
    std::unique_ptr<TCulvertVariant> free = Construction.CreateVariant();
    EXPECT_EQ(free->Owner(), nullptr);
    EXPECT_EQ(free->Construction(), &Construction);
    EXPECT_EQ(Culvert->GetVariants().GetCount(), 1);

    TCulvertConstruction base;
    EXPECT_THROW(base.CreateVariant(), EAbstractError);
    // The failure comes before anything is inserted, so the list keeps its single variant.
    EXPECT_THROW(base.CreateVariant(Culvert->GetVariants()), EAbstractError);
    EXPECT_EQ(Culvert->GetVariants().GetCount(), 1);
}

TEST_F(CulvertVariantTest, BaseAnswers) {
    // A plain variant of the base class, to pin down the answers a derived variant inherits when
    // it overrides nothing.
    TCulvertVariant* v = Culvert->GetVariants().AddVariant();
    EXPECT_FALSE(v->CanMake3DModel());
    EXPECT_EQ(ErrorOf([&] { v->Make3DModel(QStringLiteral("a.obj")); }),
              "Для данного типового не поддерживается");
    EXPECT_EQ(ErrorOf([&] { v->NotSupportedForStandard(); }), "Для данного типового не поддерживается");
    EXPECT_THROW(v->NotImplementedStub(), EAssertionFailed);
    EXPECT_TRUE(v->GetCulvert()->Equals(Culvert));
    EXPECT_EQ(v->GetCulvertObject(), Culvert);
    EXPECT_TRUE(v->IsPitchingEnabled());
    EXPECT_EQ(v->GetPitchingSideMargin(), 0.3);
    EXPECT_EQ(v->GetPitchingEndMargin(), 0.4);
    // The templates lie in the Hats folder (tests/culverts_reports checks them).
    EXPECT_EQ(v->GetPitchingWorksCaption(), QStringLiteral("Объемы работ по укреплению откосов и русла"));
    EXPECT_TRUE(v->GetWorksQuantitiesTemplate().isEmpty());
    EXPECT_TRUE(v->LayoutSections(0).empty());
    // Without a construction the variant has an error to report.
    EXPECT_FALSE(v->IsCorrect());
    EXPECT_TRUE(v->HasErrors());
    for (double value :
         {v->GetWallThickness(), v->GetFoundationDepth(), v->GetJointGap(), v->GetInletHeadWidth(),
          v->GetOutletStructureHeight(), v->GetCriticalDepth(), v->GetHeadSetback()})
        EXPECT_EQ(value, 0.0);

    TArray table(8, nullptr);
    const double row = 1;
    // The table gets a row beforehand, so an empty table afterwards proves that the call cleared
    // it.
    table.Add(&row);
    v->FillWorksQuantities(table);
    EXPECT_EQ(table.RowCount(), 0);
    // The first call has emptied the table, so a row is added again for the second check.
    table.Add(&row);
    v->FillBlockSpecification(table);
    EXPECT_EQ(table.RowCount(), 0);
}
