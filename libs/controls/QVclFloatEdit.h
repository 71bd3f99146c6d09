// A number box for real values with bounds and a maximum number of decimals. Reading Value is the
// validation step: a bad entry shows a message, puts the last valid text back, keeps the focus in the
// box and raises a silent abort (EAbort) so that the caller's operation stops.
#pragma once

#include "controls/QVclEdit.h"

#include <QString>
#include <cstdint>

class TQVclFloatEdit : public TQVclEdit {
    Q_OBJECT
public:
    explicit TQVclFloatEdit(QWidget* parent = nullptr);

    // The number in the box; refuses (message, restore, EAbort) a text that is not a number or lies
    // outside MinValue..MaxValue.
    double Value();
    // Shows the value rounded to MaxDecLength decimals; a value outside the bounds is ignored.
    void SetValue(double value);

    double MaxValue() const { return FMaxValue; }
    // Ignored below MinValue. Lowers the value to the new maximum when it lies above it; a text that
    // is not a number raises EConvertError.
    void SetMaxValue(double value);
    double MinValue() const { return FMinValue; }
    // Ignored above MaxValue. Raises the value to the new minimum when it lies below it.
    void SetMinValue(double value);
    uint8_t MaxDecLength() const { return FMaxDecLength; }
    void SetMaxDecLength(uint8_t value);

    QString Text() const { return text(); }
    // The last text that held a valid value; a refused value falls back to it.
    QString LastValidText() const { return FLastValidText; }

    // Cuts Text to at most MaxDecLength decimals (with no decimals left, "0" stands after the
    // separator) and shows the result.
    QString LimitDecimals(const QString& text);

    TNotifyEvent OnChange;
    TNotifyEvent OnExit;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TextChanged();
    bool IsValidValueText(const QString& text) const;
    [[noreturn]] void Refuse(const QString& message);

    double FMaxValue = 1.7e308;
    double FMinValue = -1.7e308;
    uint8_t FMaxDecLength = 16;
    QString FLastValidText;
};

// Text with its decimals cut to MaxDecLength: the digits right after the first decimal separator are
// the decimals; whatever follows them (an exponent) is kept.
QString CutDecimals(const QString& text, int maxDecLength);
// Value rounded to Decimals decimals, halves to even; values too large or too small for that to
// change anything come back as they are.
double RoundToDecimals(double value, int decimals);
