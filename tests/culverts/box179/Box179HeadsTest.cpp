// The lookups and head dimensions of series 179_94: the wall type's root, the head-type branches, the
// head-dimension block of each branch, the foundation depth and the head lookup's message.
#include "Box179Fixture.h"

#include "support/TestSupport.h"

#include <cmath>

using namespace box179test;
using testsupport::ErrorOf;

namespace {

class Box179HeadsTest : public Box179Fixture {};

} // namespace

TEST_F(Box179HeadsTest, HeadDimensionsOfBothWallTypes) {
    for (const bool monolithic : {false, true}) {
        SCOPED_TRACE(monolithic);
        V->ForceMonolithic(monolithic);
        V->ForceHeads(0, 1);
        // S 1.5, Lh 2.0 (inlet) and 2.5 (outlet).
        EXPECT_NEAR(V->GetInletHeadWidth(), 3.0 + 2 * 1.5, 1e-12);
        EXPECT_NEAR(V->GetInletHeadSetback(), 2.02, 1e-12);
        EXPECT_NEAR(V->GetOutletHeadSetback(), 2.52, 1e-12);
        EXPECT_NEAR(V->GetHeadSetback(), 2.0, 1e-12);
        EXPECT_NEAR(V->GetHeadSetbackForType(1), 2.5, 1e-12);
        EXPECT_NEAR(V->GetInletHeadLength(), 3.07 + 2.0, 1e-12);
        EXPECT_NEAR(V->GetOutletHeadLength(), 3.07 + 2.5, 1e-12);
        EXPECT_NEAR(V->GetInletOverallWidth(), 3.0 + 0.6 / std::sqrt(1 + 0.75 * 0.75), 1e-12);
        EXPECT_NEAR(V->GetOutletOverallWidth(), 3.0 + 0.6 / std::sqrt(1 + 0.6 * 0.6), 1e-12);
        EXPECT_EQ(V->GetInletStructureHeight(), 2.8);
        EXPECT_NEAR(V->GetFoundationDepth(), (monolithic ? 1.3 : 1.2) + 0.47, 1e-12);
        // Type 4 footings are 0.22 longer than those of type 5.
        EXPECT_NEAR(V->GetInletFootingLength(), 0.4 + 3.29, 1e-12);
        V->ForceBasisType(5);
        EXPECT_NEAR(V->GetOutletFootingLength(), 0.4 + 3.07, 1e-12);
        V->ForceBasisType(4);
        EXPECT_NEAR(V->GetInletFootingDepth(), 1.90, 1e-12);
        EXPECT_EQ(V->GetOutletFootingDepth(), 2.45);
        EXPECT_EQ(V->GetWallThickness(), 0.55);
        EXPECT_EQ(V->GetJointGap(), 0.03);
        EXPECT_EQ(V->GetHeadPortalLength(), 3.02);
        EXPECT_EQ(V->GetHeadWingLength(), 0);
    }
}

TEST_F(Box179HeadsTest, EachFurtherHoleAddsItsWidthAndAPartition) {
    for (auto* table : {Table(false, boxguids::Heads, 0)}) {
        QByteArray row(table->RecSize(), '\0');
        table->GetRecord(0, row.data());
        qToLittleEndian<int32_t>(2, row.data());
        table->Add(row.constData());
    }
    V->ForceHole(2, 3.0, 2.0);
    EXPECT_NEAR(V->GetInletOverallWidth(), 3.0 + 0.6 / std::sqrt(1 + 0.75 * 0.75) + 3.0 + 0.65, 1e-12);
    EXPECT_NEAR(V->GetInletHeadWidth(), 2 * 3.0 + 2 * 1.5 + 0.65, 1e-12);
}

TEST_F(Box179HeadsTest, LookupsWalkTheWallRootAndTheHeadBranches) {
    TLibraryRow row(8);
    V->FindPipeRecord(row, 1);
    EXPECT_EQ(row.Double(36), 1036);
    V->FindPipeRecord(row, 0);
    EXPECT_EQ(row.Double(36), 36);
    // Another branch stays at the sections node, which has no table.
    EXPECT_EQ(ErrorOf([&] { V->FindPipeRecord(row, 2); }), "Неверно заданы данные");
    V->ForceMonolithic(true);
    V->FindFoundationRecord(row);
    EXPECT_EQ(row.Size(), 218);
    // A railway's fill above the row's limit: L = min(25, 20) = 20 > 19.
    V->ForceFillHeight(25);
    V->ForceRoadKind(1);
    EXPECT_EQ(ErrorOf([&] { V->FindFoundationRecord(row); }), "Запись не найдена");
    V->ForceFillHeight(5);
    V->ForceRoadKind(0);
    // Rows shorter than the bytes read.
    V->ForceMonolithic(false);
    TLibraryRow tooLong(500);
    EXPECT_EQ(ErrorOf([&] { V->FindPipeRecord(tooLong, 0); }), "Неверно заданы данные");
    // Without the wall type's root.
    Construction().ClearChildren();
    EXPECT_EQ(ErrorOf([&] { V->FindFoundationRecord(row); }), "Неверно заданы данные");
}

TEST_F(Box179HeadsTest, AMissingHeadRowTellsTheHoleAndTheLastLimit) {
    TLibraryRow row(220);
    // n 1, b 3, h 2 and L = min(fill 5, 19) = 5 against a row whose limit is only 2.
    auto* table = Table(false, boxguids::Heads, 0);
    QByteArray head(220, '\0');
    table->GetRecord(0, head.data());
    PutDouble(head, 20, 2);
    table->SetRecord(0, head.constData());
    EXPECT_EQ(ErrorOf([&] { V->FindHeadRecord(row, 0, true); }), "Неверно заданы данные 1x3x2 -3");
    // Without the fill condition the row fits.
    V->FindHeadRecord(row, 0, false);
    EXPECT_EQ(row.Size(), 220);
    // A head row without a length has no overall width.
    PutDouble(head, 20, 19);
    PutDouble(head, 108 + 24, 0);
    table->SetRecord(0, head.constData());
    EXPECT_EQ(ErrorOf([&] { V->GetInletOverallWidth(); }), "Неверно заданы данные");
    PutDouble(head, 108 + 24, std::nan(""));
    table->SetRecord(0, head.constData());
    EXPECT_EQ(ErrorOf([&] { V->GetInletHeadLength(); }), "Неверно заданы данные");
}
