// The corrugated construction and variant of series 114.
#include "culverts/corrugated/CulvertsGofferedRoundCulvert114.h"

#include "culverts/corrugated/CulvertsGofferedRoundCulvert187.h"
#include "culverts/corrugated/GofferedRoundCulvertGuids.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsRecordStreams.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"
#include "qfc/SysUtils.h"

#include <QtEndian>
#include <cmath>
#include <span>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

constexpr double Tolerance = 0.001;
// How far a table index moves when the northern flag is set: index 0 then means 1.5 m, the fifth
// entry, and the four smaller diameters are out of reach.
constexpr int32_t NorthernShift = 4;

// The tables below run parallel to this one, eleven entries each, so a diameter added or removed
// here needs the same change in each of them.
constexpr double Diameters[] = {0.5, 0.8, 1.0, 1.2, 1.5, 1.8, 2.0, 2.2, 2.5, 2.8, 3.0};
constexpr double Fill[] = {0.0, 0.0, 27.1, 21.65, 16.8, 14.05, 12.8, 11.95, 11.1, 10.55, 10.3};
// A zero marks a diameter for which this column has no discharge. Of the vertical and skewed
// columns, only 1.5 m has a value in both.
constexpr double FreeVertical[] = {0.22, 0.72, 1.25, 1.98, 3.45, 0, 0, 0, 0, 0, 0};
constexpr double FreeSkewed[] = {0, 0, 0, 0, 3.71, 5.85, 7.62, 9.67, 13.31, 16.5, 19.5};
constexpr double SemiVertical[] = {0.26, 0.84, 1.75, 2.78, 5.0, 0, 0, 0, 0, 0, 0};
constexpr double SemiSkewed[] = {0, 0, 0, 0, 4.75, 7.73, 10.37, 13.53, 18.0, 23.84, 28.32};
constexpr double RockFill[] = {0.02, 0.3, 1.0, 2.34, 3.8, 3.9, 4.0, 4.0, 4.4, 4.6, 5.0};

// First index is the passing mode, second the parity, both 0 or 1; GetMaxDischargeByIndex checks
// them before indexing.
const std::span<const double> Discharges[2][2] = {{FreeVertical, FreeSkewed}, {SemiVertical, SemiSkewed}};

// Shifts the index for the northern kind and then bounds it by the table, so an index past the end
// gives 0 instead of an exception. For example, index 2 with the flag set reads entry 6, which is
// 2.0 m in Diameters.
double At(std::span<const double> table, int32_t index, bool northern) {
    const int32_t i = index + (northern ? NorthernShift : 0);
    return i >= 0 && i < int32_t(table.size()) ? table[size_t(i)] : 0;
}

// The profiles: text, depth, half pitch and radius (mm), catalogue node.
struct TProfile {
    const char16_t* Text;
    double Depth, HalfPitch, Radius;
    QUuid Node;
};
// The position in this array is the profile number held in FCorrugationProfile and written to the
// stream. Reordering the entries would change the meaning of saved records.
const TProfile Profiles[4] = {
    {u"68x13", 13.0, 34.0, 17.5, QUuid::fromString(u"{9911054A-35A5-48C0-A2E4-A4AAF109D50E}")},
    {u"114x25", 25.0, 57.0, 37.0, QUuid::fromString(u"{A7BFBF68-1B0F-4277-BE2E-2D3C2D0CD960}")},
    {u"125x26", 26.0, 62.5, 40.0, QUuid::fromString(u"{B51783F2-E0A7-41CA-A477-B89176260E03}")},
    {u"152x50", 50.0, 62.5, 14.0, QUuid::fromString(u"{26A70E92-63E7-4064-9F33-C6EFFD29F45C}")},
};
constexpr uint8_t SmallProfile = 0;
constexpr uint8_t DefaultProfile = 2;
constexpr uint8_t DeepProfile = 3;

// Null for a number outside 0 to 3; the geometry getters turn that into 0 and SheetProfileNode
// passes the null on.
const TProfile* ProfileOf(uint8_t profile) {
    return profile < 4 ? &Profiles[profile] : nullptr;
}

// A diameter below 1 m (the small profile's).
bool SmallPipe(double d) {
    return d - 1 < -1e-10;
}


} // namespace

// ------------------------------------------------------------------------------------------ construction

