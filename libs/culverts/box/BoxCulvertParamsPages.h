// The box constructions' parameter pages as the model sees them: what the box pages add to the common
// page interfaces (culverts/model/CulvertsParamsPages.h). The pages are widgets of culverts_box_ui, which
// registers them as the box constructions' own pages (CulvertsFamilyDialogs.h).
#pragma once

#include "culverts/model/CulvertsParamsPages.h"

#include <cstdint>

// The box hole page: the hole width before the height, and the build it offers its lists for.
class IBoxHoleParamsPage : public virtual ICulvertParamsPage {
public:
    // Fired after the width changes.
    TPageEvent OnHoleWidthChange;
    // Metres; 0 while no width is chosen.
    virtual double GetHoleWidth() = 0;
    // The build (0 ordinary, 1 northern): refills the foundation types and what follows them.
    virtual void SetCulvertKind(uint8_t value) = 0;
};

// The box pitching page: the hole width and the build its lists are offered for.
class IBoxPitchingParamsPage : public virtual ICulvertParamsPage {
public:
    virtual void SetHoleWidth(double value) = 0;
    virtual void SetCulvertKind(uint8_t value) = 0;
};

// The box head-dismantling page.
class IBoxHeadParamsPage : public virtual ICulvertParamsPage {
public:
    virtual void SetHoleWidth(double value) = 0;
    virtual void SetSevereClimate(bool value) = 0;
};

// The box culvert's main page: the conditions (0 "Нормальные и суровые", 1 "Особо суровые").
class IBoxMainParamsPage : public virtual ICulvertParamsPage {
public:
    TPageEvent OnConditionsChange;
    virtual int32_t GetKind() = 0;
};
