// The long-length round pipe on the shipped library: every kind, flow regime, line count, offered
// diameter and foundation finds its link, end, head and pitching rows, lays out, fills its works
// quantities and finds the marks of its block specification in every fill class.
#include "LongFixture.h"

#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"

#include <gtest/gtest.h>

using namespace roundtest;

namespace {

// Walks the shipped library through the long-length constructions, passing regimes 0 and 1, one to
// three lines, and the foundations and diameters that the construction itself offers, so the
// lookups are tried on combinations it claims to support. One culvert carries the regime and
// discharge; a variant made per construction is forced to each combination, then asked for its
// library rows, head sizes, works quantities and block specification. The lookups report a missing
// row by throwing, so reaching the next call is itself a check.
TEST(LongLengthLibrary, EveryOfferedCombinationFindsItsRowsAndMarks) {
    TRoundProject project;
    project.Library = LoadLongLibrary();
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    int combinations = 0;
    for (const QUuid& guid : roundguids::LongLengthRoundCulvertConstructions) {
        // The cast gives null both for a missing node and for one of another type. ASSERT then
        // ends the whole test, because the next statement would dereference the pointer.
        auto* construction = dynamic_cast<TLongTestConstruction*>(project.Library->FindChild(guid));
        ASSERT_NE(construction, nullptr);
        auto* v = static_cast<TLongTestVariant*>(construction->CreateVariant(culvert->GetVariants()));
        // No ground section is entered in this test. With a nonzero pit width the excavation is
        // taken from PitVolume, so the fill below needs no ground.
        v->PitVolume = 1.0;
        v->Frost = 0.2;
        v->SetPitWidth(1.0);
        for (int32_t regime = 0; regime <= 1; ++regime)
            for (int32_t holes = 1; holes <= 3; ++holes) {
                // The discharge grows with the line count, which keeps it at 1.5 per line: 4.5
                // over three lines is again 1.5. The pitching rows are matched per line.
                const double q = 1.5 * holes;
                culvert->SetPassing(regime);
                culvert->SetExpense(q);
                for (const QString& basisText : construction->GetBasisTypes(regime, 0, 7.0, false)) {
                    const int32_t basis = StrToBasisType(basisText);
                    for (const double d :
                         construction->GetHoleHeights(holes, regime, q, 7.0, basis, 0, false)) {
                        SCOPED_TRACE(QStringLiteral("%1 regime %2 holes %3 basis %4 D %5")
                                         .arg(construction->GetName())
                                         .arg(regime)
                                         .arg(holes)
                                         .arg(basis)
                                         .arg(d)
                                         .toStdString());
                        // Counted before the try block, so a combination that throws still counts
                        // towards the minimum at the end.
                        ++combinations;
                        try {
                            v->Force(basis, holes, d, 7.0);
                            TLibraryRow link(TLongLengthRoundCulvertVariant::LinkRowSize);
                            v->FindLinkRecord(link);
                            TLibraryRow end(TLongLengthRoundCulvertVariant::EndRowSize);
                            v->FindEndRecord(end);
                            EXPECT_GT(v->GetWallThickness(), 0);
                            EXPECT_GT(v->GetFoundationDepth(), v->GetWallThickness());
                            EXPECT_GT(v->GetInletHeadWidth(), d);
                            // The head length is the wing length plus 0.36, so a result above 0.36
                            // shows that the row gave a positive wing length.
                            EXPECT_GT(v->GetInletHeadLength(), 0.36);
                            EXPECT_GT(v->GetInletStructureHeight(), d);
                            EXPECT_GT(v->GetSocketLength(), 0);
                            TLibraryRow slope(TCustomRoundCulvertVariant::SlopeRowSize);
                            v->FindSlopePitchingRecordByDischarge(0, slope);
                            // The generic row for pitching type 1 is 204 bytes long; type 0 has
                            // 180.
                            TLibraryRow generic(204);
                            v->FindSlopePitchingRecord(generic, 0, 1);
                            TLibraryRow channel(TCustomRoundCulvertVariant::ChannelRowSize);
                            v->FindChannelPitchingRecordByDischarge(0, channel);
                            v->ForceSegments({{5.0, 6, 0}});
                            TArray works(8 * 27, nullptr);
                            v->FillWorksQuantities(works);
                            EXPECT_EQ(works.RowCount(), 1);
                            // Fills of each class the diameter has.
                            for (const double fill : {1.6, 4.0, 7.0}) {
                                v->Force(basis, holes, d, fill);
                                TArray blocks(73, nullptr);
                                blocks.SetRecStructure(QStringLiteral(
                                    "(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
                                v->FillBlockSpecification(blocks);
                                // Links, the left and the right wings, portals, and the foundation
                                // blocks on foundation type 1.
                                EXPECT_EQ(blocks.RowCount(), basis == 1 ? 5 : 4);
                            }
                        } catch (const std::exception& e) {
                            // The failure is recorded with the trace of its combination, and the
                            // loops go on to the next one.
                            ADD_FAILURE() << e.what();
                        }
                    }
                }
            }
    }
    // Without this bound, empty lists of foundations or diameters would let the test pass with
    // nothing checked.
    EXPECT_GT(combinations, 150);
}

} // namespace
