// The channel pitching of monolithic concrete (type 0, the pitching a new variant starts with) in the plan
// of box culverts on the installation's library the build compiled: the ordinary box in both builds and
// series 2119 draw their inlet and outlet zones from the slab counts and sizes of their pitching rows.
// The plan's frame: origin (0, 0), 10 sheet units per metre, a level pipe with its inlet end 10 m left of
// the axis and its outlet end 12 m right of it.
#include "Box2119Fixture.h"
#include "BoxChannelPitchingCheck.h"
#include "support/ShippedLibraryProject.h"
#include "support/TestSupport.h"

#include "culverts/families/CulvertFamilies.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Stream.h"

#include <QFile>
#include <array>
#include <cmath>
#include <cstring>

using namespace boxtest;
using namespace boxplantest;

namespace {

class BoxChannelPitchingPlanTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCulvertPrecisions(); }
    void TearDown() override { ResetCulvertPrecisions(); }
    TShippedBoxProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();

    template <typename TConstruction>
    TConstruction* Construction(const QUuid& guid) {
        auto* c = dynamic_cast<TConstruction*>(Project.Library->FindChild(guid));
        EXPECT_NE(c, nullptr);
        return c;
    }
};

} // namespace

// The ordinary box: one hole 2.0 × 2.0 under 10 m³/s takes the row of 10.4 per hole in the road build
// (two slabs along the inlet) and the row of 10.4 in the northern build (three); two holes 3.0 × 2.5
// under 50 m³/s the road build's row of 30.4 (four slabs of 2.0 along, four middle rows).
TEST_F(BoxChannelPitchingPlanTest, OrdinaryBoxInBothBuilds) {
    auto* construction = Construction<TKnobBoxConstruction>(boxguids::BoxCulvertConstruction);
    ASSERT_NE(construction, nullptr);
    struct Case {
        bool Northern;
        int32_t Holes;
        double Width, Height, Discharge;
        TZones Zones;
    };
    const Case cases[] = {
        {false, 1, 2.0, 2.0, 10, {3.0, 2, 1.5, 5.6, 2, 4.5, 7.35, 3, 8.35, 1.0}},
        {false, 2, 3.0, 2.5, 50, {8.0, 4, 2.0, 10.4, 4, 10.0, 14.9, 5, 15.9, 1.5}},
        {true, 1, 2.0, 2.0, 10, {4.5, 3, 1.5, 5.6, 2, 6.0, 8.1, 4, 9.1, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Holes) + " x " + std::to_string(c.Width) + (c.Northern ? " northern" : ""));
        Culvert->SetExpense(c.Discharge);
        auto* v = static_cast<TKnobBoxVariant*>(construction->CreateVariant(Culvert->GetVariants()));
        v->ForceSevere(c.Northern, 0);
        v->ForceBasisType(c.Northern ? 6 : 3);
        v->ForceHole(c.Holes, c.Width, c.Height);
        v->ForceHeads(0, 0);
        ExpectZones(DrawChannels(*v), c.Zones);
    }
}

// Series 2119: one hole 2.0 × 2.0 under 10 m³/s takes the row of 10.1 per hole.
TEST_F(BoxChannelPitchingPlanTest, Series2119) {
    auto* construction = Construction<TKnob2119Construction>(boxguids::BoxCulvertConstruction2119);
    ASSERT_NE(construction, nullptr);
    Culvert->SetExpense(10);
    auto* v = static_cast<TKnob2119Variant*>(construction->CreateVariant(Culvert->GetVariants()));
    v->ForceHole(1, 2.0, 2.0);
    v->ForceHeads(0, 0);
    v->ForceBasisType(3);
    ExpectZones(DrawChannels(*v), {3.0, 2, 1.5, 5.6, 2, 4.5, 7.35, 3, 8.35, 1.0});
}

// ГП plates on both slopes of the ordinary box (two holes 3.0 × 2.5 under 50 m³/s, the road build's row
// of 30.4): each slope's pitching is as wide as the channel field at the pipe, 10.4 m, at the inlet and
// at the outlet alike. The plan writes that width on the dimension at each slope's upper end, and the
// monolithic concrete above the plates spans it (±52 sheet units about the axis).
TEST_F(BoxChannelPitchingPlanTest, PlatesGPSlopesAsWideAsTheChannelField) {
    auto* construction = Construction<TKnobBoxConstruction>(boxguids::BoxCulvertConstruction);
    ASSERT_NE(construction, nullptr);
    Culvert->SetExpense(50);
    auto* v = static_cast<TKnobBoxVariant*>(construction->CreateVariant(Culvert->GetVariants()));
    v->ForceBasisType(3);
    v->ForceHole(2, 3.0, 2.5);
    v->ForceHeads(0, 0);
    v->Gradient = 0;
    v->InletEnd = 10;
    v->OutletEnd = 12;
    v->SetInChannelPitching(-1);
    v->SetOutChannelPitching(-1);
    v->SetInSlopePitching(2);
    v->SetOutSlopePitching(2);
    TDrawing drawing;
    drawing.Clear();
    std::vector<TDwgMakerCall> calls;
    TDwgMaker maker(&drawing);
    maker.Observer = [&](const TDwgMakerCall& call) { calls.push_back(call); };
    v->DrawPlanPitching(maker, true, 0, 0, 10, 10);

    // The width labels stand on vertical dimensions; each slope writes one.
    int widths = 0;
    for (const TDwgMakerCall& call : calls)
        widths += call.Text == QStringLiteral("10400");
    EXPECT_EQ(widths, 2);
    // The concrete's outline from each pipe end (x = -100 and 120) reaches ±52 across.
    double inletHalf = 0, outletHalf = 0;
    for (const TDwgMakerCall& call : calls) {
        if (std::strcmp(call.Name, "Polyline") != 0 || call.Args.size() < 2)
            continue;
        double half = 0;
        for (size_t i = 1; i < call.Args.size(); i += 2)
            half = std::max(half, std::fabs(call.Args[i]));
        if (Near(call.Args[0], -100))
            inletHalf = std::max(inletHalf, half);
        else if (Near(call.Args[0], 120))
            outletHalf = std::max(outletHalf, half);
    }
    EXPECT_NEAR(inletHalf, 52, Eps);
    EXPECT_NEAR(outletHalf, 52, Eps);
}
