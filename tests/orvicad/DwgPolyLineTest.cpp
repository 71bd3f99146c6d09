// The polyline: bulged segments and their cache, extents, grips, drawing width and points, loading.
#include "DwgEntityTestSupport.h"
#include "RecordingPen.h"

#include "orvicad/drawing/DwgPolyLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

using dwgtest::PaintOn;
using dwgtest::TTestDrawing;
using orvicadtest::TRecordingPen;

namespace {

constexpr double Pi = std::numbers::pi;

// Bulge defaults to 0, so straight segments can be written as plain {x, y} pairs.
struct TV {
    double X, Y, Bulge = 0;
};

// Appends to whatever the polyline already holds, so it is meant for an empty one. The vertices go
// straight into the array, and a single VerticesChanged after the flag is set brings segments and
// extents up to date, including the closing segment.
void Fill(TDwgPolyLine& line, std::initializer_list<TV> vertices, bool closed = false) {
    for (const TV& v : vertices)
        line.Vertices().AddVertex(TDwgVertex{v.X, v.Y, 0, v.Bulge, 0});
    line.SetFlag(TDwgPolyLine::plClosed, closed);
    line.VerticesChanged();
}

// Records the pen width each segment is drawn with.
class TWidthPen : public TRecordingPen {
public:
    void Segment(const TCadPos& p1, const TCadPos& p2) override {
        TRecordingPen::Segment(p1, p2);
        // Reads the width at the moment of drawing, so Widths[i] belongs to Segments[i] even if
        // the pen is changed afterwards.
        Widths.push_back(GetWidth());
    }
    std::vector<int32_t> Widths;
};

TEST(DwgPolyLineTest, HalfCircleExtentsAndMiddleGrip) {
    for (double bulge : {1.0, -1.0}) {
        TDwgPolyLine line;
        Fill(line, {{-1, 0, bulge}, {1, 0}});
        const TCadFrame e = line.Extents();
        EXPECT_NEAR(e.Left, -1, 1e-12);
        EXPECT_NEAR(e.Right, 1, 1e-12);
        // A positive bulge runs counterclockwise, so from (-1, 0) to (1, 0) the arc passes below
        // the chord. Its depth is bulge x half chord = 1 x 1, which puts the extreme at -bulge, on
        // the bottom or the top depending on the sign; the opposite side stays on the chord.
        EXPECT_NEAR(bulge > 0 ? e.Bottom : e.Top, -bulge, 1e-12) << bulge;
        EXPECT_NEAR(bulge > 0 ? e.Top : e.Bottom, 0, 1e-12) << bulge;
        // Grips alternate between vertices and segment middles: even numbers are vertices, odd
        // ones the middle of the segment that follows.
        const TVec3 mid = line.GetGripPoint(1);
        EXPECT_NEAR(mid.X, 0, 1e-12);
        EXPECT_NEAR(mid.Y, -bulge, 1e-12);
        // The cached arc agrees: centre at the origin, radius 1.
        const TDwgSegment s = line.GetSegment(0);
        EXPECT_NEAR(s.Radius, 1, 1e-6);
        EXPECT_NEAR(s.CenterX, 0, 1e-12);
    }
}

TEST(DwgPolyLineTest, GripCountsAndMiddles) {
    TDwgPolyLine open;
    Fill(open, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // Four vertices plus three segment middles; the closed outline below gets an eighth grip for
    // the middle of its closing segment, from (0, 4) back to (0, 0).
    EXPECT_EQ(open.GetGripCount(), 7);
    EXPECT_EQ(open.GetGripPoint(3), (TVec3{4, 2, 0}));
    TDwgPolyLine closed;
    Fill(closed, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    EXPECT_EQ(closed.GetGripCount(), 8);
    EXPECT_EQ(closed.GetGripPoint(7), (TVec3{0, 2, 0}));
    TDwgPolyLine single;
    Fill(single, {{1, 1}});
    EXPECT_EQ(single.GetGripCount(), 1);
}

TEST(DwgPolyLineTest, DraggingTheMiddleGripBendsTheSegment) {
    TTestDrawing d;
    auto* line = d.Add(new TDwgPolyLine);
    Fill(*line, {{0, 0}, {4, 0}, {4, 3}});
    // One unit to the right of the travel direction (east): downwards.
    line->MoveGrip(1, TVec3{}, 0, -1);
    // The bulge is the depth divided by half the chord: 1 / 2 = 0.5. It is positive because the
    // arc bends to the right of the direction of travel.
    EXPECT_DOUBLE_EQ(line->GetVertex(0).Bulge, 0.5);
    EXPECT_NEAR(line->GetGripPoint(1).Y, -1, 1e-12);
    EXPECT_NEAR(line->Extents().Bottom, -1, 1e-12);
    EXPECT_GT(line->GetSegment(0).Radius, 0);
    // A vertex grip moves the vertex.
    line->MoveGrip(4, TVec3{}, 1, 1);
    // Grip 4 is vertex 2, so (4, 3) moved by (1, 1) becomes (5, 4), and the extents follow at
    // once.
    EXPECT_EQ(line->GetVertex(2).X, 5);
    EXPECT_EQ(line->Extents().Top, 4);
}

TEST(DwgPolyLineTest, WidthInPixelsAndThePenLeftAtOne) {
    struct TCase {
        double Width, Ppu;
        int32_t Pixels;
    };
    // Width times pixels per unit, with 1 as the least: 0.5 x 10 = 5 and 1.5 x 1 rounds to 2,
    // while 0.5 x 1 and a width of 0 both give 1.
    const TCase cases[] = {{0.5, 10, 5}, {0.5, 1, 1}, {1.5, 1, 2}, {0, 10, 1}};
    for (const TCase& c : cases) {
        TDwgPolyLine line;
        Fill(line, {{0, 0}, {10, 0}, {10, 10}});
        line.SetWidth(c.Width);
        TWidthPen pen;
        line.Draw(PaintOn(pen, c.Ppu));
        ASSERT_EQ(pen.Widths.size(), 2u);
        EXPECT_EQ(pen.Widths[0], c.Pixels) << c.Width << " " << c.Ppu;
        // A pen left wide would thicken whatever is drawn with it next.
        EXPECT_EQ(pen.GetWidth(), 1);
    }
}

TEST(DwgPolyLineTest, BulgedSegmentsAreWalkedFromVertexToVertex) {
    for (double bulge : {1.0, -1.0}) {
        TDwgPolyLine line;
        Fill(line, {{-10, 0, bulge}, {10, 0}, {10, 10}});
        TRecordingPen pen;
        line.Draw(PaintOn(pen, 1));
        // Trunc(10 * pi / 2) = 15 arc steps, then the straight segment.
        ASSERT_EQ(pen.Segments.size(), 16u) << bulge;
        // Both directions have to start at the first vertex. An arc walked by increasing angle
        // regardless of its sign would begin at the wrong end for bulge -1 and break the
        // connection to the next segment.
        EXPECT_EQ(pen.Segments.front().P1.X, -10);
        EXPECT_NEAR(pen.Segments[14].P2.X, 10, 1e-4) << bulge;
        // The eighth of 15 steps ends at 8 / 15 x 180 = 96 degrees, where the height is 10 x
        // sin(96), about 9.95.
        EXPECT_NEAR(pen.Segments[7].P2.Y, bulge > 0 ? -9.95 : 9.95, 0.1) << bulge;
        EXPECT_EQ(pen.Segments.back().P2.Y, 10);
    }
    // A sagitta under one pixel: straight.
    TDwgPolyLine flat;
    // The depth is 0.01 x 5 = 0.05 units: a twentieth of a pixel at scale 1, but 5 pixels at scale
    // 100, where the same segment is drawn as an arc.
    Fill(flat, {{0, 0, 0.01}, {10, 0}});
    TRecordingPen pen;
    flat.Draw(PaintOn(pen, 1));
    EXPECT_EQ(pen.Segments.size(), 1u);
    pen.Reset();
    flat.Draw(PaintOn(pen, 100));
    EXPECT_GT(pen.Segments.size(), 1u);
}

TEST(DwgPolyLineTest, ClosedPolylinesDrawTheClosingSegment) {
    TDwgPolyLine line;
    Fill(line, {{0, 0}, {4, 0}, {4, 4}}, true);
    TRecordingPen pen;
    line.Draw(PaintOn(pen, 1));
    ASSERT_EQ(pen.Segments.size(), 3u);
    EXPECT_EQ(pen.Segments.back().P2, (TCadPos{0, 0}));
    // One vertex: nothing drawn, the extents as they were.
    TDwgPolyLine single;
    Fill(single, {{3, 3}});
    pen.Reset();
    single.Draw(PaintOn(pen, 1));
    EXPECT_TRUE(pen.Segments.empty());
    // A single vertex forms no segment, so nothing widens the extents and they keep their initial
    // value.
    EXPECT_EQ(single.Extents(), TCadFrame{});
}

TEST(DwgPolyLineTest, ClippedDrawingNeedsAVisibleSegment) {
    TDwgPolyLine line;
    Fill(line, {{0, 0}, {10, 0, 1}, {10, 10}}, true);
    struct TCase {
        TCadFrame Clip;
        bool Drawn;
    };
    // The arc is a half circle of radius 5 around (10, 5), so the extents reach x = 15. The third
    // window is drawn although the curve passes it at about x = 14.9, so an arc counts by the area
    // it spans, not by its line. The last window lies within the extents but away from the
    // segments, which shows that overlapping the extents is not enough.
    const TCase cases[] = {
        {{20, 20, 30, 30}, false},  {{4, -1, 6, 1}, true}, // the first straight segment
        {{10.5, 4, 12, 6}, true},                          // only the bulge of the arc reaches here
        {{4, 4.5, 5.5, 5.2}, true},                        // the closing segment
        {{1, 6, 3, 8}, false},                             // inside the outline, touching nothing
    };
    for (const TCase& c : cases) {
        TRecordingPen pen;
        TPaint paint = PaintOn(pen, 1, 1);
        paint.ClipFrame = c.Clip;
        line.Draw(paint);
        EXPECT_EQ(!pen.Segments.empty(), c.Drawn) << c.Clip.Left << " " << c.Clip.Bottom;
    }
}

TEST(DwgPolyLineTest, ClosingSegmentCacheFollowsTheFirstVertex) {
    TTestDrawing d;
    auto* line = d.Add(new TDwgPolyLine);
    Fill(*line, {{0, 0}, {10, 0}, {10, 10, 1}}, true);
    // Taken as a copy, so the later edit cannot change it. The chord from (10, 10) to (0, 0) gives
    // a radius of about 7.07 here.
    const TDwgSegment before = line->GetSegment(2);
    // Moving vertex 0 changes the closing arc from vertex 2 back to vertex 0.
    line->SetVertex(0, TDwgVertex{0, 10, 0, 0, 0});
    const TDwgSegment after = line->GetSegment(2);
    EXPECT_NE(after.Radius, before.Radius);
    // The closing chord now runs from (10, 10) to (0, 10), a half circle of radius 5 around (5,
    // 10). Changing vertex 0 therefore has to refresh the last segment as well as the first.
    EXPECT_NEAR(after.Radius, 5, 1e-5);
    EXPECT_NEAR(after.CenterX, 5, 1e-9);
    EXPECT_NEAR(after.CenterY, 10, 1e-9);

    // Vertices changed straight in the array are seen before the cache is read.
    line->Vertices().SetVertex(2, TDwgVertex{10, 10, 0, -1, 0});
    EXPECT_NEAR(line->GetSegment(2).CenterY, 10, 1e-9);
    TDwgVertex v = line->GetVertex(1);
    v.Bulge = 1;
    line->Vertices().SetVertex(1, v);
    // Segment 1 was straight until the array was edited. No VerticesChanged is called, so
    // GetSegment itself has to notice the change.
    EXPECT_NEAR(line->GetSegment(1).Radius, 5, 1e-5);
}

TEST(DwgPolyLineTest, AssigningTheVertexArrayRebuildsTheLine) {
    TDwgPolyLine source;
    Fill(source, {{0, 0, 1}, {2, 0}});
    TDwgPolyLine line;
    // No VerticesChanged follows: the assignment alone has to reach the polyline that owns the
    // array.
    line.Vertices().Assign(&source.Vertices());
    EXPECT_EQ(line.VertexCount(), 2);
    EXPECT_NEAR(line.Extents().Bottom, -1, 1e-12);
    EXPECT_NEAR(line.GetSegment(0).Radius, 1, 1e-6);
}

TEST(DwgPolyLineTest, LoadingRemovesDuplicateVertices) {
    struct TCase {
        std::vector<TV> Vertices;
        bool Closed;
        std::vector<TV> Expected;
    };
    // Of two neighbours 0.0005 apart the later one is kept. In a closed outline the last and first
    // vertices are neighbours too, so the first is dropped; in an open one the same coordinates at
    // both ends are legitimate and stay.
    const std::vector<TCase> cases = {
        {{{0, 0}, {0, 0.0005}, {10, 0}}, false, {{0, 0.0005}, {10, 0}}},
        {{{0, 0}, {5, 0}, {5, 5}, {0, 0}}, true, {{5, 0}, {5, 5}, {0, 0}}},
        {{{0, 0}, {5, 0}, {5, 5}, {0, 0}}, false, {{0, 0}, {5, 0}, {5, 5}, {0, 0}}},
    };
    for (const TCase& c : cases) {
        TTestDrawing d;
        auto* line = new TDwgPolyLine;
        for (const TV& v : c.Vertices)
            line->Vertices().AddVertex(TDwgVertex{v.X, v.Y, 0, v.Bulge, 0});
        line->SetFlag(TDwgPolyLine::plClosed, c.Closed);
        d.Add(line);
        TTestDrawing loaded;
        // The duplicates are still in the array when it is saved, so the round trip puts them
        // through loading.
        dwgtest::LoadEntities(loaded.Drawing, dwgtest::SaveEntities(d.Drawing));
        auto* r = dynamic_cast<TDwgPolyLine*>(loaded.Model()->Entities().GetEntity(0));
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->VertexCount(), int32_t(c.Expected.size())) << c.Vertices.size();
        for (int32_t i = 0; i < r->VertexCount(); ++i) {
            EXPECT_EQ(r->GetVertex(i).X, c.Expected[size_t(i)].X);
            EXPECT_EQ(r->GetVertex(i).Y, c.Expected[size_t(i)].Y);
        }
    }
}

TEST(DwgPolyLineTest, TransformMovesVerticesScalesWidthAndMirrorsBulges) {
    TDwgPolyLine line;
    Fill(line, {{-1, 0, 1}, {1, 0}});
    line.SetWidth(0.5);
    line.Transform(ScaleMatrix(2, 2, 1));
    EXPECT_EQ(line.GetVertex(1).X, 2);
    // The width grows with the scale, 0.5 x 2 = 1. The bulge needs no change here, being a ratio
    // of depth to half chord.
    EXPECT_DOUBLE_EQ(line.Width(), 1);
    EXPECT_NEAR(line.Extents().Bottom, -2, 1e-12);
    // Mirrored in the X axis the lower half circle becomes the upper one.
    line.Transform(ScaleMatrix(1, -1, 1));
    // Mirroring reverses the sense of rotation. With an unchanged sign the arc would still hang
    // below the chord.
    EXPECT_EQ(line.GetVertex(0).Bulge, -1);
    EXPECT_NEAR(line.Extents().Top, 2, 1e-12);
    EXPECT_NEAR(line.Extents().Bottom, 0, 1e-12);
}

TEST(DwgPolyLineTest, SnapPoints) {
    TDwgPolyLine line;
    Fill(line, {{-1, 0, 1}, {1, 0}, {1, 5}});
    TPointList mids;
    line.AddMiddlePoints(mids);
    ASSERT_EQ(mids.RowCount(), 2);
    EXPECT_NEAR(mids.GetPoint(0).Y, -1, 1e-6);
    EXPECT_EQ(mids.GetPoint(1), (TVec3{1, 2.5, 0}));
    TArcList arcs;
    TLineList lines;
    line.AddSnapSegments(TCadFrame{-10, -10, 10, 10}, arcs, lines);
    EXPECT_EQ(arcs.RowCount(), 1);
    EXPECT_EQ(lines.RowCount(), 1);
    TPointList feet;
    line.AddPerpendicularPoints(TCadFrame{-10, -10, 10, 10}, TCadPos{0, -3}, feet, TCadPos{0, -3});
    // Seen from (0, -3) the foot on the arc is (0, -1). The foot on the line x = 1 would be (1,
    // -3), off the segment that runs from y = 0 to 5, so it is not added.
    ASSERT_EQ(feet.RowCount(), 1);
    EXPECT_NEAR(feet.GetPoint(0).Y, -1, 1e-6);
    TPointList ends;
    line.AddEndPoints(ends);
    // One for each vertex: a point shared by two segments is not listed twice.
    EXPECT_EQ(ends.RowCount(), 3);
}

} // namespace

namespace {

// The extents a polyline with the same vertices and flag gets from the walk over every segment.
TCadFrame WalkedExtents(const TDwgPolyLine& line) {
    TDwgPolyLine fresh;
    for (int32_t i = 0; i < line.VertexCount(); ++i)
        fresh.Vertices().AddVertex(line.GetVertex(i));
    fresh.SetFlag(TDwgPolyLine::plClosed, line.IsClosed());
    fresh.VerticesChanged();
    return fresh.Extents();
}

// Bit for bit, so that a zero's sign counts too.
bool SameBits(const TCadFrame& a, const TCadFrame& b) {
    // With ==, 0.0 and -0.0 would pass as equal and a NaN would differ from itself. Comparing
    // bytes requires that TCadFrame holds only its coordinates, without padding.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Random vertex edits and grip moves on long polylines (zig-zag, straight and level, with arcs, open
// and closed), with edits straight in the array, closing and opening and vertices that are not numbers
// between them: after each one the extents are those of the walk over every segment.
TEST(DwgPolyLineTest, ExtentsAfterEveryEditAreThoseOfTheWholeWalk) {
    enum TShape { ZigZag, Level, Arcs };
    for (TShape shape : {ZigZag, Level, Arcs}) {
        for (bool inDrawing : {false, true}) {
            // Seeds 1 to 6, one for each combination, so a failing step can be repeated with the
            // same standard library.
            std::mt19937 random(unsigned(shape) * 2 + unsigned(inDrawing) + 1);
            std::uniform_real_distribution<double> offset(-30, 30);
            TTestDrawing d;
            TDwgPolyLine* line = new TDwgPolyLine;
            // Owns the polyline only when it is not in a drawing; filling both would delete it
            // twice.
            std::unique_ptr<TDwgPolyLine> owned;
            if (inDrawing)
                d.Add(line);
            else
                owned.reset(line);
            const int n = 120;
            for (int i = 0; i < n; ++i)
                line->Vertices().AddVertex(TDwgVertex{double(i), shape == ZigZag ? (i % 2) * 3.0 : 0.0, 0,
                                                      shape == Arcs && i % 3 == 0 ? 0.4 : 0, 0});
            line->VerticesChanged();
            for (int step = 0; step < 250; ++step) {
                const int32_t count = line->VertexCount();
                const unsigned op = random() % 20;
                const int32_t k = int32_t(random() % unsigned(count));
                TDwgVertex v = line->GetVertex(k);
                if (op < 10) {
                    // Mostly small moves; sometimes out past the extents, or back onto the level.
                    v.X += random() % 4 == 0 ? offset(random) : offset(random) / 100;
                    // Exactly 0.0 puts several vertices on the same extreme, where moving one away
                    // must not shrink the extents.
                    v.Y = random() % 3 == 0 ? 0.0 : v.Y + offset(random) / 50;
                    if (shape == Arcs && random() % 4 == 0)
                        v.Bulge = offset(random) / 30;
                    line->SetVertex(k, v);
                } else if (op < 16) {
                    // An open polyline has 2 x count - 1 grips, a closed one 2 x count, so the
                    // index stays valid in either state.
                    const int32_t grip = int32_t(random() % unsigned(2 * count - (line->IsClosed() ? 0 : 1)));
                    line->MoveGrip(grip, line->GetGripPoint(grip), offset(random) / 10, offset(random) / 10);
                } else if (op == 16) {
                    v.Y += 1;
                    line->Vertices().SetVertex(k, v);
                    // An edit made in the array bypasses SetVertex, so the extents have to be
                    // brought up to date explicitly.
                    line->RefreshExtents();
                } else if (op == 17 && count > 40) {
                    // The guard on the branch keeps at least 40 vertices, so the polyline stays
                    // long and the random index never meets a count of 0.
                    line->Vertices().Delete(k);
                    line->RefreshExtents();
                } else if (op == 18) {
                    line->SetFlag(TDwgPolyLine::plClosed, !line->IsClosed());
                } else if (random() % 4 == 0) {
                    v.X = std::numeric_limits<double>::quiet_NaN();
                    line->SetVertex(k, v);
                    // Checked here as well, because the check at the end of the step only sees the
                    // vertex after it has become a number again.
                    ASSERT_TRUE(SameBits(line->Extents(), WalkedExtents(*line))) << "step " << step;
                    v.X = k;
                    line->SetVertex(k, v);
                }
                // Stops at the first difference, since later steps would build on extents that are
                // already off.
                ASSERT_TRUE(SameBits(line->Extents(), WalkedExtents(*line)))
                    << "shape " << shape << " step " << step << " op " << op;
            }
        }
    }
}
