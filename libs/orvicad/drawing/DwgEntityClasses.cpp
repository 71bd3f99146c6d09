// The entity classes of the drawing model by their type codes.
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgClothoid.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPoint.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgShape.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/drawing/DwgText.h"

namespace {
// The explicit conversion makes the lambda return the base pointer rather than a pointer to T. T
// needs a default constructor and TEntity as a base.
template <typename T> TEntityFactory Factory() {
    return [] { return std::unique_ptr<TEntity>(std::make_unique<T>()); };
}
} // namespace

// Each code has to agree with the GetTypeCode of the class it creates, as 4 does for the circle
// and 8 for the clothoid. An unknown code gives an empty factory, so test the result before
// calling it.
TEntityFactory StandardEntityFactory(int32_t typeCode) {
    switch (typeCode) {
    case 1:
        return Factory<TDwgLine>();
    case 2:
        return Factory<TDwgPoint>();
    case 3:
        return Factory<TDwgPolyLine>();
    case 4:
        return Factory<TDwgCircle>();
    case 5:
        return Factory<TDwgText>();
    case 6:
        return Factory<TDwgShape>();
    case 7:
        return Factory<TDwgArc>();
    case 8:
        return Factory<TDwgClothoid>();
    case 9:
        return Factory<TDwgInsBlock>();
    case 10:
        return Factory<TDwgSolid>();
    default:
        return {};
    }
}
