/*
 * Builds small drawings, exports them to a DXF file in a temporary folder and compares the text
 * read back, pair by pair, with what is expected. Entities come either from a TDwgMaker, whose
 * settings stay in force from one call to the next, or from objects filled by hand and given to a
 * block. The first tests look at the ENTITIES section alone; a later one walks the records from
 * BLOCKS to the end of the file and then has ezdxf audit the same file. The last test exports
 * nothing: it feeds handwritten files to the audit helper to pin down which repairs that helper
 * tolerates.
 */
#include "support/DxfTestSupport.h"

#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgClothoid.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPoint.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgShape.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/drawing/DxfFiles.h"
#include "orvicad/symbology/FontManager.h"
#include "qfc/CodePage.h"
#include "qfc/SysUtils.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// Every pair of the file as a "code|value" line.
QStringList AllPairs(const QByteArray& bytes) {
    // A DXF group is two lines, the code and then its value. The code keeps its padding to three
    // columns, so a line entity reads "  0|LINE" and the expected lists must carry the same
    // blanks.
    const QStringList lines = AnsiToUnicode(bytes).split(QStringLiteral("\r\n"));
    QStringList pairs;
    // The file ends with a line break, so the split leaves one empty string at the end. It has no
    // partner, and the test on i + 1 drops it instead of reading past the list.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        pairs << lines[i] + QLatin1Char('|') + lines[i + 1];
    return pairs;
}

// The pairs of the ENTITIES section as "code|value" lines.
QStringList EntityPairs(const QByteArray& bytes) {
    const QStringList pairs = AllPairs(bytes);
    const qsizetype start = pairs.indexOf(QStringLiteral("  2|ENTITIES"));
    // Every section closes with the same ENDSEC pair, so the first one in the file belongs to an
    // earlier section. Taking the last one works because ENTITIES is the final section of the
    // export.
    const qsizetype end = pairs.lastIndexOf(QStringLiteral("  0|ENDSEC"));
    if (start < 0 || end < start)
        return {};
    // Both markers stay out of the result: with start at 20 and end at 25, the four pairs 21 to 24
    // are returned. If either marker is missing, the list is empty and a comparison with expected
    // pairs fails.
    return pairs.mid(start + 1, end - start - 1);
}

// Gives each test a cleared drawing and a folder that goes away with the fixture. Entities are
// created with new and handed over through AddEntity, and no test deletes them afterwards.
class DxfEntitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFontManager(QString());
        Drawing.Clear();
    }
    // Writes the drawing as it stands at the moment of the call, so entities have to be added
    // before it. The path is fixed, and a second call in the same test would replace the first
    // file.
    QStringList Export() {
        const QString path = Dir.filePath(QStringLiteral("out.dxf"));
        Drawing.ExportDxf(path);
        return EntityPairs(dxftest::ReadBytes(path));
    }
    TDwgBlock* Model() const { return Drawing.ModelSpace(); }

    QTemporaryDir Dir;
    TDrawing Drawing;
};

