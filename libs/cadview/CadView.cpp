/*
 * Shows a drawing of nested layers in a scrollable widget and lets the user zoom, pan and step
 * back through earlier frames. Zooming and panning end in SetViewFrame, which sets the scale and
 * the visible frame and marks the off-screen image dirty; the next paint event then has
 * PaintLayers redraw it. While layers paint, line, polygon and pixel primitives may be recorded
 * and replayed by several threads, each on its own band of rows. Cursor and snap marker never
 * enter that image: they are painted from stored state over a copy of it. The canvas pen lives in
 * fields and reaches the current painter through SyncCanvas, so whoever changes the painter must
 * have the pen applied again.
 */
#include "cadview/CadView.h"

#include "cadview/CadViewImpl.h"
#include "cadview/CadViewPen.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLayer.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/symbology/CadFont.h"
#include "orvicad/symbology/FontManager.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <thread>

namespace {

// Rounds to the nearest integer (halves to even) and saturates at the ends of the 32-bit range; NaN
// gives 0.
int32_t SaturatedRound(double value) {
    return TPixelMapping::Round(value);
}

// Pixels beyond this distance from the view are far outside anything shown: marks there draw nothing and
// rectangles are cut there, so that no pixel arithmetic overflows.
constexpr int32_t kFarPixel = 1 << 24;

// Widened to 64 bits before taking the absolute value, because the lowest 32-bit integer has no
// positive counterpart in 32 bits.
bool FarPixel(int32_t x, int32_t y) {
    return std::abs(int64_t(x)) > kFarPixel || std::abs(int64_t(y)) > kFarPixel;
}

int32_t CutPixel(int32_t v) {
    return std::clamp(v, -kFarPixel, kFarPixel);
}

// The rectangle between two corners given in any order, cut to the far pixels; none when it is empty.
std::optional<QRect> CanvasRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Cutting comes before the subtractions below: two cut corners differ by at most 2^25, while
    // uncut ones could overflow.
    left = CutPixel(left);
    top = CutPixel(top);
    right = CutPixel(right);
    bottom = CutPixel(bottom);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left <= 0 || bottom - top <= 0)
        return std::nullopt;
    // Right and bottom are exclusive: corners 6 and 14 give 8 columns, 6 to 13.
    return QRect(left, top, right - left, bottom - top);
}

// The painter's composition for a platform pen mode.
QPainter::CompositionMode CompositionFor(uint8_t mode) {
    // Mode 4, the plain copy that drawing code here returns to, has no case of its own and takes
    // the default, as does a number above 15.
    switch (mode) {
    case 0:
        return QPainter::RasterOp_ClearDestination; // black
    case 1:
        return QPainter::RasterOp_SetDestination; // white
    case 2:
        return QPainter::CompositionMode_Destination; // no operation
    case 3:
        return QPainter::RasterOp_NotDestination; // not
    case 5:
        return QPainter::RasterOp_NotSource; // not copy
    case 6:
        return QPainter::RasterOp_SourceOrNotDestination; // merge pen not
    case 7:
        return QPainter::RasterOp_SourceAndNotDestination; // mask pen not
    case 8:
        return QPainter::RasterOp_NotSourceOrDestination; // merge not pen
    case 9:
        return QPainter::RasterOp_NotSourceAndDestination; // mask not pen
    case 10:
        return QPainter::RasterOp_SourceOrDestination; // merge
    case 11:
        return QPainter::RasterOp_NotSourceAndNotDestination; // not merge
    case 12:
        return QPainter::RasterOp_SourceAndDestination; // mask
    case 13:
        return QPainter::RasterOp_NotSourceOrNotDestination; // not mask
    case 14:
        return QPainter::RasterOp_SourceXorDestination; // xor
    case 15:
        return QPainter::RasterOp_NotSourceXorDestination; // not xor
    default:
        return QPainter::CompositionMode_SourceOver; // copy
    }
}

// Style 0 and unknown numbers both give a solid line.
Qt::PenStyle PenStyleFor(uint8_t style) {
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// The painter pen of a canvas pen.
QPen CanvasPenFor(int32_t color, int32_t width, uint8_t style) {
    QPen pen(CadColorToQColor(color));
    // A width of zero or less is drawn as one pixel.
    pen.setWidth(std::max(width, 1));
    pen.setStyle(PenStyleFor(style));
    // Thin lines end before their last pixel, as the platform draws them; wide ones are round.
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    return pen;
}

// Kinds of recorded canvas primitives.
enum : uint8_t { rcPolyline, rcPolygon, rcPixel };

// The lowest and highest row of Points (saturated to the int32 range after the margin).
template <typename TPoint>
void RowsOf(const TPoint* points, int32_t count, int32_t margin, int32_t& top, int32_t& bottom) {
    // Needs at least one point, since the first is read unasked; CanvasPolyline and CanvasPolygon
    // turn away shorter input before calling. Rows 10.2 to 20.7 with a margin of 2 give 8 and 23.
    double lo = points[0].y(), hi = lo;
    for (int32_t i = 1; i < count; ++i) {
        const double y = points[i].y();
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    // A polygon's NaN coordinate makes the rows unknown: every band takes it.
    if (!(lo == lo) || !(hi == hi)) {
        top = std::numeric_limits<int32_t>::min();
        bottom = std::numeric_limits<int32_t>::max();
        return;
    }
    // The clamp is done in double because converting a double outside the integer's range is
    // undefined.
    constexpr double low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
    top = int32_t(std::clamp(std::floor(lo) - margin, low, high));
    bottom = int32_t(std::clamp(std::ceil(hi) + margin, low, high));
}

} // namespace

// One set of options serves every view in the process. It is returned by reference, and
// PaintLayers reads it anew at each paint, so a change takes effect with the next picture.
TCadPaintOptions& CadPaintOptions() {
    static TCadPaintOptions options;
    return options;
}

// Red sits in the lowest byte and blue in the third, so 0xFF0000 is blue; the top byte is dropped.
QColor CadColorToQColor(int32_t color) {
    const uint32_t c = uint32_t(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A null view clears the interface instead of being followed.
void GetCadViewIntf(TCustomCadView* view, TIntfPtr<ICadView>& intf) {
    intf = view != nullptr ? view->CadViewIntf() : nullptr;
}

TCustomCadView::TCustomCadView(QWidget* parent)
    : QAbstractScrollArea(parent), FLocalMatrix(IdentityMatrix()), FGlobalMatrix(IdentityMatrix()) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt then skips erasing the viewport before a paint, which avoids flicker; in return
    // paintEvent has to cover all of it, and does so with the image.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    // These two run before FImpl and FPen exist. That works because Refresh only sets the dirty
    // flag while the widget is not visible, so keep it free of both on that path.
    SetScrollBars(ssBoth);
    SetBorderStyle(bsSingle);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setRange(0, 999);
        const bool horizontal = bar == horizontalScrollBar();
        // Listening to user actions rather than to value changes keeps the bars' own updates from
        // panning the view again. A released thumb is passed on as SliderNoAction.
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, horizontal](int action) { ScrollAction(horizontal, action); });
        connect(bar, &QScrollBar::sliderReleased, this,
                [this, horizontal] { ScrollAction(horizontal, QAbstractSlider::SliderNoAction); });
    }
    FImpl = std::make_unique<TCadViewImpl>(this);
    FPen = std::make_unique<TCadViewPen>(this);
    // FActivePen only borrows the pen; GetTextBounds points it elsewhere for the length of a
    // measurement.
    FActivePen = FPen.get();
}

TCustomCadView::~TCustomCadView() {
    // The painter goes first, while the image it draws on still exists.
    FOutsidePainter.reset();
    FPen.reset();
    FImpl.reset();
}

