// The "1:0.75" text of the round pipes' foundation pits in their longitudinal sections.
#pragma once

#include "orvicad/core/CadTypes.h"

class TDwgMaker;

namespace roundsheet {

// Writes "1:0.75" along the slope of a pit at a head end whose top edge, where the slope meets the bottom
// of the foundation along the pipe, stands at the sheet point Top. The text lies in the soil outside the
// pit, parallel to the slope (rising to the right at the left pit, falling to the right at the right pit),
// its upper side half a millimetre off the slope and its upper end level with the slope's top: below
// the foundation's bottom it bounds, and reaching past the slope's foot, where the slope is shorter than
// the text, into soil that holds no outline of the pit.
void PitSlopeText(TDwgMaker& maker, bool leftPit, const TCadPos& top);

} // namespace roundsheet
