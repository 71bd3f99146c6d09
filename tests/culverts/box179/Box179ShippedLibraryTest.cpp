// Series 179_94 on the installation's library the build compiled (the program's registrations, the
// series' class with the test's knobs over it): every hole of both families, one and two holes, both wall
// types and road kinds find every row their lookups, head dimensions, layout, works quantities, block
// specification and pitching works read, and the values are sizes a box can have.
#include "Box179Fixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "orvicad/core/Array.h"
#include "qfc/Stream.h"
#include "support/PlanPlateCells.h"
#include "support/SheetGeometryCheck.h"
#include "support/ShippedLibraryProject.h"

#include <QtEndian>

#include <QFile>
#include <cmath>
#include <cstring>
#include <vector>

using namespace box179test;

namespace {

// A culvert of 3 m³/s crossing at 90° with a variant of the series on the installation's library, and
// the tables of the variant's works quantities and block specification.
class Box179ShippedLibraryTest : public TShippedCulvertTest<TShipped179Project, TKnob179Construction> {
protected:
    Box179ShippedLibraryTest() : TShippedCulvertTest(boxguids::BoxCulvertConstruction179_94, 3) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TShippedCulvertTest::SetUp());
        Culvert->PutAngle(90);
        V = static_cast<TKnob179Variant*>(Construction->CreateVariant(Culvert->GetVariants()));
        Blocks.SetRecStructure(
            QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
    }

    TKnob179Variant* V = nullptr;
    TArray Works{8 * 24, nullptr};
    TArray Blocks{73, nullptr};
};

} // namespace

TEST_F(Box179ShippedLibraryTest, EveryHoleOfBothWallTypesFindsItsRows) {
    TArray pitching(TCustomBoxCulvertVariant::PitchingWorksRecordSize, nullptr);
    for (const double height : {2.0, 3.0})
        for (const double width : TBoxCulvertConstruction179_94::Widths(TBoxCulvertConstruction179_94::Family(height)))
            for (const int32_t holes : {1, 2})
                for (const bool monolithic : {false, true})
                    for (const uint8_t roadKind : {0, 1}) {
                        SCOPED_TRACE(QStringLiteral("%1x%2x%3 %4 road %5")
                                         .arg(holes)
                                         .arg(width)
                                         .arg(height)
                                         .arg(monolithic ? "monolithic" : "precast")
                                         .arg(roadKind)
                                         .toStdString());
                        V->ForceHole(holes, width, height);
                        V->ForceMonolithic(monolithic);
                        V->ForceRoadKind(roadKind);
                        V->ForceBasisType(width > 3.001 ? 5 : 4);
                        V->ForceFillHeight(25);
                        V->ForceHeads(0, 1);
                        V->ForcePitching(0, 1, 0, 1);
                        V->PitVolume = 1;
                        EXPECT_GT(V->GetFoundationDepth(), 0.47);
                        EXPECT_GT(V->GetInletHeadLength(), 3.07);
                        EXPECT_GT(V->GetOutletHeadWidth(), width * holes);
                        const double overall = V->GetInletOverallWidth();
                        EXPECT_GT(overall, width * holes + 0.65 * (holes - 1));
                        EXPECT_LT(overall, width * holes + 0.65 * (holes - 1) + 0.6);
                        EXPECT_GT(V->GetInletStructureHeight(), 0);
                        V->EndsLength = 40;
                        const TCulvertSegments sections = V->LayoutSections(2);
                        ASSERT_EQ(sections.size(), 2u);
                        V->ForceLaidOut(sections);
                        V->FillWorksQuantities(Works);
                        ASSERT_EQ(Works.RowCount(), 1);
                        V->FillBlockSpecification(Blocks);
                        EXPECT_GT(Blocks.RowCount(), 2);
                        V->FillPitchingWorks(pitching);
                        ASSERT_EQ(pitching.RowCount(), 1);
                        QByteArray row(pitching.RecSize(), '\0');
                        pitching.GetRecord(0, row.data());
                        for (int32_t at : {0, 152, 276, 400, 524, 620, 700})
                            EXPECT_TRUE(std::isfinite(DoubleAt(row, at))) << at;
                        EXPECT_GT(DoubleAt(row, 524), 0);
                    }
}

