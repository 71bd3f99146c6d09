// The general corrugated variant's pipe drawn link by link, by the builder's recorded calls: one link of
// the long section and of the plan, the long section's ends, rings and level line, the plan's pipes and
// bevelled links, and the bedding of the cross-section, on a culvert under a 6 m embankment; a later
// label's way clear of the texts written before it.
#include "GeneralFixture.h"
#include "OwnDrawingCalls.h"
#include "culverts/corrugated/CulvertsGofferedLinkSteps.h"
#include "culverts/model/CulvertsCulvert.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/RecordedDrawing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

constexpr double Pi = std::numbers::pi;

// A general variant whose head row, wall, ends and pitching extents the test sets: the pipe's ends 12 m
// either side of the axis, no pitching.
class TLinkVariant : public TTestGeneralVariant {
public:
    using TTestGeneralVariant::TTestGeneralVariant;
    QByteArray Head = gofferedtest::HeadRow(1, 2.0, 0.5, 3.0);
    void SetHeadInt(int32_t at, int32_t v) { qToLittleEndian<int32_t>(v, Head.data() + at); }
    void SetHeadDouble(int32_t at, double v) { qToLittleEndian<double>(v, Head.data() + at); }
    void SetChannel(double v) { FChannel = v; }
    void FindHeadRecord(TLibraryRow& row, int32_t, bool) override { row.SetBytes(Head); }
    double GetWallThickness() override { return 0.003; }
    double GetInletEndOffset() override { return 12; }
    double GetOutletEndOffset() override { return 12; }
    double GetTotalLength() override { return 24; }
    double GetInChannelPitchingArea() override { return 0; }
    double GetOutChannelPitchingQuantity() override { return 0; }
    double GetEndingQuantityA() override { return 0; }
    bool IsPitchingEnabled() override { return false; }
};

class LinkDrawings : public TOwnDrawingCalls, public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                   .filePath(QStringLiteral("data/bin/velta-culvert")));
        FillGeneralLibrary(*General);
        FillGeneralLibrary(*S185);
        familytest::AddRoadEmbankment(*Culvert, 106);
        Prepare(*General);
        Restart();
    }
    TCustomGofferedRoundCulvertVariant& Drawn() override { return V; }
    // One pipe of 2.0 m, vertical ends, level, Nm middle links of 0.91 m, no level line.
    void Prepare(TGofferedRoundCulvertConstruction& c, int32_t middle = 3) {
        V.SetConstruction(&c);
        V.Force(1, 2.0);
        V.ForceEnds(0, 0);
        V.ForceGradient(0);
        V.SetChannel(100);
        V.SetInSlopePitching(-1);
        V.SetOutSlopePitching(-1);
        V.SetInChannelPitching(-1);
        V.SetOutChannelPitching(-1);
        V.SetCushionThickness(0.3);
        V.ForceSegments({{c.Is185() ? 1.05 : 0.91, middle, 0}}, 1);
        V.SetHeadDouble(24, 0);
    }

    std::unique_ptr<TGofferedRoundCulvertConstruction> General =
        TGofferedRoundCulvertConstruction::CreateGeneral();
    std::unique_ptr<TGofferedRoundCulvertConstruction> S185 = TGofferedRoundCulvertConstruction::Create185();
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TLinkVariant V{&Culvert->GetVariants()};
};

bool IsLine(const TDwgMakerCall& c) {
    return std::strcmp(c.Name, "Line") == 0;
}

void ExpectArgs(const TDwgMakerCall& c, const std::vector<double>& want) {
    ASSERT_EQ(c.Args.size(), want.size()) << c.Name;
    for (size_t k = 0; k < want.size(); ++k)
        EXPECT_NEAR(c.Args[k], want[k], 1e-9) << c.Name << ' ' << k;
}

// Lines of the calls lying along y = Y from X over Length (solid) and the pieces of dashes along it.
struct THorizontal {
    int Solid = 0;
    int Dashes = 0;
};
THorizontal AlongY(const std::vector<TDwgMakerCall>& calls, double y, double length, double tol = 1e-6) {
    THorizontal h;
    for (const TDwgMakerCall& c : calls) {
        if (!IsLine(c) || std::fabs(c.Args[1] - y) > tol || std::fabs(c.Args[3] - y) > tol)
            continue;
        const double l = std::fabs(c.Args[2] - c.Args[0]);
        if (std::fabs(l - length) < tol)
            ++h.Solid;
        else if (l <= 2.0 + tol)
            ++h.Dashes;
    }
    return h;
}

