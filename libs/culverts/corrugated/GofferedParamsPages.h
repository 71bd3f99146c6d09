// The main parameter page of corrugated variants as the constructions see it: the common main page with
// the construction kind ("Тип строительства:", 0 ordinary conditions, 1 northern design). The page
// itself is a widget of the family's UI library; the constructions only know this interface.
#pragma once

#include "culverts/model/CulvertsParamsPages.h"

#include <cstdint>

class IGofferedMainParamsPage : public virtual ICulvertMainParamsPage {
public:
    // Fired when the kind changes, by the user or through SetKind.
    TPageEvent OnKindChanged;

    // 0 ordinary conditions, 1 northern design.
    virtual int32_t GetKind() = 0;
    virtual void SetKind(int32_t value) = 0;
};
