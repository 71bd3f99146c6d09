/*
 * Paints a caption and, to its right, a two-pixel etched line, all inside paintEvent. The setters
 * only store their value and ask for a repaint. One measurement of the caption serves both the
 * vertical layout and the start of the line.
 */
#include "controls/QvclDividerLabel.h"

#include <QPainter>

TDividerLabel::TDividerLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(false);
    resize(185, 13);
}

void TDividerLabel::SetBevelStyle(TBevelCut value) {
    // Any style other than bvRaised is stored as bvLowered, so painting has just two cases.
    FBevelStyle = value == bvRaised ? bvRaised : bvLowered;
    update();
}

void TDividerLabel::SetLayout(TTextLayout value) {
    FLayout = value;
    update();
}

void TDividerLabel::SetTransparent(bool value) {
    FTransparent = value;
    update();
}

void TDividerLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    update();
}

void TDividerLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!FTransparent)
        p.fillRect(rect(), palette().color(QPalette::Window));
    p.setFont(font());
    const int flags =
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs | Qt::TextShowMnemonic;
    const QRect measured = p.fontMetrics().boundingRect(rect(), flags, text());
    // For a caption 13 high in a label 40 high, centring moves the text down by 13 and bottom
    // layout by 27.
    const int measuredBottom = measured.top() + measured.height();
    QRect textRect = rect();
    if (FLayout == tlCenter)
        textRect.translate(0, (height() - measuredBottom) / 2);
    else if (FLayout == tlBottom)
        textRect.translate(0, height() - measuredBottom);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(textRect, flags, text());

    // The etched line stays at the caption's half height whatever the layout.
    const int left = measured.left() + measured.width() + 4;
    // Uses the measurement taken before the text was shifted. A height of 13 gives y = 7, with the
    // second line at 8; the line starts 4 pixels after the caption.
    const int y = measured.height() / 2 + 1;
    const QColor shadow = palette().color(QPalette::Dark), highlight = palette().color(QPalette::Light);
    p.setPen(FBevelStyle == bvLowered ? shadow : highlight);
    p.drawLine(left, y, width(), y);
    p.setPen(FBevelStyle == bvLowered ? highlight : shadow);
    p.drawLine(left, y + 1, width(), y + 1);
}
