/*
 * Models a culvert that is either new or rebuilt around the kept middle of an existing pipe. The
 * flag set by SetIsReconstruction chooses the path: when off, the overridden operations pass to
 * the base class; when on, gradient and channel level come from the two existing ends, and kept
 * ends, lengths and offsets are computed from those on each request. Setters store the input and
 * fire notifications, and those that change what is dismantled also reset the calculation state.
 * CheckErrors then reports input that contradicts itself, and FillDismantledBlocks turns the same
 * tables and head records into a list of removed blocks.
 */
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QCollator>
#include <QLocale>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Lengths, sizes and offsets closer than this count as equal or as zero.
constexpr double Tiny = 0.00001;

constexpr int32_t MarkOffset = 0;
constexpr int32_t MarkWidth = 15;
constexpr int32_t SizeOffset = 15;
constexpr int32_t SizeWidth = 20;
constexpr int32_t KindOffset = 61;
constexpr int32_t BlockBytes = int32_t(sizeof(TPrecastBlock));
// In a block specification row: the row number (4 characters) before the block, the count after it.
constexpr int32_t SpecNumberWidth = 4;
// The block follows the row number directly, so a block field at offset n lies at n + 4 in a
// specification row, and the count behind the 65 block bytes lies at 4 + 65 = 69.
constexpr int32_t SpecBlockOffset = 4;

// The size of a block's size text in centimetres, or nothing for a text that is no number.
std::optional<double> BlockSize(const char* record) {
    // The parser reports a bad text by throwing. Turning that into an empty result lets the length
    // functions carry on with incomplete input, while FirstBadSizeRow uses the same result to
    // point at the row.
    try {
        return ParseBlockSize(PrecastBlockSizeText(record));
    } catch (const Exception&) {
        return std::nullopt;
    }
}

// The joint counts only together with a real block: size 100 with joint 1 gives 1.01 m, while size
// 0 with joint 1 gives 0. Callers rely on this 0 to mean that there is no such block.
double HeadBlockLength(const TDismantledHeadBlock& block) {
    const std::optional<double> size = BlockSize(block.Bytes);
    if (!size || *size <= Tiny)
        return 0;
    return (*size + block.Joint()) / 100;
}

TDismantledSection SectionRow(const TArray& table, int32_t index) {
    // The tables hold 77-byte records; a table handed in by a caller may hold longer ones.
    std::vector<char> bytes(static_cast<size_t>(table.RecSize()));
    // GetRecord fills a whole record of the table's own size, which is why it reads into a buffer
    // of RecSize bytes and not straight into the fixed 77-byte row.
    table.GetRecord(index, bytes.data());
    TDismantledSection row;
    // Copies the shorter of the two sizes: a longer record is cut after 77 bytes, and a shorter
    // one leaves the rest of the row zero.
    std::memcpy(row.Bytes, bytes.data(), std::min(sizeof row.Bytes, bytes.size()));
    return row;
}

// Adds one size and one joint per row, in metres. Unlike HeadBlockLength, a row whose size is a
// valid 0 still adds its joint. Rows with an unreadable size are skipped silently here, so
// CheckErrors has to name them separately.
double SectionsLength(const TArray& table) {
    double sum = 0;
    for (int32_t i = 0; i < table.RowCount(); ++i) {
        const TDismantledSection row = SectionRow(table, i);
        if (const std::optional<double> size = BlockSize(row.Bytes))
            sum += (*size + row.Joint()) / 100;
    }
    return sum;
}

// The first row of the table whose size text is no number, counted from 1; 0 when there is none.
int32_t FirstBadSizeRow(const TArray& table) {
    for (int32_t i = 0; i < table.RowCount(); ++i)
        if (!BlockSize(SectionRow(table, i).Bytes))
            return i + 1;
    return 0;
}

