/*
 * Decides orientation and in-circle signs in plain doubles first, falling back to exact expansions
 * when the rounding bound leaves the sign open, and builds and edits a triangle mesh on those
 * signs. Slot t owns entries 3t to 3t+2 of FV, FN and FC; entry i of FN and FC belongs to the side
 * opposite corner i. The extra point FInf closes the mesh outside the hull, so a walk around a
 * point returns to its start. Build has to succeed before segments are entered or points removed,
 * and both of those edits find their triangles through FCorner.
 */
#include "orvicad/surface/SfcDelaunay.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// --- exact arithmetic on expansions: sums of doubles that do not overlap, in increasing magnitude, zero
// parts left out (an expansion of zero is the one part 0).

constexpr double Epsilon = std::numeric_limits<double>::epsilon() / 2; // 2^-53
constexpr double Splitter = 134217729.0;                               // 2^27 + 1
// Bounds of the rounding error of the plain double evaluations (relative to the sums of magnitudes).
constexpr double OrientBound = (3.0 + 16.0 * Epsilon) * Epsilon;
// Both bounds multiply a sum of magnitudes, not the determinant itself, because cancellation can
// leave a tiny determinant carrying the full error of its large terms.
constexpr double InCircleBound = (10.0 + 96.0 * Epsilon) * Epsilon;

// X is the rounded sum and Y the error lost in it, so X + Y equals A + B exactly, whichever is
// larger. With A = 2^53 and B = 1, X rounds to 2^53, bv is 0 and Y comes out as 1. The steps have
// to run as written: algebraic simplification by the compiler would turn Y into 0.
inline void TwoSum(double a, double b, double& x, double& y) {
    x = a + b;
    const double bv = x - a;
    const double av = x - bv;
    y = (a - av) + (b - bv);
}

// The same for A - B: X is the rounded difference and Y what rounding lost, so the pair stands for
// the difference without error.
inline void TwoDiff(double a, double b, double& x, double& y) {
    x = a - b;
    const double bv = a - x;
    const double av = x + bv;
    y = (a - av) + (bv - b);
}

// Cuts A into two halves with hi + lo == A, each short enough that a product of two halves fits a
// double without rounding. TwoProduct depends on that.
inline void Split(double a, double& hi, double& lo) {
    const double c = Splitter * a;
    const double big = c - a;
    hi = c - big;
    lo = a - hi;
}

// X is the rounded product and Y its error. The four partial products of the halves are taken away
// from X, largest first, and what remains with the sign turned is the part that rounding dropped.
inline void TwoProduct(double a, double b, double& x, double& y) {
    x = a * b;
    double ahi, alo, bhi, blo;
    Split(a, ahi, alo);
    Split(b, bhi, blo);
    const double e1 = x - ahi * bhi;
    const double e2 = e1 - alo * bhi;
    const double e3 = e2 - ahi * blo;
    y = alo * blo - e3;
}

// H = E + F (H must not be E or F); answers H's length.
int Sum(const double* e, int en, const double* f, int fn, double* h) {
    // Merges the two inputs by magnitude, smallest part first, and carries the running sum in q.
    // Each addition's error goes out as a finished part, which keeps H in increasing order; H
    // needs room for en + fn parts.
    int i = 0, j = 0, k = 0;
    auto next = [&] {
        if (j >= fn || (i < en && std::fabs(e[i]) < std::fabs(f[j])))
            return e[i++];
        return f[j++];
    };
    double q = next();
    while (i + j < en + fn) {
        double s, t;
        TwoSum(q, next(), s, t);
        q = s;
        if (t != 0)
            h[k++] = t;
    }
    // The carry is the largest part and so goes last. When everything cancelled, a single 0 is
    // written, so the length never drops to zero and Sign has a part to read.
    if (q != 0 || k == 0)
        h[k++] = q;
    return k;
}

// H = E x B (H must not be E).
int Scale(const double* e, int en, double b, double* h) {
    // Each part of E gives a product pair: the low half joins the carry first, then the high half
    // does, and the errors go out in between. That is at most two parts per part of E, so H needs
    // room for 2 * en.
    int k = 0;
    double q, t;
    TwoProduct(e[0], b, q, t);
    if (t != 0)
        h[k++] = t;
    for (int i = 1; i < en; ++i) {
        double p1, p0, s;
        TwoProduct(e[i], b, p1, p0);
        TwoSum(q, p0, s, t);
        if (t != 0)
            h[k++] = t;
        TwoSum(p1, s, q, t);
        if (t != 0)
            h[k++] = t;
    }
    if (q != 0 || k == 0)
        h[k++] = q;
    return k;
}

// An expansion in a fixed buffer.
template <int N> struct TExp {
    // Only the first Len entries hold values; the constructor sets just V[0], which makes a fresh
    // expansion a valid zero.
    double V[N];
    int Len = 1;
    TExp() { V[0] = 0; }
    // The last part outweighs the sum of those before it, so its sign is the sign of the whole.
    // The answer is that part's value, not +1 or -1; SignOf reduces it.
    double Sign() const { return V[Len - 1]; }
};

template <int N> TExp<N> Diff(double a, double b) {
    TExp<N> r;
    double x, y;
    TwoDiff(a, b, x, y);
    r.Len = 0;
    // The error goes in before the rounded difference to keep the increasing order. Equal inputs
    // leave both at 0, and the second test then stores the single 0.
    if (y != 0)
        r.V[r.Len++] = y;
    if (x != 0 || r.Len == 0)
        r.V[r.Len++] = x;
    return r;
}

