// The construction of the round pipe of series 1484: its tables and what it offers the pages and the
// culvert check.
#include "culverts/round1484/CulvertsRoundCulvertConstruction1484.h"

#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/round/RoundCulvertGuids.h"
#include "culverts/round1484/CulvertsRoundCulvertVariant1484.h"
#include "qfc/Exception.h"

#include <algorithm>
#include <cmath>

namespace {

// The element marks of the 3D models' library with their block identifiers, in the order they are
// tried. The identifiers known so far stand at their marks; the others are the zero identifier until the
// library's identifiers are known.
constexpr const char16_t* ZeroId = u"00000000-0000-0000-0000-000000000000";
// Both members point at string literals, so an entry owns nothing.
struct TMarkId {
    const char16_t* Mark;
    const char16_t* Id;
};
constexpr TMarkId ElementMarks[] = {
    {u"ЗК14.132", u"472790df-c692-43ff-9bff-aaa1babad22d"},
    {u"ЗК15.132", ZeroId}, {u"ЗК16.132", ZeroId}, {u"ЗК17.132", ZeroId}, {u"ЗК1.100", ZeroId},
    {u"ЗК1.300", ZeroId},  {u"ЗК10.100", ZeroId}, {u"ЗК10.150", ZeroId}, {u"ЗК10.200", ZeroId},
    {u"ЗК11.100", ZeroId}, {u"ЗК11.150", ZeroId}, {u"ЗК11.200", ZeroId}, {u"ЗК12.100", ZeroId},
    {u"ЗК12.150", ZeroId}, {u"ЗК12.200", ZeroId}, {u"ЗК13.100", ZeroId}, {u"ЗК13.150", ZeroId},
    {u"ЗК13.200", ZeroId}, {u"ЗК2.100", ZeroId},  {u"ЗК2.300", ZeroId},  {u"ЗК3.100", ZeroId},
    {u"ЗК3.150", ZeroId},  {u"ЗК3.200", ZeroId},  {u"ЗК4.100", ZeroId},  {u"ЗК4.150", ZeroId},
    {u"ЗК4.200", ZeroId},  {u"ЗК5.100", ZeroId},  {u"ЗК5.150", ZeroId},  {u"ЗК5.200", ZeroId},
    {u"ЗК6.100", ZeroId},  {u"ЗК6.150", ZeroId},  {u"ЗК6.200", ZeroId},  {u"ЗК7.100", ZeroId},
    {u"ЗК7.150", ZeroId},  {u"ЗК7.200", ZeroId},  {u"ЗК8.100", ZeroId},  {u"ЗК8.150", ZeroId},
    {u"ЗК8.200", ZeroId},  {u"ЗК9.100", ZeroId},  {u"ЗК9.150", ZeroId},  {u"ЗК9.200", ZeroId},
    {u"БЛ10", u"243b1b3c-479b-4eb4-915b-d19c9d1041e5"},
    {u"БЛ11", ZeroId},     {u"БЛ12", ZeroId},     {u"БЛ9", ZeroId},      {u"БЛ1.201", ZeroId},
    {u"БЛ1.302", ZeroId},  {u"БЛ2.201", ZeroId},  {u"БЛ2.302", ZeroId},  {u"БЛ3.201", ZeroId},
    {u"БЛ3.302", ZeroId},  {u"БЛ4.201", ZeroId},  {u"БЛ4.302", ZeroId},  {u"БЛ5.201", ZeroId},
    {u"БЛ5.302", ZeroId},  {u"БЛ6.201", ZeroId},  {u"БЛ6.302", ZeroId},  {u"БЛ7.201", ZeroId},
    {u"БЛ7.302", ZeroId},  {u"БЛ8.201", ZeroId},  {u"БЛ8.302", ZeroId},
    {u"СТК10п", u"68ca7f44-b45b-4b02-8fcf-dba1123f4086"},
    {u"СТК10л", ZeroId},   {u"СТК11п", ZeroId},   {u"СТК11л", ZeroId},   {u"СТК12п", ZeroId},
    {u"СТК12л", ZeroId},   {u"СТК13п", ZeroId},   {u"СТК13л", ZeroId},   {u"СТК14п", ZeroId},
    {u"СТК14л", ZeroId},   {u"СТК15п", ZeroId},   {u"СТК15л", ZeroId},   {u"СТК1", ZeroId},
    {u"СТК2", ZeroId},     {u"СТК3п", ZeroId},    {u"СТК3л", ZeroId},    {u"СТК4", ZeroId},
    {u"СТК5", ZeroId},     {u"СТК6", ZeroId},     {u"СТК7", ZeroId},     {u"СТК8", ZeroId},
    {u"СТК9", u"3ba7b7a9-b7f1-4d0d-83f0-7cb2d5131c90"},
};
// Pins the number of marks: adding or dropping an entry stops the build until this number is
// changed too.
static_assert(std::size(ElementMarks) == 83);

using TC = TRoundCulvertConstruction1484;

} // namespace

