// The standard round pipe variant: its lookups and head sizes, the layout into sections, the templates,
// the works quantities and the block specification, on library trees whose rows hold their own offsets.
#include "StandardFixture.h"

#include "culverts/model/CulvertsMessages.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "qfc/CodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <string>

using namespace roundtest;
using testsupport::ErrorOf;

namespace {

class StandardVariantTest : public ::testing::Test {
protected:
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    std::unique_ptr<TStdTestConstruction> Construction;
    TStdTestVariant* V = nullptr;

    // A variant of a construction of Guid over the offset tree: Basis, one line of 1.0 m, the inlet head
    // normal and the outlet head raised, 5 m of fill.
    TStdTestVariant* Make(const QUuid& guid, int32_t basis, const TOffsetTree& tree = {}, int32_t holes = 1) {
        Construction = std::make_unique<TStdTestConstruction>(guid);
        BuildOffsetTree(*Construction, tree);
        V = static_cast<TStdTestVariant*>(Construction->CreateVariant(Culvert->GetVariants()));
        V->Force(basis, holes, 1.0, 0, guid == roundguids::RoundCulvertConstructionRailway ? 1 : 1);
        V->ForceFill(5.0);
        return V;
    }
    static std::vector<double> Row(const TArray& table, int32_t index, int32_t columns, int32_t prefix = 0) {
        return RecordDoubles(table, index, columns, prefix);
    }
};

// ------------------------------------------------------------------------------------------- getters

TEST_F(StandardVariantTest, FoundationDepthByKindTypeAndLines) {
    struct Case {
        QUuid Guid;
        int32_t Basis;
        int32_t Holes;
        double Extra;
    } cases[] = {
        {roundguids::RoundCulvertConstruction, 0, 1, 0.11},
        {roundguids::RoundCulvertConstruction, 1, 2, 0.31},
        {roundguids::RoundCulvertConstructionRailway, 3, 1, 0.81},
        {roundguids::RoundCulvertConstructionRailway, 3, 3, 0.81},
        {roundguids::RoundCulvertConstruction, 3, 1, 0.41},
        {roundguids::RoundCulvertConstruction, 3, 3, 0.71},
        {roundguids::RoundCulvertConstruction2175, 3, 2, 0.71},
        {roundguids::RoundCulvertConstruction, 2, 1, -20.0}, // not offered: no depth
    };
    for (const Case& c : cases) {
        Make(c.Guid, c.Basis, {}, c.Holes);
        // The offset tree's wall t is 20.
        EXPECT_NEAR(V->GetFoundationDepth(), 20.0 + c.Extra, 1e-12) << c.Basis << " " << c.Holes;
    }
}

TEST_F(StandardVariantTest, HeadSizesReadTheirEndsRecords) {
    Make(roundguids::RoundCulvertConstruction, 1, {}, 2);
    // Inlet normal (k 1.0), outlet raised (k 1.1).
    EXPECT_NEAR(V->GetInletHeadWidth(), 2 * 0.6 + 2.2, 1e-12);
    EXPECT_NEAR(V->GetOutletHeadWidth(), 1.1 * (2 * 0.6 + 2.2), 1e-12);
    EXPECT_NEAR(V->GetInletHeadLength(), 0.9 + 1.73, 1e-12);
    EXPECT_NEAR(V->GetOutletHeadLength(), 0.99 + 1.73, 1e-12);
    EXPECT_NEAR(V->GetInletHeadSetback(), 0.9, 1e-12);
    EXPECT_NEAR(V->GetOutletHeadSetback(), 0.99, 1e-12);
    EXPECT_NEAR(V->GetHeadWingLength(), 0.93, 1e-12);
    EXPECT_NEAR(V->GetHeadWingLength(1), 1.02, 1e-12);
    EXPECT_NEAR(V->GetHeadSetback(), 0.9, 1e-12);
    EXPECT_NEAR(V->GetHeadSetback(1), 0.99, 1e-12);
    EXPECT_EQ(V->GetHeadPortalLength(), 1.7);
    EXPECT_EQ(V->GetJointGap(), 0.03);
    EXPECT_NEAR(V->GetInletFootingLength(), 2.0, 1e-12);
    EXPECT_NEAR(V->GetOutletFootingLength(), 2.2, 1e-12);
    EXPECT_NEAR(V->GetInletFootingDepth(), 1.5, 1e-12);
    EXPECT_NEAR(V->GetOutletFootingDepth(), 1.65, 1e-12);
    // 2 t + (n − 1) spacing + mouth + 0.02, t = 20.
    EXPECT_NEAR(V->GetInletOverallWidth(), 40 + 1.3 + 1.0 + 0.02, 1e-12);
    EXPECT_NEAR(V->GetOutletOverallWidth(), 40 + 1.43 + 1.1 + 0.02, 1e-12);
    EXPECT_NEAR(V->GetInletStructureHeight(), 1.9, 1e-12);
    EXPECT_NEAR(V->GetOutletStructureHeight(), 2.09, 1e-12);
    EXPECT_EQ(V->GetWallThickness(), 20.0);
    // The head link's wall from the inlet head's pipe row (normal heads: 1000 + 12).
    EXPECT_EQ(V->GetPipeRecordDimension(), 1012.0);
    V->Force(1, 2, 1.0, 1, 1);
    EXPECT_EQ(V->GetPipeRecordDimension(), 2012.0);
}

TEST_F(StandardVariantTest, RailwayPipeRowWhateverTheHeadAndMissingRows) {
    Make(roundguids::RoundCulvertConstructionRailway, 1);
    V->Force(1, 1, 1.0, 0, 0);
    EXPECT_EQ(V->GetPipeRecordDimension(), 3012.0);
    const std::string notFound = culvertsmsg::RecordNotFound().toStdString();
    V->Force(1, 1, 1.25, 0, 0);
    EXPECT_EQ(ErrorOf([&] { V->GetPipeRecordDimension(); }), notFound);
    EXPECT_EQ(ErrorOf([&] { V->GetWallThickness(); }), notFound);
    V->Force(1, 1, 1.2, 0, 0); // no such diameter in the tables
    EXPECT_EQ(ErrorOf([&] { V->GetWallThickness(); }), culvertsmsg::BadDiameter().toStdString());
    // The link row carries the fill capped at the construction's limit (7 m for 1.0 m on type 3).
    Make(roundguids::RoundCulvertConstruction, 3);
    V->ForceFill(25.0);
    EXPECT_EQ(V->GetWallThickness(), 20.0);
}

TEST_F(StandardVariantTest, BindsOnlyItsOwnConstruction) {
    Make(roundguids::RoundCulvertConstruction, 1);
    TRoundTestConstruction other(roundguids::RoundCulvertConstruction);
    EXPECT_EQ(ErrorOf([&] { V->SetConstruction(&other); }), culvertsmsg::BadObject().toStdString());
    EXPECT_EQ(V->Construction(), Construction.get());
    V->SetConstruction(nullptr);
    EXPECT_EQ(V->Construction(), nullptr);
}

// -------------------------------------------------------------------------------------------- layout

TEST_F(StandardVariantTest, LayoutWithoutFoundationAsksNothing) {
    TTestChooser chooser;
    chooser.Answer = TRoundSectionChoice{false, true, true};
    Make(roundguids::RoundCulvertConstruction, 0);
    V->Force(0, 1, 1.0, 0, 0);
    V->EndsLength = 20.0; // L = 20 − 2 × 2.63 = 14.74: five 3 m sections
    EXPECT_EQ(V->LayoutSections(-1), (TCulvertSegments{{3.0, 5, 0}}));
    EXPECT_EQ(chooser.Asked, 0);
}

TEST_F(StandardVariantTest, LayoutOfTheChosenLengths) {
    TTestChooser chooser;
    Make(roundguids::RoundCulvertConstruction, 1);
    V->Force(1, 1, 1.0, 0, 0);
    V->EndsLength = 20.0;
    chooser.Answer = TRoundSectionChoice{true, true, true};
    const TCulvertSegments all = V->LayoutSections(-1);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Length, 3.0);
    EXPECT_EQ(all[1].Length, 4.01);
    EXPECT_EQ(all[2].Length, 5.01);
    double laid = -0.03;
    int zeros = 0;
    for (const TCulvertSegment& s : all) {
        laid += s.Count * (s.Length + 0.03);
        zeros += s.Count == 0;
    }
    EXPECT_GE(zeros, 1); // counts of 0 are kept
    EXPECT_GT(laid, 14.74 - 0.35);
    EXPECT_LE(laid, 14.74 + 1.5);
    // An option given by the caller asks nothing: 2 is 4.01 m only.
    EXPECT_EQ(V->LayoutSections(1).size(), 1u);
    EXPECT_EQ(V->LayoutSections(1)[0].Length, 4.01);
    EXPECT_EQ(chooser.Asked, 1);
}