template <int N, int A, int B> TExp<N> Add(const TExp<A>& a, const TExp<B>& b) {
    static_assert(N >= A + B);
    TExp<N> r;
    r.Len = Sum(a.V, a.Len, b.V, b.Len, r.V);
    return r;
}

template <int N, int A> TExp<N> Negate(const TExp<A>& a) {
    static_assert(N >= A);
    TExp<N> r;
    r.Len = a.Len;
    for (int i = 0; i < a.Len; ++i)
        r.V[i] = -a.V[i];
    return r;
}

// Scales A by each part of B and adds the results up. Each scaling gives up to 2A parts and there
// are up to B of them, hence the 2 * A * B bound. T takes each sum because Sum must not write over
// its input.
template <int N, int A, int B> TExp<N> Mul(const TExp<A>& a, const TExp<B>& b) {
    static_assert(N >= 2 * A * B);
    TExp<N> r, t;
    double part[2 * A];
    for (int j = 0; j < b.Len; ++j) {
        const int pn = Scale(a.V, a.Len, b.V[j], part);
        if (j == 0) {
            std::copy(part, part + pn, r.V);
            r.Len = pn;
        } else {
            t.Len = Sum(r.V, r.Len, part, pn, t.V);
            std::copy(t.V, t.V + t.Len, r.V);
            r.Len = t.Len;
        }
    }
    return r;
}

int SignOf(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// The buffer sizes follow the worst case: differences have 2 parts, their products 2 * 2 * 2 = 8,
// and the difference of two products 16.
int ExactOrientSlow(const TCadPos& a, const TCadPos& b, const TCadPos& c) {
    const auto acx = Diff<2>(a.X, c.X), acy = Diff<2>(a.Y, c.Y);
    const auto bcx = Diff<2>(b.X, c.X), bcy = Diff<2>(b.Y, c.Y);
    const auto l = Mul<8>(acx, bcy);
    const auto r = Mul<8>(acy, bcx);
    return SignOf(Add<16>(l, Negate<8>(r)).Sign());
}

// Expands the 3 x 3 determinant with D moved to the origin: each point's squared distance times
// the minor of the other two. Minors and distances take up to 16 parts, so a product takes 2 * 16
// * 16 = 512 and the three together 1536.
int ExactInCircleSlow(const TCadPos& a, const TCadPos& b, const TCadPos& c, const TCadPos& d) {
    const auto adx = Diff<2>(a.X, d.X), ady = Diff<2>(a.Y, d.Y);
    const auto bdx = Diff<2>(b.X, d.X), bdy = Diff<2>(b.Y, d.Y);
    const auto cdx = Diff<2>(c.X, d.X), cdy = Diff<2>(c.Y, d.Y);
    auto minor = [](const TExp<2>& px, const TExp<2>& py, const TExp<2>& qx, const TExp<2>& qy) {
        return Add<16>(Mul<8>(px, qy), Negate<8>(Mul<8>(qx, py)));
    };
    auto lift = [](const TExp<2>& x, const TExp<2>& y) { return Add<16>(Mul<8>(x, x), Mul<8>(y, y)); };
    const auto bc = minor(bdx, bdy, cdx, cdy);
    const auto ca = minor(cdx, cdy, adx, ady);
    const auto ab = minor(adx, ady, bdx, bdy);
    const auto ta = Mul<512>(lift(adx, ady), bc);
    const auto tb = Mul<512>(lift(bdx, bdy), ca);
    const auto tc = Mul<512>(lift(cdx, cdy), ab);
    return SignOf(Add<1536>(Add<1024>(ta, tb), tc).Sign());
}

} // namespace

// With A = (1, 0), B = (0, 1) and C at the origin, l is 1 and r is 0, so the first test answers
// +1. When l and r nearly cancel, neither test can settle the sign and the exact version decides.
int32_t ExactOrient(const TCadPos& a, const TCadPos& b, const TCadPos& c) {
    const double l = (a.X - c.X) * (b.Y - c.Y);
    const double r = (a.Y - c.Y) * (b.X - c.X);
    const double det = l - r;
    const double bound = OrientBound * (std::fabs(l) + std::fabs(r));
    if (det > bound)
        return 1;
    if (-det > bound)
        return -1;
    // An overflow or NaN fails both comparisons above and ends here. The answer is then 0, since
    // the expansions cannot work with such values either.
    if (!std::isfinite(det))
        return 0;
    return ExactOrientSlow(a, b, c);
}

