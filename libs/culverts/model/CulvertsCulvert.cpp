/*
 * Keeps a list of culverts and the state of each one: its scalar data, a ground section, a design
 * section and the variants computed from them. Setters store a value first and then fire the
 * matching event; changes of station, angle or section also put the variants back to calculation
 * state 0. The sections report edits through change handlers bound to the culvert, and these are
 * held back while points are added or loaded in bulk. Checking a culvert may extend its sections,
 * because fill height and road edges are read from points that must exist. Loading reads the
 * fields in the order saving writes them, then makes each variant through the construction its
 * GUID leads to.
 */
#include "culverts/model/CulvertsCulvert.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsRecordStreams.h"
#include "culverts/model/CulvertsObsoleteGuids.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/QfcConsts.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"
#include "qfc/SysUtils.h"

#include <cmath>
#include <utility>

using culvertstream::RaiseDamaged;
using culvertstream::ReadGuid;
using culvertstream::WriteGuid;
using culvertstream::AdapterOf;

namespace {

// Geometric tolerance of the culvert model.
constexpr double Tolerance = 0.001;

// Holds back a section's change notification while it lives.
class TSilentSection {
public:
    // The handler is moved out and an empty one left in its place, so changes made during this
    // object's life call nothing. The destructor puts the old handler back, also when an exception
    // unwinds the scope. A handler assigned in between is overwritten. The section must outlive
    // this object.
    explicit TSilentSection(TSection& section)
        : FSection(section), FHandler(std::exchange(section.OnChange, {})) {}
    ~TSilentSection() { FSection.OnChange = std::move(FHandler); }
    TSilentSection(const TSilentSection&) = delete;
    TSilentSection& operator=(const TSilentSection&) = delete;

private:
    TSection& FSection;
    TArray::TArrayEvent FHandler;
};

// Y on the line through A and B at X (A and B apart in X).
double YOnLine(const TSectionRec& a, const TSectionRec& b, double x) {
    // For A (-2, 10) and B (2, 14), X = 0 gives 10 + 4 * 2 / 4 = 12. An X outside A..B extends the
    // line, which the completion of the ground section relies on.
    return a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X);
}

// The axis point of a section whose first point lies left of the axis and whose last lies right of it:
// when the first point at X >= -0.001 is farther than 0.001 from the axis, a point at X = 0 interpolated
// between it and the point before it.
void AddAxisPoint(TSection& section) {
    // The section must have at least one point. With points (-4, 100) and (6, 105) the loop stops
    // at i = 1, and the new point is (0, 102).
    const int32_t count = section.RowCount();
    int32_t i = 0;
    while (i < count - 1 && section.GetPoint(i).X < -Tolerance)
        ++i;
    const TSectionRec p = section.GetPoint(i);
    // A point already on the axis within the tolerance serves as the axis point. With i == 0 there
    // is no earlier point to interpolate from.
    if (std::fabs(p.X) <= Tolerance || i == 0)
        return;
    TSectionRec axis;
    axis.X = 0;
    axis.Y = YOnLine(section.GetPoint(i - 1), p, 0);
    section.Add(&axis);
}

} // namespace

// ------------------------------------------------------------------------------------------ TCulverts

TCulverts::TCulverts(ICulvertsOwner& project) : FProject(project) {}

TCulverts::~TCulverts() {
    // Dropping the handler first keeps Clear from calling out of a list that is being destroyed.
    OnClear = nullptr;
    Clear();
}

// Without a creator a plain TCulvert is made. The list takes ownership before OnAdd runs, so the
// handler already finds the culvert by index; the returned pointer stays owned by the list.
TCulvert* TCulverts::AddCulvert(const TCulvertCreator& create) {
    std::unique_ptr<TCulvert> culvert = create ? create(this) : std::make_unique<TCulvert>(this);
    TCulvert* result = culvert.get();
    FItems.push_back(std::move(culvert));
    if (OnAdd)
        OnAdd(this, result);
    return result;
}

