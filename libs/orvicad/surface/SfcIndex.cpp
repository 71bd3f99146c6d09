/*
 * Sorts the points, edges and triangles of a surface into a grid of square cells, so that a search
 * near a position reads a few short lists instead of whole arrays. Build sizes the grid from the
 * points' bounding box and number, and IndexAll then fills four parallel vectors that share one
 * row-major cell number. Records appended later go through the Add methods, where a point beyond
 * the grid either enlarges it or, past the cell cap, sets FRebuild, which RebuiltForGrowth must
 * settle before a list is written. The cells hold record numbers, not copies, so they fit the
 * surface only while its records keep their numbers and positions.
 */
#include "orvicad/surface/SfcIndex.h"

#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadProgress.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// How close to a cell side a point must lie to be listed in the neighbour's border cell too;
// FindMarker also uses it as its reach when it searches without a valid grid.
constexpr double BorderDistance = 0.009;
constexpr int32_t CellRoom = 32;
// Far more cells than any surface needs; a stored grid beyond it is damaged.
constexpr int64_t MaxStoredCells = int64_t(1) << 26;

// Trunc into the int32 range: a quotient beyond it (a far point in a fine grid) saturates, NaN is 0.
int32_t SafeTrunc(double v) {
    if (!(v == v))
        return 0;
    // The limits are tested before the cast, because converting a double outside the int32 range
    // is undefined behaviour.
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(std::trunc(v));
}

// Cell returns references, so the empty answer needs static storage to outlive the call.
const TSfcCell EmptyCell;

[[noreturn]] void Damaged() {
    throw ECadError(orvicadmsg::Damaged());
}

} // namespace

TSfcIndex::TSfcIndex(TSurface* surface) : FSurface(surface) {}

TSfcIndex::~TSfcIndex() = default;

// A number outside the vector gives the shared empty list instead of an error, so a loop over a
// cell simply does nothing when there is no grid.
const TSfcCell& TSfcIndex::Cell(const std::vector<TSfcCell>& cells, int32_t i) {
    if (i < 0 || size_t(i) >= cells.size())
        return EmptyCell;
    return cells[size_t(i)];
}

void TSfcIndex::AddTo(TSfcCell& cell, int32_t value) {
    // The first value reserves room for 32, which spares the repeated small reallocations of
    // one-by-one adding. Cells that stay empty own no heap block.
    if (cell.capacity() == 0)
        cell.reserve(CellRoom);
    cell.push_back(value);
}

// With 0 the size is compared with itself, so only FValid decides whether to build. The exact
// comparison works because Build hands the same value to SetCellSize.
void TSfcIndex::EnsureGrid(double cellSize) {
    if (cellSize == 0)
        cellSize = FSurface->CellSize();
    if (!FValid || FSurface->CellSize() != cellSize)
        Build(cellSize);
}

// The new grid replaces the old one completely. Without points no grid is made: FValid stays false
// and the surface's cell size is left as it was, but the surface is still marked modified.
void TSfcIndex::Build(double cellSize) {
    if (cellSize == 0)
        cellSize = FSurface->CellSize();
    const TMrkArray& markers = FSurface->Markers();
    // The box starts inside out, so the first point sets all four sides. With no points left stays
    // above right, which CreateGrid takes as "nothing to cover".
    double left = 1e12, bottom = 1e12, right = -1e12, top = -1e12;
    for (int32_t i = 0; i < markers.RowCount(); ++i) {
        const TMrkRec& m = markers.Marker(i);
        left = std::min(left, m.X);
        right = std::max(right, m.X);
        bottom = std::min(bottom, m.Y);
        top = std::max(top, m.Y);
    }
    CreateGrid(cellSize, left, bottom, right, top);
    IndexAll();
    if (FGridCreated) {
        FValid = true;
        FSurface->SetCellSize(cellSize);
    }
    FSurface->SetModified(true);
}

