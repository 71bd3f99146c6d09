// The texts of the culvert model's errors, in one place.
#pragma once

#include <QString>

namespace culvertsmsg {
// Classification codes and stations
inline QString BadBasisType() {
    // StrToBasisType passes this function itself to TextToCode, so it must keep taking no
    // parameters and returning QString; the same holds for the other messages used that way.
    return QStringLiteral("Неверно задан тип фундамента");
}
// Covers a text found in neither the plain nor the corrugated rows. BadInletHead and BadOutletHead
// say which end of the pipe is meant.
inline QString BadHeadType() {
    return QStringLiteral("Неверно задан тип оголовка");
}
inline QString BadPassing() {
    return QStringLiteral("Неверно задан режим протекания");
}
// Serves an unknown soil text as well as a code outside 0 to 2 in GroundTypeToCamberCoef.
inline QString BadGroundType() {
    return QStringLiteral("Неверно задан тип грунта");
}
inline QString BadPitchingType() {
    return QStringLiteral("Неверно задан тип укрепления");
}
// Also raised for the word of code 1 typed with a Cyrillic first letter, because the table row
// begins with the Latin C.
inline QString BadCohesion() {
    return QStringLiteral("Неверно задан тип связности грунта");
}
// Raised by both parsing and formatting, and does not say whether the kilometre or the metres were
// wrong.
inline QString BadPicket() {
    return QStringLiteral("Неверно задан пикет");
}

// Constructions library
inline QString Damaged() {
    return QStringLiteral("Данные повреждены или имеют некорректный формат");
}
// Kept apart from Damaged, as it speaks of the version of the data and not of its condition.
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
    // Has no place for a number, so the permitted maximum itself is not shown.
    return QStringLiteral("Расход воды превышает максимально допустимый (поменяйте расход воды или параметры "
                          "конструкции трубы: количество очков, размер трубы)");
}
// Points to the flow regime, discharge and channel level as well as the size, since changing any
// of them may be the remedy.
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
    // The codes 258 and 259 are part of the text, here and in CheckBadRoadEdges, so both must be
    // edited if the edge codes change.
    return QStringLiteral(" Неверно заданы обозначения бровок задайте соответствующим точкам коды 258 и 259");
}
// Differs from BadFgIndex only in the property name, which is plain text and does not follow a
// renaming.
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
    // This text and the culvert findings after it already contain their prefix, so none may be put
    // in front.
    return QStringLiteral("Ошибка начальных данных: Не задано имя объекта");
}
// The wording includes both limits: 0° and 180° themselves are accepted angles.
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
    // Equals the common prefix followed by BadRoadEdges, whose leading blank gives the second
    // blank here.
    return QStringLiteral("Ошибка начальных данных:  Неверно заданы обозначения бровок задайте "
                          "соответствующим точкам коды 258 и 259");
}

