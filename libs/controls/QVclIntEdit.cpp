/*
 * Holds a 32-bit integer as text, with a loose check while typing and a strict one on reading.
 * TextChanged restores the last valid text when a foreign character appears, but lets unfinished
 * entries stand. Value demands a complete number within the bounds, and otherwise restores that
 * same text and throws. The bound setters read through Value, so a bad entry stops them as well.
 */
#include "controls/QVclIntEdit.h"

#include "controls/ControlsConsts.h"
#include "controls/NumberBoxSupport.h"
#include "qfc/SysUtils.h"

namespace {

// Also passes the empty text, "-" and "1-2", so a half-typed number stays in the box until Value
// judges it.
bool OnlyDigitsAndMinus(const QString& text) {
    for (QChar c : text)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('-'))
            return false;
    return true;
}

// Decimal digits with an optional sign, fitting 32 bits.
bool ParseInt32(const QString& text, int32_t& value) {
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    // Turns away the empty text and a lone sign. With the digit test below, the conversion sees
    // plain decimals and has only the range left to decide.
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (!(text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')))
            return false;
    return TryStrToInt(text, value);
}

} // namespace

TQVclIntEdit::TQVclIntEdit(QWidget* parent) : TQVclEdit(parent), FLastValidText(QStringLiteral("0")) {
    setText(QStringLiteral("0"));
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
}

bool TQVclIntEdit::IsValidValueText(const QString& text) const {
    int32_t v = 0;
    return ParseInt32(text, v) && v <= FMaxValue && v >= FMinValue;
}

void TQVclIntEdit::TextChanged() {
    const QString current = text();
    if (OnlyDigitsAndMinus(current)) {
        if (IsValidValueText(current))
            FLastValidText = current;
    } else {
        // Ends after one nested change: the remembered text has passed the character test, so the
        // nested call takes the other branch. OnChange then runs for the nested change and again
        // for this one.
        setText(FLastValidText);
    }
    if (OnChange)
        OnChange(this);
}

void TQVclIntEdit::Refuse(const QString& message) {
    numberbox::Refuse(this, message, FLastValidText);
}

int32_t TQVclIntEdit::Value() {
    const QString t = text();
    int32_t v = 0;
    if (!ParseInt32(t, v))
        Refuse(numberbox::InvalidNumberText(t));
    if (v > FMaxValue)
        Refuse(controlsconsts::SNumberAboveMaximum);
    if (v < FMinValue)
        Refuse(controlsconsts::SNumberBelowMinimum);
    return v;
}

void TQVclIntEdit::SetValue(int32_t value) {
    if (value > FMaxValue || value < FMinValue)
        return;
    setText(IntToStr(value));
}

void TQVclIntEdit::SetMaxValue(int32_t value) {
    if (value < FMinValue)
        return;
    // The bound is stored last, so a refusal in Value leaves the old maximum in force. With 50 in
    // the box and a new maximum of 30, SetValue(30) still passes the old bounds, and then 30
    // becomes the limit.
    if (Value() > value)
        SetValue(value);
    FMaxValue = value;
}

void TQVclIntEdit::SetMinValue(int32_t value) {
    if (value > FMaxValue)
        return;
    // Same order as in SetMaxValue: the old minimum stays if Value throws.
    if (Value() < value)
        SetValue(value);
    FMinValue = value;
}

void TQVclIntEdit::focusOutEvent(QFocusEvent* event) {
    TQVclEdit::focusOutEvent(event);
    if (!numberbox::FocusMovedWithinWindow(event))
        return;
    if (numberbox::CheckOnExit([this] { Value(); }) && OnExit)
        OnExit(this);
}
