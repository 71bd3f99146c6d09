// What a main parameter page of corrugated variants adds to the common main page, as the constructions
// see it: the construction kind ("Тип строительства:", 0 ordinary conditions, 1 northern design). The
// page itself is a widget of the family's UI library that implements both this interface and the
// common main page's; the constructions reach this one by a cast from the page they hold.
#pragma once

#include "culverts/model/CulvertsParamsPages.h"

#include <cstdint>

class IGofferedMainParamsPage {
public:
    virtual ~IGofferedMainParamsPage() = default;

    // Fired when the kind changes, by the user or through SetKind, with the page as sender.
    ICulvertParamsPage::TPageEvent OnKindChanged;

    // 0 ordinary conditions, 1 northern design.
    virtual int32_t GetKind() = 0;
    virtual void SetKind(int32_t value) = 0;
};
