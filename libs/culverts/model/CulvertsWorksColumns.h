// The columns of a works-quantities table as the families' tables list them: what a column holds (each
// family has its own kinds of source) and the byte offset of the library-row value it reads.
#pragma once

#include <cstdint>

class QByteArray;
class QString;
class TArray;

// Adds one row of Count doubles to a works-quantities table through Record (the table's record size):
// a reconstruction's row starts with Side's name, six OEM characters blank-padded.
void AddWorksQuantitiesRow(TArray& data, QByteArray& record, bool reconstruction, const QString& side,
                           const double* values, int32_t count);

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
