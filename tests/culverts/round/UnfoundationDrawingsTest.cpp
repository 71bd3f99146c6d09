// The drawings of the round pipe without foundation on the shipped library, recorded through the
// builder's observer (only what the pipe adds after the base view): the longitudinal section, the plan,
// the inlet-head facade and the cross-section, and the four on one sheet read back by ezdxf.
#include "UnfoundationFixture.h"
#include "support/RecordedDrawing.h"
#include "support/SheetSummary.h"

#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"
#include "qfc/SysUtils.h"
#include "support/DxfTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

using namespace roundtest;
using namespace familytest;
using testsupport::ErrorOf;

namespace {

constexpr double Pi = std::numbers::pi;
using TV = TUnfoundationRoundCulvertVariant;

// A variant that records the pieces it draws and lets a test set the reconstruction, the slope ends
// and a head row's values.
class TUnfDrawVariant : public TUnfTestVariant {
public:
    using TUnfTestVariant::TUnfTestVariant;

    // The longitudinal section's links: start station, length and the inner heights at both ends.
    struct TLink {
        double S, Len, H1, H2;
    };
    std::vector<TLink> Links;
    // The plan's element rows.
    struct TElement {
        double X, Len, Width, W1, W2, XMin, XMax;
    };
    std::vector<TElement> Elements;

    bool Reconstructing = false;
    bool DismantleLeftWing = true, DismantleRightWing = true, DismantleLeftPortal = true,
         DismantleRightPortal = true;
    // The abscissas of the slope ends' points A at sides 0 and 1.
    std::optional<std::pair<double, double>> PipeEnds;
    std::function<void(TLibraryRow&)> PatchHead;

    void DrawTaperedSectionInLongSection(TDwgMaker& maker, double x0, double y0, double kx, double ky,
                                         double b, double s, double d0, double wall, double len, double h1,
                                         double h2) override {
        Links.push_back({d0, len, h1, h2});
        TUnfTestVariant::DrawTaperedSectionInLongSection(maker, x0, y0, kx, ky, b, s, d0, wall, len, h1, h2);
    }
    void DrawElementRow(TDwgMaker& maker, int32_t count, double x0, double y0, double kx, double ky,
                        double d0, double s, double len, double totalWidth, double width1, double width2,
                        double wall, double xMin, double xMax) override {
        Elements.push_back({x0, len, totalWidth, width1, width2, xMin, xMax});
        TUnfTestVariant::DrawElementRow(maker, count, x0, y0, kx, ky, d0, s, len, totalWidth, width1, width2,
                                        wall, xMin, xMax);
    }
    void FindHeadRecord(TLibraryRow& row, int32_t headType, bool fillCheck) override {
        TUnfTestVariant::FindHeadRecord(row, headType, fillCheck);
        if (PatchHead)
            PatchHead(row);
    }
    void GetPipeEndAtSide(TCadPos& a, TCadPos& b, TCadPos& c, uint8_t side) override {
        if (!PipeEnds)
            return TUnfTestVariant::GetPipeEndAtSide(a, b, c, side);
        a = b = c = TCadPos{side == 0 ? PipeEnds->first : PipeEnds->second, 100};
    }
    bool IsReconstruction() override { return Reconstructing; }
    bool GetDismantleLeftWing() override { return DismantleLeftWing; }
    bool GetDismantleRightWing() override { return DismantleRightWing; }
    bool GetDismantleLeftPortal() override { return DismantleLeftPortal; }
    bool GetDismantleRightPortal() override { return DismantleRightPortal; }
    double GetLeftWingBlockLength() override { return 1.0; }
    double GetRightWingBlockLength() override { return 1.0; }
    double GetLeftPortalBlockLength() override { return 1.0; }
    double GetRightPortalBlockLength() override { return 1.0; }
    void HatchConcrete(TDwgMaker& maker, const TPosArray& outline) override {
        maker.Polyline(outline, true, 0);
        maker.HatchFromFile(outline, ConcreteHatchFile(), 0.4, 0);
    }
    QString ConcreteHatchFile() override {
        return QStringLiteral(VELTA_SOURCE_DIR "/data/Support/AR-CONC.qfat");
    }
};

class TUnfDrawConstruction : public TUnfoundationRoundCulvertConstruction {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TUnfDrawVariant>(owner);
    }
};

