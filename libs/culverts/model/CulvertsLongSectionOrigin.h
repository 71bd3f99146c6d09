// Where a long section puts the model's origin (the road axis at level 0) on the sheet.
#pragma once

#include "orvicad/core/CadTypes.h"

class TCulvertVariant;

// The sheet point of the model's origin in a long section of Kx and Ky sheet units a metre, drawn in the
// frame Rect: the leftmost of the pipe's left end with its channel pitching (the outlet's, with three
// depths of its ending, when the gradient is positive), taken along the pipe's slope, and the existing
// ground's first point lies LongSectionMarginX + 10 right of the frame's left side; the design section's
// highest point LongSectionMarginY + 10 below its top. The variant's culvert must have a design section.
TCadPos LongSectionOrigin(TCulvertVariant& variant, const TCadFrame& rect, double kx, double ky);
