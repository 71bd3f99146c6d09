/*
 * Binds a drawing to a CAD view: paints its model space, picks entities by painting them into a
 * measuring pen, and edits them by mouse. Two callbacks installed by SetDrawing keep the cached
 * pointers right: DrawingNotify rebinds FModelSpace and FEntities, EntityNotify drops an entity
 * that is removed. A drag has a fixed order: MouseDown arms it and waits in the view's point
 * input, SelectMouse passes moves to DragTo, which opens the change at the first one, and MouseUp
 * closes it or takes it back. FCurrentEntity, FGripIndex, FDragReference and the drag flags carry
 * the state between these calls.
 */
#include "cadview/DwgLrs.h"

#include "cadview/CadView.h"
#include "cadview/CadViewPen.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/core/EntityGeometry.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgClothoid.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "qfc/QfcUtils.h"
#include "qfc/SysUtils.h"

#include <cmath>

namespace {

constexpr int32_t kInsertTypeCode = 9;

// Rebuilds the set from the entities to be kept, so every occurrence of the given one goes. It is
// compared by address and not dereferenced.
void DropFromSet(TEntitySet& set, const TEntity* entity) {
    TEntitySet kept;
    for (int32_t i = 0; i < set.Count(); ++i)
        if (set.GetEntity(i) != entity)
            kept.Add(set.GetEntity(i));
    set = kept;
}

bool SetContains(const TEntitySet& set, const TEntity* entity) {
    for (int32_t i = 0; i < set.Count(); ++i)
        if (set.GetEntity(i) == entity)
            return true;
    return false;
}

} // namespace

TDrawingLayer::TDrawingLayer(bool createDrawing)
    : TCadLayer(QUuid(QStringLiteral("{73B77B1E-BD37-4AFC-B481-DF5834184480}"))) {
    SetName(QStringLiteral("Ситуация"));
    SetEnabled(false);
    if (createDrawing) {
        auto* drawing = new TDrawing();
        drawing->Clear();
        SetDrawing(drawing);
        // Set after SetDrawing, which raises an internal error once the layer owns its drawing.
        FOwnsDrawing = true;
    }
}

TDrawingLayer::~TDrawingLayer() {
    // The callbacks capture this layer, so they come off before an owned drawing is deleted; a
    // notification sent during the deletion would otherwise reach a layer being destroyed. A
    // drawing that is not owned must still be alive here, because Unhook writes to it.
    Unhook();
    if (FOwnsDrawing)
        delete FDrawing;
}

TCustomCadView* TDrawingLayer::View() const {
    TIntfPtr<ICadView> view = CadView();
    return view ? view->View() : nullptr;
}

void TDrawingLayer::Unhook() {
    if (FDrawing == nullptr)
        return;
    FDrawing->OnNotify = nullptr;
    FDrawing->OnEntityNotify = nullptr;
}

void TDrawingLayer::SetDrawing(TDrawing* drawing) {
    if (FOwnsDrawing)
        RaiseInternalError(QStringLiteral("TDrawingLayer.SetDrawing: the layer owns its drawing"));
    Unhook();
    FDrawing = drawing;
    FModelSpace = nullptr;
    FEntities = nullptr;
    FCurrentEntity = nullptr;
    FDragArmed = false;
    FDragging = false;
    FDragBackup.reset();
    if (FDrawing == nullptr)
        return;
    FDrawing->OnNotify = [this](TOrvicadObject*, int32_t kind) { DrawingNotify(kind); };
    FDrawing->OnEntityNotify = [this](TEntity* entity, int32_t kind) { EntityNotify(entity, kind); };
    // Asked for after both callbacks are in place: FModelSpace and FEntities are filled nowhere
    // but in DrawingNotify, so an earlier refresh would leave the layer with nothing to paint.
    FDrawing->RequestRefresh();
}

