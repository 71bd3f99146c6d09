/*
 * Checks the free functions of the culvert library: conversions between codes and Russian texts,
 * stations, block sizes, line intersection, path and bit helpers, and the reading of table
 * descriptions. Most tests walk a table of inputs and expected results, and compare the message of
 * a failure through ErrorOf. The classifications share one table, Enumerations, so that each is
 * held to the same rules in both directions. Nothing is shared between tests, so their order does
 * not matter.
 */
#include "culverts/model/CulvertsLib.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using testsupport::ErrorOf;

namespace {

// One classification: its conversions, its codes and texts as written, the message of a bad text.
struct Enumeration {
    const char* Name;
    std::function<int32_t(const QString&)> FromText;
    std::function<QString(int32_t)> ToText;
    std::vector<std::pair<int32_t, const char*>> Codes;
    // The codes next to either end of the valid range. Pitching starts at -1, so its lower one is
    // -2.
    std::vector<int32_t> OutOfRange;
    const char* Message;
};

// The two head entries share StrToHeadType, which takes the texts of both readings, while their
// lambdas fix the flag for the way back. That is why 2 is out of range for the plain head but
// valid for the corrugated one.
std::vector<Enumeration> Enumerations() {
    return {
        {"basis",
         StrToBasisType,
         BasisTypeToStr,
         {{0, "Бесфундаментный"},
          {1, "Сборный фундамент (тип 1)"},
          {2, "Сборный фундамент (тип 2)"},
          {3, "Монолитный фундамент"},
          {4, "Сплошной фундамент"},
          {5, "Раздельный фундамент"},
          {6, "Монолитный фундамент на сваях"}},
         {-1, 7},
         "Неверно задан тип фундамента"},
        {"plain head",
         StrToHeadType,
         [](int32_t c) { return HeadTypeToStr(c, false); },
         {{0, "Нормальный"}, {1, "Повышенный"}},
         {-1, 2},
         "Неверно задан тип оголовка"},
        {"corrugated head",
         StrToHeadType,
         [](int32_t c) { return HeadTypeToStr(c, true); },
         {{0, "Вертикальный торец с блоком экрана"},
          {1, "Скошенный торец с блоком экрана"},
          {2, "Вертикальный торец с цементно-грунтовой перемычкой"},
          {3, "Скошенный торец с цементно-грунтовой перемычкой"},
          {4, "Вертикальный торец"},
          {5, "Скошенный торец"}},
         {-1, 6},
         "Неверно задан тип оголовка"},
        {"passing",
         StrToPassing,
         PassingToStr,
         {{0, "Безнапорный"}, {1, "Полунапорный"}, {2, "Напорный"}},
         {-1, 3},
         "Неверно задан режим протекания"},
        {"ground",
         StrToGroundType,
         GroundTypeToStr,
         {{0, "песок, галечниковый и гравелистый грунт"},
          {1, "глины, суглинки, супеси"},
          {2, "грунтовая подушка из ПГС или ПЩС"}},
         {-1, 3},
         "Неверно задан тип грунта"},
        {"pitching",
         StrToPitchingType,
         PitchingTypeToStr,
         {{-1, "Без укрепления"},
          {0, "Монолитный бетон"},
          {1, "Плиты П1"},
          {2, "Плиты ГП"},
          {3, "Каменная наброска"}},
         {-2, 4},
         "Неверно задан тип укрепления"},
        {"cohesion",
         StrToCohesion,
         CohesionToStr,
         {{0, "Несвязный"}, {1, "Cвязный"}}, // Latin C
         {-1, 2},
         "Неверно задан тип связности грунта"},
    };
}

} // namespace

TEST(CulvertsLibTest, EveryCodeConvertsToItsTextAndBack) {
    for (const Enumeration& e : Enumerations()) {
        SCOPED_TRACE(e.Name);
        for (const auto& [code, text] : e.Codes) {
            EXPECT_EQ(e.ToText(code), QString::fromUtf8(text));
            EXPECT_EQ(e.FromText(QString::fromUtf8(text)), code);
        }
        // The two directions fail differently: an unknown code gives an empty text without an
        // exception, an unknown text throws.
        for (int32_t code : e.OutOfRange)
            EXPECT_EQ(e.ToText(code), QString()) << code;
        // Spaces are not trimmed: " Безнапорный" is refused even by the passing entry, which knows
        // the word without the space, and "Нормальный " by the plain head.
        for (const char* bad : {"", "x", " Безнапорный", "Нормальный "})
            EXPECT_EQ(ErrorOf([&] { e.FromText(QString::fromUtf8(bad)); }), e.Message) << bad;
    }
}

