// The plan and the inlet-head facade of the box culvert of series 179_94: in plan both heads with their
// wings and footing outlines, the pipe as links of 1 m blocks and the kept part of an existing pipe; in the
// facade the inlet head seen along the axis with its wings, portal, openings, marks, dimensions and its
// foundation hidden below the ground line.
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/box/BoxDrawingSupport.h"
#include "culverts/box179/Box179BaseNumbers.h"
#include "culverts/box179/CulvertsBoxCulvertVariant179_94.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace {

// Both views let the base class draw first, then add their own lines from head and pipe rows
// looked up in the library. The plan carries one running position X from the left head to the
// right one: a link row, the middle links and the kept pipe each move it on by their length and
// joints, so their order fixes where the right head lands. The link drawing shares the range
// xMin..xMax between the two pipe ends, and lines outside it come out dashed. The facade keeps no
// running position; it places fixed metres from its left end or from the portal's middle.
// HeadBlock guards the divisions of both views.
constexpr double Pi = std::numbers::pi;
// Used both on sizes in metres and on drawing coordinates already multiplied by the scale.
constexpr double Eps = 0.001;

using TPoints = std::initializer_list<std::pair<double, double>>;

// The head-dimension block b0 … b13 of a head row, read as sizes. The views divide by the head length b3
// and the wing spread b4, and the facade takes the wing's slope over b5 − 0.2: a row without them positive
// raises "Неверно заданы данные".
std::array<double, 14> HeadBlock(const TLibraryRow& row, int32_t size, bool facade) {
    // The block is the last 112 bytes of the head record, 14 values 8 bytes apart, so it is
    // addressed from the record's end: b0 lies at size - 112 and b13 at size - 8.
    std::array<double, 14> b{};
    for (int32_t k = 0; k < 14; ++k)
        b[size_t(k)] = row.Metres(size - 112 + 8 * k);
    // The negated comparisons also reject NaN, which a plain "<= 0" would let through. The plan
    // passes facade = false because it never reads b5.
    if (!(b[3] > 0) || !(b[4] > 0) || (facade && !(b[5] > 0.2)))
        throw Exception(culvertsmsg::BadData());
    return b;
}

// The 15-character text of a mark entry at Offset and the int32 count after it.
QString EntryText(const TLibraryRow& row, int32_t offset) {
    // Reads the raw bytes without a length check here, so the row must have been created long
    // enough to hold offset + 15.
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData()) + offset, 15);
}

