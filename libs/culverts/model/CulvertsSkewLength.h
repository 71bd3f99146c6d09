// What a skewed crossing adds to a pipe's length from the road axis to one embankment slope.
#pragma once

class TCulvertVariant;

// A head Width wide across the pipe stands with its far corner on the slope: Width × cot(angle) / 2
// farther out, the crossing angle of the variant's culvert taken as its supplement above 90°; nothing at
// a square crossing or without a culvert.
double SkewLengthening(const TCulvertVariant& variant, double width);
