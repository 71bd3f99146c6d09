// The diameter number of a pipe's ring in its sections, kept inside the ring where it fits.
#pragma once

#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/core/CadTypes.h"

#include <QString>
#include <cstdint>

class TDwgMaker;
class TDwgText;

namespace roundsheet {

// Writes Text, the number of a ring's diameter line through Centre turned by AngleDeg, centred at the sheet
// point At (its base line's middle, standing over the line) where its letters stay inside the ring's circle
// of Radius by Gap; else slid along its line to the nearest place where they do, brought down to 0.55 mm
// over its line where they do not fit so high. The lines of the maker's block from entity First on (the
// ring's axis, which runs through the centre) are interrupted under it, as a drawing interrupts an axis
// under a number. Writes nothing and returns null where no place along the line keeps the letters inside
// the circle: the caller dimensions the ring another way.
const TDwgText* RingNumberInside(TDwgMaker& maker, int32_t first, const QString& text, const TCadPos& centre,
                                 double radius, double angleDeg, const TCadPos& at, double gap = 0.1);

// How far from a circle's centre along a line through it the middle of a number Width wide may stand, its
// far side Across off the line, for the number to keep Gap inside the circle of Radius; negative where it
// cannot stand inside.
double RingNumberReach(double width, double across, double radius, double gap);

// How the number Text of a ring's diameter line Length long goes on a shelf (culvertsheet::WriteLineNumber):
// its leader RingShelfLead long at most or, where the number has no room inside the ring (over the line's
// middle, 1 mm over it, RingNumberReach with Gap 0.3), RingShelfFarLead; the number and shelf inside Bounds.
culvertsheet::TNumberShelf RingNumberShelf(const TDwgMaker& maker, const QString& text, double length,
                                           const TCadFrame& bounds);
constexpr double RingShelfLead = 20, RingShelfFarLead = 35;

// Whether the segment P–Q runs through the box of Text, centred at At on its base line, turned by AngleDeg
// and written at the maker's text height (measured in the sheet's font), grown by Gap on every side.
bool TextCrossesSegment(const TDwgMaker& maker, const QString& text, const TCadPos& at, double angleDeg,
                        const TCadPos& p, const TCadPos& q, double gap = 0.3);

} // namespace roundsheet