// The round pipes' libraries with the pipe without foundation made by the drawing construction.
std::unique_ptr<TCulvertConstructions> LoadUnfLibrary() {
    return LoadRoundLibraryWith({roundguids::UnfoundationRoundCulvertConstruction},
                                [](const QUuid&) { return std::make_unique<TUnfDrawConstruction>(); });
}

using TCalls = std::vector<TDwgMakerCall>;

std::vector<const TDwgMakerCall*> Named(const TCalls& calls, const char* name) {
    std::vector<const TDwgMakerCall*> found;
    for (const TDwgMakerCall& c : calls)
        if (QLatin1String(c.Name) == QLatin1String(name))
            found.push_back(&c);
    return found;
}
int Texts(const TCalls& calls, const QString& text) {
    int n = 0;
    for (const TDwgMakerCall& c : calls)
        n += (QLatin1String(c.Name) == QLatin1String("Text") ||
              QLatin1String(c.Name) == QLatin1String("TextEx")) &&
             c.Text == text;
    return n;
}
// The points of a call whose arguments are the points followed by Trailing values.
std::vector<TCadPos> PointsOf(const TDwgMakerCall& c, size_t trailing) {
    std::vector<TCadPos> points;
    const size_t n = c.Args.size() - trailing;
    for (size_t k = 0; k + 1 < n; k += 2)
        points.push_back({c.Args[k], c.Args[k + 1]});
    return points;
}
// Hatches with built-in Pattern.
int Hatches(const TCalls& calls, int pattern) {
    int n = 0;
    for (const auto* c : Named(calls, "Hatch"))
        n += c->Args[c->Args.size() - 3] == pattern;
    return n;
}
bool AllFinite(const TCalls& calls) {
    for (const TDwgMakerCall& c : calls)
        for (double a : c.Args)
            if (!std::isfinite(a))
                return false;
    return true;
}

class UnfoundationDrawingsTest : public ::testing::Test, protected TRecordedDrawing {
protected:
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;
    TUnfDrawVariant* V = nullptr;
    static constexpr double S = 10; // sheet mm per metre at 1:100

    void SetUp() override {
        Project.Library = LoadUnfLibrary();
        Culvert = Culverts.AddCulvert();
        AddRoadEmbankment(*Culvert, 104);
        StartRecording();
    }
    // A level pipe of D with the head types, both ends 10 m from the axis, no pitching.
    TUnfDrawVariant* Make(double d, int32_t inlet, int32_t outlet, const TCulvertSegments& segments) {
        auto* construction = dynamic_cast<TUnfDrawConstruction*>(
            Project.Library->FindChild(roundguids::UnfoundationRoundCulvertConstruction));
        V = static_cast<TUnfDrawVariant*>(construction->CreateVariant(Culvert->GetVariants()));
        V->Force(d, inlet, outlet);
        V->ForceFill(0.5);
        V->PutChannel(100);
        LevelWithoutPitching(*V, 10, 10, segments);
        return V;
    }
    // A reconstruction that keeps the heads' wing walls and portals as asked.
    void Keep(bool leftHead, bool leftPortal, bool rightHead, bool rightPortal) {
        V->Reconstructing = true;
        V->DismantleLeftWing = !leftHead;
        V->DismantleLeftPortal = !leftPortal;
        V->DismantleRightWing = !rightHead;
        V->DismantleRightPortal = !rightPortal;
        V->LeftKept = 5.0;
        V->RightKept = 3.0;
    }
    // What a drawing adds after its base view: the base is run on its own first to count its calls.
    template <typename Base, typename Own> TCalls OwnCalls(Base base, Own own) {
        Calls.clear();
        base();
        const size_t n = Calls.size();
        Calls.clear();
        V->Links.clear();
        V->Elements.clear();
        own();
        return {Calls.begin() + std::ptrdiff_t(std::min(n, Calls.size())), Calls.end()};
    }
    TCalls LongSection(double left = 0) {
        TCadFrame rect{};
        return OwnCalls(
            [&] { V->TReconstructingCulvertVariant::DrawLongSection(*Maker, rect, left, 0, 0.01, 0.01); },
            [&] { V->DrawLongSection(*Maker, rect, left, 0, 0.01, 0.01); });
    }
    TCalls Plan(bool withTitle = true) {
        TCadFrame rect{};
        return OwnCalls([&] { V->TCulvertVariant::DrawPlan(*Maker, withTitle, 0, 0, 0.01, 0.01, rect); },
                        [&] { V->DrawPlan(*Maker, withTitle, 0, 0, 0.01, 0.01, rect); });
    }
    TCalls Facade() {
        TCadFrame rect{};
        return OwnCalls([&] { V->TCulvertVariant::DrawInletFacade(*Maker, rect, 0, 0, 0.01); },
                        [&] { V->DrawInletFacade(*Maker, rect, 0, 0, 0.01); });
    }
    TCalls CrossSection(TCadFrame& rect) {
        return OwnCalls([&] { V->TCulvertVariant::DrawCrossSection(*Maker, rect, 0, 0, 0.01); },
                        [&] { V->DrawCrossSection(*Maker, rect, 0, 0, 0.01); });
    }
    TLibraryRow HeadRow(int32_t headType) {
        TLibraryRow row(TV::DrawingHeadRowSize);
        V->FindHeadRecord(row, headType, false);
        return row;
    }
    QString RowText(const TLibraryRow& row, int32_t offset) {
        return CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData()) + offset, 15);
    }
    // The tray level marks: texts that are numbers.
    static int LevelMarks(const TCalls& calls) {
        int n = 0;
        for (const auto* c : Named(calls, "Text")) {
            bool number = false;
            c->Text.toDouble(&number);
            n += number;
        }
        return n;
    }
};

