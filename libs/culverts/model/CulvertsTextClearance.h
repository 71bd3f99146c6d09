// Keeps a culvert view's texts from overprinting one another: where the view writes a text over one it
// wrote before, the later text moves the least distance, up, down, left or right on the sheet, that clears
// every text before it. A family's views add their marks, labels and dimensions to what the common views
// draw, and where two of them fall on one spot the later one gives way.
//
// A guard made when a view starts drawing; when it goes (the view done without an exception) it sets the
// callouts, level marks, dimensions and dimension numbers noted while the view was drawn clear of what was
// drawn over them, ends each callout's leaders on the element they point at
// (culvertsheet::EndLeadersOnElements), goes through the texts the view wrote, in the order written, sets the
// texts a stroke of the view runs through clear of it (culvertsheet::ClearStrokesThroughTexts), and then makes
// the view's frame hold what the view drew: what reaches left of or above the frame (where the sheet put the
// view's corner and its neighbours) moves right or down by as much, and the frame's right and bottom sides go
// out as far as the drawing reaches.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <unordered_map>
#include <vector>

class TDrawing;
class TDwgMaker;
class TDwgText;
class TDwgLine;
class TEntity;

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

namespace culvertsheet {

// The axis-parallel box of a text Width long and Height high on its base line, placed with Align (0 the
// start of the base line, 1 its middle, 2 its end) at (X, Y) and turned by AngleDeg about that point.
TCadFrame TextBox(int32_t align, double x, double y, double width, double height, double angleDeg);

// The one measure of a text on the culvert sheets, used by every placer and by the checks of a sheet.
// The width of S written Height high and WidthFactor wide in the CAD font Drawing writes a new text with
// (its current style's font, else its "STANDARD" style's, as TDwgText takes it): the sum of the advances
// of its characters. One height per character where the drawing has no font (no fonts installed).
double MeasuredTextWidth(const TDrawing* drawing, const QString& s, double height, double widthFactor = 1);
// The same in the maker's drawing, at the maker's text height and width factor.
double MeasuredTextWidth(const TDwgMaker& maker, const QString& s);
// The sheet box of a written text: its base line as long as its own style's font makes it (one height per
// character without a font), placed by its alignment and turned by its rotation; the axis-parallel frame
// of that rectangle. A text of nothing but blanks has a box all the same.
TCadFrame MeasuredTextBox(const TDwgText& text);

// Boxes placed on a sheet, filed in a uniform grid of 10 mm cells, so that finding those near a box costs
// the boxes there, not every box placed.
class TBoxIndex {
public:
    // Files Box under the number Count() had. A box with a side that is no number, beyond a kilometre of
    // sheet millimetres or over more than a few thousand cells is kept but not filed: no query finds it.
    size_t Add(const TCadFrame& box);
    // Files box number Index anew as Box, among the numbers in each cell where Add would have put it.
    void Replace(size_t index, const TCadFrame& box);
    size_t Count() const { return FBoxes.size(); }
    const TCadFrame& Box(size_t i) const { return FBoxes[i]; }
    // Calls Visit(i) once for every filed box that comes nearer to Box than Gap (0: that overlaps it).
    template <class F> void ForEachNear(const TCadFrame& box, double gap, F&& visit) const;
    // Whether a filed box comes nearer to Box than Gap.
    bool Overlaps(const TCadFrame& box, double gap = 0) const;
    // The least move up, down, right or left (of the Ways given) that takes Box off every filed box it
    // overlaps, Gap beyond each box it passes (a move past the boxes in the way that meets others goes
    // past those too); (0, 0) when it overlaps none or no move clears it.
    enum : unsigned { Up = 1, Down = 2, Right = 4, Left = 8, AnyWay = 15 };
    TCadPos Clearance(const TCadFrame& box, double gap, unsigned ways = AnyWay) const;
    // The least move up, down, right or left (of the Ways given) that leaves Gap between Box and every filed
    // box it comes nearer to than that (Clearance of Box grown by Gap on every side); (0, 0) when it stands
    // so far off them all or no move clears it.
    TCadPos ClearanceApart(const TCadFrame& box, double gap, unsigned ways = AnyWay) const;
    // Whether a box can be filed (Add).
    static bool Fileable(const TCadFrame& b);

private:
    template <class F> static void ForCells(const TCadFrame& b, F&& f);
    std::vector<TCadFrame> FBoxes;
    std::unordered_map<int64_t, std::vector<uint32_t>> FCells;
    // The query each box was last visited by, so that one visit counts once.
    mutable std::vector<uint32_t> FVisited;
    mutable uint32_t FQuery = 0;
};

constexpr double BoxIndexCell = 10.0;

template <class F> void TBoxIndex::ForCells(const TCadFrame& b, F&& f) {
    const int64_t i0 = int64_t(std::floor(b.Left / BoxIndexCell)), i1 = int64_t(std::floor(b.Right / BoxIndexCell));
    const int64_t j0 = int64_t(std::floor(b.Bottom / BoxIndexCell)), j1 = int64_t(std::floor(b.Top / BoxIndexCell));
    for (int64_t i = i0; i <= i1; ++i)
        for (int64_t j = j0; j <= j1; ++j)
            f(i * 1000003 + j);
}

template <class F> void TBoxIndex::ForEachNear(const TCadFrame& box, double gap, F&& visit) const {
    const TCadFrame wide{box.Left - gap, box.Bottom - gap, box.Right + gap, box.Top + gap};
    if (!Fileable(wide))
        return;
    if (++FQuery == 0) {
        std::fill(FVisited.begin(), FVisited.end(), 0);
        FQuery = 1;
    }
    ForCells(wide, [&](int64_t key) {
        const auto it = FCells.find(key);
        if (it == FCells.end())
            return;
        for (const uint32_t i : it->second) {
            if (FVisited[i] == FQuery)
                continue;
            FVisited[i] = FQuery;
            const TCadFrame& p = FBoxes[i];
            if (wide.Left < p.Right && p.Left < wide.Right && wide.Bottom < p.Top && p.Bottom < wide.Top)
                visit(size_t(i));
        }
    });
}

// The boxes of the texts a maker's block holds (MeasuredTextBox), entity numbers beside them: kept up to
// date as the block grows, read again when a text the index holds was moved (ClearTextOverprints and
// FitViewFrame say so) or the block is another one. One per thread, for the block asked about last.
struct TBlockTexts {
    TBoxIndex Index;
    std::vector<int32_t> Entities;
};
const TBlockTexts& TextsOf(const TDwgMaker& maker);
// Tells TextsOf and OutlinesOf that entities of some block were moved.
void TextsMoved();

// A straight stroke on the sheet, from (X1, Y1) to (X2, Y2).
struct TStroke {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
// Whether Stroke passes through the inside of Box: one along a side or touching it from outside does not.
bool Crosses(const TStroke& stroke, const TCadFrame& box);
// Whether Stroke passes through the letters of an upright text's Box: the box shrunk on every side by
// LetterInset of its lesser side (the text's height).
bool CrossesLetters(const TStroke& stroke, const TCadFrame& box);

// The strokes of the closed outlines a maker's block holds (links, blocks, walls, slabs): every segment of
// a polyline that is closed, or whose ends meet, with three vertices or more and 2 mm or more across one
// way or the other (smaller ones are arrowheads), a bulged segment taken by its chord. Each stroke's frame
// is filed in Index under its number in Strokes. Kept up to date as the block grows and read again as
// TextsOf is. One per thread, for the block asked about last.
struct TBlockOutlines {
    TBoxIndex Index;
    std::vector<TStroke> Strokes;
};
const TBlockOutlines& OutlinesOf(const TDwgMaker& maker);

// Appends the strokes of Entity: a line, the pieces of a polyline (a bulged piece by its chord), an arc or a
// circle by chords standing off it by at most ChordSag (an arc whose ends stand at one angle, 0 to 360
// degrees, is a full turn: the whole circle); nothing for other entities.
void AddStrokesOf(std::vector<TStroke>& out, const TEntity* entity);
constexpr double ChordSag = 0.05;

// Every stroke a maker's block holds (AddStrokesOf), the closed outlines' (OutlinesOf) and the open ones:
// lines, open polylines, arrowheads, arcs and circles. Each stroke's frame is filed in Index under its
// number in Strokes, with the entity it is of and whether that is a closed outline. Kept up to date as
// OutlinesOf is. One per thread, for the block asked about last.
// The frames of the closed outlines and the circles are filed in Shapes under their numbers in ShapeOwners (the
// entities), so that the shapes round a point are found without walking the block.
struct TBlockStrokes {
    TBoxIndex Index;
    std::vector<TStroke> Strokes;
    std::vector<const TEntity*> Owners;
    std::vector<bool> Outline;
    TBoxIndex Shapes;
    std::vector<const TEntity*> ShapeOwners;
};
const TBlockStrokes& StrokesOf(const TDwgMaker& maker);

// A text on the sheet: the start of its base line (X, Y), its length and height, turned by AngleDeg about
// that start.
struct TTextSpot {
    double X = 0, Y = 0, Width = 0, Height = 0, AngleDeg = 0;
};
// A point in Spot's own frame: along its base line from its start, and up from it.
TCadPos InSpot(const TTextSpot& spot, double x, double y);
// Whether Stroke passes through the letters of Spot: its box shrunk by LetterInset of its height on every
// side (a stroke grazing the box's edge does not cross the letters).
bool ThroughLetters(const TTextSpot& spot, const TStroke& stroke);
constexpr double LetterInset = 0.2;
// Whether Stroke is a text's own: an end of it on a line the text's shelf, leader or dimension line takes
// (1 mm under its base line, on it or 1 mm over its top) within the text's length, within ShelfNear; but
// one from the line over its top that runs through its letters (ThroughLetters) is not its own (a raised
// level mark's lengthened leader, a leader from a shelf over the text down through it).
bool OwnStroke(const TTextSpot& spot, const TStroke& stroke);
constexpr double ShelfNear = 0.05;
// Whether Stroke strikes the text at Spot: it runs through its letters and is not its own (OwnStroke).
bool StruckThrough(const TTextSpot& spot, const TStroke& stroke);
// Whether Stroke, which a text moved along a way must keep clear of, is one the movers leave aside for the
// text at Spot (where it is to be written): its own (OwnStroke), or a tick across its dimension line's end
// (a stroke no longer than a tick whose middle lies on the line 1 mm under its base line or over its top).
bool OwnedBySpot(const TTextSpot& spot, const TStroke& stroke);

// Where a level mark's text stands: its left end and how far it was raised over its own base line
// (negative: lowered under it).
struct TMarkPlace {
    double Left = 0;
    double Rise = 0;
};
// Places a level mark's text Width wide and Height high, its base line at BaseY and its left end at Left
// where nothing is in the way. The shelf under the text reaches the mark's arrow while the left end stays
// within [From, To]; the text goes to the left end in that range nearest Left at which its box (down to
// Foot under its base line, where its shelf runs, kept clear), MarkGap around it, is crossed by no outline
// stroke of the block and overlaps none of its texts. Where no such left end exists, the text stays at Left
// and rises by the least height that takes it over the outlines and texts in its way, its arrow drawn that
// much longer down to the level; a mark under its level (Direction -1) sinks under them instead. Own: the
// entities of the block that are the mark's (its text, shelf, leaders, stroke), not in its way. Every
// stroke of the block is in the way but for those;
// in rising or sinking the text passes the closed outlines and the open strokes running more across its
// way than along it (an axis or a wall it rises along is cleared by sliding only).
// Riser: where the mark's own stroke rises from the shelf up past the text to a level over it (a mark
// under its level), the abscissa it stands at; the text stands wholly beside it (it may end where the
// stroke stands, RiserSlack allowed for rounding), never over it.
TMarkPlace PlaceMarkText(const TDwgMaker& maker, double width, double height, double baseY, double left,
                         double from, double to, double foot = 0, int direction = 1,
                         const std::vector<const TEntity*>& own = {}, std::optional<double> riser = std::nullopt);
constexpr double MarkGap = 0.3;
constexpr double RiserSlack = 1e-6;
// Whether a mark's text Width wide and Height high, the left end of its base line at (Left, BaseY), stands
// where PlaceMarkText leaves it unmoved: its box, down to Foot under its base line (where its shelf runs) and
// grown by MarkGap on every side, is passed through by no stroke of the maker's block and overlaps none of
// its texts, the entities Own (the mark's text, shelf and leaders) aside.
bool MarkTextClear(const TDwgMaker& maker, double width, double height, double baseY, double left, double foot = 0,
                   const std::vector<const TEntity*>& own = {});

// A level mark drawn before the outlines around it: its text on its shelf, the stroke from the shelf to the
// level (its start on the shelf) with the arrowhead at the level, and the left ends its text may take with
// the shelf still reaching the stroke. Below: the text stands under its level (the stroke goes up to it).
struct TLevelMark {
    TDwgLine* Stroke = nullptr;
    TDwgLine* Shelf = nullptr;
    TDwgText* Text = nullptr;
    double From = 0, To = 0;
    bool Below = false;
};
// Notes a mark of the maker's block to be placed again once its view is drawn (the marks noted for
// another block are forgotten).
void NoteLevelMark(const TDwgMaker& maker, const TLevelMark& mark);
// Places the marks noted for the maker's block from entity First on again, in the order noted, by
// PlaceMarkText over what the view drew since (each mark's text clear of the outlines and texts, 2 mm under
// it kept clear for its shelf 1 mm under it; the shelf moved with the text and drawn on to the stroke, the
// stroke drawn on to the shelf), and forgets every noted
// mark. TViewTextClearance does so for its view before it clears the view's texts.
void PlaceNotedLevelMarks(TDwgMaker& maker, int32_t first);

// The least shift T, from 0 to Most, along the unit vector Dir at which the strokes Strokes and the texts
// Texts, moved together by T Dir, come within Gap of no outline stroke and no other text of the maker's
// block (the texts of Texts are not in their own way), the texts within Gap of no open stroke either but
// for the entities Own and the strokes running more along Dir than across it (a shift along them does
// not clear them); none where no shift up to Most clears them. The search runs across Dir: each step moves
// past everything met in a band as wide as the strokes and texts reach along the line across Dir.
std::optional<double> ClearShift(const TDwgMaker& maker, const std::vector<TStroke>& strokes,
                                 const std::vector<const TDwgText*>& texts, const TCadPos& dir, double gap,
                                 double most, const std::vector<const TEntity*>& own = {});

// A dimension drawn before the outlines around it: its extension lines, whose ends (EndPoint) reach the
// dimension, its dimension lines with their ticks, its numbers, and the unit vector it may move along
// (away from what it measures, along its extension lines).
struct TMovableDimension {
    std::vector<TDwgLine*> Extensions;
    std::vector<TDwgLine*> Lines;
    std::vector<TDwgText*> Texts;
    TCadPos Dir{0, 1};
};
// Notes a dimension of the maker's block to be placed again once its view is drawn (the dimensions noted
// for another block are forgotten).
void NoteDimension(const TDwgMaker& maker, const TMovableDimension& dimension);
// Places the dimensions noted for the maker's block from entity First on again, in the order noted: where
// a number lies on an outline of the view or on another text, the dimension moves along its extension
// lines by the least shift that clears its numbers and its lines (ClearShift, MarkGap kept, at most
// DimensionReach), its extension lines drawn on to it; where its numbers are clear it stays. Forgets every
// noted dimension.
// TViewTextClearance does so for its view after it placed the level marks.
void PlaceNotedDimensions(TDwgMaker& maker, int32_t first);
constexpr double DimensionReach = 200;

} // namespace culvertsheet

// Makes Rect hold the entities of Maker's block from entity First on (texts as wide as ClearTextOverprints
// counts them): moves them right by what reaches left of Rect and down by what reaches above it, then
// moves Rect's right and bottom sides out to hold them.
void FitViewFrame(TDwgMaker& maker, int32_t first, TCadFrame& rect);
