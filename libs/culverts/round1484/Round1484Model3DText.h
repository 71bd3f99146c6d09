// The text pieces of the series' 3D model file: numbers and JSON strings.
#pragma once

#include <QString>

namespace round1484model {

// The shortest decimal form with up to 15 significant digits, a point as the separator, no trailing zeros
// and no point for whole values; the exponent form ("9.999999999995E-7") only below 0.00001; negative
// zero "0".
QString Number(double value);
// Text as a JSON string, quotes included: the quote, the backslash and control characters escaped.
QString JsonString(const QString& text);

} // namespace round1484model
