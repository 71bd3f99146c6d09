// The pitching of the corrugated pipes in plan: the slope pitching at each end with the berm of a skewed
// crossing, the inlet channel's slabs or blocks with their stop at the pipe end, and the outlet channel's
// widening field with its stop, end row and ending trench.
//
// Plan coordinates: x along the culvert axis in metres from the axis point (the long section's x), y
// across it (the axis is y = 0); a point (x, y) stands at (X0 + Kx·x, Y0 + Ky·y) on the sheet. Offsets
// said in units are sheet units, added after scaling. Without captions only outlines, joints, stops, the
// berm and the ending are drawn; no text, leader or dimension.
//
// Library values that leave a piece undefined (a count or pitch not above 0, a field that does not
// widen, no cell in a block) leave that piece out; every count is bounded, so that no damaged record can
// make the drawing run away, and nothing that is not a finite number reaches the sheet.
#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertVariant.h"
#include "culverts/corrugated/CulvertsGofferedLinkSteps.h"
#include "culverts/model/CulvertsTextMover.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsPitchingSheet.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

using pitchingsheet::Finite;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Eps = 0.001;
// The most pieces of one kind a single figure is cut into (slabs along or across, rows, cells): far
// beyond any real pitching, small enough to keep a damaged record's drawing short.
constexpr int64_t MaxPieces = 2000;

int32_t Sign(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Whole counts bounded to 0..MaxPieces (a value that is not a finite number counts 0).
int64_t TruncPieces(double v) {
    return std::clamp<int64_t>(pitchingsheet::TruncCount(v), 0, MaxPieces);
}
int64_t RoundPieces(double v) {
    return std::clamp<int64_t>(pitchingsheet::RoundCount(v), 0, MaxPieces);
}
int64_t Bounded(int64_t v) {
    return std::clamp<int64_t>(v, 0, MaxPieces);
}

QString Millimetres(double metres) {
    return FloatToStr(double(pitchingsheet::RoundCount(metres * 1000)));
}

// The end types as the pitching knows them: 0 vertical with a screen block, 1 bevelled with a screen
// block, 2 vertical with a cement-soil bridge, 3 bevelled with a bridge.
int32_t HeadKind(int32_t type) {
    const bool bevelled = TCustomGofferedRoundCulvertVariant::IsBevelledEnd(type);
    return (TCustomGofferedRoundCulvertVariant::HasScreenBlock(type) ? 0 : 2) + (bevelled ? 1 : 0);
}

// The sheet of a plan drawing: metres to sheet units and the builder calls every operation here makes,
// each left out when a coordinate is not a finite number.
struct TPlanSheet {
    TCustomGofferedRoundCulvertVariant& V;
    TDwgMaker& M;
    bool Notes;
    double X0, Y0, Kx, Ky;

    double X(double x) const { return X0 + Kx * x; }
    double Y(double y) const { return Y0 + Ky * y; }
    double H() const { return M.TextHeight; }

    // Sheet units.
    void SLine(double x1, double y1, double x2, double y2) const {
        if (Finite({x1, y1, x2, y2}))
            M.Line(x1, y1, x2, y2);
    }
    void SDim(double x1, double y1, double x2, double y2) const {
        if (Finite({x1, y1, x2, y2}))
            V.DrawDimensionLine(M, x1, y1, x2, y2);
    }
    void SText(int32_t align, const QString& text, double x, double y, double angle = 0) const {
        if (Finite({x, y, angle}))
            M.TextEx(align, text, x, y, M.TextHeight, angle, 1, 0);
    }
    // Metres.
    void Line(double x1, double y1, double x2, double y2) const { SLine(X(x1), Y(y1), X(x2), Y(y2)); }
    void Rect(double x1, double y1, double x2, double y2) const {
        if (Finite({X(x1), Y(y1), X(x2), Y(y2)}))
            M.Rectangle(X(x1), Y(y1), X(x2), Y(y2), 0);
    }
    // A polyline by BeginPolyline / AddVertex / EndPolyline with no fitting.
    void Poly(const std::vector<TCadPos>& points, bool closed) const {
        if (points.size() < 2)
            return;
        for (const TCadPos& p : points)
            if (!Finite({X(p.X), Y(p.Y)}))
                return;
        M.BeginPolyline(0);
        for (const TCadPos& p : points)
            M.AddVertex(X(p.X), Y(p.Y));
        M.EndPolyline(closed, 0);
    }
    // An open polyline through TDwgMaker.Polyline.
    void Open(const std::vector<TCadPos>& points) const {
        TPosArray list;
        for (const TCadPos& p : points) {
            if (!Finite({X(p.X), Y(p.Y)}))
                return;
            list.AddPos({X(p.X), Y(p.Y)});
        }
        if (list.RowCount() >= 2)
            M.Polyline(list, false, 0);
    }
    // A leader from the plan point (x, y) to the sheet point (Sx, Sy).
    void Leader(double x, double y, double sx, double sy) const {
        if (Notes)
            SLine(X(x), Y(y), sx, sy);
    }
    // A leader from the sheet point (Sx, Sy) to the plan point (x, y).
    void LeaderFrom(double sx, double sy, double x, double y) const {
        if (Notes)
            SLine(sx, sy, X(x), Y(y));
    }
    // A caption: a line as long as the first text from the sheet point (Sx, Sy) along Dir (+1 to the
    // right, -1 to the left), the text one unit above the line at its left end; the second text h + 1
    // under the line, centred under the first or starting where it starts. Returns the line's left end.
    // The plan's pitching notes its callouts, which are set clear of what is drawn round them once the plan
    // is drawn.
    double Caption(const QString& first, double sx, double sy, double dir, const QString& second = QString(),
                   bool centred = true) const {
        if (!Notes)
            return sx;
        const double w = M.TextWidth(first);
        const double d = dir < 0 ? -1 : 1;
        SLine(sx, sy, sx + d * w, sy);
        const double left = std::min(sx, sx + d * w);
        SText(0, first, left, sy + 1);
        if (!second.isEmpty()) {
            if (centred)
                SText(1, second, left + w / 2, sy - H() - 1);
            else
                SText(0, second, left, sy - H() - 1);
        }
        return left;
    }
};

// The plate joints of one rectangle (sheet units): 0.5 m cells in the rectangle shrunk by 0.05 m at
// every side, K lengthening the x distance; MinOne gives at least one cell each way, otherwise a side
// under a quarter metre gives no cell and the rectangle draws nothing.
void DrawCells(const TPlanSheet& sh, double x1, double y1, double x2, double y2, double k, bool minOne) {
    if (!Finite({x1, y1, x2, y2, k}) || !(sh.Kx != 0) || !(sh.Ky != 0))
        return;
    int64_t nx = RoundPieces(std::fabs(x2 - x1) * std::sqrt(1 + k * k) / (0.5 * std::fabs(sh.Kx)));
    int64_t ny = RoundPieces(std::fabs(y2 - y1) / (0.5 * std::fabs(sh.Ky)));
    if (minOne) {
        nx = std::max<int64_t>(1, nx);
        ny = std::max<int64_t>(1, ny);
    }
    if (nx == 0 || ny == 0)
        return;
    const double sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    x1 += sx * 0.05 * std::fabs(sh.Kx);
    x2 -= sx * 0.05 * std::fabs(sh.Kx);
    y1 += sy * 0.05 * std::fabs(sh.Ky);
    y2 -= sy * 0.05 * std::fabs(sh.Ky);
    for (int64_t i = 0; i <= nx; ++i) {
        const double x = x1 + (x2 - x1) * double(i) / double(nx);
        sh.SLine(x, y1, x, y2);
    }
    for (int64_t j = 0; j <= ny; ++j) {
        const double y = y1 + (y2 - y1) * double(j) / double(ny);
        sh.SLine(x1, y, x2, y);
    }
}

// The width of the ending that places the lower dimensions: the ending's width, else the inlet channel's
// pitching width, else the wider head.
double EndingWidth(TCulvertVariant& v) {
    double ld = v.GetEndingQuantityC();
    if (std::fabs(ld) < Eps)
        ld = v.GetInChannelPitchingLength();
    if (std::fabs(ld) < Eps)
        ld = std::max(v.GetInletHeadWidth(), v.GetOutletHeadWidth());
    return ld;
}

} // namespace

// ================================================================================== slope pitching

namespace {

// What every slope drawing works out first.
struct TSlope {
    int32_t Type = 0;
    bool Inlet = false;
    double Alpha = 90;
    double W = 0, Second = 0;
    double E = 0.2;
    double D = 0, S = 0, B = 0, T = 0;
    int32_t N = 0;
    TCadPos Top, Mid, Foot;
    double Xe = 0, Len = 0, K = 0, C = 1;
    int32_t Sg = 0;
    double Xs = 0;
    // The pipe ellipse: centre, half-axes along and across.
    double Xm = 0, A = 0, R = 0;
    int32_t Head = 0;
};

// The cut of the top pipe's outline at x: its top beyond the end and its centre line past the
// ellipse.
double PipeCut(const TSlope& s, double x) {
    const double y0 = s.B / 2 - s.D / 2;
    if (s.Sg * x <= s.Sg * s.Xm)
        return y0 + s.R;
    if (std::fabs(x - s.Xm) >= std::fabs(s.A) || s.A == 0)
        return y0;
    const double u = (x - s.Xm) / s.A;
    return y0 + s.R * std::sqrt(std::max(0.0, 1 - u * u));
}

} // namespace

