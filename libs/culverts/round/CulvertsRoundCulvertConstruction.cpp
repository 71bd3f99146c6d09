// The standard round pipe construction: its tables and what it offers the pages and the culvert check.
#include "culverts/round/CulvertsRoundCulvertConstruction.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/round/CulvertsLongLengthRoundCulvertConstruction.h"
#include "culverts/round/CulvertsRoundCulvertVariant.h"
#include "culverts/round/CulvertsUnfoundationRoundCulvertConstruction.h"
#include "culverts/round/RoundCulvertConstructionPages.h"
#include "culverts/round/RoundCulvertGuids.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>

// The identifier chosen here is all this constructor sets, and it is what separates the varieties:
// IsRail() and Is2175() compare GetClassGUID() with the same constants, and the limits and lists
// below branch on their answers.
TRoundCulvertConstruction::TRoundCulvertConstruction(bool railFlag)
    : FGuid(railFlag ? roundguids::RoundCulvertConstructionRailway : roundguids::RoundCulvertConstruction) {}

// Stores the given identifier unchecked. The unnamed int carries no value and serves only to mark
// this overload; Create2175() passes 0.
TRoundCulvertConstruction::TRoundCulvertConstruction(const QUuid& guid, int) : FGuid(guid) {}

std::unique_ptr<TRoundCulvertConstruction> TRoundCulvertConstruction::Create2175() {
    return std::unique_ptr<TRoundCulvertConstruction>(
        new TRoundCulvertConstruction(roundguids::RoundCulvertConstruction2175, 0));
}

// An identifier other than the 2175 and railway ones yields the standard construction, which then
// carries the standard identifier and not the one passed in. Nothing is rejected here.
std::unique_ptr<TRoundCulvertConstruction> TRoundCulvertConstruction::CreateForGUID(const QUuid& guid) {
    if (guid == roundguids::RoundCulvertConstruction2175)
        return Create2175();
    return std::make_unique<TRoundCulvertConstruction>(guid == roundguids::RoundCulvertConstructionRailway);
}

bool TRoundCulvertConstruction::IsRail() const {
    return GetClassGUID() == roundguids::RoundCulvertConstructionRailway;
}

bool TRoundCulvertConstruction::Is2175() const {
    return GetClassGUID() == roundguids::RoundCulvertConstruction2175;
}

// Returns the row shared by all the per-diameter tables, or -1 when no diameter lies within the
// tolerance, bounds included. Callers must test for -1 before indexing. The search runs from the
// last row down, so if two rows matched, the later one would win.
int32_t TRoundCulvertConstruction::DiameterRow(double diameter, double tolerance) {
    for (int32_t i = DiameterCount - 1; i >= 0; --i)
        if (std::fabs(Diameters[i] - diameter) <= tolerance)
            return i;
    return -1;
}

// The diameter is checked first, so an unknown one throws even when the head type is also out of
// range; a bad head type alone gives 0.
double TRoundCulvertConstruction::GetMaxHeadCapacity(int32_t headType, double diameter) const {
    const int32_t row = DiameterRow(diameter, 0.001);
    if (row < 0)
        throw Exception(culvertsmsg::BadDiameter());
    if (headType < 0 || headType > 1)
        return 0;
    const double* capacity = Capacities[row][headType];
    // The three columns are the passing modes 0 to 2, so the result is the best capacity over all
    // modes, not the one for the culvert's current mode.
    return std::max({capacity[0], capacity[1], capacity[2]});
}

TPitchings TRoundCulvertConstruction::GetPitchingTypes(int32_t holeCount, uint8_t, double holeHeight,
                                                       double discharge, bool) {
    const int32_t row = DiameterRow(holeHeight, 0.001);
    if (row < 0)
        throw Exception(culvertsmsg::BadHoleSize());
    TPitchings names = {PitchingTypeToStr(-1), PitchingTypeToStr(0), PitchingTypeToStr(1)};
    // The limit applies to one line of pipes: a discharge of 6 over 3 lines is compared as 2. Type
    // 3 joins the list while that share does not exceed the row's limit, with 0.001 of slack.
    const double perLine = discharge / holeCount;
    if (CompareValue(RockFillLimits[row], perLine, 0.001) >= 0)
        names.push_back(PitchingTypeToStr(3));
    return names;
}

// The inherited check runs first and its verdict is kept: this method can turn it to false but
// never back to true.
bool TRoundCulvertConstruction::CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) {
    bool result = TReconstructingCulvertConstruction::CheckVariant(culvert, variant, messages);
    if (!variant)
        return result;
    const int32_t row = DiameterRow(variant->HoleHeight(), 0.001);
    const int32_t head = variant->InletHeadType();
    const int32_t passing = culvert->Passing();
    // These values index the capacity table and divide the discharge, so when one is out of range
    // the capacity test is skipped and the inherited result stands.
    if (row < 0 || head < 0 || head > 1 || passing < 0 || passing > 2 || variant->HoleCount() < 1)
        return result;
    if (culvert->Expense() / variant->HoleCount() > Capacities[row][head][passing]) {
        roundconstruction::AddMessageOnce(messages, culvertsmsg::DischargeTooLarge());
        result = false;
    }
    return result;
}

std::unique_ptr<TCulvertVariant> TRoundCulvertConstruction::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TRoundCulvertVariant>(owner);
}

