// The corrugated pipes' sheet drawings by the builder's recorded calls: the corrugated wall of the general
// kind's profile, the long section's heads, bedding and backfill, the plan's screen blocks and the inlet
// facade, on a culvert under a 6 m embankment.
#include "GeneralFixture.h"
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
#include <optional>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

constexpr double Pi = std::numbers::pi;

// A variant with the head dimensions of the sheets set by the test, its ends 12 m either side of the axis,
// the channel pitching's extents 0 and no pitching drawn by the base.
class TDrawVariant : public TTestGofferedVariant {
public:
    using TTestGofferedVariant::TTestGofferedVariant;
    double LongParams[5] = {1.0, 0.3, 2.6, 0.6, 0.5};
    int32_t PlanBlocks = 2;
    double PlanParams[3] = {4.0, 1.2, 0.6};
    int32_t FacadeBlocks = 2;
    double FacadeParams[4] = {4.0, 1.5, 1.0, 0.3};
    std::optional<double> Frost;
    std::optional<TSegment2D> InletSlope;

    void GetLongSectionHeadParams(double& a, double& b, double& c, double& d, double& e) override {
        a = LongParams[0];
        b = LongParams[1];
        c = LongParams[2];
        d = LongParams[3];
        e = LongParams[4];
    }
    void GetPlanHeadParams(int32_t& count, double& a, double& b, double& c) override {
        count = PlanBlocks;
        a = PlanParams[0];
        b = PlanParams[1];
        c = PlanParams[2];
    }
    void GetFacadeParams(int32_t& count, double& a, double& b, double& c, double& d) override {
        count = FacadeBlocks;
        a = FacadeParams[0];
        b = FacadeParams[1];
        c = FacadeParams[2];
        d = FacadeParams[3];
    }
    double GetFrostFoundationDepth(int32_t type, double frost) override {
        return Frost ? *Frost : TTestGofferedVariant::GetFrostFoundationDepth(type, frost);
    }
    TSegment2D GetInletSlope() override { return InletSlope ? *InletSlope : TTestGofferedVariant::GetInletSlope(); }
    double SectionParams[3] = {3.0, 0.8, 0.4};
    void GetSectionParams(double& a, double& b, double& c) override {
        a = SectionParams[0];
        b = SectionParams[1];
        c = SectionParams[2];
    }
    double GetTotalLength() override { return 24.0; }
    double GetInChannelPitchingArea() override { return 0; }
    bool IsPitchingEnabled() override { return false; }
};

class GofferedDrawings : public familytest::TRecordedDrawing, public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        familytest::AddRoadEmbankment(*Culvert, 106);
        V.SetConstruction(&Construction);
        V.Force(1, 2.0);
        V.Wall = 0.1;
        V.ForceChannel(100);
        V.ForceGradient(0);
        V.InletOffset = 12;
        V.OutletOffset = 12;
        V.FoundationDepth = 0.5;
        V.SetInSlopePitching(-1);
        V.SetOutSlopePitching(-1);
        V.SetInChannelPitching(-1);
        V.SetOutChannelPitching(-1);
        StartRecording();
    }
    std::vector<TDwgMakerCall> Texts(const QString& text) const {
        std::vector<TDwgMakerCall> found;
        for (const TDwgMakerCall& c : Of("TextEx"))
            if (c.Text == text)
                found.push_back(c);
        return found;
    }

    TTestGofferedConstruction Construction;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TDrawVariant V{&Culvert->GetVariants()};
    TCadFrame Rect;
};

// ------------------------------------------------------------------------------------------------ wall

class GofferedWall : public familytest::TRecordedDrawing, public testing::Test {
protected:
    void SetUp() override {
        V.SetConstruction(General.get());
        StartRecording();
    }
    std::unique_ptr<TGofferedRoundCulvertConstruction> General = TGofferedRoundCulvertConstruction::CreateGeneral();
    TTestGeneralVariant V{nullptr};
};

