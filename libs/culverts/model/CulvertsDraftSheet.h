// The drawing sheet of a culvert variant without its window: the sheet border and inner frame, the views
// and tables placed on the sheet (the longitudinal section at the upper left, the plan below it, the
// inlet facade right of the section with the cross-section below it, then the tables in a column right
// of both), the sheet enlarged or its content centred when the content does not fit.
//
// Each element keeps the place it was drawn at (its origin, the upper-left corner given to the variant)
// apart from the extents the drawing took, so drawing it again never shifts it. A build with Relayout set
// places every element anew and clears the flag; later builds draw the elements at their origins. An
// element that is not drawn keeps its origin as a point-sized extent.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <array>
#include <cstdint>
#include <functional>

class TCulvertVariant;
class TDrawing;
class TDwgMaker;

class TDraftSheet {
public:
    // The nine elements of a sheet, in the order they are drawn and a Ctrl+click looks for them.
    enum TDraftElement : int32_t {
        deNone = -1,
        deLongSection,
        dePlan,
        deInletFacade,
        deCrossSection,
        deMainIndicators,
        deBlockSpecification,
        deDismantledBlocks,
        deWorksQuantities,
        dePitchingWorks,
        DraftElementCount
    };

    // Margins of the sheet, millimetres: the inner frame's left edge lies 20 from the sheet's, the others
    // 5; content keeps 5 more inside the frame on the left and top and stands 10 apart.
    static constexpr double FrameLeft = 20;
    static constexpr double FrameMargin = 5;
    static constexpr double ContentLeft = 25;
    static constexpr double ContentTop = 10;
    static constexpr double Gap = 10;
    // The sheet grows in steps of these sizes (a portrait A4).
    static constexpr double SheetStepX = 210;
    static constexpr double SheetStepY = 297;
    static constexpr double Tolerance = 0.01;

    // What a build draws: the sheet size (millimetres), the scales (sheet millimetres per metre / 1000,
    // 1:100 gives 0.01), the text height and the elements asked for. The dismantled blocks' table is
    // drawn only for a reconstructing variant.
    struct TSettings {
        double PaperWidth = 840;
        double PaperHeight = 594;
        double HorizontalScale = 0.01;
        double VerticalScale = 0.01;
        double TextHeight = 2.5;
        std::array<bool, DraftElementCount> Checked{true, true, true, true, true, true, true, true, true};
    };

    // The questions a build asks when its content does not fit; true is the answer yes.
    enum TQuestion { qEnlarge, qMove };
    using TAsk = std::function<bool(TQuestion)>;

    // Builds the sheet of Variant into Drawing (cleared first): the border and the frame, then the
    // elements. Content wider than the frame allows (or higher) asks qEnlarge; yes grows Settings' paper
    // to whole steps and centres the content without asking again. Otherwise content outside the frame
    // asks qMove; yes centres it. After either the sheet is built once more at the new places, asking
    // nothing.
    void Build(TDrawing& drawing, TCulvertVariant& variant, TSettings& settings, const TAsk& ask);
    // Draws the checked elements (placing them first when Relayout is set) and stores their extents.
    void DrawElements(TDwgMaker& maker, TCulvertVariant& variant, const TSettings& settings);
    // The sheet border and the inner frame of a sheet W x H.
    static void DrawFrames(TDwgMaker& maker, double W, double H);
    void MoveElement(TDraftElement element, double dx, double dy);

    const TCadFrame& Extents(TDraftElement element) const { return FExtents[size_t(element)]; }
    const TCadPos& Origin(TDraftElement element) const { return FOrigins[size_t(element)]; }
    // The element whose extents hold the point (sheet millimetres) strictly inside; the last one wins.
    TDraftElement ElementAt(const TCadPos& pos) const;

    bool Relayout = true;
    // Told before anything of an element is drawn (deNone: the border and the frame), with the builder
    // that draws it, so a caller can tell the entities of each element apart (a test puts each on a layer
    // of its own). Unset in the program.
    std::function<void(TDraftElement, TDwgMaker&)> BeforeElement;

private:
    std::array<TCadFrame, DraftElementCount> FExtents{};
    std::array<TCadPos, DraftElementCount> FOrigins{};
};
