// Texts moved clear of what a view has drawn already: a text to be written slides along a way, or moves
// along one of several ways, the least distance that takes it clear of every closed outline stroke and every
// text of the maker's block (found through OutlinesOf and TextsOf); a dimension's number slides along its
// line or goes to the line's other side; a mark on a shelf goes along its shelf's line or rises.
#pragma once

#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/core/CadTypes.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

class TDwgLine;
class TDwgMaker;
class TDwgText;

namespace culvertsheet {

// The same for Text written by the maker at its text height with Align (0 start, 1 middle, 2 end of the
// base line) at (X, Y), its length measured in the sheet's font.
TTextSpot SpotOf(const TDwgMaker& maker, const QString& text, int32_t align, double x, double y, double angleDeg);

// What the movers below keep a text clear of: every stroke and text, or, where no place within reach is clear
// of them all, the closed outlines and the texts alone (StrokesElseOutlines); or every stroke and text, and
// no place at all where none is (EveryStroke: a caller with a place of its own to fall back on).
enum class TClearOf { StrokesElseOutlines, EveryStroke };

// How far Spots slide along the sheet direction (Dx, Dy), a unit vector, to stand Gap clear of every stroke
// (closed outlines, lines, open polylines, arcs and circles: StrokesOf) and every text the maker's block
// holds: the slide between Least and Most nearest 0 at which none of them is in the way, 0 when they stand
// clear where they are. Where no slide in that range clears them, with StrokesElseOutlines, the slide
// nearest 0 that takes them clear of the closed outlines and the texts alone (the open strokes left aside);
// none when no slide does that either. A spot's own strokes where it stands before the slide (OwnedBySpot:
// its shelf, leaders, dimension line and the ticks of that line) are not in its way.
std::optional<double> SlideClear(const TDwgMaker& maker, const std::vector<TTextSpot>& spots, double dx,
                                 double dy, double least, double most, double gap = 0.3,
                                 TClearOf clearOf = TClearOf::StrokesElseOutlines);

// The shortest move of Spots, straight along one of Ways (unit vectors on the sheet) and at most Reach, that
// takes them clear of the strokes and texts; where none does, with StrokesElseOutlines, the shortest that
// takes them clear of the closed outlines and the texts alone (as SlideClear); (0, 0) when they stand clear
// or no move clears them.
TCadPos MoveClear(const TDwgMaker& maker, const std::vector<TTextSpot>& spots, std::initializer_list<TCadPos> ways,
                  double reach, double gap = 0.3, TClearOf clearOf = TClearOf::StrokesElseOutlines);

// Where Text, to be centred at (X, Y) on its base line and turned by AngleDeg, is written so that it stands
// on no stroke but its own and over no text (SlideClear's gap): there when clear; else slid along its base
// line between Least and Most (signed, in the text's direction; Least <= 0 <= Most), or moved by one of
// Sides (sheet vectors) and slid there between the same bounds, whichever moves it least. A place clear of
// every stroke is taken where there is one, else, with StrokesElseOutlines, one clear of the closed outlines
// alone. Returns the middle of its base line; (X, Y) when nothing clears it.
TCadPos PlaceTextAlongClear(const TDwgMaker& maker, const QString& text, double x, double y, double angleDeg,
                            const std::vector<TCadPos>& sides, double least, double most,
                            TClearOf clearOf = TClearOf::StrokesElseOutlines);

// Where a dimension's number Text, to be centred at (X, Y) on its base line and turned by AngleDeg, is
// written so that it stands on no stroke but its own and over no text (PlaceTextAlongClear): there when
// clear; else slid along its line, its middle kept between Least and Most along the line from (X, Y) (over
// the line: the line's ends less what keeps the number read as its), or moved to the line's other side (by
// Across) and slid there, whichever moves it less. Returns the middle of its base line; (X, Y) when
// nothing clears it.
TCadPos PlaceDimensionNumber(const TDwgMaker& maker, const QString& text, double x, double y, double angleDeg,
                             const TCadPos& across, double least, double most);
// The same slid by at most Along either way.
inline TCadPos PlaceDimensionNumber(const TDwgMaker& maker, const QString& text, double x, double y,
                                    double angleDeg, const TCadPos& across, double along) {
    return PlaceDimensionNumber(maker, text, x, y, angleDeg, across, -along, along);
}

// Sets the dimension's number Text (a text of the maker's block), which no place along its line leaves clear,
// level on a shelf with a leader from a point of its line P-Q: the leader rises or falls at 60° or 45°
// either side of upright, ShelfLeadLeast to Reach long, to the shelf's end, the shelf running level from
// there under the text, 1 mm longer than the text at either end, the text 1 mm over it. Of the places where
// the text stands ShelfGap clear of every stroke and text of the block (SlideClear, EveryStroke), the text
// and shelf lie inside Bounds (its view) and the leader and shelf run through no text's letters, it takes
// the one whose leader is shortest, each stroke the leader crosses counting as ShelfCrossing more and the
// leader's start as much more as it lies off the line's middle (tried in steps of ShelfStep); a place whose
// leader or shelf crosses another element's outline (CrossesForeignOutline from the leader's start) or
// another callout's leader (CrossesLeader), or whose shelf runs along a level stroke nearer than ShelfGap
// (it would read as that edge), is none.
// Draws the leader and the shelf and sets the text there, left-aligned and level; returns false and leaves
// the text as it stands where no such place is.
bool SetNumberOnShelf(TDwgMaker& maker, TDwgText& text, const TCadPos& p, const TCadPos& q, double reach,
                      const TCadFrame& bounds);
// Whether the stroke A-B crosses an outline of the maker's block that is not the target's own, Target the
// point a leader points at: a closed outline (OutlinesOf) or a circle that neither holds Target nor lies
// within one that does (its frame within that outline's frame and its crossed stroke's middle inside it), so
// another element's than the one the leader names (a pipe's leader leaves its own rings, the inner within
// the outer, never a neighbour's or a wing's). Touching an outline at A or B is no crossing.
bool CrossesForeignOutline(const TDwgMaker& maker, const TCadPos& a, const TCadPos& b, const TCadPos& target);
// How many such outlines (each closed outline or circle once) the stroke A-B crosses, counted up to Most.
size_t ForeignOutlinesCrossed(const TDwgMaker& maker, const TCadPos& a, const TCadPos& b,
                              const TCadPos& target, size_t most = std::numeric_limits<size_t>::max());
// The outlines a leader to Target may cross as its own: those Target lies inside or, where Near is more
// than 0, whose edge passes within Near of it (the element the leader names and what holds it), and those
// lying within one of them (a pipe's inner ring within its outer one, a wing's edges within the head that
// holds the leader's start): their frame within that outline's and the crossed stroke's middle inside it.
// Made once for a leader's end, it counts the crossings of many ways to it.
class TLeaderTarget {
public:
    TLeaderTarget(const TDwgMaker& maker, const TCadPos& target, double near = 0);
    // Whether Owner, whose stroke K is, is the target's own.
    bool Own(const TEntity* owner, const TStroke& k) const;
    // How many outlines (each closed outline or circle once) not the target's own the stroke A-B crosses,
    // counted up to Most.
    size_t Crossed(const TCadPos& a, const TCadPos& b, size_t most = std::numeric_limits<size_t>::max()) const;

private:
    const TBlockStrokes* FStrokes;
    TCadPos FTarget;
    // The target's outlines: their numbers in the strokes' Shapes.
    std::vector<size_t> FHolders;
};
// How many outlines a leader ending at End may cross: as many as the fewest that one of the four straight
// ways out of End (up, down, right and left, to past Within) crosses, each closed outline or circle once,
// those End lies inside or within LeaderTargetNear of (the part named and what holds it) and those lying
// within one of these not counted. A part other outlines cover is reached only across them.
size_t WaysOutCrossed(const TDwgMaker& maker, const TCadPos& end, const TCadFrame& within);
// How near a leader's end an outline's edge passes for the outline to be taken as one the leader names.
constexpr double LeaderTargetNear = 0.3;
// Whether the stroke A-B crosses another callout's leader: a slanted line of the maker's block with an end
// on an end of a level line (its shelf); an upright one so (a dimension's extension line on a level edge)
// is none.
bool CrossesLeader(const TDwgMaker& maker, const TCadPos& a, const TCadPos& b);
constexpr double ShelfLeadLeast = 2, ShelfGap = 0.9, ShelfCrossing = 5, ShelfStep = 0.25, ShelfEndKept = 0.5;

// A dimension's number Width long written past End, an end of its line, the line running on from there
// along the unit vector Out: the number's near end CarryPast beyond End (clear of the tick across the end)
// and Further on. Draws the line carried on from End to under the number's far end, as Like (a line of the
// maker's block) is drawn, or with the maker's pen where Like is none, and returns the middle of the
// number's span on that line; the caller writes the number over it (off the line as over the line itself).
TCadPos WritePastLineEnd(TDwgMaker& maker, const TCadPos& end, const TCadPos& out, double width,
                         double further, const TDwgLine* like = nullptr);
constexpr double CarryPast = 1.0;

// Writes the number Text of a dimension line past End, an end of the line, the line running on from there
// along the unit vector Out: turned by AngleDeg, the middle of its base line Off (a sheet vector square to
// the line) off the line, its near end CarryPast beyond End and slid on outward by no more than Most, the
// least that leaves it clear of every stroke and text as LineNumberPlace's places are. Draws the line carried
// on to under its far end (WritePastLineEnd, as Like is drawn) and returns the number; draws nothing and
// returns null where no such place is, and, with Strict (a caller writing its numbers after the view's
// other texts), where a line runs on from End along Out already (a chain's next dimension) or the carried
// line would run through a text's box; without it the view's clearance moves such a text off the line.
// With MarkGapOnly only places MarkGap clear of every stroke serve (a caller that tries other places
// before it lets strokes come nearer).
struct TPastEndRules {
    bool Strict = false;
    bool MarkGapOnly = false;
};
TDwgText* WriteNumberPastEnd(TDwgMaker& maker, const QString& text, const TCadPos& end, const TCadPos& out,
                             const TCadPos& off, double angleDeg, double most, TPastEndRules rules,
                             const TDwgLine* like = nullptr);

// Where the number Text of the dimension line P-Q (drawn, with its ticks; P the end it reads from), written
// at the maker's text height and turned as the line runs, stands clear of every stroke but its own and of
// every text: 1 mm over the line, its middle nearest the point Prefer of the way from P to Q (0 to 1) and
// 0.1 or more inside the line's ends, or as far under the line (moved by its height and 2 mm, square to it)
// and slid there, whichever moves it least (PlaceTextAlongClear), MarkGap kept round it; where no place
// keeps that, strokes may come nearer, up to touching its box and then up to 0.05 short of its letters (its
// box shrunk by LetterInset of its height), texts no nearer than touching. Returns the middle of its base
// line; none where no such place is.
std::optional<TCadPos> LineNumberPlace(const TDwgMaker& maker, const QString& text, const TCadPos& p,
                                       const TCadPos& q, double prefer);

// How WriteLineNumber sets a number on a shelf (SetNumberOnShelf): its leader Reach long at most, or, where
// no such shelf serves, Far; the number and its shelf inside Bounds.
struct TNumberShelf {
    double Reach = 0, Far = 0;
    TCadFrame Bounds{};
};

// Writes the number Text of the dimension line P-Q where LineNumberPlace finds it a place; else past the
// line's upper end (P's where P stands higher), on its own side of the line carried on to under its far end
// (WritePastLineEnd), CarryPast beyond the end and on outward by at most its length, where that leaves it
// clear of every stroke and text as LineNumberPlace's places are; else, with Shelf, level on a shelf
// (SetNumberOnShelf); else 1 mm over the line's point Prefer, where the view's clearance sets it once the
// view is drawn. Returns the text.
TDwgText* WriteLineNumber(TDwgMaker& maker, const QString& text, const TCadPos& p, const TCadPos& q, double prefer,
                          const std::optional<TNumberShelf>& shelf = std::nullopt);

// Whether Text is a dimension's number (its millimetres): digits alone, blanks round them aside.
bool IsWholeNumber(const QString& text);

// Sets again the dimension numbers among the entities First up to End of the maker's block, written before
// the outlines drawn over them since: each number that an outline stroke now runs through goes to the
// nearest place clear of the outlines and the other texts, along its own base line no further than twice
// its length either way, or to its line's other side (a number stands 1 mm over its line, so that side lies
// its height and 2 mm lower, square to the line; its height and 2 mm higher for a number set under its line,
// the line 1 mm over its top) and along it there (PlaceDimensionNumber); where neither is
// clear, across its line by the least that clears it, its middle no further from the line than half its
// height and ReadReach (where a reader of the sheet still takes it for the line's number). A number nothing
// clears stays; other texts are left alone.
void ClearDimensionNumbers(TDwgMaker& maker, int32_t first, int32_t end);
constexpr double ReadReach = 2.5;

// Sets again the texts of the maker's block from entity First on (a view's) through whose letters a stroke
// of the view runs that is not their own: a line, a piece of a polyline, an arc or a circle from First on,
// crossing the text's box shrunk by a fifth of its height on every side; a text's own are the strokes with
// an end on a line its dimension line or its shelf takes (1 mm under its base line, on it or 1 mm over its
// top) within its length. Each such text goes the least way that takes it clear of the view's strokes and of
// its other texts: a dimension's number (a line parallel to it half a millimetre to 2 mm under its base
// line or over its top, under its middle) along its own base line no further than twice its length either
// way with its middle kept over its line, 0.1 inside the line's ends, or to its line's other side, as far
// off the line, and along it there; a whole number with no such line as another text; a text on a shelf (a
// level line 1 mm or half a millimetre under its base line, or on it) up or down with its shelf by at most
// twice its height and 2 mm, the lines from the shelf drawn on to it and a callout's second line (the level
// text next under the shelf, its top 1 mm under it) going with it, or along the shelf's line by at most
// its length, a slanted leader's end going with the shelf where it leaves from one of the shelf's ends and an
// upright stroke (a level mark's) staying where it stands, the shelf sliding under it no further than its
// ends (the shelf itself may cross strokes, not texts); another text along its base line by at most its
// length or square to it by at most twice its height. Each way keeps the text 0.3 clear of strokes and texts;
// where no way does, strokes may come to touching its box, and then up to 0.05 short of its letters (its box
// shrunk by a fifth of its height), texts never nearer than touching. A number no way clears goes past an end
// of its line, 1 clear of it, and on outward by at most twice its length, the line carried on from that end
// to under the number's far end (drawn as the line is) where that crosses no text, or, where neither end
// leaves such room, where it runs through no other text's letters, the number on its own side of the line or
// on the other; another text no way clears
// goes the same ways twice as far. A text nothing clears stays. TViewTextClearance does so for its view
// last, once its texts are clear of one another.
void ClearStrokesThroughTexts(TDwgMaker& maker, int32_t first);

// Notes the entities First up to End of the maker's block, among them dimension numbers that outlines drawn
// later may run through (the pitching a long section draws before its heads), to be set clear of those
// outlines (ClearDimensionNumbers) once the view is drawn; ranges noted for another block are forgotten.
void NoteDimensionNumbers(const TDwgMaker& maker, int32_t first, int32_t end);
// Sets clear the numbers of the ranges noted for the maker's block from entity First on, then forgets every
// noted range. TViewTextClearance does so for its view after it placed its level marks and dimensions.
void PlaceNotedDimensionNumbers(TDwgMaker& maker, int32_t first);
// Places what a view noted to be placed once it is drawn, from entity First on, in the order each relies on
// the last: its callouts, its level marks, its dimensions and then the dimension numbers later outlines run
// through.
void PlaceNotedTexts(TDwgMaker& maker, int32_t first);

// A block's mark on a shelf: its text, the line under the text and the leaders from the shelf to the
// block (each has one end on the shelf's line).
struct TShelfLabel {
    TDwgText* Text = nullptr;
    TDwgLine* Shelf = nullptr;
    std::vector<TDwgLine*> Leaders;
};

// The marks a view wrote over its blocks, set once the view's outlines are all drawn; each mark's shelf
// goes with its text and its leaders still run from the shelf to the block.
class TShelfLabels {
public:
    void Add(TShelfLabel label) { FLabels.push_back(std::move(label)); }
    // Sets the marks added, in the order added, against what Maker's block holds, and forgets them: each
    // mark whose text lies on an outline goes along its shelf's line, no further than its own width either
    // way, to the nearest place clear of the outlines and of the texts of the block, or where there is none
    // rises over them.
    void Place(TDwgMaker& maker);
    // Sets the marks added, in the order added, within the view's frame View, and keeps them for
    // PlaceAgain. A mark whose text and shelf stand MarkGap clear of every stroke and text and whose leaders
    // run through no other text's letters stays; else it goes, with its shelf, the least distance that
    // makes it so: along its shelf's line and away from its blocks (up from blocks under it, down from
    // blocks over it), not out of View (a view that grew would push its neighbours), no leader growing
    // longer than LeaderShort; where no such place is within its width along and LabelReach away, within
    // LeaderFar along and away with no leader longer than LeaderFar (a leader already longer keeps at
    // most its length); where none is either, within its width along and LabelReach away with leaders of
    // any length (one through a text is worse than a long one). Where that leaves a mark without a place, the
    // marks are tried the other way round, and then each mark still without one is placed with one other set
    // aside, that other placed again after it. A mark no such move clears is set as Place(Maker) sets it
    // where its leaders stay within LeaderFar, else stays. Each of those reaches first refuses a place where
    // a leader, short of its last LeaderEndKept, runs through a closed outline or a circle that is not its
    // block's (CrossesForeignOutline of the point it names); where no place of any reach is free of that, the
    // first reach is tried so again with the mark's shelf turned to run the other way from its leaders' end
    // (the text going with it, to the other side of the leaders' end); where none is free of it either, the
    // reaches unturned again, taking the nearest place where each leader crosses no more such outlines than
    // the fewest of the straight ways out of its end does (WaysOutCrossed, with the outlines within
    // LeaderTargetNear of the end its own); and where none does so, taking the place whose leaders cross the
    // fewest such outlines (summed over its leaders), the first of those in the reaches' order and nearest in its reach (a mark under a block
    // covering its part is reached across that block alone rather than across it and its neighbour). Returns
    // the marks no move cleared.
    std::vector<TShelfLabel> Place(TDwgMaker& maker, const TCadFrame& view);
    // Once texts were placed after the marks (a view's level marks and dimensions): each mark set by
    // Place(Maker, View) whose text or shelf now stands within MarkGap of a stroke or a text, or whose
    // leaders run through a text's letters, goes again, from where it stands, the least way that rule
    // allows that clears it; where none does it stays. Then forgets the marks.
    void PlaceAgain(TDwgMaker& maker, const TCadFrame& view);

private:
    std::vector<TShelfLabel> FLabels;
    std::vector<TShelfLabel> FPlaced;
};
// How far a view-framed mark goes away from its blocks at most on the first try, sheet millimetres.
constexpr double LabelReach = 25;
// The leader lengths a view-framed mark's move may make: first this, then, where nothing that short is
// clear, this much farther; sheet millimetres.
constexpr double LeaderShort = 20;
constexpr double LeaderFar = 35;
// The step, millimetres, of the moves along the shelf's line and of the rises tried for the leaders.
constexpr double LabelStep = 0.5;
// The last stretch of a view-framed mark's leader, millimetres, where it meets the face it ends on and may
// cross an outline doubling that face.
constexpr double LeaderEndKept = 0.9;

// Sets again the callouts Maker's block holds from entity First up to End, written before strokes drawn
// round them since. A callout is a level shelf (a line) followed by its first text, standing 1 over the
// shelf, on it or its height and 1 under it, from the shelf's left end, maybe by a second text next to the
// shelf on its other side; its leaders are the lines of the range with an end on one end of the shelf.
// A callout whose texts a stroke not its own runs through (their boxes shrunk by LetterInset of their
// height), whose own leaders run through its first text, or that overlaps another text moves, with its
// shelf, its second text and the leaders' ends on the shelf, the least way that takes its texts clear of
// every stroke (closed or open) and every text, and its shelf clear of the texts: along its shelf by at most
// twice the shelf's length, up or down, or outward along one of its leaders (at most CalloutReach), or, its
// shelf turned to run the other way from the leaders' end, the same ways from there. Its frame stays within what the view has drawn from First on,
// widened by the callout's own width and height.
// MarkGap is kept round its texts; where no way keeps it, strokes may come nearer, up to touching the
// texts' boxes and then short of their letters, texts no nearer than touching. A move whose leaders would
// run through a text, the callout's own included, is taken only where no move does without. A callout
// nothing clears stays.
void PlaceCallouts(TDwgMaker& maker, int32_t first, int32_t end);
constexpr double CalloutReach = 200;

// Notes the entities First up to End of the maker's block, among them callouts that outlines drawn later
// may lie over (a plan's pitching, drawn before its heads and the stop blocks of its slopes), to be set
// clear of them (PlaceCallouts) once the view is drawn; ranges noted for another block are forgotten.
void NoteCallouts(const TDwgMaker& maker, int32_t first, int32_t end);
// Sets the callouts of the ranges noted for the maker's block from entity First on (the view's first entity,
// what the view drew from there on bounding where they go), in the order noted, then forgets every noted
// range. TViewTextClearance does so for its view before it places its level marks.
void PlaceNotedCallouts(TDwgMaker& maker, int32_t first);

} // namespace culvertsheet
