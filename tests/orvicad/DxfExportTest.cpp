/*
 * Checks DXF output on three levels: the bytes a TDxfWriter produces, the mapping of names and
 * characters, and the complete file a drawing exports. Writer tests call the writer directly and
 * must close it before reading, since the file appears only then. Drawing tests put a simple point
 * entity into blocks or model space, run ExportDxf and look at pairs, raw bytes or the summary
 * that ezdxf gives. The file tests make an export fail and verify that an earlier file survives
 * and nothing partial stays behind. The elevation switch, the font manager and the warning handler
 * outlive a single test, so tests that change them put them back.
 */
#include "support/DxfTestSupport.h"

#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DxfFiles.h"
#include "orvicad/symbology/FontManager.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/QfcConsts.h"

#include "support/TestSupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

using dxftest::FixturePath;
using dxftest::ReadBytes;
using testsupport::ErrorOf;

namespace {

// Restores the process-wide elevation switch.
struct TElevationGuard {
    // The value is taken when the guard is constructed, so the guard has to exist before a test
    // touches the switch. As a fixture member it does, and it also restores the switch when an
    // assertion ends the test early.
    bool Saved = ExportElevation;
    ~TElevationGuard() { ExportElevation = Saved; }
};

// A point entity of the tests' own (the drawing's entity classes are not needed for the header rules).
// With Fail set it has no DXF form, as an entity class that never learnt to write itself.
class TDxfTestPoint : public TEntity {
public:
    int32_t GetTypeCode() const override { return 2; }
    int32_t GetGripCount() const override { return 1; }
    TVec3 GetGripPoint(int32_t) const override { return Point; }
    void Draw(const TPaint&) override {}
    // Gives a fresh point: neither the coordinates nor the Fail mark are carried over.
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TDxfTestPoint>(); }
    void MoveGrip(int32_t, const TVec3&, double, double) override {}
    void WriteDxf(TDxfWriter& writer) override {
        // The base class raises EAbstractError, so nothing below runs and the error travels up
        // through the export.
        if (Fail)
            TEntity::WriteDxf(writer);
        // The header comes before the entity's own data. It writes the type name and the layer,
        // then a line type and a colour if the entity has its own.
        WriteDxfHeader(writer, QStringLiteral("POINT"));
        // One call writes three groups, 10, 20 and 30. A coordinate that is not a number cannot be
        // written; an export then leaves the point out with a warning.
        writer.WritePoint3(10, Point);
    }

    TVec3 Point;
    bool Fail = false;
};

// The pairs of a file as "code|value" lines, for readable comparisons.
QStringList Pairs(const QByteArray& bytes) {
    const QStringList lines = AnsiToUnicode(bytes).split(QStringLiteral("\r\n"));
    QStringList pairs;
    // The step of two keeps code and value together. The empty string after the last line break
    // has no partner and is dropped.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        pairs << lines[i] + QLatin1Char('|') + lines[i + 1];
    return pairs;
}

// For tests that drive a TDxfWriter without a drawing. The guard member puts the elevation switch
// back after each of them.
class DxfWriterTest : public ::testing::Test {
protected:
    QString Path() const { return FDir.filePath(QStringLiteral("out.dxf")); }
    // What the writer wrote before its end of file.
    QByteArray Written(TDxfWriter& writer) {
        // Closing comes first: it adds the end of file and puts the file in place, and before it
        // there is nothing to read.
        writer.Close();
        QByteArray bytes = ReadBytes(Path());
        const QByteArray eof("  0\r\nEOF\r\n");
        EXPECT_TRUE(bytes.endsWith(eof));
        bytes.chop(eof.size());
        return bytes;
    }

    QTemporaryDir FDir;
    TElevationGuard FElevation;
};