void ExpectArc(const TDwgMakerCall& arc, double x, double y, double radius, double from, double to) {
    ASSERT_STREQ(arc.Name, "Arc");
    EXPECT_NEAR(arc.Args[0], x, 1e-9);
    EXPECT_NEAR(arc.Args[1], y, 1e-9);
    EXPECT_NEAR(arc.Args[2], radius, 1e-9);
    EXPECT_NEAR(arc.Args[3], from, 1e-9);
    EXPECT_NEAR(arc.Args[4], to, 1e-9);
}

} // namespace

// The general kind's profile (R 39.3, H 32.5, P 65): B = 41.95, C = 33.56, E = 31.44, G = 15.72 mm. A
// level wall of 1 m at HS = VS = 1: 15 arcs, crest first (centre 23.58 mm under the line), trough next
// (centre 25.17 mm over it), the last a crest centred 941.44 mm along and ending at 972.88 mm. Given
// right to left it draws the same arcs.
TEST_F(GofferedWall, ALevelWallOfTheGeneralProfile) {
    V.DrawCorrugatedWall(*Maker, 1, 0, 0, 1, 0, 1, 1, 0);
    ASSERT_EQ(Calls.size(), 15u);
    const double crest = std::asin(31.44 / 39.3) * 180 / Pi;
    const double trough = std::asin(33.56 / 41.95) * 180 / Pi;
    ExpectArc(Calls[0], 0.03144, -0.02358, 0.0393, 90 - crest, 90 + crest);
    ExpectArc(Calls[1], 0.09644, 0.02517, 0.04195, 270 - trough, 270 + trough);
    ExpectArc(Calls[14], 0.94144, -0.02358, 0.0393, 90 - crest, 90 + crest);
    EXPECT_NEAR(Calls[14].Args[0] + Calls[14].Args[2] * std::cos(Calls[14].Args[3] * Pi / 180), 0.97288, 1e-9);
    const std::vector<TDwgMakerCall> forward = Calls;
    Calls.clear();
    V.DrawCorrugatedWall(*Maker, 1, 1, 0, 0, 0, 1, 1, 0);
    ASSERT_EQ(Calls.size(), forward.size());
    for (size_t k = 0; k < Calls.size(); ++k)
        EXPECT_EQ(Calls[k].Args, forward[k].Args) << k;
}

// A vertical wall runs up from (X1, Y1) whatever Y2 is, its radii scaled by HS (2): the first crest is
// centred 2 · 23.58 mm to the +x side and 2 · 31.44 mm up.
TEST_F(GofferedWall, AVerticalWallGrowsY) {
    V.DrawCorrugatedWall(*Maker, 1, 5, 5, 5, 4, 2, 1, 0);
    ASSERT_EQ(Calls.size(), 15u);
    const double crest = std::asin(31.44 / 39.3) * 180 / Pi;
    ExpectArc(Calls[0], 5 + 2 * 0.02358, 5 + 2 * 0.03144, 2 * 0.0393, 180 - crest, 180 + crest);
}

// Thickness 0.003: the two end lines first, then each arc twice, the second 3 mm further to the side of
// Side × the normal (down for a level wall, Side +1); a wall shorter than half a half pitch has no arc.
TEST_F(GofferedWall, ThicknessDoublesTheWaveAndShortWallsHaveNone) {
    V.DrawCorrugatedWall(*Maker, 1, 0, 0, 1, 0, 1, 1, 0.003);
    ASSERT_EQ(Calls.size(), 2u + 30u);
    EXPECT_STREQ(Calls[0].Name, "Line");
    EXPECT_EQ(Calls[0].Args, (std::vector<double>{0, 0, 0, -0.003}));
    EXPECT_EQ(Calls[1].Args, (std::vector<double>{1, 0, 1, -0.003}));
    EXPECT_NEAR(Calls[3].Args[1] - Calls[2].Args[1], -0.003, 1e-12);
    EXPECT_EQ(Calls[3].Args[0], Calls[2].Args[0]);
    Calls.clear();
    V.DrawCorrugatedWall(*Maker, 1, 0, 0, 0.03, 0, 1, 1, 0);
    EXPECT_TRUE(Calls.empty());
    // No finite length, no wall.
    V.DrawCorrugatedWall(*Maker, 1, 0, 0, 1, 0, 0, 1, 0);
    V.DrawCorrugatedWall(*Maker, 1, 0, 0, std::nan(""), 0, 1, 1, 0);
    EXPECT_TRUE(Calls.empty());
}

