// The corrugated pipe drawn as it is assembled, over the corrugated base's views (the views of the
// variants drawn link by link, and the general variant's own link data): the links of the long section
// and of the plan with their corrugated walls, joints and sheet seams, the bevelled ends cut along the
// slope, the angle rings of the vertical ends, and the bedding in the cross-section.
#include "culverts/corrugated/CulvertsGofferedLinkSteps.h"
#include "culverts/model/CulvertsLineBreaks.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/model/CulvertsFreeIntervals.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"
#include "culverts/corrugated/CulvertsLinkedGofferedRoundCulvertVariant.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
// Whether a text is a dimension's number: digits alone.
bool IsDimensionNumber(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}
constexpr double Tol = 0.001;
// The angle ring of a vertical end: leg and thickness, m.
constexpr double RingLeg = 0.045;
constexpr double RingThickness = 0.004;
// Where the links' count of sheets round a bevelled-end ring is read in the end row.
constexpr int32_t EndLinksAt = 209;
// The most links an end or the middle part, and the most pipes, that are drawn one by one: a record
// beyond them (91 km of links, a hundred pipes) is damaged, and drawing it would not end in time.
constexpr int32_t MaxLinks = 100000;
constexpr int32_t MaxPipes = 100;

bool Odd(int64_t v) {
    return v % 2 != 0;
}

// An arcsin whose argument must lie within ±1: anything else (or not a number) is bad data.
double CheckedAsin(double x) {
    if (!(std::fabs(x) <= 1))
        throw Exception(culvertsmsg::BadData());
    return std::asin(x);
}

// A whole number as the sheet writes it.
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

} // namespace

// ------------------------------------------------------------------------------------- what the links need

namespace {

// The quantities every view of the links reads, read and checked before anything is drawn.
using gofferedlinks::TLinkData;

// Reads the link data of V for the drawing ends chosen by the sign of Gradient (per mille); Head is the
// head row.
TLinkData ReadLinkData(TGofferedRoundCulvertVariant& v, int32_t inletType, int32_t outletType, int32_t holes,
                       double d, const TCulvertSegments& segments, double gradient, const TLibraryRow& head) {
    TLinkData k = gofferedlinks::ReadLinkBasics(v, holes, d, head);
    k.L = v.LinkLength();
    k.Nm = segments.empty() ? 0 : segments.front().Count;
    // The general kind rings its vertical ends in both views, kind 185 in plan only.
    k.LongRings = !v.Is185();
    k.PlanRings = true;
    // No sheets round the ring would never end the seams; a spacing or slope that is not a number would
    // put nothing but NaN on the sheet.
    if (!(d > 0) || !std::isfinite(d) || holes < 1 || k.N1 <= 0 || !(k.L > 0) || !std::isfinite(k.L) ||
        !std::isfinite(gradient) || !std::isfinite(k.T) || (holes > 1 && !std::isfinite(k.As)) ||
        holes > MaxPipes || k.Nm < 0 || k.Nm > MaxLinks)
        throw Exception(culvertsmsg::BadData());
    k.Sigma = 2 * CheckedAsin(k.C / d);
    k.M = int32_t(std::max<int64_t>(3, Round(d / 0.5)));
    k.Beta = Pi / k.M;
    // The level line meets a bevelled end's cut above the first seam, half a sheet of the ring up.
    k.LevelSeam = Pi / k.N1;
    k.K = int32_t(Round((d - 2) / 0.5) + 2 - (d - 4.5 > Tol ? 1 : 0));
    auto links = [&](int32_t type) {
        if (!TCustomGofferedRoundCulvertVariant::IsBevelledEnd(type))
            return 1;
        TLibraryRow row(EndLinksAt + 4);
        v.FindEndRecord(type, row, k.L);
        return row.Int32(EndLinksAt) / holes;
    };
    const int32_t ein = links(inletType), eout = links(outletType);
    if (std::abs(ein) > MaxLinks || std::abs(eout) > MaxLinks)
        throw Exception(culvertsmsg::BadData());
    gofferedlinks::SetLinkEnds(k, inletType, outletType, ein, eout, gradient);
    return k;
}

} // namespace

TLinkData gofferedlinks::ReadLinkBasics(TLinkedGofferedRoundCulvertVariant& v, int32_t holes, double d,
                                        const TLibraryRow& head) {
    TLinkData k;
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
    return k;
}

