// The plan of a culvert on a steep slope: the culvert axis horizontal, the road axis and both road edges
// at the crossing angle with the embankment slope bands hatched, the overall length, the slope pitchings,
// the chute on the upper side and the dampener on the lower side. It is drawn here as a whole instead of
// through the base's plan, whose channel pitchings a steep-slope culvert does not have.
//
// Sheet units are millimetres; a model point (x, y) (x along the culvert axis from the road axis, y
// across it, metres) lands at (X0 + sx x, Y0 + sy y). With a rising gradient (p = +1) the chute lies at +x
// and the dampener at -x; otherwise the other way round.
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsLevelLabels.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertVariant.h"
#include "culverts/steep/SteepCulvertMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace levellabels;

namespace {

constexpr double Pi = std::numbers::pi;
// A chute or dampener needing more blocks or sills than this has a damaged length.
constexpr double MaxPieces = 10000;
// The most points of a chute wing's curve (a scale finer than 1:0.1 gains nothing from more).
constexpr double MaxCurvePoints = 100000;

// The crossing angle in degrees and its cotangent, 0 within 0.00001 of a square crossing. An angle that
// is not a number, or whose sine vanishes (a pipe along the road), is drawn as a square crossing.
struct TCrossing {
    double Deg = 90, Cot = 0;
    explicit TCrossing(double angle) {
        if (std::isfinite(angle) && std::fabs(std::sin(angle * Pi / 180)) >= 1e-6)
            Deg = angle;
        Cot = CompareValue(Deg, 90, 0.00001) == 0 ? 0 : 1 / std::tan(Deg * Pi / 180);
    }
};

// The widths and extents the plan is laid out by.
struct TPlanExtents {
    double Length = 0;  // along the axis, metres (horizontal)
    double Width = 0;   // across it, metres
    double XLeft = 0;   // the chute's or dampener's far end left of the road axis, metres
    double XRight = 0;  // the same right of it
    double GroundLeft = 0; // the existing ground's first x
};

TPlanExtents PlanExtents(TCustomDeclivityCulvertVariant& v, TCulvert& culvert) {
    const double i = v.GetGradient() / 1000, k = std::sqrt(1 + i * i);
    const double ic = v.ChuteGradient() / 1000, kc = std::sqrt(1 + ic * ic);
    const double id = v.GetDampenerGradient() / 1000, kd = std::sqrt(1 + id * id);
    const double ld = v.GetDampenerValue();
    const double lc = v.ChuteLength();
    const double el = v.GetInletEndOffset(), er = v.GetOutletEndOffset();
    const double ea = v.GetEndingQuantityA();
    const TSection& eg = culvert.EgSection();
    const double e0 = eg.GetPoint(0).X, e1 = eg.GetPoint(eg.RowCount() - 1).X;
    const bool rising = v.GetGradient() > 0;

    // The chute and the dampener start where the culvert type puts its heads, which a laid-out pipe may
    // move from the pipe's ends: the plan reaches what lies beyond them.
    const double chute = std::fabs(v.ChuteJoint().X);
    const double dampener = std::fabs(v.DampenerJoint().X) + v.GetOutletHeadSetback();
    TPlanExtents x;
    x.GroundLeft = e0;
    if (rising) {
        x.Length = (std::max(el + ld + 3 * ea, -e0) + std::max(er + lc + 3, e1)) / k;
        x.XLeft = std::max(el / k, dampener) + (ld + 3 * ea) / kd;
        x.XRight = std::max(er / k, chute) + (lc + 3) / kc;
    } else {
        x.Length = (std::max(el + lc + 3, -e0) + std::max(er + ld + 3 * ea, e1)) / k;
        x.XLeft = std::max(el / k, chute) + (lc + 3) / kc;
        x.XRight = std::max(er / k, dampener) + (ld + 3 * ea) / kd;
    }
    x.Length = std::max(x.Length, std::max(x.XLeft, -e0) + std::max(x.XRight, e1));

    // Across: the chute, the heads with 1.5 m either side and, at a skewed crossing, room for the slope
    // pitching beside the heads.
    const TCrossing crossing(culvert.Angle());
    double skew = 0;
    if (std::fabs(crossing.Deg - 90) >= 20) {
        const double ws = std::max(v.GetInSlopePitchingArea(), v.GetOutSlopePitchingArea());
        double ds = 0;
        for (uint8_t side = 0; side < 2; ++side) {
            TCadPos p1, p2, p3;
            v.GetPipeEndAtSide(p1, p2, p3, side);
            ds = std::max(ds, std::fabs(p3.X - p2.X));
        }
        skew = 2 * ((ws / 2 + ds) / std::fabs(crossing.Cot) +
                    std::max(v.GetInletHeadSetback(), v.GetOutletHeadSetback()));
    }
    x.Width = std::max({v.ChuteWidth(), v.GetEndingQuantityC(), v.GetInletHeadWidth() + 3,
                        v.GetOutletHeadWidth() + 3, skew});
    return x;
}

// The origin of a plan of Extents drawn at (Left, Top).
TCadPos OriginOf(const TCustomDeclivityCulvertVariant& v, const TPlanExtents& x, double left, double top,
                 double sx, double sy) {
    return {left - std::min(-x.XLeft, x.GroundLeft) * sx + v.LongSectionMarginX + 10,
            top - v.PlanMarginY - x.Width * sy / 2};
}

} // namespace