namespace {

// The slope pitching operations share their frame; this holds it and draws its common parts.
class TSlopeDrawing {
public:
    TSlopeDrawing(TCustomGofferedRoundCulvertVariant& v, TDwgMaker& maker, bool side, double x0, double y0,
                  double kx, double ky, bool notes, int32_t type)
        : V(v), Sh{v, maker, notes, x0, y0, kx, ky} {
        S.Type = type;
        const uint8_t sd = side ? 1 : 0;
        const double i = v.GetGradient();
        const TCulvert* culvert = v.GetCulvertObject();
        S.Alpha = culvert ? culvert->Angle() : 90.0;
        TLibraryRow rec(type == 0 ? 172 : type == 1 ? 188 : 92);
        v.FindSlopePitchingRecord(rec, v.InletHeadType(), type);
        S.Inlet = (sd == 1 && i > 0) || (sd == 0 && i <= 0);
        static constexpr int32_t Width[3][2] = {{60, 144}, {68, 160}, {36, 84}};
        static constexpr int32_t SecondAt[2][2] = {{80, 164}, {88, 180}};
        S.W = rec.Metres(Width[type][S.Inlet ? 0 : 1]);
        if (type < 2)
            S.Second = rec.Metres(SecondAt[type][S.Inlet ? 0 : 1]);
        S.Head = S.Inlet ? v.InletHeadType() : v.OutletHeadType();
        S.E = TCustomGofferedRoundCulvertVariant::IsBevelledEnd(S.Head) ? 0.5 : 0.2;
        S.D = v.GetHoleHeight();
        S.N = std::max(0, v.GetHoleCount());
        S.S = v.GetPipeAxisSpacing();
        S.B = (S.N - 1) * S.S + S.D;
        S.T = v.GetWallThickness();
        v.GetPipeEndAtSide(S.Top, S.Mid, S.Foot, sd);
        S.Xe = sd == 1 ? v.GetOutletEndOffset() : -v.GetInletEndOffset();
        S.Len = std::hypot(S.Top.X - S.Foot.X, S.Top.Y - S.Foot.Y);
        S.K = S.Top.X != S.Mid.X ? (S.Top.Y - S.Mid.Y) / (S.Top.X - S.Mid.X) : 0;
        if (!std::isfinite(S.K))
            S.K = 0;
        S.C = std::sqrt(1 + S.K * S.K);
        S.Sg = Sign(S.K);
        S.Xs = S.Xe + S.Sg * S.E;
        S.Xm = (S.Xe + S.Mid.X) / 2;
        S.A = (S.Mid.X - S.Xe) / 2;
        S.R = S.D / 2 + S.T;
    }

    // The band outline and the pipes leaving the slope.
    void Frame() {
        const double b = S.Type == 2 ? S.B / 2 : S.W / 2 - 0.05;
        Sh.Open({{S.Xs, b}, {S.Xs, S.W / 2}, {S.Top.X, S.W / 2}, {S.Top.X, -S.W / 2}, {S.Xs, -S.W / 2},
                 {S.Xs, -b}});
        // A point every 0.1 sheet units along x; an outline too short for one step is its chord.
        const int64_t v = std::clamp<int64_t>(pitchingsheet::RoundCount(std::fabs(Sh.Kx * S.A) * 10), 0, 100000);
        for (int32_t j = 0; j < S.N; ++j) {
            const double yj = S.B / 2 - S.D / 2 - j * S.S;
            std::vector<TCadPos> points;
            if (v == 0) {
                points = {{S.Xm, yj + S.R}, {S.Xm, yj - S.R}};
            } else {
                const double c = S.A / double(v);
                auto at = [&](double x) {
                    const double u = (x - S.Xm) / S.A;
                    return S.R * std::sqrt(std::fabs(1 - u * u));
                };
                points.reserve(size_t(2 * v));
                for (int64_t q = 0; q < v; ++q) {
                    const double x = S.Xm + double(q) * c;
                    points.push_back({x, yj + at(x)});
                }
                for (int64_t q = 0; q < v; ++q) {
                    const double x = S.Xm + S.A - double(q) * c;
                    points.push_back({x, yj - at(x)});
                }
            }
            Sh.Open(points);
        }
    }

    // x along the band: U metres up the slope from the start line.
    double Up(double u) const { return S.Xs + S.Sg * u / S.C; }

    // A caption underlined at the pipe end, its line at sheet Y; returns the sheet x of the line's outer end.
    double EndCaption(const QString& text, double y) const {
        const double w = Sh.M.TextWidth(text);
        const double x = Sh.X(S.Xe);
        Sh.SLine(x + (S.Sg - 1) * w / 2, y, x + (S.Sg + 1) * w / 2, y);
        Sh.SText(0, text, x + (S.Sg - 1) * w / 2, y + 1);
        return x + S.Sg * w;
    }
    // Where a caption on a line from Xc along Sg at sheet Y goes: moved the least clear of the texts
    // written before it. Its leaders start there.
    TCadPos LowerPlace(const QString& text, double xc, double y) const {
        const double w = Sh.M.TextWidth(text);
        const TCadPos m = gofferedsheet::ClearOfTexts(
            Sh.M, {std::min(xc, xc + S.Sg * w), y, std::max(xc, xc + S.Sg * w), y + 1 + Sh.H()});
        return {xc + m.X, y + m.Y};
    }
    // A caption on a line from Xc along Sg, at sheet Y.
    void LowerCaption(const QString& text, double xc, double y) const {
        const double w = Sh.M.TextWidth(text);
        Sh.SLine(xc, y, xc + S.Sg * w, y);
        Sh.SText(0, text, xc + (S.Sg - 1) * w / 2, y + 1);
    }

    // The width dimension at the top of the band, drawn before the captions so that they stand clear of it.
    // Its number goes where it stands on no stroke but its own and over no text, and off the pipes, which
    // the plan draws across the band's top later (their group's outline, B/2 and the wall either side of
    // the axis, and half a millimetre): at its place in the middle of its line when that is clear, else
    // along the line beside the pipes, on its side or the line's other side, the least way from the middle;
    // else past an end of the line, the line carried on under it (the lower end first, the nearer place
    // first); else in the middle all the same.
    void WidthDimension() const {
        if (!Sh.Notes)
            return;
        const double x = Sh.X(S.Top.X);
        for (double w : {S.W / 2, -S.W / 2})
            Sh.SLine(x, Sh.Y(w), x + 11 * S.Sg, Sh.Y(w));
        const double xd = x + 10 * S.Sg, ya = Sh.Y(S.W / 2), yb = Sh.Y(-S.W / 2);
        Sh.SDim(xd, ya, xd, yb);
        const QString text = Millimetres(S.W);
        const double p1 = Sh.Y(S.B / 2 + S.T), p2 = Sh.Y(-(S.B / 2 + S.T));
        if (!Finite({xd, ya, yb, Sh.Y0, p1, p2})) {
            Sh.SText(1, text, xd - 1, Sh.Y0, 90);
            return;
        }
        const double h = Sh.H(), w = Sh.M.TextWidth(text);
        const double lo = std::min(ya, yb), hi = std::max(ya, yb);
        const double pipesLo = std::min(p1, p2) - 0.5, pipesHi = std::max(p1, p2) + 0.5;
        // The number centred at Y on its line's side Side (0: its own, 1: the other); whether spots stand
        // clear of what is drawn, Gap round them; whether a number centred at Y stays off the pipes.
        const auto spot = [&](double side, double y) {
            return culvertsheet::SpotOf(Sh.M, text, 1, xd - 1 + side * (h + 2), y, 90);
        };
        const auto clear = [&](const std::vector<culvertsheet::TTextSpot>& spots, double gap) {
            return culvertsheet::SlideClear(Sh.M, spots, 0, 1, 0, 0, gap).has_value();
        };
        const auto offPipes = [&](double y) { return y + w / 2 <= pipesLo || y - w / 2 >= pipesHi; };
        if (offPipes(Sh.Y0) && clear({spot(0, Sh.Y0)}, 0.3)) {
            Sh.SText(1, text, xd - 1, Sh.Y0, 90);
            return;
        }
        // Beside the pipes: in the stretches of the line from its ends to the pipes, 0.1 inside them.
        std::optional<TCadPos> best;
        for (const auto& [a, b] : {std::pair{lo, pipesLo}, std::pair{pipesHi, hi}}) {
            const double from = a + 0.1 + w / 2, to = b - 0.1 - w / 2;
            if (!(to >= from))
                continue;
            for (const double side : {0.0, 1.0}) {
                const double mid = (from + to) / 2;
                const std::optional<double> t =
                    culvertsheet::SlideClear(Sh.M, {spot(side, mid)}, 0, 1, from - mid, to - mid, 0.3);
                if (!t)
                    continue;
                const TCadPos at{side, mid + *t};
                if (!best || std::hypot(at.X, at.Y - Sh.Y0) < std::hypot(best->X, best->Y - Sh.Y0))
                    best = at;
            }
        }
        if (best) {
            Sh.SText(1, text, xd - 1 + best->X * (h + 2), best->Y, 90);
            return;
        }
        // Past an end: the number's near end CarryPast beyond it and on by up to twice its length; the line
        // carried on from under the end's tick to under the number's far end. The tick across the end reaches
        // 0.71 past it, so that the number stands clear of it by less than the usual gap: touching is
        // enough there.
        for (const double gap : {0.3, 0.0}) {
            for (double t = 0; t <= 2 * w; t += 0.5) {
                for (const double out : {-1.0, 1.0}) {
                    const double end = out < 0 ? lo : hi;
                    const double middle = end + out * (culvertsheet::CarryPast + t + w / 2);
                    const double reach = t + w;
                    const culvertsheet::TTextSpot carried{
                        xd, out < 0 ? end - culvertsheet::CarryPast - reach : end + culvertsheet::CarryPast, reach,
                        0, 90};
                    if (!clear({spot(0, middle), carried}, gap))
                        continue;
                    const TCadPos m = culvertsheet::WritePastLineEnd(Sh.M, {xd, end}, {0, out}, w, t);
                    Sh.SText(1, text, m.X - 1, m.Y, 90);
                    return;
                }
            }
        }
        Sh.SText(1, text, xd - 1, Sh.Y0, 90);
    }

    // The berm.
    void Finish() {
        V.DrawBerm(Sh.M, Sh.Notes, Sh.X0, Sh.Y0, Sh.Kx, Sh.Ky, S.Xe, 0, S.Sg, S.Top.X, S.Mid.X, 0, 0, S.W,
                   S.Alpha);
    }

    TCustomGofferedRoundCulvertVariant& V;
    TPlanSheet Sh;
    TSlope S;
};

} // namespace

