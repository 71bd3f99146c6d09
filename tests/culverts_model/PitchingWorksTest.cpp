// The pitching works record of a variant on the test family. The family's channel and pitching rows of
// hole size 1.5 hold at byte n the double n (for every n = 20 + 8 j), so a record value shows which
// library bytes it came from. The fixture's embankment has slopes of 1:1.5 on both sides and the
// crossing is square unless a test turns it. A slope of monolithic concrete copies no library bytes: its
// works are the zone its plan draws.
#include "VariantGeometryFixture.h"

#include "orvicad/core/Array.h"
#include "support/PlanPlateCells.h"
#include "support/TestSupport.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace geometrytest;
using testsupport::ErrorOf;

namespace {

constexpr int32_t RecordSize = 708;

void SetDouble(TLibraryRow& row, int32_t offset, double value) {
    QByteArray b = row.Bytes();
    qToLittleEndian(value, b.data() + offset);
    row.SetBytes(b);
}
void SetInt(TLibraryRow& row, int32_t offset, int32_t value) {
    QByteArray b = row.Bytes();
    qToLittleEndian(value, b.data() + offset);
    row.SetBytes(b);
}

class PitchingWorksTest : public VariantFixture {
protected:
    TArray Table{RecordSize, nullptr};

    // A level pipe with its ends 16 m from the axis and no pitching.
    TKnobVariant* LevelVariant() {
        TKnobVariant* v = Variant();
        v->SetGradient(0);
        v->InletEnd = 16;
        v->OutletEnd = 16;
        return v;
    }
    // Fills the table and returns its one record.
    QByteArray Fill(TKnobVariant* v) {
        v->FillPitchingWorks(Table);
        EXPECT_EQ(Table.RowCount(), 1);
        QByteArray bytes(RecordSize, '\0');
        Table.GetRecord(0, bytes.data());
        return bytes;
    }
    static double At(const QByteArray& r, int32_t offset) {
        return qFromLittleEndian<double>(r.constData() + offset);
    }
    static int32_t IntAt(const QByteArray& r, int32_t offset) {
        return qFromLittleEndian<int32_t>(r.constData() + offset);
    }
    // Concrete slopes (type 0) of real sizes: pitched 5.0 m wide at the inlet (the row's 40 and 60) and
    // 5.2 m at the outlet (96 and 144), each up to 3.0 m above the tray (88 and 172).
    static void ConcreteSlopeRows(TLibraryRow& row, int32_t type) {
        if (type != 0)
            return;
        for (const auto& [offset, value] :
             {std::pair{40, 5.0}, {60, 5.0}, {88, 3.0}, {96, 5.2}, {144, 5.2}, {172, 3.0}})
            SetDouble(row, offset, value);
    }
    // The ending row: layer key 0.12, g1 = 2, g2 = 0.5.
    static void Ending(TLibraryRow& row) {
        QByteArray b = row.Bytes();
        qToLittleEndian(0.12, b.data() + 20);
        qToLittleEndian(2.0, b.data() + 28);
        qToLittleEndian(0.5, b.data() + 36);
        row.SetBytes(b);
    }
};

} // namespace

TEST_F(PitchingWorksTest, NoPitchingAddsOneZeroRecord) {
    TKnobVariant* v = LevelVariant();
    Table.Add(QByteArray(RecordSize, '\1').constData());
    EXPECT_EQ(Fill(v), QByteArray(RecordSize, '\0'));
    // A table of a shorter record cannot take it.
    TArray shorter(RecordSize - 8, nullptr);
    EXPECT_EQ(ErrorOf([&] { v->FillPitchingWorks(shorter); }), "Неверно заданы данные");
}