// ---------------------------------------------------------------------------------------- long section

// A design section without points: nothing at all, not even the base's section.
TEST_F(GofferedDrawings, LongSectionOfAnEmptyDesignSectionDrawsNothing) {
    Culvert->ClearFgSection();
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    EXPECT_TRUE(Calls.empty());
}

// g = 0: the left end takes the outlet head type (a bulkhead, type 2) and the right the inlet's (a screen
// block, type 0). The bulkhead: "1:0.75" right-aligned at −53.13° and left-aligned at +53.13°, its bottom
// 3.8 − 1.5 · 1.2 = 2.0 m wide ("2000"), northern 0.2 m wider ("2200"); the screen block's "1:1" at −45°;
// one open bedding outline filled with the concrete pattern; the backfill label over "песком".
TEST_F(GofferedDrawings, LongSectionHeadsBeddingAndBackfill) {
    V.ForceEnds(0, 2);
    V.Frost = 1.2;
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    const auto slope = Texts(QStringLiteral("1:0.75"));
    ASSERT_EQ(slope.size(), 2u);
    EXPECT_EQ(slope[0].Args[0], 2);
    EXPECT_NEAR(slope[0].Args[4], -53.130102354, 1e-6);
    EXPECT_EQ(slope[1].Args[0], 0);
    EXPECT_NEAR(slope[1].Args[4], 53.130102354, 1e-6);
    EXPECT_EQ(Texts(QStringLiteral("2000")).size(), 1u);
    EXPECT_EQ(Texts(QStringLiteral("1200")).size(), 1u);
    const auto oneToOne = Texts(QStringLiteral("1:1"));
    ASSERT_EQ(oneToOne.size(), 1u);
    EXPECT_EQ(oneToOne[0].Args[4], -45);
    const auto concrete = Of("HatchFromFile");
    ASSERT_EQ(concrete.size(), 1u);
    // The bulkhead's 2 points, the screen block's trench 3, block 3 and cut-off 2.
    EXPECT_EQ(concrete[0].Args.size(), 2u * 10 + 2);
    const auto border = Texts(QStringLiteral("Граница засыпки"));
    const auto sand = Texts(QStringLiteral("песком"));
    ASSERT_EQ(border.size(), 1u);
    ASSERT_EQ(sand.size(), 1u);
    EXPECT_EQ(border[0].Args[1], sand[0].Args[1]);
    EXPECT_NEAR(border[0].Args[2] - sand[0].Args[2], 1 + Maker->TextHeight, 1e-9);
    const auto sandHatch = Of("Hatch");
    ASSERT_FALSE(sandHatch.empty());
    EXPECT_EQ(sandHatch.back().Args[8], 16);

    Calls.clear();
    V.SetNorthern(true);
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    EXPECT_EQ(Texts(QStringLiteral("2200")).size(), 1u);
}

// Pipes up to 4.0 m get heads; from 4.01 m plain ends with "500" under each and a bedding of six points.
TEST_F(GofferedDrawings, LongSectionOfALargePipeHasPlainEnds) {
    V.ForceEnds(0, 0);
    V.Force(1, 4.0);
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    EXPECT_TRUE(Texts(QStringLiteral("500")).empty());
    EXPECT_EQ(Texts(QStringLiteral("1:1")).size(), 2u);
    Calls.clear();
    V.Force(1, 4.01);
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    EXPECT_EQ(Texts(QStringLiteral("500")).size(), 2u);
    EXPECT_TRUE(Texts(QStringLiteral("1:1")).empty());
    const auto concrete = Of("HatchFromFile");
    ASSERT_EQ(concrete.size(), 1u);
    EXPECT_EQ(concrete[0].Args.size(), 2u * 6 + 2);
}

