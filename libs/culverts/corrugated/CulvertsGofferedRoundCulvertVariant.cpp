// The general corrugated variant: layout into links, head dimensions from the head row, its record.
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"

#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"
#include "culverts/corrugated/GofferedRoundCulvertGuids.h"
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
#include <vector>

// Being a QString, it gets its value during dynamic initialisation, so static initialisers in
// other source files must not rely on it.
const QString TGofferedRoundCulvertVariant::LayoutFamily = QStringLiteral("corrugated");

namespace {

using TNode = TCulvertsConstructionLibraryNode;

// Serves lengths in metres throughout: matching sheet widths and diameters read back as doubles,
// and slackening the fill height limit in the row searches.
constexpr double Tolerance = 0.001;
// More sheets than any culvert is laid with.
constexpr double MaxLaidSheets = 100000;
// The sheet nodes of the general kind.
const QUuid SheetNode091 = QUuid::fromString(u"{39ED6FA2-F333-4C1A-8197-879B13410331}");
const QUuid SheetNode117 = QUuid::fromString(u"{F159CD41-8B24-46FE-BA3C-B4F9295880DB}");
// The end row's links of a bevelled end (all pipes), the sheet row's wall thickness (mm); the head row's
// size.
constexpr int32_t EndLinksAt = 209;
// As the field is a double, a row asked for the wall thickness must hold at least 36 bytes.
constexpr int32_t WallAt = 28;
// The furthest field this class reads from the head row is the double at 152, which ends exactly
// at 160. Reading a field beyond it needs a larger size here.
constexpr int32_t HeadRowSize = 160;

// The sheet child of Node for Sheet (0.91 or 1.17 m); Node itself for another width or without it.
const TNode* SheetChild(const TNode* node, double sheet) {
    const TNode* child = nullptr;
    if (std::fabs(sheet - TGofferedRoundCulvertVariant::Sheet091) < Tolerance)
        child = node->FindChild(SheetNode091);
    else if (std::fabs(sheet - TGofferedRoundCulvertVariant::Sheet117) < Tolerance)
        child = node->FindChild(SheetNode117);
    // Falling back to the parent lets kind 185, whose 1.05 m sheet has no child here, search the
    // parent's own table. A general node without the wanted child is searched the same way.
    return child ? child : node;
}

// The first row of Node's table with the pipe count, the diameter within Tolerance and a capacity at 12
// of at least Least, its rows holding Needed bytes; "Запись не найдена" otherwise.
void FindKeyedRow(const TNode* node, int32_t holes, double diameter, double least, int32_t needed,
                  TLibraryRow& row) {
    const TArray* table = node ? node->GetTable() : nullptr;
    // The record must cover both the keys read below (an int32 at 0, doubles at 4 and 12, so 20
    // bytes) and the fields the caller will read from the row. A shorter record is treated as no
    // match, so nothing is read past the end of the buffer.
    if (table && table->RecSize() >= std::max(needed, row.Needed())) {
        std::vector<char> bytes(size_t(table->RecSize()));
        for (int32_t i = 0; i < table->RowCount(); ++i) {
            table->GetRecord(i, bytes.data());
            // Rows are tried in table order and the first that fits is taken; there is no search
            // for the closest capacity. The order of the rows in the library therefore decides
            // which pipe is chosen.
            if (qFromLittleEndian<int32_t>(bytes.data()) == holes &&
                std::fabs(qFromLittleEndian<double>(bytes.data() + 4) - diameter) <= Tolerance &&
                qFromLittleEndian<double>(bytes.data() + 12) >= least) {
                row.SetBytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
                return;
            }
        }
    }
    // A missing node, a node without a table, records that are too short and a table without a
    // fitting row all end here with the same message.
    throw Exception(culvertsmsg::RecordNotFound());
}

} // namespace

// ------------------------------------------------------------------------------------------ the kind