ICadView* TCustomCadView::CadViewIntf() const {
    return FImpl.get();
}

ICadLayers& TCustomCadView::Layers() const {
    return FImpl->LayerCollection();
}

void TCustomCadView::SetColor(int32_t value) {
    FColor = value;
    Refresh();
}

void TCustomCadView::SetBottomPanel(QWidget* panel) {
    FBottomPanel = panel;
    // The strip is the panel's height at this moment. DrawHeight subtracts it, so the frame is
    // fitted to the area above the panel.
    FBottomStrip = panel != nullptr ? panel->height() : 0;
    Refresh();
}

void TCustomCadView::SetRightPanel(QWidget* panel) {
    FRightPanel = panel;
    FRightStrip = panel != nullptr ? panel->width() : 0;
    Refresh();
}

void TCustomCadView::SetScrollBars(TScrollStyle value) {
    FScrollBars = value;
    setHorizontalScrollBarPolicy(value == ssHorizontal || value == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(value == ssVertical || value == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
    Refresh();
}

void TCustomCadView::SetBorderStyle(TBorderStyle value) {
    FBorderStyle = value;
    if (value == bsSingle)
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else
        setFrameStyle(QFrame::NoFrame);
}

// An unknown name falls back to the first font of the manager. With no fonts at all FFont becomes
// null, and DrawCadText then draws nothing.
void TCustomCadView::SetFontName(const QString& name) {
    TFontManager* manager = GetFontManager();
    TCadFont* font = manager->FontByName(name);
    if (font == nullptr && manager->Count() > 0)
        font = manager->GetFont(0);
    FFont = font;
}

// May be zero or negative when the panel is wider than the viewport; SetViewFrame refuses to work
// with such a size.
int32_t TCustomCadView::DrawWidth() const {
    return viewport()->width() - FRightStrip;
}
int32_t TCustomCadView::DrawHeight() const {
    return viewport()->height() - FBottomStrip;
}

// --- mapping

void TCustomCadView::ScaleF(const TCadPos& local, double& x, double& y) const {
    // The results are the same whole pixels as Scale gives, merely stored as doubles.
    int32_t px, py;
    PixelMapping().Map(local, px, py);
    x = px;
    y = py;
}

void TCustomCadView::Scale(const TCadPos& local, int32_t& x, int32_t& y) const {
    PixelMapping().Map(local, x, y);
}

TGdiPoint TCustomCadView::Scale(const TCadPos& local) const {
    TGdiPoint p;
    Scale(local, p.X, p.Y);
    return p;
}

// Pixel rows count down from the top while local Y grows upwards, hence the subtraction from the
// draw height. With 2 pixels per unit, a height of 400 and a frame starting at (100, 50), pixel
// (20, 380) gives (110, 60).
TCadPos TCustomCadView::UnScale(int32_t x, int32_t y) const {
    return TCadPos{double(x) / FPixelsPerUnit + FViewFrame.Left,
                   (double(DrawHeight()) - double(y)) / FPixelsPerUnit + FViewFrame.Bottom};
}

TCadPos TCustomCadView::MakeLocal(const TCadPos& global) const {
    // FLocalMatrix leads from global to local coordinates and FGlobalMatrix back. SetMatrix sets
    // them together, the second as the inverse of the first.
    const TVector4 v = TransformVector4(Vector4(global.X, global.Y, 0), FLocalMatrix);
    return TCadPos{v[0], v[1]};
}

TCadPos TCustomCadView::MakeGlobal(const TCadPos& local) const {
    const TVector4 v = TransformVector4(Vector4(local.X, local.Y, 0), FGlobalMatrix);
    return TCadPos{v[0], v[1]};
}

// The other coordinate is taken as 0. In a rotated view the column depends on Y as well, so the
// result then holds for points on the X axis; YToPixel is limited in the same way.
int32_t TCustomCadView::XToPixel(double x) const {
    return Scale(MakeLocal(TCadPos{x, 0})).X;
}
int32_t TCustomCadView::YToPixel(double y) const {
    return Scale(MakeLocal(TCadPos{0, y})).Y;
}

// --- frames and zoom

bool TCustomCadView::SetViewFrame(TCadFrame frame) {
    // Returns true only if the shown frame changed. False covers a frame or draw area that cannot
    // be used as well as a frame equal to the present one, and callers use it to decide on history
    // and repainting.
    const int32_t drawWidth = DrawWidth();
    const int32_t drawHeight = DrawHeight();
    if (drawWidth <= 0 || drawHeight <= 0)
        return false;
    if (frame.Left > frame.Right)
        std::swap(frame.Left, frame.Right);
    if (frame.Bottom > frame.Top)
        std::swap(frame.Bottom, frame.Top);
    const double w = frame.Right - frame.Left;
    const double h = frame.Top - frame.Bottom;
    // Written as negated comparisons so that NaN sizes are refused too.
    if (!(w > 0) || !(h > 0))
        return false;
    const double kx = drawWidth / w;
    const double ky = drawHeight / h;
    // The smaller scale is the one at which the whole frame fits in both directions.
    const double k = ky > kx ? kx : ky;
    if (!std::isfinite(k) || !(k > 0))
        return false;
    // The frame asked for is already shown: it is redrawn, but false keeps ZoomFrame from storing
    // a step back that would lead nowhere.
    if (CompareFloat(frame.Left, FViewFrame.Left, CadEpsilon) == 0 &&
        CompareFloat(frame.Bottom, FViewFrame.Bottom, CadEpsilon) == 0 &&
        CompareFloat(k, FPixelsPerUnit, CadEpsilon) == 0) {
        Refresh();
        return false;
    }
    // The frame grows evenly on both sides of one axis until it has the draw area's proportions. A
    // frame of 100 by 100 in 800 by 400 pixels has scales 8 and 4; at 4 the area shows 200 by 100,
    // so Left moves by 50 and Right follows at Left + 200.
    const double w2 = drawWidth / k;
    const double h2 = drawHeight / k;
    if (w2 - w > 0) {
        frame.Left -= (w2 - w) / 2;
        frame.Right = frame.Left + w2;
    }
    if (h2 - h > 0) {
        frame.Bottom -= (h2 - h) / 2;
        frame.Top = frame.Bottom + h2;
    }
    FPixelsPerUnit = k;
    FViewFrame = frame;
    // The corners are taken back one by one because under a rotated view the frame's sides are not
    // parallel to the global axes.
    const TCadPos corners[4] = {MakeGlobal({frame.Left, frame.Bottom}),
                                MakeGlobal({frame.Right, frame.Bottom}), MakeGlobal({frame.Right, frame.Top}),
                                MakeGlobal({frame.Left, frame.Top})};
    GetPointsFrame(corners, 3, FGlobalFrame);
    // A paint running now draws a frame that is no longer shown.
    if (FPainting)
        FAborted = true;
    Refresh();
    return true;
}

void TCustomCadView::ZoomFrame(const TCadFrame& frame) {
    // The cursor is an overlay painted from state after the picture, so it needs no hiding here.
    const TCadFrame previous = FViewFrame;
    if (!SetViewFrame(frame))
        return;
    // While pan mode is on, steps are not stored, except for one after StoreNextFrame was set; a
    // drag thus leaves one entry instead of one per move.
    if (!PanModeOn || StoreNextFrame) {
        StoreNextFrame = false;
        // The history is a ring: the index is the slot to write next and wraps at the end,
        // overwriting the oldest frame, while the count stops at the ring's size.
        if (FHistoryIndex == ZoomHistorySize)
            FHistoryIndex = 0;
        FZoomHistory[size_t(FHistoryIndex)] = previous;
        ++FHistoryIndex;
        FHistoryCount = std::min(FHistoryCount + 1, ZoomHistorySize);
    }
    if (OnZoom)
        OnZoom(this);
}

void TCustomCadView::ZoomAll() {
    ZoomFrame(FLimits);
}

void TCustomCadView::ZoomPrev() {
    if (!CanZoomPrev())
        return;
    // Goes through SetViewFrame and not ZoomFrame, so that stepping back does not store a step
    // itself. The newest frame sits just below the index, which is at least 1 once something has
    // been stored.
    SetViewFrame(FZoomHistory[size_t(FHistoryIndex - 1)]);
    --FHistoryIndex;
    --FHistoryCount;
    // Index 0 is kept as ZoomHistorySize, so the next step back reads the last slot of the ring;
    // ZoomFrame turns the same value into 0 before writing.
    if (FHistoryIndex == 0)
        FHistoryIndex = ZoomHistorySize;
    if (OnZoom)
        OnZoom(this);
}

void TCustomCadView::ZoomScale(double factor) {
    ZoomAbout(TCadPos{(FViewFrame.Left + FViewFrame.Right) / 2, (FViewFrame.Bottom + FViewFrame.Top) / 2},
              factor);
}

// Each edge's distance from the centre is multiplied by the factor, so the centre keeps its place
// on the screen and a factor above 1 shows more. Edges 0 and 100 about 25 with factor 2 become -25
// and 175: the centre stays a quarter of the way in.
void TCustomCadView::ZoomAbout(const TCadPos& centre, double factor) {
    // This also drops zero and negative factors. A NaN passes here, but SetViewFrame refuses the
    // frame it produces.
    if (factor <= 0.001)
        return;
    ZoomFrame(TCadFrame{
        centre.X + factor * (FViewFrame.Left - centre.X), centre.Y + factor * (FViewFrame.Bottom - centre.Y),
        centre.X + factor * (FViewFrame.Right - centre.X), centre.Y + factor * (FViewFrame.Top - centre.Y)});
}

// The size of the frame is kept, so the scale stays. Passing through ZoomFrame makes a scroll a
// step in the zoom history when pan mode is off.
void TCustomCadView::PanTo(double left, double bottom) {
    ZoomFrame(TCadFrame{left, bottom, left + (FViewFrame.Right - FViewFrame.Left),
                        bottom + (FViewFrame.Top - FViewFrame.Bottom)});
}

void TCustomCadView::SetLimits(const TCadFrame& frame) {
    FLimits = frame;
    SetViewFrame(frame);
    // Clearing the count is enough to forget the stored frames, since CanZoomPrev goes by it; the
    // index may stay where it is, the ring being usable from any slot.
    FHistoryCount = 0;
    if (OnZoom)
        OnZoom(this);
}

void TCustomCadView::CollectLimits(const IList& list, TCadFrame& frame, bool& found) {
    // Visits each layer and then, as a layer is itself a list, the layers inside it. Visibility is
    // not asked for here. The recursion stands outside the try block, so the children of a layer
    // that fails still count.
    for (int32_t i = 0; i < list.Count(); ++i) {
        TIntfPtr<IObject> item = list.Item(i);
        auto* layer = dynamic_cast<ICadLayer*>(item.get());
        if (layer == nullptr)
            continue;
        try {
            TCadFrame f;
            if (layer->GetLimits(f)) {
                // The first frame is taken whole: a union with the starting value of the frame
                // could stretch the result to a place where nothing is drawn.
                if (found)
                    UnionFrames(frame, f, frame);
                else
                    frame = f;
                found = true;
            }
        } catch (...) {
            // A layer that fails contributes nothing.
        }
        CollectLimits(*layer, frame, found);
    }
}

void TCustomCadView::SolveLimits() {
    TCadFrame frame;
    bool found = false;
    CollectLimits(Layers(), frame, found);
    const double w = frame.Right - frame.Left;
    const double h = frame.Top - frame.Bottom;
    // With no layer giving limits, or with a box flat in one direction, the present limits and
    // frame stay as they are.
    if (!found || !(w > 0) || !(h > 0))
        return;
    // A tenth of the size is added on every side: 0 to 100 becomes -10 to 110.
    SetLimits(
        TCadFrame{frame.Left - 0.1 * w, frame.Bottom - 0.1 * h, frame.Right + 0.1 * w, frame.Top + 0.1 * h});
}

bool TCustomCadView::CanZoomPrev() const {
    return !PanModeOn && FHistoryCount >= 1;
}

bool TCustomCadView::CanZoomAll() const {
    // Two opposite corners are enough, because the limits and the view frame are both parallel to
    // the local axes.
    return !PanModeOn && !(PointInFrame(TCadPos{FLimits.Left, FLimits.Bottom}, FViewFrame) &&
                           PointInFrame(TCadPos{FLimits.Right, FLimits.Top}, FViewFrame));
}

bool TCustomCadView::CanZoomFrame() const {
    return !ZoomWindowOn && !PanModeOn;
}

// The angle is in radians. The rotation helper takes the sine first, then the cosine.
void TCustomCadView::SetViewAngle(double angle) {
    FViewAngle = angle;
    SetMatrix(RotationMatrixZ(std::sin(angle), std::cos(angle)));
}

void TCustomCadView::SetMatrix(const TMatrix4& m) {
    // Frame and limits are held in local coordinates, which change their meaning with the matrix.
    // They are therefore solved anew from the layers, after both matrices and the pen have been
    // set; a successful solve also shows the whole drawing and clears the zoom history.
    FLocalMatrix = m;
    FGlobalMatrix = InverseMatrix(4, m);
    FPen->SetViewMatrix(m);
    SolveLimits();
}

void TCustomCadView::Refresh() {
    // Set before the visibility test, so that a hidden view redraws its picture once it is shown.
    FImageDirty = true;
    if (!isVisible())
        return;
    // Only queues a paint event; several refreshes in a row end in one redraw.
    viewport()->update();
    UpdateScrollBars();
    if (FBottomPanel)
        FBottomPanel->update();
    if (FRightPanel)
        FRightPanel->update();
}

void TCustomCadView::UpdateScrollBars() {
    if (FScrollBars == ssNone || !(FPixelsPerUnit > 0))
        return;
    // While this is set ScrollAction returns at once, so that moving the bars to match the view
    // cannot move the view.
    FUpdatingScrollBars = true;
    auto setBar = [](QScrollBar* bar, int32_t position, int32_t page) {
        if (page == 0)
            page = 1;
        page = std::clamp(page, 1, 1000);
        position = std::clamp(position, 0, 999);
        bar->setPageStep(page);
        // The bar counts thousandths of the whole span, and its range ends one page short of 1000
        // so that the thumb's far edge meets the end of the bar.
        bar->setRange(0, std::max(0, 1000 - page));
        bar->setValue(position);
        bar->setEnabled(page < 1000);
    };
    // The span is the limits plus half a view on either side, so each limit can be scrolled to the
    // middle. Limits 0 to 100 with a view 50 wide span -25 to 125; a frame from 0 to 50 gives
    // position 167 and page 333.
    const double w2 = DrawWidth() / FPixelsPerUnit;
    const double loX = FLimits.Left - w2 / 2;
    const double spanX = w2 / 2 + FLimits.Right - loX;
    const double h2 = DrawHeight() / FPixelsPerUnit;
    const double loY = FLimits.Bottom - h2 / 2;
    const double spanY = h2 / 2 + FLimits.Top - loY;
    if (spanX > 0)
        setBar(horizontalScrollBar(), SaturatedRound((FViewFrame.Left - loX) / spanX * 1000),
               SaturatedRound((FViewFrame.Right - FViewFrame.Left) / spanX * 1000));
    // The vertical bar counts from the top while coordinates grow upwards, so the position is what
    // remains above the frame. A frame at the very bottom with page 250 gives 1000 - 0 - 250 =
    // 750, the end of that bar's range.
    if (spanY > 0) {
        const int32_t page = SaturatedRound((FViewFrame.Top - FViewFrame.Bottom) / spanY * 1000);
        const int32_t bottom = SaturatedRound((FViewFrame.Bottom - loY) / spanY * 1000);
        setBar(verticalScrollBar(), 1000 - bottom - page, page);
    }
    FUpdatingScrollBars = false;
}

void TCustomCadView::ScrollAction(bool horizontal, int action) {
    if (FUpdatingScrollBars)
        return;
    if (isVisible() && focusPolicy() != Qt::NoFocus)
        setFocus();
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    double edge = horizontal ? FViewFrame.Left : FViewFrame.Bottom;
    // The vertical step is negative on purpose: the bar's subtracting actions mean upwards, and
    // taking away a negative step raises the bottom edge. A frame 100 high has s = -100, so a line
    // up moves it by +10.
    const double s = horizontal ? FViewFrame.Right - FViewFrame.Left : FViewFrame.Bottom - FViewFrame.Top;
    const double w2 = DrawWidth() / FPixelsPerUnit;
    const double h2 = DrawHeight() / FPixelsPerUnit;
    // The two ends for the frame's left or bottom edge: at each of them one of the limits lies in
    // the middle of the view.
    const double lo = horizontal ? FLimits.Left - w2 / 2 : FLimits.Bottom - h2 / 2;
    const double hi = horizontal ? FLimits.Right - w2 / 2 : FLimits.Top - h2 / 2;
    // Windows' line up / page up are the actions towards the start of the bar (left, top).
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        edge -= s / 10;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        edge += s / 10;
        break;
    case QAbstractSlider::SliderPageStepSub:
        edge -= s;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        edge += s;
        break;
    case QAbstractSlider::SliderNoAction: {
        // The thumb was released at P.
        const double p = bar->sliderPosition();
        if (horizontal)
            edge = (hi - lo) * p / 1000 + FLimits.Left;
        else
            edge = (hi - lo) * (1000 - p) / 1000 + FLimits.Bottom - (FViewFrame.Top - FViewFrame.Bottom);
        break;
    }
    default:
        // Thumb tracking, the ends: the frame stays; the bar goes back to the view's position.
        UpdateScrollBars();
        bar->setSliderPosition(bar->value());
        return;
    }
    // The ends are put in order first, because std::clamp is undefined when its lower bound
    // exceeds the upper one.
    edge = std::clamp(edge, std::min(lo, hi), std::max(lo, hi));
    if (horizontal)
        PanTo(edge, FViewFrame.Bottom);
    else
        PanTo(FViewFrame.Left, edge);
    UpdateScrollBars();
    // The slider's own step is replaced by the view's position.
    bar->setSliderPosition(bar->value());
}

// --- layers

void TCustomCadView::AddLayer(TCadLayer* layer) {
    Layers().Add(layer);
    // A hidden layer changes nothing on the screen, so it asks for no redraw.
    if (layer->Visible())
        layer->Invalidate();
}

void TCustomCadView::RemoveLayer(TCadLayer* layer) {
    if (layer == nullptr)
        return;
    TIntfPtr<ICadView> view = layer->CadView();
    // A layer with no view, or one that belongs to another view, is left alone.
    if (!view || view->View() != this)
        return;
    // Hidden while it is still in the list, and only then taken out.
    layer->Hide();
    Layers().Remove(layer);
}

// --- painting

void TCustomCadView::ApplyCanvasMode() {
    // Without a painter the new value simply waits in its field: OutsideCanvas and PaintLayers
    // apply the whole pen once they have set one.
    if (FCanvas == nullptr)
        return;
    // Usually the painter is only marked as outdated, so a run of pen changes between two
    // primitives costs one update. With FCanvasHeld set the change is carried out at once.
    FCanvasStale = FCanvasModeStale = true;
    if (FCanvasHeld)
        SyncCanvas();
}

void TCustomCadView::ApplyCanvasPen() {
    if (FCanvas == nullptr)
        return;
    // The mode is marked along with the pen, because SetCanvasPen changes both and calls only this
    // method.
    FCanvasStale = FCanvasPenStale = FCanvasModeStale = true;
    if (FCanvasHeld)
        SyncCanvas();
}

void TCustomCadView::SyncCanvas() {
    FCanvasStale = false;
    if (FCanvas == nullptr) {
        FCanvasPenStale = FCanvasModeStale = false;
        return;
    }
    if (FCanvasPenStale) {
        FCanvasPenStale = false;
        bool cached = false;
        // Recently built pens are kept in a small ring, looked up by colour, width and style. The
        // mode is not part of the key, since it belongs to the painter and is set separately
        // below.
        for (const TCanvasPenEntry& entry : FCanvasPens) {
            if (entry.Used && entry.Color == FCanvasColor && entry.Width == FCanvasWidth &&
                entry.Style == FCanvasStyle) {
                FCanvas->setPen(entry.Pen);
                cached = true;
                break;
            }
        }
        if (!cached) {
            const QPen pen = CanvasPenFor(FCanvasColor, FCanvasWidth, FCanvasStyle);
            FCanvas->setPen(pen);
            FCanvasPens[FNextCanvasPen] =
                TCanvasPenEntry{FCanvasColor, FCanvasWidth, FCanvasStyle, true, pen};
            // Entries are replaced in turn, the one stored longest ago first.
            FNextCanvasPen = (FNextCanvasPen + 1) % FCanvasPens.size();
        }
    }
    if (FCanvasModeStale) {
        FCanvasModeStale = false;
        FCanvas->setCompositionMode(CompositionFor(FCanvasMode));
    }
}

void TCustomCadView::SetCanvasPen(int32_t color, uint8_t mode, uint8_t style, int32_t width) {
    FCanvasColor = color;
    FCanvasMode = mode;
    FCanvasStyle = style;
    FCanvasWidth = width;
    ApplyCanvasPen();
}

void TCustomCadView::SetCanvasPenWidth(int32_t width) {
    if (FCanvasWidth == width)
        return;
    FCanvasWidth = width;
    ApplyCanvasPen();
}

void TCustomCadView::SetCanvasPenStyle(uint8_t style) {
    if (FCanvasStyle == style)
        return;
    FCanvasStyle = style;
    ApplyCanvasPen();
}

void TCustomCadView::SetCanvasPenMode(uint8_t mode) {
    FCanvasMode = mode;
    ApplyCanvasMode();
}

QPainter* TCustomCadView::OutsideCanvas() {
    // Outside a paint: draw into the off-screen image and show it when control returns to the loop.
    const QSize size = viewport()->size().expandedTo(QSize(1, 1));
    // A new image holds only the background, so it is marked dirty and the next paint event draws
    // the layers into it again.
    if (FImage.size() != size) {
        FImage = QImage(size, QImage::Format_RGB32);
        FImage.fill(CadColorToQColor(FColor == -1 ? 0 : FColor));
        FImageDirty = true;
    }
    FOutsidePainter = std::make_unique<QPainter>(&FImage);
    FCanvas = FOutsidePainter.get();
    DropStaleCanvas();
    // A fresh painter knows nothing of the pen fields, so pen and mode are both applied before it
    // is handed out.
    ApplyCanvasPen();
    SyncCanvas();
    // One flush is posted however many times drawing starts before the event loop runs. Since the
    // call is queued for this object, Qt drops it if the view is destroyed first.
    if (!FFlushPosted) {
        FFlushPosted = true;
        QMetaObject::invokeMethod(
            this, [this] { FlushOutsideCanvas(); }, Qt::QueuedConnection);
    }
    return FCanvas;
}

void TCustomCadView::FlushOutsideCanvas() {
    FFlushPosted = false;
    // A paint event may have ended the painter already.
    if (!FOutsidePainter)
        return;
    // The canvas is let go before its painter is destroyed, and only if it is this painter, as by
    // now it may point to another.
    if (FCanvas == FOutsidePainter.get()) {
        FCanvas = nullptr;
        DropStaleCanvas();
    }
    FOutsidePainter.reset();
    viewport()->update();
}

// Paints a layer before the layers inside it, so the inner ones come out on top; a hidden layer
// hides its inner ones too. False means the paint was aborted, and it is passed up through every
// level so that no further layer draws an outdated frame.
bool TCustomCadView::PaintLayerList(const IList& list) {
    for (int32_t i = 0; i < list.Count(); ++i) {
        TIntfPtr<IObject> item = list.Item(i);
        auto* layer = dynamic_cast<ICadLayer*>(item.get());
        if (layer == nullptr || !layer->Visible())
            continue;
        // Each layer starts from the default pen, so one layer's settings do not carry over to the
        // next.
        FPen->SetDefaults();
        try {
            layer->Paint();
        } catch (...) {
            // A failing layer loses its picture; the layers after it still paint, with a clean pen.
            FPen->ResetModelMatrix();
            FPen->EndDraw();
            ApplyCanvasPen();
            FCanvas->setBrush(Qt::NoBrush);
        }
        if (PaintAborted())
            return false;
        if (!PaintLayerList(*layer))
            return false;
        if (PaintAborted())
            return false;
    }
    return true;
}

void TCustomCadView::PaintLayers() {
    // Guards against a layer that causes another paint while it is being painted.
    if (FPainting)
        return;
    // Qt allows only one active painter on an image, so the outside one has to end before the
    // image is replaced or painted anew.
    if (FOutsidePainter) {
        FCanvas = nullptr;
        DropStaleCanvas();
        FOutsidePainter.reset();
    }
    const QSize size = viewport()->size().expandedTo(QSize(1, 1));
    if (FImage.size() != size)
        FImage = QImage(size, QImage::Format_RGB32);
    // Cleared before the layers run, not after: a Refresh during the paint sets it again and so is
    // not lost.
    FImageDirty = false;
    FAborted = false;
    FPainting = true;
    QPainter painter(&FImage);
    painter.setRenderHint(QPainter::Antialiasing, false);
    FCanvas = &painter;
    DropStaleCanvas();
    FPen->UpdateBackground();
    ApplyCanvasPen();
    // A first layer that draws its own background spares the fill; in every other case the image
    // must be filled, since it still holds the last picture or uninitialised pixels.
    TIntfPtr<ICadLayer> first = Layers().Count() > 0 ? Layers().Layer(0) : nullptr;
    if (!first || (first->Attrs() & QOC_CADLRATTRS_OWNERDRAW_BKGND) == 0)
        painter.fillRect(FImage.rect(), CadColorToQColor(FColor));
    const TCadPaintOptions& options = CadPaintOptions();
    // Without a set number, the processor's thread count is used, held between 1 and 4; the lower
    // bound also covers the 0 that the standard library returns when the count is unknown.
    const int32_t threads = options.Threads > 0
                                ? options.Threads
                                : int32_t(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // A band has to be worth a thread: 1000 rows with at least 300 to a band give 3 bands, even
    // with 4 threads. Fewer than 2 bands turn recording off, and primitives go straight to the
    // painter.
    FBands = std::min(threads, size.height() / std::max(options.MinBandRows, 1));
    FRecording = FBands > 1;
    PaintLayerList(Layers());
    // Recording has to end before OnPaint, whose drawing belongs on top of the layers.
    if (FRecording)
        StopRecording();
    SyncCanvas();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (OnPaint)
        OnPaint(this);
    // The painter is local to this method, so the canvas must not point to it afterwards.
    FCanvas = nullptr;
    DropStaleCanvas();
    FPainting = false;
    // A frame change during the paint asks for a new one.
    if (FAborted) {
        FImageDirty = true;
        viewport()->update();
    }
}

void TCustomCadView::paintEvent(QPaintEvent*) {
    // A paint event arriving from inside a layer's painting finds a half-drawn image. It stops the
    // running paint and asks for another event instead of showing it.
    if (FPainting) {
        FAborted = true;
        viewport()->update();
        return;
    }
    // Layers are redrawn only for a dirty or wrongly sized image. A moving cursor therefore costs
    // just a copy of the picture and the overlays.
    if (FImageDirty || FImage.size() != viewport()->size().expandedTo(QSize(1, 1)))
        PaintLayers();
    else if (FOutsidePainter) {
        FCanvas = nullptr;
        DropStaleCanvas();
        FOutsidePainter.reset();
    }
    QPainter painter(viewport());
    painter.drawImage(0, 0, FImage);
    PaintOverlays(painter);
}

void TCustomCadView::PaintOverlays(QPainter& painter) {
    // From here the primitives draw on the widget itself, not on the off-screen image, so the
    // overlays leave no trace in the picture.
    FCanvas = &painter;
    DropStaleCanvas();
    // The overlays change the pen at will. The values found here are put back into the fields at
    // the end, with no painter left to update; the next one gets them when the pen is applied to
    // it.
    const int32_t color = FCanvasColor;
    const uint8_t mode = FCanvasMode;
    const uint8_t style = FCanvasStyle;
    const int32_t width = FCanvasWidth;
    if (FCursorShowLevel > 0 && (CursorType != QOC_CVCT_NONE || FUserCursor)) {
        CursorPen();
        try {
            DrawCursor(CursorPos);
        } catch (const std::exception& e) {
            // A cursor object that fails loses its picture; painting goes on.
            ReportLayerError(QString::fromUtf8(e.what()));
        }
        SetCanvasPenMode(4);
    }
    if (OnDrawCursor)
        OnDrawCursor(this);
    if (FMarkerDrawn)
        DrawSnapMarker(FMarkerPos, FMarkerFlags);
    FCanvas = nullptr;
    DropStaleCanvas();
    FCanvasColor = color;
    FCanvasMode = mode;
    FCanvasStyle = style;
    FCanvasWidth = width;
}

// Needs a current painter, as it uses FCanvas directly. Over a white background the black pen
// gives not (0 xor 0xFFFFFF) = 0, which is black.
void TCustomCadView::CursorPen() {
    // Not-xor over the background draws the cursor in its complement; the default grey gets grey, which
    // not-xor turns white.
    SetCanvasPen(FColor == 0x808080 ? 0x808080 : 0, 15, 0, 1);
    FCanvas->setBrush(Qt::NoBrush);
}

// The position is in local coordinates, unlike that of DrawSnapMarker. A cursor object set by the
// user takes precedence over CursorType, and both ways end in copy mode.
void TCustomCadView::DrawCursor(const TCadPos& pos) {
    if (FUserCursor) {
        FUserCursor->Draw(pos);
        SetCanvasPenMode(4);
        return;
    }
    switch (CursorType) {
    case QOC_CVCT_CROSS:
    case QOC_CVCT_SEARCH_FRAME: {
        const TGdiPoint p = Scale(pos);
        DrawCursorCross(p.X, p.Y);
        break;
    }
    case QOC_CVCT_RECTANGLE:
        DrawFrame(BasePoint, pos);
        break;
    case QOC_CVCT_CROSS_LINE:
    case QOC_CVCT_FRAME_LINE: {
        const TGdiPoint p = Scale(pos);
        DrawCursorCross(p.X, p.Y);
        DrawLine(BasePoint, pos);
        break;
    }
    case QOC_CVCT_LINE:
        DrawLine(BasePoint, pos);
        break;
    case QOC_CVCT_CIRCLE: {
        const TGdiPoint p = Scale(pos);
        DrawCursorCross(p.X, p.Y);
        // The dash pattern is copied out value by value because the next step empties the pen's
        // own list.
        TDoubleArray savedDash;
        for (int32_t i = 0; i < FPen->DashPattern().RowCount(); ++i)
            savedDash.AddValue(FPen->DashPattern().GetValue(i));
        FPen->DashPattern().Clear();
        const int32_t savedColor = FPen->Color();
        // The circle goes through the screen pen: in the cursor's colour and not-xor mode, then the pen
        // is put back for the layers.
        FPen->SetColor(FCanvasColor);
        FPen->SetMode(15);
        FPen->BeginDraw();
        // The pen takes global points, so the centre is converted; the radius is the local
        // distance, which a rotation leaves unchanged.
        DrawArc(MakeGlobal(BasePoint), Distance(pos, BasePoint), 0, 2 * std::numbers::pi);
        FPen->EndDraw();
        FPen->SetMode(4);
        FPen->SetColor(savedColor);
        FPen->SetDashPattern(savedDash);
        break;
    }
    case QOC_CVCT_USER:
        FPen->DashPattern().Clear();
        if (OnDrawUserCursor)
            OnDrawUserCursor(this, pos);
        break;
    default:
        break;
    }
    SetCanvasPenMode(4);
}

void TCustomCadView::ShowCursor(bool on) {
    // Calls are counted: after two hides it takes two shows to get back. The cursor is drawn only
    // while the level is above zero.
    FCursorShowLevel += on ? 1 : -1;
    RedrawCursor();
}

void TCustomCadView::RedrawCursor() {
    // The overlays are painted from state at the next paint: nothing is erased here.
    if (isVisible())
        viewport()->update();
    UpdateSnapMarker();
}

void TCustomCadView::UpdateSnapMarker() {
    // Copies the snap result for the next paint event; the marker itself is drawn by
    // PaintOverlays.
    if (FCursorShowLevel > 0 && SnapFound != 0) {
        FMarkerDrawn = true;
        FMarkerPos = SnapPos;
        FMarkerFlags = SnapFound;
    } else
        FMarkerDrawn = false;
    if (isVisible())
        viewport()->update();
}

void TCustomCadView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    FImageDirty = true;
    // Fitting the present frame again yields the scale for the new size. When this returns true,
    // the refresh has been requested already.
    if (!SetViewFrame(FViewFrame))
        viewport()->update();
}

void TCustomCadView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // A purely horizontal wheel movement has no vertical part and is left alone.
    if (delta == 0)
        return;
    const QPoint pixel = event->position().toPoint();
    const TCadPos p = UnScale(pixel.x(), pixel.y());
    if (!PointInFrame(p, FViewFrame))
        return;
    // The point under the mouse stays in place. The two factors are reciprocal, 1 / 1.3 =
    // 0.769..., so a step in undoes a step out; the size of the wheel movement does not matter,
    // only its direction.
    ZoomAbout(p, delta < 0 ? 1.3 : 0.7692307692307693);
    if (FCursorShowLevel <= 0)
        ShowCursor(true);
    event->accept();
}