// A bulkhead at the left end with g = 0 stands on the inlet channel's layer (0.18, 0.2, 0.175 by type):
// the outline's last two points (B6, B7) lie that much less the wall (0.1) apart, at 1:100.
TEST_F(GofferedDrawings, LongSectionBulkheadStandsOnTheInletChannelLayer) {
    V.ForceEnds(0, 2);
    const double layers[3] = {0.18, 0.2, 0.175};
    for (int32_t type = 0; type < 3; ++type) {
        SCOPED_TRACE(type);
        Calls.clear();
        V.SetInChannelPitching(type);
        V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
        std::optional<TDwgMakerCall> outline;
        for (const TDwgMakerCall& c : Calls)
            if (std::strcmp(c.Name, "Hatch") == 0 && c.Args.size() == 12 + 3 && c.Args[12] == 8) {
                outline = c;
                break;
            }
        ASSERT_TRUE(outline);
        EXPECT_NEAR(outline->Args[9] - outline->Args[11], (0.1 - layers[type]) * 10, 1e-9);
    }
}

// An embankment slope parallel to the backfill line raises "Неверно задан проектный поперечник дороги",
// keeping the heads and bedding drawn.
TEST_F(GofferedDrawings, LongSectionOfAParallelSlopeRaisesKeepingWhatWasDrawn) {
    V.ForceEnds(0, 0);
    V.InletSlope = TSegment2D{{-20, 101}, {-10, 101}};
    EXPECT_EQ(ErrorOf([&] { V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01); }),
              "Неверно задан проектный поперечник дороги");
    EXPECT_EQ(Of("HatchFromFile").size(), 1u);
    EXPECT_TRUE(Texts(QStringLiteral("Граница засыпки")).empty());
}

// ------------------------------------------------------------------------------------------------ plan

// Bulkhead ends (types 2, 3) add nothing to the base's plan.
TEST_F(GofferedDrawings, PlanOfBulkheadEndsIsTheBasesPlan) {
    V.ForceEnds(2, 3);
    V.DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, Rect);
    const std::vector<TDwgMakerCall> own = Calls;
    Calls.clear();
    V.TCulvertVariant::DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, Rect);
    EXPECT_EQ(own.size(), Calls.size());
}

// g = 0: the left end takes the outlet's screen block. Its first line is the cut-off's outer side at
// x = −0.3 from bw/2 down to −(bw/2 − 0.1) for an even block count (2: bw 2.9) and to −bw/2 for an odd one
// (3: bw 4.3); the cross line x = 0 stops at the first pipe's top edge, the first pipe on +y.
TEST_F(GofferedDrawings, PlanScreenBlockJointStepAndPipeOpenings) {
    V.ForceEnds(2, 0);
    V.Force(2, 2.0);
    V.PlanParams[0] = 8.0;
    V.TCulvertVariant::DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, Rect);
    const size_t base = Calls.size();
    Calls.clear();
    V.DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, Rect);
    ASSERT_GT(Calls.size(), base);
    const TDwgMakerCall& side = Calls[base];
    ASSERT_STREQ(side.Name, "Line");
    EXPECT_NEAR(side.Args[0], side.Args[2], 1e-9);
    EXPECT_NEAR(side.Args[1] - side.Args[3], 10 * (2.9 - 0.1), 1e-9);
    // The cross line at x = 0 from A2/2 (4.0) to the first pipe's top (spacing 3.0: 1.5 + 1.0).
    bool found = false;
    for (size_t k = base; k < Calls.size(); ++k)
        if (std::strcmp(Calls[k].Name, "Line") == 0 && std::fabs(Calls[k].Args[1] - Calls[k].Args[3] - 15) < 1e-9 &&
            std::fabs(Calls[k].Args[0] - Calls[k].Args[2]) < 1e-9) {
            found = true;
            break;
        }
    EXPECT_TRUE(found);
    Calls.clear();
    V.PlanBlocks = 3;
    V.DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, Rect);
    EXPECT_NEAR(Calls[base].Args[1] - Calls[base].Args[3], 10 * 4.3, 1e-9);
}

