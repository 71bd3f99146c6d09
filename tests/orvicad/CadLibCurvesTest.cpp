// Plane geometry: circles, arcs, bulges and the clothoid.
#include "orvicad/core/CadLib.h"
#include "qfc/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace {

constexpr double Pi = std::numbers::pi;

TCadPos P(double x, double y) { return TCadPos{x, y}; }

void ExpectPos(const TCadPos& actual, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(actual.X, x, tol);
    EXPECT_NEAR(actual.Y, y, tol);
}

bool Finite(const TCadPos& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// A uniform double in [lo, hi) from the raw engine output, so the sequence does not depend on the
// standard library's distributions.
double Uniform(std::mt19937& gen, double lo, double hi) { return lo + (hi - lo) * (gen() / 4294967296.0); }

} // namespace

TEST(CadLibCircles, IntersectLineCircle) {
    const struct {
        TCadPos A, B; // the line through A and B
        TCadPos Centre;
        double R;
        int32_t Count;
        TCadPos P1, P2;
    } cases[] = {
        {P(-10, 5), P(10, 5), P(0, 0), 5, 1, P(0, 5), {}}, // tangent
        {P(-10, 4), P(10, 4), P(0, 0), 5, 2, P(3, 4), P(-3, 4)},
        {P(-10, 6), P(10, 6), P(0, 0), 5, 0, {}, {}},
        {P(4, -10), P(4, 10), P(0, 0), 5, 2, P(4, 3), P(4, -3)},
        {P(-10, -10), P(10, 10), P(0, 0), std::sqrt(2.0), 2, P(1, 1), P(-1, -1)},
        // far from the origin: solved about the centre, no digits lost
        {P(1e6 - 10, 2e6 - 10), P(1e6 + 10, 2e6 + 10), P(1e6, 2e6), std::sqrt(2.0), 2, P(1e6 + 1, 2e6 + 1),
         P(1e6 - 1, 2e6 - 1)},
        {P(0, 0), P(1, 1), P(5, 5), 0, 1, P(5, 5), {}}, // zero radius on the line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        TCadPos p1;
        TCadPos p2;
        const int32_t n = IntersectLineCircle(c.Centre, LineEquation(c.A, c.B), p1, p2, c.R);
        ASSERT_EQ(n, c.Count);
        if (n >= 1)
            ExpectPos(p1, c.P1.X, c.P1.Y, 1e-6);
        if (n == 2)
            ExpectPos(p2, c.P2.X, c.P2.Y, 1e-6);
    }

    // A nearly horizontal line (|A| < 0.01) is solved for Y: both points lie on the line and the circle.
    const TLineEq flat = LineEquation(P(-100, 3), P(100, 4));
    TCadPos p1;
    TCadPos p2;
    ASSERT_EQ(IntersectLineCircle(P(1, 2), flat, p1, p2, 10), 2);
    for (const TCadPos& p : {p1, p2}) {
        EXPECT_NEAR(flat.A * p.X + flat.B * p.Y + flat.C, 0, 1e-9);
        EXPECT_NEAR(Distance(p, P(1, 2)), 10, 1e-9);
    }
}

