#include "orvicad/symbology/AreaFillTypeDrawer.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/surface/QocContourSplitter.h"
#include "orvicad/symbology/AreaFillType.h"
#include "orvicad/symbology/ComplexCash.h"
#include "orvicad/symbology/LineTypeDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
// Draws of a random position in a row that miss the region before the scatter gives up: a region that
// covers a ten-thousandth of its frame still misses this often only once in twenty thousand fills.
constexpr int64_t MaxMisses = 100000;
// A candidate may be refused this many times for crowding before it is taken anyway.
constexpr int32_t MaxRetries = 10;

// Nearest integer, halves to even.
double RoundEven(double x) {
    return std::nearbyint(x);
}

void CopyPoints(const TPosArray& source, TPosArray& target, double angle) {
    target.Clear();
    for (int32_t i = 0; i < source.RowCount(); ++i) {
        TCadPos p = source.GetPos(i);
        if (angle != 0) {
            TCadPos r;
            RotateVector(p, r, angle);
            p = r;
        }
        target.AddPos(p);
    }
}

// The edges of a polygon; Closing adds the edge from the last point to the first.
template <typename F> void ForEachEdge(const TPosArray& polygon, bool closing, F&& f) {
    const int32_t count = polygon.RowCount();
    for (int32_t i = 0; i + 1 < count; ++i)
        f(polygon.GetPos(i), polygon.GetPos(i + 1));
    if (closing && count >= 2)
        f(polygon.GetPos(count - 1), polygon.GetPos(0));
}

bool SameWithin(const TCadPos& a, const TCadPos& b) {
    return std::fabs(a.X - b.X) <= 0.001 && std::fabs(a.Y - b.Y) <= 0.001;
}

// Remembered random positions in square cells of the crowding distance, so that the crowding test looks
// at the neighbouring cells only. The cells are slots of one open-addressed table and their positions
// chains through one list: a scatter remembers thousands of positions, nearly each in a cell of its own,
// and a map of vectors cost two allocations a position.
class TPositionGrid {
public:
    explicit TPositionGrid(double cell) : FCell(cell), FSlots(64) {}
    // Some position lies closer than the cell size in both X and Y.
    bool Crowded(const TCadPos& p) const {
        const int64_t cx = Cell(p.X), cy = Cell(p.Y);
        for (int64_t i = cx - 1; i <= cx + 1; ++i)
            for (int64_t j = cy - 1; j <= cy + 1; ++j) {
                const TSlot& slot = FSlots[Find(i, j)];
                if (!slot.Used)
                    continue;
                for (int32_t n = slot.Head; n >= 0; n = FPositions[size_t(n)].Next) {
                    const TCadPos& q = FPositions[size_t(n)].Pos;
                    if (std::fabs(q.X - p.X) < FCell && std::fabs(q.Y - p.Y) < FCell)
                        return true;
                }
            }
        return false;
    }
    void Add(const TCadPos& p) {
        if (2 * (FUsed + 1) > FSlots.size())
            Rehash();
        const int64_t i = Cell(p.X), j = Cell(p.Y);
        TSlot& slot = FSlots[Find(i, j)];
        if (!slot.Used) {
            slot = TSlot{i, j, -1, true};
            ++FUsed;
        }
        FPositions.push_back({p, slot.Head});
        slot.Head = int32_t(FPositions.size() - 1);
    }

private:
    struct TSlot {
        int64_t I = 0, J = 0;
        int32_t Head = -1;
        bool Used = false;
    };
    struct TPosition {
        TCadPos Pos;
        int32_t Next;
    };
    int64_t Cell(double v) const { return int64_t(std::floor(v / FCell)); }
    static uint64_t Hash(int64_t i, int64_t j) {
        uint64_t h = (uint64_t(i) * 0x9E3779B97F4A7C15ull) ^ uint64_t(j);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 29);
    }
    // The slot of cell (I, J), or the free slot where it would go.
    size_t Find(int64_t i, int64_t j) const {
        const size_t mask = FSlots.size() - 1;
        for (size_t k = size_t(Hash(i, j)) & mask;; k = (k + 1) & mask) {
            const TSlot& slot = FSlots[k];
            if (!slot.Used || (slot.I == i && slot.J == j))
                return k;
        }
    }
    void Rehash() {
        std::vector<TSlot> old(FSlots.size() * 2);
        old.swap(FSlots);
        for (const TSlot& slot : old)
            if (slot.Used)
                FSlots[Find(slot.I, slot.J)] = slot;
    }
    double FCell;
    std::vector<TSlot> FSlots;
    size_t FUsed = 0;
    std::vector<TPosition> FPositions;
};

} // namespace

// --- random numbers

void TAreaFillTypeDrawer::SeedFrom(const TPosArray& contour) {
    // FNV-1a over the coordinates' bytes.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int32_t i = 0; i < contour.RowCount(); ++i) {
        const TCadPos p = contour.GetPos(i);
        unsigned char bytes[2 * sizeof(double)];
        std::memcpy(bytes, &p.X, sizeof(double));
        std::memcpy(bytes + sizeof(double), &p.Y, sizeof(double));
        for (unsigned char byte : bytes) {
            hash ^= byte;
            hash *= 0x100000001b3ull;
        }
    }
    FRandSeed = uint32_t(hash ^ (hash >> 32));
}

