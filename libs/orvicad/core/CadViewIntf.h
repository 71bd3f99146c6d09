// The CAD view's automation face as C++ interfaces: the view itself (zoom and frames), its coordinate
// mapper, its drawing context, its point input, its pen, its cursors, and the layer interfaces. The
// layers (CadLayer.h) and anything else without widgets reach a view only through these; the view
// control in libs/cadview implements them.
#pragma once

#include "orvicad/core/CadTypes.h"
#include "qfc/NamedComposite.h"

#include <QString>
#include <QUuid>
#include <QVariant>
#include <cstdint>

class QPainter;
class TCustomCadView;
class TCadLayer;
class ICadLayers;

// --- enumerations of the view's automation values

// Layer attribute flags.
enum QOC_CADLAYER_ATTRS : int32_t {
    QOC_CADLRATTRS_VISIBILITY_CONTROL = 1,
    QOC_CADLRATTRS_ACTIVITY_CONTROL = 2,
    // The layer paints the whole background itself (read from the first layer of a view only).
    QOC_CADLRATTRS_OWNERDRAW_BKGND = 4,
};

// Kinds of object snap; the internal set (TSnapFlags) uses the same bits.
enum QOC_SNAP_FLAGS : int32_t {
    QOC_SNAPFLAG_NONE = 0,
    QOC_SNAPFLAG_TANGENT = 1,
    QOC_SNAPFLAG_PERPENDICULAR = 2,
    QOC_SNAPFLAG_INTERSECTION = 4,
    QOC_SNAPFLAG_CENTER = 8,
    QOC_SNAPFLAG_MIDDLE_POINT = 16,
    QOC_SNAPFLAG_NEAREST = 32,
    QOC_SNAPFLAG_NODE_FOUND = 64,
    QOC_SNAPFLAG_NODE = 128,
    QOC_SNAPFLAG_END_POINT = 256,
    QOC_SNAPFLAG_INSERTION = 512,
};

// Keyboard and mouse state of an event; the internal set (TShiftState) uses the same bits.
enum QOC_SHIFT_STATE : int32_t {
    QOC_SHIFTST_NONE = 0,
    QOC_SHIFTST_SHIFT = 1,
    QOC_SHIFTST_ALT = 2,
    QOC_SHIFTST_CTRL = 4,
    QOC_SHIFTST_LEFT = 8,
    QOC_SHIFTST_RIGHT = 16,
    QOC_SHIFTST_MIDDLE = 32,
    QOC_SHIFTST_DOUBLE = 64,
};

enum QOC_MOUSE_BUTTONS : int32_t {
    QOC_MB_LEFT = 0,
    QOC_MB_RIGHT = 1,
    QOC_MB_MIDDLE = 2,
};

// Shapes of the view's cursor.
enum QOC_CV_CURSOR_TYPE : int32_t {
    QOC_CVCT_NONE = 0,
    QOC_CVCT_CROSS = 1,
    QOC_CVCT_RECTANGLE = 2,
    QOC_CVCT_LINE = 3,
    QOC_CVCT_CROSS_LINE = 4,
    QOC_CVCT_SEARCH_FRAME = 5,
    QOC_CVCT_FRAME_LINE = 6,
    QOC_CVCT_CIRCLE = 7,
    QOC_CVCT_USER = 8,
};

// Symbols of ICadViewDrawingContext::DrawSpecial: 0..5 the view's own marks, 6..15 the snap markers.
enum QOC_CVDC_SPECIAL_SYMBOLS : int32_t {
    QOC_CVSS_DIAMOND = 0,
    QOC_CVSS_SPOT = 1,
    QOC_CVSS_BIG_DIAMOND = 2,
    QOC_CVSS_CIRCLE = 3,
    QOC_CVSS_SQUARE = 4,
    QOC_CVSS_GRIPBOX = 5,
    QOC_CVSS_TANGENTS = 6,
    QOC_CVSS_PERPENDICULAR = 7,
    QOC_CVSS_INTERSECTION = 8,
    QOC_CVSS_CENTER = 9,
    QOC_CVSS_MIDPOINT = 10,
    QOC_CVSS_NEAREST = 11,
    QOC_CVSS_NODEFOUND = 12,
    QOC_CVSS_NODE = 13,
    QOC_CVSS_ENDPOINT = 14,
    QOC_CVSS_INSERTION = 15,
};

enum QOC_FLAGS : int32_t {
    QOC_FLAGS_DEFAULT = 0,
    QOC_FLAG_EXISTS = 1,
};

// --- the view's internal sets and their converters (identity mappings on the same bits)

using TSnapFlags = uint16_t; // bits 0..9 of QOC_SNAP_FLAGS
using TShiftState = uint8_t; // bits 0..6 of QOC_SHIFT_STATE
enum class TMouseButton : uint8_t { Left = 0, Right = 1, Middle = 2 };