void TDrawingLayer::DrawingNotify(int32_t kind) {
    // After these three kinds the contents may have been replaced, so the pointers into the
    // drawing are taken afresh and a drag is forgotten without EndChange or a restore: its entity
    // may no longer exist. FCurrentEntity is cleared directly for the same reason, as
    // SetCurrentEntity would call the old entity.
    if (kind == TDrawing::dnCleared || kind == TDrawing::dnLoaded || kind == TDrawing::dnRefresh) {
        if (TDwgBlock* block = FDrawing->ModelSpace()) {
            FModelSpace = block;
            FEntities = &block->Entities();
        } else if (FModelSpace != nullptr && FDrawing->Blocks().IndexOf(FModelSpace) < 0) {
            // The block that was bound is gone with the drawing's contents.
            FModelSpace = nullptr;
            FEntities = nullptr;
        }
        FGripIndex = -1;
        FDragging = false;
        FDragArmed = false;
        FDragBackup.reset();
        FCurrentEntity = nullptr;
    }
    switch (kind) {
    case 0:
    case 1:
    case 19:
    case 13:
    case 15:
    case 16:
        Invalidate();
        break;
    default:
        break;
    }
    if (OnDrawingEvent)
        OnDrawingEvent(this, kind);
    if (kind == 18)
        if (TCustomCadView* view = View())
            view->SetStatusText(QString());
}

// Takes a leaving entity out of what the layer holds, then draws the entity straight into the view
// with a kind that depends on the change. The clean-up stands before the view tests, so it also
// happens when the layer is hidden or in no view.
void TDrawingLayer::EntityNotify(TEntity* entity, int32_t kind) {
    if (kind == TEntity::enRemoved) {
        if (entity == FCurrentEntity)
            SetCurrentEntity(nullptr);
        // Nothing the layer keeps may point at an entity that leaves the drawing.
        DropFromSet(SelectedSet, entity);
        DropFromSet(ToolSet, entity);
        DropFromSet(SnapExcludedSet, entity);
        if (AlignBoundary == entity)
            AlignBoundary = nullptr;
        if (AlignEntity == entity)
            AlignEntity = nullptr;
        if (RubberPolyline == entity)
            RubberPolyline = nullptr;
    }
    TCustomCadView* view = View();
    if (view == nullptr || !Visible() || view->Painting())
        return;
    int32_t colorKind = 1;
    if (kind == 1 || kind == 3)
        colorKind = 2;
    else if (kind == TEntity::enBeforeChange || kind == TEntity::enAfterChange)
        colorKind = 4;
    PaintEntity(entity, &view->Pen(), 1, colorKind);
    // The picture is kept in an image: the whole view is repainted once the change is complete, so that
    // nothing the immediate drawing left stays behind.
    if (kind == TEntity::enRemoved || kind == TEntity::enAfterChange || kind == TEntity::enAdded)
        view->Refresh();
}

// Moves the sfCurrent flag, by which PaintEntity decides on the grips, from the old entity to the
// new one and repaints. Passing the entity that is already current does nothing; null leaves none
// current.
void TDrawingLayer::SetCurrentEntity(TEntity* entity) {
    if (entity == FCurrentEntity)
        return;
    TEntity* old = FCurrentEntity;
    FCurrentEntity = entity;
    if (old != nullptr && old->InDrawing())
        old->SetStateFlag(TEntity::sfCurrent, false);
    if (entity != nullptr)
        entity->SetStateFlag(TEntity::sfCurrent, true);
    if (TCustomCadView* view = View())
        view->Refresh();
}

void TDrawingLayer::ClearSelection() {
    for (int32_t i = 0; i < SelectedSet.Count(); ++i)
        SelectedSet.GetEntity(i)->SetStateFlag(TEntity::sfSelected, false);
    SelectedSet.Clear();
}

int32_t TDrawingLayer::FindGripAt(TEntity* entity, const TCadPos& pos) {
    TCustomCadView* view = View();
    if (entity == nullptr || view == nullptr)
        return -1;
    const TCadFrame f = view->MakeSearchFrame(view->MakeLocal(pos));
    for (int32_t i = entity->GetGripCount() - 1; i >= 0; --i) {
        const TVec3 g = entity->GetGripPoint(i);
        if (PointInFrame(view->MakeLocal(TCadPos{g.X, g.Y}), f))
            return i;
    }
    return -1;
}

