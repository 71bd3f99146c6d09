/*
 * Loads culvert libraries with the round GUIDs bound to the test construction, and makes and reads
 * back raw table rows. The loaders form a chain: each fills in one more default and passes on,
 * until LoadLibraryWith puts together the class list. The other table readers forward to
 * familytest.
 */
#include "RoundFixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"
#include "support/WorksTables.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <exception>

namespace roundtest {

std::vector<QUuid> RoundGuids() {
    std::vector<QUuid> guids = {
        roundguids::UnfoundationRoundCulvertConstruction, roundguids::RoundCulvertConstruction,
        roundguids::RoundCulvertConstructionRailway, roundguids::RoundCulvertConstruction2175};
    // Taken from the array itself, so a GUID added there is registered by the loaders too.
    for (const QUuid& guid : roundguids::LongLengthRoundCulvertConstructions)
        guids.push_back(guid);
    return guids;
}

QByteArray RoundLibraryBytes() {
    return familytest::ShippedLibraryBytes();
}

std::unique_ptr<TCulvertConstructions> LoadRoundLibrary() {
    // The null creator is never stored, because the empty GUID list gives the loop in
    // LoadLibraryWith nothing to add.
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
    // A round GUID given here is listed twice, the caller's entry after the test one.
    for (const QUuid& guid : guids)
        own.emplace_back(guid, creator);
    return familytest::LoadLibrary(bytes, own);
}

// The fields are packed without padding at bytes 0, 4, 12 and 20, so size must be at least 28 (20
// + 8); bytes from 28 on keep the pattern.
QByteArray KeyedRow(int32_t size, int32_t holes, double diameter, double discharge, double marker) {
    QByteArray row = PatternRow(size);
    qToLittleEndian<int32_t>(holes, row.data());
    qToLittleEndian<double>(diameter, row.data() + 4);
    qToLittleEndian<double>(discharge, row.data() + 12);
    qToLittleEndian<double>(marker, row.data() + 20);
    return row;
}

std::vector<double> RecordDoubles(const TArray& table, int32_t index, int32_t columns, int32_t prefix) {
    return familytest::RecordDoubles(table, index, columns, prefix);
}

QString SideName(const TArray& table, int32_t index) {
    // The buffer takes a whole record, although only its first 6 bytes are used.
    QByteArray record(table.RecSize(), '\0');
    table.GetRecord(index, record.data());
    return OemToUnicode(record.left(6));
}

std::vector<std::pair<QString, int32_t>> Blocks(const TArray& table) {
    return familytest::Blocks(table);
}

std::unique_ptr<TArray> BlockTable() {
    return familytest::BlockTable();
}

} // namespace roundtest
