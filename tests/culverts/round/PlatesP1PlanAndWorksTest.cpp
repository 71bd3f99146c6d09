// The П-1 plates of a pitched slope: the pitching works count the plates the plan lays, each plate cell
// counted from the joints the plan draws, over the same field, and both as worked by hand.
//
// The standard pipe 1.5 m wide on foundation type 3 under 6 m of embankment, at 10 ‰ (its inlet at the
// +x end) with the ordinary head, or at -5 ‰ with the raised head at its inlet (the -x end). The heads
// stand H = 2.34 m and 2.64 m high, 2.3 m set back, 0.4 m margin (Lh = 2.7 m), 3.87 m and 4.17 m wide
// (4.47 m and 4.77 m with their 0.3 m margins). The slope rows pitch a field w wide (4.5 m for the
// ordinary head, 5.0 m for the raised one) up to 0.5 m above the head's top (2.84 m and 3.14 m over the
// channel). The field is no wider than the head, within a plate (Round(w - Wh) = 0): beside the head
// there are the concrete fillings only. The plates lie on the band along the head's top, from 0.4 m
// inside its outer top corner C to where the embankment meets it (B), less the cards' overhang o beyond
// Lh, in whole rows of 0.5 m, and on the slope above the head from B up to the pitching's top A, 0.5 m
// higher on the 1:1.5 embankment, √(0.75² + 0.5²) = 0.901 m along the slope: one whole row; w / 0.5
// plates across both.
//   Cards along the slope beside the head, 1.5 m each in plan L = 1.5 / sqrt(1 + (H / Lh)²):
//   H = 2.34: L = 1.1335, 2 cards and 0.4330 left, more than L/3: a part card of 2L/3, o = 0.3227;
//   H = 2.64: L = 1.0726, 2 cards and 0.5548 left, more than L/3: a part card of 2L/3, o = 0.1604.
//   Bands (|BC| from the heads' top corners and the embankment) and the row above the head:
//   ordinary head at +x, 10 ‰: |BC| = 1.2406, 1.2406 - 0.4 - 0.3227 = 0.518: (1 + 1) rows x 9 = 18 plates;
//   ordinary head at -x, 10 ‰: |BC| = 1.3927, 0.670: (1 + 1) rows x 9 = 18 plates;
//   raised head at -x, -5 ‰: |BC| = 1.7764, 1.7764 - 0.4 - 0.1604 = 1.216: (2 + 1) rows x 10 = 30 plates.
// At a skew crossing the slope above the head runs along the road: still 0.5 m higher than the head, one
// row along the slope, and w / 0.5 plates across the culvert (9 and 10), each 0.5 / sin α along the road;
// its joints run up the slope and along the road, skewed to the pipe. The band on the head's top keeps
// the whole plates short of the skew line, whose count the test reads from the joints drawn.
#include "EveryKindFixture.h"
#include "RoundFixture.h"
#include "StandardFixture.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "orvicad/core/Array.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "support/PlanPlateCells.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace roundtest;

namespace {

constexpr int32_t RecordSize = 708;

struct TPlatesCase {
    const char* Name;
    int32_t InletHead;
    double Gradient;
    bool Inlet;          // the inlet slope, else the outlet slope
    int32_t Plates;      // worked by hand above; -1: a skew crossing, whose plates are those the plan draws
    double Angle = 90;   // the crossing angle, degrees
    int32_t Above = 0;   // at a skew crossing, the plates of the slope above the head, worked by hand
};

const TPlatesCase Cases[] = {
    {"ordinary head, inlet at +x", 0, 10, true, 18},
    {"ordinary head, outlet at -x", 0, 10, false, 18},
    {"raised head, inlet at -x", 1, -5, true, 30},
    {"ordinary head, inlet at +x, 60°", 0, 10, true, -1, 60, 9},
    {"ordinary head, outlet at -x, 75°", 0, 10, false, -1, 75, 9},
    {"raised head, inlet at -x, 105°", 1, -5, true, -1, 105, 10},
    {"raised head, inlet at -x, 120°", 1, -5, true, -1, 120, 10},
};

class PlatesP1PlanAndWorksTest : public ::testing::Test {
protected:
    TCulvertVariant* Make(const TPlatesCase& c) {
        if (!Project.Library)
            Project.Library = LoadEveryRoundKindLibrary();
        const TRoundKindCase kind{"plates", roundguids::RoundCulvertConstruction, 3, 1.5, c.InletHead, 0,
                                  c.Gradient, 6, 1, 1};
        TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, kind, 6, false);
        if (v && c.Angle != 90) {
            v->GetCulvertObject()->PutAngle(float(c.Angle));
            auto* s = dynamic_cast<TStdTestVariant*>(v);
            if (s)
                s->ForceSegments(v->LayoutSections(kind.Layout));
        }
        return v;
    }
    static int32_t PlatesListed(TCulvertVariant& v, bool inlet) {
        TArray table(RecordSize, nullptr);
        v.FillPitchingWorks(table);
        QByteArray r(RecordSize, '\0');
        table.GetRecord(0, r.data());
        int32_t count = 0;
        std::memcpy(&count, r.constData() + (inlet ? 168 : 416), 4);
        return count;
    }
    // The area a slope's works list, its crushed stone, its geotextile and its monolithic concrete.
    struct TSlopeLayers {
        double Area = 0, Stone = 0, Geotextile = 0, Concrete = 0;
    };
    static TSlopeLayers SlopeListed(TCulvertVariant& v, bool inlet) {
        TArray table(RecordSize, nullptr);
        v.FillPitchingWorks(table);
        QByteArray r(RecordSize, '\0');
        table.GetRecord(0, r.data());
        auto at = [&](int32_t offset) {
            double d = 0;
            std::memcpy(&d, r.constData() + offset, 8);
            return d;
        };
        return inlet ? TSlopeLayers{at(152), at(244), at(268), at(160)} : TSlopeLayers{at(400), at(492), at(516), at(408)};
    }

