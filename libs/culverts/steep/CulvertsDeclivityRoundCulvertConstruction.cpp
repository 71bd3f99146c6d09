/*
 * Answers what a round pipe on a steep slope can be built from: pipe sizes, foundations, chutes,
 * dampeners and outlet heads, with the fill and flow each size takes. Most answers come from the
 * constant tables in the header; chute wall heights also need a catalogue row. GetHoleHeights
 * narrows the sizes by fill and by flow per pipe, and the chute queries then work from a pipe
 * size. The GUID is the one field added to the base, so the table queries depend on their
 * arguments alone. The two free functions at the end tie the class to its GUIDs.
 */
#include "culverts/steep/CulvertsDeclivityRoundCulvertConstruction.h"

#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertLib.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertVariant.h"
#include "qfc/Exception.h"

#include <algorithm>
#include <cmath>

namespace {

// Slack for comparing sizes in metres, so that rounding in a stored or summed double does not lose
// a match.
constexpr double Tolerance = 0.001;

} // namespace

TDeclivityRoundCulvertConstruction::TDeclivityRoundCulvertConstruction(const QUuid& guid) : FGuid(guid) {}

std::unique_ptr<TDeclivityRoundCulvertConstruction>
TDeclivityRoundCulvertConstruction::CreateWithGuid(const QUuid& guid) {
    return std::unique_ptr<TDeclivityRoundCulvertConstruction>(new TDeclivityRoundCulvertConstruction(guid));
}

TBasisTypes TDeclivityRoundCulvertConstruction::GetBasisTypes(int32_t, uint8_t, double, bool) {
    // Type numbers start at 1 and the list at 0: position 0 holds type 1. The fill tables are read
    // with the same shift.
    return {BasisTypeToStr(1), BasisTypeToStr(2), BasisTypeToStr(3)};
}

double TDeclivityRoundCulvertConstruction::GetDiameter(int32_t index, uint8_t, bool) {
    // An index outside the table raises here, while the two limit lookups below answer 0 for one.
    if (index < 0 || index >= DiameterCount)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return Diameters[index];
}

double TDeclivityRoundCulvertConstruction::GetMaxFillHeightByIndex(int32_t diameterIndex, int32_t basisType,
                                                                   uint8_t roadKind, bool) {
    if (diameterIndex < 0 || diameterIndex >= DiameterCount || basisType < 1 || basisType > 3)
        return 0;
    return roadKind == 1 ? RailFills[diameterIndex][basisType - 1] : RoadFills[diameterIndex][basisType - 1];
}

double TDeclivityRoundCulvertConstruction::GetMaxDischargeByIndex(int32_t, int32_t headType,
                                                                  int32_t diameterIndex, uint8_t, bool) {
    if (headType < 0 || headType > 1 || diameterIndex < 0 || diameterIndex >= DiameterCount)
        return 0;
    return Discharges[headType][diameterIndex];
}

THoleHeights TDeclivityRoundCulvertConstruction::GetHoleHeights(int32_t holeCount, int32_t, double expense,
                                                                double fillHeight, int32_t, uint8_t, bool) {
    THoleHeights sizes;
    if (holeCount <= 0)
        return sizes;
    // The flow is shared equally between the pipes; the check above keeps the divisor positive.
    const double q = expense / holeCount;
    for (int32_t i = 0; i < DiameterCount; ++i) {
        // Compared without slack: a fill of 1.6 m passes 1.0 (1.3) and 1.25 (1.55) but not 1.5
        // (1.8).
        if (fillHeight < MinFills[i])
            continue;
        // A zero entry means the size is not offered in that row, and the test above 0 stops it
        // from matching a flow of 0. With q = 3.0, size 1.0 fails (2.2), while 1.25 (3.9) and 1.5
        // (6.0) pass.
        if ((q <= Discharges[0][i] && Discharges[0][i] > 0) ||
            (q <= Discharges[1][i] && Discharges[1][i] > 0))
            sizes.push_back(Diameters[i]);
    }
    return sizes;
}

std::unique_ptr<TCulvertVariant> TDeclivityRoundCulvertConstruction::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TDeclivityRoundCulvertVariant>(owner);
}

ICulvertParamsPage* TDeclivityRoundCulvertConstruction::GetParamsFrame(int32_t index) {
    ICulvertParamsPage* page = TCustomDeclivityCulvertConstruction::GetParamsFrame(index);
    // The cast gives null for a page of another kind, which is then returned untouched.
    if (index == 0)
        if (auto* main = dynamic_cast<ICulvertMainParamsPage*>(page))
            main->FixRoadKind(0);
    return page;
}

void TDeclivityRoundCulvertConstruction::GetChuteTypes(TCulvertDeclivityChutes& types, double) {
    types = {ChuteTypeToStr(1)};
}

void TDeclivityRoundCulvertConstruction::GetDampenerTypes(TCulvertDeclivityDampeners& types, double) {
    types = {DampenerTypeToStr(3)};
}

void TDeclivityRoundCulvertConstruction::GetOutletHeadTypes(int32_t, int32_t, double, double,
                                                            THeadTypes& types) {
    types = {HeadTypeToStr(1, false)};
}

void TDeclivityRoundCulvertConstruction::GetChuteWidths(int32_t, TCulvertDeclivityChuteWidths& widths,
                                                        double d) {
    if (std::fabs(d - 1.5) < Tolerance)
        widths = {1.5, 3.0};
    else
        widths = {d};
}

void TDeclivityRoundCulvertConstruction::GetChuteHeights(int32_t chuteType,
                                                         TCulvertDeclivityChuteHeights& heights, double d,
                                                         double width, double discharge, double gradient) {
    if (chuteType != 1)
        return;
    // Cleared before the lookup, so a missing catalogue row gives an empty list and not the
    // heights of an earlier call.
    heights.clear();
    TLibraryRow row(CatalogueRowSize);
    if (!FindChuteCatalogueRecord(row, chuteType, d, width, discharge, gradient))
        return;
    // The wall must stand 0.2 above the largest of the three row values. With 0.7 as the largest,
    // 0.9, 1.2 and 1.5 remain; above about 1.3 none does. The slack matters for 0.4 + 0.2, which
    // as doubles comes out just over 0.6 and would drop the 0.6 wall.
    const double least = std::max({row.Double(32), row.Double(40), row.Double(48)}) + 0.2;
    for (double height : WallHeights)
        if (height >= least - Tolerance)
            heights.push_back(height);
}

void RegisterSteepCulvertConstructions() {
    // Each GUID is handed on to the object made for it, because the variant later tells the two
    // kinds apart by that GUID alone.
    for (const QUuid& guid : culvertguids::DeclivityRoundCulvertConstructions)
        RegisterCulvertConstruction(guid, [](const QUuid& g) -> std::unique_ptr<TCulvertConstruction> {
            return TDeclivityRoundCulvertConstruction::CreateWithGuid(g);
        });
}

void UnregisterSteepCulvertConstructions() {
    for (const QUuid& guid : culvertguids::DeclivityRoundCulvertConstructions)
        UnregisterCulvertConstruction(guid);
}
