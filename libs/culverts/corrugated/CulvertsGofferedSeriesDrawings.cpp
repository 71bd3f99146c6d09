// The sheet drawings of the corrugated pipes of series 187 and 114: the pipe link by link in the long
// section and in plan over the corrugated base's views, and the flat-cushion cross-section of series 114.
#include "culverts/corrugated/CulvertsGofferedSeriesDrawings.h"
#include "culverts/corrugated/CulvertsGofferedLinkSteps.h"

#include "culverts/corrugated/CulvertsGofferedRoundCulvert114.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvert187.h"
#include "culverts/model/CulvertsTextClearance.h"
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
// The most points one outline piece (a cut's ellipse, a pipe's arc) is drawn with, so that no value makes
// a drawing grow without bound.
constexpr int64_t MaxOutlinePoints = 100000;

bool Finite(const TCadPos& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// A line between two sheet points; nothing when either is not a finite point.
void SafeLine(TDwgMaker& maker, const TCadPos& a, const TCadPos& b) {
    if (Finite(a) && Finite(b))
        maker.Line(a.X, a.Y, b.X, b.Y);
}

double SafeSqrt(double x) {
    return x > 0 ? std::sqrt(x) : 0.0;
}

// The run along the pipe of a cut Height (m) high through the end whose slope line is Line, the pipe
// falling I: (i·dy + dx)·h / (dy − i·dx). A slope line parallel to the pipe raises.
double BevelRun(const TSegment2D& line, double i, double height) {
    const double dx = std::fabs(line.P2.X - line.P1.X);
    const double dy = std::fabs(line.P2.Y - line.P1.Y);
    const double across = dy - i * dx;
    if (!(std::fabs(across) > 1e-9))
        throw Exception(culvertsmsg::BadDesignSection());
    return (i * dy + dx) * height / across;
}

// The first point's x of the existing ground section; +inf without one.
double FirstGroundX(const TCulvert* culvert) {
    if (!culvert || culvert->EgSection().RowCount() == 0)
        return std::numeric_limits<double>::infinity();
    return culvert->EgSection().GetPoint(0).X;
}

// A whole number of millimetres as the sheet writes it; empty for a value that is not a finite number.
QString Millimetres(double value) {
    if (!(std::fabs(value) < 1e15))
        return {};
    return QString::number(int64_t(std::llround(value)));
}

// A centred text of the builder's height; nothing for an empty text or a point that is not finite.
void Centred(TDwgMaker& maker, const QString& text, double x, double y, double angleDeg) {
    if (!text.isEmpty() && std::isfinite(x) && std::isfinite(y))
        maker.TextEx(1, text, x, y, maker.TextHeight, angleDeg, 1, 0);
}

// The sheet frame of the long section: a point at axial distance U from the culvert's origin and V above
// the invert.
struct TPipeFrame {
    double X0, Y0, Hs, Vs, I, K, Channel;
    TCadPos At(double u, double v) const {
        return {X0 + Hs * (u - v * I) / K, Y0 + Vs * (Channel + (u * I + v) / K)};
    }
};

// The open outline of a skewed cut in plan from (U0, E − Half) round to (U0, E + Half), its apex at
// U0 + Dir·Run on the axis E; Steps chords a side (0: the chord between the ends). Point (u, e) on the
// sheet is Plan(u, e).
template <typename TPlan>
void DrawCutOutline(TDwgMaker& maker, const TPlan& plan, double u0, double dir, double run, double e, double half,
                    int64_t steps) {
    TPosArray points;
    auto add = [&](double w, double side) {
        points.AddPos(plan(u0 + dir * run * w, e + side * SafeSqrt(std::fabs(1 - w * w)) * half));
    };
    if (steps <= 0) {
        points.AddPos(plan(u0, e - half));
        points.AddPos(plan(u0, e + half));
    } else {
        for (int64_t s = 0; s <= steps; ++s)
            add(double(s) / double(steps), -1);
        for (int64_t s = steps - 1; s >= 0; --s)
            add(double(s) / double(steps), 1);
    }
    for (int32_t k = 0; k < points.RowCount(); ++k)
        if (!Finite(points.GetPos(k)))
            return;
    maker.Polyline(points, false, 0);
}

// Steps a side of the cut outline: Round(run × 10 × hs), kept to the outline limit, 0 when it is not a
// positive finite number.
int64_t CutSteps(double run, double hs) {
    const double steps = std::round(run * 10 * hs);
    if (!(steps > 0))
        return 0;
    return int64_t(std::min(steps, double(MaxOutlinePoints)));
}

} // namespace

