// A small sheet with every entity kind, built through the builder, read back by ezdxf and kept as a
// golden file.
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

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <utility>

namespace {

constexpr double Pi = std::numbers::pi;

// The №, ± and ёЁ lie outside ASCII but have codes in cp1251, the encoding the reader reports, so
// the text can come back unchanged.
const QString CyrillicText = QStringLiteral("Труба d=1,5 м; отметка ±0,00 № 5 ёЁ");
// The line break followed by "  0" and "EOF" looks like the DXF pair that ends a file, and ^ is
// the character DXF uses to escape control characters. Written as it stands, this text would cut
// the file short, so the exporter has to encode it.
const QString BrokenText = QStringLiteral("строка 1\r\n  0\r\nEOF ^ конец");

// Builds the sheet in its constructor, so two instances hold the same content and can be compared
// byte for byte after export. The order in which entities join the model space matters: the
// read-back test addresses them by index 0 to 12. Clothoid is kept so that the test can ask the
// entity itself for points.
struct TSheet {
    TDrawing Drawing;
    TDwgBlock* Block = nullptr;
    TDwgClothoid* Clothoid = nullptr;

    TSheet() {
        Drawing.Clear();
        TDwgLineType* dashed = Drawing.LineTypes().NewLineType();
        dashed->SetKind(TDwgLineType::ltPattern);
        dashed->SetName(QStringLiteral("Штрих"));
        dashed->SetDescription(QStringLiteral("Штриховая __ __"));
        // A dash of 5 and a gap of 2.5. The gap is given as a negative number, and the pattern
        // length read back is 5 + 2.5 = 7.5.
        dashed->Pattern().AddValue(5);
        dashed->Pattern().AddValue(-2.5);
        TDwgLineType* continuous = Drawing.LineTypes().FindLineType(QStringLiteral("CONTINUOUS"));
        TDwgLayer* outline = Drawing.Layers().AddLayer(QStringLiteral("Контур"), 1, continuous);
        // The export turns the space into an underscore but keeps the case of a layer name, so
        // this reads back as оси_2. Line type and block names are upper-cased as well: Штрих
        // becomes ШТРИХ and узел 1 becomes УЗЕЛ_1.
        TDwgLayer* axes = Drawing.Layers().AddLayer(QStringLiteral("оси 2"), 5, dashed);

        Block = Drawing.Blocks().AddBlock();
        Block->SetName(QStringLiteral("узел 1"));

        TDwgMaker maker(&Drawing);
        // The maker adds to whichever block is set here, so the next two entities go into the
        // block definition and not onto the sheet. Their by-block colour is stored as 0.
        maker.Block = Block;
        maker.Color = clByBlock;
        maker.Line(0, 0, 2, 0);
        maker.Circle(1, 0, 0.5);

        maker.Block = Drawing.ModelSpace();
        maker.Layer = outline;
        maker.Color = clByLayer;
        maker.Elevation = 1.25;
        maker.Line(0, 0, 10.125, -3.5);
        // The maker keeps its settings from call to call. Without this reset the arc would also be
        // lifted to 1.25, while its centre is expected at z = 0.
        maker.Elevation = 0;
        // Angles are in degrees here, unlike the radians given to SetRotation below; -90 reads
        // back as 270.
        maker.Arc(5, 5, 2.5, -90, 90);
        maker.Circle(-4, 2, 1.75);
        maker.Rectangle(0, 0, 20, 10, 0.5);
        maker.BeginPolyline(0);
        // A bulge is the tangent of a quarter of the segment's included angle and belongs to the
        // vertex where the segment starts. So 1 makes a half circle from (-1, 0) to (1, 0), and
        // -0.5 an arc of about 106 degrees turning the other way, to (3, 1).
        maker.AddVertexBulge(-1, 0, 1);
        maker.AddVertexBulge(1, 0, -0.5);
        maker.AddVertex(3, 1);
        maker.EndPolyline(false, 0);

        maker.Layer = axes;
        maker.LineType = dashed;
        maker.Color = 3;
        maker.Line(-5, 0, 25, 0);
        maker.TextHeight = 2.5;
        maker.TextAlign = 1;
        maker.Text(CyrillicText, 10, 12);
        maker.TextAlign = 0;
        // The arguments are the sine and the cosine, so this is a quarter turn. The insertion
        // point turns with the text: (2, -3) becomes (3, 2), and the rotation reads back as 90
        // degrees.
        maker.Matrix = RotationMatrixZ(1, 0);
        maker.Text(BrokenText, 2, -3);
        maker.Matrix = IdentityMatrix();

        auto* insert = new TDwgInsBlock;
        insert->SetBlock(Block);
        insert->SetInsertPoint(TVec3{15, 5, 0});
        insert->SetScale(2);
        insert->SetRotation(Pi / 6);
        insert->SetColor(6);
        Drawing.ModelSpace()->AddEntity(insert);

        Clothoid = new TDwgClothoid;
        Clothoid->SetStartPoint(TVec3{30, 0, 0});
        Clothoid->SetParam(1, 0.25);
        Clothoid->SetParam(2, 50);
        // Parameters 4 and 3 bound the piece of the spiral that is drawn: from 2.5 to 12.5, a
        // length of 10.
        Clothoid->SetParam(3, 12.5);
        Clothoid->SetParam(4, 2.5);
        Drawing.ModelSpace()->AddEntity(Clothoid);

        auto* point = new TDwgPoint;
        point->SetPoint(TVec3{7, 8, 9});
        Drawing.ModelSpace()->AddEntity(point);
        auto* solid = new TDwgSolid;
        // The corners go round the outline. DXF stores the last two corners of a SOLID crosswise,
        // so corner 3 is read back as vtx2 and corner 2 as vtx3.
        solid->SetCorner(0, TVec3{0, 20, 0});
        solid->SetCorner(1, TVec3{2, 20, 0});
        solid->SetCorner(2, TVec3{2, 22, 0});
        solid->SetCorner(3, TVec3{0, 22, 0});
        Drawing.ModelSpace()->AddEntity(solid);
        auto* shape = new TDwgShape;
        shape->SetPosition(TVec3{-2, -2, 0});
        shape->SetName(QStringLiteral("ЗНАК"));
        shape->SetSize(1.5);
        shape->SetRotation(Pi / 4);
        Drawing.ModelSpace()->AddEntity(shape);
    }
};

class DxfSheetTest : public ::testing::Test {
protected:
    // An empty folder name leaves the font manager without fonts. Text width is then estimated, so
    // the exported text position does not depend on which fonts are present.
    void SetUp() override { ResetFontManager(QString()); }
    // Calls within one test share the same path, so the bytes of one export have to be read before
    // the next one is written.
    QString Write(TSheet& sheet) {
        const QString path = Dir.filePath(QStringLiteral("sheet.dxf"));
        sheet.Drawing.ExportDxf(path);
        return path;
    }
    QTemporaryDir Dir;
};

TEST_F(DxfSheetTest, TheExporterStillWritesTheGoldenFile) {
    TSheet sheet;
    const QByteArray written = dxftest::ReadBytes(Write(sheet));
    const QString golden = dxftest::FixturePath(QStringLiteral("sheet.dxf"));
    // VELTA_UPDATE_FIXTURES=1 rewrites the golden file after a deliberate change of the output.
    if (qEnvironmentVariableIntValue("VELTA_UPDATE_FIXTURES") == 1)
        ASSERT_TRUE(dxftest::WriteBytes(golden, written));
    EXPECT_TRUE(written == dxftest::ReadBytes(golden)) << "the export differs from " << golden.toStdString();

    // A comma-decimal locale changes nothing.
    dxftest::TLocaleGuard locale("ru_RU.UTF-8");
    // A missing locale fails the test instead of skipping it; otherwise the comparison below would
    // pass without having tried a decimal comma.
    if (!locale.Active())
        GTEST_FAIL() << "locale ru_RU.UTF-8 is not installed (scripts/install-deps adds it)";
    TSheet again;
    EXPECT_TRUE(dxftest::ReadBytes(Write(again)) == written);
}

void ExpectPoint(const QJsonValue& value, double x, double y, double z) {
    const QJsonArray p = value.toArray();
    ASSERT_EQ(p.size(), 3);
    EXPECT_NEAR(p[0].toDouble(), x, 1e-9);
    EXPECT_NEAR(p[1].toDouble(), y, 1e-9);
    EXPECT_NEAR(p[2].toDouble(), z, 1e-9);
}

TEST_F(DxfSheetTest, EzdxfReadsBackEveryKind) {
    REQUIRE_EZDXF();
    TSheet sheet;
    const QJsonObject summary = dxftest::EzdxfSummary(Write(sheet));
    EXPECT_EQ(summary["errors"].toArray(), QJsonArray());
    EXPECT_EQ(summary["fixes"].toArray(), QJsonArray());
    EXPECT_EQ(summary["encoding"].toString(), "cp1251");

    QStringList layers;
    for (const QJsonValue& v : summary["layers"].toArray()) {
        const QJsonObject layer = v.toObject();
        layers << QStringLiteral("%1 %2 %3")
                      .arg(layer["name"].toString())
                      .arg(layer["color"].toInt())
                      .arg(layer["linetype"].toString());
    }
    EXPECT_TRUE(layers.contains("Контур 1 CONTINUOUS")) << layers.join(", ").toStdString();
    EXPECT_TRUE(layers.contains("оси_2 5 ШТРИХ")) << layers.join(", ").toStdString();
    const QJsonArray lineTypes = summary["linetypes"].toArray();
    // Without the flag a missing line type would go unnoticed, because the checks in the loop
    // would not run.
    bool dashedFound = false;
    for (const QJsonValue& v : lineTypes) {
        const QJsonObject lt = v.toObject();
        if (lt["name"].toString() != "ШТРИХ")
            continue;
        dashedFound = true;
        EXPECT_EQ(lt["description"].toString(), "Штриховая __ __");
        EXPECT_EQ(lt["length"].toDouble(), 7.5);
        EXPECT_EQ(lt["elements"].toArray(), (QJsonArray{5.0, -2.5}));
    }
    EXPECT_TRUE(dashedFound);

    const QJsonArray entities = summary["entities"].toArray();
    QStringList kinds;
    for (const QJsonValue& v : entities)
        kinds << v.toObject()["type"].toString();
    // Kinds come in the order in which the sheet added them. The rectangle, the bulged line and
    // the clothoid arrive as POLYLINE, and the block's own line and circle are listed under the
    // blocks instead.
    EXPECT_EQ(kinds, (QStringList{"LINE", "ARC", "CIRCLE", "POLYLINE", "POLYLINE", "LINE", "TEXT", "TEXT",
                                  "INSERT", "POLYLINE", "POINT", "SOLID", "SHAPE"}));
    ASSERT_EQ(entities.size(), 13);

    const QJsonObject line = entities[0].toObject();
    EXPECT_EQ(line["layer"].toString(), "Контур");
    EXPECT_FALSE(line.contains("color")) << "BYLAYER is not written";
    ExpectPoint(line["start"], 0, 0, 1.25);
    ExpectPoint(line["end"], 10.125, -3.5, 1.25);
    const QJsonObject arc = entities[1].toObject();
    ExpectPoint(arc["center"], 5, 5, 0);
    EXPECT_NEAR(arc["radius"].toDouble(), 2.5, 1e-9);
    EXPECT_NEAR(arc["start_angle"].toDouble(), 270, 1e-9);
    EXPECT_NEAR(arc["end_angle"].toDouble(), 90, 1e-9);
    const QJsonObject circle = entities[2].toObject();
    ExpectPoint(circle["center"], -4, 2, 0);
    EXPECT_NEAR(circle["radius"].toDouble(), 1.75, 1e-9);

    const QJsonObject rectangle = entities[3].toObject();
    EXPECT_TRUE(rectangle["closed"].toBool());
    EXPECT_NEAR(rectangle["default_start_width"].toDouble(), 0.5, 1e-9);
    const QJsonArray corners = rectangle["vertices"].toArray();
    ASSERT_EQ(corners.size(), 4);
    EXPECT_EQ(corners[2].toArray(), (QJsonArray{20.0, 10.0, 0.0, 0.0}));
    const QJsonArray bulged = entities[4].toObject()["vertices"].toArray();
    ASSERT_EQ(bulged.size(), 3);
    EXPECT_EQ(bulged[0].toArray(), (QJsonArray{-1.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(bulged[1].toArray(), (QJsonArray{1.0, 0.0, 0.0, -0.5}));

    const QJsonObject axis = entities[5].toObject();
    EXPECT_EQ(axis["layer"].toString(), "оси_2");
    EXPECT_EQ(axis["linetype"].toString(), "ШТРИХ");
    EXPECT_EQ(axis["color"].toInt(), 3);

    // The text has 35 characters, each estimated as wide as the height of 2.5, so the width is
    // 87.5 and the insertion point lies at x = 10 - 43.75 = -33.75.
    const QJsonObject text = entities[6].toObject();
    EXPECT_EQ(text["text"].toString(), CyrillicText);
    EXPECT_NEAR(text["height"].toDouble(), 2.5, 1e-9);
    // Centred without a font: the base line starts half the estimated width to the left.
    ExpectPoint(text["insert"], 10 - CyrillicText.size() * 2.5 / 2, 12, 0);
    const QJsonObject broken = entities[7].toObject();
    EXPECT_EQ(broken["decoded"].toString(), BrokenText);
    EXPECT_NEAR(broken["rotation"].toDouble(), 90, 1e-9);
    ExpectPoint(broken["insert"], 3, 2, 0);

    const QJsonObject insert = entities[8].toObject();
    EXPECT_EQ(insert["name"].toString(), "УЗЕЛ_1");
    EXPECT_TRUE(insert["block_found"].toBool());
    EXPECT_EQ(insert["color"].toInt(), 6);
    ExpectPoint(insert["insert"], 15, 5, 0);
    EXPECT_NEAR(insert["xscale"].toDouble(), 2, 1e-9);
    EXPECT_NEAR(insert["rotation"].toDouble(), 30, 1e-9);
    const QJsonArray inBlock = summary["blocks"].toObject()["УЗЕЛ_1"].toArray();
    ASSERT_EQ(inBlock.size(), 2);
    EXPECT_EQ(inBlock[0].toObject()["type"].toString(), "LINE");
    EXPECT_EQ(inBlock[0].toObject()["color"].toInt(), 0);
    EXPECT_EQ(inBlock[1].toObject()["type"].toString(), "CIRCLE");

    // Length 10: N = 11 segments, 12 vertices along the spiral.
    const QJsonArray spiral = entities[9].toObject()["vertices"].toArray();
    ASSERT_EQ(spiral.size(), 12);
    for (int k : {0, 5, 11}) {
        const TCadPos p = sheet.Clothoid->ClothoidPointAt(2.5 + k * 10.0 / 11);
        EXPECT_NEAR(spiral[k].toArray()[0].toDouble(), p.X, 1e-9);
        EXPECT_NEAR(spiral[k].toArray()[1].toDouble(), p.Y, 1e-9);
    }
    ExpectPoint(entities[10].toObject()["location"], 7, 8, 9);
    const QJsonObject solid = entities[11].toObject();
    ExpectPoint(solid["vtx2"], 0, 22, 0);
    ExpectPoint(solid["vtx3"], 2, 22, 0);
    const QJsonObject shape = entities[12].toObject();
    EXPECT_EQ(shape["name"].toString(), "ЗНАК");
    ExpectPoint(shape["insert"], -2, -2, 0);
    EXPECT_NEAR(shape["size"].toDouble(), 1.5, 1e-9);
    EXPECT_NEAR(shape["rotation"].toDouble(), 45, 1e-9);
}

} // namespace

// Two layers whose names become equal once the space is replaced, a text measured in a real font,
// and a line with a coordinate that is not a number. The export has to keep the layers apart,
// place the text by its measured width and leave the line out with one warning, and ezdxf must
// load the result without repairs.
TEST_F(DxfSheetTest, ASheetWithCollidingLayersADiameterTextAndANaNLineReadsBack) {
    REQUIRE_EZDXF();
    // The sheet's real path: the fonts loaded, so the text is measured in its style's font.
    ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
    QStringList warnings;
    auto previous = std::exchange(DxfWarningHandler(), [&](const QString& m) { warnings << m; });
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.Block = drawing.ModelSpace();
    maker.Layer = drawing.Layers().AddLayer(QStringLiteral("A B"), 1, nullptr);
    maker.Line(0, 0, 10, 0);
    maker.TextHeight = 2.5;
    maker.TextAlign = 1;
    // cp1251 has no codes for ⌀, × and ², so they cannot be stored as plain bytes; the check below
    // is made on the decoded text.
    maker.Text(QStringLiteral("⌀1000 × 2 м²"), 5, 5);
    maker.Layer = drawing.Layers().AddLayer(QStringLiteral("A_B"), 2, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    maker.Line(nan, 0, 1, 1);
    maker.Line(0, 1, 10, 1);
    auto* text = dynamic_cast<TDwgText*>(drawing.ModelSpace()->Entities().GetEntity(1));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetStyle()->Font(), nullptr);
    const QString path = Dir.filePath(QStringLiteral("names.dxf"));
    drawing.ExportDxf(path);
    DxfWarningHandler() = previous;
    const double width = text->GetWidth();
    EXPECT_EQ(warnings.size(), 1);

    const QJsonObject summary = dxftest::EzdxfSummary(path);
    EXPECT_EQ(summary["errors"].toArray(), QJsonArray());
    EXPECT_EQ(summary["fixes"].toArray(), QJsonArray());
    QStringList layers;
    for (const QJsonValue& layer : summary["layers"].toArray())
        layers << layer.toObject()["name"].toString();
    EXPECT_TRUE(layers.contains("A_B")) << layers.join(',').toStdString();
    EXPECT_TRUE(layers.contains("A_B_2")) << layers.join(',').toStdString();
    const QJsonArray entities = summary["entities"].toArray();
    ASSERT_EQ(entities.size(), 3);
    EXPECT_EQ(entities[0].toObject()["type"].toString(), "LINE");
    EXPECT_EQ(entities[1].toObject()["decoded"].toString(), QStringLiteral("⌀1000 × 2 м²"));
    // The text starts half its measured width to the left of its centre.
    EXPECT_NEAR(entities[1].toObject()["insert"].toArray()[0].toDouble(), 5 - width / 2, 1e-9);
    // The layer and y = 1 show that the last entity is the line added after the NaN one. Layer A_B
    // was added second, so it is the one that gets the suffix.
    EXPECT_EQ(entities[2].toObject()["layer"].toString(), "A_B_2");
    EXPECT_EQ(entities[2].toObject()["start"].toArray()[1].toDouble(), 1.0);
    // The manager is shared by the whole process, so it is left without fonts for the tests that
    // follow.
    ResetFontManager(QString());
}
