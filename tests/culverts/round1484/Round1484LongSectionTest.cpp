// The longitudinal sections of the round pipe of series 1484, recorded call by call: the dispatch by
// build, the ends of large and small pipes, the section loop with its strips, labels and level marks, the
// railway's foundation layers, and a reconstruction's bed.
#include "Round1484DrawingFixture.h"

#include "culverts/model/CulvertsMessages.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/Drawings.h"
#include "support/DxfTestSupport.h"
#include "support/RecordedDrawing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

using namespace round1484test;
using familytest::TRecordedDrawing;
using testsupport::ErrorOf;

namespace {

constexpr double Pi = std::numbers::pi;

// A variant that can count the build operations it is sent to.
class TDrawVariant : public TTestVariant1484 {
public:
    using TTestVariant1484::TTestVariant1484;
    int Road = 0, Railway = 0;
    bool CountOnly = false;
    void DrawLongSectionRoad(TDwgMaker& maker, TCadFrame& rect, double left, double top, double h,
                             double v) override {
        ++Road;
        if (!CountOnly)
            TTestVariant1484::DrawLongSectionRoad(maker, rect, left, top, h, v);
    }
    void DrawLongSectionRailway(TDwgMaker& maker, TCadFrame& rect, double left, double top, double h,
                                double v) override {
        ++Railway;
        if (!CountOnly)
            TTestVariant1484::DrawLongSectionRailway(maker, rect, left, top, h, v);
    }
};
class TDrawConstruction : public TTestConstruction1484 {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TDrawVariant>(owner);
    }
};

int Texts(const TCalls& calls, const QString& text) {
    return int(drawingcalls::TextsOf(calls, text).size());
}
// The height (sheet mm) of a four-point band hatched on a level pipe: its first two points.
double BandHeight(const TDwgMakerCall& c) {
    return std::fabs(c.Args[3] - c.Args[1]);
}
int LevelMarks(const TCalls& calls) {
    int n = 0;
    for (const auto* c : Named(calls, "Text")) {
        bool number = false;
        c->Text.toDouble(&number);
        n += number;
    }
    return n;
}

class Round1484LongSectionTest : public TDrawing1484Fixture<TDrawConstruction, TDrawVariant> {
protected:
    // A level pipe, both ends 12 m from the axis, no pitching.
    void Make(uint8_t kind, int32_t basis, double d, int32_t inlet, int32_t outlet, const TCulvertSegments& layout) {
        V->Force(kind, basis, 1, d, inlet, outlet);
        familytest::LevelWithoutPitching(*V, 12, 12, layout);
    }
    // What the series adds after the inherited section.
    TCalls Own() {
        TCadFrame rect{};
        Calls.clear();
        V->TReconstructingCulvertVariant::DrawLongSection(*Maker, rect, 0, 0, 0.1, 0.1);
        const size_t n = Calls.size();
        Calls.clear();
        V->DrawLongSection(*Maker, rect, 0, 0, 0.1, 0.1);
        return {Calls.begin() + std::ptrdiff_t(std::min(n, Calls.size())), Calls.end()};
    }
};

TEST_F(Round1484LongSectionTest, DispatchByBuildAndEmptyDesignSection) {
    V->CountOnly = true;
    TCadFrame rect{};
    for (uint8_t kind : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        V->Force(kind, 1, 1, 1.0);
        V->DrawLongSection(*Maker, rect, 0, 0, 0.01, 0.01);
    }
    EXPECT_EQ(V->Road, 2);
    EXPECT_EQ(V->Railway, 1);
    V->CountOnly = false;
    Make(0, 1, 1.0, 0, 0, {{2.01, 2, 0}});
    Culvert->ClearFgSection();
    rect = {1, 2, 3, 4};
    Calls.clear();
    V->DrawLongSection(*Maker, rect, 10, 20, 0.01, 0.01);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(rect.Left, 10);
    EXPECT_EQ(rect.Top, 20);
    EXPECT_EQ(rect.Right, 10);
    EXPECT_EQ(rect.Bottom, 20);
}

