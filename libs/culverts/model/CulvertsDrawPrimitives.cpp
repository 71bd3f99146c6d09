// Drawing primitives of a variant: hatched outlines, the line solid only inside an x-interval, dashed
// and dash-dot lines, the dimension line with oblique ticks, the pointer arrow, the joint grid, the plan
// frame of the pitching drawings and the pipe-section pieces of the long section and the plan.
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double Pi = std::numbers::pi;

// The most pieces a dashed or dash-dot line, or lines of a joint grid, are drawn with: a line longer than
// that many periods is drawn solid, a grid as coarse as that, so that no value makes a drawing grow
// without bound.
constexpr double MaxLinePieces = 10000;

bool Finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

double Sign(double v) {
    return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
}

void AddPoints(TPosArray& points, std::initializer_list<TCadPos> list) {
    for (const TCadPos& p : list)
        points.AddPos(p);
}

// The reference line w = b + s·u of the long-section pieces in a local frame placed on the sheet.
struct TBandFrame {
    double X0, Y0, Kx, Ky, B, S, R;
    TBandFrame(double x0, double y0, double kx, double ky, double b, double s)
        : X0(x0), Y0(y0), Kx(kx), Ky(ky), B(b), S(s), R(std::sqrt(1 + s * s)) {}
    // The sheet point at slope distance D along the line and T under it (T < 0: above it).
    TCadPos At(double d, double t) const {
        const double u = d / R + t * S / R;
        const double w = B + S * d / R - t / R;
        return {X0 + Kx * u, Y0 + Ky * w};
    }
};

// The closed outline of four points and its hatch with pattern 1 at scale 0.4.
void HatchedBand(TDwgMaker& maker, TPosArray& points, const TCadPos& a, const TCadPos& b, const TCadPos& c,
                 const TCadPos& d, double angle) {
    points.Clear();
    AddPoints(points, {a, b, c, d});
    maker.Polyline(points, true, 0);
    maker.Hatch(points, 1, 0.4, angle);
}

} // namespace

// ------------------------------------------------------------------------------------ plain routines

// The shortest dash drawn, sheet units: what is left of a line after its last whole period may be
// rounding noise.
constexpr double DashNoise = 1e-9;

void DrawDashedLine(TDwgMaker& maker, double x1, double y1, double x2, double y2, double dash, double gap) {
    if (!Finite({x1, y1, x2, y2, dash, gap}))
        return;
    const double l = std::hypot(x2 - x1, y2 - y1);
    if (dash + gap <= 0 || !(l / (dash + gap) <= MaxLinePieces)) {
        maker.Line(x1, y1, x2, y2);
        return;
    }
    const double ux = l > 0 ? (x2 - x1) / l : 0, uy = l > 0 ? (y2 - y1) / l : 0;
    // Counted steps, so that a long line far from the origin still ends. A line a whole number of periods
    // long but for rounding noise ends with the last gap: no dash of no length is drawn.
    for (int64_t k = 0;; ++k) {
        const double s = double(k) * (dash + gap);
        if (!(s < l - DashNoise))
            break;
        const double a = std::min(l, s), b = std::min(l, s + dash);
        maker.Line(x1 + ux * a, y1 + uy * a, x1 + ux * b, y1 + uy * b);
    }
}

namespace {

// The dash-dot pattern of DrawDashDotLine along the segment, each dash and dot drawn where it lies outside
// the stretches Cut (distances from the start, sorted and apart).
void DashDot(TDwgMaker& maker, double x1, double y1, double x2, double y2, double dash, double period,
             const std::vector<std::pair<double, double>>& cut) {
    if (!Finite({x1, y1, x2, y2, dash, period}))
        return;
    const double l = std::hypot(x2 - x1, y2 - y1);
    const double gap = period * 19 / 40, dot = period / 20;
    const double ux = l > 0 ? (x2 - x1) / l : 0, uy = l > 0 ? (y2 - y1) / l : 0;
    // The pieces from A to B outside the cut stretches; the stretches are few (the texts on one line).
    auto piece = [&](double a, double b) {
        for (const auto& [c0, c1] : cut) {
            if (c1 <= a || !(b > a))
                continue;
            if (c0 >= b)
                break;
            if (c0 > a)
                maker.Line(x1 + ux * a, y1 + uy * a, x1 + ux * c0, y1 + uy * c0);
            a = c1;
        }
        if (b > a)
            maker.Line(x1 + ux * a, y1 + uy * a, x1 + ux * b, y1 + uy * b);
    };
    if (dash + gap <= 0 || dash + gap + dot + gap <= 0 || !(l / (dash + gap + dot + gap) <= MaxLinePieces)) {
        if (cut.empty())
            maker.Line(x1, y1, x2, y2);
        else
            piece(0, l);
        return;
    }
    // As DrawDashedLine, no dash of no length after the last whole period.
    for (int64_t k = 0;; ++k) {
        const double s = double(k) * (dash + gap + dot + gap);
        if (!(s < l - DashNoise))
            break;
        piece(s, std::min(l, s + dash));
        const double d = s + dash + gap;
        if (d < l)
            piece(d, std::min(l, d + dot));
    }
}

} // namespace

