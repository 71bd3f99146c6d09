/*
 * Sets up the default culvert and variant the box tests start from, and lists the row offsets they
 * fill.
 */
#include "BoxFixture.h"

namespace boxtest {

std::vector<int32_t> QuantityPositions(int32_t type) {
    switch (type) {
    case 0:
        return {28, 48, 68, 88, 96, 104, 124, 132, 152, 180};
    case 1:
        return {28, 48, 76, 112, 120, 140, 148, 168, 204};
    case 2:
        return {28, 36, 44, 52, 60, 68, 76, 84, 92, 108};
    default:
        // Type 3 has no slope values, so 44 is its out-channel area but the in-slope area of type
        // 2.
        return {28, 36, 44, 52, 60, 68};
    }
}

void BoxFixture::Embankment(double fill, bool axisPoint) {
    Culvert->ClearFgSection();
    familytest::AddDesignEmbankment(*Culvert, fill);
    Culvert->ClearEgSection();
    familytest::AddLevelGround(*Culvert, 40, axisPoint);
}

void BoxFixture::SetUp() {
    familytest::CulvertFixture::SetUp();
    Culvert->SetFrostZone(1.2);
    Embankment(6);
    V = AddVariant<TTestBoxVariant>(Construction());
    V->PutChannel(100);
    V->ForceHole(1, 2.0, 2.0);
    V->ForceHeads(0, 0);
    V->ForceBasisType(0);
    // Written straight to the field, so it need not match the 6 m embankment.
    V->ForceFillHeight(5);
    // -1 is no pitching; 0 is already a type.
    V->ForcePitching(-1, -1, -1, -1);
}

} // namespace boxtest
