// The pitching works of series 1484 on the installation's library, by the round pipes' rules: a designer's
// culvert (6 m of embankment, 2.5 m³/s, ground falling 5 per mille) with one line of pipes and the most, on
// the road build's cradle blocks and the railway's lower slabs, under every pitching type the construction
// offers in the channels and on the slopes. Each zone's layers follow from its area and the thicknesses
// the plan's callouts print, plated zones from their plates (a plated slope from the plate cells and the
// concrete fillings its plan draws), rock fill totals as rock, the outlet ending
// from its trench's face (PitchingWorksFaults.h); a layer doubled in one record fails.
#include "HatsFixture.h"
#include "PitchingWorksFaults.h"
#include "Round1484Fixture.h"
#include "support/SheetGeometryCheck.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsTypes.h"
#include "orvicad/core/Array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace round1484test;
using namespace pitchingworks;

namespace {

// A design: build (0 road, 1 railway), foundation type, diameter, both heads' type, the most lines it
// takes with them (more than one line has raised heads only).
struct TDesign {
    const char* Name;
    uint8_t RoadKind;
    int32_t Basis;
    double Diameter;
    int32_t Head, Most;
};
const TDesign Designs[] = {
    {"road, 1.25 m, raised heads", 0, 1, 1.25, 1, 3},
    {"road, 1.0 m, normal heads", 0, 3, 1.0, 0, 1},
    {"railway, 1.5 m", 1, 2, 1.5, 1, 3},
};

class Round1484PitchingWorksTest : public roundtest::THatsEnvironment {
protected:
    void SetUp() override {
        roundtest::THatsEnvironment::SetUp();
        Project.Library = LoadShippedTestLibrary();
        C = dynamic_cast<TTestConstruction1484*>(Project.Library->FindChild(culvertguids::RoundCulvertConstruction1484));
        ASSERT_NE(C, nullptr);
    }
    TTestVariant1484* Make(const TDesign& d, int32_t holes) {
        TCulvert* culvert = Culverts.AddCulvert();
        sheetcheck::AddEmbankment(*culvert, 6, 5);
        culvert->SetExpense(2.5);
        auto* v = static_cast<TTestVariant1484*>(C->CreateVariant(culvert->GetVariants()));
        v->Force(d.RoadKind, d.Basis, holes, d.Diameter, d.Head, d.Head, 6);
        v->PutChannel(100);
        v->SetGradient(-5);
        v->SetInSlopePitching(0);
        v->SetOutSlopePitching(0);
        v->SetInChannelPitching(0);
        v->SetOutChannelPitching(0);
        v->ForceSegments(v->LayoutSections(2));
        return v;
    }
    TProject1484 Project;
    TCulverts Culverts{Project};
    TTestConstruction1484* C = nullptr;
};

TEST_F(Round1484PitchingWorksTest, LayersFollowTheirZones) {
    int checked = 0;
    for (const TDesign& design : Designs) {
        for (const int32_t holes : {1, design.Most}) {
            TTestVariant1484* v = Make(design, holes);
            ASSERT_NE(v, nullptr) << design.Name;
            const TOffered offered = Offered(C->GetPitchingTypes(holes, design.RoadKind, design.Diameter, 2.5, false));
            const std::vector<int32_t>& channels = offered.Channels;
            const std::vector<int32_t>& slopes = offered.Slopes;
            // The series offers concrete and plates; a design that offered neither would check nothing.
            ASSERT_GE(channels.size(), 2u) << design.Name;
            ASSERT_EQ(channels[0], 0) << design.Name;
            ASSERT_EQ(channels[1], 1) << design.Name;
            // Each design carries 2.5 m³/s within its diameter's rock-fill limit (2.5 to 4.1 m³/s a line),
            // and the series offers no ГП plates, which nothing here compares with a plan.
            EXPECT_EQ(channels.back(), 3) << design.Name;
            EXPECT_TRUE(std::find(channels.begin(), channels.end(), 2) == channels.end()) << design.Name;
            for (const int32_t channel : channels)
                for (const int32_t slope : slopes) {
                    const int32_t types[4] = {channel, slope, channel, slope};
                    SCOPED_TRACE(std::string(design.Name) + ", " + std::to_string(holes) + " lines, channels " +
                                 std::to_string(channel) + ", slopes " + std::to_string(slope));
                    const TRecord r = Fill(*v, types);
                    const std::vector<std::string> faults = Faults(r, types, design.Diameter, v);
                    EXPECT_TRUE(faults.empty()) << Joined(faults);
                    // The channels and the concrete slopes against the outlines their plan draws, rock
                    // fill against the rock its plan and long section draw.
                    const std::vector<std::string> drawn = DrawnStructureFaults(r, types, *v);
                    EXPECT_TRUE(drawn.empty()) << Joined(drawn);
                    ++checked;
                }
        }
    }
    EXPECT_GT(checked, 0);

    // At skew crossings the concrete slopes keep the area of the pieces their plan outlines.
    for (const TDesign& design : Designs) {
        for (const int32_t holes : {1, design.Most}) {
            for (const double angle : {60.0, 120.0, 45.0, 135.0}) {
                TTestVariant1484* v = Make(design, holes);
                ASSERT_NE(v, nullptr) << design.Name;
                v->GetCulvertObject()->PutAngle(float(angle));
                SCOPED_TRACE(std::string(design.Name) + ", " + std::to_string(holes) + " lines, " +
                             std::to_string(int(angle)) + "°");
                const int32_t types[4] = {0, 0, 0, 0};
                const TRecord r = Fill(*v, types);
                const std::vector<std::string> faults = Faults(r, types, design.Diameter, v);
                EXPECT_TRUE(faults.empty()) << Joined(faults);
                const std::vector<std::string> outlines = PlanAreaFaults(r, types, *v, true);
                EXPECT_TRUE(outlines.empty()) << Joined(outlines);
            }
        }
    }

    // The inlet slope's crushed stone doubled in a good record fails.
    TTestVariant1484* v = Make(Designs[0], 1);
    const int32_t types[4] = {0, 0, 0, 0};
    TRecord bad = Fill(*v, types);
    ASSERT_TRUE(Faults(bad, types, Designs[0].Diameter).empty());
    bad.Set(244, 2 * bad.D(244));
    EXPECT_FALSE(Faults(bad, types, Designs[0].Diameter).empty());
}

} // namespace
