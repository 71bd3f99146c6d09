// The test base of the long-length variant's tests: the kind "ТБП" with the in-memory tree, a culvert
// and one variant of it.
#pragma once

#include "LongFixture.h"
#include "StandardFixture.h"

#include <gtest/gtest.h>

namespace roundtest {

class LongVariantTest : public ::testing::Test {
protected:
    LongVariantTest() {
        BuildLongTree(Construction);
        V = static_cast<TLongTestVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
        V->Force(1, 2, 1.2);
        V->ForceChannel(100);
        V->Gradient = 0.0;
    }
    TLongTestConstruction Construction{roundguids::LongLengthRoundCulvertConstructions[2]};
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TLongTestVariant* V = nullptr;
};

} // namespace roundtest
