// The sheet drawings of the corrugated pipes: the corrugated wall, the open concrete fill and the views
// of the variant.
#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertVariant.h"
#include "culverts/corrugated/CulvertsGofferedLinkSteps.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"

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
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
// The geometry here is worked in radians, while maker.Arc and the text angles take degrees, so
// angles pass through this factor just before a drawing call.
constexpr double ToDeg = 180 / Pi;
// The most arcs one wall is drawn with, so that no value makes a drawing grow without bound (a wall of
// 100 m at the general kind's half pitch has about 1540).
constexpr double MaxWallArcs = 100000;

// arcsin and square root kept to their domains: a profile or head out of proportion gives no NaN.
double SafeAsin(double x) {
    // An argument of 1.2, from a chord longer than its circle allows, counts as 1 and gives a
    // quarter turn.
    return std::asin(std::clamp(x, -1.0, 1.0));
}
double SafeSqrt(double x) {
    // A NaN fails the comparison as well, so it comes out as 0 just like a negative argument.
    return x > 0 ? std::sqrt(x) : 0.0;
}

} // namespace

// The outline is stroked open but hatched as an area, so the side from the last point back to the
// first stays undrawn. Callers order their points to put that side where no line is wanted, such
// as the centre line of the cross-section or the pipe's underside in the long section.
void TCustomGofferedRoundCulvertVariant::HatchConcrete(TDwgMaker& maker, const TPosArray& outline) {
    maker.Polyline(outline, false, 0);
    maker.HatchFromFile(outline, IncludePathDelimiterW(GetSupportDir()) + QStringLiteral("AR-CONC.qfat"), 0.4, 0);
}

// Draws the wall as alternating crest and trough arcs strung along the line from (x1, y1) to (x2,
// y2), which passes through the points where the arcs join. The scales here are sheet units per
// metre, the corrugation sizes are millimetres and thickness is in metres: at a scale of 20, a 40
// mm length becomes 0.8 units. A thickness over 0.001 adds a second, parallel wall and closes both
// ends.
void TCustomGofferedRoundCulvertVariant::DrawCorrugatedWall(TDwgMaker& maker, int32_t side, double x1, double y1,
                                                            double x2, double y2, double scaleH, double scaleV,
                                                            double thickness) {
    // The slope and the stepping below assume that the line runs from left to right. A wall with
    // equal x values is not swapped, and its arcs climb from the first point, which is therefore
    // taken as the lower end.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // With side 1 on a level wall the crests bulge upwards and the second wall lies below; with -1
    // both are mirrored.
    const double s = side;
    const double r = GetCorrugationRadius();
    const double h = GetCorrugationDepth();
    const double p = GetCorrugationHalfPitch();
    // Trough radius, half chords of a trough and a crest arc, rise of a crest arc over its chord (mm).
    const double b = (h * h + p * p) / (2 * h) - r;
    // Neighbouring arcs are tangent, so their centres lie r + b apart and the join divides the
    // half pitch in the ratio of the radii. With r = 30, b = 10 and p = 40, a trough takes c = 10
    // and a crest e = 30.
    const double c = p * b / (r + b);
    const double e = p - c;
    const double g = r - SafeSqrt(r * r - e * e);

    // These values serve a vertical wall, where the slope k would divide by zero: the normal
    // points right and the wall runs upwards.
    double nx = scaleH, ny = 0, theta = Pi / 2;
    if (std::fabs(x2 - x1) > 0.001) {
        const double k = (y2 - y1) / (x2 - x1);
        const double root = std::sqrt(1 + k * k);
        nx = scaleH * k / root;
        ny = -scaleV / root;
        theta = std::atan(k);
    }
    // Turns a distance along the wall and an offset along its normal, both in millimetres, into a
    // sheet point.
    auto at = [&](double a, double off) {
        return TCadPos{x1 - a * ny / 1000 + off * nx / 1000, y1 + a * nx / 1000 + off * ny / 1000};
    };
    const double length = 1000 * std::hypot((x2 - x1) / scaleH, (y2 - y1) / scaleV);
    // The first test is written as a negated "less than" so that a NaN length is refused too.
    // Returning here comes before the first maker call, so a refused wall leaves nothing on the
    // sheet, not even its end lines.
    if (!(length / std::max(p, 1e-9) < MaxWallArcs) || !std::isfinite(nx) || !std::isfinite(ny) || !(p > 0))
        return;
    // One arc is counted per half pitch and the count is rounded to a whole number, so the last
    // arc may stop a little short of the end point or run a little past it.
    const double count = RoundTo(length, -4) / p;
    const int64_t n = count > 0 ? Round(count) : 0;

    const bool doubled = std::fabs(thickness) > 0.001;
    const double dx = s * thickness * nx, dy = s * thickness * ny;
    if (doubled) {
        maker.Line(x1, y1, x1 + dx, y1 + dy);
        maker.Line(x2, y2, x2 + dx, y2 + dy);
    }
    const double crestHalf = SafeAsin(e / r), troughHalf = SafeAsin(c / b);
    for (int64_t j = 0; j < n; ++j) {
        const bool crest = j % 2 == 0;
        // Crest j = 0 spans 0 to 2e and trough j = 1 is centred at p + e, spanning 2e to 2p, so
        // consecutive arcs share their end points. The normal offsets put both chords on the wall
        // line: a crest rises g on one side of it, a trough h - g on the other.
        const TCadPos centre = at(p * double(j) + e, crest ? s * (r - g) : -s * (b - h + g));
        const double radius = (crest ? r : b) * scaleH / 1000;
        // The middle of the arc points away from its centre. On a level wall with side 1 that is
        // 90 degrees for a crest and 270 for a trough; theta then turns it with the wall.
        const double middle = (crest ? (1 - s) : (1 + s)) * Pi / 2 + Pi / 2 + theta;
        const double half = crest ? crestHalf : troughHalf;
        maker.Arc(centre.X, centre.Y, radius, (middle - half) * ToDeg, (middle + half) * ToDeg);
        if (doubled)
            maker.Arc(centre.X + dx, centre.Y + dy, radius, (middle - half) * ToDeg, (middle + half) * ToDeg);
    }
}

namespace {

// A whole number of millimetres (or of anything) as the sheet writes it.
QString Whole(double v) {
    // A NaN, an infinity or a huge value yields an empty text, so it never reaches Round. 1500.4
    // is written as 1500.
    return std::isfinite(v) && std::fabs(v) < 1e15 ? QString::number(Round(v)) : QString();
}

// A centred text at the builder's text height with width factor 1.
void Centred(TDwgMaker& maker, const QString& text, double x, double y, double angleDeg) {
    maker.TextEx(1, text, x, y, maker.TextHeight, angleDeg, 1, 0);
}

} // namespace

