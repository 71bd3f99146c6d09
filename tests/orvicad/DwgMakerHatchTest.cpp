// The drawing builder's hatching: checks, the built-in patterns, the block and its insert, pattern
// files, and the concrete fill file of the installation, written here from its description.
#include "support/DxfTestSupport.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/symbology/AreaFillType.h"
#include "orvicad/symbology/AreaFillTypeDrawer.h"
#include "orvicad/symbology/FontManager.h"
#include "qfc/Stream.h"

#include <QJsonArray>
#include <functional>
#include <limits>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

// Checks how TDwgMaker turns an outline and a pattern into a hatch: a new block of strokes plus
// one insert of it in the model space. Strokes are stored relative to the insert point, so the
// tests add that point back before comparing them with the outline. ConcreteFill() describes the
// fill that the support file must hold byte for byte, and the later tests load that file through
// SupportFile(). Other tests call BuiltInHatchPattern() and the drawer's CheckFill() directly,
// without a drawing.
constexpr double Pi = std::numbers::pi;

// Lets an outline be written as a brace list and passed wherever a TPosArray is expected. The
// outlines leave out a repeated first point; the closing edge is implied.
struct TPoints : TPosArray {
    TPoints(std::initializer_list<TCadPos> points) {
        for (const TCadPos& p : points)
            AddPos(p);
    }
};

// The path hangs on VELTA_SOURCE_DIR; with the variable unset it becomes relative to the working
// directory.
QString SupportFile(const QString& name) {
    return QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/Support/") + name);
}

// --- the concrete fill of the installation's Support folder

// Sand and gravel of concrete: clusters of dots scattered at random, cut at the border, and short strokes (a pebble outline and a splinter) scattered at random, turned at random and cut at
// the border. No hatch lines, no colour fill.
std::unique_ptr<TAreaFillType> ConcreteFill() {
    // Every value here, and the order of the items, ends up in the saved bytes. After a change the
    // committed file has to be rewritten, or the comparison with it fails.
    auto fill = std::make_unique<TAreaFillType>();
    TPointFillItem* sand = fill->PointFill().AddItem();
    // 2 is the random scatter, used by the built-in patterns 15 and 16 as well.
    sand->Placement = 2;
    sand->Clipping = 2; // a cluster across the border keeps only its dots inside
    sand->Step = MakeLightPos(60, 60); // density in percent
    sand->Symbol().Width = 0;
    sand->Symbol().Color = 7;
    for (const TLightPos& p : {MakeLightPos(0, 0), MakeLightPos(1.6, 0.9), MakeLightPos(0.7, 2.2),
                               MakeLightPos(2.5, 2.4), MakeLightPos(2.2, 0.3)})
        sand->Symbol().AddItem<TShapeItemDot>()->Pos = p;
    // Runs after the last dot is added, because the bounds are worked out from the symbol's items.
    sand->Symbol().CalcBounds();

    TPointFillItem* gravel = fill->PointFill().AddItem();
    gravel->Placement = 2;
    gravel->Clipping = 2;
    gravel->Step = MakeLightPos(25, 25);
    gravel->RandomRotation = true;
    gravel->Symbol().Width = 0;
    gravel->Symbol().Color = 7;
    // The first point is repeated at the end to close the outline: four points, three edges.
    TShapeItemPolyline* pebble = gravel->Symbol().AddItem<TShapeItemPolyline>();
    for (const TLightPos& p :
         {MakeLightPos(0, 0), MakeLightPos(1.4, 0.2), MakeLightPos(0.9, 1.1), MakeLightPos(0, 0)})
        pebble->AddPoint(p);
    TShapeItemLine* splinter = gravel->Symbol().AddItem<TShapeItemLine>();
    splinter->P2 = MakeLightPos(1.9, 1.6);
    splinter->P1 = MakeLightPos(2.8, 1.2);
    gravel->Symbol().CalcBounds();
    return fill;
}

// Fills are compared through their stream form, so a difference in a field that is not written
// goes unnoticed.
QByteArray Saved(const TAreaFillType& fill) {
    TMemoryStream stream;
    fill.SaveToStream(stream);
    return stream.Data();
}