TEST_F(PitchingWorksTest, LibraryBytesLandByZoneType) {
    struct Copy {
        int32_t From, To, Lib; // Lib -1: zeros
    };
    struct Case {
        int32_t Zone; // 0 inlet channel, 1 inlet slope, 2 outlet channel, 3 outlet slope
        int32_t Type;
        std::vector<Copy> Copies;
    };
    const Case cases[] = {
        {0,
         0,
         {{0, 16, 20},
          {16, 28, -1},
          {92, 96, -1},
          {96, 104, 44},
          {104, 112, -1},
          {120, 128, 36},
          {128, 136, 52},
          {136, 144, -1},
          {144, 152, 60}}},
        {0, 1, {{0, 28, 20}, {92, 112, 48}, {120, 136, -1}, {136, 144, 76}, {144, 152, 68}}},
        {0, 2, {{0, 16, 20}, {36, 112, 36}}},
        {0, 3, {{0, 16, 20}, {96, 104, 36}, {112, 120, 44}}},
        {1, 2, {{152, 168, 112}, {188, 252, 128}}},
        {2,
         0,
         {{276, 292, 108},
          {348, 352, -1},
          {352, 360, 132},
          {360, 368, -1},
          {376, 384, 124},
          {384, 400, 140}}},
        {2, 1, {{276, 292, 136}, {348, 368, 152}, {376, 400, 172}}},
        {2, 2, {{276, 368, 192}}},
        {2, 3, {{276, 292, 52}, {352, 360, 68}, {368, 376, 76}}},
        {3, 2, {{400, 416, 284}, {436, 500, 300}}},
    };
    TKnobVariant* v = LevelVariant();
    v->PatchEndingRow = Ending;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zone " << c.Zone << " type " << c.Type);
        v->SetInChannelPitching(c.Zone == 0 ? c.Type : -1);
        v->SetInSlopePitching(c.Zone == 1 ? c.Type : -1);
        v->SetOutChannelPitching(c.Zone == 2 ? c.Type : -1);
        v->SetOutSlopePitching(c.Zone == 3 ? c.Type : -1);
        // The layer rows of type 2 have the key 0.15.
        v->PatchEndingRow = [&](TLibraryRow& row) {
            Ending(row);
            if (c.Type == 2)
                SetDouble(row, 20, 0.15);
        };
        const QByteArray r = Fill(v);
        TLibraryRow row;
        v->FindChannelPitchingRecord(row, c.Zone < 2 ? v->InletHeadType() : v->OutletHeadType(), c.Type);
        for (const Copy& copy : c.Copies) {
            SCOPED_TRACE(copy.From);
            const QByteArray expected = copy.Lib < 0 ? QByteArray(copy.To - copy.From, '\0')
                                                     : row.Bytes().mid(copy.Lib, copy.To - copy.From);
            EXPECT_EQ(r.mid(copy.From, copy.To - copy.From).toHex(), expected.toHex());
        }
    }
}

// The concrete slopes of the level pipe (ends at ±16) under the 6 m embankment of 1:1.5 slopes, at a square
// crossing, worked by hand: the strips beside the head from the pipe end to the setback and the 0.4 m margin,
// (W - (head width + 2 · 0.3))/2 wide at the pipe end and (W - overall width)/2 at their inner end, rising
// the structure's height; the band level on the head's top from there to B, where the structure's top meets
// the slope; the slope above from B up to A, 3.0 m above the tray, along its gradient 2/3.
//   Inlet (x < 0): W 5.0, head 3.2, overall 3.6, setback 0.35, structure 2.1; B at x = -15 + 1.5 · 2.1 =
//   -11.85, A at -15 + 1.5 · 3.0 = -10.5: strips (5 + 5 - 3.8 - 3.6)/2 · √(0.75² + 2.1²) = 1.3 · 2.229910
//   = 2.898883; band (15.25 - 11.85) · 5 = 17; slope 1.35 · √(1 + 4/9) · 5 = 8.112490: 28.011374.
//   Outlet (x > 0): W 5.2, head 3.4, overall 3.8, setback 0.45, structure 2.2; B at 15 - 3.3 = 11.7, A at
//   10.5: strips (10.4 - 4.0 - 3.8)/2 · √(0.85² + 2.2²) = 1.3 · 2.358495 = 3.066044; band (15.15 - 11.7) ·
//   5.2 = 17.94; slope 1.2 · 1.201850 · 5.2 = 7.499547: 28.505591.
const double InletSlope = 2.898883 + 17 + 8.112490;
const double OutletSlope = 3.066044 + 17.94 + 7.499547;