// The sign holds for A, B, C in counter-clockwise order; with clockwise corners it is reversed, so
// callers pass the corners as the mesh stores them.
int32_t ExactInCircle(const TCadPos& a, const TCadPos& b, const TCadPos& c, const TCadPos& d) {
    const double adx = a.X - d.X, ady = a.Y - d.Y;
    const double bdx = b.X - d.X, bdy = b.Y - d.Y;
    const double cdx = c.X - d.X, cdy = c.Y - d.Y;
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double alift = adx * adx + ady * ady;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double blift = bdx * bdx + bdy * bdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double clift = cdx * cdx + cdy * cdy;
    const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    // The same terms as the determinant with their magnitudes added, so nothing cancels. It scales
    // the error bound to the size of the values that were rounded.
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
    const double bound = InCircleBound * permanent;
    if (det > bound)
        return 1;
    if (-det > bound)
        return -1;
    if (!std::isfinite(det))
        return 0;
    // Whole-number coordinates whose differences are below 2^12 (lattices, whole-metre grids) make
    // every step above exact: the differences, the products below 2^25 and the sums below 2^52.
    auto whole = [](double v) { return std::fabs(v) < 4503599627370496.0 && v == std::trunc(v); };
    auto small = [](double v) { return std::fabs(v) < 4096; };
    if (whole(a.X) && whole(a.Y) && whole(b.X) && whole(b.Y) && whole(c.X) && whole(c.Y) && whole(d.X) &&
        whole(d.Y) && small(adx) && small(ady) && small(bdx) && small(bdy) && small(cdx) && small(cdy))
        return SignOf(det);
    return ExactInCircleSlow(a, b, c, d);
}

// --- the triangulation

namespace {

// The point's place along a Hilbert curve over a 2^16 x 2^16 grid.
uint32_t HilbertIndex(uint32_t x, uint32_t y) {
    // Each pass reads one bit of X and Y, from the top down, and picks a quadrant: (0,0) is 0,
    // (0,1) is 1, (1,1) is 2 and (1,0) is 3. Each quadrant before it counts s * s cells. The
    // largest result is 2^32 - 1, which just fits.
    constexpr uint32_t Side = 1u << 16;
    uint32_t d = 0;
    for (uint32_t s = Side / 2; s > 0; s /= 2) {
        const uint32_t rx = (x & s) != 0 ? 1 : 0;
        const uint32_t ry = (y & s) != 0 ? 1 : 0;
        d += s * s * ((3 * rx) ^ ry);
        // In the two lower quadrants the curve runs turned, so the coordinates are turned to match
        // and the pieces join end to end. Mirroring also changes bits above s, but later passes do
        // not read those.
        if (ry == 0) {
            if (rx == 1) {
                x = Side - 1 - x;
                y = Side - 1 - y;
            }
            std::swap(x, y);
        }
    }
    return d;
}

} // namespace

void TDelaunayMesh::Grow() {
    // Growth by half keeps repeated growing cheap, and the floor of 64 starts it from zero. The
    // arrays may move, so a pointer into them must not be held across NewTriangle.
    FCapacity = std::max(64, FCapacity + FCapacity / 2);
    FV.resize(size_t(FCapacity) * 3);
    FN.resize(size_t(FCapacity) * 3);
    FMark.resize(size_t(FCapacity));
    // An empty FC means no segment was entered yet, so it stays empty instead of being grown.
    if (!FC.empty())
        FC.resize(size_t(FCapacity) * 3);
}