TEST(ConcreteFillFileTest, TheSupportFileIsTheGeneratorsOutput) {
    const QByteArray expected = Saved(*ConcreteFill());
    const QString path = SupportFile(QStringLiteral("AR-CONC.qfat"));
    // Only the presence of the variable counts, so setting it to 0 rewrites the file too. In such
    // a run the comparison below reads back what was just written.
    if (qEnvironmentVariableIsSet("VELTA_WRITE_SUPPORT_DATA")) {
        // Rewrites the committed file from the description above.
        ASSERT_TRUE(dxftest::WriteBytes(path, expected));
    }
    EXPECT_EQ(dxftest::ReadBytes(path), expected) << "run with VELTA_WRITE_SUPPORT_DATA=1 to rewrite it";

    TAreaFillType loaded;
    loaded.LoadFromFile(path);
    // Loading and saving again must lose nothing. The checks after it look at the meaning of a few
    // loaded fields, which equal bytes alone would not show.
    EXPECT_EQ(Saved(loaded), expected);
    EXPECT_EQ(loaded.HatchStroke().Count(), 0);
    EXPECT_FALSE(loaded.HatchColor().Filled);
    ASSERT_EQ(loaded.PointFill().Count(), 2);
    EXPECT_EQ(loaded.PointFill().GetItem(0)->Placement, 2);
    EXPECT_TRUE(loaded.PointFill().GetItem(1)->RandomRotation);
}

// --- the builder

class DwgMakerHatchTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture. The font manager is shared by the whole process, so it
    // is put back to a known state; Clear() leaves the drawing with the model space as its one
    // block.
    void SetUp() override {
        ResetFontManager(QString());
        Drawing.Clear();
    }
    TDrawing Drawing;
    // Ten by ten with its centre at (5, 5), the insert point the tests below expect.
    TPoints Square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
};