TEST_F(PitchingWorksTest, TotalsAndEnding) {
    TKnobVariant* v = LevelVariant();
    v->PatchEndingRow = Ending;
    v->PatchSlopeRow = ConcreteSlopeRows;
    v->SetInChannelPitching(0);
    v->SetInSlopePitching(0);
    v->SetOutChannelPitching(0);
    v->SetOutSlopePitching(0);
    const QByteArray r = Fill(v);
    // The slopes are the zones their plan draws, with 0.08 m of concrete on 0.1 m of crushed stone,
    // geotextile the area.
    EXPECT_NEAR(At(r, 152), InletSlope, 2e-6);
    EXPECT_NEAR(At(r, 400), OutletSlope, 2e-6);
    struct Total {
        int32_t Offset;
        double Value;
    };
    const Total totals[] = {
        {524, 20 + InletSlope + 108 + OutletSlope},
        {532, 28 + 0.08 * InletSlope + 116 + 0.08 * OutletSlope},
        {540, 0},
        {548, 0},
        {556, 44 + 132},
        {564, 36 + 0.1 * InletSlope + 124 + 0.1 * OutletSlope},
        {572, 52 + 0 + 0 + 140 + 0 + 0},
        {580, 0},
        {588, 0},
        {596, 0},
        {604, 60 + InletSlope + 148 + OutletSlope},
        {612, 0},
        {620, 28 + 0 + 0 + 0 + 36 + 0 + 116 + 44 + 0 + 0 + 124 + 132},
        // The ending from the layer row of key 0.12 (108, 116, 124, 132, 140, 148), g1 2, g2 0.5.
        {628, 54},
        {636, 62},
        // The rock g1 deep in the trench 0.12 deep and g2 wide, its ends 1:1.
        {644, 1.5 * 2 * 2 * (0.5 - 2 * 0.12) + 2 * 2 * 2 * 2},
        {652, 66},
        {660, 70},
        {668, 0},
        {676, 0},
        {684, 70},
        {692, 74},
        {700, 58},
    };
    for (const Total& t : totals) {
        SCOPED_TRACE(t.Offset);
        EXPECT_NEAR(At(r, t.Offset), t.Value, 1e-5);
    }
    // Rock fill in the outlet channel has no ending.
    v->SetOutChannelPitching(3);
    EXPECT_EQ(At(Fill(v), 628), 0);
    // A rock-fill channel holds its rock and the rock's mass where other types hold their stops (the
    // third group's first and third values, from the type-3 row's 36 and 44 at the inlet, 68 and 76 at
    // the outlet): they total as rock, the stops' concrete and mass keep only the concrete stops.
    for (const auto& [inlet, outlet] : {std::pair{3, 0}, std::pair{0, 3}, std::pair{3, 3}}) {
        SCOPED_TRACE(testing::Message() << "channels " << inlet << " " << outlet);
        v->SetInChannelPitching(inlet);
        v->SetOutChannelPitching(outlet);
        const QByteArray rock = Fill(v);
        const double inRock = inlet == 3 ? 36 : 0, outRock = outlet == 3 ? 68 : 0;
        EXPECT_EQ(At(rock, 96), inlet == 3 ? 36 : 44);
        EXPECT_EQ(At(rock, 352), outlet == 3 ? 68 : 132);
        EXPECT_DOUBLE_EQ(At(rock, 556), (inlet == 3 ? 0 : 44) + (outlet == 3 ? 0 : 132));
        EXPECT_DOUBLE_EQ(At(rock, 596), inRock + outRock);
        EXPECT_DOUBLE_EQ(At(rock, 612), 0);
        EXPECT_GT(At(rock, inlet == 3 ? 112 : 368), 0);
    }
    v->SetInChannelPitching(0);
    // An ending row whose layer key the library does not know ends the fill with the lookup's error.
    v->SetOutChannelPitching(1);
    v->PatchEndingRow = nullptr;
    EXPECT_EQ(ErrorOf([&] { v->FillPitchingWorks(Table); }), "Неверно задан тип укрепления");
}

