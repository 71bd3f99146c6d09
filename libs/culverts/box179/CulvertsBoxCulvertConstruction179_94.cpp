// The box culvert construction of series 179_94: its tables and the rules built on them.
#include "culverts/box179/CulvertsBoxCulvertConstruction179_94.h"

#include "culverts/box/BoxCapacityCheck.h"
#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box179/Box179Messages.h"
#include "culverts/box179/CulvertsBoxCulvertVariant179_94.h"
#include "culverts/model/CulvertsCheckMessages.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsObsoleteGuids.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "qfc/Exception.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Tolerance = 0.001;

// Widths and outer heights of the box, by family (A, B).
const std::vector<double> FamilyWidths[2] = {{1.5, 2.0, 3.0}, {2.0, 3.0, 4.0, 5.0, 6.0}};
// Columns follow FamilyWidths. Family A has three widths, so its last two columns here and in the
// tables below are zero filler; take the column from WidthIndex or bound it by Widths().size().
constexpr double OuterHeights[2][5] = {{2.2, 2.23, 2.32}, {3.23, 3.32, 3.38, 3.46, 3.53}};

// Capacity of one hole, m³/s: [family][flow regime][head type][width].
constexpr double Capacities[2][2][2][5] = {
    {{{8.42, 11.78, 18.91}, {11.34, 15.87, 25.46}}, {{13.28, 17.71, 26.57}, {15.22, 20.29, 30.44}}},
    {{{20.23, 32.47, 45.42, 58.92, 72.89}, {24.35, 38.2, 51.5, 64.0, 76.5}},
     {{21.91, 32.87, 45.43, 58.93, 72.9}, {0, 0, 0, 0, 0}}},
};

// Permissible fill height, m: [family][road kind row][foundation type 4, 5][width]. Family A's first row
// is road kind 0, family B's first row road kind 1; the second row serves every other road kind.
constexpr double FillHeights[2][2][2][5] = {
    {{{19, 19, 19}, {19, 19, 19}}, {{20, 20, 20}, {20, 20, 20}}},
    {{{19, 19, 19, 19, 19}, {19, 19, 19, 16, 13.5}}, {{20, 20, 20, 20, 20}, {20, 20, 20, 17, 14.5}}},
};

// Rock-fill limits of the pitching choice, m³/s, by width.
constexpr double RockFill[2][5] = {{1.3, 1.7, 2.6}, {1.8, 2.8, 3.5, 4.3, 5.2}};

} // namespace

// Any height that is not 2.0 falls into family B, so 2.5 is treated like 3.0. The height itself is
// not validated here; callers detect a bad size through the width lookup.
int32_t TBoxCulvertConstruction179_94::Family(double holeHeight) {
    return std::fabs(holeHeight - 2.0) <= Tolerance ? 0 : 1;
}

const std::vector<double>& TBoxCulvertConstruction179_94::Widths(int32_t family) {
    return FamilyWidths[family == 0 ? 0 : 1];
}

// An index has meaning only together with its family: width 3.0 is index 2 in family A but index 1
// in family B.
int32_t TBoxCulvertConstruction179_94::WidthIndex(int32_t family, double width) {
    const std::vector<double>& widths = Widths(family);
    for (int32_t i = int32_t(widths.size()) - 1; i >= 0; --i)
        if (std::fabs(widths[size_t(i)] - width) <= Tolerance)
            return i;
    return -1;
}

double TBoxCulvertConstruction179_94::Capacity(int32_t family, int32_t passing, int32_t headType,
                                                int32_t widthIndex) {
    const int32_t f = family == 0 ? 0 : 1;
    // The width bound is the family's own size, not the five table columns, which keeps the zero
    // filler out of reach. A result of 0 makes the comparisons in the filters below fail for any
    // real discharge, as with head type 1 of family B under regime 1.
    if (passing < 0 || passing > 1 || headType < 0 || headType > 1 || widthIndex < 0 ||
        widthIndex >= int32_t(Widths(f).size()))
        return 0;
    return Capacities[f][passing][headType][widthIndex];
}

QUuid TBoxCulvertConstruction179_94::GetClassGUID() const {
    return boxguids::BoxCulvertConstruction179_94;
}

std::unique_ptr<TCulvertVariant> TBoxCulvertConstruction179_94::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TBoxCulvertVariant179_94>(owner);
}

