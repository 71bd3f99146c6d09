// The plan, the inlet-head facade and the cross-section of the box culvert in its ordinary build.
#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/BoxDrawingSupport.h"
#include "culverts/box/BoxOrdinaryHeadRow.h"
#include "culverts/box/CulvertsBoxCulvertVariant.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Eps = 0.001;

using TPoints = std::initializer_list<std::pair<double, double>>;

// A view frame at one scale: the point (x, y) in metres lies at (X + K·x, Y + K·y).
struct TViewFrame {
    TDwgMaker& Maker;
    double X = 0, Y = 0, K = 0;
    TPosArray Work;

    TViewFrame(TDwgMaker& maker, double x, double y, double k) : Maker(maker), X(x), Y(y), K(k) {}

    double Sx(double x) const { return X + K * x; }
    double Sy(double y) const { return Y + K * y; }
    void Line(double x1, double y1, double x2, double y2) { Maker.Line(Sx(x1), Sy(y1), Sx(x2), Sy(y2)); }
    void Hidden(double x1, double y1, double x2, double y2) {
        DrawDashedLine(Maker, Sx(x1), Sy(y1), Sx(x2), Sy(y2), 2, 1);
    }
    void Rect(double x1, double y1, double x2, double y2) { Maker.Rectangle(Sx(x1), Sy(y1), Sx(x2), Sy(y2), 0); }
    void Fill(TPoints points) {
        Work.Clear();
        for (const auto& [x, y] : points)
            Work.AddPos({Sx(x), Sy(y)});
    }
    void Polyline(TPoints points, bool closed) {
        Fill(points);
        Maker.Polyline(Work, closed, 0);
        Work.Clear();
    }
    void Hatch(TPoints points, int32_t pattern, double scale, double angle) {
        Fill(points);
        Maker.Hatch(Work, pattern, scale, angle);
        Work.Clear();
    }
};

// The opening of a hole chamfered by 0.2 at its corners, from x1 (the face where the polyline starts)
// across Width (negative to the left) and Height high, closed along its floor.
void Opening(TViewFrame& f, double x1, double width, double height) {
    const double d = width > 0 ? 0.2 : -0.2;
    f.Polyline({{x1 + d, 0},
                {x1, 0.2},
                {x1, height - 0.2},
                {x1 + d, height},
                {x1 + width - d, height},
                {x1 + width, height - 0.2},
                {x1 + width, 0.2},
                {x1 + width - d, 0}},
               true);
}

} // namespace

// -------------------------------------------------------------------------------------------------- plan

