// The columns of a works-quantities table as the families' tables list them: what a column holds (each
// family has its own kinds of source) and the byte offset of the library-row value it reads.
#pragma once

#include <cstdint>

template <typename TSource> struct TWorksColumn {
    TSource Source{};
    int32_t Offset = 0;
};

// The maker of the columns of one source: with Fr{TSource::Frost}, Fr(164) is the frost column reading
// byte 164.
template <typename TSource> struct TWorksColumnOf {
    TSource Source;
    constexpr TWorksColumn<TSource> operator()(int32_t offset) const { return {Source, offset}; }
};
