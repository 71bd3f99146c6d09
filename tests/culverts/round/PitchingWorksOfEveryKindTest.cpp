// The pitching works of every round kind on the installation's library (the standard pipe in its normal,
// railway and 2175 kinds, the nine long-length kinds and the pipe without foundation), with one line of
// pipes and the most, under each pitching type its construction offers in the channels and on the slopes,
// on a designer's culvert: 6 m of embankment, 2.5 m³/s, ground falling 5 per mille.
//
// A channel of monolithic concrete or П-1 plates has the area its plan outlines: the inlet channel's
// rectangle, the outlet channel's widening part with its last metre as wide as the ending, measured on the
// drawing. Each zone's layers follow from its area and from the thicknesses the plan's callouts print: monolithic
// concrete 8 cm ("толщиной 8 см"; 12 cm in the outlet channel) on 10 cm of crushed stone ("на щебне 10
// см"), gravel-sand 10 cm under the channels, geotextile the area itself; a plated channel (П-1, 0.5 m
// square, 0.1 m thick) has no monolithic concrete, only its plates', 0.025 m³ a plate, the plates covering no
// more than the area; a plated slope lists the plate cells its plan draws and the concrete fillings the plan
// hatches beside them and beyond the head ("Монолитный бетон B20" "толщиной 8 см"), measured on the plan:
// its area the plates' and the fillings', its monolithic concrete 0.08 m over the fillings, its crushed
// stone and geotextile under the plates; a rock-fill channel has the area its plan outlines (the outlet's
// 1:1.5 end included) and the rock its plan's widths and its long section's thickness give, weighing
// 2.5 t/m³, printed in the rock columns and totalled as rock, not as stops, on the 0.1 m of crushed stone
// its long section draws under the rock, as wide as the plan's outline. No round kind offers ГП
// plates. The outlet ending is its
// trench's 1:1.5 face (the diameter's key depth × √3.25 × the ending's width), covered 12 cm on 10 cm of
// stone and 10 cm of gravel-sand with geotextile under the face and 0.08 t of rebar per m³ of cast
// concrete, and the trench's rock 0.6 of the key deep in non-cohesive soil. The totals add the zones up.
// A slope of monolithic concrete, in every kind, has the true area of the pieces its plan outlines: the
// strips beside the head along their rise, the band level on the head's top and the slope above the head
// along the embankment's gradient, at a square crossing and at a skew one.
// A hand-made fault in a record (a layer doubled, an area halved, a column reading another field) fails.
#include "EveryKindFixture.h"
#include "HatsFixture.h"
#include "PitchingWorksFaults.h"

#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsTypes.h"
#include "orvicad/core/Array.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace roundtest;
using namespace pitchingworks;

namespace {

// The kinds: each long-length kind and the others with a foundation and head types they offer.
std::vector<TRoundKindCase> Kinds() {
    std::vector<TRoundKindCase> kinds = {
        {"normal", roundguids::RoundCulvertConstruction, 1, 1.25, 1, 0, -5, 6},
        {"railway", roundguids::RoundCulvertConstructionRailway, 3, 1.5, 1, 1, -5, 6},
        {"2175", roundguids::RoundCulvertConstruction2175, 0, 1.0, 0, 0, -5, 6},
        {"no foundation", roundguids::UnfoundationRoundCulvertConstruction, 0, 1.0, 1, 0, -5, 2},
    };
    static const char* const names[9] = {"Т", "ТП", "ТБП", "ТСП (1)", "ТСП (2)", "ТБ", "ТС (1)", "ТС (2)", "ТФП"};
    for (int k = 0; k < 9; ++k)
        kinds.push_back({names[k], roundguids::LongLengthRoundCulvertConstructions[k], k % 2 ? 1 : 3, 1.2, 0, 0,
                         -5, 0});
    return kinds;
}

// Every kind but the long-length ones offers rock fill in the channels on this culvert: 2.5 m³/s on a line
// is within every diameter's rock-fill limit (2.5 m³/s at 1.0 m to 4.1 m³/s at 1.5 m).
bool RockFillOffered(const TRoundKindCase& kind) {
    for (const auto& guid : roundguids::LongLengthRoundCulvertConstructions)
        if (kind.Construction == guid)
            return false;
    return true;
}

// No round kind offers ГП plates (their lists hold "Без укрепления", "Монолитный бетон", "Плиты П1" and
// "Каменная наброска"), and their libraries hold no ГП rows: the test has no ГП zone to compare with its
// plan. A kind that offered them would fail here until its ГП zones are compared too.
bool OffersGpPlates(const TOffered& offered) {
    for (const std::vector<int32_t>* zones : {&offered.Channels, &offered.Slopes})
        if (std::find(zones->begin(), zones->end(), 2) != zones->end())
            return true;
    return false;
}

// The long section hatches a layer's base from the installation's "Support" folder: a family application
// gives it.
class PitchingWorksOfEveryKindTest : public THatsEnvironment {
protected:
    void SetUp() override {
        THatsEnvironment::SetUp();
        Project.Library = LoadEveryRoundKindLibrary();
    }