int64_t TAreaFillTypeDrawer::RandomRange(int64_t range) {
    // A linear congruential sequence; the high bits of the product pick the value.
    FRandSeed = FRandSeed * 134775813u + 1u;
    return int64_t((uint64_t(FRandSeed) * uint64_t(range)) >> 32);
}

// --- the region

namespace {

// Cells per side of the region's grid at most.
constexpr int32_t MaxGridSide = 512;

int32_t CellOf(double v, double origin, double size, int32_t count) {
    const double k = std::floor((v - origin) / size);
    // A region whose coordinates are too large for its size to show in them has cells of no size (0 / 0
    // for its own points): they all go to the first cell.
    return !(k >= 0) ? 0 : k >= count ? count - 1 : int32_t(k);
}

} // namespace

void TAreaFillTypeDrawer::IndexRegion() {
    FCellState.clear();
    FEdges.clear();
    ForEachEdge(FContour, false, [this](const TCadPos& a, const TCadPos& b) { FEdges.push_back({a, b}); });
    for (int32_t h = 0; h < FHoles.Count(); ++h)
        ForEachEdge(*FHoles.Items(h), true, [this](const TCadPos& a, const TCadPos& b) {
            FEdges.push_back({a, b});
        });

    // A grid of about two cells an edge, shaped like the region's frame (holes may reach beyond it).
    TCadFrame f = FFrame;
    for (const TRegionEdge& e : FEdges)
        for (const TCadPos& p : {e.A, e.B}) {
            f.Left = std::min(f.Left, p.X);
            f.Right = std::max(f.Right, p.X);
            f.Bottom = std::min(f.Bottom, p.Y);
            f.Top = std::max(f.Top, p.Y);
        }
    f.Left -= CadEpsilon;
    f.Bottom -= CadEpsilon;
    f.Right += CadEpsilon;
    f.Top += CadEpsilon;
    FGridFrame = f;
    const double width = f.Right - f.Left, height = f.Top - f.Bottom;
    const double wanted = 2.0 * double(std::max<size_t>(FEdges.size(), 1));
    FColumns = std::clamp(int32_t(std::lround(std::sqrt(wanted * width / height))), 1, MaxGridSide);
    FRows = std::clamp(int32_t(std::lround(wanted / FColumns)), 1, MaxGridSide);
    FCellWidth = width / FColumns;
    FCellHeight = height / FRows;
    FCells.assign(size_t(FColumns) * size_t(FRows), {});
    for (int32_t i = 0; i < int32_t(FEdges.size()); ++i) {
        const TRegionEdge& e = FEdges[size_t(i)];
        const int32_t c0 = CellOf(std::min(e.A.X, e.B.X) - CadEpsilon, f.Left, FCellWidth, FColumns);
        const int32_t c1 = CellOf(std::max(e.A.X, e.B.X) + CadEpsilon, f.Left, FCellWidth, FColumns);
        const int32_t r0 = CellOf(std::min(e.A.Y, e.B.Y) - CadEpsilon, f.Bottom, FCellHeight, FRows);
        const int32_t r1 = CellOf(std::max(e.A.Y, e.B.Y) + CadEpsilon, f.Bottom, FCellHeight, FRows);
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                FCells[size_t(r) * size_t(FColumns) + size_t(c)].push_back(i);
    }

    // The crossing parity counts the closed contour's edges that rise or fall at all, by bands of the
    // height they span. An edge rising less than the CAD tolerance still parts the points of its height
    // (an arc's chord where the arc turns level): leaving it out, as PointInPolygonByCrossings does, takes
    // every point right of it at those heights for the other side, and a hatch line through them kept a
    // piece beyond the contour. A level edge parts none and the half-open test never counts it.
    FCrossingEdges.clear();
    const int32_t n = FContour.RowCount();
    for (int32_t i = 0; i < n; ++i) {
        const TCadPos org = FContour.GetPos(i == 0 ? n - 1 : i - 1);
        const TCadPos dest = FContour.GetPos(i);
        if (org.Y != dest.Y)
            FCrossingEdges.push_back({org, dest});
    }
    const int32_t bands = std::clamp(int32_t(FCrossingEdges.size()), 1, MaxGridSide * 8);
    FBandBottom = FFrame.Bottom;
    FBandHeight = std::max(FFrame.Top - FFrame.Bottom, CadEpsilon) / bands;
    FBands.assign(size_t(bands), {});
    for (int32_t i = 0; i < int32_t(FCrossingEdges.size()); ++i) {
        const TRegionEdge& e = FCrossingEdges[size_t(i)];
        const int32_t b0 = CellOf(std::min(e.A.Y, e.B.Y), FBandBottom, FBandHeight, bands);
        const int32_t b1 = CellOf(std::max(e.A.Y, e.B.Y), FBandBottom, FBandHeight, bands);
        for (int32_t b = b0; b <= b1; ++b)
            FBands[size_t(b)].push_back(i);
    }
}

