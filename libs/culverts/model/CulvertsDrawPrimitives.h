// Drawing primitives shared by the pitching and pipe drawings of a variant, in sheet millimetres: dashed
// and dash-dot lines, the joint grid of 0.5 m plate cells, the dimension texts, and the plan frame that
// every pitching plan drawing places its elements with (zone coordinates, outlines, leaders, callouts and
// the dimensions of a zone).
//
// The primitives that culvert types may replace (hatched outlines, the line solid only inside an
// x-interval, the dimension line, the pointer arrow and the pipe-section pieces) are virtual operations
// of TCulvertVariant; their bodies live in CulvertsDrawPrimitives.cpp.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class TCulvertVariant;
class TDwgMaker;

// Dashes of Dash with gaps of Gap (sheet units) along the segment, the last dash cut at its end. A
// pattern that does not advance (Dash + Gap not above 0) or a segment longer than 10000 periods draws
// the segment solid; a segment with a coordinate that is not finite draws nothing.
void DrawDashedLine(TDwgMaker& maker, double x1, double y1, double x2, double y2, double dash, double gap);
// Dashes of Dash, each followed by a dot of Period/20 in the middle of a gap of Period·19/20; solid or
// nothing as DrawDashedLine.
void DrawDashDotLine(TDwgMaker& maker, double x1, double y1, double x2, double y2, double dash,
                     double period);
// Writes Text, a dimension's number, along the dimension line from A to B, 1 mm off it on the side Side (+1
// left of the way from A to B, -1 right), turned as that way runs: over the line's middle where the line
// holds the number with 1 mm to spare at each end; else past its end B (Beyond +1) or A (-1), 1 mm past the
// end on the line carried on from it to under the number's far end, which it draws
// (culvertsheet::WritePastLineEnd).
void DrawDimensionNumber(TDwgMaker& maker, const QString& text, const TCadPos& a, const TCadPos& b,
                         double side, double beyond);
// An axis: the dash-dot line of DrawDashDotLine broken where it would run through a text the maker's block
// holds already, Gap clear of the text's box, as a centre line is broken where a dimension's number or a
// mark stands on it. Drawn after the texts it passes.
void DrawAxisLine(TDwgMaker& maker, double x1, double y1, double x2, double y2, double dash, double period,
                  double gap = 0.5);
// The joints of 0.5 m cells inside the sheet rectangle X1..X2 by Y1..Y2, shrunk by 0.05 m at each side;
// at least one cell and at most 10000 each way (a larger rectangle gets coarser cells). Slope lengthens an
// x distance (0 in plan). A value that is not finite draws nothing.
void DrawJointGrid(TDwgMaker& maker, double scaleX, double scaleY, double x1, double y1, double x2, double y2,
                   double slope);
// A length in metres as the dimension text of a drawing: whole millimetres (halves to even) in the
// shortest form ("400", "2000").
QString DimensionText(double metres);

// The band table under a longitudinal section: the rows of the gradient, the distances, the design
// levels, the distances again and the ground levels, each with its caption and the caption's baseline
// below the row's top, for a text height H; Tops and Bottom are where the frame put them.
struct TBandTable {
    struct TRow {
        double Height;
        const char16_t* Caption;
        double Baseline;
    };
    TRow Rows[5];
    double Tops[5] = {};
    double Bottom = 0;
};
// Draws the band table's frame from Left to Right below Top: the top line and each row's lower line,
// then the left edge, the edge of the caption column CaptionWidth right of Left and the right edge.
// Caption, when given, writes each row's caption (at Left + 5, its baseline down from the row's top)
// right after that row's top line.
TBandTable DrawBandFrame(TDwgMaker& maker, double h, double left, double top, double right,
                         double captionWidth,
                         const std::function<void(const QString& caption, double x, double y)>& caption = {});

// The outward end of the inlet and of the outlet channel pitching: the signed x of the pipe end.
double InletPlanEnd(TCulvertVariant& variant);
double OutletPlanEnd(TCulvertVariant& variant);
// The width of the outlet channel's ending, which the plan draws (its last metre, its trench, the lower
// length dimension's place) and the works count (the last metre's area, the ending's face and rock): the
// ending row's width, else, where that is 0, the inlet channel's pitching width, else the wider head.
double PlanEndingWidth(TCulvertVariant& variant);

