#include "orvicad/core/CadLib.h"

#include "orvicad/core/CadProgress.h"
#include "orvicad/core/PosArray.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;
constexpr double HalfPi = std::numbers::pi / 2;

TCadFrame FrameOf(const TCadPos& a, const TCadPos& b) { return MakeFrame(a.X, a.Y, b.X, b.Y); }

// The exact direction of P1->P2 in (-pi, pi]. The constructions (bulge arcs, tangent points) use it;
// the tolerant membership tests use GetDirectionAngle.
double ExactDirection(const TCadPos& p1, const TCadPos& p2) { return std::atan2(p2.Y - p1.Y, p2.X - p1.X); }

TCadPos PolarPoint(const TCadPos& centre, double r, double angle) {
    return TCadPos{centre.X + r * std::cos(angle), centre.Y + r * std::sin(angle)};
}

// Keeps the first N of P1, P2 that pass Keep, moving a surviving second point into P1; returns how many.
template <typename Pred>
int32_t KeepPoints(TCadPos& p1, TCadPos& p2, int32_t n, Pred keep) {
    TCadPos pts[2] = {p1, p2};
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i)
        if (keep(pts[i]))
            pts[k++] = pts[i];
    if (k > 0)
        p1 = pts[0];
    if (k > 1)
        p2 = pts[1];
    return k;
}

// The direction test of the arcs: the direction Centre->P, normalised, within the normalised range.
bool DirectionInArc(const TCadPos& centre, const TCadPos& p, double start, double end) {
    return AngleInRange(NormalizeAngle(GetDirectionAngle(centre, p)), NormalizeAngle(start), NormalizeAngle(end));
}

// How many distinct points two candidates are: 1 when they agree within ε in X and Y.
int32_t CountDistinct(const TCadPos& p1, const TCadPos& p2) { return SamePos(p1, p2, CadEpsilon) ? 1 : 2; }

// The station of R along Q->P used by the tangent segments: |QR|, negative when R lies off the
// segment QP on Q's side.
double StationAlong(const TCadPos& r, const TCadPos& q, const TCadPos& p) {
    const double qp = Distance(q, p);
    const double qr = Distance(q, r);
    const double rp = Distance(r, p);
    if (qr + rp - qp >= CadEpsilon && qr <= rp)
        return -qr;
    return qr;
}

} // namespace

// --- points, vectors and angles

double Distance(const TCadPos& p1, const TCadPos& p2) {
    const double dx = p2.X - p1.X;
    const double dy = p2.Y - p1.Y;
    return std::sqrt(dx * dx + dy * dy);
}

double VectorLength(const TCadPos& v) { return std::sqrt(v.X * v.X + v.Y * v.Y); }

double CosBetweenVectors(const TCadPos& a1, const TCadPos& a2, const TCadPos& b1, const TCadPos& b2) {
    const TCadPos a{a2.X - a1.X, a2.Y - a1.Y};
    const TCadPos b{b2.X - b1.X, b2.Y - b1.Y};
    const double lengths = VectorLength(a) * VectorLength(b);
    // A zero-length vector has no direction: report it as perpendicular rather than as NaN.
    if (lengths == 0)
        return 0;
    return (a.X * b.X + a.Y * b.Y) / lengths;
}

double GetDirectionAngle(const TCadPos& p1, const TCadPos& p2) {
    const double dx = p2.X - p1.X;
    const double dy = p2.Y - p1.Y;
    double angle = HalfPi;
    if (CompareFloat(dx, 0, CadEpsilon) != 0)
        angle = std::atan(std::fabs(dy) / std::fabs(dx));
    if (dx < 0)
        angle = Pi - angle;
    if (dy < 0)
        angle = -angle;
    return angle;
}

double NormalizeAngle(double a) {
    const double m = std::fmod(std::fabs(a), TwoPi);
    double r = a >= 0 ? m : TwoPi - m;
    // A negative whole turn (or an angle a hair below one) would give 2pi itself.
    if (r >= TwoPi)
        r -= TwoPi;
    return r;
}

double WrapAngleOnce(double a) {
    if (a > TwoPi)
        a -= TwoPi;
    if (a < 0)
        a += TwoPi;
    return a;
}

bool AngleInRange(double a, double start, double end) {
    if (a >= start)
        return start >= end || end - start <= CadEpsilon || a <= end || a - end <= CadEpsilon;
    if (a - end >= 1e-10)
        return false;
    return start >= end || end - start < 1e-10;
}

bool AngleInSweep(double a, double start, double end) {
    return WrapAngleOnce(a - start) < WrapAngleOnce(end - start);
}

void OffsetPoint(const TCadPos& p1, const TCadPos& p2, TCadPos& r, double along, double side) {
    const double dx = p2.X - p1.X;
    const double dy = p2.Y - p1.Y;
    const double l = Hypot(dx, dy);
    if (l == 0)
        throw EAssertionFailed(QStringLiteral("OffsetPoint: the two points coincide"));
    const double ux = dx / l;
    const double uy = dy / l;
    r = TCadPos{p1.X + along * ux + side * uy, p1.Y + along * uy - side * ux};
}

void RotateVector(const TCadPos& v, TCadPos& r, double a) {
    const double c = std::cos(a);
    const double s = std::sin(a);
    r = TCadPos{c * v.X - s * v.Y, s * v.X + c * v.Y};
}

void RotatePoint(const TCadPos& centre, const TCadPos& p, TCadPos& r, double a) {
    TCadPos v;
    RotateVector(TCadPos{p.X - centre.X, p.Y - centre.Y}, v, a);
    r = TCadPos{centre.X + v.X, centre.Y + v.Y};
}

