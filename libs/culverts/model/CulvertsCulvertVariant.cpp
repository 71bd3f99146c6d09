/*
 * Keeps the shared data of a culvert variant consistent while single values are set, and gives
 * neutral answers for much of what the culvert types compute. Setters that touch the pipe's data
 * drop the layout through SetCalcState, which empties the sections. SetConstruction and the two
 * hole setters go further: they compare the present choices with what the construction allows and
 * replace those no longer offered through the other setters, so one call can fire several events.
 * Culvert data is reached through the owning list, with substitutes for a variant that has none.
 * ApportionLength leads back from state 0 to 1, and needs a bound construction.
 */
#include "culverts/model/CulvertsCulvertVariant.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/Array.h"
#include "qfc/QfcConsts.h"

#include <algorithm>
#include <cmath>

// The list is kept as a plain pointer and not owned. The construction stays null until
// SetConstruction, so the hole setters skip the head checks before that.
TCulvertVariant::TCulvertVariant(TCulvertVariants* owner) : FOwner(owner) {}

TCulvertVariant::~TCulvertVariant() = default;

// ------------------------------------------------------------------------------------- culvert data

int32_t TCulvertVariant::CulvertPassing() const {
    const TCulvert* culvert = GetCulvertObject();
    return culvert ? culvert->Passing() : 0;
}

int32_t TCulvertVariant::CulvertGroundType() const {
    const TCulvert* culvert = GetCulvertObject();
    return culvert ? culvert->GroundType() : 0;
}

double TCulvertVariant::CulvertExpense() const {
    const TCulvert* culvert = GetCulvertObject();
    return culvert ? culvert->Expense() : 0;
}

double TCulvertVariant::CulvertFillHeight(double level) const {
    TCulvert* culvert = GetCulvertObject();
    // The substitute is negative rather than 0 so that it can't pass for a real height; PutChannel
    // refuses it with its test for a value above 0.
    return culvert ? culvert->GetFillHeight(level) : -1.0;
}

// ------------------------------------------------------------------------------------------ setters

void TCulvertVariant::SetComments(const QString& value) {
    FComments = value;
    Fire(OnCommentsChange);
}

void TCulvertVariant::SetName(const QString& value) {
    // The comparison is with the stored name, before the default is put in. On a new variant an
    // empty text equals the empty name and nothing happens; on a variant called "A" it stores the
    // default name and fires.
    if (value == FName)
        return;
    FName = value.isEmpty() ? culvertsmsg::NoName() : value;
    Fire(OnNameChange);
}

void TCulvertVariant::SetBasisType(int32_t value) {
    // The reset comes before the store here, so a handler of OnCalcStateChange still reads the old
    // foundation type; OnBasisTypeChange is the one that sees the new type.
    SetCalcState(0);
    FBasisType = value;
    Fire(OnBasisTypeChange);
}

void TCulvertVariant::SetPitWidth(double value) {
    FPitWidth = value;
    Fire(OnPitWidthChange);
}

void TCulvertVariant::SetFillHeight(double value) {
    // Written as a negated comparison so that NaN is refused together with 0 and negative heights.
    if (!(value > 0))
        return;
    FFillHeight = value;
    SetCalcState(0);
    Fire(OnFillHeightChange);
}

void TCulvertVariant::SetLengthAddLeft(double value) {
    FLengthAddLeft = value;
    // The lengthening has no event of its own; listeners hear of it through OnCalcStateChange, and
    // just when the variant was laid out before.
    SetCalcState(0);
}

void TCulvertVariant::SetLengthAddRight(double value) {
    FLengthAddRight = value;
    SetCalcState(0);
}

void TCulvertVariant::SetCalcState(int32_t value) {
    // Repeated resets are cheap and silent: in state 0 another 0 neither clears nor fires, so
    // setters may call this freely and nest.
    if (value == FCalcState)
        return;
    FCalcState = value;
    // State 1 must leave the sections alone, because ApportionLength stores them before it raises
    // the state.
    if (value < 1)
        FSegments.clear();
    Fire(OnCalcStateChange);
}