void TAreaFillTypeDrawer::ClassifyCells() {
    // A cell that no edge comes near lies wholly in the region or wholly outside it, so one point answers
    // for all of it and for the free cells joined to it. The edges are walked along their longer side
    // and every cell they pass within Margin of is left unmarked; the crossings are computed to far
    // better than the margin while the coordinates stay below MaxClassified (beyond, every point is
    // tested).
    constexpr double MaxClassified = 1e9;
    constexpr double Margin = 2 * CadEpsilon;
    constexpr int32_t Cells = 4096;
    FCellState.clear();
    const TCadFrame& g = FGridFrame;
    const double width = g.Right - g.Left, height = g.Top - g.Bottom;
    // The holes' test takes points near a short edge's line as touching it, not by their distance from
    // the edge, so a region with holes is always tested point by point.
    if (FHoles.Count() > 0 || FBands.empty() || !(width > 0) || !(height > 0) ||
        !(std::max({std::fabs(g.Left), std::fabs(g.Right), std::fabs(g.Bottom), std::fabs(g.Top)}) < MaxClassified))
        return;
    FStateColumns = std::clamp(int32_t(std::lround(std::sqrt(Cells * width / height))), 1, 256);
    FStateRows = std::clamp(int32_t(std::lround(double(Cells) / FStateColumns)), 1, 256);
    FStateWidth = width / FStateColumns;
    FStateHeight = height / FStateRows;
    const int32_t columns = FStateColumns, rows = FStateRows;
    const double cw = FStateWidth, ch = FStateHeight;
    // Free until an edge comes near.
    constexpr uint8_t Free = 3;
    std::vector<uint8_t> state(size_t(columns) * size_t(rows), Free);
    auto mark = [&](int32_t c, int32_t r0, int32_t r1) {
        for (int32_t r = r0; r <= r1; ++r)
            state[size_t(r) * size_t(columns) + size_t(c)] = csUnknown;
    };
    auto markEdge = [&](const TCadPos& a, const TCadPos& b) {
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        const int32_t c0 = CellOf(std::min(a.X, b.X) - Margin, g.Left, cw, columns);
        const int32_t c1 = CellOf(std::max(a.X, b.X) + Margin, g.Left, cw, columns);
        const int32_t r0 = CellOf(std::min(a.Y, b.Y) - Margin, g.Bottom, ch, rows);
        const int32_t r1 = CellOf(std::max(a.Y, b.Y) + Margin, g.Bottom, ch, rows);
        if ((c1 - c0 + 1) * int64_t(r1 - r0 + 1) <= 16) {
            for (int32_t c = c0; c <= c1; ++c)
                mark(c, r0, r1);
            return;
        }
        if (std::fabs(dx) >= std::fabs(dy)) {
            // By columns: the edge's heights over each column widened by the margin.
            for (int32_t c = c0; c <= c1; ++c) {
                const double x0 = std::max(g.Left + c * cw - Margin, std::min(a.X, b.X));
                const double x1 = std::min(g.Left + (c + 1) * cw + Margin, std::max(a.X, b.X));
                const double y0 = a.Y + (x0 - a.X) / dx * dy, y1 = a.Y + (x1 - a.X) / dx * dy;
                mark(c, CellOf(std::min(y0, y1) - Margin, g.Bottom, ch, rows),
                     CellOf(std::max(y0, y1) + Margin, g.Bottom, ch, rows));
            }
        } else {
            // By rows.
            for (int32_t r = r0; r <= r1; ++r) {
                const double y0 = std::max(g.Bottom + r * ch - Margin, std::min(a.Y, b.Y));
                const double y1 = std::min(g.Bottom + (r + 1) * ch + Margin, std::max(a.Y, b.Y));
                const double x0 = a.X + (y0 - a.Y) / dy * dx, x1 = a.X + (y1 - a.Y) / dy * dx;
                const int32_t k0 = CellOf(std::min(x0, x1) - Margin, g.Left, cw, columns);
                const int32_t k1 = CellOf(std::max(x0, x1) + Margin, g.Left, cw, columns);
                for (int32_t c = k0; c <= k1; ++c)
                    state[size_t(r) * size_t(columns) + size_t(c)] = csUnknown;
            }
        }
    };
    for (const TRegionEdge& e : FEdges)
        markEdge(e.A, e.B);
    // The closing edge of the contour counts in the crossings but is not among FEdges.
    for (const TRegionEdge& e : FCrossingEdges)
        markEdge(e.A, e.B);
    // Each group of joined free cells takes the answer of its first cell's centre.
    std::vector<int32_t> stack;
    for (int32_t start = 0; start < columns * rows; ++start) {
        if (state[size_t(start)] != Free)
            continue;
        const int32_t sc = start % columns, sr = start / columns;
        const TCadPos centre{g.Left + (sc + 0.5) * cw, g.Bottom + (sr + 0.5) * ch};
        if (CellOf(centre.X, g.Left, cw, columns) != sc || CellOf(centre.Y, g.Bottom, ch, rows) != sr) {
            state[size_t(start)] = csUnknown;
            continue;
        }
        const uint8_t answer = TestInside(centre) ? csInside : csOutside;
        state[size_t(start)] = answer;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int32_t k = stack.back();
            stack.pop_back();
            const int32_t c = k % columns, r = k / columns;
            const int32_t next[4] = {c > 0 ? k - 1 : -1, c + 1 < columns ? k + 1 : -1, r > 0 ? k - columns : -1,
                                     r + 1 < rows ? k + columns : -1};
            for (int32_t n : next)
                if (n >= 0 && state[size_t(n)] == Free) {
                    state[size_t(n)] = answer;
                    stack.push_back(n);
                }
        }
    }
    FCellState = std::move(state);
}

