// The round pipe of series 1484: its library rows, head sizes, foundation depth and layout.
#include "culverts/round1484/CulvertsRoundCulvertVariant1484.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "culverts/round1484/CulvertsRoundCulvertConstruction1484.h"
#include "culverts/round1484/Round1484LayoutChooser.h"
#include "qfc/Exception.h"
#include "qvtap/QvtapUtils.h"

#include <cmath>
#include <vector>

namespace {
using TNode = TCulvertsConstructionLibraryNode;
} // namespace

// ----------------------------------------------------------------------------------------- construction

TRoundCulvertConstruction1484& TRoundCulvertVariant1484::Construction1484() const {
    return ConstructionAs<TRoundCulvertConstruction1484>();
}

// Both pointers are passed on because a failed cast is null while the original is not; that tells
// an object of another class from no construction at all.
void TRoundCulvertVariant1484::SetConstruction(TCulvertConstruction* construction) {
    SetConstructionOfClass(construction, dynamic_cast<TRoundCulvertConstruction1484*>(construction));
}

// --------------------------------------------------------------------------------------- library rows

const TNode* TRoundCulvertVariant1484::BuildChild(const QUuid& guid) const {
    const TNode* root =
        Construction1484().FindChild(IsRailway() ? round1484guids::RailwayRoot : round1484guids::RoadRoot);
    return root ? root->FindChild(guid) : nullptr;
}

// The type is checked before the node, so a type the build does not offer raises even when the
// node is missing. The check also bounds the index into Foundations.
const TNode* TRoundCulvertVariant1484::FoundationTypeChild(const TNode* node) const {
    // The road build has no foundation type 2, the railway build none without foundation: their rows
    // would be read at places that hold other values.
    const bool offered = FBasisType >= 0 && FBasisType <= 3 && (IsRailway() ? FBasisType != 0 : FBasisType != 2);
    if (!offered)
        throw Exception(culvertsmsg::BadData());
    if (!node)
        return nullptr;
    const TNode* child = node->FindChild(culvertguids::Foundations[FBasisType]);
    if (!child && (FBasisType == 1 || FBasisType == 3))
        child = node->FindChild(culvertguids::FoundationFallback);
    // A node without a branch for the type serves as the branch itself, so the caller reads the
    // table directly on it.
    return child ? child : node;
}

// Capping at the permissible fill lets a deeper pipe still find its row: a road pipe of 1.5 m
// without foundation under 9 m of fill is looked up with 8. An unlisted diameter raises in
// GetMaxFillHeight.
double TRoundCulvertVariant1484::FillLimit() {
    return std::min(FFillHeight, Construction1484().GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight));
}

void TRoundCulvertVariant1484::FindFoundationRecord(TLibraryRow& row) {
    const TNode* node = FoundationTypeChild(BuildChild(round1484guids::Foundations));
    if (!node || !node->GetTable())
        throw Exception(culvertsmsg::BadData());
    const double limit = FillLimit();
    if (!FindRowByHolesAndDiameter(node->GetTable(), FHoleCount, FHoleHeight, &limit, FoundationRowSize, row))
        throw Exception(culvertsmsg::RecordNotFound());
}

void TRoundCulvertVariant1484::FindPipeRecord(TLibraryRow& row, int32_t headType) {
    const TNode* node = BuildChild(round1484guids::Pipes);
    if (!node)
        throw Exception(culvertsmsg::BadData());
    // Without a branch for the head type the common pipe node is used.
    if (const TNode* child =
            node->FindChild(headType == 0 ? round1484guids::NormalHeads : round1484guids::RaisedHeads))
        node = child;
    if (!FindRowByHolesAndDiameter(node->GetTable(), FHoleCount, FHoleHeight, nullptr, 12, row))
        throw Exception(culvertsmsg::RecordNotFound());
}

void TRoundCulvertVariant1484::FindHeadRecord(TLibraryRow& row, int32_t headType, bool fillCheck) {
    const TNode* node = BuildChild(round1484guids::Heads);
    // The tree is narrowed by head type first and by foundation type second; each step stays on
    // the current node when it has no such branch.
    if (node)
        if (const TNode* child =
                node->FindChild(headType == 0 ? round1484guids::NormalHeads : round1484guids::RaisedHeads))
            node = child;
    node = FoundationTypeChild(node);
    if (!node || !node->GetTable())
        throw Exception(culvertsmsg::BadData());
    // The limit is worked out only when asked for, so a lookup without the fill check cannot fail
    // on the construction's diameter list.
    double limit = 0;
    if (fillCheck)
        limit = FillLimit();
    if (!FindRowByHolesAndDiameter(node->GetTable(), FHoleCount, FHoleHeight, fillCheck ? &limit : nullptr,
                                   HeadRowSize(), row))
        throw Exception(culvertsmsg::BadData());
}

