/*
 * Draws the variant's pipe over the cross-section and turns mouse moves into changes of its
 * channel level and gradient. With no button down, MouseMove picks the mode from the pointer's
 * distance to the pipe; MouseDown snaps to the grabbed part, and further moves with the left
 * button go through Drag until MouseUp resets the mode. FLastPoint links these steps, since each
 * drag step is measured from it. The mode also decides the paint colours and whether GetLimits
 * computes a new extent. Drawing and dragging both depend on VariantReady.
 */
#include "CulvertsCulvertPosLayer.h"

#include "CulvertReconstruction.h"
#include "cadview/CadView.h"
#include "cadview/CadViewPen.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "qfc/SysUtils.h"

#include <QPainter>
#include <QWidget>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// The band that follows the mouse during a drag, painted over the view's picture.
class TBandOverlay : public QWidget {
public:
    explicit TBandOverlay(QWidget* parent) : QWidget(parent) {
        // Mouse events must reach the view beneath, or the overlay would cut off the drag it is
        // showing.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("CulvertPosBand"));
    }
    QPolygon Band;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPen pen(CadColorToQColor(TCulvertPosLayer::IdleColor));
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(Band);
    }
};

// The mask holds dashes as positive and gaps as negative lengths: (1.0, 0.5) is stored as 1.0,
// -0.5.
void SetDash(TCadPen& pen, double dash, double gap) {
    TDoubleArray& mask = pen.DashPattern();
    mask.Clear();
    mask.AddValue(dash);
    mask.AddValue(-gap);
}

// Clears the variant's three move events for the life of the guard and gives them back afterwards.
class TMoveEventsHeld {
public:
    explicit TMoveEventsHeld(TCulvertVariant& v)
        : FVariant(v), FChannel(std::exchange(v.OnChannelChange, {})),
          FFillHeight(std::exchange(v.OnFillHeightChange, {})),
          FGradient(std::exchange(v.OnGradientChange, {})) {}
    ~TMoveEventsHeld() { Restore(); }
    void Restore() {
        // Drag restores early and the destructor calls this again. Without the flag the second
        // call would overwrite the live events with the emptied members.
        if (FRestored)
            return;
        FRestored = true;
        FVariant.OnChannelChange = std::move(FChannel);
        FVariant.OnFillHeightChange = std::move(FFillHeight);
        FVariant.OnGradientChange = std::move(FGradient);
    }

private:
    TCulvertVariant& FVariant;
    TCulvertVariant::TNotifyEvent FChannel, FFillHeight, FGradient;
    bool FRestored = false;
};

} // namespace

const QUuid TCulvertPosLayer::LayerId{QStringLiteral("{A8353D1A-5BEA-46FB-A797-334A29460BDC}")};

TCulvertPosLayer::TCulvertPosLayer() : TCadLayer(LayerId) {
    SetName(QStringLiteral("Culvert Position"));
}

TCulvertPosLayer::~TCulvertPosLayer() {
    FVariant = nullptr;
    // The overlay is a child of the viewport, which may have been destroyed first. The QPointer is
    // null then, and deleting null does nothing.
    delete FOverlay.data();
}

// Null while the layer has no CAD view, so callers test the result before using it.
TCustomCadView* TCulvertPosLayer::View() const {
    TIntfPtr<ICadView> view = CadView();
    return view ? view->View() : nullptr;
}

void TCulvertPosLayer::SetVariant(TCulvertVariant* variant) {
    FVariant = variant;
    if (TCustomCadView* view = View())
        view->Refresh();
}

void TCulvertPosLayer::SetMode(uint8_t mode) {
    // MouseMove sets the mode on nearly every move; without this test each one would invalidate
    // the layer.
    if (mode == FMode)
        return;
    FMode = mode;
    Invalidate();
}

