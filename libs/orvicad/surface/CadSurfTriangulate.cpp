// The surface's triangulation: the Delaunay triangulation of its points, with the structure-line
// segments as kept edges (a constrained Delaunay triangulation), limited by the reach.
//
// The points are triangulated incrementally (SfcDelaunay.h) with exact orientation and in-circle tests,
// so ties (cocircular and collinear points, lattices) always give a valid Delaunay triangulation and
// every usable point becomes a corner. Points nearer to each other than the duplicate distance count
// once (the later merges into the earliest kept one): such pairs are found along the mesh's short
// edges and the merged points taken out of the mesh (a merged point on the hull, or points all on one
// line, make the grid merge them and the mesh is built anew). Structure-line segments are entered as edges
// that stay (the crossing edges flipped away, the Delaunay property restored around them). A triangle is
// kept when each corner lies nearer than the reach to the middle of the opposite side; triangles made
// already when a closed structure line was entered stay as they are and the mesh's triangles inside
// them are left out. The edges and triangles are then written to the surface in one go.
//
// Result codes of TSurface::Triangulate:
//   0 triangulated; 1 the point test (flags bit 0) marked duplicates; 2 the structure-line test (flags
//   bit 1) found crossing lines; 4 the reach (CellSize) is not greater than 0; 8 a structure line refers
//   to an excluded or duplicate point; 16 fewer than 3 distinct points that are not excluded.
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadProgress.h"
#include "orvicad/surface/CadSurf.h"
#include "orvicad/surface/SfcDelaunay.h"
#include "orvicad/surface/SfcIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Points nearer to each other than the point test's duplicate distance are one point for the
// triangulation.
constexpr double MergeDistance = 0.009;
// Coordinates beyond this magnitude cannot be triangulated exactly (their products overflow); such
// points are left out like excluded ones.
constexpr double Huge = 1e150;

inline double Dist(const TCadPos& p, const TCadPos& q) {
    const double dx = q.X - p.X, dy = q.Y - p.Y;
    return std::sqrt(dx * dx + dy * dy);
}

// A grid of the usable points (neither excluded nor merged into another) with about one point per
// cell, the points of a cell in ascending number. Its frame leaves out the few points far from the
// rest (so that one far point does not make every cell huge); those go into the border cells.
class TPointGrid {
public:
    // Grids the points that are not excluded and merges those nearer than MergeDistance to an earlier
    // kept point; Rep receives for every point the point it stands for (-1 when excluded).
    void Build(const TMrkArray& m, TWorkVector<int32_t>& rep);

    double Left = 0, Bottom = 0, Size = 1;
    int32_t Cols = 1, Rows = 1;
    bool Open = false;          // some point lies beyond the frame
    TWorkVector<int32_t> Start; // Cols x Rows + 1 offsets into Points and Pos
    TWorkVector<int32_t> Points;
    TWorkVector<TCadPos> Pos;

    int32_t Cells() const { return Cols * Rows; }
    int32_t ColOf(double x) const { return Clamp((x - Left) / Size, Cols); }
    int32_t RowOf(double y) const { return Clamp((y - Bottom) / Size, Rows); }

private:
    static int32_t Clamp(double v, int32_t n) {
        if (!(v > 0))
            return 0;
        return v >= n - 1 ? n - 1 : int32_t(v);
    }
};

