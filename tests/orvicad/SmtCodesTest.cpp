/*
 * Checks how a code table is filled from INI text and files, and what it answers about codes and
 * sections. Most cases write their text to a temporary file through Load; the last two read files
 * from the source tree through SourceDir. CodesOf and SectionsOf then copy the table's rows into
 * plain structs, so a whole table is compared with one literal, order included.
 */
#include "orvicad/core/SmtCodes.h"
#include "qfc/CodePage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ErrorOf;

namespace {

// The source tree: from the test environment, else from this file's place.
QString SourceDir() {
    const QString dir = qEnvironmentVariable("VELTA_SOURCE_DIR");
    if (!dir.isEmpty())
        return dir;
    // The file sits two directories below the root, hence "../..". A relative __FILE__ is resolved
    // against the working directory, so such builds need the environment variable.
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../.."));
}

struct TCode {
    int32_t Code;
    QString Name;
    int32_t Color;
    int32_t Value;
    bool operator==(const TCode&) const = default;
};

struct TSection {
    QString Name;
    int32_t MinCode;
    int32_t MaxCode;
    bool operator==(const TSection&) const = default;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of its
// struct.
void PrintTo(const TCode& c, std::ostream* os) {
    *os << c.Code << " " << c.Name.toStdString() << " " << c.Color << " " << c.Value;
}
void PrintTo(const TSection& s, std::ostream* os) {
    *os << s.Name.toStdString() << " " << s.MinCode << ".." << s.MaxCode;
}

// Rows are copied in table order without sorting, so the expected lists also pin the ascending
// order of codes.
std::vector<TCode> CodesOf(const TSmtCodes& table) {
    std::vector<TCode> codes;
    for (int32_t i = 0; i < table.Codes().RowCount(); ++i) {
        TSmtCodeRec rec;
        table.Codes().GetRecord(i, &rec);
        codes.push_back(TCode{rec.Code, rec.GetName(), rec.Color, rec.Value});
    }
    return codes;
}

std::vector<TSection> SectionsOf(const TSmtCodes& table) {
    std::vector<TSection> sections;
    for (int32_t i = 0; i < table.Sections().RowCount(); ++i) {
        TCdpRec rec;
        table.Sections().GetRecord(i, &rec);
        sections.push_back(TSection{rec.GetName(), rec.MinCode, rec.MaxCode});
    }
    return sections;
}

// Red is the low byte: Rgb(0, 0, 1) is 65536, and a pure red of 255 is plain 255.
constexpr int32_t Rgb(int r, int g, int b) {
    return r | g << 8 | b << 16;
}
// The bounds of a section without codes: the minimum lies above the maximum, so no code falls
// between them.
constexpr int32_t EmptyMin = 2147483647;
constexpr int32_t EmptyMax = -2147483647;

// Writes INI text in windows-1251 to a temporary file and loads it into Table.
class SmtCodesTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves only Load, not the calling test. The counter gives each call its own
    // file name, and close() flushes the text before the table reads it.
    void Load(TSmtCodes& table, const QString& text) {
        const QString path = dir.filePath(QStringLiteral("codes%1.ini").arg(++files));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(UnicodeToAnsi(text));
        file.close();
        table.LoadFromIniFile(path);
    }

    QTemporaryDir dir;
    int files = 0;
};

} // namespace

TEST_F(SmtCodesTest, ALineGivesCodeNameColourAndValue) {
    TSmtCodes table;
    Load(table, QStringLiteral("[Lines]\n12=Road;255,0,0;5\n7=Ditch\n20=Twenty characters!!;0,0,1\n"));
    // Rows come back sorted although 12 was written before 7. The name is cut to 15 characters; a
    // missing colour reads as -1 and a missing value as 0.
    EXPECT_EQ(CodesOf(table),
              (std::vector<TCode>{
                  {7, "Ditch", -1, 0}, {12, "Road", 255, 5}, {20, "Twenty characte", Rgb(0, 0, 1), 0}}));
    EXPECT_EQ(table.GetCodeText(12), "12 Road");
    EXPECT_EQ(table.GetCodeText(-5), "-5");
    EXPECT_EQ(table.GetCodeText(8), "8");
    // The answer is the colour, 255, not the Value field, 5. Code 7 has colour -1 and code 8 is
    // absent, so both give the caller's default.
    EXPECT_EQ(table.GetCodeValue(12, 99), 255);
    EXPECT_EQ(table.GetCodeValue(7, 99), 99);
    EXPECT_EQ(table.GetCodeValue(8, 99), 99);
}