// --- primitives on the canvas

void TCustomCadView::RecordCommand(uint8_t kind, int32_t first, int32_t count, int32_t top, int32_t bottom) {
    // The pen is copied into the command because layers go on changing it before the replay.
    // Points are referred to by index and not by address, as their vectors move when they grow.
    // Top and Bottom are both inclusive rows.
    TRecordedCommand c;
    c.Kind = kind;
    c.Mode = FCanvasMode;
    c.Style = FCanvasStyle;
    c.Color = FCanvasColor;
    c.Width = FCanvasWidth;
    c.First = first;
    c.Count = count;
    c.Top = top;
    c.Bottom = bottom;
    FRecorded.push_back(c);
}

void TCustomCadView::FlushRecorded() {
    if (FRecorded.empty())
        return;
    // Called once, before any thread starts: bits() may detach the image from shared data, and all
    // the bands must write to the same pixels.
    uchar* const bits = FImage.bits();
    const int32_t width = FImage.width();
    const int32_t height = FImage.height();
    const qsizetype bytesPerLine = FImage.bytesPerLine();
    const QImage::Format format = FImage.format();
    const int32_t bands = std::max(FBands, 1);
    auto paintBand = [&](int32_t band) {
        // Each band ends where the next begins, leaving no gap or overlap: 1000 rows in 3 bands
        // split at 333 and 666. The product is taken in 64 bits so that it cannot overflow.
        const int32_t top = int32_t(int64_t(height) * band / bands);
        const int32_t bottom = int32_t(int64_t(height) * (band + 1) / bands);
        // The band's own image over the same pixels, clipped to its rows: the painter clips every
        // primitive where one painter over the whole image would, and only the band's rows change.
        QImage image(bits, width, height, bytesPerLine, format);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRect(QRect(0, top, width, bottom - top));
        // Remembers what the painter was last given, so that a run of commands with the same pen
        // sets it once.
        bool penSet = false;
        int32_t penColor = 0, penWidth = 0;
        uint8_t penStyle = 0;
        uint8_t mode = 4;
        painter.setCompositionMode(CompositionFor(mode));
        for (const TRecordedCommand& c : FRecorded) {
            // A command that cannot reach the band's rows is left to the other bands.
            if (c.Bottom < top || c.Top >= bottom)
                continue;
            // Polygons get an outline of one pixel whatever the recorded width, just as the direct
            // path in CanvasPolygon does.
            const int32_t penWidthNow = c.Kind == rcPolygon ? 1 : c.Width;
            if (!penSet || penColor != c.Color || penWidth != penWidthNow || penStyle != c.Style) {
                painter.setPen(CanvasPenFor(c.Color, penWidthNow, c.Style));
                penSet = true;
                penColor = c.Color;
                penWidth = penWidthNow;
                penStyle = c.Style;
            }
            // Pixels ignore the pen mode and are copied, in step with the direct path of SetPixel.
            const uint8_t commandMode = c.Kind == rcPixel ? 4 : c.Mode;
            if (commandMode != mode) {
                mode = commandMode;
                painter.setCompositionMode(CompositionFor(mode));
            }
            switch (c.Kind) {
            case rcPolyline:
                painter.drawPolyline(FRecordedPoints.data() + c.First, c.Count);
                break;
            case rcPolygon:
                painter.setBrush(QBrush(CadColorToQColor(c.BrushColor),
                                        c.Solid ? Qt::SolidPattern : Qt::DiagCrossPattern));
                painter.drawPolygon(FRecordedPointsF.data() + c.First, c.Count,
                                    c.OddEven ? Qt::OddEvenFill : Qt::WindingFill);
                painter.setBrush(Qt::NoBrush);
                break;
            default: {
                const QPoint& p = FRecordedPoints[size_t(c.First)];
                painter.fillRect(QRect(p.x(), p.y(), 1, 1), CadColorToQColor(c.BrushColor));
                break;
            }
            }
        }
    };
    // The calling thread paints band 0 itself, so one helper fewer than there are bands is
    // started. The threads need no lock: they only read the recorded vectors, and each writes its
    // own rows.
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(bands - 1));
    for (int32_t band = 1; band < bands; ++band)
        helpers.emplace_back(paintBand, band);
    paintBand(0);
    // All helpers must be done before the vectors they read are cleared, and before anyone else
    // draws on the image.
    for (std::thread& helper : helpers)
        helper.join();
    FRecorded.clear();
    FRecordedPoints.clear();
    FRecordedPointsF.clear();
}

