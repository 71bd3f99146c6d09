// The inlet-head facade and the cross-section of the box culvert in its northern build.
#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/BoxDrawingSupport.h"
#include "culverts/box/BoxOrdinaryHeadRow.h"
#include "culverts/box/CulvertsBoxCulvertVariant.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace {

// Draws the northern build of the box culvert: its heads and pipe laid over the plan, its inlet
// facade and its cross-section. Each view method first has the base class draw the common view,
// then adds its own lines through the same maker. The head's sizes come from one library row,
// decoded into TNorthernHead in metres, and local X and Y functions turn metres into sheet
// positions at 1000 times the scale. The plan runs from left to right with one running position u,
// so the order of its blocks fixes where each part lands. The facade and the cross-section also
// lower the bottom of the caller's frame to make room for what they add.
constexpr double Pi = std::numbers::pi;
// The bytes the views read of a northern head row.
constexpr int32_t NorthernHeadRowSize = 148;

// The sizes of a northern head row the facade and the cross-section read (metres).
struct TNorthernHead {
    // All sizes are in metres, and the views multiply them by 1000 times the scale only when
    // drawing.
    double Wall, Slab, PortalBase, PortalWidth, Axes, Clear, WingHeight, Support, Footing, Length, PortalTop,
        Inner;
    // The numbers are byte offsets into the row, so they must follow the row's layout and stay
    // within NorthernHeadRowSize. The depth at offset 108 is not kept here, because only the plan
    // needs it and reads it straight from the row.
    explicit TNorthernHead(const TLibraryRow& row)
        : Wall(row.Metres(36)), Slab(row.Metres(44)), PortalBase(row.Metres(52)), PortalWidth(row.Metres(68)),
          Axes(row.Metres(76)), Clear(row.Metres(84)), WingHeight(row.Metres(92)), Support(row.Metres(100)),
          Footing(row.Metres(116)), Length(row.Metres(124)), PortalTop(row.Metres(132)), Inner(row.Metres(140)) {}
};

} // namespace

// -------------------------------------------------------------------------------------------------- plan

