// The base drawings of a variant on the drawing sheet: the longitudinal section along the pipe axis
// with its band table, the plan of the crossing, the frame of the inlet head facade, the frame of the
// cross-section and the pitching works tables. They draw what every culvert type shares (the ground
// and road lines, levels, dimensions, bands, frames and captions); each culvert type calls them first
// and adds its pipe, heads and foundation. Every drawing returns the rectangle it occupies (the point
// (Left, Top) when it has nothing to show), so that the sheet can place the next one beside it.
//
// Sheet units are millimetres; a drawing's scale 1:200 arrives as 0.005 and becomes 5 mm per metre.
// A model point (x, y) of the road cross-section lands at (X0 + kH x, Y0 + kV y).
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsLevelLabels.h"
#include "culverts/model/CulvertsLongSectionOrigin.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingSheet.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace levellabels;

void levellabels::DrawSectionLines(TDwgMaker& maker, const std::vector<TCadPos>& fg,
                                   const std::vector<TCadPos>& eg, double x0, double y0, double kh,
                                   double kv) {
    const TColorKeeper keep(maker);
    TPosArray line;
    for (const TCadPos& p : fg)
        line.AddPos({x0 + kh * p.X, y0 + kv * p.Y});
    maker.Color = 1;
    maker.Polyline(line, false, 0.2);
    line.Clear();
    for (const TCadPos& p : eg)
        line.AddPos({x0 + kh * p.X, y0 + kv * p.Y});
    maker.Color = 3;
    maker.Polyline(line, false, 0.2);
}

namespace {

constexpr double Pi = std::numbers::pi;

// The x where the line through P and Q meets the level line y = A + s x; Previous when the two are
// parallel within 0.00001 (a vertical segment meets it at its own x).
double MeetLevelLine(const TCadPos& p, const TCadPos& q, double a, double s, double previous) {
    if (q.X == p.X)
        return p.X;
    const double m = (q.Y - p.Y) / (q.X - p.X);
    if (std::fabs(m - s) < 0.00001)
        return previous;
    return (a - p.Y + m * p.X) / (m - s);
}

// Where the pitching at the left end reaches the level line y = A + s x on the design section: walking
// the segments from the left, the last one excluded, the first that holds the meeting point strictly
// between its ends; the last design point when none does.
TCadPos LeftPitchingTop(const std::vector<TCadPos>& fg, double a, double s) {
    double x = fg.front().X;
    for (size_t i = 0; i + 2 < fg.size(); ++i) {
        x = MeetLevelLine(fg[i], fg[i + 1], a, s, x);
        if (fg[i].X < x && x < fg[i + 1].X)
            return {x, a + s * x};
    }
    return fg.back();
}

// The same from the right end, the first segment excluded; the first design point when none holds it.
TCadPos RightPitchingTop(const std::vector<TCadPos>& fg, double a, double s) {
    double x = fg.back().X;
    for (size_t i = fg.size() - 1; i >= 2; --i) {
        x = MeetLevelLine(fg[i - 1], fg[i], a, s, x);
        if (fg[i - 1].X < x && x < fg[i].X)
            return {x, a + s * x};
    }
    return fg.front();
}

// The crossing angle in degrees and its cotangent, 0 at a square crossing. An angle whose sine
// vanishes (a pipe along the road) has no skew; it is drawn as a square crossing, as the pitching in
// plan draws it.
struct TPlanCrossing {
    double Deg = 90, Cot = 0;
    explicit TPlanCrossing(double angle) {
        if (std::isfinite(angle) && std::fabs(std::sin(angle * Pi / 180)) >= 1e-6)
            Deg = angle;
        Cot = CompareValue(Deg, 90) == 0 ? 0 : 1 / std::tan(Deg * Pi / 180);
    }
};

} // namespace

// ------------------------------------------------------------------------------ longitudinal section

