// The box culvert variant: the build roots of its lookups, the railway's fill column, foundation depth,
// head lengths, the semi-pressure headwater, the layout through the chooser, the record's link length,
// the works quantities and the block specification of both builds.
#include "BoxCulvertFixture.h"

#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"
#include "support/WorksTables.h"

using namespace boxtest;
using familytest::BlockTable;
using familytest::Blocks;
using familytest::RecordDoubles;
using testsupport::ErrorOf;

namespace {

// The ordinary foundation row of type 3, the section row and the head row (head length 3.57), with the
// northern ones below their root; and the block table.
class BoxCulvertVariantTest : public BoxCulvertFixture {
protected:
    // Runs after the base fixture's own SetUp, which has to come first because V and
    // Construction() are used from here on. The numbers in these rows are markers, not real sizes,
    // so a result names the field it was read from.
    void SetUp() override {
        BoxCulvertFixture::SetUp();
        V->Frost = 0.5;
        // Ordinary build.
        auto* root = Root(boxguids::OrdinaryRoot);
        // The list holds byte offsets, and HoleRow stores at each one the offset itself as a
        // double: the head row's 36 comes back as GetInletHeadDimension() == 36. A lookup that
        // reads the neighbouring field therefore fails with a number that tells which field it
        // took.
        QByteArray foundation = HoleRow(367, 1, 2.0, 2.0, 10, {28, 44, 68, 76, 148, 156, 164, 172, 180, 188});
        // A block entry is a mark and a count put at a byte offset. Entries lie 19 bytes apart
        // (253, 272, ... 348), so a mistyped offset would overlap a neighbour.
        PutBlockEntry(foundation, 253, "ФМ1", 1);
        PutBlockEntry(foundation, 272, "ФМ2", 2);
        PutBlockEntry(foundation, 348, "ФМ4", 1);
        AddGroup(*AddGroup(*root, boxguids::Foundations), boxguids::FoundationTypes[3], 367, {foundation});
        QByteArray section = HoleRow(437, 1, 2.0, 2.0, 10, {28, 44, 68, 84, 172, 180, 188, 196, 204, 212, 220});
        PutBlockEntry(section, 323, "ОГ1", 1);
        // The count of 0 is deliberate: the block specification has to leave this mark out, and no
        // expected list below contains it.
        PutBlockEntry(section, 342, "ОГ2", 0);
        PutBlockEntry(section, 285, "КР1", 2);
        PutBlockEntry(section, 304, "КР2", 1);
        // The same mark also stands in the foundation row, which makes the specification add up
        // counts from two tables.
        PutBlockEntry(section, 399, "ФМ1", 1);
        PutBlockEntry(section, 418, "ПЛ", 1);
        auto* sections = AddGroup(*root, boxguids::PipeSections);
        AddGroup(*AddGroup(*sections, boxguids::Branches[0]), boxguids::FoundationTypes[3], 437, {section});
        // The raised head's section row: its head and its start links.
        QByteArray raised = HoleRow(437, 1, 2.0, 2.0, 10, {28, 44, 68, 84, 172, 180, 188, 196, 204, 212, 220});
        // Marks of their own tell the raised head's row from the normal one. It has no foundation
        // block entry, so in the reconstruction test the ФМ1 count comes from the sections alone.
        PutBlockEntry(raised, 323, "ОГВ", 1);
        PutBlockEntry(raised, 285, "КРВ", 1);
        AddGroup(*AddGroup(*sections, boxguids::Branches[1]), boxguids::FoundationTypes[3], 437, {raised});
        QByteArray head = HoleRow(180, 1, 2.0, 2.0, 10, {36, 68, 76});
        // Offset 172 is not in the list above and is set by hand: 0.5 here plus 3.07 makes the
        // head length 3.57 that the layout and works tests count with.
        qToLittleEndian<double>(0.5, head.data() + 172);
        AddGroup(*AddGroup(*AddGroup(*root, boxguids::Heads), boxguids::Branches[0]), boxguids::FoundationTypes[3],
                 180, {head});
        // Northern build: foundation type 6 reads the foundations node's own table.
        auto* north = Root(boxguids::NorthernRoot);
        QByteArray nf = HoleRow(305, 1, 2.0, 2.0, 10, {36, 52, 76, 84, 92, 100, 116, 124, 132, 140, 148, 156});
        PutBlockEntry(nf, 172, "ФС0", 1);
        PutBlockEntry(nf, 191, "ФС1", 1);
        PutBlockEntry(nf, 210, "ФС2", 2);
        // ФС1 is put in a second entry of the same row, so one mark can be met twice within a
        // single foundation row.
        PutBlockEntry(nf, 229, "ФС1", 1);
        PutBlockEntry(nf, 248, "ФС4", 1);
        AddGroup(*north, boxguids::Foundations, 305, {nf});
        QByteArray ns = HoleRow(426, 1, 2.0, 2.0, 10,
                                 {36, 60, 76, 100, 108, 116, 124, 132, 140, 148, 156, 180, 188, 196, 204, 212, 220, 228});
        PutBlockEntry(ns, 331, "ОС1", 1);
        AddGroup(*AddGroup(*north, boxguids::PipeSections), boxguids::Branches[0], 426, {ns});
        QByteArray nh = HoleRow(132, 1, 2.0, 2.0, 10, {44, 84});
        // 1.2 is the middle depth that decides the number of foundation steps, and the 0.5 at
        // offset 124 is the head's own length. Together they give the northern head length 2 x
        // 3.05 + 0.5 = 6.6.
        qToLittleEndian<double>(1.2, nh.data() + 108);
        qToLittleEndian<double>(0.5, nh.data() + 124);
        AddGroup(*AddGroup(*north, boxguids::Heads), boxguids::Branches[0], 132, {nh});
        // The precast blocks.
        auto blocks = std::make_unique<TArray>(65, nullptr);
        // Has to name every mark used in the rows above; a new mark in a row needs its block added
        // here too.
        for (const char* mark : {"ФМ1", "ФМ2", "ФМ4", "ОГ1", "ОГ2", "КР1", "КР2", "ПЛ", "ФС0", "ФС1", "ФС2", "ФС4", "ОС1",
                                 "ОГВ", "КРВ"}) {
            TPrecastBlock block;
            SetPrecastBlockMark(block.Bytes, QString::fromUtf8(mark));
            blocks->Add(block.Bytes);
        }
        // The blocks hang from the construction itself and not from a build root, so the ordinary
        // and the northern rows share them.
        auto* blockGroup = AddGroup(Construction(), boxguids::Blocks);
        blockGroup->SetTable(std::move(blocks));
    }
    // A works record is 22 doubles, 176 bytes. A reconstruction's record has 6 bytes more in front
    // for the name of the side, 182 in all.
    std::unique_ptr<TArray> WorksTable(bool reconstruction) {
        auto table = std::make_unique<TArray>((reconstruction ? 6 : 0) + 22 * 8, nullptr);
        return table;
    }
    // Prefix is the number of bytes to skip before the first double: 0 for a new pipe, 6 for a
    // reconstruction. With the wrong one the doubles are read from shifted bytes.
    std::vector<double> Row(const TArray& table, int32_t index, int32_t prefix = 0) {
        return RecordDoubles(table, index, 22, prefix);
    }
};

} // namespace