TBasisTypes TBoxCulvertConstruction179_94::GetBasisTypes(int32_t, uint8_t, double, bool) {
    return {BasisTypeToStr(4), BasisTypeToStr(5)};
}

TPassings TBoxCulvertConstruction179_94::GetPassings() {
    return {PassingToStr(0), PassingToStr(1)};
}

double TBoxCulvertConstruction179_94::GetMaxDischargeForKind(int32_t passing, uint8_t, bool) {
    // The figure is for one hole; it is not multiplied by a hole count.
    double largest = 0;
    for (int32_t family : {0, 1})
        for (int32_t head : {0, 1})
            for (size_t i = 0; i < Widths(family).size(); ++i)
                largest = std::max(largest, Capacity(family, passing, head, int32_t(i)));
    return largest;
}

double TBoxCulvertConstruction179_94::GetMaxFillHeightForHole(int32_t basisType, uint8_t roadKind,
                                                              double holeWidth, double holeHeight) {
    const int32_t family = Family(holeHeight);
    const int32_t index = WidthIndex(family, holeWidth);
    // The size is tested before the foundation type, so when both are wrong the size message is
    // the one raised.
    if (index < 0)
        throw Exception(box179msg::BadPipeSize());
    if (basisType != 4 && basisType != 5)
        throw Exception(culvertsmsg::BadBasisType());
    // Family A's table starts with road kind 0, family B's with road kind 1.
    const int32_t row = family == 0 ? (roadKind == 0 ? 0 : 1) : (roadKind == 1 ? 0 : 1);
    // For example, foundation 5, road kind 2 and a hole 6.0 by 3.0 m give family 1, row 1, column
    // 4, that is 14.5 m.
    return FillHeights[family][row][basisType - 4][index];
}

THoleWidths TBoxCulvertConstruction179_94::GetHoleWidths(int32_t holeCount, int32_t passing, double discharge,
                                                          double fillHeight, int32_t basisType, uint8_t,
                                                          uint8_t) {
    const double e = PrecisionTolerance(CulvertPrecisions().ElevPrec);
    // The tables hold single-hole capacities, so the total is shared out first. With zero holes a
    // positive discharge becomes infinite here, no capacity reaches it and the list stays empty.
    const double q = discharge / holeCount;
    THoleWidths result;
    // Widths 2.0 and 3.0 stand in both families and each width is tried for two head types, so a
    // width already accepted must not be added again.
    auto present = [&](double width) {
        return std::any_of(result.begin(), result.end(),
                           [width](double w) { return std::fabs(w - width) <= Tolerance; });
    };
    // A width is accepted as soon as one pairing of family and head type passes all the tests.
    // Take two holes, 40 m³/s, regime 0, foundation 4 and 3.0 m of fill: q is 20, family A passes
    // only 3.0 m with head type 1 (25.46), and family B's boxes, 3.23 m and higher, do not fit
    // under the fill. The result is {3.0}.
    for (int32_t family : {0, 1}) {
        const std::vector<double>& widths = Widths(family);
        for (int32_t head : {0, 1})
            for (size_t i = 0; i < widths.size(); ++i) {
                const double width = widths[i];
                if (present(width))
                    continue;
                if (!(Capacity(family, passing, head, int32_t(i)) >= q - e))
                    continue;
                if (!(fillHeight >= OuterHeights[family][i] - e))
                    continue;
                // On any foundation other than 4 this leaves 4.0, 5.0 and 6.0 m, so family A
                // contributes nothing.
                if (basisType != 4 && !(width > 3.0))
                    continue;
                result.push_back(width);
            }
    }
    // Acceptance order is not ascending: when family A passes only 3.0, family B may still append
    // 2.0 after it.
    std::sort(result.begin(), result.end());
    return result;
}

THoleHeights TBoxCulvertConstruction179_94::GetHoleHeightsForWidth(int32_t, int32_t, double holeWidth, double,
                                                                   double, int32_t) {
    // The limits are the table widths 1.5 and 3.0 plus the tolerance. They mirror the families:
    // 1.5 exists only in A, 2.0 and 3.0 in both, wider holes only in B. The width is not looked
    // up, so 2.5 also gives both heights.
    if (holeWidth < 1.501)
        return {2.0};
    if (holeWidth < 3.001)
        return {2.0, 3.0};
    return {3.0};
}