void TCustomCadView::SetPixel(int32_t x, int32_t y, int32_t color) {
    if (FRecording) {
        // The index is taken before the point is appended, so it is the one the point will have.
        RecordCommand(rcPixel, int32_t(FRecordedPoints.size()), 1, y, y);
        FRecorded.back().BrushColor = color;
        FRecordedPoints.emplace_back(x, y);
        return;
    }
    QPainter* canvas = Canvas();
    // The mode is put back on the painter itself, because the pen fields do not know of this
    // detour.
    const QPainter::CompositionMode mode = canvas->compositionMode();
    canvas->setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas->fillRect(QRect(x, y, 1, 1), CadColorToQColor(color));
    canvas->setCompositionMode(mode);
}

void TCustomCadView::CanvasPolyline(const QPoint* points, int32_t count) {
    if (count < 2)
        return;
    if (FRecording) {
        int32_t top = 0, bottom = 0;
        // Rows reached: half the pen's width beyond the points, and a pixel more for the rounding.
        RowsOf(points, count, FCanvasWidth / 2 + 2, top, bottom);
        RecordCommand(rcPolyline, int32_t(FRecordedPoints.size()), count, top, bottom);
        FRecordedPoints.insert(FRecordedPoints.end(), points, points + count);
        return;
    }
    Canvas()->drawPolyline(points, count);
}

