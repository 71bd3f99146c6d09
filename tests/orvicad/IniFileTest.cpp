/*
 * Feeds INI text to the parser as bytes and checks what the look-ups return. Section and key names
 * are matched without regard to case, a section named again continues the first one, and the first
 * line of a repeated key wins. A default is returned for a missing key or section, but not for a
 * key that is present with an empty value. The caller names the encoding when opening the source.
 */
#include "orvicad/core/IniFile.h"
#include "qfc/CodePage.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

using testsupport::ErrorOf;

namespace {

// Mixes the line ends CR LF, LF and a lone CR, and finishes without one. The header of Tail has no
// closing bracket and still opens a section.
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
    // Alpha is listed twice, because the list holds lines and not distinct keys. Gamma stands
    // under the later [main] and joins the same section.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("MAIN")),
              (QStringList{"Alpha", "Beta", "NoEquals", "Код", "alpha", "Gamma"}));
    // Blanks round the key and the value are dropped, but a semicolon inside a value does not
    // start a comment.
    EXPECT_EQ(ini.ReadString(QStringLiteral("main"), QStringLiteral("ALPHA")), "1, 2 ; 3");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Beta")), "\"quoted\" = kept");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("кОД")), "значение");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Gamma")), ";leading semicolon");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("NoEquals"), QStringLiteral("d")), "");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Tail"), QStringLiteral("x"), QStringLiteral("d")), "");
    // The key stands before the first header, so it belongs to no section and the default comes
    // back.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("key"), QStringLiteral("d")), "d");
    EXPECT_EQ(ini.ReadString(QStringLiteral("None"), QStringLiteral("Alpha"), QStringLiteral("d")), "d");
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("empty")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("comment")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Main"), QStringLiteral("noequals")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Empty"), QStringLiteral("Alpha")));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("Empty")).isEmpty());
}

TEST(IniFile, LookUpsKeepTheFirstLineOfAKeyAndTheFirstSpellingOfASection) {
    // A file of many sections, some named again in another case: every look-up finds the section and
    // the first line of its key, as a pass over the file from the top would.
    QByteArray text;
    constexpr int sections = 3000;
    for (int i = 0; i < sections; ++i)
        text += "[Секция" + QByteArray::number(i) + "]\nКлюч=" + QByteArray::number(i) + "\nkey=first\n";
    // Every seventh section comes again with its letters in the other case; the count of sections
    // must stay 3000.
    for (int i = 0; i < sections; i += 7)
        text += "[сЕКЦИЯ" + QByteArray::number(i) + "]\nКЛЮЧ=later\nOther=" + QByteArray::number(-i) + "\n";
    const TIniFile ini = TIniFile::FromBytes(text, TIniEncoding::Utf8);
    ASSERT_EQ(ini.ReadSections().size(), sections);
    for (int i = 0; i < sections; ++i) {
        const QString section = QStringLiteral("СЕКЦИЯ%1").arg(i);
        ASSERT_EQ(ini.ReadString(section, QStringLiteral("ключ")), QString::number(i)) << i;
        ASSERT_EQ(ini.ReadString(section, QStringLiteral("KEY")), "first") << i;
        ASSERT_EQ(ini.ValueExists(section, QStringLiteral("other")), i % 7 == 0) << i;
    }
    EXPECT_EQ(ini.ReadSections().at(7), "Секция7");
    EXPECT_EQ(ini.ReadSection(QStringLiteral("секция7")), (QStringList{"Ключ", "key", "КЛЮЧ", "Other"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Секция7"), QStringLiteral("other")), "-7");
    // Letters that upper-case alike but differ without regard to case stay apart: dotless i is not i.
    const TIniFile turkish = TIniFile::FromBytes("[s]\nı=dotless\ni=dotted\n", TIniEncoding::Utf8);
    EXPECT_EQ(turkish.ReadString(QStringLiteral("S"), QStringLiteral("I")), "dotted");
    EXPECT_EQ(turkish.ReadString(QStringLiteral("S"), QStringLiteral("ı")), "dotless");
}

TEST(IniFile, TheCallerChoosesTheDecoding) {
    const QString text = QStringLiteral("[Коды]\nИмя=Кювет\n");
    const TIniFile ansi = TIniFile::FromBytes(UnicodeToAnsi(text), TIniEncoding::Ansi);
    EXPECT_EQ(ansi.ReadString(QStringLiteral("коды"), QStringLiteral("имя")), "Кювет");
    // The byte order mark has to be skipped, or it would stand before the bracket and the header
    // would not be recognised.
    const TIniFile utf8 = TIniFile::FromBytes("\xEF\xBB\xBF" + text.toUtf8(), TIniEncoding::Utf8);
    EXPECT_EQ(utf8.ReadSections(), QStringList{"Коды"});
    EXPECT_EQ(utf8.ReadString(QStringLiteral("Коды"), QStringLiteral("Имя")), "Кювет");
}

TEST(IniFile, AFileThatCannotBeOpenedIsAnError) {
    // rfind with position 0 tests for a prefix, so whatever follows the quoted file name in the
    // message is left open.
    EXPECT_EQ(ErrorOf([] {
                  TIniFile ini(QStringLiteral("/nonexistent/Codes.ini"), TIniEncoding::Ansi);
              }).rfind("Cannot open file \"/nonexistent/Codes.ini\".", 0),
              0u);
}
