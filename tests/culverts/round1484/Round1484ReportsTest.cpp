// The works quantities and the block specification of the round pipe of series 1484, on the tree whose
// rows hold their own offsets: one table per build and foundation type, a reconstruction's sides, and the
// blocks by length and by head.
#include "HatsFixture.h"
#include "Round1484Fixture.h"

#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"
#include "support/TestSupport.h"
#include "support/WorksTables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QtEndian>
#include <algorithm>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

using namespace round1484test;
using testsupport::ErrorOf;

namespace {

constexpr int32_t Columns = 22;
constexpr uint8_t Road = 0;
constexpr uint8_t Railway = 1;

std::vector<double> RowOf(const TArray& table, int32_t index, int32_t prefix = 0) {
    return familytest::RecordDoubles(table, index, Columns, prefix);
}

std::vector<std::pair<QString, int32_t>> BlocksOf(const TArray& table) {
    return familytest::Blocks(table);
}

using familytest::BlockTable;

class Round1484ReportsTest : public ::testing::Test {
protected:
    TProject1484 Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TTestConstruction1484 Construction;
    TTestVariant1484* V = nullptr;

    void SetUp() override {
        BuildTree1484(Construction);
        V = static_cast<TTestVariant1484*>(Construction.CreateVariant(Culvert->GetVariants()));
        V->Frost = 0.8;
        V->ForcePitWidth(0);
        // 2 m of ground over the 10 m between the slope points: 20 m².
        V->InletSlopePoint = TCadPos{-5, 100};
        V->OutletSlopePoint = TCadPos{5, 100};
        for (double x : {-10.0, 10.0})
            Culvert->AddEgSectionPoint(x, 102, 0);
    }
    std::vector<double> Whole() {
        TArray table(8 * Columns, nullptr);
        V->FillWorksQuantities(table);
        EXPECT_EQ(table.RowCount(), 1);
        return table.RowCount() == 1 ? RowOf(table, 0) : std::vector<double>(Columns, -1);
    }
};

// Without a pit width nothing digs the ground under a head below the invert: each head's footing pit is
// dug from the invert down to the foundation's depth Hb as well, over the head's length Lh, FOOTLEN (fl)
// wide at the footing depth fd with 1:1 sides carried on up: Lh (fl b + 2 (fd b − b²/2)), b = min(Hb, fd).
// The tree's head rows hold b/100 at byte b (a raised head's b/50), read at the foundation type's shift
// (0, 8, 16): FOOTLEN at 68, FOOTDEPTH at 76, SETBACK at 84. A 1.0 m pipe's head is its setback, the
// portal and joint (0.36 m) and at a raised head the 1.32 m link with its joint.
double FromInvert(double length, double fl, double fd, double hb) {
    const double b = std::min(hb, fd);
    return length * (fl * b + 2 * (fd * b - b * b / 2));
}

void ExpectRow(const std::vector<double>& row, const std::vector<double>& expected) {
    ASSERT_EQ(row.size(), expected.size());
    for (size_t c = 0; c < row.size(); ++c)
        EXPECT_NEAR(row[c], expected[c], 1e-9) << "field " << c;
}

// Four 2.01 m and two 3.02 m sections on the railway, foundation type 1, 0.03 m joints: A 14.23 (the
// sections with their joints), T 14.08 (the sections), B 14.0 (their nominal lengths). Pin is the normal
// inlet head's row (offsets), Pout the raised outlet head's (1000 + offsets): P = 1000 + 2·offset. H36 of
// the normal inlet head is 0.36.
TEST_F(Round1484ReportsTest, RailwayTablesByFoundationType) {
    // T = A + g - N·g = 14.08 (the railway tables read A and B only).
    const double a = 14.23, b = 14.0, area = 20 * 0.36, fr = 0.8;
    auto p = [](double offset) { return 1000 + 2 * offset; };
    struct TCase {
        int32_t Basis;
        std::vector<double> Expected;
    };
    const TCase cases[] = {
        {1, {area + a * 116 + p(100), fr, p(92), a * 108, p(84), b * 28, p(12), b * 76, p(36), p(44), b * 100,
             p(60), a * 92, p(52), 0, a * 52, p(68), a * 60, p(76), a * 68, a * 124, p(108)}},
        {2, {area + a * 204 + p(100), fr, p(92), a * 196, p(84), b * 28, p(12), b * (156 + 172), p(36), p(44),
             b * 188, p(60), a * 180, p(52), 0, a * 132, p(68), a * 140, p(76), a * 148, a * 212, p(108)}},
        {3, {area + a * 276 + p(204), fr, p(196), a * 268, p(188), b * 28, p(116), b * 244, p(140), p(148),
             b * 260, p(164), a * 252, p(156), 0, a * 220, p(172), a * 228, p(180), a * 236, a * 284, p(212)}},
    };
    // The heads from the invert: type 1 (shift 8, wall 0.12, Hb 0.12 + 0.01 + 0.35 = 0.48) the normal head
    // 0.92 + 0.36 = 1.28 m long, FOOTLEN 0.76, FOOTDEPTH 0.84, the raised 1.84 + 0.36 + 1.35 = 3.55 m, 1.52
    // and 1.68; types 2 and 3 (shift 16; walls 0.14 and 0.16, Hb 1.02 and 0.97) 1.36 m, 0.84, 0.92 and
    // 2.00 + 0.36 + 1.35 = 3.71 m, 1.68, 1.84.
    const double fromInvert[] = {FromInvert(1.28, 0.76, 0.84, 0.48) + FromInvert(3.55, 1.52, 1.68, 0.48),
                                 FromInvert(1.36, 0.84, 0.92, 1.02) + FromInvert(3.71, 1.68, 1.84, 1.02),
                                 FromInvert(1.36, 0.84, 0.92, 0.97) + FromInvert(3.71, 1.68, 1.84, 0.97)};
    for (TCase k : cases) {
        SCOPED_TRACE(k.Basis);
        k.Expected[0] += fromInvert[k.Basis - 1];
        V->Force(Railway, k.Basis, 1, 1.0, 0, 1);
        V->ForceSegments({{2.01, 4, 0}, {3.02, 2, 0}});
        EXPECT_NEAR(V->GetSectionsLength(), a, 1e-9);
        double sum = 0;
        for (int32_t c = 5; c <= 13; ++c)
            sum += k.Expected[size_t(c)];
        k.Expected[14] = sum;
        ExpectRow(Whole(), k.Expected);
    }
    // A pit width: field 0 is the pit's volume and the head footings' pits.
    V->ForcePitWidth(0.5);
    V->PitVolume = 42.0;
    EXPECT_NEAR(Whole()[0], 42.0 + p(204), 1e-9);
}

// Road, 1.0 m sections without foundation (0.01 m joints) and 2.01 m ones with (0.03 m): both heads normal,
// P = 2·offset; the normal inlet head's H36 0.36.
TEST_F(Round1484ReportsTest, RoadTablesByFoundationType) {
    const double area = 20 * 0.36, fr = 0.8;
    auto p = [](double offset) { return 2 * offset; };
    {
        SCOPED_TRACE("type 0");
        V->Force(Road, 0, 1, 1.0);
        V->ForceSegments({{1.0, 5, 0}});
        const double a = 5 * 1.01 - 0.01, t = 5.0, b = 5.0;
        (void)t;
        std::vector<double> e = {area + a * 76 + p(92), fr, p(76), a * 84, p(68), b * 28, p(12), 0, 0, p(36), 0,
                                 p(44), a * 92, p(84), 0, a * 52, p(52), a * 60, p(60), a * 68, 0, p(100)};
        e[14] = e[5] + e[6] + e[9] + e[11];
        // Both heads from the invert: 0.84 + 0.36 = 1.2 m long, FOOTLEN 0.68, FOOTDEPTH 0.76, Hb 0.1 + 0.01
        // + 0.3 = 0.41.
        e[0] += 2 * FromInvert(1.2, 0.68, 0.76, 0.41);
        ExpectRow(Whole(), e);
    }
    {
        SCOPED_TRACE("type 1");
        V->Force(Road, 1, 1, 1.0);
        V->ForceSegments({{2.01, 3, 0}});
        const double a = 3 * 2.04 - 0.03, t = 6.03, b = 6.0;
        std::vector<double> e = {area + a * 164 + p(188), fr, p(180), a * 156, p(172), b * 28, p(108), t * 124, 0,
                                 p(132), a * 148, p(140), a * 140, p(148), 0, a * 100, p(156), a * 108, p(164),
                                 a * 116, a * 172, p(196)};
        for (int32_t c = 5; c <= 13; ++c)
            e[14] += e[size_t(c)];
        // Both heads from the invert: 1.28 m long, FOOTLEN 0.76, FOOTDEPTH 0.84, Hb 0.12 + 0.01 + 0.35.
        e[0] += 2 * FromInvert(1.28, 0.76, 0.84, 0.48);
        ExpectRow(Whole(), e);
    }
    {
        SCOPED_TRACE("type 3");
        V->Force(Road, 3, 1, 1.0);
        V->ForceSegments({{3.02, 2, 0}});
        const double a = 2 * 3.05 - 0.03, b = 6.0;
        std::vector<double> e = {area + a * 236 + p(292), fr, p(284), a * 228, p(276), b * 28, p(204), a * 204,
                                 p(228), p(236), a * 220, p(252), a * 212, p(244), 0, a * 180, p(260), a * 188,
                                 p(268), a * 196, a * 244, p(300)};
        for (int32_t c = 5; c <= 13; ++c)
            e[14] += e[size_t(c)];
        // Both heads from the invert: 1.36 m long, FOOTLEN 0.84, FOOTDEPTH 0.92, Hb 0.16 + 0.01 + 0.4.
        e[0] += 2 * FromInvert(1.36, 0.84, 0.92, 0.57);
        ExpectRow(Whole(), e);
    }
}

// A reconstruction: each side's new length, its head only where its wings are built anew; "Всего" their sum.
// Gradient 0 puts the inlet head (normal, 1.28 m on type 1) left and the outlet head (raised, 3.55 m) right,
// and the right side takes the outlet's pipe row.
TEST_F(Round1484ReportsTest, ReconstructionSides) {
    V->Force(Road, 1, 1, 1.0, 0, 1);
    V->Reconstruction = true;
    V->Gradient = 0;
    V->ForceSegments({{-2.01, 1, 0}, {2.01, 2, 0}});
    V->InletEndOffset = 5.28; // left A 5.28 - 2.0 - 1.28 = 2.0
    V->LeftKept = 2.0;
    V->OutletEndOffset = 13.55; // right A 13.55 - 6.0 - 3.55 = 4.0
    V->RightKept = 6.0;
    V->ForcePitWidth(1.0);
    V->NewPartPit[0] = 1.5;
    V->NewPartPit[1] = 2.5;
    // The left portal stays: no head fields on the left.
    V->DismantleLeftPortal = false;
    V->LeftPortalBlock = 1.0;
    TArray table(6 + 8 * Columns, nullptr);
    V->FillWorksQuantities(table);
    ASSERT_EQ(table.RowCount(), 3);
    const QString names[] = {QStringLiteral("Левая "), QStringLiteral("Правая"), QStringLiteral("Всего ")};
    for (int32_t i = 0; i < 3; ++i) {
        QByteArray record(table.RecSize(), '\0');
        table.GetRecord(i, record.data());
        EXPECT_EQ(OemToUnicode(record.left(6)), names[i]);
    }
    const std::vector<double> left = RowOf(table, 0, 6), right = RowOf(table, 1, 6), total = RowOf(table, 2, 6);
    // Left: 2.0 m new, one 2.01 m section: T 1.97, B 1.96.
    EXPECT_NEAR(left[0], 1.5, 1e-9);
    EXPECT_NEAR(left[3], 2.0 * 156, 1e-9);
    EXPECT_NEAR(left[5], 1.96 * 28, 1e-9);
    EXPECT_NEAR(left[7], 1.97 * 124, 1e-9);
    EXPECT_EQ(left[1], 0.0);
    EXPECT_EQ(left[2], 0.0);
    // Right: 4.0 m new, two sections: T 3.94, B 3.92; the raised outlet's row (1000 + offset), half the frost.
    // The raised outlet's footing pit (1000 + 188) goes to the excavation, the frost column keeps the
    // frost's half alone.
    EXPECT_NEAR(right[0], 2.5 + 1188, 1e-9);
    EXPECT_NEAR(right[7], 3.94 * 124, 1e-9);
    EXPECT_NEAR(right[5], 3.92 * 28, 1e-9);
    EXPECT_NEAR(right[1], 0.4, 1e-9);
    EXPECT_NEAR(right[2], 1180, 1e-9);
    for (int32_t c = 0; c < Columns; ++c)
        EXPECT_NEAR(total[size_t(c)], left[size_t(c)] + right[size_t(c)], 1e-9) << c;
    EXPECT_NEAR(right[14], right[5] + right[6] + right[7] + right[8] + right[9] + right[10] + right[11] +
                               right[12] + right[13],
                1e-9);
    // No new length on the left, its portal dismantled: zeros but the head fields (the inlet's normal row).
    V->InletEndOffset = 3.0;
    V->DismantleLeftPortal = true;
    V->FillWorksQuantities(table);
    const std::vector<double> bare = RowOf(table, 0, 6);
    EXPECT_NEAR(bare[0], 188, 1e-9);
    EXPECT_EQ(bare[3], 0.0);
    EXPECT_NEAR(bare[1], 0.4, 1e-9);
    EXPECT_NEAR(bare[2], 180, 1e-9);
}

TEST_F(Round1484ReportsTest, FailureLeavesTheTableEmpty) {
    V->Force(Road, 1, 1, 1.0);
    V->ForceSegments({{2.01, 3, 0}});
    TArray table(8 * Columns, nullptr);
    V->FillWorksQuantities(table);
    ASSERT_EQ(table.RowCount(), 1);
    // A fill beyond every head row: the head lookup raises and nothing is left.
    SetHeadValues(Construction, Road, 0, 1, {{12, 1.0}});
    V->Force(Road, 1, 1, 1.0, 0, 0, 5.0);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(table); }), culvertsmsg::BadData().toStdString());
    EXPECT_EQ(table.RowCount(), 0);
    TArray small(8 * 21, nullptr);
    V->Force(Road, 1, 1, 1.0);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(small); }), culvertsmsg::BadData().toStdString());
}

