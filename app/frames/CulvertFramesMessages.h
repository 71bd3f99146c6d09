// The texts the project, culvert and variant frames and the constructions library window show.
#pragma once

#include <QString>

namespace framemsg {

inline QString FewGroundPoints() {
    return QStringLiteral("Число точек поперченика земли должно быть не менее двух");
}
inline QString FewDesignPoints() {
    return QStringLiteral("Число точек проектного поперченика должно быть не менее четырех");
}
inline QString UnsortedTable() {
    return QStringLiteral("Нарушена сортировка в таблице");
}
inline QString RoadEdgeCodes() {
    return QStringLiteral(" Неверно заданы обозначения бровок задайте соответствующим точкам коды 258 и 259");
}
inline QString BadGroundSection() {
    return QStringLiteral("Неверно задан поперечный профиль земли");
}
inline QString NoDesignPointLeft() {
    return QStringLiteral("В проектном поперечнике нет точек слева от оси дороги");
}
inline QString NoDesignPointRight() {
    return QStringLiteral("В проектном поперечнике нет точек справа от оси дороги");
}
// A line of a cross-section text file that holds no point.
inline QString BadTextLine(const QString& fileName, int line) {
    return QStringLiteral("Ошибка чтения файла \"%1\": строка %2 не содержит координат X, Y и кода точки")
        .arg(fileName)
        .arg(line);
}
inline QString EnterCulvertName() {
    return QStringLiteral("Введите название объекта");
}
inline QString BadAngle() {
    return QStringLiteral(
        "Угол пересечения оси трубы с продольной осью дороги должен быть не менее 0° и не более 180°");
}
inline QString NoPassing() {
    return QStringLiteral("Задайте режим протекания");
}
// Formatted with the largest discharge of the library.
inline QString BadDischarge() {
    return QStringLiteral("Задайте расход воды больше нуля и не более %1.2f");
}
inline QString NoGroundType() {
    return QStringLiteral("Задайте тип грунта");
}
inline QString NoCohesion() {
    return QStringLiteral("Задайте связность грунта");
}
inline QString BadConstruction() {
    return QStringLiteral("Неверно задан тип трубы");
}
inline QString NoVariantName() {
    return QStringLiteral("Не задано имя конструкции");
}
inline QString NoLibraryInfo() {
    return QStringLiteral("Информация о выделенном элементе отсутствует");
}
// A library node names a table description that is not a plain file name of the "Hats" folder.
inline QString BadTableDescriptionName(const QString& name) {
    return QStringLiteral("Недопустимое имя файла описания таблицы \"%1\"").arg(name);
}

// --- the checks of the wizard's pages
// Appended to a finding that asks whether to return to the page.
inline QString ReturnToEditing() {
    return QStringLiteral(".\r\nВернуться к редактированию некорректно заданных данных?");
}
inline QString NoProjectName() {
    return QStringLiteral("Не задано имя проекта");
}
inline QString CheckBadAngle() {
    return QStringLiteral(
        "Неверно задано направление водотока. Задайте угол пересечения не менее 0° и не более 180°");
}
inline QString CheckNoPassing() {
    return QStringLiteral("Неверно задан режим протекания");
}
// Formatted with the largest discharge of the library.
inline QString CheckBadDischarge() {
    return QStringLiteral("Неверно задан расход воды. Задайте расход воды больше нуля и не более %1.2f");
}
inline QString CheckNoGroundType() {
    return QStringLiteral("Неверно задан тип грунта");
}
inline QString CheckNoCohesion() {
    return QStringLiteral("Неверно задан тип связности грунта");
}
// No construction of the library can carry the culvert.
inline QString NoConstructionForCulvert() {
    return QStringLiteral(
        "Нельзя запроектировать трубу с заданными начальными данными объекта. Измените режим "
        "протекания или расход воды");
}

} // namespace framemsg