TEntity* TDrawingLayer::FindEntityAt(const TCadPos& pos) {
    TCustomCadView* view = View();
    if (view == nullptr || FEntities == nullptr)
        return nullptr;
    // Grips of the current entity come before other geometry, so a grip can be taken even where
    // another entity lies nearer.
    if (FCurrentEntity != nullptr && FCurrentEntity->HasStateFlag(TEntity::sfLayerEditable) &&
        FCurrentEntity->HasStateFlag(TEntity::sfLayerVisible) && FindGripAt(FCurrentEntity, pos) >= 0)
        return FCurrentEntity;
    const TCadFrame local = view->MakeSearchFrame(view->MakeLocal(pos));
    // Picking is done by painting: each entity draws itself into this pen, which then tells
    // whether it was hit in the search frame and at what squared distance. No hit test per entity
    // type is needed.
    TNullPen pen(view->LocalMatrix());
    pen.SetSearchFrame(local);
    TPaint paint;
    paint.Pen = &pen;
    paint.Font = Font;
    paint.Mode = 1;
    paint.Kind = 3;
    paint.ClipFrame = TransformFrame(local, view->GlobalMatrix());
    paint.PixelsPerUnit = view->PixelsPerUnit();
    TEntity* answer = nullptr;
    double best = 0;
    for (int32_t i = FEntities->Count() - 1; i >= 0; --i) {
        TEntity* entity = FEntities->GetEntity(i);
        if (!entity->HasStateFlag(TEntity::sfLayerEditable))
            continue;
        // Without the reset, a hit left by the previous entity would count for this one.
        pen.ResetHit(false);
        entity->Paint(paint);
        if (!pen.Hit())
            continue;
        // The strict comparison settles ties: if entities 5 and 2 both give 4.0, 5 is reached
        // first and 4.0 < 4.0 does not replace it. Paint goes by rising index, so the winner is
        // the one drawn later.
        if (answer == nullptr || pen.MinDist2() < best) {
            answer = entity;
            best = pen.MinDist2();
        }
    }
    return answer;
}

void TDrawingLayer::PaintEntity(TEntity* entity, TCadPen* pen, int32_t mode, int32_t kind) {
    TCustomCadView* view = View();
    if (view == nullptr)
        return;
    // The pens of this system carry no attribute word: PenAttribute has nothing to be copied into.
    TPaint paint;
    paint.Pen = pen;
    paint.Font = Font;
    paint.Mode = mode;
    paint.Kind = kind;
    paint.ClipFrame = view->GlobalFrame();
    paint.PixelsPerUnit = view->PixelsPerUnit();
    paint.InBlock = 0;
    paint.BlockColor = 0;
    paint.Scale = 1.0;
    entity->Paint(paint);
    const bool viewPen = pen == &view->Pen();
    if (viewPen && entity->HasStateFlag(TEntity::sfCurrent)) {
        const int32_t saved = view->CanvasPenColor();
        // The grip colour is derived from the view's colour by inverting its low 16 bits: 0xFFFFFF
        // gives 0xFF0000, and 0x000000 gives 0x00FFFF. The former pen colour is put back after the
        // grips.
        view->SetCanvasPen((view->Color() & 0xFFFFFF) ^ 0xFFFF, 15, 0, 1);
        pen->DashPattern().Clear();
        for (int32_t i = 0; i < entity->GetGripCount(); ++i) {
            const TVec3 g = entity->GetGripPoint(i);
            view->DrawSpecial(TCadPos{g.X, g.Y}, QOC_CVSS_GRIPBOX);
        }
        view->SetCanvasPen(saved, 15, 0, 1);
    }
    if (viewPen) {
        view->SetCanvasPenMode(4);
        view->SetCanvasPenStyle(0);
    }
}

