// Fills a polygon with triangular solids, for turning cached polygons of generated symbology into
// drawing entities.
#pragma once

#include <cstdint>

class TPosArray;
class TEntitySet;

// Fills the area of Polygon (its last point repeats the first) with triangular TDwgSolid entities of
// Color (corners 2 and 3 equal, Z 0) appended to EntitySet. The caller takes the appended entities over.
// The polygon's edges, split at their crossings, become structure lines of a scratch surface; lines
// that cross others are dropped, the surface is triangulated, and the triangles whose centroid lies
// inside the polygon are kept. Fewer than 3 points give nothing; a missing entity set is an assertion
// failure.
void PolygonToSolids(const TPosArray* polygon, TEntitySet* entitySet, int32_t color);
