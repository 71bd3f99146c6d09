// The corrugated pipes' slope pitching: its points on the embankment slopes, its long-section view and the
// pitching works row over type rows made in memory, and the templates of that row.
#include "GofferedFixture.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/RecordedDrawing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

const QUuid SlopePitching = QUuid::fromString(u"{D16AE33E-122D-4628-A521-580AC50CECCE}");

// A variant whose slopes, pitching widths and heights the test sets, of a culvert the test owns.
class TPitchingVariant : public TTestGofferedVariant {
public:
    using TTestGofferedVariant::TTestGofferedVariant;
    TCulvert* Culvert = nullptr;
    // Slopes of 1:1 from the flow line at x = ∓20 up to the road, a channel at 100.
    TSegment2D Left{{-20, 100}, {-10, 110}};
    TSegment2D Right{{10, 110}, {20, 100}};
    double InWidth = 4.0, OutWidth = 3.0, InHeight = 1.5, OutHeight = 1.5;
    std::optional<double> Headwater;

    TCulvert* GetCulvertObject() const override { return Culvert; }
    TSegment2D GetInletSlope() override { return Left; }
    TSegment2D GetOutletSlope() override { return Right; }
    double GetInSlopePitchingArea() override { return InWidth; }
    double GetOutSlopePitchingArea() override { return OutWidth; }
    double GetInSlopePitchingHeight() override { return InHeight; }
    double GetOutSlopePitchingHeight() override { return OutHeight; }
    double GetHeadwaterDepth() override {
        return Headwater ? *Headwater : TTestGofferedVariant::GetHeadwaterDepth();
    }
    void ForcePitching(int32_t inChannel, int32_t inSlope, int32_t outChannel, int32_t outSlope) {
        FInChannelPitching = inChannel;
        FInSlopePitching = inSlope;
        FOutChannelPitching = outChannel;
        FOutSlopePitching = outSlope;
    }
};

struct TPitchingFixture {
    TPitchingFixture() {
        V.SetConstruction(&Construction);
        V.Culvert = Culvert;
        V.Force(1, 2.0);
        V.Wall = 0.1;
        V.ForceChannel(100);
        V.ForceGradient(0);
        V.ForceEnds(0, 0);
    }
    TTestGofferedConstruction Construction;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TPitchingVariant V{nullptr};
};

void ExpectAt(const TCadPos& p, double x, double y) {
    EXPECT_NEAR(p.X, x, 1e-9);
    EXPECT_NEAR(p.Y, y, 1e-9);
}

// The normal height of a point over the flow line y = 100 + i·x.
double OverFlowLine(const TCadPos& p, double i) {
    return (p.Y - 100 - i * p.X) / std::sqrt(1 + i * i);
}

} // namespace

// ------------------------------------------------------------------------------------------ points

// Level pipe (g = 0: side 0 the inlet, side 1 the outlet), square crossing: Top and Foot on the slopes;
// the inlet's Top at the headwater depth + 0.25 (1.45 over the pitching's 1.0), the outlet's at its 1.5;
// Mid at the head's top (wall 0.1 + D 2.0).
TEST(GofferedSlopePitching, SquareCrossingKeepsTheEndsOnTheSlopes) {
    TPitchingFixture f;
    f.V.InHeight = 1.0;
    f.V.Headwater = 1.2;
    TCadPos top, mid, foot;
    f.V.GetPipeEndAtSide(top, mid, foot, 0);
    ExpectAt(top, -18.55, 101.45);
    ExpectAt(foot, -20, 100);
    ExpectAt(mid, -17.9, 102.1);
    f.V.GetPipeEndAtSide(top, mid, foot, 1);
    ExpectAt(top, 18.5, 101.5);
    ExpectAt(foot, 20, 100);
    ExpectAt(mid, 17.9, 102.1);
}

