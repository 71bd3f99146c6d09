// The pitching of the embankment slopes in plan: monolithic concrete on crushed stone, precast plates
// П-1 and ГП, the backfill berm of a strongly skewed crossing, and the plan's dispatcher that draws each
// of the four pitching zones by its type.
//
// Plan coordinates here are the long-section x (metres from the axis point) and the offset w across the
// axis; the sheet point is (X0 + ScaleX·x, Y0 + ScaleY·w). At a skew crossing the edges of the slope
// pitching run parallel to the road, at the crossing angle to the pipe.
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsConcreteSlope.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsGpSlopeBlocks.h"
#include "culverts/model/CulvertsP1SlopePlates.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "culverts/model/CulvertsPitchingSheet.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

using namespace pitchingsheet;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Deg = Pi / 180;

// Model plan point to sheet.
struct TSheet {
    double X0, Y0, ScaleX, ScaleY;
    double X(double x) const { return X0 + ScaleX * x; }
    double Y(double w) const { return Y0 + ScaleY * w; }
    TCadPos P(double x, double w) const { return {X(x), Y(w)}; }
};

// The crossing angle of a culvert in degrees with its sine, cosine and cotangent (0 at a square
// crossing within 1e-5). An angle whose sine vanishes (a pipe along the road) has no skew frame; it is
// drawn as a square crossing.
struct TCrossing {
    double Deg = 90, Sin = 1, Cos = 0, Cot = 0;
    explicit TCrossing(double angle) {
        if (std::isfinite(angle) && std::fabs(std::sin(angle * ::Deg)) >= 1e-6)
            Deg = angle;
        Sin = std::sin(Deg * ::Deg);
        Cos = std::cos(Deg * ::Deg);
        Cot = std::fabs(Deg - 90) > 1e-5 ? 1 / std::tan(Deg * ::Deg) : 0;
    }
};

double CulvertAngle(const TCulvert* culvert) {
    return culvert ? culvert->Angle() : 90.0;
}

// Notes the callouts of the entities drawn while it lives, from entity First on, to be set clear once
// their view is drawn (culvertsheet::NoteCallouts).
class TNoteCallouts {
public:
    TNoteCallouts(TDwgMaker& maker, int32_t first) : FMaker(maker), FFirst(first) {}
    ~TNoteCallouts() {
        if (FMaker.Block)
            culvertsheet::NoteCallouts(FMaker, FFirst, FMaker.Block->Entities().Count());
    }
    TNoteCallouts(const TNoteCallouts&) = delete;
    TNoteCallouts& operator=(const TNoteCallouts&) = delete;

private:
    TDwgMaker& FMaker;
    int32_t FFirst;
};

// The callout texts of the slope drawings.
const QString ConcreteOnStone = QStringLiteral("Монолитный бетон B20 толщиной 8 см");
const QString OnStone = QStringLiteral("на щебне 10 см");
const QString Concrete = QStringLiteral("Монолитный бетон B20");
const QString Thickness8 = QStringLiteral("толщиной 8 см");
const QString PlatesP1 = QStringLiteral("Плиты П-1 на щебне 10 см");

// The width of a skewed band measured along the road, from its two far corners Plus and Minus (sheet)
// and the middle of its far edge: extension lines of 11 along Dir·(sin, cos), the dimension line at 10
// from the Minus corner to the Plus one, the text 1 unit clear of it, turned by 180° − α.
void SkewWidthDimension(TPlanFrame& frame, const TCrossing& a, double dir, const TCadPos& plus,
                        const TCadPos& minus, const TCadPos& middle, const QString& text) {
    if (!frame.WithNotes)
        return;
    const double ux = dir * a.Sin, uy = dir * a.Cos;
    frame.SheetLine(plus.X, plus.Y, plus.X + 11 * ux, plus.Y + 11 * uy);
    frame.SheetLine(minus.X, minus.Y, minus.X + 11 * ux, minus.Y + 11 * uy);
    frame.SheetDimension(minus.X + 10 * ux, minus.Y + 10 * uy, plus.X + 10 * ux, plus.Y + 10 * uy);
    // The text stands before the dimension line, its glyphs towards the band; where a stroke or a text drawn
    // so far is in its way there, it slides along the line, its middle over the line, or stands as far
    // beyond the line (its height and 2 further along Dir·(sin, cos)) and slides there, whichever moves it
    // least (the shared placers).
    TDwgMaker& maker = frame.Maker;
    const double h = maker.TextHeight;
    const double shift = 10 * dir - 1, across = h + 2;
    const double half = std::hypot(plus.X - minus.X, plus.Y - minus.Y) / 2 - 0.1;
    const double x = middle.X + shift * a.Sin, y = middle.Y + shift * a.Cos;
    if (!Finite({x, y}))
        return;
    const double deg = 180 - a.Deg, bx = std::cos(deg * Deg), by = std::sin(deg * Deg);
    const std::vector<TCadPos> sides{{across * a.Sin, across * a.Cos}};
    TCadPos at = culvertsheet::PlaceTextAlongClear(maker, text, x, y, deg, sides, -half, half,
                                                   culvertsheet::TClearOf::EveryStroke);
    const culvertsheet::TTextSpot spot = culvertsheet::SpotOf(maker, text, 1, x, y, deg);
    if (at.X == x && at.Y == y &&
        !culvertsheet::SlideClear(maker, {spot}, bx, by, 0, 0, 0.3, culvertsheet::TClearOf::EveryStroke)) {
        // Strokes across the line all along it on both its sides (a plate grid): the number goes past the end
        // of its line it clears nearer, CarryPast clear of the end's tick and on outward by at most twice its
        // length, on its own side of the line, over the line carried on to under it; where neither end
        // clears it, the nearest place along the line clear of the closed outlines and the texts.
        const TCadPos ends[2] = {{minus.X + 10 * ux, minus.Y + 10 * uy}, {plus.X + 10 * ux, plus.Y + 10 * uy}};
        const TCadPos mid{(ends[0].X + ends[1].X) / 2, (ends[0].Y + ends[1].Y) / 2};
        // The number's middle off the line, square to it.
        const double on = (x - mid.X) * bx + (y - mid.Y) * by;
        const TCadPos off{x - mid.X - on * bx, y - mid.Y - on * by};
        std::optional<double> best;
        TCadPos bestEnd{}, bestOut{};
        for (const TCadPos& end : ends) {
            const double along = (end.X - mid.X) * bx + (end.Y - mid.Y) * by;
            const TCadPos out{along >= 0 ? bx : -bx, along >= 0 ? by : -by};
            const double start = culvertsheet::CarryPast + spot.Width / 2;
            const culvertsheet::TTextSpot past = culvertsheet::SpotOf(
                maker, text, 1, end.X + start * out.X + off.X, end.Y + start * out.Y + off.Y, deg);
            const std::optional<double> t = culvertsheet::SlideClear(maker, {past}, out.X, out.Y, 0, 2 * spot.Width,
                                                                     0.3, culvertsheet::TClearOf::EveryStroke);
            if (t && (!best || *t < *best)) {
                best = t;
                bestEnd = end;
                bestOut = out;
            }
        }
        if (best) {
            const TCadPos carried = culvertsheet::WritePastLineEnd(maker, bestEnd, bestOut, spot.Width, *best);
            at = {carried.X + off.X, carried.Y + off.Y};
        } else {
            at = culvertsheet::PlaceTextAlongClear(maker, text, x, y, deg, sides, -half, half);
        }
    }
    maker.TextEx(1, text, at.X, at.Y, h, deg, 1, 0);
}

} // namespace