void TCustomGofferedRoundCulvertVariant::DrawPitchingConcreteOnStone(TDwgMaker& maker, bool side, double x0,
                                                                     double y0, double scaleX, double scaleY,
                                                                     bool withNotes) {
    TSlopeDrawing d(*this, maker, side, x0, y0, scaleX, scaleY, withNotes, 0);
    const TSlope& s = d.S;
    const TPlanSheet& sh = d.Sh;
    d.Frame();
    d.WidthDimension();
    // Slabs of about P along the slope with 0.1 m joints; a slope under half a slab has none, and the
    // leader then points to the middle of the whole slope.
    const int64_t n = s.Second > 0 ? RoundPieces(s.Len / s.Second) : 0;
    const double p = n > 0 ? s.Len / double(n) : s.Len;
    const double y0c = s.B / 2 - s.D / 2;
    for (int64_t q = 0; q < n; ++q) {
        const double ua = q == 0 ? 0 : double(q) * p + 0.05, ub = double(q + 1) * p - 0.05;
        const double xa = d.Up(ua), xb = d.Up(ub);
        const double ca = PipeCut(s, xa), cb = PipeCut(s, xb);
        sh.Open({{xa, ca}, {xa, s.W / 2 - 0.05}, {xb, s.W / 2 - 0.05}, {xb, cb}});
        for (int32_t j = 0; j + 1 < s.N; ++j) {
            const double yj = y0c - j * s.S;
            // From the lower cut of pipe j (its upper cut mirrored about its centre line) to the upper
            // cut of pipe j + 1.
            sh.Line(xa, 2 * yj - (ca - j * s.S), xa, ca - (j + 1) * s.S);
            sh.Line(xb, 2 * yj - (cb - j * s.S), xb, cb - (j + 1) * s.S);
        }
        const double yl = y0c - (s.N - 1) * s.S;
        sh.Open({{xa, 2 * yl - (ca - (s.N - 1) * s.S)},
                 {xa, -(s.W / 2 - 0.05)},
                 {xb, -(s.W / 2 - 0.05)},
                 {xb, 2 * yl - (cb - (s.N - 1) * s.S)}});
    }
    if (withNotes) {
        const QString first = QStringLiteral("Монолитный бетон B20 толщиной 8 см");
        const double line = sh.Y0 + sh.Ky * s.W / 2 + 10;
        d.EndCaption(first, line);
        const double w = maker.TextWidth(first);
        sh.SText(1, QStringLiteral("на щебне 10 см"), sh.X(s.Xe) + (s.Sg - 1) * w / 2 + w / 2, line - sh.H() - 1);
        sh.LeaderFrom(sh.X(s.Xe), line, d.Up(p / 2), (s.W + s.B) / 4);
    }
    d.Finish();
}

void TCustomGofferedRoundCulvertVariant::DrawPitchingPlatesP1(TDwgMaker& maker, bool side, double x0, double y0,
                                                              double scaleX, double scaleY, bool withNotes) {
    TSlopeDrawing d(*this, maker, side, x0, y0, scaleX, scaleY, withNotes, 1);
    const TSlope& s = d.S;
    const TPlanSheet& sh = d.Sh;
    d.Frame();
    d.WidthDimension();
    // The lower caption's place, cleared of the texts before it, where the row leaders start.
    const TCadPos lower = d.LowerPlace(QStringLiteral("Блоки П1 на щебне 10 см"), sh.X((s.Xe + s.Top.X) / 2),
                                       sh.Y0 - sh.Ky * s.W / 2 - 10);
    const double xc = lower.X, lowerLine = lower.Y;
    auto grid = [&](double xa, double ya, double xb, double yb) {
        DrawCells(sh, sh.X(xa), sh.Y(ya), sh.X(xb), sh.Y(yb), s.K, true);
    };
    // The side parts of a row between xa and xb, M metres of plates in all, and its leader.
    auto sides = [&](double xa, double xb, int64_t m) {
        if (m < 1)
            return;
        const double inner = s.W / 2 - 0.5 * double(m);
        grid(xa, s.W / 2, xb, inner);
        grid(xa, -s.W / 2, xb, -inner);
        sh.LeaderFrom(xc, lowerLine, (xa + xb) / 2, -(s.W / 2 + inner) / 2);
    };
    // The plates in the gaps between neighbouring pipes.
    auto gaps = [&](double xa, double xb) {
        if (s.N < 2)
            return;
        const double g = (s.B - s.N * s.D) / (s.N - 1);
        const double mg = (g - 0.5 * double(pitchingsheet::TruncCount(g / 0.5 + Eps))) / 2;
        for (int32_t j = 1; j < s.N; ++j)
            grid(xa, s.B / 2 - (j - 1) * s.S - s.D - mg, xb, s.B / 2 - j * s.S + mg);
    };
    // The first metre at the pipe end: the head (or the pipe group) stays free.
    const bool bridge = !HasScreenBlock(s.Head);
    const double wh = bridge ? s.B : GetHeadWidth();
    const double xa1 = s.Xs - 0.05 * s.Sg / s.C, xb1 = s.Xs + s.Sg / s.C;
    sides(xa1, xb1, pitchingsheet::TruncCount(s.W - wh + Eps));
    if (bridge)
        gaps(xa1, xb1);
    // Rows of Pr along the slope, then the rest in 0.5 m plates.
    const int64_t nr = s.Second > 0 ? TruncPieces((s.Len - 1) / s.Second + Eps) : 0;
    const int64_t m2 = pitchingsheet::TruncCount(2 * s.T + s.W - s.B + Eps);
    for (int64_t q = 1; q <= nr; ++q) {
        const double xa = d.Up(double(q - 1) * s.Second + 1), xb = d.Up(double(q) * s.Second + 1);
        sides(xa, xb, m2);
        gaps(xa, xb);
    }
    const int64_t nh = TruncPieces((s.Len - double(nr) * s.Second - 1) / 0.5);
    if (nh > 0) {
        const double xa = d.Up(double(nr) * s.Second + 1), xb = d.Up(double(nr) * s.Second + 1 + 0.5 * double(nh));
        sides(xa, xb, pitchingsheet::TruncCount(s.W - s.B + Eps));
        gaps(xa, xb);
    }
    if (withNotes) {
        const double outer = d.EndCaption(QStringLiteral("Монолитный бетон B20"), sh.Y0 + sh.Ky * s.W / 2 + 10);
        sh.SLine(outer, sh.Y0 + sh.Ky * s.W / 2 + 10, sh.X((s.Top.X + s.Mid.X) / 2), sh.Y(s.B / 2 - s.D / 2));
        d.LowerCaption(QStringLiteral("Блоки П1 на щебне 10 см"), xc, lowerLine);
    }
    d.Finish();
}

void TCustomGofferedRoundCulvertVariant::DrawPitchingPlatesGP(TDwgMaker& maker, bool side, double x0, double y0,
                                                              double scaleX, double scaleY, bool withNotes) {
    TSlopeDrawing d(*this, maker, side, x0, y0, scaleX, scaleY, withNotes, 2);
    const TSlope& s = d.S;
    const TPlanSheet& sh = d.Sh;
    d.Frame();
    d.WidthDimension();
    // The first 1.2 m from the foot.
    const double x1 = s.Foot.X, x2 = s.Foot.X + 1.2 * s.Sg / s.C;
    for (double x : {x1, x2})
        for (double w : {1.0, -1.0})
            sh.Line(x, w * s.W / 2, x, w * s.B / 2);
    const int64_t m = TruncPieces((s.W - GetHeadWidth()) / 2.4 + Eps);
    for (int64_t j = 1; j <= m / 2; ++j)
        for (double w : {1.0, -1.0})
            sh.Line(x1, w * (s.W / 2 - 2.4 * double(j)), x2, w * (s.W / 2 - 2.4 * double(j)));
    if (m % 2 == 1)
        for (double w : {1.0, -1.0})
            sh.Line(x1, w * (s.W / 2 - 1.2), x2, w * (s.W / 2 - 1.2));
    // Rows of 2.4 m, after one of 1.2 m when their count is odd; blocks counted from the band edge in.
    const int64_t mr = TruncPieces((s.Len - 1.2) / 1.2 + Eps);
    const int64_t r24 = mr / 2, r12 = mr % 2;
    const double xend = x2 + s.Sg * (1.2 * double(r12) + 2.4 * double(r24)) / s.C;
    const int64_t ms = TruncPieces((s.W - s.B) / 2.4 + Eps);
    const int64_t s24 = ms / 2, s12 = ms % 2;
    for (double w : {1.0, -1.0}) {
        for (int64_t j = 1; j <= s24; ++j)
            sh.Line(x2, w * (s.W / 2 - 2.4 * double(j)), xend, w * (s.W / 2 - 2.4 * double(j)));
        if (r12 == 1)
            for (int64_t j = 1; j <= s24; ++j)
                sh.Line(x2, w * (s.W / 2 - 2.4 * double(j) + 1.2), x2 + s.Sg * 1.2 / s.C,
                        w * (s.W / 2 - 2.4 * double(j) + 1.2));
        for (int64_t j = 1; j <= s12; ++j) {
            const double y = s.W / 2 - 2.4 * double(s24) - 1.2 * double(j);
            sh.Line(x2, w * y, xend, w * y);
        }
    }
    for (int64_t j = 1; j <= r12; ++j)
        for (double w : {1.0, -1.0})
            sh.Line(x2 + s.Sg * 1.2 * double(j) / s.C, w * s.B / 2, x2 + s.Sg * 1.2 * double(j) / s.C, w * s.W / 2);
    for (int64_t j = 1; j <= r24; ++j) {
        const double x = x2 + s.Sg * (2.4 * double(j) + 1.2 * double(r12)) / s.C;
        for (double w : {1.0, -1.0})
            sh.Line(x, w * s.B / 2, x, w * s.W / 2);
    }
    if (withNotes) {
        const double outer = d.EndCaption(QStringLiteral("Монолитный бетон B20"), sh.Y0 + sh.Ky * s.W / 2 + 10);
        sh.SLine(outer, sh.Y0 + sh.Ky * s.W / 2 + 10, sh.X((s.Top.X + s.Mid.X) / 2), sh.Y(s.B / 2 - s.D / 2));
        // Each caption's leader starts where the caption goes, cleared of the texts before it.
        const double xc = sh.X((s.Xe + s.Top.X) / 2);
        const TCadPos p1 = d.LowerPlace(QStringLiteral("Блок ГП1-75"), xc, sh.Y0 - sh.Ky * s.W / 2 - 20);
        d.LowerCaption(QStringLiteral("Блок ГП1-75"), p1.X, p1.Y);
        sh.LeaderFrom(p1.X, p1.Y, d.Up(s24 == 0 ? 1.8 : 0.6), -(s.W / 2 - 0.6));
        if (s24 > 0) {
            const TCadPos p2 = d.LowerPlace(QStringLiteral("Блок ГП2-75"), xc, sh.Y0 - sh.Ky * s.W / 2 - 10);
            d.LowerCaption(QStringLiteral("Блок ГП2-75"), p2.X, p2.Y);
            sh.LeaderFrom(p2.X, p2.Y, d.Up(2.4), -(s.W / 2 - 0.6));
        }
    }
    d.Finish();
}