// At 60° both points move W/|2·tan 60°| along the flow line: side 0 (W 4.0) towards -x, side 1 (W −3.0)
// towards +x; on a gradient of 20‰ side 0 is the outlet (its pitching 1.5) and side 1 the inlet, whose
// Top stays 2.25 (headwater 2.0 + 0.25) over the flow line.
TEST(GofferedSlopePitching, SkewCrossingShiftsBothEndsOppositeWays) {
    TPitchingFixture f;
    f.Culvert->PutAngle(60);
    TCadPos top, mid, foot, top90, mid90, foot90;
    f.V.GetPipeEndAtSide(top, mid, foot, 0);
    EXPECT_NEAR(top.X, -18.5 - 4.0 / (2 * std::sqrt(3.0)), 1e-9);
    EXPECT_NEAR(foot.X, -20 - 4.0 / (2 * std::sqrt(3.0)), 1e-9);
    f.V.GetPipeEndAtSide(top, mid, foot, 1);
    EXPECT_NEAR(top.X, 18.5 + 3.0 / (2 * std::sqrt(3.0)), 1e-9);
    EXPECT_NEAR(foot.X, 20 + 3.0 / (2 * std::sqrt(3.0)), 1e-9);

    f.V.ForceGradient(20);
    f.V.Headwater = 2.0;
    const double i = 0.02;
    f.Culvert->PutAngle(90);
    f.V.GetPipeEndAtSide(top90, mid90, foot90, 1);
    EXPECT_NEAR(OverFlowLine(top90, i), 2.25, 1e-9);
    f.V.GetPipeEndAtSide(top90, mid90, foot90, 0);
    EXPECT_NEAR(OverFlowLine(top90, i), 1.5, 1e-9);
    f.Culvert->PutAngle(60);
    f.V.GetPipeEndAtSide(top, mid, foot, 1);
    EXPECT_NEAR(OverFlowLine(top, i), 2.25, 1e-9);
    // The outlet side moves by its own width along the flow line (1, i)/√(1 + i²).
    f.V.GetPipeEndAtSide(top, mid, foot, 0);
    const double s = 3.0 / (2 * std::sqrt(3.0)) / std::sqrt(1 + i * i);
    EXPECT_NEAR(top.X, top90.X - s, 1e-9);
    EXPECT_NEAR(top.Y, top90.Y - s * i, 1e-9);
    EXPECT_NEAR(foot.X, foot90.X - s, 1e-9);
    EXPECT_NEAR(mid.Y - i * mid.X, 100 + 2.1 / std::sqrt(1 + i * i), 1e-9);
}

// Degenerate input gives numbers: a crossing of tangent 0 moves nothing; a slope parallel to the flow line
// leaves Top on the offset line over the axis point.
TEST(GofferedSlopePitching, DegenerateCrossingsAndSlopesGiveNoNaN) {
    TPitchingFixture f;
    TCadPos top, mid, foot;
    for (double angle : {0.0, 180.0}) {
        f.Culvert->PutAngle(float(angle));
        f.V.GetPipeEndAtSide(top, mid, foot, 0);
        ExpectAt(top, -18.5, 101.5);
        ExpectAt(foot, -20, 100);
    }
    f.Culvert->PutAngle(90);
    f.V.Left = {{-20, 103}, {-10, 103}};
    f.V.GetPipeEndAtSide(top, mid, foot, 0);
    ExpectAt(top, 0, 101.5);
    EXPECT_TRUE(std::isfinite(mid.X) && std::isfinite(mid.Y) && std::isfinite(foot.X) && std::isfinite(foot.Y));
}

// ------------------------------------------------------------------------------------ long section

namespace {

// The hatch file comes from the installation's support folder.
class GofferedSlopeLongSection : public familytest::TRecordedDrawing, public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
    }
};

} // namespace

