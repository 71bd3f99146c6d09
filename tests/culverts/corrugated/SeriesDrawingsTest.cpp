// The drawings of the corrugated pipes of series 187 and 114 by the builder's recorded calls: a link in
// the long section and in plan, the marks and their leaders, the links of a laid-out pipe over the
// corrugated base's long section and plan (joints, marks, skewed ends), and series 114's cross-section
// with its flat cushion, on a culvert under a 6 m embankment.
#include "SeriesFixture.h"
#include "culverts/corrugated/CulvertsGofferedSeriesDrawings.h"
#include "culverts/model/CulvertsCulvert.h"
#include "orvicad/core/PosArray.h"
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

// A sheet row of series 187 of D 1.5 carrying Fill, its marks at 32 (middle link), 47 (joint) and 62 (end
// link).
QByteArray MarkedSheetRow(double fill, double thicknessMm) {
    QByteArray row = SheetRow(77, 24, 1.5, fill, thicknessMm);
    for (const auto& [at, mark] : {std::pair{32, "MID-150-0"}, std::pair{47, "JNT-150"}, std::pair{62, "END-150-0"}}) {
        QByteArray field(TGofferedSeriesRoundCulvertVariant::MarkLength, ' ');
        field.replace(0, int(std::strlen(mark)), mark);
        row.replace(at, field.size(), field);
    }
    return row;
}

// Series 187's test library (Fill187Library) with marked sheet rows, skewed-end links and beds of two
// pipes too, and the head rows' level line at 0.8 m.
void FillMarked187Library(TGofferedRoundCulvertConstruction187& c) {
    namespace g = gofferedguids;
    auto* kind = AddGroup(c, g::OrdinaryKind);
    auto* pipes = AddGroup(*kind, g::Pipes);
    AddGroup(*pipes, g::EvenEnds, 108, {KeyedRow(108, 2, 1.5, 9.0), KeyedRow(108, 1, 1.5, 1.0)});
    AddGroup(*pipes, g::OddEnds, 108, {KeyedRow(108, 1, 1.5, 2.0), KeyedRow(108, 2, 1.5, 2.0)});
    AddGroup(*kind, g::Foundations, 68, {KeyedRow(68, 1, 1.5, 3.0), KeyedRow(68, 2, 1.5, 3.0)});
    // The level line 0.8 m above the invert.
    std::vector<QByteArray> heads = {SeriesHeadRow(148, 128, 1, 1.5), SeriesHeadRow(148, 128, 2, 1.5)};
    for (QByteArray& head : heads)
        qToLittleEndian<double>(0.8, head.data() + 20);
    AddGroup(*kind, g::Heads, 148, heads);
    auto* sheets = AddGroup(c, SheetsNode);
    auto* links = AddGroup(*sheets, g::Foundations);
    AddGroup(*links, g::EvenEnds, 77, {MarkedSheetRow(30.0, 3.0)});
    AddGroup(*links, g::OddEnds, 77, {MarkedSheetRow(30.0, 3.5)});
    AddGroup(*sheets, FittingsNode, 107, {KeyedRow(107, 1, 1.5, 5.0)});
}

// A series variant whose links in the long section and walls are kept as they are drawn, its ends 12 m
// either side of the axis and no pitching.
template <typename TBase> class TRecordingVariant : public TBase {
public:
    using TBase::TBase;
    struct TLink {
        QString Mark;
        double X, Y, Length;
    };
    std::vector<TLink> Links;
    std::vector<std::vector<double>> Walls; // side, x1, y1, x2, y2
    double InletOffset = 12;

    void DrawLinkSection(TDwgMaker& maker, const QString& mark, double xs, double ys, double hs, double vs, double i,
                         double t, double length, double d) override {
        Links.push_back({mark, xs, ys, length});
        TBase::DrawLinkSection(maker, mark, xs, ys, hs, vs, i, t, length, d);
    }
    void DrawCorrugatedWall(TDwgMaker& maker, int32_t side, double x1, double y1, double x2, double y2, double sh,
                            double sv, double thickness) override {
        Walls.push_back({double(side), x1, y1, x2, y2});
        TBase::DrawCorrugatedWall(maker, side, x1, y1, x2, y2, sh, sv, thickness);
    }
    double GetInletEndOffset() override { return InletOffset; }
    double GetInChannelPitchingArea() override { return 0; }
    bool IsPitchingEnabled() override { return false; }
    void SetChannel(double c) { this->FChannel = c; }
};