// ------------------------------------------------------------------- monolithic concrete on stone

TConcreteSlopeZone ConcreteSlopeZone(TCulvertVariant& v, bool side) {
    TConcreteSlopeZone z;
    const bool inlet = side == (v.GetGradient() > 0);
    TLibraryRow part;
    if (inlet)
        v.GetHeadRecordByKind(part, v.InletHeadType(), 0);
    else
        v.GetHeadParams(part, v.OutletHeadType(), 0);
    z.Wa = part.Metres(inlet ? 20 : 0);
    z.Wb = part.Metres(inlet ? 40 : 48);
    z.Lm = (inlet ? v.GetInletHeadSetback() : v.GetOutletHeadSetback()) + v.GetPitchingEndMargin();
    z.Wo = inlet ? v.GetInletOverallWidth() : v.GetOutletOverallWidth();
    z.Hs = inlet ? v.GetInletStructureHeight() : v.GetOutletStructureHeight();
    z.Wt = (inlet ? v.GetInletHeadWidth() : v.GetOutletHeadWidth()) + 2 * v.GetPitchingSideMargin();
    z.E = side ? v.GetOutletEndOffset() : -v.GetInletEndOffset();
    TCadPos p1, p2, pc;
    v.GetPipeEndAtSide(p1, p2, pc, side ? 1 : 0);
    z.X1 = p1.X;
    z.X2 = p2.X;
    // Pitching points of one x (a vertical slope) have no slope ratio: the direction is then the one away
    // from the pipe end.
    if (std::fabs(z.X1 - z.X2) > 1e-9) {
        z.Ks = (p1.Y - p2.Y) / (z.X1 - z.X2);
        z.Din = Sign(z.Ks);
    } else {
        z.Din = side ? -1 : 1;
    }
    z.Sin = TCrossing(CulvertAngle(v.GetCulvertObject())).Sin;
    return z;
}

double TConcreteSlopeZone::StripsArea() const {
    // Two trapezoids (Wa - Wt)/2 wide at the pipe end and (Wb - Wo)/2 at Lm, along their rise.
    return (Wa + Wb - Wt - Wo) / 2 * std::hypot(Lm, Hs);
}

double TConcreteSlopeZone::BandArea() const {
    return std::fabs(X2 - Xf()) * Wb;
}

double TConcreteSlopeZone::SlopeArea() const {
    // In plan a parallelogram |X1 - X2| deep and Wb wide along the road.
    if (!(std::fabs(Sin) > 0))
        return 0;
    return std::fabs(X1 - X2) * std::hypot(1.0, Ks) * Wb / std::fabs(Sin);
}

void TCulvertVariant::DrawPitchingConcreteOnStone(TDwgMaker& maker, bool side, double x0, double y0,
                                                  double scaleX, double scaleY, bool withNotes) {
    const TConcreteSlopeZone z = ConcreteSlopeZone(*this, side);
    const double wa = z.Wa, wb = z.Wb, lm = z.Lm, wo = z.Wo, hs = z.Hs, wt = z.Wt, e = z.E;
    const double x1 = z.X1, x2 = z.X2, din = z.Din;
    // The 0.05 m inset measured along the slope; a vertical slope's has no horizontal part.
    const double d = std::fabs(x1 - x2) > 1e-9 ? 0.05 * din / std::hypot(1.0, z.Ks) : 0;
    const TCrossing a(CulvertAngle(GetCulvertObject()));
    const TSheet sh{x0, y0, scaleX, scaleY};
    // S(b; u, v): u up the slope from the lower edge, v across the axis.
    auto s = [&](double b, double u, double v) { return sh.P(b + u * a.Sin - v * a.Cot, u * a.Cos + v); };

    TPlanFrame frame(*this, maker, withNotes, x0, y0, scaleX, scaleY, e);
    TFigure f;
    const double u = x1 - x2, hb = wb / 2, hi = (wb - 0.1) / 2, xf = e + din * lm;
    // 1-2. The slope pitching and its inner outline.
    f.Set({s(x2, u, hb), s(x2, u, -hb), s(x2, 0, -hb), s(x2, 0, hb)}).Outline(maker);
    const double ui = u - 2 * d;
    f.Set({s(x2 + d, ui, hi), s(x2 + d, ui, -hi), s(x2 + d, 0, -hi), s(x2 + d, 0, hi)}).Outline(maker);
    // 3-4. The part between the lower edge and the inner end of the strips, and its inner outline.
    f.Set({sh.P(x2 - hb * a.Cot, hb), sh.P(xf, hb), sh.P(xf, -hb), sh.P(x2 + hb * a.Cot, -hb)})
        .Outline(maker);
    const double xi = e + din * (lm + 0.05);
    f.Set({sh.P(x2 - hi * a.Cot - 0.05 * din, hi), sh.P(xi, hi), sh.P(xi, -hi),
           sh.P(x2 + hi * a.Cot - 0.05 * din, -hi)})
        .Outline(maker);
    // 5. The strips beside the head, upper then lower.
    for (double w : {1.0, -1.0})
        f.Set({sh.P(e, w * wt / 2), sh.P(e, w * wa / 2), sh.P(xf, w * wb / 2), sh.P(xf, w * wo / 2)})
            .Outline(maker);

    // 6. Slabs of about 2 m along the slope in each strip; a strip of no length has none.
    const TCadPos label = sh.P(e + din * lm / 2, wa / 2);
    const TCadPos callout{label.X, label.Y + 10};
    const int64_t n = lm > 1e-9 ? std::max<int64_t>(0, TruncCount(std::ceil(std::hypot(hs, lm) / 2))) : 0;
    auto ea = [&](double dist) { return wa / 2 + (wb - wa) * dist / (2 * lm); };
    auto et = [&](double dist) { return wt / 2 + (wo - wt) * dist / (2 * lm); };
    for (int64_t i = 1; i <= n; ++i) {
        const double sa = (double(i) - 1) * lm / double(n) + 0.05, sb = double(i) * lm / double(n) - 0.05;
        const double ta = e + din * sa, tb = e + din * sb;
        for (double w : {1.0, -1.0}) {
            f.Set({sh.P(ta, w * (ea(sa) - 0.05)), sh.P(ta, w * (et(sa) + 0.05)),
                   sh.P(tb, w * (et(sb) + 0.05)), sh.P(tb, w * (ea(sb) - 0.05))})
                .Outline(maker);
            if (w > 0 && withNotes) {
                const TCadPos from =
                    sh.P(e + din * ((double(i) - 0.5) * lm / double(n) + 0.05), (ea(sb) + et(sb)) / 2);
                frame.SheetLine(from.X, from.Y, callout.X, callout.Y);
            }
        }
    }
    // 7. The material callout.
    frame.Callout(callout, din, ConcreteOnStone, TCalloutLine::Above, OnStone);
    // 8. The width of the pitching along the road.
    if (withNotes && std::fabs(a.Sin) > 0)
        SkewWidthDimension(frame, a, din, s(x2, u, hb), s(x2, u, -hb), s(x2, u, 0),
                           FloatToStr(double(RoundCount(1000 * wb / std::fabs(a.Sin)))));
    // 9. The berm of a skewed crossing.
    DrawBerm(maker, withNotes, x0, y0, scaleX, scaleY, e, lm, din, x1, x2, 0, wa, wb, a.Deg);
}

