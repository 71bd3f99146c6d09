/*
 * Turns drawing calls into entities: coordinates go through TransformPoint, the entity is built
 * under a unique_ptr, and Add gives it the current attributes and hands it to the target block.
 * Polylines take several calls that share the Vertices buffer: BeginPolyline empties it, AddVertex
 * and AddVertexBulge fill it, and EndPolyline or MakePolyline turns it into an entity, fitting
 * lines and arcs when a tolerance asks for it. Operations open with a TDwgMakerObserved guard,
 * whose depth counter lets just the outermost call reach the observer. The undo group spans the
 * builder's lifetime.
 */
#include "orvicad/drawing/DwgMaker.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;

// The circle through three points; false when they are (nearly) collinear or two coincide.
bool Circumcircle(const TCadPos& a, const TCadPos& b, const TCadPos& c, TCadPos& centre, double& r) {
    // Works relative to a, which keeps the products small for points far from the origin. For a
    // (0, 0), b (2, 0), c (0, 2): d is 8, ux and uy are both 1, so the centre is (1, 1) and r
    // about 1.414.
    const double bx = b.X - a.X, by = b.Y - a.Y;
    const double cx = c.X - a.X, cy = c.Y - a.Y;
    const double d = 2 * (bx * cy - by * cx);
    const double scale = (bx * bx + by * by) + (cx * cx + cy * cy);
    // The limit grows with the squared size of the triangle, so the collinearity test does not
    // depend on the drawing's units. A scale of 0 means all three points coincide.
    if (scale == 0 || std::fabs(d) <= 1e-12 * scale)
        return false;
    const double b2 = bx * bx + by * by;
    const double c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d;
    const double uy = (bx * c2 - cx * b2) / d;
    centre = TCadPos{a.X + ux, a.Y + uy};
    r = std::hypot(ux, uy);
    return std::isfinite(r);
}

// The signed angle (counter-clockwise positive) from the direction C->A to the direction C->B.
double TurnAbout(const TCadPos& c, const TCadPos& a, const TCadPos& b) {
    const double ax = a.X - c.X, ay = a.Y - c.Y;
    const double bx = b.X - c.X, by = b.Y - c.Y;
    // Cross and dot product give an angle from -pi to pi without normalising the vectors; from (1,
    // 0) to (0, 1) about the origin it is pi/2.
    return std::atan2(ax * by - ay * bx, ax * bx + ay * by);
}

