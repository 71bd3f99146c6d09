// The long-length round pipe's works quantities and block specification on the in-memory tree, whose
// link rows hold L[b] = b and end rows E[b] = 1000 + b.
#include "LongFixtureTest.h"

#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"
#include "support/TestSupport.h"

#include <QtEndian>
#include <utility>
#include <vector>

using namespace roundtest;
using testsupport::ErrorOf;

namespace {

std::vector<double> Row(const TArray& table, int32_t row, int32_t prefix = 0) {
    return RecordDoubles(table, row, 27, prefix);
}

// (mark, count) of every specification row in order, with the row number check.
std::vector<std::pair<QString, int32_t>> Spec(const TArray& table) {
    std::vector<std::pair<QString, int32_t>> rows;
    for (int32_t k = 0; k < table.RowCount(); ++k) {
        TBlockSpecRow row;
        table.GetRecord(k, row.Bytes);
        EXPECT_EQ(table.GetFieldText(0, k).trimmed(), QString::number(k + 1));
        rows.emplace_back(row.Mark(), row.Count());
    }
    return rows;
}

// A block specification table.
struct TSpecTable : TArray {
    TSpecTable() : TArray(73, nullptr) {
        SetRecStructure(
            QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
    }
};

using TSpec = std::vector<std::pair<QString, int32_t>>;

class LongReportsTest : public LongVariantTest {
protected:
    LongReportsTest() {
        V->Frost = 0.3;
        V->SetPitWidth(1.0);
        V->PitVolume = 7.0;
        V->InletEndOffset = 10.0;
        V->OutletEndOffset = 10.0;
        // The column tables with no head pit; the whole pipe's test adds one.
        V->HeadPit = 0.0;
    }
};

TEST_F(LongReportsTest, WholePipeColumnsByBasisType) {
    V->ForceSegments({{5.0, 4, 0}});
    // m = 4 links of 2 lines, F = 0.3, the excavation 7 (pit width set).
    const std::pair<int32_t, std::vector<double>> cases[] = {
        {0, {7,   2072.3, 160,  0,    0,    0,    0,   2024, 176, 0,   0,   2040, 0,   2104,
             144, 2088,   2270, 2324, 2056, 2120, 732, 597,  621, 645, 892, 0,    2136}},
        {1, {7, 2152.3, 160,  444,  0,    1524, 0,   2024, 304, 0,   272, 2040, 240, 2184,
             0, 2168,   2270, 2324, 2056, 2200, 764, 597,  621, 645, 924, 336,  2216}},
        {3, {7, 2152.3, 160,  0,    0,    604,  0,   2024, 668, 0,   0,   2040, 636, 2184,
             0, 2168,   2270, 2324, 2056, 2200, 764, 597,  621, 645, 924, 700,  2216}},
    };
    for (const auto& [basis, expected] : cases) {
        V->Force(basis, 2, 1.2);
        TArray table(8 * 27, nullptr);
        V->FillWorksQuantities(table);
        ASSERT_EQ(table.RowCount(), 1);
        const std::vector<double> row = Row(table, 0);
        for (size_t k = 0; k < 27; ++k)
            EXPECT_NEAR(row[k], expected[k], 1e-9) << "basis " << basis << " column " << k + 1;
        // Each end's pit (0.25 m³ here) is dug earth, the excavation's, not the frost column's.
        V->HeadPit = 0.25;
        V->FillWorksQuantities(table);
        const std::vector<double> dug = Row(table, 0);
        EXPECT_NEAR(dug[0], expected[0] + 0.5, 1e-9) << "basis " << basis;
        EXPECT_NEAR(dug[1], expected[1], 1e-9) << "basis " << basis;
        V->HeadPit = 0.0;
    }
}

TEST_F(LongReportsTest, WholePipeExcavationFromTheGroundWithTheTrenchWidth) {
    V->Force(1, 2, 1.2);
    V->ForceSegments({{5.0, 4, 0}});
    V->SetPitWidth(0);
    for (const double x : {-20.0, 20.0})
        Culvert->AddEgSectionPoint(x, 102, 0); // 2 m of ground over the 20 m between the ends: 40 m²
    TArray table(8 * 27, nullptr);
    V->FillWorksQuantities(table);
    // The trench width of basis type 1 (2.9), not its foundation width; 4 links × L52.
    EXPECT_NEAR(Row(table, 0)[0], 40 * 2.9 + 4 * 52, 1e-9);
}

TEST_F(LongReportsTest, ReconstructionPartsAndTheirSum) {
    V->Reconstruction = true;
    V->NewPartPit[0] = 1.5;
    V->NewPartPit[1] = 2.5;
    V->ForceSegments({{-5.0, 3, 0}, {5.0, 0, 0}});
    struct Case {
        int32_t Basis;
        // Left columns 1, 2, 3, 8, 22, 27; right column 1.
        double Left[6];
        double Right1;
    } cases[] = {
        {0, {1.5, 0.15 + 1036, 120, 1012, 2 * 199, 1068}, 0},
        {1, {1.5, 0.15 + 1076, 120, 1012, 2 * 199, 1108}, 2.5},
        // Basis type 3 counts the joints of a part by its links.
        {3, {1.5, 0.15 + 1076, 120, 1012, 3 * 199, 1108}, 0},
    };
    const size_t columns[6] = {0, 1, 2, 7, 21, 26};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Basis);
        V->Force(c.Basis, 2, 1.2);
        TArray table(6 + 8 * 27, nullptr);
        V->FillWorksQuantities(table);
        ASSERT_EQ(table.RowCount(), 3);
        EXPECT_EQ(SideName(table, 0), QStringLiteral("Левая "));
        EXPECT_EQ(SideName(table, 1), QStringLiteral("Правая"));
        EXPECT_EQ(SideName(table, 2), QStringLiteral("Всего "));
        const std::vector<double> left = Row(table, 0, 6);
        const std::vector<double> right = Row(table, 1, 6);
        const std::vector<double> total = Row(table, 2, 6);
        for (size_t k = 0; k < 6; ++k)
            EXPECT_NEAR(left[columns[k]], c.Left[k], 1e-9) << columns[k] + 1;
        // The right part has no links but its end: one end's values, link columns 0.
        EXPECT_NEAR(right[0], c.Right1, 1e-12);
        EXPECT_NEAR(right[1], c.Left[1], 1e-9);
        EXPECT_EQ(right[2], 0.0);
        EXPECT_NEAR(right[7], 1012, 1e-9);
        EXPECT_EQ(right[21], 0.0);
        EXPECT_NEAR(right[26], c.Left[5], 1e-9);
        for (size_t k = 0; k < 27; ++k)
            EXPECT_DOUBLE_EQ(total[k], left[k] + right[k]) << k + 1;
    }

