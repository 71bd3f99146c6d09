// The block marks a box long section writes over its links and under its foundation: each a text on a
// shelf with leaders from an end of the shelf to the blocks it names (culvertsheet::TShelfLabel), set
// once the section's outlines and level marks are all drawn.
#pragma once

#include "culverts/model/CulvertsTextMover.h"

#include <vector>

class TDwgMaker;

namespace boxdraw {

// The marks of one view. Place sets each mark, in the order added: one
// whose text and shelf stand MarkGap clear of every other stroke and text and whose leaders run through
// no other text's letters stays; else it goes, with its shelf, along its shelf's line by at most its
// width either way and away from its blocks (up from blocks under it, down from blocks over it) by at
// most LabelReach and not out of the view's frame View (a view that grew would push its neighbours), the
// least distance that makes it so, its leaders drawn from the shelf to where they pointed. Where that
// leaves a mark without a place, the marks are tried the other way round, and then each mark still
// without one is placed with one other set aside, that other placed again after it. A mark no such move
// clears is set as culvertsheet::TShelfLabels sets it.
class TLongLabels {
public:
    void Add(culvertsheet::TShelfLabel label) { FLabels.push_back(std::move(label)); }
    // Sets the marks added against what Maker's block holds, and keeps them for PlaceAgain. Returns the marks
    // no move cleared (set as culvertsheet::TShelfLabels sets them).
    std::vector<culvertsheet::TShelfLabel> Place(TDwgMaker& maker, const TCadFrame& view);
    // Once texts were placed after the marks (a view's level marks and dimensions): each mark set by Place
    // whose text or shelf now stands within MarkGap of a stroke or a text, or whose leaders run through a
    // text's letters, goes again, from where it stands, the least way Place's rule allows that clears it;
    // where none does it stays. Then forgets the marks.
    void PlaceAgain(TDwgMaker& maker, const TCadFrame& view);

private:
    std::vector<culvertsheet::TShelfLabel> FLabels;
    std::vector<culvertsheet::TShelfLabel> FPlaced;
};

constexpr double LabelReach = 25;
// The step, millimetres, of the moves along the shelf's line and of the rises tried for the leaders.
constexpr double LabelStep = 0.5;

} // namespace boxdraw