// The marks of a block specification in one collation on every machine.
const QCollator& MarkCollator() {
    // Built on the first call and shared afterwards. Ignoring case affects equality as well as
    // order, so marks that differ only in case end up in one specification row.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Russian, QLocale::Russia)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

QString SpecRowMark(const char* bytes) {
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(bytes) + SpecBlockOffset + MarkOffset, MarkWidth);
}

// Must run before rows are read or written: the count at byte 69 and the copy of a whole
// TBlockSpecRow would otherwise run past the end of a shorter record.
void CheckSpecList(const TArray& list) {
    if (list.RecSize() < int32_t(sizeof(TBlockSpecRow)))
        throw EAssertionFailed(QStringLiteral("A block specification row is %1 bytes, the list's %2")
                                   .arg(sizeof(TBlockSpecRow))
                                   .arg(list.RecSize()));
}

// Only the 65 block bytes are taken over, so the joint of a section or head block does not reach
// the list. The row number stays blank until FillDismantledBlocks numbers the finished list.
TBlockSpecRow SpecRowOf(const char* block, int32_t count) {
    TBlockSpecRow row;
    std::memset(row.Bytes, ' ', SpecNumberWidth);
    std::memcpy(row.Bytes + SpecBlockOffset, block, BlockBytes);
    row.SetCount(count);
    return row;
}

void AppendSpecRow(TArray& list, const TBlockSpecRow& row) {
    // A list may have longer records than the row; the bytes beyond the row are written as zero.
    std::vector<char> bytes(static_cast<size_t>(list.RecSize()), '\0');
    std::memcpy(bytes.data(), row.Bytes, sizeof row.Bytes);
    list.Insert(list.RowCount(), bytes.data());
}

// The point Distance along the pipe from P, towards +X for a positive distance.
TCadPos AlongPipe(const TCadPos& p, double distance, double s, double k) {
    // Distance is measured along the slope, so it is divided by k to get the horizontal part. With
    // s = 0.75 and k = 1.25, a distance of 5 moves the point by 4 in X and 3 in Y.
    return {p.X + distance / k, p.Y + distance * s / k};
}

} // namespace

// ------------------------------------------------------------------------------------------- records

double TDismantledHeadBlock::Joint() const {
    // Offset 65 is not aligned for a double, so the value goes through the byte conversion and not
    // through a cast pointer. This also fixes the stored byte order on every platform.
    return qFromLittleEndian<double>(Bytes + 65);
}

void TDismantledHeadBlock::SetJoint(double value) {
    qToLittleEndian<double>(value, Bytes + 65);
}

int32_t TDismantledSection::Count() const {
    return qFromLittleEndian<int32_t>(Bytes + 65);
}

void TDismantledSection::SetCount(int32_t value) {
    qToLittleEndian<int32_t>(value, Bytes + 65);
}

// The joint starts at 69 here, four bytes later than in a head block, because the int32 count
// comes first. The two record types are therefore not interchangeable beyond byte 64.
double TDismantledSection::Joint() const {
    return qFromLittleEndian<double>(Bytes + 69);
}

void TDismantledSection::SetJoint(double value) {
    qToLittleEndian<double>(value, Bytes + 69);
}

QString PrecastBlockMark(const char* record) {
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(record) + MarkOffset, MarkWidth);
}

QString PrecastBlockSizeText(const char* record) {
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(record) + SizeOffset, SizeWidth);
}

int32_t PrecastBlockKind(const char* record) {
    return qFromLittleEndian<int32_t>(record + KindOffset);
}

void SetPrecastBlockMark(char* record, const QString& mark) {
    StrToCharField(mark, reinterpret_cast<uint8_t*>(record) + MarkOffset, MarkWidth);
}

void SetPrecastBlockSizeText(char* record, const QString& text) {
    StrToCharField(text, reinterpret_cast<uint8_t*>(record) + SizeOffset, SizeWidth);
}

void SetPrecastBlockKind(char* record, int32_t kind) {
    qToLittleEndian<int32_t>(kind, record + KindOffset);
}

