// The plan and the inlet-head facade of the round pipe of series 1484. Both read their sizes from the
// head row of the variant's foundation type; the fields lie 8 bytes later for type 1 and 16 bytes later
// for types 2 and 3 than for type 0, the hole spacing (52) only 8 bytes later for types 2 and 3.
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/round/RoundRingNumber.h"
#include "culverts/round1484/CulvertsRoundCulvertVariant1484.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>
#include <utility>

namespace {

using TVariant = TRoundCulvertVariant1484;
constexpr double Pi = std::numbers::pi;

// "Секций длиной 1,5 не существует".
[[noreturn]] void NoSuchSection(double length) {
    throw Exception(QStringLiteral("Секций длиной ") + FloatToStr(length) + QStringLiteral(" не существует"));
}

} // namespace

TRoundCulvertVariant1484::THeadSizes TRoundCulvertVariant1484::HeadSizes(int32_t headType) {
    const int32_t shift = HeadFieldShift();
    TLibraryRow row(HeadRowSize());
    FindHeadRecord(row, headType, true);
    THeadSizes h;
    h.Wall = row.Metres(20);
    h.Opening = row.Metres(28);
    h.Spacing = row.Metres(52 + (FBasisType >= 2 ? 8 : 0));
    h.FootingDepth = row.Metres(FootingDepth + shift);
    h.Setback = row.Metres(Setback + shift);
    h.WingHeight = row.Metres(92 + shift);
    h.StructureHeight = row.Metres(StructureHeight + shift);
    h.WallSpacing = row.Metres(WallSpacing + shift);
    h.CentreWidth = row.Metres(CentreWidth + shift);
    h.WingSpread = row.Metres(WingSpread + shift);
    // A wing's direction and a slope cone's radius come from the setback.
    if (!(h.Setback > 0))
        throw Exception(culvertsmsg::BadData());
    return h;
}

// -------------------------------------------------------------------------------------------------- plan

