/*
 * A scope guard that notes the entity count at construction and, on a normal exit, has the numbers
 * between the first entity and that count cleared.
 */
#include "culverts/box179/Box179BaseNumbers.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"

#include <algorithm>

box179sheet::TBaseNumbers::TBaseNumbers(TDwgMaker& maker, int32_t first)
    : FMaker(maker), FFirst(first), FOwn(maker.Block ? maker.Block->Entities().Count() : 0),
      FExceptions(std::uncaught_exceptions()) {}

box179sheet::TBaseNumbers::~TBaseNumbers() {
    // A different count means the scope is being left by a new exception, so the clearing is
    // skipped.
    if (std::uncaught_exceptions() == FExceptions)
        culvertsheet::ClearDimensionNumbers(FMaker, FFirst, FOwn);
}
