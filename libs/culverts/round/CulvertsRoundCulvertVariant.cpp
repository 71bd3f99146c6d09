// The standard round pipe variant: its library rows, head and foundation sizes, layout and templates.
#include "culverts/round/CulvertsRoundCulvertVariant.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/round/CulvertsRoundCulvertConstruction.h"
#include "culverts/round/RoundCulvertGuids.h"
#include "culverts/round/RoundCulvertLayoutChooser.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "culverts/round/RoundHeadRowFields.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qvtap/QvtapUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

// The head row's fields.
using namespace roundheadrow;

} // namespace

// ------------------------------------------------------------------------------------------------ kind

TRoundCulvertConstruction& TRoundCulvertVariant::RoundConstruction() const {
    return ConstructionAs<TRoundCulvertConstruction>();
}

bool TRoundCulvertVariant::IsRail() const {
    return RoundConstruction().IsRail();
}

bool TRoundCulvertVariant::Is2175() const {
    return RoundConstruction().Is2175();
}

void TRoundCulvertVariant::SetConstruction(TCulvertConstruction* construction) {
    // The cast gives null both for no construction and for an object of another class, so the
    // original pointer goes along with it to let the two cases be told apart.
    SetConstructionOfClass(construction, dynamic_cast<TRoundCulvertConstruction*>(construction));
}

// --------------------------------------------------------------------------------------- library rows

bool TRoundCulvertVariant::FindLinkRecord(TLibraryRow& row) {
    TRoundCulvertConstruction& construction = RoundConstruction();
    const TNode* node = construction.FindChild(roundguids::Links);
    if (!node)
        throw Exception(culvertsmsg::BadData());
    // The fill is capped at the permissible one, so an overfilled pipe still gets the row of its
    // limit: normal kind, diameter 1.0, foundation type 0 and a fill of 9 m search with min(7, 9)
    // = 7. A diameter outside the construction's tables raises here, before the lookup.
    const double fill =
        std::min(construction.GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight), FFillHeight);
    if (!FindRowByHolesAndDiameter(node->GetTable(), FHoleCount, FHoleHeight, &fill, LinkRowSize, row))
        throw Exception(culvertsmsg::RecordNotFound());
    return true;
}

bool TRoundCulvertVariant::FindPipeRecordByHead(int32_t headType, TLibraryRow& row) {
    TRoundCulvertConstruction& construction = RoundConstruction();
    const TNode* node = construction.FindChild(roundguids::Pipes);
    const bool rail = construction.IsRail();
    // The railway kind keeps its rows in the node's own table; the others branch by head, any type
    // but 0 taking the raised heads. A missing node and a missing child both end in the same
    // exception below.
    if (node && !rail)
        node = node->FindChild(headType == 0 ? roundguids::NormalHeads : roundguids::RaisedHeads);
    if (!node)
        throw Exception(culvertsmsg::BadData());
    // The null fill leaves the fill out of the search. The row size must follow the kind, since
    // the railway row is 88 bytes shorter (382 against 470) and its pairs begin 88 bytes earlier.
    if (!FindRowByHolesAndDiameter(node->GetTable(), FHoleCount, FHoleHeight, nullptr,
                                   rail ? RailPipeRowSize : PipeRowSize, row))
        throw Exception(culvertsmsg::RecordNotFound());
    return true;
}

double TRoundCulvertVariant::HeadValue(int32_t headType, int32_t offset) {
    TLibraryRow row(HeadRowSize);
    FindHeadRecord(row, headType, false);
    return row.Metres(offset);
}

double TRoundCulvertVariant::GetHeadWidthByType(int32_t headType) {
    TLibraryRow row(HeadRowSize);
    FindHeadRecord(row, headType, false);
    return 2 * row.Metres(WingSpread) + row.Metres(CentreWidth);
}

TTypedHeadRoundCulvertVariant::THeadFields TRoundCulvertVariant::HeadFields() const {
    return {WingLength, FootingLength, FootingDepth};
}

double TRoundCulvertVariant::GetHeadLengthByType(int32_t headType) {
    // With a wing of 2.4 m the head takes 2.4 + 1.7 + 0.03 = 4.13 m. LayoutSections subtracts this
    // from the pipe's length, so the joint between head and first section is already counted here.
    return HeadValue(headType, WingLength) + PortalLength + Joint;
}

double TRoundCulvertVariant::GetHeadWingLength(int32_t headType) {
    // Only the portal comes off, so the joint stays in: 4.13 − 1.7 = 2.43 m for a wing of 2.4 m.
    return GetHeadLengthByType(headType) - GetHeadPortalLength();
}

double TRoundCulvertVariant::GetPipeRecordDimension() {
    TLibraryRow row(20);
    FindPipeRecordByHead(FInletHeadType, row);
    // Returned without a check of its value; DrawCrossSection passes it through CheckedCulvertSize
    // before using it as the head link's wall.
    return row.Double(12);
}

// ---------------------------------------------------------------------------------------------- getters

double TRoundCulvertVariant::GetWallThickness() {
    TLibraryRow row(28);
    FindLinkRecord(row);
    return row.Metres(20);
}

double TRoundCulvertVariant::GetFoundationDepth() {
    // Every depth below is measured from the tray: the wall, a 0.01 m gap under it, the foundation
    // body if there is one, and the 0.1 m bottom layer. DrawCrossSection places its layers by the
    // same figures, so the two must change together.
    const double t = GetWallThickness();
    switch (FBasisType) {
    case 0:
        return t + 0.1 + 0.01;
    case 1:
        return t + 0.1 + 0.2 + 0.01;
    case 3:
        if (IsRail())
            return t + 0.1 + 0.7 + 0.01;
        // The body is 0.3 m for one line and 0.6 m for two or three: with t = 0.1 and three lines
        // the depth is 0.1 + 0.1 + 0.6 + 0.01 = 0.81 m.
        return t + 0.1 + 0.3 * std::min(FHoleCount, 2) + 0.01;
    default:
        return 0;
    }
}

