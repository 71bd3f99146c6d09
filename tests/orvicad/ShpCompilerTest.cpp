// The SHP font compiler: number parsing, the file layout, every command and the damaged files.
#include "orvicad/core/CadErrors.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/symbology/CadFont.h"
#include "orvicad/symbology/QocShpCompiler.h"
#include "qfc/Exception.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using testsupport::ErrorOf;

namespace {

const std::string kStructure = "Структура Shp файла повреждена.";
const std::string kFontStructure = "Структура шайла шрифта повреждена.";
const std::string kNotAFont = "Файл не является Unicode или Ansi шрифтом.";

// Writes Text (UTF-8, which is ASCII here) as <dir>/<name> and returns the path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(text);
    return path;
}

// A Unicode font "T" with capital height 10 and the given shape text.
QByteArray Unifont(const QByteArray& shapes) {
    return "*UNIFONT,6,T\n10,2,0,0,0,0\n" + shapes;
}

struct Compiled {
    std::unique_ptr<TCadFont> Font = std::make_unique<TCadFont>();
    std::string Error;
};

Compiled Compile(const QByteArray& text) {
    QTemporaryDir dir;
    Compiled c;
    const QString path = WriteFile(dir, QStringLiteral("font.shp"), text);
    c.Error = ErrorOf([&] { c.Font->LoadFromFile(path); });
    return c;
}

std::vector<TShapePoint> Points(const TShape* shape, int32_t polyline) {
    std::vector<TShapePoint> out;
    const TShapePointArray* p = shape->GetPolyline(polyline);
    for (int32_t i = 0; i < p->RowCount(); ++i)
        out.push_back(p->GetPoint(i));
    return out;
}

void ExpectPoint(const TShapePoint& p, double x, double y, double bulge) {
    EXPECT_NEAR(p.X, x, 1e-9);
    EXPECT_NEAR(p.Y, y, 1e-9);
    EXPECT_NEAR(p.Bulge, bulge, 1e-9);
}

} // namespace

TEST(ShpCompiler, ParseNumber) {
    const struct {
        const char* Text;
        int32_t Value;
    } table[] = {
        {"012", 18}, {"12", 12}, {"-010", -16}, {"+7", 7}, {"0", 0}, {"0FF", 255}, {"-043", -67},
        {"1A", 20}, // decimal digits may be any hexadecimal digit
        {"07FFFFFFF", 2147483647}, {"-080000000", INT32_MIN},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TShpCompiler::ParseNumber(QString::fromLatin1(c.Text)), c.Value);
    }
    for (const char* bad : {"", "-", "+", "0a", "1G", "12 ", " 12", "080000000", "99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ErrorOf([&] { TShpCompiler::ParseNumber(QString::fromLatin1(bad)); }), kStructure);
    }
}

TEST(ShpCompiler, TextOperations) {
    EXPECT_EQ(TShpCompiler::SplitText(QStringLiteral("a,,b,"), u','), (QStringList{"a", "", "b", ""}));
    EXPECT_EQ(TShpCompiler::SplitText(QString(), u','), (QStringList{""}));
    EXPECT_EQ(TShpCompiler::StripChar(QStringLiteral("  ((2)( "), u'('), QStringLiteral("2)"));
    EXPECT_EQ(TShpCompiler::StripChar(QStringLiteral("-3))"), u')'), QStringLiteral("-3"));
    EXPECT_EQ(TShpCompiler::StripChar(QStringLiteral("***"), u'*'), QString());
    EXPECT_EQ(TShpCompiler::HexDigit(u'F'), 15);
    EXPECT_EQ(ErrorOf([] { TShpCompiler::HexDigit(u'f'); }), kStructure);
    EXPECT_EQ(TShpCompiler::AnsiToUnicode(0xC0), 0x410); // windows-1251 А
    EXPECT_EQ(TShpCompiler::AnsiToUnicode('A'), 'A');
}