void gofferedlinks::SetLinkEnds(TLinkData& k, int32_t inletType, int32_t outletType, int32_t inletLinks,
                                int32_t outletLinks, double gradient) {
    const bool rising = gradient >= 0;
    k.LeftType = rising ? outletType : inletType;
    k.RightType = rising ? inletType : outletType;
    k.LeftLinks = rising ? outletLinks : inletLinks;
    k.RightLinks = rising ? inletLinks : outletLinks;
    if (TCustomGofferedRoundCulvertVariant::IsBevelledEnd(k.LeftType) ||
        TCustomGofferedRoundCulvertVariant::IsBevelledEnd(k.RightType)) {
        k.CutStart = 2 * CheckedAsin((k.B1 - k.C) / k.D);
        k.CutGrowth = 2 * CheckedAsin((k.B2 - k.B1) / k.D);
    }
    k.Par = TCustomGofferedRoundCulvertVariant::IsBevelledEnd(k.LeftType)
                ? 1
                : (Odd(int64_t(inletLinks) + outletLinks + k.Nm) ? 1 : 0);
}

// ------------------------------------------------------------------------------------ long section link

void gofferedlinks::DrawLongSectionLink(TCustomGofferedRoundCulvertVariant& v, TDwgMaker& maker, double w,
                                        double c, double x0, double y0, double hs, double vs, double i,
                                        double t, double l, double d, double step, double start) {
    if (!(step > 0) || !std::isfinite(step) || !(d > 0) || !std::isfinite(start))
        throw Exception(culvertsmsg::BadData());
    const double sigma = 2 * CheckedAsin(c / d);
    const double s = std::sqrt(1 + i * i);
    auto q = [&](double u, double v) {
        return TCadPos{x0 + hs * (u - v * i) / s, y0 + vs * (u * i + v) / s};
    };
    auto h = [&](double a) { return (1 - std::cos(a)) * d / 2; };
    const TCadPos a = q(-w, 0), b = q(l + w, 0), cc = q(-w, d), e = q(l + w, d);
    v.DrawCorrugatedWall(maker, 1, a.X, a.Y, b.X, b.Y, hs, vs, t);
    v.DrawCorrugatedWall(maker, -1, cc.X, cc.Y, e.X, e.Y, hs, vs, t);
    Dashed(maker, a, cc);
    Solid(maker, b, e);
    // Counted steps, so that a step too small to move theta still ends.
    for (int64_t k = 0;; ++k) {
        const double theta = start + sigma / 2 + double(k) * step;
        if (!(theta <= Pi))
            break;
        const double mid = theta - sigma / 2;
        if (!(mid > Tol && mid < Pi - Tol))
            continue;
        if (theta > Tol && theta < Pi - Tol)
            Solid(maker, q(-w, h(theta)), q(l + w, h(theta)));
        if (theta - sigma > Tol && theta - sigma < Pi - Tol)
            Dashed(maker, q(-w, h(theta - sigma)), q(l + w, h(theta - sigma)));
    }
}

// -------------------------------------------------------------------------------------------- plan link

void gofferedlinks::DrawPlanLink(TCustomGofferedRoundCulvertVariant& v, TDwgMaker& maker, double w, double c,
                                 int32_t n, double x0, double y0, double hs, double vs, double i, double l,
                                 double dx, double as, double step, double start) {
    if (!(step > 0) || !std::isfinite(step) || !(dx > 0) || !std::isfinite(start))
        throw Exception(culvertsmsg::BadData());
    const double sigma = 2 * CheckedAsin(c / dx);
    const double s = std::sqrt(1 + i * i);
    auto q = [&](double u, double v) {
        return TCadPos{x0 + hs * (u + v * i) / s, y0 + vs * (u * i - v) / s};
    };
    const double r = dx / 2;
    for (int32_t j = 1; j <= n; ++j) {
        const double e = (2.0 * j - n - 1) * as / 2;
        const TCadPos a = q(-w, e + r), b = q(l + w, e + r), a2 = q(-w, e - r), b2 = q(l + w, e - r);
        v.DrawCorrugatedWall(maker, 1, a.X, a.Y, b.X, b.Y, hs, vs, 0);
        v.DrawCorrugatedWall(maker, -1, a2.X, a2.Y, b2.X, b2.Y, hs, vs, 0);
        Dashed(maker, a, a2);
        Solid(maker, b, b2);
        const double first = start + sigma / 2;
        for (int64_t k = 0;; ++k) {
            const double theta = first + double(k) * step;
            if (!(theta < first + 2 * Pi - Tol))
                break;
            const double mid = theta - sigma / 2;
            if (std::fabs(mid - Pi / 2) < Tol || std::fabs(mid - 3 * Pi / 2) < Tol)
                continue;
            const double v1 = e + std::sin(theta) * r, v2 = e + std::sin(theta - sigma) * r;
            const bool front = theta - sigma >= Pi / 2 - Tol && theta - sigma <= 3 * Pi / 2 + Tol;
            Edge(maker, front, q(-w, v1), q(l + w, v1));
            Dashed(maker, q(-w, v2), q(l + w, v2));
        }
    }
}

