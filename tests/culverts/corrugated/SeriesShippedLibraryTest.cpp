// The corrugated constructions of series 187 and 114 over the installation's library the build compiles: for
// each series, build, road kind, pipe count, offered diameter, offered end type (on clay soils, where all are
// offered) and, for series 114, corrugation profile, the variant finds its link, bed, sheet, fittings and
// head rows, the element marks they name are in the construction's block table.
#include "SeriesFixture.h"
#include "culverts/families/CulvertFamilies.h"
#include "qfc/Stream.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace gofferedtest;

namespace {

// Every row and mark of one variant; the failures as the test's.
void CheckRowsAndMarks(TGofferedSeriesRoundCulvertVariant& v, int32_t type) {
    // The row sizes and mark offsets differ between the two series, so they come from the variant
    // rather than from constants here.
    const auto& at = v.Offsets();
    TLibraryRow row(12), block(TCustomGofferedRoundCulvertVariant::BlockRowSize);
    v.FindLinkRecord(type, row);
    EXPECT_GT(row.Metres(12), 0);
    v.FindBedRecord(row);
    EXPECT_GT(row.Metres(12), 0);
    TLibraryRow sheet(at.SheetSize);
    v.FindSheetRecord(type, sheet);
    // These are the marks of the middle link, the joint and the end link. Each must name an
    // element of the block table, or the specification could not look it up.
    for (int32_t mark : {at.SheetMiddle, at.SheetJoint, at.SheetEnd})
        v.CheckBlockMark(TGofferedSeriesRoundCulvertVariant::MarkAt(sheet, mark), block);
    TLibraryRow fittings(TGofferedSeriesRoundCulvertVariant::FittingsRowSize);
    v.FindFittingsRecord(fittings);
    // The fittings row holds five pairs of 19 bytes, a 15-byte mark followed by an int32 count, at
    // 12, 31, 50, 69 and 88. The first pair must be there; a later one is checked only when its
    // count is above zero. For the pair at 69 the count is read at 84.
    for (int32_t pair = 12; pair <= 88; pair += 19)
        if (pair == 12 || fittings.Int32(pair + 15) > 0)
            v.CheckBlockMark(TGofferedSeriesRoundCulvertVariant::MarkAt(fittings, pair), block);
    EXPECT_GT(v.GetWallThickness(), 0);
    // The bed depth is the wall thickness plus the cushion, so it exceeds the wall only if a real
    // cushion was read from the head row.
    EXPECT_GT(v.GetBedDepth(type), v.GetWallThickness());
    EXPECT_GT(v.GetHeadWidth(), 0);
    EXPECT_GT(v.GetCushionThickness(), 0);
    EXPECT_GT(v.GetHeadBlockCount(), 0);
    EXPECT_GT(v.GetInletFootingLength(), 0);
}

} // namespace

TEST(GofferedSeriesShippedLibrary, EveryOfferedPipeFindsItsRowsAndMarks) {
    std::unique_ptr<TCulvertConstructions> library = familytest::LoadShippedLibrary();
    ASSERT_NE(library, nullptr);
    auto* c187 = dynamic_cast<TGofferedRoundCulvertConstruction187*>(
        library->FindChild(culvertguids::GofferedRoundCulvertConstruction187));
    auto* c114 = dynamic_cast<TGofferedRoundCulvertConstruction114*>(
        library->FindChild(culvertguids::GofferedRoundCulvertConstruction114));
    ASSERT_NE(c187, nullptr);
    ASSERT_NE(c114, nullptr);
    int32_t cases = 0;
    // Both series are walked through their common base class; comparing the pointer with c114
    // tells which one is at hand.
    for (TCustomGofferedRoundCulvertConstruction* c :
         {static_cast<TCustomGofferedRoundCulvertConstruction*>(c187),
          static_cast<TCustomGofferedRoundCulvertConstruction*>(c114)}) {
        const bool is114 = c == c114;
        for (bool northern : {false, true})
            for (uint8_t road : {uint8_t(0), uint8_t(1)}) {
                if (is114 && road == 1)
                    continue; // series 114 is for roads only
                for (int32_t holes = 1; holes <= 3; ++holes)
                    for (int32_t k = 0; k < c->GetDiameterCount(road, northern); ++k) {
                        const double d = c->GetDiameter(k, road, northern);
                        // The sheet row is chosen by the fill, so the largest fill allowed for the
                        // diameter is tried, but never less than 1 m.
                        const double fill = std::max(c->GetMaxFillHeight(0, road, d), 1.0);
                        // Profile 0 stands for series 187, which has no profiles, and for series
                        // 114 below 1 m. From 1 m up series 114 is tried with 1, 2 and 3; the
                        // 0.999 keeps a diameter stored slightly under 1 m on that side.
                        std::vector<uint8_t> profiles = {0};
                        if (is114 && d > 0.999)
                            profiles = {1, 2, 3};
                        for (const QString& end : c->GetHeadTypes(holes, 0, d, 0.01, 1, true, road, northern))
                            for (uint8_t profile : profiles) {
                                const int32_t type = StrToHeadType(end);
                                // The checks themselves don't say which pipe they ran for, so the
                                // trace adds the whole combination to each failure.
                                SCOPED_TRACE(testing::Message()
                                             << (is114 ? "114" : "187") << " northern " << northern
                                             << " road " << int(road) << " pipes " << holes << " D " << d
                                             << " end " << type << " profile " << int(profile));
                                // A new variant for each combination keeps the settings of the
                                // previous one from leaking into the lookups.
                                std::unique_ptr<TCulvertVariant> made = c->CreateVariant();
                                auto& v = dynamic_cast<TGofferedSeriesRoundCulvertVariant&>(*made);
                                v.SetNorthern(northern);
                                v.SetRoadKind(road);
                                v.SetHoleCount(holes);
                                v.SetHoleHeight(d);
                                v.SetFillHeight(fill);
                                v.SetInletHeadType(type);
                                v.SetOutletHeadType(type);
                                // Setting the diameter applies the profile rule of series 114,
                                // which may change the profile, so the profile under test is set
                                // after it.
                                if (auto* v114 = dynamic_cast<TGofferedRoundCulvertVariant114*>(&v))
                                    v114->SetProfile(profile);
                                // A diameter that is not taken leaves the old one in place, and
                                // the checks would then pass or fail for another pipe.
                                ASSERT_EQ(v.HoleHeight(), d);
                                try {
                                    CheckRowsAndMarks(v, type);
                                } catch (const std::exception& e) {
                                    // A lookup that finds nothing throws. Turning that into a
                                    // failure here lets the remaining combinations run, so one run
                                    // lists all the gaps.
                                    ADD_FAILURE() << e.what();
                                }
                                ++cases;
                            }
                    }
            }
    }
    // If the library offered few or no diameters or ends, the loops would hardly run and the test
    // would pass without checking much; the count guards against that.
    EXPECT_GT(cases, 300);
}
