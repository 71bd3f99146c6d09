// The box culvert variant: the build's root, lookups, hydraulics, foundation, heads, layout and record.
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/box/CulvertsBoxCulvertVariant.h"

#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box/BoxCulvertLayoutChooser.h"
#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/CulvertsBoxCulvertConstruction.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QtEndian>
#include <cmath>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

// The head rows' fields read here.
constexpr int32_t OrdinarySlab = 36;
// Byte offsets of doubles in a head row. The two builds keep the same quantity at different
// places, so a read has to pick the offset by FSevereClimate; 172 in a northern row would not be
// the setback.
constexpr int32_t OrdinaryHeadWidth = 68;
constexpr int32_t OrdinaryOverallWidth = 76;
constexpr int32_t OrdinarySetback = 172;
constexpr int32_t NorthernSlab = 44;
constexpr int32_t NorthernHeadWidth = 84;
constexpr int32_t NorthernMiddleDepth = 108;
constexpr int32_t NorthernSetback = 124;

} // namespace

// The type check runs before the base call, so a rejected construction never reaches the binding.
// Null skips the check and is handed on to the base.
void TBoxCulvertVariant::SetConstruction(TCulvertConstruction* construction) {
    if (construction && !dynamic_cast<TBoxCulvertConstruction*>(construction))
        throw Exception(culvertsmsg::BadObject());
    TCustomBoxCulvertVariant::SetConstruction(construction);
}

// ------------------------------------------------------------------------------------------ lookups

const TCulvertsConstructionLibraryNode* TBoxCulvertVariant::GetLookupRoot() {
    // The severe climate is tested first, so a northern railway takes its rows from the northern
    // root and not from the railway one.
    const QUuid& root = FSevereClimate    ? boxguids::NorthernRoot
                        : FRoadKind == 1 ? boxguids::RailwayRoot
                                         : boxguids::OrdinaryRoot;
    return BoxConstruction().FindChild(root);
}

// Depends on the road kind alone: a northern railway also uses byte 28, although its lookup root
// is the northern one.
int32_t TBoxCulvertVariant::FillLimitOffset() {
    return FRoadKind == 1 ? 28 : 20;
}

// Walks from the build's root down three fixed levels to the ending, moves on to the child of the
// pitching type when there is one, then scans that table for the first record whose leading double
// matches the key. The caller's row receives the whole record.
void TBoxCulvertVariant::GetPitchingThickness(TLibraryRow& row, int32_t pitchingType, double key) {
    const QString message = culvertsmsg::BadPitchingType();
    const TNode* node = GetLookupRoot();
    // The inner test lets a null root fail on the first step with the same message as an absent
    // level, so node is not null after the loop.
    for (const QUuid& guid : {boxguids::Pitching, boxguids::PitchingWorks, boxguids::PitchingEnding})
        if (!(node = node ? node->FindChild(guid) : nullptr))
            throw Exception(message);
    // Type 1 without a node of its own borrows that of type 0. When no child is found, or the type
    // lies outside 0 to 2, node stays at the ending and its own table is searched.
    if (pitchingType == 1 && !node->FindChild(boxguids::PitchingTypes[1])) {
        if (const TNode* child = node->FindChild(boxguids::PitchingTypes[0]))
            node = child;
    } else if (pitchingType >= 0 && pitchingType <= 2) {
        if (const TNode* child = node->FindChild(boxguids::PitchingTypes[pitchingType]))
            node = child;
    }
    const TArray* table = node->GetTable();
    if (!table)
        throw Exception(message);
    // The record must hold the 8-byte key as well as everything the caller's row needs. Checking
    // this before the scan keeps the key read below inside the buffer.
    if (table->RecSize() < std::max<int32_t>(8, row.Needed()))
        throw Exception(culvertsmsg::BadData());
    std::vector<char> bytes(size_t(table->RecSize()));
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, bytes.data());
        // The keys are computed doubles, so they are compared with a tolerance: 0.300005 matches a
        // key of 0.3, 0.30002 does not.
        if (std::fabs(qFromLittleEndian<double>(bytes.data()) - key) <= 1e-5) {
            // The byte array takes its own copy, so the row stays valid after the local buffer is
            // gone.
            row.SetBytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
            return;
        }
    }
    throw Exception(message);
}

// --------------------------------------------------------------------------------------- hydraulics

