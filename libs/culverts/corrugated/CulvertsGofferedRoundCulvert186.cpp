// The corrugated construction and variant of series 186: tables, end and pitching types, album cushion,
// layout into 1.0 m links, head dimensions and the record.
#include "culverts/corrugated/CulvertsGofferedRoundCulvert186.h"

#include "culverts/corrugated/GofferedRoundCulvertGuids.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsRecordStreams.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace {

// Slack in metres for comparing diameters, so that a stored 1.9999999 still counts as 2.0.
constexpr double Tolerance = 0.001;
// Northern design starts the tables at this index.
constexpr int32_t NorthernShift = 2;
// Laying stops short of absurd link counts (a length to lay far beyond any culvert).
constexpr double MaxLinks = 100000;

// The position in this list is the index into every road table below. 1.5 m is index 2, so its
// fill height is 8.3. A diameter added or moved here needs the same change in each of them, rock
// fill included.
constexpr double Road[] = {1.0, 1.2, 1.5, 2.0, 2.5};
// One entry shorter than the road list, and the railway tables match that length, so a road index
// of 4 (2.5 m) has no railway counterpart.
constexpr double Rail[] = {1.0, 1.2, 1.5, 2.0};
constexpr double RoadFill[] = {13.2, 10.6, 8.3, 6.0, 4.7};
constexpr double RailFill[] = {12.6, 10.0, 7.4, 4.4};
// Discharges per pipe, m³/s: road [regime][end group], railway [end group]; 0 where that end is not
// offered.
constexpr double RoadFreeVertical[] = {1.26, 1.71, 3.46, 7.1, 0};
// Only 2.0 m (index 3) has a figure both here and in the vertical row. It is the one diameter for
// which GetHeadTypes offers both forms.
constexpr double RoadFreeBevelled[] = {0, 0, 0, 7.64, 14.34};
constexpr double RoadSemiVertical[] = {1.75, 2.76, 5.0, 10.6, 0};
constexpr double RoadSemiBevelled[] = {0, 0, 0, 10.39, 18.0};
// Railway discharges have no split by regime, unlike the road ones, so one row per end group is
// enough.
constexpr double RailVertical[] = {1.09, 1.31, 3.0, 6.5};
constexpr double RailBevelled[] = {0, 0, 0, 7.1};
// The largest discharge per pipe that allows rock fill, by the road diameters.
constexpr double RockFill[] = {1.29, 2.76, 4.0, 4.1, 0};

// The initialisers are positional. The road diameters appear twice on purpose: first as the road
// list, then as the diameters by which the rock-fill limits are looked up.
const TGofferedTables Tables186{Road,
                                Rail,
                                RoadFill,
                                RailFill,
                                {{RoadFreeVertical, RoadFreeBevelled}, {RoadSemiVertical, RoadSemiBevelled}},
                                {RailVertical, RailBevelled},
                                NorthernShift,
                                Road,
                                RockFill};

// Zero gives 0, so GetAxisShift yields no shift for a pipe without a gradient.
double Sign(double x) {
    return x > 0 ? 1 : x < 0 ? -1 : 0;
}

// Ceil that does not count the rounding noise of a difference as a further link (17.000000000000004
// links mean 17).
double SafeCeil(double x) {
    return std::ceil(x - 1e-9);
}

// The links of a bevelled end of D: Round(D / 0.5 - 2).
double BevelledEndLinks(double d) {
    // 2.0 m gives 4 - 2 = 2 links and 2.5 m gives 3. Rounding keeps the count whole when the
    // diameter carries floating-point noise.
    return double(Round(d / 0.5 - 2));
}

} // namespace

// ------------------------------------------------------------------------------------------ construction

QUuid TGofferedRoundCulvertConstruction186::GetClassGUID() const {
    return gofferedguids::GofferedRoundCulvertConstruction186;
}

const TGofferedTables& TGofferedRoundCulvertConstruction186::Tables() const {
    return Tables186;
}

