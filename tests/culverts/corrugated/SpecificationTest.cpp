// The general corrugated variant's element specification: the middle links' elements times the links,
// each end's own, the bolt and northern suffixes, merging by mark and numbering; and the shared merge of
// specification rows.
#include "GeneralFixture.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QtEndian>
#include <utility>
#include <vector>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

using TPairs = std::vector<std::pair<QString, int32_t>>;

// Writes the element pairs (a 15-character mark and an int32 count each) from byte First of Row, the
// pairs not given zero.
void PutPairs(QByteArray& row, int32_t first, int32_t count, const TPairs& pairs) {
    std::fill(row.begin() + first, row.begin() + first + 19 * count, '\0');
    for (size_t j = 0; j < pairs.size(); ++j) {
        auto* at = reinterpret_cast<uint8_t*>(row.data()) + first + 19 * int32_t(j);
        StrToCharField(pairs[j].first, at, 15);
        qToLittleEndian<int32_t>(pairs[j].second, at + 15);
    }
}

// The middle part: pairs 0 to 7 (the sheet, ordinary bolts 1, spherical 2, nuts 3 and 4, washers 5 and
// 6, a plate 7).
const TPairs Middle = {{"ЛГ-1", 2}, {"Б1", 10}, {"БС1", 11}, {"Г1", 12}, {"ГС1", 13},
                       {"Ш1", 14},  {"Ш2", 15}, {"П1", 1}};
// An end: pairs 4 and 6 are never used; 8 names the middle sheet in lower case; 9 to 13 the screen
// block's; 14 every end's.
TPairs End(const QString& third = QStringLiteral("Г1")) {
    return {{"ЛГ-1", 3}, {"Б1", 4},  {"ЛК-1", 2}, {third, 1}, {"Х4", 9},  {"Ш1", 1},  {"Х6", 9}, {"У1", 1},
            {"лг-1", 5}, {"Э1", 1},  {"Э2", 1},   {"Э3", 1},  {"Э4", 1},  {"Э5", 1},  {"Р1", 2}};
}

QByteArray ElementRow(const QString& mark) {
    QByteArray row(70, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(row.data());
    StrToCharField(mark, bytes, 16);
    StrToCharField(QStringLiteral("200х2.5"), bytes + 16, 24);
    StrToCharField(QStringLiteral("Ст3"), bytes + 40, 18);
    qToLittleEndian<double>(12.5, bytes + 58);
    qToLittleEndian<int32_t>(1, bytes + 66);
    return row;
}

// Both kinds of C: one pipe of 2.0 m, the middle part and both parities' ends as above (the third end
// pair Third), and the element table of every mark but "Х9".
void FillSpecificationLibrary(TGofferedRoundCulvertConstruction& c, const QString& third = QStringLiteral("Г1")) {
    namespace g = gofferedguids;
    QByteArray end = EndRow(1, 2.0, 1);
    PutPairs(end, 156, 15, End(third));
    QByteArray middle = SheetRow(1, 2.0, 2.5);
    PutPairs(middle, 100, 8, Middle);
    for (const QUuid& kindGuid : {g::OrdinaryKind, g::NorthernKind}) {
        auto* kind = AddGroup(c, kindGuid);
        auto* pipes = AddGroup(*kind, g::Pipes);
        if (c.Is185()) {
            AddGroup(*pipes, g::EvenEnds, 441, {end});
            AddGroup(*pipes, g::OddEnds, 441, {end});
            AddGroup(*kind, g::Foundations, 252, {middle});
        } else {
            AddGroup(*AddGroup(*pipes, g::EvenEnds), SheetNode091, 441, {end});
            AddGroup(*AddGroup(*pipes, g::OddEnds), SheetNode091, 441, {end});
            AddGroup(*AddGroup(*kind, g::Foundations), SheetNode091, 252, {middle});
        }
    }
    std::vector<QByteArray> elements;
    for (const char* mark : {"ЛГ-1", "Б1", "БС1", "Г1", "ГС1", "Ш1", "Ш2", "П1", "ЛК-1", "У1", "Э1", "Э2", "Э3",
                             "Э4", "Э5", "Р1"})
        elements.push_back(ElementRow(QString::fromUtf8(mark)));
    AddGroup(c, g::Blocks, 70, elements);
}

class GofferedSpecificationTest : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        Table.SetRecStructure(ReadTableFields(
            QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                .filePath(QStringLiteral("data/Hats/CulvertGofferedBlockSpecification.htf"))));
    }
    // A pipe of 2.0 m laid out into 20 links of the construction's sheet, inlet and outlet end types.
    std::unique_ptr<TTestGeneralVariant> Variant(TGofferedRoundCulvertConstruction& c, int32_t inlet, int32_t outlet) {
        auto v = std::make_unique<TTestGeneralVariant>(nullptr);
        v->SetConstruction(&c);
        v->Force(1, 2.0);
        v->ForceEnds(inlet, outlet);
        v->ForceSegments({{c.Is185() ? 1.05 : 0.91, 20}}, 1);
        return v;
    }
    // The table as "number mark count" lines.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int32_t r = 0; r < Table.RowCount(); ++r)
            rows.push_back((Table.GetFieldText(0, r) + QLatin1Char(' ') + Table.GetFieldText(1, r) +
                            QLatin1Char(' ') + Table.GetFieldText(6, r))
                               .toStdString());
        return rows;
    }
    TArray Table{78, nullptr};
};

} // namespace

