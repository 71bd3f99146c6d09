// The series-186 pipe drawn as it is assembled over the corrugated base's views: the links of the long
// section and of the plan with their corrugated walls, joints and sheet seams, the bevelled ends cut along
// the slope and the inner level line (no angle rings at the vertical ends), and the bedding of the
// cross-section with the bed's 1:1 side.
#include "culverts/corrugated/CulvertsGofferedRoundCulvert186.h"
#include "culverts/corrugated/CulvertsGofferedLinkSteps.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Tol = 0.001;
// The most middle links, pipes and sheets round a ring that are drawn one by one: a record or head row
// beyond them is damaged, and drawing it would not end in time.
constexpr int32_t MaxLinks = 100000;
constexpr int32_t MaxPipes = 100;
constexpr int32_t MaxSheets = 1000;

// An arcsin whose argument must lie within ±1: anything else (or not a number) is bad data.
double CheckedAsin(double x) {
    if (!(std::fabs(x) <= 1))
        throw Exception(culvertsmsg::BadData());
    return std::asin(x);
}

QString Whole(double v) {
    return std::isfinite(v) && std::fabs(v) < 1e15 ? QString::number(Round(v)) : QString();
}

void Centred(TDwgMaker& maker, const QString& text, double x, double y, double angleDeg) {
    maker.TextEx(1, text, x, y, maker.TextHeight, angleDeg, 1, 0);
}

void Solid(TDwgMaker& maker, const TCadPos& a, const TCadPos& b) {
    maker.Line(a.X, a.Y, b.X, b.Y);
}

void Dashed(TDwgMaker& maker, const TCadPos& a, const TCadPos& b) {
    DrawDashedLine(maker, a.X, a.Y, b.X, b.Y, 2.0, 1.0);
}

void Edge(TDwgMaker& maker, bool solid, const TCadPos& a, const TCadPos& b) {
    if (solid)
        Solid(maker, a, b);
    else
        Dashed(maker, a, b);
}

// The links of a series-186 end: a bevelled one as many as its end piece is long, a vertical one one.
int32_t EndLinks(int32_t type, double d) {
    if (!TCustomGofferedRoundCulvertVariant::IsBevelledEnd(type))
        return 1;
    return int32_t(std::clamp<int64_t>(Round((d - 1) / 0.5), 0, 3));
}

// The quantities every view of the links reads, read and checked before anything is drawn.
struct T186Links {
    double D = 0, T = 0, W = 0, C = 0, Sigma = 0, B1 = 0, B2 = 0, L = 0, Beta = 0, Hr = 0, As = 0;
    int32_t N = 0, N1 = 0, M = 0, K = 0, Nm = 0;
    int32_t LeftType = 0, RightType = 0, LeftLinks = 1, RightLinks = 1;
    int32_t Par = 0;
    // The angles the bevel cut adds to a seam's edge at its start and over the link.
    double CutStart = 0, CutGrowth = 0;
};

// The left limit of the long section and plan before the division by the slope's length: the far end of
// the pitching before the left end.
double PitchingLeftLimit(TCulvertVariant& v, double i) {
    return i > 0 ? -(v.GetInletEndOffset() + v.GetOutChannelPitchingQuantity() + 3 * v.GetEndingQuantityA())
                 : -(v.GetInletEndOffset() + v.GetInChannelPitchingArea());
}

} // namespace

// ------------------------------------------------------------------------------------ long section link

void TGofferedRoundCulvertVariant186::DrawLongSectionLink(TDwgMaker& maker, double x0, double y0, double hs,
                                                          double vs, double i, double t, double l, double d,
                                                          double step, double start) {
    gofferedlinks::DrawLongSectionLink(*this, maker, GetPlanWallOffset(), GetPlanSeamChord(), x0, y0, hs, vs, i,
                                       t, l, d, step, start);
}

// -------------------------------------------------------------------------------------------- plan link

void TGofferedRoundCulvertVariant186::DrawPlanLink(TDwgMaker& maker, int32_t n, double x0, double y0, double hs,
                                                   double vs, double i, double l, double dx, double as,
                                                   double step, double start) {
    gofferedlinks::DrawPlanLink(*this, maker, GetPlanWallOffset(), GetPlanSeamChord(), n, x0, y0, hs, vs, i, l,
                                dx, as, step, start);
}

// ------------------------------------------------------------------------------------- what the links need

