// The cross-section of the box culvert of series 179_94 at the inlet head's row: walls, roof slabs, floor,
// foundation (a continuous slab or separate pads), the waterproofing over the top and the ground line, with
// the structure's dimensions in millimetres. Precast and monolithic walls have a body each.
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/box179/CulvertsBoxCulvertVariant179_94.h"
#include "culverts/corrugated/CulvertsGofferedLinkSteps.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Exception.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Eps = 0.001;

using TPoints = std::vector<std::pair<double, double>>;

// The cross-section's frame: a local point (x, y), x across the axis from the centre line and y up from the
// base line, lies at (Xc + K·x, Yb + K·y); the lower dimension row lies at Low, the upper at Yb + 10.
struct TCross179 {
    TBoxCulvertVariant179_94& V;
    TDwgMaker& M;
    double Xc = 0, Yb = 0, K = 0, Low = 0;
    TPosArray Work;

    TCross179(TBoxCulvertVariant179_94& v, TDwgMaker& m) : V(v), M(m) {}

    double Sx(double x) const { return Xc + K * x; }
    double Sy(double y) const { return Yb + K * y; }
    void Fill(const TPoints& points) {
        Work.Clear();
        for (const auto& [x, y] : points)
            Work.AddPos({Sx(x), Sy(y)});
    }
    // A concrete element: closed outline hatched with pattern 1 at ±45°.
    void Concrete(const TPoints& points, double sign) {
        Fill(points);
        M.Polyline(Work, true, 0);
        M.Hatch(Work, 1, 0.4, sign * Pi / 4);
    }
    // A lean concrete element.
    void Lean(const TPoints& points) {
        Fill(points);
        V.HatchConcrete(M, Work);
    }
    // A dimension in the lower row from X1 to X2 with extension lines (at the ends asked) from Y down to
    // 11 mm below the row's level, and Text centred 1 mm above the line at Xt.
    void LowerDim(double x1, double x2, double y, bool ext1, bool ext2, const QString& text, double xt) {
        if (ext1)
            M.Line(Sx(x1), Sy(y), Sx(x1), Low - 1);
        if (ext2)
            M.Line(Sx(x2), Sy(y), Sx(x2), Low - 1);
        V.DrawDimensionLine(M, Sx(x1), Low, Sx(x2), Low);
        M.TextEx(1, text, Sx(xt), Low + 1, M.TextHeight, 0, 1, 0);
    }
    // A dimension in the upper row (Yb + 10) with extension lines from Y up to Yb + 11 and Text centred at
    // Xt, Yb + 11.
    void UpperDim(double x1, double x2, double y, const QString& text, double xt) {
        M.Line(Sx(x1), Sy(y), Sx(x1), Yb + 11);
        M.Line(Sx(x2), Sy(y), Sx(x2), Yb + 11);
        V.DrawDimensionLine(M, Sx(x1), Yb + 10, Sx(x2), Yb + 10);
        M.TextEx(1, text, Sx(xt), Yb + 11, M.TextHeight, 0, 1, 0);
    }
    // A vertical dimension at the sheet X from Y1 to Y2.
    void VDim(double x, double y1, double y2) { V.DrawDimensionLine(M, x, Sy(y1), x, Sy(y2)); }
};

// A thickness number hung under its vertical dimension at the sheet X whose lower end is at YEnd: the text
// ends 1 mm under that end, turned 90° beside the line, with a leader down the line as long as the text and
// 1 mm more. Where what is drawn under the dimension (the foundation and its bed) would run through the
// number, the number goes further down its line, no further than Reach, on its own side or on the line's
// other side, whichever is the shorter way to a place 0.2 mm clear of the outlines and texts (the bed under
// a foundation leaves a gap as long as the number and hardly more over the pads below); the leader runs
// down to it.
void HangingNumber(TDwgMaker& m, const QString& text, double x, double yEnd, double reach) {
    const double th = m.TextHeight;
    double base = x - 1, slide = 0;
    std::optional<double> best;
    for (const double b : {x - 1, x + 1 + th}) {
        const std::optional<double> t =
            gofferedsheet::SlideClear(m, {gofferedsheet::SpotOf(m, text, 2, b, yEnd - 1, 90)}, 0, -1, 0, reach, 0.2);
        if (t && (!best || *t < *best)) {
            best = t;
            base = b;
        }
    }
    if (best)
        slide = *best;
    m.Line(x, yEnd, x, yEnd - slide - m.TextWidth(text) - 1);
    m.TextEx(2, text, base, yEnd - 1 - slide, th, 90, 1, 0);
}

} // namespace