TCadPos TCustomDeclivityCulvertVariant::PlanOrigin(double left, double top, double scaleH, double scaleV) {
    TCulvert* culvert = GetCulvertObject();
    if (!culvert)
        return {left, top};
    return OriginOf(*this, PlanExtents(*this, *culvert), left, top, scaleH * 1000, scaleV * 1000);
}

// ------------------------------------------------------------------------------------------------- plan

void TCustomDeclivityCulvertVariant::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top,
                                              double scaleH, double scaleV, TCadFrame& rect) {
    rect = TCadFrame{left, top, left, top};
    TCulvert* culvert = GetCulvertObject();
    if (!culvert)
        return;
    const double sx = scaleH * 1000, sy = scaleV * 1000, h = maker.TextHeight;
    const TPlanExtents ext = PlanExtents(*this, *culvert);
    const TCrossing crossing(culvert->Angle());
    const double cot = crossing.Cot;
    const double el = GetInletEndOffset(), er = GetOutletEndOffset();
    const bool rising = GetGradient() > 0;

    rect = TCadFrame{left, top - ext.Width * sy - PlanMarginY - 15, left + ext.Length * sx + LongSectionMarginX + 20,
                     top};
    const TCadPos origin = OriginOf(*this, ext, left, top, sx, sy);
    const double x0 = origin.X, y0 = origin.Y;
    auto X = [&](double x) { return x0 + sx * x; };

    // The drawn width of the road band.
    const double w = std::max({GetEndingQuantityC(), GetInSlopePitchingArea(),
                               std::max(GetInletHeadWidth(), GetOutletHeadWidth()) + 3});
    const double dxRoad = w * cot * sx / 2, dyRoad = w * sy / 2;

    // The overall length under the road band, from the half head widths at the pipe ends.
    if (withTitle) {
        const double yl = (rising ? GetOutletHeadWidth() : GetInletHeadWidth()) / 2 + 1.5;
        const double yr = (rising ? GetInletHeadWidth() : GetOutletHeadWidth()) / 2 + 1.5;
        const double xa = x0 - el * sx, xb = x0 + er * sx, yLine = y0 - dyRoad - 10;
        DrawDimensionLine(maker, xa, yLine, xb, yLine);
        maker.Line(xa, y0 - yl * sy, xa, yLine - 1);
        maker.Line(xb, y0 - yr * sy, xb, yLine - 1);
        maker.TextEx(1, FloatToStr(double(Round(GetTotalLength() * 1000))), x0 + (er - el) * sx / 2, yLine + 1, h, 0,
                     1, 0);
    }

    // The road edges with the embankment slope between each edge and the top of the slope pitching
    // hatched (the half next to the edge twice), when the slope reaches more than 15 units out.
    {
        const double hatchAngle = (90 - crossing.Deg) * Pi / 180;
        TPosArray band;
        auto hatch = [&](const TCadPos& b1, const TCadPos& b2, const TCadPos& b3, const TCadPos& b4,
                         double scale) {
            band.Clear();
            for (const TCadPos& b : {b1, b2, b3, b4})
                band.AddPos(b);
            maker.Hatch(band, 1, scale, hatchAngle);
            band.Clear();
        };
        for (uint8_t side = 0; side < 2; ++side) {
            const double out = side == 0 ? -1 : 1;
            const TCadPos edge = side == 0 ? culvert->GetLeftRoadEdge() : culvert->GetRightRoadEdge();
            const double xe = X(edge.X);
            maker.Line(xe + dxRoad, y0 - dyRoad, xe - dxRoad, y0 + dyRoad);
            TCadPos p1, p2, p3;
            GetPipeEndAtSide(p1, p2, p3, side);
            const double inner = X(p1.X) - out * 15;
            if (out * (inner - xe) > 0) {
                const TCadPos b1{xe + dxRoad, y0 - dyRoad}, b2{inner + dxRoad, y0 - dyRoad};
                const TCadPos b3{inner - dxRoad, y0 + dyRoad}, b4{xe - dxRoad, y0 + dyRoad};
                hatch(b1, b2, b3, b4, 5.0);
                hatch(b1, {(b1.X + b2.X) / 2, (b1.Y + b2.Y) / 2}, {(b4.X + b3.X) / 2, (b4.Y + b3.Y) / 2}, b4, 2.5);
            }
        }
    }

    DrawPlanPitching(maker, withTitle, x0, y0, sx, sy);
    DrawChuteInPlan(maker, withTitle, x0, y0, sx, sy);
    DrawDampenerInPlan(maker, withTitle, x0, y0, sx, sy);
    // The culvert's axis and the road's, broken where the numbers written on them stand.
    DrawAxisLine(maker, x0 - ext.XLeft * sx - 15, y0, x0 + ext.XRight * sx + 15, y0, 12, 6);
    DrawAxisLine(maker, x0 + dxRoad, y0 - dyRoad, x0 - dxRoad, y0 + dyRoad, 12, 6);

    if (withTitle) {
        const QString title = QStringLiteral("План 1:") + IntToStr(Round(1000 / sx)) + QStringLiteral("; 1:") +
                              IntToStr(Round(1000 / sy));
        maker.TextEx(1, title, (rect.Left + rect.Right) / 2, rect.Top - h - 5, h, 0, 1, 0);
    }
}

