/*
 * Implements a line edit with a button panel laid over its right end. The panel's place, the glyph
 * and the right text margin depend on each other, so LayoutButton redoes them together on every
 * resize. A mouse click and the short-cut both end in DoButtonClick, which holds back ButtonClick
 * while the control is read-only. Qt's own read-only flag is derived from the read-only and direct
 * input settings, so change those and not the flag. Two helpers at the end show and hide popup
 * windows without activating them.
 */
#include "controls/AComboEdit.h"

#include "controls/QVclEdit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

TCustomAComboEdit::TCustomAComboEdit(QWidget* parent)
    : QLineEdit(parent), FButtonPanel(new QWidget(this)), FButton(new QToolButton(FButtonPanel)),
      FClickKey(QKeyCombination(Qt::AltModifier, Qt::Key_Down)) {
    // Keeps the keyboard focus in the text when the button is clicked.
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setAutoRaise(false);
    FButton->setCursor(Qt::ArrowCursor);
    // The width set here lasts: LayoutButton takes it over and recomputes only the position and
    // height.
    FButtonPanel->resize(style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 1, 17);
    FButton->setGeometry(0, 0, FButtonPanel->width(), FButtonPanel->height());
    connect(FButton, &QToolButton::clicked, this, [this] { DoButtonClick(); });
    resize(121, 21);
    UpdateGlyph();
    // In the constructor the virtual SetEditRect is this class's version; a descendant's margins
    // apply only from a later call.
    LayoutButton();
}

void TCustomAComboEdit::ButtonClick() {}

void TCustomAComboEdit::DoButtonClick() {
    if (!ReadOnly())
        ButtonClick();
}

void TCustomAComboEdit::SetReadOnly(bool value) {
    if (FReadOnly == value)
        return;
    FReadOnly = value;
    // Must come before SetEditRect, which reads the panel's visibility to choose the margin.
    FButtonPanel->setVisible(!value);
    UpdateEditReadOnly();
    SetEditRect();
}

void TCustomAComboEdit::SetDirectInput(bool value) {
    FDirectInput = value;
    UpdateEditReadOnly();
}

void TCustomAComboEdit::UpdateEditReadOnly() {
    // Typing needs both a writable control and direct input. With direct input off the button
    // still works, as DoButtonClick checks only ReadOnly.
    setReadOnly(GetReadOnly() || !FDirectInput);
}

void TCustomAComboEdit::SetGlyphKind(TGlyphKind value) {
    FGlyphKind = value;
    UpdateGlyph();
}

void TCustomAComboEdit::SetGlyph(const QPixmap& glyph) {
    FGlyph = glyph;
    UpdateGlyph();
}

void TCustomAComboEdit::SetAlignment(TAlignment value) {
    FAlignment = value;
    setAlignment(ToQtAlignment(value));
}

QPixmap TCustomAComboEdit::GetDefaultGlyph() const {
    return QPixmap();
}

QImage TCustomAComboEdit::EllipsisGlyph(int buttonWidth) {
    const int width = std::max(1, buttonWidth - 8);
    QImage image(width, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // For a button 16 wide, width is 8, gap 1 and first 0, so the dots start at 0, 3 and 6 and
    // fill the picture.
    const int gap = std::clamp((width - 6) / 2, 1, 3);
    const int first = (width - 2 * gap - 6) / 2;
    for (int x : {first, first + gap + 2, first + 2 * gap + 4})
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy)
                if (x + dx >= 0 && x + dx < width)
                    image.setPixelColor(x + dx, 1 + dy, Qt::black);
    return image;
}

void TCustomAComboEdit::UpdateGlyph() {
    // Both are reset first so that nothing of the previous glyph kind remains.
    FButton->setArrowType(Qt::NoArrow);
    FButton->setIcon(QIcon());
    switch (FGlyphKind) {
    case gkCustom:
        FButton->setIcon(QIcon(FGlyph));
        break;
    case gkDefault:
        FButton->setIcon(QIcon(GetDefaultGlyph()));
        break;
    case gkDropDown:
        FButton->setArrowType(Qt::DownArrow);
        break;
    case gkEllipsis: {
        const QImage glyph = EllipsisGlyph(FButton->width());
        FButton->setIcon(QIcon(QPixmap::fromImage(glyph)));
        FButton->setIconSize(glyph.size());
        // Returns early to keep the icon at the picture's exact size; the general size below would
        // replace it.
        return;
    }
    }
    FButton->setIconSize(QSize(std::max(1, FButton->width() - 4), std::max(1, FButton->height() - 4)));
}

QRect TCustomAComboEdit::ClientRect() const {
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    return rect().adjusted(frame, frame, -frame, -frame);
}

void TCustomAComboEdit::LayoutButton() {
    const QRect client = ClientRect();
    const int width = FButtonPanel->width();
    // QRect::right() is the last column inside, hence the + 1. In an edit 121 wide with a frame of
    // 2 and a panel of 16, the panel starts at 118 + 1 - 16 = 103.
    FButtonPanel->setGeometry(client.right() + 1 - width, client.top(), width, client.height());
    FButton->setGeometry(0, 0, width, client.height());
    UpdateGlyph();
    SetEditRect();
}

void TCustomAComboEdit::SetEditRect() {
    // isVisibleTo also answers correctly before the edit itself is shown, when isVisible would be
    // false.
    const int button = FButtonPanel->isVisibleTo(this) ? FButtonPanel->width() : 0;
    setTextMargins(0, 0, button + 2, 0);
}

void TCustomAComboEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    LayoutButton();
}

void TCustomAComboEdit::keyPressEvent(QKeyEvent* event) {
    // The short-cut is consumed even when the button is hidden, so it never reaches the line edit.
    // An empty ClickKey turns it off.
    if (!FClickKey.isEmpty() && QKeySequence(event->keyCombination()) == FClickKey) {
        if (FButtonPanel->isVisibleTo(this) && FButton->width() > 0)
            DoButtonClick();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TCustomAComboEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // QLineEdit selects the whole text when focus arrives by Tab; this removes the selection where
    // typing is not allowed.
    if (!FDirectInput)
        deselect();
}

void HidePopupWindow(QWidget* window) {
    if (!window)
        return;
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->hide();
}

void ShowPopupWindow(QWidget* window, const QPoint& screenPoint) {
    if (!window)
        return;
    // Has to be set before show(), which reads it to decide on activation.
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->move(screenPoint);
    window->show();
}
