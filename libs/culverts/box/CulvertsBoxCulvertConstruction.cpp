// The box culvert construction: its tables and the rules built on them.
#include "culverts/box/CulvertsBoxCulvertConstruction.h"

#include "culverts/box/BoxCapacityCheck.h"
#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/BoxCulvertParamsPages.h"
#include "culverts/box/CulvertsBoxCulvertConstruction2119.h"
#include "culverts/box/CulvertsBoxCulvertVariant.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "qfc/Exception.h"

#include <algorithm>
#include <cmath>

namespace {

// Serves both widths and discharges per hole in the comparisons below.
constexpr double WidthTolerance = 0.001;

// The position of a width is its column in every road table here, so a width added or moved must
// be added or moved in those tables too.
const std::vector<double> RoadWidths = {2.0, 2.5, 3.0, 4.0};
// This list starts with 1.5, so its indexes do not match the road ones: 2.0 is index 0 for a road
// and 1 for a railway.
const std::vector<double> RailwayWidths = {1.5, 2.0, 2.5, 3.0, 4.0};

// Largest discharge per hole: ordinary [flow regime][head type][width], northern road and railway
// [head type][width]. 0: the head type does not exist for the width.
constexpr double OrdinaryDischarge[2][2][4] = {
    {{11.8, 13.9, 22.1, 30.0}, {15.6, 18.8, 0, 0}},
    {{17.75, 22.2, 30.4, 40.5}, {20.8, 25.35, 0, 0}},
};
// The northern tables have no flow regime dimension, so the regime has to be checked by the
// callers that care about it.
constexpr double NorthernRoadDischarge[2][4] = {{10.4, 13.5, 22.5, 31.5}, {10.4, 13.5, 0, 0}};
constexpr double NorthernRailwayDischarge[2][5] = {{7.4, 10.4, 13.5, 22.5, 31.5}, {7.4, 10.4, 13.5, 0, 0}};

// Least fill height of a width.
constexpr double OrdinaryLeastFill[4] = {2.17, 2.2, 2.72, 2.78};
constexpr double NorthernRoadLeastFill[4] = {2.37, 2.4, 2.92, 2.98};
constexpr double NorthernRailwayLeastFill[5] = {2.4, 2.42, 2.45, 2.97, 3.03};

// Discharge per hole up to which riprap is offered.
constexpr double OrdinaryRiprap[4] = {4.0, 6.0, 7.0, 10.0};
constexpr double NorthernRoadRiprap[4] = {4.0, 5.1, 6.1, 8.1};
constexpr double NorthernRailwayRiprap[5] = {3.0, 4.0, 5.1, 6.1, 8.1};

// The index of a width in a list (within the tolerance), -1 when it is absent.
int32_t WidthIndex(const std::vector<double>& widths, double width) {
    // The listed widths stand at least 0.5 apart, so no more than one can match within the
    // tolerance.
    for (size_t i = 0; i < widths.size(); ++i)
        if (std::fabs(widths[i] - width) <= WidthTolerance)
            return int32_t(i);
    return -1;
}

} // namespace

QUuid TBoxCulvertConstruction::GetClassGUID() const {
    return boxguids::BoxCulvertConstruction;
}

std::unique_ptr<TCulvertVariant> TBoxCulvertConstruction::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TBoxCulvertVariant>(owner);
}

// Road kind 1 is the railway and any other value is a road. The lists live as long as the program,
// so the reference may be kept.
const std::vector<double>& TBoxCulvertConstruction::Widths(uint8_t roadKind) {
    return roadKind == 1 ? RailwayWidths : RoadWidths;
}

double TBoxCulvertConstruction::MaxDischargePerHole(int32_t passing, int32_t headType, int32_t widthIndex,
                                                    uint8_t roadKind, bool northern) {
    // The two kinds of refusal differ: -1 says that the arguments fall outside the tables, 0 that
    // the width has no such head type.
    if (headType < 0 || headType > 1 || widthIndex < 0)
        return -1;
    // The railway is tested first and has one table only, so neither the regime nor the northern
    // flag matters for it.
    if (roadKind == 1)
        return widthIndex < 5 ? NorthernRailwayDischarge[headType][widthIndex] : -1;
    if (widthIndex >= 4)
        return -1;
    if (northern)
        return NorthernRoadDischarge[headType][widthIndex];
    if (passing < 0 || passing > 1)
        return -1;
    // For example, regime 1, head type 0 and index 2 (3.0 m) give 30.4.
    return OrdinaryDischarge[passing][headType][widthIndex];
}

