// The complex symbology cache, the line-type drawer and the area-fill drawer.
#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/symbology/AreaFillType.h"
#include "orvicad/symbology/AreaFillTypeDrawer.h"
#include "orvicad/symbology/ComplexCash.h"
#include "orvicad/symbology/FontManager.h"
#include "orvicad/symbology/LineType.h"
#include "orvicad/symbology/LineTypeDrawer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

// A point array written out in place.
struct TPoints : TPosArray {
    TPoints(std::initializer_list<TCadPos> points) {
        for (const TCadPos& p : points)
            AddPos(p);
    }
};

std::vector<TCadPos> ToVector(const TPosArray& points) {
    std::vector<TCadPos> result;
    for (int32_t i = 0; i < points.RowCount(); ++i)
        result.push_back(points.GetPos(i));
    return result;
}

// The tolerance is wider than for plain geometry, because the points compared here have mostly
// been through the light points of the cache and back.
void ExpectNear(const TCadPos& actual, const TCadPos& expected, double tolerance = 1e-5) {
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
}

// The world points of every polyline of every group, in order.
std::vector<std::vector<TCadPos>> Polylines(const TComplexCash& cash) {
    std::vector<std::vector<TCadPos>> result;
    for (int32_t g = 0; g < cash.Polylines().Count(); ++g) {
        const TLightPolylineGroup* group = cash.Polylines().Items(g);
        for (int32_t k = 0; k < group->Count(); ++k) {
            std::vector<TCadPos> points;
            const TLightPolyline* polyline = group->GetPolyline(k);
            for (int32_t i = 0; i < polyline->RowCount(); ++i)
                points.push_back(cash.ToWorld(polyline->GetPoint(i)));
            result.push_back(points);
        }
    }
    return result;
}

struct TSegment {
    TCadPos A, B;
};

// The list follows the groups first and then the order within each group, so strokes of different
// colours or widths do not come out in drawing order.
std::vector<TSegment> Strokes(const TComplexCash& cash) {
    std::vector<TSegment> result;
    for (int32_t g = 0; g < cash.Lines().Count(); ++g) {
        const TLightLineGroup* group = cash.Lines().Items(g);
        for (int32_t i = 0; i < group->RowCount(); ++i) {
            const TLightLine line = group->GetLine(i);
            result.push_back({cash.ToWorld(line.Start), cash.ToWorld(line.End)});
        }
    }
    return result;
}

std::vector<TCadPos> Dots(const TComplexCash& cash) {
    std::vector<TCadPos> result;
    for (int32_t g = 0; g < cash.Dots().Count(); ++g) {
        const TLightPosArray* group = cash.Dots().Items(g);
        for (int32_t i = 0; i < group->RowCount(); ++i)
            result.push_back(cash.ToWorld(group->GetPoint(i)));
    }
    return result;
}

// The comparison uses a box of 1e-4 to each side, for tests that care whether a point exists and
// not where it stands in the list.
bool HasPoint(const std::vector<TCadPos>& points, const TCadPos& p) {
    return std::any_of(points.begin(), points.end(), [&p](const TCadPos& q) {
        return std::fabs(q.X - p.X) < 1e-4 && std::fabs(q.Y - p.Y) < 1e-4;
    });
}

// A lane of one dash without gap: a solid line.
TLineMask* SolidLane(TLineType& lineType, double offset = 0) {
    TLineMask* mask = lineType.AddMask();
    mask->Offset = offset;
    // Only the gap is changed and the dash keeps its default length. With no gap between dashes
    // that length does not show.
    mask->AddShape<TShapeLine>()->Gap = 0;
    return mask;
}

// Frees the entities a cache made.
struct TEntityOwner {
    TEntitySet Set;
    // Freeing in the destructor also covers a test that an ASSERT ends early.
    ~TEntityOwner() {
        for (int32_t i = 0; i < Set.Count(); ++i)
            delete Set.GetEntity(i);
    }
};

// --- the cache

TEST(ComplexCashTest, GroupsAreFoundByColourAndWidthWithinAThousandth) {
    TComplexCash cash;
    // GetGroup makes a group when it finds none. The widths 0.35 and 0.3504 differ by 0.0004 and
    // share a group, while 0.352 is 0.002 away and gets its own.
    EXPECT_EQ(cash.Dots().GetGroup(1, 0.35), cash.Dots().GetGroup(1, 0.3504));
    EXPECT_NE(cash.Dots().GetGroup(1, 0.35), cash.Dots().GetGroup(1, 0.352));
    EXPECT_NE(cash.Dots().GetGroup(1, 0.35), cash.Dots().GetGroup(2, 0.35));
    // Six requests made three groups: colour 1 with 0.35, colour 1 with 0.352 and colour 2 with
    // 0.35.
    EXPECT_EQ(cash.Dots().Count(), 3);
    EXPECT_EQ(cash.Lines().GetGroup(1, 0.35), cash.Lines().GetGroup(1, 0.3504));
    EXPECT_NE(cash.Lines().GetGroup(1, 0.35), cash.Lines().GetGroup(1, 0.352));
    EXPECT_EQ(cash.Polylines().GetGroup(1, 0.35), cash.Polylines().GetGroup(1, 0.3504));
    EXPECT_NE(cash.Polylines().GetGroup(1, 0.35), cash.Polylines().GetGroup(1, 0.352));
    cash.Dots().Clear();
    EXPECT_EQ(cash.Dots().Count(), 0);
    // An index outside the list raises an error, so a cleared cache cannot hand out a group by
    // accident.
    EXPECT_THROW(cash.Dots().Items(0), EListError);
}

TEST(ComplexCashTest, RetiredKeysStartNewShapeGroupsAndKeepTheOldCopies) {
    TComplexCash cash;
    TShapeArray* first = cash.Shapes().GetGroup(0);
    first->AddCopy(MakeLightPos(1, 2), 0, 1);
    EXPECT_EQ(cash.Shapes().GetGroup(0), first);
    // Retiring forgets the keys and not the groups. The next request for key 0 adds a second
    // group, while the pointer to the first stays valid and its copy is kept.
    cash.Shapes().RetireKeys();
    TShapeArray* second = cash.Shapes().GetGroup(0);
    EXPECT_NE(second, first);
    EXPECT_EQ(cash.Shapes().Count(), 2);
    EXPECT_EQ(first->CopyCount(), 1);
    EXPECT_EQ(first->Color(), -1);
}

