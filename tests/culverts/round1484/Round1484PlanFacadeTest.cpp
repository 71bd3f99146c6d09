// The plan and the inlet-head facade of the round pipe of series 1484, recorded call by call after the
// inherited drawing, with the pipe rows the plan lays recorded through the variant's row hook. The
// fixture's head rows hold offset / 100 (normal heads) or offset / 50 (raised heads) in every double, so
// on foundation type 1 a normal head has w 0.2, E 0.28, s 0.52, footing depth 0.84, setback 0.92, wing
// height 1.0, structure height 1.08, wall spacing 1.16, centre width 1.24 and wing spread 1.32; on type 0
// the last seven are 8 bytes earlier (0.76 … 1.24).
#include "Round1484DrawingFixture.h"

#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/Array.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "support/RecordedDrawing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <cmath>
#include <numbers>

using namespace round1484test;
using familytest::TRecordedDrawing;
using testsupport::ErrorOf;

namespace {

constexpr double Pi = std::numbers::pi;

// One pipe row the plan laid: its start (sheet mm), length (m), overall width and end widths (m).
struct TRow {
    int32_t Count;
    double X, Length, Width, Width1, Width2, Wall;
};

class TPlanVariant : public TTestVariant1484 {
public:
    using TTestVariant1484::TTestVariant1484;
    std::vector<TRow> Rows;
    void DrawElementRow(TDwgMaker& maker, int32_t count, double x0, double y0, double kx, double ky, double d0,
                        double s, double len, double totalWidth, double width1, double width2, double wall,
                        double xMin, double xMax) override {
        Rows.push_back({count, x0, len, totalWidth, width1, width2, wall});
        TTestVariant1484::DrawElementRow(maker, count, x0, y0, kx, ky, d0, s, len, totalWidth, width1, width2, wall,
                                         xMin, xMax);
    }
};
class TPlanConstruction : public TTestConstruction1484 {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TPlanVariant>(owner);
    }
};

std::vector<const TDwgMakerCall*> Texts(const TCalls& calls, const QString& text) {
    return drawingcalls::TextsOf(calls, text);
}

class Round1484PlanFacadeTest : public TDrawing1484Fixture<TPlanConstruction, TPlanVariant> {
protected:
    void Make(uint8_t kind, int32_t basis, int32_t holes, double d, int32_t inlet, int32_t outlet,
              const TCulvertSegments& layout) {
        V->Force(kind, basis, holes, d, inlet, outlet);
        familytest::LevelWithoutPitching(*V, 12, 12, layout);
    }
    // What the series adds to the inherited plan, at 1:10; its rows in V->Rows.
    TCalls Plan() {
        TCadFrame rect{};
        Calls.clear();
        V->TCulvertVariant::DrawPlan(*Maker, true, 0, 0, 0.1, 0.1, rect);
        const size_t n = Calls.size();
        Calls.clear();
        V->Rows.clear();
        V->DrawPlan(*Maker, true, 0, 0, 0.1, 0.1, rect);
        return {Calls.begin() + std::ptrdiff_t(std::min(n, Calls.size())), Calls.end()};
    }
    TCalls Facade(double scale = 0.01) {
        TCadFrame rect{};
        Calls.clear();
        V->TCulvertVariant::DrawInletFacade(*Maker, rect, 0, 0, scale);
        const size_t n = Calls.size();
        Calls.clear();
        FacadeFirst = Maker->Block->Entities().Count();
        V->DrawInletFacade(*Maker, rect, 0, 0, scale);
        return {Calls.begin() + std::ptrdiff_t(std::min(n, Calls.size())), Calls.end()};
    }
    // Whether the one text S the last facade drew stands, as drawn once its texts are set (a number taken to a
    // shelf is moved there after it was written), level on a shelf: a level line 1 mm under its base line
    // from 1 mm before it on past its letters.
    bool DrawnOnAShelf(const QString& s) const {
        const TEntityCollection& entities = Maker->Block->Entities();
        const TDwgText* text = nullptr;
        for (int32_t i = FacadeFirst; i < entities.Count(); ++i)
            if (const auto* t = dynamic_cast<const TDwgText*>(entities.GetEntity(i)); t && t->Text() == s)
                text = t;
        if (!text || std::fabs(text->Rotation()) > 1e-9)
            return false;
        const TCadPos at = text->BaseLineStart();
        for (int32_t i = FacadeFirst; i < entities.Count(); ++i)
            if (const auto* l = dynamic_cast<const TDwgLine*>(entities.GetEntity(i))) {
                const TVec3 a = l->StartPoint(), b = l->EndPoint();
                if (std::fabs(a.Y - b.Y) < 1e-9 && std::fabs(a.Y - (at.Y - 1)) < 1e-6 &&
                    std::fabs(std::min(a.X, b.X) - (at.X - 1)) < 1e-6 && std::max(a.X, b.X) > at.X + 5)
                    return true;
            }
        return false;
    }
    int32_t FacadeFirst = 0;
};