QUuid TGofferedRoundCulvertConstruction114::GetClassGUID() const {
    return gofferedguids::GofferedRoundCulvertConstruction114;
}

// The count must shrink by the same shift that At adds: 11 diameters normally, 7 for the northern
// kind, where indexes 0 to 6 reach entries 4 to 10.
int32_t TGofferedRoundCulvertConstruction114::GetDiameterCount(uint8_t, bool kind) {
    return int32_t(std::size(Diameters)) - (kind ? NorthernShift : 0);
}

double TGofferedRoundCulvertConstruction114::GetDiameter(int32_t index, uint8_t, bool kind) {
    return At(Diameters, index, kind);
}

double TGofferedRoundCulvertConstruction114::GetMaxFillHeightByIndex(int32_t index, int32_t, uint8_t,
                                                                     bool kind) {
    return At(Fill, index, kind);
}

// Looks the diameter up by value, within the distance precision, because a stored height may
// differ slightly from the table. An unlisted diameter throws, while 0.5 and 0.8 m are listed and
// return their table value of 0.
double TGofferedRoundCulvertConstruction114::GetMaxFillHeight(int32_t, uint8_t, double holeHeight) {
    const double tolerance = PrecisionTolerance(CulvertPrecisions().DistPrec);
    for (int32_t i = int32_t(std::size(Diameters)) - 1; i >= 0; --i)
        if (std::fabs(Diameters[i] - holeHeight) <= tolerance)
            return Fill[i];
    throw Exception(culvertsmsg::BadDiameter());
}

double TGofferedRoundCulvertConstruction114::GetMaxDischargeByIndex(int32_t passing, int32_t parity,
                                                                    int32_t index, uint8_t, bool kind) {
    if (passing < 0 || passing > 1 || parity < 0 || parity > 1)
        return 0;
    // For example, passing 1, parity 1 and index 1 with the kind flag set read SemiSkewed entry 5,
    // the 7.73 that belongs to 1.8 m.
    return At(Discharges[passing][parity], index, kind);
}

TPitchings TGofferedRoundCulvertConstruction114::GetPitchingTypes(int32_t holeCount, uint8_t,
                                                                  double holeHeight, double discharge, bool) {
    // The helper receives the diameters and their rock fill limits as parallel tables, and its
    // answer alone decides whether type 3 is offered.
    const bool rockFill = GofferedRockFillAllowed(Diameters, RockFill, holeCount, holeHeight, discharge);
    // Types -1 and 0 are offered at any size. Type 1 joins from 0.8 m up, with a small margin so
    // that rounding does not drop 0.8 itself.
    TPitchings types = {PitchingTypeToStr(-1), PitchingTypeToStr(0)};
    if (holeHeight - 0.8 >= -1e-10)
        types.push_back(PitchingTypeToStr(1));
    if (rockFill)
        types.push_back(PitchingTypeToStr(3));
    return types;
}

THeadTypes TGofferedRoundCulvertConstruction114::GetHeadTypes(int32_t, int32_t, double holeHeight, double,
                                                              int32_t groundType, bool, uint8_t, bool kind) {
    return GofferedSeriesHeadTypes(holeHeight, groundType, kind);
}

std::unique_ptr<TCulvertVariant> TGofferedRoundCulvertConstruction114::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TGofferedRoundCulvertVariant114>(owner);
}

// Only page 0 is adjusted, and only if it implements the main page interface; any other page is
// returned just as the base supplies it.
ICulvertParamsPage* TGofferedRoundCulvertConstruction114::GetParamsFrame(int32_t index) {
    ICulvertParamsPage* page = TCustomGofferedRoundCulvertConstruction::GetParamsFrame(index);
    if (index == 0)
        if (auto* main = dynamic_cast<ICulvertMainParamsPage*>(page))
            main->FixRoadKind(0);
    return page;
}

// ----------------------------------------------------------------------------------------------- variant

QString TGofferedRoundCulvertVariant114::ProfileText(int32_t profile) {
    return profile >= 0 && profile < 4 ? QString::fromUtf16(Profiles[profile].Text) : QString();
}