// Codes are padded to three columns and integers to six, both to the right. Longer ones, such as
// 1071 and 123456789, are written in full and never cut.
TEST_F(DxfWriterTest, GroupCodesIntegersAndRealsHaveTheirFixedLayout) {
    TDxfWriter writer(Path());
    EXPECT_EQ(writer.Decimals(), 3);
    writer.WriteInt(0, 1);
    writer.WriteInt(70, -12);
    writer.WriteInt(1071, 123456789);
    writer.WriteFloat(40, 2);
    writer.WriteFloat(41, 1.5);
    writer.WriteFloat(42, -0.25);
    // Rounds to zero at three decimals and must come out as 0.000, without a minus sign left over.
    writer.WriteFloat(43, -0.0004);
    writer.WriteFloat(44, 1e-20);
    // Changes the layout for the numbers that follow; those already written keep their three
    // decimals.
    writer.SetDecimals(12);
    writer.WriteFloat(10, 2);
    writer.WriteFloat(20, 1.0 / 3.0);
    writer.WriteFloat(30, -123456.789);
    EXPECT_EQ(Written(writer), QByteArray("  0\r\n     1\r\n"
                                          " 70\r\n   -12\r\n"
                                          "1071\r\n123456789\r\n"
                                          " 40\r\n2.000\r\n"
                                          " 41\r\n1.500\r\n"
                                          " 42\r\n-0.250\r\n"
                                          " 43\r\n0.000\r\n"
                                          " 44\r\n0.000\r\n"
                                          " 10\r\n2.000000000000\r\n"
                                          " 20\r\n0.333333333333\r\n"
                                          " 30\r\n-123456.789000000000\r\n"));
}

// Plain text of 1 to 9 characters with one character that must be escaped or encoded (or a printable
// neighbour of those) at every place: the same bytes as escaping and encoding the text on its own.
TEST_F(DxfWriterTest, EveryCharacterOfAStringIsEscapedWhereverItStands) {
    // Chosen at the borders of the rules: 0x1F is the last control character before the blank, and
    // ] and _ stand on either side of the caret. U+2300 and U+FF5E are outside code page 1251,
    // while Я is inside it.
    const char16_t odd[] = {u'^', u'\x1f', u'\0', u'\x7f', u'\x80', u'Я', u'\u2300', u' ', u'_', u']', u'\uff5e'};
    QByteArray expected;
    TDxfWriter writer(Path());
    // Lengths 1 to 9 give 45 pairs of length and place, and with 11 characters each that makes 495
    // strings in one file.
    for (int32_t length = 1; length <= 9; ++length)
        for (int32_t place = 0; place < length; ++place)
            for (const char16_t c : odd) {
                QString text = QStringLiteral("ABCDEFGHI").left(length);
                text[place] = QChar(c);
                writer.WriteString(1, text);
                // Escaping comes before encoding. The expectation uses the two public functions,
                // so this proves that WriteString agrees with them; the literal bytes are pinned
                // down in the next test.
                expected += "  1\r\n" + DxfEncode(DxfEscape(text)) + "\r\n";
            }
    EXPECT_EQ(Written(writer), expected);
}

TEST_F(DxfWriterTest, StringsAreWindows1251AndCannotBreakTheStructure) {
    TDxfWriter writer(Path());
    writer.WriteString(1, QStringLiteral("Труба d=1,5 м"));
    // Written raw, this value would end its line, open a new group and close the file early. Each
    // control character becomes a caret and the character 0x40 above it: 0x0D turns into ^M and
    // 0x0A into ^J.
    writer.WriteString(1, QStringLiteral("a\r\n  0\r\nEOF"));
    // The caret introduces an escape, so a real one is written as a caret and a blank to keep the
    // two apart.
    writer.WriteString(1, QStringLiteral("x^y\tz"));
    writer.WriteString(1, QString(QChar(0)) + QStringLiteral("\x1f"));
    // An empty value still takes up a line of its own. Without it the next code would be read as
    // this value, and all later pairs would shift.
    writer.WriteString(4, QString());
    const QByteArray expected = "  1\r\n" + QByteArray("\xD2\xF0\xF3\xE1\xE0 d=1,5 \xEC") + "\r\n" +
                                "  1\r\na^M^J  0^M^JEOF\r\n" + "  1\r\nx^ y^Iz\r\n" + "  1\r\n^@^_\r\n" +
                                "  4\r\n\r\n";
    EXPECT_EQ(Written(writer), expected);
}

