// The geometry check of a variant's drawing sheet, shared by every culvert family's tests.
//
// The sheet is built through the drawing sheet's own placement (TDraftSheet, every view and table, the
// sheet enlarged and centred as a user answering yes gets it) at 1:100 and at 1:50, each element on a
// layer of its own, written as DXF and read back by ezdxf (sheet_geometry.py beside this header), which
// finds what a road engineer would reject:
// - an element drawing outside the frame it reported, a frame outside the sheet's frame, two frames
//   overlapping (views and tables alike); a table the variant has content for (the main indicators, the
//   pitching works of a pitched variant) that draws nothing;
// - an entity or a text standing more than 5 mm off the rest of its view (a title line, a text standing
//   wholly above the view's drawing that prints a scale 1:N or is set next over or under such a line, more
//   than 50 mm), a text on a layer no element owns;
// - two texts overprinting (texts boxed by the reader with the shapes of the sheet's font file, TXT as the
//   build makes it);
// - a text of a view crossed by a stroke of the view that is not its own (sheet_texts.py): a line, a
//   piece of a polyline, an arc or a circle crossing the text's box, its edges left aside by a fifth of the
//   height; the only strokes left aside are a dimension number's own (its line, the ticks across its ends,
//   the line carried on under it): a shelf and its leaders leave the letters clear, so any other
//   stroke through them strikes, wherever it ends (on the line under the base line, on it or over the top); a
//   closed outline's stroke is told as the text lying on it (a label on a wall or a block); a level mark
//   of the long section off its shelf (no line 1 mm under its baseline);
// - where asked (SetLeadersThroughOutlines), outside the plan, a leader of a callout or of a number on a shelf
//   (not a level mark's) crossing a closed outline or a circle of its view that is not its target: one its
//   end lies inside or within 0.3 mm of, or one such an outline holds; crossings within 1 mm of the leader's
//   end or 0.1 mm of its shelf are its own;
// - a dimension whose number is not the distance between its ends at the sheet's scale (whole
//   millimetres), or is negative or zero, dimensions shorter than their ticks included; a dimension drawn
//   between two ends on one point (its line of no length, its two ticks over each other); where asked (SetNumbersOnLines), a dimension line with no number on
//   it, on a line carrying it on past an end or on a shelf led from it (a line whose ends strokes of a tick's
//   length cross square to it, not at 45 degrees, and a line from one dimension line's end to another's
//   across them are none); a callout's leader ending off its view or on nothing of it;
// - a hatch stroke or a fill anywhere inside an opening of a pipe or a box (the opening found in the
//   facade and the cross-section by the size of its outline, or as the room of its width and height
//   between the blocks drawn round it); congruent outlines of neighbouring pipe lines overlapping there;
//   in the facade, the footing (what is drawn under the ground line) narrower than the head standing on
//   the ground;
// - a negative number in a table of quantities, a table's text wider than its cell;
// - the long section's tray (straight strokes, or the arcs of a corrugated wall) leaving the design's levels
//   between the pipe's ends by more than 0.1 mm, a tray the family lays itself (steps and bends) too (a
//   corrugated wall's waves 1 mm): the channel level and gradient the test gave (TDesign), not the
//   variant's own level computation;
//   no head at the pipe's ends in the long section, or none between a pipe's end and its head's front rising
//   over the tray half the opening's height; a level mark with another value than the design gives: the
//   road's edges (H1, H2), the pipe's bottom at the heads' fronts from the channel level, the gradient and
//   the pipe's ends (H4, H6), the cambered bottom at the axis (H5), the foundations at the depths the
//   family's test works out from the library rows and the variant's inputs below those (H7, H8, H9, TDesign);
//   a family laying its own tray has its heads' levels (H4, H6) worked out by its test from the design
//   (TDesign); the slope pitching's top (H3) stands the height the family's test reads from the design's
//   pitching row over H4;
// - the long section's profile table not printing the design's levels: the design section's level and the
//   design's pipe bottom at each design point, the existing ground's level at each of its points (within
//   half a printed step, each beside its point's tick within 0.5 mm), the design's gradient;
// - in the plan: the pipe's lines not running from one end to the other (the design's ends, TDesign::Ends,
//   where the family's test lays the structure out; the structure's length between them a dimension of the
//   plan), no head of the variant's own length and width at an end that has one (a head's outline the
//   innermost inside its end that spans its width, with the links drawn line by line along it: not the
//   pitching drawn round it nor the channel's field past the end), the two heads standing out of their own
//   widths unlike (a head of another type drawn at one end), a head's outline spanning across more or less
//   than its own width and the outstand its family's head geometry gives (TPlanHeads::Outstands) by over
//   0.1 mm of the sheet (a head of a wider type at both ends, a head drawn wider than its row), a channel's
//   pitching reaching further or wider than its pitching row gives (within the overhang of its type's precast
//   pieces, none for monolithic concrete), an outline of a channel's pitching outside the zone's outline, an
//   outlet field narrowing downstream, an outlet zone shorter or narrower than its row's channel (0.1 m), a
//   head's own outlines (portal, wings) not touching one another (within 0.05 m, or crossing) where no slope
//   pitching is laid round it;
// - a hatch standing more than 0.05 mm out of the square block's outline (four vertices) it fills, the one
//   whose extents and the hatch's share at least 0.7 of each; with TDesign::HatchesInOutlines, an end of a
//   hatch's line standing more than 0.05 mm off the outlines it fills, of any shape: closed outlines (arcs
//   included, touching or overlapping ones as one) holding at least half its lines' ends, the rest on a
//   stroke of the view or in a gap of 3 mm or less between dashes of one line (a half section's axis); the
//   plan's strips of the embankment's bare slope (hatches whose lines run between two lines along the road,
//   lying across the slope between the design's road edge and the slope's foot, where the design's pipe line
//   meets it) are no fills of the outlines they lie over: each starts on its road edge line and reaches no
//   further than the foot, nor past the road edge line's ends, within 0.05 mm.
// Every problem is a line naming the sheet, the view, the entities and their coordinates. A sheet with
// problems keeps its DXF and a PNG picture under sheet_geometry/ in the test's working folder, and the
// reader's job beside them (sheet_geometry.py JOB.json reads them again). One reader, started on the first
// check, reads every sheet a test program checks.
#pragma once