// Without foundation: no strips, no block labels; D 1.0 takes the large ends with their bedding labels and
// slope texts, D 0.75 the small ones.
TEST_F(Round1484LongSectionTest, RoadEndsLargeAndSmall) {
    Make(0, 0, 1.0, 0, 0, {{1.0, 4, 0}});
    TCalls calls = Own();
    EXPECT_TRUE(Hatches(calls, 1, -Pi / 4).empty());
    EXPECT_EQ(Texts(calls, QStringLiteral("Гравийно-песчаная")), 2);
    EXPECT_EQ(Texts(calls, QStringLiteral("подготовка")), 1);
    EXPECT_EQ(Texts(calls, QStringLiteral("Подготовка из")), 1);
    EXPECT_EQ(Texts(calls, QStringLiteral("щебня или гравия")), 1);
    std::vector<double> slopes;
    for (const auto* c : Named(calls, "TextEx"))
        if (c->Text == QStringLiteral("1:0.75"))
            slopes.push_back(c->Args[4]);
    ASSERT_EQ(slopes.size(), 2u);
    EXPECT_NEAR(slopes[0], 53.13, 0.01);
    EXPECT_NEAR(slopes[1], -53.13, 0.01);
    // The link label once for the entry, four links with a level mark each.
    EXPECT_EQ(Texts(calls, FoundationMark(252)), 1);
    EXPECT_EQ(LevelMarks(calls), 4);
    // The small pipe: no head-block layer label, no slope texts; the 0.3 m wall round the pipe end.
    Make(0, 0, 0.75, 0, 0, {{1.0, 4, 0}});
    calls = Own();
    EXPECT_EQ(Texts(calls, QStringLiteral("подготовка")), 0);
    EXPECT_EQ(Texts(calls, QStringLiteral("1:0.75")), 0);
    EXPECT_EQ(Texts(calls, QStringLiteral("смесь")), 1);
    int triangles = 0;
    for (const auto* c : Named(calls, "Polyline"))
        triangles += c->Args.size() == 3 * 2 + 2;
    EXPECT_EQ(triangles, 2);
}

// An entry of three 2.01 m sections on type 1: six links, two marks a section, the link and block labels
// on its first section only; the strips 0.25 m thick (type 3: 0.3 m).
TEST_F(Round1484LongSectionTest, SectionLoopStripsAndLabels) {
    Make(0, 1, 1.0, 0, 0, {{2.01, 3, 0}});
    TCalls calls = Own();
    EXPECT_EQ(LevelMarks(calls), 6);
    EXPECT_EQ(Texts(calls, FoundationMark(271)), 1);
    EXPECT_EQ(Texts(calls, FoundationMark(290)), 1);
    const auto strips = Hatches(calls, 1, -Pi / 4);
    ASSERT_EQ(strips.size(), 3u);
    for (const auto* c : strips)
        EXPECT_NEAR(BandHeight(*c), 0.25 * K, 1e-6);
    Make(0, 3, 1.0, 0, 0, {{2.01, 3, 0}});
    calls = Own();
    EXPECT_EQ(Texts(calls, FoundationMark(290)), 0);
    EXPECT_EQ(Texts(calls, FoundationMark(328)), 0);
    for (const auto* c : Hatches(calls, 1, -Pi / 4))
        EXPECT_NEAR(BandHeight(*c), 0.3 * K, 1e-6);
    // A 4.0 m entry draws nothing but moves the right end by the joint per count; a count 0 nothing.
    Make(0, 1, 1.0, 0, 0, {{2.01, 1, 0}});
    const TCalls plain = Own();
    Make(0, 1, 1.0, 0, 0, {{2.01, 1, 0}, {4.0, 2, 0}, {3.02, 0, 0}});
    const TCalls longer = Own();
    ASSERT_EQ(plain.size(), longer.size());
    const auto* a = Named(plain, "Polyline").back();
    const auto* b = Named(longer, "Polyline").back();
    EXPECT_NEAR(b->Args[0] - a->Args[0], 2 * 0.03 * K, 1e-6);
}