void TDrawingLayer::Paint() {
    TCustomCadView* view = View();
    if (view == nullptr)
        return;
    TCadViewPen& pen = view->Pen();
    pen.SetMode(TCadPen::pmCopy);
    pen.SetStyle(TCadPen::psSolid);
    if (FDrawing == nullptr || FModelSpace == nullptr || FEntities == nullptr)
        return;
    // Rising index is the drawing order. An abort ends this loop only; the rubber line and the pen
    // reset below still run.
    for (int32_t i = 0; i < FEntities->Count(); ++i) {
        if (view->PaintAborted())
            break;
        PaintEntity(FEntities->GetEntity(i), &pen, 1, 1);
    }
    // A RubberPolyline that is null or of another type gives a null cast and is passed over. The
    // vertices are joined by straight strokes; bulges are not read.
    if (auto* rubber = dynamic_cast<TDwgPolyLine*>(RubberPolyline);
        rubber != nullptr && rubber->VertexCount() > 0) {
        pen.SetColor(0xFFFFFF);
        pen.SetMode(TCadPen::pmCopy);
        pen.DashPattern().Clear();
        pen.BeginDraw();
        const TDwgVertex first = rubber->GetVertex(0);
        pen.MoveTo(TCadPos{first.X, first.Y});
        for (int32_t i = 1; i < rubber->VertexCount(); ++i) {
            const TDwgVertex v = rubber->GetVertex(i);
            pen.LineTo(TCadPos{v.X, v.Y});
        }
        pen.EndDraw();
    }
    if (TDwgLineType* continuous = FDrawing->LineTypes().FindLineType(QStringLiteral("CONTINUOUS")))
        pen.SetDashPattern(continuous->Pattern());
    else
        pen.DashPattern().Clear();
    pen.SetStyle(TCadPen::psSolid);
    pen.SetMode(TCadPen::pmCopy);
}

// Joins the usable extents of the entities and maps the result with the pen's matrix. The frame is
// written only when the result is true; an unbound or empty layer, or one in no view, returns
// false and leaves it alone.
bool TDrawingLayer::GetLimits(TCadFrame& frame) {
    TCustomCadView* view = View();
    if (FModelSpace == nullptr || FEntities == nullptr || FEntities->Count() == 0 || view == nullptr)
        return false;
    // Entities that have no extents (nothing to draw) do not pull the frame towards the origin.
    bool found = false;
    TCadFrame extents;
    for (int32_t i = 0; i < FEntities->Count(); ++i) {
        TEntity* entity = FEntities->GetEntity(i);
        entity->RefreshExtents();
        const TCadFrame f = entity->GetExtents();
        // Tested apart because NaN passes the order test below: a comparison with it is false, so
        // such a frame would look well formed and spoil the union.
        const bool finite = std::isfinite(f.Left) && std::isfinite(f.Bottom) && std::isfinite(f.Right) &&
                            std::isfinite(f.Top);
        // An untouched (all-zero) frame is no extent unless the entity really lies at the origin.
        bool none = f.Left == 0 && f.Bottom == 0 && f.Right == 0 && f.Top == 0;
        // Runs only for an all-zero frame. One grip at (0, 0) makes the frame count; an entity
        // with a zero frame and its grips at (50, 20) and (60, 20) is left out.
        for (int32_t g = 0; none && g < entity->GetGripCount(); ++g) {
            const TVec3 grip = entity->GetGripPoint(g);
            if (grip.X == 0 && grip.Y == 0)
                none = false;
        }
        if (!finite || none || f.Left > f.Right || f.Bottom > f.Top)
            continue;
        if (found)
            UnionFrames(extents, f, extents);
        else
            extents = f;
        found = true;
    }
    FModelSpace->UpdateExtents();
    if (!found)
        return false;
    frame = TransformFrame(extents, view->Pen().EffectiveMatrix());
    return true;
}

void TDrawingLayer::KeyDown(uint16_t& key, TShiftState shift) {
    TCadLayer::KeyDown(key, shift);
    if (key == 27) {
        ClearSelection();
        SetCurrentEntity(nullptr);
    } else if (key == 46) {
        if (FCurrentEntity != nullptr && FModelSpace != nullptr && !FDragging) {
            TEntity* entity = FCurrentEntity;
            FModelSpace->RemoveEntity(entity);
        }
        SetCurrentEntity(nullptr);
    }
}

