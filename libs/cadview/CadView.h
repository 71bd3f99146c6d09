// The CAD view control: the window in which plans, profiles, cross-sections and drawing sheets are shown.
//
// The view owns no drawing data. It keeps a tree of layers (in its automation object, CadViewImpl.h),
// maps world coordinates to pixels, keeps the visible frame, the limits and a short zoom history, and
// paints by asking each layer to paint through the view's pen.
//
// Coordinates: global (world) coordinates are those of the layers' data; local coordinates are global
// ones turned by the view angle (LocalMatrix); pixels are those of the drawing area, Y downwards. The
// drawing area is the viewport less the strips of the optional bottom and right panels.
//
// Painting: the layers paint into an off-screen image (where the xor raster modes work) whenever the
// view has been refreshed; paintEvent shows that image and then paints the transient overlays (the
// cursor and snap marker) from the view's state. Drawing outside a paint goes into the image too and
// is shown at the next paint. The abort check of long paints only reads a flag: it never runs an event
// loop inside painting.
#pragma once

#include "orvicad/core/CadTypes.h"
#include "orvicad/core/CadViewIntf.h"
#include "qfc/QfcIntAutoIntfObject.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPen>
#include <QPointer>
#include <QString>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QPainter;
class TCadFont;
class TCadLayer;
class TCadPen;
class TCadViewImpl;
class TCadViewPen;

// The mapping of local coordinates to pixels of a view's drawing area, taken once for a run of points:
// the arithmetic of TCustomCadView::Scale, rounding to the nearest integer (halves to even) and
// saturating at the ends of the 32-bit range (NaN gives 0).
struct TPixelMapping {
    double Left = 0;
    double Bottom = 0;
    double PixelsPerUnit = 1;
    double Height = 0;

    static int32_t Round(double value) {
        if (!(value == value))
            return 0;
        // nearbyint without a library call: a magnitude below 2^52 moved by 2^52 and back is rounded to
        // an integer by the addition, in the current rounding mode as nearbyint rounds.
        constexpr double shift = 4503599627370496.0;
        double r = value;
        if (std::fabs(value) < shift)
            r = value >= 0 ? (value + shift) - shift : (value - shift) + shift;
        if (r >= 2147483647.0)
            return std::numeric_limits<int32_t>::max();
        if (r <= -2147483648.0)
            return std::numeric_limits<int32_t>::min();
        return int32_t(r);
    }
    void Map(const TCadPos& local, int32_t& x, int32_t& y) const {
        x = Round((local.X - Left) * PixelsPerUnit);
        y = Round(Height - double(Round((local.Y - Bottom) * PixelsPerUnit)));
    }
};