// ------------------------------------------------------------------------------------ the berm

void TCulvertVariant::DrawBerm(TDwgMaker& maker, bool withNotes, double x0, double y0, double scaleX,
                               double scaleY, double e, double lm, double din, double /*x1*/, double x2,
                               double k, double wa, double wb, double angleDeg) {
    if (!(std::fabs(angleDeg - 90) >= 20))
        return;
    if (Construction() && Construction()->IsCorrugated())
        return;
    // A crossing along the road has no skew line to meet.
    const double tn = std::tan(angleDeg * Deg);
    if (!std::isfinite(tn) || std::fabs(tn) < 1e-9 || std::fabs(std::sin(angleDeg * Deg)) < 1e-6)
        return;
    const double c = 1 / tn;
    // x values shrink by the slope tangent K.
    const double kx = 1 / std::sqrt(k * k + 1);
    const TSheet sh{x0, y0, scaleX * kx, scaleY};
    TPlanFrame frame(*this, maker, withNotes, x0, y0, scaleX, scaleY, e);
    TFigure f;
    const double h = maker.TextHeight;

    const double xf = e + din * lm;
    const TCadPos am{xf, (x2 - xf) / c};
    const double sigma = din * c > 0 ? 1 : -1;
    const double nn = din * wb / 2;
    const TCadPos as = sh.P(am.X, am.Y);
    // 3. The two lines that meet at the apex.
    frame.SheetLine(sh.X(xf), sh.Y(sigma * wb / 2), as.X, as.Y);
    frame.SheetLine(sh.X(x2 - sigma * (wb / 2) * c), sh.Y(sigma * wb / 2), as.X, as.Y);
    // 4. The angle mark.
    if (withNotes && Finite(as)) {
        const double r = (scaleX + scaleY) / 2;
        if (c > 0) {
            maker.Arc(as.X, as.Y, r, -din * 90, -din * 90 + (90 - angleDeg));
            const QString text = FloatToStr(90 - angleDeg) + QStringLiteral("°");
            if (din > 0)
                maker.TextEx(0, text, as.X + 1, as.Y - h - r - 1, h, 0, 1, 0);
            else
                maker.TextEx(2, text, as.X - 1, as.Y + r + 1, h, 0, 1, 0);
        } else {
            maker.Arc(as.X, as.Y, r, din * 90 - (angleDeg - 90), din * 90);
            const QString text = FloatToStr(angleDeg - 90) + QStringLiteral("°");
            if (din >= 0)
                maker.TextEx(0, text, as.X + 1, as.Y + r + 1, h, 0, 1, 0);
            else
                maker.TextEx(2, text, as.X - 1, as.Y - h - r - 1, h, 0, 1, 0);
        }
    }
    // Long and short strokes of a slope face: the quadrilateral to E at scale 5, to the middle of the
    // strips at scale 2.5.
    const double xm = e + din * lm / 2;
    auto face = [&](const TCadPos& p, const TCadPos& q, double w3, double w4) {
        f.Set({sh.P(p.X, p.Y), sh.P(q.X, q.Y), sh.P(e, w3), sh.P(e, w4)}).Hatch(maker, 1, 5, 0);
        f.Set({sh.P(p.X, p.Y), sh.P(q.X, q.Y), sh.P(xm, w3), sh.P(xm, w4)}).Hatch(maker, 1, 2.5, 0);
    };
    // 5. The first slope face, on the σ side.
    face({xf, sigma * wb / 2}, am, am.Y, sigma * wa / 2);
    // 6. The second face and its edge.
    const TCadPos b0{xf, -sigma * wb / 2};
    const TCadPos b1 =
        c > 0 ? TCadPos{xf, -nn - c * (x2 - xf + nn * c)} : TCadPos{xf, nn - c * (x2 - xf - nn * c)};
    face(b0, b1, b1.Y, -sigma * wa / 2);
    const TCadPos b0s = sh.P(b0.X, b0.Y), b1s = sh.P(b1.X, b1.Y);
    frame.SheetLine(b0s.X, b0s.Y, b1s.X, b1s.Y);
    // 7. The outer slope of the berm beyond B1, turned by twice the crossing angle.
    const double gamma = c > 0 ? angleDeg : 180 - angleDeg;
    const double cg = std::cos(gamma * Deg), sg = std::sin(gamma * Deg);
    const double q = (c > 0 ? x2 - xf + nn * c : x2 - xf - nn * c) / cg;
    const double turn = c > 0 ? -1 : 1;
    const TCadPos c1 = sh.P(x2 + cg * (nn + q), turn * sg * (nn + q));
    const double mx = scaleX * din * lm * std::cos(2 * gamma * Deg);
    const double my = scaleX * din * lm * turn * std::sin(2 * gamma * Deg);
    f.Set({b1s, c1, {c1.X + mx, c1.Y + my}, {b1s.X + mx, b1s.Y + my}}).Hatch(maker, 1, 5, -2 * gamma * Deg);
    f.Set({b1s, c1, {c1.X + mx / 2, c1.Y + my / 2}, {b1s.X + mx / 2, b1s.Y + my / 2}})
        .Hatch(maker, 1, 2.5, -2 * gamma * Deg);
    // 8. The berm's edges.
    const TCadPos foot = sh.P(x2 + nn * c, -nn);
    frame.SheetLine(b1s.X, b1s.Y, c1.X, c1.Y);
    frame.SheetLine(foot.X, foot.Y, c1.X, c1.Y);
    if (!withNotes)
        return;
    // 9. The slope of the berm's outer face.
    const double fx = (b1s.X + c1.X + c1.X + mx + b1s.X + mx) / 4,
                 fy = (b1s.Y + c1.Y + c1.Y + my + b1s.Y + my) / 4;
    if (Finite({fx, fy}))
        maker.TextEx(1, QStringLiteral("1:1.5"), fx, fy, h, c > 0 ? 180 - 2 * angleDeg : -2 * angleDeg, 1, 0);
    // 10. The berm's name, on the side where the embankment lies at +x.
    if (din > 0 && Finite({sh.X(e), b1s.Y})) {
        const QString name = QStringLiteral("Присыпная берма");
        const double tx = sh.X(e);
        maker.TextEx(2, name, tx, b1s.Y, h, 0, 1, 0);
        maker.Line(tx, b1s.Y - 1, tx - maker.TextWidth(name), b1s.Y - 1);
        const double cx = (b1s.X + c1.X + foot.X) / 3, cy = (b1s.Y + c1.Y + foot.Y) / 3;
        frame.SheetLine(tx, b1s.Y - 1, cx, cy);
    }
}

