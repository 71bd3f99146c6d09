/*
 * Fits a ring's diameter number into its circle, working in axes turned with the text.
 * RingNumberReach supplies the limit that RingNumberInside uses to slide or lower the number and
 * RingNumberShelf uses to pick a leader length. TextCrossesSegment works apart from them, testing
 * a text box against a line.
 */
#include "culverts/round/RoundRingNumber.h"

#include "culverts/model/CulvertsLineBreaks.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/round/RoundPitSlopeText.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// The least height of a number's base line over its dimension line, millimetres.
constexpr double NumberOverLine = 0.55;
} // namespace

// Half the chord at the letters' far side, less half the width: radius 10, gap 0, across 6 and
// width 4 give 8 - 2 = 6. Beyond the circle the root is held at 0, leaving the negative -width/2.
double roundsheet::RingNumberReach(double width, double across, double radius, double gap) {
    const double inner = radius - gap;
    return std::sqrt(std::max(0.0, inner * inner - across * across)) - width / 2;
}

culvertsheet::TNumberShelf roundsheet::RingNumberShelf(const TDwgMaker& maker, const QString& text, double length,
                                                       const TCadFrame& bounds) {
    const double w = culvertsheet::MeasuredTextWidth(maker, text);
    const bool inside = RingNumberReach(w, 1 + maker.TextHeight, length / 2, 0.3) >= 0;
    return {RingShelfLead, inside ? RingShelfLead : RingShelfFarLead, bounds};
}

const TDwgText* roundsheet::RingNumberInside(TDwgMaker& maker, int32_t first, const QString& text,
                                             const TCadPos& centre, double radius, double angleDeg,
                                             const TCadPos& at, double gap) {
    const double turn = angleDeg * std::numbers::pi / 180, h = maker.TextHeight;
    const TCadPos along{std::cos(turn), std::sin(turn)}, up{-along.Y, along.X};
    // u and v are the wanted point's offsets from the centre, along the text and towards its upper
    // side.
    const double u = (at.X - centre.X) * along.X + (at.Y - centre.Y) * along.Y;
    double v = (at.X - centre.X) * up.X + (at.Y - centre.Y) * up.Y;
    const double width = culvertsheet::MeasuredTextWidth(maker, text);
    double reach = RingNumberReach(width, v + h, radius, gap);
    // Where it does not fit so high, it comes down to its least height over its line.
    if (reach < 0 && v > NumberOverLine) {
        // Lowering widens the chord, so the reach is computed anew: with radius 4, gap 0.1, height
        // 2.5 and width 4, v = 1.5 gives -2, but 0.55 gives about 0.43.
        v = NumberOverLine;
        reach = RingNumberReach(width, v + h, radius, gap);
    }
    if (reach < 0)
        return nullptr;
    // The return above guarantees reach is not negative, which std::clamp needs for ordered
    // bounds.
    const double w = std::clamp(u, -reach, reach);
    const TDwgText* written = maker.TextEx(1, text, centre.X + w * along.X + v * up.X,
                                           centre.Y + w * along.Y + v * up.Y, h, angleDeg, 1, 0);
    if (written)
        culvertsheet::BreakLinesUnderText(maker, first, *written);
    return written;
}

bool roundsheet::TextCrossesSegment(const TDwgMaker& maker, const QString& text, const TCadPos& at,
                                    double angleDeg, const TCadPos& p, const TCadPos& q, double gap) {
    const culvertsheet::TTextSpot spot = culvertsheet::SpotOf(maker, text, 1, at.X, at.Y, angleDeg);
    // In the text's own axes its box is upright with a corner at the origin, so a plain frame clip
    // suffices at any angle.
    TCadPos a = culvertsheet::InSpot(spot, p.X, p.Y), b = culvertsheet::InSpot(spot, q.X, q.Y);
    return ClipSegmentToFrame(a, b, {-gap, -gap, spot.Width + gap, spot.Height + gap});
}
