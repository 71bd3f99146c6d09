// The round pipe on a steep slope in plan, in the facade of its inlet head and in a cross-section through
// the pipe and the inlet head. The sizes of the inlet head come from the chute row (setback 80, wall
// height 88, beam top 96, beam width 104, wing offset 128, haunch 136, the wall mark at 144 and the beam
// mark at 220), those of the outlet head from the dampener-head row.
//
// Sheet units are millimetres. In plan a point (u, v), u along the culvert from the road axis and v across
// it (metres), lands at (X0 + gx u, Y0 + gy v) on the steep-slope plan's axes.
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsLevelLabels.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertConstruction.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertVariant.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

using namespace levellabels;

namespace {

constexpr double Pi = std::numbers::pi;
// How long a leader from the mouth's diameter to its number's shelf may run, sheet millimetres.
constexpr double MouthShelfReach = 20;
using TNode = TCulvertsConstructionLibraryNode;

const QUuid Pipes = QUuid::fromString(u"{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}");
const QUuid PrefabType1 = QUuid::fromString(u"{5F782F1F-AA09-4C58-96C8-EAE212637576}");
constexpr int32_t MarkWidth = 15;
// How far, sheet millimetres, the cross-section's depth dimension lines stand beside the foundations.
constexpr double DepthLineOffset = 5;
// How far, sheet millimetres, the cross-section's ground shows past the foundations at least: a group of
// the ground hatch's lines.
constexpr double GroundReach = 15;
// The most points of an arc's outline (a scale finer than 1:0.1 gains nothing from more).
constexpr double MaxArcPoints = 100000;

// Count points (at least 2) of the arc of radius R about C from A0 to A1 degrees, both ends included.
void AddArc(TPosArray& points, const TCadPos& c, double r, double a0, double a1, double count) {
    const int32_t n = int32_t(std::clamp(std::ceil(count), 2.0, MaxArcPoints));
    for (int32_t q = 0; q < n; ++q) {
        const double a = (a0 + (a1 - a0) * q / (n - 1)) * Pi / 180;
        points.AddPos({c.X + r * std::cos(a), c.Y + r * std::sin(a)});
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------- plan

void TDeclivityRoundCulvertVariant::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top,
                                             double scaleH, double scaleV, TCadFrame& rect) {
    const TViewTextClearance clearance(maker, rect);
    TCustomDeclivityCulvertVariant::DrawPlan(maker, withTitle, left, top, scaleH, scaleV, rect);
    TCulvert* culvert = GetCulvertObject();
    if (!culvert)
        return;
    const double gx = scaleH * 1000, gy = scaleV * 1000;
    // The stations the long section draws too, the chute's end on the left (mirrored for a rising pipe).
    const TPipeStations st = PipeStations();
    const double m = st.Mirror;
    const double i = st.I, Q = std::sqrt(1 + i * i);
    const double D = FHoleHeight, t = GetWallThickness(), W = 2 * t + D;
    const double c80 = ChuteValue(80), c104 = ChuteValue(104), c128 = ChuteValue(128), c136 = ChuteValue(136);
    const double h40 = DampenerHeadValue(40);
    const double dw = InletHeadType() == 0 ? D : 1.8;
    const double r = c128 / c80, qw = std::sqrt(r * r + 1);

    const TCadPos origin = PlanOrigin(left, top, scaleH, scaleV);
    const double X0 = origin.X, Y0 = (rect.Bottom + top - PlanMarginY + 15) / 2;
    auto X = [&](double u) { return X0 + m * u * gx; };
    auto Y = [&](double v) { return Y0 + v * gy; };
    TCadPos p1, p2, p3;
    GetPipeEndAtSide(p1, p2, p3, 0);
    const double xa = X0 + p1.X * gx;
    GetPipeEndAtSide(p1, p2, p3, 1);
    const double xb = X0 + p1.X * gx;

    auto line = [&](double u1, double v1, double u2, double v2) { maker.Line(X(u1), Y(v1), X(u2), Y(v2)); };
    auto clipped = [&](double u1, double v1, double u2, double v2) {
        DrawLineDashedOutside(maker, X(u1), Y(v1), X(u2), Y(v2), xa, xb);
    };
    auto hidden = [&](double u1, double v1, double u2, double v2) {
        DrawDashedLine(maker, X(u1), Y(v1), X(u2), Y(v2), 2, 1);
    };
    auto closed = [&](std::initializer_list<TCadPos> uv) {
        TPosArray points;
        for (const TCadPos& q : uv)
            points.AddPos({X(q.X), Y(q.Y)});
        maker.Polyline(points, true, 0);
    };
    auto rectangle = [&](double u1, double v1, double u2, double v2) {
        maker.Rectangle(X(u1), Y(v1), X(u2), Y(v2), 0);
    };
    // A pipe piece at station U, Length along the pipe at Gradient, with the widths given (metres) from
    // U onwards, hidden outside the clip abscissae. Mirrored, it is drawn from its other end.
    auto piece = [&](int32_t count, double u, double gradient, double length, double free, double w1,
                     double w2) {
        const double run = length / std::sqrt(1 + gradient * gradient);
        if (m > 0)
            DrawElementRow(maker, count, X(u), Y0, gx, gy, 0, gradient, length, free, w1, w2, t, xa, xb);
        else
            DrawElementRow(maker, count, X(u + run), Y0, gx, gy, 0, gradient, length, free, w2, w1, t, xa, xb);
    };
    // The pieces next to a head of Type: two 1.0 m pieces, or a 1.32 m piece between the pipe and the
    // 1.8 m mouth (Widening from the pipe towards a head further on).
    auto headPieces = [&](double u, int32_t type, bool widening) {
        if (type == 0) {
            piece(1, u, 0, 1.0, W, W, W);
            piece(1, u + 1.01, 0, 1.0, W, W, W);
            return;
        }
        const double mouth = 2 * t + 1.8;
        piece(1, u, 0, 1.32, mouth, widening ? W : mouth, widening ? mouth : W);
    };

    // The inlet head: the wings, the portal wall and the head pieces.
    const double uL = st.UL;
    for (const double s : {1.0, -1.0}) {
        closed({{uL + c80, s * dw / 2},
                {uL, s * (dw / 2 + c128)},
                {uL + 0.26 * r / qw, s * (dw / 2 + c128 + 0.26 / qw)},
                {uL + c80 + 0.26 * r / qw, s * (dw / 2 + 0.26 / qw)}});
    }
    for (const double s : {1.0, -1.0})
        line(uL + c80 - 0.5 / qw, s * (dw / 2 + 0.5 * r / qw), uL + c80 - 0.5 / qw + 0.26 * r / qw,
             s * (dw / 2 + 0.5 * r / qw + 0.26 / qw));
    for (const double s : {1.0, -1.0})
        line(uL, s * (dw / 2 + c128), uL + c80, s * (dw / 2 - c136));
    rectangle(st.Portal - 0.1, c104 / 2, st.Portal + 0.35, -c104 / 2);
    line(st.Portal, c104 / 2, st.Portal, -c104 / 2);
    line(st.Portal + 0.15, c104 / 2, st.Portal + 0.15, -c104 / 2);
    headPieces(st.HeadPieces, FInletHeadType, false);

    const bool inclined = FLayoutType == steeplayout::Inclined;
    const double ro = t + D / 2, rj = 2 * t + D / 2;
    if (inclined) {
        // The upper bend: the level piece meets the first inclined one at u1 + 1, the jacket covering
        // 0.3 m of each side.
        const double u1 = st.U1;
        clipped(u1, -ro, u1, ro);
        for (const double s : {1.0, -1.0}) {
            clipped(u1, s * ro, u1 + 0.7, s * ro);
            hidden(u1 + 0.7, s * ro, u1 + 1 + 0.3 / Q, s * ro);
            clipped(u1 + 1 + 0.3 / Q, s * ro, u1 + 1 + 1 / Q, s * ro);
        }
        hidden(u1 + 1, -D / 2, u1 + 1, D / 2);
        clipped(u1 + 1 + 1 / Q, -ro, u1 + 1 + 1 / Q, ro);
        for (const double s : {1.0, -1.0})
            hidden(u1, s * D / 2, u1 + 1 + 1 / Q, s * D / 2);
        clipped(u1 + 0.7, -rj, u1 + 0.7, rj);
        for (const double s : {1.0, -1.0})
            clipped(u1 + 0.7, s * rj, u1 + 1 + 0.3 / Q, s * rj);
        clipped(u1 + 1 + 0.3 / Q, -rj, u1 + 1 + 0.3 / Q, rj);
    }

    // The sections: pieces of 1.0 m where the long section lays them.
    for (const TPipePiece& p : st.Pieces)
        piece(FHoleCount, p.U, p.Slope, 1.0, W, W, W);

    if (inclined) {
        // The lower bend: the last inclined piece meets the level one at u2 + 1/Q.
        const double u2 = st.U2;
        clipped(u2, -ro, u2, ro);
        for (const double s : {1.0, -1.0}) {
            clipped(u2, s * ro, u2 + 0.7 / Q, s * ro);
            hidden(u2 + 0.7 / Q, s * ro, u2 + 1 / Q + 0.3, s * ro);
            clipped(u2 + 1 / Q + 0.3, s * ro, u2 + 1 / Q + 1, s * ro);
        }
        hidden(u2 + 1 / Q, -D / 2, u2 + 1 / Q, D / 2);
        clipped(u2 + 1 / Q + 1, -ro, u2 + 1 / Q + 1, ro);
        for (const double s : {1.0, -1.0})
            hidden(u2, s * D / 2, u2 + 1 / Q + 1, s * D / 2);
        clipped(u2 + 0.7 / Q, -rj, u2 + 0.7 / Q, rj);
        for (const double s : {1.0, -1.0})
            clipped(u2 + 0.7 / Q, s * rj, u2 + 1 / Q + 0.3, s * rj);
        clipped(u2 + 1 / Q + 0.3, -rj, u2 + 1 / Q + 0.3, rj);
    }

    // The end pieces and the outlet wall, its outer face where the dampener starts.
    headPieces(st.UO, FOutletHeadType, true);
    const double uW = st.UW;
    rectangle(uW, (0.3 + h40) / 2, uW + 0.45, -(0.3 + h40) / 2);
    line(uW + 0.35, (0.3 + h40) / 2, uW + 0.35, -(0.3 + h40) / 2);
    line(uW + 0.2, (0.3 + h40) / 2, uW + 0.2, -(0.3 + h40) / 2);
}

// ------------------------------------------------------------------------------------------------ facade

void TDeclivityRoundCulvertVariant::DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                    double scale) {
    // The walls' marks, the beam's and the dimensions reach beyond the base's facade: once the view is
    // drawn its texts are set clear and the frame holds them.
    const TViewTextClearance clearance(maker, rect);
    TCulvertVariant::DrawInletFacade(maker, rect, left, top, scale);
    const double g = scale * 1000, H = maker.TextHeight;
    TLibraryRow row(220 + MarkWidth);
    FindChuteRecord(row);
    const double c80 = row.Metres(80), c88 = row.Metres(88), c96 = row.Metres(96), c104 = row.Metres(104);
    const double c128 = row.Metres(128), c136 = row.Metres(136);
    auto markAt = [&](int32_t offset) {
        return CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData() + offset), MarkWidth);
    };
    const double D = FHoleHeight;
    const bool raised = InletHeadType() != 0;
    const double x0 = left + FacadeMarginX;
    const double y0 = top - FacadeMarginY - GetInletStructureHeight() * g;
    auto X = [&](double x) { return x0 + x * g; };
    auto Y = [&](double y) { return y0 + y * g; };
    auto line = [&](double x1, double y1, double x2, double y2) { maker.Line(X(x1), Y(y1), X(x2), Y(y2)); };
    auto hidden = [&](double x1, double y1, double x2, double y2) {
        DrawDashedLine(maker, X(x1), Y(y1), X(x2), Y(y2), 2, 1);
    };
    auto rectangle = [&](double x1, double y1, double x2, double y2) {
        maker.Rectangle(X(x1), Y(y1), X(x2), Y(y2), 0);
    };
    auto closed = [&](std::initializer_list<TCadPos> xy) {
        TPosArray points;
        for (const TCadPos& q : xy)
            points.AddPos({X(q.X), Y(q.Y)});
        maker.Polyline(points, true, 0);
    };
    // A mark written left (Side -1) or right (+1) of the sheet abscissa At at the level Y, underlined 0.5
    // below its base, with a leader from the underline's end next to the wall to the point To.
    auto label = [&](const QString& text, double at, double side, double y, const TCadPos& to) {
        const double w = maker.TextWidth(text);
        const double near = at + side * 10, far = near + side * w;
        maker.TextEx(0, text, std::min(near, far), y, H, 0, 1, 0);
        maker.Line(near, y - 0.5, far, y - 0.5);
        maker.Line(near, y - 0.5, X(to.X), Y(to.Y));
    };

    // The wall mark without its last four characters (a shorter mark leaves nothing), then the side.
    const QString wallMark = markAt(144);
    const QString stem = wallMark.size() >= 4 ? wallMark.left(wallMark.size() - 4) : QString();
    const QString leftMark = stem + QStringLiteral("Л"), rightMark = stem + QStringLiteral("П");
    const double s = std::tan(Pi / 6) * (c80 - 0.5);

    double xc, bottom;
    if (!raised) {
        rectangle(0, 0, 0.26, c88);
        line(0, c88 - s, 0.26, c88 - s);
        hidden(0, 0, 0, -1.22);
        hidden(0.26, 0, 0.26, -1.22);
        label(leftMark, X(0), -1, Y(c88), {0.13, 0.75 * c88});
        line(0.26 + c136, 0, 0.26, c136);
        rectangle(0.26 + D, 0, 0.52 + D, c88);
        line(0.26 + D, c88 - s, 0.52 + D, c88 - s);
        hidden(0.26 + D, 0, 0.26 + D, -1.22);
        hidden(0.52 + D, 0, 0.52 + D, -1.22);
        label(rightMark, X(0.52 + D), 1, Y(c88), {0.39 + D, 0.75 * c88});
        line(0.26 + D - c136, 0, 0.26 + D, c136);
        for (const double y : {-1.22, -1.43, -1.53})
            hidden(-0.1, y, 0.62 + D, y);
        hidden(-0.1, -1.22, -0.1, -1.53);
        for (const double x : {0.36, 0.16 + D, 0.62 + D})
            hidden(x, -1.22, x, -1.43);
        xc = 0.26 + D / 2;
        bottom = D;
    } else {
        const double R = 2 * (0.26 + c128) + 1.8;
        rectangle(0, 0, 0.26, c88 - s);
        closed({{0, c88 - s}, {c128, c88}, {0.26 + c128, c88}, {0.26, c88 - s}});
        line(0.26 + c128, c88, 0.26 + c128, c136);
        hidden(0.26 + c128, c136, 0.26 + c128, -1.22);
        hidden(0, 0, 0, -1.22);
        hidden(0.26, 0, 0.26, -1.22);
        label(leftMark, X(0), -1, Y(c88), {c128 / 2 + 0.13, 0.75 * c88});
        line(0.26 + c128 + c136, 0, 0.26 + c128, c136);
        line(0.26, 0, 0.26 + c128, c136);

        rectangle(R, 0, R - 0.26, c88 - s);
        closed({{R, c88 - s}, {R - c128, c88}, {R - c128 - 0.26, c88}, {R - 0.26, c88 - s}});
        line(R - 0.26 - c128, c88, R - 0.26 - c128, c136);
        hidden(R - 0.26 - c128, c136, R - 0.26 - c128, -1.22);
        hidden(R, 0, R, -1.22);
        hidden(R - 0.26, 0, R - 0.26, -1.22);
        label(rightMark, X(R), 1, Y(c88), {R - c128 / 2 - 0.13, 0.75 * c88});
        line(R - 0.26 - c128 - c136, 0, R - 0.26 - c128, c136);
        line(R - 0.26 - c128, c136, R - 0.26, 0);

        for (const double y : {-1.22, -1.43, -1.53})
            hidden(-0.1, y, R + 0.1, y);
        hidden(-0.1, -1.22, -0.1, -1.53);
        hidden(R + 0.1, -1.22, R + 0.1, -1.53);
        for (const double x : {0.36, 0.36 + c128, R - 0.36 - c128, R - 0.36})
            hidden(x, -1.22, x, -1.43);
        xc = 0.26 + c128 + 0.9;
        bottom = 2 * c128 + 1.8;
    }

    // The top beam and its mark.
    line(xc - c104 / 2, c96, xc - c104 / 2, c88);
    line(xc + c104 / 2, c96, xc + c104 / 2, c88);
    for (const double y : {c96, c96 - 0.1, c96 - 0.4})
        line(xc - c104 / 2, y, xc + c104 / 2, y);
    label(markAt(220), X(xc + c104 / 2), 1, Y(c96) + 2 * H, {xc + c104 / 4, c96 - 0.1});

    // The beam's width above it and the opening's width below the walls.
    for (const double x : {xc - c104 / 2, xc + c104 / 2})
        maker.Line(X(x), Y(c96), X(x), Y(c96) + 7);
    DrawDimensionLine(maker, X(xc - c104 / 2), Y(c96) + 6, X(xc + c104 / 2), Y(c96) + 6);
    maker.TextEx(1, IntToStr(Round(c104 * 1000)), X(xc), Y(c96) + 7, H, 0, 1, 0);
    for (const double x : {xc - bottom / 2, xc + bottom / 2})
        maker.Line(X(x), Y(0), X(x), Y(0) - 6);
    DrawDimensionLine(maker, X(xc - bottom / 2), Y(0) - 5, X(xc + bottom / 2), Y(0) - 5);
    maker.TextEx(1, IntToStr(Round(bottom * 1000)), X(xc), Y(0) - 6 - H, H, 0, 1, 0);

    // The pipe with its diameter at 30 degrees.
    const double c30 = std::cos(Pi / 6), s30 = std::sin(Pi / 6);
    maker.Circle(X(xc), Y(D / 2), g * D / 2);
    DrawDimensionLine(maker, X(xc - c30 * D / 2), Y(D / 2 - s30 * D / 2), X(xc + c30 * D / 2),
                      Y(D / 2 + s30 * D / 2));
    const QString diameter = IntToStr(Round(D * 1000));
    // Each diameter's number stands 1 mm over its line: the plain head's over the pipe's centre, where the
    // axis is broken for it, the raised head's a quarter of the diameter from it, clear of the mouth's line.
    const double at = raised ? D / 4 : 0;
    const double dx = X(xc + c30 * at) - s30, dy = Y(D / 2 + s30 * at) + c30;
    maker.TextEx(1, diameter, dx, dy, H, 30, 1, 0);
    if (raised) {
        // The 1.8 m mouth with its diameter at -30 degrees, its text 1 mm over the line a quarter of the way
        // along it, or slid along the line or under it clear of the pipe's number and the strokes
        // (culvertsheet::LineNumberPlace). Where the circles and the pipe's diameter leave it no such place,
        // it goes past the line's upper end, 1 mm over the line carried on (culvertsheet::WriteNumberPastEnd);
        // where that is not clear either, it is set level on a shelf led from the line (culvertsheet::
        // SetNumberOnShelf), else it stands a quarter of the way along, moved the least distance that clears
        // the pipe's number.
        maker.Circle(X(xc), Y(0.9), g * 0.9);
        const TCadPos m0{X(xc - c30 * 0.9), Y(0.9 + s30 * 0.9)}, m1{X(xc + c30 * 0.9), Y(0.9 - s30 * 0.9)};
        DrawDimensionLine(maker, m0.X, m0.Y, m1.X, m1.Y);
        const QString mouth = QStringLiteral("1800");
        const double height = maker.TextHeight;
        maker.TextHeight = H;
        std::optional<TCadPos> at = culvertsheet::LineNumberPlace(maker, mouth, m0, m1, 0.25);
        // Along the line from M0 (its upper end) the unit vector is (c30, -s30); over it, (s30, c30).
        const bool past = !at && culvertsheet::WriteNumberPastEnd(maker, mouth, m0, {-c30, s30}, {s30, c30}, -30,
                                                                   culvertsheet::MeasuredTextWidth(maker, mouth), {});
        maker.TextHeight = height;
        if (at) {
            maker.TextEx(1, mouth, at->X, at->Y, H, -30, 1, 0);
        } else if (!past) {
            const double mx = X(xc - c30 * 0.45) + s30, my = Y(0.9 + s30 * 0.45) + c30;
            culvertsheet::TBoxIndex written;
            written.Add(
                culvertsheet::TextBox(1, dx, dy, culvertsheet::MeasuredTextWidth(maker.Drawing, diameter, H), H, 30));
            const TCadPos move = written.ClearanceApart(
                culvertsheet::TextBox(1, mx, my, culvertsheet::MeasuredTextWidth(maker.Drawing, mouth, H), H, -30),
                1);
            // Set on a shelf led from the line where one clears the head's walls and the circles.
            if (TDwgText* number = maker.TextEx(1, mouth, mx + move.X, my + move.Y, H, -30, 1, 0)) {
                const double r = MouthShelfReach + culvertsheet::MeasuredTextWidth(maker.Drawing, mouth, H) + 2;
                const TCadFrame near{std::min(m0.X, m1.X) - r, std::min(m0.Y, m1.Y) - r, std::max(m0.X, m1.X) + r,
                                     std::max(m0.Y, m1.Y) + r};
                maker.TextHeight = H;
                culvertsheet::SetNumberOnShelf(maker, *number, m0, m1, MouthShelfReach, near);
                maker.TextHeight = height;
            }
        }
    }
    DrawAxisLine(maker, X(xc), rect.Bottom + 5, X(xc), rect.Top - 20, 12, 6);
}

