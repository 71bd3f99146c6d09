// The line entity (type code 1): a segment between two points in space.
#pragma once

#include "orvicad/drawing/Drawings.h"

class TDwgLine : public TEntity {
public:
    TDwgLine();

    const TVec3& StartPoint() const { return FStartPoint; }
    const TVec3& EndPoint() const { return FEndPoint; }
    void SetStartPoint(const TVec3& p);
    void SetEndPoint(const TVec3& p);

    void WriteDxf(TDxfWriter& writer) override;
    // WriteDxf reads only the entity and the table items it names.
    bool ReadyForDxfThread() override { return true; }
    int32_t GetTypeCode() const override { return 1; }
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TDwgLine>(); }
    void Assign(const TEntity* source) override;
    // Grip 0 the start point, 1 the end point, then the handlers' grips.
    int32_t GetGripCount() const override;
    TVec3 GetGripPoint(int32_t index) const override;
    void MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) override;
    void Draw(const TPaint& paint) override;
    // Always: the pen clips the segment.
    bool MeetsClipFrame(const TPaint&) const override { return true; }
    // Both points; the extents stay the transformed old frame.
    void TransformGeometry(const TMatrix4& matrix) override;
    void AddSnapSegments(const TCadFrame& frame, TArcList& arcs, TLineList& lines) override;
    void AddEndPoints(TPointList& points) override;
    void AddMiddlePoints(TPointList& points) override;
    void AddPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList& points,
                                const TCadPos& cursor) override;
    // Common fields, StartPoint, EndPoint.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    void UpdateExtents();

    TVec3 FStartPoint;
    TVec3 FEndPoint;
};
