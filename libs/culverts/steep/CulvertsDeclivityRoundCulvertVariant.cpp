// The round pipe on a steep slope: its pipe row, head dimensions and the layout into sections.
#include "culverts/steep/CulvertsDeclivityRoundCulvertVariant.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/model/CulvertsLibraryNodeGuids.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertConstruction.h"
#include "culverts/steep/SteepCulvertMessages.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

// The pipe row's key columns match within this.
constexpr double PipeTolerance = 0.001;

// The layout's length window around the target, below and above.
constexpr double WindowBelow = 0.35;
constexpr double WindowAbove = 1.5;

} // namespace

TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant(TCulvertVariants* owner)
    : TCustomDeclivityCulvertVariant(owner) {}

TDeclivityRoundCulvertVariant::~TDeclivityRoundCulvertVariant() = default;

// --------------------------------------------------------------------------------------------- rows

void TDeclivityRoundCulvertVariant::FindFoundationRecord(TLibraryRow& row) {
    // Without a construction there is no node either, so both cases raise the same message.
    const TNode* node = FConstruction ? FConstruction->FindChild(culvertguids::FoundationRecords) : nullptr;
    if (!node)
        throw Exception(culvertsmsg::BadData());
    if (FBasisType >= 0 && FBasisType < 6) {
        const TNode* child = node->FindChild(culvertguids::Foundations[FBasisType]);
        // Types 1 and 3 may share a fallback node. If no child is found, the search stays on the
        // parent node and reads its table.
        if (!child && (FBasisType == 1 || FBasisType == 3))
            child = node->FindChild(culvertguids::FoundationFallback);
        if (child)
            node = child;
    }
    // Capping the fill lets a fill above the construction's largest still find a row: with a fill
    // of 6.5 and a largest of 6.0, a row for 6.0 is enough.
    const double limit =
        std::min(FFillHeight, FConstruction->GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight));
    const TArray* table = node->GetTable();
    // The key columns and what the caller reads must lie inside the rows.
    if (table && table->RecSize() >= std::max(16, row.Needed())) {
        QByteArray bytes(table->RecSize(), '\0');
        // Sixteen bytes hold the two key doubles, the pipe size at 0 and the fill height at 8. The
        // caller's row is written only on a match.
        TLibraryRow candidate(16);
        for (int32_t i = 0; i < table->RowCount(); ++i) {
            table->GetRecord(i, bytes.data());
            candidate.SetBytes(bytes);
            if (std::fabs(candidate.Double(0) - FHoleHeight) <= PipeTolerance &&
                candidate.Double(8) >= limit - PipeTolerance) {
                // The first match wins, so among rows of one size the order of the table decides
                // which is taken.
                row.SetBytes(bytes);
                return;
            }
        }
    }
    // Also reached when the node has no table or its records are too short to read.
    throw Exception(culvertsmsg::RecordNotFound());
}

double TDeclivityRoundCulvertVariant::ChuteValue(int32_t offset) {
    // The row is made just long enough for the double at the offset. Each call looks the record up
    // again, so a changed chute is picked up at once.
    TLibraryRow row(offset + 8);
    FindChuteRecord(row);
    return row.Metres(offset);
}

double TDeclivityRoundCulvertVariant::DampenerHeadValue(int32_t offset) {
    // Checked before the lookup, so another dampener type gives its own message and not a record
    // error.
    RequireDampener3();
    TLibraryRow row(offset + 8);
    FindDampenerHeadRecord(row);
    return row.Metres(offset);
}

void TDeclivityRoundCulvertVariant::RequireDampener3() const {
    if (FDampenerType != 3)
        throw Exception(steepmsg::NotDoneYet());
}

// ---------------------------------------------------------------------------------------- dimensions

double TDeclivityRoundCulvertVariant::GetWallThickness() {
    TLibraryRow row(104);
    FindFoundationRecord(row);
    return row.Metres(96);
}

double TDeclivityRoundCulvertVariant::GetFoundationDepth() {
    double b = 0;
    // The part below the pipe wall and the 0.1 layer depends on the foundation: a wall of 0.12 on
    // type 1 gives 0.12 + 0.1 + 0.26 = 0.48.
    switch (FBasisType) {
    case 1:
        b = 0.26;
        break;
    case 2:
        b = 0.77;
        break;
    case 3:
        b = IsSecondKind() ? 0.7 : 0.3;
        break;
    default:
        throw Exception(culvertsmsg::BadBasisType());
    }
    return GetWallThickness() + 0.1 + b;
}

