/*
 * Checks how TDwgMaker turns drawing calls into entities: a test builds one on a drawing, changes
 * its public attribute fields, calls a drawing method and inspects the entity that comes back.
 * Points pass through Elevation and Matrix on the way, while radii, text heights, arc angles and
 * bulges come out as given. Polylines are built in steps through the shared Vertices buffer:
 * BeginPolyline empties it, AddVertex and AddVertexBulge append to it, and EndPolyline or
 * MakePolyline makes the entity. The builder's lifetime matters as well, since its constructor
 * opens an undo group on the drawing and its destructor closes it.
 */
#include "orvicad/drawing/DwgMaker.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/symbology/FontManager.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

// The tolerance is absolute and suits the small coordinates used here. From 8192 upwards
// neighbouring doubles lie more than 1e-12 apart, so the check would turn into exact equality.
void ExpectVec(const TVec3& actual, const TVec3& expected) {
    EXPECT_NEAR(actual.X, expected.X, 1e-12);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-12);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-12);
}

// A rotation by 90 degrees about the origin.
TMatrix4 Rotation90() {
    // The sine comes first, then the cosine: (1, 0) takes the point (2, 0) to (0, 2). Giving exact
    // values instead of computing them from Pi keeps rounding out of the turned coordinates.
    return RotationMatrixZ(1.0, 0.0);
}

class DwgMakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The font manager is reached through a free function, not through the drawing, so it
        // outlives a single test and has to be reset separately.
        ResetFontManager(QString());
        // A newly constructed TDrawing has no model space. Clear provides one; without it the
        // first Line call of a test would raise ECadError.
        Drawing.Clear();
    }
    TDwgBlock* Model() const { return Drawing.ModelSpace(); }

    // As a fixture member the drawing outlives the builders local to a test body, whose
    // destructors still use it to close their undo group.
    TDrawing Drawing;
};

TEST_F(DwgMakerTest, StartsWithTheDrawingsCurrentAttributes) {
    TDwgLayer* layer =
        Drawing.Layers().AddLayer(QStringLiteral("оси"), 1, Drawing.LineTypes().GetLineType(2));
    Drawing.SetCurrentLayer(layer);
    Drawing.SetCurrentColor(3);
    // The current layer and colour have to be set before this point, because the builder picks
    // them up while it is constructed.
    TDwgMaker maker(&Drawing);
    EXPECT_EQ(maker.Block, Model());
    EXPECT_EQ(maker.Layer, layer);
    EXPECT_EQ(maker.LineType, Drawing.CurrentLineType());
    EXPECT_EQ(maker.Color, 3);
    EXPECT_EQ(maker.TextAlign, 0);
    EXPECT_EQ(maker.TextHeight, 1.0);
    EXPECT_EQ(maker.TextWidthFactor, 1.0);
    EXPECT_EQ(maker.Matrix, IdentityMatrix());
    EXPECT_EQ(maker.GetLayerCaption(), QStringLiteral("оси"));
    // The layer was created with line type 2, yet the builder reports the drawing's current line
    // type and not that of its layer.
    EXPECT_EQ(maker.GetLineTypeCaption(), QStringLiteral("Bylayer"));
}

TEST_F(DwgMakerTest, EntitiesTakeTheBuildersAttributesAndGoToItsBlock) {
    TDwgLineType* continuous = Drawing.LineTypes().FindLineType(QStringLiteral("CONTINUOUS"));
    TDwgLayer* layer = Drawing.Layers().AddLayer(QStringLiteral("A"), 1, continuous);
    TDwgBlock* block = Drawing.Blocks().AddBlock();
    block->SetName(QStringLiteral("B"));
    TDwgMaker maker(&Drawing);
    maker.Layer = layer;
    maker.LineType = continuous;
    maker.Color = 5;
    maker.Block = block;
    TDwgLine* line = maker.Line(0, 0, 1, 1);
    EXPECT_EQ(line->Layer(), layer);
    EXPECT_EQ(line->LineType(), continuous);
    EXPECT_EQ(line->Color(), 5);
    EXPECT_EQ(line->Collection(), &block->Entities());
    // The number is still 1 after a layer and a block were added, so neither of them used one up
    // from the entity's sequence.
    EXPECT_EQ(line->Handle(), 1);
    EXPECT_EQ(Model()->Entities().Count(), 0);
}