// ------------------------------------------------------------------------------ longitudinal section

TEST_F(UnfoundationDrawingsTest, AnEmptyDesignSectionDrawsNothingNotEvenTheBase) {
    Make(1.0, 0, 0, {{2.0, 3, 0}});
    Culvert->ClearFgSection();
    TCadFrame rect{1, 2, 3, 4};
    Calls.clear();
    V->DrawLongSection(*Maker, rect, 10, 20, 0.01, 0.01);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(rect.Left, 10);
    EXPECT_EQ(rect.Top, 20);
    EXPECT_EQ(rect.Right, 10);
    EXPECT_EQ(rect.Bottom, 20);
}

// From 1 m the heads take the wide shapes: the hidden band, the apron, the slab and the head footing
// with its excavation slope on both sides; below 1 m only the bed is concrete and the cut-off walls
// reach 1.22 m below the tray with no pad under them. The drawing spans from the cut-off walls' foot to
// the cap's top.
TEST_F(UnfoundationDrawingsTest, LongSectionShapesBySize) {
    for (const double d : {1.0, 0.75}) {
        SCOPED_TRACE(d);
        Make(d, 0, 0, {{2.0, 3, 0}});
        const TCalls own = LongSection();
        const bool large = d >= 1;
        EXPECT_EQ(Texts(own, QStringLiteral("1:0.75")), large ? 2 : 0);
        EXPECT_EQ(Named(own, "HatchFromFile").size(), large ? 3u : 1u); // two slabs and the bed
        const TLibraryRow head = HeadRow(0);
        const double top = large ? head.Double(TV::WallHeight) + head.Double(TV::CapHeight) + 0.05
                                 : head.Double(TV::MouthHeight) + 0.35;
        double lo = 1e300, hi = -1e300;
        for (const auto* c : Named(own, "Polyline"))
            for (const TCadPos& p : PointsOf(*c, 2)) {
                lo = std::min(lo, p.Y);
                hi = std::max(hi, p.Y);
            }
        EXPECT_NEAR(hi - lo, (1.22 + top) * S, 1e-9);
        EXPECT_TRUE(AllFinite(own));
    }
}

