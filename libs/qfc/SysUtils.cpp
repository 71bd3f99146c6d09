#include "qfc/SysUtils.h"

#include "qfc/Exception.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

// The significant digits every conversion starts from, as in the run-time (value held as a double).
constexpr int DefaultPrecision = 15;
// The most significant digits a double can tell apart; more are written as zeros.
constexpr int MaxPrecision = 17;
// Decimal places beyond this are not asked for.
constexpr int MaxDecimals = 18;
// "No limit on the decimal places" for ToDecimal.
constexpr int NoDecimalLimit = 9999;
// Width and precision in Format above this are treated as a broken format (they would only fill memory).
constexpr int64_t MaxFormatWidth = 65535;

constexpr QChar ThousandSeparator = QLatin1Char(' ');

// A finite value as a decimal digit string: value = (Negative ? -1 : 1) * 0.Digits * 10^Exponent.
// Digits has no trailing zeros; an empty Digits is zero (then Negative is false and Exponent 0).
struct TDecimal {
    bool Negative = false;
    int Exponent = 0;
    std::string Digits;

    bool IsZero() const { return Digits.empty(); }
};

void TrimTrailingZeros(TDecimal& d) {
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    if (d.Digits.empty()) {
        d.Negative = false;
        d.Exponent = 0;
    }
}

// Keeps the first `keep` digits, rounding the rest half away from zero on the digit string.
void RoundDigits(TDecimal& d, int keep) {
    if (keep >= int(d.Digits.size()))
        return;
    if (keep < 0) {
        d.Digits.clear();
        TrimTrailingZeros(d);
        return;
    }
    const bool up = d.Digits[size_t(keep)] >= '5';
    d.Digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.Digits[size_t(i)] == '9') {
            d.Digits[size_t(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        } else {
            ++d.Digits[size_t(i)];
        }
    }
    TrimTrailingZeros(d);
}

// The value rounded to `precision` significant digits (correctly rounded from the binary value), then
// to at most `decimals` digits after the decimal point, half away from zero on those digits.
TDecimal ToDecimal(double value, int precision, int decimals) {
    TDecimal d;
    if (value == 0)
        return d;
    d.Negative = value < 0;
    precision = std::clamp(precision, 1, MaxPrecision);
    char buffer[64];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific, precision - 1);
    const std::string_view text(buffer, size_t(res.ptr - buffer));
    const size_t e = text.find('e');
    d.Digits.push_back(text[0]);
    if (e > 2)
        d.Digits.append(text.substr(2, e - 2));
    std::string_view exponent = text.substr(e + 1);
    if (!exponent.empty() && exponent[0] == '+')
        exponent.remove_prefix(1);
    int exp10 = 0;
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), exp10);
    d.Exponent = exp10 + 1;
    TrimTrailingZeros(d);
    if (decimals < NoDecimalLimit)
        RoundDigits(d, d.Exponent + decimals);
    return d;
}

std::string ExponentText(int exponent, int minDigits, bool plusSign) {
    std::string s;
    if (exponent < 0)
        s.push_back('-');
    else if (plusSign)
        s.push_back('+');
    const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (int(digits.size()) < minDigits)
        s.append(size_t(minDigits) - digits.size(), '0');
    return s + digits;
}

// The integer digits of d (no leading zeros; empty for a value below 1).
std::string IntegerDigits(const TDecimal& d) {
    if (d.Exponent <= 0)
        return {};
    std::string s = d.Digits.substr(0, std::min(d.Digits.size(), size_t(d.Exponent)));
    s.append(size_t(d.Exponent) - s.size(), '0');
    return s;
}

// The first `count` digits after the decimal point of d, zeros included.
std::string FractionDigits(const TDecimal& d, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        const int pos = d.Exponent + i;
        s.push_back(pos >= 0 && pos < int(d.Digits.size()) ? d.Digits[size_t(pos)] : '0');
    }
    return s;
}

QString WithThousands(const std::string& digits) {
    QString s;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        s += QLatin1Char(digits[i]);
        const size_t rest = n - 1 - i;
        if (rest > 0 && rest % 3 == 0)
            s += ThousandSeparator;
    }
    return s;
}