// ------------------------------------------------------------------------------------- plates П-1

namespace {

// A joint across the band on the head's top at U along the plan, drawn from the offset Va to Vb; a joint
// the skew line leaves no whole plate beside is not drawn.
struct TBandJoint {
    double U = 0, Va = 0, Vb = 0;
    bool Drawn = true;
};

// The П-1 plates a slope of type 1 at Side takes in plan, drawn by DrawPitchingPlatesP1 and counted for
// the works from the same numbers.
//   The head: W1 the field's width across the pipe, W the pitching's width above the head, Xe the pipe
//   end's offset, Lh the head's setback with the end margin, Wo its overall width, Hh its height, Pa, Pb,
//   Pc the pipe end's points; Dir the direction up the slope in plan and K its length per unit of plan.
//   The cards beside the head: Cl long in plan (1.5 m along the slope of Tangent), Nc of them with Nw
//   plates across, a part card PartLen long where the last one is short, O the cards' overhang beyond
//   the head (Grew: a last whole card makes it).
//   The slope above the head from Bs (B moved by the overhang) along Run: K1 plates along and K2 across
//   from Cp, the plates' joints Vo and Cv inside the band's edges.
//   The band on the head's top from Sx: its joints along at the offsets Along (each up to the last whole
//   plate before the skew line) and its joints across.
struct TP1SlopeLayout {
    double W1 = 0, W = 0, Xe = 0, Lh = 0, Wo = 0, Hh = 0, Dir = 1, K = 1;
    TCadPos Pa, Pb, Pc;
    TCrossing Al{90};
    bool Room = false, Grew = false;
    double Tangent = 0, Cl = 0, Rest = 0, O = 0, PartLen = 0;
    int64_t Nw = 0, Nc = 0;
    double Bs = 0, Run = 0, Cv = 0, Vo = 0, Cp = 0;
    bool Above = false, SlopeGrid = false;
    int64_t K1 = 0, K2 = 0;
    // The columns of the slope above laid, J0 up to J1 (exclusive), of the K2 across.
    int64_t J0 = 0, J1 = 0;
    double Sx = 0, Cm = 0;
    std::vector<double> Along;
    std::vector<TBandJoint> Across;