void OrderDoubles(double& a, double& b) {
    if (a > b)
        std::swap(a, b);
}

void OrderIntegers(int32_t& a, int32_t& b) {
    if (a > b)
        std::swap(a, b);
}

void OrderIntegers3(int32_t& a, int32_t& b, int32_t& c) {
    OrderIntegers(a, b);
    OrderIntegers(a, c);
    OrderIntegers(b, c);
}

// --- lines

double PointLineDeviation(const TCadPos& p, const TLineEq& line) {
    const double d = line.A * p.X + line.B * p.Y + line.C;
    return line.C > 0 ? -d : d;
}

void IntersectLineEquations(const TLineEq& l1, const TLineEq& l2, TCadPos& p) {
    const double d = l1.A * l2.B - l2.A * l1.B;
    if (d == 0)
        throw EAssertionFailed(QStringLiteral("IntersectLineEquations: the lines are parallel"));
    p = TCadPos{(l1.B * l2.C - l2.B * l1.C) / d, (l1.C * l2.A - l2.C * l1.A) / d};
}

bool IntersectLines(const TLineEq& l1, const TLineEq& l2, TCadPos& p, double eps) {
    const double d = l1.A * l2.B - l2.A * l1.B;
    if (!(std::fabs(d) >= eps) || d == 0)
        return false;
    p = TCadPos{(l1.B * l2.C - l2.B * l1.C) / d, (l1.C * l2.A - l2.C * l1.A) / d};
    return true;
}

void PerpendicularLine(const TLineEq& line, const TCadPos& p, TLineEq& l2) {
    l2 = TLineEq{-line.B, line.A, line.B * p.X - line.A * p.Y};
}

bool PerpendicularFoot(const TCadPos& p1, const TCadPos& p2, const TCadPos& p, TCadPos& f) {
    TLineEq line;
    if (!LineEquationChecked(p1, p2, line))
        return false;
    TLineEq normal;
    PerpendicularLine(line, p, normal);
    return IntersectLines(line, normal, f, 1e-12);
}

bool PerpendicularFootOnSegment(const TCadPos& p1, const TCadPos& p2, const TCadPos& p, TCadPos& f) {
    return PerpendicularFoot(p1, p2, p, f) && PointInFrame(f, FrameOf(p1, p2));
}

bool ChordOffset(const TCadPos& p0, const TCadPos& p2, const TCadPos& p1, double& offset, double& station) {
    const double c = Distance(p0, p2);
    if (!(c >= CadEpsilon))
        return false;
    const double ux = (p2.X - p0.X) / c;
    const double uy = (p2.Y - p0.Y) / c;
    const double qx = p1.X - p0.X;
    const double qy = p1.Y - p0.Y;
    const double s = qx * ux + qy * uy;
    if (!(s > 0 && s < c))
        return false;
    station = s;
    // The component along the right normal (uy, -ux): positive on the right, negative on the left.
    offset = qx * uy - qy * ux;
    return true;
}

// --- segments and frames

bool IntersectSegments(const TCadPos& a1, const TCadPos& a2, const TCadPos& b1, const TCadPos& b2, TCadPos& p) {
    TLineEq la;
    TLineEq lb;
    if (!LineEquationChecked(a1, a2, la) || !LineEquationChecked(b1, b2, lb))
        return false;
    if (!IntersectLines(la, lb, p, 1e-12))
        return false;
    return PointInFrame(p, FrameOf(a1, a2)) && PointInFrame(p, FrameOf(b1, b2));
}

bool PointOnSegment(const TCadPos& p, const TCadPos& a, const TCadPos& b) {
    if (!PointInFrame(p, FrameOf(a, b)))
        return false;
    // Coincident ends have no line: the segment is its point, and the frame test has decided.
    if (a == b)
        return true;
    return CompareFloat(PointLineDeviation(p, LineEquation(a, b)), 0, CadEpsilon) == 0;
}

double TriangleArea(const TCadPos& p1, const TCadPos& p2, const TCadPos& p3) {
    return std::fabs((p1.X - p3.X) * (p2.Y - p3.Y) - (p1.Y - p3.Y) * (p2.X - p3.X)) / 2;
}

bool PointInTriangle(const TCadPos& p, const TCadPos& a, const TCadPos& b, const TCadPos& c, double eps) {
    if (a == b || b == c || c == a)
        return false;
    // With the weighted centre as the origin, the normalised deviation is negative inside every edge.
    const double ox = (a.X + b.X + 2 * c.X) / 4;
    const double oy = (a.Y + b.Y + 2 * c.Y) / 4;
    const TCadPos sp{p.X - ox, p.Y - oy};
    const TCadPos corners[3] = {{a.X - ox, a.Y - oy}, {b.X - ox, b.Y - oy}, {c.X - ox, c.Y - oy}};
    for (int i = 0; i < 3; ++i) {
        const TLineEq edge = LineEquation(corners[i], corners[(i + 1) % 3]);
        if (!(PointLineDeviation(sp, edge) <= eps))
            return false;
    }
    return true;
}

void UnionFrames(const TCadFrame& f1, const TCadFrame& f2, TCadFrame& r) {
    r = TCadFrame{std::min(f1.Left, f2.Left), std::min(f1.Bottom, f2.Bottom), std::max(f1.Right, f2.Right),
                  std::max(f1.Top, f2.Top)};
}

bool PointInFrame(const TCadPos& p, const TCadFrame& f) {
    return f.Left - CadEpsilon < p.X && p.X < f.Right + CadEpsilon && f.Bottom - CadEpsilon < p.Y &&
           p.Y < f.Top + CadEpsilon;
}

