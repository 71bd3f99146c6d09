// The box construction base: the box rules and the check of a box variant.
#include "culverts/box/CulvertsCustomBoxCulvertConstruction.h"

#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "qfc/Exception.h"
#include "qfc/QfcConsts.h"

#include <algorithm>
#include <cmath>

double TCustomBoxCulvertConstruction::GetMaxFillHeightForHole(int32_t basisType, uint8_t roadKind,
                                                              double holeWidth, double) {
    return GetMaxFillHeight(basisType, roadKind, holeWidth);
}

THoleWidths TCustomBoxCulvertConstruction::GetHoleWidths(int32_t, int32_t, double, double, int32_t, uint8_t,
                                                         uint8_t) {
    throw EAbstractError();
}

THoleHeights TCustomBoxCulvertConstruction::GetHoleHeightsForWidth(int32_t, int32_t, double, double, double,
                                                                   int32_t) {
    throw EAbstractError();
}

THeadTypes TCustomBoxCulvertConstruction::GetHeadTypesForHole(int32_t holeCount, int32_t passing,
                                                              double holeWidth, double, double discharge,
                                                              int32_t soilType, bool inlet, uint8_t roadKind,
                                                              uint8_t kind) {
    return GetHeadTypes(holeCount, passing, holeWidth, discharge, soilType, inlet, roadKind, kind != 0);
}

TPitchings TCustomBoxCulvertConstruction::GetPitchingTypesForHole(int32_t, uint8_t, double, double, double,
                                                                  uint8_t) {
    throw EAbstractError();
}

bool TCustomBoxCulvertConstruction::CheckVariant(TCulvert* culvert, TCulvertVariant* variant,
                                                 QString& messages) {
    if (!culvert)
        throw Exception(culvertsmsg::BadObject());
    messages.clear();
    if (!variant)
        return true;
    auto* box = dynamic_cast<TCustomBoxCulvertVariant*>(variant);
    if (!box)
        throw Exception(culvertsmsg::BadObject());
    bool result = true;
    auto fail = [&](const QString& text) {
        if (!messages.isEmpty())
            messages += QLatin1Char('|');
        messages += text;
        result = false;
    };
    const int32_t passing = culvert->Passing();
    const double discharge = culvert->Expense();
    const uint8_t kind = box->SevereClimate() ? 1 : 0;

    if (GetMaxDischarge(passing) * box->HoleCount() < discharge)
        fail(culvertsmsg::DischargeTooLarge());

    bool basisFound = false;
    if (box->BasisType() >= 0 && box->BasisType() <= 6) {
        const TBasisTypes types = GetBasisTypes(passing, box->RoadKind(), box->FillHeight(), kind != 0);
        basisFound = std::find(types.begin(), types.end(), BasisTypeToStr(box->BasisType())) != types.end();
    }
    if (!basisFound)
        fail(culvertsmsg::BadBasisType());

    const THoleHeights heights = GetHoleHeightsForWidth(box->HoleCount(), passing, box->GetHoleWidth(),
                                                        discharge, box->FillHeight(), box->BasisType());
    if (std::none_of(heights.begin(), heights.end(),
                     [&](double h) { return std::fabs(h - box->HoleHeight()) <= 1e-5; }))
        fail(culvertsmsg::BadHoleSize());

    if (GetMaxHoleCount() < box->HoleCount())
        fail(culvertsmsg::BadHoleCount());

    auto headAllowed = [&](int32_t code, bool inlet) {
        if (code < 0 || code > 1)
            return false;
        const THeadTypes types =
            GetHeadTypesForHole(box->HoleCount(), passing, box->GetHoleWidth(), box->HoleHeight(), discharge,
                                culvert->GroundType(), inlet, box->RoadKind(), kind);
        return std::find(types.begin(), types.end(), HeadTypeToStr(code, false)) != types.end();
    };
    if (!headAllowed(box->InletHeadType(), true))
        fail(culvertsmsg::BadInletHead());
    if (!headAllowed(box->OutletHeadType(), false))
        fail(culvertsmsg::BadOutletHead());
    return result;
}