void TCustomCadView::CanvasPolygon(const QPointF* points, int32_t count, int32_t color, bool solid,
                                   bool oddEven) {
    if (FRecording) {
        if (count < 1)
            return;
        int32_t top = 0, bottom = 0;
        RowsOf(points, count, 2, top, bottom);
        RecordCommand(rcPolygon, int32_t(FRecordedPointsF.size()), count, top, bottom);
        // Fills in the fields that RecordCommand does not set; the reference is good only until
        // the next command is recorded.
        TRecordedCommand& c = FRecorded.back();
        c.BrushColor = color;
        c.Solid = solid;
        c.OddEven = oddEven;
        FRecordedPointsF.insert(FRecordedPointsF.end(), points, points + count);
        return;
    }
    const int32_t width = FCanvasWidth;
    // The outline is one pixel wide; the caller's width is put back at the end.
    SetCanvasPenWidth(1);
    QPainter* canvas = Canvas();
    canvas->setBrush(QBrush(CadColorToQColor(color), solid ? Qt::SolidPattern : Qt::DiagCrossPattern));
    canvas->drawPolygon(points, count, oddEven ? Qt::OddEvenFill : Qt::WindingFill);
    canvas->setBrush(Qt::NoBrush);
    SetCanvasPenWidth(width);
}