// Vertical lines of the calls at X: solid ones (longer than a dash) and the pieces of dashes.
THorizontal AlongX(const std::vector<TDwgMakerCall>& calls, double x, double tol = 1e-6) {
    THorizontal v;
    for (const TDwgMakerCall& c : calls) {
        if (!IsLine(c) || std::fabs(c.Args[0] - x) > tol || std::fabs(c.Args[2] - x) > tol)
            continue;
        (std::fabs(c.Args[3] - c.Args[1]) > 2.0 + tol ? v.Solid : v.Dashes)++;
    }
    return v;
}

// The distinct heights (over Y0) of full-length solid and of dashed horizontal lines.
struct TSeams {
    std::vector<double> Solid, Dashed;
};
TSeams SeamHeights(const std::vector<TDwgMakerCall>& calls, double y0, double length) {
    TSeams s;
    auto add = [](std::vector<double>& to, double y) {
        for (double v : to)
            if (std::fabs(v - y) < 1e-6)
                return;
        to.push_back(y);
    };
    for (const TDwgMakerCall& c : calls) {
        if (!IsLine(c) || std::fabs(c.Args[1] - c.Args[3]) > 1e-9)
            continue;
        const double l = std::fabs(c.Args[2] - c.Args[0]);
        if (std::fabs(l - length) < 1e-6)
            add(s.Solid, c.Args[1] - y0);
        else if (l <= 2.0 + 1e-9)
            add(s.Dashed, c.Args[1] - y0);
    }
    std::sort(s.Solid.begin(), s.Solid.end());
    std::sort(s.Dashed.begin(), s.Dashed.end());
    return s;
}

void ExpectHeights(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], want[k], 1e-5) << what << ' ' << k;
}

} // namespace

// ------------------------------------------------------------------------------------ long-section link

// D 2.0, c 0.16 (seam angle 0.16017), level, 10 units per metre, link 0.91 m: the seams are drawn at
// 10 (1 − cos θ) over the invert, solid at θ, dashed at θ − σ; the first θ = σ/2 + Start lies on the
// invert and is left out. The link spans −w .. L + w (9.75 units).
TEST_F(LinkDrawings, LongSectionLinkSeamsByRingAndStagger) {
    struct TCase {
        int32_t Sheets, Par;
        std::vector<double> Solid, Dashed;
    };
    const TCase cases[] = {
        {6, 0, {5.708846, 15.676795}, {4.323205, 14.291154}},
        {6, 1, {1.767503, 10.8, 19.032497}, {0.967503, 9.2, 18.232497}},
        {4, 0, {10.8}, {9.2}},
        {4, 1, {3.517281, 17.614089}, {2.385911, 16.482719}},
    };
    for (const TCase& c : cases) {
        Restart();
        V.DrawLongSectionLink(*Maker, 0, 0, 10, 10, 0, 0, 0.91, 2.0, 2 * Pi / c.Sheets,
                              c.Par * Pi / c.Sheets);
        const TSeams s = SeamHeights(Calls, 0, 9.75);
        SCOPED_TRACE(c.Sheets * 10 + c.Par);
        ExpectHeights(s.Solid, c.Solid, "solid");
        ExpectHeights(s.Dashed, c.Dashed, "dashed");
        // The joint under the previous link dashed, the far joint solid, from the invert to the crown.
        EXPECT_EQ(AlongX(Calls, -0.325).Solid, 0);
        EXPECT_GT(AlongX(Calls, -0.325).Dashes, 5);
        EXPECT_EQ(AlongX(Calls, 9.425).Solid, 1);
    }
}

// Doubling HS doubles every solid line's horizontal distance from X0 on a sloped link; heights stay.
TEST_F(LinkDrawings, LongSectionLinkScalesAlongByHs) {
    V.DrawLongSectionLink(*Maker, 50, 20, 10, 10, 0.05, 0.003, 0.91, 2.0, Pi / 3, 0);
    const std::vector<TDwgMakerCall> single = Calls;
    Restart();
    V.DrawLongSectionLink(*Maker, 50, 20, 20, 10, 0.05, 0.003, 0.91, 2.0, Pi / 3, 0);
    std::vector<TDwgMakerCall> lines, lines1;
    auto solid = [](const TDwgMakerCall& c) {
        return IsLine(c) && std::hypot(c.Args[2] - c.Args[0], c.Args[3] - c.Args[1]) > 2.05;
    };
    for (const TDwgMakerCall& c : Calls)
        if (solid(c))
            lines.push_back(c);
    for (const TDwgMakerCall& c : single)
        if (solid(c))
            lines1.push_back(c);
    ASSERT_EQ(lines.size(), lines1.size());
    // The far joint and the two solid seams.
    ASSERT_EQ(lines.size(), 3u);
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_NEAR(lines[k].Args[0] - 50, 2 * (lines1[k].Args[0] - 50), 1e-9) << k;
        EXPECT_NEAR(lines[k].Args[2] - 50, 2 * (lines1[k].Args[2] - 50), 1e-9) << k;
        EXPECT_NEAR(lines[k].Args[1], lines1[k].Args[1], 1e-9) << k;
    }
}