void TBoxCulvertVariant::DrawPlanSevere(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH,
                                        double scaleV, TCadFrame& rect) {
    TReconstructingCulvertVariant::DrawPlan(maker, withTitle, left, top, scaleH, scaleV, rect);
    TCulvert* culvert = GetCulvertObject();
    // Without a culvert or any section rows there is nothing to lay over, and the common plan
    // drawn above stands alone.
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;
    const double kx = 1000 * scaleH, ky = 1000 * scaleV;
    // The sign of the gradient decides which head lies on the left: above zero it is the outlet
    // head, at zero or below the inlet head. The two lookups below follow the same choice, so left
    // and right must be swapped together.
    const bool rising = GetGradient() > 0, recon = IsReconstruction();
    TLibraryRow leftRow(NorthernHeadRowSize), rightRow(NorthernHeadRowSize);
    FindHeadRecord(leftRow, rising ? FOutletHeadType : FInletHeadType, true);
    FindHeadRecord(rightRow, rising ? FInletHeadType : FOutletHeadType, true);
    const TNorthernHead L(leftRow), R(rightRow);
    const double leftDepth = leftRow.Metres(108);
    // These flags can be true only in a reconstruction. A kept wing block is hatched over its
    // usual outline, while a kept portal block also drops the foundation steps on its side.
    const bool leftWingBlockKept = recon && WingBlockKept(*this, true),
               rightWingBlockKept = recon && WingBlockKept(*this, false);
    const bool leftPortalKept = recon && PortalBlockKept(*this, true),
               rightPortalKept = recon && PortalBlockKept(*this, false);
    const double w = GetHoleWidth(), T = GetWallThickness(), g = GetJointGap();
    const int32_t n = FHoleCount;

    // The origin is worked out from rect after the common plan has been drawn, so this has to stay
    // below the base call.
    const TCadPos origin = PlanOverlayOrigin(*this, rect, top, kx);
    const double xo0 = origin.X;
    const double yc = origin.Y;
    const std::array<double, 2> slopeEnds = SlopeEndsX(*this);
    const double xa = xo0 + kx * slopeEnds[0];
    const double xb = xo0 + kx * slopeEnds[1];
    // Below, u is measured from the left pipe end in metres.
    const double xo = xo0 - kx * GetInletEndOffset();
    // From here on positions along the pipe and across it are in metres, with y = 0 on the pipe's
    // axis, so that parts can be mirrored by changing the sign of y.
    auto X = [&](double u) { return xo + kx * u; };
    auto Y = [&](double y) { return yc + ky * y; };
    auto line = [&](double u1, double y1, double u2, double y2) { maker.Line(X(u1), Y(y1), X(u2), Y(y2)); };
    auto hidden = [&](double u1, double y1, double u2, double y2) {
        DrawDashedLine(maker, X(u1), Y(y1), X(u2), Y(y2), 2, 1);
    };
    // Marks a retained stretch from u1 to u2 with slanted hatching over the full band, half of it
    // on each side of the axis.
    auto kept = [&](double u1, double u2, double band) {
        TPosArray list;
        for (const auto& [u, y] : {std::pair{u1, -band / 2}, {u2, -band / 2}, {u2, band / 2}, {u1, band / 2}})
            list.AddPos({X(u), Y(y)});
        maker.Hatch(list, 3, 0.4, Pi / 4);
    };
    // Draws one row of elements over all holes. Each element is 2 * T + w wide, the hole with its
    // two walls, and the slope ends are passed in ascending order whichever way they were found.
    auto link = [&](double u, double length, double band) {
        DrawElementRow(maker, n, xo, yc, kx, ky, u, 0, length, band, 2 * T + w, 2 * T + w, T, std::min(xa, xb),
                       std::max(xa, xb));
    };
    // The hidden outline of a foundation step from u over Length, with the outer lines of the first step.
    auto stepOutline = [&](double u, double length, double support, double band, bool outer) {
        for (double sg : {1.0, -1.0}) {
            hidden(u, sg * support / 2, u + length, sg * support / 2);
            // The outer step reaches half a metre further on each side and gets a second pair of
            // long lines. With a support of 3.0 the lines lie at 1.5 and 2.0 from the axis, and
            // the cross lines run from 2.0 to the edge of the band.
            const double reach = outer ? (support + 1) / 2 : support / 2;
            if (outer)
                hidden(u, sg * reach, u + length, sg * reach);
            hidden(u, sg * reach, u, sg * band / 2);
            hidden(u + length, sg * reach, u + length, sg * band / 2);
        }
    };
    // A head's wings: Outer the head's outer end, Dir the direction from it into the pipe.
    auto head = [&](const TNorthernHead& r, double outer, double dir, bool retained) {
        // With dir 1 the inner end lies to the right of the outer one and with dir -1 to the left,
        // so the same code draws both heads.
        const double inner = outer + dir * r.Length;
        for (double sg : {1.0, -1.0}) {
            TPosArray wing;
            // The contour follows the wall's inner face to the outer end, returns along the outer
            // face 0.3 further out, and turns along the portal to its edge. It is left open
            // because the portal closes it.
            for (const auto& [u, y] : {std::pair{inner, r.Clear / 2}, {outer, r.Clear / 2}, {outer, r.Clear / 2 + 0.3},
                                       {inner + dir * 0.3, r.Clear / 2 + 0.3}, {inner + dir * 0.3, r.PortalWidth / 2}})
                wing.AddPos({X(u), Y(sg * y)});
            maker.Polyline(wing, false, 0);
            if (retained)
                maker.Hatch(wing, 3, 0.4, Pi / 4);
            for (double u : {inner - dir * 0.4, outer + dir * 1.75, outer + dir * 2.05})
                line(u, sg * (r.Clear / 2 + 0.3), u, sg * r.Clear / 2);
            // The hidden footing is 1.4 wide: it reaches 1 beyond the wall's inner face on the
            // outer side and 0.4 into the clear width.
            for (double y : {r.Clear / 2 + 1, r.Clear / 2 - 0.4})
                hidden(outer, sg * y, inner, sg * y);
            for (double u : {outer, outer + dir * 1.75, outer + dir * 2.05, inner})
                hidden(u, sg * (r.Clear / 2 + 1), u, sg * (r.Clear / 2 - 0.4));
        }
    };

    // The left head and wing block.
    head(L, 0, 1, leftWingBlockKept);
    // From here u is the left edge of the next part to be drawn, and each block below must leave
    // it there, joint included.
    double u = L.Length;
    if (leftPortalKept)
        kept(u, u + 1, L.PortalWidth);
    link(u, 1.0, L.PortalWidth);
    maker.Rectangle(X(u - 0.2), Y(L.PortalWidth / 2), X(u + 0.5), Y(-L.PortalWidth / 2), 0);
    line(u + 0.2, L.PortalWidth / 2, u + 0.2, -L.PortalWidth / 2);
    if (!leftPortalKept)
        stepOutline(u, 3.02, L.Support, L.PortalWidth, true);
    // The foundation steps deeper than the middle depth, at most the four of the table.
    int32_t steps = 0;
    // The limit of four is tested before the table is read. Counting stops at the first depth that
    // is not deeper than the head's, so the table has to run from the deepest down; the 0.001
    // keeps an equal depth from counting as deeper.
    while (steps < 4 && StepDepths[steps] > leftDepth + 0.001)
        ++steps;
    if (!leftPortalKept) {
        for (int32_t i = 0; i < steps; ++i) {
            // The first step's outline and its first element were already drawn with the portal,
            // so only later steps draw them here.
            if (i > 0) {
                stepOutline(u, 3.02, L.Support, L.PortalWidth, false);
                link(u, 1.0, L.PortalWidth);
            }
            link(u + 1.01, 1.0, L.PortalWidth);
            link(u + 2.02, 1.0, L.PortalWidth);
            // Three elements of 1.0 with gaps of 0.01 make 3.02, and the joint g is added before
            // the next part.
            u += 3.02 + g;
        }
    }

    // The sections and a reconstruction's retained pipe.
    const TCulvertSegments& list = Segments();
    const int32_t count = int32_t(list.size());
    for (int32_t i = 0; i < count; ++i) {
        // The retained pipe goes in before the middle entry: with three entries before the second,
        // with one entry before that one.
        if (recon && i == count / 2) {
            double a = u, b;
            // With no portal kept, lengths of 10 and 8 and a joint of 0.03, u moves on by 18.03
            // and b ends up 18 beyond a, leaving the joint free. Each kept portal takes a metre
            // and a joint off the advance, and a kept right portal leaves no joint after b.
            u += GetLeftKeptLength() + GetRightKeptLength() + g;
            if (leftPortalKept) {
                u -= g + 1;
                a -= g;
            }
            if (rightPortalKept) {
                u -= g + 1;
                b = u;
            } else {
                b = u - g;
            }
            link(a, b - a, L.PortalWidth);
            kept(a, b, L.PortalWidth);
        }
        // The sign of a stored length is ignored. Only sections of 4.03 and 3.02, within a
        // millimetre, can be split into elements below; any other length throws, after part of the
        // plan has already been drawn.
        const double length = std::fabs(list[size_t(i)].Length);
        const bool four = std::fabs(length - 4.03) < 0.001;
        if (!four && !(std::fabs(length - 3.02) < 0.001))
            throw Exception(boxmsg::NoSuchSection(FloatToStr(length)));
        for (int32_t c = 0; c < list[size_t(i)].Count; ++c) {
            stepOutline(u, four ? 4.03 : 3.02, L.Support, L.PortalWidth, false);
            // The elements and their gaps must add up to the section. For 4.03 that is 2.0 + 0.03
            // + 2.0, or four of 1.0 at a pitch of 1.01; for 3.02 it is 1.0 + 0.02 + 2.0, or three
            // of 1.0.
            if (four) {
                if (FLinkLength == 1) {
                    link(u, 2.0, L.PortalWidth);
                    link(u + 2.03, 2.0, L.PortalWidth);
                } else {
                    for (int32_t k = 0; k < 4; ++k)
                        link(u + 1.01 * k, 1.0, L.PortalWidth);
                }
                u += 4.03 + g;
            } else {
                if (FLinkLength == 1) {
                    link(u, 1.0, L.PortalWidth);
                    link(u + 1.02, 2.0, L.PortalWidth);
                } else {
                    for (int32_t k = 0; k < 3; ++k)
                        link(u + 1.01 * k, 1.0, L.PortalWidth);
                }
                u += 3.02 + g;
            }
        }
    }

    // The right steps in the reverse order, the right wing block and head.
    if (!rightPortalKept) {
        // Mirrors the left side with the same number of steps. The last one, i = 0, leaves out its
        // outline and third element, because the portal below draws them at u - 3.02 and u - 1.
        for (int32_t i = steps - 1; i >= 0; --i) {
            link(u, 1.0, R.PortalWidth);
            link(u + 1.01, 1.0, R.PortalWidth);
            if (i > 0) {
                stepOutline(u, 3.02, R.Support, R.PortalWidth, false);
                link(u + 2.02, 1.0, R.PortalWidth);
            }
            u += 3.02 + g;
        }
    }
    // Every part before this added a joint after itself; the last one is taken back so that u is
    // the pipe's right end.
    u -= g;
    if (rightPortalKept)
        kept(u - 1, u, R.PortalWidth);
    link(u - 1, 1.0, R.PortalWidth);
    maker.Rectangle(X(u + 0.2), Y(R.PortalWidth / 2), X(u - 0.5), Y(-R.PortalWidth / 2), 0);
    line(u - 0.2, R.PortalWidth / 2, u - 0.2, -R.PortalWidth / 2);
    if (!rightPortalKept)
        stepOutline(u - 3.02, 3.02, R.Support, R.PortalWidth, true);
    // The outer end lies one head length beyond the pipe, so with direction -1 the head's inner
    // end falls exactly on u.
    head(R, u + R.Length, -1, rightWingBlockKept);
}

