// The pitching of the channel bed and of the embankment slopes in the longitudinal section along the
// pipe axis: the layers with their 0.1 m base, the ending trench of the outlet channel with its stone
// fill, and the dimensions.
//
// A model point (u, z), u the horizontal distance from the culvert axis along the pipe and z the level,
// lands at (X0 + kx·u, Y0 + ky·z). The channel line runs through the channel level at the axis with the
// variant's gradient s; a is its unit vector and n the unit normal below it. Offsets in metres go
// through the scales; offsets in sheet units are applied along a or n directly on the sheet.
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLevelLabels.h"
#include "culverts/model/CulvertsPitchingSheet.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using levellabels::Millimetres;
using namespace pitchingsheet;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double ToDeg = 180 / Pi;

TCadPos operator+(const TCadPos& p, const TCadPos& q) {
    return {p.X + q.X, p.Y + q.Y};
}
TCadPos operator-(const TCadPos& p, const TCadPos& q) {
    return {p.X - q.X, p.Y - q.Y};
}
TCadPos operator*(double t, const TCadPos& p) {
    return {t * p.X, t * p.Y};
}
TCadPos Mid(const TCadPos& p, const TCadPos& q) {
    return {(p.X + q.X) / 2, (p.Y + q.Y) / 2};
}
double Dot(const TCadPos& p, const TCadPos& q) {
    return p.X * q.X + p.Y * q.Y;
}
double Length(const TCadPos& p) {
    return std::hypot(p.X, p.Y);
}
double AngleOf(const TCadPos& from, const TCadPos& to) {
    return std::atan2(to.Y - from.Y, to.X - from.X) * ToDeg;
}

// The angle of a dimension's number of height H written with the middle of its base line at At, beside the
// dimension line from A to B: the line's direction or the opposite one, whichever stands the letters from 1
// to 1 + H off the line on At's side (the middle of the letters nearest H / 2 + 1 off it), so that the
// number never lies on its own line.
double NumberAngle(const TCadPos& a, const TCadPos& b, const TCadPos& at, double h) {
    const double deg = AngleOf(a, b), length = Length(b - a);
    if (!(length > 0))
        return deg;
    // The letters stand up from the base line: square to the line, to its left.
    const TCadPos up{-(b.Y - a.Y) / length, (b.X - a.X) / length};
    const double off = Dot(at - a, up);
    const double side = off < 0 ? -1 : 1, want = h / 2 + 1;
    // The letters' middle off the line on At's side, written along the line (up) and against it (down).
    const double along = side * off + side * h / 2, against = side * off - side * h / 2;
    return std::fabs(along - want) <= std::fabs(against - want) ? deg : deg + 180;
}

// The section's frame: the channel line, its unit vectors and the sheet mapping.
struct TPitchSection {
    double X0, Y0, Kx, Ky;
    double S, R, Zc, Sgn;
    TCadPos A, N;
    TPitchSection(double x0, double y0, double kx, double ky, double gradient, double channel)
        : X0(x0), Y0(y0), Kx(kx), Ky(ky), S(gradient / 1000), R(std::sqrt(1 + S * S)), Zc(channel),
          Sgn(S > 0 ? 1 : -1), A{1 / R, S / R}, N{S / R, -1 / R} {}
    // The point of the channel line at slope distance D from the axis.
    TCadPos L(double d) const { return {d / R, Zc + S * d / R}; }
    TCadPos Sheet(const TCadPos& p) const { return {X0 + Kx * p.X, Y0 + Ky * p.Y}; }
};

// The lines, dimension lines and labels of the section, each left out when a point is not finite.
struct TMarks {
    TCulvertVariant& Variant;
    TDwgMaker& Maker;
    void Line(const TCadPos& p, const TCadPos& q) const {
        if (Finite(p) && Finite(q))
            Maker.Line(p.X, p.Y, q.X, q.Y);
    }
    void Dimension(const TCadPos& p, const TCadPos& q) const {
        if (Finite(p) && Finite(q))
            Variant.DrawDimensionLine(Maker, p.X, p.Y, q.X, q.Y);
    }
    void Label(const QString& text, const TCadPos& p, double angleDeg) const {
        if (Finite(p) && std::isfinite(angleDeg))
            Maker.TextEx(1, text, p.X, p.Y, Maker.TextHeight, angleDeg, 1, 0);
    }
};

// The figure's points on the sheet.
TFigure& SetSheet(TFigure& f, const TPitchSection& sec, std::initializer_list<TCadPos> model) {
    f.Points.Clear();
    for (const TCadPos& p : model)
        f.Points.AddPos(sec.Sheet(p));
    return f;
}

} // namespace