// ----------------------------------------------------------------------------------- specification

TEST_F(Round1484ReportsTest, RoadSpecification) {
    auto table = BlockTable();
    // Type 1: 2.01 m (271, 290 × 2) and 3.02 m (309, 328 × 2) sections; both heads' entries, equal marks of
    // both heads (normal here) merged.
    V->Force(Road, 1, 2, 1.0);
    V->ForceSegments({{2.01, 3, 0}, {3.02, 1, 0}});
    V->FillBlockSpecification(*table);
    // A pair entry lists its right and left blocks, half its count each: one of each per head here.
    std::vector<std::pair<QString, int32_t>> expected = {
        {FoundationMark(271), 3}, {FoundationMark(290), 6}, {FoundationMark(309), 1}, {FoundationMark(328), 2},
        {PipeMark(308, 0), 2},    {PipeMark(403, 0), 2}};
    for (int32_t offset : {327, 346, 365, 384})
        for (const char* side : {"п", "л"})
            expected.emplace_back(PipeMark(offset, 0) + QString::fromUtf8(side), 2);
    auto sorted = [](std::vector<std::pair<QString, int32_t>> rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    EXPECT_EQ(sorted(BlocksOf(*table)), sorted(expected));
    // Type 0: 1.0 m sections (252), no second entries, no 403.
    V->Force(Road, 0, 1, 1.0, 0, 1);
    V->ForceSegments({{1.0, 4, 0}});
    V->FillBlockSpecification(*table);
    std::vector<std::pair<QString, int32_t>> type0 = {
        {FoundationMark(252), 4}, {PipeMark(308, 0), 1}, {PipeMark(308, 1), 1}};
    for (int32_t offset : {327, 346, 365, 384})
        for (int32_t head : {0, 1})
            for (const char* side : {"п", "л"})
                type0.emplace_back(PipeMark(offset, head) + QString::fromUtf8(side), 1);
    EXPECT_EQ(sorted(BlocksOf(*table)), sorted(type0));
    // A reconstruction whose heads stay in place (no dismantling, kept blocks): the end links only.
    V->Reconstruction = true;
    V->DismantleLeftWing = V->DismantleRightWing = V->DismantleLeftPortal = V->DismantleRightPortal = false;
    V->LeftWingBlock = V->RightWingBlock = V->LeftPortalBlock = V->RightPortalBlock = 1.0;
    V->ForceSegments({{-1.0, 2, 0}, {1.0, 2, 0}});
    V->FillBlockSpecification(*table);
    EXPECT_EQ(sorted(BlocksOf(*table)),
              sorted({{FoundationMark(252), 4}, {PipeMark(308, 0), 1}, {PipeMark(308, 1), 1}}));
}

TEST_F(Round1484ReportsTest, RailwaySpecificationByFoundationType) {
    auto table = BlockTable();
    auto marks = [&] {
        std::vector<QString> m;
        for (const auto& [mark, count] : BlocksOf(*table))
            m.push_back(mark);
        std::sort(m.begin(), m.end());
        return m;
    };
    auto has = [&](const QString& mark) {
        const std::vector<QString> m = marks();
        return std::find(m.begin(), m.end(), mark) != m.end();
    };
    for (int32_t basis : {1, 2, 3}) {
        SCOPED_TRACE(basis);
        V->Force(Railway, basis, 1, 1.0, 1, 1);
        V->ForceSegments({{2.01, 2, 0}, {3.02, 1, 0}});
        V->FillBlockSpecification(*table);
        EXPECT_TRUE(has(FoundationMark(292)));
        EXPECT_TRUE(has(FoundationMark(349)));
        EXPECT_EQ(has(FoundationMark(311)), basis != 3);
        EXPECT_EQ(has(FoundationMark(368)), basis != 3);
        EXPECT_EQ(has(FoundationMark(330)), basis == 2);
        EXPECT_EQ(has(FoundationMark(387)), basis == 2);
        EXPECT_TRUE(has(PipeMark(220, 1)));
        EXPECT_EQ(has(PipeMark(296, 1)), basis != 3);
        // 391 holds a count: it is taken for the wings, 372 then with the head.
        EXPECT_TRUE(has(PipeMark(391, 1) + QStringLiteral("п")));
        EXPECT_TRUE(has(PipeMark(372, 1)));
        EXPECT_TRUE(has(PipeMark(353, 1)));
    }
    // 2.01 m sections: count × the entry's count.
    V->Force(Railway, 2, 1, 1.0, 1, 1);
    V->ForceSegments({{2.01, 3, 0}});
    V->FillBlockSpecification(*table);
    for (const auto& [mark, count] : BlocksOf(*table)) {
        if (mark == FoundationMark(311))
            EXPECT_EQ(count, 6);
    }
}

TEST_F(Round1484ReportsTest, UnknownMarkLeavesTheTableEmpty) {
    auto table = BlockTable();
    V->Force(Road, 1, 1, 1.0);
    V->ForceSegments({{2.01, 3, 0}});
    V->FillBlockSpecification(*table);
    ASSERT_GT(table->RowCount(), 0);
    // The block table without its rows: every mark unknown.
    Construction.FindChild(QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}"))
        ->SetTable(std::make_unique<TArray>(65, nullptr));
    TArray* blocks = Construction.FindChild(QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}"))->GetTable();
    QByteArray other(65, ' ');
    blocks->Add(other.constData());
    EXPECT_EQ(ErrorOf([&] { V->FillBlockSpecification(*table); }),
              QStringLiteral("Неверно задана номенклатура блока").toStdString());
    EXPECT_EQ(table->RowCount(), 0);
}

// ---------------------------------------------------------------------------------------- templates

class Round1484HatsTest : public roundtest::THatsEnvironment {};

TEST_F(Round1484HatsTest, CommittedDescriptionsAreWhatTheGeneratorWrites) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {roundtest::SourceFile(QStringLiteral("scripts/make_round1484_hats.py")), out.path()});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList written = QDir(out.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written.size(), 8);
    EXPECT_EQ(QDir(roundtest::SourceFile(QStringLiteral("data/Hats")))
                  .entryList({QStringLiteral("RoundCulvert1484Effort*.htf")}, QDir::Files, QDir::Name),
              written);
    for (const QString& name : written)
        EXPECT_EQ(roundtest::Bytes(out.filePath(name)),
                  roundtest::Bytes(roundtest::SourceFile(QStringLiteral("data/Hats/") + name)))
            << name.toStdString();
    // The twin: a 6-character side name, then the 22 values.
    const QByteArray twin = roundtest::Bytes(roundtest::SourceFile(QStringLiteral("data/Hats/RoundCulvert1484EffortReconstruct.htf")));
    EXPECT_TRUE(twin.startsWith("[Fields]\r\nCount=23\r\nItem0=SIDE,C,6\r\nItem1=Q01,N,12,3\r\n"));
    EXPECT_TRUE(twin.contains("Item22=Q22,N,12,3\r\n\r\n[Columns]"));
}

