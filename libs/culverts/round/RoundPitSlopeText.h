// The slope texts of the round pipes' sections: the "1:0.75" of the foundation pits in their longitudinal
// sections, the "1:1" of the footings and pits in their cross-sections.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <cstdint>

class TDwgMaker;
class TDwgText;

namespace roundsheet {

// Writes "1:0.75" along the slope of a pit at a head end whose top edge, where the slope meets the bottom
// of the foundation along the pipe, stands at the sheet point Top. The text lies in the soil outside the
// pit, parallel to the slope (rising to the right at the left pit, falling to the right at the right pit),
// its upper side half a millimetre off the slope and its upper end level with the slope's top: below
// the foundation's bottom it bounds, and reaching past the slope's foot, where the slope is shorter than
// the text, into soil that holds no outline of the pit.
void PitSlopeText(TDwgMaker& maker, bool leftPit, const TCadPos& top);

// Writes "1:1" beside the side of an outline from the sheet point P to Q, turned by AngleDeg (along the
// side), in the soil on the side away from the sheet point Inside, its letters half a millimetre off the
// side: at the side's middle, or slid along the side as far as keeps it beside the side, to the nearest
// place clear of what the maker's block holds. The extension lines of a chain of dimensions cross the soil
// at the outline's levels, often closer than the text is high: where no place is clear, the text stands at
// the middle and the lines of the view (from entity First on) are interrupted under it
// (culvertsheet::BreakLinesUnderText).
void SlopeTextBeside(TDwgMaker& maker, int32_t first, const TCadPos& p, const TCadPos& q, const TCadPos& inside,
                     double angleDeg);

} // namespace roundsheet
