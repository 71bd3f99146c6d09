// The long-length round pipe's plan, inlet-head facade and cross-section. Sizes come from the head row
// (metres); the sheet is in millimetres, S = scale · 1000 millimetres per metre.
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/round/CulvertsLongLengthRoundCulvertVariant.h"
#include "culverts/round/RoundRingNumber.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace {

// Draws the plan, the inlet-head facade and the cross-section of the pipe as additions to what the
// base round culvert draws. The three view methods follow one order: the base method runs first,
// then the head row is read, then shapes are placed from an origin on the sheet. The plan and the
// cross-section take their place from the frame the base call leaves, so that call must stay ahead
// of them. The plan walks a running abscissa from the left wings through the links to the right
// wings, while the facade and the cross-section build outward from the invert level Y0. The small
// helpers turn metres into dimension texts, read marks out of library rows and load point lists
// into arrays.
constexpr double Pi = std::numbers::pi;
constexpr double Deg = Pi / 180;

// Head-row fields of the drawings beyond those the model reads.
constexpr int32_t HoleSpacingField = 12;
constexpr int32_t PortalClearWidthField = 28;
constexpr int32_t WingFullHeightField = 92;
constexpr int32_t WallHeightField = 108;
constexpr int32_t BedHeightField = 132;
constexpr int32_t SocketDiameterField = 156;

// Gives the text of a dimension in whole millimetres, so 1.25 m reads "1250".
QString Mm(double metres) {
    return QString::number(Round(metres * 1000));
}

// The offset counts bytes from the start of the row, so it must be a field of the same row type
// that is passed; the facade passes the end row with its mark fields.
QString Mark(const TLibraryRow& row, int32_t offset) {
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData()) + offset, 15);
}

// Points of the circle of Radius about (X, Y) from FromDeg to ToDeg in Steps equal steps (at least 1).
void AddArc(std::vector<TCadPos>& list, double x, double y, double radius, double fromDeg, double toDeg,
            double steps) {
    // A fractional step count is rounded up, and the floor of 1 keeps the division by n valid for
    // a radius so small that the count comes to zero. Callers pass the arc's length in sheet
    // millimetres, which makes a step about 1 mm: 31.4 gives 32 steps.
    const int64_t n = std::max<int64_t>(1, int64_t(std::ceil(steps)));
    // Both ends are included, so n steps add n + 1 points. A full circle therefore repeats its
    // first point, and callers that close the outline drop it with pop_back.
    for (int64_t k = 0; k <= n; ++k) {
        const double a = (fromDeg + (toDeg - fromDeg) * double(k) / double(n)) * Deg;
        list.push_back({x + radius * std::cos(a), y + radius * std::sin(a)});
    }
}

// Replaces the array's contents, which lets one array serve for several outlines in turn.
void Fill(TPosArray& array, const std::vector<TCadPos>& points) {
    array.Clear();
    for (const TCadPos& p : points)
        array.AddPos(p);
}

} // namespace

// --------------------------------------------------------------------------------------------- plan

void TLongLengthRoundCulvertVariant::DrawLinkInPlan(TDwgMaker& maker, int32_t count, double x, double y0,
                                                    double sx, double sy, double offset, double slope,
                                                    double direction, double linkLength, double rowWidth,
                                                    double outerDiameter, double wall, double socketLength,
                                                    double socketRise, double visibleFrom, double visibleTo) {
    // Lengths along the link are measured on the slope, and dividing by r projects them onto the
    // horizontal. With a slope of 0.1, r is about 1.005 and a 5 m link takes 4.975 m in plan; the
    // plan below passes slope 0, so r is 1.
    const double r = std::sqrt(slope * slope + 1);
    auto along = [&](double distance) { return x + (offset + distance) * sx / r; };
    const double Do = outerDiameter;
    // The socket length on the sheet carries the sign of the direction, and the shapes below rely
    // on it: positive runs right, negative left. Direction 0 gives a socket of no length.
    const double d = socketLength * sx * direction / r;
    // The clear space between neighbouring pipes follows from the row width: a 5 m row of two
    // pipes 2 m across leaves 1 m. A single pipe has no neighbour, and the test also avoids a
    // division by zero.
    const double gap = count > 1 ? (rowWidth - count * Do) / (count - 1) : 0;
    const double xs = along(0), xe = along(linkLength);
    // Starts at the pipe with the lowest ordinate and steps upward at the end of the loop. In the
    // 5 m row of two 2 m pipes the axes lie 1.5 m below and 1.5 m above y0.
    double yc = y0 - (rowWidth - Do) / 2 * sy;
    auto visible = [&](double at) { return at >= visibleFrom && at <= visibleTo; };
    TPosArray socket;
    for (int32_t line = 0; line < count; ++line) {
        const double lo = yc - Do / 2 * sy, hi = yc + Do / 2 * sy;
        // The end faces are solid inside the visible range and dashed outside it. The test needs
        // visibleFrom to be no greater than visibleTo.
        for (const double end : {xs, xe}) {
            if (visible(end))
                maker.Line(end, lo, end, hi);
            else
                DrawDashedLine(maker, end, lo, end, hi, 2, 1);
        }
        // The pipe's faces stop one socket length short of the socket end, because the sloping
        // part of the socket outline takes over from there.
        const double from = xs + (d < 0 ? -d : 0), to = xe - (d > 0 ? d : 0);
        for (const double face : {lo, hi})
            DrawLineDashedOutside(maker, from, face, to, face, visibleFrom, visibleTo);
        const double end = direction > 0 ? xe : xs;
        for (const double sign : {-1.0, 1.0}) {
            const double face = yc + sign * Do / 2 * sy, rise = face + sign * socketRise * sy;
            socket.Clear();
            // Traces one side of the socket: from the pipe's face up to the full rise at the
            // link's end, on past the end by the socket length, then back down to the face and to
            // the end. The signed d turns the same points round for a socket on the left.
            for (const TCadPos& p : std::initializer_list<TCadPos>{
                     {end - d, face}, {end, rise}, {end + d, rise}, {end + d, face}, {end, face}})
                socket.AddPos(p);
            maker.Polyline(socket, false, 0);
        }
        // The bore's faces lie inside the pipe and are dashed over the whole length, whatever the
        // visible range. With a wall of zero they would fall on the outer faces, so they are left
        // out.
        if (wall != 0)
            for (const double sign : {-1.0, 1.0}) {
                const double inner = yc + sign * (Do / 2 - wall) * sy;
                DrawDashedLine(maker, xe, inner, xs, inner, 2, 1);
            }
        yc += (Do + gap) * sy;
    }
}