// Compares the whole section at once, so an extra pair fails the test as surely as a wrong one.
// That is how it checks that an entity with no colour of its own writes no 62 pair.
TEST_F(DxfEntitiesTest, SimpleEntitiesWriteTheirGroups) {
    TDwgMaker maker(&Drawing);
    maker.Elevation = 1.5;
    maker.Line(0, 0, 10, -2.25);
    // The maker keeps its elevation until told otherwise. The line takes 1.5 as Z at both ends
    // (pairs 30 and 31); without this reset the circle and the arc would get it too.
    maker.Elevation = 0;
    maker.Circle(1, 2, 0.5);
    // Applies to what the maker draws from here on, which is the arc alone. The point, the solid
    // and the shape are made without the maker and stay without a colour pair.
    maker.Color = 1;
    // The start angle of -90 degrees is expected in the file as 270, its equal within a full turn;
    // the end angle of 90 stays as it is.
    maker.Arc(0, 0, 2, -90, 90);

    auto* point = new TDwgPoint;
    point->SetPoint(TVec3{3, 4, 5});
    Model()->AddEntity(point);
    auto* solid = new TDwgSolid;
    // The corners are set in order round the square, but SOLID stores its last two crosswise.
    // Corner 2 at (1, 1) is therefore expected under codes 13 and 23, and corner 3 at (0, 1) under
    // 12 and 22.
    solid->SetCorner(0, TVec3{0, 0, 0});
    solid->SetCorner(1, TVec3{1, 0, 0});
    solid->SetCorner(2, TVec3{1, 1, 0});
    solid->SetCorner(3, TVec3{0, 1, 0});
    Model()->AddEntity(solid);
    auto* shape = new TDwgShape;
    shape->SetPosition(TVec3{7, 8, 0});
    shape->SetName(QStringLiteral("ЗНАК"));
    shape->SetSize(2.5);
    // Rotation is held in radians and written in degrees, so Pi / 2 becomes 90 in pair 50.
    shape->SetRotation(Pi / 2);
    Model()->AddEntity(shape);

    const QString zero = QStringLiteral("0.000000000000");
    EXPECT_EQ(Export(), (QStringList{
                            "  0|LINE",
                            "  8|0", //
                            " 10|" + zero,
                            " 20|" + zero,
                            " 30|1.500000000000", //
                            " 11|10.000000000000",
                            " 21|-2.250000000000",
                            " 31|1.500000000000", //
                            "  0|CIRCLE",
                            "  8|0", //
                            " 10|1.000000000000",
                            " 20|2.000000000000",
                            " 30|" + zero,
                            " 40|0.500000000000", //
                            "  0|ARC",
                            "  8|0",
                            " 62|     1", //
                            " 10|" + zero,
                            " 20|" + zero,
                            " 30|" + zero,
                            " 40|2.000000000000", //
                            " 50|270.000000000000",
                            " 51|90.000000000000", //
                            "  0|POINT",
                            "  8|0", //
                            " 10|3.000000000000",
                            " 20|4.000000000000",
                            " 30|5.000000000000", //
                            "  0|SOLID",
                            "  8|0", //
                            " 10|" + zero,
                            " 20|" + zero,
                            " 30|" + zero, //
                            " 11|1.000000000000",
                            " 21|" + zero,
                            " 31|" + zero, //
                            " 12|" + zero,
                            " 22|1.000000000000",
                            " 32|" + zero, //
                            " 13|1.000000000000",
                            " 23|1.000000000000",
                            " 33|" + zero, //
                            "  0|SHAPE",
                            "  8|0", //
                            " 10|7.000000000000",
                            " 20|8.000000000000",
                            " 30|" + zero, //
                            " 40|2.500000000000",
                            "  2|ЗНАК",
                            " 50|90.000000000000",
                        }));
}

// The switch acts when the file is written, not when the entity is made: the line is built at
// elevation 7 before the switch is turned off, and both its Z values still come out as zero.
TEST_F(DxfEntitiesTest, WithoutElevationEveryZIsZero) {
    // ExportElevation is shared by the whole process. The destructor puts the old value back
    // however the test ends; left at false, it would flatten the Z values that other tests expect.
    struct TGuard {
        bool Saved = ExportElevation;
        ~TGuard() { ExportElevation = Saved; }
    } guard;
    TDwgMaker maker(&Drawing);
    maker.Elevation = 7;
    maker.Line(1, 2, 3, 4);
    ExportElevation = false;
    const QStringList pairs = Export();
    // Skips the two leading pairs, the entity name and the layer, and compares everything after
    // them up to the end of the section.
    EXPECT_EQ(pairs.mid(2), (QStringList{" 10|1.000000000000", " 20|2.000000000000", " 30|0.000000000000",
                                         " 11|3.000000000000", " 21|4.000000000000", " 31|0.000000000000"}));
}