    TRoundProject Project;
    TCulverts Culverts{Project};
};

TEST_F(PlatesP1PlanAndWorksTest, TheWorksListThePlatesThePlanLays) {
    for (const TPlatesCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TCulvertVariant* v = Make(c);
        ASSERT_NE(v, nullptr);
        // The inlet lies at +x on a rising pipe.
        const bool side = c.Inlet == (c.Gradient > 0);
        int skewed = 0;
        const int32_t drawn = familytest::PlatesP1Drawn(*v, side, 3.0, &skewed);
        if (c.Plates >= 0)
            EXPECT_EQ(drawn, c.Plates);
        EXPECT_EQ(skewed, c.Above);
        EXPECT_EQ(PlatesListed(*v, c.Inlet), drawn);
    }
}

// The pipe without foundation (1.0 m, the raised inlet head) at -5 ‰ under 6 m on the designer's culvert
// (2.5 m³/s, ground falling 5 ‰) with П-1 on both slopes, its inlet at the -x end: each slope lists the plates its plan lays, the cards beside the head included, at a
// square and at a skew crossing. The inlet head's rows: W1 = W = 4.5 m, the head 3.1 m wide (3.7 m with
// its margins), set back 1.5 m (Lh = 1.85 m with the kind's 0.35 m end margin), H = 1.95 m.
//   Cards: L = 1.5 / sqrt(1 + (1.95 / 1.85)²) = 1.03239, 1.85 / L = 1.792: one card and 0.81761 left, over
//   2L/3, so two whole cards, the overhang o = 2L - 1.85 = 0.21478; Round(4.5 - 3.7) = 1 plate across,
//   three along a card, both sides: 12 plates.
//   The slope above the head: B to A 0.7537 in plan, 0.4962 up: 0.9024 m, one plate along, 4.5 / 0.5 = 9
//   across: 9 plates.
//   The band on the head's top from its start S (the cards' end) to B moved by o, 1.2447 m at 90°
//   (1.2736 m at 60°: the pipe end moves with the skew), nine rows of 0.5 m across its 4.5 m:
//   90°: its margin c = (Lb - 0.5·Trunc(Lb / 0.5)) / 2 from Lb = |BC| - 0.35 - o = 1.58482 - 0.35 - 0.21478
//     = 1.02004, c = 0.01002; Trunc((1.2447 - c) / 0.5) = 2 whole plates in each row: 18. 12 + 9 + 18 = 39.
//   60°: the skew line crosses the band's start within its width (|cot α|·W/2 = 1.29904 over
//     Lb = 1.61362 - 0.35 - 0.21478 = 1.04884), so the plates begin at S (c = 0). At the joints along,
//     v = 2.2, 1.75, 1.25, ..., -1.75, -2.2, the skew line lies 1.2736 - v·cot α beyond S: 0, 0, 1, 1, 2,
//     2, 3, 3, 4 and 5 whole plates, each joint ending at the far side of its last one; a row holds the
//     fewer of its two edges' (the joints across, cut at the last whole plate before the skew line,
//     close them): 0, 0, 1, 1, 2, 2, 3, 3, 4 = 16. 12 + 9 + 16 = 37.
//   120° mirrors 60°: 37.
TEST_F(PlatesP1PlanAndWorksTest, ThePipeWithoutFoundationListsThePlatesItsPlanLays) {
    const TRoundKindCase kind{"no foundation", roundguids::UnfoundationRoundCulvertConstruction, 0, 1.0, 1, 0, -5, 2, 1, 1};
    Project.Library = LoadEveryRoundKindLibrary();
    const std::pair<double, int32_t> cases[] = {{90, 39}, {60, 37}, {120, 37}};
    for (const auto& [angle, inletPlates] : cases) {
        TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, kind, 6, false, 5, 2.5);
        ASSERT_NE(v, nullptr);
        v->GetCulvertObject()->PutAngle(float(angle));
        for (const bool inlet : {true, false}) {
            SCOPED_TRACE(std::to_string(angle) + (inlet ? " inlet" : " outlet"));
            // The inlet lies at -x on a falling pipe.
            const int32_t drawn = familytest::PlatesP1Drawn(*v, !inlet, 1.0);
            if (inlet)
                EXPECT_EQ(drawn, inletPlates);
            EXPECT_GT(drawn, 0);
            EXPECT_EQ(PlatesListed(*v, inlet), drawn);
        }
    }
}

