// The contour splitter: cuts a polygon with optional holes into triangles, so that a solid area fill
// can be drawn as filled triangles. The contour edges become structure lines of a scratch surface, the
// surface is triangulated, triangles along the structure lines are completed, and the triangles whose
// centroid lies inside the outer contour and outside every hole are kept.
#pragma once

#include "orvicad/core/PosArray.h"

#include <memory>

class TSurface;
class TStructedLine;

// The triangles of the area: one point array of three corners per triangle. Outer and the holes are
// closed in place (their first point appended when it was missing). A contour that cannot be split (too
// few distinct points, a surface that does not triangulate) gives nil; nothing is raised and nothing is
// left allocated.
std::unique_ptr<TQocPosArrayContainer> SplitContour(TPosArray& outer, TQocPosArrayContainer* holes);

// The steps of the splitter, open for tests.
namespace contoursplitter {

// Closes the contour in place and appends the pairs (P[i], P[(i + 1) mod count]) to Edges; nothing for
// fewer than 2 points.
void AppendContourEdges(TPosArray& contour, TPosArray& edges);
// The surface point at P: a new one, or the existing one it would duplicate; -1 when none is found.
int32_t FindOrAddMarker(TSurface& surface, const TCadPos& p);
// Every crossing of two different edges as a surface point, its number appended to Ints (twice per
// crossing).
void CollectIntersections(TSurface& surface, std::vector<int32_t>& ints, const TPosArray& edges);
// Appends to Line, in order of their station from A to B, the numbers of Ints whose points lie on A-B.
void AddPointsOnSegment(TStructedLine& line, const std::vector<int32_t>& ints, const TCadPos& a,
                        const TCadPos& b, TSurface& surface);
// One structure line per edge through the crossings on it; true when the surface has more than 2 points.
bool BuildStructureLines(TSurface& surface, const TPosArray& edges);
// The crossing of two medians, or the midpoint of the distinct points of a degenerate triangle.
TCadPos TriangleCentroid(const TCadPos& a, const TCadPos& b, const TCadPos& c);
// Mode 0: inside Outer and outside Hole; 1: inside either; 2: inside both. Without a hole: strictly
// inside Outer.
bool TriangleInside(int32_t a, int32_t b, int32_t c, const TSurface& surface, const TPosArray& outer,
                    int32_t mode, const TPosArray* hole);
// No triangle of the surface holds the centroid of A, B, C.
bool CentroidFree(int32_t a, int32_t b, int32_t c, const TSurface& surface);
void CompleteAlongEdge(int32_t a, int32_t b, TSurface& surface);
void CompleteStructureTriangles(TSurface& surface);

} // namespace contoursplitter
