// The drawing layer: shows the model space of a drawing in a CAD view and lets the user edit it with
// the mouse: a click makes the entity under the cursor current (its grips shown), a press on the
// current entity drags it or the grip under the cursor through the view's point input, Delete removes
// it, Esc drops the selection; it gives its extents to zoom-all and answers the view's object snap.
#pragma once

#include "orvicad/core/CadLayer.h"
#include "orvicad/drawing/Drawings.h"

#include <QStringList>
#include <functional>
#include <memory>

class TCadFont;
class TCustomCadView;
class TLineList;
class TArcList;
class TPointList;

class TDrawingLayer : public TCadLayer {
public:
    // Disabled until the host enables it; with CreateDrawing it owns a new drawing.
    explicit TDrawingLayer(bool createDrawing);
    ~TDrawingLayer() override;

    TDrawing* Drawing() const { return FDrawing; }
    bool OwnsDrawing() const { return FOwnsDrawing; }
    TDwgBlock* ModelSpace() const { return FModelSpace; }
    TEntityCollection* Entities() const { return FEntities; }
    TEntity* CurrentEntity() const { return FCurrentEntity; }
    int32_t GripIndex() const { return FGripIndex; }
    bool DragArmed() const { return FDragArmed; }
    bool Dragging() const { return FDragging; }
    const TCadPos& DragReference() const { return FDragReference; }
    bool SkipCurrentInSnap() const { return FSkipCurrentInSnap; }

    // A layer that owns its drawing is not rebound (internal error).
    void SetDrawing(TDrawing* drawing);
    void SetCurrentEntity(TEntity* entity);
    void ClearSelection();
    // The entity under Pos (global): the current entity when one of its grips is there, else the
    // nearest editable entity hit, the higher index winning a tie.
    TEntity* FindEntityAt(const TCadPos& pos);
    // The highest grip of Entity in the pick frame about Pos; -1 when none.
    int32_t FindGripAt(TEntity* entity, const TCadPos& pos);
    void PaintEntity(TEntity* entity, TCadPen* pen, int32_t mode, int32_t kind);
    // The drag step of a move during the point input.
    void DragTo(TShiftState shift, const TCadPos& pos);

    TEntitySet SelectedSet;
    TEntitySet ToolSet;
    TEntitySet SnapExcludedSet;
    // A polyline being entered: painted on top and offered to object snap; not owned.
    TEntity* RubberPolyline = nullptr;
    bool ToolsActive = false;
    bool MeasureMode = false;
    TCadPos MeasureStart;
    double TargetLength = 0;
    bool TransformMode = false;
    int32_t TransformKind = 0;
    TCadPos TransformBase;
    double TransformAngle = 0;
    bool AlignMode = false;
    TEntity* AlignBoundary = nullptr;
    TEntity* AlignEntity = nullptr;
    TCadPos AlignPoint;
    int32_t PenAttribute = 0;
    TCadFont* Font = nullptr;
    QStringList CommandList;
    int32_t SelectResult = 0;
    TCadPos SelectPoint;

    std::function<void(TDrawingLayer* sender, int32_t kind)> OnDrawingEvent;
    std::function<void(TDrawingLayer* sender, const TCadPos& pos, bool& handled, TEntity* entity)>
        OnEntityRightClick;
    std::function<void(TDrawingLayer* sender, const QStringList& list, int32_t& result)> OnSelectRightClick;

    // --- layer operations
    bool GetLimits(TCadFrame& frame) override;
    TSnapFlags HandleOSnap(TSnapFlags flags, const TCadPos& pos, TCadPos& snapPos, bool& handled) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, const TCadPos& pos, bool& handled) override;
    void MouseMove(TShiftState shift, const TCadPos& pos, bool& handled) override {}
    void MouseUp(TMouseButton button, TShiftState shift, const TCadPos& pos, bool& handled) override;
    void Paint() override;
    void SelectMouse(int32_t kind, TMouseButton button, TShiftState shift, const TCadPos& pos,
                     bool& handled) override;

private:
    TCustomCadView* View() const;
    void DrawingNotify(int32_t kind);
    void EntityNotify(TEntity* entity, int32_t kind);
    void Unhook();
    void MeasureTool(const TCadPos& pos);
    void TransformTool(const TCadPos& pos);
    void AlignTool(const TCadPos& pos);
    // Puts the dragged entity back as it was when the drag began.
    void RestoreDragged();

    TDrawing* FDrawing = nullptr;
    bool FOwnsDrawing = false;
    TDwgBlock* FModelSpace = nullptr;
    TEntityCollection* FEntities = nullptr;
    TEntity* FCurrentEntity = nullptr;
    int32_t FGripIndex = -1;
    TCadPos FDragReference;
    bool FDragArmed = false;
    bool FDragging = false;
    bool FSkipCurrentInSnap = false;
    // The dragged entity as it was before the drag, to put back when the drag is cancelled.
    std::unique_ptr<TEntity> FDragBackup;
};