TEST(ShpCompiler, SampleFont) {
    const Compiled c = Compile("; a comment\n\n*UNIFONT,6,Sample font\n8,2,0,0,0,0\n*00041,4,ka\n014,030,0\n");
    ASSERT_EQ(c.Error, "<no exception>");
    EXPECT_EQ(c.Font->Above(), 8);
    EXPECT_EQ(c.Font->Name(), QStringLiteral("font"));
    const TShape* a = c.Font->GetShape(65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Code(), 65);
    ASSERT_EQ(a->PolylineCount(), 1);
    const auto pts = Points(a, 0);
    ASSERT_EQ(pts.size(), 3u);
    ExpectPoint(pts[0], 0, 0, 0);
    ExpectPoint(pts[1], 0, 1, 0);
    ExpectPoint(pts[2], 3, 1, 0);
    EXPECT_EQ(a->AdvanceX(), 3);
    EXPECT_EQ(a->AdvanceY(), 1);
    EXPECT_EQ(a->EndScale(), 1.0);
    EXPECT_EQ(c.Font->Count(), 66);
}

TEST(ShpCompiler, AnsiFontMapsCodesThroughTheCodePage) {
    const Compiled c = Compile("*0,4,ansi\n10,2,0,0\n*192,2\n040,0\n*065,2,A\n020,0\n");
    ASSERT_EQ(c.Error, "<no exception>");
    EXPECT_NE(c.Font->GetShape(0x410), nullptr);   // 192 is the Cyrillic capital A in windows-1251
    EXPECT_NE(c.Font->GetShape(0x65), nullptr);    // "065" is hexadecimal
    EXPECT_EQ(c.Font->GetShape(192), nullptr);
}

TEST(ShpCompiler, PenUpAndDown) {
    // Pen up, a vector, pen down, a vector: the first moves, the second starts a polyline there.
    const Compiled c = Compile(Unifont("*00041,7\n02,020,01,040,0\n"));
    ASSERT_EQ(c.Error, "<no exception>");
    const TShape* a = c.Font->GetShape(65);
    ASSERT_EQ(a->PolylineCount(), 1);
    const auto pts = Points(a, 0);
    ASSERT_EQ(pts.size(), 2u);
    ExpectPoint(pts[0], 2, 0, 0);
    ExpectPoint(pts[1], 6, 0, 0); // 0x40: length 4, direction 0
}

TEST(ShpCompiler, VectorsAndParentheses) {
    // "(2" and "-3)" are 2 and -3: parentheses are only stripped. Code 9 runs to (0,0).
    const Compiled c = Compile(Unifont("*00041,14\n08,(2,-3),09,(1,1),(-1,0),(0,0),024,0\n"));
    ASSERT_EQ(c.Error, "<no exception>");
    const auto pts = Points(c.Font->GetShape(65), 0);
    ASSERT_EQ(pts.size(), 5u);
    ExpectPoint(pts[1], 2, -3, 0);
    ExpectPoint(pts[2], 3, -2, 0);
    ExpectPoint(pts[3], 2, -2, 0);
    ExpectPoint(pts[4], 2, 0, 0); // 0x24: length 2, direction 4 (up)
}

