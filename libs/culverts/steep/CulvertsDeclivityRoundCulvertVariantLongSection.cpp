// The round pipe on a steep slope in the longitudinal section, drawn over the steep-slope section: the
// inlet wing and portal wall at the chute end, the head pieces with their footing, the laid sections with
// their foundation strips, the end pieces and the outlet wall at the dampener end.
//
// Everything is laid out with the chute end on the left (the pipe falling with i' = i <= 0); for i > 0 the
// same layout is drawn mirrored about the road axis (u' = -u, i' = -i), which puts the chute end on the
// right. A point (u, z) lands at (X0 + m·gx·u, Y0 + gy·z), m = ±1. The stations come from PipeStations, which
// the plan draws too.
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertVariant.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
// How long a leader from a dimension line to its number's shelf may run, sheet millimetres.
constexpr double ShelfReach = 20;

// Writes the number Text of an upright dimension line at Xd from Ya up to Yb (sheet units) upright beside
// it, on the side Side (-1 left, +1 right) one unit off the line, its middle over the line (0.1 or more
// inside its ends), where it stands clear of the strokes and texts the maker's block holds; else slid along
// the line, or moved over to the line's other side and slid there, whichever moves it less
// (culvertsheet::PlaceTextAlongClear). Where no place over the line clears every stroke, it goes past the
// line's end Way (+1 the upper, -1 the lower), on its side or else on the other, on the line carried on to
// under it (culvertsheet::WriteNumberPastEnd: not past an end the next dimension runs on from, the carried
// line through no text), its near end slid no more than its own length outward, else past the other end so;
// then so with twice and three times that slide; all that first with MarkGap kept from every stroke, then
// with strokes nearer; where that clears nothing either, level on a shelf led from the line
// (culvertsheet::SetNumberOnShelf), else over the line clear of
// the closed outlines alone, and where nothing clears it, beside the line's middle.
void UprightNumber(TDwgMaker& maker, const QString& text, double xd, double ya, double yb, double side,
                   double way) {
    using culvertsheet::TClearOf;
    const double h = maker.TextHeight, w = culvertsheet::MeasuredTextWidth(maker, text);
    const double middle = (ya + yb) / 2, slide = std::max(std::fabs(yb - ya) / 2 - 0.1, 0.0);
    // An upright text's base line runs up the right side of its box.
    auto baseX = [&](double s) { return s < 0 ? xd - 1 : xd + 1 + h; };
    const double x = baseX(side);
    const std::vector<TCadPos> other{{baseX(-side) - x, 0}};
    auto over = [&](TClearOf clearOf) {
        return culvertsheet::PlaceTextAlongClear(maker, text, x, middle, 90, other, -slide, slide, clearOf);
    };
    // (X, Middle) comes back where that place is clear of every stroke or none over the line is.
    auto stays = [&](const TCadPos& p) {
        return p.X == x && p.Y == middle &&
               !culvertsheet::SlideClear(maker, {culvertsheet::SpotOf(maker, text, 1, x, middle, 90)}, 0, 1, 0, 0,
                                         0.3, TClearOf::EveryStroke);
    };
    TCadPos at = over(TClearOf::EveryStroke);
    if (stays(at)) {
        // Every end, side and reach with MarkGap kept first; strokes come nearer only where none serves.
        for (const bool markGapOnly : {true, false})
            for (double far = 1; far <= 3; ++far)
                for (const double toward : {way, -way})
                    for (const double s : {side, -side}) {
                        const TCadPos end{xd, toward < 0 ? std::min(ya, yb) : std::max(ya, yb)};
                        if (culvertsheet::WriteNumberPastEnd(maker, text, end, {0, toward < 0 ? -1.0 : 1.0},
                                                             {baseX(s) - xd, 0}, 90, far * w,
                                                             {.Strict = true, .MarkGapOnly = markGapOnly}))
                            return;
                    }
        // Else level on a shelf led from the line, within a shelf's reach of it; where none serves, over the
        // line clear of the closed outlines alone.
        at = over(TClearOf::StrokesElseOutlines);
        if (TDwgText* number = maker.TextEx(1, text, at.X, at.Y, h, 90, 1, 0)) {
            const double r = ShelfReach + w + 2;
            const TCadFrame near{xd - r, std::min(ya, yb) - r, xd + r, std::max(ya, yb) + r};
            culvertsheet::SetNumberOnShelf(maker, *number, {xd, ya}, {xd, yb}, ShelfReach, near);
        }
        return;
    }
    maker.TextEx(1, text, at.X, at.Y, h, 90, 1, 0);
}

} // namespace

