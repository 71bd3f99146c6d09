// Geometry routines on drawing entities: overlap with a frame, the perpendicular foot for object snap,
// the arc through three points, the nearest segment of a polyline, rotation of any entity about a
// point, and the conversion of a point list into a polyline whose runs of points on one circle become
// arc segments and whose nearly straight runs are merged.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <cstdint>

class TEntity;
class TDwgPolyLine;
class TPosArray;
struct TArcRec;

// The entity's extents meet Frame; false for no entity.
bool EntityIntersectsFrame(const TEntity* entity, const TCadFrame& frame);
// The points of the entity where the perpendicular from P meets it (0, 1 or 2 in F1, F2): a line (its
// infinite line when Unbounded, else only within the segment), the nearest segment of a polyline (an
// arc segment as an arc), a circle, an arc (within the arc) or a clothoid (within its piece). AltP
// stands in for P when P is exactly a circle's or an arc segment's centre. 0 for no entity or any other
// kind.
int32_t GetEntityPerpendicular(const TEntity* entity, const TCadPos& p, const TCadPos& altP, TCadPos& f1,
                               TCadPos& f2, bool unbounded);
// The arc of the circle through the points that runs counter-clockwise from its start to its end angle
// through P2 (centre Z 0, angles in (-pi, pi]). False when the points lie on no circle or the radius is
// below the CAD tolerance.
bool ArcByThreePoints(const TCadPos& p1, const TCadPos& p2, const TCadPos& p3, TArcRec& arc);
// The distance from P to the polyline segment V1-V2 with the bulge: to the foot on a straight segment
// (or the nearer end, V2 on a tie), to the arc point toward P on an arc segment (or the nearer end).
double DistanceToPolylineSegment(const TCadPos& p, const TCadPos& v1, const TCadPos& v2, double bulge);
// The index of the polyline's segment nearest to P (the first of equals; the closing segment of a
// closed polyline included), its end vertices and bulge; -1 when it has no segment.
int32_t PolylineNearestSegment(const TDwgPolyLine* line, const TCadPos& p, TCadPos& v1, double& bulge,
                               TCadPos& v2);
// Turns the entity counter-clockwise by Angle about Centre, passing the rotation to its semantic
// handlers.
void RotateEntity(TEntity* entity, const TCadPos& centre, double angle);
// Appends a vertex (flags 0); nothing for no polyline.
void AddPolylineVertex(TDwgPolyLine* line, const TVec3& p, double bulge);
void AddPolylineVertex2D(TDwgPolyLine* line, const TCadPos& p, double bulge);
// Three points begin a run on one circle (radius R about Centre) when the chords P0P1 and P1P2 lie
// equally far from the centre within Tol and the first chord's sagitta is at most 10 x Tol.
bool ArcRunMatches(const TCadPos& p0, const TCadPos& p1, const TCadPos& p2, double& r, TCadPos& centre,
                   double tol);
// Replaces the polyline's vertices by the points: runs on one circle (turning one way, less than a full
// turn) become single arc segments, nearly straight runs (every dropped point within Tol of the chord)
// single straight ones. The result passes through the first and the last point.
void PolylineFromPoints(const TPosArray& points, TDwgPolyLine* line, double tol);
// PolylineFromPoints of the points without their flat runs; unless AsBuilt, arc segments whose sagitta
// is within 0.01 are then made straight.
void PosArrayToPolyline(const TPosArray& points, TDwgPolyLine* line, bool asBuilt, double tol);
