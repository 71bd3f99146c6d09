// Writes glyphs as the text form of a Unicode SHP font, in the dialect our SHP compiler reads:
// shape numbers in upper-case hexadecimal with a leading 0 ("*00041"), command bytes as "0" followed by
// one upper-case hexadecimal digit, vector components in decimal, no zero-length moves, and no byte line
// that ends in the value 0 except the one that ends a shape (the compiler takes such a line as the end).
#pragma once

#include "Glyph.h"

#include <map>
#include <string>

namespace fontgen {

// Shape units per Hershey unit: a half Hershey unit is the finest step a composed glyph needs.
constexpr int kUnitsPerHershey = 2;
// The Hershey capital height (from -12 to the baseline at 9) and descender depth (to 16), in shape units.
constexpr int kAbove = 21 * kUnitsPerHershey;
constexpr int kBelow = 7 * kUnitsPerHershey;

// The whole SHP text of a font: the comment lines (each written after "; "), the header, then one shape
// per code in ascending order. Glyph coordinates are mapped to shape units with the left bearing at X 0
// and the baseline at Y 0; the advance is the distance of the bearings.
std::string WriteShpFont(const std::string& fontName, const std::vector<std::string>& comments,
                         const std::map<char32_t, Glyph>& glyphs);

} // namespace fontgen
