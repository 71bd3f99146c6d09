// The pitching-works record of a box variant: the copies of every zone and pitching type from the
// pitching-works rows, the totals, the outlet channel's ending, and the slope corrections of a skew
// crossing, a high headwater and a steep slope.
#include "BoxFixture.h"

#include "culverts/model/CulvertsGpSlopeBlocks.h"
#include "support/PlanPlateCells.h"
#include "support/TestSupport.h"

#include <QtEndian>
#include <cmath>

using namespace boxtest;

namespace {

// A works row of 400 bytes: every byte k holds k mod 251, then the key and the number n as the double at
// byte n for the positions its type reads as doubles (types 0 and 3: 28, 36, ... 196).
QByteArray WorksRow(int32_t type, double limit) {
    std::vector<int32_t> positions;
    if (type == 1)
        positions = {28, 36, 76, 84, 92, 100, 120, 128, 136, 144, 152, 180, 188, 196, 204, 212, 232, 240, 248};
    else if (type == 2)
        positions = {128, 136, 216, 44, 300, 308};
    else
        for (int32_t n = 28; n <= 196; n += 8)
            positions.push_back(n);
    QByteArray row(400, '\0');
    for (int32_t k = 0; k < row.size(); ++k)
        row[k] = char(k % 251);
    const QByteArray keyed = HoleRow(400, 1, 2.0, 2.0, limit, positions);
    row.replace(0, 28, keyed.left(28));
    for (int32_t n : positions)
        row.replace(n, 8, keyed.mid(n, 8));
    return row;
}

class BoxPitchingWorksTest : public BoxFixture {
protected:
    std::unique_ptr<TArray> Table = std::make_unique<TArray>(TCustomBoxCulvertVariant::PitchingWorksRecordSize, nullptr);
    QByteArray Rows[4];

    void SetUp() override {
        BoxFixture::SetUp();
        auto* pitching = AddGroup(Construction(), boxguids::Pitching);
        auto* quantities = AddGroup(*pitching, boxguids::PitchingQuantities);
        auto* works = AddGroup(*pitching, boxguids::PitchingWorks);
        auto* quantitiesNormal = AddGroup(*quantities, boxguids::Branches[0]);
        auto* worksNormal = AddGroup(*works, boxguids::Branches[0]);
        for (int32_t type = 0; type < 4; ++type) {
            Rows[type] = WorksRow(type, 5000);
            AddGroup(type == 3 ? *works : *worksNormal, boxguids::PitchingTypes[type], 400, {Rows[type]});
            AddGroup(type == 3 ? *quantities : *quantitiesNormal, boxguids::PitchingTypes[type], 212,
                     {HoleRow(212, 1, 2.0, 2.0, 5000, QuantityPositions(type))});
        }
        // The ending by cohesion and the layers of the ending, keyed 28.
        auto* ending = AddGroup(*quantities, boxguids::PitchingEnding);
        AddGroup(*ending, boxguids::Cohesions[0], 52, {HoleRow(52, 1, 2.0, 2.0, 5000)});
        auto* layers = AddGroup(*works, boxguids::PitchingEnding);
        QByteArray layer(56, '\0');
        for (int32_t n = 0; n < 56; n += 8)
            qToLittleEndian<double>(n == 0 ? 28.0 : double(n), layer.data() + n);
        AddGroup(*layers, boxguids::PitchingTypes[0], 56, {layer});
        AddGroup(*layers, boxguids::PitchingTypes[1], 56, {layer});
        V->Gradient = -5;
        V->InletSlope = TSegment2D{{-16, 100}, {-10, 104}};
        V->OutletSlope = TSegment2D{{16, 100}, {10, 104}};
    }
    QByteArray Fill() {
        V->FillPitchingWorks(*Table);
        EXPECT_EQ(Table->RowCount(), 1);
        QByteArray record(Table->RecSize(), '\0');
        Table->GetRecord(0, record.data());
        return record;
    }
};

} // namespace

TEST_F(BoxPitchingWorksTest, NoPitchingGivesOneRecordOfZeros) {
    EXPECT_EQ(Fill(), QByteArray(708, '\0'));
}