TEST_F(BoxCulvertVariantTest, FoundationDepthAndHeadsByBuild) {
    // SetUp left the marker 28 as the wall thickness, which would swamp the depth, so the stored
    // row is given a real 0.5. GetRecord fills a copy; without SetRecord the table would keep 28.
    auto* table = Root(boxguids::OrdinaryRoot)
                      ->FindChild(boxguids::Foundations)
                      ->FindChild(boxguids::FoundationTypes[3])
                      ->GetTable();
    QByteArray row(367, '\0');
    table->GetRecord(0, row.data());
    qToLittleEndian<double>(0.5, row.data() + 28);
    table->SetRecord(0, row.constData());
    V->ForceChannel(100);
    EXPECT_NEAR(V->GetFoundationDepth(), 1.01, 1e-12);
    // The channel level less the depth: 100 - 1.01 = 98.99.
    EXPECT_NEAR(V->GetFoundationBottomLevel(), 98.99, 1e-12);
    EXPECT_EQ(V->GetWallThickness(), 0.5);
    EXPECT_EQ(V->GetInletHeadLength(), 0.5 + 3.07);
    EXPECT_EQ(V->GetInletHeadDimension(), 36);
    EXPECT_EQ(V->GetInletHeadWidth(), 68);
    EXPECT_EQ(V->GetInletOverallWidth(), 76);
    // The northern build: D 1.2 under the head gives two steps.
    V->ForceSevere(true);
    V->ForceBasisType(6);
    EXPECT_NEAR(V->GetInletHeadLength(), 2 * 3.05 + 0.5, 1e-12);
    EXPECT_EQ(V->GetWallThickness(), 36);
    EXPECT_EQ(V->GetInletHeadDimension(), 44);
    EXPECT_EQ(V->GetInletOverallWidth(), 84 + 0.6);
    // A railway walks its own root, missing here.
    V->ForceSevere(false);
    V->ForceRoadKind(1);
    // SetUp makes no railway root, and the error depends on that. Calling
    // Root(boxguids::RailwayRoot) before this line would add the group and change the case.
    EXPECT_EQ(ErrorOf([&] { V->GetWallThickness(); }), "Неверно заданы данные");
}