inline TSnapFlags SnapFlagsFromInt(int32_t value) {
    return TSnapFlags(value & 0x3FF);
}
inline int32_t SnapFlagsToInt(TSnapFlags value) {
    return int32_t(value & 0x3FF);
}
inline TShiftState ShiftStateFromInt(int32_t value) {
    return TShiftState(value & 0x7F);
}
inline int32_t ShiftStateToInt(TShiftState value) {
    return int32_t(value & 0x7F);
}
// 1 is the right button, 2 the middle one, anything else the left one.
inline TMouseButton MouseButtonFromInt(int32_t value) {
    return value == QOC_MB_RIGHT    ? TMouseButton::Right
           : value == QOC_MB_MIDDLE ? TMouseButton::Middle
                                    : TMouseButton::Left;
}
inline int32_t MouseButtonToInt(TMouseButton value) {
    return int32_t(value);
}

// --- interfaces

class ICadViewPen;
class ICadViewCursor;

// A view: its frames, zoom and layers.
class ICadView : public virtual IObject {
public:
    virtual TCadFrame ViewFrame() const = 0;
    // Zooms to Frame (recorded in the zoom history).
    virtual void SetViewFrame(const TCadFrame& frame) = 0;
    // Radians.
    virtual double ViewAngle() const = 0;
    virtual void SetViewAngle(double value) = 0;
    virtual void ZoomAll() = 0;
    virtual void ZoomFrame(const TCadFrame& frame) = 0;
    virtual void ZoomPrev() = 0;
    virtual TCadFrame Limits() const = 0;
    virtual void SolveLimits() = 0;
    virtual TIntfPtr<ICadLayers> Layers() const = 0;
    // The painter the view currently draws with (its off-screen image while layers paint).
    virtual QPainter* DC() = 0;
    virtual bool CanZoomAll() const = 0;
    virtual bool CanZoomPrev() const = 0;
    virtual bool CanZoomFrame() const = 0;
    // The view control behind the interface, for code inside the program that needs the control itself.
    virtual TCustomCadView* View() const = 0;
    // Repaints the view.
    virtual void Invalidate() = 0;
};

// Global (world) to local (view) coordinates and local coordinates to pixels, and back.
class ICadViewCoordinateMapper : public virtual IObject {
public:
    virtual TCadPos MakeLocal(const TCadPos& value) const = 0;
    virtual TCadPos MakeGlobal(const TCadPos& value) const = 0;
    virtual TGdiPoint Scale(const TCadPos& value) const = 0;
    virtual TCadPos UnScale(const TGdiPoint& value) const = 0;
};

// Drawing on the view.
class ICadViewDrawingContext : public virtual IObject {
public:
    // Local coordinates.
    virtual void DrawLine(const TCadPos& pos1, const TCadPos& pos2) = 0;
    virtual void DrawFrame(const TCadPos& pos1, const TCadPos& pos2) = 0;
    // Global centre; angles in radians.
    virtual void DrawArc(const TCadPos& center, double radius, double startAngle, double endAngle) = 0;
    // Declared only: fails with an internal error.
    virtual void DrawPolyLine(const QVariant& polyLine, bool closed) = 0;
    // Declared only: fails with an internal error.
    virtual void DrawSign(const TCadPos& pos, const QVariant& sign, double scaleX, double scaleY) = 0;
    // QOC_CVDC_SPECIAL_SYMBOLS at the global position; any other value fails with "Неизвестный символ".
    virtual void DrawSpecial(const TCadPos& pos, int32_t symbol) = 0;
    // Angle in degrees.
    virtual void DrawText(const TCadPos& pos, double height, double angle, double ratio, int32_t justify,
                          const QString& text) = 0;
    virtual TCadFrame GetTextBounds(double height, double angle, double ratio, int32_t justify,
                                    const QString& text) = 0;
    virtual void DrawCursorCross(const TGdiPoint& point) = 0;
    virtual void DrawCursorFrame(const TGdiPoint& point) = 0;
    // A new pen object on every read, each driving the view's pen.
    virtual TIntfPtr<ICadViewPen> Pen() = 0;
    virtual void DrawRectangle(double x, double y, double width, double height) = 0;
    virtual void DrawRectangle2(const TCadFrame& frame) = 0;
    virtual void DrawEllipse(double x, double y, double width, double height) = 0;
    virtual void DrawEllipse2(const TCadFrame& frame) = 0;
};

