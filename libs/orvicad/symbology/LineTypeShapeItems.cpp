/*
 * Reads, writes, copies and scales the primitives a symbol is drawn from. Loading starts in the
 * base class: a fresh item of the same class reads the stream, then the target takes its fields
 * over. For each class the write and read methods must therefore agree on field order, and the
 * take-over must cover every field read, or a loaded value is silently lost. The solid also keeps
 * sizes derived from its corners, which are recomputed after each change.
 */
#include "orvicad/symbology/LineTypeShapeItems.h"

#include "orvicad/symbology/SymbologyStreams.h"
#include "qfc/QfcStreamUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Scales about the origin, so an item lying away from it moves as well as grows.
TLightPos Scaled(const TLightPos& p, double factor) {
    return MakeLightPos(p.X * factor, p.Y * factor);
}

} // namespace

void TShapeItem::LoadFromStream(TStream& stream) {
    // NewInstance gives the dynamic class of this item, which is what makes the static_casts in
    // the TakeOver methods valid. An exception from ReadForm leaves before TakeOver and frees the
    // new item.
    std::unique_ptr<TShapeItem> fresh = NewInstance();
    fresh->ReadForm(stream);
    TakeOver(*fresh);
}

std::unique_ptr<TShapeItem> CreateShapeItem(int32_t kind) {
    // A new item class has to be listed here too, or its kind cannot be created from a stream.
    return symbology::MakeOfKind<TShapeItem, TShapeItemLine, TShapeItemDot, TShapeItemText, TShapeItemArc,
                                 TShapeItemCircle, TShapeItemPolyline, TShapeItemSolid>(kind);
}

// --- line

void TShapeItemLine::SaveToStream(TStream& stream) const {
    // Both ends have the same form, so reading them in another order would raise no error and just
    // reverse the segment.
    WriteLightPos(stream, P2);
    WriteLightPos(stream, P1);
}

void TShapeItemLine::ReadForm(TStream& stream) {
    P2 = ReadLightPos(stream);
    P1 = ReadLightPos(stream);
}

void TShapeItemLine::TakeOver(TShapeItem& source) {
    auto& line = static_cast<TShapeItemLine&>(source);
    P1 = line.P1;
    P2 = line.P2;
}

void TShapeItemLine::Scale(double factor) {
    P1 = Scaled(P1, factor);
    P2 = Scaled(P2, factor);
}

// --- dot

void TShapeItemDot::SaveToStream(TStream& stream) const {
    WriteLightPos(stream, Pos);
}

void TShapeItemDot::ReadForm(TStream& stream) {
    Pos = ReadLightPos(stream);
}

void TShapeItemDot::TakeOver(TShapeItem& source) {
    Pos = static_cast<TShapeItemDot&>(source).Pos;
}

void TShapeItemDot::Scale(double factor) {
    Pos = Scaled(Pos, factor);
}

// --- text

void TShapeItemText::SaveToStream(TStream& stream) const {
    WriteLightPos(stream, Pos);
    WriteStreamAnsiString(stream, Text);
    WriteSingle(stream, Height);
    WriteSingle(stream, Angle);
}

void TShapeItemText::ReadForm(TStream& stream) {
    Pos = ReadLightPos(stream);
    Text = ReadStreamAnsiString(stream);
    Height = float(ReadSingle(stream));
    Angle = float(ReadSingle(stream));
}

void TShapeItemText::TakeOver(TShapeItem& source) {
    auto& text = static_cast<TShapeItemText&>(source);
    Height = text.Height;
    Angle = text.Angle;
    Text = text.Text;
    Pos = text.Pos;
}

void TShapeItemText::Scale(double factor) {
    Pos = Scaled(Pos, factor);
    // Angle stays as it is: a positive uniform factor does not turn the text.
    Height = float(Height * factor);
}

// --- circle and arc

void TShapeItemCircle::SaveToStream(TStream& stream) const {
    WriteSingle(stream, Radius);
    WriteLightPos(stream, Centre);
}

void TShapeItemCircle::ReadForm(TStream& stream) {
    Radius = float(ReadSingle(stream));
    Centre = ReadLightPos(stream);
}

void TShapeItemCircle::TakeOver(TShapeItem& source) {
    auto& circle = static_cast<TShapeItemCircle&>(source);
    Radius = circle.Radius;
    Centre = circle.Centre;
}

void TShapeItemCircle::Scale(double factor) {
    Centre = Scaled(Centre, factor);
    Radius = float(Radius * factor);
}