void TCustomCadView::CanvasFillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t color) {
    const std::optional<QRect> rect = CanvasRect(left, top, right, bottom);
    if (!rect)
        return;
    Canvas()->fillRect(*rect, CadColorToQColor(color));
}

void TCustomCadView::CanvasFillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                       int32_t color) {
    const std::optional<QRect> rect = CanvasRect(left, top, right, bottom);
    if (!rect)
        return;
    QPainter* canvas = Canvas();
    // The ellipse is filled without an outline. The painter's pen has to be restored by hand,
    // since nothing marks it as outdated and SyncCanvas would not set it again.
    const QPen pen = canvas->pen();
    canvas->setPen(Qt::NoPen);
    canvas->setBrush(CadColorToQColor(color));
    canvas->drawEllipse(*rect);
    canvas->setBrush(Qt::NoBrush);
    canvas->setPen(pen);
}

// --- drawing primitives

void TCustomCadView::DrawLine(const TCadPos& p1, const TCadPos& p2) {
    TCadPos a = p1;
    TCadPos b = p2;
    // Takes local coordinates. Clipping before the mapping keeps the pixel values near the view
    // however long the line is.
    if (!ClipSegmentToFrame(a, b, FViewFrame))
        return;
    const TGdiPoint pa = Scale(a);
    const TGdiPoint pb = Scale(b);
    // A line too short to leave its pixel becomes a single dot in the pen's colour.
    if (pa == pb) {
        SetPixel(pa.X, pa.Y, FCanvasColor);
        return;
    }
    const QPoint points[2] = {QPoint(pa.X, pa.Y), QPoint(pb.X, pb.Y)};
    CanvasPolyline(points, 2);
}

