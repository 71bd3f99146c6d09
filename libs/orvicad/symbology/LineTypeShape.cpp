/*
 * Implements the elements a line mask is built from: their stored forms, the bounds and scaling of
 * symbols, and the conversion of symbols into light segments or drawing entities. Loading runs in
 * two stages for every element class: ReadForm fills a fresh object, then TakeOver moves its
 * values into the target. Symbol items are told apart by kind number in separate switches for
 * bounds, light primitives and entities, so a new kind has to be considered in each of them.
 * Placed copies are held as parallel position and direction arrays beside one shared symbol.
 */
#include "orvicad/symbology/LineTypeShape.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/OwnedItems.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/symbology/FontManager.h"
#include "orvicad/symbology/SymbologyStreams.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;
// The smallest stored item: its kind and a dot.
constexpr int64_t MinItemBytes = 4 + 8;

// Collects points into a bounding frame.
struct TFrameCollector {
    bool Any = false;
    TCadFrame Frame;
    void Add(double x, double y) {
        if (!Any) {
            // The first point becomes the whole frame. Growing a zero frame instead would pull the
            // origin in: points (5,5) and (7,9) would then give Left 0 rather than 5.
            Frame = TCadFrame{x, y, x, y};
            Any = true;
            return;
        }
        Frame.Left = std::min(Frame.Left, x);
        Frame.Right = std::max(Frame.Right, x);
        Frame.Bottom = std::min(Frame.Bottom, y);
        Frame.Top = std::max(Frame.Top, y);
    }
    void Add(const TLightPos& p) { Add(p.X, p.Y); }
};

TCadPos PointOnCircle(const TCadPos& centre, double radius, double angle) {
    return TCadPos{centre.X + radius * std::cos(angle), centre.Y + radius * std::sin(angle)};
}

TVec3 Vec(const TCadPos& p) {
    return TVec3{p.X, p.Y, 0};
}

TVec3 Vec(const TLightPos& p) {
    return TVec3{p.X, p.Y, 0};
}

TDwgVertex Vertex(const TCadPos& p, double bulge) {
    TDwgVertex v;
    v.X = p.X;
    v.Y = p.Y;
    v.Bulge = bulge;
    return v;
}

std::unique_ptr<TDwgPolyLine> Polyline(double width) {
    auto polyline = std::make_unique<TDwgPolyLine>();
    polyline->SetWidth(width);
    return polyline;
}

// A closed polyline of two half-circle vertices: a ring of the given width, a filled disc when the
// width is twice the distance between the vertices.
std::unique_ptr<TDwgPolyLine> Ring(const TCadPos& centre, double radius, double width) {
    auto ring = Polyline(width);
    // A bulge is the tangent of a quarter of the arc's angle, so a half circle has tan 45 degrees
    // = 1. The second vertex's bulge shapes the closing segment, which is why the closed flag is
    // needed for a full ring.
    ring->Vertices().AddVertex(Vertex(TCadPos{centre.X - radius, centre.Y}, 1.0));
    ring->Vertices().AddVertex(Vertex(TCadPos{centre.X + radius, centre.Y}, 1.0));
    ring->SetFlag(TDwgPolyLine::plClosed, true);
    return ring;
}