// ------------------------------------------------------------------------------------------ lifecycle

TReconstructingCulvertVariant::TReconstructingCulvertVariant(TCulvertVariants* owner)
    : TCulvertVariant(owner), FLeftDismantledSections(std::make_unique<TArray>(SectionRecSize, nullptr)),
      FRightDismantledSections(std::make_unique<TArray>(SectionRecSize, nullptr)) {
    // Both tables must exist by now, since their handlers are set through the pointers.
    AttachTables();
}

TReconstructingCulvertVariant::~TReconstructingCulvertVariant() {
    // The handlers capture this, so they are removed before the members are destroyed and a table
    // can no longer call back into a half-destroyed variant.
    DetachTables();
}

void TReconstructingCulvertVariant::DetachTables() {
    FLeftDismantledSections->OnChange = nullptr;
    FRightDismantledSections->OnChange = nullptr;
}

void TReconstructingCulvertVariant::AttachTables() {
    FLeftDismantledSections->OnChange = [this](TArray* table) { SectionsChanged(table); };
    FRightDismantledSections->OnChange = [this](TArray* table) { SectionsChanged(table); };
}

// The sender's address tells the sides apart; a table other than the left one is reported as the
// right. Listeners run before the calculation state is reset, so they may still see the old state.
void TReconstructingCulvertVariant::SectionsChanged(TArray* table) {
    Fire(table == FLeftDismantledSections.get() ? OnLeftDismantledSectionsChange
                                                : OnRightDismantledSectionsChange);
    SetCalcState(0);
}

// -------------------------------------------------------------------------------------------- setters

void TReconstructingCulvertVariant::SetIsReconstruction(bool value) {
    // The derived values test this flag on each call, so gradient, channel level and offsets
    // switch at once, without a further step.
    FIsReconstruction = value;
}

void TReconstructingCulvertVariant::SetLeftExistingEnd(const TCadPos& point) {
    // Gradient and channel level are not stored for a reconstruction but computed from the ends,
    // so they follow the new point immediately. The order of the two ends is not tested here but
    // in CheckErrors.
    FLeftExistingEnd = point;
    Fire(OnLeftExistingEndChange);
}

void TReconstructingCulvertVariant::SetRightExistingEnd(const TCadPos& point) {
    FRightExistingEnd = point;
    Fire(OnRightExistingEndChange);
}

void TReconstructingCulvertVariant::SetLeftDismantledSections(TArray& table) {
    FLeftDismantledSections->Assign(&table);
    Fire(OnLeftDismantledSectionsChange);
    SetCalcState(0);
}

void TReconstructingCulvertVariant::SetRightDismantledSections(TArray& table) {
    FRightDismantledSections->Assign(&table);
    Fire(OnRightDismantledSectionsChange);
    SetCalcState(0);
}

void TReconstructingCulvertVariant::SetDismantleLeftWing(bool value) {
    if (value == FDismantleLeftWing)
        return;
    FDismantleLeftWing = value;
    Fire(OnDismantleLeftWingChange);
    SetCalcState(0);
}

void TReconstructingCulvertVariant::SetDismantleRightWing(bool value) {
    if (value == FDismantleRightWing)
        return;
    FDismantleRightWing = value;
    Fire(OnDismantleRightWingChange);
    SetCalcState(0);
}

void TReconstructingCulvertVariant::SetDismantleLeftPortal(bool value) {
    if (value == FDismantleLeftPortal)
        return;
    FDismantleLeftPortal = value;
    Fire(OnDismantleLeftPortalChange);
    // Goes through the wing setter so that wing listeners are notified too, and only if the wing
    // flag really changes. With the portal flag just cleared, the expression yields the wing
    // flag's own value and the call does nothing.
    SetDismantleLeftWing(FDismantleLeftWing || FDismantleLeftPortal);
    SetCalcState(0);
}

