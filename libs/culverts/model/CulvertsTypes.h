// The value types the culvert model shares: the lists of permitted values that a construction hands
// out, the laid-out sections of a pipe, the station record and the design statuses.
#pragma once

#include <QByteArray>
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

// The bound of every size (metres) a library row gives to a drawing, a count or a length, and of the sizes
// a project file stores: finite and at most this in magnitude. No part of a culvert, its heads, pits,
// foundations or pitching is a kilometre long, wide or high, so a size outside is bad data, refused where
// it is read, and no drawing is made from it.
inline constexpr double MaxCulvertSize = 1000;
// Whether Value is a size within that bound.
bool IsCulvertSize(double value);
// Value when it is a size within that bound; else raises "Неверно заданы данные". For a size a drawing or
// a layout takes from a row's key (read as stored, as the lookups compare it).
double CheckedCulvertSize(double value);

// A row copied from a record table of the constructions library, read at byte offsets. The caller
// says how many bytes it reads (Needed); the lookup that fills the row refuses a table whose records
// are shorter, with the lookup's own message, so every read of a filled row lies inside it. A read
// beyond the row is a fault of the caller and raises EAssertionFailed.
class TLibraryRow {
public:
    explicit TLibraryRow(int32_t needed = 0) : FNeeded(needed) {}

    int32_t Needed() const { return FNeeded; }
    int32_t Size() const { return int32_t(FBytes.size()); }
    const QByteArray& Bytes() const { return FBytes; }
    void SetBytes(const QByteArray& bytes) { FBytes = bytes; }
    // Little-endian values at Offset, as stored.
    double Double(int32_t offset) const;
    // The double at Offset read as a size in metres (a length, width, height, thickness or spacing):
    // one that is not finite or beyond MaxCulvertSize raises "Неверно заданы данные".
    double Metres(int32_t offset) const;
    int32_t Int32(int32_t offset) const;

private:
    QByteArray FBytes;
    int32_t FNeeded;
};

// A precast block record (65 bytes): mark (15 OEM characters, blank-padded) at 0, size text (20) at 15,
// further data (26) at 35, kind (int32: 1 wing wall, 2 portal, 3 pipe section) at 61.
struct TPrecastBlock {
    char Bytes[65] = {};
};
static_assert(sizeof(TPrecastBlock) == 65);

// A row of a block specification (73 bytes): row number (4 characters) at 0, a precast block at 4
// (so the mark is at 4-18), the number of blocks (int32) at 69.
struct TBlockSpecRow {
    char Bytes[73] = {};
    // The mark with trailing blanks removed.
    QString Mark() const;
    int32_t Count() const;
    void SetCount(int32_t value);
};
static_assert(sizeof(TBlockSpecRow) == 73);