    TRoundProject Project;
    TCulverts Culverts{Project};
};

TEST_F(PitchingWorksOfEveryKindTest, LayersFollowTheirZones) {
    for (const TRoundKindCase& kind : Kinds()) {
        for (const bool most : {false, true}) {
            TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, kind, 6, most, 5, 2.5);
            ASSERT_NE(v, nullptr) << kind.Name;
            auto* construction = dynamic_cast<TCulvertConstruction*>(Project.Library->FindChild(kind.Construction));
            ASSERT_NE(construction, nullptr);
            const TOffered offered = Offered(construction->GetPitchingTypes(v->HoleCount(), 0, v->HoleHeight(), 2.5, false));
            const std::vector<int32_t>& channels = offered.Channels;
            const std::vector<int32_t>& slopes = offered.Slopes;
            // Every kind offers concrete and plates; a kind that offered neither would check nothing.
            ASSERT_GE(channels.size(), 2u) << kind.Name;
            ASSERT_EQ(channels[0], 0) << kind.Name;
            ASSERT_EQ(channels[1], 1) << kind.Name;
            EXPECT_EQ(std::find(channels.begin(), channels.end(), 3) != channels.end(), RockFillOffered(kind))
                << kind.Name;
            EXPECT_FALSE(OffersGpPlates(offered)) << kind.Name << " offers ГП plates, which nothing compares";
            for (const int32_t channel : channels) {
                for (const int32_t slope : slopes) {
                    const int32_t types[4] = {channel, slope, channel, slope};
                    SCOPED_TRACE(std::string(kind.Name) + ", " + std::to_string(v->HoleCount()) + " lines, channels " +
                                 std::to_string(channel) + ", slopes " + std::to_string(slope));
                    const TRecord r = Fill(*v, types);
                    const std::vector<std::string> faults = Faults(r, types, v->HoleHeight(), v);
                    EXPECT_TRUE(faults.empty()) << Joined(faults);
                    const std::vector<std::string> drawn = DrawnStructureFaults(r, types, *v);
                    EXPECT_TRUE(drawn.empty()) << Joined(drawn);
                }
            }
        }
    }
}

// Every kind's concrete slopes at skew crossings have the area of the pieces their plan outlines there (the
// slope above the head a parallelogram Wb/sin α wide along the road), with their layers over it; the
// channels keep the outlines their plans draw.
TEST_F(PitchingWorksOfEveryKindTest, ConcreteSlopesAsDrawnAtSkewCrossings) {
    for (const TRoundKindCase& kind : Kinds()) {
        for (const bool most : {false, true}) {
            for (const double angle : {60.0, 120.0, 45.0, 135.0}) {
                TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, kind, 6, most, 5, 2.5);
                ASSERT_NE(v, nullptr) << kind.Name;
                v->GetCulvertObject()->PutAngle(float(angle));
                SCOPED_TRACE(std::string(kind.Name) + ", " + std::to_string(v->HoleCount()) + " lines, " +
                             std::to_string(int(angle)) + "°");
                const int32_t types[4] = {0, 0, 0, 0};
                const TRecord r = Fill(*v, types);
                const std::vector<std::string> faults = Faults(r, types, v->HoleHeight(), v);
                EXPECT_TRUE(faults.empty()) << Joined(faults);
                const std::vector<std::string> outlines = PlanAreaFaults(r, types, *v, true);
                EXPECT_TRUE(outlines.empty()) << Joined(outlines);
            }
        }
    }
}

