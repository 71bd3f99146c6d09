/*
 * Keeps four corners split over two parallel arrays, X and Y in FCorners and Z in FElevations,
 * with the same index for the same corner. StoreCorner writes both arrays and leaves the extents
 * alone, so code that changes several corners calls UpdateExtents once at the end. Draw depends on
 * those extents to choose between a dot, a line and the full polygon. Loading and saving both walk
 * StoredOrder.
 */
#include "orvicad/drawing/DwgSolid.h"

#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/drawing/DwgEntityUtils.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <cmath>

using namespace dwgentity;

namespace {
constexpr int32_t CornerCount = 4;
// The stored order of the corners (the order of DXF solids).
constexpr int32_t StoredOrder[CornerCount] = {0, 1, 3, 2};
} // namespace

TDwgSolid::TDwgSolid()
    : FCorners(std::make_unique<TPosArray>()), FElevations(std::make_unique<TDoubleArray>()) {
    // Both arrays get their four entries here, because StoreCorner replaces entries by index and
    // does not add them.
    for (int32_t i = 0; i < CornerCount; ++i) {
        FCorners->AddPos(TCadPos{});
        FElevations->AddValue(0);
    }
}

TDwgSolid::~TDwgSolid() = default;

TVec3 TDwgSolid::GetCorner(int32_t index) const {
    if (index < 0 || index >= CornerCount)
        throw EListError(ListIndexError(index));
    const TCadPos p = FCorners->GetPos(index);
    return TVec3{p.X, p.Y, FElevations->GetValue(index)};
}

void TDwgSolid::StoreCorner(int32_t index, const TVec3& p) {
    if (index < 0 || index >= CornerCount)
        throw EListError(ListIndexError(index));
    FCorners->SetPos(index, TCadPos{p.X, p.Y});
    FElevations->SetValue(index, p.Z);
}

void TDwgSolid::SetCorner(int32_t index, const TVec3& p) {
    StoreCorner(index, p);
    UpdateExtents();
}

// Elevations are not compared: corners 2 and 3 at the same X and Y make a triangle even when their
// Z differs.
bool TDwgSolid::IsTriangle() const {
    const TCadPos c2 = FCorners->GetPos(2), c3 = FCorners->GetPos(3);
    return std::fabs(c2.X - c3.X) < CadEpsilon && std::fabs(c2.Y - c3.Y) < CadEpsilon;
}

void TDwgSolid::UpdateExtents() {
    TCadFrame frame = FCorners->GetFrame();
    SetExtents(frame);
}

void TDwgSolid::Assign(const TEntity* source) {
    TEntity::Assign(source);
    // A source that is not a solid leaves the corners as they were.
    if (const auto* solid = dynamic_cast<const TDwgSolid*>(source))
        for (int32_t i = 0; i < CornerCount; ++i)
            StoreCorner(i, solid->GetCorner(i));
    UpdateExtents();
}

TVec3 TDwgSolid::GetGripPoint(int32_t index) const {
    return GetCorner(index);
}

void TDwgSolid::MoveGrip(int32_t index, const TVec3&, double dx, double dy) {
    if (dx == 0 && dy == 0)
        return;
    // For a triangle the count is 3, so index 3 is ignored here although corner 3 exists.
    if (index < 0 || index >= GetGripCount())
        return;
    BeginChange();
    TVec3 corner = GetCorner(index);
    corner.X += dx;
    corner.Y += dy;
    // The triangle test has to come before corner 2 is stored, since moving corner 2 alone would
    // already make the two differ. Corner 3 receives the whole point, so it also takes over corner
    // 2's elevation.
    if (index == 2 && IsTriangle())
        StoreCorner(3, corner);
    StoreCorner(index, corner);
    UpdateExtents();
    EndChange();
}

void TDwgSolid::Draw(const TPaint& paint) {
    TCadPen* pen = paint.Pen;
    const TCadFrame e = Extents();
    if (paint.Mode != 3) {
        // Sizes on screen: an insert with a negative scale mirrors the solid, it does not make it small.
        const double scale = std::fabs(paint.Scale);
        const double h = (e.Top - e.Bottom) * paint.PixelsPerUnit * scale;
        const double w = (e.Right - e.Left) * paint.PixelsPerUnit * scale;
        const double midX = (e.Left + e.Right) / 2, midY = (e.Bottom + e.Top) / 2;
        // A size at most one pixel gives a pen width of 0 or 1; a size that is not a number draws the
        // solid as a point of width 0.
        auto width = [](double size) { return size > 0 ? 1 : 0; };
        // Written as !(x > 1) instead of x <= 1 so that a NaN size counts as thin and does not
        // reach the polygon. A solid 30 pixels wide and 0.4 high passes this test and becomes a
        // horizontal line of pen width 1 through the middle of its extents.
        if (!(h > 1) && !(w > 1)) {
            pen->SetWidth(width((h + w) / 2));
            pen->PlotPoint(TCadPos{midX, midY});
            return;
        }
        if (!(h > 1)) {
            pen->SetWidth(width(h));
            pen->Line(TCadPos{e.Left, midY}, TCadPos{e.Right, midY});
            return;
        }
        if (!(w > 1)) {
            pen->SetWidth(width(w));
            pen->Line(TCadPos{midX, e.Bottom}, TCadPos{midX, e.Top});
            return;
        }
    }
    // X and Y alternate: corner 2 lies at xy[4] and xy[5].
    double xy[2 * CornerCount];
    for (int32_t i = 0; i < CornerCount; ++i) {
        const TCadPos p = FCorners->GetPos(i);
        xy[2 * i] = p.X;
        xy[2 * i + 1] = p.Y;
    }
    pen->DrawVertices(xy, CornerCount, 0, 2, TCadPen::vtDouble, TCadPen::dkPolygon);
}

void TDwgSolid::TransformGeometry(const TMatrix4& matrix) {
    for (int32_t i = 0; i < CornerCount; ++i)
        StoreCorner(i, TransformVec3(GetCorner(i), matrix));
    UpdateExtents();
}

void TDwgSolid::LoadFromStream(TStream& stream) {
    TEntity::LoadFromStream(stream);
    // The third point in the stream is corner 3 and the fourth is corner 2. Reading them as 0, 1,
    // 2, 3 would swap the last two corners and make the outline of a square cross itself.
    for (int32_t index : StoredOrder)
        StoreCorner(index, ReadPoint3(stream));
    UpdateExtents();
}

void TDwgSolid::SaveToStream(TStream& stream, int32_t version) {
    TEntity::SaveToStream(stream, version);
    for (int32_t index : StoredOrder)
        WritePoint3(stream, GetCorner(index));
}
