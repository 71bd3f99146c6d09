// The corrugated variants of series 187 and 114: catalogue lookups, lengths, head dimensions and the
// layout into links of a sheet length.
#include "culverts/corrugated/CulvertsGofferedSeriesRoundCulvertVariant.h"

#include "culverts/corrugated/GofferedRoundCulvertGuids.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

// One tolerance serves diameters, fill heights and laid lengths, all in metres. Diameters are
// stored as doubles, so the lookups compare within it and never for equality.
constexpr double Tolerance = 0.001;
// The nodes of the sheet and fittings paths.
const QUuid SheetsNode = QUuid::fromString(u"{9AB8F62D-AE94-46EC-A1F2-EA897A8E4ADE}");
const QUuid FittingsNode = QUuid::fromString(u"{BF1F72FF-7E37-4850-82F7-F3C080EF1805}");
// Laying stops short of absurd link counts (a length to lay or a sheet length far outside the dialog's).
constexpr double MaxLinks = 100000;

// Ceil that does not count the rounding noise of a quotient as a further step (12.4 - 12 over 0.1 is
// 4.000000000000001 in doubles, and means 4).
double SafeCeil(double x) {
    // The quotient's own size limits what the 1e-9 can absorb, so callers pass plain step counts,
    // such as a length over 0.1 m or over a sheet length.
    return std::ceil(x - 1e-9);
}

// Child Guid of Node; "Запись не найдена" when either is missing.
const TNode* Required(const TNode* node, const QUuid& guid) {
    const TNode* child = node ? node->FindChild(guid) : nullptr;
    if (!child)
        throw Exception(culvertsmsg::RecordNotFound());
    return child;
}

// Node's child by Profile when one is given.
const TNode* WithProfile(const TNode* node, const QUuid* profile) {
    // A null profile means the series has no such level, and the walk goes on from the same node.
    // A profile that is given must exist, or the lookup raises.
    return profile ? Required(node, *profile) : node;
}

const QUuid& ParityNode(int32_t headType) {
    return TCustomGofferedRoundCulvertVariant::IsBevelledEnd(headType) ? gofferedguids::OddEnds
                                                                       : gofferedguids::EvenEnds;
}

// The first row of Node's table (rows of at least Needed bytes) that Matches, copied into Row;
// "Запись не найдена" when there is none.
template <typename TMatch> void FindRow(const TNode* node, int32_t needed, TLibraryRow& row, TMatch matches) {
    const TArray* table = node ? node->GetTable() : nullptr;
    // The row size is checked against both the caller's need and the row's own, so the
    // fixed-offset reads in the match and later through the row stay inside the record. A table
    // with shorter records is treated as having no match.
    if (table && table->RecSize() >= std::max(needed, row.Needed())) {
        std::vector<char> bytes(size_t(table->RecSize()));
        for (int32_t i = 0; i < table->RowCount(); ++i) {
            table->GetRecord(i, bytes.data());
            if (matches(bytes.data())) {
                // The whole record is kept, not just the needed bytes, and the search ends here.
                // Where several rows match, their order in the table decides.
                row.SetBytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
                return;
            }
        }
    }
    // A null node, a node without a table, records that are too short and a table with no match
    // all end in this one exception, so a caller that gets past the lookup has a filled row.
    throw Exception(culvertsmsg::RecordNotFound());
}

// The keyed row of N pipes of D.
void FindKeyedRow(const TNode* node, int32_t needed, int32_t holes, double diameter, TLibraryRow& row) {
    FindRow(node, needed, row, [&](const char* bytes) {
        // The key is an int32 pipe count at byte 0 with the double diameter straight after it at
        // byte 4. That double is unaligned, so it is read through the endian helper and not
        // through a cast pointer.
        return qFromLittleEndian<int32_t>(bytes) == holes &&
               std::fabs(qFromLittleEndian<double>(bytes + 4) - diameter) <= Tolerance;
    });
}

double Sign(double x) {
    return x > 0 ? 1 : x < 0 ? -1 : 0;
}

} // namespace

// ------------------------------------------------------------------------------------------- lookups