class TCustomCadView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
    enum TBorderStyle { bsNone, bsSingle };
    static constexpr int32_t ZoomHistorySize = 12;

    explicit TCustomCadView(QWidget* parent = nullptr);
    ~TCustomCadView() override;

    // --- state read by layers
    const TCadFrame& Limits() const { return FLimits; }
    const TCadFrame& ViewFrame() const { return FViewFrame; }
    const TCadFrame& GlobalFrame() const { return FGlobalFrame; }
    double PixelsPerUnit() const { return FPixelsPerUnit; }
    double ViewAngle() const { return FViewAngle; }
    const TMatrix4& LocalMatrix() const { return FLocalMatrix; }
    const TMatrix4& GlobalMatrix() const { return FGlobalMatrix; }
    int32_t HistoryIndex() const { return FHistoryIndex; }
    int32_t HistoryCount() const { return FHistoryCount; }
    const TCadFrame& ZoomHistory(int32_t index) const { return FZoomHistory[size_t(index)]; }
    // The pen layers paint through.
    TCadViewPen& Pen() const { return *FPen; }
    // The pen the view's own text and arc drawing goes through: the view pen, or a measuring pen while
    // text bounds are taken.
    TCadPen& ActivePen() const { return *FActivePen; }
    TCadViewImpl& Impl() const { return *FImpl; }
    ICadView* CadViewIntf() const;
    ICadLayers& Layers() const;

    // Background colour, RGB with red in the low byte; $808080 (grey) at creation; -1 is taken as black.
    int32_t Color() const { return FColor; }
    void SetColor(int32_t value);
    QWidget* BottomPanel() const { return FBottomPanel; }
    void SetBottomPanel(QWidget* panel);
    QWidget* RightPanel() const { return FRightPanel; }
    void SetRightPanel(QWidget* panel);
    int32_t BottomStrip() const { return FBottomStrip; }
    int32_t RightStrip() const { return FRightStrip; }
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    TCadFont* Font() const { return FFont; }
    void SetFont(TCadFont* font) { FFont = font; }
    // The font manager's font of that name; when there is none, the manager's first font.
    void SetFontName(const QString& name);
    int32_t FocusSize = 11;
    int32_t CursorLineLength = 100;

    // Width and height of the drawing area in pixels.
    int32_t DrawWidth() const;
    int32_t DrawHeight() const;

    // --- events (fired only when assigned)
    std::function<void(TCustomCadView* sender)> OnPaint;
    std::function<void(TCustomCadView* sender)> OnZoom;
    std::function<void(TCustomCadView* sender)> OnDrawCursor;

    // --- mapping (pixels saturate at the ends of the 32-bit range instead of overflowing)
    void Scale(const TCadPos& local, int32_t& x, int32_t& y) const;
    TGdiPoint Scale(const TCadPos& local) const;
    TCadPos UnScale(int32_t x, int32_t y) const;
    TCadPos MakeLocal(const TCadPos& global) const;
    TCadPos MakeGlobal(const TCadPos& local) const;
    int32_t XToPixel(double x) const;
    int32_t YToPixel(double y) const;
    // Scale without rounding: the pixel position as doubles.
    void ScaleF(const TCadPos& local, double& x, double& y) const;
    // The mapping Scale applies, for a run of points.
    TPixelMapping PixelMapping() const {
        return TPixelMapping{FViewFrame.Left, FViewFrame.Bottom, FPixelsPerUnit, double(DrawHeight())};
    }

    // --- frames and zoom
    // Shows Frame, widened on its slack axis to fill the drawing area. False, changing nothing, for an
    // empty drawing area, a frame without width or height, or the frame already shown (then refreshed).
    bool SetViewFrame(TCadFrame frame);
    // Records the current frame in the zoom history and shows Frame; OnZoom.
    void ZoomFrame(const TCadFrame& frame);
    void ZoomAll();
    void ZoomPrev();
    void ZoomScale(double factor);
    // Every corner C of the frame becomes Centre + Factor x (C - Centre); a factor of 0.001 or less is
    // ignored.
    void ZoomAbout(const TCadPos& centre, double factor);
    void PanTo(double left, double bottom);
    // Limits := Frame, shown; the zoom history is emptied; OnZoom.
    void SetLimits(const TCadFrame& frame);
    // Limits from the layers' extents, widened by a tenth on every side, and shown; no change when the
    // layers have no extent of some width and height.
    void SolveLimits();
    bool CanZoomPrev() const;
    bool CanZoomAll() const;
    bool CanZoomFrame() const;
    // Radians; the limits are recomputed in the turned coordinates.
    void SetViewAngle(double angle);
    void SetMatrix(const TMatrix4& m);
    // Repaints the view (and its panels) and updates the scroll bars.
    void Refresh();

    // --- layers
    void AddLayer(TCadLayer* layer);
    // Hides the layer and takes it out of the collection; a layer of another view is left alone.
    void RemoveLayer(TCadLayer* layer);

    // --- painting
    // The painter of the current drawing target: the off-screen image while the layers paint, the screen
    // while overlays paint; outside a paint, the off-screen image (shown at the next paint).
    QPainter* Canvas() {
        // A caller may draw on the painter at any time from now: what waits to be painted in bands goes
        // first, and the rest of this paint is painted directly.
        if (FRecording)
            StopRecording();
        if (FCanvas != nullptr) {
            if (FCanvasStale)
                SyncCanvas();
            return FCanvas;
        }
        return OutsideCanvas();
    }
    // The canvas for a caller that keeps the painter and draws on it directly: from now until the painter
    // changes, pen and mode go to it as soon as they are set.
    QPainter* HeldCanvas() {
        QPainter* canvas = Canvas();
        FCanvasHeld = true;
        return canvas;
    }
    bool Painting() const { return FPainting; }
    // Whether the running paint has become stale (the frame changed meanwhile): layers may stop early.
    bool PaintAborted() const { return FAborted; }
    // The off-screen image of the last paint.
    const QImage& Image() const { return FImage; }
    // Paints the layers into the off-screen image now (paintEvent does so when the view was refreshed).
    void PaintLayers();
    // The horizontal bands (one thread each) the last PaintLayers painted the canvas primitives in; 1
    // when it painted them on the calling thread alone.
    int32_t PaintBands() const { return FBands; }

    // The canvas pen and brush of the primitives below: colour (RGB, red low), raster mode (4 copy, 14 xor,
    // 15 not-xor, the others as the platform pen modes), style (0 solid .. 6 inside frame) and width.
    void SetCanvasPen(int32_t color, uint8_t mode, uint8_t style, int32_t width);
    int32_t CanvasPenColor() const { return FCanvasColor; }
    uint8_t CanvasPenMode() const { return FCanvasMode; }
    uint8_t CanvasPenStyle() const { return FCanvasStyle; }
    int32_t CanvasPenWidth() const { return FCanvasWidth; }
    void SetCanvasPenWidth(int32_t width);
    void SetCanvasPenStyle(uint8_t style);
    void SetCanvasPenMode(uint8_t mode);
    // A pixel in Color, whatever the raster mode (as the platform's SetPixel).
    void SetPixel(int32_t x, int32_t y, int32_t color);
    // A polyline with the canvas pen; the end pixel is not set.
    void CanvasPolyline(const QPoint* points, int32_t count);
    // A filled polygon in Color with a one-pixel outline of that colour; solid or diagonally hatched.
    void CanvasPolygon(const QPointF* points, int32_t count, int32_t color, bool solid, bool oddEven);
    // Pixels Left..Right-1, Top..Bottom-1 in Color.
    void CanvasFillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t color);
    void CanvasFillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t color);

    // --- drawing primitives for layers
    // Local coordinates, clipped to the view frame.
    void DrawLine(const TCadPos& p1, const TCadPos& p2);
    void DrawFrame(const TCadPos& p1, const TCadPos& p2);
    // Global centre, radians.
    void DrawArc(const TCadPos& centre, double radius, double startAngle, double endAngle);
    void DrawCadText(const TCadPos& pos, int32_t justify, double height, double angleDeg, double ratio,
                     const QString& text, double extra);
    TCadFrame GetTextBounds(double height, double angleDeg, double ratio, int32_t justify,
                            const QString& text);
    // Symbols 0..5 at the global position; other values draw nothing.
    void DrawSpecial(const TCadPos& pos, int32_t symbol);
    void DrawEllipse2(const TCadFrame& frame);
    void DrawRectangle2(const TCadFrame& frame);
    // The cross hairs and the pick frame at a pixel.
    void DrawCursorCross(int32_t x, int32_t y);
    void DrawCursorFrame(int32_t x, int32_t y);
    // The marker of the first snap kind found in Flags at the global position.
    void DrawSnapMarker(const TCadPos& pos, TSnapFlags flags);

    // --- cursor state (the overlays painted after the image)
    // The cursor is drawn while the show level is above 0.
    void ShowCursor(bool on);
    int32_t CursorShowLevel() const { return FCursorShowLevel; }
    bool CursorDrawn() const { return FCursorShowLevel > 0; }
    // Repaints the cursor overlay from the current state; OnDrawCursor; the snap marker follows.
    void RedrawCursor();
    // The snap marker overlay shows SnapFound at SnapPos while the cursor is shown, else nothing.
    void UpdateSnapMarker();
    bool MarkerDrawn() const { return FMarkerDrawn; }
    TSnapFlags MarkerFlags() const { return FMarkerFlags; }
    const TCadPos& MarkerPos() const { return FMarkerPos; }
    int32_t CursorType = QOC_CVCT_NONE;
    TCadPos CursorPos;
    bool PanModeOn = false;
    bool StoreNextFrame = false;
    bool ZoomWindowOn = false;

    // --- interactive input (CadViewInput.cpp)
    // Start of rubber lines and frames: the last point accepted by GetPoint (local).
    TCadPos BasePoint;
    // Set by layers around a point input that continues from BasePoint.
    bool HasBasePoint = false;
    bool InInput() const { return FInInput; }
    // 0 waiting, 1 accepted, 2 cancelled.
    int32_t InputState() const { return FInputState; }
    // The snap kinds asked for during the current input; null outside input.
    const TSnapFlags* RequestedSnap() const { return FRequestedSnap; }
    TSnapFlags SnapFound = 0;
    // Global.
    TCadPos SnapPos;
    // Waits for one point while the events of the application are processed; true when it was accepted
    // (a left press), false when cancelled (another button, Esc, a terminating application, or a call
    // made while the view paints). Local is the last cursor position; on acceptance BasePoint too.
    bool GetPoint(int32_t type, TCadPos& local);
    // GetPoint with Prompt shown and Flags (null: none) asked of the layers; Global is the snapped point
    // when a snap was found, else the cursor position.
    bool GetGlbPos(int32_t type, const TSnapFlags* flags, const QString& prompt, TCadPos& global);
    // Two points: a cross and then a rubber frame from the first; the normalised local frame.
    bool GetFrame(TCadFrame& frame, const QString& prompt1, const QString& prompt2);
    void ZoomWindow();
    // Modal pan: a left drag moves the drawing; a press of another button (or the release of the middle
    // button that started it) ends it.
    void PanMode();
    void CancelInput();
    // Null clears it; a cursor of another view fails with "Некорректно задан курсор".
    void SetUserCursor(ICadViewCursor* cursor);
    ICadViewCursor* UserCursor() const { return FUserCursor.get(); }
    // The pick frame about a local position.
    TCadFrame MakeSearchFrame(const TCadPos& pos) const;
    // Asked by layers between candidates of a snap search: true when new mouse input has made it stale.
    bool SnapAborted();
    // Moves the mouse cursor to the local position: the position the input settles at unless the mouse
    // moves again.
    void MoveCursorTo(const TCadPos& local);
    // The text a status line of the window shows for the view; OnStatusText when it changes.
    const QString& StatusText() const { return FStatusText; }
    void SetStatusText(const QString& text);
    // The last shift state of a mouse event.
    TShiftState LastShift() const { return FLastShift; }
    // The system cursor shape of the view's drawing area.
    Qt::CursorShape SystemCursor() const;

    // --- input events (fired only when assigned)
    std::function<void(TCustomCadView* sender, const QString& prompt)> OnPrompt;
    std::function<void(TCustomCadView* sender, const QString& text)> OnStatusText;
    std::function<void(TCustomCadView* sender, const TCadPos& pos)> OnDrawUserCursor;
    std::function<void(TCustomCadView* sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y)>
        OnMouseDown;
    std::function<void(TCustomCadView* sender, TShiftState shift, int32_t x, int32_t y)> OnMouseMove;
    std::function<void(TCustomCadView* sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y)>
        OnMouseUp;
    std::function<void(TCustomCadView* sender, uint16_t& key, TShiftState shift)> OnKeyDown;
    std::function<void(TCustomCadView* sender, QChar& key)> OnKeyPress;
    // Called when a layer raises while it receives an event or answers a snap query; the exception is
    // then swallowed. Without a handler the message goes to the debug log.
    std::function<void(TCustomCadView* sender, const QString& message)> OnLayerError;