class SeriesDrawings : public familytest::TRecordedDrawing, public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        familytest::AddRoadEmbankment(*Culvert, 106);
        FillMarked187Library(Construction);
        V.SetConstruction(&Construction);
        V.Force(1, 1.5, 3.0);
        V.ForceEnds(0, 0);
        V.ForceGradient(0);
        V.SetChannel(100);
        for (auto setter : {&TCulvertVariant::SetInSlopePitching, &TCulvertVariant::SetOutSlopePitching,
                            &TCulvertVariant::SetInChannelPitching, &TCulvertVariant::SetOutChannelPitching})
            (V.*setter)(-1);
        StartRecording();
    }
    std::vector<TDwgMakerCall> TextsStartingWith(const QString& prefix) const {
        std::vector<TDwgMakerCall> found;
        for (const TDwgMakerCall& c : Of("Text"))
            if (c.Text.startsWith(prefix))
                found.push_back(c);
        return found;
    }
    // The x of vertical dash pieces (lines across the pipe no longer than one dash) relative to Left, in
    // metres at 1:100, each once.
    // Only pieces between Bottom and Top count.
    std::vector<double> DashesAcross(double left, double bottom = -1e300, double top = 1e300) const {
        std::vector<double> xs;
        for (const TDwgMakerCall& c : Of("Line"))
            if (std::fabs(c.Args[0] - c.Args[2]) < 1e-9 && std::fabs(c.Args[1] - c.Args[3]) <= 2 + 1e-9 &&
                std::min(c.Args[1], c.Args[3]) >= bottom - 1e-9 && std::max(c.Args[1], c.Args[3]) <= top + 1e-9) {
                const double u = std::round((c.Args[0] - left) / 10 * 1000) / 1000;
                if (std::find(xs.begin(), xs.end(), u) == xs.end())
                    xs.push_back(u);
            }
        std::sort(xs.begin(), xs.end());
        return xs;
    }

    TGofferedRoundCulvertConstruction187 Construction;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TRecordingVariant<TTest187Variant> V{&Culvert->GetVariants()};
    TCadFrame Rect;
};

} // namespace

// ------------------------------------------------------------------------------------- marks, link

TEST(SeriesDrawingMarks, ALinkMarkEndsInItsLengthInDecimetres) {
    struct TCase {
        const char* Sheet;
        double Length;
        const char* Mark;
    };
    for (const TCase& c : {TCase{"MID-150-0", 3.0, "MID-150-30"}, TCase{"MID-150-0", 2.95, "MID-150-29"},
                           TCase{"END-150-0", 12.4, "END-150-124"}, TCase{"", 3.0, "30"},
                           TCase{"MID-150-0", std::nan(""), "MID-150-"},
                           TCase{"MID-150-0", std::numeric_limits<double>::infinity(), "MID-150-"}})
        EXPECT_EQ(TGofferedSeriesRoundCulvertVariant::LinkMark(QString::fromLatin1(c.Sheet), c.Length),
                  QString::fromLatin1(c.Mark))
            << c.Sheet << " " << c.Length;
}

