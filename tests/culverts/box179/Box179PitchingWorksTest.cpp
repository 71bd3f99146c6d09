// The pitching works of series 179_94: the zones copied from the works rows of monolithic concrete and
// plates, the in-slope and out-slope corrections, the totals, the channel term and the ending.
#include "Box179Fixture.h"

#include "support/PlanPlateCells.h"
#include "support/TestSupport.h"

#include <cmath>

using namespace box179test;
using testsupport::ErrorOf;

namespace {

class Box179PitchingWorksTest : public Box179Fixture {
protected:
    void SetUp() override {
        Box179Fixture::SetUp();
        // The pitching below the construction: works rows K0 (204 bytes) and K1 (256), quantity rows P0
        // (188) and P1 (212), the ending of cohesion 0 and the layers keyed by its value 28.
        auto* pitching = AddGroup(Construction(), boxguids::Pitching);
        auto* works = AddGroup(*AddGroup(*pitching, boxguids::PitchingWorks), boxguids::Branches[0]);
        AddGroup(*works, boxguids::PitchingTypes[0], 204, {HoleRow(204, 1, 3.0, 2.0, 19)});
        AddGroup(*works, boxguids::PitchingTypes[1], 256, {HoleRow(256, 1, 3.0, 2.0, 19)});
        auto* quantities = AddGroup(*pitching, boxguids::PitchingQuantities);
        auto* branch = AddGroup(*quantities, boxguids::Branches[0]);
        // The reference heights P0[96] and P1[112] hold their byte numbers too.
        QByteArray p0 = HoleRow(188, 1, 3.0, 2.0, 19);
        PutDouble(p0, 96, 96);
        QByteArray p1 = HoleRow(212, 1, 3.0, 2.0, 19);
        PutDouble(p1, 112, 112);
        AddGroup(*branch, boxguids::PitchingTypes[0], 188, {p0});
        AddGroup(*branch, boxguids::PitchingTypes[1], 212, {p1});
        AddGroup(*AddGroup(*quantities, boxguids::PitchingEnding), boxguids::Cohesions[0], 52,
                 {HoleRow(52, 1, 3.0, 2.0, 19)});
        QByteArray layers = HoleRow(56, 1, 3.0, 2.0, 19);
        PutDouble(layers, 0, 28);
        for (int32_t n = 8; n < 56; n += 8)
            PutDouble(layers, n, n);
        AddGroup(*AddGroup(*pitching->FindChild(boxguids::PitchingWorks), boxguids::PitchingEnding),
                 boxguids::PitchingTypes[0], 56, {layers});
        Culvert->PutAngle(90);
        // A slope of 1:1.5 at both ends, the headwater below P0[96].
        V->InletSlope = TSegment2D{{0, 0}, {-1.5, 1}};
        V->OutletSlope = TSegment2D{{0, 0}, {1.5, 1}};
        V->Headwater = 1.0;
        V->InSlopeArea = 10;
        V->OutSlopeArea = 8;
        V->InChannelLength = 3;
        V->OutChannelArea = 4;
    }
    QByteArray Fill() {
        TArray table(708, nullptr);
        V->FillPitchingWorks(table);
        EXPECT_EQ(table.RowCount(), 1);
        QByteArray row(708, '\0');
        table.GetRecord(0, row.data());
        return row;
    }
    TCulvertsConstructionLibraryNode* WorksRow(int32_t type) {
        return Construction()
            .FindChild(boxguids::Pitching)
            ->FindChild(boxguids::PitchingWorks)
            ->FindChild(boxguids::Branches[0])
            ->FindChild(boxguids::PitchingTypes[type]);
    }
};

} // namespace

TEST_F(Box179PitchingWorksTest, MonolithicConcreteEverywhereOnASquareCrossing) {
    V->ForcePitching(0, 0, 0, 0);
    const QByteArray r = Fill();
    const std::pair<int32_t, double> expected[] = {
        {0, 28},    {8, 36},    {120, 44},  {96, 52},   {128, 60},  {144, 68},  {152, 76},  {160, 84},
        {244, 92},  {252, 100}, {268, 108}, {276, 116}, {284, 124}, {376, 132}, {352, 140}, {384, 148},
        {392, 156}, {400, 164}, {408, 172}, {492, 180}, {500, 188}, {516, 196},
        // Totals.
        {524, 384}, {532, 416}, {540, 0}, {556, 192}, {564, 448}, {572, 496}, {596, 0}, {604, 528},
        // (28 - 1.75) 0.18 + 0.875 + (116 - 1) 0.22 + 0.5.
        {620, 31.4},
        // The ending: W = G[44] = 44 with the layers T[8..48]; the rock G[36] = 36 deep in the trench
        // G[28] = 28 deep with 1:1 ends, 1.5 x 36² x (44 - 2 x 28) + 2 x 36³.
        {628, 352}, {636, 1056}, {644, 69984}, {652, 1408}, {660, 1760}, {684, 1760}, {692, 2112}, {700, 704}};
    for (const auto& [at, value] : expected)
        EXPECT_NEAR(DoubleAt(r, at), value, 1e-9) << at;
}

