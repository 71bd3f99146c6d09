#include "RoundFixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <exception>

namespace roundtest {

std::vector<QUuid> RoundGuids() {
    std::vector<QUuid> guids = {
        roundguids::UnfoundationRoundCulvertConstruction, roundguids::RoundCulvertConstruction,
        roundguids::RoundCulvertConstructionRailway, roundguids::RoundCulvertConstruction2175};
    for (const QUuid& guid : roundguids::LongLengthRoundCulvertConstructions)
        guids.push_back(guid);
    return guids;
}

QByteArray RoundLibraryBytes() {
    return familytest::ShippedLibraryBytes();
}

std::unique_ptr<TCulvertConstructions> LoadRoundLibrary() {
    return LoadRoundLibraryWith({}, nullptr);
}

std::unique_ptr<TCulvertConstructions> LoadRoundLibraryWith(const std::vector<QUuid>& guids,
                                                            const TCulvertConstructionCreator& creator) {
    return LoadLibraryWith(RoundLibraryBytes(), guids, creator);
}

std::unique_ptr<TCulvertConstructions> LoadLibraryWith(const QByteArray& bytes,
                                                       const std::vector<QUuid>& guids,
                                                       const TCulvertConstructionCreator& creator) {
    // Every family's classes, so that the constructions of the other families load as they are.
    familytest::TOwnClasses own;
    for (const QUuid& guid : RoundGuids())
        own.emplace_back(guid, [](const QUuid& g) { return std::make_unique<TRoundTestConstruction>(g); });
    for (const QUuid& guid : guids)
        own.emplace_back(guid, creator);
    return familytest::LoadLibrary(bytes, own);
}

QByteArray KeyedRow(int32_t size, int32_t holes, double diameter, double discharge, double marker) {
    QByteArray row = PatternRow(size);
    qToLittleEndian<int32_t>(holes, row.data());
    qToLittleEndian<double>(diameter, row.data() + 4);
    qToLittleEndian<double>(discharge, row.data() + 12);
    qToLittleEndian<double>(marker, row.data() + 20);
    return row;
}

std::vector<double> RecordDoubles(const TArray& table, int32_t index, int32_t columns, int32_t prefix) {
    QByteArray record(table.RecSize(), '\0');
    table.GetRecord(index, record.data());
    std::vector<double> values;
    for (int32_t c = 0; c < columns; ++c)
        values.push_back(qFromLittleEndian<double>(record.constData() + prefix + 8 * c));
    return values;
}

QString SideName(const TArray& table, int32_t index) {
    QByteArray record(table.RecSize(), '\0');
    table.GetRecord(index, record.data());
    return OemToUnicode(record.left(6));
}

std::vector<std::pair<QString, int32_t>> Blocks(const TArray& table) {
    std::vector<std::pair<QString, int32_t>> rows;
    for (int32_t i = 0; i < table.RowCount(); ++i) {
        EXPECT_EQ(table.GetFieldText(0, i).trimmed(), QString::number(i + 1));
        rows.emplace_back(table.GetFieldText(1, i).trimmed(), table.GetFieldText(5, i).toInt());
    }
    return rows;
}

std::unique_ptr<TArray> BlockTable() {
    auto table = std::make_unique<TArray>(73, nullptr);
    table->SetRecStructure(
        QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
    return table;
}

} // namespace roundtest