TEST_F(SeriesDrawings, AStraightLinkHasItsWallsEndLinesAndAMarkLeaderOneMetreAsideAndUp) {
    V.DrawLinkSection(*Maker, QStringLiteral("MID-150-30"), 100, 50, 10, 10, 0, 0.003, 3.0, 1.5);
    ASSERT_EQ(V.Walls.size(), 2u);
    EXPECT_EQ(V.Walls[0], (std::vector<double>{1, 100, 50, 130, 50}));
    EXPECT_EQ(V.Walls[1], (std::vector<double>{-1, 100, 65, 130, 65}));
    std::vector<std::vector<double>> lines;
    for (const TDwgMakerCall& c : Of("Line"))
        lines.push_back(c.Args);
    // The end lines, then the leader from the top wall's middle and its shelf of the mark's width (10
    // characters × 2.5) + 2.
    const std::vector<std::vector<double>> expected = {
        {100, 50, 100, 65}, {130, 50, 130, 65}, {115, 65, 105, 75}, {105, 75, 78, 75}};
    for (const auto& e : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << e[0] << " " << e[1] << " " << e[2];
    const std::vector<TDwgMakerCall> texts = Of("Text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, QStringLiteral("MID-150-30"));
    EXPECT_EQ(texts[0].Args, (std::vector<double>{79, 76}));
}

TEST_F(SeriesDrawings, ASlopedLinkRunsAlongItsFallAndAMarkLeaderToTheRightHasItsTextInsideTheShelf) {
    // Falling 0.75 over 1: k = 1.25; the link of 2.5 m ends 20 units along and 15 up; the crown stands 1.5 m
    // across the pipe, back by 0.75 × 1.5 / 1.25 and up by 1.5 / 1.25.
    V.DrawLinkSection(*Maker, QString(), 0, 0, 10, 10, 0.75, 0, 2.5, 1.5);
    ASSERT_EQ(V.Walls.size(), 2u);
    const std::vector<double> bottom{1, 0, 0, 20, 15}, top{-1, -9, 12, 11, 27};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(V.Walls[0][k], bottom[k], 1e-9);
        EXPECT_NEAR(V.Walls[1][k], top[k], 1e-9);
    }
    EXPECT_TRUE(Of("Text").empty());
    Calls.clear();
    TGofferedSeriesRoundCulvertVariant::DrawMarkLeader(*Maker, QStringLiteral("END"), 10, 10, 10, 10, false);
    const std::vector<TDwgMakerCall> lines = Of("Line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Args, (std::vector<double>{10, 10, 20, 20}));
    EXPECT_EQ(lines[1].Args, (std::vector<double>{20, 20, 29.5, 20}));
    ASSERT_EQ(Of("Text").size(), 1u);
    EXPECT_EQ(Of("Text")[0].Args, (std::vector<double>{21, 21}));
    // Nothing of a leader whose anchor is not a number.
    Calls.clear();
    TGofferedSeriesRoundCulvertVariant::DrawMarkLeader(*Maker, QStringLiteral("END"), std::nan(""), 10, 10, 10, true);
    EXPECT_TRUE(Calls.empty());
}

TEST_F(SeriesDrawings, PlanLinksOfTwoPipesWithAndWithoutJoints) {
    // Two pipes 3 m apart, walls 0.8 either side of each axis: laterals ±1.5 ± 0.8, 10 units a metre.
    DrawLinkPlan187(V, *Maker, 2, 0, 0, 10, 10, 0, 3.0, 0.8, 1.6, 3.0, true, true);
    ASSERT_EQ(V.Walls.size(), 4u);
    std::vector<double> laterals;
    for (const auto& w : V.Walls) {
        EXPECT_EQ(w[1], 0);
        EXPECT_EQ(w[3], 30);
        EXPECT_EQ(w[2], w[4]);
        laterals.push_back(w[2]);
    }
    std::sort(laterals.begin(), laterals.end());
    const double expectedLaterals[] = {-23, -7, 7, 23};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(laterals[k], expectedLaterals[k], 1e-9);
    // Solid lines across 0.4 m inside each end, dashes across at both ends.
    std::vector<double> solid;
    for (const TDwgMakerCall& c : Of("Line"))
        if (c.Args[0] == c.Args[2] && std::fabs(std::fabs(c.Args[1] - c.Args[3]) - 16) < 1e-9)
            solid.push_back(c.Args[0]);
    std::sort(solid.begin(), solid.end());
    EXPECT_EQ(solid, (std::vector<double>{4, 4, 26, 26}));
    EXPECT_EQ(DashesAcross(0), (std::vector<double>{0, 3}));

    Calls.clear();
    V.Walls.clear();
    DrawLinkPlan114(V, *Maker, 1, 0, 0, 10, 10, 0, 3.0, 0.8, 1.6, 3.0, false, false);
    ASSERT_EQ(V.Walls.size(), 2u);
    solid.clear();
    for (const TDwgMakerCall& c : Of("Line"))
        if (c.Args[0] == c.Args[2] && std::fabs(std::fabs(c.Args[1] - c.Args[3]) - 16) < 1e-9)
            solid.push_back(c.Args[0]);
    EXPECT_EQ(solid, (std::vector<double>{0, 30}));
    EXPECT_TRUE(DashesAcross(0).empty());
}

// -------------------------------------------------------------------------------------- long section

TEST_F(SeriesDrawings, LongSectionOfAnEmptyDesignSectionDrawsNothing) {
    TCulvert* bare = Culverts.AddCulvert();
    TRecordingVariant<TTest187Variant> v(&bare->GetVariants());
    v.SetConstruction(&Construction);
    v.Force(1, 1.5);
    v.ForceSegments({{3.0, 4, 0}});
    v.DrawLongSection(*Maker, Rect, 5, 7, 0.01, 0.01);
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(v.Links.empty());
    EXPECT_EQ(Rect.Left, 5);
    EXPECT_EQ(Rect.Top, 7);
}

TEST_F(SeriesDrawings, OneLinkWithAVerticalInletIsOneStraightLinkWithoutMarkOrJoint) {
    V.ForceSegments({{24.0, 1, 0}});
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    ASSERT_EQ(V.Links.size(), 1u);
    EXPECT_EQ(V.Links[0].Mark, QString());
    EXPECT_EQ(V.Links[0].Length, 24.0);
    EXPECT_TRUE(TextsStartingWith(QStringLiteral("MID")).empty());
    EXPECT_TRUE(TextsStartingWith(QStringLiteral("JNT")).empty());
    EXPECT_TRUE(TextsStartingWith(QStringLiteral("END")).empty());
}

TEST_F(SeriesDrawings, FourLinksOfThreeMetresHaveJointsAtThreeSixAndNine) {
    V.ForceSegments({{3.0, 4, 0}});
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    ASSERT_EQ(V.Links.size(), 4u);
    const double left = V.Links[0].X;
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(V.Links[k].X - left, 30.0 * double(k), 1e-9);
        EXPECT_EQ(V.Links[k].Length, 3.0);
        EXPECT_EQ(V.Links[k].Mark, k == 1 ? QStringLiteral("MID-150-30") : QString()) << k;
    }
    // Joint zones of 0.8 m (D 1.5): dashes at 2.6 and 3.4, 5.6 and 6.4, 8.6 and 9.4 m.
    // (The base's dashes at the pipe's ends, 0 and 12 m and beyond, left aside.)
    std::vector<double> joints;
    for (double u : DashesAcross(left, V.Links[0].Y, V.Links[0].Y + 15))
        if (u > 0.1 && u < 11.9)
            joints.push_back(u);
    EXPECT_EQ(joints, (std::vector<double>{2.6, 3.4, 5.6, 6.4, 8.6, 9.4}));
    const std::vector<TDwgMakerCall> joint = TextsStartingWith(QStringLiteral("JNT"));
    ASSERT_EQ(joint.size(), 1u);
    EXPECT_EQ(joint[0].Text, QStringLiteral("JNT-150"));
    // The joint mark's leader goes left from the crown at 3 m: its text ends a unit right of the shelf's
    // start 10 units left of the joint.
    EXPECT_NEAR(joint[0].Args[0], left + 30 - 10 - (7 * 2.5 + 2) + 1, 1e-9);
    EXPECT_TRUE(TextsStartingWith(QStringLiteral("END")).empty());
}

TEST_F(SeriesDrawings, ACutLayoutOfTwoLinksLeavesItsOneMiddleLinkUnmarked) {
    V.ForceSegments({{3.0, 2, 0}, {1.7, 1, 0}});
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    ASSERT_EQ(V.Links.size(), 3u);
    const double left = V.Links[0].X;
    EXPECT_EQ(V.Links[1].Mark, QString());
    EXPECT_NEAR(V.Links[2].X - left, 60, 1e-9);
    EXPECT_EQ(V.Links[2].Length, 1.7);
    EXPECT_TRUE(TextsStartingWith(QStringLiteral("MID")).empty());
    EXPECT_EQ(TextsStartingWith(QStringLiteral("JNT")).size(), 1u);
}

TEST_F(SeriesDrawings, OneLinkWithASkewedInletRisingIsCutAtTheRightEndInSectionAndPlan) {
    // The slope lines 1:1.5 (12 across, 8 up); level pipe: the cut runs (D − 0.5) × 1.5 = 1.5 m.
    V.InletSlope = V.OutletSlope = TSegment2D{{0, 0}, {12, 8}};
    V.ForceEnds(1, 1);
    V.ForceGradient(1e-9);
    V.ForceSegments({{24.0, 1, 0}});
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    EXPECT_TRUE(V.Links.empty());
    // The bottom wall over the whole link, the top wall 1.5 m short of its right end.
    ASSERT_GE(V.Walls.size(), 2u);
    const std::vector<double>& bottom = V.Walls[V.Walls.size() - 2];
    const std::vector<double>& top = V.Walls.back();
    EXPECT_NEAR(bottom[3] - bottom[1], 240, 1e-6);
    EXPECT_NEAR(top[3] - top[1], 225, 1e-6);
    EXPECT_NEAR(top[1], bottom[1], 1e-6);
    // The end-link mark with the link's length, to the right.
    const std::vector<TDwgMakerCall> end = TextsStartingWith(QStringLiteral("END"));
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].Text, QStringLiteral("END-150-240"));
    EXPECT_GT(end[0].Args[0], (top[1] + top[3]) / 2);

    // In plan the cut is at the right end: the walls of the cut end at 24 − t1 = 24 − 0.375 m.
    Calls.clear();
    V.Walls.clear();
    TCadFrame plan;
    V.DrawPlan(*Maker, true, 0, -200, 0.01, 0.01, plan);
    ASSERT_EQ(V.Walls.size(), 4u);
    const double start = std::min(V.Walls[2][1], V.Walls[2][3]);
    EXPECT_NEAR(std::max(V.Walls[2][1], V.Walls[2][3]) - start, 240 - 3.75, 1e-6);
    EXPECT_NEAR(std::max(V.Walls[0][1], V.Walls[0][3]) - start, 240, 1e-6);
}