// Three 2 m links 0.03 m apart from the left head's cut-off wall, a level mark at each middle and the
// link's mark once; a run that starts left of the sheet's origin keeps its first mark (the guard
// starts with no mark).
TEST_F(UnfoundationDrawingsTest, LinksLevelMarksAndTheLinkMark) {
    for (const double left : {0.0, -2000.0}) {
        SCOPED_TRACE(left);
        Make(1.0, 0, 0, {{2.0, 3, 0}, {3.0, 0, 0}});
        const TCalls own = LongSection(left);
        const double s = -10 + HeadRow(0).Double(TV::HeadSetback) + 0.36;
        ASSERT_EQ(V->Links.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(V->Links[k].S, s + k * 2.03, 1e-9) << k;
            EXPECT_EQ(V->Links[k].Len, 2);
            EXPECT_EQ(V->Links[k].H1, 1.0);
        }
        EXPECT_EQ(LevelMarks(own), 3);
        TLibraryRow link(TV::LinkRowSize);
        V->FindLinkRecord(link);
        EXPECT_EQ(Texts(own, RowText(link, TV::LinkMark2)), 1);
        EXPECT_EQ(Texts(own, RowText(link, TV::LinkMark3)), 0); // a run of no links
    }
}

// A length above 3 m stops the drawing with its message after the links before it.
TEST_F(UnfoundationDrawingsTest, ASectionOfThreeAndAHalfMetresStopsTheLongSection) {
    Make(1.0, 0, 0, {{2.0, 2, 0}, {3.5, 1, 0}});
    TCadFrame rect{};
    EXPECT_EQ(ErrorOf([&] { V->DrawLongSection(*Maker, rect, 0, 0, 0.01, 0.01); }),
              "Секций длиной 3.5 не существует");
    EXPECT_EQ(V->Links.size(), 2u);
}

// The raised head's link narrows from its mouth to the pipe on the side the raised head stands: the
// inlet is on the left of a level pipe and on the right of a rising one.
TEST_F(UnfoundationDrawingsTest, RaisedHeadLinkOnItsSide) {
    for (const double gradient : {0.0, 5.0}) {
        SCOPED_TRACE(gradient);
        Make(1.0, 1, 0, {{2.0, 2, 0}});
        V->Gradient = gradient;
        Maker->TextHeight = 1.0; // marks narrower than the 1.69 m after the raised link's
        const TCalls own = LongSection();
        const double mouth = HeadRow(1).Double(TV::MouthHeight);
        ASSERT_EQ(V->Links.size(), 3u);
        const TUnfDrawVariant::TLink raised = gradient > 0 ? V->Links.back() : V->Links.front();
        EXPECT_EQ(raised.Len, 1.32);
        EXPECT_EQ(raised.H1, gradient > 0 ? 1.0 : mouth);
        EXPECT_EQ(raised.H2, gradient > 0 ? mouth : 1.0);
        if (gradient == 0) {
            EXPECT_NEAR(raised.S, -10 + HeadRow(1).Double(TV::HeadSetback) + 0.36, 1e-9);
            EXPECT_NEAR(V->Links[1].S, raised.S + 1.32 + 0.03, 1e-9);
        }
        TLibraryRow section(TV::SectionRowSize);
        V->FindSectionRecord(1, section);
        EXPECT_EQ(Texts(own, RowText(section, TV::HeadLinkMark)), 1);
        EXPECT_EQ(LevelMarks(own), 3);
    }
}

// A reconstruction keeping both heads and both portals: no bed, slabs, slope texts or raised links;
// the wing outlines and the portal bands hatched as existing. Keeping nothing draws them all.
TEST_F(UnfoundationDrawingsTest, KeptHeadsAndPortalsInTheLongSection) {
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept);
        Make(1.0, 1, 1, {{-2.0, 1, 0}, {2.0, 1, 0}});
        Keep(kept, kept, kept, kept);
        const TCalls own = LongSection();
        EXPECT_EQ(Hatches(own, 3), kept ? 4 : 0);
        EXPECT_EQ(Texts(own, QStringLiteral("1:0.75")), kept ? 0 : 2);
        EXPECT_EQ(Named(own, "HatchFromFile").size(), kept ? 0u : 4u); // two slabs, the bed in two parts
        int tapered = 0;
        for (const auto& l : V->Links)
            tapered += l.H1 != l.H2;
        EXPECT_EQ(tapered, kept ? 0 : 2);
        // The right part starts at the kept pipe's end.
        const double right = kept ? 3.0 - 0.35 : 3.0 + 0.03;
        EXPECT_TRUE(std::any_of(V->Links.begin(), V->Links.end(),
                                [&](const auto& l) { return std::fabs(l.S - right) < 1e-9; }));
    }
}

// ---------------------------------------------------------------------------------------------- plan

