#include "culverts/round/RoundPitSlopeText.h"

#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"

#include <cmath>
#include <numbers>

void roundsheet::PitSlopeText(TDwgMaker& maker, bool leftPit, const TCadPos& top) {
    // The slope falls 1 in 0.75; the text turns with it.
    const double angle = (leftPit ? 1 : -1) * std::atan(4.0 / 3.0);
    // The text's base line stands its height and the gap away from the slope, on the side opposite to
    // the text's upward side (the pit's), its upper end (the left pit's text ends there, the right one's
    // starts there) across the slope from Top.
    const double off = maker.TextHeight + 0.5;
    const double x = top.X + off * std::sin(angle), y = top.Y - off * std::cos(angle);
    maker.TextEx(leftPit ? 2 : 0, QStringLiteral("1:") + FloatToStr(0.75), x, y, maker.TextHeight,
                 angle * 180 / std::numbers::pi, 1, 0);
}