void DrawDashDotLine(TDwgMaker& maker, double x1, double y1, double x2, double y2, double dash,
                     double period) {
    DashDot(maker, x1, y1, x2, y2, dash, period, {});
}

void DrawDimensionNumber(TDwgMaker& maker, const QString& text, const TCadPos& a, const TCadPos& b, double side,
                         double beyond) {
    const double l = std::hypot(b.X - a.X, b.Y - a.Y);
    if (!Finite({a.X, a.Y, b.X, b.Y, side}) || !(l > 0))
        return;
    const double ux = (b.X - a.X) / l, uy = (b.Y - a.Y) / l;
    const double nx = -uy * side, ny = ux * side;
    const double h = maker.TextHeight;
    const double w = culvertsheet::MeasuredTextWidth(maker.Drawing, text, h);
    TCadPos at{a.X + ux * l / 2, a.Y + uy * l / 2};
    if (w + 2 > l)
        at = beyond > 0 ? culvertsheet::WritePastLineEnd(maker, b, {ux, uy}, w, 0)
                        : culvertsheet::WritePastLineEnd(maker, a, {-ux, -uy}, w, 0);
    maker.TextEx(1, text, at.X + nx, at.Y + ny, h, std::atan2(uy, ux) * 180 / Pi, 1, 0);
}

