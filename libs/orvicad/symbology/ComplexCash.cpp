#include "orvicad/symbology/ComplexCash.h"

#include "orvicad/core/CadLib.h"
#include "orvicad/drawing/BlockHelpers.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/surface/PolygonToSolids.h"
#include "qfc/Exception.h"

#include <cmath>

namespace {

// Widths of groups that differ by less than this are the same.
constexpr double WidthTolerance = 0.001;

template <typename Group>
Group* FindOrAdd(std::vector<std::unique_ptr<Group>>& items, int32_t color, double width) {
    for (auto& group : items)
        if (group->Color() == color && std::fabs(group->Width() - width) < WidthTolerance)
            return group.get();
    items.push_back(std::make_unique<Group>());
    Group* group = items.back().get();
    group->SetColor(color);
    group->SetWidth(width);
    return group;
}

TDwgVertex Vertex(const TCadPos& p, double bulge = 0) {
    TDwgVertex v;
    v.X = p.X;
    v.Y = p.Y;
    v.Bulge = bulge;
    return v;
}

TCadPos Turned(double x, double y, double c, double s) {
    return TCadPos{x * c - y * s, x * s + y * c};
}

TLightPos TurnedLight(const TLightPos& p, double c, double s) {
    const TCadPos r = Turned(p.X, p.Y, c, s);
    return MakeLightPos(r.X, r.Y);
}

// Hands an entity to the set; the set's owner frees it.
void Hand(TEntitySet& set, std::unique_ptr<TEntity> entity) {
    set.Add(entity.get());
    entity.release();
}

} // namespace

template <typename T> T* TCashList<T>::Items(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError(ListIndexError(index));
    return FItems[size_t(index)].get();
}

template class TCashList<TLightPosArray>;
template class TCashList<TLightLineGroup>;
template class TCashList<TLightPolylineGroup>;
template class TCashList<TShapeArray>;
template class TCashList<TPolygonArray>;

// TLightPosArray keeps the width as its dot size.
TLightPosArray* TDotCash::GetGroup(int32_t color, double width) {
    for (auto& group : FItems)
        if (group->Color() == color && std::fabs(group->Size() - width) < WidthTolerance)
            return group.get();
    TLightPosArray* group = Append();
    group->SetColor(color);
    group->SetSize(width);
    return group;
}

TLightLineGroup* TLineCash::GetGroup(int32_t color, double width) {
    return FindOrAdd(FItems, color, width);
}

TLightPolylineGroup* TPolylineCash::GetGroup(int32_t color, double width) {
    return FindOrAdd(FItems, color, width);
}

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
            const TCadPos turn = Turned(cosA, sinA, c, s);
            shapes->SetCopy(i, TurnedLight(position, c, s), turn.Y, turn.X);
        }
    }
}

void TComplexCash::MakeEntities(TEntitySet& entitySet, TDrawing* drawing) const {
    auto modelWidth = [drawing](double width) {
        if (!drawing)
            throw EAssertionFailed(QStringLiteral("Assertion failure"));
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
                disc->SetWidth(d / 2);
                disc->Vertices().AddVertex(Vertex(TCadPos{p.X - d / 4, p.Y}, 1.0));
                disc->Vertices().AddVertex(Vertex(TCadPos{p.X + d / 4, p.Y}, 1.0));
                disc->SetFlag(TDwgPolyLine::plClosed, true);
                Hand(entitySet, std::move(disc));
            }
        }
    }
}