TEST_F(StandardVariantTest, CancelledOrEmptyChoiceKeepsTheStoredLayout) {
    TTestChooser chooser;
    Make(roundguids::RoundCulvertConstruction, 3);
    V->Force(3, 1, 1.0, 0, 0);
    V->EndsLength = 20.0;
    chooser.Answer = TRoundSectionChoice{true, false, false};
    ASSERT_TRUE(V->ApportionLength());
    const TCulvertSegments stored = V->Segments();
    EXPECT_EQ(stored, (TCulvertSegments{{3.0, 5, 0}}));
    for (const std::optional<TRoundSectionChoice>& answer :
         {std::optional<TRoundSectionChoice>(), std::optional<TRoundSectionChoice>(TRoundSectionChoice{})}) {
        chooser.Answer = answer;
        EXPECT_TRUE(V->LayoutSections(-1).empty());
        EXPECT_FALSE(V->ApportionLength());
        EXPECT_EQ(V->Segments(), stored);
        EXPECT_EQ(V->CalcState(), 1);
    }
    // Without a chooser the question counts as cancelled.
    SetCulvertLayoutChooser(roundlayout::Family, nullptr);
    EXPECT_TRUE(V->LayoutSections(-1).empty());
}

TEST_F(StandardVariantTest, LayoutWithoutRoomBetweenTheHeads) {
    Make(roundguids::RoundCulvertConstruction, 0);
    V->Force(0, 1, 1.0, 0, 0);
    V->EndsLength = 5.0; // 5.0 − 2 × (0.9 + 1.73) < 0
    EXPECT_EQ(ErrorOf([&] { V->LayoutSections(0); }), roundmsg::CannotComputePipeLength().toStdString());
    V->EndsLength = 5.26;
    EXPECT_EQ(ErrorOf([&] { V->LayoutSections(0); }), roundmsg::CannotComputePipeLength().toStdString());
}