namespace {

T186Links ReadLinks(TGofferedRoundCulvertVariant186& v, int32_t inletType, int32_t outletType, int32_t holes,
                    double d, const TCulvertSegments& segments, double gradient, const TLibraryRow& head) {
    T186Links k;
    k.D = d;
    k.N = holes;
    k.T = v.GetWallThickness();
    k.N1 = head.Int32(12);
    k.Hr = head.Double(24);
    k.As = head.Double(36);
    k.W = v.GetPlanWallOffset();
    k.C = v.GetPlanSeamChord();
    k.B1 = v.GetBevelStartOffset();
    k.B2 = v.GetBevelEndOffset();
    // Without a layout yet the series' link and no middle links.
    k.L = segments.empty() ? TGofferedRoundCulvertVariant186::LinkLength : segments.front().Length;
    k.Nm = segments.empty() ? 0 : segments.front().Count;
    // No sheets round the ring would never end the seams; a spacing, slope or wall that is not a number
    // would put nothing but NaN on the sheet.
    if (!(d > 0) || !(d <= MaxCulvertSize) || holes < 1 || holes > MaxPipes || k.N1 <= 0 || k.N1 > MaxSheets ||
        !(k.L > 0) || !(k.L <= MaxCulvertSize) || k.Nm < 0 || k.Nm > MaxLinks || !std::isfinite(gradient) ||
        !std::isfinite(k.T) || (holes > 1 && !std::isfinite(k.As)))
        throw Exception(culvertsmsg::BadData());
    k.Sigma = 2 * CheckedAsin(k.C / d);
    k.M = int32_t(std::max<int64_t>(3, Round(d / 0.5)));
    k.Beta = Pi / k.M;
    k.K = int32_t(Round((d - 2) / 0.5) + 2 - (d - 4.5 > Tol ? 1 : 0));
    const bool rising = gradient >= 0;
    k.LeftType = rising ? outletType : inletType;
    k.RightType = rising ? inletType : outletType;
    const int32_t ein = EndLinks(inletType, d), eout = EndLinks(outletType, d);
    k.LeftLinks = rising ? eout : ein;
    k.RightLinks = rising ? ein : eout;
    if (TCustomGofferedRoundCulvertVariant::IsBevelledEnd(k.LeftType) ||
        TCustomGofferedRoundCulvertVariant::IsBevelledEnd(k.RightType)) {
        k.CutStart = 2 * CheckedAsin((k.B1 - k.C) / d);
        k.CutGrowth = 2 * CheckedAsin((k.B2 - k.B1) / d);
    }
    k.Par = TCustomGofferedRoundCulvertVariant::IsBevelledEnd(k.LeftType)
                ? 1
                : ((int64_t(ein) + eout + k.Nm) % 2 != 0 ? 1 : 0);
    return k;
}

} // namespace

// -------------------------------------------------------------------------------- longitudinal section

