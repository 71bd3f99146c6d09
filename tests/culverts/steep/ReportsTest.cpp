// The report tables of the round pipe on a steep slope: the works-quantities record on rows whose every
// double is its own offset, the chute sub-table keys, the element specification by sections, chute length
// and wall height, missing rows, and the committed table description against its generator.
#include "SteepFixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "qfc/Stream.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <map>
#include <gtest/gtest.h>

using namespace steeptest;
using testsupport::ErrorOf;

namespace {

const QUuid ChuteSubTables = QUuid::fromString(u"{48AF665D-F78D-45E6-AE54-06C79FCD232A}");
const QUuid KeyTable = QUuid::fromString(u"{3C006651-01A7-4016-A6BC-70302DEC71F7}");
const QUuid Specification = QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");
const QUuid WallBlocks = QUuid::fromString(u"{EC52D1AE-C107-4050-A149-65C46A5D3D6F}");
const QUuid BedBlocks = QUuid::fromString(u"{BE4A13A8-D6FE-4CB1-B228-89703A64C132}");
const QUuid Dampeners = QUuid::fromString(u"{2F2C7304-5360-4B34-B5B3-B404989AFF88}");

// A row of Size bytes whose double at every multiple of 8 is that offset.
QByteArray OffsetRow(int size) {
    QByteArray row(size, '\0');
    for (int o = 0; o + 8 <= size; o += 8)
        qToLittleEndian<double>(o, row.data() + o);
    return row;
}
void PutDouble(QByteArray& row, int offset, double value) {
    qToLittleEndian<double>(value, row.data() + offset);
}
// A block mark and its count at Offset.
void PutPair(QByteArray& row, int offset, const char* mark, int32_t count) {
    QByteArray text(mark);
    text += QByteArray(15 - text.size(), ' ');
    std::memcpy(row.data() + offset, text.constData(), 15);
    qToLittleEndian<int32_t>(count, row.data() + offset + 15);
}

// A variant whose total length, slope points and pipe, chute and dampener rows the test sets.
class TReportVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    QByteArray Pipe = OffsetRow(264), Chute = OffsetRow(336), Dampener = OffsetRow(80);
    double GetTotalLength() override { return 10; }
    TCadPos GetInletSlopePoint() override { return {-10, 101}; }
    TCadPos GetOutletSlopePoint() override { return {10, 99}; }
    void FindFoundationRecord(TLibraryRow& row) override { row.SetBytes(Pipe); }
    void FindChuteRecord(TLibraryRow& row) override { row.SetBytes(Chute); }
    void FindDampenerRecord(TLibraryRow& row) override { row.SetBytes(Dampener); }
    void ForceSegments(const TCulvertSegments& s) { FSegments = s; }
};

// A variant of the library whose pipe ends lie 8.5 m either side of the axis along a fall of 0.3 m over
// 17 m, laid out with a given choice and type.
class TReportLibraryVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    double GetGradient() override { return -1000 * 0.3 / 17; }
    double GetInletLength() override { return 8.5 * std::sqrt(1 + GetGradient() * GetGradient() / 1e6); }
    double GetOutletLength() override { return GetInletLength(); }
    TCadPos GetInletSlopePoint() override { return {-8.5, 100.15}; }
    TCadPos GetOutletSlopePoint() override { return {8.5, 99.85}; }
    bool ApportionWith(int32_t choice, int32_t layoutType) {
        SetLayoutType(layoutType);
        FSegments = LayoutSections(choice);
        return !FSegments.empty();
    }
};