// Lays out empty cells only; IndexAll has to fill them. The old grid is gone even when the box is
// inside out and no new one follows.
void TSfcIndex::CreateGrid(double cellSize, double left, double bottom, double right, double top) {
    FreeGrid();
    if (left > right || bottom > top)
        return;
    // The margin gives a single point, or points on one vertical or horizontal line, a frame with
    // width, height and area above zero, so the divisions below have something to work on.
    FFrame = TCadFrame{left - CadEpsilon, bottom - CadEpsilon, right + CadEpsilon, top + CadEpsilon};
    // The formula reduces to sqrt(sqrt(a / n) * (0.38 * cellSize + 1)), so cells grow with the
    // mean point spacing and with the requested reach. For 10000 points on 100 x 100 and a
    // cellSize of 10 that is sqrt(1 * 4.8), about 2.19, which makes 46 columns and 46 rows.
    const double n = FSurface->MarkerCount();
    const double a = (FFrame.Right - FFrame.Left) * (FFrame.Top - FFrame.Bottom);
    if (n > 0 && a > 0)
        FGridCellSize = std::sqrt(a / (n / (std::sqrt(n / a) * (0.38 * cellSize + 1))));
    else
        FGridCellSize = cellSize;
    // An unlimited reach (1.7e308) can overflow the size; one cell then covers the whole grid.
    if (!std::isfinite(FGridCellSize) || FGridCellSize <= 0)
        FGridCellSize = 2 * std::max({FFrame.Right - FFrame.Left, FFrame.Top - FFrame.Bottom, 1.0});
    // A few points far from the rest would ask for more cells than memory holds: the cells grow instead
    // (a cell then lists more points; every query gives the same answer).
    const double w = FFrame.Right - FFrame.Left, h = FFrame.Top - FFrame.Bottom;
    const double cap = double(CellCap(FSurface->MarkerCount()));
    // Counted in double, since a tiny size could give a product beyond the integer range.
    auto cellsOf = [&](double size) { return (std::floor(w / size) + 1) * (std::floor(h / size) + 1); };
    if (cellsOf(FGridCellSize) > cap) {
        // The square root fits the area to the cap, while w / cap and h / cap bound the count
        // along a very long, thin frame.
        FGridCellSize = std::max({FGridCellSize, std::sqrt(w * h / cap), w / cap, h / cap});
        // The + 1 in each direction can still leave the count just over the cap, so the size
        // creeps up by 1% until it fits.
        while (cellsOf(FGridCellSize) > cap)
            FGridCellSize *= 1.01;
    }
    // The + 1 covers the partly filled last column, so the cells may reach past FFrame.Right. The
    // cap above keeps this product small enough for int32 cell numbers.
    FCols = SafeTrunc(w / FGridCellSize) + 1;
    FRows = SafeTrunc(h / FGridCellSize) + 1;
    const size_t cells = size_t(FCols) * size_t(FRows);
    FMarkerCells.assign(cells, TSfcCell());
    FRibCells.assign(cells, TSfcCell());
    FTriangleCells.assign(cells, TSfcCell());
    FBorderCells.assign(cells, TSfcCell());
    FGridCreated = true;
}

// Two cells per point, held between 65536 and 16777216: 10 points may have 65536 cells, 100000
// points 200000, and 10 million points 16777216 instead of 20 million.
int64_t TSfcIndex::CellCap(int64_t points) {
    return std::min<int64_t>(std::max<int64_t>(int64_t(1) << 16, 2 * points), int64_t(1) << 24);
}

// Appends to the cells without emptying them, so they must be fresh from CreateGrid or cleared;
// otherwise records would be listed twice.
void TSfcIndex::IndexAll() {
    if (!FGridCreated)
        return;
    FBorderCount = 0;
    const int32_t points = FSurface->MarkerCount();
    const int32_t ribs = FSurface->RibCount();
    const int32_t triangles = FSurface->TriangleCount();
    ProgressCaption = QStringLiteral(" Индексация поверхности...");
    const bool progress = FSurface->ShowProgress();
    TProgressGuard guard(progress ? points + ribs + triangles : 0, 50000);
    // The bulk pass refuses before it has written a cell or counted a step, so the loop can start
    // again from point 0.
    if (!AddMarkersInBulk(progress))
        for (int32_t i = 0; i < points; ++i) {
            AddMarker(i);
            if (progress)
                StepProgress(1);
        }
    for (int32_t i = 0; i < ribs; ++i) {
        AddRib(i);
        if (progress)
            StepProgress(1);
    }
    for (int32_t i = 0; i < triangles; ++i) {
        AddTriangle(i);
        if (progress)
            StepProgress(1);
    }
}

bool TSfcIndex::AddMarkersInBulk(bool progress) {
    // The cells each point goes to, as AddMarker would add them one by one (its own cell, then the
    // neighbours it lies near the side of), then every cell filled in one go. A point outside the grid
    // would make it grow: nothing is done then.
    const TMrkArray& markers = FSurface->Markers();
    const int32_t points = markers.RowCount();
    // Entry i belongs to point i, which lets the second loop take the point's cell from here
    // instead of computing it again.
    TWorkVector<std::pair<int32_t, int32_t>> own;
    own.reserve(size_t(points));
    for (int32_t i = 0; i < points; ++i) {
        const TCadPos p = markers.Pos(i);
        const int32_t col = ColumnOf(p.X), row = RowOf(p.Y);
        if (col < 0 || col >= FCols || row < 0 || row >= FRows)
            return false;
        own.emplace_back(col + row * FCols, i);
    }
    TWorkVector<std::pair<int32_t, int32_t>> border;
    for (int32_t i = 0; i < points; ++i) {
        const TCadPos p = markers.Pos(i);
        // Undoes col + row * FCols: with 10 columns, cell 23 is column 3, row 2.
        const int32_t cell = own[size_t(i)].first, col = cell % FCols, row = cell / FCols;
        const TCadFrame f = CellFrame(col, row);
        // At the rim of the grid there is no neighbour, so nothing is listed or counted there.
        // FBorderCount counts entries, not points: a point near a corner counts twice.
        auto add = [&](bool near, int32_t c, int32_t r) {
            if (near && c >= 0 && c < FCols && r >= 0 && r < FRows) {
                border.emplace_back(CellIndex(c, r), i);
                ++FBorderCount;
            }
        };
        // With cells 2 wide from Left = 0, column 1 spans 2 to 4; a point at x = 2.005 lies 0.005
        // from the left side and is also listed in the border cell of column 0. Diagonal
        // neighbours get no entry.
        add(p.X - f.Left <= BorderDistance, col - 1, row);
        add(f.Right - p.X <= BorderDistance, col + 1, row);
        add(p.Y - f.Bottom <= BorderDistance, col, row - 1);
        add(f.Top - p.Y <= BorderDistance, col, row + 1);
        if (progress)
            StepProgress(1);
    }
    Distribute(FMarkerCells, own);
    Distribute(FBorderCells, border);
    return true;
}

