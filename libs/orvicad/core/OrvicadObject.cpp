/*
 * Implements the update bracket, the owner-chain state and the semantics lifetime of CAD objects,
 * and the container that builds on them. A change passes through BeginUpdate, which refuses
 * read-only objects, and EndUpdate, whose outermost closing notifies first and marks the owner
 * chain modified afterwards. Read-only state and the semantic storage are looked up through the
 * raw owner pointer, so an owner must outlive the objects that refer to it. Containers extend the
 * same begin and end hooks to reach their connected listeners.
 */
#include "orvicad/core/OrvicadObject.h"

#include "qfc/QfcErrorHandler.h"
#include "qfc/SysUtils.h"

// --- TOrvicadObject

TOrvicadObject::TOrvicadObject(TOrvicadObject* owner, bool refCounted)
    : TQfcObject(refCounted), FOwner(owner) {}

TOrvicadObject::~TOrvicadObject() {
    ReleaseOwnSemantics();
    OnNotify = nullptr;
}

bool TOrvicadObject::GetModified() const {
    if (GetReadOnly())
        return false;
    return (FFlags & ofModified) != 0;
}

bool TOrvicadObject::GetReadOnly() const {
    if (FOwner)
        return FOwner->GetReadOnly();
    return (FFlags & ofReadOnly) != 0;
}

void TOrvicadObject::SetModified(bool value) {
    SetFlag(ofModified, value);
    if (value && FOwner)
        FOwner->SetModified(true);
}

void TOrvicadObject::SetReadOnly(bool value) {
    // On an owned object this flag is stored but not consulted by the base GetReadOnly, which asks
    // the owner instead.
    SetFlag(ofReadOnly, value);
}

void TOrvicadObject::DoEndUpdate() {
    Changed();
    Notify(0);
}

void TOrvicadObject::DoBeginUpdate() {
    Notify(1);
}

void TOrvicadObject::Notify(int32_t kind) {
    if (OnNotify)
        OnNotify(this, kind);
}

void TOrvicadObject::SetSmtId(int64_t) {
    RaiseInternalError(orvicadmsg::SmtNotSupported());
}

ISmtStorage* TOrvicadObject::GetSmtStorage() const {
    return FOwner ? FOwner->GetSmtStorage() : nullptr;
}

bool TOrvicadObject::SmtEnabled() const {
    return (FFlags & ofSemanticsEnabled) != 0 && GetSmtStorage() != nullptr;
}

void TOrvicadObject::Assign(TOrvicadObject*) {
    throw Exception(orvicadmsg::AbstractError());
}

void TOrvicadObject::LoadFromStream(TStream&) {
    throw Exception(orvicadmsg::AbstractError());
}

void TOrvicadObject::SaveToStream(TStream&) {
    throw Exception(orvicadmsg::AbstractError());
}

void TOrvicadObject::CheckNotReadOnly() const {
    if (GetReadOnly())
        RaiseInternalError(orvicadmsg::ReadOnly());
}

void TOrvicadObject::BeginUpdate() {
    CheckNotReadOnly();
    // The hook runs before the count rises, so if it throws, the bracket stays unopened and needs
    // no EndUpdate.
    if (FUpdateCount == 0)
        DoBeginUpdate();
    ++FUpdateCount;
}

void TOrvicadObject::EndUpdate() {
    // An unbalanced closing (an automation client may send one) must not drive the count negative, or
    // the next bracket would neither notify nor mark the object modified.
    if (FUpdateCount <= 0)
        return;
    // The count is already 0 while DoEndUpdate runs, so a handler that opens a bracket there
    // starts a new outermost one and is notified again.
    if (--FUpdateCount == 0) {
        DoEndUpdate();
        SetModified(true);
    }
}

void TOrvicadObject::CreateSemantics() {
    if (GetSmtId() != 0)
        RaiseInternalError(orvicadmsg::SmtAlreadyExists());
    ISmtStorage* storage = GetSmtStorage();
    if (!storage)
        RaiseInternalError(orvicadmsg::SmtStorageMissing());
    // Creating the stored object inside the bracket lets BeginUpdate refuse a read-only object
    // before the storage is touched.
    Update([&] { SetSmtId(storage->CreateObject()); });
}

