// The circular pipe's hydraulics: the worked pipe in every flow regime, the critical depth against a
// root found independently, the virtual chain, and the inputs without a defined value.
#include "RoundFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace roundtest;

namespace {

class RoundHydraulicsTest : public ::testing::Test {
protected:
    TRoundTestConstruction Construction{roundguids::RoundCulvertConstruction};
    TRoundProject Project;
    // Members are initialised in declaration order, so Project has to stand before Culverts, and
    // Culverts before Culvert.
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TTestRoundVariant* V = nullptr;

    void SetUp() override {
        // The cast is unchecked: it relies on Construction making its variants as
        // TTestRoundVariant.
        V = static_cast<TTestRoundVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
        Set(1.0, 1, 1.0, 0, 0);
        // Steeper than the critical slope of 4.22531 for this pipe, so the outlet velocity takes
        // its raised value by default.
        V->Gradient = 10.0;
    }
    // The discharge q is the total over n pipes. Gradient and an overridden CriticalDepth are left
    // as they were, so they carry over from one call to the next.
    void Set(double d, int32_t n, double q, int32_t regime, int32_t head) {
        V->ForceHoles(n, d);
        V->SetInletHeadType(head);
        Culvert->SetExpense(q);
        Culvert->SetPassing(regime);
    }
};

// Our own segment: the area under a chord at depth Y of a circle of radius R, from the half angle.
double Area(double y, double r) {
    // Past mid-depth the angle exceeds pi and its sine turns negative, so one formula serves both
    // halves; y = r gives pi and half the circle. Outside 0 to 2r acos yields NaN.
    const double theta = 2 * std::acos((r - y) / r);
    return r * r * (theta - std::sin(theta)) / 2;
}
double Width(double y, double r) {
    return 2 * std::sqrt(y * (2 * r - y));
}
// The critical depth to 1e-12: the root of A³/B = q²/9.8 by a bisection of our own.
double CriticalRoot(double d, double q) {
    const double r = d / 2;
    // The ends are kept off 0 and d because the width is zero there and A³/B would divide by it.
    double lo = 1e-9, hi = d - 1e-9;
    while (hi - lo > 1e-12) {
        // A³/B grows with depth, so a value above the target means the midpoint is too deep and
        // becomes the new upper end.
        const double y = (lo + hi) / 2;
        (std::pow(Area(y, r), 3) / Width(y, r) > q * q / 9.8 ? hi : lo) = y;
    }
    return (lo + hi) / 2;
}

} // namespace

TEST_F(RoundHydraulicsTest, WorkedPipeInEveryRegime) {
    struct Case {
        const char* What;
        double Q;
        int32_t Regime, Head;
        double Hc, Hs, H, Ik, V, Vout;
    };
    // The free rows follow from 0.91 * 0.57421875 = 0.5225390625 and 1.21 * 2.40830 = 2.91404. In
    // the other two regimes the outlet velocity equals the pipe velocity, although the gradient of
    // 10 exceeds their zero critical slope.
    const Case cases[] = {
        {"free, normal inlet", 1.0, 0, 0, 0.57421875, 0.5225390625, 0.93211, 4.22531, 2.40830, 2.91404},
        {"free, raised inlet", 1.0, 0, 1, 0.57421875, 0.5225390625, 0.83704, 4.22531, 2.40830, 2.91404},
        {"free, no discharge", 0.0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"semi-pressure", 2.0, 1, 0, 1.0, 0.6, 1.65674, 0, 3.97887, 3.97887},
        {"pressure", 2.0, 2, 0, 1.0, 1.0, 1.11710, 0, 2.79833, 2.79833},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Set(1.0, 1, c.Q, c.Regime, c.Head);
        EXPECT_DOUBLE_EQ(V->GetCriticalDepth(), c.Hc);
        EXPECT_DOUBLE_EQ(V->GetInletDepth(), c.Hs);
        EXPECT_NEAR(V->GetHeadwaterDepth(), c.H, 5e-6);
        EXPECT_NEAR(V->GetCriticalSlope(), c.Ik, 5e-6);
        EXPECT_NEAR(V->GetPipeVelocity(), c.V, 5e-6);
        EXPECT_NEAR(V->GetOutletVelocity(), c.Vout, 5e-6);
    }
    // Two lines share the discharge: the values of one line with half of it.
    Set(1.0, 2, 2.0, 0, 0);
    EXPECT_DOUBLE_EQ(V->GetCriticalDepth(), 0.57421875);
    EXPECT_NEAR(V->GetHeadwaterDepth(), 0.93211, 5e-6);
}

