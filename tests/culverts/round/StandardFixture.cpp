/*
 * Makes library trees in memory whose numbers give away their own position in the row, and loads
 * the shipped library with test constructions for the standard pipes. BuildOffsetTree fills the
 * link, pipe and head groups and collects block marks on the way, then writes the block table from
 * that list, so the table has to come last. The two hatch overrides name the same pattern file in
 * the source tree.
 */
#include "StandardFixture.h"

#include "orvicad/drawing/DwgMaker.h"

#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

#include <QFile>
#include <cstring>

namespace roundtest {

namespace {

// A row of Size bytes with the key and the double Base + b at every offset b from 12 on, up to Last.
QByteArray OffsetRow(int32_t size, double base, int32_t last, int32_t holes) {
    // Bytes 0 to 11 are the key, the line count and the diameter 1.0; bytes from last on stay zero
    // for the block pairs. With last 252 the final double starts at 244 and ends just before the
    // pairs.
    QByteArray row(size, '\0');
    qToLittleEndian<int32_t>(holes, row.data());
    qToLittleEndian<double>(1.0, row.data() + 4);
    for (int32_t b = 12; b + 8 <= last; b += 8)
        qToLittleEndian<double>(base + b, row.data() + b);
    return row;
}

} // namespace

void TStdTestVariant::HatchConcrete(TDwgMaker& maker, const TPosArray& outline) {
    maker.Polyline(outline, true, 0);
    maker.HatchFromFile(outline, QStringLiteral(VELTA_SOURCE_DIR "/data/Support/AR-CONC.qfat"), 0.4, 0);
}

QString TStdTestVariant::ConcreteHatchFile() {
    return QStringLiteral(VELTA_SOURCE_DIR "/data/Support/AR-CONC.qfat");
}

QString LinkMark(int32_t index) {
    return QStringLiteral("L-") + QChar(u'A' + index);
}

QString PipeMark(char kind, int32_t index) {
    return QString(QLatin1Char(kind)) + QStringLiteral("-") + QString::number(index + 1);
}

void BuildOffsetTree(TCulvertConstruction& construction, const TOffsetTree& tree) {
    const bool rail = construction.GetClassGUID() == roundguids::RoundCulvertConstructionRailway;
    std::vector<QString> marks;

    std::vector<QByteArray> links;
    for (int32_t n = 1; n <= 3; ++n) {
        QByteArray link = OffsetRow(423, 0, 252, n);
        // Replaces the 12 that OffsetRow left here, so this one value does not follow the offset
        // rule.
        qToLittleEndian<double>(20.0, link.data() + 12); // permissible fill
        for (int32_t i = 0; i < 9; ++i)
            familytest::PutBlockEntry(link, 252 + 19 * i, LinkMark(i), tree.LinkCounts[i]);
        // Overwrites pair A after the loop; L-X is not added to marks, so it gets no block row.
        if (tree.UnknownLinkMark)
            familytest::PutBlockEntry(link, 252, QStringLiteral("L-X"), 1);
        links.push_back(link);
    }
    for (int32_t i = 0; i < 9; ++i)
        marks.push_back(LinkMark(i));
    AddGroup(construction, roundguids::Links, 423, links);

    // The argument pairs is both the end of the doubles and the start of six 19-byte block pairs:
    // 356 + 114 = 470, or 268 + 114 = 382 on the railway. The lambda also appends its marks, so it
    // must run before the block table is built.
    auto pipeRows = [&](char kind, double base, int32_t size, int32_t pairs) {
        std::vector<QByteArray> rows;
        for (int32_t n = 1; n <= 3; ++n) {
            QByteArray row = OffsetRow(size, base, pairs, n);
            for (int32_t i = 0; i < 6; ++i)
                familytest::PutBlockEntry(row, pairs + 19 * i, PipeMark(kind, i), tree.PipeCounts[i]);
            rows.push_back(row);
        }
        for (int32_t i = 0; i < 6; ++i)
            marks.push_back(PipeMark(kind, i));
        return rows;
    };
    if (rail) {
        AddGroup(construction, roundguids::Pipes, 382, pipeRows('W', 3000, 382, 268));
    } else {
        auto* pipes = AddGroup(construction, roundguids::Pipes);
        AddGroup(*pipes, roundguids::NormalHeads, 470, pipeRows('N', 1000, 470, 356));
        AddGroup(*pipes, roundguids::RaisedHeads, 470, pipeRows('R', 2000, 470, 356));
    }

    // Heads: the normal head's sizes, the raised head's a tenth larger.
    auto* heads = AddGroup(construction, QUuid::fromString(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}"));
    for (int32_t h = 0; h < 2; ++h) {
        std::vector<QByteArray> rows;
        for (int32_t n = 1; n <= 3; ++n) {
            QByteArray row(124, '\0');
            qToLittleEndian<int32_t>(n, row.data());
            qToLittleEndian<double>(1.0, row.data() + 4);
            const double k = h == 0 ? 1.0 : 1.1;
            const std::pair<int32_t, double> values[] = {
                {12, 1.0 * k}, {20, 2.0 * k}, {28, 1.5 * k},  {36, 1.3 * k}, {68, tree.WingLength * k},
                {84, 1.4 * k}, {92, 0.5 * k}, {100, 2.2 * k}, {108, 0.6 * k}, {52, 2.1 * n * k}};
            for (const auto& [offset, value] : values)
                qToLittleEndian<double>(value, row.data() + offset);
            rows.push_back(row);
        }
        AddGroup(*heads, h == 0 ? roundguids::NormalHeads : roundguids::RaisedHeads, 124, rows);
    }

    std::vector<QByteArray> blocks;
    for (const QString& mark : marks)
        blocks.push_back(familytest::PrecastBlockRow(mark, QStringLiteral("100х100х300")));
    AddGroup(construction, roundguids::Blocks, 65, blocks);
}

// The factory makes the test class for these GUIDs, which lets tests cast a found construction to
// TStdTestConstruction.
std::unique_ptr<TCulvertConstructions> LoadStandardLibrary() {
    return LoadRoundLibraryWith({roundguids::RoundCulvertConstruction,
                                 roundguids::RoundCulvertConstructionRailway,
                                 roundguids::RoundCulvertConstruction2175},
                                [](const QUuid& g) { return std::make_unique<TStdTestConstruction>(g); });
}

} // namespace roundtest
