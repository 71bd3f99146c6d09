// The box variant's library lookups on trees made for each path: the fill limit, the discharge per hole,
// the branches, the foundation fallbacks, the failures; and the pitching values read at the box's byte
// positions.
#include "BoxFixture.h"

#include "support/TestSupport.h"

#include <functional>

using namespace boxtest;
using testsupport::ErrorOf;

namespace {

const std::string BadData = "Неверно заданы данные";
const std::string NotFound = "Запись не найдена";
const std::string BadPitching = "Неверно задан тип укрепления";

class BoxLookupsTest : public BoxFixture {
protected:
    TCulvertsConstructionLibraryNode& Root() { return Construction(); }
    // The limit of the row a lookup found.
    template <typename F> double FoundLimit(F&& lookup) {
        TLibraryRow row(28);
        lookup(row);
        return DoubleAt(row.Bytes(), 20);
    }
};

} // namespace

TEST_F(BoxLookupsTest, SectionRowsByFillLimit) {
    auto* sections = AddGroup(Root(), boxguids::PipeSections);
    AddGroup(*sections, boxguids::FoundationTypes[0], 60,
             {HoleRow(60, 1, 2.0, 2.0, 5), HoleRow(60, 1, 2.0, 2.0, 10), HoleRow(60, 1, 2.0, 2.0, 15)});
    for (double fill : {7.0, 10.0005}) {
        V->ForceFillHeight(fill);
        EXPECT_EQ(FoundLimit([&](TLibraryRow& r) { V->FindPipeRecord(r, -1); }), 10) << fill;
    }
    // The construction's limit for the hole caps the fill.
    V->ForceFillHeight(12);
    Construction().MaxFill = 4;
    EXPECT_EQ(FoundLimit([&](TLibraryRow& r) { V->FindPipeRecord(r, -1); }), 5);
    Construction().MaxFill = 20;
    V->ForceFillHeight(16);
    EXPECT_EQ(ErrorOf([&] { TLibraryRow r; V->FindPipeRecord(r, -1); }), NotFound);
    // Width and height within 0.001; the count exactly.
    V->ForceFillHeight(5);
    V->ForceHole(1, 2.0009, 1.9991);
    EXPECT_EQ(FoundLimit([&](TLibraryRow& r) { V->FindPipeRecord(r, -1); }), 5);
    V->ForceHole(1, 2.0011, 2.0);
    EXPECT_EQ(ErrorOf([&] { TLibraryRow r; V->FindPipeRecord(r, -1); }), NotFound);
    V->ForceHole(2, 2.0, 2.0);
    EXPECT_EQ(ErrorOf([&] { TLibraryRow r; V->FindPipeRecord(r, -1); }), NotFound);
}

TEST_F(BoxLookupsTest, SectionBranchesAndFoundationFallbacks) {
    auto* sections = AddGroup(Root(), boxguids::PipeSections);
    AddGroup(*sections, boxguids::FoundationShared, 28, {HoleRow(28, 1, 2.0, 2.0, 11)});
    auto* raised = AddGroup(*sections, boxguids::Branches[1], 28, {HoleRow(28, 1, 2.0, 2.0, 21)});
    AddGroup(*raised, boxguids::FoundationTypes[3], 28, {HoleRow(28, 1, 2.0, 2.0, 23)});
    AddGroup(Root(), boxguids::Foundations, 28, {HoleRow(28, 1, 2.0, 2.0, 30)});
    struct Case {
        int32_t Basis;
        int32_t Branch;
        double Limit;
    };
    // Type 1 without a node of its own takes the shared one; branch 3 is branch 1; a negative branch walks
    // no branch level; types -1 and 6 select no foundation node.
    for (const Case& c : {Case{1, -1, 11}, Case{3, 3, 23}, Case{1, 1, 21}, Case{-1, -1, 0}, Case{6, 1, 21}}) {
        V->ForceBasisType(c.Basis);
        if (c.Limit == 0) {
            EXPECT_EQ(ErrorOf([&] { TLibraryRow r; V->FindPipeRecord(r, c.Branch); }), BadData);
            continue;
        }
        EXPECT_EQ(FoundLimit([&](TLibraryRow& r) { V->FindPipeRecord(r, c.Branch); }), c.Limit)
                << c.Basis << " " << c.Branch;
    }
    // Foundations: -1 and 6 search the foundations node's own table.
    for (int32_t basis : {-1, 6}) {
        V->ForceBasisType(basis);
        EXPECT_EQ(FoundLimit([&](TLibraryRow& r) { V->FindFoundationRecord(r); }), 30);
    }
    // Type 1 with both nodes takes its own.
    auto* foundations = Root().FindChild(boxguids::Foundations);
    AddGroup(*foundations, boxguids::FoundationShared, 28, {HoleRow(28, 1, 2.0, 2.0, 31)});
    V->ForceBasisType(1);
    EXPECT_EQ(FoundLimit([&](TLibraryRow& r) { V->FindFoundationRecord(r); }), 31);
    AddGroup(*foundations, boxguids::FoundationTypes[1], 28, {HoleRow(28, 1, 2.0, 2.0, 32)});
    EXPECT_EQ(FoundLimit([&](TLibraryRow& r) { V->FindFoundationRecord(r); }), 32);
}

