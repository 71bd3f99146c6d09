// The interactive side of the CAD view: mouse and keyboard events to the layers, the modal point input,
// panning, the object snap query and the cursor objects' use.
//
// The modal input and pan mode process the application's events in a loop of their own, as a dialog
// does; neither starts while the view paints, so no event is ever dispatched inside a paint. The snap
// search does not dispatch events either: new mouse input marks a running search stale (SnapRunning
// cleared), and the search ends at the next abort check.
#include "cadview/CadView.h"

#include "cadview/CadViewMessages.h"
#include "orvicad/core/CadLayer.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadProgress.h"
#include "qfc/Exception.h"
#include "qfc/QfcUtils.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>

namespace {

TMouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return TMouseButton::Right;
    case Qt::MiddleButton:
        return TMouseButton::Middle;
    default:
        return TMouseButton::Left;
    }
}

// Gathers modifiers, held buttons and the double-click mark in one bit set. The toolkit's button
// set includes a button just pressed but not one just released, so a release reports only what is
// still held.
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick) {
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= QOC_SHIFTST_SHIFT;
    if (modifiers & Qt::AltModifier)
        s |= QOC_SHIFTST_ALT;
    if (modifiers & Qt::ControlModifier)
        s |= QOC_SHIFTST_CTRL;
    if (buttons & Qt::LeftButton)
        s |= QOC_SHIFTST_LEFT;
    if (buttons & Qt::RightButton)
        s |= QOC_SHIFTST_RIGHT;
    if (buttons & Qt::MiddleButton)
        s |= QOC_SHIFTST_MIDDLE;
    if (doubleClick)
        s |= QOC_SHIFTST_DOUBLE;
    return s;
}

} // namespace

// The platform's virtual-key code of a Qt key: letters and digits are their upper-case characters, the
// other keys the codes layers compare with (Esc 27, Delete 46, ...); 0 for keys without one.
uint16_t VirtualKeyOf(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return uint16_t(key);
    // Both numberings run on without gaps: F5 lies four past F1 and gives 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return uint16_t(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Plus:
        return 0x6B;
    case Qt::Key_Minus:
        return 0x6D;
    default:
        return 0;
    }
}

// Takes the text of what a layer or the user cursor threw, so one failing handler does not stop
// the delivery to the remaining layers. Without an OnLayerError handler it goes to the log.
void TCustomCadView::ReportLayerError(const QString& message) {
    if (OnLayerError)
        OnLayerError(this, message);
    else
        qWarning().noquote() << "CAD view layer:" << message;
}

bool TCustomCadView::MouseOverView() const {
    return FMouseInside;
}

// Sleeps until there is something to process, handles it and returns. A handler that changes the
// condition of a waiting loop must call WakeInputLoop, or the change might be noticed only with
// the next event.
void TCustomCadView::ProcessOneBatch() {
    QEventLoop loop;
    loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void TCustomCadView::WakeInputLoop() {
    if (QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher())
        dispatcher->wakeUp();
}

Qt::CursorShape TCustomCadView::SystemCursor() const {
    return viewport()->cursor().shape();
}

// --- events

void TCustomCadView::MousePress(QMouseEvent* event, bool doubleClick) {
    setFocus();
    const TMouseButton button = ButtonOf(event->button());
    const QPoint pixel = event->position().toPoint();
    const TShiftState shift = ShiftOf(event->modifiers(), event->buttons(), doubleClick);
    event->accept();
    // While panning, presses belong to the pan and reach neither OnMouseDown nor the layers: a
    // left press sets a new drag start, another button ends the mode.
    if (PanModeOn) {
        if (button != TMouseButton::Left) {
            PanModeOn = false;
            WakeInputLoop();
        } else
            FPanAnchor = pixel;
        return;
    }
    if (button == TMouseButton::Middle) {
        if (doubleClick)
            SolveLimits();
        else {
            // PanMode returns only when the pan is over, having processed events in between, so
            // the press is not passed on and no member is used after it.
            FPanAnchor = pixel;
            PanMode();
            return;
        }
    }
    if (FInInput) {
        // During modal input the press is the answer: 1 accepts the point, 2 cancels it, and
        // GetPoint's loop ends on either. The layers still get the press below.
        FInputState = button == TMouseButton::Left ? 1 : 2;
        WakeInputLoop();
    } else if (OnMouseDown)
        OnMouseDown(this, button, shift, pixel.x(), pixel.y());
    RouteEvent(0, button, pixel.x(), pixel.y(), shift);
    FLastShift = shift;
}

void TCustomCadView::mousePressEvent(QMouseEvent* event) {
    MousePress(event, false);
}

void TCustomCadView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The toolkit delivers the second press of a double click as a press and then the double click: a
    // middle press has then started a pan, which the double click replaces.
    if (event->button() == Qt::MiddleButton && PanModeOn) {
        // The pan must be off before MousePress, which would otherwise take this as a press during
        // a pan and return before reaching SolveLimits.
        PanModeOn = false;
        WakeInputLoop();
    }
    MousePress(event, true);
}