// Three points begin a run of points on one circle when the two chords lie equally far from the
// centre (within Tol) and the first chord's sagitta is at most ten times Tol.
bool ArcRunMatches(const TCadPos& p0, const TCadPos& p1, const TCadPos& p2, double tol, TCadPos& centre,
                   double& r) {
    if (!Circumcircle(p0, p1, p2, centre, r))
        return false;
    const TCadPos m1{(p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2};
    const TCadPos m2{(p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2};
    const double d1 = Distance(centre, m1);
    const double d2 = Distance(centre, m2);
    // r - d1 is the sagitta of the first chord, which keeps coarse corners from being taken for
    // arcs. With r 10 and a chord of 2 it is about 0.0501: accepted for tol 0.01 (limit 0.1),
    // refused for tol 0.005 (limit 0.05).
    return std::fabs(d1 - d2) <= tol && r - d1 <= 10 * tol;
}

// The polyline vertices for a list of points: the points without flat runs (within Tol of a chord),
// and runs of points on one circle as single arc segments through them, each at most a half circle.
// The result passes through the first and the last point and keeps every point that is neither on a
// detected arc nor within Tol of a chord. With KeepSmallBulges false, bulges whose sagitta is at most
// 0.01 are made straight.
std::vector<TDwgVertex> FitPoints(TPosArray& points, double tol, bool keepSmallBulges) {
    // The caller's list is thinned in place, so the row count must be read after this call.
    RemoveFlatSegments(&points, nullptr, false, tol);
    const int32_t count = points.RowCount();
    std::vector<TDwgVertex> out;
    auto append = [&out](const TCadPos& p, double bulge) {
        TDwgVertex v;
        v.X = p.X;
        v.Y = p.Y;
        v.Bulge = bulge;
        out.push_back(v);
    };
    int32_t i = 0;
    // Each pass writes only the start vertex of a segment and moves on by one point, or by the m
    // chords of an arc. The end of an arc is thus written as the start of whatever follows, or by
    // the loop for the remaining points.
    while (i < count - 2) {
        const TCadPos p0 = points.GetPos(i);
        TCadPos centre;
        double r = 0;
        if (!ArcRunMatches(p0, points.GetPos(i + 1), points.GetPos(i + 2), tol, centre, r)) {
            append(p0, 0);
            ++i;
            continue;
        }
        double sweep = TurnAbout(centre, p0, points.GetPos(i + 1)) +
                       TurnAbout(centre, points.GetPos(i + 1), points.GetPos(i + 2));
        // The direction of the first two chords fixes the direction of the whole run.
        const double sign = sweep >= 0 ? 1.0 : -1.0;
        // m counts the chords in the run, whose last point is i + m.
        int32_t m = 2;
        while (i + m + 1 < count) {
            const TCadPos next = points.GetPos(i + m + 1);
            const double turn = TurnAbout(centre, points.GetPos(i + m), next);
            // The run ends at a point off the circle, at one that turns back or does not advance,
            // or where the total would pass a half circle. The 1e-9 lets an exact half circle
            // through despite rounding.
            if (CompareFloat(Distance(centre, next), r, tol) != 0 || turn * sign <= 0 ||
                std::fabs(sweep + turn) > std::numbers::pi + 1e-9)
                break;
            sweep += turn;
            ++m;
        }
        // The first two chords joined the run without the half circle check, so they can exceed it
        // by themselves. Then p0 starts a straight segment and the search resumes one point later.
        if (std::fabs(sweep) > std::numbers::pi + 1e-9) {
            append(p0, 0);
            ++i;
            continue;
        }
        // A bulge is the tangent of a quarter of the arc's angle, negative for clockwise: a half
        // circle gives 1, a quarter circle about 0.414.
        append(p0, std::tan(sweep / 4));
        i += m;
    }
    // Writes the one or two points left over, or the whole list when it has fewer than three. The
    // last vertex therefore has bulge 0.
    for (; i < count; ++i)
        append(points.GetPos(i), 0);
    if (!keepSmallBulges) {
        for (size_t k = 0; k + 1 < out.size(); ++k) {
            const double chord = std::hypot(out[k + 1].X - out[k].X, out[k + 1].Y - out[k].Y);
            // Bulge times half the chord is the sagitta: bulge 0.05 on a chord of 0.2 gives 0.005
            // and is straightened, on a chord of 2 it gives 0.05 and stays.
            if (std::fabs(out[k].Bulge * chord / 2) <= 0.01)
                out[k].Bulge = 0;
        }
    }
    return out;
}

} // namespace

// The drawing must not be null. Its current attributes are read once here, so a later change of
// the drawing's current layer does not reach this builder.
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
    // The fourth component is dropped without a division, so Matrix has to be affine for the point
    // to be right.
    const TVector4 v = TransformVector4(Vector4(x, y, Elevation), Matrix);
    return TVec3{v[0], v[1], v[2]};
}

TDwgMakerObserved::TDwgMakerObserved(TDwgMaker& maker, const char* name, std::initializer_list<double> args,
                                     const TPosArray* points, const QString& text)
    : FMaker(maker) {
    // The depth is raised even without an observer, because the destructor lowers it in every
    // case. When Rectangle calls BeginPolyline the depth is already 1, so only Rectangle is told.
    if (FMaker.FObservedDepth++ == 0 && FMaker.Observer) {
        TDwgMakerCall call;
        call.Name = name;
        // Coordinates go before the other numbers: a closed Polyline of width 0.3 through (0, 0)
        // and (5, 0) is told as 0, 0, 5, 0, 1, 0.3.
        if (points)
            for (int32_t i = 0; i < points->RowCount(); ++i) {
                const TCadPos p = points->GetPos(i);
                call.Args.push_back(p.X);
                call.Args.push_back(p.Y);
            }
        call.Args.insert(call.Args.end(), args.begin(), args.end());
        call.Text = text;
        FMaker.Observer(call);
    }
}