// The offsets are built once and handed out by reference, so the static storage is what keeps the
// result valid after the call. Designated initialisers must stay in the order in which TRowOffsets
// declares its members.
const TGofferedSeriesRoundCulvertVariant::TRowOffsets& TGofferedRoundCulvertVariant114::Offsets() const {
    static const TRowOffsets offsets{
        .SheetSize = 69,
        .SheetThickness = 16,
        .SheetMiddle = 24,
        .SheetJoint = 39,
        .SheetEnd = 54,
        .HeadSize = 140,
        .AxisSpacing = 32,
        .OuterWidth = 56,
        .CushionBottom = 40,
        .CushionThickness = 48,
        .HeadHeight = -1,
        .Backfill = 64,
        .HeadWidth = 80,
        .HeadDims = 88,
        .Blocks = 120,
        .ScreenFooting = 124,
        .PlugFooting = 132,
        .BedSize = 60,
        .BedLate = 36,
    };
    return offsets;
}

// Stores the number without checking it against the diameter; that rule is applied by
// ApplyDiameterToProfile when the hole height changes.
void TGofferedRoundCulvertVariant114::SetProfile(uint8_t value) {
    FCorrugationProfile = value;
}

// The cast also fails for a null pointer, so null is refused like a construction of another
// series. The check comes before the base call, so a refused object never reaches it.
void TGofferedRoundCulvertVariant114::SetConstruction(TCulvertConstruction* construction) {
    if (!dynamic_cast<TGofferedRoundCulvertConstruction114*>(construction))
        throw Exception(culvertsmsg::BadObject());
    TGofferedSeriesRoundCulvertVariant::SetConstruction(construction);
}

// Keeps profile and diameter consistent: below 1 m the profile is forced to 68x13, and from 1 m up
// that profile gives way to 125x26. Other profiles are left alone at 1 m and above. The earlier
// choice is not remembered: 152x50 at 2.0 m, reduced to 0.8 m and raised again, ends as 125x26.
void TGofferedRoundCulvertVariant114::ApplyDiameterToProfile() {
    if (SmallPipe(FHoleHeight))
        FCorrugationProfile = SmallProfile;
    else if (FCorrugationProfile == SmallProfile)
        FCorrugationProfile = DefaultProfile;
}

// The base call must come first, since the profile rule reads the FHoleHeight it sets.
void TGofferedRoundCulvertVariant114::SetHoleHeight(double value) {
    TGofferedSeriesRoundCulvertVariant::SetHoleHeight(value);
    ApplyDiameterToProfile();
}

void TGofferedRoundCulvertVariant114::PutHoleHeight(double value) {
    // The base's automation form goes through SetHoleHeight, which applies the profile rule.
    TGofferedSeriesRoundCulvertVariant::PutHoleHeight(value);
    // Repeating the rule is harmless: once the profile fits the diameter, a second pass changes
    // nothing.
    ApplyDiameterToProfile();
}

// Heads are grouped more coarsely than sheets: 152x50 has its own node, and the other profiles
// share the 114x25 one. Unlike SheetProfileNode, this never returns null, so FindHeadRecord can
// dereference it directly.
const QUuid* TGofferedRoundCulvertVariant114::SharedProfileNode() const {
    return FCorrugationProfile == DeepProfile ? &Profiles[DeepProfile].Node : &Profiles[1].Node;
}

const QUuid* TGofferedRoundCulvertVariant114::SheetProfileNode() const {
    const TProfile* profile = ProfileOf(FCorrugationProfile);
    return profile ? &profile->Node : nullptr;
}

// Having no kind node is an error raised here, whereas a missing heads or profile node is passed
// down as null for FindHeadRecordBelow to deal with.
void TGofferedRoundCulvertVariant114::FindHeadRecord(TLibraryRow& row, int32_t headType, bool fillCheck) {
    const TNode* start = KindNode();
    if (!start)
        throw Exception(culvertsmsg::NoConstruction());
    // The heads of the pipe's profile group, then the corrugated lookup below them.
    const TNode* heads = start->FindChild(gofferedguids::Heads);
    FindHeadRecordBelow(heads ? heads->FindChild(*SharedProfileNode()) : nullptr, row, headType, fillCheck);
}

double TGofferedRoundCulvertVariant114::GetEndLinkLength(int32_t headType) {
    if (!HasScreenBlock(headType))
        return 3.0;
    // Taking off the tolerance puts a diameter equal to a limit into the lower band: 2.0 m becomes
    // 1.999 and gives 1.8, 2.2 m gives 1.75, and 2.5 m gives 1.7.
    const double x = FHoleHeight - Tolerance;
    return x < 2.0 ? 1.8 : x < 2.2 ? 1.75 : 1.7;
}

