// The two parameter pages of a steep-slope construction as its model sees them: the main page, which
// adds the foundation type and the pipe size to the common main page, and the chute and dampener page,
// whose lists follow the main page's foundation type, fill height and pipe size. The pages are widgets
// of culverts_steep_ui, which registers them as the construction classes' own pages
// (CulvertsFamilyDialogs.h); the construction only knows these interfaces.
#pragma once

#include "culverts/model/CulvertsParamsPages.h"

#include <cstdint>

// The main page: also an ICulvertMainParamsPage (fill height, road kind).
class ICulvertDeclivityMainParamsPage : public virtual ICulvertParamsPage {
public:
    // Fired when the pipe size changes, and when the foundation type changes.
    TPageEvent OnHoleHeightChange;
    TPageEvent OnBasisTypeChange;

    // -1 while no foundation type is chosen.
    virtual int32_t GetBasisType() = 0;
    // Metres; 0 while no size is chosen.
    virtual double GetHoleHeight() = 0;
};

// The chute and dampener page.
class ICulvertDeclivityHoleParamsPage : public virtual ICulvertParamsPage {
public:
    // Each stores its value and refills the lists that depend on it.
    virtual void SetBasisType(int32_t value) = 0;
    virtual void SetFillHeight(double value) = 0;
    virtual void SetHoleHeight(double value) = 0;
};