    // A kept portal at the right leaves that end's columns (and the excavation of basis 1) empty.
    V->Force(1, 2, 1.2);
    V->PortalBlock[1] = 2.0;
    TArray table(6 + 8 * 27, nullptr);
    V->FillWorksQuantities(table);
    for (const double value : Row(table, 1, 6))
        EXPECT_EQ(value, 0.0);
    V->DismantlePortal[1] = true;
    V->FillWorksQuantities(table);
    EXPECT_NEAR(Row(table, 1, 6)[0], 2.5, 1e-12);
}

TEST_F(LongReportsTest, PartExcavationFromTheGroundWithTheFoundationWidth) {
    V->Reconstruction = true;
    V->SetPitWidth(0);
    V->LeftKeptEnd = TCadPos{-2, 100};
    V->RightKeptEnd = TCadPos{2, 100};
    for (const double x : {-20.0, 20.0})
        Culvert->AddEgSectionPoint(x, 102, 0); // 16 m² between each end and its kept end
    V->ForceSegments({{-5.0, 3, 0}, {5.0, 1, 0}});
    const std::pair<int32_t, double> cases[] = {
        {0, 2.8 * 16}, {1, TLongHead::FoundationWidth1 * 16}, {3, TLongHead::FoundationWidth3 * 16}};
    const int32_t perLink[] = {28, 52, 0, 143};
    for (const auto& [basis, area] : cases) {
        V->Force(basis, 2, 1.2);
        TArray table(6 + 8 * 27, nullptr);
        V->FillWorksQuantities(table);
        EXPECT_NEAR(Row(table, 0, 6)[0], area + 3 * perLink[basis], 1e-9) << basis;
        EXPECT_NEAR(Row(table, 1, 6)[0], area + 1 * perLink[basis], 1e-9) << basis;
    }
}