template <typename F> void TAreaFillTypeDrawer::ForEdgesNear(const TCadFrame& box, F&& f) const {
    if (FCells.empty())
        return;
    const TCadFrame& g = FGridFrame;
    if (box.Right + CadEpsilon < g.Left || box.Left - CadEpsilon > g.Right ||
        box.Top + CadEpsilon < g.Bottom || box.Bottom - CadEpsilon > g.Top)
        return;
    const int32_t c0 = CellOf(box.Left - CadEpsilon, g.Left, FCellWidth, FColumns);
    const int32_t c1 = CellOf(box.Right + CadEpsilon, g.Left, FCellWidth, FColumns);
    const int32_t r0 = CellOf(box.Bottom - CadEpsilon, g.Bottom, FCellHeight, FRows);
    const int32_t r1 = CellOf(box.Top + CadEpsilon, g.Bottom, FCellHeight, FRows);
    FCandidates.clear();
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) {
            const std::vector<int32_t>& cell = FCells[size_t(r) * size_t(FColumns) + size_t(c)];
            FCandidates.insert(FCandidates.end(), cell.begin(), cell.end());
        }
    std::sort(FCandidates.begin(), FCandidates.end());
    FCandidates.erase(std::unique(FCandidates.begin(), FCandidates.end()), FCandidates.end());
    for (int32_t i : FCandidates)
        if (f(FEdges[size_t(i)]))
            return;
}

bool TAreaFillTypeDrawer::Inside(const TCadPos& p) const {
    const TCadFrame& g = FGridFrame;
    if (!FCellState.empty() && p.X > g.Left && p.X < g.Right && p.Y > g.Bottom && p.Y < g.Top) {
        const int32_t c = CellOf(p.X, g.Left, FStateWidth, FStateColumns);
        const int32_t r = CellOf(p.Y, g.Bottom, FStateHeight, FStateRows);
        const uint8_t state = FCellState[size_t(r) * size_t(FStateColumns) + size_t(c)];
        if (state != csUnknown)
            return state == csInside;
    }
    return TestInside(p);
}

bool TAreaFillTypeDrawer::TestInside(const TCadPos& p) const {
    // The crossing parity by the half-open rule of PointInPolygonByCrossings, every edge that rises or
    // falls counting (FCrossingEdges), over the edges of P's band only: an edge that counts spans P's
    // height, so it lies in that band.
    bool odd = false;
    if (!FBands.empty() && p.Y > FFrame.Bottom && p.Y <= FFrame.Top) {
        const int32_t band = CellOf(p.Y, FBandBottom, FBandHeight, int32_t(FBands.size()));
        for (int32_t i : FBands[size_t(band)]) {
            const TCadPos& org = FCrossingEdges[size_t(i)].A;
            const TCadPos& dest = FCrossingEdges[size_t(i)].B;
            const double lower = std::min(org.Y, dest.Y);
            const double upper = std::max(org.Y, dest.Y);
            if (p.Y > lower && p.Y <= upper) {
                const double x = org.X + (p.Y - org.Y) * (dest.X - org.X) / (dest.Y - org.Y);
                if (x < p.X)
                    odd = !odd;
            }
        }
    }
    if (!odd)
        return false;
    for (int32_t h = 0; h < FHoles.Count(); ++h)
        if (PointInPolygon(p, FHoles.Items(h)) == 0)
            return false;
    return true;
}

std::vector<TCadPos> TAreaFillTypeDrawer::SplitSegment(const TCadPos& a, const TCadPos& b) const {
    std::vector<TCadPos> crossings;
    ForEdgesNear(MakeFrame(a.X, a.Y, b.X, b.Y), [&](const TRegionEdge& e) {
        TCadPos x;
        if (IntersectSegments(a, b, e.A, e.B, x))
            crossings.push_back(x);
        return false;
    });
    // All crossings lie on A-B, so the nearest to the last one taken is the next by distance from A.
    std::sort(crossings.begin(), crossings.end(),
              [&a](const TCadPos& p, const TCadPos& q) { return Distance(a, p) < Distance(a, q); });
    std::vector<TCadPos> out{a};
    for (const TCadPos& p : crossings)
        if (!SameWithin(p, out.back()))
            out.push_back(p);
    out.push_back(b);
    return out;
}

