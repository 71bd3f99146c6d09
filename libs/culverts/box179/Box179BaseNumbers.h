// The dimension numbers the common views write before the series draws its own bodies over them (the
// lengths and widths of the pipe, the road and the pitching in the long section and the plan).
#pragma once

#include <cstdint>
#include <exception>

class TDwgMaker;

namespace box179sheet {

// Made once the common view is drawn, with the view's first entity First; when it goes (the series' bodies
// drawn without an exception) each dimension number the common view wrote (from First up to where the
// series began) that an outline drawn over it now runs through is set clear of it
// (culvertsheet::ClearDimensionNumbers).
class TBaseNumbers {
public:
    TBaseNumbers(TDwgMaker& maker, int32_t first);
    ~TBaseNumbers();
    TBaseNumbers(const TBaseNumbers&) = delete;
    TBaseNumbers& operator=(const TBaseNumbers&) = delete;

private:
    TDwgMaker& FMaker;
    int32_t FFirst, FOwn;
    int FExceptions;
};

} // namespace box179sheet