bool TDelaunayMesh::Build(const TCadPos* pos, int32_t count) {
    FInf = count;
    FCount = 0;
    FCapacity = 0;
    FV.clear();
    FN.clear();
    FC.clear();
    FMark.clear();
    FCoincident.clear();
    if (count < 3)
        return false;

    // Insertion order: along a Hilbert curve over the points' box (neighbours on the curve are
    // neighbours on the ground, so each walk is short and the memory touched stays local).
    TWorkVector<int32_t> order(static_cast<size_t>(count));
    {
        double left = pos[0].X, right = left, bottom = pos[0].Y, top = bottom;
        for (int32_t i = 1; i < count; ++i) {
            left = std::min(left, pos[i].X);
            right = std::max(right, pos[i].X);
            bottom = std::min(bottom, pos[i].Y);
            top = std::max(top, pos[i].Y);
        }
        // One scale for both axes keeps the cells square. A zero or non-finite span gives scale 0:
        // points then share one curve index and keep their input order.
        const double span = std::max(right - left, top - bottom);
        const double scale = span > 0 && std::isfinite(span) ? 65535.0 / span : 0;
        TWorkVector<uint64_t> keys(static_cast<size_t>(count)), spare(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const double fx = (pos[i].X - left) * scale, fy = (pos[i].Y - bottom) * scale;
            const uint32_t x = uint32_t(std::clamp(fx, 0.0, 65535.0)),
                           y = uint32_t(std::clamp(fy, 0.0, 65535.0));
            // The point's number rides in the lower 32 bits, so sorting the keys moves the numbers
            // along with them.
            keys[size_t(i)] = (uint64_t(HilbertIndex(x, y)) << 32) | uint32_t(i);
        }
        // Radix sort on the curve's index (the upper 32 bits), 8 bits a pass.
        for (int shift = 32; shift < 64; shift += 8) {
            // Counts are stored one place up, so after the running sum counts[b] is the first
            // output place for digit b. Going from the lowest digit up works because each pass
            // keeps the order of equal digits. It also means that, of coinciding points, the one
            // with the lower input number comes first.
            size_t counts[257] = {};
            for (uint64_t k : keys)
                ++counts[((k >> shift) & 255) + 1];
            for (int b = 0; b < 256; ++b)
                counts[b + 1] += counts[b];
            for (uint64_t k : keys)
                spare[counts[(k >> shift) & 255]++] = k;
            keys.swap(spare);
        }
        for (int32_t i = 0; i < count; ++i)
            order[size_t(i)] = int32_t(uint32_t(keys[size_t(i)]));
    }
    // The mesh numbers the points in that order.
    FOwnPos.resize(size_t(count));
    FSource.resize(size_t(count));
    FMeshPoint.resize(size_t(count));
    // FSource and FMeshPoint become inverses of each other here, and order ends up as 0, 1, 2 and
    // so on, so from here on it holds mesh numbers.
    for (int32_t i = 0; i < count; ++i) {
        FOwnPos[size_t(i)] = pos[order[size_t(i)]];
        FSource[size_t(i)] = order[size_t(i)];
        FMeshPoint[size_t(order[size_t(i)])] = i;
        order[size_t(i)] = i;
    }
    // Orient reads through FPos, so this has to come before the search below. It points to the
    // mesh's own copy, which leaves the mesh independent of the caller's array.
    FPos = FOwnPos.data();

    // The first triangle: the first two points and the next one off their line.
    const int32_t a0 = order[0], b0 = order[1];
    size_t third = 2;
    int32_t turn = 0;
    for (; third < order.size(); ++third)
        if ((turn = Orient(a0, b0, order[third])) != 0)
            break;
    if (third == order.size())
        return false;
    // N points and the infinite one, closed up by triangles, need 2N - 2 of them: 3 points give
    // the 4 made below. This room therefore covers the whole build.
    FCapacity = 2 * count + 16;
    FV.resize(size_t(FCapacity) * 3);
    FN.resize(size_t(FCapacity) * 3);
    FMark.resize(size_t(FCapacity));
    // One entry more than there are points, because FInf equals the count and is used as an index
    // too. A corner of -1 means the point is in no triangle.
    FCorner.assign(size_t(count) + 1, -1);
    FStart.assign(size_t(count) + 1, -1);
    // Swapping the first two points on a right turn makes the first triangle counter-clockwise,
    // which the in-circle test and later steps rely on.
    const int32_t a = turn > 0 ? a0 : b0, b = turn > 0 ? b0 : a0, c = order[third];
    const int32_t t = NewTriangle(), gab = NewTriangle(), gbc = NewTriangle(), gca = NewTriangle();
    auto set = [&](int32_t tri, int32_t v0, int32_t v1, int32_t v2, int32_t n0, int32_t n1, int32_t n2) {
        int32_t* v = &FV[size_t(tri) * 3];
        int32_t* n = &FN[size_t(tri) * 3];
        v[0] = v0, v[1] = v1, v[2] = v2;
        n[0] = n0, n[1] = n1, n[2] = n2;
    };
    // The outer triangle of the side X-Y is (Y, X, Infinite).
    set(t, a, b, c, gbc, gca, gab);
    set(gab, b, a, FInf, gca, gbc, t);
    set(gbc, c, b, FInf, gab, gca, t);
    set(gca, a, c, FInf, gbc, gab, t);
    FCorner[size_t(a)] = t;
    FCorner[size_t(b)] = t;
    FCorner[size_t(c)] = t;
    FCorner[size_t(FInf)] = gab;

    // Each insertion leaves a triangle at its new point in hint, and the next walk starts there. A
    // point skipped as coincident leaves it unchanged.
    int32_t hint = t;
    for (size_t k = 2; k < order.size(); ++k)
        if (k != third)
            Insert(order[k], hint);
    return true;
}

bool TDelaunayMesh::Conflicts(int32_t t, const TCadPos& p) const {
    const int32_t* v = &FV[size_t(t) * 3];
    for (int k = 0; k < 3; ++k)
        if (v[k] == FInf) {
            // Outside the hull side U-W: P lies beyond it, or on it between its ends.
            const TCadPos& u = FPos[v[(k + 1) % 3]];
            const TCadPos& w = FPos[v[(k + 2) % 3]];
            const int32_t o = ExactOrient(u, w, p);
            if (o != 0)
                return o > 0;
            // P is on the side's line here, so the product is positive just between the ends: with
            // ends 0 and 4, P = 1 gives 1 * 3 and P = 5 gives 5 * -1. Without this case the hull
            // side would stay on the border and get a new triangle with no area.
            return (p.X - u.X) * (w.X - p.X) + (p.Y - u.Y) * (w.Y - p.Y) > 0;
        }
    // Strictly inside counts, so a point on the circle leaves the triangle alone. The corners must
    // be real points: freed slots hold -1, and insertion is over before any slot can be freed.
    return ExactInCircle(FPos[v[0]], FPos[v[1]], FPos[v[2]], p) > 0;
}

int32_t TDelaunayMesh::Locate(const TCadPos& p, int32_t t) const {
    // A walk through the triangles towards P: across any side P lies beyond. On a Delaunay
    // triangulation it always ends; a step limit guards against inputs the arithmetic cannot order.
    const int64_t limit = int64_t(Slots()) * 2 + 64;
    uint32_t turn = 0;
    for (int64_t steps = 0; steps < limit; ++steps) {
        const int32_t* v = &FV[size_t(t) * 3];
        const int32_t inf = v[0] == FInf ? 0 : v[1] == FInf ? 1 : v[2] == FInf ? 2 : -1;
        // An outer triangle that P does not conflict with can only be the start of the walk; the
        // step across its hull side leads back into the mesh.
        if (inf >= 0) {
            if (Conflicts(t, p))
                return t;
            t = FN[size_t(t) * 3 + size_t(inf)];
            continue;
        }
        int32_t next = -1;
        // Turning the side that is tested first from step to step keeps the walk from favouring
        // one direction and circling.
        ++turn;
        for (int e = 0; e < 3; ++e) {
            const int i = int((turn + uint32_t(e)) % 3);
            if (ExactOrient(FPos[v[(i + 1) % 3]], FPos[v[(i + 2) % 3]], p) < 0) {
                next = FN[size_t(t) * 3 + size_t(i)];
                break;
            }
        }
        // P is beyond none of the sides, so it lies in this triangle or on its edge.
        if (next < 0)
            return t;
        t = next;
    }
    // After too many steps any triangle in conflict will do, because Insert grows the region from
    // whichever one it gets.
    for (int32_t s = 0; s < Slots(); ++s)
        if (Conflicts(s, p))
            return s;
    return -1;
}