// ---------------------------------------------------------------------------------------- inlet facade

void TCustomGofferedRoundCulvertVariant::DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                         double scale) {
    // Constructed ahead of the first drawing call and kept under a name until the method returns,
    // so its lifetime spans the base view and the additions here, the early return included.
    const TViewTextClearance clearance(maker, rect);
    TCulvertVariant::DrawInletFacade(maker, rect, left, top, scale);
    const double k = scale * 1000;
    int32_t n = 0;
    double b2 = 0, b3 = 0, b4 = 0, b5 = 0;
    GetFacadeParams(n, b2, b3, b4, b5);
    const double s = GetPipeAxisSpacing();
    const double t = GetWallThickness();
    const int32_t count = FHoleCount;
    const double d = FHoleHeight;
    const double c = GetCorrugationDepth() / 1000;
    // Width over the row of pipes, walls included: two pipes of 1.5 m with 0.1 m walls at a
    // spacing of 2 m give 0.2 + 2 + 1.5 = 3.7 m. Half of it on either side of the middle of rect
    // centres the row.
    const double w = 2 * t + (count - 1) * s + d;
    // Each of the n elements advances 1.4 m and the last one adds 0.1 m of overlap, so n = 3 gives
    // 4.3 m.
    const double bw = n * 1.4 + 0.1;
    const double x0 = (rect.Left + rect.Right) / 2 - w * k / 2;
    const double yb = top - k * GetInletStructureHeight() - FacadeMarginY;
    double xc = x0 + k * (t + d / 2);
    const double yc = yb + k * d / 2;
    const bool screen = HasScreenBlock(FInletHeadType);

    // Where the head's upper line and the band's line meet the outer circle of a pipe.
    const double r = k * (c + d) / 2;
    // Half the chord of a circle of radius r at the height k * b4 over its lowest point: r = 10
    // and a height of 4 give the root of 100 - 36, which is 8. The head's lines stop this far from
    // a pipe's axis, so they do not run across the pipe.
    const double h1 = SafeSqrt(r * r - (r - k * b4) * (r - k * b4));
    const double h2 = SafeSqrt(r * r - (r - k * (b4 - b5)) * (r - k * (b4 - b5)) + 1e-10);
    const double xl = x0 + k * (w - b2) / 2;
    const double upper = yb + k * b4, band = yb + k * (b4 - b5);
    // Only the stretch left of the first pipe is drawn here. The loop adds the stretches between
    // pipes, and the code after it adds the one to the right of the last.
    if (screen) {
        maker.Line(xl, yb, xl, upper);
        maker.Line(xl, upper, xc - h1, upper);
        maker.Line(xl, band, xc - h2, band);
    }
    for (int32_t i = 1; i <= count; ++i) {
        for (double radius : {k * d / 2, k * (d - c) / 2, k * (t + d / 2), k * (c + d) / 2})
            maker.Circle(xc, yc, radius);
        // From the second pipe on, the gap back to the previous one is bridged, starting at that
        // pipe's right-hand chord end and stopping at this one's left-hand end.
        if (screen && i > 1) {
            maker.Line(xc - k * s + h1, upper, xc - h1, upper);
            maker.Line(xc - k * s + h2, band, xc - h2, band);
            DrawDashedLine(maker, xc, yb, xc, yb - k * b3, 2, 1);
        }
        // The diameter is dimensioned along a line at 30 degrees, which is why its number is also
        // turned by 30.
        const double cx = std::cos(Pi / 6) * k * d / 2, cy = std::sin(Pi / 6) * k * d / 2;
        DrawDimensionLine(maker, xc - cx, yc - cy, xc + cx, yc + cy);
        Centred(maker, Whole(d * 1000), xc, yc + d / 2, 30);
        DrawAxisLine(maker, xc, rect.Bottom + 5, xc, rect.Top - 20, 12, 6);
        if (i > 1) {
            const double y = yc + k * (t + d / 2);
            DrawDimensionLine(maker, xc, y + 10, xc - k * s, y + 10);
            Centred(maker, Whole(s * 1000), xc - k * s / 2, y + 11, 0);
        }
        xc += k * s;
    }
    if (!screen)
        return;
    const double xr = x0 + k * (w + b2) / 2;
    // The loop has already moved xc one spacing past the last pipe, so it is stepped back to that
    // pipe's axis. Changing how xc advances breaks the right-hand part of the head.
    const double last = xc - k * s;
    maker.Line(xr, yb, xr, upper);
    maker.Line(xr, upper, last + h1, upper);
    maker.Line(xr, band, last + h2, band);
    const double foot = yb - k * b3;
    DrawDashedLine(maker, xl, yb, xl, foot, 2, 1);
    DrawDashedLine(maker, xr, yb, xr, foot, 2, 1);
    DrawDashedLine(maker, xl, foot, xr, foot, 2, 1);
    const double xb = x0 + k * (w - bw) / 2, ybottom = yb - 1.4 * k;
    DrawDashedLine(maker, xb + 0.1 * k, yb, xb + 0.1 * k, ybottom, 2, 1);
    DrawDashedLine(maker, xb, ybottom, xb + k * bw, ybottom, 2, 1);
    DrawDashedLine(maker, xb + k * (bw - 0.1), yb, xb + k * (bw - 0.1), ybottom, 2, 1);
    // Element j spans from 1.4 j to 1.4 (j + 1) + 0.1, so neighbours overlap by 0.1 m and each
    // joint shows as two dashed lines. For n = 3 the spans are 0 to 1.5, 1.4 to 2.9 and 2.8 to
    // 4.3, the last edge matching bw.
    for (int32_t j = 0; j < n; ++j) {
        DrawDashedLine(maker, xb + 1.4 * j * k, yb, xb + 1.4 * j * k, ybottom, 2, 1);
        const double x = xb + 1.4 * (j + 1) * k + 0.1 * k;
        DrawDashedLine(maker, x, yb, x, ybottom, 2, 1);
    }
}

// ------------------------------------------------------------------------------------------------ plan

namespace {

// The first point's x of the existing ground section; +inf without one.
double FirstGroundX(const TCulvert* culvert) {
    if (!culvert || culvert->EgSection().RowCount() == 0)
        return std::numeric_limits<double>::infinity();
    return culvert->EgSection().GetPoint(0).X;
}

} // namespace