void TCustomCadView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (focusPolicy() != Qt::NoFocus && !hasFocus())
        setFocus();
    const QPoint pixel = event->position().toPoint();
    const TShiftState shift = ShiftOf(event->modifiers(), event->buttons(), false);
    FMouseInside = viewport()->rect().contains(pixel);
    if (PanModeOn) {
        if (event->buttons() & (Qt::LeftButton | Qt::MiddleButton)) {
            const double ppu = FPixelsPerUnit;
            // The frame moves against the pointer so that the drawing follows it; pixel y grows
            // downwards, hence the reversed difference. At 2 pixels per unit, a drag from (100,
            // 100) to (110, 90) lowers both Left and Bottom by 5.
            PanTo(FViewFrame.Left - (pixel.x() - FPanAnchor.x()) / ppu,
                  FViewFrame.Bottom - (FPanAnchor.y() - pixel.y()) / ppu);
            FPanAnchor = pixel;
        }
        return;
    }
    CursorPos = UnScale(pixel.x(), pixel.y());
    if (!CursorDrawn())
        ShowCursor(true);
    RedrawCursor();
    if (OnMouseMove)
        OnMouseMove(this, shift, pixel.x(), pixel.y());
    // A move arriving while RouteEvent is in its modal pass is not routed on its own: its pixel is
    // stored and FRepeat asks the running pass for another round.
    FRepeat = false;
    FLastMousePixel = pixel;
    if (FHandling)
        FRepeat = true;
    else
        RouteEvent(1, TMouseButton::Left, pixel.x(), pixel.y(), shift);
    FLastShift = shift;
}

void TCustomCadView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const TMouseButton button = ButtonOf(event->button());
    const QPoint pixel = event->position().toPoint();
    const TShiftState shift = ShiftOf(event->modifiers(), event->buttons(), false);
    if (PanModeOn) {
        // A pan begun with the middle button lasts while that button is held. Releasing the left
        // one only ends a drag; the mode goes on.
        if (button == TMouseButton::Middle) {
            PanModeOn = false;
            WakeInputLoop();
        }
        if (!CursorDrawn())
            ShowCursor(true);
        return;
    }
    if (OnMouseUp)
        OnMouseUp(this, button, shift, pixel.x(), pixel.y());
    RouteEvent(2, button, pixel.x(), pixel.y(), shift);
    FLastShift = shift;
}

void TCustomCadView::keyPressEvent(QKeyEvent* event) {
    event->accept();
    uint16_t key = VirtualKeyOf(event->key());
    const TShiftState shift = ShiftOf(event->modifiers(), Qt::NoButton, false);
    if (FUserCursor) {
        try {
            FUserCursor->KeyDown(key, ShiftStateToInt(shift));
        } catch (const std::exception& e) {
            ReportLayerError(QString::fromUtf8(e.what()));
        }
    }
    DeliverKey(Layers(), key, shift);
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    const QString text = event->text();
    const bool escape = event->key() == Qt::Key_Escape || text == QStringLiteral("\x1b");
    if (escape && (FInInput || PanModeOn)) {
        CancelInput();
        return;
    }
    if (!text.isEmpty() && OnKeyPress) {
        QChar c = text.at(0);
        OnKeyPress(this, c);
    }
}

bool TCustomCadView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // New mouse input makes a running snap search stale.
        FSnapRunning = false;
        break;
    case QEvent::Leave:
        FMouseInside = false;
        if (CursorDrawn())
            ShowCursor(false);
        break;
    case QEvent::Enter:
        // The cursor is shown by the first move over the view.
        FMouseInside = true;
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// --- routing

