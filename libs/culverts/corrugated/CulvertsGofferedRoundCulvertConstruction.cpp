// The general corrugated construction: both kinds' tables, their end and pitching types, the album
// cushion and the registration of the family.
#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"

#include "culverts/corrugated/CulvertsGofferedRoundCulvert186.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvert187.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"
#include "culverts/corrugated/GofferedRoundCulvertGuids.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsObsoleteGuids.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QtEndian>
#include <cmath>
#include <span>
#include <vector>

namespace {

constexpr double Tolerance = 0.001;

// The other general road columns are read by the position in this list. Index 2, for instance, is
// 2.0 m: fill height 8.0, free discharge 7.09 with a vertical end or 7.62 with a bevelled one.
constexpr double GeneralRoad[] = {1.0, 1.5, 2.0, 2.5, 3.0, 3.5};
// The railway columns stop at 2.5 m and so have four entries each.
constexpr double GeneralRail[] = {1.0, 1.5, 2.0, 2.5};
constexpr double GeneralRoadFill[] = {2.5, 10.7, 8.0, 6.7, 6.0, 5.5};
constexpr double GeneralRailFill[] = {2.4, 9.9, 6.9, 5.1};
constexpr double GeneralFreeVertical[] = {1.25, 3.45, 7.09, 0, 0, 0};
// Vertical and bevelled rows overlap only at 2.0 m, which agrees with GetHeadTypes offering both
// ends there for the general kind.
constexpr double GeneralFreeBevelled[] = {0, 0, 7.62, 13.31, 20.99, 30.87};
constexpr double GeneralSemiVertical[] = {1.75, 5.0, 10.61, 0, 0, 0};
constexpr double GeneralSemiBevelled[] = {0, 0, 10.06, 19.63, 27.54, 0};
constexpr double GeneralRailVertical[] = {1.09, 2.99, 6.15, 0};
constexpr double GeneralRailBevelled[] = {0, 0, 7.09, 12.38};

// The diameters rise by 0.5 m from 1.0, so index i stands for 1.0 + 0.5·i: index 6 is 4.0 m. All
// road columns of this kind have fourteen entries.
constexpr double S185Road[] = {1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5, 7.0, 7.5};
constexpr double S185Rail[] = {1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0};
constexpr double S185RoadFill[] = {2.5, 20.1, 17.6, 14.1, 12.0, 10.8, 9.9, 9.4, 9.0, 8.8, 8.7, 8.7, 8.7, 8.7};
constexpr double S185RailFill[] = {4.2, 21.7, 16.9, 13.3, 11.2, 9.8, 8.8, 8.0, 7.3};
constexpr double S185FreeVertical[] = {1.25, 3.77, 7.74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Here the bevelled figures begin at 2.5 m, where the vertical ones have ended, so no diameter has
// both. From 4.5 m on neither row has a figure, and GetHeadTypes offers only type 5 there.
constexpr double S185FreeBevelled[] = {0, 0, 0, 14.54, 22.94, 30.87, 35.08, 0, 0, 0, 0, 0, 0, 0};
constexpr double S185SemiVertical[] = {1.75, 5.0, 10.6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr double S185SemiBevelled[] = {0, 0, 0, 19.06, 25.73, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr double S185RailVertical[] = {1.25, 3.27, 6.72, 0, 0, 0, 0, 0, 0};
constexpr double S185RailBevelled[] = {0, 0, 0, 14.54, 22.94, 28.71, 35.08, 0, 0};
// The largest discharge per pipe with rock fill, by the kind-185 road diameters.
constexpr double RockFillLimits[] = {1.29, 4.0, 4.1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The rock-fill limits are shared by both kinds and follow the fourteen kind-185 diameters, so
// S185Road stands beside them here instead of the six-entry GeneralRoad. The 1 is the northern
// shift: it skips index 0, and northern tables start at 1.5 m.
const TGofferedTables GeneralTables{
    GeneralRoad,
    GeneralRail,
    GeneralRoadFill,
    GeneralRailFill,
    {{GeneralFreeVertical, GeneralFreeBevelled}, {GeneralSemiVertical, GeneralSemiBevelled}},
    {GeneralRailVertical, GeneralRailBevelled},
    1,
    S185Road,
    RockFillLimits};
const TGofferedTables S185Tables{S185Road,
                                 S185Rail,
                                 S185RoadFill,
                                 S185RailFill,
                                 {{S185FreeVertical, S185FreeBevelled}, {S185SemiVertical, S185SemiBevelled}},
                                 {S185RailVertical, S185RailBevelled},
                                 1,
                                 S185Road,
                                 RockFillLimits};

} // namespace

// Both kinds are this one class. The GUID given here is what sets them apart, and through Is185 it
// decides the tables and the ends offered at 2.0 m.
std::unique_ptr<TGofferedRoundCulvertConstruction> TGofferedRoundCulvertConstruction::CreateGeneral() {
    return std::unique_ptr<TGofferedRoundCulvertConstruction>(
        new TGofferedRoundCulvertConstruction(gofferedguids::GofferedRoundCulvertConstructionGeneral));
}

std::unique_ptr<TGofferedRoundCulvertConstruction> TGofferedRoundCulvertConstruction::Create185() {
    return std::unique_ptr<TGofferedRoundCulvertConstruction>(
        new TGofferedRoundCulvertConstruction(gofferedguids::GofferedRoundCulvertConstruction185));
}

// There is no separate flag for the kind: a GUID other than the 185 one counts as the general
// kind.
bool TGofferedRoundCulvertConstruction::Is185() const {
    return FGuid == gofferedguids::GofferedRoundCulvertConstruction185;
}

const TGofferedTables& TGofferedRoundCulvertConstruction::Tables() const {
    return Is185() ? S185Tables : GeneralTables;
}

// The diameter chooses the band, then the build and the ground choose within it. The northern flag
// (kind) leaves only plug ends, and ground type 1 adds them to the plain ones. The bounds sit
// 0.001 above the nominal size, so 4.0 and 2.0 belong to the band below.
THeadTypes TGofferedRoundCulvertConstruction::GetHeadTypes(int32_t, int32_t, double holeHeight, double,
                                                           int32_t groundType, bool, uint8_t, bool kind) {
    const QString vertical = HeadTypeToStr(0, true);
    const QString bevelled = HeadTypeToStr(1, true);
    const QString verticalPlug = HeadTypeToStr(2, true);
    const QString bevelledPlug = HeadTypeToStr(3, true);
    const double d = holeHeight;
    // Tested first, so type 5 is the sole answer for these diameters whatever the build or ground.
    if (d >= 4.001)
        return {HeadTypeToStr(5, true)};
    if (d >= 2.001) {
        if (kind)
            return {bevelledPlug};
        if (groundType == 1)
            return {bevelled, bevelledPlug};
        return {bevelled};
    }
    // Diameters above 2.001 have already returned, so the test for more than 1.999 leaves just the
    // nominal 2.0 m. Kind 185 is excluded because its tables have no bevelled discharge at that
    // size.
    const bool bothAtTwo = !Is185() && d > 1.999;
    if (kind)
        return bothAtTwo ? THeadTypes{verticalPlug, bevelledPlug} : THeadTypes{verticalPlug};
    // A general pipe of 2.0 m gets four entries here and one of 1.5 m gets two. The order is types
    // 0, 2, 1, 3, so a position in the list is not the type number.
    if (groundType == 1)
        return bothAtTwo ? THeadTypes{vertical, verticalPlug, bevelled, bevelledPlug}
                         : THeadTypes{vertical, verticalPlug};
    return bothAtTwo ? THeadTypes{vertical, bevelled} : THeadTypes{vertical};
}

std::unique_ptr<TCulvertVariant> TGofferedRoundCulvertConstruction::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TGofferedRoundCulvertVariant>(owner);
}

void TGofferedRoundCulvertConstruction::HoleParamsChanged(ICulvertParamsPage* frame) {
    TCustomGofferedRoundCulvertConstruction::HoleParamsChanged(frame);
    // Both pages are needed below: the diameter is read from one and the other is shown or hidden.
    // With either absent, only the base's handling applies.
    if (!FHoleFrame || !FPitchingFrame)
        return;
    // The same bound as in GetHeadTypes, so the pitching page disappears exactly when type 5
    // becomes the only end. Change the two together.
    const bool visible = FHoleFrame->GetHoleHeight() < 4.001;
    FPitchingFrame->SetPageVisible(visible);
    // Emptying the types as the page is hidden keeps pitching chosen for a smaller diameter from
    // lingering out of sight.
    if (!visible)
        FPitchingFrame->ClearPitchingTypes();
}

double TGofferedRoundCulvertConstruction::GetAlbumCushionThickness(int32_t holeCount, bool northern,
                                                                   double diameter) {
    // The northern and ordinary builds may have library branches of their own. Where the branch is
    // absent, the heads are looked up directly under this construction.
    const TCulvertsConstructionLibraryNode* kind =
        FindChild(northern ? gofferedguids::NorthernKind : gofferedguids::OrdinaryKind);
    return GofferedAlbumCushion((kind ? kind : this)->FindChild(gofferedguids::Heads), holeCount, diameter);
}

// ------------------------------------------------------------------------------------------ registration

namespace {

// Used only for unregistering. A kind registered below needs its GUID here too, or its factory
// would stay registered.
const QUuid* const Guids[] = {&gofferedguids::GofferedRoundCulvertConstructionGeneral,
                              &gofferedguids::GofferedRoundCulvertConstruction185};

} // namespace

// The single entry point for the family: it registers the two kinds of this class, then series 187
// and 114, then series 186.
void RegisterCorrugatedCulvertConstructions() {
    RegisterCulvertConstruction(gofferedguids::GofferedRoundCulvertConstructionGeneral,
                                [](const QUuid&) -> std::unique_ptr<TCulvertConstruction> {
                                    return TGofferedRoundCulvertConstruction::CreateGeneral();
                                });
    RegisterCulvertConstruction(gofferedguids::GofferedRoundCulvertConstruction185,
                                [](const QUuid&) -> std::unique_ptr<TCulvertConstruction> {
                                    return TGofferedRoundCulvertConstruction::Create185();
                                });
    // Older files' GUIDs of the general kind: the bolt kind and the build, as steps of this variant class.
    RegisterObsoleteVariantHook(gofferedguids::GofferedRoundCulvertConstructionGeneral,
                                TObsoleteVariantStep::SetSphericalBolts, [](TCulvertVariant& variant, uint8_t flag) {
                                    ObsoleteVariantAs<TGofferedRoundCulvertVariant>(
                                        variant, TObsoleteVariantStep::SetSphericalBolts)
                                        .SetSphericalBolts(flag != 0);
                                });
    // A second hook under the same GUID, told apart from the bolt one by its step. Kind 185 gets
    // no such hooks here.
    RegisterObsoleteVariantHook(gofferedguids::GofferedRoundCulvertConstructionGeneral,
                                TObsoleteVariantStep::SetNorthern, [](TCulvertVariant& variant, uint8_t flag) {
                                    ObsoleteVariantAs<TGofferedRoundCulvertVariant>(variant,
                                                                                    TObsoleteVariantStep::SetNorthern)
                                        .SetNorthern(flag != 0);
                                });
    RegisterCorrugatedSeriesConstructions();
    RegisterCorrugated186Construction();
}

// The other series go first, in the reverse of the order in which they were registered. The hooks
// are not tied to the factories, so each is removed by GUID and step.
void UnregisterCorrugatedCulvertConstructions() {
    UnregisterCorrugated186Construction();
    UnregisterCorrugatedSeriesConstructions();
    for (const QUuid* guid : Guids)
        UnregisterCulvertConstruction(*guid);
    UnregisterObsoleteVariantHook(gofferedguids::GofferedRoundCulvertConstructionGeneral,
                                  TObsoleteVariantStep::SetSphericalBolts);
    UnregisterObsoleteVariantHook(gofferedguids::GofferedRoundCulvertConstructionGeneral,
                                  TObsoleteVariantStep::SetNorthern);
}