// Adds the screen block heads to the base class's plan. The base call has to come first because x0
// and y0 are worked out from the rect it fills. Ends whose head has no screen block get nothing
// extra.
void TCustomGofferedRoundCulvertVariant::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top,
                                                  double scaleH, double scaleV, TCadFrame& rect) {
    TCulvertVariant::DrawPlan(maker, withTitle, left, top, scaleH, scaleV, rect);
    const double sx = scaleH * 1000, sy = scaleV * 1000;
    // Only the sign matters in this view. A positive gradient puts the outlet at the left end, so
    // the leftmost extent takes in the outlet channel's sizes.
    const double i = GetGradient();
    const double e = i > 0 ? -(GetInletEndOffset() + GetOutChannelPitchingQuantity() + 3 * GetEndingQuantityA())
                           : -(GetInletEndOffset() + GetInChannelPitchingArea());
    // Finds the sheet X of the culvert's zero point. The further left the ground or the channel
    // works reach, the more negative the minimum and the further right the zero lands: a minimum
    // of -12 m at 2 units per metre moves it by 24 units.
    const double x0 = rect.Left - std::min(FirstGroundX(GetCulvertObject()), e) * sx + LongSectionMarginX + 10;
    const double y0 = (rect.Bottom + top - PlanMarginY + 15) / 2;
    const double xl = x0 - GetInletEndOffset() * sx;
    const double xr = xl + GetTotalLength() * sx;
    int32_t n = 0;
    double a2 = 0, a3 = 0, a4 = 0;
    GetPlanHeadParams(n, a2, a3, a4);
    const double s = GetPipeAxisSpacing();
    const double bw = n * 1.4 + 0.1;

    // The head at the end at XEnd; Mirror +1 at the left end, -1 at the right one.
    auto head = [&](double xEnd, double mirror, int32_t type, bool leftEnd) {
        auto line = [&](double xa, double ya, double xb, double yb) {
            maker.Line(xEnd + mirror * xa * sx, y0 + ya * sy, xEnd + mirror * xb * sx, y0 + yb * sy);
        };
        // The lapped joints alternate in direction, so the parity of n decides which face of the
        // screen is the longer one at the far edge. For n = 2, bw is 2.9: the outer face ends at
        // -1.35 and the inner at -1.45, just where the last joint of the loop below puts its two
        // ends.
        const bool even = n % 2 == 0;
        line(-0.3, bw / 2, -0.3, even ? -(bw / 2 - 0.1) : -bw / 2);
        line(0, bw / 2 - 0.1, 0, even ? -bw / 2 : -(bw / 2 - 0.1));
        for (int32_t j = 0; j <= n; ++j) {
            // The centre of joint j. The step of 0.05 to either side makes a lap 0.1 m wide,
            // broken halfway through the thickness at -0.15. Joints 0 and n form the two outer
            // edges of the screen.
            const double g = bw / 2 - (1.4 * j + 0.05);
            const double m = 0.05 * (j % 2 == 0 ? 1 : -1);
            line(-0.3, g + m, -0.15, g + m);
            line(-0.15, g + m, -0.15, g - m);
            line(-0.15, g - m, 0, g - m);
        }
        line(0, a2 / 2, a3, a2 / 2);
        const double xs[3] = {0, a4, a3};
        // Holds, for each of the three cross lines, the y from which its next solid piece starts.
        // The pipes are visited from the largest y to the smallest, so every opening simply moves
        // this value down.
        double from[3] = {a2 / 2, a2 / 2, a2 / 2};
        for (int32_t k = 1; k <= FHoleCount; ++k) {
            // Spreads the axes evenly about the centre line, highest first: three pipes at 2 m
            // give 2, 0 and -2.
            const double yk = -(2 * k - FHoleCount - 1) * s / 2;
            for (int32_t q = 0; q < 3; ++q) {
                double opening = FHoleHeight;
                // A bevelled end has no constant opening, so its size is read at the distance of
                // each cross line from the end. The getter is chosen by the side of the sheet, not
                // by the direction of flow.
                if (IsBevelledEnd(type))
                    opening = leftEnd ? GetInletEndSizeAt(xs[q]) : GetOutletEndSizeAt(xs[q]);
                line(xs[q], from[q], xs[q], yk + opening / 2);
                from[q] = yk - opening / 2;
            }
        }
        // Closes each cross line from the last opening down to the lower edge of the head.
        for (int32_t q = 0; q < 3; ++q)
            line(xs[q], from[q], xs[q], -a2 / 2);
        line(a3, -a2 / 2, 0, -a2 / 2);
    };
    const int32_t leftType = i >= 0 ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = i >= 0 ? FInletHeadType : FOutletHeadType;
    if (HasScreenBlock(leftType))
        head(xl, 1, leftType, true);
    if (HasScreenBlock(rightType))
        head(xr, -1, rightType, false);
}

// -------------------------------------------------------------------------------- longitudinal section

namespace {

// The pitching layer a bulkhead's top stands on, by the channel pitching type at its end.
double ChannelLayer(bool outletChannel, int32_t type) {
    static constexpr double Outlet[] = {0.22, 0.2, 0.25};
    static constexpr double Inlet[] = {0.18, 0.2, 0.175};
    // A type outside 0 to 2 has no entry in the tables and counts as no layer at all, which also
    // keeps the index in range.
    if (type < 0 || type > 2)
        return 0;
    return outletChannel ? Outlet[type] : Inlet[type];
}

} // namespace