// Every zone copies the positions of its type; ГП plates (type 2) are copied in every zone by the kinds
// that copy them everywhere (the ordinary and northern box), each slope's area and crushed stone from
// bytes no channel's range reads. A П1 slope copies only its rock place: its plates, and the concrete
// the plan fills in beside them (its monolithic concrete, 0.08 m over the fillings drawn, not the row's
// place 100 or 212), are those the plan lays (BoxPlatesP1PlanTest).
TEST_F(BoxPitchingWorksTest, EveryZoneAndTypeCopiesItsPositions) {
    enum TZone { InChannel, InSlope, OutChannel, OutSlope };
    // To, From and Count: a double (Count 0), a double doubled (-2), or Count bytes.
    struct Copy {
        int32_t To, From, Count;
    };
    struct Case {
        TZone Zone;
        int32_t Type;
        std::vector<Copy> Copies;
    };
    const Case cases[] = {
        {InChannel, 0, {{0, 28, 0}, {8, 36, 0}, {96, 52, -2}, {120, 44, 0}, {128, 60, 0}, {144, 68, 0}}},
        {InChannel, 1, {{0, 28, 0}, {8, 36, 0}, {16, 44, 12}, {92, 56, 20}, {136, 84, 0}, {144, 76, 0}}},
        {InChannel, 2, {{0, 28, 16}, {36, 52, 28}, {64, 80, 28}, {92, 108, 20}}},
        {InChannel, 3, {{0, 28, 0}, {8, 36, 0}, {96, 44, 0}, {112, 52, 0}}},
        {InSlope, 0, {{152, 76, 0}, {160, 84, 0}, {244, 92, 0}, {252, 100, 0}, {268, 108, 0}}},
        {InSlope, 1, {{260, 136, 0}}},
        {InSlope, 2, {{152, 136, 0}, {160, 128, 0}, {244, 216, 0}}},
        {OutChannel, 0, {{276, 116, 0}, {284, 124, 0}, {352, 140, -2}, {376, 132, 0}, {384, 148, 0}, {392, 156, 0}}},
        {OutChannel, 1, {{276, 144, 0}, {284, 152, 0}, {348, 160, 20}, {376, 180, 0}, {384, 188, 0}, {392, 196, 0}}},
        {OutChannel, 2, {{276, 200, 16}, {292, 224, 28}, {320, 252, 28}, {348, 280, 20}}},
        {OutChannel, 3, {{276, 60, 0}, {284, 68, 0}, {352, 76, 0}, {368, 84, 0}}},
        {OutSlope, 0, {{400, 164, 0}, {408, 172, 0}, {492, 180, 0}, {500, 188, 0}, {516, 196, 0}}},
        {OutSlope, 1, {{508, 248, 0}}},
        {OutSlope, 2, {{400, 308, 0}, {408, 300, 0}, {492, 44, 0}}},
    };
    V->PlatesGpEverywhere = true;
    for (const Case& c : cases) {
        V->ForcePitching(c.Zone == InChannel ? c.Type : -1, c.Zone == InSlope ? c.Type : -1,
                         c.Zone == OutChannel ? c.Type : -1, c.Zone == OutSlope ? c.Type : -1);
        const QByteArray record = Fill();
        const QByteArray& row = Rows[c.Type];
        for (const Copy& copy : c.Copies) {
            if (copy.Count > 0)
                EXPECT_EQ(record.mid(copy.To, copy.Count), row.mid(copy.From, copy.Count))
                    << c.Zone << " " << c.Type << " at " << copy.To;
            else
                EXPECT_EQ(DoubleAt(record, copy.To), (copy.Count == -2 ? 2 : 1) * copy.From)
                    << c.Zone << " " << c.Type << " at " << copy.To;
        }
        // The falling pipe's inlet slope is at the plan's left end (side false).
        if (c.Type == 1 && (c.Zone == InSlope || c.Zone == OutSlope)) {
            const double filled = familytest::P1FillingsDrawn(*V, c.Zone == OutSlope);
            EXPECT_GT(filled, 0.0);
            EXPECT_NEAR(DoubleAt(record, c.Zone == InSlope ? 160 : 408), 0.08 * filled, 1e-9) << c.Zone;
        }
    }
    // ГП plates on a slope: the blocks the plan lays there (on this falling pipe the inlet's slope is the
    // one at the plan's left end, side false), squares of 2.4 m and single plates of 1.2 m, each with its count, concrete 0.15 m,
    // crushed stone 0.1 m and mass at 2.5 t/m3.
    for (const auto& [inletZone, at] : {std::pair{true, 188}, std::pair{false, 436}}) {
        V->ForcePitching(-1, inletZone ? 2 : -1, -1, inletZone ? -1 : 2);
        const QByteArray record = Fill();
        const TGpBlockCount blocks = GpSlopeBlocks(*V, !inletZone);
        EXPECT_GT(blocks.Big + blocks.Small, 0) << at;
        int32_t from = at;
        for (const auto& [count, size] : {std::pair{blocks.Big, 2.4}, std::pair{blocks.Small, 1.2}}) {
            EXPECT_EQ(qFromLittleEndian<int32_t>(record.constData() + from), count) << from;
            EXPECT_NEAR(DoubleAt(record, from + 4), double(count) * size * size * 0.15, 1e-9) << from;
            EXPECT_NEAR(DoubleAt(record, from + 12), double(count) * size * size * 0.1, 1e-9) << from;
            EXPECT_NEAR(DoubleAt(record, from + 20), double(count) * size * size * 0.15 * 2.5, 1e-9) << from;
            from += 28;
        }
    }
    // Slope riprap copies nothing.
    V->ForcePitching(-1, 3, -1, 3);
    EXPECT_EQ(Fill(), QByteArray(708, '\0'));
}