void TLinkedGofferedRoundCulvertVariant::DrawLongSectionLink(TDwgMaker& maker, double x0, double y0,
                                                             double hs, double vs, double i, double t,
                                                             double l, double d, double step, double start) {
    gofferedlinks::DrawLongSectionLink(*this, maker, GetPlanWallOffset(), GetPlanSeamChord(), x0, y0, hs, vs,
                                       i, t, l, d, step, start);
}

void TLinkedGofferedRoundCulvertVariant::DrawPlanLink(TDwgMaker& maker, int32_t n, double x0, double y0,
                                                      double hs, double vs, double i, double l, double dx,
                                                      double as, double step, double start) {
    gofferedlinks::DrawPlanLink(*this, maker, GetPlanWallOffset(), GetPlanSeamChord(), n, x0, y0, hs, vs, i,
                                l, dx, as, step, start);
}

// --------------------------------------------------------------------------- texts clear of earlier texts

TCadPos gofferedsheet::ClearOfTexts(const TDwgMaker& maker, const TCadFrame& box, double gap) {
    if (!maker.Block || !std::isfinite(box.Left) || !std::isfinite(box.Bottom) || !std::isfinite(box.Right) ||
        !std::isfinite(box.Top))
        return {0, 0};
    // The written texts near the box, each by its measured box, found through the block's text index.
    const double reach = 4 * (box.Right - box.Left + box.Top - box.Bottom) + 10 * gap;
    const culvertsheet::TBlockTexts& texts = culvertsheet::TextsOf(maker);
    std::vector<size_t> found;
    texts.Index.ForEachNear(box, reach, [&](size_t i) { found.push_back(i); });
    // In the order written, as the moves' ties are taken.
    std::sort(found.begin(), found.end());
    std::vector<TCadFrame> near;
    for (const size_t i : found)
        near.push_back(texts.Index.Box(i));
    auto clear = [&](const TCadPos& m) {
        for (const TCadFrame& f : near)
            if (box.Left + m.X < f.Right + gap && box.Right + m.X > f.Left - gap &&
                box.Bottom + m.Y < f.Top + gap && box.Top + m.Y > f.Bottom - gap)
                return false;
        return true;
    };
    if (clear({0, 0}))
        return {0, 0};
    // Every move that puts the box just beside one of them, the shortest first that clears them all.
    std::vector<TCadPos> moves;
    for (const TCadFrame& f : near) {
        moves.push_back({f.Right + gap - box.Left, 0});
        moves.push_back({f.Left - gap - box.Right, 0});
        moves.push_back({0, f.Top + gap - box.Bottom});
        moves.push_back({0, f.Bottom - gap - box.Top});
    }
    std::stable_sort(moves.begin(), moves.end(), [](const TCadPos& a, const TCadPos& b) {
        return std::hypot(a.X, a.Y) < std::hypot(b.X, b.Y);
    });
    for (const TCadPos& m : moves)
        if (clear(m))
            return m;
    return {0, 0};
}

// -------------------------------------------------------------------------------- longitudinal section

namespace {

// The left limit of the long section and plan: the first point of the existing ground or the far end of
// the pitching before the left end, whichever lies further left.
double PitchingLeftLimit(TCulvertVariant& v, double i) {
    return i > 0 ? -(v.GetInletEndOffset() + v.GetOutChannelPitchingQuantity() + 3 * v.GetEndingQuantityA())
                 : -(v.GetInletEndOffset() + v.GetInChannelPitchingArea());
}

} // namespace

TLinkData TGofferedRoundCulvertVariant::LinkData() {
    return ReadLinkData(*this, FInletHeadType, FOutletHeadType, FHoleCount, FHoleHeight, FSegments,
                        GetGradient(), HeadRow());
}