TEST_F(SeriesDrawings, BothEndsSkewedRisingMarkTheLeftEndLinkOnly) {
    V.InletSlope = V.OutletSlope = TSegment2D{{0, 0}, {12, 8}};
    V.ForceEnds(1, 1);
    V.ForceGradient(5);
    V.ForceSegments({{3.0, 4, 0}});
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    ASSERT_EQ(V.Links.size(), 2u);
    const std::vector<TDwgMakerCall> end = TextsStartingWith(QStringLiteral("END"));
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].Text, QStringLiteral("END-150-30"));
    EXPECT_LT(end[0].Args[0], V.Links[0].X);
}

// Four links of 3.0 m with both ends skewed, in plan: the joints at 3, 6 and 9 m each have their solid
// line a/2 = 0.4 m inside each of their two links, the skewed end links' included: 2.6, 3.4, 5.6, 6.4,
// 8.6 and 9.4 m from the left pipe end, across the whole pipe (its outer diameter).
TEST_F(SeriesDrawings, PlanJointsBesideSkewedEndLinksLieInsideTheirLinks) {
    V.InletSlope = V.OutletSlope = TSegment2D{{0, 0}, {12, 8}};
    V.ForceEnds(1, 1);
    V.ForceGradient(5);
    V.ForceSegments({{3.0, 4, 0}});
    ASSERT_NEAR(V.GetEndAllowance(), 0.8, 1e-9);
    TCadFrame plan;
    V.DrawPlan(*Maker, true, 0, -200, 0.01, 0.01, plan);
    ASSERT_FALSE(V.Walls.empty());
    double left = 1e300, top = -1e300, bottom = 1e300;
    for (const auto& w : V.Walls) {
        left = std::min({left, w[1], w[3]});
        top = std::max({top, w[2], w[4]});
        bottom = std::min({bottom, w[2], w[4]});
    }
    std::vector<double> solid;
    for (const TDwgMakerCall& c : Of("Line"))
        if (std::fabs(c.Args[0] - c.Args[2]) < 1e-9 && std::fabs(std::max(c.Args[1], c.Args[3]) - top) < 1e-6 &&
            std::fabs(std::min(c.Args[1], c.Args[3]) - bottom) < 1e-6)
            solid.push_back(std::round((c.Args[0] - left) / 10 * 1000) / 1000);
    std::sort(solid.begin(), solid.end());
    EXPECT_EQ(solid, (std::vector<double>{2.6, 3.4, 5.6, 6.4, 8.6, 9.4}));
}

