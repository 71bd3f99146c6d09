#include "culverts/round/RoundPitSlopeText.h"

#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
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
        BreakLinesUnderText(maker, first, *written);
}

void roundsheet::BreakLinesUnderText(TDwgMaker& maker, int32_t first, const TDwgText& text, double gap) {
    if (!maker.Block)
        return;
    const TCadPos start = text.BaseLineStart();
    const double width =
        culvertsheet::MeasuredTextWidth(maker.Drawing, text.Text(), text.Height(), maker.TextWidthFactor);
    const culvertsheet::TTextSpot spot{start.X, start.Y, width, text.Height(),
                                       text.Rotation() * 180 / std::numbers::pi};
    TEntityCollection& entities = maker.Block->Entities();
    const int32_t end = entities.Count();
    bool broken = false;
    for (int32_t i = std::max(first, 0); i < end; ++i) {
        auto* line = dynamic_cast<TDwgLine*>(entities.GetEntity(i));
        if (!line)
            continue;
        const TVec3 p = line->StartPoint(), q = line->EndPoint();
        const TCadPos a = culvertsheet::InSpot(spot, p.X, p.Y), b = culvertsheet::InSpot(spot, q.X, q.Y);
        // The part of the line inside the grown box, as fractions of its length from its start.
        TCadPos in1 = a, in2 = b;
        if (!ClipSegmentToFrame(in1, in2, {-gap, -gap, spot.Width + gap, spot.Height + gap}))
            continue;
        const bool alongX = std::fabs(b.X - a.X) >= std::fabs(b.Y - a.Y);
        const auto fraction = [&](const TCadPos& c) {
            return alongX ? (c.X - a.X) / (b.X - a.X) : (c.Y - a.Y) / (b.Y - a.Y);
        };
        const double lo = fraction(in1), hi = fraction(in2);
        if (!(lo < hi) || (lo <= 0 && hi >= 1))
            continue;
        const auto point = [&](double t) { return TVec3{p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y), p.Z}; };
        if (lo > 0 && hi < 1) {
            auto after = std::unique_ptr<TEntity>(line->NewInstance());
            after->Assign(line);
            auto* rest = static_cast<TDwgLine*>(after.get());
            rest->SetStartPoint(point(hi));
            rest->SetEndPoint(q);
            maker.Block->AddEntity(after.release());
            line->SetEndPoint(point(lo));
        } else if (lo > 0) {
            line->SetEndPoint(point(lo));
        } else {
            line->SetStartPoint(point(hi));
        }
        broken = true;
    }
    if (broken)
        culvertsheet::TextsMoved();
}