// D 1.0 on type 1, level: the inlet (normal) is left; two wings of five points from the wing's free end
// at the left end, the portal 0.92 m on, and the first link 0.36 m after the portal's face. A 2.01 m
// section is two 1.0 m links 1.01 m apart; the joint 0.03 follows it.
TEST_F(Round1484PlanFacadeTest, LargePipeWingsAndSections) {
    Make(0, 1, 1, 1.0, 0, 0, {{2.01, 2, 0}});
    const TCalls calls = Plan();
    std::vector<const TDwgMakerCall*> wings;
    for (const auto* c : Named(calls, "Polyline"))
        if (c->Args.size() == 5 * 2 + 2 && c->Args[10] == 0)
            wings.push_back(c);
    ASSERT_EQ(wings.size(), 4u);
    const double X = wings[0]->Args[2]; // the free end of the upper left wing
    // The wing's inner face meets the portal at C/2 = 0.62 above the axis, the lower one mirrored.
    EXPECT_NEAR(wings[0]->Args[0] - X, 0.92 * K, 1e-6);
    EXPECT_NEAR(wings[0]->Args[1] - wings[1]->Args[1], 2 * 0.62 * K, 1e-6);
    ASSERT_EQ(V->Rows.size(), 4u);
    const double first = X + (0.92 + 0.36) * K;
    const double xs[] = {first, first + 1.01 * K, first + 2.04 * K, first + 3.05 * K};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(V->Rows[k].X, xs[k], 1e-6);
        EXPECT_NEAR(V->Rows[k].Length, 1.0, 1e-12);
        EXPECT_NEAR(V->Rows[k].Width, 1.4, 1e-12);
        EXPECT_NEAR(V->Rows[k].Wall, 0.2, 1e-12);
    }
    // The right head: the wall 0.4 m deep from the last joint taken back and 0.01 added; its wings end
    // 0.35 + 0.92 m further.
    const auto rects = Named(calls, "Rectangle");
    ASSERT_EQ(rects.size(), 2u);
    const double back = first + 4.08 * K - 0.03 * K + 0.01 * K;
    EXPECT_NEAR(rects[1]->Args[0], back, 1e-6);
    EXPECT_NEAR(rects[1]->Args[2], back + 0.4 * K, 1e-6);
    EXPECT_NEAR(wings[2]->Args[2], back + (0.35 + 0.92) * K, 1e-6);
    EXPECT_TRUE(Named(calls, "Arc").empty());
}