// Empties the point and border lists but keeps the grid layout and FValid. Swapping with a
// temporary gives the memory back, which clear() would not do. Both kinds go together because
// AddMarker fills both.
void TSfcIndex::ClearMarkerCells() {
    for (TSfcCell& c : FMarkerCells)
        TSfcCell().swap(c);
    for (TSfcCell& c : FBorderCells)
        TSfcCell().swap(c);
    FBorderCount = 0;
}

void TSfcIndex::ClearRibCells() {
    for (TSfcCell& c : FRibCells)
        TSfcCell().swap(c);
}

void TSfcIndex::ClearTriangleCells() {
    for (TSfcCell& c : FTriangleCells)
        TSfcCell().swap(c);
}

// Drops the cells and both flags, but leaves FGridCellSize and FFrame at their old values, so
// these mean nothing until FGridCreated is true again.
void TSfcIndex::FreeGrid() {
    FMarkerCells.clear();
    FRibCells.clear();
    FTriangleCells.clear();
    FBorderCells.clear();
    FCols = 0;
    FRows = 0;
    FBorderCount = 0;
    FGridCreated = false;
    FValid = false;
}

// Both coordinates are checked, because a column past the end would otherwise yield the number of
// a cell in the next row. Without a grid FCols is 0 and every call throws.
int32_t TSfcIndex::CellIndex(int32_t col, int32_t row) const {
    if (col < 0 || col >= FCols || row < 0 || row >= FRows)
        throw EAssertionFailed(orvicadmsg::SfcCellIndex());
    return col + row * FCols;
}

// Computed from the lower left corner alone and without a range check, so it also answers for
// cells outside the grid.
TCadFrame TSfcIndex::CellFrame(int32_t col, int32_t row) const {
    const double s = FGridCellSize;
    return TCadFrame{FFrame.Left + col * s, FFrame.Bottom + row * s, FFrame.Left + (col + 1) * s,
                     FFrame.Bottom + (row + 1) * s};
}

TCadPos TSfcIndex::CellCentre(int32_t col, int32_t row) const {
    const TCadFrame f = CellFrame(col, row);
    return TCadPos{(f.Left + f.Right) / 2, (f.Bottom + f.Top) / 2};
}

// Truncation goes towards zero, so positions just left of the frame would land in column 0; the
// extra - 1 moves them out. With Left = 0 and size 2, x = 3 gives 1 and x = -1 gives trunc(-0.5) =
// 0, then -1. A position equal to the left side within CadEpsilon counts as column 0. The result
// may lie outside the grid.
int32_t TSfcIndex::ColumnOf(double x) const {
    const int32_t c = SafeTrunc((x - FFrame.Left) / FGridCellSize);
    switch (CompareFloat(x, FFrame.Left, CadEpsilon)) {
    case 1:
        return c;
    case -1:
        // The saturated minimum is kept, since subtracting 1 from it would overflow.
        return c == std::numeric_limits<int32_t>::min() ? c : c - 1;
    default:
        return 0;
    }
}

// Same rule as ColumnOf, measured from the bottom side.
int32_t TSfcIndex::RowOf(double y) const {
    const int32_t r = SafeTrunc((y - FFrame.Bottom) / FGridCellSize);
    switch (CompareFloat(y, FFrame.Bottom, CadEpsilon)) {
    case 1:
        return r;
    case -1:
        return r == std::numeric_limits<int32_t>::min() ? r : r - 1;
    default:
        return 0;
    }
}

void TSfcIndex::CellOfClamped(const TCadPos& pos, int32_t& col, int32_t& row) const {
    // The inner max keeps the upper bound from dropping below 0, which std::clamp does not allow.
    // Without a grid the answer is therefore 0, 0, a cell CellIndex refuses.
    col = std::clamp(ColumnOf(pos.X), 0, std::max(FCols - 1, 0));
    row = std::clamp(RowOf(pos.Y), 0, std::max(FRows - 1, 0));
}