void TPointGrid::Build(const TMrkArray& m, TWorkVector<int32_t>& rep) {
    const int32_t n = m.RowCount();
    rep.assign(size_t(n), -1);
    TWorkVector<int32_t> used;
    used.reserve(size_t(n));
    double left = std::numeric_limits<double>::infinity(), right = -left, bottom = left, top = -left;
    for (int32_t i = 0; i < n; ++i) {
        const TMrkRec& r = m.Marker(i);
        if ((r.Flags & mfExcluded) != 0 || !(std::fabs(r.X) < Huge) || !(std::fabs(r.Y) < Huge))
            continue;
        used.push_back(i);
        left = std::min(left, r.X);
        right = std::max(right, r.X);
        bottom = std::min(bottom, r.Y);
        top = std::max(top, r.Y);
    }
    const int32_t count = int32_t(used.size());
    if (count == 0) {
        Start.assign(2, 0);
        return;
    }
    // The frame: the bounding box, narrowed to the bulk of the points (from a sample) when a few lie far
    // from it.
    {
        const size_t step = std::max<size_t>(1, used.size() / 4096);
        std::vector<double> xs, ys;
        for (size_t k = 0; k < used.size(); k += step) {
            xs.push_back(m.Marker(used[k]).X);
            ys.push_back(m.Marker(used[k]).Y);
        }
        auto range = [](std::vector<double>& v, double& lo, double& hi) {
            const size_t a = v.size() / 200, b = v.size() - 1 - v.size() / 200;
            std::nth_element(v.begin(), v.begin() + ptrdiff_t(a), v.end());
            const double qa = v[a];
            std::nth_element(v.begin(), v.begin() + ptrdiff_t(b), v.end());
            const double qb = v[b];
            const double margin = (qb - qa) * 0.25;
            lo = std::max(lo, qa - margin);
            hi = std::min(hi, qb + margin);
        };
        double l = left, r = right, b = bottom, t = top;
        range(xs, l, r);
        range(ys, b, t);
        Open = l > left || r < right || b > bottom || t < top;
        left = l, right = r, bottom = b, top = t;
    }
    const double w = right - left, h = top - bottom;
    Size = std::sqrt(w * h / count);
    if (!(Size > 0) || !std::isfinite(Size))
        Size = std::max(w, h) / count;
    if (!(Size > 0) || !std::isfinite(Size))
        Size = 1;
    Size = std::max(Size, MergeDistance);
    const double cap = 2.0 * count + 16;
    for (;;) {
        const double cols = std::floor(w / Size) + 1, rows = std::floor(h / Size) + 1;
        if (cols * rows <= cap) {
            Cols = int32_t(cols);
            Rows = int32_t(rows);
            break;
        }
        Size *= 1.25;
    }
    Left = left;
    Bottom = bottom;

    TWorkVector<int32_t> cellOf(used.size());
    Start.assign(size_t(Cells()) + 1, 0);
    for (size_t k = 0; k < used.size(); ++k) {
        const TMrkRec& r = m.Marker(used[k]);
        cellOf[k] = ColOf(r.X) + RowOf(r.Y) * Cols;
        ++Start[size_t(cellOf[k]) + 1];
    }
    for (size_t c = 1; c < Start.size(); ++c)
        Start[c] += Start[c - 1];
    Points.resize(used.size());
    Pos.resize(used.size());
    {
        std::vector<int32_t> fill(Start.begin(), Start.end() - 1);
        for (size_t k = 0; k < used.size(); ++k) {
            const int32_t at = fill[size_t(cellOf[k])]++;
            Points[size_t(at)] = used[k];
            Pos[size_t(at)] = m.Pos(used[k]);
        }
    }

    // Merging, in ascending point number: a point is compared with the earlier kept points of its own
    // cell and of the neighbouring cells it lies within MergeDistance of (cells are at least that wide).
    for (int32_t p : used) {
        const TCadPos pos = m.Pos(p);
        const int32_t c = ColOf(pos.X), r = RowOf(pos.Y);
        const bool west = c > 0 && pos.X - (Left + c * Size) < MergeDistance;
        const bool east = c + 1 < Cols && Left + (c + 1) * Size - pos.X < MergeDistance;
        const bool south = r > 0 && pos.Y - (Bottom + r * Size) < MergeDistance;
        const bool north = r + 1 < Rows && Bottom + (r + 1) * Size - pos.Y < MergeDistance;
        int32_t found = p;
        auto scan = [&](int32_t cc, int32_t rr) {
            const int32_t cell = cc + rr * Cols;
            for (int32_t k = Start[size_t(cell)]; k < Start[size_t(cell) + 1]; ++k) {
                const int32_t q = Points[size_t(k)];
                if (q >= p)
                    break;
                if (q < found && rep[size_t(q)] == q && Dist(pos, Pos[size_t(k)]) < MergeDistance)
                    found = q;
            }
        };
        for (int32_t dr = south ? -1 : 0; dr <= (north ? 1 : 0); ++dr)
            for (int32_t dc = west ? -1 : 0; dc <= (east ? 1 : 0); ++dc)
                scan(c + dc, r + dr);
        rep[size_t(p)] = found;
    }

    // Only the kept points stay in the grid.
    int32_t out = 0;
    int32_t begin = 0;
    for (int32_t cell = 0; cell < Cells(); ++cell) {
        const int32_t end = Start[size_t(cell) + 1];
        Start[size_t(cell)] = out;
        for (int32_t k = begin; k < end; ++k)
            if (rep[size_t(Points[size_t(k)])] == Points[size_t(k)]) {
                Points[size_t(out)] = Points[size_t(k)];
                Pos[size_t(out)] = Pos[size_t(k)];
                ++out;
            }
        begin = end;
    }
    Start[size_t(Cells())] = out;
    Points.resize(size_t(out));
    Pos.resize(size_t(out));
}

} // namespace