TEST_F(DxfWriterTest, PointsBlocksTablesAndLayers) {
    ExportElevation = true;
    TDxfWriter writer(Path());
    writer.WritePoint(10, 1, 2, 3);
    // The writer looks at the switch for each point: the first keeps its Z of 3, and this one
    // writes 0.000 in place of 6.
    ExportElevation = false;
    writer.WritePoint(11, 4, 5, 6);
    // The leading asterisk marks an anonymous block, which sets 70 to 1; the plain name below
    // gives 0.
    writer.BeginBlock(QStringLiteral("*U1"));
    writer.EndBlock();
    // Left open on purpose of the comparison: the writer adds no ENDBLK of its own, and the table
    // follows straight after the block's base point.
    writer.BeginBlock(QStringLiteral("A"));
    // The count goes into the 70 pair as given. One layer follows although 2 is announced, and the
    // writer does not compare them.
    writer.BeginTable(QStringLiteral("LAYER"), 2);
    writer.WriteLayer(QStringLiteral("L"), QStringLiteral("DASH"), -3, 4);
    writer.EndTable();
    TDoubleArray pattern;
    pattern.AddValue(5);
    pattern.AddValue(-2.5);
    pattern.AddValue(0);
    // The total length in pair 40 adds the sizes without their signs: 5 + 2.5 + 0 = 7.5. The signs
    // stay in the 49 pairs, where a negative value is a gap and zero is a dot.
    writer.WriteLineType(QStringLiteral("DASH"), QStringLiteral("__ . __"), pattern);
    EXPECT_EQ(Pairs(Written(writer)),
              (QStringList{
                  " 10|1.000",  " 20|2.000",  " 30|3.000",                             //
                  " 11|4.000",  " 21|5.000",  " 31|0.000",                             //
                  "  0|BLOCK",  "  8|0",      "  2|*U1",    " 70|     1",              //
                  " 10|0.000",  " 20|0.000",  " 30|0.000",  "  0|ENDBLK",              //
                  "  0|BLOCK",  "  8|0",      "  2|A",      " 70|     0",              //
                  " 10|0.000",  " 20|0.000",  " 30|0.000",                             //
                  "  0|TABLE",  "  2|LAYER",  " 70|     2",                            //
                  "  0|LAYER",  "  2|L",      " 70|     4", " 62|    -3",  "  6|DASH", //
                  "  0|ENDTAB",                                                        //
                  "  0|LTYPE",  "  2|DASH",   " 70|     0", "  3|__ . __",             //
                  " 72|    65", " 73|     3", " 40|7.500",                             //
                  " 49|5.000",  " 49|-2.500", " 49|0.000",
              }));
}

// NaN and infinity have no numeric form in DXF, so the writer raises an error instead of putting a
// word where a number belongs.
TEST_F(DxfWriterTest, AValueNoReaderCouldTakeBackIsRefused) {
    TDxfWriter writer(Path());
    EXPECT_THROW(writer.WriteFloat(10, std::numeric_limits<double>::quiet_NaN()), EConvertError);
    EXPECT_THROW(writer.WriteFloat(10, std::numeric_limits<double>::infinity()), EConvertError);
}

