// The pitching works of every round kind on the installation's library (the standard pipe in its normal,
// railway and 2175 kinds, the nine long-length kinds and the pipe without foundation), with one line of
// pipes and the most, under each pitching type its construction offers in the channels and on the slopes,
// on a designer's culvert: 6 m of embankment, 2.5 m³/s, ground falling 5 per mille.
//
// Each zone's layers follow from its area and from the thicknesses the plan's callouts print: monolithic
// concrete 8 cm ("толщиной 8 см"; 12 cm in the outlet channel) on 10 cm of crushed stone ("на щебне 10
// см"), gravel-sand 10 cm under the channels, geotextile the area itself; a plated zone (П-1, 0.5 m square,
// 0.1 m thick) has no monolithic concrete, only its plates', 0.025 m³ a plate, the plates covering no more
// than the area; a rock-fill channel's rock weighs 2.5 t/m³ and totals as rock. The outlet ending is its
// trench's 1:1.5 face (the diameter's key depth × √3.25 × the ending's width), covered 12 cm on 10 cm of
// stone and 10 cm of gravel-sand with geotextile under the face and 0.08 t of rebar per m³ of cast
// concrete, and the trench's rock 0.6 of the key deep in non-cohesive soil. The totals add the zones up.
// A hand-made fault in a record (a layer doubled, an area halved, a column reading another field) fails.
#include "EveryKindFixture.h"

#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsTypes.h"
#include "orvicad/core/Array.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace roundtest;

