// View layers: the named tree of layers through which a CAD view shows everything, and the view's
// collection of top-level layers.
//
// A layer knows its view at every level of the tree: whenever a layer moves to another parent it takes
// the view of that parent (the collection's view, or the parent layer's), and passes it on to all its
// children. A tree taken out of a view forgets the view at every level.
#pragma once

#include "orvicad/core/CadViewIntf.h"

#include <QString>
#include <QUuid>
#include <cstdint>

class TCadLayer : public TNamedComposite, public virtual ICadLayer {
public:
    // Visible, enabled, attributes 3, empty name, no view; owned by its creator (not reference counted).
    explicit TCadLayer(const QUuid& id = QUuid::createUuid());
    ~TCadLayer() override;

    // --- virtual operations of every layer (the base does nothing visible)
    // Refuses an invalid name ("Недопустимое имя объекта") and the name of a sibling ("Объект с указанным
    // именем уже существует"); the layer's own children are not consulted.
    void SetName(const QString& newName) override;
    QString Name() const override { return FName; }
    virtual int32_t GetAttrs() const { return FAttrs; }
    // False: no extent.
    bool GetLimits(TCadFrame& frame) override { return false; }
    // The empty set; nothing changes.
    virtual TSnapFlags HandleOSnap(TSnapFlags flags, const TCadPos& pos, TCadPos& snapPos, bool& handled);
    virtual void KeyDown(uint16_t& key, TShiftState shift) {}
    virtual void MouseDown(TMouseButton button, TShiftState shift, const TCadPos& pos, bool& handled) {}
    virtual void MouseMove(TShiftState shift, const TCadPos& pos, bool& handled) {}
    virtual void MouseUp(TMouseButton button, TShiftState shift, const TCadPos& pos, bool& handled) {}
    void Paint() override {}
    // Kind 0 press, 1 move, 2 release: called instead of the mouse handlers while the view waits for a
    // point.
    virtual void SelectMouse(int32_t kind, TMouseButton button, TShiftState shift, const TCadPos& pos,
                             bool& handled) {}
    // Repaints the view when the layer is visible, attached to a view and not locked.
    void Invalidate() override;

    // --- the tree
    // Moves the layer (appended) under NewParent, then the layer and all its descendants take the view
    // of their new parent.
    void SetParent(IComposite* newParent) override;
    // Always case-sensitive; the put fails with E_NOTIMPL.
    bool CaseSensitive() const override { return true; }
    void SetCaseSensitive(bool value) override;

    // --- ICadLayer
    TIntfPtr<ICadLayers> CadLayers() const override;
    TIntfPtr<ICadView> CadView() const override { return FCadView; }
    QUuid Id() const override { return FId; }
    int32_t Attrs() const override { return GetAttrs(); }
    void SetAttrs(int32_t value) override { FAttrs = value; }
    int32_t PaintPriorty() const override;
    void SetPaintPriorty(int32_t value) override;
    int32_t EventsPriority() const override;
    void SetEventsPriority(int32_t value) override;
    bool Visible() const override { return FVisible; }
    // True is Show, false Hide.
    void SetVisible(bool value) override;
    bool Enabled() const override { return FEnabled; }
    void SetEnabled(bool value) override { FEnabled = value; }
    // Makes a hidden layer visible and repaints.
    void Show() override;
    // Hides the layer without repainting the view (the caller refreshes it).
    void Hide() override;
    // Handled is false afterwards whatever the layer did.
    void KeyDown(uint16_t key, int32_t shift, bool selectMode, bool& handled) override;
    void MouseDown(const TCadPos& pos, int32_t button, int32_t shift, bool selectMode,
                   bool& handled) override;
    void MouseMove(const TCadPos& pos, int32_t shift, bool selectMode, bool& handled) override;
    void MouseUp(const TCadPos& pos, int32_t button, int32_t shift, bool selectMode, bool& handled) override;
    int32_t HandleOSnap(int32_t snapFlags, const TCadPos& pos, bool selectMode, TCadPos& snapPos,
                        bool& handled) override;
    void LockUpdate() override { ++FLockCount; }
    // An unlock without its lock is the caller's error (internal error; the count stays negative); the
    // unlock that ends the last lock repaints.
    void UnlockUpdate() override;
    int32_t LockCount() const { return FLockCount; }
    TCadLayer* LayerObject() override { return this; }

private:
    const QUuid FId;
    QString FName;
    bool FEnabled = true;
    bool FVisible = true;
    int32_t FAttrs = QOC_CADLRATTRS_VISIBILITY_CONTROL | QOC_CADLRATTRS_ACTIVITY_CONTROL;
    int32_t FLockCount = 0;
    TIntfPtr<ICadView> FCadView;
};

// The top-level layers of one view.
class TQocLayers : public TNamedComposite, public virtual ICadLayers {
public:
    explicit TQocLayers(ICadView* cadView);
    ~TQocLayers() override;

    // The collection keeps its name: EOleError 0x80004021 (operation not supported).
    void SetName(const QString& newName) override;
    TIntfPtr<ICadView> CadView() const override { return FCadView; }
    TIntfPtr<ICadLayer> Layer(int32_t index) const override;

private:
    ICadView* FCadView;
};