// OnRemove runs while the culvert is still in the list and alive. A culvert that is not in this
// list is ignored without an event.
void TCulverts::Remove(TCulvert* culvert) {
    const int32_t index = IndexOf(culvert);
    if (index < 0)
        return;
    if (OnRemove)
        OnRemove(this, culvert);
    // Found again: the handler may have changed the list. The culvert leaves the list before it is
    // freed.
    const int32_t at = IndexOf(culvert);
    // The handler may have removed the culvert itself; the pointer is then only compared by
    // address, not followed.
    if (at < 0)
        return;
    std::unique_ptr<TCulvert> item = std::move(FItems[size_t(at)]);
    FItems.erase(FItems.begin() + at);
}

// OnClear runs while the list is still full. The culverts are then moved to a local vector, so
// code running in their destructors sees an empty list, and they are freed explicitly from first
// to last.
void TCulverts::Clear() {
    if (OnClear)
        OnClear(this);
    std::vector<std::unique_ptr<TCulvert>> items = std::move(FItems);
    FItems.clear();
    for (auto& item : items)
        item.reset();
}

TCulvert* TCulverts::GetCulvert(int32_t index) const {
    if (index < 0 || index >= GetCount())
        throw EListError(Format(qfcmsg::SListIndexError(), {index}));
    return FItems[size_t(index)].get();
}

int32_t TCulverts::IndexOf(const TCulvert* culvert) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == culvert)
            return int32_t(i);
    return -1;
}

TIntfPtr<IObject> TCulverts::Parent() const {
    return TIntfPtr<IObject>(FProject.GetCulvertsParent());
}

TIntfPtr<ICulvert> TCulverts::Item(int32_t index) {
    return TIntfPtr<ICulvert>(GetCulvert(index));
}

// The name and comments are set after AddCulvert has fired OnAdd, so an OnAdd handler sees the
// culvert before it has its default name.
TIntfPtr<ICulvert> TCulverts::Add() {
    TCulvert* culvert = AddCulvert();
    culvert->PutName(culvertsmsg::NewObjectName());
    culvert->PutComments(culvertsmsg::NewObjectName());
    return TIntfPtr<ICulvert>(culvert);
}

// ------------------------------------------------------------------------------------------- TCulvert

TCulvert::TCulvert(TCulverts* owner)
    : FEgSection(std::make_unique<TSection>()), FFgSection(std::make_unique<TSection>()), FOwner(owner) {
    // The variants receive a reference to this culvert, so they are made in the body, when both
    // sections already exist.
    FVariants = std::make_unique<TCulvertVariants>(*this);
    BindSections();
}

TCulvert::~TCulvert() {
    // The variants go first (without events): they refer to the culvert and its sections.
    FVariants.reset();
    // The sections are freed after this body has run; without their handlers they cannot call back
    // into a culvert that is half destroyed.
    FEgSection->OnChange = nullptr;
    FFgSection->OnChange = nullptr;
}

// The handlers capture this, so they are valid only for this object at this address. They are also
// what TSilentSection takes away and gives back.
void TCulvert::BindSections() {
    FEgSection->OnChange = [this](TArray*) { EgChanged(FEgSection.get()); };
    FFgSection->OnChange = [this](TArray*) { FgChanged(FFgSection.get()); };
}

// Called when an input changes that earlier results depended on. Setters for flow regime,
// discharge, frost zone and cohesion only notify and do not come through here.
void TCulvert::ResetVariants() {
    for (int32_t i = 0; i < FVariants->GetCount(); ++i)
        FVariants->GetVariant(i)->SetCalcState(0);
}

void TCulvert::SetEgSection(const TSection& section) {
    // Assign takes a non-const pointer, hence the cast. The reset below does not depend on whether
    // Assign notifies.
    FEgSection->Assign(const_cast<TSection*>(&section));
    ResetVariants();
}

void TCulvert::SetFgSection(const TSection& section) {
    FFgSection->Assign(const_cast<TSection*>(&section));
    for (int32_t i = 0; i < FVariants->GetCount(); ++i) {
        TCulvertVariant* variant = FVariants->GetVariant(i);
        variant->SetCalcState(0);
        // The fill height is measured from the new design level at the axis down to the variant's
        // channel level; it becomes -1 when the new section has no point on the axis.
        variant->SetFillHeight(GetFillHeight(variant->Channel()));
    }
}

