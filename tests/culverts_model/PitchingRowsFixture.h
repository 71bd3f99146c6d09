// Plausible pitching rows for the drawing tests: the test family's pitching rows of hole size 1.5 get
// widths, lengths, heights and slab counts at the offsets the drawings read (every other byte n of a
// row holds n), so that the pitching drawings make figures of sensible size.
#pragma once

#include "culverts/model/CulvertsTypes.h"

#include <QtEndian>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace pitchingrows {

inline void PutDouble(TLibraryRow& row, int32_t offset, double value) {
    QByteArray bytes = row.Bytes();
    qToLittleEndian<double>(value, bytes.data() + offset);
    row.SetBytes(bytes);
}

// Row values by pitching type (offset, metres): lengths and widths of the channel zones, widths at the
// pipe end and of the slope pitching, slope pitching heights, the rock-fill thickness; and the slab
// counts of the channel zones.
inline const std::map<int32_t, std::vector<std::pair<int32_t, double>>> SlopeRows = {
    {0,
     {{20, 6.0},
      {32, 1.5},
      {40, 4.0},
      {52, 1.2},
      {60, 5.0},
      {88, 3.0},
      {96, 4.2},
      {108, 1.5},
      {116, 5.0},
      {124, 8.0},
      {144, 5.2},
      {172, 3.0}}},
    {1,
     {{20, 6.0},
      {40, 5.3},
      {60, 0.5},
      {68, 5.0},
      {104, 3.0},
      {112, 5.0},
      {124, 1.5},
      {132, 6.0},
      {140, 8.0},
      {160, 5.2},
      {196, 3.0}}},
    {2, {{20, 6.0}, {28, 6.0}, {36, 6.0}, {52, 3.0}, {60, 4.0}, {68, 6.0}, {76, 8.0}, {84, 6.0}, {100, 3.0}}},
    {3, {{20, 6.0}, {28, 6.0}, {36, 4.0}, {44, 6.0}, {52, 8.0}, {60, 0.3}}},
};
inline const std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> CountRows = {
    {0, {{28, 4}, {48, 2}, {104, 2}, {132, 4}}},
    {1, {{120, 2}, {148, 4}}},
};

// The row of a pitching type with the values above.
inline void PatchRow(TLibraryRow& row, int32_t type) {
    QByteArray bytes = row.Bytes();
    for (const auto& [offset, value] : SlopeRows.at(type))
        if (offset + 8 <= bytes.size())
            qToLittleEndian<double>(value, bytes.data() + offset);
    if (CountRows.count(type))
        for (const auto& [offset, value] : CountRows.at(type))
            qToLittleEndian<int32_t>(value, bytes.data() + offset);
    row.SetBytes(bytes);
}

} // namespace pitchingrows
