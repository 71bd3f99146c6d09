/*
 * Converts chute and dampener types between number and text through one table per kind, read in
 * both directions.
 */
#include "culverts/steep/CulvertsCustomDeclivityCulvertLib.h"

#include <iterator>

namespace {

// The position is the number, index 0 being type 1. Variants save these numbers in their records,
// so reordering or inserting in the middle would change the meaning of saved data.
const char16_t* const ChuteTypes[] = {
    u"Прямоугольного сечения из сборного ж/б",
    u"Прямоугольного сечения из монолитного бетона",
    u"Трапецеидального сечения укр. бет. плитами",
    u"Трапецеидального сечения укр. мощением",
};

const char16_t* const DampenerTypes[] = {
    u"Гаситель типа 1",
    u"Гаситель типа 2",
    u"Гаситель типа 3",
};

// N is deduced from the table, so the search follows its length.
template <size_t N> int32_t TextToType(const char16_t* const (&texts)[N], const QString& text) {
    for (size_t i = 0; i < N; ++i)
        if (text.compare(QString::fromUtf16(texts[i]), Qt::CaseInsensitive) == 0)
            return int32_t(i) + 1;
    return -1;
}

template <size_t N> QString TypeToText(const char16_t* const (&texts)[N], int32_t type) {
    // The range is tested before indexing; 0 and -1 give the empty text.
    return type >= 1 && type <= int32_t(N) ? QString::fromUtf16(texts[type - 1]) : QString();
}

} // namespace

int32_t StrToChuteType(const QString& text) {
    return TextToType(ChuteTypes, text);
}

QString ChuteTypeToStr(int32_t type) {
    return TypeToText(ChuteTypes, type);
}

int32_t StrToDampenerType(const QString& text) {
    return TextToType(DampenerTypes, text);
}

QString DampenerTypeToStr(int32_t type) {
    return TypeToText(DampenerTypes, type);
}