double TBoxCulvertVariant::GetHeadwaterDepth() {
    // Only the semi-pressure regime has a formula here; any other is left to the box base.
    if (!SemiPressure())
        return TCustomBoxCulvertVariant::GetHeadwaterDepth();
    const double q = DischargePerHole();
    const double b = GetHoleWidth();
    // h follows the width and the inlet head type, not FHoleHeight; a raised outlet has no effect.
    // With q = 8, b = 2.0 and inlet type 0, h is 2.0 and the area 2.56, which gives 64 / 128.45 +
    // 1.56, about 2.06.
    const double h = (b > 2.5 || FInletHeadType == 1) ? 2.5 : 2.0;
    const double area = 0.64 * b * h;
    return q * q / (area * area * 19.6) + 0.78 * h;
}

// ------------------------------------------------------------------------------ foundation and heads

double TBoxCulvertVariant::FoundationValue() {
    // The row is asked for the bytes up to the end of the wanted double: 44 for the northern
    // build, 36 for the ordinary one.
    const int32_t offset = FSevereClimate ? 36 : 28;
    TLibraryRow row(offset + 8);
    FindFoundationRecord(row);
    return row.Double(offset);
}

// Dividing by 10.0 keeps the fraction that an integer division would drop. Type 3 with a
// foundation value of 0.2 gives 0.3 + 0.2 + 0.2 + 0.01 = 0.71.
double TBoxCulvertVariant::GetFoundationDepth() {
    return FBasisType / 10.0 + 0.1 + 0.1 + FoundationValue() + 0.01;
}

double TBoxCulvertVariant::GetFoundationBottomLevel() {
    return GetChannel() - GetFoundationDepth();
}

// The same row value also enters GetFoundationDepth, so a change to FoundationValue moves both the
// walls and the foundation bottom.
double TBoxCulvertVariant::GetWallThickness() {
    return FoundationValue();
}

double TBoxCulvertVariant::GetInletHeadDimension() {
    return HeadValue(FInletHeadType, FSevereClimate ? NorthernSlab : OrdinarySlab);
}

// The ordinary build adds a fixed length to the setback, while the northern one grows by whole
// sections with the number of foundation steps under the head.
double TBoxCulvertVariant::GetHeadLengthForType(int32_t headType) {
    if (!FSevereClimate)
        return HeadValue(headType, OrdinarySetback) + 3.07;
    const double depth = HeadValue(headType, NorthernMiddleDepth);
    int32_t steps = 0;
    // Relies on StepDepths running from deepest to shallowest, and tests the bound before
    // indexing. The comparison is strict: a depth of 1.5 counts two steps and adds 6.1 m, 2.0
    // counts one, and 3.0 or more counts none, leaving the setback alone.
    while (steps < 4 && StepDepths[steps] > depth)
        ++steps;
    return (GetJointGap() + 3.02) * steps + HeadValue(headType, NorthernSetback);
}

double TBoxCulvertVariant::GetInletHeadWidth() {
    return HeadValue(FInletHeadType, FSevereClimate ? NorthernHeadWidth : OrdinaryHeadWidth);
}

double TBoxCulvertVariant::GetOutletHeadWidth() {
    return HeadValue(FOutletHeadType, FSevereClimate ? NorthernHeadWidth : OrdinaryHeadWidth);
}

double TBoxCulvertVariant::GetInletHeadLength() {
    return GetHeadLengthForType(FInletHeadType);
}

double TBoxCulvertVariant::GetOutletHeadLength() {
    return GetHeadLengthForType(FOutletHeadType);
}

double TBoxCulvertVariant::GetInletHeadSetback() {
    return HeadValue(FInletHeadType, FSevereClimate ? NorthernSetback : OrdinarySetback);
}

double TBoxCulvertVariant::GetOutletHeadSetback() {
    return HeadValue(FOutletHeadType, FSevereClimate ? NorthernSetback : OrdinarySetback);
}

double TBoxCulvertVariant::GetHeadSetback() {
    return GetInletHeadSetback();
}

double TBoxCulvertVariant::GetInletOverallWidth() {
    if (FSevereClimate)
        return HeadValue(FInletHeadType, NorthernHeadWidth) + 2 * GetPitchingSideMargin();
    return HeadValue(FInletHeadType, OrdinaryOverallWidth);
}

double TBoxCulvertVariant::GetOutletOverallWidth() {
    if (FSevereClimate)
        return HeadValue(FOutletHeadType, NorthernHeadWidth) + 2 * GetPitchingSideMargin();
    return HeadValue(FOutletHeadType, OrdinaryOverallWidth);
}

double TBoxCulvertVariant::GetHeadWingLength() {
    return GetHoleWidth() > 2.5 ? 2.04 : 2.035;
}