// Project file
inline QString NewProjectName() {
    return QStringLiteral("Новый проект");
}
// Followed by the message of the error that stopped the load.
inline QString ProjectLoadError() {
    // The closing line break puts the appended error message on a line of its own.
    return QStringLiteral("Ошибка загрузки данных модуля проектирования водопропускных сооружений!\r\n");
}
// %1 the construction, %2 the obsolete GUID the file carried.
inline QString ObsoleteConstructionMissing() {
    // The numbered places are those of QString::arg, unlike the %d, %s and %.*f places of the
    // texts meant for Format.
    return QStringLiteral(
        "Библиотека конструкций не содержит конструкцию %1, заменившую устаревший тип трубы %2");
}
// %1 the construction, %2 the step.
inline QString ObsoleteStepMissing() {
    return QStringLiteral("Для конструкции %1 не зарегистрирована операция %2 устаревшего типа трубы");
}
// Takes the construction and the step in the same order as ObsoleteStepMissing. That text reports
// a step that is not registered, this one a variant that does not support it.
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
// Reconstruction of an existing pipe
inline QString ReconstructionGradient() {
    return QStringLiteral("Для реконструкции уклон задавать нельзя");
}
inline QString ReconstructionChannel() {
    return QStringLiteral("Для реконструкции отметку русла задавать нельзя");
}
// Ends in a blank so that a finding can follow directly. The wording is the one the culvert's own
// findings carry inside their texts.
inline QString ReconstructionErrorPrefix() {
    return QStringLiteral("Ошибка начальных данных: ");
}
inline QString ReconstructionBadEnds() {
    return QStringLiteral("Неверно заданы координаты начала и конца существующей трубы");
}
// One of four texts that differ only in the part, wing or head, and the side, left or right; keep
// their wording in step.
inline QString ReconstructionLeftWing() {
    return QStringLiteral("Необходимо разобрать открылок слева");
}
inline QString ReconstructionLeftPortal() {
    return QStringLiteral("Необходимо разобрать оголовок слева");
}
inline QString ReconstructionRightWing() {
    return QStringLiteral("Необходимо разобрать открылок справа");
}
inline QString ReconstructionRightPortal() {
    return QStringLiteral("Необходимо разобрать оголовок справа");
}
inline QString ReconstructionTooLong() {
    // Speaks of an existing pipe shorter than its heads and dismantled links together; equal
    // lengths are not covered by the wording.
    return QStringLiteral(
        "Длина существующей длины меньше чем суммарная длина оголовков и разбираемых звеньев");
}
// %d the row, counted from 1.
inline QString ReconstructionBadLeftSize() {
    // A zero-based index needs 1 added before formatting: index 2 is reported as row 3.
    return QStringLiteral("Неверно задан размер блока в таблице демонтажа звеньев трубы с лева (строка %d)");
}
// Takes the same single row number as the left text, so both can be formatted alike.
inline QString ReconstructionBadRightSize() {
    return QStringLiteral("Неверно задан размер блока в таблице демонтажа звеньев трубы с права (строка %d)");
}
// The mark of the blocks of older records, whose marks were not stored.
inline QString UnknownBlockMark() {
    return QStringLiteral("неизвестный");
}
inline QString DismantledBlocksLeftTitle() {
    return QStringLiteral("Таблица спецификаций демонтируемых блоков слева");
}
inline QString DismantledBlocksRightTitle() {
    return QStringLiteral("Таблица спецификаций демонтируемых блоков справа");
}
// Library lookups
inline QString RecordNotFound() {
    return QStringLiteral("Запись не найдена");
}
// The same sentence as CheckBadEgSection, without the prefix.
inline QString BadGroundSection() {
    return QStringLiteral("Неверно задан поперечный профиль земли");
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

// Variant geometry
inline QString BadSlopeSide() {
    // The method's name is written out in the text, so renaming the method does not change it
    // here.
    return QStringLiteral("Неверно задан параметр в функции TCulvertVariant.GetSlope");
}
// Variant checks: the prefixes, then each finding (texts after a prefix are formatted with Format).
inline QString WarningPrefix() {
    // Goes only before texts that lack it. CheckGradientOutOfNorm, CheckFoundationAboveGround,
    // CheckHole050 and CheckHoleNonStandard already contain it and would show it twice.
    return QStringLiteral("Предупреждение: ");
}
// CheckNoVariantName and CheckNoConstruction already begin with this prefix and must not get it
// again.
inline QString VariantErrorPrefix() {
    return QStringLiteral("Ошибка данных трубы: ");
}
inline QString InfoStart() {
    return QStringLiteral("Информация: Начало");
}
inline QString InfoLaidOut() {
    return QStringLiteral("Информация: Проведен расчет практической длины трубы");
}
inline QString CheckNoVariantName() {
    return QStringLiteral("Ошибка данных трубы: Не задано имя конструкции");
}
inline QString CheckNoConstruction() {
    return QStringLiteral("Ошибка данных трубы: Неверно задан тип трубы");
}
// After the variant-error prefix; %1.*f the channel level that would do.
inline QString CheckFillTooLow() {
    // The star takes the number of decimals as an argument of its own, before the value: 2 and
    // 152.3 print as 152.30. The 1 is only a minimum width.
    return QStringLiteral("Невозможно положить трубу: практическая высота насыпи меньше размера трубы "
                          "(измените размер трубы или отметку русла не более %1.*f)");
}
// After the variant-error prefix; both placeholders take 250.
inline QString CheckBadGradient() {
    // The minus sign belongs to the text, so the first argument must be positive as well; -250
    // would print two minus signs.
    return QStringLiteral("Задан недопустимый уклон. Задайте уклон в диапазоне (-%f; %f)");
}
// After the variant-error prefix.
inline QString CheckPipeAboveLayers() {
    // Takes two arguments, the number of decimals and then the highest permitted channel level.
    return QStringLiteral("Верх трубы выше низа монолитных слоев. Отметка русла должа быть не более %.*f");
}
inline QString CheckGradientOutOfNorm() {
    return QStringLiteral("Предупреждение: Уклон не соответствует допустимой норме");
}
inline QString CheckFoundationAboveGround() {
    return QStringLiteral(
        "Предупреждение: Отметка русла с учетом фундамента выше отметки земли (потребуется досыпка грунта)");
}
// The hole-size advice; both texts about 0.5 and 0.75 m begin with the Latin capital C.
inline QString CheckHole050() {
    // Complete with its prefix and without arguments; the per mille sign is a character of its own
    // and starts no format place.
    return QStringLiteral("Предупреждение: Cогласно СНиП 2.05.03-84* (п. 1.13*) трубы с отверстиями 0.5 м "
                          "рекомендуется использовать на съездах при устройстве в пределах трубы быстротока "
                          "(уклон 10‰ и более) и ограждений на входе");
}
// After the warning prefix.
inline QString CheckHole075() {
    // Takes the number of decimals and then the greatest pipe length in metres.
    return QStringLiteral(
        "Cогласно СНиП 2.05.03-84* (п. 1.13*) трубы с отверстиями 0.75 м рекомендуется использовать на "
        "автомобильных дорогах ниже II категории при длине трубы до %.*f м");
}
// After the warning prefix.
inline QString CheckHoleLongPipe() {
    // Takes two pairs of decimals and length: first the length from which the advice applies, then
    // the length up to which 1 m holes are permitted.
    return QStringLiteral("При длине трубы больше или равной %.*f м, согласно СНиП 2.05.03-84* (п. 1.13*) "
                          "рекомендуется использовать отверстия не менее 1.25 м. На автомобильных дорогах "
                          "ниже II категории допускаются отверстия труб 1 м при длине трубы до %.*f м");
}
inline QString CheckHoleNonStandard() {
    return QStringLiteral("Предупреждение: Не стандартный размер отверстия");
}
// After the warning prefix.
inline QString CheckExtraLength() {
    // Only the excess is filled in. The recommended 1.5 m is fixed in the text and must be edited
    // here if the limit changes.
    return QStringLiteral("Практическая длина трубы длиннее на %.*f, рекомендуется не более 1.5 м");
}
// After the warning prefix (both sides).
inline QString CheckLeftPitching() {
    // Takes four arguments: decimals and value for X, then decimals and value for Y.
    return QStringLiteral("Высота укрепления трубы слева и высота откоса не соответствуют нормам (необходимо "
                          "заглубить левый конец трубы по X: %1.*f, по Y: %1.*f)");
}
// Has the same argument order as the left text, so X must come before Y here too.
inline QString CheckRightPitching() {
    return QStringLiteral("Высота укрепления трубы справа и высота откоса не соответствуют нормам "
                          "(необходимо заглубить правый конец трубы по X: %1.*f, по Y: %1.*f)");
}
// After the warning prefix: the soil-cover advice with both limits and with the public-road limit.
inline QString CheckSoilCoverTwoLimits() {
    // Takes six arguments, decimals, distance and a text for public roads and then the same three
    // for local roads. Swapping the groups would still format but give each road the other's
    // limit.
    return QStringLiteral("Согласно СНиП 2.05.03-84* (п. 1.8*) расстояние от верха трубы до низа монолитных "
                          "слоев для автомобильных дорог общего пользования рекомендуется не менее %.*f "
                          "(%s), для дорог местного значения не менее %.*f (%s)");
}
// Matches the first half of the two-limit text and takes only its first three arguments.
inline QString CheckSoilCoverOneLimit() {
    return QStringLiteral(
        "Согласно СНиП 2.05.03-84* (п. 1.8*) расстояние от верха трубы до низа монолитных слоев для "
        "автомобильных дорог общего пользования рекомендуется не менее %.*f (%s)");
}
// Begins in lower case, so it reads as the continuation of a sentence and not as a message of its
// own.
inline QString CheckSoilCoverChannel() {
    return QStringLiteral("введите отметку русла не выше %.*f");
}
// After the warning prefix.
inline QString CheckFillTooHigh() {
    // The album name comes first, then the decimals and the level. The level is a lower bound
    // here, while CheckFillTooLow gives an upper one, because raising the channel reduces the
    // fill.
    return QStringLiteral("Высота насыпи выше максимально допустимой в соответствии с расчетами типового "
                          "альбома \"%s\" (рекомендуется задать отметку русла не менее %.*f или "
                          "самостоятельно провести расчет конструкции трубы на прочность).");
}
// The longitudinal section of a variant: the design section has no point at the axis.
inline QString BadDesignSection() {
    // The same sentence as CheckBadFgSection, without the prefix.
    return QStringLiteral("Неверно задан проектный поперечник дороги");
}
} // namespace culvertsmsg