void TGofferedRoundCulvertVariant186::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left,
                                                      double top, double scaleH, double scaleV) {
    TCulvert* culvert = GetCulvertObject();
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;
    const T186Links k = ReadLinks(*this, FInletHeadType, FOutletHeadType, FHoleCount, FHoleHeight, FSegments,
                                  GetGradient(), HeadRow());
    TCustomGofferedRoundCulvertVariant::DrawLongSection(maker, rect, left, top, scaleH, scaleV);
    const double hs = scaleH * 1000, vs = scaleV * 1000;
    const double i = GetGradient() / 1000;
    const double s = std::sqrt(1 + i * i);
    double xl = PitchingLeftLimit(*this, i) / s;
    if (culvert->EgSection().RowCount() > 0)
        xl = std::min(culvert->EgSection().GetPoint(0).X, xl);
    const double x0 = rect.Left - xl * hs + LongSectionMarginX + 10;
    double ymax = -std::numeric_limits<double>::infinity();
    for (int32_t j = 0; j < culvert->FgSection().RowCount(); ++j)
        ymax = std::max(ymax, culvert->FgSection().GetPoint(j).Y);
    const double y0 = rect.Top - ymax * vs - LongSectionMarginY - 10;

    const double H = GetChannel(), D = k.D, T = k.T, w = k.W, L = k.L, sigma = k.Sigma;
    auto P = [&](double u, double v) {
        return TCadPos{x0 + hs * (u - v * i) / s, y0 + vs * (H + (u * i + v) / s)};
    };
    auto h = [&](double a) { return (1 - std::cos(a)) * D / 2; };
    auto line = [&](double u1, double v1, double u2, double v2) { Solid(maker, P(u1, v1), P(u2, v2)); };
    auto edge = [&](bool solid, double u1, double v1, double u2, double v2) {
        Edge(maker, solid, P(u1, v1), P(u2, v2));
    };
    const double step = 2 * Pi / k.N1, half = Pi / k.N1;
    double uL = -GetInletEndOffset();
    int32_t par = k.Par;

    // The inner level line; at a bevelled end the first seam's edge is half a bevelled ring's sheet up.
    if (k.Hr > Tol) {
        const double uR = uL + GetTotalLength();
        auto end = [&](double u, bool bevelled, double dir) {
            const double yEnd = P(u, k.Hr).Y;
            double x = x0 + hs * (u + k.Hr * i) / s;
            const double first = sigma / 2 + k.Beta;
            if (bevelled && yEnd >= P(u, h(first)).Y) {
                const double ta = first + k.CutStart, tb = ta + k.CutGrowth;
                const TCadPos pa = P(u, h(ta)), pb = P(u + dir * (L + 2 * w), h(tb));
                if (std::fabs(pb.Y - pa.Y) > 1e-12)
                    x = pb.X - (pb.X - pa.X) * (pb.Y - yEnd) / (pb.Y - pa.Y);
            }
            return TCadPos{x, yEnd};
        };
        Solid(maker, end(uL, IsBevelledEnd(k.LeftType), 1), end(uR, IsBevelledEnd(k.RightType), -1));
    }

    // One link of a bevelled end numbered Number over Ua..Ub; Theta carries the edge of the last seam.
    double theta = sigma / 2;
    auto bevelled = [&](int32_t number, double ua, double ub, bool leftEnd) {
        const TCadPos a = P(ua, 0), b = P(ub, 0);
        DrawCorrugatedWall(maker, 1, a.X, a.Y, b.X, b.Y, hs, vs, T);
        if (number <= 0) {
            // More links than the ring has sheet seams for: no seams, cut from the first seam's edge.
            theta = sigma / 2;
        } else {
            for (int32_t j = 1 - par; j <= number / 2; ++j) {
                const double phi = k.Beta * (par + 2 * j);
                if (phi - sigma / 2 > 0)
                    edge(false, ua, h(phi - sigma / 2), ub, h(phi - sigma / 2));
                if (phi + sigma / 2 > 0)
                    edge(true, ua, h(phi + sigma / 2), ub, h(phi + sigma / 2));
                theta = phi + sigma / 2;
            }
        }
        const double ta = theta + k.CutStart, tb = ta + k.CutGrowth;
        if (leftEnd) {
            line(ua, h(ta), ub, h(tb));
            edge(number == 1, ua, 0, ua, h(ta));
            line(ub, 0, ub, h(tb));
        } else {
            line(ua, h(tb), ub, h(ta));
            edge(number == 1, ua, 0, ua, h(tb));
            line(ub, 0, ub, h(ta));
        }
        theta = tb;
    };
    auto link = [&](double u) {
        const TCadPos p = P(u, 0);
        DrawLongSectionLink(maker, p.X, p.Y, hs, vs, i, T, L, D, step, par * half);
    };

    if (IsBevelledEnd(k.LeftType)) {
        const int32_t first = k.K - k.LeftLinks + 1;
        par = first % 2;
        for (int32_t number = first; number <= k.K; ++number) {
            bevelled(number, uL, uL + L + 2 * w, true);
            par = (par + 1) % 2;
            uL += L;
        }
        uL += w;
    } else {
        link(uL + w);
        par = (par + 1) % 2;
        uL += L + w;
    }
    for (int32_t j = 0; j < k.Nm; ++j) {
        link(uL);
        par = (par + 1) % 2;
        uL += L;
    }
    if (IsBevelledEnd(k.RightType)) {
        for (int32_t number = k.K; number >= k.K - k.RightLinks + 1; --number) {
            bevelled(number, uL - w, uL + L + w, false);
            par = (par + 1) % 2;
            uL += L;
        }
    } else {
        link(uL);
    }
}

// ------------------------------------------------------------------------------------------------ plan

