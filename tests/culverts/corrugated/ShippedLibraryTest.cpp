// The general corrugated construction over the installation's library the build compiles: for
// both kinds and builds, both road kinds and regimes, every pipe count, offered diameter, offered end
// type and sheet, the variant finds its end, middle-part and head rows and lays the pipe out.
#include "GeneralFixture.h"
#include "culverts/families/CulvertFamilies.h"
#include "qfc/Stream.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace gofferedtest;

// The offers and the lookups are checked against each other: diameters and end types come from the
// construction's own lists, so a size offered without the rows behind it fails here.
TEST(GofferedShippedLibrary, EveryOfferedPipeFindsItsRows) {
    std::unique_ptr<TCulvertConstructions> library = familytest::LoadShippedLibrary();
    ASSERT_NE(library, nullptr);
    int32_t cases = 0;
    for (const QUuid& guid : {culvertguids::GofferedRoundCulvertConstructionGeneral,
                              culvertguids::GofferedRoundCulvertConstruction185}) {
        // The cast gives null both for a missing child and for a child of another class, so the
        // assertion below covers either.
        auto* construction = dynamic_cast<TGofferedRoundCulvertConstruction*>(library->FindChild(guid));
        ASSERT_NE(construction, nullptr);
        // The position in this list matters: for the general kind it is also the sheet index given
        // to LayoutSections, 0 for 0.91 and 1 for 1.17. Kind 185 has one sheet and passes 2
        // instead.
        const std::vector<double> sheets = construction->Is185() ? std::vector<double>{1.05}
                                                                 : std::vector<double>{0.91, 1.17};
        // Road kind 1 runs regime 0 only, road kind 0 runs 0 and 1. An empty list of diameters or
        // ends skips its combination without a failure; only the count at the end notices.
        for (bool northern : {false, true})
            for (uint8_t road : {uint8_t(0), uint8_t(1)})
                for (int32_t regime = 0; regime <= (road == 1 ? 0 : 1); ++regime)
                    for (int32_t holes = 1; holes <= 3; ++holes)
                        for (double d : construction->GetHoleHeights(holes, regime, 0.01 * holes, 3.0, 0, road, northern))
                            for (const QString& end :
                                 construction->GetHeadTypes(holes, regime, d, 0.01 * holes, 1, true, road, northern))
                                for (size_t s = 0; s < sheets.size(); ++s) {
                                    SCOPED_TRACE(testing::Message()
                                                 << (construction->Is185() ? "185" : "general") << " northern "
                                                 << northern << " road " << int(road) << " regime " << regime
                                                 << " pipes " << holes << " D " << d << " end "
                                                 << end.toStdString() << " sheet " << sheets[s]);
                                    // A new variant for each case, so that nothing set for one
                                    // combination reaches the next.
                                    TTestGeneralVariant v(nullptr);
                                    v.SetConstruction(construction);
                                    v.Force(holes, d, 3.0);
                                    v.ForceRoadKind(road);
                                    v.SetNorthern(northern);
                                    const int32_t type = StrToHeadType(end);
                                    // Both ends get the same type; mixed pairs are not tried here.
                                    v.ForceEnds(type, type);
                                    v.EndsLength = 40.0;
                                    // An exception becomes a failure of this one case, reported
                                    // with the trace above, and the sweep goes on.
                                    try {
                                        const TCulvertSegments sections = v.LayoutSections(construction->Is185() ? 2 : int32_t(s));
                                        ASSERT_EQ(sections.size(), 1u);
                                        EXPECT_EQ(sections[0].Length, sheets[s]);
                                        EXPECT_GT(sections[0].Count, 0);
                                        // The laid-out sections go back into the variant before
                                        // its dimensions are asked for.
                                        v.ForceSegments(sections, 1);
                                        EXPECT_GT(v.GetInletHeadLength(), sheets[s]);
                                        EXPECT_GT(v.GetWallThickness(), 0);
                                        EXPECT_GT(v.GetHeadWidth(), 0);
                                        EXPECT_GT(v.GetHeadBlockCount(), 0);
                                        EXPECT_GT(v.GetAlbumCushionThickness(), 0);
                                        // The row is not read afterwards: a failed search can show
                                        // here only as an exception.
                                        TLibraryRow row(213);
                                        v.FindEndRecord(type, row, sheets[s]);
                                        if (TGofferedRoundCulvertVariant::IsBevelledEnd(type))
                                            EXPECT_GT(v.GetBevelCutLength(0), 0);
                                    } catch (const std::exception& e) {
                                        ADD_FAILURE() << e.what();
                                    }
                                    ++cases;
                                }
    }
    // Guards against lists that come back empty. One diameter and one end offered everywhere would
    // give 18 combinations of build, road, regime and pipe count per kind, 18 × 2 + 18 × 1 = 54
    // cases with the sheets.
    EXPECT_GT(cases, 200);
}
