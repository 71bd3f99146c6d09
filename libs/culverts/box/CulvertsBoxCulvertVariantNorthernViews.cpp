// The inlet-head facade and the cross-section of the box culvert in its northern build.
#include "culverts/box/BoxOrdinaryHeadRow.h"
#include "culverts/box/CulvertsBoxCulvertVariant.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace {

constexpr double Pi = std::numbers::pi;
// The bytes the views read of a northern head row.
constexpr int32_t NorthernHeadRowSize = 148;

// The sizes of a northern head row the facade and the cross-section read (metres).
struct TNorthernHead {
    double Wall, Slab, PortalBase, PortalWidth, Axes, Clear, WingHeight, Support, Footing, Length, PortalTop,
        Inner;
    explicit TNorthernHead(const TLibraryRow& row)
        : Wall(row.Metres(36)), Slab(row.Metres(44)), PortalBase(row.Metres(52)), PortalWidth(row.Metres(68)),
          Axes(row.Metres(76)), Clear(row.Metres(84)), WingHeight(row.Metres(92)), Support(row.Metres(100)),
          Footing(row.Metres(116)), Length(row.Metres(124)), PortalTop(row.Metres(132)), Inner(row.Metres(140)) {}
};

// The "%1.0f" manner: halves away from zero.
QString Whole(double value) {
    return QString::number(std::round(value), 'f', 0);
}

} // namespace

// ------------------------------------------------------------------------------------------------ facade