TEST_F(BoxLookupsTest, MissingNodesTablesAndShortRows) {
    EXPECT_EQ(ErrorOf([&] { TLibraryRow r; V->FindFoundationRecord(r); }), BadData);
    EXPECT_EQ(ErrorOf([&] { TLibraryRow r; V->FindHeadRecord(r, 0, true); }), BadData);
    EXPECT_EQ(ErrorOf([&] { TLibraryRow r; V->FindSlopePitchingRecord(r, 0, 0); }), BadPitching);
    EXPECT_EQ(ErrorOf([&] { TLibraryRow r; V->GetSlopePitchingRecord(r); }), BadPitching);
    // A node without a table.
    AddGroup(Root(), boxguids::Foundations);
    EXPECT_EQ(ErrorOf([&] { TLibraryRow r; V->FindFoundationRecord(r); }), BadData);
    auto* pitching = AddGroup(Root(), boxguids::Pitching);
    auto* quantities = AddGroup(*pitching, boxguids::PitchingQuantities);
    EXPECT_EQ(ErrorOf([&] { TLibraryRow r; V->FindSlopePitchingRecord(r, 0, 0); }), BadPitching);
    // Rows shorter than the bytes read.
    AddGroup(*quantities, boxguids::PitchingTypes[0], 40, {HoleRow(40, 1, 2.0, 2.0, 50)});
    V->ForcePitching(-1, 0, -1, -1);
    EXPECT_EQ(ErrorOf([&] { V->GetInSlopePitchingArea(); }), BadData);
    EXPECT_EQ(ErrorOf([&] { TLibraryRow r(20); V->FindSlopePitchingRecord(r, 0, 0); }), "<no exception>");
}

TEST_F(BoxLookupsTest, HeadRowsAndTheirFailureMessage) {
    auto* heads = AddGroup(Root(), boxguids::Heads);
    auto* normal = AddGroup(*heads, boxguids::Branches[0], 28, {HoleRow(28, 1, 2.5, 2.0, 5)});
    AddGroup(*heads, boxguids::Branches[1], 28, {});
    V->ForceHole(1, 2.5, 2.0);
    V->ForceFillHeight(4);
    EXPECT_EQ(FoundLimit([&](TLibraryRow& r) { V->FindHeadRecord(r, 0, true); }), 5);
    // Fill 8 against the only limit 5: the width, the count and the last limit less L.
    V->ForceFillHeight(8);
    EXPECT_EQ(ErrorOf([&] { TLibraryRow r; V->FindHeadRecord(r, 0, true); }), "Неверно заданы данные2.5 1 -3");
    // Without the fill match the row fits.
    EXPECT_EQ(FoundLimit([&](TLibraryRow& r) { V->FindHeadRecord(r, 0, false); }), 5);
    // An empty table has no last row.
    EXPECT_EQ(ErrorOf([&] { TLibraryRow r; V->FindHeadRecord(r, 1, true); }), BadData);
    (void)normal;
}