// ------------------------------------------------------------------------------------------- marks

QString TGofferedSeriesRoundCulvertVariant::LinkMark(const QString& sheetMark, double length) {
    QString mark = sheetMark;
    mark.chop(1);
    const double tenths = std::trunc(length * 10);
    if (std::fabs(tenths) < 1e15)
        mark += QString::number(int64_t(tenths));
    return mark;
}

void TGofferedSeriesRoundCulvertVariant::DrawMarkLeader(TDwgMaker& maker, const QString& mark, double xa, double ya,
                                                        double hs, double vs, bool leftwards) {
    const double sign = leftwards ? -1 : 1;
    const TCadPos anchor{xa, ya};
    TCadPos knee{xa + sign * hs, ya + vs};
    TCadPos end{knee.X + sign * (maker.TextWidth(mark) + 2), knee.Y};
    if (!Finite(anchor) || !Finite(knee) || !Finite(end))
        return;
    // A mark that would fall on one written before it (the joint's beside an end link's) takes its knee
    // and shelf the least way clear of it; the leader still runs from the anchor to the knee.
    const double left = std::min(knee.X, end.X) + 1;
    const TCadPos m = gofferedsheet::ClearOfTexts(
        maker, TCadFrame{left, knee.Y + 1, left + culvertsheet::MeasuredTextWidth(maker, mark), knee.Y + 1 + maker.TextHeight});
    knee = {knee.X + m.X, knee.Y + m.Y};
    end = {end.X + m.X, end.Y + m.Y};
    maker.Line(anchor.X, anchor.Y, knee.X, knee.Y);
    maker.Line(knee.X, knee.Y, end.X, end.Y);
    maker.Text(mark, std::min(knee.X, end.X) + 1, knee.Y + 1);
}

// --------------------------------------------------------------------------------- long section

void TGofferedSeriesRoundCulvertVariant::DrawLinkSection(TDwgMaker& maker, const QString& mark, double xs, double ys,
                                                         double hs, double vs, double i, double t, double length,
                                                         double d) {
    const double k = std::sqrt(1 + i * i);
    auto at = [&](double du, double v) { return TCadPos{xs + hs * (du - v * i) / k, ys + vs * (du * i + v) / k}; };
    const TCadPos b0 = at(0, 0), b1 = at(length, 0), t0 = at(0, d), t1 = at(length, d);
    DrawCorrugatedWall(maker, 1, b0.X, b0.Y, b1.X, b1.Y, hs, vs, t);
    DrawCorrugatedWall(maker, -1, t0.X, t0.Y, t1.X, t1.Y, hs, vs, t);
    SafeLine(maker, b0, t0);
    SafeLine(maker, b1, t1);
    if (!mark.isEmpty()) {
        const TCadPos middle = at(length / 2, d);
        DrawMarkLeader(maker, mark, middle.X, middle.Y, hs, vs, true);
    }
}