TEST(DxfNameTest, BlockAndLayerNames) {
    // Names are put in capitals, and a character outside the permitted set becomes one underscore
    // each, which keeps the length. In "ёжик.№1" that happens to the ё, the dot and the number
    // sign, giving "_ЖИК__1".
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"мой блок", "МОЙ_БЛОК"},
        {"*Abc-1$_z", "*ABC-1$_Z"},
        {"ёжик.№1", "_ЖИК__1"},
        {"a/b\\c\r\n", "A_B_C__"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DxfName(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
    // The milder mapping, as seen on layer names: case is kept and each space is replaced singly,
    // so two spaces give two underscores.
    EXPECT_EQ(SpacesToUnderscores(QStringLiteral("Слой  оси a")), QStringLiteral("Слой__оси_a"));
}

// --- the drawing's export

class DxfExportTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // These tests need real fonts, because the exported style names the font file it resolves
        // to.
        ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
        FDrawing.Clear();
    }
    // Takes the font folder away again, so that tests running later do not find its fonts.
    void TearDown() override { ResetFontManager(QString()); }
    QString Path(const QString& name = QStringLiteral("out.dxf")) const { return FDir.filePath(name); }

    // Hands the point to the block and returns the same pointer, so that a test can still set its
    // colour, line type or layer. The caller must not delete it.
    TDxfTestPoint* AddPoint(TDwgBlock* block, const TVec3& p) {
        auto* point = new TDxfTestPoint;
        point->Point = p;
        block->AddEntity(point);
        return point;
    }

    QTemporaryDir FDir;
    TElevationGuard FElevation;
    TDrawing FDrawing;
};

// Runs each test twice. Russian uses a decimal comma, which must not get into the numbers of the
// file. The lambda supplies plain names because a test name may not contain the dot and the hyphen
// of "ru_RU.UTF-8".
INSTANTIATE_TEST_SUITE_P(Locales, DxfExportTest, ::testing::Values("C", "ru_RU.UTF-8"),
                         [](const auto& info) { return std::string(info.param) == "C" ? "C" : "Russian"; });

TEST_P(DxfExportTest, AClearedDrawingMatchesTheGoldenFile) {
    dxftest::TLocaleGuard locale(GetParam());
    // A locale that is not installed counts as a failure rather than a skip; otherwise the Russian
    // run could go missing unnoticed.
    if (!locale.Active())
        GTEST_FAIL() << "locale " << GetParam() << " is not installed (scripts/install-deps adds it)";
    FDrawing.ExportDxf(Path());

    // Only the name of the font the style resolves to may differ from the file.
    QByteArray expected = ReadBytes(FixturePath(QStringLiteral("cleared.dxf")));
    // Makes a missing or unreadable fixture fail here, with a clear cause, and not as a long
    // difference in bytes.
    ASSERT_FALSE(expected.isEmpty());
    const QByteArray font = FDrawing.Styles().GetStyle(0)->ResolvedFontName().toLatin1();
    // The search covers the code, the value and both line breaks, so TXT is replaced only where it
    // is the entire value of a 3 group.
    expected.replace("  3\r\nTXT\r\n", "  3\r\n" + font + "\r\n");
    EXPECT_EQ(ReadBytes(Path()), expected);
}

