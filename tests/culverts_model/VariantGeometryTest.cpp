// The geometry, levels and lengths of a variant on the test family: the slope search, the pipe lengths
// and end offsets, the head and foundation levels, the camber, the soil cover and the end points.
// Expected values were worked out by hand from the embankment of the fixture: slopes 1:1.5 from the
// road edges at ±6 down to the channel level at ±15 (fill 6), the pipe bottom y = 100 + s x.
#include "VariantGeometryFixture.h"

#include "support/TestSupport.h"

#include <cmath>
#include <numbers>

using namespace geometrytest;
using testsupport::ErrorOf;

namespace {

constexpr double Eps = 1e-9;

void ExpectPoint(const TCadPos& p, double x, double y, double eps = Eps) {
    EXPECT_NEAR(p.X, x, eps);
    EXPECT_NEAR(p.Y, y, eps);
}

class VariantGeometryTest : public VariantFixture {};

} // namespace

TEST_F(VariantGeometryTest, GradientAndPipeLevel) {
    TKnobVariant* v = Variant();
    v->SetGradient(12.345);
    EXPECT_EQ(v->GetGradient(), 12.345);
    EXPECT_NEAR(v->GetPipeLevelAt(-20), 100 - 0.2469, Eps);
    // With grade rounding the gradient is rounded to the grade precision, halves to even.
    CulvertPrecisions().RoundGrades = true;
    EXPECT_EQ(v->GetGradient(), 12.3);
    CulvertPrecisions().GradePrec = 2;
    EXPECT_EQ(v->GetGradient(), 12.34);
    EXPECT_NEAR(v->GetPipeLevelAt(10), 100.1234, Eps);
}

TEST_F(VariantGeometryTest, SlopesOfAPlainEmbankment) {
    TKnobVariant* v = Variant();
    // Level pipe: the slopes run from the toes, where they meet the pipe bottom, to the road edges.
    v->SetGradient(0);
    TSegment2D left = v->GetInletSlope();
    ExpectPoint(left.P1, -15, 100);
    ExpectPoint(left.P2, -6, 106);
    TSegment2D right = v->GetOutletSlope();
    ExpectPoint(right.P1, 15, 100);
    ExpectPoint(right.P2, 6, 106);
    ExpectPoint(v->GetInletSlopePoint(), -15, 100);
    ExpectPoint(v->GetOutletSlopePoint(), 15, 100);

    // A rising pipe: the toes lie above the pipe bottom, so each line begins where the pipe meets it.
    v->SetGradient(10);
    left = v->GetInletSlope();
    ExpectPoint(left.P1, -15.228426395939087, 99.84771573604061);
    ExpectPoint(left.P2, -6, 106);
    right = v->GetOutletSlope();
    ExpectPoint(right.P1, 15, 100); // below the pipe bottom there: kept
    ExpectPoint(right.P2, 6, 106);
    ExpectPoint(v->GetOutletSlopePoint(), 14.77832512315271, 100.14778325123153);
    EXPECT_EQ(ErrorOf([&] { v->GetSlope(0); }), "Неверно задан параметр в функции TCulvertVariant.GetSlope");
    EXPECT_EQ(ErrorOf([&] { v->GetSlope(2); }), "Неверно задан параметр в функции TCulvertVariant.GetSlope");
}

TEST_F(VariantGeometryTest, NearlyCollinearSlopePointsGiveOneLine) {
    TKnobVariant* v = Variant();
    v->SetGradient(0);
    // The left slope drawn through two intermediate points a little off the straight line.
    Culvert->AddFgSectionPoint(-11, 102.68, 0);
    Culvert->AddFgSectionPoint(-8.5, 104.32, 0);
    TSegment2D left = v->GetInletSlope();
    ExpectPoint(left.P1, -15, 100);
    ExpectPoint(left.P2, -6, 106);
    // A real bend is kept: the line ends at it.
    Culvert->AddFgSectionPoint(-8.5, 103.0, 0);
    left = v->GetInletSlope();
    ExpectPoint(left.P1, -15, 100);
    ExpectPoint(left.P2, -11, 102.68);
}

