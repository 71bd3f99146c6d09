/*
 * Keeps a segment as two points and derives the rest from them: extents, grips, snap candidates,
 * the drawn stroke and the stored form. The setters, Assign, MoveGrip and loading go through
 * UpdateExtents, which builds a flat X/Y frame, so code that writes the points directly must call
 * it too. Painting, segment snapping and perpendicular feet use the X/Y projection, while end and
 * middle points keep Z.
 */
#include "orvicad/drawing/DwgLine.h"

#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/drawing/DwgEntityUtils.h"

using namespace dwgentity;

TDwgLine::TDwgLine() = default;

void TDwgLine::UpdateExtents() {
    SetExtents(MakeFrame(FStartPoint.X, FStartPoint.Y, FEndPoint.X, FEndPoint.Y));
}

void TDwgLine::SetStartPoint(const TVec3& p) {
    ChangeField(FStartPoint, p, [this] { UpdateExtents(); });
}

void TDwgLine::SetEndPoint(const TVec3& p) {
    ChangeField(FEndPoint, p, [this] { UpdateExtents(); });
}

void TDwgLine::Assign(const TEntity* source) {
    TEntity::Assign(source);
    // For a source of another type the cast gives null, and both points stay as they are.
    if (const auto* line = dynamic_cast<const TDwgLine*>(source)) {
        FStartPoint = line->FStartPoint;
        FEndPoint = line->FEndPoint;
    }
    UpdateExtents();
}

int32_t TDwgLine::GetGripCount() const {
    return GripCountWithHandlers(*this, 2);
}

TVec3 TDwgLine::GetGripPoint(int32_t index) const {
    const int32_t own = OwnGripCount(*this, 2);
    if (index < own)
        return index == 0 ? FStartPoint : FEndPoint;
    // Handler grips are numbered after the line's own, so with 2 own grips index 3 is handler grip
    // 1.
    return HandlerGrip(*this, index - own);
}

void TDwgLine::MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) {
    if (dx != 0 || dy != 0)
        MoveOwnOrHandlerGrip(*this, OwnGripCount(*this, 2), index, pos, dx, dy, [&] {
            // The point is shifted by the offset rather than set to pos, and its Z is kept.
            TVec3& p = index == 0 ? FStartPoint : FEndPoint;
            p.X += dx;
            p.Y += dy;
            UpdateExtents();
        });
    UpdateExtents();
}

void TDwgLine::Draw(const TPaint& paint) {
    paint.Pen->Line(Pos2(FStartPoint), Pos2(FEndPoint));
}

void TDwgLine::TransformGeometry(const TMatrix4& matrix) {
    FStartPoint = TransformVec3(FStartPoint, matrix);
    FEndPoint = TransformVec3(FEndPoint, matrix);
}

void TDwgLine::AddSnapSegments(const TCadFrame& frame, TArcList&, TLineList& lines) {
    TCadPos p1 = Pos2(FStartPoint), p2 = Pos2(FEndPoint);
    // Both ends are local copies, so clipping leaves the entity unchanged; a segment the clip
    // rejects adds nothing.
    if (ClipSegmentToFrame(p1, p2, frame))
        lines.AddLine(TLineRec{p1.X, p1.Y, 0, p2.X, p2.Y, 0});
}

void TDwgLine::AddEndPoints(TPointList& points) {
    points.AddPoint(FStartPoint);
    points.AddPoint(FEndPoint);
}

void TDwgLine::AddMiddlePoints(TPointList& points) {
    points.AddPoint(TVec3{(FStartPoint.X + FEndPoint.X) / 2, (FStartPoint.Y + FEndPoint.Y) / 2,
                          (FStartPoint.Z + FEndPoint.Z) / 2});
}

void TDwgLine::AddPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList& points,
                                      const TCadPos&) {
    TCadPos foot;
    if (PerpendicularFootOnSegment(Pos2(FStartPoint), Pos2(FEndPoint), from, foot) &&
        PointInFrame(foot, frame))
        points.AddPoint(Flat(foot));
}

void TDwgLine::LoadFromStream(TStream& stream) {
    TEntity::LoadFromStream(stream);
    // The order, common fields, start, end, must stay the same as in SaveToStream.
    FStartPoint = ReadPoint3(stream);
    FEndPoint = ReadPoint3(stream);
    UpdateExtents();
}

void TDwgLine::SaveToStream(TStream& stream, int32_t version) {
    TEntity::SaveToStream(stream, version);
    WritePoint3(stream, FStartPoint);
    WritePoint3(stream, FEndPoint);
}
