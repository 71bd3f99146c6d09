// The works quantities and the block specification of series 179_94, precast and monolithic, of a new pipe
// and of a reconstruction.
#include "Box179Fixture.h"

#include "qfc/CodePage.h"
#include "support/TestSupport.h"
#include "support/WorksTables.h"

using namespace box179test;
using familytest::BlockTable;
using familytest::Blocks;
using familytest::RecordDoubles;
using testsupport::ErrorOf;

namespace {

// Checks the works quantities and the block specification against sums written out by hand. SetUp
// lays out three 3.02 m and two 4.03 m sections with a pit volume of 7, and a test then forces the
// walls, foundation type, heads or layout it needs before filling a table. Values per metre show
// up multiplied by a length, head values as plain sums over the two heads. The caller sizes the
// works table: 24 doubles for precast walls, 21 for monolithic ones, with a 6-byte label in front
// for a reconstruction.
class Box179TablesTest : public Box179Fixture {
protected:
    void SetUp() override {
        Box179Fixture::SetUp();
        V->SetPitWidth(1.0);
        V->PitVolume = 7;
        V->ForceLaidOut({{3.02, 3, 0}, {4.03, 2, 0}});
    }
    // The prefix is the number of label bytes before the first double: 0 for a new pipe, 6 for a
    // reconstruction.
    std::vector<double> HoleRow(const TArray& table, int32_t index, int32_t columns, int32_t prefix = 0) {
        return RecordDoubles(table, index, columns, prefix);
    }
    // The size check comes first because the loop indexes row by the expected length; when it
    // fails, it leaves this helper only and the calling test goes on.
    void Expect(const std::vector<double>& row, const std::vector<double>& expected, const char* what) {
        ASSERT_EQ(row.size(), expected.size());
        for (size_t c = 0; c < expected.size(); ++c)
            EXPECT_NEAR(row[c], expected[c], 1e-9) << what << " column " << c + 1;
    }
};

// The sections themselves measure 3 × 3.02 + 2 × 4.03 = 17.12 m, and L is 0.12 m more. Nom counts
// them as 3 m and 4 m: 3 × 3 + 2 × 4 = 17.
const double L = 17.24;
const double Nom = 17.0;

} // namespace

TEST_F(Box179TablesTest, LengthsOfThreeShortAndTwoLongSections) {
    EXPECT_NEAR(V->GetSectionsLength(), L, 1e-12);
    // c13 = (F36 + F60) × Lnom and c15 = F84 × Lnom tell Lnom; Lsec = Lnom + 3 × 0.02 + 2 × 0.03.
    TArray table(8 * 24, nullptr);
    V->FillWorksQuantities(table);
    const std::vector<double> r = HoleRow(table, 0, 24);
    EXPECT_NEAR(r[12] / 96, Nom, 1e-12);
    EXPECT_NEAR(r[14] / 84, Nom, 1e-12);
    EXPECT_NEAR(r[14] / 84 + 0.12, 17.12, 1e-12);
}

TEST_F(Box179TablesTest, PrecastNewPipeByFoundationType) {
    TArray table(8 * 24, nullptr);
    // Both heads of type 0: the head values are twice the row's.
    V->FillWorksQuantities(table);
    ASSERT_EQ(table.RowCount(), 1);
    std::vector<double> type4 = {7,       552,     124 * L, 504,     536,     108 * L, 624,     116 * L,
                                 2 * 328, 100 * L + 408, 188 * L, 440, 96 * Nom, 392,   84 * Nom, 416,
                                 204 * L, 196 * L, 180 * L, 472,     456,     0,       132 * L, 568};
    // Column 22 is the sum of columns 6, 7, 10 to 16 and 19: 576 × 17.24 + 180 × 17 + 2280 =
    // 15270.24. It is left at 0 in the list above so that it can be added up here.
    for (int32_t i : {5, 6, 9, 10, 11, 12, 13, 14, 15, 18})
        type4[21] += type4[size_t(i)];
    Expect(HoleRow(table, 0, 24), type4, "type 4");

    V->ForceBasisType(5);
    V->FillWorksQuantities(table);
    // With type 5 column 8 is empty and column 6 takes two values per metre, 148 and 156, where
    // type 4 has 108 in column 6 and 116 in column 8.
    const std::vector<double> r = HoleRow(table, 0, 24);
    EXPECT_NEAR(r[2], 164 * L, 1e-9);
    EXPECT_NEAR(r[5], (148 + 156) * L, 1e-9);
    EXPECT_NEAR(r[6], 2 * 156 + 2 * 172, 1e-9);
    EXPECT_EQ(r[7], 0);
    EXPECT_NEAR(r[8], 2 * 164 + 2 * 180, 1e-9);
    EXPECT_NEAR(r[9], 140 * L + 424, 1e-9);
    EXPECT_NEAR(r[22], 172 * L, 1e-9);
    EXPECT_NEAR(r[23], 584, 1e-9);

    // The outlet's raised head: c9 takes both heads' rows, the inlet's and the raised outlet's.
    V->ForceBasisType(4);
    V->ForceHeads(0, 1);
    V->FillWorksQuantities(table);
    // Raising one head replaces one of the two equal shares: 2 × 328 = 656 becomes 328 + 2328 =
    // 2656.
    EXPECT_NEAR(HoleRow(table, 0, 24)[8], 148 + 180 + 1148 + 1180, 1e-9);
    EXPECT_NEAR(HoleRow(table, 0, 24)[1], 276 + 1276, 1e-9);
}

