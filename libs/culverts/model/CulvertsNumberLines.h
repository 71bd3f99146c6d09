// What the text clearances ask of a dimension's number written on its line: whether it stands over its
// own line and how far it may slide along it, and whether two texts overprint.
#pragma once

#include <optional>
#include <utility>

class TDwgMaker;
class TDwgText;

namespace culvertsheet {

// How a dimension's number may slide along its own line: Least and Most along its base line keep its middle
// over the line, 0.1 inside the line's ends (Least <= 0 <= Most); Over where the line runs over the number's
// top (a number set on its line's far side), not under its base line.
struct TNumberLineSlides {
    double Least = 0, Most = 0;
    bool Over = false;
};

// Where Text, a text of the maker's block, is a dimension's number (IsWholeNumber) standing over its own
// line (a line of the block parallel to it, half a millimetre to 2 mm under its base line or over its top,
// under its middle; of several, the one nearest 1 mm off its box, where the drawings write a number): its
// slides along that line; none where it is no whole number or stands over no such line.
std::optional<TNumberLineSlides> SlidesOnNumberLine(const TDwgMaker& maker, const TDwgText& text);

// Whether texts A and B overprint: their turned boxes overlap deeper than texts that only touch
// (ClearTextOverprints' measure).
bool Overprint(const TDwgText& a, const TDwgText& b);

} // namespace culvertsheet
