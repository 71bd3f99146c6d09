// The cross-section of the standard round pipe at its inlet head: a half-and-half section about the
// frame's centre line (links left of it, the head link right of it, a line on it split in two), the
// foundation blocks or strips under each line, the filler between the lines, and the foundation and
// head footing below the tray with their dimension chains.
#include "culverts/model/CulvertsLineBreaks.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/round/CulvertsRoundCulvertVariant.h"
#include "culverts/round/RoundHeadRowFields.h"
#include "culverts/round/RoundPitSlopeText.h"
#include "culverts/round/RoundRingNumber.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Deg = Pi / 180;

// The head row's fields.
using namespace roundheadrow;

enum class TLinePlace { Left, Centre, Right };

// Whole millimetres of a value already in millimetres.
QString Mm(double value) {
    return QString::number(Round(value));
}

// Count points of the circle of Radius about (X, Y) from FromDeg to ToDeg (either way round).
void AddArc(TPosArray& list, double x, double y, double radius, double fromDeg, double toDeg, double count) {
    const int64_t n = std::max<int64_t>(2, int64_t(count));
    for (int64_t k = 0; k < n; ++k) {
        const double a = (fromDeg + (toDeg - fromDeg) * double(k) / double(n - 1)) * Deg;
        list.AddPos({x + radius * std::cos(a), y + radius * std::sin(a)});
    }
}

// Millimetres kept between a dimension's number and what it keeps clear of.
constexpr double NumberGap = 0.3;
// The longest leader of a ring's number set on a shelf, millimetres.
constexpr double ShelfReach = 20;

// Two diameters of a ring cross at its axis, one rising at 30°, one falling at 30°, the rising one's centre
// Rise above the falling one's; their numbers (Above wide, over the falling line, and Below wide, under
// the rising one, each 1 mm off its line) move from the crossing along their lines to the left by the
// returned distance: the least at which the lower number's top stays the gap twice below the upper's
// bottom.
double CrossedNumbersSlide(double below, double above, double rise) {
    const double sin30 = 0.5, cos30 = std::sqrt(3.0) / 2, off = 1;
    return std::max(0.0, (below + above) / 4 - off * cos30 / sin30 + rise + 2 * NumberGap);
}

} // namespace

QString TRoundCulvertVariant::ConcreteHatchFile() {
    return GetSupportDir() + QStringLiteral("/AR-CONC.qfat");
}