void TDelaunayMesh::Insert(int32_t p, int32_t& hint) {
    const TCadPos& pp = FPos[p];
    const int32_t first = Locate(pp, hint);
    if (first < 0)
        return;
    // A point at a corner already there (the caller merges such points) adds nothing.
    for (int k = 0; k < 3; ++k) {
        // The point is recorded with the corner it matches and keeps FCorner at -1, so FindSide
        // and RemovePoint answer false for it.
        const int32_t v = FV[size_t(first) * 3 + size_t(k)];
        if (v != FInf && FPos[v] == pp) {
            FCoincident.emplace_back(p, v);
            return;
        }
    }
    // A new stamp unmarks the whole mesh without touching it. When the counter wraps to 0, old
    // marks could match new stamps, so they are cleared and counting restarts at 1, as 0 means not
    // visited.
    if (++FStamp == 0) {
        std::fill(FMark.begin(), FMark.end(), 0);
        FStamp = 1;
    }
    // The conflict region: the triangles whose circle holds P, grown from the one P lies in.
    FCavity.clear();
    FBorder.clear();
    FStack.clear();
    FMark[size_t(first)] = FStamp;
    FStack.push_back(first);
    while (!FStack.empty()) {
        const int32_t t = FStack.back();
        FStack.pop_back();
        FCavity.push_back(t);
        for (int i = 0; i < 3; ++i) {
            const int32_t n = FN[size_t(t) * 3 + size_t(i)];
            if (FMark[size_t(n)] == FStamp)
                continue;
            if (Conflicts(n, pp)) {
                FMark[size_t(n)] = FStamp;
                FStack.push_back(n);
                continue;
            }
            // The neighbour stays, so the shared side is on the border. Its ends are noted in the
            // order the removed triangle has them, along with the neighbour's own index for that
            // side, since the removed slot is about to be overwritten.
            const int32_t* nn = &FN[size_t(n) * 3];
            const int32_t side = nn[0] == t ? 0 : nn[1] == t ? 1 : 2;
            FBorder.push_back(TBorder{FV[size_t(t) * 3 + size_t(i + 1) % 3],
                                      FV[size_t(t) * 3 + size_t(i + 2) % 3], n, side});
        }
    }
    // A fan of new triangles from P to every side of the region's border, in the region's slots first.
    size_t reuse = 0;
    int32_t last = -1;
    for (const TBorder& b : FBorder) {
        const int32_t t = reuse < FCavity.size() ? FCavity[reuse++] : NewTriangle();
        // These pointers are taken after NewTriangle, which may move the arrays.
        int32_t* v = &FV[size_t(t) * 3];
        int32_t* n = &FN[size_t(t) * 3];
        // P is corner 2, so the border side U-V and the triangle beyond it belong at index 2. The
        // border is a closed ring in which each point starts one side, so FStart can find a fan
        // triangle by its U.
        v[0] = b.U, v[1] = b.V, v[2] = p;
        n[2] = b.Outside;
        FN[size_t(b.Outside) * 3 + size_t(b.OutsideSide)] = t;
        FStart[size_t(b.U)] = t;
        FCorner[size_t(b.U)] = t;
        FMark[size_t(t)] = 0;
        if (b.U != FInf && b.V != FInf)
            last = t;
    }
    // Joins neighbours in the fan: side V-P of one triangle, opposite its corner 0, is side P-U of
    // the one starting at V, opposite that one's corner 1. FStart has to be complete first, hence
    // the second loop.
    for (const TBorder& b : FBorder) {
        const int32_t t = FStart[size_t(b.U)];
        const int32_t next = FStart[size_t(b.V)];
        FN[size_t(t) * 3] = next;
        FN[size_t(next) * 3 + 1] = t;
    }
    // A triangle without the infinite corner is preferred, so the next walk starts inside the
    // hull.
    FCorner[size_t(p)] = last >= 0 ? last : FStart[size_t(FBorder[0].U)];
    hint = FCorner[size_t(p)];
}

bool TDelaunayMesh::FindSide(int32_t a, int32_t b, int32_t& t, int32_t& i) const {
    const int32_t start = FCorner[size_t(a)];
    if (start < 0)
        return false;
    int32_t s = start;
    do {
        const int32_t* v = &FV[size_t(s) * 3];
        const int k = v[0] == a ? 0 : v[1] == a ? 1 : 2;
        if (v[(k + 1) % 3] == b) {
            t = s;
            i = (k + 2) % 3;
            return true;
        }
        s = FN[size_t(s) * 3 + size_t(k + 1) % 3];
    } while (s != start);
    return false;
}