QString SpecialText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString GeneralText(const TDecimal& d, int precision, int expDigits) {
    if (d.IsZero())
        return QStringLiteral("0");
    std::string s;
    if (d.Negative)
        s.push_back('-');
    if (d.Exponent > precision || d.Exponent < -3) {
        s.push_back(d.Digits[0]);
        if (d.Digits.size() > 1) {
            s.push_back('.');
            s.append(d.Digits, 1);
        }
        s.push_back('E');
        s += ExponentText(d.Exponent - 1, expDigits, false);
    } else if (d.Exponent <= 0) {
        s += "0.";
        s.append(size_t(-d.Exponent), '0');
        s += d.Digits;
    } else {
        s += IntegerDigits(d);
        if (int(d.Digits.size()) > d.Exponent) {
            s.push_back('.');
            s.append(d.Digits, size_t(d.Exponent));
        }
    }
    return QString::fromLatin1(s);
}

QString ExponentFormText(const TDecimal& d, int precision, int expDigits) {
    std::string s;
    if (d.Negative)
        s.push_back('-');
    std::string digits = d.Digits;
    digits.resize(size_t(precision), '0');
    s.push_back(digits[0]);
    if (precision > 1) {
        s.push_back('.');
        s.append(digits, 1);
    }
    s.push_back('E');
    s += ExponentText(d.IsZero() ? 0 : d.Exponent - 1, expDigits, true);
    return QString::fromLatin1(s);
}

QString FloatText(double value, TFloatFormat format, int precision, int digits) {
    if (!std::isfinite(value))
        return SpecialText(value);
    precision = std::clamp(precision, 1, MaxPrecision + 1);
    switch (format) {
    case TFloatFormat::ffGeneral:
        return GeneralText(ToDecimal(value, precision, NoDecimalLimit), precision, std::clamp(digits, 0, 4));
    case TFloatFormat::ffExponent:
        return ExponentFormText(ToDecimal(value, precision, NoDecimalLimit), precision,
                                std::clamp(digits, 0, 4));
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
        digits = std::clamp(digits, 0, MaxDecimals);
        const TDecimal d = ToDecimal(value, precision, digits);
        // More integer digits than the precision holds: the general (scientific) form.
        if (d.Exponent > precision)
            return GeneralText(ToDecimal(value, precision, NoDecimalLimit), precision, 0);
        std::string integer = IntegerDigits(d);
        if (integer.empty())
            integer.push_back('0');
        QString s;
        if (d.Negative)
            s += QLatin1Char('-');
        s += format == TFloatFormat::ffFixed ? QString::fromLatin1(integer) : WithThousands(integer);
        if (digits > 0) {
            s += QLatin1Char(DecimalSeparator);
            s += QString::fromLatin1(FractionDigits(d, digits));
        }
        return s;
    }
    }
    return {};
}

// ---- FormatFloat ---------------------------------------------------------------------------------