void TGofferedRoundCulvertVariant186::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top,
                                               double scaleH, double scaleV, TCadFrame& rect) {
    const T186Links k = ReadLinks(*this, FInletHeadType, FOutletHeadType, FHoleCount, FHoleHeight, FSegments,
                                  GetGradient(), HeadRow());
    TCustomGofferedRoundCulvertVariant::DrawPlan(maker, withTitle, left, top, scaleH, scaleV, rect);
    const double hs = scaleH * 1000, vs = scaleV * 1000;
    TCulvert* culvert = GetCulvertObject();
    if (!culvert)
        return;
    const double i = GetGradient() / 1000;
    // An empty existing ground fails here with the section's index error.
    const double xl = std::min(culvert->EgSection().GetPoint(0).X, PitchingLeftLimit(*this, i));
    double xs = rect.Left - xl * hs + LongSectionMarginX + 10 - hs * GetInletEndOffset();
    const double yc = (rect.Bottom + top - PlanMarginY + 15) / 2;

    const int32_t n = k.N;
    const double w = k.W, L = k.L, sigma = k.Sigma, Do = k.D + 2 * k.T, ro = Do / 2;
    const double step = 2 * Pi / k.N1, half = Pi / k.N1;
    int32_t par = k.Par;
    auto pt = [&](double u, double v) { return TCadPos{xs + hs * u, yc - vs * v}; };
    auto lateral = [&](int32_t j) { return (2.0 * j - n - 1) * k.As / 2; };

    double theta = sigma / 2;
    // One link of a bevelled end numbered Number over Ua..Ub for every pipe; Outermost its end's outer
    // link's number.
    auto bevelled = [&](int32_t number, double ua, double ub, bool leftEnd, int32_t outermost) {
        double carried = theta;
        for (int32_t j = 1; j <= n; ++j) {
            const double e = lateral(j);
            double th = theta;
            if (number <= 0) {
                th = sigma / 2;
            } else {
                for (int32_t m = 0; m <= number / 2; ++m) {
                    const double phi = k.Beta * (par + 2 * m);
                    const double a1 = phi - sigma / 2, a2 = phi + sigma / 2;
                    th = a2;
                    if (std::fabs(phi - Pi / 2) < Tol || std::fabs(phi - 3 * Pi / 2) < Tol)
                        continue;
                    const bool zero = std::fabs(phi) < Tol;
                    auto across = [&](bool solid, double v) { Edge(maker, solid, pt(ua, v), pt(ub, v)); };
                    across(false, e - std::sin(a1) * ro);
                    if (!zero)
                        across(true, e + std::sin(a1) * ro);
                    across(true, e - std::sin(a2) * ro);
                    if (!zero)
                        across(false, e + std::sin(a2) * ro);
                }
            }
            const double ta = th + k.CutStart, tb = ta + k.CutGrowth;
            // The cut's start (Pa) is at the pipe end's side of the link.
            const double uA = leftEnd ? ua : ub, uB = leftEnd ? ub : ua;
            const TCadPos paM = pt(uA, e - std::sin(ta) * ro), paP = pt(uA, e + std::sin(ta) * ro);
            const TCadPos pbM = pt(uB, e - std::sin(tb) * ro), pbP = pt(uB, e + std::sin(tb) * ro);
            Solid(maker, paM, pbM);
            Solid(maker, paP, pbP);
            if (leftEnd) {
                Solid(maker, paM, paP);
                if (number < k.K)
                    Dashed(maker, pbM, pbP);
            } else {
                Edge(maker, number == outermost, paM, paP);
                if (number < k.K)
                    Solid(maker, pbM, pbP);
            }
            if (paM.Y - pbM.Y > Tol) {
                Dashed(maker, leftEnd ? paM : pbM, pt(ua, e - ro));
                Dashed(maker, leftEnd ? paP : pbP, pt(ua, e + ro));
                Solid(maker, leftEnd ? pbM : paM, pt(ub, e - ro));
                Solid(maker, leftEnd ? pbP : paP, pt(ub, e + ro));
                if (leftEnd && number == k.K) {
                    const double g = (k.B2 - k.B1) * 2 * w / (2 * w + L);
                    Solid(maker, pt(L, e - std::sin(tb) * ro - g), pt(L, e + std::sin(tb) * ro + g));
                }
                const TCadPos u1 = pt(ua, e + ro), u2 = pt(ub, e + ro), l1 = pt(ua, e - ro),
                              l2 = pt(ub, e - ro);
                DrawCorrugatedWall(maker, 1, u1.X, u1.Y, u2.X, u2.Y, hs, vs, 0);
                DrawCorrugatedWall(maker, -1, l1.X, l1.Y, l2.X, l2.Y, hs, vs, 0);
            }
            carried = tb;
        }
        theta = carried;
    };
    auto link = [&](double x) { DrawPlanLink(maker, n, x, yc, hs, vs, 0, L, Do, k.As, step, par * half); };

    if (IsBevelledEnd(k.LeftType)) {
        const int32_t first = k.K - k.LeftLinks + 1;
        par = first % 2;
        for (int32_t number = first; number <= k.K; ++number) {
            bevelled(number, 0, L + 2 * w, true, first);
            par = (par + 1) % 2;
            xs += hs * L;
        }
        xs += hs * w;
    } else {
        link(xs + hs * w);
        par = (par + 1) % 2;
        xs += hs * (w + L);
    }
    for (int32_t j = 0; j < k.Nm; ++j) {
        link(xs);
        xs += hs * (GetJointGap() + L);
        par = (par + 1) % 2;
    }
    if (IsBevelledEnd(k.RightType)) {
        const int32_t outermost = k.K - k.RightLinks + 1;
        for (int32_t number = k.K; number >= outermost; --number) {
            bevelled(number, -w, L + w, false, outermost);
            par = (par + 1) % 2;
            xs += hs * L;
        }
    } else {
        link(xs);
    }
}

