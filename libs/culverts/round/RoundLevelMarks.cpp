#include "culverts/round/RoundLevelMarks.h"

#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"

#include <cmath>

TRoundLevelMarks::TRoundLevelMarks(TCulvertVariant& variant, TDwgMaker& maker, double x0, double y0,
                                   double kx, double ky, double slope, bool axisTest,
                                   std::optional<double> previous)
    : FVariant(variant), FMaker(maker), FX0(x0), FY0(y0), FKx(kx), FKy(ky), FSlope(slope),
      FQ(std::sqrt(1 + slope * slope)), FAxisTest(axisTest), FLastX(previous) {}

bool TRoundLevelMarks::Draw(double station) {
    const double level = FVariant.GetCamberLevelAt(station / FQ);
    const QString text =
        FloatToStr(std::isfinite(level) ? RoundTo(level, -CulvertPrecisions().ElevPrec) : level);
    const double tw = FMaker.TextWidth(text);
    const double x = FX0 + station * FKx / FQ;
    if (FLastX && !(x - tw > *FLastX))
        return false;
    if (FAxisTest && std::fabs(station * FKx) <= tw)
        return false;
    double y = FY0 + level * FKy + 5;
    double stroke = 5;
    if (FRaise) {
        const std::optional<double> up = FRaise(text, x - tw, y + 1);
        if (!up)
            return false;
        y += *up;
        stroke += *up;
    }
    FLastX = x;
    FVariant.DrawPolylineAtAngle(FMaker, false, x, y, 90, -stroke);
    FMaker.Line(x - tw, y, x, y);
    FMaker.Text(text, x - tw, y + 1);
    return true;
}
