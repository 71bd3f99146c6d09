// The surface's advancing-front triangulation.
//
// Structure-line segments are entered first as edges (and are never crossed). From a seed triangle a
// queue of front edges grows: for each front edge the point on its far side that sees the edge under the
// largest angle, lies nearer than the reach to the edge's middle and whose two new edges cross no
// existing edge closes a new triangle. Of points that see the edge under the same angle (the same
// rounded key) the one the grid index visits last is tried first and the others follow in turn.
//
// Two searches give the same answers. The cells' own search lists the grid index's cells around the
// edge and sorts every point in them. The fine-grid search (the usual one) keeps a finer grid of its
// own with about one point per cell: it walks outward from the edge's middle over the cells on the far
// side, and once a point passes it visits only the cells of the circle inside which every point that
// could still come first must lie; crossings are looked for only near the new edge. The cost per
// triangle then depends on the local spacing, not on the reach or the number of points.
//
// Result codes of TSurface::Triangulate:
//   0 triangulated; 1 the point test (flags bit 0) marked duplicates; 2 the structure-line test (flags
//   bit 1) found crossing lines; 4 the reach (CellSize) is not greater than 0; 8 a structure line refers
//   to an excluded or duplicate point; 16 fewer than 3 distinct points that are not excluded.
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadProgress.h"
#include "orvicad/surface/CadSurf.h"
#include "orvicad/surface/SfcIndex.h"
#include "orvicad/surface/TriangulationSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

TTriangulationSearch& TriangulationSearch() {
    static TTriangulationSearch mode = TTriangulationSearch::Automatic;
    return mode;
}

namespace {
// The work's large arrays (a few dozen bytes per point each) come in 2 MB aligned blocks that the
// kernel may back with huge pages: first touching them then costs one fault per 2 MB instead of one
// per 4 KB, which on a million points is a good part of the whole time.
template <class T>
struct TBigBlockAllocator {
    using value_type = T;
    static constexpr size_t Block = size_t(2) << 20;
    TBigBlockAllocator() = default;
    template <class U>
    TBigBlockAllocator(const TBigBlockAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > std::numeric_limits<size_t>::max() / sizeof(T) - Block)
            throw std::bad_alloc();
        const size_t bytes = n * sizeof(T);
        if (bytes < 2 * Block)
            return std::allocator<T>().allocate(n);
        const size_t rounded = (bytes + Block - 1) / Block * Block;
        void* p = std::aligned_alloc(Block, rounded);
        if (p == nullptr)
            throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(p, rounded, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) {
        if (n * sizeof(T) < 2 * Block)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }
    template <class U>
    bool operator==(const TBigBlockAllocator<U>&) const {
        return true;
    }
};
template <class T>
using TWorkVector = std::vector<T, TBigBlockAllocator<T>>;

// Points nearer to each other than the point test's duplicate distance are one point for the
// triangulation: within it the crossing checks' 0.001 tolerance would make every edge from one of them
// cross the edges of the other, and the angles they subtend tie.
constexpr double MergeDistance = 0.009;
// How far a border cell of the fine grid reaches outward when points lie beyond the grid's frame.
constexpr double Beyond = 1e100;

// The library's own arithmetic, inline for the inner loops: the same operations in the same order, so
// the same values as PointLineDeviation, CosBetweenVectors, RoundToStep and Distance.
inline double Deviation(const TLineEq& l, double x, double y) {
    const double d = l.A * x + l.B * y + l.C;
    return l.C > 0 ? -d : d;
}

inline double AngleKey(const TCadPos& p, const TCadPos& a, const TCadPos& b) {
    const double ax = a.X - p.X, ay = a.Y - p.Y, bx = b.X - p.X, by = b.Y - p.Y;
    const double lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
    const double cosine = lengths == 0 ? 0 : (ax * bx + ay * by) / lengths;
    return 0.002 * std::nearbyint(cosine * 1e10 / 0.002);
}

inline double Dist(const TCadPos& p, const TCadPos& q) {
    const double dx = q.X - p.X, dy = q.Y - p.Y;
    return std::sqrt(dx * dx + dy * dy);
}

// A grid of the usable points (neither excluded nor merged into another) with about one point per
// cell, the points of a cell in ascending number. Its frame leaves out the few points far from the
// rest (so that one far point does not make every cell huge); those go into the border cells, which
// then reach outward without bound.
class TPointGrid {
public:
    // Grids the points that are not excluded and merges those nearer than MergeDistance to an earlier
    // kept point; Rep receives for every point the point it stands for (-1 when excluded).
    void Build(const TMrkArray& m, std::vector<int32_t>& rep);

    double Left = 0, Bottom = 0, Size = 1;
    int32_t Cols = 1, Rows = 1;
    bool Open = false;          // some point lies beyond the frame
    TWorkVector<int32_t> Start; // Cols x Rows + 1 offsets into Points and Pos
    TWorkVector<int32_t> Points;
    TWorkVector<TCadPos> Pos;