void TReconstructingCulvertVariant::SetDismantleRightPortal(bool value) {
    if (value == FDismantleRightPortal)
        return;
    FDismantleRightPortal = value;
    Fire(OnDismantleRightPortalChange);
    // Same coupling as on the left. It works in one direction only: the wing flag can be cleared
    // later while the portal stays marked, a combination CheckErrors reports when a wing block
    // exists.
    SetDismantleRightWing(FDismantleRightWing || FDismantleRightPortal);
    SetCalcState(0);
}

void TReconstructingCulvertVariant::SetLeftWingRecord(const TDismantledHeadBlock& record) {
    FLeftWingRecord = record;
    Fire(OnLeftWingRecordChange);
}

void TReconstructingCulvertVariant::SetRightWingRecord(const TDismantledHeadBlock& record) {
    FRightWingRecord = record;
    Fire(OnRightWingRecordChange);
}

void TReconstructingCulvertVariant::SetLeftPortalRecord(const TDismantledHeadBlock& record) {
    FLeftPortalRecord = record;
    Fire(OnLeftPortalRecordChange);
}

void TReconstructingCulvertVariant::SetRightPortalRecord(const TDismantledHeadBlock& record) {
    FRightPortalRecord = record;
    Fire(OnRightPortalRecordChange);
}

// -------------------------------------------------------------------------------------------- getters

TCadPos TReconstructingCulvertVariant::GetLeftExistingEnd() {
    return FLeftExistingEnd;
}
TCadPos TReconstructingCulvertVariant::GetRightExistingEnd() {
    return FRightExistingEnd;
}
TArray& TReconstructingCulvertVariant::GetLeftDismantledSections() {
    // Hands out the owned table and not a copy, so a caller edits the variant's own data; such
    // changes are reported through the handler set in AttachTables.
    return *FLeftDismantledSections;
}
TArray& TReconstructingCulvertVariant::GetRightDismantledSections() {
    return *FRightDismantledSections;
}
TDismantledHeadBlock TReconstructingCulvertVariant::GetLeftWingRecord() {
    return FLeftWingRecord;
}
TDismantledHeadBlock TReconstructingCulvertVariant::GetRightWingRecord() {
    return FRightWingRecord;
}
bool TReconstructingCulvertVariant::GetDismantleLeftWing() {
    return FDismantleLeftWing;
}
bool TReconstructingCulvertVariant::GetDismantleRightWing() {
    return FDismantleRightWing;
}
bool TReconstructingCulvertVariant::GetDismantleLeftPortal() {
    return FDismantleLeftPortal;
}
bool TReconstructingCulvertVariant::GetDismantleRightPortal() {
    return FDismantleRightPortal;
}
TDismantledHeadBlock TReconstructingCulvertVariant::GetLeftPortalRecord() {
    return FLeftPortalRecord;
}
TDismantledHeadBlock TReconstructingCulvertVariant::GetRightPortalRecord() {
    return FRightPortalRecord;
}
bool TReconstructingCulvertVariant::IsReconstruction() {
    return FIsReconstruction;
}

// ------------------------------------------------------------------------------------ derived values

double TReconstructingCulvertVariant::ReconstructionGradient() const {
    const TCadPos& l = FLeftExistingEnd;
    const TCadPos& r = FRightExistingEnd;
    // Guards the division for ends at practically the same X, including the initial state in which
    // both points coincide.
    if (std::fabs(l.X - r.X) <= Tiny)
        return 0;
    // Positive means rising to the right. Ends (-10, 100.2) and (10, 100.0) give 0.2 × 1000 / -20
    // = -10 per mille.
    return RoundGradient((l.Y - r.Y) * 1000 / (l.X - r.X));
}

double TReconstructingCulvertVariant::GetGradient() {
    return FIsReconstruction ? ReconstructionGradient() : TCulvertVariant::GetGradient();
}

