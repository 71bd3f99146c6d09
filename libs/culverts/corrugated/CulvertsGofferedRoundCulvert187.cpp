// The corrugated construction and variant of series 187, and the registration of both series.
#include "culverts/corrugated/CulvertsGofferedRoundCulvert187.h"

#include "culverts/corrugated/CulvertsGofferedRoundCulvert114.h"
#include "culverts/corrugated/GofferedRoundCulvertGuids.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsObsoleteGuids.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <cmath>
#include <span>

namespace {

// Slack in metres for comparing diameters, so that one stored a hair off its nominal size, such as
// 0.9999 for 1.0, still lands in the intended class.
constexpr double Tolerance = 0.001;
// Northern design starts the tables at this index.
constexpr int32_t NorthernShift = 4;

// The position in this list is the key to the other road columns, which therefore have nine
// entries each. Index 4, for instance, is 1.5 m: fill height 10.2, free discharge 3.45 with a
// vertical end or 3.71 with a skewed one, rock-fill limit 3.8. A diameter added or removed here
// needs the same change in each of those columns.
constexpr double Road[] = {0.5, 0.8, 1.0, 1.2, 1.5, 1.8, 2.0, 2.2, 2.5};
// The railway columns have six entries and their own indices: 1.5 m is index 2 here, not 4, and
// gives 9.5, 2.99 and 3.45.
constexpr double Rail[] = {1.0, 1.2, 1.5, 1.8, 2.0, 2.2};
constexpr double RoadFill[] = {15.2, 10.7, 16.0, 13.0, 10.2, 8.4, 7.5, 6.9, 6.1};
constexpr double RailFill[] = {4.0, 12.4, 9.5, 7.5, 6.5, 5.7};
// Discharges per pipe, m³/s: road [regime][end group], railway [end group]; 0 where that end is not
// offered.
constexpr double RoadFreeVertical[] = {0.22, 0.72, 1.25, 1.98, 3.45, 0, 0, 0, 0};
// The zeros complement those of the vertical row. Only index 4 (1.5 m) has a figure in both, the
// one diameter at which GofferedSeriesHeadTypes offers both ends.
constexpr double RoadFreeSkewed[] = {0, 0, 0, 0, 3.71, 5.85, 7.62, 9.67, 13.31};
constexpr double RoadSemiVertical[] = {0.26, 0.84, 1.75, 2.78, 5.0, 0, 0, 0, 0};
constexpr double RoadSemiSkewed[] = {0, 0, 0, 0, 4.75, 7.73, 10.37, 13.53, 18.0};
constexpr double RailVertical[] = {1.09, 1.71, 2.99, 0, 0, 0};
constexpr double RailSkewed[] = {0, 0, 3.45, 4.72, 7.09, 8.99};
// The largest discharge per pipe that allows rock fill, by the road diameters.
constexpr double RockFill[] = {0.02, 0.3, 1.0, 2.34, 3.8, 3.9, 4.0, 4.0, 0.0};

// The columns are matched by position. Within a regime the vertical row comes before the skewed
// one, and the free regime before the semi one. Road is given a second time because the rock-fill
// limits carry their own list of diameters.
const TGofferedTables Tables187{Road,
                                Rail,
                                RoadFill,
                                RailFill,
                                {{RoadFreeVertical, RoadFreeSkewed}, {RoadSemiVertical, RoadSemiSkewed}},
                                {RailVertical, RailSkewed},
                                NorthernShift,
                                Road,
                                RockFill};

// The screen-block end link of D (the vertical type 0 below 1.5 m is longer).
double ScreenEndLink187(double d, int32_t type) {
    // Taking the tolerance off first puts a diameter that lies on a bound into the band below it:
    // 1.5 becomes 1.499, so type 0 gets 1.8, while 2.0 gets 1.75 and 2.2 gets 1.7.
    const double x = d - Tolerance;
    if (x < 1.5 && type == 0)
        return 1.8;
    if (x < 2.0)
        return 1.75;
    if (x < 2.2)
        return 1.7;
    return 1.65;
}

} // namespace

// ------------------------------------------------------------------------------------------ construction

QUuid TGofferedRoundCulvertConstruction187::GetClassGUID() const {
    return gofferedguids::GofferedRoundCulvertConstruction187;
}

const TGofferedTables& TGofferedRoundCulvertConstruction187::Tables() const {
    return Tables187;
}

// Northern design is settled first, without regard to diameter or ground. Otherwise the two
// comparisons overlap at 1.5 m within the tolerance: 1.2 gives the vertical end alone, 1.8 the
// skewed end alone and 1.5 both.
THeadTypes GofferedSeriesHeadTypes(double holeHeight, int32_t groundType, bool northern) {
    if (northern)
        return {HeadTypeToStr(3, true)};
    const bool vertical = CompareValue(holeHeight, 1.5, Tolerance) <= 0;
    const bool skewed = CompareValue(holeHeight, 1.5, Tolerance) >= 0;
    return GofferedEndTypes(vertical, skewed, groundType);
}

// The last flag is the northern build, passed on as such.
THeadTypes TGofferedRoundCulvertConstruction187::GetHeadTypes(int32_t, int32_t, double holeHeight, double,
                                                              int32_t groundType, bool, uint8_t, bool kind) {
    return GofferedSeriesHeadTypes(holeHeight, groundType, kind);
}

