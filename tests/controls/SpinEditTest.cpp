/*
 * Checks how the spin box separates its text from its value: typed text is validated, program text
 * is stored as given, and reading the value parses and clamps it. The arrows step from the current
 * value and write the result back as text.
 */
#include "controls/SpinEdit.h"

#include <QLineEdit>
#include <QValidator>
#include <gtest/gtest.h>

TEST(SpinEdit, TypingKeepsToDigitsButTheTextIsTheBoxs) {
    TSpinEdit spin;
    EXPECT_EQ(spin.Text(), "0");
    // What typing may leave in the box.
    const struct {
        QString Text;
        QValidator::State State;
    } typed[] = {{"12", QValidator::Acceptable}, {"-12", QValidator::Acceptable},
                 {"", QValidator::Acceptable},   {"1a", QValidator::Invalid},
                 {"1-", QValidator::Invalid},    {"٣", QValidator::Invalid}};
    // Copied, not referenced, because validate takes its text by non-const reference. Empty text
    // is accepted, while a digit outside ASCII is refused.
    for (auto c : typed) {
        int pos = int(c.Text.size());
        EXPECT_EQ(spin.validate(c.Text, pos), c.State) << c.Text.toStdString();
    }
    // A program may put anything there; the value falls back to the lower bound.
    spin.SetText("abc");
    // Reading the value leaves the unparsable text in place.
    EXPECT_EQ(spin.Text(), "abc");
    EXPECT_EQ(spin.Value(), 0);
    spin.SetText("");
    EXPECT_EQ(spin.Value(), 0);
    spin.SetText("-15");
    EXPECT_EQ(spin.Value(), -15);
}

TEST(SpinEdit, BoundsHoldForValuesAndArrows) {
    TSpinEdit spin;
    spin.SetBounds(0, 10);
    const struct {
        QString Text;
        int32_t Value;
    } cases[] = {{"7", 7}, {"15", 10}, {"-3", 0}, {"x", 0}};
    for (const auto& c : cases)
        EXPECT_EQ((spin.SetText(c.Text), spin.Value()), c.Value) << c.Text.toStdString();
    // Unlike SetText, SetValue clamps before writing, so the text itself becomes 10.
    spin.SetValue(12);
    EXPECT_EQ(spin.Text(), "10");
    spin.stepBy(1);
    EXPECT_EQ(spin.Text(), "10");
    spin.stepBy(-3);
    EXPECT_EQ(spin.Text(), "7");
    spin.stepBy(-20);
    EXPECT_EQ(spin.Text(), "0");

    // Without bounds the arrows go on, up to the 32-bit limits.
    TSpinEdit free;
    free.SetValue(2147483646);
    // Adding 5 would overflow 32 bits, so the step must stop at the maximum instead of wrapping to
    // a negative number.
    free.stepBy(5);
    EXPECT_EQ(free.Text(), "2147483647");
    free.SetValue(-5);
    free.stepBy(-1);
    EXPECT_EQ(free.Value(), -6);
}