// Entities come out in world coordinates, so the origin (100, 200) is added to the stored
// positions. The width of the group decides which kind of entity a dot becomes.
TEST(ComplexCashTest, DotsBecomeDiscsOfTheirWidthOrZeroLengthLines) {
    TDrawing drawing;
    drawing.Clear();
    TComplexCash cash;
    cash.Origin = TCadPos{100, 200};
    cash.Dots().GetGroup(3, 0.5)->Add(MakeLightPos(1, 2));
    cash.Dots().GetGroup(4, 0)->Add(MakeLightPos(5, 6));
    TEntityOwner entities;
    cash.MakeEntities(entities.Set, &drawing);
    ASSERT_EQ(entities.Set.Count(), 2);

    auto* disc = dynamic_cast<TDwgPolyLine*>(entities.Set.GetEntity(0));
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->Color(), 3);
    EXPECT_TRUE(disc->IsClosed());
    // The outline is a circle of radius 0.125 drawn 0.25 wide, so the stroke reaches from the
    // centre to radius 0.25. That fills a disc of diameter 0.5, the width of the group.
    EXPECT_DOUBLE_EQ(disc->Width(), 0.25);
    ASSERT_EQ(disc->VertexCount(), 2);
    // The two vertices lie 0.125 to either side of the centre at X = 101. A bulge of 1 makes each
    // side a half circle, and the closed pair makes the full circle.
    EXPECT_DOUBLE_EQ(disc->GetVertex(0).X, 100.875);
    EXPECT_DOUBLE_EQ(disc->GetVertex(1).X, 101.125);
    EXPECT_DOUBLE_EQ(disc->GetVertex(0).Y, 202);
    EXPECT_EQ(disc->GetVertex(0).Bulge, 1.0);
    EXPECT_EQ(disc->GetVertex(1).Bulge, 1.0);

    // A dot of width 0 has no area to fill, so it becomes a line whose ends are both at 100 + 5
    // and 200 + 6.
    auto* line = dynamic_cast<TDwgLine*>(entities.Set.GetEntity(1));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Color(), 4);
    EXPECT_EQ(line->StartPoint(), (TVec3{105, 206, 0}));
    EXPECT_EQ(line->EndPoint(), (TVec3{105, 206, 0}));
}

TEST(ComplexCashTest, RotatingByPiTurnsTheOriginAndTheStoredPoints) {
    TDrawing drawing;
    drawing.Clear();
    TComplexCash cash;
    cash.Origin = TCadPos{10, 0};
    cash.Dots().GetGroup(1, 0)->Add(MakeLightPos(1, 0));
    cash.Lines().GetGroup(1, 0)->Add(MakeLightLine(MakeLightPos(0, 0), MakeLightPos(0, 1)));
    TShapeArray* shapes = cash.Shapes().GetGroup(0);
    shapes->AddCopy(MakeLightPos(0, 0), 0, 1);
    // The rotation is about the world origin and turns the cache origin as well as the points
    // relative to it. The origin goes to (-10, 0) and the dot from (1, 0) to (-1, 0), which puts
    // it at (-11, 0) in the world.
    cash.Rotate(Pi);

    TEntityOwner entities;
    cash.MakeEntities(entities.Set, &drawing);
    // Shapes without items still give an insert, then the stroke, then the dot.
    ASSERT_EQ(entities.Set.Count(), 3);
    auto* insert = dynamic_cast<TDwgInsBlock*>(entities.Set.GetEntity(0));
    ASSERT_NE(insert, nullptr);
    // Half a turn can be written as Pi or as -Pi, so only the size of the angle is checked.
    EXPECT_NEAR(std::fabs(insert->Rotation()), Pi, 1e-6);
    auto* stroke = dynamic_cast<TDwgPolyLine*>(entities.Set.GetEntity(1));
    ASSERT_NE(stroke, nullptr);
    // Vertex 1 is the far end of the stroke: (0, 1) turns to (0, -1), and the new origin brings it
    // to (-10, -1).
    EXPECT_NEAR(stroke->GetVertex(1).X, -10, 1e-5);
    EXPECT_NEAR(stroke->GetVertex(1).Y, -1, 1e-5);
    auto* dot = dynamic_cast<TDwgLine*>(entities.Set.GetEntity(2));
    ASSERT_NE(dot, nullptr);
    EXPECT_NEAR(dot->StartPoint().X, -11, 1e-5);
    EXPECT_NEAR(dot->StartPoint().Y, 0, 1e-5);
}