QString TGofferedSeriesRoundCulvertVariant::MarkAt(const TLibraryRow& row, int32_t offset) {
    // An offset of -1 marks a field the series does not have, so asking for such a mark raises
    // instead of reading before the row.
    if (offset < 0 || offset + MarkLength > row.Size())
        throw Exception(culvertsmsg::BadData());
    QByteArray mark = row.Bytes().mid(offset, MarkLength);
    const qsizetype nul = mark.indexOf('\0');
    // A shorter mark ends at its first zero byte, while one that fills all 15 bytes has no
    // terminator. The cut comes before the decoding so that bytes after the zero never reach the
    // text.
    if (nul >= 0)
        mark.truncate(nul);
    return OemToUnicode(mark).trimmed();
}

void TGofferedSeriesRoundCulvertVariant::FindLinkRecord(int32_t headType, TLibraryRow& row) {
    if (!FConstruction)
        throw Exception(culvertsmsg::NoConstruction());
    const TNode* node =
        Required(FConstruction, FNorthern ? gofferedguids::NorthernKind : gofferedguids::OrdinaryKind);
    node = WithProfile(Required(node, gofferedguids::Pipes), SharedProfileNode());
    if (const TNode* parity = node->FindChild(ParityNode(headType)))
        node = parity;
    FindKeyedRow(node, LinkRowSize, FHoleCount, FHoleHeight, row);
}

void TGofferedSeriesRoundCulvertVariant::FindBedRecord(TLibraryRow& row) {
    if (!FConstruction)
        throw Exception(culvertsmsg::NoConstruction());
    const TNode* node =
        Required(FConstruction, FNorthern ? gofferedguids::NorthernKind : gofferedguids::OrdinaryKind);
    node = WithProfile(Required(node, gofferedguids::Foundations), SharedProfileNode());
    FindKeyedRow(node, Offsets().BedSize, FHoleCount, FHoleHeight, row);
}

void TGofferedSeriesRoundCulvertVariant::FindSheetRecord(int32_t headType, TLibraryRow& row) {
    if (!FConstruction)
        throw Exception(culvertsmsg::NoConstruction());
    // The diameter is checked against the construction's list before the walk, so a wrong size
    // gets its own message and not the general one for a missing record.
    bool listed = false;
    for (int32_t i = 0; i < FConstruction->GetDiameterCount(FRoadKind, false) && !listed; ++i)
        listed = std::fabs(FConstruction->GetDiameter(i, FRoadKind, false) - FHoleHeight) <= Tolerance;
    if (!listed)
        throw Exception(Format(QStringLiteral("Неверно задан размер отверстия: %f"), {FHoleHeight}));
    // A fill above the construction's largest is capped to it: with a largest fill of 8 m and an
    // actual 10 m, the search is for a row that carries 8 m. This lookup therefore does not itself
    // reject the excess.
    const double capacity =
        std::min(FConstruction->GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight), FFillHeight);
    const TNode* node = Required(Required(FConstruction, SheetsNode), gofferedguids::Foundations);
    node = Required(WithProfile(node, SheetProfileNode()), ParityNode(headType));
    const double diameter = FHoleHeight;
    // Sheet rows have a different key from the link, bed and fittings rows: the diameter at byte
    // 0, the permissible fill at byte 8 and no pipe count. The first sufficient row wins, so the
    // order of the rows within a diameter decides which sheet is used.
    FindRow(node, Offsets().SheetSize, row, [&](const char* bytes) {
        return std::fabs(qFromLittleEndian<double>(bytes) - diameter) <= Tolerance &&
               CompareValue(qFromLittleEndian<double>(bytes + 8), capacity, Tolerance) >= 0;
    });
}

void TGofferedSeriesRoundCulvertVariant::FindFittingsRecord(TLibraryRow& row) {
    if (!FConstruction)
        throw Exception(culvertsmsg::NoConstruction());
    const TNode* node = Required(Required(FConstruction, SheetsNode), FittingsNode);
    FindKeyedRow(WithProfile(node, SharedProfileNode()), FittingsRowSize, FHoleCount, FHoleHeight, row);
}

// Each call searches the catalogue again and can raise. Methods that need several fields keep the
// returned row instead of calling HeadMetres for each.
TLibraryRow TGofferedSeriesRoundCulvertVariant::HeadRow() {
    TLibraryRow row(Offsets().HeadSize);
    FindHeadRecord(row, -1, false);
    return row;
}

double TGofferedSeriesRoundCulvertVariant::HeadMetres(int32_t offset) {
    return HeadRow().Metres(offset);
}

// ------------------------------------------------------------------------------------------- lengths

