/*
 * Checks number formatting, parsing and rounding against tables of expected results. The
 * conversions that a decimal comma could disturb run through LocaleTest, once per locale, and must
 * give the same text or value both times; the integer, rounding and broken-format tests run once.
 * Two rounding rules are in play: the text formats take decimal halves away from zero, while Round
 * takes them to even.
 */
#include "qfc/SysUtils.h"
#include "qfc/Exception.h"
#include "support/TestSupport.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using testsupport::ErrorOf;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Every conversion table runs twice: in the C locale and in a comma-decimal locale, which must not leak
// into any result.
class LocaleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // setlocale returns a pointer to storage that a later call may overwrite, so the name is
        // copied into a string before the locale changes.
        FSaved = std::setlocale(LC_ALL, nullptr);
        // A null result means the locale could not be set. Failing here keeps the test body from
        // running in the old locale and passing without having tested anything.
        if (!std::setlocale(LC_ALL, GetParam()))
            GTEST_FAIL() << "locale " << GetParam() << " is not installed (scripts/install-deps adds it)";
        if (std::string(GetParam()) != "C") {
            // Without a decimal comma the second run would merely repeat the first.
            ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the locale should use a decimal comma";
        }
    }
    // The locale belongs to the whole process, so it must be restored for the tests that follow.
    // GoogleTest calls TearDown even when SetUp has failed.
    void TearDown() override { std::setlocale(LC_ALL, FSaved.c_str()); }

private:
    std::string FSaved;
};

// GoogleTest allows only letters, digits and underscores in parameter names, so "ru_RU.UTF-8"
// needs a plain substitute.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest, ::testing::Values("C", "ru_RU.UTF-8"),
                         [](const auto& info) { return std::string(info.param) == "C" ? "C" : "Russian"; });

// Also used by the test of broken formats, which leaves Expected empty because no text is produced
// there.
struct FormatCase {
    const char* Format;
    std::vector<TFormatArg> Args;
    const char* Expected;
};

// Width pads with blanks, even in "%05d"; leading zeros come from the precision, as in "%.3d"
// turning -5 into -005. A star takes width or precision from the arguments. An explicit index also
// moves the running position: after "%0:s" the plain "%s" takes argument 1, which gives "b a b".
TEST_P(LocaleTest, FormatWritesEachConversion) {
    // Integers are handled as 64-bit, so -1 prints as 18446744073709551615 with "%u" and as
    // sixteen F digits with "%x". Halves are judged on the decimal text, not the binary value:
    // 2.675 is stored slightly below the half and still gives 2.68. A result that rounds to zero
    // loses its minus sign.
    const FormatCase cases[] = {
        {"%d+%f", {12, 34.5}, "12+34.50"},
        {"%D|%.3d|%.3d", {7, -5, 12345}, "7|-005|12345"},
        {"[%5d|%-5d]", {42, 42}, "[   42|42   ]"},
        {"%05d", {42}, "   42"},
        {"%d", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"%u|%u", {42u, -1}, "42|18446744073709551615"},
        {"%x|%.4X|%x", {255, 255, -1}, "FF|00FF|FFFFFFFFFFFFFFFF"},
        {"%s|%.2s|%-6s|%6s", {"abc", "abcdef", "ab", "ab"}, "abc|ab|ab    |    ab"},
        {"%s", {QStringLiteral("Привет")}, "Привет"},
        {"%s%s", {QChar(u'№'), QString()}, "№"},
        {"%e", {1000.0}, "1.00000000000000E+003"},
        {"%.3e|%.1e", {-0.00012345, 0.0}, "-1.23E-004|0E+000"},
        {"%g|%g|%g", {0.000001, 1234.5, 1e20}, "1E-6|1234.5|1E20"},
        {"%.3g", {1234.5}, "1.23E3"},
        {"%n|%.0n|%n", {1234567.891, -1234.5, 12.0}, "1 234 567.89|-1 235|12.00"},
        {"%m", {1234.5}, "1 234.50"},
        {"%.2f|%.2f|%.1f", {2.675, 1.005, 0.05}, "2.68|1.01|0.1"},
        {"%.0f|%.0f|%.0f", {0.5, 2.5, -0.4}, "1|3|0"},
        {"%.1f|%f", {-0.04, -1.0 / 3}, "0.0|-0.33"},
        {"%f", {1e20}, "1E20"},
        {"%f|%e|%g", {NaN, Inf, -Inf}, "NAN|INF|-INF"},
        {"%*d|%-*.*f|", {5, 42, 8, 1, 3.14159}, "   42|3.1     |"},
        {"%.*s", {3, "abcdef"}, "abc"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%8.3f", {-3.14159}, "  -3.142"},
        {"100%% %s", {"done"}, "100% done"},
        {"plain text", {}, "plain text"},
    };
    // Both texts are decoded as UTF-8, since the table holds Cyrillic letters.
    for (const FormatCase& c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.Format), c.Args), QString::fromUtf8(c.Expected)) << c.Format;
}