void TCustomDeclivityCulvertVariant::DrawPlanPitching(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                                      double sx, double sy) {
    const bool rising = GetGradient() > 0;
    DrawSlopePitchingInPlan(*this, maker, FInSlopePitching, rising, withNotes, x0, y0, sx, sy);
    DrawSlopePitchingInPlan(*this, maker, FOutSlopePitching, !rising, withNotes, x0, y0, sx, sy);
}

void TCustomDeclivityCulvertVariant::DrawPitchingConcreteOnStone(TDwgMaker&, bool, double, double, double,
                                                                 double, bool) {}

// ------------------------------------------------------------------------------------------------ chute

void TCustomDeclivityCulvertVariant::DrawChuteInPlan(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                                     double sx, double sy) {
    if (FChuteType == 1)
        DrawChuteType1Plan(maker, withNotes, x0, y0, sx, sy);
}

void TCustomDeclivityCulvertVariant::DrawChuteType1Plan(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                                        double sx, double sy) {
    const double ic = FChuteGradient / 1000, kc = std::sqrt(1 + ic * ic);
    const double p = GetGradient() > 0 ? 1 : -1;
    const double W = FChuteWidth;
    const double A = ChuteEndBlockHeight();
    if (!std::isfinite(ic))
        throw Exception(culvertsmsg::BadData());
    const int32_t n = ChuteBlockCount();
    const double le = 2.03 * n;
    // The chute starts where its bed meets the inlet head, a raised head's chute 0.1 m of bed further in
    // (as the long section draws it).
    const double xs = x0 + sx * (ChuteJoint().X - p * 0.1 * InletHeadType() / kc);
    auto Xu = [&](double u) { return xs + p * sx * u / kc; };
    auto line = [&](double u1, double v1, double u2, double v2) {
        maker.Line(Xu(u1), y0 + sy * v1, Xu(u2), y0 + sy * v2);
    };
    auto across = [&](double u, double a) {
        DrawDashedLine(maker, Xu(u), y0 - sy * a, Xu(u), y0 + sy * a, 2, 1);
    };

    // The start piece at the inlet head.
    across(0, W / 2 + 0.1);
    across(0.5, W / 2 + 0.1);
    line(0, -(W / 2 + 0.1), 0.5, -(W / 2 + 0.1));
    line(0, W / 2 + 0.1, 0.5, W / 2 + 0.1);

    // The blocks, 2 m long with joints of 0.03, each with its wall lines and the rib under its joint.
    for (int32_t b = 0; b < n; ++b) {
        const double u = 2.03 * b;
        maker.Rectangle(Xu(u), y0 - sy * W / 2, Xu(u + 2), y0 + sy * W / 2, 0);
        line(u, -(W / 2 - 0.1), u + 2, -(W / 2 - 0.1));
        line(u, W / 2 - 0.1, u + 2, W / 2 - 0.1);
        across(u + 1.765, W / 2 + 0.1);
        across(u + 2.265, W / 2 + 0.1);
        line(u + 1.765, -(W / 2 + 0.1), u + 2.265, -(W / 2 + 0.1));
        line(u + 1.765, W / 2 + 0.1, u + 2.265, W / 2 + 0.1);
    }

    if (withNotes) {
        const double xw = Xu(2.03 * (n / 2) + 1);
        DrawDimensionLine(maker, xw, y0 - sy * W / 2, xw, y0 + sy * W / 2);
        // Upright, 1 left of the line over its middle, or where the line leaves it clear.
        culvertsheet::WriteLineNumber(maker, IntToStr(Round(W * 1000)), {xw, y0 - sy * W / 2}, {xw, y0 + sy * W / 2},
                                      0.5);
    }

    // The end block: its walls on both sides.
    for (const double s : {-1.0, 1.0}) {
        auto at = [&](double u, double v) { return TCadPos{Xu(u), y0 + s * sy * v}; };
        TPosArray outline;
        for (const TCadPos& q : {at(le, W / 2 - 0.5), at(le + 1, W / 2 - 0.5), at(le + 1, W / 2 + 0.25 + A),
                                 at(le + 0.5, W / 2 + 0.25 + A), at(le + 0.5, W / 2 + 7.0 / 36), at(le, W / 2)})
            outline.AddPos(q);
        maker.Polyline(outline, true, 0);
        const TCadPos a = at(le, W / 2 - 0.1), b = at(le + 1, W / 2 + 0.25);
        maker.Line(a.X, a.Y, b.X, b.Y);
        TPosArray inner;
        for (const TCadPos& q : {at(le + 0.5, W / 2 + 7.0 / 36), at(le + 0.9, W / 2 + 0.35), at(le + 0.9, W / 2 + 0.25 + A)})
            inner.AddPos(q);
        maker.Polyline(inner, false, 0);
    }
    // Its slab between the walls; a chute of 1 m has none to fill.
    {
        const double v = W / 2 - 0.5;
        if (std::fabs(v) > 0.00001) {
            TPosArray slab;
            for (const TCadPos& q : {TCadPos{Xu(le), y0 + sy * v}, TCadPos{Xu(le + 1), y0 + sy * v},
                                     TCadPos{Xu(le + 1), y0 - sy * v}, TCadPos{Xu(le), y0 - sy * v}})
                slab.AddPos(q);
            maker.Hatch(slab, 7, 0.4, Pi / 4);
        }
        line(le, v, le, -v);
        line(le + 1, v, le + 1, -v);
    }

    // The wings: quadratic curves from the end block's outer corner out to the wing's end, filled. A
    // scale so small that the curve would get no segment still gets one.
    {
        double nd = std::nearbyint(10 * sx * A);
        if (!(nd >= 1))
            nd = 1;
        const int32_t N = int32_t(std::min(nd, MaxCurvePoints));
        for (const double s : {1.0, -1.0}) {
            const TCadPos P0{Xu(le + 1), y0 + s * sy * (W / 2 + 0.25)};
            const TCadPos P1{xs + p * sx * ((le + 1) / kc + A), y0 + s * (0.35 * sx * (A + 1 / kc) + sy * (W / 2 - 0.1))};
            const TCadPos P2{P1.X, y0 + s * sy * (W / 2 + 0.25 + A)};
            TPosArray curve;
            for (int32_t q = 0; q <= N; ++q) {
                const double t = double(q) / N, a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
                curve.AddPos({a * P0.X + b * P1.X + c * P2.X, a * P0.Y + b * P1.Y + c * P2.Y});
            }
            curve.AddPos({Xu(le + 1), y0 + s * sy * (W / 2 + 0.25 + A)});
            maker.Polyline(curve, false, 0);
            maker.Hatch(curve, 7, 0.4, Pi / 4);
        }
    }

    if (withNotes) {
        const QString text = QStringLiteral("Бетон М-150");
        const TCadPos q{xs + p * sx * ((le + 1) / kc + 0.25 * A), y0 - sy * (0.75 * (A + 0.25) + W / 2)};
        // The leader drops 10 mm, or a whole millimetre more at a time while the text on its shelf would
        // lie on an outline drawn so far (the end block's walls and wings), 40 mm at most.
        const double tw = culvertsheet::MeasuredTextWidth(maker.Drawing, text, maker.TextHeight);
        const culvertsheet::TBlockOutlines& outlines = culvertsheet::OutlinesOf(maker);
        auto onOutline = [&](double drop) {
            const double x = q.X - 10 * p, left = std::min(x, x - p * tw), y = q.Y - drop + 1;
            const TCadFrame box{left, y, left + tw, y + maker.TextHeight};
            bool hit = false;
            outlines.Index.ForEachNear(box, culvertsheet::MarkGap, [&](size_t k) {
                hit = hit || culvertsheet::Crosses(outlines.Strokes[k], box);
            });
            return hit;
        };
        double drop = 10;
        while (drop < 40 && onOutline(drop))
            drop += 1;
        const TCadPos r{q.X - 10 * p, q.Y - drop};
        const double x2 = r.X - p * maker.TextWidth(text);
        maker.Line(q.X, q.Y, r.X, r.Y);
        maker.Line(r.X, r.Y, x2, r.Y);
        maker.Text(text, std::min(r.X, x2), r.Y + 1);
    }
}