// Small pipes take slope cones (an arc and seven hachures of R and R/2 each), 0.3 m portal steps and,
// below 0.751 m, 0.85 m links at the ends of an entry of 1 m sections.
TEST_F(Round1484PlanFacadeTest, SmallPipeSlopeConesAndShortEndLinks) {
    struct TCase {
        double D;
        std::vector<double> Lengths;
    };
    const TCase cases[] = {{0.5, {0.85, 1.0, 0.85}}, {0.75, {0.85, 1.0, 0.85}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.D);
        Make(0, 0, 1, c.D, 0, 0, {{1.0, 3, 0}});
        const TCalls calls = Plan();
        const auto arcs = Named(calls, "Arc");
        ASSERT_EQ(arcs.size(), 4u);
        // Type 0: setback 0.84, the apex at the portal's front face, W/2 = 0.54 off the axis.
        EXPECT_NEAR(arcs[0]->Args[2], 0.84 * K, 1e-6);
        EXPECT_NEAR(arcs[0]->Args[3], 180, 1e-12);
        EXPECT_NEAR(arcs[0]->Args[4], 270, 1e-12);
        EXPECT_NEAR(arcs[2]->Args[3], 270, 1e-12);
        EXPECT_NEAR(arcs[3]->Args[4], 90, 1e-12);
        int hachures[2] = {0, 0};
        for (const auto* l : Named(calls, "Line")) {
            if (std::fabs(l->Args[0] - arcs[0]->Args[0]) > 1e-9 || std::fabs(l->Args[1] - arcs[0]->Args[1]) > 1e-9)
                continue;
            const double r = std::hypot(l->Args[2] - l->Args[0], l->Args[3] - l->Args[1]);
            hachures[0] += std::fabs(r - 0.84 * K) < 1e-6;
            hachures[1] += std::fabs(r - 0.42 * K) < 1e-6;
        }
        EXPECT_EQ(hachures[0], 4);
        EXPECT_EQ(hachures[1], 3);
        const double X = arcs[0]->Args[0];
        ASSERT_EQ(V->Rows.size(), 3u);
        double x = X + 0.3 * K;
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(V->Rows[k].X, x, 1e-6);
            EXPECT_NEAR(V->Rows[k].Length, c.Lengths[k], 1e-12);
            x += (c.Lengths[k] + 0.01) * K;
        }
        // The right portal's back face after the last joint taken back, its cones from its front face.
        EXPECT_NEAR(arcs[2]->Args[0], x - 0.01 * K + 0.3 * K, 1e-6);
    }
}

// Three lines: each row call lays three lines over (n − 1)·s + D + 2w. A raised inlet with a normal outlet
// rising to the right: the inlet is right, so the only end link (1.32 m, from the pipe to the raised
// head's opening 0.56) is the last row.
TEST_F(Round1484PlanFacadeTest, ThreeLinesAndEndLinkOnTheRight) {
    Make(0, 1, 3, 1.0, 1, 0, {{3.02, 1, 0}});
    V->Gradient = 5;
    Plan();
    ASSERT_EQ(V->Rows.size(), 4u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(V->Rows[k].Count, 3);
        EXPECT_NEAR(V->Rows[k].Width, 2 * 0.52 + 1.0 + 0.4, 1e-12);
        EXPECT_NEAR(V->Rows[k].X - V->Rows[0].X, 1.01 * k * K, 1e-6);
    }
    const TRow& link = V->Rows[3];
    EXPECT_NEAR(link.Length, 1.32, 1e-12);
    EXPECT_NEAR(link.Width1, 1.4, 1e-12);
    EXPECT_NEAR(link.Width2, 0.56 + 0.4, 1e-12);
    EXPECT_NEAR(link.Width, 2 * 0.52 + 0.56 + 0.4, 1e-12);
    EXPECT_NEAR(link.X - V->Rows[0].X, (3.02 + 0.03) * K, 1e-6);
}

