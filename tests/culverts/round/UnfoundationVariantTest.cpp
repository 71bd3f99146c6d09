// The variant of the round pipe without foundation: its lookups, head sizes and levels, the pitching of
// small pipes, the layout into links, the works quantities and the block specification, on a library
// tree whose rows hold their own offsets.
#include "StandardFixture.h"
#include "UnfoundationFixture.h"

#include "culverts/model/CulvertsMessages.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "qfc/CodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace roundtest;
using testsupport::ErrorOf;

namespace {

constexpr int32_t Columns = 17;

class UnfoundationVariantTest : public ::testing::Test {
protected:
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TUnfTestConstruction Construction;
    TUnfTestVariant* V = nullptr;

    // A variant of D over the offset tree, the inlet head normal and the outlet head raised, 5 m of fill.
    void SetUp() override {
        BuildUnfTree(Construction);
        V = static_cast<TUnfTestVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
        V->Force(1.0, 0, 1);
        V->ForceFill(5.0);
        // The column tables with no head pit; the whole pipe's test adds one.
        V->HeadPit = 0.0;
    }
    static std::vector<double> Row(const TArray& table, int32_t index, int32_t prefix = 0) {
        return RecordDoubles(table, index, Columns, prefix);
    }
    // The laid length of Sections with their joints, and the lengths they list.
    static double Laid(const TCulvertSegments& sections) {
        double laid = 0;
        for (const TCulvertSegment& s : sections)
            laid += s.Count * (std::fabs(s.Length) + 0.03);
        return laid;
    }
    static std::vector<double> Lengths(const TCulvertSegments& sections) {
        std::vector<double> lengths;
        for (const TCulvertSegment& s : sections)
            lengths.push_back(s.Length);
        return lengths;
    }
};

// ------------------------------------------------------------------------------------------- lookups

TEST_F(UnfoundationVariantTest, LinkRowByDiameterAndTheSmallerOfBothFills) {
    TLibraryRow row(117);
    // 1.0 m has a row up to 4 m of fill and one up to 6 m.
    for (const auto& [fill, marker] : {std::pair{3.0, 24.0}, {4.0009, 24.0}, {5.0, 524.0}, {10.0, 524.0}}) {
        V->ForceFill(fill);
        ASSERT_TRUE(V->FindLinkRecord(row));
        EXPECT_EQ(row.Double(24), marker) << fill;
        EXPECT_EQ(row.Size(), 117);
    }
    V->ForceFill(5.0);
    EXPECT_EQ(V->GetWallThickness(), 516.0);
    // The 0.5 m pipe under 5 m of fill takes its permissible 0.9 m.
    V->Force(0.5, 0, 0);
    ASSERT_TRUE(V->FindLinkRecord(row));
    EXPECT_EQ(row.Double(0), 0.5);
    // A hole height the construction does not build, a table without the diameter, a missing node.
    V->Force(1.2, 0, 0);
    EXPECT_EQ(ErrorOf([&] { V->FindLinkRecord(row); }), culvertsmsg::BadDiameter().toStdString());
    V->Force(1.0, 0, 0);
    Construction.FindChild(roundguids::Links)->SetTable(std::make_unique<TArray>(117, nullptr));
    EXPECT_EQ(ErrorOf([&] { V->FindLinkRecord(row); }), culvertsmsg::RecordNotFound().toStdString());
    TUnfTestConstruction bare;
    std::unique_ptr<TCulvertVariant> other = bare.CreateVariant();
    static_cast<TUnfTestVariant*>(other.get())->Force(1.0, 0, 0);
    EXPECT_EQ(ErrorOf([&] { static_cast<TUnfTestVariant*>(other.get())->FindLinkRecord(row); }),
              culvertsmsg::BadData().toStdString());
}

TEST_F(UnfoundationVariantTest, SectionRowByHeadType) {
    TLibraryRow row(145);
    ASSERT_TRUE(V->FindSectionRecord(0, row));
    EXPECT_EQ(row.Double(8), 1008.0);
    ASSERT_TRUE(V->FindSectionRecord(1, row));
    EXPECT_EQ(row.Double(8), 2008.0);
    ASSERT_TRUE(V->FindSectionRecord(5, row));
    EXPECT_EQ(row.Double(80), 2080.0);
    V->Force(1.2, 0, 0);
    EXPECT_EQ(ErrorOf([&] { V->FindSectionRecord(0, row); }), culvertsmsg::RecordNotFound().toStdString());
}

// --------------------------------------------------------------------------------- heads and levels

TEST_F(UnfoundationVariantTest, HeadSizesByDiameterAndHeadType) {
    // Normal head: setback 1.2, wall depth 0.2, bed 0.4, footing 2.0 × 1.5, wall 1.4 + cap 0.5, clear
    // width 2.2, portal 3.0, wing spread 0.6; the raised head a tenth larger.
    struct Case {
        double D;
        int32_t Head;
        double Length, Width, Depth, Portal;
    } cases[] = {
        {0.5, 0, 1.35, 3.0, 0.6, 0.15},          {0.75, 0, 1.35, 3.0, 0.6, 0.15},
        {1.0, 0, 1.56, 3.4, 0.6, 0.35},          {1.0, 1, 1.32 + 1.71, 3.74, 0.66, 0.35},
        {1.5, 1, 1.32 + 1.71, 3.74, 0.66, 0.35}, {1.25, 0, 1.56, 3.4, 0.6, 0.35},
    };
    for (const Case& c : cases) {
        V->Force(c.D, c.Head, c.Head);
        SCOPED_TRACE(testing::Message() << c.D << " " << c.Head);
        EXPECT_NEAR(V->GetHeadLengthByType(c.Head), c.Length, 1e-12);
        EXPECT_NEAR(V->GetHeadWidthByType(c.Head), c.Width, 1e-12);
        EXPECT_NEAR(V->GetHeadDepthByType(c.Head), c.Depth, 1e-12);
        EXPECT_EQ(V->GetHeadPortalLength(), c.Portal);
        EXPECT_NEAR(V->GetHeadWingLength(c.Head), c.Length - c.Portal, 1e-12);
        EXPECT_NEAR(V->GetHeadSetbackByType(c.Head), 1.2 * (c.Head ? 1.1 : 1.0), 1e-12);
    }
    // The portal narrows below 1 − 0.001.
    V->Force(0.9989, 0, 0);
    EXPECT_EQ(V->GetHeadPortalLength(), 0.15);
    V->Force(0.9991, 0, 0);
    EXPECT_EQ(V->GetHeadPortalLength(), 0.35);
}

TEST_F(UnfoundationVariantTest, EndGettersReadTheirEndsHeadRow) {
    V->Force(1.0, 0, 1);
    const std::pair<double, double> values[] = {
        {V->GetInletHeadWidth(), 3.4},       {V->GetOutletHeadWidth(), 3.74},
        {V->GetInletHeadLength(), 1.56},     {V->GetOutletHeadLength(), 3.03},
        {V->GetInletHeadSetback(), 1.2},     {V->GetOutletHeadSetback(), 1.32},
        {V->GetInletFootingLength(), 2.0},   {V->GetOutletFootingLength(), 2.2},
        {V->GetInletOverallWidth(), 3.0},    {V->GetOutletOverallWidth(), 3.3},
        {V->GetInletFootingDepth(), 1.5},    {V->GetOutletFootingDepth(), 1.65},
        {V->GetInletStructureHeight(), 1.9}, {V->GetOutletStructureHeight(), 2.09},
        {V->GetHeadWingLength(), 1.21},      {V->GetHeadSetback(), 1.2},
        {V->GetHeadSetback(1), 1.32},        {V->GetFoundationDepth(), 0.6},
        {V->GetPitchingEndMargin(), 0.35},   {V->GetJointGap(), 0.03},
    };
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_NEAR(values[i].first, values[i].second, 1e-12) << i;
    // The bottom follows the deeper bed of the two heads, whichever end it is.
    V->Channel = 100.0;
    EXPECT_NEAR(V->GetFoundationBottomLevel(), 100.0 - 0.66, 1e-12);
    V->Force(1.0, 1, 0);
    EXPECT_NEAR(V->GetFoundationBottomLevel(), 100.0 - 0.66, 1e-12);
    EXPECT_NEAR(V->GetFoundationDepth(), 0.66, 1e-12);
}

// ------------------------------------------------------------------------------------------- pitching

TEST_F(UnfoundationVariantTest, SmallPipesPitchNothing) {
    const std::pair<double, bool> enabled[] = {{0.5, false}, {0.7495, true}, {0.75, true}, {1.0, true}};
    for (const auto& [d, on] : enabled) {
        V->Force(d, 0, 0);
        EXPECT_EQ(V->IsPitchingEnabled(), on) << d;
    }
    for (double d : {0.5, 0.75}) {
        V->Force(d, 0, 0);
        for (const auto& [type, size] : {std::pair{0, 180}, {1, 204}}) {
            TLibraryRow row;
            row.SetBytes(QByteArray(3, 'x'));
            V->FindSlopePitchingRecord(row, 0, type);
            EXPECT_EQ(row.Bytes(), QByteArray(size, '\0')) << d << " " << type;
        }
        TLibraryRow other;
        other.SetBytes(QByteArray(3, 'x'));
        V->FindSlopePitchingRecord(other, 1, 3);
        EXPECT_EQ(other.Bytes(), QByteArray(3, 'x'));
        TLibraryRow ending;
        V->GetSlopePitchingRecord(ending);
        EXPECT_EQ(ending.Bytes(), QByteArray(44, '\0'));
    }
    // From 1 m on the lookups are the library's: this tree has no pitching.
    V->Force(1.0, 0, 0);
    TLibraryRow row(180);
    EXPECT_FALSE(ErrorOf([&] { V->FindSlopePitchingRecord(row, 0, 0); }).empty());
    EXPECT_FALSE(ErrorOf([&] { V->GetSlopePitchingRecord(row); }).empty());
}

// --------------------------------------------------------------------------------------------- layout

TEST_F(UnfoundationVariantTest, SmallestPipeLaysOneMetreLinksWithoutAsking) {
    TUnfTestChooser chooser;
    chooser.Answer = 1;
    V->Force(0.5, 0, 0);
    V->EndsLength = 10.0; // 10 − 2 × 1.35 = 7.3
    for (int32_t option : {-1, 1, 7}) {
        const TCulvertSegments sections = V->LayoutSections(option);
        ASSERT_EQ(sections.size(), 1u);
        EXPECT_EQ(sections[0].Length, 1.0);
        EXPECT_GT(Laid(sections), 7.33 - 0.35);
        EXPECT_LE(Laid(sections), 7.33 + 1.5);
    }
    EXPECT_EQ(chooser.Asked, 0);
}

TEST_F(UnfoundationVariantTest, OptionsByDiameter) {
    TUnfTestChooser chooser;
    V->EndsLength = 29.48; // 1 m and up: 29.48 − 2 × 1.56 = 26.36, thirteen 2 m links with their joints
    struct Case {
        double D;
        int32_t Option;
        std::vector<double> Expected;
    } cases[] = {
        {1.25, 0, {2.0}}, {1.25, 1, {3.0}}, {1.25, 2, {2.0, 3.0}},
        {0.75, 0, {1.0}}, {0.75, 1, {3.0}}, {0.75, 2, {1.0, 3.0}},
    };
    for (const Case& c : cases) {
        V->Force(c.D, 0, 0);
        chooser.Answer = c.Option;
        const TCulvertSegments sections = V->LayoutSections(-1);
        EXPECT_EQ(chooser.OneMetre, c.D == 0.75) << c.D;
        EXPECT_EQ(Lengths(sections), c.Expected) << c.D << " " << c.Option;
        const double target = 29.48 - 2 * V->GetHeadLengthByType(0) + 0.03;
        EXPECT_GT(Laid(sections), target - 0.35) << c.D << " " << c.Option;
        EXPECT_LE(Laid(sections), target + 1.5) << c.D << " " << c.Option;
        // The option given by the caller asks nothing and gives the same.
        EXPECT_EQ(V->LayoutSections(c.Option), sections);
    }
    EXPECT_EQ(chooser.Asked, 6);
    V->Force(1.25, 0, 0);
    EXPECT_EQ(V->LayoutSections(0), (TCulvertSegments{{2.0, 13, 0}}));
    EXPECT_EQ(ErrorOf([&] { V->LayoutSections(3); }), roundmsg::NoSuchLayout().toStdString());
    chooser.Answer = 3;
    EXPECT_EQ(ErrorOf([&] { V->LayoutSections(-1); }), "Данной раскладки не существует");
}

TEST_F(UnfoundationVariantTest, CancelledChoiceKeepsTheStoredLayout) {
    TUnfTestChooser chooser;
    V->Force(1.25, 0, 0);
    V->EndsLength = 29.48;
    chooser.Answer = 0;
    ASSERT_TRUE(V->ApportionLength());
    const TCulvertSegments stored = V->Segments();
    EXPECT_EQ(stored, (TCulvertSegments{{2.0, 13, 0}}));
    chooser.Answer.reset();
    EXPECT_TRUE(V->LayoutSections(-1).empty());
    EXPECT_FALSE(V->ApportionLength());
    EXPECT_EQ(V->Segments(), stored);
    // Nothing picked in the dialog: nothing laid either.
    chooser.Answer = -1;
    EXPECT_TRUE(V->LayoutSections(-1).empty());
    // Without a chooser the question counts as cancelled.
    SetCulvertLayoutChooser(roundlayout::Family, nullptr);
    EXPECT_TRUE(V->LayoutSections(-1).empty());
}

TEST_F(UnfoundationVariantTest, LayoutWithoutRoomBetweenTheHeads) {
    V->Force(1.0, 0, 1);
    V->EndsLength = 1.56 + 3.03; // no pipe between the heads
    EXPECT_EQ(ErrorOf([&] { V->LayoutSections(0); }), roundmsg::CannotComputePipeLength().toStdString());
    // A few centimetres between them lie within the range below the target: no link at all.
    V->EndsLength = 1.56 + 3.03 + 0.0001;
    EXPECT_EQ(V->LayoutSections(0), (TCulvertSegments{{2.0, 0, 0}}));
    V->EndsLength = 1.56 + 3.03 + 1.0;
    EXPECT_EQ(V->LayoutSections(0), (TCulvertSegments{{2.0, 1, 0}}));
}

TEST_F(UnfoundationVariantTest, ReconstructionLaysEachSideBeyondItsKeptPart) {
    V->Force(1.0, 0, 1); // gradient 0: the inlet head (1.56 m) on the left, the outlet (3.03 m) right
    V->SetIsReconstruction(true);
    V->Gradient = 0;
    V->InletLength = 10.0;
    V->LeftKept = 9.0; // 10 − 9 − 1.56 < 0: nothing on the left, without a message
    V->OutletLength = 12.0;
    V->RightKept = 3.0; // 12 − 3 − 3.03 = 5.97: two 3 m links
    EXPECT_EQ(V->LayoutSections(1), (TCulvertSegments{{-3.0, 0, 0}, {3.0, 2, 0}}));
    const TCulvertSegments both = V->LayoutSections(2);
    ASSERT_EQ(Lengths(both), (std::vector<double>{-2.0, -3.0, 2.0, 3.0}));
    EXPECT_EQ(both[0].Count + both[1].Count, 0);
    // A positive gradient puts the outlet head on the left.
    V->Gradient = 5;
    V->LeftKept = 10.0 - 3.03 - 3.0;
    V->RightKept = 12.0 - 1.56 - 6.03;
    EXPECT_EQ(V->LayoutSections(1), (TCulvertSegments{{-3.0, 1, 0}, {3.0, 2, 0}}));
}

// ------------------------------------------------------------------------------------ works quantities

// The expected row of a whole pipe of L m with both heads' rows (normal 1000 + b, raised 2000 + b) and
// the second 1.0 m link row (500 + b).
std::vector<double> WholeRow(double w0, double l, double frost) {
    return {w0,   frost + 3144, l * 524, 3032, l * 540, 3048, 0, 3128, l * 556,
            3112, 3016,         l * 532, 3096, l * 548, 3080, 0, 3160};
}

TEST_F(UnfoundationVariantTest, WorksQuantitiesOfAWholePipe) {
    V->SectionsLength = 10.0;
    V->SetPitWidth(1.0);
    V->PitVolume = 7.5;
    V->Frost = 0.8;
    TArray table(8 * Columns, nullptr);
    table.AddEmpty();
    V->FillWorksQuantities(table);
    ASSERT_EQ(table.RowCount(), 1);
    std::vector<double> row = Row(table, 0);
    const std::vector<double> expected = WholeRow(7.5, 10.0, 0.8);
    // Each head's pit (0.25 m³ here) is dug earth, the excavation's, not the frost column's.
    V->HeadPit = 0.25;
    V->FillWorksQuantities(table);
    const std::vector<double> dug = Row(table, 0);
    EXPECT_NEAR(dug[0], row[0] + 0.5, 1e-9);
    EXPECT_NEAR(dug[1], row[1], 1e-9);
    for (int32_t c = 0; c < Columns; ++c)
        EXPECT_NEAR(row[size_t(c)], expected[size_t(c)], 1e-9) << "w" << c;
    TArray small(8 * 16, nullptr);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(small); }), culvertsmsg::BadData().toStdString());
}