// The row is only good for tables of the same build, since the lists start at different diameters:
// 1.0 m is row 2 on the road but row 0 on the railway. Searching downwards matters when the
// tolerance is wide enough for two diameters to match; the larger one then wins.
int32_t TRoundCulvertConstruction1484::DiameterRow(uint8_t roadKind, double diameter, double tolerance) {
    const bool railway = IsRailway(roadKind);
    const double* diameters = railway ? RailwayDiameters : RoadDiameters;
    for (int32_t i = (railway ? RailwayCount : RoadCount) - 1; i >= 0; --i)
        if (std::fabs(diameters[i] - diameter) <= tolerance)
            return i;
    // Callers must test for -1 before they index a table.
    return -1;
}

QUuid TRoundCulvertConstruction1484::GetClassGUID() const {
    return roundguids::RoundCulvertConstruction1484;
}

void TRoundCulvertConstruction1484::HoleParamsChanged(ICulvertParamsPage* frame) {
    TReconstructingCulvertConstruction::HoleParamsChanged(frame);
    if (!FPitchingFrame)
        return;
    // Without a hole page the height counts as 0, which hides the pitching page.
    const double diameter = FHoleFrame ? FHoleFrame->GetHoleHeight() : 0;
    // The margin keeps 0.75 m itself on the visible side, while 0.5 m hides the page.
    const bool visible = diameter > 0.75 - 0.001;
    FPitchingFrame->SetPageVisible(visible);
    if (!visible)
        FPitchingFrame->ClearPitchingTypes();
}

// Marks are compared one by one and the first match wins. A listed mark whose identifier is still
// zero gives the same answer as an unknown mark, so the result alone does not tell the two apart.
QString TRoundCulvertConstruction1484::GetElementBlockGUID(const QString& mark) {
    for (const TMarkId& entry : ElementMarks)
        if (mark == QStringView(entry.Mark))
            return QString::fromUtf16(entry.Id);
    return QString::fromUtf16(ZeroId);
}

// The road kind is ignored and the road list serves both builds. This works for the railway
// because its four diameters all occur in the road list, and RiprapLimits is indexed by road rows.
TPitchings TRoundCulvertConstruction1484::GetPitchingTypes(int32_t holeCount, uint8_t, double holeHeight,
                                                           double discharge, bool) {
    // Tested before the lookup, so a height of 0 or any other value up to 0.501 gets an answer
    // instead of the size message.
    if (holeHeight <= 0.5 + 0.001)
        return {PitchingTypeToStr(-1)};
    const int32_t row = DiameterRow(0, holeHeight);
    if (row < 0)
        throw Exception(culvertsmsg::BadHoleSize());
    TPitchings names = {PitchingTypeToStr(-1), PitchingTypeToStr(0), PitchingTypeToStr(1)};
    // A hole count of 0 is not divided by; the whole discharge then counts as that of one line.
    const double perLine = holeCount != 0 ? discharge / holeCount : discharge;
    // Two lines of 1.25 m with 6.8 m³/s carry 3.4 each, which equals the limit of row 3, so rock
    // fill is offered; at 3.5 each it is not. For 0.75 m the limit is 0, which leaves rock fill
    // only for a discharge of practically nothing.
    if (!(RiprapLimits[row] < perLine - 0.001))
        names.push_back(PitchingTypeToStr(3));
    return names;
}

std::unique_ptr<TCulvertVariant> TRoundCulvertConstruction1484::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TRoundCulvertVariant1484>(owner);
}

double TRoundCulvertConstruction1484::GetMaxFillHeight(int32_t basisType, uint8_t roadKind, double holeHeight) {
    // The diameter is checked before the foundation type, so an unlisted diameter raises even when
    // the type would have given 0.
    const int32_t row = DiameterRow(roadKind, holeHeight, PrecisionTolerance(CulvertPrecisions().DistPrec));
    if (row < 0)
        throw Exception(culvertsmsg::BadDiameter());
    // Guards the index into the four columns of the fill tables.
    if (basisType < 0 || basisType > 3)
        return 0;
    return IsRailway(roadKind) ? RailwayMaxFills[row][basisType] : RoadMaxFills[row][basisType];
}

