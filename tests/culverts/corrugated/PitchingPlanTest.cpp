// The corrugated pipes' pitching in plan by the builder's recorded calls: the slope pitching with the
// berm, the inlet channel's slabs and blocks with their stops, and the outlet channel's widening field,
// GP-150 blocks and ending, over pitching records and slope points the test sets, at 1:100 from (0, 0).
#include "GofferedFixture.h"
#include "culverts/model/CulvertsCulvert.h"
#include "support/RecordedDrawing.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <set>
#include <vector>

using namespace gofferedtest;

namespace {

// A variant whose slope points, pitching records and ending the test sets; it counts the dimension
// lines it draws.
class TPlanVariant : public TTestGofferedVariant {
public:
    using TTestGofferedVariant::TTestGofferedVariant;
    TCulvert* Culvert = nullptr;
    // Side 1: the pipe end at the foot (20, 100), a 1:1 slope up to (16, 104), the head's top at
    // (17.5, 102.5); side 0 the mirror.
    TCadPos Top{16, 104}, Mid{17.5, 102.5}, Foot{20, 100};
    QByteArray Records[3] = {QByteArray(200, '\0'), QByteArray(200, '\0'), QByteArray(200, '\0')};
    double EndingA = 1.0, EndingB = 0.5, EndingC = 8.0;
    int32_t DimensionLines = 0;