TEST_F(StandardVariantTest, ReconstructionLaysEachSideBeyondItsKeptPart) {
    Make(roundguids::RoundCulvertConstruction, 1);
    V->Force(1, 1, 1.0, 0, 1); // left: the inlet head (gradient 0), 2.63 m; right: the outlet head, 2.72 m
    V->SetIsReconstruction(true);
    V->Gradient = 0;
    V->InletLength = 10.0;
    V->LeftKept = 8.0; // 10 − 8 − 2.63 < 0: nothing on the left
    V->OutletLength = 12.0;
    V->RightKept = 3.0;                                     // 12 − 3 − 2.72 = 6.28: two 3 m sections
    const TCulvertSegments sections = V->LayoutSections(2); // 3 m and 4.01 m
    EXPECT_EQ(sections, (TCulvertSegments{{-3.0, 0, 0}, {-4.01, 0, 0}, {3.0, 2, 0}, {4.01, 0, 0}}));
    // A positive gradient puts the outlet head on the left.
    V->Gradient = 5;
    V->LeftKept = 10.0 - 2.72 - 3.0;
    const TCulvertSegments swapped = V->LayoutSections(0);
    EXPECT_EQ(swapped, (TCulvertSegments{{-3.0, 1, 0}, {3.0, 2, 0}}));
}

// ------------------------------------------------------------------------------------ works quantities