void TBoxCulvertVariant::DrawPlanOrdinary(TDwgMaker& maker, bool withTitle, double left, double top,
                                          double scaleH, double scaleV, TCadFrame& rect) {
    TReconstructingCulvertVariant::DrawPlan(maker, withTitle, left, top, scaleH, scaleV, rect);
    TCulvert* culvert = GetCulvertObject();
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;
    const double kx = 1000 * scaleH, ky = 1000 * scaleV;
    const bool rising = GetGradient() > 0;
    const bool recon = IsReconstruction();
    const int32_t leftType = rising ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = rising ? FInletHeadType : FOutletHeadType;
    TLibraryRow leftRow(boxrow::OrdinaryHeadRowSize), rightRow(boxrow::OrdinaryHeadRowSize);
    FindHeadRecord(leftRow, leftType, true);
    FindHeadRecord(rightRow, rightType, true);
    const boxrow::TOrdinaryHead L(leftRow), R(rightRow);
    // A head of no length would make its wings' direction infinite.
    if (!(L.Length > 0) || !(R.Length > 0))
        throw Exception(culvertsmsg::BadData());
    const bool leftWingBlockKept = recon && WingBlockKept(*this, true),
               rightWingBlockKept = recon && WingBlockKept(*this, false);
    const bool leftPortalKept = recon && PortalBlockKept(*this, true),
               rightPortalKept = recon && PortalBlockKept(*this, false);
    const double W = GetHoleWidth(), tw = GetWallThickness(), g = GetJointGap();
    const int32_t n = FHoleCount, b = FBasisType;
    const double F1 = L.Prefab, Fw = b == 1 ? L.Prefab : L.Monolith;
    const double element = 2 * tw + W;

    // The origin: the longitudinal section's, with the pitching unprojected.
    const TCadPos origin = PlanOverlayOrigin(*this, rect, top, kx);
    double xo = origin.X;
    const double yc = origin.Y;
    const auto [p0, p1] = SlopeEndsX(*this);
    const double xlo = xo + kx * std::min(p0, p1), xhi = xo + kx * std::max(p0, p1);
    xo -= GetInletEndOffset() * kx;

    auto P = [&](double x, double y) { return TCadPos{xo + kx * x, yc + ky * y}; };
    auto line = [&](double x1, double y1, double x2, double y2) {
        const TCadPos a = P(x1, y1), c = P(x2, y2);
        maker.Line(a.X, a.Y, c.X, c.Y);
    };
    auto polyline = [&](TPoints points, int32_t pattern) {
        TPosArray list;
        for (const auto& [x, y] : points)
            list.AddPos(P(x, y));
        maker.Polyline(list, false, 0);
        if (pattern)
            maker.Hatch(list, pattern, 0.4, Pi / 4);
    };
    // The parapet over a wing block: the body's band from x1 to x2.
    auto parapet = [&](double x1, double x2, double width) {
        const TCadPos a = P(x1, -width / 2), c = P(x2, width / 2);
        maker.Rectangle(a.X, a.Y, c.X, c.Y, 0);
    };
    auto hatchBand = [&](double x1, double x2, double width) {
        TPosArray list;
        for (const auto& [x, y] : TPoints{{x1, -width / 2}, {x2, -width / 2}, {x2, width / 2}, {x1, width / 2}})
            list.AddPos(P(x, y));
        maker.Hatch(list, 3, 0.4, Pi / 4);
    };
    auto row = [&](int32_t count, double x, double length, double band, double width, double wall) {
        DrawElementRow(maker, count, xo, yc, kx, ky, x, 0, length, band, width, width, wall, xlo, xhi);
    };
    auto piece = [&](double x, double length) { row(n, x, length, L.Body, element, tw); };
    // The short lines from the body's sides out to the prefab foundation's, at x.
    auto footLines = [&](double x, double body) {
        line(x, body / 2, x, F1 / 2);
        line(x, -body / 2, x, -F1 / 2);
    };
    auto startSections = [&](int32_t headType, double& x) {
        if (b == 1) {
            line(x, -F1 / 2, x, F1 / 2);
            line(x + 2.01, -F1 / 2, x + 2.01, F1 / 2);
        }
        if (W > 3.0 - Eps || headType == 1) {
            piece(x, 1.0);
            piece(x + 1.01, 1.0);
            x += 2.04;
        } else {
            x += 0.005;
            piece(x, 2.0);
            x += 2.035;
        }
    };

    // The left head.
    {
        const double A = L.Length, Wo = L.Opening, Wb = L.Body, F = L.Flare, r = F / A, q = std::sqrt(1 + r * r);
        for (double sg : {1.0, -1.0}) {
            polyline({{A, sg * Wo / 2},
                      {0, sg * (Wo / 2 + F)},
                      {0.26 * r / q, sg * (Wo / 2 + F + 0.26 / q)},
                      {A + 0.5, sg * Wb / 2}},
                     leftWingBlockKept ? 3 : 0);
            line(A - 0.4 / q - 0.26 * r / q, sg * (Wo / 2 + 0.5 * r), A - 0.4 / q, sg * (Wb / 2 + 0.9 * r));
            line(A, sg * Wo / 2, 0, sg * Wo / 2);
        }
    }
    double x = L.Length;

    // The foundation's outline.
    if (!recon) {
        row(1, x, GetTotalLength() - L.Length - R.Length, Fw, Fw, 0);
    } else {
        if (!leftPortalKept)
            row(1, x, GetInletEndOffset() - L.Length - GetLeftKeptLength(), Fw, Fw, 0);
        if (!rightPortalKept)
            row(1, GetInletEndOffset() + GetRightKeptLength(), GetOutletEndOffset() - R.Length - GetRightKeptLength(), Fw,
                Fw, 0);
    }

    // The left wing block and start sections.
    if (leftPortalKept)
        hatchBand(x, x + 1, L.Body);
    else if (b == 1)
        footLines(x + 1, L.Body);
    row(n, x, 1.0, L.Body, element, tw);
    parapet(x, x + 0.5, L.Body);
    x += 1.03;
    if (!leftPortalKept)
        startSections(leftType, x);

    // The sections.
    const TCulvertSegments& list = Segments();
    const int32_t count = int32_t(list.size());
    for (int32_t i = 0; i < count; ++i) {
        const TCulvertSegment& record = list[size_t(i)];
        if (recon && i == count / 2) {
            // The retained pipe.
            double xs = x;
            x += GetLeftKeptLength() + GetRightKeptLength() + g;
            if (leftPortalKept) {
                x -= g + 1;
                xs -= g;
            }
            double xe = x - g;
            if (rightPortalKept) {
                xe = x - g - 1;
                x = xe;
            }
            row(n, xs, xe - xs, L.Body, element, tw);
            hatchBand(xs, xe, L.Body);
        }
        const double l = std::fabs(record.Length);
        const bool four = std::fabs(l - 4.03) < Eps;
        if (!four && !(std::fabs(l - 3.02) < Eps))
            throw Exception(boxmsg::NoSuchSection(FloatToStr(l)));
        for (int32_t c = 0; c < record.Count; ++c) {
            if (b == 1) {
                static const double Joints4[] = {0, 0.5, 0.51, 2.01, 2.02, 2.52, 2.53, 4.03};
                static const double Joints3[] = {0, 1.5, 1.52, 3.02};
                if (four)
                    for (double j : Joints4)
                        footLines(x + j, L.Body);
                else
                    for (double j : Joints3)
                        footLines(x + j, L.Body);
            }
            if (four) {
                if (W > 2.5) {
                    for (int32_t k = 0; k < 4; ++k)
                        piece(x + 1.01 * k, 1.0);
                } else {
                    piece(x, 2.0);
                    piece(x + 2.03, 2.0);
                }
                x += 4.03;
            } else {
                piece(x, 1.0);
                if (W > 2.5) {
                    piece(x + 1.01, 1.0);
                    piece(x + 2.02, 1.0);
                } else {
                    piece(x + 1.02, 2.0);
                }
                x += 3.02;
            }
            x += g;
        }
    }
    x -= g;

    // The right start sections, wing block and head.
    if (!rightPortalKept)
        startSections(rightType, x);
    if (rightPortalKept)
        hatchBand(x, x + 1, R.Body);
    else if (b == 1)
        footLines(x, R.Body);
    row(n, x, 1.0, R.Body, element, tw);
    parapet(x + 0.5, x + 1, R.Body);
    x += 1;
    {
        const double A = R.Length, Wo = R.Opening, Wb = R.Body, F = R.Flare, r = F / A, q = std::sqrt(1 + r * r);
        for (double sg : {1.0, -1.0}) {
            polyline({{x, sg * Wo / 2},
                      {x + A, sg * (Wo / 2 + F)},
                      {x + A - 0.26 * r / q, sg * (Wo / 2 + F + 0.26 / q)},
                      {x - 0.5, sg * Wb / 2}},
                     rightWingBlockKept ? 3 : 0);
            line(x + 0.4 / q + 0.26 * r / q, sg * (Wo / 2 + 0.5 * r), x + 0.4 / q, sg * (Wb / 2 + 0.9 * r));
            line(x + A, sg * Wo / 2, x, sg * Wo / 2);
        }
    }
}