void TLongLengthRoundCulvertVariant::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top,
                                              double scaleH, double scaleV, TCadFrame& rect) {
    const TViewTextClearance clearance(maker, rect);
    // The base call comes first because PlanOverlayOrigin below works from the frame passed
    // through it.
    TCustomRoundCulvertVariant::DrawPlan(maker, withTitle, left, top, scaleH, scaleV, rect);
    const double Sx = scaleH * 1000, Sy = scaleV * 1000;
    TLibraryRow head(HeadRowSize);
    FindLongHeadRecord(head);
    const double WL = head.Metres(WingLengthField), PW = head.Metres(PortalWidthField);
    const double PCW = head.Metres(PortalClearWidthField), HW = head.Metres(HeadWidthField);
    const double SL = head.Metres(SocketLengthField);
    // The flare divides by the wing length: a wing of no length has no shape.
    if (!(WL > 0))
        throw Exception(culvertsmsg::BadData());
    // The flare t is how far a wing spreads sideways per metre of its length, and kt is the length
    // of that sloping metre. A head 4 m wide with 2 m of clear width and 2 m wings gives t = 0.5
    // and kt about 1.118.
    const double t = (HW - PCW) / (2 * WL), kt = std::sqrt(t * t + 1);
    const double D = FHoleHeight, W = GetWallThickness();
    const int32_t n = FHoleCount;
    // Outer width of the whole row: n − 1 spacings between axes plus one outer diameter. Three
    // pipes 2 m apart and 1.2 m across take 5.2 m.
    const double Do = D + 2 * W, B = (n - 1) * head.Metres(HoleSpacingField) + Do;
    // How far the socket stands out beyond the pipe's outer face on one side. A socket of 1.5 m on
    // a 1.0 m bore with a 0.1 m wall gives 0.15 m.
    const double rise = (head.Metres(SocketDiameterField) - D) / 2 - W;
    const double gradient = GetGradient(), g = GetJointGap();

    const TCadPos origin = PlanOverlayOrigin(*this, rect, top, Sx);
    const double X0 = origin.X, Y0 = origin.Y;
    const std::array<double, 2> slopeEnds = SlopeEndsX(*this);
    double vFrom = X0 + slopeEnds[0] * Sx;
    double vTo = X0 + slopeEnds[1] * Sx;
    // The slope ends may come in either order, while the visibility tests in DrawLinkInPlan expect
    // the smaller abscissa first.
    if (vFrom > vTo)
        std::swap(vFrom, vTo);

    // Without a reconstruction all four flags are false, so nothing at the heads is hatched as
    // kept. The portal flags also shift the kept stretch of pipe further down; the wing flags
    // affect the hatching alone.
    const bool recon = IsReconstruction();
    const bool leftWingBlockKept = recon && WingBlockKept(*this, true),
               leftPortalKept = recon && PortalBlockKept(*this, true);
    const bool rightWingBlockKept = recon && WingBlockKept(*this, false),
               rightPortalKept = recon && PortalBlockKept(*this, false);

    TPosArray points;
    auto hatchKept = [&](const std::vector<TCadPos>& outline) {
        Fill(points, outline);
        maker.Hatch(points, 3, 0.4, Pi / 4);
    };
    // A pair of wings whose portal face stands at Xp, running outward by Dir (−1 left, +1 right).
    auto wings = [&](double xp, double dir, bool kept) {
        const double xo = xp + dir * WL * Sx;
        for (const double sign : {1.0, -1.0}) {
            auto y = [&](double m) { return Y0 + sign * m * Sy; };
            // Runs from the portal's clear edge out along the wing's inner face, across the wall's
            // 0.26 m thickness at right angles to that face, and back to the portal 0.35 m behind
            // xp. With t = 0.5 the thickness splits into about 0.116 m along the pipe and 0.233 m
            // across it. The sign mirrors the wing about the axis Y0.
            const std::vector<TCadPos> outline = {{xp, y(PCW / 2)},
                                                  {xo, y(HW / 2)},
                                                  {xo - dir * 0.26 * t / kt * Sx, y(HW / 2 + 0.26 / kt)},
                                                  {xp - dir * 0.35 * Sx, y((0.25 * t + PW) / 2)},
                                                  {xp - dir * 0.35 * Sx, y(PW / 2)}};
            Fill(points, outline);
            maker.Polyline(points, false, 0);
            if (kept)
                hatchKept(outline);
            const double xl = xp + dir * 0.1 * Sx;
            maker.Line(xl, y(0.6 * t + PW / 2), xl + dir * 0.26 * t / kt * Sx, y(0.2 * t + PCW / 2));
            maker.Line(xo, y(PCW / 2), xp, y(PCW / 2));
        }
    };
    // The rectangle covers the block with its 0.05 m projection, and xLine marks where that
    // projection begins. The projection is on the wing side at both heads, so the left call passes
    // xLine near x1 and the right call near x2.
    auto portal = [&](double x1, double x2, double xLine, bool kept) {
        maker.Rectangle(x1, Y0 - PW / 2 * Sy, x2, Y0 + PW / 2 * Sy, 0);
        maker.Line(xLine, Y0 - PW / 2 * Sy, xLine, Y0 + PW / 2 * Sy);
        if (kept)
            hatchKept({{x1, Y0 - PW / 2 * Sy},
                       {x2, Y0 - PW / 2 * Sy},
                       {x2, Y0 + PW / 2 * Sy},
                       {x1, Y0 + PW / 2 * Sy}});
    };

    // XL is the free end of the left wings. The wings lambda wants the portal face instead, which
    // lies one wing length further right.
    const double XL = X0 - GetInletEndOffset() * Sx;
    wings(XL + WL * Sx, -1, leftWingBlockKept);
    double X = XL + WL * Sx;
    portal(X - 0.05 * Sx, X + 0.35 * Sx, X, leftPortalKept);
    // Passes the portal's 0.35 m thickness and a 0.01 m joint, so X now stands where the pipe
    // begins.
    X += 0.36 * Sx;
    // With a negative gradient the sockets face left, and the first one needs a socket length of
    // room before its link. With a positive gradient the same room is added after the last link
    // instead.
    if (gradient < 0)
        X += SL * Sx;

    const double direction = gradient > 0 ? 1 : gradient < 0 ? -1 : 0;
    const int32_t entries = int32_t(FSegments.size());
    for (int32_t k = 0; k < entries; ++k) {
        // In a reconstruction the kept pipe goes in ahead of the middle entry: with two entries,
        // after the new links of the first and before those of the second.
        if (recon && k == entries / 2) {
            double xs = X;
            X += (GetLeftKeptLength() + GetRightKeptLength() + g) * Sx;
            // X stands one joint past the kept pipe, and a kept portal takes its 0.35 m out of the
            // kept length. With 4 m and 6 m kept and a 0.01 m joint the stretch is 10 m long; one
            // kept portal makes it 9.65 m, and two make it 9.30 m.
            if (leftPortalKept) {
                X -= (g + 0.35) * Sx;
                xs -= g * Sx;
            }
            double xe = X - g * Sx;
            if (rightPortalKept) {
                X -= (g + 0.35) * Sx;
                xe = X;
            }
            DrawElementRow(maker, n, xs, Y0, Sx, Sy, 0, 0, (xe - xs) / Sx, B, Do, Do, W, vFrom, vTo);
            hatchKept(
                {{xs, Y0 - B / 2 * Sy}, {xe, Y0 - B / 2 * Sy}, {xe, Y0 + B / 2 * Sy}, {xs, Y0 + B / 2 * Sy}});
        }
        const TCulvertSegment& entry = FSegments[size_t(k)];
        const double length = std::fabs(entry.Length);
        for (int32_t j = 0; j < entry.Count; ++j) {
            // Slope and offset are passed as zero, so links appear at their full length. The
            // socket side comes from the direction, and the sign of the entry's length plays no
            // part.
            DrawLinkInPlan(maker, n, X, Y0, Sx, Sy, 0, 0, direction, length, B, Do, W, SL, rise, vFrom, vTo);
            X += (length + g) * Sx;
        }
    }
    // The loop leaves a joint gap after the last link; this swaps it for the 0.01 m joint at the
    // portal. With a gap of 0.02 m, X steps back by 0.01 m.
    X += (0.01 - g) * Sx;
    if (gradient > 0)
        X += SL * Sx;
    portal(X, X + 0.4 * Sx, X + 0.35 * Sx, rightPortalKept);
    X += 0.35 * Sx;
    wings(X, 1, rightWingBlockKept);
}

