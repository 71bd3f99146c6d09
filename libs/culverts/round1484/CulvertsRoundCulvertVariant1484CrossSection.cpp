// The cross-section of the round pipe of series 1484 at its inlet: a half-and-half section about the
// frame's centre line, the ordinary links (diameter D) left of it and the head with its opening E right
// of it, with the rings, the foundation blocks or bedding, the filler between pipe lines, the head
// footing below the ground line and the chains of dimensions. Arcs that enter a hatched outline become
// chord polygons of about one chord per millimetre of arc.
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/round/RoundRingNumber.h"
#include "culverts/round1484/CulvertsRoundCulvertVariant1484.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/Drawings.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Deg = Pi / 180;
// The depth of the lower footing's top below the ground line, m.
constexpr double K = 1.22;

// The whole millimetres of a size in metres.
QString Millimetres(double metres) {
    return IntToStr(Round(metres * 1000));
}

// The half angle of a bedding arc; a sine outside [-1, 1] (a row whose bedding is higher than the ring)
// raises rather than draw NaN coordinates.
double BeddingAngle(double sine) {
    if (!(sine >= -1 && sine <= 1))
        throw Exception(culvertsmsg::BadData());
    return std::asin(sine);
}

// The chords of an arc around (X, Y) of radius Rho (m) from A0 to A1 (radians), N chords, into List.
void AddArc(TPosArray& list, double x, double y, double rho, double S, double a0, double a1, int64_t n) {
    n = std::max<int64_t>(n, 1);
    for (int64_t i = 0; i <= n; ++i) {
        const double a = a0 + (a1 - a0) * double(i) / double(n);
        list.AddPos({x + std::cos(a) * rho * S, y + std::sin(a) * rho * S});
    }
}
// About one chord per millimetre of arc.
int64_t Chords(double angle, double rho, double S) {
    return int64_t(std::ceil(std::fabs(angle) * rho * S - 1e-9));
}

} // namespace