// The normal pipe's inlet slope of monolithic concrete, one line of 1.25 m at a square crossing, worked by
// hand. The pipe falls 5 per mille from the channel level 100 at the axis, y = 100 - 0.005 x, its inlet end
// at x = -15.31; the embankment's inlet slope runs from the toe (-15, 100.075) up to the road's edge
// (-6, 106), K = 5.925 / 9 = 0.658333. The raised head (the inlet's) is 3.56 m wide, 2.0 m set back, its
// structure 2.32 m high and its overall width 1.64 m; the pitching's margins 0.3 m beside the head and
// 0.4 m beyond it; the slope row pitches w = 4.5 m wide up to h = 2.32 + 0.5 = 2.82 m above the tray (the
// headwater 1.30 m + 0.25 stays below it).
//   A, where the line h above the tray meets the slope: 100.075 + K (x + 15) = 100 - 0.005 x + 2.82/√(1 +
//   0.005²): x = -10.748797; B likewise at 2.32 m: x = -11.502556.
//   The slope above the head, |AB| along the slope, w wide: 0.753759 · √(1 + K²) · 4.5 = 0.753759 ·
//   1.197248 · 4.5 = 4.06097.
//   The band on the head's top from the strips' inner end, -15.31 + 2.0 + 0.4 = -12.91, to B: 1.407444 ·
//   4.5 = 6.33350.
//   The strips beside the head, two trapezoids (4.5 - (3.56 + 0.6))/2 = 0.17 wide at the pipe end and
//   (4.5 - 1.64)/2 = 1.43 at their inner end, rising 2.32 m over their 2.4 m: 2 · 0.8 · √(2.4² + 2.32²)
//   = 1.6 · 3.338024 = 5.34084.
//   Area 15.73531 m² (the library row's band w · h · √3.25 = 22.877 lies over the head too); concrete 0.08
//   · 15.73531 = 1.25882 m³; crushed stone 1.57353 m³; geotextile 15.73531 m².
TEST_F(PitchingWorksOfEveryKindTest, TheNormalPipesInletConcreteSlopeWorkedByHand) {
    const TRoundKindCase normal = Kinds().front();
    TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, normal, 6, false, 5, 2.5);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->HoleCount(), 1);
    const int32_t types[4] = {-1, 0, -1, -1};
    const TRecord r = Fill(*v, types);
    constexpr double Area = 4.06097 + 6.33350 + 5.34084;
    EXPECT_NEAR(r.D(152), Area, 2e-5);
    EXPECT_NEAR(r.D(160), 0.08 * Area, 2e-6);
    EXPECT_NEAR(r.D(244), 0.1 * Area, 2e-6);
    EXPECT_EQ(r.D(252), 0);
    EXPECT_NEAR(r.D(268), Area, 2e-5);
    EXPECT_NEAR(r.D(524), Area, 2e-5);
    EXPECT_NEAR(r.D(532), 0.08 * Area, 2e-6);
    // The plan draws the same zone: the inlet lies at the left end of a falling pipe.
    ASSERT_LT(v->GetGradient(), 0);
    EXPECT_NEAR(ConcreteSlopeDrawn(*v, false), Area, 2e-5);
}

