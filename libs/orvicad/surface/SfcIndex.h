// The grid index of a triangulated surface: square cells over the plane, each listing the points,
// edges and triangles that lie in or cross it, plus the points of the neighbouring cells that lie close
// to the shared side. Every neighbourhood query of the surface goes through it.
//
// Stream form (little-endian, index version 1): version; GridCellSize (double); Frame (4 doubles);
// Cols, Rows, BorderCount (int32); Valid, GridCreated (int32 0 or 1); then for point, edge, triangle
// and border cells in turn: int32 number of cells and, only when GridCreated, per cell an int32
// presence mark followed, when it is 1, by the cell's values as a record array (record size 4).
#pragma once

#include "orvicad/core/CadTypes.h"
#include "orvicad/core/OrvicadObject.h"
#include "orvicad/surface/SfcWorkArena.h"

#include <cstdint>
#include <utility>
#include <vector>

class TSurface;

// One cell list: nil (empty) until a record falls into the cell.
using TSfcCell = std::vector<int32_t>;

class TSfcIndex : public TProtectedObject {
public:
    explicit TSfcIndex(TSurface* surface);
    ~TSfcIndex() override;

    static constexpr int32_t Version = 1;

    TSurface* Surface() const { return FSurface; }
    double GridCellSize() const { return FGridCellSize; }
    const TCadFrame& Frame() const { return FFrame; }
    int32_t Cols() const { return FCols; }
    int32_t Rows() const { return FRows; }
    int32_t BorderCount() const { return FBorderCount; }
    bool Valid() const { return FValid; }
    bool GridCreated() const { return FGridCreated; }
    int32_t CellCount() const { return FCols * FRows; }
    // The most cells a grid over this many points gets: the cell size grows to stay within it.
    static int64_t CellCap(int64_t points);

    // Rebuilds the grid when the index is not valid or the surface's CellSize differs from CellSize
    // (0: the surface's CellSize).
    void EnsureGrid(double cellSize);
    // A new grid over the points' bounding box, filled with every point, edge and triangle.
    void Build(double cellSize);
    void CreateGrid(double cellSize, double left, double bottom, double right, double top);
    void IndexAll();
    void Invalidate() { FValid = false; }
    void Validate() { FValid = true; }
    void ClearMarkerCells();
    void ClearRibCells();
    void ClearTriangleCells();
    void FreeGrid();

    // Col + Row x Cols; outside the grid: assertion failure.
    int32_t CellIndex(int32_t col, int32_t row) const;
    TCadFrame CellFrame(int32_t col, int32_t row) const;
    TCadPos CellCentre(int32_t col, int32_t row) const;
    // The cell of Pos: clamped to the grid, or with Grow the grid enlarged by whole cells to reach it
    // (when that would pass the cell cap, the indexing of the record under way builds the grid anew).
    void CellOf(const TCadPos& pos, bool grow, int32_t& col, int32_t& row);
    // The clamped cell of Pos (the grid must exist).
    void CellOfClamped(const TCadPos& pos, int32_t& col, int32_t& row) const;
    // The cells of both points, ordered; with Widen one more cell on each side within the grid.
    void CellRange(const TCadPos& p1, const TCadPos& p2, bool grow, bool widen, int32_t& minCol,
                   int32_t& minRow, int32_t& maxCol, int32_t& maxRow);

    const TSfcCell& MarkerCell(int32_t i) const { return Cell(FMarkerCells, i); }
    const TSfcCell& RibCell(int32_t i) const { return Cell(FRibCells, i); }
    const TSfcCell& TriangleCell(int32_t i) const { return Cell(FTriangleCells, i); }
    const TSfcCell& BorderCell(int32_t i) const { return Cell(FBorderCells, i); }
    const TSfcCell& MarkerCell(int32_t col, int32_t row) const { return MarkerCell(CellIndex(col, row)); }
    const TSfcCell& RibCell(int32_t col, int32_t row) const { return RibCell(CellIndex(col, row)); }
    const TSfcCell& TriangleCell(int32_t col, int32_t row) const { return TriangleCell(CellIndex(col, row)); }
    const TSfcCell& BorderCell(int32_t col, int32_t row) const { return BorderCell(CellIndex(col, row)); }

    // Index one record of the surface, when the grid exists.
    void AddMarker(int32_t i);
    void AddRib(int32_t i);
    void AddTriangle(int32_t i);
    // Index the edges (triangles) from First to the last, with the same cells in the same order as one
    // at a time.
    void AddRibsFrom(int32_t first);
    void AddTrianglesFrom(int32_t first);

    // With a valid index: the first point of Pos's cell nearer than 0.001; otherwise the first point,
    // from the last down, at most 0.009 away. -1 when none.
    int32_t FindMarker(const TCadPos& pos) const;
    // The edge A-B (either order) through the cells of the segment; -1 when none.
    int32_t FindRib(int32_t a, int32_t b) const;

    // Exchanges the grid with another index of a surface with the same records.
    void TakeOver(TSfcIndex& other);

    // A refused stream (damaged counts, sizes or values) leaves the index without a grid.
    virtual void LoadFromStream(TStream& stream);
    virtual void SaveToStream(TStream& stream);

private:
    static const TSfcCell& Cell(const std::vector<TSfcCell>& cells, int32_t i);
    int32_t ColumnOf(double x) const;
    int32_t RowOf(double y) const;
    static void AddTo(TSfcCell& cell, int32_t value);
    // Every point into its cells at once (IndexAll); false, with nothing done, when one lies outside
    // the grid.
    bool AddMarkersInBulk(bool progress);
    // Every point's column (row) in the grid, -1 outside it.
    TWorkVector<int32_t> PointColumns() const;
    TWorkVector<int32_t> PointRows() const;
    // Appends each (cell, record) entry's record to its cell, the records of a cell in entry order.
    static void Distribute(std::vector<TSfcCell>& cells,
                           const TWorkVector<std::pair<int32_t, int32_t>>& entries);
    // Records First..Count - 1 appended to the only cell of a one-cell grid that holds every point;
    // false (nothing done) for any other grid.
    bool AppendToSingleCell(std::vector<TSfcCell>& cells, int32_t first, int32_t count);
    // After a growth that the cap refused: builds the grid anew and answers true.
    bool RebuiltForGrowth();

    TSurface* FSurface;
    double FGridCellSize = 0;
    TCadFrame FFrame;
    int32_t FCols = 0;
    int32_t FRows = 0;
    int32_t FBorderCount = 0;
    bool FValid = false;
    bool FGridCreated = false;
    bool FRebuild = false;
    std::vector<TSfcCell> FMarkerCells;
    std::vector<TSfcCell> FRibCells;
    std::vector<TSfcCell> FTriangleCells;
    std::vector<TSfcCell> FBorderCells;
};