void TGofferedSeriesRoundCulvertVariant::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                         double scaleH, double scaleV) {
    const TViewTextClearance clearance(maker, rect);
    TCulvert* culvert = GetCulvertObject();
    // Without a design section there is no section to draw, the base's included.
    if (!culvert || culvert->FgSection().RowCount() == 0) {
        rect = TCadFrame{left, top, left, top};
        return;
    }
    TCustomGofferedRoundCulvertVariant::DrawLongSection(maker, rect, left, top, scaleH, scaleV);

    const double hs = scaleH * 1000, vs = scaleV * 1000;
    const double i = GetGradient() / 1000;
    const double k = std::sqrt(1 + i * i);
    const double origin = i > 0 ? -(GetInletEndOffset() + GetOutChannelPitchingQuantity() + 3 * GetEndingQuantityA())
                                : -(GetInletEndOffset() + GetInChannelPitchingArea());
    double highest = -std::numeric_limits<double>::infinity();
    for (int32_t p = 0; p < culvert->FgSection().RowCount(); ++p)
        highest = std::max(highest, culvert->FgSection().GetPoint(p).Y);
    const TPipeFrame f{rect.Left - std::min(FirstGroundX(culvert), origin / k) * hs + LongSectionMarginX + 10,
                       rect.Top - highest * vs - LongSectionMarginY - 10,
                       hs,
                       vs,
                       i,
                       k,
                       GetChannel()};

    const double d = FHoleHeight;
    const double t = GetWallThickness();
    const double a = GetEndAllowance();
    const double u0 = -GetInletEndOffset();
    const double lt = GetTotalLength();
    const double hl = HeadRow().Metres(20);
    // The left end carries the outlet's end type when the pipe rises to the right (or lies level).
    const int32_t leftType = GetGradient() >= 0 ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = GetGradient() >= 0 ? FInletHeadType : FOutletHeadType;
    const bool leftSkewed = IsBevelledEnd(leftType), rightSkewed = IsBevelledEnd(rightType);

    // The level line inside the pipe, drawn from where a skewed end's cut reaches its height.
    TCadPos from = f.At(u0, hl), to = f.At(u0 + lt, hl);
    if (leftSkewed && hl >= 0.5)
        from = f.At(u0 + BevelRun(GetInletSlope(), i, hl - 0.5), hl);
    if (rightSkewed && hl >= 0.5)
        to = f.At(u0 + lt - BevelRun(GetOutletSlope(), i, hl - 0.5), hl);
    SafeLine(maker, from, to);

    const TCulvertSegments& segments = FSegments;
    if (segments.empty() || segments[0].Count < 1)
        return;
    const int32_t g = segments.size() >= 2 ? 2 : 1;
    const int32_t p = segments[0].Count;
    const double s1 = segments[0].Length;
    const double s2 = g == 2 ? segments[1].Length : s1;
    TLibraryRow sheet(Offsets().SheetSize);
    FindSheetRecord(IsBevelledEnd(FInletHeadType) ? FInletHeadType : FOutletHeadType, sheet);
    const QString middleMark = MarkAt(sheet, Offsets().SheetMiddle);
    const QString jointMark = MarkAt(sheet, Offsets().SheetJoint);
    const QString endMark = MarkAt(sheet, Offsets().SheetEnd);

    auto wall = [&](int32_t side, const TCadPos& from, const TCadPos& to) {
        DrawCorrugatedWall(maker, side, from.X, from.Y, to.X, to.Y, hs, vs, t);
    };
    auto straight = [&](double u, double length, const QString& mark) {
        const TCadPos start = f.At(u, 0);
        DrawLinkSection(maker, mark, start.X, start.Y, hs, vs, i, t, length, d);
    };
    // A skewed end link of Length from U, its cut at the left end: from 0.5 m above the invert up to the
    // crown at the cut's run.
    auto bevelLeft = [&](double u, double length, bool withMark) {
        const double run = BevelRun(GetInletSlope(), i, d - 0.5);
        wall(1, f.At(u, 0), f.At(u + length, 0));
        wall(-1, f.At(u + run, d), f.At(u + length, d));
        SafeLine(maker, f.At(u, 0), f.At(u, 0.5));
        SafeLine(maker, f.At(u, 0.5), f.At(u + run, d));
        SafeLine(maker, f.At(u + length, 0), f.At(u + length, d));
        if (withMark) {
            const TCadPos middle = f.At(u + (run + length) / 2, d);
            DrawMarkLeader(maker, LinkMark(endMark, s1), middle.X, middle.Y, hs, vs, true);
        }
    };
    auto bevelRight = [&](double u, double length, bool withMark) {
        const double run = BevelRun(GetOutletSlope(), i, d - 0.5);
        wall(1, f.At(u, 0), f.At(u + length, 0));
        wall(-1, f.At(u, d), f.At(u + length - run, d));
        SafeLine(maker, f.At(u + length, 0), f.At(u + length, 0.5));
        SafeLine(maker, f.At(u + length - run, d), f.At(u + length, 0.5));
        SafeLine(maker, f.At(u, 0), f.At(u, d));
        if (withMark) {
            const TCadPos middle = f.At(u + (length - run) / 2, d);
            DrawMarkLeader(maker, LinkMark(endMark, length), middle.X, middle.Y, hs, vs, false);
        }
    };
    auto joint = [&](double u) {
        for (double side : {-0.5, 0.5}) {
            const TCadPos bottom = f.At(u + side * a, 0), crown = f.At(u + side * a, d);
            DrawDashedLine(maker, bottom.X, bottom.Y, crown.X, crown.Y, 2, 1);
        }
    };

    if (g == 1 && p == 1) {
        if (IsBevelledEnd(FInletHeadType)) {
            if (i > 0)
                bevelRight(u0, s1, true);
            else
                bevelLeft(u0, s1, true);
        } else {
            straight(u0, s1, QString());
        }
        return;
    }
    double u = u0;
    if (leftSkewed)
        bevelLeft(u, s1, true);
    else
        straight(u, s1, QString());
    u += s1;
    joint(u);
    const TCadPos jointTop = f.At(u, d);
    DrawMarkLeader(maker, jointMark, jointTop.X, jointTop.Y, hs, vs, true);
    for (int32_t j = 3 - g; j <= p - 1; ++j) {
        straight(u, s1, j == 2 ? LinkMark(middleMark, s1) : QString());
        u += s1;
        joint(u);
    }
    if (g == 2 || p > 1) {
        const double length = g == 2 ? s2 : s1;
        if (rightSkewed)
            bevelRight(u, length, !leftSkewed);
        else
            straight(u, length, QString());
    }
}

