#include "culverts/box179/Box179BaseNumbers.h"
#include "culverts/corrugated/CulvertsGofferedLinkSteps.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Far enough to take a text out of the block's text index while its own place is looked for.
constexpr double Aside = 1e7;

// Whether an outline stroke of the maker's block passes through Box.
bool Crossed(const TDwgMaker& maker, const TCadFrame& box) {
    const culvertsheet::TBlockOutlines& outlines = culvertsheet::OutlinesOf(maker);
    bool hit = false;
    outlines.Index.ForEachNear(box, 0, [&](size_t i) { hit = hit || culvertsheet::Crosses(outlines.Strokes[i], box); });
    return hit;
}

} // namespace

bool box179sheet::IsDimensionNumber(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

box179sheet::TBaseNumbers::TBaseNumbers(TDwgMaker& maker, int32_t first)
    : FMaker(maker), FFirst(first), FOwn(maker.Block ? maker.Block->Entities().Count() : 0),
      FExceptions(std::uncaught_exceptions()) {}

box179sheet::TBaseNumbers::~TBaseNumbers() {
    if (std::uncaught_exceptions() != FExceptions || !FMaker.Block)
        return;
    TEntityCollection& entities = FMaker.Block->Entities();
    const int32_t own = std::min(FOwn, entities.Count());
    for (int32_t i = std::max(FFirst, 0); i < own; ++i) {
        auto* text = dynamic_cast<TDwgText*>(entities.GetEntity(i));
        if (!text || !IsDimensionNumber(text->Text()) || !Crossed(FMaker, culvertsheet::MeasuredTextBox(*text)))
            continue;
        const double a = text->Rotation(), w = text->GetWidth();
        const TCadPos start = text->BaseLineStart();
        const TCadPos mid{start.X + w / 2 * std::cos(a), start.Y + w / 2 * std::sin(a)};
        // Out of the way of its own search, then to the place found.
        text->Move(Aside, 0);
        culvertsheet::TextsMoved();
        // The common views write a number 1 mm over its line: its other side lies the height and 2 mm under.
        const double across = text->Height() + 2;
        const double deg = a * 180 / std::numbers::pi;
        TCadPos at = gofferedsheet::PlaceDimensionNumber(FMaker, text->Text(), mid.X, mid.Y, deg,
                                                         {across * std::sin(a), -across * std::cos(a)}, 2 * w);
        if (at.X == mid.X && at.Y == mid.Y) {
            // Strokes along the line on both its sides: the number goes across them, off its line by as
            // little as clears it, no further than three times the other side's distance.
            const TCadPos normal{-std::sin(a), std::cos(a)};
            const TCadPos move = gofferedsheet::MoveClear(
                FMaker, {gofferedsheet::SpotOf(FMaker, text->Text(), 1, mid.X, mid.Y, deg)},
                {normal, TCadPos{-normal.X, -normal.Y}}, 3 * across);
            at = {mid.X + move.X, mid.Y + move.Y};
        }
        text->Move(at.X - mid.X - Aside, at.Y - mid.Y);
        culvertsheet::TextsMoved();
    }
}
