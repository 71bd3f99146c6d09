// The layer of the working window's cross-section view that draws the current variant's pipe on the
// road cross-section and lets the user move it with the mouse: raise or lower the whole pipe, or tilt
// it by dragging either end. It sits above the cross-section layer in the same view.
//
// Coordinates are drawing units of the cross-section: X the offset from the road axis (negative to the
// left, the inlet side), Y the level, both in metres.
//
// While a drag runs the view is not repainted: the band that follows the mouse is an overlay over the
// view's picture, redrawn on its own, and the view's limits stay those of before the drag.
#pragma once

#include "orvicad/core/CadLayer.h"
#include "orvicad/core/CadTypes.h"

#include <QPointer>
#include <QPolygon>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <vector>

class QWidget;
class TCulvertVariant;
class TCustomCadView;

class TCulvertPosLayer : public TCadLayer {
public:
    static const QUuid LayerId;

    // What the mouse or the arrow keys act on.
    enum : uint8_t { ModeNone = 0, ModePipe = 1, ModeInlet = 2, ModeOutlet = 3 };

    // The layer "Culvert Position" without a variant, mode 0.
    TCulvertPosLayer();
    // Forgets the variant (never frees it) and removes the band overlay.
    ~TCulvertPosLayer() override;

    TCulvertVariant* Variant() const { return FVariant; }
    uint8_t Mode() const { return FMode; }
    const TCadPos& LastPoint() const { return FLastPoint; }
    // The extent GetLimits computed last (kept while a drag runs).
    const TCadFrame& CachedLimits() const { return FLimits; }

    // Stores the variant (not owned) and repaints the view at once.
    void SetVariant(TCulvertVariant* variant);
    // When different: stores and invalidates the layer.
    void SetMode(uint8_t mode);

    // The variant is set, has a construction and passes the construction's check.
    bool VariantReady() const;
    // Level of the straight line through the inlet and outlet slope points at X.
    double PipeLevelAt(double x) const;
    // The text of a point's label: "(X; Y)" with the coordinate precision.
    static QString PointLabel(const TCadPos& p);

    // --- layer operations
    bool GetLimits(TCadFrame& frame) override;
    void MouseDown(TMouseButton button, TShiftState shift, const TCadPos& pos, bool& handled) override;
    void MouseMove(TShiftState shift, const TCadPos& pos, bool& handled) override;
    void MouseUp(TMouseButton button, TShiftState shift, const TCadPos& pos, bool& handled) override;
    void Paint() override;

    // --- drawing routines (through the view's pen)
    // The pipe band from P to Q: the bottom line, the two ends and the top line at the structure height.
    void DrawPipeBand(const TCadPos& p, const TCadPos& q);
    // Three circles of radii R, 2R and 3R about P.
    void DrawPointMarker(const TCadPos& p, double r);
    // Justify 0: the text begins at P; 2: it ends at P.
    void DrawLabel(const TCadPos& p, const QString& text, int32_t justify, double height);

    // What the last paint drew, for those who look at it (the tests): the bands, the marker centres
    // and the labels with their anchor and justification, in drawing order.
    struct TPaintedBand {
        TCadPos P, Q;
        int32_t Color;
    };
    struct TPaintedMarker {
        TCadPos P;
        int32_t Color;
    };
    struct TPaintedLabel {
        TCadPos P;
        QString Text;
        int32_t Justify;
        double Height;
    };
    const std::vector<TPaintedBand>& PaintedBands() const { return FBands; }
    const std::vector<TPaintedMarker>& PaintedMarkers() const { return FMarkers; }
    const std::vector<TPaintedLabel>& PaintedLabels() const { return FLabels; }
    int32_t PaintCount() const { return FPaintCount; }

    // The drag band overlay: whether it is shown and its polygon in pixels.
    bool RubberBandShown() const;
    const QPolygon& RubberBand() const { return FBand; }

    // Colours (RGB, red in the low byte).
    static constexpr int32_t ActiveColor = 0x4080FF;
    static constexpr int32_t IdleColor = 0x00FFFF;
    static constexpr int32_t SlopeColor = 0x0000FF;
    static constexpr int32_t KeptColor = 0xFF0000;

private:
    TCustomCadView* View() const;
    // The view is mapping: the variant is ready and the scale is usable.
    bool Movable() const;
    // The structure height across the pipe from P towards Q.
    TCadPos BandOffset(const TCadPos& p, const TCadPos& q) const;
    void SetCursorShape(int shape);
    void MoveCursorTo(const TCadPos& pos);
    void DrawRubberBand();
    void EraseRubberBand();
    void Drag(TShiftState shift, TCadPos& pos);

    TCulvertVariant* FVariant = nullptr;
    uint8_t FMode = ModeNone;
    TCadPos FLastPoint;
    TCadFrame FLimits;
    std::vector<TPaintedBand> FBands;
    std::vector<TPaintedMarker> FMarkers;
    std::vector<TPaintedLabel> FLabels;
    int32_t FPaintCount = 0;
    QPolygon FBand;
    QPointer<QWidget> FOverlay;
};