int32_t TRoundCulvertVariant1484::HeadFieldShift() const {
    switch (FBasisType) {
    case 0:
        return 0;
    case 1:
        return 8;
    // Types 2 and 3 share this place. Other values get it too, but FindHeadRecord refuses them
    // before a field is read.
    default:
        return 16;
    }
}

// Every call searches the library again, so a caller that needs several fields pays for several
// lookups. The shift decides what is read: the setback of type 3 lies at 84 + 16 = 100, the byte
// where type 0 has its structure height.
double TRoundCulvertVariant1484::HeadField(int32_t headType, int32_t field) {
    TLibraryRow row(HeadRowSize());
    FindHeadRecord(row, headType, true);
    const double value = row.Double(field + HeadFieldShift());
    // The head's length and overall width divide by the setback and lay the head out from it.
    if (field == Setback && !(value > 0))
        throw Exception(culvertsmsg::BadData());
    return value;
}

// ---------------------------------------------------------------------------------------------- getters

double TRoundCulvertVariant1484::GetWallThickness() {
    TLibraryRow row(FoundationRowSize);
    FindFoundationRecord(row);
    return row.Double(PipeWallThickness);
}

double TRoundCulvertVariant1484::GetFoundationDepth() {
    // Looks up the foundation row first, so a missing row or a type the build does not offer
    // raises even for the small pipes whose depth below ignores the wall.
    const double v = GetWallThickness() + 0.01;
    if (IsRailway()) {
        switch (FBasisType) {
        case 1:
            return v + 0.35;
        case 2:
            return v + 0.87;
        // Only type 3 gets here, since the wall lookup has already refused type 0 and values
        // outside 0 to 3.
        default:
            return v + 0.8;
        }
    }
    switch (FBasisType) {
    case 0:
        // The two small diameters have fixed depths; others depend on the wall, so a wall of 0.1
        // gives 0.1 + 0.01 + 0.3 = 0.41.
        if (std::fabs(FHoleHeight - 0.5) <= 0.001)
            return 0.3;
        if (std::fabs(FHoleHeight - 0.75) <= 0.001)
            return 0.4;
        return v + 0.3;
    case 1:
        return v + 0.35;
    default:
        return v + 0.4;
    }
}

double TRoundCulvertVariant1484::GetJointGap() {
    return FBasisType == 0 ? 0.01 : 0.03;
}

double TRoundCulvertVariant1484::GetHeadLengthByType(int32_t headType) {
    const double setback = GetHeadSetback(headType);
    // Returns before the head type is considered, so a small pipe gets no end link length even
    // with a raised head.
    if (IsSmallPipe())
        return setback + 0.15;
    double length = setback + 0.35 + 0.01;
    // A raised head with a setback of 1.0 on a founded pipe comes to 1.0 + 0.36 + 1.32 + 0.03 =
    // 2.71.
    if (headType >= 1)
        length += 1.32 + GetJointGap();
    return length;
}

double TRoundCulvertVariant1484::GetHeadWidthByType(int32_t headType) {
    if (FBasisType == 0 && IsSmallPipe())
        return HeadField(headType, WallSpacing);
    return HeadField(headType, CentreWidth) + 2 * HeadField(headType, WingSpread);
}

double TRoundCulvertVariant1484::GetOverallWidthByType(int32_t headType) {
    const double w = HeadField(headType, CentreWidth);
    const double f = HeadField(headType, WingSpread);
    const double s = HeadField(headType, Setback);
    // HeadField has refused a setback not above 0, so this division is defined.
    const double t = f / s;
    // t is the wing's slope in plan, and dividing by √(t² + 1) multiplies by the cosine of its
    // angle. With w = 2, f = 0.5 and s = 1, t is 0.5 and the width 3 − 2 × 0.375 / 1.118 ≈ 2.33.
    return w + 2 * f - 2 * ((0.35 + s) * t - 0.3) / std::sqrt(t * t + 1);
}