// The four points must form a convex quadrilateral, or one of the new triangles would be turned
// over; the callers test for this first.
void TDelaunayMesh::Flip(int32_t t, int32_t i) {
    // T = (A, B, C) with A at I, S across B-C = (D, C, B); afterwards T = (A, B, D), S = (D, C, A).
    const int32_t s = FN[size_t(t) * 3 + size_t(i)];
    const int32_t* sn = &FN[size_t(s) * 3];
    const int j = sn[0] == t ? 0 : sn[1] == t ? 1 : 2;
    const int32_t a = FV[size_t(t) * 3 + size_t(i)], b = FV[size_t(t) * 3 + size_t(i + 1) % 3],
                  c = FV[size_t(t) * 3 + size_t(i + 2) % 3], d = FV[size_t(s) * 3 + size_t(j)];
    const int32_t nca = FN[size_t(t) * 3 + size_t(i + 1) % 3], nab = FN[size_t(t) * 3 + size_t(i + 2) % 3];
    const int32_t nbd = FN[size_t(s) * 3 + size_t(j + 1) % 3], ndc = FN[size_t(s) * 3 + size_t(j + 2) % 3];
    // Kept marks belong to sides, so they are read before the slots are rewritten and put back
    // where their sides end up. The new side A-D starts unmarked.
    uint8_t kca = 0, kab = 0, kbd = 0, kdc = 0;
    if (!FC.empty()) {
        kca = FC[size_t(t) * 3 + size_t(i + 1) % 3];
        kab = FC[size_t(t) * 3 + size_t(i + 2) % 3];
        kbd = FC[size_t(s) * 3 + size_t(j + 1) % 3];
        kdc = FC[size_t(s) * 3 + size_t(j + 2) % 3];
    }
    auto set = [&](int32_t tri, int32_t v0, int32_t v1, int32_t v2, int32_t n0, int32_t n1, int32_t n2) {
        int32_t* v = &FV[size_t(tri) * 3];
        int32_t* n = &FN[size_t(tri) * 3];
        v[0] = v0, v[1] = v1, v[2] = v2;
        n[0] = n0, n[1] = n1, n[2] = n2;
    };
    set(t, a, b, d, nbd, s, nab);
    set(s, d, c, a, nca, t, ndc);
    auto repoint = [&](int32_t n, int32_t from, int32_t to) {
        int32_t* nn = &FN[size_t(n) * 3];
        for (int k = 0; k < 3; ++k)
            if (nn[k] == from) {
                nn[k] = to;
                return;
            }
    };
    // Only two outer sides change hands: B-D goes from S to T and C-A from T to S. The other two
    // neighbours already point to the right slot.
    repoint(nbd, s, t);
    repoint(nca, t, s);
    if (!FC.empty()) {
        uint8_t* kt = &FC[size_t(t) * 3];
        uint8_t* ks = &FC[size_t(s) * 3];
        kt[0] = kbd, kt[1] = 0, kt[2] = kab;
        ks[0] = kca, ks[1] = 0, ks[2] = kdc;
    }
    // T no longer has C and S no longer has B, so corners that named those slots would be stale.
    FCorner[size_t(a)] = t;
    FCorner[size_t(b)] = t;
    FCorner[size_t(d)] = t;
    FCorner[size_t(c)] = s;
}

void TDelaunayMesh::SetKept(int32_t a, int32_t b) {
    int32_t t, i;
    if (!FindSide(a, b, t, i))
        return;
    // The mark is set in both triangles, so it reads the same from either side. Without such an
    // edge nothing is marked.
    const int32_t s = FN[size_t(t) * 3 + size_t(i)];
    const int32_t* sn = &FN[size_t(s) * 3];
    FC[size_t(t) * 3 + size_t(i)] = 1;
    FC[size_t(s) * 3 + size_t(sn[0] == t ? 0 : sn[1] == t ? 1 : 2)] = 1;
}