bool TCulvertPosLayer::VariantReady() const {
    if (FVariant == nullptr || FVariant->Construction() == nullptr)
        return false;
    TCulvert* culvert = FVariant->GetCulvertObject();
    if (culvert == nullptr)
        return false;
    QString messages;
    // A check that throws counts as not ready, so painting and mouse handling do not have to catch
    // it.
    try {
        return FVariant->Construction()->CheckVariant(culvert, FVariant, messages);
    } catch (const std::exception&) {
        return false;
    }
}

// A variant with reconstruction on is still painted but cannot be dragged.
bool TCulvertPosLayer::Movable() const {
    return VariantReady() && !IsReconstructionOn(FVariant);
}

double TCulvertPosLayer::PipeLevelAt(double x) const {
    const TCadPos pi = FVariant->GetInletSlopePoint();
    const TCadPos po = FVariant->GetOutletSlopePoint();
    // Linear interpolation, also valid beyond the two ends. With the inlet at (-10; 101) and the
    // outlet at (10; 99), X = 0 gives 101 - 2 * 10 / 20 = 100. Equal X values would divide by
    // zero, so the outlet level is returned for them.
    if (po.X != pi.X)
        return pi.Y + (po.Y - pi.Y) * (x - pi.X) / (po.X - pi.X);
    return po.Y;
}

QString TCulvertPosLayer::PointLabel(const TCadPos& p) {
    const int32_t prec = CulvertPrecisions().CoordPrec;
    return Format(QStringLiteral("(%.*f; %.*f)"), {prec, p.X, prec, p.Y});
}

bool TCulvertPosLayer::GetLimits(TCadFrame& frame) {
    if (!VariantReady() || !(std::fabs(FVariant->GetEndsLength()) > 1e-5))
        return false;
    TCustomCadView* view = View();
    // Computed only outside a drag mode; otherwise the stored frame is returned, which keeps the
    // picture from rescaling under the pointer.
    if (FMode == ModeNone && view != nullptr && view->PixelsPerUnit() > 1e-5) {
        const TSegment2D l = FVariant->GetInletSlope();
        const TSegment2D r = FVariant->GetOutletSlope();
        const double u = 1 / view->PixelsPerUnit();
        // The farther slope foot sets both sides, so the frame is symmetric about the road axis,
        // with 10 pixels to spare. Feet at -12 and 9 with 20 pixels per unit give 12 + 0.5, a
        // frame from -12.5 to 12.5.
        const double half = std::max(-l.P1.X, r.P1.X) + 10 * u;
        FLimits.Left = -half;
        FLimits.Right = half;
        FLimits.Top = std::max(l.P2.Y, r.P2.Y) + 5;
        FLimits.Bottom = std::min(l.P1.Y, r.P1.Y) - 5;
    }
    frame = FLimits;
    return true;
}

TCadPos TCulvertPosLayer::BandOffset(const TCadPos& p, const TCadPos& q) const {
    // Turns the direction from P to Q a quarter turn to the left and scales it to the structure
    // height. For a level pipe drawn left to right this is (0; h), so the band lies above its
    // bottom line; swapping P and Q would put it below.
    const double h = FVariant->GetInletStructureHeight();
    const double theta = std::atan2(q.Y - p.Y, q.X - p.X);
    return TCadPos{-h * std::sin(theta), h * std::cos(theta)};
}

void TCulvertPosLayer::DrawPipeBand(const TCadPos& p, const TCadPos& q) {
    TCustomCadView* view = View();
    if (view == nullptr)
        return;
    TCadPen& pen = view->Pen();
    const TCadPos n = BandOffset(p, q);
    const TCadPos p2{p.X + n.X, p.Y + n.Y};
    const TCadPos q2{q.X + n.X, q.Y + n.Y};
    // The colour is recorded from the pen, so callers set it before they call.
    FBands.push_back({p, q, pen.Color()});
    pen.BeginDraw();
    pen.Line(p, q);
    pen.Line(p, p2);
    pen.Line(q, q2);
    pen.Line(p2, q2);
    pen.EndDraw();
}

