/*
 * Checks the float and integer number boxes: what they keep while text is typed, what a read
 * returns and how bounds act. Typed text is judged when Value is called or the focus leaves. A
 * refusal then shows one error box, puts back the last valid text and, from Value, throws an abort
 * with the same message. Values set by code take another path: those outside the bounds are
 * ignored without a message.
 */
#include "controls/MessageBoxes.h"
#include "controls/QVclFloatEdit.h"
#include "controls/QVclIntEdit.h"
#include "qfc/Exception.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <gtest/gtest.h>

using testsupport::ErrorOf;

namespace {

const QString SAbove = QStringLiteral("Число превышает максимально допустимое");
const QString SBelow = QStringLiteral("Число превышает минимально допустимое");
// The refused text is quoted as typed, so an empty box gives two adjacent quotes.
QString Invalid(const QString& text) {
    return QStringLiteral("Число '") + text + QStringLiteral("' задано не корректно");
}

// Reads the box's value expecting a refusal; returns the abort's message.
template <typename Box> QString Refusal(Box& box) {
    try {
        box.Value();
    } catch (const EAbort& e) {
        return e.Message();
    }
    // Matches none of the expected messages, so a value that is wrongly accepted fails the
    // caller's comparison. Exceptions other than an abort pass through and fail the test.
    return QStringLiteral("<no refusal>");
}

} // namespace

TEST(NumberEdits, NewBoxesReadZeroWithTheWidestBounds) {
    TQVclFloatEdit f;
    EXPECT_EQ(f.Text(), "0");
    EXPECT_EQ(f.LastValidText(), "0");
    EXPECT_EQ(f.Value(), 0.0);
    EXPECT_EQ(f.MinValue(), -1.7e308);
    EXPECT_EQ(f.MaxValue(), 1.7e308);
    EXPECT_EQ(f.MaxDecLength(), 16);

    TQVclIntEdit i;
    EXPECT_EQ(i.Text(), "0");
    EXPECT_EQ(i.LastValidText(), "0");
    EXPECT_EQ(i.Value(), 0);
    EXPECT_EQ(i.MinValue(), -2147483647);
    EXPECT_EQ(i.MaxValue(), 2147483647);
}

// Typed decimals beyond the limit are cut off, not rounded, and no message appears. With a limit
// of 0 one zero stays after the point, so "12.345" becomes "12.0", while a text without a point,
// such as "7", is left alone.
TEST(NumberEdits, FloatDecimalsAreLimited) {
    struct Case {
        int decimals;
        const char* typed;
        const char* shown;
        double value;
    } cases[] = {
        {2, "3.14159", "3.14", 3.14},  {0, "12.345", "12.0", 12.0}, {3, "1.5", "1.5", 1.5},
        {2, "-0.125", "-0.12", -0.12}, {1, "7", "7", 7.0},          {2, "2.5E3", "2.5E3", 2500.0},
    };
    for (const auto& c : cases) {
        TRecordingMessageBoxes boxes;
        TQVclFloatEdit box;
        box.SetMaxDecLength(uint8_t(c.decimals));
        box.setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(box.Value(), c.value) << c.typed;
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_TRUE(boxes.Shown.empty()) << c.typed;
    }
}

TEST(NumberEdits, SettingMaxDecLengthCutsTheCurrentText) {
    TQVclFloatEdit box;
    box.setText(QStringLiteral("1.23456"));
    // Cutting gives 1.234 where rounding would give 1.235.
    box.SetMaxDecLength(3);
    EXPECT_EQ(box.Text(), "1.234");
}

// Unlike typed text, a value set by code is rounded to the decimal limit. Halves go to the even
// digit, so with no decimals 2.5 shows "2" and 3.5 shows "4". Trailing zeros are dropped, and 1e-6
// with two decimals is plain "0".
TEST(NumberEdits, FloatValueIsShownRoundedHalvesToEven) {
    struct Case {
        int decimals;
        double value;
        const char* shown;
    } cases[] = {
        {1, 0.25, "0.2"},
        {1, 0.75, "0.8"},
        {2, 3.14159, "3.14"},
        {0, 2.5, "2"},
        {0, 3.5, "4"},
        {16, 0.1, "0.1"},
        {2, 1e-6, "0"},
        {4, 1234.5, "1234.5"},
        // A large value is shown with an exponent that the decimal limit leaves alone.
        {2, 1.5e20, "1.5E20"},
    };
    for (const auto& c : cases) {
        TQVclFloatEdit box;
        box.SetMaxDecLength(uint8_t(c.decimals));
        box.SetValue(c.value);
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.shown)) << c.value;
        EXPECT_EQ(box.LastValidText(), box.Text()) << c.value;
    }
    TQVclFloatEdit box;
    box.SetMaxDecLength(2);
    box.SetValue(1.5e20);
    // Reading goes through the text, so this shows that the decimal limit doesn't damage the
    // exponent on the way back either.
    EXPECT_EQ(box.Value(), 1.5e20);
}

