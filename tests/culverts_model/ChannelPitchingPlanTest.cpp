// Channel pitching in plan, read back from the entities drawn: the inlet channel of monolithic slabs,
// of plates П-1 and of plates ГП-75, the outlet channel of monolithic slabs and of plates ГП-150 with
// their rock-fill trench, and the rock fill of either channel. Each drawing is also written to DXF for
// ezdxf's audit. The frame: origin (0, 0), 10 sheet units per metre; a level pipe has its inlet end at
// x = -10 m and its outlet end at +12 m.
#include "DrawingTestSupport.h"
#include "VariantGeometryFixture.h"
#include "support/TestSupport.h"

#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsPitchingRoutines.h"

#include <QtEndian>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace drawtest;

namespace {

constexpr double Eps = 1e-6;

// A record part of Size bytes with doubles and int32 values at their offsets.
QByteArray Part(int size, std::initializer_list<std::pair<int, double>> doubles,
                std::initializer_list<std::pair<int, int32_t>> ints = {}) {
    QByteArray bytes(size, '\0');
    for (const auto& [offset, value] : doubles)
        qToLittleEndian(value, bytes.data() + offset);
    for (const auto& [offset, value] : ints)
        qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

// A variant whose pitching row parts, ending and pipe ends the test sets.
class TPlanVariant : public TCulvertVariant {
public:
    TPlanVariant() : TCulvertVariant(nullptr) {}
    double Gradient = 0, InletEnd = 10, OutletEnd = 12;
    double Qa = 1, Qb = 0.5, Qc = 8;
    std::map<int32_t, QByteArray> Inlet, Outlet;

    double GetGradient() override { return Gradient; }
    double GetInletEndOffset() override { return InletEnd; }
    double GetOutletEndOffset() override { return OutletEnd; }
    double GetEndingQuantityA() override { return Qa; }
    double GetEndingQuantityB() override { return Qb; }
    double GetEndingQuantityC() override { return Qc; }
    void GetHeadRecordByKind(TLibraryRow& data, int32_t, int32_t type) override {
        data.SetBytes(Inlet[type]);
    }
    void GetHeadParams(TLibraryRow& data, int32_t, int32_t type) override { data.SetBytes(Outlet[type]); }
};

using TDraw = void (TCulvertVariant::*)(TDwgMaker&, bool, double, double, double, double);

class ChannelPitchingPlanTest : public ::testing::Test {
protected:
    TPlanVariant V;

    // The entities of one drawing; each drawing made with notes also passes the DXF audit under Name.
    TDrawn Draw(TDraw draw, bool withNotes = true, const QString& name = QString()) {
        TDrawing drawing;
        drawing.Clear();
        {
            TDwgMaker maker(&drawing);
            (V.*draw)(maker, withNotes, 0, 0, 10, 10);
        }
        if (!name.isEmpty())
            ExpectDxfAudits(drawing, name);
        return TDrawn(drawing);
    }
};

// The x of the vertical joints of the plates laid from T0 along the zone at the inlet of a level pipe
// (PlanX(t) = -100 - 10 t), each plate a joint grid shrunk by half a unit.
std::vector<double> PlateJointXs(double t0, const std::vector<double>& lengths) {
    std::vector<double> xs;
    double t = t0;
    for (double len : lengths) {
        const int n = std::max(1, int(std::lround(len * 10 / 5)));
        const double x1 = -100 - 10 * t - 0.5, span = 10 * len - 1;
        for (int i = 0; i <= n; ++i)
            xs.push_back(x1 - i * span / n);
        t += len;
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

// The x of the vertical lines from Y1 to Y2.
std::vector<double> VerticalXs(const TDrawn& d, double y1, double y2) {
    std::vector<double> xs;
    for (const TSeg& s : d.Lines)
        if (std::fabs(s.X1 - s.X2) < Eps && std::fabs(s.Y1 - y1) < Eps && std::fabs(s.Y2 - y2) < Eps)
            xs.push_back(s.X1);
    std::sort(xs.begin(), xs.end());
    return xs;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], Eps) << i;
}

// The w (metres) of the horizontal lines running from t = T1 to t = T2 at the inlet of a level pipe.
std::vector<double> LongitudinalWs(const TDrawn& d, double t1, double t2) {
    std::vector<double> ws;
    for (const TSeg& s : d.Lines)
        if (std::fabs(s.Y1 - s.Y2) < Eps && std::fabs(s.X1 - (-100 - 10 * t1)) < Eps &&
            std::fabs(s.X2 - (-100 - 10 * t2)) < Eps)
            ws.push_back(s.Y1 / 10);
    std::sort(ws.begin(), ws.end());
    return ws;
}

bool HasLine(const TDrawn& d, double x1, double y1, double x2, double y2) {
    return std::any_of(d.Lines.begin(), d.Lines.end(), [&](const TSeg& s) {
        return std::fabs(s.X1 - x1) < Eps && std::fabs(s.Y1 - y1) < Eps && std::fabs(s.X2 - x2) < Eps &&
               std::fabs(s.Y2 - y2) < Eps;
    });
}

// Polylines of four points (outlines of rectangles) as (t1, w1, t2, w2) at the inlet of a level pipe.
std::vector<std::array<double, 4>> Rects(const TDrawn& d) {
    std::vector<std::array<double, 4>> rects;
    for (const TPoly& p : d.Polys)
        if (p.Points.size() == 4 && p.Closed)
            rects.push_back({(-100 - p.Points[0].X) / 10, p.Points[0].Y / 10, (-100 - p.Points[2].X) / 10,
                             p.Points[2].Y / 10});
    return rects;
}

} // namespace

TEST_F(ChannelPitchingPlanTest, PlatesP1InTheInletChannel) {
    // A = 5.0 splits into 1.5, 1.5 and 2.0 without joints; D = 8 leaves 4 m across: two rows of 2.0.
    V.Inlet[1] = Part(92, {{0, 5.0}, {20, 8.0}});
    const TDrawn d = Draw(&TCulvertVariant::DrawChannelPitchingType1, true, QStringLiteral("inlet-p1"));
    // Middle rows from w = 2 down: 20..0 and 0..-20 sheet units, shrunk by half a unit.
    const std::vector<double> middle = PlateJointXs(0, {1.5, 1.5, 2.0});
    ExpectNear(VerticalXs(d, 19.5, 0.5), middle);
    ExpectNear(VerticalXs(d, -0.5, -19.5), middle);
    // Side strips after the stop: 1.0, 1.5 and 2.0 from t = 0.5.
    const std::vector<double> side = PlateJointXs(0.5, {1.0, 1.5, 2.0});
    ExpectNear(VerticalXs(d, 39.5, 20.5), side);
    ExpectNear(VerticalXs(d, -39.5, -20.5), side);
    // Outline, two stops.
    const auto rects = Rects(d);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_NEAR(rects[1][0], 0, Eps);
    EXPECT_NEAR(rects[1][2], 0.4, Eps);
    // Texts: the callouts and the dimensions in whole millimetres.
    for (const char* text : {"Асфальтовые", "планки", "Блоки П-1 на щебне 10 см", "Блок У-1", "Упор", "8000",
                             "2000", "5000", "400"})
        EXPECT_NE(d.FindText(QString::fromUtf8(text)), nullptr) << text;
    // The far-end width: vertical, centred, 1 unit before the dimension line 12 units beyond t = A
    // (the inlet of a level pipe points to -x).
    const TLabel* width = d.FindText(QStringLiteral("8000"));
    EXPECT_NEAR(width->AngleDeg, 90, Eps);
    EXPECT_EQ(width->Align, 1);
    EXPECT_NEAR(width->X, -150 - 12 - 1, Eps);
    EXPECT_NEAR(width->Y, 0, Eps);
}

TEST_F(ChannelPitchingPlanTest, PlatesP1WithoutAPlateAlongOrAcrossDrawsNoPlates) {
    // Shorter than 0.25 m and narrower than 4.25 m: no plate either way; no joint width is computed.
    V.Inlet[1] = Part(92, {{0, 0.2}, {20, 4.2}});
    const TDrawn d = Draw(&TCulvertVariant::DrawChannelPitchingType1, true, QStringLiteral("inlet-p1-empty"));
    EXPECT_TRUE(d.AllFinite());
    EXPECT_EQ(Rects(d).size(), 3u); // the outline and the two stops
    EXPECT_TRUE(VerticalXs(d, 19.5, 0.5).empty());
}

TEST_F(ChannelPitchingPlanTest, PlatesGP75InTheInletChannel) {
    // D = 6.0: rows 2.4, 1.2, 2.4; A = 5.2 gives two 2.4 m plates along after the stop.
    V.Inlet[2] = Part(40, {{0, 5.2}, {8, 6.0}});
    TDrawn d = Draw(&TCulvertVariant::DrawChannelPitchingType2, true, QStringLiteral("inlet-gp75"));
    ExpectNear(LongitudinalWs(d, 0.4, 5.2), {-3, -0.6, 0.6, 3});
    // The middle row's joints stand staggered at t = 1.5 and 3.9.
    for (double t : {1.5, 3.9})
        EXPECT_TRUE(HasLine(d, -100 - 10 * t, -6, -100 - 10 * t, 6)) << t;
    // Transverse joints over the whole width at 0.4, 2.8 and 5.2.
    for (double t : {0.4, 2.8, 5.2})
        EXPECT_TRUE(HasLine(d, -100 - 10 * t, 30, -100 - 10 * t, -30)) << t;

    // D = 8.4: two rows of 2.4 above the middle row and one below.
    V.Inlet[2] = Part(40, {{0, 5.2}, {8, 8.4}});
    d = Draw(&TCulvertVariant::DrawChannelPitchingType2);
    ExpectNear(LongitudinalWs(d, 0.4, 5.2), {-4.2, -1.8, -0.6, 1.8, 4.2});
    EXPECT_TRUE(HasLine(d, -115, -18, -115, -6));

    // D = 4.0: the field's outline, 5.2 by 4.0, and three stop blocks of 1.5 centred on the axis (4.5 m
    // over all), the outer two cut at the field's edges.
    V.Inlet[2] = Part(40, {{0, 5.2}, {8, 4.0}});
    d = Draw(&TCulvertVariant::DrawChannelPitchingType2);
    const auto rects = Rects(d);
    const std::vector<std::array<double, 4>> expected = {
        {0, 2, 5.2, -2}, {0, 2, 0.4, 0.75}, {0, 0.75, 0.4, -0.75}, {0, -0.75, 0.4, -2}};
    ASSERT_EQ(rects.size(), expected.size());
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = 0; j < 4; ++j)
            EXPECT_NEAR(rects[i][j], expected[i][j], Eps) << i << " " << j;
}

