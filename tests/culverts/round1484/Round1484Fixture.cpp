/*
 * Builds in memory the library tree that the tests of this series read, and edits its rows
 * afterwards. BuildTree1484 packs little-endian records byte by byte, hangs them under the road
 * and railway roots, and collects each block mark it uses so that the block table can be written
 * last. Most filler values and marks derive from their byte offset, so a test can tell from a
 * result which field was read. SetRoadEntryMark and SetHeadValues rewrite rows of a tree already
 * built; if the table is not found they return without a change or an error.
 */
#include "Round1484Fixture.h"

#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"

#include <cstring>
#include <set>

#include <QtEndian>

namespace round1484test {

namespace {

using TNode = TCulvertsConstructionLibraryNode;
namespace g = round1484guids;

using familytest::AddGroup;

// The row starts zeroed, with an int32 at 0 and doubles at 4 and 12. These keys are packed without
// alignment padding and fill 20 bytes, so size must be at least 20.
QByteArray KeyedRow(int32_t size, int32_t holes, double diameter, double fill) {
    QByteArray row(size, '\0');
    qToLittleEndian<int32_t>(holes, row.data());
    qToLittleEndian<double>(diameter, row.data() + 4);
    qToLittleEndian<double>(fill, row.data() + 12);
    return row;
}

using familytest::PutBlockEntry;

// Zero means no fallback, so type 0 stays under its own node whatever the tree's settings.
const QUuid& BasisNode(int32_t basis, const TTree1484& tree) {
    return tree.FoundedFallback != 0 && basis == tree.FoundedFallback ? culvertguids::FoundationFallback : culvertguids::Foundations[basis];
}

} // namespace

// The offset in the mark shows which entry of a row a drawing or list took it from.
QString FoundationMark(int32_t offset) {
    return QStringLiteral("F%1").arg(offset);
}
// Any head type other than 0 gets the R, so offset 308 gives P308N for type 0 and P308R for type
// 1.
QString PipeMark(int32_t offset, int32_t headType) {
    return QStringLiteral("P%1").arg(offset) + (headType == 0 ? QStringLiteral("N") : QStringLiteral("R"));
}
// The offsets must lie on the 19-byte grid of the pipe entries: for the road 308 + 19k with k from
// 1 to 4, for the railway 220 + 19k with k = 2, 3 and 9.
bool IsPairEntry(bool railway, int32_t offset) {
    return railway ? offset == 258 || offset == 277 || offset == 391
                   : offset == 327 || offset == 346 || offset == 365 || offset == 384;
}

void BuildTree1484(TCulvertConstruction& construction, const TTree1484& tree) {
    // The same marks recur in every row of a table; the set leaves one block row for each.
    std::set<QString> marks;
    for (uint8_t kind : {uint8_t(0), uint8_t(1)}) {
        const bool railway = kind == 1;
        TNode* root = AddGroup(construction, railway ? g::RailwayRoot : g::RoadRoot);
        const std::vector<double> diameters = railway ? std::vector<double>{1.0, 1.25, 1.5, 2.0}
                                                      : std::vector<double>{0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
        const std::vector<int32_t> bases = railway ? std::vector<int32_t>{1, 2, 3} : std::vector<int32_t>{0, 1, 3};

        // An entry takes 19 bytes and the last one ends the record: 328 + 19 = 347 for the road,
        // 387 + 19 = 406 for the railway. Sizes and offsets must change together.
        const int32_t foundationSize = railway ? 406 : 347;
        const std::vector<int32_t> foundationEntries =
            railway ? std::vector<int32_t>{292, 311, 330, 349, 368, 387} : std::vector<int32_t>{252, 271, 290, 309, 328};
        const int32_t pipeSize = railway ? 410 : 422;
        std::vector<int32_t> pipeEntries;
        for (int32_t k = 0; k < (railway ? 10 : 6); ++k)
            pipeEntries.push_back((railway ? 220 : 308) + 19 * k);
        auto foundationRow = [&](int32_t n, double d, double fill, double wall) {
            QByteArray row = KeyedRow(foundationSize, n, d, fill);
            qToLittleEndian<double>(wall, row.data() + 20);
            // The filler stops exactly where the entries begin: the road's last double is at 244
            // and ends at 252, the railway's is at 284 and ends at 292.
            for (int32_t b = 28; b + 8 <= foundationEntries.front(); b += 8)
                qToLittleEndian<double>(b, row.data() + b);
            for (size_t k = 0; k < foundationEntries.size(); ++k) {
                const int32_t offset = foundationEntries[k];
                // The second entry of a length counts two blocks.
                const bool second = railway ? (offset == 311 || offset == 368) : (offset == 290 || offset == 328);
                PutBlockEntry(row, offset, FoundationMark(offset), second ? 2 : 1);
                marks.insert(FoundationMark(offset));
            }
            return row;
        };
        TNode* foundations = AddGroup(*root, g::Foundations);
        for (int32_t basis : bases) {
            std::vector<QByteArray> rows;
            // One hole of 1.25 m thus has two rows, this one first and then the one at 20 m, so
            // the fill must take part in the choice of wall.
            rows.push_back(foundationRow(1, 1.25, 7.0, 0.3));
            for (int32_t n = 1; n <= 3; ++n)
                for (double d : diameters)
                    rows.push_back(foundationRow(n, d, 20.0, 0.10 + 0.02 * basis));
            AddGroup(*foundations, BasisNode(basis, tree), foundationSize, rows);
        }

        TNode* pipes = AddGroup(*root, g::Pipes);
        TNode* heads = AddGroup(*root, g::Heads);
        for (int32_t head = 0; head < 2; ++head) {
            std::vector<QByteArray> pipeRows;
            for (int32_t n = 1; n <= 3; ++n)
                for (double d : diameters) {
                    QByteArray row = KeyedRow(pipeSize, n, d, 0);
                    // Starting at 12 overwrites the zero fill from KeyedRow, so pipe rows are
                    // keyed by hole count and diameter alone; on raised heads offset 12 holds
                    // 1012.
                    for (int32_t b = 12; b + 8 <= pipeEntries.front(); b += 8)
                        qToLittleEndian<double>(1000.0 * head + b, row.data() + b);
                    for (int32_t offset : pipeEntries) {
                        QString m = PipeMark(offset, head);
                        const bool pair = IsPairEntry(railway, offset);
                        if (pair) {
                            // The single marks are added before m gets its pair suffix: P327N puts
                            // P327Nп, P327Nл and P327Nпл into the block table.
                            marks.insert(m + QStringLiteral("п"));
                            marks.insert(m + QStringLiteral("л"));
                            m += QStringLiteral("пл");
                        }
                        // A pair entry counts its right and its left block.
                        PutBlockEntry(row, offset, m, pair ? 2 : 1);
                        marks.insert(m);
                    }
                    pipeRows.push_back(row);
                }
            AddGroup(*pipes, head == 0 ? g::NormalHeads : g::RaisedHeads, pipeSize, pipeRows);

            TNode* byHead = AddGroup(*heads, head == 0 ? g::NormalHeads : g::RaisedHeads);
            for (int32_t basis : bases) {
                // Monolithic foundation rows carry one field more.
                const int32_t size = basis == 3 ? 156 : 148;
                std::vector<QByteArray> rows;
                for (int32_t n = 1; n <= 3; ++n)
                    for (double d : diameters) {
                        QByteArray row = KeyedRow(size, n, d, 20.0);
                        // Offset 92 reads 0.92 on normal heads and 1.84 on raised ones. The last
                        // double is at 140 in rows of 148 bytes and at 148 in rows of 156.
                        for (int32_t b = 20; b + 8 <= size; b += 8)
                            qToLittleEndian<double>(b / (head == 0 ? 100.0 : 50.0), row.data() + b);
                        rows.push_back(row);
                    }
                AddGroup(*byHead, BasisNode(basis, tree), size, rows);
            }
        }
    }
    // The precast blocks: mark, size text, kind 3.
    std::vector<QByteArray> blocks;
    for (const QString& mark : marks) {
        QByteArray row(65, '\0');
        PutBlockEntry(row, 0, mark, 0);
        const QByteArray size = "100x100x100";
        // The size text starts at 15, over the count that PutBlockEntry wrote there, so it has to
        // be copied after that call.
        std::memcpy(row.data() + 15, size.constData(), size.size());
        qToLittleEndian<int32_t>(3, row.data() + 61);
        blocks.push_back(row);
    }
    AddGroup(construction, QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}"), 65, blocks);
}

// Only the type's own node is searched, so a foundation type moved to the fallback is left
// unchanged. The new mark is not added to the block table.
void SetRoadEntryMark(TCulvertConstruction& construction, bool pipe, int32_t basis, int32_t offset,
                      const QString& mark) {
    TNode* node = construction.FindChild(g::RoadRoot);
    node = node ? node->FindChild(pipe ? g::Pipes : g::Foundations) : nullptr;
    node = node ? node->FindChild(pipe ? (basis == 0 ? g::NormalHeads : g::RaisedHeads) : culvertguids::Foundations[basis])
                : nullptr;
    TArray* table = node ? node->GetTable() : nullptr;
    if (!table)
        return;
    QByteArray row(table->RecSize(), '\0');
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, row.data());
        // The entry's count, 15 bytes into it, is read back from the record and passed on, so only
        // the mark changes.
        PutBlockEntry(row, offset, mark, qFromLittleEndian<int32_t>(row.constData() + offset + 15));
        table->SetRecord(i, row.constData());
    }
}

