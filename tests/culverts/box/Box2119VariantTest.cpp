// The variant of the box culvert of series 2119: its construction binding, foundation depth and wall, the
// head getters and the setback of a head without a row, the layout through the box chooser, the record,
// the works quantities of 26 columns with the link count K and the block specification.
#include "Box2119Fixture.h"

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

// Every double of a row from 28 up to Last.
std::vector<int32_t> Doubles(int32_t last) {
    std::vector<int32_t> positions;
    for (int32_t n = 28; n <= last; n += 8)
        positions.push_back(n);
    return positions;
}

// Below the construction, for both foundation types, rows of the holes 1 x 2.0 x 2.0, 1 x 2.5 x 2.0 and
// 1 x 3.0 x 2.5: foundation rows (318 bytes, F[36] 0.5) and section rows (369 bytes) with block entries,
// head rows (188 bytes) of type 0 (setback 0.5) and, but for the 3.0 m hole, of type 1 (every value 0.5
// more, setback 0.8); the block table.
class Box2119VariantTest : public Box2119Fixture {
protected:
    void SetUp() override {
        Box2119Fixture::SetUp();
        V->Frost = 0.5;
        auto* foundations = Node(Construction(), boxguids::Foundations);
        auto* sections = Node(Construction(), boxguids::PipeSections);
        auto* heads = Node(Construction(), boxguids::Heads);
        const std::pair<double, double> holes[] = {{2.0, 2.0}, {2.5, 2.0}, {3.0, 2.5}};
        for (int32_t basis : {1, 3}) {
            std::vector<QByteArray> found, section, head0, head1;
            for (auto [w, h] : holes) {
                QByteArray f = HoleRow(318, 1, w, h, 10, Doubles(196));
                qToLittleEndian<double>(0.5, f.data() + 36);
                PutBlockEntry(f, 204, "Л1", 1);
                PutBlockEntry(f, 223, "П1", 1);
                PutBlockEntry(f, 242, "ФБ1", 1);
                PutBlockEntry(f, 261, "П2", 1);
                PutBlockEntry(f, 280, "ФБ2", 1);
                PutBlockEntry(f, 299, "ФБК", 2);
                found.push_back(f);
                QByteArray s = HoleRow(369, 1, w, h, 10, Doubles(228));
                PutBlockEntry(s, 236, "ОТ", 2);
                PutBlockEntry(s, 255, "ЛО", 1);
                PutBlockEntry(s, 274, "ФО", 2);
                PutBlockEntry(s, 293, "ПР", 1);
                PutBlockEntry(s, 312, "КП", 2);
                PutBlockEntry(s, 331, "О", 2);
                PutBlockEntry(s, 350, "ОН", 0);
                section.push_back(s);
                QByteArray normal = HoleRow(188, 1, w, h, 10, Doubles(180));
                qToLittleEndian<double>(0.5, normal.data() + 156);
                head0.push_back(normal);
                if (w < 3.0) {
                    QByteArray raised = HoleRow(188, 1, w, h, 10, {});
                    for (int32_t n : Doubles(180))
                        qToLittleEndian<double>(n + 0.5, raised.data() + n);
                    qToLittleEndian<double>(0.8, raised.data() + 156);
                    head1.push_back(raised);
                }
            }
            AddGroup(*foundations, boxguids::FoundationTypes[basis], 318, found);
            for (int32_t branch : {0, 1})
                AddGroup(*Node(*sections, boxguids::Branches[branch]), boxguids::FoundationTypes[basis], 369,
                         section);
            AddGroup(*Node(*heads, boxguids::Branches[0]), boxguids::FoundationTypes[basis], 188, head0);
            AddGroup(*Node(*heads, boxguids::Branches[1]), boxguids::FoundationTypes[basis], 188, head1);
        }
        auto blocks = std::make_unique<TArray>(65, nullptr);
        // The links weigh (t, bytes 53-60 of the block): Л1 0.5, П1 0.9, П2 1.1; the other blocks nothing.
        for (const char* mark : {"Л1", "П1", "ФБ1", "П2", "ФБ2", "ФБК", "ОТ", "ЛО", "ФО", "ПР", "КП", "О", "ОН"}) {
            TPrecastBlock block;
            SetPrecastBlockMark(block.Bytes, QString::fromUtf8(mark));
            const QString m = QString::fromUtf8(mark);
            const double mass = m == QStringLiteral("Л1")   ? 0.5
                                : m == QStringLiteral("П1") ? 0.9
                                : m == QStringLiteral("П2") ? 1.1
                                                             : 0.0;
            qToLittleEndian<double>(mass, block.Bytes + 53);
            blocks->Add(block.Bytes);
        }
        AddGroup(Construction(), boxguids::Blocks)->SetTable(std::move(blocks));
    }
    // The head table of a branch and foundation type 3.
    TCulvertsConstructionLibraryNode* HeadNode(int32_t branch) {
        return Construction()
            .FindChild(boxguids::Heads)
            ->FindChild(boxguids::Branches[branch])
            ->FindChild(boxguids::FoundationTypes[3]);
    }
    std::vector<double> Row(const TArray& table, int32_t index, int32_t prefix = 0) {
        return RecordDoubles(table, index, 26, prefix);
    }
};

