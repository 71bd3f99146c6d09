// Which third-point search the surface triangulation uses. Both give the same triangles: the cells'
// own search visits the grid index's cells around each front edge; the fine-grid search walks a finer
// grid of the triangulation's own outward from the edge and stops once no unvisited point can win.
// Tests set it to compare the two.
#pragma once

enum class TTriangulationSearch { Automatic, Cells, FineGrid };

TTriangulationSearch& TriangulationSearch();