double TReconstructingCulvertVariant::GetChannel() const {
    if (!FIsReconstruction)
        return TCulvertVariant::GetChannel();
    // The gradient is asked through the virtual operation, as every other user asks it.
    const double g = const_cast<TReconstructingCulvertVariant*>(this)->GetGradient();
    // Extends the pipe line from the left end to X = 0: left end (-10, 100.2) with -10 per mille
    // gives 100.2 - 0.1 = 100.1. Because the gradient is rounded, the right end may lie slightly
    // off this line.
    return FLeftExistingEnd.Y - g * FLeftExistingEnd.X / 1000;
}

void TReconstructingCulvertVariant::SetGradient(double value) {
    // The gradient follows from the existing ends, so a value stored here would have no effect on
    // a reconstruction; it is refused instead of being ignored.
    if (FIsReconstruction)
        throw Exception(culvertsmsg::ReconstructionGradient());
    TCulvertVariant::SetGradient(value);
}

void TReconstructingCulvertVariant::PutChannel(double value) {
    if (FIsReconstruction)
        throw Exception(culvertsmsg::ReconstructionChannel());
    TCulvertVariant::PutChannel(value);
}

int32_t TReconstructingCulvertVariant::GetDesignStatus() const {
    return CULVERT_DS_RECONSTRUCTING;
}

double TReconstructingCulvertVariant::GetLeftDismantledSectionsLength() {
    return SectionsLength(*FLeftDismantledSections);
}

double TReconstructingCulvertVariant::GetRightDismantledSectionsLength() {
    return SectionsLength(*FRightDismantledSections);
}

double TReconstructingCulvertVariant::GetLeftWingBlockLength() {
    return HeadBlockLength(FLeftWingRecord);
}

double TReconstructingCulvertVariant::GetRightWingBlockLength() {
    return HeadBlockLength(FRightWingRecord);
}

double TReconstructingCulvertVariant::GetLeftPortalBlockLength() {
    return HeadBlockLength(FLeftPortalRecord);
}

double TReconstructingCulvertVariant::GetRightPortalBlockLength() {
    return HeadBlockLength(FRightPortalRecord);
}

double TReconstructingCulvertVariant::GetLeftExistingLength() {
    const double c = GetChannel();
    // Straight distance from the axis point, so the result is not negative even for an end on the
    // wrong side of the axis. The kept lengths below carry a sign instead.
    return std::hypot(FLeftExistingEnd.X, FLeftExistingEnd.Y - c);
}

double TReconstructingCulvertVariant::GetRightExistingLength() {
    const double c = GetChannel();
    return std::hypot(FRightExistingEnd.X, FRightExistingEnd.Y - c);
}

double TReconstructingCulvertVariant::GetExistingLength() {
    return GetLeftExistingLength() + GetRightExistingLength();
}

bool TReconstructingCulvertVariant::LeftPortalRebuilt() {
    return FDismantleLeftPortal || GetLeftPortalBlockLength() < Tiny;
}

bool TReconstructingCulvertVariant::RightPortalRebuilt() {
    return FDismantleRightPortal || GetRightPortalBlockLength() < Tiny;
}

TCadPos TReconstructingCulvertVariant::GetLeftKeptEnd() {
    const double s = GetGradient() / 1000;
    const double k = std::sqrt(s * s + 1);
    // The wing block's length does not enter, only portal and sections. On a level pipe ending at
    // X = -10, a portal of 1.01 and sections of 2.02 put the kept end at -6.97. With a kept
    // portal, any sections entered are left out of account, and CheckErrors reports that
    // combination.
    const double d = LeftPortalRebuilt() ? GetLeftPortalBlockLength() + GetLeftDismantledSectionsLength() : 0;
    return AlongPipe(FLeftExistingEnd, d, s, k);
}

TCadPos TReconstructingCulvertVariant::GetRightKeptEnd() {
    const double s = GetGradient() / 1000;
    const double k = std::sqrt(s * s + 1);
    const double d =
        RightPortalRebuilt() ? GetRightPortalBlockLength() + GetRightDismantledSectionsLength() : 0;
    // The distance is negated because on the right side the way towards the axis runs towards -X.
    return AlongPipe(FRightExistingEnd, -d, s, k);
}

