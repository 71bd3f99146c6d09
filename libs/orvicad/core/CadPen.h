// The abstract CAD pen and the measuring pen.
//
// Everything drawn goes through a pen: it takes world coordinates, applies the model and view
// transforms and a dash pattern, and hands the resulting segments and points to its output (Segment,
// DrawPoint). The screen pen lives with the CAD view; TNullPen measures extents and hit tests.
#pragma once

#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadTypes.h"
#include "orvicad/core/PosArray.h"

#include <cstdint>
#include <memory>
#include <vector>

class TCadPen {
public:
    // Platform pen styles and raster modes.
    static constexpr uint8_t psSolid = 0;
    static constexpr uint8_t pmCopy = 4;
    static constexpr uint8_t pmXor = 14;
    static constexpr uint8_t pmNotXor = 15;
    // Vertex value types of DrawVertices.
    static constexpr int32_t vtFloat = 3;
    static constexpr int32_t vtDouble = 4;
    // Kinds of DrawVertices and FlushPoints.
    static constexpr int32_t dkPolyline = 1;
    static constexpr int32_t dkPolygon = 2;

    // Empty dash pattern, empty matrix stack and point buffer, identity view and model matrices.
    TCadPen();
    virtual ~TCadPen();
    TCadPen(const TCadPen&) = delete;
    TCadPen& operator=(const TCadPen&) = delete;

    // --- virtual operations
    virtual uint8_t GetMode() const { return FMode; }
    virtual uint8_t GetStyle() const { return FStyle; }
    virtual void SetMode(uint8_t value) { FMode = value; }
    virtual void SetStyle(uint8_t value) { FStyle = value; }
    virtual int32_t GetWidth() const { return FWidth; }
    virtual void SetWidth(int32_t value) { FWidth = value; }
    virtual int32_t GetBkColor() const { return 0; }
    // Measuring pens have no pixels: 1e9, so that arcs get the most points.
    virtual double PixelsPerUnit() const { return 1e9; }
    // The Count vertices of the current vertex source as an open polyline (Line by Line).
    virtual void DrawPolyline(int32_t count);
    // The same, closed when there are more than two vertices.
    virtual void DrawPolygon(int32_t count);
    // A point already transformed; nothing here.
    virtual void DrawPoint(const TCadPos& p) {}
    // A segment already transformed: the output every concrete pen provides.
    virtual void Segment(const TCadPos& p1, const TCadPos& p2) = 0;
    // Restarts the dash walk.
    virtual void BeginDraw();
    virtual void EndDraw() {}
    // Width 1, copy mode, solid style.
    virtual void SetDefaults();
    // EffectiveMatrix x (X, Y, Z, 1).
    virtual void TransformPoint3D(double x, double y, double z, TVec3& r) const;

    // --- state
    int32_t Color() const { return FColor; }
    void SetColor(int32_t color) { FColor = color; }
    const TCadPos& CurrentPos() const { return FCurrentPos; }
    // Element lengths in drawing units walked cyclically along lines: a value of 0 or more is a dash, a
    // negative one a gap of its absolute length; empty for solid lines.
    TDoubleArray& DashPattern() { return *FDashPattern; }
    void SetDashPattern(const TDoubleArray& source);

    // --- drawing in world coordinates
    // Sets the current position (not transformed).
    void MoveTo(const TCadPos& p) { FCurrentPos = p; }
    // Line from the current position to P, which becomes the current position.
    void LineTo(const TCadPos& p);
    // Transforms both ends and draws the segment, solid or along the dash pattern.
    void Line(const TCadPos& p1, const TCadPos& p2);
    // Transforms P and draws it as a point.
    void PlotPoint(const TCadPos& p);
    // P := EffectiveMatrix x (X, Y, 0, 1), X and Y: the first two rows of TransformVec3, term by term
    // in the same order.
    void TransformPoint(TCadPos& p) const {
        if (FEffectiveIsIdentity)
            return;
        const TMatrix4& m = FEffectiveMatrix;
        const double x = p.X, y = p.Y, z = 0.0;
        p.X = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
        p.Y = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
    }
    // R := ModelMatrix x (X, Y, Z, 1).
    void ModelTransform(double x, double y, double z, TVec3& r) const;

    // --- transforms
    const TMatrix4& ViewMatrix() const { return FViewMatrix; }
    const TMatrix4& ModelMatrix() const { return FModelMatrix; }
    const TMatrix4& EffectiveMatrix() const { return FEffectiveMatrix; }
    void SetViewMatrix(const TMatrix4& m);
    void SetModelMatrix(const TMatrix4& m);
    void ResetModelMatrix();
    // ModelMatrix := ModelMatrix x M.
    void MultMatrix(const TMatrix4& m);
    // Turns the model counter-clockwise by Angle (radians).
    void Rotate(double angle);
    void Translate(double dx, double dy, double dz);
    // Saves the model matrix on the stack.
    void PushMatrix();
    // Restores the model matrix saved last; an empty stack is a caller error (internal error).
    void PopMatrix();
    int32_t MatrixDepth() const { return int32_t(FMatrixStack.size()); }