bool ClipSegmentToFrame(TCadPos& p1, TCadPos& p2, const TCadFrame& f) {
    auto outcode = [&f](const TCadPos& p) {
        int code = 0;
        if (p.X < f.Left)
            code |= 8;
        if (p.X > f.Right)
            code |= 4;
        if (p.Y > f.Top)
            code |= 2;
        if (p.Y < f.Bottom)
            code |= 1;
        return code;
    };
    const int c1 = outcode(p1);
    const int c2 = outcode(p2);
    if ((c1 & c2) != 0)
        return false;
    if (c1 == 0 && c2 == 0)
        return true;
    const double dx = p2.X - p1.X;
    const double dy = p2.Y - p1.Y;
    // Moves an outside end onto the first side of its code that the segment meets inside the frame.
    auto moveEnd = [&](TCadPos& p, int code) {
        if (code == 0)
            return true;
        const auto tryX = [&](double x) {
            if (dx == 0)
                return false;
            const double y = p.Y + (x - p.X) * dy / dx;
            if (!(f.Bottom - CadEpsilon < y && y < f.Top + CadEpsilon))
                return false;
            p = TCadPos{x, y};
            return true;
        };
        const auto tryY = [&](double y) {
            if (dy == 0)
                return false;
            const double x = p.X + (y - p.Y) * dx / dy;
            if (!(f.Left - CadEpsilon < x && x < f.Right + CadEpsilon))
                return false;
            p = TCadPos{x, y};
            return true;
        };
        return ((code & 8) != 0 && tryX(f.Left)) || ((code & 4) != 0 && tryX(f.Right)) ||
               ((code & 2) != 0 && tryY(f.Top)) || ((code & 1) != 0 && tryY(f.Bottom));
    };
    const bool ok1 = moveEnd(p1, c1);
    const bool ok2 = moveEnd(p2, c2);
    return ok1 && ok2;
}

bool SegmentIntersectsFrame(const TCadPos& p1, const TCadPos& p2, const TCadFrame& f) {
    TCadPos a = p1;
    TCadPos b = p2;
    return ClipSegmentToFrame(a, b, f);
}