// In a railway row the double at 28 is the fill limit, while the ordinary limit is HoleRow's fifth
// argument. The two rows have them the opposite way round, so testing the wrong column picks the
// wrong row.
TEST_F(BoxCulvertVariantTest, RailwayRowsAreTestedOnTheirSecondFillLimit) {
    V->ForceRoadKind(1);
    auto* rail = Root(boxguids::RailwayRoot);
    QByteArray low = HoleRow(44, 1, 2.0, 2.0, 10, {36});
    qToLittleEndian<double>(4, low.data() + 28);
    // The ordinary limit 4 is below the fill of 5, so this row can be chosen only by its railway
    // limit of 10. The 77 at offset 36 would show up if the northern build's wall field were read
    // instead.
    QByteArray high = HoleRow(44, 1, 2.0, 2.0, 4, {});
    qToLittleEndian<double>(10, high.data() + 28);
    qToLittleEndian<double>(77, high.data() + 36);
    AddGroup(*AddGroup(*rail, boxguids::Foundations), boxguids::FoundationTypes[3], 44, {low, high});
    // Fill 5: the first row's railway limit (4) is too low, the second's (10) fits; off the northern
    // build the foundation value is the double at 28 itself.
    EXPECT_EQ(V->GetWallThickness(), 10);
}

TEST_F(BoxCulvertVariantTest, SemiPressureHeadwaterHeight) {
    Culvert->SetPassing(1);
    Culvert->SetExpense(20);
    // Both stored heights must give the same depth: for a 3.0 m wide hole the height put in the
    // variant does not enter the result.
    for (double height : {2.0, 3.5}) {
        V->ForceHole(1, 3.0, height);
        EXPECT_NEAR(V->GetHeadwaterDepth(), 2.8357709750566897, 1e-12) << height;
    }
    // A missing head type takes nothing off the height.
    V->ForceHole(1, 2.0, 2.0);
    // Head type -1 stands for no type. It has to give exactly the velocity of head type 0, hence
    // the comparison without a tolerance.
    V->ForceHeads(-1, 0);
    const double none = V->GetPipeVelocity();
    V->ForceHeads(0, 0);
    EXPECT_EQ(V->GetPipeVelocity(), none);
}

TEST_F(BoxCulvertVariantTest, LayoutThroughTheChooser) {
    // Two heads of 3.57 leave 20 - 7.14 = 12.86 m. Four 3.02 m sections with three 0.03 joints
    // reach 12.17, five with four joints 15.22, so five are laid.
    V->EndsLength = 20.0;
    Chooser.Ordinary = 0;
    ASSERT_TRUE(V->ApportionLength());
    ASSERT_EQ(V->Segments().size(), 1u);
    EXPECT_NEAR(V->Segments()[0].Length, 3.02, 1e-12);
    EXPECT_EQ(V->Segments()[0].Count, 5);
    Chooser.Ordinary = 2;
    ASSERT_TRUE(V->ApportionLength());
    ASSERT_EQ(V->Segments().size(), 2u);
    // One 4.03 and three 3.02 m sections with three 0.03 joints make 13.18 m, again enough for the
    // 12.86 m.
    EXPECT_NEAR(V->Segments()[0].Length, 4.03, 1e-12);
    EXPECT_EQ(V->Segments()[0].Count, 1);
    EXPECT_EQ(V->Segments()[1].Count, 3);
    // Cancelled: nothing laid out, the stored layout stays.
    Chooser.Ordinary.reset();
    EXPECT_FALSE(V->ApportionLength());
    EXPECT_EQ(V->Segments().size(), 2u);
    // A layout number of 0 or more is used directly. The chooser has no answer at this point, yet
    // the sections come; -1 is what makes LayoutSections ask.
    EXPECT_EQ(V->LayoutSections(2).size(), 2u);
    EXPECT_EQ(ErrorOf([&] { V->LayoutSections(3); }), "Данной раскладки не существует");
    // 7.0 m is less than the 7.14 m of the two heads, so no length is left for sections and an
    // error is raised in place of an empty layout.
    V->EndsLength = 7.0;
    EXPECT_EQ(ErrorOf([&] { V->LayoutSections(0); }), "Не возможно расчитать длину трубы");
    // The question tells whether the holes are wider than 2.5 m.
    V->ForceHole(1, 3.0, 2.5);
    // Earlier calls have left their questions in the list, so it is emptied before the one
    // question under test.
    Chooser.Questions.clear();
    V->LayoutSections(-1);
    EXPECT_EQ(Chooser.Questions, (std::vector<std::pair<int32_t, bool>>{{0, true}}));
}