// Inlet (side 0) of P1 slabs, outlet (side 1) of blocks GP, at 1:100 from (0, 0), the pitching 3.0 m high
// over a structure 2.1 m high: the hatched upper layer Top (-17, 103), Mid (-17.9, 102.1) where the slope
// meets the structure's top, Mid + 0.1 along the flow line, Top + 0.1 under the slope; the concrete layer
// under it; the outlet's layers 0.075 thick; no skew line at 90°. Nothing is hatched below the
// structure's top, where the pipe lies.
TEST_F(GofferedSlopeLongSection, BothSidesDrawTwoLayersOfTheTypesThickness) {
    TPitchingFixture f;
    f.V.ForcePitching(-1, 1, -1, 2);
    f.V.Headwater = 0;
    f.V.InHeight = f.V.OutHeight = 3.0;
    StartRecording();
    f.V.DrawSlopePitchingInLongSection(*Maker, 0, 0, 10, 10);
    const auto hatches = Of("Hatch");
    const auto concrete = Of("HatchFromFile");
    ASSERT_EQ(hatches.size(), 2u);
    ASSERT_EQ(concrete.size(), 2u);
    // Side 0: slope k = 1; d(0.1) = 0.1, the normal (k, -1)/√2.
    const double t = 0.1 / std::sqrt(2.0);
    const std::vector<double> upper = {-170, 1030, -179, 1021, -178, 1021, -170 + 10 * t, 1030 - 10 * t,
                                       2, 0.4, -std::numbers::pi / 4};
    ASSERT_EQ(hatches[0].Args.size(), upper.size());
    for (size_t k = 0; k < upper.size(); ++k)
        EXPECT_NEAR(hatches[0].Args[k], upper[k], 1e-9) << k;
    const std::vector<double> lower = {-170 + 10 * t, 1030 - 10 * t, -178, 1021, -177, 1021,
                                       -170 + 20 * t, 1030 - 20 * t, 0.4, 0};
    ASSERT_EQ(concrete[0].Args.size(), lower.size());
    for (size_t k = 0; k < lower.size(); ++k)
        EXPECT_NEAR(concrete[0].Args[k], lower[k], 1e-9) << k;
    EXPECT_TRUE(concrete[0].Text.endsWith(QStringLiteral("AR-CONC.qfat")));
    // Nothing hatched reaches below the structure's top (102.1).
    for (const auto& h : {hatches[0], hatches[1], concrete[0], concrete[1]})
        for (size_t k = 1; k < 8; k += 2)
            EXPECT_GE(h.Args[k], 1021 - 1e-9);
    // Side 1 (k = -1): the layer steps 0.075 towards -x from Mid (17.9).
    EXPECT_NEAR(hatches[1].Args[4], 178.25, 1e-9);
    EXPECT_NEAR(concrete[1].Args[4], 177.5, 1e-9);
    // The hidden slope from Mid to Foot and the base's end, both dashed, start each side's lines; no
    // other line is drawn at 90°.
    const auto lines = Of("Line");
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines[0].Args[0], -179, 1e-9);
    EXPECT_NEAR(lines[0].Args[1], 1021, 1e-9);
    for (const TDwgMakerCall& line : lines)
        EXPECT_LE(std::hypot(line.Args[2] - line.Args[0], line.Args[3] - line.Args[1]), 2.0 + 1e-9);
}

// A side without slope pitching is skipped, the other still drawn; off 90° one solid line per side joins
// Top to the true slope along the flow line's direction.
TEST_F(GofferedSlopeLongSection, ASideWithoutPitchingIsSkippedAndSkewAddsALine) {
    TPitchingFixture f;
    f.V.ForcePitching(-1, 0, -1, -1);
    f.V.Headwater = 0;
    f.V.InHeight = 3.0;
    StartRecording();
    f.V.DrawSlopePitchingInLongSection(*Maker, 0, 0, 10, 10);
    ASSERT_EQ(Of("Hatch").size(), 1u);
    EXPECT_NEAR(Of("Hatch")[0].Args[0], -170, 1e-9);
    // Monolithic concrete: 0.08 along the structure's top from Mid (-17.9).
    EXPECT_NEAR(Of("Hatch")[0].Args[4], -178.2, 1e-9);

    Calls.clear();
    f.Culvert->PutAngle(60);
    f.V.DrawSlopePitchingInLongSection(*Maker, 0, 0, 10, 10);
    const auto lines = Of("Line");
    ASSERT_FALSE(lines.empty());
    const TDwgMakerCall& skew = lines.back();
    const double shift = 10 * 4.0 / (2 * std::sqrt(3.0));
    EXPECT_NEAR(skew.Args[0], -170 - shift, 1e-9);
    EXPECT_NEAR(skew.Args[1], 1030, 1e-9);
    EXPECT_NEAR(skew.Args[2], -170, 1e-9);
    EXPECT_NEAR(skew.Args[3], 1030, 1e-9);
}

// A pitching no higher than the end structure lies all behind it: nothing is hatched, the slope from Top
// down to the foot is a hidden line.
TEST_F(GofferedSlopeLongSection, APitchingBelowTheStructuresTopIsHidden) {
    TPitchingFixture f;
    f.V.ForcePitching(-1, 0, -1, -1);
    f.V.Headwater = 0;
    StartRecording();
    f.V.DrawSlopePitchingInLongSection(*Maker, 0, 0, 10, 10);
    EXPECT_TRUE(Of("Hatch").empty());
    EXPECT_TRUE(Of("HatchFromFile").empty());
    const auto lines = Of("Line");
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines[0].Args[0], -185, 1e-9);
    EXPECT_NEAR(lines[0].Args[1], 1015, 1e-9);
}