// At a strong skew (45° and 135°) the skew line crosses the start of the band on the head's top well inside
// its width: the band's joints along stay within it, from its start to the skew line at their offset, and
// an offset the skew line leaves no whole plate has none (no joint drawn back over the cards or on past the
// skew line). The skew line reaches back past the band's start at one side of the field too, over the cards
// and the fillings beside the head, where the slope above the head lays no column of plates: the works list
// the plates the plan draws, and no cell is drawn of the cards' joints crossing the slope's.
TEST_F(PlatesP1PlanAndWorksTest, AStrongSkewKeepsTheBandsJointsWithinTheBand) {
    const TRoundKindCase kind{"no foundation", roundguids::UnfoundationRoundCulvertConstruction, 0, 1.0, 1, 0, -5, 2, 1, 1};
    Project.Library = LoadEveryRoundKindLibrary();
    for (const double angle : {45.0, 135.0}) {
        TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, kind, 6, false, 5, 2.5);
        ASSERT_NE(v, nullptr);
        v->GetCulvertObject()->PutAngle(float(angle));
        for (const bool inlet : {true, false}) {
            SCOPED_TRACE(std::to_string(angle) + (inlet ? " inlet" : " outlet"));
            // The inlet lies at -x on a falling pipe.
            const bool side = !inlet;
            TDrawing drawing;
            drawing.Clear();
            TDwgMaker maker(&drawing);
            std::vector<TDwgMakerCall> calls;
            maker.Observer = [&](const TDwgMakerCall& call) { calls.push_back(call); };
            v->DrawPitchingPlatesP1(maker, side, 0, 0, 10, 10, false);
            // The band's outline: from the skew line at the upper edge along it to the start S, across to
            // the lower edge, along it to the skew line.
            const TDwgMakerCall* band = nullptr;
            for (const TDwgMakerCall& c : calls) {
                const std::vector<double>& a = c.Args;
                if (std::strcmp(c.Name, "Polyline") == 0 && a.size() >= 8 && a[1] == a[3] && a[2] == a[4] &&
                    a[5] == a[7] && a[1] > a[5])
                    band = &c;
            }
            ASSERT_NE(band, nullptr);
            const std::vector<double>& b = band->Args;
            const double start = b[2], top = b[1], bottom = b[5];
            // Up the slope, towards the axis.
            const double dir = side ? -1 : 1;
            auto skewAt = [&](double y) { return b[0] + (y - top) * (b[6] - b[0]) / (bottom - top); };
            int joints = 0;
            for (const TDwgMakerCall& c : calls) {
                const std::vector<double>& a = c.Args;
                if (std::strcmp(c.Name, "Line") != 0 || a.size() < 4 || a[1] != a[3] || !(a[1] < top && a[1] > bottom))
                    continue;
                const double near = dir > 0 ? std::min(a[0], a[2]) : std::max(a[0], a[2]);
                const double far = dir > 0 ? std::max(a[0], a[2]) : std::min(a[0], a[2]);
                // The cards' joints end at the band's start.
                if (dir * (far - start) <= 1e-6)
                    continue;
                ++joints;
                EXPECT_GE(dir * (near - start), -1e-6) << "a joint along at " << a[1] << " begins before the band";
                EXPECT_LE(dir * (far - skewAt(a[1])), 1e-6) << "a joint along at " << a[1] << " passes the skew line";
            }
            EXPECT_GT(joints, 0);
            // Every cell drawn, of any two directions of joints, is a plate listed.
            EXPECT_EQ(PlatesListed(*v, inlet), familytest::PlateCellsDrawn(calls, 1.0, 5.5 / std::sqrt(0.5)));
        }
    }
}