    TCulvert* GetCulvertObject() const override { return Culvert; }
    void GetPipeEndAtSide(TCadPos& top, TCadPos& mid, TCadPos& foot, uint8_t side) override {
        const double m = side == 1 ? 1 : -1;
        top = {m * Top.X, Top.Y};
        mid = {m * Mid.X, Mid.Y};
        foot = {m * Foot.X, Foot.Y};
    }
    void FindSlopePitchingRecord(TLibraryRow& row, int32_t, int32_t type) override { row.SetBytes(Records[type]); }
    double GetEndingQuantityA() override { return EndingA; }
    double GetEndingQuantityB() override { return EndingB; }
    double GetEndingQuantityC() override { return EndingC; }
    TDwgLine* DrawDimensionLine(TDwgMaker& maker, double x1, double y1, double x2, double y2) override {
        ++DimensionLines;
        return TTestGofferedVariant::DrawDimensionLine(maker, x1, y1, x2, y2);
    }
    void SetDouble(int32_t type, int32_t at, double v) { qToLittleEndian<double>(v, Records[type].data() + at); }
    void SetInt(int32_t type, int32_t at, int32_t v) { qToLittleEndian<int32_t>(v, Records[type].data() + at); }
    void ForcePitching(int32_t inChannel, int32_t inSlope, int32_t outChannel, int32_t outSlope) {
        FInChannelPitching = inChannel;
        FInSlopePitching = inSlope;
        FOutChannelPitching = outChannel;
        FOutSlopePitching = outSlope;
    }
};

class GofferedPitchingPlan : public familytest::TRecordedDrawing, public testing::Test {
protected:
    void SetUp() override {
        V.SetConstruction(&Construction);
        V.Culvert = Culvert;
        V.Force(1, 2.0);
        V.Wall = 0.1;
        V.ForceChannel(100);
        V.ForceGradient(0);
        V.ForceEnds(0, 0);
        V.InletOffset = 20;
        V.OutletOffset = 20;
        // Monolithic: slope band 6.0 with slabs of 2.0; channel 6.3 by 6.0 in 3 by 3 slabs of 2.0;
        // outlet field 4.0 widening to 6.0 over 6.0, 2 slabs of 1.0 across, 3 rows of 2.0.
        for (int32_t at : {60, 144})
            V.SetDouble(0, at, 6.0);
        for (int32_t at : {80, 164})
            V.SetDouble(0, at, 2.0);
        V.SetDouble(0, 20, 6.3);
        V.SetInt(0, 28, 3);
        V.SetDouble(0, 32, 2.0);
        V.SetDouble(0, 40, 6.0);
        V.SetInt(0, 48, 3);
        V.SetDouble(0, 52, 2.0);
        SetOutletField(0, 4.0, 6.0, 6.0, 2, 1.0, 3, 2.0);
        // P1 plates: slope band 6.0 in rows of 1.0; channel 5.3 by 6.5; the same outlet field.
        for (int32_t at : {68, 160})
            V.SetDouble(1, at, 6.0);
        for (int32_t at : {88, 180})
            V.SetDouble(1, at, 1.0);
        V.SetDouble(1, 20, 5.3);
        V.SetDouble(1, 40, 6.5);
        SetOutletField(1, 4.0, 6.0, 6.0, 2, 1.0, 3, 2.0);
        // GP blocks: slope band 6.0; channel 5.1 by 6.0; outlet field 4.8 widening to 7.2 over 3.9.
        for (int32_t at : {36, 84})
            V.SetDouble(2, at, 6.0);
        V.SetDouble(2, 20, 5.1);
        V.SetDouble(2, 28, 6.0);
        V.SetDouble(2, 60, 4.8);
        V.SetDouble(2, 68, 7.2);
        V.SetDouble(2, 76, 3.9);
        StartRecording();
    }
    // The outlet field of monolithic strips in the record of Type (0 or 1), at that type's offsets.
    void SetOutletField(int32_t type, double w1, double w2, double lo, int32_t na, double pa, int32_t nl,
                        double pl) {
        const int32_t at[2][7] = {{96, 116, 124, 104, 108, 132, 136}, {112, 132, 140, 148, 152, 120, 124}};
        V.SetDouble(type, at[type][0], w1);
        V.SetDouble(type, at[type][1], w2);
        V.SetDouble(type, at[type][2], lo);
        V.SetInt(type, at[type][3], na);
        V.SetDouble(type, at[type][4], pa);
        V.SetInt(type, at[type][5], nl);
        V.SetDouble(type, at[type][6], pl);
    }
    std::vector<TDwgMakerCall> Texts(const QString& text) const {
        std::vector<TDwgMakerCall> found;
        for (const TDwgMakerCall& c : Of("TextEx"))
            if (c.Text == text)
                found.push_back(c);
        return found;
    }
    // The vertex lists of the polylines built vertex by vertex, in order.
    std::vector<std::vector<double>> Polylines() const {
        std::vector<std::vector<double>> lists;
        for (const TDwgMakerCall& c : Calls) {
            if (std::strcmp(c.Name, "BeginPolyline") == 0)
                lists.emplace_back();
            else if (std::strcmp(c.Name, "AddVertex") == 0 && !lists.empty())
                lists.back().insert(lists.back().end(), c.Args.begin(), c.Args.end());
        }
        return lists;
    }
    // The x of the vertical lines within X1..X2, rounded to 0.01.
    std::set<double> VerticalXs(double x1, double x2) const {
        std::set<double> xs;
        for (const TDwgMakerCall& c : Of("Line"))
            if (std::fabs(c.Args[0] - c.Args[2]) < 1e-9 && c.Args[0] >= x1 - 1e-9 && c.Args[0] <= x2 + 1e-9)
                xs.insert(std::round(c.Args[0] * 100) / 100);
        return xs;
    }
    bool AllFinite() const {
        for (const TDwgMakerCall& c : Calls)
            for (double a : c.Args)
                if (!std::isfinite(a))
                    return false;
        return true;
    }
    void Slope(int32_t type, bool side, bool notes) {
        if (type == 0)
            V.DrawPitchingConcreteOnStone(*Maker, side, 0, 0, 10, 10, notes);
        else if (type == 1)
            V.DrawPitchingPlatesP1(*Maker, side, 0, 0, 10, 10, notes);
        else
            V.DrawPitchingPlatesGP(*Maker, side, 0, 0, 10, 10, notes);
    }
    void Inlet(int32_t type, bool notes) {
        if (type == 0)
            V.DrawChannelPitchingType0(*Maker, notes, 0, 0, 10, 10);
        else if (type == 1)
            V.DrawChannelPitchingType1(*Maker, notes, 0, 0, 10, 10);
        else
            V.DrawChannelPitchingType2(*Maker, notes, 0, 0, 10, 10);
    }
    void Outlet(int32_t type, bool notes) {
        V.ForcePitching(-1, -1, type, -1);
        if (type == 0)
            V.DrawOutChannelPitchingType0(*Maker, notes, 0, 0, 10, 10);
        else if (type == 1)
            V.DrawOutChannelPitchingType1(*Maker, notes, 0, 0, 10, 10);
        else
            V.DrawPitchingPlatesGP150(*Maker, notes, 0, 0, 10, 10);
    }

