// The clothoid entity (type code 8): a piece of a transition spiral from arc length StartLength to
// EndLength along a spiral that starts at StartPoint in Direction with curvature 0 and has the
// parameter A^2 = EndRadius x EndLength.
#pragma once

#include "orvicad/drawing/Drawings.h"

// The number of polyline steps a clothoid piece is written with in DXF: one per unit of length (at
// least 8), but no more than keep every chord within 0.001 of the spiral; 0 for a piece of no length.
int64_t ClothoidDxfSteps(double startLength, double endLength, double endRadius);

class TDwgClothoid : public TEntity {
public:
    static constexpr int32_t cpDirection = 1;
    static constexpr int32_t cpEndRadius = 2;
    static constexpr int32_t cpEndLength = 3;
    static constexpr int32_t cpStartLength = 4;

    TDwgClothoid();

    const TVec3& StartPoint() const { return FStartPoint; }
    double Direction() const { return FDirection; }
    double EndRadius() const { return FEndRadius; }
    double EndLength() const { return FEndLength; }
    double StartLength() const { return FStartLength; }
    uint8_t ExtentsValid() const { return FExtentsValid; }
    void SetStartPoint(const TVec3& p);
    // Which: 1 Direction, 2 EndRadius, 3 EndLength, 4 StartLength.
    void SetParam(int32_t which, double value);

    // The spiral's point at arc length L. A spiral without parameter (EndRadius or EndLength 0) is
    // taken as the straight line along Direction.
    TCadPos ClothoidPointAt(double l) const;

    void WriteDxf(TDxfWriter& writer) override;
    // WriteDxf reads only the entity and the table items it names.
    bool ReadyForDxfThread() override { return true; }
    int32_t GetTypeCode() const override { return 8; }
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TDwgClothoid>(); }
    void Assign(const TEntity* source) override;
    // Computed on demand: the frame of the piece drawn at fixed resolution.
    TCadFrame GetExtents() const override;
    // Grip 0 the start of the piece.
    int32_t GetGripCount() const override { return 1; }
    TVec3 GetGripPoint(int32_t index) const override;
    // Moves the start point.
    void MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) override;
    // A polyline of Trunc(pixel length / 2) + 1 points, at least 8 steps, at most 800; 30 in Mode 3.
    void Draw(const TPaint& paint) override;
    // Moves the start point, turns the direction and scales the radius and lengths with the matrix.
    void TransformGeometry(const TMatrix4& matrix) override;
    void AddSnapSegments(const TCadFrame& frame, TArcList& arcs, TLineList& lines) override;
    void AddEndPoints(TPointList& points) override;
    void AddMiddlePoints(TPointList& points) override;
    void AddPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList& points,
                                const TCadPos& cursor) override;
    // Common fields, StartPoint, Direction, EndRadius, EndLength, StartLength.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    double Parameter() const { return FEndRadius * FEndLength; }
    // The points Draw passes to the pen.
    void DrawPoints(TCadPen& pen, int32_t mode, double pixelsPerUnit, double scale) const;

    TVec3 FStartPoint;
    double FDirection = 0;
    double FEndRadius = 0;
    double FEndLength = 0;
    double FStartLength = 0;
    mutable uint8_t FExtentsValid = 0;
    mutable TCadFrame FCurveExtents;
};