// The work context of one triangulation.
class TSurfaceTriangulator {
public:
    TSurfaceTriangulator(TSurface& surface, double reach)
        : FArena(WorkBytes(surface.Markers().RowCount())), S(surface), M(surface.Markers()),
          R(surface.Ribs()), T(surface.Triangles()), I(surface.Index()), FReach(reach),
          FProgress(surface.ShowProgress()) {}

    // The usable points, merged, and their Delaunay mesh (the surface is not changed); answers the
    // number of distinct usable points.
    int32_t Prepare();

    // Structure-line edges, the structure segments entered into the mesh, then the records written to
    // the surface.
    void Run();

private:
    // Merges near points found through the mesh (any two points nearer than the merge distance are
    // joined by a path of mesh edges each shorter than it) and takes the merged ones out of the mesh;
    // false when that cannot be done here (the grid's merging then serves).
    bool MergeThroughMesh();
    void AddStructureEdges();
    // Leaves out the mesh's triangles inside the triangles the surface holds already.
    void DropCovered(TWorkVector<uint8_t>& keep) const;
    // The work memory a triangulation of this many points takes (nothing for small ones).
    static size_t WorkBytes(int32_t points) {
        return points < 4096 ? 0 : size_t(points) * 320 + (size_t(4) << 20);
    }
    bool WithinReach(int32_t t) const;
    void Step(int32_t n) {
        if (FProgress)
            StepProgress(n);
    }

    TWorkArena FArena; // first, so that it outlives every work array
    TSurface& S;
    const TMrkArray& M;
    TRibArray& R;
    TCntArray& T;
    TSfcIndex& I;
    const double FReach;
    const bool FProgress;
    TPointGrid G;                // the usable points (Points, Pos), in ascending number
    TWorkVector<int32_t> FRep;   // for every point the point it stands for, -1 when excluded
    TWorkVector<int32_t> FLocal; // every usable point's place in G, -1 for the others
    TDelaunayMesh FMesh;
    bool FMeshBuilt = false;
};