// A step that never moves on, or a seam chord wider than the pipe, is bad data, refused before drawing.
TEST_F(LinkDrawings, LinksRefuseStepsAndChordsOutOfReach) {
    for (double step : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        EXPECT_EQ(ErrorOf([&] { V.DrawLongSectionLink(*Maker, 0, 0, 10, 10, 0, 0, 0.91, 2.0, step, 0); }),
                  "Неверно заданы данные");
        EXPECT_EQ(ErrorOf([&] { V.DrawPlanLink(*Maker, 1, 0, 0, 10, 10, 0, 0.91, 2.0, 3, step, 0); }),
                  "Неверно заданы данные");
    }
    EXPECT_EQ(ErrorOf([&] { V.DrawLongSectionLink(*Maker, 0, 0, 10, 10, 0, 0, 0.91, 0.1, 1, 0); }),
              "Неверно заданы данные");
    EXPECT_EQ(ErrorOf([&] { V.DrawPlanLink(*Maker, 1, 0, 0, 10, 10, 0, 0.91, 0.1, 3, 1, 0); }),
              "Неверно заданы данные");
    EXPECT_TRUE(Calls.empty());
}

// ------------------------------------------------------------------------------------ long section

// Without a design section nothing is drawn and the frame stays as it was.
TEST_F(LinkDrawings, LongSectionOfAnEmptyDesignSectionDrawsNothing) {
    Culvert->ClearFgSection();
    Rect = TCadFrame{1, 2, 3, 4};
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(Rect.Left, 1);
    EXPECT_EQ(Rect.Top, 4);
}

// A head row of no sheets round the ring, or a pipe narrower than the seam chord, raises "Неверно заданы
// данные" before anything is drawn, the base's section included.
TEST_F(LinkDrawings, LongSectionRefusesHeadRowsThatNeverEnd) {
    for (int32_t sheets : {0, -6}) {
        V.SetHeadInt(12, sheets);
        Restart();
        EXPECT_EQ(ErrorOf([&] { V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01); }),
                  "Неверно заданы данные");
        EXPECT_EQ(ErrorOf([&] { V.DrawPlan(*Maker, true, 0, -300, 0.01, 0.01, Rect); }),
                  "Неверно заданы данные");
        EXPECT_TRUE(Calls.empty()) << sheets;
    }
}

// Head rows out of reach: an axis spacing that is not a number or infinite for two pipes, link counts
// above 100000 or below 0 and more than 100 pipes are refused before drawing; a level line height that is not
// a number draws no line; a huge one draws one far up and nothing that is not a number.
TEST_F(LinkDrawings, EdgeInputsOfTheHeadRow) {
    V.Force(2, 2.0);
    for (double spacing : {std::nan(""), HUGE_VAL}) {
        V.SetHeadDouble(36, spacing);
        Restart();
        EXPECT_EQ(ErrorOf([&] { V.DrawPlan(*Maker, true, 0, -300, 0.01, 0.01, Rect); }),
                  "Неверно заданы данные");
        EXPECT_TRUE(Calls.empty());
    }
    V.SetHeadDouble(36, 3.0);
    // A damaged record's link or pipe counts that would not end in time.
    for (const auto& [pipes, middle] : {std::pair{1, 100001}, std::pair{1, -1}, std::pair{101, 3}}) {
        V.Force(pipes, 2.0);
        V.ForceSegments({{0.91, middle, 0}}, 1);
        Restart();
        EXPECT_EQ(ErrorOf([&] { V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01); }),
                  "Неверно заданы данные");
        EXPECT_EQ(ErrorOf([&] { V.DrawPlan(*Maker, true, 0, -300, 0.01, 0.01, Rect); }),
                  "Неверно заданы данные");
        EXPECT_TRUE(Calls.empty()) << pipes << ' ' << middle;
    }
    V.ForceSegments({{0.91, 3, 0}}, 1);
    V.Force(1, 2.0);
    V.SetHeadDouble(24, std::nan(""));
    const size_t without = OwnLongSection().size();
    V.SetHeadDouble(24, 0);
    EXPECT_EQ(OwnLongSection().size(), without);
    V.SetHeadDouble(24, 1e12);
    const std::vector<TDwgMakerCall> huge = OwnLongSection();
    EXPECT_EQ(huge.size(), without + 1);
    for (const TDwgMakerCall& c : huge)
        for (double a : c.Args)
            ASSERT_TRUE(std::isfinite(a)) << c.Name;
}

