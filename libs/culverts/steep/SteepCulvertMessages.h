// The messages of the culverts on steep slopes.
#pragma once

#include <QString>

namespace steepmsg {

// Base operations a steep-slope variant does not offer; ClassName is the object's own class.
inline QString NotImplemented(const QString& className) {
    return QStringLiteral("Данный метод в классе ") + className + QStringLiteral("не реализован");
}
inline QString NotImplementedPlates(const QString& className) {
    return QStringLiteral("Даный метод в классе ") + className + QStringLiteral(" не реализован");
}
inline QString NotUsed(const QString& className) {
    return QStringLiteral("Данный метод в классе ") + className + QStringLiteral(" не используется");
}
inline QString NotSupported(const QString& className) {
    return QStringLiteral("Данный метод в классе ") + className + QStringLiteral(" не поддерживается");
}

// What the steep-slope types do not build.
inline QString NotDoneYet() {
    return QStringLiteral("Еще не сделано");
}

// The check of a variant and the chute and dampener page.
inline QString BadChuteType() {
    return QStringLiteral("Неверно задан тип быстротока");
}
inline QString BadChuteGradient() {
    return QStringLiteral("Неверно задан уклон лотка быстротока");
}
// With the permitted length, two decimals.
inline QString ChuteTooLong() {
    return QStringLiteral("Длина лотка быстротока превышает допустимый размер %f");
}
// A negative chute length on the page.
inline QString BadChuteLength() {
    return QStringLiteral("Неверно задана длина лотка быстротока");
}
inline QString BadChuteHeight() {
    return QStringLiteral("Неверно задана высота лотка быстротока");
}
inline QString BadChuteWidth() {
    return QStringLiteral("Неверно задана ширина лотка быстротока");
}
inline QString BadDampenerType() {
    return QStringLiteral("Неверно задан тип гасителя");
}
inline QString BadOutletHead() {
    return QStringLiteral("Неверно задан тип выходного оголовка");
}

// The order-of-entry prompts of the chute and dampener page.
inline QString BasisBeforeChuteType() {
    return QStringLiteral("Прежде чем выбрать тип водотока задайте тип фундамента");
}
inline QString SizeBeforeChuteType() {
    return QStringLiteral("Прежде чем выбрать тип водотока задайте размер трубы");
}
inline QString BasisBeforeChuteWidth() {
    return QStringLiteral("Прежде чем выбрать ширину лотка задайте тип фундамента");
}
inline QString ChuteTypeBeforeChuteWidth() {
    return QStringLiteral("Прежде чем выбрать тширину лотка задайте тип водотока");
}
inline QString SizeBeforeChuteWidth() {
    return QStringLiteral("Прежде чем выбрать ширину лотка задайте размер трубы");
}
inline QString BasisBeforeOutHead() {
    return QStringLiteral("Прежде чем выбрать тип оголовка задайте тип фундамента");
}
inline QString SizeBeforeOutHead() {
    return QStringLiteral("Прежде чем выбрать тип оголовка задайте размер трубы");
}
inline QString BasisBeforeDampener() {
    return QStringLiteral("Прежде чем выбрать тип гасителя задайте тип фундамента");
}
inline QString SizeBeforeDampener() {
    return QStringLiteral("Прежде чем выбрать тип гасителя задайте размер трубы");
}
inline QString TypeBeforeChuteHeight() {
    return QStringLiteral("Прежде чем выбрать высоту водотока зайдайте его тип");
}
inline QString TypeBeforeChuteLength() {
    return QStringLiteral("Прежде чем задать длину водотока задайте его тип");
}
inline QString WidthBeforeChuteLength() {
    return QStringLiteral("Прежде чем задать длину водотока задайте его ширину");
}
// The caption of the length edit, with and without a limit (two decimals).
inline QString ChuteLengthUpTo() {
    return QStringLiteral("Длина водотока (до %f), м:");
}
inline QString ChuteLength() {
    return QStringLiteral("Длина водотока, м:");
}

// The prompts of the main page's size list.
inline QString TypeBeforeSize() {
    return QStringLiteral("Прежде чем выбрать размер задайте тип трубы");
}
inline QString BasisBeforeSize() {
    return QStringLiteral("Прежде чем выбрать размер трубы задайте тип фундамента");
}
inline QString NoSize() {
    return QStringLiteral(
        "Невозможно подобрать размер трубы. Попытайтесь изменить отметку русла, тип фундамента");
}

// The layout of the round pipe on a steep slope.
inline QString NoSuchLayout() {
    return QStringLiteral("Данной раскладки не существует");
}
inline QString CannotComputePipeLength() {
    return QStringLiteral("Не возможно расчитать длину трубы");
}
inline QString BadBasisForLayout() {
    return QStringLiteral("Неверно задан тип фундамента для данного типа раскладки трубы");
}
inline QString CannotLayOut() {
    return QStringLiteral(
        "Невозможно сделать раскладку, попробуйте выбрать монолитный бетон и другой тип раскладки");
}
inline QString PracticalLengthOutOfRange() {
    return QStringLiteral(
        "Невозможно сделать раскладку, так как практическая длина трубы не соответствует допустимому диапазону");
}
// The layout dialog.
inline QString LayoutDialogCaption() {
    return QStringLiteral("Раскладка трубы");
}
inline QString LayoutVariantsPrompt() {
    return QStringLiteral("Выберите вариант раскладки:");
}
inline QString OnlySections201() {
    return QStringLiteral("Только секциями 2.01");
}
inline QString OnlySections302() {
    return QStringLiteral("Только секциями 3.02");
}
inline QString OptimalLayout() {
    return QStringLiteral("Оптимальный");
}
inline QString LayoutTypePrompt() {
    return QStringLiteral("Тип раскладки (для монолитного фундамента):");
}
inline QString SteppedBySections() {
    return QStringLiteral("Ступенчатая по секциям");
}
inline QString SteppedByBlocks() {
    return QStringLiteral("Ступенчатая по блокам");
}
inline QString Inclined() {
    return QStringLiteral("Под уклоном");
}

// The report tables: a missing row of the chute sub-tables, of the specification tables.
inline QString TableRowMissing() {
    return QStringLiteral("Ошибка");
}
inline QString SpecificationRowMissing() {
    return QStringLiteral("Ошибка!");
}

} // namespace steepmsg