// A reconstruction of two entries draws the kept part before the second one, hatched with pattern 3
// over the part's width; a 1.5 m section raises after what was drawn before it.
TEST_F(Round1484PlanFacadeTest, ReconstructionKeptPartAndUnknownSection) {
    Make(0, 1, 1, 1.0, 0, 0, {{-2.01, 1, 0}, {2.01, 1, 0}});
    V->Reconstruction = true;
    V->LeftKept = 4.0;
    V->RightKept = 3.0;
    const TCalls calls = Plan();
    ASSERT_EQ(V->Rows.size(), 5u);
    const TRow& kept = V->Rows[2];
    // After the left section (2.01 + 0.03) the kept part runs 4 + 3 m, the joint before the right part
    // taken off; the existing pipe's wall is the foundation row's (0.12 on type 1).
    EXPECT_NEAR(kept.X - V->Rows[0].X, 2.04 * K, 1e-6);
    EXPECT_NEAR(kept.Length, 7.0, 1e-9);
    EXPECT_NEAR(kept.Width1, 1.0 + 2 * 0.12, 1e-12);
    EXPECT_NEAR(V->Rows[3].X - kept.X, (7.0 + 0.03) * K, 1e-6);
    int hatched = 0;
    for (const auto* c : Named(calls, "Hatch"))
        hatched += c->Args.size() == 4 * 2 + 3 && c->Args[8] == 3 && std::fabs(c->Args[0] - kept.X) < 1e-6 &&
                   std::fabs(c->Args[1] - c->Args[5] - 1.4 * K) < 1e-6;
    EXPECT_EQ(hatched, 1);

    V->Reconstruction = false;
    Make(0, 1, 1, 1.0, 0, 0, {{2.01, 1, 0}, {1.5, 1, 0}});
    TCadFrame rect{};
    Calls.clear();
    V->Rows.clear();
    EXPECT_EQ(ErrorOf([&] { V->DrawPlan(*Maker, true, 0, 0, 0.1, 0.1, rect); }),
              std::string("Секций длиной 1.5 не существует"));
    EXPECT_EQ(V->Rows.size(), 2u);
    // A setback not above 0 raises before the series draws anything.
    SetHeadValues(Construction, 0, 0, 1, {{92, 0.0}});
    Make(0, 1, 1, 1.0, 0, 0, {{2.01, 1, 0}});
    V->Rows.clear();
    EXPECT_EQ(ErrorOf([&] { V->DrawPlan(*Maker, true, 0, 0, 0.1, 0.1, rect); }),
              culvertsmsg::BadData().toStdString());
    EXPECT_TRUE(V->Rows.empty());
}

// The facade of D 1.0, two lines, normal head (type 1, 1:100): two wings with their marks, the portal
// W 1.16 wide centred between them with one joint at its middle, two openings of E 0.28, s 0.52 apart
// and centred in the portal; the span 2A + G under the wings.
TEST_F(Round1484PlanFacadeTest, FacadeLargePipeTwoLines) {
    Make(0, 1, 2, 1.0, 0, 0, {{2.01, 1, 0}});
    const TCalls calls = Facade();
    // The wings' and portals' pair marks ("…пл") name their left ("…л") and right ("…п") blocks.
    EXPECT_EQ(Texts(calls, PipeMark(365, 0) + QStringLiteral("л, ") + PipeMark(384, 0) + QStringLiteral("л")).size(),
              1u);
    EXPECT_EQ(Texts(calls, PipeMark(365, 0) + QStringLiteral("п, ") + PipeMark(384, 0) + QStringLiteral("п")).size(),
              1u);
    EXPECT_EQ(Texts(calls, PipeMark(327, 0) + QStringLiteral("л, ") + PipeMark(327, 0) + QStringLiteral("п, ") +
                               PipeMark(346, 0) + QStringLiteral("л, ") + PipeMark(346, 0) + QStringLiteral("п"))
                  .size(),
              1u);
    EXPECT_EQ(Texts(calls, QStringLiteral("1160")).size(), 1u);
    EXPECT_EQ(Texts(calls, QStringLiteral("%1").arg(2 * 1320 + 1240)).size(), 1u);
    const auto circles = Named(calls, "Circle");
    ASSERT_EQ(circles.size(), 2u);
    // S = 10 mm/m; X0 = 30; the portal from X0 + ((G − W)/2 + A + 0.26)·S.
    const double xp = 30 + ((1.24 - 1.16) / 2 + 1.32 + 0.26) * 10;
    EXPECT_NEAR(circles[0]->Args[0], xp + (1.16 - 0.52) / 2 * 10, 1e-9);
    EXPECT_NEAR(circles[1]->Args[0] - circles[0]->Args[0], 5.2, 1e-9);
    EXPECT_NEAR(circles[0]->Args[2], 1.4, 1e-9);
    // The circles stand on the ground line: their bottoms at one height.
    EXPECT_NEAR(circles[0]->Args[1] - circles[0]->Args[2], circles[1]->Args[1] - circles[1]->Args[2], 1e-9);
    int joints = 0;
    for (const auto* l : Named(calls, "Line"))
        joints += std::fabs(l->Args[0] - (xp + 5.8)) < 1e-9 && std::fabs(l->Args[2] - (xp + 5.8)) < 1e-9 &&
                  std::fabs(l->Args[1] - l->Args[3] - 10.8) < 1e-9;
    EXPECT_EQ(joints, 1);
    EXPECT_EQ(Texts(calls, QStringLiteral("1:1")).size(), 0u);
}