// The variant's slope pitching of Type (0 to 2; another draws nothing) in plan at the end Side (true: +x).
void DrawSlopePitchingInPlan(TCulvertVariant& variant, TDwgMaker& maker, int32_t type, bool side,
                             bool withNotes, double x0, double y0, double scaleX, double scaleY);

// The culvert axis point of a family's plan drawn over the base plan in Rect (its top at Top, Sx sheet
// units a metre along the pipe): the caption column and 10 right of the leftmost of the left pitching's
// outward end and the existing ground's first point, and halfway down the plan.
TCadPos PlanOverlayOrigin(TCulvertVariant& variant, const TCadFrame& rect, double top, double sx);
// The x (metres from the axis point) of the slope ends' points A at sides 0 and 1.
std::array<double, 2> SlopeEndsX(TCulvertVariant& variant);

// Where a callout's first text line stands against its shelf; the second line stands on the other side
// (below the shelf when the first stands on it).
enum class TCalloutLine { Above, On, Below };

// The plan frame of a pitching zone: a point at distance t (metres, outward from the pipe end at E along
// the axis) and offset w (metres across the axis) lies at PlanX(t), PlanY(w). Offsets in sheet units are
// added after scaling. Outlines and joints are always drawn; leaders, callouts and dimensions only
// WithNotes. Elements with a coordinate that is not finite are left out.
class TPlanFrame {
public:
    TPlanFrame(TCulvertVariant& variant, TDwgMaker& maker, bool withNotes, double x0, double y0,
               double scaleX, double scaleY, double e);

    // Draws the dimension lines, so that a culvert type's own look of them holds.
    TCulvertVariant& Variant;
    TDwgMaker& Maker;
    bool WithNotes;
    double X0, Y0, ScaleX, ScaleY, E;
    // +1 or -1 away from the pipe; 0 when E = 0.
    double Dir;

    double PlanX(double t) const { return X0 + ScaleX * (E + Dir * t); }
    double PlanY(double w) const { return Y0 + ScaleY * w; }

    // --- outlines and joints (zone metres)
    void Rect(double t1, double w1, double t2, double w2);
    void Joint(double t1, double w1, double t2, double w2);
    void Dashed(double t1, double w1, double t2, double w2);
    // A closed polyline of width 0 through the points (t, w).
    void Outline(std::initializer_list<TCadPos> points);
    void Outline(const std::vector<TCadPos>& points);
    // A plate: the joint grid over its rectangle, Slope 0.
    void Plate(double t1, double w1, double t2, double w2);

    // --- sheet units
    void SheetLine(double x1, double y1, double x2, double y2);
    void SheetDimension(double x1, double y1, double x2, double y2);
    // Centred, width factor 1, oblique 0, the builder's text height, at 0 or 90 degrees.
    void DimensionLabel(const QString& text, double x, double y, bool vertical);
    // A vertical dimension text at X beside its dimension line at LineX; where a stroke drawn so far (an
    // outline or an open line, polyline or arc; not its own dimension line or ticks) crosses it there, it
    // stands as far on the line's other side, if that side is clear.
    void DimensionLabelBeside(const QString& text, double x, double y, double lineX);

    // --- notes (nothing without WithNotes)
    // A leader from the zone point (t, w) to the sheet point P.
    void Leader(double t, double w, const TCadPos& p);
    // Leaders from the anchors, the shelf from P along S (±1) as long as the first line, the first line
    // from the left end of the shelf, the second centred on it on the other side.
    void Callout(const TCadPos& p, double s, const QString& first, TCalloutLine place,
                 const QString& second = QString(), std::initializer_list<TCadPos> anchors = {});
    // The width D of the zone at its far end t = L: extension lines to Reach + 1 beyond, the dimension
    // line at Reach, the vertical text 1 unit before it at the axis.
    void FarEndWidth(double l, double d, double reach = 12);
    // The part between the offsets W1 and W2 at the far end: extension lines to 7, the line at 6, the
    // vertical text beside it over its middle, or past its end at W1 on the line carried on where the line
    // cannot hold the text with 1 to spare at each end.
    void PartWidth(double l, double w1, double w2, const QString& text);
    // The zone length L under the zone of width D, placed by the width Wd.
    void LowerLength(double l, double d, double wd);
    // The 0.4 m stop at the pipe end, outward from the zone edge at offset W (up for Upper).
    void StopDimension(double w, bool upper);
};
