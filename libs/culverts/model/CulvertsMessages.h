// The texts of the culvert model's errors, in one place.
#pragma once

#include <QString>

namespace culvertsmsg {
// Classification codes and stations
inline QString BadBasisType() {
    return QStringLiteral("Неверно задан тип фундамента");
}
inline QString BadHeadType() {
    return QStringLiteral("Неверно задан тип оголовка");
}
inline QString BadPassing() {
    return QStringLiteral("Неверно задан режим протекания");
}
inline QString BadGroundType() {
    return QStringLiteral("Неверно задан тип грунта");
}
inline QString BadPitchingType() {
    return QStringLiteral("Неверно задан тип укрепления");
}
inline QString BadCohesion() {
    return QStringLiteral("Неверно задан тип связности грунта");
}
inline QString BadPicket() {
    return QStringLiteral("Неверно задан пикет");
}

// Constructions library
inline QString Damaged() {
    return QStringLiteral("Данные повреждены или имеют некорректный формат");
}
inline QString UnsupportedVersion() {
    return QStringLiteral("Данные имеют неподдерживаемую версию");
}
inline QString UnknownNodeClass() {
    return QStringLiteral("Неизвестный идентификатор класса узла библиотеки конструкций");
}
inline QString MethodNotUsed() {
    return QStringLiteral("Данный метод в данном классе не используется");
}

// Constructions
inline QString BadDiameter() {
    return QStringLiteral("Не верный диаметр трубы");
}
} // namespace culvertsmsg
