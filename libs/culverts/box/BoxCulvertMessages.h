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

namespace boxmsg {
// The box construction's head-type query of a railway width it does not know.
inline QString BadHoleWidth() {
    return QStringLiteral("Ширина трубы задана не верно");
}
// The layout of a box variant.
inline QString NoSuchLayout() {
    return QStringLiteral("Данной раскладки не существует");
}
inline QString CannotComputePipeLength() {
    return QStringLiteral("Не возможно расчитать длину трубы");
}
inline QString LayoutOutOfRange() {
    return QStringLiteral("Невозможно сделать раскладку, так как практическая длина трубы не соответствует "
                          "допустимому диапазону");
}
inline QString BadSectionLayout() {
    return QStringLiteral("Неверно задана раскладка трубы");
}
// The sides of a reconstruction's works quantities.
inline QString SideLeft() {
    return QStringLiteral("Левая");
}
inline QString SideRight() {
    return QStringLiteral("Правая");
}
inline QString SideTotal() {
    return QStringLiteral("Всего");
}
// A drawing that meets a section length other than 3.02 or 4.03 m.
inline QString NoSuchSection(const QString& length) {
    return QStringLiteral("Секций длиной ") + length + QStringLiteral(" не существует");
}
} // namespace boxmsg

namespace boxmsg {
// The head types of series 2119 asked for a width outside its table.
inline QString BadPipeDiameter() {
    return QStringLiteral("Диаметр трубы задан не верно");
}
} // namespace boxmsg
