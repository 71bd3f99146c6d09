// The round pipe without foundation on the shipped library: every combination the construction offers
// finds its rows, lays out and finds its blocks, and pipes from 1 m on find the pitching rows of every
// pitching type offered.
#include "UnfoundationFixture.h"

#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"
#include "qfc/Stream.h"

#include <gtest/gtest.h>

#include <set>

using namespace roundtest;

namespace {

// The round libraries with the test construction of the pipe without foundation.
std::unique_ptr<TCulvertConstructions> LoadUnfoundationLibrary() {
    // The factory can ignore the id it is given, since the list names a single construction. The
    // test's dynamic_cast relies on this replacement.
    return LoadRoundLibraryWith({roundguids::UnfoundationRoundCulvertConstruction},
                                [](const QUuid&) { return std::make_unique<TUnfTestConstruction>(); });
}

TEST(UnfoundationLibrary, EveryOfferedCombinationFindsItsRowsAndMarks) {
    TRoundProject project;
    project.Library = LoadUnfoundationLibrary();
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    auto* construction = dynamic_cast<TUnfTestConstruction*>(
        project.Library->FindChild(roundguids::UnfoundationRoundCulvertConstruction));
    ASSERT_NE(construction, nullptr);
    // The static_cast holds because the test construction's NewVariant makes nothing but
    // TUnfTestVariant. This one variant is reused for all combinations, so each pass has to set
    // its diameter, heads, fill and segments anew.
    auto* v = static_cast<TUnfTestVariant*>(construction->CreateVariant(culvert->GetVariants()));
    v->PitVolume = 1.0;
    v->Frost = 0.2;
    v->SectionsLength = 20.0;
    v->EndsLength = 25.0;
    // Answer stays empty: a layout that asked instead of using the option passed to it would count
    // as cancelled and come back without segments.
    TUnfTestChooser chooser;
    std::set<double> diameters;
    int combinations = 0;
    for (const double fill : {0.6, 1.0, 1.6, 3.0, 6.5, 7.5})
        for (const double q : {0.1, 0.5, 1.5, 3.0, 5.0, 8.0}) {
            culvert->SetExpense(q);
            // The offers depend on flow and fill, so some pairs of the grid may yield fewer
            // diameters than others. The sixth argument of GetHeadTypes is true for the inlet and
            // false for the outlet.
            for (const double d : construction->GetHoleHeights(1, 0, q, fill, 0, 0, false))
                for (const QString& in : construction->GetHeadTypes(1, 0, d, q, 0, true, 0, false))
                    for (const QString& out : construction->GetHeadTypes(1, 0, d, q, 0, false, 0, false)) {
                        SCOPED_TRACE(QStringLiteral("fill %1 q %2 D %3 heads %4 %5")
                                         .arg(fill)
                                         .arg(q)
                                         .arg(d)
                                         .arg(in, out)
                                         .toStdString());
                        ++combinations;
                        diameters.insert(d);
                        v->Force(d, StrToHeadType(in), StrToHeadType(out));
                        v->ForceFill(fill);
                        // An exception from a missing row or mark is turned into a failure of this
                        // combination, with the trace above naming it, and the loop goes on to the
                        // next one.
                        try {
                            const int32_t row = TUnfoundationRoundCulvertConstruction::DiameterRow(d);
                            // The check reads the MinFills entry as the pipe's outer diameter:
                            // with d = 1.0, an entry of 1.2 would demand a wall of 0.1.
                            EXPECT_NEAR(v->GetWallThickness(),
                                        (TUnfoundationRoundCulvertConstruction::MinFills[row] - d) / 2, 1e-9);
                            EXPECT_GT(v->GetFoundationDepth(), 0);
                            EXPECT_GT(v->GetInletHeadWidth(), d);
                            // 0.15 is the portal length of pipes below 1 m, so a longer head has
                            // some wing length left.
                            EXPECT_GT(v->GetOutletHeadLength(), 0.15);
                            EXPECT_GT(v->GetInletStructureHeight(), d);
                            EXPECT_GT(v->GetOutletOverallWidth(), d);
                            TArray works(8 * 17, nullptr);
                            v->FillWorksQuantities(works);
                            EXPECT_EQ(works.RowCount(), 1);
                            const TCulvertSegments sections = v->LayoutSections(2);
                            // The 0.5 m pipe is laid in 1 m links alone, while option 2 mixes two
                            // lengths for the larger ones. The limit 0.749 separates 0.5 from 0.75
                            // without comparing doubles for equality.
                            EXPECT_EQ(sections.size(), d < 0.749 ? 1u : 2u);
                            // A computed layout can hold a segment with a count of zero, whose
                            // mark is then not listed. Fixed nonzero counts make sure that both
                            // link lengths are looked up in the block table.
                            v->ForceSegments(d < 0.749
                                                 ? sections
                                                 : TCulvertSegments{{d < 1 ? 1.0 : 2.0, 2, 0}, {3.0, 1, 0}});
                            // The four text fields take 4 + 15 + 20 + 26 = 65 of the 73 bytes, and
                            // the two numbers share the other 8.
                            TArray blocks(73, nullptr);
                            blocks.SetRecStructure(QStringLiteral(
                                "(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
                            v->FillBlockSpecification(blocks);
                            // Three is the least possible: one link mark, plus a wing and a portal
                            // mark shared by two equal heads.
                            EXPECT_GE(blocks.RowCount(), 3);
                            // Below 1 m the pitching lookups do not read the library, so checking
                            // them there would prove nothing about its rows.
                            if (d >= 1.0) {
                                for (const QString& text :
                                     construction->GetPitchingTypes(1, 0, d, q, false)) {
                                    const int32_t type = StrToPitchingType(text);
                                    if (type < 0)
                                        continue;
                                    for (int32_t head : {StrToHeadType(in), StrToHeadType(out)}) {
                                        // A fresh row for each lookup keeps the bytes of an
                                        // earlier one from satisfying the size check.
                                        TLibraryRow slope;
                                        v->FindSlopePitchingRecord(slope, head, type);
                                        EXPECT_GT(slope.Size(), 20) << type;
                                        TLibraryRow channel;
                                        v->FindChannelPitchingRecord(channel, head, type);
                                        EXPECT_GT(channel.Size(), 20) << type;
                                    }
                                }
                                TLibraryRow ending(44);
                                v->GetSlopePitchingRecord(ending);
                                EXPECT_EQ(ending.Size(), 44);
                            }
                        } catch (const std::exception& e) {
                            ADD_FAILURE() << e.what();
                        }
                    }
        }
    // Without these two checks the test would pass even if the construction offered nothing. The
    // diameters are multiples of a quarter, which a double holds exactly, so the set can be
    // compared directly.
    EXPECT_EQ(diameters, (std::set<double>{0.5, 0.75, 1.0, 1.25, 1.5}));
    EXPECT_GT(combinations, 40);
}

} // namespace