void ExpectRow(const std::vector<double>& row, const std::vector<double>& expected, const char* what) {
    ASSERT_EQ(row.size(), expected.size());
    for (size_t c = 0; c < expected.size(); ++c)
        EXPECT_NEAR(row[c], expected[c], 1e-9) << what << " column " << c + 1;
}

} // namespace

TEST_F(Box2119VariantTest, BindsOnlyItsOwnConstruction) {
    EXPECT_EQ(ErrorOf([&] { V->SetConstruction(&Box()); }), "Неверно задан объект");
    EXPECT_EQ(V->Construction(), &Construction());
}

TEST_F(Box2119VariantTest, FoundationDepthAndWall) {
    V->ForceChannel(100);
    // Type 3, F[36] 0.5: 0.3 + 0.2 + 0.02 + 0.5.
    EXPECT_NEAR(V->GetFoundationDepth(), 1.02, 1e-12);
    EXPECT_NEAR(V->GetFoundationBottomLevel(), 98.98, 1e-12);
    EXPECT_EQ(V->GetWallThickness(), 28);
    V->ForceBasisType(1);
    EXPECT_NEAR(V->GetFoundationDepth(), 0.82, 1e-12);
    EXPECT_EQ(V->GetJointGap(), 0.03);
}

TEST_F(Box2119VariantTest, HeadGettersReadTheRowsOfTheirHeadTypes) {
    V->ForceHeads(1, 0);
    struct Case {
        const char* Name;
        double (TBoxCulvertVariant2119::*Getter)();
        double Expected;
    };
    const Case cases[] = {
        {"inlet length", &TBoxCulvertVariant2119::GetInletHeadLength, 0.8 + 3.07},
        {"outlet length", &TBoxCulvertVariant2119::GetOutletHeadLength, 0.5 + 3.07},
        {"inlet setback", &TBoxCulvertVariant2119::GetInletHeadSetback, 0.8},
        {"outlet setback", &TBoxCulvertVariant2119::GetOutletHeadSetback, 0.5},
        {"setback", static_cast<double (TBoxCulvertVariant2119::*)()>(&TBoxCulvertVariant2119::GetHeadSetback), 0.8},
        {"inlet width", &TBoxCulvertVariant2119::GetInletHeadWidth, 68.5},
        {"outlet width", &TBoxCulvertVariant2119::GetOutletHeadWidth, 68},
        {"inlet footing length", &TBoxCulvertVariant2119::GetInletFootingLength, 52.5},
        {"outlet footing length", &TBoxCulvertVariant2119::GetOutletFootingLength, 52},
        {"inlet footing depth", &TBoxCulvertVariant2119::GetInletFootingDepth, 60.5},
        {"outlet footing depth", &TBoxCulvertVariant2119::GetOutletFootingDepth, 60},
        {"inlet overall width", &TBoxCulvertVariant2119::GetInletOverallWidth, 76.5},
        {"outlet overall width", &TBoxCulvertVariant2119::GetOutletOverallWidth, 76},
        {"inlet structure height", &TBoxCulvertVariant2119::GetInletStructureHeight, 172.5},
        {"outlet structure height", &TBoxCulvertVariant2119::GetOutletStructureHeight, 172},
        {"portal length", &TBoxCulvertVariant2119::GetHeadPortalLength, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR((V->*c.Getter)(), c.Expected, 1e-12) << c.Name;
    // The wing run: 2.035 up to 2.5 m, 2.04 above or with the flag.
    struct Wing {
        double Width;
        bool Flag;
        double Expected;
    };
    for (const Wing& w : {Wing{2.5, false, 2.035}, Wing{2.51, false, 2.04}, Wing{2.0, true, 2.04}}) {
        V->ForceHole(1, w.Width, 2.0);
        EXPECT_EQ(V->GetHeadWingLength(w.Flag), w.Expected) << w.Width;
        if (!w.Flag) {
            EXPECT_EQ(V->GetHeadWingLength(), w.Expected) << w.Width;
        }
    }
}

TEST_F(Box2119VariantTest, SetbackOfAHeadWithoutARowIsZeroOtherFailuresPassOn) {
    // The 3.0 m hole has no raised head row.
    V->ForceHole(1, 3.0, 2.5);
    V->ForceHeads(1, 0);
    EXPECT_EQ(V->GetHeadSetback(0), 0.5);
    EXPECT_EQ(V->GetHeadSetback(1), 0.0);
    EXPECT_EQ(V->GetHeadSetback(), 0.0);
    EXPECT_EQ(V->GetHeadSetback(-1), 0.0);
    EXPECT_EQ(V->GetHeadSetback(7), 0.0);
    // The other head getters let the lookup's failure pass.
    EXPECT_EQ(ErrorOf([&] { V->GetInletHeadLength(); }), "Неверно заданы данные3 1 5");
    // An empty table holds no row either.
    HeadNode(1)->SetTable(std::make_unique<TArray>(188, nullptr));
    EXPECT_EQ(V->GetHeadSetback(1), 0.0);
    // A damaged table (rows shorter than the setback) and a missing table raise.
    HeadNode(1)->SetTable(std::make_unique<TArray>(100, nullptr));
    EXPECT_EQ(ErrorOf([&] { V->GetHeadSetback(1); }), "Неверно заданы данные");
    Construction().FindChild(boxguids::Heads)->FindChild(boxguids::Branches[0])->SetTable(nullptr);
    HeadNode(0)->SetTable(nullptr);
    EXPECT_EQ(ErrorOf([&] { V->GetHeadSetback(0); }), "Неверно заданы данные");
    // A variant without a construction.
    TKnob2119Variant loose(nullptr);
    loose.ForceHeads(0, 0);
    EXPECT_EQ(ErrorOf([&] { loose.GetHeadSetback(0); }), "Не задана конструкция трубы");
}

TEST_F(Box2119VariantTest, LayoutThroughTheOrdinaryQuestion) {
    V->EndsLength = 20.0;
    Chooser.Ordinary = 0;
    ASSERT_TRUE(V->ApportionLength());
    ASSERT_EQ(V->Segments().size(), 1u);
    EXPECT_NEAR(V->Segments()[0].Length, 3.02, 1e-12);
    EXPECT_EQ(V->Segments()[0].Count, 5);
    Chooser.Ordinary = 2;
    ASSERT_TRUE(V->ApportionLength());
    ASSERT_EQ(V->Segments().size(), 2u);
    EXPECT_NEAR(V->Segments()[0].Length, 4.03, 1e-12);
    EXPECT_EQ(V->Segments()[0].Count, 1);
    EXPECT_EQ(V->Segments()[1].Count, 3);
    EXPECT_EQ(Chooser.Questions, (std::vector<std::pair<int32_t, bool>>{{0, false}, {0, false}}));
    // Cancelled: nothing laid out, the stored layout stays.
    Chooser.Ordinary.reset();
    EXPECT_FALSE(V->ApportionLength());
    EXPECT_EQ(V->Segments().size(), 2u);
    EXPECT_EQ(ErrorOf([&] { V->LayoutSections(3); }), "Данной раскладки не существует");
    V->EndsLength = 7.0;
    EXPECT_EQ(ErrorOf([&] { V->LayoutSections(0); }), "Не возможно расчитать длину трубы");
    // Holes wider than 2.5 m are asked with three or four pieces.
    V->ForceHole(1, 3.0, 2.5);
    Chooser.Questions.clear();
    V->LayoutSections(-1);
    EXPECT_EQ(Chooser.Questions, (std::vector<std::pair<int32_t, bool>>{{0, true}}));
    // A reconstruction keeping its whole left side lays out its right side only.
    V->ForceHole(1, 2.0, 2.0);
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
    EXPECT_EQ(sections[1].Count, 5);
}

TEST_F(Box2119VariantTest, RecordIsTheBoxRecordWithoutATail) {
    V->ForceHole(2, 2.5, 2.0);
    TMemoryIStream out;
    V->SaveToStream(out);
    auto* box = static_cast<TKnobBoxVariant*>(Box().CreateVariant(Culvert->GetVariants()));
    box->PutName(QStringLiteral("Вариант"));
    box->ForceHole(2, 2.5, 2.0);
    box->ForceHeads(0, 0);
    box->ForceBasisType(3);
    box->ForceFillHeight(5);
    TMemoryIStream ordinary;
    box->SaveToStream(ordinary);
    // The ordinary box adds its link length (4 bytes) to the same record.
    EXPECT_EQ(out.Data().size() + 4, ordinary.Data().size());
    auto* loaded = static_cast<TKnob2119Variant*>(Construction().CreateVariant(Culvert->GetVariants()));
    TMemoryIStream in(out.Data());
    loaded->LoadFromStream(in);
    EXPECT_EQ(loaded->GetHoleWidth(), 2.5);
    EXPECT_EQ(loaded->HoleCount(), 2);
    EXPECT_FALSE(loaded->SevereClimate());
    TMemoryIStream again;
    loaded->SaveToStream(again);
    EXPECT_EQ(again.Data(), out.Data());
}

TEST_F(Box2119VariantTest, WorksQuantitiesOfANewPipeByFoundationType) {
    V->PitVolume = 7;
    V->ForceHole(1, 3.0, 2.5);
    V->ForceLaidOut({{4.03, 2, 0}});
    auto table = std::make_unique<TArray>(26 * 8, nullptr);
    // L 8.09, N 8.09 + 0.03 - 2 x 0.03 - 2 x 0.03 = 8.0, K 2 x 4 = 8; the links laid, one П2 a 4.03 m
    // section, weigh 2 x 1.1 t.
    const double l = 8.09;
    V->FillWorksQuantities(*table);
    ASSERT_EQ(table->RowCount(), 1);
    ExpectRow(Row(*table, 0),
              {7,       0.5 + 440, 352,     0,   0,   l * 156, 360, l * 172, 376, l * 164, 392, l * 180, 424,
               408,     56,        88,      l * 68, 136, l * 76, 168, 8 * 84, 184, 2 * 1.1, 200, l * 196, 456},
              "type 3");
    V->ForceBasisType(1);
    V->FillWorksQuantities(*table);
    ExpectRow(Row(*table, 0),
              {7,   0.5 + 328, 352, l * 100, 216, 0,      248, l * 124, 264, l * 116, 280,     l * 132, 312,
               296, 56,        88,  l * 68,  136, l * 76, 152, 8 * 84,  184, 2 * 1.1, 200,     l * 148, 344},
              "type 1");
    // Up to 2.5 m wide a section has two links: K 4.
    V->ForceHole(1, 2.5, 2.0);
    V->FillWorksQuantities(*table);
    EXPECT_NEAR(Row(*table, 0)[20], 4 * 84, 1e-9);
    EXPECT_NEAR(Row(*table, 0)[22], 2 * 1.1, 1e-9);
    // Other sections, another foundation type, a table too narrow: nothing is left in the table.
    V->ForceLaidOut({{3.0, 2, 0}});
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(*table); }), "Неверно задана раскладка трубы");
    EXPECT_EQ(table->RowCount(), 0);
    V->ForceLaidOut({{3.02, 2, 0}});
    V->ForceBasisType(0);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(*table); }), "Неверно задан тип фундамента");
    V->ForceBasisType(3);
    TArray narrow(22 * 8, nullptr);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(narrow); }), "Неверно заданы данные");
}