    // The whole plates along the band at offset V, between the margin and the skew line; none where the
    // skew line crosses the band's start before the margin.
    int64_t WholeAlong(double v) const {
        return TruncCount(std::max(Dir * ((Bs - v * Al.Cot) - (Sx + Dir * Cm)), 0.0) / 0.5 + 1e-5);
    }
    // Where the joint along the band at offset V ends: at the far side of its last whole plate before the
    // skew line, at a skew crossing as at a square one (0.05 m short of it, it would leave that plate open
    // at its corner and the row's last whole plate undrawn).
    double AlongEnd(double v) const { return Sx + Dir * Cm + Dir * 0.5 * double(WholeAlong(v)); }
    // Where the joints along the band begin.
    double AlongStart() const { return Sx + Dir * (0.05 + Cm); }
    // Where card J begins along the plan (J = Nc: the part card), and the inner edge of its plates across
    // the pipe: from the field's edge less the plates across at the pipe end to half the overall width
    // at the head's setback.
    double CardX(double j) const { return Xe + Dir * j * Cl; }
    double CardEdge(double j) const {
        return W1 / 2 - 0.5 * double(Nw) + ((Wo - W1) / 2 + 0.5 * double(Nw)) * j * Cl / Lh;
    }
    bool PartCard() const { return Room && !Grew && PartLen > 0; }
    // The slope above the head: where its plates' first row begins up the slope, and the edge J of its
    // columns across (0 the upper field edge, K2 the lower one) at its offset from the axis.
    double AboveFirst() const { return Cp + Dir * 0.05 / K; }
    double AboveEdge(int64_t j) const {
        if (j <= 0)
            return Vo;
        if (j >= K2)
            return -Vo;
        return W / 2 - Cv - 0.5 * double(j);
    }
    // Whether the column of the slope above between the edges J and J + 1 begins beyond the band's start:
    // at a strong skew the skew line reaches back past it at one side of the field, over the cards and the
    // fillings beside the head, where no plate of the slope above is laid.
    bool AboveColumnLaid(int64_t j) const {
        auto beyond = [&](double v) { return Dir * (Bs + Al.Sin * AboveFirst() - v * Al.Cot - Sx) >= -1e-9; };
        return beyond(AboveEdge(j)) && beyond(AboveEdge(j + 1));
    }
};

TP1SlopeLayout P1SlopeLayout(TCulvertVariant& v, bool side) {
    TP1SlopeLayout g;
    const bool inlet = side == (v.GetGradient() > 0);
    TLibraryRow part;
    if (inlet)
        v.GetHeadRecordByKind(part, v.InletHeadType(), 1);
    else
        v.GetHeadParams(part, v.OutletHeadType(), 1);
    g.W1 = inlet ? part.Metres(20) - part.Metres(40) : part.Metres(0);
    g.W = part.Metres(48);

    // The slope ratio of the end's embankment slope; a vertical slope line has none, and its direction
    // up the slope is the one away from the pipe end.
    const TSegment2D slope = side ? v.GetOutletSlope() : v.GetInletSlope();
    const double sdx = slope.P2.X - slope.P1.X, sdy = slope.P2.Y - slope.P1.Y;
    const bool ratio = std::fabs(sdx) > 1e-12;
    const double m = ratio ? sdy / sdx : 0;
    g.Dir = ratio && m != 0 ? Sign(m) : (side ? -1.0 : 1.0);
    g.K = std::hypot(1.0, m);

    g.Xe = side ? v.GetOutletEndOffset() : -v.GetInletEndOffset();
    g.Lh = (inlet ? v.GetInletHeadSetback() : v.GetOutletHeadSetback()) + v.GetPitchingEndMargin();
    g.Wo = inlet ? v.GetInletOverallWidth() : v.GetOutletOverallWidth();
    const double wh = (inlet ? v.GetInletHeadWidth() : v.GetOutletHeadWidth()) + 2 * v.GetPitchingSideMargin();
    g.Hh = inlet ? v.GetInletStructureHeight() : v.GetOutletStructureHeight();
    v.GetPipeEndAtSide(g.Pa, g.Pb, g.Pc, side ? 1 : 0);
    g.Al = TCrossing(CulvertAngle(v.GetCulvertObject()));

    // 3. Cards of 1.5 m along the slope beside the head. A head without setback and margin has no room
    // for cards.
    g.Room = g.Lh > 1e-9;
    g.Tangent = g.Room ? g.Hh / g.Lh : 0;
    g.Cl = g.Room ? 1.5 / std::sqrt(1 + g.Tangent * g.Tangent) : 0;
    // Plates across each card: none where the field is no wider than the head.
    g.Nw = std::max<int64_t>(0, RoundCount(g.W1 - wh));
    if (g.Room && g.Cl > 0) {
        g.Nc = std::max<int64_t>(0, TruncCount(g.Lh / g.Cl));
        g.Rest = g.Lh - double(g.Nc) * g.Cl;
        if (g.Rest > 2 * g.Cl / 3 + 1e-5) {
            ++g.Nc;
            g.O = double(g.Nc) * g.Cl - g.Lh;
            g.Grew = true;
        }
    }
    // 4. The last part card, reaching the overall width at its far end.
    if (g.Room && !g.Grew) {
        if (g.Rest > g.Cl / 3 + 1e-5)
            g.PartLen = 2 * g.Cl / 3;
        else if (g.Rest > 1e-5)
            g.PartLen = g.Cl / 3;
        if (g.PartLen > 0)
            g.O = double(g.Nc) * g.Cl + g.PartLen - g.Lh;
    }

    // 8. The slope above the head, from B (moved by the overhang) up to A. A slope pitched no higher than
    // the head's top (A not above B) has none: its pitching ends on the head.
    const double w = g.W, dir = g.Dir, k = g.K;
    g.Bs = g.Pb.X + dir * g.O;
    g.Run = g.Pa.X - g.Pb.X;
    g.Above = g.Pa.Y > g.Pb.Y + 1e-9;
    g.Cv = (w - 0.5 * double(TruncCount(w / 0.5))) / 2;
    g.Vo = w / 2 - g.Cv - 0.05;
    // Whole plates only: a slope shorter than a plate holds none.
    g.K1 = g.Above && std::isfinite(k) ? TruncCount(k * std::fabs(g.Run) / 0.5) : 0;
    g.SlopeGrid = g.Above && std::isfinite(k) && std::fabs(g.Run) > 1e-9 && g.K1 >= 1;
    if (g.SlopeGrid) {
        g.Cp = (g.Run - 0.5 * double(TruncCount(k * g.Run / 0.5)) / k) / 2;
        g.K2 = std::max<int64_t>(1, RoundCount((w - 2 * g.Cv) / 0.5));
    }

    // 9. The band between the cards and the slope above the head.
    g.Sx = g.Xe + dir * (g.Lh + g.O);
    const double lb = std::hypot(g.Pb.X - g.Pc.X, g.Pb.Y - g.Pc.Y) - v.GetPitchingEndMargin() - g.O;
    // The margin centres the whole plates of the band's shortest run along the axis; where the skew line
    // reaches the band's start within its width that run is none, and the plates begin at the start
    // (a margin below nought would lay the first plates over the cards).
    const double lbs = std::max(lb - std::fabs(g.Al.Cot) * w / 2, 0.0);
    g.Cm = (lbs - 0.5 * double(TruncCount(lbs / 0.5))) / 2;
    // The columns of the slope above laid: a run of them, as the skew line moves steadily along the band.
    if (g.SlopeGrid) {
        g.J0 = 0;
        while (g.J0 < g.K2 && !g.AboveColumnLaid(g.J0))
            ++g.J0;
        g.J1 = g.J0;
        while (g.J1 < g.K2 && g.AboveColumnLaid(g.J1))
            ++g.J1;
    }
    g.Along = {g.Vo};
    for (int64_t j = 1; j <= int64_t(CountLimit); ++j) {
        const double vj = w / 2 - g.Cv - 0.5 * double(j);
        if (!(vj - 0.5 >= -w / 2 - 1e-5))
            break;
        g.Along.push_back(vj);
    }
    g.Along.push_back(-g.Vo);
    // Joints across the band, up to the far end of the skew line; where the skew line crosses one, it
    // ends at the last whole plate before it (a bound at the near end would leave the plates beside the
    // skew line without joints across, and a steep skew without any plate on the band).
    const double limit = dir * (g.Bs - g.Sx) + std::fabs(g.Al.Cot) * w / 2;
    double uu = g.Sx + dir * (g.Cm + 0.05), step = 0.45;
    while (g.Across.size() < size_t(CountLimit) && std::isfinite(uu) && dir * (uu - g.Sx) < limit + 1e-5) {
        g.Across.push_back({uu, -g.Vo, g.Vo, true});
        uu += dir * step;
        step = 0.5;
    }
    if (!g.Across.empty())
        g.Across.back().U -= dir * 0.05;
    for (TBandJoint& a : g.Across) {
        if (std::fabs(g.Al.Cot) <= 1e-5)
            continue;
        const double cut = (g.Bs - a.U) / g.Al.Cot;
        if (cut > -g.Vo && cut < g.Vo) {
            if (dir * g.Al.Cot > 0)
                a.Vb = 0.5 * double(TruncCount((w / 2 + cut) / 0.5)) - (w / 2 - g.Cv);
            else
                a.Va = -(0.5 * double(TruncCount((w / 2 - cut) / 0.5)) - (w / 2 - g.Cv));
            if (!(a.Vb > a.Va + 1e-9) || a.Vb <= -(w / 2 - g.Cv) + 1e-9 || a.Va >= (w / 2 - g.Cv) - 1e-9)
                a.Drawn = false;
        }
    }
    return g;
}

// The plates of the band on the head's top: each cell between two neighbouring joints across that are
// drawn over the strip between two neighbouring joints along, both of which reach the cell's far side.
int64_t BandPlates(const TP1SlopeLayout& g) {
    constexpr double Eps = 1e-6;
    // Rows times columns beyond a million plates come only from damaged library values.
    if (double(g.Along.size()) * double(g.Across.size()) > CountLimit)
        return 0;
    int64_t plates = 0;
    for (size_t j = 0; j + 1 < g.Along.size(); ++j) {
        const double upper = g.Along[j], lower = g.Along[j + 1];
        const double reach = std::min(g.Dir * (g.AlongEnd(upper) - g.Sx), g.Dir * (g.AlongEnd(lower) - g.Sx));
        for (size_t i = 0; i + 1 < g.Across.size(); ++i) {
            const TBandJoint &a = g.Across[i], &b = g.Across[i + 1];
            if (g.Dir * (b.U - g.Sx) > reach + Eps)
                break;
            auto covers = [&](const TBandJoint& c) { return c.Drawn && c.Va <= lower + Eps && c.Vb >= upper - Eps; };
            if (covers(a) && covers(b))
                ++plates;
        }
    }
    return plates;
}

} // namespace

