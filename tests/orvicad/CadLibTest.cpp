// Plane geometry: points, angles, lines, segments, frames and the text helpers.
#include "orvicad/core/CadLib.h"
#include "qfc/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

TCadPos P(double x, double y) { return TCadPos{x, y}; }

// Each coordinate is checked by itself, so the tolerance is a square around the expected point,
// not a circle. Both checks are non-fatal, so one run reports both coordinates when a point is
// wrong.
void ExpectPos(const TCadPos& actual, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(actual.X, x, tol);
    EXPECT_NEAR(actual.Y, y, tol);
}

} // namespace

// The expected angles are signed, from -Pi to Pi, unlike those of NormalizeAngle. The first row
// has an X difference of 0.0005, under the tolerance of 0.001, so the answer is exactly -Pi/2 and
// not the slightly larger angle an arctangent of the two differences would give.
TEST(CadLibAngles, DirectionAngle) {
    const struct {
        TCadPos To;
        double Expected;
    } cases[] = {
        {P(0.0005, -3), -Pi / 2}, // a run within the tolerance counts as vertical
        {P(-1, 0), Pi},
        {P(-1, -1), -3 * Pi / 4},
        {P(1, 1), Pi / 4},
        {P(2, -0.0), 0},
        {P(0, 0), Pi / 2}, // coincident points: a defined answer, not NaN
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.To.X << ", " << c.To.Y);
        // The comparison accepts four units in the last place and takes -0.0 and 0.0 as equal. The
        // row (2, -0.0) therefore pins the direction to 0 rather than Pi, but not the sign of the
        // zero.
        EXPECT_DOUBLE_EQ(GetDirectionAngle(P(0, 0), c.To), c.Expected);
    }
}

// NormalizeAngle takes off as many turns as needed, so 7 Pi loses three turns and gives Pi.
// WrapAngleOnce adds or removes a single turn at most.
TEST(CadLibAngles, NormalizeAndWrap) {
    const struct {
        double In;
        double Normalized;
    } cases[] = {
        {0, 0},
        {Pi, Pi},
        {-Pi / 2, 3 * Pi / 2},
        {7 * Pi, Pi},
        {-2 * Pi, 0}, // a negative whole turn is 0, not 2pi
        {-1e-20, 0},
        {2 * Pi, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.In);
        const double n = NormalizeAngle(c.In);
        EXPECT_NEAR(n, c.Normalized, 1e-12);
        // The range is half-open. For -1e-20 adding a turn rounds to exactly 2 Pi in double
        // precision, so the sum needs a further step back to 0; the strict upper bound below
        // catches a result that stops at 2 Pi.
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 2 * Pi);
    }
    // An angle below 0 gains a turn and one above 2 Pi loses a turn: 7 becomes about 0.717. An
    // angle already in range comes back unchanged.
    EXPECT_DOUBLE_EQ(WrapAngleOnce(-0.5), 2 * Pi - 0.5);
    EXPECT_DOUBLE_EQ(WrapAngleOnce(7), 7 - 2 * Pi);
    EXPECT_DOUBLE_EQ(WrapAngleOnce(3), 3);
    // The result, about -0.717, is still negative. WrapAngleOnce gives an angle in range only for
    // an input that is at most one turn outside it.
    EXPECT_DOUBLE_EQ(WrapAngleOnce(-7), -7 + 2 * Pi); // one step only
}

TEST(CadLibAngles, AngleInRangeAndSweep) {
    const struct {
        // The range runs from Start towards growing angles. When End is smaller it ends a turn
        // later: 6.0..0.5 means 6.0..6.783, where 0.1 counts as 6.383 and is inside, while 3.0
        // counts as 9.283 and is outside.
        double A, Start, End;
        bool Expected;
    } cases[] = {
        {0.1, 6.0, 0.5, true},   // the range wraps through 0
        {3.0, 1.0, 1.0, true},   // a full turn
        {3.0, 1.0, 1.0005, true}, // End - Start within ε is a full turn too
        {1.5, 1.0, 2.0, true},
        {2.0005, 1.0, 2.0, true}, // beyond the end by less than ε
        {2.002, 1.0, 2.0, false},
        {0.9995, 1.0, 2.0, false}, // no tolerance before the start
        {3.0, 6.0, 0.5, false},
        {6.2, 6.0, 0.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.A << " in " << c.Start << ".." << c.End);
        EXPECT_EQ(AngleInRange(c.A, c.Start, c.End), c.Expected);
    }
    // AngleInSweep has to agree with AngleInRange on a range through 0 and on a plain one. The
    // three angles lie well clear of the ends, so the tolerance plays no part here.
    EXPECT_TRUE(AngleInSweep(0.1, 6.0, 0.5));
    EXPECT_FALSE(AngleInSweep(3.0, 6.0, 0.5));
    EXPECT_TRUE(AngleInSweep(1.5, 1.0, 2.0));
}