void TRoundCulvertVariant::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                            double scale) {
    const TViewTextClearance clearance(maker, rect);
    // The view's first entity: the lines a text interrupts are the view's own.
    const int32_t first = maker.Block ? maker.Block->Entities().Count() : 0;
    TCustomRoundCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);

    const double S = scale * 1000, h = maker.TextHeight;
    TLibraryRow row(HeadRowSize);
    FindHeadRecord(row, FInletHeadType, false);
    const double E = row.Metres(MouthHeight), FD = row.Metres(FootingDepth), s = row.Metres(HoleSpacing);
    const double Bf = row.Metres(FoundationWidth), Bh = row.Metres(HeadFoundationWidth);
    const double Bt = row.Metres(FootingTopWidth);
    const double U = FBasisType == 0 ? 0 : row.Metres(FillAbovePipe);
    const double D = FHoleHeight, r = D / 2, t = GetWallThickness(),
                 w = CheckedCulvertSize(GetPipeRecordDimension());
    const double F = GetFoundationDepth(), H = GetInletStructureHeight();
    const int32_t n = FHoleCount, basis = FBasisType;
    const bool rail = IsRail(), raised = FInletHeadType == 1;
    const TCulvert* culvert = GetCulvertObject();
    const double frost = culvert ? culvert->FrostZone() : 0;
    // The head's footing goes down to its row's footing depth, as both ends of the long section draw it,
    // or below the frost line by 0.25 m, the deeper.
    const double M = std::max(frost + 0.25, FD);
    const double B0 = (n - 1) * s + D + 2 * t;
    const double Xm = (rect.Left + rect.Right) / 2, X1 = Xm - (n - 1) * s * S / 2;
    const double Y0 = top - H * S - CrossSectionMarginY;
    const double Df = F - t + w - 0.09;
    rect.Bottom -= M * S;
    // The width of the precast block the specification lists under a line's 3 m sections (the link row's
    // second pair, after the link's own): its size text's first figure, in centimetres.
    double blockWidth = 0;
    if (basis == 1 && !rail) {
        TLibraryRow link(LinkRowSize);
        FindLinkRecord(link);
        const TPrecastBlock block = CheckBlockMark(PrecastBlockMark(link.Bytes().constData() + LinkPairsOffset + PairSize));
        const QString size = PrecastBlockSizeText(block.Bytes).trimmed();
        const qsizetype cut = size.indexOf(QRegularExpression(QStringLiteral("[xXхХ]")));
        blockWidth = StrToFloat(cut < 0 ? size : size.left(cut).trimmed()) / 100;
    }

    TPosArray list;
    // [a, b]: a metres right of the centre line, b metres below the tray.
    auto at = [&](double a, double b) { return TCadPos{Xm + a * S, Y0 - b * S}; };
    auto add = [&](std::initializer_list<TCadPos> points) {
        for (const TCadPos& p : points)
            list.AddPos(p);
    };
    auto addAt = [&](std::initializer_list<std::pair<double, double>> points) {
        for (const auto& [a, b] : points)
            list.AddPos(at(a, b));
    };
    auto text = [&](int32_t align, const QString& value, double x, double y, double angle) {
        maker.TextEx(align, value, x, y, h, angle, 1, 0);
    };
    auto line = [&](const TCadPos& a, const TCadPos& b) { maker.Line(a.X, a.Y, b.X, b.Y); };
    auto dimension = [&](const TCadPos& a, const TCadPos& b) {
        DrawDimensionLine(maker, a.X, a.Y, b.X, b.Y);
    };
    auto hatch = [&](double angle) { maker.Hatch(list, 1, 0.4, angle); };
    auto concrete = [&] { maker.HatchFromFile(list, ConcreteHatchFile(), 0.4, 0); };
    // A strip whose top edge starts at the sheet point P and runs Length metres to the right.
    auto strip = [&](const TCadPos& p, double length, double thickness) {
        DrawHatchedStrip(maker, p.X, p.Y, S, S, 0, 0, 0, length, thickness, Pi / 4);
    };
    // A ground line with a hatched band under it.
    auto ground = [&](double x1, double x2, double angle) {
        maker.Line(x1, Y0, x2, Y0);
        const double depth = std::min(t * S, 4.0);
        list.Clear();
        add({{x1, Y0}, {x2, Y0}, {x2, Y0 - depth}, {x1, Y0 - depth}});
        maker.Hatch(list, 4, 0.6, angle);
    };
    // The outlines of the rings about the axis Xc: the link's centred on its inner circle, the head
    // link's on its mouth; closed below by lines down to its flat bottom.
    auto linkCentre = [&](double xc) { return TCadPos{xc, Y0 + r * S}; };
    auto headCentre = [&](double xc) { return TCadPos{xc, Y0 + E / 2 * S}; };
    auto linkArc = [&](double xc, double from, double to, double count) {
        AddArc(list, xc, Y0 + r * S, (r + t) * S, from, to, count);
    };
    auto headArc = [&](double xc, double from, double to, double count) {
        AddArc(list, xc, Y0 + E / 2 * S, (E / 2 + w) * S, from, to, count);
    };
    const double halfLink = std::ceil(Pi * (r + t) * S) + 1, halfHead = std::ceil(Pi * (E / 2 + w) * S) + 1;
    const double quarterLink = std::ceil(Pi * (r + t) * S / 2) + 1;
    const double quarterHead = std::ceil(Pi * (E / 2 + w) * S / 2) + 1;
    auto place = [&](double xc) {
        if (std::fabs(xc - Xm) < 0.001)
            return TLinePlace::Centre;
        return xc - Xm < -0.001 ? TLinePlace::Left : TLinePlace::Right;
    };
    const double c30 = std::cos(30 * Deg), s30 = std::sin(30 * Deg);
    // The numbers of the line being drawn that stand in their ring clear of what is drawn round them: the
    // line's axis, drawn after them, is interrupted under each.
    std::vector<const TDwgText*> ringNumbers;
    // A number nothing drawn by the time it was written left a clear place in its ring: its text, the part
    // of its line a leader may start from, its turn, its middle's bounds along its line from where it stands (Least
    // and Most) and its line's first entity, under it to be interrupted when it stays (none: its line stays
    // whole and the view's clearance sets it).
    struct TUnsettledNumber {
        TDwgText* Text = nullptr;
        TCadPos LineFrom, LineTo;
        double AngleDeg = 0, Least = 0, Most = 0;
        int32_t BreakFrom = -1;
    };
    std::vector<TUnsettledNumber> unsettled;
    // Writes the number Value of a ring's dimension line P-Q, asked for centred at (X, Y) over (or under) it
    // and turned by AngleDeg. Where what is drawn already is in its way, it slides along
    // its line, its middle kept between Least and Most from the asked place, or goes to the line's other side
    // (its height and 2 mm lower, square to the line) and slides there, whichever moves it least. A number
    // nothing drawn so far keeps it from is kept for its axis to be interrupted under it; one with no such
    // place is written where asked and settled once the view is drawn.
    auto ringNumber = [&](const QString& value, double x, double y, const TCadPos& p, const TCadPos& q,
                          double angleDeg, double least, double most) {
        const double a = angleDeg * Deg, ux = std::cos(a), uy = std::sin(a);
        const TCadPos across{(h + 2) * uy, -(h + 2) * ux};
        const TCadPos at = culvertsheet::PlaceDimensionNumber(maker, value, x, y, angleDeg, across, least, most);
        const bool clear = culvertsheet::SlideClear(maker, {culvertsheet::SpotOf(maker, value, 1, at.X, at.Y, angleDeg)},
                                                    ux, uy, 0, 0, NumberGap, culvertsheet::TClearOf::EveryStroke)
                               .has_value();
        const TCadPos to = clear ? at : TCadPos{x, y};
        TDwgText* written = maker.TextEx(1, value, to.X, to.Y, h, angleDeg, 1, 0);
        if (clear && written)
            ringNumbers.push_back(written);
        else if (written)
            unsettled.push_back({written, p, q, angleDeg, least, most});
    };

    // The left ground line.
    ground(rect.Left, X1 - r * S - t * t * S / (t + r), Pi / 4);

    double Xc = X1;
    for (int32_t k = 1; k <= n; ++k) {
        Xc = X1 + (k - 1) * s * S;
        const TLinePlace where = place(Xc);
        maker.Circle(Xc, Y0 + r * S, r * S);
        double ringTop = E + w;
        const TDwgText* crossingNumber = nullptr;
        if (where == TLinePlace::Right) {
            // The mouth's full circle, drawn as a circle: an arc of 0° to 360° reads back with its ends at
            // one angle, which the view's text movers take for an arc of no length.
            maker.Circle(Xc, Y0 + E / 2 * S, E * S / 2);
            list.Clear();
            add({{Xc + r * S, Y0 - w * S}});
            headArc(Xc, 0, 180, halfHead);
            add({{Xc - r * S, Y0 - w * S}});
            maker.Polyline(list, true, 0);
            add({{Xc, Y0 - w * S}});
            AddArc(list, Xc, Y0 + E / 2 * S, E / 2 * S, -90, 270, std::ceil(Pi * E * S) + 1);
            add({{Xc, Y0 - w * S}});
            hatch(Pi / 4);
            dimension({Xc - c30 * r * S, Y0 + (r + r * s30) * S}, {Xc + c30 * r * S, Y0 + (r - r * s30) * S});
            const int32_t mouthLine = maker.Block ? maker.Block->Entities().Count() : 0;
            dimension({Xc - c30 * E * S / 2, Y0 + (E - E * s30) * S / 2},
                      {Xc + c30 * E * S / 2, Y0 + (E + E * s30) * S / 2});
            // The two numbers cross at the axis. Where the mouth holds them, the mouth's number goes under
            // its line and the bore's over its own, both moved out along their lines to the left of the
            // crossing as far as keeps the one above the other. Where it does not and no line stands to the
            // right, the mouth's number goes out along its line, drawn on past the ring, and the bore's
            // stays at the crossing, the mouth's line interrupted under it.
            const QString mouth = Mm(E * 1000), bore = Mm(D * 1000);
            const double wm = culvertsheet::MeasuredTextWidth(maker, mouth);
            const double wb = culvertsheet::MeasuredTextWidth(maker, bore);
            const double a = CrossedNumbersSlide(wm, wb, (E / 2 - r) * S);
            if (k < n || (roundsheet::RingNumberReach(wm, 1 + h, E / 2 * S, NumberGap) >= a &&
                          roundsheet::RingNumberReach(wb, 1 + h, r * S, NumberGap) >= a)) {
                ringNumber(mouth, Xc - a * c30 + (1 + h) * s30, Y0 + E / 2 * S - a * s30 - (1 + h) * c30,
                           {Xc - c30 * E * S / 2, Y0 + (E - E * s30) * S / 2},
                           {Xc + c30 * E * S / 2, Y0 + (E + E * s30) * S / 2}, 30, -E * S / 2 + a, E * S / 2 + a);
                ringNumber(bore, Xc - a * c30 + s30, Y0 + r * S + a * s30 + c30, {Xc - c30 * r * S, Y0 + (r + r * s30) * S},
                           {Xc + c30 * r * S, Y0 + (r - r * s30) * S}, -30, -r * S + a, r * S + a);
            } else {
                // Where the ring's outlines leave the bore's number no room at the crossing, it is settled once
                // the view is drawn, a leader to a shelf starting on its line's upper half, off the crossing.
                const bool clear =
                    culvertsheet::SlideClear(maker, {culvertsheet::SpotOf(maker, bore, 1, Xc + s30, Y0 + r * S + c30, -30)},
                                             c30, -s30, 0, 0, NumberGap, culvertsheet::TClearOf::EveryStroke)
                        .has_value();
                // The mouth's number over its line carried on; under it where the bore's number is to be led out
                // of the ring, the room over the line left to the bore's shelf.
                const double out = (E / 2 + w) * S + 1, side = clear ? 1 : -(1 + h);
                line({Xc + c30 * E * S / 2, Y0 + (E + E * s30) * S / 2},
                     {Xc + c30 * (out + wm), Y0 + E / 2 * S + s30 * (out + wm)});
                text(1, mouth, Xc + c30 * (out + wm / 2) - side * s30, Y0 + E / 2 * S + s30 * (out + wm / 2) + side * c30,
                     30);
                TDwgText* written = maker.TextEx(1, bore, Xc + s30, Y0 + r * S + c30, h, -30, 1, 0);
                if (written && clear) {
                    crossingNumber = written;
                    culvertsheet::BreakLinesUnderText(maker, mouthLine, *crossingNumber);
                } else if (written) {
                    unsettled.push_back({written, {Xc - c30 * r * S, Y0 + (r + r * s30) * S},
                                         {Xc - c30 * r * S / 4, Y0 + (r + r * s30 / 4) * S}, -30, -r * S, r * S, mouthLine});
                }
            }
        } else if (where == TLinePlace::Left) {
            list.Clear();
            add({{Xc + r * S, Y0 - t * S}});
            linkArc(Xc, 0, 180, halfLink);
            add({{Xc - r * S, Y0 - t * S}});
            maker.Polyline(list, true, 0);
            add({{Xc, Y0 - t * S}});
            AddArc(list, Xc, Y0 + r * S, r * S, -90, 270, std::ceil(2 * Pi * r * S) + 1);
            add({{Xc, Y0 - t * S}});
            hatch(Pi / 4);
            dimension({Xc - c30 * r * S, Y0 + (r - r * s30) * S}, {Xc + c30 * r * S, Y0 + (r + r * s30) * S});
            ringNumber(Mm(D * 1000), Xc, Y0 + r * S + 1, {Xc - c30 * r * S, Y0 + (r - r * s30) * S},
                       {Xc + c30 * r * S, Y0 + (r + r * s30) * S}, 30, -r * S, r * S);
            ringTop = D + t;
        } else {
            // The link's left half and the head link's right half, each wall's outline closed along the
            // axis from its bore's top, where the axis line may end short of the ring: the hatch of a wall
            // ends on its own outline.
            list.Clear();
            add({{Xc, Y0 + 2 * r * S}});
            linkArc(Xc, 90, 180, quarterLink);
            add({{Xc - r * S, Y0 - t * S}, {Xc, Y0 - t * S}});
            maker.Polyline(list, false, 0);
            AddArc(list, Xc, Y0 + r * S, r * S, -90, -270, std::ceil(Pi * r * S) + 1);
            hatch(Pi / 4);
            if (raised)
                maker.Arc(Xc, Y0 + E / 2 * S, E * S / 2, -90, 90);
            list.Clear();
            add({{Xc, Y0 + E * S}});
            headArc(Xc, 90, 0, quarterHead);
            add({{Xc + r * S, Y0 - w * S}, {Xc, Y0 - w * S}});
            maker.Polyline(list, false, 0);
            AddArc(list, Xc, Y0 + E / 2 * S, E / 2 * S, -90, 90, std::ceil(Pi * E * S / 2) + 1);
            hatch(Pi / 4);
            if (raised) {
                dimension(headCentre(Xc), {Xc + c30 * E * S / 2, Y0 + (E + E * s30) * S / 2});
                ringNumber(Mm(E * 500), Xc + c30 * E * S / 4, Y0 + E / 2 * S + s30 * E * S / 4 + 1,
                           headCentre(Xc), {Xc + c30 * E * S / 2, Y0 + (E + E * s30) * S / 2}, 30, -E * S / 4,
                           E * S / 4);
                dimension({Xc - c30 * r * S, Y0 + (r + r * s30) * S}, linkCentre(Xc));
                // The radius's number over its half line, moved in along it as far as keeps it inside
                // the bore.
                const QString radius = Mm(r * 1000);
                const double a = std::min(
                    r * S / 2, roundsheet::RingNumberReach(culvertsheet::MeasuredTextWidth(maker, radius),
                                                           1 + h, r * S, NumberGap));
                ringNumber(radius, Xc - c30 * a + s30, Y0 + r * S + s30 * a + c30, {Xc - c30 * r * S, Y0 + (r + r * s30) * S},
                           linkCentre(Xc), -30, -(r * S - a), a);
            } else {
                dimension({Xc - c30 * r * S, Y0 + (r - r * s30) * S},
                          {Xc + c30 * r * S, Y0 + (r + r * s30) * S});
                ringNumber(Format(QStringLiteral("%1.0f"), {E * 1000}), Xc, Y0 + r * S + 1,
                           {Xc - c30 * r * S, Y0 + (r - r * s30) * S}, {Xc + c30 * r * S, Y0 + (r + r * s30) * S}, 30,
                           -r * S, r * S);
            }
        }

        // The wall thickness, on the first line.
        if (k == 1) {
            const double c150 = std::cos(150 * Deg), s150 = std::sin(150 * Deg);
            const TCadPos p{Xc + c150 * (r + t) * S, Y0 + (r + (r + t) * s150) * S};
            dimension({Xc + c150 * r * S, Y0 + (r + r * s150) * S}, p);
            const QString value = Format(QStringLiteral("%1.0f"), {t * 1000});
            const double tw = maker.TextWidth(value);
            maker.Line(p.X, p.Y, p.X - tw - 2, p.Y);
            text(0, value, p.X - tw - 2, p.Y + 1, 0);
        }

        const int32_t axis = maker.Block ? maker.Block->Entities().Count() : 0;
        DrawDashDotLine(maker, Xc, Y0 + (E / 2 + t) * S + 10, Xc, Y0 - M * S - 10, 12, 6);
        // The axis is interrupted under the bore's number left at the crossing of the diameters and under
        // the numbers standing clear in the ring.
        if (crossingNumber)
            culvertsheet::BreakLinesUnderText(maker, axis, *crossingNumber);
        for (const TDwgText* number : ringNumbers)
            culvertsheet::BreakLinesUnderText(maker, axis, *number);
        ringNumbers.clear();

        // The foundation blocks or strips under the line.
        if (basis == 1) {
            if (rail) {
                // The head's blocks, one a line and course, lie side by side 0.02 m apart across the
                // head foundation's width Bh, the blocks listed: line k's left edge (k − 1)(b + 0.02)
                // right of the head's left edge, Bh/2 left of the centre line. Being wider than the
                // spacing, they are not centred on their lines (a line on the centre line keeps its
                // block centred).
                const double b = (Bh - (n - 1) * 0.02) / n, bl = (Bf - (n - 1) * 0.02) / n;
                if (where == TLinePlace::Right) {
                    const double left = Xm + (-Bh / 2 + (k - 1) * (b + 0.02)) * S;
                    strip({left, Y0 - (0.02 + w) * S}, b, 0.7);
                    strip({left, Y0 - (0.74 + w) * S}, b, 0.7);
                } else if (where == TLinePlace::Left) {
                    strip({Xc - b * S / 2, Y0 - (0.01 + t) * S}, b, 0.2);
                } else {
                    strip({Xc, Y0 - (0.02 + w) * S}, b / 2, 0.7);
                    strip({Xc, Y0 - (0.74 + w) * S}, b / 2, 0.7);
                    strip({Xc - bl * S / 2, Y0 - (0.01 + t) * S}, bl / 2, 0.2);
                }
            } else {
                // The block listed under the line's sections, as wide as its size text says, centred
                // under the line.
                const double e = blockWidth / 2, o = 0;
                auto block = [&](double x1, double x2, double d1, double d2, bool closed) {
                    list.Clear();
                    add({{x1, Y0 - d1 * S}, {x2, Y0 - d1 * S}, {x2, Y0 - d2 * S}, {x1, Y0 - d2 * S}});
                    maker.Polyline(list, closed, 0);
                    hatch(Pi / 4);
                };
                if (where == TLinePlace::Right)
                    block(Xc - (e - o) * S, Xc + (e + o) * S, 0.02 + w, 0.22 + w, true);
                else if (where == TLinePlace::Left)
                    block(Xc - (e + o) * S, Xc + (e - o) * S, t + 0.01, t + 0.21, true);
                else {
                    block(Xc, Xc - e * S, t + 0.01, t + 0.21, false);
                    block(Xc, Xc + e * S, 0.02 + w, 0.22 + w, false);
                }
            }
        }

        if (n > 1) {
            maker.Line(Xc, Y0 + ringTop * S, Xc, Y0 + (E + t) * S + 5);
            if (k < n) {
                dimension({Xc, Y0 + (E + t) * S + 4}, {Xc + s * S, Y0 + (E + t) * S + 4});
                text(1, Mm(s * 1000), Xc + s * S / 2, Y0 + (E + t) * S + 5, 0);
                // The filler up to the next line.
                const double Xn = Xc + s * S;
                const TLinePlace next = place(Xn);
                list.Clear();
                if (where == TLinePlace::Left) {
                    add({{Xc + r * S, Y0 - t * S}});
                    linkArc(Xc, 0, 90, quarterLink);
                    add({{Xm, Y0 + (2 * r + t + U) * S}});
                    if (next == TLinePlace::Right)
                        add({{Xm, Y0 + (E + w + U) * S}});
                } else {
                    add({{Xc + r * S, Y0 - w * S}});
                    headArc(Xc, 0, 90, quarterHead);
                    add({{Xm, Y0 + (E + w + U) * S}});
                }
                if (next == TLinePlace::Right) {
                    headArc(Xn, 90, 180, quarterHead);
                    add({{Xn - r * S, Y0 - w * S}});
                    if (where == TLinePlace::Left)
                        add({{Xm, Y0 - w * S}, {Xm, Y0 - t * S}});
                } else {
                    linkArc(Xn, 90, 180, quarterLink);
                    add({{Xn - r * S, Y0 - t * S}});
                }
                if (basis == 0)
                    concrete();
                else
                    hatch(-Pi / 4);
                maker.Polyline(list, true, 0);
            } else {
                const QString label =
                    basis == 0 ? QStringLiteral("Гравийно-песчаная смесь") : QStringLiteral("Бетон B75");
                const TCadPos p{Xc, Y0 + (E + t) * S + 10};
                line({Xc - s * S / 2, Y0 + 3 * E / 4 * S}, p);
                maker.Line(p.X, p.Y, p.X + maker.TextWidth(label), p.Y);
                text(0, label, Xc, Y0 + (E + t) * S + 11, 0);
                if (U > 0) {
                    const QString value = Mm(U * 1000);
                    const double tw = maker.TextWidth(value);
                    const double XA = Xm - B0 * S / 2, XB = Xm + B0 * S / 2;
                    const double yl = Y0 + (2 * r + t) * S, yr = Y0 + (E + w) * S;
                    maker.Line(XA - 11, yl, Xm - (B0 - D - t) * S / 2, yl);
                    maker.Line(XA - 11, yl + U * S, Xm, yl + U * S);
                    maker.Line(XA - 10, yl + U * S, XA - 10, yl + U * S + tw);
                    dimension({XA - 10, yl}, {XA - 10, yl + U * S});
                    text(0, value, XA - 11, yl + U * S + 1, 90);
                    maker.Line(XB + 11, yr, Xm + (B0 - E - w) * S / 2, yr);
                    maker.Line(XB + 11, yr + U * S, Xm, yr + U * S);
                    maker.Line(XB + 10, yr + U * S, XB + 10, yr + U * S + tw);
                    dimension({XB + 10, yr}, {XB + 10, yr + U * S});
                    text(0, value, XB + 9, yr + U * S + 1, 90);
                }
            }
        }
    }

    if (n == 2)
        DrawDashDotLine(maker, Xm, Y0 + (E / 2 + t) * S + 10, Xm, Y0 - M * S - 10, 12, 6);
    ground(rect.Right + 15, Xc + r * S + w * w * S / (w + r), -Pi / 4);

    if (rail) {
        // Foundation and footing of the railway kind. On type 1 the footing lies under the two courses
        // of head blocks (their top 0.02 m under the head link's wall, 0.02 m between them): its top is
        // the lower course's bottom across the whole head, and where that reaches the footing depth the
        // courses stand in the ground without one. On type 3 the cast strip under the head link starts
        // 0.02 m under the head link's wall, as the long section draws it, and the footing's first 0.1 m
        // lies flat under it.
        double v = 1.44 + w;
        const double top = 0.02 + w;
        if (basis == 3) {
            strip(at(-Bf / 2, 0.01 + t), Bf / 2, 0.7);
            strip(at(0, top), Bh / 2, FD - 0.12 - w);
            v = FD - 0.1;
        }
        list.Clear();
        addAt({{-Bf / 2, F - 0.1}, {-Bf / 2, F}, {0, F}, {0, F - 0.1}});
        HatchConcrete(maker, list);
        const bool footing = M - v > 0.001;
        if (footing) {
            list.Clear();
            addAt({{0, v}, {0, M}, {Bh / 2, M}, {Bh / 2, v}});
            HatchConcrete(maker, list);
        }

        const double XL = Xm - Bf * S / 2, XR = Xm + Bh * S / 2;
        QString value = Mm((F - 0.11 - t) * 1000);
        double tw = maker.TextWidth(value);
        const TCadPos l1 = at(-Bf / 2, 0.01 + t), l2 = at(-Bf / 2, F - 0.1), l3 = at(-Bf / 2, F);
        maker.Line(l1.X, l1.Y, l1.X - 6, l1.Y);
        maker.Line(l2.X, l2.Y, l2.X - 6, l2.Y);
        maker.Line(XL - 5, l1.Y, XL - 5, l1.Y + tw);
        dimension({XL - 5, l1.Y}, {XL - 5, l2.Y});
        text(0, value, XL - 6, l1.Y + 1, 90);
        value = QStringLiteral("100");
        tw = maker.TextWidth(value);
        maker.Line(l3.X, l3.Y, l3.X - 6, l3.Y);
        maker.Line(XL - 5, l3.Y, XL - 5, l3.Y - tw);
        dimension({XL - 5, l2.Y}, {XL - 5, l3.Y});
        text(2, value, XL - 6, l2.Y - 1, 90);

        const TCadPos r1 = at(Bh / 2, top), r2 = at(Bh / 2, v);
        value = Mm((v - top) * 1000);
        maker.Line(r1.X, r1.Y, r1.X + 9, r1.Y);
        maker.Line(r2.X, r2.Y, r2.X + 9, r2.Y);
        dimension({XR + 8, r1.Y}, {XR + 8, r2.Y});
        text(1, value, XR + 10 - h, Y0 - (top + v) * S / 2, 90);
        // The footing's first 0.1 m below them, or all of it where it is thinner.
        if (footing) {
            const double layer = std::min(0.1, M - v);
            const TCadPos r3 = at(Bh / 2, v + layer);
            value = Mm(layer * 1000);
            tw = maker.TextWidth(value);
            maker.Line(r3.X, r3.Y, r3.X + 9, r3.Y);
            maker.Line(XR + 8, r3.Y, XR + 8, r3.Y - tw);
            dimension({XR + 8, r2.Y}, {XR + 8, r3.Y});
            text(2, value, XR + 10 - h, r3.Y, 90);
        }
        return;
    }

    // Foundation and footing of the normal and 2175 kinds.
    const double XR = Xm + ((Bt + Bh) / 2 + M) * S / 2, XL = Xm - Bf * S / 2;
    list.Clear();
    if (basis == 3) {
        addAt({{0, 0.01 + t}, {-Bf / 2, 0.01 + t}, {-Bf / 2, F - 0.1}, {0, F - 0.1}});
        maker.Polyline(list, false, 0);
        hatch(Pi / 4);
        list.Clear();
        addAt({{0, 0.02 + w}, {Bh / 2, 0.02 + w}, {Bh / 2, Df}, {0, Df}});
    } else {
        // The precast head foundation as cut at its stem's face under the portal: its foot, 0.4 m thick,
        // from 0.8 m to 1.2 m below the head link's wall, as the longitudinal section draws the block.
        addAt({{0, w + 0.8}, {Bh / 2, w + 0.8}, {Bh / 2, w + 1.2}, {0, w + 1.2}});
    }
    maker.Polyline(list, false, 0);
    hatch(Pi / 4);

    if (basis == 1 || basis == 3) {
        const QString value = Mm((F - 0.11 - t) * 1000);
        const TCadPos a = at(Bf / 2, 0.02 + w), b = at(Bf / 2, Df);
        maker.Line(a.X, a.Y, XR + 6, a.Y);
        maker.Line(b.X, b.Y, XR + 6, b.Y);
        maker.Line(XR + 5, a.Y, XR + 5, a.Y + maker.TextWidth(value));
        dimension({XR + 5, a.Y}, {XR + 5, b.Y});
        text(0, value, XR + 4, a.Y + 1, 90);
    }

    // The concrete layer under the links, its thickness and half width.
    list.Clear();
    addAt({{0, F - 0.1}, {-Bf / 2, F - 0.1}, {-Bf / 2, F}, {0, F}});
    maker.Polyline(list, false, 0);
    concrete();
    {
        const QString value = QStringLiteral("100");
        const TCadPos a = at(-Bf / 2, F - 0.1), b = at(-Bf / 2, F);
        maker.Line(a.X, a.Y, a.X - 5, a.Y);
        maker.Line(b.X, b.Y, b.X - 5, b.Y);
        maker.Line(XL - 4, a.Y, XL - 4, b.Y + maker.TextWidth(value));
        dimension({XL - 4, a.Y}, {XL - 4, b.Y});
        text(0, value, XL - 5, a.Y + 1, 90);
        const double y = Y0 - M * S - h;
        maker.Line(XL, b.Y, XL, y - 5);
        dimension({XL, y - 4}, {Xm, y - 4});
        text(1, Mm(Bf * 500), Xm - Bf * S / 4, y - 3, 0);
    }

    // The head footing: its bottom, a side rising at 1:1, a side on to the top corner, its top. Under a
    // precast head foundation the hatch leaves out the block's foot, which the footing holds as the
    // long section draws it, so the hatch's outline goes on round the foot from the centre line.
    const double a = ((Bt - Bh) / 2 + M - Df + 0.02) / 2;
    list.Clear();
    addAt({{0, M}, {Bh / 2, M}, {Bh / 2 + a, M - a}, {Bt / 2, Df}, {0, Df}});
    maker.Polyline(list, false, 0);
    double v = F - 0.1;
    if (basis != 3) {
        addAt({{0, w + 0.8}, {Bh / 2, w + 0.8}, {Bh / 2, w + 1.2}, {0, w + 1.2}});
        v = w + 1.2;
    }
    concrete();
    {
        const TCadPos p = at(0, basis != 3 ? w + 1.2 : FD - 0.1);
        DrawDashedLine(maker, p.X, p.Y, Xm + (Bh / 2 + M - FD + 0.1) * S, p.Y, 2, 1);
    }

    // The widths below the footing.
    {
        const double y = Y0 - M * S - h;
        maker.Line(Xm, Y0 - v * S, Xm, y - 5);
        maker.Line(Xm + Bh * S / 2, Y0 - v * S, Xm + Bh * S / 2, y - 5);
        dimension({Xm, y - 4}, {Xm + Bh * S / 2, y - 4});
        text(1, Mm(Bh * 500), Xm + Bh * S / 4, y - 3, 0);
        const double yt = Y0 - Df * S;
        maker.Line(Xm, yt, Xm, yt - h - 1.5);
        maker.Line(Xm + Bt * S / 2, yt, Xm + Bt * S / 2, yt - h - 1.5);
        dimension({Xm, yt - h - 1}, {Xm + Bt * S / 2, yt - h - 1});
        text(1, Mm(Bt * 500), Xm + Bt * S / 4, yt - h - 0.5, 0);
    }

    // The right chain.
    {
        const TCadPos bottom = at(Bh / 2, M);
        const double upper = basis != 3 ? w + 1.2 : FD - 0.1;
        const TCadPos u = at(Bh / 2, upper);
        maker.Line(u.X, u.Y, XR + 6, u.Y);
        dimension({XR + 5, u.Y}, {XR + 5, Y0 - Df * S});
        if (basis != 3)
            text(1, Mm((upper - Df) * 1000), XR + 4, Y0 - (1.21 + Df) * S / 2, 90);
        else
            text(1, Mm((FD - F + t - w - 0.01) * 1000), XR + 4, Y0 - (1.1 + F) * S / 2, 90);
        const QString value = Mm((M - upper) * 1000);
        maker.Line(bottom.X, bottom.Y, XR + 6, bottom.Y);
        maker.Line(XR + 5, bottom.Y, XR + 5, bottom.Y - maker.TextWidth(value));
        dimension({XR + 5, u.Y}, {XR + 5, bottom.Y});
        text(2, value, XR + 4, bottom.Y, 90);
        maker.Line(bottom.X, bottom.Y, XR + 11, bottom.Y);
        dimension({XR + 10, Y0}, {XR + 10, bottom.Y});
        text(1, Mm(M * 1000), XR + 9, Y0 - M * S / 2, 90);
    }

    // The slope texts, each beside its side in the soil out of the footing.
    const TCadPos inside = at(0, (M + Df) / 2);
    auto slopeText = [&](const TCadPos& p, const TCadPos& q, double angleDeg) {
        roundsheet::SlopeTextBeside(maker, first, p, q, inside, angleDeg);
    };
    slopeText(at(Bh / 2, M), at(Bh / 2 + a, M - a), 45);
    slopeText(at(Bh / 2 + a, M - a), at(Bt / 2, Df), -45);

    rect.Right += 15;

    // The ring numbers left without a clear place in their rings, now that the view is drawn: one that a
    // place along its line leaves clear of every stroke, in its ring or past an end of its line (as far as the
    // view's clearance carries a number on its line carried on), is left to that clearance; one that none does
    // (a place that the closed outlines alone leave is not enough: where the other strokes leave the view's
    // clearance no way there, the number stays on its ring's outline)
    // stands level on a shelf, its leader from its line to a clear place in the view; one with no such
    // place either stays where it stands, the lines under it interrupted where they were to be.
    for (const TUnsettledNumber& u : unsettled) {
        TDwgText& number = *u.Text;
        const double a = u.AngleDeg * Deg, ux = std::cos(a), uy = std::sin(a);
        const TCadPos across{(h + 2) * uy, -(h + 2) * ux};
        const double wn = culvertsheet::MeasuredTextWidth(maker, number.Text()),
                     past = culvertsheet::CarryPast + 2.5 * wn;
        const TCadPos start = number.BaseLineStart();
        const TCadPos mid{start.X + wn / 2 * ux, start.Y + wn / 2 * uy};
        // Out of the way of its own search, and back.
        constexpr double Aside = 1e7;
        number.Move(Aside, 0);
        culvertsheet::TextsMoved();
        const TCadPos along = culvertsheet::PlaceTextAlongClear(maker, number.Text(), mid.X, mid.Y, u.AngleDeg, {across},
                                                                u.Least - past, u.Most + past,
                                                                culvertsheet::TClearOf::EveryStroke);
        const bool alongClear =
            culvertsheet::SlideClear(maker, {culvertsheet::SpotOf(maker, number.Text(), 1, along.X, along.Y, u.AngleDeg)},
                                     ux, uy, 0, 0, NumberGap, culvertsheet::TClearOf::EveryStroke)
                .has_value();
        number.Move(-Aside, 0);
        culvertsheet::TextsMoved();
        // A shelf's leader and shelf cross no other element's outline and no other callout's leader.
        if (!alongClear && culvertsheet::SetNumberOnShelf(maker, number, u.LineFrom, u.LineTo, ShelfReach, rect))
            continue;
        if (u.BreakFrom >= 0)
            culvertsheet::BreakLinesUnderText(maker, u.BreakFrom, number);
    }
}