void TRoundCulvertVariant1484::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH,
                                        double scaleV, TCadFrame& rect) {
    // The plan's frame holds all the plan draws, the pitching's callouts outside the widest zone too, and
    // its texts clear one another.
    const TViewTextClearance clearance(maker, rect);
    TCustomRoundCulvertVariant::DrawPlan(maker, withTitle, left, top, scaleH, scaleV, rect);
    const double Sx = scaleH * 1000, Sy = scaleV * 1000;
    const bool rising = GetGradient() > 0;
    const int32_t leftType = rising ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = rising ? FInletHeadType : FOutletHeadType;
    const THeadSizes lh = HeadSizes(leftType);
    const THeadSizes rh = HeadSizes(rightType);

    const double D = FHoleHeight, w = lh.Wall, s = lh.Spacing, j = GetJointGap();
    const int32_t n = FHoleCount;
    const double B0 = (n - 1) * s + D + 2 * w;
    const bool large = D > 0.999;

    // The origin as the base drawing's, so that the structure lies on its axes.
    const TCadPos origin = PlanOverlayOrigin(*this, rect, top, Sx);
    const double X0 = origin.X, Y0 = origin.Y;
    // Link edges are solid between the ends of the embankment slopes, dashed beyond them.
    const std::array<double, 2> slopeEnds = SlopeEndsX(*this);
    const double Xv0 = X0 + slopeEnds[0] * Sx, Xv1 = X0 + slopeEnds[1] * Sx;
    auto row = [&](double x, double length, double width, double d1, double d2, double wall) {
        DrawElementRow(maker, n, x, Y0, Sx, Sy, 0, 0, length, width, d1, d2, wall, Xv0, Xv1);
    };

    const bool reconstruction = IsReconstruction();
    const TKeptParts kept = KeptParts(*this);
    const bool leftWingBlockKept = kept.LeftWingBlock, rightWingBlockKept = kept.RightWingBlock;
    const bool leftPortalKept = kept.LeftPortalBlock, rightPortalKept = kept.RightPortalBlock;

    TPosArray points;
    double X = X0 - GetInletEndOffset() * Sx;
    auto line = [&](double x1, double y1, double x2, double y2) { maker.Line(x1, y1, x2, y2); };
    // Points (sheet mm) into the list; the caller draws and empties it.
    auto fill = [&](std::initializer_list<TCadPos> list) {
        points.Clear();
        for (const TCadPos& p : list)
            points.AddPos(p);
    };
    // A slope cone with its apex at (x, y), radius R metres, between two angles (degrees): the arc and
    // seven hachures, the even ones R long, the odd ones R/2.
    auto slopeCone = [&](double x, double y, double R, double a0, double a1) {
        maker.Arc(x, y, R * Sx, a0, a1);
        for (int i = 0; i <= 6; ++i) {
            const double theta = (a0 + i * (a1 - a0) / 6) * Pi / 180;
            const double r = i % 2 == 0 ? R : R / 2;
            line(x, y, x + std::cos(theta) * r * Sx, y + std::sin(theta) * r * Sy);
        }
    };

    // The left head: the wings (or the slope cones of a small pipe), then the portal wall.
    {
        const double L = lh.Setback, C = lh.CentreWidth, F = lh.WingSpread, W = lh.WallSpacing;
        if (large) {
            const double t = F / L, k = std::sqrt(1 + t * t);
            for (const double g : {1.0, -1.0}) {
                fill({{X + L * Sx, Y0 + g * (C / 2) * Sy},
                      {X, Y0 + g * (C / 2 + F) * Sy},
                      {X + (0.3 * t / k) * Sx, Y0 + g * (C / 2 + F + 0.3 / k) * Sy},
                      {X + (L + 0.35) * Sx, Y0 + g * (C / 2 + F - ((0.35 + L) * t - 0.3) / k) * Sy},
                      {X + (L + 0.35) * Sx, Y0 + g * (W / 2) * Sy}});
                maker.Polyline(points, false, 0);
                if (leftWingBlockKept)
                    maker.Hatch(points, 3, 0.4, Pi / 4);
                points.Clear();
                line(X + (L - 0.2 / k) * Sx, Y0 + g * (C / 2 + 0.2 * t / k) * Sy, X + (L - (0.2 - 0.3 * t) / k) * Sx,
                     Y0 + g * (C / 2 + (0.2 * t + 0.3) / k) * Sy);
                line(X, Y0 + g * (C / 2) * Sy, X + L * Sx, Y0 + g * (C / 2) * Sy);
            }
        } else {
            slopeCone(X + L * Sx, Y0 + (W / 2) * Sy, L, 180, 270);
            slopeCone(X + L * Sx, Y0 - (W / 2) * Sy, L, 90, 180);
        }
        X += L * Sx;
        const double p = large ? 0.35 : 0.3;
        maker.Rectangle(X - 0.05 * Sx, Y0 + (W / 2) * Sy, X + p * Sx, Y0 - (W / 2) * Sy, 0);
        line(X, Y0 + (W / 2) * Sy, X, Y0 - (W / 2) * Sy);
        line(X + (p - 0.1) * Sx, Y0 + (W / 2) * Sy, X + (p - 0.1) * Sx, Y0 - (W / 2) * Sy);
        X += (large ? 0.36 : 0.3) * Sx;
    }

    // The end link of a raised head at X, from the head's opening to the pipe or, Widening, the other way
    // round; where the head's wings are kept, hatched from the head's wall spacing to the pipes' width.
    auto raisedEndLink = [&](const THeadSizes& head, bool widening, bool portalKept) {
        const double E = head.Opening, W = head.WallSpacing;
        const double opening = E + 2 * w, pipe = D + 2 * w;
        row(X, 1.32, (n - 1) * s + E + 2 * w, widening ? pipe : opening, widening ? opening : pipe, w);
        if (portalKept) {
            const double from = widening ? B0 : W, to = widening ? W : B0;
            fill({{X, Y0 + (from / 2) * Sy},
                  {X + 1.32 * Sx, Y0 + (to / 2) * Sy},
                  {X + 1.32 * Sx, Y0 - (to / 2) * Sy},
                  {X, Y0 - (from / 2) * Sy}});
            maker.Polyline(points, true, 0);
            maker.Hatch(points, 3, 0.4, Pi / 4);
            points.Clear();
        }
    };
    if (leftType == 1) {
        raisedEndLink(lh, false, leftPortalKept);
        X += (j + 1.32) * Sx;
    }

    // The sections, with the kept part of the existing pipe before the first entry of the right part.
    auto keptStep = [&](int32_t headType) {
        if (!large)
            return 0.3;
        return headType == 1 ? j + 1.32 + 0.01 + 0.35 : 0.36;
    };
    const int32_t entries = int32_t(FSegments.size());
    for (int32_t i = 0; i < entries; ++i) {
        const TCulvertSegment& entry = FSegments[size_t(i)];
        if (reconstruction && i == entries / 2) {
            double XA = X, XB;
            X += (GetLeftKeptLength() + GetRightKeptLength() + j) * Sx;
            if (leftPortalKept) {
                X -= keptStep(leftType) * Sx;
                XA -= j * Sx;
            }
            if (rightPortalKept) {
                X -= keptStep(rightType) * Sx;
                XB = X;
            } else {
                XB = X - j * Sx;
            }
            const double v = GetWallThickness();
            row(XA, (XB - XA) / Sx, B0, D + 2 * v, D + 2 * v, v);
            fill({{XA, Y0 + (B0 / 2) * Sy}, {XB, Y0 + (B0 / 2) * Sy}, {XB, Y0 - (B0 / 2) * Sy}, {XA, Y0 - (B0 / 2) * Sy}});
            maker.Hatch(points, 3, 0.4, Pi / 4);
            points.Clear();
        }
        const double length = std::fabs(entry.Length);
        for (int32_t k = 1; k <= entry.Count; ++k) {
            if (std::fabs(length - 1) < 0.001) {
                const double lambda = D < 0.751 && (k == 1 || k == entry.Count) ? 0.85 : 1.0;
                row(X, lambda, B0, D + 2 * w, D + 2 * w, w);
                X += lambda * Sx;
            } else if (std::fabs(length - 2.01) < 0.001 || std::fabs(length - 3.02) < 0.001) {
                const int32_t links = std::fabs(length - 2.01) < 0.001 ? 2 : 3;
                for (int32_t l = 0; l < links; ++l)
                    row(X + 1.01 * l * Sx, 1.0, B0, D + 2 * w, D + 2 * w, w);
                X += (links == 2 ? 2.01 : 3.02) * Sx;
            } else {
                NoSuchSection(length);
            }
            X += j * Sx;
        }
    }

    // The right end link of a raised head, widening from the pipe to the head's opening.
    if (rightType == 1) {
        raisedEndLink(rh, true, rightPortalKept);
        X += 1.33 * Sx;
    } else {
        X -= j * Sx;
        if (large)
            X += 0.01 * Sx;
    }

    // The right head: the portal wall from its back face, then the wings mirrored or the slope cones.
    {
        const double L = rh.Setback, C = rh.CentreWidth, F = rh.WingSpread, W = rh.WallSpacing;
        const double p = large ? 0.4 : 0.3;
        maker.Rectangle(X, Y0 + (W / 2) * Sy, X + p * Sx, Y0 - (W / 2) * Sy, 0);
        line(X + 0.1 * Sx, Y0 + (W / 2) * Sy, X + 0.1 * Sx, Y0 - (W / 2) * Sy);
        line(X + (p - 0.05) * Sx, Y0 + (W / 2) * Sy, X + (p - 0.05) * Sx, Y0 - (W / 2) * Sy);
        X += (large ? 0.35 : 0.3) * Sx;
        if (large) {
            const double t = F / L, k = std::sqrt(1 + t * t);
            for (const double g : {1.0, -1.0}) {
                fill({{X, Y0 + g * (C / 2) * Sy},
                      {X + L * Sx, Y0 + g * (C / 2 + F) * Sy},
                      {X + (L - 0.3 * t / k) * Sx, Y0 + g * (C / 2 + F + 0.3 / k) * Sy},
                      {X - 0.35 * Sx, Y0 + g * (C / 2 + F + (0.3 - (0.35 + L) * t) / k) * Sy},
                      {X - 0.35 * Sx, Y0 + g * (W / 2) * Sy}});
                maker.Polyline(points, false, 0);
                if (rightWingBlockKept)
                    maker.Hatch(points, 3, 0.4, Pi / 4);
                points.Clear();
                line(X + (0.2 / k) * Sx, Y0 + g * (C / 2 + 0.2 * t / k) * Sy, X + ((0.2 - 0.3 * t) / k) * Sx,
                     Y0 + g * (C / 2 + (0.2 * t + 0.3) / k) * Sy);
                line(X, Y0 + g * (C / 2) * Sy, X + L * Sx, Y0 + g * (C / 2) * Sy);
            }
        } else {
            slopeCone(X, Y0 + (W / 2) * Sy, L, 270, 360);
            slopeCone(X, Y0 - (W / 2) * Sy, L, 0, 90);
        }
    }

}

