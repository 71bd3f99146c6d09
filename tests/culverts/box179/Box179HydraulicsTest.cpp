// The hydraulics of series 179_94: critical and contracted depth, headwater depth, velocities, with the
// 0.801 boundary of the contracted depth and the regimes the series does not offer.
#include "Box179Fixture.h"

#include "support/TestSupport.h"

#include <cmath>

using namespace box179test;
using testsupport::ErrorOf;

namespace {

class Box179HydraulicsTest : public Box179Fixture {};

} // namespace

TEST_F(Box179HydraulicsTest, FreeFlowAndSemiPressureAtTenPerMille) {
    struct TCase {
        int32_t Passing;
        double Q;
        int32_t Holes;
        double Hk, Hc, H, V, VOut;
    };
    const TCase cases[] = {
        {0, 10, 2, 0.8886, 0.6516, 1.3500, 1.2500, 3.8367},
        {1, 20, 1, 2.2390, 1.4261, 4.6740, 5.0000, 7.0123},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Passing);
        Culvert->SetPassing(c.Passing);
        Culvert->SetExpense(c.Q);
        V->ForceHole(c.Holes, 2.0, 2.0);
        V->Gradient = 10;
        EXPECT_NEAR(V->GetCriticalDepth(), c.Hk, 1e-4);
        EXPECT_NEAR(V->GetInletDepth(), c.Hc, 1e-4);
        EXPECT_NEAR(V->GetHeadwaterDepth(), c.H, 1e-4);
        EXPECT_NEAR(V->GetPipeVelocity(), c.V, 1e-4);
        EXPECT_NEAR(V->GetOutletVelocity(), c.VOut, 1e-4);
        EXPECT_EQ(V->GetCriticalSlope(), 0);
    }
    // The critical depth is that of the discharge per hole and metre of width.
    Culvert->SetPassing(0);
    Culvert->SetExpense(10);
    V->ForceHole(2, 2.0, 2.0);
    EXPECT_NEAR(V->GetCriticalDepth(), std::pow(1.1 * 2.5 * 2.5 / 9.8, 1.0 / 3.0), 1e-12);
}

TEST_F(Box179HydraulicsTest, ContractedDepthTakesTheCriticalBranchUpTo0801) {
    // F = q / (b h √(9.8 h)) with b = h = 2: q = F · 4 √19.6.
    V->ForceHole(1, 2.0, 2.0);
    V->Gradient = 0;
    for (const int32_t passing : {0, 1}) {
        Culvert->SetPassing(passing);
        Culvert->SetExpense(0.8005 * 4 * std::sqrt(19.6));
        EXPECT_NEAR(V->GetInletDepth(), 0.88 * V->GetCriticalDepth(), 1e-12) << passing;
        Culvert->SetExpense(0.802 * 4 * std::sqrt(19.6));
        const double regime = passing == 0 ? 0.88 * 2 * std::pow(0.802, 0.667) : 0.83 * 2 * std::pow(0.802, 0.25);
        EXPECT_NEAR(V->GetInletDepth(), regime, 1e-9) << passing;
    }
}

TEST_F(Box179HydraulicsTest, PressureFlowHasNoHeadwaterAndNoOutletVelocity) {
    const std::string regime = "Режим протекания не соответствует выбранной конструкции трубы Измените режим "
                               "протекания или параметры конструкции трубы: тип фундамента, количество очков, "
                               "размер трубы";
    Culvert->SetPassing(2);
    V->ForceHole(1, 2.0, 2.0);
    Culvert->SetExpense(20);
    EXPECT_EQ(ErrorOf([&] { V->GetHeadwaterDepth(); }), regime);
    EXPECT_EQ(V->GetInletDepth(), 0);
    EXPECT_EQ(ErrorOf([&] { V->GetOutletVelocity(); }), regime);
    // Below the boundary the contracted depth does not depend on the regime.
    Culvert->SetExpense(2);
    EXPECT_GT(V->GetInletDepth(), 0);
    EXPECT_TRUE(std::isfinite(V->GetOutletVelocity()));
    EXPECT_NEAR(V->GetPipeVelocity(), 0.5, 1e-12);
}