double TGofferedRoundCulvertVariant114::GetCorrugationRadius() {
    const TProfile* profile = ProfileOf(FCorrugationProfile);
    return profile ? profile->Radius : 0;
}

double TGofferedRoundCulvertVariant114::GetCorrugationDepth() {
    const TProfile* profile = ProfileOf(FCorrugationProfile);
    return profile ? profile->Depth : 0;
}

double TGofferedRoundCulvertVariant114::GetCorrugationHalfPitch() {
    const TProfile* profile = ProfileOf(FCorrugationProfile);
    return profile ? profile->HalfPitch : 0;
}

// Converts the length into a number of steps, 0.76 long for 152x50 and 0.5 for the rest, before
// the base does the counting. A total of 10 passes on 20 for the 125x26 profile and about 13.2 for
// 152x50.
int64_t TGofferedRoundCulvertVariant114::FittingsCount(double total, int32_t perMetre) {
    return TGofferedSeriesRoundCulvertVariant::FittingsCount(
        total / (FCorrugationProfile == DeepProfile ? 0.76 : 0.5), perMetre);
}

// Each end adds its own share, so the sum is 0.4 with no bevelled end, 0.7 with one and 1.0 with
// two.
double TGofferedRoundCulvertVariant114::EndsAllowance() {
    return (IsBevelledEnd(FInletHeadType) ? 0.5 : 0.2) + (IsBevelledEnd(FOutletHeadType) ? 0.5 : 0.2);
}

// Offers only the profiles that the diameter permits and stores the chosen one in the variant
// before returning the layout. An empty answer leaves the profile as it was.
std::optional<TGofferedSheetLayout> TGofferedRoundCulvertVariant114::AskSheetLayout() {
    const bool small = SmallPipe(FHoleHeight);
    TGofferedSheetLayoutOffer offer;
    if (small) {
        offer.Profiles = {ProfileText(0)};
        offer.ProfileIndex = 0;
    } else {
        offer.Profiles = {ProfileText(1), ProfileText(2), ProfileText(3)};
        // This is a position in the offered list, not a profile number: 1 here is 125x26, the same
        // as DefaultProfile.
        offer.ProfileIndex = 1;
    }
    std::optional<TGofferedSheetLayout> choice = AskGofferedSheetLayout(
        CulvertLayoutQuestion(*this, QStringLiteral("corrugated"), gofferedlayout::SheetLength114), offer);
    if (choice) {
        // The list for larger pipes omits 68x13, so its positions lie one below the profile
        // numbers: position 2 becomes profile 3. A position outside 0 to 2 changes nothing.
        if (small)
            SetProfile(SmallProfile);
        else if (choice->ProfileIndex >= 0 && choice->ProfileIndex < 3)
            SetProfile(uint8_t(choice->ProfileIndex + 1));
    }
    return choice;
}

// ---------------------------------------------------------------------------------------------- record

void TGofferedRoundCulvertVariant114::SaveToStream(IStream& stream, int32_t version) {
    TGofferedSeriesRoundCulvertVariant::SaveToStream(stream, version);
    // The profile follows the base data as a 32-bit integer, whatever version is requested;
    // LoadFromStream relies on this order and width.
    WriteIStreamInt32(stream, FCorrugationProfile);
}

void TGofferedRoundCulvertVariant114::LoadFromStream(IStream& stream) {
    const int32_t version = ReadIStreamInt32(stream);
    // Steps back over the four bytes just read, because the base load starts from the version
    // itself.
    stream.Seek(-4, 1);
    if (version < 3 || version > GetObjectVersion())
        culvertstream::RaiseDamaged();
    TGofferedSeriesRoundCulvertVariant::LoadFromStream(stream);
    // Read at full width and checked before narrowing; cast first, a damaged value such as 256
    // would wrap to 0 and pass as a valid profile.
    const int32_t profile = ReadIStreamInt32(stream);
    // A profile the program never writes is damaged data.
    if (profile < 0 || profile > 3)
        culvertstream::RaiseDamaged();
    FCorrugationProfile = uint8_t(profile);
}
