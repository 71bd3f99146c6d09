// The element specification of the corrugated variants of series 187 and 114: middle links with their
// length in decimetres in the mark, joints, end links, fittings per metre and the screen-block pairs of
// each end, merged by mark and numbered.
#include "SeriesFixture.h"
#include "culverts/model/CulvertsLib.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace gofferedtest;

namespace {

QByteArray ElementRow(const QString& mark) {
    QByteArray row(70, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(row.data());
    StrToCharField(mark, bytes, 16);
    StrToCharField(QStringLiteral("150х2"), bytes + 16, 24);
    StrToCharField(QStringLiteral("Ст3"), bytes + 40, 18);
    qToLittleEndian<double>(10.0, bytes + 58);
    return row;
}

// Marks Marks at their offsets of Row.
void PutMarks(QByteArray& row, const std::vector<std::pair<int32_t, QString>>& marks) {
    for (const auto& [at, mark] : marks)
        StrToCharField(mark, reinterpret_cast<uint8_t*>(row.data()) + at, 15);
}

// The fittings row of N pipes of 1.5 m: "ФТ" PerMetre a metre, the screen pairs (БЭ1 N, БЭ2 N, БФ
// Third, БП 2N).
QByteArray FittingsRow(int32_t holes, int32_t perMetre, int32_t third) {
    QByteArray row = KeyedRow(107, holes, 1.5, 0);
    PutMarks(row, {{12, "ФТ"}, {31, "БЭ1"}, {50, "БЭ2"}, {69, "БФ"}, {88, "БП"}});
    for (const auto& [at, count] : std::vector<std::pair<int32_t, int32_t>>{
             {27, perMetre}, {46, holes}, {65, holes}, {84, third}, {103, 2 * holes}})
        qToLittleEndian<int32_t>(count, row.data() + at);
    return row;
}

// Sheets of 1.5 m (series 187 offsets; 114: SheetAt 24) with the middle link "ЗС-", joint "СЭ", end link
// "ЗК-"; the fittings of one and two pipes and the element table.
void FillMarks(TCulvertsConstructionLibraryNode& c, int32_t size, int32_t thickAt, int32_t markAt,
               const QUuid* profile) {
    namespace g = gofferedguids;
    QByteArray sheet = SheetRow(size, thickAt, 1.5, 30.0, 2.0);
    PutMarks(sheet, {{markAt, "ЗС-"}, {markAt + 15, "СЭ"}, {markAt + 30, "ЗК-"}});
    auto* sheets = AddGroup(c, SheetsNode);
    TCulvertsConstructionLibraryNode* links = AddGroup(*sheets, g::Foundations);
    const std::vector<QByteArray> fittingRows = {FittingsRow(1, 2, 0), FittingsRow(2, 2, 3)};
    if (profile) {
        for (const QUuid& p : {Profile68, Profile114, Profile125, Profile152}) {
            auto* node = AddGroup(*links, p);
            AddGroup(*node, g::EvenEnds, size, {sheet});
            AddGroup(*node, g::OddEnds, size, {sheet});
        }
        auto* fittings = AddGroup(*sheets, FittingsNode);
        AddGroup(*fittings, Profile114, 107, fittingRows);
        AddGroup(*fittings, Profile152, 107, fittingRows);
    } else {
        AddGroup(*links, g::EvenEnds, size, {sheet});
        AddGroup(*links, g::OddEnds, size, {sheet});
        AddGroup(*sheets, FittingsNode, 107, fittingRows);
    }
    std::vector<QByteArray> elements;
    for (const char* mark : {"ЗС-", "СЭ", "ЗК-", "ФТ", "БЭ1", "БЭ2", "БФ", "БП"})
        elements.push_back(ElementRow(QString::fromUtf8(mark)));
    AddGroup(c, g::Blocks, 70, elements);
}

class GofferedSeriesSpecification : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                   .filePath(QStringLiteral("data/bin/velta-culvert")));
        Table.SetRecStructure(ReadTableFields(
            QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                .filePath(QStringLiteral("data/Hats/CulvertGofferedBlockSpecification.htf"))));
    }
    // "number mark count mass" lines.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int32_t r = 0; r < Table.RowCount(); ++r) {
            std::vector<char> bytes(size_t(Table.RecSize()));
            Table.GetRecord(r, bytes.data());
            rows.push_back((Table.GetFieldText(0, r) + QLatin1Char(' ') + Table.GetFieldText(1, r) +
                            QLatin1Char(' ') +
                            QString::number(qFromLittleEndian<int32_t>(bytes.data() + 74)) +
                            QLatin1Char(' ') + QString::number(qFromLittleEndian<double>(bytes.data() + 62)))
                               .toStdString());
        }
        return rows;
    }
    TArray Table{78, nullptr};
};

} // namespace

