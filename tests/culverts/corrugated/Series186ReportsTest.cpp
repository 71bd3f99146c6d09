// The works quantities and element specification of the corrugated variant of series 186 over a library
// made in memory (Series186Fixture.h), for a variant of a culvert whose existing ground stands 5 m above
// the line between the slope points over 20 m (an area of 100 m²).
#include "Series186Fixture.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cmath>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

struct TWorks186 : testing::Test {
    TWorks186() {
        Fill186Library(Construction);
        Culvert->ClearEgSection();
        Culvert->AddEgSectionPoint(-40, 100, 0);
        Culvert->AddEgSectionPoint(40, 100, 0);
        V = static_cast<TTest186Variant*>(Construction.CreateVariant(Culvert->GetVariants()));
        V->Force(1, 2.0);
        V->ForceEnds(0, 0);
        V->ForcePitWidth(0);
        V->InletPoint = TCadPos{-10, 95};
        V->OutletPoint = TCadPos{10, 95};
        V->Deepening = 0;
        V->SetCushionThickness(0.4);
        // Ten links of 1.0 m.
        V->ForceSegments({{1.0, 10, 0}});
    }
    std::vector<double> Row() { return WorksQuantitiesRow(*V, 16); }
    TTest186Construction Construction;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TTest186Variant* V = nullptr;
};

// The screen block's pit at a foundation depth of 2.25 m (cushion 0.4, footing 1.8):
// -2.25 - 1.1² × 0.9 + 0.75 × 1.8 + 2.25² + 1.85² × 0.9.
constexpr double ScreenAt225 = 6.15375;
// The plug's frustum at 2.25 m (footing 3.0): A1 = 2.3 × 3.0, A2 = (3.8 - 3.375) × 0.5, height 1.25.
constexpr double PlugAt225 = 3.4680783765963468;

} // namespace

TEST_F(TWorks186, SheetColumnsByTheSheetsMode) {
    // Frost 0: the screen blocks' pits 1.5 m deep, which adds nothing (V = 0).
    V->SetSheetsMode(0);
    ExpectRow(Row(), {3.6, 4.4, 0.72, 1.04, 9.76, 6.8, 1.36, 1.52, 8.4, 1.68, 0, 7.6, 1.84,
                      100 * 2.0 + 10 * 0.92, 2.0, 10.0});
    V->SetSheetsMode(1);
    ExpectRow(Row(), {5.2, 6.0, 0.88, 1.2, 13.28, 6.8, 1.36, 1.52, 8.4, 1.68, 0, 7.6, 1.84,
                      100 * 2.0 + 10 * 0.92, 2.0, 10.0});
    // A cushion thicker than the album's: the album's width (4.0 is wider than one pipe), in proportion
    // 4.5 × 0.5 / (4.4 × 0.4); the frost deepening adds to q14.
    V->SetCushionThickness(0.5);
    V->Deepening = 0.25;
    const std::vector<double> q = Row();
    EXPECT_NEAR(q[8], 8.4 * 2.25 / 1.76, 1e-9);
    EXPECT_NEAR(q[14], 2.25, 1e-9);
    // The trench dug under the pipes is the thicker cushion's, as the cross-section draws it: the link
    // row's trench a metre in the same proportion.
    EXPECT_NEAR(q[13], 100 * 2.0 + 10 * 0.92 * 2.25 / 1.76, 1e-9);
}

TEST_F(TWorks186, BothEndsTakeTheInletsFoundationDepth) {
    // Frost 2.0: the inlet's screen block is founded 2.25 m deep, and the outlet's plug takes that depth
    // too (its own rule would give 1.4 m).
    Culvert->SetFrostZone(2.0);
    V->ForceEnds(0, 2);
    // The outlet's end row is vertical (quantities at offset / 100).
    ExpectRow(Row(), {3.6, 4.4, 0.72, 1.04, 9.76, 6.8, 1.36, 0.76, 8.4, 0.84 + ScreenAt225 + 1.16,
                      1.08 + PlugAt225, 7.6, 0.92 + 1.24, 209.2, 1.0 + ScreenAt225 + 1.32 + PlugAt225, 10.0});
    // Bevelled ends read the bevelled end rows (10 more).
    V->ForceEnds(1, 3);
    const std::vector<double> q = Row();
    EXPECT_NEAR(q[7], 10.76, 1e-9);
    EXPECT_NEAR(q[10], 11.08 + PlugAt225, 1e-9);
}

TEST_F(TWorks186, PluggedEndsAndDeepFrost) {
    V->ForceEnds(2, 2);
    // Frost 6.0: the plugs founded 4.2 m deep; their base would be 3.0 - 6.4 wide and counts as none, the
    // frustum a pyramid of the top area 6.9 and height 3.2 (7.36).
    Culvert->SetFrostZone(6.0);
    const std::vector<double> q = Row();
    EXPECT_EQ(q[7], 0);
    EXPECT_NEAR(q[9], 2 * 1.16, 1e-9);
    EXPECT_NEAR(q[10], 2 * (1.08 + 7.36), 1e-9);
    EXPECT_NEAR(q[12], 2 * 1.24, 1e-9);
    EXPECT_NEAR(q[14], 2 * (1.32 + 7.36), 1e-9);
    for (double x : q)
        EXPECT_TRUE(std::isfinite(x));
}

