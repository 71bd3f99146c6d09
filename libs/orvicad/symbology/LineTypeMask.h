// A line mask: one lane of a complex line type, a perpendicular offset and a repeating sequence of
// elements (dashes, strokes, dots, symbols).
//
// Stream "SHLM" (little-endian): a 129-byte header (int32 version 1 at 0, the tag "SHLM" at 4, the rest
// zero), Offset (double), an int32 element count, then per element its int32 kind and its form.
#pragma once

#include "orvicad/symbology/LineTypeShape.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class TLineMask {
public:
    TLineMask() = default;
    TLineMask(const TLineMask&) = delete;
    TLineMask& operator=(const TLineMask&) = delete;

    // Perpendicular distance of the lane from the polyline, in paper millimetres.
    double Offset = 0;

    // A new element of class T with its defaults, appended.
    template <typename T> T* AddShape() {
        static_assert(std::is_base_of_v<TCustomShape, T>);
        auto element = std::make_unique<T>();
        T* result = element.get();
        FElements.push_back(std::move(element));
        return result;
    }
    void Clear() { FElements.clear(); }
    int32_t Count() const { return int32_t(FElements.size()); }
    // Index outside the list: EListError.
    TCustomShape* GetElement(int32_t index) const;

    // The length of one repetition: dash Gap + Length; stroke and dot Gap; symbol Gap + its bounds'
    // width; symbols per segment nothing.
    double PatternLength() const;
    // The elements that are not symbols per segment.
    int32_t LaidElementCount() const;
    // Some element is laid along the line, yet the pattern has no positive length.
    bool IsDegenerate() const;

    // Reads a whole mask and takes it over only when it is complete: a damaged stream raises (ECadError
    // with the mask's messages, or the read error) and leaves the mask as it was.
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

private:
    std::vector<std::unique_ptr<TCustomShape>> FElements;
};
