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

// The pipe without foundation (1.0 m, the raised inlet head) at -5 ‰ under 6 m with П-1 on both slopes, at
// a square crossing: each slope lists the plates its plan draws, the cards beside the head included.
TEST_F(PlatesP1PlanAndWorksTest, ThePipeWithoutFoundationListsThePlatesItsPlanLays) {
    const TRoundKindCase kind{"no foundation", roundguids::UnfoundationRoundCulvertConstruction, 0, 1.0, 1, 0, -5, 2, 1, 1};
    Project.Library = LoadEveryRoundKindLibrary();
    TCulvertVariant* v = MakeRoundKind(*Project.Library, Culverts, kind, 6, false);
    ASSERT_NE(v, nullptr);
    for (const bool inlet : {true, false}) {
        SCOPED_TRACE(inlet ? "inlet" : "outlet");
        // The inlet lies at -x on a falling pipe.
        const int32_t drawn = familytest::PlatesP1Drawn(*v, !inlet, 1.0);
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(PlatesListed(*v, inlet), drawn);
    }
}

} // namespace