// ------------------------------------------------------------------------------------------------ facade

void TBoxCulvertVariant::DrawInletFacadeSevere(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                               double scale) {
    FacadeMarginX = 700 * scale + 30;
    // Remembers how many entities the block held before the common view, so that the shift below
    // touches only what that view adds.
    const int32_t common = maker.Block ? maker.Block->Entities().Count() : 0;
    TReconstructingCulvertVariant::DrawInletFacade(maker, rect, left, top, scale);
    TLibraryRow pipe(boxrow::PipeRowSize), headRow(NorthernHeadRowSize);
    FindPipeRecord(pipe, FInletHeadType);
    FindHeadRecord(headRow, FInletHeadType, true);
    const TNorthernHead r(headRow);
    // The wing top slopes over the head's length less 0.5.
    if (!(r.Length > 0.5))
        throw Exception(culvertsmsg::BadData());
    const double k = 1000 * scale, th = maker.TextHeight, w = GetHoleWidth(), h = FHoleHeight;
    // The portal may stand higher than the structure height the base view reserves: the invert goes down
    // by the difference (and the view's bottom with it), so that the portal, its mark and its width stay
    // below the captions.
    const double structure = GetInletStructureHeight(), reserve = std::max(structure, r.PortalTop);
    // The shift is never negative, because reserve is at least the structure height. With a
    // structure of 3.0, a portal top of 3.4 and a scale of 0.01 it is 10 * 0.4 = 4 downwards.
    rect.Bottom -= k * (reserve - structure);
    // The common view's ground line and band go down with the invert; its captions stay.
    if (maker.Block)
        for (int32_t i = common; i < maker.Block->Entities().Count(); ++i) {
            TEntity* e = maker.Block->Entities().GetEntity(i);
            // Captions are told apart by their type alone: text entities stay where they are and
            // all others move down.
            if (!dynamic_cast<TDwgText*>(e))
                e->Move(0, -k * (reserve - structure));
        }
    // The origin is the outer face of the left wing wall at invert level. The left wall takes 0 to
    // 0.3, the clear width follows, and the right wall ends at Clear + 0.6.
    const double xl = left + FacadeMarginX, yb = top - k * reserve - FacadeMarginY;
    auto X = [&](double x) { return xl + k * x; };
    auto Y = [&](double y) { return yb + k * y; };
    auto hidden = [&](double x1, double y1, double x2, double y2) {
        DrawDashedLine(maker, X(x1), Y(y1), X(x2), Y(y2), 2, 1);
    };

    // The wing walls' ends with their footings: Outer the wall's outer face, Dir outward.
    const double q = (r.WingHeight - 0.2) / (r.Length - 0.5), D = r.Footing - r.WingHeight;
    auto wingEnd = [&](double outer, double dir) {
        // The wall is 0.3 thick. Ordering its two faces lets one rectangle call serve both the
        // left wall, where outward is -1, and the right one.
        const double inner = outer - 0.3 * dir, a = std::min(outer, inner), b = std::max(outer, inner);
        maker.Rectangle(X(a), Y(0), X(b), Y(r.WingHeight), 0);
        for (double y : {0.2, 1.75 * q, 2.05 * q})
            maker.Line(X(a), Y(y), X(b), Y(y));
        // The footing reaches 0.7 beyond the outer face and 0.6 past the inner one. Its top falls
        // from the wall to a 0.2 lower edge that is 0.3 high.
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

    // The wing mark, its leaders to the tops of the two wall ends: its shelf stands over the walls' tops, so
    // that the leader to the far wall runs over the near one and the box.
    const double G = (FInletHeadType == 1 || w > 2.5) ? 2.5 : 2.0;
    {
        const QString first = boxrow::RowMark(pipe, 331, 0), second = boxrow::RowMark(pipe, 350, 0);
        const double x = X(-0.7), y = std::max(Y(G), Y(r.WingHeight) + 1.5);
        maker.Text(first, x - maker.TextWidth(first), y + 1);
        maker.Text(second, x - maker.TextWidth(second), y - th - 1);
        maker.Line(x - maker.TextWidth(second), y, x, y);
        // The leaders end in the middle of the 0.3 walls, at 0.15 on the left and at Clear + 0.45
        // on the right.
        maker.Line(x, y, X(0.15), Y(r.WingHeight));
        maker.Line(x, y, X(r.Clear + 0.45), Y(r.WingHeight));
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
        // The leader ends a sixth of the width in from the right edge and halfway down the 0.4
        // high top band.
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
    double x = 0.3 + GetWallThickness() + (r.Clear - pw) / 2;
    // The first hole starts one wall thickness in from the portal's left edge, as x equals xp plus
    // that thickness, and each next one lies one axis distance further on.
    for (int32_t i = 0; i < FHoleCount; ++i) {
        TPosArray points;
        // The hole is an octagon: each corner is cut by 0.2 both ways.
        for (const auto& [px, py] : {std::pair{x + 0.2, 0.0}, {x, 0.2}, {x, h - 0.2}, {x + 0.2, h}, {x + w - 0.2, h},
                                     {x + w, h - 0.2}, {x + w, 0.2}, {x + w - 0.2, 0.0}})
            points.AddPos({X(px), Y(py)});
        maker.Polyline(points, true, 0);
        const double xd = X(x + w - 0.2) - 2;
        DrawDimensionLine(maker, xd, Y(0), xd, Y(h));
        maker.TextEx(1, FloatToStr(1000 * h), xd - 1, Y(h / 2), th, 90, 1, 0);
        // Head type 1 with holes up to 2.5 wide gets a raised opening at the end. For a height of
        // 2.0 it starts at 1.8, where the corner cut begins, and tops out at 2.5, which is the 500
        // written beside it.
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
    // The margin is set ahead of the common view, as in the facade.
    CrossSectionMarginX = 700 * scale + 15;
    TReconstructingCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    TLibraryRow headRow(NorthernHeadRowSize);
    FindHeadRecord(headRow, FInletHeadType, true);
    const TNorthernHead r(headRow);
    const double k = 1000 * scale, th = maker.TextHeight, w = GetHoleWidth(), h = FHoleHeight;
    const int32_t n = FHoleCount;
    // Overall width of the row, from the first element's outer face to the last one's. With holes
    // of 2.0, walls of 0.2, axes 2.3 apart and two holes it is 2.0 + 0.4 + 2.3 = 4.7.
    const double B = w + 2 * r.Wall + (n - 1) * r.Axes;
    rect.Bottom -= k * GetInletFootingDepth();
    // The section is centred on the frame, so x = 0 is its middle and y = 0 the floor of the
    // holes.
    const double xc = (rect.Left + rect.Right) / 2;
    const double yb = top - k * GetInletStructureHeight() - CrossSectionMarginY;
    auto X = [&](double x) { return xc + k * x; };
    auto Y = [&](double y) { return yb + k * y; };

    // The ground at both sides.
    {
        // The ground band is as deep as the wall is thick, but at most 4 on the sheet, so that it
        // stays narrow at large scales.
        const double d = std::min(k * GetWallThickness(), 4.0);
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
    // Where the elements stand closer than their width (a wall shared between two holes), an element's
    // body begins where the previous one's ends.
    double previous = -B / 2;
    for (int32_t i = 1; i <= n; ++i) {
        // With the sizes above, the first body runs from -2.35 to 0.05 and the second would start
        // at -0.05. It is drawn from 0.05 instead, so the shared wall is neither outlined nor
        // hatched twice.
        const double o = (i - 1) * r.Axes, xl = o - B / 2, xb = std::max(xl, previous);
        previous = xl + w + 2 * t;
        TPosArray points;
        for (const auto& [px, py] : {std::pair{xl + t + 0.2, 0.0}, {xl + t, 0.2}, {xl + t, hi - 0.2}, {xl + t + 0.2, hi},
                                     {xl + t + w - 0.2, hi}, {xl + t + w, hi - 0.2}, {xl + t + w, 0.2},
                                     {xl + t + w - 0.2, 0.0}, {xl + t + 0.2, 0.0}})
            points.AddPos({X(px), Y(py)});
        maker.Polyline(points, true, 0);
        // The body is added to the same list after the hole, so the hatch gets both rings in one
        // contour. Each ring repeats its first point, which makes the link between them run there
        // and back along one line. The hole must be drawn before this, or that link would show.
        for (const auto& [px, py] : {std::pair{xb, -s}, {xb, hi + s}, {xl + w + 2 * t, hi + s}, {xl + w + 2 * t, -s},
                                     {xb, -s}})
            points.AddPos({X(px), Y(py)});
        maker.Rectangle(X(xb), Y(-s), X(xl + w + 2 * t), Y(hi + s), 0);
        maker.Hatch(points, 1, 0.4, Pi / 4);
        if (FInletHeadType == 1)
            maker.Line(X(xl + t), Y(h), X(xl + t + w), Y(h));
        const double y4 = Y(hi / 4);
        DrawDimensionLine(maker, X(xl + t), y4, X(xl + t + w), y4);
        maker.TextEx(1, DimensionText(w), X(xl + t + 3 * w / 4), y4 + 1, th, 0, 1, 0);
        // Wall and slab thickness are given once each, on the first and the last element. A single
        // element is both, so it gets both and no axis distance.
        if (i == 1) {
            const QString text = boxdraw::Whole(1000 * t);
            DrawDimensionLine(maker, X(xl), y4, X(xl + GetWallThickness()), y4);
            maker.TextEx(2, text, X(xl) - 1, y4 + 1, th, 0, 1, 0);
            maker.Line(X(xl), y4, X(xl) - maker.TextWidth(text) - 2, y4);
        }
        if (i == n) {
            const QString text = boxdraw::Whole(1000 * s);
            const double xs = X(xl + 3 * w / 4), y1 = Y(hi + s);
            DrawDimensionLine(maker, xs, Y(hi), xs, y1);
            maker.TextEx(0, text, xs - 1, y1 + 1, th, 90, 1, 0);
            maker.Line(xs, y1, xs, y1 + maker.TextWidth(text) + 1);
        } else {
            // The distance between the first and the last element's axes, level above the roof.
            const double y = Y(hi + s) + 5;
            // The ends lie on the hole axes, B - w - 2 * t apart: for the two holes above 4.7 -
            // 2.0 - 0.4 = 2.3.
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
        // The points are given for the right side; a sign of -1 mirrors them to the left.
        for (const auto& [x, d] : pts)
            list.AddPos(P(sign * x, d));
        maker.Polyline(list, true, 0);
        maker.Hatch(list, 1, 0.4, angle);
    };
    // The two side walls are 0.3 thick and start 0.02 below the slab. Their feet widen to 1.2,
    // from F - 0.7 to F + 0.5.
    for (double sign : {-1.0, 1.0})
        outline({{F, 0.02}, {F - 0.3, 0.02}, {F - 0.3, 2.52}, {F - 0.7, 2.72}, {F - 0.7, 3.02}, {F + 0.5, 3.02},
                 {F + 0.5, 2.72}, {F, 2.52}},
                sign, -Pi / 4);
    {
        TPosArray list;
        // The core fills the space between the walls and shares their inner faces, so these
        // figures must change with those above. Its hatch slants the other way to set it apart.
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
        // Half of the fill's contour, from the trench bottom up the slope and back down the wall
        // and foot. The lower slope has a run of 1.05 to a rise of 0.7, which is 1:1.5, and the
        // upper one 1.0 to 1.0, which is 1:1.
        const std::pair<double, double> half[] = {{F + 0.7, 3.12}, {F + 1.75, 2.42}, {F + 0.75, 1.42}, {F, 1.42},
                                                  {F, 2.52},       {F + 0.5, 2.72},  {F + 0.5, 3.02}};
        TPosArray fill;
        for (const auto& [x, d] : half)
            fill.AddPos(P(-x, d));
        // Running the right half backwards turns the two halves into one closed contour, with its
        // bottom at 3.12 and so 0.1 under the feet. The start index is the last point of half and
        // must follow its length.
        for (int32_t i = 6; i >= 0; --i)
            fill.AddPos(P(half[i].first, half[i].second));
        HatchConcrete(maker, fill);
    }
    {
        // At the feet's level the trench is 0.15 wider on each side than at its bottom, 0.1 * 1.5,
        // hence F + 0.85.
        const TCadPos a = P(-(F + 0.85), 3.02), b = P(F + 0.85, 3.02);
        maker.Line(a.X, a.Y, b.X, b.Y);
    }
    const double gentle = std::atan(2.0 / 3.0) * 180 / Pi;
    // The labels stand at the middles of the slopes: 2.77 lies halfway between 3.12 and 2.42, and
    // 1.92 between 2.42 and 1.42. The small offsets keep the text off the lines, and the angles
    // change sign from side to side to follow each slope.
    const double y15 = Y(-(s + 2.77)) - (th + 1) / 1.5, y1 = Y(-(s + 1.92)) + 1;
    maker.TextEx(1, QStringLiteral("1:1.5"), X(-(F + 1.225)) - (th + 1), y15, th, -gentle, 1, 0);
    maker.TextEx(1, QStringLiteral("1:1.5"), X(F + 1.225) + th + 1, y15, th, gentle, 1, 0);
    maker.TextEx(1, QStringLiteral("1:1"), X(-(F + 1.25)) - 1, y1, th, 45, 1, 0);
    maker.TextEx(1, QStringLiteral("1:1"), X(F + 1.25) + 1, y1, th, -45, 1, 0);
}
