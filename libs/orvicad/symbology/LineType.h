// A complex line type: a polyline drawn as one or more parallel lanes, each a line mask.
//
// Stream "SHLT" (little-endian): a 129-byte header (int32 version 1 at 0, the tag "SHLT" at 4, the rest
// zero), an int32 mask count, then each mask in its "SHLM" form.
#pragma once

#include "orvicad/symbology/LineTypeMask.h"

#include <cstdint>
#include <memory>
#include <vector>

class TLineType {
public:
    TLineType() = default;
    TLineType(const TLineType&) = delete;
    TLineType& operator=(const TLineType&) = delete;

    // Appends a new empty mask and returns it.
    TLineMask* AddMask();
    void Clear() { FMasks.clear(); }
    int32_t Count() const { return int32_t(FMasks.size()); }
    // Index outside the list: EListError.
    TLineMask* GetMask(int32_t index) const;

    // Reads a whole line type and takes it over only when it is complete: a damaged stream raises
    // (ECadError with the line type's or a mask's message, or the read error) and leaves the line type
    // as it was.
    void LoadFromStream(TStream& stream);
    // Always writes version 1; Version is accepted for the callers' sake and not used.
    void SaveToStream(TStream& stream, int32_t version = 1) const;

    // Exchanges the masks of two line types.
    void Swap(TLineType& other) { FMasks.swap(other.FMasks); }

private:
    std::vector<std::unique_ptr<TLineMask>> FMasks;
};