TEST_F(SeriesDrawings, AtASkewedEndTheLevelLineStartsWhereTheCutReachesIt) {
    // The level line 0.8 m above the invert, the slope lines 12 across and 8 up, the pipe level: the cut
    // reaches it 12 × (0.8 − 0.5) / 8 = 0.45 m in from each skewed end.
    V.InletSlope = V.OutletSlope = TSegment2D{{0, 0}, {12, 8}};
    V.ForceSegments({{24.0, 1, 0}});
    V.ForceEnds(1, 1);
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    ASSERT_GE(V.Walls.size(), 2u);
    const std::vector<double>& bottom = V.Walls[V.Walls.size() - 2];
    const double left = std::min(bottom[1], bottom[3]);
    const double invert = bottom[2];
    int32_t found = 0;
    for (const TDwgMakerCall& c : Of("Line"))
        if (std::fabs(c.Args[0] - (left + 4.5)) < 1e-6 && std::fabs(c.Args[2] - (left + 240 - 4.5)) < 1e-6 &&
            std::fabs(c.Args[1] - (invert + 8)) < 1e-6 && std::fabs(c.Args[3] - (invert + 8)) < 1e-6)
            ++found;
    EXPECT_EQ(found, 1);
    // Vertical ends: the level line spans the pipe.
    Calls.clear();
    V.Walls.clear();
    V.ForceEnds(0, 0);
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    found = 0;
    for (const TDwgMakerCall& c : Of("Line"))
        if (std::fabs(c.Args[0] - left) < 1e-6 && std::fabs(c.Args[2] - (left + 240)) < 1e-6 &&
            std::fabs(c.Args[1] - (invert + 8)) < 1e-6)
            ++found;
    EXPECT_EQ(found, 1);
}

