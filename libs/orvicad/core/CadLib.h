// Plane geometry of the CAD library: points, angles, normalised lines, segments, frames, polygons,
// circles and arcs, polyline bulges and the clothoid (Euler spiral) of road transition curves.
//
// Angles are radians, counter-clockwise from +X. The tolerance named ε in the comments is CadEpsilon.
// Degenerate input is reported through the Boolean and count results; none of the routines raises,
// except where a comment says "assertion failure" (a caller's programming error).
#pragma once

#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadTypes.h"

#include <QString>
#include <cstdint>

class TPosArray;

// --- points, vectors and angles

double Distance(const TCadPos& p1, const TCadPos& p2);
// The length of a vector given as a point.
double VectorLength(const TCadPos& v);
// The cosine of the angle between A = A2 - A1 and B = B2 - B1; 0 when either vector has zero length.
double CosBetweenVectors(const TCadPos& a1, const TCadPos& a2, const TCadPos& b1, const TCadPos& b2);
// The direction of P1->P2 in (-pi, pi]. A run |dX| <= ε counts as vertical, so the direction of
// (0, 0)->(0.0005, -3) is exactly -pi/2; coincident points give pi/2.
double GetDirectionAngle(const TCadPos& p1, const TCadPos& p2);
// The angle reduced by whole turns into [0, 2pi).
double NormalizeAngle(double a);
// One step only: A - 2pi when A > 2pi, then A + 2pi when A < 0.
double WrapAngleOnce(double a);
// Whether A lies in the range that runs counter-clockwise from Start to End (all in [0, 2pi)); a range
// with Start >= End passes through 0, one with End - Start <= ε is a full turn.
bool AngleInRange(double a, double start, double end);
// WrapAngleOnce(A - Start) < WrapAngleOnce(End - Start).
bool AngleInSweep(double a, double start, double end);
// The point reached from P1 by Along towards P2 and by Side to the right of P1->P2. Coincident points
// are an assertion failure.
void OffsetPoint(const TCadPos& p1, const TCadPos& p2, TCadPos& r, double along, double side);
// The vector turned counter-clockwise by A.
void RotateVector(const TCadPos& v, TCadPos& r, double a);
// The point turned counter-clockwise by A about Centre.
void RotatePoint(const TCadPos& centre, const TCadPos& p, TCadPos& r, double a);
// Exchange so that A <= B.
void OrderDoubles(double& a, double& b);
void OrderIntegers(int32_t& a, int32_t& b);
// Sorts three integers ascending.
void OrderIntegers3(int32_t& a, int32_t& b, int32_t& c);

// --- lines (normalised equations A*X + B*Y + C = 0, see LineEquation)

// A*X + B*Y + C, negated when C > 0, so that the origin always lies on the non-positive side.
double PointLineDeviation(const TCadPos& p, const TLineEq& line);
// The crossing point of two lines. Parallel lines (determinant exactly 0) are an assertion failure;
// callers that may pass them use IntersectLines.
void IntersectLineEquations(const TLineEq& l1, const TLineEq& l2, TCadPos& p);
// False when |A1*B2 - A2*B1| < Eps (parallel lines), else the crossing point.
bool IntersectLines(const TLineEq& l1, const TLineEq& l2, TCadPos& p, double eps);
// The line through P perpendicular to Line.
void PerpendicularLine(const TLineEq& line, const TCadPos& p, TLineEq& l2);
// The foot of the perpendicular from P on the infinite line P1P2; False when |P1P2| < ε.
bool PerpendicularFoot(const TCadPos& p1, const TCadPos& p2, const TCadPos& p, TCadPos& f);
// As PerpendicularFoot, True only when the foot lies in the frame of P1, P2 widened by ε.
bool PerpendicularFootOnSegment(const TCadPos& p1, const TCadPos& p2, const TCadPos& p, TCadPos& f);
// P1 relative to the chord P0->P2: Station is the distance from P0 to the foot of P1, Offset the
// distance of P1 from the foot, negative on the left of P0->P2. False (outputs untouched) when
// |P0P2| < ε or the foot does not lie strictly between P0 and P2.
bool ChordOffset(const TCadPos& p0, const TCadPos& p2, const TCadPos& p1, double& offset, double& station);

// --- segments and frames

