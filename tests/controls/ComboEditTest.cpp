/*
 * Drives the combo edit boxes with synthetic key events and button clicks, then reads back their
 * text, margins, geometry and colour values. The colour tests swap the globally installed colour
 * chooser for a stub, so no dialog opens and the calls can be counted. The button, the click key
 * and DoButtonClick all end in ButtonClick, which the counting class overrides and the colour
 * combo answers by asking the chooser. The chooser and the shared list of custom colours outlive a
 * single test, so a test that changes them has to put them back.
 */
#include "controls/AComboEdit.h"
#include "controls/ColorComboEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Only the press is sent, without a release. sendEvent delivers at once, so the widget has handled
// the key on return and the event can live on the stack.
void Press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
}

// Installs a colour chooser for one test: it records its calls and answers as told.
struct TChooserStub {
    int Calls = 0;
    // False plays a cancelled dialog, which is what a test gets unless it sets this.
    bool Answer = false;
    int32_t Pick = 0;
    // The custom colours handed in by the latest call, copied before the stub overwrites the list.
    QList<int32_t> OfferedCustom;
    QList<int32_t> LeftCustom;
    TColorChooser Previous;

    // The lambda captures this, so the stub must stay where it is while installed. The destructor
    // puts the previous chooser back before that pointer goes stale.
    TChooserStub() {
        Previous = SetColorChooser([this](QWidget*, int32_t& color, QList<int32_t>& custom) {
            ++Calls;
            OfferedCustom = custom;
            // A cancel leaves both color and custom untouched, but the call has already been
            // counted and the offered list kept.
            if (!Answer)
                return false;
            color = Pick;
            custom = LeftCustom;
            return true;
        });
    }
    ~TChooserStub() { SetColorChooser(Previous); }
};

// Counts the clicks that get through, so a click blocked by the read-only state shows as an
// unchanged number.
class TClickCounter : public TCustomAComboEdit {
public:
    int Clicks = 0;
    void ButtonClick() override { ++Clicks; }
};

} // namespace

TEST(ColorCombo, NamesOfTheSixteenColoursAndOfAnyOther) {
    struct Case {
        int r, g, b;
        const char* name;
    } cases[] = {
        {0, 0, 0, "Чёрный"},
        {128, 0, 0, "Коричневый"},
        {0, 128, 0, "Зелёный"},
        {128, 128, 0, "Коричнево-жёлтый"},
        {0, 0, 128, "Тёмно-синий"},
        {128, 0, 128, "Фиолетовый"},
        {0, 128, 128, "Сине-зелёный"},
        {128, 128, 128, "Серый"},
        {192, 192, 192, "Светло-серый"},
        {255, 0, 0, "Красный"},
        {0, 255, 0, "Светло-зелёный"},
        {255, 255, 0, "Желтый"},
        {0, 0, 255, "Синий"},
        {255, 0, 255, "Светло-фиолетовый"},
        {0, 255, 255, "Светло-голубой"},
        {255, 255, 255, "Белый"},
        {86, 52, 18, "(86,52,18)"},
        {1, 0, 0, "(1,0,0)"},
    };
    for (const auto& c : cases) {
        // Red is the lowest byte, then green, then blue: {86, 52, 18} gives 86 + 13312 + 1179648 =
        // 1193046. A name needs an exact match, so {1, 0, 0} is shown as numbers although it is
        // nearly black.
        const int32_t value = c.r + 256 * c.g + 65536 * c.b;
        EXPECT_EQ(ColorName(value), QString::fromUtf8(c.name)) << value;
        TColorComboEdit combo;
        combo.SetColorValue(value);
        EXPECT_EQ(combo.text(), QString::fromUtf8(c.name));
        EXPECT_EQ(QColorToColorValue(ColorValueToQColor(value)), value);
    }
}

TEST(ColorCombo, NewComboShowsBlackAndTakesNoTyping) {
    TColorComboEdit combo;
    EXPECT_EQ(combo.ColorValue(), 0);
    EXPECT_EQ(combo.text(), "Чёрный");
    EXPECT_FALSE(combo.DirectInput());
    EXPECT_FALSE(combo.ReadOnly());
    // The combo is never shown, so isVisible would be false in any case; isVisibleTo asks whether
    // the panel would appear along with the combo.
    EXPECT_TRUE(combo.ButtonPanel()->isVisibleTo(&combo));
    // A line edit inserts the text of the event, not its key code, so without "a" here the check
    // would pass even for an editable box.
    Press(&combo, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    Press(&combo, Qt::Key_Backspace);
    EXPECT_EQ(combo.text(), "Чёрный");
    EXPECT_EQ(combo.ColorValue(), 0);
}

TEST(ColorCombo, ReadOnlyComboHasNoButtonAndIgnoresTheClickKey) {
    TChooserStub chooser;
    TColorComboEdit combo;
    // Read-only blocks the key and DoButtonClick alike, and hides the button; clearing it brings
    // all of them back.
    combo.SetReadOnly(true);
    EXPECT_FALSE(combo.ButtonPanel()->isVisibleTo(&combo));
    Press(&combo, Qt::Key_Down, Qt::AltModifier);
    combo.DoButtonClick();
    EXPECT_EQ(chooser.Calls, 0);

    combo.SetReadOnly(false);
    EXPECT_TRUE(combo.ButtonPanel()->isVisibleTo(&combo));
    Press(&combo, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(chooser.Calls, 1);
    combo.Button()->click();
    EXPECT_EQ(chooser.Calls, 2);
}

TEST(ColorCombo, CancellingTheChooserChangesNothing) {
    TChooserStub chooser;
    TColorComboEdit combo;
    combo.SetColorValue(255);
    int changes = 0;
    // Set after the starting colour, so that only a change made by the chooser could be counted.
    combo.OnChange = [&](QObject*) { ++changes; };
    combo.ButtonClick();
    EXPECT_EQ(chooser.Calls, 1);
    EXPECT_EQ(combo.ColorValue(), 255);
    EXPECT_EQ(combo.text(), "Красный");
    EXPECT_EQ(changes, 0);
}

TEST(ColorCombo, PickingAColourFiresOnChangeAndSharesCustomColours) {
    // The list is shared by all colour combos, so it is filled with a known colour here and
    // emptied at the end.
    SharedCustomColors() = {0x112233};
    TChooserStub chooser;
    chooser.Answer = true;
    chooser.Pick = 86 + 52 * 256 + 18 * 65536;
    chooser.LeftCustom = {0x112233, 0x445566};
    TColorComboEdit first;
    int changes = 0;
    first.OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &first);
        ++changes;
    };
    first.ButtonClick();
    EXPECT_EQ(chooser.OfferedCustom, QList<int32_t>{0x112233});
    EXPECT_EQ(first.ColorValue(), chooser.Pick);
    EXPECT_EQ(first.text(), "(86,52,18)");
    EXPECT_EQ(changes, 1);

    // Another combo offers what the first chooser left.
    TColorComboEdit second;
    // The stub still answers true, but OfferedCustom is copied before that, so it shows what the
    // first combo stored.
    second.ButtonClick();
    EXPECT_EQ(chooser.OfferedCustom, (QList<int32_t>{0x112233, 0x445566}));
    SharedCustomColors().clear();
}