// Below 1 m: four slope cones of radius D and 0.15 m portals, the earth labels only with captions;
// from 1 m: four open wing outlines and 0.35 m portals.
TEST_F(UnfoundationDrawingsTest, PlanHeadsBySizeAndCaptions) {
    for (const double d : {0.75, 1.0})
        for (const bool title : {true, false}) {
            SCOPED_TRACE(testing::Message() << d << " " << title);
            Make(d, 0, 0, {{2.0, 2, 0}});
            const TCalls own = Plan(title);
            const bool large = d >= 1;
            const auto arcs = Named(own, "Arc");
            EXPECT_EQ(arcs.size(), large ? 0u : 4u);
            for (const auto* a : arcs)
                EXPECT_NEAR(a->Args[2], d * S, 1e-9);
            int wings = 0;
            for (const auto* c : Named(own, "Polyline"))
                wings += c->Args[c->Args.size() - 2] == 0 && PointsOf(*c, 2).size() == 5;
            EXPECT_EQ(wings, large ? 4 : 0);
            const auto portals = Named(own, "Rectangle");
            ASSERT_EQ(portals.size(), 2u);
            for (const auto* p : portals)
                EXPECT_NEAR(p->Args[2] - p->Args[0], (large ? 0.35 : 0.15) * S, 1e-9);
            EXPECT_EQ(Texts(own, QStringLiteral("Земляная насыпь")), !large && title ? 2 : 0);
            EXPECT_TRUE(AllFinite(own));
        }
}

// Every element row, of a small pipe as of a large one, is solid between the slope ends' points A.
TEST_F(UnfoundationDrawingsTest, PlanVisibleRangeFromTheSlopeEndsForEverySize) {
    for (const double d : {0.75, 1.0}) {
        SCOPED_TRACE(d);
        Make(d, 0, 0, {{2.0, 2, 0}});
        V->PipeEnds = std::make_pair(-7.0, 6.0);
        Plan();
        ASSERT_EQ(V->Elements.size(), 2u);
        const double L = HeadRow(0).Double(TV::HeadSetback), P = d >= 1 ? 0.35 : 0.15;
        const double first = V->Elements[0].X, x0 = first - (-10 + L + P + (d >= 1 ? 0.01 : 0)) * S;
        for (const auto& e : V->Elements) {
            EXPECT_NEAR(e.XMin, x0 - 7 * S, 1e-9);
            EXPECT_NEAR(e.XMax, x0 + 6 * S, 1e-9);
        }
        EXPECT_NEAR(V->Elements[1].X - first, 2.03 * S, 1e-9);
    }
}

// A raised inlet head adds the 1.32 m element narrowing from the mouth to the pipe before the links.
TEST_F(UnfoundationDrawingsTest, PlanRaisedInletHeadLink) {
    Make(1.0, 1, 0, {{2.0, 1, 0}});
    Plan();
    const double w = V->GetWallThickness(), M = HeadRow(1).Double(TV::MouthHeight);
    ASSERT_EQ(V->Elements.size(), 2u);
    EXPECT_EQ(V->Elements[0].Len, 1.32);
    EXPECT_NEAR(V->Elements[0].W1, M + 2 * w, 1e-12);
    EXPECT_NEAR(V->Elements[0].W2, 1.0 + 2 * w, 1e-12);
    EXPECT_NEAR(V->Elements[1].X - V->Elements[0].X, 1.35 * S, 1e-9);
    EXPECT_EQ(V->Elements[1].Len, 2);
}

// A reconstruction's left part of −2 m is drawn as a 2 m link; a 4 m section stops the plan with its
// message after the links before it.
TEST_F(UnfoundationDrawingsTest, PlanSectionLengths) {
    Make(1.0, 0, 0, {{-2.0, 1, 0}, {4.0, 1, 0}});
    TCadFrame rect{};
    EXPECT_EQ(ErrorOf([&] { V->DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect); }),
              "Секций длиной 4 не существует");
    ASSERT_EQ(V->Elements.size(), 1u);
    EXPECT_EQ(V->Elements[0].Len, 2);
}

