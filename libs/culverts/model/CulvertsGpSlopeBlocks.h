#pragma once
// The ГП plates the plan lays on a slope pitched with them, counted for the works.

#include <cstdint>

class TCulvertVariant;

// Plates of 2.4 x 2.4 m (Big) and of 1.2 x 1.2 m (Small).
struct TGpBlockCount {
    int64_t Big = 0;
    int64_t Small = 0;
};

// The plates TCulvertVariant::DrawPitchingPlatesGP lays on the slope at Side (the plan's side of the pipe
// end: false the left end, true the right one), on both sides of the axis; none where it draws none.
TGpBlockCount GpSlopeBlocks(TCulvertVariant& variant, bool side);