// The railway's type 2: the 0.25 m strip and a 0.5 m block (two 1.5 m blocks under a 3.02 m section) with
// two labels, the lower 4·TH lower; type 3 one 0.7 m strip and no block labels; a 1.0 m entry drawn as
// 2.01 m; the grouted stone's label.
TEST_F(Round1484LongSectionTest, RailwayFoundationLayers) {
    Make(1, 2, 1.0, 1, 1, {{3.02, 1, 0}});
    TCalls calls = Own();
    EXPECT_EQ(Texts(calls, FoundationMark(368)), 1);
    EXPECT_EQ(Texts(calls, FoundationMark(387)), 1);
    EXPECT_EQ(Texts(calls, QStringLiteral("Щебень или гравий")), 1);
    EXPECT_EQ(Texts(calls, QStringLiteral("пролитый цем. раствором")), 1);
    std::vector<double> heights;
    for (const auto* c : Hatches(calls, 1, -Pi / 4))
        heights.push_back(std::round(BandHeight(*c) * 100) / 100);
    // Links' strips under the transitions (0.25), the section's 0.25 and its two lower 0.5 blocks, the
    // footing strips (0.2).
    EXPECT_EQ(std::count(heights.begin(), heights.end(), 0.5 * K), 2);
    const auto labels = Named(calls, "Text");
    double upper = 0, lower = 0;
    for (const auto* c : labels) {
        if (c->Text == FoundationMark(368))
            upper = c->Args[1];
        if (c->Text == FoundationMark(387))
            lower = c->Args[1];
    }
    EXPECT_NEAR(upper - lower, 2 * Maker->TextHeight, 1e-9);
    Make(1, 3, 1.0, 1, 1, {{1.0, 2, 0}});
    calls = Own();
    EXPECT_EQ(Texts(calls, FoundationMark(311)), 0);
    EXPECT_EQ(Texts(calls, FoundationMark(292)), 1);
    EXPECT_EQ(LevelMarks(calls), 4);
    int thick = 0;
    for (const auto* c : Hatches(calls, 1, -Pi / 4))
        thick += std::fabs(BandHeight(*c) - 0.7 * K) < 1e-6;
    EXPECT_EQ(thick, 2);
}

// A foundation type the build does not offer raises; what was drawn stays and no value is undefined.
TEST_F(Round1484LongSectionTest, UnofferedFoundationType) {
    Make(0, 2, 1.0, 0, 0, {{2.01, 1, 0}});
    TCadFrame rect{};
    EXPECT_EQ(ErrorOf([&] { V->DrawLongSection(*Maker, rect, 0, 0, 0.1, 0.1); }),
              culvertsmsg::BadData().toStdString());
    Make(1, 0, 1.0, 1, 1, {{2.01, 1, 0}});
    EXPECT_EQ(ErrorOf([&] { V->DrawLongSection(*Maker, rect, 0, 0, 0.1, 0.1); }),
              culvertsmsg::BadData().toStdString());
}

// A reconstruction with the right wings kept: the right run of the bed is not filled and the fill under
// the right head block holds its own four points; an empty left side draws no mark at its end.
TEST_F(Round1484LongSectionTest, ReconstructionBed) {
    Make(0, 1, 1.0, 0, 0, {{-2.01, 0, 0}, {2.01, 2, 0}});
    V->Reconstruction = true;
    V->LeftKept = 4.0;
    V->RightKept = 3.0;
    V->DismantleRightPortal = false;
    V->RightPortalBlock = 1.0;
    V->DismantleRightWing = true;
    const TCalls calls = Own();
    // Level marks: the right part's start and its four links; none at the end of the empty left part.
    EXPECT_EQ(LevelMarks(calls), 5);
    // The bed's left run is filled at the break (eight points); the right run is not, so the last
    // concrete fill, under the right head block, holds its own four points.
    const auto fills = Named(calls, "HatchFromFile");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.back()->Args.size(), 4u * 2 + 2);
    int beds = 0;
    for (const auto* c : fills)
        beds += c->Args.size() > 4 * 2 + 2;
    EXPECT_EQ(beds, 1);
}