// ---------------------------------------------------------------------------------------------- facade

// Four circles per pipe; the diameter text at 30°, D/2 = 1 unit above the centre; one pipe: no spacing
// dimension and no dashed line between pipes; a bulkhead inlet: no head lines, the same circles.
TEST_F(GofferedDrawings, FacadeCirclesDimensionsAndTheScreenBlock) {
    V.ForceEnds(0, 0);
    V.Force(2, 2.0);
    V.DrawInletFacade(*Maker, Rect, 0, 0, 0.02);
    const auto circles = Of("Circle");
    ASSERT_EQ(circles.size(), 8u);
    EXPECT_NEAR(circles[0].Args[2], 20, 1e-9);
    EXPECT_NEAR(circles[1].Args[2], 10 * (2.0 - 0.005), 1e-9);
    EXPECT_NEAR(circles[2].Args[2], 20 * 1.1, 1e-9);
    EXPECT_NEAR(circles[3].Args[2], 10 * 2.005, 1e-9);
    const auto diameter = Texts(QStringLiteral("2000"));
    ASSERT_EQ(diameter.size(), 2u);
    EXPECT_EQ(diameter[0].Args[4], 30);
    EXPECT_NEAR(diameter[0].Args[2] - circles[0].Args[1], 1.0, 1e-9);
    EXPECT_EQ(Texts(QStringLiteral("3000")).size(), 1u);
    const size_t withBlock = Of("Line").size();

    Calls.clear();
    V.Force(1, 2.0);
    V.DrawInletFacade(*Maker, Rect, 0, 0, 0.02);
    EXPECT_EQ(Of("Circle").size(), 4u);
    EXPECT_TRUE(Texts(QStringLiteral("3000")).empty());

    Calls.clear();
    V.Force(2, 2.0);
    V.ForceEnds(2, 0);
    V.DrawInletFacade(*Maker, Rect, 0, 0, 0.02);
    EXPECT_EQ(Of("Circle").size(), 8u);
    EXPECT_LT(Of("Line").size(), withBlock);
}

// ------------------------------------------------------------------------------------- cross-section

namespace {

// The hatches of a built-in pattern, by their pattern (the third value from the end).
std::vector<TDwgMakerCall> HatchesOf(const std::vector<TDwgMakerCall>& hatches, int32_t pattern) {
    std::vector<TDwgMakerCall> found;
    for (const TDwgMakerCall& c : hatches)
        if (c.Args.size() >= 3 && c.Args[c.Args.size() - 3] == pattern)
            found.push_back(c);
    return found;
}

} // namespace

// The title and "1:100" at 0.01; the rectangle reaches down by the structure (2.1), the foundation (0.5)
// and the frost depth (1.2) at the scale, and 60 units of margins: −98. One pipe with a screen block fills
// the outer piece (pattern 1) and the foundation (concrete) only.
TEST_F(GofferedDrawings, CrossSectionOfOnePipeWithAScreenBlock) {
    V.ForceEnds(0, 0);
    V.Frost = 1.2;
    V.DrawCrossSection(*Maker, Rect, 0, 0, 0.01);
    const auto texts = Of("Text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, QStringLiteral("Поперечный разрез"));
    EXPECT_EQ(texts[1].Text, QStringLiteral("1:100"));
    EXPECT_NEAR(Rect.Bottom, -98, 1e-9);
    EXPECT_NEAR(Rect.Right, 40, 1e-9);
    EXPECT_EQ(HatchesOf(Of("Hatch"), 1).size(), 1u);
    EXPECT_EQ(Of("HatchFromFile").size(), 1u);
    EXPECT_EQ(Of("Circle").size(), 4u);
    // The screen block's width (3.0) and the pit's (1.0) by halves, the frost depth.
    EXPECT_EQ(Texts(QStringLiteral("1500")).size(), 1u);
    EXPECT_EQ(Texts(QStringLiteral("500")).size(), 1u);
    EXPECT_EQ(Texts(QStringLiteral("1200")).size(), 1u);
}

// Two pipes: the central piece of the screen block starts at the centre line (x 20), and the outer piece
// follows; the spacing is dimensioned once.
TEST_F(GofferedDrawings, CrossSectionOfTwoPipesStartsAtTheCentreLine) {
    V.ForceEnds(0, 0);
    V.Force(2, 2.0);
    V.Frost = 1.2;
    V.DrawCrossSection(*Maker, Rect, 0, 0, 0.01);
    const auto pieces = HatchesOf(Of("Hatch"), 1);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0].Args[0], 20, 1e-9);
    EXPECT_EQ(pieces[0].Args.back(), -pieces[1].Args.back());
    EXPECT_EQ(Texts(QStringLiteral("3000")).size(), 1u);
    EXPECT_EQ(Of("Circle").size(), 8u);
}