// ------------------------------------------------------------------------------------------------ facade

void TBoxCulvertVariant::DrawInletFacadeOrdinary(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                 double scale) {
    FacadeMarginX = 30;
    TReconstructingCulvertVariant::DrawInletFacade(maker, rect, left, top, scale);
    TLibraryRow headRow(boxrow::OrdinaryHeadRowSize), pipe(boxrow::PipeRowSize);
    FindHeadRecord(headRow, FInletHeadType, true);
    FindPipeRecord(pipe, FInletHeadType);
    const boxrow::TOrdinaryHead r(headRow);
    const double k = 1000 * scale, h = maker.TextHeight;
    const double hs = GetInletStructureHeight(), W = GetHoleWidth(), tw = GetWallThickness();
    const double xl = left + FacadeMarginX, yb = top - hs * k - FacadeMarginY;
    TViewFrame f(maker, xl, yb, k);
    const double B = r.WallHeight, C = r.Step, H1 = r.Top - r.WallHeight, C1 = 0.75 * C;
    const double Wf = r.Width, Wo = r.Opening, Wb = r.Body, F = r.Flare;
    const bool raised = FInletHeadType == 1;
    const double hm = 2.0 + ((raised || W > 2.5) ? 0.5 : 0.0);

    // The left wing.
    {
        const double d = (Wf - Wo) / 2;
        f.Rect(0, 0, 0.26, 0.2);
        f.Polyline({{0, 0.2}, {d, B}, {d + 0.26, B}, {0.26, 0.2}}, true);
        f.Line(d + 0.26, 0, d + 0.26, B);
        f.Hidden(d + 0.26, -H1, -C1, -H1);
        f.Hidden(0, -H1, 0, 0);
        f.Hidden(0.26, -H1, 0.26, 0);
        f.Hidden(d + 0.26, -(H1 + C), d + 0.26, 0);
        f.Hidden(d + 0.26, -(H1 + C), 0, -(H1 + C));
        f.Hidden(-C1, -H1, 0, -(H1 + C));
        const QString upper = boxrow::PipeMark(pipe, 6), lower = boxrow::PipeMark(pipe, 8);
        const double y = f.Sy(hm);
        maker.Text(upper, xl - maker.TextWidth(upper), y);
        maker.Text(lower, xl - maker.TextWidth(lower), y - h - 1);
        maker.Line(xl - maker.TextWidth(lower), y - 0.5, xl, y - 0.5);
        maker.Line(xl, y - 0.5, f.Sx(d / 2), f.Sy(hm / 2));
    }
    // The right wing.
    {
        const double e = 0.26 + (Wf + Wo) / 2;
        f.Rect(e + F, 0, e + F + 0.26, 0.2);
        f.Polyline({{e + F, 0.2}, {e, B}, {e + 0.26, B}, {e + F + 0.26, 0.2}}, true);
        f.Line(e, 0, e, B);
        f.Hidden(e + F + 0.26 + C1, -H1, e, -H1);
        f.Hidden(e, -(H1 + C), e, 0);
        f.Hidden(e + F, -H1, e + F, 0);
        f.Hidden(e + F + 0.26, -H1, e + F + 0.26, 0);
        f.Hidden(e + F + 0.26, -(H1 + C), e, -(H1 + C));
        f.Hidden(e + F + 0.26, -(H1 + C), e + F + 0.26 + C1, -H1);
        const QString upper = boxrow::PipeMark(pipe, 5), lower = boxrow::PipeMark(pipe, 7);
        const double x = f.Sx(e + F), y = f.Sy(hm);
        maker.Text(upper, x, y);
        maker.Text(lower, x, y - h - 1);
        maker.Line(x, y - 0.5, x + maker.TextWidth(lower), y - 0.5);
        maker.Line(x, y - 0.5, f.Sx(e + F / 2), f.Sy(hm / 2));
    }
    // The portal, its mark and the body's width.
    const double xp = 0.26 + (Wf - Wb) / 2;
    {
        f.Rect(xp, hs, xp + Wb, hs - 0.4);
        f.Line(xp, hs - 0.4, xp, hm);
        f.Line(xp + Wb, hs - 0.4, xp + Wb, hm);
        const QString mark = FBasisType == 1 ? boxrow::PipeMark(pipe, 1)
                             : FBasisType == 3 ? boxrow::PipeMark(pipe, 4) : QString();
        // The leader runs into the portal's top slab over the right wing's inner top corner (K), the shelf
        // raised where the wing stands over the portal.
        const TCadPos end{f.Sx(xp + Wb - Wb / 6), f.Sy(hs - 0.2)};
        const TCadPos corner{f.Sx(0.26 + (Wf + Wo) / 2), f.Sy(B) + 0.5};
        const double x = f.Sx(xp + Wb + F);
        double y = f.Sy(hs - 0.4) + 3 * h;
        if (corner.X > end.X && corner.X < x)
            y = std::max(y, end.Y + (corner.Y - end.Y) * (x - end.X) / (corner.X - end.X) + 0.5);
        maker.Text(mark, x, y);
        maker.Line(x, y - 0.5, x + maker.TextWidth(mark), y - 0.5);
        maker.Line(x, y - 0.5, end.X, end.Y);
        const double yt = f.Sy(hs - 0.4), yd = boxdraw::OverSlab(yt, f.Sy(hs));
        maker.Line(f.Sx(xp), yt, f.Sx(xp), yd + 1);
        maker.Line(f.Sx(xp + Wb), yt, f.Sx(xp + Wb), yd + 1);
        DrawDimensionLine(maker, f.Sx(xp + Wb), yd, f.Sx(xp), yd);
        // The width's number over the body's middle; with one hole the opening's axis runs up through that
        // middle, and the number stands left of it, so that the raise's number, right of the axis, can be
        // carried up past the body over its line drawn on.
        const QString width = DimensionText(Wb);
        double xw = f.Sx(xp + Wb / 2);
        if (FHoleCount == 1)
            xw = std::min(xw, f.Sx(xp + tw + W / 2) - culvertsheet::MeasuredTextWidth(maker, width) / 2 -
                                  2 * culvertsheet::MarkGap);
        maker.TextEx(1, width, xw, yd + 1, h, 0, 1, 0);
    }
    // The walls hidden in the ground and the footing's width.
    f.Hidden(xp, hm, xp, -tw);
    f.Hidden(xp + Wb, hm, xp + Wb, -tw);
    f.Hidden(xp + Wb, -tw, xp, -tw);
    {
        const double xf = xp - (Wf - Wb) / 2, yt = f.Sy(-tw);
        maker.Line(f.Sx(xf), yt, f.Sx(xf), yt - 11);
        maker.Line(f.Sx(xf + Wf), yt, f.Sx(xf + Wf), yt - 11);
        DrawDimensionLine(maker, f.Sx(xf + Wf), yt - 10, f.Sx(xf), yt - 10);
        maker.TextEx(1, DimensionText(Wf), f.Sx(xf + Wf / 2), yt - 11 - h, h, 0, 1, 0);
    }
    // The openings: the first from the left wall's inner face, the second left of the right wall's.
    const double hh = 2.0 + (W > 2.5 ? 0.5 : 0.0);
    const bool raisedInlet = raised && W <= 2.5;
    auto opening = [&](double x1, double width, double xd) {
        Opening(f, x1, width, hh);
        DrawDimensionLine(maker, xd, f.Sy(hh), xd, f.Sy(0));
        maker.TextEx(1, DimensionText(hh), xd - 1, f.Sy(hh / 2), h, 90, 1, 0);
        if (raisedInlet) {
            const double x2 = x1 + width, d = width > 0 ? 0.2 : -0.2;
            f.Polyline({{x1, 1.8}, {x1, 2.3}, {x1 + d, 2.5}, {x2 - d, 2.5}, {x2, 2.3}, {x2, 1.8}}, false);
            DrawDimensionLine(maker, xd, f.Sy(hh + 0.5), xd, f.Sy(hh));
            // The raise's number at its middle where it fits between the ends; else it reads up from the
            // opening's top, clear of the opening's outline.
            const QString raise = DimensionText(0.5);
            if (culvertsheet::MeasuredTextWidth(maker, raise) + 1 <= 0.5 * k)
                maker.TextEx(1, raise, xd - 1, f.Sy(hh + 0.25), h, 90, 1, 0);
            else
                maker.TextEx(0, raise, xd - 1, f.Sy(hh) + 0.5, h, 90, 1, 0);
        }
        const double xa = f.Sx(x1 + width / 2);
        DrawDashDotLine(maker, xa, rect.Top - 20, xa, rect.Bottom + 5, 12, 6);
    };
    const double xo = xp + tw;
    opening(xo, W, f.Sx(xo + W - 0.2) - 2);
    if (FHoleCount > 1) {
        const double xo2 = xo + Wb - 2 * tw;
        f.Line(xo + W + tw, hs, xo + W + tw, 0);
        f.Line(xo2 - W - tw, hs, xo2 - W - tw, 0);
        opening(xo2, -W, f.Sx(xo2 - 0.2) - 2);
    }
}