void TRoundCulvertVariant1484::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                double scale) {
    // The view's texts are set clear of one another and of every stroke once all of it is drawn.
    const TViewTextClearance clearance(maker, rect);
    TCustomRoundCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    // The head row of the inlet; rows of foundation type 3 are 156 bytes long, their step height last.
    const int32_t type = FBasisType;
    TLibraryRow row(type == 3 ? 156 : HeadRowSize());
    FindHeadRecord(row, FInletHeadType, true);
    const bool railway = IsRailway();
    const double s = row.Metres(type >= 2 ? 60 : 52);
    const double E = row.Metres(28);
    const double U = type == 0 ? 0 : row.Metres(type == 1 ? 60 : 68);
    const double Bp = row.Metres(type == 0 ? 44 : type == 3 ? 52 : 20);
    const double Bh = row.Metres(type == 0 ? 140 : type == 3 ? 52 : 20);
    const double Wc = row.Metres(type == 0 || type == 3 ? 36 : 44);
    const double Ws = type == 1 ? Wc + 0.1 : type == 2 ? row.Metres(52) : 0;
    const double Wb = type == 0 ? 0 : row.Metres(36);
    const double Fs = type == 2 ? 0 : row.Metres(type == 0 ? 132 : type == 1 ? 140 : 148);
    const double FL = row.Metres(type == 0 ? 68 : type == 1 ? 76 : 84);
    const double FD = row.Metres(type == 0 ? 76 : type == 1 ? 84 : 92);
    const double Wp = row.Metres(type == 0 ? 108 : type == 1 ? 116 : 124);

    const double Hb = GetFoundationDepth(), v = GetWallThickness(), S = scale * 1000, h = maker.TextHeight;
    const TCulvert* culvert = GetCulvertObject();
    const double frost = culvert ? culvert->FrostZone() : 0;
    const double D = FHoleHeight, r = D / 2;
    const int32_t n = FHoleCount;
    const double Hf = std::max(FD, frost + 0.25);
    const double Ld = 2 * (Fs + Hf - K - 0.1) + FL, Lc = Ld - 2 * (0.1 + K - Fs);
    const double phiP = BeddingAngle((r - Bp) / (r + v)), phiH = BeddingAngle((E / 2 - Bh) / (E / 2 + v));
    rect.Bottom -= Hf * S;

    const double Xm = (rect.Left + rect.Right) / 2, X1 = Xm - (n - 1) * s * S / 2;
    const double Y0 = top - GetInletStructureHeight() * S - CrossSectionMarginY;
    auto y = [&](double b) { return Y0 + b * S; };
    auto xm = [&](double a) { return Xm + a * S; };
    TPosArray ground, filler, foundation;
    // The gravel-sand filler: the concrete hatch file of the support folder, without an outline.
    auto fillFile = [&](TPosArray& list) {
        maker.HatchFromFile(list, GetSupportDir() + QStringLiteral("/AR-CONC.qfat"), 0.4, 0);
        list.Clear();
    };
    // A closed outline hatched with pattern 1 at Angle (degrees), then emptied.
    auto outlined = [&](TPosArray& list, double angleDeg) {
        maker.Hatch(list, 1, 0.4, angleDeg * Deg);
        maker.Polyline(list, true, 0);
        list.Clear();
    };
    auto rectangle = [&](TPosArray& list, double x1, double y1, double x2, double y2) {
        list.Clear();
        list.AddPos({x1, y1});
        list.AddPos({x2, y1});
        list.AddPos({x2, y2});
        list.AddPos({x1, y2});
    };
    // How far left and right the drawing reaches: the frame takes in the ground lines, the labels and the
    // dimensions beside the structure, so that the sheet places its neighbours clear of them.
    double reachLeft = rect.Left, reachRight = rect.Right;
    auto reach = [&](double x) {
        reachLeft = std::min(reachLeft, x);
        reachRight = std::max(reachRight, x);
    };
    // The ground line from P0 to P1 with a strip under it, hatched with pattern 4 at Angle.
    auto groundLine = [&](double x0, double x1, double angleDeg) {
        reach(x0);
        reach(x1);
        const double t = std::min(4.0, v * S);
        maker.Line(x0, Y0, x1, Y0);
        rectangle(ground, x0, Y0, x1, Y0 - t);
        maker.Hatch(ground, 4, 0.6, angleDeg * Deg);
        ground.Clear();
    };
    auto vtext = [&](int32_t align, const QString& text, double x, double yy) {
        reach(x - h);
        reach(x);
        maker.TextEx(align, text, x, yy, h, 90, 1, 0);
    };

    // The left ground line.
    groundLine(rect.Left, type == 0 ? xm(-(Wc / 2 + Hb)) : type == 3 ? xm(-Wc / 2) : X1 - (Wc / 2) * S, 45);

    // The point lists' starts: the filler's apex; the left part of a bedding with 45° sides (type 0) or
    // of the monolithic cradle (type 3).
    if (n > 1)
        filler.AddPos({Xm, y(2 * r + v + U)});
    if (type == 0) {
        foundation.AddPos({Xm, y(-Hb)});
        foundation.AddPos({xm(-Wc / 2), y(-Hb)});
        foundation.AddPos({xm(-(Wc / 2 + Hb)), Y0});
        foundation.AddPos({xm(-(Wc / 2 + Hb - Bp)), y(Bp)});
    } else if (type == 3) {
        const double yb = y(-((railway ? 0.7 : 0.3) + v));
        foundation.AddPos({Xm, yb});
        foundation.AddPos({xm(-Wc / 2), yb});
        foundation.AddPos({xm(-Wc / 2), Y0});
    }

    const double c30 = std::cos(30 * Deg), s30 = std::sin(30 * Deg);
    const bool raised = FInletHeadType == 1;
    double Xc = X1;
    // A diameter or radius from P to Q; its number is written once the section is drawn, clear of all of it.
    struct TDiameter {
        QString Text;
        TCadPos P, Q;
        // A pipe's own diameter, whose number may stand on a shelf where its ring leaves it no room.
        bool Shelf = false;
    };
    std::vector<TDiameter> diameters;
    // The pipe lines' axes (and the centre line between two), drawn once the numbers stand, broken under them.
    std::vector<double> axes;
    auto number = [&](const QString& text, const TCadPos& p, const TCadPos& q, bool shelf = false) {
        DrawDimensionLine(maker, p.X, p.Y, q.X, q.Y);
        diameters.push_back({text, p, q, shelf});
    };
    for (int32_t k = 1; k <= n; ++k) {
        const bool isLeft = Xc - Xm < -0.001, isCentre = std::fabs(Xc - Xm) < 0.001, isRight = !isLeft && !isCentre;
        const double Yo = y(r), Yh = y(E / 2);
        maker.Circle(Xc, Yo, r * S);
        TPosArray ring;
        if (isRight) {
            maker.Circle(Xc, Yh, (E / 2) * S);
            maker.Circle(Xc, Yh, (E / 2 + v) * S);
            const int64_t outer = Chords(Pi, E / 2 + v, S), inner = int64_t(std::ceil(Pi * E * S - 1e-9));
            AddArc(ring, Xc, Yh, E / 2 + v, S, 0, 2 * Pi, 2 * std::max<int64_t>(outer, 1));
            AddArc(ring, Xc, Yh, E / 2, S, 0, 2 * Pi, 2 * std::max<int64_t>(inner, 1));
            maker.Hatch(ring, 1, 0.4, Pi / 4);
            const double re = (E / 2) * S;
            number(Millimetres(E), {Xc - c30 * re, Yh - s30 * re}, {Xc + c30 * re, Yh + s30 * re});
            if (raised) {
                const double rd = r * S;
                number(Millimetres(D), {Xc - c30 * rd, Yo + s30 * rd}, {Xc + c30 * rd, Yo - s30 * rd}, true);
            }
        } else if (isLeft) {
            maker.Circle(Xc, Yo, (r + v) * S);
            const int64_t outer = Chords(Pi, r + v, S), inner = int64_t(std::ceil(2 * Pi * r * S - 1e-9));
            AddArc(ring, Xc, Yo, r + v, S, 0, 2 * Pi, 2 * std::max<int64_t>(outer, 1));
            AddArc(ring, Xc, Yo, r, S, -Pi / 2, 1.5 * Pi, 2 * std::max<int64_t>(inner, 1));
            maker.Hatch(ring, 1, 0.4, Pi / 4);
            const double rd = r * S;
            number(Millimetres(D), {Xc - c30 * rd, Yo - s30 * rd}, {Xc + c30 * rd, Yo + s30 * rd}, true);
        } else {
            maker.Arc(Xc, Yo, (r + v) * S, 90, 270);
            maker.Arc(Xc, Yh, (E / 2) * S, -90, 90);
            maker.Arc(Xc, Yh, (E / 2 + v) * S, -90, 90);
            // A half ring of about one chord per millimetre, as every hatched arc: coarser chords leave the
            // hatch's ends short of the drawn arcs.
            auto half = [&](double rho) { return Chords(Pi, rho, S); };
            AddArc(ring, Xc, Yo, r, S, 1.5 * Pi, 0.5 * Pi, half(r));
            AddArc(ring, Xc, Yo, r + v, S, 0.5 * Pi, 1.5 * Pi, half(r + v));
            AddArc(ring, Xc, Yh, E / 2 + v, S, -0.5 * Pi, 0.5 * Pi, half(E / 2 + v));
            AddArc(ring, Xc, Yh, E / 2, S, 0.5 * Pi, -0.5 * Pi, half(E / 2));
            maker.Hatch(ring, 1, 0.4, Pi / 4);
            // The halves meet on the axis, which is dashed: over the bores the link's wall and the head's
            // ring end on a drawn line from the lower bore's top to the higher ring's.
            maker.Line(Xc, y(std::min(2 * r, E)), Xc, y(std::max(2 * r, E) + v));
            if (raised) {
                const double re = (E / 2) * S, rd = r * S;
                number(Millimetres(E / 2), {Xc, Yh}, {Xc + c30 * re, Yh + s30 * re});
                const double xa = Xc - c30 * rd, ya = y(r + r * s30);
                number(Millimetres(r), {xa, ya}, {Xc, Yo});
            } else {
                const double rd = r * S;
                number(Millimetres(E), {Xc - c30 * rd, Yo - s30 * rd}, {Xc + c30 * rd, Yo + s30 * rd});
            }
        }

        // The filler between the pipe lines, by position.
        const double cw = (Wc / 2) * S, sw = (Ws / 2) * S;
        const double yc = y(-(v + 0.25)), ys = y(-(v + 0.77));
        const bool cradles = type == 1 || type == 2;
        if (n > 1) {
            if (isLeft) {
                AddArc(filler, Xc, Yo, r + v, S, 0.5 * Pi, phiP - 0.5 * Pi, Chords(Pi - phiP, r + v, S));
                if (cradles) {
                    filler.AddPos({Xc + cw, Y0});
                    filler.AddPos({Xc + cw, yc});
                }
                if (type == 2) {
                    filler.AddPos({Xc + sw, yc});
                    filler.AddPos({Xc + sw, ys});
                }
            } else if (isCentre) {
                if (cradles) {
                    if (type == 2) {
                        filler.AddPos({Xc - sw, ys});
                        filler.AddPos({Xc - sw, yc});
                    }
                    filler.AddPos({Xc - cw, yc});
                    filler.AddPos({Xc - cw, Y0});
                }
                AddArc(filler, Xc, Yo, r + v, S, 1.5 * Pi - phiP, 0.5 * Pi, Chords(Pi - phiP, r + v, S));
                if (type == 0)
                    fillFile(filler);
                AddArc(filler, Xc, Yh, E / 2 + v, S, 0.5 * Pi, phiH - 0.5 * Pi,
                       int64_t(std::ceil(Pi * (E / 2 + v) * S - 1e-9)));
                if (cradles) {
                    filler.AddPos({Xc + cw, Y0});
                    filler.AddPos({Xc + cw, yc});
                }
                if (type == 2 || (railway && cradles)) {
                    filler.AddPos({Xc + sw, yc});
                    filler.AddPos({Xc + sw, ys});
                }
            } else {
                if (type == 0 && n == 2) {
                    if (D > 0.999) {
                        filler.AddPos({Xm, y(Bp)});
                        filler.AddPos({Xm, y(Bh)});
                    } else {
                        filler.AddPos({Xm, y(Bp)});
                        filler.AddPos({Xm, y(2 * r + v)});
                        fillFile(filler);
                        filler.AddPos({Xm, y(2 * r + v)});
                        filler.AddPos({Xm, y(Bp)});
                    }
                }
                if (cradles) {
                    if (type == 2 || railway) {
                        filler.AddPos({Xc - sw, ys});
                        filler.AddPos({Xc - sw, yc});
                    }
                    filler.AddPos({Xc - cw, yc});
                    filler.AddPos({Xc - cw, Y0});
                }
                AddArc(filler, Xc, Yh, E / 2 + v, S, 1.5 * Pi - phiH, 0.5 * Pi, Chords(Pi - phiH, E / 2 + v, S));
            }
        }

        // The bottom arc between the bedding lines into the foundation list.
        if (isLeft)
            AddArc(foundation, Xc, Yo, r + v, S, 1.5 * Pi - phiP, 1.5 * Pi + phiP, Chords(2 * phiP, r + v, S));
        else if (isRight)
            AddArc(foundation, Xc, Yh, E / 2 + v, S, 1.5 * Pi - phiH, 1.5 * Pi + phiH, Chords(2 * phiH, E / 2 + v, S));
        else {
            AddArc(foundation, Xc, Yo, r + v, S, 1.5 * Pi - phiP, 1.5 * Pi, Chords(phiP, r + v, S));
            AddArc(foundation, Xc, Yh, E / 2 + v, S, 1.5 * Pi, 1.5 * Pi + phiH, Chords(phiH, E / 2 + v, S));
        }

        // The filler's closing lines at the first and the last pipe line.
        if (n > 1 && k == 1)
            maker.Line(Xc, y(2 * r + v), Xm, y(2 * r + v + U));
        if (n > 1 && k == n)
            maker.Line(Xc, y(E + v), Xm, y(E + v + U));

        // The wall thickness on the last pipe line's head ring, at 30°.
        if (k == n) {
            const double xi = Xc + c30 * (E / 2) * S, yi = Yh + s30 * (E / 2) * S;
            const double xo = Xc + c30 * (E / 2 + v) * S, yo = Yh + s30 * (E / 2 + v) * S;
            DrawDimensionLine(maker, xi, yi, xo, yo);
            const QString text = Millimetres(v);
            maker.TextEx(0, text, xo + 1, yo + 1, h, 0, 1, 0);
            maker.Line(xo, yo, xo + maker.TextWidth(text) + 2, yo);
        }
        axes.push_back(Xc);

        // The cradle block under this pipe line and the lower slab under it.
        if (cradles) {
            foundation.AddPos({Xc + cw, Y0});
            foundation.AddPos({Xc + cw, yc});
            foundation.AddPos({Xc - cw, yc});
            foundation.AddPos({Xc - cw, Y0});
            outlined(foundation, -45);
            const bool slab = type == 2 || (railway && (isRight || isCentre));
            if (slab) {
                rectangle(ground, isCentre && type != 2 ? Xc : Xc - sw, y(-(v + 0.27)), Xc + sw, ys);
                outlined(ground, 45);
            }
        }

        // The spacing of the pipe lines above them.
        if (n > 1) {
            maker.Line(Xc, isLeft ? y(2 * r + v) : y(E + v), Xc, y(E + v) + 5);
            if (k < n) {
                DrawDimensionLine(maker, Xc, y(E + v) + 4, Xc + s * S, y(E + v) + 4);
                maker.TextEx(1, Millimetres(s), Xc + (s / 2) * S, y(E + v) + 5, h, 0, 1, 0);
                Xc += s * S;
            }
        }
    }

    // The centre line between two pipe lines; the right ground line.
    if (n == 2)
        axes.push_back(Xm);
    {
        const double x0 = railway ? rect.Right + 15 : std::max(xm(Ld / 2), rect.Right) + 25;
        double x1;
        if (type == 0)
            x1 = D > 0.999 ? xm(2 * Fs + FL / 2 - FD) : xm(Wc / 2 + Hb);
        else if (type == 3)
            x1 = railway ? xm(FL / 2) : xm(Wc / 2);
        else
            x1 = Xc + (Wc / 2) * S;
        groundLine(x0, x1, -45);
    }

    // The filler closed at its apex over the head, with its material's label.
    if (n > 1) {
        filler.AddPos({Xm, y(E + v + U)});
        QString label;
        if (type == 0 && D > 0.999) {
            fillFile(filler);
            label = QStringLiteral("Гравийно-песчаная смесь");
        } else {
            // The concrete filler outlined whole: its sides along the pipes and the blocks lie on their
            // strokes, and its seam on the axis and its bottoms between the blocks, which no other stroke
            // draws, end its hatch on a line.
            outlined(filler, 45);
            label = type == 0 ? QStringLiteral("Бетон B20 на длину") : QStringLiteral("Бетон B20");
        }
        const double Yl = y(E + v + U) + 10;
        maker.Line((Xm + Xc) / 2, y(E + v), Xc, Yl);
        maker.Line(Xc, Yl, Xc + maker.TextWidth(label), Yl);
        reach(Xc + maker.TextWidth(label));
        maker.Text(label, Xc, Yl + 0.25 * h);
        if (D <= 0.999) {
            const QString second = QStringLiteral("первого звена");
            maker.Text(second, Xc + 3 * maker.TextWidth(second) / 13, Yl - 1.25 * h);
            reach(Xc + 16 * maker.TextWidth(second) / 13);
            const QString gravel = QStringLiteral("Гравийно-песчаная"), mix = QStringLiteral("смесь");
            const double xl = 2 * Xm - Xc, wg = maker.TextWidth(gravel);
            maker.Line((3 * Xm - Xc) / 2, y(E + v), xl, Yl);
            maker.Line(xl, Yl, xl - wg, Yl);
            maker.Text(gravel, xl - wg, Yl + 0.25 * h);
            maker.Text(mix, xl - 2 * maker.TextWidth(mix), Yl - 1.25 * h);
            reach(std::min(xl - wg, xl - 2 * maker.TextWidth(mix)));
        }
    }

    // The foundation and the head footing.
    TPosArray& work = ground;
    auto concreteOf = [&](std::initializer_list<TCadPos> points) {
        work.Clear();
        for (const TCadPos& p : points)
            work.AddPos(p);
        HatchConcrete(maker, work);
        work.Clear();
    };
    if (!railway) {
        if (type == 0) {
            if (D > 0.999) {
                const double T = std::sqrt((r + v) * (r + v) + (r - Bh) * (r - Bh)) + (n - 1) * s / 2 + 0.2;
                const double a = (T - FL / 2 + Hf) / 2, b = Hf - a;
                foundation.AddPos({xm(T), y(Bh)});
                foundation.AddPos({xm(FL / 2 + a), y(-b)});
                foundation.AddPos({xm(FL / 2 + Hf - FD + 0.1), y(-(FD - 0.1))});
                foundation.AddPos({xm(Wp / 2), y(-(FD - 0.1))});
                foundation.AddPos({xm(Wp / 2), y(-(FD - 0.4))});
                foundation.AddPos({Xm, y(-(FD - 0.4))});
            } else {
                foundation.AddPos({xm(Wc / 2 + Hb - Bh), y(Bh)});
                foundation.AddPos({xm(Wc / 2 + Hb), Y0});
                foundation.AddPos({xm(Wc / 2), y(-Hb)});
            }
            HatchConcrete(maker, foundation);
            foundation.Clear();
        } else {
            if (type == 3) {
                foundation.AddPos({xm(Wc / 2), Y0});
                foundation.AddPos({xm(Wc / 2), y(-(0.3 + v))});
                outlined(foundation, -45);
            }
            concreteOf({{Xm, y(-(Hb - 0.1))},
                        {xm(Lc / 2), y(-(Hb - 0.1))},
                        {xm(Ld / 2), y(-(0.1 + K - Fs))},
                        {xm(FL / 2 + Hf - K), y(-K)},
                        {xm(Wp / 2), y(-K)},
                        {xm(Wp / 2), y(-(K - 0.3))},
                        {Xm, y(-(K - 0.3))}});
        }
        concreteOf({{Xm, y(-K)}, {xm(FL / 2 + Hf - K), y(-K)}, {xm(FL / 2), y(-Hf)}, {Xm, y(-Hf)}});
    } else {
        if (type == 3) {
            foundation.AddPos({xm(FL / 2), Y0});
            foundation.AddPos({xm(FL / 2), y(-(FD - 0.1))});
            foundation.AddPos({xm(Wp / 2), y(-(FD - 0.1))});
            foundation.AddPos({xm(Wp / 2), y(-(FD - 0.61))});
            foundation.AddPos({Xm, y(-(FD - 0.61))});
            foundation.AddPos({Xm, y(-(0.7 + v))});
            outlined(foundation, -45);
        }
        rectangle(work, Xm, y(-(K + 0.01)), xm(Wp / 2), y(-(K + 0.21)));
        outlined(work, type == 3 ? -45 : 45);
        concreteOf({{Xm, y(-(K + 0.21))}, {xm(FL / 2), y(-(K + 0.21))}, {xm(FL / 2), y(-Hf)}, {Xm, y(-Hf)}});
    }
    if (D > 0.999) {
        rectangle(work, Xm, y(-(K - 0.3)), xm(Wp / 2), y(-K));
        outlined(work, type == 3 ? 45 : -45);
    }
    if (type != 0)
        concreteOf({{xm(-Wb / 2), y(-(Hb - 0.1))}, {Xm, y(-(Hb - 0.1))}, {Xm, y(-Hb)}, {xm(-Wb / 2), y(-Hb)}});

    // The dimensions: left the foundation's depths and widths, right the footing's.
    auto hline = [&](double x1, double yy, double x2) {
        reach(x1);
        reach(x2);
        maker.Line(x1, yy, x2, yy);
    };
    auto vdim = [&](double x, double y1, double y2) { DrawDimensionLine(maker, x, y1, x, y2); };
    const double yHf = y(-Hf);
    if (type != 0) {
        const double XL = xm(-Wb / 2);
        {
            const QString text = Millimetres(Hb - 0.1 - v);
            hline(X1, y(-v), XL - 6);
            hline(XL, y(-(Hb - 0.1)), XL - 6);
            vdim(XL - 5, y(-v), y(-(Hb - 0.1)));
            maker.Line(XL - 5, y(-v), XL - 5, y(-v) + maker.TextWidth(text));
            vtext(0, text, XL - 6, y(-v) + 1);
        }
        {
            const QString text = QStringLiteral("100");
            hline(XL, y(-Hb), XL - 6);
            vdim(XL - 5, y(-(Hb - 0.1)), y(-Hb));
            maker.Line(XL - 5, y(-Hb), XL - 5, y(-Hb) - maker.TextWidth(text));
            vtext(2, text, XL - 6, y(-(Hb - 0.1)) - 1);
        }
        maker.Line(XL, y(-Hb), XL, yHf - 6);
        DrawDimensionLine(maker, Xm, yHf - 5, XL, yHf - 5);
        maker.TextEx(1, Millimetres(Wb / 2), xm(-Wb / 4), yHf - 4, h, 0, 1, 0);
    } else {
        const double XB = xm(-(Wc / 2 + Hb));
        {
            const QString text = Millimetres(Hb - v);
            hline(X1, y(-v), XB - 2);
            hline(xm(-Wc / 2), y(-Hb), XB - 2);
            vdim(XB - 1, y(-v), y(-Hb));
            maker.Line(XB - 1, y(-Hb), XB - 1, y(-Hb) - maker.TextWidth(text));
            vtext(0, text, XB - 2, y(-Hb) - maker.TextWidth(text));
        }
        {
            const QString text = Millimetres(Bp);
            hline(xm(-(Wc / 2 + Hb - Bp)), y(Bp), XB - 2);
            vdim(XB - 1, Y0, y(Bp));
            maker.Line(XB - 1, y(Bp), XB - 1, y(Bp) + maker.TextWidth(text));
            vtext(0, text, XB - 2, y(Bp) + 1);
        }
        if (D > 0.999) {
            maker.Line(xm(-Wc / 2), y(-Hb), xm(-Wc / 2), yHf - 6);
            DrawDimensionLine(maker, Xm, yHf - 5, xm(-Wc / 2), yHf - 5);
            maker.TextEx(1, Millimetres(Wc / 2), xm(-Wc / 4), yHf - 4, h, 0, 1, 0);
        } else {
            maker.Line(xm(-Wc / 2), y(-Hb), xm(-Wc / 2), yHf - 6);
            maker.Line(xm(Wc / 2), y(-Hb), xm(Wc / 2), yHf - 6);
            DrawDimensionLine(maker, xm(-Wc / 2), yHf - 5, xm(Wc / 2), yHf - 5);
            maker.TextEx(1, Millimetres(Wc), Xm, yHf - 4, h, 0, 1, 0);
        }
    }
    const double XF = xm(FL / 2);
    auto halfFooting = [&] {
        maker.Line(XF, yHf, XF, yHf - 6);
        DrawDimensionLine(maker, Xm, yHf - 5, XF, yHf - 5);
        maker.TextEx(1, Millimetres(FL / 2), xm(FL / 4), yHf - 4, h, 0, 1, 0);
    };
    if (!railway && D > 0.999) {
        const double XR = xm(Ld / 2);
        halfFooting();
        {
            const QString text = Millimetres(Hf - K);
            hline(XF, yHf, XR + 11);
            hline(xm(FL / 2 + Hf - K), y(-K), XR + 6);
            vdim(XR + 5, yHf, y(-K));
            maker.Line(XR + 5, yHf, XR + 5, yHf - maker.TextWidth(text));
            vtext(0, text, XR + 4, yHf - maker.TextWidth(text));
        }
        // The footing's step over the lower footing; a footing without a step (0.1 m) has nothing to
        // dimension there.
        if (Millimetres(Fs - 0.1) != QLatin1String("0")) {
            hline(XR, y(-(K - Fs + 0.1)), XR + 6);
            vdim(XR + 5, y(-(K - Fs + 0.1)), y(-K));
            vtext(0, Millimetres(Fs - 0.1), XR + 4, y(-(1.5 * K - Fs + 0.1)));
        }
        vdim(XR + 10, yHf, Y0);
        vtext(1, Millimetres(Hf), XR + 9, y(-Hf / 2));
        {
            const QString text = Millimetres(Bh);
            const double reach = std::sqrt(std::max(0.0, (r + v) * (r + v) - (r + v - Bh) * (r + v - Bh)));
            hline(xm(reach + (n - 1) * s / 2), y(Bh), XF + 6);
            vdim(XF + 5, y(Bh), Y0);
            maker.Line(XF + 5, y(Bh), XF + 5, y(Bh) + maker.TextWidth(text));
            vtext(0, text, XF + 4, y(Bh) + 1);
        }
    } else if (railway) {
        halfFooting();
        const QString text = Millimetres(Hf - K - 0.21);
        hline(XF, yHf, XF + 11);
        hline(XF, y(-(K + 0.21)), XF + 6);
        vdim(XF + 5, yHf, y(-(K + 0.21)));
        maker.Line(XF + 5, yHf, XF + 5, yHf - maker.TextWidth(text));
        vtext(0, text, XF + 4, yHf - maker.TextWidth(text) + 1);
        vdim(XF + 10, yHf, Y0);
        vtext(1, Millimetres(Hf), XF + 9, y(-Hf / 2));
    }
    // The pipes' diameters and radii, each clear of every stroke and every text written before it (the pipe's
    // under the raised head's): over or under its line, past its upper end or, a pipe's own diameter, on a
    // shelf no lower than the line's lower end, its leader 20 mm long at most, or 35 mm where the number has
    // no room inside the pipe's ring either.
    for (const TDiameter& d : diameters) {
        std::optional<culvertsheet::TNumberShelf> shelf;
        if (d.Shelf)
            shelf = roundsheet::RingNumberShelf(maker, d.Text, std::hypot(d.Q.X - d.P.X, d.Q.Y - d.P.Y),
                                                {-1e6, std::min(d.P.Y, d.Q.Y), 1e6, 1e6});
        culvertsheet::WriteLineNumber(maker, d.Text, d.P, d.Q, 0.5, shelf);
    }
    for (const double xa : axes)
        DrawAxisLine(maker, xa, y(E / 2 + v) + 10, xa, y(-Hf) - 10, 12, 6);
    rect.Left = reachLeft;
    rect.Right = reachRight;
}