TEST_F(ChannelPitchingPlanTest, MonolithicInletChannel) {
    // A = 6, B slabs of C = 2 along, D = 5, Ecount rows of F = 1 across.
    auto record = [](int32_t b, int32_t ecount) {
        return Part(76, {{0, 6.0}, {12, 2.0}, {20, 5.0}, {32, 1.0}}, {{8, b}, {28, ecount}});
    };
    V.Inlet[0] = record(3, 2);
    TDrawn d = Draw(&TCulvertVariant::DrawChannelPitchingType0, true, QStringLiteral("inlet-monolithic"));
    // Outline, stop and first slab on each side, two more slabs on each side, 3 x 2 in the middle.
    EXPECT_EQ(Rects(d).size(), 1u + 4u + 4u + 6u);
    // The side strip width: (5 - 2) / 2 - 0.1 = 1.4; the part width text is (D - Ecount F) / 2 in mm.
    EXPECT_NE(d.FindText(QStringLiteral("1500")), nullptr);
    EXPECT_NE(d.FindText(QStringLiteral("Монолитный бетон B20 толщиной 8 см")), nullptr);

    // One slab along: only the stop and the first slab in each side strip.
    V.Inlet[0] = record(1, 2);
    d = Draw(&TCulvertVariant::DrawChannelPitchingType0);
    EXPECT_EQ(Rects(d).size(), 1u + 4u + 2u);
    // No middle rows: an empty middle field.
    V.Inlet[0] = record(3, 0);
    d = Draw(&TCulvertVariant::DrawChannelPitchingType0);
    EXPECT_EQ(Rects(d).size(), 1u + 4u + 4u);

    // A rising pipe has its inlet at +x: the zone lies beyond the +x pipe end.
    V.Gradient = 5;
    d = Draw(&TCulvertVariant::DrawChannelPitchingType0, false);
    for (const TPoly& p : d.Polys)
        for (const TCadPos& q : p.Points)
            EXPECT_GE(q.X, 120 - Eps);
}