TEST_F(UnfoundationVariantTest, ExcavationFromTheGroundWithoutPitWidth) {
    V->SectionsLength = 10.0;
    V->SetPitWidth(0);
    V->Frost = 0;
    V->OutletSlopePoint = TCadPos{5, 100};
    V->InletSlopePoint = TCadPos{-5, 100};
    for (double x : {-10.0, 10.0})
        Culvert->AddEgSectionPoint(x, 102, 0); // 2 m of ground over 10 m: 20 m²
    V->Force(1.25, 0, 0);
    TArray table(8 * Columns, nullptr);
    V->FillWorksQuantities(table);
    EXPECT_NEAR(Row(table, 0)[0], 20 * 1.25 + 10 * 64, 1e-9);
}

TEST_F(UnfoundationVariantTest, ReconstructionRowsBySide) {
    V->SetIsReconstruction(true);
    V->Gradient = 0; // the inlet head (normal, 1.56 m) on the left, the outlet (raised, 3.03 m) right
    V->InletEndOffset = 10.0;
    V->LeftKept = 4.0; // Lp 4.44
    V->OutletEndOffset = 12.0;
    V->RightKept = 3.0; // Lp 5.97
    V->SetPitWidth(1.0);
    V->NewPartPit[0] = 1.5;
    V->NewPartPit[1] = 2.5;
    V->Frost = 0.8;
    TArray table(6 + 8 * Columns, nullptr);
    V->FillWorksQuantities(table);
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(SideName(table, 0), QStringLiteral("Левая "));
    EXPECT_EQ(SideName(table, 1), QStringLiteral("Правая"));
    EXPECT_EQ(SideName(table, 2), QStringLiteral("Всего "));
    auto sideRow = [](double w0, double l, double base, double frost) {
        return std::vector<double>{w0,        frost + base + 72, l * 524,   base + 16, l * 540,  base + 24,
                                   0,         base + 64,         l * 556,   base + 56, base + 8, l * 532,
                                   base + 48, l * 548,           base + 40, 0,         base + 80};
    };
    const std::vector<double> left = sideRow(1.5, 4.44, 1000, 0.4);
    const std::vector<double> right = sideRow(2.5, 5.97, 2000, 0.4);
    for (int32_t c = 0; c < Columns; ++c) {
        EXPECT_NEAR(Row(table, 0, 6)[size_t(c)], left[size_t(c)], 1e-9) << "left w" << c;
        EXPECT_NEAR(Row(table, 1, 6)[size_t(c)], right[size_t(c)], 1e-9) << "right w" << c;
        EXPECT_NEAR(Row(table, 2, 6)[size_t(c)], left[size_t(c)] + right[size_t(c)], 1e-9) << "total w" << c;
    }

    // The right side keeps its wing walls (the portal block in place): no head values there. The whole
    // left pipe kept: no length values on the left.
    TDismantledHeadBlock portal;
    SetPrecastBlockSizeText(portal.Bytes, QStringLiteral("100х170"));
    V->SetRightPortalRecord(portal);
    ASSERT_GE(V->GetRightPortalBlockLength(), 0.001);
    V->LeftKept = 10.0;
    V->FillWorksQuantities(table);
    const std::vector<double> keptLeft = Row(table, 0, 6);
    const std::vector<double> keptRight = Row(table, 1, 6);
    for (int32_t c : {1, 3, 5, 7, 9, 10, 12, 14, 16}) {
        EXPECT_EQ(keptRight[size_t(c)], 0.0) << c;
        EXPECT_NEAR(keptLeft[size_t(c)], left[size_t(c)], 1e-9) << c;
    }
    for (int32_t c : {0, 2, 4, 8, 11, 13}) {
        EXPECT_EQ(keptLeft[size_t(c)], 0.0) << c;
        EXPECT_NEAR(keptRight[size_t(c)], right[size_t(c)], 1e-9) << c;
    }
    // Dismantled after all: the head counts again. A positive gradient swaps the heads' rows.
    V->SetDismantleRightPortal(true);
    V->Gradient = 3;
    V->FillWorksQuantities(table);
    EXPECT_NEAR(Row(table, 0, 6)[3], 2016, 1e-9);
    EXPECT_NEAR(Row(table, 1, 6)[3], 1016, 1e-9);
}

