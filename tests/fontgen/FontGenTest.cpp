// The font generator: every glyph it maps is checked against a committed signature of its strokes, so
// a letter taken from the wrong source glyph (two letters swapped in a table, a wrong Hershey
// character) fails; ROMAND's Cyrillic is in the style of its Latin; and the generated ROMAND is drawn
// to a picture a person can look at.
#include "Faces.h"

#include "orvicad/RecordingPen.h"
#include "orvicad/symbology/CadFont.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using fontgen::Glyph;
using GlyphMap = std::map<char32_t, Glyph>;

namespace {

const std::string HersheyDir = VELTA_HERSHEY_FONTS_DIR;

// Strokes, points, the box of the strokes, the side bearings and an FNV-1a hash of every stroke's
// points (in half units, the generator's finest step), e.g. "3 6 -7 -12 7 9 -11 11 5f3c09a2".
QString Signature(const Glyph& g) {
    uint32_t hash = 2166136261u;
    auto mix = [&](long v) {
        for (int i = 0; i < 4; ++i) {
            hash ^= uint32_t((v >> (8 * i)) & 0xFF);
            hash *= 16777619u;
        }
    };
    size_t points = 0;
    for (const fontgen::Stroke& s : g.strokes) {
        mix(0x7FFF); // stroke separator
        for (const fontgen::Pt& p : s) {
            mix(std::lround(p.x * 2));
            mix(std::lround(p.y * 2));
            ++points;
        }
    }
    double x0, y0, x1, y1;
    fontgen::StrokeBounds(g, x0, y0, x1, y1);
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
        .arg(g.strokes.size())
        .arg(points)
        .arg(x0)
        .arg(y0)
        .arg(x1)
        .arg(y1)
        .arg(g.left)
        .arg(g.right)
        .arg(hash, 8, 16, QLatin1Char('0'));
}

// A handful of Latin letters and digits, every Cyrillic letter and the symbols, in both fonts.
std::vector<char32_t> SignedCodes() {
    std::vector<char32_t> codes;
    for (char32_t c : {U'A', U'B', U'O', U'a', U'g', U'1', U'5', U'?', U'%', U'^'})
        codes.push_back(c);
    for (char32_t c = 0x410; c <= 0x44F; ++c)
        codes.push_back(c);
    for (char32_t c : {U'Ё', U'ё', U'°', U'±', U'×', U'‰', U'⌀', U'∅', U'Ø', U'№', U'²', U'³'})
        codes.push_back(c);
    return codes;
}

// One line per font and code: "ROMAND U+0410 <signature>".
QStringList SignatureLines() {
    const std::pair<const char*, GlyphMap> fonts[] = {{"TXT", fontgen::MakeTxt(HersheyDir)},
                                                      {"ROMAND", fontgen::MakeRomand(HersheyDir)}};
    QStringList lines;
    for (const auto& [name, glyphs] : fonts)
        for (char32_t code : SignedCodes()) {
            const auto it = glyphs.find(code);
            const QString signature = it == glyphs.end() ? QStringLiteral("missing") : Signature(it->second);
            lines << QStringLiteral("%1 U+%2 %3")
                         .arg(QString::fromLatin1(name))
                         .arg(uint32_t(code), 4, 16, QLatin1Char('0'))
                         .arg(signature)
                         .toUpper();
        }
    return lines;
}

QString FixturePath() {
    return QStringLiteral(VELTA_TEST_SOURCE_DIR_FOR_FONTGEN "/fontgen/glyph-signatures.txt");
}

} // namespace

TEST(FontGenerator, EveryMappedGlyphMatchesItsCommittedSignature) {
    const QStringList actual = SignatureLines();
    QFile file(FixturePath());
    // VELTA_UPDATE_FIXTURES=1 rewrites the signatures after a deliberate change of the glyphs.
    if (qEnvironmentVariable("VELTA_UPDATE_FIXTURES") == QLatin1String("1")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((actual.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1());
        file.close();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << FixturePath().toStdString();
    const QStringList expected =
        QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i].toStdString(), expected[i].toStdString());
}

// ROMAND's Cyrillic is the duplex sans-serif of its Latin: a letter shaped like a Latin one is that
// duplex Latin glyph, every other letter is the TXT letter with each stroke doubled.
TEST(FontGenerator, RomandCyrillicIsInTheStyleOfItsLatin) {
    const GlyphMap txt = fontgen::MakeTxt(HersheyDir);
    const GlyphMap romand = fontgen::MakeRomand(HersheyDir);
    std::map<char32_t, char> twins(fontgen::CyrillicLatinTwins().begin(),
                                   fontgen::CyrillicLatinTwins().end());
    auto same = [](const Glyph& a, const Glyph& b) { return Signature(a) == Signature(b); };
    for (char32_t code = 0x410; code <= 0x44F; ++code) {
        SCOPED_TRACE(QString(QChar(char16_t(code))).toStdString());
        const Glyph& r = romand.at(code);
        if (twins.count(code)) {
            EXPECT_TRUE(same(r, romand.at(char32_t(twins[code]))));
            continue;
        }
        const Glyph& t = txt.at(code);
        ASSERT_EQ(r.strokes.size(), 2 * t.strokes.size());
        Glyph firstHalf = r;
        firstHalf.strokes.resize(t.strokes.size());
        EXPECT_TRUE(same(firstHalf, t));
    }
}

// "АБВ abc Ø1.5" and the whole alphabet in the generated ROMAND (and TXT beneath each line), drawn
// through the font's own layout into a picture kept as a test artefact (build tree,
// tests/fontgen/artefacts/romand-sample.png).
TEST(FontGenerator, GeneratedRomandIsDrawnToAPicture) {
    const QStringList lines = {QString::fromUtf8("АБВ abc Ø1.5 Труба №3, 2‰"),
                               QString::fromUtf8("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"),
                               QString::fromUtf8("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")};
    std::map<QString, std::unique_ptr<TCadFont>> fonts;
    for (const char* name : {"ROMAND", "TXT"}) {
        auto font = std::make_unique<TCadFont>();
        font->LoadFromFile(QStringLiteral(VELTA_FONTS_DIR "/") + QString::fromLatin1(name) + ".shp");
        fonts[QString::fromLatin1(name)] = std::move(font);
    }
    const double scale = 3.0; // pixels per drawing unit; texts 10 units high
    QImage image(1100, 40 + 2 * 45 * int(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.0));
    double baseline = 45;
    for (const QString& text : lines)
        for (const char* name : {"ROMAND", "TXT"}) {
            orvicadtest::TRecordingPen pen;
            fonts[QString::fromLatin1(name)]->DrawText(text, pen, TCadPos{0, 0}, 0, 10, 1, 0,
                                                       TCadFont::taLeft);
            ASSERT_FALSE(pen.Segments.empty()) << name;
            // Y runs up in the drawing and down in the picture.
            for (const auto& s : pen.Segments)
                painter.drawLine(QPointF(10 + scale * s.P1.X, baseline - scale * s.P1.Y),
                                 QPointF(10 + scale * s.P2.X, baseline - scale * s.P2.Y));
            baseline += 45;
        }
    painter.end();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(VELTA_ARTEFACT_DIR)));
    const QString path = QStringLiteral(VELTA_ARTEFACT_DIR "/romand-sample.png");
    ASSERT_TRUE(image.save(path));
    std::printf("picture: %s\n", qPrintable(path));
}