namespace {

constexpr int32_t RecordSize = 708;

// A record's fields by byte offset.
struct TRecord {
    QByteArray Bytes;
    double D(int32_t offset) const { return qFromLittleEndian<double>(Bytes.constData() + offset); }
    int32_t I(int32_t offset) const { return qFromLittleEndian<int32_t>(Bytes.constData() + offset); }
    void Set(int32_t offset, double value) { qToLittleEndian(value, Bytes.data() + offset); }
};

// Where a zone keeps its values; 0 where it has no such field.
struct TZone {
    const char* Name;
    bool Channel, Inlet;
    int32_t Area, Concrete, Plates, PlateConcrete, Stone, PlateStone, Gravel, Geotextile, Stops, Rock, RockMass;
};
const TZone Zones[] = {
    {"inlet channel", true, true, 0, 8, 16, 20, 120, 136, 128, 144, 92, 96, 112},
    {"inlet slope", false, true, 152, 160, 168, 172, 244, 244, 252, 268, 0, 0, 0},
    {"outlet channel", true, false, 276, 284, 0, 0, 376, 376, 384, 392, 348, 352, 368},
    {"outlet slope", false, false, 400, 408, 416, 420, 492, 492, 500, 516, 0, 0, 0},
};

constexpr double PlateArea = 0.25, PlateVolume = 0.025;
// Two precast stops У-1 of 0.4 × 2.0 × 0.5 m on 0.1 m of preparation.
constexpr double StopsU1 = 0.8, StopsU1Preparation = 0.16;

// The faults of a pitching works record whose zones have the types Types (inlet channel, inlet slope,
// outlet channel, outlet slope) for pipes of Diameter, each a sentence naming the zone and the values.
std::vector<std::string> Faults(const TRecord& r, const int32_t (&types)[4], double diameter) {
    std::vector<std::string> faults;
    auto near = [](double a, double b) { return std::fabs(a - b) <= 0.003 + 1e-4 * std::fabs(b); };
    auto expect = [&](const std::string& what, double printed, double expected, double slack = 0) {
        if (!near(printed, expected) && !(std::fabs(printed - expected) <= slack))
            faults.push_back(what + " " + std::to_string(printed) + ", expected " + std::to_string(expected));
    };
    double areas = 0, concrete = 0, plateConcrete = 0, geotextile = 0, rock = 0, rockMass = 0;
    for (int z = 0; z < 4; ++z) {
        const TZone& zone = Zones[z];
        const int32_t type = types[z];
        const std::string name = std::string(zone.Name) + " of type " + std::to_string(type) + ": ";
        const double a = r.D(zone.Area);
        areas += a;
        concrete += r.D(zone.Concrete);
        geotextile += r.D(zone.Geotextile);
        if (zone.PlateConcrete)
            plateConcrete += r.D(zone.PlateConcrete);
        if (type < 0) {
            expect(name + "area", a, 0);
            continue;
        }
        if (!(a > 0.5)) {
            faults.push_back(name + "an area of " + std::to_string(a));
            continue;
        }
        if (type == 3) {
            // Rock fill: the rock (at least 0.5 m over the area) and its mass; no concrete, no geotextile.
            if (!(r.D(zone.Rock) >= 0.5 * a - 0.003))
                faults.push_back(name + "rock " + std::to_string(r.D(zone.Rock)) + " over " + std::to_string(a));
            expect(name + "rock's mass", r.D(zone.RockMass), 2.5 * r.D(zone.Rock));
            expect(name + "concrete", r.D(zone.Concrete), 0);
            expect(name + "geotextile", r.D(zone.Geotextile), 0);
            rock += r.D(zone.Rock);
            rockMass += r.D(zone.RockMass);
            continue;
        }
        expect(name + "geotextile", r.D(zone.Geotextile), a);
        const bool plated = type == 1 && zone.Plates;
        if (plated) {
            const int32_t plates = r.I(zone.Plates);
            expect(name + "monolithic concrete", r.D(zone.Concrete), 0);
            expect(name + "concrete of " + std::to_string(plates) + " plates", r.D(zone.PlateConcrete),
                   plates * PlateVolume);
            // The plates lie on the area: no more than it holds, within half a plate where the area follows
            // the plates counted.
            if (!(plates > 0 && plates * PlateArea <= a + PlateArea / 2))
                faults.push_back(name + std::to_string(plates) + " plates over " + std::to_string(a) + " m²");
            expect(name + "crushed stone", r.D(zone.PlateStone), 0.1 * a);
        } else {
            const double cover = zone.Channel && !zone.Inlet ? 0.12 : 0.08;
            expect(name + "monolithic concrete", r.D(zone.Concrete), cover * a);
            expect(name + "crushed stone", r.D(zone.Stone), 0.1 * a);
            if (zone.PlateConcrete)
                expect(name + "plates' concrete", r.D(zone.PlateConcrete), 0);
        }
        expect(name + "gravel-sand", r.D(zone.Gravel), zone.Channel && !plated ? 0.1 * a : 0);
        if (zone.Channel && type == 1) {
            // Two precast stops У-1 on their preparation.
            expect(name + "stops", r.I(zone.Stops), 2);
            expect(name + "stops' concrete", r.D(zone.Stops + 4), StopsU1);
            expect(name + "stops' preparation", r.D(zone.Stops + 12), StopsU1Preparation);
        }
    }
    expect("total area", r.D(524), areas);
    expect("total monolithic concrete", r.D(532), concrete);
    expect("total plates' concrete", r.D(540), plateConcrete);
    expect("total geotextile", r.D(604), geotextile);
    if (rock > 0) {
        if (!(r.D(596) >= rock - 0.003))
            faults.push_back("total rock " + std::to_string(r.D(596)) + " without the rock fill's " +
                             std::to_string(rock));
        expect("total stops' concrete", r.D(556), r.D(96) + r.D(352) - rock);
        expect("total stops' mass", r.D(612), r.D(112) + r.D(368) - rockMass);
    }

    // The outlet ending of a channel of concrete or plates.
    const int32_t outlet = types[2];
    if (outlet == 0 || outlet == 1) {
        const double face = r.D(700);
        const double key = diameter < 1.1 ? 1.0 : diameter < 1.9 ? 1.5 : 2.0;
        const double width = face / (key * std::sqrt(3.25));
        if (!(width > 4))
            faults.push_back("ending: a face of " + std::to_string(face));
        // The layer rows hold each layer per metre of the ending's width to the millimetre.
        const double slack = 0.0005 * width;
        expect("ending's concrete", r.D(628), 0.12 * face, slack);
        expect("ending's crushed stone", r.D(636), 0.1 * face, slack);
        expect("ending's gravel-sand", r.D(652), 0.1 * face, slack);
        expect("ending's geotextile", r.D(684), face);
        expect("ending's rebar", r.D(692), outlet == 0 ? 0.08 * r.D(628) : 0, slack);
        const double rockDepth = 0.6 * key;
        expect("ending's rock", r.D(644), 1.5 * rockDepth * rockDepth * width);
    } else {
        expect("ending's face", r.D(700), 0);
    }
    return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += "\n  " + line;
    return all;
}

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

class PitchingWorksOfEveryKindTest : public ::testing::Test {
protected:
    void SetUp() override { Project.Library = LoadEveryRoundKindLibrary(); }