// Level, 1:100, the embankment's crest at 106 and the ground from −30 m: x0 = Left + 30 · 10 + 80 and
// y0 = Top − 1060 − 60; the invert at the channel level 100, the pipe from −12 m. Nm = 0 with vertical
// ends draws the two end links only; the general kind puts an angle ring at each end (its end face
// 2.0 + 2 · 0.003 + 2 · 0.045 m high), kind 185 none. The left ring comes first: its face at the pipe
// end, then the legs B(0, a)–B(t, a) and U(0, a)–U(t, a).
TEST_F(LinkDrawings, LongSectionEndsAndRings) {
    for (bool is185 : {false, true}) {
        Prepare(is185 ? *S185 : *General, 0);
        const std::vector<TDwgMakerCall> own = OwnLongSection();
        const double x0 = Rect.Left + 380, y0 = Rect.Top - 1120;
        const double l = is185 ? 1.05 : 0.91, w = is185 ? 0.045 : 0.0325;
        const double left = x0 - 120, right = x0 + 10 * (-12 + 2 * l + 2 * w);
        int faces = 0;
        for (size_t k = 0; k < own.size(); ++k) {
            const TDwgMakerCall& c = own[k];
            if (!IsLine(c) || std::fabs(c.Args[0] - c.Args[2]) > 1e-9 ||
                std::fabs(c.Args[3] - c.Args[1] - 20.96) > 1e-6)
                continue;
            ++faces;
            EXPECT_NEAR(c.Args[1], y0 + 1000 - 0.48, 1e-6);
            EXPECT_NEAR(c.Args[0], faces == 1 ? left : right, 1e-6);
            if (faces == 1) {
                ASSERT_LT(k + 2, own.size());
                ExpectArgs(own[k + 1], {left, y0 + 999.52, left + 0.04, y0 + 999.52});
                ExpectArgs(own[k + 2], {left, y0 + 1020.48, left + 0.04, y0 + 1020.48});
            }
        }
        EXPECT_EQ(faces, is185 ? 0 : 2) << is185;
        // Two links only, each with its two doubled walls of 15 waves (0.975 m at 65 mm, 1.14 m at 75 mm).
        int arcs = 0;
        for (const TDwgMakerCall& c : own)
            arcs += std::strcmp(c.Name, "Arc") == 0;
        EXPECT_EQ(arcs, 2 * 2 * 2 * 15) << is185;
    }
}

// The stagger of the first link: 1 for a bevelled left end, else the parity of Ein + Eout + Nm; with six
// sheets par 1 puts three solid seams in the first link, par 0 two.
TEST_F(LinkDrawings, LongSectionFirstStaggerFollowsTheLinkCount) {
    for (int32_t middle : {2, 3}) {
        Prepare(*General, middle);
        const std::vector<TDwgMakerCall> own = OwnLongSection();
        const double x0 = Rect.Left + 380;
        std::vector<TDwgMakerCall> first;
        for (const TDwgMakerCall& c : own)
            if (IsLine(c) && std::fabs(std::min(c.Args[0], c.Args[2]) - (x0 - 120)) < 1e-6)
                first.push_back(c);
        const TSeams s = SeamHeights(first, Rect.Top - 1120 + 1000, 9.75);
        EXPECT_EQ(s.Solid.size(), middle == 3 ? 3u : 2u) << middle;
    }
}

// With g = 0 the left end takes the outlet's head type, with g < 0 the inlet's: a bevelled inlet (type 1)
// and a vertical outlet put the general kind's only ring at the left end at g = 0 and at the right end
// at g = −10: after three bevelled links, three middle ones and the end link, at −12 + 7 · 0.91 + 2w,
// its face's middle (1.0 m over the invert) 0.01 m further on.
TEST_F(LinkDrawings, LongSectionLeftEndFollowsTheGradientSign) {
    for (double g : {0.0, -10.0}) {
        Prepare(*General, 3);
        V.ForceEnds(1, 0);
        V.ForceGradient(g);
        const std::vector<TDwgMakerCall> own = OwnLongSection();
        const double x0 = Rect.Left + 380;
        const double i = g / 1000, s = std::sqrt(1 + i * i);
        // The ring's end face: the vertical line of 2.096 m at the pipe end (sloped: not vertical).
        int faces = 0;
        double at = 0;
        for (const TDwgMakerCall& c : own)
            if (IsLine(c) &&
                std::fabs(std::hypot(c.Args[2] - c.Args[0], c.Args[3] - c.Args[1]) - 20.96) < 1e-6) {
                ++faces;
                at = (c.Args[0] + c.Args[2]) / 2;
            }
        ASSERT_EQ(faces, 1) << g;
        if (g == 0)
            EXPECT_NEAR(at, x0 - 120, 1e-6);
        else
            EXPECT_NEAR(at, x0 + 10 * (-5.565 + 0.01) / s, 1e-6);
    }
}