// A block specification table.
struct TSpecTable : TArray {
    TSpecTable() : TArray(73, nullptr) {
        SetRecStructure(QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
    }
};
using TSpec = std::vector<std::tuple<QString, QString, int32_t>>;
TSpec Spec(const TArray& table) {
    TSpec rows;
    for (int32_t i = 0; i < table.RowCount(); ++i) {
        TBlockSpecRow row;
        table.GetRecord(i, row.Bytes);
        rows.emplace_back(table.GetFieldText(0, i).trimmed(), row.Mark(), row.Count());
    }
    return rows;
}

class SteepReportsTest : public ::testing::Test {
protected:
    SteepReportsTest() {
        // The ground level at 100 from -40 to 40: above the line from the inlet slope point (-10, 101) to
        // the outlet one (10, 99) over 10 m, a triangle of 5 m².
        for (double x : {-40.0, 0.0, 40.0})
            F.Culvert->AddEgSectionPoint(x, 100, 0);
        V = F.Culvert->GetVariants().AddVariantOf<TReportVariant>();
        V->SetConstruction(F.Construction.get());
        V->SetBasisType(1);
        V->SetHoleHeight(1.0);
        V->SetChuteType(1);
        V->SetChuteWidth(1.0);
        V->SetChuteLength(10);
        V->SetChuteWallHeight(1.2);
        V->SetDampenerType(3);
        // The chute sub-tables: key rows of wall classes 1.2 and 1.5 for the width 1.0, one wall row.
        TCulvertsConstructionLibraryNode* chutes = F.Construction->FindChild(steepguids::Chutes);
        TCulvertsConstructionLibraryNode* n =
            AddGroup(*chutes->FindChild(steepguids::ChuteTypes[0]), ChuteSubTables);
        QByteArray k12 = OffsetRow(40), k15 = OffsetRow(40), g = OffsetRow(24);
        PutDouble(k12, 0, 1.2);
        PutDouble(k12, 8, 1.0);
        PutDouble(k12, 16, 100);
        PutDouble(k15, 0, 1.5);
        PutDouble(k15, 8, 1.0);
        PutDouble(g, 0, 1.0);
        PutDouble(g, 8, 1.2);
        KeyRows = AddGroup(*n, KeyTable, {k12, k15});
        WallRows = AddGroup(*n, ChuteSubTables, {g});
    }

    // The specification tables: blocks, the chute's walls and beds, the dampener's.
    void AddSpecificationTables() {
        std::vector<QByteArray> blocks;
        // The chute's blocks with volumes the works add up: "200" and "201" 0.5 m3, a wall block 1.25 m3,
        // a bed block 0.25 m3.
        const std::map<std::string, double> volumes = {{"200", 0.5},  {"201", 0.5},  {"W09", 1.25}, {"W10", 1.25},
                                                       {"W12", 1.25}, {"W15", 1.25}, {"B1", 0.25},  {"B2", 0.25}};
        for (const char* mark :
             {"P201A", "P201B", "P302A", "200", "201", "W09", "W10", "W12", "W15", "B1", "B2", "C1", "D1"}) {
            QByteArray block(65, '\0');
            SetPrecastBlockMark(block.data(), QString::fromLatin1(mark));
            if (volumes.count(mark))
                PutDouble(block, 45, volumes.at(mark));
            blocks.push_back(block);
        }
        AddGroup(*F.Construction, Specification, blocks);
        PutPair(V->Pipe, 112, "P201A", 1);
        PutPair(V->Pipe, 131, "P201B", 2);
        PutPair(V->Pipe, 150, "P201A", 0);
        PutPair(V->Pipe, 169, "P201A", 0);
        PutPair(V->Pipe, 188, "P302A", 3);
        for (int o : {207, 226, 245})
            PutPair(V->Pipe, o, "P302A", 0);
        for (int o : {144, 182, 201, 220, 239, 258, 277, 296, 315})
            PutPair(V->Chute, o, "C1", o == 182 ? 1 : 0);
        TCulvertsConstructionLibraryNode* type1 =
            F.Construction->FindChild(steepguids::Chutes)->FindChild(steepguids::ChuteTypes[0]);
        TCulvertsConstructionLibraryNode* s = AddGroup(*type1, Specification);
        QByteArray w09(40, '\0'), w10(40, '\0'), w12(40, '\0'), w15(40, '\0'), bed(46, '\0');
        PutDouble(w09, 0, 1.0);
        PutDouble(w09, 8, 0.9);
        PutPair(w09, 16, "W09", 0);
        PutDouble(w10, 0, 1.0);
        PutDouble(w10, 8, 1.0);
        PutPair(w10, 16, "W10", 0);
        PutDouble(w12, 0, 1.0);
        PutDouble(w12, 8, 1.2);
        PutPair(w12, 16, "W12", 0);
        PutDouble(w15, 0, 1.0);
        PutDouble(w15, 8, 1.5);
        PutPair(w15, 16, "W15", 0);
        PutDouble(bed, 0, 1.0);
        PutPair(bed, 8, "B1", 2);
        PutPair(bed, 27, "B2", 0);
        AddGroup(*s, WallBlocks, {w09, w10, w12, w15});
        AddGroup(*s, BedBlocks, {bed});
        QByteArray dampener(188, '\0');
        PutDouble(dampener, 0, 1.0);
        PutDouble(dampener, 8, 3.0);
        for (int i = 0; i < 9; ++i)
            PutPair(dampener, 16 + 19 * i, "D1", i == 8 ? 4 : 0);
        AddGroup(*AddGroup(*F.Construction, Dampeners), Specification, {dampener});
    }