protected:
    // Draws the cursor at the local position onto the canvas (the screen overlay).
    virtual void DrawCursor(const TCadPos& pos);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void UpdateScrollBars();
    void ScrollAction(bool horizontal, int action);
    // Ends drawing into the image outside a paint and shows the result.
    void FlushOutsideCanvas();
    // The canvas pen and raster mode are handed to the painter when something is drawn (SyncCanvas),
    // not when they are set: layers set them for every entity, drawn or not.
    void ApplyCanvasPen();
    void ApplyCanvasMode();
    void SyncCanvas();
    // Forgets what was waiting for a painter that is no longer the canvas.
    void DropStaleCanvas() { FCanvasStale = FCanvasPenStale = FCanvasModeStale = FCanvasHeld = false; }
    QPainter* OutsideCanvas();
    // The recorded primitives painted into the off-screen image in horizontal bands, one thread each,
    // then forgotten.
    void FlushRecorded();
    void StopRecording() {
        FlushRecorded();
        FRecording = false;
    }
    // The state of the canvas pen for a recorded primitive.
    void RecordCommand(uint8_t kind, int32_t first, int32_t count, int32_t top, int32_t bottom);
    bool PaintLayerList(const IList& list);
    void CollectLimits(const IList& list, TCadFrame& frame, bool& found);
    void CursorPen();
    void PaintOverlays(QPainter& painter);
    // Input (CadViewInput.cpp).
    void MousePress(QMouseEvent* event, bool doubleClick);
    // Kind 0 press, 1 move, 2 release.
    void RouteEvent(int32_t kind, TMouseButton button, int32_t x, int32_t y, TShiftState shift);
    // Delivers to the layers of List and their children, last to first; true when a layer handled it.
    bool DeliverMouse(const IList& list, int32_t kind, TMouseButton button, const TCadPos& pos,
                      TShiftState shift);
    bool DeliverKey(const IList& list, uint16_t key, TShiftState shift);
    // Object snap over the layers of List; true when the search is to stop.
    bool SearchSnap(const IList& list, const TCadPos& pos);
    void ReportLayerError(const QString& message);
    bool MouseOverView() const;
    void ProcessOneBatch();
    void WakeInputLoop();

    TCadFrame FLimits{0, 0, 100, 100};
    TCadFrame FViewFrame{0, 0, 100, 100};
    TCadFrame FGlobalFrame{0, 0, 100, 100};
    double FPixelsPerUnit = 1.0;
    double FViewAngle = 0;
    TMatrix4 FLocalMatrix;
    TMatrix4 FGlobalMatrix;
    std::array<TCadFrame, ZoomHistorySize> FZoomHistory{};
    int32_t FHistoryIndex = 0;
    int32_t FHistoryCount = 0;
    QPointer<QWidget> FBottomPanel;
    QPointer<QWidget> FRightPanel;
    int32_t FBottomStrip = 0;
    int32_t FRightStrip = 0;
    TCadFont* FFont = nullptr;
    int32_t FColor = 0x808080;
    TScrollStyle FScrollBars = ssBoth;
    TBorderStyle FBorderStyle = bsSingle;
    std::unique_ptr<TCadViewImpl> FImpl;
    std::unique_ptr<TCadViewPen> FPen;
    TCadPen* FActivePen = nullptr;

    QImage FImage;
    bool FImageDirty = true;
    bool FPainting = false;
    bool FAborted = false;
    QPainter* FCanvas = nullptr;
    // The canvas pen (FCanvasPenStale) or mode (FCanvasModeStale) differs from the painter's.
    bool FCanvasStale = false;
    bool FCanvasPenStale = false;
    bool FCanvasModeStale = false;
    // The painter has been handed out (HeldCanvas): nothing waits.
    bool FCanvasHeld = false;
    std::unique_ptr<QPainter> FOutsidePainter;
    bool FFlushPosted = false;
    bool FUpdatingScrollBars = false;
    int32_t FCursorShowLevel = 0;
    bool FMarkerDrawn = false;
    TCadPos FMarkerPos;
    TSnapFlags FMarkerFlags = 0;

    bool FInInput = false;
    int32_t FInputState = 0;
    const TSnapFlags* FRequestedSnap = nullptr;
    TIntfPtr<ICadViewCursor> FUserCursor;
    QPoint FPanAnchor;
    bool FMouseInside = false;
    QString FStatusText;
    bool FHandling = false;
    bool FSnapRunning = false;
    bool FRepeat = false;
    QPoint FLastMousePixel;
    TShiftState FLastShift = 0;

    int32_t FCanvasColor = 0;
    uint8_t FCanvasMode = 4;
    uint8_t FCanvasStyle = 0;
    int32_t FCanvasWidth = 1;
    // The painter pens made last, by colour, width and style: entities switch between a few pens all
    // the time, and the painter takes a made pen without building it again.
    struct TCanvasPenEntry {
        int32_t Color = 0;
        int32_t Width = 0;
        uint8_t Style = 0;
        bool Used = false;
        QPen Pen;
    };
    std::array<TCanvasPenEntry, 16> FCanvasPens;
    size_t FNextCanvasPen = 0;

    // While the layers paint into the off-screen image on several bands, the canvas primitives are
    // recorded with the canvas pen they would have been drawn with, and painted in bands when anything
    // reaches for the painter itself or the layers are done. Each band paints every primitive that
    // reaches its rows through its own painter clipped to them, so the pixels are those of one painter.
    struct TRecordedCommand {
        uint8_t Kind = 0;
        uint8_t Mode = 4;
        uint8_t Style = 0;
        bool Solid = true;
        bool OddEven = false;
        int32_t Color = 0;
        int32_t Width = 1;
        int32_t BrushColor = 0;
        // The command's points in FRecordedPoints (polylines, pixels) or FRecordedPointsF (polygons).
        int32_t First = 0;
        int32_t Count = 0;
        // The rows the command may touch.
        int32_t Top = 0;
        int32_t Bottom = 0;
    };
    bool FRecording = false;
    int32_t FBands = 1;
    std::vector<TRecordedCommand> FRecorded;
    std::vector<QPoint> FRecordedPoints;
    std::vector<QPointF> FRecordedPointsF;
};

// How PaintLayers spreads the layers' drawing over threads.
struct TCadPaintOptions {
    // The bands (one thread each, the calling thread among them): 0 takes the machine's cores, at most 4;
    // 1 paints on the calling thread alone.
    int32_t Threads = 0;
    // A band has at least this many rows: a small view paints on the calling thread alone.
    int32_t MinBandRows = 64;
};
// The options every view's paint uses (the defaults unless changed, for instance by a test).
TCadPaintOptions& CadPaintOptions();

// The view with its stored properties public: it fills its parent.
class TCadView : public TCustomCadView {
    Q_OBJECT
public:
    explicit TCadView(QWidget* parent = nullptr) : TCustomCadView(parent) {}
};

// The ICadView of a view.
void GetCadViewIntf(TCustomCadView* view, TIntfPtr<ICadView>& intf);

// The platform's virtual-key code of a Qt key (Esc 27, Delete 46, letters and digits as themselves).
uint16_t VirtualKeyOf(int key);

// A colour of the view (RGB, red in the low byte) as a Qt colour.
QColor CadColorToQColor(int32_t color);