// What stays of a reconstruction is hatched as existing: every cone or wing, both portals and the kept
// pipe when all stays; the right cones follow the right head's own state.
TEST_F(UnfoundationDrawingsTest, PlanKeptParts) {
    struct TCase {
        double D;
        bool LeftHead, LeftPortal, RightHead, RightPortal;
        int Hatched;
    };
    for (const TCase& c :
         {TCase{1.0, true, true, true, true, 7}, TCase{0.75, true, true, true, true, 7},
          TCase{0.75, false, false, true, false, 3}, TCase{0.75, false, false, false, false, 1}}) {
        SCOPED_TRACE(testing::Message() << c.D << " " << c.Hatched);
        Make(c.D, 0, 0, {{-2.0, 1, 0}, {2.0, 1, 0}});
        Keep(c.LeftHead, c.LeftPortal, c.RightHead, c.RightPortal);
        const TCalls own = Plan();
        EXPECT_EQ(Hatches(own, 3), c.Hatched);
        EXPECT_EQ(V->Elements.size(), 3u); // two links and the kept pipe
    }
}

// ------------------------------------------------------------------------------------------- facade

// Below 1 m: the two 1:1 slopes, the cap with its width in millimetres and the whole wing mark; from
// 1 m: the wing marks ending in "Л" and "П", the portal's mark and the overall width.
TEST_F(UnfoundationDrawingsTest, FacadeBySize) {
    for (const double d : {0.75, 1.0}) {
        SCOPED_TRACE(d);
        Make(d, 0, 0, {{2.0, 2, 0}});
        const TCalls own = Facade();
        const TLibraryRow head = HeadRow(0);
        TLibraryRow section(TV::SectionRowSize);
        V->FindSectionRecord(0, section);
        const QString wing = RowText(section, TV::WingBlockMark);
        EXPECT_EQ(Texts(own, DimensionText(head.Double(TV::PortalWidth))), 1);
        if (d < 1) {
            EXPECT_EQ(Texts(own, QStringLiteral("1:1")), 2);
            EXPECT_EQ(Texts(own, wing), 1);
        } else {
            EXPECT_EQ(Texts(own, QStringLiteral("1:1")), 0);
            EXPECT_EQ(Texts(own, wing.left(3) + QStringLiteral("Л")), 1);
            EXPECT_EQ(Texts(own, wing.left(3) + QStringLiteral("П")), 1);
            EXPECT_EQ(Texts(own, RowText(section, TV::PortalBlockMark)), 1);
            EXPECT_EQ(Texts(own, DimensionText(2 * head.Double(TV::WingSpread) +
                                               head.Double(TV::PortalClearWidth))),
                      1);
        }
        EXPECT_EQ(Named(own, "Circle").size(), 1u);
        EXPECT_TRUE(AllFinite(own));
    }
}

// The facade's 1:1 earth slopes of the small pipes run from the wall tops down to the ground clear of
// the pipe's outer face; the larger pipes draw no such line at all.
TEST_F(UnfoundationDrawingsTest, FacadeSlopesMissThePipe) {
    const std::map<double, double> outer = {{0.5, 0.58}, {0.75, 0.83}, {1.0, 1.1}, {1.25, 1.37}, {1.5, 1.64}};
    for (const auto& [d, o] : outer) {
        SCOPED_TRACE(d);
        Make(d, 0, 0, {{2.0, 2, 0}});
        const TCalls own = Facade();
        const auto circles = Named(own, "Circle");
        ASSERT_EQ(circles.size(), 1u);
        const double cx = circles[0]->Args[0], cy = circles[0]->Args[1], radius = o / 2 * S;
        int slopes = 0;
        for (const auto* line : Named(own, "Line")) {
            const double x1 = line->Args[0], y1 = line->Args[1], x2 = line->Args[2], y2 = line->Args[3];
            const double dx = x2 - x1, dy = y2 - y1, length2 = dx * dx + dy * dy;
            // Not the dimension lines' short ticks.
            if (length2 < 36 || std::fabs(std::fabs(dx) - std::fabs(dy)) > 1e-6)
                continue;
            ++slopes;
            // The distance from the pipe's centre to the nearest point of the line.
            const double t = std::clamp(((cx - x1) * dx + (cy - y1) * dy) / length2, 0.0, 1.0);
            EXPECT_GT(std::hypot(x1 + t * dx - cx, y1 + t * dy - cy), radius) << x1 << " " << y1;
            // Its lower end stands outside the outer diameter.
            EXPECT_GT(std::fabs((y1 < y2 ? x1 : x2) - cx), radius);
        }
        EXPECT_EQ(slopes, d < 1 ? 2 : 0);
    }
}

