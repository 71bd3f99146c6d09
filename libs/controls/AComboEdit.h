// An edit box with a small button at its right edge. The button runs ButtonClick (unless the control
// is read-only); the ClickKey short-cut clicks it from the keyboard.
#pragma once

#include "controls/ControlTypes.h"

#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QPixmap>

class QToolButton;

class TCustomAComboEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };

    explicit TCustomAComboEdit(QWidget* parent = nullptr);

    // The button's action. Base: nothing.
    virtual void ButtonClick();

    bool ReadOnly() const { return GetReadOnly(); }
    // Hides the button when read-only, shows it again otherwise.
    void SetReadOnly(bool value);
    // Whether text may be typed (true by default).
    bool DirectInput() const { return FDirectInput; }
    void SetDirectInput(bool value);

    QKeySequence ClickKey() const { return FClickKey; }
    void SetClickKey(const QKeySequence& value) { FClickKey = value; }

    TGlyphKind GlyphKind() const { return FGlyphKind; }
    void SetGlyphKind(TGlyphKind value);
    // The picture of a custom glyph.
    void SetGlyph(const QPixmap& glyph);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

    QToolButton* Button() const { return FButton; }
    QWidget* ButtonPanel() const { return FButtonPanel; }
    // Clicks the button as the user would: runs ButtonClick unless the control is read-only.
    void DoButtonClick();

    // The ellipsis picture for a button ButtonWidth pixels wide: max(1, ButtonWidth - 8) wide, 4 high,
    // three black 2 x 2 dots on a transparent ground.
    static QImage EllipsisGlyph(int buttonWidth);

protected:
    virtual QPixmap GetDefaultGlyph() const;
    // Keeps the text clear of the button (and of whatever a descendant shows at the left).
    virtual void SetEditRect();
    virtual bool GetReadOnly() const { return FReadOnly; }

    // Places the button panel at the right edge inside the frame, as high as the client area.
    void LayoutButton();
    // The area inside the edit's frame.
    QRect ClientRect() const;
    void UpdateGlyph();

    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void UpdateEditReadOnly();

    QWidget* FButtonPanel;
    QToolButton* FButton;
    QKeySequence FClickKey;
    bool FReadOnly = false;
    bool FDirectInput = true;
    TGlyphKind FGlyphKind = gkEllipsis;
    QPixmap FGlyph;
    TAlignment FAlignment = taLeftJustify;
};

// Window functions of a drop-down part: hide a window without moving, sizing or activating it, and
// show it at a screen point without sizing or activating it.
void HidePopupWindow(QWidget* window);
void ShowPopupWindow(QWidget* window, const QPoint& screenPoint);