bool TAreaFillTypeDrawer::BoxSideCrossesRegion(const TCadPos* corners) const {
    bool crosses = false;
    for (int k = 0; k < 4 && !crosses; ++k) {
        const TCadPos& s1 = corners[k];
        const TCadPos& s2 = corners[(k + 1) % 4];
        ForEdgesNear(MakeFrame(s1.X, s1.Y, s2.X, s2.Y), [&](const TRegionEdge& e) {
            TCadPos x;
            crosses = IntersectSegments(s1, s2, e.A, e.B, x);
            return crosses;
        });
    }
    return crosses;
}

int32_t TAreaFillTypeDrawer::CornersInside(const TShapeHardShape& symbol, const TCadPos& position,
                                           double angle, bool partial) const {
    const TCadFrame& b = symbol.Bounds;
    const TCadPos box[4] = {{b.Left, b.Bottom}, {b.Right, b.Bottom}, {b.Right, b.Top}, {b.Left, b.Top}};
    TCadPos corners[4];
    int32_t inside = 0;
    for (int k = 0; k < 4; ++k) {
        TCadPos r;
        RotateVector(box[k], r, angle);
        corners[k] = TCadPos{position.X + r.X, position.Y + r.Y};
        if (Inside(corners[k]))
            ++inside;
    }
    if (partial && (inside == 0 || inside == 4)) {
        const double boxArea = (b.Right - b.Left) * (b.Top - b.Bottom);
        const double frameArea = (FFrame.Right - FFrame.Left) * (FFrame.Top - FFrame.Bottom);
        if (boxArea > frameArea || BoxSideCrossesRegion(corners))
            inside = 1;
    }
    return inside;
}

// --- the fill

namespace {

bool AllFinite(const TPosArray& points) {
    for (int32_t i = 0; i < points.RowCount(); ++i) {
        const TCadPos p = points.GetPos(i);
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            return false;
    }
    return true;
}

} // namespace

void TAreaFillTypeDrawer::CheckFill(const TPosArray& contour, const TAreaFillType& fillType) {
    CadCheck(std::isfinite(Scale) && std::isfinite(Angle), orvicadmsg::HatchScaleNotFinite());
    CadCheck(AllFinite(contour), orvicadmsg::HatchPointNotFinite());
    if (contour.RowCount() < 2)
        return;
    CopyPoints(contour, FContour, -Angle);
    const TCadPos first = FContour.GetPos(0), last = FContour.GetPos(FContour.RowCount() - 1);
    if (std::fabs(first.X - last.X) > 0.001 || std::fabs(first.Y - last.Y) > 0.001)
        FContour.AddPos(first);
    FFrame = FContour.GetFrame();
    CheckItems(fillType);
}

void TAreaFillTypeDrawer::CheckItems(const TAreaFillType& fillType) {
    struct TCheckOnly {
        bool& Flag;
        ~TCheckOnly() { Flag = false; }
    } restore{FCheckOnly};
    FCheckOnly = true;
    TComplexCash scratch;
    DrawItems(scratch, fillType);
}

void TAreaFillTypeDrawer::DrawItems(TComplexCash& cash, const TAreaFillType& fillType) {
    const THatchStroke& strokes = fillType.HatchStroke();
    for (int32_t i = 0; i < strokes.Count(); ++i)
        DrawStrokes(cash, *strokes.GetItem(i));
    const TPointFill& points = fillType.PointFill();
    for (int32_t i = 0; i < points.Count(); ++i) {
        const TPointFillItem& item = *points.GetItem(i);
        switch (item.Placement) {
        case 0:
            DrawGrid(cash, item, false);
            break;
        case 1:
            DrawGrid(cash, item, true);
            break;
        case 2:
            DrawRandom(cash, item);
            break;
        default:
            break;
        }
    }
}