TEST(CadLibCircles, IntersectCirclesAndArcs) {
    const struct {
        TCadPos C1;
        double R1;
        TCadPos C2;
        double R2;
        int32_t Count;
        TCadPos P1, P2;
    } cases[] = {
        {P(0, 0), 5, P(8, 0), 5, 2, P(4, -3), P(4, 3)},
        {P(0, 0), 5, P(4, 0), 3, 2, P(4, -3), P(4, 3)}, // unequal radii
        {P(4, 0), 3, P(0, 0), 5, 2, P(4, -3), P(4, 3)},
        {P(0, 0), 5, P(0, 8), 5, 2, P(-3, 4), P(3, 4)},
        {P(0, 0), 5, P(10, 0), 5, 1, P(5, 0), {}},  // touching outside
        {P(0, 0), 5, P(3, 0), 2, 1, P(5, 0), {}},   // touching inside
        {P(0, 0), 5, P(5, 0), 0, 1, P(5, 0), {}},   // a zero circle on the other
        {P(0, 0), 5, P(20, 0), 5, 0, {}, {}},       // apart
        {P(0, 0), 5, P(0, 0), 3, 0, {}, {}},        // concentric
        {P(0, 0), 5, P(0, 0), 5, 0, {}, {}},        // the same circle
        {P(5e5, 7e5), 5, P(5e5 + 8, 7e5), 5, 2, P(5e5 + 4, 7e5 - 3), P(5e5 + 4, 7e5 + 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        TCadPos p1;
        TCadPos p2;
        const int32_t n = IntersectCircles(c.C1, c.C2, p1, p2, c.R1, c.R2);
        ASSERT_EQ(n, c.Count);
        if (n >= 1)
            ExpectPos(p1, c.P1.X, c.P1.Y, 1e-6);
        if (n == 2)
            ExpectPos(p2, c.P2.X, c.P2.Y, 1e-6);
    }

    TCadPos p1;
    TCadPos p2;
    // Whole circles, given as arcs in both conventions (0..2pi and -pi..pi).
    EXPECT_EQ(IntersectArcs(P(0, 0), P(8, 0), p1, p2, 5, 0, 2 * Pi, 5, -Pi, Pi), 2);
    // The first arc limited to 0..pi/2 keeps (4, 3), moved into P1.
    ASSERT_EQ(IntersectArcs(P(0, 0), P(8, 0), p1, p2, 5, 0, Pi / 2, 5, -Pi, Pi), 1);
    ExpectPos(p1, 4, 3);
    ASSERT_EQ(IntersectArcs(P(0, 0), P(8, 0), p1, p2, 5, 3 * Pi / 2, 2 * Pi, 5, 0, 2 * Pi), 1);
    ExpectPos(p1, 4, -3);
    EXPECT_EQ(IntersectArcs(P(0, 0), P(8, 0), p1, p2, 5, Pi / 2, 3 * Pi / 2, 5, 0, 2 * Pi), 0);

    // A line through an upper half circle.
    ASSERT_EQ(IntersectLineArc(P(0, 0), LineEquation(P(-10, 4), P(10, 4)), p1, p2, 5, 0, Pi), 2);
    ASSERT_EQ(IntersectLineArc(P(0, 0), LineEquation(P(-10, 4), P(10, 4)), p1, p2, 5, Pi / 2, Pi), 1);
    ExpectPos(p1, -3, 4);
    EXPECT_EQ(IntersectLineArc(P(0, 0), LineEquation(P(-10, 4), P(10, 4)), p1, p2, 5, Pi, 2 * Pi), 0);
}

TEST(CadLibCircles, PointsOnCirclesAndArcs) {
    EXPECT_TRUE(PointOnCircle(P(0, 0), P(1.0009, 0), 1));
    EXPECT_FALSE(PointOnCircle(P(0, 0), P(1.0011, 0), 1));
    // The tolerance on d^2 grows with R, so that in distance it stays about ε.
    EXPECT_TRUE(PointOnCircle(P(3, 4), P(3, 14.0009), 10));
    EXPECT_FALSE(PointOnCircle(P(3, 4), P(3, 14.0011), 10));
    EXPECT_FALSE(PointOnCircle(P(0, 0), P(0, 0), 0));

    EXPECT_TRUE(PointAngleInArc(P(0, 0), P(-1, -1), -Pi, Pi)); // a whole circle stored as -pi..pi
    EXPECT_TRUE(PointOnArc(P(0, 0), P(0, -1), 1, -Pi, Pi));
    EXPECT_TRUE(PointOnArc(P(0, 0), P(0, 1), 1, 0, Pi));
    EXPECT_FALSE(PointOnArc(P(0, 0), P(0, -1), 1, 0, Pi));
    EXPECT_TRUE(PointOnArc(P(0, 0), P(1, 0), 1, 3 * Pi / 2, Pi / 2)); // through angle 0

    TCadPos p1;
    TCadPos p2;
    ASSERT_EQ(CirclePointsToward(P(1, 1), P(4, 5), p1, p2, 10), 2);
    ExpectPos(p1, 7, 9); // towards P first
    ExpectPos(p2, -5, -7);
    EXPECT_EQ(CirclePointsToward(P(1, 1), P(1, 1), p1, p2, 10), 0);
    ASSERT_EQ(ArcPointsToward(P(1, 1), P(4, 5), p1, p2, 10, Pi, 3 * Pi / 2), 1);
    ExpectPos(p1, -5, -7);
}

TEST(CadLibCircles, Tangents) {
    TCadPos t1;
    TCadPos t2;
    ASSERT_TRUE(CircleTangentPoints(P(0, 0), P(2, 0), t1, t2, 1));
    ExpectPos(t1, 0.5, std::sqrt(3.0) / 2);
    ExpectPos(t2, 0.5, -std::sqrt(3.0) / 2);
    EXPECT_FALSE(CircleTangentPoints(P(0, 0), P(0.5, 0), t1, t2, 1)); // inside
    EXPECT_FALSE(CircleTangentPoints(P(0, 0), P(1, 0), t1, t2, 0));   // zero radius
    EXPECT_FALSE(CircleTangentPoints(P(0, 0), P(0, 0), t1, t2, 0));
    ASSERT_EQ(ArcTangentPoints(P(0, 0), P(2, 0), t1, t2, 1, Pi, 2 * Pi), 1);
    ExpectPos(t1, 0.5, -std::sqrt(3.0) / 2);
    EXPECT_EQ(ArcTangentPoints(P(0, 0), P(2, 0), t1, t2, 1, -Pi, Pi), 2);

    // The tangent segment at (1, 0) of the unit circle: right of (1,0)->(0,0) first.
    TCadPos a;
    TCadPos b;
    ASSERT_EQ(CircleTangentAtPoint(P(0, 0), P(1, 0), a, b, 1), 1);
    ExpectPos(a, 1, 10);
    ExpectPos(b, 1, -10);
    EXPECT_EQ(CircleTangentAtPoint(P(0, 0), P(1.1, 0), a, b, 1), 0);
    EXPECT_EQ(CircleTangentAtPoint(P(0, 0), P(0.0001, 0), a, b, 0.0001), 0); // a circle below ε
    ASSERT_EQ(ArcTangentAtPoint(P(0, 0), P(0, 2), a, b, 2, 0, Pi), 1);
    ExpectPos(a, -10, 2); // right of (0,2)->(0,0) is -X
    EXPECT_EQ(ArcTangentAtPoint(P(0, 0), P(0, -2), a, b, 2, 0, Pi), 0);

    // A station before Q counts negative; one beyond P or between stays positive.
    const struct {
        TCadPos R;
        double Station;
    } stations[] = {{P(-1, 0), -1}, {P(1, 0), 1}, {P(3, 0), 3}, {P(1.5, 5), std::sqrt(27.25)}, {P(0.5, 5), -std::sqrt(25.25)}};
    for (const auto& s : stations) {
        SCOPED_TRACE(testing::Message() << s.R.X << ", " << s.R.Y);
        ASSERT_TRUE(TangentSegmentAtPoint(s.R, P(0, 0), P(2, 0), a, b, 4));
        ExpectPos(a, s.Station, -4);
        ExpectPos(b, s.Station, 4);
        ASSERT_TRUE(SegmentAlongLineAtPoint(s.R, P(0, 0), P(2, 0), a, b, 4));
        ExpectPos(a, s.Station + 4, 0);
        ExpectPos(b, s.Station - 4, 0);
    }
    EXPECT_FALSE(TangentSegmentAtPoint(P(0, 0), P(0, 0), P(0.0005, 0), a, b, 4));
    EXPECT_FALSE(SegmentAlongLineAtPoint(P(0, 0), P(0, 0), P(0, 0), a, b, 4));
}

TEST(CadLibCircles, ThreePointsMidPointAndFrame) {
    double r;
    double cx;
    double cy;
    ASSERT_TRUE(CircleBy3Points(P(6, 1), P(1, 6), P(-4, 1), r, cx, cy));
    EXPECT_NEAR(r, 5, 1e-12);
    EXPECT_NEAR(cx, 1, 1e-12);
    EXPECT_NEAR(cy, 1, 1e-12);
    EXPECT_FALSE(CircleBy3Points(P(1, 1), P(1, 1), P(3, 0), r, cx, cy)); // two equal points
    EXPECT_FALSE(CircleBy3Points(P(1, 0), P(1, 2), P(1, 5), r, cx, cy)); // all share X
    EXPECT_FALSE(CircleBy3Points(P(0, 3), P(2, 3), P(5, 3), r, cx, cy)); // all share Y
    EXPECT_FALSE(CircleBy3Points(P(0, 0), P(1, 1), P(3, 3), r, cx, cy)); // collinear, not axis-parallel

    TCadPos m;
    ArcMidPoint(P(0, 0), m, 0, Pi / 2, 2);
    ExpectPos(m, std::sqrt(2.0), std::sqrt(2.0));
    ArcMidPoint(P(0, 0), m, 3 * Pi / 2, Pi / 2, 1); // through angle 0
    ExpectPos(m, 1, 0);
    ArcMidPoint(P(0, 0), m, 7 * Pi / 4, 3 * Pi / 4, 1); // the middle angle passes 2pi
    ExpectPos(m, std::cos(Pi / 4), std::sin(Pi / 4));

    const double s = std::sqrt(0.5);
    const struct {
        double R, Start, End;
        TCadFrame Expected;
    } frames[] = {
        {1, 0, Pi / 2, {0, 0, 1, 1}},
        {1, Pi / 4, 3 * Pi / 4, {-s, s, s, 1}},
        {1, Pi / 4, 7 * Pi / 4, {-1, -1, s, 1}},
        {1, 7 * Pi / 4, Pi / 4, {s, -s, 1, s}},
        {1, -Pi / 4, Pi / 4, {s, -s, 1, s}},     // a negative start is wrapped once
        {-1, 0, Pi / 2, {-1, -1, 1, 1}},         // negative R: from pi/2 round to 0
        {1, -Pi, Pi, {-1, -1, 1, 1}},            // a whole circle as stored for circles
        {2, 0, 2 * Pi, {-2, -2, 2, 2}},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << "frame " << (&f - frames));
        TCadFrame frame;
        GetArcFrame(P(0, 0), frame, f.R, f.Start, f.End);
        EXPECT_NEAR(frame.Left, f.Expected.Left, 1e-12);
        EXPECT_NEAR(frame.Bottom, f.Expected.Bottom, 1e-12);
        EXPECT_NEAR(frame.Right, f.Expected.Right, 1e-12);
        EXPECT_NEAR(frame.Top, f.Expected.Top, 1e-12);
    }
}

TEST(CadLibBulges, HalfCircles) {
    TCadPos centre;
    double start;
    double end;
    double r;
    ASSERT_TRUE(BulgeToArc(P(0, 0), P(2, 0), centre, start, end, r, 1));
    ExpectPos(centre, 1, 0);
    EXPECT_DOUBLE_EQ(r, 1);
    EXPECT_DOUBLE_EQ(start, Pi); // the direction to P1
    EXPECT_NEAR(NormalizeAngle(end - start), Pi, 1e-12);
    TCadPos mid;
    ArcMidPoint(centre, mid, start, end, r);
    ExpectPos(mid, 1, -1); // on the right of P1->P2
    EXPECT_DOUBLE_EQ(BulgeFromSagitta(P(0, 0), mid, P(2, 0)), 1);

    ASSERT_TRUE(BulgeToArc(P(0, 0), P(2, 0), centre, start, end, r, -1));
    ExpectPos(centre, 1, 0);
    EXPECT_NEAR(start, 0, 1e-12); // the direction to P2
    ArcMidPoint(centre, mid, start, end, r);
    ExpectPos(mid, 1, 1);

    EXPECT_FALSE(BulgeToArc(P(0, 0), P(2, 0), centre, start, end, r, 0));
    EXPECT_FALSE(BulgeToArc(P(0, 0), P(0.0005, 0), centre, start, end, r, 1)); // chord below ε
    EXPECT_FALSE(BulgeToArc(P(0, 0), P(2, 0), centre, start, end, r, 1e-310)); // no finite arc
    EXPECT_FALSE(BulgeToArc(P(0, 0), P(2, 0), centre, start, end, r, INFINITY));

    EXPECT_EQ(BulgeFromSagitta(P(1, 1), P(5, 5), P(1, 1)), 0);
    EXPECT_DOUBLE_EQ(BulgeFromSagitta(P(0, 0), P(5, 1), P(10, 0)), -0.2);
}

TEST(CadLibBulges, FromCentre) {
    // Minor arcs about the centre: positive counter-clockwise (centre on the left of P1->P2).
    const double q = std::tan(Pi / 8); // a quarter circle
    EXPECT_NEAR(BulgeFromCentre(P(0, 0), P(1, 0), P(0, 1)), q, 1e-12);
    EXPECT_NEAR(BulgeFromCentre(P(0, 0), P(0, 1), P(1, 0)), -q, 1e-12);
    EXPECT_NEAR(BulgeFromCentre(P(5, 5), P(6, 5), P(4, 5)), 1, 1e-12); // a half circle
    EXPECT_EQ(BulgeFromCentre(P(0, 0), P(1, 0), P(1, 0.0015)), 0);      // chord below 2ε
    EXPECT_EQ(BulgeFromCentre(P(0, 0), P(0.0005, 0), P(-0.005, 0)), 0);  // radius below ε
    EXPECT_EQ(BulgeFromCentre(P(0, 0), P(1, 0), P(0, 1.02)), 0);         // P2 off the circle
    // P2 up to 10ε off the circle: a chord longer than the diameter is a half circle, not NaN.
    const double b = BulgeFromCentre(P(0, 0), P(1, 0), P(-1.009, 0));
    EXPECT_TRUE(std::isfinite(b));
    EXPECT_NEAR(std::fabs(b), 1, 0.01);
}

TEST(CadLibBulges, BulgeArcBulgeRoundTrip) {
    std::mt19937 gen(20240917u);
    int checked = 0;
    while (checked < 2000) {
        // A random arc: centre, radius, start angle and a signed sweep short of a whole turn.
        const TCadPos c = P(Uniform(gen, -1e4, 1e4), Uniform(gen, -1e4, 1e4));
        const double radius = std::exp(Uniform(gen, std::log(0.01), std::log(1000.0)));
        const double a0 = Uniform(gen, -Pi, Pi);
        double sweep = Uniform(gen, -1.95 * Pi, 1.95 * Pi);
        if (std::fabs(sweep) < 0.01)
            continue;
        const TCadPos p1 = P(c.X + radius * std::cos(a0), c.Y + radius * std::sin(a0));
        const TCadPos p2 = P(c.X + radius * std::cos(a0 + sweep), c.Y + radius * std::sin(a0 + sweep));
        if (Distance(p1, p2) < 0.01)
            continue;
        const double bulge = std::tan(sweep / 4);
        SCOPED_TRACE(testing::Message() << "centre " << c.X << ", " << c.Y << " R " << radius << " from " << a0
                                        << " sweep " << sweep);

        TCadPos centre;
        double start;
        double end;
        double r;
        ASSERT_TRUE(BulgeToArc(p1, p2, centre, start, end, r, bulge));
        const double tol = 1e-9 * (1 + radius);
        ExpectPos(centre, c.X, c.Y, 1e-8 * (1e4 + radius));
        EXPECT_NEAR(r, radius, tol);
        EXPECT_GE(start, 0);
        EXPECT_LT(start, 2 * Pi);
        EXPECT_GE(end, 0);
        EXPECT_LT(end, 2 * Pi);
        EXPECT_NEAR(NormalizeAngle(end - start), NormalizeAngle(std::fabs(sweep)), 1e-9);
        // The arc's ends are P1 and P2 (in sweep order), and its middle gives the bulge back.
        TCadPos s;
        TCadPos e;
        ArcMidPoint(centre, s, start, start, r);
        ArcMidPoint(centre, e, end, end, r);
        const TCadPos& first = bulge > 0 ? p1 : p2;
        const TCadPos& last = bulge > 0 ? p2 : p1;
        ExpectPos(s, first.X, first.Y, 1e-7 * (1e4 + radius));
        ExpectPos(e, last.X, last.Y, 1e-7 * (1e4 + radius));
        TCadPos mid;
        ArcMidPoint(centre, mid, start, end, r);
        EXPECT_NEAR(BulgeFromSagitta(p1, mid, p2), bulge, 1e-6 * (1 + std::fabs(bulge)));
        if (std::fabs(bulge) <= 1) {
            EXPECT_NEAR(BulgeFromCentre(centre, p1, p2), bulge, 1e-6);
        }
        ++checked;
    }
}

TEST(CadLibClothoid, SeriesAndPoints) {
    double x;
    double y;
    double tau;
    ClothoidSeries(10000, 0, x, y, tau);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(tau, 0);
    ClothoidSeries(10000, 100, x, y, tau); // t = 1
    EXPECT_NEAR(x, 97.529, 0.0005);
    EXPECT_NEAR(y, 16.371, 0.0005);
    EXPECT_DOUBLE_EQ(tau, 0.5);
    EXPECT_THROW(ClothoidSeries(0, 100, x, y, tau), EAssertionFailed);

    // The same point turned by pi/2 and moved to (10, 20).
    double theta;
    ClothoidPoint(Pi / 2, 10, 20, 10000, 100, x, y, theta);
    EXPECT_NEAR(x, 10 - 16.371, 0.0005);
    EXPECT_NEAR(y, 20 + 97.529, 0.0005);
    EXPECT_DOUBLE_EQ(theta, Pi / 2 + 0.5);

    // An offset point lies D along the normal (to the left of travel).
    double cx;
    double cy;
    ClothoidPoint(0.3, 10, 20, 10000, 60, cx, cy, theta);
    ClothoidOffsetPoint(2, 60, 0.3, 10, 20, 10000, x, y);
    EXPECT_NEAR(x, cx - 2 * std::sin(theta), 1e-9);
    EXPECT_NEAR(y, cy + 2 * std::cos(theta), 1e-9);
    double lx;
    double ly;
    ClothoidLocalOffsetPoint(-3, 100, 10000, lx, ly);
    EXPECT_NEAR(lx, 97.52877 + 3 * std::sin(0.5), 1e-4);
    EXPECT_NEAR(ly, 16.37140 - 3 * std::cos(0.5), 1e-4);
}

TEST(CadLibClothoid, Projection) {
    const double theta0 = 0.3;
    const double x0 = 10;
    const double y0 = 20;
    const double a2 = 10000;
    const struct {
        double L, D;
    } cases[] = {{60, 3}, {60, -3}, {5, 0.5}, {99, -10}, {30, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "L " << c.L << " D " << c.D);
        TCadPos p;
        ClothoidOffsetPoint(c.D, c.L, theta0, x0, y0, a2, p.X, p.Y);
        EXPECT_TRUE(ClothoidBetweenNormals(100, 0, p, theta0, x0, y0, a2));
        double l;
        double d;
        ASSERT_EQ(ProjectPointOnClothoid(l, d, p, 100, 0, theta0, x0, y0, a2), 1);
        EXPECT_NEAR(l, c.L, 0.002);
        EXPECT_NEAR(d, c.D, 0.002); // the station is found within about ε

        TCadPos a;
        TCadPos b;
        ASSERT_EQ(ClothoidTangentAtPoint(theta0, x0, y0, a2, 100, 0, p, a, b), 1);
        EXPECT_NEAR(Distance(a, b), 20, 1e-9);
        const double dir = theta0 + c.L * c.L / a2 / 2;
        EXPECT_NEAR(std::atan2(a.Y - b.Y, a.X - b.X), dir, 1e-4); // A ahead along the tangent
    }

    TCadPos beyond;
    ClothoidOffsetPoint(1, 120, theta0, x0, y0, a2, beyond.X, beyond.Y);
    double l = -1;
    double d = -1;
    EXPECT_FALSE(ClothoidBetweenNormals(100, 0, beyond, theta0, x0, y0, a2));
    EXPECT_EQ(ProjectPointOnClothoid(l, d, beyond, 100, 0, theta0, x0, y0, a2), 0);
    EXPECT_EQ(l, -1);
    TCadPos behind;
    ClothoidOffsetPoint(1, 40, theta0, x0, y0, a2, behind.X, behind.Y);
    EXPECT_EQ(ProjectPointOnClothoid(l, d, behind, 100, 50, theta0, x0, y0, a2), 0);
    EXPECT_EQ(ProjectPointOnClothoid(l, d, behind, 50, 50, theta0, x0, y0, a2), 0); // empty range
    TCadPos a;
    TCadPos b;
    EXPECT_EQ(ClothoidTangentAtPoint(theta0, x0, y0, a2, 100, 0, beyond, a, b), 0);
    // Stations so far out that the range cannot be halved down to ε/2: the bisection still ends.
    const double far = 1e20; // one unit in the last place is 16384
    ASSERT_EQ(ProjectPointOnClothoid(l, d, P(far + 30000, 0), far + 65536, far, 0, 0, 0, 1e300), 1);
    EXPECT_GE(l, far);
    EXPECT_LE(l, far + 65536);
    EXPECT_TRUE(std::isfinite(d));
    // Stations whose series overflows are beyond every normal.
    EXPECT_EQ(ProjectPointOnClothoid(l, d, P(0, 0), 1e300, -1e300, 0, 0, 0, 1), 0);
}

// Coincident points, zero lengths and radii, parallel lines: every routine answers with its count or
// Boolean, and what it hands out is never NaN.
TEST(CadLibDegenerate, NoNaNFromDegenerateInput) {
    const TCadPos o = P(3, 4);
    const TCadPos pts[] = {o, P(3, 4), P(3.0005, 4), P(3, 4.0005), P(-1e6, 1e6)};
    const double radii[] = {0, 1e-12, 0.0005, 1, -1};
    for (const TCadPos& a : pts)
        for (const TCadPos& b : pts)
            for (const double r : radii) {
                SCOPED_TRACE(testing::Message() << a.X << "," << a.Y << " " << b.X << "," << b.Y << " R " << r);
                TCadPos p1{};
                TCadPos p2{};
                auto checkCount = [&](int32_t n) {
                    EXPECT_GE(n, 0);
                    EXPECT_LE(n, 2);
                    if (n >= 1) {
                        EXPECT_TRUE(Finite(p1));
                    }
                    if (n == 2) {
                        EXPECT_TRUE(Finite(p2));
                    }
                };
                checkCount(IntersectCircles(a, b, p1, p2, r, r));
                checkCount(IntersectCircles(a, b, p1, p2, r, 1));
                checkCount(IntersectArcs(a, b, p1, p2, r, 0, Pi, 1, -Pi, Pi));
                checkCount(CirclePointsToward(a, b, p1, p2, r));
                checkCount(ArcPointsToward(a, b, p1, p2, r, 0, Pi));
                checkCount(ArcTangentPoints(a, b, p1, p2, r, 0, Pi));
                checkCount(CircleTangentAtPoint(a, b, p1, p2, r));
                checkCount(ArcTangentAtPoint(a, b, p1, p2, r, -Pi, Pi));
                if (CircleTangentPoints(a, b, p1, p2, r)) {
                    EXPECT_TRUE(Finite(p1));
                    EXPECT_TRUE(Finite(p2));
                }
                TLineEq line;
                if (LineEquationChecked(a, P(b.X + 1, b.Y + 2), line)) {
                    checkCount(IntersectLineCircle(a, line, p1, p2, r));
                    checkCount(IntersectLineArc(b, line, p1, p2, r, Pi, 0));
                }
                if (TangentSegmentAtPoint(a, a, b, p1, p2, 10) || SegmentAlongLineAtPoint(b, a, b, p1, p2, 10)) {
                    EXPECT_TRUE(Finite(p1));
                    EXPECT_TRUE(Finite(p2));
                }
                TCadPos f;
                if (PerpendicularFoot(a, b, o, f) || PerpendicularFootOnSegment(b, a, o, f)) {
                    EXPECT_TRUE(Finite(f));
                }
                if (IntersectSegments(a, b, b, a, f) || IntersectSegments(a, b, o, P(9, 9), f)) {
                    EXPECT_TRUE(Finite(f));
                }
                double offset = 0;
                double station = 0;
                if (ChordOffset(a, b, o, offset, station)) {
                    EXPECT_TRUE(std::isfinite(offset));
                    EXPECT_TRUE(std::isfinite(station));
                }
                double cr = 0;
                double cx = 0;
                double cy = 0;
                if (CircleBy3Points(a, b, o, cr, cx, cy)) {
                    EXPECT_TRUE(std::isfinite(cr));
                    EXPECT_TRUE(std::isfinite(cx) && std::isfinite(cy));
                }
                TCadPos centre;
                double start = 0;
                double end = 0;
                if (BulgeToArc(a, b, centre, start, end, cr, r)) {
                    EXPECT_TRUE(Finite(centre));
                    EXPECT_TRUE(std::isfinite(start) && std::isfinite(end) && std::isfinite(cr));
                }
                EXPECT_TRUE(std::isfinite(BulgeFromSagitta(a, o, b)));
                EXPECT_TRUE(std::isfinite(BulgeFromCentre(o, a, b)));
                EXPECT_TRUE(std::isfinite(BulgeFromCentre(a, b, o)));
                EXPECT_TRUE(std::isfinite(CosBetweenVectors(a, b, o, b)));
                EXPECT_TRUE(std::isfinite(GetDirectionAngle(a, b)));
                TCadFrame frame;
                GetArcFrame(a, frame, r, 0, 0);
                EXPECT_TRUE(std::isfinite(frame.Left) && std::isfinite(frame.Top));
                ArcMidPoint(a, f, 0, 0, r);
                EXPECT_TRUE(Finite(f));
                TCadPos pa = a;
                TCadPos pb = b;
                ClipSegmentToFrame(pa, pb, TCadFrame{3, 4, 3, 4});
                EXPECT_TRUE(Finite(pa) && Finite(pb));
                PointOnSegment(o, a, b);
                PointInTriangle(o, a, b, P(9, 9), 0.001);
            }
}