TEST_F(BoxLookupsTest, PitchingRowsByDischargePerHole) {
    auto* pitching = AddGroup(Root(), boxguids::Pitching);
    auto* quantities = AddGroup(*pitching, boxguids::PitchingQuantities);
    AddGroup(*quantities, boxguids::PitchingTypes[0], 28,
             {HoleRow(28, 2, 2.0, 2.0, 4.99), HoleRow(28, 2, 2.0, 2.0, 4.999), HoleRow(28, 2, 2.0, 2.0, 6)});
    auto* raised = AddGroup(*quantities, boxguids::Branches[1]);
    AddGroup(*raised, boxguids::PitchingTypes[0], 28, {HoleRow(28, 2, 2.0, 2.0, 7)});
    AddGroup(*raised, boxguids::PitchingTypes[3], 28, {HoleRow(28, 2, 2.0, 2.0, 8)});
    AddGroup(*quantities, boxguids::PitchingTypes[3], 28, {HoleRow(28, 2, 2.0, 2.0, 9)});
    V->ForceHole(2, 2.0, 2.0);
    // Q 10 on two holes: the first row of at least 5 - 0.001.
    EXPECT_EQ(FoundLimit([&](TLibraryRow& r) { V->FindSlopePitchingRecord(r, 0, 0); }), 4.999);
    // A raised head walks its branch; riprap walks none, whatever the head.
    EXPECT_EQ(FoundLimit([&](TLibraryRow& r) { V->FindSlopePitchingRecord(r, 1, 0); }), 7);
    EXPECT_EQ(FoundLimit([&](TLibraryRow& r) { V->FindSlopePitchingRecord(r, 3, 0); }), 7);
    EXPECT_EQ(FoundLimit([&](TLibraryRow& r) { V->FindSlopePitchingRecord(r, 1, 3); }), 9);
    Culvert->SetExpense(14);
    EXPECT_EQ(ErrorOf([&] { TLibraryRow r; V->FindSlopePitchingRecord(r, 0, 0); }), BadPitching);
}

namespace {

// The pitching tree of the box for the value tests: the quantities rows of every type under the raised
// branch (head type 1), empty tables under the normal branch (head type 0), riprap beside them, and the
// ending rows by cohesion.
class BoxPitchingValuesTest : public BoxLookupsTest {
protected:
    void SetUp() override {
        BoxLookupsTest::SetUp();
        auto* pitching = AddGroup(Root(), boxguids::Pitching);
        auto* quantities = AddGroup(*pitching, boxguids::PitchingQuantities);
        auto* normal = AddGroup(*quantities, boxguids::Branches[0]);
        auto* raised = AddGroup(*quantities, boxguids::Branches[1]);
        for (int32_t type = 0; type < 3; ++type) {
            AddGroup(*normal, boxguids::PitchingTypes[type], 212, {});
            AddGroup(*raised, boxguids::PitchingTypes[type], 212,
                     {HoleRow(212, 1, 2.0, 2.0, 50, QuantityPositions(type))});
        }
        AddGroup(*quantities, boxguids::PitchingTypes[3], 76, {HoleRow(76, 1, 2.0, 2.0, 50, QuantityPositions(3))});
        auto* ending = AddGroup(*quantities, boxguids::PitchingEnding);
        AddGroup(*ending, boxguids::Cohesions[1], 52, {HoleRow(52, 1, 2.0, 2.0, 50)});
    }
};

} // namespace

TEST_F(BoxPitchingValuesTest, ValuesAtTheBoxPositionsFromTheirHeadsRows) {
    enum TZone { InChannel, InSlope, OutChannel, OutSlope };
    enum THead { Inlet, Outlet };
    struct Case {
        const char* Name;
        TZone Zone;
        THead Head;
        std::function<double(TCustomBoxCulvertVariant&)> Get;
        std::vector<double> ByType;
    };
    const Case cases[] = {
        {"in-channel area", InChannel, Inlet, [](auto& v) { return v.GetInChannelPitchingArea(); }, {28, 28, 28, 28}},
        {"in-channel length", InChannel, Inlet, [](auto& v) { return v.GetInChannelPitchingLength(); }, {48, 48, 36, 36}},
        {"in-slope area", InSlope, Inlet, [](auto& v) { return v.GetInSlopePitchingArea(); }, {68, 76, 44, 0}},
        {"in-slope height", InSlope, Inlet, [](auto& v) { return v.GetInSlopePitchingHeight(); }, {96, 112, 60, 0}},
        {"out-channel area", OutChannel, Outlet, [](auto& v) { return v.GetOutChannelPitchingArea(); }, {104, 120, 68, 44}},
        {"out-channel length", OutChannel, Outlet, [](auto& v) { return v.GetOutChannelPitchingLength(); }, {124, 140, 76, 52}},
        {"out-channel quantity", OutChannel, Outlet, [](auto& v) { return v.GetOutChannelPitchingQuantity(); }, {132, 148, 84, 60}},
        {"out-slope area", OutSlope, Inlet, [](auto& v) { return v.GetOutSlopePitchingArea(); }, {152, 168, 92, 0}},
        {"out-slope height", OutSlope, Inlet, [](auto& v) { return v.GetOutSlopePitchingHeight(); }, {180, 204, 108, 0}},
    };
    for (const Case& c : cases) {
        for (int32_t type = -1; type < 4; ++type) {
            V->ForcePitching(c.Zone == InChannel ? type : -1, c.Zone == InSlope ? type : -1,
                             c.Zone == OutChannel ? type : -1, c.Zone == OutSlope ? type : -1);
            const double expected = type < 0 ? 0 : c.ByType[size_t(type)];
            // The named head raised finds the rows; the other one raised does not matter.
            V->ForceHeads(c.Head == Inlet ? 1 : 0, c.Head == Outlet ? 1 : 0);
            EXPECT_EQ(c.Get(*V), expected) << c.Name << " " << type;
            // The named head normal finds empty tables (riprap and zones without a value read nothing).
            V->ForceHeads(c.Head == Inlet ? 0 : 1, c.Head == Outlet ? 0 : 1);
            if (type >= 0 && type < 3 && expected != 0) {
                EXPECT_EQ(ErrorOf([&] { c.Get(*V); }), BadPitching) << c.Name << " " << type;
            }
        }
    }
}