TEST_P(DxfExportTest, EntityHeaderLayersBlocksAndElevation) {
    dxftest::TLocaleGuard locale(GetParam());
    if (!locale.Active())
        GTEST_FAIL() << "locale " << GetParam() << " is not installed (scripts/install-deps adds it)";
    TDwgLineType* continuous = FDrawing.LineTypes().FindLineType(QStringLiteral("CONTINUOUS"));
    TDwgLayer* axes = FDrawing.Layers().AddLayer(QStringLiteral("оси 1"), 5, continuous);
    // With its flags cleared the layer is expected as switched off and locked: the colour 5 turns
    // into -5 and pair 70 becomes 4. Layer 0, left alone, has 7 and 0.
    axes->SetFlags(0);
    TDwgBlock* block = FDrawing.Blocks().AddBlock();
    block->SetName(QStringLiteral("мой блок"));
    TDwgBlock* anonymous = FDrawing.Blocks().AddBlock();
    anonymous->SetName(QStringLiteral("*u1"));
    AddPoint(block, TVec3{1, 2, 3});

    TEntity* plain = AddPoint(FDrawing.ModelSpace(), TVec3{0.5, -0.25, 7});
    TEntity* coloured = AddPoint(FDrawing.ModelSpace(), TVec3{1, 1, 1});
    // Colour 0 is a value of its own and is written as a 62 pair. It differs from clByLayer, for
    // which no pair appears.
    coloured->SetColor(0);
    coloured->SetLineType(continuous);
    coloured->SetLayer(axes);
    // Confirms the starting point of the comparison below: the plain point takes its colour from
    // the layer, so its record has neither a 6 nor a 62 pair.
    ASSERT_EQ(plain->Color(), clByLayer);

    ExportElevation = false;
    FDrawing.ExportDxf(Path());
    const QStringList pairs = Pairs(ReadBytes(Path()));
    const qsizetype layers = pairs.indexOf("  2|LAYER");
    ASSERT_GE(layers, 0);
    // Twelve pairs: the table name, its count of 2 and five pairs for each layer.
    EXPECT_EQ(pairs.mid(layers, 12),
              (QStringList{"  2|LAYER", " 70|     2",                                          //
                           "  0|LAYER", "  2|0", " 70|     0", " 62|     7", "  6|CONTINUOUS", //
                           "  0|LAYER", "  2|оси_1", " 70|     4", " 62|    -5", "  6|CONTINUOUS"}));
    const qsizetype blocks = pairs.indexOf("  2|BLOCKS");
    ASSERT_GE(blocks, 0);
    // Both definitions appear in the order they were added, with their names in capitals. The
    // empty one still has its base point and its end. The ENDSEC right after it shows that model
    // space is not listed as a block.
    EXPECT_EQ(pairs.mid(blocks + 1, 22), (QStringList{"  0|BLOCK",
                                                      "  8|0",
                                                      "  2|МОЙ_БЛОК",
                                                      " 70|     0",
                                                      " 10|0.000000000000",
                                                      " 20|0.000000000000",
                                                      " 30|0.000000000000", //
                                                      "  0|POINT",
                                                      "  8|0",
                                                      " 10|1.000000000000",
                                                      " 20|2.000000000000",
                                                      " 30|0.000000000000", //
                                                      "  0|ENDBLK", //
                                                      "  0|BLOCK",
                                                      "  8|0",
                                                      "  2|*U1",
                                                      " 70|     1",
                                                      " 10|0.000000000000",
                                                      " 20|0.000000000000",
                                                      " 30|0.000000000000",
                                                      "  0|ENDBLK",
                                                      "  0|ENDSEC"}));
    const qsizetype entities = pairs.indexOf("  2|ENTITIES");
    ASSERT_GE(entities, 0);
    // Five pairs for the plain point, seven for the coloured one and the two closing records make
    // 14. In the longer header the line type comes before the colour.
    EXPECT_EQ(
        pairs.mid(entities + 1, 14),
        (QStringList{"  0|POINT", "  8|0", " 10|0.500000000000", " 20|-0.250000000000", " 30|0.000000000000",
                     "  0|POINT", "  8|оси_1", "  6|CONTINUOUS", " 62|     0", " 10|1.000000000000",
                     " 20|1.000000000000", " 30|0.000000000000", "  0|ENDSEC", "  0|EOF"}));
}

// --- failures leave the previous file as it was

class DxfExportFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFontManager(QString());
        FDrawing.Clear();
    }
    QStringList Files() const {
        // Hidden and system files are listed too, so a temporary file left by an export shows up
        // under whatever name it has. Folders are not included.
        return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir FDir;
    TDrawing FDrawing;
};

