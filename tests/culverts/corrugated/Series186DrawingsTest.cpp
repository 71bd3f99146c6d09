// The series-186 pipe drawn link by link, by the builder's recorded calls, over the library made in
// memory (6 sheets round a ring, level line 0.4 m, outer width 6.0 m, bed 0.5 m, backfill 0.3 + 0.2 m):
// the long section's bevelled ends and level line, the plan's links without end rings, and the bedding of
// the cross-section; and a sample sheet on the build's constructions library read back by ezdxf.
#include "OwnDrawingCalls.h"
#include "Series186Fixture.h"
#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsCulvert.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/DxfTestSupport.h"
#include "support/RecordedDrawing.h"
#include "support/SheetSummary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

// A series-186 variant whose pipe ends lie 12 m either side of the axis, without pitching, counting the
// links it draws through the link operations (their sheet origins kept).
class TDraw186Variant : public TTest186Variant {
public:
    using TTest186Variant::TTest186Variant;
    std::optional<QByteArray> Head;
    std::vector<TCadPos> LongLinks, PlanLinks;
    void SetChannel(double v) { FChannel = v; }
    void FindHeadRecord(TLibraryRow& row, int32_t type, bool fill) override {
        if (Head)
            row.SetBytes(*Head);
        else
            TTest186Variant::FindHeadRecord(row, type, fill);
    }
    double GetInletEndOffset() override { return 12; }
    double GetOutletEndOffset() override { return 12; }
    double GetTotalLength() override { return 24; }
    double GetInChannelPitchingArea() override { return 0; }
    double GetOutChannelPitchingQuantity() override { return 0; }
    double GetEndingQuantityA() override { return 0; }
    bool IsPitchingEnabled() override { return false; }
    void DrawLongSectionLink(TDwgMaker& maker, double x0, double y0, double hs, double vs, double i, double t,
                             double l, double d, double step, double start) override {
        LongLinks.push_back({x0, y0});
        TTest186Variant::DrawLongSectionLink(maker, x0, y0, hs, vs, i, t, l, d, step, start);
    }
    void DrawPlanLink(TDwgMaker& maker, int32_t n, double x0, double y0, double hs, double vs, double i, double l,
                      double dx, double as, double step, double start) override {
        PlanLinks.push_back({x0, y0});
        TTest186Variant::DrawPlanLink(maker, n, x0, y0, hs, vs, i, l, dx, as, step, start);
    }
};

class Goffered186Drawings : public TOwnDrawingCalls, public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                   .filePath(QStringLiteral("data/bin/velta-culvert")));
        Fill186Library(C);
        familytest::AddRoadEmbankment(*Culvert, 106);
        V.SetConstruction(&C);
        V.SetChannel(100);
        V.ForceGradient(0);
        V.SetInSlopePitching(-1);
        V.SetOutSlopePitching(-1);
        V.SetInChannelPitching(-1);
        V.SetOutChannelPitching(-1);
        V.SetCushionThickness(0.4);
    }
    // Pipes of D with the ends Inlet, Outlet and Middle links of 1.0 m.
    void Prepare(int32_t holes, double d, int32_t inlet, int32_t outlet, int32_t middle) {
        V.Force(holes, d);
        V.ForceEnds(inlet, outlet);
        V.ForceSegments({{1.0, middle, 0}});
    }
    TCustomGofferedRoundCulvertVariant& Drawn() override { return V; }
    // A fresh builder, no calls and no links recorded.
    void Restart() override {
        TOwnDrawingCalls::Restart();
        V.LongLinks.clear();
        V.PlanLinks.clear();
    }

    TTest186Construction C;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TDraw186Variant V{&Culvert->GetVariants()};
};

bool IsLine(const TDwgMakerCall& c) {
    return std::strcmp(c.Name, "Line") == 0;
}

