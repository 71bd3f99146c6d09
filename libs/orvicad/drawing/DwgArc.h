// The arc entity (type code 7): a circular arc running counter-clockwise from its start to its end
// angle; both angles are kept in [0, 2pi).
#pragma once

#include "orvicad/drawing/Drawings.h"

class TDwgArc : public TEntity {
public:
    static constexpr int32_t aStart = 1;
    static constexpr int32_t aEnd = 2;

    TDwgArc();

    const TVec3& Center() const { return FCenter; }
    double Radius() const { return FRadius; }
    double StartAngle() const { return FStartAngle; }
    double EndAngle() const { return FEndAngle; }
    uint8_t GripCacheInUse() const { return FGripCacheInUse; }
    void SetCenter(const TVec3& p);
    void SetRadius(double r);
    // Which 1 sets the start angle, 2 the end angle; the value is normalised to [0, 2pi).
    void SetAngle(int32_t which, double radians);
    // The sweep from the start to the end angle, in [0, 2pi).
    double Sweep() const;

    void WriteDxf(TDxfWriter& writer) override;
    // WriteDxf reads only the entity and the table items it names.
    bool ReadyForDxfThread() override { return true; }
    int32_t GetTypeCode() const override { return 7; }
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TDwgArc>(); }
    void Assign(const TEntity* source) override;
    // Grip 0 the end point, 1 the middle point, 2 the start point (with the centre's Z); read from the
    // grip cache while the arc is being edited and its grips were moved.
    int32_t GetGripCount() const override { return 3; }
    TVec3 GetGripPoint(int32_t index) const override;
    // Moves the cached grip and makes the arc pass through the three cached grips.
    void MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) override;
    void BeginGripEdit() override;
    void EndGripEdit() override;
    // A dot at the angle-0 point when the radius is under 1.5 pixels, else a polyline of
    // Trunc(pixel arc length / 2) segments (3 to 800; 30 in Mode 3).
    void Draw(const TPaint& paint) override;
    // The arc through the three transformed grip points; unchanged when they admit no arc.
    void TransformGeometry(const TMatrix4& matrix) override;
    void AddSnapSegments(const TCadFrame& frame, TArcList& arcs, TLineList& lines) override;
    void AddEndPoints(TPointList& points) override;
    void AddMiddlePoints(TPointList& points) override;
    void AddPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList& points,
                                const TCadPos& cursor) override;
    void AddTangentPoints(const TCadPos& from, TPointList& points) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    void UpdateExtents();
    TVec3 PointAt(double angle) const;
    // The grip points from the geometry, not from the cache.
    TVec3 OwnGrip(int32_t index) const;
    // Replaces the geometry by the arc through three points; false when there is none.
    bool SetByThreePoints(const TCadPos& p1, const TCadPos& p2, const TCadPos& p3);

    TVec3 FCenter;
    double FRadius = 0;
    double FStartAngle = 0;
    double FEndAngle = 0;
    uint8_t FGripCacheInUse = 0;
};