// A bevelled left end of E links numbers them K − E + 1 .. K and draws only link 1's left edge solid:
// D 2.0 (K 2) with 3 links numbers them 0, 1, 2 (the one of 0 has no seams, cut from θ = σ/2). The left
// edges stand at −12 + j · L and rise from the invert (the walls' end lines go down from it).
TEST_F(LinkDrawings, LongSectionBevelledLinksAreNumberedFromTheEnd) {
    V.ForceEnds(0, 1);
    const std::vector<TDwgMakerCall> own = OwnLongSection();
    const double x0 = Rect.Left + 380, invert = Rect.Top - 1120 + 1000;
    std::vector<TDwgMakerCall> up;
    for (const TDwgMakerCall& c : own)
        if (IsLine(c) && std::min(c.Args[1], c.Args[3]) > invert - 1e-6)
            up.push_back(c);
    for (int j = 0; j < 3; ++j) {
        const THorizontal edge = AlongX(up, x0 + 10 * (-12 + 0.91 * j));
        EXPECT_EQ(edge.Solid, j == 1 ? 1 : 0) << j;
        EXPECT_EQ(edge.Dashes > 0, j != 1) << j;
    }
    // The link numbered 0 is cut from σ/2: its left edge rises h(σ/2) = 0.0032 m, one dash.
    EXPECT_EQ(AlongX(up, x0 - 120).Dashes, 1);
}

// The level line at 0.5 m over the invert of a pipe rising 20 ‰ from −12 to 12 m: its X takes + hr·i,
// its Y the pipe's at that point. At a bevelled end a line under the first seam's edge (0.1 m, under
// h(σ/2 + π/6) = 0.1768 m) runs to the end point too; none at 0.001 m.
TEST_F(LinkDrawings, LongSectionLevelLine) {
    struct TCase {
        double Hr;
        int32_t Outlet;
        int Lines;
    };
    for (const TCase& c : {TCase{0.5, 0, 1}, TCase{0.1, 1, 1}, TCase{0.001, 0, 0}}) {
        Prepare(*General, 3);
        V.ForceGradient(20);
        V.ForceEnds(0, c.Outlet);
        V.SetHeadDouble(24, c.Hr);
        const std::vector<TDwgMakerCall> own = OwnLongSection();
        const double i = 0.02, s = std::sqrt(1 + i * i);
        const double x0 = Rect.Left + 80 - 10 * std::min(-30.0, -12 / s), y0 = Rect.Top - 1120;
        const std::vector<double> want = {
            x0 + 10 * (-12 + c.Hr * i) / s, y0 + 10 * (100 + (-12 * i + c.Hr) / s),
            x0 + 10 * (12 + c.Hr * i) / s, y0 + 10 * (100 + (12 * i + c.Hr) / s)};
        int found = 0;
        for (const TDwgMakerCall& call : own) {
            if (!IsLine(call))
                continue;
            bool same = true;
            for (int k = 0; k < 4; ++k)
                same = same && std::fabs(call.Args[k] - want[k]) < 1e-6;
            found += same;
        }
        EXPECT_EQ(found, c.Lines) << c.Hr;
    }
}

// A level line over the first seam's edge at a bevelled end ends on the bevel line instead: at 0.5 m it
// stops short of the left end (level pipe, left end bevelled).
TEST_F(LinkDrawings, LongSectionLevelLineMeetsTheBevel) {
    V.ForceEnds(0, 1);
    V.SetHeadDouble(24, 0.5);
    const std::vector<TDwgMakerCall> own = OwnLongSection();
    const double x0 = Rect.Left + 380, y = Rect.Top - 1120 + 1005;
    // θa = σ/2 + π/6 + 0 (b1 = c), θb = θa + 2 asin(0.855 / 2); h(θa) 0.17675, h(θb) 0.91644 m: the
    // level 0.5 lies 0.43701 of the way along the bevel's 0.975 m.
    ASSERT_FALSE(own.empty());
    const TDwgMakerCall& line = own.front();
    ASSERT_TRUE(IsLine(line));
    EXPECT_NEAR(line.Args[1], y, 1e-9);
    EXPECT_NEAR(line.Args[2], x0 + 120, 1e-9);
    EXPECT_NEAR(line.Args[0], x0 - 120 + 9.75 * 0.437009, 1e-5);
}

// ---------------------------------------------------------------------------------------------- plan

