// The parameter pages of a construction as the model sees them. A construction hands out three pages
// (main parameters, foundation-holes-heads, pitching), creates each on first request and passes values
// between them while the user edits. The pages are widgets and live in culverts_pages, which installs
// their creators; the model only knows these small interfaces, so it stays free of widgets.
//
// Ownership: the construction owns a page until someone else (the tab sheet it was parented into)
// destroys it; every page fires OnDestroy from its destructor, and the construction then forgets it.
#pragma once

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
};

// The slope and channel pitching page.
class ICulvertPitchingParamsPage : public virtual ICulvertParamsPage {
public:
    virtual void SetRoadKind(uint8_t value) = 0;
    virtual void SetHoleSize(double value) = 0;
    virtual void SetHoleCount(int32_t value) = 0;
};

// The creators of the three generic pages; culverts_pages installs them (InstallCulvertParamsPages).
struct TCulvertParamsPageCreators {
    std::function<std::unique_ptr<ICulvertMainParamsPage>()> Main;
    std::function<std::unique_ptr<ICulvertHoleParamsPage>()> Hole;
    std::function<std::unique_ptr<ICulvertPitchingParamsPage>()> Pitching;
};

// Installs the creators (empty ones uninstall) and returns those installed before.
TCulvertParamsPageCreators SetCulvertParamsPageCreators(TCulvertParamsPageCreators creators);
const TCulvertParamsPageCreators& CulvertParamsPageCreators();
