// The parameter pages of a construction as the model sees them. A construction hands out three pages
// (main parameters, foundation-holes-heads, pitching), creates each on first request and passes values
// between them while the user edits. The pages are widgets and live in culverts_pages, which installs
// their creators; the model only knows these small interfaces, so it stays free of widgets.
//
// Ownership: the construction owns a page until someone else (the tab sheet it was parented into)
// destroys it; every page fires OnDestroy from its destructor, and the construction then forgets it.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <cstdint>
#include <functional>
#include <memory>

// Any parameter page.
class ICulvertParamsPage {
public:
    using TPageEvent = std::function<void(ICulvertParamsPage* sender)>;

    virtual ~ICulvertParamsPage() = default;

    // Fired by the page's destructor, before the page's widgets go.
    TPageEvent OnDestroy;
};

// The main parameters page: road kind and design fill height.
class ICulvertMainParamsPage : public virtual ICulvertParamsPage {
public:
    // Fired whenever the fill height is left or set through the page.
    TPageEvent OnFillHeightChange;
    // Fired when the road kind changes.
    TPageEvent OnRoadKindChange;

    // 0 road, 1 railway (-1 while nothing is chosen).
    virtual int32_t GetRoadKind() = 0;
    // Metres; 0 for an empty edit.
    virtual double GetDumpHeight() = 0;
    // Shows Kind (0 road, 1 railway) and locks the choice, for a construction whose kind decides the road
    // kind. Pages without a road-kind choice ignore it.
    virtual void FixRoadKind(int32_t kind) { (void)kind; }
};

// The foundation, holes and heads page.
class ICulvertHoleParamsPage : public virtual ICulvertParamsPage {
public:
    // Fired after the hole size changes.
    TPageEvent OnHoleSizeChange;
    // Fired after the hole count is left or set.
    TPageEvent OnHoleCountChange;
    TPageEvent OnInHeadChange;
    TPageEvent OnOutHeadChange;
    TPageEvent OnBasisTypeChange;

    virtual void SetRoadKind(uint8_t value) = 0;
    virtual void SetFillHeight(double value) = 0;
    virtual int32_t GetHoleCount() = 0;
    // Metres; 0 while no size is chosen.
    virtual double GetHoleHeight() = 0;
    // The codes of the chosen foundation and head types; -1 while nothing is chosen.
    virtual int32_t GetBasisType() = 0;
    virtual int32_t GetInHeadType() = 0;
    virtual int32_t GetOutHeadType() = 0;
    // The construction kind of corrugated pipes (0 ordinary conditions, 1 northern design), which
    // decides the sizes and end types offered. Pages without such a kind ignore it.
    virtual void SetCulvertKind(uint8_t value) { (void)value; }
};

// The slope and channel pitching page.
class ICulvertPitchingParamsPage : public virtual ICulvertParamsPage {
public:
    virtual void SetRoadKind(uint8_t value) = 0;
    virtual void SetHoleSize(double value) = 0;
    virtual void SetHoleCount(int32_t value) = 0;
    // Shows or hides the page (a construction hides it for holes its pitching does not serve); pages
    // that cannot hide ignore it.
    virtual void SetPageVisible(bool visible) { (void)visible; }
    // Sets the four zones' pitching types to none (-1).
    virtual void ClearPitchingTypes() {}
};

// The main parameters page of a construction whose variants may reconstruct an existing pipe: the
// design type (0 new construction, 1 reconstruction) and the existing pipe's two ends. The page is also
// an ICulvertMainParamsPage.
class ICulvertReconstructingMainParamsPage : public virtual ICulvertParamsPage {
public:
    // Fired when the design type changes.
    TPageEvent OnDesignTypeChange;
    // Fired after the gradient and the channel level were derived from the ends.
    TPageEvent OnExistingEndsChange;

    virtual int32_t GetDesignType() = 0;
    virtual TCadPos GetLeftEndPos() = 0;
    virtual TCadPos GetRightEndPos() = 0;
};

// The section dismantling page: the dismantled pipe sections at each end of the existing pipe.
class ICulvertSegmentParamsPage : public virtual ICulvertParamsPage {
public:
    // Fired on every change of the left / right table.
    TPageEvent OnLeftSegmentsChange;
    TPageEvent OnRightSegmentsChange;

