#include "Round1484Fixture.h"

#include "orvicad/core/Array.h"

#include <QtEndian>

namespace round1484test {

namespace {

using TNode = TCulvertsConstructionLibraryNode;
namespace g = round1484guids;

TNode* AddGroup(TNode& parent, const QUuid& guid, int32_t recSize = 0, const std::vector<QByteArray>& rows = {}) {
    auto group = std::make_unique<TCulvertConstructionGroup>(guid);
    if (recSize > 0) {
        auto table = std::make_unique<TArray>(recSize, nullptr);
        for (const QByteArray& row : rows)
            table->Add(row.constData());
        group->SetTable(std::move(table));
    }
    TNode* node = group.get();
    parent.AddChild(std::move(group));
    return node;
}

QByteArray KeyedRow(int32_t size, int32_t holes, double diameter, double fill) {
    QByteArray row(size, '\0');
    qToLittleEndian<int32_t>(holes, row.data());
    qToLittleEndian<double>(diameter, row.data() + 4);
    qToLittleEndian<double>(fill, row.data() + 12);
    return row;
}

const QUuid& BasisNode(int32_t basis, const TTree1484& tree) {
    return tree.FoundedFallback != 0 && basis == tree.FoundedFallback ? g::FoundedFallback : g::FoundationTypes[basis];
}

} // namespace

void BuildTree1484(TCulvertConstruction& construction, const TTree1484& tree) {
    for (uint8_t kind : {uint8_t(0), uint8_t(1)}) {
        const bool railway = kind == 1;
        TNode* root = AddGroup(construction, railway ? g::RailwayRoot : g::RoadRoot);
        const std::vector<double> diameters = railway ? std::vector<double>{1.0, 1.25, 1.5, 2.0}
                                                      : std::vector<double>{0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
        const std::vector<int32_t> bases = railway ? std::vector<int32_t>{1, 2, 3} : std::vector<int32_t>{0, 1, 3};

        TNode* foundations = AddGroup(*root, g::Foundations);
        for (int32_t basis : bases) {
            std::vector<QByteArray> rows;
            QByteArray light = KeyedRow(28, 1, 1.25, 7.0);
            qToLittleEndian<double>(0.3, light.data() + 20);
            rows.push_back(light);
            for (int32_t n = 1; n <= 3; ++n)
                for (double d : diameters) {
                    QByteArray row = KeyedRow(28, n, d, 20.0);
                    qToLittleEndian<double>(0.10 + 0.02 * basis, row.data() + 20);
                    rows.push_back(row);
                }
            AddGroup(*foundations, BasisNode(basis, tree), 28, rows);
        }

        TNode* pipes = AddGroup(*root, g::Pipes);
        TNode* heads = AddGroup(*root, g::Heads);
        for (int32_t head = 0; head < 2; ++head) {
            std::vector<QByteArray> pipeRows;
            for (int32_t n = 1; n <= 3; ++n)
                for (double d : diameters)
                    pipeRows.push_back(KeyedRow(64, n, d, 100.0 * (head + 1)));
            AddGroup(*pipes, head == 0 ? g::NormalHeads : g::RaisedHeads, 64, pipeRows);

            TNode* byHead = AddGroup(*heads, head == 0 ? g::NormalHeads : g::RaisedHeads);
            for (int32_t basis : bases) {
                std::vector<QByteArray> rows;
                for (int32_t n = 1; n <= 3; ++n)
                    for (double d : diameters) {
                        QByteArray row = KeyedRow(148, n, d, 20.0);
                        for (int32_t b = 20; b <= 140; b += 8)
                            qToLittleEndian<double>(b / (head == 0 ? 100.0 : 50.0), row.data() + b);
                        rows.push_back(row);
                    }
                AddGroup(*byHead, BasisNode(basis, tree), 148, rows);
            }
        }
    }
}

TArray* HeadTable(TCulvertConstruction& construction, uint8_t roadKind, int32_t headType, int32_t basis) {
    TNode* node = construction.FindChild(roadKind == 1 ? g::RailwayRoot : g::RoadRoot);
    node = node ? node->FindChild(g::Heads) : nullptr;
    node = node ? node->FindChild(headType == 0 ? g::NormalHeads : g::RaisedHeads) : nullptr;
    TNode* typed = node ? node->FindChild(g::FoundationTypes[basis]) : nullptr;
    if (!typed && node)
        typed = node->FindChild(g::FoundedFallback);
    return typed ? typed->GetTable() : nullptr;
}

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