TEST_F(BoxCulvertVariantTest, NorthernLayoutTakesTheLinkLength) {
    V->ForceSevere(true);
    V->ForceBasisType(6);
    V->EndsLength = 25.0;
    // The northern answer carries two values, the layout number 0 and the link length 1.
    // LayoutSections stores the second in the variant, so it changes state besides returning the
    // sections.
    Chooser.Northern = TBoxNorthernLayout{0, 1};
    const TCulvertSegments sections = V->LayoutSections(-1);
    EXPECT_EQ(Chooser.Questions, (std::vector<std::pair<int32_t, bool>>{{1, true}}));
    EXPECT_EQ(V->LinkLength(), 1);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_GT(sections[0].Count, 0);
    // A cancel keeps the link length.
    Chooser.Northern.reset();
    EXPECT_TRUE(V->LayoutSections(-1).empty());
    EXPECT_EQ(V->LinkLength(), 1);
}

// The left side keeps 5 of its 5 m, so nothing is built there. It still gets an entry, with count
// 0, and a negative length is what marks an entry as belonging to the left side.
TEST_F(BoxCulvertVariantTest, ReconstructionLayoutOfAFullyKeptSide) {
    V->SetIsReconstruction(true);
    V->Gradient = 5;
    V->InletEnd = 5;
    V->LeftKept = 5;
    V->OutletEnd = 20;
    V->RightKept = 2;
    const TCulvertSegments sections = V->LayoutSections(0);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_NEAR(sections[0].Length, -3.02, 1e-12);
    EXPECT_EQ(sections[0].Count, 0);
    EXPECT_NEAR(sections[1].Length, 3.02, 1e-12);
    EXPECT_GT(sections[1].Count, 0);
}

TEST_F(BoxCulvertVariantTest, RecordKeepsTheLinkLengthFromVersion10) {
    V->ForceSevere(true, 1);
    TMemoryIStream out;
    V->SaveToStream(out);
    QByteArray record = out.Data();
    // The downcast holds because TKnobBoxConstruction::NewVariant makes TKnobBoxVariant objects. A
    // construction without that override would make it invalid.
    auto* loaded = static_cast<TKnobBoxVariant*>(Construction().CreateVariant(Culvert->GetVariants()));
    TMemoryIStream in(record);
    loaded->LoadFromStream(in);
    EXPECT_EQ(loaded->LinkLength(), 1);
    EXPECT_TRUE(loaded->SevereClimate());
    // Version 9: the same record without the flag and the link length.
    record[0] = 9;
    // The version is written in two places of the record, bytes 0 and 5, and both have to say 9.
    // The 8 bytes chopped off next are the flag and the link length, which works only while they
    // end the record.
    record[5] = 9;
    record.chop(8);
    auto* old = static_cast<TKnobBoxVariant*>(Construction().CreateVariant(Culvert->GetVariants()));
    TMemoryIStream in9(record);
    old->LoadFromStream(in9);
    EXPECT_EQ(old->LinkLength(), 0);
    EXPECT_FALSE(old->SevereClimate());
    EXPECT_EQ(old->GetHoleWidth(), 2.0);
}