double TGofferedSeriesRoundCulvertVariant::GetBedDepth(int32_t headType) {
    TLibraryRow sheet(Offsets().SheetSize);
    FindSheetRecord(headType, sheet);
    // The sheet row gives the thickness in millimetres and the head row the cushion in metres,
    // hence the division: 2.5 mm over a 0.4 m cushion gives 0.4025 m.
    return sheet.Metres(Offsets().SheetThickness) / 1000 + HeadMetres(Offsets().CushionThickness);
}

double TGofferedSeriesRoundCulvertVariant::GetBevelSectionHeight(double dx, double dy, double x) {
    const double d = FHoleHeight;
    if (dx == 0)
        return d;
    // This is the chord of a circle of diameter D at 0.5 m above its lowest point; for D = 1.5 it
    // is sqrt(2) = 1.414. The clamp keeps the root real for D below 0.5.
    const double e = std::sqrt(std::max(0.0, 2 * d - 1));
    // A level slope line never reaches the pipe's crest: the cut stays at its start.
    if (dy == 0)
        return e;
    // The run in which the slope climbs from 0.5 m to the pipe's axis at D / 2, where the chord is
    // the full D. For D = 1.5 and a slope of 1.5 across to 1 up it is 0.25 × 1.5 = 0.375 m.
    const double t = (d - 1) / 2 * dx / dy;
    if (t == 0)
        return d;
    // The size grows linearly from e at x = 0 to D at x = t and is then held at D. With D = 1.5
    // and t = 0.375, x = 0.1 gives about 1.437.
    return std::min(d, e + (d - e) * x / t);
}

double TGofferedSeriesRoundCulvertVariant::GetEndAllowance() {
    return FHoleHeight - Tolerance >= 1.0 ? 0.8 : 0.5;
}

double TGofferedSeriesRoundCulvertVariant::BevelEndSizeAt(const TSegment2D& line, double x) {
    // Only the spans of the line count, so the order of its two points does not matter.
    return GetBevelSectionHeight(std::fabs(line.P2.X - line.P1.X), std::fabs(line.P2.Y - line.P1.Y), x);
}

double TGofferedSeriesRoundCulvertVariant::GetInletEndSizeAt(double x) {
    if (!IsBevelledEnd(FInletHeadType))
        return FHoleHeight;
    // The sign of the gradient decides which slope line the inlet end is cut by.
    // GetOutletEndSizeAt makes the opposite choice, and LayoutSections relies on the same pairing,
    // so the three must change together.
    return BevelEndSizeAt(GetGradient() > 0 ? GetOutletSlope() : GetInletSlope(), x);
}

double TGofferedSeriesRoundCulvertVariant::GetOutletEndSizeAt(double x) {
    if (!IsBevelledEnd(FOutletHeadType))
        return FHoleHeight;
    return BevelEndSizeAt(GetGradient() > 0 ? GetInletSlope() : GetOutletSlope(), x);
}

double TGofferedSeriesRoundCulvertVariant::GetInletHeadLength() {
    return GetEndLinkLength(FInletHeadType);
}

double TGofferedSeriesRoundCulvertVariant::GetOutletHeadLength() {
    return GetEndLinkLength(FOutletHeadType);
}

double TGofferedSeriesRoundCulvertVariant::GetTotalLength() {
    const double gap = GetJointGap();
    double total = 0;
    // Within a segment the gaps lie between links, one fewer than the links: 3 links of 5 m with a
    // gap of 0.01 m take 15.02 m. An empty layout gives 0.
    for (const TCulvertSegment& segment : FSegments)
        total += (gap + segment.Length) * segment.Count - gap;
    return total;
}

double TGofferedSeriesRoundCulvertVariant::GetSectionsLength() {
    // The end links are part of the laid total and are taken off here, so a layout must exist
    // first; without one the result is negative.
    return GetTotalLength() - GetEndLinkLength(FInletHeadType) - GetEndLinkLength(FOutletHeadType);
}

// The inlet's sheet row stands for the whole pipe, as it does for the foundation depth and bottom
// level. An outlet of the other parity is looked up under a different node and does not influence
// these values.
double TGofferedSeriesRoundCulvertVariant::GetWallThickness() {
    TLibraryRow sheet(Offsets().SheetSize);
    FindSheetRecord(FInletHeadType, sheet);
    return sheet.Metres(Offsets().SheetThickness) / 1000;
}

double TGofferedSeriesRoundCulvertVariant::GetFoundationDepth() {
    return GetBedDepth(FInletHeadType);
}