TEST_F(Box2119VariantTest, WorksQuantitiesOfAReconstructionCountLinksOnEverySide) {
    V->SetIsReconstruction(true);
    V->Gradient = 5;
    V->PitVolume = 7;
    // Left: L 10 - 2 - 3.57 = 4.43 with its wings kept; right: L 5 - 2 - 3.57 below 0, a new head.
    V->InletEnd = 10;
    V->LeftKept = 2;
    V->OutletEnd = 5;
    V->RightKept = 2;
    TDismantledHeadBlock portal;
    SetPrecastBlockMark(portal.Bytes, QStringLiteral("ПР1"));
    SetPrecastBlockSizeText(portal.Bytes, QStringLiteral("100"));
    V->SetLeftPortalRecord(portal);
    V->ForceLaidOut({{-3.02, 1, 0}, {-4.03, 0, 0}, {3.02, 1, 0}, {4.03, 0, 0}});
    auto table = std::make_unique<TArray>(6 + 26 * 8, nullptr);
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
    // Left: the pit, the pipe columns (N 4.43 - 0.03 - 0.02) and the links of its one 3.02 m section (Л1
    // and П1, 0.5 + 0.9 t).
    ExpectRow(left,
              {7, 0, 4.38 * 44, 0, 0, 4.43 * 156, 0, 4.43 * 172, 0, 4.43 * 164, 0, 4.43 * 180, 0, 0, 0, 0,
               4.43 * 68, 0, 4.43 * 76, 0, 2 * 84, 0, 1.4, 0, 4.43 * 196, 0},
              "left");
    // Right: no pipe, yet its links and its new head (half the frost).
    ExpectRow(right,
              {0, 0.25 + 220, 0, 0, 0, 0, 180, 0, 188, 0, 196, 0, 212, 204, 28, 44, 0, 68, 0, 84, 2 * 84, 92,
               1.4, 100, 0, 228},
              "right");
    for (size_t c = 0; c < 26; ++c)
        EXPECT_NEAR(total[c], left[c] + right[c], 1e-9) << c + 1;
}