// A road and a railway section, written as DXF, pass ezdxf's audit with nothing to fix.
TEST_F(Round1484LongSectionTest, SampleSectionsPassTheDxfAudit) {
    REQUIRE_EZDXF();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::pair<uint8_t, int32_t> builds[] = {{0, 1}, {1, 2}};
    for (const auto& [kind, basis] : builds) {
        SCOPED_TRACE(int(kind));
        Make(kind, basis, 1.25, 1, 1, {{2.01, 2, 0}, {3.02, 1, 0}});
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        TCadFrame rect{};
        V->DrawLongSection(maker, rect, 0, 0, 0.01, 0.01);
        const QString path = dir.filePath(QStringLiteral("section%1.dxf").arg(kind));
        drawing.ExportDxf(path);
        const QJsonObject summary = dxftest::EzdxfSummary(path);
        EXPECT_EQ(summary["errors"].toArray(), QJsonArray());
        EXPECT_EQ(summary["fixes"].toArray(), QJsonArray());
    }
}

} // namespace

namespace {

// A point of the pipe frame at station s and offset w (m) on the sheet of the fixture's sections: the
// frame's origin Xo = 70 + 10 + 100·30 (the existing ground starts 30 m left of the axis) and Yo = −50 − 10
// − 100·108 (the crest at 108), the tray at 100, 1:10; I is the gradient as a ratio.
TCadPos SheetAt(double s, double w, double i = 0) {
    const double q = std::sqrt(1 + i * i);
    return {3080 + 100 * (s - w * i) / q, -10860 + 100 * (100 + (s * i + w) / q)};
}
using TFramePoints = std::vector<std::pair<double, double>>;
bool SamePoints(const TDwgMakerCall& c, const TFramePoints& points, size_t extra, double i) {
    if (c.Args.size() != 2 * points.size() + extra)
        return false;
    for (size_t k = 0; k < points.size(); ++k) {
        const TCadPos p = SheetAt(points[k].first, points[k].second, i);
        if (std::fabs(c.Args[2 * k] - p.X) > 1e-6 || std::fabs(c.Args[2 * k + 1] - p.Y) > 1e-6)
            return false;
    }
    return true;
}
// How many closed outlines run through Points; with Pattern, how many of them are hatched with it too.
int Outlines(const TCalls& calls, const TFramePoints& points, int pattern = 0, double i = 0) {
    int n = 0;
    for (const auto* c : Named(calls, "Polyline"))
        n += SamePoints(*c, points, 2, i) && c->Args[2 * points.size()] != 0;
    if (pattern == 0)
        return n;
    int hatched = 0;
    for (const auto* c : Named(calls, "Hatch"))
        hatched += SamePoints(*c, points, 3, i) && c->Args[2 * points.size()] == pattern;
    return std::min(n, hatched);
}

} // namespace

// The head walls of both ends, their footings and cornices, point by point. Road, type 1 (head fields 8
// bytes on: Ls 0.92, Hw 0.28, Ht 1.08): the left wall at −12 + 0.92, the right one after two 2.01 m
// sections, 0.03 m joints, the last joint taken back and 0.01 added. Railway, type 2 (16 bytes on: Ls 1.0,
// Ht 1.16): the left wall at −11, the right one 1.33 m after the right transition link's start.
TEST_F(Round1484LongSectionTest, HeadWallOutlines) {
    struct TCase {
        uint8_t Kind;
        int32_t Basis;
        double Left, Right, Ht;
    };
    const TCase cases[] = {{0, 1, -11.08, -6.66, 1.08}, {1, 2, -11.0, -3.88, 1.16}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        Make(c.Kind, c.Basis, 1.0, 0, 0, {{2.01, 2, 0}});
        const TCalls calls = Own();
        const double a = c.Left, b = c.Right, hw = 0.28, ht = c.Ht;
        EXPECT_EQ(Outlines(calls, {{a, 0}, {a + 0.35, 0}, {a + 0.35, hw}, {a, hw}}), 1);
        EXPECT_EQ(Outlines(calls,
                           {{a, 0}, {a + 0.35, 0}, {a + 0.35, -0.92}, {a + 0.68, -0.92}, {a + 0.68, -1.22}, {a, -1.22}},
                           1),
                  1);
        EXPECT_EQ(Outlines(calls,
                           {{a, hw},
                            {a + 0.35, hw},
                            {a + 0.35, ht - 0.1},
                            {a + 0.25, ht},
                            {a, ht},
                            {a - 0.05, ht - 0.05},
                            {a - 0.05, ht - 0.4},
                            {a, ht - 0.4}},
                           1),
                  1);
        EXPECT_EQ(Outlines(calls, {{b, 0}, {b + 0.35, 0}, {b + 0.35, hw}, {b, hw}}), 1);
        EXPECT_EQ(Outlines(calls,
                           {{b, 0}, {b + 0.35, 0}, {b + 0.35, -1.22}, {b - 0.33, -1.22}, {b - 0.33, -0.92}, {b, -0.92}},
                           1),
                  1);
        EXPECT_EQ(Outlines(calls,
                           {{b, hw},
                            {b + 0.35, hw},
                            {b + 0.35, ht - 0.4},
                            {b + 0.4, ht - 0.4},
                            {b + 0.4, ht - 0.05},
                            {b + 0.35, ht},
                            {b + 0.1, ht},
                            {b, ht - 0.1}},
                           1),
                  1);
    }
}

