// The box culvert construction of series 2119: its tables and the rules built on them.
#include "culverts/box/CulvertsBoxCulvertConstruction2119.h"

#include "culverts/box/BoxCapacityCheck.h"
#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/CulvertsBoxCulvertVariant2119.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "qfc/Exception.h"

#include <algorithm>
#include <cmath>

namespace {

// Applied to widths and to discharges per hole alike.
constexpr double WidthTolerance = 0.001;

// The order fixes the columns of the three tables below, and WidthIndex returns positions in it.
const std::vector<double> HoleWidths = {2.0, 2.5, 3.0, 4.0};
// Largest discharge per hole [flow regime][head type][width]; 0: the head type does not exist for the
// width. The ordinary box's table but for the raised semi-pressure head of 2.0 m.
constexpr double Discharge[2][2][4] = {
    {{11.8, 13.9, 22.1, 30.0}, {15.6, 18.8, 0, 0}},
    {{17.75, 22.2, 30.4, 40.5}, {20.2, 25.35, 0, 0}},
};
// The least fill height per width, in the order of HoleWidths.
constexpr double LeastFill[4] = {2.17, 2.2, 2.72, 2.78};
// Discharge per hole up to which rock fill is offered.
constexpr double RockFill[4] = {1.7, 2.1, 2.6, 3.5};

} // namespace

QUuid TBoxCulvertConstruction2119::GetClassGUID() const {
    return boxguids::BoxCulvertConstruction2119;
}

std::unique_ptr<TCulvertVariant> TBoxCulvertConstruction2119::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TBoxCulvertVariant2119>(owner);
}

const std::vector<double>& TBoxCulvertConstruction2119::Widths() {
    return HoleWidths;
}

// Takes the first width within the tolerance. The -1 for an unknown width must be handled before a
// table is indexed; MaxDischargePerHole accepts it and gives -1 in turn.
int32_t TBoxCulvertConstruction2119::WidthIndex(double width) {
    for (size_t i = 0; i < HoleWidths.size(); ++i)
        if (std::fabs(HoleWidths[i] - width) <= WidthTolerance)
            return int32_t(i);
    return -1;
}

double TBoxCulvertConstruction2119::MaxDischargePerHole(int32_t passing, int32_t headType, int32_t widthIndex) {
    // Every index is checked, so callers may pass unchecked values: -1 means no such row or
    // column, while 0 is a table entry for a head type the width does not have.
    if (passing < 0 || passing > 1 || headType < 0 || headType > 1 || widthIndex < 0 || widthIndex > 3)
        return -1;
    return Discharge[passing][headType][widthIndex];
}

// The same two foundations are offered whatever the regime, road kind, fill height or build.
TBasisTypes TBoxCulvertConstruction2119::GetBasisTypes(int32_t, uint8_t, double, bool) {
    return {BasisTypeToStr(1), BasisTypeToStr(3)};
}

double TBoxCulvertConstruction2119::GetMaxDischargeForKind(int32_t, uint8_t, bool) {
    // Repeats the largest entry of Discharge and has to change with it.
    return 40.5;
}

TPassings TBoxCulvertConstruction2119::GetPassings() {
    return {PassingToStr(0), PassingToStr(1)};
}

double TBoxCulvertConstruction2119::GetMaxFillHeightForHole(int32_t, uint8_t, double, double) {
    return 20.0;
}

THoleWidths TBoxCulvertConstruction2119::GetHoleWidths(int32_t holeCount, int32_t passing, double discharge,
                                                       double fillHeight, int32_t basisType, uint8_t, uint8_t) {
    // The table has rows for free flow and semi-pressure only.
    if (passing < 0 || passing > 1)
        return {};
    const double fillTolerance = PrecisionTolerance(CulvertPrecisions().ElevPrec);
    // For example, 40 through two holes is 20 per hole. At semi-pressure the normal head carries
    // it through 2.5, 3.0 and 4.0, and the raised head, with 20.2, adds 2.0. With enough fill all
    // four are offered, or only 2.0 and 2.5 on a type 1 foundation.
    const double q = discharge / holeCount;
    THoleWidths result;
    for (int32_t head = 0; head < 2; ++head)
        for (size_t i = 0; i < HoleWidths.size(); ++i) {
            const double width = HoleWidths[i];
            // A width that the normal head already carries is not added again for the raised one.
            if (std::find(result.begin(), result.end(), width) != result.end())
                continue;
            // The negated form also refuses a q that is not a number.
            if (!(q <= Discharge[passing][head][i] + WidthTolerance))
                continue;
            if (!(fillHeight >= LeastFill[i] - fillTolerance))
                continue;
            if (basisType == 1 && width > 2.5 + WidthTolerance)
                continue;
            result.push_back(width);
        }
    // Needed because the raised head may add 2.0 after wider holes.
    std::sort(result.begin(), result.end());
    return result;
}