TEST_F(BoxCulvertVariantTest, WorksQuantitiesOfANewPipe) {
    V->PitVolume = 7;
    V->ForceLaidOut({{3.02, 2, 0}, {4.03, 1, 0}});
    auto table = WorksTable(false);
    V->FillWorksQuantities(*table);
    ASSERT_EQ(table->RowCount(), 1);
    const std::vector<double> r = Row(*table, 0);
    // The laid length with its joints: 2 x 3.02 + 4.03 + 2 x 0.03 = 10.13. Columns given as l
    // times an offset are per metre of pipe; 440 in the third is N = 10.0 times the 44 of the
    // foundation row.
    const double l = 10.13;
    // N = 10.13 + 0.03 - 3 x 0.03 - (2 x 0.02 + 0.03) = 10.0.
    const std::vector<double> expected = {7,     424.5,   440,   0,     0,     l * 148, 344,   l * 164, 360,   l * 156, 376,
                                          l * 172, 408, 392,   56,    88,    l * 76,  168,   l * 68,  136,   l * 188, 440};
    for (size_t c = 0; c < expected.size(); ++c)
        EXPECT_NEAR(r[c], expected[c], 1e-9) << "column " << c + 1;

    // The northern build.
    V->ForceSevere(true);
    V->ForceBasisType(6);
    // The same table is filled again, and row 0 must now hold the northern values: filling
    // replaces the old rows and does not append to them.
    V->FillWorksQuantities(*table);
    const std::vector<double> n = Row(*table, 0);
    const std::vector<double> north = {7,       424.5,     1520,    536,     l * 168, 1128,    l * 124, 376,
                                       l * 132, 408,     392,     l * 84,  264,     l * 76,  248,     l * 92,
                                       296,     l * 156, 280,     440,     l * 148, 456};
    for (size_t c = 0; c < north.size(); ++c)
        EXPECT_NEAR(n[c], north[c], 1e-9) << "northern column " << c + 1;

    // Other sections, and an ordinary foundation type without a row.
    V->ForceSevere(false);
    V->ForceBasisType(3);
    // 3.0 is neither 3.02 nor 4.03 and is refused. The table is empty afterwards, so a failed fill
    // does not leave the previous build's row behind.
    V->ForceLaidOut({{3.0, 2, 0}});
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(*table); }), "Неверно задана раскладка трубы");
    EXPECT_EQ(table->RowCount(), 0);
    V->ForceLaidOut({{3.02, 2, 0}});
    V->ForceBasisType(0);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(*table); }), "Неверно задан тип фундамента");
}

TEST_F(BoxCulvertVariantTest, WorksQuantitiesOfAReconstructionKeepingItsLeftWings) {
    V->SetIsReconstruction(true);
    V->Gradient = 5;
    V->PitVolume = 7;
    V->InletEnd = 10;
    V->LeftKept = 2;
    V->OutletEnd = 9;
    V->RightKept = 2;
    TDismantledHeadBlock portal;
    SetPrecastBlockMark(portal.Bytes, QStringLiteral("ПР1"));
    SetPrecastBlockSizeText(portal.Bytes, QStringLiteral("100"));
    V->SetLeftPortalRecord(portal);
    // Negative lengths are the left side's sections, positive ones the right side's. The entries
    // of count 0 add nothing to the quantities.
    V->ForceLaidOut({{-3.02, 1, 0}, {-4.03, 0, 0}, {3.02, 1, 0}, {4.03, 0, 0}});
    auto table = WorksTable(true);
    V->FillWorksQuantities(*table);
    ASSERT_EQ(table->RowCount(), 3);
    auto side = [&](int32_t i) {
        QByteArray record(table->RecSize(), '\0');
        table->GetRecord(i, record.data());
        return OemToUnicode(record.left(6));
    };
    EXPECT_EQ(side(0), QStringLiteral("Левая "));
    EXPECT_EQ(side(1), QStringLiteral("Правая"));
    EXPECT_EQ(side(2), QStringLiteral("Всего "));
    const std::vector<double> left = Row(*table, 0, 6);
    const std::vector<double> right = Row(*table, 1, 6);
    const std::vector<double> total = Row(*table, 2, 6);
    // Left: L 10 - 2 - 3.57, N L - 0.03 - 0.02; the pit and the pipe columns only.
    EXPECT_NEAR(left[0], 7, 1e-12);
    EXPECT_NEAR(left[2], 4.38 * 44, 1e-9);
    EXPECT_NEAR(left[5], 4.43 * 148, 1e-9);
    EXPECT_EQ(left[1], 0);
    EXPECT_EQ(left[6], 0);
    EXPECT_EQ(left[21], 0);
    // Right: a new head.
    EXPECT_NEAR(right[0], 8, 1e-12);
    // The right side by the same rule: 9 - 2 - 3.57 = 3.43, less 0.05 for N, gives 3.38. Its head
    // columns are half those of a new pipe with two heads: 212.25 of 424.5 and 172 of 344.
    EXPECT_NEAR(right[2], 3.38 * 44, 1e-9);
    EXPECT_NEAR(right[1], 0.25 + 212, 1e-12);
    EXPECT_NEAR(right[6], 172, 1e-12);
    for (size_t c = 0; c < 22; ++c)
        EXPECT_NEAR(total[c], left[c] + right[c], 1e-9) << c + 1;
}

