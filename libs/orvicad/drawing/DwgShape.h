// The shape entity (type code 6): a symbol of a shape font placed at a position. Nothing in the
// program creates shapes; the class reads and keeps the ones that drawing files hold.
#pragma once

#include "orvicad/drawing/Drawings.h"

class TDwgShape : public TEntity {
public:
    TDwgShape();

    const TVec3& Position() const { return FPosition; }
    const QString& Name() const { return FName; }
    double Rotation() const { return FRotation; }
    double Size() const { return FSize; }
    uint8_t ExtentsValid() const { return FExtentsValid; }
    void SetPosition(const TVec3& p);
    void SetName(const QString& name);
    void SetRotation(double radians);
    void SetSize(double size);

    void WriteDxf(TDxfWriter& writer) override;
    // WriteDxf reads only the entity and the table items it names.
    bool ReadyForDxfThread() override { return true; }
    int32_t GetTypeCode() const override { return 6; }
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TDwgShape>(); }
    void Assign(const TEntity* source) override;
    // Computed on demand: the empty frame of a new bound-frame pen, which meets nothing.
    TCadFrame GetExtents() const override;
    // Grip 0 the position.
    int32_t GetGripCount() const override { return 1; }
    TVec3 GetGripPoint(int32_t) const override { return FPosition; }
    // Moves the position whatever the index.
    void MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) override;
    // The paint record's font draws the shape found for Name, when it finds one.
    void Draw(const TPaint& paint) override;
    void TransformGeometry(const TMatrix4& matrix) override;
    // Common fields, Position, Name (short string), Rotation, Size.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    TVec3 FPosition;
    QString FName;
    double FRotation = 0;
    double FSize = 0;
    mutable uint8_t FExtentsValid = 0;
    mutable TCadFrame FShapeExtents;
};