// ---------------------------------------------------------------------------------- pitching works

namespace {

constexpr int32_t RowSize = 540;

// A type row keyed by one pipe of 2.0 m with capacity 50 whose byte k (from 20 on) holds Seed + k.
QByteArray PatternTypeRow(int32_t seed) {
    QByteArray row(RowSize, '\0');
    for (int32_t k = 20; k < RowSize; ++k)
        row[k] = char((seed + k) % 256);
    qToLittleEndian<int32_t>(1, row.data());
    qToLittleEndian<double>(2.0, row.data() + 4);
    qToLittleEndian<double>(50.0, row.data() + 12);
    return row;
}

// The same key with zeros after it.
QByteArray ZeroTypeRow() {
    QByteArray row = PatternTypeRow(0);
    std::memset(row.data() + 20, 0, RowSize - 20);
    return row;
}

void SetDouble(QByteArray& row, int32_t at, double v) {
    qToLittleEndian<double>(v, row.data() + at);
}
void SetInt(QByteArray& row, int32_t at, int32_t v) {
    qToLittleEndian<int32_t>(v, row.data() + at);
}

// The library's pitching nodes: the four type rows, the value rows (x 0.5, then x 1.0 with E(n) = n / 8),
// the P1 slope row (width 5.0 at 68 and 160), the rock fill's plan row and the ending row (A 1.0, B 2.0,
// C 3.0).
void FillPitchingLibrary(TTestGofferedConstruction& c, const std::vector<QByteArray>& types) {
    namespace g = gofferedguids;
    auto* pitching = AddGroup(c, g::Pitching);
    auto* channel = AddGroup(*pitching, g::ChannelPitching);
    for (int32_t t = 0; t < 4; ++t)
        AddGroup(*channel, g::PitchingTypes[t], RowSize, {types[size_t(t)]});
    QByteArray low(80, '\0'), value(80, '\0');
    SetDouble(low, 0, 0.5);
    for (int32_t at = 8; at < 80; at += 8)
        SetDouble(low, at, 100);
    SetDouble(value, 0, 1.0);
    for (int32_t at = 8; at < 80; at += 8)
        SetDouble(value, at, at / 8);
    AddGroup(*channel, g::ValueTable, 80, {low, value});
    auto* slope = AddGroup(*pitching, SlopePitching);
    QByteArray p1 = ZeroTypeRow();
    SetDouble(p1, 68, 5.0);
    SetDouble(p1, 160, 5.0);
    AddGroup(*slope, g::PitchingTypes[1], RowSize, {p1});
    // The rock fill the plan draws: the inlet 4.0 long and 3.0 wide, the outlet widening from 3.0 to 5.0
    // over 6.0 - 1 m, 0.5 m thick.
    QByteArray rock = ZeroTypeRow();
    for (const auto& [at, v] : {std::pair{20, 4.0}, {28, 3.0}, {36, 3.0}, {44, 5.0}, {52, 6.0}, {60, 0.5}})
        SetDouble(rock, at, v);
    AddGroup(*slope, g::PitchingTypes[3], RowSize, {rock});
    QByteArray ending = ZeroTypeRow();
    SetDouble(ending, 20, 1.0);
    SetDouble(ending, 28, 2.0);
    SetDouble(ending, 36, 3.0);
    AddGroup(*slope, g::ValueTable, RowSize, {ending});
}

QByteArray Fill(TPitchingVariant& v) {
    TArray table(708, nullptr);
    v.FillPitchingWorks(table);
    EXPECT_EQ(table.RowCount(), 1);
    QByteArray row(708, '\0');
    if (table.RowCount() == 1)
        table.GetRecord(0, row.data());
    return row;
}

double DoubleAt(const QByteArray& row, int32_t at) {
    return qFromLittleEndian<double>(row.constData() + at);
}
int32_t IntAt(const QByteArray& row, int32_t at) {
    return qFromLittleEndian<int32_t>(row.constData() + at);
}

// Which source bytes land where, by zone, type and end kind (S screen block only, P plug only).
struct TLanding {
    int32_t Zone; // 0 inlet channel, 1 inlet slope, 2 outlet channel, 3 outlet slope
    int32_t Type;
    int32_t To, From, Size;
    char End = ' ';
};

const TLanding Landings[] = {
    {0, 0, 0, 20, 8},       {0, 0, 8, 28, 8},      {0, 0, 96, 44, 8, 'S'},  {0, 0, 96, 52, 8, 'P'},
    {0, 0, 120, 36, 8},     {0, 0, 128, 60, 8},    {0, 0, 144, 68, 8},      {0, 1, 0, 20, 16},
    {0, 1, 16, 44, 20},     {0, 1, 92, 64, 20, 'S'}, {0, 1, 92, 84, 20, 'P'}, {0, 1, 120, 104, 8},
    {0, 1, 136, 112, 8},    {0, 1, 144, 96, 8},    {0, 2, 0, 20, 16},       {0, 2, 36, 44, 56},
    {0, 2, 92, 100, 20, 'S'}, {0, 2, 92, 120, 20, 'P'}, {0, 2, 120, 132, 8}, {0, 3, 0, 20, 16},
    {0, 3, 96, 36, 8},      {0, 3, 112, 44, 8},    {1, 0, 152, 76, 16},     {1, 0, 244, 92, 16},
    {1, 0, 268, 108, 8},    {1, 1, 152, 120, 16},  {1, 1, 168, 144, 20},    {1, 1, 244, 184, 8},
    {1, 1, 260, 192, 8},    {1, 1, 268, 176, 8},   {1, 2, 152, 140, 16},    {1, 2, 188, 164, 28},
    {1, 2, 216, 220, 28},   {1, 2, 244, 268, 8},   {2, 0, 276, 116, 16},    {2, 0, 352, 140, 8, 'S'},
    {2, 0, 352, 148, 8, 'P'}, {2, 0, 376, 132, 8}, {2, 0, 384, 156, 16},    {2, 1, 276, 200, 16},
    {2, 1, 352, 224, 8, 'S'}, {2, 1, 352, 232, 8, 'P'}, {2, 1, 376, 216, 8}, {2, 1, 384, 240, 16},
    {2, 2, 276, 276, 16},   {2, 2, 292, 300, 56},  {2, 2, 348, 356, 20, 'S'}, {2, 2, 348, 376, 20, 'P'},
    {2, 2, 376, 388, 8},    {2, 3, 276, 52, 16},   {2, 3, 352, 68, 8},      {2, 3, 368, 76, 8},
    {3, 0, 400, 172, 16},   {3, 0, 492, 188, 16},  {3, 0, 516, 204, 8},     {3, 1, 400, 256, 16},
    {3, 1, 416, 280, 20},   {3, 1, 492, 320, 8},   {3, 1, 508, 328, 8},     {3, 1, 516, 312, 8},
    {3, 2, 400, 396, 16},   {3, 2, 436, 420, 28},  {3, 2, 464, 476, 28},    {3, 2, 492, 524, 8},
};

constexpr int32_t ZoneStart[5] = {0, 152, 276, 400, 524};

} // namespace