    TSteepFixture F;
    TReportVariant* V = nullptr;
    TCulvertsConstructionLibraryNode* KeyRows = nullptr;
    TCulvertsConstructionLibraryNode* WallRows = nullptr;
};

std::vector<double> Record(const TArray& table, int32_t row) {
    QByteArray bytes(table.RecSize(), '\0');
    table.GetRecord(row, bytes.data());
    std::vector<double> values;
    for (int i = 0; i < 12; ++i)
        values.push_back(qFromLittleEndian<double>(bytes.constData() + 8 * i));
    return values;
}

} // namespace

// Laid sections of 10 m (the pipe row's quantities are per metre of them), D 1.0, A 5: every value from
// its offsets, the precast concrete with the chute's blocks; value 10 the sum of values 4 to 9.
TEST_F(SteepReportsTest, WorksQuantitiesOnOffsetValuedRows) {
    AddSpecificationTables();
    V->ForceSegments({{2.5, 4, 0}});
    TArray table(8 * 12, nullptr);
    V->FillWorksQuantities(table);
    ASSERT_EQ(table.RowCount(), 1);
    // Wall 1.2: 1.2 + 0.2 is not below 1.2, the class 1.5 (K16 = 16, G16 = 16). The precast: P16 x 10 +
    // C16 + Dm32 = 208, and the chute's blocks of a 10 m chute: "201" 2 x 0.5, four wall blocks of 1.25,
    // beds 5 x 2 of 0.25: 8.5.
    EXPECT_EQ(Record(table, 0),
              (std::vector<double>{949, 832, 112, 608, 216.5, 32, 56, 48, 456, 1416.5, 640, 560}));
    // Wall 0.9 takes the class 1.2 (K16 = 100) and the end block "200"; its wall row is missing.
    V->SetChuteWallHeight(0.9);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(table); }), "Ошибка");
    QByteArray g = OffsetRow(24);
    PutDouble(g, 0, 1.0);
    PutDouble(g, 8, 0.9);
    WallRows->GetTable()->Add(g.constData());
    V->FillWorksQuantities(table);
    ASSERT_EQ(table.RowCount(), 2);
    std::vector<double> r = Record(table, 1);
    EXPECT_EQ(r[4], 216.5);
    EXPECT_EQ(r[5], 116);
    EXPECT_EQ(r[9], r[3] + r[4] + r[5] + r[6] + r[7] + r[8]);
    // A wall of 1.0: the class 1.5 (1.0 + 0.2 is not below 1.2) with the end block "200".
    V->SetChuteWallHeight(1.0);
    PutDouble(g, 8, 1.0);
    WallRows->GetTable()->Add(g.constData());
    V->FillWorksQuantities(table);
    ASSERT_EQ(table.RowCount(), 3);
    r = Record(table, 2);
    EXPECT_EQ(r[4], 216.5);
    EXPECT_EQ(r[5], 32);
    // No key row of width 1.25.
    V->SetChuteWallHeight(1.2);
    V->SetChuteWidth(1.25);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(table); }), "Ошибка");
    TArray small(8 * 11, nullptr);
    EXPECT_EQ(ErrorOf([&] { V->FillWorksQuantities(small); }), "Неверно заданы данные");
}

