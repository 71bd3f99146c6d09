// The line-type drawer: lays a complex line type along a polyline and puts the dashes, strokes, dots and
// symbols it produces into a complex symbology cache.
//
// Every length of the line type (paper millimetres) is multiplied by Scale / 1000.
#pragma once

#include "orvicad/core/OrvicadObject.h"
#include "orvicad/core/PosArray.h"

#include <memory>

class TComplexCash;
class TLineMask;
class TLineType;

class TLineTypeDrawer : public TProtectedObject {
public:
    TLineTypeDrawer();
    ~TLineTypeDrawer() override;

    // Lengths of the segments of the polyline being drawn, then of its closing segment.
    TDoubleArray& SegmentLengths() const { return *FSegmentLengths; }
    // The polyline being drawn (not owned; set by Draw).
    const TPosArray* Points = nullptr;
    double Scale = 1000.0;

    // Lays every mask of LineType along Points into Cash: a solid mask (a single dash without gap) as
    // one polyline, any other mask walked element by element along the segments; a mask with an offset
    // along the polyline moved sideways (positive to the right). A mask whose elements repeat with no
    // positive length is left out. A line type whose elements are so short that the polyline would take
    // more than MaxElements of them is refused with ECadError before anything is drawn; a walk that
    // still reaches MaxElements (a lane moved far sideways, gaps stepping back) stops with that error.
    // A point or a Scale that is not a finite number is refused with ECadError first.
    void Draw(TComplexCash& cash, const TPosArray& points, const TLineType& lineType);

    // The most dashes and symbols one drawing of a line type (or one hatch family) may place: far above
    // what a drawing sheet shows (a 10 km line at 1:1000 in 3 mm dashes is about 3,000 of them), low
    // enough that reaching it takes well under a second.
    static constexpr double MaxElements = 1e5;
    // About how many elements the masks of LineType place along a polyline of Length: a solid lane
    // counts one, a walked mask one per element for each round of its pattern begun.
    double ElementsAlong(const TLineType& lineType, double length) const;

    // Points moved sideways by Offset (to the right of each segment's direction for positive Offset),
    // the inner corners at the crossings of the moved segments. Segments of zero length are passed
    // over; fewer than two distinct points give an empty result.
    static void OffsetPolyline(const TPosArray& points, double offset, TPosArray& result);
    // The point on the segment A-B at straight distance Distance from P, found by bisection to within
    // 0.001; A is taken to lie within Distance of P and B beyond it.
    static TCadPos PointAtDistance(const TCadPos& p, const TCadPos& a, const TCadPos& b, double distance);

private:
    double Scaled(double x) const { return x * Scale / 1000.0; }
    void WalkMask(TComplexCash& cash, const TPosArray& points, const TLineMask& mask);

    std::unique_ptr<TDoubleArray> FSegmentLengths;
    // Elements walked by the present Draw.
    double FWalkedElements = 0;
};