// ------------------------------------------------------------------------------------------- facade

void TLongLengthRoundCulvertVariant::DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left,
                                                     double top, double scale) {
    const TViewTextClearance clearance(maker, rect);
    // The base facade is drawn first; its frame later sets the length of the axes through the
    // openings.
    TCustomRoundCulvertVariant::DrawInletFacade(maker, rect, left, top, scale);
    const double S = scale * 1000, TH = maker.TextHeight;
    TLibraryRow end(EndRowSize), head(HeadRowSize);
    FindEndRecord(end);
    FindLongHeadRecord(head);
    const double PW = head.Metres(PortalWidthField), PCW = head.Metres(PortalClearWidthField);
    const double HW = head.Metres(HeadWidthField), SH = head.Metres(StructureHeightField);
    const double WH = head.Metres(WallHeightField), WFH = head.Metres(WingFullHeightField);
    const double HS = head.Metres(HoleSpacingField);
    const double D = FHoleHeight, W = GetWallThickness();
    const int32_t n = FHoleCount;
    const double B = (n - 1) * HS + D + 2 * W;
    // The invert level is set so that the top of the structure lies 30 mm below the given top. The
    // run a is the width one sloping wing takes up in this view.
    const double X0 = left + 30, Y0 = top - SH * S - 30, a = (HW - PCW) / 2;
    // Abscissas of the right wing mirror the left one's about the head's centre.
    const double xm = X0 + (HW / 2 + 0.26) * S;
    // Lets one set of left-hand abscissas serve both wings. The left edge at X0 lands at X0 + (HW
    // + 0.52) · S, which is the clear width between the outer ends plus two wing walls of 0.26 m.
    auto mirror = [&](double x, bool right) { return right ? 2 * xm - x : x; };

    TPosArray points;
    for (const bool right : {false, true}) {
        auto mx = [&](double m) { return mirror(X0 + m * S, right); };
        maker.Rectangle(mx(0), Y0, mx(0.26), Y0 + 0.2 * S, 0);
        // The wing's top as seen from the front: it climbs from 0.2 m at the free end to the full
        // wall height at the portal, keeping the wall's width of 0.26 m.
        Fill(points, {{mx(0), Y0 + 0.2 * S},
                      {mx(a), Y0 + WH * S},
                      {mx(a + 0.26), Y0 + WH * S},
                      {mx(0.26), Y0 + 0.2 * S}});
        maker.Polyline(points, true, 0);
        maker.Line(mx(a + 0.26), Y0 + WH * S, mx(a + 0.26), Y0);
        const double y1 = Y0 - (WFH - WH) * S, y2 = y1 - 0.1 * S;
        DrawDashedLine(maker, mx(0), y1, mx(0.26 + a), y1, 2, 1);
        DrawDashedLine(maker, mx(0), y2, mx(0.26 + a), y2, 2, 1);
        for (const double m : {0.0, 0.26, 0.26 + a})
            DrawDashedLine(maker, mx(m), Y0, mx(m), y2, 2, 1);
    }

    // The wing marks: the left wing's without its side letter and number, the right one's ending in "П".
    // A mark too short to carry them gives no label.
    const QString wingMark = Mark(end, WingBlockMarkField);
    // The right label is made from the left one, so both share a stem: "ABCDEF" gives "ABC" on the
    // left and "ABП" on the right.
    const QString leftLabel = wingMark.size() > 3 ? wingMark.chopped(3) : QString();
    const QString rightLabel = leftLabel.isEmpty() ? QString() : leftLabel.chopped(1) + QStringLiteral("П");
    const double yl = Y0 + (0.2 + WH) * S;
    {
        const double tw = maker.TextWidth(leftLabel);
        // Text is placed by its left end, so its width is subtracted to make the label finish at
        // the wing's edge. The leader then runs to the middle of the wing's sloping top.
        maker.Text(leftLabel, X0 - tw, yl);
        maker.Line(X0 - tw, yl - 0.5, X0, yl - 0.5);
        maker.Line(X0, yl - 0.5, X0 + a * S / 2, Y0 + (0.2 + WH) * S / 2);
    }
    {
        const double xr = X0 + (HW + 0.26) * S, tw = maker.TextWidth(rightLabel);
        maker.Text(rightLabel, xr, yl);
        maker.Line(xr, yl - 0.5, xr + tw, yl - 0.5);
        maker.Line(xr, yl - 0.5, xr - a * S / 2, Y0 + (0.2 + WH) * S / 2);
    }

    // The portal cap, centred in the clear width.
    const double xk = X0 + ((PCW - PW) / 2 + a + 0.26) * S, xk2 = xk + PW * S, yt = Y0 + SH * S;
    // The cap is centred on the clear width, so a cap wider than that overlaps the wings: 2.6 m
    // over a 2.0 m opening reaches 0.3 m past either inner edge.
    maker.Line(xk, Y0 + WH * S, xk, yt);
    maker.Line(xk2, Y0 + WH * S, xk2, yt);
    for (const double m : {SH, SH - 0.05, SH - 0.4})
        maker.Line(xk, Y0 + m * S, xk2, Y0 + m * S);
    {
        const QString portalMark = Mark(end, PortalBlockMarkField);
        const double xt = xk + (PW + a) * S, ytx = yt + 2 * TH;
        maker.Text(portalMark, xt, ytx);
        maker.Line(xt, ytx - 0.5, xt + maker.TextWidth(portalMark), ytx - 0.5);
        maker.Line(xt, ytx - 0.5, xk + (PW - PW / 6) * S, yt - 0.1 * S);
    }
    maker.Line(xk, yt, xk, yt + 7);
    maker.Line(xk2, yt, xk2, yt + 7);
    DrawDimensionLine(maker, xk, yt + 6, xk2, yt + 6);
    maker.TextEx(1, Mm(PW), (xk + xk2) / 2, yt + 7, TH, 0, 1, 0);
    // The hidden footing of the portal goes 1.22 m below the invert. The longitudinal section
    // draws its portal footing to the same depth, so the two figures must change together.
    DrawDashedLine(maker, xk, Y0 + WH * S, xk, Y0 - 1.22 * S, 2, 1);
    DrawDashedLine(maker, xk2, Y0 + WH * S, xk2, Y0 - 1.22 * S, 2, 1);
    DrawDashedLine(maker, xk, Y0 - 1.22 * S, xk2, Y0 - 1.22 * S, 2, 1);

    // The clear width between the wings' outer ends.
    {
        // The dimension is taken between the wings' inner faces, hence the 0.26 m at the start.
        // Its extension lines end 11 mm below, the same figure the frame's bottom is lowered to at
        // the end.
        const double x1 = X0 + 0.26 * S, x2 = X0 + (0.26 + HW) * S, yd = Y0 - WH * S - 10;
        maker.Line(x1, Y0, x1, Y0 - WH * S - 11);
        maker.Line(x2, Y0, x2, Y0 - WH * S - 11);
        DrawDimensionLine(maker, x1, yd, x2, yd);
        maker.TextEx(1, Mm(HW), (x1 + x2) / 2, yd + 1, TH, 0, 1, 0);
    }

    // The openings.
    double xc = X0 + (0.26 + a + (PCW - B) / 2 + W + D / 2) * S;
    // The row of pipes is centred in the clear width, and the first axis lies one wall and half a
    // bore in from the row's edge. The centre is half a bore above Y0, which puts the invert
    // exactly on Y0.
    const double yc = Y0 + D / 2 * S, r = D / 2 * S;
    const double c30 = std::cos(30 * Deg), s30 = std::sin(30 * Deg);
    for (int32_t k = 0; k < n; ++k) {
        maker.Circle(xc, yc, r);
        DrawDimensionLine(maker, xc - r * c30, yc - r * s30, xc + r * c30, yc + r * s30);
        // The number sits halfway out along the radius, since D / 4 is half of it, and is turned
        // 30° to follow the dimension line.
        maker.TextEx(1, Mm(D), xc + c30 * D / 4 * S - 0.5, yc + s30 * D / 4 * S + 0.5, TH, 30, 1, 0);
        DrawDashDotLine(maker, xc, rect.Bottom + 5, xc, rect.Top - 20, 12, 6);
        // This head type gets a second diameter on the opposite slant, which crosses the first at
        // the centre.
        if (FInletHeadType == 1) {
            maker.Circle(xc, yc, r);
            DrawDimensionLine(maker, xc - r * c30, yc + r * s30, xc + r * c30, yc - r * s30);
            maker.TextEx(1, Mm(D), xc + c30 * D / 4 * S + 0.5, yc - s30 * D / 4 * S + 0.5, TH, -30, 1, 0);
        }
        xc += HS * S;
    }
    // The view reaches down to the clear width's extension lines, below the base's ground band: the
    // sheet places the next view under that.
    rect.Bottom = std::min(rect.Bottom, Y0 - WH * S - 11);
}

