/*
 * Turns a mouse drag on a thin bar into a new height or width for one docked neighbour. The press
 * fixes the resize mode, the press point and the limits, moves shift only a rubber-band line, and
 * the release resizes the neighbour and has the parent's align layout place everything again.
 * ResizeMode works out from the alignments whether a drag is possible at all; the value stored at
 * the press then steers the rest of that drag. EndDrag is the common exit for the release and for
 * Esc.
 */
#include "controls/AdvSplitter.h"

#include "controls/AlignLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <algorithm>

TAdvSplitter::TAdvSplitter(QWidget* parent) : QWidget(parent), FColor(palette().color(QPalette::Button)) {
    resize(185, 3);
}

TAdvSplitter::~TAdvSplitter() {
    // The filter sits on the application only during a drag, so a bar destroyed in mid-drag has to
    // take it off here.
    if (FDragging)
        qApp->removeEventFilter(this);
}

QWidget* TAdvSplitter::AcceptedControl(QWidget* value) const {
    return value && value != this && !value->isWindow() ? value : nullptr;
}

void TAdvSplitter::SetControlFirst(QWidget* value) {
    FControlFirst = AcceptedControl(value);
    UpdateCursor();
}

void TAdvSplitter::SetControlSecond(QWidget* value) {
    FControlSecond = AcceptedControl(value);
    UpdateCursor();
}

TAlign TAdvSplitter::Align() const {
    return GetAlign(this);
}

void TAdvSplitter::SetAlign(TAlign value) {
    const TAlign old = Align();
    const bool onSide = old == alTop || old == alBottom || old == alLeft || old == alRight;
    // The thickness is set before the bar is aligned, because the layout keeps a docked control's
    // own height or width and would otherwise dock the bar at its old size.
    if (!onSide) {
        if (value == alTop || value == alBottom)
            resize(width(), 3);
        else if (value == alLeft || value == alRight)
            resize(3, height());
    }
    ::SetAlign(this, value);
    // FindControl reads the bar's position, so it has to run after the layout has put the bar in
    // its new place.
    if (!FControlFirst && !FControlSecond)
        FControlFirst = FindControl();
    UpdateCursor();
}

void TAdvSplitter::SetLimitOffset(int value) {
    FTopLeftLimit = value;
    FBottomRightLimit = value;
}

void TAdvSplitter::SetColor(const QColor& value) {
    FColor = value;
    update();
}

QWidget* TAdvSplitter::FindControl() const {
    QWidget* parent = parentWidget();
    if (!parent)
        return nullptr;
    // One point just outside the docked side is probed: a left-docked bar at x = 100 looks at x =
    // 99, a right-docked one at x = 300 and 3 wide looks at x = 303.
    QPoint p = pos();
    switch (Align()) {
    case alTop:
        p.ry() -= 1;
        break;
    case alBottom:
        p.ry() += height();
        break;
    case alLeft:
        p.rx() -= 1;
        break;
    case alRight:
        p.rx() += width();
        break;
    default:
        return nullptr;
    }
    // The first visible child that covers the point wins. Without a match the result is null and
    // the bar stays without a first control.
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w != this && !w->isWindow() && !IsControlHidden(w) && w->geometry().contains(p))
            return w;
    }
    return nullptr;
}

int TAdvSplitter::ResizeMode() const {
    if (!FControlFirst)
        return 0;
    // A missing second control counts as a client one for modes 1 and 3. Modes 2 and 4 need both
    // controls, since there it is the second one that is resized.
    const TAlign first = GetAlign(FControlFirst);
    const bool hasSecond = !FControlSecond.isNull();
    const TAlign second = hasSecond ? GetAlign(FControlSecond) : alNone;
    int mode = 0;
    if ((first == alTop || first == alBottom) && (!hasSecond || second == alClient))
        mode = 1;
    else if (first == alClient && (second == alTop || second == alBottom))
        mode = 2;
    else if ((first == alLeft || first == alRight) && (!hasSecond || second == alClient))
        mode = 3;
    else if (first == alClient && (second == alLeft || second == alRight))
        mode = 4;
    if (mode == 0)
        return 0;
    // The bar must be docked to the same side as the control it resizes. A left-docked first
    // control beside a client gives mode 3 with a left-docked bar, but 0 with a right-docked one.
    QWidget* resized = (mode == 1 || mode == 3) ? FControlFirst.data() : FControlSecond.data();
    return GetAlign(resized) == Align() ? mode : 0;
}