THeadTypes TGofferedRoundCulvertConstruction186::GetHeadTypes(int32_t, int32_t, double holeHeight, double,
                                                              int32_t groundType, bool, uint8_t, bool kind) {
    // The order of the list is the order of the calls below. A 2.0 m pipe of ordinary design on
    // ground type 1 gets types 0, 2, 1, 3, and in northern design 2, 3.
    THeadTypes types;
    // Each group: the screen-block end, then the plug end (vertical types 0 and 2, bevelled 1 and 3).
    auto group = [&](int32_t screen, int32_t plug) {
        // Northern design returns before the ground type is looked at, so the plug end is offered
        // there on any ground.
        if (kind) {
            types.push_back(HeadTypeToStr(plug, true));
            return;
        }
        types.push_back(HeadTypeToStr(screen, true));
        if (groundType == 1)
            types.push_back(HeadTypeToStr(plug, true));
    };
    // The two tests overlap by the tolerance on either side of 2.0 m. That is what puts both
    // groups in the list at that diameter and leaves no diameter without a group.
    if (holeHeight < 2.0 + Tolerance)
        group(0, 2);
    if (holeHeight > 2.0 - Tolerance)
        group(1, 3);
    return types;
}

std::unique_ptr<TCulvertVariant> TGofferedRoundCulvertConstruction186::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TGofferedRoundCulvertVariant186>(owner);
}

double TGofferedRoundCulvertConstruction186::GetAlbumCushionThickness(int32_t holeCount, bool northern,
                                                                      double diameter) {
    const TCulvertsConstructionLibraryNode* kind =
        FindChild(northern ? gofferedguids::NorthernKind : gofferedguids::OrdinaryKind);
    // A missing kind node is handed on as null instead of being dereferenced, which leaves one
    // function to deal with every missing level of the library.
    return GofferedAlbumCushion(kind ? kind->FindChild(gofferedguids::Heads) : nullptr, holeCount, diameter);
}

// ----------------------------------------------------------------------------------------------- variant

void TGofferedRoundCulvertVariant186::SetConstruction(TCulvertConstruction* construction) {
    // The cast also yields null for a null pointer, so that raises too. The test comes before the
    // base call, so a refused object never reaches the base.
    if (!dynamic_cast<TGofferedRoundCulvertConstruction186*>(construction))
        throw Exception(culvertsmsg::BadObject());
    TCustomGofferedRoundCulvertVariant::SetConstruction(construction);
}

TLibraryRow TGofferedRoundCulvertVariant186::HeadRow() {
    // The row is looked up afresh on each call and nothing is cached, so it follows changes of
    // diameter or pipe count. Callers that need several fields keep the returned row instead of
    // calling again.
    TLibraryRow row(HeadRowSize);
    FindHeadRecord(row, -1, false);
    return row;
}

double TGofferedRoundCulvertVariant186::GetEndHeadLength(int32_t type, double link) {
    // With 1.0 m links a bevelled end of a 2.0 m pipe is 2 × 1.0 = 2.0 m long, while a vertical
    // end is 1.0 + 0.05 = 1.05 m.
    if (IsBevelledEnd(type))
        return link * BevelledEndLinks(FHoleHeight);
    return link + GetPlanWallOffset();
}

