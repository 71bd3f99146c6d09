// The П-1 plates the plan lays on the pitched slopes of the ordinary box, 2.0 x 2.0 m, one hole, under
// 6 m of embankment at -5 ‰ (the inlet at the -x end) with the raised head at its inlet: each plate cell
// counted from the joints the plan draws, against the plates worked by hand. (The box family lists its
// slopes' plates from its own rows, 1.0 m plates over the band's area, and is not compared here.)
//
// Both slope fields are 5.6 m wide, narrower than the heads with their margins (5.8 m), so beside the
// heads there are the concrete fillings only; the pitching reaches no higher than the heads' tops (A below
// B), so the plates lie on the band along each head's top, from 0.4 m inside its outer top corner C to B,
// less the cards' overhang o, in whole rows of 0.5 m, 11 plates across.
//   Inlet: setback 0.8, Lh = 1.2, H = 3.3: L = 1.5 / sqrt(1 + (3.3 / 1.2)²) = 0.5126, 2 cards and 0.1748
//   left, more than L/3: a part card of 2L/3, o = 0.1669; |BC| = 3.9806, 3.9806 - 0.4 - 0.1669 = 3.414:
//   6 rows x 11 = 66 plates.
//   Outlet: setback 0.5, Lh = 0.9, H = 2.8: L = 0.4590, 1 card and 0.4410 left, more than 2L/3: a second
//   card, o = 0.0180; |BC| = 3.6296, 3.6296 - 0.4 - 0.0180 = 3.212: 6 rows x 11 = 66 plates.
#include "Box2119Fixture.h"
#include "BoxCulvertFixture.h"
#include "support/PlanPlateCells.h"
#include "support/SheetGeometryCheck.h"
#include "support/ShippedLibraryProject.h"

#include "culverts/model/CulvertsCulvert.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qvtap/VeltaTestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

#include <vector>

using namespace boxtest;

namespace {

struct TPlatesCase {
    const char* Name;
    int32_t InletHead;
    double Gradient;
    bool Inlet; // the inlet slope, else the outlet slope
    int32_t Plates;
};

const TPlatesCase Cases[] = {
    {"raised head, inlet at -x", 1, -5, true, 66},
    {"ordinary head, outlet at +x", 1, -5, false, 66},
};

class BoxPlatesP1PlanTest : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
    }
};

TEST_F(BoxPlatesP1PlanTest, ThePlanLaysThePlatesWorkedByHand) {
    for (const TPlatesCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TShippedBoxProject project;
        TCulverts culverts{project};
        TCulvert* culvert = culverts.AddCulvert();
        culvert->SetExpense(10);
        sheetcheck::AddEmbankment(*culvert, 6, 0);
        auto* construction =
            dynamic_cast<TCulvertConstruction*>(project.Library->FindChild(boxguids::BoxCulvertConstruction));
        ASSERT_NE(construction, nullptr);
        auto* v = dynamic_cast<TKnobBoxVariant*>(construction->CreateVariant(culvert->GetVariants()));
        ASSERT_NE(v, nullptr);
        v->ForceSevere(false, 0);
        v->ForceHole(1, 2.0, 2.0);
        v->ForceHeads(c.InletHead, 0);
        v->ForceBasisType(1);
        v->ForceFillHeight(6);
        v->ForceChannel(100);
        v->SetGradient(c.Gradient);
        v->SetInSlopePitching(1);
        v->SetOutSlopePitching(1);
        v->SetInChannelPitching(1);
        v->SetOutChannelPitching(1);
        v->ForceLaidOut(v->LayoutSections(2));
        const bool side = c.Inlet == (c.Gradient > 0);
        EXPECT_EQ(familytest::PlatesP1Drawn(*v, side), c.Plates);
    }
}

} // namespace