// Adds the heads or bulkheads, the bedding and the sand backfill to the base class's section. The
// ends are handled left, then right, each drawing its own details and contributing points to one
// shared bedding outline, which is hatched once both are done. The backfill follows, cut from the
// design slopes.
void TCustomGofferedRoundCulvertVariant::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                         double scaleH, double scaleV) {
    TCulvert* culvert = GetCulvertObject();
    // Without a design section there is no section to draw, the base's included.
    if (!culvert || culvert->FgSection().RowCount() == 0) {
        // rect is still given a value, of zero size at the given corner, so the caller has a
        // defined rectangle to read.
        rect = TCadFrame{left, top, left, top};
        return;
    }
    TCulvertVariant::DrawLongSection(maker, rect, left, top, scaleH, scaleV);

    const double i = GetGradient() / 1000;
    // Length along the pipe per unit of horizontal length. Dividing by it turns a length along the
    // slope into its horizontal part, and turns (1, i) into a unit direction.
    const double kk = std::sqrt(1 + i * i);
    const double sx = scaleH * 1000, sy = scaleV * 1000;
    const double e = i > 0 ? -(GetInletEndOffset() + GetOutChannelPitchingQuantity() + 3 * GetEndingQuantityA()) / kk
                           : -(GetInletEndOffset() + GetInChannelPitchingArea()) / kk;
    double highest = -std::numeric_limits<double>::infinity();
    for (int32_t k = 0; k < culvert->FgSection().RowCount(); ++k)
        highest = std::max(highest, culvert->FgSection().GetPoint(k).Y);
    const double x0 = rect.Left - std::min(FirstGroundX(culvert), e) * sx + LongSectionMarginX + 10;
    const double y0 = rect.Top - highest * sy - LongSectionMarginY - 10;

    const double c = GetChannel();
    const double d = FHoleHeight;
    const double t = GetWallThickness();
    const double fd = GetFoundationDepth();
    double a1 = 0, a2 = 0, a3 = 0, a4 = 0, a5 = 0;
    GetLongSectionHeadParams(a1, a2, a3, a4, a5);
    const double cu = GetCushionThickness();
    const double rs = GetBackfillHeight();
    const double uL = -GetInletEndOffset();
    const double uR = uL + GetTotalLength();
    const double h = maker.TextHeight;
    const double frost = culvert->FrostZone();

    // A point of the pipe frame (u along the tray line, v down from it) on the sheet.
    auto at = [&](double u, double v) {
        // The unit vector along the pipe is (1, i) / kk and the one pointing down from it is (i,
        // -1) / kk. With i = 0.02, the point u = 0, v = 1 lies about 0.02 m to the right of the
        // origin and 1 m below the tray line.
        return TCadPos{x0 + (u + v * i) / kk * sx, y0 + (c + (u * i - v) / kk) * sy};
    };
    // Unlike at, this helper and the next take plain sheet units, so extension and dimension lines
    // keep the same distance from the drawing at any scale.
    auto below = [&](TCadPos p, double units) { return TCadPos{p.X + units * i / kk, p.Y - units / kk}; };
    auto outwards = [&](TCadPos p, double units, bool leftEnd) {
        const double sign = leftEnd ? -1 : 1;
        return TCadPos{p.X + sign * units / kk, p.Y + sign * units * i / kk};
    };
    auto line = [&](const TCadPos& a, const TCadPos& b) { maker.Line(a.X, a.Y, b.X, b.Y); };
    auto dashed = [&](const TCadPos& a, const TCadPos& b) { DrawDashedLine(maker, a.X, a.Y, b.X, b.Y, 2, 1); };
    auto dimension = [&](const TCadPos& a, const TCadPos& b) { DrawDimensionLine(maker, a.X, a.Y, b.X, b.Y); };
    auto text = [&](int32_t align, const QString& s, const TCadPos& p, double angle) {
        maker.TextEx(align, s, p.X, p.Y, h, angle, 1, 0);
    };

    // The bedding outline, gathered over both ends.
    std::vector<TCadPos> bedding;
    TPosArray scratch;
    auto fill = [&](std::initializer_list<TCadPos> points) {
        scratch.Clear();
        for (const TCadPos& p : points)
            scratch.AddPos(p);
    };
    auto insertAt = [&](size_t index, const TCadPos& p) {
        bedding.insert(bedding.begin() + std::ptrdiff_t(std::min(index, bedding.size())), p);
    };

    // A slope of 1:0.75 runs 0.75 sideways for a height of 1, so the tangent of its angle is 4/3,
    // about 53.13 degrees.
    const double slopeAngle = std::atan(4.0 / 3.0);
    const QString slopeText = QStringLiteral("1:") + FloatToStr(0.75);
    // The left end has to come first. The bedding outline goes down at the left, across the bottom
    // and up at the right, and swapping the ends would make it cross itself.
    for (const bool leftEnd : {true, false}) {
        // A pipe of exactly 4 m still takes the head or bulkhead branches below; only larger ones
        // end plainly.
        if (!(d - 4 < 0.001)) {
            // A plain end of a large pipe: the bedding runs 0.5 m past it.
            const double ue = leftEnd ? uL : uR;
            const double out = leftEnd ? -0.5 : 0.5;
            if (leftEnd) {
                bedding.push_back(at(uL, t));
                bedding.push_back(at(uL - fd - 0.5, t));
                bedding.push_back(at(uL - 0.5, fd));
            } else {
                bedding.push_back(at(uR + 0.5, fd));
                bedding.push_back(at(uR + 0.5 + fd, t));
                bedding.push_back(at(uR, t));
            }
            const TCadPos endTop = at(ue, t), endFoot = at(ue, fd), edge = at(ue + out, fd);
            maker.Line(endTop.X, endTop.Y, endTop.X, endFoot.Y - 7);
            maker.Line(edge.X, edge.Y, edge.X, edge.Y - 7);
            DrawDimensionLine(maker, endTop.X, endFoot.Y - 6, edge.X, edge.Y - 6);
            // This text is the 0.5 m overrun in millimetres, written as a fixed string, so it has
            // to change together with the value of out.
            Centred(maker, QStringLiteral("500"), at(ue + out / 2, (fd + t) / 2).X, edge.Y - 5, 0);
            continue;
        }
        // The outlet is on the left for a gradient of zero or more and on the right for a falling
        // one. With i = -0.01 the left end takes the inlet's head type.
        const int32_t type = leftEnd == (i >= 0) ? FOutletHeadType : FInletHeadType;
        const double f = GetFrostFoundationDepth(type, frost);
        if (HasScreenBlock(type)) {
            // In this branch m points from the end into the pipe: +1 at the left, -1 at the right.
            const double m = leftEnd ? 1 : -1;
            const double ue = leftEnd ? uL : uR;
            const TCadPos p1 = at(ue, t), p2 = at(ue, t + a5), p3 = at(ue + m * a1, t + a5),
                          p4 = at(ue, t + a5 + a3 - a2), p5 = at(ue + m * a4, t + a5 - a2),
                          p6 = at(ue + m * a1, t + a5 - a2), p7 = at(ue + m * a1, t);
            const TCadPos q1 = at(ue, 0), q2 = at(ue - m * 0.3, 0), q3 = at(ue - m * 0.3, 1.4), q4 = at(ue, 1.4);
            if (leftEnd) {
                bedding.push_back(p2);
                insertAt(0, p3);
                insertAt(0, p7);
                line(p1, p4);
                dashed(p4, p5);
                dashed(p5, p6);
                dashed(p6, p7);
                // The three strokes leave out the side from p7 to p1, which runs along the
                // underside of the pipe wall.
                fill({p1, p2, p3, p7});
                maker.Polyline(scratch, false, 0);
                maker.Hatch(scratch, 1, 0.4, Pi / 4);
                bedding.push_back(q3);
                // The calls do not follow the order of the outline. p2 is pushed, p3 and p7 go in
                // front of it, then q3 is appended and q4 slipped in before it. The outline
                // therefore reads p7, p3, p2, q4, q3 and goes on down to the trench floor.
                insertAt(3, q4);
                fill({q1, q2, q3, q4});
                maker.Polyline(scratch, true, 0);
                maker.Hatch(scratch, 1, 0.4, -Pi / 4);
                const TCadPos r2 = at(uL - 0.3 + a1, f), r3 = at(uL - 0.3 + a1 + f - cu, t + cu);
                bedding.push_back(at(uL - 0.3, f));
                bedding.push_back(r2);
                bedding.push_back(r3);
                // The slope's label on its outer side, in the ground away from the head over it.
                text(1, QStringLiteral("1:1"), TCadPos{(r2.X + r3.X) / 2 - 1.5 * h, (r2.Y + r3.Y) / 2}, 45);
            } else {
                const TCadPos r3 = at(uR + 0.3 - a1 - (f - cu - t), t + cu), r2 = at(uR + 0.3 - a1, f);
                bedding.push_back(r3);
                bedding.push_back(r2);
                bedding.push_back(at(uR + 0.3, f));
                text(1, QStringLiteral("1:1"), TCadPos{(r2.X + r3.X) / 2 + 1.5 * h, (r2.Y + r3.Y) / 2}, -45);
                bedding.push_back(p2);
                bedding.push_back(p3);
                bedding.push_back(p7);
                dashed(p1, p4);
                dashed(p4, p5);
                dashed(p5, p6);
                dashed(p6, p7);
                fill({p1, p2, p3, p7});
                maker.Polyline(scratch, false, 0);
                maker.Hatch(scratch, 1, 0.4, Pi / 4);
                // Both insertions aim just before p2, p3 and p7, the last three points. The first
                // puts q3 there and the second puts q4 after it, giving the trench floor, q3, q4,
                // p2, p3, p7, the mirror of the left end. The size test keeps the unsigned
                // subtraction from wrapping.
                insertAt(bedding.size() >= 3 ? bedding.size() - 3 : 0, q3);
                insertAt(bedding.size() >= 3 ? bedding.size() - 3 : 0, q4);
                fill({q1, q2, q3, q4});
                maker.Polyline(scratch, true, 0);
                maker.Hatch(scratch, 1, 0.4, -Pi / 4);
            }
            // The backfill code further down adds to scratch without clearing it and then reads
            // positions 1 and 2, so each end must leave it empty.
            scratch.Clear();
            continue;
        }
        // A cement-soil bulkhead; a bottom narrowed below nothing by a deep frost depth draws as none.
        const double tf = GetBulkheadLength();
        const double north = GetNorthern() ? 1 : 0;
        // The two side slopes take 0.75 f each, so the bottom is what remains of a top width of tf
        // + 0.8, or 0.2 more when GetNorthern is true. With tf = 1.5, f = 1.2 and the addition it
        // is 2.5 - 1.8 = 0.7 m; with f = 2 it would be negative and becomes 0.
        const double bw = std::max(0.0, RoundTo(0.2 * north + tf + 0.8 - 1.5 * f, -3));
        const bool outletChannel = leftEnd == (i > 0);
        const double p = ChannelLayer(outletChannel, outletChannel ? FOutChannelPitching : FInChannelPitching);
        // X of one point and Y of another: the labels stand 2h off the foot of each slope on the sheet.
        auto split = [&](double uX, double uY, double v) { return TCadPos{at(uX, v).X, at(uY, v).Y}; };
        if (leftEnd) {
            // Only the edge of the cushion goes into the shared bedding here, as the trench of the
            // bulkhead is outlined and hatched on its own.
            bedding.push_back(at(uL + tf, t));
            bedding.push_back(at(uL + tf - 0.75 * cu, t + cu));
            fill({at(uL + tf, t), at(uL + tf - 0.75 * (f - t), f), at(uL + tf - 0.75 * (f - t) - bw, f),
                  at(uL + tf - 0.75 * (2 * f - t - p) - bw, p), at(uL, p), at(uL, t)});
        } else {
            bedding.push_back(at(uR - tf + 0.75 * cu, t + cu));
            bedding.push_back(at(uR - tf, t));
            fill({at(uR - tf, t), at(uR - tf + 0.75 * f, f), at(uR - tf + 0.75 * f + bw, f),
                  at(uR - tf + 0.75 * (2 * f - t - p) + bw, t + p), at(uR, t + p), at(uR, t)});
        }
        maker.Polyline(scratch, false, 0);
        // Two hatches at opposite angles make the cross pattern of cement-soil, with lines
        // parallel to the trench slopes.
        maker.Hatch(scratch, 8, 0.5, slopeAngle);
        maker.Hatch(scratch, 8, 0.5, -slopeAngle);
        scratch.Clear();
        const double deg = slopeAngle * ToDeg;
        // A slope's label beside it, slid along the slope off the outlines it would stand on (the channel
        // pitching the trench cuts through).
        auto slopeLabel = [&](int32_t align, const TCadPos& p, double angle) {
            const culvertsheet::TTextSpot spot = culvertsheet::SpotOf(maker, slopeText, align, p.X, p.Y, angle);
            const double r = angle / ToDeg, reach = spot.Width + f * sy;
            // The search may move the label by its own width plus the trench depth on the sheet in
            // either direction. If it returns no value, the slide is 0 and the label stays beside
            // the foot of the slope.
            const double slide = culvertsheet::SlideClear(maker, {spot}, std::cos(r), std::sin(r), -reach, reach)
                                     .value_or(0.0);
            text(align, slopeText, TCadPos{p.X + slide * std::cos(r), p.Y + slide * std::sin(r)}, angle);
        };
        if (leftEnd) {
            // The parameter s is a sheet scale, so 2 * h / s turns a distance of two text heights
            // into metres. The function is called once with sx and once with sy because the two
            // scales may differ, and split joins the results into one point.
            auto lu = [&](double s) { return uL + tf - 0.75 * (f - t + 2 * h / s) - bw; };
            auto ru = [&](double s) { return uL + tf - 0.75 * (f - t - 2 * h / s); };
            slopeLabel(2, split(lu(sx), lu(sy), f), -deg);
            slopeLabel(0, split(ru(sx), ru(sy), f), deg);
        } else {
            auto lu = [&](double s) { return uR - tf + 0.75 * (f + 2 * h / s) + bw; };
            auto ru = [&](double s) { return uR - tf + 0.75 * (f - 2 * h / s); };
            slopeLabel(0, split(lu(sx), lu(sy), f), deg);
            slopeLabel(2, split(ru(sx), ru(sy), f), -deg);
        }
        // Here m points away from the pipe, the opposite of the m in the screen block branch.
        const double m = leftEnd ? -1 : 1;
        const double ub = leftEnd ? uL + tf : uR - tf;
        const TCadPos w1 = at(ub + m * 0.75 * f, f), w2 = at(ub + m * (bw + 0.75 * f), f);
        line(w1, below(w1, 6));
        line(w2, below(w2, 6));
        dimension(below(w1, 5), below(w2, 5));
        Centred(maker, Whole(bw * 1000), below(at(ub + m * (0.5 * bw + 0.75 * f), f), 4).X,
                below(at(ub + m * (0.5 * bw + 0.75 * f), f), 4).Y, 0);
        // The far top corner of the trench: one slope of 0.75 f, the bottom width and the second
        // slope. The depth dimension stands outside it.
        const double u3 = ub + m * (1.5 * f + bw);
        const TCadPos w3 = at(u3, f);
        line(w2, outwards(w3, 10, leftEnd));
        const TCadPos depthTop = outwards(at(u3, 0), 9, leftEnd), depthFoot = outwards(w3, 9, leftEnd);
        dimension(depthTop, depthFoot);
        // The depth beside its line, turned as the line runs up, on either side of it and slid along it off
        // the outlines there with its middle kept over the line; where the line leaves it no room, past an
        // end of the line carried on (WriteLineNumber).
        culvertsheet::WriteLineNumber(maker, Whole(f * 1000), depthFoot, depthTop, 0.5);
    }
    {
        TPosArray outline;
        for (const TCadPos& p : bedding)
            outline.AddPos(p);
        bedding.clear();
        // The outline runs from the pipe's underside at the left to its underside at the right,
        // and the undrawn closing side lies along the pipe.
        HatchConcrete(maker, outline);
    }

    // The sand backfill between the slopes, from the pipe's top up to the backfill's.
    const TSegment2D slopes[2] = {GetInletSlope(), GetOutletSlope()};
    const double pipeTop = d + t;
    struct TCut {
        int32_t Slope;
        double Height;
    };
    // The four corners go round the area: up the first slope, across the top and down the second.
    // Positions 1 and 2 are thus the ends of the backfill's upper edge, and the code below relies
    // on that.
    for (const TCut& cut : {TCut{0, pipeTop}, TCut{0, rs}, TCut{1, rs}, TCut{1, pipeTop}}) {
        TCadPos p;
        // The point that lies cut.Height above the tray line, measured square to it. A line of
        // gradient i through it runs parallel to the pipe and is cut with the design slope.
        const double px = -i * cut.Height / kk, py = c + cut.Height / kk;
        // The hatch needs all four corners, so a slope that gives no intersection stops the
        // drawing with an exception. The ends and the bedding have already been drawn by then.
        if (!IntersectDirectedLines(slopes[cut.Slope], p, i, px, py))
            throw Exception(culvertsmsg::BadDesignSection());
        scratch.AddPos(TCadPos{x0 + p.X * sx, y0 + p.Y * sy});
    }
    const TCadPos t2 = scratch.GetPos(1), t3 = scratch.GetPos(2);
    dashed(t2, t3);
    maker.Hatch(scratch, 16, 0.4, 0);
    scratch.Clear();

    const double r = std::hypot(t3.X - t2.X, t3.Y - t2.Y);
    // The leader starts on the upper edge, 50 / sx units before its right end. For r = 100 and an
    // offset of 5, q is 0.95. An edge of zero length gives q = 0 instead of a division by zero.
    const double q = r > 0 ? (r - 50 / sx) / r : 0;
    const TCadPos pl{t2.X + q * (t3.X - t2.X), t2.Y + q * (t3.Y - t2.Y)};
    const QString caption = QStringLiteral("Граница засыпки");
    const double w = maker.TextWidth(caption);
    // The label's shelf, and with it both lines, moves the least way clear of a level mark or any text
    // written before it there; the leader still runs from the backfill's top to the shelf.
    double xe = t3.X + 50 / sx;
    // The rise equals the run, so the leader leaves the edge at 45 degrees until the clearance
    // shift is added.
    double ye = pl.Y + (xe - pl.X);
    const TCadPos m = gofferedsheet::ClearOfTexts(maker, TCadFrame{xe, ye - h, xe + w, ye + 1 + h});
    xe += m.X;
    ye += m.Y;
    maker.Line(pl.X, pl.Y, xe, ye);
    maker.Line(xe + w, ye, xe, ye);
    Centred(maker, caption, xe + w / 2, ye + 1, 0);
    Centred(maker, QStringLiteral("песком"), xe + w / 2, ye - h, 0);
}