TEST_F(Box179PitchingWorksTest, PlatesCopyTheirOwnFields) {
    // A plates row whose every byte after the key tells its place.
    QByteArray k1 = HoleRow(256, 1, 3.0, 2.0, 19);
    for (int32_t i = 28; i < 256; ++i)
        k1[i] = char(i);
    WorksRow(1)->GetTable()->SetRecord(0, k1.constData());
    V->ForcePitching(1, 1, 1, 1);
    const QByteArray r = Fill();
    // (to, from, bytes) of every copy; the slopes copy their rock places only, their plates and the
    // concrete the plan fills in beside them (0.08 m over the fillings drawn, not the row's places 100 and
    // 212) being those the plan lays (Box179ShippedLibraryTest).
    const int32_t copies[][3] = {{0, 28, 28},   {92, 56, 20},  {144, 76, 8},  {136, 84, 8},
                                 {260, 136, 8}, {276, 144, 16}, {348, 160, 20}, {376, 180, 8}, {384, 188, 8},
                                 {392, 196, 8}, {508, 248, 8}};
    for (const auto& c : copies)
        EXPECT_EQ(r.mid(c[0], c[2]), k1.mid(c[1], c[2])) << c[0];
    const bool rising = V->GetGradient() > 0;
    for (const auto& [at, inlet] : {std::pair{160, true}, std::pair{408, false}}) {
        const double filled = familytest::P1FillingsDrawn(*V, inlet == rising);
        EXPECT_GT(filled, 0.0);
        EXPECT_NEAR(DoubleAt(r, at), 0.08 * filled, 1e-9) << at;
    }
    // (R[0] - 2) 0.2 + 1 + (R[276] - 1.5) 0.22 + 0.75.
    EXPECT_NEAR(DoubleAt(r, 620), (DoubleAt(k1, 28) - 2) * 0.2 + 1 + (DoubleAt(k1, 144) - 1.5) * 0.22 + 0.75, 1e-9);
}

TEST_F(Box179PitchingWorksTest, SkewCrossingAndHighHeadwaterScaleTheSlopeZones) {
    Culvert->PutAngle(60);
    V->Headwater = 2.0;
    QByteArray p0(188, '\0');
    auto* quantities = Construction()
                           .FindChild(boxguids::Pitching)
                           ->FindChild(boxguids::PitchingQuantities)
                           ->FindChild(boxguids::Branches[0])
                           ->FindChild(boxguids::PitchingTypes[0])
                           ->GetTable();
    quantities->GetRecord(0, p0.data());
    PutDouble(p0, 96, 1.5);
    quantities->SetRecord(0, p0.constData());
    V->ForcePitching(0, 0, -1, 0);
    QByteArray r = Fill();
    EXPECT_NEAR(DoubleAt(r, 152), 85.32404517190433, 1e-9);
    EXPECT_NEAR(DoubleAt(r, 160), 84 * 1.122684804893478, 1e-9);
    EXPECT_NEAR(DoubleAt(r, 400), 164.618802153517, 1e-9);
    // No out-channel pitching: no ending.
    EXPECT_EQ(DoubleAt(r, 628), 0);

    // A slope flatter than 2/3 reduces the in-slope value; exactly 2/3 does not.
    V->InletSlope = TSegment2D{{0, 0}, {-1, 2}};
    r = Fill();
    EXPECT_NEAR(DoubleAt(r, 152), 53.42130223349944, 1e-9);
    V->InletSlope = TSegment2D{{0, 0}, {-2, 3}};
    r = Fill();
    EXPECT_NEAR(DoubleAt(r, 152), 85.32404517190433, 1e-9);
}

TEST_F(Box179PitchingWorksTest, ASquareCrossingKeepsTheInSlopeBelowTheReferenceHeight) {
    V->ForcePitching(-1, 0, -1, -1);
    const QByteArray r = Fill();
    EXPECT_EQ(DoubleAt(r, 152), 76);
    EXPECT_EQ(DoubleAt(r, 160), 84);
    EXPECT_EQ(DoubleAt(r, 620), 0);
}

TEST_F(Box179PitchingWorksTest, OtherTypesLeaveTheirZonesEmptyAndLookNothingUp) {
    // Without any pitching rows: types 2 and 3 copy nothing, the channel of type 2 still counts.
    Construction().FindChild(boxguids::Pitching)->ClearChildren();
    V->ForcePitching(2, 3, -1, 2);
    QByteArray r = Fill();
    for (int32_t at = 0; at < 620; at += 4)
        EXPECT_EQ(qFromLittleEndian<int32_t>(r.constData() + at), 0) << at;
    // Q = ceil(3 / 1.5) 1.5 0.5 = 1.5: (0 - 1.5) 0.175 + 0.75.
    EXPECT_NEAR(DoubleAt(r, 620), 0.4875, 1e-12);
    // An out-channel of type 2 replaces it: Q' = ceil(4 / 1.5) 1.5 0.5 = 2.25.
    V->ForcePitching(2, 3, 2, 2);
    Culvert->SetCohesion(2);
    r = Fill();
    EXPECT_NEAR(DoubleAt(r, 620), -2.25 * 0.25 + 1.125, 1e-12);
    EXPECT_EQ(DoubleAt(r, 628), 0);
}

TEST_F(Box179PitchingWorksTest, AZoneValuedZeroScalesNothing) {
    Culvert->PutAngle(60);
    QByteArray k0(204, '\0');
    WorksRow(0)->GetTable()->GetRecord(0, k0.data());
    PutDouble(k0, 76, 0);
    PutDouble(k0, 164, 0);
    WorksRow(0)->GetTable()->SetRecord(0, k0.constData());
    V->ForcePitching(-1, 0, -1, 0);
    const QByteArray r = Fill();
    EXPECT_GT(DoubleAt(r, 152), 0);
    EXPECT_TRUE(std::isfinite(DoubleAt(r, 152)));
    EXPECT_EQ(DoubleAt(r, 160), 84);
    EXPECT_EQ(DoubleAt(r, 408), 172);
    // A culvert cohesion outside 0 and 1 has no ending.
    Culvert->SetCohesion(3);
    V->ForcePitching(-1, -1, 0, -1);
    EXPECT_EQ(DoubleAt(Fill(), 700), 0);
}
