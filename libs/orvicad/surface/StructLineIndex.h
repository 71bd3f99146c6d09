// The structure-line index: per grid cell of the surface index, the structure-line segments that cross
// the cell, for the structure-line test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TLinesList;

// Segment Segment of line Line runs from point Segment to point (Segment + 1) mod count.
struct TFaultSegment {
    int32_t Line = 0;
    int32_t Segment = 0;
};

using TFaultSegmentArray = std::vector<TFaultSegment>;

class TStructLineIndex {
public:
    TStructLineIndex() = default;

    TLinesList* Lines() const { return FLines; }
    // One segment list per cell of the surface index, then every segment of every line of more than
    // one point (the closing one of a closed line too). The surface's grid must exist.
    void Build(TLinesList* lines);
    // Lists the segment in every cell of its cell range whose frame it meets.
    void AddSegment(int32_t line, int32_t segment);
    const TFaultSegmentArray& Cell(int32_t i) const { return FCells[size_t(i)]; }
    int32_t CellCount() const { return int32_t(FCells.size()); }

private:
    TLinesList* FLines = nullptr;
    std::vector<TFaultSegmentArray> FCells;
};