void TDeclivityRoundCulvertVariant::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left,
                                                    double top, double scaleH, double scaleV) {
    // The level marks the section wrote before the pipe is drawn over it are placed clear of its
    // outlines once it is; then the numbers of the upright dimensions by the inlet wing are written
    // (UprightNumber), after the numbers the section kept back for the marks (the berm's length,
    // WriteDeferredNumbers), clear of all of it and of the marks where they went: each beside its dimension line at
    // Xd, between Ya and Yb, on the side Side (-1 left, +1 right), or slid out past the line's end Way (+1
    // the upper, -1 the lower: the haunch's and the upper layer's up, the lower layer's down, so that no
    // number comes to stand by another's line). Last the view's guard sets its texts clear of one another
    // and of the strokes through them, and makes the section's frame hold them all.
    const TViewTextClearance clearance(maker, rect);
    struct TWingNumber {
        QString Text;
        double Xd, Ya, Yb, Side, Way;
    };
    std::vector<TWingNumber> wingNumbers;
    struct TPlaceMarks {
        TDeclivityRoundCulvertVariant& Variant;
        TDwgMaker& Maker;
        int32_t First;
        const std::vector<TWingNumber>& Numbers;
        int Exceptions = std::uncaught_exceptions();
        ~TPlaceMarks() {
            if (std::uncaught_exceptions() != Exceptions)
                return;
            culvertsheet::PlaceNotedLevelMarks(Maker, First);
            Variant.WriteDeferredNumbers(Maker);
            for (const TWingNumber& n : Numbers)
                UprightNumber(Maker, n.Text, n.Xd, n.Ya, n.Yb, n.Side, n.Way);
        }
    } place{*this, maker, maker.Block ? maker.Block->Entities().Count() : 0, wingNumbers};
    TCustomDeclivityCulvertVariant::DrawLongSection(maker, rect, left, top, scaleH, scaleV);
    TCulvert* culvert = GetCulvertObject();
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;

    const double gx = scaleH * 1000, gy = scaleV * 1000;
    const TPipeStations st = PipeStations();
    const double m = st.Mirror;
    const double i = st.I;
    const double d = FHoleHeight, t = GetWallThickness();
    const double hIn = GetInletStructureHeight(), hOut = GetOutletStructureHeight();
    const double c80 = ChuteValue(80), c88 = ChuteValue(88), c136 = ChuteValue(136);
    const double h32 = DampenerHeadValue(32);
    const double second = IsSecondKind() ? 1 : 0;
    const double h = maker.TextHeight;

    // The base section's axes.
    const TCadPos origin = LongSectionOrigin(left, top, scaleH, scaleV);
    const double x0 = origin.X, y0 = origin.Y;
    const double kx = m * gx;
    auto P = [&](double u, double z) { return TCadPos{x0 + kx * u, y0 + gy * z}; };
    auto closed = [&](std::initializer_list<TCadPos> uz, bool hatched, bool twice = false) {
        TPosArray points;
        for (const TCadPos& q : uz)
            points.AddPos(P(q.X, q.Y));
        maker.Polyline(points, true, 0);
        if (hatched) {
            maker.Hatch(points, 1, 0.4, Pi / 4);
            if (twice)
                maker.Hatch(points, 1, 0.4, -Pi / 4);
        }
    };
    auto pipe = [&](double u, double z, double slope, double len) {
        DrawPipeSectionInLongSection(maker, x0, y0, kx, gy, z - slope * u, slope,
                                     u * std::sqrt(1 + slope * slope), t, len, d);
    };
    auto strip = [&](double u, double z, double slope, double len, double thickness, double angle) {
        DrawHatchedStrip(maker, x0, y0, kx, gy, z - slope * u, slope, u * std::sqrt(1 + slope * slope), len,
                         thickness, angle);
    };

    const bool inclined = FLayoutType == 3;
    const bool byBlocks = FLayoutType == 2;
    const double hs = st.Step;

    auto wingNumber = [&](const QString& text, double xd, double ya, double yb, double side, double way) {
        wingNumbers.push_back({text, xd, ya, yb, side, way});
    };

    // 1-2. The inlet head's floor and the wing beside the head.
    const double zA = st.ZA;
    const double uL = st.UL;
    closed({{uL, zA},
            {uL + c80, zA},
            {uL + c80, zA + c88},
            {uL + c80 - 0.5, zA + c88},
            {uL, zA + std::tan(Pi / 6) * (c80 - 0.5)}},
           false);
    {
        TPosArray haunch;
        for (const TCadPos& q : {P(uL, zA), P(uL + c80, zA), P(uL + c80, zA + c136)})
            haunch.AddPos(q);
        maker.Polyline(haunch, false, 0);
        const TCadPos a = P(uL + c80, zA), b = P(uL + c80, zA + c136);
        DrawDimensionLine(maker, a.X - 4 * m, a.Y, b.X - 4 * m, b.Y);
        wingNumber(FloatToStr(c136), a.X - 4 * m, a.Y, b.Y, -m, 1);
    }
    // 3. The layers under the wing.
    closed({{uL, zA}, {uL + c80, zA}, {uL + c80, zA - 0.15}, {uL, zA - 0.15}}, true, true);
    {
        TPosArray layer;
        for (const TCadPos& q :
             {P(uL, zA - 0.15), P(uL + c80, zA - 0.15), P(uL + c80, zA - 0.45), P(uL, zA - 0.45)})
            layer.AddPos(q);
        HatchConcrete(maker, layer);
        // Their thicknesses, dimensioned left of the wing (outward for a mirrored drawing).
        const double xd = P(uL, zA).X - 4 * m;
        const double ya = P(uL, zA).Y, yb = P(uL, zA - 0.15).Y, yc = P(uL, zA - 0.45).Y;
        DrawDimensionLine(maker, xd, ya, xd, yb);
        wingNumber(QStringLiteral("0.15"), xd, yb, ya, -m, 1);
        DrawDimensionLine(maker, xd, yb, xd, yc);
        wingNumber(QStringLiteral("0.3"), xd, yc, yb, -m, -1);
    }

    // 4. The portal wall with the pipe's opening, its face towards the wings where the wings end.
    const double uP = st.Portal;
    const double dOpen = InletHeadType() == 0 ? d : 1.8;
    closed({{uP, zA}, {uP + 0.35, zA}, {uP + 0.35, zA + dOpen}, {uP, zA + dOpen}}, false);
    closed({{uP, zA},
            {uP + 0.35, zA},
            {uP + 0.35, zA - 0.78 - t},
            {uP + 0.6, zA - 0.78 - t},
            {uP + 0.6, zA - 1.22},
            {uP, zA - 1.22}},
           true);
    closed({{uP, zA + dOpen},
            {uP + 0.35, zA + dOpen},
            {uP + 0.35, zA + hIn - 0.15},
            {uP + 0.2, zA + hIn},
            {uP, zA + hIn},
            {uP - 0.1, zA + hIn - 0.1},
            {uP - 0.1, zA + hIn - 0.4},
            {uP, zA + hIn - 0.4}},
           true);

    // 5. The head pieces and the footing under them.
    const double uH = st.HeadPieces;
    double le = st.HeadLength;
    if (InletHeadType() == 0) {
        pipe(uH, zA, 0, 1.0);
        pipe(uH + 1.01, zA, 0, 1.0);
    } else {
        DrawTaperedSectionInLongSection(maker, x0, y0, kx, gy, zA, 0, uH, t, 1.32, h32, d);
    }
    strip(uH - 0.36, zA - 1.23, 0, 0.6, 0.2, -Pi / 4);
    auto footing = [&](double u, double z, double len, bool atInlet) {
        const double zf = z - 0.01 - t;
        if (FBasisType == 3) {
            if (atInlet)
                closed({{u, zf},
                        {u + len, zf},
                        {u + len, z - 1.43},
                        {u + 0.25, z - 1.43},
                        {u + 0.25, zf - 0.76},
                        {u, zf - 0.76}},
                       true, true);
            else
                closed({{u + len, zf},
                        {u, zf},
                        {u, z - 1.43},
                        {u + len - 0.25, z - 1.43},
                        {u + len - 0.25, zf - 0.76},
                        {u + len, zf - 0.76}},
                       true, true);
        } else {
            strip(u, zf, 0, len, 0.25, -Pi / 4);
            strip(u, zf - 0.26, 0, len, 0.5, Pi / 4);
            strip(atInlet ? u + 0.25 : u, zf - 0.77, 0, len - 0.25, 0.65 - t, -Pi / 4);
        }
    };
    footing(uH, zA, le, true);
    // 6. The head's foundation down to the frost depth (or the footing's), rising at 1:0.75 to the
    // foundation under the pipe.
    const double frost = culvert->FrostZone();
    auto kindLength = [&](bool last) {
        double found = 0;
        for (const TCulvertSegment& s : FSegments)
            if (s.Count > 0) {
                found = s.Length;
                if (!last)
                    break;
            }
        return found;
    };
    auto concrete = [&](std::initializer_list<TCadPos> uz) {
        TPosArray points;
        for (const TCadPos& q : uz)
            points.AddPos(P(q.X, q.Y));
        HatchConcrete(maker, points);
    };
    {
        const double fi = std::max(frost + 0.25, GetInletFootingDepth());
        const double fx = inclined ? GetFoundationDepth() + kindLength(false) * i : GetFoundationDepth() - hs;
        const double hsIn = GetInletHeadSize();
        concrete({{uH - 0.36, zA - 1.43},
                  {uH - 0.36, zA - fi},
                  {uH - 0.36 + hsIn, zA - fi},
                  {uH - 0.36 + hsIn + 0.75 * (fi - fx), zA - fx},
                  {uH + le, zA - fx},
                  {uH + le, zA - 1.43}});
    }

    // 7. The sections: pieces of 1.0 m, level and stepping after each section or each piece, or following
    // the gradient on the incline.
    TLibraryRow pipeRow(169 + 15);
    FindFoundationRecord(pipeRow);
    const QString mark =
        CharFieldToStr(reinterpret_cast<const uint8_t*>(pipeRow.Bytes().constData() + 169), 15);
    // A concrete jacket over a bend: a closed outline hatched both ways.
    auto jacket = [&](std::initializer_list<TCadPos> uz) { closed(uz, true, true); };
    auto hidden = [&](double uh, double zh) {
        const TCadPos a = P(uh, zh), b = P(uh, zh + d + t);
        DrawDashedLine(maker, a.X, a.Y, b.X, b.Y, 2, 1);
    };
    const double k = std::sqrt(1 + i * i);
    const double hang = 0.01 + t;
    if (inclined) {
        // 8. The upper bend: a level piece after the head pieces meets the first inclined piece at u1 + 1.
        const double u1 = st.U1;
        pipe(u1, zA, 0, 1.0);
        hidden(u1 + 0.7, zA);
        pipe(u1 + 1, zA, i, 1.0);
        const double uE = u1 + 1 + 0.3 / k, zE = zA + i * 0.3 / k;
        const double uF = u1 + 1 + 1 / k, zF = zA + i / k;
        // The foundation under the level piece and the bend's inclined one, deeper under the incline.
        const double base = 0.3 + 0.4 * second + std::max(0.0, -i);
        closed({{u1, zA - hang},
                {u1 + 1, zA - hang},
                {uF, zF - hang},
                {uF, zF - hang - base},
                {u1, zA - hang - base}},
               true, true);
        jacket({{u1 + 0.7, zA + d + t},
                {u1 + 0.7, zA + d + 2 * t},
                {u1 + 1, zA + d + 2 * t},
                {uE, zE + d + 2 * t},
                {uE, zE + d + t},
                {u1 + 1, zA + d + t}});
        const TCadPos from = P(uF, zF + 1.5 * t + d);
        TCadPos q{from.X + 5 * m, from.Y + 4 * h};
        const QString first = QStringLiteral("Бетонная"), second = QStringLiteral(" рубашка");
        const double w = maker.TextWidth(first) + 5;
        // Under a low embankment the label comes up to the road's marks: it moves the least way clear of
        // them, its leader following.
        {
            const double left = std::min(q.X, q.X + m * w);
            const TCadPos move = ClearOfLongSectionTexts({left, q.Y - 2 * h - 1, left + w, q.Y + h + 1});
            q = {q.X + move.X, q.Y + move.Y};
        }
        maker.Line(from.X, from.Y, q.X, q.Y);
        maker.Line(q.X, q.Y, q.X + m * w, q.Y);
        const double tx = std::min(q.X, q.X + m * w);
        maker.TextEx(0, first, tx, q.Y + 1, h, 0, 1, 0);
        maker.TextEx(0, second, tx, q.Y - h - 1, h, 0, 1, 0);
        FLongSectionTexts.push_back({tx, q.Y - h - 1, tx + w, q.Y + h + 1});
    }
    bool first = true;
    for (const TPipePiece& piece : st.Pieces) {
        if (first) {
            const TCadPos crown = P(piece.U + 0.5, piece.Z + piece.Slope * 0.5 + t + d);
            const double w = maker.TextWidth(mark);
            // The mark's shelf, moved the least way clear of the texts written before it (under a low
            // embankment the road's marks and the jacket's label come down to the pipe), then on along
            // itself, away from the crown, the least that takes it and its text off the outlines and texts
            // in the way (the slope pitching's end comes down to it over a raised head).
            const double x0 = std::min(crown.X + 5 * m, crown.X + 5 * m + m * w);
            const TCadPos move = ClearOfLongSectionTexts({x0, crown.Y + h + 2, x0 + w, crown.Y + 2 * h + 2});
            const double ty = crown.Y + h + 1 + move.Y, mw = culvertsheet::MeasuredTextWidth(maker, mark);
            const double along =
                culvertsheet::SlideClear(maker, {{x0 + move.X, ty + 1, mw, h, 0}, {x0 + move.X, ty, w, 0, 0}},
                                         m, 0, 0, w)
                    .value_or(0);
            const double sx0 = crown.X + (5 + along) * m + move.X;
            maker.Line(crown.X, crown.Y, sx0, ty);
            maker.Line(sx0, ty, sx0 + m * w, ty);
            maker.TextEx(0, mark, std::min(sx0, sx0 + m * w), ty + 1, h, 0, 1, 0);
            first = false;
        }
        pipe(piece.U, piece.Z, piece.Slope, 1.0);
        const double zf = piece.Z - hang;
        if (byBlocks) {
            // Each piece on its own foundation block, which steps with it.
            strip(piece.U, zf, 0, piece.Advance, 0.3 + 0.4 * second, Pi / 4);
            strip(piece.U, zf, 0, piece.Advance, 0.3 + 0.4 * second, -Pi / 4);
            const double zc = zf - 0.3 - 0.4 * second;
            TPosArray layer;
            for (const TCadPos& q :
                 {P(piece.U, zc), P(piece.U + piece.Advance, zc), P(piece.U + piece.Advance, zc - 0.1),
                  P(piece.U, zc - 0.1)})
                layer.AddPos(q);
            HatchConcrete(maker, layer);
            continue;
        }
        if (piece.Section == 0)
            continue;
        // A foundation strip under the whole section.
        const double len = piece.Section;
        const double start = piece.U;
        if (FBasisType == 3 && inclined) {
            // On the incline the foundation is deeper at the strip's lower end.
            const double base = 0.3 + 0.4 * second;
            const double end = start + len / k, zr = zf + i * len / k;
            closed({{start, zf},
                    {end, zr},
                    {end, zr - base - std::max(0.0, i)},
                    {start, zf - base - std::max(0.0, -i)}},
                   true, true);
        } else if (FBasisType == 3) {
            strip(start, zf, piece.Slope, len, 0.3 + 0.4 * second, Pi / 4);
            strip(start, zf, piece.Slope, len, 0.3 + 0.4 * second, -Pi / 4);
            const double zc = zf - 0.3 - 0.4 * second;
            const double end = start + len / std::sqrt(1 + piece.Slope * piece.Slope);
            TPosArray layer;
            for (const TCadPos& q : {P(start, zc), P(end, zc + piece.Slope * (end - start)),
                                     P(end, zc - 0.1 + piece.Slope * (end - start)), P(start, zc - 0.1)})
                layer.AddPos(q);
            HatchConcrete(maker, layer);
        } else {
            strip(start, zf, piece.Slope, len, 0.25, -Pi / 4);
            if (FBasisType == 2)
                strip(start, zf - 0.26, piece.Slope, len, 0.5, Pi / 4);
        }
    }

    if (inclined) {
        // The lower bend: an inclined piece meets the level one at uB.
        const double u2 = st.U2, z2 = st.ZB - i / k;
        const double uB = st.UB, zB = st.ZB;
        pipe(u2, z2, i, 1.0);
        pipe(uB, zB, 0, 1.0);
        hidden(uB + 0.3, zB);
        // The foundation from under the bend's inclined piece to the end of the level one.
        const double base = 0.3 + 0.4 * second + std::max(0.0, i);
        closed({{u2, z2 - hang},
                {uB, zB - hang},
                {uB + 1, zB - hang},
                {uB + 1, zB - hang - base},
                {u2, z2 - hang - base}},
               true, true);
        const double uS = uB - 0.3 / k, zS = zB - i * 0.3 / k;
        jacket({{uS, zS + d + t},
                {uS, zS + d + 2 * t},
                {uB, zB + d + 2 * t},
                {uB + 0.3, zB + d + 2 * t},
                {uB + 0.3, zB + d + t},
                {uB, zB + d + t}});
    }

    // 9. The end pieces, their footing and the outlet wall.
    const double uO = st.UO, zo = st.ZO;
    le = st.EndLength;
    if (FOutletHeadType == 0) {
        pipe(uO, zo, 0, 1.0);
        pipe(uO + 1.01, zo, 0, 1.0);
    } else {
        DrawTaperedSectionInLongSection(maker, x0, y0, kx, gy, zo, 0, uO, t, 1.32, d, h32);
    }
    strip(uO + le - 0.24, zo - 1.23, 0, 0.6, 0.2, -Pi / 4);
    footing(uO, zo, le, false);
    {
        const double fo = std::max(frost + 0.25, GetOutletFootingDepth());
        const double fx = inclined ? GetFoundationDepth() + kindLength(true) * i : GetFoundationDepth() + hs;
        const double hsOut = GetOutletHeadSize();
        concrete({{uO + le + 0.36, zo - 1.43},
                  {uO + le + 0.36, zo - fo},
                  {uO + le + 0.36 - hsOut, zo - fo},
                  {uO + le + 0.36 - hsOut - 0.75 * (fo - fx), zo - fx},
                  {uO, zo - fx},
                  {uO, zo - 1.43}});
    }
    const double uW = st.UW;
    closed({{uW, zo}, {uW + 0.35, zo}, {uW + 0.35, zo + h32}, {uW, zo + h32}}, false);
    closed({{uW + 0.35, zo},
            {uW, zo},
            {uW, zo - 0.78 - t},
            {uW - 0.25, zo - 0.78 - t},
            {uW - 0.25, zo - 1.22},
            {uW + 0.35, zo - 1.22}},
           true);
    closed({{uW + 0.35, zo + h32},
            {uW, zo + h32},
            {uW, zo + hOut - 0.15},
            {uW + 0.15, zo + hOut},
            {uW + 0.35, zo + hOut},
            {uW + 0.45, zo + hOut - 0.1},
            {uW + 0.45, zo + hOut - 0.4},
            {uW + 0.35, zo + hOut - 0.4}},
           true);
}
