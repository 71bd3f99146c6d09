// The corrugated pipe's hydraulics: the worked pipes, the critical depth against a root found by a
// bisection of the test's own, the regimes and the variants without a pipe.
#include "GofferedFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

class GofferedHydraulicsTest : public ::testing::Test {
protected:
    TTestGofferedConstruction Construction;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TTestGofferedVariant* V = nullptr;

    void SetUp() override {
        V = static_cast<TTestGofferedVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
    }
    void Set(double d, int32_t n, double q, int32_t regime = 0) {
        V->Force(n, d);
        Culvert->SetExpense(q);
        Culvert->SetPassing(regime);
    }
};

// Our own segment area and surface width, from the central angle.
double Area(double y, double r) {
    const double theta = 2 * std::acos((r - y) / r);
    return r * r * (theta - std::sin(theta)) / 2;
}
double Width(double y, double r) {
    return 2 * std::sqrt(y * (2 * r - y));
}
// The residual A³/B - 1.1·q²/9.8 at depth Y.
double Residual(double y, double d, double q) {
    return std::pow(Area(y, d / 2), 3) / Width(y, d / 2) - 1.1 * q * q / 9.8;
}
// The critical depth to 1e-12 by a bisection of our own.
double CriticalRoot(double d, double q) {
    double lo = 1e-12, hi = d - 1e-12;
    while (hi - lo > 1e-12) {
        const double y = (lo + hi) / 2;
        (Residual(y, d, q) > 0 ? hi : lo) = y;
    }
    return (lo + hi) / 2;
}

} // namespace

TEST_F(GofferedHydraulicsTest, WorkedPipes) {
    struct Case {
        const char* What;
        double D;
        int32_t N;
        double Q;
        int32_t Regime;
        double Hc, H, Ik, V;
    };
    const Case cases[] = {
        // Ends on the 13th pass.
        {"D 2.0, Q 7.09", 2.0, 1, 7.09, 0, 1.321533203125, 2.039063, 14.3702, 4.4135},
        {"two pipes share the discharge", 2.0, 2, 14.18, 0, 1.321533203125, 2.039063, 14.3702, 4.4135},
        // The computed slope, 9.554 ‰, is below the floor.
        {"D 3.0, Q 5.0", 3.0, 1, 5.0, 0, std::nan(""), std::nan(""), 10.0, 4.3286},
        {"no discharge", 1.0, 1, 0.0, 0, 0, 0, 10.0, 2.2853},
        {"semi-pressure", 1.5, 1, 3.0, 1, 1.5, 1.5, 10.0, 3.6878},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Set(c.D, c.N, c.Q, c.Regime);
        if (!std::isnan(c.Hc)) {
            EXPECT_DOUBLE_EQ(V->GetCriticalDepth(), c.Hc);
            EXPECT_DOUBLE_EQ(V->GetInletDepth(), c.Hc);
            EXPECT_NEAR(V->GetHeadwaterDepth(), c.H, 5e-7);
        }
        EXPECT_NEAR(V->GetCriticalSlope(), c.Ik, 5e-5);
        EXPECT_NEAR(V->GetOutletVelocity(), c.V, 5e-5);
        EXPECT_DOUBLE_EQ(V->GetPipeVelocity(), V->GetOutletVelocity());
    }
}

TEST_F(GofferedHydraulicsTest, PressureFlowIsRefusedButForTheVelocities) {
    Set(2.0, 1, 7.09, 2);
    const std::string message = "Режим протекания не соответствует выбранной конструкции трубы";
    EXPECT_EQ(ErrorOf([&] { V->GetCriticalDepth(); }), message);
    EXPECT_EQ(ErrorOf([&] { V->GetInletDepth(); }), message);
    EXPECT_EQ(ErrorOf([&] { V->GetHeadwaterDepth(); }), message);
    EXPECT_EQ(ErrorOf([&] { V->GetCriticalSlope(); }), message);
    EXPECT_NEAR(V->GetOutletVelocity(), 4.4135, 5e-5);
    EXPECT_NEAR(V->GetPipeVelocity(), 4.4135, 5e-5);
}