// A raised head shows two circles per opening, their diameters at ±30°; D 0.75 takes the portal
// between "1:1" slopes at ±45° with the lower cornice line 0.3 m under the top and no wings.
TEST_F(Round1484PlanFacadeTest, FacadeRaisedHeadAndSmallPipe) {
    Make(0, 1, 1, 1.0, 1, 1, {{2.01, 1, 0}});
    TCalls calls = Facade();
    const auto circles = Named(calls, "Circle");
    ASSERT_EQ(circles.size(), 2u);
    // E 0.56 (raised: 28 / 50) and D 1.0, both standing on the ground line.
    EXPECT_NEAR(circles[0]->Args[2], 2.8, 1e-9);
    EXPECT_NEAR(circles[1]->Args[2], 5.0, 1e-9);
    EXPECT_NEAR(circles[0]->Args[1] - 2.8, circles[1]->Args[1] - 5.0, 1e-9);
    ASSERT_EQ(Texts(calls, QStringLiteral("560")).size(), 1u);
    EXPECT_EQ(Texts(calls, QStringLiteral("560"))[0]->Args[4], 30);
    // The pipe's ring at 1:100 leaves its number no room on its diameter clear of the opening's dimension line:
    // it stands level on a shelf.
    ASSERT_EQ(Texts(calls, QStringLiteral("1000")).size(), 1u);
    EXPECT_TRUE(DrawnOnAShelf(QStringLiteral("1000")));

    Make(0, 0, 1, 0.75, 0, 0, {{1.0, 3, 0}});
    calls = Facade();
    const auto slopes = Texts(calls, QStringLiteral("1:1"));
    ASSERT_EQ(slopes.size(), 2u);
    EXPECT_EQ(slopes[0]->Args[4], -45);
    EXPECT_EQ(slopes[1]->Args[4], 45);
    EXPECT_TRUE(Named(calls, "Rectangle").empty());
    // Type 0: B 1.0, W 1.08 from X0 = 30; cornice lines at B, B − 0.05 and B − 0.3.
    std::vector<double> cornice;
    for (const auto* l : Named(calls, "Line"))
        if (std::fabs(l->Args[0] - 30) < 1e-9 && std::fabs(l->Args[2] - 40.8) < 1e-9 && l->Args[1] == l->Args[3])
            cornice.push_back(l->Args[1]);
    // The three cornice lines, then the width's dimension line 6 mm above the top.
    ASSERT_EQ(cornice.size(), 4u);
    EXPECT_NEAR(cornice[0] - cornice[1], 0.5, 1e-9);
    EXPECT_NEAR(cornice[0] - cornice[2], 3.0, 1e-9);
    EXPECT_NEAR(cornice[3] - cornice[0], 6.0, 1e-9);
}