// ------------------------------------------------------------------------------------- cross-section

void TGofferedRoundCulvertVariant186::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left,
                                                       double top, double scale) {
    // Everything the bedding needs is read and checked before anything is drawn.
    const TLibraryRow head = HeadRow();
    const double R = FHoleHeight / 2;
    const int32_t n = FHoleCount;
    if (!(R > 0) || !(FHoleHeight <= MaxCulvertSize) || n < 1 || n > MaxPipes)
        throw Exception(culvertsmsg::BadData());
    const double as = n >= 2 ? head.Metres(36) : 0;
    const double p = n >= 2 ? (n - 1) * as / 2 : 0;
    // The backfill's and the bed's bases have the one width of the head row.
    const double hb = head.Metres(68), wt = head.Metres(44), wb = wt;
    const double a1 = head.Metres(76), a2 = head.Metres(84), A = a1 + a2;
    const double tc = GetCushionThickness();
    const double wc = GetCushionWidth();
    if (!std::isfinite(tc))
        throw Exception(culvertsmsg::BadData());
    TCustomGofferedRoundCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    const double sc = scale * 1000;
    const double gamma = std::acos(std::clamp((R - hb) / R, -1.0, 1.0));
    const double delta = Pi / (180 * R);
    const double xc = (rect.Left + rect.Right) / 2;
    const double yb = top - sc * GetInletStructureHeight() - CrossSectionMarginY - 5;
    auto X = [&](double l) { return xc - sc * l; };
    auto Y = [&](double hh) { return yb + sc * hh; };
    auto line = [&](double x1, double y1, double x2, double y2) { maker.Line(x1, y1, x2, y2); };
    auto dim = [&](double x1, double y1, double x2, double y2) { DrawDimensionLine(maker, x1, y1, x2, y2); };
    auto on = [&](double ck, double g) {
        return TCadPos{xc + sc * (R * std::cos(g) + ck), Y(R + R * std::sin(g))};
    };

    TPosArray points;
    // The backfill over the pipes, its base ending at the bed's top.
    points.AddPos({xc, Y(A)});
    points.AddPos({X(p), Y(A)});
    points.AddPos({X(p + 4 + R), Y(a1)});
    points.AddPos({X(wt / 2 - hb), Y(hb)});
    for (int32_t j = 1; j <= n / 2; ++j) {
        const double ck = (j - 1) * as - p;
        for (int64_t m = 0;; ++m) {
            const double g = 3 * Pi / 2 - gamma - double(m) * delta;
            if (!(g > gamma - Pi / 2))
                break;
            points.AddPos(on(ck, g));
        }
        points.AddPos(on(ck, gamma - Pi / 2));
    }
    if (n % 2 != 0) {
        for (int64_t m = 0;; ++m) {
            const double g = 3 * Pi / 2 - gamma - double(m) * delta;
            if (!(g > Pi / 2))
                break;
            points.AddPos(on(0, g));
        }
        points.AddPos({xc, Y(2 * R)});
    } else {
        points.AddPos({xc, Y(hb)});
    }
    maker.Polyline(points, false, 0);
    maker.Hatch(points, 16, 0.4, 0);
    points.Clear();

    // The backfill's dimensions.
    line(X(p), Y(A), X(wt / 2) - 10, Y(A));
    line(X(p), Y(2 * R), X(p + R) - 10, Y(2 * R));
    dim(X(p + R) - 9, Y(A), X(p + R) - 9, Y(2 * R));
    Centred(maker, Whole((A - 2 * R) * 1000), X(p + R) - 10, Y((2 * R + A) / 2), 90);
    line(X(p + R), Y(R), X(p + R), Y(A) + 10);
    line(X(p + R + 4), Y(a1), X(p + R + 4), Y(A) + 10);
    dim(X(p + R), Y(A) + 9, X(p + R + 4), Y(A) + 9);
    Centred(maker, QStringLiteral("4000"), X(p + R + 2), Y(A) + 10, 0);
    const double slope = std::atan(0.2) * 180 / Pi;
    Centred(maker, QStringLiteral("1:5"), X(p + R + 2), Y((A + a1) / 2), slope);
    line(X(wt / 2 - a1), Y(a1), X(wt / 2) - 10, Y(a1));
    dim(X(wt / 2) - 9, Y(a1), X(wt / 2) - 9, Y(0));
    Centred(maker, Whole(a1 * 1000), X(wt / 2) - 10, Y(a1 / 2), 90);
    dim(X(wt / 2) - 9, Y(a1), X(wt / 2) - 9, Y(A));
    Centred(maker, Whole(a2 * 1000), X(wt / 2) - 10, Y((A + a1) / 2), 90);
    Centred(maker, QStringLiteral("1:1"), X(wt / 2 - a1 / 2) - 1, Y(a1 / 2) + 1, 45);

    // The cushion and the profiled bed with its 1:1 side.
    const double yc = yb - sc * tc;
    points.AddPos({xc, yc});
    points.AddPos({X(wc / 2), yc});
    points.AddPos({X(wc / 2 + tc), Y(0)});
    points.AddPos({X(wb / 2), Y(0)});
    points.AddPos({X(wb / 2 - hb), Y(hb)});
    for (int32_t j = 1; j <= n / 2; ++j) {
        const double ck = (j - 1) * as - p;
        for (int64_t m = 0;; ++m) {
            const double g = 3 * Pi / 2 - gamma + double(m) * delta;
            if (!(g < 3 * Pi / 2 + gamma))
                break;
            points.AddPos(on(ck, g));
        }
        points.AddPos(on(ck, 3 * Pi / 2 + gamma));
    }
    if (n % 2 != 0) {
        for (int64_t m = 0;; ++m) {
            const double g = 3 * Pi / 2 - gamma + double(m) * delta;
            if (!(g < 3 * Pi / 2))
                break;
            points.AddPos(on(0, g));
        }
        points.AddPos({xc, Y(0)});
    } else {
        points.AddPos({xc, Y(hb)});
    }
    maker.HatchFromFile(points, IncludePathDelimiterW(GetSupportDir()) + QStringLiteral("AR-CONC.qfat"), 0.4, 0);
    const TCadPos side0 = points.GetPos(3), side1 = points.GetPos(4);
    line(side0.X, side0.Y, side1.X, side1.Y);
    points.Clear();

    // The cushion's and bed's dimensions.
    line(X(wc / 2), yc, X(wc / 2), yc - 10);
    dim(X(wc / 2), yc - 9, xc, yc - 9);
    Centred(maker, Whole(wc * 500), X(wc / 4), yc - 8, 0);
    line(X(wc / 2 + tc), Y(0), X(wc / 2 + tc), yc - 10);
    dim(X(wc / 2 + tc), yc - 9, X(wc / 2), yc - 9);
    Centred(maker, Whole(tc * 1000), X(wc / 2 + tc / 2), yc - 8, 0);
    Centred(maker, QStringLiteral("1:1"), X(wc / 2 + tc / 2) + 1, yb - sc * tc / 2 + 1, -45);
    line(X(wb / 2 - hb), Y(hb), X(wb / 2) - 5, Y(hb));
    dim(X(wb / 2) - 4, Y(hb), X(wb / 2) - 4, Y(0));
    Centred(maker, Whole(hb * 1000), X(wb / 2) - 5, Y(hb / 2), 90);
    line(X(wb / 2), Y(0), X(wb / 2), yc - 18);
    dim(X(wb / 2), yc - 17, xc, yc - 17);
    Centred(maker, Whole(wb * 500), X(wb / 4), yc - 16, 0);
}