double TDeclivityRoundCulvertVariant::GetInletHeadLengthForLayout(int32_t headType, int32_t layoutType) {
    const double j = GetJointGap();
    const double c80 = ChuteValue(80);
    // After the chute value come 0.36 to the start of the head pieces and then the pieces: two of
    // 1.0 with a 0.01 gap and a closing joint for head type 0, or a single 1.32 without a joint.
    double length = headType == 0 ? c80 + 0.35 + 0.01 + 1.0 + 0.01 + 1.0 + j : c80 + 0.35 + 0.01 + 1.32;
    // On the incline the head reaches to the upper bend, the end of its level piece.
    if (layoutType == steeplayout::Inclined)
        length += BendPiece;
    return length;
}

// The head type has no influence here; only the layout type changes the length.
double TDeclivityRoundCulvertVariant::GetOutletHeadLengthForLayout(int32_t, int32_t layoutType) {
    RequireDampener3();
    const double j = GetJointGap();
    double length = j + 3.84;
    // On the incline the head reaches from the lower bend, the start of its level piece.
    if (layoutType == steeplayout::Inclined)
        length += BendPiece;
    return length;
}

double TDeclivityRoundCulvertVariant::GetInletHeadLength() {
    // Uses the stored layout type. LayoutSections calls the ForLayout method directly, since the
    // type it is trying is not stored yet.
    return GetInletHeadLengthForLayout(FInletHeadType, FLayoutType);
}

double TDeclivityRoundCulvertVariant::GetOutletHeadLength() {
    return GetOutletHeadLengthForLayout(FOutletHeadType, FLayoutType);
}

double TDeclivityRoundCulvertVariant::GetInletHeadWidth() {
    // Head type 1 adds the chute row's byte 128 value on both sides of the opening; other types
    // are as wide as the pipe.
    return FInletHeadType == 1 ? 2 * ChuteValue(128) + FHoleHeight : FHoleHeight;
}

double TDeclivityRoundCulvertVariant::GetOutletHeadWidth() {
    return 2 * DampenerHeadValue(48) + DampenerHeadValue(40);
}

double TDeclivityRoundCulvertVariant::GetInletHeadSetback() {
    return ChuteValue(80);
}

double TDeclivityRoundCulvertVariant::GetInletFootingLength() {
    // For head type 0 this is the outer diameter of the pipe, the opening plus a wall on each
    // side.
    return FInletHeadType == 0 ? 2 * GetWallThickness() + FHoleHeight : 2.1;
}

double TDeclivityRoundCulvertVariant::GetOutletFootingLength() {
    return FOutletHeadType == 0 ? 2 * GetWallThickness() + FHoleHeight : 2.1;
}

double TDeclivityRoundCulvertVariant::GetInletOverallWidth() {
    const double margin = GetPitchingSideMargin();
    // The wider of the chute's own size and the pipe with its side margins governs, so neither
    // sticks out of the overall width.
    if (FInletHeadType == 0)
        return std::max(ChuteValue(104), 2 * margin + FHoleHeight);
    return 2 * margin + 2 * ChuteValue(128) + FHoleHeight;
}

double TDeclivityRoundCulvertVariant::GetOutletOverallWidth() {
    return (GetPitchingSideMargin() + DampenerHeadValue(48)) * 2 + DampenerHeadValue(40);
}

double TDeclivityRoundCulvertVariant::GetInletFootingDepth() {
    return ChuteValue(112);
}

double TDeclivityRoundCulvertVariant::GetOutletFootingDepth() {
    return DampenerHeadValue(56);
}

double TDeclivityRoundCulvertVariant::GetInletStructureHeight() {
    return ChuteValue(96);
}

double TDeclivityRoundCulvertVariant::GetOutletStructureHeight() {
    return DampenerHeadValue(24);
}

double TDeclivityRoundCulvertVariant::GetInletHeadSize() {
    return FInletHeadType == 0 ? 2.6 : 1.9;
}