TEST(NumberEdits, ValuesOutsideTheBoundsAreIgnored) {
    TQVclFloatEdit f;
    f.SetMaxValue(10);
    f.SetMinValue(-10);
    f.SetValue(5);
    // The value is dropped, not clamped: the text stays "5" and doesn't become "10".
    f.SetValue(10.5);
    f.SetValue(-11);
    EXPECT_EQ(f.Text(), "5");

    TQVclIntEdit i;
    i.SetMaxValue(10);
    i.SetMinValue(-10);
    i.SetValue(5);
    i.SetValue(11);
    i.SetValue(-11);
    EXPECT_EQ(i.Text(), "5");
}

TEST(NumberEdits, LoweringTheMaximumLowersTheValue) {
    TQVclFloatEdit f;
    f.SetValue(50);
    // Here the value is clamped, because 50 no longer fits under the new maximum.
    f.SetMaxValue(40);
    EXPECT_EQ(f.Value(), 40.0);
    f.SetMinValue(45); // above the maximum: ignored
    EXPECT_EQ(f.MinValue(), -1.7e308);
    f.SetMinValue(30);
    f.SetMaxValue(20); // below the minimum: ignored
    EXPECT_EQ(f.MaxValue(), 40.0);
    // 40 equals the maximum and is accepted, so the two bounds may meet.
    f.SetMinValue(42 - 2);
    EXPECT_EQ(f.Value(), 40.0);

    TQVclIntEdit i;
    i.SetValue(50);
    i.SetMaxValue(40);
    EXPECT_EQ(i.Value(), 40);
    EXPECT_EQ(i.MaxValue(), 40);
    i.SetMinValue(45);
    EXPECT_EQ(i.MinValue(), -2147483647);
    i.SetMinValue(45 - 10);
    // The minimum is now 35, so a maximum of 20 would cross it and is ignored.
    i.SetMaxValue(20);
    EXPECT_EQ(i.MaxValue(), 40);
    i.SetValue(36);
    // Raising the minimum to 38 pulls the value up from 36, the mirror image of lowering the
    // maximum.
    i.SetMinValue(38);
    EXPECT_EQ(i.Value(), 38);
}

TEST(NumberEdits, FloatBoundWithNonNumberTextRaisesWithoutMessage) {
    TRecordingMessageBoxes boxes;
    TQVclFloatEdit f;
    f.setText(QStringLiteral("abc"));
    // Setting a bound needs the current value, so text that is no number raises a conversion error
    // to the caller. This is not the refusal that Value makes, so no box is shown.
    EXPECT_EQ(ErrorOf([&] { f.SetMaxValue(5); }), "'abc' is not a valid floating point value");
    EXPECT_TRUE(boxes.Shown.empty());
}

// The two extremes fail for different reasons. 2147483648 doesn't fit a 32-bit integer and counts
// as no number, while -2147483648 does fit but lies one below the default minimum of -2147483647.
TEST(NumberEdits, IntegerBoxRefusals) {
    struct Case {
        const char* typed;
        QString message;
    } cases[] = {
        {"2147483648", Invalid(QStringLiteral("2147483648"))},
        {"-2147483648", SBelow},
        {"", Invalid(QString())},
        {"-", Invalid(QStringLiteral("-"))},
        {"1-2", Invalid(QStringLiteral("1-2"))},
    };
    for (const auto& c : cases) {
        TRecordingMessageBoxes boxes;
        TQVclIntEdit box;
        // Gives the box a last valid text that differs from the "0" of a new box, so the restore
        // can be seen.
        box.SetValue(7);
        box.setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.typed)) << "typing keeps digits and minus signs";
        EXPECT_EQ(Refusal(box), c.message) << c.typed;
        ASSERT_EQ(boxes.Shown.size(), 1u) << c.typed;
        EXPECT_EQ(boxes.Shown[0].Text, c.message);
        EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(boxes.Shown[0].Buttons, mbOK);
        EXPECT_EQ(box.Text(), "7") << "the last valid value is put back";
    }
}

// The integer box undoes a text with any character but digits and minus signs during setText
// itself, without waiting for a read.
TEST(NumberEdits, IntegerBoxPutsBackOtherCharactersAtOnce) {
    TQVclIntEdit box;
    box.SetValue(12);
    for (const char* typed : {"12x", "+12", "1 2", "1e3"}) {
        box.setText(QString::fromUtf8(typed));
        EXPECT_EQ(box.Text(), "12") << typed;
    }
}