void TBoxCulvertVariant179_94::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                double scale) {
    const TViewTextClearance clearance(maker, rect);
    TReconstructingCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    if (GetMonolithic())
        DrawCrossSectionMonolithic(maker, rect, left, top, scale);
    else
        DrawCrossSectionPrecast(maker, rect, left, top, scale);
}

// The parts both bodies share: the ground lines, the waterproofing and the hole dimensions.
namespace {

void Ground(TCross179& f, const TCadFrame& rect, double foot) {
    TDwgMaker& m = f.M;
    const double d = std::min(4.0, 0.3 * f.K);
    for (double sg : {-1.0, 1.0}) {
        const double xa = sg < 0 ? rect.Left : f.Sx(foot), xb = sg < 0 ? f.Sx(-foot) : rect.Right;
        m.Line(xa, f.Yb, xb, f.Yb);
        TPosArray strip;
        for (const TCadPos& p : {TCadPos{xa, f.Yb}, TCadPos{xb, f.Yb}, TCadPos{xb, f.Yb - d}, TCadPos{xa, f.Yb - d}})
            strip.AddPos(p);
        m.Hatch(strip, 4, 0.6, -sg * Pi / 4);
    }
}

// The waterproofing over the roof and down the walls (Wall: the left wall's points from low to high), and
// its label.
void Waterproofing(TCross179& f, const TPoints& wall, double ws, double h, double r36, double r44, double r52) {
    TDwgMaker& m = f.M;
    const double s = (r36 - r44) / r52;
    TPoints points = wall;
    points.push_back({-(ws / 2 + 0.3), h + r44});
    points.push_back({0, h + r44 + (0.6 + ws) * s});
    points.push_back({ws / 2 + 0.3, h + r44});
    for (auto it = wall.rbegin(); it != wall.rend(); ++it)
        points.push_back({-it->first, it->second});
    f.Fill(points);
    m.Polyline(f.Work, false, 0.2);
    const double th = m.TextHeight;
    const double ys = h + r44 + (3 * ws / 4 + 0.6) * s;
    const double xl = f.Xc + f.K * ws / 2, yl = f.Yb + f.K * ys + 3 * th;
    const QString lower = QStringLiteral("гидроизоляция");
    const double w = m.TextWidth(lower);
    m.Line(f.Sx(ws / 8), f.Sy(ys), xl, yl);
    m.Line(xl, yl, xl + w, yl);
    m.TextEx(1, QStringLiteral("Оклеечная"), xl + w / 2, yl + 1, th, 0, 1, 0);
    m.TextEx(1, lower, xl + w / 2, yl - th - 1, th, 0, 1, 0);
}

void HoleDimensions(TCross179& f, int32_t n, double ws, double b, double h) {
    TDwgMaker& m = f.M;
    const double th = m.TextHeight;
    const bool one = n == 1;
    const double xh = one ? -(ws / 2 - b / 4) : -(ws / 2 - b / 2);
    f.VDim(f.Sx(xh), 0, h);
    m.Line(f.Sx(-(ws / 2 - 0.35)), f.Yb, f.Sx(xh) + 1, f.Yb);
    {
        // Where the floor rising to the wall runs through the height's number, the number goes along its
        // line, no further than keeps it over the line, to the nearest place clear of it.
        const QString text = DimensionText(h);
        const double y = f.Sy(one ? h / 4 : h / 2), half = culvertsheet::MeasuredTextWidth(m, text) / 2;
        const gofferedsheet::TTextSpot spot = gofferedsheet::SpotOf(m, text, 1, f.Sx(xh) - 1, y, 90);
        const std::optional<double> t =
            gofferedsheet::SlideClear(m, {spot}, 0, 1, std::min(0.0, f.Yb + half - y), std::max(0.0, f.Sy(h) - half - y));
        m.TextEx(1, text, f.Sx(xh) - 1, y + t.value_or(0), th, 90, 1, 0);
    }
    const double yw = f.Sy(3 * h / 4);
    if (one) {
        f.V.DrawDimensionLine(m, f.Sx(-ws / 2), yw, f.Sx(-(ws / 2 - b)), yw);
        m.TextEx(1, DimensionText(b), f.Sx(-(ws / 2 - 3 * b / 4)) - 1, yw + 1, th, 0, 1, 0);
    } else {
        f.V.DrawDimensionLine(m, f.Sx(-(ws / 2 - b - 0.65)), yw, f.Sx(-(ws / 2 - 2 * b - 0.65)), yw);
        m.TextEx(1, DimensionText(b), f.Sx(-(ws / 2 - 3 * b / 2 - 0.65)), yw + 1, th, 0, 1, 0);
    }
}

} // namespace