// A column as the tables give it: "X" the excavation, "F<b>" the frost deepening (H[b], the pits of the
// head footings, going to the excavation), "Lb<b>", "La<b>", "Ls<b>", "Nj<b>" a length times L[b],
// "H<b>" a head value, "0".
struct TLengths {
    double Ls, La, Lb, Nj, Excavation, Frost;
};
double Expected(const QString& column, const TLengths& l, const std::function<double(int)>& h) {
    auto number = [&](int from) { return column.mid(from).toInt(); };
    if (column == QLatin1String("0"))
        return 0;
    if (column == QLatin1String("X"))
        return l.Excavation;
    if (column.startsWith(QLatin1String("Lb")))
        return l.Lb * number(2);
    if (column.startsWith(QLatin1String("La")))
        return l.La * number(2);
    if (column.startsWith(QLatin1String("Ls")))
        return l.Ls * number(2);
    if (column.startsWith(QLatin1String("Nj")))
        return l.Nj * number(2);
    if (column.startsWith(QLatin1String("F")))
        return l.Frost;
    if (column.startsWith(QLatin1String("H")))
        return h(number(1));
    ADD_FAILURE() << column.toStdString();
    return 0;
}

struct TKindCase {
    QUuid Guid;
    int32_t Basis;
    const char* Columns;
};
// The railway kind on type 1 lists the cast footing under its head blocks (H172) as the cast head
// foundation, the normal and 2175 kinds on types 0 and 1 the cast footing under their heads (H140, H220)
// and the precast block ФБО the heads stand on (H228) as the precast head foundation.
const TKindCase KindCases[] = {
    {roundguids::RoundCulvertConstructionRailway, 1,
     "X F108 Lb28 La132 H148 0 H172 H76 Ls148 H180 Ls156 H132 H140 Ls124 H124 H156 H20 H44 H164 Ls52 H100 Ls60 "
     "Ls180 H116"},
    {roundguids::RoundCulvertConstructionRailway, 3,
     "X F196 Lb28 0 0 Ls204 H236 H76 Ls212 H252 Ls220 H220 H228 Ls196 H212 H260 H20 H44 H244 Ls52 H100 Ls60 "
     "Ls244 H204"},
    {roundguids::RoundCulvertConstruction, 0,
     "X F100 Lb28 0 H228 0 H140 H60 Ls100 H164 0 0 0 H116 Ls92 H124 H132 H20 H44 Ls84 H156 Ls60 0 Ls52 H68 0 0 0 0 "
     "0 H108"},
    {roundguids::RoundCulvertConstruction, 1,
     "X F180 Lb28 La132 H228 0 H220 H60 Ls148 H268 Ls156 H252 Ls124 H196 0 H204 H212 H20 H44 Ls116 H260 Ls60 0 "
     "Ls52 H68 0 0 0 0 Ls180 H188"},
    {roundguids::RoundCulvertConstruction, 3,
     "X F284 Lb28 0 0 Ls204 H316 H60 Ls212 H340 Ls220 H324 Ls196 H300 0 H308 H276 H20 H44 Ls188 H332 Ls60 0 "
     "Ls52 H68 0 0 0 0 Ls244 H292"},
    {roundguids::RoundCulvertConstruction2175, 0,
     "X F100 Lb28 0 H228 0 H140 H60 Ls100 H164 0 0 0 H116 Ls92 H124 H132 H20 H44 Ls84 H156 Ls52 H68 Nj60 H76 Nj68 "
     "H84 Nj76 H92 0 H108"},
    {roundguids::RoundCulvertConstruction2175, 1,
     "X F180 Lb28 La132 H228 0 H220 H60 Ls148 H268 Ls156 H252 Ls124 H196 0 H204 H212 H20 H44 Ls116 H260 Ls52 "
     "H68 "
     "Nj60 H76 Nj68 H84 Nj76 H92 Ls180 H188"},
    {roundguids::RoundCulvertConstruction2175, 3,
     "X F284 Lb28 0 0 Ls204 H316 H60 Ls212 H340 Ls220 H324 Ls196 H300 0 H308 H276 H20 H44 Ls188 H332 Ls52 "
     "H68 "
     "Nj60 H76 Nj68 H84 Nj76 H92 Ls244 H292"},
};