// The crossing point of two bounded segments: False when either is shorter than ε, when they are
// parallel, or when the crossing lies outside either segment's frame widened by ε.
bool IntersectSegments(const TCadPos& a1, const TCadPos& a2, const TCadPos& b1, const TCadPos& b2, TCadPos& p);
// P within ε of the segment AB (in its widened frame and within ε of its line). A segment whose ends
// coincide is taken as its point.
bool PointOnSegment(const TCadPos& p, const TCadPos& a, const TCadPos& b);
double TriangleArea(const TCadPos& p1, const TCadPos& p2, const TCadPos& p3);
// P inside the triangle ABC or within Eps outside it. A triangle with two coincident corners contains
// no point.
bool PointInTriangle(const TCadPos& p, const TCadPos& a, const TCadPos& b, const TCadPos& c, double eps);
// The smallest frame containing both.
void UnionFrames(const TCadFrame& f1, const TCadFrame& f2, TCadFrame& r);
// Left - ε < X < Right + ε and Bottom - ε < Y < Top + ε.
bool PointInFrame(const TCadPos& p, const TCadFrame& f);
// Clips the segment to the frame (moving P1 and P2 onto its sides); False when the segment misses it.
bool ClipSegmentToFrame(TCadPos& p1, TCadPos& p2, const TCadFrame& f);
// ClipSegmentToFrame on copies.
bool SegmentIntersectsFrame(const TCadPos& p1, const TCadPos& p2, const TCadFrame& f);
// The frame of Points[0..High]; F is left unchanged when High < 0.
void GetPointsFrame(const TCadPos* points, int32_t high, TCadFrame& f);
// The frame of all points; F is left unchanged when the array is nil or empty.
void GetPosArrayFrame(const TPosArray* a, TCadFrame& f);

// --- polygons (a TPosArray whose last vertex connects back to the first)

// Where P lies relative to the directed edge Org->Dest.
enum TPointClass : int32_t {
    pcLeft = 0,
    pcRight = 1,
    pcBeyond = 2,
    pcBehind = 3,
    pcBetween = 4,
    pcOrigin = 5,
    pcDestination = 6,
};
TPointClass ClassifyPoint(const TCadPos& org, const TCadPos& dest, const TCadPos& p);

// What the edge Org->Dest means for a ray from P to +X.
enum TEdgeCrossing : int32_t {
    ecTouching = 0,
    ecCrossing = 1,
    ecInessential = 2,
};
TEdgeCrossing EdgeCrossing(const TCadPos& p, const TCadPos& org, const TCadPos& dest, double eps);

// 0 inside, 1 outside, 2 on the boundary; 0 when A is nil (no polygon limits nothing).
int32_t PointInPolygon(const TCadPos& p, const TPosArray* a);
// Crossing parity: True inside; True when A is nil, False when it is empty.
bool PointInPolygonByCrossings(const TCadPos& p, const TPosArray* a);
// The area by ear clipping; -1 when no ear can be cut.
double PolygonAreaByEars(const TPosArray& a);
// Drops the inner points of runs that stay within Tolerance of a chord; Companion (optional, as many
// records as Points) is thinned at the same indices. ShowProgress reports the scan through the
// progress hooks under the caption "Удаление плоских сегментов".
void RemoveFlatSegments(TPosArray* points, TPosArray* companion, bool showProgress, double tolerance);

// --- circles and arcs
//
// An arc runs counter-clockwise from its start to its end angle about its centre. Routines with a
// count result fill that many output points; the others are left undefined.

// 0, 1 or 2 points of the line on the circle.
int32_t IntersectLineCircle(const TCadPos& centre, const TLineEq& line, TCadPos& p1, TCadPos& p2, double r);
// IntersectLineCircle limited to the arc (the surviving point comes first).
int32_t IntersectLineArc(const TCadPos& centre, const TLineEq& line, TCadPos& p1, TCadPos& p2, double r,
                         double start, double end);
// The points where the line from the centre through P meets the circle; 0 when P is the centre.
int32_t CirclePointsToward(const TCadPos& centre, const TCadPos& p, TCadPos& p1, TCadPos& p2, double r);
int32_t ArcPointsToward(const TCadPos& centre, const TCadPos& p, TCadPos& p1, TCadPos& p2, double r,
                        double start, double end);
// 0, 1 or 2 common points of two circles; concentric circles have none.
int32_t IntersectCircles(const TCadPos& c1, const TCadPos& c2, TCadPos& p1, TCadPos& p2, double r1, double r2);
int32_t IntersectArcs(const TCadPos& c1, const TCadPos& c2, TCadPos& p1, TCadPos& p2, double r1, double start1,
                      double end1, double r2, double start2, double end2);
// Whether the direction Centre->P lies in the arc's angle range.
bool PointAngleInArc(const TCadPos& centre, const TCadPos& p, double start, double end);
// |d^2 - R^2| < 0.002 * |R| with d the distance Centre-P.
bool PointOnCircle(const TCadPos& centre, const TCadPos& p, double r);
bool PointOnArc(const TCadPos& centre, const TCadPos& p, double r, double start, double end);
// The two tangent points from a point outside the circle; False from a point inside or on it.
bool CircleTangentPoints(const TCadPos& centre, const TCadPos& p, TCadPos& t1, TCadPos& t2, double r);
int32_t ArcTangentPoints(const TCadPos& centre, const TCadPos& p, TCadPos& t1, TCadPos& t2, double r,
                         double start, double end);