// The counter-clockwise arc as a polyline: one bulged vertex up to a half circle, two above.
std::unique_ptr<TDwgPolyLine> ArcPolyline(const TCadPos& centre, double radius, double start, double sweep,
                                          double width) {
    auto arc = Polyline(width);
    const TCadPos first = PointOnCircle(centre, radius, start);
    const TCadPos last = PointOnCircle(centre, radius, start + sweep);
    // A bulge is measured against the chord, which shrinks to nothing as the sweep nears a full
    // turn, so larger arcs are split in half. A sweep of 270 degrees becomes two arcs of 135, with
    // their middle points at 67.5 and 202.5 degrees from the start.
    if (sweep <= std::numbers::pi) {
        const TCadPos mid = PointOnCircle(centre, radius, start + sweep / 2);
        arc->Vertices().AddVertex(Vertex(first, BulgeFromSagitta(first, mid, last)));
    } else {
        const TCadPos half = PointOnCircle(centre, radius, start + sweep / 2);
        const TCadPos q1 = PointOnCircle(centre, radius, start + sweep / 4);
        const TCadPos q3 = PointOnCircle(centre, radius, start + 3 * sweep / 4);
        arc->Vertices().AddVertex(Vertex(first, BulgeFromSagitta(first, q1, half)));
        arc->Vertices().AddVertex(Vertex(half, BulgeFromSagitta(half, q3, last)));
    }
    arc->Vertices().AddVertex(Vertex(last, 0));
    return arc;
}

using TEntityList = std::vector<std::unique_ptr<TEntity>>;

// The entities of one item (see TShapeHardShape::ToEntities).
void ItemToEntities(const TShapeItem& item, double width, TEntityList& out) {
    // A symbol with a width needs polylines, because the plain line, arc and circle entities made
    // below are given none. Texts and solids ignore the width, and polyline items become polylines
    // either way.
    const bool wide = width != 0;
    std::unique_ptr<TEntity> entity;
    switch (item.GetKind()) {
    case TShapeItemLine::Kind: {
        const auto& line = static_cast<const TShapeItemLine&>(item);
        if (wide) {
            auto polyline = Polyline(width);
            // The line runs from P2 to P1, the same direction ToLightPrimitives gives it.
            polyline->Vertices().AddVertex(Vertex(LightPosToPos(line.P2), 0));
            polyline->Vertices().AddVertex(Vertex(LightPosToPos(line.P1), 0));
            entity = std::move(polyline);
        } else {
            auto dwgLine = std::make_unique<TDwgLine>();
            dwgLine->SetStartPoint(Vec(line.P2));
            dwgLine->SetEndPoint(Vec(line.P1));
            entity = std::move(dwgLine);
        }
        break;
    }
    case TShapeItemDot::Kind: {
        const auto& dot = static_cast<const TShapeItemDot&>(item);
        if (wide) {
            // The ring's stroke reaches a quarter width to each side of its radius, which fills a
            // disc as wide as the symbol's lines: for width 2 the radius is 0.5 and the stroke 1,
            // covering distances 0 to 1 from the centre.
            entity = Ring(LightPosToPos(dot.Pos), width / 4, width / 2);
        } else {
            auto dwgLine = std::make_unique<TDwgLine>();
            // Without a width the dot becomes a line of zero length, both ends at the same point.
            dwgLine->SetStartPoint(Vec(dot.Pos));
            dwgLine->SetEndPoint(Vec(dot.Pos));
            entity = std::move(dwgLine);
        }
        break;
    }
    case TShapeItemText::Kind: {
        const auto& text = static_cast<const TShapeItemText&>(item);
        auto dwgText = std::make_unique<TDwgText>();
        dwgText->SetText(text.Text);
        dwgText->SetRotation(text.Angle);
        dwgText->SetAlignment(TDwgText::taLeft);
        dwgText->SetHeight(text.Height);
        dwgText->SetPosition(Vec(text.Pos));
        dwgText->SetWidthFactor(1.0);
        entity = std::move(dwgText);
        break;
    }
    case TShapeItemArc::Kind: {
        const auto& arc = static_cast<const TShapeItemArc&>(item);
        if (wide) {
            entity = ArcPolyline(LightPosToPos(arc.Centre), arc.Radius, arc.StartAngle, arc.Sweep(), width);
        } else {
            auto dwgArc = std::make_unique<TDwgArc>();
            dwgArc->SetCenter(Vec(arc.Centre));
            dwgArc->SetRadius(arc.Radius);
            dwgArc->SetAngle(TDwgArc::aStart, arc.StartAngle);
            dwgArc->SetAngle(TDwgArc::aEnd, arc.EndAngle);
            entity = std::move(dwgArc);
        }
        break;
    }
    case TShapeItemCircle::Kind: {
        const auto& circle = static_cast<const TShapeItemCircle&>(item);
        if (wide) {
            entity = Ring(LightPosToPos(circle.Centre), circle.Radius, width);
        } else {
            auto dwgCircle = std::make_unique<TDwgCircle>();
            dwgCircle->SetCenter(Vec(circle.Centre));
            dwgCircle->SetRadius(circle.Radius);
            entity = std::move(dwgCircle);
        }
        break;
    }
    case TShapeItemPolyline::Kind: {
        const auto& source = static_cast<const TShapeItemPolyline&>(item);
        auto polyline = Polyline(width);
        for (int32_t i = 0; i < source.PointCount(); ++i)
            polyline->Vertices().AddVertex(Vertex(LightPosToPos(source.GetPoint(i)), 0));
        entity = std::move(polyline);
        break;
    }
    case TShapeItemSolid::Kind: {
        const auto& solid = static_cast<const TShapeItemSolid&>(item);
        auto dwgSolid = std::make_unique<TDwgSolid>();
        for (int32_t i = 0; i < 4; ++i)
            dwgSolid->SetCorner(i, Vec(solid.Corners().GetPos(i)));
        entity = std::move(dwgSolid);
        break;
    }
    default:
        // An unknown kind leaves here because entity is still null and the colour call below would
        // dereference it.
        return;
    }
    // Every entity takes its colour from the block reference that shows it; the element's own
    // Color is not passed on here.
    entity->SetColor(clByBlock);
    out.push_back(std::move(entity));
}

