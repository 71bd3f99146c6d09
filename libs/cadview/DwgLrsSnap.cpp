// The drawing layer's answer to the view's object snap: the geometric candidates of the entities near
// the cursor (block inserts exploded in block space), resolved by a fixed order of snap kinds.
#include "cadview/CadView.h"
#include "cadview/DwgLrs.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/EntityGeometry.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int32_t kInsertTypeCode = 9;
constexpr double kJointAngle = 0.5235987755982988; // 30 degrees

// The candidates of one query; the exploded pieces of inserts are owned here and freed with it.
struct TSnapCandidates {
    // Borrowed pointers: entities of the drawing, pieces from the list below and the rubber
    // polyline. Those to pieces hold as long as Pieces does, since each piece has its own
    // allocation that stays put when the vector grows.
    std::vector<TEntity*> Entities;
    std::vector<std::unique_ptr<TEntity>> Pieces;
    TPointList Insertions;
};

bool SetContains(const TEntitySet& set, const TEntity* entity) {
    for (int32_t i = 0; i < set.Count(); ++i)
        if (set.GetEntity(i) == entity)
            return true;
    return false;
}

// Stores a piece and offers it as a candidate when its layer is visible. The layer flags are
// updated first because the visibility test reads them. A piece on a hidden layer is still owned
// here but takes no part in the snap.
TEntity* AddPiece(TSnapCandidates& c, std::unique_ptr<TEntity> piece) {
    piece->UpdateLayerFlags();
    TEntity* raw = piece.get();
    c.Pieces.push_back(std::move(piece));
    if (raw->HasStateFlag(TEntity::sfLayerVisible))
        c.Entities.push_back(raw);
    return raw;
}

void CopyAttributes(const TEntity& from, TEntity& to) {
    to.SetLayer(from.Layer());
    to.SetLineType(from.LineType());
    to.SetColor(from.Color());
    // All attribute bits are cleared first, so that no default of the target stays beside those of
    // the source.
    to.SetAttribute(~0, false);
    to.SetAttribute(from.Attributes(), true);
}

// The segments of a polyline that meet the block-space frame, as lines and arcs mapped by M.
void SplitPolyline(const TDwgPolyLine& line, const TMatrix4& m, const TCadFrame& frame, TSnapCandidates& c) {
    const int32_t n = line.VertexCount();
    // A closed polyline has one more segment, from the last vertex back to the first: four
    // vertices give 4 segments when closed, the last from 3 to 0, and 3 when open. An open one
    // without vertices gives -1, and the loop does not run.
    const int32_t segments = line.IsClosed() ? n : n - 1;
    auto map = [&](double x, double y) {
        const TVector4 v = TransformVector4(Vector4(x, y, 0), m);
        return TVec3{v[0], v[1], v[2]};
    };
    for (int32_t i = 0; i < segments; ++i) {
        const TDwgVertex a = line.GetVertex(i);
        const TDwgVertex b = line.GetVertex(i + 1 < n ? i + 1 : 0);
        if (a.Bulge != 0) {
            const TDwgSegment s = const_cast<TDwgPolyLine&>(line).GetSegment(i);
            TCadFrame af;
            GetArcFrame(TCadPos{s.CenterX, s.CenterY}, af, s.Radius, s.StartAngle, s.EndAngle);
            if (!FramesIntersect(af, frame))
                continue;
            auto arc = std::make_unique<TDwgArc>();
            CopyAttributes(line, *arc);
            arc->SetCenter(TVec3{s.CenterX, s.CenterY, 0});
            arc->SetRadius(std::fabs(double(s.Radius)));
            arc->SetAngle(1, s.StartAngle);
            arc->SetAngle(2, s.EndAngle);
            arc->Transform(m);
            AddPiece(c, std::move(arc));
        } else {
            // The clipping test gets copies of the ends, and the piece is built from the full
            // vertices; clipped ends would offer end points and middles at the edge of the frame.
            TCadPos p1{a.X, a.Y};
            TCadPos p2{b.X, b.Y};
            if (!ClipSegmentToFrame(p1, p2, frame))
                continue;
            auto piece = std::make_unique<TDwgLine>();
            CopyAttributes(line, *piece);
            piece->SetStartPoint(map(a.X, a.Y));
            piece->SetEndPoint(map(b.X, b.Y));
            AddPiece(c, std::move(piece));
        }
    }
}

