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

// "ROMAND": duplex Latin and the Hershey complex Cyrillic, with the symbols.
std::map<char32_t, Glyph> MakeRomand(const std::string& hersheyDir);

} // namespace fontgen