// Every zone of every type at both end kinds, over type rows whose bytes differ (type t's byte k is
// 50·t + k): each source byte lands where its zone's table puts it and every other byte of the zone stays
// 0. The slopes are steep (1:1) and the headwater 0, so nothing is scaled; a P1 slope's reference count
// is what its recount gives (2 · 3 slabs across · 4 rows along = 24), a ratio of 1.
TEST(GofferedPitchingWorks, EverySourceByteLandsInItsZone) {
    struct TCase {
        int32_t Types[4]; // inlet channel, inlet slope, outlet channel, outlet slope
        int32_t InletEnd, OutletEnd;
    };
    const TCase cases[] = {
        {{0, 0, 0, 0}, 0, 0}, {{0, 0, 0, 0}, 2, 3}, {{1, 1, 1, 1}, 1, 0}, {{1, 1, 1, 1}, 2, 2},
        {{2, 2, 2, 2}, 0, 2}, {{2, 2, 2, 2}, 3, 1}, {{3, 3, 3, 3}, 0, 0}, {{3, 1, 0, 2}, 2, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Types[0] << c.Types[1] << c.Types[2] << c.Types[3] << " ends "
                                        << c.InletEnd << "/" << c.OutletEnd);
        TPitchingFixture f;
        f.V.Headwater = 0;
        std::vector<QByteArray> types;
        for (int32_t t = 0; t < 4; ++t) {
            QByteArray row = PatternTypeRow(50 * t);
            if (t == 1) {
                SetInt(row, 144, 24);
                SetInt(row, 280, 24);
            }
            types.push_back(row);
        }
        FillPitchingLibrary(f.Construction, types);
        f.V.ForceEnds(c.InletEnd, c.OutletEnd);
        f.V.ForcePitching(c.Types[0], c.Types[1], c.Types[2], c.Types[3]);
        const QByteArray row = Fill(f.V);
        for (int32_t zone = 0; zone < 4; ++zone) {
            const int32_t type = c.Types[zone];
            const char end = TCustomGofferedRoundCulvertVariant::HasScreenBlock(zone < 2 ? c.InletEnd : c.OutletEnd)
                                 ? 'S'
                                 : 'P';
            QByteArray expected(ZoneStart[zone + 1] - ZoneStart[zone], '\0');
            for (const TLanding& l : Landings)
                if (l.Zone == zone && l.Type == type && (l.End == ' ' || l.End == end))
                    std::memcpy(expected.data() + l.To - ZoneStart[zone], types[size_t(type)].constData() + l.From,
                                size_t(l.Size));
            // A rock-fill channel's crushed stone, 0.1 m under the rock its plan row draws: the inlet
            // 0.1 x 4.0 x 3.0; the outlet 0.1 x ((3.0 + 5.0)/2 x 5.0 + 5.0) and 5.0 x 0.15 x 0.1 / 2 where
            // it thins under the rock's 1:1.5 end.
            if (type == 3 && (zone == 0 || zone == 2))
                qToLittleEndian<double>(zone == 0 ? 0.1 * 4.0 * 3.0 : 2.5375,
                                        expected.data() + (zone == 0 ? 120 : 376) - ZoneStart[zone]);
            EXPECT_EQ(row.mid(ZoneStart[zone], expected.size()).toHex(), expected.toHex()) << "zone " << zone;
        }
    }
}

