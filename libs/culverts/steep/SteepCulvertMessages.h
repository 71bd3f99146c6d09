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

} // namespace steepmsg
