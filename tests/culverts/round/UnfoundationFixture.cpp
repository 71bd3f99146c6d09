/*
 * Builds in memory the library tables in which a round pipe variant looks up its rows: links, pipe
 * sections and head sizes per head type, and precast blocks. BuildUnfTree writes each row at fixed
 * byte offsets in little-endian form and hangs the tables under the construction by group id. The
 * marks in the link and section rows come from the same two mark functions as those in the block
 * table, so a mark read from a row can be found there. Tests repeat these offsets and numbers in
 * their expectations, so a change here has to be carried over to them.
 */
#include "UnfoundationFixture.h"

#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "qfc/CodePage.h"

#include <cstring>
#include <vector>

namespace roundtest {

namespace {

// Text at Offset of a row, 15 characters (OEM, blank-filled).
void PutText(QByteArray& row, int32_t offset, const QString& text) {
    StrToCharField(text, reinterpret_cast<uint8_t*>(row.data()) + offset, 15);
}

} // namespace

QString UnfLinkMark(int32_t metres) {
    return QStringLiteral("ZK%1").arg(metres);
}

QString UnfHeadMark(const char* kind, int32_t headType) {
    // Any head type other than 0 gives the raised mark, so 5 ends in "-R" just as 1 does.
    return QLatin1String(kind) + (headType == 0 ? QStringLiteral("-N") : QStringLiteral("-R"));
}

void BuildUnfTree(TCulvertConstruction& construction, const TUnfTree& tree) {
    std::vector<QString> marks;
    const double diameters[] = {0.5, 0.75, 1.0, 1.25, 1.5};
    const double fills[] = {0.9, 1.5, 6.0, 7.0, 7.5};

    std::vector<QByteArray> links;
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t k = 0; k < (diameters[i] == 1.0 ? 2 : 1); ++k) {
            // The 117 bytes are nine doubles up to byte 72, then three marks of 15 characters at
            // 72, 87 and 102.
            QByteArray row(117, '\0');
            qToLittleEndian<double>(diameters[i], row.data());
            // The two rows of 1.0 m differ in fill: 4.0 for k = 0, and 6.0 from the fills array
            // for k = 1. A fill of 5.0 therefore has to land in the second row.
            qToLittleEndian<double>(diameters[i] == 1.0 && k == 0 ? 4.0 : fills[i], row.data() + 8);
            for (int32_t b = 16; b <= 64; b += 8)
                qToLittleEndian<double>(500.0 * k + b, row.data() + b);
            for (int32_t m = 1; m <= 3; ++m)
                PutText(row, 72 + 15 * (m - 1), UnfLinkMark(m));
            links.push_back(row);
        }
    for (int32_t m = 1; m <= 3; ++m)
        marks.push_back(UnfLinkMark(m));
    AddGroup(construction, roundguids::Links, 117, links);

    auto* pipes = AddGroup(construction, roundguids::Pipes);
    for (int32_t h = 0; h < 2; ++h) {
        std::vector<QByteArray> rows;
        for (double d : diameters) {
            // After the diameter and ten doubles, a 15-character mark and a 32-bit count follow
            // three times from byte 88: 88 + 3 × 19 = 145. Counts can sit at unaligned offsets
            // such as 103 because qToLittleEndian accepts an unaligned destination.
            QByteArray row(145, '\0');
            qToLittleEndian<double>(d, row.data());
            for (int32_t b = 8; b <= 80; b += 8)
                qToLittleEndian<double>(1000.0 * (h + 1) + b, row.data() + b);
            PutText(row, 88, UnfHeadMark("OG", h));
            qToLittleEndian<int32_t>(tree.WingCount, row.data() + 103);
            PutText(row, 107, UnfHeadMark("PS", h));
            qToLittleEndian<int32_t>(tree.PortalCount, row.data() + 122);
            PutText(row, 126, UnfHeadMark("ZV", h));
            // A normal head still carries a head-link mark, but its zero count keeps that block
            // out of the specification.
            qToLittleEndian<int32_t>(h == 1 ? tree.HeadLinkCount : 0, row.data() + 141);
            rows.push_back(row);
        }
        for (const char* kind : {"OG", "PS", "ZV"})
            marks.push_back(UnfHeadMark(kind, h));
        AddGroup(*pipes, h == 0 ? roundguids::NormalHeads : roundguids::RaisedHeads, 145, rows);
    }

    auto* heads = AddGroup(construction, QUuid::fromString(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}"));
    for (int32_t h = 0; h < 2; ++h) {
        std::vector<QByteArray> rows;
        // The factor scales the head's sizes but not its diameter: a setback of 1.2 becomes 1.32.
        // Bytes not written below stay zero.
        const double k = h == 0 ? 1.0 : 1.1;
        for (double d : diameters) {
            QByteArray row(164, '\0');
            qToLittleEndian<int32_t>(1, row.data());
            qToLittleEndian<double>(d, row.data() + 4);
            const std::pair<int32_t, double> values[] = {{28, tree.WallDepth * k},
                                                         {36, 2.0 * k},
                                                         {44, 1.5 * k},
                                                         {60, tree.Setback * k},
                                                         {68, 1.4 * k},
                                                         {76, 0.5 * k},
                                                         {84, 2.2 * k},
                                                         {92, 3.0 * k},
                                                         {100, 0.6 * k},
                                                         {140, tree.BedDepth * k}};
            for (const auto& [offset, value] : values)
                qToLittleEndian<double>(value, row.data() + offset);
            rows.push_back(row);
        }
        AddGroup(*heads, h == 0 ? roundguids::NormalHeads : roundguids::RaisedHeads, 164, rows);
    }

    std::vector<QByteArray> blocks;
    // A mark missing from this table makes the block specification fail, so marks has to be
    // complete by now.
    for (const QString& mark : marks)
        blocks.push_back(familytest::PrecastBlockRow(mark, QStringLiteral("100х100х200")));
    AddGroup(construction, roundguids::Blocks, 65, blocks);
}

} // namespace roundtest