void TBoxCulvertVariant179_94::DrawCrossSectionPrecast(TDwgMaker& maker, TCadFrame& rect, double /*left*/,
                                                       double top, double scale) {
    TLibraryRow row(PrecastHeadSize);
    FindHeadRecord(row, FInletHeadType, true);
    const double R36 = row.Metres(36), R44 = row.Metres(44), R52 = row.Metres(52), F = row.Metres(92);
    const double P32 = row.Metres(76), P24 = row.Metres(84), P8 = row.Metres(100);
    // The roof's slope runs over R52.
    if (!(R52 > 0))
        throw Exception(culvertsmsg::BadData());
    const int32_t n = FHoleCount;
    const double b = GetHoleWidth(), h = FHoleHeight;
    const double Ws = n * b + 0.65 * (n - 1);
    const double c = std::fabs(h - 2.0) <= Eps ? 1.15 : 1.3;
    const double e = std::fabs(b - 1.5) <= Eps ? 0.15 : 0.25;
    const bool pads = FBasisType == 5;
    const double k = 1000 * scale, th = maker.TextHeight;
    rect.Bottom -= (0.1 + F) * k;
    TCross179 f(*this, maker);
    f.K = k;
    f.Xc = (rect.Left + rect.Right) / 2;
    f.Yb = top - GetInletStructureHeight() * k - CrossSectionMarginY;
    f.Low = f.Yb - (0.45 + F) * k - 10;
    if (pads && f.Low - 1 < f.Sy(-1.85) && f.Low + 1 + th > f.Sy(-2.35)) {
        // The lower row would run through the pads under the floors (1.85 to 2.35 under the base line)
        // with its numbers on their tops: it goes just under them, its numbers 1 mm under the pads.
        f.Low = f.Sy(-2.35) - th - 2;
    }
    Ground(f, rect, Ws / 2 + c);
    // The floor's bed thickness and the partition's pad width, numbered once every outline is drawn.
    double x200 = 0;
    double x1650 = 0, l1650 = 0, r1650 = 0;

    // The walls: head block and wall block, on the left (Sg −1) and mirrored on the right.
    auto walls = [&](double sg) {
        auto M = [&](const TPoints& points) {
            TPoints out;
            for (const auto& [x, y] : points)
                out.push_back({sg * x, y});
            return out;
        };
        f.Concrete(M({{Ws / 2, h}, {Ws / 2 + 0.32, h}, {Ws / 2 + 0.32, h + e}, {Ws / 2 + 0.6, h + e}, {Ws / 2 + 0.6, h - 0.5},
                      {Ws / 2, h - 0.5}}),
                   1);
        f.Concrete(M({{Ws / 2, h - 0.5}, {Ws / 2 + 0.6, h - 0.5}, {Ws / 2 + c, 0}, {Ws / 2 + c, -0.35},
                      {Ws / 2 - 0.35, -0.35}, {Ws / 2 - 0.35, 0}, {Ws / 2, 0.35}}),
                   -1);
    };
    auto pad = [&](double sg) {
        f.Concrete({{sg * (Ws / 2 + 1.5), -0.35}, {sg * (Ws / 2 + 1.5), -(0.35 + F)}, {sg * (Ws / 2 - 1.5), -(0.35 + F)},
                    {sg * (Ws / 2 - 1.5), -(F - 0.15)}, {sg * (Ws / 2 - 0.5), -0.35}},
                   1);
    };
    walls(-1);
    if (pads) {
        pad(-1);
        f.LowerDim(-(Ws / 2 + 1.5), -(Ws / 2 - 1.5), -(0.35 + F), true, true, QStringLiteral("3000"), -Ws / 2);
    }
    for (int32_t j = 1; j <= n; ++j) {
        const double xj = -Ws / 2 + (j - 1) * (b + 0.65);
        f.Concrete({{xj - 0.3, h}, {xj - 0.3, h + R44}, {xj + b / 2, h + R36}, {xj + b + 0.3, h + R44}, {xj + b + 0.3, h}},
                   -1);
        if (!pads) {
            f.Concrete({{xj + 0.35, -0.35}, {xj + 0.35, 0}, {xj + b / 2, -P32}, {xj + b - 0.35, 0}, {xj + b - 0.35, -0.35}},
                       1);
        } else {
            const double l1 = j == 1 ? 0.5 + 2.0 / 15 : 0.64, r1 = j == n ? 0.5 + 2.0 / 15 : 0.64;
            const double l2 = j == 1 ? 0.5 + 4.0 / 15 : 0.78, r2 = j == n ? 0.5 + 4.0 / 15 : 0.78;
            f.Concrete({{xj + l1, -0.55},
                        {xj + 0.5, -0.35},
                        {xj + 0.35, -0.35},
                        {xj + 0.35, 0},
                        {xj + b / 2, -P32},
                        {xj + b - 0.35, 0},
                        {xj + b - 0.35, -0.35},
                        {xj + b - 0.5, -0.35},
                        {xj + b - r1, -0.55}},
                       1);
            f.Lean({{xj + l1, -0.55}, {xj + l2, -0.75}, {xj + b - r2, -0.75}, {xj + b - r1, -0.55}});
            const double xv = f.Sx(xj + 1.5 + 3 * P8 / 4);
            if (j == 1) {
                f.VDim(xv, -0.55, -0.75);
                x200 = xv;
            }
            const double a = j == 1 ? 1.5 : 1.55;
            f.Concrete({{xj + a, -1.85}, {xj + a, -2.35}, {xj + a + P8, -2.35}, {xj + a + P8, -1.85}}, -1);
            f.LowerDim(xj + a, xj + a + P8, -(0.35 + F), false, true, DimensionText(P8), xj + a + P8 / 2);
            if (j == 1) {
                const QString text = QStringLiteral("500");
                if (culvertsheet::MeasuredTextWidth(maker, text) + 2 <= 0.5 * k) {
                    f.VDim(xv, -1.85, -2.35);
                    maker.TextEx(1, text, xv - 1, f.Yb - 2.1 * k, th, 90, 1, 0);
                } else {
                    // A pad lower than its number: the height is dimensioned beside the pad's right side,
                    // from extension lines off its corners, the number between the pad and the line.
                    const double xr = f.Sx(xj + a + P8), xl = xr + th + 1.5;
                    maker.Line(xr, f.Sy(-1.85), xl + 1, f.Sy(-1.85));
                    maker.Line(xr, f.Sy(-2.35), xl + 1, f.Sy(-2.35));
                    f.VDim(xl, -1.85, -2.35);
                    maker.TextEx(1, text, xl - 1, f.Yb - 2.1 * k, th, 90, 1, 0);
                }
            }
        }
        if (j < n) {
            const double xR = xj + b;
            f.Concrete({{xR, h}, {xR + 0.65, h}, {xR + 0.65, h - 0.5}, {xR, h - 0.5}}, 1);
            f.Concrete({{xR, h - 0.5}, {xR, 0.35}, {xR - 0.35, 0}, {xR - 0.35, -0.35}, {xR + 1.0, -0.35}, {xR + 1.0, 0},
                        {xR + 0.65, 0.35}, {xR + 0.65, h - 0.5}},
                       -1);
            if (pads) {
                f.Concrete({{xR - 0.5, -0.35}, {xR - 1.55, -(F - 0.15)}, {xR - 1.55, -(0.35 + F)}, {xR + 2.2, -(0.35 + F)},
                            {xR + 2.2, -(F - 0.15)}, {xR + 1.15, -0.35}},
                           1);
                f.LowerDim(xR - 1.55, xR + 2.2, -(0.35 + F), false, true, QStringLiteral("3750"), xR + 0.325);
                if (j == 1) {
                    maker.Line(f.Sx(xR - 0.5), f.Sy(-0.35), f.Sx(xR - 0.5), f.Yb + 11);
                    maker.Line(f.Sx(xR + 1.15), f.Sy(-0.35), f.Sx(xR + 1.15), f.Yb + 11);
                    DrawDimensionLine(maker, f.Sx(xR - 0.5), f.Yb + 10, f.Sx(xR + 1.15), f.Yb + 10);
                    x1650 = f.Sx(xR + 0.325);
                    l1650 = f.Sx(xR - 0.5);
                    r1650 = f.Sx(xR + 1.15);
                }
            }
        }
    }
    walls(1);
    if (pads) {
        pad(1);
        f.LowerDim(Ws / 2 + 1.5, Ws / 2 - 1.5, -(0.35 + F), true, false, QStringLiteral("3000"), Ws / 2);
        f.UpperDim(Ws / 2 - 0.5, Ws / 2 + 1.5, -0.35, QStringLiteral("2000"), Ws / 2 + 0.5);
    } else {
        f.Concrete({{-P24 / 2, -0.35}, {-P24 / 2, -(0.35 + F)}, {P24 / 2, -(0.35 + F)}, {P24 / 2, -0.35}}, 1);
        f.LowerDim(-P24 / 2, P24 / 2, -(0.45 + F), true, true, DimensionText(P24), 0);
    }
    {
        const double x1 = pads ? Ws / 2 + 1.5 : P24 / 2;
        f.Lean({{-x1, -(0.35 + F)}, {x1, -(0.35 + F)}, {x1, -(0.45 + F)}, {-x1, -(0.45 + F)}});
    }
    Waterproofing(f,
                  {{-(((c - 0.6) * 0.1) / (h - 0.5) + Ws / 2 + 0.6), h - 0.6},
                   {-(Ws / 2 + 0.6), h - 0.5},
                   {-(Ws / 2 + 0.6), h + e},
                   {-(Ws / 2 + 0.3), h + e}},
                  Ws, h, R36, R44, R52);
    // The foundation's depths at the right.
    {
        const double xd = f.Xc + (P24 / 2) * k + 10;
        for (double y : {-0.35, -(0.35 + F), -(0.45 + F)})
            maker.Line(f.Sx(P24 / 2), f.Sy(y), xd + 1, f.Sy(y));
        const QString t350 = QStringLiteral("350"), t100 = QStringLiteral("100");
        f.VDim(xd, -0.35, 0);
        maker.TextEx(0, t350, xd - 1, f.Yb + 1, th, 90, 1, 0);
        maker.Line(xd, f.Yb, xd, f.Yb + maker.TextWidth(t350) + 1);
        f.VDim(xd, -0.35, -(0.35 + F));
        maker.TextEx(1, DimensionText(F), xd - 1, f.Yb - (F / 2 + 0.35) * k, th, 90, 1, 0);
        f.VDim(xd, -(0.45 + F), -(0.35 + F));
        maker.TextEx(2, t100, xd - 1, f.Yb - (0.45 + F) * k - 1, th, 90, 1, 0);
        maker.Line(xd, f.Sy(-(0.45 + F)), xd, f.Sy(-(0.45 + F)) - maker.TextWidth(t100) - 1);
    }
    // The foundation's overhang beyond the left wall's foot.
    {
        const double xo = pads ? -((n - 1) * 3.75 + 6.0 + n * P8) / 2 : -P24 / 2;
        const QString text = DimensionText(((-2 * xo - Ws) / 2 - c));
        maker.Line(f.Sx(xo), f.Sy(-0.35), f.Sx(xo), f.Yb + 11);
        maker.Line(f.Sx(-(Ws / 2 + c)), f.Sy(-0.35), f.Sx(-(Ws / 2 + c)), f.Yb + 11);
        DrawDimensionLine(maker, f.Sx(xo), f.Yb + 10, f.Sx(-(Ws / 2 + c)), f.Yb + 10);
        // The text stands left of the row, on a leader along it.
        const double x = f.Sx(xo) - 1;
        maker.TextEx(2, text, x, f.Yb + 11, th, 0, 1, 0);
        maker.Line(f.Sx(xo), f.Yb + 10, f.Sx(xo) - maker.TextWidth(text) - 1, f.Yb + 10);
    }
    HoleDimensions(f, n, Ws, b, h);
    if (pads)
        HangingNumber(maker, QStringLiteral("200"), x200, f.Sy(-0.75), 3 * k);
    if (pads && n > 1) {
        // The partition's pad width: its number goes along its row (or under the line) clear of the
        // partition it would stand on, the row drawn on under it where it passes the line's end.
        const QString text = QStringLiteral("1650");
        const double w = culvertsheet::MeasuredTextWidth(maker, text);
        const TCadPos at =
            gofferedsheet::PlaceDimensionNumber(maker, text, x1650, f.Yb + 11, 0, {0, -(2 + th)}, r1650 - l1650);
        maker.TextEx(1, text, at.X, at.Y, th, 0, 1, 0);
        if (at.X - w / 2 < l1650)
            maker.Line(l1650, f.Yb + 10, at.X - w / 2, f.Yb + 10);
        if (at.X + w / 2 > r1650)
            maker.Line(r1650, f.Yb + 10, at.X + w / 2, f.Yb + 10);
    }
}

