// The DXF number writer against the general fixed formatting it replaces: the same text for every
// value and every number of decimals, over edge values and a few million random ones from the families
// where the two could part (halves at the last place, 16-digit halves at the 15th digit, powers of ten,
// the ends of the fast range).
#include "orvicad/drawing/DxfFiles.h"
#include "qfc/SysUtils.h"

#include <QByteArray>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

// Compares the two texts of Value with Decimals; reports the first few differences in full.
class TFloatTextCheck {
public:
    void Check(double value, int32_t decimals) {
        char buffer[DxfFloatTextMax + 8];
        const int32_t size = DxfFloatText(value, decimals, buffer);
        const QByteArray expected = FloatToStrF(value, TFloatFormat::ffFixed, 15, decimals).toLatin1();
        if (size >= 0 && size <= DxfFloatTextMax && QByteArray(buffer, size) == expected)
            return;
        if (++FFailures <= 20) {
            char text[64];
            std::snprintf(text, sizeof text, "%.17g", value);
            ADD_FAILURE() << "value " << text << " decimals " << decimals << ": expected \""
                          << expected.constData() << "\", written \"" << QByteArray(buffer, size).constData()
                          << "\"";
        }
    }
    // Value with the decimals the export uses (3 and 12) and one more taken from Random.
    void CheckSome(double value, std::mt19937_64& random) {
        Check(value, 3);
        Check(value, 12);
        Check(value, int32_t(random() % 16));
    }

private:
    int64_t FFailures = 0;
};

TEST(DxfFloatTextTest, EdgeValuesMatchTheGeneralFormattingForEveryNumberOfDecimals) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.5,
                                  -0.5,
                                  1.5,
                                  2.5,
                                  -2.5,
                                  0.0005,
                                  -0.0005,
                                  0.0004,
                                  -0.0004,
                                  0.00049999999999999,
                                  0.0004999999999999999,
                                  0.00050000000000001,
                                  1e-20,
                                  -1e-20,
                                  1e-17,
                                  9.9999999999999e-18,
                                  1e-16,
                                  5e-16,
                                  4.9999999999999e-16,
                                  1.0 / 3.0,
                                  -2.0 / 3.0,
                                  123456.789,
                                  -123456.789,
                                  6123456.78912345,
                                  99.99999999999999,
                                  99.999999999999986,
                                  999.9999999999999,
                                  9999999999999.9999,
                                  99999999999999.98,
                                  99999999999999.99,
                                  1e14,
                                  -1e14,
                                  100000000000000.5,
                                  999999999999999.0,
                                  999999999999999.9,
                                  1e15,
                                  1234567890123456.0,
                                  1e20,
                                  -1.5e300,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(),
                                  std::numeric_limits<double>::min(),
                                  -std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::epsilon(),
                                  0.1,
                                  0.01,
                                  0.125,
                                  0.0625,
                                  1.0005,
                                  1.00050000000000001,
                                  2.675,
                                  1.005,
                                  0.045,
                                  1e-15,
                                  0.000000000000005,
                                  0.0000000000000005,
                                  8.5,
                                  1e13 + 0.5,
                                  4503599627370495.5,
                                  4503599627370497.0,
                                  // Around the ends of the values below 10^8 with at most six decimals.
                                  99999999.999999,
                                  -99999999.999999,
                                  99999999.9999995,
                                  99999999.99999949,
                                  12345678.123456,
                                  0.000001,
                                  -0.000001,
                                  0.0000015,
                                  0.0000005,
                                  0.1234565,
                                  814.85,
                                  -0.7};
    for (int k = -20; k <= 16; ++k) {
        const double p = std::pow(10.0, k);
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0));
        values.push_back(std::nextafter(p, inf));
        values.push_back(-p);
        // The halves at the k-th place.
        values.push_back(5 * p);
        values.push_back(std::nextafter(5 * p, 0.0));
        values.push_back(std::nextafter(5 * p, inf));
    }
    TFloatTextCheck check;
    for (double v : values)
        for (int32_t decimals = 0; decimals <= 15; ++decimals)
            check.Check(v, decimals);
}

TEST(DxfFloatTextTest, MillionsOfRandomValuesMatchTheGeneralFormatting) {
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double inf = std::numeric_limits<double>::infinity();
    TFloatTextCheck check;
    auto withSign = [&](double v) { return random() % 2 ? -v : v; };

    // Any magnitude from 10^-22 to 10^17: a random mantissa at a random decimal exponent.
    for (int i = 0; i < 250000; ++i) {
        const double v = (1 + 9 * unit(random)) * std::pow(10.0, int(random() % 40) - 22);
        check.CheckSome(withSign(v), random);
    }
    // Every bit pattern a double may have (most of them far outside the fast range).
    for (int i = 0; i < 50000; ++i) {
        const uint64_t bits = random();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v))
            check.CheckSome(v, random);
    }
    // Values on a decimal grid, as typed coordinates are: whole numbers over 10^0 .. 10^16.
    for (int i = 0; i < 250000; ++i) {
        const int places = int(random() % 17);
        const double v = double(int64_t(random() % 100000000000ull)) / std::pow(10.0, places);
        check.CheckSome(withSign(v), random);
    }
    // Halves at the last written place for every number of decimals, and their neighbours a few steps
    // away: where the rounding to 15 digits and the rounding to the decimals meet.
    for (int i = 0; i < 120000; ++i) {
        const int32_t decimals = int32_t(random() % 16);
        const int digits = 1 + int(random() % 15);
        const double k = double(random() % uint64_t(std::pow(10.0, std::min(digits, 15))));
        double v = (k + 0.5) / std::pow(10.0, decimals);
        const int steps = int(random() % 7) - 3;
        for (int s = 0; s < std::abs(steps); ++s)
            v = std::nextafter(v, steps > 0 ? inf : 0.0);
        v = withSign(v);
        check.Check(v, decimals);
        check.Check(v, 3);
        check.Check(v, 12);
    }
    // Sixteen significant digits ending in 5 (a tie at the 15th digit) and their neighbours.
    for (int i = 0; i < 120000; ++i) {
        const double m = double(100000000000000ull + random() % 900000000000000ull) * 10 + 5;
        double v = m * std::pow(10.0, int(random() % 30) - 30);
        const int steps = int(random() % 5) - 2;
        for (int s = 0; s < std::abs(steps); ++s)
            v = std::nextafter(v, steps > 0 ? inf : 0.0);
        check.CheckSome(withSign(v), random);
    }
    // Drawing-like coordinates, angles and lengths: sums and products with a rounding error in them.
    for (int i = 0; i < 200000; ++i) {
        const double x = 6000000 * unit(random) + double(random() % 1000) * 0.001;
        const double angle = unit(random) * 360 * std::acos(-1.0) / 180 * (180 / std::acos(-1.0));
        check.CheckSome(withSign(x), random);
        check.CheckSome(angle, random);
    }
}

} // namespace