bool IsQuote(QChar c) {
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

bool IsExponentAt(const QString& s, qsizetype i) {
    return (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e')) && i + 1 < s.size() &&
           (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'));
}

// Up to three sections split at ";" outside quoted literals.
std::vector<QString> SplitSections(const QString& format) {
    std::vector<QString> sections(1);
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (IsQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            if (sections.size() == 3)
                break;
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// What a section's placeholders ask for.
struct TPicture {
    int IntPlaceholders = 0;  // "0"/"#" before the decimal point
    int MinIntDigits = 0;     // from the first "0" before the point
    int FracPlaceholders = 0; // "0"/"#" after the decimal point
    int MinFracDigits = 0;    // up to the last "0" after the point
    bool Thousands = false;
    bool Scientific = false;
    int ExpDigits = 0;
};

TPicture AnalysePicture(const QString& section) {
    TPicture p;
    int firstZero = -1;
    bool point = false;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (IsQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!point) {
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = p.IntPlaceholders;
                ++p.IntPlaceholders;
            } else {
                ++p.FracPlaceholders;
                if (c == QLatin1Char('0'))
                    p.MinFracDigits = p.FracPlaceholders;
            }
        } else if (c == QLatin1Char('.')) {
            point = true;
        } else if (c == QLatin1Char(',')) {
            p.Thousands = true;
        } else if (IsExponentAt(section, i)) {
            p.Scientific = true;
            i += 2;
            while (i < section.size() && section[i] == QLatin1Char('0')) {
                ++p.ExpDigits;
                ++i;
            }
            break; // the exponent ends the number; the rest is literal text
        }
    }
    p.MinIntDigits = firstZero < 0 ? 0 : p.IntPlaceholders - firstZero;
    return p;
}

// The digits a section shows for |value|.
struct TPictureDigits {
    std::string Integer;
    std::string Fraction;
    int Exponent = 0;
    bool Zero = true;
};

TPictureDigits PictureDigits(const TPicture& p, double magnitude) {
    TPictureDigits r;
    if (p.Scientific) {
        const int precision = std::clamp(p.IntPlaceholders + p.FracPlaceholders, 1, DefaultPrecision);
        const TDecimal d = ToDecimal(magnitude, precision, NoDecimalLimit);
        r.Zero = d.IsZero();
        r.Exponent = r.Zero ? 0 : d.Exponent - p.IntPlaceholders;
        std::string all = d.Digits;
        all.resize(size_t(p.IntPlaceholders + p.FracPlaceholders), '0');
        r.Integer = all.substr(0, size_t(p.IntPlaceholders));
        r.Fraction = all.substr(size_t(p.IntPlaceholders));
        // Leading zeros beyond the "0" placeholders go.
        size_t lead = 0;
        while (lead < r.Integer.size() && r.Integer[lead] == '0' &&
               int(r.Integer.size() - lead) > p.MinIntDigits)
            ++lead;
        r.Integer.erase(0, lead);
    } else {
        const TDecimal d = ToDecimal(magnitude, DefaultPrecision, p.FracPlaceholders);
        r.Zero = d.IsZero();
        r.Integer = IntegerDigits(d);
        r.Fraction = FractionDigits(d, p.FracPlaceholders);
    }
    if (int(r.Integer.size()) < p.MinIntDigits)
        r.Integer.insert(0, size_t(p.MinIntDigits) - r.Integer.size(), '0');
    while (int(r.Fraction.size()) > p.MinFracDigits && r.Fraction.back() == '0')
        r.Fraction.pop_back();
    return r;
}

QString ApplyPicture(const QString& section, const TPicture& p, const TPictureDigits& digits, bool minus) {
    QString out;
    if (minus)
        out += QLatin1Char('-');
    const std::string& integer = digits.Integer;
    const int n = int(integer.size());
    auto putIntegerDigit = [&](int index) {
        out += QLatin1Char(integer[size_t(index)]);
        const int rest = n - 1 - index;
        if (p.Thousands && rest > 0 && rest % 3 == 0)
            out += ThousandSeparator;
    };
    int intSeen = 0;
    int fracSeen = 0;
    bool point = false;
    bool integerDone = false;
    bool exponentDone = false;
    auto putAllIntegerDigits = [&] {
        for (int i = 0; i < n; ++i)
            putIntegerDigit(i);
        integerDone = true;
    };
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (IsQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!point) {
                // The first placeholder takes every digit the picture has no place for.
                const int from = intSeen == 0 ? 0 : n - (p.IntPlaceholders - intSeen);
                const int to = n - (p.IntPlaceholders - intSeen - 1);
                for (int k = std::max(from, 0); k < to; ++k)
                    putIntegerDigit(k);
                ++intSeen;
                if (intSeen == p.IntPlaceholders)
                    integerDone = true;
            } else {
                if (fracSeen < int(digits.Fraction.size()))
                    out += QLatin1Char(digits.Fraction[size_t(fracSeen)]);
                ++fracSeen;
            }
        } else if (c == QLatin1Char('.') && !point) {
            if (!integerDone)
                putAllIntegerDigits();
            point = true;
            if (!digits.Fraction.empty())
                out += QLatin1Char(DecimalSeparator);
        } else if (c == QLatin1Char(',')) {
            // The thousands flag, not a character of the result.
        } else if (p.Scientific && !exponentDone && IsExponentAt(section, i)) {
            exponentDone = true;
            if (!integerDone)
                putAllIntegerDigits();
            out += c;
            out += QString::fromLatin1(
                ExponentText(digits.Exponent, p.ExpDigits, section[i + 1] == QLatin1Char('+')));
            i += 2;
            while (i < section.size() && section[i] == QLatin1Char('0'))
                ++i;
            --i;
            point = true; // nothing after the exponent is a placeholder
            fracSeen = int(digits.Fraction.size());
        } else {
            out += c;
        }
    }
    return out;
}

// ---- Parsing ------------------------------------------------------------------------------------

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The text as ASCII, or false when it holds anything else.
bool ToAscii(QStringView text, std::string& out) {
    out.clear();
    out.reserve(size_t(text.size()));
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
        out.push_back(char(c.unicode()));
    }
    return true;
}