TEST_F(StandardVariantTest, WorksQuantitiesOfEveryKindAndFoundation) {
    for (const TKindCase& c : KindCases) {
        SCOPED_TRACE(c.Guid.toString().toStdString() + " type " + std::to_string(c.Basis));
        Make(c.Guid, c.Basis);
        const bool rail = c.Guid == roundguids::RoundCulvertConstructionRailway;
        V->Force(c.Basis, 1, 1.0, 0, 1);
        V->ForceSegments({{3.0, 5, 0}, {4.01, 2, 0}});
        V->PitVolume = 7.0;
        V->Frost = 0.5;
        const QStringList columns = QString::fromLatin1(c.Columns).split(QLatin1Char(' '));
        ASSERT_EQ(columns.size(), rail ? 24 : 31);
        TArray table(8 * int32_t(columns.size()), nullptr);
        V->FillWorksQuantities(table);
        ASSERT_EQ(table.RowCount(), 1);
        // 5 × 3 m + 2 × 4.01 m: N 7, Ls 23.2, La 23.02, Lb 23.0, Nj 8.
        TLengths l{23.2, 23.02, 23.0, 8, 7.0, 0.5};
        // H over both heads: the normal inlet's row (1000 + b) and the raised outlet's (2000 + b); the
        // railway rows (3000 + b) whatever the head.
        auto h = [&](int b) { return rail ? 2 * (3000.0 + b) : (1000.0 + b) + (2000.0 + b); };
        // The excavation: the pit's 7 m³ and both heads' footing pits, the heads' field of the frost column.
        l.Excavation += h(columns[1].mid(1).toInt());
        const std::vector<double> values = Row(table, 0, int32_t(columns.size()));
        for (int32_t k = 0; k < columns.size(); ++k)
            EXPECT_NEAR(values[size_t(k)], Expected(columns[k], l, h), 1e-9)
                << "column " << k + 1 << " " << columns[k].toStdString();
    }
}

TEST_F(StandardVariantTest, FoundationTypeOutsideTheKindGivesZeros) {
    Make(roundguids::RoundCulvertConstructionRailway, 0);
    V->Force(0, 1, 1.0, 1, 1);
    V->ForceSegments({{3.0, 2, 0}});
    V->PitVolume = 7.0;
    TArray table(8 * 24, nullptr);
    V->FillWorksQuantities(table);
    ASSERT_EQ(table.RowCount(), 1);
    for (double v : Row(table, 0, 24))
        EXPECT_EQ(v, 0.0);
    TArray small(8 * 23, nullptr);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(small); }), culvertsmsg::BadData().toStdString());
}

TEST_F(StandardVariantTest, ExcavationFromTheGroundWithoutPitWidth) {
    Make(roundguids::RoundCulvertConstruction, 1);
    V->Force(1, 1, 1.0, 0, 1);
    V->ForceSegments({{3.0, 2, 0}}); // Ls 6.03
    V->SetPitWidth(0);
    V->Frost = 0;
    V->InletSlopePoint = TCadPos{-5, 100};
    V->OutletSlopePoint = TCadPos{5, 100};
    for (double x : {-10.0, 10.0})
        Culvert->AddEgSectionPoint(x, 102, 0); // 2 m of ground over 10 m: 20 m²
    TArray table(8 * 31, nullptr);
    V->FillWorksQuantities(table);
    // The ground is dug as wide as the inlet head row's foundation under the one line (2.1 m), as the
    // links' excavation below the tray is, not one diameter wide; the heads' footing pits (the normal
    // inlet's row 1000 + 180, the raised outlet's 2000 + 180) are dug too. No pit digs the ground under the
    // heads, so each head's pit is dug from the tray as well, over the head link and its joint (1.73 m),
    // down to its footing depth FD (1.5 and 1.65 m; the tree's foundation lies deeper), the rows holding no
    // pit bottom width, its 1:1 sides from nothing at FD: 1.73 ∫ 2 (FD − z) dz = 1.73 FD².
    EXPECT_NEAR(Row(table, 0, 1)[0], 20 * 2.1 + 6.03 * 172 + 1180 + 2180 + 1.73 * (1.5 * 1.5 + 1.65 * 1.65), 1e-9);
}

