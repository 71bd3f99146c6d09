// The construction of series 179_94: permissible fill heights, widths, heights, head and pitching types,
// largest discharges, the check of a variant and the registration with the obsolete-GUID step.
#include "Box179Fixture.h"

#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsObsoleteGuids.h"
#include "support/TestSupport.h"

using namespace box179test;
using testsupport::ErrorOf;

namespace {

// The query tests call C directly and hand it everything as arguments. The tests that need a
// culvert and a variant take those from the fixture.
class Box179ConstructionTest : public Box179Fixture {
protected:
    TBoxCulvertConstruction179_94 C;
};

} // namespace

TEST_F(Box179ConstructionTest, PermissibleFillHeights) {
    struct TCase {
        int32_t Basis;
        uint8_t RoadKind;
        double Width, Height, Fill;
    };
    // Road kind has no uniform effect: kind 1 lowers the limit by 1 m for the 6.0 and 5.0 wide
    // holes on either foundation type, yet raises it from 19 to 20 for 2.0x2.0 on type 4.
    const TCase cases[] = {
        {5, 0, 6.0, 3.0, 14.5}, {5, 1, 6.0, 3.0, 13.5}, {5, 0, 5.0, 3.0, 17}, {5, 1, 5.0, 3.0, 16},
        {4, 0, 6.0, 3.0, 20},   {4, 1, 6.0, 3.0, 19},   {4, 0, 2.0, 2.0, 19}, {4, 1, 2.0, 2.0, 20},
        {5, 2, 1.5, 2.0, 20},   {5, 2, 4.0, 3.0, 20},
    };
    // The road kind is cast to int for the failure text because a uint8_t would be streamed as a
    // character.
    for (const TCase& c : cases)
        EXPECT_EQ(C.GetMaxFillHeightForHole(c.Basis, c.RoadKind, c.Width, c.Height), c.Fill)
            << c.Basis << " " << int(c.RoadKind) << " " << c.Width << "x" << c.Height;
    // Each refusal has one cause: 4.0x2.0 and 1.5x3.0 pair a width with a height the series does
    // not offer for it, while the last call keeps the valid 2.0x2.0 and passes an unknown
    // foundation type.
    EXPECT_EQ(ErrorOf([&] { C.GetMaxFillHeightForHole(4, 0, 4.0, 2.0); }), "Размер трубы задан не верно");
    EXPECT_EQ(ErrorOf([&] { C.GetMaxFillHeightForHole(4, 0, 1.5, 3.0); }), "Размер трубы задан не верно");
    EXPECT_EQ(ErrorOf([&] { C.GetMaxFillHeightForHole(1, 0, 2.0, 2.0); }), "Неверно задан тип фундамента");
}

TEST_F(Box179ConstructionTest, WidthsOffered) {
    using W = THoleWidths;
    EXPECT_EQ(C.GetHoleWidths(1, 0, 10, 5, 4, 0, 0), (W{1.5, 2.0, 3.0, 4.0, 5.0, 6.0}));
    // The same discharge and height on foundation type 5 leave only the widths from 4.0 up.
    EXPECT_EQ(C.GetHoleWidths(1, 0, 10, 5, 5, 0, 0), (W{4.0, 5.0, 6.0}));
    // Family B's boxes from 3.32 m high do not fit under 3.3 m; its 2.0 m box (3.23 m) would.
    EXPECT_EQ(C.GetHoleWidths(1, 0, 10, 3.3, 4, 0, 0), (W{1.5, 2.0, 3.0}));
    // Going from 10 to 22 m3/s under the same 3.3 m drops the 1.5 m width.
    EXPECT_EQ(C.GetHoleWidths(1, 0, 22, 3.3, 4, 0, 0), (W{2.0, 3.0}));
    // Two holes halve the discharge; a regime without rows offers nothing.
    EXPECT_EQ(C.GetHoleWidths(2, 0, 100, 5, 5, 0, 0), (W{4.0, 5.0, 6.0}));
    // Two holes at 2.5 m3/s offer the widths of one hole at 1.25 m3/s, on either foundation type.
    EXPECT_EQ(C.GetHoleWidths(2, 0, 2.5, 6, 4, 0, 0), (W{1.5, 2.0, 3.0, 4.0, 5.0, 6.0}));
    // Comparing the two calls pins the division by the hole count itself, 2.5 / 2 = 1.25, whatever
    // widths the tables give.
    EXPECT_EQ(C.GetHoleWidths(2, 0, 2.5, 6, 4, 0, 0), C.GetHoleWidths(1, 0, 1.25, 6, 4, 0, 0));
    EXPECT_EQ(C.GetHoleWidths(2, 0, 2.5, 6, 5, 0, 0), C.GetHoleWidths(1, 0, 1.25, 6, 5, 0, 0));
    EXPECT_TRUE(C.GetHoleWidths(1, 2, 1, 5, 4, 0, 0).empty());
}

