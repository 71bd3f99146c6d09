/*
 * Places a line of text at a position, measures it, and draws it as glyphs, a box or a bare line
 * depending on its size on screen. GetStyle finds the style, GetWidth measures with that style's
 * font, and the extents, the second grip and the simplified drawing all build on that width. The
 * extents depend on a font that can change without a setter being called, so the font last
 * measured with is remembered and compared before the extents are handed out. Code that writes the
 * fields directly must finish with UpdateExtents.
 */
#include "orvicad/drawing/DwgText.h"

#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/drawing/DwgEntityUtils.h"
#include "orvicad/symbology/FontManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace dwgentity;

namespace {
// A direction in (-pi, pi] turned by a half turn, kept in (-pi, pi].
double TurnedBack(double direction) {
    // The sum lies in (0, 2 pi], so one subtraction is enough: pi / 2 becomes 3 pi / 2 and then
    // -pi / 2, while 0 becomes pi and stays.
    const double turned = direction + std::numbers::pi;
    return turned > std::numbers::pi ? turned - 2 * std::numbers::pi : turned;
}
} // namespace

TDwgText::TDwgText() = default;

// Resolves a missing style on first use: the drawing's current style, else the one named STANDARD.
// The result is kept in FStyle, so a later change of the current style does not affect this text.
// Outside a drawing, or with an empty style table, the result stays null.
TDwgStyle* TDwgText::GetStyle() const {
    if (!FStyle && InDrawing()) {
        const TDrawing* drawing = GetDrawing();
        if (drawing->Styles().Count() > 0) {
            FStyle = drawing->CurrentStyle();
            if (!FStyle)
                FStyle = drawing->Styles().FindStyle(QStringLiteral("STANDARD"));
        }
    }
    return FStyle;
}

double TDwgText::GetWidth() const {
    const TDwgStyle* style = GetStyle();
    if (style && style->Font())
        return style->Font()->GetTextWidth(FText, FHeight, FWidthFactor);
    // Without a font each character counts as height times width factor: 5 characters of height 2
    // and factor 0.8 give 8.
    return FText.length() * FHeight * FWidthFactor;
}

// The alignment is used as a number: 0 starts the text at the position, 1 half a width before it,
// 2 a full width before it. With width 10, alignment 1 and no rotation the text starts 5 to the
// left.
TCadPos TDwgText::BaseStart(double width) const {
    const double shift = width * FAlignment / 2;
    return TCadPos{FPosition.X - std::cos(FRotation) * shift, FPosition.Y - std::sin(FRotation) * shift};
}

// Signed distance along the base line from the position to grip 1. It is negative for right
// alignment, where the grip sits at the start of the text; MoveGrip and TransformGeometry must
// then turn the measured direction by a half turn to get the rotation.
double TDwgText::GripOffset(double width) const {
    switch (FAlignment) {
    case taCenter:
        return width / 2;
    case taRight:
        return -width;
    default:
        return width;
    }
}

TCadFrame TDwgText::GetExtents() const {
    const_cast<TDwgText*>(this)->RefreshExtents();
    return TEntity::GetExtents();
}

// Measures again only when the style now yields another font than the one in FMeasuredFont, which
// keeps repeated GetExtents calls cheap.
void TDwgText::RefreshExtents() {
    const TDwgStyle* style = GetStyle();
    if ((style ? style->Font() : nullptr) != FMeasuredFont)
        UpdateExtents();
}

void TDwgText::UpdateExtents() {
    const TDwgStyle* style = GetStyle();
    FMeasuredFont = style ? style->Font() : nullptr;
    const double w = GetWidth();
    const double shift = w * FAlignment / 2;
    const TCadPos centre = Pos2(FPosition);
    // The box is laid out unrotated, from the base line up to the height, and its corners are then
    // turned about the position. The extents are the upright frame around the turned box, not the
    // box itself.
    const TCadPos corners[4] = {
        {centre.X - shift, centre.Y},
        {centre.X - shift + w, centre.Y},
        {centre.X - shift + w, centre.Y + FHeight},
        {centre.X - shift, centre.Y + FHeight},
    };
    TCadPos turned[4];
    for (int32_t i = 0; i < 4; ++i)
        RotatePoint(centre, corners[i], turned[i], FRotation);
    TCadFrame frame;
    GetPointsFrame(turned, 3, frame);
    SetExtents(frame);
}