TEntityList EntitiesOf(const TShapeHardShape& shape, int32_t scaleDenominator) {
    // Width is in paper millimetres and the result in drawing metres: 0.5 mm at 1:500 gives 500 *
    // 0.5 / 1000 = 0.25. The double operand keeps the division from truncating.
    const double width = scaleDenominator * shape.Width / 1000;
    TEntityList entities;
    for (int32_t i = 0; i < shape.Count(); ++i)
        ItemToEntities(*shape.GetItem(i), width, entities);
    return entities;
}

} // namespace

// --- common element part

void TCustomShape::SaveToStream(TStream& stream) const {
    // The order of these three fields is the stream form itself. Derived classes write this part
    // first and then append their own, and each ReadForm must follow the same order.
    WriteStreamDouble(stream, Width);
    WriteStreamInt32(stream, Color);
    WriteStreamDouble(stream, Gap);
}

void TCustomShape::LoadFromStream(TStream& stream) {
    // NewInstance supplies an object for the derived ReadForm to fill. If a read throws, that
    // object is destroyed and this one keeps its old values; TakeOver runs only after the complete
    // form has been read.
    std::unique_ptr<TCustomShape> fresh = NewInstance();
    fresh->ReadForm(stream);
    TakeOver(*fresh);
}

void TCustomShape::ReadForm(TStream& stream) {
    Width = ReadStreamDouble(stream);
    Color = ReadStreamInt32(stream);
    Gap = ReadStreamDouble(stream);
}

// Overrides must call their base and cover every field their ReadForm fills, or a loaded value is
// silently dropped. They cast source to their own class without a check, so it must be an object
// of that class, as LoadFromStream expects from NewInstance.
void TCustomShape::TakeOver(TCustomShape& source) {
    Width = source.Width;
    Color = source.Color;
    Gap = source.Gap;
}

// --- dash and stroke

void TShapeLine::SaveToStream(TStream& stream) const {
    TCustomShape::SaveToStream(stream);
    WriteStreamDouble(stream, Length);
}

void TShapeLine::ReadForm(TStream& stream) {
    TCustomShape::ReadForm(stream);
    Length = ReadStreamDouble(stream);
}