std::unique_ptr<TCulvertVariant> TGofferedRoundCulvertConstruction187::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TGofferedRoundCulvertVariant187>(owner);
}

// ----------------------------------------------------------------------------------------------- variant

const TGofferedSeriesRoundCulvertVariant::TRowOffsets& TGofferedRoundCulvertVariant187::Offsets() const {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Designated initialisers must follow the order in which TRowOffsets declares its
    // fields.
    static const TRowOffsets offsets{
        .SheetSize = 77,
        .SheetThickness = 24,
        .SheetMiddle = 32,
        .SheetJoint = 47,
        .SheetEnd = 62,
        .HeadSize = 148,
        .AxisSpacing = 32,
        .OuterWidth = 40,
        .CushionBottom = 48,
        .CushionThickness = 56,
        .HeadHeight = 64,
        .Backfill = 72,
        .HeadWidth = 88,
        .HeadDims = 96,
        .Blocks = 128,
        .ScreenFooting = 132,
        .PlugFooting = 140,
        .BedSize = 68,
        .BedLate = 44,
    };
    return offsets;
}

void TGofferedRoundCulvertVariant187::SetConstruction(TCulvertConstruction* construction) {
    // A null pointer fails the cast as well and raises the same error. The check comes before the
    // base call, so a refused object never reaches the base's own assignment.
    if (!dynamic_cast<TGofferedRoundCulvertConstruction187*>(construction))
        throw Exception(culvertsmsg::BadObject());
    TGofferedSeriesRoundCulvertVariant::SetConstruction(construction);
}

double TGofferedRoundCulvertVariant187::GetEndLinkLength(int32_t headType) {
    if (!HasScreenBlock(headType))
        return 3.0;
    return ScreenEndLink187(FHoleHeight, headType);
}

double TGofferedRoundCulvertVariant187::GetCorrugationRadius() {
    return 17.46;
}

double TGofferedRoundCulvertVariant187::GetCorrugationDepth() {
    // The depth is in millimetres although the diameter is in metres. The condition must stay the
    // same as in GetCorrugationHalfPitch, since the two values describe one profile: 0.8 m takes
    // 12.7 with 33.85, and 1.0 m takes 26 with 62.5.
    return FHoleHeight - 1 < -Tolerance ? 12.7 : 26.0;
}

double TGofferedRoundCulvertVariant187::GetCorrugationHalfPitch() {
    return FHoleHeight - 1 < -Tolerance ? 33.85 : 62.5;
}

// Each end adds its share independently of the other, so the result lies between 0 and 1.0.
double TGofferedRoundCulvertVariant187::EndsAllowance() {
    double extra = 0;
    if (FInletHeadType > 1)
        extra += IsBevelledEnd(FInletHeadType) ? 0.5 : 0.2;
    if (FOutletHeadType > 0)
        extra += IsBevelledEnd(FOutletHeadType) ? 0.5 : 0.2;
    return extra;
}

std::optional<TGofferedSheetLayout> TGofferedRoundCulvertVariant187::AskSheetLayout() {
    return AskGofferedSheetLayout(
        CulvertLayoutQuestion(*this, QStringLiteral("corrugated"), gofferedlayout::SheetLength187), {});
}

// ------------------------------------------------------------------------------------------ registration

void RegisterCorrugatedSeriesConstructions() {
    // Each factory ignores the GUID it is handed, because each is registered under a single GUID
    // and builds a single class.
    RegisterCulvertConstruction(gofferedguids::GofferedRoundCulvertConstruction187,
                                [](const QUuid&) -> std::unique_ptr<TCulvertConstruction> {
                                    return std::make_unique<TGofferedRoundCulvertConstruction187>();
                                });
    RegisterCulvertConstruction(gofferedguids::GofferedRoundCulvertConstruction114,
                                [](const QUuid&) -> std::unique_ptr<TCulvertConstruction> {
                                    return std::make_unique<TGofferedRoundCulvertConstruction114>();
                                });
    // Older files' GUIDs of series 187 (road and railway): the build, as a step of this variant class.
    RegisterObsoleteVariantHook(
        gofferedguids::GofferedRoundCulvertConstruction187, TObsoleteVariantStep::SetNorthern,
        [](TCulvertVariant& variant, uint8_t flag) {
            // The old flag is a byte, and a nonzero value means the northern build.
            ObsoleteVariantAs<TGofferedRoundCulvertVariant187>(variant, TObsoleteVariantStep::SetNorthern)
                .SetNorthern(flag != 0);
        });
}

// Must mirror the registration above: two constructions and one hook. The hook is keyed by GUID
// and step, so it is removed by a call of its own.
void UnregisterCorrugatedSeriesConstructions() {
    UnregisterCulvertConstruction(gofferedguids::GofferedRoundCulvertConstruction187);
    UnregisterCulvertConstruction(gofferedguids::GofferedRoundCulvertConstruction114);
    UnregisterObsoleteVariantHook(gofferedguids::GofferedRoundCulvertConstruction187,
                                  TObsoleteVariantStep::SetNorthern);
}