void TCulvertVariant::SetConstruction(TCulvertConstruction* construction) {
    // Bound before anything else, since the setters called below reach CheckHeadType, which reads
    // the construction from this field. Null simply unbinds and resets the layout.
    FConstruction = construction;
    SetCalcState(0);
    if (construction) {
        // A negative type means no foundation was chosen, and that choice is kept whatever the
        // construction offers.
        if (FBasisType >= 0) {
            // The fill height passed here is worked out by the culvert for the present channel
            // level, whereas the hole sizes below are asked for with the stored design fill
            // height.
            const TBasisTypes types = construction->GetBasisTypes(CulvertPassing(), FRoadKind,
                                                                  CulvertFillHeight(GetChannel()), false);
            const QString text = BasisTypeToStr(FBasisType);
            // The library answers with texts, so the type is compared as text and converted back.
            // With "A" and "B" offered and "C" set, the last entry "B" is taken; an empty list
            // gives -1.
            if (std::find(types.begin(), types.end(), text) == types.end())
                SetBasisType(types.empty() ? -1 : StrToBasisType(types.back()));
        }
        // Asked for after the foundation type is settled, because that type is one of the
        // arguments.
        const THoleHeights sizes = construction->GetHoleHeights(
            FHoleCount, CulvertPassing(), CulvertExpense(), FFillHeight, FBasisType, FRoadKind, false);
        // A construction that offers no size for the data asks for size 0, which SetHoleHeight ignores:
        // the user's size stays (the variant check reports it).
        if (std::find(sizes.begin(), sizes.end(), FHoleHeight) == sizes.end())
            SetHoleHeight(sizes.empty() ? 0 : sizes.back());
        // The count is only ever lowered: with a maximum of 2, three holes become 2 and one hole
        // stays 1. A maximum of 0 changes nothing, as SetHoleCount ignores it.
        const int32_t maxCount = construction->GetMaxHoleCount();
        if (maxCount < FHoleCount)
            SetHoleCount(maxCount);
    }
    // Fired last, so its handlers see the adjusted foundation, size and count; the events of those
    // adjustments have already gone out.
    Fire(OnConstructionChange);
}

// Needs a bound construction; both callers test for it first. The head setters it calls don't come
// back here, so there is no recursion.
void TCulvertVariant::CheckHeadType(bool inlet) {
    const int32_t current = inlet ? FInletHeadType : FOutletHeadType;
    if (current < 0)
        return;
    const THeadTypes types =
        FConstruction->GetHeadTypes(FHoleCount, CulvertPassing(), FHoleHeight, CulvertExpense(),
                                    CulvertGroundType(), inlet, FRoadKind, false);
    // The text of a head type depends on whether the pipe is corrugated, so the flag has to come
    // from the same construction that supplied the list.
    const QString text = HeadTypeToStr(current, FConstruction->IsCorrugated());
    if (std::find(types.begin(), types.end(), text) != types.end())
        return;
    const int32_t value = types.empty() ? -1 : StrToHeadType(types.back());
    if (inlet)
        SetInletHeadType(value);
    else
        SetOutletHeadType(value);
}

void TCulvertVariant::SetHoleCount(int32_t value) {
    if (value <= 0)
        return;
    // Stored before the head checks, which query the construction with this count. An unchanged
    // count is not filtered out: it still resets the layout and fires.
    FHoleCount = value;
    SetCalcState(0);
    if (FConstruction) {
        CheckHeadType(true);
        CheckHeadType(false);
    }
    Fire(OnHoleCountChange);
}

void TCulvertVariant::SetHoleHeight(double value) {
    // This also turns away the 0 that SetConstruction passes when no size is offered, leaving
    // size, layout and heads as they were.
    if (!(value > 0))
        return;
    FHoleHeight = value;
    SetCalcState(0);
    if (FConstruction) {
        CheckHeadType(true);
        CheckHeadType(false);
    }
    Fire(OnHoleHeightChange);
}

void TCulvertVariant::SetInletHeadType(int32_t value) {
    FInletHeadType = value;
    SetCalcState(0);
    Fire(OnInletHeadChange);
}

void TCulvertVariant::SetOutletHeadType(int32_t value) {
    FOutletHeadType = value;
    SetCalcState(0);
    Fire(OnOutletHeadChange);
}