double TRoundCulvertVariant1484::GetInletOverallWidth() {
    return GetOverallWidthByType(FInletHeadType);
}
double TRoundCulvertVariant1484::GetOutletOverallWidth() {
    return GetOverallWidthByType(FOutletHeadType);
}
double TRoundCulvertVariant1484::GetInletStructureHeight() {
    return HeadField(FInletHeadType, StructureHeight);
}
double TRoundCulvertVariant1484::GetOutletStructureHeight() {
    return HeadField(FOutletHeadType, StructureHeight);
}

double TRoundCulvertVariant1484::GetPitchingSideMargin() {
    return IsSmallPipe() ? 0.0 : TCustomRoundCulvertVariant::GetPitchingSideMargin();
}

double TRoundCulvertVariant1484::GetPitchingEndMargin() {
    return IsSmallPipe() ? 0.3 : 0.35;
}

bool TRoundCulvertVariant1484::CanMake3DModel() {
    return !IsRailway() && !IsReconstruction();
}

QString TRoundCulvertVariant1484::GetWorksQuantitiesTemplate() {
    return IncludePathDelimiterW(GetHatsDir()) + (IsReconstruction()
                                                      ? QStringLiteral("RoundCulvert1484EffortReconstruct.htf")
                                                      : QStringLiteral("RoundCulvert1484Effort.htf"));
}

// ----------------------------------------------------------------------------------------------- layout

TCulvertSegments TRoundCulvertVariant1484::LayoutSections(int32_t option) {
    TCulvertSegments sections;
    // The working list holds the sections with their joints; Nominal their own lengths, which the result
    // lists as they are.
    TCulvertSegments work;
    // Runs parallel to work: add appends to both, and output pairs them by index, so neither may
    // be sorted or trimmed alone.
    std::vector<double> nominal;
    const double g = GetJointGap();
    // On a founded pipe 2.01 is laid as 2.04 and 3.02 as 3.05; without foundation 1.0 is laid as
    // 1.01.
    auto add = [&](double length) {
        work.push_back({length + g, 0, 0});
        nominal.push_back(length);
    };
    if (FBasisType <= 0) {
        add(1.0);
    } else {
        // A cancelled question leaves the option negative, so k below is not positive and no
        // length is added.
        if (option < 0)
            if (const std::optional<int32_t> tag = AskCulvertLayout(
                    CulvertLayoutQuestion(*this, round1484layout::Family, round1484layout::SectionLengths)))
                option = *tag;
        // The two lowest bits of k select the lengths: option 0 gives 1 (2.01 only), 1 gives 2
        // (3.02 only), 2 gives 3 (both).
        const int32_t k = option + 1;
        if (k > 0 && k % 2 == 1)
            add(2.01);
        if (k > 0 && (k / 2) % 2 == 1)
            add(3.02);
    }
    // Returns before the head lengths are needed, so a cancelled choice causes no library lookup
    // here.
    if (work.empty())
        return sections;

    // Takes the length from nominal and the count from work; a negative length marks the left
    // part.
    auto output = [&](bool left) {
        for (size_t i = 0; i < work.size(); ++i)
            sections.push_back({left ? -nominal[i] : nominal[i], work[i].Count, 0});
    };

    if (!IsReconstruction()) {
        const double l = GetEndsLength() - GetInletHeadLength() - GetOutletHeadLength();
        // A new pipe whose heads leave no room between them is an error, unlike one side of a
        // reconstruction, which may simply need no sections.
        if (l <= 0)
            throw Exception(roundmsg::CannotComputePipeLength());
        LaySegmentsBetweenHeads(work, l, 0.35, 1.5);
        output(false);
        return sections;
    }

    // A positive gradient puts the outlet head on the left, so the two head lengths swap sides.
    const bool outletLeft = GetGradient() > 0;
    const double leftHead = outletLeft ? GetOutletHeadLength() : GetInletHeadLength();
    const double rightHead = outletLeft ? GetInletHeadLength() : GetOutletHeadLength();
    auto laySide = [&](double l, bool left) {
        if (l > 0) {
            LaySegmentsBetweenHeads(work, l, 0.35, 1.5);
        } else {
            // The same working list serves both sides, so the counts must be cleared here;
            // otherwise the right side would repeat those of the left.
            for (TCulvertSegment& s : work)
                s.Count = 0;
        }
        output(left);
    };
    // The left side must be written out before the right one overwrites the counts. With both
    // lengths chosen the result reads -2.01, -3.02, 2.01, 3.02, and kinds with a count of 0 stay
    // in it.
    laySide(GetInletLength() - GetLeftKeptLength() - leftHead, true);
    laySide(GetOutletLength() - GetRightKeptLength() - rightHead, false);
    return sections;
}
