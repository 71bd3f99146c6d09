// The works tables as the family tests read them: a record's doubles, the marks and counts of a block
// specification, and an empty block specification table of the program's record structure.
#pragma once

#include "orvicad/core/Array.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <memory>
#include <utility>
#include <vector>

namespace familytest {

// Columns doubles of record Index of Table, from byte Prefix on.
inline std::vector<double> RecordDoubles(const TArray& table, int32_t index, int32_t columns, int32_t prefix = 0) {
    QByteArray record(table.RecSize(), '\0');
    table.GetRecord(index, record.data());
    std::vector<double> values;
    for (int32_t c = 0; c < columns; ++c)
        values.push_back(qFromLittleEndian<double>(record.constData() + prefix + 8 * c));
    return values;
}

// The mark and count of each row of a block specification, whose rows must be numbered from 1.
inline std::vector<std::pair<QString, int32_t>> Blocks(const TArray& table) {
    std::vector<std::pair<QString, int32_t>> rows;
    for (int32_t i = 0; i < table.RowCount(); ++i) {
        EXPECT_EQ(table.GetFieldText(0, i).trimmed(), QString::number(i + 1));
        rows.emplace_back(table.GetFieldText(1, i).trimmed(), table.GetFieldText(5, i).toInt());
    }
    return rows;
}

// An empty block specification table: number, mark, size, name, kind and count.
inline std::unique_ptr<TArray> BlockTable() {
    auto table = std::make_unique<TArray>(73, nullptr);
    table->SetRecStructure(
        QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
    return table;
}

} // namespace familytest