TEST_F(PitchingWorksTest, PlateRecount) {
    TKnobVariant* v = LevelVariant();
    v->SetInSlopePitching(1);
    // The family's channel row holds no plate count (the low half of a double): the fill refuses.
    EXPECT_EQ(ErrorOf([&] { v->FillPitchingWorks(Table); }), "Неверно заданы данные");

    // A plate count of 10 in the library, and slope values t 0.5, height 2.0 and width 5 - 0.2.
    v->PatchChannelRow = [](TLibraryRow& row, int32_t type) {
        if (type == 1) {
            SetInt(row, 100, 10);
            SetDouble(row, 104, 7);
        }
    };
    v->PatchSlopeRow = [](TLibraryRow& row, int32_t type) {
        if (type == 1) {
            SetDouble(row, 68, 0.5);
            SetDouble(row, 104, 2.0);
            SetDouble(row, 40, 5.0);
            SetDouble(row, 60, 0.2);
        }
    };
    // Side 0 is the inlet: A = (-12, 102), B = (-11.85, 102.1), C = (-15.65, 102.1). The slope length
    // P = sqrt(2.1² + 0.75²) = 2.23: H 3 and l 0.73, then H 5 and l -0.27, in plan -0.27 x 0.75 / 2.23 =
    // -0.091. Square crossing: N1 = Trunc((3.8 - 0.4 - 0.091) / 0.5) = 6; A lies below B, so there is no
    // slope above the head, N2 = 0; M = Trunc(2 t) = 1, K = Trunc(Round(4.8 - 3.8) / 0.5) = 2:
    // N = 6 + 5 x 2 = 16, r = 1.6.
    QByteArray r = Fill(v);
    TLibraryRow row;
    v->FindChannelPitchingRecord(row, 0, 1);
    const QByteArray lib = row.Bytes();
    // The plates' concrete and rock follow the plates counted; the zone's area is the plates' (0.25 m²
    // each) and that of the concrete fillings the plan hatches beside the cards and beyond the head, the
    // slope's monolithic concrete 0.08 m over the fillings, the crushed stone (0.1 m) and the geotextile
    // under the plates.
    const double fillings = familytest::P1FillingsDrawn(*v, false);
    EXPECT_GT(fillings, 0.1);
    EXPECT_EQ(IntAt(r, 168), 16);
    EXPECT_NEAR(At(r, 152), 0.25 * 16 + fillings, 1e-12);
    EXPECT_NEAR(At(r, 160), 0.08 * fillings, 1e-12);
    EXPECT_DOUBLE_EQ(At(r, 172), 7 * 1.6);
    EXPECT_DOUBLE_EQ(At(r, 260), At(lib, 128) * 1.6);
    EXPECT_DOUBLE_EQ(At(r, 268), 0.25 * 16);
    EXPECT_DOUBLE_EQ(At(r, 244), 0.1 * 0.25 * 16);
    EXPECT_EQ(At(r, 252), 0);

    // At 60 degrees the band on the head's top (below) keeps a margin c = 0.18807 and the skew line leaves
    // six whole plates at both edges of its one row, Trunc((3.4 -+ 0.11547 - c) / 0.5) = 6: N = 16 as at 90
    // degrees.
    Culvert->PutAngle(60);
    r = Fill(v);
    EXPECT_EQ(IntAt(r, 168), 16);
    EXPECT_NEAR(At(r, 152), 0.25 * 16 + fillings, 1e-12);
    // At 150 degrees the works list the plates the plan lays, worked by hand from its layout. The cards
    // beside the head are those of the square crossing: L = 1.5 / sqrt(1 + (2.1 / 0.75)²) = 0.50450, one
    // card and 0.24550 left, between L/3 and 2L/3: a part card of 2L/3 (two plates along), the overhang
    // o = L + 2L/3 - 0.75 = 0.09084; Round(4.8 - 3.8) = 1 plate across: 2 x (3 + 2) = 10 plates. The band
    // on the head's top, 0.5 m wide (one row, its joints along at v = ±0.2), runs from its start S (the
    // cards' end) to B moved by o, 3.4 m on the axis, the skew line there at 3.4 - v cot 150° beyond S. Its
    // margin c = (Lb' - 0.5 Trunc(Lb' / 0.5)) / 2 with Lb' = |BC| - 0.4 - o - |cot 150°| x 0.25 = 3.8 - 0.4
    // - 0.09084 - 0.43301 = 2.87615: c = 0.18807. The joints along end at the far side of their last whole
    // plate before the skew line: at v = 0.2, Trunc((3.4 + 0.34641 - c) / 0.5) = 7 plates, to c + 3.5; at
    // v = -0.2, Trunc((3.4 - 0.34641 - c) / 0.5) = 5, to c + 2.5. The joints across stand at c + 0.05,
    // c + 0.5, ..., c + 3.0 and c + 3.45 (the last moved back); the skew line cuts the two last within the
    // row, leaving them no whole plate, so they are not drawn. The row is closed up to c + 2.5 on both
    // edges: the cells from c + 0.05 to c + 0.5, 1.0, 1.5, 2.0 and 2.5, 5 plates. N = 10 + 5 = 15, r = 1.5.
    // That works and drawn cells agree at every angle is checked on real plans by the round П1
    // plan-and-works test.
    Culvert->PutAngle(150);
    r = Fill(v);
    EXPECT_EQ(IntAt(r, 168), 15);
    EXPECT_NEAR(At(r, 152), 0.25 * 15 + fillings, 1e-12);
    Culvert->PutAngle(90);
    EXPECT_EQ(IntAt(Fill(v), 168), 16);

    // The outlet form: side 1, outlet head 3.4 m wide with structure 2.2 m and setback 0.45.
    v->SetInSlopePitching(-1);
    v->SetOutSlopePitching(1);
    v->PatchChannelRow = [](TLibraryRow& row, int32_t type) {
        if (type == 1)
            SetInt(row, 212, 4);
    };
    v->PatchSlopeRow = [](TLibraryRow& row, int32_t type) {
        if (type == 1) {
            SetDouble(row, 160, 0.5);
            SetDouble(row, 196, 2.0);
            SetDouble(row, 112, 5.0);
        }
    };
    // A = (15 - 3, 102), B = (15 - 3.3, 102.2), C = (15.55, 102.2): d(B, C) = 3.85, d(B, A) = 0.36;
    // P = sqrt(2.2² + 0.85²) = 2.358: H 3, l 0.858, then H 5, l -0.142, in plan -0.051.
    // N1 = Trunc(3.399 / 0.5) = 6, N2 = 0, M = 1, K = Trunc(Round(5 - 4) / 0.5) = 2: N = 16, r = 4.
    r = Fill(v);
    EXPECT_EQ(IntAt(r, 416), 16);
    EXPECT_DOUBLE_EQ(At(r, 492), 0.1 * 0.25 * 16);
    EXPECT_EQ(At(r, 500), 0);
}