TEST(CadLibPoints, DistancesVectorsAndRotation) {
    EXPECT_DOUBLE_EQ(Distance(P(1, 1), P(4, 5)), 5);
    EXPECT_DOUBLE_EQ(VectorLength(P(-3, 4)), 5);
    // Each vector is given by its start and end points, and only the differences count: (1, 0)
    // against (0, 2) is a right angle although the vectors start at different places.
    EXPECT_NEAR(CosBetweenVectors(P(0, 0), P(1, 0), P(5, 5), P(5, 7)), 0, 1e-15);
    // The differences are (2, 2) and (-2, -2), opposite directions, so the cosine is -1 whatever
    // the lengths.
    EXPECT_DOUBLE_EQ(CosBetweenVectors(P(0, 0), P(2, 2), P(1, 1), P(-1, -1)), -1);
    EXPECT_EQ(CosBetweenVectors(P(1, 1), P(1, 1), P(0, 0), P(1, 0)), 0); // zero-length vector, no NaN

    TCadPos r;
    // A positive angle turns anticlockwise, from +X to +Y. The result is compared with a tolerance
    // because the cosine of the double nearest Pi/2 is not exactly 0.
    RotateVector(P(1, 0), r, Pi / 2);
    ExpectPos(r, 0, 1);
    // The first point is the centre and the second the one that is turned. The offset (1, 0)
    // becomes (-1, 0), which gives (0, 1); with the two swapped the result would be (3, 1).
    RotatePoint(P(1, 1), P(2, 1), r, Pi);
    ExpectPos(r, 0, 1);

    // Along P1->P2 and to its right.
    OffsetPoint(P(0, 0), P(0, 10), r, 3, 2);
    ExpectPos(r, 2, 3);
    OffsetPoint(P(0, 0), P(10, 0), r, -1, -4);
    // The base runs along +X, so its right side is -Y. One unit back gives X = -1, and -4 to the
    // right means 4 to the left, Y = 4.
    ExpectPos(r, -1, 4);
    // Two equal base points give no direction to measure along, and that is treated as a caller's
    // error, not answered with a made-up point.
    EXPECT_THROW(OffsetPoint(P(1, 1), P(1, 1), r, 1, 1), EAssertionFailed);

    double a = 2;
    double b = 1;
    OrderDoubles(a, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    int32_t i = 3;
    int32_t j = 1;
    int32_t k = 2;
    // The order 3, 1, 2 cannot be sorted by a single exchange, so this input catches a version
    // that compares only one pair.
    OrderIntegers3(i, j, k);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 2);
    EXPECT_EQ(k, 3);
    i = 5;
    j = -5;
    OrderIntegers(i, j);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(j, 5);
}

