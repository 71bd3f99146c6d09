// Pitching geometry of a variant on the test family: the slope end points, the points of a side, the
// slope pitching lengths, the layer thicknesses and the pit and frost volumes. The family's heads: inlet
// structure 2.1 m with setback 0.35, outlet structure 2.2 m with setback 0.45, headwater depth 1.05,
// footings 1.3 (inlet) and 1.4 m (outlet) deep, 1.1 and 1.2 m long, foundation depth 0.6 m. Its pitching
// rows of hole size 1.5 hold at byte n the value n. The embankment of the fixture: slopes 1:1.5 from
// the toes at ±15 (level 100) up to the road edges at ±6 (level 106).
#include "VariantGeometryFixture.h"

#include "culverts/model/CulvertsPitchingRoutines.h"
#include "support/TestSupport.h"

#include <cmath>

using namespace geometrytest;

namespace {

constexpr double Eps = 1e-9;

void ExpectPoint(const TCadPos& p, double x, double y, double eps = Eps) {
    EXPECT_NEAR(p.X, x, eps);
    EXPECT_NEAR(p.Y, y, eps);
}

class VariantPitchingTest : public VariantFixture {
protected:
    // A level pipe with its ends 16 m left and right of the axis.
    TKnobVariant* LevelVariant() {
        TKnobVariant* v = Variant();
        v->SetGradient(0);
        v->InletEnd = 16;
        v->OutletEnd = 16;
        return v;
    }
};

} // namespace

TEST_F(VariantPitchingTest, SlopeEndPointsOfALevelPipe) {
    TKnobVariant* v = LevelVariant();
    v->SetInSlopePitching(0);
    // Side 0 is the inlet of a level pipe: the height is the inlet slope pitching's (row 0 byte 88).
    ExpectPoint(v->GetSlopeEndPoint(0), -15 + 1.5 * 88, 188);
    // Side 1 is the outlet, without pitching there: height 0, the toe.
    ExpectPoint(v->GetSlopeEndPoint(1), 15, 100);
    v->SetOutSlopePitching(0);
    ExpectPoint(v->GetSlopeEndPoint(1), 15 - 1.5 * 172, 272);
    // Without inlet slope pitching the headwater depth plus 0.25 still rules the inlet side.
    v->SetInSlopePitching(-1);
    ExpectPoint(v->GetSlopeEndPoint(0), -15 + 1.5 * 1.3, 101.3);

    // The tops of the head structures on the slopes: inlet head at side 0, outlet head at side 1.
    ExpectPoint(v->GetSlopeEndPointB(0), -15 + 1.5 * 2.1, 102.1);
    ExpectPoint(v->GetSlopeEndPointB(1), 15 - 1.5 * 2.2, 102.2);
    // The outer top corners of the heads: the pipe end moved in by the head setback.
    ExpectPoint(v->GetSlopeEndPointC(0), -16 + 0.35, 102.1);
    ExpectPoint(v->GetSlopeEndPointC(1), 16 - 0.45, 102.2);
}

TEST_F(VariantPitchingTest, EndPointsOfARisingPipe) {
    TKnobVariant* v = LevelVariant();
    v->SetGradient(10);
    const double k = 0.01, r = std::sqrt(1.0001);
    // Water flows to -x: the left head is the outlet head (2.2 m, setback 0.45), the right one the inlet.
    double x = (-16 + 0.45) / r - k * 2.2 / r;
    ExpectPoint(v->GetSlopeEndPointC(0), x, 100 + k * x + 2.2 / r);
    x = (16 - 0.35) / r - k * 2.1 / r;
    ExpectPoint(v->GetSlopeEndPointC(1), x, 100 + k * x + 2.1 / r);
    // The right slope runs (15, 100)-(6, 106); the outlet pitching height 0 at the left side and the
    // inlet head height at the right side lie on lines parallel to the pipe bottom.
    const TCadPos b = v->GetSlopeEndPointB(1);
    EXPECT_NEAR(b.Y, 100 + k * b.X + 2.1 / r, Eps);
    EXPECT_NEAR(b.Y, 100 + (15 - b.X) / 1.5, Eps);
}

TEST_F(VariantPitchingTest, PipeEndAtSide) {
    TKnobVariant* v = LevelVariant();
    v->SetInSlopePitching(0);
    TCadPos a, b, c;
    // A pitched side: the three slope end points.
    v->GetPipeEndAtSide(a, b, c, 0);
    EXPECT_EQ(a, v->GetSlopeEndPoint(0));
    EXPECT_EQ(b, v->GetSlopeEndPointB(0));
    EXPECT_EQ(c, v->GetSlopeEndPointC(0));
    EXPECT_NE(a, c);
    // The outlet side without pitching: the head corner three times.
    v->GetPipeEndAtSide(a, b, c, 1);
    EXPECT_EQ(a, v->GetSlopeEndPointC(1));
    EXPECT_EQ(b, a);
    EXPECT_EQ(c, a);
    // A rising pipe turns the sides round: side 0 is now the outlet, without pitching.
    v->SetGradient(10);
    v->GetPipeEndAtSide(a, b, c, 0);
    EXPECT_EQ(a, v->GetSlopeEndPointC(0));
    EXPECT_EQ(b, a);
    v->GetPipeEndAtSide(a, b, c, 1);
    EXPECT_EQ(a, v->GetSlopeEndPoint(1));
    EXPECT_EQ(b, v->GetSlopeEndPointB(1));
}