void TBoxCulvertVariant::DrawInletFacadeSevere(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                               double scale) {
    FacadeMarginX = 700 * scale + 30;
    TReconstructingCulvertVariant::DrawInletFacade(maker, rect, left, top, scale);
    TLibraryRow pipe(boxrow::PipeRowSize), headRow(NorthernHeadRowSize);
    FindPipeRecord(pipe, FInletHeadType);
    FindHeadRecord(headRow, FInletHeadType, true);
    const TNorthernHead r(headRow);
    // The wing top slopes over the head's length less 0.5.
    if (!(r.Length > 0.5))
        throw Exception(culvertsmsg::BadData());
    const double k = 1000 * scale, th = maker.TextHeight, w = GetHoleWidth(), h = FHoleHeight;
    const double xl = left + FacadeMarginX, yb = top - k * GetInletStructureHeight() - FacadeMarginY;
    auto X = [&](double x) { return xl + k * x; };
    auto Y = [&](double y) { return yb + k * y; };
    auto hidden = [&](double x1, double y1, double x2, double y2) {
        DrawDashedLine(maker, X(x1), Y(y1), X(x2), Y(y2), 2, 1);
    };

    // The wing walls' ends with their footings: Outer the wall's outer face, Dir outward.
    const double q = (r.WingHeight - 0.2) / (r.Length - 0.5), D = r.Footing - r.WingHeight;
    auto wingEnd = [&](double outer, double dir) {
        const double inner = outer - 0.3 * dir, a = std::min(outer, inner), b = std::max(outer, inner);
        maker.Rectangle(X(a), Y(0), X(b), Y(r.WingHeight), 0);
        for (double y : {0.2, 1.75 * q, 2.05 * q})
            maker.Line(X(a), Y(y), X(b), Y(y));
        const double far = outer + 0.7 * dir, near = inner - 0.6 * dir;
        hidden(outer, 0, outer, -(D - 0.5));
        hidden(inner, 0, inner, -(D - 0.5));
        hidden(outer, -(D - 0.5), far, -(D - 0.3));
        hidden(far, -(D - 0.3), far, -D);
        hidden(far, -D, near, -D);
        hidden(near, -D, near, -(D - 0.3));
        hidden(near, -(D - 0.3), inner, -(D - 0.5));
    };
    wingEnd(0, -1);
    wingEnd(r.Clear + 0.6, 1);
    // The hidden base layer.
    hidden(-0.7, -D, r.Clear + 1.3, -D);
    hidden(-0.7, -(D + 0.06), r.Clear + 1.3, -(D + 0.06));
    hidden(-0.7, -D, -0.7, -(D + 0.06));
    hidden(r.Clear + 1.3, -D, r.Clear + 1.3, -(D + 0.06));

    // The wing mark.
    const double G = (FInletHeadType == 1 || w > 2.5) ? 2.5 : 2.0;
    {
        const QString first = boxrow::RowMark(pipe, 331, 0), second = boxrow::RowMark(pipe, 350, 0);
        const double x = X(-0.7), y = Y(G);
        maker.Text(first, x - maker.TextWidth(first), y + 1);
        maker.Text(second, x - maker.TextWidth(second), y - th - 1);
        maker.Line(x - maker.TextWidth(second), y, x, y);
        maker.Line(x, y, X(0.15), Y(0.75 * G));
        maker.Line(x, y, X(r.Clear + 0.45), Y(0.75 * G));
    }
    // The portal with its mark and width, its hidden base.
    const double xp = (r.Clear + 0.6 - r.PortalWidth) / 2, pw = r.PortalWidth;
    {
        maker.Rectangle(X(xp), Y(r.PortalTop - 0.4), X(xp + pw), Y(r.PortalTop), 0);
        maker.Line(X(xp), Y(r.PortalTop - 0.1), X(xp + pw), Y(r.PortalTop - 0.1));
        maker.Line(X(xp), Y(r.PortalTop - 0.4), X(xp), Y(r.WingHeight));
        maker.Line(X(xp + pw), Y(r.PortalTop - 0.4), X(xp + pw), Y(r.WingHeight));
        const QString mark = boxrow::RowMark(pipe, FInletHeadType != 0 ? 312 : 293, 0);
        const double x = X(xp + pw + 0.3), y = Y(r.PortalTop) + 3 * th;
        maker.Text(mark, x, y);
        maker.Line(x, y - 0.5, x + maker.TextWidth(mark), y - 0.5);
        maker.Line(x, y - 0.5, X(xp + pw - pw / 6), Y(r.PortalTop - 0.2));
        const double yt = Y(r.PortalTop);
        maker.Line(X(xp), yt, X(xp), yt + 5);
        maker.Line(X(xp + pw), yt, X(xp + pw), yt + 5);
        DrawDimensionLine(maker, X(xp), yt + 4, X(xp + pw), yt + 4);
        const QString text = DimensionText(pw);
        maker.Text(text, X(xp) + (k * pw - maker.TextWidth(text)) / 2, yt + 5);
        hidden(xp, -r.PortalBase, xp, G);
        hidden(xp + pw, -r.PortalBase, xp + pw, G);
        hidden(xp, -r.PortalBase, xp + pw, -r.PortalBase);
    }
    // The clear width between the wing walls.
    {
        const double y = Y(-r.PortalBase) - 10;
        DrawDimensionLine(maker, X(0.3), y, X(0.3 + r.Clear), y);
        const QString text = DimensionText(r.Clear);
        maker.Text(text, X(0.3) + (k * r.Clear - maker.TextWidth(text)) / 2, y - 1 + th);
    }
    // The holes.
    double x = 0.3 + r.Wall + (r.Clear - pw) / 2;
    for (int32_t i = 0; i < FHoleCount; ++i) {
        TPosArray points;
        for (const auto& [px, py] : {std::pair{x + 0.2, 0.0}, {x, 0.2}, {x, h - 0.2}, {x + 0.2, h}, {x + w - 0.2, h},
                                     {x + w, h - 0.2}, {x + w, 0.2}, {x + w - 0.2, 0.0}})
            points.AddPos({X(px), Y(py)});
        maker.Polyline(points, false, 0);
        const double xd = X(x + w - 0.2) - 2;
        DrawDimensionLine(maker, xd, Y(0), xd, Y(h));
        maker.TextEx(1, FloatToStr(1000 * h), xd - 1, Y(h / 2), th, 90, 1, 0);
        if (FInletHeadType == 1 && w <= 2.5) {
            points.Clear();
            for (const auto& [px, py] : {std::pair{x, 1.8}, {x, 2.3}, {x + 0.2, 2.5}, {x + w - 0.2, 2.5}, {x + w, 2.3},
                                         {x + w, 1.8}})
                points.AddPos({X(px), Y(py)});
            maker.Polyline(points, false, 0);
            DrawDimensionLine(maker, xd, Y(h), xd, Y(h + 0.5));
            maker.TextEx(1, QStringLiteral("500"), xd - 1, Y(h + 0.25), th, 90, 1, 0);
        }
        DrawDashDotLine(maker, X(x + w / 2), rect.Bottom + 5, X(x + w / 2), rect.Top - 20, 12, 6);
        x += r.Axes;
    }
}