// Growing to the left or down renumbers the existing cells, so columns, rows and cell numbers
// taken before the call must not be used after it.
void TSfcIndex::CellOf(const TCadPos& pos, bool grow, int32_t& col, int32_t& row) {
    if (!grow) {
        CellOfClamped(pos, col, row);
        return;
    }
    col = ColumnOf(pos.X);
    row = RowOf(pos.Y);
    if (col >= 0 && col < FCols && row >= 0 && row < FRows)
        return;
    // Taken in 64 bits, because ColumnOf can return the lowest int32, whose negation does not fit
    // in 32.
    const int64_t addLeft = col < 0 ? -int64_t(col) : 0;
    const int64_t addBottom = row < 0 ? -int64_t(row) : 0;
    // With 10 columns, col = -3 adds 3 on the left and col = 12 adds 12 - 10 + 1 = 3 on the right;
    // both make 13.
    const int64_t addCols = col >= FCols ? int64_t(col) - FCols + 1 : addLeft;
    const int64_t addRows = row >= FRows ? int64_t(row) - FRows + 1 : addBottom;
    const int64_t newCols = FCols + addCols;
    const int64_t newRows = FRows + addRows;
    // Beyond the cap the grid is built anew over every point instead (the caller then stops).
    if (double(newCols) * double(newRows) > double(CellCap(FSurface->MarkerCount()))) {
        // Only a request: the grid is unchanged and the clamped cell is not the true one, so the
        // caller has to ask RebuiltForGrowth before listing anything.
        FRebuild = true;
        CellOfClamped(pos, col, row);
        return;
    }
    // Moves each list to its shifted place without copying its values. It reads the old FCols and
    // FRows, so these may change only after all four vectors are done.
    auto rebuild = [&](std::vector<TSfcCell>& cells) {
        std::vector<TSfcCell> moved(size_t(newCols * newRows));
        for (int32_t j = 0; j < FRows; ++j)
            for (int32_t i = 0; i < FCols; ++i)
                moved[size_t((i + addLeft) + (j + addBottom) * newCols)] =
                    std::move(cells[size_t(i + j * FCols)]);
        cells = std::move(moved);
    };
    rebuild(FMarkerCells);
    rebuild(FRibCells);
    rebuild(FTriangleCells);
    rebuild(FBorderCells);
    FCols = int32_t(newCols);
    FRows = int32_t(newRows);
    // The frame moves by whole cells, so each old cell keeps its place on the plane and its list
    // stays right.
    FFrame.Left -= double(addLeft) * FGridCellSize;
    FFrame.Right += double(addCols - addLeft) * FGridCellSize;
    FFrame.Bottom -= double(addBottom) * FGridCellSize;
    FFrame.Top += double(addRows - addBottom) * FGridCellSize;
    // After growth to the left the column becomes 0: -3 + 3. After growth to the right addLeft is
    // 0 and col stands.
    col += int32_t(addLeft);
    row += int32_t(addBottom);
}

// On true the caller must return at once; adding its record as well would list it twice.
bool TSfcIndex::RebuiltForGrowth() {
    if (!FRebuild)
        return false;
    // Cleared before Build, because Build adds edges and triangles through methods that call this
    // one again; a flag still set would start build after build without end.
    FRebuild = false;
    // The new grid holds every record of the surface, the one being indexed included.
    Build(FSurface->CellSize());
    return true;
}

// The ranges include both ends. With grow the caller must still check RebuiltForGrowth, since
// either point may have hit the cap.
void TSfcIndex::CellRange(const TCadPos& p1, const TCadPos& p2, bool grow, bool widen, int32_t& minCol,
                          int32_t& minRow, int32_t& maxCol, int32_t& maxRow) {
    int32_t c1, r1, c2, r2;
    if (grow) {
        // Growing for the second point may move the first one's cell: both are taken afterwards.
        CellOf(p1, true, c1, r1);
        CellOf(p2, true, c2, r2);
    }
    CellOfClamped(p1, c1, r1);
    CellOfClamped(p2, c2, r2);
    minCol = std::min(c1, c2);
    maxCol = std::max(c1, c2);
    minRow = std::min(r1, r2);
    maxRow = std::max(r1, r2);
    // Cut off at the rim, so the widened range can be passed to CellIndex as it is.
    if (widen) {
        minCol = std::max(minCol - 1, 0);
        minRow = std::max(minRow - 1, 0);
        maxCol = std::min(maxCol + 1, FCols - 1);
        maxRow = std::min(maxRow + 1, FRows - 1);
    }
}

