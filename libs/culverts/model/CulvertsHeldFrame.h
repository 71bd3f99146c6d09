// A view's frame held to what the view draws. A view that draws over its base view (marks, leaders,
// dimensions, pitching beyond the base's outline) widens the frame the base reported, since the drawing
// sheet places the next view by it.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <cstdint>

class TDwgMaker;

namespace culvertsheet {

// While it lives, remembers where a view's entities begin in the maker's block; when it ends (also
// through an exception) it widens Rect to hold every entity the view added (entities without finite
// extents are passed over).
class THeldFrame {
public:
    THeldFrame(TDwgMaker& maker, TCadFrame& rect);
    ~THeldFrame();
    THeldFrame(const THeldFrame&) = delete;
    THeldFrame& operator=(const THeldFrame&) = delete;

private:
    TDwgMaker& FMaker;
    TCadFrame& FRect;
    int32_t FFirst;
};

} // namespace culvertsheet
