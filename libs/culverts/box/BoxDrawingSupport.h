// Small helpers every box drawing file shares: the kind of a stored section length, the whole-number
// texts of the dimensions and the hatched outlines of the sections.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <QString>
#include <cstdint>
#include <span>

class TCulvertVariant;
class TDwgMaker;
class TDwgText;
class TPosArray;

namespace boxdraw {

// The kind of a stored section length: 3 for 3.02 m, 4 for 4.03 m (within 0.001 m); another raises
// "Секций длиной ... не существует".
int32_t SectionKind(double length);

// A value as a whole number in the "%1.0f" manner: halves away from zero.
QString Whole(double value);

// The level of a dimension line over a portal slab whose bottom and top stand at Bottom and Top on the
// sheet: 6 mm over its bottom, and at least 2 mm over its top where a large scale draws the slab thicker
// than 4 mm, so that the line and its number stand over the slab, not on it.
double OverSlab(double bottom, double top);

// The closed outline through Points, hatched with the built-in Pattern at Angle (no hatch for 0).
// Outline is the caller's buffer, left empty.
void HatchedOutline(TDwgMaker& maker, TPosArray& outline, std::span<const TCadPos> points, int32_t pattern,
                    double angle);
// The outline through Points hatched as the variant hatches concrete; Outline as above.
void ConcreteOutline(TCulvertVariant& variant, TDwgMaker& maker, TPosArray& outline,
                     std::span<const TCadPos> points);

// Writes Text (the maker's height, turned AngleDeg, placed by Align at At: 0 its start, 1 its middle, 2 its
// end) as the label of the sloped side of a footing or a layer, the side running from Top, where the
// layer's bottom goes on level beyond it, down to Foot. The label stands in the ground under the slope: At
// moves out from the slope (down its normal) the least that keeps the text's box Gap off the slope, then
// down along the slope the least that keeps the box Gap under Top's level, so that the label reads beside
// its slope and crosses neither the slope nor the bottom going on from Top. Gives the text written.
TDwgText* SlopeLabel(TDwgMaker& maker, const QString& text, int32_t align, TCadPos at, double angleDeg,
                     TCadPos top, TCadPos foot);

} // namespace boxdraw
