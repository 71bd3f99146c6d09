// The surface's advancing-front triangulation.
//
// Structure-line segments are entered first as edges (and are never crossed). From a seed triangle a
// queue of front edges grows: for each front edge the point on its far side that sees the edge under the
// largest angle, lies nearer than the reach to the edge's middle and whose two new edges cross no
// existing edge closes a new triangle. Every neighbourhood query goes through the grid index: the
// points of the cells near the edge for candidates, the edges of the cells along a new edge for
// crossings.
//
// Result codes of TSurface::Triangulate:
//   0 triangulated; 1 the point test (flags bit 0) marked duplicates; 2 the structure-line test (flags
//   bit 1) found crossing lines; 4 the reach (CellSize) is not greater than 0; 8 a structure line refers
//   to an excluded or duplicate point; 16 fewer than 3 points that are not excluded.
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadProgress.h"
#include "orvicad/surface/CadSurf.h"
#include "orvicad/surface/SfcIndex.h"
#include "orvicad/surface/TriangulationSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

TTriangulationSearch& TriangulationSearch() {
    static TTriangulationSearch mode = TTriangulationSearch::Automatic;
    return mode;
}

namespace {

// Points nearer to each other than the point test's duplicate distance are one point for the
// triangulation: within it the crossing checks' 0.001 tolerance would make every edge from one of them
// cross the edges of the other, and the angles they subtend tie.
constexpr double MergeDistance = 0.009;

// For every point the point it stands for: itself, the earliest usable point nearer than
// MergeDistance, or -1 for an excluded point.
std::vector<int32_t> MergeNearPoints(const TMrkArray& m) {
    const int32_t n = m.RowCount();
    std::vector<int32_t> rep(size_t(n), -1);
    struct TKeyed {
        int64_t Cx, Cy;
        int32_t Point;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(size_t(n));
    auto cellOf = [](double v) {
        const double c = std::floor(v / MergeDistance);
        return c == c ? int64_t(std::clamp(c, -4e18, 4e18)) : int64_t(0);
    };
    for (int32_t i = 0; i < n; ++i) {
        const TMrkRec& r = m.Marker(i);
        if ((r.Flags & mfExcluded) == 0)
            keyed.push_back(TKeyed{cellOf(r.X), cellOf(r.Y), i});
    }
    auto less = [](const TKeyed& a, const TKeyed& b) {
        return a.Cx != b.Cx ? a.Cx < b.Cx : a.Cy != b.Cy ? a.Cy < b.Cy : a.Point < b.Point;
    };
    std::sort(keyed.begin(), keyed.end(), less);
    // Points in ascending number: each is compared with the earlier usable points of its cell and the
    // eight around it; usable points stay at least MergeDistance apart, so a cell holds few of them.
    std::vector<int32_t> byPoint(size_t(n), -1);
    for (size_t k = 0; k < keyed.size(); ++k)
        byPoint[size_t(keyed[k].Point)] = int32_t(k);
    for (int32_t i = 0; i < n; ++i) {
        if (byPoint[size_t(i)] < 0)
            continue;
        const TKeyed& me = keyed[size_t(byPoint[size_t(i)])];
        const TCadPos p = m.Pos(i);
        int32_t found = i;
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                auto it =
                    std::lower_bound(keyed.begin(), keyed.end(), TKeyed{me.Cx + dx, me.Cy + dy, 0}, less);
                for (; it != keyed.end() && it->Cx == me.Cx + dx && it->Cy == me.Cy + dy && it->Point < i;
                     ++it)
                    if (rep[size_t(it->Point)] == it->Point && it->Point < found &&
                        Distance(p, m.Pos(it->Point)) < MergeDistance)
                        found = it->Point;
            }
        rep[size_t(i)] = found;
    }
    return rep;
}

} // namespace

// The work context of one triangulation.
class TSurfaceTriangulator {
public:
    // Rep: for every point the point it stands for (MergeNearPoints); only points standing for
    // themselves are vertices.
    TSurfaceTriangulator(TSurface& surface, double reach, std::vector<int32_t> rep);

    // Structure-line edges, the seed and the front loop.
    void Run();