void TCulvertPosLayer::DrawPointMarker(const TCadPos& p, double r) {
    TCustomCadView* view = View();
    if (view == nullptr)
        return;
    FMarkers.push_back({p, view->Pen().Color()});
    view->Pen().BeginDraw();
    for (int k = 1; k <= 3; ++k)
        view->DrawArc(p, k * r, 0, 2 * std::numbers::pi);
    view->Pen().EndDraw();
}

void TCulvertPosLayer::DrawLabel(const TCadPos& p, const QString& text, int32_t justify, double height) {
    TCustomCadView* view = View();
    if (view == nullptr)
        return;
    FLabels.push_back({p, text, justify, height});
    view->Pen().BeginDraw();
    // Without a font the label is still recorded, only its text is not drawn.
    if (view->Font() != nullptr)
        view->DrawCadText(p, justify, height, 0, 1.0, text, 0);
    view->Pen().EndDraw();
}

void TCulvertPosLayer::Paint() {
    // Cleared before the early return, so a paint that draws nothing leaves no records of the
    // previous one.
    FBands.clear();
    FMarkers.clear();
    FLabels.clear();
    TCustomCadView* view = View();
    if (view == nullptr || !VariantReady() || !(FVariant->GetEndsLength() > 0) ||
        !(view->PixelsPerUnit() > 1e-5))
        return;
    ++FPaintCount;
    TCadPen& pen = view->Pen();
    // One pixel in drawing units; marker radii and text heights built from it keep their screen
    // size at any zoom. At 20 pixels per unit u is 0.05 and t is 0.5.
    const double u = 1 / view->PixelsPerUnit();
    const double t = 10 * u;
    const TCadPos pi = FVariant->GetInletSlopePoint();
    const TCadPos po = FVariant->GetOutletSlopePoint();
    const bool reconstruction = IsReconstructionOn(FVariant);
    TCadPos keptLeft, keptRight;
    // The kept ends hold usable points only when this is true.
    const bool kept = reconstruction && GetKeptEnds(FVariant, keptLeft, keptRight);
    const auto colour = [](bool active) { return active ? ActiveColor : IdleColor; };

    // Lengthenings.
    SetDash(pen, 0.1, 0.1);
    pen.SetColor(colour(FMode == ModePipe));
    if (FVariant->LengthAddLeft() > 1e-5)
        DrawPipeBand(FVariant->GetInletEndPoint(), pi);
    if (FVariant->LengthAddRight() > 1e-5)
        DrawPipeBand(po, FVariant->GetOutletEndPoint());
    // The pipe.
    SetDash(pen, 1.0, 0.5);
    pen.SetColor(colour(FMode == ModePipe));
    DrawPipeBand(pi, po);
    // The slopes.
    pen.SetColor(SlopeColor);
    pen.BeginDraw();
    const TSegment2D inletSlope = FVariant->GetInletSlope();
    const TSegment2D outletSlope = FVariant->GetOutletSlope();
    pen.Line(inletSlope.P1, inletSlope.P2);
    pen.Line(outletSlope.P1, outletSlope.P2);
    pen.EndDraw();
    // The kept part of a reconstructed pipe.
    if (kept) {
        SetDash(pen, 0.1, 0.1);
        pen.SetColor(KeptColor);
        DrawPipeBand(keptLeft, keptRight);
    }
    // Markers and labels are drawn with the same pen and would come out dashed otherwise.
    pen.DashPattern().Clear();

    const bool inletActive = FMode == ModePipe || FMode == ModeInlet;
    const bool outletActive = FMode == ModePipe || FMode == ModeOutlet;
    pen.SetColor(colour(inletActive));
    DrawPointMarker(pi, u);
    const QString inletLabel = PointLabel(pi);
    // Takes 0.85 of the text height as the width of a character. The label ends half its estimated
    // width to the right of the point, which roughly centres it below: 14 characters at t = 0.5
    // shift it by 2.975. The outlet label does the same from its beginning.
    DrawLabel(TCadPos{pi.X + inletLabel.size() * 0.85 * t / 2, pi.Y - 1.5 * t}, inletLabel, 2, t);
    pen.SetColor(colour(outletActive));
    DrawPointMarker(po, u);
    const QString outletLabel = PointLabel(po);
    DrawLabel(TCadPos{po.X - outletLabel.size() * 0.85 * t / 2, po.Y - 1.5 * t}, outletLabel, 0, t);
    pen.SetColor(colour(FMode == ModePipe));
    // The middle marker sits where the pipe line crosses the road axis.
    DrawPointMarker(TCadPos{0, PipeLevelAt(0)}, u);
    if (FVariant->LengthAddLeft() > 1e-5) {
        const TCadPos e = FVariant->GetInletEndPoint();
        pen.SetColor(colour(inletActive));
        DrawPointMarker(e, u);
        // Labels of lengthened ends run outwards from the pipe, while those of the kept part run
        // inwards.
        DrawLabel(TCadPos{e.X - 0.85 * t, e.Y}, PointLabel(e), 2, t);
    }
    if (FVariant->LengthAddRight() > 1e-5) {
        const TCadPos e = FVariant->GetOutletEndPoint();
        pen.SetColor(colour(outletActive));
        DrawPointMarker(e, u);
        DrawLabel(TCadPos{e.X + 0.85 * t, e.Y}, PointLabel(e), 0, t);
    }
    if (kept) {
        pen.SetColor(KeptColor);
        DrawPointMarker(keptLeft, u);
        DrawLabel(TCadPos{keptLeft.X + 0.85 * t, keptLeft.Y + u}, PointLabel(keptLeft), 0, t);
        DrawPointMarker(keptRight, u);
        DrawLabel(TCadPos{keptRight.X - 0.85 * t, keptRight.Y + u}, PointLabel(keptRight), 2, t);
    }
}