// Adds what the insert shows near the cursor as pieces in drawing space. The frame is taken back
// into block space with the inverse matrix, to test the block's entities as they are stored; those
// that pass are copied or split and mapped forward with m. The block's own entities are not
// transformed.
void Explode(TCustomCadView* view, const TDwgInsBlock& insert, const TMatrix4& enclosing,
             const TCadFrame& frame, TSnapCandidates& c, int32_t depth) {
    TDwgBlock* block = insert.Block();
    // Inserts that would nest a block in itself are refused by the drawing; the depth bound is a guard.
    if (block == nullptr || depth > 64)
        return;
    // The matrices chain through the nesting: an insert at (5, 0) in a block that is itself
    // inserted at (100, 0), both unscaled and unturned, gets an m that shifts by (105, 0).
    const TMatrix4 m = MultiplyMatrix(4, enclosing, insert.GetMatrix());
    TMatrix4 inverse;
    try {
        inverse = InverseMatrix(4, m);
    } catch (...) {
        return; // a flat insert (scale 0) shows nothing to snap to
    }
    const TCadFrame local = TransformFrame(frame, inverse);
    TEntityCollection& entities = block->Entities();
    for (int32_t i = 0; i < entities.Count(); ++i) {
        if (view->SnapAborted())
            return;
        TEntity* entity = entities.GetEntity(i);
        if (!EntityIntersectsFrame(entity, local))
            continue;
        if (auto* poly = dynamic_cast<TDwgPolyLine*>(entity)) {
            SplitPolyline(*poly, m, local, c);
        } else if (auto* nested = dynamic_cast<TDwgInsBlock*>(entity)) {
            std::unique_ptr<TEntity> copy = nested->Clone();
            copy->Transform(m);
            AddPiece(c, std::move(copy));
            // The nested insert is a candidate itself and is then opened too. It gets the frame in
            // drawing space, not the local one, because each level makes its own inverse.
            Explode(view, *nested, m, frame, c, depth + 1);
        } else {
            std::unique_ptr<TEntity> copy = entity->Clone();
            copy->Transform(m);
            AddPiece(c, std::move(copy));
        }
    }
}

} // namespace

