/*
 * Finds perpendicular feet, measures distances, rotates entities and fits polylines to point
 * lists. Apart from the rotation, which carries Z through its matrix, the geometry is done in X
 * and Y. Entity routines branch on the type code and cast to the matching class. Snapping to a
 * polyline first picks the nearest segment by distance, then treats that segment as an arc or a
 * line. The conversion of points drops flat runs, lets ArcRunMatches decide where an arc run
 * starts, and may at last straighten shallow arcs.
 */
#include "orvicad/core/EntityGeometry.h"

#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgClothoid.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPoint.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Kind codes of the entity classes.
enum : int32_t {
    // The static casts below are unchecked and rest on these values matching the entity's real
    // class. Points, texts and inserts are handled by RotateEntity only.
    ekLine = 1,
    ekPoint = 2,
    ekPolyline = 3,
    ekCircle = 4,
    ekText = 5,
    ekArc = 7,
    ekClothoid = 8,
    ekInsert = 9
};

// Drops Z, so the perpendicular search works in plan.
TCadPos Flat(const TVec3& v) {
    return TCadPos{v.X, v.Y};
}

// A flat run may grow this far; longer runs are checked in pieces, so the check stays linear.
constexpr int32_t MaxFlatRun = 64;

// The signed angle at C from A to B, from the cross and dot products: positive counter-clockwise,
// at most half a turn either way. With C at the origin, A (1,0) and B (0,1) give atan2(1, 0), a
// quarter turn.
double TurnAbout(const TCadPos& c, const TCadPos& a, const TCadPos& b) {
    const double ax = a.X - c.X, ay = a.Y - c.Y;
    const double bx = b.X - c.X, by = b.Y - c.Y;
    return std::atan2(ax * by - ay * bx, ax * bx + ay * by);
}

// |offset| of P1 from the chord P0-P2; infinite when the foot is off the chord.
double ChordDeviation(const TCadPos& p0, const TCadPos& p2, const TCadPos& p1) {
    double offset = 0, station = 0;
    // Infinity fails every "< tol" test, so a point whose foot lies past the chord's ends cannot
    // be merged into a flat run.
    if (!ChordOffset(p0, p2, p1, offset, station))
        return std::numeric_limits<double>::infinity();
    return std::fabs(offset);
}

} // namespace

bool EntityIntersectsFrame(const TEntity* entity, const TCadFrame& frame) {
    return entity && FramesIntersect(entity->GetExtents(), frame);
}