void TCulvert::SetStation(const TPicket& picket) {
    FStation = picket;
    if (OnStationChange)
        OnStationChange(this);
    ResetVariants();
}

// A negative code is stored as "not set": the variants keep their camber coefficient and no event
// is fired.
void TCulvert::SetGroundType(int32_t code) {
    FGroundType = code;
    if (code < 0)
        return;
    // A code above 2 raises here, after it was stored.
    const int32_t camberCoef = GroundTypeToCamberCoef(code);
    // The coefficient is derived before this loop, so a code that raises changes none of the
    // variants.
    for (int32_t i = 0; i < FVariants->GetCount(); ++i)
        FVariants->GetVariant(i)->SetCamberCoef(camberCoef);
    if (OnGroundTypeChange)
        OnGroundTypeChange(this);
}

void TCulvert::SetPassing(int32_t code) {
    FPassing = code;
    if (OnPassingChange)
        OnPassingChange(this);
}

void TCulvert::SetFrostZone(double metres) {
    FFrostZone = metres;
    if (OnFrostZoneChange)
        OnFrostZoneChange(this);
}

void TCulvert::SetExpense(double value) {
    FExpense = value;
    if (OnExpenseChange)
        OnExpenseChange(this);
}

void TCulvert::EgChanged(TSection* section) {
    if (OnEgChange)
        OnEgChange(section);
    ResetVariants();
}

void TCulvert::FgChanged(TSection* section) {
    if (OnFgChange)
        OnFgChange(section);
    ResetVariants();
}

void TCulvert::SetCohesion(int32_t code) {
    FCohesion = code;
    if (OnCohesionChange)
        OnCohesionChange(this);
}

// -1 clears the selection; with three variants -1 to 2 are accepted, and anything else is ignored
// without an event. Selecting the present index again still fires the event.
void TCulvert::SetSelectedIndex(int32_t index) {
    if (index < -1 || index >= FVariants->GetCount())
        return;
    FSelectedIndex = index;
    if (OnSelectedVariantChange)
        OnSelectedVariantChange(this);
}

void TCulvert::SetMonoliticHeight(double metres) {
    FMonoliticHeight = metres;
}

double TCulvert::GetCrownWidth() {
    // Inside a computation no box is shown: a missing edge gives 0, which CheckErrors reports with the
    // road edges.
    try {
        // Edges at X = -6 and X = 6 give a width of 12.
        return GetRightRoadEdge().X - GetLeftRoadEdge().X;
    } catch (const Exception&) {
        return 0;
    }
}

// The left edge is searched from the first point and the right edge from the last, so when a code
// occurs more than once the outermost points in row order count.
TCadPos TCulvert::GetLeftRoadEdge() {
    for (int32_t i = 0; i < FFgSection->RowCount(); ++i) {
        const TSectionRec p = FFgSection->GetPoint(i);
        if (p.Code == LeftRoadEdgeCode)
            return TCadPos{p.X, p.Y};
    }
    throw Exception(culvertsmsg::BadRoadEdges());
}

TCadPos TCulvert::GetRightRoadEdge() {
    for (int32_t i = FFgSection->RowCount() - 1; i >= 0; --i) {
        const TSectionRec p = FFgSection->GetPoint(i);
        if (p.Code == RightRoadEdgeCode)
            return TCadPos{p.X, p.Y};
    }
    throw Exception(culvertsmsg::BadRoadEdges());
}

// Not a pure query: CheckErrors may add points to both sections on the way.
bool TCulvert::HasErrors() {
    QStringList scratch;
    return CheckErrors(scratch) > 0;
}