// One 1 m cell of a link row in plan from Xa to Xb, between Lo and Hi with its middle line at Yp: a
// rectangle when it lies within XMin..XMax, else its sides through Seg (solid inside that range only).
template <typename TSeg>
void LinkCell(TDwgMaker& maker, TSeg&& seg, double xa, double xb, double lo, double hi, double yp,
              double xMin, double xMax) {
    // Expects xa < xb, that is a positive kx. A cell that only partly lies in the range cannot be
    // one rectangle, since its sides change from solid to dashed on the way.
    if (xa >= xMin - Eps && xb <= xMax + Eps) {
        maker.Rectangle(xa, lo, xb, hi, 0);
        maker.Line(xa, yp, xb, yp);
    } else {
        seg(xa, lo, xb, lo);
        seg(xb, lo, xb, hi);
        seg(xb, hi, xa, hi);
        seg(xa, hi, xa, lo);
        seg(xa, yp, xb, yp);
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------ plan

void TBoxCulvertVariant179_94::DrawLinkRow(TDwgMaker& maker, int32_t n, double x0, double yc, double kx, double ky,
                                           double s0, double i, double l, double b, double b1, double b2,
                                           double xMin, double xMax, int32_t atEnd) {
    // f mirrors one set of formulas: 0 puts the head at s0, 1 puts it at s0 + l, and 1 - 2f is the
    // direction from the head into the pipe, +1 or -1.
    const double f = atEnd ? 1.0 : 0.0;
    // Lengths s run along the sloping pipe and are divided by pr to get their horizontal
    // projection. DrawPlan passes i = 0, so there pr is 1.
    const double pr = std::sqrt(1 + i * i);
    const double m = GetPitchingEndMargin();
    auto X = [&](double s) { return x0 + kx * s / pr; };
    auto seg = [&](double xa, double ya, double xb, double yb) { DrawLineDashedOutside(maker, xa, ya, xb, yb, xMin, xMax); };
    // Total width of n rows of width b with 0.05 between them: n = 2 and b = 1.5 give 2 * 1.55 -
    // 0.05 = 3.05.
    const double W = n * (b + 0.05) - 0.05;
    // The 1e-9 keeps a length such as 3.0 that arrives a hair too small from losing a block; 3.02
    // gives 3 blocks, the 0.02 being the gaps between them.
    const int32_t whole = int32_t(std::floor(l + 1e-9));
    for (int32_t p = 1; p <= n; ++p) {
        // The rows lie symmetrically about yc. With n = 2 and b = 1.5 their middle lines are at
        // -0.775 and +0.775 m.
        const double yp = yc + ky * (b - W) / 2 + (p - 1) * ky * (b + 0.05);
        const double lo = yp - ky * b / 2, hi = yp + ky * b / 2;
        if (p < n) {
            // Closes the 0.05 gap between neighbouring rows at the end away from the head: s0 + l
            // for a head on the left, s0 for one on the right.
            const double xg = X(s0 + (1 - f) * l);
            seg(xg, hi, xg, hi + 0.05 * ky);
        }
        // Skips the block next to the head, which is drawn open below. For 3 blocks q runs 1..2
        // with the head at s0 and 0..1 with it at the far end; the step 1.01 leaves 0.01 between
        // blocks.
        for (int32_t q = 1 - int32_t(f); q <= whole - 1 - int32_t(f); ++q) {
            LinkCell(maker, seg, X(s0 + 1.01 * q), X(s0 + 1.01 * q + 1), lo, hi, yp, xMin, xMax);
        }
        // The head's block is 0..1 or 2.02..3.02 from s0. xedge is its side towards the pipe, and
        // xcut stops its long lines at the margin m, where the portal rectangle begins. The
        // constants fit a row of 3.02 m, the length DrawPlan passes.
        const double xedge = X(s0 + 1.02 * f + 1);
        const double xcut = X(s0 + m * (1 - 2 * f) + 3.02 * f);
        seg(xedge, lo, xedge, hi);
        for (double y : {lo, hi, yp})
            seg(xcut, y, xedge, y);
    }
    const double E = W / 2;
    const double xs = X(s0), xe = X(s0 + l);
    // At the head's end only the strip between b2/2 and b1/2 is drawn, because the portal
    // rectangle covers the rest; when the portal is as wide as b1 nothing sticks out. The other
    // end is drawn from the pipes' edge E outwards.
    const bool narrower = b2 < b1 - Eps;
    for (double sg : {-1.0, 1.0}) {
        if (!atEnd) {
            if (narrower)
                seg(xs, yc + sg * ky * b2 / 2, xs, yc + sg * ky * b1 / 2);
            seg(xe, yc + sg * ky * E, xe, yc + sg * ky * b1 / 2);
        } else {
            seg(xs, yc + sg * ky * E, xs, yc + sg * ky * b1 / 2);
            if (narrower)
                seg(xe, yc + sg * ky * b2 / 2, xe, yc + sg * ky * b1 / 2);
        }
    }
    for (double half : {E + 0.3, E + 1.05, b1 / 2}) {
        // A long line that the portal is wide enough to reach starts at the margin m instead of
        // the face, otherwise it would run through the portal rectangle.
        const bool covered = b2 / 2 >= half - Eps;
        const double xa = covered ? X(s0 + m * (1 - f)) : xs, xb = covered ? X(s0 + l - m * f) : xe;
        seg(xa, yc - ky * half, xb, yc - ky * half);
        seg(xa, yc + ky * half, xb, yc + ky * half);
    }
    if (!GetMonolithic()) {
        // The two cross lines mark a gap of l - whole in the strip between E + 0.3 and E + 1.05.
        // For l = 3.02 they stand at 1.50 and 1.52, for 4.03 at 2.00 and 2.03.
        const double xt = X(s0 + whole / 2.0);
        for (double x : {xt, xt + kx * (l - whole) / pr}) {
            seg(x, yc - ky * (E + 0.3), x, yc - ky * (E + 1.05));
            seg(x, yc + ky * (E + 0.3), x, yc + ky * (E + 1.05));
        }
    }
    const double end = s0 + f * l;
    // The portal in plan reaches 0.05 beyond the row's end and m into it. It is drawn solid with
    // the maker directly, so xMin..xMax has no effect on it.
    maker.Rectangle(X(end + (2 * f - 1) * 0.05), yc - ky * b2 / 2, X(end + m * (1 - 2 * f)), yc + ky * b2 / 2, 0);
    for (double x : {X(end), X(end + (m - 0.05) * (1 - 2 * f))})
        maker.Line(x, yc - ky * b2 / 2, x, yc + ky * b2 / 2);
}

// The same layout as DrawLinkRow without a head: no block is left out, no line is shortened for a
// portal, and both ends are closed alike. Its block and gap steps must stay equal to those of
// DrawLinkRow, or the rows would not line up.
void TBoxCulvertVariant179_94::DrawMiddleLink(TDwgMaker& maker, int32_t n, double x0, double yc, double kx,
                                              double ky, double s0, double i, double l, double b, double b1,
                                              double xMin, double xMax) {
    const double pr = std::sqrt(1 + i * i);
    auto X = [&](double s) { return x0 + kx * s / pr; };
    auto seg = [&](double xa, double ya, double xb, double yb) { DrawLineDashedOutside(maker, xa, ya, xb, yb, xMin, xMax); };
    const double W = n * (b + 0.05) - 0.05;
    const int32_t whole = int32_t(std::floor(l + 1e-9));
    const double xs = X(s0), xe = X(s0 + l);
    for (int32_t p = 1; p <= n; ++p) {
        const double yp = yc + ky * (b - W) / 2 + (p - 1) * ky * (b + 0.05);
        const double lo = yp - ky * b / 2, hi = yp + ky * b / 2;
        if (p < n) {
            seg(xs, hi, xs, hi + 0.05 * ky);
            seg(xe, hi, xe, hi + 0.05 * ky);
        }
        // A length of 4.03 gives blocks at 0, 1.01, 2.02 and 3.03, the last ending exactly at
        // 4.03.
        for (int32_t q = 0; q <= whole - 1; ++q) {
            LinkCell(maker, seg, X(s0 + 1.01 * q), X(s0 + 1.01 * q + 1), lo, hi, yp, xMin, xMax);
        }
    }
    const double E = W / 2;
    for (double sg : {-1.0, 1.0}) {
        seg(xs, yc + sg * ky * E, xs, yc + sg * ky * b1 / 2);
        seg(xe, yc + sg * ky * E, xe, yc + sg * ky * b1 / 2);
    }
    for (double half : {E + 0.3, E + 1.05, b1 / 2}) {
        seg(xs, yc - ky * half, xe, yc - ky * half);
        seg(xs, yc + ky * half, xe, yc + ky * half);
    }
    if (!GetMonolithic()) {
        const double xt = X(s0 + whole / 2.0);
        for (double x : {xt, xt + kx * (l - whole) / pr}) {
            seg(x, yc - ky * (E + 0.3), x, yc - ky * (E + 1.05));
            seg(x, yc + ky * (E + 0.3), x, yc + ky * (E + 1.05));
        }
    }
}

void TBoxCulvertVariant179_94::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH,
                                        double scaleV, TCadFrame& rect) {
    const TViewTextClearance clearance(maker, rect);
    // Counted before the base class draws, so that the index marks where its entities begin; taken
    // later, it would point past them.
    const int32_t first = maker.Block ? maker.Block->Entities().Count() : 0;
    TReconstructingCulvertVariant::DrawPlan(maker, withTitle, left, top, scaleH, scaleV, rect);
    const box179sheet::TBaseNumbers numbers(maker, first);
    TCulvert* culvert = GetCulvertObject();
    // Without a culvert or its section the base class's plan stays as the whole result.
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;
    // Drawing units per metre; a scale of 0.01 gives 10.
    const double kx = 1000 * scaleH, ky = 1000 * scaleV;
    const bool rising = GetGradient() > 0;
    const bool recon = IsReconstruction();
    const int32_t n = FHoleCount;
    const double b = GetHoleWidth(), j = GetJointGap(), wall = GetWallThickness();
    const double Ws = n * b + 0.65 * (n - 1);
    // A positive gradient puts the outlet at the left. The plan is laid out by side from here on,
    // so the head types are swapped once and the wings are asked about by left or right.
    const int32_t leftType = rising ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = rising ? FInletHeadType : FOutletHeadType;

    // The origin: the longitudinal section's left edge.
    double xl = rising ? -(GetInletEndOffset() + GetOutChannelPitchingQuantity() + 3 * GetEndingQuantityA())
                       : -(GetInletEndOffset() + GetInChannelPitchingArea());
    // The left edge moves further out when the EgSection starts before it.
    if (culvert->EgSection().RowCount() > 0)
        xl = std::min(xl, culvert->EgSection().GetPoint(0).X);
    // x0 is where the longitudinal coordinate 0 falls, because rect.Left stands for xl. With xl =
    // -12 and kx = 10 it lies 120 units right of rect.Left, plus the margins.
    const double x0 = rect.Left - xl * kx + LongSectionMarginX + 10;
    const double yc = (rect.Bottom + top - PlanMarginY + 15) / 2;
    TCadPos pa, pb, pc;
    GetPipeEndAtSide(pa, pb, pc, 0);
    const double e0 = pa.X;
    GetPipeEndAtSide(pa, pb, pc, 1);
    const double e1 = pa.X;
    // Sorted, since the drawing helpers need xMin <= xMax whichever side the first end belongs to.
    const double xMin = x0 + kx * std::min(e0, e1), xMax = x0 + kx * std::max(e0, e1);

    TLibraryRow leftRow(HeadRecordSize());
    FindHeadRecord(leftRow, leftType, true);
    const std::array<double, 14> L = HeadBlock(leftRow, HeadRecordSize(), false);
    const double R52 = leftRow.Metres(52);

    // A head from its portal face Face, D growing away from the pipe by Dir (−1 to the left).
    auto head = [&](const std::array<double, 14>& h, double face, double dir, bool kept) {
        // t is the wing's spread per metre of its length and r the slant length per metre. An
        // offset w square to the wing is (-w * t / r, w / r): with h3 = 4 and h4 = 3, t = 0.75, r
        // = 1.25 and 0.3 becomes (-0.18, 0.24).
        const double t = h[4] / h[3], r = std::sqrt(1 + t * t);
        auto P = [&](double d, double v) { return TCadPos{face + dir * kx * d, yc + ky * v}; };
        auto line = [&](double d1, double v1, double d2, double v2) {
            const TCadPos a = P(d1, v1), c = P(d2, v2);
            maker.Line(a.X, a.Y, c.X, c.Y);
        };
        auto hidden = [&](double d1, double v1, double d2, double v2) {
            const TCadPos a = P(d1, v1), c = P(d2, v2);
            DrawDashedLine(maker, a.X, a.Y, c.X, c.Y, 2, 1);
        };
        auto polyline = [&](TPoints points, bool hatched) {
            TPosArray list;
            for (const auto& [d, v] : points)
                list.AddPos(P(d, v));
            maker.Polyline(list, false, 0);
            if (hatched)
                maker.Hatch(list, 3, 0.4, Pi / 4);
        };
        for (double sg : {1.0, -1.0}) {
            // The wing's 0.3 thickness is measured square to its face at the tip, but its end at
            // the portal is cut parallel to the portal, where the same thickness measures 0.3 * r,
            // 0.375 for r = 1.25.
            polyline({{0.03, sg * (Ws / 2 + 0.03 * t)},
                      {h[3], sg * (Ws / 2 + h[4])},
                      {h[3] - 0.3 * t / r, sg * (Ws / 2 + h[4] + 0.3 / r)},
                      {0.03, sg * (Ws / 2 + 0.03 * t + 0.3 * r)}},
                     kept);
            line(0.4, sg * (Ws / 2 + 0.4 * t), 0.4 - 0.3 * t / r, sg * (Ws / 2 + 0.4 * t + 0.3 / r));
        }
        const double b8 = h[8], b9 = h[9], b10 = h[10], b11 = h[11], b12 = h[12], b13 = h[13];
        // Below a hole width of 4 m one outline runs round from wing to wing. From 4 m on each
        // wing has its own outline of width 1.3, the link between them at b9 is dashed, and so is
        // the part from 1.3 to b13. Eps sends 4.0 itself to the second case.
        if (b < 4.0 - Eps) {
            polyline({{b8 - b13 * t / r, b11 / 2 + b13 / r},
                      {b8, b11 / 2},
                      {b9 + 0.5, b10 / 2},
                      {b9, b10 / 2 - b12},
                      {b9, -(b10 / 2 - b12)},
                      {b9 + 0.5, -b10 / 2},
                      {b8, -b11 / 2},
                      {b8 - b13 * t / r, -(b11 / 2 + b13 / r)}},
                     false);
            for (double sg : {1.0, -1.0}) {
                hidden(b8 - b13 * t / r, sg * (b11 / 2 + b13 / r), 0, sg * h[6] / 2);
                hidden(0, sg * h[6] / 2, 0, sg * h[0] / 2);
            }
        } else {
            for (double sg : {1.0, -1.0})
                polyline({{b8 - 1.3 * t / r, sg * (b11 / 2 + 1.3 / r)},
                          {b8, sg * b11 / 2},
                          {b9, sg * (b10 - b12) / 2},
                          {0.03, sg * (b10 - b12) / 2}},
                         false);
            hidden(b9, (b10 - b12) / 2, b9, -(b10 - b12) / 2);
            for (double sg : {1.0, -1.0}) {
                hidden(b8 - 1.3 * t / r, sg * (b11 / 2 + 1.3 / r), b8 - b13 * t / r, sg * (b11 / 2 + b13 / r));
                hidden(b8 - b13 * t / r, sg * (b11 / 2 + b13 / r), 0, sg * h[6] / 2);
                hidden(b8 - 1.3 * t / r, sg * (b11 / 2 + 1.3 / r), 0, sg * (h[6] / 2 - (b13 - 1.3) / r));
                hidden(0, sg * h[6] / 2, 0, sg * h[0] / 2);
            }
        }
    };

    const double XL = x0 - kx * GetInletEndOffset();
    // With the face at L[3] from XL and dir = -1, the tips of the wings, at D = L[3], fall on XL.
    head(L, XL + kx * L[3], -1, recon && WingBlockKept(*this, true));
    // The 0.02 gap between head and link row returns on the right, where the face stands at 3.04
    // behind a row of 3.02.
    double X = XL + kx * (L[3] + 0.02);
    // For the row width W of DrawLinkRow this is W + 2.25 for foundation type 4 and W + 2.45
    // otherwise, so b1/2 is the outermost of the three long lines, at E + 1.125 or E + 1.225.
    const double B1 = (b + 0.05) * n + 2.0 + (FBasisType == 4 ? 0.2 : 0.4);
    DrawLinkRow(maker, n, X, yc, kx, ky, 0, 0, 3.02, b, B1, L[0], xMin, xMax, 0);
    X += kx * (j + 3.02);

    const TCulvertSegments& list = Segments();
    const int32_t m = int32_t(list.size());
    for (int32_t idx = 0; idx < m; ++idx) {
        const TCulvertSegment& entry = list[size_t(idx)];
        // The kept pipe goes in before segment m / 2: of 5 segments two come before it and three
        // after.
        if (recon && idx == m / 2) {
            // The kept existing pipe between the new parts.
            double xk0 = X, xk1 = 0;
            // X passes the kept length and one joint, then each kept portal block takes 1.0 m off
            // and removes the joint on its side. With kept lengths 6 + 4 and j = 0.02, the pipe is
            // drawn 10.0 long with no portal kept, 9.0 with one and 8.0 with both.
            X += kx * (GetLeftKeptLength() + GetRightKeptLength() + j);
            if (PortalBlockKept(*this, true)) {
                X -= kx * (j + 1.0);
                xk0 -= kx * j;
            }
            if (PortalBlockKept(*this, false)) {
                X -= kx * (j + 1.0);
                // X already stands at the kept pipe's end here, so the next link follows with no
                // joint; in the other branch xk1 has to step back over the joint that X includes.
                xk1 = X;
            } else {
                xk1 = X - kx * j;
            }
            const double wk = n * R52 + (n - 1) * j;
            DrawElementRow(maker, n, xk0, yc, kx, ky, 0, 0, (xk1 - xk0) / kx, wk, b + 2 * wall, b + 2 * wall, wall,
                           xMin, xMax);
            TPosArray band;
            for (const TCadPos& p : {TCadPos{xk0, yc - ky * wk / 2}, TCadPos{xk1, yc - ky * wk / 2},
                                     TCadPos{xk1, yc + ky * wk / 2}, TCadPos{xk0, yc + ky * wk / 2}})
                band.AddPos(p);
            maker.Hatch(band, 3, 0.4, Pi / 4);
        }
        // The sign of a segment's length plays no part in the drawing. The negated test stops NaN
        // as well as lengths over 100 m before they reach the block loop.
        const double lm = std::fabs(entry.Length);
        if (!(lm <= 100))
            throw Exception(culvertsmsg::BadData());
        for (int32_t c = 0; c < entry.Count; ++c) {
            DrawMiddleLink(maker, n, X, yc, kx, ky, 0, 0, lm, b, B1, xMin, xMax);
            X += kx * (lm + j);
        }
    }

    TLibraryRow rightRow(HeadRecordSize());
    FindHeadRecord(rightRow, rightType, true);
    const std::array<double, 14> R = HeadBlock(rightRow, HeadRecordSize(), false);
    DrawLinkRow(maker, n, X, yc, kx, ky, 0, 0, 3.02, b, B1, R[0], xMin, xMax, 1);
    head(R, X + kx * 3.04, 1, recon && WingBlockKept(*this, false));
}

// ---------------------------------------------------------------------------------------------- facade

void TBoxCulvertVariant179_94::DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                               double scale) {
    const TViewTextClearance clearance(maker, rect);
    TReconstructingCulvertVariant::DrawInletFacade(maker, rect, left, top, scale);
    const bool mono = GetMonolithic();
    const int32_t size = HeadRecordSize();
    TLibraryRow headRow(size);
    FindHeadRecord(headRow, FInletHeadType, true);
    const std::array<double, 14> bk = HeadBlock(headRow, size, true);
    // The four mark entries follow the fixed part of the pipe row, whose size depends on the wall
    // type. Each takes 19 bytes, 15 of text and 4 of count, and the row is created just long
    // enough for them.
    const int32_t entries = mono ? 298 : 414;
    TLibraryRow pipe(entries + 4 * 19);
    FindPipeRecord(pipe, FInletHeadType);
    const double R52 = headRow.Metres(52), A32 = headRow.Metres(size - 112 - 32);
    // Read only for monolithic walls, and only their partitions use it.
    const double A40m = mono ? headRow.Metres(84) : 0.0;

    const int32_t n = FHoleCount;
    const double b = GetHoleWidth(), h = FHoleHeight;
    const double Ws = n * b + 0.65 * (n - 1);
    const double b0 = bk[0], b1 = bk[1], b3 = bk[3], b4 = bk[4], b5 = bk[5];
    // q is the fall of the wing's top per metre, from b5 at the portal to 0.2 at the tip. With b5
    // = 1.7 and b4 = 3 it is 0.5. HeadBlock's b5 > 0.2 keeps it positive, which the division 0.1 /
    // q below relies on.
    const double t = b4 / b3, q = (b5 - 0.2) / b4;
    const double k = 1000 * scale, th = maker.TextHeight;
    const double xf = left + FacadeMarginX, yf = top - GetInletStructureHeight() * k - FacadeMarginY;
    // b2 less the part above ground, b5, leaves the wing's depth below the ground line.
    const double D = bk[2] - b5;

    // Points from the facade's left end (U) and from the portal's middle (x).
    auto Sx = [&](double u) { return xf + k * u; };
    auto Sy = [&](double v) { return yf + k * v; };
    // The openings begin at u = 0.32 + b4, so their middle is Ws / 2 further. With b4 = 3 and one
    // opening of 2 m, uc = 4.32 and the facade is 8.64 wide, symmetric about it.
    const double uc = 0.32 + b4 + Ws / 2;
    auto Cx = [&](double x) { return Sx(uc + x); };
    auto line = [&](double x1, double y1, double x2, double y2) { maker.Line(x1, y1, x2, y2); };
    auto hidden = [&](double x1, double y1, double x2, double y2) { DrawDashedLine(maker, x1, y1, x2, y2, 2, 1); };
    auto closed = [&](TPoints points, bool fromMiddle) {
        maker.BeginPolyline(0);
        for (const auto& [x, y] : points)
            maker.AddVertex(fromMiddle ? Cx(x) : Sx(x), Sy(y));
        maker.EndPolyline(true, 0);
    };
    auto entry = [&](int32_t index) { return EntryText(pipe, entries + 19 * index); };
    auto count = [&](int32_t index) { return pipe.Int32(entries + 19 * index + 15); };

    // The left wing.
    maker.Rectangle(Sx(0), Sy(0), Sx(0.32), Sy(0.2), 0);
    closed({{0, 0.2}, {b4, b5}, {0.32 + b4, b5}, {0.32, 0.2}}, false);
    line(Sx(0.32 + b4), Sy(b5), Sx(0.32 + b4), Sy(0));
    for (double u : {0.0, 0.32, 0.32 + b4})
        hidden(Sx(u), Sy(0), Sx(u), Sy(-D));
    hidden(Sx(0), Sy(-D), Sx(0.32 + b4), Sy(-D));
    {
        QString text = entry(0);
        // The second mark is added only when its count is positive; the count itself is not
        // printed.
        if (count(1) > 0)
            text += QStringLiteral(", ") + entry(1);
        const double w1 = maker.TextWidth(text);
        // The text is shifted left by its own width so that it ends at the facade's edge, where
        // the leader to the middle of the wing starts.
        maker.Text(text, xf - w1, Sy(b5));
        line(xf - w1, Sy(b5) - 0.5, xf, Sy(b5) - 0.5);
        line(xf, Sy(b5) - 0.5, xf + k * b4 / 2, yf + k * b5 / 2);
    }
    // The right wing.
    {
        // u0 is the right edge of the openings; the wing mirrors the left one, with the 0.32 end
        // panel now outermost.
        const double u0 = b4 + Ws + 0.32;
        maker.Rectangle(Sx(u0 + b4), Sy(0), Sx(u0 + b4 + 0.32), Sy(0.2), 0);
        closed({{u0 + b4, 0.2}, {u0, b5}, {u0 + 0.32, b5}, {u0 + b4 + 0.32, 0.2}}, false);
        line(Sx(u0), Sy(b5), Sx(u0), Sy(0));
        for (double u : {u0, u0 + b4, u0 + b4 + 0.32})
            hidden(Sx(u), Sy(0), Sx(u), Sy(-D));
        hidden(Sx(u0), Sy(-D), Sx(u0 + b4 + 0.32), Sy(-D));
    }
    // The portal cap, its mark and its width.
    maker.Rectangle(Cx(-b0 / 2), Sy(b1), Cx(b0 / 2), Sy(b1 - 0.4), 0);
    line(Cx(-b0 / 2), Sy(b1 - 0.05), Cx(b0 / 2), Sy(b1 - 0.05));
    {
        QString text = entry(2);
        if (count(3) > 0)
            text += QStringLiteral(", ") + entry(3);
        const double x = Cx(b0 / 2 + b4), y = Sy(b1 - 0.4) - 3 * th;
        maker.Text(text, x, y);
        line(x, y - 0.5, x + maker.TextWidth(text), y - 0.5);
        line(Cx(b0 / 2 - b0 / 6), Sy(b1 - 0.2), x, y - 0.5);
    }
    {
        const double yt = Sy(b1 - 0.4), yd = boxdraw::OverSlab(yt, Sy(b1));
        line(Cx(-b0 / 2), yt, Cx(-b0 / 2), yd + 1);
        line(Cx(b0 / 2), yt, Cx(b0 / 2), yd + 1);
        DrawDimensionLine(maker, Cx(-b0 / 2), yd, Cx(b0 / 2), yd);
        const QString text = DimensionText(b0);
        maker.Text(text, Cx(0) - maker.TextWidth(text) / 2, yd + 1);
    }
    // The openings' top, the portal walls and the partition joints.
    const double ht = FInletHeadType > 0 ? h + 0.5 : h;
    line(Cx(-Ws / 2), Sy(ht), Cx(Ws / 2), Sy(ht));
    // The pair of lines leaves 0.02 between the portal wall, 0.3 thick, and the wing behind it,
    // which starts at 0.32.
    for (double x : {Ws / 2 + 0.32, Ws / 2 + 0.3})
        for (double sg : {-1.0, 1.0})
            line(Cx(sg * x), Sy(b5), Cx(sg * x), Sy(b1 - 0.4));
    for (int32_t p = 1; p <= n - 1; ++p)
        for (double x : {(R52 - 0.3) * p - Ws / 2 + (p - 1) * 0.05, (R52 - 0.25) * p - Ws / 2})
            line(Cx(x), Sy(ht), Cx(x), Sy(b1 - 0.4));
    if (FInletHeadType > 0)
        for (int32_t p = 1; p <= n; ++p)
            line(Cx((b + 0.65) * (p - 1) - Ws / 2), Sy(ht - 0.5), Cx(b * p - Ws / 2 + (p - 1) * 0.65), Sy(ht - 0.5));
    for (double sg : {-1.0, 1.0})
        line(Cx(sg * (Ws / 2 + 0.65)), Sy(b1 - 0.4), Cx(sg * (Ws / 2 + 0.65)), Sy(b5 - 0.33 * q));
    // The foot of the portal.
    for (double sg : {-1.0, 1.0}) {
        // The wing's inner top edge falls to 0.3 at 0.1 / q before its end; with q = 0.5 that is
        // 0.2 m. From there a 45-degree bevel of 0.3 goes down to the ground line, and the dashed
        // lines continue it to the foundation's top at -0.35.
        const double xa = sg * (Ws / 2 + b4 - 0.1 / q), xb = sg * (Ws / 2 + b4 - 0.1 / q - 0.3);
        line(Cx(xa), Sy(0.3), Cx(xb), Sy(0));
        hidden(Cx(xb), Sy(0), Cx(xb), Sy(-0.35));
        line(Cx(sg * Ws / 2), Sy(0.3), Cx(sg * (Ws / 2 - 0.3)), Sy(0));
        hidden(Cx(sg * (Ws / 2 - 0.3)), Sy(0), Cx(sg * (Ws / 2 - 0.3)), Sy(-0.35));
        line(Cx(xa), Sy(0.3), Cx(sg * Ws / 2), Sy(0.3));
    }
    // The partition walls.
    const double t2 = h > 2.0 ? 0.15 : 0.0;
    for (int32_t p = 1; p <= n - 1; ++p) {
        // The left face of partition p. For n = 2 and b = 1.5, Ws is 3.65 and xR = -0.325, which
        // centres the 0.65 partition.
        const double xR = b * p - Ws / 2 + (p - 1) * 0.65;
        if (!mono) {
            maker.Rectangle(Cx(xR), Sy(ht), Cx(xR + 0.65), Sy(h - 0.5), 0);
            // The precast partition is a column under a separate top piece, its foot spreading
            // 0.35 on each side over the last 0.3 m.
            closed({{xR, h - 0.5}, {xR, 0.3}, {xR - 0.35, 0}, {xR + 1.0, 0}, {xR + 0.65, 0.3}, {xR + 0.65, h - 0.5}},
                   true);
            hidden(Cx(xR - 0.35), Sy(0), Cx(xR - 0.35), Sy(-0.35));
            hidden(Cx(xR + 1.0), Sy(0), Cx(xR + 1.0), Sy(-0.35));
        } else {
            closed({{xR, h}, {xR, A40m}, {xR - 0.15 - t2, 0}, {xR + 0.65 + 0.15 + t2, 0}, {xR + 0.65, A40m}, {xR + 0.65, h}},
                   true);
        }
    }
    // The openings' dimensions.
    {
        // A single opening must hold both dimensions, so the width goes low with its text in the
        // left half and the height stands in the right half with its text high. With more openings
        // the first takes the width and the second the height.
        const bool one = n == 1;
        const double yw = one ? h / 4 : h / 2;
        DrawDimensionLine(maker, Cx(-Ws / 2), Sy(yw), Cx(b - Ws / 2), Sy(yw));
        maker.TextEx(1, DimensionText(b), Cx(one ? (b / 2 - Ws) / 2 : (b - Ws) / 2), Sy(yw) + 1, th, 0, 1, 0);
        const double xh = one ? 3 * b / 4 - Ws / 2 : 3 * b / 2 + 0.65 - Ws / 2;
        DrawDimensionLine(maker, Cx(xh), Sy(0), Cx(xh), Sy(h));
        maker.TextEx(1, DimensionText(h), Cx(xh) - 1, Sy(one ? 3 * h / 4 : h / 2), th, 90, 1, 0);
        if (FInletHeadType > 0) {
            DrawDimensionLine(maker, Cx(xh), Sy(h), Cx(xh), Sy(ht));
            maker.TextEx(1, QStringLiteral("500"), Cx(xh) - 1, Sy((3 * ht + h) / 4), th, 90, 1, 0);
        }
    }
    // The foundation, hidden below the ground line.
    {
        const double yg = yf - 0.35 * k;
        // Depths count down from the foundation's top, 0.35 below the ground line, so a depth of
        // -0.35 is the ground line itself.
        auto Dy = [&](double depth) { return yg - k * depth; };
        const double b10 = bk[10], b11 = bk[11], b12 = bk[12], b13 = bk[13];
        const double wo = (2 * b13 / (1 + t * t) + b11) / 2;
        if (FBasisType == 4) {
            for (double x : {(b10 - 2 * b12) / 2, b10 / 2, b11 / 2, wo})
                for (double sg : {-1.0, 1.0})
                    hidden(Cx(sg * x), yg, Cx(sg * x), Dy(2.45));
            if (!mono) {
                hidden(Cx(-wo), yg, Cx(wo), yg);
            } else {
                // Monolithic walls leave the foundation's top line open across the middle, between
                // the two inner verticals.
                hidden(Cx(-wo), yg, Cx(-(b10 - 2 * b12) / 2), yg);
                hidden(Cx(wo), yg, Cx((b10 - 2 * b12) / 2), yg);
            }
            for (double depth : {2.35, 2.45})
                hidden(Cx(-wo), Dy(depth), Cx(wo), Dy(depth));
        } else {
            const double ws = (2.6 / (1 + t * t) + b11) / 2;
            for (double sg : {-1.0, 1.0}) {
                hidden(Cx(sg * b10 / 2), yg, Cx(sg * b10 / 2), Dy(2.45));
                hidden(Cx(sg * b10 / 2), yg, Cx(sg * ws), yg);
            }
            if (n > 1) {
                const double ep = mono ? 0.6 : 0.5;
                const double xd = b - Ws / 2 - 0.7 * (0.2 - A32) - ep;
                hidden(Cx(-b10 / 2), Dy(1.35), Cx(b10 / 2), Dy(1.35));
                // This level runs from each outer side only to the nearest partition footing. The
                // layout is symmetric, so -xd serves the right side.
                hidden(Cx(-b10 / 2), Dy(0.2 - A32), Cx(xd), Dy(0.2 - A32));
                hidden(Cx(b10 / 2), Dy(0.2 - A32), Cx(-xd), Dy(0.2 - A32));
                for (int32_t p = 1; p <= n - 1; ++p) {
                    const double xR = b * p - Ws / 2 + (p - 1) * 0.65;
                    hidden(Cx(xR - 0.5), yg, Cx(xR + 0.65 + 0.5), yg);
                    if (!mono) {
                        // The footing widens from 0.5 to 1.2 beyond the partition's faces; on the
                        // right the 0.65 thickness is added, giving 1.15 and 1.85.
                        hidden(Cx(xR - 0.5), yg, Cx(xR - 1.2), Dy(1.35));
                        hidden(Cx(xR + 1.15), yg, Cx(xR + 1.85), Dy(1.35));
                    } else {
                        // Monolithic footings are cast on from the partition, so their slopes
                        // start at the ground line and not at the foundation's top.
                        hidden(Cx(xR - 0.45), Dy(-0.35), Cx(xR - 1.2), Dy(1.35));
                        hidden(Cx(xR + 1.1), Dy(-0.35), Cx(xR + 1.85), Dy(1.35));
                    }
                }
            } else {
                // With one opening there is no partition footing to stop at, and both levels run
                // straight across.
                for (double depth : {1.55, 0.2 - A32})
                    hidden(Cx(-b10 / 2), Dy(depth), Cx(b10 / 2), Dy(depth));
            }
            for (double sg : {-1.0, 1.0}) {
                hidden(Cx(sg * b11 / 2), yg, Cx(sg * b11 / 2), Dy(2.45));
                // The outer strip has an upright side only from 1.85 down to the bottom; above
                // that it slants in to ws at the foundation's top.
                hidden(Cx(sg * wo), Dy(1.85), Cx(sg * wo), Dy(2.45));
                hidden(Cx(sg * wo), Dy(1.85), Cx(sg * ws), yg);
            }
            for (double depth : {2.45, 2.35})
                hidden(Cx(-wo), Dy(depth), Cx(wo), Dy(depth));
        }
    }
}