double TGofferedSeriesRoundCulvertVariant::GetFoundationBottomLevel() {
    return GetChannel() - GetBedDepth(FInletHeadType);
}

double TGofferedSeriesRoundCulvertVariant::GetAxisShift() {
    auto extra = [](int32_t type) { return type == 2 ? 0.2 : type == 3 ? 0.5 : 0.0; };
    // Only the difference between the ends moves the axis, by half of it: a plain inlet and a type
    // 3 outlet on a positive gradient give 0.5 / 2 = 0.25 m. Equal ends or a zero gradient give 0.
    return Sign(GetGradient()) * (extra(FOutletHeadType) - extra(FInletHeadType)) / 2;
}

double TGofferedSeriesRoundCulvertVariant::GetInletFootingLength() {
    return HeadMetres(HasScreenBlock(FInletHeadType) ? Offsets().ScreenFooting : Offsets().PlugFooting);
}

double TGofferedSeriesRoundCulvertVariant::GetOutletFootingLength() {
    return HeadMetres(HasScreenBlock(FOutletHeadType) ? Offsets().ScreenFooting : Offsets().PlugFooting);
}

// ---------------------------------------------------------------------------------------------- layout

TCulvertSegments TGofferedSeriesRoundCulvertVariant::LayoutSections(int32_t option) {
    TCulvertSegments sections;
    double sheet = 0;
    bool cut = false;
    // The sheet length and the cut flag come only from the chooser. A cancel leaves the option
    // negative, and a direct call with GivenLength leaves the sheet length at 0; both end in an
    // empty list.
    if (option < 0)
        if (const std::optional<TGofferedSheetLayout> choice = AskSheetLayout()) {
            option = choice->Option;
            sheet = choice->SheetLength;
            cut = choice->CutLastLink;
        }
    if (option != gofferedlayout::GivenLength && option != gofferedlayout::OptimalLength)
        return sections;
    const double length = GetEndsLength() + EndsAllowance();
    // The comparison is negated so that a NaN length is turned away together with zero and
    // negative ones.
    if (!(length > 0) || !std::isfinite(length))
        return sections;
    if (option == gofferedlayout::OptimalLength) {
        // For 31 m to lay, 31 / 13.5 rounds up to 3 links, and 31 / 0.3 rounds up to 104 steps,
        // giving 3 links of 10.4 m or 31.2 m in all. The count is compared with MaxLinks while
        // still a double, before the conversion to int32.
        const double links = SafeCeil(length / MaxSheetLength);
        if (links > MaxLinks)
            return sections;
        const int32_t n = int32_t(links);
        sections.push_back({SafeCeil(length / (n * 0.1)) * 0.1, n, 0});
        return sections;
    }
    if (!(sheet > 0) || !std::isfinite(sheet) || length / sheet > MaxLinks)
        return sections;
    const int32_t n = int32_t(SafeCeil(length / sheet));
    // Without the cut flag, or when whole links fit within the tolerance, all links keep the
    // chosen length: 24 m in 6 m sheets is 4 links and nothing to trim.
    if (!cut || CompareValue(n * sheet, length, Tolerance) <= 0) {
        sections.push_back({sheet, n, 0});
        return sections;
    }
    // With a single link there is no full one to put before it, so the link itself is shortened to
    // the length rounded up to 0.1 m: 4.23 m becomes 4.3 m. The least length below is not applied
    // here.
    if (n == 1) {
        sections.push_back({SafeCeil(length / 0.1) * 0.1, 1, 0});
        return sections;
    }
    // The shortest cut link: at a skewed end with a screen block it must reach past the bevel.
    const double gradient = GetGradient();
    double least = GetEndAllowance() / 2 + 0.2;
    // Only type 1 at the end that is cut by GetOutletSlope needs the longer minimum; the other
    // cases keep half the allowance plus 0.2 m.
    if ((gradient > 0 && FInletHeadType == 1) || (gradient <= 0 && FOutletHeadType == 1)) {
        const TSegment2D slope = GetOutletSlope();
        const double dx = std::fabs(slope.P1.X - slope.P2.X);
        const double dy = std::fabs(slope.P1.Y - slope.P2.Y);
        const double i = gradient / 1000;
        // The gradient is in thousandths, so i is metres per metre. This term vanishes when the
        // slope line runs parallel to the pipe: they never meet, and the division below would have
        // no finite result.
        const double across = dy - i * dx;
        if (std::fabs(across) <= 1e-9)
            throw Exception(culvertsmsg::BadDesignSection());
        // The middle term is the bevel's run along the pipe for a rise of D - 0.5. For a level
        // pipe with D = 1.5 and a slope of 3 across to 2 up, the minimum is 0.4 + 3 × 1 / 2 + 0.1
        // = 2.0 m.
        least = GetEndAllowance() / 2 + (i * dy + dx) * (FHoleHeight - 0.5) / across + 0.1;
    }
    sections.push_back({sheet, n - 1, 0});
    // The remainder is rounded up to 0.1 m and then raised to the minimum, so the links can exceed
    // the length to lay but not fall short of it. For 20.25 m in 6 m sheets, 3 full links leave
    // 2.25 m, which becomes 2.3 m if the minimum is smaller.
    sections.push_back({std::max(SafeCeil((length - (n - 1) * sheet) / 0.1) * 0.1, least), 1, 0});
    return sections;
}