TEST_F(DwgMakerTest, ElevationArcAnglesAndTheMatrixOfLinesArcsAndCircles) {
    TDwgMaker maker(&Drawing);
    maker.Elevation = 5;
    TDwgLine* line = maker.Line(0, 0, 10, 0);
    ExpectVec(line->StartPoint(), TVec3{0, 0, 5});
    ExpectVec(line->EndPoint(), TVec3{10, 0, 5});

    maker.Elevation = 0;
    // Angles go in as degrees and are stored as radians brought into one positive turn: -90
    // becomes -Pi/2 + 2 Pi = 3 Pi / 2.
    TDwgArc* arc = maker.Arc(0, 0, 1, -90, 90);
    EXPECT_NEAR(arc->StartAngle(), 3 * Pi / 2, 1e-12);
    EXPECT_NEAR(arc->EndAngle(), Pi / 2, 1e-12);
    EXPECT_EQ(arc->Radius(), 1.0);

    maker.Matrix = Rotation90();
    TDwgCircle* circle = maker.Circle(2, 0, 0.5);
    ExpectVec(circle->Center(), TVec3{0, 2, 0});
    EXPECT_EQ(circle->Radius(), 0.5);
    TDwgArc* turned = maker.Arc(2, 0, 1, 0, 45);
    ExpectVec(turned->Center(), TVec3{0, 2, 0});
    // Angles are not transformed.
    EXPECT_NEAR(turned->EndAngle(), Pi / 4, 1e-12);

    // Translation and scale of the matrix move and stretch points, not radii.
    maker.Matrix = TranslationMatrix(100, 200, 1);
    maker.Elevation = 2;
    // Elevation becomes the Z of the point before the matrix is applied: (1, 2, 2) moved by (100,
    // 200, 1) gives (101, 202, 3).
    ExpectVec(maker.TransformPoint(1, 2), TVec3{101, 202, 3});
    EXPECT_EQ(Model()->Entities().Count(), 4);
}

TEST_F(DwgMakerTest, OneBuilderIsOneUndoGroup) {
    std::vector<int32_t> notices;
    Drawing.OnNotify = [&](TOrvicadObject*, int32_t kind) {
        if (kind == TDrawing::dnUndoGroupBegins || kind == TDrawing::dnUndoGroupEnds)
            notices.push_back(kind);
    };
    {
        TDwgMaker maker(&Drawing);
        EXPECT_EQ(Drawing.UndoNesting(), 1);
        maker.Line(0, 0, 1, 0);
        {
            TDwgMaker inner(&Drawing);
            inner.Circle(0, 0, 1);
            // The inner builder only raises the nesting count. The drawing notifies when the count
            // leaves 0 and when it returns there, which is why the list below holds one begin and
            // one end for both builders.
            EXPECT_EQ(Drawing.UndoNesting(), 2);
        }
        maker.Line(0, 0, 0, 1);
    }
    EXPECT_EQ(Drawing.UndoNesting(), 0);
    EXPECT_EQ(notices, (std::vector<int32_t>{TDrawing::dnUndoGroupBegins, TDrawing::dnUndoGroupEnds}));

    // A read-only drawing gets no group; one that turns read-only meanwhile still has its group closed.
    notices.clear();
    Drawing.SetReadOnly(true);
    { TDwgMaker maker(&Drawing); }
    EXPECT_TRUE(notices.empty());
    Drawing.SetReadOnly(false);
    {
        TDwgMaker maker(&Drawing);
        Drawing.SetReadOnly(true);
    }
    Drawing.SetReadOnly(false);
    // The destructor has to go by whether its constructor opened a group, not by the read-only
    // flag it finds. Otherwise the count would stay at 1 and later builders would look like nested
    // ones.
    EXPECT_EQ(Drawing.UndoNesting(), 0);
}

TEST_F(DwgMakerTest, ADrawingWithoutModelSpaceIsRefused) {
    TDrawing empty;
    // Construction succeeds without a block to draw into; the error comes with the first drawing
    // call.
    TDwgMaker maker(&empty);
    EXPECT_EQ(maker.Block, nullptr);
    EXPECT_THROW(maker.Line(0, 0, 1, 1), ECadError);
}

// Leaves out bulges and widths, so that whole outlines can be compared with == in one check.
std::vector<TVec3> VertexPoints(const TDwgPolyLine& polyline) {
    std::vector<TVec3> points;
    for (int32_t i = 0; i < polyline.VertexCount(); ++i) {
        const TDwgVertex v = polyline.GetVertex(i);
        points.push_back(TVec3{v.X, v.Y, v.Z});
    }
    return points;
}

