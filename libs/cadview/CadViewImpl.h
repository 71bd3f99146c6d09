// The automation object every CAD view carries: zoom and frames, coordinate mapping, drawing on the
// view and point input, each on the view's own operations. It owns the view's layer collection.
#pragma once

#include "orvicad/core/CadViewIntf.h"
#include "qfc/QfcObject.h"

#include <memory>

class TCustomCadView;
class TQocLayers;

class TCadViewImpl : public TQfcObject,
                     public virtual ICadView,
                     public virtual ICadViewCoordinateMapper,
                     public virtual ICadViewDrawingContext,
                     public virtual ICadViewPointer {
public:
    // The view must be given (internal error otherwise); not reference counted: the view owns it.
    explicit TCadViewImpl(TCustomCadView* view);
    // Detaches every layer, then frees the collection.
    ~TCadViewImpl() override;

    TQocLayers& LayerCollection() const { return *FLayers; }

    // --- ICadView
    TCadFrame ViewFrame() const override;
    void SetViewFrame(const TCadFrame& frame) override;
    double ViewAngle() const override;
    void SetViewAngle(double value) override;
    void ZoomAll() override;
    void ZoomFrame(const TCadFrame& frame) override;
    void ZoomPrev() override;
    TCadFrame Limits() const override;
    void SolveLimits() override;
    TIntfPtr<ICadLayers> Layers() const override;
    QPainter* DC() override;
    bool CanZoomAll() const override;
    bool CanZoomPrev() const override;
    bool CanZoomFrame() const override;
    TCustomCadView* View() const override { return FView; }
    void Invalidate() override;

    // --- ICadViewCoordinateMapper
    TCadPos MakeLocal(const TCadPos& value) const override;
    TCadPos MakeGlobal(const TCadPos& value) const override;
    TGdiPoint Scale(const TCadPos& value) const override;
    TCadPos UnScale(const TGdiPoint& value) const override;

    // --- ICadViewDrawingContext
    void DrawLine(const TCadPos& pos1, const TCadPos& pos2) override;
    void DrawFrame(const TCadPos& pos1, const TCadPos& pos2) override;
    void DrawArc(const TCadPos& center, double radius, double startAngle, double endAngle) override;
    void DrawPolyLine(const QVariant& polyLine, bool closed) override;
    void DrawSign(const TCadPos& pos, const QVariant& sign, double scaleX, double scaleY) override;
    void DrawSpecial(const TCadPos& pos, int32_t symbol) override;
    void DrawText(const TCadPos& pos, double height, double angle, double ratio, int32_t justify,
                  const QString& text) override;
    TCadFrame GetTextBounds(double height, double angle, double ratio, int32_t justify,
                            const QString& text) override;
    void DrawCursorCross(const TGdiPoint& point) override;
    void DrawCursorFrame(const TGdiPoint& point) override;
    TIntfPtr<ICadViewPen> Pen() override;
    void DrawRectangle(double x, double y, double width, double height) override;
    void DrawRectangle2(const TCadFrame& frame) override;
    void DrawEllipse(double x, double y, double width, double height) override;
    void DrawEllipse2(const TCadFrame& frame) override;

    // --- ICadViewPointer
    // The view's modal input with the cursor object (its prompt and snap set of step 0, drawn by
    // itself); without one, the cross and no snap.
    bool GetGlbPos(ICadViewCursor* cursor, TCadPos& pos) override;
    bool GetGlbFrame(ICadViewCursor* cursor, TCadFrame& frame) override;
    bool GetGlbPolyLine(ICadViewCursor* cursor, QVariant& polyLine) override;
    bool GetPos(ICadViewCursor* cursor, TCadPos& pos) override;
    bool GetFrame(ICadViewCursor* cursor, TCadFrame& frame) override;
    bool GetPolyLine(ICadViewCursor* cursor, QVariant& polyLine) override;
    // A square of FocusSize div 2 pixels each side of Pos (local units).
    TCadFrame MakeSearchFrame(const TCadPos& pos) const override;
    // Types 0 and 8 fail with "Некорректно задан тип курсора"; others give a new system cursor.
    TIntfPtr<ICadViewCursor> GetSystemCursor(int32_t cursorType) override;
    int32_t GetSystemSnapFlags() const override { return 0; }

private:
    TCustomCadView* FView;
    std::unique_ptr<TQocLayers> FLayers;
};
