/*
 * Cuts lines where a text crosses them, working in the text's own frame so that a turned text
 * needs only an axis-parallel clip. Each line is clipped to the grown text box, and the clipped
 * ends become fractions that are applied to the sheet points. TextsMoved is called once, and only
 * if a line was cut.
 */
#include "culverts/model/CulvertsLineBreaks.h"

#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

void culvertsheet::BreakLinesUnderText(TDwgMaker& maker, int32_t first, const TDwgText& text, double gap) {
    if (!maker.Block)
        return;
    const TCadPos start = text.BaseLineStart();
    const double width =
        culvertsheet::MeasuredTextWidth(maker.Drawing, text.Text(), text.Height(), maker.TextWidthFactor);
    const culvertsheet::TTextSpot spot{start.X, start.Y, width, text.Height(),
                                       text.Rotation() * 180 / std::numbers::pi};
    TEntityCollection& entities = maker.Block->Entities();
    // Taken before the loop, so the pieces appended below are not examined again.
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
        // Dividing by the larger extent avoids a zero divisor. A line without length gives NaN,
        // which the lo < hi test rejects.
        const bool alongX = std::fabs(b.X - a.X) >= std::fabs(b.Y - a.Y);
        const auto fraction = [&](const TCadPos& c) {
            return alongX ? (c.X - a.X) / (b.X - a.X) : (c.Y - a.Y) / (b.Y - a.Y);
        };
        const double lo = fraction(in1), hi = fraction(in2);
        if (!(lo < hi) || (lo <= 0 && hi >= 1))
            continue;
        const auto point = [&](double t) { return TVec3{p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y), p.Z}; };
        // With lo = 0.4 and hi = 0.6 the line keeps its first 0.4 and the copy takes the last 0.4.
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

