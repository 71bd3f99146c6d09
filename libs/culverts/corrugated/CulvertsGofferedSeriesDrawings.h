// The plan links of the corrugated pipes of series 187 and 114 (CulvertsGofferedSeriesDrawings.cpp); the
// series' long section, plan and cross-section are members of their variants.
#pragma once

#include "culverts/corrugated/CulvertsGofferedSeriesRoundCulvertVariant.h"

#include <cstdint>

class TDwgMaker;

// One straight link of Length (m) of each of N pipes in plan, from XS along the sheet's x, the pipes'
// axes at As × (2j − n + 1) / 2 from the centre line at YC (positive lateral downwards on the sheet), HS
// and VS drawing units per metre, I the fall (the plan passes 0): both walls of each pipe at Dx / 2 from
// its axis (Variant's corrugated wall, no thickness), and at each end a solid line across or, with a
// joint there, a dashed line across at the end and a solid one JZ / 2 inside the link.
void DrawLinkPlan187(TCustomGofferedRoundCulvertVariant& variant, TDwgMaker& maker, int32_t n, double xs, double yc,
                     double hs, double vs, double i, double length, double jz, double dx, double as, bool jointStart,
                     bool jointEnd);
// The same for series 114.
void DrawLinkPlan114(TCustomGofferedRoundCulvertVariant& variant, TDwgMaker& maker, int32_t n, double xs, double yc,
                     double hs, double vs, double i, double length, double jz, double dx, double as, bool jointStart,
                     bool jointEnd);
// What both do.
void DrawSeriesLinkPlan(TCustomGofferedRoundCulvertVariant& variant, TDwgMaker& maker, int32_t n, double xs,
                        double yc, double hs, double vs, double i, double length, double jz, double dx, double as,
                        bool jointStart, bool jointEnd);
