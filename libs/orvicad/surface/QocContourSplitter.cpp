/*
 * Cuts an outer contour with holes into triangles through a temporary surface. All contours are
 * flattened into one list of independent edges, so crossings between a hole and the outer contour
 * are found like any others. The crossings become surface points before the structure lines are
 * built, which lets each line pass through them. After triangulation, gaps along those lines are
 * filled, and only then are the triangles filtered by centroid and repeats removed. Marker numbers
 * are the shared currency of the steps, so equal positions must resolve to one number.
 */
#include "orvicad/surface/QocContourSplitter.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/surface/CadSurf.h"
#include "orvicad/surface/SfcIndex.h"

#include <algorithm>
#include <array>
#include <set>

namespace contoursplitter {

void AppendContourEdges(TPosArray& contour, TPosArray& edges) {
    if (contour.RowCount() < 2)
        return;
    contour.SetClosed(true);
    // Counted after closing but before the extra point for two-point contours. A square of four
    // corners therefore counts 5, while a two-point contour stays at 2 and gives the pairs 0-1 and
    // 1-0.
    const int32_t n = contour.RowCount();
    // SetClosed leaves two points alone; the caller's contour still comes back closed. Its edges are
    // the two between them either way, without a third one of no length.
    if (n == 2)
        contour.AddPos(contour.GetPos(0));
    edges.Update([&] {
        for (int32_t i = 0; i < n; ++i) {
            edges.AddPos(contour.GetPos(i));
            edges.AddPos(contour.GetPos((i + 1) % n));
        }
    });
}

// A negative result from AddMarker leads to a search for the point already there. With a grid the
// index answers; without one the scan runs from the newest point back and takes the first within
// 0.01. Callers must handle -1.
int32_t FindOrAddMarker(TSurface& surface, const TCadPos& p) {
    TMrkRec rec;
    rec.X = p.X;
    rec.Y = p.Y;
    const int32_t added = surface.AddMarker(rec);
    if (added >= 0)
        return added;
    if (surface.Index().GridCreated())
        return surface.Index().FindMarker(p);
    for (int32_t i = surface.MarkerCount() - 1; i >= 0; --i)
        if (Distance(p, surface.Markers().Pos(i)) < 0.01)
            return i;
    return -1;
}

void CollectIntersections(TSurface& surface, std::vector<int32_t>& ints, const TPosArray& edges) {
    if (edges.RowCount() < 3)
        return;
    // Edge i occupies the entries 2i and 2i + 1. Each pair is tested in both orders, so 100 edges
    // cost 9900 tests.
    const int32_t count = edges.RowCount() / 2;
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = 0; j < count; ++j) {
            if (i == j)
                continue;
            TCadPos p;
            if (IntersectSegments(edges.GetPos(2 * i), edges.GetPos(2 * i + 1), edges.GetPos(2 * j),
                                  edges.GetPos(2 * j + 1), p)) {
                const int32_t n = FindOrAddMarker(surface, p);
                if (n >= 0)
                    ints.push_back(n);
            }
        }
}

void AddPointsOnSegment(TStructedLine& line, const std::vector<int32_t>& ints, const TCadPos& a,
                        const TCadPos& b, TSurface& surface) {
    TPosArray stations;
    // The array sorts the numbers by station: X holds the station and Y the marker number. Marker
    // 7 at 6.0 and marker 9 at 2.5 come out as 9, then 7. A double holds an int32_t exactly, so
    // the cast back loses nothing.
    stations.SetSorted(true);
    const double length = Distance(a, b);
    for (int32_t n : ints) {
        const TCadPos p = surface.Markers().Pos(n);
        if (!PointOnSegment(p, a, b))
            continue;
        double offset = 0, station = 0;
        // When ChordOffset gives no station, the point is put at the end it coincides with,
        // otherwise at the nearer end; a tie goes to A.
        if (!ChordOffset(a, b, p, offset, station)) {
            if (SamePos(p, a, CadEpsilon))
                station = 0;
            else if (SamePos(p, b, CadEpsilon))
                station = length;
            else
                station = Distance(p, a) <= Distance(p, b) ? 0 : length;
        }
        stations.AddPos(TCadPos{station, double(n)});
    }
    for (int32_t i = 0; i < stations.RowCount(); ++i)
        line.AddPoint(int32_t(stations.GetPos(i).Y));
}