// One pipe on the centre line, two at ±As/2 with pipe 1 highest: the far joint of each pipe spans its
// outline 2.006 m across. Seams centred at π/2 or 3π/2 are left out: four sheets draw two seams, one
// edge solid; six draw six seams, three solid.
TEST_F(LinkDrawings, PlanLinkPipesAndSeams) {
    struct TCase {
        int32_t Pipes, Sheets;
        int Solid;
    };
    for (const TCase& c : {TCase{1, 4, 1}, TCase{1, 6, 3}, TCase{2, 4, 2}}) {
        Restart();
        V.DrawPlanLink(*Maker, c.Pipes, 0, 0, 10, 10, 0, 0.91, 2.006, 3.0, 2 * Pi / c.Sheets, 0);
        std::vector<double> joints;
        for (const TDwgMakerCall& call : Calls)
            if (IsLine(call) && std::fabs(call.Args[0] - 9.425) < 1e-9 &&
                std::fabs(call.Args[2] - 9.425) < 1e-9) {
                joints.push_back((call.Args[1] + call.Args[3]) / 2);
                EXPECT_NEAR(call.Args[3] - call.Args[1], 20.06, 1e-9);
            }
        ASSERT_EQ(joints.size(), size_t(c.Pipes));
        if (c.Pipes == 1) {
            EXPECT_NEAR(joints[0], 0, 1e-9);
        } else {
            EXPECT_NEAR(joints[0], 15, 1e-9);
            EXPECT_NEAR(joints[1], -15, 1e-9);
        }
        int solid = 0;
        for (const TDwgMakerCall& call : Calls)
            solid += IsLine(call) && call.Args[1] == call.Args[3] &&
                     std::fabs(call.Args[2] - call.Args[0] - 9.75) < 1e-9;
        EXPECT_EQ(solid, c.Solid) << c.Pipes << ' ' << c.Sheets;
    }
}

// The slope changes nothing in plan.
TEST_F(LinkDrawings, PlanIgnoresTheGradient) {
    V.ForceEnds(1, 0);
    const std::vector<TDwgMakerCall> level = OwnPlan();
    V.ForceGradient(5);
    const std::vector<TDwgMakerCall> sloped = OwnPlan();
    ASSERT_EQ(level.size(), sloped.size());
    for (size_t k = 0; k < level.size(); ++k)
        EXPECT_EQ(level[k].Args, sloped[k].Args) << k;
}

// Both kinds ring every vertical end in plan: seven lines a pipe, the first across the pipe's outline
// and both legs (2.006 + 0.09 m) at the pipe end. The plan starts at xs = Left + 30 · 10 + 80 − 120.
TEST_F(LinkDrawings, PlanRingsBothKinds) {
    for (bool is185 : {false, true}) {
        Prepare(is185 ? *S185 : *General, 2);
        V.Force(2, 2.0);
        const std::vector<TDwgMakerCall> own = OwnPlan();
        const double xs = Rect.Left + 260;
        int faces = 0;
        const double right = xs + 10 * (4 * (is185 ? 1.05 : 0.91) + 2 * (is185 ? 0.045 : 0.0325));
        for (const TDwgMakerCall& c : own)
            faces += IsLine(c) && std::fabs(c.Args[3] - c.Args[1] - 20.96) < 1e-6 &&
                     std::fabs(c.Args[0] - c.Args[2]) < 1e-9 &&
                     (std::fabs(c.Args[0] - xs) < 1e-6 || std::fabs(c.Args[0] - right) < 1e-6);
        EXPECT_EQ(faces, 4) << is185;
    }
}

// A seam at φ = 0 in a bevelled link draws its first and third lines only, and one at φ = π/2 none: the
// innermost link (number 2, stagger 0) of a bevelled left end of D 2.0 (four sheets a bevelled ring)
// draws a dashed line sin(σ/2) · Do/2 above the axis and a solid one as far below, nothing else along.
TEST_F(LinkDrawings, PlanBevelledLinkSeamAtZero) {
    V.ForceEnds(0, 1);
    const std::vector<TDwgMakerCall> own = OwnPlan();
    const double xs = Rect.Left + 260 + 10 * 2 * 0.91;
    const double yc = (Rect.Bottom - 300 - 35 + 15) / 2;
    const double off = 10 * std::sin(0.0800856) * 1.003;
    std::vector<TDwgMakerCall> link;
    for (const TDwgMakerCall& c : own)
        if (IsLine(c) && std::fabs(std::min(c.Args[0], c.Args[2]) - xs) < 1e-6 && c.Args[1] == c.Args[3])
            link.push_back(c);
    // Lateral offsets go down the sheet: the dashed line lies below the axis, the solid one above.
    const THorizontal below = AlongY(link, yc - off, 9.75), above = AlongY(link, yc + off, 9.75);
    EXPECT_EQ(below.Solid, 0);
    EXPECT_GT(below.Dashes, 0);
    EXPECT_EQ(above.Solid, 1);
    EXPECT_EQ(above.Dashes, 0);
    EXPECT_EQ(link.size(), size_t(1 + below.Dashes));
}