// Five 2.01 m sections, a 10 m chute (four wall blocks, beds 5 x 2), wall 1.2: "201", as for every wall
// above 1.0 m; a wall of 1.0 m: "200".
TEST_F(SteepReportsTest, SpecificationBySectionsChuteLengthAndWall) {
    AddSpecificationTables();
    V->ForceSegments({{2.01, 5, 0}});
    TSpecTable table;
    V->FillBlockSpecification(table);
    EXPECT_EQ(Spec(table), (TSpec{{"1", "P201A", 5},
                                  {"2", "P201B", 10},
                                  {"3", "201", 2},
                                  {"4", "W12", 4},
                                  {"5", "B1", 10},
                                  {"6", "C1", 1},
                                  {"7", "D1", 4}}));
    V->SetChuteWallHeight(1.0);
    V->FillBlockSpecification(table);
    EXPECT_EQ(Spec(table), (TSpec{{"1", "P201A", 5},
                                  {"2", "P201B", 10},
                                  {"3", "200", 2},
                                  {"4", "W10", 4},
                                  {"5", "B1", 10},
                                  {"6", "C1", 1},
                                  {"7", "D1", 4}}));
    // Both kinds; a 12 m chute (five blocks, beds 6 x 2); wall 1.5: "201".
    V->ForceSegments({{2.01, 1, 0}, {3.02, 2, 0}});
    V->SetChuteLength(12);
    V->SetChuteWallHeight(1.5);
    V->FillBlockSpecification(table);
    EXPECT_EQ(Spec(table), (TSpec{{"1", "P201A", 1},
                                  {"2", "P201B", 2},
                                  {"3", "P302A", 6},
                                  {"4", "201", 2},
                                  {"5", "W15", 5},
                                  {"6", "B1", 12},
                                  {"7", "C1", 1},
                                  {"8", "D1", 4}}));
    EXPECT_EQ(V->ChuteBlockCount(), 5);
    V->SetChuteLength(0.5);
    EXPECT_EQ(V->ChuteBlockCount(), 0);
    // A discharge above the dampener row's: the rows written stay.
    V->SetChuteLength(10);
    F.Culvert->SetExpense(3.5);
    EXPECT_EQ(ErrorOf([&] { V->FillBlockSpecification(table); }), "Ошибка!");
    EXPECT_EQ(table.RowCount(), 7);
    // No wall row for a wall of 0.6.
    V->SetChuteWallHeight(0.6);
    EXPECT_EQ(ErrorOf([&] { V->FillBlockSpecification(table); }), "Ошибка!");
}

// The committed description is what scripts/make_steep_hats.py writes, byte for byte.
TEST(SteepHats, CommittedDescriptionsAreWhatTheGeneratorWrites) {
    const QString source = qEnvironmentVariable("VELTA_SOURCE_DIR");
    ASSERT_FALSE(source.isEmpty());
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess python;
    python.start(QStringLiteral("python3"), {source + QStringLiteral("/scripts/make_steep_hats.py"), out.path()});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList written = QDir(out.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, (QStringList{"DeclivityRoundCulvertDefaultTable.htf", "DeclivityRoundCulvertDefaultTable_1.htf",
                                    "DeclivityRoundCulvertDefaultTable_2.htf", "DeclivityRoundCulvertDefaultTable_3.htf",
                                    "DeclivityRoundCulvertDefaultTable_4.htf", "DeclivityRoundCulvertEffort.htf",
                                    "DeclivityRoundCulvertEffort_1.htf", "DeclivityRoundCulvertEffort_2.htf"}));
    auto bytes = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    };
    for (const QString& name : written)
        EXPECT_EQ(bytes(out.filePath(name)), bytes(source + QStringLiteral("/data/Hats/") + name)) << name.toStdString();
    const QByteArray base = bytes(out.filePath(QStringLiteral("DeclivityRoundCulvertEffort.htf")));
    EXPECT_TRUE(base.startsWith("[Fields]\r\nCount=12\r\nItem0=Q01,N,12,3\r\n"));
    EXPECT_TRUE(base.contains("Item11=Q12,N,12,3\r\n\r\n[Columns]"));
    // The main indicators: the base table's record, the two hydraulic values as blank text.
    const QByteArray main = bytes(out.filePath(QStringLiteral("DeclivityRoundCulvertDefaultTable.htf")));
    EXPECT_TRUE(main.contains("Item3=OUTVEL,C,8\r\n"));
    EXPECT_TRUE(main.contains("Item27=HEADWATER,C,8\r\n"));
}