void GetPointsFrame(const TCadPos* points, int32_t high, TCadFrame& f) {
    if (points == nullptr || high < 0)
        return;
    TCadFrame r{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (int32_t i = 1; i <= high; ++i) {
        r.Left = std::min(r.Left, points[i].X);
        r.Right = std::max(r.Right, points[i].X);
        r.Bottom = std::min(r.Bottom, points[i].Y);
        r.Top = std::max(r.Top, points[i].Y);
    }
    f = r;
}

void GetPosArrayFrame(const TPosArray* a, TCadFrame& f) {
    if (a == nullptr || a->RowCount() == 0)
        return;
    const TCadPos first = a->GetPos(0);
    TCadFrame r{first.X, first.Y, first.X, first.Y};
    for (int32_t i = 1; i < a->RowCount(); ++i) {
        const TCadPos p = a->GetPos(i);
        r.Left = std::min(r.Left, p.X);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::min(r.Bottom, p.Y);
        r.Top = std::max(r.Top, p.Y);
    }
    f = r;
}

// --- polygons

TPointClass ClassifyPoint(const TCadPos& org, const TCadPos& dest, const TCadPos& p) {
    const TCadPos e{dest.X - org.X, dest.Y - org.Y};
    const TCadPos q{p.X - org.X, p.Y - org.Y};
    const double s = e.X * q.Y - q.X * e.Y;
    if (s > 1e-6)
        return pcLeft;
    if (s < -1e-6)
        return pcRight;
    if (e.X * q.X < -1e-6 || e.Y * q.Y < -1e-6)
        return pcBehind;
    if (VectorLength(e) < VectorLength(q))
        return pcBeyond;
    if (SamePos(org, p, CadEpsilon))
        return pcOrigin;
    if (SamePos(dest, p, CadEpsilon))
        return pcDestination;
    return pcBetween;
}

TEdgeCrossing EdgeCrossing(const TCadPos& p, const TCadPos& org, const TCadPos& dest, double eps) {
    switch (ClassifyPoint(org, dest, p)) {
    case pcLeft:
        return CompareFloat(org.Y, p.Y, eps) < 0 && CompareFloat(p.Y, dest.Y, eps) <= 0 ? ecCrossing
                                                                                         : ecInessential;
    case pcRight:
        return CompareFloat(dest.Y, p.Y, eps) < 0 && CompareFloat(p.Y, org.Y, eps) <= 0 ? ecCrossing
                                                                                         : ecInessential;
    case pcBetween:
    case pcOrigin:
    case pcDestination:
        return ecTouching;
    case pcBeyond:
    case pcBehind:
        break;
    }
    return ecInessential;
}

int32_t PointInPolygon(const TCadPos& p, const TPosArray* a) {
    if (a == nullptr)
        return 0;
    const int32_t n = a->RowCount();
    bool odd = false;
    for (int32_t i = 0; i < n; ++i) {
        const TCadPos org = a->GetPos(i == 0 ? n - 1 : i - 1);
        const TCadPos dest = a->GetPos(i);
        switch (EdgeCrossing(p, org, dest, 0)) {
        case ecTouching:
            return 2;
        case ecCrossing:
            odd = !odd;
            break;
        case ecInessential:
            break;
        }
    }
    return odd ? 0 : 1;
}

bool PointInPolygonByCrossings(const TCadPos& p, const TPosArray* a) {
    if (a == nullptr)
        return true;
    const int32_t n = a->RowCount();
    bool odd = false;
    for (int32_t i = 0; i < n; ++i) {
        const TCadPos org = a->GetPos(i == 0 ? n - 1 : i - 1);
        const TCadPos dest = a->GetPos(i);
        const double lower = std::min(org.Y, dest.Y);
        const double upper = std::max(org.Y, dest.Y);
        if (upper - lower < CadEpsilon)
            continue;
        if (p.Y > lower && p.Y <= upper) {
            const double x = org.X + (p.Y - org.Y) * (dest.X - org.X) / (dest.Y - org.Y);
            if (x < p.X)
                odd = !odd;
        }
    }
    return odd;
}

namespace {

// PointInPolygonByCrossings over a list of positions: the same crossing rule, edge by edge.
bool InsideByCrossings(const TCadPos& p, const std::vector<TCadPos>& poly) {
    const size_t n = poly.size();
    bool odd = false;
    for (size_t i = 0; i < n; ++i) {
        const TCadPos& org = poly[i == 0 ? n - 1 : i - 1];
        const TCadPos& dest = poly[i];
        const double lower = std::min(org.Y, dest.Y);
        const double upper = std::max(org.Y, dest.Y);
        if (upper - lower < CadEpsilon)
            continue;
        if (p.Y > lower && p.Y <= upper) {
            const double x = org.X + (p.Y - org.Y) * (dest.X - org.X) / (dest.Y - org.Y);
            if (x < p.X)
                odd = !odd;
        }
    }
    return odd;
}

} // namespace

double PolygonAreaByEars(const TPosArray& a) {
    const int32_t count = a.RowCount();
    if (count < 3)
        return 0;
    if (count == 3)
        return TriangleArea(a.GetPos(0), a.GetPos(1), a.GetPos(2));
    TPosArray cleaned;
    cleaned.SetCapacity(count);
    for (int32_t i = 0; i < count; ++i)
        cleaned.AddPos(a.GetPos(i));
    cleaned.SetClosed(false);
    cleaned.RemoveCollinear();
    std::vector<TCadPos> poly(size_t(cleaned.RowCount()));
    for (size_t i = 0; i < poly.size(); ++i)
        poly[i] = cleaned.GetPos(int32_t(i));
    double area = 0;
    // The search for the next ear starts at the vertex before the last one cut, whose triangle has just
    // changed, and goes once round the polygon: starting again at the first vertex after every cut made
    // long outlines with many steps (a concrete bed under a long pipe) cost the cube of their size.
    size_t start = 0;
    while (poly.size() > 3) {
        const size_t n = poly.size();
        bool cut = false;
        for (size_t s = 0; s < n && !cut; ++s) {
            const size_t i = (start + s) % n;
            const size_t prev = i == 0 ? n - 1 : i - 1;
            const size_t next = i == n - 1 ? 0 : i + 1;
            const TCadPos pp = poly[prev];
            const TCadPos pi = poly[i];
            const TCadPos pn = poly[next];
            const TCadPos m{(pp.X + pi.X + 2 * pn.X) / 4, (pp.Y + pi.Y + 2 * pn.Y) / 4};
            if (!InsideByCrossings(m, poly))
                continue;
            bool ear = true;
            for (size_t j = n; j-- > 0 && ear;)
                if (j != prev && j != i && j != next && PointInTriangle(poly[j], pp, pi, pn, 0))
                    ear = false;
            if (!ear)
                continue;
            area += TriangleArea(pn, pi, pp);
            poly.erase(poly.begin() + std::ptrdiff_t(i));
            start = (i + n - 2) % (n - 1);
            cut = true;
        }
        if (!cut)
            return -1;
    }
    // Dropping collinear points may leave fewer than three: nothing more to add then.
    if (poly.size() == 3)
        area += TriangleArea(poly[0], poly[1], poly[2]);
    return area;
}

void RemoveFlatSegments(TPosArray* points, TPosArray* companion, bool showProgress, double tolerance) {
    if (points == nullptr)
        return;
    const int32_t count = points->RowCount();
    if (count < 3 || (companion != nullptr && companion->RowCount() != count))
        return;
    std::optional<TProgressGuard> progress; // closes the progress also when the scan is aborted
    if (showProgress) {
        ProgressCaption = QStringLiteral("Удаление плоских сегментов");
        progress.emplace(count - 1);
    }
    // A chord from P[i] may end at P[e] when every point between them lies closer than Tolerance to it
    // with its foot on the chord. The chord is lengthened one point at a time while a "sleeve" keeps
    // what the points passed so far allow, so each step costs the same whatever the run's length:
    //  - point k at distance d from P[i] in direction a (relative to the run's first inner point)
    //    stays within Tolerance of a chord in direction a' exactly when d |sin(a' - a)| < Tolerance,
    //    so the directions left form the interval a +- asin(Tolerance / d), and the sleeve is the
    //    intersection of those intervals;
    //  - the foot of every passed point falls on the chord when the chord is longer than the farthest
    //    of them and its direction is within a right angle of theirs.
    const auto pos = [points](int32_t k) { return points->GetPos(k); };
    std::vector<int32_t> kept;
    kept.reserve(size_t(count));
    int32_t i = 0;
    while (i < count - 2) {
        if (showProgress)
            SetProgress(i, count - 2);
        const TCadPos origin = pos(i);
        const TCadPos first = pos(i + 1);
        const double rx = first.X - origin.X, ry = first.Y - origin.Y;
        // The direction of P[k] from P[i] relative to the first inner point, and its distance.
        const auto polar = [&](int32_t k, double& angle, double& distance) {
            const TCadPos p = pos(k);
            const double vx = p.X - origin.X, vy = p.Y - origin.Y;
            angle = std::atan2(rx * vy - ry * vx, rx * vx + ry * vy);
            distance = std::hypot(vx, vy);
        };
        double low = -std::numeric_limits<double>::infinity();
        double high = std::numeric_limits<double>::infinity();
        double farthest = 0;
        int32_t end = i + 1; // the farthest chord end accepted so far (i + 1: none)
        for (int32_t e = i + 2; e < count && (e == i + 2 || e < count - 2); ++e) {
            double angle = 0, distance = 0;
            polar(e - 1, angle, distance);
            if (!(distance >= CadEpsilon))
                break;
            const double half = distance > tolerance ? std::asin(tolerance / distance) : std::numbers::pi / 2;
            low = std::max(low, angle - half);
            high = std::min(high, angle + half);
            farthest = std::max(farthest, distance);
            polar(e, angle, distance);
            if (!(low < angle && angle < high && distance > farthest && distance >= CadEpsilon))
                break;
            end = e;
        }
        kept.push_back(i);
        i = end;
    }
    for (; i < count; ++i)
        kept.push_back(i);
    auto thin = [&kept](TPosArray* a) {
        TPosArray result;
        result.SetCapacity(static_cast<int32_t>(kept.size()));
        for (const int32_t k : kept)
            result.AddPos(a->GetPos(k));
        a->Assign(&result);
    };
    thin(points);
    if (companion != nullptr)
        thin(companion);
}

// --- circles and arcs

int32_t IntersectLineCircle(const TCadPos& centre, const TLineEq& line, TCadPos& p1, TCadPos& p2, double r) {
    const double a = line.A;
    const double b = line.B;
    const double c = line.C;
    if (std::fabs(a) < 1e-10 && std::fabs(b) < 1e-10)
        return 0;
    if (std::fabs(a) < 1e-10) {
        const double y = -c / b;
        const double disc = r * r - (y - centre.Y) * (y - centre.Y);
        if (!(disc >= 0))
            return 0;
        const double s = std::sqrt(disc);
        p1 = TCadPos{centre.X + s, y};
        p2 = TCadPos{centre.X - s, y};
    } else if (std::fabs(b) < 1e-10) {
        const double x = -c / a;
        const double disc = r * r - (x - centre.X) * (x - centre.X);
        if (!(disc >= 0))
            return 0;
        const double s = std::sqrt(disc);
        p1 = TCadPos{x, centre.Y + s};
        p2 = TCadPos{x, centre.Y - s};
    } else {
        // Solved about the centre (u = X - Xc, v = Y - Yc) so that far coordinates lose no digits: the
        // line there is A*u + B*v + k = 0.
        const double k = a * centre.X + b * centre.Y + c;
        const double qa = a * a + b * b;
        if (std::fabs(a) >= 0.01) {
            // v = -(A*u + k) / B
            const double qb = 2 * a * k;
            const double qc = k * k - r * r * b * b;
            const double disc = qb * qb - 4 * qa * qc;
            if (!(disc >= 0))
                return 0;
            const double s = std::sqrt(disc);
            const double u1 = (-qb + s) / (2 * qa);
            const double u2 = (-qb - s) / (2 * qa);
            p1 = TCadPos{centre.X + u1, centre.Y - (a * u1 + k) / b};
            p2 = TCadPos{centre.X + u2, centre.Y - (a * u2 + k) / b};
        } else {
            // u = -(B*v + k) / A
            const double qb = 2 * b * k;
            const double qc = k * k - r * r * a * a;
            double disc = qb * qb - 4 * qa * qc;
            if (std::fabs(disc) < 1e-10)
                disc = 0;
            if (!(disc >= 0))
                return 0;
            const double s = std::sqrt(disc);
            const double v1 = (-qb + s) / (2 * qa);
            const double v2 = (-qb - s) / (2 * qa);
            p1 = TCadPos{centre.X - (b * v1 + k) / a, centre.Y + v1};
            p2 = TCadPos{centre.X - (b * v2 + k) / a, centre.Y + v2};
        }
    }
    return CountDistinct(p1, p2);
}

int32_t IntersectLineArc(const TCadPos& centre, const TLineEq& line, TCadPos& p1, TCadPos& p2, double r,
                         double start, double end) {
    const int32_t n = IntersectLineCircle(centre, line, p1, p2, r);
    return KeepPoints(p1, p2, n, [&](const TCadPos& p) { return DirectionInArc(centre, p, start, end); });
}

int32_t CirclePointsToward(const TCadPos& centre, const TCadPos& p, TCadPos& p1, TCadPos& p2, double r) {
    if (p == centre)
        return 0;
    const double dx = p.X - centre.X;
    const double dy = p.Y - centre.Y;
    const double l = Hypot(dx, dy);
    // P1 on the side of P, P2 opposite.
    p1 = TCadPos{centre.X + r * dx / l, centre.Y + r * dy / l};
    p2 = TCadPos{centre.X - r * dx / l, centre.Y - r * dy / l};
    return CountDistinct(p1, p2);
}

int32_t ArcPointsToward(const TCadPos& centre, const TCadPos& p, TCadPos& p1, TCadPos& p2, double r,
                        double start, double end) {
    const int32_t n = CirclePointsToward(centre, p, p1, p2, r);
    return KeepPoints(p1, p2, n, [&](const TCadPos& q) { return DirectionInArc(centre, q, start, end); });
}

int32_t IntersectCircles(const TCadPos& c1, const TCadPos& c2, TCadPos& p1, TCadPos& p2, double r1, double r2) {
    // Worked about the first centre. The radical line h*X + e*Y = d is the difference of the two circle
    // equations; it is intersected with the first circle X^2 + Y^2 = R1^2.
    const double x2 = c2.X - c1.X;
    const double y2 = c2.Y - c1.Y;
    const double e = 2 * y2;
    const double h = 2 * x2;
    const double d = r1 * r1 - r2 * r2 + x2 * x2 + y2 * y2;
    const double qa = e * e + h * h;
    // Solving in X (Y from the line) and in Y (X from the line).
    const double mx = -2 * h * d;
    const double my = -2 * e * d;
    double ux = mx * mx - 4 * qa * (d * d - r1 * r1 * e * e);
    double uy = my * my - 4 * qa * (d * d - r1 * r1 * h * h);
    if (std::fabs(ux) < 1e-4)
        ux = 0;
    if (std::fabs(uy) < 1e-4)
        uy = 0;
    if (ux >= 0 && e != 0) {
        const double s = std::sqrt(ux);
        const double xa = (-mx - s) / (2 * qa);
        const double xb = (-mx + s) / (2 * qa);
        p1 = TCadPos{c1.X + xa, c1.Y + (d - h * xa) / e};
        p2 = TCadPos{c1.X + xb, c1.Y + (d - h * xb) / e};
    } else if (uy >= 0 && h != 0) {
        const double s = std::sqrt(uy);
        const double ya = (-my - s) / (2 * qa);
        const double yb = (-my + s) / (2 * qa);
        p1 = TCadPos{c1.X + (d - e * ya) / h, c1.Y + ya};
        p2 = TCadPos{c1.X + (d - e * yb) / h, c1.Y + yb};
    } else {
        return 0;
    }
    return CountDistinct(p1, p2);
}

int32_t IntersectArcs(const TCadPos& c1, const TCadPos& c2, TCadPos& p1, TCadPos& p2, double r1, double start1,
                      double end1, double r2, double start2, double end2) {
    const int32_t n = IntersectCircles(c1, c2, p1, p2, r1, r2);
    return KeepPoints(p1, p2, n, [&](const TCadPos& p) {
        return DirectionInArc(c1, p, start1, end1) && DirectionInArc(c2, p, start2, end2);
    });
}

bool PointAngleInArc(const TCadPos& centre, const TCadPos& p, double start, double end) {
    return DirectionInArc(centre, p, start, end);
}

bool PointOnCircle(const TCadPos& centre, const TCadPos& p, double r) {
    const double dx = p.X - centre.X;
    const double dy = p.Y - centre.Y;
    return std::fabs(dx * dx + dy * dy - r * r) < 0.002 * std::fabs(r);
}

bool PointOnArc(const TCadPos& centre, const TCadPos& p, double r, double start, double end) {
    return PointOnCircle(centre, p, r) && PointAngleInArc(centre, p, start, end);
}

bool CircleTangentPoints(const TCadPos& centre, const TCadPos& p, TCadPos& t1, TCadPos& t2, double r) {
    const double dx = centre.X - p.X;
    const double dy = centre.Y - p.Y;
    const double dd = dx * dx + dy * dy;
    const double d = std::sqrt(dd);
    const double tt = dd - r * r;
    if (!(tt >= 0))
        return false;
    const double t = std::sqrt(tt);
    if (!(t < d))
        return false;
    // The angle at P between the direction to the centre and a tangent.
    const double phi = std::asin(std::clamp(r / d, -1.0, 1.0));
    const double alpha = ExactDirection(p, centre);
    t1 = PolarPoint(p, t, alpha - phi);
    t2 = PolarPoint(p, t, alpha + phi);
    return true;
}

int32_t ArcTangentPoints(const TCadPos& centre, const TCadPos& p, TCadPos& t1, TCadPos& t2, double r, double start,
                         double end) {
    if (!CircleTangentPoints(centre, p, t1, t2, r))
        return 0;
    return KeepPoints(t1, t2, 2, [&](const TCadPos& q) { return DirectionInArc(centre, q, start, end); });
}

bool TangentSegmentAtPoint(const TCadPos& r, const TCadPos& q, const TCadPos& p, TCadPos& a, TCadPos& b,
                           double halfLength) {
    if (!(Distance(q, p) >= CadEpsilon))
        return false;
    const double s = StationAlong(r, q, p);
    OffsetPoint(q, p, a, s, halfLength);
    OffsetPoint(q, p, b, s, -halfLength);
    return true;
}

bool SegmentAlongLineAtPoint(const TCadPos& r, const TCadPos& q, const TCadPos& p, TCadPos& a, TCadPos& b,
                             double halfLength) {
    if (!(Distance(q, p) >= CadEpsilon))
        return false;
    const double s = StationAlong(r, q, p);
    OffsetPoint(q, p, a, s + halfLength, 0);
    OffsetPoint(q, p, b, s - halfLength, 0);
    return true;
}

int32_t CircleTangentAtPoint(const TCadPos& centre, const TCadPos& p, TCadPos& a, TCadPos& b, double r) {
    if (!PointOnCircle(centre, p, r))
        return 0;
    // A circle smaller than ε has no usable radius direction: no tangent then.
    return TangentSegmentAtPoint(p, p, centre, a, b, 10) ? 1 : 0;
}

int32_t ArcTangentAtPoint(const TCadPos& centre, const TCadPos& p, TCadPos& a, TCadPos& b, double r, double start,
                          double end) {
    if (!PointOnArc(centre, p, r, start, end))
        return 0;
    return TangentSegmentAtPoint(p, p, centre, a, b, 10) ? 1 : 0;
}

void ArcMidPoint(const TCadPos& centre, TCadPos& p, double start, double end, double r) {
    double m = (start + end) / 2;
    if (start > end)
        m += Pi;
    if (m > TwoPi)
        m -= TwoPi;
    p = PolarPoint(centre, r, m);
}

bool CircleBy3Points(const TCadPos& p1, const TCadPos& p2, const TCadPos& p3, double& r, double& cx, double& cy) {
    constexpr double tol = 1e-10;
    if (std::fabs(p1.X - p2.X) < tol && std::fabs(p2.X - p3.X) < tol)
        return false;
    if (std::fabs(p1.Y - p2.Y) < tol && std::fabs(p2.Y - p3.Y) < tol)
        return false;
    if (SamePos(p1, p2, tol) || SamePos(p2, p3, tol) || SamePos(p1, p3, tol))
        return false;
    // The circumcentre about P1.
    const double bx = p2.X - p1.X;
    const double by = p2.Y - p1.Y;
    const double qx = p3.X - p1.X;
    const double qy = p3.Y - p1.Y;
    const double det = 2 * (bx * qy - by * qx);
    // Three collinear points lie on no circle.
    if (det == 0)
        return false;
    const double b2 = bx * bx + by * by;
    const double q2 = qx * qx + qy * qy;
    const double ux = (qy * b2 - by * q2) / det;
    const double uy = (bx * q2 - qx * b2) / det;
    const double radius = std::sqrt(ux * ux + uy * uy);
    if (!std::isfinite(radius))
        return false;
    r = radius;
    cx = p1.X + ux;
    cy = p1.Y + uy;
    return true;
}

void GetArcFrame(const TCadPos& centre, TCadFrame& frame, double r, double start, double end) {
    if (r < 0) {
        r = -r;
        std::swap(start, end);
    }
    // A range of a whole turn (a full circle is stored from -pi to pi) would wrap onto a zero sweep.
    if (std::fabs(end - start) >= TwoPi) {
        frame = TCadFrame{centre.X - r, centre.Y - r, centre.X + r, centre.Y + r};
        return;
    }
    start = WrapAngleOnce(start);
    end = WrapAngleOnce(end);
    const TCadPos ps = PolarPoint(centre, r, start);
    const TCadPos pe = PolarPoint(centre, r, end);
    TCadFrame f = MakeFrame(ps.X, ps.Y, pe.X, pe.Y);
    if (AngleInSweep(0, start, end))
        f.Right = std::max(f.Right, centre.X + r);
    if (AngleInSweep(HalfPi, start, end))
        f.Top = std::max(f.Top, centre.Y + r);
    if (AngleInSweep(Pi, start, end))
        f.Left = std::min(f.Left, centre.X - r);
    if (AngleInSweep(3 * HalfPi, start, end))
        f.Bottom = std::min(f.Bottom, centre.Y - r);
    frame = f;
}

// --- bulges

bool BulgeToArc(const TCadPos& p1, const TCadPos& p2, TCadPos& centre, double& start, double& end, double& r,
                double b) {
    if (b == 0 || !std::isfinite(b))
        return false;
    const double c = Distance(p1, p2);
    if (!(c >= CadEpsilon))
        return false;
    const double radius = std::fabs(c * (b * b + 1) / (4 * b));
    // Distance of the centre from the chord's middle along the left normal of P1->P2.
    const double f = c * (1 - b * b) / (4 * b);
    // A bulge so close to 0 (or so large) that the arc overflows is no arc.
    if (!std::isfinite(radius) || !std::isfinite(f))
        return false;
    const TCadPos cen{(p1.X + p2.X) / 2 - f * (p2.Y - p1.Y) / c, (p1.Y + p2.Y) / 2 + f * (p2.X - p1.X) / c};
    const double angle = std::atan(2 * f / c);
    double s;
    double e;
    if (b > 0) {
        s = ExactDirection(cen, p1);
        e = s + (Pi - 2 * angle);
    } else {
        s = ExactDirection(cen, p2);
        e = s + (2 * angle + Pi);
    }
    centre = cen;
    r = radius;
    start = NormalizeAngle(s);
    end = NormalizeAngle(e);
    return true;
}

double BulgeFromSagitta(const TCadPos& p1, const TCadPos& q, const TCadPos& p2) {
    const double dx = p2.X - p1.X;
    const double dy = p2.Y - p1.Y;
    const double c2 = dx * dx + dy * dy;
    if (c2 == 0)
        return 0;
    // 2h/c with h = -cross/c, the cross product being positive on the left.
    const double cross = dx * (q.Y - p1.Y) - dy * (q.X - p1.X);
    const double bulge = -2 * cross / c2;
    return std::isfinite(bulge) ? bulge : 0;
}

double BulgeFromCentre(const TCadPos& centre, const TCadPos& p1, const TCadPos& p2) {
    const double half = Distance(p1, p2) / 2;
    if (!(half >= CadEpsilon))
        return 0;
    const double r = Distance(centre, p1);
    if (!(r >= CadEpsilon))
        return 0;
    if (!(std::fabs(Distance(centre, p2) - r) <= 10 * CadEpsilon))
        return 0;
    // P2 may lie up to 10ε off the circle, so the half chord may exceed R: that is a half circle.
    const double s = r - std::sqrt(std::max(r * r - half * half, 0.0));
    const double bulge = s / half;
    // The minor arc turns clockwise when the centre lies on the right of P1->P2.
    const double cross = (p2.X - p1.X) * (centre.Y - p1.Y) - (p2.Y - p1.Y) * (centre.X - p1.X);
    return cross < 0 ? -bulge : bulge;
}

// --- clothoid

void ClothoidSeries(double a2, double l, double& x, double& y, double& tau) {
    if (a2 == 0)
        throw EAssertionFailed(QStringLiteral("ClothoidSeries: the clothoid parameter is 0"));
    const double t = l * l / a2;
    const double t2 = t * t;
    const double t4 = t2 * t2;
    const double t6 = t4 * t2;
    const double t8 = t4 * t4;
    const double t10 = t8 * t2;
    tau = t / 2;
    x = l * (1 - t2 / 40 + t4 / 3456 - t6 / 599040 + t8 / 175462400 - t10 / 78028800000.0);
    y = l * t *
        (1.0 / 6 - t2 / 336 + t4 / 42240 - t6 / 9676800 + t8 / 3529728000.0 - t10 / 1880064000000.0);
}

void ClothoidLocalOffsetPoint(double d, double l, double a2, double& x, double& y) {
    double cx;
    double cy;
    double tau;
    ClothoidSeries(a2, l, cx, cy, tau);
    x = cx - d * std::sin(tau);
    y = cy + d * std::cos(tau);
}

void ClothoidPoint(double theta0, double x0, double y0, double a2, double l, double& x, double& y, double& theta) {
    double lx;
    double ly;
    double tau;
    ClothoidSeries(a2, l, lx, ly, tau);
    const double c = std::cos(theta0);
    const double s = std::sin(theta0);
    x = x0 + c * lx - s * ly;
    y = y0 + s * lx + c * ly;
    theta = theta0 + tau;
}

void ClothoidOffsetPoint(double d, double l, double theta0, double x0, double y0, double a2, double& x, double& y) {
    double lx;
    double ly;
    ClothoidLocalOffsetPoint(d, l, a2, lx, ly);
    const double c = std::cos(theta0);
    const double s = std::sin(theta0);
    x = x0 + c * lx - s * ly;
    y = y0 + s * lx + c * ly;
}

bool ClothoidBetweenNormals(double l1, double l2, const TCadPos& p, double theta0, double x0, double y0, double a2) {
    const double a = l2 - CadEpsilon / 2;
    const double b = l1 + CadEpsilon / 2;
    auto at = [&](double d, double l) {
        TCadPos q;
        ClothoidOffsetPoint(d, l, theta0, x0, y0, a2, q.X, q.Y);
        return q;
    };
    // Everything is taken relative to the centre-line point halfway, which lies between the normals.
    const TCadPos o = at(0, (a + b) / 2);
    auto rel = [&o](const TCadPos& q) { return TCadPos{q.X - o.X, q.Y - o.Y}; };
    const TLineEq normalA = LineEquation(rel(at(-1, a)), rel(at(1, a)));
    const TLineEq normalB = LineEquation(rel(at(-1, b)), rel(at(1, b)));
    const TCadPos q = rel(p);
    return PointLineDeviation(q, normalA) < 0 && PointLineDeviation(q, normalB) < 0;
}

int32_t ProjectPointOnClothoid(double& l, double& d, const TCadPos& p, double lMax, double lMin, double theta0,
                               double x0, double y0, double a2) {
    if (!(lMax > lMin) || !ClothoidBetweenNormals(lMax, lMin, p, theta0, x0, y0, a2))
        return 0;
    double m = (lMax + lMin) / 2;
    while (lMax - lMin > CadEpsilon / 2) {
        m = (lMax + lMin) / 2;
        // Far stations may leave no representable middle: the range cannot shrink any further.
        if (!(m > lMin && m < lMax))
            break;
        if (ClothoidBetweenNormals(m, lMin, p, theta0, x0, y0, a2))
            lMax = m;
        else
            lMin = m;
    }
    TCadPos f;
    double theta;
    ClothoidPoint(theta0, x0, y0, a2, m, f.X, f.Y, theta);
    double dist = Distance(p, f);
    TCadPos minus;
    TCadPos plus;
    ClothoidOffsetPoint(-dist, m, theta0, x0, y0, a2, minus.X, minus.Y);
    ClothoidOffsetPoint(dist, m, theta0, x0, y0, a2, plus.X, plus.Y);
    if (Distance(p, minus) < Distance(p, plus))
        dist = -dist;
    l = m;
    d = dist;
    return 1;
}

int32_t ClothoidTangentAtPoint(double theta0, double x0, double y0, double a2, double lMax, double lMin,
                               const TCadPos& p, TCadPos& a, TCadPos& b) {
    double l;
    double d;
    if (ProjectPointOnClothoid(l, d, p, lMax, lMin, theta0, x0, y0, a2) == 0)
        return 0;
    TCadPos f;
    double theta;
    ClothoidPoint(theta0, x0, y0, a2, l, f.X, f.Y, theta);
    const TCadPos ahead{f.X + std::cos(theta), f.Y + std::sin(theta)};
    return SegmentAlongLineAtPoint(f, f, ahead, a, b, 10) ? 1 : 0;
}

// --- text helpers

void ExtractToken(const QString& text, QChar delimiter, int32_t& pos, QString& token) {
    const int32_t n = static_cast<int32_t>(text.size());
    if (pos < 1)
        pos = 1;
    while (pos <= n && text[pos - 1].unicode() <= 32)
        ++pos;
    const int32_t first = pos;
    while (pos <= n && text[pos - 1] != delimiter)
        ++pos;
    token = text.mid(first - 1, pos - first);
}

int32_t ParseRGB(const QString& text) {
    if (text.isEmpty())
        return -1;
    int32_t pos = 1;
    QString token;
    uint32_t parts[3];
    for (uint32_t& part : parts) {
        ExtractToken(text, QLatin1Char(','), pos, token);
        part = static_cast<uint32_t>(StrToInt(token));
        ++pos;
    }
    // Out-of-range parts wrap as 32-bit arithmetic does; they never overflow into undefined behaviour.
    return static_cast<int32_t>(parts[0] + 256u * parts[1] + 65536u * parts[2]);
}