// ------------------------------------------------------------------------------------- cross-section

void TCustomGofferedRoundCulvertVariant::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                          double scale) {
    const double l = scale * 1000;
    const double h = maker.TextHeight;
    const double r = FHoleHeight / 2;
    const int32_t n = FHoleCount;
    const double t = GetWallThickness();
    const TCulvert* culvert = GetCulvertObject();
    const double f = GetFrostFoundationDepth(FInletHeadType, culvert ? culvert->FrostZone() : 0);
    const double cu = GetCushionThickness();
    const double hh = GetHeadHeight();
    const double ev = GetHeadPitBottomWidth(FInletHeadType);
    const double sp = GetPipeAxisSpacing();
    const double w = 2 * t + (n - 1) * sp + FHoleHeight;
    const double bw = GetCushionBottomWidth();
    const double hv = GetHeadRecordValue();
    double s1 = 0, s2 = 0, s3 = 0;
    GetSectionParams(s1, s2, s3);
    const double rs = GetBackfillHeight();
    const double c = GetCorrugationDepth() / 1000;
    const double outer = c / 2 + r + t;

    // The rectangle reaches down by the structure, its foundation and the frost depth, all at the scale.
    rect = TCadFrame{left,
                     top - l * (GetInletStructureHeight() + GetFoundationDepth() + f) - 2 * CrossSectionMarginY,
                     left + l * GetHeadOuterWidth() + 2 * CrossSectionMarginX, top};
    const QString title = QStringLiteral("Поперечный разрез");
    maker.Text(title, (rect.Left + rect.Right - maker.TextWidth(title)) / 2, top - h - 2);
    // l is sheet units per metre, so 1000 / l is the scale's denominator: a scale of 0.02 gives l
    // = 20 and the text 1:50.
    const QString ratio = QStringLiteral("1:") + Whole(1000 / l);
    maker.Text(ratio, (rect.Left + rect.Right - maker.TextWidth(ratio)) / 2, top - 2 * h - 5);

    const double xm = (rect.Left + rect.Right) / 2;
    const double yb = top - l * GetInletStructureHeight() - CrossSectionMarginY - 5;
    // Coordinates are metres from the centre line and from the inner bottom of the pipes, y
    // upwards.
    auto pt = [&](double x, double y) { return TCadPos{xm + l * x, yb + l * y}; };
    auto line = [&](const TCadPos& a, const TCadPos& b) { maker.Line(a.X, a.Y, b.X, b.Y); };
    auto dimension = [&](const TCadPos& a, const TCadPos& b) { DrawDimensionLine(maker, a.X, a.Y, b.X, b.Y); };
    auto shifted = [](TCadPos p, double dx, double dy) { return TCadPos{p.X + dx, p.Y + dy}; };
    TPosArray points;
    auto polyline = [&](const std::vector<TCadPos>& list, bool closed) {
        points.Clear();
        for (const TCadPos& p : list)
            points.AddPos(p);
        maker.Polyline(points, closed, 0);
    };

    // The ground of each half and its hatched band 4 units deep.
    for (const bool leftHalf : {true, false}) {
        const double m = leftHalf ? -1 : 1;
        // The left half takes the cushion's width and thickness, the right half the pit's width
        // and the frost depth. Adding depth to the half width in the points below gives the sides
        // a slope of 1:1.
        const double width = leftHalf ? bw : ev, depth = leftHalf ? cu : f;
        const std::vector<TCadPos> ground = {TCadPos{leftHalf ? rect.Left : rect.Right, yb},
                                             pt(m * (width / 2 + depth), 0), pt(m * width / 2, -depth),
                                             pt(0, -depth)};
        polyline(ground, false);
        // The band goes along the ground line and returns through the same points in reverse, 4
        // units lower, so that it forms a ring the hatch can fill.
        std::vector<TCadPos> band = ground;
        band.push_back(shifted(ground[3], 0, -4));
        band.push_back(shifted(ground[2], m * 4, -4));
        band.push_back(shifted(ground[1], m * 4, -4));
        band.push_back(shifted(ground[0], 0, -4));
        points.Clear();
        for (const TCadPos& p : band)
            points.AddPos(p);
        maker.Hatch(points, 4, 0.6, leftHalf ? Pi / 4 : -Pi / 4);
    }

    // The pipes, their diameters, axes and spacings.
    std::vector<double> axes;
    // The axes lie symmetrically about zero in ascending order: n = 3 at 2 m gives -2, 0 and 2,
    // while n = 2 gives -1 and 1.
    for (int32_t k = 1; k <= n; ++k)
        axes.push_back(-(n - 1) * sp / 2 + (k - 1) * sp);
    for (int32_t k = 1; k <= n; ++k) {
        const double ax = xm + l * axes[size_t(k - 1)];
        const double cy = yb + l * r;
        for (double radius : {l * r, l * (r + t), l * (r - c / 2), l * outer})
            maker.Circle(ax, cy, radius);
        const double cx30 = std::cos(Pi / 6), sn30 = std::sin(Pi / 6);
        DrawDimensionLine(maker, ax - l * r * cx30, yb + l * (r - r * sn30), ax + l * r * cx30, yb + l * (r + r * sn30));
        Centred(maker, Whole(r * 2000), ax, yb + l * r + 1, 30);
        double bottom = yb - l * f - 10;
        // Pipes in the left half end their axis just under the cushion. The one after them, the
        // middle pipe when n is odd, reaches at least 26 units below the cushion and 10 below the
        // pit; the rest keep the default. For n = 3 these are pipes 1, 2 and 3.
        if (k <= n / 2)
            bottom = yb - l * cu - 5;
        else if (k == n / 2 + 1)
            bottom = yb - std::max(l * f + 10, l * cu + 26);
        DrawAxisLine(maker, ax, yb + l * rs + 10, ax, bottom, 12, 6);
        if (k < n) {
            DrawDimensionLine(maker, ax, yb + l * rs + 9, ax + l * sp, yb + l * rs + 9);
            Centred(maker, Whole(sp * 1000), ax + l * sp / 2, yb + l * rs + 11, 0);
        }
    }
    // Two pipes leave the centre line without an axis of its own, so one is added between the
    // halves.
    if (n == 2)
        DrawAxisLine(maker, xm, yb + l * rs + 5, xm, yb - l * f - 5, 12, 6);

    // The right half's pipes and the points of an arc of a pipe's outer circle, a fixed length apart.
    std::vector<double> right;
    for (double a : axes)
        if (a >= -1e-9)
            right.push_back(a);
    // The angle that makes outer * step equal to Pi / 180 m, so points lie about 17 mm apart on a
    // circle of any size.
    const double step = Pi / (180 * outer);
    auto arc = [&](std::vector<TCadPos>& list, double xp, double from, double to, bool withEnd) {
        // The count limit and the finite test keep a degenerate radius from producing an endless
        // list; the arc then shrinks to its end point, if that was asked for.
        if (step > 0 && std::isfinite(step) && (to - from) / step < 100000)
            for (double phi = from; phi < to; phi += step)
                list.push_back(pt(xp + outer * std::cos(phi), r + outer * std::sin(phi)));
        if (withEnd)
            list.push_back(pt(xp + outer * std::cos(to), r + outer * std::sin(to)));
    };
    // The angle of a circle's lowest point. Adding to it moves along the circle to the right,
    // subtracting moves to the left.
    const double down = 3 * Pi / 2;

    if (HasScreenBlock(FInletHeadType)) {
        const double v = s2 - (c / 2 + t);
        // The angle from the lowest point to where the level v meets the outer circle. With r = 1,
        // outer = 1.1 and v = 0.45 the cosine is 0.5 and the angle 60 degrees. The clamp covers a
        // level above or below the whole circle.
        const double alpha = std::acos(std::clamp((r - v) / outer, -1.0, 1.0));
        const double under = -(c / 2 + t), bot = -(c / 2 + s3 + t);
        double angle = Pi / 4;
        auto hatch = [&] {
            maker.Hatch(points, 1, 0.4, angle);
            // Flipping the angle after each piece gives neighbouring pieces opposite hatching, so
            // the order of the calls matters.
            angle = -angle;
        };
        std::vector<TCadPos> piece;
        // With an even number of pipes the centre line falls in a gap, so the first piece is the
        // right half of that gap. It is left open, since its closing side is the centre line.
        if (n % 2 == 0 && !right.empty()) {
            piece = {pt(0, v)};
            // The end of the arc is left out because the next point, at the level under, is that
            // same lowest point of the circle.
            arc(piece, right.front(), down - alpha, down, false);
            piece.push_back(pt(sp / 2, under));
            piece.push_back(pt(sp / 2, bot));
            piece.push_back(pt(0, bot));
            polyline(piece, false);
            hatch();
        }
        // One piece for each full gap between pipes of the right half: one for n = 3 or 4, two for
        // n = 5. The second condition keeps the index k + 1 inside the list.
        for (int32_t k = 0; k < (n - 1) / 2 && size_t(k + 1) < right.size(); ++k) {
            const double xp = right[size_t(k)], xq = right[size_t(k + 1)];
            piece.clear();
            arc(piece, xp, down, down + alpha, true);
            arc(piece, xq, down - alpha, down, false);
            piece.push_back(pt(xq, under));
            piece.push_back(pt(xq, bot));
            piece.push_back(pt(xp, bot));
            polyline(piece, true);
            hatch();
        }
        if (!right.empty()) {
            const double last = right.back();
            piece.clear();
            arc(piece, last, down, down + alpha, true);
            piece.push_back(pt(s1 / 2, v));
            piece.push_back(pt(s1 / 2, bot));
            piece.push_back(pt(last, bot));
            // Left open because the closing side is either the edge the previous piece has already
            // drawn or, with a single pipe, the centre line.
            polyline(piece, false);
            hatch();
        }
        points.Clear();
        for (const TCadPos& p : {pt(0, -f), pt(ev / 2, -f), pt(ev / 2 + f, 0), pt(s1 / 2, 0), pt(s1 / 2, bot),
                                 pt(0, bot)})
            points.AddPos(p);
        HatchConcrete(maker, points);
        Centred(maker, QStringLiteral("1:1"), xm + l * (ev / 2 + f / 2) - 1, yb - l * f / 2 + 1, 45);
        const TCadPos b0 = pt(0, bot), b1 = pt(s1 / 2, bot);
        line(b1, shifted(b1, 0, -6));
        dimension(shifted(b0, 0, -5), shifted(b1, 0, -5));
        // Only half of the width is shown, so the factor is 500 rather than 1000: s1 = 3 m is
        // written as 1500. The widths ev and hv are treated the same way below.
        Centred(maker, Whole(s1 * 500), pt(s1 / 4, bot).X, b1.Y - 4, 0);
        const TCadPos e0 = pt(0, -f), e1 = pt(ev / 2, -f), e2 = pt(ev / 2 + f, -f);
        line(e1, shifted(e1, 0, -11));
        dimension(shifted(e0, 0, -10), shifted(e1, 0, -10));
        Centred(maker, Whole(ev * 500), pt(ev / 4, -f).X, e1.Y - 9, 0);
        line(e1, shifted(e2, 11, 0));
        dimension(shifted(e2, 10, 0), shifted(pt(ev / 2 + f, 0), 10, 0));
        const TCadPos depthAt = shifted(pt(ev / 2 + f, -f / 2), 9, 0);
        Centred(maker, Whole(f * 1000), depthAt.X, depthAt.Y, 90);
        return;
    }

    // A cement-soil bulkhead (types 4 and above filled as concrete).
    const double alpha = std::acos(std::clamp((r - hh) / r, -1.0, 1.0));
    std::vector<TCadPos> outline;
    // An odd row has a pipe on the centre line, and only the right side of its arc belongs to this
    // half. An even row starts from the centre line at the bulkhead's height instead.
    if (n % 2 == 1)
        arc(outline, 0, down, down + alpha, true);
    else
        outline.push_back(pt(0, hh));
    for (double xp : right)
        if (std::fabs(xp) > 1e-9)
            arc(outline, xp, down - alpha, down + alpha, true);
    const bool chamfer = FInletHeadType >= 4;
    if (chamfer) {
        // The chamfer falls by hh over a run of hh, hence at 45 degrees.
        outline.push_back(pt(hv / 2 - hh, hh));
        outline.push_back(pt(hv / 2, 0));
    }
    outline.push_back(pt(ev / 2 + f, 0));
    outline.push_back(pt(ev / 2, -f));
    outline.push_back(pt(0, -f));
    points.Clear();
    for (const TCadPos& p : outline)
        points.AddPos(p);
    if (chamfer) {
        HatchConcrete(maker, points);
    } else {
        maker.Polyline(points, false, 0);
        maker.Hatch(points, 8, 0.5, std::atan(4.0 / 3.0));
        maker.Hatch(points, 8, 0.5, -std::atan(4.0 / 3.0));
    }
    Centred(maker, QStringLiteral("1:1"), xm + l * (ev / 2 + f / 2) + h / std::sqrt(2.0) + 1,
            yb - l * f / 2 - h / std::sqrt(2.0) - 1, 45);
    const TCadPos e0 = pt(0, -f), e1 = pt(ev / 2, -f);
    line(e1, shifted(e1, 0, -10));
    dimension(shifted(e0, 0, -9), shifted(e1, 0, -9));
    Centred(maker, Whole(ev * 500), pt(ev / 4, -f).X, e1.Y - 8, 0);
    const double yf = pt(0, -f).Y;
    if (chamfer) {
        const TCadPos g0 = pt(ev / 2 + f, 0);
        line(g0, TCadPos{g0.X, yf - 10});
        dimension(TCadPos{pt(ev / 2, 0).X, yf - 9}, TCadPos{g0.X, yf - 9});
        // The slope is 1:1, so its horizontal run equals the depth f, and this one number gives
        // both.
        Centred(maker, Whole(f * 1000), pt(ev / 2 + f / 2, -f).X, yf - 8, 0);
        line(pt(hv / 2 - hh, hh), shifted(pt(hv / 2, hh), 9, 0));
        dimension(shifted(pt(hv / 2, 0), 8, 0), shifted(pt(hv / 2, hh), 8, 0));
        const TCadPos heightAt = shifted(pt(hv / 2, hh / 2), 7, 0);
        Centred(maker, Whole(hh * 1000), heightAt.X, heightAt.Y, 90);
        const TCadPos v0 = pt(hv / 2, 0);
        line(v0, TCadPos{v0.X, yf - 18});
        dimension(TCadPos{pt(0, 0).X, yf - 17}, TCadPos{v0.X, yf - 17});
        Centred(maker, Whole(hv * 500), pt(hv / 4, -f).X, yf - 16, 0);
        return;
    }
    const TCadPos e2 = pt(ev / 2 + f, -f);
    line(e1, shifted(e2, 11, 0));
    dimension(shifted(e2, 10, 0), shifted(pt(ev / 2 + f, 0), 10, 0));
    const TCadPos depthAt = shifted(pt(ev / 2 + f, -f / 2), 9, 0);
    Centred(maker, Whole(f * 1000), depthAt.X, depthAt.Y, 90);
    // The distance from the side of the outer circle inwards to the end of its chord at height hh:
    // outer = 1 and hh = 0.4 give 1 - 0.8 = 0.2. It lets the extension line for the height begin
    // near the pipe's surface.
    const double e = outer - SafeSqrt(2 * outer * hh - hh * hh);
    line(pt(w / 2 - e, hh), shifted(pt(ev / 2 + f, hh), 11, 0));
    dimension(shifted(pt(ev / 2 + f, 0), 10, 0), shifted(pt(ev / 2 + f, hh), 10, 0));
    const TCadPos heightAt = shifted(pt(ev / 2 + f, hh / 2), 9, 0);
    Centred(maker, Whole(hh * 1000), heightAt.X, heightAt.Y, 90);
}