TEST_F(VariantPitchingTest, SlopePitchingLengths) {
    TKnobVariant* v = LevelVariant();
    EXPECT_EQ(v->GetInSlopePitchingQuantityA(), 0);
    EXPECT_EQ(v->GetInSlopePitchingQuantityB(), 0);
    EXPECT_EQ(v->GetOutSlopePitchingQuantityA(), 0);
    EXPECT_EQ(v->GetOutSlopePitchingQuantityB(), 0);
    v->SetInSlopePitching(0);
    // A = (117, 188) at side 0; the pipe end (-16, 100); the head corner C = (-15.65, 102.1).
    EXPECT_NEAR(v->GetInSlopePitchingQuantityA(), std::hypot(133, 88), Eps);
    EXPECT_NEAR(v->GetInSlopePitchingQuantityB(), std::hypot(117 + 15.65, 188 - 102.1), Eps);
    EXPECT_EQ(v->GetOutSlopePitchingQuantityA(), 0);
    v->SetOutSlopePitching(0);
    // A = (-243, 272) at side 1; the pipe end (16, 100); C = (15.55, 102.2).
    EXPECT_NEAR(v->GetOutSlopePitchingQuantityA(), std::hypot(259, 172), Eps);
    EXPECT_NEAR(v->GetOutSlopePitchingQuantityB(), std::hypot(243 + 15.55, 272 - 102.2), Eps);
}

TEST_F(VariantPitchingTest, LayerThicknesses) {
    TKnobVariant* v = LevelVariant();
    struct Case {
        int32_t Type;
        double Slope, Channel, Base;
    };
    // Type 3 of the channel reads byte 60 of the type-3 pitching row of the outlet head type.
    const Case cases[] = {{-1, 0, 0, 0},           {0, 0.08, 0.12, 0.08}, {1, 0.1, 0.12, 0.1},
                          {2, 0.075, 0.15, 0.075}, {3, 0.5, 60, 0.08},    {4, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        EXPECT_EQ(v->GetSlopePitchingThickness(c.Type), c.Slope);
        EXPECT_EQ(v->GetChannelPitchingThickness(c.Type), c.Channel);
        EXPECT_EQ(v->GetPitchingBaseThickness(c.Type), c.Base);
    }
}

TEST_F(VariantPitchingTest, PitVolume) {
    TKnobVariant* v = LevelVariant();
    v->EndsLength = 0;
    EXPECT_EQ(v->GetPitVolume(), 0);
    // The slope points (±15, 100) moved 0.6 m down under ground at 100: 30 x 0.6 m², 5 hole heights of
    // 1.5 m wide.
    v->EndsLength = 30;
    EXPECT_NEAR(v->GetPitVolume(), 18 * 5 * 1.5, 1e-9);
    // A pit width below 1 is taken as it is.
    v->SetPitWidth(0.5);
    EXPECT_NEAR(v->GetPitVolume(), 18 * 0.5 * 1.5, 1e-9);
    // Ground without a point right of the pit's left end.
    Culvert->ClearEgSection();
    Culvert->AddEgSectionPoint(-40, 100, 0);
    Culvert->AddEgSectionPoint(-20, 100, 0);
    EXPECT_EQ(testsupport::ErrorOf([&] { v->GetPitVolume(); }), "Неверно задан поперечный профиль земли");
}

TEST_F(VariantPitchingTest, FrostDeepening) {
    TKnobVariant* v = LevelVariant();
    // Both footings (1.3 and 1.4 m) at least 0.25 m deeper than the frost depth.
    Culvert->SetFrostZone(1.05);
    EXPECT_EQ(v->CalcFrostDeepening(), 0);
    // Only the inlet footing (the right head of a level pipe) is too shallow: the rectangle under it
    // 1.1 m x 0.12 m (down to the foundation level 1.42 m under the head) and the wedge at 0.75 up to
    // 0.6 m under the head: 0.2004 m².
    Culvert->SetFrostZone(1.1);
    ASSERT_NEAR(v->GetUpperHeadLevel() - v->GetInletFoundationDepth(), 1.42, 1e-9);
    EXPECT_NEAR(v->CalcFrostDeepening(), 0.2004 * 5 * 1.5, 1e-9);
    // A pit width below 1 counts as 1 here.
    v->SetPitWidth(0.5);
    EXPECT_NEAR(v->CalcFrostDeepening(), 0.2004 * 1 * 1.5, 1e-9);
    // With a deeper frost both heads count. The inlet head's foundation goes down to the frost depth
    // plus 0.25 (1.45 m under the head): 1.1 x 0.15 + 0.7 x 0.1125 + 0.15 x 0.1125 / 2. The left
    // (outlet) head's: 1.2 x (1.52 - 1.4) + 0.8 x 0.09 + 0.12 x 0.09 / 2.
    Culvert->SetFrostZone(1.2);
    ASSERT_NEAR(v->GetUpperHeadLevel() - v->GetInletFoundationDepth(), 1.45, 1e-9);
    ASSERT_NEAR(v->GetLowerHeadLevel() - v->GetOutletFoundationDepth(), 1.52, 1e-9);
    const double right = 1.1 * 0.15 + 0.7 * 0.1125 + 0.15 * 0.1125 / 2;
    const double left = 1.2 * 0.12 + 0.8 * 0.09 + 0.12 * 0.09 / 2;
    EXPECT_NEAR(v->CalcFrostDeepening(), (right + left) * 1.5, 1e-9);
}