    int32_t Cells() const { return Cols * Rows; }
    int32_t ColOf(double x) const { return Clamp((x - Left) / Size, Cols); }
    int32_t RowOf(double y) const { return Clamp((y - Bottom) / Size, Rows); }
    double CellLeft(int32_t c) const { return Open && c == 0 ? -Beyond : Left + c * Size; }
    double CellRight(int32_t c) const { return Open && c == Cols - 1 ? Beyond : Left + (c + 1) * Size; }
    double CellBottom(int32_t r) const { return Open && r == 0 ? -Beyond : Bottom + r * Size; }
    double CellTop(int32_t r) const { return Open && r == Rows - 1 ? Beyond : Bottom + (r + 1) * Size; }
    TCadFrame CellFrame(int32_t c, int32_t r) const {
        return {CellLeft(c), CellBottom(r), CellRight(c), CellTop(r)};
    }

private:
    static int32_t Clamp(double v, int32_t n) {
        if (!(v > 0))
            return 0;
        return v >= n - 1 ? n - 1 : int32_t(v);
    }
};

// Calls Fn (col, row) for every cell of the grid holding a point within Widen (in X and in Y) of the
// segment A-B: row by row, the columns the segment spans within the row's band.
template <class F>
void ForCellsAlong(const TPointGrid& g, const TCadPos& a, const TCadPos& b, double widen, F&& fn) {
    const double ylo = std::min(a.Y, b.Y), yhi = std::max(a.Y, b.Y);
    const double xlo = std::min(a.X, b.X) - widen, xhi = std::max(a.X, b.X) + widen;
    const int32_t r0 = g.RowOf(ylo - widen), r1 = g.RowOf(yhi + widen);
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double slack = 1e-9 * (1 + std::fabs(dx) + std::fabs(dy));
    for (int32_t r = r0; r <= r1; ++r) {
        double lo = xlo, hi = xhi;
        if (r0 != r1 && dy != 0) {
            const double y0 = std::max(g.CellBottom(r) - widen, ylo),
                         y1 = std::min(g.CellTop(r) + widen, yhi);
            const double xa = a.X + dx * ((y0 - a.Y) / dy), xb = a.X + dx * ((y1 - a.Y) / dy);
            lo = std::max(xlo, std::min(xa, xb) - widen - slack);
            hi = std::min(xhi, std::max(xa, xb) + widen + slack);
            if (!(lo <= hi)) {
                lo = xlo;
                hi = xhi;
            }
        }
        const int32_t c1 = g.ColOf(hi);
        for (int32_t c = g.ColOf(lo); c <= c1; ++c)
            fn(c, r);
    }
}

void TPointGrid::Build(const TMrkArray& m, std::vector<int32_t>& rep) {
    const int32_t n = m.RowCount();
    rep.assign(size_t(n), -1);
    std::vector<int32_t> used;
    used.reserve(size_t(n));
    double left = std::numeric_limits<double>::infinity(), right = -left, bottom = left, top = -left;
    for (int32_t i = 0; i < n; ++i) {
        const TMrkRec& r = m.Marker(i);
        if ((r.Flags & mfExcluded) != 0 || !std::isfinite(r.X) || !std::isfinite(r.Y))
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

    std::vector<int32_t> cellOf(used.size());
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
    // Grid: the usable points (TPointGrid::Build); Rep: for every point the point it stands for. Cells:
    // search through the grid index's cells instead of the fine grid.
    TSurfaceTriangulator(TSurface& surface, double reach, const TPointGrid& grid,
                         const std::vector<int32_t>& rep, bool cells);

    // Structure-line edges, the seed, the front loop, then the records written to the surface.
    void Run();

    // The reach in grid cells, saturated for an unlimited reach.
    static int32_t ComputeCellReach(double reach, double gridCellSize);

private:
    struct TCandidate {
        double Key;
        int32_t Point;
        int32_t Order; // visiting order in the grid index: of equal keys the later point is tried first
    };
    static bool CandidateOrder(const TCandidate& x, const TCandidate& y) {
        return x.Key != y.Key ? x.Key < y.Key : x.Order > y.Order;
    }

    bool Usable(int32_t i) const { return FRep[size_t(i)] == i; }
    // Point numbers inside the work: the fine-grid search numbers the usable points in the fine grid's
    // order (neighbours on the ground are neighbours in memory), the cells' search keeps the surface's
    // numbers. Whatever depends on the numbers (the ends' order in an edge, a triangle's corners) is
    // decided by the surface's numbers, so both give the same records.
    int32_t Local(int32_t i) const { return FCells ? i : FLocal[size_t(i)]; }
    int32_t Global(int32_t i) const { return FCells ? i : G.Points[size_t(i)]; }
    void OrderByNumber(int32_t& a, int32_t& b) const {
        if (Global(a) > Global(b))
            std::swap(a, b);
    }
    void AddStructureEdges();
    void Seed();
    bool SeedFrom(int32_t a, int32_t b, const TCadPos& from, const TCadPos& to, int32_t& c);
    int32_t NearestUsable(int32_t i) const;
    // Takes the edge A-B for a new triangle; Index receives the edge's number; answers the number when
    // the edge is to go on the front (its COUNT below 2), else -1.
    int32_t UseRib(int32_t a, int32_t b, int32_t& index);
    int32_t NewEdge(int32_t a, int32_t b, int32_t code, int32_t count);
    int32_t FindEdge(int32_t a, int32_t b) const;
    bool Registered(int32_t edge, int32_t third) const;
    void RegisterOn(int32_t edge, int32_t third);
    void QueueFrontEdge(int32_t edge, int32_t opposite) {
        if (edge >= 0) {
            FQueue.push_back(edge);
            FQueue.push_back(opposite);
        }
    }
    void ProcessFrontEdge(int32_t edge, int32_t opposite);
    void AppendTriangle(int32_t a, int32_t b, int32_t c);
    int32_t FindThirdPoint(int32_t a, const TCadPos& o, int32_t b);
    bool NoCrossing(int32_t x, int32_t y);
    bool PassesBoth(int32_t a, int32_t b, int32_t p);
    // The first candidate, in order, whose two edges cross nothing; -1 when none.
    int32_t FirstPassing(int32_t a, int32_t b, double& key);
    void WriteRecords();
    void Step() {
        if (FProgress)
            StepProgress(1);
    }

    // The cells' own search.
    int32_t CellsThirdPoint(int32_t a, int32_t b, const TCadPos& pa, const TCadPos& pb, const TLineEq& line,
                            double sideO, const TCadPos& mid);
    bool CellsNoCrossing(int32_t x, int32_t y);

    // The fine-grid search.
    int32_t GridThirdPoint(int32_t a, int32_t b, const TCadPos& pa, const TCadPos& pb, const TLineEq& line,
                           double sideO, const TCadPos& mid);
    bool GridNoCrossing(int32_t x, int32_t y);
    void AddEdgeCells(int32_t edge);
    // How far from the middle of A-B a point that could still come first may lie once a point with the
    // key BestKey passed, as the circle through A and B inside which it must lie; false when the angle
    // is too small to bound.
    static bool WinnerCircle(const TCadPos& pa, const TCadPos& pb, const TCadPos& farNormal, double bestKey,
                             TCadPos& centre, double& radius);

    TSurface& S;
    TMrkArray& M;
    TRibArray& R;
    TCntArray& T;
    TSfcIndex& I;
    const double FMaxReach;
    // A squared distance below it is surely nearer than the reach (infinite for an unlimited reach).
    const double FSurelyWithin;
    const bool FCells;
    const bool FProgress;
    const TPointGrid& G;
    const std::vector<int32_t>& FRep;
    int32_t FCellReach = 0;
    double FCellDiagonal = 0;
    double FCellReachDistance = 0;

    TWorkVector<TCadPos> FOwnPos;    // the cells' search: every point's position by number
    const TCadPos* FPos = nullptr;   // every point's position by its number inside the work
    TWorkVector<int32_t> FLocal;     // the fine-grid search: every usable point's number inside the work
    TWorkVector<int32_t> FOrder;     // every point's place in the grid index's visiting order
    TWorkVector<int32_t> FGridOrder; // the same for the fine grid's points, in the fine grid's order

    // Edges: the records (written to the surface at the end, or at once by the cells' search), lists of
    // the edges at each point, and the third points of the triangles registered on each edge.
    TWorkVector<TRibRec> FEdges;
    TWorkVector<int32_t> FHead;
    struct TEdgeLinks {
        int32_t Next[2];  // the next edge at its end A, at its end B
        int32_t Third[2]; // third points of registered triangles, -1 for none
    };
    TWorkVector<TEdgeLinks> FLinks;
    std::vector<std::pair<int32_t, int32_t>> FMoreThirds;
    int32_t FStoredEdges = 0; // edges already in the surface's array
    TWorkVector<TCntRec> FNewTriangles;

    // Edges by fine-grid cell: a few in place, the rest in chains.
    static constexpr int32_t CellRoom = 6;
    TWorkVector<uint8_t> FCellEdgeCount;
    TWorkVector<int32_t> FCellEdges;
    TWorkVector<int32_t> FCellMore;
    std::vector<std::pair<int32_t, int32_t>> FMorePool;

    std::vector<int32_t> FQueue;
    std::vector<TCandidate> FCandidates;
    TWorkVector<uint32_t> FMemoStamp; // crossing answers of the current third-point search
    TWorkVector<char> FMemo;
    uint32_t FQuery = 0;
};

TSurfaceTriangulator::TSurfaceTriangulator(TSurface& surface, double reach, const TPointGrid& grid,
                                           const std::vector<int32_t>& rep, bool cells)
    : S(surface), M(surface.Markers()), R(surface.Ribs()), T(surface.Triangles()), I(surface.Index()),
      FMaxReach(reach), FSurelyWithin((reach * (1 - 1e-9)) * (reach * (1 - 1e-9))), FCells(cells), FProgress(surface.ShowProgress()), G(grid), FRep(rep) {
    const int32_t all = M.RowCount();
    int32_t n = all;
    if (FCells) {
        FOwnPos.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i)
            FOwnPos[size_t(i)] = M.Pos(i);
        FPos = FOwnPos.data();
    } else {
        n = int32_t(G.Points.size());
        FPos = G.Pos.data();
        FLocal.assign(size_t(all), -1);
        for (int32_t k = 0; k < n; ++k)
            FLocal[size_t(G.Points[size_t(k)])] = k;
    }
    // The grid index's visiting order: its cells in turn, each cell's list in order.
    FOrder.assign(size_t(all), 0);
    int32_t order = 0;
    for (int32_t cell = 0; cell < I.CellCount(); ++cell)
        for (int32_t p : I.MarkerCell(cell))
            FOrder[size_t(p)] = ++order;
    FGridOrder.resize(G.Points.size());
    for (size_t k = 0; k < G.Points.size(); ++k)
        FGridOrder[k] = FOrder[size_t(G.Points[k])];
    FHead.assign(size_t(n), -1);
    FMemoStamp.assign(size_t(n), 0);
    FMemo.assign(size_t(n), 0);
    FEdges.reserve(size_t(n) * 3 + 16);
    FLinks.reserve(size_t(n) * 3 + 16);
    FNewTriangles.reserve(size_t(n) * 2 + 16);
    FQueue.reserve(20000);
    FCandidates.reserve(64);
    if (FCells) {
        const double size = I.GridCellSize();
        FCellReach = ComputeCellReach(reach, size);
        FCellDiagonal = std::sqrt(2 * size * size) + 0.001;
        FCellReachDistance = FCellDiagonal + reach;
    } else {
        FCellEdgeCount.assign(size_t(G.Cells()), 0);
        FCellEdges.resize(size_t(G.Cells()) * CellRoom);
        FCellMore.assign(size_t(G.Cells()), -1);
    }
}

int32_t TSurfaceTriangulator::ComputeCellReach(double reach, double gridCellSize) {
    // Trunc(reach / cell) + 1; an unlimited reach (1.7e308) saturates instead of overflowing.
    constexpr int32_t Saturated = std::numeric_limits<int32_t>::max() / 4;
    const double q = reach / gridCellSize;
    if (!(q < double(Saturated)))
        return Saturated;
    return int32_t(std::trunc(q)) + 1;
}

void TSurfaceTriangulator::Run() {
    AddStructureEdges();
    FStoredEdges = R.RowCount();
    for (int32_t i = 0; i < FStoredEdges; ++i) {
        const TRibRec rib = R.Rib(i);
        NewEdge(Local(rib.A), Local(rib.B), rib.Code, rib.Count);
    }
    Seed();
    // Entries are taken in the order they were queued; the processed head of the queue is dropped now
    // and then so that the queue stays small.
    size_t k = 0;
    while (k < FQueue.size()) {
        ProcessFrontEdge(FQueue[k], FQueue[k + 1]);
        Step();
        k += 2;
        if (k >= 20000 && k * 2 >= FQueue.size()) {
            FQueue.erase(FQueue.begin(), FQueue.begin() + ptrdiff_t(k));
            k = 0;
        }
    }
    WriteRecords();
}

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
                    Step();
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

bool TSurfaceTriangulator::SeedFrom(int32_t a, int32_t b, const TCadPos& from, const TCadPos& to,
                                    int32_t& c) {
    // Coincident points have no side to search from.
    if (from == to)
        return false;
    const double half = Distance(from, to) / 2;
    TCadPos o;
    OffsetPoint(from, to, o, half, 1);
    c = FindThirdPoint(a, o, b);
    if (c < 0) {
        OffsetPoint(from, to, o, half, -1);
        c = FindThirdPoint(a, o, b);
    }
    return c >= 0;
}

int32_t TSurfaceTriangulator::NearestUsable(int32_t i) const {
    // Ring by ring around the point's cell until no nearer point can follow; of equal distances the
    // lowest number wins.
    const TCadPos p = FPos[size_t(Local(i))];
    const int32_t pc = G.ColOf(p.X), pr = G.RowOf(p.Y);
    int32_t best = -1;
    double bestDistance = 1e12;
    for (int32_t k = 0;; ++k) {
        for (int32_t r = std::max(pr - k, 0); r <= std::min(pr + k, G.Rows - 1); ++r) {
            const bool edgeRow = r == pr - k || r == pr + k;
            for (int32_t c = std::max(pc - k, 0); c <= std::min(pc + k, G.Cols - 1); ++c) {
                if (!edgeRow && c != pc - k && c != pc + k)
                    continue;
                const int32_t cell = c + r * G.Cols;
                for (int32_t j = G.Start[size_t(cell)]; j < G.Start[size_t(cell) + 1]; ++j) {
                    const int32_t q = G.Points[size_t(j)];
                    if (q == i)
                        continue;
                    const double d = Distance(p, G.Pos[size_t(j)]);
                    if (d < bestDistance || (d == bestDistance && q < best)) {
                        bestDistance = d;
                        best = q;
                    }
                }
            }
        }
        // Every point nearer than k cells has been seen; a clamped point beyond the frame only ever
        // sits nearer in cells than on the ground.
        if (best >= 0 && k * G.Size > bestDistance)
            return best;
        if (pc - k <= 0 && pr - k <= 0 && pc + k >= G.Cols - 1 && pr + k >= G.Rows - 1)
            return best;
    }
}

void TSurfaceTriangulator::Seed() {
    int32_t a = -1, b = -1, c = -1;
    bool found = false;
    if (FEdges.empty()) {
        const int32_t n = M.RowCount();
        auto nextPoint = [&](int32_t from) {
            for (int32_t i = from; i < n; ++i)
                if (Usable(i))
                    return i;
            return n;
        };
        for (int32_t i = nextPoint(0); i < n && !found; i = nextPoint(i + 1)) {
            const int32_t q = NearestUsable(i);
            if (q < 0)
                break;
            if (SeedFrom(Local(i), Local(q), FPos[size_t(Local(i))], FPos[size_t(Local(q))], c)) {
                a = Local(i);
                b = Local(q);
                found = true;
            }
        }
    } else {
        for (size_t e = 0; e < FEdges.size() && !found; ++e) {
            const TRibRec rib = FEdges[e];
            if (SeedFrom(rib.A, rib.B, FPos[size_t(rib.A)], FPos[size_t(rib.B)], c)) {
                a = rib.A;
                b = rib.B;
                found = true;
            }
        }
    }
    if (!found)
        return;
    int32_t ab, bc, ca;
    QueueFrontEdge(UseRib(a, b, ab), c);
    QueueFrontEdge(UseRib(b, c, bc), a);
    QueueFrontEdge(UseRib(c, a, ca), b);
    RegisterOn(ab, c);
    RegisterOn(bc, a);
    RegisterOn(ca, b);
    AppendTriangle(a, b, c);
}

int32_t TSurfaceTriangulator::NewEdge(int32_t a, int32_t b, int32_t code, int32_t count) {
    const int32_t index = int32_t(FEdges.size());
    FEdges.push_back(TRibRec{a, b, code, count});
    FLinks.push_back(TEdgeLinks{{FHead[size_t(a)], FHead[size_t(b)]}, {-1, -1}});
    FHead[size_t(a)] = index;
    FHead[size_t(b)] = index;
    if (!FCells)
        AddEdgeCells(index);
    return index;
}

int32_t TSurfaceTriangulator::FindEdge(int32_t a, int32_t b) const {
    for (int32_t e = FHead[size_t(a)]; e >= 0;) {
        const TRibRec& r = FEdges[size_t(e)];
        if (r.A == a) {
            if (r.B == b)
                return e;
            e = FLinks[size_t(e)].Next[0];
        } else {
            if (r.A == b)
                return e;
            e = FLinks[size_t(e)].Next[1];
        }
    }
    return -1;
}

int32_t TSurfaceTriangulator::UseRib(int32_t a, int32_t b, int32_t& index) {
    OrderByNumber(a, b);
    index = FindEdge(a, b);
    if (index < 0) {
        index = NewEdge(a, b, RibCodeTriangulated, 1);
        if (FCells) {
            R.AppendRaw(&FEdges[size_t(index)]);
            I.AddRib(index);
        }
        return index;
    }
    TRibRec& rec = FEdges[size_t(index)];
    ++rec.Count;
    if (FCells && index < R.RowCount())
        R.PutRaw(index, &rec);
    return rec.Count < 2 ? index : -1;
}

bool TSurfaceTriangulator::Registered(int32_t edge, int32_t third) const {
    const int32_t* thirds = FLinks[size_t(edge)].Third;
    if (thirds[0] == third || thirds[1] == third)
        return true;
    if (thirds[1] < 0)
        return false;
    for (const auto& [e, t] : FMoreThirds)
        if (e == edge && t == third)
            return true;
    return false;
}

void TSurfaceTriangulator::RegisterOn(int32_t edge, int32_t third) {
    int32_t* pair = FLinks[size_t(edge)].Third;
    if (pair[0] < 0)
        pair[0] = third;
    else if (pair[1] < 0)
        pair[1] = third;
    else
        FMoreThirds.emplace_back(edge, third);
}

void TSurfaceTriangulator::AppendTriangle(int32_t a, int32_t b, int32_t c) {
    a = Global(a);
    b = Global(b);
    c = Global(c);
    OrderIntegers3(a, b, c);
    TCntRec rec;
    rec.A = a;
    rec.B = b;
    rec.C = c;
    FNewTriangles.push_back(rec);
}

void TSurfaceTriangulator::ProcessFrontEdge(int32_t edge, int32_t opposite) {
    const TRibRec e = FEdges[size_t(edge)];
    if (e.Count > 1)
        return;
    const int32_t c = FindThirdPoint(e.A, FPos[size_t(opposite)], e.B);
    if (c < 0)
        return;
    // A triangle is registered on each of its edges.
    if (Registered(edge, c))
        return;
    RegisterOn(edge, c);
    int32_t ac, bc;
    QueueFrontEdge(UseRib(e.A, c, ac), e.B);
    QueueFrontEdge(UseRib(e.B, c, bc), e.A);
    RegisterOn(ac, e.B);
    RegisterOn(bc, e.A);
    AppendTriangle(e.A, e.B, c);
}

void TSurfaceTriangulator::WriteRecords() {
    // Counts of the edges the surface holds already, then the new edges and triangles, each indexed.
    if (!FCells)
        for (TRibRec& e : FEdges) {
            e.A = Global(e.A);
            e.B = Global(e.B);
        }
    const int32_t stored = R.RowCount();
    for (int32_t i = 0; i < stored; ++i)
        if (std::memcmp(R.RecPtr(i), &FEdges[size_t(i)], sizeof(TRibRec)) != 0)
            R.PutRaw(i, &FEdges[size_t(i)]);
    if (size_t(stored) < FEdges.size()) {
        R.AppendRecordsRaw(&FEdges[size_t(stored)], int32_t(FEdges.size() - size_t(stored)));
        I.AddRibsFrom(stored);
    }
    if (!FNewTriangles.empty()) {
        const int32_t first = T.RowCount();
        T.AppendRecordsRaw(FNewTriangles.data(), int32_t(FNewTriangles.size()));
        I.AddTrianglesFrom(first);
    }
}

bool TSurfaceTriangulator::PassesBoth(int32_t a, int32_t b, int32_t p) {
    if (FMemoStamp[size_t(p)] != FQuery) {
        FMemoStamp[size_t(p)] = FQuery;
        FMemo[size_t(p)] = NoCrossing(a, p) && NoCrossing(b, p);
    }
    return FMemo[size_t(p)] != 0;
}

int32_t TSurfaceTriangulator::FirstPassing(int32_t a, int32_t b, double& key) {
    // Ascending key (largest angle first); of equal keys the later visited point first. Every tied point
    // is tried: when the first of a tie would cross an edge, another point on the same circle may not.
    if (FCandidates.size() <= 16) {
        for (size_t i = 1; i < FCandidates.size(); ++i) {
            const TCandidate c = FCandidates[i];
            size_t j = i;
            for (; j > 0 && CandidateOrder(c, FCandidates[j - 1]); --j)
                FCandidates[j] = FCandidates[j - 1];
            FCandidates[j] = c;
        }
    } else {
        std::sort(FCandidates.begin(), FCandidates.end(),
                  [](const TCandidate& x, const TCandidate& y) { return CandidateOrder(x, y); });
    }
    for (const TCandidate& cand : FCandidates)
        if (PassesBoth(a, b, cand.Point)) {
            key = cand.Key;
            return cand.Point;
        }
    return -1;
}

int32_t TSurfaceTriangulator::FindThirdPoint(int32_t a, const TCadPos& o, int32_t b) {
    const TCadPos pa = FPos[size_t(a)];
    const TCadPos pb = FPos[size_t(b)];
    const TLineEq line = LineEquation(TCadPos{0, 0}, TCadPos{pb.X - pa.X, pb.Y - pa.Y});
    const double sideO = Deviation(line, o.X - pa.X, o.Y - pa.Y);
    if (sideO == 0 || !(sideO == sideO))
        return -1;
    const TCadPos mid{(pa.X + pb.X) / 2, (pa.Y + pb.Y) / 2};
    if (++FQuery == 0) {
        std::fill(FMemoStamp.begin(), FMemoStamp.end(), 0);
        FQuery = 1;
    }
    FCandidates.clear();
    return FCells ? CellsThirdPoint(a, b, pa, pb, line, sideO, mid)
                  : GridThirdPoint(a, b, pa, pb, line, sideO, mid);
}

bool TSurfaceTriangulator::NoCrossing(int32_t x, int32_t y) {
    return FCells ? CellsNoCrossing(x, y) : GridNoCrossing(x, y);
}

// --- the cells' own search

int32_t TSurfaceTriangulator::CellsThirdPoint(int32_t a, int32_t b, const TCadPos& pa, const TCadPos& pb,
                                              const TLineEq& line, double sideO, const TCadPos& mid) {
    auto side = [&](const TCadPos& x) { return Deviation(line, x.X - pa.X, x.Y - pa.Y); };
    int32_t ca, ra, cb, rb;
    I.CellOfClamped(pa, ca, ra);
    I.CellOfClamped(pb, cb, rb);
    const int32_t c0 = int32_t(std::max<int64_t>(int64_t(std::min(ca, cb)) - FCellReach, 0));
    const int32_t c1 = int32_t(std::min<int64_t>(int64_t(std::max(ca, cb)) + FCellReach, I.Cols() - 1));
    const int32_t r0 = int32_t(std::max<int64_t>(int64_t(std::min(ra, rb)) - FCellReach, 0));
    const int32_t r1 = int32_t(std::min<int64_t>(int64_t(std::max(ra, rb)) + FCellReach, I.Rows() - 1));

    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) {
            const TCadPos centre = I.CellCentre(c, r);
            if (!(Distance(centre, mid) < FCellReachDistance))
                continue;
            const double sideC = side(centre);
            if (!(std::fabs(sideC) < FCellDiagonal || sideC * sideO < 0))
                continue;
            for (int32_t p : I.MarkerCell(I.CellIndex(c, r))) {
                if (!Usable(p))
                    continue;
                const TCadPos pp = FPos[size_t(p)];
                if (!(Distance(pp, mid) < FMaxReach))
                    continue;
                const double sideP = side(pp);
                if (std::fabs(sideP) <= 0.001 || !(sideP * sideO < 0))
                    continue;
                const double key = RoundToStep(CosBetweenVectors(pp, pa, pp, pb) * 1e10, 0.002);
                FCandidates.push_back(TCandidate{key, p, FOrder[size_t(p)]});
            }
        }
    double key;
    return FirstPassing(a, b, key);
}