THoleHeights TRoundCulvertConstruction1484::GetHoleHeights(int32_t holeCount, int32_t passing, double expense,
                                                           double fillHeight, int32_t basisType,
                                                           uint8_t roadKind, bool) {
    THoleHeights heights;
    // Keeps the division by the hole count and the regime index below within range; such input
    // yields an empty list, not an exception.
    if (holeCount < 1 || passing < 0 || passing > 2)
        return heights;
    const double q = expense / holeCount;
    const double fillTolerance = PrecisionTolerance(CulvertPrecisions().ElevPrec);
    if (IsRailway(roadKind)) {
        // With 8 m³/s in two lines at free flow, q is 4: 1.5 m carries 3.37 and drops out, 2.0 m
        // carries 6.91 and is listed if the fill reaches 2.5 m.
        for (int32_t i = 0; i < RailwayCount; ++i)
            if (q <= RailwayCapacities[i][passing] + 0.001 && fillHeight >= RailwayMinFills[i] - fillTolerance)
                heights.push_back(RailwayDiameters[i]);
    } else {
        for (int32_t i = 0; i < RoadCount; ++i) {
            // Row 0 is 0.5 m and row 1 is 0.75 m, so these tests depend on the order of
            // RoadDiameters.
            if (fillHeight < RoadMinFills[i] - fillTolerance || (holeCount != 1 && i == 0) ||
                (i <= 1 && basisType != 0))
                continue;
            // One sufficient head is enough: at q = 2 in free flow the normal head of 1.0 m (1.76)
            // fails but the raised one (2.13) carries it. A capacity of 0 rules a head out for any
            // q above 0.001.
            for (int32_t head = 0; head < 2; ++head)
                if (q <= RoadCapacities[i][head][passing] + 0.001) {
                    heights.push_back(RoadDiameters[i]);
                    // Leaves after the first head that fits, otherwise a diameter that both heads
                    // carry would be listed twice.
                    break;
                }
        }
    }
    std::sort(heights.begin(), heights.end());
    return heights;
}

// The types left out here, 0 on the railway and 2 on the road, are the ones whose permissible fill
// is 0 in the tables and which the variant's library lookup refuses, so the three places must
// change together.
TBasisTypes TRoundCulvertConstruction1484::GetBasisTypes(int32_t passing, uint8_t roadKind, double, bool) {
    if (IsRailway(roadKind))
        return {BasisTypeToStr(1), BasisTypeToStr(2), BasisTypeToStr(3)};
    if (passing == 0)
        return {BasisTypeToStr(0), BasisTypeToStr(1), BasisTypeToStr(3)};
    return {BasisTypeToStr(1), BasisTypeToStr(3)};
}

THeadTypes TRoundCulvertConstruction1484::GetHeadTypes(int32_t holeCount, int32_t, double holeHeight,
                                                       double expense, int32_t, bool isInlet, uint8_t roadKind,
                                                       bool) {
    // Comes first, so below 1 m neither the railway build nor the number of lines calls for a
    // raised head.
    if (holeHeight < 1.0 - 0.001)
        return {HeadTypeToStr(0, false)};
    // The order of the tests matters: the division is reached only with exactly one line, and the
    // capacity lookup, which raises for an unlisted diameter, only for a single-line road inlet
    // below 2 m. For 1.25 m the normal head carries at most 5.94, so an inlet with 6 m³/s gets the
    // raised head alone.
    const bool raisedOnly = IsRailway(roadKind) || holeCount != 1 || holeHeight >= 2.0 - 0.001 ||
                            (isInlet && expense / holeCount > GetHeadCapacity(0, roadKind, holeHeight));
    if (raisedOnly)
        return {HeadTypeToStr(1, false)};
    return {HeadTypeToStr(0, false), HeadTypeToStr(1, false)};
}

double TRoundCulvertConstruction1484::GetMaxDischargeForKind(int32_t passing, uint8_t roadKind, bool) {
    if (passing < 0 || passing > 2)
        return 0;
    double largest = 0;
    if (IsRailway(roadKind)) {
        for (const auto& row : RailwayCapacities)
            largest = std::max(largest, row[passing]);
    } else {
        for (const auto& row : RoadCapacities)
            for (const auto& head : row)
                largest = std::max(largest, head[passing]);
    }
    // The factor is the limit GetMaxHoleCount gives. In free flow the road build reaches 3 × 12.05
    // = 36.15 and the railway build 3 × 6.91 = 20.73.
    return 3 * largest;
}

double TRoundCulvertConstruction1484::GetHeadCapacity(int32_t headType, uint8_t roadKind, double diameter) const {
    const int32_t row = DiameterRow(roadKind, diameter);
    if (row < 0)
        throw Exception(culvertsmsg::BadDiameter());
    // The railway table has no head dimension, so the head type has no effect there.
    const double* values = IsRailway(roadKind) ? RailwayCapacities[row] : RoadCapacities[row][headType == 0 ? 0 : 1];
    // All three regimes are compared because the last is not always the largest: the normal head
    // of 1.5 m on the road has 4.86, 4.69 and 0, giving 4.86.
    return std::max({values[0], values[1], values[2]});
}

void RegisterRound1484CulvertConstructions() {
    // The factory makes a new construction on each call and hands its ownership to the caller.
    RegisterCulvertConstruction(roundguids::RoundCulvertConstruction1484,
                                [](const QUuid&) -> std::unique_ptr<TCulvertConstruction> {
                                    return std::make_unique<TC>();
                                });
}

void UnregisterRound1484CulvertConstructions() {
    UnregisterCulvertConstruction(roundguids::RoundCulvertConstruction1484);
}