void DrawAxisLine(TDwgMaker& maker, double x1, double y1, double x2, double y2, double dash, double period,
                  double gap) {
    if (!Finite({x1, y1, x2, y2, gap}))
        return;
    const double l = std::hypot(x2 - x1, y2 - y1);
    std::vector<std::pair<double, double>> cut;
    if (l > 0) {
        const double dx = x2 - x1, dy = y2 - y1;
        const culvertsheet::TBlockTexts& texts = culvertsheet::TextsOf(maker);
        const TCadFrame reach{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        texts.Index.ForEachNear(reach, gap, [&](size_t i) {
            // The part of the segment (0..1) within Gap of the text's box (clipped side by side).
            const TCadFrame& b = texts.Index.Box(i);
            double t0 = 0, t1 = 1;
            auto clip = [&](double p, double q) {
                if (p == 0)
                    return q >= 0;
                const double r = q / p;
                if (p < 0)
                    t0 = std::max(t0, r);
                else
                    t1 = std::min(t1, r);
                return t0 < t1;
            };
            if (clip(-dx, x1 - (b.Left - gap)) && clip(dx, b.Right + gap - x1) && clip(-dy, y1 - (b.Bottom - gap)) &&
                clip(dy, b.Top + gap - y1))
                cut.emplace_back(t0 * l, t1 * l);
        });
        std::sort(cut.begin(), cut.end());
        // Overlapping stretches merged.
        size_t n = 0;
        for (const auto& c : cut) {
            if (n > 0 && c.first <= cut[n - 1].second)
                cut[n - 1].second = std::max(cut[n - 1].second, c.second);
            else
                cut[n++] = c;
        }
        cut.resize(n);
    }
    DashDot(maker, x1, y1, x2, y2, dash, period, cut);
}

void DrawJointGrid(TDwgMaker& maker, double scaleX, double scaleY, double x1, double y1, double x2, double y2,
                   double slope) {
    if (!Finite({scaleX, scaleY, x1, y1, x2, y2, slope}))
        return;
    // The counts of the cells, at most MaxLinePieces each (a zero scale gives that many as well).
    auto cells = [](double count) {
        return std::max<int64_t>(1, Round(count < MaxLinePieces ? count : MaxLinePieces));
    };
    const int64_t nx = cells(std::fabs(x2 - x1) * std::sqrt(slope * slope + 1) / (0.5 * scaleX));
    const int64_t ny = cells(std::fabs(y2 - y1) / (0.5 * scaleY));
    const double sx = Sign(x2 - x1), sy = Sign(y2 - y1);
    x1 += sx * 0.05 * scaleX;
    x2 -= sx * 0.05 * scaleX;
    y1 += sy * 0.05 * scaleY;
    y2 -= sy * 0.05 * scaleY;
    for (int64_t i = 0; i <= nx; ++i) {
        const double x = x1 + sx * double(i) * std::fabs(x2 - x1) / double(nx);
        maker.Line(x, y1, x, y2);
    }
    for (int64_t j = 0; j <= ny; ++j) {
        const double y = y1 + sy * double(j) * std::fabs(y2 - y1) / double(ny);
        maker.Line(x1, y, x2, y);
    }
}

QString DimensionText(double metres) {
    return FloatToStr(double(Round(metres * 1000)));
}

TBandTable DrawBandFrame(TDwgMaker& maker, double h, double left, double top, double right,
                         double captionWidth,
                         const std::function<void(const QString& caption, double x, double y)>& caption) {
    TBandTable band{{
        {h + 10, u"Уклон лотка (o/oo)", h + 5},
        {h + 10, u"Расстояния (м)", h + 5},
        {5 * h + 20, u"Проектная отметка (м)", 3 * h + 10},
        {h + 10, u"Расстояния (м)", h + 5},
        {5 * h + 20, u"Отметка земли (м)", 3 * h + 10},
    }};
    double y = top;
    maker.Line(left, y, right, y);
    for (int i = 0; i < 5; ++i) {
        band.Tops[i] = y;
        if (caption)
            caption(QString::fromUtf16(band.Rows[i].Caption), left + 5, y - band.Rows[i].Baseline);
        y -= band.Rows[i].Height;
        maker.Line(left, y, right, y);
    }
    for (const double x : {left, left + captionWidth, right})
        maker.Line(x, top, x, y);
    band.Bottom = y;
    return band;
}

double InletPlanEnd(TCulvertVariant& variant) {
    return variant.GetGradient() > 0 ? variant.GetOutletEndOffset() : -variant.GetInletEndOffset();
}

double OutletPlanEnd(TCulvertVariant& variant) {
    return variant.GetGradient() > 0 ? -variant.GetInletEndOffset() : variant.GetOutletEndOffset();
}

double PlanEndingWidth(TCulvertVariant& variant) {
    double wd = variant.GetEndingQuantityC();
    if (std::fabs(wd) < 1e-5)
        wd = variant.GetInChannelPitchingLength();
    if (std::fabs(wd) < 1e-5)
        wd = std::max(variant.GetInletHeadWidth(), variant.GetOutletHeadWidth());
    return wd;
}

TCadPos PlanOverlayOrigin(TCulvertVariant& variant, const TCadFrame& rect, double top, double sx) {
    double a = variant.GetGradient() > 0
                   ? -(variant.GetInletEndOffset() + variant.GetOutChannelPitchingQuantity() +
                       3 * variant.GetEndingQuantityA())
                   : -(variant.GetInletEndOffset() + variant.GetInChannelPitchingArea());
    if (TCulvert* culvert = variant.GetCulvertObject(); culvert && culvert->EgSection().RowCount() > 0)
        a = std::min(a, culvert->EgSection().GetPoint(0).X);
    return {rect.Left - a * sx + variant.LongSectionMarginX + 10,
            (rect.Bottom + top - variant.PlanMarginY + 15) / 2};
}

std::array<double, 2> SlopeEndsX(TCulvertVariant& variant) {
    std::array<double, 2> x{};
    TCadPos pa, pb, pc;
    for (uint8_t side = 0; side < 2; ++side) {
        variant.GetPipeEndAtSide(pa, pb, pc, side);
        x[side] = pa.X;
    }
    return x;
}

// -------------------------------------------------------------------------------------- plan frame

TPlanFrame::TPlanFrame(TCulvertVariant& variant, TDwgMaker& maker, bool withNotes, double x0, double y0,
                       double scaleX, double scaleY, double e)
    : Variant(variant), Maker(maker), WithNotes(withNotes), X0(x0), Y0(y0), ScaleX(scaleX), ScaleY(scaleY),
      E(e), Dir(Sign(e)) {}

void TPlanFrame::Rect(double t1, double w1, double t2, double w2) {
    const double x1 = PlanX(t1), y1 = PlanY(w1), x2 = PlanX(t2), y2 = PlanY(w2);
    if (Finite({x1, y1, x2, y2}))
        Maker.Rectangle(x1, y1, x2, y2, 0);
}

void TPlanFrame::Joint(double t1, double w1, double t2, double w2) {
    SheetLine(PlanX(t1), PlanY(w1), PlanX(t2), PlanY(w2));
}

void TPlanFrame::Dashed(double t1, double w1, double t2, double w2) {
    DrawDashedLine(Maker, PlanX(t1), PlanY(w1), PlanX(t2), PlanY(w2), 2, 1);
}

void TPlanFrame::Outline(std::initializer_list<TCadPos> points) {
    Outline(std::vector<TCadPos>(points));
}

void TPlanFrame::Outline(const std::vector<TCadPos>& points) {
    for (const TCadPos& p : points)
        if (!Finite({PlanX(p.X), PlanY(p.Y)}))
            return;
    Maker.BeginPolyline(0);
    for (const TCadPos& p : points)
        Maker.AddVertex(PlanX(p.X), PlanY(p.Y));
    Maker.EndPolyline(true, 0);
}

void TPlanFrame::Plate(double t1, double w1, double t2, double w2) {
    const double x1 = PlanX(t1), y1 = PlanY(w1), x2 = PlanX(t2), y2 = PlanY(w2);
    if (Finite({x1, y1, x2, y2}))
        DrawJointGrid(Maker, ScaleX, ScaleY, x1, y1, x2, y2, 0);
}

void TPlanFrame::SheetLine(double x1, double y1, double x2, double y2) {
    if (Finite({x1, y1, x2, y2}))
        Maker.Line(x1, y1, x2, y2);
}

void TPlanFrame::SheetDimension(double x1, double y1, double x2, double y2) {
    if (Finite({x1, y1, x2, y2}))
        Variant.DrawDimensionLine(Maker, x1, y1, x2, y2);
}

void TPlanFrame::DimensionLabel(const QString& text, double x, double y, bool vertical) {
    if (Finite({x, y}))
        Maker.TextEx(1, text, x, y, Maker.TextHeight, vertical ? 90 : 0, 1, 0);
}

void TPlanFrame::DimensionLabelBeside(const QString& text, double x, double y, double lineX) {
    if (!Finite({x, y, lineX}))
        return;
    // A text turned by 90 degrees stands left of its base line, centred on Y.
    const double h = Maker.TextHeight;
    const double half = std::max(Maker.TextWidth(text), culvertsheet::MeasuredTextWidth(Maker, text)) / 2;
    // Whether a stroke drawn so far runs through the text with its base line at BaseX: every stroke of the
    // block (an outline, a line, a polyline, an arc), as the view's text movers take them, but the text's
    // own (its dimension line along it and the ticks across that line's ends).
    auto crossed = [&](double baseX) {
        const TCadFrame box{baseX - h, y - half, baseX, y + half};
        const culvertsheet::TTextSpot spot{baseX, y - half, 2 * half, h, 90};
        const culvertsheet::TBlockStrokes& strokes = culvertsheet::StrokesOf(Maker);
        bool hit = false;
        strokes.Index.ForEachNear(box, 0, [&](size_t i) {
            hit = hit || (culvertsheet::Crosses(strokes.Strokes[i], box) &&
                          !culvertsheet::OwnedBySpot(spot, strokes.Strokes[i]));
        });
        return hit;
    };
    // The same gap to the line on its other side (either way round the base line then lies at 2 L - X + h).
    const double mirrored = 2 * lineX - x + h;
    DimensionLabel(text, crossed(x) && !crossed(mirrored) ? mirrored : x, y, true);
}

void TPlanFrame::Leader(double t, double w, const TCadPos& p) {
    if (WithNotes)
        SheetLine(PlanX(t), PlanY(w), p.X, p.Y);
}

void TPlanFrame::Callout(const TCadPos& p, double s, const QString& first, TCalloutLine place,
                         const QString& second, std::initializer_list<TCadPos> anchors) {
    if (!WithNotes || !Finite({p.X, p.Y}))
        return;
    for (const TCadPos& a : anchors)
        Leader(a.X, a.Y, p);
    const double w1 = Maker.TextWidth(first), h = Maker.TextHeight;
    SheetLine(p.X, p.Y, p.X + s * w1, p.Y);
    const double x = p.X + (s - 1) * w1 / 2;
    const double above = p.Y + 1, below = p.Y - 1 - h;
    const double y1 = place == TCalloutLine::Above ? above : place == TCalloutLine::On ? p.Y : below;
    const double y2 = place == TCalloutLine::Below ? above : below;
    Maker.Text(first, x, y1);
    if (!second.isEmpty())
        Maker.Text(second, x + (w1 - Maker.TextWidth(second)) / 2, y2);
}

void TPlanFrame::FarEndWidth(double l, double d, double reach) {
    if (!WithNotes)
        return;
    const double x = PlanX(l), top = PlanY(d / 2), bottom = PlanY(-d / 2);
    SheetLine(x, top, x + (reach + 1) * Dir, top);
    SheetLine(x, bottom, x + (reach + 1) * Dir, bottom);
    SheetDimension(x + reach * Dir, top, x + reach * Dir, bottom);
    DimensionLabelBeside(DimensionText(d), x + reach * Dir - 1, Y0, x + reach * Dir);
}

void TPlanFrame::PartWidth(double l, double w1, double w2, const QString& text) {
    if (!WithNotes)
        return;
    const double x = PlanX(l), y1 = PlanY(w1), y2 = PlanY(w2), lineX = x + 6 * Dir;
    SheetLine(x, y1, x + 7 * Dir, y1);
    SheetLine(x, y2, x + 7 * Dir, y2);
    SheetDimension(lineX, y1, lineX, y2);
    if (!Finite({lineX, y1, y2}))
        return;
    // Over the line's middle where the line holds the number with 1 to spare at each end (clear of its
    // ticks); else past its end at W1, the zone's edge, on the line carried on outward to under it.
    const double width = std::max(Maker.TextWidth(text), culvertsheet::MeasuredTextWidth(Maker, text));
    double y = (y1 + y2) / 2;
    if (width + 2 > std::fabs(y2 - y1))
        y = culvertsheet::WritePastLineEnd(Maker, {lineX, y1}, {0, y1 >= y2 ? 1.0 : -1.0}, width, 0).Y;
    DimensionLabelBeside(text, lineX - 1, y, lineX);
}

void TPlanFrame::LowerLength(double l, double d, double wd) {
    if (!WithNotes)
        return;
    const double x0 = PlanX(0), x1 = PlanX(l), edge = PlanY(-d / 2);
    const double base = Y0 - ScaleY * wd / 2;
    SheetLine(x0, edge, x0, base - 11);
    SheetLine(x1, edge, x1, base - 11);
    SheetDimension(x1, base - 10, x0, base - 10);
    DimensionLabel(DimensionText(l), (x0 + x1) / 2, base - 9, false);
}

void TPlanFrame::StopDimension(double w, bool upper) {
    if (!WithNotes)
        return;
    const double x0 = PlanX(0), x1 = PlanX(0.4), edge = PlanY(w), out = upper ? 1 : -1;
    SheetLine(x0, edge, x0, edge + 11 * out);
    SheetLine(x1, edge, x1, edge + 11 * out);
    SheetDimension(x1, edge + 10 * out, x0, edge + 10 * out);
    DimensionLabel(QStringLiteral("400"), PlanX(0.2), edge + 10 * out + 1, false);
}

// ------------------------------------------------------------------------- operations of the variant

void TCulvertVariant::HatchConcrete(TDwgMaker& maker, const TPosArray& outline) {
    maker.Polyline(outline, true, 0);
    maker.HatchFromFile(outline, GetSupportDir() + QStringLiteral("/AR-CONC.qfat"), 0.4, 0);
}

TDwgInsBlock* TCulvertVariant::HatchFineArea(TDwgMaker& maker, const TPosArray& points) {
    maker.Polyline(points, true, 0);
    return maker.Hatch(points, 2, 0.4, -Pi / 4);
}

TDwgInsBlock* TCulvertVariant::HatchCoarseArea(TDwgMaker& maker, const TPosArray& points) {
    maker.Polyline(points, true, 0);
    return maker.Hatch(points, 7, 2.0, Pi / 4);
}

void TCulvertVariant::DrawLineDashedOutside(TDwgMaker& maker, double x1, double y1, double x2, double y2,
                                            double xFrom, double xTo) {
    constexpr double Eps = 1e-5;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    auto yAt = [&](double x) { return x2 == x1 ? y1 : y1 + (y2 - y1) * (x - x1) / (x2 - x1); };
    auto dashed = [&](double ax, double ay, double bx, double by) {
        DrawDashedLine(maker, ax, ay, bx, by, 2, 1);
    };
    if (x2 <= xFrom + Eps) {
        dashed(x1, y1, x2, y2);
    } else if (x1 < xFrom - Eps) {
        const double ya = yAt(xFrom);
        if (x2 <= xTo + Eps) {
            dashed(x1, y1, xFrom, ya);
            maker.Line(xFrom, ya, x2, y2);
        } else {
            const double yb = yAt(xTo);
            dashed(x1, y1, xFrom, ya);
            maker.Line(xFrom, ya, xTo, yb);
            dashed(xTo, yb, x2, y2);
        }
    } else if (x2 <= xTo + Eps) {
        maker.Line(x1, y1, x2, y2);
    } else if (x1 < xTo - Eps) {
        const double yb = yAt(xTo);
        maker.Line(x1, y1, xTo, yb);
        dashed(xTo, yb, x2, y2);
    } else {
        dashed(x1, y1, x2, y2);
    }
}

TDwgPolyLine* TCulvertVariant::DrawPolylineAtAngle(TDwgMaker& maker, bool withTail, double x, double y,
                                                   double angleDeg, double length) {
    const double a = angleDeg * Pi / 180;
    const double tan30 = std::tan(Pi / 6);
    double ex, ey, m;
    if (std::fabs(std::cos(a)) <= 1e-5) {
        ex = x;
        ey = y + length;
        m = Sign(length) / tan30;
    } else {
        const double t = std::tan(a);
        ex = x + length / std::sqrt(1 + t * t);
        ey = y + (ex - x) * t;
        m = (tan30 + t) / (1 - tan30 * t);
    }
    maker.Line(x, y, ex, ey);
    const double c = 1 / std::sqrt(1 + m * m);
    maker.BeginPolyline(0);
    maker.AddVertex(ex - 1.5 * c, ey - 1.5 * m * c);
    maker.AddVertex(ex, ey);
    maker.AddVertex(ex + 1.5 * c, ey - 1.5 * m * c);
    TDwgPolyLine* last = maker.EndPolyline(true, 0);
    if (withTail) {
        maker.BeginPolyline(0);
        maker.AddVertex(x - 1.5 * c, y - 1.5 * m * c);
        maker.AddVertex(x, y);
        maker.AddVertex(x - 1.5 * c, y + 1.5 * m * c);
        last = maker.EndPolyline(true, 0);
    }
    return last;
}

TDwgLine* TCulvertVariant::DrawDimensionLine(TDwgMaker& maker, double x1, double y1, double x2, double y2) {
    double m;
    if (x1 == x2) {
        m = -1;
    } else {
        const double s = (y1 - y2) / (x1 - x2);
        m = std::fabs(1 - s) <= 1e-5 ? std::sqrt(1.7e308) : (1 + s) / (1 - s);
    }
    maker.Line(x1, y1, x2, y2);
    const double r = std::sqrt(1 + m * m);
    maker.Line(x1 + 1 / r, y1 + m / r, x1 - 1 / r, y1 - m / r);
    return maker.Line(x2 + 1 / r, y2 + m / r, x2 - 1 / r, y2 - m / r);
}

void TCulvertVariant::DrawHatchedStrip(TDwgMaker& maker, double x0, double y0, double kx, double ky, double b,
                                       double s, double d0, double len, double thickness, double hatchAngle) {
    const TBandFrame f(x0, y0, kx, ky, b, s);
    TPosArray points;
    HatchedBand(maker, points, f.At(d0, 0), f.At(d0, thickness), f.At(d0 + len, thickness), f.At(d0 + len, 0),
                hatchAngle);
}

void TCulvertVariant::DrawPipeSectionInLongSection(TDwgMaker& maker, double x0, double y0, double kx,
                                                   double ky, double b, double s, double d0, double wall,
                                                   double len, double height) {
    DrawTaperedSectionInLongSection(maker, x0, y0, kx, ky, b, s, d0, wall, len, height, height);
}

void TCulvertVariant::DrawTaperedSectionInLongSection(TDwgMaker& maker, double x0, double y0, double kx,
                                                      double ky, double b, double s, double d0, double wall,
                                                      double len, double height1, double height2) {
    const TBandFrame f(x0, y0, kx, ky, b, s);
    const double d1 = d0 + len;
    const TCadPos a = f.At(d0, 0), d = f.At(d1, 0);
    TPosArray points;
    HatchedBand(maker, points, a, f.At(d0, wall), f.At(d1, wall), d, Pi / 4);
    const TCadPos g = f.At(d1, -height2), h = f.At(d0, -height1);
    HatchedBand(maker, points, f.At(d0, -(height1 + wall)), f.At(d1, -(height2 + wall)), g, h, Pi / 4);
    maker.BeginPolyline(0);
    for (const TCadPos& p : {a, d, g, h})
        maker.AddVertex(p.X, p.Y);
    maker.EndPolyline(true, 0);
}

void TCulvertVariant::DrawElementRow(TDwgMaker& maker, int32_t count, double x0, double y0, double kx,
                                     double ky, double d0, double s, double len, double totalWidth,
                                     double width1, double width2, double wall, double xMin, double xMax) {
    if (count <= 0)
        return;
    const double wmax = std::max(width1, width2);
    const double gap = count > 1 ? (totalWidth - count * wmax) / (count - 1) : 0;
    const double r = std::sqrt(1 + s * s);
    const double xs = x0 + kx * d0 / r, xe = x0 + kx * (d0 + len) / r;
    auto dashed = [&](double ax, double ay, double bx, double by) {
        DrawDashedLine(maker, ax, ay, bx, by, 2, 1);
    };
    auto edge = [&](double x, double yc, double w) {
        if (x < xMin || x > xMax)
            dashed(x, yc - ky * w / 2, x, yc + ky * w / 2);
        else
            maker.Line(x, yc - ky * w / 2, x, yc + ky * w / 2);
    };
    // A long side whose half-width runs from W1/2 at Xs to W2/2 at Xe, on the side Sgn of the centre line.
    // A hidden piece is dashed from the row's own end outwards of [XMin, XMax] (its start before XMin, its
    // end after XMax), so that it meets the next row or the head there with a dash and the solid piece
    // with its last gap, whatever its length.
    auto side = [&](double yc, double sgn, double w1, double w2) {
        double ax = xs, bx = xe, aw = w1, bw = w2;
        if (ax > bx) {
            std::swap(ax, bx);
            std::swap(aw, bw);
        }
        auto y = [&](double x) {
            const double w = bx == ax ? aw : aw + (x - ax) * (bw - aw) / (bx - ax);
            return yc + sgn * ky * w / 2;
        };
        const double ay = yc + sgn * ky * aw / 2, by = yc + sgn * ky * bw / 2;
        if (ax < xMin) {
            if (bx < xMin) {
                dashed(ax, ay, bx, by);
            } else if (bx < xMax) {
                dashed(ax, ay, xMin, y(xMin));
                maker.Line(xMin, y(xMin), bx, by);
            } else {
                dashed(ax, ay, xMin, y(xMin));
                maker.Line(xMin, y(xMin), xMax, y(xMax));
                dashed(bx, by, xMax, y(xMax));
            }
        } else if (ax < xMax) {
            if (bx < xMax) {
                maker.Line(ax, ay, bx, by);
            } else {
                maker.Line(ax, ay, xMax, y(xMax));
                dashed(bx, by, xMax, y(xMax));
            }
        } else {
            dashed(bx, by, ax, ay);
        }
    };
    double yc = y0 + ky * (wmax - totalWidth) / 2;
    for (int32_t i = 0; i < count; ++i) {
        edge(xs, yc, width1);
        edge(xe, yc, width2);
        side(yc, -1, width1, width2);
        side(yc, +1, width1, width2);
        if (wall != 0) {
            for (double sgn : {-1.0, 1.0})
                dashed(xs, yc + sgn * ky * (width1 / 2 - wall), xe, yc + sgn * ky * (width2 / 2 - wall));
        }
        yc += ky * (wmax + gap);
    }
}