void TCustomCadView::RouteEvent(int32_t kind, TMouseButton button, int32_t x, int32_t y, TShiftState shift) {
    TCadPos pos = MakeGlobal(UnScale(x, y));
    SnapFound = 0;
    // Outside modal input no snap is searched, and the layers get the plain global position once.
    // Kind 0 is down, 1 move, 2 up.
    if (!FInInput) {
        DeliverMouse(Layers(), kind, button, pos, shift);
        UpdateSnapMarker();
        return;
    }
    // Clears FHandling on exceptions too; left set, it would make mouseMoveEvent store further
    // moves without routing them.
    struct THandlingGuard {
        bool& Flag;
        ~THandlingGuard() { Flag = false; }
    } guard{FHandling};
    FHandling = true;
    do {
        FSnapRunning = true;
        UpdateSnapMarker();
        // Each round reads the last recorded pixel instead of x and y, so a move stored in the
        // meantime is picked up.
        const QPoint pixel = FLastMousePixel;
        pos = MakeGlobal(UnScale(pixel.x(), pixel.y()));
        SnapFound = 0;
        SearchSnap(Layers(), pos);
        // The result of a stale search belongs to an old position, so the plain position goes out
        // instead. A completed search that found something replaces it with SnapPos.
        if (!FSnapRunning)
            DeliverMouse(Layers(), kind, button, pos, shift);
        else if (SnapFound != 0)
            DeliverMouse(Layers(), kind, button, SnapPos, shift);
        else
            DeliverMouse(Layers(), kind, button, pos, shift);
        UpdateSnapMarker();
        FSnapRunning = false;
        // Another round needs a pointer that really moved: a stored move from (10, 10) to (12, 10)
        // brings a second search, one to the same pixel does not.
        if (FLastMousePixel == pixel)
            FRepeat = false;
    } while (FRepeat);
}

// Offers the event to the layers from the last in the list to the first, each before its own
// sublayers, and stops with true once one sets handled. A hidden layer is passed over with
// everything below it, while the sublayers of a disabled one are still asked.
bool TCustomCadView::DeliverMouse(const IList& list, int32_t kind, TMouseButton button, const TCadPos& pos,
                                  TShiftState shift) {
    for (int32_t i = list.Count() - 1; i >= 0; --i) {
        // A handler may remove layers during the walk; an index past the shortened list is
        // skipped.
        if (i >= list.Count())
            continue;
        TIntfPtr<IObject> item = list.Item(i);
        auto* layer = dynamic_cast<ICadLayer*>(item.get());
        if (layer == nullptr || !layer->Visible())
            continue;
        bool handled = false;
        // Modal input reaches disabled layers too, so they can take part while a point is being
        // given.
        if (layer->Enabled() || FInInput) {
            try {
                const int32_t b = MouseButtonToInt(button);
                const int32_t s = ShiftStateToInt(shift);
                if (kind == 0)
                    layer->MouseDown(pos, b, s, FInInput, handled);
                else if (kind == 1)
                    layer->MouseMove(pos, s, FInInput, handled);
                else
                    layer->MouseUp(pos, b, s, FInInput, handled);
            } catch (const std::exception& e) {
                ReportLayerError(QString::fromUtf8(e.what()));
            } catch (...) {
                ReportLayerError(QStringLiteral("unknown exception"));
            }
        }
        if (handled)
            return true;
        if (DeliverMouse(*layer, kind, button, pos, shift))
            return true;
    }
    return false;
}

// Walks in the order of DeliverMouse, but passes over a disabled layer together with its
// sublayers, during modal input as well.
bool TCustomCadView::DeliverKey(const IList& list, uint16_t key, TShiftState shift) {
    for (int32_t i = list.Count() - 1; i >= 0; --i) {
        if (i >= list.Count())
            continue;
        TIntfPtr<IObject> item = list.Item(i);
        auto* layer = dynamic_cast<ICadLayer*>(item.get());
        if (layer == nullptr || !layer->Visible() || !layer->Enabled())
            continue;
        bool handled = false;
        try {
            layer->KeyDown(key, ShiftStateToInt(shift), FInInput, handled);
        } catch (const std::exception& e) {
            ReportLayerError(QString::fromUtf8(e.what()));
        } catch (...) {
            ReportLayerError(QStringLiteral("unknown exception"));
        }
        if (handled)
            return true;
        if (DeliverKey(*layer, key, shift))
            return true;
    }
    return false;
}

