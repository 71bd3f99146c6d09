// Small enumerations shared by the controls: text alignment, alignment of a control in its parent,
// bevel cuts and vertical text layout, with the names the pages and dialogs use.
#pragma once

#include <QObject>
#include <functional>

// Horizontal alignment of a control's text.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Where a control sits in its parent: stacked from the top, bottom, left or right edge of the space
// still free, filling what remains, or placed by hand.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The look of a panel's or a divider's bevel.
enum TBevelCut { bvNone, bvLowered, bvRaised };

// Vertical placement of a label's caption.
enum TTextLayout { tlTop, tlCenter, tlBottom };

// A plain notification; Sender is the control that raises it.
using TNotifyEvent = std::function<void(QObject* Sender)>;

// A key pressed in a control, before the control handles it: Key is the toolkit's key code
// (Qt::Key_Left, ...) with the modifiers held in Shift; setting Key to 0 consumes the key.
using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
