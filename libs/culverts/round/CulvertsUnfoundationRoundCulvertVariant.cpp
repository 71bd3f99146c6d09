// The round pipe without foundation: its library rows, head sizes, levels, pitching rules and layout.
#include "culverts/round/CulvertsUnfoundationRoundCulvertVariant.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/round/CulvertsUnfoundationRoundCulvertConstruction.h"
#include "culverts/round/RoundCulvertGuids.h"
#include "culverts/round/RoundCulvertLayoutChooser.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "culverts/round/RoundHeadPit.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qvtap/QvtapUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

// The first row of Table whose diameter (the double at 0) lies within 0.001 of Diameter (strictly) and,
// when Fill is given, whose permissible fill (the double at 8) lies above Fill − 0.001; rows shorter
// than Needed bytes hold nothing.
bool FindRow(const TArray* table, double diameter, const double* fill, int32_t needed, TLibraryRow& row) {
    // One width check covers both the doubles read here at 0 and 8 and the fields the caller reads
    // later, since the record size belongs to the table and not to the row.
    if (!table || table->RecSize() < std::max(needed, row.Needed()))
        return false;
    std::vector<char> bytes(size_t(table->RecSize()));
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, bytes.data());
        // Written as a negated comparison so that a NaN in the table or in the argument skips the
        // row instead of matching it.
        if (!(std::fabs(qFromLittleEndian<double>(bytes.data()) - diameter) < 0.001))
            continue;
        // The first row that passes wins, so the table's order decides between several rows of one
        // diameter. With rows permitting 2.0 and then 4.0 m, a fill of 3.0 skips the first (2.0 −
        // 3.0 = −1.0) and takes the second.
        if (fill && !(qFromLittleEndian<double>(bytes.data() + 8) - *fill > -0.001))
            continue;
        row.SetBytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
        return true;
    }
    return false;
}

} // namespace

// ----------------------------------------------------------------------------------------- construction

TUnfoundationRoundCulvertConstruction& TUnfoundationRoundCulvertVariant::UnfoundationConstruction() const {
    return ConstructionAs<TUnfoundationRoundCulvertConstruction>();
}

void TUnfoundationRoundCulvertVariant::SetConstruction(TCulvertConstruction* construction) {
    // The cast gives null for a construction of another class, so both pointers are handed over
    // and SetConstructionOfClass can tell a mismatch.
    SetConstructionOfClass(construction, dynamic_cast<TUnfoundationRoundCulvertConstruction*>(construction));
}

// --------------------------------------------------------------------------------------- library rows

bool TUnfoundationRoundCulvertVariant::FindLinkRecord(TLibraryRow& row) {
    TUnfoundationRoundCulvertConstruction& construction = UnfoundationConstruction();
    // A fill above the permissible one is cut down to it, so the lookup still finds the strongest
    // row. A 1.0 m pipe under 8.0 m of fill is looked up with 6.0. The result is true or an
    // exception, never false.
    const double fill =
        std::min(construction.GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight), FFillHeight);
    const TNode* node = construction.FindChild(roundguids::Links);
    if (!node)
        throw Exception(culvertsmsg::BadData());
    if (!FindRow(node->GetTable(), FHoleHeight, &fill, LinkRowSize, row))
        throw Exception(culvertsmsg::RecordNotFound());
    return true;
}

bool TUnfoundationRoundCulvertVariant::FindSectionRecord(int32_t headType, TLibraryRow& row) {
    const TNode* node = UnfoundationConstruction().FindChild(roundguids::Pipes);
    if (node)
        node = node->FindChild(headType == 0 ? roundguids::NormalHeads : roundguids::RaisedHeads);
    if (!node)
        throw Exception(culvertsmsg::BadData());
    // No fill is passed, so the first row of the diameter is taken. As with the links, failure is
    // an exception and not a false result.
    if (!FindRow(node->GetTable(), FHoleHeight, nullptr, SectionRowSize, row))
        throw Exception(culvertsmsg::RecordNotFound());
    return true;
}

void TUnfoundationRoundCulvertVariant::FindHeadRow(int32_t headType, TLibraryRow& row) {
    FindHeadRecord(row, headType, false);
}