void TCulvertVariant::DrawChannelPitchingInLongSection(TDwgMaker& maker, double originX, double originY,
                                                       double scaleH, double scaleV) {
    const TPitchSection sec(originX, originY, scaleH, scaleV, GetGradient(), GetChannel());
    const TMarks marks{*this, maker};
    const double sgn = sec.Sgn, h = maker.TextHeight;
    const TCadPos a = sec.A, n = sec.N;
    auto sheet = [&](const TCadPos& p) { return sec.Sheet(p); };
    TFigure f;

    // The inlet channel.
    if (FInChannelPitching >= 0) {
        const double length = GetInChannelPitchingArea();
        const double t = GetSlopePitchingThickness(FInChannelPitching);
        const double e = GetSignedInletHalfLength();
        const TCadPos p0 = sec.L(e), p1 = sec.L(e + sgn * length);
        const TCadPos p2 = p1 + t * n, p3 = p0 + t * n;
        SetSheet(f, sec, {p0, p1, p2, p3});
        if (Fillable(f.Points)) {
            if (FInChannelPitching == 3)
                HatchCoarseArea(maker, f.Points);
            else
                HatchFineArea(maker, f.Points);
        }
        SetSheet(f, sec, {p3 + 0.1 * n, p2 + 0.1 * n, p2, p3});
        if (Fillable(f.Points))
            HatchConcrete(maker, f.Points);
        // The length, under the layer.
        const bool ascending = e <= e + sgn * length;
        const TCadPos ps = sheet(ascending ? p0 : p1), qs = sheet(ascending ? p1 : p0);
        marks.Line(ps, ps + 15 * n);
        marks.Line(qs, qs + 15 * n);
        marks.Dimension(ps + 14 * n, qs + 14 * n);
        marks.Label(Millimetres(length), Mid(ps + 14 * n, qs + 14 * n) - 1 * n, AngleOf(ps, qs));
        f.Points.Clear();
    }

    // The outlet channel with its ending.
    const int32_t type = FOutChannelPitching;
    if (type < 0)
        return;
    const double length = GetOutChannelPitchingQuantity();
    const double t = GetChannelPitchingThickness(type);
    const double e = GetSignedOutletHalfLength();
    const double out = -sgn; // outward along a
    const TCadPos q0 = sec.L(e);
    if (type == 3) {
        // Rock fill: lengthened by its 1:1.5 end, no trench.
        const TCadPos q1 = sec.L(e - sgn * (length + 1.5 * (0.1 + t)));
        const TCadPos third = q1 + sgn * 1.5 * t * a + t * n, fourth = q0 + t * n;
        SetSheet(f, sec, {q0, q1, third, fourth});
        if (Fillable(f.Points))
            HatchCoarseArea(maker, f.Points);
        const TCadPos corner = third + sgn * 0.15 * a + 0.1 * n;
        SetSheet(f, sec, {fourth + 0.1 * n, corner, third, fourth});
        if (Fillable(f.Points))
            HatchConcrete(maker, f.Points);
        // The thickness at the end, from the rock's own bottom corner (the base under it is not part of
        // the thickness the label gives), and the slope of the end.
        const TCadPos cs = sheet(third), q1s = sheet(q1);
        const TCadPos ce = cs + out * (1.5 * t * scaleH + 5) * a, qe = q1s + out * 5 * a;
        marks.Line(cs, ce);
        marks.Line(q1s, qe);
        marks.Dimension(ce - out * a, qe - out * a);
        const TCadPos mid = Mid(ce, qe);
        marks.Label(Format(QStringLiteral("%1.*f"), {0, t * 1000}),
                    {mid.X - (1 - sgn) * h / 2, mid.Y + std::fabs(sec.S) * h / sec.R},
                    AngleOf(ce - out * a, qe - out * a));
        const double tw = maker.TextWidth(QStringLiteral("1:1.5"));
        const TCadPos up = (tw / std::sqrt(3.25)) * TCadPos{out * 1.5, 1};
        marks.Line(q1s, q1s + up);
        marks.Label(QStringLiteral("1:1.5"), Mid(q1s, q1s + up) + TCadPos{0, 1},
                    -sgn * std::atan(2.0 / 3) * ToDeg);
        return;
    }

    const double d1 = GetEndingQuantityA(), d2 = GetEndingQuantityB();
    const TCadPos q1 = sec.L(e - sgn * length);
    const TCadPos q2 = q1 - sgn * 1.5 * d1 * a + d1 * n;
    if (d2 != 0) {
        // The trench beyond the ending, with its stone fill at the bottom.
        TFigure trench;
        const TCadPos w = q2 - sgn * 1.5 * d1 * a - d1 * n;
        SetSheet(trench, sec, {q2, w, q1}).Outline(maker);
        const TCadPos fillTop = q2 - sgn * 1.5 * d2 * a - d2 * n;
        SetSheet(trench, sec, {q2, fillTop, q2 + sgn * 1.5 * d2 * a - d2 * n});
        if (Fillable(trench.Points))
            HatchCoarseArea(maker, trench.Points);

        const TCadPos q0s = sheet(q0), q1s = sheet(q1), q2s = sheet(q2), ws = sheet(w), fs = sheet(fillTop);
        // A line from P outward, parallel to the channel, up to the abscissa X.
        auto outwardTo = [&](const TCadPos& p, double x) { return p + ((x - p.X) / a.X) * a; };
        // The depth of the stone fill.
        const TCadPos e1 = outwardTo(q2s, ws.X + out * 15), e2 = outwardTo(fs, ws.X + out * 1);
        marks.Line(q2s, e1);
        marks.Line(fs, e2);
        const TCadPos d2a = e1 - out * 15 * a, d2b = e2 - out * 1 * a;
        marks.Dimension(d2a, d2b);
        TCadPos at = Mid(e1 - out * 14 * a, e2);
        if (sec.S <= 0)
            at = at + h * a;
        marks.Label(Millimetres(d2), at, NumberAngle(d2a, d2b, at, h));
        // The depth of the ending.
        const TCadPos we = ws + out * 15 * a;
        marks.Line(ws, we);
        const TCadPos d1a = we - out * a, d1b = e1 - out * a;
        marks.Dimension(d1a, d1b);
        at = Mid(we, e1);
        if (sec.S <= 0)
            at = at + h * a;
        marks.Label(Millimetres(d1), at, NumberAngle(d1a, d1b, at, h));
        // The pitching length and the trench width, under the section.
        const double reach = d1 * scaleV;
        auto across = [&](const TCadPos& p0, const TCadPos& p1, const QString& text) {
            const TCadPos e0 = p0 + (reach + 11) * n, e1x = p1 + (reach + 11) * n;
            marks.Dimension(p0 + (reach + 10) * n, p1 + (reach + 10) * n);
            marks.Label(text, Mid(e0, e1x) - h * n,
                        std::atan2(sgn * (e0.Y - e1x.Y), std::fabs(e0.X - e1x.X)) * ToDeg);
        };
        marks.Line(q0s, q0s + (reach + 11) * n);
        marks.Line(q1s, q1s + (reach + 11) * n);
        const double pitched = Length(q0s - q1s) / scaleH * 1000;
        across(q0s, q1s, std::isfinite(pitched) ? Format(QStringLiteral("%1.*f"), {0, pitched}) : QString());
        marks.Line(ws, ws + (reach + 11) * n);
        across(q1s, ws, std::isfinite(d1) ? Format(QStringLiteral("%1.0f"), {d1 * 3000}) : QString());
        // The slopes of the trench sides, continued at 1:1.5.
        const double slopeDeg = std::atan(2.0 / 3) * ToDeg;
        const TCadPos outer = ws + TCadPos{out * 15, 10};
        marks.Line(ws, outer);
        marks.Label(QStringLiteral("1:1.5"), Mid(ws, outer) + TCadPos{sgn, 1}, -sgn * slopeDeg);
        const TCadPos inner = q1s + TCadPos{sgn * 15, 10};
        marks.Line(q1s, inner);
        marks.Label(QStringLiteral("1:1.5"), Mid(q1s, inner) + TCadPos{-sgn, 1}, sgn * slopeDeg);
    }
    // The layer with its 1:1.5 ending down to the ending depth, and its base.
    const double phi = ((std::atan(sec.S) + std::atan(2.0 / 3)) * sgn + Pi) / 2;
    const double psi = (Pi - std::atan(2.0 / 3) + sgn * std::atan(sec.S)) / 2;
    const TCadPos bisector{std::cos(phi), std::sin(phi)};
    const double root = std::sqrt(3.25);
    const TCadPos q3 = q2 + TCadPos{sgn * t * root, 0};
    const TCadPos q4 = q1 - (t / std::sin(psi)) * bisector;
    const TCadPos q5 = q0 + t * n;
    SetSheet(f, sec, {q0, q1, q2, q3, q4, q5});
    if (Fillable(f.Points))
        HatchFineArea(maker, f.Points);
    SetSheet(
        f, sec,
        {q5 + 0.1 * n, q4 - (0.1 / std::sin(psi)) * bisector, q3 + TCadPos{sgn * 0.1 * root, 0}, q3, q4, q5});
    if (Fillable(f.Points))
        HatchConcrete(maker, f.Points);
}