TEST_F(Box179TablesTest, MonolithicNewPipeAndOtherFoundationTypes) {
    V->ForceMonolithic(true);
    TArray table(8 * 21, nullptr);
    V->FillWorksQuantities(table);
    std::vector<double> type4 = {7,   472,      76 * L,   424, 456,      60 * L + 140 * Nom, 944,
                                 68 * L, 384,   36 * Nom, 256, 296,      148 * Nom,          360,
                                 0,   164 * L, 156 * L,  392, 376,      84 * L,             488};
    // The total stands in column 15 here and adds columns 6, 7 and 10 to 14. Column 6 mixes both
    // lengths, 60 × 17.24 + 140 × 17 = 3414.4, and the total comes to 8398.4.
    for (int32_t i : {5, 6, 9, 10, 11, 12, 13})
        type4[14] += type4[size_t(i)];
    Expect(HoleRow(table, 0, 21), type4, "monolithic type 4");

    // A foundation type the series does not have has no permissible fill height to look its rows up by.
    V->ForceBasisType(6);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(table); }), "Неверно задан тип фундамента");
}

TEST_F(Box179TablesTest, ASectionOfAnotherLengthIsRefused) {
    TArray table(8 * 24, nullptr);
    // Even the nominal 3 m of a 3.02 m section is no accepted length.
    V->ForceLaidOut({{3.0, 2, 0}});
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(table); }), "Неверно задана раскладка трубы");
}

TEST_F(Box179TablesTest, AReconstructionKeptUpToTheRightHead) {
    V->SetIsReconstruction(true);
    V->Gradient = 5;
    V->InletEnd = 10;
    V->LeftKept = 2;
    V->OutletEnd = 4;
    V->RightKept = 2;
    V->ForceHeads(0, 1);
    // The first entry is the left part with one section, the second the right part with none.
    V->ForceLaidOut({{-3.02, 1, 0}, {3.02, 0, 0}});
    TArray table(6 + 8 * 24, nullptr);
    V->FillWorksQuantities(table);
    ASSERT_EQ(table.RowCount(), 3);
    QByteArray record(table.RecSize(), '\0');
    table.GetRecord(2, record.data());
    EXPECT_EQ(OemToUnicode(record.left(6)), QStringLiteral("Всего "));
    const std::vector<double> left = HoleRow(table, 0, 24, 6);
    const std::vector<double> right = HoleRow(table, 1, 24, 6);
    const std::vector<double> total = HoleRow(table, 2, 24, 6);
    // Left: the outlet's head (raised, 5.57 m) at the left with a positive gradient: Lh = 10 - 2 - 5.57;
    // its head columns from the outlet's row.
    const double lh = 10 - 2 - 5.57;
    // lh is 2.43 m, so the nominal length is 2.38 m; columns 13 and 15 go by the nominal length,
    // columns 3 and 23 by lh.
    const double nom = lh - 0.03 - 0.02;
    EXPECT_NEAR(left[0], 7, 1e-12);
    EXPECT_NEAR(left[2], 124 * lh, 1e-9);
    EXPECT_NEAR(left[12], 96 * nom, 1e-9);
    EXPECT_NEAR(left[22], 132 * lh, 1e-9);
    EXPECT_NEAR(left[1], 1276, 1e-9);
    EXPECT_NEAR(left[6], 1140 + 1172 + 1188, 1e-9);
    EXPECT_NEAR(left[9], 100 * lh + 1204, 1e-9);
    // Right: kept up to the inlet's head; only its head columns.
    for (int32_t c : {0, 2, 5, 7, 10, 12, 14, 16, 17, 18, 22})
        EXPECT_EQ(right[size_t(c)], 0) << c + 1;
    EXPECT_NEAR(right[1], 276, 1e-9);
    EXPECT_NEAR(right[9], 204, 1e-9);
    for (size_t c = 0; c < 24; ++c)
        EXPECT_NEAR(total[c], left[c] + right[c], 1e-9) << c + 1;
}