TBasisTypes TBoxCulvertConstruction::GetBasisTypes(int32_t, uint8_t, double, bool kind) {
    if (kind)
        return {BasisTypeToStr(6)};
    return {BasisTypeToStr(1), BasisTypeToStr(3)};
}

// These figures repeat the largest entries of the discharge tables and must follow a change there.
double TBoxCulvertConstruction::GetMaxDischargeForKind(int32_t, uint8_t roadKind, bool kind) {
    if (roadKind == 1 || kind)
        return 31.5;
    return 40.5;
}

TPassings TBoxCulvertConstruction::GetPassings() {
    return {PassingToStr(0), PassingToStr(1)};
}

double TBoxCulvertConstruction::GetMaxFillHeightForHole(int32_t, uint8_t, double, double) {
    return 20.0;
}

THoleWidths TBoxCulvertConstruction::GetHoleWidths(int32_t holeCount, int32_t passing, double discharge,
                                                   double fillHeight, int32_t basisType, uint8_t roadKind,
                                                   uint8_t kind) {
    // The fill height is compared by the precision set for elevations, not by WidthTolerance.
    const double fillTolerance = PrecisionTolerance(CulvertPrecisions().ElevPrec);
    const bool northern = kind != 0;
    // The ordinary build has road rows only; the northern build offers free flow only.
    const uint8_t road = northern ? roadKind : 0;
    // The northern build must be stopped here, because MaxDischargePerHole does not look at the
    // regime for it and would still return a capacity.
    if (northern ? passing != 0 : (passing < 0 || passing > 1))
        return {};
    const std::vector<double>& widths = Widths(road);
    // The choice must match that of widths, since one index runs through both.
    const double* leastFill = road == 1 ? NorthernRailwayLeastFill
                              : northern ? NorthernRoadLeastFill
                                         : OrdinaryLeastFill;
    const double q = discharge / holeCount;
    THoleWidths result;
    // Both head types are tried, as a width is usable if either carries q. In the ordinary build
    // at free flow, 30 through two holes is 15 per hole: the normal head gives 3.0 and 4.0, the
    // raised one adds 2.0 and 2.5, provided the fill and foundation conditions hold.
    for (int32_t head = 0; head < 2; ++head)
        for (size_t i = 0; i < widths.size(); ++i) {
            const double width = widths[i];
            // Exact comparison is enough, since both values come from the same list.
            if (std::find(result.begin(), result.end(), width) != result.end())
                continue;
            const double capacity = MaxDischargePerHole(passing, head, int32_t(i), road, northern);
            // Written as a negation so that a q that is not a number is refused as well. A table
            // entry of 0 refuses every q above 0.001.
            if (!(q <= capacity + WidthTolerance))
                continue;
            if (!(fillHeight >= leastFill[i] - fillTolerance))
                continue;
            if (basisType == 1 && width > 2.5 + WidthTolerance)
                continue;
            result.push_back(width);
        }
    // The second head type may add narrow widths after wide ones, so the order is restored here.
    std::sort(result.begin(), result.end());
    return result;
}

THoleHeights TBoxCulvertConstruction::GetHoleHeightsForWidth(int32_t, int32_t, double holeWidth, double, double,
                                                             int32_t) {
    return {holeWidth < 2.5 + WidthTolerance ? 2.0 : 2.5};
}

THeadTypes TBoxCulvertConstruction::GetHeadTypesForHole(int32_t holeCount, int32_t passing, double holeWidth,
                                                        double, double discharge, int32_t, bool inlet,
                                                        uint8_t roadKind, uint8_t kind) {
    const int32_t index = WidthIndex(Widths(roadKind), holeWidth);
    if (index < 0) {
        if (roadKind == 1)
            throw Exception(boxmsg::BadHoleWidth());
        return {};
    }
    const bool northern = kind != 0;
    // Both calls share the regime, index and build, so normal is negative exactly when raised is,
    // and one test covers the two.
    const double normal = MaxDischargePerHole(passing, 0, index, roadKind, northern);
    const double raised = MaxDischargePerHole(passing, 1, index, roadKind, northern);
    // A flow regime without a row of the ordinary table offers no head.
    if (normal < 0)
        return {};
    const double q = discharge / holeCount;
    THeadTypes result;
    // An outlet gets the normal head whatever the discharge. For an ordinary 2.0 m inlet at free
    // flow, a q of 11 offers both heads, 12 only the raised one and 16 none.
    if (!inlet || q < normal + WidthTolerance)
        result.push_back(HeadTypeToStr(0, false));
    // The entries of 0 for the wide holes keep the raised head out for them unless q is below
    // 0.001.
    if (inlet && q < raised + WidthTolerance)
        result.push_back(HeadTypeToStr(1, false));
    return result;
}