void TSurfaceTriangulator::AddStructureEdges() {
    TLinesList& lines = S.StructLines();
    S.RibCodeMode = 3;
    try {
        for (int32_t li = 0; li < lines.Count(); ++li) {
            const TStructedLine& line = *lines.GetLine(li);
            if (line.IsWrapper())
                continue;
            S.CodeValue = line.Code();
            const int32_t n = line.RowCount();
            // A point merged into another is taken as that one.
            auto at = [&](int32_t j) { return FRep[size_t(line.Point(j))]; };
            auto add = [&](int32_t j, int32_t k, bool close) {
                if (at(j) >= 0 && at(k) >= 0 && S.AddRib(at(j), at(k), close) >= 0)
                    Step(1);
            };
            for (int32_t j = 0; j + 1 < n; ++j)
                add(j, j + 1, false);
            if (line.IsClosed() && n > 1)
                add(n - 1, 0, true);
        }
    } catch (...) {
        S.CodeValue = 0;
        S.RibCodeMode = 0;
        throw;
    }
    S.CodeValue = 0;
    S.RibCodeMode = 0;
}

bool TSurfaceTriangulator::WithinReach(int32_t t) const {
    // Each corner nearer than the reach to the middle of the opposite side (an unlimited reach, beyond
    // any distance between points below Huge, needs no test).
    if (FReach > 1e300)
        return true;
    const int32_t* v = FMesh.Corners(t);
    const TCadPos& a = FMesh.Pos(v[0]);
    const TCadPos& b = FMesh.Pos(v[1]);
    const TCadPos& c = FMesh.Pos(v[2]);
    return Dist(a, TCadPos{(b.X + c.X) / 2, (b.Y + c.Y) / 2}) < FReach &&
           Dist(b, TCadPos{(c.X + a.X) / 2, (c.Y + a.Y) / 2}) < FReach &&
           Dist(c, TCadPos{(a.X + b.X) / 2, (a.Y + b.Y) / 2}) < FReach;
}

void TSurfaceTriangulator::DropCovered(TWorkVector<uint8_t>& keep) const {
    std::vector<int32_t> stack;
    for (int32_t k = 0; k < T.RowCount(); ++k) {
        const TCntRec& rec = T.Triangle(k);
        int32_t v[3] = {FLocal[size_t(rec.A)], FLocal[size_t(rec.B)], FLocal[size_t(rec.C)]};
        if (v[0] < 0 || v[1] < 0 || v[2] < 0)
            continue;
        for (int32_t& x : v)
            x = FMesh.MeshPoint(x);
        if (ExactOrient(FMesh.Pos(v[0]), FMesh.Pos(v[1]), FMesh.Pos(v[2])) < 0)
            std::swap(v[1], v[2]);
        // Its sides are kept edges of the mesh; the mesh's triangles inside are those reached from the
        // inner side of A-B without crossing them.
        int32_t t0 = -1, i0 = -1;
        bool closed = true;
        for (int e = 0; e < 3; ++e) {
            int32_t t, i;
            if (!FMesh.FindSide(v[e], v[(e + 1) % 3], t, i) || !FMesh.Kept(t, i))
                closed = false;
            else if (e == 0)
                t0 = t, i0 = i;
        }
        if (!closed)
            continue;
        (void)i0;
        stack.assign(1, t0);
        while (!stack.empty()) {
            const int32_t t = stack.back();
            stack.pop_back();
            if (!keep[size_t(t)])
                continue;
            keep[size_t(t)] = 0;
            const int32_t* c = FMesh.Corners(t);
            for (int i = 0; i < 3; ++i) {
                const int32_t u = c[(i + 1) % 3], w = c[(i + 2) % 3];
                const bool side =
                    (u == v[0] || u == v[1] || u == v[2]) && (w == v[0] || w == v[1] || w == v[2]);
                if (!side)
                    stack.push_back(FMesh.Across(t, i));
            }
        }
    }
}