    // The record of V with the four zone types.
    static TRecord Fill(TCulvertVariant& v, const int32_t (&types)[4]) {
        v.SetInChannelPitching(types[0]);
        v.SetInSlopePitching(types[1]);
        v.SetOutChannelPitching(types[2]);
        v.SetOutSlopePitching(types[3]);
        TArray table(RecordSize, nullptr);
        v.FillPitchingWorks(table);
        TRecord r{QByteArray(RecordSize, '\0')};
        if (table.RowCount() == 1)
            table.GetRecord(0, r.Bytes.data());
        return r;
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
            std::vector<int32_t> channels, slopes;
            for (const QString& text : construction->GetPitchingTypes(v->HoleCount(), 0, v->HoleHeight(), 2.5, false)) {
                const int32_t type = StrToPitchingType(text);
                if (type >= 0)
                    channels.push_back(type);
                if (type >= 0 && type <= 2)
                    slopes.push_back(type);
            }
            // Every kind offers concrete and plates; a kind that offered neither would check nothing.
            ASSERT_GE(channels.size(), 2u) << kind.Name;
            ASSERT_EQ(channels[0], 0) << kind.Name;
            ASSERT_EQ(channels[1], 1) << kind.Name;
            for (const int32_t channel : channels) {
                for (const int32_t slope : slopes) {
                    const int32_t types[4] = {channel, slope, channel, slope};
                    SCOPED_TRACE(std::string(kind.Name) + ", " + std::to_string(v->HoleCount()) + " lines, channels " +
                                 std::to_string(channel) + ", slopes " + std::to_string(slope));
                    const TRecord r = Fill(*v, types);
                    const std::vector<std::string> faults = Faults(r, types, v->HoleHeight());
                    EXPECT_TRUE(faults.empty()) << Joined(faults);
                }
            }
        }
    }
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
        ASSERT_TRUE(Faults(good, types, v->HoleHeight()).empty()) << Joined(Faults(good, types, v->HoleHeight()));
        const std::vector<std::pair<const char*, std::function<void(TRecord&)>>> damages = {
            {"inlet slope's stone doubled", [](TRecord& r) { r.Set(244, 2 * r.D(244)); }},
            {"outlet channel's area halved", [](TRecord& r) { r.Set(276, r.D(276) / 2); }},
            {"inlet channel's geotextile reading its concrete",
             [type](TRecord& r) { r.Set(144, r.D(type == 0 ? 8 : 20)); }},
            {"ending's concrete reading its face", [](TRecord& r) { r.Set(628, r.D(700)); }},
        };
        for (const auto& [name, damage] : damages) {
            TRecord bad = good;
            damage(bad);
            EXPECT_FALSE(Faults(bad, types, v->HoleHeight()).empty()) << name;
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