// ----------------------------------------------------------------------------------------- cross-section

void TBoxCulvertVariant::DrawCrossSectionSevere(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                double scale) {
    CrossSectionMarginX = 700 * scale + 15;
    TReconstructingCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    TLibraryRow headRow(NorthernHeadRowSize);
    FindHeadRecord(headRow, FInletHeadType, true);
    const TNorthernHead r(headRow);
    const double k = 1000 * scale, th = maker.TextHeight, w = GetHoleWidth(), h = FHoleHeight;
    const int32_t n = FHoleCount;
    const double B = w + 2 * r.Wall + (n - 1) * r.Axes;
    rect.Bottom -= k * GetInletFootingDepth();
    const double xc = (rect.Left + rect.Right) / 2;
    const double yb = top - k * GetInletStructureHeight() - CrossSectionMarginY;
    auto X = [&](double x) { return xc + k * x; };
    auto Y = [&](double y) { return yb + k * y; };

    // The ground at both sides.
    {
        const double d = std::min(k * r.Wall, 4.0);
        TPosArray band;
        maker.Line(rect.Left, yb, X(-B / 2), yb);
        for (const TCadPos& p : {TCadPos{rect.Left, yb}, TCadPos{X(-B / 2), yb}, TCadPos{X(-B / 2), yb - d},
                                 TCadPos{rect.Left, yb - d}})
            band.AddPos(p);
        maker.Hatch(band, 4, 0.6, Pi / 4);
        band.Clear();
        maker.Line(X(B / 2), yb, rect.Right, yb);
        for (const TCadPos& p : {TCadPos{X(B / 2), yb}, TCadPos{rect.Right, yb}, TCadPos{rect.Right, yb - d},
                                 TCadPos{X(B / 2), yb - d}})
            band.AddPos(p);
        maker.Hatch(band, 4, 0.6, -Pi / 4);
    }

    // The box elements.
    const double t = r.Wall, s = r.Slab, hi = r.Inner;
    for (int32_t i = 1; i <= n; ++i) {
        const double o = (i - 1) * r.Axes, xl = o - B / 2;
        TPosArray points;
        for (const auto& [px, py] : {std::pair{xl + t + 0.2, 0.0}, {xl + t, 0.2}, {xl + t, hi - 0.2}, {xl + t + 0.2, hi},
                                     {xl + t + w - 0.2, hi}, {xl + t + w, hi - 0.2}, {xl + t + w, 0.2},
                                     {xl + t + w - 0.2, 0.0}, {xl + t + 0.2, 0.0}})
            points.AddPos({X(px), Y(py)});
        maker.Polyline(points, true, 0);
        for (const auto& [px, py] : {std::pair{xl, -s}, {xl, hi + s}, {xl + w + 2 * t, hi + s}, {xl + w + 2 * t, -s},
                                     {xl, -s}})
            points.AddPos({X(px), Y(py)});
        maker.Rectangle(X(xl), Y(-s), X(xl + w + 2 * t), Y(hi + s), 0);
        maker.Hatch(points, 1, 0.4, Pi / 4);
        if (FInletHeadType == 1)
            maker.Line(X(xl + t), Y(h), X(xl + t + w), Y(h));
        const double y4 = Y(hi / 4);
        DrawDimensionLine(maker, X(xl + t), y4, X(xl + t + w), y4);
        maker.TextEx(1, DimensionText(w), X(xl + t + 3 * w / 4), y4 + 1, th, 0, 1, 0);
        if (i == 1) {
            const QString text = Whole(1000 * t);
            DrawDimensionLine(maker, X(xl), y4, X(xl + t), y4);
            maker.TextEx(2, text, X(xl) - 1, y4 + 1, th, 0, 1, 0);
            maker.Line(X(xl), y4, X(xl) - maker.TextWidth(text) - 2, y4);
        }
        if (i == n) {
            const QString text = Whole(1000 * s);
            const double xs = X(xl + 3 * w / 4), y1 = Y(hi + s);
            DrawDimensionLine(maker, xs, Y(hi), xs, y1);
            maker.TextEx(0, text, xs - 1, y1 + 1, th, 90, 1, 0);
            maker.Line(xs, y1, xs, y1 + maker.TextWidth(text) + 1);
        } else {
            // The distance between the first and the last element's axes, level above the roof.
            const double y = Y(hi + s) + 5;
            DrawDimensionLine(maker, X((w - B) / 2 + t), y, X((B - w) / 2 - t), y);
            maker.TextEx(1, DimensionText(r.Axes), xc, Y(hi + s) + 6, th, 0, 1, 0);
        }
        const double xa = X((w - B) / 2 + o + t);
        DrawDashDotLine(maker, xa, Y(hi + s) + 10, xa, Y(-s) - 10, 12, 6);
    }

    // The support under the box: depths d below the bottom slab's underside.
    const double F = r.Support / 2;
    auto P = [&](double x, double d) { return TCadPos{X(x), Y(-(s + d))}; };
    auto outline = [&](std::initializer_list<std::pair<double, double>> pts, double sign, double angle) {
        TPosArray list;
        for (const auto& [x, d] : pts)
            list.AddPos(P(sign * x, d));
        maker.Polyline(list, true, 0);
        maker.Hatch(list, 1, 0.4, angle);
    };
    for (double sign : {-1.0, 1.0})
        outline({{F, 0.02}, {F - 0.3, 0.02}, {F - 0.3, 2.52}, {F - 0.7, 2.72}, {F - 0.7, 3.02}, {F + 0.5, 3.02},
                 {F + 0.5, 2.72}, {F, 2.52}},
                sign, -Pi / 4);
    {
        TPosArray list;
        for (const auto& [x, d] : {std::pair{-(F - 0.3), 0.02}, {-(F - 0.3), 2.52}, {-(F - 0.7), 2.72}, {-(F - 0.7), 3.02},
                                   {F - 0.7, 3.02}, {F - 0.7, 2.72}, {F - 0.3, 2.52}, {F - 0.3, 0.02}})
            list.AddPos(P(x, d));
        maker.Polyline(list, true, 0);
        maker.Hatch(list, 1, 0.4, Pi / 4);
    }
    {
        const TCadPos a = P(-F, 0.52), b = P(F, 0.52);
        DrawDimensionLine(maker, a.X, a.Y, b.X, b.Y);
        maker.TextEx(1, DimensionText(r.Support), xc, a.Y + 1, th, 0, 1, 0);
    }
    {
        const std::pair<double, double> half[] = {{F + 0.7, 3.12}, {F + 1.75, 2.42}, {F + 0.75, 1.42}, {F, 1.42},
                                                  {F, 2.52},       {F + 0.5, 2.72},  {F + 0.5, 3.02}};
        TPosArray fill;
        for (const auto& [x, d] : half)
            fill.AddPos(P(-x, d));
        for (int32_t i = 6; i >= 0; --i)
            fill.AddPos(P(half[i].first, half[i].second));
        HatchConcrete(maker, fill);
    }
    {
        const TCadPos a = P(-(F + 0.85), 3.02), b = P(F + 0.85, 3.02);
        maker.Line(a.X, a.Y, b.X, b.Y);
    }
    const double gentle = std::atan(2.0 / 3.0) * 180 / Pi;
    const double y15 = Y(-(s + 2.77)) - (th + 1) / 1.5, y1 = Y(-(s + 1.92)) + 1;
    maker.TextEx(1, QStringLiteral("1:1.5"), X(-(F + 1.225)) - (th + 1), y15, th, -gentle, 1, 0);
    maker.TextEx(1, QStringLiteral("1:1.5"), X(F + 1.225) + th + 1, y15, th, gentle, 1, 0);
    maker.TextEx(1, QStringLiteral("1:1"), X(-(F + 1.25)) - 1, y1, th, 45, 1, 0);
    maker.TextEx(1, QStringLiteral("1:1"), X(F + 1.25) + 1, y1, th, -45, 1, 0);
}
