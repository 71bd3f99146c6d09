// Small helpers every box drawing file shares: the kind of a stored section length, the whole-number
// texts of the dimensions and the hatched outlines of the sections.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <QString>
#include <cstdint>
#include <span>

class TCulvertVariant;
class TDwgMaker;
class TPosArray;

namespace boxdraw {

// The kind of a stored section length: 3 for 3.02 m, 4 for 4.03 m (within 0.001 m); another raises
// "Секций длиной ... не существует".
int32_t SectionKind(double length);

// A value as a whole number in the "%1.0f" manner: halves away from zero.
QString Whole(double value);

// The closed outline through Points, hatched with the built-in Pattern at Angle (no hatch for 0).
// Outline is the caller's buffer, left empty.
void HatchedOutline(TDwgMaker& maker, TPosArray& outline, std::span<const TCadPos> points, int32_t pattern,
                    double angle);
// The outline through Points hatched as the variant hatches concrete; Outline as above.
void ConcreteOutline(TCulvertVariant& variant, TDwgMaker& maker, TPosArray& outline,
                     std::span<const TCadPos> points);

} // namespace boxdraw