// Going from 3 pi/2 to pi/2 gives 2 pi - pi = pi. Equal angles give 0, not a full turn. Only one
// turn is added, so a start past the end must be less than a full turn past it.
double ArcSweep(double startAngle, double endAngle) {
    if (endAngle < startAngle)
        return 2 * std::numbers::pi - std::fabs(endAngle - startAngle);
    return endAngle - startAngle;
}

void TShapeItemArc::SaveToStream(TStream& stream) const {
    // The arc's form is the circle's form followed by the two angles, so a change to the circle's
    // form changes the arc's as well.
    TShapeItemCircle::SaveToStream(stream);
    WriteSingle(stream, StartAngle);
    WriteSingle(stream, EndAngle);
}

double TShapeItemArc::Sweep() const {
    return ArcSweep(StartAngle, EndAngle);
}

void TShapeItemArc::ReadForm(TStream& stream) {
    TShapeItemCircle::ReadForm(stream);
    StartAngle = float(ReadSingle(stream));
    EndAngle = float(ReadSingle(stream));
}

void TShapeItemArc::TakeOver(TShapeItem& source) {
    TShapeItemCircle::TakeOver(source);
    auto& arc = static_cast<TShapeItemArc&>(source);
    StartAngle = arc.StartAngle;
    EndAngle = arc.EndAngle;
}

// --- polyline

TShapeItemPolyline::TShapeItemPolyline() : FPoints(std::make_unique<TLightPosArray>()) {}

void TShapeItemPolyline::SaveToStream(TStream& stream) const {
    FPoints->SaveToStream(stream);
}

void TShapeItemPolyline::ReadForm(TStream& stream) {
    FPoints->LoadFromStream(stream);
}

void TShapeItemPolyline::TakeOver(TShapeItem& source) {
    // Fills the existing array instead of replacing the pointer, so a reference obtained from
    // Points() still refers to this item's array after a load.
    FPoints->Assign(static_cast<TShapeItemPolyline&>(source).FPoints.get());
}

void TShapeItemPolyline::Scale(double factor) {
    for (int32_t i = 0; i < FPoints->RowCount(); ++i)
        FPoints->SetPoint(i, Scaled(FPoints->GetPoint(i), factor));
}

// --- solid

TShapeItemSolid::TShapeItemSolid() : FCorners(std::make_unique<TPosArray>()) {
    // The four rows must exist from the start, because corners are set by index and never
    // appended.
    FCorners->SetRowCount(4);
}

TLightPos TShapeItemSolid::GetCorner(int32_t index) const {
    return PosToLightPos(FCorners->GetPos(index));
}

void TShapeItemSolid::SetCorner(int32_t index, const TLightPos& p) {
    FCorners->SetPos(index, LightPosToPos(p));
    UpdateDerived();
}

// Measures the axis-aligned frame, not the edges: corners (0,0), (4,0), (0,2), (4,2) give width 4,
// height 2 and centre (2,1), while a turned solid gets the extents of its frame.
void TShapeItemSolid::UpdateDerived() {
    const TCadFrame frame = FCorners->GetFrame();
    FHeight = float(frame.Top - frame.Bottom);
    FWidth = float(frame.Right - frame.Left);
    FCentre = MakeLightPos((frame.Left + frame.Right) / 2, (frame.Bottom + frame.Top) / 2);
}

// The corners are stored in the order 0, 1, 3, 2: the two long edges' ends side by side.
static constexpr int32_t SolidStreamOrder[4] = {0, 1, 3, 2};

void TShapeItemSolid::SaveToStream(TStream& stream) const {
    for (int32_t corner : SolidStreamOrder)
        WriteLightPos(stream, GetCorner(corner));
}

void TShapeItemSolid::ReadForm(TStream& stream) {
    // Sets the corners directly rather than through SetCorner, so the derived sizes are computed
    // once, when all four are in place.
    for (int32_t corner : SolidStreamOrder)
        FCorners->SetPos(corner, LightPosToPos(ReadLightPos(stream)));
    UpdateDerived();
}

void TShapeItemSolid::TakeOver(TShapeItem& source) {
    FCorners->Assign(static_cast<TShapeItemSolid&>(source).FCorners.get());
    UpdateDerived();
}

void TShapeItemSolid::Scale(double factor) {
    for (int32_t i = 0; i < 4; ++i) {
        // Works on the stored doubles; going through GetCorner would round each corner to single
        // precision at every scaling.
        const TCadPos p = FCorners->GetPos(i);
        FCorners->SetPos(i, TCadPos{p.X * factor, p.Y * factor});
    }
    UpdateDerived();
}