// An empty existing ground raises the section's index error after the base's plan.
TEST_F(LinkDrawings, PlanOfAnEmptyGroundFailsAfterTheBase) {
    Culvert->ClearEgSection();
    EXPECT_EQ(ErrorOf([&] { V.DrawPlan(*Maker, true, 0, -300, 0.01, 0.01, Rect); }), "Индекс вне диапазона");
    EXPECT_FALSE(Calls.empty());
}

// -------------------------------------------------------------------------------------- cross-section

namespace {

// The bedding of the head row: bed height 0.5, backfill base 7.0, bed base 4.0, backfill edge 1.5 and
// top 1.3 over it, cushion 5.0 wide (0.3 thick).
void Bedding(TLinkVariant& v) {
    v.SetHeadDouble(68, 0.5);
    v.SetHeadDouble(76, 7.0);
    v.SetHeadDouble(44, 4.0);
    v.SetHeadDouble(84, 1.5);
    v.SetHeadDouble(92, 1.3);
    v.SetHeadDouble(52, 5.0);
}

std::vector<TDwgMakerCall> Named(const std::vector<TDwgMakerCall>& calls, const char* name) {
    std::vector<TDwgMakerCall> found;
    for (const TDwgMakerCall& c : calls)
        if (std::strcmp(c.Name, name) == 0)
            found.push_back(c);
    return found;
}

std::vector<double> TextAngles(const std::vector<TDwgMakerCall>& calls, const QString& text) {
    std::vector<double> angles;
    for (const TDwgMakerCall& c : Named(calls, "TextEx"))
        if (c.Text == text)
            angles.push_back(c.Args[4]);
    return angles;
}

} // namespace

// At 1:50 the invert is at Yb = 0 − 20 · 2.003 − 35; one pipe closes the backfill at (Xc, Y(2R)) and the
// cushion at (Xc, Y(0)), two (the left one at −1.5 m) close both at (Xc, Y(hb)).
TEST_F(LinkDrawings, CrossSectionClosesOnTheCentreLine) {
    const double yb = -20 * 2.003 - 35;
    for (int32_t pipes : {1, 2}) {
        Prepare(*General);
        V.Force(pipes, 2.0);
        Bedding(V);
        const std::vector<TDwgMakerCall> own = OwnCrossSection();
        const double xc = (BaseRect.Left + BaseRect.Right) / 2;
        const auto polylines = Named(own, "Polyline"), hatches = Named(own, "Hatch"),
                   fills = Named(own, "HatchFromFile");
        ASSERT_EQ(polylines.size(), 1u);
        ASSERT_EQ(hatches.size(), 1u);
        ASSERT_EQ(fills.size(), 1u);
        const std::vector<double>& soil = hatches[0].Args;
        EXPECT_EQ(soil[soil.size() - 3], 16);
        EXPECT_NEAR(soil[0], xc, 1e-9);
        EXPECT_NEAR(soil[1], yb + 20 * 2.8, 1e-9);
        EXPECT_NEAR(soil[soil.size() - 5], xc, 1e-9);
        EXPECT_NEAR(soil[soil.size() - 4], pipes == 1 ? yb + 40 : yb + 10, 1e-9);
        const std::vector<double>& bed = fills[0].Args;
        EXPECT_TRUE(fills[0].Text.endsWith(QStringLiteral("AR-CONC.qfat")));
        EXPECT_NEAR(bed[0], xc, 1e-9);
        EXPECT_NEAR(bed[1], yb - 6, 1e-9);
        EXPECT_NEAR(bed[bed.size() - 4], xc, 1e-9);
        EXPECT_NEAR(bed[bed.size() - 3], pipes == 1 ? yb : yb + 10, 1e-9);
        if (pipes == 2) {
            // The left pipe's circle: every arc point 1 m from its axis, 1.5 m left of the centre line.
            for (size_t k = 10; k + 5 < soil.size(); k += 2)
                EXPECT_NEAR(std::hypot(soil[k] - (xc - 30), soil[k + 1] - (yb + 20)), 20, 1e-6) << k;
        }
    }
}