// Ordinary bolts, a screen-block inlet and a plug outlet: the middle pairs 0, 1, 3, 5, 6, 7 times 20
// links, then each end's pairs 0-3, 5, 7, 8 (the lower-case sheet merging into the sheet's row), the
// screen block's 9-13 at the inlet only and 14 at both; numbered by first addition.
TEST_F(GofferedSpecificationTest, MiddleLinksAndBothEndsMergeByMark) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillSpecificationLibrary(*general);
    auto v = Variant(*general, 0, 2);
    v->FillBlockSpecification(Table);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 ЛГ-1 56", "2 Б1 208", "3 Г1 242", "4 Ш1 282", "5 Ш2 300",
                                                 "6 П1 20", "7 ЛК-1 4", "8 У1 2", "9 Э1 1", "10 Э2 1", "11 Э3 1",
                                                 "12 Э4 1", "13 Э5 1", "14 Р1 4"}));
    // The element's row is copied whole: size, material and mass beside the mark.
    EXPECT_EQ(Table.GetFieldText(2, 0), QStringLiteral("200х2.5"));
    EXPECT_EQ(Table.GetFieldText(3, 0), QStringLiteral("Ст3"));
    // Filled again, the table starts anew.
    v->FillBlockSpecification(Table);
    EXPECT_EQ(Table.RowCount(), 14);
}

// Spherical bolts take the middle pairs 2 and 4 instead of 1, 3, 5, 6 and give the general kind's end
// bolts the suffix "-1"; a northern kind-185 pipe suffixes its sheet marks "M" (middle pair 0, end pairs
// 0 to 2), a northern general one does not.
TEST_F(GofferedSpecificationTest, BoltAndNorthernSuffixes) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillSpecificationLibrary(*general);
    auto v = Variant(*general, 2, 2);
    v->SetSphericalBolts(true);
    v->FillBlockSpecification(Table);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 ЛГ-1 56", "2 БС1 220", "3 ГС1 260", "4 П1 20", "5 Б1-1 8",
                                                 "6 ЛК-1 4", "7 Г1 2", "8 Ш1 2", "9 У1 2", "10 Р1 4"}));
    v->SetSphericalBolts(false);
    v->SetNorthern(true);
    v->FillBlockSpecification(Table);
    EXPECT_EQ(Rows().front(), "1 ЛГ-1 56");

    auto s185 = TGofferedRoundCulvertConstruction::Create185();
    FillSpecificationLibrary(*s185);
    auto n = Variant(*s185, 2, 2);
    n->SetNorthern(true);
    n->SetSphericalBolts(true);
    n->FillBlockSpecification(Table);
    // The end's lower-case sheet (pair 8) takes the element's own mark and no suffix.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 ЛГ-1M 46", "2 БС1 220", "3 ГС1 260", "4 П1 20", "5 Б1M 8",
                                                 "6 ЛК-1M 4", "7 Г1 2", "8 Ш1 2", "9 У1 2", "10 ЛГ-1 10",
                                                 "11 Р1 4"}));
}

// A mark the element table lacks raises "Неверно задана номенклатура блока"; the rows added before stay.
TEST_F(GofferedSpecificationTest, AnUnknownMarkRaisesAndKeepsTheRowsBefore) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillSpecificationLibrary(*general, QStringLiteral("Х9"));
    auto v = Variant(*general, 0, 0);
    EXPECT_EQ(ErrorOf([&] { v->FillBlockSpecification(Table); }), "Неверно задана номенклатура блока");
    // The middle part's six rows and the inlet's pairs 0 to 2 (one new mark).
    EXPECT_EQ(Table.RowCount(), 7);
}

// Rows of a count not above 0 add nothing; marks differing in Cyrillic letter case merge.
TEST_F(GofferedSpecificationTest, AddSpecificationRowMergesWithoutRegardToCase) {
    const auto row = [](const char* mark, int32_t count) {
        QByteArray bytes(78, '\0');
        StrToCharField(QString::fromUtf8(mark), reinterpret_cast<uint8_t*>(bytes.data()) + 4, 16);
        qToLittleEndian<int32_t>(count, bytes.data() + 74);
        return bytes;
    };
    TCustomGofferedRoundCulvertVariant::AddSpecificationRow(Table, row("Лист-А", 0));
    TCustomGofferedRoundCulvertVariant::AddSpecificationRow(Table, row("Лист-А", -3));
    EXPECT_EQ(Table.RowCount(), 0);
    TCustomGofferedRoundCulvertVariant::AddSpecificationRow(Table, row("Лист-А", 2));
    TCustomGofferedRoundCulvertVariant::AddSpecificationRow(Table, row("Болт", 1));
    TCustomGofferedRoundCulvertVariant::AddSpecificationRow(Table, row("лИСТ-а", 5));
    TCustomGofferedRoundCulvertVariant::AddSpecificationRow(Table, row("ЛИСТ-А", 2147483647));
    ASSERT_EQ(Table.RowCount(), 2);
    EXPECT_EQ(Table.GetFieldText(1, 0), QStringLiteral("Лист-А"));
    // Saturated, not wrapped.
    EXPECT_EQ(Table.GetFieldText(6, 0), QStringLiteral("2147483647"));
    EXPECT_EQ(Table.GetFieldText(6, 1), QStringLiteral("1"));
}