double TDeclivityRoundCulvertVariant::GetOutletHeadSize() {
    return FOutletHeadType == 0 ? 2.6 : 1.9;
}

bool TDeclivityRoundCulvertVariant::IsSecondKind() {
    // Without a construction the answer is false, and a monolithic foundation then gets the first
    // kind's 0.3.
    return FConstruction && FConstruction->GetClassGUID() == culvertguids::DeclivityRoundCulvertConstructions[1];
}

// -------------------------------------------------------------------------------------------- layout

std::optional<TDeclivityRoundCulvertVariant::TLayoutAnswer> TDeclivityRoundCulvertVariant::AskLayout() {
    int32_t offers = 0;
    if (FBasisType == 3)
        offers |= steeplayout::TypeChoosable;
    // The gradient is in thousandths, hence the division, and its sign only tells the direction.
    // LayoutSections tests again with the wall thickness added to the divisor, a tighter limit, so
    // an incline offered here can still be refused there.
    if (std::fabs(GetGradient() / 1000) <= TCustomDeclivityCulvertConstruction::InclinedRise / FHoleHeight)
        offers |= steeplayout::InclinedOffered;
    const std::optional<int32_t> answer =
        AskCulvertLayout(CulvertLayoutQuestion(*this, steeplayout::Family, 0, offers));
    if (!answer || *answer < 0)
        return std::nullopt;
    // Undoes PackAnswer: 7 gives choice 7 % 3 = 1 (only 3.02 m) and layout type 7 / 3 + 1 = 3
    // (inclined).
    return TLayoutAnswer{*answer % 3, *answer / 3 + 1};
}

