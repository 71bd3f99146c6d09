/*
 * Treats the text as the only store of the number: Value converts and clamps it on each read, and
 * SetValue clamps and writes it back. The arrows go through the same pair, so a step starts from
 * the clamped number even if the text lies outside the bounds. Typing is filtered by character
 * only, not by range.
 */
#include "controls/SpinEdit.h"

#include "qfc/SysUtils.h"

#include <QLineEdit>
#include <algorithm>
#include <limits>

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    lineEdit()->setText(QStringLiteral("0"));
}

QString TSpinEdit::Text() const {
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString& text) {
    lineEdit()->setText(text);
}

// Takes 64 bits so that sums beyond 32 bits arrive intact; the second clamp makes the callers'
// narrowing lossless, bounds or not.
int64_t TSpinEdit::Clamp(int64_t value) const {
    if (Bounded())
        value = std::clamp<int64_t>(value, FMinValue, FMaxValue);
    return std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max());
}

int32_t TSpinEdit::Value() const {
    // With bounds 5 to 10 an empty text reads as 5, and "50" as 10.
    return int32_t(Clamp(StrToIntDef(Text(), FMinValue)));
}

void TSpinEdit::SetValue(int32_t value) {
    SetText(IntToStr(Clamp(value)));
}

// Leaves the text alone; new bounds show up when Value is next read. minValue must not exceed
// maxValue, as std::clamp requires.
void TSpinEdit::SetBounds(int32_t minValue, int32_t maxValue) {
    FMinValue = minValue;
    FMaxValue = maxValue;
}

void TSpinEdit::stepBy(int steps) {
    // Widened before multiplying, so a step at the 32-bit limit cannot overflow. From 9, with
    // increment 5 and maximum 10, one step up reaches 14 and is clamped to 10.
    SetValue(int32_t(Clamp(int64_t(Value()) + int64_t(steps) * FIncrement)));
    selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    if (isReadOnly())
        return StepNone;
    if (!Bounded())
        return StepUpEnabled | StepDownEnabled;
    StepEnabled result = StepNone;
    const int32_t value = Value();
    if (value < FMaxValue)
        result |= StepUpEnabled;
    if (value > FMinValue)
        result |= StepDownEnabled;
    return result;
}

QValidator::State TSpinEdit::validate(QString& input, int& pos) const {
    // Typing keeps to digits with one leading sign; the box may be left empty.
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        const bool sign = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (!sign && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return QValidator::Invalid;
    }
    // The empty text and a lone sign end here too and count as acceptable.
    return QValidator::Acceptable;
}

void TSpinEdit::fixup(QString& input) const {
    // The text stays as the user left it: the page that reads it decides.
}