// --------------------------------------------------------------------------------------------- dampener

void TCustomDeclivityCulvertVariant::DrawDampenerInPlan(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                                        double sx, double sy) {
    if (FDampenerType != 3)
        throw Exception(steepmsg::NotDoneYet());
    DrawDampenerType3Plan(maker, withNotes, x0, y0, sx, sy);
}

void TCustomDeclivityCulvertVariant::DrawDampenerType3Plan(TDwgMaker& maker, bool, double x0, double y0,
                                                           double sx, double sy) {
    const double id = GetDampenerGradient() / 1000, kd = std::sqrt(1 + id * id);
    const double p = GetGradient() > 0 ? 1 : -1;
    const double S = GetOutletHeadSetback();
    TLibraryRow row(56);
    FindDampenerHeadRecord(row);
    const double ld = row.Double(16), w0 = row.Double(40), f = row.Double(48);
    // The flare is taken over the length: a row without a length, or one whose sills would not end,
    // is damaged.
    if (!(ld > 0) || !std::isfinite(ld) || ld / 0.95 > MaxPieces || !std::isfinite(w0) || !std::isfinite(f))
        throw Exception(culvertsmsg::BadData());
    const double t = f / ld, c = std::sqrt(1 + t * t), lh = ld / kd;
    // The dampener starts at the outlet head's outer face.
    const double xd = x0 + sx * DampenerJoint().X;
    auto at = [&](double a, double v, double s) { return TCadPos{xd - p * sx * a, y0 + s * sy * v}; };
    auto line = [&](double a1, double v1, double a2, double v2, double s) {
        const TCadPos q1 = at(a1, v1, s), q2 = at(a2, v2, s);
        maker.Line(q1.X, q1.Y, q2.X, q2.Y);
    };
    auto closed = [&](std::initializer_list<TCadPos> av, double s) {
        TPosArray points;
        for (const TCadPos& q : av)
            points.AddPos(at(q.X, q.Y, s));
        maker.Polyline(points, true, 0);
    };

    // The walls, 0.26 thick outside the flaring line, each with its first joint 0.5 m from the head. Each
    // wall is drawn as its pieces, jointed every 1.98 m from the head's setback: the outlet head's own
    // piece up to the setback, where the pipe ends, then the wall pieces.
    // The flaring line's offset from the axis: the far end's is the row's flare.
    auto side = [&](double r) { return w0 / 2 + (r >= lh ? f : t * r); };
    auto piece = [&](double r1, double r2, double s) {
        closed({{r1, side(r1)},
                {r2, side(r2)},
                {r2 - 0.26 * t / c, side(r2) + 0.26 / c},
                {r1 - 0.26 * t / c, side(r1) + 0.26 / c}},
               s);
    };
    for (const double s : {1.0, -1.0}) {
        double r = 0;
        for (int32_t q = 0; lh - S - 1.98 * q > 0.00001; ++q) {
            piece(r, S + 1.98 * q, s);
            r = S + 1.98 * q;
        }
        piece(r, lh, s);
        line(0.5 / c, w0 / 2 + 0.5 * t / c, 0.5 / c - 0.26 * t / c, w0 / 2 + 0.5 * t / c + 0.26 / c, s);
    }
    // The sills, 0.15 wide at a pitch of 0.95 along the floor (as the long section lays them), leaving
    // 0.15 at the axis.
    for (int32_t m = 0; ld - 0.95 * (m + 1) > 0.00001; ++m) {
        const double a = (0.95 * m + 0.8) / kd, b = 0.95 * (m + 1) / kd;
        for (const double s : {1.0, -1.0})
            closed({{a, a * t + w0 / 2}, {a, 0.075}, {b, 0.075}, {b, b * t + w0 / 2}}, s);
    }

    // The width at the far end.
    const QString text = IntToStr(Round((2 * f + w0) * 1000));
    for (const double s : {1.0, -1.0}) {
        const double y = y0 + s * sy * (w0 / 2 + f);
        maker.Line(xd - p * sx * lh, y, xd - p * (sx * lh + 5), y);
    }
    const double xl = xd - p * (sx * lh + 4);
    DrawDimensionLine(maker, xl, y0 + sy * (w0 / 2 + f), xl, y0 - sy * (w0 / 2 + f));
    // Upright, 1 left of the line over its middle, or where the line leaves it clear.
    culvertsheet::WriteLineNumber(maker, text, {xl, y0 - sy * (w0 / 2 + f)}, {xl, y0 + sy * (w0 / 2 + f)}, 0.5);
}
