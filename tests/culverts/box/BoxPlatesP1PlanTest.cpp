// The П-1 plates the plan lays on the pitched slopes of the ordinary box, 2.0 x 2.0 m, one hole, under
// 6 m of embankment at -5 ‰ (the inlet at the -x end) with the raised head at its inlet: each plate cell
// counted from the joints the plan draws, against the plates worked by hand; and the pitching works of the
// ordinary, northern and series 2119 box, which list on each П1 slope the plates their plan lays.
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

#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"
#include "culverts/model/CulvertsCulvert.h"
#include "orvicad/core/Array.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qvtap/VeltaTestSupport.h"

#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <type_traits>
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

// A culvert of 10 m3/s under 6 m of embankment on the installation's library with the box classes of the
// test's knobs, and a new variant of a construction on it (null for none).
struct TEmbankedBoxCulvert {
    TShippedBoxProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TEmbankedBoxCulvert() {
        Culvert->SetExpense(10);
        sheetcheck::AddEmbankment(*Culvert, 6, 0);
    }
    TCulvertVariant* NewVariant(const QUuid& construction) {
        auto* c = dynamic_cast<TCulvertConstruction*>(Project.Library->FindChild(construction));
        return c ? c->CreateVariant(Culvert->GetVariants()) : nullptr;
    }
};

