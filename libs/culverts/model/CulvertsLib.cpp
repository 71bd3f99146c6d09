/*
 * Turns classification codes into display texts and back through fixed tables, and adds station
 * parsing and formatting, a line intersection and a few small helpers. Both directions scan a
 * table from its first row. Head and pitching types use a wider table for reading text than for
 * showing it, since several texts may stand for one code. Unknown text throws with the message the
 * calling function supplies, while an unknown code gives an empty text. No function here keeps
 * state between calls, so they can be called in any order.
 */
#include "culverts/model/CulvertsLib.h"

#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/CadErrors.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/TableDescription.h"
#include "qfc/Exception.h"
#include "qfc/QfcUtils.h"
#include "qfc/SysUtils.h"

#include <cmath>

namespace {

// One text of a code table.
struct TCodeText {
    int32_t Code;
    const char16_t* Text;
};

// N is deduced from the table, so rows can be added without a count to update. The message comes
// as a function, so its text is built only when no row matches.
template <size_t N>
int32_t TextToCode(const TCodeText (&table)[N], const QString& text, QString (*message)()) {
    for (const TCodeText& row : table)
        if (text.compare(QString::fromUtf16(row.Text), Qt::CaseInsensitive) == 0)
            return row.Code;
    // An empty text ends here too, since no table holds an empty row.
    throw Exception(message());
}

template <size_t N> QString CodeToText(const TCodeText (&table)[N], int32_t code) {
    for (const TCodeText& row : table)
        if (row.Code == code)
            return QString::fromUtf16(row.Text);
    // A null QString, which also counts as empty; callers that need an error have to test for it.
    return QString();
}

const TCodeText BasisTypes[] = {
    {0, u"Бесфундаментный"},
    {1, u"Сборный фундамент (тип 1)"},
    {2, u"Сборный фундамент (тип 2)"},
    {3, u"Монолитный фундамент"},
    {4, u"Сплошной фундамент"},
    {5, u"Раздельный фундамент"},
    {6, u"Монолитный фундамент на сваях"},
};

// AllHeadTypes copies these rows by index, so a row added here must be added there as well, or its
// text could be shown but not read back.
const TCodeText PlainHeadTypes[] = {
    {0, u"Нормальный"},
    {1, u"Повышенный"},
};

// Even codes are vertical ends and odd codes bevelled ones, paired by closure: 2 and 3 both have
// the cement-soil plug.
const TCodeText CorrugatedHeadTypes[] = {
    {0, u"Вертикальный торец с блоком экрана"},
    {1, u"Скошенный торец с блоком экрана"},
    {2, u"Вертикальный торец с цементно-грунтовой перемычкой"},
    {3, u"Скошенный торец с цементно-грунтовой перемычкой"},
    {4, u"Вертикальный торец"},
    {5, u"Скошенный торец"},
};

// Text to code reads the plain heads first, then the corrugated ends.
const TCodeText AllHeadTypes[] = {
    PlainHeadTypes[0],      PlainHeadTypes[1],      CorrugatedHeadTypes[0], CorrugatedHeadTypes[1],
    CorrugatedHeadTypes[2], CorrugatedHeadTypes[3], CorrugatedHeadTypes[4], CorrugatedHeadTypes[5],
};

const TCodeText Passings[] = {
    {0, u"Безнапорный"},
    {1, u"Полунапорный"},
    {2, u"Напорный"},
};

// The codes must stay 0 to 2 without gaps, because GroundTypeToCamberCoef uses the code as an
// array index.
const TCodeText GroundTypes[] = {
    {0, u"песок, галечниковый и гравелистый грунт"},
    {1, u"глины, суглинки, супеси"},
    {2, u"грунтовая подушка из ПГС или ПЩС"},
};

// The texts the zones show; code to text uses these.
const TCodeText PitchingTypes[] = {
    {-1, u"Без укрепления"}, {0, u"Монолитный бетон"},  {1, u"Плиты П1"},
    {2, u"Плиты ГП"},        {3, u"Каменная наброска"},
};

// Text to code: each row's zone text, then the text of the combined pitching box.
const TCodeText AllPitchingTypes[] = {
    {-1, u"Без укрепления"},   {-1, u"Все без укрепления"},
    {0, u"Монолитный бетон"},  {0, u"Все монолитным бетоном"},
    {1, u"Плиты П1"},          {1, u"Все плитами П1"},
    {2, u"Плиты ГП"},          {2, u"Все плитами ГП"},
    {3, u"Каменная наброска"}, {3, u"Каменная наброска (русло)"},
};

// The cohesive soil's text begins with the Latin capital C (U+0043).
const TCodeText Cohesions[] = {
    {0, u"Несвязный"},
    {1, u"\u0043вязный"},
};

// Indexed by the ground type code, so the order must follow GroundTypes: code 1, the clays and
// loams, gives 50.
const int32_t CamberCoefs[] = {80, 50, 40};

} // namespace

int32_t StrToBasisType(const QString& text) {
    return TextToCode(BasisTypes, text, culvertsmsg::BadBasisType);
}
QString BasisTypeToStr(int32_t code) {
    return CodeToText(BasisTypes, code);
}

int32_t StrToHeadType(const QString& text) {
    return TextToCode(AllHeadTypes, text, culvertsmsg::BadHeadType);
}
// The flag is needed because the codes overlap: 1 is a raised plain head or a bevelled corrugated
// end. Code 4 without the flag gives the empty text.
QString HeadTypeToStr(int32_t code, bool corrugated) {
    return corrugated ? CodeToText(CorrugatedHeadTypes, code) : CodeToText(PlainHeadTypes, code);
}