void TCulvertPosLayer::SetCursorShape(int shape) {
    if (TCustomCadView* view = View())
        view->viewport()->setCursor(Qt::CursorShape(shape));
}

void TCulvertPosLayer::MoveCursorTo(const TCadPos& pos) {
    // Moving the system cursor is best effort: platforms without a pointer ignore it.
    if (TCustomCadView* view = View())
        view->MoveCursorTo(view->MakeLocal(pos));
}

bool TCulvertPosLayer::RubberBandShown() const {
    // isHidden asks for the overlay's own state, so the band counts as shown even when the window
    // around it is not visible.
    return FOverlay && !FOverlay->isHidden();
}

void TCulvertPosLayer::DrawRubberBand() {
    TCustomCadView* view = View();
    if (view == nullptr || FVariant == nullptr)
        return;
    const TCadPos pi = FVariant->GetInletSlopePoint();
    const TCadPos po = FVariant->GetOutletSlopePoint();
    const TCadPos n = BandOffset(pi, po);
    const auto pixel = [view](const TCadPos& p) {
        const TGdiPoint g = view->Scale(view->MakeLocal(p));
        return QPoint(g.X, g.Y);
    };
    // The corners run along the bottom and back along the top, so the outline does not cross
    // itself.
    FBand = QPolygon({pixel(pi), pixel(po), pixel(TCadPos{po.X + n.X, po.Y + n.Y}),
                      pixel(TCadPos{pi.X + n.X, pi.Y + n.Y})});
    // Created at the first drag, and again if the viewport took the earlier overlay with it.
    if (!FOverlay)
        FOverlay = new TBandOverlay(view->viewport());
    auto* overlay = static_cast<TBandOverlay*>(FOverlay.data());
    overlay->Band = FBand;
    // Set on each draw, because the viewport may have been resized and the band is in viewport
    // pixels.
    overlay->setGeometry(view->viewport()->rect());
    overlay->show();
    overlay->raise();
    overlay->update();
}

void TCulvertPosLayer::EraseRubberBand() {
    if (FOverlay && !FOverlay->isHidden())
        FOverlay->hide();
}