bool TGofferedRoundCulvertVariant::Is185() const {
    // Without a bound construction the cast yields null and the variant answers as the general
    // kind.
    auto* construction = dynamic_cast<const TGofferedRoundCulvertConstruction*>(FConstruction);
    return construction && construction->Is185();
}

// The bevel offsets, the head's end width and both end lengths depend on this value, so they
// change once a layout has been stored in FSegments.
double TGofferedRoundCulvertVariant::LinkLength() const {
    if (!FSegments.empty())
        return FSegments.front().Length;
    return Is185() ? Sheet105 : Sheet091;
}

// Added once to each end part by GetEndPartLength, so it also influences how many middle links
// LayoutSections finds.
double TGofferedRoundCulvertVariant::GetPlanWallOffset() {
    return Is185() ? 0.045 : 0.0325;
}

double TGofferedRoundCulvertVariant::GetPlanSeamChord() {
    return Is185() ? 0.1 : 0.16;
}

double TGofferedRoundCulvertVariant::GetBevelStartOffset() {
    if (Is185())
        return 0.14;
    // The difference is signed, so any link up to 0.91 m takes the first value. For 1.17 m links
    // the difference is 0.26, which selects the second.
    return LinkLength() - Sheet091 < Tolerance ? 0.16 : 0.36;
}

double TGofferedRoundCulvertVariant::GetBevelEndOffset() {
    if (Is185())
        return 1.0;
    return LinkLength() - Sheet091 < Tolerance ? 1.015 : 1.205;
}

bool TGofferedRoundCulvertVariant::GetSphericalBolts() {
    return FSphericalBolts;
}

void TGofferedRoundCulvertVariant::SetCushionThickness(double value) {
    FCushionThickness = value;
}

void TGofferedRoundCulvertVariant::SetSphericalBolts(bool value) {
    FSphericalBolts = value;
}

// The type is checked before the base binds anything, so a refused object leaves the present
// construction in place. Null fails the cast too and is refused.
void TGofferedRoundCulvertVariant::SetConstruction(TCulvertConstruction* construction) {
    if (!dynamic_cast<TGofferedRoundCulvertConstruction*>(construction))
        throw Exception(culvertsmsg::BadObject());
    TCustomGofferedRoundCulvertVariant::SetConstruction(construction);
}

// ---------------------------------------------------------------------------------------------- layout

TCulvertSegments TGofferedRoundCulvertVariant::LayoutSections(int32_t mode) {
    // The result is only returned, not stored in FSegments. The end lengths below are therefore
    // asked for with the new sheet width explicitly, since LinkLength still describes the previous
    // layout.
    TCulvertSegments sections;
    if (Is185())
        mode = 2;
    if (mode < 0) {
        const std::optional<int32_t> chosen =
            AskCulvertLayout(CulvertLayoutQuestion(*this, LayoutFamily, SheetWidthQuestion));
        if (chosen)
            mode = *chosen;
    }
    // A cancelled question leaves the mode negative and ends here. The pipe count is checked too
    // because it divides the end row's links below.
    if (mode < 0 || mode > 2 || FHoleCount < 1)
        return sections;
    const double sheet = mode == 0 ? Sheet091 : mode == 1 ? Sheet117 : Sheet105;
    double extra = 0;
    int32_t links = 0;
    // Gathers from both ends an allowance added to the length to be covered (0.5 m bevelled, 0.2 m
    // vertical) and the links each pipe already gets from its ends. The end row counts links over
    // all pipes, hence the division: 6 links for 2 pipes are 3 per pipe. A vertical end is one
    // link.
    for (int32_t type : {FInletHeadType, FOutletHeadType}) {
        if (IsBevelledEnd(type)) {
            extra += 0.5;
            TLibraryRow row(EndLinksAt + 4);
            FindEndRecord(type, row, sheet);
            links += row.Int32(EndLinksAt) / FHoleCount;
        } else {
            extra += 0.2;
            links += 1;
        }
    }
    // Each middle link takes up one sheet and one joint gap. For example, with an ends length of
    // 20 m, two vertical ends, 0.91 m sheets and a gap of 0.01 m, the general kind has 20 - 2 ×
    // 0.9425 - 0.01 + 0.4 = 18.505 m to cover; divided by 0.92 this is 20.1, so 21 links.
    const double rest = GetEndsLength() - GetEndPartLength(FInletHeadType, sheet) -
                        GetEndPartLength(FOutletHeadType, sheet) - GetJointGap() + extra;
    const double sheets = std::ceil(rest / (GetJointGap() + sheet));
    // A length to lay that is no number or beyond any culvert lays nothing.
    if (std::isnan(sheets) || sheets > MaxLaidSheets)
        return sections;
    // Ends that already cover the pipe give a negative number, which becomes 0 middle links. The
    // bound above also keeps this conversion within the range of int32.
    int32_t count = int32_t(std::max(sheets, 0.0));
    // A pipe with two bevelled ends has an odd number of links.
    if (IsBevelledEnd(FInletHeadType) && IsBevelledEnd(FOutletHeadType) && (links + count) % 2 == 0)
        ++count;
    // The end links are not part of the stored count; they are derived again from the end rows
    // when needed.
    sections.push_back({sheet, count, 0});
    return sections;
}