// ----------------------------------------------------------------------------------------------- plan

void DrawSeriesLinkPlan(TCustomGofferedRoundCulvertVariant& variant, TDwgMaker& maker, int32_t n, double xs,
                        double yc, double hs, double vs, double i, double length, double jz, double dx, double as,
                        bool jointStart, bool jointEnd) {
    const double k = std::sqrt(1 + i * i);
    auto plan = [&](double u, double e) { return TCadPos{xs + hs * u / k, yc - vs * e}; };
    for (int32_t j = 0; j < n; ++j) {
        const double ej = as * (2 * j - n + 1) / 2;
        const TCadPos a0 = plan(0, ej + dx / 2), a1 = plan(length, ej + dx / 2);
        const TCadPos b0 = plan(0, ej - dx / 2), b1 = plan(length, ej - dx / 2);
        variant.DrawCorrugatedWall(maker, 1, a0.X, a0.Y, a1.X, a1.Y, hs, vs, 0);
        variant.DrawCorrugatedWall(maker, -1, b0.X, b0.Y, b1.X, b1.Y, hs, vs, 0);
        auto across = [&](double u, bool dashed) {
            const TCadPos p = plan(u, ej + dx / 2), q = plan(u, ej - dx / 2);
            if (dashed)
                DrawDashedLine(maker, p.X, p.Y, q.X, q.Y, 2, 1);
            else
                SafeLine(maker, p, q);
        };
        if (jointStart) {
            across(0, true);
            across(jz / 2, false);
        } else {
            across(0, false);
        }
        if (jointEnd) {
            across(length, true);
            across(length - jz / 2, false);
        } else {
            across(length, false);
        }
    }
}

void DrawLinkPlan187(TCustomGofferedRoundCulvertVariant& variant, TDwgMaker& maker, int32_t n, double xs, double yc,
                     double hs, double vs, double i, double length, double jz, double dx, double as, bool jointStart,
                     bool jointEnd) {
    DrawSeriesLinkPlan(variant, maker, n, xs, yc, hs, vs, i, length, jz, dx, as, jointStart, jointEnd);
}

void DrawLinkPlan114(TCustomGofferedRoundCulvertVariant& variant, TDwgMaker& maker, int32_t n, double xs, double yc,
                     double hs, double vs, double i, double length, double jz, double dx, double as, bool jointStart,
                     bool jointEnd) {
    DrawSeriesLinkPlan(variant, maker, n, xs, yc, hs, vs, i, length, jz, dx, as, jointStart, jointEnd);
}

