// Lines interrupted under a text, as a drawing interrupts its lines where a text is written across them.
#pragma once

#include <cstdint>

class TDwgMaker;
class TDwgText;

namespace culvertsheet {

// Interrupts the lines of the maker's block from entity First on where they run through the box of Text
// (measured in the sheet's font) grown by Gap on every side: a line keeps its part before the box, a copy
// of it drawn as it is the part after; a line lying wholly inside the box is left as it is.
void BreakLinesUnderText(TDwgMaker& maker, int32_t first, const TDwgText& text, double gap = 0.3);

} // namespace culvertsheet
