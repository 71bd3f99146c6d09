/*
 * Holds a real number as text and checks it in two places. Each text change cuts surplus decimals
 * and remembers the text when it parses and lies within the bounds. Value parses the text again
 * and, on failure, puts the remembered text back and throws. SetValue and the bound setters write
 * through the text as well, so their results pass the same change handler.
 */
#include "controls/QVclFloatEdit.h"

#include "controls/ControlsConsts.h"
#include "controls/NumberBoxSupport.h"
#include "qfc/SysUtils.h"

#include <cmath>

// With "." as the separator, "1.2345e3" cut to 2 decimals gives "1.23e3": the digit run ends at
// "e", and the tail is joined on again.
QString CutDecimals(const QString& text, int maxDecLength) {
    const qsizetype sep = text.indexOf(QLatin1Char(DecimalSeparator));
    if (sep < 0)
        return text;
    qsizetype end = sep + 1;
    while (end < text.size() && text[end] >= QLatin1Char('0') && text[end] <= QLatin1Char('9'))
        ++end;
    if (end - sep - 1 <= maxDecLength)
        return text;
    QString result = text.left(sep + 1 + maxDecLength);
    // Cutting to 0 decimals turns "1.5" into "1.0", and a second pass returns "1.0" again.
    // TextChanged relies on that: a result that kept changing would make its setText recurse
    // without end.
    if (maxDecLength == 0)
        result += QLatin1Char('0');
    return result + text.mid(end);
}

// 0.125 to 2 decimals is scaled to 12.5, rounds to the even 12 and returns 0.12. A product that
// overflows to infinity returns the value untouched.
double RoundToDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // Beyond 2^52 a double has no fraction left to round.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0)
        return value;
    return double(Round(scaled)) / scale;
}

TQVclFloatEdit::TQVclFloatEdit(QWidget* parent) : TQVclEdit(parent), FLastValidText(QStringLiteral("0")) {
    setText(QStringLiteral("0"));
    // Connected after the first setText, so the starting "0" is remembered by the initialiser and
    // not by TextChanged.
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
}

QString TQVclFloatEdit::LimitDecimals(const QString& text) {
    const QString limited = CutDecimals(text, FMaxDecLength);
    setText(limited);
    return limited;
}

bool TQVclFloatEdit::IsValidValueText(const QString& text) const {
    double v = 0;
    return TryStrToFloat(text, v) && std::isfinite(v) && v <= FMaxValue && v >= FMinValue;
}

void TQVclFloatEdit::TextChanged() {
    // Runs before the cut, so a text with too many decimals notifies twice: as typed, then again
    // from the nested change. The text is read afterwards and includes what the handler wrote.
    if (OnChange)
        OnChange(this);
    const QString current = text();
    const QString limited = CutDecimals(current, FMaxDecLength);
    if (limited != current) {
        setText(limited); // the change this makes takes the limited text into account
        return;
    }
    if (IsValidValueText(current))
        FLastValidText = current;
}

void TQVclFloatEdit::Refuse(const QString& message) {
    numberbox::Refuse(this, message, FLastValidText);
}

double TQVclFloatEdit::Value() {
    const QString t = LimitDecimals(text());
    double v = 0;
    if (!TryStrToFloat(t, v) || !std::isfinite(v))
        Refuse(numberbox::InvalidNumberText(t));
    if (v > FMaxValue)
        Refuse(controlsconsts::SNumberAboveMaximum);
    if (v < FMinValue)
        Refuse(controlsconsts::SNumberBelowMinimum);
    return v;
}

void TQVclFloatEdit::SetValue(double value) {
    // Written as a negated range test so that NaN, which fails both comparisons, is ignored too.
    if (!(value <= FMaxValue && value >= FMinValue))
        return;
    LimitDecimals(FloatToStr(RoundToDecimals(value, FMaxDecLength)));
}

void TQVclFloatEdit::SetMaxValue(double value) {
    if (value < FMinValue)
        return;
    // Stored before SetValue runs, which then tests the value against the new maximum and accepts
    // it as equal.
    FMaxValue = value;
    if (StrToFloat(text()) > value)
        SetValue(value);
}

void TQVclFloatEdit::SetMinValue(double value) {
    if (value > FMaxValue)
        return;
    FMinValue = value;
    if (StrToFloat(text()) < value)
        SetValue(value);
}

void TQVclFloatEdit::SetMaxDecLength(uint8_t value) {
    FMaxDecLength = value;
    LimitDecimals(text());
}

void TQVclFloatEdit::focusOutEvent(QFocusEvent* event) {
    TQVclEdit::focusOutEvent(event);
    if (!numberbox::FocusMovedWithinWindow(event))
        return;
    // Value is called only for its refusal; OnExit fires only after the check has passed.
    if (numberbox::CheckOnExit([this] { Value(); }) && OnExit)
        OnExit(this);
}