void TCulvertPosLayer::MouseDown(TMouseButton button, TShiftState, const TCadPos& pos, bool&) {
    if (!Movable())
        return;
    // The press point is snapped to what is grabbed: onto the pipe line at the same X, or to the
    // slope point of an end. It becomes FLastPoint, so the first drag step does not include the
    // few pixels by which the user missed.
    TCadPos p = pos;
    if (button == TMouseButton::Left) {
        switch (FMode) {
        case ModePipe:
            p.Y = PipeLevelAt(p.X);
            break;
        case ModeInlet:
            p = FVariant->GetInletSlopePoint();
            break;
        case ModeOutlet:
            p = FVariant->GetOutletSlopePoint();
            break;
        default:
            break;
        }
        MoveCursorTo(p);
        if (FMode != ModeNone)
            DrawRubberBand();
    }
    FLastPoint = p;
}

void TCulvertPosLayer::MouseMove(TShiftState shift, const TCadPos& pos, bool&) {
    if (!Movable())
        return;
    TCustomCadView* view = View();
    if (view == nullptr)
        return;
    TCadPos p = pos;
    // A move within one pixel neither picks a mode nor drags. It also absorbs a mouse event caused
    // by moving the cursor to the point just stored.
    if (view->XToPixel(FLastPoint.X) == view->XToPixel(p.X) &&
        view->YToPixel(FLastPoint.Y) == view->YToPixel(p.Y)) {
        FLastPoint = p;
        return;
    }
    const TGdiPoint m = view->Scale(view->MakeLocal(p));
    const int32_t mx = m.X, my = m.Y;
    // The mode is chosen only while no button is down, so a running drag keeps its mode even when
    // the pointer leaves the pipe.
    if ((shift & (QOC_SHIFTST_LEFT | QOC_SHIFTST_RIGHT | QOC_SHIFTST_MIDDLE)) == 0 &&
        FVariant->GetEndsLength() > 1e-5) {
        const int32_t xi = view->XToPixel(FVariant->GetInletSlopePoint().X);
        const int32_t xo = view->XToPixel(FVariant->GetOutletSlopePoint().X);
        // More than 4 pixels above or below the line selects nothing. Otherwise X decides, and the
        // pipe is tested before the ends: with the ends at pixels 100 and 300, 103 to 297 takes
        // the pipe, 96 to 102 the inlet and 298 to 304 the outlet.
        if (std::abs(view->YToPixel(PipeLevelAt(p.X)) - my) > 4) {
            SetCursorShape(Qt::ArrowCursor);
            SetMode(ModeNone);
        } else if (xi < mx - 2 && mx + 2 < xo) {
            SetCursorShape(Qt::SplitVCursor);
            SetMode(ModePipe);
        } else if (std::abs(xi - mx) <= 4) {
            SetCursorShape(Qt::SizeVerCursor);
            SetMode(ModeInlet);
        } else if (std::abs(xo - mx) <= 4) {
            SetCursorShape(Qt::SizeVerCursor);
            SetMode(ModeOutlet);
        } else {
            SetCursorShape(Qt::ArrowCursor);
            SetMode(ModeNone);
        }
    }
    if (shift & QOC_SHIFTST_LEFT)
        Drag(shift, p);
    // Drag may have changed p to the point actually reached, and the next step starts from there.
    FLastPoint = p;
}

