/*
 * Converts stored short-cut codes to Qt key sequences and back, and to display text. Each
 * conversion finds the run in KeyTable that holds the key, from the virtual-key side or the Qt
 * side, and carries the key's offset within that run over to the other side. Modifier bits are
 * translated separately. A key outside the table gives an empty result or 0.
 */
#include "qap/ui/QapShortcuts.h"

#include <array>

namespace {

// A run of virtual-key codes First..Last that maps onto consecutive Qt keys from QtFirst. A run of one
// key has its own name; a longer run names each key Prefix + its number from NumberFirst (F1..F24), or,
// with no prefix, by the Qt key's own character (letters and digits).
struct TKeyRun {
    uint8_t First;
    uint8_t Last;
    int QtFirst;
    const char* Name;
    int NumberFirst;
};

// Both lookups return the first match, so runs must not overlap, neither in virtual-key codes nor
// in Qt keys. The array size must follow the rows: a row too few would leave a zeroed run that
// matches virtual key 0.
constexpr std::array<TKeyRun, 21> KeyTable{{
    {0x08, 0x08, Qt::Key_Backspace, "BkSp", 0},
    {0x09, 0x09, Qt::Key_Tab, "Tab", 0},
    {0x0D, 0x0D, Qt::Key_Return, "Enter", 0},
    {0x1B, 0x1B, Qt::Key_Escape, "Esc", 0},
    {0x20, 0x20, Qt::Key_Space, "Space", 0},
    {0x21, 0x21, Qt::Key_PageUp, "PgUp", 0},
    {0x22, 0x22, Qt::Key_PageDown, "PgDn", 0},
    {0x23, 0x23, Qt::Key_End, "End", 0},
    {0x24, 0x24, Qt::Key_Home, "Home", 0},
    {0x25, 0x25, Qt::Key_Left, "Left", 0},
    {0x26, 0x26, Qt::Key_Up, "Up", 0},
    {0x27, 0x27, Qt::Key_Right, "Right", 0},
    {0x28, 0x28, Qt::Key_Down, "Down", 0},
    {0x2D, 0x2D, Qt::Key_Insert, "Ins", 0},
    {0x2E, 0x2E, Qt::Key_Delete, "Del", 0},
    {0x30, 0x39, Qt::Key_0, nullptr, 0},
    {0x41, 0x5A, Qt::Key_A, nullptr, 0},
    {0x6A, 0x6B, Qt::Key_Asterisk, nullptr, 0}, // the keypad's * and +
    {0x6D, 0x6D, Qt::Key_Minus, "-", 0},        // the keypad's -
    {0x6F, 0x6F, Qt::Key_Slash, "/", 0},        // the keypad's /
    {0x70, 0x87, Qt::Key_F1, "F", 1},
}};

const TKeyRun* RunOfVirtualKey(int vk) {
    for (const TKeyRun& run : KeyTable)
        if (vk >= run.First && vk <= run.Last)
            return &run;
    return nullptr;
}

const TKeyRun* RunOfQtKey(int key) {
    for (const TKeyRun& run : KeyTable)
        if (key >= run.QtFirst && key <= run.QtFirst + (run.Last - run.First))
            return &run;
    return nullptr;
}

// vk must lie inside run. For 0x53 the offset in the letter run is 0x12, and Key_A + 0x12 is the
// character S; for 0x74 the offset is 4, and "F" with 1 + 4 gives F5.
QString KeyName(const TKeyRun& run, int vk) {
    const int offset = vk - run.First;
    if (run.Name == nullptr)
        return QString(QChar(run.QtFirst + offset));
    if (run.First == run.Last)
        return QString::fromLatin1(run.Name);
    return QString::fromLatin1(run.Name) + QString::number(run.NumberFirst + offset);
}

} // namespace

QKeySequence ShortCutToKeySequence(TShortCut code) {
    const int vk = code & 0xFF;
    const TKeyRun* run = RunOfVirtualKey(vk);
    // A code of modifier bits alone, such as 0x2000, has low byte 0, which no run holds, so it
    // gives an empty sequence too.
    if (code == 0 || run == nullptr)
        return {};
    int modifiers = 0;
    if (code & scShift)
        modifiers |= Qt::SHIFT;
    if (code & scCtrl)
        modifiers |= Qt::CTRL;
    if (code & scAlt)
        modifiers |= Qt::ALT;
    return QKeySequence(modifiers | (run->QtFirst + (vk - run->First)));
}

TShortCut KeySequenceToShortCut(const QKeySequence& keys) {
    if (keys.isEmpty())
        return 0;
    const QKeyCombination chord = keys[0];
    const Qt::KeyboardModifiers modifiers = chord.keyboardModifiers();
    // Meta refuses the whole chord, because dropping it would store a different short-cut. The
    // keypad modifier is not looked at, so a keypad digit gets the code of the main row's digit.
    if (modifiers & (Qt::MetaModifier))
        return 0;
    const int key = chord.key();
    const TKeyRun* run = RunOfQtKey(key);
    if (run == nullptr)
        return 0;
    // Key_F5 is 4 past Key_F1, which gives 0x70 + 4 = 0x74; with Ctrl added below the code becomes
    // 0x4074.
    TShortCut code = TShortCut(run->First + (key - run->QtFirst));
    if (modifiers & Qt::ShiftModifier)
        code |= scShift;
    if (modifiers & Qt::ControlModifier)
        code |= scCtrl;
    if (modifiers & Qt::AltModifier)
        code |= scAlt;
    return code;
}

QString ShortCutToText(TShortCut code) {
    const int vk = code & 0xFF;
    const TKeyRun* run = RunOfVirtualKey(vk);
    if (code == 0 || run == nullptr)
        return {};
    QString text;
    if (code & scShift)
        text += QStringLiteral("Shift+");
    if (code & scCtrl)
        text += QStringLiteral("Ctrl+");
    if (code & scAlt)
        text += QStringLiteral("Alt+");
    return text + KeyName(*run, vk);
}