void TCulvertVariant::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                      double scaleH, double scaleV) {
    rect = TCadFrame{left, top, left, top};
    TCulvert* culvert = GetCulvertObject();
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;
    const std::vector<TCadPos> fg = PointsOf(culvert->FgSection());
    const std::vector<TCadPos> eg = PointsOf(culvert->EgSection());
    const TCulvertPrecisions& prec = CulvertPrecisions();

    const double g = GetGradient(), s = g / 1000, k = std::sqrt(1 + s * s), c = GetChannel();
    const bool rising = g > 0;
    const double h = maker.TextHeight;

    // Extents in model units: the design section's levels, the pipe with its channel pitching (the
    // outlet's with three depths of its ending) and the existing ground.
    double yTop = fg.front().Y, yBot = fg.front().Y;
    for (const TCadPos& p : fg) {
        yTop = std::max(yTop, p.Y);
        yBot = std::min(yBot, p.Y);
    }
    const double outletPitching = GetOutChannelPitchingQuantity() + 3 * GetEndingQuantityA();
    const double inletPitching = GetInChannelPitchingArea();
    const double pl = rising ? outletPitching : inletPitching;
    const double pr = rising ? inletPitching : outletPitching;
    const double xl = -(GetInletEndOffset() + pl) / k, xr = (GetOutletEndOffset() + pr) / k;
    const double xMin = eg.empty() ? xl : std::min(xl, eg.front().X);
    const double xMax = eg.empty() ? xr : std::max(xr, eg.back().X);
    // The dimensions along the pipe hang from the foundation's bottom, or lower where the family's
    // foundation reaches deeper: the band table keeps its distance from them.
    const double foundation = GetFoundationBottomLevel() - (GetDimensionDepth() - GetFoundationDepth());
    yBot = std::min(yBot, foundation + s * (rising ? xl : xr));

    // The tops of the slope pitching on the design section; the left end is the outlet when the water
    // flows to -x.
    const double hl = rising ? GetOutSlopePitchingHeight() : GetInSlopePitchingHeight();
    const double hr = rising ? GetInSlopePitchingHeight() : GetOutSlopePitchingHeight();
    const TCadPos tl = LeftPitchingTop(fg, c + k * hl, s);
    const TCadPos tr = RightPitchingTop(fg, c + k * hr, s);

    const double kh = scaleH * 1000, kv = scaleV * 1000;
    const double x0 = left - kh * xMin + LongSectionMarginX + 10;
    const double y0 = top - kv * yTop - LongSectionMarginY - 10;
    auto sheet = [&](const TCadPos& p) { return TCadPos{x0 + kh * p.X, y0 + kv * p.Y}; };

    const QString caption = QStringLiteral("Продольный разрез по оси трубы. Масштаб: ") + ScaleText(kh) +
                            QStringLiteral("; ") + ScaleText(kv);
    Put(maker, 0, caption, left + (kh * (xMax - xMin) + LongSectionMarginX - maker.TextWidth(caption)) / 2,
        top - h - 5);

    DrawSectionLines(maker, fg, eg, x0, y0, kh, kv);

    // Levels: the road edges, the pitching top at the inlet, the heads, the foundations and the axis.
    const TCadPos leftEdge = culvert->GetLeftRoadEdge();
    const TCadPos sl = sheet(leftEdge);
    const QString h1 = LevelText(QStringLiteral("H1"), leftEdge.Y);
    LabelAbove(*this, maker, sl, -1, h1, sl.X - maker.TextWidth(h1) - 1);
    const TCadPos rightEdge = culvert->GetRightRoadEdge();
    const TCadPos sr = sheet(rightEdge);
    LabelAbove(*this, maker, sr, 1, LevelText(QStringLiteral("H2"), rightEdge.Y));

    const int d = int(SignOf(g));
    if (IsPitchingEnabled() && InSlopePitching() >= 0) {
        const double h3 = GetUpperTopLevel();
        LabelAbove(*this, maker, sheet({rising ? tr.X : tl.X, h3}), d, LevelText(QStringLiteral("H3"), h3));
    }
    const double h4 = GetUpperHeadLevel();
    const double x4 = rising ? (GetOutletEndOffset() - GetInletHeadSetback()) / k
                             : -(GetInletEndOffset() - GetInletHeadSetback()) / k;
    LabelAbove(*this, maker, sheet({x4, h4}), d, LevelText(QStringLiteral("H4"), h4));
    const double h6 = GetLowerHeadLevel();
    const double x6 = rising ? -(GetInletEndOffset() - GetOutletHeadSetback()) / k
                             : (GetOutletEndOffset() - GetOutletHeadSetback()) / k;
    LabelAbove(*this, maker, sheet({x6, h6}), -d, LevelText(QStringLiteral("H6"), h6));

    DrawLevelH7(maker, x0, y0, kh, kv);
    DrawLevelsH5H8(maker, x0, y0, kv);
    DrawLevelH9(maker, x0, y0, kh, kv);

    DrawDashDotLine(maker, x0, y0 + kv * yTop + 10, x0, y0 + kv * yBot + 10, 12, 6);

    // The road's half widths from each edge to the road axis.
    const auto axis =
        std::find_if(fg.begin(), fg.end(), [](const TCadPos& p) { return std::fabs(p.X) <= 0.00001; });
    if (axis == fg.end())
        throw Exception(culvertsmsg::BadDesignSection());
    const double ax = x0 + kh * axis->X;
    const double yd = y0 + kv * std::max(tl.Y, tr.Y) + 5;
    // Both halves stand on one line; the pipe and heads are drawn over it later, so the line is noted to
    // rise, extension lines following, over the outlines and texts its numbers or line would lie on.
    culvertsheet::TMovableDimension widths;
    auto halfWidth = [&](const TCadPos& at, double metres) {
        widths.Extensions.push_back(maker.Line(at.X, at.Y, at.X, yd));
        DrawDimensionLine(maker, at.X, yd - 1, ax, yd - 1);
        for (TDwgLine* line : LastLines(maker, 3))
            widths.Lines.push_back(line);
        widths.Texts.push_back(Put(maker, 1, Millimetres(metres), (at.X + ax) / 2, yd));
    };
    halfWidth(sl, axis->X - leftEdge.X);
    halfWidth(sr, rightEdge.X - axis->X);
    culvertsheet::NoteDimension(maker, widths);

    // Dimensions along the pipe under its foundation: the chain of heads and half lengths, the length
    // between the heads and the total length. They hang from the depth the variant gives for them, while
    // a family draws its foundation, steps and beds after them: their numbers are set clear of those
    // outlines once the view is drawn.
    const int32_t chainFirst = maker.Block ? maker.Block->Entities().Count() : 0;
    CalcSlopeGeometry(maker, x0, y0, kh, kv);
    const double depth = GetDimensionDepth();
    auto foot = [&](double p) { return sheet({(p + depth * s) / k, c + (s * p - depth) / k}); };
    const double pL = -GetInletEndOffset() + (rising ? GetOutletHeadLength() : GetInletHeadLength());
    const double pR = GetOutletEndOffset() - (rising ? GetInletHeadLength() : GetOutletHeadLength());
    DimensionAlongPipe(*this, maker, s, foot(pL), foot(pR), pR - pL, 15);
    DimensionAlongPipe(*this, maker, s, foot(-GetInletEndOffset()), foot(GetOutletEndOffset()),
                       GetTotalLength(), 45);
    culvertsheet::NoteDimensionNumbers(maker, chainFirst, maker.Block ? maker.Block->Entities().Count() : 0);

    if (IsPitchingEnabled()) {
        // The pitching's numbers are drawn before the heads and links that may run through them: they are
        // set clear of those once the view is drawn.
        const int32_t pitchingFirst = maker.Block ? maker.Block->Entities().Count() : 0;
        DrawChannelPitchingInLongSection(maker, x0, y0, kh, kv);
        DrawSlopePitchingInLongSection(maker, x0, y0, kh, kv);
        culvertsheet::NoteDimensionNumbers(maker, pitchingFirst, maker.Block ? maker.Block->Entities().Count() : 0);
    }

    // The band table: its frame with the row captions, then the rows.
    const double yT = top - kv * (yTop - yBot) - LongSectionMarginY - 60;
    const double xR = left + kh * (xMax - xMin) + LongSectionMarginX + 30;
    const TBandTable band =
        DrawBandFrame(maker, h, left, yT, xR, LongSectionMarginX,
                      [&](const QString& caption, double x, double y) { Put(maker, 0, caption, x, y); });
    const auto& rows = band.Rows;
    const auto& rowTops = band.Tops;

    // Row 1: the gradient between the ends of the channel pitching. The ends follow the pipe's inlet
    // side as the drawing's extents do: with a zero gradient the inlet is on the left.
    {
        const double top1 = rowTops[0], bottom1 = top1 - rows[0].Height;
        const double xa = x0 - kh * (GetInletEndOffset() + pl), xb = x0 + kh * (GetOutletEndOffset() + pr);
        maker.Line(xa, top1, xa, bottom1);
        maker.Line(xb, top1, xb, bottom1);
        if (g >= 0)
            maker.Line(xa, bottom1, xb, top1);
        else
            maker.Line(xa, top1, xb, bottom1);
        Put(maker, 2, Rounded(g, prec.GradePrec), xb - 5, top1 - h - 5);
    }
    // Rows 2 and 4: a tick at each point and the distances between them.
    auto distances = [&](const std::vector<TCadPos>& points, double rowTop, double height) {
        for (size_t i = 0; i < points.size(); ++i) {
            const double x = x0 + kh * points[i].X;
            maker.Line(x, rowTop, x, rowTop - height);
            if (i > 0)
                Put(maker, 1, Rounded(points[i].X - points[i - 1].X, prec.DistPrec),
                    x0 + kh * (points[i].X + points[i - 1].X) / 2, rowTop - h - 5);
        }
    };
    distances(fg, rowTops[1], rows[1].Height);
    // Row 3: the design level left of each tick and the pipe bottom there in parentheses right of it.
    {
        const double mid = rowTops[2] - rows[2].Height / 2;
        for (const TCadPos& p : fg) {
            const double x = x0 + kh * p.X;
            Put(maker, 1, Rounded(p.Y, prec.ElevPrec), x - 2.5, mid, 90);
            Put(maker, 1, QLatin1Char('(') + Rounded(c + s * p.X, prec.ElevPrec) + QLatin1Char(')'),
                x + h + 2.5, mid, 90);
        }
    }
    distances(eg, rowTops[3], rows[3].Height);
    // Row 5: the ground levels, centred on their ticks.
    {
        const double mid = rowTops[4] - rows[4].Height / 2;
        for (const TCadPos& p : eg)
            Put(maker, 1, Rounded(p.Y, prec.ElevPrec), x0 + kh * p.X + h / 2, mid, 90);
    }

    rect = TCadFrame{left, top - kv * (yTop - yBot) - LongSectionMarginY - 13 * h - 130, xR, top};
}