TPitchings TBoxCulvertConstruction::GetPitchingTypesForHole(int32_t holeCount, uint8_t roadKind, double holeWidth,
                                                            double, double discharge, uint8_t kind) {
    const int32_t index = WidthIndex(Widths(roadKind), holeWidth);
    if (index < 0)
        throw Exception(culvertsmsg::BadHoleSize());
    // The index was found in the list of the same road kind, so it fits the table chosen here.
    const double limit = roadKind == 1 ? NorthernRailwayRiprap[index]
                         : kind != 0   ? NorthernRoadRiprap[index]
                                       : OrdinaryRiprap[index];
    const double q = discharge / holeCount;
    TPitchings result;
    // These four types are offered at any discharge; only type 3 depends on q.
    for (int32_t type = -1; type <= 2; ++type)
        result.push_back(PitchingTypeToStr(type));
    // For an ordinary 2.5 m hole the limit is 6.0, so a q of 6.0 still offers type 3 and 6.1 does
    // not.
    if (limit >= q - WidthTolerance)
        result.push_back(PitchingTypeToStr(3));
    return result;
}

bool TBoxCulvertConstruction::CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) {
    // Runs first, so its result and messages stand even when the discharge cannot be checked
    // below.
    const bool inherited = TCustomBoxCulvertConstruction::CheckVariant(culvert, variant, messages);
    if (!variant)
        return inherited;
    auto* box = dynamic_cast<TCustomBoxCulvertVariant*>(variant);
    const int32_t passing = culvert->Passing();
    const int32_t head = box->InletHeadType();
    // Without a table row there is nothing to compare, so the inherited result goes back
    // unchanged. After this test and that of the index, the capacity cannot be -1, though it can
    // be 0 for a head type the width lacks.
    if (passing < 0 || passing > 1 || head < 0 || head > 1)
        return inherited;
    const int32_t index = WidthIndex(Widths(box->RoadKind()), box->GetHoleWidth());
    if (index < 0)
        return inherited;
    const double capacity = MaxDischargePerHole(passing, head, index, box->RoadKind(), box->SevereClimate());
    return boxconstruction::CheckHoleCapacity(*culvert, *box, capacity, messages, inherited);
}

ICulvertParamsPage* TBoxCulvertConstruction::GetParamsFrame(int32_t index) {
    ICulvertParamsPage* page = TCustomBoxCulvertConstruction::GetParamsFrame(index);
    // The handler holds this, so the page must not fire it once the construction is gone. Asking
    // for page 0 again sets the same handler anew.
    if (index == 0)
        if (auto* main = dynamic_cast<IBoxMainParamsPage*>(page))
            main->OnConditionsChange = [this](ICulvertParamsPage* sender) { ConditionsChanged(sender); };
    return page;
}

void TBoxCulvertConstruction::ConditionsChanged(ICulvertParamsPage* sender) {
    auto* main = dynamic_cast<IBoxMainParamsPage*>(sender);
    if (!main)
        return;
    const int32_t kind = main->GetKind();
    // A page that does not exist yet is a null pointer, which the cast leaves null, so it is
    // passed over. The same holds for the pages below.
    if (auto* hole = dynamic_cast<IBoxHoleParamsPage*>(FHoleFrame))
        hole->SetCulvertKind(uint8_t(kind));
    if (auto* pitching = dynamic_cast<IBoxPitchingParamsPage*>(FPitchingFrame))
        pitching->SetCulvertKind(uint8_t(kind));
    // Outside a reconstruction the head page is not told of the change.
    if (auto* head = dynamic_cast<IBoxHeadParamsPage*>(FHeadPage); head && IsReconstructionDesign())
        head->SetSevereClimate(kind != 0);
}

void RegisterBoxCulvertConstructions() {
    RegisterCulvertConstruction(boxguids::BoxCulvertConstruction,
                                [](const QUuid&) { return std::make_unique<TBoxCulvertConstruction>(); });
    RegisterCulvertConstruction(boxguids::BoxCulvertConstruction2119,
                                [](const QUuid&) { return std::make_unique<TBoxCulvertConstruction2119>(); });
}

// Takes out the same two classes that the registration puts in, so a class added to one function
// needs its line in the other.
void UnregisterBoxCulvertConstructions() {
    UnregisterCulvertConstruction(boxguids::BoxCulvertConstruction);
    UnregisterCulvertConstruction(boxguids::BoxCulvertConstruction2119);
}