// Type-0 zones over a type row holding b / 100 at every double b ≡ 4 (mod 8): each total as its sum.
TEST(GofferedPitchingWorks, TotalsSumTheirZonesFields) {
    TPitchingFixture f;
    f.V.Headwater = 0;
    QByteArray type0 = ZeroTypeRow();
    for (int32_t at = 20; at + 8 <= RowSize; at += 8)
        SetDouble(type0, at, at / 100.0);
    QByteArray type2 = ZeroTypeRow();
    // The doubles total 548 sums from type-2 zones: 40 ← 48, 68 ← 76, 192 ← 168, 220 ← 224, 296 ← 304,
    // 324 ← 332, 440 ← 424, 468 ← 480.
    int32_t k = 1;
    for (int32_t at : {48, 76, 168, 224, 304, 332, 424, 480})
        SetDouble(type2, at, k++);
    FillPitchingLibrary(f.Construction, {type0, ZeroTypeRow(), type2, ZeroTypeRow()});
    f.V.ForcePitching(0, 0, 0, 0);
    QByteArray row = Fill(f.V);
    const double expected[13] = {3.84, 4.16, 0, 0, 1.84, 4.48, 5.12, 0, 0, 0, 5.44, 0, 5.04};
    for (int32_t t = 0; t < 13; ++t)
        EXPECT_NEAR(DoubleAt(row, 524 + 8 * t), expected[t], 1e-12) << 524 + 8 * t;
    f.V.ForcePitching(2, 2, 2, 2);
    row = Fill(f.V);
    EXPECT_NEAR(DoubleAt(row, 548), 36, 1e-12);
}

// All four zones without pitching: one row of zeros, no ending.
TEST(GofferedPitchingWorks, NoPitchingGivesAZeroRow) {
    TPitchingFixture f;
    FillPitchingLibrary(f.Construction, {PatternTypeRow(0), PatternTypeRow(50), PatternTypeRow(100), PatternTypeRow(150)});
    f.V.ForcePitching(-1, -1, -1, -1);
    EXPECT_EQ(Fill(f.V), QByteArray(708, '\0'));
}

