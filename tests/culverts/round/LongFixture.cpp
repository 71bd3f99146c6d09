/*
 * Supplies the long pipe tests with library data in two independent ways. BuildLongTree lays link,
 * end and head values over the keyed rows from KeyRow, hangs the tables under the given
 * construction, and ends with a block table derived from the marks those rows and the construction
 * use. LoadLongLibrary instead puts test constructions into the round pipes' library and builds no
 * rows itself.
 */
#include "LongFixture.h"

#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "qfc/CodePage.h"
#include "qfc/Stream.h"

#include <cstring>

namespace roundtest {

namespace {

// The line count takes bytes 0 to 3 and the diameter bytes 4 to 11, so size must be at least 12
// and the caller's own fields start at 12. Bytes nobody fills stay zero.
QByteArray KeyRow(int32_t size, int32_t holes, double diameter) {
    QByteArray row(size, '\0');
    qToLittleEndian<int32_t>(holes, row.data());
    qToLittleEndian<double>(diameter, row.data() + 4);
    return row;
}

} // namespace

void BuildLongTree(TLongLengthRoundCulvertConstruction& construction, double linkLength,
                   const QStringList& leaveOut) {
    std::vector<QByteArray> links, ends;
    for (int32_t n = 1; n <= 3; ++n) {
        QByteArray link = KeyRow(TLongLengthRoundCulvertVariant::LinkRowSize, n, 1.2);
        qToLittleEndian<double>(linkLength, link.data() + 12);
        // The last double starts at 84 and ends at 91, just before the block entry at 92; the next
        // loop resumes at 111, behind that entry.
        for (int32_t b = 20; b <= 84; b += 8)
            qToLittleEndian<double>(b, link.data() + b);
        for (int32_t b = 111; b <= 231; b += 8)
            qToLittleEndian<double>(b, link.data() + b);
        familytest::PutBlockEntry(link, 92, QStringLiteral("ФБ-1"), 2);
        links.push_back(link);

        QByteArray end = KeyRow(TLongLengthRoundCulvertVariant::EndRowSize, n, 1.2);
        // Adding 1000 keeps end values (1012 and up) apart from link values (231 at most), so a
        // read from the wrong table shows.
        for (int32_t b = 12; b <= 108; b += 8)
            qToLittleEndian<double>(1000 + b, end.data() + b);
        qToLittleEndian<double>(1135, end.data() + 135);
        qToLittleEndian<double>(1162, end.data() + 162);
        familytest::PutBlockEntry(end, 116, QStringLiteral("П-1"), 1);
        familytest::PutBlockEntry(end, 143, QStringLiteral("О-1"), 2);
        ends.push_back(end);
    }
    AddGroup(construction, roundguids::Links, TLongLengthRoundCulvertVariant::LinkRowSize, links);
    AddGroup(construction, roundguids::Pipes, TLongLengthRoundCulvertVariant::EndRowSize, ends);

    auto* heads = AddGroup(construction, QUuid::fromString(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}"));
    const std::pair<int32_t, QUuid> bases[] = {
        {0, QUuid::fromString(u"{C76012B5-09C9-4F47-B95B-EA6ECE2FAD0A}")},
        {1, QUuid::fromString(u"{5F782F1F-AA09-4C58-96C8-EAE212637576}")},
        {3, QUuid::fromString(u"{94C8A4B1-D9C2-416E-AC01-9F33AAE9ED9A}")}};
    for (const auto& [basis, guid] : bases) {
        std::vector<QByteArray> rows;
        for (int32_t n = 1; n <= 3; ++n) {
            QByteArray row = KeyRow(TLongLengthRoundCulvertVariant::HeadRowSize, n, 1.2);
            // Offsets not listed here read as 0; a test that needs them has to patch the rows.
            const std::pair<int32_t, double> values[] = {{20, TLongHead::PortalWidth},
                                                         {44, TLongHead::HeadWidth},
                                                         {60, TLongHead::TrenchWidth(basis)},
                                                         {68, TLongHead::FoundationWidth1},
                                                         {76, TLongHead::FoundationWidth3},
                                                         {84, TLongHead::WingLength},
                                                         {100, TLongHead::StructureHeight},
                                                         {140, TLongHead::Wall},
                                                         {148, TLongHead::Base},
                                                         {164, TLongHead::Socket}};
            for (const auto& [offset, value] : values)
                qToLittleEndian<double>(value, row.data() + offset);
            rows.push_back(row);
        }
        AddGroup(*heads, guid, TLongLengthRoundCulvertVariant::HeadRowSize, rows);
    }

    QString prefix;
    construction.GetLinkMarkPrefix(prefix);
    QStringList marks = {QStringLiteral("ФБ-1"), QStringLiteral("П-1"), QStringLiteral("О-1")};
    // With a length of 5.0 and the prefix "ТБП" this gives "ТБП120.50-1" to "ТБП120.50-3".
    for (int32_t k = 1; k <= 3; ++k)
        marks << prefix + QStringLiteral("120.%1-%2").arg(qRound64(10 * linkLength)).arg(k);
    // Cutting comes before both comparisons below: marks that differ only after the fifteenth
    // character collapse into one row, and leaveOut must name marks in their cut form.
    for (QString& mark : marks)
        mark = mark.left(15);
    marks.removeDuplicates();
    std::vector<QByteArray> blocks;
    for (const QString& mark : marks)
        if (!leaveOut.contains(mark))
            blocks.push_back(familytest::PrecastBlockRow(mark, QStringLiteral("100х100х500")));
    AddGroup(construction, roundguids::Blocks, 65, blocks);
}

// The factory passes each GUID on, so one class serves all the kinds, and its variants can be cast
// to TLongTestVariant.
std::unique_ptr<TCulvertConstructions> LoadLongLibrary() {
    return LoadRoundLibraryWith({std::begin(roundguids::LongLengthRoundCulvertConstructions),
                                 std::end(roundguids::LongLengthRoundCulvertConstructions)},
                                [](const QUuid& g) { return std::make_unique<TLongTestConstruction>(g); });
}

} // namespace roundtest