TEST_F(GofferedHydraulicsTest, CriticalDepthAgainstTheRoot) {
    // The search meets one of its stop rules against the true root: a small residual, or the root
    // within the last step.
    struct Case {
        double D;
        int32_t N;
        double Q;
    };
    const Case cases[] = {{1.0, 1, 1.25}, {2.0, 1, 7.09}, {3.0, 1, 20.99}, {3.5, 1, 30.87},
                          {0.5, 1, 0.05}, {2.0, 2, 14.18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "D " << c.D << ", Q " << c.Q);
        Set(c.D, c.N, c.Q);
        const double q = c.Q / c.N;
        const double hc = V->GetCriticalDepth();
        const double root = CriticalRoot(c.D, q);
        EXPECT_TRUE(std::fabs(Residual(hc, c.D, q)) < 0.001 || std::fabs(hc - root) < 0.0001)
            << hc << " against " << root;
    }
    // A small discharge is not accepted at the first depth whose residual is below 0.001 m⁵ (0.125 m
    // here, against the root 0.152181 m).
    Set(0.5, 1, 0.05);
    EXPECT_NEAR(CriticalRoot(0.5, 0.05), 0.152181, 5e-7);
    EXPECT_NEAR(V->GetCriticalDepth(), 0.152181, 0.152181 * 0.02);
    // Over the diameters and discharges of the family the depth lies within 2 % of the root, and the
    // headwater rises with the discharge.
    for (double d : {1.0, 1.5, 2.0, 2.5, 3.0}) {
        double previous = -1;
        for (double q : {0.05, 0.1, 0.25, 0.5, 1.0, 2.0, 4.0, 7.0, 10.0}) {
            if (1.1 * q * q / 9.8 >= std::pow(Area(d * 0.999, d / 2), 3) / Width(d * 0.999, d / 2))
                continue; // no free-surface depth inside the pipe
            SCOPED_TRACE(testing::Message() << "D " << d << ", Q " << q);
            Set(d, 1, q);
            const double root = CriticalRoot(d, q);
            EXPECT_NEAR(V->GetCriticalDepth(), root, 0.02 * root);
            const double h = V->GetHeadwaterDepth();
            EXPECT_GT(h, previous);
            previous = h;
        }
    }
    // The headwater of the worked pipes stands 1 % to 3 % above the diameter.
    for (const Case& c : {Case{1.0, 1, 1.25}, Case{1.5, 1, 3.45}, Case{2.0, 1, 7.09}}) {
        Set(c.D, c.N, c.Q);
        const double ratio = V->GetHeadwaterDepth() / c.D;
        EXPECT_GE(ratio, 1.01) << c.D;
        EXPECT_LE(ratio, 1.03) << c.D;
    }
}

TEST_F(GofferedHydraulicsTest, NoPipeGivesZerosNeverNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* What;
        double D;
        int32_t N;
        double Q;
        int32_t Regime;
    };
    const Case cases[] = {{"no diameter", 0.0, 1, 5.0, 0},  {"negative diameter", -1.0, 1, 5.0, 2},
                          {"no pipe", 2.0, 0, 5.0, 0},      {"diameter not a number", nan, 1, 5.0, 1},
                          {"discharge not a number", 2.0, 1, nan, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Set(c.D, c.N, c.Q, c.Regime);
        EXPECT_EQ(V->GetCriticalDepth(), 0);
        EXPECT_EQ(V->GetInletDepth(), 0);
        EXPECT_EQ(V->GetHeadwaterDepth(), 0);
        EXPECT_EQ(V->GetCriticalSlope(), 0);
        EXPECT_EQ(V->GetPipeVelocity(), 0);
        EXPECT_EQ(V->GetOutletVelocity(), 0);
    }
    // The segment of the formulas at its ends.
    EXPECT_EQ(TCustomGofferedRoundCulvertVariant::GetFlowArea(0, 1.0), 0);
    EXPECT_DOUBLE_EQ(TCustomGofferedRoundCulvertVariant::GetFlowArea(2.0, 1.0), M_PI);
    EXPECT_EQ(TCustomGofferedRoundCulvertVariant::SolveCriticalDepth(0, 1.0, 1.1), 0);
    EXPECT_EQ(TCustomGofferedRoundCulvertVariant::SolveCriticalDepth(1.0, 0, 1.1), 0);
}