TEST_F(VariantGeometryTest, SearchStopsAtTheRoadEdges) {
    TKnobVariant* v = Variant();
    v->SetGradient(0);
    // A nearly flat road: no stretch is steep enough to be a slope, and the search ends at the edges
    // with the last pair it looked at; its outer point, above the pipe bottom, becomes the point where
    // the line meets the pipe bottom.
    Culvert->ClearFgSection();
    Culvert->AddFgSectionPoint(-20, 100.5, 0);
    Culvert->AddFgSectionPoint(-10, 100.55, LeftRoadEdgeCode);
    Culvert->AddFgSectionPoint(0, 101, 0);
    Culvert->AddFgSectionPoint(10, 100.55, RightRoadEdgeCode);
    Culvert->AddFgSectionPoint(20, 100.5, 0);
    TSegment2D left = v->GetInletSlope();
    ExpectPoint(left.P1, -120, 100);
    ExpectPoint(left.P2, -10, 100.55);
    TSegment2D right = v->GetOutletSlope();
    ExpectPoint(right.P1, 120, 100);
    ExpectPoint(right.P2, 10, 100.55);
    // Without the edge code the search goes on to the crown, the first stretch that rises more than a
    // small hole above the pipe bottom.
    v->SetHoleHeight(0.3);
    Culvert->AddFgSectionPoint(-10, 100.55, 0);
    left = v->GetInletSlope();
    ExpectPoint(left.P1, -10 - 0.55 / 0.045, 100);
    ExpectPoint(left.P2, 0, 101);
}

TEST_F(VariantGeometryTest, DegenerateSections) {
    TKnobVariant* v = Variant();
    v->SetLengthAddLeft(0.4);
    // Fewer than five design points: zero lines, and the slope points fall to the axis of the pipe.
    Culvert->ClearFgSection();
    for (double x : {-15.0, -6.0, 6.0, 15.0})
        Culvert->AddFgSectionPoint(x, 104, 0);
    const TSegment2D left = v->GetInletSlope();
    ExpectPoint(left.P1, 0, 0);
    ExpectPoint(left.P2, 0, 0);
    ExpectPoint(v->GetInletSlopePoint(), 0, 100);
    EXPECT_NEAR(v->GetInletLength(), 0.4, Eps);

    // A vertical line meets the pipe bottom below its points; a line parallel to the pipe bottom does
    // not meet it: the helper leaves the point alone and the intersection is (0, 0).
    TCadPos p{7, 7};
    EXPECT_TRUE(v->IntersectHelper({{-3, 50}, {-3, 60}}, p));
    ExpectPoint(p, -3, 99.97);
    p = TCadPos{7, 7};
    EXPECT_FALSE(v->IntersectHelper({{0, 105}, {10, 105.1}}, p));
    ExpectPoint(p, 7, 7);
    ExpectPoint(v->IntersectPipeWithSlope({{0, 105}, {10, 105.1}}), 0, 0);
    ExpectPoint(v->IntersectPipeWithSlope({{0, 90}, {10, 110}}), 100.0 / 19.9, 100 + 0.01 * 100.0 / 19.9);

    // A variant outside a culvert has no sections.
    TKnobVariant loose(nullptr);
    ExpectPoint(loose.GetInletSlope().P2, 0, 0);
    EXPECT_EQ(loose.GetGroundLevelAtAxis(), -1);
}