TEST(CadLibLines, DeviationIntersectionAndPerpendicular) {
    // LineEquation gives positive distances on the right; the deviation puts the origin on the
    // non-positive side whatever the direction.
    const TLineEq up = LineEquation(P(2, 0), P(2, 1));   // X = 2, going up: the origin is on its left
    const TLineEq down = LineEquation(P(2, 1), P(2, 0)); // the same line going down
    // The origin lies left of the line going up and right of the same line going down, so the raw
    // signed distances are -2 and 2. The deviation turns the second one round, and both lines then
    // give -2.
    EXPECT_DOUBLE_EQ(PointLineDeviation(P(0, 0), up), -2);
    EXPECT_DOUBLE_EQ(PointLineDeviation(P(0, 0), down), -2);
    // The point (5, 7) is 3 units beyond the line as seen from the origin, hence positive for both
    // directions of the line.
    EXPECT_DOUBLE_EQ(PointLineDeviation(P(5, 7), up), 3);
    EXPECT_DOUBLE_EQ(PointLineDeviation(P(5, 7), down), 3);

    const TLineEq diag = LineEquation(P(0, 0), P(1, 1));
    TCadPos x;
    // IntersectLines answers false for lines that do not cross at one point, whereas
    // IntersectLineEquations asserts. Callers of the second must already know that the lines
    // cross.
    ASSERT_TRUE(IntersectLines(up, diag, x, 1e-12));
    ExpectPos(x, 2, 2);
    IntersectLineEquations(up, diag, x);
    ExpectPos(x, 2, 2);
    // The two equations describe the same line in opposite directions. Coincident lines have no
    // single crossing point, so they are refused just as the parallel pair below is.
    EXPECT_FALSE(IntersectLines(up, down, x, 1e-12));
    EXPECT_FALSE(IntersectLines(diag, LineEquation(P(0, 1), P(1, 2)), x, 1e-12));
    EXPECT_THROW(IntersectLineEquations(up, down, x), EAssertionFailed);

    TLineEq perp;
    // The expected line is X + Y = 2. The checks put the point into the equation and multiply the
    // two normals, so they hold for either sign and for a different scale of the coefficients.
    PerpendicularLine(diag, P(0, 2), perp);
    EXPECT_NEAR(perp.A * 0 + perp.B * 2 + perp.C, 0, 1e-15); // through the point
    EXPECT_NEAR(perp.A * diag.A + perp.B * diag.B, 0, 1e-15); // perpendicular
}

TEST(CadLibLines, PerpendicularFootAndChordOffset) {
    TCadPos f;
    // The first two points give the base line and the third is projected on it, so (3, 4) falls on
    // the X axis at (3, 0).
    ASSERT_TRUE(PerpendicularFoot(P(0, 0), P(10, 0), P(3, 4), f));
    ExpectPos(f, 3, 0);
    ASSERT_TRUE(PerpendicularFoot(P(0, 0), P(10, 0), P(12, 4), f)); // the infinite line
    ExpectPos(f, 12, 0);
    EXPECT_FALSE(PerpendicularFootOnSegment(P(0, 0), P(10, 0), P(12, 4), f));
    // The foot lies 0.0005 past the end of the segment, within the tolerance of 0.001. In the line
    // above it is 2 units past the end and is refused.
    EXPECT_TRUE(PerpendicularFootOnSegment(P(0, 0), P(10, 0), P(10.0005, 4), f));
    // The base points are only 0.0005 apart, too close to give a reliable direction, so even the
    // version for an infinite line refuses them.
    EXPECT_FALSE(PerpendicularFoot(P(1, 1), P(1.0005, 1), P(3, 4), f)); // chord below ε

    const struct {
        TCadPos P1;
        bool Ok;
        // Station is the distance from P0 to the foot along the chord, and Offset the signed
        // distance from the chord, positive on the right. The point (3, 4) is 3 along and 4 to the
        // left, so it gives 3 and -4.
        double Offset, Station;
    } cases[] = {
        {P(3, 4), true, -4, 3}, // left of P0->P2 is negative
        {P(3, -4), true, 4, 3},
        {P(10, 1), false, 0, 0}, // the foot at P2 is not strictly between
        {P(0, 1), false, 0, 0},
        {P(-1, 1), false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.P1.X << ", " << c.P1.Y);
        // The value 99 is one that no row can produce, so a refused call that writes its outputs
        // shows up in the check below.
        double offset = 99;
        double station = 99;
        ASSERT_EQ(ChordOffset(P(0, 0), P(10, 0), c.P1, offset, station), c.Ok);
        if (c.Ok) {
            EXPECT_NEAR(offset, c.Offset, 1e-12);
            EXPECT_NEAR(station, c.Station, 1e-12);
        } else {
            EXPECT_EQ(offset, 99); // untouched
        }
    }
    double offset;
    double station;
    // The point lies between the ends, but the chord is shorter than 0.001, which alone is enough
    // for a refusal. The two outputs hold no value here and must not be read.
    EXPECT_FALSE(ChordOffset(P(0, 0), P(0, 0.0009), P(0, 0.0005), offset, station));
}