TCulvertSegments TDeclivityRoundCulvertVariant::LayoutSections(int32_t mode) {
    TCulvertSegments sections;
    int32_t choice = mode;
    // Without a stored type (0 after creation) the pipe is stepped by sections.
    int32_t layoutType = FLayoutType >= 1 && FLayoutType <= 3 ? FLayoutType : steeplayout::SteppedBySections;
    if (choice < 0) {
        const std::optional<TLayoutAnswer> answer = AskLayout();
        if (!answer)
            return sections;
        choice = answer->Choice;
        layoutType = answer->LayoutType;
    }
    const double j = GetJointGap();
    // Each length carries one joint, so with a joint of 0.03 the kinds count as 2.04 and 3.05.
    // When both are used the 2.01 m kind must come first: the trading loop below takes them by
    // position.
    switch (choice) {
    case steeplayout::OnlySections201:
        sections.push_back({j + Section201, 0, 0});
        break;
    case steeplayout::OnlySections302:
        sections.push_back({j + Section302, 0, 0});
        break;
    case steeplayout::Optimal:
        sections.push_back({j + Section201, 0, 0});
        sections.push_back({j + Section302, 0, 0});
        break;
    default:
        throw Exception(steepmsg::NoSuchLayout());
    }

    const TCadPos a = GetInletEndPoint();
    const TCadPos b = GetOutletEndPoint();
    const double x = b.X - a.X;
    const double dy = std::fabs(a.Y - b.Y);
    const double i = GetGradient() / 1000;
    double target = 0;
    if (layoutType == steeplayout::Inclined) {
        const double t = GetWallThickness();
        if (FBasisType != 3 || std::fabs(i) > TCustomDeclivityCulvertConstruction::InclinedRise / (t + FHoleHeight))
            throw Exception(steepmsg::BadBasisForLayout());
        // Between the bends the pipe follows the gradient: the run between them along the pipe, less the
        // inclined piece of each bend with its joint, is what the sections with their joints fill.
        const double h = GetInletHeadLengthForLayout(FInletHeadType, layoutType) +
                         GetOutletHeadLengthForLayout(FOutletHeadType, layoutType);
        const double run = x - h;
        // The root turns the horizontal run into length along the slope. With a run of 20, i =
        // 0.2, bend pieces of 1.0 and joints of 0.03, 20.396 - 2.06 leaves about 18.34.
        const double r = run * std::sqrt(1 + i * i) - 2 * (BendPiece + j);
        // A practical length that is not positive leaves nothing to lay; heads that meet (a run that is
        // not positive) leave nothing either.
        if (!(run > 0) || !(r > 0))
            throw Exception(steepmsg::CannotComputePipeLength());
        target = r + j;
    } else {
        const double l = x - GetInletHeadLengthForLayout(FInletHeadType, layoutType) -
                         GetOutletHeadLengthForLayout(FOutletHeadType, layoutType);
        if (!(l > 0))
            throw Exception(steepmsg::CannotComputePipeLength());
        // A row of n sections has n - 1 joints inside it, but n are counted in the lengths, so one
        // is added to the target. Eight 2.01 m sections fill 16.08 + 0.21 = 16.29, and 16.29 +
        // 0.03 = 8 x 2.04.
        target = l + j;
        if (layoutType == steeplayout::SteppedByBlocks && FBasisType != 3)
            throw Exception(steepmsg::BadBasisForLayout());
    }

    // The sections go in with zero counts. For a target of 16.32 the window runs from 15.97 to
    // 17.82.
    NormalizeSegments(sections, target, target - WindowBelow, target + WindowAbove);
    auto laid = [&] {
        double sum = 0;
        for (const TCulvertSegment& s : sections)
            sum += s.Count * s.Length;
        return sum;
    };
    // A length exactly on the lower edge is refused too. For a target of 16.32, seven sections of
    // 2.04 (14.28) are too short and eight are enough.
    if (laid() <= target - WindowBelow)
        throw Exception(layoutType == steeplayout::Inclined ? steepmsg::PracticalLengthOutOfRange()
                                                            : steepmsg::CannotLayOut());

    if (layoutType != steeplayout::Inclined) {
        // One step may drop the pipe by two thirds of its wall thickness: 0.1 for a wall of 0.15.
        const double step = 2 * GetWallThickness() / 3;
        if (layoutType == steeplayout::SteppedBySections) {
            int64_t n = 0;
            for (const TCulvertSegment& s : sections)
                n += s.Count;
            // With n sections there are n + 1 places to step, so ten sections with a step of 0.1
            // take up at most 1.1.
            if (dy > double(n + 1) * step)
                throw Exception(steepmsg::CannotLayOut());
        } else {
            // Blocks per section: 2 under a 2.01 m section, 3 under a 3.02 m one.
            auto steps = [&] {
                // The count starts at 2 before any section is added. The lengths still include the
                // joint at this point, so they are compared with the joint added.
                double blocks = 2;
                for (const TCulvertSegment& s : sections) {
                    if (std::fabs(s.Length - (j + Section201)) < KindTolerance)
                        blocks += 2.0 * s.Count;
                    else if (std::fabs(s.Length - (j + Section302)) < KindTolerance)
                        blocks += 3.0 * s.Count;
                }
                return step * blocks;
            };
            // Trades 3.02 m sections for 2.01 m ones (more blocks on the same length) until the steps
            // take up the level difference or no 3.02 m section is left: at most the 3.02 m count turns.
            double e = steps();
            // Two kinds are present only when both were chosen; with a single kind there is
            // nothing to trade. The 3.02 m count falls on each turn, which ends the loop.
            while (dy > e && sections.size() == 2 && sections[1].Count > 0) {
                TCulvertSegment& s201 = sections[0];
                TCulvertSegment& s302 = sections[1];
                --s302.Count;
                // The 2.01 m count is worked out afresh from what the remaining 3.02 m sections
                // leave. For a target of 30.53, going from ten to nine leaves 3.08, and 3.08 /
                // 2.04 rounds to 2; the blocks rise from 2 + 30 = 32 to 2 + 4 + 27 = 33.
                s201.Count = int32_t(Round((target - s302.Count * s302.Length) / s201.Length));
                // Rounding up can reach the top of the length window; one 2.01 m section is then
                // taken off again.
                if ((target + WindowAbove) - s201.Count * s201.Length - s302.Count * s302.Length < 0.001)
                    --s201.Count;
                e = steps();
            }
            if (dy > e - step)
                throw Exception(steepmsg::CannotLayOut());
        }
    }

    // Stored only after the last check that can raise. Moving it up would leave a refused layout
    // type in the variant, and the head lengths would follow it.
    SetLayoutType(layoutType);
    // The bare section lengths, not the difference of two sums.
    for (TCulvertSegment& s : sections)
        s.Length = std::fabs(s.Length - (j + Section201)) < KindTolerance ? Section201 : Section302;
    return sections;
}