void TCustomGofferedRoundCulvertVariant::DrawBerm(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                                  double scaleX, double scaleY, double e, double /*lm*/,
                                                  double din, double x1, double x2, double /*k*/, double /*wa*/,
                                                  double wb, double angleDeg) {
    if (!std::isfinite(angleDeg) || std::fabs(angleDeg - 90) <= Eps)
        return;
    // A crossing along the road (tangent 0) has no apex.
    const double t = std::tan(angleDeg * Pi / 180);
    if (!std::isfinite(t) || std::fabs(t) < 1e-9)
        return;
    const TPlanSheet sh{*this, maker, withNotes, x0, y0, scaleX, scaleY};
    const double s = din, w = wb, xt = x1;
    const bool positive = t > 0;
    const TCadPos apex = positive ? TCadPos{xt + 2 * s * w / t, -1.5 * s * w} : TCadPos{xt - 2 * s * w / t, 1.5 * s * w};
    sh.Line(xt, w / 2, apex.X, apex.Y);
    sh.Line(xt, -w / 2, apex.X, apex.Y);
    const double h = maker.TextHeight, r = (scaleX + scaleY) / 2;
    if (withNotes) {
        QString text;
        bool left;
        if (positive) {
            if (Finite({sh.X(xt), sh.Y(s * w / 2), r}))
                maker.Arc(sh.X(xt), sh.Y(s * w / 2), r, -90 * s, -90 * s + (90 - angleDeg));
            text = FloatToStr(90 - angleDeg) + QStringLiteral("°");
            left = s > 0;
        } else {
            if (Finite({sh.X(xt), sh.Y(-s * w / 2), r}))
                maker.Arc(sh.X(xt), sh.Y(-s * w / 2), r, 90 * s - (angleDeg - 90), 90 * s);
            text = FloatToStr(angleDeg - 90) + QStringLiteral("°");
            left = s >= 0;
        }
        const bool upper = positive ? left : !left;
        const double ty = upper ? sh.Y(w / 2) - h - r - 1 : sh.Y(-w / 2) + r + 1;
        sh.SText(left ? 0 : 2, text, left ? sh.X(xt) + 1 : sh.X(xt) - 1, ty);
    }
    // The slope of the berm: long strokes over the band as wide as the pitching's rise, short ones over
    // its inner half.
    const double phi = std::atan(t / 2);
    const double l = x2 - e;
    const TCadPos corner = positive ? TCadPos{xt, -s * w / 2} : TCadPos{xt, s * w / 2};
    const double dx = (positive ? -1 : 1) * std::sin(phi), dy = (positive ? -1 : 1) * std::cos(phi);
    pitchingsheet::TFigure band;
    auto fill = [&](double width, double scale) {
        band.Set({{sh.X(corner.X), sh.Y(corner.Y)},
                  {sh.X(apex.X), sh.Y(apex.Y)},
                  {sh.X(apex.X + width * dx), sh.Y(apex.Y + width * dy)},
                  {sh.X(corner.X + width * dx), sh.Y(corner.Y + width * dy)}});
        band.Hatch(maker, 1, scale, 3 * Pi / 2 - phi);
    };
    fill(l, 5);
    fill(l / 2, 2.5);
    if (withNotes && s > 0) {
        const QString caption = QStringLiteral("Присыпная берма");
        const double tw = maker.TextWidth(caption);
        const double bx = sh.X(e), by = sh.Y(apex.Y);
        sh.SText(2, caption, bx, by);
        sh.SLine(bx - tw, by - 1, bx, by - 1);
        sh.SLine(bx, by - 1, sh.X(xt + (apex.X - xt) / 3), sh.Y(apex.Y / 3));
        // The centroid of the narrow band.
        const pitchingsheet::TFigure& narrow = band;
        double cx = 0, cy = 0;
        for (int32_t i = 0; i < narrow.Points.RowCount(); ++i) {
            cx += narrow.Points.GetPos(i).X / 4;
            cy += narrow.Points.GetPos(i).Y / 4;
        }
        sh.SText(1, QStringLiteral("1:1.5"), cx, cy, (positive ? 90 : 270) - phi * 180 / Pi);
    }
}

// ================================================================================== channel pitching

namespace {

// The channel drawings' frame: a point S metres out from the pipe end at X0e (along Sg) and Y across.
struct TChannel {
    TPlanSheet Sh;
    double X0e = 0;
    double Sg = 0;
    // Sheet x of the point S out from the pipe end; sheet x Units out from it.
    double Xs(double s) const { return Sh.X(X0e + Sg * s); }
    double Out(double s, double units) const { return Xs(s) + Sg * units; }
    void Line(double s1, double y1, double s2, double y2) const { Sh.Line(X0e + Sg * s1, y1, X0e + Sg * s2, y2); }
    void Poly(std::initializer_list<TCadPos> points, bool closed) const {
        std::vector<TCadPos> list;
        for (const TCadPos& p : points)
            list.push_back({X0e + Sg * p.X, p.Y});
        Sh.Poly(list, closed);
    }
    void Poly(const std::vector<TCadPos>& points, bool closed) const {
        std::vector<TCadPos> list;
        for (const TCadPos& p : points)
            list.push_back({X0e + Sg * p.X, p.Y});
        Sh.Poly(list, closed);
    }
    void Rect(double s1, double y1, double s2, double y2) const {
        Sh.Rect(X0e + Sg * s1, y1, X0e + Sg * s2, y2);
    }
    void Leader(double s, double y, double sx, double sy) const { Sh.Leader(X0e + Sg * s, y, sx, sy); }
    // A caption on a line from S towards the pipe (Outwards false) or away from it.
    void Caption(const QString& first, double s, double sy, bool outwards, const QString& second = QString(),
                 bool centred = true) const {
        const double dir = Sg == 0 ? 1 : (outwards ? Sg : -Sg);
        Sh.Caption(first, Xs(s), sy, dir, second, centred);
    }
};

// The inlet channel's width and length dimensions (with captions).
void ChannelDimensions(const TChannel& c, double lc, double wc, double ld) {
    const TPlanSheet& sh = c.Sh;
    if (!sh.Notes)
        return;
    const double xe = c.Xs(lc);
    for (double w : {wc / 2, -wc / 2})
        sh.SLine(xe, sh.Y(w), xe + 13 * c.Sg, sh.Y(w));
    sh.SDim(xe + 12 * c.Sg, sh.Y(wc / 2), xe + 12 * c.Sg, sh.Y(-wc / 2));
    sh.SText(1, Millimetres(wc), xe + 12 * c.Sg - 1, sh.Y0, 90);
    const double yl = sh.Y0 - (sh.Ky * ld / 2 + 11);
    sh.SLine(c.Xs(0), sh.Y(-wc / 2), c.Xs(0), yl);
    sh.SLine(xe, sh.Y(-wc / 2), xe, yl);
    sh.SDim(c.Xs(0), yl + 1, xe, yl + 1);
    sh.SText(1, Millimetres(lc), (c.Xs(0) + xe) / 2, yl + 2);
}

// The U-1 stop blocks (0.4 m deep) at the pipe end of a channel of GP or P-1 blocks. Head is the end's
// type, Ws the slope pitching's width that sizes the stop of a bridge head, Dp5 whether a bevelled
// bridge end takes its size at 0.5 (else at 0.1) as the pipe's depth, Flat whether the pipe top also
// falls to the stop's bottom when the pipes have no spacing.
void DrawStopU1(TCustomGofferedRoundCulvertVariant& v, const TChannel& c, int32_t head, double ws,
                const std::function<double(double)>& endSize, bool dp5, bool flat) {
    const TPlanSheet& sh = c.Sh;
    const int32_t kind = HeadKind(head);
    const int32_t n = std::max(0, v.GetHoleCount());
    const double s = v.GetPipeAxisSpacing();
    double xs = 0, yc = 0;
    if (kind < 2) {
        const double wh = v.GetHeadWidth();
        double w = wh;
        xs = -0.5;
        if (kind == 0) {
            xs = -0.2;
            w = std::max(0.1 + 1.4 * v.GetHeadBlockCount(), wh);
        }
        c.Rect(xs, w / 2, xs + 0.4, w / 2 + 1.5);
        c.Rect(xs, -w / 2, xs + 0.4, -(w / 2 + 1.5));
        yc = -(w / 2 + 1.5);
    } else {
        const int64_t blocks = pitchingsheet::TruncCount(std::ceil((ws - Eps) / 1.5));
        const double wst = 1.5 * double(std::clamp<int64_t>(blocks, 0, MaxPieces));
        double top, bottom, dp;
        if (kind == 2) {
            xs = -0.2;
            dp = 2 * v.GetWallThickness() + v.GetHoleHeight();
            const double bw = (n - 1) * s + dp;
            top = bw / 2;
            bottom = -bw / 2;
            c.Poly({{xs, bw / 2}, {xs, wst / 2}, {xs + 0.4, wst / 2}, {xs + 0.4, -wst / 2}, {xs, -wst / 2},
                    {xs, -bw / 2}},
                   false);
            for (int32_t j = 1; j < n; ++j)
                c.Line(xs, bw / 2 - j * s, xs, bw / 2 - (j - 1) * s - dp);
        } else {
            xs = -0.5;
            const double ve1 = endSize(0.1), ve5 = endSize(0.5);
            const double b1 = (n - 1) * s + ve1, b5 = (n - 1) * s + ve5;
            dp = dp5 ? ve5 : ve1;
            top = b1 / 2;
            bottom = -b1 / 2;
            for (int32_t j = 1; j < n; ++j) {
                c.Line(xs + 0.4, b1 / 2 - j * s, xs + 0.4, b1 / 2 - (j - 1) * s - ve1);
                c.Line(xs, b5 / 2 - j * s, xs, b5 / 2 - (j - 1) * s - ve5);
            }
            for (double w : {1.0, -1.0})
                c.Poly({{xs, w * b5 / 2}, {xs, w * wst / 2}, {xs + 0.4, w * wst / 2}, {xs + 0.4, w * b1 / 2}},
                       false);
        }
        // The joints of the 1.5 m blocks: whole in front of the gaps, only the outer half (or nothing,
        // at a bevelled end) in front of a pipe.
        double yp = top;
        for (int64_t j = 1; j < blocks && j <= MaxPieces; ++j) {
            const double y = wst / 2 - 1.5 * double(j);
            if (y < yp - dp) {
                yp -= s;
                if (yp < bottom || (flat && s < Eps))
                    yp = -wst / 2;
            }
            if (y > yp)
                c.Line(xs, y, xs + 0.4, y);
            else if (kind == 2)
                c.Line(xs + 0.2, y, xs + 0.4, y);
        }
        yc = -wst / 2;
    }
    if (!sh.Notes)
        return;
    c.Leader(xs + 0.2, yc + 1, c.Xs(xs - 0.5), sh.Y(yc) - 20);
    const QString upper = QStringLiteral("Упор"), lower = QStringLiteral("Блок У-1");
    const double w = std::max(sh.M.TextWidth(upper), sh.M.TextWidth(lower));
    const double x = c.Xs(xs - 0.5), y = sh.Y(yc) - 20;
    const double dir = c.Sg == 0 ? -1 : -c.Sg;
    sh.SLine(x, y, x + dir * w, y);
    sh.SText(1, upper, x + dir * w / 2, y + 1);
    // The longer line, as long as the shelf, written from the shelf's start as every callout's text is, so
    // that the pass ending the view's leaders on their elements knows the shelf and brings the leader
    // back from inside the block to its edge.
    sh.SText(0, lower, std::min(x, x + dir * w), y - sh.H() - 1);
    const double yd = sh.Y(yc);
    sh.SLine(c.Xs(xs), yd, c.Xs(xs), yd - 11);
    sh.SLine(c.Xs(xs + 0.4), yd, c.Xs(xs + 0.4), yd - 11);
    sh.SDim(c.Xs(xs), yd - 10, c.Xs(xs + 0.4), yd - 10);
    // The stop's width is too short for its number: the number stands past the line's end away from the
    // stop's callout, written left to right over the line.
    const TCadPos near{c.Xs(xs), yd - 10}, far{c.Xs(xs + 0.4), yd - 10};
    if (Finite({near.X, near.Y, far.X}))
        DrawDimensionNumber(sh.M, QStringLiteral("400"), near.X < far.X ? near : far, near.X < far.X ? far : near, 1,
                            near.X < far.X ? 1 : -1);
}

TChannel InletChannel(TCustomGofferedRoundCulvertVariant& v, TDwgMaker& maker, bool notes, double x0, double y0,
                      double kx, double ky) {
    const double xe = v.GetGradient() > 0 ? v.GetOutletEndOffset() : -v.GetInletEndOffset();
    return TChannel{TPlanSheet{v, maker, notes, x0, y0, kx, ky}, xe, double(Sign(xe))};
}

} // namespace