// The check finds a layer doubled, an area halved and a column reading another field.
TEST_F(PitchingWorksOfEveryKindTest, AHandMadeFaultFails) {
    const TRoundKindCase normal = Kinds().front();
    TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, normal, 6, true, 5, 2.5);
    ASSERT_NE(v, nullptr);
    for (const int32_t type : {0, 1}) {
        SCOPED_TRACE(type);
        const int32_t types[4] = {type, type, type, type};
        const TRecord good = Fill(*v, types);
        ASSERT_TRUE(Faults(good, types, v->HoleHeight(), v).empty()) << Joined(Faults(good, types, v->HoleHeight(), v));
        const std::vector<std::pair<const char*, std::function<void(TRecord&)>>> damages = {
            {"inlet slope's stone doubled", [](TRecord& r) { r.Set(244, 2 * r.D(244)); }},
            {"outlet channel's area halved", [](TRecord& r) { r.Set(276, r.D(276) / 2); }},
            {"inlet channel's geotextile reading its concrete",
             [type](TRecord& r) { r.Set(144, r.D(type == 0 ? 8 : 20)); }},
            {"ending's concrete reading its face", [](TRecord& r) { r.Set(628, r.D(700)); }},
            {"outlet slope's monolithic concrete dropped", [](TRecord& r) { r.Set(408, 0); }},
            {"inlet slope's area without its monolithic concrete's", [](TRecord& r) { r.Set(152, r.D(152) - r.D(160) / 0.08); }},
        };
        for (const auto& [name, damage] : damages) {
            TRecord bad = good;
            damage(bad);
            EXPECT_FALSE(Faults(bad, types, v->HoleHeight(), v).empty()) << name;
        }
    }
}

// A channel whose area and every layer over it grow alike keeps its layers and totals consistent; only the
// outline its plan draws finds it.
TEST_F(PitchingWorksOfEveryKindTest, AChannelLargerThanItsOutlineFails) {
    const TRoundKindCase normal = Kinds().front();
    TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, normal, 6, false, 5, 2.5);
    ASSERT_NE(v, nullptr);
    for (const int32_t type : {0, 1}) {
        SCOPED_TRACE(type);
        const int32_t types[4] = {type, type, type, type};
        const TRecord good = Fill(*v, types);
        ASSERT_TRUE(PlanAreaFaults(good, types, *v, false).empty()) << Joined(PlanAreaFaults(good, types, *v, false));
        // The outlet channel 10 % larger: its area, concrete, stone, gravel-sand and geotextile with the
        // totals that sum them.
        TRecord bad = good;
        for (const auto& [field, total] : {std::pair{276, 524}, {284, 532}, {376, 564}, {384, 572}, {392, 604}}) {
            const double grown = 0.1 * bad.D(field);
            bad.Set(field, bad.D(field) + grown);
            bad.Set(total, bad.D(total) + grown);
        }
        EXPECT_TRUE(Faults(bad, types, v->HoleHeight(), v).empty()) << Joined(Faults(bad, types, v->HoleHeight(), v));
        EXPECT_FALSE(PlanAreaFaults(bad, types, *v, false).empty());
        // The inlet channel's area alone halved.
        TRecord halved = good;
        halved.Set(0, good.D(0) / 2);
        EXPECT_FALSE(PlanAreaFaults(halved, types, *v, false).empty());
    }
    // A concrete slope 2 % larger than its plan's pieces, and one that leaves out the strips beside the
    // head's rise (the strips counted flat), on a standard kind and a long-length one, square and skew.
    for (const TRoundKindCase& kind : {Kinds()[0], Kinds()[4]}) {
        for (const double angle : {90.0, 60.0}) {
            SCOPED_TRACE(std::string(kind.Name) + ", " + std::to_string(int(angle)) + "°");
            TCulvertVariant* pipe = MakeRoundKind(*Project.Library, Culverts, kind, 6, false, 5, 2.5);
            ASSERT_NE(pipe, nullptr);
            pipe->GetCulvertObject()->PutAngle(float(angle));
            const int32_t types[4] = {0, 0, 0, 0};
            const TRecord good = Fill(*pipe, types);
            ASSERT_TRUE(PlanAreaFaults(good, types, *pipe, true).empty())
                << Joined(PlanAreaFaults(good, types, *pipe, true));
            TRecord larger = good;
            larger.Set(400, 1.02 * good.D(400));
            EXPECT_FALSE(PlanAreaFaults(larger, types, *pipe, true).empty());
            TRecord flat = good;
            const bool rising = pipe->GetGradient() > 0;
            const std::vector<TOutline> o = OutlinesDrawn(
                [&](TDwgMaker& m) { pipe->DrawPitchingConcreteOnStone(m, rising, 0, 0, 10, 10, false); });
            ASSERT_GE(o.size(), 6u);
            const double strips = AreaOf(o[4]) + AreaOf(o[5]);
            const double alongTheirRise = ConcreteSlopeDrawn(*pipe, rising) - AreaOf(o[0]) * 1.2 - AreaOf(o[2]);
            ASSERT_GT(alongTheirRise - strips, 0.5);
            flat.Set(152, good.D(152) - (alongTheirRise - strips));
            EXPECT_FALSE(PlanAreaFaults(flat, types, *pipe, true).empty());
        }
    }
}