// -------------------------------------------------------------------------------------- head dimensions

int32_t TGofferedSeriesRoundCulvertVariant::GetHeadBlockCount() {
    return HeadRow().Int32(Offsets().Blocks);
}

double TGofferedSeriesRoundCulvertVariant::GetHeadWidth() {
    return HeadMetres(Offsets().HeadWidth);
}

double TGofferedSeriesRoundCulvertVariant::GetHeadOuterWidth() {
    return HeadMetres(Offsets().OuterWidth);
}

double TGofferedSeriesRoundCulvertVariant::GetHeadRecordValue() {
    return HeadMetres(Offsets().OuterWidth);
}

double TGofferedSeriesRoundCulvertVariant::GetPipeAxisSpacing() {
    return HeadMetres(Offsets().AxisSpacing);
}

double TGofferedSeriesRoundCulvertVariant::GetHeadHeight() {
    // The row is fetched even when the series has no height field, so a missing head row raises
    // here for either series.
    const TLibraryRow row = HeadRow();
    return Offsets().HeadHeight < 0 ? 0.0 : row.Metres(Offsets().HeadHeight);
}

double TGofferedSeriesRoundCulvertVariant::GetCushionThickness() {
    return HeadMetres(Offsets().CushionThickness);
}

double TGofferedSeriesRoundCulvertVariant::GetBackfillHeight() {
    const TLibraryRow row = HeadRow();
    return row.Metres(Offsets().Backfill) + row.Metres(Offsets().Backfill + 8);
}

double TGofferedSeriesRoundCulvertVariant::GetCushionBottomWidth() {
    return HeadMetres(Offsets().CushionBottom);
}

double TGofferedSeriesRoundCulvertVariant::GetHeadPitBottomWidth(int32_t k) {
    if (HasScreenBlock(k))
        return HeadMetres(Offsets().ScreenFooting);
    const double footing = HeadMetres(Offsets().PlugFooting);
    const TCulvert* culvert = GetCulvertObject();
    const double frost = culvert ? culvert->FrostZone() : 0;
    const double northern = GetNorthern() ? 1 : 0;
    // The pit narrows by 1 m on each side for each metre of depth beyond 1 m, or beyond 2 m for
    // the northern kind. A 3 m footing at depth 1.5 gives 3 - 2 × 0.5 = 2 m. AddEndWorks uses the
    // same width for the plug's bottom area.
    return std::max(0.0, footing - 2 * (GetFrostFoundationDepth(k, frost) - 1 - northern));
}

TCustomGofferedRoundCulvertVariant::THeadDrawing TGofferedSeriesRoundCulvertVariant::HeadDrawing() {
    return {HeadRow(), Offsets().HeadWidth, Offsets().HeadDims, Offsets().Blocks};
}

// ------------------------------------------------------------------------------------------- reports

QString TGofferedSeriesRoundCulvertVariant::GetWorksQuantitiesTemplate() {
    return IncludePathDelimiterW(GetHatsDir()) + QStringLiteral("GofferedRoundCulvert187Effort.htf");
}

