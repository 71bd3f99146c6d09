/*
 * Checks the shortcut conversions from code to keys, from keys to code and from code to text
 * against one shared table. A second test feeds in codes and keys that have no counterpart and
 * expects an empty sequence, an empty text or 0.
 */
#include "qap/ui/QapShortcuts.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TCase {
    TShortCut Code;
    QKeySequence Keys;
    const char* Text;
};

// A code is a virtual key in the low byte plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for
// Alt. The first row, 16467, is 0x4000 + 83, and 83 is 'S'.
const TCase Cases[] = {
    {16467, QKeySequence(Qt::CTRL | Qt::Key_S), "Ctrl+S"},
    {16463, QKeySequence(Qt::CTRL | Qt::Key_O), "Ctrl+O"},
    {0x2000 | 0x4000 | 0x74, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F5), "Shift+Ctrl+F5"},
    {0x8000 | 0x31, QKeySequence(Qt::ALT | Qt::Key_1), "Alt+1"},
    {0x2E, QKeySequence(Qt::Key_Delete), "Del"},
    {0x4000 | 0x22, QKeySequence(Qt::CTRL | Qt::Key_PageDown), "Ctrl+PgDn"},
    {0x87, QKeySequence(Qt::Key_F24), "F24"},
    {0x6B, QKeySequence(Qt::Key_Plus), "+"},
};

} // namespace

TEST(Shortcuts, OneTableMapsStoredCodesQtKeysAndTexts) {
    for (const TCase& c : Cases) {
        EXPECT_EQ(ShortCutToKeySequence(c.Code), c.Keys) << c.Text;
        EXPECT_EQ(KeySequenceToShortCut(c.Keys), c.Code) << c.Text;
        EXPECT_EQ(ShortCutToText(c.Code), QString::fromLatin1(c.Text));
    }
}

TEST(Shortcuts, UnknownKeysAndNoKeyGiveNothing) {
    EXPECT_TRUE(ShortCutToKeySequence(0).isEmpty());
    EXPECT_TRUE(ShortCutToKeySequence(0x4000 | 0xFF).isEmpty()); // no such virtual key in the table
    EXPECT_EQ(ShortCutToText(0x4000 | 0xFF), "");
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence()), 0);
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::Key_MediaPlay)), 0);
    // The stored modifiers have no bit for Meta, so the chord gives 0 and not a plain S.
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::META | Qt::Key_S)), 0);
    // Only the first chord of a sequence counts.
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_C)), 0x4000 | 'K');
}