// The block specification and the works quantities of one culvert agree on the installed library, for
// every hole and both wall types: the precast concrete the specification lists (count times each block's
// concrete) is what the Works quantities' precast columns hold (precast walls: the wall panels, the heads'
// Blocks, the cover and top Blocks and the heads' slabs, columns 13 to 16; monolithic walls: the roof's
// cover Blocks and the heads' Blocks, columns 10 and 11), and it lists the heads' Blocks of both heads.
TEST_F(Box179ShippedLibraryTest, BlockSpecificationAgreesWithTheWorksQuantities) {
    for (const double height : {2.0, 3.0})
        for (const double width : TBoxCulvertConstruction179_94::Widths(TBoxCulvertConstruction179_94::Family(height)))
            for (const int32_t holes : {1, 2})
                for (const bool monolithic : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("%1x%2x%3 %4").arg(holes).arg(width).arg(height)
                                     .arg(monolithic ? "monolithic" : "precast").toStdString());
                    V->ForceHole(holes, width, height);
                    V->ForceMonolithic(monolithic);
                    V->ForceRoadKind(0);
                    V->ForceBasisType(width > 3.001 ? 5 : 4);
                    V->ForceFillHeight(10);
                    V->ForceHeads(0, 1);
                    V->PitVolume = 1;
                    // Two 4.03 m and three 3.02 m sections.
                    V->ForceLaidOut({{4.03, 2, 0}, {3.02, 3, 0}});
                    V->FillWorksQuantities(Works);
                    ASSERT_EQ(Works.RowCount(), 1);
                    QByteArray row(Works.RecSize(), '\0');
                    Works.GetRecord(0, row.data());
                    double precast = 0;
                    for (int32_t c : monolithic ? std::vector<int32_t>{10, 11} : std::vector<int32_t>{13, 14, 15, 16})
                        precast += DoubleAt(row, 8 * (c - 1));
                    V->FillBlockSpecification(Blocks);
                    double listed = 0;
                    for (int32_t i = 0; i < Blocks.RowCount(); ++i) {
                        TBlockSpecRow spec;
                        Blocks.GetRecord(i, spec.Bytes);
                        double volume = 0;
                        std::memcpy(&volume, spec.Bytes + 4 + 45, sizeof volume);
                        EXPECT_GT(volume, 0) << spec.Mark().toStdString();
                        listed += spec.Count() * volume;
                    }
                    EXPECT_GT(listed, 0);
                    EXPECT_NEAR(listed, precast, 0.01 * precast);
                    // The portal block of each head (the section rows' K2 entry) is listed once a head.
                    for (int32_t head : {0, 1}) {
                        TLibraryRow pipe;
                        V->FindPipeRecord(pipe, head);
                        const QString portal = CharFieldToStr(
                            reinterpret_cast<const uint8_t*>(pipe.Bytes().constData()) + (monolithic ? 279 : 319), 15);
                        bool found = false;
                        for (int32_t i = 0; i < Blocks.RowCount(); ++i) {
                            TBlockSpecRow spec;
                            Blocks.GetRecord(i, spec.Bytes);
                            found = found || spec.Mark() == portal;
                        }
                        EXPECT_TRUE(found) << portal.toStdString();
                    }
                }
}

// On each П1 slope the pitching works list the plates the plan lays there (every plate cell its joints
// draw, the cards' beside the head too), 0.5 x 0.5 m, 0.12 m thick on 0.1 m of crushed stone, their
// geotextile, and the concrete the plan fills in beside them and beyond the head, 0.08 m thick over the
// fillings it hatches, the zone's area the plates' and the fillings'; one and two holes under 6 m of
// embankment at -5 ‰, the raised head at the inlet (the plan's left end, side false).
TEST_F(Box179ShippedLibraryTest, EachP1SlopeListsThePlatesThePlanLays) {
    sheetcheck::AddEmbankment(*Culvert, 6, 0);
    TArray pitching(TCustomBoxCulvertVariant::PitchingWorksRecordSize, nullptr);
    for (const int32_t holes : {1, 2})
        for (const double width : {2.0, 3.0}) {
            SCOPED_TRACE(std::to_string(holes) + " x " + std::to_string(width));
            V->ForceHole(holes, width, 2.0);
            V->ForceMonolithic(false);
            V->ForceRoadKind(0);
            V->ForceBasisType(4);
            V->ForceFillHeight(6);
            V->ForceHeads(1, 0);
            V->ForceChannel(100);
            V->SetGradient(-5);
            V->ForcePitching(1, 1, 1, 1);
            V->ForceLaidOut(V->LayoutSections(2));
            V->FillPitchingWorks(pitching);
            ASSERT_EQ(pitching.RowCount(), 1);
            QByteArray r(pitching.RecSize(), '\0');
            pitching.GetRecord(0, r.data());
            for (const auto& [inlet, at] : {std::pair{true, 152}, std::pair{false, 400}}) {
                SCOPED_TRACE(inlet ? "inlet slope" : "outlet slope");
                const int32_t drawn = familytest::PlatesP1Drawn(*V, !inlet, 1.0);
                EXPECT_GT(drawn, 0);
                const double area = 0.25 * drawn;
                const double filled = familytest::P1FillingsDrawn(*V, !inlet);
                EXPECT_GT(filled, 0.0);
                EXPECT_EQ(qFromLittleEndian<int32_t>(r.constData() + at + 16), drawn);
                EXPECT_NEAR(DoubleAt(r, at), area + filled, 1e-9);
                EXPECT_NEAR(DoubleAt(r, at + 8), filled * 0.08, 1e-9);
                EXPECT_NEAR(DoubleAt(r, at + 20), area * 0.12, 1e-9);
                EXPECT_NEAR(DoubleAt(r, at + 92), area * 0.1, 1e-9);
                EXPECT_NEAR(DoubleAt(r, at + 116), area, 1e-9);
            }
        }
}