TEST_F(ChannelPitchingPlanTest, GP150Modules) {
    struct Case {
        double Lr;
        const char* Straight;
        std::vector<double> Transverse; // t of the full-width joints that begin each segment
    };
    const Case cases[] = {{6.3, "5100", {0.4, 2.8}}, {5.1, "3900", {0.4, 2.8}}};
    for (const Case& c : cases) {
        V.Outlet[2] = Part(48, {{0, 3.6}, {8, 3.6}, {16, c.Lr}});
        V.Qc = 3.6;
        const TDrawn d =
            Draw(&TCulvertVariant::DrawPitchingPlatesGP150, true, QStringLiteral("outlet-gp150"));
        EXPECT_TRUE(d.AllFinite());
        // The lower chain: the zone less its last module, the last module, the trench.
        EXPECT_NE(d.FindText(QString::fromLatin1(c.Straight)), nullptr) << c.Lr;
        EXPECT_NE(d.FindText(QStringLiteral("1200")), nullptr);
        EXPECT_NE(d.FindText(QStringLiteral("3000")), nullptr);
        // The outlet of a level pipe is the +x end: PlanX(t) = 120 + 10 t.
        for (double t : c.Transverse)
            EXPECT_TRUE(HasLine(d, 120 + 10 * t, 18, 120 + 10 * t, -18)) << c.Lr << " " << t;
    }
    // Lr = 5.1: the 1.2 m segment after the 2.4 m one, at t = 2.8.
    const TDrawn d = Draw(&TCulvertVariant::DrawPitchingPlatesGP150, false);
    EXPECT_TRUE(HasLine(d, 148, 18, 160, 18));
    EXPECT_FALSE(HasLine(d, 148, 18, 172, 18));
}

