// The chute and dampener types by number and by text. Chute types: 1 "Прямоугольного сечения из сборного
// ж/б", 2 "Прямоугольного сечения из монолитного бетона", 3 "Трапецеидального сечения укр. бет. плитами",
// 4 "Трапецеидального сечения укр. мощением"; dampener types 1 to 3 "Гаситель типа N". Text to number
// compares the whole text without regard to case and gives -1 for a text of no type; number to text
// gives the empty text for a number of no type. None of them raises.
#pragma once

#include <QString>
#include <cstdint>

int32_t StrToChuteType(const QString& text);
QString ChuteTypeToStr(int32_t type);
int32_t StrToDampenerType(const QString& text);
QString DampenerTypeToStr(int32_t type);