// The nine long-length kinds, 1.2 m on the designer's culvert (6 m, 2.5 m³/s, ground falling 5 ‰), with
// П-1 on both slopes: each slope lists the plates its plan lays, at a square and at a skew crossing.
// Worked by hand at the square crossing for Т and ТП, whose rows give a field W1 = W = 5.0 m beside and
// above the head, 4.08 m wide (4.68 m with its margins), set back 2.2 m (Lh = 2.55 m with the 0.35 m end
// margin), H = 2.04 m (Т) and 2.24 m (ТП) high:
//   no plate across the cards (Round(5.0 - 4.68) = 0), their fillings alone;
//   the slope above the head, 0.5 m higher than its top on the 1:1.5 embankment, 0.90 m along the slope:
//   one plate along, 5.0 / 0.5 = 10 across: 10 plates at either end;
//   the band on the head's top, its margin c from Lb = |BC| - 0.35 - o, its whole plates from c up to B
//   moved by o (B - S: B's distance from the pipe end less Lh): Т: L = 1.5 / sqrt(1 + (2.04 / 2.55)²)
//   = 1.17130, two cards and 0.20740 left, under L/3, a part card of L/3, o = 0.18304; inlet
//   Lb = 1.0300 - 0.35 - 0.18304 = 0.497, c = 0.2485, B - S = 0.690: no whole plate; outlet Lb = 0.487,
//   B - S = 0.660: none; Т lays 10 plates on either slope. ТП: L = 1.12695, two cards and a part card of
//   L/3, o = 0.07956; inlet Lb = 1.3304 - 0.35 - 0.07956 = 0.901, c = 0.2004, B - S = 0.992: one plate
//   along, 10 across; the outlet likewise (Lb 0.890, B - S 0.958); ТП lays 20 on either slope.
// The concrete fillings the plan hatches ("Монолитный бетон B20" "толщиной 8 см") are worked by hand from
// the same rows: the inner edge of the cards' plates (none across: the field's edge W1 / 2 = 2.5 m) runs
// straight from the pipe end to half the overall width Wo / 2 = 1.09 m at Lh, 1.41 · L / Lh nearer the axis
// a card; beside each card a right triangle L long fills the step to the next card's edge, L · 1.41 · L / Lh
// on both sides of the axis, the part card's from its edge to Wo / 2, and the overhang o across Wo:
//   Т: 2 · 1.17130 · 0.64766 = 1.51721, the part card 0.39043 · (1.20468 - 1.09) = 0.04477, the overhang
//   0.18304 · 2.18 = 0.39904: 1.96102 m²;
//   ТП: 2 · 1.12695 · 0.62314 = 1.40449, 0.37565 · (1.25372 - 1.09) = 0.06150, 0.07954 · 2.18 = 0.17340:
//   1.63940 m².
// The slope's area is that of the plates laid, 0.25 m² a plate, and of the fillings; its monolithic
// concrete 0.08 m over the fillings; the crushed stone (0.1 m) and the geotextile under the plates: Т
// 2.5 + 1.96102 = 4.46102 m², 0.15688 m³ of concrete, 0.25 m³ of stone, 2.5 m² of geotextile on either
// slope; ТП 5.0 + 1.63940 = 6.63940 m², 0.13115 m³, 0.5 m³, 5.0 m². Every kind's fillings are measured
// on the hatches its plan draws as well.
TEST_F(PlatesP1PlanAndWorksTest, TheLongLengthKindsListThePlatesTheirPlansLay) {
    Project.Library = LoadEveryRoundKindLibrary();
    static const char* const names[9] = {"Т", "ТП", "ТБП", "ТСП (1)", "ТСП (2)", "ТБ", "ТС (1)", "ТС (2)", "ТФП"};
    for (int k = 0; k < 9; ++k) {
        const TRoundKindCase kind{names[k], roundguids::LongLengthRoundCulvertConstructions[k], k % 2 ? 1 : 3, 1.2, 0,
                                  0, -5, 0, 1, 1};
        for (const double angle : {90.0, 60.0, 120.0}) {
            TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, kind, 6, false, 5, 2.5);
            ASSERT_NE(v, nullptr) << names[k];
            v->GetCulvertObject()->PutAngle(float(angle));
            for (const bool inlet : {true, false}) {
                SCOPED_TRACE(std::string(names[k]) + " " + std::to_string(angle) + (inlet ? " inlet" : " outlet"));
                const bool side = inlet == (v->GetGradient() > 0);
                const int32_t drawn = familytest::PlatesP1Drawn(*v, side, 1.0);
                const double fillings = familytest::P1FillingsDrawn(*v, side);
                const TSlopeLayers listed = SlopeListed(*v, inlet);
                if (angle == 90 && k < 2) {
                    EXPECT_EQ(drawn, k == 0 ? 10 : 20);
                    const double plates = k == 0 ? 2.5 : 5.0, filled = k == 0 ? 1.96102 : 1.63940;
                    EXPECT_NEAR(fillings, filled, 2e-5);
                    EXPECT_NEAR(listed.Area, plates + filled, 2e-5);
                    EXPECT_NEAR(listed.Concrete, 0.08 * filled, 2e-6);
                    EXPECT_NEAR(listed.Stone, 0.1 * plates, 1e-9);
                    EXPECT_NEAR(listed.Geotextile, plates, 1e-9);
                }
                EXPECT_GT(drawn, 0);
                EXPECT_GT(fillings, 0.5);
                EXPECT_EQ(PlatesListed(*v, inlet), drawn);
                EXPECT_NEAR(listed.Area, 0.25 * drawn + fillings, 1e-6);
                EXPECT_NEAR(listed.Concrete, 0.08 * fillings, 1e-6);
                EXPECT_NEAR(listed.Stone, 0.1 * 0.25 * drawn, 1e-9);
                EXPECT_NEAR(listed.Geotextile, 0.25 * drawn, 1e-9);
            }
        }
    }
}