double TUnfoundationRoundCulvertVariant::HeadValue(int32_t headType, int32_t offset) {
    // The row is looked up anew on every call. Methods that need several fields of a head read one
    // row themselves instead of calling this repeatedly.
    TLibraryRow row(HeadRowSize);
    FindHeadRow(headType, row);
    return row.Metres(offset);
}

// ------------------------------------------------------------------------------------------ head sizes

double TUnfoundationRoundCulvertVariant::GetHeadSetbackByType(int32_t headType) {
    return HeadValue(headType, HeadSetback);
}

double TUnfoundationRoundCulvertVariant::GetHeadLengthByType(int32_t headType) {
    const double setback = GetHeadSetbackByType(headType);
    // The length is the setback plus a fixed part: 1.71 m for a raised head, 0.15 m for a normal
    // one up to 0.75 m and 0.36 m above. GetHeadWingLength takes the portal back off, so a raised
    // head on a 1.0 m pipe has wings of setback + 1.36.
    if (headType != 0)
        return setback + 1.71;
    return setback + (FHoleHeight <= 0.75 ? 0.15 : 0.36);
}

double TUnfoundationRoundCulvertVariant::HeadFootingDepth(int32_t headType) {
    const TCulvert* culvert = GetCulvertObject();
    // The footing goes at least 0.25 m below the frost depth: with 1.5 m of frost it lies at 1.75
    // m unless the library row is deeper. Without a culvert the frost counts as 0.
    return std::max(HeadValue(headType, FootingDepth), (culvert ? culvert->FrostZone() : 0) + 0.25);
}

double TUnfoundationRoundCulvertVariant::HeadFootingPit(int32_t headType, double fromDepth) {
    // The portal's toe and a small pipe's cut-off wall reach this far below the tray.
    constexpr double WallBottom = 1.22;
    TLibraryRow row(DrawingHeadRowSize);
    FindHeadRecord(row, headType, false);
    const double W = row.Metres(PortalWidth), F = GetFoundationDepth(), head = GetHeadLengthByType(headType);
    if (FHoleHeight < 1.0) {
        constexpr double CutOffWall = 0.3;
        // Down to F the pit takes the whole head, and below it just the cut-off wall. With a head
        // 1.5 m long and W of 1 m, the area drops from 1.5 to 0.3 m² at F, which is why F is
        // passed as a break.
        auto area = [&](double z) { return (z < F ? head : CutOffWall) * W; };
        return roundpit::Volume(area, fromDepth, WallBottom, {F});
    }
    constexpr double SlabBottom = 0.5, Toe = 0.68;
    const double wings = row.Metres(HeadSetback), lf = row.Metres(FootingLength);
    const double bottom = row.Metres(PitBottomWidth), hf = HeadFootingDepth(headType);
    auto area = [&](double z) {
        // The pit narrows with depth. At z = hf it is lf long and bottom wide, and one metre
        // higher it is 0.75 m longer and 2 m wider. The wings count down to the slab's bottom, and
        // the area jumps at F and SlabBottom, the two breaks given to Volume.
        const double along = z < F ? head : (z < SlabBottom ? wings : 0.0) + lf + 0.75 * (hf - z);
        return along * (bottom + 2 * (hf - z));
    };
    // The toe adds volume only where it reaches below the footing: with hf of 1.0 and W of 2 it
    // adds 2 × 0.68 × 0.22 = 0.2992 m³, and from hf of 1.22 on nothing.
    return roundpit::Volume(area, fromDepth, row.Metres(FootingDepth), {F, SlabBottom}) +
           W * Toe * std::max(0.0, WallBottom - hf);
}

double TUnfoundationRoundCulvertVariant::GetHeadWidthByType(int32_t headType) {
    TLibraryRow row(HeadRowSize);
    FindHeadRow(headType, row);
    // Small heads have a plain portal; larger ones spread wings on both sides, so a spread of 0.8
    // and a clear width of 1.6 give 3.2 m.
    if (FHoleHeight < 1.0)
        return row.Metres(PortalWidth);
    return 2 * row.Metres(WingSpread) + row.Metres(PortalClearWidth);
}

