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
    const QStringList lines = AnsiToUnicode(bytes).split(QStringLiteral("\r\n"));
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        pairs << lines[i] + QLatin1Char('|') + lines[i + 1];
    return pairs;
}

// The pairs of the ENTITIES section as "code|value" lines, without the handles (their own test checks
// them).
QStringList EntityPairs(const QByteArray& bytes) {
    const QStringList pairs = AllPairs(bytes);
    const qsizetype start = pairs.indexOf(QStringLiteral("  2|ENTITIES"));
    const qsizetype end = pairs.lastIndexOf(QStringLiteral("  0|ENDSEC"));
    if (start < 0 || end < start)
        return {};
    QStringList entities;
    for (const QString& pair : pairs.mid(start + 1, end - start - 1))
        if (!pair.startsWith(QLatin1String("  5|")))
            entities << pair;
    return entities;
}

class DxfEntitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFontManager(QString());
        Drawing.Clear();
    }
    QStringList Export() {
        const QString path = Dir.filePath(QStringLiteral("out.dxf"));
        Drawing.ExportDxf(path);
        return EntityPairs(dxftest::ReadBytes(path));
    }
    TDwgBlock* Model() const { return Drawing.ModelSpace(); }

    QTemporaryDir Dir;
    TDrawing Drawing;
};