// The field of ГП-150 plates has an outline of its own that follows the plates' widening module by module
// and never narrows, and its stop blocks are cut at the field's width at the pipe.
TEST_F(ChannelPitchingPlanTest, GP150FieldOutlineFollowsItsPlates) {
    // D0 = 3.6 widening to D1 = 6.0 over Lz - 2.7 = 3.6 m, the ending 7.2 wide: the first 2.4 m segment
    // is Round(3.6 / 1.2) = 3 modules wide, the second (from t = 2.8) Round((3.6 + 2.4 x 2.4 / 3.6) / 1.2)
    // = 4, and neither widens inside itself; the end module from t = 5.1 spans the ending, 6 modules.
    V.Outlet[2] = Part(48, {{0, 3.6}, {8, 6.0}, {16, 6.3}});
    V.Qc = 7.2;
    const TDrawn d = Draw(&TCulvertVariant::DrawPitchingPlatesGP150, false);
    // The outlet of a level pipe is the +x end: PlanX(t) = 120 + 10 t.
    auto t = [](double x) { return (x - 120) / 10; };
    const TPoly* outline = nullptr;
    for (const TPoly& p : d.Polys)
        if (p.Closed && p.Points.size() > 4)
            outline = &p;
    ASSERT_NE(outline, nullptr);
    // Its upper edge at t: the horizontal stroke above the axis that spans t.
    auto edge = [&](double at) {
        double w = 0;
        const auto& q = outline->Points;
        for (size_t i = 0; i < q.size(); ++i) {
            const TCadPos& a = q[i];
            const TCadPos& b = q[(i + 1) % q.size()];
            if (std::fabs(a.Y - b.Y) < Eps && a.Y > 0 && std::min(t(a.X), t(b.X)) <= at && at <= std::max(t(a.X), t(b.X)))
                w = std::max(w, a.Y / 10);
        }
        return w;
    };
    const std::pair<double, double> halves[] = {{0.2, 1.8}, {1.0, 1.8}, {2.7, 1.8}, {2.9, 2.4},
                                                {5.0, 2.4}, {5.2, 3.6}, {6.2, 3.6}};
    for (auto [at, half] : halves)
        EXPECT_NEAR(edge(at), half, Eps) << at;
    double tmin = 1e9, tmax = -1e9;
    for (const TCadPos& q : outline->Points) {
        tmin = std::min(tmin, t(q.X));
        tmax = std::max(tmax, t(q.X));
    }
    EXPECT_NEAR(tmin, 0, Eps);
    EXPECT_NEAR(tmax, 6.3, Eps);
    // Three stop blocks of 1.5 centred on the axis across 3.6: the outer two cut at ±1.8.
    std::vector<std::pair<double, double>> stops;
    for (const TPoly& p : d.Polys)
        if (p.Closed && p.Points.size() == 4 && std::fabs(t(p.Points[0].X)) < Eps && std::fabs(t(p.Points[2].X) - 0.4) < Eps)
            stops.push_back({p.Points[0].Y / 10, p.Points[2].Y / 10});
    const std::vector<std::pair<double, double>> expected = {{1.8, 0.75}, {0.75, -0.75}, {-0.75, -1.8}};
    ASSERT_EQ(stops.size(), expected.size());
    for (size_t i = 0; i < stops.size(); ++i) {
        EXPECT_NEAR(stops[i].first, expected[i].first, Eps) << i;
        EXPECT_NEAR(stops[i].second, expected[i].second, Eps) << i;
    }
}

TEST_F(ChannelPitchingPlanTest, GP150ShorterThanTwoModulesStaysFinite) {
    // Lr = 2.7 is one module: its width over the zone is undefined and the segment left out; below
    // one module only the stop blocks remain.
    for (double lr : {2.7, 1.5, 0.0}) {
        V.Outlet[2] = Part(48, {{0, 3.6}, {8, 4.8}, {16, lr}});
        const TDrawn d = Draw(&TCulvertVariant::DrawPitchingPlatesGP150);
        EXPECT_TRUE(d.AllFinite()) << lr;
        if (lr < 2)
            EXPECT_EQ(d.Hatches, 0) << lr;
        else
            EXPECT_EQ(d.Hatches, 1);
    }
}

