// The corrugated construction of series 186 over the installation's library the build compiles: for each
// build, road kind, flow regime, pipe count, offered diameter, offered end type (on clay soils, where all
// are offered) and sheets mode, a laid-out variant finds its link, end and head rows and the album cushion,
// and every element mark its specification names (the cut marks of bevelled ends included) is in the
// construction's element table.
#include "Series186Fixture.h"
#include "culverts/families/CulvertFamilies.h"
#include "qfc/Stream.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace gofferedtest;

// The values tried come from the construction's own offers, each list asked for with the choices
// already made in the outer loops, so a size or end type added to the offers is covered with no
// edit here.
TEST(Goffered186ShippedLibrary, EveryOfferedPipeFindsItsRowsAndMarks) {
    std::unique_ptr<TCulvertConstructions> library = familytest::LoadShippedLibrary();
    ASSERT_NE(library, nullptr);
    // The cast gives null both for a missing child and for one of another class, so the assertion
    // below covers the two. The pointer is used through all the loops, so the library has to stay
    // alive until the test ends.
    auto* c = dynamic_cast<TGofferedRoundCulvertConstruction186*>(
        library->FindChild(culvertguids::GofferedRoundCulvertConstruction186));
    ASSERT_NE(c, nullptr);
    int32_t cases = 0, cuts = 0;
    for (bool northern : {false, true})
        for (uint8_t road : {uint8_t(0), uint8_t(1)})
            for (int32_t regime = 0; regime < int32_t(c->GetPassings(road).size()); ++regime)
                for (int32_t holes = 1; holes <= 3; ++holes)
                    for (double d : c->GetHoleHeights(holes, regime, 0.01, 1.0, 0, road, northern))
                        for (const QString& end : c->GetHeadTypes(holes, regime, d, 0.01, 1, true, road, northern))
                            for (int32_t mode : {0, 1}) {
                                const int32_t type = StrToHeadType(end);
                                // The road kind is cast to int because a uint8_t would be streamed
                                // as a character.
                                SCOPED_TRACE(testing::Message()
                                             << "northern " << northern << " road " << int(road) << " regime "
                                             << regime << " pipes " << holes << " D " << d << " end " << type
                                             << " mode " << mode);
                                // A new variant for each case keeps settings of the previous one
                                // from leaking into the next.
                                TTest186Variant v(nullptr);
                                v.SetConstruction(c);
                                v.SetNorthern(northern);
                                v.SetRoadKind(road);
                                v.SetHoleCount(holes);
                                v.SetHoleHeight(d);
                                // The fill height is the construction's maximum but at least 1.0:
                                // a maximum of 0 gives 1.0.
                                v.SetFillHeight(std::max(c->GetMaxFillHeight(0, road, d), 1.0));
                                v.SetInletHeadType(type);
                                v.SetOutletHeadType(type);
                                // Exact equality is meant: the setter must keep the offered
                                // diameter unchanged, or the lookups below would check another
                                // pipe. A failure here ends the whole test, not just this case.
                                ASSERT_EQ(v.HoleHeight(), d);
                                v.SetSheetsMode(mode);
                                // A variant without segments gets an empty specification, so five
                                // links of 1.0 m are laid first.
                                v.ForceSegments({{1.0, 5, 0}});
                                // An exception fails only its own case, with the trace above
                                // naming it, and the sweep goes on.
                                try {
                                    TLibraryRow row(TGofferedRoundCulvertVariant186::EndRowSize);
                                    v.FindPipeRecord(row, type);
                                    TLibraryRow head(TGofferedRoundCulvertVariant186::HeadRowSize);
                                    v.FindHeadRecord(head, type, false);
                                    EXPECT_GT(v.GetWallThickness(), 0);
                                    EXPECT_GT(v.GetAlbumCushionThickness(), 0);
                                    EXPECT_GT(v.GetAlbumCushionWidth(), 0);
                                    EXPECT_GT(v.GetHeadWidth(), 0);
                                    EXPECT_GT(v.GetHeadBlockCount(), 0);
                                    EXPECT_GT(v.GetInletFootingLength(), 0);
                                    TArray spec(TCustomGofferedRoundCulvertVariant::SpecRowSize, nullptr);
                                    spec.SetRecStructure(ReadTableFields(
                                        QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                                            .filePath(QStringLiteral("data/Hats/CulvertGofferedBlockSpecification.htf"))));
                                    // This call is the check of the marks: one that the element
                                    // table lacks makes it throw.
                                    v.FillBlockSpecification(spec);
                                    EXPECT_GT(spec.RowCount(), 2);
                                    if (TCustomGofferedRoundCulvertVariant::IsBevelledEnd(type)) {
                                        EXPECT_GT(v.GetInletEndSizeAt(0.5), 0);
                                        ++cuts;
                                    }
                                } catch (const std::exception& e) {
                                    ADD_FAILURE() << e.what();
                                }
                                // Counted outside the try block, so cases that threw count too,
                                // while the bevelled count misses those that threw before reaching
                                // it.
                                ++cases;
                            }
    // The floors stop the test from passing on empty offers. Builds, roads, pipe counts and modes
    // give 2 × 2 × 3 × 2 = 24 cases, so with equal offers throughout, nine combinations of regime,
    // diameter and end type make 216.
    EXPECT_GT(cases, 200);
    EXPECT_GT(cuts, 40);
}