void TGofferedRoundCulvertVariant::FindEndRecord(int32_t type, TLibraryRow& row, double sheet) {
    if (!FConstruction)
        throw Exception(culvertsmsg::NoConstruction());
    int32_t index = -1;
    // The position in the construction's diameter list is needed because the largest fill height
    // is asked for by index. If two entries lie within the tolerance, the later one wins.
    for (int32_t i = FConstruction->GetDiameterCount(FRoadKind, false) - 1; i >= 0; --i)
        if (std::fabs(FConstruction->GetDiameter(i, FRoadKind, false) - FHoleHeight) <= Tolerance) {
            index = i;
            break;
        }
    if (index < 0)
        throw Exception(Format(QStringLiteral("Неверно задан размер отверстия: %f"), {FHoleHeight}));
    const TNode* node = KindNode()->FindChild(gofferedguids::Pipes);
    if (node) {
        // The end type picks the branch of the pipe tables, and the sheet width then picks the
        // child under it. If either the pipe node or the branch is absent, node becomes null and
        // the search raises its exception.
        const TNode* parity = node->FindChild(IsBevelledEnd(type) ? gofferedguids::OddEnds : gofferedguids::EvenEnds);
        node = parity ? SheetChild(parity, sheet) : nullptr;
    }
    // A fill above the largest allowed one is looked up as the largest, so the search still finds
    // the strongest row. With a fill of 8 m and a limit of 6 m, the row must carry at least 5.999
    // m; the small deduction keeps rounding from rejecting a row of exactly 6.
    const double limit =
        std::min(FFillHeight, FConstruction->GetMaxFillHeightByIndex(index, FBasisType, FRoadKind, false));
    FindKeyedRow(node, FHoleCount, FHoleHeight, limit - Tolerance, 20, row);
}

void TGofferedRoundCulvertVariant::FindSheetFoundationRecord(TLibraryRow& row, double sheet) {
    if (!FConstruction)
        throw Exception(culvertsmsg::NoConstruction());
    // Kind 185 keeps its rows directly in the foundations node, so the sheet argument has no
    // effect for it.
    const TNode* node = KindNode()->FindChild(gofferedguids::Foundations);
    if (node && !Is185())
        node = SheetChild(node, sheet);
    const double limit =
        std::min(FFillHeight, FConstruction->GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight));
    FindKeyedRow(node, FHoleCount, FHoleHeight, limit - Tolerance, 20, row);
}