bool TDelaunayMesh::InsertConstraint(int32_t a, int32_t b) {
    if (FCount == 0 || a == b || a < 0 || b < 0 || a >= FInf || b >= FInf)
        return false;
    // Sized like FV, spare room included, so later slots have an entry too.
    if (FC.empty())
        FC.assign(FV.size(), 0);
    std::vector<std::pair<int32_t, int32_t>> crossed;
    // Each round enters the piece from A to the next point on the segment and goes on from there:
    // from (0,0) to (4,0) with a mesh point at (2,0) takes two rounds. Pieces already entered stay
    // if a later one fails.
    while (a != b) {
        int32_t t, i;
        if (FindSide(a, b, t, i) || FindSide(b, a, t, i)) {
            SetKept(a, b);
            return true;
        }
        // Around A: the triangle whose opening holds the direction to B, or a point on the segment.
        crossed.clear();
        const TCadPos pa = FPos[a], pb = FPos[b];
        // Tells a point on the line towards B from one on the line behind A, which Orient cannot.
        auto ahead = [&](int32_t v) {
            return (FPos[v].X - pa.X) * (pb.X - pa.X) + (FPos[v].Y - pa.Y) * (pb.Y - pa.Y) > 0;
        };
        const int32_t start = FCorner[size_t(a)];
        int32_t s = start, stop = -1, right = -1, left = -1, from = -1;
        do {
            const int32_t* v = &FV[size_t(s) * 3];
            const int k = v[0] == a ? 0 : v[1] == a ? 1 : 2;
            const int32_t u = v[(k + 1) % 3], w = v[(k + 2) % 3];
            if (u != FInf && w != FInf) {
                const int32_t ou = Orient(a, b, u), ow = Orient(a, b, w);
                if (ou == 0 && ahead(u)) {
                    stop = u;
                    break;
                }
                if (ow == 0 && ahead(w)) {
                    stop = w;
                    break;
                }
                // The corners run counter-clockwise from A, so U to the right and W to the left
                // means that the segment leaves through side U-W.
                if (ou < 0 && ow > 0) {
                    right = u;
                    left = w;
                    from = s;
                    break;
                }
            }
            s = FN[size_t(s) * 3 + size_t(k + 1) % 3];
        } while (s != start);
        if (stop < 0 && from < 0)
            return false;
        if (stop < 0) {
            // Walk along the segment, listing the sides it crosses, up to B or a point on it.
            for (;;) {
                // Looked up as right to left, the side is found in the triangle nearer A, so the
                // step across it goes towards B. The new corner then replaces the end on its own
                // side of the segment, which gives the next side crossed.
                crossed.emplace_back(right, left);
                int32_t side, k;
                if (!FindSide(right, left, side, k))
                    return false;
                // Two kept edges cannot cross, so the segment is refused while this piece is still
                // being listed and none of its sides has been flipped.
                if (!FC.empty() && FC[size_t(side) * 3 + size_t(k)] != 0)
                    return false;
                const int32_t n = FN[size_t(side) * 3 + size_t(k)];
                const int32_t* nv = &FV[size_t(n) * 3];
                const int32_t x = nv[0] != right && nv[0] != left   ? nv[0]
                                  : nv[1] != right && nv[1] != left ? nv[1]
                                                                    : nv[2];
                if (x == FInf)
                    return false;
                if (x == b) {
                    stop = b;
                    break;
                }
                const int32_t ox = Orient(a, b, x);
                if (ox == 0) {
                    stop = x;
                    break;
                }
                if (ox < 0)
                    right = x;
                else
                    left = x;
            }
        }
        if (!crossed.empty() && !EnterSegment(a, stop, crossed))
            return false;
        // Nothing was crossed, so the point was found in the fan around A and the edge is already
        // there; it just needs its mark.
        if (crossed.empty())
            SetKept(a, stop);
        a = stop;
    }
    return true;
}

bool TDelaunayMesh::EnterSegment(int32_t a, int32_t b,
                                 const std::vector<std::pair<int32_t, int32_t>>& crossed) {
    // The crossed sides are flipped in turn (a side whose two triangles do not form a convex
    // quadrilateral waits for later); a new side that still crosses A-B goes back in the queue.
    std::deque<std::pair<int32_t, int32_t>> queue(crossed.begin(), crossed.end());
    std::vector<std::pair<int32_t, int32_t>> made;
    size_t waited = 0;
    while (!queue.empty()) {
        const auto [u, w] = queue.front();
        queue.pop_front();
        int32_t t, i;
        if (!FindSide(u, w, t, i))
            return false;
        const int32_t s = FN[size_t(t) * 3 + size_t(i)];
        const int32_t* sn = &FN[size_t(s) * 3];
        const int j = sn[0] == t ? 0 : sn[1] == t ? 1 : 2;
        const int32_t x = FV[size_t(t) * 3 + size_t(i)], y = FV[size_t(s) * 3 + size_t(j)];
        // U and W have to lie strictly on opposite sides of X-Y, or the flip would give a flat or
        // reversed triangle. Flipping other sides first usually frees this one; the count of waits
        // in a row ends a queue that makes no progress.
        if (Orient(x, y, u) * Orient(x, y, w) >= 0) {
            queue.emplace_back(u, w);
            if (++waited > queue.size() * queue.size() + 16)
                return false;
            continue;
        }
        waited = 0;
        Flip(t, i);
        // When X or Y is an end of the segment the product is 0, so a side that merely touches A
        // or B counts as done.
        if (Orient(a, b, x) * Orient(a, b, y) < 0)
            queue.emplace_back(x, y);
        else
            made.emplace_back(x, y);
    }
    // Marked before the repair below, which skips kept sides; otherwise it could flip the new edge
    // away again.
    SetKept(a, b);
    // The Delaunay property around the new sides: a side whose far point lies inside the circle of the
    // near triangle is flipped, and the four sides around it are looked at again.
    std::vector<std::pair<int32_t, int32_t>> stack(made.begin(), made.end());
    size_t flips = 0;
    const size_t flipLimit = 64 * (made.size() + 16) * (made.size() + 16);
    while (!stack.empty()) {
        const auto [u, w] = stack.back();
        stack.pop_back();
        int32_t t, i;
        // The stack may still name sides that an earlier flip removed, and those are passed over
        // here.
        if (!FindSide(u, w, t, i) || FC[size_t(t) * 3 + size_t(i)] != 0)
            continue;
        const int32_t s = FN[size_t(t) * 3 + size_t(i)];
        if (Outer(t) || Outer(s))
            continue;
        const int32_t* sn = &FN[size_t(s) * 3];
        const int j = sn[0] == t ? 0 : sn[1] == t ? 1 : 2;
        const int32_t* v = &FV[size_t(t) * 3];
        const int32_t y = FV[size_t(s) * 3 + size_t(j)];
        // Four points on one circle give 0 and stay as they are; flipping them would go back and
        // forth without end.
        if (ExactInCircle(FPos[v[0]], FPos[v[1]], FPos[v[2]], FPos[y]) <= 0)
            continue;
        // Stopping here still leaves a proper triangulation with the segment in it, though some
        // sides may not be Delaunay.
        if (++flips > flipLimit)
            break;
        // Read before the flip, which rewrites the slot that v points into.
        const int32_t x = v[i];
        Flip(t, i);
        stack.emplace_back(x, u);
        stack.emplace_back(u, y);
        stack.emplace_back(y, w);
        stack.emplace_back(w, x);
    }
    return true;
}