TEST_F(Box179ConstructionTest, HeightsHeadTypesAndPitchingTypes) {
    // The width comes third here, ahead of the discharge, unlike in GetHoleWidths.
    EXPECT_EQ(C.GetHoleHeightsForWidth(1, 0, 1.5, 10, 5, 4), (THoleHeights{2.0}));
    EXPECT_EQ(C.GetHoleHeightsForWidth(1, 0, 2.0, 10, 5, 4), (THoleHeights{2.0, 3.0}));
    EXPECT_EQ(C.GetHoleHeightsForWidth(1, 0, 3.0, 10, 5, 4), (THoleHeights{2.0, 3.0}));
    EXPECT_EQ(C.GetHoleHeightsForWidth(1, 0, 4.0, 10, 5, 4), (THoleHeights{3.0}));

    // Expected names come from the same conversion function, so the checks cover which types are
    // offered and in what order, not their wording.
    const QString normal = HeadTypeToStr(0, false);
    const QString raised = HeadTypeToStr(1, false);
    EXPECT_EQ(C.GetHeadTypesForHole(1, 0, 1.5, 2.0, 10, 0, true, 0, 0), (THeadTypes{raised}));
    EXPECT_EQ(C.GetHeadTypesForHole(1, 0, 2.0, 2.0, 10, 0, false, 0, 0), (THeadTypes{normal, raised}));
    // Semi-pressure at height 3.0: never the raised head.
    for (const double width : {2.0, 3.0, 4.0, 5.0, 6.0})
        EXPECT_EQ(C.GetHeadTypesForHole(1, 1, width, 3.0, 1, 0, true, 0, 0), (THeadTypes{normal})) << width;
    // A regime without rows gives an empty list, whereas a size outside the series throws.
    EXPECT_TRUE(C.GetHeadTypesForHole(1, 2, 2.0, 3.0, 1, 0, true, 0, 0).empty());
    EXPECT_EQ(ErrorOf([&] { C.GetHeadTypesForHole(1, 0, 4.0, 2.0, 1, 0, true, 0, 0); }),
              "Диаметр трубы задан не верно");

    const TPitchings three = {PitchingTypeToStr(-1), PitchingTypeToStr(0), PitchingTypeToStr(1)};
    TPitchings four = three;
    four.push_back(PitchingTypeToStr(3));
    // Family A compares the discharge per hole with its limit (1.7 for 2.0 m), family B the whole discharge.
    EXPECT_EQ(C.GetPitchingTypesForHole(2, 0, 2.0, 2.0, 3.4, 0), four);
    // The limit itself still passes: 3.4 / 2 = 1.7 keeps the fourth type, 3.5 / 2 = 1.75 loses it.
    EXPECT_EQ(C.GetPitchingTypesForHole(2, 0, 2.0, 2.0, 3.5, 0), three);
    EXPECT_EQ(C.GetPitchingTypesForHole(2, 0, 2.0, 3.0, 1.8, 0), four);
    // Halved, 2.0 would be 1.0 per hole and pass as 1.8 does above; losing the fourth type shows
    // that the whole discharge is compared.
    EXPECT_EQ(C.GetPitchingTypesForHole(2, 0, 2.0, 3.0, 2.0, 0), three);
    // The size that makes GetHeadTypesForHole throw only empties this list.
    EXPECT_TRUE(C.GetPitchingTypesForHole(1, 0, 4.0, 2.0, 1, 0).empty());
}