    // The reach in grid cells, saturated for an unlimited reach.
    static int32_t ComputeCellReach(double reach, double gridCellSize);

private:
    struct TCandidate {
        double Key;
        int32_t Point;
        int32_t Order; // visiting order: of equal keys the later point is tried first
    };
    static bool CandidateOrder(const TCandidate& x, const TCandidate& y) {
        return x.Key != y.Key ? x.Key < y.Key : x.Order > y.Order;
    }

    TCadPos Pos(int32_t i) const { return M.Pos(i); }
    bool Usable(int32_t i) const { return FRep[size_t(i)] == i; }
    // The usable point nearest to point I, the first of equals; -1 when none.
    int32_t NearestUsable(int32_t i) const;
    void AddStructureEdges();
    void Seed();
    bool SeedFrom(int32_t a, int32_t b, const TCadPos& from, const TCadPos& to, int32_t& c);
    int32_t UseRib(int32_t a, int32_t b);
    void QueueFrontEdge(int32_t edge, int32_t opposite) {
        if (edge >= 0) {
            FQueue.push_back(edge);
            FQueue.push_back(opposite);
        }
    }
    void ProcessFrontEdge(int32_t edge, int32_t opposite);
    int32_t FindThirdPoint(int32_t a, const TCadPos& o, int32_t b);
    bool NoCrossing(int32_t x, int32_t y);
    // Registers the triangle (sorted numbers); false when it was registered already.
    bool Register(int32_t a, int32_t b, int32_t c);
    void AppendTriangle(int32_t a, int32_t b, int32_t c);
    void Step() {
        if (FProgress)
            StepProgress(1);
    }

    TSurface& S;
    TMrkArray& M;
    TRibArray& R;
    TCntArray& T;
    TSfcIndex& I;
    const double FMaxReach;
    int32_t FCellReach;
    double FCellDiagonal;
    double FCellReachDistance;
    bool FProgress;
    std::vector<int32_t> FRep;
    std::vector<int32_t> FQueue;
    std::vector<TCandidate> FCandidates;
    std::vector<int32_t> FListed;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> FRegistry;
    // Edges by their end points (the same answers as the grid's edge search, in constant time).
    std::unordered_map<uint64_t, int32_t> FRibMap;

    // A grid of one cell (an unlimited reach) lists every point and every edge in that cell, so each
    // search would see them all. The same answers then come from a finer grid of our own: candidates
    // are gathered ring by ring around the edge's middle until no unvisited point can see the edge
    // under a larger angle than the best one found, and crossings are looked for only near the new
    // edge. Ties keep the order of the grid's cell list.
    bool FFine = false;
    TCadFrame FFineFrame;
    double FFineSize = 0;
    int32_t FFineCols = 0;
    int32_t FFineRows = 0;
    std::vector<std::vector<int32_t>> FFinePoints;
    std::vector<std::vector<int32_t>> FFineRibs;
    std::vector<int32_t> FListPos;   // a point's place in the grid cell's list, -1 when not listed
    std::vector<uint32_t> FRibStamp; // edges seen by the current crossing search
    uint32_t FStamp = 0;
    std::vector<uint32_t> FMemoStamp; // crossing answers of the current third-point search
    std::vector<char> FMemo;
    uint32_t FQuery = 0;

    static uint64_t RibKey(int32_t a, int32_t b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }
    void SetUpFineGrid();
    void FineCell(const TCadPos& p, int32_t& c, int32_t& r) const;
    TCadFrame FineFrame(int32_t c, int32_t r) const;
    void AddFineRib(int32_t index);
    int32_t FineThirdPoint(int32_t a, int32_t b, const TCadPos& pa, const TCadPos& pb, const TCadPos& mid,
                           double sideO, const std::function<double(const TCadPos&)>& side);
    bool FineNoCrossing(int32_t x, int32_t y);
    bool PassesBoth(int32_t a, int32_t b, int32_t p);
    // How far from the middle of A-B a point that could still come first may lie, once a point with
    // the key BestKey passed: every point whose key is not above it (a tie included) sees A-B under an
    // angle at least that of the key BestKey + 0.002 and so lies inside the circle through A and B
    // that carries that angle. Infinite when the angle is too small to bound.
    static double WinnerBound(const TCadPos& pa, const TCadPos& pb, double bestKey);
    int32_t FindRib(int32_t a, int32_t b) const {
        OrderIntegers(a, b);
        const auto it = FRibMap.find(RibKey(a, b));
        return it == FRibMap.end() ? -1 : it->second;
    }
};