int32_t GetEntityPerpendicular(const TEntity* entity, const TCadPos& p, const TCadPos& altP, TCadPos& f1,
                               TCadPos& f2, bool unbounded) {
    if (!entity)
        return 0;
    // A line yields one foot at most, so F2 is left untouched on this path.
    auto onLine = [&](const TCadPos& a, const TCadPos& b) -> int32_t {
        return (unbounded ? PerpendicularFoot(a, b, p, f1) : PerpendicularFootOnSegment(a, b, p, f1)) ? 1 : 0;
    };
    // P itself, or AltP when P is exactly the centre; nothing when both are.
    auto from = [&](const TCadPos& centre, TCadPos& q) {
        // The centre itself gives no direction toward the curve, so another point has to supply
        // one.
        if (!(p == centre)) {
            q = p;
            return true;
        }
        if (!(altP == centre)) {
            q = altP;
            return true;
        }
        return false;
    };
    switch (entity->GetTypeCode()) {
    case ekLine: {
        const auto* line = static_cast<const TDwgLine*>(entity);
        return onLine(Flat(line->StartPoint()), Flat(line->EndPoint()));
    }
    case ekPolyline: {
        TCadPos v1, v2;
        double bulge = 0;
        if (PolylineNearestSegment(static_cast<const TDwgPolyLine*>(entity), p, v1, bulge, v2) < 0)
            return 0;
        TCadPos centre, q;
        double start = 0, end = 0, r = 0;
        // A bulge from which no arc can be made falls through to the straight test below.
        if (bulge != 0 && BulgeToArc(v1, v2, centre, start, end, r, bulge))
            return from(centre, q) ? ArcPointsToward(centre, q, f1, f2, r, start, end) : 0;
        return onLine(v1, v2);
    }
    case ekCircle: {
        const auto* circle = static_cast<const TDwgCircle*>(entity);
        TCadPos q;
        const TCadPos centre = Flat(circle->Center());
        return from(centre, q) ? CirclePointsToward(centre, q, f1, f2, circle->Radius()) : 0;
    }
    case ekArc: {
        const auto* arc = static_cast<const TDwgArc*>(entity);
        return ArcPointsToward(Flat(arc->Center()), p, f1, f2, arc->Radius(), arc->StartAngle(),
                               arc->EndAngle());
    }
    case ekClothoid: {
        const auto* c = static_cast<const TDwgClothoid*>(entity);
        // Radius times length is the same all along a clothoid, so the end values give the
        // constant the projection needs: radius 200 at length 50 gives 10000. Zero describes no
        // curve to project on.
        const double a2 = c->EndRadius() * c->EndLength();
        if (a2 == 0)
            return 0;
        double l = 0, d = 0;
        if (ProjectPointOnClothoid(l, d, p, c->EndLength(), c->StartLength(), c->Direction(),
                                   c->StartPoint().X, c->StartPoint().Y, a2) == 0)
            return 0;
        f1 = c->ClothoidPointAt(l);
        return 1;
    }
    default:
        return 0;
    }
}

bool ArcByThreePoints(const TCadPos& p1, const TCadPos& p2, const TCadPos& p3, TArcRec& arc) {
    double r = 0, cx = 0, cy = 0;
    // Written as a negated ">=" so that a NaN radius is refused too. A refusal leaves Arc
    // unchanged.
    if (!CircleBy3Points(p1, p2, p3, r, cx, cy) || !(r >= CadEpsilon))
        return false;
    const TCadPos centre{cx, cy};
    double a = GetDirectionAngle(centre, p1);
    const double m = GetDirectionAngle(centre, p2);
    double b = GetDirectionAngle(centre, p3);
    // Sorting the end angles makes P1 and P3 interchangeable; P2 alone decides which of the two
    // arcs between them is taken.
    if (a > b)
        std::swap(a, b);
    arc.X = cx;
    arc.Y = cy;
    arc.Z = 0;
    arc.Radius = r;
    // With ends at 0 and pi, a middle point at pi/2 lies between them and the arc runs from 0 to
    // pi. A middle point at -pi/2 does not, so the arc runs from pi on through -pi/2 to 0.
    if (a < m && m < b) {
        arc.StartAngle = a;
        arc.EndAngle = b;
    } else {
        arc.StartAngle = b;
        arc.EndAngle = a;
    }
    return true;
}

double DistanceToPolylineSegment(const TCadPos& p, const TCadPos& v1, const TCadPos& v2, double bulge) {
    // Coinciding ends span no chord and fix no arc, so the segment counts as a single point
    // whatever its bulge.
    if (Distance(v1, v2) < CadEpsilon)
        return Distance(p, v1);
    auto nearerEnd = [&] {
        const double d1 = Distance(p, v1), d2 = Distance(p, v2);
        return d1 < d2 ? d1 : d2;
    };
    TCadPos centre;
    double start = 0, end = 0, r = 0;
    if (bulge != 0 && BulgeToArc(v1, v2, centre, start, end, r, bulge)) {
        TCadPos a, b;
        // Any result other than exactly one point on the arc is answered with the nearer end.
        if (ArcPointsToward(centre, p, a, b, r, start, end) == 1)
            return Distance(p, a);
        return nearerEnd();
    }
    TCadPos foot;
    if (PerpendicularFootOnSegment(v1, v2, p, foot))
        return Distance(p, foot);
    return nearerEnd();
}

