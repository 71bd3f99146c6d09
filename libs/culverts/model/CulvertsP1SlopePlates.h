#pragma once
// The П-1 plates the plan lays on a slope pitched with them, and the concrete it fills in beside them,
// counted for the works.

#include <cstdint>

class TCulvertVariant;

// The thickness of the concrete fillings of a П-1 slope, the plan's callout "Монолитный бетон B20"
// "толщиной 8 см".
inline constexpr double P1SlopeFillingThickness = 0.08;

// A slope pitched with П-1 plates as TCulvertVariant::DrawPitchingPlatesP1 lays it at Side (the plan's side
// of the pipe end: false the left end, true the right one), on both sides of the axis, and as every
// family's works count it:
//   Plates: the plates of 0.5 x 0.5 m on the cards beside the head, the band on the head's top and the
//   slope above the head;
//   Fillings: the area in plan (m²) of the concrete the plan hatches, the triangle beside each card of
//   plates (and the part card) between its plates and the next card's, and the overhang beyond the head
//   across the head's overall width, 0.08 m thick.
// The zone's area is the plates' and the fillings'; the crushed stone and the geotextile lie under the
// plates alone.
struct TP1SlopeCover {
    int64_t Plates = 0;
    double Fillings = 0;

    double PlatesArea() const { return 0.25 * double(Plates); }
    double Area() const { return PlatesArea() + Fillings; }
    double FillingConcrete() const { return Fillings * P1SlopeFillingThickness; }
};
TP1SlopeCover P1SlopeCover(TCulvertVariant& variant, bool side);
