// The channel pitching of monolithic concrete (type 0, the pitching a new variant starts with) in the plan
// of series 179_94 on the installation's library the build compiled: both wall types draw their inlet and
// outlet zones from the slab counts and sizes of the series' pitching rows. The plan's frame: origin
// (0, 0), 10 sheet units per metre, a level pipe with its inlet end 10 m left of the axis and its outlet
// end 12 m right of it.
#include "Box179Fixture.h"
#include "culverts/box/BoxChannelPitchingCheck.h"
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

using namespace box179test;
using namespace boxplantest;

// One hole 3.0 × 2.0 under 10 m³/s takes the row of 15.22 per hole (three slabs of 2.0 along the inlet,
// two middle rows); two holes 6.0 × 3.0 under 100 m³/s the row of 76.5 (four slabs, eight middle rows).
TEST(Box179ChannelPitchingPlanTest, BothWallTypes) {
    ResetCulvertPrecisions();
    TShipped179Project project;
    auto* construction = dynamic_cast<TKnob179Construction*>(
        project.Library->FindChild(boxguids::BoxCulvertConstruction179_94));
    ASSERT_NE(construction, nullptr);
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    struct Case {
        bool Monolithic;
        int32_t Holes;
        double Width, Height, Discharge;
        TZones Zones;
    };
    const Case cases[] = {
        {false, 1, 3.0, 2.0, 10, {6.0, 3, 2.0, 7.1, 2, 8.0, 10.6, 4, 11.6, 1.5}},
        {true, 1, 3.0, 2.0, 10, {6.0, 3, 2.0, 7.1, 2, 8.0, 10.6, 4, 11.6, 1.5}},
        {false, 2, 6.0, 3.0, 100, {8.0, 4, 2.0, 17.9, 8, 10.0, 22.4, 5, 23.4, 2.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Holes) + " x " + std::to_string(c.Width) + (c.Monolithic ? " monolithic" : ""));
        culvert->SetExpense(c.Discharge);
        auto* v = static_cast<TKnob179Variant*>(construction->CreateVariant(culvert->GetVariants()));
        v->ForceHole(c.Holes, c.Width, c.Height);
        v->ForceMonolithic(c.Monolithic);
        v->ForceBasisType(c.Width > 3.001 ? 5 : 4);
        v->ForceHeads(0, 0);
        ExpectZones(DrawChannels(*v), c.Zones);
    }
    ResetCulvertPrecisions();
}