TEST_F(DwgMakerTest, RectangleIsAClosedPolylineOfFourVertices) {
    TDwgMaker maker(&Drawing);
    TDwgPolyLine* rectangle = maker.Rectangle(0, 0, 2, 1, 0.5);
    ASSERT_NE(rectangle, nullptr);
    EXPECT_TRUE(rectangle->IsClosed());
    EXPECT_EQ(rectangle->Width(), 0.5);
    // The corners run counterclockwise from the first point. The last edge comes from the closed
    // flag, so no fifth vertex repeats the first.
    EXPECT_EQ(VertexPoints(*rectangle), (std::vector<TVec3>{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(maker.Vertices->RowCount(), 0);
    EXPECT_EQ(rectangle->Collection(), &Model()->Entities());
}

TEST_F(DwgMakerTest, PolylinesNeedTwoVertices) {
    TDwgMaker maker(&Drawing);
    maker.BeginPolyline(0);
    maker.AddVertex(1, 2);
    EXPECT_EQ(maker.EndPolyline(false, 0), nullptr);
    // The vertex stays in the buffer until the next BeginPolyline.
    EXPECT_EQ(maker.Vertices->RowCount(), 1);
    // After the failed end a caller can go on adding: this vertex joins the one left in the
    // buffer, and the next EndPolyline succeeds with both.
    maker.AddVertexBulge(3, 4, 0.5);
    TDwgPolyLine* two = maker.EndPolyline(false, 0);
    ASSERT_NE(two, nullptr);
    EXPECT_FALSE(two->IsClosed());
    EXPECT_EQ(two->GetVertex(1).Bulge, 0.5);
    maker.BeginPolyline(0);
    maker.AddVertex(1, 2);
    maker.BeginPolyline(0);
    EXPECT_EQ(maker.Vertices->RowCount(), 0);

    TPosArray points;
    points.AddPos(TCadPos{0, 0});
    EXPECT_EQ(maker.Polyline(points, false, 0), nullptr);
    points.AddPos(TCadPos{5, 0});
    TDwgPolyLine* fromPoints = maker.Polyline(points, true, 0.25);
    ASSERT_NE(fromPoints, nullptr);
    EXPECT_TRUE(fromPoints->IsClosed());
    EXPECT_EQ(fromPoints->Width(), 0.25);
    // The two refused attempts, from the buffer and from the point list, left nothing behind in
    // the block.
    EXPECT_EQ(Model()->Entities().Count(), 2);
}

TEST_F(DwgMakerTest, PolylineVerticesGoThroughTheMatrix) {
    TDwgMaker maker(&Drawing);
    maker.Matrix = Rotation90();
    maker.Elevation = 2;
    maker.BeginPolyline(0);
    maker.AddVertex(1, 0);
    maker.AddVertexBulge(2, 0, -1);
    TDwgPolyLine* polyline = maker.EndPolyline(false, 0);
    ASSERT_NE(polyline, nullptr);
    ExpectVec(VertexPoints(*polyline)[0], TVec3{0, 1, 2});
    ExpectVec(VertexPoints(*polyline)[1], TVec3{0, 2, 2});
    // The bulge passes through as given, which is right for a rotation because it does not reverse
    // the direction of travel.
    EXPECT_EQ(polyline->GetVertex(1).Bulge, -1);
}

TEST_F(DwgMakerTest, AToleranceDropsPointsOnStraightRunsUnlessThereAreBulges) {
    TDwgMaker maker(&Drawing);
    maker.Elevation = 3;
    maker.BeginPolyline(0);
    for (double x : {0.0, 1.0, 2.0, 3.0, 4.0})
        maker.AddVertex(x, x == 2.0 ? 0.01 : 0.0);
    maker.AddVertex(4, 4);
    // Points (1, 0) and (2, 0.01) disappear, the second being only 0.01 off the line against a
    // tolerance of 0.1. The fitted vertices have Z 0 although Elevation is 3, while the unfitted
    // polyline further down keeps its Z of 3.
    TDwgPolyLine* fitted = maker.EndPolyline(false, 0.1);
    ASSERT_NE(fitted, nullptr);
    // The flat-segment removal keeps the last two points of the list.
    EXPECT_EQ(VertexPoints(*fitted), (std::vector<TVec3>{{0, 0, 0}, {3, 0, 0}, {4, 0, 0}, {4, 4, 0}}));

    // A bulge anywhere keeps every vertex as it is.
    maker.BeginPolyline(0);
    for (double x : {0.0, 1.0, 2.0})
        maker.AddVertex(x, 0);
    maker.AddVertexBulge(3, 0, 0.1);
    maker.AddVertex(4, 0);
    TDwgPolyLine* kept = maker.EndPolyline(false, 0.1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->VertexCount(), 5);
    EXPECT_EQ(kept->GetVertex(0).Z, 3);
}

TEST_F(DwgMakerTest, TextsTakeTheTextSettingsAndTurnWithTheMatrix) {
    TDwgMaker maker(&Drawing);
    EXPECT_EQ(maker.Text(QString(), 1, 1), nullptr);
    EXPECT_EQ(maker.TextEx(1, QString(), 1, 1, 2, 0, 1, 0), nullptr);
    EXPECT_EQ(Model()->Entities().Count(), 0);

    maker.TextHeight = 2.5;
    maker.TextWidthFactor = 0.8;
    // Ten characters, each 2.5 x 0.8 = 2 units wide.
    EXPECT_DOUBLE_EQ(maker.TextWidth(QStringLiteral("0123456789")), 20.0);

    maker.TextAlign = 2;
    maker.TextAngle = 30;
    maker.TextOblique = 0.25;
    maker.Elevation = 4;
    TDwgText* text = maker.Text(QStringLiteral("Отметка"), 3, 4);
    ASSERT_NE(text, nullptr);
    ExpectVec(text->Position(), TVec3{3, 4, 4});
    EXPECT_EQ(text->Alignment(), 2);
    EXPECT_EQ(text->Height(), 2.5);
    EXPECT_EQ(text->WidthFactor(), 0.8);
    // Unlike TextAngle, which is in degrees and arrives as radians (30 becomes Pi / 6), the
    // oblique angle is passed on unconverted.
    EXPECT_EQ(text->ObliqueAngle(), 0.25);
    EXPECT_NEAR(text->Rotation(), Pi / 6, 1e-12);
    EXPECT_EQ(text->Text(), QStringLiteral("Отметка"));

    maker.Matrix = Rotation90();
    maker.Elevation = 0;
    maker.TextAngle = 0;
    TDwgText* turned = maker.Text(QStringLiteral("A"), 5, 0);
    ASSERT_NE(turned, nullptr);
    // The turn of the matrix is added to TextAngle: 0 + 90 degrees.
    EXPECT_NEAR(turned->Rotation(), Pi / 2, 1e-12);
    ExpectVec(turned->Position(), TVec3{0, 5, 0});
    // Heights are not scaled by the matrix.
    maker.Matrix = ScaleMatrix(2, 2, 1);
    EXPECT_EQ(maker.TextEx(0, QStringLiteral("B"), 1, 1, 3, 0, 1, 0)->Height(), 3.0);
}

TEST_F(DwgMakerTest, AToleranceFitsRunsOfPointsOnACircleWithArcs) {
    TDwgMaker maker(&Drawing);
    // Runs the points through the buffer and fits them. The result goes straight into the vertices
    // helper, which dereferences it, so a case needs at least two points.
    auto fit = [&](const std::vector<TCadPos>& points, double tolerance, bool keepSmallBulges = true) {
        maker.BeginPolyline(0);
        for (const TCadPos& p : points)
            maker.AddVertex(p.X, p.Y);
        return maker.MakePolyline(false, keepSmallBulges, tolerance);
    };
    auto vertices = [](const TDwgPolyLine* polyline) {
        std::vector<std::array<double, 3>> out;
        for (int32_t i = 0; i < polyline->VertexCount(); ++i) {
            const TDwgVertex v = polyline->GetVertex(i);
            out.push_back({v.X, v.Y, v.Bulge});
        }
        return out;
    };

    // A half circle of radius 10 sampled every 15 degrees becomes one arc segment through its ends.
    std::vector<TCadPos> half;
    for (int k = 0; k <= 12; ++k)
        half.push_back(TCadPos{10 * std::cos(k * Pi / 12), 10 * std::sin(k * Pi / 12)});
    const auto arc = vertices(fit(half, 0.01));
    ASSERT_EQ(arc.size(), 2u);
    EXPECT_NEAR(arc[0][0], 10, 1e-12);
    // A bulge is the tangent of a quarter of the swept angle: 180 / 4 = 45 degrees gives 1.
    EXPECT_NEAR(arc[0][2], 1.0, 1e-9);
    EXPECT_NEAR(arc[1][0], -10, 1e-12);
    EXPECT_NEAR(arc[1][1], 0, 1e-12);

    // Clockwise: a negative bulge.
    std::vector<TCadPos> clockwise(half.rbegin(), half.rend());
    EXPECT_NEAR(vertices(fit(clockwise, 0.01))[0][2], -1.0, 1e-9);

    // An open rectangle has neither arc nor flat runs and keeps its four corners.
    const auto rectangle = vertices(fit({{0, 0}, {10, 0}, {10, 2}, {0, 2}}, 0.5));
    // The corners of a rectangle do lie on one circle, here around (5, 1) with radius sqrt(26),
    // about 5.1. It strays some 4.1 from the long edges, far beyond the tolerance of 0.5, so
    // points on a common circle are not enough for an arc.
    EXPECT_EQ(rectangle, (std::vector<std::array<double, 3>>{{0, 0, 0}, {10, 0, 0}, {10, 2, 0}, {0, 2, 0}}));

    // A very flat arc keeps its bulge unless small bulges are dropped.
    const std::vector<TCadPos> flat{{-1, 0}, {0, 0.0005}, {1, 0}};
    // Over the top from left to right runs clockwise: bulge = -2 x sagitta / chord.
    EXPECT_NEAR(vertices(fit(flat, 0.0001))[0][2], -0.0005, 1e-9);
    const auto straight = vertices(fit(flat, 0.0001, false));
    // Only the first bulge and the last point are checked, which leaves open whether the middle
    // point survives.
    EXPECT_EQ(straight[0][2], 0.0);
    EXPECT_EQ(straight.back()[0], 1.0);
}

} // namespace

namespace {

// The observer hears each outer call once, with its arguments as given (before the matrix), its text,
// and the points of a point list first; the calls an operation makes of others are not heard. A call
// that raises is heard before it raises.
TEST_F(DwgMakerTest, TheObserverHearsEveryOuterCallWithItsArguments) {
    TDwgMaker maker(&Drawing);
    maker.Matrix = Rotation90();
    std::vector<TDwgMakerCall> calls;
    maker.Observer = [&](const TDwgMakerCall& call) { calls.push_back(call); };
    maker.Line(1, 2, 3, 4);
    maker.Text(QStringLiteral("ab"), 5, 6);
    maker.Rectangle(0, 0, 2, 1, 0.5);
    TPosArray points;
    points.AddPos(CadPos(0, 0));
    points.AddPos(CadPos(4, 0));
    points.AddPos(CadPos(4, 3));
    maker.Polyline(points, true, 0);
    maker.Hatch(points, 1, 0.4, 0.5);
    EXPECT_THROW(maker.Hatch(points, 1, 0, 0.5), ECadError);
    // Five calls that succeed and the Hatch that raises. It is an ASSERT because the checks below
    // index into the list.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_STREQ(calls[0].Name, "Line");
    // Had the matrix been applied first, the start point (1, 2) would read (-2, 1).
    EXPECT_EQ(calls[0].Args, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_STREQ(calls[1].Name, "Text");
    EXPECT_EQ(calls[1].Text, QStringLiteral("ab"));
    EXPECT_EQ(calls[1].Args, (std::vector<double>{5, 6}));
    EXPECT_STREQ(calls[2].Name, "Rectangle");
    EXPECT_EQ(calls[2].Args, (std::vector<double>{0, 0, 2, 1, 0.5}));
    EXPECT_STREQ(calls[3].Name, "Polyline");
    // The three points come first as x, y pairs, then the closed flag as 1 and the width 0.
    EXPECT_EQ(calls[3].Args, (std::vector<double>{0, 0, 4, 0, 4, 3, 1, 0}));
    EXPECT_STREQ(calls[4].Name, "Hatch");
    EXPECT_EQ(calls[4].Args, (std::vector<double>{0, 0, 4, 0, 4, 3, 1, 0.4, 0.5}));
    EXPECT_STREQ(calls[5].Name, "Hatch");
    maker.Observer = nullptr;
    maker.Line(0, 0, 1, 1);
    EXPECT_EQ(calls.size(), 6u);
}

} // namespace