TP1SlopeCover P1SlopeCover(TCulvertVariant& variant, bool side) {
    const TP1SlopeLayout g = P1SlopeLayout(variant, side);
    TP1SlopeCover cover;
    // Each card has three plates along the slope (a part card two or one) by Nw across, on both sides of
    // the axis; the slope above the head K1 by K2; the band its cells.
    const int64_t partRows = g.PartLen > 0 ? (g.PartLen > g.Cl / 2 ? 2 : 1) : 0;
    const int64_t cards = 2 * g.Nw * (3 * g.Nc + partRows);
    const int64_t above = g.SlopeGrid ? g.K1 * (g.J1 - g.J0) : 0;
    cover.Plates = cards + above + BandPlates(g);
    // The triangle each card's filling takes from its plates' inner edge to the next card's, and the
    // part card's to half the overall width, on both sides of the axis.
    double area = 0;
    for (int64_t i = 1; i <= g.Nc; ++i)
        area += g.Cl * std::fabs(g.CardEdge(double(i)) - g.CardEdge(double(i - 1)));
    if (g.PartCard())
        area += g.PartLen * std::fabs(g.Wo / 2 - g.CardEdge(double(g.Nc)));
    // The overhang beyond the head across the overall width.
    if (g.O > 1e-5)
        area += g.O * g.Wo;
    cover.Fillings = std::isfinite(area) ? area : 0.0;
    return cover;
}

void TCulvertVariant::DrawPitchingPlatesP1(TDwgMaker& maker, bool side, double x0, double y0, double scaleX,
                                           double scaleY, bool withNotes) {
    const TP1SlopeLayout g = P1SlopeLayout(*this, side);
    const double w1 = g.W1, w = g.W, dir = g.Dir, k = g.K, xe = g.Xe, lh = g.Lh, wo = g.Wo;
    const double tangent = g.Tangent, o = g.O;
    const int64_t nw = g.Nw, nc = g.Nc;
    const TCadPos pa = g.Pa, pb = g.Pb;
    const TCrossing& al = g.Al;
    const TSheet sh{x0, y0, scaleX, scaleY};
    TPlanFrame frame(*this, maker, withNotes, x0, y0, scaleX, scaleY, xe);
    TFigure f;
    const double h = maker.TextHeight;

    auto xAt = [&](double j) { return g.CardX(j); };
    auto edge = [&](double j) { return g.CardEdge(j); };
    const double labelX = sh.X(xe + dir * lh / 2);
    const TCadPos upper{labelX, sh.Y(w1 / 2) + 10}, lower{labelX, sh.Y(-w1 / 2) - 10};
    // The leaders' starts, upper side then not; drawn once the labels have found their places.
    std::vector<std::pair<TCadPos, bool>> leaders;
    // A card from Xa to Xb whose filling runs from the edge Ea to Eb, on both sides of the axis.
    auto card = [&](double xa, double xb, double ea, double eb) {
        for (double sg : {1.0, -1.0}) {
            // The filling is outlined, so that its hatch ends on strokes of its own.
            f.Set({sh.P(xa, sg * ea), sh.P(xb, sg * ea), sh.P(xb, sg * eb)}).Hatch(maker, 8, 0.5, Pi / 4);
            f.Outline(maker);
            const TCadPos p = sh.P(xa, sg * ea), q = sh.P(xb, sg * (ea + 0.5 * double(nw)));
            if (Finite(p) && Finite(q)) {
                // A card with no plate across is the filling's edge alone: no joints.
                maker.Rectangle(p.X, p.Y, q.X, q.Y, 0);
                if (nw > 0)
                    DrawJointGrid(maker, scaleX, scaleY, p.X, p.Y, q.X, q.Y, tangent);
            }
            if (!withNotes)
                continue;
            // Without plates across the card the filling is a hatch alone: its leader ends on the card's
            // edge.
            const TCadPos from = sg > 0 ? sh.P((xa + xb) / 2, nw > 0 ? eb + 0.75 * (ea - eb) : ea)
                                        : sh.P((xa + xb) / 2, -(ea + 0.25 * double(nw)));
            leaders.push_back({from, sg > 0});
        }
    };
    for (int64_t i = 1; i <= nc; ++i)
        card(xAt(double(i - 1)), xAt(double(i)), edge(double(i - 1)), edge(double(i)));
    // 4. The last part card, reaching the overall width at its far end.
    if (g.PartCard())
        card(xAt(double(nc)), xAt(double(nc)) + dir * g.PartLen, edge(double(nc)), wo / 2);
    // 5. The callouts: the leaders to their shelves, each shelf and its texts; they are set clear of the
    // outlines once the plan is drawn.
    if (withNotes) {
        const double tw = maker.TextWidth(Concrete);
        for (const auto& [from, up] : leaders) {
            const TCadPos to = up ? upper : lower;
            frame.SheetLine(from.X, from.Y, to.X, to.Y);
        }
        const double left = upper.X + (dir - 1) * tw / 2, right = upper.X + (dir + 1) * tw / 2;
        frame.SheetLine(left, upper.Y, right, upper.Y);
        if (Finite({left, upper.Y})) {
            maker.Text(Concrete, left, upper.Y + 1);
            maker.Text(Thickness8, left, upper.Y - h - 1);
        }
        // The lower shelf as long as its own text: the leaders leave from its end, clear of the letters.
        const double lw = maker.TextWidth(PlatesP1), lowerLeft = lower.X + (dir - 1) * lw / 2;
        frame.SheetLine(lowerLeft, lower.Y, lowerLeft + lw, lower.Y);
        if (Finite({lowerLeft, lower.Y}))
            maker.Text(PlatesP1, lowerLeft, lower.Y + 1);
    }
    // 6. The overhang beyond the head, filled and outlined across the overall width.
    if (o > 1e-5) {
        const double xa = xe + dir * lh, xb = xe + dir * (lh + o);
        f.Set({sh.P(xa, wo / 2), sh.P(xb, wo / 2), sh.P(xb, -wo / 2), sh.P(xa, -wo / 2)})
            .Hatch(maker, 8, 0.5, Pi / 4);
        f.Outline(maker);
    }

    // 8. The slope above the head, from B (moved by the overhang) up to A, skewed to the road; none where
    // the pitching ends on the head.
    const double bs = g.Bs, run = g.Run;
    auto band = [&](double p, double v) { return sh.P(bs + al.Sin * p - v * al.Cot, al.Cos * p + v); };
    if (g.Above)
        f.Set({band(0, -w / 2), band(run, -w / 2), band(run, w / 2), band(0, w / 2)}).Outline(maker);
    auto joint = [&](const TCadPos& p, const TCadPos& q) { frame.SheetLine(p.X, p.Y, q.X, q.Y); };
    if (g.SlopeGrid && g.J1 > g.J0) {
        // The columns laid, J0 to J1: their joints up the slope and the joints across them.
        const int64_t k1 = g.K1;
        const double cp = g.Cp;
        const double first = g.AboveFirst(), last = cp + dir * (0.5 * double(k1) - 0.05) / k;
        const double upperEdge = g.AboveEdge(g.J0), lowerEdge = g.AboveEdge(g.J1);
        joint(band(first, lowerEdge), band(first, upperEdge));
        joint(band(last, lowerEdge), band(last, upperEdge));
        for (int64_t j = 1; j < k1; ++j) {
            const double p = cp + dir * 0.5 * double(j) / k;
            joint(band(p, lowerEdge), band(p, upperEdge));
        }
        for (int64_t j = g.J0; j <= g.J1; ++j)
            joint(band(first, g.AboveEdge(j)), band(last, g.AboveEdge(j)));
    }

    // 9. The band between the cards and the slope above the head: its outline, its joints along, each up
    // to the last whole plate before the skew line at its offset, and its joints across.
    const double sx = g.Sx;
    f.Set({sh.P(bs - (w / 2) * al.Cot, w / 2), sh.P(sx, w / 2), sh.P(sx, -w / 2),
           sh.P(bs + (w / 2) * al.Cot, -w / 2)})
        .Outline(maker);
    // The band's edges first, then the joints between them.
    // A joint along an offset without a whole plate is not drawn: it would run back over the cards.
    auto alongBand = [&](double v) {
        if (g.WholeAlong(v) > 0)
            joint(sh.P(g.AlongStart(), v), sh.P(g.AlongEnd(v), v));
    };
    alongBand(g.Along.front());
    alongBand(g.Along.back());
    for (size_t j = 1; j + 1 < g.Along.size(); ++j)
        alongBand(g.Along[j]);
    for (const TBandJoint& a : g.Across)
        if (a.Drawn)
            joint(sh.P(a.U, a.Va), sh.P(a.U, a.Vb));

    // 10. The width of the slope above the head, along the road.
    if (withNotes)
        SkewWidthDimension(frame, al, dir, band(run, w / 2), band(run, -w / 2), band(run, 0),
                           FloatToStr(double(RoundCount(w / std::fabs(al.Sin) * 1000))));
    // 11. The berm of a skewed crossing.
    DrawBerm(maker, withNotes, x0, y0, scaleX, scaleY, xe + dir * o, lh, dir, pa.X + dir * o, pb.X + dir * o,
             0, w1, w, al.Deg);
}