// The first press on an entity only makes it current; a left press on the one already current
// starts a drag, of the grip under the cursor or else of the whole entity. A press on empty space
// leaves nothing current. A read-only drawing refuses all of this, picking included.
void TDrawingLayer::MouseDown(TMouseButton button, TShiftState shift, const TCadPos& pos, bool& handled) {
    if (FDrawing == nullptr || FDrawing->GetReadOnly())
        return;
    TCustomCadView* view = View();
    if (view == nullptr || (button != TMouseButton::Left && button != TMouseButton::Right))
        return;
    TEntity* e = FindEntityAt(pos);
    if (SelectedSet.Count() > 0)
        ClearSelection();
    FGripIndex = -1;
    if (e != FCurrentEntity)
        SetCurrentEntity(e);
    else if (button == TMouseButton::Left && e != nullptr) {
        FGripIndex = FindGripAt(e, pos);
        TCadPos base = pos;
        if (FGripIndex < 0) {
            // An entity that may not be deleted cannot be dragged as a whole either, but its grips
            // can.
            if (!e->CanDelete())
                return;
            const bool saved = FSkipCurrentInSnap;
            // The current entity must take part in this snap, for the point wanted lies on it: the
            // drag reference is the nearest point of the geometry, or the cursor position when
            // none is found. An earlier drag may have left the flag on.
            FSkipCurrentInSnap = false;
            TCadPos snap = pos;
            bool snapHandled = false;
            FDragReference = HandleOSnap(QOC_SNAPFLAG_NEAREST, pos, snap, snapHandled) == QOC_SNAPFLAG_NEAREST
                                 ? snap
                                 : pos;
            FSkipCurrentInSnap = saved;
        } else {
            const TVec3 g = e->GetGripPoint(FGripIndex);
            FDragReference = TCadPos{g.X, g.Y};
            base = FDragReference;
        }
        view->MoveCursorTo(view->MakeLocal(FDragReference));
        // Armed before the input starts, since DragTo is meant to be called while GetGlbPos is
        // still running; unarmed, it would change nothing.
        FDragArmed = true;
        view->BasePoint = view->MakeLocal(base);
        view->HasBasePoint = true;
        const TSnapFlags none = 0;
        TCadPos given;
        bool accepted = false;
        try {
            accepted = view->GetGlbPos(QOC_CVCT_SEARCH_FRAME, &none, QString(), given);
        } catch (...) {
            view->HasBasePoint = false;
            bool h = false;
            // The right button is MouseUp's sign for a cancelled drag, so the entity is put back
            // before the exception goes on to the caller. An input that is not accepted takes the
            // same way below; an accepted one is left for a later MouseUp to close.
            MouseUp(TMouseButton::Right, 0, pos, h);
            throw;
        }
        if (!accepted) {
            bool h = false;
            MouseUp(TMouseButton::Right, 0, pos, h);
        }
        view->HasBasePoint = false;
    }
    if (button == TMouseButton::Right && OnEntityRightClick)
        OnEntityRightClick(this, pos, handled, e);
}

void TDrawingLayer::RestoreDragged() {
    if (!FDragBackup || FCurrentEntity == nullptr)
        return;
    TEntity* entity = FCurrentEntity;
    // The two notifications enclose the Assign, so that EntityNotify hears of the old shape and
    // the new one and refreshes the view after the second.
    entity->Notify(TEntity::enBeforeChange);
    entity->Assign(FDragBackup.get());
    entity->Notify(TEntity::enAfterChange);
}

// Ends a drag that DragTo has begun. After a press without a move there is only the armed flag to
// clear, as no change was opened.
void TDrawingLayer::MouseUp(TMouseButton button, TShiftState, const TCadPos&, bool&) {
    if (FDragging) {
        FDragging = false;
        TEntity* entity = FCurrentEntity;
        if (entity != nullptr) {
            // The change is closed before Undo, which has to find the drag as a finished step.
            entity->EndChange();
            entity->SetStateFlag(TEntity::sfEditing, false);
            if (button == TMouseButton::Right) {
                // A cancelled drag: the drawing's undo takes the change back when it keeps undo levels
                // (the drag is its last step); without them the entity gets its own copy back.
                if (FDrawing != nullptr && FDrawing->UndoLevelCount() > 0 && FDrawing->CanUndo())
                    FDrawing->Undo();
                else
                    RestoreDragged();
            }
        }
        FDragBackup.reset();
    }
    FDragArmed = false;
}