bool TSurfaceTriangulator::CellsNoCrossing(int32_t x, int32_t y) {
    OrderIntegers(x, y);
    const TCadPos px = FPos[size_t(x)];
    const TCadPos py = FPos[size_t(y)];
    const TCadFrame f1{std::min(px.X, py.X), std::min(px.Y, py.Y), std::max(px.X, py.X),
                       std::max(px.Y, py.Y)};
    const TLineEq lxy = LineEquation(px, py);
    int32_t cx, rx, cy, ry;
    I.CellOfClamped(px, cx, rx);
    I.CellOfClamped(py, cy, ry);
    for (int32_t r = std::min(rx, ry); r <= std::max(rx, ry); ++r)
        for (int32_t c = std::min(cx, cy); c <= std::max(cx, cy); ++c) {
            for (int32_t i : I.RibCell(I.CellIndex(c, r))) {
                const TRibRec& e = FEdges[size_t(i)];
                if (e.A == x && e.B == y)
                    break;
                if (e.A == x || e.A == y || e.B == x || e.B == y)
                    continue;
                const TCadPos p1 = FPos[size_t(e.A)];
                const TCadPos p2 = FPos[size_t(e.B)];
                TCadPos p;
                if (!IntersectLines(lxy, LineEquation(p1, p2), p, 0))
                    continue;
                const TCadFrame f2{std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::max(p1.X, p2.X),
                                   std::max(p1.Y, p2.Y)};
                if (PointInFrame(p, f1) && PointInFrame(p, f2))
                    return false;
            }
        }
    return true;
}

