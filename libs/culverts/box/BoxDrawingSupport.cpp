#include "culverts/box/BoxDrawingSupport.h"

#include "culverts/box/BoxCulvertMessages.h"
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

} // namespace boxdraw