void TCustomCadView::DrawFrame(const TCadPos& p1, const TCadPos& p2) {
    // The sides run round in one direction, each starting where the last ended. As thin lines
    // leave out their last pixel, corners are not drawn twice, which in the cursor's not-xor mode
    // would turn them back into background.
    DrawLine(TCadPos{p1.X, p1.Y}, TCadPos{p2.X, p1.Y});
    DrawLine(TCadPos{p2.X, p1.Y}, TCadPos{p2.X, p2.Y});
    DrawLine(TCadPos{p2.X, p2.Y}, TCadPos{p1.X, p2.Y});
    DrawLine(TCadPos{p1.X, p2.Y}, TCadPos{p1.X, p1.Y});
}

void TCustomCadView::DrawArc(const TCadPos& centre, double radius, double startAngle, double endAngle) {
    // The number of segments follows the arc's length in drawing units and is at least 8. A full
    // circle of radius 10 has length 62.8 and gets 63 segments; one of radius 1 gets 8. A
    // negative, NaN or huge length also gives 8.
    const double n = std::trunc((endAngle - startAngle) * radius);
    const int64_t segments = n >= 7 && n <= 2147483646.0 ? int64_t(n) + 1 : 8;
    TCadPen& pen = *FActivePen;
    pen.MoveTo(TCadPos{centre.X + radius * std::cos(startAngle), centre.Y + radius * std::sin(startAngle)});
    for (int64_t i = 1; i <= segments; ++i) {
        const double a = startAngle + (endAngle - startAngle) * double(i) / double(segments);
        pen.LineTo(TCadPos{centre.X + radius * std::cos(a), centre.Y + radius * std::sin(a)});
    }
}

void TCustomCadView::DrawCadText(const TCadPos& pos, int32_t justify, double height, double angleDeg,
                                 double ratio, const QString& text, double extra) {
    if (text.isEmpty() || FFont == nullptr)
        return;
    // Text goes to the active pen, which lets GetTextBounds measure with the very code that draws.
    FFont->DrawText(text, *FActivePen, pos, angleDeg * std::numbers::pi / 180, height, ratio, extra, justify);
}

TCadFrame TCustomCadView::GetTextBounds(double height, double angleDeg, double ratio, int32_t justify,
                                        const QString& text) {
    // Runs the text through a pen that draws nothing and collects its extents, with the text
    // placed at the origin.
    TNullPen measure(FLocalMatrix);
    TCadPen* saved = FActivePen;
    FActivePen = &measure;
    try {
        DrawCadText(TCadPos{0, 0}, justify, height, angleDeg, ratio, text, 0);
    } catch (...) {
        // The measuring pen dies with this method, so the view's pen must be put back on failure
        // too.
        FActivePen = saved;
        throw;
    }
    FActivePen = saved;
    return measure.Extents();
}

