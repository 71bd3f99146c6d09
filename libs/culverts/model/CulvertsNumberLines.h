// What the text clearances ask of a dimension's number written on its line: whether it stands over its
// own line and how far it may slide along it, and whether two texts overprint.
#pragma once

#include <optional>
#include <utility>

class TDwgMaker;
class TDwgText;

namespace culvertsheet {

// Where Text, a text of the maker's block, is a dimension's number (IsWholeNumber) standing over its own
// line (a line of the block parallel to it, half a millimetre to 2 mm under its base line or over its top,
// under its middle; of several, the one nearest 1 mm off its box, where the drawings write a number): the
// slides along its base line that keep its middle over that line, 0.1 inside the line's ends (least <= 0
// <= most); none where it is no whole number or stands over no such line.
std::optional<std::pair<double, double>> SlidesOnNumberLine(const TDwgMaker& maker, const TDwgText& text);

// Whether texts A and B overprint: their turned boxes overlap deeper than texts that only touch
// (ClearTextOverprints' measure).
bool Overprint(const TDwgText& a, const TDwgText& b);

} // namespace culvertsheet