TEST_F(SeriesDrawings, ASlopeLineParallelToThePipeRaises) {
    V.InletSlope = V.OutletSlope = TSegment2D{{0, 0}, {12, 0}};
    V.ForceEnds(1, 1);
    V.ForceSegments({{3.0, 4, 0}});
    EXPECT_EQ(ErrorOf([&] { V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01); }),
              "Неверно задан проектный поперечник дороги");
}

TEST_F(SeriesDrawings, ALinkOfNoNumberDrawsNothing) {
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        V.DrawLinkSection(*Maker, QStringLiteral("MID-150-30"), 0, 0, 10, 10, 0, 0.003, bad, 1.5);
        V.DrawLinkSection(*Maker, QStringLiteral("MID-150-30"), 0, 0, 10, 10, bad, 0.003, 3.0, 1.5);
        DrawLinkPlan187(V, *Maker, 2, 0, 0, 10, 10, 0, 3.0, 0.8, bad, 3.0, true, true);
    }
    for (const TDwgMakerCall& c : Calls)
        for (double a : c.Args)
            EXPECT_TRUE(std::isfinite(a)) << c.Name;
}

// ---------------------------------------------------------------------------- 114 cross-section

namespace {

// A head row of series 114 of N pipes of 1.5 m with the cross-section's values: axes 2.0 m apart (32),
// the cushion 5.0 m wide (40) and 0.3 m thick (48), the backfill 12.0 m wide at its base (56) rising 1.0 m
// (64) and then 1.5 m (72).
QByteArray SectionHeadRow(int32_t holes) {
    QByteArray row = SeriesHeadRow(140, 120, holes, 1.5);
    for (const auto& [at, value] : {std::pair{32, 2.0}, std::pair{40, 5.0}, std::pair{48, 0.3}, std::pair{56, 12.0},
                                    std::pair{64, 1.0}, std::pair{72, 1.5}})
        qToLittleEndian<double>(value, row.data() + at);
    return row;
}

// Series 114 (profile "114x25", pipes of 1.5 m, one and two of them) with those head rows.
void FillSection114Library(TGofferedRoundCulvertConstruction114& c) {
    namespace g = gofferedguids;
    auto* kind = AddGroup(c, g::OrdinaryKind);
    auto* links = AddGroup(*AddGroup(*kind, g::Pipes), Profile114);
    AddGroup(*links, g::EvenEnds, 108, {KeyedRow(108, 1, 1.5, 1.0), KeyedRow(108, 2, 1.5, 1.0)});
    AddGroup(*AddGroup(*kind, g::Foundations), Profile114, 60,
             {KeyedRow(60, 1, 1.5, 3.0), KeyedRow(60, 2, 1.5, 3.0)});
    AddGroup(*AddGroup(*kind, g::Heads), Profile114, 140, {SectionHeadRow(1), SectionHeadRow(2)});
    auto* sheets = AddGroup(c, SheetsNode);
    AddGroup(*AddGroup(*sheets, FittingsNode), Profile114, 107, {KeyedRow(107, 1, 1.5, 5.0)});
    auto* node = AddGroup(*AddGroup(*sheets, g::Foundations), Profile114);
    AddGroup(*node, g::EvenEnds, 69, {SheetRow(69, 16, 1.5, 30.0, 2.5)});
}

class Series114CrossSection : public familytest::TRecordedDrawing, public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        familytest::AddRoadEmbankment(*Culvert, 106);
        FillSection114Library(Construction);
        V.SetConstruction(&Construction);
        V.SetProfile(1);
        V.ForceEnds(0, 0);
        StartRecording();
    }
    // The points of the last recorded call Name (pairs before its last Tail arguments): the bedding is
    // drawn after the base's cross-section.
    std::vector<TCadPos> PointsOf(const char* name, size_t tail) const {
        std::vector<TCadPos> points;
        for (const TDwgMakerCall& c : Calls)
            if (std::strcmp(c.Name, name) == 0) {
                points.clear();
                for (size_t k = 0; k + 1 + tail < c.Args.size(); k += 2)
                    points.push_back({c.Args[k], c.Args[k + 1]});
            }
        return points;
    }
    // The texts drawn after the backfill's fill (the bedding's dimensions; the base's come before).
    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (const TDwgMakerCall& c : Calls)
            if (std::strcmp(c.Name, "Hatch") == 0)
                texts.clear();
            else if (std::strcmp(c.Name, "TextEx") == 0)
                texts.push_back(c.Text);
        return texts;
    }

    TGofferedRoundCulvertConstruction114 Construction;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TTest114Variant V{&Culvert->GetVariants()};
    TCadFrame Rect;
};