TEST_F(TWorks186, FailuresLeaveTheTableEmpty) {
    TArray small(120, nullptr);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(small); }), "Неверно заданы данные");
    TArray table(128, nullptr);
    V->Force(4, 2.0);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(table); }), "Запись не найдена");
    EXPECT_EQ(table.RowCount(), 0);
}

// The works quantities: sixteen doubles, 128 bytes, in the variant's order.
TEST(Goffered186Works, TemplateHoldsSixteenDoubles) {
    const QString file = QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                             .filePath(QStringLiteral("data/Hats/GofferedRoundCulvert186Effort.htf"));
    TArray table(128, nullptr);
    table.SetRecStructure(ReadTableFields(file));
    ASSERT_EQ(table.FieldCount(), 16);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(table.GetField(i).Offset, 8 * i);
        EXPECT_EQ(table.GetField(i).FieldType, QLatin1Char('N'));
    }
}

// ------------------------------------------------------------------------------------ the specification

namespace {

class Goffered186Specification : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        Table.SetRecStructure(ReadTableFields(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                                                  .filePath(QStringLiteral("data/Hats/CulvertGofferedBlockSpecification.htf"))));
        Fill186Library(c);
        v.SetConstruction(&c);
    }
    // "number mark count" lines.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int32_t r = 0; r < Table.RowCount(); ++r) {
            std::vector<char> bytes(size_t(Table.RecSize()));
            Table.GetRecord(r, bytes.data());
            rows.push_back((Table.GetFieldText(0, r) + QLatin1Char(' ') + Table.GetFieldText(1, r) +
                            QLatin1Char(' ') + QString::number(qFromLittleEndian<int32_t>(bytes.data() + 74)))
                               .toStdString());
        }
        return rows;
    }
    TArray Table{78, nullptr};
    TGofferedRoundCulvertConstruction186 c;
    TTest186Variant v{nullptr};
};

} // namespace

TEST_F(Goffered186Specification, BevelledEndsCutFourElementsEach) {
    // Two bevelled ends of 2.0 m with 2.5 mm sheets, rings of more than two sheets, 17 links: the link
    // pairs 1, 2, 4, 6 and 7 times 17; each end's pairs 1, 2, 4, 6, its cuts, its screen pairs 7 to 10 and
    // pair 11; the same marks merged into the row of their first addition.
    v.Force(1, 2.0);
    v.ForceEnds(1, 1);
    v.SetSheetsMode(1);
    v.ForceSegments({{1.0, 17, 0}});
    v.FillBlockSpecification(Table);
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "1 ЛС3 51", "2 Б3 440", "3 Г3 440", "4 Ш3 408", "5 П 17", "6 ТЛ3С 6", "7 БМ 24",
                          "8 1-1.20.25 2", "9 1-2.20.25 2", "10 2-1.20.25 2", "11 2-2.20.25 2", "12 БЭ-1 2",
                          "13 БЭ-2 2", "14 БФ 4", "15 БП 4", "16 ЗЭ 2"}));
}

TEST_F(Goffered186Specification, TwoSheetRingsWithPlugEnds) {
    // Pairs 0, 3 and 5 (blank, count 0: no row) and 7 of the link row; each plugged end's 0, 3, 5 and 11.
    v.Force(2, 1.2);
    v.ForceEnds(2, 2);
    v.SetSheetsMode(0);
    v.ForceSegments({{1.0, 3, 0}});
    v.FillBlockSpecification(Table);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 ЛС2 6", "2 Б2 84", "3 П 3", "4 ТЛ2 4", "5 Г2 24", "6 ЗЭ 2"}));
    // Not laid out: nothing.
    v.ForceSegments({});
    v.FillBlockSpecification(Table);
    EXPECT_EQ(Table.RowCount(), 0);
}

TEST_F(Goffered186Specification, AMarkTheElementsDoNotKnowStopsTheFill) {
    // 2.5 m with 3.0 mm sheets cuts 1-1.25.30, which the element table lacks: the rows so far stay.
    v.Force(1, 2.5);
    v.ForceEnds(3, 0);
    v.SetSheetsMode(1);
    v.ForceSegments({{1.0, 5, 0}});
    EXPECT_EQ(ErrorOf([&] { v.FillBlockSpecification(Table); }), "Неверно задана номенклатура блока");
    EXPECT_EQ(Table.RowCount(), 7);
}

TEST_F(Goffered186Specification, TemplatesOfTheSeries) {
    EXPECT_TRUE(v.GetWorksQuantitiesTemplate().endsWith(QStringLiteral("/GofferedRoundCulvert186Effort.htf")));
    EXPECT_TRUE(v.GetBlockSpecificationTemplate().endsWith(QStringLiteral("/CulvertGofferedBlockSpecification.htf")));
}