TEST_F(VariantGeometryTest, LengthsOffsetsAndLevels) {
    struct Case {
        double Gradient;
        double InletLength, OutletLength, InletEndOffset, OutletEndOffset, SignedInlet, SignedOutlet;
        double UpperHead, LowerHead, InletFoundation, OutletFoundation, CamberAt5, CamberAtMinus7;
        TCadPos InletEnd, OutletEnd;
    };
    // Lengthenings 0.5 left and 0.25 right; laid out into 15 sections of 2.0 m with joints of 0.03 m
    // (30.42 m) and heads of 1.6 and 1.7 m: 33.72 m in all; frost depth 1.2 m, camber coefficient 80.
    const Case cases[] = {
        {10,
         15.729187798224302,
         15.029064020936884,
         17.210061888643708,
         16.50993811135629,
         16.50993811135629,
         -17.210061888643708,
         100.16159130175045,
         99.83240776051606,
         98.71159130175045,
         98.31248375481654,
         100.1172454842369,
         99.99259316432625,
         {-15.728401397813933, 99.84271598602186},
         {15.028312624090132, 100.15028312624091}},
        {-10,
         15.279064020936884,
         15.479187798224302,
         16.75993811135629,
         16.960061888643708,
         -16.75993811135629,
         16.960061888643708,
         100.16409117675983,
         99.83490763552543,
         98.71409117675982,
         98.3149836298259,
         100.01821726884174,
         100.1312401816694,
         {-15.278300125027554, 100.15278300125027},
         {15.47841389687651, 99.84521586103124}},
    };
    TKnobVariant* v = Variant();
    v->Layout = {{2.0, 15, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Gradient);
        v->SetGradient(c.Gradient);
        v->SetLengthAddLeft(0.5);
        v->SetLengthAddRight(0.25);
        ASSERT_TRUE(v->ApportionLength());
        EXPECT_EQ(v->CamberCoef(), 80);
        EXPECT_NEAR(v->GetInletLength(), c.InletLength, Eps);
        EXPECT_NEAR(v->GetOutletLength(), c.OutletLength, Eps);
        EXPECT_NEAR(v->GetEndsLength(), c.InletLength + c.OutletLength, Eps);
        EXPECT_NEAR(v->GetSectionsLength(), 30.42, Eps);
        EXPECT_NEAR(v->GetTotalLength(), 33.72, Eps);
        EXPECT_NEAR(v->GetExtraLength(), 33.72 - c.InletLength - c.OutletLength, Eps);
        EXPECT_EQ(v->GetAxisShift(), 0);
        EXPECT_NEAR(v->GetInletEndOffset(), c.InletEndOffset, Eps);
        EXPECT_NEAR(v->GetOutletEndOffset(), c.OutletEndOffset, Eps);
        EXPECT_NEAR(v->GetSignedInletHalfLength(), c.SignedInlet, Eps);
        EXPECT_NEAR(v->GetSignedOutletHalfLength(), c.SignedOutlet, Eps);
        EXPECT_EQ(v->GetInletSkewOffset(), 0);
        EXPECT_EQ(v->GetOutletSkewOffset(), 0);
        EXPECT_NEAR(v->GetUpperHeadLevel(), c.UpperHead, Eps);
        EXPECT_NEAR(v->GetLowerHeadLevel(), c.LowerHead, Eps);
        EXPECT_NEAR(v->GetInletFoundationDepth(), c.InletFoundation, Eps);
        EXPECT_NEAR(v->GetOutletFoundationDepth(), c.OutletFoundation, Eps);
        EXPECT_NEAR(v->GetHeadwaterLevel(), c.UpperHead + 1.05, Eps);
        EXPECT_NEAR(v->GetFoundationBottomLevel(), 100 - 0.6, Eps);
        EXPECT_NEAR(v->GetCamberLevelAt(5), c.CamberAt5, Eps);
        EXPECT_NEAR(v->GetCamberLevelAt(-7), c.CamberAtMinus7, Eps);
        // The parabola rises by fill / camber coefficient at the axis.
        EXPECT_NEAR(v->GetCamberLevelAt(0), 100 + 6.0 / 80, Eps);
        ExpectPoint(v->GetInletEndPoint(), c.InletEnd.X, c.InletEnd.Y);
        ExpectPoint(v->GetOutletEndPoint(), c.OutletEnd.X, c.OutletEnd.Y);
    }
    // The foundation of a head goes at least 0.25 m below the frost depth.
    Culvert->SetFrostZone(0);
    EXPECT_NEAR(v->GetInletFoundationDepth(), v->GetUpperHeadLevel() - 1.42 / std::sqrt(1.0001), Eps);
    EXPECT_NEAR(v->GetOutletFoundationDepth(), v->GetLowerHeadLevel() - 1.52 / std::sqrt(1.0001), Eps);
}

TEST_F(VariantGeometryTest, LevelPipeAndCrossingAngle) {
    TKnobVariant* v = Variant();
    v->SetGradient(0);
    // g = 0: k = 1, both heads at the channel level, a square crossing adds nothing and skews nothing.
    EXPECT_EQ(v->GetInletLength(), 15);
    EXPECT_EQ(v->GetOutletLength(), 15);
    EXPECT_EQ(v->GetUpperHeadLevel(), 100);
    EXPECT_EQ(v->GetLowerHeadLevel(), 100);
    EXPECT_EQ(v->GetInletSkewOffset(), 0);
    EXPECT_EQ(v->GetOutletSkewOffset(), 0);
    ExpectPoint(v->GetInletEndPoint(), -15, 100);

    // 120 degrees: half the head width times cot 60 degrees at each end, the inlet head's at the left.
    const double cot60 = 1 / std::tan(std::numbers::pi / 3);
    Culvert->PutAngle(120);
    EXPECT_NEAR(v->GetInletLength(), 15 + 3.2 * cot60 / 2, Eps);
    EXPECT_NEAR(v->GetOutletLength(), 15 + 3.4 * cot60 / 2, Eps);
    // Before the layout the pipe is the two heads (3.3 m), the rest shared equally between the ends.
    EXPECT_EQ(v->GetTotalLength(), 3.3);
    EXPECT_NEAR(v->GetInletEndOffset(), 1.6211324865405192, Eps);
    EXPECT_NEAR(v->GetInletSkewOffset(), -(1.6211324865405192 + 0.35) / 2, Eps);
    EXPECT_NEAR(v->GetOutletSkewOffset(), (1.6788675134594815 + 0.45) / 2, Eps);
    EXPECT_EQ(v->GetUpperHeadLevel(), 100);

    // 60 degrees on a rising pipe: the left end carries the outlet head.
    v->SetGradient(10);
    Culvert->PutAngle(60);
    EXPECT_NEAR(v->GetInletLength(), 16.210683255846668, Eps);
    EXPECT_NEAR(v->GetOutletLength(), 15.702824451640286, Eps);
    EXPECT_NEAR(v->GetInletSkewOffset(), 1.1769647010515956, Eps);
    EXPECT_NEAR(v->GetOutletSkewOffset(), -0.8730352989484046, Eps);
}