// The X offsets from X0 (rounded to 0.001) of the vertical lines standing on Y: solid ones (longer than a
// dash) and the first pieces of dashed ones.
struct TStanding {
    std::vector<double> Solid, Dashed;
};
TStanding StandingOn(const std::vector<TDwgMakerCall>& calls, double x0, double y) {
    TStanding s;
    for (const TDwgMakerCall& c : calls) {
        if (!IsLine(c) || std::fabs(c.Args[0] - c.Args[2]) > 1e-9 || std::fabs(c.Args[1] - y) > 1e-6 ||
            !(c.Args[3] > c.Args[1]))
            continue;
        const double at = std::round((c.Args[0] - x0) * 1000) / 1000;
        (c.Args[3] - c.Args[1] > 2.0 + 1e-6 ? s.Solid : s.Dashed).push_back(at);
    }
    std::sort(s.Solid.begin(), s.Solid.end());
    std::sort(s.Dashed.begin(), s.Dashed.end());
    return s;
}

// Solid horizontal lines of Length starting at X (over Y + 0.5, off the bottom wall).
int SeamsAt(const std::vector<TDwgMakerCall>& calls, double x, double y, double length) {
    int n = 0;
    for (const TDwgMakerCall& c : calls)
        if (IsLine(c) && std::fabs(c.Args[1] - c.Args[3]) < 1e-9 && c.Args[1] > y + 0.5 &&
            std::fabs(c.Args[0] - x) < 1e-6 && std::fabs(c.Args[2] - c.Args[0] - length) < 1e-6)
            ++n;
    return n;
}

std::vector<double> Within(const std::vector<double>& v, double from, double to) {
    std::vector<double> r;
    for (double x : v)
        if (x >= from - 1e-9 && x <= to + 1e-9)
            r.push_back(x);
    return r;
}

int TextCount(const std::vector<TDwgMakerCall>& calls, const QString& text) {
    return int(std::count_if(calls.begin(), calls.end(), [&](const TDwgMakerCall& c) {
        return std::strcmp(c.Name, "TextEx") == 0 && c.Text == text;
    }));
}

} // namespace

// ------------------------------------------------------------------------------------------ long section

// D 2.5, both ends bevelled, level, 17 middle links, 10 units per metre: three links at each end
// numbered 1..3 (only link 1 stands on a solid left edge, link 3 has two seams), the middle links drawn
// by the link operation from u = -8.95 m, and the level line cut at the bevels from the first seam's edge
// half a five-sheet ring up (not the six sheets of the head row).
TEST_F(Goffered186Drawings, LongSectionBevelledEndsOfThreeNumberedLinks) {
    Prepare(1, 2.5, 1, 1, 17);
    const std::vector<TDwgMakerCall> own = OwnLongSection();
    ASSERT_EQ(V.LongLinks.size(), 17u);
    // Pipe start x(-12 m): the left limit is the ground's first point (-30 m), left margin 70 + 10.
    const double x0 = Rect.Left + 380 - 120;
    const double y = V.LongLinks.front().Y;
    EXPECT_NEAR(V.LongLinks.front().X, x0 + 30.5, 1e-9);
    for (size_t k = 1; k < V.LongLinks.size(); ++k)
        EXPECT_NEAR(V.LongLinks[k].X - V.LongLinks[k - 1].X, 10, 1e-9);

    const TStanding s = StandingOn(own, x0, y);
    EXPECT_EQ(Within(s.Solid, 0, 31), (std::vector<double>{0, 11, 21, 31}));
    EXPECT_EQ(Within(s.Dashed, 0, 29), (std::vector<double>{10, 20}));
    // The right end from u = 8.05 m: links 3, 2, 1 from -w, the last middle link's joint at 201.
    EXPECT_EQ(Within(s.Solid, 200, 240), (std::vector<double>{201, 211, 220, 221, 231}));
    EXPECT_EQ(Within(s.Dashed, 200, 240), (std::vector<double>{200, 210}));
    EXPECT_EQ(SeamsAt(own, x0, y, 11), 1);
    EXPECT_EQ(SeamsAt(own, x0 + 10, y, 11), 1);
    EXPECT_EQ(SeamsAt(own, x0 + 20, y, 11), 2);

    int levels = 0;
    for (const TDwgMakerCall& c : own)
        if (IsLine(c) && std::fabs(c.Args[1] - (y + 4)) < 1e-9 && std::fabs(c.Args[3] - (y + 4)) < 1e-9 &&
            c.Args[2] - c.Args[0] > 100) {
            ++levels;
            EXPECT_NEAR(c.Args[0] - x0, 1.580651, 1e-5);
            EXPECT_NEAR(c.Args[2] - x0, 238.419349, 1e-5);
        }
    EXPECT_EQ(levels, 1);
}