// The tables filled through their descriptions: the whole pipe's and the reconstruction's records.
TEST_F(Round1484HatsTest, TablesFilledThroughTheirDescriptions) {
    TProject1484 project;
    TCulverts culverts{project};
    TTestConstruction1484 construction;
    BuildTree1484(construction);
    auto* v = static_cast<TTestVariant1484*>(construction.CreateVariant(culverts.AddCulvert()->GetVariants()));
    v->Force(Road, 1, 1, 1.0);
    v->ForceSegments({{2.01, 3, 0}});
    v->ForcePitWidth(1.0);
    v->PitVolume = 3.0;
    v->Frost = 0;
    TArray whole(8 * Columns, nullptr);
    whole.SetRecStructure(ReadTableFields(v->GetWorksQuantitiesTemplate()));
    EXPECT_EQ(whole.FieldCount(), Columns);
    v->FillWorksQuantities(whole);
    EXPECT_EQ(whole.RowCount(), 1);
    // The pit and both heads' footing pits (the tree's pipe rows hold their offsets: 2 × 188).
    EXPECT_EQ(whole.GetFieldText(0, 0).trimmed().toDouble(), 3.0 + 2 * 188);
    v->Reconstruction = true;
    v->NewPartPit[0] = 1.0;
    v->NewPartPit[1] = 2.0;
    TArray twin(6 + 8 * Columns, nullptr);
    twin.SetRecStructure(ReadTableFields(v->GetWorksQuantitiesTemplate()));
    EXPECT_EQ(twin.FieldCount(), Columns + 1);
    v->FillWorksQuantities(twin);
    ASSERT_EQ(twin.RowCount(), 3);
    EXPECT_EQ(twin.GetFieldText(0, 2).trimmed(), QStringLiteral("Всего"));
}

} // namespace