// A slope of monolithic concrete is the zone its plan draws, so the crossing angle, the slope's steepness
// and its pitched height shape it, not a factor: at 60° the slope above the head is a parallelogram
// 5.0 / sin 60° wide along the road; on an inlet slope of 1:2 (toe at -18) B lies at -18 + 2 · 2.1 = -13.8
// and A at -18 + 2 · 3.0 = -12: band (15.25 - 13.8) · 5 = 7.25, slope 1.8 · √(1 + 1/4) · 5 = 10.062306.
TEST_F(PitchingWorksTest, AConcreteSlopeIsTheZoneItsPlanDraws) {
    TKnobVariant* v = LevelVariant();
    v->PatchSlopeRow = ConcreteSlopeRows;
    v->SetInSlopePitching(0);
    v->SetOutSlopePitching(0);
    Culvert->PutAngle(60);
    QByteArray r = Fill(v);
    const double sine = std::sin(60 * std::numbers::pi / 180);
    EXPECT_NEAR(At(r, 152), 2.898883 + 17 + 8.112490 / sine, 2e-6);
    EXPECT_NEAR(At(r, 400), 3.066044 + 17.94 + 7.499547 / sine, 2e-6);
    EXPECT_NEAR(At(r, 160), 0.08 * At(r, 152), 1e-12);
    EXPECT_NEAR(At(r, 268), At(r, 152), 1e-12);
    EXPECT_NEAR(At(r, 492), 0.1 * At(r, 400), 1e-12);
    Culvert->PutAngle(90);
    Culvert->ClearFgSection();
    Culvert->AddFgSectionPoint(-18 - 15, C - 1, 0);
    Culvert->AddFgSectionPoint(-18, C, 0);
    Culvert->AddFgSectionPoint(-6, C + 6, LeftRoadEdgeCode);
    Culvert->AddFgSectionPoint(6, C + 6, RightRoadEdgeCode);
    Culvert->AddFgSectionPoint(15, C, 0);
    Culvert->AddFgSectionPoint(15 + 15, C - 1, 0);
    r = Fill(v);
    EXPECT_NEAR(At(r, 152), 2.898883 + 7.25 + 10.062306, 2e-6);
    EXPECT_NEAR(At(r, 400), OutletSlope, 2e-6);
}