TEST_F(SmtCodesTest, LaterSectionsReplaceCodesAndEverySectionCountsItsOwn) {
    TSmtCodes table;
    Load(table, QStringLiteral("[A]\n5=First;1,1,1\n9=Nine\n[Empty]\n[B]\n5=Second\n-3=Minus\n"));
    Load(table, QStringLiteral("[An extraordinarily long section name]\n9=Again\n"));
    // A later line replaces the whole record: code 5 loses the colour 1,1,1 too. The second load
    // adds to the table instead of clearing it.
    EXPECT_EQ(CodesOf(table),
              (std::vector<TCode>{{-3, "Minus", -1, 0}, {5, "Second", -1, 0}, {9, "Again", -1, 0}}));
    // Sections keep load order, and A still spans 5 to 9 after B took over code 5. The long name
    // is cut to 31 characters.
    EXPECT_EQ(SectionsOf(table), (std::vector<TSection>{{"A", 5, 9},
                                                        {"Empty", EmptyMin, EmptyMax},
                                                        {"B", -3, 5},
                                                        {"An extraordinarily long section", 9, 9}}));
}

TEST_F(SmtCodesTest, ANumberThatIsNoIntegerEndsTheLoad) {
    // A missing colour part is read as empty text, and the space in "3 " is not trimmed.
    const std::vector<std::pair<QString, std::string>> cases = {
        {QStringLiteral("x=Name"), "'x' is not a valid integer value"},
        {QStringLiteral("3=Name;1,2"), "'' is not a valid integer value"},
        {QStringLiteral("3=Name;1,2,3 ;4"), "'3 ' is not a valid integer value"},
        {QStringLiteral("3=Name;;4.5"), "'4.5' is not a valid integer value"},
    };
    for (const auto& [line, message] : cases) {
        TSmtCodes table;
        EXPECT_EQ(ErrorOf([&] {
                      Load(table, QStringLiteral("[S]\n1=Kept\n") + line + QStringLiteral("\n2=Lost\n"));
                  }),
                  message)
            << line.toStdString();
        // Rows read before the bad line stay, but code 3 is absent even when only its colour or
        // value fails. The unfinished section is not recorded.
        EXPECT_EQ(CodesOf(table), (std::vector<TCode>{{1, "Kept", -1, 0}}));
        EXPECT_EQ(table.Sections().RowCount(), 0);
    }
}

TEST_F(SmtCodesTest, ReadsAFileWithOddSpacingCommentsAndSemicolons) {
    TSmtCodes table;
    table.LoadFromIniFile(SourceDir() + QStringLiteral("/tests/orvicad/fixtures/OddCodes.ini"));
    // The trailing space of code 13's name survives loading.
    EXPECT_EQ(CodesOf(table), (std::vector<TCode>{{7, "Ditch", -1, 0},
                                                  {12, "Road", 255, 5},
                                                  {13, "Кювет ", Rgb(0, 128, 255), -3},
                                                  {14, "Edge", -1, 7},
                                                  {15, "Name", -1, 0},
                                                  {16, "Очень длинное н", Rgb(1, 2, 3), 0},
                                                  {17, "Back again", Rgb(44, 0, 255), 0}}));
    EXPECT_EQ(SectionsOf(table),
              (std::vector<TSection>{{"Дороги", 7, 17}, {"пустая секция", EmptyMin, EmptyMax}}));
    EXPECT_EQ(table.GetCodeText(13), "13 Кювет ");
}

TEST_F(SmtCodesTest, ReadsTheInstalledCodeTable) {
    TSmtCodes table;
    table.LoadFromIniFile(SourceDir() + QStringLiteral("/data/Support/Codes.ini"));
    EXPECT_EQ(CodesOf(table), (std::vector<TCode>{{91, "Конец трубы", Rgb(0, 255, 0), 0},
                                                  {258, "Бровка левая", Rgb(255, 255, 0), 0},
                                                  {259, "Бровка правая", Rgb(255, 255, 0), 0},
                                                  {402, "Линия 268-269", Rgb(0, 192, 255), 0},
                                                  {510, "Существ. земля", Rgb(192, 128, 64), 0},
                                                  {514, "Проектная линия", Rgb(255, 64, 64), 0}}));
    EXPECT_EQ(SectionsOf(table),
              (std::vector<TSection>{{"Линии поперечника", 402, 514}, {"Точки поперечника", 91, 259}}));
    EXPECT_EQ(table.GetCodeText(514), "514 Проектная линия");
    // 0xFFFFFF is only the fallback; the stored colour wins.
    EXPECT_EQ(table.GetCodeValue(510, 0xFFFFFF), Rgb(192, 128, 64));
}
