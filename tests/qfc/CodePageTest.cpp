/*
 * Checks the conversions between Unicode text and two single-byte code pages, called Ansi and Oem
 * here. Fixed samples are compared in both directions, then text that a page lacks is checked for
 * its replacement, and last all 256 byte values are sent through each page and back. Expected
 * bytes are written as hex strings and turned into byte arrays by Hex.
 */
#include "qfc/CodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <set>

using testsupport::Hex;

TEST(CodePage, KnownTextHasTheKnownBytesInBothPages) {
    const struct {
        const char* Text;
        const char* Ansi;
        const char* Oem;
    } cases[] = {
        {"Привет", "cf f0 e8 e2 e5 f2", "8f e0 a8 a2 a5 e2"},
        {"Ёё", "a8 b8", "f0 f1"},
        {"№ А я", "b9 20 c0 20 ff", "fc 20 80 20 ef"},
        {"abc 1.5;\t~", "61 62 63 20 31 2e 35 3b 09 7e", "61 62 63 20 31 2e 35 3b 09 7e"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(UnicodeToAnsi(text), Hex(c.Ansi)) << c.Text;
        EXPECT_EQ(AnsiToUnicode(Hex(c.Ansi)), text) << c.Text;
        EXPECT_EQ(UnicodeToOem(text), Hex(c.Oem)) << c.Text;
        EXPECT_EQ(OemToUnicode(Hex(c.Oem)), text) << c.Text;
    }
}

TEST(CodePage, CharactersThePageCannotHoldBecomeQuestionMarks) {
    // Only encoding is checked, since a question mark cannot be turned back into the lost
    // character. The first two rows differ by page: each character exists in one page and becomes
    // 3f in the other.
    const struct {
        QString Text;
        const char* Ansi;
        const char* Oem;
    } cases[] = {
        {QStringLiteral("€"), "88", "3f"},
        {QStringLiteral("─"), "3f", "c4"},
        {QStringLiteral("a中b"), "61 3f 62", "61 3f 62"},
        {QStringLiteral("a\U0001F600b"), "61 3f 62", "61 3f 62"}, // one mark for the whole pair
        {QString(QChar(0xD800)) + QLatin1Char('x'), "3f 78", "3f 78"},
        {QStringLiteral("é"), "3f", "3f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeToAnsi(c.Text), Hex(c.Ansi)) << c.Text.toStdString();
        EXPECT_EQ(UnicodeToOem(c.Text), Hex(c.Oem)) << c.Text.toStdString();
    }
}

// Each page maps its 256 bytes to 256 different characters and back to the same bytes.
TEST(CodePage, EveryByteSurvivesARoundTrip) {
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    for (auto [decode, encode] :
         {std::pair{&AnsiToUnicode, &UnicodeToAnsi}, std::pair{&OemToUnicode, &UnicodeToOem}}) {
        const QString text = decode(all);
        ASSERT_EQ(text.size(), 256);
        // The set drops duplicates, so two bytes that decode to the same character would leave
        // fewer than 256 entries.
        EXPECT_EQ(std::set<char16_t>(text.utf16(), text.utf16() + text.size()).size(), 256u);
        EXPECT_EQ(encode(text), all);
    }
}
