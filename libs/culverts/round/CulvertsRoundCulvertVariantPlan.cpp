// The drawings of the standard round pipe seen from above and from the front: the plan of the whole
// structure and the facade of the inlet head.
#include "culverts/model/CulvertsLineBreaks.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/round/CulvertsRoundCulvertVariant.h"
#include "culverts/round/RoundHeadRowFields.h"
#include "culverts/round/RoundPitSlopeText.h"
#include "culverts/round/RoundRingNumber.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace {

constexpr double Pi = std::numbers::pi;

// The head row's fields.
using namespace roundheadrow;

// The thickness of a wing's free end and of a portal wall, m.
constexpr double WingEnd = 0.26;
constexpr double PortalWall = 0.5;

// One head row's sizes as the plan and the facade use them. The wing runs from the portal at C/2 off
// the axis to its free end A further out over its length L; q and c give its direction.
struct TPlanHead {
    double E = 0, FD = 0, S = 0, L = 0, G = 0, HL = 0, C = 0, A = 0, Q = 0, Cq = 1;

    explicit TPlanHead(const TLibraryRow& row) {
        E = row.Metres(MouthHeight);
        FD = row.Metres(FootingDepth);
        S = row.Metres(HoleSpacing);
        L = row.Metres(WingLength);
        HL = row.Metres(HeadLowerHeight);
        G = row.Metres(WingFullHeight) - HL;
        C = row.Metres(CentreWidth);
        A = row.Metres(WingSpread);
    }
    // The wing's direction; a wing of no length (a damaged row) would make it infinite.
    void Direction() {
        if (!(L > 0))
            throw Exception(culvertsmsg::BadData());
        Q = A / L;
        Cq = std::sqrt(1 + Q * Q);
    }
};

// The running frame of the plan: [a, b] is the sheet point a metres along the pipe from the running
// abscissa X and b metres across it from the axis.
struct TPipePlanRun {
    explicit TPipePlanRun(TDwgMaker& maker) : Maker(maker) {}

    TDwgMaker& Maker;
    double X = 0, Y0 = 0, Kx = 0, Ky = 0;
    TPosArray Points;

    TCadPos At(double a, double b) const { return {X + a * Kx, Y0 + b * Ky}; }
    void Line(double a1, double b1, double a2, double b2) {
        const TCadPos p = At(a1, b1), q = At(a2, b2);
        Maker.Line(p.X, p.Y, q.X, q.Y);
    }
    // The points into the point list; the caller draws and empties it.
    void Fill(std::initializer_list<std::pair<double, double>> points) {
        Points.Clear();
        for (const auto& [a, b] : points)
            Points.AddPos(At(a, b));
    }
    // The list hatched as a kept part of the existing pipe.
    void HatchKept() { Maker.Hatch(Points, 3, 0.4, Pi / 4); }
};

// A block mark of the element block: pair Index (1..6) at Offset of a pipe row.
QString ElementMark(const TLibraryRow& row, int32_t offset, int32_t index) {
    const int32_t at = offset + (index - 1) * TRoundCulvertVariant::PairSize;
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData()) + at, 15);
}

} // namespace

// -------------------------------------------------------------------------------------------------- plan