TEST_F(BoxPlatesP1PlanTest, ThePlanLaysThePlatesWorkedByHand) {
    for (const TPlatesCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TEmbankedBoxCulvert culvert;
        auto* v = dynamic_cast<TKnobBoxVariant*>(culvert.NewVariant(boxguids::BoxCulvertConstruction));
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

// The works of a box variant with П1 plates in every zone: on each slope the plates the plan draws there,
// 0.5 x 0.5 m, 0.12 m thick on 0.1 m of crushed stone, their geotextile; and the concrete the plan fills in
// beside the plates and beyond the head ("Монолитный бетон B20 толщиной 8 см"), its area from the fillings
// the plan hatches, 0.08 m thick; the zone's area the plates' and the fillings'.
//   The ordinary box of the case above: 66 plates a slope, 16.5 m², concrete 1.98 m³, crushed stone
//   1.65 m³ (its rows listed 23 plates of 1.0 m). The fillings, with no plate across the cards (the
//   overall width Wo 2.8 m at both heads, the cards' edge from W1 / 2 = 2.8 at the pipe end towards
//   Wo / 2 = 1.4 at the setback), both sides of the axis:
//   inlet: two cards of L = 0.51261, each L · 1.4 · L / 1.2 = 0.30657 m²; the part card 2L/3 = 0.34174
//   from the edge 2.8 - 1.4 · 2L / 1.2 = 1.60390 to 1.4, 0.34174 · 0.20390 = 0.06968 m²; the overhang
//   o = 0.16697 across 2.8 m, 0.46752 m²: 1.15034 m², 0.09203 m³ of concrete, the zone 17.65034 m²;
//   outlet: two cards of L = 0.45901 (the second grew past the setback), each L · 1.4 · L / 0.9 = 0.32775
//   m²; the overhang o = 0.01803 across 2.8 m, 0.05048 m²: 0.70597 m², 0.05648 m³, the zone 17.20597 m².
// The northern box, ordinary heads at both ends, on the same culvert: the field W1 = 5.6 m is wider than the
// head with its margins, 3.6 + 2 x 0.3 = 4.2 m, so each card beside the head holds Round(1.4) = 1 plate
// across. Lh = 2.3 (2.1 + 0.1 w) + 0.4 = 2.7, H = 2.9: L = 1.5 / sqrt(1 + (2.9 / 2.7)²) = 1.0221, 2 cards
// and 0.6558 left, more than L/3 and less than 2L/3: a part card of 2L/3 (two plates along), o = 0.0257;
// cards 2 sides x 1 x (3 + 3 + 2) = 16 plates. The band on the head's top: inlet |BC| = 1.9920, 1.9920 -
// 0.4 - 0.0257 = 1.5664, outlet |BC| = 2.0863, 1.6607: 3 rows x 11 = 33 plates each; the pitching reaches no
// higher than the heads' tops: 49 plates a slope.
// Series 2119 on the same culvert lists the plates its own plan draws.
struct TWorksCase {
    const char* Name;
    QUuid Construction;
    bool Northern;
    int32_t Basis;
    int32_t InletHead;
    double Width;
    int32_t Plates; // each slope's plates worked by hand, 0 where only the plan's count is compared
    double InletFilling = 0, OutletFilling = 0; // the slopes' fillings (m²) worked by hand, 0 where not
};

const TWorksCase WorksCases[] = {
    {"ordinary, raised inlet head", boxguids::BoxCulvertConstruction, false, 1, 1, 2.0, 66, 1.15034, 0.70597},
    {"ordinary, ordinary heads", boxguids::BoxCulvertConstruction, false, 3, 0, 2.0, 0},
    {"northern", boxguids::BoxCulvertConstruction, true, 6, 0, 2.0, 49},
    {"northern, raised inlet head", boxguids::BoxCulvertConstruction, true, 6, 1, 2.0, 0},
    {"series 2119", boxguids::BoxCulvertConstruction2119, false, 3, 0, 2.0, 0},
    {"series 2119, raised inlet head", boxguids::BoxCulvertConstruction2119, false, 1, 1, 2.0, 0},
};

template <class TVariant>
void ForceBox(TVariant& v, const TWorksCase& c) {
    if constexpr (std::is_same_v<TVariant, TKnobBoxVariant>)
        v.ForceSevere(c.Northern, 0);
    v.ForceHole(1, c.Width, 2.0);
    v.ForceHeads(c.InletHead, 0);
    v.ForceBasisType(c.Basis);
    v.ForceFillHeight(6);
    v.ForceChannel(100);
    v.SetGradient(-5);
    v.ForcePitching(1, 1, 1, 1);
    v.ForceLaidOut(v.LayoutSections(2));
}

TEST_F(BoxPlatesP1PlanTest, TheWorksListThePlatesThePlanLaysOnEverySlope) {
    for (const TWorksCase& c : WorksCases) {
        SCOPED_TRACE(c.Name);
        TEmbankedBoxCulvert culvert;
        TCulvertVariant* made = culvert.NewVariant(c.Construction);
        ASSERT_NE(made, nullptr);
        if (auto* box = dynamic_cast<TKnob2119Variant*>(made))
            ForceBox(*box, c);
        else if (auto* box = dynamic_cast<TKnobBoxVariant*>(made))
            ForceBox(*box, c);
        else
            FAIL() << "no box variant";
        auto& v = dynamic_cast<TCustomBoxCulvertVariant&>(*made);
        TArray table(TCustomBoxCulvertVariant::PitchingWorksRecordSize, nullptr);
        v.FillPitchingWorks(table);
        ASSERT_EQ(table.RowCount(), 1);
        QByteArray r(table.RecSize(), '\0');
        table.GetRecord(0, r.data());
        // The falling pipe's inlet is at the plan's left end (side false).
        for (const auto& [inlet, at] : {std::pair{true, 152}, std::pair{false, 400}}) {
            SCOPED_TRACE(inlet ? "inlet slope" : "outlet slope");
            // Every plate drawn, the cards' beside the head too.
            const int32_t drawn = familytest::PlatesP1Drawn(v, !inlet, 1.0);
            EXPECT_GT(drawn, 0);
            if (c.Plates > 0) {
                EXPECT_EQ(drawn, c.Plates);
            }
            const double area = 0.25 * drawn;
            // The fillings hatched beside the head: every case's head is narrower than its field.
            const double filling = familytest::P1FillingsDrawn(v, !inlet);
            EXPECT_GT(filling, 0.0);
            const double worked = inlet ? c.InletFilling : c.OutletFilling;
            if (worked > 0) {
                EXPECT_NEAR(filling, worked, 1e-5);
            }
            EXPECT_EQ(qFromLittleEndian<int32_t>(r.constData() + at + 16), drawn);
            EXPECT_NEAR(familytest::DoubleAt(r, at), area + filling, 1e-9);
            EXPECT_NEAR(familytest::DoubleAt(r, at + 8), filling * 0.08, 1e-9);
            EXPECT_NEAR(familytest::DoubleAt(r, at + 20), area * 0.12, 1e-9);
            EXPECT_NEAR(familytest::DoubleAt(r, at + 92), area * 0.1, 1e-9);
            EXPECT_NEAR(familytest::DoubleAt(r, at + 116), area, 1e-9);
        }
        // The slopes' cast concrete is counted with the channels' in the total of monolithic concrete.
        EXPECT_NEAR(familytest::DoubleAt(r, 532), familytest::DoubleAt(r, 8) + familytest::DoubleAt(r, 160) + familytest::DoubleAt(r, 284) + familytest::DoubleAt(r, 408), 1e-9);
        // The totals take the slopes' plates: the area and the plates' concrete of all four zones.
        EXPECT_NEAR(familytest::DoubleAt(r, 524), familytest::DoubleAt(r, 0) + familytest::DoubleAt(r, 152) + familytest::DoubleAt(r, 276) + familytest::DoubleAt(r, 400), 1e-9);
    }
}

} // namespace