double TReconstructingCulvertVariant::GetLeftKeptLength() {
    const TCadPos end = GetLeftKeptEnd();
    const double length = std::hypot(end.X, end.Y - GetChannel());
    // The sign keeps the sum in GetKeptLength right when the kept part lies wholly on one side of
    // the axis: on a level pipe, kept ends at X = 2 and X = 8 give -2 + 8 = 6.
    return end.X > 0 ? -length : length;
}

double TReconstructingCulvertVariant::GetRightKeptLength() {
    const TCadPos end = GetRightKeptEnd();
    const double length = std::hypot(end.X, end.Y - GetChannel());
    return end.X < 0 ? -length : length;
}

double TReconstructingCulvertVariant::GetKeptLength() {
    return GetLeftKeptLength() + GetRightKeptLength();
}

double TReconstructingCulvertVariant::GetTotalLength() {
    if (!FIsReconstruction)
        return TCulvertVariant::GetTotalLength();
    // The kept lengths inside both offsets are signed, so the sum is also right when one kept end
    // lies beyond the axis.
    return GetInletEndOffset() + GetOutletEndOffset();
}

double TReconstructingCulvertVariant::GetSectionsLength() {
    if (!FIsReconstruction)
        return TCulvertVariant::GetSectionsLength();
    return TCulvertVariant::GetSectionsLength() + GetKeptLength() + GetJointGap();
}

double TReconstructingCulvertVariant::GetInletEndOffset() {
    if (!FIsReconstruction)
        return TCulvertVariant::GetInletEndOffset();
    const double joint = GetJointGap();
    double b = GetLeftKeptLength();
    // Segments left of the axis have negative lengths, so subtracting adds their size: joint 0.01,
    // length -2 and count 3 give 2.01 × 3 = 6.03. A segment of length 0 counts at neither end.
    for (const TCulvertSegment& segment : FSegments)
        if (segment.Length < 0)
            b += (joint - segment.Length) * segment.Count;
    // With a positive gradient the left end is the outlet.
    const bool outlet = GetGradient() > 0;
    // Inlet in the method's name stands for the left end, whereas the head is chosen by the
    // direction of flow. A gradient of 0 makes the left end the inlet. A rebuilt portal adds the
    // full head length, a kept one only the setback.
    if (LeftPortalRebuilt())
        b += outlet ? GetOutletHeadLength() : GetInletHeadLength();
    else
        b += outlet ? GetOutletHeadSetback() : GetInletHeadSetback();
    return b;
}

double TReconstructingCulvertVariant::GetOutletEndOffset() {
    if (!FIsReconstruction)
        return TCulvertVariant::GetOutletEndOffset();
    const double joint = GetJointGap();
    double b = GetRightKeptLength();
    for (const TCulvertSegment& segment : FSegments)
        if (segment.Length > 0)
            b += (joint + segment.Length) * segment.Count;
    // With a positive gradient the right end is the inlet.
    const bool inlet = GetGradient() > 0;
    // Mirrors the left side. Both methods must decide flow direction by the same test, so that one
    // end gets the inlet head and the other the outlet head, also for a gradient of 0.
    if (RightPortalRebuilt())
        b += inlet ? GetInletHeadLength() : GetOutletHeadLength();
    else
        b += inlet ? GetInletHeadSetback() : GetOutletHeadSetback();
    return b;
}

double TReconstructingCulvertVariant::GetNewPartPitVolume(uint8_t side) {
    // Must come before the range test, which would otherwise answer 0 for both sides together.
    // Other values above 1 give 0.
    if (side == 2)
        return GetNewPartPitVolume(0) + GetNewPartPitVolume(1);
    if (side > 1 || GetEndsLength() <= Tiny)
        return 0;
    // Both pits are given from left to right: slope point to kept end on the left, kept end to
    // slope point on the right.
    return side == 0 ? PitVolumeBetween(*this, GetInletSlopePoint(), GetLeftKeptEnd())
                     : PitVolumeBetween(*this, GetRightKeptEnd(), GetOutletSlopePoint());
}

