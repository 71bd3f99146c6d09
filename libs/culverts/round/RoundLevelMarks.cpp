/*
 * Places each mark in a fixed sequence: compute level and text, find a clear spot, test it against
 * the previous mark, ask FRaise for extra height, then draw. Refusals return before anything is
 * drawn or FLastX changes, so a skipped mark never blocks the next. The spacing test looks one way
 * only, so stations must come from left to right on the sheet.
 */
#include "culverts/round/RoundLevelMarks.h"

#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"

#include <algorithm>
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
    // FQ turns length along the tray into horizontal distance: at slope 0.75 it is 1.25, so
    // station 5 lies 4 m from the axis.
    const double x = FX0 + station * FKx / FQ;
    if (FAxisTest && std::fabs(station * FKx) <= tw)
        return false;
    const double shelf = FY0 + level * FKy + 5;
    // The text goes clear of the outlines and texts drawn so far, its shelf (1 mm under its base line)
    // still reaching the arrow and a millimetre under that kept clear.
    const culvertsheet::TMarkPlace place = culvertsheet::PlaceMarkText(
        FMaker, culvertsheet::MeasuredTextWidth(FMaker, text), FMaker.TextHeight, shelf + 1, x - tw, x - tw, x, 2);
    if (FLastX && !(place.Left > *FLastX))
        return false;
    double y = shelf + place.Rise;
    double stroke = 5 + place.Rise;
    if (FRaise) {
        const std::optional<double> up = FRaise(text, place.Left, y + 1);
        if (!up)
            return false;
        y += *up;
        stroke += *up;
    }
    FLastX = x;
    FVariant.DrawPolylineAtAngle(FMaker, false, x, y, 90, -stroke);
    // Spans both text and arrow, since the text may have slid off to one side of x.
    FMaker.Line(std::min(place.Left, x), y, std::max(place.Left + tw, x), y);
    FMaker.Text(text, place.Left, y + 1);
    return true;
}