// Rock fill whose record disagrees with the rock its sheet draws fails, though its rock, mass and totals
// agree with each other: the inlet's area 10 % larger, the outlet's area without the 1:1.5 end its plan
// outlines (5 % less), the outlet's rock as if the fill were half as thick (the rock, its mass and the
// totals halved alike), the crushed stone under the inlet's rock left out and the outlet's taken 0.1 m
// under its whole outline, past the base's 1:1.5 end the long section draws. Rock counted among the concrete stops fails the record's own check and the
// report's rock columns.
TEST_F(PitchingWorksOfEveryKindTest, ARockFillOtherThanDrawnFails) {
    for (const bool most : {false, true}) {
        TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, Kinds().front(), 6, most, 5, 2.5);
        ASSERT_NE(v, nullptr);
        const int32_t types[4] = {3, 0, 3, 0};
        const TRecord good = Fill(*v, types);
        ASSERT_TRUE(Faults(good, types, v->HoleHeight(), v).empty()) << Joined(Faults(good, types, v->HoleHeight(), v));
        ASSERT_TRUE(RockFillFaults(good, types, *v).empty()) << Joined(RockFillFaults(good, types, *v));
        // Moves a field and the total that sums it by Change.
        auto change = [](TRecord& r, int32_t field, int32_t total, double by) {
            r.Set(field, r.D(field) + by);
            r.Set(total, r.D(total) + by);
        };
        const std::vector<std::pair<const char*, std::function<void(TRecord&)>>> damages = {
            {"inlet's area 10 % larger", [&](TRecord& r) { change(r, 0, 524, 0.1 * r.D(0)); }},
            {"outlet's area 5 % short", [&](TRecord& r) { change(r, 276, 524, -0.05 * r.D(276)); }},
            {"outlet's rock half as thick",
             [&](TRecord& r) {
                 change(r, 352, 596, -r.D(352) / 2);
                 r.Set(368, r.D(368) / 2);
             }},
        };
        const std::vector<std::pair<const char*, std::function<void(TRecord&)>>> bases = {
            {"inlet's crushed stone left out", [&](TRecord& r) { change(r, 120, 564, -r.D(120)); }},
            {"outlet's crushed stone over its whole outline",
             [&](TRecord& r) { change(r, 376, 564, 0.1 * r.D(276) - r.D(376)); }},
        };
        for (const auto& damageSet : {damages, bases}) {
            for (const auto& [name, damage] : damageSet) {
                TRecord bad = good;
                damage(bad);
                EXPECT_TRUE(Faults(bad, types, v->HoleHeight(), v).empty())
                    << name << Joined(Faults(bad, types, v->HoleHeight(), v));
                EXPECT_FALSE(RockFillFaults(bad, types, *v).empty()) << name;
            }
        }
        if (!most) {
            // Normal 1.25 on one line, worked by hand. The inlet: 3.5 × 4.5 = 15.75 m², its base 1.575 m³.
            // The outlet widens from 4.5 to 6.75 m over 4.5 m (25.3125 m²), runs 6.75 m wide for the last
            // metre and ends 1:1.5 over the rock's 0.5 m and its base's 0.1 m: the base is 0.1 m thick
            // under 25.3125 + 6.75 m² and thins to nothing over the next 0.15 m, 3.20625 + 6.75 × 0.0075 =
            // 3.256875 m³. The rock fill's outline is 25.3125 + 6.75 × 1.9 = 38.1375 m².
            EXPECT_NEAR(good.D(0), 15.75, 0.0005);
            EXPECT_NEAR(good.D(120), 1.575, 0.0005);
            EXPECT_NEAR(good.D(276), 38.1375, 0.0005);
            EXPECT_NEAR(good.D(376), 3.256875, 0.0005);
        }
        TRecord stops = good;
        stops.Set(556, good.D(556) + good.D(96) + good.D(352));
        stops.Set(596, good.D(596) - good.D(96) - good.D(352));
        EXPECT_FALSE(Faults(stops, types, v->HoleHeight(), v).empty());
        ASSERT_TRUE(RockColumnFaults(good, types, *v).empty()) << Joined(RockColumnFaults(good, types, *v));
        EXPECT_FALSE(RockColumnFaults(stops, types, *v).empty());
    }
}