    virtual void SetLeftEndPos(const TCadPos& point) = 0;
    virtual void SetRightEndPos(const TCadPos& point) = 0;
    // Refills the section blocks the tables offer.
    virtual void FillBlockLists() = 0;
    // The rows of the left / right table.
    virtual int32_t GetLeftSegmentCount() = 0;
    virtual int32_t GetRightSegmentCount() = 0;
    // Shows or hides the page (and so its tab).
    virtual void SetPageVisible(bool visible) = 0;
};

// The head dismantling page: the wing walls and the portal of each end of the existing pipe.
class ICulvertHeadParamsPage : public virtual ICulvertParamsPage {
public:
    // Each input setter stores its value and recomputes the page.
    virtual void SetBasisType(int32_t value) = 0;
    virtual void SetFillHeight(double value) = 0;
    virtual void SetHoleCount(int32_t value) = 0;
    virtual void SetHoleHeight(double value) = 0;
    virtual void SetInHeadType(int32_t value) = 0;
    virtual void SetRoadKind(uint8_t value) = 0;
    virtual void SetLeftEnd(const TCadPos& point) = 0;
    virtual void SetOutHeadType(int32_t value) = 0;
    virtual void SetRightEnd(const TCadPos& point) = 0;
    // The dismantle flag of one row.
    virtual void SetLeftWingDismantle(bool value) = 0;
    virtual void SetLeftPortalDismantle(bool value) = 0;
    virtual void SetRightWingDismantle(bool value) = 0;
    virtual void SetRightPortalDismantle(bool value) = 0;
    // What the rows themselves say: the part exists, has a size and is dismantled.
    virtual bool IsLeftWingDismantled() = 0;
    virtual bool IsRightWingDismantled() = 0;
    virtual bool IsLeftPortalDismantled() = 0;
    virtual bool IsRightPortalDismantled() = 0;
    virtual void FillBlockLists() = 0;
    // The page reads the dismantled section rows of this page's tables (none: no tables).
    virtual void SetSectionsPage(ICulvertSegmentParamsPage* page) = 0;
    virtual void SetPageVisible(bool visible) = 0;
};

// The creators of the pages; culverts_pages installs them (InstallCulvertParamsPages).
struct TCulvertParamsPageCreators {
    std::function<std::unique_ptr<ICulvertMainParamsPage>()> Main;
    std::function<std::unique_ptr<ICulvertHoleParamsPage>()> Hole;
    std::function<std::unique_ptr<ICulvertPitchingParamsPage>()> Pitching;
    // The pages of the reconstructing constructions.
    // A main page that is also an ICulvertReconstructingMainParamsPage.
    std::function<std::unique_ptr<ICulvertMainParamsPage>()> ReconstructingMain;
    std::function<std::unique_ptr<ICulvertSegmentParamsPage>()> Segment;
    std::function<std::unique_ptr<ICulvertHeadParamsPage>()> Head;
};

// Installs the creators (empty ones uninstall) and returns those installed before.
TCulvertParamsPageCreators SetCulvertParamsPageCreators(TCulvertParamsPageCreators creators);
const TCulvertParamsPageCreators& CulvertParamsPageCreators();

// What the constructions share in handing out their pages.
namespace paramspages {
// Raises "Страницы параметров варианта не подключены": the pages asked for were not installed, or a
// creator made none or a page of the wrong kind.
[[noreturn]] void RaiseNotInstalled();
// The road kind byte of the main page's choice (no choice counts as a road).
uint8_t RoadKindOf(ICulvertMainParamsPage& page);
// The page Creator makes; an empty creator, or one that makes nothing, raises as above.
template <typename TPage>
std::unique_ptr<ICulvertParamsPage> NewInstalled(const std::function<std::unique_ptr<TPage>()>& creator) {
    std::unique_ptr<ICulvertParamsPage> page;
    if (creator)
        page = creator();
    if (!page)
        RaiseNotInstalled();
    return page;
}
// Takes a new page over as the concrete interface the slot holds; a page of another kind raises as
// above.
template <typename TPage> TPage* TakePage(std::unique_ptr<ICulvertParamsPage> page) {
    auto* typed = dynamic_cast<TPage*>(page.get());
    if (!typed)
        RaiseNotInstalled();
    page.release();
    return typed;
}
} // namespace paramspages