int32_t TSurfaceTriangulator::Prepare() {
    const int32_t all = M.RowCount();
    FRep.assign(size_t(all), -1);
    G.Points.clear();
    G.Pos.clear();
    G.Points.reserve(size_t(all));
    G.Pos.reserve(size_t(all));
    for (int32_t i = 0; i < all; ++i) {
        const TMrkRec& r = M.Marker(i);
        if ((r.Flags & mfExcluded) != 0 || !(std::fabs(r.X) < Huge) || !(std::fabs(r.Y) < Huge))
            continue;
        FRep[size_t(i)] = i;
        G.Points.push_back(i);
        G.Pos.push_back(TCadPos{r.X, r.Y});
    }
    int32_t distinct = int32_t(G.Points.size());
    if (distinct < 3)
        return distinct;
    FMeshBuilt = FMesh.Build(G.Pos.data(), distinct);
    if (!FMeshBuilt || !MergeThroughMesh()) {
        // The grid merges; the mesh is made anew over the points that stay.
        G.Build(M, FRep);
        distinct = int32_t(G.Points.size());
        FMeshBuilt = distinct >= 3 && FMesh.Build(G.Pos.data(), distinct);
    } else {
        for (int32_t p : G.Points)
            if (FRep[size_t(p)] != p)
                --distinct;
    }
    FLocal.assign(size_t(all), -1);
    for (size_t k = 0; k < G.Points.size(); ++k)
        FLocal[size_t(G.Points[k])] = int32_t(k);
    return distinct;
}

bool TSurfaceTriangulator::MergeThroughMesh() {
    // Pairs nearer than the merge distance: mesh edges and the points left out as coincident.
    std::vector<std::pair<int32_t, int32_t>> near; // G places
    for (const auto& [p, v] : FMesh.Coincident())
        near.emplace_back(FMesh.Source(p), FMesh.Source(v));
    const int32_t slotCount = FMesh.Slots();
    for (int32_t t = 0; t < slotCount; ++t) {
        if (FMesh.Outer(t))
            continue;
        const int32_t* c = FMesh.Corners(t);
        for (int i = 0; i < 3; ++i) {
            const int32_t a = c[(i + 1) % 3], b = c[(i + 2) % 3];
            if (a < b && Dist(FMesh.Pos(a), FMesh.Pos(b)) < MergeDistance)
                near.emplace_back(FMesh.Source(a), FMesh.Source(b));
        }
    }
    if (near.empty())
        return true;
    // Groups of points joined by such pairs; within a group, in ascending number, a point merges into
    // the earliest kept point nearer than the merge distance.
    std::unordered_map<int32_t, int32_t> parent;
    auto find = [&](int32_t x) {
        auto it = parent.find(x);
        if (it == parent.end()) {
            parent.emplace(x, x);
            return x;
        }
        while (parent[x] != x)
            x = parent[x] = parent[parent[x]];
        return x;
    };
    for (const auto& [a, b] : near) {
        const int32_t ra = find(a), rb = find(b);
        if (ra != rb)
            parent[std::max(ra, rb)] = std::min(ra, rb);
    }
    std::unordered_map<int32_t, std::vector<int32_t>> groups;
    for (const auto& [x, unused] : parent)
        groups[find(x)].push_back(x);
    std::vector<int32_t> removed; // mesh numbers
    for (auto& [root, members] : groups) {
        if (members.size() > 256)
            return false;
        std::sort(members.begin(), members.end()); // G places ascend with the point numbers
        for (size_t i = 0; i < members.size(); ++i) {
            const int32_t p = members[i];
            const int32_t np = G.Points[size_t(p)];
            int32_t found = np;
            for (size_t j = 0; j < i; ++j) {
                const int32_t q = members[j];
                const int32_t nq = G.Points[size_t(q)];
                if (FRep[size_t(nq)] == nq && nq < found &&
                    Dist(G.Pos[size_t(p)], G.Pos[size_t(q)]) < MergeDistance)
                    found = nq;
            }
            FRep[size_t(np)] = found;
            if (found != np)
                removed.push_back(FMesh.MeshPoint(p));
        }
    }
    // Points merged away leave the mesh (the coincident ones never entered it); the mesh stays as it
    // was when one of them lies on the hull.
    TWorkVector<uint8_t> outside(static_cast<size_t>(G.Points.size()), 0);
    for (const auto& [p, v] : FMesh.Coincident())
        outside[size_t(p)] = 1;
    for (int32_t v : removed)
        if (!outside[size_t(v)] && !FMesh.RemovePoint(v))
            return false;
    // The merged points stay in the usable list, in no triangle.
    return true;
}