TEST(NumberEdits, FloatBoxKeepsOtherCharactersUntilTheValueIsRead) {
    TRecordingMessageBoxes boxes;
    TQVclFloatEdit box;
    box.SetValue(1.5);
    box.setText(QStringLiteral("1.5x"));
    EXPECT_EQ(box.Text(), "1.5x");
    // The visible text and the last valid text differ until the read below settles it.
    EXPECT_EQ(box.LastValidText(), "1.5");
    EXPECT_EQ(Refusal(box), Invalid(QStringLiteral("1.5x")));
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{Invalid(QStringLiteral("1.5x"))});
    EXPECT_EQ(box.Text(), "1.5");
}

TEST(NumberEdits, BoundsRefusalsRestoreTheLastValidText) {
    TRecordingMessageBoxes boxes;
    TQVclFloatEdit f;
    f.SetMinValue(-5);
    f.SetMaxValue(5);
    f.SetValue(2);
    f.setText(QStringLiteral("6"));
    EXPECT_EQ(Refusal(f), SAbove);
    EXPECT_EQ(f.Text(), "2");
    f.setText(QStringLiteral("-5.5"));
    EXPECT_EQ(Refusal(f), SBelow);
    EXPECT_EQ(f.Text(), "2");

    TQVclIntEdit i;
    i.SetMaxValue(100);
    i.SetValue(3);
    i.setText(QStringLiteral("150"));
    EXPECT_EQ(Refusal(i), SAbove);
    EXPECT_EQ(i.Text(), "3");
    // Each refusal shows exactly one box, in order, across both kinds of edit.
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{SAbove, SBelow, SAbove}));
}

// The last valid text follows valid values only, so a refusal never puts back a text that is refused
// again.
TEST(NumberEdits, LastValidTextIsNeverAnInvalidText) {
    for (const char* typed : {"", "-", "1.2.3", "."}) {
        TRecordingMessageBoxes boxes;
        TQVclFloatEdit f;
        f.SetValue(5);
        f.setText(QString::fromUtf8(typed));
        EXPECT_EQ(f.LastValidText(), "5") << typed;
        EXPECT_EQ(Refusal(f), Invalid(QString::fromUtf8(typed)));
        EXPECT_EQ(f.Text(), "5");
        EXPECT_EQ(f.Value(), 5.0);
    }
    TRecordingMessageBoxes boxes;
    TQVclIntEdit i;
    i.SetMaxValue(100);
    i.SetValue(5);
    // "500" is a proper number but above the maximum of 100, so being valid includes the bounds,
    // not just the form.
    for (const char* typed : {"", "-", "500"}) {
        i.setText(QString::fromUtf8(typed));
        EXPECT_EQ(i.LastValidText(), "5") << typed;
    }
    i.setText(QStringLiteral("50"));
    EXPECT_EQ(i.LastValidText(), "50");
}

TEST(NumberEdits, LeavingTheBoxChecksTheValue) {
    TRecordingMessageBoxes boxes;
    TQVclIntEdit box;
    int exits = 0;
    box.OnExit = [&](QObject* sender) {
        EXPECT_EQ(sender, &box);
        ++exits;
    };
    box.SetMaxValue(10);
    box.setText(QStringLiteral("8"));
    QFocusEvent tabOut(QEvent::FocusOut, Qt::TabFocusReason);
    // The event is handed straight to the box, so no window and no real focus are needed. The same
    // event object serves again below.
    QApplication::sendEvent(&box, &tabOut);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(boxes.Shown.empty());

    box.setText(QStringLiteral("80"));
    QApplication::sendEvent(&box, &tabOut);
    // A refused exit doesn't reach OnExit, so the count stays at 1. The abort doesn't come out of
    // sendEvent either.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{SAbove});
    EXPECT_EQ(box.Text(), "8");

    // The focus going to another window (a message box, say) is no exit from the box.
    box.setText(QStringLiteral("80"));
    QFocusEvent windowOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&box, &windowOut);
    // Still the one box from the refusal above: the text was not checked, so the excessive "80"
    // stays.
    EXPECT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(box.Text(), "80");

    TQVclFloatEdit f;
    int floatExits = 0;
    f.OnExit = [&](QObject*) { ++floatExits; };
    f.setText(QStringLiteral("x"));
    QApplication::sendEvent(&f, &tabOut);
    EXPECT_EQ(floatExits, 0);
    EXPECT_EQ(boxes.Shown.size(), 2u);
    // Nothing valid was ever entered, so the starting "0" comes back.
    EXPECT_EQ(f.Text(), "0");
}

TEST(NumberEdits, OnChangeFollowsTheText) {
    TQVclFloatEdit f;
    QStringList seen;
    // The handler reads the box itself, which shows that the new text is in place when it runs.
    // Typed text and SetValue each fire it once.
    f.OnChange = [&](QObject*) { seen << f.Text(); };
    f.setText(QStringLiteral("4.5"));
    f.SetValue(2);
    EXPECT_EQ(seen, (QStringList{"4.5", "2"}));
}
