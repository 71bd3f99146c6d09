// The hydraulics of a rectangular hole, against fixed values and against the closed forms they come from
// (critical depth of a rectangular channel, the weir and the orifice formula solved back for q).
#include "BoxFixture.h"

#include "support/TestSupport.h"

#include <cmath>

using namespace boxtest;
using testsupport::ErrorOf;

namespace {

class BoxHydraulicsTest : public BoxFixture {
protected:
    void Hole(double discharge, int32_t holes, double width, double height, int32_t regime, int32_t inlet = 0) {
        Culvert->SetExpense(discharge);
        Culvert->SetPassing(regime);
        V->ForceHole(holes, width, height);
        V->ForceHeads(inlet, 0);
        V->Gradient = 10;
    }
};

} // namespace

TEST_F(BoxHydraulicsTest, FreeFlowOfTwoHoles) {
    Hole(10, 2, 2.0, 2.0, 0);
    EXPECT_NEAR(V->GetCriticalDepth(), 0.8879, 1e-4);
    EXPECT_NEAR(V->GetInletDepth(), 0.7493, 1e-4);
    EXPECT_NEAR(V->GetHeadwaterDepth(), 1.3500, 1e-4);
    EXPECT_NEAR(V->GetPipeVelocity(), 3.3362, 1e-4);
    EXPECT_EQ(V->GetCriticalSlope(), 8);
    EXPECT_NEAR(V->GetOutletVelocity(), 3.1972, 1e-4);
}

TEST_F(BoxHydraulicsTest, InletFactorFollowsTheWholeDischarge) {
    Hole(7.99, 1, 2.0, 2.0, 0);
    EXPECT_NEAR(V->GetInletDepth(), 1.0861, 1e-4);
    Hole(8.0, 1, 2.0, 2.0, 0);
    EXPECT_NEAR(V->GetInletDepth(), 1.0251, 1e-4);
}

TEST_F(BoxHydraulicsTest, SemiPressureAndTheRaisedInlet) {
    Hole(20, 1, 2.0, 2.0, 1);
    EXPECT_NEAR(V->GetHeadwaterDepth(), 4.6740, 1e-4);
    EXPECT_NEAR(V->GetPipeVelocity(), 7.8616, 1e-4);
    EXPECT_NEAR(V->GetOutletVelocity(), 7.0123, 1e-4);
    EXPECT_NEAR(V->GetCriticalDepth(), 0.643 * 2.0, 1e-12);
    EXPECT_EQ(V->GetCriticalSlope(), 0);
    Hole(20, 1, 2.0, 2.0, 1, 1);
    EXPECT_NEAR(V->GetHeadwaterDepth(), 3.9430, 1e-4);
    // The raised inlet leaves the free-flow depths alone.
    Hole(10, 2, 2.0, 2.0, 0, 1);
    EXPECT_NEAR(V->GetHeadwaterDepth(), 1.3500, 1e-4);
}

TEST_F(BoxHydraulicsTest, CriticalSlopeSteps) {
    Hole(10, 2, 2.0, 2.0, 0);
    const std::pair<double, double> steps[] = {{0.99, 4}, {1.0, 5}, {1.39, 5}, {1.4, 6}, {1.9, 7},
                                               {2.39, 7}, {2.4, 8}, {9.0, 8}};
    for (auto [v, slope] : steps) {
        V->PipeVelocity = v;
        EXPECT_EQ(V->GetCriticalSlope(), slope) << v;
    }
}

TEST_F(BoxHydraulicsTest, PressureFlowIsRefusedByEveryOperation) {
    Hole(10, 2, 2.0, 2.0, 2);
    const std::string message = "Режим протекания не соответствует выбранной конструкции трубы Измените режим "
                                "протекания или параметры конструкции трубы: тип фундамента, количество "
                                "очков, размер трубы";
    EXPECT_EQ(ErrorOf([&] { V->GetCriticalDepth(); }), message);
    EXPECT_EQ(ErrorOf([&] { V->GetInletDepth(); }), message);
    EXPECT_EQ(ErrorOf([&] { V->GetHeadwaterDepth(); }), message);
    EXPECT_EQ(ErrorOf([&] { V->GetCriticalSlope(); }), message);
    EXPECT_EQ(ErrorOf([&] { V->TCustomBoxCulvertVariant::GetPipeVelocity(); }), message);
    EXPECT_EQ(ErrorOf([&] { V->GetOutletVelocity(); }), message);
}

TEST_F(BoxHydraulicsTest, ClosedFormsOfTheRectangularHole) {
    struct Case {
        double Discharge;
        int32_t Holes;
        double Width;
    };
    for (const Case& c : {Case{10, 2, 2.0}, Case{4, 1, 1.5}, Case{30, 3, 3.0}}) {
        Hole(c.Discharge, c.Holes, c.Width, 2.0, 0);
        const double qb = c.Discharge / c.Holes / c.Width;
        // Critical depth of a rectangular channel, alpha 1.1 and g 9.8: the 0.482 factor within 0.1 %.
        const double hk = V->GetCriticalDepth();
        EXPECT_NEAR(hk / std::cbrt(1.1 * qb * qb / 9.8), 1.0, 1e-3);
        // With alpha 1 and g 9.81 the ratio is the cube root of 1.1.
        EXPECT_NEAR(hk / std::cbrt(qb * qb / 9.81) / std::cbrt(1.1), 1.0, 1e-3);
        // The weir formula with m 0.36 gives q back from the headwater depth.
        const double h = V->GetHeadwaterDepth();
        EXPECT_NEAR(0.36 * c.Width * std::sqrt(2 * 9.8) * std::pow(h, 1.5), c.Discharge / c.Holes, 1e-9);
    }
    for (const Case& c : {Case{20, 1, 2.0}, Case{40, 2, 2.5}}) {
        Hole(c.Discharge, c.Holes, c.Width, 2.0, 1);
        // The orifice formula with mu 0.64 over H - 0.78 h gives q back.
        const double h = V->GetHeadwaterDepth();
        EXPECT_NEAR(0.64 * c.Width * 2.0 * std::sqrt(2 * 9.8 * (h - 0.78 * 2.0)), c.Discharge / c.Holes, 1e-9);
    }
}
