/*
 * Implements a point entity whose whole geometry is one position, so its extents are a frame of
 * zero size there. Setting, assigning, loading or dragging the point recomputes that frame. Its
 * own grip comes first, and higher grip indexes go to the handlers.
 */
#include "orvicad/drawing/DwgPoint.h"

#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/drawing/DwgEntityUtils.h"

using namespace dwgentity;

TDwgPoint::TDwgPoint() = default;

void TDwgPoint::UpdateExtents() {
    SetExtents(TCadFrame{FPoint.X, FPoint.Y, FPoint.X, FPoint.Y});
}

void TDwgPoint::SetPoint(const TVec3& p) {
    ChangeField(FPoint, p, [this] { UpdateExtents(); });
}

void TDwgPoint::Assign(const TEntity* source) {
    TEntity::Assign(source);
    // A source of another type passes on just the common entity data; the position stays.
    if (const auto* point = dynamic_cast<const TDwgPoint*>(source))
        FPoint = point->FPoint;
    UpdateExtents();
}

int32_t TDwgPoint::GetGripCount() const {
    return GripCountWithHandlers(*this, 1);
}

TVec3 TDwgPoint::GetGripPoint(int32_t index) const {
    const int32_t own = OwnGripCount(*this, 1);
    if (index < own)
        return FPoint;
    return HandlerGrip(*this, index - own);
}

void TDwgPoint::MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) {
    if (dx == 0 && dy == 0)
        return;
    MoveOwnOrHandlerGrip(*this, OwnGripCount(*this, 1), index, pos, dx, dy, [&] {
        FPoint.X += dx;
        FPoint.Y += dy;
        UpdateExtents();
    });
    UpdateExtents();
}

void TDwgPoint::Draw(const TPaint& paint) {
    // Written as a negated test so that NaN is refused along with zero and negative values before
    // the division.
    if (!(paint.PixelsPerUnit > 0))
        return;
    // At 2 pixels per unit the arms reach 2 units, which is 4 pixels.
    const double a = 4 / paint.PixelsPerUnit;
    const double x = FPoint.X, y = FPoint.Y;
    paint.Pen->Line(TCadPos{x - a, y - a}, TCadPos{x + a, y + a});
    paint.Pen->Line(TCadPos{x - a, y + a}, TCadPos{x + a, y - a});
}

bool TDwgPoint::MeetsClipFrame(const TPaint& paint) const {
    TVec3 model;
    paint.Pen->ModelTransform(FPoint.X, FPoint.Y, FPoint.Z, model);
    return PointInFrame(Pos2(model), paint.ClipFrame);
}

void TDwgPoint::TransformGeometry(const TMatrix4& matrix) {
    FPoint = TransformVec3(FPoint, matrix);
}

void TDwgPoint::AddEndPoints(TPointList& points) {
    points.AddPoint(FPoint);
}

void TDwgPoint::LoadFromStream(TStream& stream) {
    TEntity::LoadFromStream(stream);
    // Read in the order SaveToStream writes: entity data, then the point.
    FPoint = ReadPoint3(stream);
    UpdateExtents();
}

void TDwgPoint::SaveToStream(TStream& stream, int32_t version) {
    TEntity::SaveToStream(stream, version);
    WritePoint3(stream, FPoint);
}