// Only a real point within 0.001 of the axis is used; nothing is interpolated here, so the section
// needs the axis point that CompleteSections adds. A design level of 105.2 at the axis and a level
// of 101.0 give 4.2. Without such a point the result is -1.
double TCulvert::GetFillHeight(double level) {
    for (int32_t i = 0; i < FFgSection->RowCount(); ++i) {
        const TSectionRec p = FFgSection->GetPoint(i);
        if (std::fabs(p.X) <= Tolerance)
            return p.Y - level;
    }
    return -1.0;
}

// Appends one text per failure to Lines, which is not cleared first, and returns only the number
// added by this call. A bad section ends the check early, since the later steps read points that
// it would lack.
int32_t TCulvert::CheckErrors(QStringList& lines) {
    int32_t count = 0;
    auto report = [&](const QString& text) {
        lines.append(text);
        ++count;
    };
    if (FName.isEmpty())
        report(culvertsmsg::CheckNoName());
    // Both 0 and 180 are refused. The negated form also catches an angle that is no number, for
    // which every comparison is false.
    if (!(FAngle > 0 && FAngle < 180))
        report(culvertsmsg::CheckBadAngle());
    if (FPassing < 0 || FPassing > 2)
        report(culvertsmsg::CheckBadPassing());
    else if (!(FExpense >= 0))
        // A negative discharge (or one that is no number) is no input; 0 is taken, as the variant check
        // passes it. An upper bound is left to the variant check, which knows the construction's largest
        // discharge per hole and the number of holes.
        report(culvertsmsg::CheckBadExpense());
    if (FGroundType < 0 || FGroundType > 2)
        report(culvertsmsg::CheckBadGroundType());
    if (FCohesion < 0 || FCohesion > 1)
        report(culvertsmsg::CheckBadCohesion());

    const TSection& eg = *FEgSection;
    // Two points on opposite sides of the axis are the least that CompleteSections needs: it
    // interpolates at X = 0 and extends the first and last segments.
    if (eg.RowCount() < 2 || eg.GetPoint(0).X >= 0 || eg.GetPoint(eg.RowCount() - 1).X <= 0) {
        report(culvertsmsg::CheckBadEgSection());
        return count;
    }
    const TSection& fg = *FFgSection;
    if (fg.RowCount() < 4 || fg.GetPoint(0).X >= 0 || fg.GetPoint(fg.RowCount() - 1).X <= 0) {
        report(culvertsmsg::CheckBadFgSection());
        return count;
    }
    // Must come after both section checks, whose conditions it relies on. It works silently, so
    // checking a culvert does not reset its variants.
    CompleteSections();

    bool edges = false;
    int32_t left = -1;
    for (int32_t i = 0; i < fg.RowCount() && left < 0; ++i)
        if (fg.GetPoint(i).Code == LeftRoadEdgeCode)
            left = i;
    // The first left edge must lie at X <= -0.001, and the first right edge at or after it in row
    // order at X >= 0.001. With a left edge at -4 and right edges at 0 and 4 the check fails,
    // because the edge at 0 is met first.
    if (left >= 0 && fg.GetPoint(left).X <= -Tolerance) {
        for (int32_t i = left; i < fg.RowCount(); ++i)
            if (fg.GetPoint(i).Code == RightRoadEdgeCode) {
                edges = fg.GetPoint(i).X >= Tolerance;
                break;
            }
    }
    if (!edges || GetCrownWidth() == 0)
        report(culvertsmsg::CheckBadRoadEdges());
    return count;
}

// Expects sections that have passed the point checks of CheckErrors. Ends are read by row number
// after points have been added, so this depends on Add placing a point by its X. Repeating the
// call adds nothing once the axis points exist and the ground reaches past the design section.
void TCulvert::CompleteSections() {
    TSection& eg = *FEgSection;
    TSection& fg = *FFgSection;
    TSilentSection silentEg(eg);
    TSilentSection silentFg(fg);
    AddAxisPoint(eg);
    // Ground points under the design section's ends, along the end segments of the ground.
    const TSectionRec fgFirst = fg.GetPoint(0);
    // With ground starting at -10 and design at -15, a ground point is added at -16 on the line
    // through the first two ground points. The extra 1.0 puts the ground's end beyond the design
    // section's end.
    if (fgFirst.X < eg.GetPoint(0).X) {
        TSectionRec p;
        p.X = fgFirst.X - 1.0;
        p.Y = YOnLine(eg.GetPoint(0), eg.GetPoint(1), p.X);
        eg.Add(&p);
    }
    const TSectionRec fgLast = fg.GetPoint(fg.RowCount() - 1);
    if (fgLast.X > eg.GetPoint(eg.RowCount() - 1).X) {
        // The count is read again because the steps above may have added points, which shifts the
        // last two rows.
        const int32_t n = eg.RowCount();
        TSectionRec p;
        p.X = fgLast.X + 1.0;
        p.Y = YOnLine(eg.GetPoint(n - 2), eg.GetPoint(n - 1), p.X);
        eg.Add(&p);
    }
    AddAxisPoint(fg);
}

