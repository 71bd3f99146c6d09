/*
 * Collects dots, lines, polylines, polygons and symbol copies in groups, turns them together about
 * (0, 0) and writes them as entities into a set. Dots, lines and polylines are grouped by colour
 * and width: a lookup through an index of width steps returns an existing group, or a new one is
 * appended and indexed. The index is not updated later, so an indexed group must keep its colour
 * and width. Symbols are grouped by a key instead. Writing leaves the cache unchanged and needs a
 * drawing for line widths and symbol blocks.
 */
#include "orvicad/symbology/ComplexCash.h"

#include "orvicad/core/CadLib.h"
#include "orvicad/core/OwnedItems.h"
#include "orvicad/drawing/BlockHelpers.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/surface/PolygonToSolids.h"
#include "qfc/Exception.h"

#include <cmath>
#include <cstring>

namespace {

// Widths of groups that differ by less than this are the same.
constexpr double WidthTolerance = 0.001;

// The step of a width in the group index: widths within the tolerance lie in neighbouring steps. Steps
// are whole doubles; beyond 2^53 a step has no distinct neighbours, and there only equal widths match.
double WidthStep(double width) {
    return std::floor(width / WidthTolerance) + 0.0; // + 0.0 makes -0 the step 0
}

// Different pairs of colour and step can share a key, so a hit is only a candidate and FindWidth
// compares the real values. The step goes in by its bits, in which -0 and 0 differ.
uint64_t WidthKey(int32_t color, double step) {
    uint64_t bits = 0;
    std::memcpy(&bits, &step, sizeof bits);
    return (uint64_t(uint32_t(color)) * 0x9E3779B97F4A7C15ull) ^ bits;
}

TDwgVertex Vertex(const TCadPos& p, double bulge = 0) {
    TDwgVertex v;
    v.X = p.X;
    v.Y = p.Y;
    v.Bulge = bulge;
    return v;
}

// A counter-clockwise turn that takes the cosine before the sine: (1, 0) with c = 0 and s = 1
// gives (0, 1).
TCadPos Turned(double x, double y, double c, double s) {
    return TCadPos{x * c - y * s, x * s + y * c};
}

TLightPos TurnedLight(const TLightPos& p, double c, double s) {
    const TCadPos r = Turned(p.X, p.Y, c, s);
    return MakeLightPos(r.X, r.Y);
}

// Hands an entity to the set; the set's owner frees it.
void Hand(TEntitySet& set, std::unique_ptr<TEntity> entity) {
    // Ownership is given up only after Add returns; if Add throws, the unique_ptr still frees the
    // entity.
    set.Add(entity.get());
    entity.release();
}

} // namespace

template <typename T> void TCashList<T>::IndexWidth(int32_t position, int32_t color, double width) {
    // A width that is no finite number matches no width, not even its own: a group of it is never found.
    if (std::isfinite(width))
        FWidthIndex[WidthKey(color, WidthStep(width))].push_back(position);
}

// Returns the lowest position among the matching groups, or -1, so the group added first wins when
// several are near enough: with groups of 0.3002 and 0.3015, a width of 0.3008 lies within the
// tolerance of both and gets the earlier one.
template <typename T>
template <typename W>
int32_t TCashList<T>::FindWidth(int32_t color, double width, W&& widthOf) const {
    int32_t found = -1;
    if (!std::isfinite(width))
        return found;
    const double step = WidthStep(width);
    // Near widths can fall on two sides of a step: 0.2996 lies in step 299 and 0.3004 in step 300,
    // so both neighbours are searched as well.
    const double steps[3] = {step - 1, step, step + 1};
    for (int k = 0; k < 3; ++k) {
        if (k > 0 && steps[k] == steps[k - 1])
            continue;
        const auto it = FWidthIndex.find(WidthKey(color, steps[k]));
        if (it == FWidthIndex.end())
            continue;
        for (int32_t i : it->second) {
            const T& group = *FItems[size_t(i)];
            // Neighbouring steps alone are too coarse: 0.2991 and 0.3008 lie in steps 299 and 300
            // but are 0.0017 apart. The colour is compared because keys can collide.
            if (group.Color() == color && std::fabs(widthOf(group) - width) < WidthTolerance &&
                (found < 0 || i < found))
                found = i;
        }
    }
    return found;
}

template <typename T> T* TCashList<T>::Items(int32_t index) const {
    return OwnedItemAt(FItems, index);
}

// The list's members are defined in this source file, so a list of another element type used
// elsewhere needs its own line here to link.
template class TCashList<TLightPosArray>;
template class TCashList<TLightLineGroup>;
template class TCashList<TLightPolylineGroup>;
template class TCashList<TShapeArray>;
template class TCashList<TPolygonArray>;