void TDwgText::SetPosition(const TVec3& p) {
    ChangeField(FPosition, p, [this] { UpdateExtents(); });
}

void TDwgText::SetRotation(double radians) {
    ChangeField(FRotation, radians, [this] { UpdateExtents(); });
}

void TDwgText::SetObliqueAngle(double radians) {
    ChangeField(FObliqueAngle, radians, [this] { UpdateExtents(); });
}

void TDwgText::SetAlignment(int32_t alignment) {
    ChangeField(FAlignment, alignment, [this] { UpdateExtents(); });
}

void TDwgText::SetHeight(double height) {
    ChangeField(FHeight, height, [this] { UpdateExtents(); });
}

void TDwgText::SetWidthFactor(double factor) {
    ChangeField(FWidthFactor, factor, [this] { UpdateExtents(); });
}

void TDwgText::SetText(const QString& text) {
    ChangeField(FText, text, [this] { UpdateExtents(); });
}

void TDwgText::SetStyle(TDwgStyle* style) {
    FStyle = style;
    UpdateExtents();
}

void TDwgText::RelinkTableItems(const TTableItemMap& map) {
    TEntity::RelinkTableItems(map);
    // A null style is not looked up in the map, so a text without one is left for GetStyle to
    // resolve.
    if (auto it = map.find(FStyle); FStyle && it != map.end())
        SetStyle(static_cast<TDwgStyle*>(it->second));
}

void TDwgText::Assign(const TEntity* source) {
    // Cleared first so that no style of the former state survives when the source is not a text or
    // has no style. UpdateExtents at the end then lets GetStyle choose one.
    FStyle = nullptr;
    TEntity::Assign(source);
    if (const auto* text = dynamic_cast<const TDwgText*>(source)) {
        FRotation = text->FRotation;
        FObliqueAngle = text->FObliqueAngle;
        FAlignment = text->FAlignment;
        FHeight = text->FHeight;
        FWidthFactor = text->FWidthFactor;
        FPosition = text->FPosition;
        FText = text->FText;
        TDwgStyle* style = text->FStyle;
        if (style && text->Collection() && Collection()) {
            // A style pointer can be shared only inside the same collection. Otherwise the style
            // is looked up by caption in this text's own drawing, and a copy is added when there
            // is none. An existing style of that caption is used with its own settings, even if
            // they differ from the source's.
            if (text->Collection() == Collection()) {
                FStyle = style;
            } else {
                TDrawing* drawing = GetDrawing();
                FStyle = drawing->Styles().FindStyle(style->GetCaption());
                if (!FStyle) {
                    FStyle =
                        drawing->Styles().AddStyle(style->GetCaption(), style->FontName(), style->Flags());
                    FStyle->SetFontName(style->FontName());
                    FStyle->SetFlags(style->Flags());
                    FStyle->SetHeight(style->Height());
                    FStyle->SetWidthFactor(style->WidthFactor());
                    FStyle->SetObliqueAngle(style->ObliqueAngle());
                }
            }
        }
    }
    UpdateExtents();
}

TVec3 TDwgText::GetGripPoint(int32_t index) const {
    if (index == 0)
        return FPosition;
    const double t = GripOffset(GetWidth());
    return TVec3{FPosition.X + std::cos(FRotation) * t, FPosition.Y + std::sin(FRotation) * t, FPosition.Z};
}

void TDwgText::MoveGrip(int32_t index, const TVec3&, double dx, double dy) {
    BeginChange();
    if (index == 1) {
        const TVec3 grip = GetGripPoint(1);
        // Only the direction to the moved grip counts, so dragging it turns the text without
        // stretching it. For right alignment, a grip straight to the left of the position gives
        // pi, which TurnedBack makes 0.
        double rotation = std::atan2(grip.Y + dy - FPosition.Y, grip.X + dx - FPosition.X);
        if (FAlignment == taRight)
            rotation = TurnedBack(rotation);
        FRotation = rotation;
    } else if (index == 0) {
        FPosition.X += dx;
        FPosition.Y += dy;
    }
    UpdateExtents();
    EndChange();
}

