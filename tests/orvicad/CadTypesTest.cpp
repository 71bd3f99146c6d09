/*
 * Checks that records compare by their values and pins the shared tolerance.
 */
#include "orvicad/core/CadTypes.h"

#include <gtest/gtest.h>

TEST(CadTypes, RecordsCompareByValue) {
    EXPECT_EQ((TCadPos{1, 2}), (TCadPos{1, 2}));
    EXPECT_NE((TCadFrame{0, 0, 1, 1}), (TCadFrame{0, 0, 1, 2}));
    EXPECT_EQ(CadEpsilon, 0.001);
}