template <typename T> T* TDwgMaker::Add(std::unique_ptr<T> entity) {
    // A drawing without a model space has nowhere to put what the builder makes.
    if (!Block)
        throw ECadError(orvicadmsg::DrawingStructureBroken());
    ApplyAttributes(entity.get());
    // Ownership is given up before AddEntity because the block frees the entity itself when adding
    // fails; a unique_ptr still holding it would free it twice.
    T* added = entity.release();
    Block->AddEntity(added);
    return added;
}

TDwgLine* TDwgMaker::Line(double x1, double y1, double x2, double y2) {
    const TDwgMakerObserved observed(*this, "Line", {x1, y1, x2, y2});
    auto line = std::make_unique<TDwgLine>();
    line->SetStartPoint(TransformPoint(x1, y1));
    line->SetEndPoint(TransformPoint(x2, y2));
    return Add(std::move(line));
}

TDwgArc* TDwgMaker::Arc(double x, double y, double radius, double startDeg, double endDeg) {
    const TDwgMakerObserved observed(*this, "Arc", {x, y, radius, startDeg, endDeg});
    auto arc = std::make_unique<TDwgArc>();
    arc->SetCenter(TransformPoint(x, y));
    arc->SetRadius(radius);
    // The entity takes radians: 90 degrees becomes about 1.5708.
    arc->SetAngle(TDwgArc::aStart, startDeg * DegToRad);
    arc->SetAngle(TDwgArc::aEnd, endDeg * DegToRad);
    return Add(std::move(arc));
}

TDwgCircle* TDwgMaker::Circle(double x, double y, double radius) {
    const TDwgMakerObserved observed(*this, "Circle", {x, y, radius});
    auto circle = std::make_unique<TDwgCircle>();
    circle->SetCenter(TransformPoint(x, y));
    circle->SetRadius(radius);
    return Add(std::move(circle));
}

TDwgText* TDwgMaker::TextEx(int32_t align, const QString& s, double x, double y, double height,
                            double angleDeg, double widthFactor, double oblique) {
    const TDwgMakerObserved observed(
        *this, "TextEx", {double(align), x, y, height, angleDeg, widthFactor, oblique}, nullptr, s);
    // The observer has been told by now, so a call with an empty text is recorded although it
    // creates nothing.
    if (s.isEmpty())
        return nullptr;
    auto text = std::make_unique<TDwgText>();
    text->SetPosition(TransformPoint(x, y));
    text->SetHeight(height);
    // With a quarter turn in Matrix the first column is (0, 1), giving pi/2; an angleDeg of 30
    // then makes 120 degrees, about 2.094.
    text->SetRotation(std::atan2(Matrix[1][0], Matrix[0][0]) + angleDeg * DegToRad);
    text->SetWidthFactor(widthFactor);
    text->SetObliqueAngle(oblique);
    text->SetAlignment(align);
    text->SetText(s);
    return Add(std::move(text));
}

TDwgText* TDwgMaker::Text(const QString& s, double x, double y) {
    const TDwgMakerObserved observed(*this, "Text", {x, y}, nullptr, s);
    return TextEx(TextAlign, s, x, y, TextHeight, TextAngle, TextWidthFactor, TextOblique);
}

double TDwgMaker::TextWidth(const QString& s) const {
    // The size counts UTF-16 units, so a character outside the basic plane counts twice. Five
    // letters at height 2 and width factor 0.5 give 5.
    return s.size() * TextHeight * TextWidthFactor;
}

