// What the parameter pages ask of the program around them. The program installs the services and tests
// answer them; a page that finds a service missing does without it.
//
// - The point pick: a page asks the working window for a point on the road cross-section. The request
//   answers the cross-section layer the page may draw its own lines into while the pick runs (null when
//   no pick can run: then no answer ever comes); later the answer arrives once, a point (offset from the
//   axis and level, in drawing units) or none for a cancel.
// - The current culvert: the culvert whose variant is being edited, to which a page adds a temporary
//   variant of its own for a moment.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <functional>
#include <optional>

class TCrsSectionLayer;
class TCulvert;

class ICulvertPagesPointPick {
public:
    using TAnswer = std::function<void(const std::optional<TCadPos>& point)>;

    virtual ~ICulvertPagesPointPick() = default;
    virtual TCrsSectionLayer* RequestPointPick(TAnswer answer) = 0;
};

class ICulvertPagesCurrentCulvert {
public:
    virtual ~ICulvertPagesCurrentCulvert() = default;
    // Null when no culvert is current.
    virtual TCulvert* CurrentCulvert() const = 0;
};

// Install a service (null: none) and answer the one installed before; not owned.
ICulvertPagesPointPick* SetCulvertPagesPointPick(ICulvertPagesPointPick* service);
ICulvertPagesPointPick* CulvertPagesPointPick();
ICulvertPagesCurrentCulvert* SetCulvertPagesCurrentCulvert(ICulvertPagesCurrentCulvert* service);
ICulvertPagesCurrentCulvert* CulvertPagesCurrentCulvert();