void TCustomGofferedRoundCulvertVariant::SplitIntoP1Blocks(double length, int32_t& p15, int32_t& p20,
                                                           int32_t& p05) {
    p15 = p20 = p05 = 0;
    const int64_t halves = TruncPieces((length + Eps) / 0.5);
    if (halves <= 0)
        return;
    // In half metres: 2.0 m is 4, 1.5 m is 3, 0.5 m is 1.
    int64_t b20 = halves / 4;
    int64_t b15 = (halves - 4 * b20) / 3;
    int64_t b05 = halves - 4 * b20 - 3 * b15;
    int64_t best20 = b20, best15 = b15, best05 = b05;
    int64_t t20 = b20, t05 = b05;
    while (t20 > 0 && t05 > 0) {
        --t20;
        const int64_t t15 = (halves - 4 * t20) / 3;
        t05 = halves - 4 * t20 - 3 * t15;
        if (t05 < best05) {
            best20 = t20;
            best15 = t15;
            best05 = t05;
        }
    }
    p20 = int32_t(best20);
    p15 = int32_t(best15);
    p05 = int32_t(best05);
}

void TCustomGofferedRoundCulvertVariant::DrawChannelPitchingType0(TDwgMaker& maker, bool withNotes, double x0,
                                                                  double y0, double scaleX, double scaleY) {
    TLibraryRow rec(60);
    FindSlopePitchingRecord(rec, FInletHeadType, 0);
    const double lc = rec.Metres(20), wc = rec.Metres(40);
    const int64_t n1 = Bounded(rec.Int32(28)), n2 = Bounded(rec.Int32(48));
    const double p1 = rec.Metres(32), p2 = rec.Metres(52);
    const double ld = EndingWidth(*this);
    const TChannel c = InletChannel(*this, maker, withNotes, x0, y0, scaleX, scaleY);
    const TPlanSheet& sh = c.Sh;
    // Half joints; counts that fill the field exactly give 0.1 m joints. Without slabs across the stop
    // keeps the 0.05 m half joint.
    const double g1 = n1 > 0 ? 0.05 + (lc - 0.3 - double(n1) * p1) / (2 * double(n1)) : 0.05;
    const double g2 = n2 > 0 ? 0.05 + (wc - double(n2) * p2) / (2 * double(n2)) : 0.05;
    for (int64_t i = 1; i <= n1 && n2 > 0; ++i) {
        for (int64_t j = 1; j <= n2; ++j)
            c.Rect(lc - g1 - double(i - 1) * p1, wc / 2 - g2 - double(j - 1) * p2, lc + g1 - double(i) * p1,
                   wc / 2 + g2 - double(j) * p2);
        // The joint's leader ends on the outer edge of the row's slab beside it.
        c.Leader(lc - g1 - double(i - 1) * p1, (wc - p2) / 2 - 0.05, c.Xs(0.75), sh.Y(wc / 2) + 10);
    }
    if (withNotes) {
        sh.LeaderFrom(c.Xs(-0.5), sh.Y(-wc / 2) - 10, c.X0e + c.Sg * 0.75, -(wc / 2 - p2 / 2));
        c.Caption(QStringLiteral("Монолитный бетон B20 толщиной 8 см"), -0.5, sh.Y(-wc / 2) - 10, false,
                  QStringLiteral("на щебне 10 см"));
    }
    // The outline and the concrete stop at the pipe end.
    const int32_t kind = HeadKind(FInletHeadType);
    const int32_t n = std::max(0, FHoleCount);
    const double s = GetPipeAxisSpacing(), t = GetWallThickness();
    const double edge = wc / 2 - g2;
    auto outline = [&](double back, double half) {
        c.Poly({{back, half}, {back, wc / 2}, {lc, wc / 2}, {lc, -wc / 2}, {back, -wc / 2}, {back, -half}}, false);
    };
    if (kind == 0) {
        const double wh = GetHeadWidth();
        const int32_t nb = GetHeadBlockCount();
        const double bb = 0.1 + 1.4 * nb;
        const double od = nb % 2 != 0 ? 1 : 0, ev = 1 - od;
        outline(-0.2, wh / 2);
        c.Poly({{0.3, bb / 2}, {0.3, edge}, {-0.2, edge}, {-0.2, wh / 2}, {0, wh / 2}, {0, bb / 2 - 0.1},
                {0.15, bb / 2 - 0.1}, {0.15, bb / 2}},
               true);
        c.Poly({{0.3, -(bb / 2 - 0.1 * ev)}, {0.3, -edge}, {-0.2, -edge}, {-0.2, -wh / 2}, {0, -wh / 2},
                {0, -(bb / 2 - 0.1 * od)}, {0.15, -(bb / 2 - 0.1 * od)}, {0.15, -(bb / 2 - 0.1 * ev)}},
               true);
    } else if (kind == 1) {
        const double wh = GetHeadWidth();
        outline(-0.5, wh / 2);
        for (double w : {1.0, -1.0})
            c.Poly({{0, w * wh / 2}, {0, w * edge}, {-0.5, w * edge}, {-0.5, w * wh / 2}}, true);
    } else {
        const bool vertical = kind == 2;
        const double back = vertical ? -0.2 : -0.5, front = vertical ? 0.3 : 0;
        const double pipe = vertical ? 2 * t + GetHoleHeight() : GetInletEndSizeAt(0.5);
        const double bw = (n - 1) * s + pipe;
        outline(back, bw / 2);
        c.Poly({{back, bw / 2}, {back, edge}, {front, edge}, {front, -edge}, {back, -edge}, {back, -bw / 2}}, false);
        for (int32_t j = 1; j < n; ++j)
            c.Line(back, bw / 2 - j * s, back, bw / 2 - (j - 1) * s - pipe);
    }
    if (withNotes) {
        c.Caption(QStringLiteral("Асфальтовые"), 0.75, sh.Y(wc / 2) + 10, true, QStringLiteral("планки"));
        c.Leader(kind % 2 == 0 ? 0 : -0.3, wc / 2 - 0.5, c.Xs(-0.8), sh.Y(wc / 2) + 30);
        c.Caption(QStringLiteral("Бетонный упор"), -0.8, sh.Y(wc / 2) + 30, false, QStringLiteral("Бетон B20"), false);
    }
    ChannelDimensions(c, lc, wc, ld);
}