// A reconstruction rising at +5 per mille keeps its left end, where the outlet head stands (as the works
// quantities have it): the block specification lists the raised inlet head built new at the right end and
// nothing of the kept normal outlet head.
TEST_F(BoxCulvertVariantTest, AReconstructionsBlockSpecificationListsTheHeadBuiltNew) {
    V->SetIsReconstruction(true);
    V->Gradient = 5;
    V->ForceHeads(1, 0);
    TDismantledHeadBlock kept;
    SetPrecastBlockMark(kept.Bytes, QStringLiteral("ПР1"));
    SetPrecastBlockSizeText(kept.Bytes, QStringLiteral("100"));
    V->SetLeftPortalRecord(kept);
    V->SetLeftWingRecord(kept);
    V->ForceLaidOut({{-3.02, 1, 0}, {-4.03, 0, 0}, {3.02, 1, 0}, {4.03, 0, 0}});
    auto table = BlockTable();
    V->FillBlockSpecification(*table);
    using TRows = std::vector<std::pair<QString, int32_t>>;
    // One left and one right section count alike whatever the sign of their length: ФМ1 2 x 1 and
    // ФМ2 2 x 2. The raised row's marks come once, for the single new head.
    EXPECT_EQ(Blocks(*table), (TRows{{QStringLiteral("КРВ"), 1},
                                     {QStringLiteral("ОГВ"), 1},
                                     {QStringLiteral("ФМ1"), 2},
                                     {QStringLiteral("ФМ2"), 4}}));
}

TEST_F(BoxCulvertVariantTest, BlockSpecificationsOfBothBuilds) {
    V->ForceLaidOut({{3.02, 2, 0}, {4.03, 1, 0}});
    auto table = BlockTable();
    // Traced: ФМ1 is 2 from the two 3.02 m sections and 1 from each head, 4 in all; ФМ2 is 2 x 2;
    // ФМ4 belongs to the single 4.03 m section; КР1 is 2 for each of two heads.
    V->FillBlockSpecification(*table);
    using TRows = std::vector<std::pair<QString, int32_t>>;
    // Foundation blocks by section count, head and wing blocks of both heads; ФМ1 from the foundation
    // and the heads summed.
    EXPECT_EQ(Blocks(*table), (TRows{{QStringLiteral("КР1"), 4},
                                     {QStringLiteral("КР2"), 2},
                                     {QStringLiteral("ОГ1"), 2},
                                     {QStringLiteral("ПЛ"), 2},
                                     {QStringLiteral("ФМ1"), 4},
                                     {QStringLiteral("ФМ2"), 4},
                                     {QStringLiteral("ФМ4"), 1}}));
    // Northern, links of 1 and 2 m, three 3.02 m sections.
    V->ForceSevere(true, 1);
    V->ForceBasisType(6);
    V->ForceLaidOut({{3.02, 3, 0}});
    V->FillBlockSpecification(*table);
    // The ordinary marks of the first fill are gone from the reused table. ФС2 is 2 for each of
    // three sections; ФС0 and ФС4 are in the row too but are not used by this layout.
    EXPECT_EQ(Blocks(*table), (TRows{{QStringLiteral("ОС1"), 2}, {QStringLiteral("ФС1"), 6}, {QStringLiteral("ФС2"), 6}}));
}