void ExpectAt(const TCadPos& p, double x, double y) {
    EXPECT_NEAR(p.X, x, 1e-6);
    EXPECT_NEAR(p.Y, y, 1e-6);
}

} // namespace

TEST_F(Series114CrossSection, TwoPipesBackfillHoldsTheLeftCircleAndClosesAtTheInvert) {
    V.Force(2, 1.5);
    V.DrawCrossSection(*Maker, Rect, 0, 0, 0.02);
    // The cushion closes on the centre line at the invert: Xc and Yb.
    const std::vector<TCadPos> cushion = PointsOf("HatchFromFile", 2);
    ASSERT_EQ(cushion.size(), 4u);
    const double xc = cushion[3].X, yb = cushion[3].Y;
    ExpectAt(cushion[0], xc, yb - 6);
    ExpectAt(cushion[1], xc - 50, yb - 6);
    ExpectAt(cushion[2], xc - 56, yb);
    EXPECT_NEAR(xc, (Rect.Left + Rect.Right) / 2, 1e-9);

    // 20 units a metre; A = 2.5, q = 1.0 + 0.75; the left pipe's axis 1 m left of the centre line.
    const std::vector<TCadPos> backfill = PointsOf("Hatch", 3);
    ASSERT_GT(backfill.size(), 200u);
    ExpectAt(backfill[0], xc, yb + 50);
    ExpectAt(backfill[1], xc - 35, yb + 50);
    ExpectAt(backfill[2], xc - 100, yb + 20);
    ExpectAt(backfill[3], xc - 120, yb);
    ExpectAt(backfill[4], xc - 20, yb);
    ExpectAt(backfill[backfill.size() - 2], xc - 20, yb);
    ExpectAt(backfill.back(), xc, yb);
    double lowest = 1e300, highest = -1e300;
    for (size_t k = 4; k + 1 < backfill.size(); ++k) {
        EXPECT_NEAR(std::hypot(backfill[k].X - (xc - 20), backfill[k].Y - (yb + 15)), 15, 1e-6) << k;
        lowest = std::min(lowest, backfill[k].X);
        highest = std::max(highest, backfill[k].X);
    }
    // The points a degree of arc apart come within a sagitta of the circle's sides.
    EXPECT_NEAR(lowest, xc - 35, 5e-3);
    EXPECT_NEAR(highest, xc - 5, 5e-3);

    const std::vector<QString> texts = Texts();
    auto has = [&](const char* t) { return std::count(texts.begin(), texts.end(), QString::fromLatin1(t)); };
    // A − 2R, the base's half width beyond the pipe, the radius, a1, a2, half the cushion, its thickness and
    // half the backfill's base.
    EXPECT_EQ(has("1000"), 2);
    EXPECT_EQ(has("4250"), 1);
    EXPECT_EQ(has("750"), 1);
    EXPECT_EQ(has("1500"), 1);
    EXPECT_EQ(has("2500"), 1);
    EXPECT_EQ(has("300"), 1);
    EXPECT_EQ(has("6000"), 1);
    EXPECT_EQ(has("1:1"), 2);
    EXPECT_EQ(has("1:5"), 0);
}