void TLinkedGofferedRoundCulvertVariant::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left,
                                                         double top, double scaleH, double scaleV) {
    const TViewTextClearance clearance(maker, rect);
    TCulvert* culvert = GetCulvertObject();
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;
    const TLinkData k = LinkData();
    const int32_t first = maker.Block ? maker.Block->Entities().Count() : 0;
    TCustomGofferedRoundCulvertVariant::DrawLongSection(maker, rect, left, top, scaleH, scaleV);
    const int32_t links = maker.Block ? maker.Block->Entities().Count() : 0;
    gofferedlinks::DrawLinksLongSection(
        *this, maker, rect, scaleH, scaleV, k,
        [this](TDwgMaker& m, double x0, double y0, double hs, double vs, double i, double t, double l,
               double d, double step,
               double start) { DrawLongSectionLink(m, x0, y0, hs, vs, i, t, l, d, step, start); });
    // Between the joints of neighbouring links (a link's end and the next one's hidden start overlap by
    // twice the wall offset) the section has (L - 2w) along the pipe clear; a dimension number of the
    // section longer than that and its gaps of 0.3 either side finds no place between them along its line,
    // and the links run through the whole height of the pipe: their lines are interrupted under it.
    const double i = GetGradient() / 1000;
    const double clear = (k.L - 2 * k.W) * scaleH * 1000 / std::sqrt(1 + i * i);
    if (!maker.Block || !std::isfinite(clear))
        return;
    const TEntityCollection& entities = maker.Block->Entities();
    for (int32_t j = first; j < links; ++j) {
        const auto* text = dynamic_cast<const TDwgText*>(entities.GetEntity(j));
        if (!text || !IsDimensionNumber(text->Text()))
            continue;
        const double width =
            culvertsheet::MeasuredTextWidth(maker.Drawing, text->Text(), text->Height(), text->WidthFactor());
        if (width + 2 * 0.3 > clear)
            culvertsheet::BreakLinesUnderText(maker, links, *text);
    }
}

void gofferedlinks::DrawLinksLongSection(TCustomGofferedRoundCulvertVariant& cv, TDwgMaker& maker,
                                         const TCadFrame& rect, double scaleH, double scaleV,
                                         const TLinkData& k, const TLongLink& drawLink) {
    TCulvert* culvert = cv.GetCulvertObject();
    const double hs = scaleH * 1000, vs = scaleV * 1000;
    const double i = cv.GetGradient() / 1000;
    const double s = std::sqrt(1 + i * i);
    double xl = PitchingLeftLimit(cv, i) / s;
    if (culvert->EgSection().RowCount() > 0)
        xl = std::min(culvert->EgSection().GetPoint(0).X, xl);
    const double x0 = rect.Left - xl * hs + cv.LongSectionMarginX + 10;
    double ymax = -std::numeric_limits<double>::infinity();
    for (int32_t j = 0; j < culvert->FgSection().RowCount(); ++j)
        ymax = std::max(ymax, culvert->FgSection().GetPoint(j).Y);
    const double y0 = rect.Top - ymax * vs - cv.LongSectionMarginY - 10;

    const double H = cv.GetChannel(), D = k.D, T = k.T, w = k.W, L = k.L, sigma = k.Sigma;
    auto P = [&](double u, double v) {
        return TCadPos{x0 + hs * (u - v * i) / s, y0 + vs * (H + (u * i + v) / s)};
    };
    auto h = [&](double a) { return (1 - std::cos(a)) * D / 2; };
    auto line = [&](double u1, double v1, double u2, double v2) { Solid(maker, P(u1, v1), P(u2, v2)); };
    auto edge = [&](bool solid, double u1, double v1, double u2, double v2) {
        Edge(maker, solid, P(u1, v1), P(u2, v2));
    };
    const double step = 2 * Pi / k.N1, half = Pi / k.N1;
    double uL = -cv.GetInletEndOffset();
    int32_t par = k.Par;

    // The inner level line.
    if (k.Hr > Tol) {
        const double uR = uL + cv.GetTotalLength();
        auto end = [&](double u, bool bevelled, double dir) {
            const double yEnd = P(u, k.Hr).Y;
            double x = x0 + hs * (u + k.Hr * i) / s;
            const double first = sigma / 2 + k.LevelSeam;
            if (bevelled && yEnd >= P(u, h(first)).Y) {
                const double ta = first + k.CutStart, tb = ta + k.CutGrowth;
                const TCadPos pa = P(u, h(ta)), pb = P(u + dir * (L + 2 * w), h(tb));
                if (std::fabs(pb.Y - pa.Y) > 1e-12)
                    x = pb.X - (pb.X - pa.X) * (pb.Y - yEnd) / (pb.Y - pa.Y);
            }
            return TCadPos{x, yEnd};
        };
        Solid(maker, end(uL, TCustomGofferedRoundCulvertVariant::IsBevelledEnd(k.LeftType), 1),
              end(uR, TCustomGofferedRoundCulvertVariant::IsBevelledEnd(k.RightType), -1));
    }

    // The angle ring round the pipe end at U0, Dir +1 at the left end and -1 at the right one.
    auto ring = [&](double u0, double dir) {
        const double a = RingLeg, t = RingThickness;
        auto B = [&](double x, double off) { return P(u0 + dir * x, -(T + off)); };
        auto U = [&](double x, double off) { return P(u0 + dir * x, D + T + off); };
        Solid(maker, B(0, a), U(0, a));
        Solid(maker, B(0, a), B(t, a));
        Solid(maker, U(0, a), U(t, a));
        Solid(maker, B(t, a), B(t, t));
        Solid(maker, U(t, a), U(t, t));
        Dashed(maker, B(t, t), U(t, t));
        Solid(maker, B(t, t), B(a, t));
        Solid(maker, U(t, t), U(a, t));
        Solid(maker, B(a, t), B(a, 0));
        Solid(maker, U(a, t), U(a, 0));
        Dashed(maker, B(a, 0), U(a, 0));
        Solid(maker, B(a, 0), B(t, 0));
        Solid(maker, U(a, 0), U(t, 0));
    };

    // One link of a bevelled end numbered Number over Ua..Ub; Theta carries the edge of the last seam.
    double theta = sigma / 2;
    auto bevelled = [&](int32_t number, double ua, double ub, bool leftEnd) {
        const TCadPos a = P(ua, 0), b = P(ub, 0);
        cv.DrawCorrugatedWall(maker, 1, a.X, a.Y, b.X, b.Y, hs, vs, T);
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
        drawLink(maker, p.X, p.Y, hs, vs, i, T, L, D, step, par * half);
    };

    if (TCustomGofferedRoundCulvertVariant::IsBevelledEnd(k.LeftType)) {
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
        if (k.LongRings)
            ring(uL, 1);
        uL += L + w;
    }
    for (int32_t j = 0; j < k.Nm; ++j) {
        link(uL);
        par = (par + 1) % 2;
        uL += L;
    }
    if (TCustomGofferedRoundCulvertVariant::IsBevelledEnd(k.RightType)) {
        for (int32_t number = k.K; number >= k.K - k.RightLinks + 1; --number) {
            bevelled(number, uL - w, uL + L + w, false);
            par = (par + 1) % 2;
            uL += L;
        }
    } else {
        link(uL);
        par = (par + 1) % 2;
        uL += L + w;
        if (k.LongRings)
            ring(uL, -1);
    }
}

