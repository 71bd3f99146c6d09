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
inline QString BadObject() {
    return QStringLiteral("Неверно задан объект");
}
// CheckVariant's findings, in the order they are reported.
inline QString DischargeTooLarge() {
    return QStringLiteral("Расход воды превышает максимально допустимый (поменяйте расход воды или параметры "
                          "конструкции трубы: количество очков, размер трубы)");
}
inline QString BadHoleSize() {
    return QStringLiteral("Неверно задан размер трубы. Измените размер трубы или начальные данные: режим "
                          "протекания, расход воды или отметку русла");
}
inline QString BadHoleCount() {
    return QStringLiteral("Неверно задано число отверстий");
}
inline QString BadInletHead() {
    return QStringLiteral("Неверно задан тип входного оголовка");
}
inline QString BadOutletHead() {
    return QStringLiteral("Неверно задан тип выходного оголовка");
}

// Culverts
inline QString NewObjectName() {
    return QStringLiteral("Новый объект");
}
inline QString NoName() {
    return QStringLiteral("Без имени");
}
// Begins with a blank.
inline QString BadRoadEdges() {
    return QStringLiteral(" Неверно заданы обозначения бровок задайте соответствующим точкам коды 258 и 259");
}
inline QString BadEgIndex() {
    return QStringLiteral("Некорректно задан индекс в свойстве Eg");
}
inline QString BadFgIndex() {
    return QStringLiteral("Некорректно задан индекс в свойстве Fg");
}
inline QString VariantNotFound() {
    return QStringLiteral("Конструкция не найдена");
}
// The findings of a culvert's check of its input data.
inline QString CheckNoName() {
    return QStringLiteral("Ошибка начальных данных: Не задано имя объекта");
}
inline QString CheckBadAngle() {
    return QStringLiteral("Ошибка начальных данных: Неверно задано направление водотока. Задайте угол "
                          "пересечения не менее 0° и не более 180°");
}
inline QString CheckBadPassing() {
    return QStringLiteral("Ошибка начальных данных: Неверно задан режим протекания");
}
inline QString CheckBadExpense() {
    return QStringLiteral("Ошибка начальных данных: Неверно задан расход воды");
}
inline QString CheckBadGroundType() {
    return QStringLiteral("Ошибка начальных данных: Неверно задан тип грунта");
}
inline QString CheckBadCohesion() {
    return QStringLiteral("Ошибка начальных данных: Неверно задан тип связности грунта");
}
inline QString CheckBadEgSection() {
    return QStringLiteral("Ошибка начальных данных: Неверно задан поперечный профиль земли");
}
inline QString CheckBadFgSection() {
    return QStringLiteral("Ошибка начальных данных: Неверно задан проектный поперечник дороги");
}
// Two blanks after the colon.
inline QString CheckBadRoadEdges() {
    return QStringLiteral("Ошибка начальных данных:  Неверно заданы обозначения бровок задайте "
                          "соответствующим точкам коды 258 и 259");
}

// Project file
inline QString NewProjectName() {
    return QStringLiteral("Новый проект");
}
// Followed by the message of the error that stopped the load.
inline QString ProjectLoadError() {
    return QStringLiteral("Ошибка загрузки данных модуля проектирования водопропускных сооружений!\r\n");
}
// %1 the construction, %2 the obsolete GUID the file carried.
inline QString ObsoleteConstructionMissing() {
    return QStringLiteral(
        "Библиотека конструкций не содержит конструкцию %1, заменившую устаревший тип трубы %2");
}
// %1 the construction, %2 the step.
inline QString ObsoleteStepMissing() {
    return QStringLiteral("Для конструкции %1 не зарегистрирована операция %2 устаревшего типа трубы");
}
inline QString ObsoleteVariantClass() {
    return QStringLiteral("Вариант конструкции %1 не поддерживает операцию %2 устаревшего типа трубы");
}

// Variants
// %d is the design status.
inline QString AddNotSupported() {
    return QStringLiteral("Метод Add параметр %d не поддерживает");
}
inline QString NoConstruction() {
    return QStringLiteral("Не задана конструкция трубы");
}
// Library lookups
inline QString RecordNotFound() {
    return QStringLiteral("Запись не найдена");
}
inline QString BadData() {
    return QStringLiteral("Неверно заданы данные");
}
inline QString BadBlockMark() {
    return QStringLiteral("Неверно задана номенклатура блока");
}
inline QString NotSupportedForStandard() {
    return QStringLiteral("Для данного типового не поддерживается");
}
} // namespace culvertsmsg