TEST_F(Box179TablesTest, BlockSpecificationMergesMarksAndSkipsEmptyEntries) {
    auto blocks = std::make_unique<TArray>(65, nullptr);
    for (const char* mark : {"ФБ1", "ФБ2", "ФБ6", "ОГ1", "ОГ2"}) {
        TPrecastBlock block;
        SetPrecastBlockMark(block.Bytes, QString::fromUtf8(mark));
        blocks->Add(block.Bytes);
    }
    AddGroup(Construction(), boxguids::Blocks)->SetTable(std::move(blocks));
    auto* foundations = Table(false, boxguids::Foundations);
    QByteArray f(418, '\0');
    foundations->GetRecord(0, f.data());
    // Ten entries of 19 bytes start at byte 228, five for a 3.02 m section and then five for a
    // 4.03 m one. They are blanked first so that only the marks put in below can be counted.
    f.replace(228, 190, QByteArray(190, '\0'));
    PutBlockEntry(f, 228, "ФБ1", 2);       // per 3.02-m section
    PutBlockEntry(f, 247, "ФБ2", 0);       // count 0: no row
    PutBlockEntry(f, 266, "ОГ1", 1);       // the head's mark too: one row
    PutBlockEntry(f, 228 + 19 * 5, "ФБ6", 1); // per 4.03-m section
    foundations->SetRecord(0, f.constData());
    for (int32_t type : {0, 1}) {
        auto* sections = Table(false, boxguids::PipeSections, type);
        QByteArray s(490, '\0');
        sections->GetRecord(0, s.data());
        s.replace(300, 190, QByteArray(190, '\0'));
        PutBlockEntry(s, 300, type == 0 ? "ОГ1" : "ОГ2", 1);
        sections->SetRecord(0, s.constData());
    }
    V->ForceHeads(0, 1);
    auto table = BlockTable();
    V->FillBlockSpecification(*table);
    using TRows = std::vector<std::pair<QString, int32_t>>;
    // ОГ1 merges 3 sections × 1 with one from the type 0 head, giving 4. ФБ1 is 3 × 2 and ФБ6 is 2
    // × 1, while ОГ2 comes from the type 1 head alone.
    EXPECT_EQ(Blocks(*table), (TRows{{QStringLiteral("ОГ1"), 4},
                                     {QStringLiteral("ОГ2"), 1},
                                     {QStringLiteral("ФБ1"), 6},
                                     {QStringLiteral("ФБ6"), 2}}));
    // No 4.03-m section: no row of its foundation block.
    V->ForceLaidOut({{3.02, 1, 0}});
    // The same table is filled again, so the exact comparison also shows that rows of the previous
    // filling do not stay behind.
    V->FillBlockSpecification(*table);
    EXPECT_EQ(Blocks(*table), (TRows{{QStringLiteral("ОГ1"), 2}, {QStringLiteral("ОГ2"), 1}, {QStringLiteral("ФБ1"), 2}}));
    // A reconstruction keeping both heads adds the foundation blocks only.
    V->SetIsReconstruction(true);
    V->ForceLaidOut({{-3.02, 1, 0}, {3.02, 0, 0}});
    // The wings get a mark used nowhere else, so a row made from them would show up in the list
    // expected below.
    TDismantledHeadBlock wing;
    SetPrecastBlockMark(wing.Bytes, QStringLiteral("КР"));
    SetPrecastBlockSizeText(wing.Bytes, QStringLiteral("100"));
    V->SetLeftWingRecord(wing);
    V->SetRightWingRecord(wing);
    V->FillBlockSpecification(*table);
    // The section of length -3.02 counts like a 3.02 m one: 1 × 1 of ОГ1 and 1 × 2 of ФБ1, with no
    // head's share added to ОГ1.
    EXPECT_EQ(Blocks(*table), (TRows{{QStringLiteral("ОГ1"), 1}, {QStringLiteral("ФБ1"), 2}}));
}