TEST(ComplexCashTest, WithoutADrawingPolygonsGiveSolidsAndShapesNothing) {
    TComplexCash cash;
    TPolygonArray* polygon = cash.Polygons().Add();
    polygon->SetColor(5);
    // The first point is repeated at the end, so the ring is closed when it is handed over.
    for (const TCadPos& p : {TCadPos{0, 0}, TCadPos{4, 0}, TCadPos{4, 3}, TCadPos{0, 3}, TCadPos{0, 0}})
        polygon->Points().AddPos(p);
    cash.Shapes().GetGroup(0)->AddCopy(MakeLightPos(1, 1), 0, 1);
    TEntityOwner entities;
    // With no drawing the shape copy yields no entity at all, which is why the loop below may
    // require every entity to be a solid.
    cash.MakeEntities(entities.Set, nullptr);
    ASSERT_GE(entities.Set.Count(), 2);
    double area = 0;
    for (int32_t i = 0; i < entities.Set.Count(); ++i) {
        auto* solid = dynamic_cast<TDwgSolid*>(entities.Set.GetEntity(i));
        ASSERT_NE(solid, nullptr);
        EXPECT_EQ(solid->Color(), 5);
        const TVec3 a = solid->GetCorner(0), b = solid->GetCorner(1), c = solid->GetCorner(2);
        // Each solid is measured as the triangle of its first three corners, half the cross
        // product of two sides.
        area += std::fabs((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) / 2;
    }
    // The 4 x 3 rectangle has area 12. The pieces must add up to that, so a missing or a doubled
    // triangle is noticed however the polygon was cut.
    EXPECT_NEAR(area, 12, 1e-9);

    // Widths need the drawing's scale.
    cash.Dots().GetGroup(1, 0)->Add(MakeLightPos(0, 0));
    TEntityOwner more;
    EXPECT_THROW(cash.MakeEntities(more.Set, nullptr), EAssertionFailed);
}

// --- the line-type drawer

TEST(LineTypeDrawerTest, ASolidMaskReproducesThePolylineOnce) {
    TLineType lineType;
    TLineMask* mask = SolidLane(lineType);
    mask->GetElement(0)->Color = 3;
    mask->GetElement(0)->Width = 0.5;
    const TPoints points({{0, 0}, {7, 0}, {7, 20}});
    TComplexCash cash;
    // An origin away from the first point shows that the drawer stores points relative to it;
    // without that the comparison after ToWorld would be off by (1, 1).
    cash.Origin = TCadPos{-1, -1};
    TLineTypeDrawer drawer;
    drawer.Draw(cash, points, lineType);
    ASSERT_EQ(cash.Polylines().Count(), 1);
    EXPECT_EQ(cash.Polylines().Items(0)->Color(), 3);
    EXPECT_NEAR(cash.Polylines().Items(0)->Width(), 0.5, 1e-6);
    const auto polylines = Polylines(cash);
    // Dashes without gaps have to be joined into one polyline along the whole path, not one for
    // each dash or segment.
    ASSERT_EQ(polylines.size(), 1u);
    ASSERT_EQ(polylines[0].size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        ExpectNear(polylines[0][i], points.GetPos(int32_t(i)));
    // The segment lengths, closing segment last.
    ASSERT_EQ(drawer.SegmentLengths().RowCount(), 3);
    EXPECT_DOUBLE_EQ(drawer.SegmentLengths().GetValue(2), std::hypot(7.0, 20.0));
}

TEST(LineTypeDrawerTest, ADashBendsAtAVertexAndTheGapCarriesOn) {
    // Scale 1000 draws the pattern at its own size and 2000 doubles it. The path grows by the same
    // factor k, so the dashes break at the same relative places.
    for (double scale : {1000.0, 2000.0}) {
        SCOPED_TRACE(scale);
        const double k = scale / 1000;
        TLineType lineType;
        TShapeLine* dash = lineType.AddMask()->AddShape<TShapeLine>();
        dash->Length = 10;
        dash->Gap = 5;
        const TPoints points({{0, 0}, {7 * k, 0}, {7 * k, 20 * k}});
        TComplexCash cash;
        TLineTypeDrawer drawer;
        drawer.Scale = scale;
        drawer.Draw(cash, points, lineType);
        const auto polylines = Polylines(cash);
        // The path is 27 units long. Dashes cover 0 to 10 and 15 to 25, and the rest falls in the
        // second gap, so there is no third piece.
        ASSERT_EQ(polylines.size(), 2u);
        ASSERT_EQ(polylines[0].size(), 3u);
        ExpectNear(polylines[0][0], {0, 0});
        ExpectNear(polylines[0][1], {7 * k, 0});
        // The first dash uses up the 7 units before the corner and goes on for 3 units after it,
        // so the corner becomes a vertex inside the dash.
        ExpectNear(polylines[0][2], {7 * k, 3 * k});
        ASSERT_EQ(polylines[1].size(), 2u);
        // The gap of 5 starts at 3 on the second segment and ends at 8, and the next dash runs on
        // to 18. The pattern does not start again at a vertex.
        ExpectNear(polylines[1][0], {7 * k, 8 * k});
        ExpectNear(polylines[1][1], {7 * k, 18 * k});
    }
}

TEST(LineTypeDrawerTest, AnOffsetLaneMeetsAtTheCrossingOfTheMovedSegments) {
    const TPoints corner({{0, 0}, {10, 0}, {10, 10}});
    const TPoints repeated({{0, 0}, {10, 0}, {10, 0}, {10, 10}});
    for (const TPosArray* points : {&corner, &repeated}) {
        // A repeated point (a segment of no length) is passed over.
        TLineType lineType;
        // A positive offset lies to the right of the direction of travel: the first segment moves
        // to Y = -1 and the second to X = 11.
        SolidLane(lineType, 1);
        TComplexCash cash;
        TLineTypeDrawer drawer;
        ASSERT_NO_THROW(drawer.Draw(cash, *points, lineType));
        const auto polylines = Polylines(cash);
        ASSERT_EQ(polylines.size(), 1u);
        ASSERT_EQ(polylines[0].size(), 3u);
        ExpectNear(polylines[0][0], {0, -1});
        // The moved segments are lengthened until they meet at (11, -1). Moving the end points
        // alone would leave a break at the outside of the corner.
        ExpectNear(polylines[0][1], {11, -1});
        ExpectNear(polylines[0][2], {11, 10});
    }
    // Scale 2000 doubles the offset.
    TPosArray result;
    TLineTypeDrawer::OffsetPolyline(corner, 2, result);
    EXPECT_EQ(ToVector(result).size(), 3u);
    ExpectNear(result.GetPos(1), {12, -2});
    // Both points are equal, so no segment has a direction to offset. The result array still held
    // three points from the call above and must come back empty, not unchanged.
    TLineTypeDrawer::OffsetPolyline(TPoints({{1, 1}, {1, 1}}), 2, result);
    EXPECT_EQ(result.RowCount(), 0);
}

// The gaps add up to a pattern of 8 units: a stroke at its start and a dot 4 units later. The
// attached symbol takes no length and is placed by segment instead.
TEST(LineTypeDrawerTest, StrokesDotsAndAttachedSymbols) {
    TLineType lineType;
    TLineMask* mask = lineType.AddMask();
    TShapeStroke* stroke = mask->AddShape<TShapeStroke>();
    // Above is measured to the left of the direction of travel and Below to the right, so a stroke
    // at (0, 0) on a line along +X runs from (0, 2) to (0, -1).
    stroke->Above = 2;
    stroke->Below = 1;
    stroke->Gap = 4;
    mask->AddShape<TShapeDot>()->Gap = 4;
    TShapeAttached* attached = mask->AddShape<TShapeAttached>();
    attached->Placement = 2;
    attached->Gap = 0;
    attached->AddItem<TShapeItemDot>();
    // The bounds are worked out from the items, so this comes after the item has been added.
    attached->CalcBounds();

    const TPoints points({{0, 0}, {10, 0}, {10, 6}});
    TComplexCash cash;
    TLineTypeDrawer drawer;
    drawer.Draw(cash, points, lineType);
    // The whole path is 16 units long. The stroke due at 16 falls exactly on its end and is not
    // among the two that are expected.
    const auto strokes = Strokes(cash);
    // Strokes at 0 and 8 on the first segment, at 6 (= 16 - 10 carried over as a gap) on the second.
    ASSERT_EQ(strokes.size(), 2u);
    ExpectNear(strokes[0].A, {0, 2});
    ExpectNear(strokes[0].B, {0, -1});
    ExpectNear(strokes[1].A, {8, 2});
    const auto dots = Dots(cash);
    ASSERT_EQ(dots.size(), 2u);
    ExpectNear(dots[0], {4, 0});
    // The second dot is due at 12 along the path, which is 2 units past the corner at 10.
    ExpectNear(dots[1], {10, 2});
    // The attached symbol lies at the middle of each segment, turned along it.
    ASSERT_EQ(cash.Shapes().Count(), 1);
    const TShapeArray* shapes = cash.Shapes().Items(0);
    ASSERT_EQ(shapes->CopyCount(), 2);
    TLightPos position;
    double sinA = 0, cosA = 0;
    // There is one copy for each segment, in order, at (5, 0) and (10, 3). The second segment runs
    // along +Y, so the sine of the copy's angle is 1.
    shapes->GetCopy(0, position, sinA, cosA);
    ExpectNear(cash.ToWorld(position), {5, 0});
    shapes->GetCopy(1, position, sinA, cosA);
    ExpectNear(cash.ToWorld(position), {10, 3});
    EXPECT_NEAR(sinA, 1, 1e-6);
}

// A mask whose elements add up to no length would never move forward along the line. It is skipped
// before any group is made, so the dot list stays empty rather than holding a group with no dots.
TEST(LineTypeDrawerTest, AMaskWithoutLengthIsLeftOut) {
    TLineType lineType;
    lineType.AddMask()->AddShape<TShapeDot>()->Gap = 0;
    TComplexCash cash;
    TLineTypeDrawer drawer;
    drawer.Draw(cash, TPoints({{0, 0}, {10, 0}}), lineType);
    EXPECT_EQ(cash.Dots().Count(), 0);
}

// --- the area-fill drawer

// A fill type of one family of solid lines.
std::unique_ptr<TAreaFillType> LineFill(double angle, double spacing) {
    auto fill = std::make_unique<TAreaFillType>();
    THatchStrokeItem* family = fill->HatchStroke().AddItem();
    // The angle is in radians and gives the direction of the lines, and the spacing is the
    // distance between neighbouring lines.
    family->SetAngle(angle);
    family->SetSpacing(spacing);
    SolidLane(family->GetLineType());
    return fill;
}

// The groups are found through an index by colour and width step: random requests, widths near the
// step boundaries, at float precision, huge and not numbers included, get the group a scan of the list
// in order finds (the first of the colour within 0.001), or a new one when the scan finds none; after
// Clear the search starts afresh.
TEST(ComplexCashTest, GroupsAreFoundAsAScanOfTheListInOrderFindsThem) {
    TComplexCash cash;
    // A fixed seed makes every run ask for the same sequence, so a failure reported with its k can
    // be repeated.
    uint32_t seed = 99;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a sequence repeat after short periods, so they are dropped before
        // the remainder is taken.
        return (seed >> 8) % n;
    };
    // The values 0.0009999 and 0.001 fall on either side of the limit around 0. A NaN or an
    // infinity matches no group, not even its own, because the difference is never below 0.001;
    // each such request has to add a group.
    const double specials[] = {0.0,
                               -0.0,
                               0.001,
                               0.0009999,
                               0.002,
                               0.0015,
                               1e20,
                               1e20 + 1e5,
                               3e38,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()};
    // The second round starts from an emptied list. An index entry left over from the first round
    // would lead to a group that is gone.
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 4000; ++k) {
            const int32_t color = int32_t(next(3));
            // Every fifth request takes a special width. The others are multiples of 0.00037, so
            // several existing groups may lie within 0.001 of a request, and the test then depends
            // on the first of them being returned.
            const double width = k % 5 == 0 ? specials[next(11)] : double(next(4000)) * 0.00037;
            const int32_t before = cash.Lines().Count();
            // The expected answer is worked out before GetGroup runs, because that call may
            // lengthen the list being scanned.
            int32_t expected = -1;
            for (int32_t i = 0; i < before && expected < 0; ++i)
                if (cash.Lines().Items(i)->Color() == color &&
                    std::fabs(cash.Lines().Items(i)->Width() - width) < 0.001)
                    expected = i;
            TLightLineGroup* group = cash.Lines().GetGroup(color, width);
            if (expected >= 0) {
                ASSERT_EQ(group, cash.Lines().Items(expected)) << k << " " << width;
                ASSERT_EQ(cash.Lines().Count(), before);
            } else {
                ASSERT_EQ(cash.Lines().Count(), before + 1) << k << " " << width;
                // A new group goes to the end of the list. The scan in list order relies on this,
                // since an earlier place would change which group is found first.
                ASSERT_EQ(group, cash.Lines().Items(before));
            }
        }
        cash.Lines().Clear();
    }
}