// Uses the mode stored at the press, not a fresh one. The result can be null in mid-drag, because
// the guarded pointers clear themselves when a neighbour is destroyed.
QWidget* TAdvSplitter::ResizedControl() const {
    return (FResizeMode == 1 || FResizeMode == 3) ? FControlFirst.data() : FControlSecond.data();
}

void TAdvSplitter::UpdateCursor() {
    switch (ResizeMode()) {
    case 1:
    case 2:
        setCursor(Qt::SplitVCursor);
        break;
    case 3:
    case 4:
        setCursor(Qt::SplitHCursor);
        break;
    default:
        unsetCursor();
        break;
    }
}

void TAdvSplitter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), FColor);
}

// P is in the bar's coordinates, so P minus the press point is the distance dragged, and the
// limits are distances too. Both axes are corrected, but the result speaks only for the axis of
// the drag.
bool TAdvSplitter::ClampPosition(QPoint& p) const {
    bool clampedX = false, clampedY = false;
    if (p.x() - FPressPoint.x() < FLimitLeft) {
        p.setX(FLimitLeft + FPressPoint.x());
        clampedX = true;
    } else if (p.x() + width() - FPressPoint.x() > FLimitRight) {
        p.setX(FLimitRight + FPressPoint.x() - width());
        clampedX = true;
    }
    if (p.y() - FPressPoint.y() < FLimitTop) {
        p.setY(FLimitTop + FPressPoint.y());
        clampedY = true;
    } else if (p.y() + height() - FPressPoint.y() > FLimitBottom) {
        p.setY(FLimitBottom + FPressPoint.y() - height());
        clampedY = true;
    }
    return Vertical() ? clampedY : clampedX;
}

void TAdvSplitter::MoveLine(const QPoint& p) {
    QWidget* parent = parentWidget();
    if (!FLine || !parent)
        return;
    QRect line;
    if (Vertical()) {
        const int thickness = std::max(2, height() - 2);
        const int centre = y() + height() / 2 + (p.y() - FPressPoint.y());
        line = QRect(x(), centre - thickness / 2, width(), thickness);
    } else {
        const int thickness = std::max(2, width() - 2);
        const int centre = x() + width() / 2 + (p.x() - FPressPoint.x());
        line = QRect(centre - thickness / 2, y(), thickness, height());
    }
    // The line is a child of the parent and is kept inside it. The inner max keeps the upper bound
    // from falling below the lower one when the parent is smaller than the line, which std::clamp
    // does not allow.
    const QRect client = parent->rect();
    line.moveLeft(
        std::clamp(line.left(), client.left(), std::max(client.left(), client.right() + 1 - line.width())));
    line.moveTop(
        std::clamp(line.top(), client.top(), std::max(client.top(), client.bottom() + 1 - line.height())));
    FLine->setGeometry(line);
}

void TAdvSplitter::mousePressEvent(QMouseEvent* event) {
    const int mode = ResizeMode();
    if (event->button() != Qt::LeftButton || mode == 0 || FDragging || !parentWidget()) {
        QWidget::mousePressEvent(event);
        return;
    }
    FResizeMode = mode;
    FPressPoint = event->position().toPoint();
    FLastPos = FPressPoint;
    const QSize client = parentWidget()->size();
    // With the bar at x = 100 and a limit of 20 the left limit is -80: the bar may travel 80
    // pixels to the left and then stands at 20.
    FLimitLeft = -x() + FTopLeftLimit;
    FLimitTop = -y() + FTopLeftLimit;
    FLimitRight = client.width() - x() - FBottomRightLimit;
    FLimitBottom = client.height() - y() - FBottomRightLimit;
    FDragging = true;
    // While dragging, tool tips stay away and Esc cancels, whichever control has the focus.
    qApp->installEventFilter(this);
    FLine = new QRubberBand(QRubberBand::Line, parentWidget());
    MoveLine(FPressPoint);
    FLine->show();
    FLine->raise();
    event->accept();
}

void TAdvSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!FDragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The bar itself stays put until the release, so positions in its own coordinates remain
    // comparable with the press point.
    const QPoint mouse = event->position().toPoint();
    bool allow = true;
    if (OnPosChanging)
        OnPosChanging(this, mouse.x(), mouse.y(), allow);
    if (!FDragging) // the handler may have ended the drag
        return;
    // A refused move falls back to the last accepted position, so the line stays where it was.
    QPoint p = allow ? mouse : FLastPos;
    const bool clamped = ClampPosition(p);
    if (!allow || clamped)
        setCursor(Qt::ForbiddenCursor);
    else
        setCursor(Vertical() ? Qt::SplitVCursor : Qt::SplitHCursor);
    if (Vertical() ? p.y() != FLastPos.y() : p.x() != FLastPos.x()) {
        FLastPos = p;
        MoveLine(p);
    }
    event->accept();
}

void TAdvSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!FDragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The handler is asked once more for the final position; a refusal here ends the drag at the
    // last accepted one.
    const QPoint mouse = event->position().toPoint();
    bool allow = true;
    if (OnPosChanging)
        OnPosChanging(this, mouse.x(), mouse.y(), allow);
    if (!FDragging)
        return;
    QPoint p = allow ? mouse : FLastPos;
    ClampPosition(p);
    int dx = p.x() - FPressPoint.x(), dy = p.y() - FPressPoint.y();
    QWidget* resized = ResizedControl();
    QWidget* parent = parentWidget();
    if (resized && parent) {
        // A control docked right or bottom grows when the bar moves left or up, so a drag of -30
        // becomes a growth of 30.
        if (GetAlign(resized) == alRight)
            dx = -dx;
        if (GetAlign(resized) == alBottom)
            dy = -dy;
        if (Vertical()) {
            const int available = parent->height() - height();
            // The result stays between 1 pixel and just short of the room beside the bar: in a
            // parent 200 high with a bar of 3, a size of 197 or more becomes 194. The max further
            // down covers parents too small even for that.
            int size = std::max(1, resized->height() + dy);
            if (size >= available)
                size = available - 3;
            resized->resize(resized->width(), std::max(0, size));
        } else {
            const int available = parent->width() - width();
            int size = std::max(1, resized->width() + dx);
            if (size >= available)
                size = available - 3;
            resized->resize(std::max(0, size), resized->height());
        }
        // The layout takes over the neighbour's new size and moves the bar and the other controls
        // to match.
        if (auto* layout = qobject_cast<TAlignLayout*>(parent->layout()))
            layout->AlignControls();
    }
    // The drag ends before OnPosChanged runs, so the handler finds no line and no drag in
    // progress.
    EndDrag();
    event->accept();
    if (OnPosChanged)
        OnPosChanged(this);
}

void TAdvSplitter::EndDrag() {
    FDragging = false;
    qApp->removeEventFilter(this);
    delete FLine;
    FLine = nullptr;
    // Replaces the forbidden cursor a refused or clamped move may have left behind.
    UpdateCursor();
}

bool TAdvSplitter::eventFilter(QObject* watched, QEvent* event) {
    if (FDragging) {
        if (event->type() == QEvent::ToolTip)
            return true;
        // Cancelling needs no undo, as the neighbour is not resized before the release. Returning
        // true keeps the key from whichever control had the focus.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            EndDrag();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