TEST_F(ChannelPitchingPlanTest, MonolithicOutletChannelOfTypes0And1) {
    // D0 = 3, Ecount 1 of F = 1, D1 = 6, Lz = 7, B = 3; the ending 8 wide, trench Qa 1, Qb 0.5.
    const QByteArray record = Part(84, {{0, 3.0}, {12, 1.0}, {20, 6.0}, {28, 7.0}}, {{8, 1}, {36, 3}});
    V.Outlet[0] = record;
    V.Outlet[1] = record + QByteArray(8, '\0');
    V.SetOutChannelPitching(0);
    const TDrawn zero =
        Draw(&TCulvertVariant::DrawOutChannelPitchingType0, true, QStringLiteral("outlet-monolithic"));
    V.SetOutChannelPitching(1);
    const TDrawn one = Draw(&TCulvertVariant::DrawOutChannelPitchingType1);
    EXPECT_EQ(zero.Kinds, one.Kinds);
    ASSERT_EQ(zero.Lines.size(), one.Lines.size());
    for (size_t i = 0; i < zero.Lines.size(); ++i)
        EXPECT_NEAR(zero.Lines[i].X1, one.Lines[i].X1, Eps);
    // Each from its own record: type 1 with another zone length.
    V.Outlet[1] = Part(92, {{0, 3.0}, {12, 1.0}, {20, 6.0}, {28, 9.5}}, {{8, 1}, {36, 3}});
    const TDrawn longer = Draw(&TCulvertVariant::DrawOutChannelPitchingType1);
    EXPECT_NE(longer.FindText(QStringLiteral("8500")), nullptr);
    EXPECT_EQ(zero.FindText(QStringLiteral("8500")), nullptr);

    // The chain and the trench: Lz - 1, the metre, 3 Qa; the trench widths and the fill length.
    for (const char* text : {"6000", "1000", "3000", "8000", "7000", "1500", "400", "Асфальтовые",
                             "Монолитный бетон B20 толщиной 12 см", "Бетонный упор"})
        EXPECT_NE(zero.FindText(QString::fromUtf8(text)), nullptr) << text;
    // The first flared pieces are drawn in colour 3, the rest in colour 0.
    int coloured = 0;
    for (const TPoly& p : zero.Polys)
        coloured += p.Color == 3;
    EXPECT_EQ(coloured, 2);
    EXPECT_EQ(zero.Hatches, 1);
    EXPECT_TRUE(zero.AllFinite());

    // A rising pipe: the outlet is the -x end, drawn towards -x.
    V.Gradient = 5;
    V.SetOutChannelPitching(0);
    const TDrawn rising = Draw(&TCulvertVariant::DrawOutChannelPitchingType0, false);
    ASSERT_FALSE(rising.Polys.empty());
    EXPECT_NEAR(rising.Polys[0].Points[0].X, -100, Eps);
    EXPECT_LT(rising.Polys[0].Points[1].X, -100);
}

TEST_F(ChannelPitchingPlanTest, MonolithicOutletEndingSlabsAndUndefinedWidening) {
    // The widened end only 0.15 wider than the slabs each side: no ending slab under 0.1 m.
    auto drawRects = [this](double d0, double d1, double lz, int32_t b, double wd) {
        V.Outlet[0] = Part(84, {{0, d0}, {12, 1.0}, {20, d1}, {28, lz}}, {{8, 1}, {36, b}});
        V.Qc = wd;
        const TDrawn d = Draw(&TCulvertVariant::DrawOutChannelPitchingType0);
        EXPECT_TRUE(d.AllFinite()) << d0 << " " << d1 << " " << lz << " " << b;
        std::vector<std::array<double, 4>> endings;
        for (const TPoly& p : d.Polys)
            if (p.Points.size() == 4 && std::fabs(p.Points[0].X - (120 + 10 * (lz - 0.95))) < Eps)
                endings.push_back({p.Points[0].X, p.Points[0].Y, p.Points[2].X, p.Points[2].Y});
        return endings.size();
    };
    EXPECT_EQ(drawRects(3, 6, 7, 3, 8), 2u);
    // Slabs start 1 m (F) out from the slab field's edge: 0.05 left per side is too narrow, 0.15 is not.
    EXPECT_EQ(drawRects(3, 3.2, 7, 3, 5.1), 0u);
    EXPECT_EQ(drawRects(3, 3.2, 7, 3, 5.3), 2u);
    // No widening, a zone of 1 m: the undefined pieces are left out, all else drawn.
    drawRects(3, 3, 7, 3, 8);
    drawRects(3, 6, 1, 3, 8);
}

