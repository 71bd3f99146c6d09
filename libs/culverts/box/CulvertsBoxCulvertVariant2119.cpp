// The box culvert variant of series 2119: construction binding, foundation, heads and layout.
#include "culverts/box/CulvertsBoxCulvertVariant2119.h"

#include "culverts/box/BoxCulvertLayoutChooser.h"
#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/CulvertsBoxCulvertConstruction2119.h"
#include "culverts/model/CulvertsMessages.h"
#include "qfc/Exception.h"
#include "qvtap/QvtapUtils.h"

// Another kind of box construction is refused here before the base sees it; null passes through.
void TBoxCulvertVariant2119::SetConstruction(TCulvertConstruction* construction) {
    if (construction && !dynamic_cast<TBoxCulvertConstruction2119*>(construction))
        throw Exception(culvertsmsg::BadObject());
    TCustomBoxCulvertVariant::SetConstruction(construction);
}

// ------------------------------------------------------------------------------ foundation and heads

double TBoxCulvertVariant2119::FoundationDouble(int32_t offset) {
    // Asks for just enough bytes to cover the double: 44 for offset 36, 36 for offset 28.
    TLibraryRow row(offset + 8);
    FindFoundationRecord(row);
    return row.Double(offset);
}

// Type 1 with a foundation value of 0.3 gives 0.1 + 0.22 + 0.3 = 0.62. The value comes from byte
// 36, apart from the wall thickness at byte 28, so the two can differ.
double TBoxCulvertVariant2119::GetFoundationDepth() {
    return FBasisType / 10.0 + 0.1 + 0.1 + 0.02 + FoundationDouble(36);
}

double TBoxCulvertVariant2119::GetWallThickness() {
    return FoundationDouble(28);
}

// Reads the setback through HeadValue, so the 0.0 that GetHeadSetback returns for an absent row
// plays no part here. A setback of 2.0 gives 5.07.
double TBoxCulvertVariant2119::GetHeadLengthForType(int32_t headType) {
    return HeadValue(headType, HeadSetback) + 3.07;
}

double TBoxCulvertVariant2119::GetHeadSetback(int32_t headType) {
    // A head type without a branch of its own has no row of its own either.
    if (headType != 0 && headType != 1)
        return 0.0;
    // Only the first 164 bytes are needed, up to the end of the setback, not the full head row.
    TLibraryRow row(HeadSetback + 8);
    QString noRow;
    // An absent row is an ordinary answer here, so the text returned in noRow is dropped.
    if (!TryFindHeadRecord(row, headType, true, noRow))
        return 0.0;
    return row.Double(HeadSetback);
}

double TBoxCulvertVariant2119::GetHeadSetback() {
    return GetHeadSetback(FInletHeadType);
}

// The condition groups as (flag or wide hole) before the choice, so a set flag gives 2.04 even for
// a 2.0 m hole. A width of exactly 2.5 without the flag gives 2.035.
double TBoxCulvertVariant2119::GetHeadWingLength(bool flag) {
    return flag || GetHoleWidth() > 2.5 ? 2.04 : 2.035;
}

double TBoxCulvertVariant2119::GetHeadWingLength() {
    return GetHeadWingLength(false);
}

double TBoxCulvertVariant2119::GetInletHeadWidth() {
    return HeadValue(FInletHeadType, HeadWidth);
}

double TBoxCulvertVariant2119::GetOutletHeadWidth() {
    return HeadValue(FOutletHeadType, HeadWidth);
}

double TBoxCulvertVariant2119::GetInletHeadLength() {
    return GetHeadLengthForType(FInletHeadType);
}

double TBoxCulvertVariant2119::GetOutletHeadLength() {
    return GetHeadLengthForType(FOutletHeadType);
}

double TBoxCulvertVariant2119::GetInletHeadSetback() {
    return HeadValue(FInletHeadType, HeadSetback);
}

double TBoxCulvertVariant2119::GetOutletHeadSetback() {
    return HeadValue(FOutletHeadType, HeadSetback);
}

double TBoxCulvertVariant2119::GetInletFootingLength() {
    return HeadValue(FInletHeadType, HeadFootingLength);
}

double TBoxCulvertVariant2119::GetOutletFootingLength() {
    return HeadValue(FOutletHeadType, HeadFootingLength);
}

double TBoxCulvertVariant2119::GetInletFootingDepth() {
    return HeadValue(FInletHeadType, HeadFootingDepth);
}

double TBoxCulvertVariant2119::GetOutletFootingDepth() {
    return HeadValue(FOutletHeadType, HeadFootingDepth);
}

// The inlet pairs the upper head level with its own footing depth, and the outlet the lower level
// with its own; mixing them would put a footing at the wrong end's level.
double TBoxCulvertVariant2119::GetInletFoundationDepth() {
    return FootingLevel(GetUpperHeadLevel(), GetInletFootingDepth());
}

double TBoxCulvertVariant2119::GetOutletFoundationDepth() {
    return FootingLevel(GetLowerHeadLevel(), GetOutletFootingDepth());
}

double TBoxCulvertVariant2119::GetInletOverallWidth() {
    return HeadValue(FInletHeadType, HeadOverallWidth);
}

double TBoxCulvertVariant2119::GetOutletOverallWidth() {
    return HeadValue(FOutletHeadType, HeadOverallWidth);
}

// Taken from the row as it stands: no allowance for wide holes or a raised head is added, so such
// differences have to be in the table.
double TBoxCulvertVariant2119::GetInletStructureHeight() {
    return HeadValue(FInletHeadType, HeadStructureHeight);
}

double TBoxCulvertVariant2119::GetOutletStructureHeight() {
    return HeadValue(FOutletHeadType, HeadStructureHeight);
}

QString TBoxCulvertVariant2119::GetWorksQuantitiesTemplate() {
    QString name = QStringLiteral("BoxCulvert2119Effort");
    if (IsReconstruction())
        name += QStringLiteral("Reconstruct");
    return IncludePathDelimiterW(GetHatsDir()) + name + QStringLiteral(".htf");
}

// ------------------------------------------------------------------------------------------- layout

TCulvertSegments TBoxCulvertVariant2119::LayoutSections(int32_t mode) {
    TCulvertSegments result;
    // The ordinary question is asked whatever the climate, and its answer is used directly as the
    // mode. If none comes back, LaySections receives the negative mode.
    if (mode < 0)
        if (const std::optional<int32_t> answer = AskCulvertLayout(CulvertLayoutQuestion(
                *this, boxlayout::Family, boxlayout::Ordinary, GetHoleWidth() > 2.5 ? 1 : 0)))
            mode = *answer;
    // The head length is passed as a function of the head type, so the layout uses the same
    // lengths that GetInletHeadLength and GetOutletHeadLength report.
    return LaySections(mode, [this](int32_t type) { return GetHeadLengthForType(type); });
}
