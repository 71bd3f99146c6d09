#pragma once

#include <cstdint>

class TCustomGofferedRoundCulvertVariant;
class TDwgMaker;

// One link of a corrugated pipe in long section and in plan, shared by the corrugated variants that
// draw their pipes link by link; W is the wall's offset beyond the link's ends and C the seam's chord
// (m), both the variant's own. Each raises "Неверно заданы данные" for a step, diameter or start that
// cannot be drawn, or a seam chord beyond the diameter.
namespace gofferedlinks {

void DrawLongSectionLink(TCustomGofferedRoundCulvertVariant& v, TDwgMaker& maker, double w, double c, double x0,
                         double y0, double hs, double vs, double i, double t, double l, double d, double step,
                         double start);

void DrawPlanLink(TCustomGofferedRoundCulvertVariant& v, TDwgMaker& maker, double w, double c, int32_t n,
                  double x0, double y0, double hs, double vs, double i, double l, double dx, double as,
                  double step, double start);

} // namespace gofferedlinks