TDwgPolyLine* TDwgMaker::Rectangle(double x1, double y1, double x2, double y2, double width) {
    const TDwgMakerObserved observed(*this, "Rectangle", {x1, y1, x2, y2, width});
    // Uses the shared buffer, so vertices of a polyline still being collected are discarded and
    // PolylineWidth is overwritten. The corners are transformed one by one, so a rotation in
    // Matrix turns the rectangle.
    BeginPolyline(width);
    AddVertex(x1, y1);
    AddVertex(x2, y1);
    AddVertex(x2, y2);
    AddVertex(x1, y2);
    return EndPolyline(true, 0);
}

void TDwgMaker::BeginPolyline(double width) {
    const TDwgMakerObserved observed(*this, "BeginPolyline", {width});
    PolylineWidth = width;
    Vertices->Clear();
}

void TDwgMaker::AddVertex(double x, double y) {
    const TDwgMakerObserved observed(*this, "AddVertex", {x, y});
    AddVertexBulge(x, y, 0);
}

void TDwgMaker::AddVertexBulge(double x, double y, double bulge) {
    const TDwgMakerObserved observed(*this, "AddVertexBulge", {x, y, bulge});
    // The point is transformed on entry, so changing Matrix or Elevation between vertices affects
    // only the later ones.
    const TVec3 p = TransformPoint(x, y);
    TDwgVertex v;
    v.X = p.X;
    v.Y = p.Y;
    v.Z = p.Z;
    v.Bulge = bulge;
    Vertices->AddVertex(v);
}

TDwgPolyLine* TDwgMaker::EndPolyline(bool closed, double tolerance) {
    const TDwgMakerObserved observed(*this, "EndPolyline", {closed ? 1.0 : 0.0, tolerance});
    return MakePolyline(closed, true, tolerance);
}

TDwgPolyLine* TDwgMaker::MakePolyline(bool closed, bool keepSmallBulges, double tolerance) {
    const TDwgMakerObserved observed(*this, "MakePolyline",
                                     {closed ? 1.0 : 0.0, keepSmallBulges ? 1.0 : 0.0, tolerance});
    const int32_t count = Vertices->RowCount();
    if (count < 2)
        return nullptr;
    auto polyline = std::make_unique<TDwgPolyLine>();
    // One bulge anywhere turns fitting off, since FitPoints receives bare positions and would lose
    // it.
    bool bulged = false;
    for (int32_t i = 0; i < count && !bulged; ++i)
        bulged = Vertices->GetVertex(i).Bulge != 0;
    if (tolerance > 0 && !bulged) {
        // The points fitted with lines and arcs within Tolerance; Z is not carried over.
        TPosArray points;
        for (int32_t i = 0; i < count; ++i) {
            const TDwgVertex v = Vertices->GetVertex(i);
            points.AddPos(TCadPos{v.X, v.Y});
        }
        for (const TDwgVertex& v : FitPoints(points, tolerance, keepSmallBulges))
            polyline->Vertices().AddVertex(v);
    } else {
        for (int32_t i = 0; i < count; ++i)
            polyline->Vertices().AddVertex(Vertices->GetVertex(i));
    }
    polyline->SetWidth(PolylineWidth);
    polyline->SetFlag(TDwgPolyLine::plClosed, closed);
    TDwgPolyLine* added = Add(std::move(polyline));
    // Reached only once the entity is in the block; if Add throws, the vertices stay in the
    // buffer.
    Vertices->Clear();
    return added;
}

TDwgPolyLine* TDwgMaker::Polyline(const TPosArray& points, bool closed, double width) {
    const TDwgMakerObserved observed(*this, "Polyline", {closed ? 1.0 : 0.0, width}, &points);
    // Checked before BeginPolyline, so a list that is too short leaves the buffer and
    // PolylineWidth untouched.
    if (points.RowCount() < 2)
        return nullptr;
    BeginPolyline(width);
    for (int32_t i = 0; i < points.RowCount(); ++i) {
        const TCadPos p = points.GetPos(i);
        AddVertex(p.X, p.Y);
    }
    return EndPolyline(closed, 0);
}