double TRoundCulvertVariant::GetFoundationBottomLevel() {
    return GetChannel() - GetFoundationDepth();
}


double TRoundCulvertVariant::GetInletOverallWidth() {
    TLibraryRow row(HeadRowSize);
    FindHeadRecord(row, FInletHeadType, false);
    return 2 * GetWallThickness() + (FHoleCount - 1) * row.Metres(HoleSpacing) + row.Metres(MouthHeight) +
           0.02;
}

double TRoundCulvertVariant::GetOutletOverallWidth() {
    TLibraryRow row(HeadRowSize);
    FindHeadRecord(row, FOutletHeadType, false);
    return 2 * GetWallThickness() + (FHoleCount - 1) * row.Metres(HoleSpacing) + row.Metres(MouthHeight) +
           0.02;
}

double TRoundCulvertVariant::GetHeadWingLength() {
    return GetHeadWingLength(FInletHeadType);
}

double TRoundCulvertVariant::GetInletStructureHeight() {
    TLibraryRow row(HeadRowSize);
    FindHeadRecord(row, FInletHeadType, false);
    // DrawCrossSection sets the tray's position on the sheet by this height, so a change here
    // shifts that whole view.
    return row.Metres(HeadLowerHeight) + row.Metres(HeadUpperHeight);
}

double TRoundCulvertVariant::GetOutletStructureHeight() {
    TLibraryRow row(HeadRowSize);
    FindHeadRecord(row, FOutletHeadType, false);
    return row.Metres(HeadLowerHeight) + row.Metres(HeadUpperHeight);
}

QString TRoundCulvertVariant::GetWorksQuantitiesTemplate() {
    QString name;
    if (IsRail())
        name = QStringLiteral("RoundCulvertRailEffort");
    else if (Is2175())
        name = QStringLiteral("RoundCulvert2175Effort");
    else
        name = QStringLiteral("RoundCulvertEffort");
    if (IsReconstruction())
        name += QStringLiteral("Reconstruct");
    return IncludePathDelimiterW(GetHatsDir()) + name + QStringLiteral(".htf");
}

// ----------------------------------------------------------------------------------------------- layout

TCulvertSegments TRoundCulvertVariant::LayoutSections(int32_t option) {
    TCulvertSegments sections;
    TCulvertSegments work;
    if (FBasisType <= 0) {
        // Without a foundation even an explicitly passed option is overridden; 0 selects the 3 m
        // sections alone.
        option = 0;
    } else if (option < 0) {
        // If no answer comes back, the option stays negative; −1 then gives an empty set of
        // lengths and an empty result.
        if (const std::optional<int32_t> chosen = AskCulvertLayout(
                CulvertLayoutQuestion(*this, roundlayout::Family, roundlayout::SectionLengths)))
            option = *chosen;
    }
    // Option 4, for example, gives 5, binary 101: sections of 3 and 5.01 m.
    const int32_t bits = option + 1;
    const double j = GetJointGap();
    // Each length is laid together with one joint, 3 m as 3.03 m, so the joints use up their share
    // of the run; they are taken off again before the result is stored.
    for (int32_t k = 0; k < 3; ++k)
        if (bits & (1 << k))
            work.push_back({SectionLengths[k] + j, 0, 0});
    if (work.empty())
        return sections;

    // Lays sections over L between the heads into the working list.
    auto lay = [&](double l) { LaySegmentsBetweenHeads(work, l, 0.35, 1.5); };

    if (!IsReconstruction()) {
        // Two heads of 4.13 m on a culvert of 20 m leave 11.74 m for the sections.
        const double l =
            GetEndsLength() - GetHeadLengthByType(FInletHeadType) - GetHeadLengthByType(FOutletHeadType);
        if (l <= 0)
            throw Exception(roundmsg::CannotComputePipeLength());
        lay(l);
        // The entries are copied, so removing the joint does not alter the working list.
        for (TCulvertSegment s : work) {
            s.Length -= j;
            sections.push_back(s);
        }
        return sections;
    }

    // A positive gradient puts the outlet on the left, which decides whose head length each side
    // loses.
    const bool outletLeft = GetGradient() > 0;
    const int32_t leftHead = outletLeft ? FOutletHeadType : FInletHeadType;
    const int32_t rightHead = outletLeft ? FInletHeadType : FOutletHeadType;
    auto laySide = [&](double l, bool left) {
        // A side without room is no error here, unlike in a new pipe. Its counts must be zeroed
        // because both sides share the working list, which may still hold the left side's counts.
        if (l > 0)
            lay(l);
        else
            for (TCulvertSegment& s : work)
                s.Count = 0;
        for (TCulvertSegment s : work) {
            // The sign is the only mark of the side in the result: a 3 m section is stored as −3
            // on the left and 3 on the right.
            s.Length = left ? -(s.Length - j) : s.Length - j;
            sections.push_back(s);
        }
    };
    // The left side goes first, so the first half of the result is the left part and the second
    // half the right one.
    laySide(GetInletLength() - GetLeftKeptLength() - GetHeadLengthByType(leftHead), true);
    laySide(GetOutletLength() - GetRightKeptLength() - GetHeadLengthByType(rightHead), false);
    return sections;
}
