/*
 * Docks widgets to the edges of their parent's contents and gives the rest to client controls.
 * Each widget carries its alignment in a dynamic property, so it can be set before the widget
 * joins a layout. SetAlign and AddControl update that property and the item list, then call
 * AlignControls, which runs setGeometry over the parent's current area. The layout owns its items,
 * not the widgets in them.
 */
#include "controls/AlignLayout.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {
const char* const AlignProperty = "veltaAlign";
}

// isHidden() alone is also true for a child nobody has shown yet; the attribute is set by an
// explicit show or hide and tells the two apart.
bool IsControlHidden(const QWidget* control) {
    return control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

TAlign GetAlign(const QWidget* control) {
    if (!control)
        return alNone;
    const QVariant v = control->property(AlignProperty);
    return v.isValid() ? TAlign(v.toInt()) : alNone;
}

void SetAlign(QWidget* control, TAlign align) {
    if (!control)
        return;
    control->setProperty(AlignProperty, int(align));
    QWidget* parent = control->parentWidget();
    auto* layout = parent ? qobject_cast<TAlignLayout*>(parent->layout()) : nullptr;
    if (!layout)
        return;
    // A control already in the list keeps its place in the stacking order when its alignment
    // changes. One that left through alNone and comes back is appended at the end.
    const bool inLayout = layout->indexOf(control) >= 0;
    if (align == alNone) {
        if (inLayout)
            layout->removeWidget(control);
    } else if (!inLayout) {
        layout->addWidget(control);
    }
    layout->AlignControls();
}

TAlignLayout::TAlignLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

TAlignLayout::~TAlignLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TAlignLayout::AddControl(QWidget* control, TAlign align) {
    if (!control)
        return;
    if (parentWidget() && control->parentWidget() != parentWidget())
        control->setParent(parentWidget());
    control->setProperty(AlignProperty, int(align));
    if (indexOf(control) < 0)
        addWidget(control);
    AlignControls();
}

void TAlignLayout::AlignControls() {
    if (QWidget* w = parentWidget())
        setGeometry(w->contentsRect());
}

void TAlignLayout::addItem(QLayoutItem* item) {
    FItems.append(item);
}

QLayoutItem* TAlignLayout::itemAt(int index) const {
    // An index out of range gives null, which is how Qt's layout code finds the end of the items.
    return FItems.value(index, nullptr);
}

// The caller takes over the returned item and has to delete it, as the destructor does.
QLayoutItem* TAlignLayout::takeAt(int index) {
    if (index < 0 || index >= FItems.size())
        return nullptr;
    return FItems.takeAt(index);
}

int TAlignLayout::count() const {
    return int(FItems.size());
}

void TAlignLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect r = contentsRect();
    int left = r.left(), top = r.top();
    int right = r.left() + r.width(), bottom = r.top() + r.height(); // exclusive
    // Each pass takes the controls of one alignment in the order they were added.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        // Each docked control moves one edge inwards. In an area of 400 by 300 a top control 30
        // high and a left one 100 wide leave the client 300 by 270 at (100, 30).
        for (QLayoutItem* item : FItems) {
            QWidget* w = item->widget();
            if (!w || IsControlHidden(w) || GetAlign(w) != pass)
                continue;
            const int freeW = std::max(0, right - left), freeH = std::max(0, bottom - top);
            switch (pass) {
            case alTop:
                w->setGeometry(left, top, freeW, w->height());
                // The height is read back after setGeometry, since the widget's own minimum or
                // maximum may have changed it.
                top += w->height();
                break;
            case alBottom:
                w->setGeometry(left, bottom - w->height(), freeW, w->height());
                bottom -= w->height();
                break;
            case alLeft:
                w->setGeometry(left, top, w->width(), freeH);
                left += w->width();
                break;
            case alRight:
                w->setGeometry(right - w->width(), top, w->width(), freeH);
                right -= w->width();
                break;
            default:
                // No edge moves here, so several client controls share the same rectangle.
                w->setGeometry(left, top, freeW, freeH);
                break;
            }
        }
    }
}

// Adds up the heights of top and bottom controls and the widths of left and right ones; client
// controls add their own hint in both directions.
QSize TAlignLayout::sizeHint() const {
    int w = 0, h = 0;
    for (QLayoutItem* item : FItems) {
        QWidget* c = item->widget();
        if (!c || IsControlHidden(c))
            continue;
        switch (GetAlign(c)) {
        case alTop:
        case alBottom:
            h += c->height();
            break;
        case alLeft:
        case alRight:
            w += c->width();
            break;
        case alClient:
            w += c->sizeHint().width();
            h += c->sizeHint().height();
            break;
        default:
            break;
        }
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize TAlignLayout::minimumSize() const {
    // A zero minimum lets the parent shrink below its docked controls; setGeometry then hands out
    // free sizes of 0.
    return QSize(0, 0);
}

Qt::Orientations TAlignLayout::expandingDirections() const {
    return Qt::Horizontal | Qt::Vertical;
}