// TLightPosArray keeps the width as its dot size.
TLightPosArray* TDotCash::GetGroup(int32_t color, double width) {
    const auto sizeOf = [](const TLightPosArray& group) { return double(group.Size()); };
    if (const int32_t i = FindWidth(color, width, sizeOf); i >= 0)
        return FItems[size_t(i)].get();
    TLightPosArray* group = Append();
    group->SetColor(color);
    group->SetSize(width);
    // Indexed by the size the group reports, not by the argument, so that the index and the
    // comparison in FindWidth use the same value even if SetSize rounds it.
    IndexWidth(Count() - 1, color, sizeOf(*group));
    return group;
}

// A width that is not finite matches no group, so each call with one appends another group.
TLightLineGroup* TLineCash::GetGroup(int32_t color, double width) {
    const auto widthOf = [](const TLightLineGroup& group) { return group.Width(); };
    if (const int32_t i = FindWidth(color, width, widthOf); i >= 0)
        return FItems[size_t(i)].get();
    TLightLineGroup* group = Append();
    group->SetColor(color);
    group->SetWidth(width);
    IndexWidth(Count() - 1, color, widthOf(*group));
    return group;
}

TLightPolylineGroup* TPolylineCash::GetGroup(int32_t color, double width) {
    const auto widthOf = [](const TLightPolylineGroup& group) { return group.Width(); };
    if (const int32_t i = FindWidth(color, width, widthOf); i >= 0)
        return FItems[size_t(i)].get();
    TLightPolylineGroup* group = Append();
    group->SetColor(color);
    group->SetWidth(width);
    IndexWidth(Count() - 1, color, widthOf(*group));
    return group;
}

// The key is kept in the group's colour. The search runs from the newest group back, so of several
// groups with one key the last added is returned.
TShapeArray* TShapeCash::GetGroup(int32_t key) {
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->Color() == key)
            return it->get();
    TShapeArray* group = Append();
    group->SetColor(key);
    return group;
}

TShapeArray* TShapeCash::AddGroup() {
    return Append();
}

// Closes the groups to GetGroup but keeps their copies: later calls with a key other than -1 start
// new groups. MakeEntities takes the symbol's colour from the shape, so losing the key does not
// change it.
void TShapeCash::RetireKeys() {
    for (auto& group : FItems)
        group->SetColor(-1);
}

TComplexCash::TComplexCash()
    : FDots(std::make_unique<TDotCash>()), FLines(std::make_unique<TLineCash>()),
      FShapes(std::make_unique<TShapeCash>()), FPolygons(std::make_unique<TPolygonCash>()),
      FPolylines(std::make_unique<TPolylineCash>()) {}

TComplexCash::~TComplexCash() = default;

void TComplexCash::Rotate(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // The origin turns with the items so that they keep their place relative to it. Stored
    // coordinates are overwritten, so successive turns add up.
    Origin = Turned(Origin.X, Origin.Y, c, s);
    for (int32_t g = 0; g < FDots->Count(); ++g) {
        TLightPosArray* dots = FDots->Items(g);
        for (int32_t i = 0; i < dots->RowCount(); ++i)
            dots->SetPoint(i, TurnedLight(dots->GetPoint(i), c, s));
    }
    for (int32_t g = 0; g < FLines->Count(); ++g) {
        TLightLineGroup* lines = FLines->Items(g);
        for (int32_t i = 0; i < lines->RowCount(); ++i) {
            const TLightLine line = lines->GetLine(i);
            lines->SetLine(i, MakeLightLine(TurnedLight(line.Start, c, s), TurnedLight(line.End, c, s)));
        }
    }
    for (int32_t g = 0; g < FPolylines->Count(); ++g) {
        TLightPolylineGroup* group = FPolylines->Items(g);
        for (int32_t k = 0; k < group->Count(); ++k) {
            TLightPolyline* polyline = group->GetPolyline(k);
            for (int32_t i = 0; i < polyline->RowCount(); ++i)
                polyline->SetPoint(i, TurnedLight(polyline->GetPoint(i), c, s));
        }
    }
    for (int32_t g = 0; g < FPolygons->Count(); ++g) {
        TPosArray& points = FPolygons->Items(g)->Points();
        for (int32_t i = 0; i < points.RowCount(); ++i) {
            const TCadPos p = points.GetPos(i);
            points.SetPos(i, Turned(p.X, p.Y, c, s));
        }
    }
    for (int32_t g = 0; g < FShapes->Count(); ++g) {
        TShapeArray* shapes = FShapes->Items(g);
        for (int32_t i = 0; i < shapes->CopyCount(); ++i) {
            TLightPos position;
            double sinA = 0, cosA = 1;
            shapes->GetCopy(i, position, sinA, cosA);
            // (cosA, sinA) is a direction, and turning it like a point adds the angles: a copy at
            // 30 degrees turned by 60 goes from (0.866, 0.5) to (0, 1). SetCopy takes the sine
            // first, hence turn.Y before turn.X.
            const TCadPos turn = Turned(cosA, sinA, c, s);
            shapes->SetCopy(i, TurnedLight(position, c, s), turn.Y, turn.X);
        }
    }
}