int32_t PolylineNearestSegment(const TDwgPolyLine* line, const TCadPos& p, TCadPos& v1, double& bulge,
                               TCadPos& v2) {
    if (!line)
        return -1;
    const int32_t n = line->VertexCount();
    // A closed polyline has one more segment, from the last vertex back to the first.
    const int32_t segments = line->IsClosed() ? n : n - 1;
    if (n < 2 || segments < 1)
        return -1;
    int32_t best = -1;
    double bestDistance = 0;
    for (int32_t i = 0; i < segments; ++i) {
        const TDwgVertex a = line->GetVertex(i);
        // The modulo matters only for the closing segment: with 4 vertices, segment 3 joins
        // vertices 3 and 0.
        const TDwgVertex b = line->GetVertex((i + 1) % n);
        const double d = DistanceToPolylineSegment(p, TCadPos{a.X, a.Y}, TCadPos{b.X, b.Y}, a.Bulge);
        // The first segment is taken whatever its distance; the strict comparison then keeps the
        // earlier one on a tie.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    const TDwgVertex a = line->GetVertex(best);
    const TDwgVertex b = line->GetVertex((best + 1) % n);
    // The outputs are written only here, so a result of -1 leaves them as the caller passed them.
    v1 = TCadPos{a.X, a.Y};
    v2 = TCadPos{b.X, b.Y};
    bulge = a.Bulge;
    return best;
}

void RotateEntity(TEntity* entity, const TCadPos& centre, double angle) {
    if (!entity)
        return;
    // The parts act from last to first: move the centre to the origin, turn, move back. About
    // (10,0), a quarter turn takes (11,0) to (1,0), then (0,1), then (10,1).
    const std::array<TMatrix4, 3> parts = {TranslationMatrix(centre.X, centre.Y, 0),
                                           RotationMatrixZ(std::sin(angle), std::cos(angle)),
                                           TranslationMatrix(-centre.X, -centre.Y, 0)};
    const TMatrix4 m = ComposeMatrices(parts);
    auto turn = [&m](const TVec3& v) { return TransformVec3(v, m); };
    switch (entity->GetTypeCode()) {
    case ekLine: {
        auto* line = static_cast<TDwgLine*>(entity);
        line->SetStartPoint(turn(line->StartPoint()));
        line->SetEndPoint(turn(line->EndPoint()));
        break;
    }
    case ekPoint: {
        auto* point = static_cast<TDwgPoint*>(entity);
        point->SetPoint(turn(point->Point()));
        break;
    }
    case ekPolyline: {
        auto* line = static_cast<TDwgPolyLine*>(entity);
        TDwgPosArray& vertices = line->Vertices();
        vertices.Update([&] {
            for (int32_t i = 0; i < vertices.RowCount(); ++i) {
                // The whole vertex is read and written back, so its other fields survive. The
                // bulge needs no change, since a turn keeps the shape and sense of an arc.
                TDwgVertex v = vertices.GetVertex(i);
                const TVec3 q = turn(TVec3{v.X, v.Y, v.Z});
                v.X = q.X;
                v.Y = q.Y;
                v.Z = q.Z;
                vertices.SetVertex(i, v);
            }
        });
        // Called once after the batch rather than for each vertex.
        line->VerticesChanged();
        break;
    }
    case ekCircle: {
        auto* circle = static_cast<TDwgCircle*>(entity);
        circle->SetCenter(turn(circle->Center()));
        break;
    }
    case ekText: {
        auto* text = static_cast<TDwgText*>(entity);
        text->SetPosition(turn(text->Position()));
        text->SetRotation(text->Rotation() + angle);
        break;
    }
    case ekArc: {
        auto* arc = static_cast<TDwgArc*>(entity);
        // Both angles are read before anything is set, so the new values derive from the arc as it
        // was.
        const double start = arc->StartAngle(), end = arc->EndAngle();
        arc->SetCenter(turn(arc->Center()));
        arc->SetAngle(TDwgArc::aStart, start + angle);
        arc->SetAngle(TDwgArc::aEnd, end + angle);
        break;
    }
    case ekClothoid: {
        auto* c = static_cast<TDwgClothoid*>(entity);
        c->SetStartPoint(turn(c->StartPoint()));
        // Start point and direction fix where the curve lies; its lengths and radius are
        // unaffected by a turn.
        c->SetParam(TDwgClothoid::cpDirection, c->Direction() + angle);
        break;
    }
    case ekInsert: {
        auto* insert = static_cast<TDwgInsBlock*>(entity);
        try {
            insert->SetInsertPoint(turn(insert->InsertPoint()));
            insert->SetRotation(insert->Rotation() + angle);
            insert->UpdateMatrix();
            // The handlers get the insert's own rebuilt matrix here, not the plain rotation M, so
            // UpdateMatrix has to come first.
            insert->Handlers().Transform(insert->GetMatrix());
        } catch (...) {
            // The insertion point or angle may already have changed when a later step throws, so
            // the extents are refreshed before the exception goes on.
            insert->RefreshExtents();
            throw;
        }
        insert->RefreshExtents();
        // Returning skips the shared handler call at the end, which would pass the handlers a
        // second transform.
        return;
    }
    default:
        // Any other kind turns through its own transform, about the same centre.
        entity->Transform(m);
        return;
    }
    // Reached only by the kinds that break out of the switch.
    entity->Handlers().Transform(m);
}

// Does not call VerticesChanged; a caller that appends vertices has to do so afterwards, as
// PolylineFromPoints does once for its whole batch.
void AddPolylineVertex(TDwgPolyLine* line, const TVec3& p, double bulge) {
    if (!line)
        return;
    TDwgVertex v;
    v.X = p.X;
    v.Y = p.Y;
    v.Z = p.Z;
    v.Bulge = bulge;
    line->Vertices().AddVertex(v);
}

void AddPolylineVertex2D(TDwgPolyLine* line, const TCadPos& p, double bulge) {
    AddPolylineVertex(line, TVec3{p.X, p.Y, 0}, bulge);
}

// R and Centre are already set when the chord test fails, so they mean a run only if the result is
// true.
bool ArcRunMatches(const TCadPos& p0, const TCadPos& p1, const TCadPos& p2, double& r, TCadPos& centre,
                   double tol) {
    double cx = 0, cy = 0;
    if (!CircleBy3Points(p0, p1, p2, r, cx, cy))
        return false;
    centre = TCadPos{cx, cy};
    // All three points lie on the circle, so equal distances from the centre to the chord
    // midpoints mean equal chords.
    const double d1 = Distance(centre, TCadPos{(p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2});
    const double d2 = Distance(centre, TCadPos{(p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2});
    // R minus D1 is the first chord's sagitta. With radius 10 and Tol 0.01, points 10 degrees
    // apart give about 0.038 and pass the limit of 0.1; points 30 degrees apart give about 0.34
    // and stay corners.
    return std::fabs(d1 - d2) <= tol && r - d1 <= 10 * tol;
}

void PolylineFromPoints(const TPosArray& points, TDwgPolyLine* line, double tol) {
    if (!line)
        return;
    const int32_t n = points.RowCount();
    TDwgPosArray& vertices = line->Vertices();
    vertices.Update([&] {
        vertices.Clear();
        // Fewer than three points can form neither kind of run.
        if (n <= 2) {
            for (int32_t i = 0; i < n; ++i)
                AddPolylineVertex2D(line, points.GetPos(i), 0);
            return;
        }
        int32_t i = 0;
        while (i < n - 2) {
            const TCadPos p0 = points.GetPos(i);
            const TCadPos p1 = points.GetPos(i + 1);
            const TCadPos p2 = points.GetPos(i + 2);
            double r = 0;
            TCadPos centre;
            if (ArcRunMatches(p0, p1, p2, r, centre, tol)) {
                // The run goes on while the next point lies on the circle and turns the same way,
                // staying below a full turn. The segment's bulge comes from the run's own sweep.
                double sweep = TurnAbout(centre, p0, p1) + TurnAbout(centre, p1, p2);
                const double sign = sweep >= 0 ? 1.0 : -1.0;
                // M counts the steps in the run, so point I + M is its last one so far.
                int32_t m = 2;
                while (i + m + 1 < n) {
                    const TCadPos next = points.GetPos(i + m + 1);
                    const double turn = TurnAbout(centre, points.GetPos(i + m), next);
                    // The sign test ends the run where the points turn back, and the sweep limit
                    // keeps the tangent below finite, since a full turn would ask for tan(pi/2).
                    if (CompareFloat(Distance(centre, next), r, tol) != 0 || turn * sign <= 0 ||
                        std::fabs(sweep + turn) >= 2 * std::numbers::pi - 1e-6)
                        break;
                    sweep += turn;
                    ++m;
                }
                // A bulge is the tangent of a quarter of the sweep, negative when clockwise: a
                // quarter turn gives tan(22.5 degrees), about 0.414.
                AddPolylineVertex2D(line, p0, std::tan(sweep / 4));
                // The last point of the run also starts the next one, so it is not written here.
                i += m;
                continue;
            }
            if (ChordDeviation(p0, p2, p1) < tol) {
                // A flat run: every dropped point stays within Tol of the chord from P0.
                int32_t end = i + 2;
                while (end + 1 < n && end + 1 - i <= MaxFlatRun) {
                    const TCadPos e = points.GetPos(end + 1);
                    bool flat = true;
                    // The chord swings as its end moves on, so points that passed against the
                    // shorter chord are tested again.
                    for (int32_t k = i + 1; k <= end && flat; ++k)
                        flat = ChordDeviation(p0, e, points.GetPos(k)) < tol;
                    if (!flat)
                        break;
                    ++end;
                }
                AddPolylineVertex2D(line, p0, 0);
                i = end;
                continue;
            }
            AddPolylineVertex2D(line, p0, 0);
            ++i;
        }
        // One or two points are left here, as each step stops at the last point at the latest;
        // this is what writes the last point.
        for (; i < n; ++i)
            AddPolylineVertex2D(line, points.GetPos(i), 0);
    });
    line->VerticesChanged();
}

void PosArrayToPolyline(const TPosArray& points, TDwgPolyLine* line, bool asBuilt, double tol) {
    if (!line)
        return;
    // The flat-segment pass takes a non-const array, so it works on a copy and not on the caller's
    // points.
    TPosArray copy;
    copy.Assign(const_cast<TPosArray*>(&points));
    RemoveFlatSegments(&copy, nullptr, false, tol);
    PolylineFromPoints(copy, line, tol);
    if (asBuilt)
        return;
    const int32_t n = line->VertexCount();
    const int32_t segments = line->IsClosed() ? n : n - 1;
    for (int32_t i = 0; i < segments; ++i) {
        TDwgVertex v = line->GetVertex(i);
        if (v.Bulge == 0)
            continue;
        const TDwgVertex w = line->GetVertex((i + 1) % n);
        const double chord = Distance(TCadPos{v.X, v.Y}, TCadPos{w.X, w.Y});
        // Half of bulge times chord is the sagitta: bulge 0.001 on a chord of 10 gives 0.005 and
        // is made straight, bulge 0.01 gives 0.05 and stays an arc. The limit does not depend on
        // Tol.
        if (CompareFloat(v.Bulge * chord / 2, 0, 0.01) == 0) {
            v.Bulge = 0;
            line->SetVertex(i, v);
        }
    }
    line->UpdateSegment(-1);
}
