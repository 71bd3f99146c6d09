/*
 * Turns an entity's stored list of service names into live handlers and forwards the entity's
 * calls to them in the order of that list. The constructor leaves the manager without handlers, so
 * Rebuild has to run before there is anything to forward to. Answers are combined by kind: verb,
 * paint and frame results keep the last handler's value, grip counts are summed, and permissions
 * stop at the first refusal. The handlers are owned here, while the entity is only referenced and
 * must outlive the manager.
 */
#include "orvicad/core/DwgSmtHandlerManager.h"

#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/DwgSmtServiceListStorage.h"
#include "orvicad/core/JoinPath.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/SmtStorage.h"

QString SmtServicesPath() {
    return JoinPath({QStringLiteral("SystemFiles"), QStringLiteral("Services")});
}

TDwgSmtHandlerManager::TDwgSmtHandlerManager(IDwgSmtEntity& entity) : FEntity(entity) {}

// Frees the handlers one by one from the back, so the last created goes first; the vector's own
// destructor does not promise that order.
TDwgSmtHandlerManager::~TDwgSmtHandlerManager() {
    while (!FHandlers.empty())
        FHandlers.pop_back();
}

// The manager keeps ownership: the pointer is valid only until the next Rebuild or the manager's
// destruction.
TDwgSmtService* TDwgSmtHandlerManager::GetHandler(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError(ListIndexError(index));
    return FHandlers[size_t(index)].Service.get();
}

// Looks the storage up on each call, so the answer follows the entity's current state. A drawing
// without storage counts as nothing stored.
bool TDwgSmtHandlerManager::SemanticsStored() const {
    TSmtStorage* storage = FEntity.SmtEntityStorage();
    return storage && storage->ObjectExists(FEntity.SmtEntityId());
}

void TDwgSmtHandlerManager::Rebuild() {
    FHandlers.clear();
    if (FEntity.SmtEntityInCollection() && SemanticsStored()) {
        TSmtStorage* storage = FEntity.SmtEntityStorage();
        TSmtEntry root, services;
        storage->GetRootEntry(&root, FEntity.SmtEntityId());
        root.GetEntry(SmtServicesPath(), &services);
        TServiceListStorage list;
        list.LoadFromDataItem(services.GetData());
        // The new handlers gather in a local list, so an exception from a later Create destroys
        // those already made and FHandlers stays empty, not half filled.
        std::vector<THandler> handlers;
        TDwgSmtServiceList* registry = FEntity.SmtEntityServices();
        for (int32_t i = 0; i < list.Count(); ++i) {
            const QString& name = list.GetItem(i)->Name;
            // The registry is tested here, after the list is loaded, so a drawing without a
            // registry still reports errors in reading its list.
            if (name.isEmpty() || !registry)
                continue;
            // An unregistered name is skipped silently, and the handlers after it close up: with
            // names A, B, C and only B unknown, C gets index 1. A name listed twice gives two
            // handlers.
            if (const TDwgSmtServiceClass* cls = registry->FindService(name))
                handlers.push_back(THandler{cls, cls->Create(FEntity)});
        }
        FHandlers = std::move(handlers);
    }
    Regenerate();
}

void TDwgSmtHandlerManager::Regenerate() {
    if (!SemanticsStored())
        return;
    for (THandler& handler : FHandlers) {
        // The try block sits inside the loop so that one failing handler does not stop the others.
        // It stays in the list and keeps receiving calls. Exceptions not derived from
        // std::exception pass through.
        try {
            handler.Service->Regenerate();
        } catch (const std::exception&) {
            ShowMessageBox(orvicadmsg::RegenerateError(handler.Class->ClassName), mbflags::MB_ICONERROR);
        }
    }
}

// The delete verb goes in before any handler's verbs. The results of the handlers' own BuildVerbs
// are ignored.
void TDwgSmtHandlerManager::BuildVerbs(TDwgSmtVerb* verbs, const QUuid& context) {
    if (AllowDeleteVerb(context))
        verbs->AddVerb(DeleteVerbId)->SetCaption(orvicadmsg::DeleteVerbCaption());
    for (THandler& handler : FHandlers)
        handler.Service->BuildVerbs(verbs, context);
}

// The verb goes to each handler in turn without matching the id here, so a handler is also called
// with ids that another one added.
int32_t TDwgSmtHandlerManager::ExecuteVerb(const QUuid& verbId, const QUuid& context) {
    int32_t result = 0;
    for (THandler& handler : FHandlers)
        result = handler.Service->ExecuteVerb(verbId, context);
    return result;
}

int32_t TDwgSmtHandlerManager::Paint(TCadPen* pen, int32_t mode, double pixelsPerUnit,
                                     const TCadFrame& clipFrame, int32_t kind) {
    int32_t result = 0;
    for (THandler& handler : FHandlers)
        result = handler.Service->Paint(pen, mode, pixelsPerUnit, clipFrame, kind);
    return result;
}

int32_t TDwgSmtHandlerManager::IntersectsFrame(const TCadFrame& frame) {
    int32_t result = 0;
    for (THandler& handler : FHandlers)
        result = handler.Service->IntersectsFrame(frame);
    return result;
}

int32_t TDwgSmtHandlerManager::GripCount() {
    int32_t count = 0;
    for (THandler& handler : FHandlers)
        count += handler.Service->GripCount();
    return count;
}