TEST_F(LongReportsTest, AFailingFillLeavesTheTableEmpty) {
    // The right part's excavation finds no ground right of its kept end after the left row was added.
    V->Force(0, 2, 1.2);
    V->Reconstruction = true;
    V->SetPitWidth(0);
    V->LeftKeptEnd = TCadPos{-2, 100};
    V->RightKeptEnd = TCadPos{2, 100};
    for (const double x : {-20.0, -1.0})
        Culvert->AddEgSectionPoint(x, 102, 0);
    V->ForceSegments({{-5.0, 3, 0}, {5.0, 1, 0}});
    TArray table(6 + 8 * 27, nullptr);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(table); }), culvertsmsg::BadGroundSection().toStdString());
    EXPECT_EQ(table.RowCount(), 0);
    // No sections: nothing; a record too small for the columns: refused.
    V->ForceSegments({});
    V->FillWorksQuantities(table);
    EXPECT_EQ(table.RowCount(), 0);
    V->ForceSegments({{5.0, 4, 0}});
    V->Reconstruction = false;
    TArray small(8 * 26, nullptr);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(small); }), culvertsmsg::BadData().toStdString());
}

TEST_F(LongReportsTest, BlockSpecificationOfTwelveLinksOnTwoLines) {
    V->ForceSegments({{5.0, 12, 0}});
    TSpecTable table;
    // Foundation type 1: the foundation blocks, 2 per link; the wing blocks 2 and the portal 1 per end.
    V->Force(1, 2, 1.2, 5.0);
    V->FillBlockSpecification(table);
    EXPECT_EQ(Spec(table), (TSpec{{QStringLiteral("О-1"), 4},
                                  {QStringLiteral("П-1"), 2},
                                  {QStringLiteral("ТБП120.50-2"), 24},
                                  {QStringLiteral("ФБ-1"), 24}}));
    V->Force(0, 2, 1.2, 5.0);
    V->FillBlockSpecification(table);
    EXPECT_EQ(
        Spec(table),
        (TSpec{{QStringLiteral("О-1"), 4}, {QStringLiteral("П-1"), 2}, {QStringLiteral("ТБП120.50-3"), 24}}));
    // No links: the ends only.
    V->ForceSegments({{5.0, 0, 0}});
    V->FillBlockSpecification(table);
    EXPECT_EQ(Spec(table), (TSpec{{QStringLiteral("О-1"), 4}, {QStringLiteral("П-1"), 2}}));
}

TEST_F(LongReportsTest, BlockSpecificationOfAReconstruction) {
    V->Reconstruction = true;
    V->ForceSegments({{-5.0, 3, 0}, {5.0, 2, 0}});
    V->Force(3, 1, 1.2, 3.0);
    // The left wing walls stay; both portals are new.
    V->WingBlock[0] = 1.5;
    TSpecTable table;
    V->FillBlockSpecification(table);
    EXPECT_EQ(
        Spec(table),
        (TSpec{{QStringLiteral("О-1"), 2}, {QStringLiteral("П-1"), 2}, {QStringLiteral("ТБП120.50-1"), 5}}));
    // The right portal stays too.
    V->PortalBlock[1] = 2.0;
    V->FillBlockSpecification(table);
    EXPECT_EQ(
        Spec(table),
        (TSpec{{QStringLiteral("О-1"), 2}, {QStringLiteral("П-1"), 1}, {QStringLiteral("ТБП120.50-1"), 5}}));
}

TEST_F(LongReportsTest, ALongMarkIsCutToFifteenCharacters) {
    TLongTestConstruction construction(roundguids::LongLengthRoundCulvertConstructions[2]);
    BuildLongTree(construction, 1e6);
    V->SetConstruction(&construction);
    V->ForceSegments({{1e6, 1, 0}});
    EXPECT_EQ(V->GetLinkMark(), QStringLiteral("ТБП120.10000000"));
    TSpecTable table;
    V->FillBlockSpecification(table);
    ASSERT_EQ(table.RowCount(), 4);
    EXPECT_EQ(Spec(table)[2], std::make_pair(QStringLiteral("ТБП120.10000000"), 2));
}

TEST_F(LongReportsTest, AnUnknownMarkRaisesAndLeavesTheSpecificationEmpty) {
    TLongTestConstruction construction(roundguids::LongLengthRoundCulvertConstructions[2]);
    BuildLongTree(construction, 5.0, {QStringLiteral("П-1")});
    V->SetConstruction(&construction);
    V->ForceSegments({{5.0, 3, 0}});
    TSpecTable table;
    EXPECT_EQ(ErrorOf([&] { V->FillBlockSpecification(table); }), culvertsmsg::BadBlockMark().toStdString());
    EXPECT_EQ(table.RowCount(), 0);
}

} // namespace