// ------------------------------------------------------------------------------------ cross-section

void TLongLengthRoundCulvertVariant::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left,
                                                      double top, double scale) {
    const TViewTextClearance clearance(maker, rect);
    // The centre line XC and the ends of the ground lines come from the frame, so the base call
    // has to come first.
    TCustomRoundCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    const double S = scale * 1000, TH = maker.TextHeight;
    TLibraryRow head(HeadRowSize);
    FindLongHeadRecord(head);
    const double HS = head.Metres(HoleSpacingField), PBW = head.Metres(PitBottomWidthField);
    const double SH = head.Metres(StructureHeightField), BH = head.Metres(BedHeightField);
    const double BT = head.Metres(BaseThicknessField), SD = head.Metres(SocketDiameterField);
    const double D = FHoleHeight, R = D / 2, W = GetWallThickness();
    // A hole count of zero is drawn as one pipe, which keeps the spacing and the half outlines
    // below meaningful.
    const int32_t n = std::max<int32_t>(FHoleCount, 1), basis = FBasisType;
    // The working width h follows the basis: the trench for 0, the first foundation width for 1
    // and the third for other values.
    const double h = basis == 0   ? head.Metres(TrenchWidthField)
                     : basis == 1 ? head.Metres(FoundationWidth1Field)
                                  : head.Metres(FoundationWidth3Field);
    const double L = HeadFooting().Depth;
    const double Y0 = top - SH * S - 30, XC = (rect.Left + rect.Right) / 2;
    // The leftmost axis, with the row centred on XC: three pipes 2 m apart start 2 m to its left.
    const double x1 = XC - (n - 1) * HS * S / 2;
    // Makes room for the pit's depth and 10 mm more, the distance below the invert at which the
    // pipes' axes end.
    rect.Bottom -= L * S + 10;

    TPosArray points;
    std::vector<TCadPos> list;
    auto vertical = [&](const QString& text, double x, double y) {
        maker.TextEx(1, text, x - 1, y, TH, 90, 1, 0);
    };
    auto verticalDimension = [&](double x, double ya, double yb, const QString& text) {
        DrawDimensionLine(maker, x, ya, x, yb);
        vertical(text, x, (ya + yb) / 2);
    };

    // The pipes.
    const double c30 = std::cos(30 * Deg), s30 = std::sin(30 * Deg);
    for (int32_t k = 0; k < n; ++k) {
        const double x = x1 + k * HS * S, yc = Y0 + R * S, ro = (R + W) * S;
        maker.Circle(x, yc, R * S);
        list.clear();
        // A sole thickness other than zero means a flat-soled pipe: the upper half is round, then
        // the sides narrow from R + W at the axis to R at the sole, BT below the invert. Zero
        // gives a plain ring.
        if (BT != 0) {
            AddArc(list, x, yc, ro, 0, 180, Pi * ro);
            list.push_back({x - R * S, Y0 - BT * S});
            list.push_back({x + R * S, Y0 - BT * S});
        } else {
            AddArc(list, x, yc, ro, 0, 360, 2 * Pi * ro);
            list.pop_back();
        }
        Fill(points, list);
        maker.Polyline(points, true, 0);
        // The bore is passed as a hole, so the hatching covers the wall and leaves the opening
        // blank.
        TQocPosArrayContainer holes;
        TPosArray* inner = holes.Add();
        list.clear();
        AddArc(list, x, yc, R * S, 0, 360, 2 * Pi * R * S);
        list.pop_back();
        Fill(*inner, list);
        maker.HatchPattern(points, &holes, 1, 0.4, Pi / 4);
        // The axis first: the diameter's number, where it must stand on the axis to stay inside the ring,
        // interrupts it.
        const int32_t axis = maker.Block ? maker.Block->Entities().Count() : 0;
        // The entity count was taken just before this call, so it is the index at which the axis
        // enters the block. Nothing may be drawn between the two, or the number's placing below
        // would be given another entity.
        DrawDashDotLine(maker, x, Y0 - L * S - 10, x, Y0 + (R + W) * S + 10, 12, 6);
        DrawDimensionLine(maker, x - R * S * c30, yc - R * S * s30, x + R * S * c30, yc + R * S * s30);
        const TCadPos at{x + c30 * R / 2 * S - 0.5, yc + s30 * R / 2 * S + 0.5};
        if (!roundsheet::RingNumberInside(maker, axis, Mm(D), {x, yc}, R * S, 30, at))
            maker.TextEx(1, Mm(D), at.X, at.Y, TH, 30, 1, 0);
        // The wall thickness is the same for the whole row, so it is dimensioned once, on the
        // rightmost pipe where there is free space beside it.
        if (k == n - 1) {
            const QString wall = Format(QStringLiteral("%1.0f"), {W * 1000});
            const double xa = x + R * S * c30, ya = yc + R * S * s30, xb = x + ro * c30, yb = yc + ro * s30;
            DrawDimensionLine(maker, xa, ya, xb, yb);
            maker.Text(wall, xb + 1, yb + 0.5);
            maker.Line(xb, yb, xb + maker.TextWidth(wall) + 2, yb);
        }
        // Spacings need at least two pipes, and n pipes have n − 1 of them, so the last pipe gets
        // a tick and no dimension.
        if (n > 1) {
            const double yt = Y0 + (D + W) * S;
            maker.Line(x, yt, x, yt + 5);
            if (k < n - 1) {
                DrawDimensionLine(maker, x, yt + 4, x + HS * S, yt + 4);
                maker.TextEx(1, Mm(HS), x + HS * S / 2, yt + 5, TH, 0, 1, 0);
            }
        }
    }

    // The natural ground at the invert level either side.
    double xl, xr;
    // Ends the ground lines where the excavation or the structure meets the invert level. For
    // basis 0 the left one is the top of the 1:1 trench side, W + 0.3 deep, and the right one the
    // pit's side.
    if (basis == 0) {
        xl = XC - (h / 2 + W + 0.3) * S;
        xr = XC + PBW / 2 * S;
    } else if (BT == 0) {
        xl = XC - h / 2 * S;
        xr = XC + h / 2 * S;
    } else {
        // Half the width of a flat-soled pipe at the invert, on the side that narrows from R + W
        // to R. With R = 0.5, W = 0.1 and BT = 0.1 it is about 0.517 m.
        const double e = R + W - W * R / (BT + R);
        xl = XC - e * S;
        xr = XC + e * S;
    }
    // The hatched strip of ground is as deep as the pipe's wall, but no more than 4 mm on the
    // sheet.
    const double gs = std::min(W * S, 4.0);
    maker.Line(rect.Left, Y0, xl, Y0);
    Fill(points, {{rect.Left, Y0}, {xl, Y0}, {xl, Y0 - gs}, {rect.Left, Y0 - gs}});
    maker.Hatch(points, 4, 0.6, Pi / 4);
    maker.Line(xr, Y0, rect.Right, Y0);
    Fill(points, {{xr, Y0}, {rect.Right, Y0}, {rect.Right, Y0 - gs}, {xr, Y0 - gs}});
    maker.Hatch(points, 4, 0.6, -Pi / 4);

    // The pipes of a half as the bed and the pit fill meet them: Dir −1 the left half from the leftmost
    // pipe, +1 the right half from the rightmost; the middle pipe of an odd number down to its axis.
    const bool odd = n % 2 == 1;
    // Angle from the pipe's lowest point to where the bed's surface, BH above the invert, meets
    // the outer face. With R = 0.5, W = 0.1 and BH = 0.2 the cosine is 0.5 and the angle 60°. The
    // clamp keeps acos defined when the bed is higher than the pipe.
    const double cosBed = std::clamp((R - BH) / (R + W), -1.0, 1.0), thBed = std::acos(cosBed);
    // Appends to the shared list, so the caller must first load the outer part of the outline.
    // Pipes are taken from the outside inward and their arcs run the same way, which keeps the
    // outline continuous up to the centre.
    auto halfPipes = [&](double dir) {
        const int32_t count = (n + 1) / 2;
        for (int32_t j = 0; j < count; ++j) {
            const int32_t k = dir < 0 ? j : n - 1 - j;
            const double x = x1 + k * HS * S;
            const bool middle = odd && j == count - 1;
            if (BT == 0) {
                const double th = thBed / Deg, from = 270 + dir * th;
                if (middle)
                    AddArc(list, x, Y0 + R * S, (R + W) * S, from, 270, thBed * R * S);
                else
                    AddArc(list, x, Y0 + R * S, (R + W) * S, from, 270 - dir * th, 2 * thBed * R * S);
            } else {
                // The pipe's half width at the bed's surface, on the same tapering side as at the
                // invert but BH higher.
                const double e = R + W - (R - BH) * W / (BT + R);
                list.push_back({x + dir * e * S, Y0 + BH * S});
                list.push_back({x + dir * R * S, Y0 - BT * S});
                if (middle) {
                    list.push_back({x, Y0 - BT * S});
                } else {
                    list.push_back({x - dir * R * S, Y0 - BT * S});
                    list.push_back({x - dir * e * S, Y0 + BH * S});
                }
            }
        }
        // With an even number the centre falls between two pipes, so the outline ends on the bed's
        // surface there; with an odd number it has already ended under the middle pipe's axis.
        if (!odd)
            list.push_back({XC, Y0 + BH * S});
    };
    // The foundation slab's bottom below the invert: under a round sole the seating reaches the wall's
    // outer face, under a flat sole the sole's thickness; the crushed-stone layer and the pit fill start
    // there, so that they lie under the slab and not inside it.
    const double k3 = basis == 3 ? 0.05 : 0, d = (BT > 0 ? BT : W) + 0.26 + k3;

    // The left half: the bed or the foundation.
    if (basis == 0) {
        list = {{XC, Y0 - (W + 0.3) * S},
                {XC - h / 2 * S, Y0 - (W + 0.3) * S},
                {XC - (h / 2 + W + 0.3) * S, Y0},
                {XC - (h / 2 + W + 0.3 - BH) * S, Y0 + BH * S}};
        // The points so far go down from the centre line and up the trench side, and the pipes
        // bring the outline back to the centre. The polyline stays open, so no edge is drawn along
        // the centre line.
        halfPipes(-1);
        Fill(points, list);
        maker.Polyline(points, false, 0);
        HatchConcrete(maker, points);
    } else {
        list.clear();
        if (BT == 0) {
            // The seat reaches up to the angle whose cosine is R / (R + W + 0.2), with the arc
            // 0.01 m clear of the pipe. The dimension chain works out the seat's height from the
            // same figures, so both places must change together.
            const double th = std::acos(std::clamp(R / (R + W + 0.2), -1.0, 1.0));
            list.push_back({XC - h / 2 * S, Y0});
            for (int32_t k = 0; k < n; ++k)
                AddArc(list, x1 + k * HS * S, Y0 + R * S, (R + W + 0.01) * S, 270 - th / Deg, 270 + th / Deg,
                       2 * th * R * S);
            list.push_back({XC + h / 2 * S, Y0});
            list.push_back({XC + h / 2 * S, Y0 - d * S});
            list.push_back({XC - h / 2 * S, Y0 - d * S});
        } else {
            // Under a flat sole the slab is a rectangle that starts 0.01 m below it. With d as set
            // above, it is 0.25 m thick for basis 1 and 0.30 m for basis 3.
            const double y1 = Y0 - (BT + 0.01) * S, y2 = Y0 - d * S;
            list = {{XC - h / 2 * S, y1}, {XC + h / 2 * S, y1}, {XC + h / 2 * S, y2}, {XC - h / 2 * S, y2}};
        }
        Fill(points, list);
        maker.Polyline(points, true, 0);
        maker.Hatch(points, 1, 0.4, Pi / 4);
        const double xp = XC - ((SD - D - W) / 2 + h) / 2 * S;
        Fill(points,
             {{XC, Y0 - d * S}, {xp, Y0 - d * S}, {xp, Y0 - (d + 0.1) * S}, {XC, Y0 - (d + 0.1) * S}});
        maker.Polyline(points, false, 0);
        HatchConcrete(maker, points);
    }

    // The right half: the pit.
    list = {{XC, Y0 - L * S}, {XC + PBW / 2 * S, Y0 - L * S}};
    // The pit's side goes out at 1:1 to half the depth and comes back in at 1:1. With a 2 m
    // bottom, L = 1 and BH = 0.2, its half width is 1.0 at the bottom, 1.5 halfway, 1.0 at the
    // invert and 0.8 at the bed's surface.
    if (basis == 0) {
        list.push_back({XC + (PBW + L) / 2 * S, Y0 - L / 2 * S});
        list.push_back({XC + (PBW / 2 - BH) * S, Y0 + BH * S});
        halfPipes(1);
    } else {
        // The same fold, 0.1 m lower, since the side returns to the bottom's width 0.2 m below the
        // invert. It is cut off at the slab's underside, along which the outline goes back to the
        // centre.
        list.push_back({XC + (PBW + L - 0.2) / 2 * S, Y0 - (L + 0.2) / 2 * S});
        list.push_back({XC + (PBW / 2 - 0.2 + d) * S, Y0 - d * S});
        list.push_back({XC, Y0 - d * S});
    }
    Fill(points, list);
    maker.Polyline(points, false, 0);
    HatchConcrete(maker, points);

    // Dimensions.
    const QString oneToOne = QStringLiteral("1:1");
    if (basis == 0) {
        const double xb = XC - (h / 2 + W + 0.3) * S;
        maker.TextEx(1, oneToOne, (XC - h / 2 * S + xb) / 2 - 2, Y0 - (W + 0.3) * S / 2 - 2, TH, -45, 1, 0);
        maker.Line(xb, Y0, xb - 7, Y0);
        maker.Line(xb + BH * S, Y0 + BH * S, xb - 7, Y0 + BH * S);
        maker.Line(XC - h / 2 * S, Y0 - (W + 0.3) * S, xb - 7, Y0 - (W + 0.3) * S);
        verticalDimension(xb - 6, Y0, Y0 + BH * S, Mm(BH));
        verticalDimension(xb - 6, Y0 - (W + 0.3) * S, Y0, Mm(W + 0.3));
        const double xw = XC + (PBW + L) / 2 * S + 6;
        // Half the depth in millimetres is L · 500, so L = 1.2 gives 600 twice, for the parts
        // below and above the fold.
        verticalDimension(xw, Y0 - L * S, Y0 - L / 2 * S, QString::number(Round(L * 500)));
        verticalDimension(xw, Y0 - L / 2 * S, Y0, QString::number(Round(L * 500)));
        maker.TextEx(1, oneToOne, XC + (PBW / 2 + L / 4 - BH / 2) * S + 2, Y0 + (BH - L / 2) / 2 * S + 2, TH,
                     -45, 1, 0);
    } else {
        const double xd = XC - h / 2 * S - 6;
        // The chain's top number, where its span is shorter than the number, stands over the span's upper
        // end, its line carried on up to it: below that end lies the rest of the chain.
        const auto topDimension = [&](double ya, double yb, const QString& text) {
            DrawDimensionLine(maker, xd, ya, xd, yb);
            DrawDimensionNumber(maker, text, {xd, ya}, {xd, yb}, 1, 1);
        };
        if (BT > 0) {
            topDimension(Y0 - BT * S, Y0, Mm(BT));
        } else {
            // Height of the slab's edge above the invert where it cradles the pipe. With R = 0.5
            // and W = 0.1 the cosine is 0.625 and the seat 0.5 − 0.61 · 0.625, about 119 mm.
            const double cs = R / (R + W + 0.2), seat = R - (R + W + 0.01) * cs;
            topDimension(Y0, Y0 + seat * S, Mm(seat));
        }
        const double slab = basis == 1 ? 0.25 : 0.3;
        verticalDimension(xd, Y0 - d * S, Y0 - (d - slab) * S,
                          basis == 1 ? QStringLiteral("250") : QStringLiteral("300"));
        verticalDimension(xd, Y0 - (d + 0.1) * S, Y0 - d * S, QStringLiteral("100"));
        const double xw = XC + (PBW + L - 0.2) / 2 * S + 6;
        // The two numbers differ because the fold is not at half depth here: L = 1.2 gives 500
        // below it and 700 above, 1200 together.
        verticalDimension(xw, Y0 - L * S, Y0 - (L + 0.2) / 2 * S, QString::number(Round((L - 0.2) * 500)));
        verticalDimension(xw, Y0 - (L + 0.2) / 2 * S, Y0, QString::number(Round((L + 0.2) * 500)));
    }
    const double yb = Y0 - L * S - 5;
    // The halves show different cuts, so they are dimensioned separately from the centre line:
    // half of h on the left and half of the pit's bottom on the right.
    DrawDimensionLine(maker, XC - h / 2 * S, yb, XC, yb);
    maker.TextEx(1, QString::number(Round(h * 500)), XC - h / 4 * S, yb + 1, TH, 0, 1, 0);
    DrawDimensionLine(maker, XC, yb, XC + PBW / 2 * S, yb);
    maker.TextEx(1, QString::number(Round(PBW * 500)), XC + PBW / 4 * S, yb + 1, TH, 0, 1, 0);
    maker.TextEx(1, oneToOne, XC + (PBW / 2 + L / 4) * S + 2, Y0 - 3 * L / 4 * S - 2, TH, 45, 1, 0);
}