// The ending with A 1.0 (the second value row), B 2.0, C 3.0 and E(n) = n / 8: outlet channel types 0 and
// 1 against 2; rock fill (type 3) has none. The rock B deep in the bottom of the trench A deep and C wide,
// whose ends fall 1:1: 1.5 x 2² x (3 - 2 x 1) + 2 x 2³ = 22.
TEST(GofferedPitchingWorks, TheEndingByOutletChannelType) {
    const double precast[10] = {3, 9, 22, 12, 15, 0, 0, 15, 18, 6};
    const double blocks[10] = {3, 9, 22, 21, 0, 24, 27, 51, 0, 6};
    const double none[10] = {};
    for (int32_t type : {0, 1, 2, 3}) {
        SCOPED_TRACE(type);
        TPitchingFixture f;
        FillPitchingLibrary(f.Construction, {ZeroTypeRow(), ZeroTypeRow(), ZeroTypeRow(), ZeroTypeRow()});
        f.V.ForcePitching(-1, -1, type, -1);
        const QByteArray row = Fill(f.V);
        const double* expected = type == 2 ? blocks : type == 3 ? none : precast;
        for (int32_t k = 0; k < 10; ++k)
            EXPECT_NEAR(DoubleAt(row, 628 + 8 * k), expected[k], 1e-12) << 628 + 8 * k;
    }
}

// A slope flatter than 1:1.5 (here 1:3 at both ends) is scaled by 0.56·√(k² + 1), its counts rounded; at
// 1:1.5 nothing changes. Type 0 inlet (160 ← 0.84), type 2 outlet (408 ← 4.04, the count at 436 ← 7).
TEST(GofferedPitchingWorks, FlatSlopesScaleAboveOneToOneAndAHalf) {
    QByteArray type0 = ZeroTypeRow(), type2 = ZeroTypeRow();
    SetDouble(type0, 76, 0.76);
    SetDouble(type0, 84, 0.84);
    SetDouble(type2, 396, 3.96);
    SetDouble(type2, 404, 4.04);
    SetInt(type2, 420, 7);
    for (double run : {3.0, 1.5}) {
        SCOPED_TRACE(run);
        TPitchingFixture f;
        f.V.Headwater = 0;
        f.V.Left = {{-20, 100}, {-20 + 10 * run, 110}};
        f.V.Right = {{20 - 10 * run, 110}, {20, 100}};
        FillPitchingLibrary(f.Construction, {type0, ZeroTypeRow(), type2, ZeroTypeRow()});
        f.V.ForcePitching(-1, 0, -1, 2);
        const QByteArray row = Fill(f.V);
        const double factor = run == 3.0 ? 0.56 * std::sqrt(10.0) : 1.0;
        EXPECT_NEAR(DoubleAt(row, 160), 0.84 * factor, 1e-12);
        EXPECT_NEAR(DoubleAt(row, 408), 4.04 * factor, 1e-12);
        EXPECT_EQ(IntAt(row, 436), run == 3.0 ? 12 : 7);
        EXPECT_NEAR(DoubleAt(row, 532), (0.84 + 4.04) * factor, 1e-12);
    }
}

// A headwater depth 0.5 above the pipe widens the inlet slope's area by 0.5 · 1.8 · the width (4.0).
TEST(GofferedPitchingWorks, HeadwaterAbovePipeWidensTheInletSlope) {
    QByteArray type0 = ZeroTypeRow();
    SetDouble(type0, 76, 10.0);
    TPitchingFixture f;
    f.V.Headwater = 2.5;
    FillPitchingLibrary(f.Construction, {type0, ZeroTypeRow(), ZeroTypeRow(), ZeroTypeRow()});
    f.V.ForcePitching(-1, 0, -1, -1);
    EXPECT_NEAR(DoubleAt(Fill(f.V), 152), 10.0 + 0.5 * 1.8 * 4.0, 1e-12);
}

// P1 slabs on the inlet slope: 2 · 3 · 4 = 24 slabs against the library's 12 doubles the zone's values;
// a reference count of 0 raises "Неверно заданы данные" and leaves the table empty.
TEST(GofferedPitchingWorks, SlabSlopeRecountAndItsZeroReference) {
    QByteArray type1 = ZeroTypeRow();
    SetDouble(type1, 120, 1.25);
    SetDouble(type1, 128, 2.5);
    SetInt(type1, 144, 12);
    SetDouble(type1, 148, 0.75);
    TPitchingFixture f;
    f.V.Headwater = 0;
    FillPitchingLibrary(f.Construction, {ZeroTypeRow(), type1, ZeroTypeRow(), ZeroTypeRow()});
    f.V.ForcePitching(-1, 1, -1, -1);
    QByteArray row = Fill(f.V);
    EXPECT_NEAR(DoubleAt(row, 152), 2.5, 1e-12);
    EXPECT_NEAR(DoubleAt(row, 160), 5.0, 1e-12);
    EXPECT_EQ(IntAt(row, 168), 24);
    EXPECT_NEAR(DoubleAt(row, 172), 1.5, 1e-12);

    TPitchingFixture g;
    g.V.Headwater = 0;
    SetInt(type1, 144, 0);
    FillPitchingLibrary(g.Construction, {ZeroTypeRow(), type1, ZeroTypeRow(), ZeroTypeRow()});
    g.V.ForcePitching(-1, 1, -1, -1);
    TArray table(708, nullptr);
    table.Add(QByteArray(708, '\0').constData());
    EXPECT_EQ(ErrorOf([&] { g.V.FillPitchingWorks(table); }), "Неверно заданы данные");
    EXPECT_EQ(table.RowCount(), 0);
}

