#include "orvicad/core/IniFile.h"
#include "qfc/CodePage.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

using testsupport::ErrorOf;

namespace {

const char* const Sample = "key=before any section\r\n"
                           "; comment\n"
                           "  ;indented comment\r"
                           "[ Main ]  \n"
                           "  Alpha  =  1, 2 ; 3  \r\n"
                           "Beta=\"quoted\" = kept\n"
                           "\n"
                           "NoEquals\n"
                           "Код=значение\r"
                           "alpha=second alpha\n"
                           "[Empty]\n"
                           "[main]\n"
                           "Gamma=;leading semicolon\n"
                           "[Tail\n"
                           "x=";

} // namespace

TEST(IniFile, SplitsSectionsKeysAndWholeValues) {
    const TIniFile ini = TIniFile::FromBytes(QByteArray(Sample), TIniEncoding::Utf8);
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Main", "Empty", "Tail"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("MAIN")),
              (QStringList{"Alpha", "Beta", "NoEquals", "Код", "alpha", "Gamma"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("main"), QStringLiteral("ALPHA")), "1, 2 ; 3");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Beta")), "\"quoted\" = kept");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("кОД")), "значение");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Gamma")), ";leading semicolon");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("NoEquals"), QStringLiteral("d")), "");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Tail"), QStringLiteral("x"), QStringLiteral("d")), "");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("key"), QStringLiteral("d")), "d");
    EXPECT_EQ(ini.ReadString(QStringLiteral("None"), QStringLiteral("Alpha"), QStringLiteral("d")), "d");
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("empty")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("comment")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Main"), QStringLiteral("noequals")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Empty"), QStringLiteral("Alpha")));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("Empty")).isEmpty());
}

TEST(IniFile, TheCallerChoosesTheDecoding) {
    const QString text = QStringLiteral("[Коды]\nИмя=Кювет\n");
    const TIniFile ansi = TIniFile::FromBytes(UnicodeToAnsi(text), TIniEncoding::Ansi);
    EXPECT_EQ(ansi.ReadString(QStringLiteral("коды"), QStringLiteral("имя")), "Кювет");
    const TIniFile utf8 = TIniFile::FromBytes("\xEF\xBB\xBF" + text.toUtf8(), TIniEncoding::Utf8);
    EXPECT_EQ(utf8.ReadSections(), QStringList{"Коды"});
    EXPECT_EQ(utf8.ReadString(QStringLiteral("Коды"), QStringLiteral("Имя")), "Кювет");
}

TEST(IniFile, AFileThatCannotBeOpenedIsAnError) {
    EXPECT_EQ(ErrorOf([] {
                  TIniFile ini(QStringLiteral("/nonexistent/Codes.ini"), TIniEncoding::Ansi);
              }).rfind("Cannot open file \"/nonexistent/Codes.ini\".", 0),
              0u);
}