void TBoxCulvertVariant179_94::DrawCrossSectionMonolithic(TDwgMaker& maker, TCadFrame& rect, double /*left*/,
                                                          double top, double scale) {
    TLibraryRow row(MonolithicHeadSize);
    FindHeadRecord(row, FInletHeadType, true);
    const double R36 = row.Metres(36), R44 = row.Metres(44), R52 = row.Metres(52), F = row.Metres(108);
    const double M24 = row.Metres(100), M8 = row.Metres(116), M32 = row.Metres(92), M40 = row.Metres(84);
    const double M48 = row.Metres(76), M56 = row.Metres(68);
    // The roof's slope runs over R52 and the waterproofing's foot over M48 − M40.
    if (!(R52 > 0) || !(std::fabs(M48 - M40) > 0))
        throw Exception(culvertsmsg::BadData());
    const int32_t n = FHoleCount;
    const double b = GetHoleWidth(), h = FHoleHeight;
    const double Ws = n * b + 0.65 * (n - 1);
    const double t0 = std::fabs(h - 2.0) <= Eps ? 0.15 : 0.3;
    const double t1 = 0.15 + (h > 2.0 ? 0.15 : 0.0);
    const bool pads = FBasisType == 5;
    const double k = 1000 * scale, th = maker.TextHeight;
    rect.Bottom -= (0.1 + F) * k;
    TCross179 f(*this, maker);
    f.K = k;
    f.Xc = (rect.Left + rect.Right) / 2;
    f.Yb = top - GetInletStructureHeight() * k - CrossSectionMarginY;
    f.Low = f.Yb - (0.1 + F) * k - 10;
    Ground(f, rect, Ws / 2 + M56 + 0.1);
    // The floor's bed thickness, numbered once every outline is drawn.
    double x200 = 0;

    TPoints body = {{-(Ws / 2 + M56 + 0.1), -F}, {-(Ws / 2 + M56 + 0.1), 0}, {-(Ws / 2 + M56), 0},
                    {-(Ws / 2 + M56), M40},      {-(Ws / 2 + 0.7), M48},     {-(Ws / 2 + 0.32), M48},
                    {-(Ws / 2 + 0.32), h},       {-Ws / 2, h},               {-Ws / 2, M40},
                    {-(Ws / 2 - t0), M32}};
    if (pads) {
        body.push_back({-(Ws / 2 - 0.45), M32});
        body.push_back({-(Ws / 2 - 1.55), -(F - 0.5)});
        body.push_back({-(Ws / 2 - 1.55), -F});
        f.Concrete(body, 1);
        body.clear();
        f.LowerDim(-(Ws / 2 + 1.55), -(Ws / 2 - 1.55), -F, true, true, QStringLiteral("3100"), -Ws / 2);
    } else {
        body.push_back({-Ws / 2 + b / 2, 0});
    }
    for (int32_t j = 1; j <= n; ++j) {
        const double xj = -Ws / 2 + (j - 1) * (b + 0.65);
        f.Concrete({{xj - 0.3, h}, {xj - 0.3, h + R44}, {xj + b / 2, h + R36}, {xj + b + 0.3, h + R44}, {xj + b + 0.3, h}},
                   -1);
        if (pads) {
            const double d1 = 0.605 / (1.85 + M32), d2 = 0.825 / (1.85 + M32);
            f.Concrete({{xj + 0.45 + d1, -(0.55 - M32)},
                        {xj + 0.45, M32},
                        {xj + b / 2, 0},
                        {xj + b - 0.45, M32},
                        {xj + b - 0.45 - d1, -(0.55 - M32)}},
                       -1);
            f.Lean({{xj + 0.45 + d1, -(0.55 - M32)},
                    {xj + 0.45 + d2, -(0.75 - M32)},
                    {xj + b - 0.45 - d2, -(0.75 - M32)},
                    {xj + b - 0.45 - d1, -(0.55 - M32)}});
            const double xv = f.Sx(xj + 1.5 + 3 * M8 / 4);
            if (j == 1) {
                f.VDim(xv, -(0.55 - M32), -(0.75 - M32));
                x200 = xv;
            }
            f.Concrete({{xj + 1.55, -(F - 0.5)}, {xj + 1.55, -F}, {xj + 1.55 + M8, -F}, {xj + 1.55 + M8, -(F - 0.5)}}, -1);
            f.LowerDim(xj + 1.55, xj + 1.55 + M8, -F, false, true, DimensionText(M8), xj + 1.55 + M8 / 2);
            const double xw = f.Sx(xj + 1.55 + 3 * M8 / 4);
            f.VDim(xw, -1.85, -2.35);
            maker.TextEx(1, QStringLiteral("500"), xw - 1, f.Yb - 2.1 * k, th, 90, 1, 0);
        }
        if (j < n) {
            const double xR = xj + b;
            if (pads)
                body.push_back({xR - 0.45, M32});
            for (const auto& p : TPoints{{xR - t1, M32}, {xR, M40}, {xR, h}, {xR + 0.65, h}, {xR + 0.65, M40},
                                         {xR + 0.65 + t1, M32}})
                body.push_back(p);
            if (!pads) {
                body.push_back({xR + 0.65 + b / 2, 0});
            } else {
                for (const auto& p : TPoints{{xR + 1.1, M32}, {xR + 2.2, -(F - 0.5)}, {xR + 2.2, -F}, {xR - 1.55, -F},
                                             {xR - 1.55, -(F - 0.5)}})
                    body.push_back(p);
                f.Concrete(body, 1);
                body.clear();
                f.LowerDim(xR - 1.55, xR + 2.2, -F, false, true, QStringLiteral("3750"), xR + 0.325);
            }
        }
    }
    if (pads)
        body.push_back({Ws / 2 - 0.45, M32});
    for (const auto& p : TPoints{{Ws / 2 - t1, M32}, {Ws / 2, M40}, {Ws / 2, h}, {Ws / 2 + 0.32, h},
                                 {Ws / 2 + 0.32, M48}, {Ws / 2 + 0.7, M48}, {Ws / 2 + M56, M40}, {Ws / 2 + M56, 0},
                                 {Ws / 2 + M56 + 0.1, 0}, {Ws / 2 + M56 + 0.1, -F}})
        body.push_back(p);
    if (pads) {
        body.push_back({Ws / 2 - 1.55, -F});
        body.push_back({Ws / 2 - 1.55, -(F - 0.5)});
    }
    f.Concrete(body, 1);
    if (pads)
        f.LowerDim(Ws / 2 + 1.55, Ws / 2 - 1.55, -F, true, false, QStringLiteral("3100"), Ws / 2);
    {
        const double x1 = pads ? Ws / 2 + 1.55 : M24 / 2;
        f.Lean({{-x1, -F}, {x1, -F}, {x1, -(0.1 + F)}, {-x1, -(0.1 + F)}});
    }
    Waterproofing(f,
                  {{-(((M48 - h) * (M56 - 0.7)) / (M48 - M40) + Ws / 2 + 0.7), h}, {-(Ws / 2 + 0.7), M48}},
                  Ws, h, R36, R44, R52);
    {
        const double xd = f.Xc + (M24 / 2) * k + 10;
        for (double y : {-F, -(0.1 + F)})
            maker.Line(f.Sx(M24 / 2), f.Sy(y), xd + 1, f.Sy(y));
        const QString t100 = QStringLiteral("100");
        f.VDim(xd, 0, -F);
        maker.TextEx(1, DimensionText(F), xd - 1, f.Yb - (F / 2) * k, th, 90, 1, 0);
        f.VDim(xd, -(0.1 + F), -F);
        maker.TextEx(2, t100, xd - 1, f.Yb - (0.1 + F) * k - 1, th, 90, 1, 0);
        maker.Line(xd, f.Sy(-(0.1 + F)), xd, f.Sy(-(0.1 + F)) - maker.TextWidth(t100) - 1);
    }
    {
        const double x1 = -(Ws / 2 + M56 + 0.1), x2 = -(Ws / 2 + M56);
        const QString t100 = QStringLiteral("100");
        maker.Line(f.Sx(x1), f.Yb, f.Sx(x1), f.Yb + 5);
        maker.Line(f.Sx(x2), f.Yb, f.Sx(x2), f.Yb + 5);
        DrawDimensionLine(maker, f.Sx(x1), f.Yb + 4, f.Sx(x2), f.Yb + 4);
        maker.TextEx(2, t100, f.Sx(x1) - 1, f.Yb + 5, th, 0, 1, 0);
        maker.Line(f.Sx(x1), f.Yb + 4, f.Sx(x1) - maker.TextWidth(t100) - 1, f.Yb + 4);
    }
    HoleDimensions(f, n, Ws, b, h);
    if (pads)
        HangingNumber(maker, QStringLiteral("200"), x200, f.Sy(-(0.75 - M32)), 3 * k);
}