bool ParseFloat(const QString& text, double& value) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    std::string s;
    if (begin == end || !ToAscii(QStringView(text).mid(begin, end - begin), s))
        return false;

    // sign? digits* ["." digits*] [("E"|"e") sign? digits+], with at least one mantissa digit.
    size_t i = 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        ++i;
    }
    const size_t mantissa = i;
    int intDigits = 0;
    int fracDigits = 0;
    // The power of ten of the first significant (non-zero) digit, when there is one.
    bool significant = false;
    int64_t firstPower = 0;
    int firstIntIndex = -1;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (firstIntIndex < 0 && s[i] != '0')
            firstIntIndex = intDigits;
        ++intDigits;
        ++i;
    }
    if (firstIntIndex >= 0) {
        significant = true;
        firstPower = intDigits - 1 - firstIntIndex;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (!significant && s[i] != '0') {
                significant = true;
                firstPower = -(fracDigits + 1);
            }
            ++fracDigits;
            ++i;
        }
    }
    if (intDigits + fracDigits == 0)
        return false;
    int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            ++i;
        }
        if (i == s.size())
            return false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            exponent = std::min<int64_t>(exponent * 10 + (s[i] - '0'), 1'000'000'000);
            ++i;
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (i != s.size())
        return false;
    if (!significant) {
        value = negative ? -0.0 : 0.0;
        return true;
    }

    double result = 0;
    const auto res =
        std::from_chars(s.data() + mantissa, s.data() + s.size(), result, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Out of range: too small underflows to zero, too large is not a number we can hold.
        // The decimal position of the first significant digit tells which.
        if (firstPower + exponent >= 0)
            return false;
        result = 0;
    } else if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(result)) {
        return false;
    }
    value = negative ? -result : result;
    return true;
}

// Integer text: leading blanks, a sign, then decimal digits or "$"/"0x" and hexadecimal digits.
// Hexadecimal takes the full unsigned range of the type and wraps (the run-time's "$FFFFFFFF" = -1).
bool ParseInteger(const QString& text, int64_t minValue, int64_t maxValue, uint64_t hexMax, int64_t& value) {
    std::string s;
    if (!ToAscii(text, s))
        return false;
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == s.size())
        return false;
    uint64_t magnitude = 0;
    const uint64_t limit = hex ? hexMax : (negative ? uint64_t(maxValue) + 1 : uint64_t(maxValue));
    const unsigned base = hex ? 16 : 10;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return false;
        if (magnitude > (limit - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    if (hex) {
        // Wraps in the type's width: "$FFFFFFFF" is -1 for a 32-bit value.
        const uint64_t wrapped = negative ? 0 - magnitude : magnitude;
        value = hexMax == 0xFFFFFFFFull ? int64_t(int32_t(uint32_t(wrapped))) : int64_t(wrapped);
        return true;
    }
    value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return value >= minValue && value <= maxValue;
}

[[noreturn]] void InvalidFloatingPointOperation() {
    throw EConvertError(QStringLiteral("Invalid floating point operation"));
}

int64_t ToInt64Checked(double rounded) {
    // 2^63 is exact as a double; the int64 range is [-2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    if (std::isnan(rounded) || rounded >= limit || rounded < -limit)
        InvalidFloatingPointOperation();
    return int64_t(rounded);
}

// ---- Format -------------------------------------------------------------------------------------

QString ZeroPadded(QString digits, int64_t precision) {
    if (precision > digits.size())
        digits.prepend(QString(qsizetype(precision - digits.size()), QLatin1Char('0')));
    return digits;
}

QString UnsignedText(uint64_t value, int base) {
    char buffer[32];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    QString s = QString::fromLatin1(buffer, qsizetype(res.ptr - buffer));
    return base == 16 ? s.toUpper() : s;
}

} // namespace

