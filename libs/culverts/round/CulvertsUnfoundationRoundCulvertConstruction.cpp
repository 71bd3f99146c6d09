// The construction of the round pipe without foundation: its table and what it offers the pages and the
// culvert check.
#include "culverts/round/CulvertsUnfoundationRoundCulvertConstruction.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/round/CulvertsUnfoundationRoundCulvertVariant.h"
#include "culverts/round/RoundCulvertConstructionPages.h"
#include "culverts/round/RoundCulvertGuids.h"
#include "qfc/Exception.h"

#include <cmath>

int32_t TUnfoundationRoundCulvertConstruction::DiameterRow(double diameter) {
    // The table's diameters lie 0.25 m apart, so at most one row can match. Callers treat -1
    // differently: CheckVariant skips its capacity test, while GetMaxFillHeight throws.
    for (int32_t i = 0; i < DiameterCount; ++i)
        if (std::fabs(Diameters[i] - diameter) < 0.001)
            return i;
    return -1;
}

QUuid TUnfoundationRoundCulvertConstruction::GetClassGUID() const {
    return roundguids::UnfoundationRoundCulvertConstruction;
}

TPitchings TUnfoundationRoundCulvertConstruction::GetPitchingTypes(int32_t holeCount, uint8_t,
                                                                   double holeHeight, double discharge,
                                                                   bool) {
    if (holeHeight <= 0.75 + 0.001)
        return {PitchingTypeToStr(-1)};
    TPitchings names = {PitchingTypeToStr(-1), PitchingTypeToStr(0), PitchingTypeToStr(1)};
    const double perLine = discharge / holeCount;
    // Heights up to 0.75 m have returned above, so the search starts at the 1.0 m row. The limit
    // itself has no tolerance: a 1.25 m pipe gets rock fill at 3.4 m³/s per line but not at 3.41.
    // A height that matches no row keeps the three names already listed.
    for (int32_t i = 2; i < DiameterCount; ++i)
        if (std::fabs(holeHeight - Diameters[i]) <= 0.001) {
            if (perLine <= RockFillLimits[i])
                names.push_back(PitchingTypeToStr(3));
            break;
        }
    return names;
}

bool TUnfoundationRoundCulvertConstruction::CheckVariant(TCulvert* culvert, TCulvertVariant* variant,
                                                         QString& messages) {
    // The inherited verdict is kept: the code below can turn it to false but never back to true.
    // Without a variant there is no diameter or head to test, so the verdict is returned as it
    // came.
    bool result = TReconstructingCulvertConstruction::CheckVariant(culvert, variant, messages);
    if (!variant)
        return result;
    const int32_t row = DiameterRow(variant->HoleHeight());
    if (row < 0)
        return result;
    const double capacity = Capacities[row][variant->InletHeadType() == 0 ? 0 : 1];
    // The whole discharge is compared, not a share per line, which fits a construction limited to
    // one line. For a 1.0 m pipe carrying 2.0 m³/s, a type 0 inlet head fails (2.0 > 1.701) and a
    // raised one passes (3.5).
    if (culvert->Expense() > capacity + 0.001) {
        roundconstruction::AddMessageOnce(messages, culvertsmsg::DischargeTooLarge());
        result = false;
    }
    return result;
}

std::unique_ptr<TCulvertVariant> TUnfoundationRoundCulvertConstruction::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TUnfoundationRoundCulvertVariant>(owner);
}

double TUnfoundationRoundCulvertConstruction::GetMaxFillHeight(int32_t, uint8_t, double holeHeight) {
    // FindLinkRecord caps its fill with this value, so a diameter outside the table stops that
    // lookup here, before a library table is read.
    const int32_t row = DiameterRow(holeHeight);
    if (row < 0)
        throw Exception(culvertsmsg::BadDiameter());
    return MaxFills[row];
}

THoleHeights TUnfoundationRoundCulvertConstruction::GetHoleHeights(int32_t holeCount, int32_t, double expense,
                                                                   double fillHeight, int32_t, uint8_t,
                                                                   bool) {
    THoleHeights heights;
    // Keeps the division below from a zero or negative count; the caller gets an empty list.
    if (holeCount < 1)
        return heights;
    const double perLine = expense / holeCount;
    // At 3.0 m³/s on one line under 1.2 m of fill, 0.5 and 0.75 m fail on discharge, 1.0 m passes,
    // and 1.25 and 1.5 m fail on their least fill, so the list is {1.0}. The permissible fill is
    // not tested here.
    for (int32_t i = 0; i < DiameterCount; ++i)
        if (perLine <= MaxDischarges[i] + 0.001 && fillHeight >= MinFills[i] - 0.001)
            heights.push_back(Diameters[i]);
    return heights;
}

TBasisTypes TUnfoundationRoundCulvertConstruction::GetBasisTypes(int32_t, uint8_t, double, bool) {
    return {BasisTypeToStr(0)};
}

THeadTypes TUnfoundationRoundCulvertConstruction::GetHeadTypes(int32_t holeCount, int32_t, double holeHeight,
                                                               double expense, int32_t, bool isInlet, uint8_t,
                                                               bool) {
    THeadTypes names;
    // The order of the conditions matters: a small pipe or an outlet is accepted before the
    // capacity is worked out. A 1.0 m inlet at 2.0 m³/s exceeds 1.7 and is left with the raised
    // head alone.
    if (holeHeight < 1.0 - PrecisionTolerance(CulvertPrecisions().DistPrec) || !isInlet ||
        expense / holeCount <= GetHeadCapacity(0, holeHeight))
        names.push_back(HeadTypeToStr(0, false));
    if (holeHeight >= 1.0)
        names.push_back(HeadTypeToStr(1, false));
    return names;
}

double TUnfoundationRoundCulvertConstruction::GetMaxDischargeForKind(int32_t, uint8_t, bool) {
    // Equals the last entry of MaxDischarges, so the two have to change together.
    return 8.5;
}

TPassings TUnfoundationRoundCulvertConstruction::GetPassings() {
    return {PassingToStr(0)};
}

ICulvertParamsPage* TUnfoundationRoundCulvertConstruction::GetParamsFrame(int32_t index) {
    return roundconstruction::FixMainPageRoadKind(TReconstructingCulvertConstruction::GetParamsFrame(index),
                                                  index, 0);
}

double TUnfoundationRoundCulvertConstruction::GetHeadCapacity(int32_t headType, double diameter) const {
    // Starting on the last row makes it the fallback, which is why the loop stops one short of it.
    // Unlike DiameterRow, this gives no sign that a diameter was not found.
    int32_t row = DiameterCount - 1;
    for (int32_t i = 0; i < DiameterCount - 1; ++i)
        if (std::fabs(diameter - Diameters[i]) <= 0.001) {
            row = i;
            break;
        }
    return Capacities[row][headType == 0 ? 0 : 1];
}

void RegisterUnfoundationRoundCulvertConstruction() {
    // The factory ignores the GUID passed to it, being registered under a single one; Unregister
    // must name the same GUID.
    RegisterCulvertConstruction(roundguids::UnfoundationRoundCulvertConstruction,
                                [](const QUuid&) -> std::unique_ptr<TCulvertConstruction> {
                                    return std::make_unique<TUnfoundationRoundCulvertConstruction>();
                                });
}

void UnregisterUnfoundationRoundCulvertConstruction() {
    UnregisterCulvertConstruction(roundguids::UnfoundationRoundCulvertConstruction);
}