void TComplexCash::MakeEntities(TEntitySet& entitySet, TDrawing* drawing) const {
    auto modelWidth = [drawing](double width) {
        // Tested for each group: without a drawing, a cache of polygons alone still works and
        // symbols are skipped, but the first polyline, line or dot group raises, even an empty
        // one, after the polygons were handed over.
        if (!drawing)
            throw EAssertionFailed(QStringLiteral("Assertion failure"));
        // A width of 0.3 at a scale denominator of 500 becomes 0.15.
        return drawing->ScaleDenominator() * width / 1000.0;
    };

    // 1. Filled polygons.
    for (int32_t g = 0; g < FPolygons->Count(); ++g) {
        const TPolygonArray* polygon = FPolygons->Items(g);
        PolygonToSolids(&polygon->Points(), &entitySet, polygon->Color());
    }

    // 2. Polylines.
    for (int32_t g = 0; g < FPolylines->Count(); ++g) {
        const TLightPolylineGroup* group = FPolylines->Items(g);
        const double width = modelWidth(group->Width());
        for (int32_t k = 0; k < group->Count(); ++k) {
            const TLightPolyline* points = group->GetPolyline(k);
            auto polyline = std::make_unique<TDwgPolyLine>();
            polyline->SetColor(group->Color());
            polyline->SetWidth(width);
            for (int32_t i = 0; i < points->RowCount(); ++i)
                polyline->Vertices().AddVertex(Vertex(ToWorld(points->GetPoint(i))));
            Hand(entitySet, std::move(polyline));
        }
    }

    // 3. Symbols: one block per group, one insert per placed copy.
    if (drawing) {
        for (int32_t g = 0; g < FShapes->Count(); ++g) {
            const TShapeArray* shapes = FShapes->Items(g);
            // Skipped before ToBlock, so that an empty group does not leave an unused block in the
            // drawing.
            if (shapes->CopyCount() == 0)
                continue;
            TDwgBlock* block = shapes->Shape().ToBlock(*drawing, MakeAnonymousBlockName(*drawing));
            for (int32_t i = 0; i < shapes->CopyCount(); ++i) {
                TLightPos position;
                double sinA = 0, cosA = 1;
                shapes->GetCopy(i, position, sinA, cosA);
                auto insert = std::make_unique<TDwgInsBlock>();
                insert->SetBlock(block);
                const TCadPos p = ToWorld(position);
                insert->SetInsertPoint(TVec3{p.X, p.Y, 0});
                insert->SetRotation(GetDirectionAngle(TCadPos{0, 0}, TCadPos{cosA, sinA}));
                insert->SetScale(1.0);
                // The group's own Color() is its lookup key, so the colour comes from the shape.
                insert->SetColor(shapes->Shape().Color);
                Hand(entitySet, std::move(insert));
            }
        }
    }

    // 4. Strokes.
    for (int32_t g = 0; g < FLines->Count(); ++g) {
        const TLightLineGroup* lines = FLines->Items(g);
        const double width = modelWidth(lines->Width());
        for (int32_t i = 0; i < lines->RowCount(); ++i) {
            const TLightLine line = lines->GetLine(i);
            auto polyline = std::make_unique<TDwgPolyLine>();
            polyline->SetColor(lines->Color());
            polyline->SetWidth(width);
            polyline->Vertices().AddVertex(Vertex(ToWorld(line.Start)));
            polyline->Vertices().AddVertex(Vertex(ToWorld(line.End)));
            Hand(entitySet, std::move(polyline));
        }
    }

    // 5. Dots: a filled disc as wide as the group's width, a zero-length line below 0.001.
    for (int32_t g = 0; g < FDots->Count(); ++g) {
        const TLightPosArray* dots = FDots->Items(g);
        const double d = modelWidth(dots->Size());
        for (int32_t i = 0; i < dots->RowCount(); ++i) {
            const TCadPos p = ToWorld(dots->GetPoint(i));
            if (d < 0.001) {
                auto line = std::make_unique<TDwgLine>();
                line->SetColor(dots->Color());
                line->SetStartPoint(TVec3{p.X, p.Y, 0});
                line->SetEndPoint(TVec3{p.X, p.Y, 0});
                Hand(entitySet, std::move(line));
            } else {
                auto disc = std::make_unique<TDwgPolyLine>();
                disc->SetColor(dots->Color());
                // Two bulges of 1 and the closed flag make a circle of radius d / 4, and a stroke
                // d / 2 wide fills it from the centre out to d / 2. For d = 1 the radius is 0.25
                // and the stroke 0.5, giving a disc of diameter 1.
                disc->SetWidth(d / 2);
                disc->Vertices().AddVertex(Vertex(TCadPos{p.X - d / 4, p.Y}, 1.0));
                disc->Vertices().AddVertex(Vertex(TCadPos{p.X + d / 4, p.Y}, 1.0));
                disc->SetFlag(TDwgPolyLine::plClosed, true);
                Hand(entitySet, std::move(disc));
            }
        }
    }
}