void TDrawingLayer::SelectMouse(int32_t kind, TMouseButton button, TShiftState shift, const TCadPos& pos,
                                bool&) {
    if (kind == 1) {
        DragTo(shift, pos);
        return;
    }
    if (kind == 0 && button == TMouseButton::Right) {
        // Result and point are set before the handler runs, as it gets SelectResult by reference
        // and may change it.
        SelectResult = 0;
        SelectPoint = pos;
        if (TCustomCadView* view = View())
            view->ShowCursor(false);
        if (OnSelectRightClick && !CommandList.isEmpty())
            OnSelectRightClick(this, CommandList, SelectResult);
    }
}

void TDrawingLayer::DragTo(TShiftState, const TCadPos& pos) {
    TCustomCadView* view = View();
    if (view == nullptr)
        RaiseInternalError(QStringLiteral("TDrawingLayer.DragTo: the layer is in no view"));
    if (FDragArmed && !FDragging && FCurrentEntity != nullptr) {
        // The drag opens at the first move, not at the press. The copy is taken before the editing
        // flag and BeginChange, so it holds the untouched entity. The flag then keeps the entity
        // out of HandleOSnap, which could otherwise pull it to its own geometry.
        FDragging = true;
        // The entity as it is now, to put back should the drag be cancelled.
        FDragBackup = FCurrentEntity->Clone();
        FCurrentEntity->SetStateFlag(TEntity::sfEditing, true);
        FCurrentEntity->BeginChange();
    }
    if (!FDragging || FCurrentEntity == nullptr) {
        FSkipCurrentInSnap = false;
        return;
    }
    FSkipCurrentInSnap = true;
    // A snap found by the view replaces the cursor position. The entity moves by the step since
    // the last call, not by the whole way: from (10, 5) to (12, 5) and then (15, 9) the steps are
    // (2, 0) and (3, 4), together (5, 4).
    const TCadPos p = view->SnapFound != 0 ? view->SnapPos : pos;
    const double dx = p.X - FDragReference.X;
    const double dy = p.Y - FDragReference.Y;
    if (FGripIndex < 0)
        FCurrentEntity->Move(dx, dy);
    else
        FCurrentEntity->MoveGrip(FGripIndex, TVec3{p.X, p.Y, 0}, dx, dy);
    FDragReference = p;
    if (ToolsActive) {
        if (MeasureMode)
            MeasureTool(pos);
        if (TransformMode)
            TransformTool(pos);
        if (AlignMode)
            AlignTool(pos);
    }
}

// Measures from MeasureStart to the view's snap or, without one, its cursor, not to the argument.
// The view is not tested because DragTo, the caller, has done so. With TargetLength 100, a length
// of 100.0004 is within 0.001 and gets the text for a target reached; a TargetLength of 0 turns
// that test off.
void TDrawingLayer::MeasureTool(const TCadPos& pos) {
    TCustomCadView* view = View();
    const TCadPos p = view->SnapFound != 0 ? view->SnapPos : view->MakeGlobal(view->CursorPos);
    (void)pos;
    const double length = Distance(p, MeasureStart);
    const QString head = TargetLength > 0 && std::fabs(TargetLength - length) < 0.001
                             ? QStringLiteral("Заданная длина найдена! = ")
                             : QStringLiteral("Длина = ");
    view->SetStatusText(head + FloatToStrF(length, TFloatFormat::ffFixed, 15, 3));
}