// The value is rounded to 15 significant digits and trailing zeros are dropped, so 0.1 + 0.2 reads
// "0.3". Exponent form starts at 1E15 and below 0.0001. The choice is made after rounding:
// 999999999999999.9 has 15 integer digits but rounds up to 1E15. Negative zero prints without a
// sign.
TEST_P(LocaleTest, FloatToStrGivesTheShortestGeneralText) {
    const struct {
        double Value;
        const char* Expected;
    } cases[] = {
        {0.000001, "1E-6"},
        {1.5, "1.5"},
        {100, "100"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {0.000123, "0.000123"},
        {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.9, "1E15"},
        {1e20, "1E20"},
        {1.5e20, "1.5E20"},
        {-2.5e-5, "-2.5E-5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {-1234.5678, "-1234.5678"},
        {0.0, "0"},
        {-0.0, "0"},
        {5e-324, "4.94065645841247E-324"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {NaN, "NAN"},
        {Inf, "INF"},
        {-Inf, "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.Value), QString::fromLatin1(c.Expected)) << c.Expected;
}

TEST_P(LocaleTest, FloatToStrFWritesTheFiveFormats) {
    using enum TFloatFormat;
    const struct {
        double Value;
        TFloatFormat Format;
        // Significant digits kept. When the integer part needs more than this, ffFixed gives way
        // to exponent form: 123456789 with 5 digits becomes 1.2346E8.
        int Precision;
        // Decimals for ffFixed, ffNumber and ffCurrency, but the minimum number of exponent digits
        // for ffExponent and ffGeneral: 9.99 with 4 gives "1.0E+0001", and 1e-5 with 2 gives
        // "1E-05".
        int Digits;
        const char* Expected;
    } cases[] = {
        {1234.5678, ffFixed, 15, 2, "1234.57"},
        {999.999, ffFixed, 15, 2, "1000.00"},
        {1.5, ffFixed, 15, 0, "2"},
        {-0.001, ffFixed, 15, 2, "0.00"},
        {0.25, ffFixed, 15, 4, "0.2500"},
        {123456789.0, ffFixed, 5, 2, "1.2346E8"},
        {1234.5678, ffNumber, 15, 2, "1 234.57"},
        {-999.0, ffNumber, 15, 1, "-999.0"},
        {1234567.0, ffCurrency, 15, 0, "1 234 567"},
        {1234.5678, ffExponent, 4, 2, "1.235E+03"},
        {-0.000123, ffExponent, 15, 0, "-1.23000000000000E-4"},
        {0.0, ffExponent, 3, 1, "0.00E+0"},
        {9.99, ffExponent, 2, 4, "1.0E+0001"},
        {1e-10, ffGeneral, 15, 2, "1E-10"},
        {1e-5, ffGeneral, 15, 2, "1E-05"},
        {123.456, ffGeneral, 4, 0, "123.5"},
        {12345.6, ffGeneral, 3, 0, "1.23E4"},
        {0.1, ffGeneral, 17, 0, "0.10000000000000001"},
        {NaN, ffFixed, 15, 2, "NAN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits), QString::fromLatin1(c.Expected))
            << c.Expected;
}

// A 0 in the picture forces a digit and a # shows one only if needed: 2.0 gives "2" with "0.###"
// and "2.0" with "0.0##". Semicolons separate the positive, negative and zero sections, except
// inside quotes, where they are plain text. An empty negative section falls back to the first one
// with a minus sign.
TEST_P(LocaleTest, FormatFloatFollowsThePicture) {
    // The section is settled after rounding, so -0.001 with two decimals uses the zero section, or
    // the positive one if there is no zero section. In exponent pictures the integer digits set
    // the scale: "00.0E+0" writes 12345 as 12.3E+3. Very large values such as 1e20, NaN and an
    // empty picture ignore the layout and give the general text.
    const struct {
        const char* Format;
        double Value;
        const char* Expected;
    } cases[] = {
        {"0.00", 2.675, "2.68"},
        {"0.00", 1.005, "1.01"},
        {"0.00", 123.0, "123.00"},
        {"0.###", 1.5, "1.5"},
        {"0.###", 2.0, "2"},
        {"0.0##", 2.0, "2.0"},
        {"#.##", 0.5, ".5"},
        {"000", 7.0, "007"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"#,##0.00", 1234567.891, "1 234 567.89"},
        {"#,##0.00", -1234567.891, "-1 234 567.89"},
        {"#,##0", 999.5, "1 000"},
        {"#,##0", 5.0, "5"},
        {"0.0E+00", 12345.0, "1.2E+04"},
        {"0.0E+00", 0.00012345, "1.2E-04"},
        {"0.0E-00", 12345.0, "1.2E04"},
        {"00.0E+0", 12345.0, "12.3E+3"},
        {"0.###E+0", 0.0, "0E+0"},
        {"0.00;(0.00);zero", 1.5, "1.50"},
        {"0.00;(0.00);zero", -1.5, "(1.50)"},
        {"0.00;(0.00);zero", 0.0, "zero"},
        {"0.00;(0.00);zero", -0.001, "zero"},
        {"0.00;;zero", -1.5, "-1.50"},
        {"0.00;(0.00)", -0.001, "0.00"},
        {"0.00", -0.001, "0.00"},
        {"0 'м'", 12.3, "12 м"},
        {"\"x=\"0.0", 1.25, "x=1.3"},
        {"'0;#'0", 4.0, "0;#4"},
        {"0.00", 1e20, "1E20"},
        {"0.00", NaN, "NAN"},
        {"", 1.5, "1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.Format), c.Value), QString::fromUtf8(c.Expected))
            << c.Format;
}

// Blanks and tabs around the number are skipped, and a digit may be missing on one side of the
// point. A value too small for a double becomes 0 instead of an error.
TEST_P(LocaleTest, StrToFloatReadsPointDecimals) {
    const struct {
        const char* Text;
        double Expected;
    } cases[] = {
        {" 1.25 ", 1.25},
        {"\t-3.5e2\t", -350},
        {"+.5", 0.5},
        {"5.", 5},
        {"1E-6", 1e-6},
        {"2.5e+3", 2500},
        {"0.1", 0.1},
        {"000.000", 0},
        {"1e-400", 0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToFloat(QString::fromLatin1(c.Text)), c.Expected) << c.Text;
        double value = 0;
        EXPECT_TRUE(TryStrToFloat(QString::fromLatin1(c.Text), value)) << c.Text;
        EXPECT_EQ(value, c.Expected) << c.Text;
    }
    // Negative zero compares equal to zero, so the sign bit has to be tested directly.
    EXPECT_TRUE(std::signbit(StrToFloat("-0")));
}

// The comma is refused in the Russian locale too. So are spellings the C library's strtod would
// take, such as "inf", "nan" and "0x10", and a digit outside ASCII. Overflow, as in 1e400, is an
// error although underflow is not.
TEST_P(LocaleTest, StrToFloatRejectsAnythingElse) {
    for (const char* text : {"1,5", "", "   ", "abc", "1.2.3", "1e", "1e+", "--1", "1 2", ".", "e5", "inf",
                             "nan", "1e400", "0x10", "1.5x", "١"}) {
        const QString s = QString::fromUtf8(text);
        EXPECT_THROW(StrToFloat(s), EConvertError) << text;
        double value = 7;
        EXPECT_FALSE(TryStrToFloat(s, value)) << text;
        // The default covers malformed and overflowing text as well as empty text.
        EXPECT_EQ(StrToFloatDef(s, -1), -1) << text;
    }
    EXPECT_EQ(ErrorOf([] { StrToFloat("1,5"); }), "'1,5' is not a valid floating point value");
    EXPECT_EQ(ErrorOf([] { StrToFloat(""); }), "'' is not a valid floating point value");
}

} // namespace

TEST(Format, BrokenFormatsAndWrongArgumentsRaise) {
    // Arguments are not converted to fit: an integer for "%f" fails just as a fraction for "%d"
    // does. The remaining cases run out of arguments, end before the conversion letter, use an
    // unknown letter, take a width from text or ask for an excessive width.
    const FormatCase cases[] = {
        {"%d", {1.5}, ""},    {"%f", {1}, ""},       {"%s", {1}, ""}, {"%x", {"a"}, ""},
        {"%d", {}, ""},       {"%d %d", {1}, ""},    {"%", {}, ""},   {"%k", {1}, ""},
        {"%2:d", {1, 2}, ""}, {"%*d", {"x", 1}, ""}, {"%5", {1}, ""}, {"%99999999d", {1}, ""},
    };
    for (const FormatCase& c : cases)
        EXPECT_THROW(Format(QString::fromLatin1(c.Format), c.Args), EConvertError) << c.Format;
    EXPECT_EQ(ErrorOf([] { Format("value %d", {1.5}); }),
              "Format 'value %d' invalid or incompatible with argument");
}

// 4503599627370497 is 2^52 + 1, where neighbouring doubles are 1 apart. Adding 0.5 and cutting
// would give 4503599627370498, so this row guards against that shortcut. The last row is the
// lowest int64 value, which a double holds exactly.
TEST(RoundAndTrunc, HalvesGoToEvenTruncCutsTowardsZero) {
    const struct {
        double Value;
        int64_t Rounded;
        int64_t Truncated;
    } cases[] = {
        {2.5, 2, 2},
        {3.5, 4, 3},
        {-2.5, -2, -2},
        {-3.5, -4, -3},
        {0.5, 0, 0},
        {-0.5, 0, 0},
        {1.4999999, 1, 1},
        {2.9, 3, 2},
        {-1.6, -2, -1},
        {1e15 + 0.5, 1000000000000000, 1000000000000000},
        {4503599627370497.0, 4503599627370497, 4503599627370497},
        {-9223372036854775808.0, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Round(c.Value), c.Rounded) << c.Value;
        EXPECT_EQ(Trunc(c.Value), c.Truncated) << c.Value;
    }
}

TEST(RoundAndTrunc, ValuesOutsideInt64Raise) {
    // 9223372036854775808.0 is 2^63, one above the largest int64 and the first double out of range
    // on the positive side; -2^63 itself still fits.
    for (double v : {NaN, Inf, -Inf, 9223372036854775808.0, -9.3e18, 1e300}) {
        EXPECT_THROW(Round(v), EConvertError) << v;
        EXPECT_THROW(Trunc(v), EConvertError) << v;
    }
    EXPECT_EQ(ErrorOf([] { Round(NaN); }), "Invalid floating point operation");
}

// Leading blanks and a sign are allowed, and "$" or "0x" starts a hexadecimal number. Hexadecimal
// text may fill all 32 bits and is then read as a bit pattern, so $FFFFFFFF is -1 and $80000000 is
// the lowest int32.
TEST(StrToInt, ReadsDecimalAndHexadecimal) {
    const struct {
        const char* Text;
        int32_t Expected;
    } cases[] = {
        {"42", 42},
        {"  -17", -17},
        {"+5", 5},
        {"007", 7},
        {"$FF", 255},
        {"0x1f", 31},
        {"0X1F", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000000", std::numeric_limits<int32_t>::min()},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToInt(QString::fromLatin1(c.Text)), c.Expected) << c.Text;
        EXPECT_EQ(StrToIntDef(QString::fromLatin1(c.Text), 99), c.Expected) << c.Text;
    }
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    // The same text that gives -1 as a 32-bit number is 4294967295 here, because the 64-bit sign
    // bit is not set.
    EXPECT_EQ(StrToInt64("$FFFFFFFF"), 0xFFFFFFFFll);
}

// A trailing blank is refused although leading ones are accepted. The decimal limits are tested
// one step outside the range, and $1FFFFFFFF needs 33 bits.
TEST(StrToInt, RejectsOtherTextAndOutOfRange) {
    for (const char* text : {"2147483648", "-2147483649", "", " ", "12 ", "1.5", "$", "0x", "$1FFFFFFFF",
                             "abc", "1e3", "--1", "$G"}) {
        EXPECT_THROW(StrToInt(QString::fromLatin1(text)), EConvertError) << text;
        int32_t value = 0;
        EXPECT_FALSE(TryStrToInt(QString::fromLatin1(text), value)) << text;
        EXPECT_EQ(StrToIntDef(QString::fromLatin1(text), 99), 99) << text;
    }
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    // Seventeen hexadecimal digits need more than 64 bits, so the value is refused rather than
    // cut.
    EXPECT_THROW(StrToInt64("$1FFFFFFFFFFFFFFFF"), EConvertError);
    EXPECT_EQ(ErrorOf([] { StrToInt("12x"); }), "'12x' is not a valid integer value");
}

TEST(IntToStr, WritesDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-5), "-5");
    // The lowest value has no positive counterpart in int64, so it cannot be written by negating
    // it first.
    EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}