// ----------------------------------------------------------------------------------------- cross-section

void TBoxCulvertVariant::DrawCrossSectionOrdinary(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                  double scale) {
    CrossSectionMarginX = 15;
    TReconstructingCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    TLibraryRow headRow(boxrow::OrdinaryHeadRowSize);
    FindHeadRecord(headRow, FInletHeadType, true);
    const boxrow::TOrdinaryHead r(headRow);
    const double k = 1000 * scale, h = maker.TextHeight;
    const double W = GetHoleWidth(), tw = GetWallThickness();
    const double hi = FInletHeadType == 0 ? FHoleHeight : r.Clear;
    const bool prefab = FBasisType == 1;
    const double fw = prefab ? r.Prefab : r.Monolith, c = prefab ? 0.2 : 0.4;
    const double D = prefab ? r.PrefabDepth : r.MonolithDepth;
    const TCulvert* culvert = GetCulvertObject();
    const double frost = culvert ? culvert->FrostZone() : 0.0;
    rect.Bottom -= std::max(r.FootingD, frost + 0.25) * k;
    const double xc = (rect.Left + rect.Right) / 2;
    const double yb = top - GetInletStructureHeight() * k - CrossSectionMarginY;
    TViewFrame f(maker, xc, yb, k);
    const double a = r.Wall, sl = r.Slab, Wb = r.Body;
    const double x0 = a - Wb / 2;

    // The ground at both sides.
    const double strip = std::min(tw * k, 3.0);
    {
        TPosArray points;
        maker.Line(rect.Left, yb, f.Sx(-Wb / 2), yb);
        for (const TCadPos& p : {TCadPos{rect.Left, yb}, TCadPos{f.Sx(-Wb / 2), yb}, TCadPos{f.Sx(-Wb / 2), yb - strip},
                                 TCadPos{rect.Left, yb - strip}})
            points.AddPos(p);
        maker.Hatch(points, 4, 0.6, Pi / 4);
        points.Clear();
        maker.Line(f.Sx(Wb / 2), yb, rect.Right, yb);
        for (const TCadPos& p : {TCadPos{f.Sx(Wb / 2), yb}, TCadPos{rect.Right, yb}, TCadPos{rect.Right, yb - strip},
                                 TCadPos{f.Sx(Wb / 2), yb - strip}})
            points.AddPos(p);
        maker.Hatch(points, 4, 0.6, -Pi / 4);
    }

    // A hole: its opening from the inner face X1 across Width (negative to the left), the body's rectangle
    // from the outer face Xb, the concrete between the two hatched (one hatch over both loops, so the
    // opening stays clear), and under a raised head the outline of the links' lower opening beyond it,
    // as the facade draws it. The body reaches no further than Stop: two holes share their middle wall
    // where the body is narrower than two holes with both their walls, and the second hole's body ends at
    // the first one's.
    auto hole = [&](double x1, double width, double xb, double stop) {
        Opening(f, x1, width, hi);
        const double xb2 = width > 0 ? std::min(stop, xb + 2 * a + width) : std::max(stop, xb + width - 2 * a);
        const double d = width > 0 ? 0.2 : -0.2;
        f.Rect(xb, -sl, xb2, hi + sl);
        f.Hatch({{x1 + d, 0}, {x1, 0.2}, {x1, hi - 0.2}, {x1 + d, hi}, {x1 + width - d, hi}, {x1 + width, hi - 0.2},
                 {x1 + width, 0.2}, {x1 + width - d, 0}, {x1 + d, 0}, {xb, -sl}, {xb, hi + sl}, {xb2, hi + sl},
                 {xb2, -sl}, {xb, -sl}},
                1, 0.4, Pi / 4);
        if (FInletHeadType == 1)
            Opening(f, x1, width, FHoleHeight);
    };
    const double yd = f.Sy(hi / 4);
    const double leftBody = -Wb / 2 + 2 * a + W;
    hole(x0, W, -Wb / 2, leftBody);
    DrawDimensionLine(maker, f.Sx(x0 + W), yd, f.Sx(x0), yd);
    maker.TextEx(1, DimensionText(W), f.Sx(x0 + 3 * W / 4), yd + 1, h, 0, 1, 0);
    {
        const QString text = boxdraw::Whole(tw * 1000);
        DrawDimensionLine(maker, f.Sx(x0), yd, f.Sx(-Wb / 2), yd);
        maker.Line(f.Sx(-Wb / 2), yd, f.Sx(-Wb / 2) - maker.TextWidth(text) - 2, yd);
        maker.TextEx(2, text, f.Sx(-Wb / 2) - 1, yd + 1, h, 0, 1, 0);
    }
    {
        const QString text = boxdraw::Whole(sl * 1000);
        const double xs = f.Sx(Wb / 2 - a - W / 4), y1 = f.Sy(hi + sl);
        DrawDimensionLine(maker, xs, f.Sy(hi), xs, y1);
        maker.Line(xs, y1, xs, y1 + maker.TextWidth(text) + 1);
        maker.TextEx(0, text, xs - 1, y1 + 1, h, 90, 1, 0);
    }
    const double axis1 = (W - Wb) / 2 + a;
    DrawDashDotLine(maker, f.Sx(axis1), f.Sy(-sl) - 10, f.Sx(axis1), f.Sy(hi + sl) + 10, 12, 6);
    if (FHoleCount > 1) {
        const double x1 = Wb / 2 - a, axis2 = (Wb - W) / 2 - a;
        hole(x1, -W, Wb / 2, leftBody);
        DrawDimensionLine(maker, f.Sx(x1), yd, f.Sx(x1 - W), yd);
        maker.TextEx(1, DimensionText(W), f.Sx(x1 - W / 4), yd + 1, h, 0, 1, 0);
        DrawDashDotLine(maker, f.Sx(axis2), f.Sy(-sl) - 10, f.Sx(axis2), f.Sy(hi + sl) + 10, 12, 6);
        const double ya = f.Sy(hi + sl);
        DrawDimensionLine(maker, f.Sx(axis1), ya + 5, f.Sx(axis2), ya + 5);
        maker.TextEx(1, DimensionText(Wb - W - 2 * a), f.Sx(0), ya + 6, h, 0, 1, 0);
    }

    // The cushion and the foundation body.
    const double z1 = 0.01 + sl, z2 = z1 + c;
    const double ttop = r.TopWidth, tbot = r.BottomWidth;
    const double m = D / 2 + (ttop + tbot) / 4, nn = (ttop - tbot) / 4 - sl - c - D / 2;
    const double xm = f.Sx(m);
    {
        f.Polyline({{-fw / 2, -z1}, {fw / 2, -z1}, {fw / 2, -z2}, {-fw / 2, -z2}}, true);
        f.Hatch({{-fw / 2, -z1}, {fw / 2, -z1}, {fw / 2, -z2}, {-fw / 2, -z2}}, 1, 0.4, -Pi / 4);
        const QString text = DimensionText(c);
        DrawDimensionLine(maker, xm + 4, f.Sy(-z2), xm + 4, f.Sy(-z1));
        maker.Line(f.Sx(fw / 2), f.Sy(-z1), xm + 5, f.Sy(-z1));
        maker.Line(xm + 4, f.Sy(-z1), xm + 4, f.Sy(-z1) + maker.TextWidth(text));
        maker.TextEx(0, text, xm + 3, f.Sy(-z1) + 1, h, 90, 1, 0);
    }
    {
        f.Fill({{-ttop / 2, -z2}, {ttop / 2, -z2}, {m, nn}, {tbot / 2, -(z2 + D)}, {-tbot / 2, -(z2 + D)}, {-m, nn}});
        HatchConcrete(maker, f.Work);
        f.Work.Clear();
        f.Hidden(0.1 + tbot / 2, -(z2 + D) + 0.1, -(0.1 + tbot / 2), -(z2 + D) + 0.1);
        const QString slope = QStringLiteral("1:1");
        maker.TextEx(1, slope, xc - (ttop / 2 + m) / 2 * k - 1, yb + (nn - z2) / 2 * k + 1, h, 45, 1, 0);
        const double textX = f.Sx((2 - FHoleCount) * ttop / 4);
        auto width = [&](double y, double w) {
            const double sy = f.Sy(y);
            maker.Line(f.Sx(-w / 2), sy, f.Sx(-w / 2), sy - h - 3);
            maker.Line(f.Sx(w / 2), sy, f.Sx(w / 2), sy - h - 3);
            DrawDimensionLine(maker, f.Sx(-w / 2), sy - h - 2, f.Sx(w / 2), sy - h - 2);
            maker.TextEx(1, DimensionText(w), textX, sy - h - 1, h, 0, 1, 0);
        };
        width(-z2, ttop);
        width(-(z2 + D), tbot);
        DrawDimensionLine(maker, xm + 4, f.Sy(-(z2 + D)), xm + 4, f.Sy(-z2));
        maker.Line(f.Sx(ttop / 2), f.Sy(-z2), xm + 5, f.Sy(-z2));
        maker.Line(f.Sx(tbot / 2), f.Sy(-(z2 + D)), xm + 5, f.Sy(-(z2 + D)));
        maker.TextEx(1, DimensionText(D), xm + 3, f.Sy(-(z2 + D / 2)), h, 90, 1, 0);
        // The lower right slope runs from the body's widest point down to its bottom corner, shorter than
        // its "1:1", between the lines carried out from the body's top and bottom to the depth's dimension.
        // Its "1:1" stands in the ground under the bottom corner, read along the slope: its upper corner
        // Gap under the bottom's line, its left corner Gap right of the line carried down from the corner
        // to the width's dimension; where a stroke or a text is in the way there, moved out (down and to
        // the right) by its height or slid along its base line, by the shared placer.
        constexpr double Gap = 0.5;
        const double diag = std::numbers::sqrt2 / 2, len = culvertsheet::MeasuredTextWidth(maker, slope);
        const TCadPos corner{f.Sx(tbot / 2), f.Sy(-(z2 + D))};
        const TCadPos start{corner.X + Gap + diag * h, corner.Y - Gap - diag * (len + h)};
        const TCadPos at =
            culvertsheet::PlaceTextAlongClear(maker, slope, start.X + diag * len / 2, start.Y + diag * len / 2, 45,
                                              {{diag * h, -diag * h}}, -len / 2, len / 2);
        maker.TextEx(1, slope, at.X, at.Y, h, 45, 1, 0);
    }
}