// ------------------------------------------------------------------------------------------ plan

void TCulvertVariant::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH,
                               double scaleV, TCadFrame& rect) {
    using pitchingsheet::Fillable;
    TCulvert* culvert = GetCulvertObject();
    const std::vector<TCadPos> eg = culvert ? PointsOf(culvert->EgSection()) : std::vector<TCadPos>{};
    const double kh = scaleH * 1000, kv = scaleV * 1000, h = maker.TextHeight;
    const TPlanCrossing crossing(culvert ? culvert->Angle() : 90.0);
    const double a = crossing.Deg, cot = crossing.Cot;
    const bool rising = GetGradient() > 0;

    // Along the pipe: the pipe with its channel pitching (the outlet's with three depths of its ending)
    // and the existing ground.
    const double outletPitching = GetOutChannelPitchingQuantity() + 3 * GetEndingQuantityA();
    const double inletPitching = GetInChannelPitchingArea();
    const double el = GetInletEndOffset() + (rising ? outletPitching : inletPitching);
    const double er = GetOutletEndOffset() + (rising ? inletPitching : outletPitching);
    const double length =
        std::max(el, eg.empty() ? el : -eg.front().X) + std::max(er, eg.empty() ? er : eg.back().X);

    // Across it: the widest of the pitching, the ending and the heads, and at a skewed crossing room
    // for the slope pitching.
    const bool corrugated = Construction() && Construction()->IsCorrugated();
    const double wMax = std::max(GetInSlopePitchingArea(), GetOutSlopePitchingArea());
    double skew = 0;
    if (std::fabs(a - 90) >= 20) {
        if (corrugated) {
            skew = 3 * wMax;
        } else {
            double dMax = 0;
            for (uint8_t side = 0; side < 2; ++side) {
                TCadPos pa, pb, pc;
                GetPipeEndAtSide(pa, pb, pc, side);
                dMax = std::max(dMax, std::fabs(pc.X - pb.X));
            }
            skew = 2 * ((wMax / 2 + dMax) / std::fabs(cot) +
                        std::max(GetInletHeadSetback(), GetOutletHeadSetback()));
        }
    }
    const double width = std::max({GetInChannelPitchingLength(), GetOutChannelPitchingArea(),
                                   GetEndingQuantityC(), GetInletHeadWidth(), GetOutletHeadWidth(), skew});

    rect = TCadFrame{left, top - kv * width - PlanMarginY - 15, left + kh * length + LongSectionMarginX + 20,
                     top};
    const double x0 = left - kh * std::min(-el, eg.empty() ? -el : eg.front().X) + LongSectionMarginX + 10;
    const double y0 = top - PlanMarginY - kv * width / 2;

    // The pipe axis and the road axis through the culvert axis point, inclined by the crossing angle.
    const double dxRoad = kh * width * cot / 2, dyRoad = kv * width / 2;
    DrawDashDotLine(maker, x0 - kh * el - 15, y0, x0 + kh * er + 15, y0, 12, 6);
    DrawDashDotLine(maker, x0 + dxRoad, y0 - dyRoad, x0 - dxRoad, y0 + dyRoad, 12, 6);

    // The total length above the plan, from the half head widths at the pipe ends.
    if (withTitle) {
        const double xa = x0 - kh * GetInletEndOffset(), xb = x0 + kh * GetOutletEndOffset();
        const double wa = rising ? GetOutletHeadWidth() : GetInletHeadWidth();
        const double wb = rising ? GetInletHeadWidth() : GetOutletHeadWidth();
        const double yLine = y0 + dyRoad + 10;
        maker.Line(xa, y0 + kv * wa / 2, xa, yLine + 1);
        maker.Line(xb, y0 + kv * wb / 2, xb, yLine + 1);
        DrawDimensionLine(maker, xa, yLine, xb, yLine);
        Put(maker, 1, IntToStr(Round(GetTotalLength() * 1000)), (xa + xb) / 2, yLine + 1);
    }

    // The road edges, parallel to the road axis, with the embankment slope hatched between each edge
    // and the end of the slope pitching.
    if (culvert) {
        const double hatchAngle = (90 - a) * Pi / 180;
        TPosArray strip;
        auto hatchStrip = [&](double xFrom, double xTo, double scale) {
            strip.Clear();
            strip.AddPos({xFrom + dxRoad, y0 - dyRoad});
            strip.AddPos({xFrom - dxRoad, y0 + dyRoad});
            strip.AddPos({xTo - dxRoad, y0 + dyRoad});
            strip.AddPos({xTo + dxRoad, y0 - dyRoad});
            if (Fillable(strip))
                maker.Hatch(strip, 1, scale, hatchAngle);
        };
        for (uint8_t side = 0; side < 2; ++side) {
            const double out = side == 0 ? -1 : 1; // away from the axis
            const TCadPos edge = side == 0 ? culvert->GetLeftRoadEdge() : culvert->GetRightRoadEdge();
            const double xe = x0 + kh * edge.X;
            maker.Line(xe + dxRoad, y0 - dyRoad, xe - dxRoad, y0 + dyRoad);
            TCadPos pa, pb, pc;
            GetPipeEndAtSide(pa, pb, pc, side);
            double e = x0 + kh * pa.X;
            if (corrugated)
                e += out * kh * std::fabs(cot) * wMax / 2;
            if (out * (e - xe) > 15) {
                const double inner = e - out * 15;
                hatchStrip(xe, inner, 5.0);
                hatchStrip(xe, (xe + inner) / 2, 2.5);
            }
        }
    }

    DrawPlanPitching(maker, withTitle, x0, y0, kh, kv);

    if (withTitle)
        Put(maker, 1, QStringLiteral("План ") + ScaleText(kh) + QStringLiteral("; ") + ScaleText(kv),
            (rect.Left + rect.Right) / 2, top - h - 5);
}