TEST(ComboEdit, ButtonRunsButtonClickUnlessReadOnly) {
    TClickCounter edit;
    EXPECT_TRUE(edit.DirectInput());
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.ClickKey(), QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_Down)));
    EXPECT_EQ(edit.GlyphKind(), TCustomAComboEdit::gkEllipsis);
    edit.Button()->click();
    Press(&edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(edit.Clicks, 2);
    edit.SetReadOnly(true);
    // isReadOnly is the line edit's own flag. It is true when the box is read-only and also when
    // only direct input is off, so it can't tell whether the button works.
    EXPECT_TRUE(edit.isReadOnly());
    edit.Button()->click();
    edit.DoButtonClick();
    EXPECT_EQ(edit.Clicks, 2);
    edit.SetReadOnly(false);
    edit.SetDirectInput(false);
    EXPECT_TRUE(edit.isReadOnly()); // no typing, but the button still works
    edit.DoButtonClick();
    EXPECT_EQ(edit.Clicks, 3);
}

TEST(ComboEdit, TextStaysClearOfTheButton) {
    TClickCounter edit;
    edit.resize(120, 21);
    const int button = edit.ButtonPanel()->width();
    EXPECT_EQ(edit.textMargins().right(), button + 2);
    // QRect::right() is the last column inside the rectangle, so in a box 120 wide the panel must
    // end between columns 116 and 119.
    EXPECT_LE(edit.ButtonPanel()->geometry().right(), edit.width() - 1);
    EXPECT_GE(edit.ButtonPanel()->geometry().right(), edit.width() - 4);
    EXPECT_EQ(edit.Button()->height(), edit.ButtonPanel()->height());
    edit.SetReadOnly(true);
    // With the button gone its width is released and only the 2 pixel gap remains.
    EXPECT_EQ(edit.textMargins().right(), 2);

    TColorComboEdit combo;
    combo.resize(120, 21);
    EXPECT_EQ(combo.textMargins().left(), combo.Swatch()->width() + 3);
    EXPECT_EQ(combo.Swatch()->width(), combo.Swatch()->height());
}

TEST(ComboEdit, EllipsisGlyphHasThreeDots) {
    struct Case {
        int buttonWidth;
        std::vector<int> dotLefts;
    } cases[] = {{16, {0, 3, 6}}, {20, {0, 5, 10}}, {17, {0, 3, 6}}, {9, {}}};
    for (const auto& c : cases) {
        const QImage glyph = TCustomAComboEdit::EllipsisGlyph(c.buttonWidth);
        // The glyph is 8 pixels narrower than the button but at least 1 wide: 16 gives 8, 20 gives
        // 12 and 9 gives 1.
        EXPECT_EQ(glyph.width(), std::max(1, c.buttonWidth - 8));
        EXPECT_EQ(glyph.height(), 4);
        std::vector<int> lefts;
        for (int x = 0; x < glyph.width(); ++x) {
            const bool dark = glyph.pixelColor(x, 1).alpha() == 255;
            EXPECT_EQ(dark, glyph.pixelColor(x, 2).alpha() == 255);
            EXPECT_EQ(glyph.pixelColor(x, 0).alpha(), 0);
            EXPECT_EQ(glyph.pixelColor(x, 3).alpha(), 0);
            // A dot starts at a dark pixel whose left neighbour isn't dark, so a dot several
            // pixels wide is counted once. Rows 1 and 2 must agree and rows 0 and 3 stay
            // transparent.
            if (dark && (x == 0 || glyph.pixelColor(x - 1, 1).alpha() != 255))
                lefts.push_back(x);
        }
        // An empty list means that the dot positions are not checked, only the size and the rows.
        if (!c.dotLefts.empty()) {
            EXPECT_EQ(lefts, c.dotLefts) << c.buttonWidth;
        }
    }
}