TEST_F(Series114CrossSection, OnePipeBackfillFollowsTheLeftHalfUpToTheCrown) {
    V.Force(1, 1.5);
    V.DrawCrossSection(*Maker, Rect, 0, 0, 0.02);
    const std::vector<TCadPos> cushion = PointsOf("HatchFromFile", 2);
    ASSERT_EQ(cushion.size(), 4u);
    const double xc = cushion[3].X, yb = cushion[3].Y;
    const std::vector<TCadPos> backfill = PointsOf("Hatch", 3);
    ASSERT_GT(backfill.size(), 100u);
    ExpectAt(backfill[1], xc - 15, yb + 50);
    ExpectAt(backfill[4], xc, yb);
    ExpectAt(backfill.back(), xc, yb + 30);
    for (size_t k = 4; k < backfill.size(); ++k) {
        EXPECT_LE(backfill[k].X, xc + 1e-9) << k;
        EXPECT_NEAR(std::hypot(backfill[k].X - xc, backfill[k].Y - (yb + 15)), 15, 1e-6) << k;
    }
    const std::vector<QString> texts = Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("750")), 1);
}

// Series 187: the bedding of two pipes of 1.5 m from the head row (axes 0.32 m apart, the backfill's and
// bed's base 0.40 m, the cushion 0.48 m wide and 0.56 m thick, the bed 0.64 m high; the fixture's values):
// the cushion's outline has the bed's 1:1 side and the cushion's top runs to the centre line.
TEST_F(SeriesDrawings, Series187CrossSectionHasTheBedSideAndTheCushionTopToTheCentreLine) {
    V.Force(2, 1.5, 3.0);
    V.DrawCrossSection(*Maker, Rect, 0, 0, 0.02);
    std::vector<double> cushion;
    for (const TDwgMakerCall& c : Calls)
        if (std::strcmp(c.Name, "HatchFromFile") == 0)
            cushion = c.Args;
    ASSERT_GE(cushion.size(), 12u);
    // The last point closes on the centre line at the bed height: Xc; the third is the cushion's top corner.
    const double xc = cushion[cushion.size() - 4];
    const double yTop = cushion[5];
    bool toCentre = false;
    for (const TDwgMakerCall& c : Of("Line"))
        if (std::fabs(c.Args[0] - cushion[4]) < 1e-9 && std::fabs(c.Args[1] - yTop) < 1e-9 &&
            std::fabs(c.Args[2] - xc) < 1e-9 && std::fabs(c.Args[3] - yTop) < 1e-9)
            toCentre = true;
    EXPECT_TRUE(toCentre);
    EXPECT_NEAR(cushion[4], xc - 20 * (0.24 + 0.56), 1e-9);
    for (const TDwgMakerCall& c : Calls)
        for (double a : c.Args)
            EXPECT_TRUE(std::isfinite(a)) << c.Name;
}