TEST_F(StandardVariantTest, ReconstructionRowsBySide) {
    Make(roundguids::RoundCulvertConstruction, 1);
    V->Force(1, 1, 1.0, 0, 1);
    V->SetIsReconstruction(true);
    V->Gradient = 0; // the inlet head (normal, 2.63 m) on the left, the outlet (raised, 2.72 m) on the right
    V->InletEndOffset = 10.0;
    V->LeftKept = 4.0; // Lx 3.37
    V->OutletEndOffset = 12.0;
    V->RightKept = 3.0; // Lx 6.28
    V->NewPartPit[0] = 1.5;
    V->NewPartPit[1] = 2.5;
    V->Frost = 0.8;
    V->ForceSegments({{-3.0, 1, 0}, {-4.01, 0, 0}, {3.0, 0, 0}, {4.01, 1, 0}});
    TArray table(6 + 8 * 31, nullptr);
    V->FillWorksQuantities(table);
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(SideName(table, 0), QStringLiteral("Левая "));
    EXPECT_EQ(SideName(table, 1), QStringLiteral("Правая"));
    EXPECT_EQ(SideName(table, 2), QStringLiteral("Всего "));
    const std::vector<double> left = Row(table, 0, 31, 6);
    const std::vector<double> right = Row(table, 1, 31, 6);
    const std::vector<double> total = Row(table, 2, 31, 6);
    // Left: one 3 m section: La 3.34, Lb 3.34, Nj 0; the normal head's row, its footing's pit dug with the
    // side's pit, the frost column half the frost deepening.
    EXPECT_NEAR(left[0], 1.5 + 1180, 1e-9);
    EXPECT_NEAR(left[1], 0.4, 1e-9);
    EXPECT_NEAR(left[2], 3.34 * 28, 1e-9);
    EXPECT_NEAR(left[3], 3.34 * 132, 1e-9);
    EXPECT_NEAR(left[8], 3.37 * 148, 1e-9);
    EXPECT_NEAR(left[9], 1268, 1e-9);
    // Right: one 4.01 m section: La 6.25, Lb 6.24; the raised head's row.
    EXPECT_NEAR(right[0], 2.5 + 2180, 1e-9);
    EXPECT_NEAR(right[1], 0.4, 1e-9);
    EXPECT_NEAR(right[2], 6.24 * 28, 1e-9);
    EXPECT_NEAR(right[3], 6.25 * 132, 1e-9);
    EXPECT_NEAR(right[9], 2268, 1e-9);
    for (int32_t k = 0; k < 31; ++k)
        EXPECT_DOUBLE_EQ(total[size_t(k)], left[size_t(k)] + right[size_t(k)]) << k;

    // A kept head link on the right (its portal block kept in place) zeroes that side's head columns;
    // the whole left side kept zeroes the left length columns.
    TDismantledHeadBlock portal;
    SetPrecastBlockSizeText(portal.Bytes, QStringLiteral("100х170"));
    V->SetRightPortalRecord(portal);
    ASSERT_GE(V->GetRightPortalBlockLength(), 0.001);
    V->LeftKept = 10.0;
    V->FillWorksQuantities(table);
    const std::vector<double> keptLeft = Row(table, 0, 31, 6);
    const std::vector<double> keptRight = Row(table, 1, 31, 6);
    EXPECT_NEAR(keptLeft[0], 1180, 1e-9); // the new head's footing pit alone
    EXPECT_EQ(keptLeft[2], 0.0);
    EXPECT_EQ(keptLeft[8], 0.0);
    EXPECT_NEAR(keptLeft[9], 1268, 1e-9);
    EXPECT_EQ(keptRight[1], 0.0);
    EXPECT_EQ(keptRight[9], 0.0);
    EXPECT_NEAR(keptRight[2], 6.24 * 28, 1e-9);
    V->SetDismantleRightPortal(true);
    V->FillWorksQuantities(table);
    EXPECT_NEAR(Row(table, 1, 31, 6)[9], 2268, 1e-9);
}