void TAreaFillTypeDrawer::DrawFill(TComplexCash& cash, TPosArray& contour, const TAreaFillType& fillType,
                                   const TQocPosArrayContainer* holes) {
    // The region's grid and the hatch lines are counted from the coordinates: a NaN or an infinity
    // would index cells that do not exist.
    CadCheck(std::isfinite(Scale) && std::isfinite(Angle), orvicadmsg::HatchScaleNotFinite());
    CadCheck(AllFinite(contour), orvicadmsg::HatchPointNotFinite());
    if (holes)
        for (int32_t h = 0; h < holes->Count(); ++h)
            CadCheck(AllFinite(*holes->Items(h)), orvicadmsg::HatchPointNotFinite());
    const int32_t count = contour.RowCount();
    if (count < 2)
        return;
    const TCadPos first = contour.GetPos(0), last = contour.GetPos(count - 1);
    if (std::fabs(first.X - last.X) > 0.001 || std::fabs(first.Y - last.Y) > 0.001)
        contour.AddPos(first);

    CopyPoints(contour, FContour, -Angle);
    FHoles.Clear();
    if (holes)
        for (int32_t h = 0; h < holes->Count(); ++h)
            CopyPoints(*holes->Items(h), *FHoles.Add(), -Angle);
    FFrame = FContour.GetFrame();
    IndexRegion();
    cash.Origin = TCadPos{FFrame.Left, FFrame.Bottom};
    SeedFrom(contour);

    // Every item is checked before the first is drawn.
    CheckItems(fillType);
    DrawItems(cash, fillType);

    const THatchColor& colour = fillType.HatchColor();
    if (colour.Filled) {
        if (FHoles.Count() > 0) {
            TPosArray outer;
            CopyPoints(FContour, outer, 0);
            TQocPosArrayContainer inner;
            inner.Assign(&FHoles);
            // A region the splitter cannot cut into triangles gets no colour; the rest of the fill stays.
            std::unique_ptr<TQocPosArrayContainer> pieces = SplitContour(outer, &inner);
            for (int32_t i = 0; pieces && i < pieces->Count(); ++i) {
                TPolygonArray* polygon = cash.Polygons().Add();
                polygon->SetColor(colour.Color);
                CopyPoints(*pieces->Items(i), polygon->Points(), 0);
            }
        } else {
            TPolygonArray* polygon = cash.Polygons().Add();
            polygon->SetColor(colour.Color);
            CopyPoints(FContour, polygon->Points(), 0);
        }
    }

    if (Angle != 0)
        cash.Rotate(Angle);
}

void TAreaFillTypeDrawer::DrawStrokes(TComplexCash& cash, const THatchStrokeItem& item) {
    const double a = item.Angle();
    const double spacing = item.Spacing() * Scale / 1000.0;
    const double degrees = RoundEven(a * 180 / Pi);
    const bool alongX = (degrees > 45 && degrees < 135) || (degrees > 225 && degrees < 315);
    const double c = std::cos(a), s = std::sin(a);
    const TCadFrame& f = FFrame;
    const TCadPos corners[4] = {{f.Left, f.Bottom}, {f.Right, f.Bottom}, {f.Right, f.Top}, {f.Left, f.Top}};
    double lo = 0, hi = 0, step = 0;
    for (int k = 0; k < 4; ++k) {
        // Where the hatch line through the corner meets the counting axis.
        const double v = alongX ? corners[k].X - corners[k].Y * c / s : corners[k].Y - corners[k].X * s / c;
        lo = k == 0 ? v : std::min(lo, v);
        hi = k == 0 ? v : std::max(hi, v);
    }
    step = std::fabs(spacing / (alongX ? s : c));
    // A step of 0 would never reach the far side of the frame.
    CadCheck(std::isfinite(step) && step > 0 && std::isfinite(lo) && std::isfinite(hi),
             orvicadmsg::HatchSpacingNotPositive());
    // A spacing far too fine for the area (a damaged or hostile pattern file) is refused before the
    // lines are walked: lines times the elements each line's type places along the frame's diagonal.
    TLineTypeDrawer probe;
    probe.Scale = Scale;
    const double lines = (hi - lo) / step + 1;
    const double perLine =
        probe.ElementsAlong(item.GetLineType(), std::hypot(f.Right - f.Left, f.Top - f.Bottom));
    CadCheck(lines * std::max(perLine, 1.0) <= MaxElements, orvicadmsg::HatchTooDense());
    if (FCheckOnly)
        return;
    const double start = lo > 0 ? std::floor(lo / step) * step : -std::ceil(std::fabs(lo) / step) * step;
    // The lines are counted, not only stepped until past the far side: at coordinates so large that the
    // step does not show in them, start + n * step stays at start for ever. Start lies at most a step
    // before lo, so the count is at most the lines the density check above allowed, plus the ends; at such
    // coordinates start may lie far from lo (or beyond the range of a double), and the count keeps to
    // that bound.
    const double span = std::ceil((hi - start) / step) + 1;
    const int64_t count = span > 0 ? int64_t(std::min(span, std::ceil(lines) + 2)) : 0;

    for (int64_t n = 0; n < count; ++n) {
        const double b = start + double(n) * step;
        if (!(b < hi))
            break;
        TPosArray line;
        if (alongX) {
            line.AddPos(TCadPos{b + f.Bottom * c / s, f.Bottom});
            line.AddPos(TCadPos{b + f.Top * c / s, f.Top});
        } else {
            line.AddPos(TCadPos{f.Left, b + f.Left * s / c});
            line.AddPos(TCadPos{f.Right, b + f.Right * s / c});
        }
        TComplexCash lane;
        lane.Origin = cash.Origin;
        TLineTypeDrawer drawer;
        drawer.Scale = Scale;
        drawer.Draw(lane, line, item.GetLineType());
        ClipCache(lane, cash);
    }
}