void TCulvertVariant::SetGradient(double value) {
    // The limits are inclusive and the sign is kept: 250 and -250 are stored, while 250.1 leaves
    // the old gradient in place without an event.
    if (std::fabs(value) > 250)
        return;
    FGradient = value;
    SetCalcState(0);
    Fire(OnGradientChange);
}

void TCulvertVariant::SetCamberCoef(double value) {
    FCamberCoef = value;
    Fire(OnCamberCoefChange);
}

void TCulvertVariant::SetInChannelPitching(int32_t value) {
    FInChannelPitching = value;
    Fire(OnInChannelPitchingChange);
}

void TCulvertVariant::SetInSlopePitching(int32_t value) {
    FInSlopePitching = value;
    Fire(OnInSlopePitchingChange);
}

void TCulvertVariant::SetOutSlopePitching(int32_t value) {
    FOutSlopePitching = value;
    Fire(OnOutSlopePitchingChange);
}

void TCulvertVariant::SetOutChannelPitching(int32_t value) {
    FOutChannelPitching = value;
    Fire(OnOutChannelPitchingChange);
}

void TCulvertVariant::SetRoadKind(uint8_t value) {
    // Without this test, setting the same road kind again would throw away a finished layout.
    if (value == FRoadKind)
        return;
    FRoadKind = value;
    SetCalcState(0);
}

// ------------------------------------------------------------------ operations of the culvert types
// The bodies below are the base's neutral answers; the culvert types and the later parts of the base
// (lookups, geometry, checks, report tables, drawings) replace them.

// ------------------------------------------------------------------------------------ automation

void TCulvertVariant::PutName(const QString& value) {
    FName = value;
}

void TCulvertVariant::PutComments(const QString& value) {
    FComments = value;
}

void TCulvertVariant::PutHoleCount(int32_t value) {
    // Going through the virtual setter gives automation the same range test, head checks and
    // events as the user interface, including what a culvert type overrides.
    SetHoleCount(value);
}

void TCulvertVariant::PutHoleHeight(double value) {
    SetHoleHeight(value);
}

void TCulvertVariant::PutChannel(double value) {
    // The level is tried on the culvert before anything is stored. If the culvert answers 3.5, the
    // channel takes the level, the fill height becomes 3.5 and OnFillHeightChange fires before
    // OnChannelChange; for 0 or less the old level stays. A variant without a culvert gets -1, so
    // its channel can't be changed this way.
    const double fillHeight = CulvertFillHeight(value);
    if (!(fillHeight > 0))
        return;
    FChannel = value;
    SetCalcState(0);
    SetFillHeight(fillHeight);
    Fire(OnChannelChange);
}

int32_t TCulvertVariant::GetDesignStatus() const {
    return CULVERT_DS_DESIGNING;
}

TIntfPtr<ICulvert> TCulvertVariant::GetCulvert() const {
    return TIntfPtr<ICulvert>(GetCulvertObject());
}

QString TCulvertVariant::GetPitchingWorksCaption() {
    return QStringLiteral("Объемы работ по укреплению откосов и русла");
}

// --------------------------------------------------------------------------------------- hydraulics
// Geometry, levels and lengths are in CulvertsVariantGeometry.cpp.

double TCulvertVariant::GetCriticalDepth() {
    return 0;
}
double TCulvertVariant::GetInletDepth() {
    return 0;
}
double TCulvertVariant::GetHeadwaterDepth() {
    return 0;
}
double TCulvertVariant::GetCriticalSlope() {
    return 0;
}
double TCulvertVariant::GetPipeVelocity() {
    return 0;
}
double TCulvertVariant::GetOutletVelocity() {
    return 0;
}

// ------------------------------------------------------------------------------------ report tables

// The templates, structures and captions of the report tables, their fill operations and exports
// are in CulvertsReportTables.cpp.
bool TCulvertVariant::IsPitchingEnabled() {
    return true;
}
// The table writers are in CulvertsTableWriters.cpp.