// The type-2 channel row's values a slope of ГП plates copies, each holding its offset: the inlet block's
// 112 and 120 (record 152 and 160) and 184 (record 244), the outlet block's 284, 292 and 356 (400, 408, 492).
static void GpSlopeValues(TLibraryRow& row, int32_t type) {
    if (type == 2)
        for (const int32_t offset : {112, 120, 184, 284, 292, 356})
            SetDouble(row, offset, offset);
}

// The corrections of a slope of ГП plates (type 2; the test family's type-2 slope row holds t at 36, o at
// 52 and w at 28, the outlet's width at 84).
TEST_F(PitchingWorksTest, SlopeCorrections) {
    TKnobVariant* v = LevelVariant();
    v->PatchChannelRow = GpSlopeValues;
    v->SetInSlopePitching(2);
    v->SetOutSlopePitching(2);
    // Left slope 1:2 (the inlet's, ratio above 1.5), right slope 1:1 (the outlet's, below 1.5).
    auto embankment = [&](double left, double right) {
        Culvert->ClearFgSection();
        Culvert->AddFgSectionPoint(-6 - 6 * left - 15, C - 1, 0);
        Culvert->AddFgSectionPoint(-6 - 6 * left, C, 0);
        Culvert->AddFgSectionPoint(-6, C + 6, LeftRoadEdgeCode);
        Culvert->AddFgSectionPoint(0, C + 6, 0);
        Culvert->AddFgSectionPoint(6, C + 6, RightRoadEdgeCode);
        Culvert->AddFgSectionPoint(6 + 6 * right, C, 0);
        Culvert->AddFgSectionPoint(6 + 6 * right + 15, C - 1, 0);
    };
    embankment(2, 1);
    QByteArray r = Fill(v);
    const double fIn = 0.56 * std::sqrt(5.0), fOut = 0.56 * std::sqrt(2.0);
    EXPECT_DOUBLE_EQ(At(r, 152), 112 * fIn);
    EXPECT_DOUBLE_EQ(At(r, 160), 120 * fIn);
    EXPECT_DOUBLE_EQ(At(r, 244), 184 * fIn);
    EXPECT_DOUBLE_EQ(At(r, 400), 284 * fOut);
    EXPECT_DOUBLE_EQ(At(r, 492), 356 * fOut);
    // The other way round neither block is scaled: the inlet only above 1.5, the outlet only below.
    embankment(1, 2);
    r = Fill(v);
    EXPECT_EQ(At(r, 152), 112);
    EXPECT_EQ(At(r, 400), 284);

    // A skew crossing lengthens the slope pitching by (1 / s - 1): the inlet by t / 2 (t = row 2 byte
    // 36) while the headwater stays below the pitching, the outlet by half its pitching width (row 2 byte
    // 84).
    embankment(1.5, 1.5);
    Culvert->PutAngle(60);
    const double skew = 1 / std::sin(60 * std::numbers::pi / 180) - 1;
    r = Fill(v);
    EXPECT_NEAR(At(r, 152), 112 + skew * 36 * 0.5, 1e-9);
    EXPECT_NEAR(At(r, 400), 284 + skew * 84 * 0.5, 1e-9);
    // What lies over a slope grows with its area: the blocks' values (160, 244; 408, 492).
    EXPECT_NEAR(At(r, 160), 120 * At(r, 152) / 112, 1e-9);
    EXPECT_NEAR(At(r, 244), 184 * At(r, 152) / 112, 1e-9);
    EXPECT_NEAR(At(r, 408), 292 * At(r, 400) / 284, 1e-9);
    EXPECT_NEAR(At(r, 492), 356 * At(r, 400) / 284, 1e-9);
    // A headwater above the pitching height o (row 2 byte 52 made 0.5): the inlet's area grows with
    // the height above it.
    v->PatchSlopeRow = [](TLibraryRow& row, int32_t type) {
        if (type == 2)
            SetDouble(row, 52, 0.5);
    };
    const double hw = 1.05, o = 0.5, t = 36, w = 28, s = std::sin(60 * std::numbers::pi / 180);
    const double t1 = skew * ((hw - o + 0.25) * t) + 112;
    const double t2 = 0.9 * (t / s + w - 1.09 * (hw + 0.25));
    r = Fill(v);
    EXPECT_NEAR(At(r, 152), (hw - o + 0.25) * t2 + t1, 1e-9);
    EXPECT_NEAR(At(r, 244), 184 * At(r, 152) / 112, 1e-9);
}

