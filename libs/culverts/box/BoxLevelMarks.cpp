#include "culverts/box/BoxLevelMarks.h"

#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"

#include <algorithm>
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
    const double sy = FYo + FKy * level + 5;
    // The text goes clear of the outlines and texts drawn so far, its shelf (its base line) still reaching
    // the arrow and a millimetre under it kept clear.
    const culvertsheet::TMarkPlace place = culvertsheet::PlaceMarkText(
        FMaker, culvertsheet::MeasuredTextWidth(FMaker, text), FMaker.TextHeight, sy, sx - tw, sx - tw, sx, 1);
    if (FLastX && !(place.Left > *FLastX))
        return false;
    const double y = sy + place.Rise;
    FLastX = sx;
    FVariant.DrawPolylineAtAngle(FMaker, false, sx, y, 90, -5 - place.Rise);
    FMaker.Line(std::min(place.Left, sx), y, std::max(place.Left + tw, sx), y);
    FMaker.Text(text, place.Left, y);
    return true;
}
