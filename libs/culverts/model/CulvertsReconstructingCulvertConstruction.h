// The construction of the culvert types whose variants may reconstruct an existing pipe (the box and the
// round reinforced-concrete culverts derive from it). Its variants are reconstructing variants. Besides
// the three pages of every construction it hands out the section dismantling page (index 3) and the head
// dismantling page (index 4), and the reconstruction's main page in place of the plain one; it keeps the
// pages consistent: a value changed on one page is passed to the pages that depend on it. The two
// dismantling pages are shown only while the main page's design type is reconstruction (1).
//
// Ownership of the five pages is that of the base's three: each page is made once, forgotten when its
// destroy notification fires and freed by the destructor while it still exists (the head page, then the
// section page, then the base's three).
#pragma once

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsParamsPages.h"

class TReconstructingCulvertConstruction : public TCulvertConstruction {
public:
    TReconstructingCulvertConstruction();
    ~TReconstructingCulvertConstruction() override;

    // 5: main, foundation-holes-heads, pitching, section dismantling, head dismantling.
    int32_t GetParamsFrameCount() override { return 5; }
    // The page of Index (0..4), made on first request and wired to the handlers below; any other index
    // gives no page.
    ICulvertParamsPage* GetParamsFrame(int32_t index) override;

    // The base's handling, then the head page's update.
    void RoadKindChanged() override;
    void HoleParamsChanged(ICulvertParamsPage* frame) override;
    void PitchingParamsChanged(ICulvertParamsPage* frame) override;
    void MainParamsChanged(ICulvertParamsPage* frame) override;

    // --- the handlers of the reconstruction's pages, each receiving the page that fired
    // The main page's design type changed.
    virtual void ExistingPipeChanged(ICulvertParamsPage* frame);
    // A table of the section page changed.
    virtual void LeftSegmentsChanged(ICulvertParamsPage* frame);
    virtual void RightSegmentsChanged(ICulvertParamsPage* frame);
    // An end of the existing pipe changed on the main page.
    virtual void ExistingEndsChanged(ICulvertParamsPage* frame);
    // The foundation type, the inlet or the outlet head type changed on the hole page.
    virtual void BasisTypeChanged(ICulvertParamsPage* frame);
    virtual void InletHeadChanged(ICulvertParamsPage* frame);
    virtual void OutletHeadChanged(ICulvertParamsPage* frame);

    // The pages that exist (null otherwise).
    ICulvertHeadParamsPage* HeadPage() const { return FHeadPage; }
    ICulvertSegmentParamsPage* SegmentPage() const { return FSegmentPage; }

protected:
    // Index 0 makes the reconstruction's main page, 3 the section page and 4 the head page with the
    // installed creators; 1 and 2 as the base.
    std::unique_ptr<ICulvertParamsPage> NewParamsFrame(int32_t index) override;

    // The main page as the reconstruction's (null when there is none).
    ICulvertReconstructingMainParamsPage* ReconstructingMain() const;
    // The main page exists and its design type is reconstruction.
    bool IsReconstructionDesign() const;

    ICulvertHeadParamsPage* FHeadPage = nullptr;
    ICulvertSegmentParamsPage* FSegmentPage = nullptr;

private:
    // Hole page values into the head page: size, count, outlet and inlet head types.
    void PushHoleValuesToHead();
    // The main page's ends into the section page.
    void PushEndsToSegments();
};