double TGofferedRoundCulvertVariant::GetEndPartLength(int32_t type, double sheet) {
    // A pipe count below 1 is treated as a vertical end, which avoids both the row search and the
    // division by zero.
    if (!IsBevelledEnd(type) || FHoleCount < 1)
        return sheet + GetPlanWallOffset();
    TLibraryRow row(EndLinksAt + 4);
    FindEndRecord(type, row, sheet);
    // The multiplication comes first and is done in double, so links that do not divide evenly
    // among the pipes still give a fractional length, unlike the whole-number division in
    // LayoutSections.
    return sheet * row.Int32(EndLinksAt) / FHoleCount + GetPlanWallOffset();
}

double TGofferedRoundCulvertVariant::GetBevelCutLength(double x) {
    const double d = FHoleHeight;
    const double s = GetPlanSeamChord();
    // The head row is read before the guard below, so a pipe without one raises an exception
    // instead of returning 0.
    const int32_t sheets = HeadRow().Int32(12);
    const double b0 = GetBevelStartOffset();
    const double b1 = GetBevelEndOffset();
    const double l = LinkLength();
    if (!(d > 0) || sheets == 0 || !(l > 0))
        return 0;
    // A chord c spans the angle 2·asin(c/d), and phi is half the angle left open by the cut. It
    // starts from half of one sheet's angle, less the seam chord, and grows as the offset runs
    // from b0 to b1 along the link. For d = 1.5, 3 sheets and 0.91 m general links, x = 0 gives
    // phi 0.833 and a width of about 1.11 m; x = 0.91 gives phi 2.046 and about 1.33 m. The clamps
    // keep asin from returning NaN on small pipes.
    const double phi = std::numbers::pi / sheets - 2 * std::asin(std::clamp(s / d, -1.0, 1.0)) +
                       2 * std::asin(std::clamp((b0 + (b1 - b0) * x / l - s) / d, -1.0, 1.0));
    return d * std::sin(phi);
}

double TGofferedRoundCulvertVariant::GetCushionWidth() {
    // The row is fetched once and kept, because each HeadDouble call repeats the library search.
    const TLibraryRow row = HeadRow();
    const double album = row.Double(52);
    const double group = FHoleCount * FHoleHeight + (FHoleCount - 1) * row.Double(36);
    return FCushionThickness > row.Double(60) && group > album ? group : album;
}

double TGofferedRoundCulvertVariant::GetAlbumCushionWidth() {
    return HeadDouble(52);
}

double TGofferedRoundCulvertVariant::GetAlbumCushionThickness() {
    auto* construction = dynamic_cast<TGofferedRoundCulvertConstruction*>(FConstruction);
    if (!construction)
        throw Exception(culvertsmsg::NoConstruction());
    // The northern setting takes part in the lookup, so the album value can differ between the two
    // designs for the same pipes.
    return construction->GetAlbumCushionThickness(FHoleCount, GetNorthern(), FHoleHeight);
}

// ------------------------------------------------------------------------------------ base operations

double TGofferedRoundCulvertVariant::GetInletHeadLength() {
    return GetEndPartLength(FInletHeadType, LinkLength());
}

double TGofferedRoundCulvertVariant::GetOutletHeadLength() {
    return GetEndPartLength(FOutletHeadType, LinkLength());
}

// The general kind reads the wall from the 0.91 m sheet's table whatever sheet the pipe is laid
// with. The stored millimetres are returned as metres: 2.5 becomes 0.0025.
double TGofferedRoundCulvertVariant::GetWallThickness() {
    TLibraryRow row(WallAt + 8);
    FindSheetFoundationRecord(row, Sheet091);
    return row.Double(WallAt) / 1000;
}

double TGofferedRoundCulvertVariant::GetFoundationDepth() {
    // The row itself is not used; the call makes a pipe without a head row raise its exception
    // here.
    HeadRow();
    return GetWallThickness() + FCushionThickness;
}

