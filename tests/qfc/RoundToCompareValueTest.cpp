/*
 * Checks decimal rounding and tolerance-based comparison against tables of expected results, using
 * exact equality on the rounded doubles.
 */
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <gtest/gtest.h>
#include <limits>

TEST(RoundToTest, RoundsToAPowerOfTenWithHalvesToEven) {
    struct Case {
        double Value;
        // Exponent of the power of ten to round to: -2 means hundredths and 2 means hundreds, so
        // 1250 becomes 1200 and 1350 becomes 1400, both halves going to the even digit.
        int Digit;
        double Result;
    } cases[] = {
        {1234.567, -2, 1234.57},
        {1234.564, -2, 1234.56},
        {0.125, -2, 0.12},
        {0.375, -2, 0.38},
        {2.5, 0, 2},
        {3.5, 0, 4},
        {-2.5, 0, -2},
        {1250, 2, 1200},
        {1350, 2, 1400},
        {-1.005, -1, -1.0},
        {7.0, -3, 7.0},
        {0.0015, -3, 0.002},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundTo(c.Value, c.Digit), c.Result) << c.Value << " " << c.Digit;
    EXPECT_THROW(RoundTo(std::numeric_limits<double>::quiet_NaN(), -2), EConvertError);
}

TEST(CompareValueTest, TreatsValuesWithinTheToleranceAsEqual) {
    EXPECT_EQ(CompareValue(1.0, 1.0005, 0.001), 0);
    EXPECT_EQ(CompareValue(1.0, 1.001, 0.001), 0); // the tolerance itself is equal
    EXPECT_EQ(CompareValue(1.0, 1.0011, 0.001), -1);
    EXPECT_EQ(CompareValue(1.0011, 1.0, 0.001), 1);
    // Without a tolerance: 1E-12 of the smaller magnitude, at least 1E-12.
    EXPECT_EQ(CompareValue(1e6, 1e6 + 1e-7), 0);
    // At 1e6 the derived tolerance is 1e-6, so a gap of 1e-7 counts as equal and 1e-5 does not.
    EXPECT_EQ(CompareValue(1e6, 1e6 + 1e-5), -1);
    // With a zero operand the 1E-12 floor decides.
    EXPECT_EQ(CompareValue(0.0, 5e-13), 0);
    EXPECT_EQ(CompareValue(0.0, 2e-12), -1);
}