void TCustomCadView::DrawSpecial(const TCadPos& pos, int32_t symbol) {
    // The position is global and mapped to a pixel; the symbol's size is fixed in pixels and does
    // not change with the zoom. The far-pixel test keeps the small offsets below from overflowing.
    const TGdiPoint p = Scale(MakeLocal(pos));
    if (FarPixel(p.X, p.Y))
        return;
    const int32_t x = p.X;
    const int32_t y = p.Y;
    const int32_t color = FCanvasColor;
    auto segment = [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        const QPoint points[2] = {QPoint(x1, y1), QPoint(x2, y2)};
        CanvasPolyline(points, 2);
    };
    switch (symbol) {
    case 0:
        SetPixel(x, y - 2, color);
        segment(x - 1, y - 1, x + 1, y - 1);
        segment(x - 2, y, x + 2, y);
        segment(x - 1, y + 1, x + 1, y + 1);
        SetPixel(x, y + 2, color);
        break;
    case 1:
        for (int32_t i = -2; i <= 2; ++i) {
            // The integer division rounds the dot: rows -2 to 2 get half-widths 1, 2, 2, 2, 1.
            const int32_t a = 2 - std::abs(i) / 2;
            segment(x - a, y + i, x + a, y + i);
        }
        break;
    case 2:
        SetPixel(x, y - 4, color);
        // A diamond, row by row: half-widths 1, 2, 3 down to the middle row of 4, then 3, 2, 1,
        // with a single pixel at either tip.
        for (int32_t i = 0; i <= 2; ++i)
            segment(x - 1 - i, y - 3 + i, x + 1 + i, y - 3 + i);
        segment(x - 4, y, x + 4, y);
        for (int32_t i = 0; i <= 2; ++i)
            segment(x - 3 + i, y + 1 + i, x + 3 - i, y + 1 + i);
        SetPixel(x, y + 4, color);
        break;
    case 3:
        CanvasFillEllipse(x - 4, y - 4, x + 4, y + 4, color);
        break;
    case 4:
        CanvasFillRect(x - 4, y - 4, x + 4, y + 4, color);
        break;
    case 5: {
        const QPoint points[5] = {QPoint(x - 3, y - 3), QPoint(x + 3, y - 3), QPoint(x + 3, y + 3),
                                  QPoint(x - 3, y + 3), QPoint(x - 3, y - 3)};
        CanvasPolyline(points, 5);
        break;
    }
    default:
        break;
    }
}

void TCustomCadView::DrawEllipse2(const TCadFrame& frame) {
    // Only two opposite corners are mapped, so the ellipse's axes stay parallel to the screen even
    // in a rotated view. CanvasRect puts the corners in order, as the upward Y makes the bottom
    // the larger row.
    const TGdiPoint a = Scale(MakeLocal(TCadPos{frame.Left, frame.Bottom}));
    const TGdiPoint b = Scale(MakeLocal(TCadPos{frame.Right, frame.Top}));
    CanvasFillEllipse(a.X, a.Y, b.X, b.Y, FCanvasColor);
}

void TCustomCadView::DrawRectangle2(const TCadFrame& frame) {
    const TGdiPoint a = Scale(MakeLocal(TCadPos{frame.Left, frame.Bottom}));
    const TGdiPoint b = Scale(MakeLocal(TCadPos{frame.Right, frame.Top}));
    CanvasFillRect(a.X, a.Y, b.X, b.Y, FCanvasColor);
}

void TCustomCadView::DrawCursorCross(int32_t x, int32_t y) {
    if (FarPixel(x, y))
        return;
    const uint8_t style = FCanvasStyle;
    SetCanvasPenStyle(0);
    const int32_t m = std::max(viewport()->width(), viewport()->height());
    // The length is a percentage of the viewport's longer side, halved to give one arm: 10 on a
    // side of 1000 gives arms of 50 pixels. At 100 the arm is the whole side, so the cross reaches
    // the edges from wherever the cursor stands.
    const int32_t l = CursorLineLength == 100 ? m : SaturatedRound(double(m) / 100 * CursorLineLength) / 2;
    const QPoint h[2] = {QPoint(x - l, y), QPoint(x + l, y)};
    const QPoint v[2] = {QPoint(x, y - l), QPoint(x, y + l)};
    CanvasPolyline(h, 2);
    CanvasPolyline(v, 2);
    if (CursorType == QOC_CVCT_SEARCH_FRAME || CursorType == QOC_CVCT_FRAME_LINE)
        DrawCursorFrame(x, y);
    SetCanvasPenStyle(style);
}

void TCustomCadView::DrawCursorFrame(int32_t x, int32_t y) {
    if (FarPixel(x, y))
        return;
    const uint8_t style = FCanvasStyle;
    SetCanvasPenStyle(0);
    const int32_t h = FocusSize / 2;
    // A size of 0 draws no frame. The first corner is repeated at the end to close the square.
    if (FocusSize != 0) {
        const QPoint points[5] = {QPoint(x - h, y - h), QPoint(x + h, y - h), QPoint(x + h, y + h),
                                  QPoint(x - h, y + h), QPoint(x - h, y - h)};
        CanvasPolyline(points, 5);
    }
    SetCanvasPenStyle(style);
}

void TCustomCadView::DrawSnapMarker(const TCadPos& pos, TSnapFlags flags) {
    const TGdiPoint p = Scale(MakeLocal(pos));
    if (FarPixel(p.X, p.Y))
        return;
    const int32_t saved = FCanvasColor;
    // The xor with the background cancels out in the not-xor drawing. Over plain background the
    // mark comes out as the complement of the constant: 0xFFFF00 gives 0x0000FF, red, for a found
    // node, and 0xFF0000 gives 0x00FFFF, yellow, for the rest.
    const int32_t color = ((FColor & 0xFFFFFF) ^ ((flags & QOC_SNAPFLAG_NODE_FOUND) ? 0xFFFF00 : 0xFF0000));
    SetCanvasPen(color, 15, 0, FCanvasWidth);
    QPainter* canvas = Canvas();
    canvas->setBrush(Qt::NoBrush);
    const int32_t x = p.X;
    const int32_t y = p.Y;
    auto poly = [this](std::initializer_list<QPoint> points) {
        CanvasPolyline(points.begin(), int32_t(points.size()));
    };
    // Qt's outline with a one-pixel pen reaches a pixel beyond the rectangle on the right and
    // bottom; shrinking the box by one below keeps the mark at 20 pixels.
    const QRect box(x - 10, y - 10, 20, 20);
    // With several flags set only the first match is drawn, so the order of the tests is their
    // priority: an end point that is also the nearest point shows the square.
    if (flags & QOC_SNAPFLAG_END_POINT)
        canvas->drawRect(box.adjusted(0, 0, -1, -1));
    else if (flags & (QOC_SNAPFLAG_NODE | QOC_SNAPFLAG_NODE_FOUND))
        canvas->drawEllipse(box.adjusted(0, 0, -1, -1));
    else if (flags & QOC_SNAPFLAG_MIDDLE_POINT)
        poly({QPoint(x, y - 10), QPoint(x + 10, y + 10), QPoint(x - 10, y + 10), QPoint(x, y - 10)});
    else if (flags & QOC_SNAPFLAG_INTERSECTION) {
        poly({QPoint(x - 10, y - 10), QPoint(x + 10, y + 10)});
        poly({QPoint(x + 10, y - 10), QPoint(x - 10, y + 10)});
    } else if (flags & QOC_SNAPFLAG_PERPENDICULAR)
        poly({QPoint(x - 10, y - 10), QPoint(x - 10, y + 10), QPoint(x + 10, y + 10)});
    else if (flags & QOC_SNAPFLAG_TANGENT) {
        canvas->drawEllipse(box.adjusted(0, 0, -1, -1));
        poly({QPoint(x - 10, y - 10), QPoint(x + 10, y - 10)});
    } else if (flags & QOC_SNAPFLAG_NEAREST)
        poly({QPoint(x - 10, y - 10), QPoint(x + 10, y + 10), QPoint(x - 10, y + 10), QPoint(x + 10, y - 10),
              QPoint(x - 10, y - 10)});
    else if (flags & QOC_SNAPFLAG_INSERTION)
        poly({QPoint(x - 1, y + 1), QPoint(x - 1, y + 10), QPoint(x + 11, y + 10), QPoint(x + 11, y - 1),
              QPoint(x + 1, y - 1), QPoint(x + 1, y - 10), QPoint(x - 10, y - 10), QPoint(x - 10, y + 1),
              QPoint(x - 1, y + 1)});
    SetCanvasPen(saved, 4, FCanvasStyle, FCanvasWidth);
}