// The reconstruction suffix follows the build's name, so a northern reconstruction opens
// BoxCulvertNorthEffortReconstruct.htf.
QString TBoxCulvertVariant::GetWorksQuantitiesTemplate() {
    QString name = FSevereClimate ? QStringLiteral("BoxCulvertNorthEffort") : QStringLiteral("BoxCulvertEffort");
    if (IsReconstruction())
        name += QStringLiteral("Reconstruct");
    return IncludePathDelimiterW(GetHatsDir()) + name + QStringLiteral(".htf");
}

// ------------------------------------------------------------------------------------------- layout

TCulvertSegments TBoxCulvertVariant::LayoutSections(int32_t mode) {
    TCulvertSegments result;
    // An explicit mode skips the question and leaves FLinkLength as it was. Without an answer,
    // mode goes on to LaySections still negative.
    if (mode < 0) {
        if (FSevereClimate) {
            const std::optional<int32_t> answer = AskCulvertLayout(CulvertLayoutQuestion(
                *this, boxlayout::Family, boxlayout::Northern, FHoleHeight <= 2.5 ? 1 : 0));
            if (answer) {
                // One northern answer carries two choices, the layout mode and the link length,
                // and both must be taken from it together. The ordinary answer is the mode itself.
                mode = boxlayout::NorthernLayout(*answer);
                FLinkLength = boxlayout::NorthernLinkLength(*answer);
            }
        } else if (const std::optional<int32_t> answer = AskCulvertLayout(CulvertLayoutQuestion(
                       *this, boxlayout::Family, boxlayout::Ordinary, GetHoleWidth() > 2.5 ? 1 : 0))) {
            mode = *answer;
        }
    }
    return LaySections(mode, [this](int32_t type) { return GetHeadLengthForType(type); });
}

// -------------------------------------------------------------------------------------- stored form

void TBoxCulvertVariant::SaveToStream(IStream& stream, int32_t version) {
    // The link length follows the box record as its tail; LoadFromStream must read in the same
    // order.
    TCustomBoxCulvertVariant::SaveToStream(stream, version);
    WriteIStreamInt32(stream, FLinkLength);
}

void TBoxCulvertVariant::LoadFromStream(IStream& stream) {
    // The version read with the box record decides whether a tail exists. Reading one from an
    // older record would consume bytes that belong to whatever follows, and the explicit 0 clears
    // a value left from earlier use.
    const int32_t version = LoadBoxRecord(stream);
    FLinkLength = version >= 10 ? ReadIStreamInt32(stream) : 0;
}

// ------------------------------------------------------------------------------------ build dispatch

void TBoxCulvertVariant::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                         double scaleH, double scaleV) {
    // Has to be a named local: it then lives from before the first drawing call until the method
    // returns, whereas a temporary would end before anything is drawn.
    const TViewTextClearance clearance(maker, rect);
    if (FSevereClimate)
        DrawLongSectionSevere(maker, rect, left, top, scaleH, scaleV);
    else
        DrawLongSectionOrdinary(maker, rect, left, top, scaleH, scaleV);
}

void TBoxCulvertVariant::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH,
                                  double scaleV, TCadFrame& rect) {
    const TViewTextClearance clearance(maker, rect);
    if (FSevereClimate)
        DrawPlanSevere(maker, withTitle, left, top, scaleH, scaleV, rect);
    else
        DrawPlanOrdinary(maker, withTitle, left, top, scaleH, scaleV, rect);
}

void TBoxCulvertVariant::DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                         double scale) {
    const TViewTextClearance clearance(maker, rect);
    if (FSevereClimate)
        DrawInletFacadeSevere(maker, rect, left, top, scale);
    else
        DrawInletFacadeOrdinary(maker, rect, left, top, scale);
}

void TBoxCulvertVariant::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                          double scale) {
    const TViewTextClearance clearance(maker, rect);
    if (FSevereClimate)
        DrawCrossSectionSevere(maker, rect, left, top, scale);
    else
        DrawCrossSectionOrdinary(maker, rect, left, top, scale);
}

// The build is chosen at each call from FSevereClimate, as in the drawing methods, so the flag
// must not change between producing the sheet and its tables.
void TBoxCulvertVariant::FillWorksQuantities(TArray& data) {
    if (FSevereClimate)
        FillWorksQuantitiesSevere(data);
    else
        FillWorksQuantitiesOrdinary(data);
}

void TBoxCulvertVariant::FillBlockSpecification(TArray& data) {
    if (FSevereClimate)
        FillBlockSpecificationSevere(data);
    else
        FillBlockSpecificationOrdinary(data);
}
