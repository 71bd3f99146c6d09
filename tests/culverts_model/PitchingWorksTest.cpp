// The pitching works record of a variant on the test family. The family's channel and pitching rows of
// hole size 1.5 hold at byte n the double n (for every n = 20 + 8 j), so a record value shows which
// library bytes it came from. The fixture's embankment has slopes of 1:1.5 on both sides and the
// crossing is square unless a test turns it.
#include "VariantGeometryFixture.h"

#include "orvicad/core/Array.h"
#include "support/PlanPlateCells.h"
#include "support/TestSupport.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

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
        {1, 0, {{152, 168, 68}, {168, 180, -1}, {244, 260, 84}, {260, 268, -1}, {268, 276, 100}}},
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
        {3, 0, {{400, 416, 156}, {416, 428, -1}, {492, 508, 172}, {508, 516, -1}, {516, 524, 188}}},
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

TEST_F(PitchingWorksTest, TotalsAndEnding) {
    TKnobVariant* v = LevelVariant();
    v->PatchEndingRow = Ending;
    v->SetInChannelPitching(0);
    v->SetInSlopePitching(0);
    v->SetOutChannelPitching(0);
    v->SetOutSlopePitching(0);
    const QByteArray r = Fill(v);
    // Square crossing, slopes of exactly 1:1.5 and a headwater depth below the pitching's 88: the
    // slope blocks keep the library's values.
    EXPECT_EQ(At(r, 152), 68);
    EXPECT_EQ(At(r, 400), 156);
    struct Total {
        int32_t Offset;
        double Value;
    };
    const Total totals[] = {
        {524, 20 + 68 + 108 + 156},
        {532, 28 + 76 + 116 + 164},
        {540, 0},
        {548, 0},
        {556, 44 + 132},
        {564, 36 + 84 + 124 + 172},
        {572, 52 + 0 + 92 + 140 + 0 + 180},
        {580, 0},
        {588, 0},
        {596, 0},
        {604, 60 + 100 + 148 + 188},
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
        EXPECT_DOUBLE_EQ(At(r, t.Offset), t.Value);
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

TEST_F(PitchingWorksTest, SlopeCorrections) {
    TKnobVariant* v = LevelVariant();
    v->SetInSlopePitching(0);
    v->SetOutSlopePitching(0);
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
    EXPECT_DOUBLE_EQ(At(r, 152), 68 * fIn);
    EXPECT_DOUBLE_EQ(At(r, 160), 76 * fIn);
    EXPECT_DOUBLE_EQ(At(r, 268), 100 * fIn);
    EXPECT_DOUBLE_EQ(At(r, 400), 156 * fOut);
    EXPECT_DOUBLE_EQ(At(r, 516), 188 * fOut);
    // The other way round neither block is scaled: the inlet only above 1.5, the outlet only below.
    embankment(1, 2);
    r = Fill(v);
    EXPECT_EQ(At(r, 152), 68);
    EXPECT_EQ(At(r, 400), 156);

    // A skew crossing lengthens the slope pitching by (1 / s - 1): the inlet by t / 2 (t = row 0 byte
    // 60) while the headwater stays below the pitching, the outlet by half its pitching width.
    embankment(1.5, 1.5);
    Culvert->PutAngle(60);
    const double skew = 1 / std::sin(60 * std::numbers::pi / 180) - 1;
    r = Fill(v);
    EXPECT_NEAR(At(r, 152), 68 + skew * 60 * 0.5, 1e-9);
    EXPECT_NEAR(At(r, 400), 156 + skew * 144 * 0.5, 1e-9);
    // What lies over a slope grows with its area: the concrete (160, 408) and geotextile (268, 516).
    EXPECT_NEAR(At(r, 160), 76 * At(r, 152) / 68, 1e-9);
    EXPECT_NEAR(At(r, 268), 100 * At(r, 152) / 68, 1e-9);
    EXPECT_NEAR(At(r, 408), 164 * At(r, 400) / 156, 1e-9);
    EXPECT_NEAR(At(r, 516), 188 * At(r, 400) / 156, 1e-9);
    // A headwater above the pitching height o (row 0 byte 88 made 0.5): the inlet's area grows with
    // the height above it.
    v->PatchSlopeRow = [](TLibraryRow& row, int32_t type) {
        if (type == 0)
            SetDouble(row, 88, 0.5);
    };
    const double hw = 1.05, o = 0.5, t = 60, w = 40, s = std::sin(60 * std::numbers::pi / 180);
    const double t1 = skew * ((hw - o + 0.25) * t) + 68;
    const double t2 = 0.9 * (t / s + w - 1.09 * (hw + 0.25));
    r = Fill(v);
    EXPECT_NEAR(At(r, 152), (hw - o + 0.25) * t2 + t1, 1e-9);
    EXPECT_NEAR(At(r, 244), 84 * At(r, 152) / 68, 1e-9);
}

TEST_F(PitchingWorksTest, LevelSlopeLineGivesNoInfinity) {
    TKnobVariant* v = LevelVariant();
    v->SetInSlopePitching(0);
    v->SetOutSlopePitching(0);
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
    // Ratio 0: the inlet block unscaled, the outlet block scaled by 0.56.
    EXPECT_EQ(At(r, 152), 68);
    EXPECT_DOUBLE_EQ(At(r, 400), 156 * 0.56);
}