void TGofferedSeriesRoundCulvertVariant::AddEndWorks(double (&q)[7], int32_t type, const TLibraryRow& link,
                                                     const TLibraryRow& head, double frost, bool assign) {
    const double d = GetFrostFoundationDepth(type, frost);
    double q6 = 0;
    if (HasScreenBlock(type)) {
        // The pit of the screen block's footing below the cushion.
        const double c = head.Metres(Offsets().CushionThickness);
        const double g = head.Metres(Offsets().ScreenFooting);
        // The correction is zero at d = 1.5 whatever c and g are, because its terms cancel, so the
        // link row's own figures apply at that depth. With c = 0.5, g = 4 and d = 2 it is 6.25; it
        // is added to both q[0] and q[1].
        const double v =
            -2.25 - (1.5 - c) * (1.5 - c) * g / 2 + (d - 1.5) * g + d * d + (d - c) * (d - c) * g / 2;
        q[0] += link.Double(28) + v;
        q[1] += link.Double(52) + v;
        q[2] += link.Double(44);
        q[3] += link.Double(36);
        q[5] += link.Double(12);
        q6 = link.Double(20);
    } else {
        // The plug's frustum between its top and bottom areas; a plug base narrowed below nothing (deep
        // frost) counts as none.
        const double t = GetBulkheadLength();
        const double f = GetNorthern() ? 1 : 0;
        const double footing = head.Metres(Offsets().PlugFooting);
        const double a1 = (t - 0.7 - 1.3 * f) * footing;
        const double w = std::max(0.0, footing - 2 * (d - 1 - f));
        // At depth 1 + f the height is 0 and this area equals the top one; going deeper, one side
        // loses 1.5 m per metre and the other 2 m. For f = 0, t = 2.7, a footing of 3 and d = 2,
        // the areas are 6 and 0.5 and the volume is about 2.74.
        const double a2 = (t + 0.8 + 0.2 * f - 1.5 * d) * w;
        const double h = d - 1 - f;
        // The first side of the bottom area has no lower limit of its own, so the product is
        // clamped at 0 to keep the root from becoming NaN.
        const double v = (a1 + a2 + std::sqrt(std::max(0.0, a1 * a2))) * h / 3;
        q[1] += link.Double(100) + v;
        q[2] += link.Double(92);
        q[3] += link.Double(84);
        q[5] += link.Double(68);
        q6 = link.Double(76) + v;
    }
    // The first end must be added with Assign set and the second without it; the other way round,
    // the second call would discard the first end's share.
    q[6] = assign ? q6 : q[6] + q6;
}

void TGofferedSeriesRoundCulvertVariant::FillWorksQuantities(TArray& data) {
    // The table is emptied before the size check and the lookups, so any exception leaves it empty
    // and not with the previous results.
    data.Clear();
    if (data.RecSize() < 7 * 8)
        throw Exception(culvertsmsg::BadData());
    const TCulvert* culvert = GetCulvertObject();
    const double frost = culvert ? culvert->FrostZone() : 0;
    TLibraryRow bed(Offsets().BedSize), inlet(LinkRowSize), outlet(LinkRowSize), head(Offsets().HeadSize);
    FindBedRecord(bed);
    FindLinkRecord(FInletHeadType, inlet);
    FindLinkRecord(FOutletHeadType, outlet);
    FindHeadRecord(head, FInletHeadType, false);
    const double ls = GetSectionsLength();
    const double area =
        CalcSectionAreaToLine(1, GetInletSlopePoint(), VariantGroundPoints(*this), GetOutletSlopePoint());
    const int32_t late = Offsets().BedLate;
    double q[7] = {};
    q[0] = ls * bed.Double(12);
    // The inlet's head row supplies the width for the earth, so this must run before the same row
    // object is refilled for the outlet.
    q[1] = area * head.Metres(40) + ls * bed.Double(20);
    q[2] = ls * bed.Double(28);
    q[3] = ls * bed.Double(late);
    q[4] = ls * bed.Double(late + 8);
    q[5] = ls * bed.Double(late + 16);
    AddEndWorks(q, FInletHeadType, inlet, head, frost, true);
    // The head row depends on the end type and is looked up again, so that the outlet's earth uses
    // its own footing and cushion.
    FindHeadRecord(head, FOutletHeadType, false);
    AddEndWorks(q, FOutletHeadType, outlet, head, frost, false);
    // The record takes the table's full row size and starts zeroed, so bytes after the seven
    // doubles are defined when the row is wider than 56 bytes.
    QByteArray record(data.RecSize(), '\0');
    for (int32_t k = 0; k < 7; ++k)
        qToLittleEndian<double>(q[k], record.data() + 8 * k);
    data.Add(record.constData());
}