void TCulvertPosLayer::Drag(TShiftState shift, TCadPos& pos) {
    TCulvertVariant& v = *FVariant;
    TCulvert* culvert = v.GetCulvertObject();
    const bool alt = (shift & QOC_SHIFTST_ALT) != 0;
    const double d = pos.Y - FLastPoint.Y;
    // The setters below may be tried and then undone; holding the events keeps listeners from
    // seeing those intermediate values.
    TMoveEventsHeld held(v);
    if (FMode != ModeNone)
        EraseRubberBand();
    // A refused move gives back the exact level and gradient of before the step.
    const double savedChannel = v.GetChannel();
    const double savedGradient = v.Gradient();
    const auto check = [this] { return VariantReady(); };
    if (FMode == ModePipe) {
        const double h = v.GetInletStructureHeight();
        // Refuses a step that would use up the cover over the pipe. With a fill height of 3 and a
        // structure height of 2, a rise of 0.5 passes (3 > 2.5), but a rise of 1 is refused (3 <=
        // 3).
        if (culvert == nullptr || culvert->GetFillHeight(savedChannel) <= h + d) {
            pos = FLastPoint;
        } else {
            try {
                v.PutChannel(savedChannel + d);
                if (!check()) {
                    v.PutChannel(savedChannel);
                    pos = FLastPoint;
                }
            } catch (const std::exception&) {
                v.PutChannel(savedChannel);
                pos = FLastPoint;
            }
        }
        // The whole pipe moves only vertically, so the cursor is held at its X.
        pos.X = FLastPoint.X;
        MoveCursorTo(pos);
    } else if (FMode == ModeInlet || FMode == ModeOutlet) {
        const TCadPos pi = v.GetInletSlopePoint();
        const TCadPos po = v.GetOutletSlopePoint();
        const bool inlet = FMode == ModeInlet;
        // The signed distance from the pivot to the dragged end. The pivot is the opposite end, or
        // the road axis with Alt.
        const double arm = alt ? (inlet ? pi.X : po.X) : (inlet ? pi.X - po.X : po.X - pi.X);
        // An arm of (almost) no length would turn the pipe by an infinite gradient.
        if (std::fabs(arm) < 1e-9) {
            pos = FLastPoint;
        } else {
            // The gradient is in thousandths. With ends at -10 and 10, raising the outlet by 0.1
            // gives 0.1 * 1000 / 20 = 5.
            const double g = d * 1000 / arm;
            const double x = inlet ? po.X : pi.X;
            bool undone = false;
            try {
                v.SetGradient(v.GetGradient() + g);
                // Shifts the level so that the opposite end stays in place. In the example x is
                // -10 and the channel rises by 0.05, which cancels the 0.05 that the steeper
                // gradient takes from the inlet. With Alt the channel stays as it is.
                if (!alt)
                    v.PutChannel(v.GetChannel() - g * x / 1000);
            } catch (const std::exception&) {
                // Either setter may have thrown, so both values are put back.
                v.PutChannel(savedChannel);
                v.SetGradient(savedGradient);
                pos = FLastPoint;
                undone = true;
            }
            if (!undone) {
                if (check()) {
                    // The end is read back from the variant, so the cursor and the next step
                    // follow where it really is, not where the mouse was.
                    pos = inlet ? v.GetInletSlopePoint() : v.GetOutletSlopePoint();
                } else {
                    v.SetGradient(savedGradient);
                    if (!alt)
                        v.PutChannel(savedChannel);
                    pos = FLastPoint;
                }
            }
        }
        MoveCursorTo(pos);
    }
    // The events must be back before the calls below, which would find them empty otherwise. Each
    // is then called once per step, even when the step was refused.
    held.Restore();
    if (FMode != ModeNone) {
        if (v.OnChannelChange)
            v.OnChannelChange(&v);
        if (v.OnFillHeightChange)
            v.OnFillHeightChange(&v);
        if (v.OnGradientChange)
            v.OnGradientChange(&v);
        DrawRubberBand();
    }
}

void TCulvertPosLayer::MouseUp(TMouseButton, TShiftState, const TCadPos& pos, bool&) {
    if (!Movable())
        return;
    // The mode goes back before the refresh, so that GetLimits computes the extent for the pipe's
    // new position.
    SetMode(ModeNone);
    SetCursorShape(Qt::ArrowCursor);
    FLastPoint = pos;
    EraseRubberBand();
    if (TCustomCadView* view = View())
        view->Refresh();
}
