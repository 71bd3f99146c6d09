// The dimension numbers the common views write before the series draws its own bodies over them (the
// lengths and widths of the pipe, the road and the pitching in the long section and the plan).
#pragma once

#include <QString>
#include <cstdint>
#include <exception>

class TDwgMaker;

namespace box179sheet {

// Whether S is a dimension's number: digits only.
bool IsDimensionNumber(const QString& s);

// Made once the common view is drawn, with the view's first entity First; when it goes (the series' bodies
// drawn without an exception) each dimension number the common view wrote (from First up to where the
// series began) that an outline drawn over it now runs through goes along its own base line, its
// dimension's direction, no further than twice its length either way, or to the line's other side (a
// number stands 1 mm over its line) and along it there, whichever is the shorter way to a place clear of
// the outlines and the other texts; where none is, it moves across its line the least that clears it, no
// further than three times the other side's distance; one that nothing clears stays.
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