// An unknown diameter throws, while a basis type without a table column gives 0. The diameter is
// matched within the distance precision in force, not the fixed 0.001 used elsewhere.
double TRoundCulvertConstruction::GetMaxFillHeight(int32_t basisType, uint8_t, double holeHeight) {
    const int32_t row = DiameterRow(holeHeight, PrecisionTolerance(CulvertPrecisions().DistPrec));
    if (row < 0)
        throw Exception(culvertsmsg::BadDiameter());
    // The railway table has no column for basis type 0, so types 1 to 3 map to columns 0 to 2; the
    // other two tables are indexed by the type directly.
    if (IsRail())
        return basisType >= 1 && basisType <= 3 ? RailFills[row][basisType - 1] : 0;
    if (basisType < 0 || basisType > 3)
        return 0;
    return Is2175() ? Fills2175[row][basisType] : NormalFills[row][basisType];
}

THoleHeights TRoundCulvertConstruction::GetHoleHeights(int32_t holeCount, int32_t passing, double expense,
                                                       double fillHeight, int32_t basisType, uint8_t, bool) {
    THoleHeights heights;
    if (holeCount < 1 || passing < 0 || passing > 2)
        return heights;
    const double perLine = expense / holeCount;
    const double coverTolerance = PrecisionTolerance(CulvertPrecisions().ElevPrec);
    // A diameter may suit both head types; this flag keeps it from being listed twice.
    bool taken[DiameterCount] = {};
    // A diameter qualifies when either head type carries one line's discharge in this passing
    // mode, the fill is at least as high as the pipe's outer diameter, and, from 2.0 upwards, the
    // basis type is not 0.
    for (int32_t i = 0; i < DiameterCount; ++i)
        for (int32_t head = 0; head <= 1; ++head)
            if (CompareValue(perLine, Capacities[i][head][passing], 0.001) <= 0 &&
                CompareValue(fillHeight, OuterDiameters[i], coverTolerance) >= 0 && !taken[i] &&
                (Diameters[i] < 2.0 || basisType > 0)) {
                taken[i] = true;
                heights.push_back(Diameters[i]);
            }
    std::sort(heights.begin(), heights.end());
    return heights;
}

// Railway pipes are not offered basis type 0, in step with GetMaxFillHeight(), which returns 0 for
// it.
TBasisTypes TRoundCulvertConstruction::GetBasisTypes(int32_t, uint8_t, double, bool) {
    if (IsRail())
        return {BasisTypeToStr(1), BasisTypeToStr(3)};
    return {BasisTypeToStr(0), BasisTypeToStr(1), BasisTypeToStr(3)};
}

// Head type 0 is offered only for a single line that is not under a railway, and at the inlet only
// while its best capacity covers the discharge. The row test must stay before
// GetMaxHeadCapacity(), which throws on an unknown diameter.
THeadTypes TRoundCulvertConstruction::GetHeadTypes(int32_t holeCount, int32_t, double holeHeight,
                                                   double expense, int32_t, bool isInlet, uint8_t, bool) {
    // A size the table lacks (none chosen yet) sets no limit on the inlet: the culvert check reports the
    // size itself.
    const bool raisedOnly = IsRail() || holeCount != 1 ||
                            (isInlet && DiameterRow(holeHeight, 0.001) >= 0 &&
                             expense / holeCount > GetMaxHeadCapacity(0, holeHeight));
    if (raisedOnly)
        return {HeadTypeToStr(1, false)};
    return {HeadTypeToStr(0, false), HeadTypeToStr(1, false)};
}

double TRoundCulvertConstruction::GetMaxDischargeForKind(int32_t passing, uint8_t, bool) {
    if (passing < 0 || passing > 2)
        return 0;
    double largest = 0;
    for (int32_t i = 0; i < DiameterCount; ++i)
        for (int32_t head = 0; head <= 1; ++head)
            largest = std::max(largest, Capacities[i][head][passing]);
    // The largest single capacity in this passing mode, over all diameters and both head types, is
    // tripled: 5 would give 15.
    return 3 * largest;
}

ICulvertParamsPage* TRoundCulvertConstruction::GetParamsFrame(int32_t index) {
    return roundconstruction::FixMainPageRoadKind(TReconstructingCulvertConstruction::GetParamsFrame(index),
                                                  index, IsRail() ? 1 : 0);
}

// One factory serves all three identifiers, since CreateForGUID() picks the variety from the
// identifier it receives.
void RegisterRoundCulvertConstructions() {
    for (const QUuid& guid :
         {roundguids::RoundCulvertConstruction, roundguids::RoundCulvertConstructionRailway,
          roundguids::RoundCulvertConstruction2175})
        RegisterCulvertConstruction(guid, [](const QUuid& g) -> std::unique_ptr<TCulvertConstruction> {
            return TRoundCulvertConstruction::CreateForGUID(g);
        });
    RegisterUnfoundationRoundCulvertConstruction();
    RegisterLongLengthRoundCulvertConstructions();
}

// Mirrors the registration: an identifier added to that list must be added here too, or its
// factory stays registered.
void UnregisterRoundCulvertConstructions() {
    for (const QUuid& guid :
         {roundguids::RoundCulvertConstruction, roundguids::RoundCulvertConstructionRailway,
          roundguids::RoundCulvertConstruction2175})
        UnregisterCulvertConstruction(guid);
    UnregisterUnfoundationRoundCulvertConstruction();
    UnregisterLongLengthRoundCulvertConstructions();
}