THoleHeights TBoxCulvertConstruction2119::GetHoleHeightsForWidth(int32_t, int32_t, double holeWidth, double,
                                                                 double, int32_t) {
    return {holeWidth < 2.5 + WidthTolerance ? 2.0 : 2.5};
}

THeadTypes TBoxCulvertConstruction2119::GetHeadTypesForHole(int32_t holeCount, int32_t passing, double holeWidth,
                                                            double, double discharge, int32_t, bool inlet, uint8_t,
                                                            uint8_t) {
    const int32_t index = WidthIndex(holeWidth);
    // The width is tested before the regime, so an unknown width raises the message even when the
    // regime is unknown too.
    if (index < 0)
        throw Exception(boxmsg::BadPipeDiameter());
    // Discharge is indexed directly below, so the regime must be within the table here.
    if (passing < 0 || passing > 1)
        return {};
    const double q = discharge / holeCount;
    THeadTypes result;
    // An outlet always takes the normal head. For a 2.0 m inlet at semi-pressure, a q of 20
    // exceeds the normal head's 17.75 but not the raised head's 20.2, so only the raised one is
    // offered.
    if (!inlet || q < Discharge[passing][0][index] + WidthTolerance)
        result.push_back(HeadTypeToStr(0, false));
    // At widths of 3.0 and 4.0 the entry is 0, which leaves the raised head out for any q of 0.001
    // or more.
    if (inlet && q < Discharge[passing][1][index] + WidthTolerance)
        result.push_back(HeadTypeToStr(1, false));
    return result;
}

TPitchings TBoxCulvertConstruction2119::GetPitchingTypesForHole(int32_t holeCount, uint8_t, double holeWidth,
                                                                double, double discharge, uint8_t) {
    const int32_t index = WidthIndex(holeWidth);
    if (index < 0)
        throw Exception(culvertsmsg::BadHoleSize());
    const double q = discharge / holeCount;
    // No ГП plates: the series' pitching works (those of the box base) have no works of ГП plates in a
    // channel, so a culvert is never pitched with them.
    TPitchings result;
    for (int32_t type = -1; type <= 1; ++type)
        result.push_back(PitchingTypeToStr(type));
    // For a 3.0 m hole the limit is 2.6: a discharge of 5.2 through two holes still offers type 3,
    // one of 6 does not.
    if (RockFill[index] >= q - WidthTolerance)
        result.push_back(PitchingTypeToStr(3));
    return result;
}

bool TBoxCulvertConstruction2119::CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) {
    // Called first, so that its messages are given even if the capacity check is left out.
    const bool inherited = TCustomBoxCulvertConstruction::CheckVariant(culvert, variant, messages);
    if (!variant)
        return inherited;
    auto* box = dynamic_cast<TCustomBoxCulvertVariant*>(variant);
    // An unknown width goes in as -1 and comes out as a capacity of -1, so the one test below
    // covers an unknown regime, head type or width.
    const double capacity =
        MaxDischargePerHole(culvert->Passing(), box->InletHeadType(), WidthIndex(box->GetHoleWidth()));
    // A capacity of 0 is not caught here and goes on to the check as a real limit.
    if (capacity < 0)
        return inherited;
    return boxconstruction::CheckHoleCapacity(*culvert, *box, capacity, messages, inherited);
}

ICulvertParamsPage* TBoxCulvertConstruction2119::GetParamsFrame(int32_t index) {
    ICulvertParamsPage* page = TCustomBoxCulvertConstruction::GetParamsFrame(index);
    // Fixes the main page to road kind 0, in keeping with the rules above, which take no account
    // of the road kind. This is done each time page 0 is asked for.
    if (index == 0)
        if (auto* main = dynamic_cast<ICulvertMainParamsPage*>(page))
            main->FixRoadKind(0);
    return page;
}