TEST_F(DxfExportFileTest, AnUncreatableTargetRaisesTheFileErrorAndLeavesNoFile) {
    const QString path = FDir.filePath(QStringLiteral("missing/out.dxf"));
    const std::string message = ErrorOf([&] { FDrawing.ExportDxf(path); });
    // Searching at position 0 only makes this a test of the beginning, since further text may
    // follow the fixed sentence.
    EXPECT_EQ(message.rfind("Cannot create file \"" + path.toStdString() + "\".", 0), 0u) << message;
    // A second export, because the first gave only the message; this one checks the class of the
    // error.
    EXPECT_THROW(FDrawing.ExportDxf(path), EFOpenError);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(DxfExportFileTest, ATargetThatIsAFolderIsRefusedAndKeepsItsContents) {
    const QString path = FDir.filePath(QStringLiteral("sheet.dxf"));
    // The folder bears the very name the export wants to write to. The file inside it reveals
    // whether the folder was emptied or replaced along the way.
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("sheet.dxf")));
    ASSERT_TRUE(dxftest::WriteBytes(path + QStringLiteral("/inside.txt"), "kept"));
    EXPECT_THROW(FDrawing.ExportDxf(path), EFOpenError);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(ReadBytes(path + QStringLiteral("/inside.txt")), QByteArray("kept"));
    // The folder itself is not listed, so an empty result means that no temporary file was left
    // beside it.
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(DxfExportFileTest, AFailureMidwayKeepsThePreviousFileAndLeavesNoPartialFile) {
    const QString path = FDir.filePath(QStringLiteral("sheet.dxf"));
    const QByteArray previous("previous good file");
    ASSERT_TRUE(dxftest::WriteBytes(path, previous));

    auto* point = new TDxfTestPoint;
    // The point fails when its turn comes, after the sections before ENTITIES have been produced.
    // The error must reach the caller while the old file stays untouched.
    point->Fail = true;
    FDrawing.ModelSpace()->AddEntity(point);
    EXPECT_THROW(FDrawing.ExportDxf(path), EAbstractError);
    EXPECT_EQ(ReadBytes(path), previous);
    EXPECT_EQ(Files(), QStringList{"sheet.dxf"});

    // The same export, once it succeeds, replaces the file.
    point->Fail = false;
    // The drawing and its point remain usable after the failed attempt, so the same objects are
    // exported again.
    FDrawing.ExportDxf(path);
    EXPECT_TRUE(ReadBytes(path).endsWith("  0\r\nEOF\r\n"));
    EXPECT_EQ(Files(), QStringList{"sheet.dxf"});
}