double TGofferedRoundCulvertVariant::GetFoundationBottomLevel() {
    // With the channel at 100.00, a wall of 0.0025 and a cushion of 0.4, the bottom lies at
    // 99.5975.
    return FChannel - GetFoundationDepth();
}

double TGofferedRoundCulvertVariant::GetAxisShift() {
    const double sign = FGradient > 0 ? 1 : FGradient < 0 ? -1 : 0;
    // Only the parity of the end types counts, so two ends of equal parity give no shift. An odd
    // outlet with an even inlet gives 0.15 on a positive gradient and -0.15 on a negative one; a
    // zero gradient gives 0.
    return sign * ((FOutletHeadType % 2) - (FInletHeadType % 2)) * 0.15;
}

double TGofferedRoundCulvertVariant::GetInletFootingLength() {
    return HeadDouble(HasScreenBlock(FInletHeadType) ? 144 : 152);
}

double TGofferedRoundCulvertVariant::GetOutletFootingLength() {
    return HeadDouble(HasScreenBlock(FOutletHeadType) ? 144 : 152);
}

QString TGofferedRoundCulvertVariant::GetWorksQuantitiesTemplate() {
    return IncludePathDelimiterW(GetHatsDir()) + (Is185() ? QStringLiteral("GofferedRoundCulvert185Effort.htf")
                                                          : QStringLiteral("GofferedRoundCulvertEffort.htf"));
}

QString TGofferedRoundCulvertVariant::GetDefaultTableTemplate() {
    // The limit lies just above 4 m, so a 4.0 m pipe still gets the base's template despite
    // rounding.
    if (FHoleHeight >= 4.001)
        return IncludePathDelimiterW(GetHatsDir()) + QStringLiteral("PapePathwayDefaultTable.htf");
    return TCustomGofferedRoundCulvertVariant::GetDefaultTableTemplate();
}

// ---------------------------------------------------------------------------------------------- record

void TGofferedRoundCulvertVariant::SaveToStream(IStream& stream, int32_t) {
    // The version is chosen from the data before anything is written, and the stream version
    // argument is ignored. The same flag must govern the tail below, or readers would expect
    // fields that are not there.
    const bool extended = FNorthern || FRoadKind != 0 || FLengthAddLeft != 0 || FLengthAddRight != 0;
    WriteIStreamInt32(stream, extended ? ExtendedRecordVersion : RecordVersion);
    // The road kind follows at the end of the extended record.
    WriteLeadingRecordFields(stream, false);
    WriteIStreamDouble(stream, FChannel);
    WriteIStreamDouble(stream, FGradient);
    WriteIStreamDouble(stream, FCushionThickness);
    // The sections carry no marker of their own: the reader decides from the calculation state
    // already written whether they follow, so both sides must use the same condition.
    if (FCalcState > 0)
        culvertstream::WriteSegments(stream, FSegments);
    WriteIStreamByte(stream, FSphericalBolts ? 1 : 0);
    if (extended) {
        WriteIStreamByte(stream, FNorthern ? 1 : 0);
        WriteIStreamInt32(stream, FRoadKind);
        WriteIStreamDouble(stream, FLengthAddLeft);
        WriteIStreamDouble(stream, FLengthAddRight);
    }
}