TCulvert* TCulvertVariant::GetCulvertObject() const {
    // The list is dereferenced on each call, so it must outlive the variant's use of it.
    return FOwner ? &FOwner->Culvert() : nullptr;
}

double TCulvertVariant::GetWallThickness() {
    return 0;
}
double TCulvertVariant::GetFoundationDepth() {
    return 0;
}
double TCulvertVariant::GetDimensionDepth() {
    // A virtual call, so a culvert type that overrides just the foundation depth moves the
    // dimensions along with it.
    return GetFoundationDepth();
}
double TCulvertVariant::GetJointGap() {
    return 0;
}

// ------------------------------------------------------------------------------ pitching quantities
// The pitching geometry, volumes and thicknesses are in CulvertsVariantPitching.cpp.

TCulvertSegments TCulvertVariant::LayoutSections(int32_t) {
    // ApportionLength reads the empty list as a failed layout and returns false.
    return {};
}

bool TCulvertVariant::CanMake3DModel() {
    return false;
}

void TCulvertVariant::Make3DModel(const QString&) {
    NotSupportedForStandard();
}

void TCulvertVariant::NotImplementedStub() {
    throw EAssertionFailed(QStringLiteral("Assertion failure"));
}

// The variant record is written and read in CulvertsCulvertVariantRecord.cpp.

void TCulvertVariant::NotSupportedForStandard() {
    // Declared [[noreturn]], so callers are compiled on the assumption that control doesn't come
    // back; an override must throw as well.
    throw Exception(culvertsmsg::NotSupportedForStandard());
}

double TCulvertVariant::GetInletHeadWidth() {
    return 0;
}
double TCulvertVariant::GetOutletHeadWidth() {
    return 0;
}
double TCulvertVariant::GetInletHeadLength() {
    return 0;
}
double TCulvertVariant::GetOutletHeadLength() {
    return 0;
}
double TCulvertVariant::GetInletHeadSetback() {
    return 0;
}
double TCulvertVariant::GetOutletHeadSetback() {
    return 0;
}
double TCulvertVariant::GetInletFootingLength() {
    return 0;
}
double TCulvertVariant::GetOutletFootingLength() {
    return 0;
}
double TCulvertVariant::GetPitchingSideMargin() {
    // The two pitching margins have real defaults, unlike the zero sizes around them, so a type
    // that overrides neither still gets 0.3 and 0.4.
    return 0.3;
}
double TCulvertVariant::GetPitchingEndMargin() {
    return 0.4;
}
double TCulvertVariant::GetHeadPortalLength() {
    return 0;
}
double TCulvertVariant::GetInletOverallWidth() {
    return 0;
}
double TCulvertVariant::GetOutletOverallWidth() {
    return 0;
}
double TCulvertVariant::GetHeadWingLength() {
    return 0;
}
double TCulvertVariant::GetInletFootingDepth() {
    return 0;
}
double TCulvertVariant::GetOutletFootingDepth() {
    return 0;
}
double TCulvertVariant::GetHeadSetback() {
    return 0;
}

// The checks are in CulvertsVariantChecks.cpp.

// ----------------------------------------------------------------------------------------- drawings
// The base drawings are in CulvertsBaseDrawings.cpp, the level labels in CulvertsLevelLabels.cpp.

double TCulvertVariant::GetInletStructureHeight() {
    return 0;
}
double TCulvertVariant::GetOutletStructureHeight() {
    return 0;
}

// ------------------------------------------------------------------------------------------- layout

bool TCulvertVariant::ApportionLength() {
    if (!FConstruction)
        throw Exception(culvertsmsg::NoConstruction());
    // Held in a local list, so an exception or an empty result leaves the present sections and
    // state untouched.
    TCulvertSegments sections = LayoutSections(-1);
    // Noted before the move below, after which the local list can no longer tell whether sections
    // were found.
    const bool laidOut = !sections.empty();
    if (laidOut) {
        // Moved in before the state changes, so that handlers of OnCalcStateChange find the new
        // sections. When the state is already 1 that event stays silent, and OnSectionsChange
        // alone announces the new layout.
        FSegments = std::move(sections);
        SetCalcState(1);
    }
    Fire(OnSectionsChange);
    return laidOut;
}
