// The texts the controls show.
#pragma once

#include <QString>

namespace controlsconsts {

// Number boxes: the text that is not a number is put between the two halves.
inline const QString SNumberInvalidPrefix = QStringLiteral("Число '");
inline const QString SNumberInvalidSuffix = QStringLiteral("' задано не корректно");
inline const QString SNumberAboveMaximum = QStringLiteral("Число превышает максимально допустимое");
inline const QString SNumberBelowMinimum = QStringLiteral("Число превышает минимально допустимое");

// Colour names, by colour value (red + 256 x green + 65536 x blue).
inline const QString SColorBlack = QStringLiteral("Чёрный");
inline const QString SColorMaroon = QStringLiteral("Коричневый");
inline const QString SColorGreen = QStringLiteral("Зелёный");
inline const QString SColorOlive = QStringLiteral("Коричнево-жёлтый");
inline const QString SColorNavy = QStringLiteral("Тёмно-синий");
inline const QString SColorPurple = QStringLiteral("Фиолетовый");
inline const QString SColorTeal = QStringLiteral("Сине-зелёный");
inline const QString SColorGray = QStringLiteral("Серый");
inline const QString SColorSilver = QStringLiteral("Светло-серый");
inline const QString SColorRed = QStringLiteral("Красный");
inline const QString SColorLime = QStringLiteral("Светло-зелёный");
inline const QString SColorYellow = QStringLiteral("Желтый");
inline const QString SColorBlue = QStringLiteral("Синий");
inline const QString SColorFuchsia = QStringLiteral("Светло-фиолетовый");
inline const QString SColorAqua = QStringLiteral("Светло-голубой");
inline const QString SColorWhite = QStringLiteral("Белый");
// A colour without a name: its red, green and blue components.
inline const QString SColorComponents = QStringLiteral("(%d,%d,%d)");

} // namespace controlsconsts