TEST(CulvertsLibTest, TextsMatchWithoutRegardToCaseButLiterallyOtherwise) {
    // Case is ignored for Cyrillic letters as well.
    EXPECT_EQ(StrToPassing(QStringLiteral("полунапорный")), 1);
    EXPECT_EQ(StrToBasisType(QStringLiteral("СПЛОШНОЙ ФУНДАМЕНТ")), 4);
    EXPECT_EQ(ErrorOf([] { StrToPassing(QStringLiteral(" Напорный")); }), "Неверно задан режим протекания");
    // The cohesive soil's text begins with a Latin C; the Cyrillic letter is another text.
    EXPECT_EQ(CohesionToStr(1).at(0), QChar(0x0043));
    EXPECT_EQ(ErrorOf([] { StrToCohesion(QStringLiteral("\u0421вязный")); }),
              "Неверно задан тип связности грунта");
    EXPECT_EQ(StrToCohesion(QStringLiteral("cвязный")), 1);
}

TEST(CulvertsLibTest, PitchingAcceptsTheCombinedBoxTexts) {
    // These texts are read but not written back: "Все плитами ГП" gives 2, and 2 gives "Плиты ГП".
    const std::pair<const char*, int32_t> cases[] = {
        {"Все без укрепления", -1}, {"Все монолитным бетоном", 0},    {"Все плитами П1", 1},
        {"Все плитами ГП", 2},      {"Каменная наброска (русло)", 3},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(StrToPitchingType(QString::fromUtf8(text)), code) << text;
    EXPECT_EQ(PitchingTypeToStr(2), QStringLiteral("Плиты ГП"));
}

TEST(CulvertsLibTest, HeadCodesDependOnTheReading) {
    // Both texts give 0, so a stored head code can be turned back into its text only with the flag
    // of the right reading.
    EXPECT_EQ(StrToHeadType(QStringLiteral("Нормальный")), 0);
    EXPECT_EQ(StrToHeadType(QStringLiteral("Вертикальный торец с блоком экрана")), 0);
    EXPECT_EQ(HeadTypeToStr(2, false), QString());
    EXPECT_EQ(HeadTypeToStr(2, true), QStringLiteral("Вертикальный торец с цементно-грунтовой перемычкой"));
}

TEST(CulvertsLibTest, CamberCoefficientOfEachSoil) {
    EXPECT_EQ(GroundTypeToCamberCoef(0), 80);
    EXPECT_EQ(GroundTypeToCamberCoef(1), 50);
    EXPECT_EQ(GroundTypeToCamberCoef(2), 40);
    // Unlike GroundTypeToStr, which answers a bad code with an empty text, this throws.
    for (int32_t bad : {-1, 3})
        EXPECT_EQ(ErrorOf([&] { GroundTypeToCamberCoef(bad); }), "Неверно задан тип грунта");
}

TEST(CulvertsLibTest, ParsePicket) {
    struct Case {
        const char* Text;
        int32_t Km;
        double M;
    } cases[] = {
        {"12", 12, 0},           {" 12 ", 12, 0},         {"12+34,5", 12, 34.5}, {"12+34.5", 12, 34.5},
        {"12+34.5 м", 12, 34.5}, {" 3 + 7.25 ", 3, 7.25}, {"-1+50", -1, 50},     {"0+150", 0, 150},
    };
    // Metres may be left out (0), may use a comma or a point, and may be followed by "м". The sign
    // belongs to the kilometres alone: "-1+50" is -1 and plus 50. Metres are not held below 100
    // here: "0+150" is read as it stands, though FormatPicket refuses such a value.
    for (const Case& c : cases) {
        const TPicket p = ParsePicket(QString::fromUtf8(c.Text));
        EXPECT_EQ(p.Km, c.Km) << c.Text;
        EXPECT_EQ(p.M, c.M) << c.Text;
    }
    // Kilometres must be there and be whole, and a plus must be followed by a number.
    for (const char* bad : {"+5", "", "abc", "12+", "12+x", "1.5+3", "12 км"})
        EXPECT_EQ(ErrorOf([&] { ParsePicket(QString::fromUtf8(bad)); }), "Неверно задан пикет") << bad;
}

TEST(CulvertsLibTest, FormatPicket) {
    EXPECT_EQ(FormatPicket(MakePicket(12, 5)), QStringLiteral("12+5.00"));
    EXPECT_EQ(FormatPicket(MakePicket(0, 0)), QStringLiteral("0+0.00"));
    // Negative zero passes as zero and prints without a minus.
    EXPECT_EQ(FormatPicket(MakePicket(0, -0.0)), QStringLiteral("0+0.00"));
    EXPECT_EQ(FormatPicket(MakePicket(-2, 34.567)), QStringLiteral("-2+34.57"));
    // Metres that round up to a whole hundred carry into the next kilometre.
    EXPECT_EQ(FormatPicket(MakePicket(12, 99.999)), QStringLiteral("13+0.00"));
    // Rounds down to 99.99, so nothing carries.
    EXPECT_EQ(FormatPicket(MakePicket(12, 99.994)), QStringLiteral("12+99.99"));
    // Metres must be at least 0 and below 100 as given, before rounding: 100.0 is refused although
    // 99.999 carries, and -0.001 is refused although it would round to zero. NaN must be refused
    // too, and since it compares false with any bound, a test of the form "below 0 or at least
    // 100" would let it through.
    for (double bad :
         {100.0, -0.001, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(ErrorOf([&] { FormatPicket(MakePicket(1, bad)); }), "Неверно задан пикет") << bad;
    // A formatted station reads back.
    const TPicket p = ParsePicket(FormatPicket(MakePicket(7, 12.5)));
    EXPECT_EQ(p.Km, 7);
    EXPECT_EQ(p.M, 12.5);
}

TEST(CulvertsLibTest, ParseBlockSize) {
    // The size is the number after the last x, Latin or Cyrillic, in either case. Without such a
    // letter the whole text is the number, and a blank text gives 0.
    const std::pair<const char*, double> cases[] = {
        {"Б-1х1.25", 1.25}, // Cyrillic х
        {"Б-1Х2", 2},       // Cyrillic Х
        {"P2x1.5", 1.5},    {"P2X1.5 ", 1.5},  {"1.5", 1.5}, {"", 0},
        {"   ", 0},         {"3x4x 5.5", 5.5}, // the last letter counts
    };
    for (const auto& [text, size] : cases)
        EXPECT_EQ(ParseBlockSize(QString::fromUtf8(text)), size) << text;
    // A decimal comma is refused here, unlike in ParsePicket, and so is an x with no number after
    // it. The wording of the message is left open; only the fact of an exception counts.
    for (const char* bad : {"x", "Б-1х", "Б-1х1,5", "mark"})
        EXPECT_NE(ErrorOf([&] { ParseBlockSize(QString::fromUtf8(bad)); }), "<no exception>") << bad;
    EXPECT_THROW(ParseBlockSize(QStringLiteral("x")), EConvertError);
}

TEST(CulvertsLibTest, IntersectDirectedLines) {
    // Starts at a place none of the lines meet in, so that a point left unwritten shows. The last
    // three arguments are the slope and a point of the second line.
    TCadPos p{-7, -7};
    // The diagonal and the horizontal through (0, 1).
    EXPECT_TRUE(IntersectDirectedLines({{0, 0}, {2, 2}}, p, 0, 0, 1));
    EXPECT_DOUBLE_EQ(p.X, 1);
    EXPECT_DOUBLE_EQ(p.Y, 1);
    // A vertical segment x = 3 and the line y = 2 + 0.5 (x - 1).
    EXPECT_TRUE(IntersectDirectedLines({{3, -10}, {3, 10}}, p, 0.5, 1, 2));
    EXPECT_DOUBLE_EQ(p.X, 3);
    EXPECT_DOUBLE_EQ(p.Y, 3);
    // Parallel (D = 0) and nearly parallel (|D| = 0.001, absolute): false, the point untouched.
    p = {-7, -7};
    EXPECT_FALSE(IntersectDirectedLines({{0, 0}, {10, 10}}, p, 1, 0, 5));
    // With slope 0, D is the segment's rise up to its sign, so this one sits exactly on the
    // threshold, which still counts as parallel.
    EXPECT_FALSE(IntersectDirectedLines({{0, 0}, {1, 0.001}}, p, 0, 0, 5));
    EXPECT_FALSE(IntersectDirectedLines({{0, 0}, {1, -0.001}}, p, 0, 0, 5));
    // A caller that ignores the result would go on with its old point.
    EXPECT_EQ(p, (TCadPos{-7, -7}));
    // Just above the threshold the lines meet.
    EXPECT_TRUE(IntersectDirectedLines({{0, 0}, {1, 0.0011}}, p, 0, 0, 0));
}

TEST(CulvertsLibTest, SmallRoutines) {
    // An empty path stays empty; a slash added to it would name the root directory.
    EXPECT_EQ(IncludePathDelimiterW(QString()), QString());
    EXPECT_EQ(IncludePathDelimiterW(QStringLiteral("/opt/Hats")), QStringLiteral("/opt/Hats/"));
    EXPECT_EQ(IncludePathDelimiterW(QStringLiteral("/opt/Hats/")), QStringLiteral("/opt/Hats/"));
    // A closing backslash counts as a delimiter, so no slash is put after it.
    EXPECT_EQ(IncludePathDelimiterW(QStringLiteral("C:\\Hats\\")), QStringLiteral("C:\\Hats\\"));

    int32_t bit = 0;
    ToggleBit(bit);
    EXPECT_EQ(bit, 1);
    ToggleBit(bit);
    EXPECT_EQ(bit, 0);
    // A value other than 0 becomes 0. Adding one and taking the lowest bit would overflow here.
    bit = std::numeric_limits<int32_t>::max();
    ToggleBit(bit); // no overflow
    EXPECT_EQ(bit, 0);

    EXPECT_EQ(MakePoint2D(1.5, -2), (TCadPos{1.5, -2}));
    TCadPos p;
    MakePoint2D(p, 3, 4);
    EXPECT_EQ(p, (TCadPos{3, 4}));
    const TPicket picket = MakePicket(3, 45.5);
    EXPECT_EQ(picket.Km, 3);
    EXPECT_EQ(picket.M, 45.5);
}

TEST(CulvertsLibTest, ReadTableFields) {
    QTemporaryDir dir;
    // Opening for writing empties an existing file, so Empty.htf holds just the text of the
    // current pass. The file closes when the lambda returns, so its contents are on disk before
    // the reader opens it.
    const auto write = [&](const QString& name, const QString& text) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(UnicodeToAnsi(text));
        return path;
    };
    const QString good = write(QStringLiteral("Good.htf"),
                               QStringLiteral("[Fields]\r\nCount=2\r\nItem0=A,N,8\r\nItem1=B,C,10\r\n"));
    // Each item is put in brackets, in the order of its number, with commas between and a
    // semicolon at the end.
    EXPECT_EQ(ReadTableFields(good), QStringLiteral("(A,N,8),(B,C,10);"));

    // No fields: the description reader's error naming the file.
    for (const char* text :
         {"[Fields]\r\nCount=0\r\n", "[Fields]\r\nCount=-3\r\n", "[Columns]\r\nCount=1\r\n"}) {
        const QString path = write(QStringLiteral("Empty.htf"), QString::fromUtf8(text));
        // A zero count, a negative count and a missing section all end in the same error.
        EXPECT_EQ(ErrorOf([&] { ReadTableFields(path); }),
                  ("Некорректная секция \"Fields\" в файле \"" + path + "\"").toStdString())
            << text;
    }
    const QString missing = dir.filePath(QStringLiteral("Missing.htf"));
    const std::string error = ErrorOf([&] { ReadTableFields(missing); });
    // For a missing file only the path is required in the message, not its wording.
    EXPECT_NE(error.find(missing.toStdString()), std::string::npos) << error;
}