// A bulkhead of one pipe: its outline starts at the centre pipe's bottom on the outer circle (radius
// 1.1025: 10 · 0.1025 under the base line at −56), hatched twice with pattern 8; head type 4 adds the
// chamfer, fills it as concrete and dimensions the frost depth level, the head's height and its width.
TEST_F(GofferedDrawings, CrossSectionOfABulkheadAndItsChamferedKind) {
    V.ForceEnds(2, 2);
    V.Frost = 1.2;
    V.DrawCrossSection(*Maker, Rect, 0, 0, 0.01);
    const auto fills = HatchesOf(Of("Hatch"), 8);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_NEAR(fills[0].Args[0], 20, 1e-9);
    EXPECT_NEAR(fills[0].Args[1], -56 - 1.025, 1e-9);
    EXPECT_TRUE(Of("HatchFromFile").empty());
    EXPECT_EQ(Texts(QStringLiteral("500")).size(), 1u);
    ASSERT_EQ(Texts(QStringLiteral("1200")).size(), 1u);
    EXPECT_EQ(Texts(QStringLiteral("1200"))[0].Args[4], 90);

    Calls.clear();
    V.ForceEnds(4, 4);
    V.DrawCrossSection(*Maker, Rect, 0, 0, 0.01);
    EXPECT_TRUE(HatchesOf(Of("Hatch"), 8).empty());
    EXPECT_EQ(Of("HatchFromFile").size(), 1u);
    EXPECT_EQ(Texts(QStringLiteral("500")).size(), 2u);
    ASSERT_EQ(Texts(QStringLiteral("1200")).size(), 1u);
    EXPECT_EQ(Texts(QStringLiteral("1200"))[0].Args[4], 0);
}

// Out-of-proportion input gives numbers on the sheet: a frost depth of 3.0 narrows the bulkhead's bottom
// below nothing (3.8 − 4.5), drawn as 0 wide; a head 1.0 m tall over a pipe of 0.5 m clamps the arc's angle
// and the height's root in the cross-section, and the facade's head lines over it.
TEST_F(GofferedDrawings, OutOfProportionHeadsDrawOnlyNumbers) {
    V.ForceEnds(0, 2);
    V.Frost = 3.0;
    V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    EXPECT_TRUE(Texts(QStringLiteral("-700")).empty());
    EXPECT_FALSE(Texts(QStringLiteral("0")).empty());
    EXPECT_EQ(Texts(QStringLiteral("3000")).size(), 1u);
    V.Force(1, 0.5);
    V.ForceEnds(2, 2);
    V.DrawCrossSection(*Maker, Rect, 200, 0, 0.02);
    V.ForceEnds(0, 0);
    V.FacadeParams[2] = 3.0;
    V.DrawInletFacade(*Maker, Rect, 300, 0, 0.02);
    V.DrawCrossSection(*Maker, Rect, 400, 0, 0.02);
    for (const TDwgMakerCall& c : Calls)
        for (double a : c.Args)
            ASSERT_TRUE(std::isfinite(a)) << c.Name;
}