// A raised inlet head shows the pipe inside the mouth with its diameter written at −30°, in millimetres.
TEST_F(UnfoundationDrawingsTest, FacadeRaisedInletHeadShowsThePipe) {
    Make(1.0, 1, 0, {{2.0, 2, 0}});
    const TCalls own = Facade();
    const auto circles = Named(own, "Circle");
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_NEAR(circles[0]->Args[2], HeadRow(1).Double(TV::MouthHeight) / 2 * S, 1e-9);
    EXPECT_NEAR(circles[1]->Args[2], 0.5 * S, 1e-9);
    int diameter = 0;
    for (const auto* c : Named(own, "TextEx"))
        diameter += c->Text == QStringLiteral("1000") && c->Args[4] == -30;
    EXPECT_EQ(diameter, 1);
}

// ------------------------------------------------------------------------------------- cross-section

// The pit goes to the deeper of the footing depth and the frost depth + 0.25 m, and the view's bottom
// is lowered by it.
TEST_F(UnfoundationDrawingsTest, CrossSectionPitDepth) {
    for (const auto& [frost, depth] : {std::pair{1.5, 1.75}, std::pair{0.5, 1.0}}) {
        SCOPED_TRACE(frost);
        Make(1.0, 0, 0, {{2.0, 2, 0}});
        ASSERT_EQ(HeadRow(0).Double(TV::FootingDepth), 1.0);
        Culvert->SetFrostZone(frost);
        TCadFrame base{}, rect{};
        V->TCulvertVariant::DrawCrossSection(*Maker, base, 0, 0, 0.01);
        const TCalls own = CrossSection(rect);
        EXPECT_NEAR(rect.Bottom, base.Bottom - depth * S, 1e-9);
        // The pit's outline ends on the axis at the pit's bottom.
        const double y0 = -V->GetInletStructureHeight() * S - 30;
        int bottoms = 0;
        for (const auto* c : Named(own, "Polyline")) {
            const std::vector<TCadPos> p = PointsOf(*c, 2);
            bottoms += p.size() == 5 && std::fabs(p.back().Y - (y0 - depth * S)) < 1e-9;
        }
        EXPECT_EQ(bottoms, 1);
        EXPECT_TRUE(AllFinite(own));
    }
}

// A small pipe's bed is whole with one bottom width; a large pipe's bed and pit are halves with a half
// width each, the footing block hatched with pattern 1.
TEST_F(UnfoundationDrawingsTest, CrossSectionBedBySize) {
    for (const double d : {0.75, 1.0}) {
        SCOPED_TRACE(d);
        Make(d, 0, 0, {{2.0, 2, 0}});
        TCadFrame rect{};
        const TCalls own = CrossSection(rect);
        const TLibraryRow head = HeadRow(0);
        EXPECT_EQ(Named(own, "HatchFromFile").size(), d < 1 ? 1u : 2u);
        // The whole bed's width under a small pipe; under a large one the halves either side of the axis.
        const double half = d < 1 ? 1.0 : 0.5;
        EXPECT_EQ(Texts(own, DimensionText(half * head.Double(TV::BedBottomWidth))), 1);
        EXPECT_EQ(Texts(own, DimensionText(half * head.Double(TV::PitBottomWidth))), d < 1 ? 0 : 1);
        EXPECT_EQ(Texts(own, QStringLiteral("1:1")), 2);
        // The ring and, from 1 m, the footing.
        EXPECT_EQ(Hatches(own, 1), d < 1 ? 1 : 2);
        EXPECT_EQ(Named(own, "Circle").size(), 2u);
        EXPECT_TRUE(AllFinite(own));
    }
}