// The crossing may lie up to the tolerance past the end of a segment. With the upright segment at
// X = 10.0005 the answer is the crossing of the two lines, (10.0005, 0), not the nearer end (10,
// 0). At X = 10.01 the gap is too wide.
TEST(CadLibSegments, IntersectSegments) {
    const struct {
        TCadPos A1, A2, B1, B2;
        bool Ok;
        // This point has a meaning only in rows where Ok is true.
        TCadPos At;
    } cases[] = {
        {P(0, 0), P(10, 10), P(0, 10), P(10, 0), true, P(5, 5)},
        {P(0, 0), P(10, 0), P(10.0005, -5), P(10.0005, 5), true, P(10.0005, 0)}, // touching within ε
        {P(0, 0), P(10, 0), P(10.01, -5), P(10.01, 5), false, {}},
        {P(0, 0), P(10, 0), P(0, 1), P(10, 1), false, {}},             // parallel
        {P(0, 0), P(10, 0), P(2, 0), P(8, 0), false, {}},              // overlapping, parallel too
        {P(0, 0), P(10, 0), P(5, 0), P(5, 0.0005), false, {}},         // a segment shorter than ε
        {P(3, 3), P(3, 3), P(0, 0), P(10, 10), false, {}},             // a zero-length segment
    };
    for (const auto& c : cases) {
        // The row number is the distance of the element from the start of the array. That works
        // because the loop variable is a reference; with a copy the subtraction would be
        // meaningless.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        TCadPos p;
        ASSERT_EQ(IntersectSegments(c.A1, c.A2, c.B1, c.B2, p), c.Ok);
        if (c.Ok)
            ExpectPos(p, c.At.X, c.At.Y);
    }
}

// The tolerance of 0.001 works sideways as well as past the ends: 0.0009 above the segment or
// beyond X = 10 is on it, 0.002 is not. With equal ends the distance to that one point decides.
TEST(CadLibSegments, PointOnSegmentAndTriangles) {
    const struct {
        TCadPos Pt, A, B;
        bool Expected;
    } onSegment[] = {
        {P(5, 0.0009), P(0, 0), P(10, 0), true},
        {P(5, 0.002), P(0, 0), P(10, 0), false},
        {P(10.0009, 0), P(0, 0), P(10, 0), true},
        {P(10.002, 0), P(0, 0), P(10, 0), false},
        {P(2, 2), P(0, 0), P(4, 4), true},
        {P(1, 1.0005), P(1, 1), P(1, 1), true}, // coincident ends: the segment is its point
        {P(1, 1.002), P(1, 1), P(1, 1), false},
    };
    for (const auto& c : onSegment) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - onSegment));
        EXPECT_EQ(PointOnSegment(c.Pt, c.A, c.B), c.Expected);
    }

    // The area is 4 * 3 / 2 = 6. The second call lists the corners in the other direction and must
    // give the same positive value, so callers cannot read the orientation from the sign.
    EXPECT_DOUBLE_EQ(TriangleArea(P(0, 0), P(4, 0), P(0, 3)), 6);
    EXPECT_DOUBLE_EQ(TriangleArea(P(0, 0), P(0, 3), P(4, 0)), 6);

    const struct {
        TCadPos Pt;
        // Eps widens the triangle. The point (2, -0.0005) lies just below the bottom edge, so it
        // is outside with 0 and inside with 0.001, while points on an edge or corner are inside
        // even with 0.
        double Eps;
        bool Expected;
    } inTriangle[] = {
        {P(1, 1), 0, true},     {P(5, 5), 0, false},      {P(2, 0), 0, true}, // on an edge
        {P(2, -0.0005), 0, false}, {P(2, -0.0005), 0.001, true}, {P(0, 0), 0, true},
    };
    for (const auto& c : inTriangle) {
        SCOPED_TRACE(testing::Message() << c.Pt.X << ", " << c.Pt.Y << " eps " << c.Eps);
        // Both orientations of the triangle.
        EXPECT_EQ(PointInTriangle(c.Pt, P(0, 0), P(4, 0), P(0, 4), c.Eps), c.Expected);
        // Reversing the corners turns round the side on which the interior lies for every edge, so
        // a test that expects one fixed sign would fail here.
        EXPECT_EQ(PointInTriangle(c.Pt, P(0, 4), P(4, 0), P(0, 0), c.Eps), c.Expected);
    }
    // The point lies on the segment left over from the three corners and is still refused: without
    // an area the triangle does not contain it, even with a tolerance.
    EXPECT_FALSE(PointInTriangle(P(1, 0), P(0, 0), P(0, 0), P(2, 0), 0.001)); // coincident corners
}

