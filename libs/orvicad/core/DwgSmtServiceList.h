// Semantic services of drawing entities: the handler a service provides for one entity, the class that
// makes such handlers, and the drawing's registry that maps service names to those classes.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IDwgSmtEntity;
class TArcList;
class TCadPen;
class TDwgBlock;
class TDwgSmtVerb;
class TLineList;
class TPointList;

// The handler of one semantic service for one entity: it may paint, add grips, snap points and verbs,
// follow transforms and regenerate. Each service provides its own; the handler manager calls them.
class TDwgSmtService {
public:
    explicit TDwgSmtService(IDwgSmtEntity& entity) : FEntity(entity) {}
    virtual ~TDwgSmtService() = default;
    TDwgSmtService(const TDwgSmtService&) = delete;
    TDwgSmtService& operator=(const TDwgSmtService&) = delete;

    IDwgSmtEntity& Entity() const { return FEntity; }

    virtual void Regenerate() = 0;
    // The point of the handler's own grip Index (0 .. GripCount - 1).
    virtual int32_t GetGripPoint(int32_t index, TVec3& point) = 0;
    // The entity may use its own grips, paint itself, copy itself into a block, transform itself.
    virtual bool AllowDefaultGrips() = 0;
    virtual bool AllowDefaultPaint() = 0;
    virtual bool AllowDefaultCopy() = 0;
    virtual bool AllowDefaultTransform() = 0;
    // The entity may add its own snap geometry of each kind.
    virtual bool AllowSnapSegments() = 0;
    virtual bool AllowEndPoints() = 0;
    virtual bool AllowMiddlePoints() = 0;
    virtual bool AllowPerpendicularPoints() = 0;
    virtual bool AllowTangentPoints() = 0;
    virtual bool AllowInsertionPoints() = 0;
    // The number of grips the handler adds.
    virtual int32_t GripCount() = 0;
    virtual bool AllowDeleteVerb(const QUuid& context) = 0;
    virtual int32_t Paint(TCadPen* pen, int32_t mode, double pixelsPerUnit, const TCadFrame& clipFrame,
                          int32_t kind) = 0;
    // Moves the handler's own grip Index by DX, DY; Value is passed through from the caller.
    virtual void MoveGrip(int32_t index, const TCadPos& value, double dx, double dy) = 0;
    virtual void CopyToBlock(TDwgBlock* block) = 0;
    virtual void NotifyChanged() = 0;
    virtual int32_t BuildVerbs(TDwgSmtVerb* verbs, const QUuid& context) = 0;
    virtual int32_t ExecuteVerb(const QUuid& verbId, const QUuid& context) = 0;
    virtual void Transform(const TMatrix4& matrix) = 0;
    virtual bool CanDelete() = 0;
    virtual void AddSnapSegments(const TCadFrame& frame, TArcList* arcs, TLineList* lines) = 0;
    virtual void AddEndPoints(TPointList* points) = 0;
    virtual void AddMiddlePoints(TPointList* points) = 0;
    virtual void AddPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList* points,
                                        const TCadPos& cursor) = 0;
    virtual void AddTangentPoints(const TCadPos& from, TPointList* points) = 0;
    virtual void AddInsertionPoints(TPointList* points) = 0;
    // Non-zero when the handler's geometry meets Frame.
    virtual int32_t IntersectsFrame(const TCadFrame& frame) = 0;

private:
    IDwgSmtEntity& FEntity;
};

// A handler class: its name and how it makes a handler for an entity.
struct TDwgSmtServiceClass {
    QString ClassName;
    std::function<std::unique_ptr<TDwgSmtService>(IDwgSmtEntity& entity)> Create;
};

// The registry of a drawing: service names (kept in upper case, found without regard to case) with the
// handler classes that serve them. The drawings of this program register no service.
class TDwgSmtServiceList {
public:
    // The handler class of the service, nil when none is registered.
    const TDwgSmtServiceClass* FindService(const QString& name) const;
    // Registers Class (not owned) under the service name.
    void AddService(const QString& name, const TDwgSmtServiceClass* cls);
    int32_t Count() const { return int32_t(FNames.size()); }

private:
    QStringList FNames;
    std::vector<const TDwgSmtServiceClass*> FClasses;
};