TEST_F(StandardVariantTest, ReconstructionWithAPositiveGradientSwapsTheHeads) {
    Make(roundguids::RoundCulvertConstructionRailway, 1);
    Make(roundguids::RoundCulvertConstruction, 1);
    V->Force(1, 1, 1.0, 0, 1);
    V->SetIsReconstruction(true);
    V->Gradient = 3;
    V->InletEndOffset = 10.0;
    V->LeftKept = 4.0;
    V->OutletEndOffset = 12.0;
    V->RightKept = 3.0;
    V->NewPartPit[0] = V->NewPartPit[1] = 0;
    V->Frost = 0;
    V->ForceSegments({{-3.0, 1, 0}, {3.0, 1, 0}});
    TArray table(6 + 8 * 31, nullptr);
    V->FillWorksQuantities(table);
    EXPECT_NEAR(Row(table, 0, 31, 6)[9], 2268, 1e-9); // the raised outlet head on the left
    EXPECT_NEAR(Row(table, 1, 31, 6)[9], 1268, 1e-9);
}

// ------------------------------------------------------------------------------- block specification

TEST_F(StandardVariantTest, BlockSpecificationOfSectionsAndHeads) {
    Make(roundguids::RoundCulvertConstruction, 1);
    V->Force(1, 1, 1.0, 0, 0); // two normal heads: their marks merge
    V->ForceSegments({{3.0, 2, 0}, {4.01, 1, 0}, {5.01, 3, 0}});
    auto table = BlockTable();
    V->FillBlockSpecification(*table);
    // Links: A 1 and B 2 per 3 m section; C 3, D 4, E 5 per 4.01 m; F 6, G 7, H 8, I 9 per 5.01 m.
    // Heads: pairs 1 to 6 (counts 1, 1, 1, 2, 1, 3), twice.
    const std::vector<std::pair<QString, int32_t>> expected = {
        {"L-A", 2},  {"L-B", 4}, {"L-C", 3}, {"L-D", 4}, {"L-E", 5}, {"L-F", 18}, {"L-G", 21}, {"L-H", 24},
        {"L-I", 27}, {"N-1", 2}, {"N-2", 2}, {"N-3", 2}, {"N-4", 4}, {"N-5", 2},  {"N-6", 6}};
    EXPECT_EQ(Blocks(*table), expected);
}

TEST_F(StandardVariantTest, BlockSpecificationPairsByFoundation) {
    struct Case {
        QUuid Guid;
        int32_t Basis;
        std::vector<std::pair<QString, int32_t>> Expected;
    } cases[] = {
        // Railway type 3: pairs A, C, F, G; heads 1 to 3 only.
        {roundguids::RoundCulvertConstructionRailway,
         3,
         {{"L-A", 1}, {"L-C", 3}, {"L-F", 6}, {"L-G", 7}, {"W-1", 2}, {"W-2", 2}, {"W-3", 2}}},
        // Railway type 1: pairs 4 to 6 with their counts.
        {roundguids::RoundCulvertConstructionRailway,
         1,
         {{"L-A", 1},
          {"L-B", 2},
          {"L-C", 3},
          {"L-D", 4},
          {"L-E", 5},
          {"L-F", 6},
          {"L-G", 7},
          {"L-H", 8},
          {"L-I", 9},
          {"W-1", 2},
          {"W-2", 2},
          {"W-3", 2},
          {"W-4", 4},
          {"W-5", 2},
          {"W-6", 6}}},
    };
    for (const Case& c : cases) {
        Make(c.Guid, c.Basis);
        V->Force(c.Basis, 1, 1.0, 1, 1);
        V->ForceSegments({{3.0, 1, 0}, {4.01, 1, 0}, {5.01, 1, 0}});
        auto table = BlockTable();
        V->FillBlockSpecification(*table);
        EXPECT_EQ(Blocks(*table), c.Expected) << c.Basis;
    }
    // Foundation type 0: 3 m sections take pair A and the heads pairs 1 to 6, the precast block ФБО
    // (pair 6) their views draw under them as on type 1.
    Make(roundguids::RoundCulvertConstruction, 0);
    V->Force(0, 1, 1.0, 0, 1);
    V->ForceSegments({{3.0, 4, 0}});
    auto table = BlockTable();
    V->FillBlockSpecification(*table);
    const std::vector<std::pair<QString, int32_t>> unfounded = {
        {"L-A", 4}, {"N-1", 1}, {"N-2", 1}, {"N-3", 1}, {"N-4", 2}, {"N-5", 1}, {"N-6", 3},
        {"R-1", 1}, {"R-2", 1}, {"R-3", 1}, {"R-4", 2}, {"R-5", 1}, {"R-6", 3}};
    EXPECT_EQ(Blocks(*table), unfounded);
    // 4.01 m sections do not exist without foundation; the 3 m sections' rows do not stay behind.
    V->ForceSegments({{3.0, 1, 0}, {4.01, 2, 0}});
    EXPECT_EQ(ErrorOf([&] { V->FillBlockSpecification(*table); }), roundmsg::NoSuchLayout().toStdString());
    EXPECT_EQ(table->RowCount(), 0);
    V->ForceSegments({{5.01, 1, 0}});
    table->AddEmpty();
    EXPECT_EQ(ErrorOf([&] { V->FillBlockSpecification(*table); }), roundmsg::NoSuchLayout().toStdString());
    EXPECT_EQ(table->RowCount(), 0);
}