void TCulvert::PutAngle(float value) {
    FAngle = value;
    if (OnAngleChange)
        OnAngleChange(this);
    ResetVariants();
}

// An unchanged name fires no event. An empty text replaces an existing name with the "no name"
// text.
void TCulvert::PutName(const QString& value) {
    if (value == FName)
        return;
    FName = value.isEmpty() ? culvertsmsg::NoName() : value;
    if (OnNameChange)
        OnNameChange(this);
}

void TCulvert::PutComments(const QString& value) {
    FComments = value;
    if (OnCommentsChange)
        OnCommentsChange(this);
}

QString TCulvert::GetStation() const {
    // The metres always get two decimals; the width of 3 never pads, since even "0.00" takes four
    // characters.
    return Format(QStringLiteral("%d+%3.2f"), {FStation.Km, FStation.M});
}

// Goes through SetStation, so setting the station as text also fires the event and resets the
// variants.
void TCulvert::PutStation(const QString& value) {
    SetStation(ParsePicket(value));
}

// Lets a caller build a section point by point without an event and a variant reset for each
// point. The variants therefore keep their calculation state after such additions.
void TCulvert::AddPointSilently(TSection& section, double x, double y, int32_t code) {
    TSilentSection silent(section);
    TSectionRec p;
    p.X = x;
    p.Y = y;
    p.Code = code;
    section.Add(&p);
}

void TCulvert::AddEgSectionPoint(double x, double y, int32_t code) {
    AddPointSilently(*FEgSection, x, y, code);
}

void TCulvert::AddFgSectionPoint(double x, double y, int32_t code) {
    AddPointSilently(*FFgSection, x, y, code);
}

// The change handler stays connected here, unlike when points are added.
void TCulvert::ClearEgSection() {
    FEgSection->Clear();
}

void TCulvert::ClearFgSection() {
    FFgSection->Clear();
}

SectionPoint TCulvert::Eg(int32_t index) const {
    if (index < 0 || index >= FEgSection->RowCount())
        throw Exception(culvertsmsg::BadEgIndex());
    const TSectionRec p = FEgSection->GetPoint(index);
    return SectionPoint{p.X, p.Y, p.Code};
}

SectionPoint TCulvert::Fg(int32_t index) const {
    if (index < 0 || index >= FFgSection->RowCount())
        throw Exception(culvertsmsg::BadFgIndex());
    const TSectionRec p = FFgSection->GetPoint(index);
    return SectionPoint{p.X, p.Y, p.Code};
}

int32_t TCulvert::EgCount() const {
    return FEgSection->RowCount();
}

int32_t TCulvert::FgCount() const {
    return FFgSection->RowCount();
}

TIntfPtr<ICulvertVariants> TCulvert::Variants() {
    return TIntfPtr<ICulvertVariants>(FVariants.get());
}

TIntfPtr<ICulvertVariant> TCulvert::GetSelectedCulvertVariant() {
    // The stored index can lie outside the list, for instance after loading a record without
    // variants, so both bounds are checked and null means no selection.
    if (FSelectedIndex < 0 || FSelectedIndex >= FVariants->GetCount())
        return nullptr;
    return TIntfPtr<ICulvertVariant>(FVariants->GetVariant(FSelectedIndex));
}