void TAreaFillTypeDrawer::AddInsidePieces(TComplexCash& cash, int32_t color, double width, const TCadPos& a,
                                          const TCadPos& b) {
    const std::vector<TCadPos> cuts = SplitSegment(a, b);
    TLightLineGroup* group = nullptr;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const TCadPos& p = cuts[k];
        const TCadPos& q = cuts[k + 1];
        if (SameWithin(p, q))
            continue;
        if (!Inside(TCadPos{(p.X + q.X) / 2, (p.Y + q.Y) / 2}))
            continue;
        if (!group)
            group = cash.Lines().GetGroup(color, width);
        group->Add(MakeLightLine(cash.ToLocal(p), cash.ToLocal(q)));
    }
}

void TAreaFillTypeDrawer::ClipCache(const TComplexCash& source, TComplexCash& target) {
    for (int32_t g = 0; g < source.Dots().Count(); ++g) {
        const TLightPosArray* dots = source.Dots().Items(g);
        for (int32_t i = 0; i < dots->RowCount(); ++i) {
            const TCadPos p = source.ToWorld(dots->GetPoint(i));
            if (Inside(p))
                target.Dots().GetGroup(dots->Color(), dots->Size())->Add(target.ToLocal(p));
        }
    }
    for (int32_t g = 0; g < source.Lines().Count(); ++g) {
        const TLightLineGroup* lines = source.Lines().Items(g);
        for (int32_t i = 0; i < lines->RowCount(); ++i) {
            const TLightLine line = lines->GetLine(i);
            AddInsidePieces(target, lines->Color(), lines->Width(), source.ToWorld(line.Start),
                            source.ToWorld(line.End));
        }
    }
    for (int32_t g = 0; g < source.Polylines().Count(); ++g) {
        const TLightPolylineGroup* group = source.Polylines().Items(g);
        for (int32_t k = 0; k < group->Count(); ++k) {
            const TLightPolyline* polyline = group->GetPolyline(k);
            for (int32_t i = 0; i + 1 < polyline->RowCount(); ++i)
                AddInsidePieces(target, group->Color(), group->Width(), source.ToWorld(polyline->GetPoint(i)),
                                source.ToWorld(polyline->GetPoint(i + 1)));
        }
    }
    for (int32_t g = 0; g < source.Shapes().Count(); ++g) {
        const TShapeArray* shapes = source.Shapes().Items(g);
        TShapeArray* whole = nullptr;
        for (int32_t i = 0; i < shapes->CopyCount(); ++i) {
            TLightPos position;
            double sinA = 0, cosA = 1;
            shapes->GetCopy(i, position, sinA, cosA);
            const TCadPos p = source.ToWorld(position);
            const int32_t corners = CornersInside(shapes->Shape(), p, 0, true);
            if (corners == 4) {
                if (!whole) {
                    whole = target.Shapes().AddGroup();
                    whole->Shape().Assign(shapes->Shape());
                }
                whole->AddCopy(target.ToLocal(p), 0, 1);
            } else if (corners > 0) {
                ClipSymbol(target, shapes->Shape(), p, sinA, cosA);
            }
        }
    }
}

void TAreaFillTypeDrawer::ClipSymbol(TComplexCash& cash, const TShapeHardShape& symbol,
                                     const TCadPos& position, double sinA, double cosA) {
    TLightLineArray lines;
    TLightPolyline dots;
    symbol.ToLightPrimitives(lines, dots);
    auto place = [&](const TLightPos& p) {
        return TCadPos{position.X + p.X * cosA - p.Y * sinA, position.Y + p.X * sinA + p.Y * cosA};
    };
    TLightPosArray* dotGroup = nullptr;
    for (int32_t i = 0; i < dots.RowCount(); ++i) {
        const TCadPos p = place(dots.GetPoint(i));
        if (!Inside(p))
            continue;
        if (!dotGroup)
            dotGroup = cash.Dots().GetGroup(symbol.Color, symbol.Width);
        dotGroup->Add(cash.ToLocal(p));
    }
    for (int32_t i = 0; i < lines.RowCount(); ++i) {
        const TLightLine line = lines.GetLine(i);
        AddInsidePieces(cash, symbol.Color, symbol.Width, place(line.Start), place(line.End));
    }
}

bool TAreaFillTypeDrawer::PlaceByClipping(TComplexCash& cash, TShapeArray& group, int32_t clipping,
                                          const TCadPos& position, double turn) {
    const double sinA = std::sin(turn), cosA = std::cos(turn);
    switch (clipping) {
    case 1:
        if (!Inside(position))
            return false;
        break;
    case 2: {
        const int32_t corners = CornersInside(group.Shape(), position, turn, true);
        if (corners == 0)
            return false;
        if (corners < 4) {
            ClipSymbol(cash, group.Shape(), position, sinA, cosA);
            return true;
        }
        break;
    }
    default:
        if (CornersInside(group.Shape(), position, turn, false) != 4)
            return false;
        break;
    }
    group.AddCopy(cash.ToLocal(position), sinA, cosA);
    return true;
}

