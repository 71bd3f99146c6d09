#include "culverts/round/RoundPitSlopeText.h"

#include "culverts/model/CulvertsLineBreaks.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "qfc/SysUtils.h"

#include <algorithm>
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

void roundsheet::SlopeTextBeside(TDwgMaker& maker, int32_t first, const TCadPos& p, const TCadPos& q,
                                 const TCadPos& inside, double angleDeg) {
    const QString caption = QStringLiteral("1:1");
    const double length = std::hypot(q.X - p.X, q.Y - p.Y);
    if (!(length > 0))
        return;
    const TCadPos mid{(p.X + q.X) / 2, (p.Y + q.Y) / 2};
    TCadPos out{(q.Y - p.Y) / length, -(q.X - p.X) / length};
    if (out.X * (mid.X - inside.X) + out.Y * (mid.Y - inside.Y) < 0)
        out = {-out.X, -out.Y};
    // The text's upward side faces the outline or the soil: its base line stands off the side by the gap,
    // and by its height too where its letters rise towards the side.
    const double turn = angleDeg * std::numbers::pi / 180, h = maker.TextHeight;
    const bool towards = -std::sin(turn) * out.X + std::cos(turn) * out.Y < 0;
    const double off = 0.5 + (towards ? h : 0);
    const double reach = std::max(0.0, (length - culvertsheet::MeasuredTextWidth(maker, caption)) / 2);
    const TCadPos placed = culvertsheet::PlaceTextAlongClear(maker, caption, mid.X + off * out.X, mid.Y + off * out.Y,
                                                             angleDeg, {}, -reach, reach);
    if (const TDwgText* written = maker.TextEx(1, caption, placed.X, placed.Y, h, angleDeg, 1, 0))
        culvertsheet::BreakLinesUnderText(maker, first, *written);
}