bool TDelaunayMesh::RemovePoint(int32_t v) {
    if (v < 0 || v >= FInf || FCorner[size_t(v)] < 0)
        return false;
    // The star of V: its triangles and the ring of points around it, counter-clockwise, each ring side
    // with the triangle beyond it.
    struct TRing {
        int32_t Point, Outside, OutsideSide;
    };
    std::vector<TRing> ring;
    std::vector<int32_t> star;
    const int32_t start = FCorner[size_t(v)];
    int32_t s = start;
    do {
        const int32_t* c = &FV[size_t(s) * 3];
        const int k = c[0] == v ? 0 : c[1] == v ? 1 : 2;
        // An infinite corner in the star means that V is on the hull. The answer comes before
        // anything in the mesh is changed.
        if (c[k] != v || c[(k + 1) % 3] == FInf || c[(k + 2) % 3] == FInf)
            return false;
        const int32_t out = FN[size_t(s) * 3 + size_t(k)];
        const int32_t* on = &FN[size_t(out) * 3];
        // Each entry describes the side from its own point to the next one in the ring, and the
        // outside triangle's index for that side.
        ring.push_back(TRing{c[(k + 1) % 3], out, on[0] == s ? 0 : on[1] == s ? 1 : 2});
        star.push_back(s);
        s = FN[size_t(s) * 3 + size_t(k + 1) % 3];
        if (star.size() > size_t(FCount))
            return false;
    } while (s != start);
    // Ears of the ring whose circle holds no other ring point, cut off in turn.
    std::vector<int32_t> fresh;
    // A ring of m points is filled by m - 2 triangles, and the star has m slots: six points take
    // four slots and leave two.
    size_t used = 0;
    auto slot = [&] {
        const int32_t t = star[used++];
        fresh.push_back(t);
        return t;
    };
    auto link = [&](int32_t t, int side, int32_t out, int32_t outSide) {
        FN[size_t(t) * 3 + size_t(side)] = out;
        FN[size_t(out) * 3 + size_t(outSide)] = t;
    };
    size_t guard = 0;
    while (ring.size() > 3) {
        const size_t m = ring.size();
        bool cut = false;
        for (size_t i = 0; i < m && !cut; ++i) {
            const size_t ia = (i + m - 1) % m, ic = (i + 1) % m;
            const int32_t a = ring[ia].Point, b = ring[i].Point, c = ring[ic].Point;
            // Just a strict left turn can be an ear; a straight or inward corner would give a flat
            // triangle or one outside the hole.
            if (Orient(a, b, c) <= 0)
                continue;
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j)
                if (j != ia && j != i && j != ic)
                    empty = ExactInCircle(FPos[a], FPos[b], FPos[c], FPos[ring[j].Point]) <= 0;
            if (!empty)
                continue;
            // Triangle (A, B, C): side A-B beyond ring[ia], side B-C beyond ring[i], side C-A the new
            // ring side from A to C.
            const int32_t t = slot();
            int32_t* tv = &FV[size_t(t) * 3];
            tv[0] = a, tv[1] = b, tv[2] = c;
            // C is corner 2, opposite A-B, and A is corner 0, opposite B-C. The ring then sees
            // this triangle across A-C, which is opposite B, hence the 1 stored below.
            link(t, 2, ring[ia].Outside, ring[ia].OutsideSide);
            link(t, 0, ring[i].Outside, ring[i].OutsideSide);
            ring[ia].Outside = t;
            ring[ia].OutsideSide = 1;
            ring.erase(ring.begin() + ptrdiff_t(i));
            cut = true;
        }
        if (!cut || ++guard > 4 * star.size())
            throw std::logic_error("point removal found no ear");
    }
    const int32_t t = slot();
    int32_t* tv = &FV[size_t(t) * 3];
    tv[0] = ring[0].Point, tv[1] = ring[1].Point, tv[2] = ring[2].Point;
    link(t, 2, ring[0].Outside, ring[0].OutsideSide);
    link(t, 0, ring[1].Outside, ring[1].OutsideSide);
    link(t, 1, ring[2].Outside, ring[2].OutsideSide);
    // Ring points may still name a star slot that is freed or has other corners now, so each is
    // pointed to a new triangle that holds it.
    for (int32_t f : fresh)
        for (int k = 0; k < 3; ++k)
            FCorner[size_t(FV[size_t(f) * 3 + size_t(k)])] = f;
    // The two slots left over are marked free.
    for (; used < star.size(); ++used) {
        // Corner -1 makes Outer answer true, and a slot that is its own neighbour keeps Across
        // within range. FCount stays as it is, so triangle numbers held elsewhere do not shift.
        int32_t* dv = &FV[size_t(star[used]) * 3];
        dv[0] = dv[1] = dv[2] = -1;
        int32_t* dn = &FN[size_t(star[used]) * 3];
        dn[0] = dn[1] = dn[2] = star[used];
    }
    FCorner[size_t(v)] = -1;
    return true;
}
