// The solid entity (type code 10): a filled triangle or quadrilateral given by four corners; a
// triangle repeats its third corner as the fourth.
#pragma once

#include "orvicad/drawing/Drawings.h"

class TDwgSolid : public TEntity {
public:
    // All four corners at (0, 0, 0).
    TDwgSolid();
    ~TDwgSolid() override;

    TPosArray& Corners() const { return *FCorners; }
    TDoubleArray& Elevations() const { return *FElevations; }
    // Corner Index (0..3): X, Y from Corners, Z from Elevations. Another index: EListError.
    TVec3 GetCorner(int32_t index) const;
    // Stores the corner and recomputes the extents, without change bracket.
    void SetCorner(int32_t index, const TVec3& p);
    // Corners 2 and 3 coincide within 0.001 in X and in Y.
    bool IsTriangle() const;

    void WriteDxf(TDxfWriter& writer) override;
    // WriteDxf reads only the entity and the table items it names.
    bool ReadyForDxfThread() override { return true; }
    int32_t GetTypeCode() const override { return 10; }
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TDwgSolid>(); }
    void Assign(const TEntity* source) override;
    // 3 for a triangle, else 4; grip i is corner i.
    int32_t GetGripCount() const override { return IsTriangle() ? 3 : 4; }
    TVec3 GetGripPoint(int32_t index) const override;
    // Grip 2 of a triangle moves corners 2 and 3 together; otherwise the one corner moves.
    void MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) override;
    // A solid up to one pixel high or wide is a dot or a line of its size; otherwise (and always in
    // Mode 3) a filled polygon through the corners in their order.
    void Draw(const TPaint& paint) override;
    void TransformGeometry(const TMatrix4& matrix) override;
    // The corners in the order 0, 1, 3, 2, each as a 3D point.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    void UpdateExtents();
    void StoreCorner(int32_t index, const TVec3& p);

    std::unique_ptr<TPosArray> FCorners;
    std::unique_ptr<TDoubleArray> FElevations;
};