void TOrvicadObject::DeleteSemantics() {
    const int64_t id = GetSmtId();
    if (id == 0)
        RaiseInternalError(orvicadmsg::SmtMissing());
    ISmtStorage* storage = GetSmtStorage();
    if (!storage)
        RaiseInternalError(orvicadmsg::SmtStorageMissing());
    // The id is cleared as well: a freed id is handed out again, and a stale one would later delete the
    // semantics of another object.
    Update([&] {
        // Deletion comes first, so if it throws, the object still holds the id of its semantics.
        storage->DeleteObject(id);
        SetSmtId(0);
    });
}

void TOrvicadObject::SetFlag(uint32_t flag, bool on) {
    if (on)
        FFlags |= flag;
    else
        FFlags &= ~flag;
}

void TOrvicadObject::BeforeDestruction() noexcept {
    TQfcObject::BeforeDestruction();
    ReleaseOwnSemantics();
}

void TOrvicadObject::ReleaseOwnSemantics() noexcept {
    // An exception leaving a noexcept function would terminate the program, so failures end here,
    // including the refusal DeleteSemantics meets on a read-only object.
    try {
        if (SmtEnabled() && (FFlags & ofOwnsSemantics) != 0 && GetSmtId() != 0)
            DeleteSemantics();
    } catch (...) {
    }
}

// --- TOrvicadContainer

TOrvicadContainer::TOrvicadContainer(TOrvicadObject* owner, bool refCounted)
    : TOrvicadObject(owner, refCounted) {}

TOrvicadContainer::~TOrvicadContainer() {
    // Children go from last to first while the container's members still exist, because a child
    // deleting its semantics asks this owner for the storage and marks it modified. Each leaves
    // the list before it is destroyed.
    while (!FChildren.empty()) {
        std::unique_ptr<TOrvicadObject> child = std::move(FChildren.back());
        FChildren.pop_back();
        child.reset();
    }
    FUpdateEventsPoint.Clear();
}

bool TOrvicadContainer::GetModified() const {
    if (TOrvicadObject::GetModified())
        return true;
    for (const auto& child : FChildren)
        if (child->GetModified())
            return true;
    return false;
}

void TOrvicadContainer::SetModified(bool value) {
    TOrvicadObject::SetModified(value);
    // Only clearing travels down; setting travels up through the owner, so a modified child marks
    // its container but not its siblings.
    if (!value)
        for (const auto& child : FChildren)
            child->SetModified(false);
}

void TOrvicadContainer::Assign(TOrvicadObject*) {
    throw EAssertionFailed(orvicadmsg::ContainerAssign());
}

TOrvicadObject* TOrvicadContainer::Child(int32_t index) const {
    if (index < 0 || index >= ChildCount())
        throw EListError(ListIndexError(index));
    return FChildren[size_t(index)].get();
}

void TOrvicadContainer::DoEndUpdate() {
    TOrvicadObject::DoEndUpdate();
    FireUpdateEvent(true);
}

void TOrvicadContainer::DoBeginUpdate() {
    TOrvicadObject::DoBeginUpdate();
    FireUpdateEvent(false);
}

void TOrvicadContainer::ReportSinkError(const QString& message) { CallQfcErrorHandler(message); }

void TOrvicadContainer::AcceptChild(TOrvicadObject& child) {
    if (child.FOwner)
        RaiseInternalError(orvicadmsg::ChildHasOwner());
    // AddChild has already reserved room, so storing the pointer after this link is set does not
    // need to allocate.
    child.FOwner = this;
}

void TOrvicadContainer::FireUpdateEvent(bool after) {
    FUpdateEventsPoint.Fire(
        [after](const ICompoundObjectEventsPtr& sink) {
            if (after)
                sink->AfterUpdate();
            else
                sink->BeforeUpdate();
            // True lets the firing go on to the next listener.
            return true;
        },
        [this](const QString& message) { ReportSinkError(message); });
}

QString ListIndexError(int32_t index) {
    // An index of 7 gives "List index out of bounds (7)".
    return Format(QStringLiteral("List index out of bounds (%d)"), {index});
}

// --- TEventConnectionPoint

void TEventConnectionPoint::Fire(TOrvicadObject* sender, TEventArgs* args) {
    FSinks.Fire([&](const TCadEvent& sink) {
        sink(sender, args);
        // With null args there is no Handled flag to read, so the result stays true and the
        // remaining callbacks run.
        return !(args && args->Handled);
    });
}