TEST_F(DxfExportFileTest, AWriterLeftWithoutCloseWritesNothing) {
    const QString path = FDir.filePath(QStringLiteral("out.dxf"));
    {
        // The inner scope destroys the writer with a section begun and no Close. Neither the
        // target nor a temporary file may remain.
        TDxfWriter writer(path);
        writer.BeginSection(QStringLiteral("HEADER"));
    }
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(DxfExportFileTest, EzdxfAuditsTablesBlocksAndEntityHeadersWithoutErrors) {
    REQUIRE_EZDXF();
    TDwgLineType* dashed = FDrawing.LineTypes().NewLineType();
    dashed->SetKind(TDwgLineType::ltPattern);
    dashed->SetName(QStringLiteral("штрих"));
    dashed->SetDescription(QStringLiteral("__ __ __"));
    dashed->Pattern().AddValue(2);
    // A negative length is a gap. The line type is a dash of 2 and a gap of 1, which is why the
    // summary is expected to report a length of 3.
    dashed->Pattern().AddValue(-1);
    TDwgLayer* hidden = FDrawing.Layers().AddLayer(QStringLiteral("скрытый слой"), 3, dashed);
    hidden->SetFlags(0);
    TDwgBlock* block = FDrawing.Blocks().AddBlock();
    // Exactly 31 characters, the longest name an AC1009 file may hold; it has to come back uncut.
    block->SetName(QStringLiteral("*D0123456789ABCDEF0123456789ABF"));
    // The same point goes into the block and into model space, so the entity header is audited in
    // both places.
    for (TDwgBlock* target : {block, FDrawing.ModelSpace()}) {
        auto* point = new TDxfTestPoint;
        point->Point = TVec3{1.25, -2.5, 3};
        target->AddEntity(point);
        point->SetLayer(hidden);
        point->SetLineType(dashed);
        point->SetColor(0);
    }
    const QString path = FDir.filePath(QStringLiteral("tables.dxf"));
    FDrawing.ExportDxf(path);

    const QJsonObject summary = dxftest::EzdxfSummary(path);
    EXPECT_EQ(summary["version"].toString(), "AC1009");
    EXPECT_EQ(summary["encoding"].toString(), "cp1251");
    EXPECT_EQ(summary["errors"].toArray(), QJsonArray());
    EXPECT_EQ(summary["fixes"].toArray(), QJsonArray());
    const QJsonArray layers = summary["layers"].toArray();
    // Index 0 is layer 0, which a cleared drawing already has; the added layer follows at 1.
    ASSERT_GE(layers.size(), 2);
    EXPECT_EQ(layers[1].toObject()["name"].toString(), "скрытый_слой");
    EXPECT_EQ(layers[1].toObject()["color"].toInt(), -3);
    EXPECT_EQ(layers[1].toObject()["flags"].toInt(), 4);
    EXPECT_EQ(layers[1].toObject()["linetype"].toString(), "ШТРИХ");
    const QJsonObject lineType = summary["linetypes"].toArray()[1].toObject();
    EXPECT_EQ(lineType["name"].toString(), "ШТРИХ");
    EXPECT_EQ(lineType["length"].toDouble(), 3.0);
    EXPECT_EQ(lineType["elements"].toArray(), (QJsonArray{2.0, -1.0}));
    const QJsonArray inBlock = summary["blocks"].toObject()["*D0123456789ABCDEF0123456789ABF"].toArray();
    ASSERT_EQ(inBlock.size(), 1);
    const QJsonObject point = summary["entities"].toArray()[0].toObject();
    EXPECT_EQ(point["type"].toString(), "POINT");
    EXPECT_EQ(point["layer"].toString(), "скрытый_слой");
    EXPECT_EQ(point["linetype"].toString(), "ШТРИХ");
    EXPECT_EQ(point["color"].toInt(), 0);
    // The Z of 3 comes through only while the elevation switch is on. This fixture does not set it
    // and relies on other tests having restored it.
    EXPECT_EQ(point["location"].toArray(), (QJsonArray{1.25, -2.5, 3.0}));
}

} // namespace

// A character that the code page lacks becomes \U+ and exactly four hex digits. The fixed length
// matters when a digit follows: "×2" turns into \U+00D72, where the final 2 is ordinary text.
TEST(DxfEncodeTest, CharactersOutsideTheCodePageAreWrittenAsUnicodeEscapes) {
    // The diameter sign, the multiplication sign and the squares are not in code page 1251; the per
    // mille sign and the Cyrillic letters are.
    EXPECT_EQ(DxfEncode(QStringLiteral("⌀1,5×2 м² м³ ‰ Ж")),
              QByteArray("\\U+23001,5\\U+00D72 \xEC\\U+00B2 \xEC\\U+00B3 \x89 \xC6"));
    EXPECT_EQ(DxfEncode(QStringLiteral("plain")), QByteArray("plain"));
}

