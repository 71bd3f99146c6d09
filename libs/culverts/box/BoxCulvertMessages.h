// The texts of the box culverts' errors, in one place.
#pragma once

#include <QString>

namespace boxmsg {
// Every hydraulic operation of a box variant in a flow regime other than free flow or semi-pressure.
inline QString PassingNotSupported() {
    return QStringLiteral("Режим протекания не соответствует выбранной конструкции трубы Измените режим "
                          "протекания или параметры конструкции трубы: тип фундамента, количество очков, "
                          "размер трубы");
}
// The ground section of the culvert has no point at the axis.
inline QString BadGroundSection() {
    return QStringLiteral("Неверно задан поперечный профиль земли");
}
} // namespace boxmsg