// -------------------------------------------------------------------------------------- plates ГП

namespace {

// The ГП plates a slope of type 2 at Side takes in plan: its width W across the pipe, the pipe end's
// offset Xe, the head's setback with the end margin Lh, its overall width Wo and the extra width Delta of
// the head with its side margins; the slope from B up to A (Pa, Pb, Pc the pipe end's points) running Dir
// along the plan with K its length per unit of plan; Ls the slope's length from the head's top; N24 plates
// of 2.4 m across the extra width (NA a side and an odd one split in two 1.2 m plates), NL rows of 2.4 m
// and Half rows of 1.2 m along the slope.
struct TGpSlopeLayout {
    double W = 0, Xe = 0, Lh = 0, Wo = 0, Delta = 0, Dir = 1, K = 1, Ls = 0;
    TCadPos Pa, Pb, Pc;
    int64_t N24 = 0, NA = 0, Odd = 0, NL = 0, Half = 0;
};

TGpSlopeLayout GpSlopeLayout(TCulvertVariant& v, bool side) {
    TGpSlopeLayout g;
    const bool inlet = side == (v.GetGradient() > 0);
    // The slope's pitching width across the pipe, read by the family's own getter: this side's slope is
    // of type 2 here, and the families keep the width at different places of their ГП rows.
    g.W = inlet ? v.GetInSlopePitchingArea() : v.GetOutSlopePitchingArea();
    g.Xe = side ? v.GetOutletEndOffset() : -v.GetInletEndOffset();
    g.Lh = (inlet ? v.GetInletHeadSetback() : v.GetOutletHeadSetback()) + v.GetPitchingEndMargin();
    g.Wo = inlet ? v.GetInletOverallWidth() : v.GetOutletOverallWidth();
    const double wh = (inlet ? v.GetInletHeadWidth() : v.GetOutletHeadWidth()) + 2 * v.GetPitchingSideMargin();
    g.Delta = (wh - g.Wo) / 2;
    v.GetPipeEndAtSide(g.Pa, g.Pb, g.Pc, side ? 1 : 0);

    // The slope from B up to A; pitching points of one x (a vertical slope) have no plan length, and
    // points that coincide (no height) draw as a level slope away from the pipe end.
    const double dx = g.Pa.X - g.Pb.X, dy = g.Pa.Y - g.Pb.Y;
    if (std::fabs(dx) > 1e-12) {
        const double m = dy / dx;
        g.Dir = Sign(m) != 0 ? Sign(m) : Sign(dx);
        g.K = std::hypot(1.0, m);
    } else {
        g.Dir = side ? -1 : 1;
        g.K = dy != 0 ? std::numeric_limits<double>::infinity() : 1;
    }
    const double z = inlet ? v.GetUpperHeadLevel() : v.GetUpperHeadLevel() + v.GetGradient() / 1000 * g.Xe;
    g.Ls = std::hypot(g.Pa.Y - z, g.Pa.X - g.Xe);

    g.N24 = TruncCount((g.W - g.Wo) / 2.4 + 1e-5);
    g.NA = g.N24 / 2;
    g.Odd = g.N24 % 2;
    const int64_t n12 = TruncCount((g.Ls - 1.2) / 1.2 + 1e-5);
    g.NL = g.NA != 0 ? n12 / 2 : 0;
    g.Half = g.NA != 0 ? n12 % 2 : n12;
    return g;
}

// Whether the plates of a layout are drawn: rows times columns beyond a million plates come only from
// damaged library values.
bool GpSlopeDrawn(const TGpSlopeLayout& g) {
    return double(std::max<int64_t>(g.N24, 1)) * double(std::max<int64_t>(g.NL + g.Half, 1)) <= CountLimit;
}

} // namespace

TGpBlockCount GpSlopeBlocks(TCulvertVariant& variant, bool side) {
    const TGpSlopeLayout g = GpSlopeLayout(variant, side);
    if (!GpSlopeDrawn(g) || g.N24 < 0 || g.NL < 0 || g.Half < 0)
        return {};
    // On both sides of the axis: NA squares and the odd column's two single plates in each of the NL
    // rows of 2.4 m, N24 single plates in each of the Half rows of 1.2 m.
    return {2 * g.NA * g.NL, 2 * (2 * g.Odd * g.NL + g.N24 * g.Half)};
}