double TGofferedRoundCulvertVariant186::GetBevelledEndLength(double x) {
    const double d = FHoleHeight;
    const double c = GetPlanSeamChord();
    const double a = GetBevelStartOffset();
    const double b = GetBevelEndOffset();
    // The bevel is spread over one link length. Before any layout exists the standard link stands
    // in, so the section can be asked for at any time.
    const double l = FSegments.empty() ? LinkLength : FSegments.front().Length;
    const int32_t n = HeadRow().Int32(12);
    // A ring without sheets, a pipe without a diameter or a link without a length has no bevel to cut.
    if (n <= 0 || !(d > 0) || !(l > 0))
        throw Exception(culvertsmsg::BadData());
    // 2 × asin(s / D) is the central angle of a chord s in a circle of diameter D. The start angle
    // is half a sheet's share of the ring less the angle of the seam chord. The clamp keeps asin
    // defined when the chord exceeds the diameter.
    const double phi0 = std::numbers::pi / n - 2 * std::asin(std::clamp(c / d, -1.0, 1.0));
    // The offset runs linearly from 0.15 at X = 0 to 1.0 at X = L. For D = 2.0 and 4 sheets the
    // start angle is about 0.665, which gives a section of about 1.28 at X = 0 and 2.0 at X = L.
    const double u = a + (b - a) * x / l;
    return d * std::sin(phi0 + 2 * std::asin(std::clamp((u - c) / d, -1.0, 1.0)));
}

double TGofferedRoundCulvertVariant186::GetCushionWidth() {
    const TLibraryRow row = HeadRow();
    const double album = row.Metres(52);
    // Written as a negated "greater than" so that a thickness equal to the album's, or one that is
    // not a number, keeps the album width.
    if (!(FCushionThickness > row.Metres(60)))
        return album;
    // The maximum keeps a thicker cushion from ever coming out narrower than the album's.
    return std::max(FHoleCount * FHoleHeight + (FHoleCount - 1) * row.Metres(36), album);
}

double TGofferedRoundCulvertVariant186::GetAlbumCushionWidth() {
    return HeadRow().Metres(52);
}

double TGofferedRoundCulvertVariant186::GetAlbumCushionThickness() {
    // The cast fails both when no construction is bound and when it is of another series, and both
    // raise below.
    auto* construction = dynamic_cast<TGofferedRoundCulvertConstruction186*>(FConstruction);
    if (!construction)
        throw Exception(culvertsmsg::NoConstruction());
    return construction->GetAlbumCushionThickness(FHoleCount, GetNorthern(), FHoleHeight);
}

// ---------------------------------------------------------------------------------------------- layout

TCulvertSegments TGofferedRoundCulvertVariant186::LayoutSections(int32_t mode) {
    // An empty list is the answer for a cancelled question, an unusable mode and an unusable
    // length alike.
    TCulvertSegments sections;
    // Rings from 1.5 m always have more than two sheets.
    if (FHoleHeight - 1.5 > -Tolerance)
        mode = 1;
    // A cancelled question leaves the mode negative, so the test after it returns before the
    // stored mode is touched.
    if (mode < 0) {
        const std::optional<int32_t> chosen = AskCulvertLayout(
            CulvertLayoutQuestion(*this, QStringLiteral("corrugated"), SheetsQuestion));
        if (chosen)
            mode = *chosen;
    }
    if (mode != 0 && mode != 1)
        return sections;
    // Stored before the length is worked out, so the new mode stays even if the layout then comes
    // out empty.
    SetSheetsMode(mode);
    double allowance = 0;
    double rings = 0;
    for (int32_t type : {FInletHeadType, FOutletHeadType}) {
        allowance += IsBevelledEnd(type) ? 0.5 : 0.2;
        // Counts the links inside the end pieces. Two bevelled ends share one diameter, so their
        // sum is even (4 at 2.0 m) and the middle count decides the parity: 16 would make 20 in
        // all and is raised to 17.
        rings += IsBevelledEnd(type) ? BevelledEndLinks(FHoleHeight) : 1;
    }
    const double gap = GetJointGap();
    // Each link takes its own length plus a gap, and one more gap is taken off the length to lay.
    // For 20 m, two vertical ends and a gap of 0.01 this is (20 - 2.1 - 0.01 + 0.4) / 1.01 =
    // 18.11, so 19 links.
    const double links = SafeCeil((GetEndsLength() - GetEndHeadLength(FInletHeadType, LinkLength) -
                                   GetEndHeadLength(FOutletHeadType, LinkLength) - gap + allowance) /
                                  (gap + LinkLength));
    // A length to lay that is no number or beyond any culvert lays nothing.
    if (std::isnan(links) || links > MaxLinks)
        return sections;
    // The cast is defined only because numbers that are too large and NaN have already returned.
    // End pieces that cover the whole pipe give a negative value, which becomes an entry of 0
    // links, not an empty list.
    int32_t count = int32_t(std::max(links, 0.0));
    // A pipe with two bevelled ends has an odd number of rings.
    if (IsBevelledEnd(FInletHeadType) && IsBevelledEnd(FOutletHeadType) && int64_t(rings + count) % 2 == 0)
        ++count;
    sections.push_back({LinkLength, count, 0});
    return sections;
}