// Vertical ends (D 1.2, and D 2.0 whose vertical end is offered too): Nm + 2 links by the link operation
// a link apart, no angle ring at either end (no line across longer than the pipe); no level line when the
// head row's height is 0. Without a layout the two end links alone.
TEST_F(Goffered186Drawings, LongSectionVerticalEndsAreLinksOnly) {
    for (double d : {1.2, 2.0}) {
        SCOPED_TRACE(d);
        Prepare(1, d, 0, 0, 19);
        V.Head = Head186Row(1, d);
        qToLittleEndian<double>(0.0, V.Head->data() + 24);
        const std::vector<TDwgMakerCall> own = OwnLongSection();
        ASSERT_EQ(V.LongLinks.size(), 21u);
        const double x0 = Rect.Left + 260;
        EXPECT_NEAR(V.LongLinks.front().X, x0 + 0.5, 1e-9);
        for (size_t k = 1; k < V.LongLinks.size(); ++k)
            EXPECT_NEAR(V.LongLinks[k].X - V.LongLinks[k - 1].X, 10, 1e-9);
        const double y = V.LongLinks.front().Y;
        for (const TDwgMakerCall& c : own)
            if (IsLine(c)) {
                if (std::fabs(c.Args[0] - c.Args[2]) < 1e-9) {
                    EXPECT_LE(std::fabs(c.Args[3] - c.Args[1]), d * 10 + 1e-6) << "ring";
                }
                EXPECT_FALSE(std::fabs(c.Args[1] - (y + 4)) < 1e-9 && std::fabs(c.Args[3] - (y + 4)) < 1e-9 &&
                             c.Args[2] - c.Args[0] > 100)
                    << "level line";
            }
    }
    V.ForceSegments({});
    OwnLongSection();
    EXPECT_EQ(V.LongLinks.size(), 2u);
}

// A head row of no sheets round the ring, or of two pipes whose axis spacing is not a number, and counts
// too large to draw raise before anything of the pipe is drawn; an empty design section draws nothing at all.
TEST_F(Goffered186Drawings, RefusesBadRowsAndSkipsWithoutSection) {
    StartRecording();
    Prepare(1, 2.0, 0, 0, 3);
    V.Head = Head186Row(1, 2.0);
    qToLittleEndian<int32_t>(0, V.Head->data() + 12);
    EXPECT_EQ(ErrorOf([&] { V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01); }), "Неверно заданы данные");
    Prepare(2, 2.0, 0, 0, 3);
    V.Head = Head186Row(2, 2.0);
    qToLittleEndian<double>(std::numeric_limits<double>::quiet_NaN(), V.Head->data() + 36);
    EXPECT_EQ(ErrorOf([&] { V.DrawPlan(*Maker, true, 0, -300, 0.01, 0.01, Rect); }), "Неверно заданы данные");
    EXPECT_EQ(ErrorOf([&] { V.DrawCrossSection(*Maker, Rect, 0, 0, 0.02); }), "Неверно заданы данные");
    // A damaged record's link count or pipe count, or a head row's sheet count, beyond what can be drawn.
    V.Head.reset();
    Prepare(1, 2.0, 0, 0, 100001);
    EXPECT_EQ(ErrorOf([&] { V.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01); }), "Неверно заданы данные");
    Prepare(1, 2.0, 0, 0, -1);
    EXPECT_EQ(ErrorOf([&] { V.DrawPlan(*Maker, true, 0, -300, 0.01, 0.01, Rect); }), "Неверно заданы данные");
    Prepare(1, 2.0, 0, 0, 3);
    V.Head = Head186Row(1, 2.0);
    qToLittleEndian<int32_t>(2000000000, V.Head->data() + 12);
    EXPECT_EQ(ErrorOf([&] { V.DrawPlan(*Maker, true, 0, -300, 0.01, 0.01, Rect); }), "Неверно заданы данные");
    V.Head.reset();
    Prepare(101, 2.0, 0, 0, 3);
    EXPECT_EQ(ErrorOf([&] { V.DrawCrossSection(*Maker, Rect, 0, 0, 0.02); }), "Неверно заданы данные");

    TGofferedProject project;
    TCulverts culverts{project};
    TCulvert* bare = culverts.AddCulvert();
    TDraw186Variant v{&bare->GetVariants()};
    v.SetConstruction(&C);
    v.Force(1, 2.0);
    v.ForceSegments({{1.0, 3, 0}});
    Calls.clear();
    StartRecording();
    v.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01);
    EXPECT_TRUE(Calls.empty());
}

