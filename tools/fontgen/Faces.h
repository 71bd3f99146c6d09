// The two fonts the program ships, put together from the Hershey faces.
#pragma once

#include "Glyph.h"

#include <map>
#include <string>

namespace fontgen {

// The characters every shipped font covers: printable ASCII, the Russian alphabet in both cases with
// Ё and ё, and the drawing symbols ° ± × ‰ ⌀ № ² ³ (with ∅ and Ø, which texts use for the diameter).
std::vector<char32_t> RequiredCodes();

// "TXT": single-stroke Latin (Hershey simplex) and Cyrillic (drawn here in the same style, reusing the
// Latin letters of the same shape), with the symbols. HersheyDir holds the ".jhf" files.
std::map<char32_t, Glyph> MakeTxt(const std::string& hersheyDir);

// "ROMAND": duplex sans-serif Latin (Hershey duplex) and Cyrillic in the same style: the letters shaped
// like Latin ones take the duplex Latin glyph, the others are the TXT letters thickened as the duplex
// face thickens its strokes; with the symbols.
std::map<char32_t, Glyph> MakeRomand(const std::string& hersheyDir);

// The Cyrillic letters shaped like Latin ones, and the Latin letter whose glyph each takes.
const std::vector<std::pair<char32_t, char>>& CyrillicLatinTwins();

} // namespace fontgen