bool BuildStructureLines(TSurface& surface, const TPosArray& edges) {
    std::vector<int32_t> ints;
    // All crossings are needed before the first line is built, because an early edge may be
    // crossed by a later one.
    CollectIntersections(surface, ints, edges);
    for (int32_t e = 0; e + 1 < edges.RowCount(); e += 2) {
        const TCadPos a = edges.GetPos(e);
        const TCadPos b = edges.GetPos(e + 1);
        auto line = std::make_unique<TStructedLine>();
        line->Surface = &surface;
        if (const int32_t n = FindOrAddMarker(surface, a); n >= 0)
            line->AddPoint(n);
        AddPointsOnSegment(*line, ints, a, b, surface);
        if (const int32_t n = FindOrAddMarker(surface, b); n >= 0)
            line->AddPoint(n);
        if (line->RowCount() > 0)
            surface.AddStructLine(std::move(line));
    }
    return surface.MarkerCount() > 2;
}

TCadPos TriangleCentroid(const TCadPos& a, const TCadPos& b, const TCadPos& c) {
    const bool ab = SamePos(a, b, CadEpsilon);
    const bool bc = SamePos(b, c, CadEpsilon);
    if (!ab && !bc) {
        const TCadPos mab{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
        const TCadPos mbc{(b.X + c.X) / 2, (b.Y + c.Y) / 2};
        TCadPos g;
        // For (0,0), (6,0), (0,6) the medians run from (0,6) to (3,0) and from (0,0) to (3,3), and
        // meet at (2,2). If they give no crossing, as when the corners lie on one line, the mean
        // of the corners is used.
        TLineEq l1, l2;
        if (LineEquationChecked(c, mab, l1) && LineEquationChecked(a, mbc, l2) &&
            IntersectLines(l1, l2, g, 0))
            return g;
        return TCadPos{(a.X + b.X + c.X) / 3, (a.Y + b.Y + c.Y) / 3};
    }
    if (ab)
        return TCadPos{(b.X + c.X) / 2, (b.Y + c.Y) / 2};
    return TCadPos{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

bool TriangleInside(int32_t a, int32_t b, int32_t c, const TSurface& surface, const TPosArray& outer,
                    int32_t mode, const TPosArray* hole) {
    const TMrkArray& m = surface.Markers();
    const TCadPos g = TriangleCentroid(m.Pos(a), m.Pos(b), m.Pos(c));
    // PointInPolygon gives 0 inside and 1 outside; other results count as neither. In mode 0 a
    // centroid on the border of the hole is therefore rejected too. Without a hole the mode is
    // ignored.
    const int32_t inOuter = PointInPolygon(g, &outer);
    if (!hole)
        return inOuter == 0;
    const int32_t inHole = PointInPolygon(g, hole);
    switch (mode) {
    case 0:
        return inOuter == 0 && inHole == 1;
    case 1:
        return inOuter == 0 || inHole == 0;
    case 2:
        return inOuter == 0 && inHole == 0;
    default:
        return false;
    }
}

bool CentroidFree(int32_t a, int32_t b, int32_t c, const TSurface& surface) {
    const TMrkArray& m = surface.Markers();
    const TCadPos g = TriangleCentroid(m.Pos(a), m.Pos(b), m.Pos(c));
    for (int32_t i = 0; i < surface.TriangleCount(); ++i) {
        const TCntRec& t = surface.Triangles().Triangle(i);
        if (PointInTriangle(g, m.Pos(t.A), m.Pos(t.B), m.Pos(t.C), 1e-6))
            return false;
    }
    return true;
}

// Looks for triangles whose three sides exist as ribs but which are not in the surface. Each rib
// at A offers a third point, which counts only if a rib also joins it to B.
void CompleteAlongEdge(int32_t a, int32_t b, TSurface& surface) {
    const TRibArray& ribs = surface.Ribs();
    auto hasRib = [&](int32_t x, int32_t y) {
        return surface.Index().Valid() ? surface.Index().FindRib(x, y) >= 0 : ribs.FindRib(x, y) >= 0;
    };
    if (!hasRib(a, b))
        return;
    int32_t other = -1;
    for (int32_t i = ribs.FindRibFrom(surface.RibCount() - 1, a, other); i >= 0;
         i = ribs.FindRibFrom(i - 1, a, other)) {
        if (other == b || !hasRib(b, other))
            continue;
        // Three ribs alone do not prove a gap. If a point inside A, B, C is joined to all three,
        // smaller triangles already fill the area, and adding the large one would cover it twice.
        // The centroid test catches that.
        if (surface.Triangles().FindTriangle(a, b, other) < 0 && CentroidFree(a, b, other, surface))
            surface.AddTriangle(a, b, other);
    }
}

void CompleteStructureTriangles(TSurface& surface) {
    TLinesList& lines = surface.StructLines();
    for (int32_t li = 0; li < lines.Count(); ++li) {
        const TStructedLine& line = *lines.GetLine(li);
        // Consecutive points are the pieces between crossings, not whole contour edges.
        for (int32_t k = 0; k + 1 < line.RowCount(); ++k)
            CompleteAlongEdge(line.Point(k), line.Point(k + 1), surface);
    }
}

} // namespace contoursplitter

using namespace contoursplitter;

namespace {

std::unique_ptr<TQocPosArrayContainer> SplitOrThrow(TPosArray& outer, TQocPosArrayContainer* holes) {
    auto result = std::make_unique<TQocPosArrayContainer>();
    TSurface surface;
    surface.SetShowProgress(false);
    // Edges that meet must share one marker, so FindOrAddMarker relies on a duplicate being
    // refused.
    surface.AllowDuplicates = false;
    {
        TPosArray edges;
        AppendContourEdges(outer, edges);
        if (holes)
            for (int32_t h = 0; h < holes->Count(); ++h)
                AppendContourEdges(*holes->Items(h), edges);
        BuildStructureLines(surface, edges);
    }
    const int32_t code = surface.Triangulate(0, 1.7E308);
    // A code other than 0 ends the split here, and SplitContour turns the failure into nullptr.
    CadCheck(code == 0, orvicadmsg::SplitterFailed(code));
    surface.Index().EnsureGrid(surface.CellSize());
    CompleteStructureTriangles(surface);

    const TMrkArray& m = surface.Markers();
    std::set<std::array<int32_t, 3>> emitted;
    for (int32_t i = 0; i < surface.TriangleCount(); ++i) {
        const TCntRec t = surface.Triangles().Triangle(i);
        bool keep = true;
        if (!holes || holes->Count() == 0) {
            keep = TriangleInside(t.A, t.B, t.C, surface, outer, 0, nullptr);
        } else {
            // The triangle has to pass for every hole; the first hole that rejects it ends the
            // loop.
            for (int32_t h = 0; h < holes->Count() && keep; ++h)
                keep = TriangleInside(t.A, t.B, t.C, surface, outer, 0, holes->Items(h));
        }
        if (!keep)
            continue;
        std::array<int32_t, 3> key{t.A, t.B, t.C};
        // Sorting makes the key independent of the corner order: 5, 2, 9 and 9, 5, 2 both become
        // 2, 5, 9. The corners written below keep the triangle's own order.
        std::sort(key.begin(), key.end());
        if (!emitted.insert(key).second)
            continue;
        TPosArray* corners = result->Add();
        corners->AddPos(m.Pos(t.A));
        corners->AddPos(m.Pos(t.B));
        corners->AddPos(m.Pos(t.C));
    }
    return result;
}

} // namespace

// An empty container differs from nullptr: the surface did triangulate, but no triangle passed the
// filter. Contours already closed in place stay closed after a failure.
std::unique_ptr<TQocPosArrayContainer> SplitContour(TPosArray& outer, TQocPosArrayContainer* holes) {
    // Every failure (a contour that does not triangulate among them) gives no triangles at all; the
    // caller decides what an area it cannot split means.
    try {
        return SplitOrThrow(outer, holes);
    } catch (...) {
        return nullptr;
    }
}