// Looks for the variant from the last to the first and selects it by index, which fires the
// selection event. When none matches, the selection stays as it was and the call raises.
void TCulvert::PutSelectedCulvertVariant(IObject* value) {
    for (int32_t i = FVariants->GetCount() - 1; i >= 0; --i)
        if (FVariants->GetVariant(i)->Equals(value)) {
            SetSelectedIndex(i);
            return;
        }
    throw Exception(culvertsmsg::VariantNotFound());
}

// ------------------------------------------------------------------------------------ culvert record

namespace {

// The smallest variant entry of any version: a GUID and a record of at least a version, two texts and
// a calculation state (16 + 4 x 4 bytes).
constexpr uint64_t MinVariantEntryBytes = 32;

QString GuidText(const QUuid& guid) {
    return guid.toString(QUuid::WithBraces).toUpper();
}

} // namespace

// The record is always written in the current RecordVersion; the version argument only reaches the
// variants. The order of the writes is the file format and must match LoadFromStream.
void TCulvert::SaveToStream(IStream& stream, int32_t version) {
    WriteIStreamInt32(stream, RecordVersion);
    WriteIStreamWideString(stream, FName);
    WriteIStreamWideString(stream, FComments);
    WriteIStreamDouble(stream, FExpense);
    WriteIStreamDouble(stream, FFrostZone);
    WriteIStreamInt32(stream, FGroundType);
    WriteIStreamInt32(stream, FCohesion);
    WriteIStreamInt32(stream, FPassing);
    WriteIStreamInt32(stream, FStation.Km);
    WriteIStreamDouble(stream, FStation.M);
    WriteIStreamDouble(stream, FAngle);
    {
        TIStreamAdapter adapter = AdapterOf(stream);
        FEgSection->SaveToStream(adapter);
        FFgSection->SaveToStream(adapter);
    }
    WriteIStreamDouble(stream, FMonoliticHeight);
    WriteIStreamInt32(stream, FSelectedIndex);
    WriteIStreamInt32(stream, FVariants->GetCount());
    for (int32_t i = 0; i < FVariants->GetCount(); ++i) {
        TCulvertVariant* variant = FVariants->GetVariant(i);
        // A variant whose construction was not found writes back the GUID it was read with, so
        // opening and saving a project with a smaller library does not lose its type. The base
        // GUID stands for no construction at all.
        QUuid guid = culvertguids::BaseNode;
        if (variant->Construction())
            guid = variant->Construction()->GetClassGUID();
        else if (!variant->StoredConstructionGUID().isNull())
            guid = variant->StoredConstructionGUID();
        WriteGuid(stream, guid);
        variant->SaveToStream(stream, version);
    }
}

void TCulvert::LoadFromStream(IStream& stream) {
    const int32_t version = ReadIStreamInt32(stream);
    // The version is checked before anything is touched, so an unknown one leaves the culvert
    // unchanged. Beyond this point the fields are overwritten in place.
    if (version > RecordVersion || version < 1)
        RaiseDamaged();
    FVariants->Clear();
    FName = ReadIStreamWideString(stream);
    FComments = ReadIStreamWideString(stream);
    FExpense = ReadIStreamDouble(stream);
    FFrostZone = ReadIStreamDouble(stream);
    FGroundType = ReadIStreamInt32(stream);
    FCohesion = ReadIStreamInt32(stream);
    FPassing = ReadIStreamInt32(stream);
    FStation.Km = ReadIStreamInt32(stream);
    FStation.M = ReadIStreamDouble(stream);
    FAngle = ReadIStreamDouble(stream);
    {
        // Read straight in: no event, no variant reset.
        TSilentSection eg(*FEgSection);
        TSilentSection fg(*FFgSection);
        TIStreamAdapter adapter = AdapterOf(stream);
        FEgSection->LoadFromStream(adapter);
        FFgSection->LoadFromStream(adapter);
    }
    // Version 1 records have no such field, so nothing may be read for them or all later fields
    // would shift.
    FMonoliticHeight = version >= 2 ? ReadIStreamDouble(stream) : 0.0;
    // The list selects its first variant when it is added, since the stored index then lies outside
    // the list; without variants the stored index stays.
    FSelectedIndex = ReadIStreamInt32(stream);
    const int32_t count = ReadIStreamInt32(stream);
    // Stops a damaged count before any variant is made: 10 variants need at least 320 bytes, so
    // with 300 left the record is refused. The 64-bit product cannot overflow for a 32-bit count.
    if (count < 0 || uint64_t(count) * MinVariantEntryBytes > IStreamRemaining(stream))
        RaiseDamaged();
    for (int32_t i = 0; i < count; ++i) {
        // Only the current version starts a variant with its GUID; every earlier one has the
        // legacy layout.
        if (version == RecordVersion)
            LoadVariant(stream);
        else
            LoadLegacyVariant(stream, version);
    }
}