// The point must already be in the surface, since its position is read from there. Its own cell
// takes it once, and up to four side neighbours list it as a border point.
void TSfcIndex::AddMarker(int32_t i) {
    if (!FGridCreated)
        return;
    const TCadPos p = FSurface->Markers().Pos(i);
    int32_t col, row;
    CellOf(p, true, col, row);
    if (RebuiltForGrowth())
        return;
    AddTo(FMarkerCells[size_t(CellIndex(col, row))], i);
    const TCadFrame f = CellFrame(col, row);
    // Keep this rule in step with the one in AddMarkersInBulk, so that points added singly and in
    // bulk end up in the same cells.
    auto border = [&](bool near, int32_t c, int32_t r) {
        if (near && c >= 0 && c < FCols && r >= 0 && r < FRows) {
            AddTo(FBorderCells[size_t(CellIndex(c, r))], i);
            ++FBorderCount;
        }
    };
    border(p.X - f.Left <= BorderDistance, col - 1, row);
    border(f.Right - p.X <= BorderDistance, col + 1, row);
    border(p.Y - f.Bottom <= BorderDistance, col, row - 1);
    border(f.Top - p.Y <= BorderDistance, col, row + 1);
}

// Walks the cells of the box around both ends and lists the edge only where the segment meets the
// cell. A diagonal from cell 0, 0 to cell 2, 2 tests 9 cells and skips the corners it misses.
void TSfcIndex::AddRib(int32_t i) {
    if (!FGridCreated)
        return;
    const TRibRec& rib = FSurface->Ribs().Rib(i);
    const TCadPos a = FSurface->Markers().Pos(rib.A);
    const TCadPos b = FSurface->Markers().Pos(rib.B);
    int32_t c0, r0, c1, r1;
    CellRange(a, b, true, false, c0, r0, c1, r1);
    if (RebuiltForGrowth())
        return;
    // When both ends share a cell the test is skipped, so the edge is listed there whatever
    // rounding might say.
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c)
            if ((c0 == c1 && r0 == r1) || SegmentIntersectsFrame(a, b, CellFrame(c, r)))
                AddTo(FRibCells[size_t(CellIndex(c, r))], i);
}

// Lists the triangle in every cell of its bounding box without a crossing test: corners in cells
// 0, 0 and 3, 0 and 0, 3 give 16 entries. A cell may thus name triangles that do not touch it, and
// readers must test them.
void TSfcIndex::AddTriangle(int32_t i) {
    if (!FGridCreated)
        return;
    const TCntRec& t = FSurface->Triangles().Triangle(i);
    const TCadPos p[3] = {FSurface->Markers().Pos(t.A), FSurface->Markers().Pos(t.B),
                          FSurface->Markers().Pos(t.C)};
    int32_t c, r;
    // All three corners grow the grid first, and their cells are taken afterwards, because growth
    // for a later corner can shift the cell of an earlier one.
    for (const TCadPos& q : p)
        CellOf(q, true, c, r);
    if (RebuiltForGrowth())
        return;
    // Starts as an empty range, so the first corner sets both ends.
    int32_t c0 = FCols, r0 = FRows, c1 = -1, r1 = -1;
    for (const TCadPos& q : p) {
        CellOfClamped(q, c, r);
        c0 = std::min(c0, c);
        c1 = std::max(c1, c);
        r0 = std::min(r0, r);
        r1 = std::max(r1, r);
    }
    for (int32_t rr = r0; rr <= r1; ++rr)
        for (int32_t cc = c0; cc <= c1; ++cc)
            AddTo(FTriangleCells[size_t(CellIndex(cc, rr))], i);
}

// Gathers all (cell, edge) pairs first and writes them in one go. Edges from first on must not be
// indexed yet, or they appear twice.
void TSfcIndex::AddRibsFrom(int32_t first) {
    if (!FGridCreated)
        return;
    const TRibArray& ribs = FSurface->Ribs();
    const TMrkArray& markers = FSurface->Markers();
    const int32_t count = ribs.RowCount();
    if (AppendToSingleCell(FRibCells, first, count))
        return;
    TWorkVector<std::pair<int32_t, int32_t>> entries; // (cell, edge) in edge order
    entries.reserve(size_t(std::max(count - first, 0)) * 2);
    // Each point's cell is worked out once here, however many of the edges share the point.
    const TWorkVector<int32_t> cols = PointColumns(), rows = PointRows();
    for (int32_t i = first; i < count; ++i) {
        const TRibRec& rib = ribs.Rib(i);
        const TCadPos a = markers.Pos(rib.A), b = markers.Pos(rib.B);
        const int32_t ca = cols[size_t(rib.A)], ra = rows[size_t(rib.A)], cb = cols[size_t(rib.B)],
                      rb = rows[size_t(rib.B)];
        // The pairs are still only in entries, so dropping them leaves the cells untouched.
        if (ca < 0 || ra < 0 || cb < 0 || rb < 0) {
            // An end outside the grid makes it grow: one record at a time then.
            for (int32_t j = first; j < count; ++j)
                AddRib(j);
            return;
        }
        const int32_t c0 = std::min(ca, cb), c1 = std::max(ca, cb), r0 = std::min(ra, rb),
                      r1 = std::max(ra, rb);
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                if ((c0 == c1 && r0 == r1) || SegmentIntersectsFrame(a, b, CellFrame(c, r)))
                    entries.emplace_back(c + r * FCols, i);
    }
    Distribute(FRibCells, entries);
}