void TGofferedRoundCulvertVariant::LoadFromStream(IStream& stream) {
    const int32_t version = ReadIStreamInt32(stream);
    if (version < 3 || version > ExtendedRecordVersion)
        culvertstream::RaiseDamaged();
    // Read aside and taken over only when the whole record was read.
    const QString name = ReadIStreamWideString(stream);
    const QString comments = ReadIStreamWideString(stream);
    const int32_t calcState = ReadIStreamInt32(stream);
    const int32_t basis = ReadIStreamInt32(stream);
    // In stream order: inlet slope, outlet slope, inlet channel, outlet channel.
    int32_t pitching[4];
    for (int32_t& type : pitching)
        type = ReadIStreamInt32(stream);
    const double fill = ReadIStreamDouble(stream);
    const double camber = ReadIStreamDouble(stream);
    const int32_t holes = ReadIStreamInt32(stream);
    const double size = ReadIStreamDouble(stream);
    const double pitWidth = ReadIStreamDouble(stream);
    const int32_t inlet = ReadIStreamInt32(stream);
    const int32_t outlet = ReadIStreamInt32(stream);
    const double channel = ReadIStreamDouble(stream);
    const double gradient = ReadIStreamDouble(stream);
    // Kept optional so that a record without a cushion can be told from one that stores a
    // thickness of 0.
    std::optional<double> cushion;
    if (version > 3)
        cushion = ReadIStreamDouble(stream);
    TCulvertSegments segments;
    if (calcState > 0)
        segments = culvertstream::ReadSegments(stream);
    bool bolts = false;
    if (version >= 5)
        bolts = ReadIStreamByte(stream) != 0;
    bool northern = false;
    uint8_t roadKind = 0;
    double addLeft = 0, addRight = 0;
    if (version >= ExtendedRecordVersion) {
        northern = ReadIStreamByte(stream) != 0;
        const int32_t kind = ReadIStreamInt32(stream);
        // Checked while still an int32, since narrowing to a byte first would let 256 pass as 0.
        if (kind < 0 || kind > 1)
            culvertstream::RaiseDamaged();
        roadKind = uint8_t(kind);
        addLeft = ReadIStreamDouble(stream);
        addRight = ReadIStreamDouble(stream);
    }
    // The values the base record refuses are refused here too.
    culvertstream::CheckStoredValues({fill, size, pitWidth, addLeft, addRight, cushion.value_or(0.0)},
                                     {camber, channel, gradient}, segments);
    // The oldest records had no cushion of their own: the album's of the pipe (ordinary conditions).
    if (!cushion) {
        auto* construction = dynamic_cast<TGofferedRoundCulvertConstruction*>(FConstruction);
        if (!construction)
            throw Exception(culvertsmsg::NoConstruction());
        // Uses the values just read, because the members still describe the variant before
        // loading. It also stands ahead of the assignments, so a failed library search leaves the
        // variant unchanged.
        cushion = construction->GetAlbumCushionThickness(holes, false, size);
    }
    // Only assignments follow, with no further reading or checking. A new field that can fail must
    // be read and checked above this point.
    FName = name;
    FComments = comments;
    FCalcState = calcState;
    FBasisType = basis;
    FInSlopePitching = pitching[0];
    FOutSlopePitching = pitching[1];
    FInChannelPitching = pitching[2];
    FOutChannelPitching = pitching[3];
    FFillHeight = fill;
    FCamberCoef = camber;
    FHoleCount = holes;
    FHoleHeight = size;
    FPitWidth = pitWidth;
    FInletHeadType = inlet;
    FOutletHeadType = outlet;
    FChannel = channel;
    FGradient = gradient;
    FSegments = std::move(segments);
    FSphericalBolts = bolts;
    FNorthern = northern;
    FRoadKind = roadKind;
    FLengthAddLeft = addLeft;
    FLengthAddRight = addRight;
    FCushionThickness = *cushion;
}

void TGofferedRoundCulvertVariant::LoadLegacyRecord(IStream& stream, int32_t subVersion, const QString& name,
                                                    const QString& comments, int32_t calcState) {
    // The base must read the record first, since the album cushion is looked up for the variant's
    // current pipe count and diameter.
    TCustomGofferedRoundCulvertVariant::LoadLegacyRecord(stream, subVersion, name, comments, calcState);
    FCushionThickness = GetAlbumCushionThickness();
}

// -------------------------------------------------------------------------------------- head dimensions