// ---------------------------------------------------------------------------------------------------- plan

// Three pipes of D 1.2 with vertical ends: Nm + 2 link calls a link apart after the first, on the group's
// centre line, and no end ring (no line across longer than a pipe's outline).
TEST_F(Goffered186Drawings, PlanOfThreePipesIsLinksWithoutRings) {
    Prepare(3, 1.2, 0, 0, 18);
    const std::vector<TDwgMakerCall> own = OwnPlan();
    ASSERT_EQ(V.PlanLinks.size(), 20u);
    EXPECT_NEAR(V.PlanLinks.front().X, Rect.Left + 260.5, 1e-9);
    for (size_t k = 1; k < V.PlanLinks.size(); ++k) {
        EXPECT_NEAR(V.PlanLinks[k].X - V.PlanLinks[k - 1].X, 10, 1e-9);
        EXPECT_EQ(V.PlanLinks[k].Y, V.PlanLinks[0].Y);
    }
    // Outline 1.2 + 2 × 0.002 m at 10 units per metre.
    for (const TDwgMakerCall& c : own)
        if (IsLine(c) && std::fabs(c.Args[0] - c.Args[2]) < 1e-9) {
            EXPECT_LE(std::fabs(c.Args[3] - c.Args[1]), 12.04 + 1e-6);
        }
}

// D 2.5, two pipes, both ends bevelled: each of the three cut links of the left end crosses every pipe
// once at its pipe-end side (0, 10 and 20 units), and only the middle links go through the link
// operation.
TEST_F(Goffered186Drawings, PlanBevelledEndsCutThreeLinksPerPipe) {
    Prepare(2, 2.5, 1, 1, 17);
    const std::vector<TDwgMakerCall> own = OwnPlan();
    ASSERT_EQ(V.PlanLinks.size(), 17u);
    const double x0 = Rect.Left + 260;
    EXPECT_NEAR(V.PlanLinks.front().X, x0 + 30.5, 1e-9);
    auto across = [&](double at) {
        int solid = 0;
        for (const TDwgMakerCall& c : own)
            if (IsLine(c) && std::fabs(c.Args[0] - (x0 + at)) < 1e-6 && std::fabs(c.Args[2] - (x0 + at)) < 1e-6 &&
                std::fabs(c.Args[3] - c.Args[1]) > 2.0 + 1e-6)
                ++solid;
        return solid;
    };
    for (double at : {0.0, 10.0, 20.0})
        EXPECT_EQ(across(at), 2) << at;
}

// ------------------------------------------------------------------------------------------- cross-section

