// A number box for 32-bit integers with bounds. Reading Value is the validation step, as in the real
// number box; characters other than digits and "-" are put back at once while typing.
#pragma once

#include "controls/QVclEdit.h"

#include <QString>
#include <cstdint>

class TQVclIntEdit : public TQVclEdit {
    Q_OBJECT
public:
    explicit TQVclIntEdit(QWidget* parent = nullptr);

    // The number in the box; refuses (message, restore, EAbort) a text that is not a 32-bit integer
    // or lies outside MinValue..MaxValue.
    int32_t Value();
    // Shows the value; a value outside the bounds is ignored.
    void SetValue(int32_t value);

    int32_t MaxValue() const { return FMaxValue; }
    // Ignored below MinValue. Reads the value (refusing a bad text) and lowers it to the new maximum
    // when it lies above it.
    void SetMaxValue(int32_t value);
    int32_t MinValue() const { return FMinValue; }
    // Ignored above MaxValue. Reads the value and raises it to the new minimum when it lies below it.
    void SetMinValue(int32_t value);

    QString Text() const { return text(); }
    // The last text that held a valid value; a refused value falls back to it.
    QString LastValidText() const { return FLastValidText; }

    TNotifyEvent OnChange;
    TNotifyEvent OnExit;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TextChanged();
    bool IsValidValueText(const QString& text) const;
    [[noreturn]] void Refuse(const QString& message);

    int32_t FMaxValue = 2147483647;
    int32_t FMinValue = -2147483647;
    QString FLastValidText;
};
