// The standard round pipe on the shipped round library: every combination the construction offers finds
// its rows, and its sections and heads find their blocks.
#include "StandardFixture.h"

#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"

#include <gtest/gtest.h>

using namespace roundtest;

namespace {

// Each list is asked for with the choices already made in the outer loops, so only combinations
// the construction offers are tried. An empty list skips its inner loops without a failure.
TEST(StandardLibrary, EveryOfferedCombinationFindsItsRowsAndMarks) {
    TRoundProject project;
    project.Library = LoadStandardLibrary();
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    int combinations = 0;
    for (const QUuid& guid :
         {roundguids::RoundCulvertConstruction, roundguids::RoundCulvertConstructionRailway,
          roundguids::RoundCulvertConstruction2175}) {
        auto* construction = dynamic_cast<TStdTestConstruction*>(project.Library->FindChild(guid));
        ASSERT_NE(construction, nullptr);
        // One variant serves all combinations of its construction, with Force replacing its data
        // each time. The static cast holds because TStdTestConstruction makes its variants as
        // TStdTestVariant.
        auto* v = static_cast<TStdTestVariant*>(construction->CreateVariant(culvert->GetVariants()));
        v->PitVolume = 1.0;
        v->Frost = 0.2;
        const bool rail = construction->IsRail();
        for (int32_t regime = 0; regime <= 2; ++regime)
            for (int32_t holes = 1; holes <= 3; ++holes)
                for (const QString& basisText : construction->GetBasisTypes(regime, 0, 5.0, false)) {
                    const int32_t basis = StrToBasisType(basisText);
                    // Grows with the number of lines, 3.0 for three, so the share of each line
                    // stays 1.0.
                    const double q = 1.0 * holes;
                    for (const double d :
                         construction->GetHoleHeights(holes, regime, q, 5.0, basis, 0, false))
                        for (const QString& in :
                             construction->GetHeadTypes(holes, regime, d, q, 0, true, 0, false))
                            for (const QString& out :
                                 construction->GetHeadTypes(holes, regime, d, q, 0, false, 0, false)) {
                                // Names the combination in every failure below. The two head texts
                                // go into one arg call, so a percent sign in the first could not
                                // be taken for a place marker.
                                SCOPED_TRACE(QStringLiteral("%1 regime %2 holes %3 basis %4 D %5 heads %6 %7")
                                                 .arg(construction->GetName())
                                                 .arg(regime)
                                                 .arg(holes)
                                                 .arg(basis)
                                                 .arg(d)
                                                 .arg(in, out)
                                                 .toStdString());
                                ++combinations;
                                v->Force(basis, holes, d, StrToHeadType(in), StrToHeadType(out));
                                // The same 5.0 that GetBasisTypes and GetHoleHeights were given
                                // above.
                                v->ForceFill(5.0);
                                // A missing row or block that throws becomes a failure of this
                                // combination alone, and the loops go on to the next.
                                try {
                                    const double t = v->GetWallThickness();
                                    // The wall is half the difference of the diameters: an outer
                                    // 1.2 around a bore of 1.0 would give 0.1. DiameterRow finds
                                    // the table row within 0.001.
                                    EXPECT_NEAR(t,
                                                (TRoundCulvertConstruction::OuterDiameters
                                                     [TRoundCulvertConstruction::DiameterRow(d, 0.001)] -
                                                 d) /
                                                    2,
                                                1e-9);
                                    EXPECT_GT(v->GetFoundationDepth(), t);
                                    EXPECT_GT(v->GetPipeRecordDimension(), 0);
                                    EXPECT_GT(v->GetInletHeadWidth(), 0);
                                    // 1.73 is the 1.7 m head link and its 0.03 m joint, so the
                                    // head must reach beyond them.
                                    EXPECT_GT(v->GetOutletHeadLength(), 1.73);
                                    EXPECT_GT(v->GetInletStructureHeight(), 0);
                                    EXPECT_GT(v->GetOutletOverallWidth(), d);
                                    TArray works(8 * (rail ? 24 : 31), nullptr);
                                    v->FillWorksQuantities(works);
                                    EXPECT_EQ(works.RowCount(), 1);
                                    // The plan draws a 4.01 section as two 2 m links and a 5.01
                                    // one as a 2 m and a 3 m link, so the mixed set needs blocks
                                    // for both lengths, while basis 0 gets 3 m sections only.
                                    v->ForceSegments(
                                        basis == 0
                                            ? TCulvertSegments{{3.0, 3, 0}}
                                            : TCulvertSegments{{3.0, 1, 0}, {4.01, 1, 0}, {5.01, 1, 0}});
                                    TArray blocks(73, nullptr);
                                    // The character widths add up to 65, leaving 8 of the record's
                                    // 73 bytes for KIND and COUNT together.
                                    blocks.SetRecStructure(
                                        QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,"
                                                       "N,8),(COUNT,N,8);"));
                                    v->FillBlockSpecification(blocks);
                                    EXPECT_GE(blocks.RowCount(), 3);
                                } catch (const std::exception& e) {
                                    ADD_FAILURE() << e.what();
                                }
                            }
                }
    }
    // Without this bound the test would pass with no checks made if the lists came back empty.
    EXPECT_GT(combinations, 300);
}

} // namespace