void TCulvertVariant::DrawSlopePitchingInLongSection(TDwgMaker& maker, double originX, double originY,
                                                     double scaleH, double scaleV) {
    const TPitchSection sec(originX, originY, scaleH, scaleV, GetGradient(), GetChannel());
    const TMarks marks{*this, maker};
    const TCadPos a = sec.A, n = sec.N;
    const double h = maker.TextHeight, margin = GetPitchingEndMargin();
    auto sheet = [&](const TCadPos& p) { return sec.Sheet(p); };
    TFigure f;
    for (uint8_t side : {uint8_t(0), uint8_t(1)}) {
        // The left end is the outlet when the water flows to -x.
        const int32_t type = (side == 0) == (sec.S > 0) ? FOutSlopePitching : FInSlopePitching;
        if (type < 0)
            continue;
        const double t = GetPitchingBaseThickness(type);
        TCadPos pa, pb, pc;
        GetPipeEndAtSide(pa, pb, pc, side);
        // The head top without the end margin, and the way from it to B along the channel.
        const double toward = side == 0 ? 1 : -1;
        const TCadPos cm = pc + toward * margin * a;
        const double along = Dot(pb - cm, a);
        const double u = along != 0 ? Sign(along) : toward;
        const double onHead = Length(pb - cm);
        // Half the angle at B between the head top and the slope; no slope (A at B) has no mitre.
        const TCadPos ba = pa - pb, bc = cm - pb;
        const double lba = Length(ba), lbc = Length(bc);
        double mitre = 0; // 1/tan(β)
        if (lba > 1e-12 && lbc > 1e-12) {
            const double cosAngle = std::clamp(Dot(ba, bc) / (lba * lbc), -1.0, 1.0);
            const double tanBeta = std::tan(std::acos(cosAngle) / 2);
            mitre = tanBeta > 1e-9 ? 1 / tanBeta : 0;
        }
        // The normal of the slope into the embankment: downward, or away from the pipe end for a
        // vertical slope.
        TCadPos normal{0, -1};
        if (lba > 1e-12) {
            normal = TCadPos{ba.Y / lba, -ba.X / lba};
            if (normal.Y > 0 || (normal.Y == 0 && normal.X * u < 0))
                normal = -1 * normal;
        }
        const TCadPos d = cm + t * n;
        const TCadPos e = d + u * (onHead + t * mitre) * a;
        const TCadPos fpt = lba > 1e-12 ? pa + t * normal : e;
        SetSheet(f, sec, {pa, pb, cm, d, e, fpt});
        if (Fillable(f.Points))
            HatchFineArea(maker, f.Points);

        // The height of the pitching above the head top, measured outward.
        const TCadPos as = sheet(pa), bs = sheet(pb), cs = sheet(cm);
        double height = 0;
        const TCadPos sba = as - bs, sbc = cs - bs;
        if (Length(sba) > 1e-12 && Length(sbc) > 1e-12) {
            const double cosAngle = std::clamp(Dot(sba, sbc) / (Length(sba) * Length(sbc)), -1.0, 1.0);
            height = lba * std::sin(std::acos(cosAngle));
        }
        // Both extension lines reach out to one line square to them, beyond the further of the two
        // reaches (from B the slope's length, from A the height, each with 11 more), so the dimension
        // line between their ends measures the height.
        const double outward = -u;
        const double aBeyondB = Dot(as - bs, outward * a);
        const double reach = std::max(Length(sba) + 11, aBeyondB + height * scaleV + 11);
        const TCadPos eb = bs + outward * reach * a, ea = as + outward * (reach - aBeyondB) * a;
        marks.Line(bs, eb);
        marks.Line(as, ea);
        const TCadPos da = eb - outward * a, db = ea - outward * a;
        marks.Dimension(da, db);
        TCadPos at = Mid(eb, ea);
        if (side == 1)
            at = at + h * a;
        marks.Label(Millimetres(height), at, NumberAngle(da, db, at, h));
        // The length of the part on the head.
        marks.Line(cs, cs - 5 * n);
        marks.Line(bs, bs - 5 * n);
        marks.Dimension(cs - 4 * n, bs - 4 * n);
        marks.Label(Millimetres(onHead), Mid(cs - 5 * n, bs - 5 * n), std::atan(sec.S) * ToDeg);

        // The base under the layer.
        const TCadPos e2 = d + 0.1 * n + u * (onHead + (t + 0.1) * mitre) * a;
        const TCadPos f2 = lba > 1e-12 ? fpt + 0.1 * normal : e2;
        SetSheet(f, sec, {fpt, e, d, d + 0.1 * n, e2, f2});
        if (Fillable(f.Points))
            HatchConcrete(maker, f.Points);
        f.Points.Clear();
    }
}