void TGofferedSeriesRoundCulvertVariant::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top,
                                                  double scaleH, double scaleV, TCadFrame& rect) {
    // Once this plan is done its texts are set clear and the frame grows to hold the pitching, berms and
    // pipes drawn beyond it.
    const TViewTextClearance clearance(maker, rect);
    TCustomGofferedRoundCulvertVariant::DrawPlan(maker, withTitle, left, top, scaleH, scaleV, rect);
    const TCulvertSegments& segments = FSegments;
    if (segments.empty() || segments[0].Count < 1)
        return;
    const double hs = scaleH * 1000, vs = scaleV * 1000;
    const double origin = GetGradient() > 0
                              ? -(GetInletEndOffset() + GetOutChannelPitchingQuantity() + 3 * GetEndingQuantityA())
                              : -(GetInletEndOffset() + GetInChannelPitchingArea());
    double xs = rect.Left - std::min(FirstGroundX(GetCulvertObject()), origin) * hs + LongSectionMarginX + 10 -
                hs * GetInletEndOffset();
    const double yc = (rect.Bottom + top - PlanMarginY + 15) / 2;
    const int32_t n = FHoleCount;
    const double d = FHoleHeight;
    const double outer = d + 2 * GetWallThickness();
    const double a = GetEndAllowance();
    const double as = HeadRow().Metres(Offsets().AxisSpacing);
    const int32_t g = segments.size() >= 2 ? 2 : 1;
    const int32_t p = segments[0].Count;
    const double s1 = segments[0].Length;
    const double s2 = g == 2 ? segments[1].Length : s1;
    const int32_t leftType = GetGradient() >= 0 ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = GetGradient() >= 0 ? FInletHeadType : FOutletHeadType;

    auto link = [&](double length, double jz, bool jointStart, bool jointEnd) {
        DrawSeriesLinkPlan(*this, maker, n, xs, yc, hs, vs, 0, length, jz, outer, as, jointStart, jointEnd);
    };
    // A skewed end link of Length in plan, its cut at the left end (Dir +1, U at 0) or the right one (Dir
    // −1, U at the link's end), the slope line Line; the joint at its other end when Joint.
    auto bevel = [&](double length, bool leftEnd, bool joint) {
        const TSegment2D line = leftEnd ? GetInletSlope() : GetOutletSlope();
        const double e0 = SafeSqrt(0.5 * d - 0.25);
        const double t1 = BevelRun(line, 0, (d - 1) / 2);
        const double t2 = BevelRun(line, 0, d / 2);
        const double dir = leftEnd ? 1 : -1;
        const double cut = leftEnd ? 0 : length;
        const double other = leftEnd ? length : 0;
        auto plan = [&](double u, double e) { return TCadPos{xs + hs * u, yc - vs * e}; };
        auto wall = [&](int32_t side, const TCadPos& from, const TCadPos& to) {
            DrawCorrugatedWall(maker, side, from.X, from.Y, to.X, to.Y, hs, vs, 0);
        };
        for (int32_t j = 0; j < n; ++j) {
            const double ej = as * (2 * j - n + 1) / 2;
            SafeLine(maker, plan(cut, ej - e0), plan(cut, ej + e0));
            wall(1, plan(cut, ej + e0), plan(cut + dir * t1, ej + outer / 2));
            wall(-1, plan(cut, ej - e0), plan(cut + dir * t1, ej - outer / 2));
            DrawCutOutline(maker, plan, cut + dir * t1, dir, t2, ej, outer / 2, CutSteps(t2, hs));
            wall(1, plan(cut + dir * t1, ej + outer / 2), plan(other, ej + outer / 2));
            wall(-1, plan(cut + dir * t1, ej - outer / 2), plan(other, ej - outer / 2));
            auto across = [&](double u, bool dashed) {
                const TCadPos p = plan(u, ej + outer / 2), q = plan(u, ej - outer / 2);
                if (dashed)
                    DrawDashedLine(maker, p.X, p.Y, q.X, q.Y, 2, 1);
                else
                    SafeLine(maker, p, q);
            };
            if (joint) {
                // The joint's end line, and its solid line a/2 inside this link.
                across(other, true);
                across(other - dir * a / 2, false);
            } else {
                across(other, false);
            }
        }
    };

    if (g == 1 && p == 1) {
        if (IsBevelledEnd(FInletHeadType))
            bevel(s1, GetGradient() <= 0, false);
        else
            link(s1, 0, false, false);
        return;
    }
    if (IsBevelledEnd(leftType))
        bevel(s1, true, true);
    else
        link(s1, a, false, true);
    xs += hs * s1;
    for (int32_t j = 0; j < p + g - 3; ++j) {
        link(s1, a, true, true);
        xs += hs * s1;
    }
    if (g == 2 || p > 1) {
        const double length = g == 2 ? s2 : s1;
        if (IsBevelledEnd(rightType))
            bevel(length, false, true);
        else
            link(length, a, true, false);
    }
}