// The kinds that do not copy ГП plates everywhere (the custom box): ГП plates in either
// channel leave the table empty, whatever the other zones hold; on a slope they copy nothing.
TEST_F(BoxPitchingWorksTest, PlatesGpInAChannelLeaveTheTableEmpty) {
    for (int32_t other : {-1, 0, 1}) {
        V->ForcePitching(2, other, other, other);
        V->FillPitchingWorks(*Table);
        EXPECT_EQ(Table->RowCount(), 0) << other;
        V->ForcePitching(other, other, 2, other);
        V->FillPitchingWorks(*Table);
        EXPECT_EQ(Table->RowCount(), 0) << other;
    }
    // The table is emptied first: a record of an earlier fill does not stay.
    V->ForcePitching(0, 0, 0, 0);
    V->FillPitchingWorks(*Table);
    ASSERT_EQ(Table->RowCount(), 1);
    V->ForcePitching(2, 0, 0, 0);
    V->FillPitchingWorks(*Table);
    EXPECT_EQ(Table->RowCount(), 0);
    // Plates on both slopes copy nothing.
    V->ForcePitching(-1, 2, -1, 2);
    EXPECT_EQ(Fill(), QByteArray(708, '\0'));
    // The ordinary and northern box copy them in the inlet channel too.
    V->PlatesGpEverywhere = true;
    V->ForcePitching(2, -1, -1, -1);
    EXPECT_EQ(Fill().mid(0, 16), Rows[2].mid(28, 16));
}

TEST_F(BoxPitchingWorksTest, TotalsAndTheEndingOfAMonolithicOutletChannel) {
    V->ForcePitching(0, 0, 0, 0);
    const QByteArray r = Fill();
    const std::pair<int32_t, double> expected[] = {
        {524, 28 + 76 + 116 + 164}, {532, 36 + 84 + 124 + 172}, {556, 104 + 280},
        {564, 44 + 92 + 132 + 180}, {572, 60 + 100 + 148 + 188}, {604, 68 + 108 + 156 + 196},
        {620, 36 + 44 + 124 + 104 + 132 + 280},
        // The ending: the layers 8 ... 48 times the ending's count 44; the rock 36 deep in the trench 28 deep and 44 wide,
        // 1.5 x 36² x (44 - 2 x 28) + 2 x 36³.
        {628, 352}, {636, 1056}, {644, 69984}, {652, 1408}, {660, 1760}, {684, 1760}, {692, 2112}, {700, 704},
    };
    for (auto [at, value] : expected)
        EXPECT_EQ(DoubleAt(r, at), value) << at;
    // Riprap in the outlet channel has no ending.
    V->ForcePitching(-1, -1, 3, -1);
    EXPECT_EQ(DoubleAt(Fill(), 628), 0);
}

