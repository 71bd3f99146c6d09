/*
 * Formats doubles by rounding them through a scientific text and trimming the result, and escapes
 * strings one UTF-16 unit at a time; the two functions share no state.
 */
#include "culverts/round1484/Round1484Model3DText.h"

#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace round1484model {

QString Number(double value) {
    // Infinities and NaN must leave here: their printed form has no 'e', so strchr below would
    // return null.
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QStringLiteral("0") : FloatToStr(value);
    if (std::fabs(value) < 0.00001)
        return FloatToStr(value);
    // Fifteen significant digits, then written out in full without an exponent.
    char scientific[40];
    std::snprintf(scientific, sizeof scientific, "%.14e", value);
    // Read from the rounded text so that a carry counts: 9.999999999999999 prints as
    // 1.00000000000000e+01, giving exponent 1 and 13 decimals.
    const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    const int decimals = std::max(0, 14 - exponent);
    QString text = QString::number(std::strtod(scientific, nullptr), 'f', decimals);
    // Without a point the trailing zeros belong to the value: 1e14 gets 0 decimals, and trimming
    // it would leave "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString JsonString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\b':
            out += QStringLiteral("\\b");
            break;
        case u'\f':
            out += QStringLiteral("\\f");
            break;
        default:
            if (ch.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(ch.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    return out + QLatin1Char('"');
}

} // namespace round1484model