void TCustomGofferedRoundCulvertVariant::DrawChannelPitchingType1(TDwgMaker& maker, bool withNotes, double x0,
                                                                  double y0, double scaleX, double scaleY) {
    TLibraryRow rec(76);
    FindSlopePitchingRecord(rec, FInletHeadType, 1);
    const double lc = rec.Metres(20), wc = rec.Metres(40), ws = rec.Metres(68);
    const double ld = EndingWidth(*this);
    const TChannel c = InletChannel(*this, maker, withNotes, x0, y0, scaleX, scaleY);
    const TPlanSheet& sh = c.Sh;
    const double xa = IsBevelledEnd(FInletHeadType) ? -0.1 : 0.2;
    c.Poly({{xa, wc / 2}, {lc, wc / 2}, {lc, -wc / 2}, {xa, -wc / 2}}, false);
    // Along: the 0.5 m piece, the 1.5 m blocks (one more than the split gives) and the 2.0 m ones.
    int32_t p15 = 0, p20 = 0, p05 = 0;
    SplitIntoP1Blocks(lc - 1.8, p15, p20, p05);
    ++p15;
    const double gl = ((lc - 0.3) - 1.5 * p15 - 2.0 * p20 - 0.5 * p05) / (p15 + p20 + p05);
    std::vector<double> along;
    if (p05 > 0)
        along.push_back(0.5 * p05);
    along.insert(along.end(), size_t(p15), 1.5);
    along.insert(along.end(), size_t(p20), 2.0);
    // Across: the two 2.0 m edge rows, and between them the rows of the split, wide ones outside.
    int32_t m15 = 0, m20 = 0, m05 = 0;
    SplitIntoP1Blocks(wc - 4.0, m15, m20, m05);
    const int32_t mc = m15 + m20 + m05;
    const double gw = mc > 0 ? ((wc - 4) - 1.5 * m15 - 2.0 * m20 - 0.5 * m05) / mc : 0;
    std::vector<double> across;
    across.insert(across.end(), size_t(m20 / 2 + m20 % 2), 2.0);
    across.insert(across.end(), size_t(m15 / 2 + m15 % 2), 1.5);
    if (m05 > 0)
        across.push_back(0.5 * m05);
    across.insert(across.end(), size_t(m15 / 2), 1.5);
    across.insert(across.end(), size_t(m20 / 2), 2.0);
    auto cells = [&](double s1, double y1, double s2, double y2) {
        DrawCells(sh, c.Xs(s1), sh.Y(y1), c.Xs(s2), sh.Y(y2), 0, false);
    };
    // One row along between the offsets Y1 and Y2, from Start; calls Each with the block's ends.
    auto row = [&](double y1, double y2, double start, const std::function<void(double, double)>& each) {
        double s = start;
        for (double len : along) {
            cells(s, y1, s + len, y2);
            if (each)
                each(s, s + len);
            s += len + gl;
        }
    };
    row(wc / 2, wc / 2 - 2, 0.3 + gl, [&](double s1, double s2) {
        c.Leader((s1 + s2) / 2, wc / 2 - 1, c.Xs(lc), sh.Y(wc / 2) + 10);
        // The joint after the block, its leader ending on the block's far edge.
        c.Leader(s2 - 0.05, wc / 2 - 1, c.Xs(-1), sh.Y(wc / 2) + 20);
    });
    double y = wc / 2 - 2 - gw / 2;
    for (double width : across) {
        row(y, y - width, 0.3 + gl / 2, nullptr);
        y -= width + gw;
    }
    row(-wc / 2 + 2, -wc / 2, 0.3 + gl, nullptr);
    if (withNotes) {
        const double yt = sh.Y(wc / 2) + 20;
        c.Leader(0.3, wc / 2 - 1, c.Xs(-1), yt);
        c.Leader(lc / 2, wc / 2, c.Xs(-1), yt);
        c.Leader(lc / 2, wc / 2 - 2, c.Xs(-1), yt);
        c.Caption(QStringLiteral("Асфальтовые"), -1, yt, false, QStringLiteral("планки"));
        c.Caption(QStringLiteral("Блоки П-1 на щебне 10 см"), lc, sh.Y(wc / 2) + 10, true);
    }
    DrawStopU1(*this, c, FInletHeadType, ws, [this](double x) { return GetInletEndSizeAt(x); }, true, false);
    ChannelDimensions(c, lc, wc, ld);
    if (withNotes) {
        const double xe = c.Xs(lc);
        for (double w : {-wc / 2, -(wc / 2 - 2)})
            sh.SLine(xe, sh.Y(w), xe + 7 * c.Sg, sh.Y(w));
        sh.SDim(xe + 6 * c.Sg, sh.Y(-wc / 2), xe + 6 * c.Sg, sh.Y(-(wc / 2 - 2)));
        sh.SText(1, QStringLiteral("2000"), xe + 6 * c.Sg - 1, sh.Y(-(wc - 2) / 2), 90);
    }
}

void TCustomGofferedRoundCulvertVariant::DrawChannelPitchingType2(TDwgMaker& maker, bool withNotes, double x0,
                                                                  double y0, double scaleX, double scaleY) {
    TLibraryRow rec(44);
    FindSlopePitchingRecord(rec, FInletHeadType, 2);
    const double lc = rec.Metres(20), wc = rec.Metres(28), ws = rec.Metres(36);
    const double ld = EndingWidth(*this);
    const TChannel c = InletChannel(*this, maker, withNotes, x0, y0, scaleX, scaleY);
    const TPlanSheet& sh = c.Sh;
    const int64_t ml = TruncPieces((lc - 0.3 + Eps) / 1.2), r24 = ml / 2, r12 = ml % 2;
    const int64_t mw = TruncPieces((wc + Eps) / 1.2), c24 = mw / 2, c12 = mw % 2, q = c24 / 2;
    // The field's outline (its first cross joint and its edge joints), then the cross joints over the full
    // width and the short ones of the 1.2 m band.
    c.Poly({{0.3, wc / 2}, {lc, wc / 2}, {lc, -wc / 2}, {0.3, -wc / 2}}, true);
    for (int64_t i = 1; i <= r24; ++i)
        c.Line(0.3 + 2.4 * double(i), wc / 2, 0.3 + 2.4 * double(i), -wc / 2);
    for (int64_t j = 1; j <= r12; ++j) {
        const double s = 0.3 + 2.4 * double(r24) + 1.2 * double(j);
        c.Line(s, wc / 2, s, -wc / 2);
    }
    if (c12 > 0 && r24 > 0)
        for (int64_t i = 1; i <= r24; ++i)
            c.Line(2.4 * double(i) - 0.9, -(wc / 2 - 2.4 * double(q)), 2.4 * double(i) - 0.9,
                   -(wc / 2 - 2.4 * double(q) - 1.2 * double(c12)));
    // Longitudinal joints.
    for (int64_t i = 1; i <= q; ++i)
        for (double w : {1.0, -1.0})
            c.Line(0.3, w * (wc / 2 - 2.4 * double(i)), lc, w * (wc / 2 - 2.4 * double(i)));
    if (c24 % 2 == 1)
        c.Line(0.3, wc / 2 - 2.4 * double(q + 1), lc, wc / 2 - 2.4 * double(q + 1));
    for (int64_t i = 1; i <= c12 - 1; ++i)
        c.Line(0.3, -(wc / 2 - 2.4 * double(q) - 1.2 * double(i)), lc, -(wc / 2 - 2.4 * double(q) - 1.2 * double(i)));
    // The staggered joints of the last 1.2 m row.
    if (r12 > 0 && c24 > 0) {
        const double from = lc - 1.2 * double(r12);
        for (int64_t i = 1; i <= q; ++i)
            for (double w : {1.0, -1.0})
                c.Line(from, w * (wc / 2 - 2.4 * double(i) + 1.2), lc, w * (wc / 2 - 2.4 * double(i) + 1.2));
        if (c24 % 2 == 1)
            c.Line(from, wc / 2 - 2.4 * double(q + 1) + 1.2, lc, wc / 2 - 2.4 * double(q + 1) + 1.2);
    }
    if (withNotes) {
        if (r24 > 0 && c24 > 0) {
            c.Leader(1.5, wc / 2 - 1.2, c.Xs(lc), sh.Y(wc / 2) + 10);
            c.Caption(QStringLiteral("Блок ГП2-75 на щебне 10 см"), lc, sh.Y(wc / 2) + 10, true);
        }
        if (r12 > 0 || c12 > 0) {
            const double yb = wc / 2 - 2.4 * double(q + c24 % 2);
            c.Leader(lc - 0.6, yb - 0.6, c.Out(lc, 20), sh.Y(yb) + 10);
            c.Sh.Caption(QStringLiteral("Блок ГП1-75 на щебне 10 см"), c.Out(lc, 20), sh.Y(yb) + 10,
                         c.Sg == 0 ? 1 : c.Sg);
        }
    }
    DrawStopU1(*this, c, FInletHeadType, ws, [this](double x) { return GetInletEndSizeAt(x); }, false, true);
    ChannelDimensions(c, lc, wc, ld);
}