TEST_F(PitchingWorksTest, LevelSlopeLineGivesNoInfinity) {
    TKnobVariant* v = LevelVariant();
    v->PatchChannelRow = GpSlopeValues;
    v->SetInSlopePitching(2);
    v->SetOutSlopePitching(2);
    // A design section without embankment slopes: flat at the channel level.
    Culvert->ClearFgSection();
    Culvert->AddFgSectionPoint(-30, C, 0);
    Culvert->AddFgSectionPoint(-6, C, LeftRoadEdgeCode);
    Culvert->AddFgSectionPoint(6, C, RightRoadEdgeCode);
    Culvert->AddFgSectionPoint(30, C, 0);
    const TSegment2D left = v->GetInletSlope();
    EXPECT_EQ(left.P1.Y, left.P2.Y);
    const QByteArray r = Fill(v);
    for (int32_t offset = 0; offset + 8 <= RecordSize; offset += 4)
        ASSERT_FALSE(std::isnan(At(r, offset)) || std::isinf(At(r, offset))) << offset;
    // Ratio 0: the inlet block of ГП plates unscaled, the outlet block scaled by 0.56.
    EXPECT_EQ(At(r, 152), 112);
    EXPECT_DOUBLE_EQ(At(r, 400), 284 * 0.56);
    // Concrete slopes on the level line stay finite too.
    v->SetInSlopePitching(0);
    v->SetOutSlopePitching(0);
    const QByteArray concrete = Fill(v);
    for (int32_t offset = 0; offset + 8 <= RecordSize; offset += 4)
        ASSERT_FALSE(std::isnan(At(concrete, offset)) || std::isinf(At(concrete, offset))) << offset;
}
