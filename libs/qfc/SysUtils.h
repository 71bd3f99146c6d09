// The original run-time's number formatting and parsing, reproduced once for the whole system.
// Every number the system writes or parses goes through these functions: "." is the decimal
// separator whatever the user's locale, and no C library locale-dependent call is used.
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <variant>
#include <vector>

// One argument of Format: an integer, a floating-point number or a text.
class TFormatArg {
public:
    TFormatArg(int v) : FValue(int64_t(v)) {}
    TFormatArg(long v) : FValue(int64_t(v)) {}
    TFormatArg(long long v) : FValue(int64_t(v)) {}
    TFormatArg(unsigned v) : FValue(int64_t(v)) {}
    TFormatArg(unsigned long v) : FValue(int64_t(v)) {}
    TFormatArg(unsigned long long v) : FValue(int64_t(v)) {}
    TFormatArg(double v) : FValue(v) {}
    TFormatArg(float v) : FValue(double(v)) {}
    TFormatArg(const QString& v) : FValue(v) {}
    TFormatArg(const char* v) : FValue(QString::fromUtf8(v)) {}
    TFormatArg(QChar v) : FValue(QString(v)) {}

    const std::variant<int64_t, double, QString>& Value() const { return FValue; }

private:
    std::variant<int64_t, double, QString> FValue;
};

// printf-like formatting with the run-time's rules:
//   %d (integer), %u, %x (hex, upper case as %X), %s (text), %f (fixed, 2 decimals unless a precision
//   is given), %e (scientific, 15 significant digits by default, exponent sign and at least 3 digits:
//   "1.00000000000000E+003"), %g (general, 15 significant digits by default, as FloatToStr), %n (fixed
//   with thousands separators, a blank as in FormatFloat, 2 decimals), %m (as %n), %% (a percent sign).
//   Each may carry "-" (left-justify), a width, ".precision", "*" for width or precision taken from the
//   arguments, and an index "N:". With %d, %u and %x the precision is the least number of digits
//   (zeros in front); with %s it is the most characters taken. %u and %x show a negative integer as
//   its 64-bit two's complement. Floating-point values are first rounded to 15 significant digits,
//   then to the decimals asked for, halves away from zero ("%.2f" of 2.675 is "2.68").
//   An argument of the wrong kind (an integer for %f, a number for %s...), a missing one or a broken
//   format raises EConvertError with the text "Format '<format>' invalid or incompatible with argument".
QString Format(const QString& format, const std::vector<TFormatArg>& args);
inline QString Format(const QString& format, std::initializer_list<TFormatArg> args) {
    return Format(format, std::vector<TFormatArg>(args));
}
inline QString Format(const QString& format) { return Format(format, std::vector<TFormatArg>{}); }

// The general format with 15 significant digits, the shortest text that needs no trailing zeros:
// 1.5 -> "1.5", 100 -> "100", 0.000001 -> "1E-6", 1e20 -> "1E20", 0.0001 -> "0.0001".
// Scientific form is used when the decimal exponent is above 15 or the value is below 1E-4.
QString FloatToStr(double value);

// The run-time's float formats: ffGeneral as FloatToStr with `precision` significant digits and at
// least `digits` (0..4) exponent digits; ffExponent "-d.dddE+dddd" with `precision` digits and at least
// `digits` exponent digits; ffFixed with `digits` decimals; ffNumber and ffCurrency as ffFixed with
// thousands separators (a blank). Fixed forms with more integer digits than `precision` fall back to
// the general form. NaN and infinities give "NAN", "INF" and "-INF".
enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// Picture formatting: "0" (digit), "#" (optional digit), "." (decimal point), "," (thousands
// separators, a blank), "E+"/"E-"/"e+"/"e-" (scientific), '...' and "..." literals, and up to three
// sections separated by ";" (positive; negative; zero). An empty format gives FloatToStr.
// The value is rounded to 15 significant digits, then to the picture's decimals, halves away from
// zero ("0.00" of 2.675 is "2.68"). A value that rounds to zero shows with the zero section when there
// is one, else with the first section, and never with a minus sign. A negative value shown with the
// first section gets a leading "-"; the negative section shows the magnitude as written. Values of
// 1E18 and above in a fixed picture, NaN and infinities give FloatToStr.
QString FormatFloat(const QString& format, double value);

// Rounds to the nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// NaN, infinities and results outside int64 raise EConvertError "Invalid floating point operation".
int64_t Round(double value);
// Cuts the fraction off (towards zero); fails as Round does.
int64_t Trunc(double value);

// Rounds to a power of ten: Digit -2 keeps two decimals (1234.567 -> 1234.57), Digit 2 rounds to hundreds
// (1250 -> 1200). Halves go to the even neighbour as in Round, which also gives the failures. With decimals
// the value is scaled up by the exact power of ten and the rounded integer divided by it, so the result is
// the double nearest to the decimal text.
double RoundTo(double value, int digit);

// Three-way comparison that treats values within Epsilon of each other as equal: -1 when A is below B,
// 0 when |A - B| <= Epsilon, 1 otherwise. Epsilon 0 means a relative tolerance of 1E-12 of the smaller
// magnitude (at least 1E-12).
int CompareValue(double a, double b, double epsilon = 0);

// Text to number with "." as the decimal separator; leading and trailing blanks (spaces, tabs) are
// allowed, as are a sign and an exponent ("1E-6", "2.5e+3"). Anything else (a comma, empty text, a
// value too large for a double) raises EConvertError "'<text>' is not a valid floating point value";
// a value too small for a double gives zero.
double StrToFloat(const QString& text);
bool TryStrToFloat(const QString& text, double& value);
double StrToFloatDef(const QString& text, double defaultValue);

// Decimal (or "$"- or "0x"-prefixed hexadecimal) integer text after optional leading blanks and a sign;
// anything else, or a decimal value out of range, raises EConvertError "'<text>' is not a valid integer
// value". Hexadecimal text may use the type's whole unsigned range and wraps ("$FFFFFFFF" is -1).
int32_t StrToInt(const QString& text);
bool TryStrToInt(const QString& text, int32_t& value);
int32_t StrToIntDef(const QString& text, int32_t defaultValue);
int64_t StrToInt64(const QString& text);

QString IntToStr(int64_t value);

// The decimal separator of the process: always ".".
constexpr char DecimalSeparator = '.';