// A monolithic zone whose slab counts cannot be its row's (no slab along, a negative row count, more
// slabs than fit at 0.1 m each, more than any zone holds, or a count read from the bytes of a double)
// is refused before anything is drawn; the most slabs that fit are drawn.
TEST_F(ChannelPitchingPlanTest, MonolithicZoneWithDamagedSlabCountsIsRefused) {
    struct Case {
        double Length, Width; // A and D of the inlet, Lz and D0 of the outlet
        int32_t Along, Across;
        bool Refused;
    };
    const Case cases[] = {
        {6, 5, 0, 2, true},           {6, 5, -1, 2, true},  {6, 5, 3, -1, true},
        {6, 5, 61, 2, true},          {6, 5, 3, 51, true},  {6, 5, 1073741824, 2, true},
        {6, 5, 3, 1074790400, true},  {990, 990, 2000, 10, true}, // 24000 slabs, each fitting
        {6, 5, 60, 2, false},         {6, 5, 3, 50, false}, {6, 5, 1, 0, false},
        {990, 990, 1000, 8, false}, // 10000 slabs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Along) + " " + std::to_string(c.Across) + " " + std::to_string(c.Length));
        V.Inlet[0] = Part(76, {{0, c.Length}, {12, c.Length / std::max(1, c.Along)}, {20, c.Width}, {32, 0.1}},
                          {{8, c.Along}, {28, c.Across}});
        V.Outlet[0] = Part(84, {{0, c.Width}, {12, 0.1}, {20, c.Width + 2}, {28, c.Length}},
                           {{8, c.Across}, {36, c.Along}});
        V.SetOutChannelPitching(0);
        for (TDraw draw : {&TCulvertVariant::DrawChannelPitchingType0, &TCulvertVariant::DrawOutChannelPitchingType0}) {
            TDrawing drawing;
            drawing.Clear();
            TDwgMaker maker(&drawing);
            const std::string error = testsupport::ErrorOf([&] { (V.*draw)(maker, true, 0, 0, 10, 10); });
            if (c.Refused) {
                EXPECT_EQ(error, "Неверно заданы данные");
                EXPECT_EQ(TDrawn(drawing).Kinds, QString());
            } else {
                EXPECT_EQ(error, "<no exception>");
                const TDrawn d(drawing);
                EXPECT_TRUE(d.AllFinite());
                if (draw == &TCulvertVariant::DrawChannelPitchingType0) // outline, two stops, slabs
                    EXPECT_EQ(Rects(d).size(), size_t(3 + c.Along * (2 + c.Across)));
            }
        }
    }
    // A double's bytes at the count of slabs along: 1.875 leaves the low half zero, 1.3 does not.
    for (double stored : {1.875, 1.3}) {
        V.Inlet[0] = Part(76, {{0, 6.0}, {20, 5.0}, {32, 1.0}}, {{28, 2}});
        qToLittleEndian(stored, V.Inlet[0].data() + 8);
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        EXPECT_EQ(testsupport::ErrorOf([&] { V.DrawChannelPitchingType0(maker, false, 0, 0, 10, 10); }),
                  "Неверно заданы данные")
            << stored;
    }
}

TEST_F(ChannelPitchingPlanTest, RockFill) {
    V.Inlet[3] = Part(16, {{0, 4.0}, {8, 3.0}});
    TDrawn d = Draw(&TCulvertVariant::DrawInChannelRockFillInPlan, true, QStringLiteral("inlet-rock"));
    EXPECT_EQ(Rects(d).size(), 1u);
    EXPECT_EQ(d.TextList(), (QStringList{"3000", "4000"}));
    EXPECT_NEAR(d.FindText(QStringLiteral("3000"))->X, -140 - 10 - 1, Eps);
    // The lower length dimension under the ending of 8 m.
    EXPECT_NEAR(d.FindText(QStringLiteral("4000"))->Y, -(40 + 9), Eps);

    // Outlet: W0 2, W1 5, Lo 6, T 0.5; level pipe, PlanX(t) = 120 + 10 t.
    V.Outlet[3] = Part(32, {{0, 2.0}, {8, 5.0}, {16, 6.0}, {24, 0.5}});
    d = Draw(&TCulvertVariant::DrawOutChannelRockFillInPlan, true, QStringLiteral("outlet-rock"));
    EXPECT_EQ(d.TextList(), (QStringList{"2000", "5000", "1000", "5000"}));
    // The straight metre is labelled "1000" whatever Lo; the end width stands at Lo + 1.5 T.
    V.Outlet[3] = Part(32, {{0, 2.0}, {8, 5.0}, {16, 7.3}, {24, 0.5}});
    d = Draw(&TCulvertVariant::DrawOutChannelRockFillInPlan);
    EXPECT_EQ(d.TextList(), (QStringList{"2000", "6300", "1000", "5000"}));
    const double x = 120 + 10 * (7.3 + 0.75);
    EXPECT_TRUE(HasLine(d, x + 6, 25, x + 6, -25));
    EXPECT_NEAR(d.Texts[3].X, x + 7 - 1, Eps); // (1 + Dir) H / 2 with H = 1
    ASSERT_EQ(d.Polys.size(), 1u);
    EXPECT_EQ(d.Polys[0].Points.size(), 8u);
    EXPECT_NEAR(d.Polys[0].Points[3].X, 120 + 10 * (7.3 + 1.5 * 0.6), Eps);
}

