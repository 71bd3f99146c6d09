// The block insert entity (type code 9): a block placed at a point, turned and scaled uniformly.
#pragma once

#include "orvicad/drawing/Drawings.h"

class TDwgInsBlock : public TEntity {
public:
    // Rotation 0, scale 1, identity matrix, no block.
    TDwgInsBlock();

    const TVec3& InsertPoint() const { return FInsertPoint; }
    TDwgBlock* Block() const { return FBlock; }
    double Rotation() const { return FRotation; }
    double Scale() const { return FScale; }
    uint8_t ExtentsValid() const { return FExtentsValid; }
    // The block index read from a stream, until ResolveBlockIndex replaces it by the block.
    int32_t StoredBlockIndex() const { return FBlockIndex; }

    // Nothing when the value equals the current one within 1e-7.
    void SetRotation(double radians);
    void SetScale(double scale);
    // Nothing when every coordinate equals the current one within 1e-7.
    void SetInsertPoint(const TVec3& p);
    // Nothing for the current block. A block that contains, directly or through its inserts, the block
    // this insert belongs to is refused with ECadError "Блок не может быть вставлен сам в себя".
    void SetBlock(TDwgBlock* block);
    // Translation to the insert point x uniform scale x rotation about Z: a block point is turned,
    // scaled and then moved to the insert point.
    const TMatrix4& GetMatrix() const { return FMatrix; }
    void UpdateMatrix();
    // The block's extents (brought up to date first) mapped by the matrix; nothing without block or for
    // an empty block.
    void UpdateExtents();

    void WriteDxf(TDxfWriter& writer) override;
    // WriteDxf reads only the entity and the table items it names.
    bool ReadyForDxfThread() override { return true; }
    int32_t GetTypeCode() const override { return 9; }
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TDwgInsBlock>(); }
    // Insert point, block, rotation and scale of an insert; a block of another drawing is replaced by
    // this drawing's block of the same name (none when it has none).
    void Assign(const TEntity* source) override;
    // Grip 0 the insert point, then the handlers' grips.
    int32_t GetGripCount() const override;
    TVec3 GetGripPoint(int32_t index) const override;
    void MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) override;
    // The block's entities painted through the insert's matrix, BYBLOCK ones in the insert's colour.
    void Draw(const TPaint& paint) override;
    // In Mode 1 an insert under 3 pixels is a dot of its size, and one whose extents miss the clip
    // frame is not drawn.
    void Paint(const TPaint& paint) override;
    // Moves the insert point and adds the matrix's turn to the rotation and its scale to the scale.
    void TransformGeometry(const TMatrix4& matrix) override;
    void AddInsertionPoints(TPointList& points) override;
    TDwgBlock* InsertedBlock() const override { return FBlock; }
    void ResolveBlockIndex(const TDwgBlockTable& blocks) override;
    void RefreshExtents() override;
    // Only an insert of a block that has extents has any.
    bool HasExtents() const override;
    // Common fields, InsertPoint, the block's table index, Rotation, Scale.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    TVec3 FInsertPoint;
    TDwgBlock* FBlock = nullptr;
    int32_t FBlockIndex = 0;
    double FRotation = 0;
    double FScale = 1.0;
    TMatrix4 FMatrix;
    uint8_t FExtentsValid = 0;
};