// On the build's constructions library: a pipe of 1.0 m on the monolithic foundation of the first kind,
// laid out over 17 m with 0.3 m of fall (heads of 3.2 and 3.87 m, two and two sections, five steps of
// 0.08 m), gives both report tables from the library's own rows.
TEST(SteepBuiltLibrary, LayoutAndTablesFromTheLibrary) {
    RegisterCulvertFamilies();
    TCulvertConstructions built;
    QFile file(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TMemoryIStream stream(file.readAll());
    const std::string error = ErrorOf([&] { built.LoadFromStream(stream); });
    UnregisterCulvertFamilies();
    ASSERT_EQ(error, "<no exception>");
    auto* c = dynamic_cast<TDeclivityRoundCulvertConstruction*>(
        built.FindChild(culvertguids::DeclivityRoundCulvertConstructions[0]));
    ASSERT_NE(c, nullptr);

    TSteepProject project;
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(2.0);
    for (double x : {-40.0, 0.0, 40.0})
        culvert->AddEgSectionPoint(x, 100 - x * 0.3 / 17, 0);
    auto* v = culvert->GetVariants().AddVariantOf<TReportLibraryVariant>();
    v->SetConstruction(c);
    v->SetBasisType(3);
    v->SetFillHeight(3.0);
    v->SetHoleHeight(1.0);
    v->SetChuteType(1);
    v->SetChuteWidth(1.0);
    v->SetChuteGradient(200);
    v->SetChuteLength(10);
    TCulvertDeclivityChuteHeights heights;
    c->GetChuteHeights(1, heights, 1.0, 1.0, 2.0, 200);
    ASSERT_FALSE(heights.empty());
    v->SetChuteWallHeight(heights.front());
    v->SetDampenerType(3);
    v->SetOutletHeadType(1);
    v->PutChannel(100);

    EXPECT_EQ(v->GetWallThickness(), 0.12);
    EXPECT_NEAR(v->GetFoundationDepth(), 0.52, 1e-12);
    ASSERT_TRUE(v->ApportionWith(steeplayout::Optimal, steeplayout::SteppedBySections));
    int32_t sections = 0;
    for (const TCulvertSegment& s : v->Segments())
        sections += s.Count;
    EXPECT_GT(sections, 0);

    TArray works(8 * 12, nullptr);
    v->FillWorksQuantities(works);
    ASSERT_EQ(works.RowCount(), 1);
    const std::vector<double> r = Record(works, 0);
    for (double value : r)
        EXPECT_TRUE(std::isfinite(value) && value >= 0);
    EXPECT_GT(r[0], 0);
    EXPECT_NEAR(r[9], r[3] + r[4] + r[5] + r[6] + r[7] + r[8], 1e-9);

    TSpecTable spec;
    v->FillBlockSpecification(spec);
    const TSpec rows = Spec(spec);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(std::get<0>(rows.front()), QStringLiteral("1"));
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const auto& row) { return std::get<1>(row) == QStringLiteral("200"); }),
              heights.front() <= 1.0 ? 1 : 0);
}

// The works table's precast concrete is the concrete of the blocks the specification lists, on the build's
// library, in both kinds, for every layout and either inlet head: a pipe of 1.0 m with its plain head
// (chute 1.0 m wide) and one of 1.5 m with its raised head (chute 3.0 m wide), stepped by sections on each
// foundation type, stepped by blocks and inclined on the monolithic one, laid out over 17 m with 0.3 m of
// fall. The pipe's per-metre value counts the laid sections (their blocks
// per metre rounded to the litre), the heads' and the dampener's rows their blocks, the chute its blocks as
// the specification counts them.
TEST(SteepBuiltLibrary, WorksPrecastConcreteIsTheSpecificationsBlocks) {
    RegisterCulvertFamilies();
    TCulvertConstructions built;
    QFile file(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TMemoryIStream stream(file.readAll());
    const std::string error = ErrorOf([&] { built.LoadFromStream(stream); });
    UnregisterCulvertFamilies();
    ASSERT_EQ(error, "<no exception>");
    int designs = 0;
    for (const QUuid& guid : culvertguids::DeclivityRoundCulvertConstructions) {
        auto* c = dynamic_cast<TDeclivityRoundCulvertConstruction*>(built.FindChild(guid));
        ASSERT_NE(c, nullptr);
        for (const auto& [d, width] : {std::pair{1.0, 1.0}, std::pair{1.5, 3.0}}) {
            // Stepped by sections on every foundation type; stepped by blocks and inclined on the
            // monolithic one, the only one they are laid on.
            for (const auto& [basis, layout] :
                 {std::pair{1, steeplayout::SteppedBySections}, std::pair{2, steeplayout::SteppedBySections},
                  std::pair{3, steeplayout::SteppedBySections}, std::pair{3, steeplayout::SteppedByBlocks},
                  std::pair{3, steeplayout::Inclined}}) {
                {
                    const std::string what = QStringLiteral("kind %1 D %2 basis %3 layout %4")
                                                 .arg(guid == culvertguids::DeclivityRoundCulvertConstructions[1])
                                                 .arg(d)
                                                 .arg(basis)
                                                 .arg(layout)
                                                 .toStdString();
                    TSteepProject project;
                    TCulverts culverts{project};
                    TCulvert* culvert = culverts.AddCulvert();
                    culvert->SetExpense(2.0);
                    for (double x : {-40.0, 0.0, 40.0})
                        culvert->AddEgSectionPoint(x, 100 - x * 0.3 / 17, 0);
                    auto* v = culvert->GetVariants().AddVariantOf<TReportLibraryVariant>();
                    v->SetConstruction(c);
                    v->SetBasisType(basis);
                    v->SetFillHeight(3.0);
                    v->SetHoleHeight(d);
                    v->SetChuteType(1);
                    v->SetChuteWidth(width);
                    v->SetChuteGradient(200);
                    v->SetChuteLength(12);
                    TCulvertDeclivityChuteHeights heights;
                    c->GetChuteHeights(1, heights, d, width, 2.0, 200);
                    ASSERT_FALSE(heights.empty()) << what;
                    v->SetChuteWallHeight(heights.back());
                    v->SetDampenerType(3);
                    v->SetOutletHeadType(1);
                    v->PutChannel(100);
                    ASSERT_EQ(v->InletHeadType(), width == 3.0 ? 1 : 0) << what;
                    ASSERT_TRUE(v->ApportionWith(steeplayout::Optimal, layout)) << what;

                    TArray works(8 * 12, nullptr);
                    v->FillWorksQuantities(works);
                    ASSERT_EQ(works.RowCount(), 1) << what;
                    TSpecTable spec;
                    v->FillBlockSpecification(spec);
                    double concrete = 0;
                    for (int32_t i = 0; i < spec.RowCount(); ++i) {
                        TBlockSpecRow row;
                        spec.GetRecord(i, row.Bytes);
                        concrete += row.Count() * qFromLittleEndian<double>(row.Bytes + 4 + 45);
                    }
                    EXPECT_GT(concrete, 0) << what;
                    EXPECT_NEAR(Record(works, 0)[4], concrete, 0.002 * concrete) << what;
                    ++designs;
                }
            }
        }
    }
    EXPECT_EQ(designs, 20);
}

// The tables drawn through their descriptions of the source tree's "Hats" folder.
class SteepHatsTablesTest : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/data/bin/velta-culvert"));
    }
};