TEST_F(GofferedSeriesSpecification, LinksJointsEndsFittingsAndScreenPairs) {
    TGofferedRoundCulvertConstruction187 c;
    FillMarks(c, 77, 24, 32, nullptr);
    TTest187Variant v(nullptr);
    v.SetConstruction(&c);
    v.Force(1, 1.5);
    v.ForceEnds(0, 0);
    v.ForceSegments({{3.0, 4, 0}});
    v.FillBlockSpecification(Table);
    // 12 m at 2 a metre: 24 fittings; both ends' screen pairs merged (the optional third has none).
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 ЗС30 2 30", "2 СЭ 3 10", "3 ЗК30 2 30", "4 ФТ 24 10",
                                                "5 БЭ1 2 10", "6 БЭ2 2 10", "7 БП 4 10"}));
    // Two pipes, 3 links of 6.0 m and a cut link of 1.2 m; plug outlet: one end's screen pairs.
    v.Force(2, 1.5);
    v.ForceEnds(0, 2);
    v.ForceSegments({{6.0, 3, 0}, {1.2, 1, 0}});
    v.FillBlockSpecification(Table);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"1 ЗС60 4 60", "2 СЭ 6 10", "3 ЗК60 2 60", "4 ЗК12 2 12",
                                        "5 ФТ 39 10", "6 БЭ1 2 10", "7 БЭ2 2 10", "8 БФ 3 10", "9 БП 4 10"}));
    // A single link: only the inlet end link; lengths 13.5 and 0.5 m.
    v.Force(1, 1.5);
    v.ForceEnds(2, 2);
    v.ForceSegments({{13.5, 1, 0}});
    v.FillBlockSpecification(Table);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 ЗК135 1 135", "2 ФТ 27 10"}));
    v.ForceSegments({{0.5, 1, 0}});
    v.FillBlockSpecification(Table);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 ЗК5 1 5", "2 ФТ 1 10"}));
    // Not laid out: nothing.
    v.ForceSegments({});
    v.FillBlockSpecification(Table);
    EXPECT_EQ(Table.RowCount(), 0);
}

TEST_F(GofferedSeriesSpecification, Series114FittingsByProfile) {
    TGofferedRoundCulvertConstruction114 c;
    FillMarks(c, 69, 16, 24, &Profile114);
    TTest114Variant v(nullptr);
    v.SetConstruction(&c);
    v.Force(1, 1.5);
    v.ForceEnds(2, 2);
    v.ForceSegments({{6.0, 5, 0}});
    for (uint8_t profile : {uint8_t(1), uint8_t(2), uint8_t(3)}) {
        v.SetProfile(profile);
        v.FillBlockSpecification(Table);
        ASSERT_EQ(Table.RowCount(), 4) << int(profile);
        // 30 m at 2 a metre: 120 per 0.5 m, 79 per 0.76 m.
        EXPECT_EQ(Rows()[3], profile == 3 ? "4 ФТ 79 10" : "4 ФТ 120 10");
    }
}