// A vertical dimension text stands before its line unless an outline drawn so far runs through it there;
// then it stands as far beyond the line, if that side is clear. Texts without fonts are one height (1) a
// character long: "5000" spans 4 along its base line, centred on it, and 1 left of it.
TEST_F(ChannelPitchingPlanTest, AVerticalDimensionTextCrossedByAnOutlineStandsBeyondItsLine) {
    TDrawing drawing;
    drawing.Clear();
    {
        TDwgMaker maker(&drawing);
        TPlanFrame p(V, maker, true, 0, 0, 10, 10, 0);
        // The side x = 8.5 runs through the text before the line at 10 (8 to 9).
        maker.Rectangle(0, -20, 8.5, 20, 0);
        p.DimensionLabelBeside(QStringLiteral("5000"), 9, 0, 10);
        // Clear of it further along the side's ends.
        p.DimensionLabelBeside(QStringLiteral("4000"), 9, 40, 10);
        // Crossed on both sides of its line (8.5 and 11.5): it stays.
        maker.Rectangle(11.5, 60, 20, 80, 0);
        maker.Rectangle(0, 60, 8.5, 80, 0);
        p.DimensionLabelBeside(QStringLiteral("3000"), 9, 70, 10);
    }
    const TDrawn d(drawing);
    // 2 L - X + H: 20 - 9 + 1, the text from 11 to 12, as far past the line as it stood before it.
    EXPECT_NEAR(d.FindText(QStringLiteral("5000"))->X, 12, Eps);
    EXPECT_NEAR(d.FindText(QStringLiteral("4000"))->X, 9, Eps);
    EXPECT_NEAR(d.FindText(QStringLiteral("3000"))->X, 9, Eps);
}

// The strokes a vertical dimension text gives way to are every stroke drawn so far, not only the closed
// outlines: an open line, an open polyline or an open arc through its place before the line at 10 (the text
// from 8 to 9 across, 2 either way of its middle along) sends it to 11 to 12 past the line, base line at 12,
// as an outline does; a stroke through both places leaves it before the line, and so does its own
// dimension line with its ticks at 10, which crosses neither.
TEST_F(ChannelPitchingPlanTest, AVerticalDimensionTextGivesWayToAnOpenStrokeAsToAnOutline) {
    struct TCase {
        const char* What;
        std::function<void(TDwgMaker&, double y)> Draw;
        double X;
    };
    const TCase cases[] = {
        {"an open line at 8.5", [](TDwgMaker& m, double y) { m.Line(8.5, y - 20, 8.5, y + 20); }, 12},
        {"an open polyline bent at (8.5, y)",
         [](TDwgMaker& m, double y) {
             m.BeginPolyline(0);
             m.AddVertex(6, y - 5);
             m.AddVertex(8.5, y);
             m.AddVertex(6, y + 5);
             m.EndPolyline(false, 0);
         },
         12},
        // Round (11.5, y) with radius 3 from 150 to 210 degrees: its middle at 8.5, its ends at 8.9.
        {"an open arc through 8.5", [](TDwgMaker& m, double y) { m.Arc(11.5, y, 3, 150, 210); }, 12},
        {"an open line across both places",
         [](TDwgMaker& m, double y) { m.Line(0, y + 0.5, 20, y + 0.5); }, 9},
        {"its own dimension line at 10", [](TDwgMaker&, double) {}, 9},
    };
    double y = 0;
    for (const TCase& c : cases) {
        TDrawing drawing;
        drawing.Clear();
        {
            TDwgMaker maker(&drawing);
            TPlanFrame p(V, maker, true, 0, 0, 10, 10, 0);
            c.Draw(maker, y);
            p.SheetDimension(10, y - 3, 10, y + 3);
            p.DimensionLabelBeside(QStringLiteral("5000"), 9, y, 10);
        }
        const TDrawn d(drawing);
        ASSERT_NE(d.FindText(QStringLiteral("5000")), nullptr) << c.What;
        EXPECT_NEAR(d.FindText(QStringLiteral("5000"))->X, c.X, Eps) << c.What;
        EXPECT_NEAR(d.FindText(QStringLiteral("5000"))->Y, y, Eps) << c.What;
        y += 30;
    }
}

// A part's width stands beside its dimension line over the line's middle where the line holds it with 1 to
// spare at each end; else past the line's end at W1 (the zone's edge), 1 beyond it, on the line carried on
// from that end to under the number's far end. The inlet of a level pipe: PlanX(t) = -100 - 10 t; the line
// at t = 5 lies 6 beyond, at x = -156, and the text's base line 1 before it at -157. "750" is 3 long.
TEST_F(ChannelPitchingPlanTest, APartWidthStandsOverItsLineOrPastItsOuterEnd) {
    TDrawing drawing;
    drawing.Clear();
    {
        TDwgMaker maker(&drawing);
        TPlanFrame p(V, maker, true, 0, 0, 10, 10, -10);
        // 4 down to 3.25: the line from 40 to 32.5 (7.5) holds 3 + 2; its middle at 36.25.
        p.PartWidth(5, 4, 3.25, QStringLiteral("750"));
        // 1.5 down to 1.2: the line from 15 to 12 (3) does not; the text spans 16 to 19 past the upper end.
        p.PartWidth(5, 1.5, 1.2, QStringLiteral("300"));
        // -4 up to -3.7: past the lower end, the text from -41 to -44.
        p.PartWidth(5, -4, -3.7, QStringLiteral("301"));
    }
    const TDrawn d(drawing);
    const struct {
        const char* Text;
        double Y;
    } expected[] = {{"750", 36.25}, {"300", 17.5}, {"301", -42.5}};
    for (const auto& e : expected) {
        const TLabel* t = d.FindText(QString::fromLatin1(e.Text));
        ASSERT_NE(t, nullptr) << e.Text;
        EXPECT_NEAR(t->AngleDeg, 90, Eps) << e.Text;
        EXPECT_NEAR(t->X, -157, Eps) << e.Text;
        EXPECT_NEAR(t->Y, e.Y, Eps) << e.Text;
    }
    // The dimension lines, and the lines carried on to under the texts' far ends; none on the line that holds
    // its number.
    EXPECT_TRUE(HasLine(d, -156, 40, -156, 32.5));
    EXPECT_TRUE(HasLine(d, -156, 15, -156, 19));
    EXPECT_TRUE(HasLine(d, -156, -40, -156, -44));
    EXPECT_FALSE(HasLine(d, -156, 40, -156, 44));
}

