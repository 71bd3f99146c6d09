// Two holes in the ordinary, northern and series 2119 box on the installation's library: the width of a
// hole is looked up by the discharge per hole, so two holes offer at least every width one hole offers for
// half the discharge, from a small discharge to one a single hole of the widest box cannot carry.
#include "Box2119Fixture.h"
#include "support/ShippedLibraryProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace boxtest;

namespace {

struct TTwoHolesCase {
    const char* Name;
    QUuid Construction;
    uint8_t Kind; // 1 the northern build
    int32_t Basis;
};

const TTwoHolesCase TwoHolesCases[] = {
    {"ordinary, foundation type 3", boxguids::BoxCulvertConstruction, 0, 3},
    {"ordinary, foundation type 1", boxguids::BoxCulvertConstruction, 0, 1},
    {"northern", boxguids::BoxCulvertConstruction, 1, 6},
    {"series 2119, foundation type 3", boxguids::BoxCulvertConstruction2119, 0, 3},
    {"series 2119, foundation type 1", boxguids::BoxCulvertConstruction2119, 0, 1},
};

TEST(BoxTwoHolesTest, TwoHolesOfferEveryWidthOfOneHoleForTheDischargePerHole) {
    TShippedBoxProject project;
    for (const TTwoHolesCase& c : TwoHolesCases) {
        SCOPED_TRACE(c.Name);
        auto* construction = dynamic_cast<TCustomBoxCulvertConstruction*>(project.Library->FindChild(c.Construction));
        ASSERT_NE(construction, nullptr);
        ASSERT_EQ(construction->GetMaxHoleCount(), 2);
        size_t offered = 0;
        for (double discharge : {2.5, 5.0, 10.0, 20.0, 40.0}) {
            SCOPED_TRACE(std::to_string(discharge) + " m3/s");
            const THoleWidths one = construction->GetHoleWidths(1, 0, discharge / 2, 6.0, c.Basis, 0, c.Kind);
            const THoleWidths two = construction->GetHoleWidths(2, 0, discharge, 6.0, c.Basis, 0, c.Kind);
            for (double width : one)
                EXPECT_TRUE(std::any_of(two.begin(), two.end(), [&](double w) { return std::fabs(w - width) < 1e-9; }))
                    << width;
            offered += two.size();
        }
        // Each kind offers two holes somewhere in the range.
        EXPECT_GT(offered, 0u);
    }
    // Series 2119 at 2.5 and at 20 m3/s, where two holes were refused.
    auto* series = dynamic_cast<TCustomBoxCulvertConstruction*>(project.Library->FindChild(boxguids::BoxCulvertConstruction2119));
    ASSERT_NE(series, nullptr);
    for (double discharge : {2.5, 20.0}) {
        EXPECT_FALSE(series->GetHoleWidths(2, 0, discharge, 6.0, 3, 0, 0).empty()) << discharge;
    }
}

} // namespace