TEST_F(Box179ConstructionTest, TypesRegimesAndLargestDischarges) {
    EXPECT_EQ(C.GetBasisTypes(0, 0, 5, false), (TBasisTypes{QStringLiteral("Сплошной фундамент"),
                                                            QStringLiteral("Раздельный фундамент")}));
    EXPECT_EQ(C.GetPassings(), (TPassings{PassingToStr(0), PassingToStr(1)}));
    EXPECT_EQ(C.GetMaxHoleCount(), 2);
    EXPECT_EQ(C.GetMaxDischargeForKind(0, 1, true), 76.5);
    EXPECT_EQ(C.GetMaxDischargeForKind(1, 0, false), 72.9);
    EXPECT_EQ(C.GetMaxDischarge(0), 76.5);
    // An unsupported regime yields zero, not an exception.
    EXPECT_EQ(C.GetMaxDischargeForKind(2, 0, false), 0);
    EXPECT_EQ(C.GetClassGUID(), QUuid::fromString(u"{8571BB7C-DADF-4E42-8E1D-750469B8D3E8}"));
}

TEST_F(Box179ConstructionTest, CheckOfTheDischargeAndTheWidth) {
    Culvert->SetPassing(0);
    Culvert->SetExpense(19.5);
    V->ForceHole(1, 3.0, 2.0);
    QString messages;
    EXPECT_FALSE(Construction().CheckVariant(Culvert, V, messages));
    EXPECT_TRUE(messages.contains(culvertsmsg::DischargeTooLarge()));
    // The raised inlet head carries it.
    V->ForceHeads(1, 0);
    // Text left from the first call would otherwise make the next check fail.
    messages.clear();
    // The result is not asserted, so other findings about this variant do not matter here; only
    // the discharge message must be gone.
    Construction().CheckVariant(Culvert, V, messages);
    EXPECT_FALSE(messages.contains(culvertsmsg::DischargeTooLarge()));
}

TEST_F(Box179ConstructionTest, RegistrationCreatesTheClassAndItsObsoleteStep) {
    // Registration has to precede both lookups below, by class GUID and by obsolete GUID; the last
    // line of the test takes it back.
    RegisterBox179CulvertConstructions();
    TCulvertConstructions library;
    std::unique_ptr<TCulvertsConstructionLibraryNode> node =
        library.CreateChildForGUID(QUuid::fromString(u"{8571BB7C-DADF-4E42-8E1D-750469B8D3E8}"));
    // The node keeps ownership; this pointer is only a typed view of it.
    auto* construction = dynamic_cast<TBoxCulvertConstruction179_94*>(node.get());
    ASSERT_NE(construction, nullptr);
    EXPECT_NE(dynamic_cast<TBoxCulvertVariant179_94*>(construction->CreateVariant().get()), nullptr);
    // The step sets precast walls and drops the layout.
    V->ForceMonolithic(true);
    // Walls and layout start opposite to what the step should leave, so a step that did nothing
    // would fail the checks.
    V->ForceLaidOut({{3.02, 2, 0}});
    ApplyObsoleteConstruction(*FindObsoleteConstruction(QUuid::fromString(u"{7A88F77A-1CBC-4A29-BACA-E77DE54BD7C5}")),
                              *V);
    EXPECT_FALSE(V->GetMonolithic());
    EXPECT_EQ(V->RoadKind(), 1);
    EXPECT_EQ(V->HoleHeight(), 3.0);
    EXPECT_TRUE(V->Segments().empty());
    UnregisterBox179CulvertConstructions();
}
