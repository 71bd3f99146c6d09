// The point entity (type code 2), drawn as a small diagonal cross of fixed pixel size.
#pragma once

#include "orvicad/drawing/Drawings.h"

class TDwgPoint : public TEntity {
public:
    TDwgPoint();

    const TVec3& Point() const { return FPoint; }
    void SetPoint(const TVec3& p);

    void WriteDxf(TDxfWriter& writer) override;
    // WriteDxf reads only the entity and the table items it names.
    bool ReadyForDxfThread() override { return true; }
    int32_t GetTypeCode() const override { return 2; }
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TDwgPoint>(); }
    void Assign(const TEntity* source) override;
    // Grip 0 the point, then the handlers' grips.
    int32_t GetGripCount() const override;
    TVec3 GetGripPoint(int32_t index) const override;
    void MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) override;
    // Two diagonals through the point reaching 4 pixels from it in X and Y, whatever the scale.
    void Draw(const TPaint& paint) override;
    // The point (in model space) inside ClipFrame.
    bool MeetsClipFrame(const TPaint& paint) const override;
    void TransformGeometry(const TMatrix4& matrix) override;
    void AddEndPoints(TPointList& points) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    void UpdateExtents();

    TVec3 FPoint;
};