TEST(ShpCompiler, VectorByteDirections) {
    // Length 2 in each of the 16 directions, one shape each.
    const double expected[16][2] = {{2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {-1, 2}, {-2, 2}, {-2, 1},
                                    {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {2, -1}};
    QByteArray shapes;
    const char* hex = "0123456789ABCDEF";
    for (int d = 0; d < 16; ++d)
        shapes += QByteArray("*0") + QByteArray::number(0x100 + d, 16).toUpper() + ",2\n02" + hex[d] + ",0\n";
    const Compiled c = Compile(Unifont(shapes));
    ASSERT_EQ(c.Error, "<no exception>");
    for (int d = 0; d < 16; ++d) {
        SCOPED_TRACE(d);
        const auto pts = Points(c.Font->GetShape(0x100 + d), 0);
        ASSERT_EQ(pts.size(), 2u);
        ExpectPoint(pts[1], expected[d][0], expected[d][1], 0);
    }
}

TEST(ShpCompiler, ScaleStackAndSkip) {
    // Scale x4 / 2, push, a vector, pop (back to the start, the polyline ends), skip one vector, a vector.
    const Compiled c = Compile(Unifont("*00041,13\n04,4,03,2,05,010,06,0E,040,024,0\n"));
    ASSERT_EQ(c.Error, "<no exception>");
    const TShape* a = c.Font->GetShape(65);
    ASSERT_EQ(a->PolylineCount(), 2);
    const auto first = Points(a, 0);
    ASSERT_EQ(first.size(), 2u);
    ExpectPoint(first[1], 2, 0, 0);
    const auto second = Points(a, 1);
    ASSERT_EQ(second.size(), 2u);
    ExpectPoint(second[0], 0, 0, 0);
    ExpectPoint(second[1], 0, 4, 0); // the skipped vector 040 moved nothing
    EXPECT_EQ(a->EndScale(), 2.0);
}

TEST(ShpCompiler, Arcs) {
    // Octant arc: radius 2 from octant 4 through 3 octants clockwise (-043).
    Compiled c = Compile(Unifont("*00041,4\n0A,2,-043,0\n"));
    ASSERT_EQ(c.Error, "<no exception>");
    auto pts = Points(c.Font->GetShape(65), 0);
    ASSERT_EQ(pts.size(), 2u);
    ExpectPoint(pts[0], 0, 0, -std::tan(3 * std::numbers::pi / 16));
    ExpectPoint(pts[1], 2 + std::sqrt(2.0), std::sqrt(2.0), 0);

    // A full circle (octant count 0): two half circles.
    c = Compile(Unifont("*00041,4\n0A,1,010,0\n"));
    ASSERT_EQ(c.Error, "<no exception>");
    pts = Points(c.Font->GetShape(65), 0);
    ASSERT_EQ(pts.size(), 3u);
    ExpectPoint(pts[0], 0, 0, 1);
    // Starting at octant 1 (45 degrees): the centre lies down-left, the opposite point beyond it.
    ExpectPoint(pts[1], -std::sqrt(2.0), -std::sqrt(2.0), 1);
    ExpectPoint(pts[2], 0, 0, 0);

    // Fractional arc: radius 256 + 0, from octant 0 plus 128/256 of an octant, two octants
    // counter-clockwise plus nothing.
    c = Compile(Unifont("*00041,7\n0B,080,0,1,0,002,0\n"));
    ASSERT_EQ(c.Error, "<no exception>");
    pts = Points(c.Font->GetShape(65), 0);
    ASSERT_EQ(pts.size(), 2u);
    const double s = std::numbers::pi / 8, e = std::numbers::pi / 2, r = 256;
    ExpectPoint(pts[0], 0, 0, std::tan((e - s) / 4));
    EXPECT_NEAR(pts[1].X, r * (std::cos(e) - std::cos(s)), 1e-9);
    EXPECT_NEAR(pts[1].Y, r * (std::sin(e) - std::sin(s)), 1e-9);

    // The lowest int32 as the octant value of either arc code: octant 0, no octants, a full circle.
    for (const QByteArray& shape :
         {QByteArray("*00041,4\n0A,1,-080000000,0\n"), QByteArray("*00041,7\n0B,0,0,0,1,-080000000,0\n")}) {
        c = Compile(Unifont(shape));
        ASSERT_EQ(c.Error, "<no exception>") << shape.constData();
        EXPECT_EQ(Points(c.Font->GetShape(65), 0).size(), 3u) << shape.constData();
    }

    // Bulge arcs: code 12 and the list of code 13 (bulge / 127).
    c = Compile(Unifont("*00041,12\n0C,(2,0,127),0D,(0,2,-127),(2,0,0),(0,0),0\n"));
    ASSERT_EQ(c.Error, "<no exception>");
    pts = Points(c.Font->GetShape(65), 0);
    ASSERT_EQ(pts.size(), 4u);
    ExpectPoint(pts[0], 0, 0, 1);
    ExpectPoint(pts[1], 2, 0, -1);
    ExpectPoint(pts[2], 2, 2, 0);
    ExpectPoint(pts[3], 4, 2, 0);
}

TEST(ShpCompiler, Subshapes) {
    // Shape B draws A's stroke with its own state, then goes on.
    Compiled c = Compile(Unifont("*00041,2\n040,0\n*00042,4\n07,041,020,0\n"));
    ASSERT_EQ(c.Error, "<no exception>");
    const auto pts = Points(c.Font->GetShape(66), 0);
    ASSERT_EQ(pts.size(), 3u);
    ExpectPoint(pts[1], 4, 0, 0);
    ExpectPoint(pts[2], 6, 0, 0);
    // A missing subshape draws nothing.
    c = Compile(Unifont("*00042,4\n07,043,020,0\n"));
    EXPECT_EQ(c.Error, "<no exception>");
    // A subshape that leads back to itself is a damaged file, not a hang.
    c = Compile(Unifont("*00041,3\n07,042,0\n*00042,3\n07,041,0\n"));
    EXPECT_EQ(c.Error, kStructure);
}

TEST(ShpCompiler, SubshapesThatFanOutBeyondTheRunBudgetAreADamagedFile) {
    // Levels shapes from "A" on, each calling the next one twice; the last draws one stroke. The first
    // shape runs about 2^Levels values: 10 levels compile, 24 levels (sixteen million calls) are refused
    // at once instead of taking seconds and gigabytes.
    auto fanOut = [](int levels) {
        QByteArray shapes;
        for (int i = 0; i + 1 < levels; ++i)
            shapes += QByteArray("*0") + QByteArray::number(0x41 + i, 16).toUpper() + ",5\n07,0" +
                      QByteArray::number(0x42 + i, 16).toUpper() + ",07,0" +
                      QByteArray::number(0x42 + i, 16).toUpper() + ",0\n";
        shapes += QByteArray("*0") + QByteArray::number(0x41 + levels - 1, 16).toUpper() + ",2\n020,0\n";
        return Unifont(shapes);
    };
    Compiled c = Compile(fanOut(10));
    ASSERT_EQ(c.Error, "<no exception>");
    EXPECT_EQ(Points(c.Font->GetShape(0x41), 0).size(), 513u); // 512 strokes in one polyline
    c = Compile(fanOut(24));
    EXPECT_EQ(c.Error, kStructure);
    // 13 levels stay far inside the font's allowance, but one shape of tens of thousands of values,
    // drawn for every character of a text, is refused too.
    c = Compile(fanOut(13));
    EXPECT_EQ(c.Error, kStructure);
}

TEST(ShpCompiler, LaterDefinitionReplacesEarlier) {
    const Compiled c = Compile(Unifont("*00041,2\n040,0\n*00041,2\n020,0\n"));
    ASSERT_EQ(c.Error, "<no exception>");
    ExpectPoint(Points(c.Font->GetShape(65), 0)[1], 2, 0, 0); // 0x20, not 0x40
}

TEST(ShpCompiler, DefinitionEndsAtItsCountOrAtALineEndingInZero) {
    // Exactly two values: the next line is the next definition even without a closing 0.
    Compiled c = Compile(Unifont("*00041,2\n040,020\n*00042,2\n040,0\n"));
    ASSERT_EQ(c.Error, "<no exception>");
    EXPECT_NE(c.Font->GetShape(66), nullptr);
    EXPECT_EQ(Points(c.Font->GetShape(65), 0).size(), 3u);
    // A count larger than the values: the line ending in 0 ends the definition.
    c = Compile(Unifont("*00041,99\n040,\n020,0\n*00042,2\n040,0\n"));
    ASSERT_EQ(c.Error, "<no exception>");
    EXPECT_EQ(Points(c.Font->GetShape(65), 0).size(), 3u);
    EXPECT_NE(c.Font->GetShape(66), nullptr);
}

TEST(ShpCompiler, Errors) {
    const struct {
        const char* Name;
        QByteArray Text;
        std::string Error;
    } cases[] = {
        {"only comments", "; nothing\n\n  ;more\n", kFontStructure},
        {"empty file", "", kFontStructure},
        {"header with two fields", "*UNIFONT,6\n10\n", kFontStructure},
        {"other header", "*BIGFONT,1,2\n10\n", kNotAFont},
        {"shape line as header", "00041,2\n10\n", kNotAFont},
        {"lower-case digit", Unifont("*00041,2\n0a,0\n"), kStructure},
        {"letter in a value", Unifont("*00041,2\n0G,0\n"), kStructure},
        {"missing arguments", Unifont("*00041,2\n08,1\n"), kStructure},
        {"code 9 without its end", Unifont("*00041,4\n09,1,1,2\n"), kStructure},
        {"division by zero", Unifont("*00041,3\n03,0,0\n"), "Floating point division by zero"},
        {"capital height not a number", "*UNIFONT,6,T\nten,2\n", "'ten' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Compile(c.Text).Error, c.Error);
    }
}

TEST(ShpCompiler, ShapesOutOfRangeAreSkippedAndAnEndInsideAShapeKeepsTheShapesBefore) {
    // Out-of-range numbers: the shape (with its byte lines) is left out, the next one still compiles.
    const struct {
        const char* Name;
        QByteArray Text;
        int32_t Kept;
    } cases[] = {
        {"beyond 16 bits", Unifont("*010000,2\n040,0\n*00041,2\n040,0\n"), 65},
        {"negative", Unifont("*-5,2\n040,0\n*00041,2\n040,0\n"), 65},
        {"ANSI beyond a byte", "*0,4,a\n10\n*0100,2\n040,0\n*041,2\n040,0\n", 65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Compiled compiled = Compile(c.Text);
        EXPECT_EQ(compiled.Error, "<no exception>");
        ASSERT_NE(compiled.Font->GetShape(c.Kept), nullptr);
        EXPECT_EQ(compiled.Font->GetShape(c.Kept)->PolylineCount(), 1);
    }
    const Compiled truncated = Compile(Unifont("*00041,2\n040,0\n*00042,5\n040,020\n"));
    EXPECT_EQ(truncated.Error, "<no exception>");
    EXPECT_NE(truncated.Font->GetShape(65), nullptr);
    EXPECT_EQ(truncated.Font->GetShape(66), nullptr);
}

TEST(ShpCompiler, BadNumbersInADefinitionLineGiveZero) {
    // A bad shape number gives code 0 and a bad byte count 0 values; neither is an error.
    const Compiled c = Compile(Unifont("*0x1,2\n040,0\n*00042,many\n"));
    EXPECT_EQ(c.Error, "<no exception>");
    EXPECT_NE(c.Font->GetShape(0), nullptr);
    EXPECT_NE(c.Font->GetShape(66), nullptr);
    EXPECT_EQ(c.Font->GetShape(66)->PolylineCount(), 0);
}

TEST(ShpCompiler, MissingFile) {
    QTemporaryDir dir;
    TCadFont font;
    font.AddShape(65);
    EXPECT_EQ(ErrorOf([&] { font.LoadFromFile(dir.filePath("none.shp")); }),
              orvicadmsg::ShpFileMissing().toStdString());
    EXPECT_EQ(font.Count(), 66); // refused before anything was touched
    // The compiler itself leaves the font empty without an error.
    TShpCompiler compiler;
    compiler.Compile(font, dir.filePath("none.shp"));
    EXPECT_EQ(font.Count(), 0);
}

TEST(ShpCompiler, FontKeepsWhatWasMadeBeforeAnError) {
    const Compiled c = Compile(Unifont("*00041,2\n040,0\n*00042,3\n03,0,0\n*00043,2\n040,0\n"));
    EXPECT_EQ(c.Error, "Floating point division by zero");
    EXPECT_NE(c.Font->GetShape(65), nullptr);
    EXPECT_EQ(c.Font->GetShape(67), nullptr);
}