// ------------------------------------------------------------------------------ 114 cross-section

void TGofferedRoundCulvertVariant114::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                       double scale) {
    const TViewTextClearance clearance(maker, rect);
    TCustomGofferedRoundCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    const double sc = scale * 1000;
    const TLibraryRow head = HeadRow();
    const double as = head.Metres(32);
    const double wc = head.Metres(40);
    const double tc = head.Metres(48);
    const double wt = head.Metres(56);
    const double a1 = head.Metres(64);
    const double a2 = head.Metres(72);
    const double aa = a1 + a2;
    const int32_t n = FHoleCount;
    const double d = FHoleHeight;
    const double r = d / 2;
    const double q = (n - 1) * as / 2 + r;
    const double delta = Pi / (180 * r);
    const double xc = (rect.Left + rect.Right) / 2;
    const double yb = top - sc * GetInletStructureHeight() - CrossSectionMarginY - 5;
    auto x = [&](double l) { return xc - sc * l; };
    auto y = [&](double h) { return yb + sc * h; };
    auto line = [&](double x1, double y1, double x2, double y2) { SafeLine(maker, {x1, y1}, {x2, y2}); };
    auto dimension = [&](double x1, double y1, double x2, double y2) {
        if (Finite({x1, y1}) && Finite({x2, y2}))
            DrawDimensionLine(maker, x1, y1, x2, y2);
    };
    // The points of a pipe's circle (axis at lateral C) from angle From downwards in steps of delta while
    // above To, then the point at To.
    TPosArray points;
    auto arc = [&](double c, double from, double to) {
        if (delta > 0 && std::isfinite(delta))
            for (int64_t s = 0; s < MaxOutlinePoints; ++s) {
                const double g = from - double(s) * delta;
                if (!(g > to))
                    break;
                points.AddPos(TCadPos{xc + sc * (r * std::cos(g) + c), y(r + r * std::sin(g))});
            }
        points.AddPos(TCadPos{xc + sc * (r * std::cos(to) + c), y(r + r * std::sin(to))});
    };
    auto allFinite = [&] {
        for (int32_t k = 0; k < points.RowCount(); ++k)
            if (!Finite(points.GetPos(k)))
                return false;
        return points.RowCount() > 0;
    };

    // The backfill round the whole circles of the left pipes, up to its height A.
    points.AddPos(TCadPos{xc, y(aa)});
    points.AddPos(TCadPos{x(q), y(aa)});
    points.AddPos(TCadPos{x(wt / 2 - a1), y(a1)});
    points.AddPos(TCadPos{x(wt / 2), y(0)});
    for (int32_t k = 1; k <= n / 2; ++k)
        arc((k - 1) * as - (n - 1) * as / 2, 3 * Pi / 2, -Pi / 2);
    if (n % 2 == 1) {
        arc(0, 3 * Pi / 2, Pi / 2);
        points.AddPos(TCadPos{xc, y(2 * r)});
    } else {
        points.AddPos(TCadPos{xc, y(0)});
    }
    if (allFinite()) {
        maker.Polyline(points, false, 0);
        maker.Hatch(points, 16, 0.4, 0);
    }
    points.Clear();

    // The backfill's dimensions.
    line(xc, y(aa), x(wt / 2) - 10, y(aa));
    line(xc, y(2 * r), xc - 10, y(2 * r));
    dimension(xc - 9, y(aa), xc - 9, y(2 * r));
    DrawDimensionNumber(maker, Millimetres((aa - 2 * r) * 1000), {xc - 9, y(2 * r)}, {xc - 9, y(aa)}, 1, 1);
    line(x(q), y(aa), x(q), y(aa) + 10);
    line(x(wt / 2), y(0), x(wt / 2), y(aa) + 10);
    dimension(x(q), y(aa) + 9, x(wt / 2), y(aa) + 9);
    Centred(maker, Millimetres((wt / 2 - q) * 1000), x((wt / 2 - q) / 2 + q), y(aa) + 10, 0);
    dimension(x(q), y(aa) + 9, x(q - r), y(aa) + 9);
    Centred(maker, Millimetres(d * 500), x(q - r / 2), y(aa) + 10, 0);
    line(x(wt / 2 - a1), y(a1), x(wt / 2) - 10, y(a1));
    dimension(x(wt / 2) - 9, y(a1), x(wt / 2) - 9, y(0));
    Centred(maker, Millimetres(a1 * 1000), x(wt / 2) - 10, y(a1 / 2), 90);
    dimension(x(wt / 2) - 9, y(a1), x(wt / 2) - 9, y(aa));
    Centred(maker, Millimetres(a2 * 1000), x(wt / 2) - 10, y((aa + a1) / 2), 90);
    Centred(maker, QStringLiteral("1:1"), x(wt / 2 - a1 / 2) - 1, y(a1 / 2) + 1, 45);

    // The flat cushion under the pipes.
    const double bottom = yb - sc * tc;
    points.AddPos(TCadPos{xc, bottom});
    points.AddPos(TCadPos{x(wc / 2), bottom});
    points.AddPos(TCadPos{x(wc / 2 + tc), y(0)});
    points.AddPos(TCadPos{xc, y(0)});
    if (allFinite())
        maker.HatchFromFile(points, IncludePathDelimiterW(GetSupportDir()) + QStringLiteral("AR-CONC.qfat"), 0.4, 0);
    points.Clear();

    // The cushion's dimensions and the backfill's base width.
    line(x(wc / 2), bottom, x(wc / 2), bottom - 10);
    dimension(x(wc / 2), bottom - 9, xc, bottom - 9);
    Centred(maker, Millimetres(wc * 500), x(wc / 4), bottom - 8, 0);
    line(x(wc / 2 + tc), y(0), x(wc / 2 + tc), bottom - 10);
    dimension(x(wc / 2 + tc), bottom - 9, x(wc / 2), bottom - 9);
    DrawDimensionNumber(maker, Millimetres(tc * 1000), {x(wc / 2 + tc), bottom - 9}, {x(wc / 2), bottom - 9}, 1, -1);
    // The cushion side's label under it, in the ground clear of the bed over the cushion.
    const double off = (1 + maker.TextHeight) / std::sqrt(2.0);
    Centred(maker, QStringLiteral("1:1"), x(wc / 2 + tc / 2) - off, yb - sc * tc / 2 - off, -45);
    line(x(wt / 2), y(0), x(wt / 2), bottom - 18);
    dimension(x(wt / 2), bottom - 17, xc, bottom - 17);
    Centred(maker, Millimetres(wt * 500), x(wt / 4), bottom - 16, 0);
}

// ------------------------------------------------------------------------------ 187 cross-section

void TGofferedRoundCulvertVariant187::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                       double scale) {
    const TViewTextClearance clearance(maker, rect);
    TCustomGofferedRoundCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    const TLibraryRow head = HeadRow();
    gofferedbedding::TBedding b;
    b.N = FHoleCount;
    b.D = FHoleHeight;
    b.As = head.Metres(32);
    b.Wt = b.Wb = head.Metres(40);
    b.Wc = head.Metres(48);
    b.Tc = head.Metres(56);
    b.Hb = head.Metres(64);
    b.A1 = head.Metres(72);
    b.A2 = head.Metres(80);
    b.Side = gofferedbedding::TBedSide::SidedOnCentre;
    gofferedbedding::DrawBedding(*this, maker, rect, top, scale, b);
}
