#include "culverts/box/BoxDrawingSupport.h"

#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <cmath>

namespace boxdraw {

int32_t SectionKind(double length) {
    constexpr double Eps = 0.001;
    const double l = std::fabs(length);
    if (std::fabs(l - 3.02) < Eps)
        return 3;
    if (std::fabs(l - 4.03) < Eps)
        return 4;
    throw Exception(boxmsg::NoSuchSection(FloatToStr(l)));
}

QString Whole(double value) {
    return QString::number(std::round(value), 'f', 0);
}

void HatchedOutline(TDwgMaker& maker, TPosArray& outline, std::span<const TCadPos> points, int32_t pattern,
                    double angle) {
    outline.Clear();
    for (const TCadPos& p : points)
        outline.AddPos(p);
    maker.Polyline(outline, true, 0);
    if (pattern)
        maker.Hatch(outline, pattern, 0.4, angle);
    outline.Clear();
}

void ConcreteOutline(TCulvertVariant& variant, TDwgMaker& maker, TPosArray& outline,
                     std::span<const TCadPos> points) {
    outline.Clear();
    for (const TCadPos& p : points)
        outline.AddPos(p);
    variant.HatchConcrete(maker, outline);
    outline.Clear();
}

} // namespace boxdraw