    // --- bulk vertices
    // Draws Count vertices read from Buffer as a polyline (Kind 1) or polygon (Kind 2). Vertex i starts
    // at Buffer + i x (size + Stride) bytes; the size is 8 / 12 for 32-bit floats (ValueType 3) with 2 /
    // 3 dimensions and 16 / 24 for doubles (ValueType 4); Z is 0 with 2 dimensions. Any other value type
    // or dimension is a caller error (internal error). Nothing happens for Count <= 0.
    void DrawVertices(const void* buffer, int32_t count, int32_t stride, int32_t dims, int32_t valueType,
                      int32_t kind);

    // --- point buffer
    void ClearPoints() { FPoints.clear(); }
    // Appends (X, Y, 0) unless the last point agrees with P within 1e-6 in X and in Y.
    void AddPoint(const TCadPos& p);
    int32_t PointCount() const { return int32_t(FPoints.size()); }
    const TVec3& BufferedPoint(int32_t index) const { return FPoints[size_t(index)]; }
    // Draws the buffered points with DrawVertices (doubles, three dimensions).
    void FlushPoints(int32_t kind);
    // Appends points of the arc of Radius about Centre from StartAngle to EndAngle (radians): N points
    // with N = PixelsPerUnit x Radius x sweep truncated and clamped to 2..50. Forward from the start
    // angle without the end angle; Reverse walks back from the end angle down to the start angle.
    // WithFirst adds the first of those angles too.
    void AddArcPoints(const TCadPos& centre, bool withFirst, double radius, double startAngle,
                      double endAngle, bool reverse);

protected:
    // Vertex Index of the current vertex source (set only during DrawVertices).
    TCadPos SourceVertex(int32_t index) const;
    // The first Count vertices of the current vertex source, each transformed (TransformPoint), into Out.
    void LocalVertices(int32_t count, TCadPos* out) const;

private:
    // Line between two transformed points: solid, or along the dash pattern.
    void TransformedLine(const TCadPos& p1, const TCadPos& p2);
    void UpdateEffectiveMatrix();
    // The next dash-pattern element: the pending one first, then the pattern cyclically.
    double NextDashElement();

    std::vector<TMatrix4> FMatrixStack;
    TCadPos FCurrentPos;
    int32_t FColor = 0;
    std::unique_ptr<TDoubleArray> FDashPattern;
    double FPendingLength = 0;
    bool FPending = false;
    int32_t FDashIndex = 0;
    uint8_t FStyle = 0;
    uint8_t FMode = 0;
    int32_t FWidth = 0;
    std::vector<TVec3> FPoints;
    TMatrix4 FModelMatrix;
    TMatrix4 FViewMatrix;
    TMatrix4 FEffectiveMatrix;
    bool FEffectiveIsIdentity = true;
    // The vertex source of DrawVertices.
    const uint8_t* FSourceBuffer = nullptr;
    int32_t FSourceValueType = 0;
    int32_t FSourceDims = 0;
    int32_t FSourceStride = 0;
};

// The measuring pen: grows Extents by everything drawn and, against a search frame, tells whether
// anything was hit and how close it came to the frame's centre.
class TNullPen : public TCadPen {
public:
    // ViewLocalMatrix is the view's global-to-local matrix (identity for world coordinates).
    explicit TNullPen(const TMatrix4& viewLocalMatrix = IdentityMatrix());

    // False: Extents := (1e12, 1e12, -1e12, -1e12), ready to grow. HasExtents := Value.
    void ResetExtents(bool value);
    // Hit := Value; False also forgets the nearest distance.
    void ResetHit(bool value);
    void SetSearchFrame(const TCadFrame& frame);

    const TCadFrame& SearchFrame() const { return FSearchFrame; }
    // Left and Bottom are the minima, Right and Top the maxima. They start as zeros, so extents that
    // were not reset always include the origin.
    const TCadFrame& Extents() const { return FExtents; }
    bool HasExtents() const { return FHasExtents; }
    bool Hit() const { return FHit; }
    // The squared distance from the search frame's centre to the nearest thing hit.
    double MinDist2() const { return FMinDist2; }
    const TCadPos& Centre() const { return FCentre; }

    void DrawPoint(const TCadPos& p) override;
    void Segment(const TCadPos& p1, const TCadPos& p2) override;

private:
    void Grow(const TCadPos& p);

    TCadFrame FSearchFrame;
    TCadFrame FExtents;
    bool FHit = false;
    bool FHasExtents = false;
    double FMinDist2;
    TCadPos FCentre;
};
