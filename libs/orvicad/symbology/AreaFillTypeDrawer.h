// The area-fill drawer: renders an area fill type (hatch stroke families, symbols placed on a grid or
// scattered at random, a colour fill) inside a closed contour with optional holes into a complex
// symbology cache.
//
// Every length of the fill type (paper millimetres) is multiplied by Scale / 1000. The pattern is built
// in a frame turned by -Angle about (0, 0) and the finished cache is turned back by Angle. Random
// placements and turns come from a generator seeded from the contour's coordinates, so one contour
// always gives the same fill.
#pragma once

#include "orvicad/core/OrvicadObject.h"
#include "orvicad/core/PosArray.h"

#include <cstdint>
#include <vector>

class TAreaFillType;
class TComplexCash;
class THatchStrokeItem;
class TPointFillItem;
class TShapeArray;
class TShapeHardShape;

class TAreaFillTypeDrawer : public TProtectedObject {
public:
    double Scale = 1000.0;
    // Radians.
    double Angle = 0;

    // The most hatch-line elements, grid positions or random copies one item of a fill may place: a
    // real sheet needs under a million (the finest built-in patterns at scale 0.4 over an A0 sheet);
    // a damaged pattern file asking for more is refused before anything is drawn.
    static constexpr double MaxElements = 4e6;

    // Fills the region (Contour minus Holes; Holes may be nil) into Cash: the hatch strokes, then the
    // point-fill items in their order, then the colour fill. Nothing for fewer than 2 contour points; an
    // open contour gets its first point appended. A point, Scale or Angle that is not a finite number,
    // a hatch family of spacing 0 and a grid of step 0 raise ECadError before anything is drawn. A
    // region without inside points (all of it under holes) gets nothing, and nothing is raised.
    void DrawFill(TComplexCash& cash, TPosArray& contour, const TAreaFillType& fillType,
                  const TQocPosArrayContainer* holes);
    // The refusals of DrawFill for FillType over Contour at this Scale and Angle (a point or a setting
    // that is not finite, spacing or step 0, more than MaxElements elements for an item), without
    // drawing anything.
    void CheckFill(const TPosArray& contour, const TAreaFillType& fillType);

    // Inside the contour (crossing parity) and not strictly inside any hole, in the turned frame.
    bool Inside(const TCadPos& p) const;
    // The pieces of A-B between its crossings with the contour and hole edges, ordered from A: A, the
    // crossings (one of any two within 0.001), B.
    std::vector<TCadPos> SplitSegment(const TCadPos& a, const TCadPos& b) const;
    // How many corners of Symbol's bounds, turned by Angle and placed at Position, are Inside; in
    // partial mode 0 or 4 become 1 when the box is larger than the region's frame or a box side crosses
    // an edge of the region.
    int32_t CornersInside(const TShapeHardShape& symbol, const TCadPos& position, double angle,
                          bool partial) const;

private:
    // The process's own pseudo-random sequence: 0 .. Range - 1.
    int64_t RandomRange(int64_t range);
    void SeedFrom(const TPosArray& contour);

    // Every item's refusals with FFrame and FContour set, nothing drawn.
    void CheckItems(const TAreaFillType& fillType);
    void DrawItems(TComplexCash& cash, const TAreaFillType& fillType);
    void DrawStrokes(TComplexCash& cash, const THatchStrokeItem& item);
    void DrawGrid(TComplexCash& cash, const TPointFillItem& item, bool staggered);
    void DrawRandom(TComplexCash& cash, const TPointFillItem& item);
    // Places a copy by the item's clip mode; true when it was placed whole or clipped.
    bool PlaceByClipping(TComplexCash& cash, TShapeArray& group, int32_t clipping, const TCadPos& position,
                         double turn);
    void ClipCache(const TComplexCash& source, TComplexCash& target);
    void ClipSymbol(TComplexCash& cash, const TShapeHardShape& symbol, const TCadPos& position, double sinA,
                    double cosA);
    void AddInsidePieces(TComplexCash& cash, int32_t color, double width, const TCadPos& a, const TCadPos& b);
    bool BoxSideCrossesRegion(const TCadPos* corners) const;

    // The region's edges in cells, built once per fill, so that the tests of a point or a short segment
    // against the region look at the edges near it only: a long region holds many edges and many
    // symbols, and testing every symbol against every edge grew with the square of its length.
    struct TRegionEdge {
        TCadPos A, B;
    };
    void IndexRegion();
    // Marks the cells of a fine grid over the region's frame that no edge comes near as inside or outside
    // the region (FCellState).
    void ClassifyCells();
    // Inside by the crossings and the holes, without the cells' marks.
    bool TestInside(const TCadPos& p) const;
    // Calls F with the number of each edge of FEdges whose frame, widened by the tolerance of the
    // segment tests, meets Box widened alike: each once, in ascending order.
    template <typename F> void ForEdgesNear(const TCadFrame& box, F&& f) const;

    TPosArray FContour;
    TQocPosArrayContainer FHoles;
    TCadFrame FFrame;
    // The items only make their checks and return.
    bool FCheckOnly = false;
    uint32_t FRandSeed = 0;
    // The contour's edges (as the open polyline), then each hole's (closed), in that order.
    std::vector<TRegionEdge> FEdges;
    TCadFrame FGridFrame;
    int32_t FColumns = 0, FRows = 0;
    double FCellWidth = 0, FCellHeight = 0;
    std::vector<std::vector<int32_t>> FCells;
    mutable std::vector<int32_t> FCandidates;
    // The contour's closed edges that rise or fall, by horizontal bands, for the crossing parity.
    std::vector<TRegionEdge> FCrossingEdges;
    double FBandBottom = 0, FBandHeight = 0;
    std::vector<std::vector<int32_t>> FBands;
    // Each grid cell's mark (empty when the cells are not marked): a random scatter tries many positions
    // in a thin region's frame for each it places, most of them far from any edge.
    enum : uint8_t { csUnknown, csOutside, csInside };
    std::vector<uint8_t> FCellState;
    int32_t FStateColumns = 0, FStateRows = 0;
    double FStateWidth = 0, FStateHeight = 0;
};
