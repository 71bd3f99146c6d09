// The semantic handler manager of a drawing entity. It builds the entity's handlers from the list of
// service names in the entity's semantics ("SystemFiles\Services") and the drawing's service registry,
// and forwards the entity's operations to them. An entity without handlers is allowed everything, gets
// nothing added and offers the one built-in verb, delete.
#pragma once

#include "orvicad/core/DwgSmtServiceList.h"
#include "orvicad/core/DwgSmtVerb.h"
#include "orvicad/core/OrvicadObject.h"

#include <QUuid>
#include <cstdint>
#include <memory>
#include <vector>

class TSmtStorage;

// What the handler manager needs of the entity it serves; the drawing entity implements it.
class IDwgSmtEntity {
public:
    virtual ~IDwgSmtEntity() = default;
    // The entity belongs to a collection of a drawing.
    virtual bool SmtEntityInCollection() const = 0;
    // The id of the entity's stored semantics (0: none).
    virtual int64_t SmtEntityId() const = 0;
    // The semantic storage of the entity's drawing; nil when there is none.
    virtual TSmtStorage* SmtEntityStorage() const = 0;
    // The service registry of the entity's drawing; nil when there is none.
    virtual TDwgSmtServiceList* SmtEntityServices() const = 0;
};

class TDwgSmtHandlerManager : public TProtectedObject {
public:
    explicit TDwgSmtHandlerManager(IDwgSmtEntity& entity);
    ~TDwgSmtHandlerManager() override;

    IDwgSmtEntity& Entity() const { return FEntity; }
    int32_t Count() const { return int32_t(FHandlers.size()); }
    // Index outside the handlers: EListError.
    TDwgSmtService* GetHandler(int32_t index) const;

    // Frees the handlers and, for an entity in a collection whose semantics are stored, makes one
    // handler per registered service its service list names; then Regenerate. The errors of reading
    // the list pass on and leave no handlers.
    void Rebuild();
    // Each handler regenerates; one that fails is reported in the error message box and the next goes
    // on. Nothing when the entity's semantics are not stored.
    void Regenerate();
    // Adds the delete verb when every handler allows it, then the verbs of each handler.
    void BuildVerbs(TDwgSmtVerb* verbs, const QUuid& context);
    // The result of the last handler; 0 without handlers.
    int32_t ExecuteVerb(const QUuid& verbId, const QUuid& context);
    int32_t Paint(TCadPen* pen, int32_t mode, double pixelsPerUnit, const TCadFrame& clipFrame, int32_t kind);
    int32_t IntersectsFrame(const TCadFrame& frame);

    // The handlers' grips, numbered on in handler order.
    int32_t GripCount();
    // The handler whose grips hold Index answers for its own grip; 0 and Point untouched when none does.
    int32_t GetGrip(int32_t index, TVec3& point);
    void MoveGrip(int32_t index, const TCadPos& value, double dx, double dy);

    // True when every handler allows (asked in order up to the first refusal); true without handlers.
    bool AllowDefaultGrips();
    bool AllowDefaultPaint();
    bool AllowDefaultCopy();
    bool AllowDefaultTransform();
    bool AllowSnapSegments();
    bool AllowEndPoints();
    bool AllowMiddlePoints();
    bool AllowPerpendicularPoints();
    bool AllowTangentPoints();
    bool AllowInsertionPoints();
    bool AllowDeleteVerb(const QUuid& context);

    // Each handler adds its part.
    void AddSnapSegments(const TCadFrame& frame, TArcList* arcs, TLineList* lines);
    void AddEndPoints(TPointList* points);
    void AddMiddlePoints(TPointList* points);
    void AddPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList* points,
                                const TCadPos& cursor);
    void AddTangentPoints(const TCadPos& from, TPointList* points);
    void AddInsertionPoints(TPointList* points);
    void CopyToBlock(TDwgBlock* block);
    void Transform(const TMatrix4& matrix);
    void NotifyChanged();

private:
    struct THandler {
        const TDwgSmtServiceClass* Class;
        std::unique_ptr<TDwgSmtService> Service;
    };

    template <typename F> bool AllowAll(F&& ask);
    // The handler that owns grip Index and its local index, or nil.
    TDwgSmtService* GripOwner(int32_t index, int32_t& local);
    bool SemanticsStored() const;

    IDwgSmtEntity& FEntity;
    std::vector<THandler> FHandlers;
};

// The entry path of an entity's service list: "SystemFiles\Services".
QString SmtServicesPath();