// ------------------------------------------------------------------------------------------------ plan

void TLinkedGofferedRoundCulvertVariant::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top,
                                                  double scaleH, double scaleV, TCadFrame& rect) {
    // Once this plan is done its texts are set clear and the frame grows to hold the pitching, berms and
    // pipes drawn beyond it.
    const TViewTextClearance clearance(maker, rect);
    const TLinkData k = LinkData();
    TCustomGofferedRoundCulvertVariant::DrawPlan(maker, withTitle, left, top, scaleH, scaleV, rect);
    gofferedlinks::DrawLinksPlan(*this, maker, rect, top, scaleH, scaleV, k,
                                 [this](TDwgMaker& m, int32_t n, double x0, double y0, double hs, double vs,
                                        double i, double l, double dx, double as, double step, double start) {
                                     DrawPlanLink(m, n, x0, y0, hs, vs, i, l, dx, as, step, start);
                                 });
}

void gofferedlinks::DrawLinksPlan(TCustomGofferedRoundCulvertVariant& cv, TDwgMaker& maker,
                                  const TCadFrame& rect, double top, double scaleH, double scaleV,
                                  const TLinkData& k, const TPlanLink& drawLink) {
    const double hs = scaleH * 1000, vs = scaleV * 1000;
    TCulvert* culvert = cv.GetCulvertObject();
    if (!culvert)
        return;
    const double i = cv.GetGradient() / 1000;
    // An empty existing ground fails here with the section's index error.
    const double xl = std::min(culvert->EgSection().GetPoint(0).X, PitchingLeftLimit(cv, i));
    double xs = rect.Left - xl * hs + cv.LongSectionMarginX + 10 - hs * cv.GetInletEndOffset();
    const double yc = (rect.Bottom + top - cv.PlanMarginY + 15) / 2;

    const int32_t n = k.N;
    const double D = k.D, w = k.W, L = k.L, sigma = k.Sigma, Do = D + 2 * k.T, ro = Do / 2;
    const double step = 2 * Pi / k.N1, half = Pi / k.N1;
    int32_t par = k.Par;
    auto pt = [&](double u, double v) { return TCadPos{xs + hs * u, yc - vs * v}; };
    auto lateral = [&](int32_t j) { return (2.0 * j - n - 1) * k.As / 2; };

    auto ring = [&](double u0, double dir) {
        const double a = RingLeg, t = RingThickness;
        for (int32_t j = 1; j <= n; ++j) {
            const double e = lateral(j);
            auto p = [&](double x, double v) { return pt(u0 + dir * x, v); };
            Solid(maker, p(0, e + ro + a), p(0, e - ro - a));
            Solid(maker, p(t, e + ro + a), p(t, e - ro - a));
            Solid(maker, p(0, e + ro + a), p(t, e + ro + a));
            Solid(maker, p(0, e - ro - a), p(t, e - ro - a));
            Solid(maker, p(t, e + ro + t), p(a, e + ro + t));
            Solid(maker, p(t, e - ro - t), p(a, e - ro - t));
            Solid(maker, p(a, e + ro + t), p(a, e - ro - t));
        }
    };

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
                Dashed(maker, leftEnd ? paM : pbM, pt(leftEnd ? ua : ua, e - ro));
                Dashed(maker, leftEnd ? paP : pbP, pt(ua, e + ro));
                Solid(maker, leftEnd ? pbM : paM, pt(ub, e - ro));
                Solid(maker, leftEnd ? pbP : paP, pt(ub, e + ro));
                if (leftEnd && number == k.K) {
                    const double g = (k.B2 - k.B1) * 2 * w / (2 * w + L);
                    Solid(maker, pt(L, e - std::sin(tb) * ro - g), pt(L, e + std::sin(tb) * ro + g));
                }
                const TCadPos u1 = pt(ua, e + ro), u2 = pt(ub, e + ro), l1 = pt(ua, e - ro),
                              l2 = pt(ub, e - ro);
                cv.DrawCorrugatedWall(maker, 1, u1.X, u1.Y, u2.X, u2.Y, hs, vs, 0);
                cv.DrawCorrugatedWall(maker, -1, l1.X, l1.Y, l2.X, l2.Y, hs, vs, 0);
            }
            carried = tb;
        }
        theta = carried;
    };
    auto planLink = [&](double x) { drawLink(maker, n, x, yc, hs, vs, 0, L, Do, k.As, step, par * half); };

    if (TCustomGofferedRoundCulvertVariant::IsBevelledEnd(k.LeftType)) {
        const int32_t first = k.K - k.LeftLinks + 1;
        par = first % 2;
        for (int32_t number = first; number <= k.K; ++number) {
            bevelled(number, 0, L + 2 * w, true, first);
            par = (par + 1) % 2;
            xs += hs * L;
        }
        xs += hs * w;
    } else {
        planLink(xs + hs * w);
        par = (par + 1) % 2;
        if (k.PlanRings)
            ring(0, 1);
        xs += hs * (w + L);
    }
    for (int32_t j = 0; j < k.Nm; ++j) {
        planLink(xs);
        xs += hs * (cv.GetJointGap() + L);
        par = (par + 1) % 2;
    }
    if (TCustomGofferedRoundCulvertVariant::IsBevelledEnd(k.RightType)) {
        const int32_t outermost = k.K - k.RightLinks + 1;
        for (int32_t number = k.K; number >= outermost; --number) {
            bevelled(number, -w, L + w, false, outermost);
            par = (par + 1) % 2;
            xs += hs * L;
        }
    } else {
        planLink(xs);
        par = (par + 1) % 2;
        if (k.PlanRings)
            ring(L + w, -1);
    }
}