TEST_F(BoxPitchingWorksTest, TheRockOfARockFillChannelTotalsAsRockNotAsStops) {
    // A rock-fill channel holds its rock and the rock's mass where the other types hold their stops'
    // concrete and mass (96 and 112 at the inlet, 352 and 368 at the outlet).
    for (const auto& [inlet, outlet] : {std::pair{3, 0}, std::pair{0, 3}, std::pair{3, 3}}) {
        SCOPED_TRACE(testing::Message() << "channels " << inlet << " " << outlet);
        V->ForcePitching(inlet, 0, outlet, 0);
        const QByteArray r = Fill();
        const double inRock = inlet == 3 ? DoubleAt(r, 96) : 0, outRock = outlet == 3 ? DoubleAt(r, 352) : 0;
        ASSERT_GT(inRock + outRock, 0);
        EXPECT_DOUBLE_EQ(DoubleAt(r, 556), (inlet == 3 ? 0 : DoubleAt(r, 96)) + (outlet == 3 ? 0 : DoubleAt(r, 352)));
        EXPECT_DOUBLE_EQ(DoubleAt(r, 596),
                         DoubleAt(r, 136) + DoubleAt(r, 260) + DoubleAt(r, 508) + inRock + outRock);
        EXPECT_DOUBLE_EQ(DoubleAt(r, 612),
                         (inlet == 3 ? 0 : DoubleAt(r, 112)) + (outlet == 3 ? 0 : DoubleAt(r, 368)));
        // The crushed stone the long section draws under the rock stands where the other channels keep
        // theirs (inlet 120, outlet 376) and totals as crushed stone.
        if (inlet == 3)
            EXPECT_GT(DoubleAt(r, 120), 0);
        if (outlet == 3)
            EXPECT_GT(DoubleAt(r, 376), 0);
        EXPECT_DOUBLE_EQ(DoubleAt(r, 564), DoubleAt(r, 120) + DoubleAt(r, 244) + DoubleAt(r, 376) + DoubleAt(r, 492));
    }
}

TEST_F(BoxPitchingWorksTest, SlopeCorrections) {
    // A square crossing (k 0) on a slope steeper than 2/3 keeps only the steepness factor, which scales
    // the block: 0.56 x sqrt(0.5² + 1). A П1 slope lists the plates its plan lays on the design's slope
    // and crossing, and is not scaled.
    V->Gradient = 5;
    V->OutletSlope = TSegment2D{{10, 104}, {12, 100}};
    Rows[1].replace(108, 4, QByteArray("\x0a\x00\x00\x00", 4));
    QByteArray one(8, '\0');
    qToLittleEndian<double>(1.0, one.data());
    Rows[1].replace(112, 8, one);
    TArray* type1 = Construction()
                        .FindChild(boxguids::Pitching)
                        ->FindChild(boxguids::PitchingWorks)
                        ->FindChild(boxguids::Branches[0])
                        ->FindChild(boxguids::PitchingTypes[1])
                        ->GetTable();
    type1->SetRecord(0, Rows[1].constData());
    V->ForcePitching(-1, 0, -1, -1);
    QByteArray r = Fill();
    const double steep = 0.56 * std::sqrt(1.25);
    EXPECT_NEAR(DoubleAt(r, 152), 76 * steep, 1e-9);
    EXPECT_NEAR(DoubleAt(r, 160), 84 * steep, 1e-9);
    EXPECT_NEAR(DoubleAt(r, 244), 92 * steep, 1e-9);
    V->ForcePitching(-1, 1, -1, -1);
    r = Fill();
    // The rising pipe's inlet slope is at the plan's right end (side true).
    EXPECT_NEAR(DoubleAt(r, 160), 0.08 * familytest::P1FillingsDrawn(*V, true), 1e-9);
    EXPECT_EQ(DoubleAt(r, 260), 136);

    // A 60° crossing: the skew adds k x 0.5 x the slope's width at both ends.
    Culvert->PutAngle(60);
    V->Gradient = -5;
    V->OutletSlope = TSegment2D{{16, 100}, {10, 104}};
    V->ForcePitching(-1, 0, -1, 0);
    r = Fill();
    EXPECT_NEAR(DoubleAt(r, 152), 81.25981830489455, 1e-9);
    EXPECT_NEAR(DoubleAt(r, 160), 89.81348338962029, 1e-9);
    EXPECT_NEAR(DoubleAt(r, 400), 175.75724091682312, 1e-9);
    EXPECT_NEAR(DoubleAt(r, 408), 184.33076486398522, 1e-9);

    // A headwater above the reference height of plates ГП (52) at a square crossing (a kind that copies
    // the plates on its slopes).
    Culvert->PutAngle(90);
    Culvert->SetExpense(1200);
    V->PlatesGpEverywhere = true;
    V->ForcePitching(-1, 2, -1, -1);
    r = Fill();
    // The slope's area is the row's 136 (its concrete 128, its crushed stone 216): the headwater's term
    // (120 - 4.564981535427...) adds to it, and the ratio scales the concrete and the stone.
    EXPECT_NEAR(DoubleAt(r, 152), 131.4350184645727, 1e-9);
    EXPECT_NEAR(DoubleAt(r, 160), 123.70354679018607, 1e-9);
    EXPECT_NEAR(DoubleAt(r, 244), 208.74973520843898, 1e-9);
}