// Rising to the right, the left end is the outlet: it takes the outlet's head row (a raised row: Ls 1.84,
// Hw 0.56) and a raised outlet puts the transition link on the left; level, the inlet is left and the
// link of the raised outlet stands on the right after one 2.01 m section.
TEST_F(Round1484LongSectionTest, LeftEndByGradient) {
    struct TCase {
        double Gradient, Wall, Hw, Link, LinkHw;
    };
    // The link's outline: (s, 0), (s + 1.32, 0), (s + 1.32, LinkRight), (s, LinkLeft).
    const TCase cases[] = {{10, -12 + 1.84, 0.56, -12 + 1.84 + 0.36, 0.56}, {0, -12 + 0.92, 0.28, -10.72 + 2.04, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Gradient);
        Make(0, 1, 1.0, 0, 1, {{2.01, 1, 0}});
        V->Gradient = c.Gradient;
        const TCalls calls = Own();
        const double i = c.Gradient / 1000, a = c.Wall, s = c.Link;
        EXPECT_EQ(Outlines(calls, {{a, 0}, {a + 0.35, 0}, {a + 0.35, c.Hw}, {a, c.Hw}}, 0, i), 1);
        const TFramePoints link = c.Gradient > 0 ? TFramePoints{{s, 0}, {s + 1.32, 0}, {s + 1.32, 1.0}, {s, 0.56}}
                                                 : TFramePoints{{s, 0}, {s + 1.32, 0}, {s + 1.32, 0.56}, {s, 1.0}};
        EXPECT_EQ(Outlines(calls, link, 0, i), 1);
    }
}

// A reconstruction with the left wings kept: no bed points on the left, so the bed starts at the break,
// at the right kept end (3 m) from wt = 0.1 − F to −F (F 0.48 on type 1 with its 0.12 m wall), and runs
// to the right end in one fill of eight points; the left crushed-stone bedding and its label are left out.
TEST_F(Round1484LongSectionTest, KeptLeftWingsStartTheBedAtTheBreak) {
    Make(0, 1, 1.0, 0, 0, {{-2.01, 1, 0}, {2.01, 2, 0}});
    V->Reconstruction = true;
    V->LeftKept = 4.0;
    V->RightKept = 3.0;
    V->DismantleLeftPortal = false;
    V->LeftPortalBlock = 1.0;
    V->DismantleRightPortal = true;
    const TCalls calls = Own();
    std::vector<const TDwgMakerCall*> beds;
    for (const auto* c : Named(calls, "HatchFromFile"))
        if (c->Args.size() > 4 * 2 + 2)
            beds.push_back(c);
    ASSERT_EQ(beds.size(), 1u);
    ASSERT_EQ(beds[0]->Args.size(), 8u * 2 + 2);
    const TCadPos top = SheetAt(3.0, -0.38), bottom = SheetAt(3.0, -0.48);
    EXPECT_NEAR(beds[0]->Args[0], top.X, 1e-6);
    EXPECT_NEAR(beds[0]->Args[1], top.Y, 1e-6);
    EXPECT_NEAR(beds[0]->Args[2], bottom.X, 1e-6);
    EXPECT_NEAR(beds[0]->Args[3], bottom.Y, 1e-6);
    EXPECT_EQ(Texts(calls, QStringLiteral("Подготовка из")), 0);
}