TEST_F(UnfoundationVariantTest, ReconstructionExcavationFromTheGroundWithoutPitWidth) {
    V->SetIsReconstruction(true);
    V->Gradient = 0;
    V->SetPitWidth(0);
    V->Frost = 0;
    V->InletEndOffset = 10.0;
    V->LeftKept = 4.0; // Lp 4.44
    V->OutletEndOffset = 12.0;
    V->RightKept = 3.0; // Lp 5.97
    V->LeftKeptEnd = TCadPos{-2, 100};
    V->InletSlopePoint = TCadPos{-8, 100};
    V->OutletSlopePoint = TCadPos{4, 100};
    V->RightKeptEnd = TCadPos{1, 100};
    for (double x : {-10.0, 10.0})
        Culvert->AddEgSectionPoint(x, 102, 0);
    TArray table(6 + 8 * Columns, nullptr);
    V->FillWorksQuantities(table);
    EXPECT_NEAR(Row(table, 0, 6)[0], 4.44 * 564 + 1.0 * 12, 1e-9);
    EXPECT_NEAR(Row(table, 1, 6)[0], 5.97 * 564 + 1.0 * 6, 1e-9);
}

// ------------------------------------------------------------------------------- block specification

TEST_F(UnfoundationVariantTest, BlockSpecificationOfLinksAndHeads) {
    V->ForceSegments({{1.0, 2, 0}, {2.0, 3, 0}, {3.0, 1, 0}, {2.0, 1, 0}});
    V->Force(1.0, 0, 0); // two normal heads: their marks merge
    auto table = BlockTable();
    V->FillBlockSpecification(*table);
    EXPECT_EQ(Blocks(*table), (std::vector<std::pair<QString, int32_t>>{
                                  {"OG-N", 4}, {"PS-N", 2}, {"ZK1", 2}, {"ZK2", 4}, {"ZK3", 1}}));
    // A raised inlet head adds its link.
    V->Force(1.0, 1, 0);
    V->ForceSegments({{3.0, 5, 0}, {2.0, 0, 0}});
    V->FillBlockSpecification(*table);
    EXPECT_EQ(Blocks(*table),
              (std::vector<std::pair<QString, int32_t>>{
                  {"OG-N", 2}, {"OG-R", 2}, {"PS-N", 1}, {"PS-R", 1}, {"ZK3", 5}, {"ZV-R", 1}}));
}