// Asks the layers in the order of DeliverMouse and leaves the answer in SnapFound and SnapPos. A
// find without handled does not end the search, so a layer asked later can replace it. Returns
// true when a layer closed the search or the search went stale.
bool TCustomCadView::SearchSnap(const IList& list, const TCadPos& pos) {
    for (int32_t i = list.Count() - 1; i >= 0; --i) {
        if (i >= list.Count())
            continue;
        TIntfPtr<IObject> item = list.Item(i);
        auto* layer = dynamic_cast<ICadLayer*>(item.get());
        if (layer == nullptr || !layer->Visible())
            continue;
        bool handled = false;
        if (FRequestedSnap != nullptr) {
            try {
                TCadPos found = pos;
                const int32_t kind =
                    layer->HandleOSnap(SnapFlagsToInt(*FRequestedSnap), pos, FInInput, found, handled);
                // A second answer of the kind already found does not replace the earlier position.
                if (kind != 0 && TSnapFlags(kind) != SnapFound) {
                    SnapFound = SnapFlagsFromInt(kind);
                    SnapPos = found;
                }
            } catch (const std::exception& e) {
                ReportLayerError(QString::fromUtf8(e.what()));
            } catch (...) {
                ReportLayerError(QStringLiteral("unknown exception"));
            }
        }
        if (handled || SnapAborted())
            return true;
        if (SearchSnap(*layer, pos))
            return true;
    }
    return false;
}

// Once a press or cancel has set FInputState, the search is no longer cut short, so the closing
// move in GetPoint gets a full result.
bool TCustomCadView::SnapAborted() {
    // A search the view did not start (a layer asking itself, outside the handling pass) is never stale.
    if (FInputState != 0 || !FHandling)
        return false;
    return !FSnapRunning;
}

// --- modal input

bool TCustomCadView::GetPoint(int32_t type, TCadPos& local) {
    // No event loop runs inside a paint: a point asked for while painting is not given.
    if (FPainting)
        return false;
    // Stands in when no snap set was requested, so SearchSnap still asks the layers, with no
    // flags. settle puts the former pointer back before this local goes out of scope.
    TSnapFlags none = 0;
    const TSnapFlags* savedRequested = FRequestedSnap;
    if (FRequestedSnap == nullptr)
        FRequestedSnap = &none;
    ShowCursor(false);
    const QCursor savedCursor = viewport()->cursor();
    const int32_t savedType = CursorType;
    const bool savedInInput = FInInput;
    viewport()->setCursor(Qt::BlankCursor);
    CursorType = type;
    if (MouseOverView())
        ShowCursor(true);
    FInInput = true;
    FInputState = 0;
    // The events processed below may destroy the view; self is null then, and no member may be
    // touched.
    QPointer<TCustomCadView> self(this);
    auto settle = [&]() -> bool {
        // One more move at the last pixel settles the snap of the final position.
        RouteEvent(1, TMouseButton::Left, FLastMousePixel.x(), FLastMousePixel.y(), 0);
        // The results are copied before the state is restored and written back after it, because
        // GetGlbPos reads SnapFound and SnapPos once GetPoint has returned.
        const TSnapFlags found = SnapFound;
        const TCadPos foundPos = SnapPos;
        const int32_t state = FInputState;
        FInInput = savedInInput;
        if (MouseOverView())
            ShowCursor(false);
        viewport()->setCursor(savedCursor);
        local = CursorPos;
        BasePoint = CursorPos;
        FInputState = 0;
        CursorType = savedType;
        FRequestedSnap = savedRequested;
        SnapFound = found;
        SnapPos = foundPos;
        RedrawCursor();
        return state == 1;
    };
    try {
        while (FInputState == 0) {
            ProcessOneBatch();
            if (self.isNull())
                return false;
            // An ending application counts as a cancel; otherwise the loop would wait for a click
            // that never comes.
            if (ApplicationTerminating || QCoreApplication::closingDown())
                FInputState = 2;
            if (MouseOverView() && !CursorDrawn())
                ShowCursor(true);
            else if (!MouseOverView() && CursorDrawn())
                ShowCursor(false);
        }
    } catch (...) {
        if (self.isNull())
            throw;
        if (FInputState == 0)
            FInputState = 2;
        settle();
        throw;
    }
    return settle();
}

// Asks for one point and gives it in global units: the snap position if the closing search found
// one, otherwise the cursor position converted from local. After a cancel global is unchanged. The
// flags are used in place through a pointer, so they must stay valid until the input ends.
bool TCustomCadView::GetGlbPos(int32_t type, const TSnapFlags* flags, const QString& prompt,
                               TCadPos& global) {
    TSnapFlags none = 0;
    if (OnPrompt)
        OnPrompt(this, prompt);
    FRequestedSnap = flags != nullptr ? flags : &none;
    TCadPos local;
    bool accepted = false;
    try {
        accepted = GetPoint(type, local);
    } catch (...) {
        FRequestedSnap = nullptr;
        if (OnPrompt)
            OnPrompt(this, QString());
        throw;
    }
    FRequestedSnap = nullptr;
    if (OnPrompt)
        OnPrompt(this, QString());
    if (accepted)
        global = SnapFound != 0 ? SnapPos : MakeGlobal(local);
    return accepted;
}