// Runs at each drag step, so it applies just the change since the last call and stores the new
// state. For kind 4 with TransformAngle 0.2 and a direction of 0.5, the set turns by 0.3 about the
// fixed base and 0.5 is kept; for kinds 5 and 6 the base follows the cursor.
void TDrawingLayer::TransformTool(const TCadPos& p) {
    const double a = GetDirectionAngle(TransformBase, p);
    const double dx = p.X - TransformBase.X;
    const double dy = p.Y - TransformBase.Y;
    for (int32_t i = 0; i < ToolSet.Count(); ++i) {
        TEntity* entity = ToolSet.GetEntity(i);
        if (TransformKind == 4)
            RotateEntity(entity, TransformBase, a - TransformAngle);
        else if (TransformKind == 5 || TransformKind == 6)
            entity->Move(dx, dy);
    }
    if (TransformKind == 4)
        TransformAngle = a;
    else if (TransformKind == 5 || TransformKind == 6)
        TransformBase = p;
}

// Slides the tool set along the boundary: the foot of the cursor on AlignBoundary becomes the new
// align point, and the set is turned so that AlignEntity's direction there runs along the
// boundary.
void TDrawingLayer::AlignTool(const TCadPos& cursor) {
    if (AlignBoundary == nullptr || AlignEntity == nullptr)
        return;
    TCadPos f1, f2;
    const int32_t n = GetEntityPerpendicular(AlignBoundary, cursor, cursor, f1, f2, false);
    if (n == 0)
        return;
    const TCadPos f = n == 2 && Distance(cursor, f2) < Distance(cursor, f1) ? f2 : f1;
    TCadPos a, b;
    if (!TangentSegmentAtPoint(f, f, cursor, a, b, 10)) {
        // The cursor is on the boundary: no direction from it.
        return;
    }
    TCadPos d1{b.X - a.X, b.Y - a.Y};
    // The direction of the aligned entity at the align point.
    TCadPos e1, e2;
    bool ok = true;
    // Each type gives two points whose difference is its direction: a line its ends, a polyline
    // its segment nearest to AlignPoint, a circle or arc its tangent there.
    if (auto* line = dynamic_cast<TDwgLine*>(AlignEntity)) {
        e1 = TCadPos{line->StartPoint().X, line->StartPoint().Y};
        e2 = TCadPos{line->EndPoint().X, line->EndPoint().Y};
    } else if (auto* poly = dynamic_cast<TDwgPolyLine*>(AlignEntity)) {
        double bulge = 0;
        ok = PolylineNearestSegment(poly, AlignPoint, e1, bulge, e2) >= 0;
    } else if (auto* circle = dynamic_cast<TDwgCircle*>(AlignEntity)) {
        ok = CircleTangentAtPoint(TCadPos{circle->Center().X, circle->Center().Y}, AlignPoint, e1, e2,
                                  circle->Radius()) != 0;
    } else if (auto* arc = dynamic_cast<TDwgArc*>(AlignEntity)) {
        ok = ArcTangentAtPoint(TCadPos{arc->Center().X, arc->Center().Y}, AlignPoint, e1, e2, arc->Radius(),
                               arc->StartAngle(), arc->EndAngle()) != 0;
    } else {
        ok = false;
    }
    if (!ok) {
        AlignPoint = f;
        return;
    }
    TCadPos d2{e2.X - e1.X, e2.Y - e1.Y};
    // The sense of the entity direction nearer the boundary direction.
    const double sum = std::hypot(d1.X + d2.X, d1.Y + d2.Y);
    const double diff = std::hypot(d1.X - d2.X, d1.Y - d2.Y);
    // The sum is the shorter one just when the directions are more than 90 degrees apart, whatever
    // their lengths. With d1 (10, 0) and d2 (-3, 1) the values are 7.07 and 13.04, so d2 becomes
    // (3, -1) and the turn is 0.32 radians instead of -2.82.
    if (sum < diff)
        d2 = TCadPos{-d2.X, -d2.Y};
    const double angle = std::atan2(d1.Y, d1.X) - std::atan2(d2.Y, d2.X);
    for (int32_t i = 0; i < ToolSet.Count(); ++i) {
        TEntity* entity = ToolSet.GetEntity(i);
        // The turn is about the old align point, so it comes before the move that takes this point
        // to f; the other way round it would swing the set off f.
        RotateEntity(entity, AlignPoint, angle);
        entity->Move(f.X - AlignPoint.X, f.Y - AlignPoint.Y);
    }
    AlignPoint = f;
}
