#pragma once

#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/core/CadTypes.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class TCustomGofferedRoundCulvertVariant;
class TDwgMaker;
class TLibraryRow;
class TLinkedGofferedRoundCulvertVariant;

// One link of a corrugated pipe in long section and in plan, shared by the corrugated variants that
// draw their pipes link by link; W is the wall's offset beyond the link's ends and C the seam's chord
// (m), both the variant's own. Each raises "Неверно заданы данные" for a step, diameter or start that
// cannot be drawn, or a seam chord beyond the diameter.
namespace gofferedlinks {

void DrawLongSectionLink(TCustomGofferedRoundCulvertVariant& v, TDwgMaker& maker, double w, double c,
                         double x0, double y0, double hs, double vs, double i, double t, double l, double d,
                         double step, double start);

void DrawPlanLink(TCustomGofferedRoundCulvertVariant& v, TDwgMaker& maker, double w, double c, int32_t n,
                  double x0, double y0, double hs, double vs, double i, double l, double dx, double as,
                  double step, double start);

// What the long section and the plan of a pipe drawn link by link need, read and checked before
// anything is drawn: diameter, wall, the wall's offset beyond a link's ends, the seam's chord, the seam's
// angle, the bevel's start and end offsets, the link length, the angle of a bevelled ring's sheet, the
// level line's height, the axis spacing (m, radians); pipes, sheets round a ring, sheets of a bevelled
// ring, the bevelled end's links numbered to K, middle links; the end types at the left and right and
// their links; the parity of the first seam; the angles the bevel cut adds to a seam's edge at its start
// and over the link; the angle above the first seam where the level line meets a bevelled end's cut; and
// whether the vertical ends carry angle rings in long section and in plan.
struct TLinkData {
    double D = 0, T = 0, W = 0, C = 0, Sigma = 0, B1 = 0, B2 = 0, L = 0, Beta = 0, Hr = 0, As = 0;
    int32_t N = 0, N1 = 0, M = 0, K = 0, Nm = 0;
    int32_t LeftType = 0, RightType = 0, LeftLinks = 1, RightLinks = 1;
    int32_t Par = 0;
    double CutStart = 0, CutGrowth = 0;
    double LevelSeam = 0;
    bool LongRings = false, PlanRings = false;
};

// What every variant drawn link by link reads alike: the diameter D and Holes pipes, the variant's wall,
// the head row's sheets round a ring (12), inner level line (24) and axis spacing (36), and the variant's
// wall offset, seam chord and bevel offsets.
TLinkData ReadLinkBasics(TLinkedGofferedRoundCulvertVariant& v, int32_t holes, double d,
                         const TLibraryRow& head);
// The ends of K from the inlet's and outlet's types and links: left and right as the sign of Gradient
// (per mille) puts them, the angles of the bevel cut when either end is bevelled (a bevel offset beyond
// the diameter raises "Неверно заданы данные"), and the parity of the first seam.
void SetLinkEnds(TLinkData& k, int32_t inletType, int32_t outletType, int32_t inletLinks, int32_t outletLinks,
                 double gradient);

// The variant's own link in long section and in plan (its virtual link drawings).
using TLongLink = std::function<void(TDwgMaker& maker, double x0, double y0, double hs, double vs, double i,
                                     double t, double l, double d, double step, double start)>;
using TPlanLink = std::function<void(TDwgMaker& maker, int32_t n, double x0, double y0, double hs, double vs,
                                     double i, double l, double dx, double as, double step, double start)>;

// The pipe link by link over the corrugated base's long section (Rect as that view reported it): the
// inner level line, the vertical ends' links (and rings), the bevelled ends' links cut along the slope
// and the middle links.
void DrawLinksLongSection(TCustomGofferedRoundCulvertVariant& v, TDwgMaker& maker, const TCadFrame& rect,
                          double scaleH, double scaleV, const TLinkData& k, const TLongLink& link);
// The same in plan, every pipe of the group; Top is the plan's top.
void DrawLinksPlan(TCustomGofferedRoundCulvertVariant& v, TDwgMaker& maker, const TCadFrame& rect, double top,
                   double scaleH, double scaleV, const TLinkData& k, const TPlanLink& link);

} // namespace gofferedlinks

namespace gofferedsheet {

// The box a text covers (the culvert sheets' own).
using culvertsheet::TextBox;

// The least move (dX, dY), across or along the sheet, that takes Box Gap clear of every text the maker's
// block holds already; (0, 0) when nothing is in its way or no single move clears them all. A later label
// that the drawing would write over an earlier one goes there, the earlier one staying where it is.
TCadPos ClearOfTexts(const TDwgMaker& maker, const TCadFrame& box, double gap = 0.5);

} // namespace gofferedsheet

// The bedding of the pipes in the left half of a cross-section, drawn over the corrugated base's view by
// the general kind, series 185, 186 and 187: the sand backfill round the pipes up to its height above the
// invert, with its dimensions; the gravel-sand cushion under the pipes and the profiled bed up to the
// pipes' contact line, with theirs. Sloped: the general kind's bed with 1:5 sides on a base of its own
// (the backfill and the bed meet the invert line apart); Sided: a bed with a 1:1 side up to the bed height
// (185, 186); SidedOnCentre: the same with the cushion's top drawn to the centre line and the bed height
// measured from the outer pipe's contact point (187). Rect is the view the base drew, Top its top and Scale
// the sheet's scale.
namespace gofferedbedding {

enum class TBedSide { Sloped, Sided, SidedOnCentre };

struct TBedding {
    int32_t N = 0;
    double D = 0;
    // Axis spacing, bed height, backfill base, bed base, backfill edge and rise (their sum the backfill's
    // height), cushion thickness and bottom width (m).
    double As = 0, Hb = 0, Wt = 0, Wb = 0, A1 = 0, A2 = 0, Tc = 0, Wc = 0;
    TBedSide Side = TBedSide::Sloped;
};

void DrawBedding(TCustomGofferedRoundCulvertVariant& v, TDwgMaker& maker, const TCadFrame& rect, double top,
                 double scale, const TBedding& b);

} // namespace gofferedbedding