TEST_F(VariantGeometryTest, SectionsLength) {
    TKnobVariant* v = Variant();
    EXPECT_EQ(v->GetSectionsLength(), 0);
    v->Joint = 0.01;
    v->Layout = {{-2.5, 4, 0}};
    ASSERT_TRUE(v->ApportionLength());
    EXPECT_NEAR(v->GetSectionsLength(), 10.03, Eps);
    EXPECT_NEAR(v->GetTotalLength(), 13.33, Eps);
    v->Layout = {{2.0, 3, 0}, {1.0, 2, 0}};
    ASSERT_TRUE(v->ApportionLength());
    EXPECT_NEAR(v->GetSectionsLength(), 3 * 2.01 + 2 * 1.01 - 0.01, Eps);
    // Sections of no length are no pipe.
    v->Joint = 0;
    v->Layout = {{0.0, 3, 0}};
    ASSERT_TRUE(v->ApportionLength());
    EXPECT_EQ(v->GetSectionsLength(), 0);
}

TEST_F(VariantGeometryTest, UpperTopLevel) {
    TKnobVariant* v = Variant(6, 2.0);
    v->SetHoleCount(2);
    v->SetHoleHeight(2.0);
    v->SetInSlopePitching(2);
    // The inlet slope pitching of two 2.0 m holes is 4.4 m high (the library's row).
    ASSERT_NEAR(v->GetInSlopePitchingHeight(), 4.4, Eps);
    const double k = std::sqrt(1.0001);
    // Before the layout: the pipe bottom at the foot of the inlet slope (the right one on a rising
    // pipe) plus k H.
    EXPECT_NEAR(v->GetUpperTopLevel(), v->GetPipeLevelAt(15) + k * 4.4, Eps);
    v->SetGradient(-10);
    EXPECT_NEAR(v->GetUpperTopLevel(), v->GetPipeLevelAt(-15) + k * 4.4, Eps);
    // After it: the upper head level plus H.
    ASSERT_TRUE(v->ApportionLength());
    EXPECT_NEAR(v->GetUpperTopLevel(), v->GetUpperHeadLevel() + 4.4, Eps);

    TKnobVariant* bare = Culvert->GetVariants().AddVariantOf<TKnobVariant>();
    EXPECT_EQ(bare->GetUpperTopLevel(), 0);
    EXPECT_EQ(bare->GetCamberLevelAt(3), 0);
}

TEST_F(VariantGeometryTest, CamberWithoutAParabola) {
    TKnobVariant* v = Variant();
    v->SetGradient(10);
    // No camber coefficient: the pipe bottom stays straight.
    v->SetCamberCoef(0);
    EXPECT_NEAR(v->GetCamberLevelAt(4), 100.04, Eps);
    // A pipe end at the axis (the built pipe shorter than the required one by both ends' lengths less
    // the setback) leaves it straight too.
    v->SetCamberCoef(80);
    v->SetGradient(0);
    v->ExtraLength = 2 * (0.35 - 15);
    EXPECT_NEAR(v->GetInletEndOffset(), 0.35, 1e-12);
    EXPECT_EQ(v->GetCamberLevelAt(4), 100);
    EXPECT_EQ(v->GetCamberLevelAt(-2), 100);
}

TEST_F(VariantGeometryTest, GroundLevelAndSoilCover) {
    TKnobVariant* v = Variant();
    Embankment(6, 99.2);
    EXPECT_NEAR(v->GetGroundLevelAtAxis(), -0.8, Eps);
    Embankment(6, std::nullopt);
    EXPECT_EQ(v->GetGroundLevelAtAxis(), -1);
    Culvert->ClearEgSection();
    EXPECT_EQ(v->GetGroundLevelAtAxis(), -1);

    // With a construction: fill 6 less the outlet structure (2.2) and the monolithic layers.
    Culvert->SetMonoliticHeight(0.7);
    EXPECT_NEAR(v->GetSoilCover(), 6 - 2.2 - 0.7, Eps);
    // Without: fill less the hole and the wall.
    TKnobVariant* bare = Culvert->GetVariants().AddVariantOf<TKnobVariant>();
    bare->PutChannel(100);
    bare->SetHoleHeight(1.5);
    EXPECT_NEAR(bare->GetSoilCover(), 6 - 1.5 - 0.12 - 0.7, Eps);
}