// Most cases break several rules at once, and the message tells which check came first: the
// points, then the scale, then the pattern or file.
TEST_F(DwgMakerHatchTest, ChecksComeInOrder) {
    TDwgMaker maker(&Drawing);
    // Three points but only two different ones: a repeated point must not count towards the
    // minimum.
    const TPoints twoDistinct{{0, 0}, {0, 0}, {5, 5}};
    struct TCase {
        const TPosArray* Points;
        double Scale;
        int32_t Pattern;
        QString Message;
    };
    // The first case is wrong in all three ways and must report the points; the second has a bad
    // scale and a bad pattern and must report the scale. Patterns 18 and 0 lie just outside the
    // valid range of 1 to 17.
    for (const TCase& c :
         {TCase{&twoDistinct, 0, 18, orvicadmsg::HatchPointCount()},
          TCase{&Square, 0, 18, orvicadmsg::HatchScale()}, TCase{&Square, -1, 1, orvicadmsg::HatchScale()},
          TCase{&Square, 1, 18, orvicadmsg::HatchUnknownPattern()},
          TCase{&Square, 1, 0, orvicadmsg::HatchUnknownPattern()}}) {
        try {
            maker.Hatch(*c.Points, c.Pattern, c.Scale, 0);
            // Non-fatal, so the remaining cases still run.
            ADD_FAILURE() << "no error for pattern " << c.Pattern;
        } catch (const ECadError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    const QString missing = QStringLiteral("/nonexistent/AR-CONC.qfat");
    // The file does not exist in any of these cases, yet it is reported only once points and scale
    // have passed. Pattern is unused in this loop.
    for (const TCase& c : {TCase{&twoDistinct, 0, 0, orvicadmsg::HatchPointCount()},
                           TCase{&Square, 0, 0, orvicadmsg::HatchScale()},
                           TCase{&Square, 1, 0, orvicadmsg::HatchFileNotFound()}}) {
        try {
            maker.HatchFromFile(*c.Points, missing, c.Scale, 0);
            ADD_FAILURE() << "no error";
        } catch (const ECadError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    // Nothing was left behind.
    EXPECT_EQ(Drawing.Blocks().Count(), 1);
    EXPECT_EQ(Drawing.ModelSpace()->Entities().Count(), 0);
}

TEST_F(DwgMakerHatchTest, PatternOneGivesOneAnonymousBlockAndOneInsertAtTheCentre) {
    TDwgMaker maker(&Drawing);
    maker.Layer = Drawing.Layers().AddLayer(QStringLiteral("Штриховка"), 3, nullptr);
    maker.Color = 5;
    // New blocks go to the end of the table, so the old count is the index of the block the hatch
    // adds.
    const int32_t blocksBefore = Drawing.Blocks().Count();
    TDwgInsBlock* insert = maker.Hatch(Square, 1, 1, 0);
    ASSERT_NE(insert, nullptr);
    ASSERT_EQ(Drawing.Blocks().Count(), blocksBefore + 1);
    TDwgBlock* block = Drawing.Blocks().GetBlock(blocksBefore);
    EXPECT_EQ(insert->Block(), block);
    const QString name = block->Name();
    // The leading asterisk marks an anonymous block, as in DXF; 29 characters lie between it and
    // the final F.
    EXPECT_EQ(name.size(), 31);
    EXPECT_TRUE(name.startsWith(QLatin1Char('*')));
    EXPECT_TRUE(name.endsWith(QLatin1Char('F')));

    // The middle of the outline's bounds: (0 + 10) / 2 = 5 on both axes.
    EXPECT_EQ(insert->InsertPoint(), (TVec3{5, 5, 0}));
    EXPECT_EQ(insert->Layer(), maker.Layer);
    EXPECT_EQ(insert->Color(), 5);
    ASSERT_EQ(Drawing.ModelSpace()->Entities().Count(), 1);
    EXPECT_EQ(Drawing.ModelSpace()->Entities().GetEntity(0), insert);

    // Lines 3.17 apart at the drawing's 1:1000: y = 3.17 and 6.34 (the frame's edges give no pieces
    // that lie inside).
    const TEntityCollection& entities = block->Entities();
    ASSERT_GE(entities.Count(), 2);
    for (int32_t i = 0; i < entities.Count(); ++i) {
        auto* stroke = dynamic_cast<TDwgPolyLine*>(entities.GetEntity(i));
        ASSERT_NE(stroke, nullptr);
        // The strokes keep colour 0 while the insert carries the builder's 5, so the hatch colour
        // sits on the insert alone. The layer is set on both.
        EXPECT_EQ(stroke->Color(), 0);
        EXPECT_EQ(stroke->Layer(), maker.Layer);
        for (int32_t v = 0; v < stroke->VertexCount(); ++v) {
            const TDwgVertex vertex = stroke->GetVertex(v);
            // Adding 5 turns the block's coordinates back into the drawing's: a stroke starting at
            // the left edge has X = -5 in the block and 0 in the drawing. The 0.001 allows for
            // rounding.
            EXPECT_GE(vertex.X + 5, -0.001);
            EXPECT_LE(vertex.X + 5, 10.001);
            EXPECT_GE(vertex.Y + 5, -0.001);
            EXPECT_LE(vertex.Y + 5, 10.001);
        }
    }
    EXPECT_TRUE(block->ExtentsValid());
}

TEST_F(DwgMakerHatchTest, TheInsertFollowsTheBuildersMatrix) {
    TDwgMaker maker(&Drawing);
    maker.Matrix = TranslationMatrix(100, 50, 0);
    TDwgInsBlock* insert = maker.Hatch(Square, 7, 0.4, Pi / 4);
    // The centre (5, 5) moved by (100, 50). The pattern's scale and angle have no part in it.
    EXPECT_EQ(insert->InsertPoint(), (TVec3{105, 55, 0}));
}

// The families of a built-in pattern: angle, spacing and per lane the offset and elements.
struct TElement {
    // Compared with GetKind(). Only elements of TShapeLine's kind have their Length checked, so
    // the table writes 0 for the others.
    int32_t Kind;
    double Gap;
    double Length;
};
struct TLane {
    double Offset;
    std::vector<TElement> Elements;
};
struct TFamily {
    double Angle;
    double Spacing;
    std::vector<TLane> Lanes;
};
// A dash of 20 with no gap, which repeats as an unbroken line.
const TElement Solid{1, 0, 20};
TLane Continuous(double offset = 0) {
    return TLane{offset, {Solid}};
}

TEST(BuiltInHatchPatternTest, FamiliesMatchThePatternTable) {
    // Single-precision values, within the 1e-6 the comparison allows. Negative angles are expected
    // as their positive equivalent below a full turn: -Pi/2 as about 4.7124 and -Pi/4 as about
    // 5.4978.
    const float halfPi = 1.5707964f, quarterPi = 0.7853982f;
    const double minusHalfPi = 2 * Pi - halfPi, minusQuarterPi = 2 * Pi - quarterPi;
    const std::vector<std::pair<int32_t, std::vector<TFamily>>> table = {
        {1, {{0, 3.17, {Continuous()}}}},
        {2, {{0, 9.53, {Continuous(1.585), Continuous(-1.585)}}}},
        {3, {{0, 6.35, {Continuous(1.585), {-1.585, {{1, 1.585, 3.17}}}}}}},
        {4, {{0, 19.05, {Continuous(4.755), Continuous(1.585), Continuous(-1.585), Continuous(-4.755)}}}},
        {5, {{0, 6.35, {Continuous(1.585), {-1.585, {{1, 1.585, 7.94}, {3, 1.585, 0}}}}}}},
        {6,
         {{halfPi, 12.7, {{0, {{3, 3.97, 0}, {1, 3.97, 7.94}}}, {6.35, {{1, 3.97, 7.94}, {3, 3.97, 0}}}}}}},
        {7, {{0, 3.17, {Continuous()}}, {minusHalfPi, 3.17, {Continuous()}}}},
        {8,
         {{0, 3.17, {Continuous()}},
          {minusHalfPi, 6.34, {{0, {{1, 3.97, 7.94}}}, {3.17, {{3, 3.97, 0}, {1, 0, 7.94}}}}}}},
        {9, {{minusQuarterPi, 1.0, {Continuous()}}}},
        {10, {{minusQuarterPi, 2.5, {Continuous()}}}},
        {11, {{quarterPi, 2.5, {Continuous()}}}},
        {12, {{0, 1.5, {Continuous()}}}},
        {13, {{minusHalfPi, 1.5, {Continuous()}}}},
        {14, {{quarterPi, 1.5, {Continuous()}}}},
        {17, {{2.3561945f, 2.25, {Continuous()}}}},
    };
    for (const auto& [pattern, families] : table) {
        SCOPED_TRACE(pattern);
        const auto fill = BuiltInHatchPattern(pattern);
        EXPECT_EQ(fill->PointFill().Count(), 0);
        EXPECT_FALSE(fill->HatchColor().Filled);
        // The counts are asserted fatally at each level, as the loops index the fill by the
        // table's sizes.
        ASSERT_EQ(fill->HatchStroke().Count(), int32_t(families.size()));
        for (size_t f = 0; f < families.size(); ++f) {
            const THatchStrokeItem& item = *fill->HatchStroke().GetItem(int32_t(f));
            EXPECT_NEAR(item.Angle(), families[f].Angle, 1e-6);
            // The expected spacing is narrowed to float first, since a value such as 3.17 differs
            // between float and double.
            EXPECT_FLOAT_EQ(item.Spacing(), float(families[f].Spacing));
            const TLineType& lineType = item.GetLineType();
            ASSERT_EQ(lineType.Count(), int32_t(families[f].Lanes.size()));
            for (size_t l = 0; l < families[f].Lanes.size(); ++l) {
                const TLineMask& mask = *lineType.GetMask(int32_t(l));
                EXPECT_DOUBLE_EQ(mask.Offset, families[f].Lanes[l].Offset);
                ASSERT_EQ(mask.Count(), int32_t(families[f].Lanes[l].Elements.size()));
                for (size_t e = 0; e < families[f].Lanes[l].Elements.size(); ++e) {
                    const TElement& expected = families[f].Lanes[l].Elements[e];
                    const TCustomShape& element = *mask.GetElement(int32_t(e));
                    EXPECT_EQ(element.GetKind(), expected.Kind);
                    EXPECT_DOUBLE_EQ(element.Gap, expected.Gap);
                    EXPECT_EQ(element.Width, 0);
                    EXPECT_EQ(element.Color, 7);
                    // The kind must be known to be a line before the cast, as the other elements
                    // are not TShapeLine objects.
                    if (expected.Kind == TShapeLine::Kind)
                        EXPECT_DOUBLE_EQ(static_cast<const TShapeLine&>(element).Length, expected.Length);
                }
            }
        }
    }

    // The two scatters.
    const auto stones = BuiltInHatchPattern(15);
    ASSERT_EQ(stones->PointFill().Count(), 1);
    const TPointFillItem& stone = *stones->PointFill().GetItem(0);
    EXPECT_EQ(stone.Placement, 2);
    // Unlike the sand below and the concrete fill, which use 2 to keep only the parts inside the
    // border.
    EXPECT_EQ(stone.Clipping, 0);
    EXPECT_EQ(stone.Step, MakeLightPos(15, 15));
    ASSERT_EQ(stone.Symbol().Count(), 2);
    EXPECT_EQ(stone.Symbol().GetItem(0)->GetKind(), TShapeItemPolyline::Kind);
    EXPECT_EQ(static_cast<const TShapeItemPolyline*>(stone.Symbol().GetItem(0))->PointCount(), 4);
    EXPECT_EQ(static_cast<const TShapeItemDot*>(stone.Symbol().GetItem(1))->Pos, MakeLightPos(0.495, -0.505));
    EXPECT_NEAR(stone.Symbol().Bounds.Right, 1.1314, 1e-5);
    EXPECT_NEAR(stone.Symbol().Bounds.Bottom, -1, 1e-6);

    const auto sand = BuiltInHatchPattern(16);
    const TPointFillItem& grain = *sand->PointFill().GetItem(0);
    EXPECT_EQ(grain.Placement, 2);
    EXPECT_EQ(grain.Clipping, 2);
    EXPECT_EQ(grain.Step, MakeLightPos(0.05, 0.05));
    ASSERT_EQ(grain.Symbol().Count(), 1);
    EXPECT_EQ(static_cast<const TShapeItemCircle*>(grain.Symbol().GetItem(0))->Radius, 0.01f);
    // The circle's diameter, twice the radius of 0.01.
    EXPECT_NEAR(grain.Symbol().Bounds.Right - grain.Symbol().Bounds.Left, 0.02, 1e-6);
}

// A pattern file's fill and its insert go on the builder's layer, not the drawing's current one (layer 0).
TEST_F(DwgMakerHatchTest, PatternFilesGoOnTheBuildersLayer) {
    TDwgMaker maker(&Drawing);
    maker.Layer = Drawing.Layers().AddLayer(QStringLiteral("другой"), 3, nullptr);
    // Were the two layers the same, the checks below would pass even if the builder's layer were
    // ignored.
    ASSERT_NE(maker.Layer, Drawing.CurrentLayer());
    maker.Color = 2;
    const TPoints strip{{0, 0}, {40, 0}, {40, 4}, {0, 4}};
    TDwgInsBlock* insert = maker.HatchFromFile(strip, SupportFile(QStringLiteral("AR-CONC.qfat")), 0.4, 0);
    EXPECT_EQ(insert->Layer(), maker.Layer);
    EXPECT_EQ(insert->Color(), 2);
    EXPECT_EQ(insert->InsertPoint(), (TVec3{20, 2, 0}));
    TDwgBlock* block = insert->Block();
    ASSERT_NE(block, nullptr);
    // Shows that the loop below has something to check.
    EXPECT_GT(block->Entities().Count(), 20);
    for (int32_t i = 0; i < block->Entities().Count(); ++i) {
        TEntity* entity = block->Entities().GetEntity(i);
        EXPECT_EQ(entity->Color(), 0);
        EXPECT_EQ(entity->Layer(), maker.Layer);
    }
}

TEST_F(DwgMakerHatchTest, HatchedDrawingsRepeatAndPassTheAudit) {
    REQUIRE_EZDXF();
    QTemporaryDir dir;
    // Hatches an empty drawing in a fixed order, so two drawings built this way can be compared
    // block by block. It adds six hatches to the model space, five patterns and the file.
    auto build = [this](TDrawing& drawing) {
        drawing.Clear();
        TDwgMaker maker(&drawing);
        const TPoints wall{{0, 0}, {30, 0}, {30, 12}, {12, 20}, {0, 12}};
        TQocPosArrayContainer holes;
        TPosArray* opening = holes.Add();
        for (const TCadPos& p : {TCadPos{10, 4}, TCadPos{20, 4}, TCadPos{20, 9}, TCadPos{10, 9}})
            opening->AddPos(p);
        // Only pattern 3 gets the opening; a null pointer means no holes. Patterns 15 and 16 and
        // the concrete file bring in the random placement.
        for (int32_t pattern : {1, 3, 8, 15, 16})
            maker.HatchPattern(wall, pattern == 3 ? &holes : nullptr, pattern, 0.4, Pi / 4);
        maker.HatchFromFile(wall, SupportFile(QStringLiteral("AR-CONC.qfat")), 0.4, 0);
    };
    TDrawing first, second;
    build(first);
    build(second);
    // The random fills repeat: the blocks differ only in their names.
    ASSERT_EQ(first.Blocks().Count(), second.Blocks().Count());
    for (int32_t b = 0; b < first.Blocks().Count(); ++b) {
        const TEntityCollection& a = first.Blocks().GetBlock(b)->Entities();
        const TEntityCollection& c = second.Blocks().GetBlock(b)->Entities();
        ASSERT_EQ(a.Count(), c.Count());
        for (int32_t i = 0; i < a.Count(); ++i) {
            auto* p = dynamic_cast<TDwgPolyLine*>(a.GetEntity(i));
            auto* q = dynamic_cast<TDwgPolyLine*>(c.GetEntity(i));
            // Both entities must be polylines or neither. Of a pair of polylines the first
            // vertex's X is compared, and exactly: the random positions must repeat to the last
            // bit. Other kinds of entity are only counted.
            ASSERT_EQ(p == nullptr, q == nullptr);
            if (p)
                EXPECT_EQ(p->GetVertex(0).X, q->GetVertex(0).X);
        }
    }

    const QString path1 = dir.filePath(QStringLiteral("one.dxf")),
                  path2 = dir.filePath(QStringLiteral("two.dxf"));
    // The same drawing is exported twice, since first and second differ in their block names.
    // Equal files mean that the output does not depend on the moment of writing and that exporting
    // does not change what is exported next.
    first.ExportDxf(path1);
    first.ExportDxf(path2);
    EXPECT_EQ(dxftest::ReadBytes(path1), dxftest::ReadBytes(path2));
    const QJsonObject summary = dxftest::EzdxfSummary(path1);
    // Fixes are problems the audit repaired by itself, so that list has to be empty too.
    EXPECT_EQ(summary["errors"].toArray(), QJsonArray());
    EXPECT_EQ(summary["fixes"].toArray(), QJsonArray());
    // One insert for each of the six hatches; their strokes are inside the blocks and do not count
    // here.
    EXPECT_EQ(summary["entities"].toArray().size(), 6);
}

// Every point the concrete fill draws (the sand's dots, the gravel's strokes) lies inside the outline it
// fills, narrow and notched outlines included.
TEST_F(DwgMakerHatchTest, TheConcreteFillStaysInsideItsOutline) {
    // The strip is 1.5 high, leaving little room for a symbol. The other outline has a slot
    // between x = 14 and 16 that reaches down to y = 2, so a stroke could cross it with both ends
    // inside.
    const TPoints strip{{0, 0}, {60, 0}, {60, 1.5}, {0, 1.5}};
    const TPoints notched{{0, 0}, {30, 0}, {30, 12}, {16, 12}, {16, 2}, {14, 2}, {14, 12}, {0, 12}};
    for (const TPosArray* outline : {static_cast<const TPosArray*>(&strip), static_cast<const TPosArray*>(&notched)}) {
        Drawing.Clear();
        TDwgMaker maker(&Drawing);
        TDwgInsBlock* fill = maker.HatchFromFile(*outline, SupportFile(QStringLiteral("AR-CONC.qfat")), 0.4, 0);
        const TVec3 at = fill->InsertPoint();
        int32_t dots = 0, outside = 0;
        // Takes a point in the fill block's coordinates and moves it to the drawing by the insert
        // point. PointInPolygon() returns 1 for a point outside; other results pass.
        auto check = [&](const TVec3& p) {
            const TCadPos world{p.X + at.X, p.Y + at.Y};
            if (PointInPolygon(world, outline) == 1) {
                ++outside;
                ADD_FAILURE() << "outside: " << world.X << " " << world.Y;
            }
        };
        const TEntityCollection& entities = fill->Block()->Entities();
        // Stops after the entity that brings the count of outside points to five, so a broken fill
        // does not flood the log.
        for (int32_t i = 0; i < entities.Count() && outside < 5; ++i) {
            TEntity* entity = entities.GetEntity(i);
            // The sand's dots come as line entities, gravel cut at the border as polylines and
            // symbols kept whole as inserts of their own block.
            if (auto* line = dynamic_cast<TDwgLine*>(entity)) {
                ++dots;
                check(line->StartPoint());
            } else if (auto* stroke = dynamic_cast<TDwgPolyLine*>(entity)) {
                for (int32_t v = 0; v < stroke->VertexCount(); ++v)
                    check(TVec3{stroke->GetVertex(v).X, stroke->GetVertex(v).Y, 0});
            } else if (auto* insert = dynamic_cast<TDwgInsBlock*>(entity)) {
                // A whole symbol: its points turned and moved by the insert.
                const double c = std::cos(insert->Rotation()), s = std::sin(insert->Rotation());
                const TVec3 o = insert->InsertPoint();
                // Turns a symbol's point about its origin and moves it to the symbol's place: with
                // a quarter turn, (1, 0) lands at (0, 1) from o. The result is still in the fill
                // block's coordinates; check() adds the last shift.
                auto place = [&](double x, double y) { return TVec3{o.X + x * c - y * s, o.Y + x * s + y * c, 0}; };
                const TEntityCollection& parts = insert->Block()->Entities();
                for (int32_t k = 0; k < parts.Count(); ++k) {
                    if (auto* dot = dynamic_cast<TDwgLine*>(parts.GetEntity(k))) {
                        ++dots;
                        check(place(dot->StartPoint().X, dot->StartPoint().Y));
                        check(place(dot->EndPoint().X, dot->EndPoint().Y));
                    } else if (auto* pebble = dynamic_cast<TDwgPolyLine*>(parts.GetEntity(k))) {
                        for (int32_t v = 0; v < pebble->VertexCount(); ++v)
                            check(place(pebble->GetVertex(v).X, pebble->GetVertex(v).Y));
                    }
                }
            }
        }
        // An empty fill would have nothing outside either, so a minimum of dots is required.
        EXPECT_GT(dots, 20);
        EXPECT_EQ(outside, 0);
    }
}

// A NaN or an infinity among the points or the holes is refused before the drawer lays anything out,
// after the checks of the point count, the scale and the pattern; nothing is left in the drawing.
TEST_F(DwgMakerHatchTest, NonFinitePointsAreRefusedBeforeAnyDrawing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TDwgMaker maker(&Drawing);
    const TPoints withNan{{0, 0}, {10, 0}, {nan, 10}, {0, 10}};
    const TPoints withInf{{0, 0}, {inf, 0}, {10, 10}, {0, 10}};
    // The hole has one bad coordinate, a Y, while the outline passed with it is valid, so the
    // refusal can only come from checking the holes.
    TQocPosArrayContainer holes;
    TPosArray* hole = holes.Add();
    for (const TCadPos& p : {TCadPos{2, 2}, TCadPos{4, nan}, TCadPos{4, 4}})
        hole->AddPos(p);
    // Gives the error's text, or "no error" when the call succeeds, so each case below is a single
    // comparison. Exceptions of other types pass through and fail the test.
    auto message = [](const std::function<void()>& hatch) {
        try {
            hatch();
        } catch (const ECadError& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    const QString concrete = SupportFile(QStringLiteral("AR-CONC.qfat"));
    EXPECT_EQ(message([&] { maker.Hatch(withNan, 1, 0.4, Pi / 4); }), orvicadmsg::HatchPointNotFinite());
    EXPECT_EQ(message([&] { maker.Hatch(withInf, 16, 0.4, 0); }), orvicadmsg::HatchPointNotFinite());
    // The holes are checked on both routes that accept them, the built-in pattern here and the
    // pattern file below.
    EXPECT_EQ(message([&] { maker.HatchPattern(Square, &holes, 3, 0.4, 0); }), orvicadmsg::HatchPointNotFinite());
    EXPECT_EQ(message([&] { maker.HatchFromFile(withNan, concrete, 0.4, 0); }), orvicadmsg::HatchPointNotFinite());
    EXPECT_EQ(message([&] { maker.HatchFileEx(Square, &holes, concrete, 0.4, 0); }),
              orvicadmsg::HatchPointNotFinite());
    // An infinite scale is greater than zero and so gets past the scale check; the separate
    // finiteness check has to catch it. A NaN angle is reported with the same message.
    EXPECT_EQ(message([&] { maker.Hatch(Square, 1, inf, 0); }), orvicadmsg::HatchScaleNotFinite());
    EXPECT_EQ(message([&] { maker.Hatch(Square, 1, 0.4, nan); }), orvicadmsg::HatchScaleNotFinite());
    // The earlier checks keep their order.
    EXPECT_EQ(message([&] { maker.Hatch(withNan, 18, 0.4, 0); }), orvicadmsg::HatchUnknownPattern());
    EXPECT_EQ(Drawing.Blocks().Count(), 1);
    EXPECT_EQ(Drawing.ModelSpace()->Entities().Count(), 0);
}

// The limits against damaged pattern files never refuse the program's own patterns: each built-in
// pattern and the concrete fill, at every hatch scale the drawings use (0.4 the finest) and turned as
// they turn them, pass the drawer's checks over the largest view of an A0 sheet (its frame inside the
// 20 and 5 mm margins). The checks are those DrawFill makes before it draws; drawing all of it takes
// minutes under the sanitizers.
TEST(HatchLimitsTest, TheProgramsPatternsFillAnA0View) {
    // An A0 sheet is 1189 by 841: 20 off the left and 5 off the other sides leaves x from 20 to
    // 1184 and y from 5 to 836.
    const TPoints view{{20, 5}, {1184, 5}, {1184, 836}, {20, 836}};
    // Sets up a new drawer for each call, so no state carries over from one fill to the next. The
    // hatch scale is multiplied by 1000, so 0.4 becomes 400. Without a region the A0 view is used.
    auto check = [&view](const TAreaFillType& fill, double scale, double angle, const TPosArray* region = nullptr) {
        TAreaFillTypeDrawer drawer;
        drawer.Scale = scale * 1000;
        drawer.Angle = angle;
        try {
            drawer.CheckFill(region ? *region : view, fill);
        } catch (const ECadError& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    // All the built-in numbers, each at six scales and three angles: 306 combinations.
    for (int32_t pattern = 1; pattern <= 17; ++pattern) {
        const auto fill = BuiltInHatchPattern(pattern);
        for (double scale : {0.4, 0.5, 0.6, 2.0, 2.5, 5.0})
            for (double angle : {0.0, Pi / 4, -Pi / 4})
                EXPECT_EQ(check(*fill, scale, angle), "no error") << pattern << " " << scale << " " << angle;
    }
    TAreaFillType concrete;
    concrete.LoadFromFile(SupportFile(QStringLiteral("AR-CONC.qfat")));
    EXPECT_EQ(check(concrete, 0.4, 0), "no error");
    // The checks do refuse: the finest scatter over a hundred sheets.
    const TPoints hundredSheets{{0, 0}, {11890, 0}, {11890, 8410}, {0, 8410}};
    EXPECT_EQ(check(*BuiltInHatchPattern(15), 0.4, 0, &hundredSheets), orvicadmsg::HatchTooDense());
}

} // namespace


// A contour whose edge rises less than the CAD tolerance where a hatch line runs (an arc's chord where the
// arc turns level, as the bed between two pipes has it): the line's piece beyond that edge lies outside
// the contour and is not drawn. Lines 3.17 apart run at y = 3.17; the edge from (10, 3.1696) to
// (5, 3.1704) crosses that line at x = 7.5, and the line runs on outside to x = 10.
TEST_F(DwgMakerHatchTest, ALineThroughTheHeightOfAnAlmostLevelEdgeStopsAtIt) {
    // The edge falls by 0.0008 over a length of 5 and is at 3.17 halfway, hence x = 7.5. Above
    // that edge the contour continues only from x = 0 to 5.
    const TPoints stepped{{0, 0}, {10, 0}, {10, 3.1696}, {5, 3.1704}, {5, 10}, {0, 10}};
    TDwgMaker maker(&Drawing);
    TDwgInsBlock* hatch = maker.Hatch(stepped, 1, 1, 0);
    const TVec3 at = hatch->InsertPoint();
    const TEntityCollection& strokes = hatch->Block()->Entities();
    // Stays at -1 if no stroke runs at y = 3.17, so the last check fails instead of passing on an
    // empty result.
    double reach = -1;
    for (int32_t i = 0; i < strokes.Count(); ++i) {
        auto* stroke = dynamic_cast<TDwgPolyLine*>(strokes.GetEntity(i));
        ASSERT_NE(stroke, nullptr);
        for (int32_t v = 1; v < stroke->VertexCount(); ++v) {
            const TDwgVertex a = stroke->GetVertex(v - 1), b = stroke->GetVertex(v);
            // The middle of each piece is tested, not its ends, because the ends lie on the
            // contour itself, where rounding could put them on either side.
            const TCadPos middle{(a.X + b.X) / 2 + at.X, (a.Y + b.Y) / 2 + at.Y};
            EXPECT_NE(PointInPolygon(middle, &stepped), 1) << "outside: " << middle.X << " " << middle.Y;
            // Picks out the pieces of the one line that meets the almost level edge and keeps
            // their largest X in the drawing's coordinates.
            if (std::fabs(middle.Y - 3.17) < 1e-6)
                reach = std::max({reach, a.X + at.X, b.X + at.X});
        }
    }
    // A line that missed the crossing would run on to 10.
    EXPECT_NEAR(reach, 7.5, 0.001);
}