// The outlet ending's rock other than the trench its sheet draws fails: the rock of a trench with upright
// ends (its bottom as wide as its top, the works' earlier rule), of a trench 0.25 m deeper (its bottom
// 0.5 m narrower under the same top) and of a fill 0.1 m thicker. The trench itself is the one worked by
// hand: normal 1.25 on one line, 6.75 m wide at the top, 1.5 m deep, its rock 0.9 m deep.
TEST_F(PitchingWorksOfEveryKindTest, AnEndingRockOtherThanDrawnFails) {
    TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, Kinds().front(), 6, false, 5, 2.5);
    ASSERT_NE(v, nullptr);
    for (const int32_t type : {0, 1}) {
        SCOPED_TRACE(type);
        const int32_t types[4] = {type, 0, type, 0};
        const TRecord good = Fill(*v, types);
        ASSERT_TRUE(EndingRockFaults(good, types, *v).empty()) << Joined(EndingRockFaults(good, types, *v));
        const TTrench t = EndingTrenchDrawn(*v);
        // The plan: 3 × 1.5 = 4.5 m along, 6.75 m across; the rock's top 3 × 0.9 = 2.7 m along and
        // 6.75 − 2 × (1.5 − 0.9) = 5.55 m across; the long section 1.5 m and 0.9 m deep, the ends 1:1.
        EXPECT_NEAR(t.Length, 4.5, 0.002);
        EXPECT_NEAR(t.Width, 6.75, 0.002);
        EXPECT_NEAR(t.RockLength, 2.7, 0.002);
        EXPECT_NEAR(t.RockWidth, 5.55, 0.002);
        EXPECT_NEAR(t.Depth, 1.5, 0.002);
        EXPECT_NEAR(t.RockDepth, 0.9, 0.002);
        EXPECT_NEAR(t.Slope, 1.0, 0.005);
        // 1.5 × 0.81 × (6.75 − 3.0) + 2 × 0.729 = 4.55625 + 1.458 = 6.01425 m³ (8.20125 with upright ends).
        EXPECT_NEAR(good.D(644), 6.01425, 0.0005);
        const std::vector<std::pair<const char*, double>> damages = {
            {"upright ends", 1.5 * t.RockDepth * t.RockDepth * t.Width},
            {"a trench 0.25 m deeper", good.D(644) - 1.5 * t.RockDepth * t.RockDepth * 2 * 0.25},
            {"a fill 0.1 m thicker", good.D(644) + 0.1 * t.RockLength * t.RockWidth},
        };
        for (const auto& [name, rock] : damages) {
            TRecord bad = good;
            bad.Set(644, rock);
            EXPECT_FALSE(EndingRockFaults(bad, types, *v).empty()) << name;
        }
    }
}