TEST(CadLibFrames, PointInFrameAndUnion) {
    // A frame holds the smallest X and Y, then the largest X and Y. Points are accepted up to, but
    // not including, 0.001 outside it, so 10.0009 is in and 10.001 is out.
    const TCadFrame f{0, 0, 10, 10};
    const struct {
        TCadPos Pt;
        bool Expected;
    } cases[] = {
        {P(10.0009, 5), true},  {P(10.001, 5), false}, {P(-0.0009, 5), true}, {P(-0.001, 5), false},
        {P(5, 10.0009), true},  {P(5, -0.001), false}, {P(5, 5), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Pt.X << ", " << c.Pt.Y);
        EXPECT_EQ(PointInFrame(c.Pt, f), c.Expected);
    }
    TCadFrame u;
    // The union takes the smaller of each lower limit and the larger of each upper one: -1 and 0,
    // then 1 and 3. The two frames may lie in any relation to each other.
    UnionFrames(TCadFrame{0, 0, 1, 1}, TCadFrame{-1, 0.5, 0.5, 3}, u);
    EXPECT_EQ(u, (TCadFrame{-1, 0, 1, 3}));

    const TCadPos pts[] = {P(1, 2), P(-3, 5), P(4, -1)};
    TCadFrame g{7, 7, 7, 7};
    // The second argument is the index of the last point, not a count. So -1 means no points, 0
    // means one point and 2 means all three.
    GetPointsFrame(pts, -1, g);
    EXPECT_EQ(g, (TCadFrame{7, 7, 7, 7})); // no points: unchanged
    GetPointsFrame(pts, 0, g);
    // The old frame of sevens is replaced, not extended. A frame of a single point has no width or
    // height.
    EXPECT_EQ(g, (TCadFrame{1, 2, 1, 2}));
    GetPointsFrame(pts, 2, g);
    EXPECT_EQ(g, (TCadFrame{-3, -1, 4, 5}));
}