void TShapeLine::TakeOver(TCustomShape& source) {
    TCustomShape::TakeOver(source);
    Length = static_cast<TShapeLine&>(source).Length;
}

void TShapeStroke::SaveToStream(TStream& stream) const {
    TCustomShape::SaveToStream(stream);
    WriteStreamDouble(stream, Above);
    WriteStreamDouble(stream, Below);
}

void TShapeStroke::ReadForm(TStream& stream) {
    TCustomShape::ReadForm(stream);
    Above = ReadStreamDouble(stream);
    Below = ReadStreamDouble(stream);
}

void TShapeStroke::TakeOver(TCustomShape& source) {
    TCustomShape::TakeOver(source);
    auto& stroke = static_cast<TShapeStroke&>(source);
    Above = stroke.Above;
    Below = stroke.Below;
}

// --- symbol

TShapeItem* TShapeHardShape::AddItem(std::unique_ptr<TShapeItem> item) {
    // Ownership passes to the list and the returned pointer is only for filling the item in.
    // Bounds are not updated here, so CalcBounds has to run after the items are set.
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

TShapeItem* TShapeHardShape::GetItem(int32_t index) const {
    return OwnedItemAt(FItems, index);
}

void TShapeHardShape::SaveToStream(TStream& stream) const {
    TCustomShape::SaveToStream(stream);
    // The symbol part carries its own version number, 1, placed after the common element part;
    // ReadForm refuses a higher one before reading anything that depends on it.
    WriteStreamInt32(stream, 1);
    WriteStreamByte(stream, AlignToLine ? 1 : 0);
    WriteStreamInt32(stream, Count());
    for (const auto& item : FItems) {
        WriteStreamInt32(stream, item->GetKind());
        item->SaveToStream(stream);
    }
    // The frame goes out as left, bottom, right, top, the order in which ReadForm puts the four
    // values back. Bounds are stored and not recalculated on loading, so the symbol keeps its
    // measured width even where other fonts are present.
    const double bounds[4] = {Bounds.Left, Bounds.Bottom, Bounds.Right, Bounds.Top};
    stream.WriteBuffer(bounds, sizeof bounds);
}

void TShapeHardShape::ReadForm(TStream& stream) {
    TCustomShape::ReadForm(stream);
    if (ReadStreamInt32(stream) > 1)
        throw ECadError(orvicadmsg::ShapeVersion());
    AlignToLine = ReadStreamByte(stream) != 0;
    // Only the kind is read inside the callback, to create the item. A null item means an unknown
    // kind, whose length in the stream cannot be known, so reading cannot go on past it.
    FItems = symbology::ReadItems<TShapeItem>(stream, MinItemBytes, [](TStream& s) {
        std::unique_ptr<TShapeItem> item = CreateShapeItem(ReadStreamInt32(s));
        if (!item)
            throw ECadError(orvicadmsg::ShapeVersion());
        return item;
    });
    double bounds[4];
    stream.ReadBuffer(bounds, sizeof bounds);
    Bounds = TCadFrame{bounds[0], bounds[1], bounds[2], bounds[3]};
}

void TShapeHardShape::TakeOver(TCustomShape& source) {
    TCustomShape::TakeOver(source);
    auto& shape = static_cast<TShapeHardShape&>(source);
    AlignToLine = shape.AlignToLine;
    Bounds = shape.Bounds;
    // Swapping moves the items without copying them. The old items end up in source and are freed
    // with it when LoadFromStream returns.
    FItems.swap(shape.FItems);
}

// Rebuilds Bounds from the geometry of the items alone; the line width adds no margin.
// TLineMask::PatternLength uses the resulting width, so changing items without calling this also
// leaves the spacing of the pattern out of date.
void TShapeHardShape::CalcBounds() {
    TFrameCollector frame;
    for (const auto& item : FItems) {
        switch (item->GetKind()) {
        case TShapeItemLine::Kind: {
            const auto& line = static_cast<const TShapeItemLine&>(*item);
            frame.Add(line.P1);
            frame.Add(line.P2);
            break;
        }
        case TShapeItemDot::Kind:
            frame.Add(static_cast<const TShapeItemDot&>(*item).Pos);
            break;
        case TShapeItemPolyline::Kind: {
            const auto& polyline = static_cast<const TShapeItemPolyline&>(*item);
            for (int32_t i = 0; i < polyline.PointCount(); ++i)
                frame.Add(polyline.GetPoint(i));
            break;
        }
        case TShapeItemSolid::Kind: {
            const auto& solid = static_cast<const TShapeItemSolid&>(*item);
            for (int32_t i = 0; i < 4; ++i) {
                const TCadPos p = solid.Corners().GetPos(i);
                frame.Add(p.X, p.Y);
            }
            break;
        }
        case TShapeItemCircle::Kind: {
            const auto& circle = static_cast<const TShapeItemCircle&>(*item);
            // The casts make the sums run in double precision, so a small radius is not rounded
            // away beside a large single-precision centre. Two opposite corners are enough to
            // frame the circle.
            frame.Add(circle.Centre.X - double(circle.Radius), circle.Centre.Y - double(circle.Radius));
            frame.Add(circle.Centre.X + double(circle.Radius), circle.Centre.Y + double(circle.Radius));
            break;
        }
        case TShapeItemArc::Kind: {
            const auto& arc = static_cast<const TShapeItemArc&>(*item);
            TCadFrame f;
            // The arc's frame is computed from its angles because its end points are not enough: a
            // half circle from 0 to 180 degrees also reaches one radius above both ends.
            GetArcFrame(LightPosToPos(arc.Centre), f, arc.Radius, arc.StartAngle, arc.EndAngle);
            frame.Add(f.Left, f.Bottom);
            frame.Add(f.Right, f.Top);
            break;
        }
        case TShapeItemText::Kind: {
            const auto& text = static_cast<const TShapeItemText&>(*item);
            TCadFrame rect;
            TFontManager* fonts = GetFontManager();
            if (fonts && fonts->Count() > 0 && fonts->GetDefaultFont()) {
                fonts->GetDefaultFont()->GetTextBounds(text.Text, rect, text.Height, 1.0);
            } else {
                // Without a font each character is taken to be as wide as it is high: three
                // characters of height 2 give a Right of 6 and a Top of 2.
                rect.Right = double(text.Height) * text.Text.size();
                rect.Top = text.Height;
            }
            // The upper right corner turned about the lower left one.
            const double dx = rect.Right - rect.Left, dy = rect.Top - rect.Bottom;
            const double c = std::cos(text.Angle), s = std::sin(text.Angle);
            frame.Add(text.Pos.X + rect.Left, text.Pos.Y + rect.Bottom);
            frame.Add(text.Pos.X + rect.Left + dx * c - dy * s, text.Pos.Y + rect.Bottom + dx * s + dy * c);
            break;
        }
        default:
            break;
        }
    }
    // A symbol without any collected point gets a default frame and not the unset one of the
    // collector.
    Bounds = frame.Any ? frame.Frame : TCadFrame{};
}

void TShapeHardShape::Assign(const TShapeHardShape& source) {
    // Assigning a symbol to itself would only write and reread its own data.
    if (&source == this)
        return;
    // The copy goes through the stored form, so the items are new objects shared with nobody, and
    // a field missing from the stream is missing from the copy too. The position must return to 0
    // because writing leaves it at the end.
    TMemoryStream stream;
    source.SaveToStream(stream);
    stream.SetPosition(0);
    LoadFromStream(stream);
}

// Scales the items and then measures them again instead of multiplying Bounds, since text extents
// come from the font. Width and Gap in the common part keep their values.
void TShapeHardShape::Scale(double factor) {
    for (const auto& item : FItems)
        item->Scale(factor);
    CalcBounds();
}

// Appends to both arrays without clearing them, so several symbols can be gathered into the same
// pair. Texts and solids have no light form and are passed over.
void TShapeHardShape::ToLightPrimitives(TLightLineArray& lines, TLightPolyline& dots) const {
    for (const auto& item : FItems) {
        switch (item->GetKind()) {
        case TShapeItemLine::Kind: {
            const auto& line = static_cast<const TShapeItemLine&>(*item);
            lines.Add(MakeLightLine(line.P2, line.P1));
            break;
        }
        case TShapeItemDot::Kind:
            dots.Add(static_cast<const TShapeItemDot&>(*item).Pos);
            break;
        case TShapeItemArc::Kind: {
            const auto& arc = static_cast<const TShapeItemArc&>(*item);
            ArcToLines(lines, arc.Centre, arc.Radius, arc.StartAngle, arc.EndAngle);
            break;
        }
        case TShapeItemCircle::Kind: {
            const auto& circle = static_cast<const TShapeItemCircle&>(*item);
            ArcToLines(lines, circle.Centre, circle.Radius, 0, TwoPi);
            break;
        }
        case TShapeItemPolyline::Kind: {
            const auto& polyline = static_cast<const TShapeItemPolyline&>(*item);
            // Starting at 1 pairs each point with the one before it: four points give three
            // segments, and one point or none gives nothing.
            for (int32_t i = 1; i < polyline.PointCount(); ++i)
                lines.Add(MakeLightLine(polyline.GetPoint(i - 1), polyline.GetPoint(i)));
            break;
        }
        default:
            break;
        }
    }
}

void TShapeHardShape::ArcToLines(TLightLineArray& lines, const TLightPos& centre, double radius,
                                 double startAngle, double endAngle) {
    double sweep = ArcSweep(startAngle, endAngle);
    // Equal angles sweep nothing, and angles that are not numbers give no arc; a sweep beyond a whole
    // turn (angles stored far apart) draws the whole circle once.
    if (!std::isfinite(sweep) || !std::isfinite(startAngle) || sweep <= 0)
        return;
    sweep = std::min(sweep, TwoPi);
    // Single-precision angles land a hair beyond a whole number of segments; that hair adds none.
    const int32_t count = std::max(1, int32_t(std::ceil(sweep * 80 / TwoPi - 1e-5)));
    // The sweep is shared out evenly, so the last segment finishes at the end angle instead of
    // leaving a short remainder: 1 radian in 13 segments makes steps of about 0.0769.
    const double step = sweep / count;
    const TCadPos c = LightPosToPos(centre);
    double angle = startAngle;
    TLightPos previous = PosToLightPos(PointOnCircle(c, radius, angle));
    for (int32_t i = 0; i < count; ++i) {
        angle += step;
        // Sine and cosine repeat every turn, so this changes no point beyond rounding and only
        // keeps the angle small when an arc passes 0.
        if (angle > TwoPi)
            angle -= TwoPi;
        const TLightPos next = PosToLightPos(PointOnCircle(c, radius, angle));
        lines.Add(MakeLightLine(previous, next));
        // The rounded end point is reused as the next start, so neighbouring segments meet
        // exactly.
        previous = next;
    }
}

void TShapeHardShape::ToEntities(TEntitySet& entitySet, int32_t scaleDenominator) const {
    // All entities are built before the first is handed over, so a failure during conversion
    // leaves the entity set unchanged. release then gives up ownership one entity at a time.
    TEntityList entities = EntitiesOf(*this, scaleDenominator);
    for (auto& entity : entities)
        entitySet.Add(entity.release());
}

TDwgBlock* TShapeHardShape::ToBlock(TDrawing& drawing, const QString& name) const {
    QString blockName = name;
    // The suffix is added to the original name on each try, so with A and A_1 taken the result is
    // A_2 and not A_1_2. The caller must therefore read the name from the returned block.
    for (int32_t n = 1; drawing.Blocks().FindBlock(blockName); ++n)
        blockName = name + QStringLiteral("_") + QString::number(n);
    // Conversion comes before any change to the drawing, so a failure in it leaves neither a new
    // style nor an empty block behind.
    TEntityList entities = EntitiesOf(*this, drawing.ScaleDenominator());

    // Texts take the style of the default font; without any font they keep none and so draw in the
    // drawing's current style. A symbol without texts adds no style to the drawing.
    const bool hasText = std::any_of(entities.begin(), entities.end(),
                                     [](const auto& e) { return dynamic_cast<TDwgText*>(e.get()); });
    TDwgStyle* style = nullptr;
    if (TCadFont* font = GetFontManager()->GetDefaultFont(); font && hasText)
        style = drawing.Styles().FindStyle(GetTextStyleForFont(drawing, font->Name()));

    TDwgBlock* block = drawing.Blocks().AddBlock();
    block->SetName(blockName);
    for (auto& entity : entities) {
        if (auto* text = dynamic_cast<TDwgText*>(entity.get()); text && style) {
            // The text's own values are read before SetStyle and written back after it, so they
            // hold whatever the style brings with it. Moving these reads below SetStyle would
            // defeat that.
            const double height = text->Height(), widthFactor = text->WidthFactor();
            const double oblique = text->ObliqueAngle();
            text->SetStyle(style);
            text->SetHeight(height);
            text->SetWidthFactor(widthFactor);
            text->SetObliqueAngle(oblique);
        }
        // The block receives the bare pointer, and the list's entry is empty from here on.
        block->AddEntity(entity.release());
    }
    return block;
}

// --- symbol per segment

void TShapeAttached::SaveToStream(TStream& stream) const {
    TShapeHardShape::SaveToStream(stream);
    // Placement follows the complete symbol form and takes a single byte, so only values from 0 to
    // 255 survive saving and loading.
    WriteStreamByte(stream, uint8_t(Placement));
}

void TShapeAttached::ReadForm(TStream& stream) {
    TShapeHardShape::ReadForm(stream);
    Placement = ReadStreamByte(stream);
}

void TShapeAttached::TakeOver(TCustomShape& source) {
    TShapeHardShape::TakeOver(source);
    Placement = static_cast<TShapeAttached&>(source).Placement;
}

// Every element class that can be stored must be listed here. The mask's loader takes a null
// result as a damaged stream, so a class left out could be saved but not loaded again.
std::unique_ptr<TCustomShape> CreateShapeElement(int32_t kind) {
    return symbology::MakeOfKind<TCustomShape, TShapeLine, TShapeStroke, TShapeDot, TShapeAttached,
                                 TShapeHardShape>(kind);
}

// --- placed copies

TShapeArray::TShapeArray()
    : FPositions(std::make_unique<TLightPosArray>()), FDirections(std::make_unique<TLightPosArray>()),
      FShape(std::make_unique<TShapeHardShape>()) {}

// Both arrays grow together, and a copy is the pair of entries at one index. The direction is kept
// as sine in X and cosine in Y, so a quarter turn is stored as (1, 0); reading it as an ordinary
// direction vector would swap the two.
void TShapeArray::AddCopy(const TLightPos& position, double sinA, double cosA) {
    FPositions->Add(position);
    FDirections->Add(MakeLightPos(sinA, cosA));
}

void TShapeArray::GetCopy(int32_t index, TLightPos& position, double& sinA, double& cosA) const {
    position = FPositions->GetPoint(index);
    const TLightPos direction = FDirections->GetPoint(index);
    // The values were rounded to singles when stored, so their squares may add up to slightly more
    // or less than 1.
    sinA = direction.X;
    cosA = direction.Y;
}

void TShapeArray::SetCopy(int32_t index, const TLightPos& position, double sinA, double cosA) {
    FDirections->GetPoint(index); // the index is checked before anything changes
    FPositions->SetPoint(index, position);
    FDirections->SetPoint(index, MakeLightPos(sinA, cosA));
}