// One pipe of D 2.0 at 1:50 (20 units per metre), album cushion (0.4 m ≤ head row 60): the backfill's
// outline steps from the slope foot to the bed top at half the head row 44 width less the bed height, the
// cushion's outline adds the bed's 1:1 side with a line of its own, the cushion's bottom is head row 52,
// and neither the backfill base's width nor the bed's 1:5 is written.
TEST_F(Goffered186Drawings, CrossSectionTakesTheBedSideBranch) {
    Prepare(1, 2.0, 0, 0, 3);
    const std::vector<TDwgMakerCall> own = OwnCrossSection();
    const TDwgMakerCall* outline = nullptr;
    const TDwgMakerCall* fill = nullptr;
    for (const TDwgMakerCall& c : own) {
        if (!outline && std::strcmp(c.Name, "Polyline") == 0)
            outline = &c;
        if (!fill && std::strcmp(c.Name, "HatchFromFile") == 0)
            fill = &c;
    }
    ASSERT_NE(outline, nullptr);
    ASSERT_NE(fill, nullptr);
    const double xc = outline->Args[0];
    const double yb = outline->Args[1] - 10; // backfill height 0.5 m
    // (X(p + 4 + R), Y(a1)) then (X(6.0 / 2 - 0.5), Y(0.5)).
    EXPECT_NEAR(outline->Args[4], xc - 100, 1e-9);
    EXPECT_NEAR(outline->Args[5], yb + 6, 1e-9);
    EXPECT_NEAR(outline->Args[6], xc - 50, 1e-9);
    EXPECT_NEAR(outline->Args[7], yb + 10, 1e-9);
    // Cushion: (xc, -Tc), (X(2.0), -Tc), (X(2.4), 0), (X(3.0), 0), (X(2.5), Y(0.5)).
    const std::vector<double> cushion{xc, yb - 8, xc - 40, yb - 8, xc - 48, yb, xc - 60, yb, xc - 50, yb + 10};
    for (size_t k = 0; k < cushion.size(); ++k)
        EXPECT_NEAR(fill->Args[k], cushion[k], 1e-9) << k;
    EXPECT_TRUE(fill->Text.endsWith(QStringLiteral("AR-CONC.qfat")));
    bool side = false;
    for (const TDwgMakerCall& c : own)
        side = side || (IsLine(c) && std::fabs(c.Args[0] - (xc - 60)) < 1e-9 && std::fabs(c.Args[1] - yb) < 1e-9 &&
                        std::fabs(c.Args[2] - (xc - 50)) < 1e-9 && std::fabs(c.Args[3] - (yb + 10)) < 1e-9);
    EXPECT_TRUE(side);
    EXPECT_EQ(TextCount(own, QStringLiteral("3000")), 1); // the bed base only
    EXPECT_EQ(TextCount(own, QStringLiteral("2000")), 1); // the cushion bottom, head row 52 / 2
    EXPECT_EQ(TextCount(own, QStringLiteral("1:5")), 1);
    EXPECT_EQ(TextCount(own, QStringLiteral("1:1")), 2);
    EXPECT_EQ(TextCount(own, QStringLiteral("500")), 1);
}

// ------------------------------------------------------------------------------------------ sample sheet

// Two pipes of 2.0 m from the build's constructions library, a bevelled screen-block inlet and a vertical
// screen-block outlet, no pitching, rising 5 per mille, laid in 1.0 m links of more than two sheets, on the
// album cushion: the four views each on a layer of its own pass ezdxf's audit (the file stays in the build
// tree's drawings folder for a person to look at); what they draw is checked by their geometry on the
// installed library (CorrugatedSheetGeometryTest).
class Goffered186Sheet : public VeltaEnvironment {};

TEST_F(Goffered186Sheet, SampleSheetAuditsAsDxf) {
    REQUIRE_EZDXF();
    Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
    auto library = familytest::LoadShippedLibrary();
    auto* construction = dynamic_cast<TGofferedRoundCulvertConstruction186*>(
        library->FindChild(culvertguids::GofferedRoundCulvertConstruction186));
    ASSERT_NE(construction, nullptr);

    TGofferedProject project;
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(2.0);
    culvert->SetFrostZone(1.2);
    familytest::AddRoadEmbankment(*culvert, 106, 15);
    TTest186Variant v(&culvert->GetVariants());
    v.SetConstruction(construction);
    v.PutChannel(100);
    v.Force(2, 2.0, 3.0);
    v.ForceEnds(1, 0);
    v.ForceGradient(5);
    v.SetInChannelPitching(-1);
    v.SetInSlopePitching(-1);
    v.SetOutSlopePitching(-1);
    v.SetOutChannelPitching(-1);
    v.ForceSegments(v.LayoutSections(1));
    ASSERT_FALSE(v.Segments().empty());
    v.SetCushionThickness(v.GetAlbumCushionThickness());

    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    familytest::DrawFourViewsOnLayers(drawing, maker, v);
    const QString name = QStringLiteral("Sheet186");
    const familytest::TSheetSummary sheet = familytest::EzdxfSheetSummary(drawing, name);
    EXPECT_EQ(sheet.Errors, QJsonArray());
    EXPECT_EQ(sheet.Fixes, QJsonArray());
}