// Pressure flow has no headwater depth for a corrugated pipe: an inlet slope of monolithic concrete with
// an area raises the regime message, and the table stays cleared.
TEST(GofferedPitchingWorks, PressureFlowWithAnInletSlopeRaises) {
    QByteArray type0 = ZeroTypeRow();
    SetDouble(type0, 76, 10.0);
    TPitchingFixture f;
    f.Culvert->SetExpense(3.0);
    f.Culvert->SetPassing(2);
    FillPitchingLibrary(f.Construction, {type0, ZeroTypeRow(), ZeroTypeRow(), ZeroTypeRow()});
    f.V.ForcePitching(-1, 0, -1, -1);
    TArray table(708, nullptr);
    table.Add(QByteArray(708, '\0').constData());
    EXPECT_EQ(ErrorOf([&] { f.V.FillPitchingWorks(table); }),
              "Режим протекания не соответствует выбранной конструкции трубы");
    EXPECT_EQ(table.RowCount(), 0);
}

// The templates: P1-slab zones and the totals are the corrugated files, the others the base's; each
// corrugated file lays out the 708-byte row.
class GofferedPitchingTemplates : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
    }
};

TEST_F(GofferedPitchingTemplates, SlabZonesAndTheTotalsTakeTheCorrugatedFiles) {
    TPitchingFixture f;
    f.V.ForcePitching(1, 1, 1, 1);
    EXPECT_TRUE(f.V.GetInChannelPitchingTemplate().endsWith("/CulvertGofferedRoundCulvertEffortPitchingInChannel1.htf"));
    EXPECT_TRUE(f.V.GetInSlopePitchingTemplate().endsWith("/CulvertGofferedRoundCulvertEffortPitchingInSlope1.htf"));
    EXPECT_TRUE(f.V.GetOutSlopePitchingTemplate().endsWith("/CulvertGofferedRoundCulvertEffortPitchingOutSlope1.htf"));
    EXPECT_TRUE(f.V.GetOutChannelPitchingTemplate().endsWith("/CulvertEffortPitchingOutChannel1.htf"));
    EXPECT_TRUE(f.V.GetPitchingTotalTemplate().endsWith("/CulvertGofferedRoundCulvertEffortPitchingTotal.htf"));
    f.V.ForcePitching(0, 2, 0, 0);
    EXPECT_TRUE(f.V.GetInChannelPitchingTemplate().endsWith("/CulvertEffortPitchingInChannel0.htf"));
    EXPECT_TRUE(f.V.GetInSlopePitchingTemplate().endsWith("/CulvertEffortPitchingInSlope2.htf"));
    EXPECT_TRUE(f.V.GetOutSlopePitchingTemplate().endsWith("/CulvertEffortPitchingOutSlope0.htf"));
    EXPECT_TRUE(f.V.GetPitchingTotalTemplate().endsWith("/CulvertGofferedRoundCulvertEffortPitchingTotal.htf"));
    const QDir hats(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/Hats")));
    for (const char* zone : {"InChannel1", "InSlope1", "OutSlope1", "Total"}) {
        SCOPED_TRACE(zone);
        TArray table(708, nullptr);
        table.SetRecStructure(ReadTableFields(
            hats.filePath(QStringLiteral("CulvertGofferedRoundCulvertEffortPitching%1.htf").arg(QLatin1String(zone)))));
        ASSERT_EQ(table.FieldCount(), 95);
        EXPECT_EQ(table.GetField(23).Offset, 168);
        EXPECT_EQ(table.GetField(72).Offset, 524);
        EXPECT_EQ(table.GetField(94).Offset, 700);
    }
}