// The general kind's texts: the backfill over the crown (2800 − 2000 = "800"), "4000" and "1:5" at
// 11.31°, the edge "1500" and top "1300", the widths at half ("3500", "2500", "2000"), the cushion "300",
// the bed "500" and the bed side's "1:5"; kind 185 has one point for the backfill's base, the 1:1 bed side
// with a line of its own and neither the backfill base's width nor the bed side's "1:5".
TEST_F(LinkDrawings, CrossSectionTextsByKind) {
    const double slope = std::atan(0.2) * 180 / Pi;
    for (bool is185 : {false, true}) {
        Prepare(is185 ? *S185 : *General);
        Bedding(V);
        const std::vector<TDwgMakerCall> own = OwnCrossSection();
        std::vector<QString> texts;
        for (const TDwgMakerCall& c : Named(own, "TextEx"))
            texts.push_back(c.Text);
        const std::vector<QString> general = {"800",  "4000", "1:5", "1500", "1300", "1:1", "3500",
                                              "2500", "300",  "1:1", "500",  "1:5",  "2000"};
        const std::vector<QString> kind185 = {"800",  "4000", "1:5", "1500", "1300", "1:1",
                                              "2500", "300",  "1:1", "500",  "2000"};
        EXPECT_EQ(texts, is185 ? kind185 : general);
        for (double a : TextAngles(own, QStringLiteral("1:5")))
            EXPECT_NEAR(a, slope, 1e-9);
        EXPECT_EQ(TextAngles(own, QStringLiteral("4000")), std::vector<double>{0});
        const auto soil = Named(own, "Hatch");
        ASSERT_EQ(soil.size(), 1u);
        const auto fill = Named(own, "HatchFromFile");
        ASSERT_EQ(fill.size(), 1u);
        const double yb = -20 * 2.003 - 35, xc = (BaseRect.Left + BaseRect.Right) / 2;
        if (is185) {
            // The backfill's fourth point at the bed height, and the bed side drawn from the cushion's fourth
            // point to its fifth.
            EXPECT_NEAR(soil[0].Args[6], xc - 20 * (3.5 - 0.5), 1e-9);
            EXPECT_NEAR(soil[0].Args[7], yb + 10, 1e-9);
            const std::vector<double> side = {fill[0].Args[6], fill[0].Args[7], fill[0].Args[8],
                                              fill[0].Args[9]};
            bool drawn = false;
            for (const TDwgMakerCall& c : own)
                drawn = drawn || (IsLine(c) && c.Args == side);
            EXPECT_TRUE(drawn);
            EXPECT_NEAR(side[2], xc - 20 * 1.5, 1e-9);
        } else {
            EXPECT_NEAR(soil[0].Args[6], xc - 20 * 3.5, 1e-9);
            EXPECT_NEAR(soil[0].Args[7], yb, 1e-9);
        }
    }
}

// A later label moves the least way, along or across the sheet, that leaves it 0.5 clear of every text
// written before it; a label clear already stays.
TEST(LaterLabels, MoveTheLeastWayClearOfWrittenTexts) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    // "H3=102.578" from (100, 50): 10 characters of 2.5 at width factor 1, the box [100, 50, 125, 52.5].
    maker.TextEx(0, QStringLiteral("H3=102.578"), 100, 50, 2.5, 0, 1, 0);
    const TCadFrame label{120, 51, 130, 55};
    // Right 125.5 - 120 = 5.5, left 99.5 - 130 = -30.5, up 53 - 51 = 2, down 49.5 - 55 = -5.5: up by 2.
    TCadPos m = gofferedsheet::ClearOfTexts(maker, label);
    EXPECT_DOUBLE_EQ(m.X, 0);
    EXPECT_DOUBLE_EQ(m.Y, 2.0);
    m = gofferedsheet::ClearOfTexts(maker, TCadFrame{126, 51, 130, 55});
    EXPECT_EQ(m.X, 0);
    EXPECT_EQ(m.Y, 0);
    // "ABCD" centred on (123, 53.2), the box [118, 53.2, 128, 55.7], closes the way up and, with the first,
    // the way down by 2.3 and right by 5.5; up by 55.7 + 0.5 - 51 = 5.2 clears both.
    maker.TextEx(1, QStringLiteral("ABCD"), 123, 53.2, 2.5, 0, 1, 0);
    m = gofferedsheet::ClearOfTexts(maker, label);
    EXPECT_DOUBLE_EQ(m.X, 0);
    EXPECT_NEAR(m.Y, 5.2, 1e-9);
    // The box of a text turned by 90° about its start stands up from it.
    const TCadFrame up = gofferedsheet::TextBox(0, 10, 20, 8, 2, 90);
    EXPECT_NEAR(up.Left, 8, 1e-9);
    EXPECT_NEAR(up.Right, 10, 1e-9);
    EXPECT_NEAR(up.Bottom, 20, 1e-9);
    EXPECT_NEAR(up.Top, 28, 1e-9);
}