TArray* HeadTable(TCulvertConstruction& construction, uint8_t roadKind, int32_t headType, int32_t basis) {
    TNode* node = construction.FindChild(roadKind == 1 ? g::RailwayRoot : g::RoadRoot);
    node = node ? node->FindChild(g::Heads) : nullptr;
    node = node ? node->FindChild(headType == 0 ? g::NormalHeads : g::RaisedHeads) : nullptr;
    TNode* typed = node ? node->FindChild(culvertguids::Foundations[basis]) : nullptr;
    // This also serves a type the build does not offer: with a fallback in the tree, road type 2
    // gets the fallback's table, otherwise null.
    if (!typed && node)
        typed = node->FindChild(culvertguids::FoundationFallback);
    return typed ? typed->GetTable() : nullptr;
}

// The keys of values are byte offsets, and each plus 8 must fit the record: 156 bytes on type 3,
// 148 on the others. Offsets below 20 would overwrite the row's keys.
void SetHeadValues(TCulvertConstruction& construction, uint8_t roadKind, int32_t headType, int32_t basis,
                   const std::map<int32_t, double>& values) {
    TArray* table = HeadTable(construction, roadKind, headType, basis);
    if (!table)
        return;
    QByteArray row(table->RecSize(), '\0');
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, row.data());
        for (const auto& [offset, value] : values)
            qToLittleEndian<double>(value, row.data() + offset);
        table->SetRecord(i, row.constData());
    }
}

} // namespace round1484test