TEST_F(ChannelPitchingPlanTest, WithoutNotesNoTextLeaderOrDimension) {
    V.Inlet[0] = Part(76, {{0, 6.0}, {12, 2.0}, {20, 5.0}, {32, 1.0}}, {{8, 3}, {28, 2}});
    V.Inlet[1] = Part(92, {{0, 5.0}, {20, 8.0}});
    V.Inlet[2] = Part(40, {{0, 5.2}, {8, 8.4}});
    V.Inlet[3] = Part(16, {{0, 4.0}, {8, 3.0}});
    V.Outlet[0] = Part(84, {{0, 3.0}, {12, 1.0}, {20, 6.0}, {28, 7.0}}, {{8, 1}, {36, 3}});
    V.Outlet[2] = Part(48, {{0, 3.6}, {8, 4.8}, {16, 6.3}});
    V.Outlet[3] = Part(32, {{0, 2.0}, {8, 5.0}, {16, 6.0}, {24, 0.5}});
    V.SetOutChannelPitching(0);
    const TDraw drawings[] = {
        &TCulvertVariant::DrawChannelPitchingType0,    &TCulvertVariant::DrawChannelPitchingType1,
        &TCulvertVariant::DrawChannelPitchingType2,    &TCulvertVariant::DrawInChannelRockFillInPlan,
        &TCulvertVariant::DrawOutChannelPitchingType0, &TCulvertVariant::DrawPitchingPlatesGP150,
        &TCulvertVariant::DrawOutChannelRockFillInPlan};
    for (double gradient : {0.0, 5.0}) {
        V.Gradient = gradient;
        for (TDraw draw : drawings) {
            const TDrawn plain = Draw(draw, false);
            const TDrawn notes = Draw(draw, true);
            EXPECT_TRUE(plain.Texts.empty());
            EXPECT_FALSE(notes.Texts.empty());
            // The plain drawing is the noted one less its notes: the same outlines, fewer lines, and
            // every line of it also in the noted one.
            EXPECT_EQ(plain.Polys.size(), notes.Polys.size());
            EXPECT_EQ(plain.Hatches, notes.Hatches);
            EXPECT_LT(plain.Lines.size(), notes.Lines.size());
            for (const TSeg& s : plain.Lines)
                EXPECT_TRUE(HasLine(notes, s.X1, s.Y1, s.X2, s.Y2));
            EXPECT_TRUE(notes.AllFinite());
        }
    }
}

// Through the library: the test family's rock-fill row of hole size 1.5 holds at each offset of the row
// the offset itself, so the parts' fields land where the row says (inlet part from byte 20, outlet part
// from byte 36).
class ChannelPitchingLibraryTest : public geometrytest::VariantFixture {};

TEST_F(ChannelPitchingLibraryTest, RockFillReadsItsRowAndALookupFailureDrawsNothing) {
    geometrytest::TKnobVariant* v = Variant();
    v->Gradient = 0;
    TDrawing drawing;
    drawing.Clear();
    {
        TDwgMaker maker(&drawing);
        v->DrawInChannelRockFillInPlan(maker, true, 0, 0, 10, 10);
        v->DrawOutChannelRockFillInPlan(maker, true, 0, 0, 10, 10);
    }
    // Inlet: Wr (byte 28), Lr (byte 20); outlet: W0 (36), Lo - 1 (52 - 1), the metre, W1 (44).
    EXPECT_EQ(TDrawn(drawing).TextList(), (QStringList{"28000", "20000", "36000", "51000", "1000", "44000"}));

    // No rock-fill row for two holes: the lookup's error, and nothing of the drawing.
    v->SetHoleCount(2);
    drawing.Clear();
    TDwgMaker maker(&drawing);
    EXPECT_EQ(testsupport::ErrorOf([&] { v->DrawInChannelRockFillInPlan(maker, true, 0, 0, 10, 10); }),
              "Неверно задан тип укрепления");
    EXPECT_EQ(TDrawn(drawing).Kinds, QString());
}