namespace {

TChannel OutletChannel(TCustomGofferedRoundCulvertVariant& v, TDwgMaker& maker, bool notes, double x0, double y0,
                       double kx, double ky) {
    const double xe = v.GetGradient() > 0 ? -v.GetInletEndOffset() : v.GetOutletEndOffset();
    return TChannel{TPlanSheet{v, maker, notes, x0, y0, kx, ky}, xe, double(Sign(xe))};
}

// The ending beyond the field's end Le: the trench 3A long at the top and 3B at the bottom, Ld wide.
void DrawEnding(TCustomGofferedRoundCulvertVariant& v, const TChannel& c, double le, double a, double b,
                double ld) {
    const TPlanSheet& sh = c.Sh;
    c.Rect(le, ld / 2, le + 3 * a, -ld / 2);
    const double near = le + 1.5 * (a - b), far = le + 1.5 * (a + b), yb = ld / 2 - (a - b);
    pitchingsheet::TFigure bottom;
    bottom.Set({{c.Xs(near), sh.Y(yb)}, {c.Xs(near), sh.Y(-yb)}, {c.Xs(far), sh.Y(-yb)}, {c.Xs(far), sh.Y(yb)}});
    if (pitchingsheet::Fillable(bottom.Points))
        v.HatchCoarseArea(sh.M, bottom.Points);
    auto dashed = [&](double s1, double y1, double s2, double y2) {
        if (Finite({c.Xs(s1), sh.Y(y1), c.Xs(s2), sh.Y(y2)}))
            DrawDashedLine(sh.M, c.Xs(s1), sh.Y(y1), c.Xs(s2), sh.Y(y2), 2, 1);
    };
    for (double w : {1.0, -1.0}) {
        c.Line(le, w * ld / 2, near, w * yb);
        dashed(near, w * yb, le + 1.5 * a, w * (ld / 2 - a));
        c.Line(le + 3 * a, w * ld / 2, far, w * yb);
        dashed(far, w * yb, le + 1.5 * a, w * (ld / 2 - a));
    }
    dashed(le + 1.5 * a, ld / 2 - a, le + 1.5 * a, -(ld / 2 - a));
}

// The outlet channel's dimensions (with captions): the field L1 long from the pipe end, the end row to
// Le with its Label, the ending's length, width, bottom width and bottom length, and for the monolithic
// field (W2 > 0) the widening of its end row.
void OutletDimensions(const TChannel& c, double l1, const QString& label, double le, double wn, double a, double b,
                      double ld, double w2) {
    const TPlanSheet& sh = c.Sh;
    if (!sh.Notes)
        return;
    const double yl = sh.Y(-ld / 2);
    sh.SLine(c.Xs(0), sh.Y(-wn / 2), c.Xs(0), yl - 11);
    sh.SLine(c.Xs(l1), yl, c.Xs(l1), yl - 11);
    sh.SDim(c.Xs(l1), yl - 10, c.Xs(0), yl - 10);
    sh.SText(1, Millimetres(l1), (c.Xs(l1) + c.Xs(0)) / 2, yl - 9);
    sh.SLine(c.Xs(le), yl, c.Xs(le), yl - 11);
    sh.SDim(c.Xs(le), yl - 10, c.Xs(l1), yl - 10);
    sh.SText(1, label, (c.Xs(le) + c.Xs(l1)) / 2, yl - 9);
    const double xa = c.Xs(le + 3 * a);
    sh.SLine(xa, yl, xa, yl - 11);
    sh.SDim(xa, yl - 10, c.Xs(le), yl - 10);
    sh.SText(1, Millimetres(3 * a), (xa + c.Xs(le)) / 2, yl - 9);
    for (double w : {ld / 2, -ld / 2})
        sh.SLine(xa, sh.Y(w), xa + 21 * c.Sg, sh.Y(w));
    sh.SDim(xa + 21 * c.Sg, sh.Y(-ld / 2), xa + 21 * c.Sg, sh.Y(ld / 2));
    sh.SText(1, Millimetres(ld), xa + 20 * c.Sg - 1, sh.Y0, 90);
    const double far = c.Xs(le + 1.5 * (a + b)), near = c.Xs(le + 1.5 * (a - b)), yb = ld / 2 - (a - b);
    for (double w : {yb, -yb})
        sh.SLine(far, sh.Y(w), far + 11 * c.Sg, sh.Y(w));
    sh.SDim(far + 10 * c.Sg, sh.Y(-yb), far + 10 * c.Sg, sh.Y(yb));
    sh.SText(1, Millimetres(ld - 2 * (a - b)), far + 10 * c.Sg - 1, sh.Y0, 90);
    sh.SLine(far, sh.Y(yb), far, sh.Y(yb) + 11);
    sh.SLine(near, sh.Y(yb), near, sh.Y(yb) + 11);
    sh.SDim(far, sh.Y(yb) + 10, near, sh.Y(yb) + 10);
    // Over its line, or under it where the ending's outline leaves it no room over it.
    const QString bottom = Millimetres(3 * b);
    const TCadPos at = culvertsheet::PlaceDimensionNumber(sh.M, bottom, (far + near) / 2, sh.Y(yb) + 12, 0,
                                                           {0, -(3 + sh.H())}, std::fabs(far - near) / 2);
    sh.SText(1, bottom, at.X, at.Y);
    if (w2 > 0 && ld - w2 > Eps) {
        const double x = c.Xs(l1);
        sh.SLine(x, yl, x - 11 * c.Sg, yl);
        sh.SLine(x, sh.Y(-w2 / 2), x - 11 * c.Sg, sh.Y(-w2 / 2));
        sh.SDim(x - 10 * c.Sg, sh.Y(-w2 / 2), x - 10 * c.Sg, yl);
        sh.SText(1, FloatToStr(double(pitchingsheet::RoundCount((ld - w2) * 500))), x - 10 * c.Sg - 1,
                 (sh.Y(-w2 / 2) + yl) / 2, 90);
    }
}

} // namespace

void TCustomGofferedRoundCulvertVariant::DrawOutChannelPitchingType0(TDwgMaker& maker, bool withNotes, double x0,
                                                                     double y0, double scaleX, double scaleY) {
    DrawPitchingMonolithicStrips(maker, withNotes, x0, y0, scaleX, scaleY);
}

void TCustomGofferedRoundCulvertVariant::DrawOutChannelPitchingType1(TDwgMaker& maker, bool withNotes, double x0,
                                                                     double y0, double scaleX, double scaleY) {
    DrawPitchingMonolithicStrips(maker, withNotes, x0, y0, scaleX, scaleY);
}

void TCustomGofferedRoundCulvertVariant::DrawPitchingMonolithicStrips(TDwgMaker& maker, bool withNotes, double x0,
                                                                      double y0, double scaleX, double scaleY) {
    const int32_t type = FOutChannelPitching == 0 ? 0 : 1;
    TLibraryRow rec(type == 0 ? 144 : 160);
    FindSlopePitchingRecord(rec, FInletHeadType, type);
    struct TAt {
        int32_t W1, W2, Lo, NA, PA, NL, PL;
    };
    static constexpr TAt At[2] = {{96, 116, 124, 104, 108, 132, 136}, {112, 132, 140, 148, 152, 120, 124}};
    const TAt& at = At[type];
    const double w1 = rec.Metres(at.W1), w2 = rec.Metres(at.W2), lo = rec.Metres(at.Lo);
    const int32_t na = rec.Int32(at.NA), nl = rec.Int32(at.NL);
    const double pa = rec.Metres(at.PA), pl = rec.Metres(at.PL);
    const double ld = EndingWidth(*this), a = GetEndingQuantityA(), b = GetEndingQuantityB();
    const TChannel c = OutletChannel(*this, maker, withNotes, x0, y0, scaleX, scaleY);
    const TPlanSheet& sh = c.Sh;

    const int32_t head = FOutletHeadType, kind = HeadKind(head);
    const int32_t n = std::max(0, FHoleCount);
    const double s = GetPipeAxisSpacing();
    double wh, dp;
    if (kind < 2) {
        wh = GetHeadWidth();
        dp = 0.1 + 1.4 * GetHeadBlockCount();
    } else if (kind == 2) {
        dp = GetHoleHeight() + 2 * GetWallThickness();
        wh = (n - 1) * s + dp;
    } else {
        dp = GetOutletEndSizeAt(0.5);
        wh = (n - 1) * s + dp;
    }
    // Where the field starts: at the head when the field is wider than it, else out where the edge line
    // reaches the head's width (no such place when the field does not widen).
    const bool wide = w1 > wh;
    const bool atEnd = wide && kind % 2 == 1;
    const double e0 = wide ? (kind % 2 == 1 ? 0.5 : 0.2) : (w1 - wh) * (lo - 1.3) / (w2 - w1) - 0.3;
    const double ws = wide ? w1 : wh;
    const double w03 = w1 + 0.5 * (w2 - w1) / (lo - 1 + e0);
    auto hw = [&](double x) { return (w03 + (w2 - w03) * (x - 0.3) / (lo - 1.3)) / 2; };
    auto sw = [&](double y) { return 0.3 + (2 * y - w03) * (lo - 1.3) / (w2 - w03); };
    const double w0 = 2 * hw(0);
    const bool field = Finite({e0, w03, w0}) && std::fabs(w2 - w03) > 1e-9 && std::fabs(lo - 1.3) > 1e-9;

    if (field) {
        std::vector<TCadPos> outline{{-e0, wh / 2}};
        if (wide)
            outline.push_back({-e0, ws / 2});
        outline.insert(outline.end(), {{lo - 1, w2 / 2}, {lo - 1, ld / 2}, {lo, ld / 2}, {lo, -ld / 2},
                                       {lo - 1, -ld / 2}, {lo - 1, -w2 / 2}});
        if (wide)
            outline.push_back({-e0, -ws / 2});
        outline.push_back({-e0, -wh / 2});
        c.Poly(outline, false);
        // The concrete stop at the pipe end.
        if (kind == 0 || (kind == 1 && !atEnd)) {
            const int32_t nb = GetHeadBlockCount();
            const double od = nb % 2 != 0 ? 1 : 0, ev = 1 - od;
            for (double w : {1.0, -1.0}) {
                const double inner = w > 0 ? dp / 2 : dp / 2 - 0.1 * ev;
                const double step = w > 0 ? dp / 2 - 0.1 : dp / 2 - 0.1 * od;
                const double last = w > 0 ? dp / 2 : dp / 2 - 0.1 * ev;
                std::vector<TCadPos> stop{{0.3, w * inner}, {0.3, w * (w03 / 2 - 0.05)}};
                if (wide)
                    stop.insert(stop.end(), {{-e0, w * (ws / 2 - 0.05)}, {-e0, w * wh / 2}});
                else
                    stop.push_back({0.05 - e0, w * wh / 2});
                stop.insert(stop.end(), {{0, w * wh / 2}, {0, w * step}, {0.15, w * step}, {0.15, w * last}});
                c.Poly(stop, true);
            }
        } else if (kind == 1) {
            for (double w : {1.0, -1.0})
                c.Poly({{0, w * wh / 2}, {0, w * (w0 / 2 - 0.05)}, {-0.5, w * (ws / 2 - 0.05)}, {-0.5, w * wh / 2}},
                       true);
        } else {
            std::vector<TCadPos> stop{{-e0, wh / 2}, {-e0, ws / 2 - 0.05}};
            if (!atEnd)
                stop.insert(stop.end(), {{0.3, w03 / 2 - 0.05}, {0.3, -(w03 / 2 - 0.05)}});
            else
                stop.insert(stop.end(), {{0, w0 / 2 - 0.05}, {0, -(w0 / 2 - 0.05)}});
            stop.insert(stop.end(), {{-e0, -(ws / 2 - 0.05)}, {-e0, -wh / 2}});
            c.Poly(stop, false);
            for (int32_t j = 1; j < n; ++j)
                c.Line(-e0, wh / 2 - (j - 1) * s - dp, -e0, wh / 2 - j * s);
        }
        if (withNotes) {
            const double yl = sh.Y(-w03 / 2) - 10;
            c.Leader(atEnd ? -0.25 : (0.3 - e0) / 2, -ws / 2, c.Xs(-0.5), yl);
            c.Caption(QStringLiteral("Бетонный упор"), -0.5, yl, false, QStringLiteral("Бетон B20"), false);
        }
        // The slabs: a central band of nA by nL slabs, and rows along the field with the edge slabs that
        // follow the widening edge. Without positive counts and pitches the slabs are left out.
        if (na > 0 && nl > 0 && pa > 0 && pl > 0) {
            const int64_t nac = Bounded(na), nlc = Bounded(nl);
            const double half = double(nac) * pa / 2;
            for (int64_t i = 1; i <= nlc; ++i)
                for (int64_t j = 1; j <= nac; ++j)
                    c.Rect(double(i - 1) * pl + 0.05 + (i == 1 && !atEnd ? 0.3 : 0), half - double(j - 1) * pa - 0.05,
                           double(i) * pl - 0.05, half - double(j) * pa + 0.05);
            double rs = atEnd ? 0 : 0.3;
            bool shortRow = !atEnd;
            double yi = half, hs = hw(rs), next = rs;
            for (int64_t rowCount = 0; rs <= lo - 1 && rowCount < MaxPieces; ++rowCount) {
                const double re = shortRow ? rs + pl - 0.3 : rs + pl;
                hs = hw(rs);
                yi = half;
                for (int64_t k = 0; k < MaxPieces; ++k) {
                    const double yo = yi + pa;
                    const bool last = rs + pl > lo - 1;
                    if (!((last && yo <= w2 / 2) || (!last && hw(re) >= yi)))
                        break;
                    for (double w : {1.0, -1.0}) {
                        std::vector<TCadPos> slab;
                        if (hs - yi > 0.05)
                            slab.push_back({rs + 0.05, w * (yi + 0.05)});
                        else
                            slab.push_back({sw(yi + 0.05) + 0.05, w * (yi + 0.05)});
                        slab.push_back({re - 0.05, w * (yi + 0.05)});
                        if (hw(re) >= yo) {
                            slab.push_back({re - 0.05, w * (yo - 0.05)});
                            if (hs - 0.05 < yo)
                                slab.push_back({sw(yo + 0.05), w * (yo - 0.05)});
                        } else {
                            slab.push_back({re - 0.05, w * (hw(re - 0.05) - 0.05)});
                        }
                        if (hs - yi > 0.05)
                            slab.push_back({rs + 0.05, w * (hs - 0.05 < yo ? hs - 0.05 : yo - 0.05)});
                        c.Poly(slab, true);
                    }
                    yi = yo;
                }
                if (withNotes) {
                    // A row past the central band has no slab where its slab leader would end.
                    if (rs + (pl - 0.05) / 2 < double(nlc) * pl - 0.05)
                        c.Leader(rs + (pl - 0.05) / 2, half - pa / 4, c.Xs(lo - 3), sh.Y(w2 / 2) + 10);
                    // The joint before the row, its leader ending on the far edge of the central slab before
                    // it (the first row's on the stop).
                    c.Leader(rowCount == 0 ? rs : rs - 0.05, -(half - pa / 4), c.Xs(-0.5), sh.Y(-w2 / 2) - 23);
                }
                // After a short row a full one follows when the central band has more than one row;
                // with one row every row keeps the 0.3 m step.
                if (shortRow && nl > 1) {
                    next = re;
                    shortRow = false;
                } else if (shortRow) {
                    next = rs + pl;
                } else {
                    next = re;
                }
                rs = next;
            }
            // The outer band of the last row and the widening of the end row.
            const double rl = rs - pl;
            for (double w : {1.0, -1.0}) {
                std::vector<TCadPos> piece;
                if (hs - yi > 0.05)
                    piece.insert(piece.end(), {{rl + 0.05, w * (hs - 0.05)}, {rl + 0.05, w * (yi + 0.05)}});
                else
                    piece.push_back({sw(yi + 0.05) + 0.05, w * (yi + 0.05)});
                piece.insert(piece.end(), {{lo - 0.05, w * (yi + 0.05)},
                                           {lo - 0.05, w * (ld / 2 - 0.05)},
                                           {lo - 0.95, w * (ld / 2 - 0.05)},
                                           {lo - 0.95, w * (w2 / 2 - 0.05)}});
                c.Poly(piece, true);
            }
        }
        if (withNotes) {
            c.Caption(QStringLiteral("Монолитный бетон B20 толщиной 12 см"), lo - 3, sh.Y(w2 / 2) + 10, false,
                      QStringLiteral("на щебне 10 см"));
            c.Caption(QStringLiteral("Асфальтовые"), -0.5, sh.Y(-w2 / 2) - 23, false, QStringLiteral("планки"));
        }
    }
    DrawEnding(*this, c, lo, a, b, ld);
    OutletDimensions(c, lo - 1, QStringLiteral("1000"), lo, field ? w03 : w1, a, b, ld, w2);
}