double TUnfoundationRoundCulvertVariant::GetHeadDepthByType(int32_t headType) {
    TLibraryRow row(HeadRowSize);
    FindHeadRow(headType, row);
    return row.Metres(HeadWallDepth) + row.Metres(BedDepth);
}

double TUnfoundationRoundCulvertVariant::GetHeadWingLength(int32_t headType) {
    return GetHeadLengthByType(headType) - GetHeadPortalLength();
}

double TUnfoundationRoundCulvertVariant::GetHeadPortalLength() {
    return FHoleHeight < 1 - 0.001 ? 0.15 : 0.35;
}

double TUnfoundationRoundCulvertVariant::GetInletOverallWidth() {
    return HeadValue(FInletHeadType, PortalWidth);
}
double TUnfoundationRoundCulvertVariant::GetOutletOverallWidth() {
    return HeadValue(FOutletHeadType, PortalWidth);
}
double TUnfoundationRoundCulvertVariant::GetHeadWingLength() {
    return GetHeadWingLength(FInletHeadType);
}

double TUnfoundationRoundCulvertVariant::GetInletStructureHeight() {
    TLibraryRow row(HeadRowSize);
    FindHeadRow(FInletHeadType, row);
    return row.Metres(WallHeight) + row.Metres(CapHeight);
}

double TUnfoundationRoundCulvertVariant::GetOutletStructureHeight() {
    TLibraryRow row(HeadRowSize);
    FindHeadRow(FOutletHeadType, row);
    return row.Metres(WallHeight) + row.Metres(CapHeight);
}

// ------------------------------------------------------------------------------- levels and thickness

double TUnfoundationRoundCulvertVariant::GetWallThickness() {
    TLibraryRow row(LinkRowSize);
    // The link row is chosen by fill as well as diameter, so a change of fill height can change
    // the thickness.
    FindLinkRecord(row);
    return row.Metres(LinkWallThickness);
}

double TUnfoundationRoundCulvertVariant::GetFoundationDepth() {
    // Taken at the inlet head, whereas GetFoundationBottomLevel goes by the deeper of the two
    // heads.
    return GetHeadDepthByType(FInletHeadType);
}

double TUnfoundationRoundCulvertVariant::GetFoundationBottomLevel() {
    return GetChannel() - std::max(GetHeadDepthByType(FInletHeadType), GetHeadDepthByType(FOutletHeadType));
}

QString TUnfoundationRoundCulvertVariant::GetWorksQuantitiesTemplate() {
    return IncludePathDelimiterW(GetHatsDir()) +
           (IsReconstruction() ? QStringLiteral("UnfoundationRoundCulvertEffortReconstruct.htf")
                               : QStringLiteral("UnfoundationRoundCulvertEffort.htf"));
}

// --------------------------------------------------------------------------------------------- pitching

bool TUnfoundationRoundCulvertVariant::IsPitchingEnabled() {
    return FHoleHeight > 0.75 - 0.001;
}

void TUnfoundationRoundCulvertVariant::FindSlopePitchingRecord(TLibraryRow& row, int32_t headType,
                                                               int32_t pitchingType) {
    if (FHoleHeight >= 1.0) {
        TCustomRoundCulvertVariant::FindSlopePitchingRecord(row, headType, pitchingType);
        return;
    }
    // Pipes under 1 m have no slope rows, so a zero row of the type's full size stands in.
    // FillPitchingWorks throws when a row is shorter than it asked for, so these sizes must match
    // its 180 and 204 bytes. Other types leave the row as it came.
    if (pitchingType == 0)
        row.SetBytes(QByteArray(180, '\0'));
    else if (pitchingType == 1)
        row.SetBytes(QByteArray(204, '\0'));
}

void TUnfoundationRoundCulvertVariant::GetSlopePitchingRecord(TLibraryRow& row) {
    if (FHoleHeight >= 1.0) {
        TCustomRoundCulvertVariant::GetSlopePitchingRecord(row);
        return;
    }
    row.SetBytes(QByteArray(44, '\0'));
}