TEST_F(DxfExportFileTest, NamesThatCollideAfterMappingStayApart) {
    TDwgLineType* unset = FDrawing.LineTypes().NewLineType();
    unset->SetName("UNSET"); // a line type never given a kind is still written to the table
    // Both layers map to A_B, so the one added later is expected as A_B_2. The null line type is
    // accepted here.
    TDwgLayer* spaced = FDrawing.Layers().AddLayer(QStringLiteral("A B"), 1, nullptr);
    TDwgLayer* underscored = FDrawing.Layers().AddLayer(QStringLiteral("A_B"), 2, unset);
    TDwgBlock* dotted = FDrawing.Blocks().AddBlock();
    // The dot and the space both become an underscore, so these two block names meet at P_1 and
    // the second turns into P_1_2.
    dotted->SetName(QStringLiteral("P.1"));
    TDwgBlock* dashed = FDrawing.Blocks().AddBlock();
    dashed->SetName(QStringLiteral("P 1"));
    // One point on each layer shows whether entities use the same distinct names as the table.
    for (TDwgLayer* layer : {spaced, underscored}) {
        auto* point = new TDxfTestPoint;
        FDrawing.ModelSpace()->AddEntity(point);
        point->SetLayer(layer);
    }
    const QString path = FDir.filePath(QStringLiteral("names.dxf"));
    FDrawing.ExportDxf(path);
    const QStringList pairs = Pairs(ReadBytes(path));
    EXPECT_TRUE(pairs.contains("  2|A_B"));
    EXPECT_TRUE(pairs.contains("  2|A_B_2"));
    EXPECT_TRUE(pairs.contains("  2|P_1"));
    EXPECT_TRUE(pairs.contains("  2|P_1_2"));
    EXPECT_TRUE(pairs.contains("  2|UNSET"));
    // One reference to each name. Had the points been given the plain mapped name, A_B would occur
    // twice and the two layers would have merged.
    EXPECT_EQ(pairs.count("  8|A_B"), 1);
    EXPECT_EQ(pairs.count("  8|A_B_2"), 1);
}

TEST_F(DxfExportFileTest, EzdxfReadsTheSheetWithCollidingNamesUnicodeAndANaNLine) {
    REQUIRE_EZDXF();
    QStringList warnings;
    // The handler holds a reference to the local list of warnings, so the old one has to be put
    // back before this test returns. No assertion that could leave early stands in between.
    auto previous = std::exchange(DxfWarningHandler(), [&](const QString& m) { warnings << m; });
    TDwgLayer* spaced = FDrawing.Layers().AddLayer(QStringLiteral("A B"), 1, nullptr);
    TDwgLayer* underscored = FDrawing.Layers().AddLayer(QStringLiteral("A_B"), 2, nullptr);
    auto* first = new TDxfTestPoint;
    first->Point = TVec3{1, 1, 0};
    FDrawing.ModelSpace()->AddEntity(first);
    first->SetLayer(spaced);
    auto* broken = new TDxfTestPoint;
    // Placed between two good points, so the result shows that the export goes on after it instead
    // of stopping there.
    broken->Point = TVec3{std::numeric_limits<double>::quiet_NaN(), 0, 0};
    FDrawing.ModelSpace()->AddEntity(broken);
    auto* last = new TDxfTestPoint;
    last->Point = TVec3{2, 2, 0};
    FDrawing.ModelSpace()->AddEntity(last);
    last->SetLayer(underscored);
    TDwgBlock* block = FDrawing.Blocks().AddBlock();
    // The diameter sign is not in code page 1251, and the file must still be readable with it in a
    // block name.
    block->SetName(QStringLiteral("⌀ 1"));
    const QString path = FDir.filePath(QStringLiteral("sheet.dxf"));
    FDrawing.ExportDxf(path);
    DxfWarningHandler() = previous;
    EXPECT_EQ(warnings.size(), 1);

    const QJsonObject summary = dxftest::EzdxfSummary(path);
    EXPECT_EQ(summary["errors"].toArray(), QJsonArray());
    EXPECT_EQ(summary["fixes"].toArray(), QJsonArray());
    QStringList layers;
    for (const QJsonValue& layer : summary["layers"].toArray())
        layers << layer.toObject()["name"].toString();
    EXPECT_TRUE(layers.contains("A_B"));
    EXPECT_TRUE(layers.contains("A_B_2"));
    const QJsonArray entities = summary["entities"].toArray();
    // Three points were added and two remain. The one that follows the broken point moves up to
    // index 1, and its X of 2 confirms which one it is.
    ASSERT_EQ(entities.size(), 2);
    EXPECT_EQ(entities[0].toObject()["layer"].toString(), "A_B");
    EXPECT_EQ(entities[1].toObject()["layer"].toString(), "A_B_2");
    EXPECT_EQ(entities[1].toObject()["location"].toArray()[0].toDouble(), 2.0);
}