void TRoundCulvertVariant::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH,
                                    double scaleV, TCadFrame& rect) {
    const TViewTextClearance clearance(maker, rect);
    TCustomRoundCulvertVariant::DrawPlan(maker, withTitle, left, top, scaleH, scaleV, rect);
    const double kx = scaleH * 1000, ky = scaleV * 1000;

    // The left end carries the outlet head on a rising pipe, the inlet head otherwise.
    const bool rising = GetGradient() > 0;
    TLibraryRow leftRow(HeadRowSize), rightRow(HeadRowSize);
    FindHeadRecord(leftRow, rising ? FOutletHeadType : FInletHeadType, false);
    FindHeadRecord(rightRow, rising ? FInletHeadType : FOutletHeadType, false);
    TPlanHead lh(leftRow), rh(rightRow);
    lh.Direction();
    rh.Direction();

    const double t = GetWallThickness(), D = FHoleHeight, j = GetJointGap();
    const int32_t n = FHoleCount;
    const double B0 = 2 * t + (n - 1) * lh.S + D;
    auto headLinkWidth = [&](const TPlanHead& h) { return 2 * t + (n - 1) * h.S + h.E; };

    // The origin as the base drawing's, so that the structure lies on its axes.
    const TCadPos origin = PlanOverlayOrigin(*this, rect, top, kx);
    TPipePlanRun f(maker);
    f.Kx = kx;
    f.Ky = ky;
    const double X0 = origin.X;
    f.Y0 = origin.Y;
    const double Y0 = f.Y0;

    // Link edges are solid between the ends of the embankment slopes.
    const std::array<double, 2> slopeEnds = SlopeEndsX(*this);
    const double xv0 = X0 + slopeEnds[0] * kx, xv1 = X0 + slopeEnds[1] * kx;
    auto row = [&](double x, double length, double width, double width1, double width2) {
        DrawElementRow(maker, n, x, Y0, kx, ky, 0, 0, length, width, width1, width2, t, xv0, xv1);
    };

    const bool reconstruction = IsReconstruction();
    const TKeptParts kept = KeptParts(*this);
    const bool leftWingBlockKept = kept.LeftWingBlock, rightWingBlockKept = kept.RightWingBlock;
    const bool leftLinkKept = kept.LeftPortalBlock, rightLinkKept = kept.RightPortalBlock;

    f.X = X0 - GetInletEndOffset() * kx;

    // The left head: each wing from the portal out to its free end and back along its outer face to
    // the rear of the portal, then the portal wall.
    {
        const TPlanHead& h = lh;
        const double Wo = headLinkWidth(h) + 0.02, L = h.L, C = h.C, A = h.A, q = h.Q, c = h.Cq;
        for (const double k : {1.0, -1.0}) {
            f.Fill({{L, k * C / 2},
                    {0, k * (C / 2 + A)},
                    {WingEnd * q / c, k * (C / 2 + A + WingEnd / c)},
                    {L + PortalWall, k * Wo / 2}});
            maker.Polyline(f.Points, false, 0);
            if (leftWingBlockKept)
                f.HatchKept();
            f.Points.Clear();
            f.Line(L - 0.2 / c, k * (Wo / 2 + 0.7 * q), L - (0.2 + WingEnd * q) / c, k * (C / 2 + 0.3 * q));
            f.Line(0, k * C / 2, L, k * C / 2);
        }
        f.X += L * kx;
    }
    {
        const double Wh = headLinkWidth(lh);
        const TCadPos p = f.At(0, Wh / 2), q = f.At(PortalWall, -Wh / 2);
        maker.Rectangle(p.X, p.Y, q.X, q.Y, 0);
        f.Line(0.4, Wh / 2, 0.4, -Wh / 2);
        row(f.X, PortalLength, Wh, 2 * t + lh.E, 2 * t + D);
        if (leftLinkKept) {
            f.Fill({{0, Wh / 2}, {PortalLength, B0 / 2}, {PortalLength, -B0 / 2}, {0, -Wh / 2}});
            maker.Polyline(f.Points, true, 0);
            f.HatchKept();
            f.Points.Clear();
        }
        f.X += (j + PortalLength) * kx;
    }

    // The sections, with the kept existing pipe before the first entry of the right new part.
    const int32_t entries = int32_t(FSegments.size());
    for (int32_t i = 0; i < entries; ++i) {
        const TCulvertSegment& entry = FSegments[size_t(i)];
        if (reconstruction && i == entries / 2) {
            double xa = f.X, xb;
            f.X += (GetLeftKeptLength() + GetRightKeptLength() + j) * kx;
            if (leftLinkKept) {
                f.X -= (j + PortalLength) * kx;
                xa -= j * kx;
            }
            if (rightLinkKept) {
                f.X -= (j + PortalLength) * kx;
                xb = f.X;
            } else {
                xb = f.X - j * kx;
            }
            row(xa, (xb - xa) / kx, B0, 2 * t + D, 2 * t + D);
            f.Points.Clear();
            f.Points.AddPos({xa, Y0 + B0 / 2 * ky});
            f.Points.AddPos({xb, Y0 + B0 / 2 * ky});
            f.Points.AddPos({xb, Y0 - B0 / 2 * ky});
            f.Points.AddPos({xa, Y0 - B0 / 2 * ky});
            f.HatchKept();
            f.Points.Clear();
        }
        const double length = std::fabs(entry.Length);
        for (int32_t k = 0; k < entry.Count; ++k) {
            const double kind = TRoundCulvertVariant::DrawnSectionLength(length);
            if (kind == 3.0) {
                row(f.X, 3, B0, 2 * t + D, 2 * t + D);
                f.X += 3 * kx;
            } else {
                row(f.X, 2, B0, 2 * t + D, 2 * t + D);
                f.X += 2.01 * kx;
                const double second = kind == 4.01 ? 2 : 3;
                row(f.X, second, B0, 2 * t + D, 2 * t + D);
                f.X += second * kx;
            }
            f.X += j * kx;
        }
    }

    // The right head link and portal wall, then the right head, the mirror of the left one.
    {
        const double Wh = headLinkWidth(rh);
        const TCadPos p = f.At(PortalLength - PortalWall, Wh / 2), q = f.At(PortalLength, -Wh / 2);
        maker.Rectangle(p.X, p.Y, q.X, q.Y, 0);
        f.Line(1.3, Wh / 2, 1.3, -Wh / 2);
        row(f.X, PortalLength, Wh, 2 * t + D, 2 * t + rh.E);
        if (rightLinkKept) {
            f.Fill({{0, B0 / 2}, {PortalLength, Wh / 2}, {PortalLength, -Wh / 2}, {0, -B0 / 2}});
            maker.Polyline(f.Points, true, 0);
            f.HatchKept();
            f.Points.Clear();
        }
        f.X += PortalLength * kx;
    }
    {
        const TPlanHead& h = rh;
        const double Wo = headLinkWidth(h) + 0.02, L = h.L, C = h.C, A = h.A, q = h.Q, c = h.Cq;
        for (const double k : {1.0, -1.0}) {
            f.Fill({{0, k * C / 2},
                    {L, k * (C / 2 + A)},
                    {L - WingEnd * q / c, k * (C / 2 + A + WingEnd / c)},
                    {-PortalWall, k * Wo / 2}});
            maker.Polyline(f.Points, false, 0);
            if (rightWingBlockKept)
                f.HatchKept();
            f.Points.Clear();
            f.Line(0.2 / c, k * (Wo / 2 + 0.7 * q), (0.2 + WingEnd * q) / c, k * (C / 2 + 0.3 * q));
            f.Line(0, k * C / 2, L, k * C / 2);
        }
    }
}