// Every round kind whose plan lays П-1 plates on its slopes (the standard pipe in its normal, railway and
// 2175 kinds, the pipe without foundation and the nine long-length kinds), on the designer's culvert with
// one line of pipes and the most, at a square and at a skew crossing: each slope lists the plate cells its
// plan draws and, as its monolithic concrete, the fillings the plan hatches, 0.08 m thick ("толщиной 8
// см"), measured on the hatches; the zone's area is the plates' (0.25 m² each) and the fillings'.
TEST_F(PlatesP1PlanAndWorksTest, EveryKindListsTheFillingsItsPlanHatches) {
    Project.Library = LoadEveryRoundKindLibrary();
    std::vector<TRoundKindCase> kinds = {
        {"normal", roundguids::RoundCulvertConstruction, 1, 1.25, 1, 0, -5, 6, 1, 1},
        {"railway", roundguids::RoundCulvertConstructionRailway, 3, 1.5, 1, 1, -5, 6, 1, 1},
        {"2175", roundguids::RoundCulvertConstruction2175, 0, 1.0, 0, 0, -5, 6, 1, 1},
        {"no foundation", roundguids::UnfoundationRoundCulvertConstruction, 0, 1.0, 1, 0, -5, 2, 1, 1},
    };
    static const char* const names[9] = {"Т", "ТП", "ТБП", "ТСП (1)", "ТСП (2)", "ТБ", "ТС (1)", "ТС (2)", "ТФП"};
    for (int k = 0; k < 9; ++k)
        kinds.push_back({names[k], roundguids::LongLengthRoundCulvertConstructions[k], k % 2 ? 1 : 3, 1.2, 0, 0, -5,
                         0, 1, 1});
    for (const TRoundKindCase& kind : kinds) {
        for (const bool most : {false, true}) {
            for (const double angle : {90.0, 60.0, 135.0}) {
                TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, kind, 6, most, 5, 2.5);
                ASSERT_NE(v, nullptr) << kind.Name;
                v->GetCulvertObject()->PutAngle(float(angle));
                for (const bool inlet : {true, false}) {
                    SCOPED_TRACE(std::string(kind.Name) + (most ? ", most lines, " : ", one line, ") +
                                 std::to_string(angle) + (inlet ? " inlet" : " outlet"));
                    const bool side = inlet == (v->GetGradient() > 0);
                    const int32_t drawn = familytest::PlatesP1Drawn(*v, side, 1.0);
                    const double fillings = familytest::P1FillingsDrawn(*v, side);
                    const TSlopeLayers listed = SlopeListed(*v, inlet);
                    EXPECT_GT(fillings, 0.1);
                    EXPECT_EQ(PlatesListed(*v, inlet), drawn);
                    EXPECT_NEAR(listed.Concrete, 0.08 * fillings, 1e-6);
                    EXPECT_NEAR(listed.Area, 0.25 * drawn + fillings, 1e-6);
                    EXPECT_NEAR(listed.Stone, 0.1 * 0.25 * drawn, 1e-9);
                    EXPECT_NEAR(listed.Geotextile, 0.25 * drawn, 1e-9);
                }
            }
        }
    }
}

} // namespace
