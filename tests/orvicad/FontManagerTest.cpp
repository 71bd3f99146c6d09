// The font manager, and the program's own fonts TXT and ROMAND as the font generator makes them.
#include "RecordingPen.h"

#include "orvicad/symbology/CadFont.h"
#include "orvicad/symbology/FontManager.h"
#include "orvicad/symbology/QocShpCompiler.h"
#include "qfc/QfcErrorHandler.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orvicadtest::TRecordingPen;

namespace {

// A one-shape Unicode font ("?" only).
const QByteArray kFont = "*UNIFONT,6,x\n10,2,0,0,0,0\n*0003F,2\n040,0\n";

void Write(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QStringList Names(const TFontManager& m) {
    QStringList out;
    for (int32_t i = 0; i < m.Count(); ++i)
        out << m.GetFontName(i);
    return out;
}

QString GeneratedFonts() { return QStringLiteral(VELTA_FONTS_DIR); }

// The characters each shipped font must have.
QString RequiredCharacters() {
    QString s;
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        s += QChar(c);
    for (char16_t c = 0x410; c <= 0x44F; ++c)
        s += QChar(c);
    return s + QString::fromUtf8("Ёё°±×‰⌀∅Ø№²³");
}

} // namespace

TEST(FontManager, LoadsEveryShpFileInNameOrder) {
    QTemporaryDir dir;
    Write(dir, "b.shp", kFont);
    Write(dir, "A.shp", kFont);
    Write(dir, "c.SHP", kFont);           // the extension in any case
    Write(dir, ".hidden.shp", kFont);     // any attributes
    Write(dir, "broken.shp", "*NOFONT\n"); // fails to compile: left out
    Write(dir, "notes.txt", kFont);
    ASSERT_TRUE(QDir(dir.path()).mkdir("dir.shp"));
    QStringList reported;
    auto previous = SetQfcErrorHandler([&](const QString& m) { reported << m; });
    TFontManager m(dir.path());
    SetQfcErrorHandler(previous);
    // The font left out is reported through the error hook, with its file.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains("broken.shp")) << reported[0].toStdString();
    EXPECT_EQ(m.Folder(), dir.path());
    // No font named TXT: the first in order is the default.
    EXPECT_EQ(Names(m), (QStringList{".hidden", "A", "b", "c"}));
    EXPECT_EQ(m.DefaultFontName(), QStringLiteral("TXT"));
    EXPECT_EQ(m.GetDefaultFont(), m.GetFont(0));
    EXPECT_THROW(m.GetFont(4), EListError);
}

TEST(FontManager, DefaultFontByName) {
    QTemporaryDir dir;
    Write(dir, "ROMAND.shp", kFont);
    Write(dir, "txt.shp", kFont);
    TFontManager m(dir.path());
    // The font named TXT (in lower case) is moved to index 0 and is the default.
    EXPECT_EQ(Names(m), (QStringList{"txt", "ROMAND"}));
    TCadFont* txt = m.GetFont(0);
    EXPECT_EQ(m.GetDefaultFont(), txt);
    EXPECT_EQ(m.FontByName(QStringLiteral("romand")), m.GetFont(1));
    EXPECT_EQ(m.FontByName(QStringLiteral("GOST")), txt); // no such font: the default

    m.SetDefaultFontName(QStringLiteral("Romand"));
    EXPECT_EQ(Names(m), (QStringList{"ROMAND", "txt"}));
    m.SetDefaultFontName(QStringLiteral("GOST")); // a name no font has keeps the current default
    EXPECT_EQ(m.GetDefaultFont()->Name(), QStringLiteral("ROMAND"));

    // Removing the default font selects another.
    m.RemoveFont(m.GetDefaultFont());
    EXPECT_EQ(m.Count(), 1);
    EXPECT_EQ(m.GetDefaultFont(), m.GetFont(0));
    EXPECT_EQ(m.GetDefaultFont()->Name(), QStringLiteral("txt"));
}

TEST(FontManager, WithoutFontsTextDrawsNothing) {
    QTemporaryDir dir;
    for (const QString& folder : {dir.path(), dir.filePath("missing"), QString()}) {
        SCOPED_TRACE(folder.toStdString());
        TFontManager m(folder);
        EXPECT_EQ(m.Count(), 0);
        EXPECT_EQ(m.GetDefaultFont(), nullptr);
        EXPECT_EQ(m.FontByName(QStringLiteral("TXT")), nullptr);
        TCadFont& font = m.TextFont(QStringLiteral("TXT"));
        EXPECT_EQ(font.GetTextWidth(QStringLiteral("Труба"), 2.5, 1), 0);
        TRecordingPen pen;
        font.DrawText(QStringLiteral("Труба"), pen, TCadPos{0, 0}, 0, 2.5, 1, 0, TCadFont::taCenter);
        EXPECT_TRUE(pen.Segments.empty());
        EXPECT_EQ(pen.MatrixDepth(), 0);
    }
}

TEST(FontManager, ProcessWideManager) {
    QTemporaryDir dir;
    Write(dir, "TXT.shp", kFont);
    ResetFontManager(dir.path());
    ASSERT_NE(GetFontManager(), nullptr);
    EXPECT_EQ(GetFontManager()->Folder(), dir.path());
    EXPECT_EQ(GetFontManager()->Count(), 1);
    ResetFontManager(QString());
    EXPECT_EQ(GetFontManager()->Count(), 0);
    EXPECT_TRUE(DefaultFontsFolder().endsWith(QStringLiteral("/Fonts")));
}

TEST(ShippedFonts, CompileAndCoverEveryRequiredCharacter) {
    for (const char* name : {"TXT", "ROMAND"}) {
        SCOPED_TRACE(name);
        TCadFont font;
        font.LoadFromFile(GeneratedFonts() + "/" + name + ".shp");
        EXPECT_EQ(font.Name(), QString::fromLatin1(name));
        EXPECT_EQ(font.Above(), 42);
        for (QChar ch : RequiredCharacters()) {
            SCOPED_TRACE(QString(ch).toStdString());
            const TShape* shape = font.GetShape(ch.unicode());
            ASSERT_NE(shape, nullptr);
            EXPECT_GT(shape->AdvanceX(), 0);
            EXPECT_EQ(shape->AdvanceY(), 0);
            EXPECT_EQ(shape->EndScale(), 1.0);
            EXPECT_EQ(TCadFont::IsEmptyShape(shape), ch == u' ');
        }
        font.ChooseFallback();
        EXPECT_EQ(font.Fallback(), font.GetShape('?'));
    }
    EXPECT_TRUE(QFile::exists(GeneratedFonts() + "/HERSHEY.txt"));
}

TEST(ShippedFonts, EveryCharacterOfADrawingTextProducesStrokes) {
    TFontManager m(GeneratedFonts());
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m.GetDefaultFont()->Name(), QStringLiteral("TXT"));
    const QString text = QString::fromUtf8("Труба Ø1.5 м, 12‰ %%C2 Ёж №3 45%%D ±0.5 м² 2×3");
    for (int32_t f = 0; f < m.Count(); ++f) {
        TCadFont* font = m.GetFont(f);
        SCOPED_TRACE(font->Name().toStdString());
        const QString shown = ReplaceSpecialSequences(text);
        double x = 0;
        TRecordingPen pen;
        for (QChar ch : shown) {
            SCOPED_TRACE(QString(ch).toStdString());
            ASSERT_NE(font->GetShape(ch.unicode()), nullptr); // its own shape, not the fallback
            pen.Reset();
            font->DrawText(QString(ch), pen, TCadPos{x, 0}, 0, 2.5, 1, 0, TCadFont::taLeft);
            if (ch != u' ') {
                EXPECT_FALSE(pen.Segments.empty());
                // The strokes stay within the character's cell: from a descender to an accent.
                for (const auto& s : pen.Segments)
                    for (const TCadPos& p : {s.P1, s.P2}) {
                        EXPECT_GE(p.Y, -1.0);
                        EXPECT_LE(p.Y, 4.0);
                    }
            }
            x += font->GetTextWidth(QString(ch), 2.5, 1);
        }
        // The whole text at once measures the sum of its characters.
        EXPECT_NEAR(font->GetTextWidth(text, 2.5, 1), x, 1e-9);
        TNullPen measure;
        measure.ResetExtents(false);
        font->DrawText(text, measure, TCadPos{0, 0}, 0, 2.5, 1, 0, TCadFont::taLeft);
        EXPECT_GT(measure.Extents().Right, 0.9 * x);
        EXPECT_LE(measure.Extents().Right, x);
        EXPECT_NEAR(measure.Extents().Top, 2.5 + 0.1, 0.7); // capitals and accents
    }
}
