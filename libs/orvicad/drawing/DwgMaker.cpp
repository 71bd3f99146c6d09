#include "orvicad/drawing/DwgMaker.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/PosArray.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;

} // namespace

TDwgMaker::TDwgMaker(TDrawing* drawing)
    : Drawing(drawing), Block(drawing->ModelSpace()), Layer(drawing->CurrentLayer()),
      LineType(drawing->CurrentLineType()), Color(drawing->CurrentColor()),
      Vertices(std::make_unique<TDwgPosArray>()), Matrix(IdentityMatrix()) {
    if (!drawing->GetReadOnly()) {
        drawing->BeginUndoGroup();
        FUndoGroupOpen = true;
    }
}

TDwgMaker::~TDwgMaker() {
    // The group is closed when it was opened, even if the drawing became read-only meanwhile.
    if (FUndoGroupOpen)
        Drawing->EndUndoGroup();
}

QString TDwgMaker::GetLayerCaption() const {
    return Layer ? Layer->GetCaption() : QString();
}

QString TDwgMaker::GetLineTypeCaption() const {
    return LineType ? LineType->GetCaption() : QString();
}

void TDwgMaker::ApplyAttributes(TEntity* entity) const {
    entity->SetLayer(Layer);
    entity->SetLineType(LineType);
    entity->SetColor(Color);
}

TVec3 TDwgMaker::TransformPoint(double x, double y) const {
    const TVector4 v = TransformVector4(Vector4(x, y, Elevation), Matrix);
    return TVec3{v[0], v[1], v[2]};
}

template <typename T> T* TDwgMaker::Add(std::unique_ptr<T> entity) {
    // A drawing without a model space has nowhere to put what the builder makes.
    if (!Block)
        throw ECadError(orvicadmsg::DrawingStructureBroken());
    ApplyAttributes(entity.get());
    T* added = entity.release();
    Block->AddEntity(added);
    return added;
}

TDwgLine* TDwgMaker::Line(double x1, double y1, double x2, double y2) {
    auto line = std::make_unique<TDwgLine>();
    line->SetStartPoint(TransformPoint(x1, y1));
    line->SetEndPoint(TransformPoint(x2, y2));
    return Add(std::move(line));
}

TDwgArc* TDwgMaker::Arc(double x, double y, double radius, double startDeg, double endDeg) {
    auto arc = std::make_unique<TDwgArc>();
    arc->SetCenter(TransformPoint(x, y));
    arc->SetRadius(radius);
    arc->SetAngle(TDwgArc::aStart, startDeg * DegToRad);
    arc->SetAngle(TDwgArc::aEnd, endDeg * DegToRad);
    return Add(std::move(arc));
}

TDwgCircle* TDwgMaker::Circle(double x, double y, double radius) {
    auto circle = std::make_unique<TDwgCircle>();
    circle->SetCenter(TransformPoint(x, y));
    circle->SetRadius(radius);
    return Add(std::move(circle));
}

TDwgText* TDwgMaker::TextEx(int32_t align, const QString& s, double x, double y, double height,
                            double angleDeg, double widthFactor, double oblique) {
    if (s.isEmpty())
        return nullptr;
    auto text = std::make_unique<TDwgText>();
    text->SetPosition(TransformPoint(x, y));
    text->SetHeight(height);
    text->SetRotation(std::atan2(Matrix[1][0], Matrix[0][0]) + angleDeg * DegToRad);
    text->SetWidthFactor(widthFactor);
    text->SetObliqueAngle(oblique);
    text->SetAlignment(align);
    text->SetText(s);
    return Add(std::move(text));
}

TDwgText* TDwgMaker::Text(const QString& s, double x, double y) {
    return TextEx(TextAlign, s, x, y, TextHeight, TextAngle, TextWidthFactor, TextOblique);
}

double TDwgMaker::TextWidth(const QString& s) const {
    return s.size() * TextHeight * TextWidthFactor;
}

TDwgPolyLine* TDwgMaker::Rectangle(double x1, double y1, double x2, double y2, double width) {
    BeginPolyline(width);
    AddVertex(x1, y1);
    AddVertex(x2, y1);
    AddVertex(x2, y2);
    AddVertex(x1, y2);
    return EndPolyline(true, 0);
}

void TDwgMaker::BeginPolyline(double width) {
    PolylineWidth = width;
    Vertices->Clear();
}

void TDwgMaker::AddVertex(double x, double y) {
    AddVertexBulge(x, y, 0);
}

void TDwgMaker::AddVertexBulge(double x, double y, double bulge) {
    const TVec3 p = TransformPoint(x, y);
    TDwgVertex v;
    v.X = p.X;
    v.Y = p.Y;
    v.Z = p.Z;
    v.Bulge = bulge;
    Vertices->AddVertex(v);
}

TDwgPolyLine* TDwgMaker::EndPolyline(bool closed, double tolerance) {
    return MakePolyline(closed, true, tolerance);
}

TDwgPolyLine* TDwgMaker::MakePolyline(bool closed, bool keepSmallBulges, double tolerance) {
    const int32_t count = Vertices->RowCount();
    if (count < 2)
        return nullptr;
    auto polyline = std::make_unique<TDwgPolyLine>();
    bool bulged = false;
    for (int32_t i = 0; i < count && !bulged; ++i)
        bulged = Vertices->GetVertex(i).Bulge != 0;
    if (tolerance > 0 && !bulged) {
        // The points without the runs that lie within Tolerance of a chord; Z is not carried over.
        TPosArray points;
        points.SetCapacity(count);
        for (int32_t i = 0; i < count; ++i) {
            const TDwgVertex v = Vertices->GetVertex(i);
            points.AddPos(TCadPos{v.X, v.Y});
        }
        RemoveFlatSegments(&points, nullptr, false, tolerance);
        for (int32_t i = 0; i < points.RowCount(); ++i) {
            const TCadPos p = points.GetPos(i);
            TDwgVertex v;
            v.X = p.X;
            v.Y = p.Y;
            polyline->Vertices().AddVertex(v);
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            polyline->Vertices().AddVertex(Vertices->GetVertex(i));
    }
    polyline->SetWidth(PolylineWidth);
    polyline->SetFlag(TDwgPolyLine::plClosed, closed);
    TDwgPolyLine* added = Add(std::move(polyline));
    Vertices->Clear();
    return added;
}

TDwgPolyLine* TDwgMaker::Polyline(const TPosArray& points, bool closed, double width) {
    if (points.RowCount() < 2)
        return nullptr;
    BeginPolyline(width);
    for (int32_t i = 0; i < points.RowCount(); ++i) {
        const TCadPos p = points.GetPos(i);
        AddVertex(p.X, p.Y);
    }
    return EndPolyline(closed, 0);
}