// Finds the owner by walking the handlers and adding up their grip counts. With counts 3 and 2,
// index 4 fails the first range 0 to 2; first becomes 3, and the second handler owns it with local
// 1. A negative or too large index gives nil and leaves local unset. Counts are asked anew on each
// call, so an index holds only while no handler changes its number of grips.
TDwgSmtService* TDwgSmtHandlerManager::GripOwner(int32_t index, int32_t& local) {
    int32_t first = 0;
    for (THandler& handler : FHandlers) {
        const int32_t count = handler.Service->GripCount();
        if (index >= first && index - first < count) {
            local = index - first;
            return handler.Service.get();
        }
        first += count;
    }
    return nullptr;
}

int32_t TDwgSmtHandlerManager::GetGrip(int32_t index, TVec3& point) {
    int32_t local = 0;
    TDwgSmtService* owner = GripOwner(index, local);
    return owner ? owner->GetGripPoint(local, point) : 0;
}

void TDwgSmtHandlerManager::MoveGrip(int32_t index, const TCadPos& value, double dx, double dy) {
    int32_t local = 0;
    if (TDwgSmtService* owner = GripOwner(index, local))
        owner->MoveGrip(local, value, dx, dy);
}

// The refusal ends the loop, so later handlers are not asked and ask should not be relied on to
// reach each one. The template is private and defined here, which suffices because its callers are
// all in this source.
template <typename F> bool TDwgSmtHandlerManager::AllowAll(F&& ask) {
    for (THandler& handler : FHandlers)
        if (!ask(*handler.Service))
            return false;
    return true;
}

bool TDwgSmtHandlerManager::AllowDefaultGrips() {
    return AllowAll([](TDwgSmtService& s) { return s.AllowDefaultGrips(); });
}
bool TDwgSmtHandlerManager::AllowDefaultPaint() {
    return AllowAll([](TDwgSmtService& s) { return s.AllowDefaultPaint(); });
}
bool TDwgSmtHandlerManager::AllowDefaultCopy() {
    return AllowAll([](TDwgSmtService& s) { return s.AllowDefaultCopy(); });
}
bool TDwgSmtHandlerManager::AllowDefaultTransform() {
    return AllowAll([](TDwgSmtService& s) { return s.AllowDefaultTransform(); });
}
bool TDwgSmtHandlerManager::AllowSnapSegments() {
    return AllowAll([](TDwgSmtService& s) { return s.AllowSnapSegments(); });
}
bool TDwgSmtHandlerManager::AllowEndPoints() {
    return AllowAll([](TDwgSmtService& s) { return s.AllowEndPoints(); });
}
bool TDwgSmtHandlerManager::AllowMiddlePoints() {
    return AllowAll([](TDwgSmtService& s) { return s.AllowMiddlePoints(); });
}
bool TDwgSmtHandlerManager::AllowPerpendicularPoints() {
    return AllowAll([](TDwgSmtService& s) { return s.AllowPerpendicularPoints(); });
}
bool TDwgSmtHandlerManager::AllowTangentPoints() {
    return AllowAll([](TDwgSmtService& s) { return s.AllowTangentPoints(); });
}
bool TDwgSmtHandlerManager::AllowInsertionPoints() {
    return AllowAll([](TDwgSmtService& s) { return s.AllowInsertionPoints(); });
}
bool TDwgSmtHandlerManager::AllowDeleteVerb(const QUuid& context) {
    return AllowAll([&](TDwgSmtService& s) { return s.AllowDeleteVerb(context); });
}

// Handlers append to the caller's lists, which are passed on unchecked and shared by all of them.
void TDwgSmtHandlerManager::AddSnapSegments(const TCadFrame& frame, TArcList* arcs, TLineList* lines) {
    for (THandler& handler : FHandlers)
        handler.Service->AddSnapSegments(frame, arcs, lines);
}

void TDwgSmtHandlerManager::AddEndPoints(TPointList* points) {
    for (THandler& handler : FHandlers)
        handler.Service->AddEndPoints(points);
}

void TDwgSmtHandlerManager::AddMiddlePoints(TPointList* points) {
    for (THandler& handler : FHandlers)
        handler.Service->AddMiddlePoints(points);
}

void TDwgSmtHandlerManager::AddPerpendicularPoints(const TCadFrame& frame, const TCadPos& from,
                                                   TPointList* points, const TCadPos& cursor) {
    for (THandler& handler : FHandlers)
        handler.Service->AddPerpendicularPoints(frame, from, points, cursor);
}

void TDwgSmtHandlerManager::AddTangentPoints(const TCadPos& from, TPointList* points) {
    for (THandler& handler : FHandlers)
        handler.Service->AddTangentPoints(from, points);
}

void TDwgSmtHandlerManager::AddInsertionPoints(TPointList* points) {
    for (THandler& handler : FHandlers)
        handler.Service->AddInsertionPoints(points);
}

void TDwgSmtHandlerManager::CopyToBlock(TDwgBlock* block) {
    for (THandler& handler : FHandlers)
        handler.Service->CopyToBlock(block);
}

// Each handler gets the same matrix; whether the entity also transforms itself is answered
// separately by AllowDefaultTransform.
void TDwgSmtHandlerManager::Transform(const TMatrix4& matrix) {
    for (THandler& handler : FHandlers)
        handler.Service->Transform(matrix);
}

void TDwgSmtHandlerManager::NotifyChanged() {
    for (THandler& handler : FHandlers)
        handler.Service->NotifyChanged();
}