TEST_F(SteepHatsTablesTest, WorksQuantitiesDrawnThroughTheDescription) {
    TSteepFixture f;
    TReportVariant* v = f.Culvert->GetVariants().AddVariantOf<TReportVariant>();
    for (double x : {-40.0, 0.0, 40.0})
        f.Culvert->AddEgSectionPoint(x, 100, 0);
    v->SetConstruction(f.Construction.get());
    v->SetChuteType(1);
    v->SetChuteWidth(1.0);
    v->SetChuteWallHeight(1.2);
    TCulvertsConstructionLibraryNode* type1 =
        f.Construction->FindChild(steepguids::Chutes)->FindChild(steepguids::ChuteTypes[0]);
    TCulvertsConstructionLibraryNode* n = AddGroup(*type1, ChuteSubTables);
    // The chute's blocks, which the works add to the precast concrete.
    std::vector<QByteArray> blocks;
    for (const char* mark : {"201", "W12", "B1"}) {
        QByteArray block(65, '\0');
        SetPrecastBlockMark(block.data(), QString::fromLatin1(mark));
        blocks.push_back(block);
    }
    AddGroup(*f.Construction, Specification, blocks);
    QByteArray wall(40, '\0'), bed(46, '\0');
    PutDouble(wall, 0, 1.0);
    PutDouble(wall, 8, 1.2);
    PutPair(wall, 16, "W12", 0);
    PutDouble(bed, 0, 1.0);
    PutPair(bed, 8, "B1", 1);
    PutPair(bed, 27, "B1", 0);
    TCulvertsConstructionLibraryNode* spec = AddGroup(*type1, Specification);
    AddGroup(*spec, WallBlocks, {wall});
    AddGroup(*spec, BedBlocks, {bed});
    // A wall of 1.2 m takes the key rows' class 1.5.
    QByteArray k = OffsetRow(40), g = OffsetRow(24);
    PutDouble(k, 0, 1.5);
    PutDouble(k, 8, 1.0);
    PutDouble(g, 0, 1.0);
    PutDouble(g, 8, 1.2);
    AddGroup(*n, KeyTable, {k});
    AddGroup(*n, ChuteSubTables, {g});
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    TCadFrame frame;
    EXPECT_EQ(ErrorOf([&] { v->DrawWorksQuantitiesTable(maker, frame, 0, 0); }), "<no exception>");
    EXPECT_GT(frame.Right, frame.Left);
}