void TDwgText::Draw(const TPaint& paint) {
    if (FText.isEmpty())
        return;
    TCadPen* pen = paint.Pen;
    const double h = FHeight * paint.Scale * paint.PixelsPerUnit;
    // Above 4 pixels, or in Mode 3, the glyphs are drawn. Outside Mode 3, a height over 2 and up
    // to 4 gives a box, and a smaller one just the base line: height 2.5 at 1.2 pixels per unit
    // and scale 1 is 3 pixels, hence a box.
    if (paint.Mode == 3 || h > 4) {
        const TDwgStyle* style = GetStyle();
        // The default font stands in only when there is no style; a style without a font draws
        // nothing here.
        TCadFont* font = style ? style->Font() : GetFontManager()->GetDefaultFont();
        if (font)
            font->DrawText(FText, *pen, Pos2(FPosition), FRotation, FHeight, FWidthFactor, FObliqueAngle,
                           FAlignment);
        return;
    }
    const double w = GetWidth();
    const double c = std::cos(FRotation), s = std::sin(FRotation);
    const TCadPos l0 = BaseStart(w);
    const TCadPos l1{l0.X + c * w, l0.Y + s * w};
    pen->MoveTo(l0);
    pen->LineTo(l1);
    if (h > 2) {
        // (-s, c) is the base line's direction turned a quarter turn counter-clockwise, so the box
        // rises on the side of the letters.
        pen->LineTo(TCadPos{l1.X - s * FHeight, l1.Y + c * FHeight});
        pen->LineTo(TCadPos{l0.X - s * FHeight, l0.Y + c * FHeight});
        pen->LineTo(l0);
    }
}

void TDwgText::TransformGeometry(const TMatrix4& matrix) {
    // A text without width (empty, or not measurable in its font) is turned and scaled by a unit step
    // along its base line instead of its far end.
    double t = GripOffset(GetWidth());
    if (t == 0)
        t = FAlignment == taRight ? -1 : 1;
    // Must be computed from the old position and rotation, before either is overwritten.
    const TVec3 far{FPosition.X + std::cos(FRotation) * t, FPosition.Y + std::sin(FRotation) * t,
                    FPosition.Z};
    const double d0 = std::fabs(t);
    const TVec3 position = TransformVec3(FPosition, matrix);
    const TVec3 grip = TransformVec3(far, matrix);
    FPosition = position;
    // The height grows by the stretch along the base line: a matrix that scales by 3 takes a step
    // of 10 to 30 and triples the height. The width factor stays, as the width already follows the
    // height.
    FHeight = FHeight * Distance(Pos2(position), Pos2(grip)) / d0;
    double rotation = std::atan2(grip.Y - position.Y, grip.X - position.X);
    if (t < 0)
        rotation = TurnedBack(rotation);
    FRotation = rotation;
    UpdateExtents();
}

void TDwgText::AddEndPoints(TPointList& points) {
    points.AddPoint(FPosition);
}

void TDwgText::LoadFromStream(TStream& stream) {
    TEntity::LoadFromStream(stream);
    FRotation = ReadDouble(stream);
    FObliqueAngle = ReadDouble(stream);
    FAlignment = ReadInt32(stream);
    FHeight = ReadDouble(stream);
    FWidthFactor = ReadDouble(stream);
    FText = ReadShortString(stream);
    FPosition = ReadPoint3(stream);
    FStyle = nullptr;
    TDrawing* drawing = GetDrawing();
    if (drawing->ReadVersion() > 8) {
        const int32_t index = ReadInt32(stream);
        // -1 stands for no style; FStyle then stays null and GetStyle resolves it, at the latest
        // in UpdateExtents below.
        if (index != -1)
            FStyle = drawing->Styles().GetStyle(index);
    }
    UpdateExtents();
}

void TDwgText::SaveToStream(TStream& stream, int32_t version) {
    TEntity::SaveToStream(stream, version);
    WriteDouble(stream, FRotation);
    WriteDouble(stream, FObliqueAngle);
    WriteInt32(stream, FAlignment);
    WriteDouble(stream, FHeight);
    WriteDouble(stream, FWidthFactor);
    WriteShortString(stream, FText);
    WritePoint3(stream, FPosition);
    // Versions 1 to 8 get no style index, matching LoadFromStream, which reads one only above 8.
    // Writing it there would shift everything read after this text.
    if (version == 0 || version > 8) {
        // A missing style, a negative index or an exception while finding it is stored as 0, so
        // saving goes on and -1 is not written.
        int32_t index = 0;
        try {
            if (const TDwgStyle* style = GetStyle())
                index = std::max(style->GetIndex(), 0);
        } catch (...) {
            index = 0;
        }
        WriteInt32(stream, index);
    }
}