// ------------------------------------------------------------------------------ facade and section

void TCulvertVariant::DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                      double scale) {
    const double k = scale * 1000, h = maker.TextHeight;
    rect = TCadFrame{left, top - k * (GetWallThickness() + GetInletStructureHeight()) - 2 * FacadeMarginY,
                     left + k * GetInletHeadWidth() + 2 * FacadeMarginX, top};
    const double middle = (rect.Left + rect.Right) / 2;
    Put(maker, 1, QStringLiteral("Фасад входного оголовка ") + ScaleText(k), middle, top - h - 2);
    Put(maker, 1, QStringLiteral("(насыпь не указана)"), middle, top - 2 * h - 5);

    // The ground line with a hatched band 4 mm deep under it.
    const double yg = rect.Bottom + k * GetWallThickness() + FacadeMarginY;
    maker.Line(rect.Left, yg, rect.Right, yg);
    TPosArray band;
    band.AddPos({rect.Left, yg});
    band.AddPos({rect.Right, yg});
    band.AddPos({rect.Right, yg - 4});
    band.AddPos({rect.Left, yg - 4});
    if (pitchingsheet::Fillable(band))
        maker.Hatch(band, 4, 0.6, Pi / 4);
}

void TCulvertVariant::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                       double scale) {
    const double k = scale * 1000, h = maker.TextHeight;
    // The structure and its foundation at the drawing's scale, as the facade takes its heights.
    rect = TCadFrame{left,
                     top - k * (GetInletStructureHeight() + GetFoundationDepth()) - 2 * CrossSectionMarginY,
                     left + k * GetInletHeadWidth() + 2 * CrossSectionMarginX, top};
    const double middle = (rect.Left + rect.Right) / 2;
    Put(maker, 1, QStringLiteral("Поперечный разрез"), middle, top - h - 2);
    Put(maker, 1, ScaleText(k), middle, top - 2 * h - 5);
}

