// The lists a steep-slope construction hands out to its variants and pages.
#pragma once

#include <QString>
#include <vector>

// Chute type texts.
using TCulvertDeclivityChutes = std::vector<QString>;
// Dampener type texts.
using TCulvertDeclivityDampeners = std::vector<QString>;
// Admissible chute wall heights, m.
using TCulvertDeclivityChuteHeights = std::vector<double>;
// Admissible chute widths, m.
using TCulvertDeclivityChuteWidths = std::vector<double>;
