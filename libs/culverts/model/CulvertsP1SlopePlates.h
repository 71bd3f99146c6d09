#pragma once
// The П-1 plates the plan lays on a slope pitched with them, counted for the works.

#include <cstdint>

class TCulvertVariant;

// The plates of 0.5 x 0.5 m TCulvertVariant::DrawPitchingPlatesP1 lays on the slope at Side (the plan's
// side of the pipe end: false the left end, true the right one), on both sides of the axis: the cards
// beside the head, the band on the head's top and the slope above the head.
int64_t P1SlopePlates(TCulvertVariant& variant, bool side);
