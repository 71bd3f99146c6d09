// Texts of one drawing kept from overprinting each other: a text that would overprint one placed before
// it moves the least distance, along its own baseline or across it, that clears them all. Texts are
// measured in the drawing's font (culvertsheet::MeasuredTextWidth) and filed in a grid of their frames,
// so that placing one costs the texts near it, not all of them.
#pragma once

#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/core/CadTypes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

class TDwgLine;
class TDwgMaker;
class TDwgText;
class TEntityCollection;

namespace round1484text {

class TTextPlacer {
public:
    explicit TTextPlacer(TDwgMaker& maker) : FMaker(maker) {}

    // Draws a text as TDwgMaker::TextEx (width factor 1, not oblique) does, moved clear of the texts
    // placed so far, and places it; the shift returned.
    TCadPos Text(int32_t align, const QString& s, double x, double y, double height, double angleDeg);
    // Places Text, written already, where it stands or, with MoveClear, moved clear of the texts placed so far.
    void Keep(TDwgText& text, bool moveClear);
    // Places the texts of Entities from index From on (what another drawing wrote first), as they stand.
    void KeepTextsOf(const TEntityCollection& entities, int32_t from);
    // Whether a text at (X, Y) would overprint a text placed so far.
    bool Overprints(int32_t align, const QString& s, double x, double y, double height, double angleDeg) const;

private:
    // A text's box: its corners counter-clockwise from the baseline's start.
    using TBox = std::array<TCadPos, 4>;
    static TBox BoxOf(int32_t align, double width, double x, double y, double height, double angleDeg);
    static TCadFrame FrameOf(const TBox& box);
    TCadPos Clearance(const TBox& box, double angleDeg) const;
    void Place(const TBox& box);

    TDwgMaker& FMaker;
    std::vector<TBox> FPlaced;
    culvertsheet::TBoxIndex FIndex;
};

// Writes the number S of the dimension line P-Q (drawn, with its ticks, as the maker's entities Own up to
// OwnEnd; P the end the text starts from) at the maker's text height, 1 mm over the line or as far under it,
// so that its letters are crossed by no other line or closed outline (culvertsheet::ThroughLetters) and its
// box by no circle or arc the view drew (its entities
// from First on; a circle's or arc's stroke kept RingGap off, an arc taken as its whole circle), and
// overprints no text Texts placed: over the line, its middle
// nearest the point Prefer of the way from P to Q, when it fits there; else, a number longer than the room
// the line leaves it, beyond the line's upper end on the line carried on, the line drawn on from that end to
// the number's far end (culvertsheet::WritePastLineEnd); where neither is clear, over the line's point
// Prefer, or with Shelf, where that point leaves it on a ring or struck through, level on a shelf with a
// leader from the line, where the shared shelf search finds one (culvertsheet::SetNumberOnShelf: its leader
// crossing no other element's outline and no other callout's leader; 20 mm long at most, or 35 mm where the
// number over the line's middle has no room inside the rings; the shelf no lower than the line's lower end,
// or with ShelfBelow lower too; with Floor, only a shelf standing
// ShelfOverFloor or more over the level Floor, a facade's ground line). Places the text in Texts. Whether it
// stands over (or under) the line; Write false only tells that, writing nothing.
bool LineNumber(TTextPlacer& texts, TDwgMaker& maker, int32_t first, int32_t own, int32_t ownEnd,
                const QString& s, const TCadPos& p, const TCadPos& q, double prefer, bool write = true,
                bool shelf = false, bool shelfBelow = false,
                double floor = -std::numeric_limits<double>::infinity());
constexpr double ShelfOverFloor = 1.0;
constexpr double RingGap = 0.3;

// A text of a view with what goes with it: the shelf it stands on, moved with it, and the leader whose
// end point lies on the shelf, drawn on to the shelf's new place.
struct TLabel {
    TDwgText* Text = nullptr;
    TDwgLine* Shelf = nullptr;
    TDwgLine* Leader = nullptr;
};
// The farthest a label moves to come off the outlines (mm).
constexpr double LabelReach = 15;
// Moves each label whose text lies on a closed outline of the maker's block (a stroke crossing the text's
// box inside a margin of a tenth of its height) the least distance, in any direction, that takes the text
// off every outline and off every other text of the block; a label that no move within LabelReach clears
// stays where it is.
void ClearOfOutlines(TDwgMaker& maker, const std::vector<TLabel>& labels);

} // namespace round1484text