TEST_F(StandardVariantTest, BlockSpecificationOfAReconstructionLeavesKeptBlocksOut) {
    Make(roundguids::RoundCulvertConstruction, 3);
    V->Force(3, 1, 1.0, 0, 1);
    V->SetIsReconstruction(true);
    V->Gradient = 0; // inlet (N) on the left, outlet (R) on the right
    V->ForceSegments({{-3.0, 1, 0}, {3.0, 1, 0}});
    TDismantledHeadBlock block;
    SetPrecastBlockSizeText(block.Bytes, QStringLiteral("100х250"));
    V->SetLeftWingRecord(block);    // the left wing walls stay: no pair 2 on the left
    V->SetRightPortalRecord(block); // the right portal stays: no pairs 1 and 3 on the right
    auto table = BlockTable();
    V->FillBlockSpecification(*table);
    const std::vector<std::pair<QString, int32_t>> expected = {
        {"L-A", 2}, {"N-1", 1}, {"N-3", 1}, {"R-2", 1}};
    EXPECT_EQ(Blocks(*table), expected);
}

TEST_F(StandardVariantTest, UnknownMarkFails) {
    TOffsetTree tree;
    tree.UnknownLinkMark = true;
    Make(roundguids::RoundCulvertConstruction, 1, tree);
    V->ForceSegments({{3.0, 1, 0}});
    auto table = BlockTable();
    EXPECT_EQ(ErrorOf([&] { V->FillBlockSpecification(*table); }), culvertsmsg::BadBlockMark().toStdString());
    EXPECT_EQ(table->RowCount(), 0);
}

TEST_F(StandardVariantTest, AFailingFillLeavesItsTableEmpty) {
    // A reconstruction whose right head has no pipe row: the left row was made when the right one fails.
    Make(roundguids::RoundCulvertConstruction, 1);
    V->Force(1, 1, 1.0, 0, 1);
    V->SetIsReconstruction(true);
    V->Gradient = 0;
    V->InletEndOffset = V->OutletEndOffset = 10.0;
    V->LeftKept = V->RightKept = 2.0;
    V->NewPartPit[0] = V->NewPartPit[1] = 1.0;
    V->Frost = 0;
    V->ForceSegments({{-3.0, 1, 0}, {3.0, 1, 0}});
    auto* raised = Construction->FindChild(roundguids::Pipes)->FindChild(roundguids::RaisedHeads);
    raised->SetTable(std::make_unique<TArray>(470, nullptr));
    TArray table(6 + 8 * 31, nullptr);
    table.AddEmpty();
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(table); }), culvertsmsg::RecordNotFound().toStdString());
    EXPECT_EQ(table.RowCount(), 0);
    // The specification fails on the outlet head after the inlet head's blocks.
    auto blocks = BlockTable();
    EXPECT_EQ(ErrorOf([&] { V->FillBlockSpecification(*blocks); }),
              culvertsmsg::RecordNotFound().toStdString());
    EXPECT_EQ(blocks->RowCount(), 0);
}

} // namespace
