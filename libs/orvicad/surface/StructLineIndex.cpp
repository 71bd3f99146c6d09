/*
 * Sorts the segments of a surface's structure lines into the cells of its grid, so that a lookup
 * by cell meets only the segments near it. Build empties and sizes the table, then hands each
 * segment to AddSegment, which needs both FLines and the table set.
 */
#include "orvicad/surface/StructLineIndex.h"

#include "orvicad/core/CadLib.h"
#include "orvicad/surface/CadSurf.h"
#include "orvicad/surface/SfcIndex.h"

void TStructLineIndex::Build(TLinesList* lines) {
    FLines = lines;
    FCells.clear();
    if (!lines || !lines->Surface())
        return;
    const TSfcIndex& grid = lines->Surface()->Index();
    FCells.resize(size_t(grid.CellCount()));
    for (int32_t i = 0; i < lines->Count(); ++i) {
        const TStructedLine& line = *lines->GetLine(i);
        const int32_t n = line.RowCount();
        if (n < 2)
            continue;
        for (int32_t s = 0; s < n - 1; ++s)
            AddSegment(i, s);
        // A closed line of 4 points gives segments 0 to 3; AddSegment wraps segment 3 from point 3
        // to point 0.
        if (line.IsClosed())
            AddSegment(i, n - 1);
    }
}

void TStructLineIndex::AddSegment(int32_t line, int32_t segment) {
    TSurface* surface = FLines->Surface();
    TSfcIndex& grid = surface->Index();
    const TStructedLine& l = *FLines->GetLine(line);
    TMrkRec m1, m2;
    l.GetMarker(segment, m1);
    l.GetMarker((segment + 1) % l.RowCount(), m2);
    const TCadPos a{m1.X, m1.Y};
    const TCadPos b{m2.X, m2.Y};
    int32_t c0, r0, c1, r1;
    grid.CellRange(a, b, false, false, c0, r0, c1, r1);
    // A slanting segment's range can also hold cells it misses, which the frame test drops; a
    // range of one cell needs no test.
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c)
            if ((c0 == c1 && r0 == r1) || SegmentIntersectsFrame(a, b, grid.CellFrame(c, r))) {
                TFaultSegmentArray& cell = FCells[size_t(grid.CellIndex(c, r))];
                if (cell.capacity() == 0)
                    cell.reserve(32);
                cell.push_back(TFaultSegment{line, segment});
            }
}