// The clipped ends are written back to the arguments in the same order, so the segment keeps its
// direction. A refused segment keeps its ends.
TEST(CadLibFrames, ClipSegmentToFrame) {
    const TCadFrame f{0, 0, 10, 10};
    const struct {
        TCadPos A, B;
        bool Ok;
        // For (-5, 0) to (5, -10) neither end shares a side of the frame with the other, so it
        // cannot be refused at first sight. At X = 0 it is already at Y = -5, below the corner,
        // and only this calculation shows the miss.
        TCadPos ClippedA, ClippedB;
    } cases[] = {
        {P(-5, 5), P(15, 5), true, P(0, 5), P(10, 5)},
        {P(5, -5), P(5, 15), true, P(5, 0), P(5, 10)},
        {P(2, 2), P(8, 3), true, P(2, 2), P(8, 3)},       // inside: untouched
        {P(-5, 5), P(5, 5), true, P(0, 5), P(5, 5)},
        {P(-5, 11), P(5, 11), false, P(-5, 11), P(5, 11)}, // above (shared code): untouched
        {P(-5, 0), P(5, -10), false, P(-5, 0), P(5, -10)}, // passes the corner outside
        {P(-5, 5), P(5, 15), true, P(0, 10), P(0, 10)},    // touches the corner (0, 10)
        {P(-10, -10), P(20, 20), true, P(0, 0), P(10, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // Clipping moves the ends in place, so it works on copies. The last check of the loop
        // needs the ends as they were.
        TCadPos a = c.A;
        TCadPos b = c.B;
        ASSERT_EQ(ClipSegmentToFrame(a, b, f), c.Ok);
        ExpectPos(a, c.ClippedA.X, c.ClippedA.Y);
        ExpectPos(b, c.ClippedB.X, c.ClippedB.Y);
        // The plain yes-or-no test must agree with the clipping in every row, including the one
        // that only touches a corner.
        EXPECT_EQ(SegmentIntersectsFrame(c.A, c.B, f), c.Ok);
    }
}

TEST(CadLibPolygons, ClassifyPointAndEdgeCrossing) {
    const TCadPos org = P(0, 0);
    const TCadPos dest = P(10, 0);
    const struct {
        TCadPos Pt;
        // The sides are seen looking from the origin point to the destination. A point within the
        // tolerance of an end is classed as that end, so 0.0005 is pcOrigin and not pcBetween.
        TPointClass Expected;
    } cases[] = {
        {P(5, 1), pcLeft},       {P(5, -1), pcRight},        {P(15, 0), pcBeyond}, {P(-1, 0), pcBehind},
        {P(5, 0), pcBetween},    {P(0.0005, 0), pcOrigin},   {P(9.9995, 0), pcDestination},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Pt.X << ", " << c.Pt.Y);
        EXPECT_EQ(ClassifyPoint(org, dest, c.Pt), c.Expected);
    }

    // An upward edge east of P crosses the ray to +X; a downward one likewise; an edge on P touches.
    EXPECT_EQ(EdgeCrossing(P(0, 1), P(5, 0), P(5, 2), 0), ecCrossing);
    EXPECT_EQ(EdgeCrossing(P(0, 1), P(5, 2), P(5, 0), 0), ecCrossing);
    // An edge counts at its upper end but not at its lower one. A ray through the vertex where one
    // rising edge meets the next is then counted once; counting both ends or neither would turn
    // inside into outside.
    EXPECT_EQ(EdgeCrossing(P(0, 2), P(5, 0), P(5, 2), 0), ecCrossing);    // upper end counts
    EXPECT_EQ(EdgeCrossing(P(0, 0), P(5, 0), P(5, 2), 0), ecInessential); // lower end does not
    EXPECT_EQ(EdgeCrossing(P(9, 1), P(5, 0), P(5, 2), 0), ecInessential); // edge west of P
    // A point on the edge itself gets its own answer, which lets a caller tell the border apart
    // from an ordinary crossing.
    EXPECT_EQ(EdgeCrossing(P(5, 1), P(5, 0), P(5, 2), 0), ecTouching);
    EXPECT_EQ(EdgeCrossing(P(5, 3), P(5, 0), P(5, 2), 0), ecInessential); // beyond the edge
}

TEST(CadLibText, ExtractTokenAndParseRGB) {
    const QString text = QStringLiteral("  ab;c d ;;x");
    // Positions count from 1, as do the results below. ExtractToken skips leading blanks and stops
    // on the delimiter, and the caller steps over it before asking for the next token.
    int32_t pos = 1;
    QString token;
    ExtractToken(text, QLatin1Char(';'), pos, token);
    EXPECT_EQ(token, QStringLiteral("ab"));
    EXPECT_EQ(pos, 5); // on the delimiter
    ++pos;
    ExtractToken(text, QLatin1Char(';'), pos, token);
    EXPECT_EQ(token, QStringLiteral("c d ")); // inner and trailing blanks stay
    ++pos;
    ExtractToken(text, QLatin1Char(';'), pos, token);
    // Two delimiters in a row enclose an empty token. It is returned as such, so the number of
    // fields is kept.
    EXPECT_EQ(token, QString());
    ++pos;
    ExtractToken(text, QLatin1Char(';'), pos, token);
    EXPECT_EQ(token, QStringLiteral("x"));
    // After the last token the position is one past the text, 13 for these 12 characters. This is
    // how a loop can tell the end from a delimiter.
    EXPECT_EQ(pos, text.size() + 1);
    ++pos;
    ExtractToken(text, QLatin1Char(';'), pos, token); // past the end
    EXPECT_EQ(token, QString());

    // An empty text is not an error: it gives -1, which none of the ordinary colours below can be.
    EXPECT_EQ(ParseRGB(QString()), -1);
    // Red is in the lowest byte, then green, then blue, so 255,128,0 gives 33023.
    EXPECT_EQ(ParseRGB(QStringLiteral("255,128,0")), 255 + 128 * 256);
    EXPECT_EQ(ParseRGB(QStringLiteral(" 1, 2, 3")), 1 + 2 * 256 + 3 * 65536);
    // The parts are not limited to 255. The product 6553600000 is reduced modulo 2^32 in unsigned
    // arithmetic and becomes -2036334592 as a signed number.
    EXPECT_EQ(ParseRGB(QStringLiteral("0,0,100000")), static_cast<int32_t>(100000u * 65536u)); // wraps, no UB
    EXPECT_THROW(ParseRGB(QStringLiteral("1,x,3")), EConvertError);
    // A missing part fails in the same way as a part that is not a number; it is not read as 0.
    EXPECT_THROW(ParseRGB(QStringLiteral("1,2")), EConvertError);
}