// Gathers geometry near the cursor, then tries the kinds asked for in a fixed order: end,
// intersection, middle, perpendicular, tangent, nearest, insertion. The first kind with an
// acceptable point gives the answer, except that an insertion point can still beat a nearest
// point. snapPos is written only with an answer; otherwise, and when the view aborts the snap, the
// result is 0.
TSnapFlags TDrawingLayer::HandleOSnap(TSnapFlags flags, const TCadPos& pos, TCadPos& snapPos, bool& handled) {
    if (flags == 0)
        return 0;
    handled = false;
    TCustomCadView* view = View();
    if (view == nullptr || FEntities == nullptr || FEntities->Count() == 0)
        return 0;
    const TCadFrame frame = view->MakeSearchFrame(pos);

    // --- gathering
    TSnapCandidates c;
    for (int32_t i = 0; i < FEntities->Count(); ++i) {
        if (view->SnapAborted())
            return 0;
        TEntity* entity = FEntities->GetEntity(i);
        if (entity->HasStateFlag(TEntity::sfLayerVisible) && entity->IntersectsFrame(frame))
            c.Entities.push_back(entity);
    }
    for (int32_t i = 0; i < FEntities->Count(); ++i) {
        TEntity* entity = FEntities->GetEntity(i);
        // An insert being edited is passed over here because its pieces would be separate objects;
        // the editing test in the collecting loop looks at each candidate itself, not at the
        // insert it came from.
        if (entity->GetTypeCode() != kInsertTypeCode || entity->HasStateFlag(TEntity::sfEditing) ||
            !EntityIntersectsFrame(entity, frame))
            continue;
        auto* insert = dynamic_cast<TDwgInsBlock*>(entity);
        if (insert == nullptr)
            continue;
        entity->CollectInsertionPoints(c.Insertions);
        Explode(view, *insert, IdentityMatrix(), frame, c, 0);
    }
    if (RubberPolyline != nullptr)
        c.Entities.push_back(RubberPolyline);

    TLineList lines;
    TArcList arcs;
    TPointList ends;
    TPointList mids;
    TPointList perpendiculars;
    TPointList tangents;
    const bool fromBase = view->HasBasePoint;
    const TCadPos base = view->MakeGlobal(view->BasePoint);
    for (TEntity* entity : c.Entities) {
        if (view->SnapAborted())
            return 0;
        // Geometry that moves with the cursor must not attract it: the current entity while DragTo
        // asks for that, whatever is being edited, and the excluded set during a transform.
        if (FSkipCurrentInSnap && entity == FCurrentEntity)
            continue;
        if (entity->HasStateFlag(TEntity::sfEditing))
            continue;
        if (TransformMode && SetContains(SnapExcludedSet, entity))
            continue;
        entity->CollectSnapSegments(frame, arcs, lines);
        entity->CollectEndPoints(ends);
        entity->CollectMiddlePoints(mids);
        // Perpendicular and tangent points are constructed from a base point; without one their
        // lists stay empty and these kinds find nothing.
        if (fromBase) {
            entity->CollectPerpendicularPoints(frame, base, perpendiculars, pos);
            entity->CollectTangentPoints(base, tangents);
        }
    }

    // --- resolving
    auto inside = [&](const TCadPos& p) { return PointInFrame(p, frame); };
    auto dist2 = [&](const TCadPos& p) {
        return (p.X - pos.X) * (p.X - pos.X) + (p.Y - pos.Y) * (p.Y - pos.Y);
    };
    auto answer = [&](TSnapFlags kind, const TCadPos& p) {
        snapPos = p;
        handled = true;
        return kind;
    };
    if (flags & QOC_SNAPFLAG_END_POINT) {
        // The first end point in the frame is taken, in the order of gathering; distances are not
        // compared.
        for (int32_t i = 0; i < ends.RowCount(); ++i) {
            const TVec3 p = ends.GetPoint(i);
            if (inside(TCadPos{p.X, p.Y}))
                return answer(QOC_SNAPFLAG_END_POINT, TCadPos{p.X, p.Y});
        }
    }
    // These two run on through the kinds below, so a later kind has to beat the distance left by
    // an earlier one, even if that point lay outside the frame.
    double best = 1.7e308;
    TCadPos bestPos;
    auto offer = [&](const TCadPos& p, bool needInside) {
        const double d = dist2(p);
        if (d < best && (!needInside || inside(p))) {
            best = d;
            bestPos = p;
            return true;
        }
        return false;
    };
    if (flags & QOC_SNAPFLAG_INTERSECTION) {
        bool taken = false;
        const int32_t nl = lines.RowCount();
        const int32_t na = arcs.RowCount();
        std::vector<TLineEq> equations(static_cast<size_t>(nl));
        std::vector<bool> valid(static_cast<size_t>(nl));
        // Equations are made once per line, as each is used against the lines and arcs in turn. A
        // line that yields none keeps its place, marked invalid, so that the indexes still match.
        for (int32_t i = 0; i < nl; ++i) {
            const TLineRec l = lines.GetLine(i);
            valid[size_t(i)] =
                LineEquationChecked(TCadPos{l.X1, l.Y1}, TCadPos{l.X2, l.Y2}, equations[size_t(i)]);
        }
        // The crossing is computed from the line equations, not from the segments' ends, and offer
        // then accepts it only inside the frame.
        for (int32_t i = 0; i < nl; ++i)
            for (int32_t j = 0; j < nl; ++j) {
                TCadPos p;
                if (valid[size_t(i)] && valid[size_t(j)] &&
                    IntersectLines(equations[size_t(i)], equations[size_t(j)], p, 1e-12))
                    taken |= offer(p, true);
            }
        for (int32_t i = 0; i < na; ++i) {
            const TArcRec a = arcs.GetArc(i);
            const TCadPos ca{a.X, a.Y};
            for (int32_t j = 0; j < na; ++j) {
                const TArcRec b = arcs.GetArc(j);
                const TCadPos cb{b.X, b.Y};
                const TCadPos aStart{a.X + a.Radius * std::cos(a.StartAngle),
                                     a.Y + a.Radius * std::sin(a.StartAngle)};
                const TCadPos aEnd{a.X + a.Radius * std::cos(a.EndAngle),
                                   a.Y + a.Radius * std::sin(a.EndAngle)};
                const TCadPos bStart{b.X + b.Radius * std::cos(b.StartAngle),
                                     b.Y + b.Radius * std::sin(b.StartAngle)};
                const TCadPos bEnd{b.X + b.Radius * std::cos(b.EndAngle),
                                   b.Y + b.Radius * std::sin(b.EndAngle)};
                // Arcs that continue one another smoothly have no intersection at their joint.
                bool joint = false;
                TCadPos shared;
                if (SamePos(aEnd, bStart, 0.001)) {
                    joint = true;
                    shared = aEnd;
                } else if (SamePos(aStart, bEnd, 0.001)) {
                    joint = true;
                    shared = aStart;
                }
                if (joint) {
                    const double da = NormalizeAngle(GetDirectionAngle(shared, ca));
                    const double db = NormalizeAngle(GetDirectionAngle(shared, cb));
                    // The joint counts as smooth when both centres lie in nearly the same
                    // direction from it. With the shared end at (0, 0) and centres at (0, 5) and
                    // (0, 8) the difference is 0 and the pair is skipped; with centres at (0, 5)
                    // and (5, 0) it is 90 degrees and the pair is tested.
                    if (std::fabs(da - db) < kJointAngle)
                        continue;
                }
                TCadPos p1, p2;
                const int32_t n = IntersectArcs(ca, cb, p1, p2, a.Radius, a.StartAngle, a.EndAngle, b.Radius,
                                                b.StartAngle, b.EndAngle);
                if (n >= 1)
                    taken |= offer(p1, true);
                if (n >= 2)
                    taken |= offer(p2, true);
            }
            for (int32_t j = 0; j < nl; ++j) {
                if (!valid[size_t(j)])
                    continue;
                TCadPos p1, p2;
                const int32_t n =
                    IntersectLineArc(ca, equations[size_t(j)], p1, p2, a.Radius, a.StartAngle, a.EndAngle);
                if (n >= 1)
                    taken |= offer(p1, true);
                if (n >= 2)
                    taken |= offer(p2, true);
            }
        }
        if (taken)
            return answer(QOC_SNAPFLAG_INTERSECTION, bestPos);
    }
    auto nearestOf = [&](const TPointList& list, TSnapFlags kind, TSnapFlags& result) {
        if (!(flags & kind))
            return false;
        for (int32_t i = 0; i < list.RowCount(); ++i) {
            const TVec3 p = list.GetPoint(i);
            offer(TCadPos{p.X, p.Y}, false);
        }
        // A bestPos inside the frame must come from this list, since an earlier kind with such a
        // point has already returned.
        if (list.RowCount() > 0 && best < 1.7e308 && inside(bestPos)) {
            result = kind;
            return true;
        }
        return false;
    };
    TSnapFlags found = 0;
    if (nearestOf(mids, QOC_SNAPFLAG_MIDDLE_POINT, found) ||
        nearestOf(perpendiculars, QOC_SNAPFLAG_PERPENDICULAR, found) ||
        nearestOf(tangents, QOC_SNAPFLAG_TANGENT, found))
        return answer(found, bestPos);
    TSnapFlags kind = 0;
    if (flags & QOC_SNAPFLAG_NEAREST) {
        bool computed = false;
        for (int32_t i = 0; i < lines.RowCount(); ++i) {
            const TLineRec l = lines.GetLine(i);
            TCadPos f;
            if (PerpendicularFoot(TCadPos{l.X1, l.Y1}, TCadPos{l.X2, l.Y2}, pos, f)) {
                computed = true;
                offer(f, false);
            }
        }
        for (int32_t i = 0; i < arcs.RowCount(); ++i) {
            const TArcRec a = arcs.GetArc(i);
            TCadPos p1, p2;
            const int32_t n =
                ArcPointsToward(TCadPos{a.X, a.Y}, pos, p1, p2, a.Radius, a.StartAngle, a.EndAngle);
            if (n == 0)
                continue;
            computed = true;
            offer(n == 2 && !(dist2(p1) < dist2(p2)) ? p2 : p1, false);
        }
        if (computed && inside(bestPos))
            kind = QOC_SNAPFLAG_NEAREST;
    }
    // Kept apart because the insertion points below may change bestPos; one that is nearer but
    // outside the frame must not replace the nearest point found inside it.
    const TCadPos nearestPos = bestPos;
    if (flags & QOC_SNAPFLAG_INSERTION) {
        bool nearer = false;
        // With the cursor at (0, 0), a nearest point at (0, 2) has the squared distance 4. An
        // insertion point at (1, 1) has 2 and wins; one at (2, 1) has 5 and leaves the answer to
        // the nearest point.
        for (int32_t i = 0; i < c.Insertions.RowCount(); ++i) {
            const TVec3 p = c.Insertions.GetPoint(i);
            nearer |= offer(TCadPos{p.X, p.Y}, false);
        }
        // The kind is the one of the point given: an insertion point only when one was nearer.
        if (nearer && inside(bestPos))
            return answer(QOC_SNAPFLAG_INSERTION, bestPos);
    }
    if (kind != 0)
        return answer(kind, nearestPos);
    return 0;
}