TEST_F(UnfoundationVariantTest, BlockSpecificationOfAReconstructionLeavesKeptBlocksOut) {
    V->Force(1.0, 1, 0);
    V->SetIsReconstruction(true);
    V->Gradient = 0; // the inlet (raised) on the left, the outlet (normal) on the right
    V->ForceSegments({{-3.0, 1, 0}, {-2.0, 0, 0}, {3.0, 2, 0}, {2.0, 1, 0}});
    TDismantledHeadBlock block;
    SetPrecastBlockSizeText(block.Bytes, QStringLiteral("100х250"));
    V->SetLeftWingRecord(block);    // the left head stays: no portal and head link on the left
    V->SetRightPortalRecord(block); // the right wing walls stay: no wing blocks on the right
    auto table = BlockTable();
    V->FillBlockSpecification(*table);
    EXPECT_EQ(Blocks(*table),
              (std::vector<std::pair<QString, int32_t>>{{"OG-R", 2}, {"PS-N", 1}, {"ZK2", 1}, {"ZK3", 3}}));
    // Both dismantled: every block again.
    V->SetDismantleLeftWing(true);
    V->SetDismantleRightPortal(true);
    V->FillBlockSpecification(*table);
    EXPECT_EQ(Blocks(*table),
              (std::vector<std::pair<QString, int32_t>>{
                  {"OG-N", 2}, {"OG-R", 2}, {"PS-N", 1}, {"PS-R", 1}, {"ZK2", 1}, {"ZK3", 3}, {"ZV-R", 1}}));
}

