// Where a callout's leaders end: on the element they point at. A callout is a text with its shelf (a
// horizontal line from where the text starts, as long as the text, 1 or 0.5 mm under its base line, on it
// or 1 mm over its top) and its leaders (the lines leaving the shelf's ends). A leader ends on a stroke of
// the element (within LeaderOnStroke of it) or in a hatch's filled area (inside its extents, with a solid
// fill or a stroke of its pattern within 5 mm); one that ends inside a face, short of any stroke, is
// brought back along itself to the last stroke it crosses before its end: the edge of the face it points
// into, nearest along its way. Where it crosses none, it goes on along
// itself to the first stroke within LeaderReach past its end. The view's other callouts' shelves and
// leaders are not the element.
#pragma once

#include <cstdint>

class TDwgMaker;

namespace culvertsheet {

// How near a stroke a leader's end counts as on it, sheet millimetres.
constexpr double LeaderOnStroke = 0.05;
// How far past its end a leader that crosses no stroke is carried on to meet one, sheet millimetres.
constexpr double LeaderReach = 10.0;

// Ends each leader of the callouts of Maker's block from entity First on at the element it points at, as
// above. TViewTextClearance does so for its view first, before its texts are set clear.
void EndLeadersOnElements(TDwgMaker& maker, int32_t first);

} // namespace culvertsheet
