// The profile: a list of coded points kept in ascending X. Culverts keep their existing-ground and
// design cross-sections in it.
#pragma once

#include "orvicad/core/Array.h"

#include <cstddef>
#include <cstdint>

// One point of a profile or of a cross-section line: 24 bytes, laid out as the field list
// "(X,N,12,3),(Y,N,12,3),(CODE,N,8),(TAG,N,8)" describes it.
struct TSectionRec {
    double X = 0;     // abscissa (offset from the axis); the sort key
    double Y = 0;     // ordinate (elevation)
    int32_t Code = 0; // point code
    int32_t Tag = 0;  // free integer carried with the point
    bool operator==(const TSectionRec&) const = default;
};
static_assert(sizeof(TSectionRec) == 24 && offsetof(TSectionRec, Y) == 8 &&
              offsetof(TSectionRec, Code) == 16 && offsetof(TSectionRec, Tag) == 20);

// The field list of the section point record.
inline const char* const SectionFieldList = "(X,N,12,3),(Y,N,12,3),(CODE,N,8),(TAG,N,8)";

// A profile: points (X, Y, CODE, TAG) in sorted mode, so adding keeps ascending X and a point whose X
// lies within 0.001 of an existing one replaces it. Counting, adding, deleting, streaming and the change
// events are those of the record array.
class TSection : public TArray {
public:
    TSection();

    // The default line code of a cross-section line made from this section; 0 when created.
    int32_t Code() const { return FCode; }
    void SetCode(int32_t value) { FCode = value; }

    // Point Index (0-based, in ascending X). An index outside the points fails with
    // "Индекс вне диапазона".
    TSectionRec GetPoint(int32_t index) const;

private:
    int32_t FCode = 0;
};