// --------------------------------------------------------------------------------------------- checks

int32_t TReconstructingCulvertVariant::CheckErrors(QStringList& lines) {
    int32_t count = TCulvertVariant::CheckErrors(lines);
    if (!FIsReconstruction)
        return count;
    const QString prefix = culvertsmsg::ReconstructionErrorPrefix();
    auto add = [&](const QString& text) {
        lines.append(prefix + text);
        ++count;
    };
    // Written as a negated comparison so that a coordinate that is not a number also counts as an
    // error. Ends closer than the distance tolerance are refused as well.
    if (!(FLeftExistingEnd.X < FRightExistingEnd.X - PrecisionTolerance(CulvertPrecisions().DistPrec)))
        add(culvertsmsg::ReconstructionBadEnds());

    const double leftSections = GetLeftDismantledSectionsLength();
    const double rightSections = GetRightDismantledSectionsLength();
    const double leftPortal = GetLeftPortalBlockLength();
    const double rightPortal = GetRightPortalBlockLength();
    struct TSide {
        double Wing, Portal, Sections, Kept, NewLength;
        bool DismantleWing, DismantlePortal;
        QString WingMessage, PortalMessage;
    };
    // Lining up both ends in one table lets the same tests serve left and right; the initialisers
    // must keep the order of TSide's fields.
    const TSide sides[] = {
        {GetLeftWingBlockLength(), leftPortal, leftSections, GetLeftKeptLength(), GetInletLength(),
         FDismantleLeftWing, FDismantleLeftPortal, culvertsmsg::ReconstructionLeftWing(),
         culvertsmsg::ReconstructionLeftPortal()},
        {GetRightWingBlockLength(), rightPortal, rightSections, GetRightKeptLength(), GetOutletLength(),
         FDismantleRightWing, FDismantleRightPortal, culvertsmsg::ReconstructionRightWing(),
         culvertsmsg::ReconstructionRightPortal()},
    };
    for (const TSide& side : sides) {
        // A wing wall may stay only beside a kept portal with no sections dismantled behind it, where
        // the kept existing pipe reaches beyond the new pipe.
        const bool keptPortalCovers = side.Portal >= Tiny && !side.DismantlePortal && side.Sections <= Tiny &&
                                      side.Kept - side.NewLength >= Tiny;
        // With a kept portal, a kept length of 8 and a new length of 6 pass; 6 and 8 raise the
        // portal message, and also the wing message if an existing wing is not marked. Without a
        // portal block, an existing wing must always be marked.
        if (side.Wing > Tiny && !side.DismantleWing && !keptPortalCovers)
            add(side.WingMessage);
        if (side.Portal > Tiny && !side.DismantlePortal &&
            (side.Sections > Tiny || side.Kept - side.NewLength < Tiny))
            add(side.PortalMessage);
    }
    // Something of the old pipe has to remain, so dismantling exactly the existing length is an
    // error too. Wing walls are not counted, as they do not shorten the pipe.
    if (leftSections + rightSections + leftPortal + rightPortal > GetExistingLength() - Tiny)
        add(culvertsmsg::ReconstructionTooLong());
    // An unreadable size adds nothing to the lengths tested above, so without this message the row
    // would go unnoticed. Only the first such row of each table is named.
    if (const int32_t row = FirstBadSizeRow(*FLeftDismantledSections))
        add(Format(culvertsmsg::ReconstructionBadLeftSize(), {row}));
    if (const int32_t row = FirstBadSizeRow(*FRightDismantledSections))
        add(Format(culvertsmsg::ReconstructionBadRightSize(), {row}));
    return count;
}