int32_t StrToPassing(const QString& text) {
    return TextToCode(Passings, text, culvertsmsg::BadPassing);
}
QString PassingToStr(int32_t code) {
    return CodeToText(Passings, code);
}

int32_t StrToGroundType(const QString& text) {
    return TextToCode(GroundTypes, text, culvertsmsg::BadGroundType);
}
QString GroundTypeToStr(int32_t code) {
    return CodeToText(GroundTypes, code);
}
int32_t GroundTypeToCamberCoef(int32_t code) {
    if (code < 0 || code > 2)
        throw Exception(culvertsmsg::BadGroundType());
    return CamberCoefs[code];
}

// Reading and writing back settles on the zone's text: "Все плитами П1" gives 1, and 1 gives
// "Плиты П1".
int32_t StrToPitchingType(const QString& text) {
    return TextToCode(AllPitchingTypes, text, culvertsmsg::BadPitchingType);
}
QString PitchingTypeToStr(int32_t code) {
    return CodeToText(PitchingTypes, code);
}

int32_t StrToCohesion(const QString& text) {
    return TextToCode(Cohesions, text, culvertsmsg::BadCohesion);
}
QString CohesionToStr(int32_t code) {
    return CodeToText(Cohesions, code);
}

TPicket ParsePicket(const QString& text) {
    TPicket picket;
    // An Exception from either number is replaced by the station message, so the caller sees one
    // error whichever half was bad.
    try {
        const qsizetype plus = text.indexOf(QLatin1Char('+'));
        // "12+34,5" gives kilometre 12 and metres 34.5.
        if (plus >= 0) {
            picket.Km = StrToInt(text.left(plus).trimmed());
            picket.M = StrToFloatAnySeparator(text.mid(plus + 1).trimmed(), true);
        } else {
            picket.Km = StrToInt(text.trimmed());
            picket.M = 0;
        }
    } catch (const Exception&) {
        throw Exception(culvertsmsg::BadPicket());
    }
    return picket;
}

QString FormatPicket(const TPicket& picket) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(picket.M >= 0 && picket.M < 100))
        throw Exception(culvertsmsg::BadPicket());
    // Wide enough for the carry below to add 1 to the largest int32_t kilometre.
    int64_t km = picket.Km;
    // 0.0 for a negative zero, so that no minus sign is written.
    QString metres = Format(QStringLiteral("%.2f"), {picket.M + 0.0});
    // Tests the rounded text, so the carry follows what is really printed: 99.996 gives "100.00"
    // and carries, 99.99 does not.
    if (metres == QLatin1String("100.00")) {
        // The two-decimal rounding reached the next kilometre.
        ++km;
        metres = QStringLiteral("0.00");
    }
    return Format(QStringLiteral("%d+%s"), {km, metres});
}

// Does not check the metres; a value outside [0, 100) is refused only once FormatPicket gets it.
TPicket MakePicket(int32_t km, double m) {
    TPicket picket;
    picket.Km = km;
    picket.M = m;
    return picket;
}

TCadPos MakePoint2D(double x, double y) {
    return TCadPos{x, y};
}

void MakePoint2D(TCadPos& point, double x, double y) {
    point.X = x;
    point.Y = y;
}

QString IncludePathDelimiterW(const QString& path) {
    // An empty path stays empty because a lone "/" would name the root folder.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

bool IntersectDirectedLines(const TSegment2D& segment, TCadPos& point, double k, double x0, double y0) {
    const double dx = segment.P2.X - segment.P1.X;
    const double dy = segment.P2.Y - segment.P1.Y;
    const double d = dy - dx * k;
    // D grows with the segment's length, so this is no fixed angle. A segment of zero length gives
    // D = 0 and is refused, and so is NaN.
    if (!(std::fabs(d) > 0.001))
        return false;
    // Comes from putting y = y0 + k (x - x0) into the segment's line equation. For (0, 0) to (10,
    // 0), k = 0.5 and the point (0, -2), D is -5 and x is -20 / -5 = 4. The crossing may lie
    // beyond the segment's ends.
    const double x = (dy * segment.P1.X - dx * k * x0 + dx * (y0 - segment.P1.Y)) / d;
    point.X = x;
    // Y is taken from the sloped line because the segment may be vertical and have no slope.
    point.Y = y0 + k * (x - x0);
    return true;
}

double ParseBlockSize(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    // Searches backwards for the last separator. Without one the index ends at -1, so the text
    // from index 0, the whole of it, is converted.
    qsizetype at = trimmed.size() - 1;
    for (; at >= 0; --at) {
        const QChar c = trimmed[at];
        if (c == QLatin1Char('X') || c == QLatin1Char('x') || c == QChar(0x0425) || c == QChar(0x0445))
            break;
    }
    return StrToFloat(trimmed.mid(at + 1).trimmed());
}

QString ReadTableFields(const QString& fileName) {
    const TTableDescription description(fileName);
    if (description.Fields().isEmpty())
        throw ECadError(orvicadmsg::BadHatSection(QStringLiteral("Fields"), fileName));
    return description.FieldList();
}

void ToggleBit(int32_t& value) {
    // Adds in 64 bits, since 1 more than the largest int32_t would overflow.
    value = int32_t((int64_t(value) + 1) % 2);
}
