// The circle entity (type code 4).
#pragma once

#include "orvicad/drawing/Drawings.h"

class TDwgCircle : public TEntity {
public:
    TDwgCircle();

    const TVec3& Center() const { return FCenter; }
    double Radius() const { return FRadius; }
    void SetCenter(const TVec3& p);
    void SetRadius(double r);

    void WriteDxf(TDxfWriter& writer) override;
    // WriteDxf reads only the entity and the table items it names.
    bool ReadyForDxfThread() override { return true; }
    int32_t GetTypeCode() const override { return 4; }
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TDwgCircle>(); }
    void Assign(const TEntity* source) override;
    // Grip 0 the centre, 1 the point at angle 0.
    int32_t GetGripCount() const override { return 2; }
    TVec3 GetGripPoint(int32_t index) const override;
    // Grip 0 moves the centre; grip 1 sets the radius to the distance from the centre to the moved grip.
    void MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) override;
    // A dot at the centre when the circumference is under 1.5 pixels, else a polyline of
    // Trunc(pixel circumference / 2) segments (8 to 800; 30 in Mode 3).
    void Draw(const TPaint& paint) override;
    // The centre and the point at angle 0 are transformed; the radius is their distance.
    void TransformGeometry(const TMatrix4& matrix) override;
    void AddSnapSegments(const TCadFrame& frame, TArcList& arcs, TLineList& lines) override;
    void AddMiddlePoints(TPointList& points) override;
    void AddPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList& points,
                                const TCadPos& cursor) override;
    void AddTangentPoints(const TCadPos& from, TPointList& points) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    void UpdateExtents();

    TVec3 FCenter;
    double FRadius = 0;
};