TEST_F(RoundHydraulicsTest, OutletSpeedsUpOnlyOnAGradientSteeperThanCritical) {
    const double ik = V->GetCriticalSlope();
    const double v = V->GetPipeVelocity();
    // Equality with the critical slope does not count as steeper, and the sign of the gradient is
    // ignored.
    for (double g : {ik, -ik}) {
        V->Gradient = g;
        EXPECT_EQ(V->GetOutletVelocity(), v) << g;
    }
    // nextafter gives the smallest double above ik, which pins the comparison as strict.
    for (double g : {std::nextafter(ik, 100.0), -10.0}) {
        V->Gradient = g;
        EXPECT_DOUBLE_EQ(V->GetOutletVelocity(), 1.21 * v) << g;
    }
}

TEST_F(RoundHydraulicsTest, CriticalDepthMeetsAStopRuleOfTheRootItself) {
    struct Case {
        double D, Q;
        int32_t N;
    };
    const Case cases[] = {{1.0, 1.0, 1},   {2.0, 12.5, 1}, {1.5, 4.7, 1}, {1.25, 3.0, 1},
                          {0.75, 0.74, 1}, {0.5, 0.22, 1}, {2.0, 25.0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "D " << c.D << " Q " << c.Q << " n " << c.N);
        Set(c.D, c.N, c.Q, 0, 0);
        // The root is sought for one pipe: the last case, 25.0 over two, has the same 12.5 per
        // pipe as the second.
        const double q = c.Q / c.N, r = c.D / 2;
        const double hc = V->GetCriticalDepth();
        const double root = CriticalRoot(c.D, q);
        const double residual = std::fabs(std::pow(Area(hc, r), 3) / Width(hc, r) - q * q / 9.8);
        EXPECT_TRUE(residual < 0.001 || std::fabs(hc - root) < 0.001)
            << "hc " << hc << " root " << root << " residual " << residual;
        // The residual alone is a weak check for small pipes: at Q 0.22 the target q²/9.8 is about
        // 0.0049, so 0.001 is a fifth of it.
        EXPECT_NEAR(hc, root, 0.03 * root);
    }
    // The worked pipe stops on the second rule, 0.00104 above the root.
    EXPECT_NEAR(CriticalRoot(1.0, 1.0), 0.57317, 5e-6);
    // The bisection's own steps: the eighth midpoint.
    EXPECT_EQ(TCustomRoundCulvertVariant::SolveCriticalDepth(1.0, 0.5, 1.0), 0.57421875);
    EXPECT_EQ(TCustomRoundCulvertVariant::SolveCriticalDepth(1.0, 0.5, 0.0), 0);
}

TEST_F(RoundHydraulicsTest, CriticalDepthHoldsAtSmallDischarges) {
    // A residual of 0.001 m⁵ alone once took D 1.0 at Q 0.01 to 0.125 (root 0.054) and D 1.5 at
    // Q 0.1 to 0.094 (root 0.156).
    const double discharges[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.35, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0};
    for (double d : {0.5, 1.0, 1.5, 2.0})
        for (double q : discharges) {
            Set(d, 1, q, 0, 0);
            const double root = CriticalRoot(d, q);
            // The tolerance is relative because at Q 0.01 the target is only about 1e-5, far under
            // a residual of 0.001, which would accept depths well away from the root.
            EXPECT_NEAR(V->GetCriticalDepth(), root, 0.02 * root) << "D " << d << " Q " << q;
        }
    EXPECT_NEAR(CriticalRoot(1.0, 0.01), 0.054466, 5e-6);
    EXPECT_NEAR(CriticalRoot(1.5, 0.1), 0.15642, 5e-6);
}

TEST_F(RoundHydraulicsTest, HeadwaterRisesWithTheDischarge) {
    for (double d : {0.5, 1.0, 1.5, 2.0})
        for (int32_t head : {0, 1}) {
            double previous = 0;
            // Counting in whole hundredths, from 0.05 to 3.00, keeps rounding errors from building
            // up in q.
            for (int step = 5; step <= 300; ++step) {
                const double q = step / 100.0;
                Set(d, 1, q, 0, head);
                const double h = V->GetHeadwaterDepth();
                // A NaN fails this comparison too, and the first failure ends the whole test.
                ASSERT_GE(h, previous) << "D " << d << " head " << head << " Q " << q;
                previous = h;
            }
        }
}