// ------------------------------------------------------------------------------------ base operations

double TGofferedRoundCulvertVariant186::GetInletHeadLength() {
    return GetEndHeadLength(FInletHeadType, LinkLength);
}

double TGofferedRoundCulvertVariant186::GetOutletHeadLength() {
    return GetEndHeadLength(FOutletHeadType, LinkLength);
}

double TGofferedRoundCulvertVariant186::GetWallThickness() {
    TLibraryRow row(36);
    FindFoundationRecord(row);
    // The row holds the sheet thickness in millimetres despite the accessor's name, hence the
    // division: 2.5 becomes 0.0025 m.
    return row.Metres(28) / 1000;
}

double TGofferedRoundCulvertVariant186::GetFoundationDepth() {
    return GetCushionThickness() + GetWallThickness();
}

double TGofferedRoundCulvertVariant186::GetFoundationBottomLevel() {
    return GetChannel() - GetFoundationDepth();
}

double TGofferedRoundCulvertVariant186::GetAxisShift() {
    // Bevelled types are odd, so the shift is non-zero only when the two ends differ in form.
    // Inlet type 0 with outlet type 1 on a positive gradient gives +0.15, and the reverse pair
    // gives -0.15.
    return Sign(GetGradient()) * ((FOutletHeadType % 2) - (FInletHeadType % 2)) * 0.15;
}

double TGofferedRoundCulvertVariant186::GetInletFootingLength() {
    return HeadRow().Metres(HasScreenBlock(FInletHeadType) ? 136 : 144);
}

double TGofferedRoundCulvertVariant186::GetOutletFootingLength() {
    return HeadRow().Metres(HasScreenBlock(FOutletHeadType) ? 136 : 144);
}

QString TGofferedRoundCulvertVariant186::GetWorksQuantitiesTemplate() {
    return IncludePathDelimiterW(GetHatsDir()) + QStringLiteral("GofferedRoundCulvert186Effort.htf");
}

// ---------------------------------------------------------------------------------------------- record

void TGofferedRoundCulvertVariant186::SaveToStream(IStream& stream, int32_t version) {
    // The base record comes first and the tail follows in the order LoadFromStream reads it. The
    // version argument concerns the base part only, as the tail writes its own number.
    TCustomGofferedRoundCulvertVariant::SaveToStream(stream, version);
    WriteIStreamInt32(stream, GetObjectVersion());
    WriteIStreamDouble(stream, GetCushionThickness());
    WriteIStreamInt32(stream, GetSheetsMode());
}

void TGofferedRoundCulvertVariant186::LoadFromStream(IStream& stream) {
    TCustomGofferedRoundCulvertVariant::LoadFromStream(stream);
    const int32_t version = ReadIStreamInt32(stream);
    // An older tail lacks the fields; a tail of this version or a newer one starts with them.
    if (version < GetObjectVersion())
        culvertstream::RaiseDamaged();
    const double cushion = ReadIStreamDouble(stream);
    const int32_t mode = ReadIStreamInt32(stream);
    culvertstream::CheckStoredValues({cushion}, {}, {});
    // Both fields are set only after the whole tail has been read and the cushion checked, so a
    // failure in the tail leaves the old values in place, though the base part is already loaded.
    FCushionThickness = cushion;
    FSheetsMode = mode;
}