// The heads of the pipe without foundation cast the footing their long section draws and lay their
// preparations under it (the works columns "Бетон оголовков", "Щебеночная подготовка под оголовки" and
// "Гравийно-песчаная подушка под оголовки", 4th, 8th and 13th of the 17): from 1.0 m, the portal's
// width W times the portal's stem 0.35 m long within the 0.3 m bed band under the pipe's outer bottom,
// the footing below the band down to the footing depth hf, lf long at its bottom and rising 1:0.75 at its
// far end, and the portal's toe 0.68 m long down to 1.22 m below hf; a smaller pipe's cut-off wall, 0.15 m
// thick to 0.1 m and 0.3 m thick to 1.22 m; 0.1 m of crushed stone under the footing's bottom (W × lf, or
// W × 0.3 under a cut-off wall) and 0.1 m of gravel-sand under that, 0.2 m wider a side. The sizes are the
// head rows' (portal width, footing length and depth, the wall); the sums are worked by hand too.
TEST_F(PitchingWorksOfEveryKindTest, TheHeadsOfThePipeWithoutFoundationCastTheFootingDrawn) {
    struct TCase {
        double Diameter, Height;
        int32_t Inlet, Outlet;
        double Cast, Stone, Gravel;
    };
    // 1.0 m raised + normal: W 2.2 and 2.0, lf 1.85, hf 1.0, wall 0.05: (2.2 + 2.0) · (0.105 + 2.09375 · 0.65
    //   + 0.68 · 0.22) = 6.785; 0.1 · 4.2 · 1.85 = 0.777; 0.1 · 5.0 · 1.85 = 0.925.
    // 1.5 m raised at both: W 2.84, lf 2.45, hf 1.2, wall 0.07: 2 · 6.846; 2 · 0.696; 2 · 0.794.
    // 0.75 m normal at both (under 1.5 m): W 2.99, the cut-off wall 0.351 m²: 2 · 1.049; 2 · 0.090; 2 · 0.102.
    const TCase cases[] = {{1.0, 6, 1, 0, 6.785, 0.777, 0.925},
                           {1.5, 6, 1, 1, 13.692, 1.392, 1.588},
                           {0.75, 1.5, 0, 0, 2.098, 0.180, 0.204}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Diameter);
        const TRoundKindCase kind{"no foundation", roundguids::UnfoundationRoundCulvertConstruction, 0, c.Diameter,
                                  c.Inlet, c.Outlet, -5, 2};
        TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, kind, c.Height, false, 5, 2.5);
        ASSERT_NE(v, nullptr);
        double cast = 0, stone = 0, gravel = 0;
        for (const int32_t head : {c.Inlet, c.Outlet}) {
            TLibraryRow row(164);
            v->FindHeadRecord(row, head, false);
            const double w = row.Metres(92), wall = row.Metres(28), lf = row.Metres(36), hf = row.Metres(44);
            double length = 0.3;
            if (c.Diameter < 1.0) {
                cast += w * (0.15 * 0.1 + 0.3 * 1.12);
            } else {
                const double h = hf - 0.3 - wall;
                cast += w * (0.35 * 0.3 + (2 * lf + 0.75 * h) / 2 * h + 0.68 * std::max(0.0, 1.22 - hf));
                length = lf;
            }
            stone += 0.1 * w * length;
            gravel += 0.1 * (w + 0.4) * length;
        }
        EXPECT_NEAR(cast, c.Cast, 0.003);
        EXPECT_NEAR(stone, c.Stone, 0.003);
        EXPECT_NEAR(gravel, c.Gravel, 0.003);
        TArray table(8 * 17, nullptr);
        v->FillWorksQuantities(table);
        ASSERT_EQ(table.RowCount(), 1);
        const std::vector<double> w = RecordDoubles(table, 0, 17);
        // The library rows hold each head's value to the litre.
        EXPECT_NEAR(w[3], cast, 0.002);
        EXPECT_NEAR(w[7], stone, 0.002);
        EXPECT_NEAR(w[12], gravel, 0.002);
    }
}

} // namespace
