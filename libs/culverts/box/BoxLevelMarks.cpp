#include "culverts/box/BoxLevelMarks.h"

#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"

#include <cmath>

TBoxLevelMarks::TBoxLevelMarks(TCulvertVariant& variant, TDwgMaker& maker, double xo, double yo, double kx,
                               double ky, double p, std::optional<double> axisExclusion,
                               std::optional<double> previous)
    : FVariant(variant), FMaker(maker), FXo(xo), FYo(yo), FKx(kx), FKy(ky), FP(p), FAxisExclusion(axisExclusion),
      FLastX(previous) {}

bool TBoxLevelMarks::Draw(double x) {
    // Positions are sums of decimal lengths: one that lands on the exclusion's edge up to rounding is on it.
    if (FAxisExclusion && std::fabs(x) <= *FAxisExclusion + 1e-9)
        return false;
    const double level = FVariant.GetCamberLevelAt(x / FP);
    const QString text =
        FloatToStr(std::isfinite(level) ? RoundTo(level, -CulvertPrecisions().ElevPrec) : level);
    const double tw = FMaker.TextWidth(text);
    const double sx = FXo + FKx * x / FP;
    if (FLastX && !(sx - tw > *FLastX))
        return false;
    const double sy = FYo + FKy * level + 5;
    FLastX = sx;
    FVariant.DrawPolylineAtAngle(FMaker, false, sx, sy, 90, -5);
    FMaker.Line(sx - tw, sy, sx, sy);
    FMaker.Text(text, sx - tw, sy);
    return true;
}