TEST_F(BoxPitchingValuesTest, HeightsEndingsPairsBlocksAndThicknesses) {
    V->ForceHeads(1, 1);
    // The in-slope height is at least the headwater depth plus 0.25.
    Culvert->SetExpense(2400);
    TCulvertsConstructionLibraryNode* raised = Root()
                                                   .FindChild(boxguids::Pitching)
                                                   ->FindChild(boxguids::PitchingQuantities)
                                                   ->FindChild(boxguids::Branches[1]);
    raised->FindChild(boxguids::PitchingTypes[2])->GetTable()->Add(
        HoleRow(212, 1, 2.0, 2.0, 5000, QuantityPositions(2)).constData());
    V->ForcePitching(-1, 2, -1, -1);
    EXPECT_NEAR(V->GetInSlopePitchingHeight(), 83.012539, 1e-6);
    Culvert->SetExpense(10);

    // The ending values by the culvert's cohesion, only with outlet-channel pitching.
    Culvert->SetCohesion(1);
    V->ForcePitching(-1, -1, 3, -1);
    EXPECT_EQ(V->GetEndingQuantityA(), 28);
    EXPECT_EQ(V->GetEndingQuantityB(), 36);
    EXPECT_EQ(V->GetEndingQuantityC(), 44);
    V->ForcePitching(-1, -1, -1, -1);
    EXPECT_EQ(V->GetEndingQuantityC(), 0);

    // The count-and-size pairs of the out-channel type's row, the inlet head's branch.
    QByteArray row = HoleRow(212, 1, 2.0, 2.0, 50);
    qToLittleEndian<int32_t>(7, row.data() + 112);
    qToLittleEndian<double>(1.5, row.data() + 116);
    qToLittleEndian<int32_t>(9, row.data() + 140);
    qToLittleEndian<double>(2.5, row.data() + 144);
    TArray* type0 = raised->FindChild(boxguids::PitchingTypes[0])->GetTable();
    type0->Clear();
    type0->Add(row.constData());
    V->ForcePitching(-1, -1, 0, -1);
    int32_t count = -1;
    double size = -1;
    V->GetOutChannelRecord(count, size);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(size, 1.5);
    V->GetOutChannelRecordB(count, size);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(size, 2.5);
    V->ForcePitching(-1, -1, 3, -1);
    V->GetOutChannelRecord(count, size);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(size, 0);

    // Blocks A and B of a pitching row; another type copies nothing.
    struct Block {
        int32_t Type;
        int32_t SizeA;
        int32_t SizeB;
    };
    for (const Block& b : {Block{2, 40, 48}, Block{3, 16, 32}}) {
        TLibraryRow a, rest;
        V->GetHeadRecordByKind(a, 1, b.Type);
        V->GetHeadParams(rest, 1, b.Type);
        EXPECT_EQ(a.Size(), b.SizeA);
        EXPECT_EQ(DoubleAt(a.Bytes(), 0), 28);
        EXPECT_EQ(rest.Size(), b.SizeB);
        EXPECT_EQ(DoubleAt(rest.Bytes(), 0), 28 + b.SizeA);
    }
    TLibraryRow untouched;
    V->GetHeadParams(untouched, 1, 4);
    EXPECT_EQ(untouched.Size(), 0);

    // Channel pitching thickness: fixed for types 0 to 2, the riprap row's value, else 0.
    const double thickness[] = {0.12, 0.12, 0.15, 68, 0};
    for (int32_t type = 0; type < 5; ++type)
        EXPECT_EQ(V->GetChannelPitchingThickness(type), thickness[type]) << type;
}
