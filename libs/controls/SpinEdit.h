// A spin edit: an integer in a text box with up and down arrows. Typing keeps to digits and a sign, as
// in the toolkit's spin edits, but the text is the box's own and may be empty (or anything a program
// puts there): pages that need a number convert Text() themselves and refuse what does not convert.
// MinValue and MaxValue bound Value and the arrows; both 0 means no bounds.
#pragma once

#include <QAbstractSpinBox>
#include <cstdint>

class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);

    // The number in the text, MinValue when the text holds none; kept within the bounds.
    int32_t Value() const;
    // Shows Value, kept within the bounds.
    void SetValue(int32_t value);

    int32_t MinValue() const { return FMinValue; }
    int32_t MaxValue() const { return FMaxValue; }
    // Both 0: no bounds.
    void SetBounds(int32_t minValue, int32_t maxValue);
    int32_t Increment() const { return FIncrement; }
    void SetIncrement(int32_t value) { FIncrement = value; }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    bool Bounded() const { return FMinValue != 0 || FMaxValue != 0; }
    int64_t Clamp(int64_t value) const;

    int32_t FMinValue = 0;
    int32_t FMaxValue = 0;
    int32_t FIncrement = 1;
};