void TSurfaceTriangulator::Run() {
    AddStructureEdges();
    const int32_t n = int32_t(G.Points.size());
    if (!FMeshBuilt)
        return; // every point on one line: no triangle
    Step(2 * n);

    const int32_t stored = R.RowCount();
    for (int32_t i = 0; i < stored; ++i) {
        const TRibRec& rib = R.Rib(i);
        const int32_t a = FLocal[size_t(rib.A)], b = FLocal[size_t(rib.B)];
        if (a >= 0 && b >= 0)
            FMesh.InsertConstraint(FMesh.MeshPoint(a), FMesh.MeshPoint(b));
    }

    const int32_t slotCount = FMesh.Slots();
    TWorkVector<uint8_t> keep(static_cast<size_t>(slotCount), 0);
    for (int32_t t = 0; t < slotCount; ++t)
        keep[size_t(t)] = !FMesh.Outer(t) && WithinReach(t);
    if (T.RowCount() > 0)
        DropCovered(keep);

    // The records: each kept triangle, each side of one with the number of kept triangles on it. A side
    // on a structure segment is that segment's edge when the surface holds it.
    std::unordered_map<uint64_t, int32_t> storedAt;
    std::vector<TRibRec> storedRibs(static_cast<size_t>(stored));
    for (int32_t i = 0; i < stored; ++i) {
        storedRibs[size_t(i)] = R.Rib(i);
        storedAt.emplace(
            (uint64_t(uint32_t(storedRibs[size_t(i)].A)) << 32) | uint32_t(storedRibs[size_t(i)].B), i);
    }
    TWorkVector<int32_t> global(static_cast<size_t>(n));
    for (int32_t v = 0; v < n; ++v)
        global[size_t(v)] = G.Points[size_t(FMesh.Source(v))];
    // Each side of a kept triangle once (on the side of the later slot when both triangles stay). Two
    // passes: one counts (and adds to the counts of the structure edges the surface holds), the other
    // writes the records.
    auto walk = [&](bool counting, auto&& onEdge, auto&& onTriangle) {
        for (int32_t t = 0; t < slotCount; ++t) {
            if (!keep[size_t(t)])
                continue;
            const int32_t* c = FMesh.Corners(t);
            int32_t g[3] = {global[size_t(c[0])], global[size_t(c[1])], global[size_t(c[2])]};
            for (int i = 0; i < 3; ++i) {
                const int32_t s = FMesh.Across(t, i);
                const bool both = keep[size_t(s)] != 0;
                if (both && s < t)
                    continue;
                int32_t a = g[(i + 1) % 3], b = g[(i + 2) % 3];
                if (a > b)
                    std::swap(a, b);
                const int32_t count = both ? 2 : 1;
                if (stored > 0 && FMesh.Kept(t, i)) {
                    const auto at = storedAt.find((uint64_t(uint32_t(a)) << 32) | uint32_t(b));
                    if (at != storedAt.end()) {
                        if (counting)
                            storedRibs[size_t(at->second)].Count += count;
                        continue;
                    }
                }
                onEdge(a, b, count);
            }
            OrderIntegers3(g[0], g[1], g[2]);
            onTriangle(g);
        }
    };
    int32_t edgeCount = 0, triangleCount = 0;
    walk(
        true, [&](int32_t, int32_t, int32_t) { ++edgeCount; }, [&](const int32_t*) { ++triangleCount; });
    Step(n);

    for (int32_t i = 0; i < stored; ++i)
        if (std::memcmp(R.RecPtr(i), &storedRibs[size_t(i)], sizeof(TRibRec)) != 0)
            R.PutRaw(i, &storedRibs[size_t(i)]);
    const int32_t firstTriangle = T.RowCount();
    TRibRec* edge = nullptr;
    TCntRec* triangle = nullptr;
    auto write = [&] {
        walk(
            false,
            [&](int32_t a, int32_t b, int32_t count) {
                if (edge)
                    *edge++ = TRibRec{a, b, RibCodeTriangulated, count};
            },
            [&](const int32_t* g) {
                if (triangle) {
                    TCntRec rec;
                    rec.A = g[0];
                    rec.B = g[1];
                    rec.C = g[2];
                    *triangle++ = rec;
                }
            });
    };
    // The arrays grow to their new length (a fresh buffer comes zero-filled) and the records are
    // written in place.
    if (edgeCount > 0) {
        R.SetRowCount(stored + edgeCount);
        edge = reinterpret_cast<TRibRec*>(R.RecPtr(stored));
    }
    if (triangleCount > 0) {
        T.SetRowCount(firstTriangle + triangleCount);
        triangle = reinterpret_cast<TCntRec*>(T.RecPtr(firstTriangle));
    }
    write();
    if (edgeCount > 0)
        I.AddRibsFrom(stored);
    if (triangleCount > 0)
        I.AddTrianglesFrom(firstTriangle);
}