TEST(AreaFillTypeDrawerTest, AnOpenContourIsClosedInTheCallersArray) {
    TPoints contour({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    TComplexCash cash;
    TAreaFillTypeDrawer drawer;
    drawer.DrawFill(cash, contour, *LineFill(0, 1), nullptr);
    // DrawFill changes its argument: four points go in and five come out, the last equal to the
    // first. Callers must expect the array to grow.
    ASSERT_EQ(contour.RowCount(), 5);
    EXPECT_EQ(contour.GetPos(4), (TCadPos{0, 0}));
    EXPECT_EQ(cash.Origin, (TCadPos{0, 0}));
}

TEST(AreaFillTypeDrawerTest, VerticalLinesRunAtWholeStepsAcrossTheFrame) {
    TPoints contour({{0.5, 0}, {3.5, 0}, {3.5, 2}, {0.5, 2}});
    TComplexCash cash;
    TAreaFillTypeDrawer drawer;
    // The lines are counted from X = 0 and not from the left side of the contour at 0.5. They
    // therefore fall at 1, 2 and 3, and neighbouring areas with the same pattern line up.
    drawer.DrawFill(cash, contour, *LineFill(Pi / 2, 1), nullptr);
    // The line at x = 0 misses the area; pieces are strokes.
    EXPECT_EQ(cash.Polylines().Count(), 0);
    const auto strokes = Strokes(cash);
    ASSERT_EQ(strokes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(strokes[i].A.X, double(i + 1), 1e-5);
        EXPECT_NEAR(strokes[i].B.X, double(i + 1), 1e-5);
        // The strokes may run up or down, so only their length is checked; it must be the full
        // height of 2.
        EXPECT_NEAR(std::fabs(strokes[i].B.Y - strokes[i].A.Y), 2, 1e-5);
    }
}

// The second contour is the first one turned by a quarter: (6, 1) becomes (-1, 6). Drawing it with
// the angle set must give the same strokes as drawing the first and then rotating the cache.
TEST(AreaFillTypeDrawerTest, AnAngleTurnsTheFinishedPattern) {
    const auto fill = LineFill(0.3, 0.7);
    TPoints plain({{1, 1}, {6, 1}, {6, 4}, {1, 4}});
    TComplexCash straight;
    TAreaFillTypeDrawer drawer;
    drawer.DrawFill(straight, plain, *fill, nullptr);
    straight.Rotate(Pi / 2);

    TPoints turned({{-1, 1}, {-1, 6}, {-4, 6}, {-4, 1}});
    TComplexCash rotated;
    // The angle is a setting of the drawer and stays until it is changed, so the first drawing had
    // to come before this line.
    drawer.Angle = Pi / 2;
    drawer.DrawFill(rotated, turned, *fill, nullptr);

    const auto expected = Strokes(straight);
    const auto actual = Strokes(rotated);
    // The strokes are compared pair by pair below, which would prove little if the pattern had
    // come out almost empty.
    ASSERT_GT(expected.size(), 3u);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ExpectNear(actual[i].A, expected[i].A, 1e-4);
        ExpectNear(actual[i].B, expected[i].B, 1e-4);
    }
}

TEST(AreaFillTypeDrawerTest, ClipModesOfASymbolAcrossTheBorder) {
    // One grid position at (9, 5) inside a 10 x 10 square; the symbol reaches to x = 12.
    struct TCase {
        int32_t Clipping;
        int32_t Whole;
        size_t Pieces;
    };
    // Mode 0 leaves out a symbol that crosses the border, mode 1 draws it whole and mode 2 cuts it
    // at the border. The other two numbers are the expected whole copies and cut pieces.
    for (const TCase& c : {TCase{0, 0, 0}, TCase{1, 1, 0}, TCase{2, 0, 1}}) {
        SCOPED_TRACE(c.Clipping);
        TAreaFillType fill;
        TPointFillItem* item = fill.PointFill().AddItem();
        item->Placement = 0;
        item->Clipping = c.Clipping;
        // The step is far larger than the square, so a single grid position falls inside it.
        item->Step = MakeLightPos(100, 100);
        item->Offset = MakeLightPos(9, 5);
        TShapeItemLine* line = item->Symbol().AddItem<TShapeItemLine>();
        line->P1 = MakeLightPos(3, 0.5);
        line->P2 = MakeLightPos(0, -0.5);
        item->Symbol().CalcBounds();
        TPoints contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        TComplexCash cash;
        TAreaFillTypeDrawer drawer;
        drawer.DrawFill(cash, contour, fill, nullptr);
        // The shape group exists in every mode, even when it holds no copy, so code that reads the
        // cache must look at the copies and not at the groups.
        ASSERT_EQ(cash.Shapes().Count(), 1);
        EXPECT_EQ(cash.Shapes().Items(0)->CopyCount(), c.Whole);
        const auto pieces = Strokes(cash);
        ASSERT_EQ(pieces.size(), c.Pieces);
        if (c.Pieces) {
            ExpectNear(pieces[0].A, {9, 4.5});
            // The symbol line runs from (9, 4.5) to (12, 5.5) in the world and rises by a third
            // for each unit. At the border X = 10 it has reached 4.5 + 1/3.
            ExpectNear(pieces[0].B, {10, 4.5 + 1.0 / 3});
        }
    }
}

TEST(AreaFillTypeDrawerTest, AHoleRemovesDotsAndPiecesButKeepsItsEdge) {
    TAreaFillType fill;
    THatchStrokeItem* family = fill.HatchStroke().AddItem();
    family->SetAngle(0);
    family->SetSpacing(1);
    SolidLane(family->GetLineType());
    // The second mask puts dots on the same hatch lines, one unit apart, so they fall on whole
    // coordinates such as the edge of the hole.
    family->GetLineType().AddMask()->AddShape<TShapeDot>()->Gap = 1;

    TPoints contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    TQocPosArrayContainer hole;
    TPosArray* square = hole.Add();
    for (const TCadPos& p : {TCadPos{4, 4}, TCadPos{6, 4}, TCadPos{6, 6}, TCadPos{4, 6}})
        square->AddPos(p);
    TComplexCash cash;
    TAreaFillTypeDrawer drawer;
    // The holes are passed by pointer, and a null pointer stands for no holes in the other tests.
    // The ring of the hole is left open here.
    drawer.DrawFill(cash, contour, fill, &hole);
    const auto dots = Dots(cash);
    // Dots on the edge of the hole at X = 4 and X = 6 are kept, and only the one inside at (5, 5)
    // goes.
    EXPECT_TRUE(HasPoint(dots, {4, 5}));
    EXPECT_TRUE(HasPoint(dots, {6, 5}));
    EXPECT_TRUE(HasPoint(dots, {3, 5}));
    EXPECT_FALSE(HasPoint(dots, {5, 5}));
    // The line y = 5 is cut at the hole.
    std::vector<TSegment> atFive;
    for (const TSegment& s : Strokes(cash))
        if (std::fabs(s.A.Y - 5) < 1e-5)
            atFive.push_back(s);
    // The line across the full width of 10 leaves two pieces of 4, one on each side of the hole.
    ASSERT_EQ(atFive.size(), 2u);
    ExpectNear(atFive[0].A, {0, 5});
    ExpectNear(atFive[0].B, {4, 5});
    ExpectNear(atFive[1].A, {6, 5});
    ExpectNear(atFive[1].B, {10, 5});
}

// A random scatter of a 1 x 1 symbol.
std::unique_ptr<TAreaFillType> ScatterFill(double density, int32_t clipping) {
    auto fill = std::make_unique<TAreaFillType>();
    TPointFillItem* item = fill->PointFill().AddItem();
    item->Placement = 2;
    item->Clipping = clipping;
    // For a scatter the step carries the density in per cent, not a distance. The number of copies
    // is that share of the area divided by the box of the symbol: 10 per cent of 100 boxes is 10
    // copies.
    item->Step = MakeLightPos(density, density);
    item->RandomRotation = true;
    TShapeItemLine* line = item->Symbol().AddItem<TShapeItemLine>();
    line->P1 = MakeLightPos(1, 1);
    item->Symbol().CalcBounds();
    return fill;
}

std::vector<TCadPos> Copies(const TComplexCash& cash) {
    std::vector<TCadPos> result;
    for (int32_t g = 0; g < cash.Shapes().Count(); ++g) {
        const TShapeArray* shapes = cash.Shapes().Items(g);
        for (int32_t i = 0; i < shapes->CopyCount(); ++i) {
            TLightPos position;
            double sinA = 0, cosA = 0;
            // The sine and cosine have to be fetched along with the position, but they are
            // dropped. Comparisons made with this list do not look at the rotation of the copies.
            shapes->GetCopy(i, position, sinA, cosA);
            result.push_back(cash.ToWorld(position));
        }
    }
    return result;
}

TEST(AreaFillTypeDrawerTest, ARandomScatterAsksForItsDensityAndRepeatsForTheSameContour) {
    const auto fill = ScatterFill(100, 1);
    // Each call uses its own contour, cache and drawer, so a repeated scatter cannot come from
    // state left behind by an earlier drawing.
    auto draw = [&fill](std::initializer_list<TCadPos> points) {
        TPoints contour(points);
        TComplexCash cash;
        TAreaFillTypeDrawer drawer;
        drawer.DrawFill(cash, contour, *fill, nullptr);
        return Copies(cash);
    };
    const auto first = draw({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The region holds 100 symbol boxes. A position taken although it crowds another counts twice, so
    // a full region ends with fewer copies than asked for.
    ASSERT_LE(first.size(), 100u);
    // The lower limit is loose on purpose of the crowding described above; it only rules out a
    // scatter that gives up early.
    ASSERT_GE(first.size(), 50u);
    // Clipping mode 1 draws whole symbols, which may reach over the border. Their positions must
    // still lie within the square.
    for (const TCadPos& p : first) {
        EXPECT_GE(p.X, 0);
        EXPECT_LE(p.X, 10);
        EXPECT_GE(p.Y, 0);
        EXPECT_LE(p.Y, 10);
    }
    {
        const auto sparse = ScatterFill(10, 1);
        TPoints contour{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        TComplexCash cash;
        TAreaFillTypeDrawer drawer;
        drawer.DrawFill(cash, contour, *sparse, nullptr);
        // At 10 per cent there is room for every symbol, so the count has to be exact.
        EXPECT_EQ(Copies(cash).size(), 10u);
    }
    const auto again = draw({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(again[i], first[i]);
    // Moving a single corner by half a unit must give another scatter, so the random sequence
    // depends on the contour and not on a fixed seed alone.
    const auto other = draw({{0, 0}, {10, 0}, {10, 10.5}, {0, 10}});
    // The sizes are compared first, because the comparison with three iterators reads as many
    // elements of the first list as the other one has.
    EXPECT_FALSE(other.size() == first.size() && std::equal(other.begin(), other.end(), first.begin()));
}

TEST(AreaFillTypeDrawerTest, RefusalsInsteadOfEndlessLoops) {
    TPoints square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    TAreaFillTypeDrawer drawer;
    // The text of the refusal is returned so that each case can be tied to its own reason. A
    // drawing that succeeds gives a fixed text instead, which matches none of the messages.
    auto message = [&](const TAreaFillType& fill, const TQocPosArrayContainer* holes) {
        TComplexCash cash;
        try {
            drawer.DrawFill(cash, square, fill, holes);
        } catch (const ECadError& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    // With a spacing of 0 the next line would fall on the one before it, and a loop across the
    // area would never end.
    EXPECT_EQ(message(*LineFill(0.5, 0), nullptr), orvicadmsg::HatchSpacingNotPositive());
    TAreaFillType grid;
    TPointFillItem* item = grid.PointFill().AddItem();
    // The two parts of the step are checked separately, since a 0 in either one would keep the
    // grid from moving on in that direction.
    item->Step = MakeLightPos(0, 5);
    EXPECT_EQ(message(grid, nullptr), orvicadmsg::FillStepNotPositive());
    item->Step = MakeLightPos(5, 0);
    EXPECT_EQ(message(grid, nullptr), orvicadmsg::FillStepNotPositive());
}

// Holes over the whole contour leave no region: hatch lines, a grid, a scatter of each clip mode and
// a colour fill place nothing, and nothing is raised.
TEST(AreaFillTypeDrawerTest, ARegionFullyCoveredByHolesGetsNothing) {
    // Neither hole covers the square alone, but together they do. Between X = 4 and X = 5 they
    // overlap, and a point in both holes must count as removed, not as put back.
    TQocPosArrayContainer holes;
    TPosArray* left = holes.Add();
    for (const TCadPos& p : {TCadPos{-1, -1}, TCadPos{5, -1}, TCadPos{5, 11}, TCadPos{-1, 11}})
        left->AddPos(p);
    TPosArray* right = holes.Add();
    for (const TCadPos& p : {TCadPos{4, -1}, TCadPos{11, -1}, TCadPos{11, 11}, TCadPos{4, 11}})
        right->AddPos(p);
    auto fill = LineFill(0.5, 1);
    TPointFillItem* grid = fill->PointFill().AddItem();
    grid->Step = MakeLightPos(1, 1);
    grid->Clipping = 2;
    grid->Symbol().AddItem<TShapeItemLine>()->P1 = MakeLightPos(0.5f, 0.5f);
    grid->Symbol().CalcBounds();
    // Every clip mode is tried, because a scatter looks for free positions and must also come to
    // an end when there are none.
    for (int32_t clipping : {0, 1, 2}) {
        TPointFillItem* scatter = fill->PointFill().AddItem();
        scatter->Placement = 2;
        scatter->Clipping = clipping;
        scatter->Step = MakeLightPos(50, 50);
        scatter->Symbol().AddItem<TShapeItemLine>()->P1 = MakeLightPos(1, 1);
        scatter->Symbol().CalcBounds();
    }
    fill->HatchColor().Filled = true;

    TPoints square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    TComplexCash cash;
    TAreaFillTypeDrawer drawer;
    EXPECT_NO_THROW(drawer.DrawFill(cash, square, *fill, &holes));
    EXPECT_TRUE(Strokes(cash).empty());
    EXPECT_TRUE(Dots(cash).empty());
    // Empty shape groups are allowed, so the copies are counted and not the groups.
    EXPECT_TRUE(Copies(cash).empty());
    EXPECT_EQ(cash.Polygons().Count(), 0);
}

// A NaN or an infinity in the contour, a hole, the scale or the angle is refused before anything is
// laid out (a NaN used to index a cell of the region's grid that does not exist).
TEST(AreaFillTypeDrawerTest, NonFiniteInputIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto fill = LineFill(0.5, 1);
    auto message = [&](TPosArray& contour, const TQocPosArrayContainer* holes, double scale, double angle) {
        TComplexCash cash;
        TAreaFillTypeDrawer drawer;
        drawer.Scale = scale;
        drawer.Angle = angle;
        try {
            drawer.DrawFill(cash, contour, *fill, holes);
        } catch (const ECadError& e) {
            // The check inside the handler makes sure that the refusal came before any line was
            // stored, so the cache is not left half filled.
            EXPECT_EQ(cash.Lines().Count() + cash.Polylines().Count(), 0);
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    TPoints square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The three points cover a NaN, an infinity and both together, in either coordinate. Each is
    // tried in the contour and then in a hole, since both are read as polygons of the region.
    for (const TCadPos& bad : {TCadPos{nan, 5}, TCadPos{5, inf}, TCadPos{-inf, nan}}) {
        TPoints contour({{0, 0}, {10, 0}, bad, {0, 10}});
        EXPECT_EQ(message(contour, nullptr, 1000, 0), orvicadmsg::HatchPointNotFinite());
        TQocPosArrayContainer holes;
        TPosArray* hole = holes.Add();
        for (const TCadPos& p : {TCadPos{2, 2}, bad, TCadPos{4, 4}})
            hole->AddPos(p);
        EXPECT_EQ(message(square, &holes, 1000, 0), orvicadmsg::HatchPointNotFinite());
    }
    EXPECT_EQ(message(square, nullptr, inf, 0), orvicadmsg::HatchScaleNotFinite());
    // The angle shares its message with the scale, so a caller cannot tell from the text which of
    // the two was wrong.
    EXPECT_EQ(message(square, nullptr, 1000, nan), orvicadmsg::HatchScaleNotFinite());
    // The same square with finite settings is drawn without an error, which shows that the
    // refusals above come from the values under test.
    EXPECT_EQ(message(square, nullptr, 1000, 0.25), QStringLiteral("no error"));

    // The line-type drawer checks its own input.
    TComplexCash cash;
    TLineTypeDrawer lines;
    const TPoints bent({{0, 0}, {nan, 1}, {2, 0}});
    // This call does not go through the fill drawer, so the checks made there cannot help; points
    // and scale are refused here as well.
    EXPECT_THROW(lines.Draw(cash, bent, fill->HatchStroke().GetItem(0)->GetLineType()), ECadError);
    lines.Scale = nan;
    EXPECT_THROW(lines.Draw(cash, square, fill->HatchStroke().GetItem(0)->GetLineType()), ECadError);
    EXPECT_EQ(cash.Polylines().Count(), 0);
}

// A pattern file can hold positive steps far too small for any area (a denormal spacing drew 10^41
// lines): each is refused at once instead of drawing for hours, and a fine but sane one still draws.
TEST(AreaFillTypeDrawerTest, PatternsTooDenseForTheAreaAreRefused) {
    TPoints square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto message = [&](const TAreaFillType& fill) {
        TComplexCash cash;
        TAreaFillTypeDrawer drawer;
        try {
            drawer.DrawFill(cash, square, fill, nullptr);
        } catch (const ECadError& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    auto grid = [](double step) {
        auto fill = std::make_unique<TAreaFillType>();
        TPointFillItem* item = fill->PointFill().AddItem();
        // The step is stored in single precision, so both parts are converted explicitly.
        item->Step = MakeLightPos(float(step), float(step));
        item->Symbol().AddItem<TShapeItemLine>()->P1 = MakeLightPos(0.1f, 0.1f);
        item->Symbol().CalcBounds();
        return fill;
    };
    auto dashed = [](double dash) {
        std::unique_ptr<TAreaFillType> fill = LineFill(0.3, 1);
        TLineType& lineType = fill->HatchStroke().GetItem(0)->GetLineType();
        // LineFill puts a solid lane in the line type. It has to go first, or it would be drawn
        // together with the dashes.
        lineType.Clear();
        TShapeLine* line = lineType.AddMask()->AddShape<TShapeLine>();
        line->Length = float(dash);
        line->Gap = float(dash);
        return fill;
    };
    struct TCase {
        const char* Name;
        std::unique_ptr<TAreaFillType> Fill;
        QString Expected;
    };
    // Across its lines at an angle of 0.5 the square measures about 13.6 units. A spacing of 1e-6
    // would need some 13.6 million lines, while 0.02 needs about 680. A grid step of 0.05 gives
    // about 200 x 200 positions and is still drawn. The limit must lie between such pairs.
    TCase cases[] = {
        {"denormal spacing", LineFill(0.5, 1.9e-41), orvicadmsg::HatchTooDense()},
        {"spacing of a micrometre", LineFill(0.5, 1e-6), orvicadmsg::HatchTooDense()},
        {"dashes of a nanometre", dashed(1e-9), orvicadmsg::HatchTooDense()},
        {"grid step of a micrometre", grid(1e-6), orvicadmsg::HatchTooDense()},
        {"scatter of 10^30 per cent", ScatterFill(1e30, 1), orvicadmsg::HatchTooDense()},
        {"spacing of 0.02", LineFill(0.5, 0.02), QStringLiteral("no error")},
        {"dashes of 0.05", dashed(0.05), QStringLiteral("no error")},
        {"grid step of 0.05", grid(0.05), QStringLiteral("no error")},
    };
    // The cases are taken by reference because each one owns its fill and cannot be copied.
    for (const TCase& c : cases)
        EXPECT_EQ(message(*c.Fill), c.Expected) << c.Name;
}

TEST(LineTypeDrawerTest, ElementsTooShortForTheLineAreRefused) {
    TLineType lineType;
    TShapeLine* dash = lineType.AddMask()->AddShape<TShapeLine>();
    // A dash and a gap together advance 2e-9 units, so a line of 100 units would need 5e10 dashes.
    dash->Length = 1e-9f;
    dash->Gap = 1e-9f;
    const TPoints points({{0, 0}, {100, 0}});
    TComplexCash cash;
    TLineTypeDrawer drawer;
    try {
        drawer.Draw(cash, points, lineType);
        // Reaching this line means that the drawing came back without a refusal. It has to be
        // reported here, since the check in the handler would not run.
        ADD_FAILURE() << "no error";
    } catch (const ECadError& e) {
        EXPECT_EQ(e.Message(), orvicadmsg::LineTypeTooDense());
    }
    // The refusal must come before the first dash is stored, so there is no group at all.
    EXPECT_EQ(cash.Polylines().Count(), 0);
    // Dashes of a millimetre along the same 100 units are drawn.
    dash->Length = 1;
    // The pattern now advances by 1.5 units, which gives about 67 dashes. The same drawer is used
    // again, so this also shows that a refusal does not spoil it for the next drawing.
    dash->Gap = 0.5f;
    drawer.Scale = 1000;
    drawer.Draw(cash, points, lineType);
    EXPECT_GT(cash.Polylines().Count(), 0);
}

TEST(AreaFillTypeDrawerTest, AColourFillGivesPolygonsOfTheFillColour) {
    TAreaFillType fill;
    fill.HatchColor().Color = 2;
    fill.HatchColor().Filled = true;
    TPoints contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    {
        TComplexCash cash;
        TAreaFillTypeDrawer drawer;
        drawer.DrawFill(cash, contour, fill, nullptr);
        ASSERT_EQ(cash.Polygons().Count(), 1);
        EXPECT_EQ(cash.Polygons().Items(0)->Color(), 2);
        // Without holes the area is passed on as one polygon and not cut up. Its five points are
        // the four corners and the first one repeated.
        EXPECT_EQ(cash.Polygons().Items(0)->Points().RowCount(), 5);
    }
    TQocPosArrayContainer holes;
    TPosArray* square = holes.Add();
    for (const TCadPos& p : {TCadPos{4, 4}, TCadPos{6, 4}, TCadPos{6, 6}, TCadPos{4, 6}})
        square->AddPos(p);
    TComplexCash cash;
    TAreaFillTypeDrawer drawer;
    // The contour was closed by the first drawing, so this call gets it with five points and has
    // to accept a ring that is already closed.
    drawer.DrawFill(cash, contour, fill, &holes);
    // Four outer corners and four of the hole need 8 + 2 - 2 = 8 triangles. Extra cuts are
    // allowed, so only the lower limit is checked.
    ASSERT_GE(cash.Polygons().Count(), 8);
    double area = 0;
    for (int32_t i = 0; i < cash.Polygons().Count(); ++i) {
        const TPosArray& t = cash.Polygons().Items(i)->Points();
        const TCadPos a = t.GetPos(0), b = t.GetPos(1), c = t.GetPos(2);
        area += std::fabs((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) / 2;
    }
    // The square of 100 less the hole of 4 leaves 96. A triangle laid over the hole or over
    // another one would change the sum.
    EXPECT_NEAR(area, 96, 1e-6);
}

// A region the contour splitter cannot cut (a contour of no area) gets no colour, and the hatch goes
// on instead of failing as a whole.
TEST(AreaFillTypeDrawerTest, AColourFillTheSplitterCannotCutGetsNoPolygons) {
    auto fill = LineFill(Pi / 2, 1);
    fill->HatchColor().Filled = true;
    // All points lie on Y = 0, in the contour as in the hole below, so there is no area from which
    // to cut a triangle.
    TPoints flat({{0, 0}, {10, 0}, {0.001, 0}});
    TQocPosArrayContainer holes;
    TPosArray* hole = holes.Add();
    for (const TCadPos& p : {TCadPos{0, 0}, TCadPos{10, 0}, TCadPos{0.002, 0}})
        hole->AddPos(p);
    TComplexCash cash;
    TAreaFillTypeDrawer drawer;
    EXPECT_NO_THROW(drawer.DrawFill(cash, flat, *fill, &holes));
    EXPECT_EQ(cash.Polygons().Count(), 0);
}

} // namespace

namespace {

// A repeatable uniform draw in [Lo, Hi) from a linear congruential sequence.
struct TLcgUniform {
    // The seed is the whole state and moves on with each call, so the order of the calls decides
    // which values a test gets.
    uint32_t Seed;
    double operator()(double lo, double hi) {
        Seed = Seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, and dividing by 2^24 gives a fraction from 0 up to but not
        // including 1.
        return lo + (hi - lo) * double(Seed >> 8) / double(1u << 24);
    }
};

// The region tests of the drawer as a plain scan of every edge: the answers its edge index must give. The
// crossing parity by the half-open rule, every edge that rises or falls counting, however little.
bool InsideByScan(const TPosArray& contour, const TQocPosArrayContainer& holes, const TCadPos& p) {
    bool odd = false;
    const int32_t n = contour.RowCount();
    for (int32_t i = 0; i < n; ++i) {
        // Starting with the edge from the last point to the first closes the ring. If the contour
        // already repeats its first point, this edge has no length and passes neither condition
        // below.
        const TCadPos a = contour.GetPos(i == 0 ? n - 1 : i - 1), b = contour.GetPos(i);
        // One end of the edge must be strictly below P and the other level with it or above. A
        // level edge fails both conditions, so the division below never has a zero divisor. The
        // crossings counted are those to the left of P.
        if ((a.Y < p.Y && p.Y <= b.Y) || (b.Y < p.Y && p.Y <= a.Y))
            odd ^= a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y) < p.X;
    }
    if (!odd)
        return false;
    // Only the result 0 takes a point out of the region. A hole is looked at only for points
    // inside the contour.
    for (int32_t h = 0; h < holes.Count(); ++h)
        if (PointInPolygon(p, holes.Items(h)) == 0)
            return false;
    return true;
}

std::vector<TCadPos> SplitByScan(const TPosArray& contour, const TQocPosArrayContainer& holes,
                                 const TCadPos& a, const TCadPos& b) {
    std::vector<TCadPos> crossings;
    // The contour has been closed by DrawFill and holds its last edge already, so it is gathered
    // without closing. The holes are kept as open rings and need the edge back to their first
    // point.
    auto gather = [&](const TPosArray& polygon, bool closing) {
        const int32_t n = polygon.RowCount();
        for (int32_t i = 0; i < n; ++i) {
            if (i + 1 == n && !closing)
                break;
            TCadPos x;
            if (IntersectSegments(a, b, polygon.GetPos(i), polygon.GetPos((i + 1) % n), x))
                crossings.push_back(x);
        }
    };
    gather(contour, false);
    for (int32_t h = 0; h < holes.Count(); ++h)
        gather(*holes.Items(h), true);
    // Crossings are found in the order of the edges. Sorting by distance from A puts them in the
    // order in which the segment meets them.
    std::sort(crossings.begin(), crossings.end(),
              [&a](const TCadPos& p, const TCadPos& q) { return Distance(a, p) < Distance(a, q); });
    // A segment through a vertex crosses two edges at the same place. A crossing is dropped when
    // it lies within 0.001 of the last point kept in both X and Y, so such a pair leaves one
    // point.
    std::vector<TCadPos> out{a};
    for (const TCadPos& p : crossings)
        if (std::fabs(p.X - out.back().X) > 0.001 || std::fabs(p.Y - out.back().Y) > 0.001)
            out.push_back(p);
    // The end is added without that check, so the list has at least two points and ends exactly at
    // B, even next to a crossing.
    out.push_back(b);
    return out;
}

} // namespace

// A long toothed strip with two holes, like the bed under a long pipe: the drawer's indexed region tests
// answer exactly as a scan of every edge, for points and segments all over and around it.
TEST(AreaFillTypeDrawerTest, TheIndexedRegionTestsAnswerAsAScanOfEveryEdge) {
    TPosArray contour;
    for (int i = 0; i <= 300; ++i) // the upper side falls with teeth
        contour.AddPos({double(i), 20 - 0.05 * i + (i % 2 ? 0.4 : 0)});
    contour.AddPos({300, -3});
    for (int i = 300; i >= 0; i -= 3) // the lower side, sloped differently
        contour.AddPos({double(i), -3 + 0.01 * i + (i % 6 ? 0.0 : -0.5)});
    TQocPosArrayContainer holes;
    for (double x0 : {40.0, 200.0}) {
        TPosArray* hole = holes.Add();
        for (const TCadPos& p : {TCadPos{x0, 0}, TCadPos{x0 + 10, 1}, TCadPos{x0 + 8, 6}, TCadPos{x0 - 1, 5}})
            hole->AddPos(p);
    }
    TComplexCash cash;
    TAreaFillTypeDrawer drawer;
    // This drawing sets up the region that Inside and SplitSegment are asked about below, so it
    // must come first. The hatch itself does not matter, and its wide spacing keeps it short.
    drawer.DrawFill(cash, contour, *LineFill(0.3, 50), &holes);

    TLcgUniform random{7u};
    for (int k = 0; k < 20000; ++k) {
        // The ranges reach past the strip on every side. The braces fix the order of the two
        // draws, X before Y, which keeps the points the same with every compiler.
        const TCadPos p{random(-5, 305), random(-6, 23)};
        ASSERT_EQ(drawer.Inside(p), InsideByScan(contour, holes, p)) << p.X << " " << p.Y;
    }
    // Vertices and points on level edges: the ends of the bands.
    for (int32_t i = 0; i < contour.RowCount(); ++i)
        ASSERT_EQ(drawer.Inside(contour.GetPos(i)), InsideByScan(contour, holes, contour.GetPos(i))) << i;
    for (int k = 0; k < 3000; ++k) {
        const TCadPos a{random(-5, 305), random(-6, 23)};
        // Every third segment may run for up to 400 units, longer than the strip, and so cross
        // many teeth and both holes. The others stay short and meet few edges or none.
        const double length = k % 3 == 0 ? 400 : 3;
        const TCadPos b{a.X + random(-length, length), a.Y + random(-length / 10, length / 10)};
        const std::vector<TCadPos> expected = SplitByScan(contour, holes, a, b);
        // The points are compared for equality and without a tolerance. The index may leave out
        // edges that cannot be hit, but it must use the same arithmetic and give the same order as
        // the scan.
        const std::vector<TCadPos> actual = drawer.SplitSegment(a, b);
        ASSERT_EQ(actual.size(), expected.size()) << k;
        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_EQ(actual[i], expected[i]) << k << " " << i;
    }
}

// A thin sloped slab with teeth and edges rising less than the tolerance, scattered with symbols: the
// scatter marks the cells no edge comes near, and the marks answer exactly as a scan of every edge, in
// the bands of the almost level edges as everywhere else.
TEST(AreaFillTypeDrawerTest, TheScattersCellMarksAnswerAsAScanOfEveryEdge) {
    // Each tread rises by 0.0004 over 2.5 units, less than the tolerance of 0.001. The scan still
    // counts such an edge as a crossing, so the drawer must not treat it as level.
    TPosArray contour;
    for (int i = 0; i <= 60; ++i) { // the upper side falls 1:1.5 in steps, each with an almost level tread
        const double x = 5.0 * i;
        contour.AddPos({x, 100 - x / 1.5});
        if (i < 60)
            contour.AddPos({x + 2.5, 100 - x / 1.5 + 0.0004});
    }
    // The lower side is shifted by 0.3 as well as lowered, so its corners do not stand under those
    // of the upper side.
    for (int i = 60; i >= 0; --i) // the lower side, 0.4 below
        contour.AddPos({5.0 * i + 0.3, 100 - 5.0 * i / 1.5 - 0.4});
    // The scan takes its holes by reference and needs an empty list, whereas the drawer is given a
    // null pointer for the same meaning.
    const TQocPosArrayContainer holes;
    TComplexCash cash;
    TAreaFillTypeDrawer drawer;
    // The scatter is what makes the cell marks, so a plain hatch would not do here. The check
    // below makes sure that symbols were really placed.
    drawer.DrawFill(cash, contour, *ScatterFill(40, 1), nullptr);
    ASSERT_GT(Copies(cash).size(), 0u);

    TLcgUniform random{11u};
    for (int k = 0; k < 40000; ++k) {
        // The slab falls from 100 to about -100 and fills only a small part of this range. Most
        // points are therefore far from an edge, where a cell mark can answer.
        const TCadPos p{random(-2, 303), random(-102, 102)};
        ASSERT_EQ(drawer.Inside(p), InsideByScan(contour, holes, p)) << p.X << " " << p.Y;
    }
    // Across the heights of the almost level treads, all along the slab.
    for (int i = 0; i < 60; ++i)
        for (int k = 0; k < 200; ++k) {
            // The tread lies between 0 and 0.0004 above this height. The draw from -0.0002 to
            // 0.0006 gives points just below, within and just above it, where a wrong rule for
            // almost level edges would show.
            const double y = 100 - 5.0 * i / 1.5 + random(-0.0002, 0.0006);
            const TCadPos p{random(-2, 303), y};
            ASSERT_EQ(drawer.Inside(p), InsideByScan(contour, holes, p)) << p.X << " " << p.Y;
        }
}
