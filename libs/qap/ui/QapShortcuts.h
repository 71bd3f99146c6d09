// Keyboard short-cuts as the settings store them: a 16-bit code made of a virtual-key code (the low
// byte) and the modifier bits Shift 0x2000, Ctrl 0x4000, Alt 0x8000 (Ctrl+S is 0x4053 = 16467). One table
// maps the virtual-key codes onto Qt keys and gives each key its text; everything that converts a code
// goes through it.
#pragma once

#include <QKeySequence>
#include <QString>
#include <cstdint>

using TShortCut = uint16_t;

inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;

// The Qt key sequence of Code; empty for 0 or a key the table does not know.
QKeySequence ShortCutToKeySequence(TShortCut code);
// The code of the first chord of Keys; 0 for an empty sequence, a key the table does not know, or a
// modifier the code cannot hold (Meta).
TShortCut KeySequenceToShortCut(const QKeySequence& keys);
// The text of Code: modifiers as "Shift+", "Ctrl+", "Alt+" in that order, then the key's name
// ("Ctrl+S", "Shift+Ctrl+F5", "Del"); empty for 0 or an unknown key.
QString ShortCutToText(TShortCut code);