TEST_F(RoundHydraulicsTest, SegmentArea) {
    const double r = 0.75;
    EXPECT_EQ(TCustomRoundCulvertVariant::SegmentArea(0, r), 0);
    EXPECT_DOUBLE_EQ(TCustomRoundCulvertVariant::SegmentArea(r, r), M_PI * r * r / 2);
    EXPECT_DOUBLE_EQ(TCustomRoundCulvertVariant::SegmentArea(2 * r, r), M_PI * r * r);
    // Depths on both sides of the centre at 0.75.
    for (double y : {0.1, 0.4, 1.2})
        EXPECT_NEAR(TCustomRoundCulvertVariant::SegmentArea(y, r), Area(y, r), 1e-14) << y;
}

TEST_F(RoundHydraulicsTest, ValuesFollowAnOverriddenCriticalDepth) {
    // Read before the override, while the slope still rests on the solved depth 0.57421875.
    const double ikBefore = V->GetCriticalSlope();
    V->CriticalDepth = 0.6;
    const double hs = 0.91 * 0.6;
    EXPECT_DOUBLE_EQ(V->GetInletDepth(), hs);
    EXPECT_DOUBLE_EQ(V->GetPipeVelocity(), 1.0 / Area(hs, 0.5));
    // 19.6 is 2 * 9.8, and 0.85 is the factor for the normal inlet, head type 0.
    EXPECT_DOUBLE_EQ(V->GetHeadwaterDepth(), 1.0 / (std::pow(0.85 * Area(hs, 0.5), 2) * 19.6) + hs);
    // A deeper critical flow needs a gentler slope.
    EXPECT_LT(V->GetCriticalSlope(), ikBefore);
    // The threshold must move with the override: at exactly the new critical slope the outlet gets
    // no increase.
    V->Gradient = V->GetCriticalSlope();
    EXPECT_EQ(V->GetOutletVelocity(), V->GetPipeVelocity());
    // Only the free flow builds on it.
    Set(1.0, 1, 2.0, 1, 0);
    // Had the override been used, this would be 0.91 * 0.6 = 0.546; 0.6 here is the semi-pressure
    // share of the diameter 1.0.
    EXPECT_DOUBLE_EQ(V->GetInletDepth(), 0.6);
}

TEST_F(RoundHydraulicsTest, InputsWithoutAValueGiveZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* What;
        double D;
        int32_t N;
        double Q;
        int32_t Regime;
    };
    const Case cases[] = {
        {"no diameter", 0, 1, 1, 0},
        {"negative diameter", -1, 1, 1, 1},
        {"diameter not a number", nan, 1, 1, 0},
        {"infinite diameter", inf, 1, 1, 2},
        {"no hole", 1, 0, 1, 0},
        {"negative holes", 1, -2, 1, 2},
        {"regime 3", 1, 1, 1, 3},
        {"regime -1", 1, 1, 1, -1},
        {"discharge not a number", 1, 1, nan, 0},
        {"infinite discharge", 1, 1, inf, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Set(c.D, c.N, c.Q, c.Regime, 0);
        // NaN compares unequal to 0, so these checks also catch a NaN leaking through.
        EXPECT_EQ(V->GetCriticalDepth(), 0);
        EXPECT_EQ(V->GetInletDepth(), 0);
        EXPECT_EQ(V->GetHeadwaterDepth(), 0);
        EXPECT_EQ(V->GetCriticalSlope(), 0);
        EXPECT_EQ(V->GetPipeVelocity(), 0);
        EXPECT_EQ(V->GetOutletVelocity(), 0);
    }
    // The static solver is called directly, so it has to reject a bad radius without the variant's
    // help.
    for (double r : {0.0, -1.0, nan, inf})
        EXPECT_EQ(TCustomRoundCulvertVariant::SolveCriticalDepth(1.0, r, 1.0), 0) << r;
}

TEST_F(RoundHydraulicsTest, DischargeBeyondTheFullPipeStaysFinite) {
    // No depth below the crown carries it: the search ends at the crown's step and every value is a
    // number.
    Set(1.0, 1, 50.0, 0, 0);
    const double hc = V->GetCriticalDepth();
    // Halving towards 1.0 passes 1 - 1/256 = 0.9961 and then 1 - 1/512 = 0.99805, so the search
    // must get at least that far.
    EXPECT_GT(hc, 0.998);
    EXPECT_LT(hc, 1.0);
    for (double value : {V->GetInletDepth(), V->GetHeadwaterDepth(), V->GetCriticalSlope(),
                         V->GetPipeVelocity(), V->GetOutletVelocity()})
        EXPECT_TRUE(std::isfinite(value) && value > 0) << value;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only finiteness is asked of the solver for a NaN discharge; the zero is expected from the
    // variant's getters.
    EXPECT_TRUE(std::isfinite(TCustomRoundCulvertVariant::SolveCriticalDepth(1.0, 0.5, nan)));
}