THeadTypes TBoxCulvertConstruction179_94::GetHeadTypesForHole(int32_t holeCount, int32_t passing,
                                                              double holeWidth, double holeHeight,
                                                              double discharge, int32_t, bool, uint8_t,
                                                              uint8_t) {
    const int32_t family = Family(holeHeight);
    const int32_t index = WidthIndex(family, holeWidth);
    if (index < 0)
        throw Exception(box179msg::BadPipeDiameter());
    const double q = discharge / holeCount;
    THeadTypes result;
    // At 22 m³/s per hole in regime 0, a hole 2.0 by 3.0 m gets only head type 1, since 20.23 is
    // too small and 24.35 is enough. The list is empty when neither head type carries the
    // discharge.
    for (int32_t head : {0, 1})
        if (Capacity(family, passing, head, index) > q - Tolerance)
            result.push_back(HeadTypeToStr(head, false));
    return result;
}

TPitchings TBoxCulvertConstruction179_94::GetPitchingTypesForHole(int32_t holeCount, uint8_t, double holeWidth,
                                                                  double holeHeight, double discharge,
                                                                  uint8_t) {
    const int32_t family = Family(holeHeight);
    const int32_t index = WidthIndex(family, holeWidth);
    if (index < 0)
        return {};
    // With two holes 3.0 m wide and 4 m³/s in total, family A compares 2 with its limit of 2.6 and
    // offers type 3, while family B compares the full 4 with 2.8 and does not.
    const double compared = family == 0 ? discharge / holeCount : discharge;
    TPitchings result = {PitchingTypeToStr(-1), PitchingTypeToStr(0), PitchingTypeToStr(1)};
    if (!(compared - RockFill[family][index] > Tolerance))
        result.push_back(PitchingTypeToStr(3));
    return result;
}

bool TBoxCulvertConstruction179_94::CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) {
    // Runs ahead of the series' own checks, and its result is carried through them. Without a
    // variant there is no hole to check, so it is also the final answer.
    const bool inherited = TCustomBoxCulvertConstruction::CheckVariant(culvert, variant, messages);
    if (!variant)
        return inherited;
    auto* box = dynamic_cast<TCustomBoxCulvertVariant*>(variant);
    const int32_t family = Family(box->HoleHeight());
    const int32_t index = WidthIndex(family, box->GetHoleWidth());
    // A width outside the family has no capacity in the tables, so the comparison with the
    // discharge is left out.
    if (index < 0) {
        AppendCheckMessage(messages, culvertsmsg::BadHoleSize());
        return inherited;
    }
    const double capacity = Capacity(family, culvert->Passing(), box->InletHeadType(), index);
    return boxconstruction::CheckHoleCapacity(*culvert, *box, capacity, messages, inherited);
}

ICulvertParamsPage* TBoxCulvertConstruction179_94::GetParamsFrame(int32_t index) {
    // The inherited call comes first so that a road-kind handler bound there is the one cleared
    // below.
    ICulvertParamsPage* page = TCustomBoxCulvertConstruction::GetParamsFrame(index);
    // This series' main page does not refilter the other pages on a road-kind change.
    if (index == 0 && FMainFrame)
        FMainFrame->OnRoadKindChange = nullptr;
    return page;
}

void RegisterBox179CulvertConstructions() {
    // The factory ignores the GUID it receives, as this class is registered under a single one.
    RegisterCulvertConstruction(boxguids::BoxCulvertConstruction179_94,
                                [](const QUuid&) { return std::make_unique<TBoxCulvertConstruction179_94>(); });
    // Lets the obsolete-record path set the wall type on a variant of this class; any non-zero
    // flag means monolithic.
    RegisterObsoleteVariantHook(boxguids::BoxCulvertConstruction179_94, TObsoleteVariantStep::SetMonolithic,
                                [](TCulvertVariant& variant, uint8_t flag) {
                                    ObsoleteVariantAs<TBoxCulvertVariant179_94>(
                                        variant, TObsoleteVariantStep::SetMonolithic)
                                        .SetMonolithic(flag != 0);
                                });
}

void UnregisterBox179CulvertConstructions() {
    UnregisterObsoleteVariantHook(boxguids::BoxCulvertConstruction179_94, TObsoleteVariantStep::SetMonolithic);
    UnregisterCulvertConstruction(boxguids::BoxCulvertConstruction179_94);
}