TEST_F(DxfEntitiesTest, SimpleEntitiesWriteTheirGroups) {
    TDwgMaker maker(&Drawing);
    maker.Elevation = 1.5;
    maker.Line(0, 0, 10, -2.25);
    maker.Elevation = 0;
    maker.Circle(1, 2, 0.5);
    maker.Color = 1;
    maker.Arc(0, 0, 2, -90, 90);

    auto* point = new TDwgPoint;
    point->SetPoint(TVec3{3, 4, 5});
    Model()->AddEntity(point);
    auto* solid = new TDwgSolid;
    solid->SetCorner(0, TVec3{0, 0, 0});
    solid->SetCorner(1, TVec3{1, 0, 0});
    solid->SetCorner(2, TVec3{1, 1, 0});
    solid->SetCorner(3, TVec3{0, 1, 0});
    Model()->AddEntity(solid);
    auto* shape = new TDwgShape;
    shape->SetPosition(TVec3{7, 8, 0});
    shape->SetName(QStringLiteral("ЗНАК"));
    shape->SetSize(2.5);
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

TEST_F(DxfEntitiesTest, WithoutElevationEveryZIsZero) {
    struct TGuard {
        bool Saved = ExportElevation;
        ~TGuard() { ExportElevation = Saved; }
    } guard;
    TDwgMaker maker(&Drawing);
    maker.Elevation = 7;
    maker.Line(1, 2, 3, 4);
    ExportElevation = false;
    const QStringList pairs = Export();
    EXPECT_EQ(pairs.mid(2), (QStringList{" 10|1.000000000000", " 20|2.000000000000", " 30|0.000000000000",
                                         " 11|3.000000000000", " 21|4.000000000000", " 31|0.000000000000"}));
}

TEST_F(DxfEntitiesTest, PolylinesWriteVerticesAndTheirEnd) {
    TDwgLayer* layer = Drawing.Layers().AddLayer(
        QStringLiteral("контур 1"), 2, Drawing.LineTypes().FindLineType(QStringLiteral("CONTINUOUS")));
    TDwgMaker maker(&Drawing);
    maker.Layer = layer;
    maker.Elevation = 2;
    maker.Rectangle(0, 0, 2, 1, 0.5);
    maker.Layer = Drawing.CurrentLayer();
    maker.Color = 4;
    maker.BeginPolyline(0);
    maker.AddVertexBulge(-1, 0, 1);
    maker.AddVertex(1, 0);
    maker.EndPolyline(false, 0);
    // A polyline that lost its vertices is left out.
    auto* degenerate = new TDwgPolyLine;
    Model()->AddEntity(degenerate);

    const QString zero = QStringLiteral("0.000000000000");
    const QString two = QStringLiteral("2.000000000000");
    QStringList vertices;
    for (const auto& p :
         {std::pair{zero, zero}, {two, zero}, {two, "1.000000000000"}, {zero, "1.000000000000"}})
        vertices << "  0|VERTEX"
                 << "  8|контур_1"
                 << " 10|" + p.first << " 20|" + p.second << " 30|" + two;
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
    maker.Block = block;
    maker.Line(0, 0, 1, 0);
    maker.Block = Model();
    maker.TextHeight = 2;
    maker.TextAlign = 1;
    // Three characters of height 2 centred at (10, 0): the base line starts at (7, 0).
    maker.Text(QStringLiteral("abc"), 10, 0);
    maker.TextAlign = 0;
    maker.TextAngle = 90;
    maker.TextOblique = std::numbers::pi / 12;
    TDwgText* styled = maker.Text(QStringLiteral("Ж\n^"), 1, 2);
    styled->SetStyle(narrow);

    auto* insert = new TDwgInsBlock;
    insert->SetBlock(block);
    insert->SetInsertPoint(TVec3{5, 6, 0});
    insert->SetScale(2);
    insert->SetRotation(std::numbers::pi / 2);
    Model()->AddEntity(insert);
    auto* clothoid = new TDwgClothoid;
    clothoid->SetParam(2, 100);
    clothoid->SetParam(3, 5);
    Model()->AddEntity(clothoid);
    // A clothoid of no length is left out.
    auto* degenerate = new TDwgClothoid;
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

// Every entity written has a handle right after its name: blocks with their ends, entities, vertices
// and polyline ends, counted from 1 in file order (an entity left out leaves its handles unused); the
// header declares handles and the seed after the last one. A polyline inside a block names the block as
// its owner.
TEST_F(DxfEntitiesTest, EveryEntityHasItsHandle) {
    TDwgBlock* block = Drawing.Blocks().AddBlock();
    block->SetName(QStringLiteral("B"));
    TDwgMaker maker(&Drawing);
    maker.Block = block;
    maker.BeginPolyline(0);
    maker.AddVertex(0, 0);
    maker.AddVertex(1, 0);
    maker.EndPolyline(false, 0);
    maker.Line(0, 0, 0, 1);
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
    const qsizetype header = pairs.indexOf(QStringLiteral("  9|$HANDLING"));
    ASSERT_GE(header, 0);
    EXPECT_EQ(pairs.mid(header, 4), (QStringList{"  9|$HANDLING", " 70|     1", "  9|$HANDSEED", "  5|10"}));

    QStringList records;
    const qsizetype blocks = pairs.indexOf(QStringLiteral("  2|BLOCKS"));
    for (qsizetype i = blocks; i + 1 < pairs.size(); ++i) {
        if (!pairs[i].startsWith(QLatin1String("  0|")) || pairs[i] == QLatin1String("  0|ENDSEC") ||
            pairs[i] == QLatin1String("  0|SECTION") || pairs[i] == QLatin1String("  0|EOF"))
            continue;
        records << pairs[i].mid(4) + QLatin1Char(' ') + pairs[i + 1];
        if (pairs[i] == QLatin1String("  0|POLYLINE")) {
            QString owner = QStringLiteral("no owner");
            for (qsizetype k = i + 1; k < pairs.size() && !pairs[k].startsWith(QLatin1String("  0|")); ++k)
                if (pairs[k].startsWith(QLatin1String("330|")))
                    owner = pairs[k];
            records << owner;
        }
    }
    EXPECT_EQ(records, (QStringList{"BLOCK   5|1", "POLYLINE   5|2", "330|1", "VERTEX   5|3", "VERTEX   5|4",
                                    "SEQEND   5|5", "LINE   5|6", "ENDBLK   5|7", "LINE   5|8",
                                    // 9 and A were the empty polyline's
                                    "POLYLINE   5|B", "no owner", "VERTEX   5|C", "VERTEX   5|D", "SEQEND   5|E",
                                    "INSERT   5|F"}));
}

} // namespace