QString Format(const QString& format, const std::vector<TFormatArg>& args) {
    auto invalid = [&]() -> EConvertError {
        return EConvertError(QStringLiteral("Format '") + format +
                             QStringLiteral("' invalid or incompatible with argument"));
    };
    QString out;
    size_t argIndex = 0;
    const qsizetype length = format.size();
    qsizetype i = 0;

    auto nextArg = [&]() -> const TFormatArg& {
        if (argIndex >= args.size())
            throw invalid();
        return args[argIndex++];
    };
    // A number written in the format, or "*" for one taken from the arguments.
    auto readNumber = [&](int64_t& n) -> bool {
        if (i < length && format[i] == QLatin1Char('*')) {
            ++i;
            const auto* v = std::get_if<int64_t>(&nextArg().Value());
            if (!v)
                throw invalid();
            n = *v;
            return true;
        }
        if (i >= length || !format[i].isDigit() || format[i].unicode() > 0x7F)
            return false;
        n = 0;
        while (i < length && format[i].unicode() >= '0' && format[i].unicode() <= '9') {
            n = n * 10 + (format[i].unicode() - '0');
            if (n > MaxFormatWidth)
                throw invalid();
            ++i;
        }
        return true;
    };

    while (i < length) {
        const QChar c = format[i++];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i >= length)
            throw invalid();
        if (format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        int64_t number = 0;
        bool hasNumber = readNumber(number);
        if (hasNumber && i < length && format[i] == QLatin1Char(':')) {
            if (number < 0)
                throw invalid();
            argIndex = size_t(number);
            ++i;
            hasNumber = false;
        }
        bool left = false;
        if (!hasNumber) {
            if (i < length && format[i] == QLatin1Char('-')) {
                left = true;
                ++i;
            }
            hasNumber = readNumber(number);
        }
        const int64_t width = hasNumber ? number : 0;
        int64_t precision = -1;
        if (i < length && format[i] == QLatin1Char('.')) {
            ++i;
            if (!readNumber(precision))
                precision = 0;
        }
        if (width > MaxFormatWidth || precision > MaxFormatWidth)
            throw invalid();
        if (i >= length)
            throw invalid();
        const char16_t typeChar = format[i++].toLower().unicode();
        if (typeChar > 0x7F)
            throw invalid();
        const char type = char(typeChar);
        const TFormatArg& arg = nextArg();
        QString text;
        switch (type) {
        case 'd':
        case 'u':
        case 'x': {
            const auto* v = std::get_if<int64_t>(&arg.Value());
            if (!v)
                throw invalid();
            if (type == 'd') {
                const uint64_t magnitude = *v < 0 ? 0 - uint64_t(*v) : uint64_t(*v);
                text = ZeroPadded(UnsignedText(magnitude, 10), precision);
                if (*v < 0)
                    text.prepend(QLatin1Char('-'));
            } else {
                text = ZeroPadded(UnsignedText(uint64_t(*v), type == 'x' ? 16 : 10), precision);
            }
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            const auto* v = std::get_if<double>(&arg.Value());
            if (!v)
                throw invalid();
            const int prec = int(precision);
            switch (type) {
            case 'e':
                text = FloatText(*v, TFloatFormat::ffExponent, precision < 0 ? DefaultPrecision : prec, 3);
                break;
            case 'g':
                text = FloatText(*v, TFloatFormat::ffGeneral, precision < 0 ? DefaultPrecision : prec, 0);
                break;
            case 'f':
                text = FloatText(*v, TFloatFormat::ffFixed, DefaultPrecision, precision < 0 ? 2 : prec);
                break;
            default:
                text = FloatText(*v, TFloatFormat::ffNumber, DefaultPrecision, precision < 0 ? 2 : prec);
                break;
            }
            break;
        }
        case 's': {
            const auto* v = std::get_if<QString>(&arg.Value());
            if (!v)
                throw invalid();
            text = precision >= 0 && precision < v->size() ? v->left(qsizetype(precision)) : *v;
            break;
        }
        default:
            throw invalid();
        }
        if (width > text.size()) {
            const QString pad(qsizetype(width - text.size()), QLatin1Char(' '));
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

QString FloatToStr(double value) {
    return FloatText(value, TFloatFormat::ffGeneral, DefaultPrecision, 0);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    return FloatText(value, format, precision, digits);
}

QString FormatFloat(const QString& format, double value) {
    if (format.isEmpty() || !std::isfinite(value))
        return FloatToStr(value);
    const std::vector<QString> sections = SplitSections(format);
    auto hasSection = [&](size_t index) { return index < sections.size() && !sections[index].isEmpty(); };

    size_t index = 0;
    if (value < 0 && hasSection(1))
        index = 1;
    else if (value == 0 && hasSection(2))
        index = 2;

    const double magnitude = std::fabs(value);
    TPicture picture = AnalysePicture(sections[index]);
    TPictureDigits digits = PictureDigits(picture, magnitude);
    if (digits.Zero && index != 2) {
        // Rounded to zero: the zero section shows it, or else the positive one (never a negative zero).
        const size_t zeroIndex = hasSection(2) ? 2 : 0;
        if (zeroIndex != index) {
            index = zeroIndex;
            picture = AnalysePicture(sections[index]);
            digits = PictureDigits(picture, 0.0);
        }
    }
    // Too large for a fixed picture: the general form (as the run-time does above 18 integer digits).
    if (!picture.Scientific && magnitude >= 1e18)
        return FloatToStr(value);
    const bool minus = value < 0 && index == 0 && !digits.Zero;
    return ApplyPicture(sections[index], picture, digits, minus);
}

int64_t Round(double value) {
    if (!std::isfinite(value))
        InvalidFloatingPointOperation();
    const double lower = std::floor(value);
    const double diff = value - lower;
    double result = lower;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0))
        result = lower + 1;
    return ToInt64Checked(result);
}

int64_t Trunc(double value) {
    if (!std::isfinite(value))
        InvalidFloatingPointOperation();
    return ToInt64Checked(std::trunc(value));
}

double RoundTo(double value, int digit) {
    double factor = 1;
    for (int i = 0; i < std::abs(digit); ++i)
        factor *= 10;
    if (digit < 0)
        return double(Round(value * factor)) / factor;
    return double(Round(value / factor)) * factor;
}

int CompareValue(double a, double b, double epsilon) {
    constexpr double resolution = 1E-12;
    if (epsilon == 0)
        epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * resolution, resolution);
    if (a > b ? (a - b) <= epsilon : (b - a) <= epsilon)
        return 0;
    return a < b ? -1 : 1;
}

bool TryStrToFloat(const QString& text, double& value) {
    return ParseFloat(text, value);
}

double StrToFloat(const QString& text) {
    double value = 0;
    if (!ParseFloat(text, value))
        throw EConvertError(QStringLiteral("'") + text +
                            QStringLiteral("' is not a valid floating point value"));
    return value;
}

double StrToFloatDef(const QString& text, double defaultValue) {
    double value = 0;
    return ParseFloat(text, value) ? value : defaultValue;
}

bool TryStrToInt(const QString& text, int32_t& value) {
    int64_t v = 0;
    if (!ParseInteger(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                      0xFFFFFFFFull, v))
        return false;
    value = int32_t(v);
    return true;
}

int32_t StrToInt(const QString& text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value"));
    return value;
}

int32_t StrToIntDef(const QString& text, int32_t defaultValue) {
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

int64_t StrToInt64(const QString& text) {
    int64_t value = 0;
    if (!ParseInteger(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                      std::numeric_limits<uint64_t>::max(), value))
        throw EConvertError(QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value"));
    return value;
}

QString IntToStr(int64_t value) {
    char buffer[32];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, qsizetype(res.ptr - buffer));
}
