/*
 * Turns a polygon, which may cross itself, into filled triangles by way of a temporary surface.
 * The edges are first cut at their mutual crossings, so that the pieces meet at shared surface
 * points instead of crossing. Pieces that still conflict are removed before triangulation, and the
 * triangles are filtered afterwards, because triangulation may also cover ground outside the
 * outline. The point numbers returned by the lookup helpers tie the steps together, and the
 * surface lives only for the call.
 */
#include "orvicad/surface/PolygonToSolids.h"

#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadProgress.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/surface/CadSurf.h"
#include "orvicad/surface/SfcIndex.h"
#include "orvicad/surface/StructLineIndex.h"
#include "qfc/Exception.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The first surface point within Tol in X and in Y.
int32_t FindPoint(const TSurface& surface, const TCadPos& p, double tol) {
    for (int32_t i = 0; i < surface.MarkerCount(); ++i) {
        const TCadPos q = surface.Markers().Pos(i);
        if (std::fabs(q.X - p.X) <= tol && std::fabs(q.Y - p.Y) <= tol)
            return i;
    }
    return -1;
}

// The search comes first, so a vertex up to 0.009 away in X and in Y reuses an existing point. If
// the surface refuses a new point, the search is repeated with 0.010 to find the near one. The
// result may still be -1.
int32_t FindOrAddPoint(TSurface& surface, const TCadPos& p) {
    if (const int32_t found = FindPoint(surface, p, 0.009); found >= 0)
        return found;
    TMrkRec rec;
    std::fill(std::begin(rec.Number), std::end(rec.Number), '\0');
    rec.X = p.X;
    rec.Y = p.Y;
    if (const int32_t added = surface.AddMarker(rec); added >= 0)
        return added;
    return FindPoint(surface, p, 0.009 + CadEpsilon);
}

// Farther than 0.0001 in X or in Y from Q.
bool ApartFrom(const TCadPos& p, const TCadPos& q) {
    return std::fabs(p.X - q.X) > 0.0001 || std::fabs(p.Y - q.Y) > 0.0001;
}

} // namespace

void PolygonToSolids(const TPosArray* polygon, TEntitySet* entitySet, int32_t color) {
    if (!entitySet)
        throw EAssertionFailed(orvicadmsg::PolygonToSolidsTarget());
    if (!polygon || polygon->RowCount() < 3)
        return;
    const int32_t n = polygon->RowCount();
    TSurface surface;
    surface.SetShowProgress(false);

    // The edges, split at their crossings with the other edges, as two-point structure lines.
    int32_t previous = -1;
    for (int32_t i = 0; i < n; ++i) {
        const TCadPos vertex = polygon->GetPos(i);
        if (i == 0) {
            previous = FindOrAddPoint(surface, vertex);
            continue;
        }
        const TCadPos start = polygon->GetPos(i - 1);
        std::vector<TCadPos> crossings;
        for (int32_t j = 0; j + 1 < n; ++j) {
            // Only the edge itself is skipped. The neighbouring edges are tested too, but the
            // vertex they share is rejected by ApartFrom.
            if (j == i - 1)
                continue;
            const TCadPos q1 = polygon->GetPos(j);
            const TCadPos q2 = polygon->GetPos(j + 1);
            TCadPos x;
            if (IntersectSegments(start, vertex, q1, q2, x) && ApartFrom(x, start) && ApartFrom(x, vertex) &&
                ApartFrom(x, q1) && ApartFrom(x, q2))
                crossings.push_back(x);
        }
        // The pieces must follow the edge from its start. Crossings found at 7 and 3 on an edge of
        // length 10 give the pieces 0 to 3, 3 to 7 and 7 to 10.
        std::stable_sort(crossings.begin(), crossings.end(), [&](const TCadPos& a, const TCadPos& b) {
            return Distance(start, a) < Distance(start, b);
        });
        crossings.push_back(vertex);
        for (const TCadPos& p : crossings) {
            const int32_t index = FindOrAddPoint(surface, p);
            // Equal numbers would make a piece of no length, and a negative one means no point was
            // found. After a missing point the following piece is skipped as well, since previous
            // is then negative.
            if (index != previous && index >= 0 && previous >= 0) {
                auto line = std::make_unique<TStructedLine>();
                line->Surface = &surface;
                line->AddPoint(previous);
                line->AddPoint(index);
                surface.AddStructLine(std::move(line));
            }
            previous = index;
        }
    }

    TCadFrame frame = polygon->GetFrame();
    // Twice the diagonal of the frame, so one cell is larger than the whole polygon: a frame of 30
    // by 40 gives 100.
    const double cellSize = 2 * Distance(TCadPos{frame.Left, frame.Bottom}, TCadPos{frame.Right, frame.Top});

    // Structure lines that cross or touch others in their middle are dropped.
    TLinesList& lines = surface.StructLines();
    lines.ClearErrors();
    std::vector<int32_t> failing;
    {
        int64_t total = 1;
        for (int32_t i = 0; i < lines.Count(); ++i)
            total += lines.GetLine(i)->RowCount();
        const bool progress = surface.ShowProgress();
        TProgressGuard guard(progress ? int32_t(std::min<int64_t>(total, INT32_MAX)) : 0, 5000);
        if (progress)
            StepProgress(1);
        surface.Index().EnsureGrid(cellSize);
        TStructLineIndex index;
        index.Build(&lines);
        for (int32_t i = 0; i < lines.Count(); ++i) {
            // Failures are only noted here. Deleting at once would shift the numbers the loop and
            // the index work with, and later lines would be checked against a smaller set.
            if (!CheckStructLineSegments(*lines.GetLine(i), index, i))
                failing.push_back(i);
            if (progress)
                StepProgress(lines.GetLine(i)->RowCount());
        }
    }
    // Deleted from the highest number down, so the numbers still to come stay right. With 2 and 5
    // failing, removing 5 leaves 2 in place.
    for (auto it = failing.rbegin(); it != failing.rend(); ++it)
        surface.DeleteStructLine(*it);

    surface.Triangulate(3, cellSize);

    const TMrkArray& m = surface.Markers();
    for (int32_t i = 0; i < surface.TriangleCount(); ++i) {
        const TCntRec t = surface.Triangles().Triangle(i);
        const TCadPos a = m.Pos(t.A), b = m.Pos(t.B), c = m.Pos(t.C);
        const TCadPos g{(a.X + b.X + c.X) / 3, (a.Y + b.Y + c.Y) / 3};
        // PointInPolygon gives 0 for a point inside. Any other result, the border included, drops
        // the triangle.
        if (PointInPolygon(g, polygon) != 0)
            continue;
        auto solid = std::make_unique<TDwgSolid>();
        solid->SetColor(color);
        solid->SetCorner(0, TVec3{a.X, a.Y, 0});
        solid->SetCorner(1, TVec3{b.X, b.Y, 0});
        solid->SetCorner(2, TVec3{c.X, c.Y, 0});
        solid->SetCorner(3, TVec3{c.X, c.Y, 0});
        entitySet->Add(solid.get());
        // Released only after Add has returned, so the solid is still freed if Add throws.
        solid.release();
    }
}
