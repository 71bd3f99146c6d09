// The messages and captions of the round reinforced-concrete pipes.
#pragma once

#include <QString>

namespace roundmsg {

// Layout of the standard round pipe.
inline QString CannotComputePipeLength() {
    return QStringLiteral("Не возможно расчитать длину трубы");
}
inline QString LayoutOutOfRange() {
    return QStringLiteral("Невозможно сделать раскладку, так как практическая длина трубы не соответствует "
                          "допустимому диапазону");
}
// The berm rule of the long-length layout: the question's two lines.
inline QString BermRuleQuestion() {
    return QStringLiteral("В соответствии с п. 4.3 типового альбома 503-7-015-90 длина берм под входными и "
                          "выходными оголовками должна быть не менее 0.8 м.\n"
                          "Выполнить раскладку с учетом данного условия?");
}
// Block specification: 4.01 and 5.01 m sections on a pipe without foundation.
inline QString NoSuchLayout() {
    return QStringLiteral("Данной раскладки не существует");
}
// The layout dialog.
inline QString LayoutDialogCaption() {
    return QStringLiteral("Раскладка трубы");
}
inline QString LayoutChoicePrompt() {
    return QStringLiteral(" Задайте вариант раскладки:");
}
inline QString Sections3() {
    return QStringLiteral("Секции 3 м (3)");
}
inline QString Sections401() {
    return QStringLiteral("Секции 4.01 м (2+2)");
}
inline QString Sections501() {
    return QStringLiteral("Секции 5.01 м (3+2)");
}
// The layout frame of the pipe without foundation.
inline QString UnfoundationLayoutPrompt() {
    return QStringLiteral("Выберите вариант раскладки:");
}
inline QString OnlySections2() {
    return QStringLiteral("Только секциями 2 м");
}
inline QString OnlySections1() {
    return QStringLiteral("Только секциями 1 м");
}
inline QString OnlySections3() {
    return QStringLiteral("Только секциями 3 м");
}
inline QString OptimalLayout() {
    return QStringLiteral("Оптимальный");
}
// Side names of the works-quantities rows of a reconstruction.
inline QString SideLeft() {
    return QStringLiteral("Левая");
}
inline QString SideRight() {
    return QStringLiteral("Правая");
}
inline QString SideTotal() {
    return QStringLiteral("Всего");
}

} // namespace roundmsg