// A raised head's opening wider than its pipe (D 0.5 in E 0.56): at 1:20 the opening's number stands over
// its 30° diameter; at 1:100 it finds no room there clear of the pipe's ring, and the opening is dimensioned
// across its width instead: lines up from its sides (Xc ∓ 2.8 at the opening's centre height) to 1 mm over
// a level dimension line 2 mm over its top (Y0 + 5.6 + 2), the number level over that line; the pipe's
// number keeps its -30° at 1:20 and at 1:100, with no room left
// on its diameter, stands level on a shelf.
TEST_F(Round1484PlanFacadeTest, ARaisedOpeningWithNoRoomOverItsDiameterIsDimensionedAcrossAboveIt) {
    struct TCase {
        double Scale;
        bool Across;
    };
    for (const TCase& c : {TCase{0.05, false}, TCase{0.01, true}}) {
        SCOPED_TRACE(c.Scale);
        Make(0, 1, 1, 0.5, 1, 1, {{1.0, 3, 0}});
        const TCalls calls = Facade(c.Scale);
        const double S = c.Scale * 1000, re = 0.28 * S;
        const auto circles = Named(calls, "Circle");
        ASSERT_EQ(circles.size(), 2u);
        ASSERT_NEAR(circles[0]->Args[2], re, 1e-9);
        const double xc = circles[0]->Args[0], yc = circles[0]->Args[1], y0 = yc - re;
        const auto opening = Texts(calls, QStringLiteral("560"));
        ASSERT_EQ(opening.size(), 1u);
        const auto pipe = Texts(calls, QStringLiteral("500"));
        ASSERT_EQ(pipe.size(), 1u);
        if (c.Across)
            EXPECT_TRUE(DrawnOnAShelf(QStringLiteral("500")));
        else
            EXPECT_EQ(pipe[0]->Args[4], -30);
        auto line = [&](double x1, double y1, double x2, double y2) {
            int found = 0;
            for (const auto* l : Named(calls, "Line"))
                found += std::fabs(l->Args[0] - x1) < 1e-9 && std::fabs(l->Args[1] - y1) < 1e-9 &&
                         std::fabs(l->Args[2] - x2) < 1e-9 && std::fabs(l->Args[3] - y2) < 1e-9;
            return found;
        };
        const double over = y0 + 2 * re + 2;
        if (!c.Across) {
            EXPECT_EQ(opening[0]->Args[4], 30);
            EXPECT_EQ(line(xc - re, yc, xc - re, over + 1), 0);
            continue;
        }
        // Level, its base line 1 mm over the dimension line's (along which the small pipe's slope lines, which
        // cross this fixture's narrow portal, may push it).
        EXPECT_EQ(opening[0]->Args[4], 0);
        EXPECT_NEAR(opening[0]->Args[2], over + 1, 1e-6);
        EXPECT_EQ(line(xc - re, yc, xc - re, over + 1), 1);
        EXPECT_EQ(line(xc + re, yc, xc + re, over + 1), 1);
        EXPECT_EQ(line(xc - re, over, xc + re, over), 1);
    }
}