// ------------------------------------------------------------------------------------- cross-section

void TGofferedRoundCulvertVariant::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left,
                                                    double top, double scale) {
    const TViewTextClearance clearance(maker, rect);
    const TLibraryRow head = HeadRow();
    const double R = FHoleHeight / 2;
    if (!(R > 0) || !std::isfinite(R))
        throw Exception(culvertsmsg::BadData());
    TCustomGofferedRoundCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    gofferedbedding::TBedding b;
    b.N = FHoleCount;
    b.D = FHoleHeight;
    b.As = head.Double(36);
    b.Hb = head.Double(68);
    b.Wt = head.Double(76);
    b.Wb = head.Double(44);
    b.A1 = head.Double(84);
    b.A2 = head.Double(92);
    b.Tc = GetCushionThickness();
    b.Wc = GetCushionWidth();
    b.Side = Is185() ? gofferedbedding::TBedSide::Sided : gofferedbedding::TBedSide::Sloped;
    gofferedbedding::DrawBedding(*this, maker, rect, top, scale, b);
}

// ------------------------------------------------------------------------------------------ the bedding

void gofferedbedding::DrawBedding(TCustomGofferedRoundCulvertVariant& v, TDwgMaker& maker,
                                  const TCadFrame& rect, double top, double scale, const TBedding& b) {
    // The most points of one arc: a pipe whose step does not end draws its end point only.
    constexpr int64_t MaxArcPoints = 100000;
    const double sc = scale * 1000;
    const int32_t n = b.N;
    const double R = b.D / 2, as = b.As, hb = b.Hb, wt = b.Wt, wb = b.Wb;
    const double a1 = b.A1, a2 = b.A2, A = a1 + a2, tc = b.Tc, wc = b.Wc;
    const bool sloped = b.Side == TBedSide::Sloped;
    const double p = n >= 2 ? (n - 1) * as / 2 : 0;
    const double gamma = std::acos(std::clamp((R - hb) / R, -1.0, 1.0));
    const double delta = Pi / (180 * R);
    const double xc = (rect.Left + rect.Right) / 2;
    const double yb = top - sc * v.GetInletStructureHeight() - v.CrossSectionMarginY - 5;
    auto X = [&](double l) { return xc - sc * l; };
    auto Y = [&](double hh) { return yb + sc * hh; };
    auto finite = [](double x, double y) { return std::isfinite(x) && std::isfinite(y); };
    auto line = [&](double x1, double y1, double x2, double y2) {
        if (finite(x1, y1) && finite(x2, y2))
            maker.Line(x1, y1, x2, y2);
    };
    auto dim = [&](double x1, double y1, double x2, double y2) {
        if (finite(x1, y1) && finite(x2, y2))
            v.DrawDimensionLine(maker, x1, y1, x2, y2);
    };
    auto text = [&](const QString& t, double x, double y, double angle) {
        if (!t.isEmpty() && finite(x, y))
            Centred(maker, t, x, y, angle);
    };
    // A dimension's number 1 mm over its line from A to B, past the end Beyond where the line is too short
    // for it.
    auto number = [&](const QString& t, const TCadPos& a, const TCadPos& b, double beyond) {
        if (!t.isEmpty() && finite(a.X, a.Y) && finite(b.X, b.Y))
            DrawDimensionNumber(maker, t, a, b, 1, beyond);
    };
    auto on = [&](double ck, double g) {
        return TCadPos{xc + sc * (R * std::cos(g) + ck), Y(R + R * std::sin(g))};
    };
    TPosArray points;
    // The points of a pipe's circle (axis at lateral C) from angle From in steps of Dir x delta while
    // short of To, then To.
    auto arc = [&](double c, double from, double to, double dir) {
        if (delta > 0 && std::isfinite(delta))
            for (int64_t m = 0; m < MaxArcPoints; ++m) {
                const double g = from + dir * double(m) * delta;
                if (!(dir * (to - g) > 0))
                    break;
                points.AddPos(on(c, g));
            }
        points.AddPos(on(c, to));
    };
    auto allFinite = [&] {
        for (int32_t k = 0; k < points.RowCount(); ++k)
            if (!finite(points.GetPos(k).X, points.GetPos(k).Y))
                return false;
        return points.RowCount() > 0;
    };

    // The backfill over the pipes: its top, the 1:5 fall to its edge 4 m beyond the outer pipe, the 1:1
    // side down to its base (sloped) or to the bed's height, then over the left pipes.
    points.AddPos({xc, Y(A)});
    points.AddPos({X(p), Y(A)});
    points.AddPos({X(p + 4 + R), Y(a1)});
    if (sloped) {
        points.AddPos({X(wt / 2), Y(0)});
        points.AddPos({X(wb / 2), Y(0)});
    } else {
        points.AddPos({X(wt / 2 - hb), Y(hb)});
    }
    for (int32_t j = 1; j <= n / 2; ++j)
        arc((j - 1) * as - p, 3 * Pi / 2 - gamma, gamma - Pi / 2, -1);
    if (n % 2 != 0) {
        arc(0, 3 * Pi / 2 - gamma, Pi / 2, -1);
        points.AddPos({xc, Y(2 * R)});
    } else {
        points.AddPos({xc, Y(hb)});
    }
    if (allFinite()) {
        maker.Polyline(points, false, 0);
        maker.Hatch(points, 16, 0.4, 0);
    }
    points.Clear();

    // The backfill's dimensions.
    line(X(p), Y(A), X(wt / 2) - 10, Y(A));
    line(X(p), Y(2 * R), X(p + R) - 10, Y(2 * R));
    dim(X(p + R) - 9, Y(A), X(p + R) - 9, Y(2 * R));
    number(Whole((A - 2 * R) * 1000), {X(p + R) - 9, Y(2 * R)}, {X(p + R) - 9, Y(A)}, 1);
    line(X(p + R), Y(R), X(p + R), Y(A) + 10);
    line(X(p + R + 4), Y(a1), X(p + R + 4), Y(A) + 10);
    dim(X(p + R), Y(A) + 9, X(p + R + 4), Y(A) + 9);
    text(QStringLiteral("4000"), X(p + R + 2), Y(A) + 10, 0);
    const double slope = std::atan(0.2) * 180 / Pi;
    text(QStringLiteral("1:5"), X(p + R + 2), Y((A + a1) / 2), slope);
    line(X(wt / 2 - a1), Y(a1), X(wt / 2) - 10, Y(a1));
    dim(X(wt / 2) - 9, Y(a1), X(wt / 2) - 9, Y(0));
    text(Whole(a1 * 1000), X(wt / 2) - 10, Y(a1 / 2), 90);
    dim(X(wt / 2) - 9, Y(a1), X(wt / 2) - 9, Y(A));
    text(Whole(a2 * 1000), X(wt / 2) - 10, Y((A + a1) / 2), 90);
    text(QStringLiteral("1:1"), X(wt / 2 - a1 / 2) - 1, Y(a1 / 2) + 1, 45);
    const double below = yb - sc * hb;
    if (sloped) {
        line(X(wt / 2), Y(0), X(wt / 2), below - 24);
        dim(X(wt / 2), below - 23, xc, below - 23);
        text(Whole(wt * 500), X(wt / 4), below - 22, 0);
    }

    // The cushion and the profiled bed under the pipes from contact to contact.
    const double yc = yb - sc * tc;
    points.AddPos({xc, yc});
    points.AddPos({X(wc / 2), yc});
    points.AddPos({X(wc / 2 + tc), Y(0)});
    points.AddPos({X(wb / 2), Y(0)});
    if (!sloped)
        points.AddPos({X(wb / 2 - hb), Y(hb)});
    for (int32_t j = 1; j <= n / 2; ++j)
        arc((j - 1) * as - p, 3 * Pi / 2 - gamma, 3 * Pi / 2 + gamma, 1);
    if (n % 2 != 0) {
        arc(0, 3 * Pi / 2 - gamma, 3 * Pi / 2, 1);
        points.AddPos({xc, Y(0)});
    } else {
        points.AddPos({xc, Y(hb)});
    }
    if (allFinite()) {
        maker.HatchFromFile(points, IncludePathDelimiterW(GetSupportDir()) + QStringLiteral("AR-CONC.qfat"),
                            0.4, 0);
        if (!sloped) {
            const TCadPos s0 = points.GetPos(3), s1 = points.GetPos(4);
            line(s0.X, s0.Y, s1.X, s1.Y);
        }
        if (b.Side == TBedSide::SidedOnCentre) {
            const TCadPos s2 = points.GetPos(2);
            line(s2.X, s2.Y, xc, Y(0));
        }
    }
    points.Clear();

    // The cushion's and the bed's dimensions.
    line(X(wc / 2), yc, X(wc / 2), yc - 10);
    dim(X(wc / 2), yc - 9, xc, yc - 9);
    text(Whole(wc * 500), X(wc / 4), yc - 8, 0);
    line(X(wc / 2 + tc), Y(0), X(wc / 2 + tc), yc - 10);
    dim(X(wc / 2 + tc), yc - 9, X(wc / 2), yc - 9);
    number(Whole(tc * 1000), {X(wc / 2 + tc), yc - 9}, {X(wc / 2), yc - 9}, -1);
    // The cushion side's label under it, in the ground clear of the bed over the cushion: its base line 1 mm
    // and its height off the side, the letters reaching to 1 mm of it.
    const double off = (1 + maker.TextHeight) / std::sqrt(2.0);
    text(QStringLiteral("1:1"), X(wc / 2 + tc / 2) - off, yb - sc * tc / 2 - off, -45);
    const double contact =
        b.Side == TBedSide::Sided ? X(wb / 2 - hb) : xc + sc * (R * std::cos(3 * Pi / 2 - gamma) - p);
    line(contact, Y(hb), X(wb / 2) - 5, Y(hb));
    dim(X(wb / 2) - 4, Y(hb), X(wb / 2) - 4, Y(0));
    number(Whole(hb * 1000), {X(wb / 2) - 4, Y(0)}, {X(wb / 2) - 4, Y(hb)}, 1);
    if (sloped) {
        // On a narrow bed the slope's label falls on the cushion's: it moves the least way clear of it.
        const QString fall = QStringLiteral("1:5");
        const double fx = xc + sc * (R * std::cos(3 * Pi / 2 - gamma) - 1.5 * wb - p) / 4 + 1,
                     fy = Y(hb / 4) + 1;
        const TCadPos m = gofferedsheet::ClearOfTexts(
            maker, gofferedsheet::TextBox(1, fx, fy, culvertsheet::MeasuredTextWidth(maker, fall), maker.TextHeight, slope));
        text(fall, fx + m.X, fy + m.Y, slope);
    }
    line(X(wb / 2), Y(0), X(wb / 2), yc - 18);
    dim(X(wb / 2), yc - 17, xc, yc - 17);
    text(Whole(wb * 500), X(wb / 4), yc - 16, 0);
}