void TCulvertVariant::DrawPitchingPlatesGP(TDwgMaker& maker, bool side, double x0, double y0, double scaleX,
                                           double scaleY, bool withNotes) {
    const TGpSlopeLayout g = GpSlopeLayout(*this, side);
    const double w = g.W, xe = g.Xe, lh = g.Lh, wo = g.Wo, delta = g.Delta, dir = g.Dir, k = g.K;
    const TCadPos pa = g.Pa, pb = g.Pb;
    const int64_t n24 = g.N24, na = g.NA, odd = g.Odd, nl = g.NL, half = g.Half;
    const TSheet sh{x0, y0, scaleX, scaleY};
    TPlanFrame frame(*this, maker, withNotes, x0, y0, scaleX, scaleY, xe);

    // The side offset of a row starting at slope length T: the head's extra width tapering to nothing.
    auto off = [&](double t) {
        if (lh <= 1e-9)
            return t <= 0 ? std::max(delta, 0.0) : 0.0;
        return std::max((1 - t / lh) * delta, 0.0);
    };
    // A plate from slope length T along Len, from the offset V across Width, on both sides.
    auto plate = [&](double t, double len, double v, double width) {
        const double xa = sh.X(xe + dir * t / k), xb = sh.X(xe + dir * (t + len) / k);
        for (double sg : {1.0, -1.0}) {
            const double ya = sh.Y(sg * v), yb = sh.Y(sg * (v + width));
            if (Finite({xa, xb, ya, yb}))
                maker.Rectangle(xa, ya, xb, yb, 0);
        }
    };
    // A row of 2.4 m plates with the split 1.2 m column of an odd count.
    auto fullRow = [&](double t) {
        const double base = wo / 2 + off(t);
        for (int64_t j = 0; j < na; ++j)
            plate(t, 2.4, base + 2.4 * double(j), 2.4);
        if (odd > 0) {
            plate(t, 1.2, base + 2.4 * double(na), 1.2);
            plate(t + 1.2, 1.2, base + 2.4 * double(na), 1.2);
        }
    };
    if (GpSlopeDrawn(g)) {
        for (int64_t i = 1; i < nl; ++i)
            fullRow(2.4 * double(i - 1));
        for (int64_t j = 0; j < half; ++j) {
            const double t = 2.4 * double(std::max<int64_t>(nl - 1, 0)) + 1.2 * double(j);
            const double base = wo / 2 + off(t);
            for (int64_t q = 0; q < n24; ++q)
                plate(t, 1.2, base + 1.2 * double(q), 1.2);
        }
        if (nl > 0)
            fullRow(2.4 * double(nl - 1) + 1.2 * double(half));
    }
    // 8. Monolithic concrete from the plates up to the upper end of the pitching.
    const double e = xe + dir * (2.4 * double(nl) + 1.2 * double(half)) / k;
    pitchingsheet::TFigure f;
    f.Set({sh.P(e, w / 2), sh.P(pa.X, w / 2), sh.P(pa.X, -w / 2), sh.P(e, -w / 2)}).Open(maker);
    // 9. The label and the width at the upper end.
    if (withNotes) {
        const double tw = maker.TextWidth(Concrete);
        // A callout, set clear of the outlines once the plan is drawn.
        const double shelf = sh.Y(w / 2) + 10, xs = sh.X(xe);
        frame.SheetLine(xs + (dir - 1) * tw / 2, shelf, xs + (dir + 1) * tw / 2, shelf);
        if (Finite({xs, shelf}))
            maker.Text(Concrete, xs + (dir - 1) * tw / 2, shelf + 1);
        const TCadPos mid = sh.P((pa.X + pb.X) / 2, 0);
        frame.SheetLine(xs + dir * tw, shelf, mid.X, mid.Y);
        const double xa = sh.X(pa.X), top = sh.Y(w / 2), bottom = sh.Y(-w / 2);
        frame.SheetLine(xa, top, xa + 11 * dir, top);
        frame.SheetLine(xa, bottom, xa + 11 * dir, bottom);
        frame.SheetDimension(xa + 10 * dir, top, xa + 10 * dir, bottom);
        frame.DimensionLabelBeside(FloatToStr(double(RoundCount(w * 1000))), xa + 10 * dir - 1, y0, xa + 10 * dir);
    }
    // 10. The berm of a skewed crossing.
    DrawBerm(maker, withNotes, x0, y0, scaleX, scaleY, xe, 0, dir, pa.X, pb.X, 0, 0, w,
             TCrossing(CulvertAngle(GetCulvertObject())).Deg);
}

// ------------------------------------------------------------------------------ the plan's dispatch

void DrawSlopePitchingInPlan(TCulvertVariant& variant, TDwgMaker& maker, int32_t type, bool side,
                             bool withNotes, double x0, double y0, double scaleX, double scaleY) {
    // The slope's callouts are written before what the plan draws over them (the heads, the berm, the
    // bands of the slope): they are set clear of it once the plan is drawn.
    const int32_t first = maker.Block ? maker.Block->Entities().Count() : 0;
    const TNoteCallouts note(maker, first);
    switch (type) {
    case 0:
        variant.DrawPitchingConcreteOnStone(maker, side, x0, y0, scaleX, scaleY, withNotes);
        break;
    case 1:
        variant.DrawPitchingPlatesP1(maker, side, x0, y0, scaleX, scaleY, withNotes);
        break;
    case 2:
        variant.DrawPitchingPlatesGP(maker, side, x0, y0, scaleX, scaleY, withNotes);
        break;
    default:
        break;
    }
}

void TCulvertVariant::DrawPlanPitching(TDwgMaker& maker, bool withNotes, double originX, double originY,
                                       double scaleH, double scaleV) {
    using TDraw = void (TCulvertVariant::*)(TDwgMaker&, bool, double, double, double, double);
    // The channel pitchings of types 0 to 3, the inlet's and the outlet's.
    static constexpr TDraw Inlet[] = {
        &TCulvertVariant::DrawChannelPitchingType0, &TCulvertVariant::DrawChannelPitchingType1,
        &TCulvertVariant::DrawChannelPitchingType2, &TCulvertVariant::DrawInChannelRockFillInPlan};
    static constexpr TDraw Outlet[] = {
        &TCulvertVariant::DrawOutChannelPitchingType0, &TCulvertVariant::DrawOutChannelPitchingType1,
        &TCulvertVariant::DrawPitchingPlatesGP150, &TCulvertVariant::DrawOutChannelRockFillInPlan};
    // The channels' callouts are written before the heads and the stop blocks of the slopes drawn over
    // them: one that then lies on them is set clear once the plan is drawn.
    auto channel = [&](const TDraw(&draw)[4], int32_t type) {
        if (type < 0 || type >= 4)
            return;
        const TNoteCallouts note(maker, maker.Block ? maker.Block->Entities().Count() : 0);
        const TDraw step = draw[type];
        (this->*step)(maker, withNotes, originX, originY, scaleH, scaleV);
    };
    const bool rising = GetGradient() > 0;
    channel(Inlet, FInChannelPitching);
    // The inlet slope lies at the +x end when the water flows to -x.
    DrawSlopePitchingInPlan(*this, maker, FInSlopePitching, rising, withNotes, originX, originY, scaleH,
                            scaleV);
    channel(Outlet, FOutChannelPitching);
    DrawSlopePitchingInPlan(*this, maker, FOutSlopePitching, !rising, withNotes, originX, originY, scaleH,
                            scaleV);
}