// Interactive point input.
class ICadViewPointer : public virtual IObject {
public:
    // Waits for the user to give a point; true when one was accepted (Pos global).
    virtual bool GetGlbPos(ICadViewCursor* cursor, TCadPos& pos) = 0;
    // Declared only: fail with an internal error.
    virtual bool GetGlbFrame(ICadViewCursor* cursor, TCadFrame& frame) = 0;
    virtual bool GetGlbPolyLine(ICadViewCursor* cursor, QVariant& polyLine) = 0;
    virtual bool GetPos(ICadViewCursor* cursor, TCadPos& pos) = 0;
    virtual bool GetFrame(ICadViewCursor* cursor, TCadFrame& frame) = 0;
    virtual bool GetPolyLine(ICadViewCursor* cursor, QVariant& polyLine) = 0;
    // The pick frame about Pos.
    virtual TCadFrame MakeSearchFrame(const TCadPos& pos) const = 0;
    virtual TIntfPtr<ICadViewCursor> GetSystemCursor(int32_t cursorType) = 0;
    // The process-wide default snap set: 0, no snapping.
    virtual int32_t GetSystemSnapFlags() const = 0;
};

// The view's pen, for automation clients.
class ICadViewPen : public virtual IObject {
public:
    virtual void BeginDraw() = 0;
    virtual void EndDraw() = 0;
    virtual void DrawLine(const TCadPos& pos1, const TCadPos& pos2) = 0;
    virtual void LineTo(const TCadPos& pos) = 0;
    virtual void MoveTo(const TCadPos& pos) = 0;
    virtual int32_t Color() const = 0;
    virtual void SetColor(int32_t value) = 0;
    virtual TCadPos LastPos() const = 0;
    // Declared only: fail with an internal error (the get clears its result first).
    virtual QVariant LineTypeMask() const = 0;
    virtual void SetLineTypeMask(const QVariant& value) = 0;
    virtual double Width() const = 0;
    // Rounded (halves to even); 0 is taken as 1.
    virtual void SetWidth(double value) = 0;
};

// A cursor object that draws itself during point input.
class ICadViewCursor : public virtual IObject {
public:
    virtual TIntfPtr<ICadView> CadView() const = 0;
    // Local position.
    virtual void Draw(const TCadPos& pos) = 0;
    virtual void KeyDown(int32_t key, int32_t shift) = 0;
    virtual QString Prompt() const = 0;
    virtual int32_t SnapFlags() const = 0;
    virtual int32_t Index() const = 0;
    virtual void SetIndex(int32_t value) = 0;
    virtual int32_t CursorType() const = 0;
};

// A cursor of one of the view's own shapes with a list of prompts and snap sets.
class ICadViewSystemCursor : public virtual ICadViewCursor {
public:
    virtual void SetPrompt(int32_t index, const QString& value) = 0;
    virtual void SetSnapFlags(int32_t index, int32_t value) = 0;
};

// A node of a view's layer tree.
class ICadLayer : public virtual INamedComposite {
public:
    // The parent when it is a view's layer collection; null under another layer or without a parent.
    virtual TIntfPtr<ICadLayers> CadLayers() const = 0;
    virtual TIntfPtr<ICadView> CadView() const = 0;
    virtual QUuid Id() const = 0;
    virtual int32_t Attrs() const = 0;
    virtual void SetAttrs(int32_t value) = 0;
    // Declared only: fail with "not implemented" (E_NOTIMPL).
    virtual int32_t PaintPriorty() const = 0;
    virtual void SetPaintPriorty(int32_t value) = 0;
    virtual int32_t EventsPriority() const = 0;
    virtual void SetEventsPriority(int32_t value) = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool value) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The extent of the layer's data, local coordinates; false when it has none.
    virtual bool GetLimits(TCadFrame& limits) = 0;
    virtual void Paint() = 0;
    virtual void KeyDown(uint16_t key, int32_t shift, bool selectMode, bool& handled) = 0;
    virtual void MouseDown(const TCadPos& pos, int32_t button, int32_t shift, bool selectMode,
                           bool& handled) = 0;
    virtual void MouseMove(const TCadPos& pos, int32_t shift, bool selectMode, bool& handled) = 0;
    virtual void MouseUp(const TCadPos& pos, int32_t button, int32_t shift, bool selectMode,
                         bool& handled) = 0;
    virtual int32_t HandleOSnap(int32_t snapFlags, const TCadPos& pos, bool selectMode, TCadPos& snapPos,
                                bool& handled) = 0;
    virtual void Invalidate() = 0;
    virtual void LockUpdate() = 0;
    virtual void UnlockUpdate() = 0;
    // The layer object behind the interface.
    virtual TCadLayer* LayerObject() = 0;
};

// The top-level layers of one view.
class ICadLayers : public virtual INamedComposite {
public:
    virtual TIntfPtr<ICadView> CadView() const = 0;
    // The element at Index as a layer; null when it is not one. A bad index is the list's index error.
    virtual TIntfPtr<ICadLayer> Layer(int32_t index) const = 0;
};

// The failure of a member that is declared but not implemented: EOleError E_NOTIMPL.
[[noreturn]] void RaiseCadNotImplemented();