// The railway's footing (type 2, 1:100): the foot edges reach 1.21 m, the footing outline stands 0.1 m
// beyond the overall width down to Hf with 1.41 m pads; a second wing mark of count 0 gives one label;
// Hf is the larger of the row's footing depth and frost + 0.25.
TEST_F(Round1484PlanFacadeTest, FacadeRailwayFootingMarksAndDepth) {
    struct TCase {
        double Frost, FootingDepth, Hf;
    };
    // Type 2 reads the footing depth at 92.
    const TCase cases[] = {{2.0, 1.5, 2.25}, {0.5, 1.5, 1.5}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Frost);
        Culvert->SetFrostZone(c.Frost);
        SetHeadValues(Construction, 1, 0, 2, {{92, c.FootingDepth}});
        Make(1, 2, 1, 1.0, 0, 0, {{2.01, 1, 0}});
        const TCalls calls = Facade();
        // A = 1.40, G = 1.32 on type 2: the overall width T = 2·(A + 0.26) + G = 4.64 m.
        const double T = 2 * (1.40 + 0.26) + 1.32;
        std::vector<double> depths;
        for (const auto* l : Named(calls, "Line")) {
            // The dashed footing horizontals are runs of 2 mm dashes; the first dash of each starts at
            // X0 − 0.1·S = 29.
            if (std::fabs(l->Args[0] - 29) < 1e-9 && l->Args[1] == l->Args[3] && l->Args[2] > l->Args[0])
                depths.push_back(l->Args[1]);
        }
        ASSERT_EQ(depths.size(), 3u);
        EXPECT_NEAR(depths[0] - depths[1], 2.0, 1e-9);
        EXPECT_NEAR(depths[0] - depths[2], (c.Hf - 1.21) * 10, 1e-9);
        // The outline's sides 0.1 m beyond the overall width, from 1.21 m down to Hf.
        int sides = 0;
        for (const auto* l : Named(calls, "Line"))
            sides += (std::fabs(l->Args[0] - 29) < 1e-9 || std::fabs(l->Args[0] - (30 + (T + 0.1) * 10)) < 1e-9) &&
                     l->Args[0] == l->Args[2] && std::fabs(l->Args[1] - (depths[0])) < 1e-9;
        EXPECT_EQ(sides, 2);
        // The outer edge of the left wing foot (at X0) reaches 1.21 m only, not Hf as on the road.
        double lowest = 0;
        for (const auto* l : Named(calls, "Line"))
            if (std::fabs(l->Args[0] - 30) < 1e-9 && std::fabs(l->Args[2] - 30) < 1e-9)
                lowest = std::min({lowest, l->Args[1], l->Args[3]});
        EXPECT_NEAR(lowest, depths[0], 1e-9);
        // Both wings' marks joined with their second block's.
        EXPECT_EQ(Texts(calls, PipeMark(258, 0) + QStringLiteral("л, ") + PipeMark(277, 0) + QStringLiteral("л"))
                      .size(),
                  1u);
    }
    // A second wing block of count 0 (its count at 277 + 15): one mark a wing.
    auto* pipes = Construction.FindChild(round1484guids::RailwayRoot)->FindChild(round1484guids::Pipes);
    TArray* table = pipes->FindChild(round1484guids::NormalHeads)->GetTable();
    QByteArray row(table->RecSize(), '\0');
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, row.data());
        qToLittleEndian<int32_t>(0, row.data() + 292);
        table->SetRecord(i, row.constData());
    }
    const TCalls calls = Facade();
    EXPECT_EQ(Texts(calls, PipeMark(258, 0) + QStringLiteral("л")).size(), 1u);
    EXPECT_EQ(Texts(calls, PipeMark(258, 0) + QStringLiteral("п")).size(), 1u);
}

} // namespace

namespace {

// Level, the inlet is left: a raised inlet's end link (from its opening 0.56 down to the pipe, walls of
// the left row's thickness) follows the left portal and comes before the sections; a wing mark that is
// no pair mark, here shorter than three characters, is written as it is with its side's letter.
TEST_F(Round1484PlanFacadeTest, LevelRaisedInletLeftAndShortWingMark) {
    Make(0, 1, 1, 1.0, 1, 0, {{2.01, 1, 0}});
    Plan();
    ASSERT_EQ(V->Rows.size(), 3u);
    EXPECT_NEAR(V->Rows[0].Length, 1.32, 1e-12);
    // The wall of the left (raised) row: 20 / 50.
    EXPECT_NEAR(V->Rows[0].Width1, 0.56 + 2 * 0.4, 1e-12);
    EXPECT_NEAR(V->Rows[0].Width2, 1.0 + 2 * 0.4, 1e-12);
    EXPECT_NEAR(V->Rows[1].X - V->Rows[0].X, (1.32 + 0.03) * K, 1e-6);

    SetRoadEntryMark(Construction, true, 0, 365, QStringLiteral("AB"));
    Make(0, 1, 2, 1.0, 0, 0, {{2.01, 1, 0}});
    const TCalls calls = Facade();
    EXPECT_EQ(Texts(calls, QStringLiteral("ABл, ") + PipeMark(384, 0) + QStringLiteral("л")).size(), 1u);
    EXPECT_EQ(Texts(calls, QStringLiteral("ABп, ") + PipeMark(384, 0) + QStringLiteral("п")).size(), 1u);
}

} // namespace