// ----------------------------------------------------------------------------------------- cross-section

double TDeclivityRoundCulvertVariant::PrefabFoundationWidth() {
    const TNode* pipes = FConstruction ? FConstruction->FindChild(Pipes) : nullptr;
    const TNode* node = pipes ? pipes->FindChild(PrefabType1) : nullptr;
    if (!node)
        throw Exception(culvertsmsg::BadData());
    const double limit = std::min(FFillHeight, FConstruction->GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight));
    const TArray* table = node->GetTable();
    if (table && table->RecSize() >= 112) {
        QByteArray bytes(table->RecSize(), '\0');
        TLibraryRow row(112);
        for (int32_t n = 0; n < table->RowCount(); ++n) {
            table->GetRecord(n, bytes.data());
            row.SetBytes(bytes);
            if (std::fabs(row.Double(0) - FHoleHeight) <= 0.001 && row.Double(8) >= limit - 0.001)
                return row.Metres(104);
        }
    }
    throw Exception(culvertsmsg::RecordNotFound());
}

void TDeclivityRoundCulvertVariant::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                     double scale) {
    // The foundations' widths and depths reach beyond the base's cross-section: once the view is drawn
    // its texts are set clear and the frame holds them.
    const TViewTextClearance clearance(maker, rect);
    TCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    const double g = scale * 1000, H = maker.TextHeight;
    const double D = FHoleHeight, t = GetWallThickness(), h = GetInletStructureHeight();
    const double FD = GetFoundationDepth();
    TLibraryRow pipeRow(112);
    FindFoundationRecord(pipeRow);
    const double c104 = ChuteValue(104), c112 = ChuteValue(112);
    const bool monolithic = FBasisType == 3;
    const double B = monolithic ? pipeRow.Metres(104) : PrefabFoundationWidth();
    const double F = GetCulvertObject() ? GetCulvertObject()->FrostZone() : 0;
    const double Fa = std::max(F + 0.25, 0.02 + c112), Fh = std::max(c112, F + 0.25);
    const double K = IsSecondKind() ? 1 : 0;
    const bool raised = InletHeadType() != 0;

    const double xc = (rect.Left + rect.Right) / 2;
    const double y0 = top - h * g - CrossSectionMarginY;
    auto X = [&](double x) { return xc + x * g; };
    auto Y = [&](double y) { return y0 + y * g; };
    auto P = [&](double x, double y) { return TCadPos{X(x), Y(y)}; };
    const double R = D / 2 + t, Rc = R + 0.01;
    const TCadPos centre = P(0, D / 2), mouth = P(0, 0.9);
    auto outline = [&](TPosArray& points, std::initializer_list<TCadPos> xy) {
        for (const TCadPos& q : xy)
            points.AddPos(P(q.X, q.Y));
    };
    auto hatched = [&](const TPosArray& points, double angle) {
        maker.Polyline(points, true, 0);
        maker.Hatch(points, 1, 0.4, angle);
    };
    // A band Thick metres thick below the level Y from X1 to X2, hatched at Angle.
    auto strip = [&](double x1, double x2, double y, double thick, double angle) {
        TPosArray points;
        outline(points, {{x1, y}, {x2, y}, {x2, y - thick}, {x1, y - thick}});
        hatched(points, angle);
    };

    // The ground on both sides, a hatched band under each line. Each reaches the frame's side, and at least
    // GroundReach past the foundation it meets, beyond the depth's dimension line: a foundation wider than
    // the head would leave a sliver of ground hatch ending on nothing at the frame.
    const double chord = std::sqrt(std::max(0.0, 2 * Rc * t - t * t));
    const double depth = std::min(4.0, t * g);
    {
        const double xl = std::min(rect.Left, X(-B / 2) - GroundReach);
        maker.Line(xl, Y(0), X(-chord), Y(0));
        TPosArray band;
        for (const TCadPos& q : {TCadPos{xl, Y(0)}, P(-chord, 0), TCadPos{X(-B / 2), Y(0) - depth},
                                 TCadPos{xl, Y(0) - depth}})
            band.AddPos(q);
        maker.Hatch(band, 4, 0.6, Pi / 4);
        const double xr = monolithic ? (c104 + 0.1) / 2 : chord;
        const double xe = std::max(rect.Right, X((c104 + 0.1) / 2) + GroundReach);
        maker.Line(xe, Y(0), X(xr), Y(0));
        band.Clear();
        for (const TCadPos& q : {P(xr, 0), TCadPos{xe, Y(0)}, TCadPos{xe, Y(0) - depth},
                                 TCadPos{X(xr), Y(0) - depth}})
            band.AddPos(q);
        maker.Hatch(band, 4, 0.6, -Pi / 4);
    }

    // The pipe and its ring; a raised head shows the pipe's left half and the head's 1.8 m mouth right.
    const double c30 = std::cos(Pi / 6), s30 = std::sin(Pi / 6);
    maker.Circle(centre.X, centre.Y, g * D / 2);
    if (!raised) {
        maker.Circle(centre.X, centre.Y, g * R);
        TPosArray ring;
        AddArc(ring, centre, g * R, 0, 360, 2 * Pi * R * g);
        TQocPosArrayContainer holes;
        AddArc(*holes.Add(), centre, g * D / 2, 0, 360, 2 * Pi * D / 2 * g);
        maker.HatchPattern(ring, &holes, 1, 0.4, Pi / 4);
        DrawDimensionLine(maker, X(-c30 * D / 2), Y(D / 2 - s30 * D / 2), X(c30 * D / 2), Y(D / 2 + s30 * D / 2));
        maker.TextEx(1, Millimetres(D), centre.X, centre.Y + 1, H, 30, 1, 0);
    } else {
        // A half wall, its ends on the axis closed by lines from its bore to its ring: the axis line is
        // dashed, so the hatch ends on the wall's own outline.
        auto halfRing = [&](const TCadPos& c, double r1, double r2, double a0, double a1) {
            maker.Arc(c.X, c.Y, g * r2, a0, a1);
            for (const double a : {a0, a1}) {
                const double ca = std::cos(a * Pi / 180), sa = std::sin(a * Pi / 180);
                maker.Line(c.X + g * r1 * ca, c.Y + g * r1 * sa, c.X + g * r2 * ca, c.Y + g * r2 * sa);
            }
            TPosArray ring;
            AddArc(ring, c, g * r2, a0, a1, Pi * r2 * g + 1);
            AddArc(ring, c, g * r1, a1, a0, Pi * r1 * g + 1);
            maker.Hatch(ring, 1, 0.4, Pi / 4);
        };
        halfRing(centre, D / 2, R, 90, 270);
        maker.Arc(mouth.X, mouth.Y, g * 0.9, -90, 90);
        halfRing(mouth, 0.9, 0.9 + t, -90, 90);
        DrawDimensionLine(maker, mouth.X, mouth.Y, X(c30 * 0.9), Y(0.9 + s30 * 0.9));
        const QString radius = QStringLiteral("900"), half = IntToStr(Round(D / 2 * 1000));
        const double rx = X(c30 * 0.45), ry = Y(0.9 + s30 * 0.45) + 1;
        maker.TextEx(1, radius, rx, ry, H, 30, 1, 0);
        // The pipe's radius, from its end up-left down to the centre at -30 degrees: its number 1 mm over
        // the line's middle, or slid along the line or under it clear of the mouth's number and the strokes
        // (culvertsheet::WriteLineNumber).
        const TCadPos r0{X(-c30 * D / 2), Y(D / 2 + s30 * D / 2)};
        DrawDimensionLine(maker, centre.X, centre.Y, r0.X, r0.Y);
        const double height = maker.TextHeight;
        maker.TextHeight = H;
        culvertsheet::WriteLineNumber(maker, half, r0, centre, 0.5);
        maker.TextHeight = height;
    }
    {
        // The wall's thickness across it at 150 degrees, the text left of it on a shelf.
        const TCadPos a = P(-c30 * D / 2, D / 2 + s30 * D / 2), b = P(-c30 * R, D / 2 + s30 * R);
        DrawDimensionLine(maker, a.X, a.Y, b.X, b.Y);
        const QString text = Millimetres(t);
        const double w = maker.TextWidth(text);
        maker.Line(b.X, b.Y, b.X - w - 2, b.Y);
        maker.TextEx(0, text, b.X - w - 1, b.Y + 1, H, 0, 1, 0);
    }

    // The axis from above the ring down past the foundations.
    DrawAxisLine(maker, X(0), Y(raised ? 1.8 + t : D + t) + 10, X(0), Y(-Fa) - 10, 12, 6);

    // The pipe's foundation under the left half.
    if (monolithic) {
        // The cradle stands on its 0.1 m concrete layer: 0.3 m (0.7 m for the second kind) below the
        // pipe's outer bottom, where the foundation depth less the layer ends.
        const double bottom = -(0.3 + t + 0.4 * K);
        TPosArray cradle;
        AddArc(cradle, centre, g * R, 270 - std::acos((D / 2) / R) * 180 / Pi, 270, Pi * R * g / 2);
        outline(cradle, {{0, bottom}, {-B / 2, bottom}, {-B / 2, -t}});
        hatched(cradle, Pi / 4);
    } else {
        const double start = std::acos((D / 2) / Rc) * 180 / Pi;
        for (const double s : {-1.0, 1.0}) {
            TPosArray base;
            AddArc(base, centre, g * Rc, s < 0 ? 270 - start : 270 + start, 270, Pi * Rc * g / 2);
            outline(base, {{0, -(0.26 + t)}, {s * B / 2, -(0.26 + t)}, {s * B / 2, -(0.01 + t)}});
            hatched(base, -Pi / 4);
        }
        if (FBasisType == 2) {
            strip(-B / 2, 0, -(0.27 + t), 0.5, Pi / 4);
            strip(0, c104 / 2, -(0.27 + t), 0.5, Pi / 4);
        }
    }

    // The head's footing under the right half.
    {
        TPosArray footing;
        if (raised)
            AddArc(footing, mouth, g * (0.9 + t), 270, 270 + std::acos(0.9 / (0.9 + t)) * 180 / Pi,
                   Pi * (0.9 + t) * g / 2);
        else
            AddArc(footing, centre, g * R, 270, 270 + std::acos((D / 2) / R) * 180 / Pi, Pi * R * g / 2);
        outline(footing, {{(c104 + 0.1) / 2, 0},
                          {(c104 + 0.1) / 2, -1.43},
                          {c104 / 2, -1.43},
                          {c104 / 2, -(0.78 + t)},
                          {0, -(0.78 + t)}});
        hatched(footing, Pi / 4);
        strip(0, c104 / 2, -(0.78 + t), 0.44 - t, Pi / 4);
        strip(0, c104 / 2, -1.23, 0.2, -Pi / 4);
    }

    // The concrete layers under the pipe's and the head's foundations.
    {
        TPosArray layer;
        outline(layer, {{-B / 2, -(FD - 0.1)}, {0, -(FD - 0.1)}, {0, -FD}, {-B / 2, -FD}});
        HatchConcrete(maker, layer);
        layer.Clear();
        outline(layer, {{0, -(c112 - 0.1)}, {(c104 + 0.1) / 2, -(c112 - 0.1)}, {(c104 + 0.1) / 2, -Fh}, {0, -Fh}});
        HatchConcrete(maker, layer);
    }

    // The half widths under the layers and the depths beside them.
    auto width = [&](double x1, double x2, double y, const QString& text) {
        maker.Line(X(x1), Y(y), X(x1), Y(y) - 10);
        maker.Line(X(x2), Y(y), X(x2), Y(y) - 10);
        DrawDimensionLine(maker, X(x1), Y(y) - 9, X(x2), Y(y) - 9);
        maker.TextEx(1, text, (X(x1) + X(x2)) / 2, Y(y) - 8, H, 0, 1, 0);
    };
    width(-B / 2, 0, -FD, Millimetres(B / 2));
    width(0, (c104 + 0.1) / 2, -Fh, Millimetres((c104 + 0.1) / 2));
    auto depthAt = [&](double x, double side, double d) {
        const double xd = X(x) + side * DepthLineOffset;
        DrawDimensionLine(maker, xd, Y(0), xd, Y(-d));
        // A depth too short for its number has it under the line's lower end.
        DrawDimensionNumber(maker, Millimetres(d), {xd, Y(-d)}, {xd, Y(0)}, 1, -1);
    };
    depthAt(-B / 2, -1, FD);
    depthAt((c104 + 0.1) / 2, 1, Fh);
}
