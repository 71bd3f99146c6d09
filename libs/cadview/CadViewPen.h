// The screen pen of a CAD view, and its automation face.
//
// The pen turns what layers draw in world coordinates into pixels of the view: segments are clipped to
// the view frame before they are mapped (so huge world coordinates never reach the painter), a thin
// solid polyline becomes one painter polyline, a wide one a filled outline with mitred joins, and
// polygons are filled. It paints through the view's canvas (Canvas()), which is the view's off-screen
// image while the layers paint.
#pragma once

#include "orvicad/core/CadPen.h"
#include "orvicad/core/CadViewIntf.h"
#include "qfc/QfcObject.h"

#include <QPoint>
#include <QPointer>
#include <vector>

class TCustomCadView;

class TCadViewPen : public TCadPen {
public:
    explicit TCadViewPen(TCustomCadView* view);

    TCustomCadView* View() const { return FView; }
    // True when the view's background is light (HSL lightness at least one half). A view colour of -1 is
    // first made black.
    bool LightBackground() const { return FLightBackground; }
    void UpdateBackground();

    int32_t GetBkColor() const override;
    double PixelsPerUnit() const override;
    void DrawPolyline(int32_t count) override;
    void DrawPolygon(int32_t count) override;
    void DrawPoint(const TCadPos& p) override;
    void Segment(const TCadPos& p1, const TCadPos& p2) override;
    // The base, then a white pen on a light background becomes black (not in xor modes), and the view's
    // canvas pen takes the pen's colour, mode, style and width.
    void BeginDraw() override;
    // The base transform, then X and Y mapped to pixels as the view's Scale does.
    void TransformPoint3D(double x, double y, double z, TVec3& r) const override;

    // The outline of a wide polyline through the local vertices, in local coordinates: the left side from
    // the first vertex to the last, then the right side back; HalfWidth in local units. Joins are mitred
    // where the mitre lies near the vertex (or on the inner side); a sharp outer corner passes through
    // the vertex itself. A closed polyline gives two rings, which the even-odd fill makes a band.
    void BuildWideOutline(const std::vector<TCadPos>& local, bool closed, double halfWidth,
                          std::vector<TCadPos>& outline) const;

private:
    // The transformed (local) vertex I of the current vertex source.
    TCadPos LocalVertex(int32_t index) const;
    // True when one of the segments of the local points meets the view frame.
    bool AnySegmentVisible(const std::vector<TCadPos>& local) const;
    void DrawWidePolyline(int32_t count);
    // Fills a pixel polygon in the pen's colour with a one-pixel outline (even-odd rule).
    // Points far outside the view are clipped to it first.
    void FillPixelPolygon(std::vector<QPointF>& points, bool oddEven);
    // One side of the outline, on the left of the walking direction of Pts.
    void WalkSide(const std::vector<TCadPos>& pts, bool closed, double h,
                  std::vector<TCadPos>& outline) const;

    TCustomCadView* FView;
    bool FLightBackground = false;
    // Reused buffers of the bulk operations.
    std::vector<TCadPos> FLocal;
    std::vector<QPoint> FPixels;
    std::vector<QPointF> FOutline;
    std::vector<TCadPos> FOutlineLocal;
};

// The view's pen as automation clients see it. Each object only drives the view's pen; it owns nothing.
class TQocCadViewPen : public TQfcObject, public virtual ICadViewPen {
public:
    explicit TQocCadViewPen(TCustomCadView* view);

    void BeginDraw() override;
    void EndDraw() override;
    void DrawLine(const TCadPos& pos1, const TCadPos& pos2) override;
    void LineTo(const TCadPos& pos) override;
    void MoveTo(const TCadPos& pos) override;
    int32_t Color() const override;
    void SetColor(int32_t value) override;
    TCadPos LastPos() const override;
    QVariant LineTypeMask() const override;
    void SetLineTypeMask(const QVariant& value) override;
    double Width() const override;
    void SetWidth(double value) override;

private:
    // The view's pen; an internal error once the view is gone (the object may outlive it).
    TCadPen& Pen() const;
    QPointer<TCustomCadView> FView;
};