// Built like AddRibsFrom, but with the whole bounding box of each triangle, as in AddTriangle.
void TSfcIndex::AddTrianglesFrom(int32_t first) {
    if (!FGridCreated)
        return;
    const TCntArray& triangles = FSurface->Triangles();
    const int32_t count = triangles.RowCount();
    if (AppendToSingleCell(FTriangleCells, first, count))
        return;
    TWorkVector<std::pair<int32_t, int32_t>> entries;
    entries.reserve(size_t(std::max(count - first, 0)) * 2);
    const TWorkVector<int32_t> cols = PointColumns(), rows = PointRows();
    for (int32_t i = first; i < count; ++i) {
        const TCntRec& t = triangles.Triangle(i);
        int32_t c0 = FCols, r0 = FRows, c1 = -1, r1 = -1;
        for (int32_t v : {t.A, t.B, t.C}) {
            const int32_t c = cols[size_t(v)], r = rows[size_t(v)];
            // One corner outside the grid hands the whole batch to AddTriangle, which can grow the
            // grid.
            if (c < 0 || r < 0) {
                for (int32_t j = first; j < count; ++j)
                    AddTriangle(j);
                return;
            }
            c0 = std::min(c0, c);
            c1 = std::max(c1, c);
            r0 = std::min(r0, r);
            r1 = std::max(r1, r);
        }
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                entries.emplace_back(c + r * FCols, i);
    }
    Distribute(FTriangleCells, entries);
}

TWorkVector<int32_t> TSfcIndex::PointColumns() const {
    const TMrkArray& markers = FSurface->Markers();
    TWorkVector<int32_t> out(size_t(markers.RowCount()));
    for (int32_t i = 0; i < markers.RowCount(); ++i) {
        // The -1 marks a point that needs growth; it must be tested before the value goes into a
        // cell number.
        const int32_t c = ColumnOf(markers.Marker(i).X);
        out[size_t(i)] = c >= 0 && c < FCols ? c : -1;
    }
    return out;
}

TWorkVector<int32_t> TSfcIndex::PointRows() const {
    const TMrkArray& markers = FSurface->Markers();
    TWorkVector<int32_t> out(size_t(markers.RowCount()));
    for (int32_t i = 0; i < markers.RowCount(); ++i) {
        const int32_t r = RowOf(markers.Marker(i).Y);
        out[size_t(i)] = r >= 0 && r < FRows ? r : -1;
    }
    return out;
}

bool TSfcIndex::AppendToSingleCell(std::vector<TSfcCell>& cells, int32_t first, int32_t count) {
    // A grid of one cell (an unlimited reach) lists every record there, in order.
    if (FCols != 1 || FRows != 1 || cells.size() != 1)
        return false;
    const TMrkArray& markers = FSurface->Markers();
    // A point outside the cell would have to enlarge the grid, so the shortcut is left to grids
    // that hold them all.
    for (int32_t i = 0; i < markers.RowCount(); ++i)
        if (ColumnOf(markers.Marker(i).X) != 0 || RowOf(markers.Marker(i).Y) != 0)
            return false;
    TSfcCell& cell = cells[0];
    cell.reserve(cell.size() + size_t(std::max(count - first, 0)));
    for (int32_t i = first; i < count; ++i)
        cell.push_back(i);
    return true;
}