// --- the fine-grid search

void TSurfaceTriangulator::AddEdgeCells(int32_t edge) {
    const TRibRec& e = FEdges[size_t(edge)];
    ForCellsAlong(G, FPos[size_t(e.A)], FPos[size_t(e.B)], 1e-9, [&](int32_t c, int32_t r) {
        const size_t cell = size_t(c + r * G.Cols);
        if (FCellEdgeCount[cell] < CellRoom) {
            FCellEdges[cell * CellRoom + FCellEdgeCount[cell]++] = edge;
        } else {
            FMorePool.emplace_back(edge, FCellMore[cell]);
            FCellMore[cell] = int32_t(FMorePool.size() - 1);
        }
    });
}

bool TSurfaceTriangulator::GridNoCrossing(int32_t x, int32_t y) {
    OrderByNumber(x, y);
    // An existing edge is crossed by no other: every edge was checked against the earlier ones when it
    // was made.
    if (FindEdge(x, y) >= 0)
        return true;
    const TCadPos px = FPos[size_t(x)], py = FPos[size_t(y)];
    const TCadFrame f1{std::min(px.X, py.X), std::min(px.Y, py.Y), std::max(px.X, py.X),
                       std::max(px.Y, py.Y)};
    const TLineEq lxy = LineEquation(px, py);
    // A crossing the check counts lies within a few thousandths of both edges.
    constexpr double Near = 0.01;
    // An edge listed in several of the cells is simply tested again.
    auto crosses = [&](int32_t i) {
        const TRibRec& e = FEdges[size_t(i)];
        if (e.A == x || e.A == y || e.B == x || e.B == y)
            return false;
        const TCadPos p1 = FPos[size_t(e.A)], p2 = FPos[size_t(e.B)];
        // The lines meet inside the edge's frame widened by 0.001 only when an end of it lies within
        // 0.0015 of the line X-Y or the two ends lie on opposite sides.
        const double d1 = lxy.A * p1.X + lxy.B * p1.Y + lxy.C, d2 = lxy.A * p2.X + lxy.B * p2.Y + lxy.C;
        if ((d1 > 0.002 && d2 > 0.002) || (d1 < -0.002 && d2 < -0.002))
            return false;
        // The point must lie in both frames widened by 0.001.
        if (std::max(p1.X, p2.X) < f1.Left - 0.002 || std::min(p1.X, p2.X) > f1.Right + 0.002 ||
            std::max(p1.Y, p2.Y) < f1.Bottom - 0.002 || std::min(p1.Y, p2.Y) > f1.Top + 0.002)
            return false;
        TCadPos p;
        if (!IntersectLines(lxy, LineEquation(p1, p2), p, 0))
            return false;
        const TCadFrame f2{std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::max(p1.X, p2.X),
                           std::max(p1.Y, p2.Y)};
        return PointInFrame(p, f1) && PointInFrame(p, f2);
    };
    bool crossed = false;
    ForCellsAlong(G, px, py, Near, [&](int32_t c, int32_t r) {
        if (crossed)
            return;
        const size_t cell = size_t(c + r * G.Cols);
        const int32_t* edges = &FCellEdges[cell * CellRoom];
        for (int32_t k = 0; k < FCellEdgeCount[cell] && !crossed; ++k)
            crossed = crosses(edges[k]);
        for (int32_t m = FCellMore[cell]; m >= 0 && !crossed; m = FMorePool[size_t(m)].second)
            crossed = crosses(FMorePool[size_t(m)].first);
    });
    return !crossed;
}

