/*
 * Holds a named font symbol with its position, rotation and size, and draws it as a single
 * character. The setters go through ChangeField with a callback that clears FExtentsValid. Assign,
 * TransformGeometry and LoadFromStream write the fields directly and clear the flag themselves.
 * GetExtents refills the cached frame only while the flag is clear.
 */
#include "orvicad/drawing/DwgShape.h"

#include "orvicad/core/CadPen.h"
#include "orvicad/drawing/BoundFrame.h"
#include "orvicad/drawing/DwgEntityUtils.h"
#include "orvicad/symbology/CadFont.h"

#include <cmath>

TDwgShape::TDwgShape() = default;

void TDwgShape::SetPosition(const TVec3& p) {
    ChangeField(FPosition, p, [this] { FExtentsValid = 0; });
}

void TDwgShape::SetName(const QString& name) {
    ChangeField(FName, name, [this] { FExtentsValid = 0; });
}

void TDwgShape::SetRotation(double radians) {
    ChangeField(FRotation, radians, [this] { FExtentsValid = 0; });
}

void TDwgShape::SetSize(double size) {
    ChangeField(FSize, size, [this] { FExtentsValid = 0; });
}

void TDwgShape::Assign(const TEntity* source) {
    TEntity::Assign(source);
    if (const auto* shape = dynamic_cast<const TDwgShape*>(source)) {
        FPosition = shape->FPosition;
        FName = shape->FName;
        FRotation = shape->FRotation;
        FSize = shape->FSize;
    }
    FExtentsValid = 0;
}

TCadFrame TDwgShape::GetExtents() const {
    if (FExtentsValid == 0) {
        FShapeExtents = TBoundFrame().Frame();
        FExtentsValid = 1;
    }
    return FShapeExtents;
}

void TDwgShape::MoveGrip(int32_t, const TVec3&, double dx, double dy) {
    if (dx == 0 && dy == 0)
        return;
    // Z is passed on unchanged, since a grip move is a shift in the plane.
    SetPosition(TVec3{FPosition.X + dx, FPosition.Y + dy, FPosition.Z});
}

void TDwgShape::Draw(const TPaint& paint) {
    if (!paint.Font)
        return;
    const int32_t number = paint.Font->ShapeIndexByName(FName);
    // DrawChar takes an 8-bit code, so a larger number would wrap: 256 would draw character 0.
    if (number < 0 || number > 255)
        return;
    // DrawChar is given no position, so the pen has to stand at the shape's position first.
    paint.Pen->MoveTo(dwgentity::Pos2(FPosition));
    paint.Font->DrawChar(uint8_t(number), *paint.Pen, FSize, FSize, std::sin(FRotation), std::cos(FRotation));
}

void TDwgShape::TransformGeometry(const TMatrix4& matrix) {
    FPosition = TransformVec3(FPosition, matrix);
    FExtentsValid = 0;
}

void TDwgShape::LoadFromStream(TStream& stream) {
    TEntity::LoadFromStream(stream);
    FPosition = ReadPoint3(stream);
    FName = ReadShortString(stream);
    FRotation = ReadDouble(stream);
    FSize = ReadDouble(stream);
    FExtentsValid = 0;
}

// The order of the fields must stay the one LoadFromStream reads, as nothing in the stream marks
// them.
void TDwgShape::SaveToStream(TStream& stream, int32_t version) {
    TEntity::SaveToStream(stream, version);
    WritePoint3(stream, FPosition);
    WriteShortString(stream, FName);
    WriteDouble(stream, FRotation);
    WriteDouble(stream, FSize);
}