TEST_F(DxfEntitiesTest, PolylinesWriteVerticesAndTheirEnd) {
    // The space in the layer name becomes an underscore in the file while the small letters stay.
    // Block names are treated differently and are also put in capitals.
    TDwgLayer* layer = Drawing.Layers().AddLayer(
        QStringLiteral("контур 1"), 2, Drawing.LineTypes().FindLineType(QStringLiteral("CONTINUOUS")));
    TDwgMaker maker(&Drawing);
    maker.Layer = layer;
    maker.Elevation = 2;
    // The last argument is the line width, expected as start and end width in pairs 40 and 41. The
    // rectangle is closed, which gives 70 the value 1, and the elevation of 2 is repeated in the
    // header and at each vertex.
    maker.Rectangle(0, 0, 2, 1, 0.5);
    // Without going back to the current layer, the second polyline would also land on the contour
    // layer.
    maker.Layer = Drawing.CurrentLayer();
    maker.Color = 4;
    maker.BeginPolyline(0);
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means a half circle from (-1,
    // 0) to (1, 0). Only this vertex has a 42 pair; the straight one after it writes none.
    maker.AddVertexBulge(-1, 0, 1);
    maker.AddVertex(1, 0);
    maker.EndPolyline(false, 0);
    // A polyline that lost its vertices is left out.
    auto* degenerate = new TDwgPolyLine;
    Model()->AddEntity(degenerate);

    const QString zero = QStringLiteral("0.000000000000");
    const QString two = QStringLiteral("2.000000000000");
    QStringList vertices;
    // The element type is deduced from the first entry, which is why that one spells out
    // std::pair. The braced entries after it convert to the same type, string literals included.
    for (const auto& p :
         {std::pair{zero, zero}, {two, zero}, {two, "1.000000000000"}, {zero, "1.000000000000"}})
        vertices << "  0|VERTEX"
                 << "  8|контур_1"
                 << " 10|" + p.first << " 20|" + p.second << " 30|" + two;
    // The open polyline of zero width has neither the 70 pair nor the width pairs. Its colour is
    // repeated on the header and on both vertices, but not on SEQEND, which carries the layer
    // alone.
    const QStringList expected =
        QStringList{"  0|POLYLINE",       "  8|контур_1", " 66|     1",  " 70|     1", " 40|0.500000000000",
                    " 41|0.500000000000", " 10|" + zero,  " 20|" + zero, " 30|" + two} +
        vertices + QStringList{"  0|SEQEND",   "  8|контур_1",                                              //
                               "  0|POLYLINE", "  8|0",        " 62|     4",         " 66|     1",          //
                               " 10|" + zero,  " 20|" + zero,  " 30|" + two,                                //
                               "  0|VERTEX",   "  8|0",        " 62|     4",         " 10|-1.000000000000", //
                               " 20|" + zero,  " 30|" + two,   " 42|1.000000000000",                        //
                               "  0|VERTEX",   "  8|0",        " 62|     4",         " 10|1.000000000000",  //
                               " 20|" + zero,  " 30|" + two,                                                //
                               "  0|SEQEND",   "  8|0"};
    EXPECT_EQ(Export(), expected);
}

TEST_F(DxfEntitiesTest, TextsInsertsAndClothoids) {
    TDwgStyle* narrow = Drawing.Styles().AddStyle(QStringLiteral("УЗКИЙ"), QStringLiteral("Txt"), 0);
    TDwgBlock* block = Drawing.Blocks().AddBlock();
    block->SetName(QStringLiteral("узел 1"));
    TDwgMaker maker(&Drawing);
    // Sends the next line into the block's definition. It must not show up among the expected
    // pairs, because ENTITIES holds just the insert that refers to the block.
    maker.Block = block;
    maker.Line(0, 0, 1, 0);
    maker.Block = Model();
    maker.TextHeight = 2;
    maker.TextAlign = 1;
    // Three characters of height 2 centred at (10, 0): the base line starts at (7, 0).
    maker.Text(QStringLiteral("abc"), 10, 0);
    maker.TextAlign = 0;
    // The maker takes this angle in degrees, whereas the slant on the next line is in radians: pi
    // / 12 is written as 15 in pair 51.
    maker.TextAngle = 90;
    maker.TextOblique = std::numbers::pi / 12;
    // The line feed is written as ^J and the caret as a caret with a blank, so the value stays on
    // one line and reads "Ж^J^ ".
    TDwgText* styled = maker.Text(QStringLiteral("Ж\n^"), 1, 2);
    // A style pair (code 7) is expected for this text only; the first one keeps the style it was
    // made with and writes none.
    styled->SetStyle(narrow);

    auto* insert = new TDwgInsBlock;
    insert->SetBlock(block);
    insert->SetInsertPoint(TVec3{5, 6, 0});
    // One scale factor serves all three axes, so 2 appears in pairs 41, 42 and 43.
    insert->SetScale(2);
    insert->SetRotation(std::numbers::pi / 2);
    Model()->AddEntity(insert);
    auto* clothoid = new TDwgClothoid;
    clothoid->SetParam(2, 100);
    clothoid->SetParam(3, 5);
    Model()->AddEntity(clothoid);
    // A clothoid of no length is left out.
    auto* degenerate = new TDwgClothoid;
    // Parameters 3 and 4 are given the same value here. The clothoid above sets parameter 3 to 5,
    // leaves 4 alone and is 5 long.
    degenerate->SetParam(3, 1);
    degenerate->SetParam(4, 1);
    Model()->AddEntity(degenerate);

    const QString zero = QStringLiteral("0.000000000000");
    QStringList expected{"  0|TEXT",
                         "  8|0",
                         " 10|7.000000000000",
                         " 20|" + zero,
                         " 30|" + zero,
                         " 40|2.000000000000",
                         "  1|abc",
                         " 50|" + zero,
                         " 41|1.000000000000",
                         " 51|" + zero,
                         "  0|TEXT",
                         "  8|0",
                         " 10|1.000000000000",
                         " 20|2.000000000000",
                         " 30|" + zero,
                         " 40|2.000000000000",
                         "  1|Ж^J^ ",
                         " 50|90.000000000000",
                         " 41|1.000000000000",
                         " 51|15.000000000000",
                         "  7|УЗКИЙ",
                         "  0|INSERT",
                         "  8|0",
                         "  2|УЗЕЛ_1",
                         " 10|5.000000000000",
                         " 20|6.000000000000",
                         " 30|" + zero,
                         " 41|2.000000000000",
                         " 42|2.000000000000",
                         " 43|2.000000000000",
                         " 50|90.000000000000",
                         "  0|POLYLINE",
                         "  8|0",
                         " 66|     1"};
    // Length 5: 8 segments, 9 vertices.
    for (int k = 0; k <= 8; ++k) {
        // The expected points come from the entity's own curve function, at steps of 0.625 (k = 4
        // gives 2.5). This checks the sampling and the number layout, not the shape of the curve
        // itself.
        const TCadPos p = clothoid->ClothoidPointAt(k * 5.0 / 8);
        expected << "  0|VERTEX"
                 << "  8|0"
                 << " 10|" + FloatToStrF(p.X, TFloatFormat::ffFixed, 15, 12)
                 << " 20|" + FloatToStrF(p.Y, TFloatFormat::ffFixed, 15, 12) << " 30|" + zero;
    }
    expected << "  0|SEQEND"
             << "  8|0";
    EXPECT_EQ(Export(), expected);
}

// No record carries a handle or an owner, and the header names only the release and the code page: a
// reader makes its own handles. Polylines and clothoids inside a block, an entity left out and an
// insert among them.
TEST_F(DxfEntitiesTest, NoRecordCarriesAHandleOrAnOwner) {
    TDwgBlock* block = Drawing.Blocks().AddBlock();
    block->SetName(QStringLiteral("B"));
    TDwgMaker maker(&Drawing);
    maker.Block = block;
    maker.BeginPolyline(0);
    maker.AddVertex(0, 0);
    maker.AddVertex(1, 0);
    maker.EndPolyline(false, 0);
    maker.Line(0, 0, 0, 1);
    auto* clothoid = new TDwgClothoid;
    clothoid->SetParam(2, 100);
    clothoid->SetParam(3, 5);
    block->AddEntity(clothoid);
    maker.Block = Model();
    maker.Line(0, 0, 2, 2);
    Model()->AddEntity(new TDwgPolyLine); // no vertices: left out
    maker.BeginPolyline(0);
    maker.AddVertex(0, 0);
    maker.AddVertex(3, 0);
    maker.EndPolyline(true, 0);
    auto* insert = new TDwgInsBlock;
    insert->SetBlock(block);
    Model()->AddEntity(insert);

    const QString path = Dir.filePath(QStringLiteral("out.dxf"));
    Drawing.ExportDxf(path);
    const QStringList pairs = AllPairs(dxftest::ReadBytes(path));
    // Stops here if the file is missing or cut short, before the fixed positions below are
    // compared.
    ASSERT_GE(pairs.size(), 10);
    EXPECT_EQ(pairs.mid(0, 8), (QStringList{"  0|SECTION", "  2|HEADER", "  9|$ACADVER", "  1|AC1009",
                                            "  9|$DWGCODEPAGE", "  3|ANSI_1251", "  0|ENDSEC", "  0|SECTION"}));
    QStringList owned;
    for (const QString& pair : pairs) {
        const int code = pair.section(QLatin1Char('|'), 0, 0).trimmed().toInt();
        // In DXF, 5 is an entity's handle, 105 the handle of a dimension style and 330 a reference
        // to the owner. Offending pairs are collected rather than counted, so a failure prints
        // them.
        if (code == 5 || code == 105 || code == 330)
            owned << pair;
    }
    EXPECT_EQ(owned, QStringList());

    QStringList records;
    // Starting at BLOCKS leaves out the header and the tables. If that pair is absent, indexOf
    // gives -1, the loop does not run and the empty list fails the comparison.
    for (qsizetype i = pairs.indexOf(QStringLiteral("  2|BLOCKS")); i >= 0 && i < pairs.size(); ++i)
        if (pairs[i].startsWith(QLatin1String("  0|")))
            records << pairs[i].mid(4);
    QStringList clothoidRecords{"POLYLINE"};
    // The clothoid is 5 long and is written as a polyline of 8 segments, hence 9 vertices.
    for (int k = 0; k < 9; ++k)
        clothoidRecords << "VERTEX";
    clothoidRecords << "SEQEND";
    // The block's three entities come first, in the order they were added. The polyline without
    // vertices leaves no record at all, not even a lone SEQEND.
    const QStringList expected = QStringList{"BLOCK", "POLYLINE", "VERTEX", "VERTEX", "SEQEND", "LINE"} +
                                 clothoidRecords +
                                 QStringList{"ENDBLK", "ENDSEC", "SECTION", "LINE", "POLYLINE", "VERTEX", "VERTEX",
                                             "SEQEND", "INSERT", "ENDSEC", "EOF"};
    EXPECT_EQ(records, expected);

    // ezdxf keeps every polyline with its vertices; the two inside the block get the one accepted fix
    // each, and nothing else is mended.
    REQUIRE_EZDXF();
    const QJsonObject summary = dxftest::EzdxfSummary(path);
    EXPECT_EQ(summary["errors"].toArray(), QJsonArray());
    EXPECT_EQ(summary["fixes"].toArray(), QJsonArray());
    EXPECT_EQ(summary["accepted_fixes"].toArray().size(), 2);
    const QJsonArray inBlock = summary["blocks"].toObject()["B"].toArray();
    // The indexes below follow the order of adding: 0 is the polyline, 1 the line and 2 the
    // clothoid. The size is asserted first so that they exist.
    ASSERT_EQ(inBlock.size(), 3);
    EXPECT_EQ(inBlock[0].toObject()["vertices"].toArray().size(), 2);
    EXPECT_EQ(inBlock[2].toObject()["vertices"].toArray().size(), 9);
}

// The audit helper accepts one fix only, once for each polyline inside a block: the deleted end marker
// without owner. Another fix beside it stays a fix; a file without blocks has none to accept.
TEST_F(DxfEntitiesTest, TheAuditAcceptsOnlyTheOwnerlessEndOfAPolylineInABlock) {
    REQUIRE_EZDXF();
    // One polyline with two vertices and its end marker, written without handles or owners like
    // the exporter's own output.
    const auto polyline = [](const QByteArray& layer) {
        return "  0\r\nPOLYLINE\r\n  8\r\n" + layer + "\r\n 66\r\n     1\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n" +
               "  0\r\nVERTEX\r\n  8\r\n" + layer + "\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n" +
               "  0\r\nVERTEX\r\n  8\r\n" + layer + "\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n0.0\r\n" +
               "  0\r\nSEQEND\r\n  8\r\n" + layer + "\r\n";
    };
    // The smallest frame the cases need: release, a table with layer 0, one block B and the
    // entities. The block is present even when nothing is put inside it.
    const auto file = [&](const QByteArray& blockEntities, const QByteArray& entities) {
        return "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n  0\r\nENDSEC\r\n"
               "  0\r\nSECTION\r\n  2\r\nTABLES\r\n  0\r\nTABLE\r\n  2\r\nLAYER\r\n 70\r\n     1\r\n"
               "  0\r\nLAYER\r\n  2\r\n0\r\n 70\r\n     0\r\n 62\r\n     7\r\n  6\r\nCONTINUOUS\r\n"
               "  0\r\nENDTAB\r\n  0\r\nENDSEC\r\n"
               "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nBLOCK\r\n  8\r\n0\r\n  2\r\nB\r\n 70\r\n     0\r\n"
               " 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n" +
               blockEntities +
               "  0\r\nENDBLK\r\n  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n" + entities +
               "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    };
    // Colour numbers run from 0 to 256, so 300 is a mistake that the audit has to mend.
    const QByteArray badColour = "  0\r\nLINE\r\n  8\r\n0\r\n 62\r\n   300\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n"
                                 " 11\r\n1.0\r\n 21\r\n1.0\r\n 31\r\n0.0\r\n";
    // Accepted grows with the polylines inside the block and not with those outside: two inside
    // and one outside give 2. The wrong colour counts under Fixes, beside the one accepted repair.
    const struct {
        const char* Name;
        QByteArray Bytes;
        qsizetype Fixes;
        qsizetype Accepted;
    } cases[] = {
        {"two polylines in a block, one outside", file(polyline("0") + polyline("0"), polyline("0")), 0, 2},
        {"a wrong colour beside them", file(polyline("0"), badColour), 1, 1},
        {"no block entities", file(QByteArray(), polyline("0")), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Dir.filePath(QStringLiteral("hand.dxf"));
        // All cases share one path. Stopping on a failed write keeps the audit from judging the
        // file of the case before.
        ASSERT_TRUE(dxftest::WriteBytes(path, c.Bytes));
        const QJsonObject summary = dxftest::EzdxfSummary(path);
        EXPECT_EQ(summary["errors"].toArray(), QJsonArray());
        EXPECT_EQ(summary["fixes"].toArray().size(), c.Fixes);
        EXPECT_EQ(summary["accepted_fixes"].toArray().size(), c.Accepted);
        // The count alone would let a different repair pass as accepted, so the wording of each
        // one is checked as well.
        for (const QJsonValue& fix : summary["accepted_fixes"].toArray())
            EXPECT_TRUE(fix.toString().startsWith(QStringLiteral("Deleted SEQEND(#"))) << fix.toString().toStdString();
    }
}

} // namespace