void TAreaFillTypeDrawer::DrawGrid(TComplexCash& cash, const TPointFillItem& item, bool staggered) {
    const double dx = item.Step.X * Scale / 1000.0, dy = item.Step.Y * Scale / 1000.0;
    CadCheck(std::isfinite(dx) && std::isfinite(dy) && dx > 0 && dy > 0, orvicadmsg::FillStepNotPositive());
    const double k = std::tan(double(item.Slant));
    const TCadFrame& f = FFrame;

    // The first column and row at or below the frame's corner; a step lost in the coordinates' precision
    // gives up after a few tries rather than looping.
    double x0 = RoundEven(f.Left / dx) * dx;
    for (int n = 0; n < 4 && x0 > f.Left; ++n)
        x0 -= dx;
    double y0 = RoundEven((f.Bottom - k * x0) / dy) * dy + k * x0;
    for (int n = 0; n < 4 && y0 > f.Bottom; ++n)
        y0 -= dy;
    if (staggered) {
        // The remainder takes the dividend's sign: an odd negative row index moves half a step right.
        const double row = RoundEven(y0 / dy);
        x0 -= dx / 2 * std::fmod(row, 2.0);
    }
    const double w = f.Right - x0;
    double h = 0;
    if (k > 0) {
        h = f.Top - y0 + w * k;
        y0 -= dy * std::floor(dx * std::ceil(w / dx) * k / dy);
    } else {
        h = f.Top - y0 + (x0 - f.Right) * k;
    }
    // A step far too fine for the area is refused before the positions are counted out.
    CadCheck((std::ceil(w / dx) + 1) * (std::ceil(h / dy) + 1) <= MaxElements, orvicadmsg::HatchTooDense());
    if (FCheckOnly)
        return;
    const int64_t columns = int64_t(std::ceil(w / dx));
    const int64_t rows = int64_t(std::ceil(h / dy));

    TShapeArray* group = cash.Shapes().AddGroup();
    group->Shape().Assign(item.Symbol());
    group->Shape().Scale(Scale / 1000.0);
    const double offsetX = item.Offset.X * Scale / 1000.0, offsetY = item.Offset.Y * Scale / 1000.0;
    for (int64_t c = 0; c <= columns; ++c)
        for (int64_t r = 0; r <= rows; ++r) {
            double x = x0 + double(c) * dx + offsetX;
            const double y = y0 + double(r) * dy + double(c) * dx * k + offsetY;
            if (staggered)
                x += dx / 2 * double(r % 2);
            const double turn = item.RandomRotation ? double(RandomRange(100000000)) * 2 * Pi / 1e8 : 0;
            PlaceByClipping(cash, *group, item.Clipping, TCadPos{x, y}, turn);
        }
}

void TAreaFillTypeDrawer::DrawRandom(TComplexCash& cash, const TPointFillItem& item) {
    const double scale = Scale / 1000.0;
    const TCadFrame& bounds = item.Symbol().Bounds;
    const double area = PolygonAreaByEars(FContour);
    const double box =
        std::max((bounds.Right - bounds.Left) * scale * (bounds.Top - bounds.Bottom) * scale, 0.001);
    const double spacing = std::sqrt(box) * 1.1;
    const double wanted = RoundEven(area / box * double(item.Step.X) / 100);

    TShapeArray* group = cash.Shapes().AddGroup();
    group->Shape().Assign(item.Symbol());
    group->Shape().Scale(scale);
    if (!(wanted > 0) || !std::isfinite(wanted))
        return;
    // More copies than any drawing needs: a density far too high for the symbol's size.
    CadCheck(wanted <= MaxElements, orvicadmsg::HatchTooDense());
    if (FCheckOnly)
        return;
    const int64_t target = int64_t(std::min(wanted, 9.0e18));
    // Most random positions in a thin region's frame miss it: the cells' marks answer them.
    if (FCellState.empty())
        ClassifyCells();

    const TCadFrame& f = FFrame;
    TPositionGrid remembered(spacing);
    int64_t placed = 0, misses = 0;
    int32_t retries = 0;
    while (placed < target) {
        const double u = double(RandomRange(100000000)) / 1e8;
        const double v = double(RandomRange(100000000)) / 1e8;
        const TCadPos p{f.Left + u * (f.Right - f.Left), f.Bottom + v * (f.Top - f.Bottom)};
        if (!Inside(p)) {
            // A region the frame's random points never hit (all of it under holes, no area) has no
            // room for the scatter: it ends here with what it placed.
            if (++misses >= MaxMisses)
                return;
            continue;
        }
        misses = 0;
        if (retries <= MaxRetries && remembered.Crowded(p)) {
            ++retries;
            continue;
        }
        if (retries > MaxRetries)
            ++placed;
        retries = 0;
        remembered.Add(p);
        const double turn = item.RandomRotation ? double(RandomRange(100000000)) * 2 * Pi / 1e8 : 0;
        if (PlaceByClipping(cash, *group, item.Clipping, p, turn))
            ++placed;
    }
}