TLibraryRow TGofferedRoundCulvertVariant::HeadRow() {
    TLibraryRow row(HeadRowSize);
    // Searches the library on every call with the variant's present values, so nothing goes stale
    // when the pipe changes. Callers needing several fields should keep the returned row.
    FindHeadRecord(row, -1, false);
    return row;
}

double TGofferedRoundCulvertVariant::HeadDouble(int32_t offset) {
    return HeadRow().Double(offset);
}

double TGofferedRoundCulvertVariant::HeadEndWidth() {
    if (Is185())
        return 1.1;
    // Before a layout the general kind's link counts as 0.91 m, which gives 0.9.
    return std::fabs(LinkLength() - Sheet091) < Tolerance ? 0.9 : 1.2;
}

int32_t TGofferedRoundCulvertVariant::GetHeadBlockCount() {
    return HeadRow().Int32(140);
}

double TGofferedRoundCulvertVariant::GetHeadWidth() {
    return HeadDouble(100);
}

double TGofferedRoundCulvertVariant::GetHeadOuterWidth() {
    return HeadDouble(76);
}

double TGofferedRoundCulvertVariant::GetPipeAxisSpacing() {
    return HeadDouble(36);
}

double TGofferedRoundCulvertVariant::GetFrostFoundationDepth(int32_t endType, double frost) {
    if (FHoleHeight <= 4.001)
        return TCustomGofferedRoundCulvertVariant::GetFrostFoundationDepth(endType, frost);
    return FCushionThickness;
}

double TGofferedRoundCulvertVariant::GetHeadHeight() {
    return HeadDouble(68);
}

double TGofferedRoundCulvertVariant::GetInletEndSizeAt(double x) {
    // A vertical end keeps the full diameter along its length, so x matters only for a bevelled
    // one.
    return IsBevelledEnd(FInletHeadType) ? GetBevelCutLength(x) : FHoleHeight;
}

double TGofferedRoundCulvertVariant::GetOutletEndSizeAt(double x) {
    return IsBevelledEnd(FOutletHeadType) ? GetBevelCutLength(x) : FHoleHeight;
}

double TGofferedRoundCulvertVariant::GetCushionThickness() {
    return FCushionThickness;
}

double TGofferedRoundCulvertVariant::GetHeadPitBottomWidth(int32_t k) {
    // Integer division makes k = 2 and k = 3 select the field at 152; other values take the one at
    // 144.
    return HeadDouble(k / 2 == 1 ? 152 : 144);
}

double TGofferedRoundCulvertVariant::GetBackfillHeight() {
    // The height is the sum of two head row fields, both taken from a single search.
    const TLibraryRow row = HeadRow();
    return row.Double(84) + row.Double(92);
}

double TGofferedRoundCulvertVariant::GetCushionBottomWidth() {
    // Equal to the cushion's width, so it also widens to the pipe group when the cushion is
    // thicker than the album's.
    return GetCushionWidth();
}

double TGofferedRoundCulvertVariant::GetHeadRecordValue() {
    return HeadDouble(44);
}

double TGofferedRoundCulvertVariant::GetCorrugationRadius() {
    // The corrugation sizes are in millimetres, unlike the other lengths here, which are in
    // metres.
    return Is185() ? 28.0 : 39.3;
}

double TGofferedRoundCulvertVariant::GetCorrugationDepth() {
    return Is185() ? 50.0 : 32.5;
}

double TGofferedRoundCulvertVariant::GetCorrugationHalfPitch() {
    // A full wave is twice this: 150 for kind 185 and 130 for the general kind.
    return Is185() ? 75.0 : 65.0;
}

TCustomGofferedRoundCulvertVariant::THeadDrawing TGofferedRoundCulvertVariant::HeadDrawing() {
    // The whole row travels with the offsets and the member function that reads its doubles, so
    // the drawing code can take the dimensions without another search.
    return {HeadRow(), 100, 108, 140, &TLibraryRow::Double, HeadEndWidth()};
}
