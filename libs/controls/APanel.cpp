/*
 * Paints a panel in layers: an optional background, an outer and an inner bevel, and a caption of
 * one line in the space that is left. The setters store a value and call update(), which Qt defers
 * and merges, so several changes in a row normally cost one painting.
 */
#include "controls/APanel.h"

#include "controls/QVclEdit.h"

#include <QPainter>

// The colour is copied from the palette once, so later palette changes do not alter it.
TCustomAPanel::TCustomAPanel(QWidget* parent) : QWidget(parent), FColor(palette().color(QPalette::Button)) {
    resize(185, 41);
}

void TCustomAPanel::SetIngnoreXPTheme(bool value) {
    FIngnoreXPTheme = value;
    update();
}

void TCustomAPanel::SetColor(const QColor& value) {
    FColor = value;
    update();
}

void TCustomAPanel::SetCaption(const QString& value) {
    FCaption = value;
    update();
}

void TCustomAPanel::SetAlignment(TAlignment value) {
    FAlignment = value;
    update();
}

void TCustomAPanel::SetBevelOuter(TBevelCut value) {
    FBevelOuter = value;
    update();
}

void TCustomAPanel::SetBevelInner(TBevelCut value) {
    FBevelInner = value;
    update();
}

void TCustomAPanel::SetBevelWidth(int value) {
    // Values below 1 become 1; a bevel is turned off with bvNone, not with width 0.
    FBevelWidth = std::max(1, value);
    update();
}

void TCustomAPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without the flag FColor has no effect on the painting.
    if (FIngnoreXPTheme)
        p.fillRect(rect(), FColor);
    QRect r = rect();
    // One bevel: light on the top and left edges and dark on the others for a raised cut, swapped
    // for a lowered one.
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
        const QColor topLeft = cut == bvRaised ? light : dark, bottomRight = cut == bvRaised ? dark : light;
        // Each pass draws a ring one pixel wide and moves inwards, stopping early when the
        // rectangle is too small for another.
        for (int i = 0; i < FBevelWidth && r.width() > 1 && r.height() > 1; ++i) {
            p.setPen(topLeft);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(bottomRight);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            r.adjust(1, 1, -1, -1);
        }
    };
    // Both calls shrink the same r, so the order matters: with both bevels 2 wide, a panel of 185
    // x 41 leaves 177 x 33 for the caption.
    bevel(FBevelOuter);
    bevel(FBevelInner);
    if (!FCaption.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, int(ToQtAlignment(FAlignment)) | Qt::TextSingleLine, FCaption);
    }
}