int32_t TSurface::Triangulate(int32_t flags, double cellSize) {
    int32_t result = 0;
    if ((flags & 1) != 0) {
        ProgressCaption = QStringLiteral(" Тестирование точек");
        if (TestMarkers(FCellSize) != 0)
            result = 1;
    }
    if (result == 0 && (flags & 2) != 0) {
        ProgressCaption = QStringLiteral(" Тестирование структурных линий");
        if (FStructLines->TestLines() != 0)
            result = 2;
    }
    if (result == 0)
        ProgressCaption = QStringLiteral(" Триангуляция");
    if (!(cellSize > 0)) {
        result = 4;
    } else if (FStructLines->TestLineMarkers() > 0) {
        result = 8;
    } else {
        int32_t count = 0;
        for (int32_t i = 0; i < MarkerCount() && count < 3; ++i)
            if ((FMarkers->Marker(i).Flags & mfExcluded) == 0)
                ++count;
        if (count < 3)
            result = 16;
    }
    if (result != 0)
        return result;
    // Points nearer than the duplicate distance count once: fewer than three distinct ones give no
    // surface either.
    TSurfaceTriangulator work(*this, cellSize);
    if (work.Prepare() < 3)
        return 16;

    FIndex->EnsureGrid(cellSize);
    FIndex->ClearRibCells();
    FIndex->ClearTriangleCells();
    BeginChange();
    FRibs->BeginUpdate();
    FTriangles->BeginUpdate();
    const int64_t steps = int64_t(MarkerCount()) * 3;
    BeginProgress(FShowProgress ? int32_t(std::min<int64_t>(steps, std::numeric_limits<int32_t>::max())) : 0);
    auto finish = [&] {
        FRibs->SetCapacity(RibCount());
        FTriangles->SetCapacity(TriangleCount());
        FTriangles->EndUpdate();
        FRibs->EndUpdate();
        EndChange();
        EndProgress();
        FIndex->Validate();
        RefreshAreas(true);
    };
    try {
        {
            TNoReindexGuard ribsGuard(*FRibs);
            TNoReindexGuard trianglesGuard(*FTriangles);
            FRibs->Clear();
            FTriangles->Clear();
            // The records are written in one go at the end; the structure-line edges append first.
            FRibs->SetCapacity(int32_t(std::min<int64_t>(int64_t(StructLineCount()) * 8 + 64,
                                                         std::numeric_limits<int32_t>::max() / 16)));
        }
        work.Run();
    } catch (...) {
        try {
            finish();
        } catch (...) {
        }
        throw;
    }
    finish();
    return 0;
}