// -------------------------------------------------------------------------------------- head dimensions

int32_t TGofferedRoundCulvertVariant186::GetHeadBlockCount() {
    return HeadRow().Int32(132);
}

double TGofferedRoundCulvertVariant186::GetHeadWidth() {
    return HeadRow().Metres(92);
}

double TGofferedRoundCulvertVariant186::GetHeadOuterWidth() {
    return HeadRow().Metres(44);
}

double TGofferedRoundCulvertVariant186::GetPipeAxisSpacing() {
    return HeadRow().Metres(36);
}

double TGofferedRoundCulvertVariant186::GetFrostFoundationDepth(int32_t endType, double frost) {
    if (FHoleHeight - 4 > Tolerance)
        return GetCushionThickness();
    return TCustomGofferedRoundCulvertVariant::GetFrostFoundationDepth(endType, frost);
}

double TGofferedRoundCulvertVariant186::GetHeadHeight() {
    return HeadRow().Metres(68);
}

double TGofferedRoundCulvertVariant186::GetInletEndSizeAt(double x) {
    return IsBevelledEnd(FInletHeadType) ? GetBevelledEndLength(x) : FHoleHeight;
}

double TGofferedRoundCulvertVariant186::GetOutletEndSizeAt(double x) {
    return IsBevelledEnd(FOutletHeadType) ? GetBevelledEndLength(x) : FHoleHeight;
}

double TGofferedRoundCulvertVariant186::GetCushionThickness() {
    return FCushionThickness;
}

double TGofferedRoundCulvertVariant186::GetHeadPitBottomWidth(int32_t k) {
    const TLibraryRow row = HeadRow();
    // Integer division groups the types: 2 and 3 give 1 (plug ends), while 0 and 1 give 0 and take
    // the screen-block footing unchanged.
    if (k / 2 != 1)
        return row.Metres(136);
    const TCulvert* culvert = GetCulvertObject();
    // Without a culvert object the frost value is taken as 0.
    const double frost = GetFrostFoundationDepth(k, culvert ? culvert->FrostZone() : 0);
    // Northern design allows one metre more before the pit narrows. With a footing of 2.0 and a
    // frost foundation depth of 2.5 the width is 0.5 in ordinary design and 1.5 in northern.
    const double northern = GetNorthern() ? 1 : 0;
    // A deep frost depth narrows the plug's pit to nothing, never below.
    return std::max(0.0, row.Metres(144) - (frost - 1 - northern));
}

double TGofferedRoundCulvertVariant186::GetBackfillHeight() {
    const TLibraryRow row = HeadRow();
    return row.Metres(76) + row.Metres(84);
}

double TGofferedRoundCulvertVariant186::GetCushionBottomWidth() {
    // Follows the computed width, not the album's, so a cushion thickened beyond the album can
    // widen the bottom too.
    return GetCushionWidth();
}

double TGofferedRoundCulvertVariant186::GetHeadRecordValue() {
    return HeadRow().Metres(44);
}

TCustomGofferedRoundCulvertVariant::THeadDrawing TGofferedRoundCulvertVariant186::HeadDrawing() {
    return {HeadRow(), 92, 100, 132};
}

// ------------------------------------------------------------------------------------------ registration

void RegisterCorrugated186Construction() {
    // The factory ignores the identifier it receives, because this registration serves a single
    // class. Unregistering must use the same identifier.
    RegisterCulvertConstruction(gofferedguids::GofferedRoundCulvertConstruction186,
                                [](const QUuid&) -> std::unique_ptr<TCulvertConstruction> {
                                    return std::make_unique<TGofferedRoundCulvertConstruction186>();
                                });
}

void UnregisterCorrugated186Construction() {
    UnregisterCulvertConstruction(gofferedguids::GofferedRoundCulvertConstruction186);
}
