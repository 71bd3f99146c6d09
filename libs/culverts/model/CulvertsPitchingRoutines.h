// Plain routines of the pitching quantities: polygon and section areas for the earthwork volumes and
// the split of a slope length into precast plates of 2.0 m and 1.5 m.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <cstdint>
#include <vector>

class TCulvertVariant;

// The area of the closed polygon (shoelace formula), whatever the order of its points; 0 for no points.
double CalcPolygonArea(const std::vector<TCadPos>& points);

// The area between the segment P1-P2 and the section polyline (points in ascending x), counted where
// the polyline lies on the Sign side of the segment (+1 above, -1 below) within 0.001. An edge that
// crosses the segment is split at the crossing, so only the part on the Sign side counts; an upright edge
// (two points at one x, a step in the ground) adds nothing and the walk goes on from its far end. Raises
// "Неверно задан поперечный профиль земли" when no vertex after the first lies right of the segment's
// left point.
double CalcSectionAreaToLine(int32_t sign, const TCadPos& p1, const std::vector<TCadPos>& section,
                             const TCadPos& p2);

// How many plates of 2.0 m and 1.5 m fill Length taken down to whole 0.5 m (within 1e-5), leaving the
// smallest rest in 0.5 m units; among equal rests the most 2.0 m plates.
struct TPlateSplit {
    int32_t Count15 = 0;
    int32_t Count20 = 0;
    int32_t Rest = 0;
};
TPlateSplit SplitLengthIntoPlates(double length);


// The totals of a 708-byte pitching works record (bytes 524 to 627) from its zones' fields. A channel of
// rock fill (type 3) holds its rock and the rock's mass in its block's third group, where the other types
// hold their stops' concrete and mass: that rock counts to the total rock, never to the stops.
void SumPitchingWorksTotals(char* record, int32_t inChannelType, int32_t outChannelType);

// Moves the rock of the rock-fill channels (type 3) of a 708-byte pitching works record, once its totals
// are summed, from the stops' concrete (556) and mass (612) to the total rock (596).
void MoveRockFillToRockTotals(char* record, int32_t inChannelType, int32_t outChannelType);

// The rock in the bottom of the trench that closes an outlet channel, as the plan and the long section
// draw it: a trench Width wide at the top and Depth deep, its long sides falling 1:1.5 to a bottom line
// and its ends 1:1, filled with rock to RockDepth above that line. At a height z above the bottom the
// rock is 3·z long and Width − 2·Depth + 2·z wide: 1.5·RockDepth²·(Width − 2·Depth) + 2·RockDepth³.
double EndingTrenchRock(double width, double depth, double rockDepth);

// The crushed stone under the rock fill of a channel (type 3) as the long section draws it, the base
// layer 0.1 m thick under every pitching layer, as wide as the plan's outline at each distance from the
// pipe end. The inlet's rock fill is a rectangle Lr × Wr (the rows the plan reads), its base Lr·Wr·0.1. The
// outlet's widens from W0 to W1 over Lo − 1, runs W1 wide to Lo and ends where its rock and the base under
// it fall 1:1.5: the base is 0.1 m thick up to Lo and thins to nothing over the next 0.15 m,
// 0.1·((W0 + W1)/2·(Lo − 1) + W1) + W1·0.15·0.1/2.
double RockFillBase(TCulvertVariant& variant, bool inlet);

// Writes the crushed stone under each rock-fill channel of a 708-byte pitching works record (inlet 120,
// outlet 376, where the other channel types keep theirs) before its totals are summed.
void SetRockFillBases(TCulvertVariant& variant, char* record);

// The points of the variant's existing-ground section in their order; none without a culvert.
std::vector<TCadPos> VariantGroundPoints(const TCulvertVariant& variant);

// The variant's pit between two points of the pipe bottom: both lowered by the foundation depth across
// the pipe, the ground's area above the line between them times the pit width and the hole height.
double PitVolumeBetween(TCulvertVariant& variant, TCadPos p, TCadPos q);