// ----------------------------------------------------------------------------------------------- facade

namespace {

// A block mark of a pipe row (15 characters) and the count of such blocks after it.
QString MarkAt(const TLibraryRow& row, int32_t offset) {
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData()) + offset, 15);
}

} // namespace

void TRoundCulvertVariant1484::DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                               double scale) {
    rect = {left, top, left, top};
    // The view's texts are set clear of one another and of every stroke once all of it is drawn.
    const TViewTextClearance clearance(maker, rect);
    TCustomRoundCulvertVariant::DrawInletFacade(maker, rect, left, top, scale);
    const double S = scale * 1000, th = maker.TextHeight;
    const THeadSizes hr = HeadSizes(FInletHeadType);
    TLibraryRow pipe(PipeTableRowSize());
    FindPipeRecord(pipe, FInletHeadType);
    const bool railway = IsRailway();
    const double A = hr.WingSpread, B = hr.StructureHeight, Cw = hr.WingHeight, E = hr.Opening,
                 G = hr.CentreWidth, s = hr.Spacing, W = hr.WallSpacing, D = FHoleHeight;
    const TCulvert* culvert = GetCulvertObject();
    const double frost = culvert ? culvert->FrostZone() : 0;
    const double Hf = std::max(hr.FootingDepth, frost + 0.25);

    // The marks: the left and right blocks the wings' pair marks name (a mark that is no pair mark: its
    // first three characters with "л" and "п"), the second wing blocks' joined when there are any; the
    // portal's, with the road's second portal block.
    const int32_t wingAt = railway ? 258 : 365, wing2At = railway ? 277 : 384, portalAt = railway ? 239 : 327;
    auto side = [](const QString& mark, bool left) {
        if (round1484pairs::IsPairMark(mark))
            return left ? round1484pairs::LeftOfPair(mark) : round1484pairs::RightOfPair(mark);
        return mark.left(3) + (left ? QStringLiteral("л") : QStringLiteral("п"));
    };
    const QString wing = MarkAt(pipe, wingAt), wing2 = MarkAt(pipe, wing2At);
    QString WL = side(wing, true), WR = side(wing, false);
    if (pipe.Int32(wing2At + 15) > 0) {
        WL += QStringLiteral(", ") + side(wing2, true);
        WR += QStringLiteral(", ") + side(wing2, false);
    }
    // A portal of a row of small pipes is a pair of blocks: both are named.
    auto blocks = [](const QString& mark) {
        return round1484pairs::IsPairMark(mark)
                   ? round1484pairs::LeftOfPair(mark) + QStringLiteral(", ") + round1484pairs::RightOfPair(mark)
                   : mark;
    };
    QString PL = blocks(MarkAt(pipe, portalAt));
    if (!railway && pipe.Int32(346 + 15) > 0)
        PL += QStringLiteral(", ") + blocks(MarkAt(pipe, 346));

    // [a, b]: a metres right of the facade's left edge, b metres above the ground line.
    const double X0 = left + FacadeMarginX, Y0 = top - GetInletStructureHeight() * S - FacadeMarginY;
    auto x = [&](double a) { return X0 + a * S; };
    auto y = [&](double b) { return Y0 + b * S; };
    auto line = [&](double a1, double b1, double a2, double b2) { maker.Line(x(a1), y(b1), x(a2), y(b2)); };
    auto dashed = [&](double a1, double b1, double a2, double b2) {
        DrawDashedLine(maker, x(a1), y(b1), x(a2), y(b2), 2, 1);
    };
    auto closed = [&](std::initializer_list<std::pair<double, double>> list) {
        maker.BeginPolyline(0);
        for (const auto& [a, b] : list)
            maker.AddVertex(x(a), y(b));
        maker.EndPolyline(true, 0);
    };

    double ap = 0; // the portal's left edge, m from X0
    // The slopes' "1:1" texts (the middle of each one's base line and its angle), written once the openings stand.
    struct TSlopeText {
        double X, Y, AngleDeg;
    };
    std::vector<TSlopeText> slopeTexts;
    if (D > 0.999) {
        const double footDepth = railway ? 1.21 : Hf;
        // The left wing, its foot and its hidden footing edges, its marks written to end at the foot.
        maker.Rectangle(x(0), y(0), x(0.26), y(0.2), 0);
        closed({{0, 0.2}, {A, Cw}, {A + 0.26, Cw}, {0.26, 0.2}});
        line(A + 0.26, Cw, A + 0.26, 0);
        dashed(0, 0, 0, -footDepth);
        dashed(0.26, 0, 0.26, -1.21);
        dashed(A + 0.26, 0, A + 0.26, -1.21);
        {
            const double wl = maker.TextWidth(WL);
            maker.Text(WL, X0 - wl, y(Cw));
            maker.Line(X0 - wl, y(Cw) - 0.5, X0, y(Cw) - 0.5);
            maker.Line(X0, y(Cw) - 0.5, X0 + A * S / 2, Y0 + Cw * S / 2);
        }
        // The right wing, the mirror of the left one.
        const double R = G + A + 0.26;
        maker.Rectangle(x(R + A), y(0), x(R + A + 0.26), y(0.2), 0);
        closed({{R + A, 0.2}, {R, Cw}, {R + 0.26, Cw}, {R + A + 0.26, 0.2}});
        line(R, Cw, R, 0);
        dashed(R, 0, R, -1.21);
        dashed(R + A, 0, R + A, -1.21);
        dashed(R + A + 0.26, 0, R + A + 0.26, -footDepth);
        {
            const double Xr = x(G + 2 * A + 0.52);
            maker.Text(WR, Xr, y(Cw));
            maker.Line(Xr, y(Cw) - 0.5, Xr + maker.TextWidth(WR), y(Cw) - 0.5);
            maker.Line(Xr - A * S / 2, Y0 + Cw * S / 2, Xr, y(Cw) - 0.5);
        }
        // The hidden footing under the whole head; the railway's stands 0.1 m out with pads under the
        // wing feet.
        const double T = 2 * (A + 0.26) + G;
        if (!railway) {
            dashed(0, -1.21, T, -1.21);
            dashed(0, -Hf, T, -Hf);
        } else {
            dashed(-0.1, -1.21, -0.1, -Hf);
            dashed(T + 0.1, -1.21, T + 0.1, -Hf);
            for (const double a : {0.36, 0.36 + A, T - 0.36, T - A - 0.36})
                dashed(a, -1.21, a, -1.41);
            for (const double b : {1.21, 1.41, Hf})
                dashed(-0.1, -b, T + 0.1, -b);
        }
        // The span between the inner edges of the wing feet.
        DrawDimensionLine(maker, x(0.26), Y0 - 11, x(0.26 + 2 * A + G), Y0 - 11);
        maker.TextEx(1, IntToStr(Round((2 * A + G) * 1000)), (x(0.26) + x(0.26 + 2 * A + G)) / 2,
                     Y0 - 10 + 0.25 * th, th, 0, 1, 0);
        // The portal, centred between the wings.
        ap = (G - W) / 2 + A + 0.26;
        line(ap, B, ap, Cw);
        line(ap + W, B, ap + W, Cw);
        for (const double b : {B, B - 0.05, B - 0.4})
            line(ap, b, ap + W, b);
        dashed(ap, Cw, ap, -1.21);
        dashed(ap + W, Cw, ap + W, -1.21);
    } else {
        // The portal between two 1:1 slopes.
        for (int i = 1; i <= 4; ++i) {
            const int q = i % 2;
            const double run = i * Cw / (4 * (q + 1)), rise = q * Cw / 2;
            line(0, Cw, run, rise);
            line(W, Cw, W - run, rise);
        }
        slopeTexts = {{x(Cw / 2) + 0.25 * th, y(Cw / 2) + 0.25 * th, -45}, {x(W - Cw / 2) - 0.25 * th, y(Cw / 2) + 0.25 * th, 45}};
        const double foot = D - 0.25;
        dashed(0, Cw, 0, D / 2);
        dashed(0, D / 2, foot, -1.21);
        dashed(W, Cw, W, D / 2);
        dashed(W, D / 2, W - foot, -1.21);
        dashed(foot, -1.21, foot, -Hf);
        dashed(W - foot, -1.21, W - foot, -Hf);
        dashed(foot, -1.21, W - foot, -1.21);
        dashed(foot, -Hf, W - foot, -Hf);
        line(0, B, 0, Cw);
        line(W, B, W, Cw);
        for (const double b : {B, B - 0.05, B - 0.3})
            line(0, b, W, b);
        ap = 0;
    }

    // The portal's mark and width, and the joints of its blocks.
    const double Xp = x(ap);
    {
        const double xm = Xp + (W + A) * S, ym = Y0 + B * S + 2 * th;
        maker.Text(PL, xm, ym);
        maker.Line(xm, ym - 0.5, xm + maker.TextWidth(PL), ym - 0.5);
        maker.Line(Xp + (W - W / 6) * S, y(B - 0.1), xm, ym - 0.5);
    }
    maker.Line(Xp, y(B), Xp, y(B) + 7);
    maker.Line(Xp + W * S, y(B), Xp + W * S, y(B) + 7);
    DrawDimensionLine(maker, Xp, y(B) + 6, Xp + W * S, y(B) + 6);
    {
        const QString text = IntToStr(Round(W * 1000));
        maker.Text(text, Xp + (W * S - maker.TextWidth(text)) / 2, y(B) + 7);
    }
    for (int32_t i = 1; i < FHoleCount; ++i) {
        const double a = ap + i * W / FHoleCount;
        line(a, B, a, 0);
        dashed(a, 0, a, -1.21);
    }

    // The openings standing on the ground line, s apart and centred in the portal, each with its
    // diameter at 30° and its axis; a raised head shows the pipe inside at -30°. A diameter's number keeps
    // clear of every stroke and of every text written before it (the pipe's under the opening's).
    const double c30 = std::cos(Pi / 6), s30 = std::sin(Pi / 6);
    const double x1 = Xp + ((W - (FHoleCount - 1) * s) / 2) * S;
    const double re = E * S / 2, Yc = Y0 + re, rd = D * S / 2, Yd = Y0 + rd;
    const bool raised = FInletHeadType == 1;
    // Every opening first, so that each diameter's number keeps clear of its neighbours'.
    for (int32_t k = 0; k < FHoleCount; ++k) {
        const double Xc = x1 + k * s * S;
        maker.Circle(Xc, Yc, re);
        if (raised)
            maker.Circle(Xc, Yd, rd);
    }
    const QString eText = IntToStr(Round(E * 1000));
    // Every dimension line first, so that each number, wherever it goes, keeps clear of all of them; then the
    // numbers, pipe line by pipe line.
    struct TDiameters {
        TCadPos E0, E1, D0, D1;
        double Prefer = 0.75;
        // Whether the opening is dimensioned across its width above it.
        bool Above = false;
    };
    std::vector<TDiameters> diameters(size_t(std::max(FHoleCount, 0)));
    for (int32_t k = 0; k < FHoleCount; ++k) {
        TDiameters& g = diameters[size_t(k)];
        const double Xc = x1 + k * s * S;
        g.E0 = {Xc - c30 * re, Yc - s30 * re};
        g.E1 = {Xc + c30 * re, Yc + s30 * re};
        g.D0 = {Xc - c30 * rd, Yd + s30 * rd};
        g.D1 = {Xc + c30 * rd, Yd - s30 * rd};
        if (raised)
            DrawDimensionLine(maker, g.D0.X, g.D0.Y, g.D1.X, g.D1.Y);
        // A raised head's opening number stands over its 30° diameter only where that leaves the pipe's ring
        // clear (at 1:100 the pipe's ring fills the opening but for a sliver); else an opening wider than the
        // pipe is dimensioned across its width above it, between lines up from its sides, 2 mm over its top,
        // and the pipe's number has the pipe's ring to itself.
        if (!raised || E <= D || culvertsheet::LineNumberPlace(maker, eText, g.E0, g.E1, g.Prefer)) {
            DrawDimensionLine(maker, g.E0.X, g.E0.Y, g.E1.X, g.E1.Y);
        } else {
            const double over = Y0 + E * S + 2;
            g.E0 = {Xc - re, over};
            g.E1 = {Xc + re, over};
            g.Prefer = 0.5;
            g.Above = true;
            maker.Line(g.E0.X, Yc, g.E0.X, over + 1);
            maker.Line(g.E1.X, Yc, g.E1.X, over + 1);
            DrawDimensionLine(maker, g.E0.X, g.E0.Y, g.E1.X, g.E1.Y);
        }
    }
    // A number's shelf stands 1 mm or more over the ground line, an opening's no lower than its line's lower end.
    auto shelf = [&](const QString& text, const TCadPos& p, const TCadPos& q, bool below) {
        const double floor = Y0 + 1;
        return roundsheet::RingNumberShelf(maker, text, std::hypot(q.X - p.X, q.Y - p.Y),
                                           {-1e6, below ? floor : std::max(floor, std::min(p.Y, q.Y)), 1e6, 1e6});
    };
    // An opening's number over its line above the opening first: that line's room is the opening's own, and a
    // pipe's number on a shelf keeps clear of it. Standing outside the rings, it takes a short leader only.
    for (const TDiameters& g : diameters)
        if (g.Above) {
            culvertsheet::TNumberShelf over = shelf(eText, g.E0, g.E1, false);
            over.Far = over.Reach;
            culvertsheet::WriteLineNumber(maker, eText, g.E0, g.E1, g.Prefer, over);
        }
    // From the right pipe line leftward: the portal's mark and its leader stand right of the portal, so that
    // the numbers going on shelves lean left, each leader clear of the ones placed before it.
    for (auto it = diameters.rbegin(); it != diameters.rend(); ++it) {
        const TDiameters& g = *it;
        // The pipe's number first: inside the pipe's ring it has the least room. Where neither its line nor
        // the line carried on past its upper end leaves it room, it stands level on a shelf with a leader from
        // its line, as the cross-section's numbers do, the shelf over the ground line. The opening's number,
        // where neither leaves it room, stands so too.
        if (raised) {
            const QString dText = IntToStr(Round(D * 1000));
            culvertsheet::WriteLineNumber(maker, dText, g.D0, g.D1, 0.75, shelf(dText, g.D0, g.D1, true));
        }
        if (!g.Above)
            culvertsheet::WriteLineNumber(maker, eText, g.E0, g.E1, g.Prefer, shelf(eText, g.E0, g.E1, false));
    }
    // Each slope's "1:1" along its slope at its middle, or slid along the slope, within it, to the nearest place
    // no stroke and no text is in its way.
    for (const TSlopeText& t : slopeTexts) {
        const QString text = QStringLiteral("1:1");
        const double room = std::max(0.0, (Cw * S * std::numbers::sqrt2 - culvertsheet::MeasuredTextWidth(maker, text)) / 2);
        const TCadPos at = culvertsheet::PlaceTextAlongClear(maker, text, t.X, t.Y, t.AngleDeg, {}, -room, room);
        maker.TextEx(1, text, at.X, at.Y, th, t.AngleDeg, 1, 0);
    }
    // The openings' axes last, broken where a text stands on them.
    for (int32_t k = 0; k < FHoleCount; ++k)
        DrawAxisLine(maker, x1 + k * s * S, rect.Bottom + 5, x1 + k * s * S, rect.Top - 20, 12, 6);

    // The frame takes in the wings' marks beside the wings, the portal's mark and the hidden footings
    // below the ground line, so that the sheet places its neighbours clear of them.
    rect.Bottom = std::min(rect.Bottom, Y0 - std::max(Hf, railway ? 1.41 : 1.21) * S);
    rect.Right = std::max(rect.Right, Xp + (W + A) * S + maker.TextWidth(PL));
    if (D > 0.999) {
        rect.Left = std::min(rect.Left, X0 - maker.TextWidth(WL));
        rect.Right = std::max(rect.Right, X0 + (G + 2 * A + 0.52) * S + maker.TextWidth(WR));
    }
}
