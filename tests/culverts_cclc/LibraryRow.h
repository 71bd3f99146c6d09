// One row of a compiled constructions library, read by byte position as the lookups read it, and the
// predicate the library walks match rows with.
#pragma once

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "orvicad/core/Array.h"

#include <QString>
#include <QtEndian>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace librarytest {

struct TRow {
    std::vector<char> Bytes;
    int32_t Int(int offset) const {
        int32_t value = 0;
        std::memcpy(&value, Bytes.data() + offset, sizeof value);
        return qFromLittleEndian(value);
    }
    double Dbl(int offset) const {
        double value = 0;
        std::memcpy(&value, Bytes.data() + offset, sizeof value);
        return value;
    }
    QString Text(int offset, int width = 15) const {
        return CharFieldToStr(reinterpret_cast<const uint8_t*>(Bytes.data()) + offset, width);
    }
};

using TMatch = std::function<bool(const TRow&)>;

// The first row of the node's table that matches, after checking that the node exists and that its rows
// have Size bytes. Failures are reported with What.
inline std::optional<TRow> FindRow(const TCulvertsConstructionLibraryNode* node, int size,
                                   const TMatch& match, const std::string& what) {
    if (!node) {
        ADD_FAILURE() << what << ": a node on the path is missing";
        return std::nullopt;
    }
    const TArray* table = node->GetTable();
    if (!table) {
        ADD_FAILURE() << what << ": the node " << node->GetName().toStdString() << " has no table";
        return std::nullopt;
    }
    if (table->RecSize() != size) {
        ADD_FAILURE() << what << ": rows of " << table->RecSize() << " bytes, not " << size;
        return std::nullopt;
    }
    TRow row{std::vector<char>(size_t(size))};
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, row.Bytes.data());
        if (match(row))
            return row;
    }
    ADD_FAILURE() << what << ": no row matches";
    return std::nullopt;
}

} // namespace librarytest