// Null when the culvert has no owner, the project has no library, or the library has no
// construction under that GUID. Callers treat this as a normal case.
TCulvertConstruction* TCulvert::FindConstruction(const QUuid& guid) const {
    TCulvertConstructions* library = FOwner ? FOwner->Project().GetCulvertsLibrary() : nullptr;
    if (!library)
        return nullptr;
    return dynamic_cast<TCulvertConstruction*>(library->FindChild(guid));
}

// The construction decides the variant's class, so it must be known before the variant's record is
// read. Without one a plain variant keeps the GUID for the next save. Either way the list owns the
// result.
TCulvertVariant* TCulvert::AddVariantFor(const QUuid& guid, TCulvertConstruction* construction) {
    if (construction)
        return construction->CreateVariant(*FVariants);
    TCulvertVariant* variant = FVariants->AddVariant();
    variant->SetStoredConstructionGUID(guid);
    return variant;
}

void TCulvert::LoadVariant(IStream& stream) {
    const QUuid guid = ReadGuid(stream);
    // An obsolete GUID is replaced by that of its successor before the library is searched. The
    // variant is then bound to the successor, whose GUID the next save writes.
    const TObsoleteConstruction* obsolete = FindObsoleteConstruction(guid);
    TCulvertConstruction* construction = FindConstruction(obsolete ? obsolete->ConstructionGuid : guid);
    // The settings of an obsolete GUID belong to the classes of the construction that replaced it:
    // without that construction they cannot be applied.
    if (obsolete && !construction)
        throw Exception(culvertsmsg::ObsoleteConstructionMissing().arg(GuidText(obsolete->ConstructionGuid),
                                                                       GuidText(guid)));
    TCulvertVariant* variant = AddVariantFor(guid, construction);
    variant->LoadFromStream(stream);
    // Applied after loading, since reading the record first would otherwise overwrite these
    // settings.
    if (obsolete)
        ApplyObsoleteConstruction(*obsolete, *variant);
}

void TCulvert::LoadLegacyVariant(IStream& stream, int32_t recordVersion) {
    // Only version 3 has this leading byte; reading it for version 1 or 2 would shift the rest of
    // the record.
    const uint8_t reconstruction = recordVersion == 3 ? ReadIStreamByte(stream) : 0;
    const int32_t subVersion = ReadIStreamInt32(stream);
    // In legacy records the GUID follows the name, comments and state, so these wait in locals
    // until the variant can be made, and are then handed to its loader with the sub-version.
    const QString name = ReadIStreamWideString(stream);
    const QString comments = ReadIStreamWideString(stream);
    const int32_t calcState = ReadIStreamInt32(stream);
    const QUuid guid = ReadGuid(stream);
    TCulvertVariant* variant = AddVariantFor(guid, FindConstruction(guid));
    // The reconstruction layout is used only when the byte is 1 and the variant made for the GUID
    // reports the reconstruction status; every other combination takes the common legacy loader.
    if (reconstruction == 1 && variant->GetDesignStatus() == CULVERT_DS_RECONSTRUCTING)
        variant->LoadLegacyReconstructionRecord(stream, subVersion, name, comments, calcState);
    else
        variant->LoadLegacyRecord(stream, subVersion, name, comments, calcState);
}