TSurfaceTriangulator::TSurfaceTriangulator(TSurface& surface, double reach, std::vector<int32_t> rep)
    : S(surface), M(surface.Markers()), R(surface.Ribs()), T(surface.Triangles()), I(surface.Index()),
      FMaxReach(reach), FProgress(surface.ShowProgress()), FRep(std::move(rep)) {
    const double size = I.GridCellSize();
    FCellReach = ComputeCellReach(reach, size);
    FCellDiagonal = std::sqrt(2 * size * size) + 0.001;
    FCellReachDistance = FCellDiagonal + reach;
    FQueue.reserve(20000);
    const int32_t cells = std::max(I.CellCount(), 1);
    FCandidates.reserve(size_t(M.RowCount() / cells + 50));
    FListed.reserve(size_t(cells));
    FRegistry.resize(size_t(M.RowCount()));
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
    FRibMap.reserve(size_t(M.RowCount()) * 3);
    for (int32_t i = 0; i < R.RowCount(); ++i)
        FRibMap.emplace(RibKey(R.Rib(i).A, R.Rib(i).B), i);
    const TTriangulationSearch mode = TriangulationSearch();
    if (I.CellCount() == 1 && (mode == TTriangulationSearch::FineGrid ||
                               (mode == TTriangulationSearch::Automatic && M.RowCount() >= 256)))
        SetUpFineGrid();
    Seed();
    // Entries are taken in the order they were queued; the processed head of the queue is dropped now
    // and then so that the queue stays small.
    size_t k = 0;
    while (k < FQueue.size()) {
        ProcessFrontEdge(FQueue[k], FQueue[k + 1]);
        Step();
        k += 2;
        if (k == 10000) {
            FQueue.erase(FQueue.begin(), FQueue.begin() + 10000);
            k = 0;
        }
    }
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
            for (int32_t j = 0; j + 1 < n; ++j)
                if (S.AddRib(at(j), at(j + 1), false) >= 0)
                    Step();
            if (line.IsClosed() && n > 1)
                if (S.AddRib(at(n - 1), at(0), true) >= 0)
                    Step();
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

void TSurfaceTriangulator::Seed() {
    int32_t a = -1, b = -1, c = -1;
    bool found = false;
    if (R.RowCount() == 0) {
        const int32_t n = M.RowCount();
        auto nextPoint = [&](int32_t from) {
            for (int32_t i = from; i < n; ++i)
                if (Usable(i))
                    return i;
            return n;
        };
        for (int32_t i = nextPoint(0); i < n && !found; i = nextPoint(i + 1)) {
            const TCadPos p = Pos(i);
            const int32_t q = NearestUsable(i);
            if (q < 0)
                break;
            if (SeedFrom(i, q, p, Pos(q), c)) {
                a = i;
                b = q;
                found = true;
            }
        }
    } else {
        for (int32_t e = 0; e < R.RowCount() && !found; ++e) {
            const TRibRec rib = R.Rib(e);
            if (SeedFrom(rib.A, rib.B, Pos(rib.A), Pos(rib.B), c)) {
                a = rib.A;
                b = rib.B;
                found = true;
            }
        }
    }
    if (!found)
        return;
    QueueFrontEdge(UseRib(a, b), c);
    QueueFrontEdge(UseRib(b, c), a);
    QueueFrontEdge(UseRib(c, a), b);
    Register(a, b, c);
    AppendTriangle(a, b, c);
}

int32_t TSurfaceTriangulator::NearestUsable(int32_t i) const {
    const TCadPos p = Pos(i);
    int32_t best = -1;
    double bestDistance = 1e12;
    for (int32_t k = 0; k < M.RowCount(); ++k) {
        if (k == i || !Usable(k))
            continue;
        const double d = Distance(p, Pos(k));
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

int32_t TSurfaceTriangulator::UseRib(int32_t a, int32_t b) {
    OrderIntegers(a, b);
    const int32_t found = FindRib(a, b);
    if (found < 0) {
        const TRibRec rec{a, b, RibCodeTriangulated, 1};
        const int32_t index = R.AppendRaw(&rec);
        I.AddRib(index);
        FRibMap.emplace(RibKey(a, b), index);
        if (FFine)
            AddFineRib(index);
        return index;
    }
    TRibRec rec = R.Rib(found);
    ++rec.Count;
    R.PutRaw(found, &rec);
    return rec.Count < 2 ? found : -1;
}

bool TSurfaceTriangulator::Register(int32_t a, int32_t b, int32_t c) {
    OrderIntegers3(a, b, c);
    auto& list = FRegistry[size_t(a)];
    for (const auto& [x, y] : list)
        if (x == b && y == c)
            return false;
    list.emplace_back(b, c);
    return true;
}

void TSurfaceTriangulator::AppendTriangle(int32_t a, int32_t b, int32_t c) {
    OrderIntegers3(a, b, c);
    TCntRec rec;
    rec.A = a;
    rec.B = b;
    rec.C = c;
    const int32_t index = T.AppendRaw(&rec);
    I.AddTriangle(index);
}

void TSurfaceTriangulator::ProcessFrontEdge(int32_t edge, int32_t opposite) {
    const TRibRec e = R.Rib(edge);
    if (e.Count > 1)
        return;
    const int32_t c = FindThirdPoint(e.A, Pos(opposite), e.B);
    if (c < 0)
        return;
    if (!Register(e.A, e.B, c))
        return;
    QueueFrontEdge(UseRib(e.A, c), e.B);
    QueueFrontEdge(UseRib(e.B, c), e.A);
    AppendTriangle(e.A, e.B, c);
}

int32_t TSurfaceTriangulator::FindThirdPoint(int32_t a, const TCadPos& o, int32_t b) {
    const TCadPos pa = Pos(a);
    const TCadPos pb = Pos(b);
    const TLineEq line = LineEquation(TCadPos{0, 0}, TCadPos{pb.X - pa.X, pb.Y - pa.Y});
    auto side = [&](const TCadPos& x) { return PointLineDeviation(TCadPos{x.X - pa.X, x.Y - pa.Y}, line); };
    const double sideO = side(o);
    if (sideO == 0 || !(sideO == sideO))
        return -1;
    const TCadPos mid{(pa.X + pb.X) / 2, (pa.Y + pb.Y) / 2};
    FCandidates.clear();
    if (FFine) {
        // The one cell is searched only when it would be listed.
        const TCadPos centre = I.CellCentre(0, 0);
        const double sideC = side(centre);
        if (!(Distance(centre, mid) < FCellReachDistance) ||
            !(std::fabs(sideC) < FCellDiagonal || sideC * sideO < 0))
            return -1;
        return FineThirdPoint(a, b, pa, pb, mid, sideO, side);
    }

    int32_t ca, ra, cb, rb;
    I.CellOfClamped(pa, ca, ra);
    I.CellOfClamped(pb, cb, rb);
    const int32_t c0 = int32_t(std::max<int64_t>(int64_t(std::min(ca, cb)) - FCellReach, 0));
    const int32_t c1 = int32_t(std::min<int64_t>(int64_t(std::max(ca, cb)) + FCellReach, I.Cols() - 1));
    const int32_t r0 = int32_t(std::max<int64_t>(int64_t(std::min(ra, rb)) - FCellReach, 0));
    const int32_t r1 = int32_t(std::min<int64_t>(int64_t(std::max(ra, rb)) + FCellReach, I.Rows() - 1));

    int32_t order = 0;
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) {
            const TCadPos centre = I.CellCentre(c, r);
            if (!(Distance(centre, mid) < FCellReachDistance))
                continue;
            const double sideC = side(centre);
            if (!(std::fabs(sideC) < FCellDiagonal || sideC * sideO < 0))
                continue;
            for (int32_t p : I.MarkerCell(I.CellIndex(c, r))) {
                const TMrkRec& m = M.Marker(p);
                ++order;
                if (!Usable(p))
                    continue;
                const TCadPos pp{m.X, m.Y};
                if (!(Distance(pp, mid) < FMaxReach))
                    continue;
                const double sideP = side(pp);
                if (std::fabs(sideP) <= 0.001 || !(sideP * sideO < 0))
                    continue;
                const double key = RoundToStep(CosBetweenVectors(pp, pa, pp, pb) * 1e10, 0.002);
                FCandidates.push_back(TCandidate{key, p, order});
            }
        }
    if (FCandidates.empty())
        return -1;
    // Ascending key (largest angle first); of equal keys the later visited point first. Every tied point
    // is tried: when the first of a tie would cross an edge, another point on the same circle may not.
    std::sort(FCandidates.begin(), FCandidates.end(), CandidateOrder);
    for (const TCandidate& cand : FCandidates)
        if (NoCrossing(a, cand.Point) && NoCrossing(b, cand.Point))
            return cand.Point;
    return -1;
}

bool TSurfaceTriangulator::NoCrossing(int32_t x, int32_t y) {
    if (FFine)
        return FineNoCrossing(x, y);
    OrderIntegers(x, y);
    const TCadPos px = Pos(x);
    const TCadPos py = Pos(y);
    const TCadFrame f1{std::min(px.X, py.X), std::min(px.Y, py.Y), std::max(px.X, py.X),
                       std::max(px.Y, py.Y)};
    const TLineEq lxy = LineEquation(px, py);
    int32_t cx, rx, cy, ry;
    I.CellOfClamped(px, cx, rx);
    I.CellOfClamped(py, cy, ry);
    for (int32_t r = std::min(rx, ry); r <= std::max(rx, ry); ++r)
        for (int32_t c = std::min(cx, cy); c <= std::max(cx, cy); ++c) {
            for (int32_t i : I.RibCell(I.CellIndex(c, r))) {
                const TRibRec& e = R.Rib(i);
                if (e.A == x && e.B == y)
                    break;
                if (e.A == x || e.A == y || e.B == x || e.B == y)
                    continue;
                const TCadPos p1 = Pos(e.A);
                const TCadPos p2 = Pos(e.B);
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

void TSurfaceTriangulator::SetUpFineGrid() {
    const TCadFrame f = I.Frame();
    const double w = f.Right - f.Left, h = f.Top - f.Bottom;
    const int32_t n = M.RowCount();
    const double target = std::sqrt(std::max(w * h, 1e-12) / n);
    if (!(target > 0) || !std::isfinite(target))
        return;
    FFineCols = int32_t(std::clamp(w / target + 1, 1.0, 2048.0));
    FFineRows = int32_t(std::clamp(h / target + 1, 1.0, 2048.0));
    FFineSize = std::max(w / FFineCols, h / FFineRows) * (1 + 1e-9) + 1e-12;
    FFineFrame = f;
    FFinePoints.assign(size_t(FFineCols) * size_t(FFineRows), {});
    FFineRibs.assign(size_t(FFineCols) * size_t(FFineRows), {});
    FListPos.assign(size_t(n), -1);
    const TSfcCell& list = I.MarkerCell(0);
    for (size_t k = 0; k < list.size(); ++k)
        FListPos[size_t(list[k])] = int32_t(k);
    for (int32_t p = 0; p < n; ++p) {
        int32_t c, r;
        FineCell(Pos(p), c, r);
        FFinePoints[size_t(c + r * FFineCols)].push_back(p);
    }
    FRibStamp.assign(size_t(R.Capacity()), 0);
    FMemoStamp.assign(size_t(n), 0);
    FMemo.assign(size_t(n), 0);
    FFine = true;
    for (int32_t i = 0; i < R.RowCount(); ++i)
        AddFineRib(i);
}

void TSurfaceTriangulator::FineCell(const TCadPos& p, int32_t& c, int32_t& r) const {
    const double x = (p.X - FFineFrame.Left) / FFineSize;
    const double y = (p.Y - FFineFrame.Bottom) / FFineSize;
    c = x > 0 ? int32_t(std::min(x, double(FFineCols - 1))) : 0;
    r = y > 0 ? int32_t(std::min(y, double(FFineRows - 1))) : 0;
}

TCadFrame TSurfaceTriangulator::FineFrame(int32_t c, int32_t r) const {
    return TCadFrame{FFineFrame.Left + c * FFineSize, FFineFrame.Bottom + r * FFineSize,
                     FFineFrame.Left + (c + 1) * FFineSize, FFineFrame.Bottom + (r + 1) * FFineSize};
}

void TSurfaceTriangulator::AddFineRib(int32_t index) {
    const TRibRec& e = R.Rib(index);
    const TCadPos a = Pos(e.A), b = Pos(e.B);
    int32_t c0, r0, c1, r1;
    FineCell(a, c0, r0);
    FineCell(b, c1, r1);
    if (c0 > c1)
        std::swap(c0, c1);
    if (r0 > r1)
        std::swap(r0, r1);
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) {
            TCadFrame f = FineFrame(c, r);
            f.Left -= 1e-9;
            f.Bottom -= 1e-9;
            f.Right += 1e-9;
            f.Top += 1e-9;
            if ((c0 == c1 && r0 == r1) || SegmentIntersectsFrame(a, b, f))
                FFineRibs[size_t(c + r * FFineCols)].push_back(index);
        }
    if (size_t(index) >= FRibStamp.size())
        FRibStamp.resize(size_t(index) * 2 + 16, 0);
}

bool TSurfaceTriangulator::FineNoCrossing(int32_t x, int32_t y) {
    OrderIntegers(x, y);
    // An existing edge is crossed by no other: every edge was checked against the earlier ones when
    // it was made.
    if (FindRib(x, y) >= 0)
        return true;
    const TCadPos px = Pos(x), py = Pos(y);
    const TCadFrame f1{std::min(px.X, py.X), std::min(px.Y, py.Y), std::max(px.X, py.X),
                       std::max(px.Y, py.Y)};
    const TLineEq lxy = LineEquation(px, py);
    // A crossing the grid search counts lies within a few thousandths of both edges.
    constexpr double Near = 0.01;
    int32_t c0, r0, c1, r1;
    FineCell(TCadPos{f1.Left - Near, f1.Bottom - Near}, c0, r0);
    FineCell(TCadPos{f1.Right + Near, f1.Top + Near}, c1, r1);
    if (++FStamp == 0) {
        std::fill(FRibStamp.begin(), FRibStamp.end(), 0);
        FStamp = 1;
    }
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) {
            TCadFrame f = FineFrame(c, r);
            f.Left -= Near;
            f.Bottom -= Near;
            f.Right += Near;
            f.Top += Near;
            if (!SegmentIntersectsFrame(px, py, f))
                continue;
            for (int32_t i : FFineRibs[size_t(c + r * FFineCols)]) {
                if (FRibStamp[size_t(i)] == FStamp)
                    continue;
                FRibStamp[size_t(i)] = FStamp;
                const TRibRec& e = R.Rib(i);
                if (e.A == x || e.A == y || e.B == x || e.B == y)
                    continue;
                const TCadPos p1 = Pos(e.A), p2 = Pos(e.B);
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

bool TSurfaceTriangulator::PassesBoth(int32_t a, int32_t b, int32_t p) {
    if (FMemoStamp[size_t(p)] != FQuery) {
        FMemoStamp[size_t(p)] = FQuery;
        FMemo[size_t(p)] = NoCrossing(a, p) && NoCrossing(b, p);
    }
    return FMemo[size_t(p)] != 0;
}

double TSurfaceTriangulator::WinnerBound(const TCadPos& pa, const TCadPos& pb, double bestKey) {
    // Keys are rounded cosines times 1e10: a key not above BestKey + 0.001 comes from a cosine below
    // (BestKey + 0.002) / 1e10, with room for the cosine's own rounding error.
    const double cosine = (bestKey + 0.003) / 1e10;
    if (!(cosine < 1 - 1e-12))
        return std::numeric_limits<double>::infinity();
    const double angle = std::acos(std::max(cosine, -1.0));
    const double sine = std::sin(angle);
    if (!(sine > 0))
        return std::numeric_limits<double>::infinity();
    const double radius = Distance(pa, pb) / (2 * sine);
    const double bound = radius * (1 + std::fabs(cosine)) * (1 + 1e-9) + 1e-9;
    return std::isfinite(bound) ? bound : std::numeric_limits<double>::infinity();
}

int32_t TSurfaceTriangulator::FineThirdPoint(int32_t a, int32_t b, const TCadPos& pa, const TCadPos& pb,
                                             const TCadPos& mid, double sideO,
                                             const std::function<double(const TCadPos&)>& side) {
    if (++FQuery == 0) {
        std::fill(FMemoStamp.begin(), FMemoStamp.end(), 0);
        FQuery = 1;
    }
    int32_t fc, fr;
    FineCell(mid, fc, fr);
    int32_t best = -1;
    double bestKey = 0;
    double bound = std::numeric_limits<double>::infinity();
    for (int32_t k = 0;; ++k) {
        bool added = false;
        const int32_t rLow = fr - k, rHigh = fr + k, cLow = fc - k, cHigh = fc + k;
        for (int32_t r = std::max(rLow, 0); r <= std::min(rHigh, FFineRows - 1); ++r) {
            const bool edgeRow = r == rLow || r == rHigh;
            for (int32_t c = std::max(cLow, 0); c <= std::min(cHigh, FFineCols - 1); ++c) {
                if (!edgeRow && c != cLow && c != cHigh)
                    continue;
                for (int32_t p : FFinePoints[size_t(c + r * FFineCols)]) {
                    const TMrkRec& m = M.Marker(p);
                    if (!Usable(p) || FListPos[size_t(p)] < 0)
                        continue;
                    const TCadPos pp{m.X, m.Y};
                    if (!(Distance(pp, mid) < FMaxReach))
                        continue;
                    const double sideP = side(pp);
                    if (std::fabs(sideP) <= 0.001 || !(sideP * sideO < 0))
                        continue;
                    const double key = RoundToStep(CosBetweenVectors(pp, pa, pp, pb) * 1e10, 0.002);
                    // Once a best point passes, only points at an angle as large or larger can change the
                    // answer.
                    if (best >= 0 && key > bestKey + 0.001)
                        continue;
                    FCandidates.push_back(TCandidate{key, p, FListPos[size_t(p)]});
                    added = true;
                }
            }
        }
        if (added) {
            std::sort(FCandidates.begin(), FCandidates.end(), CandidateOrder);
            best = -1;
            for (const TCandidate& cand : FCandidates)
                if (PassesBoth(a, b, cand.Point)) {
                    best = cand.Point;
                    bestKey = cand.Key;
                    break;
                }
            if (best >= 0) {
                FCandidates.erase(
                    std::remove_if(FCandidates.begin(), FCandidates.end(),
                                   [&](const TCandidate& c) { return c.Key > bestKey + 0.001; }),
                    FCandidates.end());
                bound = WinnerBound(pa, pb, bestKey);
            }
        }
        // Every point nearer to the middle than k cells has been seen.
        if ((best >= 0 && k * FFineSize > bound) || k * FFineSize > FMaxReach)
            return best;
        if (cLow <= 0 && rLow <= 0 && cHigh >= FFineCols - 1 && rHigh >= FFineRows - 1)
            return best;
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
    std::vector<int32_t> rep = MergeNearPoints(*FMarkers);
    {
        int32_t count = 0;
        for (int32_t i = 0; i < MarkerCount() && count < 3; ++i)
            if (rep[size_t(i)] == i)
                ++count;
        if (count < 3)
            return 16;
    }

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
            FRibs->SetCapacity(int32_t(std::min<int64_t>(steps, std::numeric_limits<int32_t>::max() / 16)));
            FTriangles->SetCapacity(int32_t(
                std::min<int64_t>(int64_t(MarkerCount()) * 2, std::numeric_limits<int32_t>::max() / 24)));
        }
        TSurfaceTriangulator work(*this, cellSize, std::move(rep));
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