// The two points at the station of R along Q->P, HalfLength to the right (A) and to the left (B) of
// the line; False when |QP| < ε. The station is |QR|, negative when R lies off the segment QP on Q's
// side. With R = Q a point of a circle and P its centre this is the tangent segment at that point.
bool TangentSegmentAtPoint(const TCadPos& r, const TCadPos& q, const TCadPos& p, TCadPos& a, TCadPos& b,
                           double halfLength);
// The two points on the line Q->P at the station of R (as above) plus (A) and minus (B) HalfLength.
bool SegmentAlongLineAtPoint(const TCadPos& r, const TCadPos& q, const TCadPos& p, TCadPos& a, TCadPos& b,
                             double halfLength);
// 1 and the tangent segment of half-length 10 at P when P lies on the circle (arc), else 0.
int32_t CircleTangentAtPoint(const TCadPos& centre, const TCadPos& p, TCadPos& a, TCadPos& b, double r);
int32_t ArcTangentAtPoint(const TCadPos& centre, const TCadPos& p, TCadPos& a, TCadPos& b, double r, double start,
                          double end);
// The point of the arc at its middle angle.
void ArcMidPoint(const TCadPos& centre, TCadPos& p, double start, double end, double r);
// The circle through three points; False when they share X or Y, two coincide, or they are collinear.
bool CircleBy3Points(const TCadPos& p1, const TCadPos& p2, const TCadPos& p3, double& r, double& cx, double& cy);
// The bounding frame of the arc; a negative R is the radius |R| with the angles exchanged, and a range
// of a whole turn or more (such as -pi..pi) is the full circle.
void GetArcFrame(const TCadPos& centre, TCadFrame& frame, double r, double start, double end);

// --- bulges (B = tan(sweep / 4) of a polyline segment, positive counter-clockwise)

// The arc of the segment P1->P2 with bulge B (angles in [0, 2pi)); False for B = 0, a chord shorter
// than ε or a bulge too small to give a finite arc.
bool BulgeToArc(const TCadPos& p1, const TCadPos& p2, TCadPos& centre, double& start, double& end, double& r,
                double b);
// 2h / c with c = |P1P2| and h the signed distance of Q from the chord line (positive on the right of
// P1->P2); 0 for coincident P1, P2. With Q the middle point of an arc this is its bulge.
double BulgeFromSagitta(const TCadPos& p1, const TCadPos& q, const TCadPos& p2);
// The bulge of the minor arc from P1 to P2 about Centre: positive when it turns counter-clockwise
// (Centre on the left of P1->P2). 0 when |P1P2| / 2 < ε, |Centre P1| < ε, or |Centre P2| differs from
// |Centre P1| by more than 10 * ε.
double BulgeFromCentre(const TCadPos& centre, const TCadPos& p1, const TCadPos& p2);

// --- clothoid
//
// A clothoid starts at (X0, Y0) with tangent direction Theta0 and has the parameter A2 = A^2 = R * L.
// L is the station (arc length from the start), D the offset along the normal, positive on the left.

// Local coordinates and tangent angle at station L (series expansion). A2 = 0 is an assertion failure.
void ClothoidSeries(double a2, double l, double& x, double& y, double& tau);
// The local point at offset D from station L.
void ClothoidLocalOffsetPoint(double d, double l, double a2, double& x, double& y);
void ClothoidPoint(double theta0, double x0, double y0, double a2, double l, double& x, double& y, double& theta);
void ClothoidOffsetPoint(double d, double l, double theta0, double x0, double y0, double a2, double& x, double& y);
// Whether P lies between the clothoid's normals at stations L2 - ε/2 and L1 + ε/2 (L1 the upper
// station).
bool ClothoidBetweenNormals(double l1, double l2, const TCadPos& p, double theta0, double x0, double y0, double a2);
// 1 with the station L (LMin..LMax) and signed offset D of P, or 0 when P lies beyond the normals at
// LMin and LMax (or LMax <= LMin).
int32_t ProjectPointOnClothoid(double& l, double& d, const TCadPos& p, double lMax, double lMin, double theta0,
                               double x0, double y0, double a2);
// 1 and a tangent segment of half-length 10 (A ahead, B behind) at the point of the clothoid part
// LMin..LMax nearest to P, or 0.
int32_t ClothoidTangentAtPoint(double theta0, double x0, double y0, double a2, double lMax, double lMin,
                               const TCadPos& p, TCadPos& a, TCadPos& b);

// --- text helpers

// Skips characters with code <= 32 from Pos (1-based), then takes the characters up to Delimiter or
// the end as Token; Pos stops on the delimiter (the caller steps over it).
void ExtractToken(const QString& text, QChar delimiter, int32_t& pos, QString& token);
// -1 for an empty text; otherwise "R,G,B" as R + 256*G + 65536*B. A part that is not an integer raises
// EConvertError.
int32_t ParseRGB(const QString& text);
