// The value types the culvert model shares: the lists of permitted values that a construction hands
// out, the laid-out sections of a pipe, the station record and the design statuses.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// Permitted texts of a construction, compared literally with the texts of CulvertsLib.h.
using TBasisTypes = std::vector<QString>; // foundation types
using THeadTypes = std::vector<QString>;  // head (end) types
using TPitchings = std::vector<QString>;  // pitching types
using TPassings = std::vector<QString>;   // flow regimes
// Permitted hole sizes (pipe diameters or box heights), metres.
using THoleHeights = std::vector<double>;

// One run of equal sections of a laid-out pipe: 16 bytes, as stored in the variant record.
struct TCulvertSegment {
    double Length = 0; // metres
    int32_t Count = 0;
    int32_t Filler = 0; // kept as read
};
static_assert(sizeof(TCulvertSegment) == 16);
using TCulvertSegments = std::vector<TCulvertSegment>;

// A station: kilometre and metres within it (a valid station has 0 <= metres < 100). Files store it in
// 12 bytes, int32 kilometre then double metres with no gap; in memory the metres keep their natural
// alignment (a packed double cannot be bound to a reference safely), so it is written field by field.
struct TPicket {
    int32_t Km = 0;
    double M = 0;
};

// The design status of a variant, as automation clients see it.
enum CULVERT_DESIGN_STATUSES : int32_t {
    CULVERT_DS_EXISTING = 0,
    CULVERT_DS_DESIGNING = 1,
    CULVERT_DS_RECONSTRUCTING = 2,
    CULVERT_DS_DISMANTLING = 3,
};