#include "culverts/model/CulvertsDraftSheet.h"
#include "orvicad/core/CadTypes.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TCulvert;
class TCulvertVariant;
class TDrawing;

namespace sheetcheck {

// One row of a family's sheet table: a kind of the family under an embankment of Embankment metres with
// one hole or pipe, or the most the construction allows; Name() is the row's test name.
template <class TKind>
struct TSheetRow {
    const TKind* Kind;
    double Embankment;
    bool MostHoles;
    std::string Name() const {
        return std::string(Kind->Name) + "_" + std::to_string(int(Embankment)) + "m_" + (MostHoles ? "most" : "one");
    }
};

// Every kind under embankments of 3, 6 and 12 m, each with one hole and with the most.
template <class TKind, size_t N>
std::vector<TSheetRow<TKind>> SheetRows(const TKind (&kinds)[N]) {
    std::vector<TSheetRow<TKind>> rows;
    for (const TKind& k : kinds)
        for (const double h : {3.0, 6.0, 12.0})
            for (const bool most : {false, true})
                rows.push_back({&k, h, most});
    return rows;
}

// An opening of the culvert as its facade and cross-section draw it, metres: a round pipe's inner
// diameter twice, a box's inner width and height.
struct TOpening {
    double Width = 0;
    double Height = 0;
};

// Gives Culvert the design section of an embankment Height metres high under a 12 m road on ground at 100
// at the axis (the channel's level) falling Fall per mille towards +x, its slopes 1:1.5 ending in 15 m of
// ditch 1 m deep, and frost 1.6 m deep.
void AddEmbankment(TCulvert& culvert, double height, double fall = 0);

// The layer each element of the sheet is drawn on ("FRAME" for the border and the frame).
QString ElementLayer(TDraftSheet::TDraftElement element);

// One built sheet: its file, the picture it gets when it has problems, the placement it was built with.
struct TBuiltSheet {
    QString Title;
    QString Dxf;
    QString Png;
    double Scale = 0;
    TDraftSheet Sheet;
    TDraftSheet::TSettings Settings;
};

// The tray as a family lays it, where it leaves the variant's pipe line (a steep culvert's level heads,
// steps and bends): points along the section's horizontal, left to right, a step as two points at one
// station. Empty: the tray is the variant's pipe line (GetPipeLevelAt).
using TTray = std::vector<TCadPos>;

// The pipe ends at which the plan draws a head, left and right: a cement-soil bulkhead is drawn in the long
// section only, so the plan shows no head at its end.
struct TPlanHeads {
    bool Left = true;
    bool Right = true;
    // The plan draws its heads in closed outlines, whose extent is the head's length and width; false: line
    // by line, found by their corner at the pipe's end.
    bool Outlines = true;
    // The width across a head's outline at the pipe's end, left and right, where the head goes on widening
    // past the pipe's end to the width the variant gives it (a steep culvert's outlet head is its
    // dampener's, whose walls widen downstream to the dampener's far end), or where the plan draws the head
    // across another width of its row than the variant's head width; 0: the head's own width.
    double Widths[2] = {0, 0};
    // How far, metres, each head's outline in plan (its portal, wings or walls) spans across past that width,
    // left and right, as the family's head geometry gives it from the head's library row: the plan must span
    // the width and this across to the drawing's noise. NaN: not given (a self-test's heads), the outline may
    // stand up to 0.7 m out of the width; every sheet row of a family drawing its heads in outlines gives it.
    double Outstands[2] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    // The plan draws each head's own outlines (portal, wings) touching one another; false: a head's outline
    // takes in parts standing free (a steep culvert's dampener and its baffle blocks, the link blocks a 179_94
    // head's outline takes in a joint apart).
    bool Joined = true;
    // The plan is the culvert's horizontal projection, its pipe's ends at their offsets along the pipe
    // over sqrt(1 + gradient^2) (a steep culvert's, whose chute and dampener start there); false: the plan
    // draws the offsets along its axis.
    bool Projected = false;
};

// The design the test gave the variant, which the check expects the drawing to show, computed from it and
// not from the variant's own levels: the channel level at the culvert's axis (every row's is the level
// ground of AddEmbankment, 100) and the gradient, per mille (NaN: the variant's input, GetGradient); the
// depths the culvert is founded at, metres, which the family's test works out by the family's rules from
// the library rows the design takes and the variant's inputs (hole count, diameter, foundation and head
// types, frost depth): the pipe's foundation bottom below the channel level at the axis (H8), and each
// head's foundation bottom below the pipe's bottom at the head's front, inlet and outlet (H7, H9). A check
// of every rule of a long section fails without them. A family that lays its own tray (TTray) has its own
// rule for the pipe's bottom at each head, inlet and outlet (H4, H6), and for the height of the inlet's
// slope pitching over it (H3 - H4): its test works them out from the design (the design section, the
// channel level and gradient, the layout and the library rows) and gives them here, and the check of every
// rule of such a family fails without them. Other families' head levels are the channel level carried
// along the gradient to the heads' fronts.
struct TDesign {
    double Channel = 100;
    double Gradient = std::numeric_limits<double>::quiet_NaN();
    double Foundation = std::numeric_limits<double>::quiet_NaN();
    double HeadFoundations[2] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    double HeadLevels[2] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    // The height of the inlet's slope pitching over the pipe's bottom at the inlet head, metres (H3 - H4), as the
    // family's test reads it from the design's pitching row (InletPitchingHeight below); every family gives it
    // where its inlet slope is pitched.
    double InletPitchingHeight = std::numeric_limits<double>::quiet_NaN();
    // Each head's front, where the pipe leaves the head, inlet and outlet: its distance along the pipe from
    // the axis, metres, which the family's test works out from the design section, the layout's links and
    // the heads' library rows (PipeEnds less the head's setback); the pipe's bottom there is H4 and H6. NaN:
    // the variant's pipe ends less its heads' setbacks (the rule of the families not yet given theirs).
    double HeadFronts[2] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    // The pipe's ends, left and right: their distances along the pipe from the axis, metres, as the family's test
    // lays the structure out by the design (PipeEnds, SetHeadFronts). The tray, the plan's ends and its channels'
    // zones start there, and the plan's length between them is the structure's. NaN: the variant's end offsets
    // (the rule of the families not yet given theirs).
    double Ends[2] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    // Every hatch of a view checked against the outlines drawn round it, of any shape (the families whose rows
    // are run under that rule); false: only the hatches of square blocks.
    bool HatchesInOutlines = false;
    // The pipe's wall is corrugated: the long section draws its tray as the wall's waves, which stand up to 1 mm
    // of the sheet off the design's levels; false: a straight tray, on the levels within 0.1 mm (the drawing's
    // noise), a tray the family lays itself (TTray) as well.
    bool CorrugatedTray = false;
    // Each head's footing drawn with its bottom at the level its foundation's mark gives (H7 under the inlet
    // head's front, H9 under the outlet's), at the depth of HeadFoundations on the perpendicular to the pipe
    // (the families whose rows are run under that rule); false: the marks' values alone are looked at.
    bool FootingsAtHeadMarks = false;
};

// The level at which the design's pipe-bottom line, the channel level Channel at the axis falling or
// rising at Gradient per mille, meets the embankment's slope of Culvert's design section on the left (x <
// 0) or the right side: the line through the section's road edge on that side and the section's next
// point outward (a pipe passing under the slope's toe meets that line below the ground). NaN when the
// section has no such edge or the lines run parallel.
double SlopePointLevel(TCulvert& culvert, double channel, double gradient, bool right);
// That point itself (x along the section's horizontal, the level), (NaN, NaN) as for its level.
TCadPos SlopePoint(TCulvert& culvert, double channel, double gradient, bool right);

// The pipe's ends as the design places them, distances along the pipe from the axis, left and right: the
// structure Built metres long along the pipe (the layout's links and joints and both heads) laid centred
// between the points where the design's pipe line meets the embankment's slopes (SlopePoint), each
// lengthened by the designer's addition on its side (AddLeft, AddRight): each end reaches its slope point
// and half the structure's length beyond the two slope points' distance.
struct TPipeEnds {
    double Left = 0;
    double Right = 0;
};
TPipeEnds PipeEnds(TCulvert& culvert, double channel, double gradient, double built, double addLeft,
                   double addRight);

// Gives Design the pipe's ends (TDesign::Ends, left and right) and the heads' fronts (TDesign::HeadFronts, inlet
// and outlet) of Variant's structure as the design lays it: the variant's laid-out sections, each with a joint of
// Joint metres after it but the last, Extra metres more (a socket) and both heads, Lengths metres long along the
// pipe (inlet, outlet), laid by PipeEnds between the design's slope points for the pipe line at Gradient per
// mille through Design's channel level, with the variant's designer additions, and Shift metres further left
// (the left end so much further from the axis, the right end nearer); each head's front its Setbacks (inlet,
// outlet) short of its end.
void SetHeadFronts(TDesign& design, TCulvertVariant& variant, double gradient, double joint, double extra,
                   const double (&lengths)[2], const double (&setbacks)[2], double shift = 0);

// The height of the inlet's slope pitching over the pipe's bottom at the inlet head as the design gives it
// (TDesign::InletPitchingHeight): the value at Offsets[type] of the pitching row of Variant's inlet head type
// and inlet slope pitching type (type 0, 1 or 2: concrete, plates П-1, ГП plates), or the headwater depth of
// the variant's hydraulics and 0.25 m, the higher; NaN where the inlet slope is not pitched with one of those.
double InletPitchingHeight(TCulvertVariant& variant, const int32_t (&offsets)[3]);

// The depth of a head's foundation bottom below the pipe's bottom at the head's front: the structure under
// it (the head's footing and the pipe's wall, Structure metres along the perpendicular to a pipe at Gradient
// per mille) or the frost term of the family's rule, whichever is deeper.
double HeadFoundationDepth(double structure, double gradient, double frostTerm);

// The rules a check applies: all of them, or the earlier ones (frames, overprinting texts boxed at 0.8 of
// their height a character, fills over an opening's centre, the tray, the heads' corners and the level
// marks) for the rows of a family not yet run and marked under all of them; or all of them but the foreign
// strokes through texts, whose place only the closed outlines through texts take (the rows of a family not
// yet marked under that rule).
enum class TRules { All, Earlier, OutlinesThroughTexts };

// How a test program's sheets are checked for their callouts: each leader ending on a stroke of its view or in
// a hatch, and no shelf left without its text (Strict); the leaders alone so (EndsOnly, a family whose texts
// the movers still take off their shelves); or a leader's end boxed in by strokes on all four sides within a
// slab's or a head's width taken as ending on a face (Boxed, a family whose leaders are not yet mended).
enum class TCalloutRule { Strict, EndsOnly, Boxed };
// The rule the checks of the program use from now on (Strict until set).
void SetCalloutRule(TCalloutRule rule);
TCalloutRule CalloutRule();

// Whether the checks of the program from now on also hold each leader of a callout or of a number on a shelf,
// outside the plan and but a level mark's, to running through no closed outline or circle of its view but
// its targets (sheet_geometry.py, check_leaders_through_outlines); off until set: the families' facades and
// sections still lead callouts through neighbouring outlines.
void SetLeadersThroughOutlines(bool on);
bool LeadersThroughOutlines();

// Whether the checks of the program from now on also hold every dimension line to carrying its number
// (sheet_geometry.py, check_dimension_numbers): a number the check reads on the line or on a line carrying it
// on past an end, or one set level on a shelf led from the line, printing the line's length; off until set (a
// family whose movers still take numbers off their lines).
void SetNumbersOnLines(bool on);
bool NumbersOnLines();

// While it lives, the sheet's CAD font is installed, so that a sheet is drawn as the program draws it: its
// texts placed by the widths the check reads from that font. A test fixture holds one over its tests.
class TSheetFont {
public:
    TSheetFont();
    ~TSheetFont();
    TSheetFont(const TSheetFont&) = delete;
    TSheetFont& operator=(const TSheetFont&) = delete;
};

// Called after the sheet is built and before it is written: a test may move, add or change things.
using TAlteration = std::function<void(TBuiltSheet&, TDrawing&)>;

// The entities of Drawing on the layer of Element that are of Kind (TEntity: all), in drawing order.
template <class TKindOfEntity>
std::vector<TKindOfEntity*> OnLayer(TDrawing& drawing, TDraftSheet::TDraftElement element);

// Carries the leader of the callout Mark in Element's view on Length sheet millimetres past its end, straight on:
// the first leader leaving an end of the mark's shelf (a level line up to 1 mm under its base line, under at
// least half of it). False where the view has no such leader.
bool CarryLeaderOn(TDrawing& drawing, TDraftSheet::TDraftElement element, const QString& mark, double length);

// The problems, with leaders held clear of outlines (SetLeadersThroughOutlines, for this call only), of Variant's
// sheet at Scale as drawn and with the leader of Mark in Element's view carried on 30 mm past its end
// (CarryLeaderOn), written as <Name>_drawn and <Name>_carried_on. Where no such leader is found the second
// holds a line saying so and the first is empty.
std::pair<std::vector<std::string>, std::vector<std::string>>
CarriedLeaderProblems(TCulvertVariant& variant, const QString& name, double scale, TDraftSheet::TDraftElement element,
                      const QString& mark, const std::vector<TOpening>& openings, const TPlanHeads& heads,
                      const TDesign& design);

// The plan's culvert axis point on the sheet: where the pipe's axis, a horizontal dash-dot line of 12 mm
// dashes, crosses the road's, an upright one at a square crossing; (NaN, NaN) without them.
TCadPos PlanAxisPoint(TDrawing& drawing);

// Moves by (Dx, Dy) sheet millimetres the largest hatch of Element's view that fills a closed outline (or an
// open one whose ends meet) of other than four vertices: a cushion, a slope's and channel's pitching; the
// hatch's extents within 0.05 mm of the outline's and at least 0.7 of them. False when the view hatches none.
bool MoveHatchOffItsOutline(TDrawing& drawing, TDraftSheet::TDraftElement element, double dx, double dy);

// What a hatch moved off its outline (MoveHatchOffItsOutline on Element's view, Dx sheet millimetres sideways)
// adds to the problems of Variant's 1:100 sheet as drawn (both written as <Name>_drawn and <Name>_moved):
// first under the square blocks' rule, then under the rule of every outline (Design's HatchesInOutlines set).
// A view with no such hatch fails the test.
std::pair<std::vector<std::string>, std::vector<std::string>>
MovedHatchProblems(TCulvertVariant& variant, const QString& name, TDraftSheet::TDraftElement element, double dx,
                   const std::vector<TOpening>& openings, const TPlanHeads& heads, TDesign design);

// What Alter adds to the problems of Variant's 1:100 sheet as drawn (both written, as <Name>_drawn and
// <Name>_altered), under every rule with Design.
std::vector<std::string> AlteredSheetProblems(TCulvertVariant& variant, const QString& name, const TAlteration& alter,
                                              const std::vector<TOpening>& openings, const TPlanHeads& heads,
                                              const TDesign& design);

// Expects of Problems, MovedHatchProblems' pair, that the square blocks' rule finds no hatch of View (its
// layer's name, "SECTION") and the rule of every outline finds one of them off the outline it fills.
void ExpectMovedHatchFoundByEveryOutline(const std::pair<std::vector<std::string>, std::vector<std::string>>& problems,
                                         const std::string& view);

// The long section's model origin on the sheet (Scale sheet millimetres per metre): found from the design
// section drawn in red through the culvert's design points; (NaN, NaN) without it.
TCadPos LongSectionOrigin(TDrawing& drawing, TCulvertVariant& variant, double scale);

// Builds Variant's sheet at Scale (sheet millimetres per metre / 1000: 0.01 is 1:100) and writes it to
// sheet_geometry/<Name>.dxf.
TBuiltSheet BuildSheet(TCulvertVariant& variant, double scale, const QString& name,
                       const TAlteration& alter = {});

// The problems ezdxf finds on built sheets of Variant, one list per sheet, in order.
std::vector<std::vector<std::string>> Problems(TCulvertVariant& variant, const std::vector<TBuiltSheet>& sheets,
                                               const std::vector<TOpening>& openings, const TTray& tray = {},
                                               const TPlanHeads& heads = {}, const TDesign& design = {},
                                               TRules rules = TRules::All);

// Everything wrong with Variant's sheets at 1:100 and 1:50 (artefacts named after Name); none for sound
// sheets. Reads both sheets with one run of the reader; Pictures false keeps a failing sheet's DXF only.
std::vector<std::string> SheetProblems(TCulvertVariant& variant, const QString& name,
                                       const std::vector<TOpening>& openings, bool pictures = true,
                                       const TTray& tray = {}, const TPlanHeads& heads = {},
                                       const TDesign& design = {}, TRules rules = TRules::All);

// A row's known-failure mark: the issue that repairs the row (0: none) and the kinds of problem it is marked
// for, each a phrase its problem lines hold ("lies on the outline stroke"); no kinds: every problem of the row.
struct TMark {
    TMark(int issue = 0, std::vector<std::string> kinds = {}) : Issue(issue), Kinds(std::move(kinds)) {}
    int Issue;
    std::vector<std::string> Kinds;
};

// The mark of a row whose only problems are texts lying on or struck through by the strokes of their views
// and level marks off their shelves, which the sheets' text placement is to clear (issue 139), and the
// kinds Besides.
TMark TextsOnStrokes(const std::vector<std::string>& besides = {});

// Mark letting the problems of Kind pass too, which issue Issue repairs: a row otherwise unmarked is marked
// for Kind alone, a row marked for some kinds for Kind as well, a row marked whole stays so.
TMark AlsoMarkedFor(TMark mark, int issue, const std::string& kind);

// Whether some problem holds both A and B.
bool HasProblem(const std::vector<std::string>& problems, const std::string& a, const std::string& b);

// Checks Sheet, built from Variant altered after its design was worked out, twice: with Own (the variant's own
// values) and with Design. Expects each pair of phrases of Found in some problem by Design and in none by Own.
void ExpectFoundByTheDesignOnly(TCulvertVariant& variant, const TBuiltSheet& sheet,
                                const std::vector<TOpening>& openings, const TPlanHeads& heads, const TDesign& own,
                                const TDesign& design, const std::vector<std::pair<std::string, std::string>>& found);

// A row's mark in a family's table: the family's Issue for the rows KnownFailures marks whole,
// TextsOnStrokes() for those TextsOnStrokesRows holds, none for the others.
TMark RowMark(const std::string& row, const std::set<std::string>& knownFailures, int issue,
              const std::set<std::string>& textsOnStrokesRows);

// Checks a row's problems against its mark: an unmarked row must have none; a marked row prints the problems
// it is marked for and must have some (a marked row that passes fails, asking to remove the mark), and any
// other problem fails it as it would an unmarked row.
void ExpectSheetsAsMarked(const std::vector<std::string>& problems, const TMark& mark);

// A table row's check: SheetProblems of Variant expected as the row is marked, by the earlier rules unless
// Rules asks for all. A marked row draws its
// pictures only when VELTA_SHEET_PICTURES=1 (they cost the most time of the check), an unmarked one unless
// VELTA_SHEET_PICTURES=0; the DXF files stay.
void CheckRow(TCulvertVariant& variant, const QString& name, const std::vector<TOpening>& openings,
              const TMark& mark, const TTray& tray = {}, const TPlanHeads& heads = {}, const TDesign& design = {},
              TRules rules = TRules::Earlier);

} // namespace sheetcheck

#include "orvicad/drawing/Drawings.h"

template <class TKindOfEntity>
std::vector<TKindOfEntity*> sheetcheck::OnLayer(TDrawing& drawing, TDraftSheet::TDraftElement element) {
    std::vector<TKindOfEntity*> found;
    const TDwgLayer* layer = drawing.Layers().FindLayer(ElementLayer(element));
    TDwgBlock* space = drawing.ModelSpace();
    for (int32_t i = 0; i < space->Entities().Count(); ++i)
        if (auto* e = dynamic_cast<TKindOfEntity*>(space->Entities().GetEntity(i)); e && e->Layer() == layer)
            found.push_back(e);
    return found;
}