    TTestGofferedConstruction Construction;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TPlanVariant V{nullptr};
};

void ExpectArgs(const std::vector<double>& args, const std::vector<double>& expected) {
    ASSERT_EQ(args.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(args[k], expected[k], 1e-4) << k;
}

} // namespace

// ------------------------------------------------------------------------------------------ slopes

// Side 1 of a level pipe, monolithic: the band from 0.2 m inside the pipe end (19.8) up to Top (16) with
// 0.05 m returns; three slabs (5.657 / 2.0 rounds to 3, 1.886 each), the first 1.836 along the slope
// ending at x 18.502, cut by the pipe's ellipse about 18.75 (half-axes 1.25 and 1.1). One pipe: no joints
// between pipes; two pipes: two at each slab. At 90° no berm; the width text 6000 at the top.
TEST_F(GofferedPitchingPlan, MonolithicSlopeBandSlabsAndJointsBetweenPipes) {
    Culvert->PutAngle(90);
    Slope(0, true, true);
    const auto polylines = Of("Polyline");
    ASSERT_GE(polylines.size(), 3u);
    ExpectArgs(polylines[0].Args, {198, 29.5, 198, 30, 160, 30, 160, -30, 198, -30, 198, -29.5, 0, 0});
    // The pipe: 125 steps of 0.01 m from the centre towards Mid and back, 250 points.
    EXPECT_EQ(polylines[1].Args.size(), 2u * 250 + 2);
    ExpectArgs({polylines[1].Args.begin(), polylines[1].Args.begin() + 2}, {187.5, 11});
    ExpectArgs(polylines[2].Args, {198, 11, 198, 29.5, 185.020220, 29.5, 185.020220, 10.781372, 0, 0});
    EXPECT_EQ(polylines.size(), 2u + 3 * 2);
    EXPECT_TRUE(Of("Arc").empty());
    EXPECT_TRUE(Of("Hatch").empty());
    const auto width = Texts(QStringLiteral("6000"));
    ASSERT_EQ(width.size(), 1u);
    // The pipe (its wall 1.1 m from the axis) is drawn over the band's top later: the number goes beside
    // it, centred between the band's edge (-30) and the pipe's wall half a millimetre out (-11.5).
    ExpectArgs(width[0].Args, {1, 149, -20.75, 2.5, 90, 1, 0});
    EXPECT_EQ(V.DimensionLines, 1);
    EXPECT_EQ(Texts(QStringLiteral("Монолитный бетон B20 толщиной 8 см")).size(), 1u);
    EXPECT_EQ(Texts(QStringLiteral("на щебне 10 см")).size(), 1u);

    // Without captions one pipe gives no line at all; two pipes a joint at each end of each slab.
    Calls.clear();
    StartRecording();
    Slope(0, true, false);
    EXPECT_TRUE(Of("Line").empty());
    Calls.clear();
    StartRecording();
    V.Force(2, 2.0);
    Slope(0, true, false);
    EXPECT_EQ(Of("Line").size(), 6u);
}

// Three pipes of 2.0 m, 3.125 m apart: the group is 8.25 m wide, the pipe centres lie at 3.125, 0 and
// -3.125, their walls 1.1 m from the axis. The joints at each slab end between pipes j and j + 1 run from
// the lower cut of pipe j (between its centre and its outer bottom) to the upper cut of pipe j + 1
// (between its centre and its outer top), so both
// pairs of joints stay in the gap of their two pipes: 2 pairs at each end of each of the 3 slabs.
TEST_F(GofferedPitchingPlan, MonolithicSlopeJointsOfThreePipesLieBetweenTheirPipes) {
    Culvert->PutAngle(90);
    V.Force(3, 2.0);
    V.Spacing = 3.125;
    Slope(0, true, false);
    const auto lines = Of("Line");
    ASSERT_EQ(lines.size(), 12u);
    const double centre[3] = {3.125, 0.0, -3.125};
    // The cut follows the outer wall: 1.0 + 0.1 m from the axis.
    const double outer = 1.1;
    int between[2] = {0, 0};
    for (const TDwgMakerCall& c : lines) {
        ASSERT_NEAR(c.Args[0], c.Args[2], 1e-9);
        const double top = std::max(c.Args[1], c.Args[3]) / 10, bottom = std::min(c.Args[1], c.Args[3]) / 10;
        for (int j = 0; j < 2; ++j)
            if (top <= centre[j] + 1e-9 && top >= centre[j] - outer - 1e-9 && bottom >= centre[j + 1] - 1e-9 &&
                bottom <= centre[j + 1] + outer + 1e-9)
                ++between[j];
    }
    EXPECT_EQ(between[0], 6);
    EXPECT_EQ(between[1], 6);
}

// At 60° the berm: two lines to the apex (xT + 2·W/tan α, −1.5·W), the arc and "30°", the long and the
// short slope strokes; "Присыпная берма" and "1:1.5" only on a side of s > 0.
TEST_F(GofferedPitchingPlan, SkewCrossingDrawsTheBermWithItsCaptionsOnlyForPositiveSide) {
    V.DrawBerm(*Maker, true, 0, 0, 10, 10, 20, 0, 1, 16, 17.5, 0, 0, 4, 60);
    const auto lines = Of("Line");
    ASSERT_GE(lines.size(), 2u);
    const double apexX = 10 * (16 + 8 / std::sqrt(3.0));
    ExpectArgs(lines[0].Args, {160, 20, apexX, -60});
    ExpectArgs(lines[1].Args, {160, -20, apexX, -60});
    ASSERT_EQ(Of("Arc").size(), 1u);
    ExpectArgs(Of("Arc")[0].Args, {160, 20, 10, -90, -60});
    EXPECT_EQ(Texts(QStringLiteral("30°")).size(), 1u);
    const auto hatches = Of("Hatch");
    ASSERT_EQ(hatches.size(), 2u);
    EXPECT_EQ(hatches[0].Args[hatches[0].Args.size() - 2], 5);
    EXPECT_EQ(hatches[1].Args[hatches[1].Args.size() - 2], 2.5);
    EXPECT_EQ(Texts(QStringLiteral("Присыпная берма")).size(), 1u);
    EXPECT_EQ(Texts(QStringLiteral("1:1.5")).size(), 1u);

    Calls.clear();

    StartRecording();
    V.DrawBerm(*Maker, true, 0, 0, 10, 10, 20, 0, -1, 16, 17.5, 0, 0, 4, 60);
    EXPECT_EQ(Of("Hatch").size(), 2u);
    EXPECT_EQ(Texts(QStringLiteral("30°")).size(), 1u);
    EXPECT_TRUE(Texts(QStringLiteral("Присыпная берма")).empty());
    EXPECT_TRUE(Texts(QStringLiteral("1:1.5")).empty());

    // Through the slope drawing: 90° within 0.001 nothing, 60° the berm.
    for (double angle : {90.0005, 60.0}) {
        Calls.clear();
        StartRecording();
        Culvert->PutAngle(float(angle));
        Slope(1, true, true);
        EXPECT_EQ(Of("Arc").size(), angle < 89 ? 1u : 0u) << angle;
        EXPECT_EQ(Of("Hatch").size(), angle < 89 ? 2u : 0u) << angle;
    }
    // A crossing along the road has no berm.
    Calls.clear();
    StartRecording();
    V.DrawBerm(*Maker, true, 0, 0, 10, 10, 20, 0, 1, 16, 17.5, 0, 0, 4, 0);
    EXPECT_TRUE(Calls.empty());
}

// P1 plates: each drawn strip or row has its leader from the lower caption at (Xc, −40); a slope under
// 1 m draws only the first strip; 5.657 m draws it, 4 rows of 1.0 and a remainder of 0.5. The first strip
// leaves the head width (2.0) free with a screen block (side parts of 2.0 each, leader to y −2); with a
// bridge over two pipes the pipe group (5.0) free but the gap between the pipes filled.
TEST_F(GofferedPitchingPlan, PlatesP1StripsRowsAndTheFreeMiddle) {
    // The leaders from the lower caption's place (X, Y): the lines from it that do not run along its shelf.
    auto leadersFrom = [&](double x, double y) {
        std::vector<std::vector<double>> found;
        for (const TDwgMakerCall& c : Of("Line"))
            if (std::fabs(c.Args[0] - x) < 1e-9 && std::fabs(c.Args[1] - y) < 1e-9 &&
                std::fabs(c.Args[3] - y) > 1e-9) {
                found.push_back(c.Args);
            }
        return found;
    };
    auto leaders = [&] { return leadersFrom(180, -40); };
    Slope(1, true, true);
    auto found = leaders();
    ASSERT_EQ(found.size(), 6u);
    EXPECT_NEAR(found[0][3], -20, 1e-9);
    EXPECT_EQ(Texts(QStringLiteral("Блоки П1 на щебне 10 см")).size(), 1u);
    EXPECT_EQ(Texts(QStringLiteral("Монолитный бетон B20")).size(), 1u);
    // Nothing crosses the axis in the first strip (x 197.85 .. 191.43 after the 0.05 m inset).
    for (const TDwgMakerCall& c : Of("Line"))
        if (std::fabs(c.Args[0] - c.Args[2]) < 1e-9 && std::fabs(c.Args[0] - 197.853553) < 1e-4) {
            EXPECT_FALSE(c.Args[1] > 0 && c.Args[3] < 0);
        }

    Calls.clear();

    StartRecording();
    V.Top = {19.5, 100.5};
    V.Mid = {19.7, 100.3};
    Slope(1, true, true);
    // Xc is now the middle of 20 and 19.5.
    size_t first = 0;
    for (const TDwgMakerCall& c : Of("Line"))
        if (std::fabs(c.Args[0] - 197.5) < 1e-9 && std::fabs(c.Args[1] + 40) < 1e-9 && std::fabs(c.Args[3] + 40) > 1e-9)
            ++first;
    EXPECT_EQ(first, 1u);

    Calls.clear();

    StartRecording();
    V.Top = {16, 104};
    V.Mid = {17.5, 102.5};
    V.Force(2, 2.0);
    V.ForceEnds(0, 2);
    Slope(1, true, true);
    // The two pipes leave the band's top no room for the width's number beside them: it goes past the
    // line's lower end, where the caption's place was, and the caption gives way; its leaders leave from
    // the start of its shelf, the line drawn just before its text.
    std::optional<std::pair<double, double>> shelf;
    for (size_t i = 1; i < Calls.size(); ++i)
        if (std::strcmp(Calls[i].Name, "TextEx") == 0 && Calls[i].Text == QStringLiteral("Блоки П1 на щебне 10 см") &&
            std::strcmp(Calls[i - 1].Name, "Line") == 0)
            shelf = std::pair{Calls[i - 1].Args[0], Calls[i - 1].Args[1]};
    ASSERT_TRUE(shelf.has_value());
    EXPECT_FALSE(std::fabs(shelf->first - 180) < 1e-9 && std::fabs(shelf->second + 40) < 1e-9);
    found = leadersFrom(shelf->first, shelf->second);
    ASSERT_FALSE(found.empty());
    EXPECT_NEAR(found[0][3], -27.5, 1e-9);
    bool gap = false;
    for (const TDwgMakerCall& c : Of("Line"))
        if (std::fabs(c.Args[0] - 197.853553) < 1e-4 && std::fabs(c.Args[2] - 197.853553) < 1e-4 &&
            std::fabs(c.Args[1] - 4.5) < 1e-9 && std::fabs(c.Args[3] + 4.5) < 1e-9)
            gap = true;
    EXPECT_TRUE(gap);
}

// GP blocks with the band (6.0) under the pipe group (5.0) + 2.4: no joints along the rows (only the two
// of the first strip), the GP1 leader to 1.8 m up the slope and no GP2 caption.
TEST_F(GofferedPitchingPlan, BlocksGPOfANarrowBandHaveNoLongitudinalJoints) {
    V.Force(2, 2.0);
    Slope(2, true, false);
    size_t along = 0;
    for (const TDwgMakerCall& c : Of("Line"))
        if (std::fabs(c.Args[1] - c.Args[3]) < 1e-9)
            ++along;
    EXPECT_EQ(along, 2u);
    Calls.clear();
    StartRecording();
    Slope(2, true, true);
    ASSERT_EQ(Texts(QStringLiteral("Блок ГП1-75")).size(), 1u);
    EXPECT_TRUE(Texts(QStringLiteral("Блок ГП2-75")).empty());
    bool leader = false;
    for (const TDwgMakerCall& c : Of("Line"))
        if (std::fabs(c.Args[0] - 180) < 1e-9 && std::fabs(c.Args[1] + 50) < 1e-9 &&
            std::fabs(c.Args[2] - 185.272078) < 1e-4 && std::fabs(c.Args[3] + 24) < 1e-9)
            leader = true;
    EXPECT_TRUE(leader);
}

// A pipe outline under 0.05 units along x has no steps: its chord.
TEST_F(GofferedPitchingPlan, APipeOutlineWithoutStepsIsItsChord) {
    V.Mid = {20.004, 102.5};
    Slope(0, true, false);
    const auto polylines = Of("Polyline");
    ASSERT_GE(polylines.size(), 2u);
    ExpectArgs(polylines[1].Args, {200.02, 11, 200.02, -11, 0, 0});
    EXPECT_TRUE(AllFinite());
}

// ------------------------------------------------------------------------------------------ P-1 split

TEST(GofferedP1Split, FewestHalfMetrePieces) {
    struct TCase {
        double Length;
        int32_t P20, P15, P05;
    };
    const TCase cases[] = {{5.0, 1, 2, 0}, {2.5, 1, 0, 1}, {1.0, 0, 0, 2}, {6.2, 3, 0, 0},
                           {0.4, 0, 0, 0}, {-3.0, 0, 0, 0}, {NAN, 0, 0, 0}, {INFINITY, 0, 0, 0}};
    for (const TCase& c : cases) {
        int32_t p15 = -1, p20 = -1, p05 = -1;
        TCustomGofferedRoundCulvertVariant::SplitIntoP1Blocks(c.Length, p15, p20, p05);
        EXPECT_EQ(p20, c.P20) << c.Length;
        EXPECT_EQ(p15, c.P15) << c.Length;
        EXPECT_EQ(p05, c.P05) << c.Length;
    }
}

// ---------------------------------------------------------------------------------- inlet channel

// Level pipe: the inlet at −20, the field towards −x. Counts that fill the field give 0.1 m joints from
// 0.35 m (0.3 + the half joint) off the pipe end; the concrete stop's captions.
TEST_F(GofferedPitchingPlan, MonolithicInletChannelJointsAndStop) {
    Inlet(0, true);
    const auto slabs = Of("Rectangle");
    ASSERT_EQ(slabs.size(), 9u);
    std::set<double> xs;
    for (const auto& r : slabs) {
        xs.insert(std::round(r.Args[0] * 100) / 100);
        xs.insert(std::round(r.Args[2] * 100) / 100);
    }
    EXPECT_EQ(xs, (std::set<double>{-262.5, -243.5, -242.5, -223.5, -222.5, -203.5}));
    ExpectArgs(slabs[0].Args, {-262.5, 29.5, -243.5, 10.5, 0});
    EXPECT_EQ(Texts(QStringLiteral("Бетонный упор")).size(), 1u);
    EXPECT_EQ(Texts(QStringLiteral("Бетон B20")).size(), 1u);
    EXPECT_EQ(Texts(QStringLiteral("6000")).size(), 1u);
    EXPECT_EQ(Texts(QStringLiteral("6300")).size(), 1u);
    // The outline of a vertical end with a screen block, from the head's half width.
    const auto polylines = Polylines();
    ASSERT_FALSE(polylines.empty());
    ExpectArgs(polylines[0], {-198, 10, -198, 30, -263, 30, -263, -30, -198, -30, -198, -10});
}

// P-1 blocks in a channel 1.8 m long: one 1.5 m block per row (0.3 .. 1.8), four rows across 6.5 m
// (two edge rows, 2.0 and 0.5 between); the screen block's stop does not depend on the pipe count.
TEST_F(GofferedPitchingPlan, PlatesP1InletChannelOfOneBlockPerRow) {
    V.SetDouble(1, 20, 1.8);
    Inlet(1, false);
    const std::set<double> xs = VerticalXs(-300, -190);
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_NEAR(*xs.rbegin(), -203.5, 1e-9);
    EXPECT_NEAR(*xs.begin(), -217.5, 1e-9);
    size_t vertical = 0;
    for (const TDwgMakerCall& c : Of("Line"))
        vertical += std::fabs(c.Args[0] - c.Args[2]) < 1e-9 ? 1 : 0;
    EXPECT_EQ(vertical, 16u);
    const auto stop = Of("Rectangle");
    ASSERT_EQ(stop.size(), 2u);
    ExpectArgs(stop[0].Args, {-198, 14.5, -202, 29.5, 0});
    ExpectArgs(stop[1].Args, {-198, -14.5, -202, -29.5, 0});
    for (int32_t holes : {3, 1}) {
        Calls.clear();
        StartRecording();
        V.Force(holes, 2.0);
        Inlet(1, false);
        ASSERT_EQ(Of("Rectangle").size(), 2u);
        ExpectArgs(Of("Rectangle")[0].Args, stop[0].Args);
        ExpectArgs(Of("Rectangle")[1].Args, stop[1].Args);
    }
}

// A bridge head's U-1 stop: whole 1.5 m blocks (Ws 4.0 gives 4.5), no face between pipes for one pipe,
// one for two; its captions and depth.
TEST_F(GofferedPitchingPlan, BridgeHeadStopOfWholeBlocks) {
    V.ForceEnds(2, 0);
    V.SetDouble(1, 68, 4.0);
    V.SetDouble(2, 36, 4.0);
    for (int32_t type : {1, 2}) {
        for (int32_t holes : {1, 2}) {
            Calls.clear();
            StartRecording();
            V.Force(holes, 2.0);
            Inlet(type, true);
            size_t faces = 0;
            for (const TDwgMakerCall& c : Of("Line"))
                if (std::fabs(c.Args[0] + 198) < 1e-9 && std::fabs(c.Args[2] + 198) < 1e-9 && c.Args[1] < 25 &&
                    c.Args[1] > -25 && c.Args[3] < 25 && c.Args[3] > -25)
                    ++faces;
            EXPECT_EQ(faces, size_t(holes - 1)) << type << " " << holes;
            bool whole = false;
            for (const auto& p : Polylines())
                if (p.size() == 12 && std::fabs(p[3] - 22.5) < 1e-9 && std::fabs(p[7] + 22.5) < 1e-9)
                    whole = true;
            EXPECT_TRUE(whole) << type << " " << holes;
            EXPECT_EQ(Texts(QStringLiteral("Упор")).size(), 1u);
            EXPECT_EQ(Texts(QStringLiteral("Блок У-1")).size(), 1u);
            ASSERT_EQ(Texts(QStringLiteral("400")).size(), 1u);
            // The block's width (−0.2 .. 0.2 out from the end, x −198 .. −202) is too short for its number:
            // the number stands past the block's outer end x = −202, 1 and half its length out, on the
            // dimension line carried on 1 and its length out (to under its far end: twice as far less 1).
            const double mid = Texts(QStringLiteral("400"))[0].Args[1];
            EXPECT_LT(mid, -202 - 1 - 2.5);
            const double y = Texts(QStringLiteral("400"))[0].Args[2] - 1;
            bool carried = false;
            for (const TDwgMakerCall& c : Of("Line"))
                carried = carried || (std::fabs(c.Args[0] + 202) < 1e-9 && std::fabs(c.Args[1] - y) < 1e-9 &&
                                      std::fabs(c.Args[2] - (-202 + 2 * (mid + 202) + 1)) < 1e-9 &&
                                      std::fabs(c.Args[3] - y) < 1e-9);
            EXPECT_TRUE(carried) << type << " " << holes;
        }
    }
}

// A rising pipe has its inlet at +x: the channel lies beyond the pipe end at 20.
TEST_F(GofferedPitchingPlan, RisingPipePutsTheInletChannelBeyondPlusX) {
    V.ForceGradient(10);
    for (int32_t type : {0, 1, 2}) {
        Calls.clear();
        StartRecording();
        Inlet(type, false);
        ASSERT_FALSE(Calls.empty());
        for (const TDwgMakerCall& c : Calls) {
            if (std::strcmp(c.Name, "Line") == 0 || std::strcmp(c.Name, "Rectangle") == 0 ||
                std::strcmp(c.Name, "AddVertex") == 0) {
                EXPECT_GE(c.Args[0], 195 - 1e-9) << type << " " << c.Name;
            }
        }
    }
}

// --------------------------------------------------------------------------------- outlet channel

// GP-150 blocks: Lo 3.9 gives one 2.4 m row (0.3 .. 2.7, widening at 1.5) and the end row 2.7 .. 3.9;
// Lo 2.1 only the end row 0.3 .. 1.5; the ending beyond in either case.
TEST_F(GofferedPitchingPlan, BlocksGP150RowsOnTheBlockGrid) {
    Outlet(2, false);
    EXPECT_EQ(VerticalXs(200, 239), (std::set<double>{203, 215, 227, 239}));
    V.SetDouble(2, 76, 2.1);
    Calls.clear();
    StartRecording();
    Outlet(2, false);
    EXPECT_EQ(VerticalXs(200, 215), (std::set<double>{203, 215}));
    const auto rects = Of("Rectangle");
    ASSERT_FALSE(rects.empty());
    ExpectArgs(rects.back().Args, {215, 40, 245, -40, 0});
    EXPECT_EQ(Of("Hatch").size(), 1u);
    EXPECT_TRUE(AllFinite());
}

// Types 0 and 1 draw the same for the same values in their records.
TEST_F(GofferedPitchingPlan, OutletTypesZeroAndOneAlike) {
    Outlet(0, true);
    const std::vector<TDwgMakerCall> zero = Calls;
    Calls.clear();
    StartRecording();
    Outlet(1, true);
    ASSERT_EQ(Calls.size(), zero.size());
    for (size_t k = 0; k < zero.size(); ++k) {
        EXPECT_STREQ(Calls[k].Name, zero[k].Name) << k;
        EXPECT_EQ(Calls[k].Args, zero[k].Args) << k;
        EXPECT_EQ(Calls[k].Text, zero[k].Text) << k;
    }
    EXPECT_FALSE(Of("Rectangle").empty());
    EXPECT_EQ(Texts(QStringLiteral("Монолитный бетон B20 толщиной 12 см")).size(), 1u);
}

// The widening of the end row is dimensioned only when the ending is more than 0.001 wider than W2:
// Ld 8.0 gives "1000" across as well as the end row's "1000" along.
TEST_F(GofferedPitchingPlan, EndRowWideningDimension) {
    auto across = [&] {
        size_t n = 0;
        for (const TDwgMakerCall& c : Texts(QStringLiteral("1000")))
            n += c.Args[4] == 90 ? 1 : 0;
        return n;
    };
    Outlet(0, true);
    EXPECT_EQ(across(), 1u);
    EXPECT_EQ(Texts(QStringLiteral("1000")).size(), 2u);
    V.EndingC = 6.0009;
    Calls.clear();
    StartRecording();
    Outlet(0, true);
    EXPECT_EQ(across(), 0u);
    EXPECT_EQ(Texts(QStringLiteral("1000")).size(), 1u);
}

// The slab rows start at the pipe end for an odd head narrower than W1, at 0.3 otherwise; a head as wide
// as W1 moves the field's start out to 1.475 (where the edge through (0.3, 4.0) and (5.0, 6.0) is 4.5
// wide), the outline without a step.
TEST_F(GofferedPitchingPlan, FieldStartByHead) {
    Outlet(0, false);
    ASSERT_FALSE(Of("Rectangle").empty());
    EXPECT_NEAR(Of("Rectangle")[0].Args[0], 203.5, 1e-9);
    auto outline = Polylines();
    ASSERT_FALSE(outline.empty());
    ExpectArgs(outline[0], {198, 10, 198, 20, 250, 30, 250, 40, 260, 40, 260, -40, 250, -40, 250, -30, 198, -20,
                            198, -10});
    V.ForceEnds(0, 1);
    Calls.clear();
    StartRecording();
    Outlet(0, false);
    EXPECT_NEAR(Of("Rectangle")[0].Args[0], 200.5, 1e-9);
    V.ForceEnds(0, 0);
    V.HeadWidth = 4.5;
    Calls.clear();
    StartRecording();
    Outlet(0, false);
    EXPECT_NEAR(Of("Rectangle")[0].Args[0], 203.5, 1e-9);
    outline = Polylines();
    ASSERT_FALSE(outline.empty());
    ExpectArgs(outline[0], {214.75, 22.5, 250, 30, 250, 40, 260, 40, 260, -40, 250, -40, 250, -30, 214.75, -22.5});
    EXPECT_TRUE(AllFinite());
}

// Without captions the ending stays: its rectangle, the hatched bottom and the dashed slopes.
TEST_F(GofferedPitchingPlan, EndingWithoutCaptions) {
    Outlet(0, false);
    ASSERT_FALSE(Of("Rectangle").empty());
    ExpectArgs(Of("Rectangle").back().Args, {260, 40, 290, -40, 0});
    ASSERT_EQ(Of("Hatch").size(), 1u);
    ExpectArgs(Of("Hatch")[0].Args, {267.5, 35, 267.5, -35, 282.5, -35, 282.5, 35, 7, 2, std::numbers::pi / 4});
}

// ---------------------------------------------------------------------------------- all operations

// Without captions no text and no dimension anywhere, in every operation; with them each has some.
TEST_F(GofferedPitchingPlan, WithoutCaptionsNoTextNoDimension) {
    const std::vector<std::function<void(bool)>> operations = {
        [&](bool n) { Slope(0, true, n); },  [&](bool n) { Slope(1, false, n); }, [&](bool n) { Slope(2, true, n); },
        [&](bool n) { Inlet(0, n); },        [&](bool n) { Inlet(1, n); },        [&](bool n) { Inlet(2, n); },
        [&](bool n) { Outlet(0, n); },       [&](bool n) { Outlet(1, n); },       [&](bool n) { Outlet(2, n); }};
    Culvert->PutAngle(60);
    for (size_t k = 0; k < operations.size(); ++k) {
        for (bool notes : {false, true}) {
            Calls.clear();
            StartRecording();
            V.DimensionLines = 0;
            operations[k](notes);
            EXPECT_FALSE(Calls.empty()) << k;
            EXPECT_EQ(Of("TextEx").empty(), !notes) << k;
            EXPECT_TRUE(Of("Text").empty()) << k;
            EXPECT_EQ(V.DimensionLines == 0, !notes) << k;
            EXPECT_TRUE(AllFinite()) << k;
        }
    }
}

// Records that leave pieces undefined draw the rest with finite coordinates and end: no slab counts,
// a narrow P-1 channel, a field that does not widen under a wide head, W2 = W1, a GP field of one 1.2 m
// row, counts and pitches not above 0, and a huge count.
TEST_F(GofferedPitchingPlan, UndefinedPiecesAreLeftOut) {
    struct TCase {
        const char* Name;
        std::function<void()> Set;
        std::function<void()> Draw;
    };
    const std::vector<TCase> cases = {
        {"N1 0", [&] { V.SetInt(0, 28, 0); }, [&] { Inlet(0, true); }},
        {"N2 0", [&] { V.SetInt(0, 48, 0); }, [&] { Inlet(0, true); }},
        {"N1 huge", [&] { V.SetInt(0, 28, 2000000000); }, [&] { Inlet(0, false); }},
        {"P1 narrow", [&] { V.SetDouble(1, 40, 4.2); }, [&] { Inlet(1, true); }},
        {"slope slab pitch 0", [&] { V.SetDouble(0, 164, 0); }, [&] { Slope(0, true, true); }},
        {"slope short", [&] { V.Top = {19.9, 100.1}; }, [&] { Slope(0, true, true); }},
        {"W2 = W1 wide head", [&] { SetOutletField(0, 4.0, 4.0, 6.0, 2, 1.0, 3, 2.0); V.HeadWidth = 5.0; },
         [&] { Outlet(0, true); }},
        {"W2 = W1", [&] { SetOutletField(0, 4.0, 4.0, 6.0, 2, 1.0, 3, 2.0); }, [&] { Outlet(0, true); }},
        {"nA 0", [&] { SetOutletField(0, 4.0, 6.0, 6.0, 0, 1.0, 3, 2.0); }, [&] { Outlet(0, true); }},
        {"nL -1", [&] { SetOutletField(0, 4.0, 6.0, 6.0, 2, 1.0, -1, 2.0); }, [&] { Outlet(0, true); }},
        {"PL 0", [&] { SetOutletField(0, 4.0, 6.0, 6.0, 2, 1.0, 3, 0.0); }, [&] { Outlet(0, true); }},
        {"nL 1", [&] { SetOutletField(0, 4.0, 6.0, 6.0, 2, 1.0, 1, 2.0); }, [&] { Outlet(0, true); }},
        {"Lo' 2.7", [&] { V.SetDouble(2, 76, 2.7); }, [&] { Outlet(2, true); }},
        {"Lo 0.5", [&] { V.SetDouble(2, 76, 0.5); }, [&] { Outlet(2, true); }},
        {"no ending", [&] { V.EndingA = 0; V.EndingB = 0; }, [&] { Outlet(2, true); }},
    };
    for (const TCase& c : cases) {
        SetUp();
        V.HeadWidth = 2.0;
        V.Top = {16, 104};
        Calls.clear();
        StartRecording();
        c.Set();
        c.Draw();
        EXPECT_FALSE(Calls.empty()) << c.Name;
        EXPECT_TRUE(AllFinite()) << c.Name;
        EXPECT_LT(Calls.size(), 100000u) << c.Name;
    }
}