// Takes two corners in local units and writes frame only when both were accepted. The first
// GetPoint leaves BasePoint on its point for the second stage; afterwards the former value
// returns.
bool TCustomCadView::GetFrame(TCadFrame& frame, const QString& prompt1, const QString& prompt2) {
    const TCadPos savedBase = BasePoint;
    if (OnPrompt)
        OnPrompt(this, prompt1);
    TCadPos p1;
    TCadPos p2;
    const bool first = GetPoint(QOC_CVCT_CROSS, p1);
    if (OnPrompt)
        OnPrompt(this, prompt2);
    const bool second = first && GetPoint(QOC_CVCT_RECTANGLE, p2);
    BasePoint = savedBase;
    if (!second)
        return false;
    // The corners may come in any order: (5, 1) and (2, 4) give Left 2, Bottom 1, Right 5, Top 4.
    frame = TCadFrame{std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::max(p1.X, p2.X), std::max(p1.Y, p2.Y)};
    return true;
}

// The input loop inside GetFrame handles events that may call this again. ZoomWindowOn turns such
// a call away, so it has to be cleared on the exception path too.
void TCustomCadView::ZoomWindow() {
    if (ZoomWindowOn || PanModeOn)
        return;
    ZoomWindowOn = true;
    TCadFrame frame;
    bool given = false;
    try {
        given = GetFrame(frame, QString(), QString());
    } catch (...) {
        ZoomWindowOn = false;
        throw;
    }
    ZoomWindowOn = false;
    if (given)
        ZoomFrame(frame);
}

// Only waits until a handler clears PanModeOn; the frame itself is moved by mouseMoveEvent. OnZoom
// is called on entry and at the end.
void TCustomCadView::PanMode() {
    if (PanModeOn || FPainting)
        return;
    const QCursor savedCursor = viewport()->cursor();
    viewport()->setCursor(Qt::OpenHandCursor);
    PanModeOn = true;
    StoreNextFrame = true;
    if (OnZoom)
        OnZoom(this);
    QPointer<TCustomCadView> self(this);
    while (PanModeOn) {
        ProcessOneBatch();
        if (self.isNull())
            return;
        if (ApplicationTerminating || QCoreApplication::closingDown())
            PanModeOn = false;
    }
    viewport()->setCursor(savedCursor);
    StoreNextFrame = false;
    if (OnZoom)
        OnZoom(this);
}

void TCustomCadView::CancelInput() {
    if (!FInInput)
        return;
    FInputState = 2;
    // A pan may be running on top of the input, and GetPoint's loop gets control back only after
    // PanMode returns, so both are ended.
    PanModeOn = false;
    WakeInputLoop();
}

// Accepts only a cursor that belongs to this view; another one raises an error and leaves the
// present cursor in place. Null removes it.
void TCustomCadView::SetUserCursor(ICadViewCursor* cursor) {
    if (cursor == nullptr) {
        FUserCursor.reset();
        return;
    }
    TIntfPtr<ICadView> view = cursor->CadView();
    if (!view || !view->Equals(static_cast<IObject*>(CadViewIntf())))
        RaiseError(cadviewmsg::InvalidCursor());
    FUserCursor = cursor;
}

TCadFrame TCustomCadView::MakeSearchFrame(const TCadPos& pos) const {
    const double d = (FocusSize / 2) / FPixelsPerUnit;
    double dy = d;
    if (FLocalMatrix[0][0] != 0 && FLocalMatrix[1][1] != 0)
        dy = FLocalMatrix[0][0] * d / FLocalMatrix[1][1];
    return TCadFrame{pos.X - d, pos.Y - dy, pos.X + d, pos.Y + dy};
}

// CursorPos takes the local point as given, while FLastMousePixel takes the pixel it falls on,
// from which a modal pass starts its search.
void TCustomCadView::MoveCursorTo(const TCadPos& local) {
    const TGdiPoint p = Scale(local);
    CursorPos = local;
    FLastMousePixel = QPoint(p.X, p.Y);
    if (isVisible())
        QCursor::setPos(viewport()->mapToGlobal(FLastMousePixel));
    RedrawCursor();
}

void TCustomCadView::SetStatusText(const QString& text) {
    FStatusText = text;
    if (OnStatusText)
        OnStatusText(this, text);
}