// ---------------------------------------------------------------------------- pitching works tables

void TCulvertVariant::DrawPitchingWorksTable(TDwgMaker& maker, TCadFrame& rect, double left, double top) {
    rect = TCadFrame{left, top, left, top};
    // Without pitching there is nothing to show, and a variant without construction has no structure
    // to lay the record out by.
    if (InSlopePitching() < 0 && InChannelPitching() < 0 && OutSlopePitching() < 0 &&
        OutChannelPitching() < 0)
        return;
    const QString structure = GetPitchingWorksStructure();
    if (structure.isEmpty())
        return;
    TArray table(FieldListRecSize(structure), nullptr);
    table.SetRecStructure(structure);
    FillPitchingWorks(table);
    if (table.RowCount() == 0)
        return;

    double y = top, right = left;
    // The right edge of everything drawn, the ending table included.
    double drawn = left;
    TCadFrame extents;
    auto draw = [&](const QString& templateFile, bool widens) {
        // An outlet channel without an ending (rock fill, plates ГП) has no ending template: no table.
        if (templateFile.isEmpty())
            return;
        DrawTable(maker, templateFile, left, y, QString(), table, extents);
        y = extents.Bottom;
        if (widens)
            right = std::max(right, extents.Right);
        drawn = std::max(drawn, extents.Right);
    };
    if (InSlopePitching() >= 0)
        draw(GetInSlopePitchingTemplate(), true);
    if (InChannelPitching() >= 0)
        draw(GetInChannelPitchingTemplate(), true);
    if (OutSlopePitching() >= 0)
        draw(GetOutSlopePitchingTemplate(), true);
    if (OutChannelPitching() >= 0)
        draw(GetOutChannelPitchingTemplate(), true);
    draw(GetPitchingTotalTemplate(), true);
    if (OutChannelPitching() >= 0)
        draw(GetPitchingEndingTemplate(), false);

    // The caption is centred over the zone and total tables, or starts at their left edge when it is
    // the wider; the reported rectangle holds it and the ending table too, which may be the wider.
    const QString caption = QStringLiteral("Таблица объемов работ для укреплений");
    const double half = maker.TextWidth(caption) / 2, centre = std::max((left + right) / 2, left + half);
    Put(maker, 1, caption, centre, top - maker.TextHeight);
    rect = TCadFrame{left, y, std::max({right, drawn, centre + half}), top};
}

TCadPos LongSectionOrigin(TCulvertVariant& variant, const TCadFrame& rect, double kx, double ky) {
    const TCulvert& culvert = *variant.GetCulvertObject();
    const double s = variant.GetGradient() / 1000, p = std::sqrt(1 + s * s);
    const double e = s > 0 ? -(variant.GetInletEndOffset() + variant.GetOutChannelPitchingQuantity() +
                               3 * variant.GetEndingQuantityA())
                           : -(variant.GetInletEndOffset() + variant.GetInChannelPitchingArea());
    double xmin = e / p;
    if (culvert.EgSection().RowCount() > 0)
        xmin = std::min(xmin, culvert.EgSection().GetPoint(0).X);
    double zmax = culvert.FgSection().GetPoint(0).Y;
    for (int32_t k = 1; k < culvert.FgSection().RowCount(); ++k)
        zmax = std::max(zmax, culvert.FgSection().GetPoint(k).Y);
    return {rect.Left - xmin * kx + variant.LongSectionMarginX + 10,
            rect.Top - zmax * ky - variant.LongSectionMarginY - 10};
}