TEST_F(UnfoundationVariantTest, AFailingFillLeavesItsTableEmpty) {
    V->ForceSegments({{2.0, 3, 0}});
    // A block table without the heads' marks: the links' rows do not stay behind.
    TPrecastBlock only;
    std::memset(only.Bytes, ' ', sizeof only.Bytes);
    SetPrecastBlockMark(only.Bytes, UnfLinkMark(2));
    auto blocks = std::make_unique<TArray>(65, nullptr);
    blocks->Add(only.Bytes);
    Construction.FindChild(roundguids::Blocks)->SetTable(std::move(blocks));
    auto table = BlockTable();
    EXPECT_EQ(ErrorOf([&] { V->FillBlockSpecification(*table); }), culvertsmsg::BadBlockMark().toStdString());
    EXPECT_EQ(table->RowCount(), 0);
    // The outlet head's section row missing: no works-quantities row stays.
    Construction.FindChild(roundguids::Pipes)
        ->FindChild(roundguids::RaisedHeads)
        ->SetTable(std::make_unique<TArray>(145, nullptr));
    TArray works(8 * Columns, nullptr);
    works.AddEmpty();
    V->SetPitWidth(1.0);
    V->PitVolume = 1.0;
    V->SectionsLength = 6.0;
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(works); }), culvertsmsg::RecordNotFound().toStdString());
    EXPECT_EQ(works.RowCount(), 0);
}

} // namespace