// ----------------------------------------------------------------------------------------------- facade

void TRoundCulvertVariant::DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                           double scale) {
    const TViewTextClearance clearance(maker, rect);
    TCustomRoundCulvertVariant::DrawInletFacade(maker, rect, left, top, scale);
    const double S = scale * 1000, h = maker.TextHeight;
    TLibraryRow headRow(HeadRowSize);
    FindHeadRecord(headRow, FInletHeadType, false);
    const TPlanHead r(headRow);
    const bool rail = IsRail();
    TLibraryRow pipeRow(rail ? RailPipeRowSize : PipeRowSize);
    FindPipeRecordByHead(FInletHeadType, pipeRow);
    const int32_t pairs = rail ? RailPipePairsOffset : PipePairsOffset;

    const double H = GetInletStructureHeight(), t = GetWallThickness(),
                 w = CheckedCulvertSize(GetPipeRecordDimension());
    const double D = FHoleHeight, W = GetInletOverallWidth();
    const double A = r.A, HL = r.HL, G = r.G, C = r.C, E = r.E, FD = r.FD;
    const TCulvert* culvert = GetCulvertObject();
    const double frost = culvert ? culvert->FrostZone() : 0;

    // [a, b]: a metres right of the left foot's outer edge, b metres above the tray (the ground line).
    const double X0 = left + FacadeMarginX, Y0 = top - H * S - FacadeMarginY;
    auto x = [&](double a) { return X0 + a * S; };
    auto y = [&](double b) { return Y0 + b * S; };
    auto line = [&](double a1, double b1, double a2, double b2) { maker.Line(x(a1), y(b1), x(a2), y(b2)); };
    auto dashed = [&](double a1, double b1, double a2, double b2) {
        DrawDashedLine(maker, x(a1), y(b1), x(a2), y(b2), 2, 1);
    };
    auto outline = [&](std::initializer_list<std::pair<double, double>> points) {
        TPosArray list;
        for (const auto& [a, b] : points)
            list.AddPos({x(a), y(b)});
        maker.Polyline(list, true, 0);
    };
    // A wing: its foot (0.26 wide from Foot), its face, the vertical edge at Edge and the hidden footing
    // from From to Until below the tray; a railway wing footing also shows its bottom and, at From, Mid
    // and Until, its sides down to its top.
    auto wing = [&](double foot, std::initializer_list<std::pair<double, double>> face, double edge,
                    double from, double mid, double until) {
        maker.Rectangle(x(foot), y(0), x(foot + WingEnd), y(0.2), 0);
        outline(face);
        line(edge, HL, edge, 0);
        dashed(from, -G, until, -G);
        if (rail) {
            dashed(from, -(0.2 + G), until, -(0.2 + G));
            for (const double v : {from, mid, until})
                dashed(v, 0, v, -G);
        }
    };
    // A wing's marks ending in Side ("Л" or "П"): below 2 m the first three characters of the first wing
    // block, otherwise the first two characters of each of the two wing blocks, one under the other.
    const QString wing2 = ElementMark(pipeRow, pairs, 2), wing3 = ElementMark(pipeRow, pairs, 3);
    auto labels = [&](const QString& side) {
        QStringList texts;
        if (D < 1.999)
            texts << wing2.left(3) + side;
        else
            texts << wing2.left(2) + side << wing3.left(2) + side;
        return texts;
    };

    // The left wing, its marks written to end at the foot's outer edge.
    wing(0, {{0, 0.2}, {A, HL}, {WingEnd + A, HL}, {WingEnd, 0.2}}, WingEnd + A, 0, WingEnd, WingEnd + A);

    // The footing across the whole head; widened with 1:1 sides where the frost line lies more than
    // 0.1 m below its top.
    if (!rail) {
        const double m = FBasisType == 3 ? FD - 0.1 : w + 1.2;
        const double Mx = std::max(frost + 0.25, FD);
        const double T = 2 * A + C + 2 * WingEnd;
        const double xs[] = {0, WingEnd, WingEnd + A, WingEnd + A + C, WingEnd + 2 * A + C, T};
        if (Mx - m < 0.1000000001) {
            for (const double v : xs)
                dashed(v, 0, v, -Mx);
            dashed(0, -m, T, -m);
            dashed(0, -Mx, T, -Mx);
        } else {
            const double v = Mx - m;
            for (const double a : xs)
                dashed(a, 0, a, -G);
            dashed(-v, -m, T + v, -m);
            dashed(-v, -m, 0, -Mx);
            dashed(T + v, -m, T, -Mx);
            dashed(0, -Mx, T, -Mx);
        }
    }

    {
        const QStringList texts = labels(QStringLiteral("Л"));
        const double yl = y(HL);
        for (int k = 0; k < texts.size(); ++k)
            maker.Text(texts[k], X0 - maker.TextWidth(texts[k]), yl - k * (h + 1));
        maker.Line(X0 - maker.TextWidth(texts.back()), yl - 0.5, X0, yl - 0.5);
        maker.Line(X0, yl - 0.5, X0 + A * S / 2, Y0 + HL * S / 2);
    }

    // The right wing, the mirror of the left one, its marks written from the foot's inner edge.
    const double R = C + A + WingEnd;
    wing(R + A, {{R + A, 0.2}, {R, HL}, {R + WingEnd, HL}, {R + A + WingEnd, 0.2}}, R, R, R + A,
         R + A + WingEnd);
    {
        const QStringList texts = labels(QStringLiteral("П"));
        const double xl = x(R + A), yl = y(HL);
        for (int k = 0; k < texts.size(); ++k)
            maker.Text(texts[k], xl, yl - k * (h + 1));
        maker.Line(xl, yl - 0.5, xl + maker.TextWidth(texts.back()), yl - 0.5);
        maker.Line(xl - A * S / 2, Y0 + HL * S / 2, xl, yl - 0.5);
    }

    // The portal, W wide, centred between the wings: its mark, its width and its hidden edges.
    const double Xp = x((C - W) / 2 + A + WingEnd), Xq = Xp + W * S, yt = y(H);
    maker.Line(Xp, yt, Xp, y(HL));
    maker.Line(Xq, yt, Xq, y(HL));
    maker.Line(Xp, yt, Xq, yt);
    {
        const QString mark = ElementMark(pipeRow, pairs, 1);
        const double xm = Xp + (W + A) * S, ym = yt + 2 * h;
        maker.Text(mark, xm, ym);
        maker.Line(xm, ym - 0.5, xm + maker.TextWidth(mark), ym - 0.5);
        maker.Line(Xp + (W - W / 6) * S, y(H - 0.1), xm, ym - 0.5);
    }
    maker.Line(Xp, yt, Xp, yt + 7);
    maker.Line(Xq, yt, Xq, yt + 7);
    DrawDimensionLine(maker, Xp, yt + 6, Xq, yt + 6);
    {
        const QString text = IntToStr(Round(W * 1000));
        maker.Text(text, Xp + (W * S - maker.TextWidth(text)) / 2, yt + 7);
    }
    for (const double v : {Xp, Xq})
        DrawDashedLine(maker, v, y(-0.5), v, y(HL), 2, 1);
    DrawDashedLine(maker, Xp, y(-0.2), Xq, y(-0.2), 2, 1);
    DrawDashedLine(maker, Xp, y(-0.5), Xq, y(-0.5), 2, 1);

    // The span of the wings between the inner edges of their feet, below the footing's top.
    {
        const double XL = x(WingEnd), span = (2 * A + C) * S, yd = Y0 - 0.5 * S - 10;
        maker.Line(XL, Y0, XL, yd - 1);
        maker.Line(XL + span, Y0, XL + span, yd - 1);
        DrawDimensionLine(maker, XL, yd, XL + span, yd);
        const QString text = IntToStr(Round((2 * A + C) * 1000));
        maker.Text(text, XL + (span - maker.TextWidth(text)) / 2, yd - 1 + h);
    }

    // The mouths standing on the tray, s apart, each with its diameter at 30° and its axis; a raised
    // head shows the pipe's bore inside the mouth with its diameter at −30°. Where the bore's number, over
    // its diameter, would have the mouth's diameter through it, or the mouth's number the bore's, the mouth
    // is dimensioned across its width above it (between lines up from its sides, 2 mm over its
    // top) and the bore's number has the bore to itself, inside it. The axis is drawn before the numbers,
    // interrupted under those standing on it.
    const double cos30 = std::cos(Pi / 6), sin30 = std::sin(Pi / 6);
    const QString mouth = IntToStr(Round(E * 1000)), bore = IntToStr(Round(D * 1000));
    double xc = Xp + (t + E / 2) * S;
    for (int32_t k = 0; k < FHoleCount; ++k, xc += r.S * S) {
        const double re = E * S / 2, yc = Y0 + re, rd = D * S / 2, yd = Y0 + rd;
        const TCadPos e0{xc - cos30 * re, yc - sin30 * re}, e1{xc + cos30 * re, yc + sin30 * re};
        const TCadPos d0{xc - cos30 * rd, yd + sin30 * rd}, d1{xc + cos30 * rd, yd - sin30 * rd};
        const TCadPos eAt{xc + cos30 * re / 2 - 0.5, yc + sin30 * re / 2 + 0.5};
        const TCadPos dAt{xc + cos30 * rd / 2 + 0.5, yd - sin30 * rd / 2 + 0.5};
        const bool raised = FInletHeadType == 1;
        const bool across = raised && (roundsheet::TextCrossesSegment(maker, bore, dAt, -30, e0, e1, 0) ||
                                       roundsheet::TextCrossesSegment(maker, mouth, eAt, 30, d0, d1, 0));
        maker.Circle(xc, yc, re);
        if (!across) {
            DrawDimensionLine(maker, e0.X, e0.Y, e1.X, e1.Y);
            maker.TextEx(1, mouth, eAt.X, eAt.Y, h, 30, 1, 0);
            DrawDashDotLine(maker, xc, rect.Bottom + 5, xc, rect.Top - 20, 12, 6);
            if (raised) {
                maker.Circle(xc, yd, rd);
                DrawDimensionLine(maker, d0.X, d0.Y, d1.X, d1.Y);
                maker.TextEx(1, bore, dAt.X, dAt.Y, h, -30, 1, 0);
            }
            continue;
        }
        const double over = Y0 + E * S + 2;
        maker.Line(xc - re, yc, xc - re, over + 1);
        maker.Line(xc + re, yc, xc + re, over + 1);
        DrawDimensionLine(maker, xc - re, over, xc + re, over);
        maker.Circle(xc, yd, rd);
        DrawDimensionLine(maker, d0.X, d0.Y, d1.X, d1.Y);
        const int32_t axis = maker.Block ? maker.Block->Entities().Count() : 0;
        DrawDashDotLine(maker, xc, rect.Bottom + 5, xc, rect.Top - 20, 12, 6);
        if (const TDwgText* written = maker.TextEx(1, mouth, xc, over + 1, h, 0, 1, 0))
            culvertsheet::BreakLinesUnderText(maker, axis, *written);
        if (!roundsheet::RingNumberInside(maker, axis, bore, {xc, yd}, rd, -30, dAt))
            maker.TextEx(1, bore, dAt.X, dAt.Y, h, -30, 1, 0);
    }
}