bool TSurfaceTriangulator::WinnerCircle(const TCadPos& pa, const TCadPos& pb, const TCadPos& farNormal,
                                        double bestKey, TCadPos& centre, double& radius) {
    // Keys are rounded cosines times 1e10: a key not above BestKey + 0.001 comes from a cosine below
    // (BestKey + 0.002) / 1e10, with room for the cosine's own rounding error. Points on the far side
    // that see A-B under at least that angle lie inside the circle through A and B that carries it.
    const double cosine = (bestKey + 0.003) / 1e10;
    if (!(cosine < 1 - 1e-8))
        return false;
    const double sine = std::sqrt(std::max((1 - cosine) * (1 + cosine), 0.0));
    if (!(sine > 0))
        return false;
    const double r = Dist(pa, pb) / (2 * sine);
    const double offset = r * cosine;
    centre = TCadPos{(pa.X + pb.X) / 2 + farNormal.X * offset, (pa.Y + pb.Y) / 2 + farNormal.Y * offset};
    radius = r * (1 + 1e-6) + 1e-9;
    return std::isfinite(radius) && std::isfinite(centre.X) && std::isfinite(centre.Y);
}

int32_t TSurfaceTriangulator::GridThirdPoint(int32_t a, int32_t b, const TCadPos& pa, const TCadPos& pb,
                                             const TLineEq& line, double sideO, const TCadPos& mid) {
    // g(P) = far x side(P) is positive on the far side; a candidate needs g above 0.001.
    const double far = sideO > 0 ? -1.0 : 1.0;
    const double gx = far * line.A, gy = far * line.B;
    const double g0 = gx * pa.X + gy * pa.Y;
    constexpr double Relevant = 0.0005;
    // Whether the box may hold a point of the far side (a box side at Beyond reaches without bound).
    auto boxReaches = [&](double l, double bm, double r, double t) {
        const double x = gx > 0 ? r : l, y = gy > 0 ? t : bm;
        const double v = (gx == 0 ? 0 : gx * x) + (gy == 0 ? 0 : gy * y) - g0;
        return v > Relevant;
    };

    // First pass, hopeful: the search is bounded by the lowest key found, as if its point passed the
    // crossing checks (it nearly always does), and those checks run once at the end. When it does not
    // pass, a second pass bounds the search by the best point that passes.
    bool hopeful = true;
    // The key that bounds the search and the circle inside which any point with a key not above it lies.
    bool haveKey = false;
    double limitKey = 0;
    int32_t best = -1;
    bool circle = false;
    TCadPos centre{0, 0};
    double radius = 0, radius2 = 0;
    bool added = false;
    auto visit = [&](int32_t c, int32_t r) {
        const int32_t cell = c + r * G.Cols;
        const int32_t end = G.Start[size_t(cell) + 1];
        for (int32_t k = G.Start[size_t(cell)]; k < end; ++k) {
            const TCadPos& pp = G.Pos[size_t(k)];
            if (circle) {
                const double dx = pp.X - centre.X, dy = pp.Y - centre.Y;
                if (dx * dx + dy * dy > radius2)
                    continue;
            }
            const double sideP = Deviation(line, pp.X - pa.X, pp.Y - pa.Y);
            if (std::fabs(sideP) <= 0.001 || !(sideP * sideO < 0))
                continue;
            // Well inside the reach without the square root; near it (or beyond) the exact test.
            const double mx = pp.X - mid.X, my = pp.Y - mid.Y;
            if (!(mx * mx + my * my < FSurelyWithin) && !(Dist(pp, mid) < FMaxReach))
                continue;
            const double key = AngleKey(pp, pa, pb);
            if (haveKey && key > limitKey + 0.001)
                continue;
            FCandidates.push_back(TCandidate{key, k, FGridOrder[size_t(k)]});
            added = true;
        }
    };
    auto visitIfReaches = [&](int32_t c, int32_t r) {
        if (boxReaches(G.CellLeft(c), G.CellBottom(r), G.CellRight(c), G.CellTop(r)))
            visit(c, r);
    };
    auto evaluate = [&] {
        if (!added)
            return;
        added = false;
        if (hopeful) {
            double low = FCandidates.front().Key;
            for (const TCandidate& c : FCandidates)
                low = std::min(low, c.Key);
            if (haveKey && low >= limitKey)
                return;
            limitKey = low;
        } else {
            double key = 0;
            const int32_t found = FirstPassing(a, b, key);
            if (found < 0)
                return;
            best = found;
            limitKey = key;
        }
        haveKey = true;
        FCandidates.erase(std::remove_if(FCandidates.begin(), FCandidates.end(),
                                         [&](const TCandidate& c) { return c.Key > limitKey + 0.001; }),
                          FCandidates.end());
        circle = WinnerCircle(pa, pb, TCadPos{gx, gy}, limitKey, centre, radius);
        radius2 = radius * radius;
    };
    // The answer once the search is complete for the bounding key; false when the hopeful pass must
    // give way to the second one.
    auto finish = [&](int32_t& answer) {
        if (!hopeful) {
            answer = best;
            return true;
        }
        if (FCandidates.empty()) {
            answer = -1;
            return true;
        }
        double key = 0;
        answer = FirstPassing(a, b, key);
        return answer >= 0 && key <= limitKey + 0.001;
    };
    // Narrows [lo, hi] along a row (Along X) or a column of cells to those that may reach the far side
    // and, once known, the circle. The box maximum of g is linear in the cell number, so the far side's
    // cells form one run, found from its ends (a cell or two more is harmless).
    auto narrow = [&](bool alongX, int32_t line2, int32_t& lo, int32_t& hi) {
        const double across0 = alongX ? G.CellBottom(line2) : G.CellLeft(line2);
        const double across1 = alongX ? G.CellTop(line2) : G.CellRight(line2);
        const double ga = alongX ? gx : gy, gb = alongX ? gy : gx;
        const double origin = alongX ? G.Left : G.Bottom;
        if (circle) {
            const double cAlong = alongX ? centre.X : centre.Y, cAcross = alongX ? centre.Y : centre.X;
            const double d = cAcross < across0   ? across0 - cAcross
                             : cAcross > across1 ? cAcross - across1
                                                 : 0;
            if (d > radius) {
                hi = lo - 1;
                return;
            }
            const double half = std::sqrt(radius2 - d * d);
            lo = std::max(lo, alongX ? G.ColOf(cAlong - half) : G.RowOf(cAlong - half));
            hi = std::min(hi, alongX ? G.ColOf(cAlong + half) : G.RowOf(cAlong + half));
        }
        if (G.Open || hi - lo < 3)
            return;
        const double base = (gb == 0 ? 0 : gb * (gb > 0 ? across1 : across0)) - g0;
        if (ga == 0) {
            if (!(base > Relevant))
                hi = lo - 1;
            return;
        }
        // ga x (origin + (i + (ga > 0)) x Size) + base > Relevant
        const double t = ((Relevant - base) / ga - origin) / G.Size - (ga > 0 ? 1 : 0);
        if (ga > 0) {
            const double from = std::floor(t) - 1;
            if (from > hi)
                hi = lo - 1;
            else if (from > lo)
                lo = int32_t(from);
        } else {
            const double to = std::ceil(t) + 1;
            if (to < lo)
                hi = lo - 1;
            else if (to < hi)
                hi = int32_t(to);
        }
    };
    auto visitRow = [&](int32_t r, int32_t c0, int32_t c1) {
        if (r < 0 || r >= G.Rows)
            return;
        c0 = std::max(c0, 0);
        c1 = std::min(c1, G.Cols - 1);
        narrow(true, r, c0, c1);
        for (int32_t c = c0; c <= c1; ++c)
            visitIfReaches(c, r);
    };
    auto visitCol = [&](int32_t c, int32_t r0, int32_t r1) {
        if (c < 0 || c >= G.Cols)
            return;
        r0 = std::max(r0, 0);
        r1 = std::min(r1, G.Rows - 1);
        narrow(false, c, r0, r1);
        for (int32_t r = r0; r <= r1; ++r)
            visitIfReaches(c, r);
    };

    // Ring by ring around the middle's cell: after ring k every cell of the square of side 2k + 1 has
    // been seen, and the search ends once that square holds the circle of the bounding key.
    const int32_t fc = G.ColOf(mid.X), fr = G.RowOf(mid.Y);
    const double xl = G.CellLeft(0), xr = G.CellRight(G.Cols - 1);
    const double yb = G.CellBottom(0), yt = G.CellTop(G.Rows - 1);
    for (;;) {
        for (int32_t k = 0;; ++k) {
            if (k == 0) {
                visitIfReaches(fc, fr);
            } else {
                visitRow(fr - k, fc - k, fc + k);
                visitRow(fr + k, fc - k, fc + k);
                visitCol(fc - k, fr - k + 1, fr + k - 1);
                visitCol(fc + k, fr - k + 1, fr + k - 1);
            }
            evaluate();
            // Done when the circle lies in the square, when every point nearer to the middle than the
            // reach has been seen, when the square covers the grid, or when nothing beyond the square
            // lies on the far side.
            const bool done =
                (circle && G.ColOf(centre.X - radius) >= fc - k && G.ColOf(centre.X + radius) <= fc + k &&
                 G.RowOf(centre.Y - radius) >= fr - k && G.RowOf(centre.Y + radius) <= fr + k) ||
                k * G.Size >= FMaxReach ||
                (fc - k <= 0 && fr - k <= 0 && fc + k >= G.Cols - 1 && fr + k >= G.Rows - 1) ||
                !((fr + k + 1 < G.Rows && boxReaches(xl, G.CellBottom(fr + k + 1), xr, yt)) ||
                  (fr - k - 1 >= 0 && boxReaches(xl, yb, xr, G.CellTop(fr - k - 1))) ||
                  (fc + k + 1 < G.Cols && boxReaches(G.CellLeft(fc + k + 1), yb, xr, yt)) ||
                  (fc - k - 1 >= 0 && boxReaches(xl, yb, G.CellRight(fc - k - 1), yt)));
            if (done)
                break;
        }
        int32_t answer = -1;
        if (finish(answer))
            return answer;
        hopeful = false;
        haveKey = false;
        circle = false;
        best = -1;
        added = false;
        FCandidates.clear();
    }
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
    TPointGrid grid;
    std::vector<int32_t> rep;
    grid.Build(*FMarkers, rep);
    if (grid.Points.size() < 3)
        return 16;

    const bool cells = TriangulationSearch() == TTriangulationSearch::Cells;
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
            // The records are written in one go at the end; the structure-line edges and the cells'
            // search append as they go.
            FRibs->SetCapacity(int32_t(std::min<int64_t>(cells ? steps : int64_t(StructLineCount()) * 8 + 64,
                                                         std::numeric_limits<int32_t>::max() / 16)));
        }
        TSurfaceTriangulator work(*this, cellSize, grid, rep, cells);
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
