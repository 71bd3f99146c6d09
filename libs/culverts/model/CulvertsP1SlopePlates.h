#pragma once
// The П-1 plates the plan lays on a slope pitched with them, and the concrete it fills in beside them,
// counted for the works.

#include <cstdint>

class TCulvertVariant;

// The plates of 0.5 x 0.5 m TCulvertVariant::DrawPitchingPlatesP1 lays on the slope at Side (the plan's
// side of the pipe end: false the left end, true the right one), on both sides of the axis: the cards
// beside the head, the band on the head's top and the slope above the head.
int64_t P1SlopePlates(TCulvertVariant& variant, bool side);

// The thickness of the concrete fillings of a П-1 slope, the plan's callout "Монолитный бетон B20"
// "толщиной 8 см".
inline constexpr double P1SlopeFillingThickness = 0.08;

// The area in plan (m²) of the concrete fillings TCulvertVariant::DrawPitchingPlatesP1 hatches on the slope
// at Side, on both sides of the axis: the triangle beside each card of plates (and the part card) between
// its plates and the next card's, and the overhang beyond the head across the head's overall width.
double P1SlopeFillingArea(TCulvertVariant& variant, bool side);