// A raised inlet head: only the left half of the pipe's outer circle, the mouth ring on the right, the
// pipe's diameter at −30°; the pit's hatch boundary returns to its first point along the circle of
// the mouth's outer face (radius M/2 + w, centred M/2 above the invert).
TEST_F(UnfoundationDrawingsTest, CrossSectionRaisedInletHead) {
    Make(1.0, 1, 0, {{2.0, 2, 0}});
    TCadFrame rect{};
    const TCalls own = CrossSection(rect);
    const double w = V->GetWallThickness(), M = HeadRow(1).Double(TV::MouthHeight);
    ASSERT_GT(M, 1.0);
    const auto circles = Named(own, "Circle");
    ASSERT_EQ(circles.size(), 1u);
    const double XC = circles[0]->Args[0], Y0 = circles[0]->Args[1] - 0.5 * S;
    int halves = 0, mouths = 0;
    for (const auto* a : Named(own, "Arc")) {
        halves += std::fabs(a->Args[2] - (0.5 + w) * S) < 1e-9 && a->Args[3] == 90 && a->Args[4] == 270;
        mouths += a->Args[3] == -90 && a->Args[4] == 90 && std::fabs(a->Args[1] - (Y0 + M / 2 * S)) < 1e-9;
    }
    EXPECT_EQ(halves, 1);
    EXPECT_EQ(mouths, 2);
    const auto beds = Named(own, "HatchFromFile");
    ASSERT_EQ(beds.size(), 2u);
    const std::vector<TCadPos> pit = PointsOf(*beds[1], 2);
    ASSERT_GT(pit.size(), 12u);
    EXPECT_NEAR(pit.front().X, pit.back().X, 1e-9);
    EXPECT_NEAR(pit.front().Y, pit.back().Y, 1e-9);
    for (size_t k = 9; k < pit.size(); ++k)
        EXPECT_NEAR(std::hypot(pit[k].X - XC, pit[k].Y - (Y0 + M / 2 * S)), (M / 2 + w) * S, 1e-9) << k;
    int diameter = 0;
    for (const auto* c : Named(own, "TextEx"))
        diameter += c->Text == QStringLiteral("1000") && c->Args[4] == -30;
    EXPECT_EQ(diameter, 1);
}

// A bed whose top reaches above the pipe's outer circle has no chord with it: the data are refused
// instead of drawing with a chord that is not a number.
TEST_F(UnfoundationDrawingsTest, CrossSectionBedAboveThePipe) {
    for (const double d : {0.75, 1.0}) {
        SCOPED_TRACE(d);
        Make(d, 0, 0, {{2.0, 2, 0}});
        const double w = V->GetWallThickness();
        V->PatchHead = [&](TLibraryRow& row) {
            QByteArray bytes = row.Bytes();
            qToLittleEndian<double>(d + w + 0.01, bytes.data() + TV::BedHeight);
            row.SetBytes(bytes);
        };
        TCadFrame rect{};
        Calls.clear();
        EXPECT_EQ(ErrorOf([&] { V->DrawCrossSection(*Maker, rect, 0, 0, 0.01); }), "Неверно заданы данные");
        EXPECT_TRUE(AllFinite(Calls));
    }
}

// ---------------------------------------------------------------------------------------------- sheet

// The four drawings of a sample variant (1 m, raised inlet head, three 2 m links, frost 1.5 m) on one
// sheet, each on its own layer, read back by ezdxf: the audit is clean and the entities per layer and
// type are those of the committed summary.
TEST_F(UnfoundationDrawingsTest, FourDrawingsOnOneSheetAuditAsDxf) {
    REQUIRE_EZDXF();
    // The ends the embankment places, with the links the layout fits between the heads.
    Make(1.0, 1, 0, {});
    V->InletEndOffset.reset();
    V->OutletEndOffset.reset();
    Culvert->SetFrostZone(1.5);
    const TCulvertSegments links = V->LayoutSections(TV::Optimal);
    ASSERT_FALSE(links.empty());
    V->ForceSegments(links);
    Maker->Observer = nullptr;
    DrawFourViewsOnLayers(Drawing, *Maker, *V);

    const TSheetSummary sheet = EzdxfSheetSummary(Drawing, QStringLiteral("unfoundation_sheet"));
    EXPECT_EQ(sheet.Errors, QJsonArray());
    EXPECT_EQ(sheet.Fixes, QJsonArray());
    const QString& actual = sheet.Counts;
    const QString expected = QString::fromUtf8(dxftest::ReadBytes(
        QStringLiteral(VELTA_SOURCE_DIR "/tests/culverts/round/fixtures/UnfoundationSheetSummary.txt")));
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}

} // namespace