TEST_F(Box2119VariantTest, BlockSpecificationByFoundationType) {
    V->ForceLaidOut({{3.02, 2, 0}, {4.03, 1, 0}});
    auto table = BlockTable();
    using TRows = std::vector<std::pair<QString, int32_t>>;
    // Type 3: the links and slabs of the sections; both heads' blocks (ОН has no count).
    V->FillBlockSpecification(*table);
    EXPECT_EQ(Blocks(*table), (TRows{{QStringLiteral("КП"), 4},
                                     {QStringLiteral("Л1"), 2},
                                     {QStringLiteral("ЛО"), 2},
                                     {QStringLiteral("О"), 4},
                                     {QStringLiteral("ОТ"), 4},
                                     {QStringLiteral("П1"), 2},
                                     {QStringLiteral("П2"), 1},
                                     {QStringLiteral("ПР"), 2}}));
    // Type 1 adds the foundation blocks and the heads' footings.
    V->ForceBasisType(1);
    V->FillBlockSpecification(*table);
    EXPECT_EQ(Blocks(*table), (TRows{{QStringLiteral("КП"), 4},
                                     {QStringLiteral("Л1"), 2},
                                     {QStringLiteral("ЛО"), 2},
                                     {QStringLiteral("О"), 4},
                                     {QStringLiteral("ОТ"), 4},
                                     {QStringLiteral("П1"), 2},
                                     {QStringLiteral("П2"), 1},
                                     {QStringLiteral("ПР"), 2},
                                     {QStringLiteral("ФБ1"), 2},
                                     {QStringLiteral("ФБ2"), 1},
                                     {QStringLiteral("ФБК"), 2},
                                     {QStringLiteral("ФО"), 4}}));
}
