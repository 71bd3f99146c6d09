// A record of an array as a value of the array's record type, for the typed accessors of the array kinds.
#pragma once

#include "orvicad/core/Array.h"

#include <cstdint>
#include <type_traits>

// Record Index of Array, checked as GetRecord checks it. TRec is the array's record: RecSize bytes.
template <typename TRec> TRec RecordAt(const TArray& array, int32_t index) {
    static_assert(std::is_trivially_copyable_v<TRec>);
    TRec rec;
    array.GetRecord(index, &rec);
    return rec;
}