// ----------------------------------------------------------------------------- block specification

void TReconstructingCulvertVariant::AddDismantledBlock(TArray& list, const TBlockSpecRow& row) {
    if (row.Count() <= 0)
        return;
    CheckSpecList(list);
    const QString mark = SpecRowMark(row.Bytes);
    const QCollator& collator = MarkCollator();
    std::vector<char> bytes(static_cast<size_t>(list.RecSize()));
    int32_t at = 0;
    // Relies on the list being sorted by mark: the search ends at the first greater mark, which is
    // also where a new row belongs. If none is greater, the row goes to the end.
    for (; at < list.RowCount(); ++at) {
        list.GetRecord(at, bytes.data());
        const int order = collator.compare(SpecRowMark(bytes.data()), mark);
        if (order == 0) {
            // On a match only the count changes, so counts 4 and 2 become 6, while size, kind and
            // the spelling of the mark stay those of the row entered first.
            const int32_t count = qFromLittleEndian<int32_t>(bytes.data() + 69) + row.Count();
            qToLittleEndian<int32_t>(count, bytes.data() + 69);
            list.SetRecord(at, bytes.data());
            return;
        }
        if (order > 0)
            break;
    }
    std::vector<char> record(static_cast<size_t>(list.RecSize()), '\0');
    std::memcpy(record.data(), row.Bytes, sizeof row.Bytes);
    list.Insert(at, record.data());
}

void TReconstructingCulvertVariant::FillDismantledBlocks(TArray& list, uint8_t side) {
    // Tested before Clear, so a list with too short records is refused with its contents intact. A
    // side other than 0, 1 or 2 leaves the list empty.
    CheckSpecList(list);
    list.Clear();
    const bool left = side == 0 || side == 2;
    const bool right = side == 1 || side == 2;
    for (const auto& [take, table] :
         {std::pair{left, FLeftDismantledSections.get()}, std::pair{right, FRightDismantledSections.get()}}) {
        if (!take)
            continue;
        for (int32_t i = 0; i < table->RowCount(); ++i) {
            const TDismantledSection section = SectionRow(*table, i);
            // A row's count applies to one hole: 3 sections in a culvert with 2 holes are listed
            // as 6. Rows with a count of 0 or less are dropped by AddDismantledBlock.
            AddDismantledBlock(list, SpecRowOf(section.Bytes, section.Count() * HoleCount()));
        }
    }
    if (left) {
        // Head blocks are appended without merging, and only after all sections of both sides.
        // Placed earlier, they would break the sorted order that AddDismantledBlock depends on.
        // The length test leaves out a marked wing or portal that has no block.
        if (FDismantleLeftWing && GetLeftWingBlockLength() > Tiny)
            AppendSpecRow(list, SpecRowOf(FLeftWingRecord.Bytes, 2));
        if (FDismantleLeftPortal && GetLeftPortalBlockLength() > Tiny)
            AppendSpecRow(list, SpecRowOf(FLeftPortalRecord.Bytes, HoleCount()));
    }
    if (right) {
        if (FDismantleRightWing && GetRightWingBlockLength() > Tiny)
            AppendSpecRow(list, SpecRowOf(FRightWingRecord.Bytes, 2));
        if (FDismantleRightPortal && GetRightPortalBlockLength() > Tiny)
            AppendSpecRow(list, SpecRowOf(FRightPortalRecord.Bytes, HoleCount()));
    }
    std::vector<char> bytes(static_cast<size_t>(list.RecSize()));
    // Numbering comes last because merging inserts rows in the middle and would shift numbers
    // already given.
    for (int32_t i = 0; i < list.RowCount(); ++i) {
        list.GetRecord(i, bytes.data());
        StrToCharField(QString::number(i + 1), reinterpret_cast<uint8_t*>(bytes.data()), SpecNumberWidth);
        list.SetRecord(i, bytes.data());
    }
}
