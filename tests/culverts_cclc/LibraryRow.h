// One row of a compiled constructions library, read by byte position as the lookups read it, and the
// predicate the library walks match rows with.
#pragma once

#include "orvicad/core/Array.h"

#include <QString>
#include <QtEndian>
#include <cstdint>
#include <cstring>
#include <functional>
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

} // namespace librarytest