// ----------------------------------------------------------------------------------------------- layout

TCulvertSegments TUnfoundationRoundCulvertVariant::LayoutSections(int32_t option) {
    TCulvertSegments sections;
    // The working list holds the links with their joints; Nominal their own lengths, which the result
    // lists as they are (not as the difference of two sums).
    TCulvertSegments work;
    // Runs parallel to the working list: entry i of both describes the same link, so they are
    // filled together through add.
    std::vector<double> nominal;
    const double j = GetJointGap();
    auto add = [&](double length) {
        work.push_back({length + j, 0, 0});
        nominal.push_back(length);
    };
    if (FHoleHeight < 0.75 - 0.001) {
        add(1);
    } else {
        const bool oneMetre = std::fabs(FHoleHeight - 0.75) < 0.001;
        // A negative option means the layout is still to be chosen. If the question brings no
        // answer it stays negative, the switch adds no link and the result is an empty list; an
        // unknown option from 0 up throws instead.
        if (option < 0)
            if (const std::optional<int32_t> tag = AskCulvertLayout(CulvertLayoutQuestion(
                    *this, roundlayout::Family, roundlayout::UnfoundationLayout, oneMetre ? 1 : 0)))
                option = *tag;
        // The short link is 1 m for the 0.75 m pipe and 2 m for larger ones, so Optimal mixes 1
        // and 3 m links or 2 and 3 m links.
        const double first = oneMetre ? 1 : 2;
        switch (option) {
        case OnlySections2:
            add(first);
            break;
        case OnlySections3:
            add(3);
            break;
        case Optimal:
            add(first);
            add(3);
            break;
        default:
            if (option >= 0)
                throw Exception(roundmsg::NoSuchLayout());
            break;
        }
    }
    if (work.empty())
        return sections;

    // Lays links over L between the heads into the working list, the range widened by Low below and High
    // above.
    auto lay = [&](double l, double low, double high) { LaySegmentsBetweenHeads(work, l, low, high); };
    // Appends the working list to the result, the lengths negated for the left part.
    auto output = [&](bool left) {
        // Links with a count of 0 are listed too, so the result has one entry per link length
        // whatever was laid.
        for (size_t i = 0; i < work.size(); ++i)
            sections.push_back({left ? -nominal[i] : nominal[i], work[i].Count, 0});
    };

    if (!IsReconstruction()) {
        // A new pipe is laid in one run between its heads: 20 m between the ends with heads of 2.5
        // and 2.1 m leaves 15.4 m. With nothing left no pipe can be built, hence the exception.
        const double l =
            GetEndsLength() - GetHeadLengthByType(FInletHeadType) - GetHeadLengthByType(FOutletHeadType);
        if (l <= 0)
            throw Exception(roundmsg::CannotComputePipeLength());
        lay(l, 0.35, 1.5);
        output(false);
        return sections;
    }

    // A rising pipe has its outlet at the left end, the same rule by which FillPitchingWorks picks
    // the side of a slope.
    const bool outletLeft = GetGradient() > 0;
    const int32_t leftHead = outletLeft ? FOutletHeadType : FInletHeadType;
    const int32_t rightHead = outletLeft ? FInletHeadType : FOutletHeadType;
    // Both sides share the working list, so a side without room must clear the counts; otherwise
    // the right side would repeat those laid on the left. Such a side is no error, as the kept
    // pipe may already reach far enough. The widening is half that of a new pipe, there being two
    // runs.
    auto laySide = [&](double l, bool left) {
        if (l > 0)
            lay(l, 0.175, 0.75);
        else
            for (TCulvertSegment& s : work)
                s.Count = 0;
        output(left);
    };
    // The new links fill what the kept pipe and the head leave: 12 m with 6 m kept and a 2 m head
    // gives 4 m. The left side goes first, so its negative lengths open the result.
    laySide(GetInletLength() - GetLeftKeptLength() - GetHeadLengthByType(leftHead), true);
    laySide(GetOutletLength() - GetRightKeptLength() - GetHeadLengthByType(rightHead), false);
    return sections;
}