// A stable counting sort. Entries (2, 7), (0, 8), (2, 9) over 3 cells give counts 0, 1, 0, 2,
// which sum to starts 0, 1, 1, 3 and the order 8, 7, 9; cell 2 then takes 7 and 9. Cell numbers
// are not checked here, and values are added behind those already in a cell.
void TSfcIndex::Distribute(std::vector<TSfcCell>& cells,
                           const TWorkVector<std::pair<int32_t, int32_t>>& entries) {
    // The records ordered by cell (each cell's in entry order), then each cell grows once and takes its
    // run in one go: the cells are written one after another rather than all over at once.
    TWorkVector<int32_t> start(cells.size() + 1, 0);
    // Counted one place up, so that the running sum turns start[c] into the first position of cell
    // c and start[c + 1] into its end.
    for (const auto& [cell, value] : entries)
        ++start[size_t(cell) + 1];
    for (size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    TWorkVector<int32_t> sorted(entries.size());
    {
        // A copy moves forward as values are placed; start itself is still needed to find the
        // runs.
        TWorkVector<int32_t> fill(start.begin(), start.end() - 1);
        for (const auto& [cell, value] : entries)
            sorted[size_t(fill[size_t(cell)]++)] = value;
    }
    for (size_t c = 0; c < cells.size(); ++c) {
        const int32_t from = start[c], to = start[c + 1];
        if (to == from)
            continue;
        TSfcCell& cell = cells[c];
        cell.reserve(cell.size() + size_t(to - from));
        cell.insert(cell.end(), sorted.begin() + from, sorted.begin() + to);
    }
}

int32_t TSfcIndex::FindMarker(const TCadPos& pos) const {
    const TMrkArray& markers = FSurface->Markers();
    // Both flags are needed: Validate can set FValid without a grid, and CellIndex would then
    // throw.
    if (FValid && FGridCreated) {
        int32_t col, row;
        // A position outside the grid is sent to the nearest rim cell, where the distance test
        // decides as usual.
        CellOfClamped(pos, col, row);
        for (int32_t i : MarkerCell(CellIndex(col, row)))
            if (Distance(pos, markers.Pos(i)) < CadEpsilon)
                return i;
        return -1;
    }
    for (int32_t i = markers.RowCount() - 1; i >= 0; --i)
        if (Distance(pos, markers.Pos(i)) <= BorderDistance)
            return i;
    return -1;
}

// Needs only a created grid, not a valid one. A result of -1 can mean that there is no grid as
// well as no such edge.
int32_t TSfcIndex::FindRib(int32_t a, int32_t b) const {
    if (!FGridCreated)
        return -1;
    // The search compares A with a and B with b in this order only, so it relies on edges being
    // stored with the smaller point number in A.
    if (a > b)
        std::swap(a, b);
    const TRibArray& ribs = FSurface->Ribs();
    const TCadPos pa = FSurface->Markers().Pos(a);
    const TCadPos pb = FSurface->Markers().Pos(b);
    auto search = [&](int32_t cell) {
        for (int32_t i : RibCell(cell)) {
            const TRibRec& r = ribs.Rib(i);
            if (r.A == a && r.B == b)
                return i;
        }
        return -1;
    };
    int32_t ca, ra, cb, rb;
    CellOfClamped(pa, ca, ra);
    CellOfClamped(pb, cb, rb);
    // The cell of an end point nearly always lists the edge; the rest of the range is the fallback.
    const int32_t first = CellIndex(ca, ra);
    if (const int32_t found = search(first); found >= 0)
        return found;
    // The same box of cells that AddRib walks, so an edge it listed anywhere in this grid is
    // found.
    for (int32_t r = std::min(ra, rb); r <= std::max(ra, rb); ++r)
        for (int32_t c = std::min(ca, cb); c <= std::max(ca, cb); ++c) {
            const int32_t cell = CellIndex(c, r);
            if (cell == first)
                continue;
            if (const int32_t found = search(cell); found >= 0)
                return found;
        }
    return -1;
}

// Swaps the vectors without copying a cell. FSurface stays with its owner, so each index then
// reads the other's record numbers against its own surface.
void TSfcIndex::TakeOver(TSfcIndex& other) {
    std::swap(FGridCellSize, other.FGridCellSize);
    std::swap(FFrame, other.FFrame);
    std::swap(FCols, other.FCols);
    std::swap(FRows, other.FRows);
    std::swap(FBorderCount, other.FBorderCount);
    std::swap(FValid, other.FValid);
    std::swap(FGridCreated, other.FGridCreated);
    FMarkerCells.swap(other.FMarkerCells);
    FRibCells.swap(other.FRibCells);
    FTriangleCells.swap(other.FTriangleCells);
    FBorderCells.swap(other.FBorderCells);
}

// --- stream form

void TSfcIndex::SaveToStream(TStream& stream) {
    // LoadFromStream reads the fields in exactly this order, so a change here needs the same
    // change there.
    WriteStreamInt32(stream, Version);
    WriteStreamDouble(stream, FGridCellSize);
    WriteStreamDouble(stream, FFrame.Left);
    WriteStreamDouble(stream, FFrame.Bottom);
    WriteStreamDouble(stream, FFrame.Right);
    WriteStreamDouble(stream, FFrame.Top);
    WriteStreamInt32(stream, FCols);
    WriteStreamInt32(stream, FRows);
    WriteStreamInt32(stream, FBorderCount);
    WriteStreamInt32(stream, FValid ? 1 : 0);
    WriteStreamInt32(stream, FGridCreated ? 1 : 0);
    // The order of the kinds is part of the format; LoadFromStream matches it with its limits by
    // position.
    for (const std::vector<TSfcCell>* kind : {&FMarkerCells, &FRibCells, &FTriangleCells, &FBorderCells}) {
        WriteStreamInt32(stream, int32_t(kind->size()));
        if (!FGridCreated)
            continue;
        for (const TSfcCell& cell : *kind) {
            // An empty cell costs 4 bytes; a cell with two values costs 4 + 4 + 4 + 8 = 20.
            if (cell.empty()) {
                WriteStreamInt32(stream, 0);
                continue;
            }
            WriteStreamInt32(stream, 1);
            WriteStreamInt32(stream, int32_t(sizeof(int32_t)));
            WriteStreamInt32(stream, int32_t(cell.size()));
            stream.WriteBuffer(cell.data(), int64_t(cell.size() * sizeof(int32_t)));
        }
    }
}

// Everything is read into locals and checked, and the members are set only at the end, so an
// exception on the way leaves the empty state made by FreeGrid. The surface's records must be
// loaded first, because the values are checked against their counts.
void TSfcIndex::LoadFromStream(TStream& stream) {
    FreeGrid();
    const int32_t version = ReadStreamInt32(stream);
    if (version > Version)
        throw ECadError(orvicadmsg::SfcIndexBadVersion());
    const double cellSize = ReadStreamDouble(stream);
    TCadFrame frame;
    frame.Left = ReadStreamDouble(stream);
    frame.Bottom = ReadStreamDouble(stream);
    frame.Right = ReadStreamDouble(stream);
    frame.Top = ReadStreamDouble(stream);
    const int32_t cols = ReadStreamInt32(stream);
    const int32_t rows = ReadStreamInt32(stream);
    const int32_t borderCount = ReadStreamInt32(stream);
    const int32_t valid = ReadStreamInt32(stream);
    const int32_t created = ReadStreamInt32(stream);
    if (cols < 0 || rows < 0 || borderCount < 0 || (valid != 0 && valid != 1) ||
        (created != 0 && created != 1))
        Damaged();
    // Multiplied in 64 bits, as two large stored counts would overflow int32.
    const int64_t cells = int64_t(cols) * rows;
    if (created == 1) {
        // A grid's cells must cover its frame: a stored size, frame or count that cannot is damaged, and
        // every cell takes at least its 4-byte mark in each of the four lists.
        if (cells <= 0 || cells > MaxStoredCells || cells * 16 > stream.Remaining())
            Damaged();
        if (!std::isfinite(cellSize) || cellSize <= 0 || !std::isfinite(frame.Left) ||
            !std::isfinite(frame.Right) || !std::isfinite(frame.Bottom) || !std::isfinite(frame.Top) ||
            frame.Left > frame.Right || frame.Bottom > frame.Top)
            Damaged();
        // CreateGrid makes trunc(width / size) + 1 columns, which differs from the quotient by at
        // most 1, and growth adds the same amount to both; 2 leaves room for rounding. A width of
        // 100 with size 2.19 gives 45.7 against 46.
        if (std::fabs((frame.Right - frame.Left) / cellSize - cols) > 2 ||
            std::fabs((frame.Top - frame.Bottom) / cellSize - rows) > 2)
            Damaged();
    }
    // Values must name records of the surface, so that no query reads beyond its arrays.
    const int32_t limits[4] = {FSurface->MarkerCount(), FSurface->RibCount(), FSurface->TriangleCount(),
                               FSurface->MarkerCount()};
    std::vector<TSfcCell> kinds[4];
    for (int k = 0; k < 4; ++k) {
        const int32_t count = ReadStreamInt32(stream);
        // With a grid each list must have exactly one entry per cell; without one the number is
        // read and nothing follows it.
        if (created == 1 ? count != cells : count < 0)
            Damaged();
        if (created != 1)
            continue;
        kinds[k].resize(size_t(count));
        for (TSfcCell& cell : kinds[k]) {
            const int32_t mark = ReadStreamInt32(stream);
            if (mark != 1)
                continue;
            const int32_t recSize = ReadStreamInt32(stream);
            const int32_t n = ReadStreamInt32(stream);
            // The length is compared with the bytes left before the resize, so a damaged count
            // cannot ask for a huge allocation.
            if (recSize != int32_t(sizeof(int32_t)) || n < 0 || int64_t(n) * 4 > stream.Remaining())
                Damaged();
            cell.resize(size_t(n));
            if (n > 0)
                stream.ReadBuffer(cell.data(), int64_t(n) * 4);
            for (int32_t v : cell)
                if (v < 0 || v >= limits[k])
                    Damaged();
        }
    }
    if (created == 1) {
        FGridCellSize = cellSize;
        FFrame = frame;
        FCols = cols;
        FRows = rows;
        FBorderCount = borderCount;
        FMarkerCells = std::move(kinds[0]);
        FRibCells = std::move(kinds[1]);
        FTriangleCells = std::move(kinds[2]);
        FBorderCells = std::move(kinds[3]);
        FGridCreated = true;
        FValid = valid == 1;
    } else {
        // The size and frame are kept, but FCols, FRows and both flags stay as FreeGrid left them,
        // even if the stored valid mark was 1.
        FGridCellSize = cellSize;
        FFrame = frame;
    }
}
