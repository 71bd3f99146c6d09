// Keeps a culvert view's texts from overprinting one another: where the view writes a text over one it
// wrote before, the later text moves the least distance, up, down, left or right on the sheet, that clears
// every text before it. A family's views add their marks, labels and dimensions to what the common views
// draw, and where two of them fall on one spot the later one gives way.
//
// A guard made when a view starts drawing; when it goes (the view done without an exception) it goes
// through the texts the view wrote, in the order written, and then makes the view's frame hold what the
// view drew: what reaches left of or above the frame (where the sheet put the view's corner and its
// neighbours) moves right or down by as much, and the frame's right and bottom sides go out as far as
// the drawing reaches.
#pragma once

#include <cstdint>
#include <exception>

class TDwgMaker;
struct TCadFrame;

class TViewTextClearance {
public:
    TViewTextClearance(TDwgMaker& maker, TCadFrame& rect);
    ~TViewTextClearance();
    TViewTextClearance(const TViewTextClearance&) = delete;
    TViewTextClearance& operator=(const TViewTextClearance&) = delete;

private:
    TDwgMaker& FMaker;
    TCadFrame& FRect;
    // The first entity of the view in the maker's block, and the exceptions in flight when it started.
    int32_t FFirst;
    int FExceptions;
};

// Moves each text of Maker's block from entity First on that overprints a text before it (from First on)
// the least distance that clears them all.
void ClearTextOverprints(TDwgMaker& maker, int32_t first);

// The axis-parallel box of a text Width long and Height high on its base line, placed with Align (0 the
// start of the base line, 1 its middle, 2 its end) at (X, Y) and turned by AngleDeg about that point.
namespace culvertsheet {
TCadFrame TextBox(int32_t align, double x, double y, double width, double height, double angleDeg);
} // namespace culvertsheet

// Makes Rect hold the entities of Maker's block from entity First on (texts as wide as ClearTextOverprints
// counts them): moves them right by what reaches left of Rect and down by what reaches above it, then
// moves Rect's right and bottom sides out to hold them.
void FitViewFrame(TDwgMaker& maker, int32_t first, TCadFrame& rect);