void TCustomGofferedRoundCulvertVariant::DrawPitchingPlatesGP150(TDwgMaker& maker, bool withNotes, double x0,
                                                                 double y0, double scaleX, double scaleY) {
    TLibraryRow rec(92);
    FindSlopePitchingRecord(rec, FInletHeadType, 2);
    const double wa = rec.Metres(60), wb = rec.Metres(68), lo = rec.Metres(76), ws = rec.Metres(84);
    const double ld = EndingWidth(*this), a = GetEndingQuantityA(), b = GetEndingQuantityB();
    const TChannel c = OutletChannel(*this, maker, withNotes, x0, y0, scaleX, scaleY);
    const TPlanSheet& sh = c.Sh;
    // The field on the block grid: rows of 2.4 m, one of 1.2 m, the 1.2 m end row.
    // The quotient is snapped to a micro-grid first, so that a length such as 2.1 m rounds its half
    // (0.6 / 1.2) to even as it stands and not by the noise of the division.
    const int64_t m = RoundPieces(std::nearbyint((lo - 1.5) / 1.2 * 1e6) / 1e6), r24 = m / 2, r12 = m % 2;
    const double lg = 2.4 * double(r24) + 1.2 * double(r12) + 1.5;
    // The target width along the field; a field of one 1.2 m row has no widening and keeps Wa.
    const bool widening = std::fabs(lg - 2.7) > 1e-9;
    auto wt = [&](double s) { return widening ? wa + (wb - wa) * (s - 0.3) / (lg - 2.7) : wa; };
    bool captioned = false;
    for (int64_t k = 1; k <= r24; ++k) {
        const double s = 0.3 + 2.4 * double(k - 1);
        const int64_t cc = RoundPieces(wt(s) / 1.2);
        const double w = 1.2 * double(cc);
        const int64_t c24 = cc / 2, c12 = cc % 2, q = c24 / 2, q1 = c24 % 2;
        for (int64_t i = 0; i <= q + q1; ++i)
            c.Line(s, w / 2 - 2.4 * double(i), s + 2.4, w / 2 - 2.4 * double(i));
        for (int64_t i = 0; i <= q; ++i)
            c.Line(s, -(w / 2 - 2.4 * double(i)), s + 2.4, -(w / 2 - 2.4 * double(i)));
        c.Line(s, w / 2, s, -w / 2);
        if (c12 == 1)
            c.Line(s + 1.2, w / 2 - 2.4 * double(q + q1), s + 1.2, -(w / 2 - 2.4 * double(q)));
        const int64_t e = (RoundPieces(wt(s + 1.2) / 1.2) - cc) / 2;
        const double w1 = e > 0 ? w + 2.4 * double(e) : w;
        if (e > 0) {
            for (double sgn : {1.0, -1.0}) {
                for (int64_t i = 0; i < e; ++i)
                    c.Line(s + 1.2, sgn * (w1 / 2 - 1.2 * double(i)), s + 2.4, sgn * (w1 / 2 - 1.2 * double(i)));
                c.Line(s + 1.2, sgn * w1 / 2, s + 1.2, sgn * (w1 / 2 - 1.2 * double(e)));
            }
        }
        if (withNotes && !captioned && c24 > 0) {
            captioned = true;
            c.Leader(s + 1.2, w1 / 2 - 2.4, c.Xs(s - 2.4), sh.Y(ld / 2) + 10);
            c.Caption(QStringLiteral("Блок ГП2-150 на щебне 10 см"), s - 2.4, sh.Y(ld / 2) + 10, false);
        }
    }
    if (r12 == 1 && widening) {
        const double s = 0.3 + 2.4 * double(r24);
        const int64_t cc = RoundPieces(wt(s) / 1.2);
        const double w = 1.2 * double(cc);
        for (int64_t i = 0; i <= cc; ++i)
            c.Line(s, w / 2 - 1.2 * double(i), s + 1.2, w / 2 - 1.2 * double(i));
        c.Line(s, w / 2, s, -w / 2);
    }
    // The end row, as wide as the ending.
    {
        const int64_t cc = RoundPieces(ld / 1.2);
        const double w = 1.2 * double(cc);
        if (w < wb)
            for (double sgn : {1.0, -1.0})
                c.Line(lg - 1.2, sgn * wb / 2, lg - 1.2, sgn * w / 2);
        for (int64_t i = 0; i <= cc; ++i)
            c.Line(lg - 1.2, w / 2 - 1.2 * double(i), lg, w / 2 - 1.2 * double(i));
        c.Line(lg - 1.2, w / 2, lg - 1.2, -w / 2);
        c.Line(lg, w / 2, lg, -w / 2);
        if (withNotes) {
            c.Leader(lg - 0.6, w / 2 - 0.6, c.Xs(lg + 0.6), sh.Y(ld / 2) + 20);
            c.Caption(QStringLiteral("Блок ГП1-150 на щебне 10 см"), lg + 0.6, sh.Y(ld / 2) + 20, true);
        }
    }
    DrawStopU1(*this, c, FOutletHeadType, ws, [this](double x) { return GetOutletEndSizeAt(x); }, false, true);
    DrawEnding(*this, c, lg, a, b, ld);
    OutletDimensions(c, lg - 1.2, QStringLiteral("1200"), lg, wa, a, b, ld, 0);
}
