/*
 * Places a block at a point with one scale and one rotation, combined in FMatrix. Painting pushes
 * that matrix on the pen and paints the block's entities, and the extents are the block's frame
 * sent through the same matrix. Changes to the placement therefore have to be followed by
 * UpdateMatrix, and the frame counts as measured only while FExtentsValid is set. After loading,
 * the insert knows its block only by index until ResolveBlockIndex supplies the pointer.
 */
#include "orvicad/drawing/DwgInsBlock.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/drawing/DwgEntityUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

using namespace dwgentity;

namespace {
// Changes smaller than this in rotation, scale or insert point are ignored by the setters and open
// no change.
constexpr double Tolerance = 1e-7;

// The blocks found without extents while the outermost insert is measured (NestedMeasures above 0). A block
// that has extents keeps them (ExtentsValid) and is measured once; one without was measured again for each
// insert of it, so that blocks inserting each other many times over were measured once for every path
// through them. Within one measurement nothing changes, so such a block is measured once in it. Each thread
// keeps its own.
thread_local int32_t NestedMeasures = 0;

std::unordered_set<const TDwgBlock*>& MeasuredWithoutExtents() {
    thread_local std::unordered_set<const TDwgBlock*> blocks;
    return blocks;
}

// Counts how deep the measuring is nested. Only the outermost instance empties the set, and the
// destructor lowers the count even when measuring throws.
struct TNestedMeasure {
    TNestedMeasure() {
        if (NestedMeasures++ == 0)
            MeasuredWithoutExtents().clear();
    }
    ~TNestedMeasure() { --NestedMeasures; }
    TNestedMeasure(const TNestedMeasure&) = delete;
    TNestedMeasure& operator=(const TNestedMeasure&) = delete;
};

bool Near(double a, double b) {
    return std::fabs(a - b) < Tolerance;
}
} // namespace

TDwgInsBlock::TDwgInsBlock() : FMatrix(IdentityMatrix()) {}

void TDwgInsBlock::UpdateMatrix() {
    const std::array<TMatrix4, 3> parts = {
        TranslationMatrix(FInsertPoint.X, FInsertPoint.Y, FInsertPoint.Z),
        ScaleMatrix(FScale, FScale, FScale),
        RotationMatrixZ(std::sin(FRotation), std::cos(FRotation)),
    };
    FMatrix = ComposeMatrices(parts);
}

void TDwgInsBlock::SetRotation(double radians) {
    if (Near(radians, FRotation))
        return;
    BeginChange();
    FRotation = radians;
    UpdateMatrix();
    FExtentsValid = 0;
    EndChange();
}

void TDwgInsBlock::SetScale(double scale) {
    if (Near(scale, FScale))
        return;
    BeginChange();
    FScale = scale;
    UpdateMatrix();
    FExtentsValid = 0;
    EndChange();
}

void TDwgInsBlock::SetInsertPoint(const TVec3& p) {
    if (Near(p.X, FInsertPoint.X) && Near(p.Y, FInsertPoint.Y) && Near(p.Z, FInsertPoint.Z))
        return;
    BeginChange();
    FInsertPoint = p;
    UpdateMatrix();
    FExtentsValid = 0;
    EndChange();
}

// The check comes before BeginChange, so a refused block leaves the insert as it was. It needs the
// block that holds this insert, and is passed over when there is none.
void TDwgInsBlock::SetBlock(TDwgBlock* block) {
    if (block == FBlock)
        return;
    // Painting and measuring would never end for a block that inserts itself.
    if (block && Collection() && Collection()->Block() && block->Contains(Collection()->Block()))
        throw ECadError(orvicadmsg::BlockInsertsItself());
    BeginChange();
    FBlock = block;
    UpdateMatrix();
    FExtentsValid = 0;
    EndChange();
}

void TDwgInsBlock::UpdateExtents() {
    if (!FBlock || FBlock->Entities().Count() == 0)
        return;
    // At depth 0 the set may still hold blocks from an earlier measurement, so it is consulted
    // only inside a running one.
    if (!FBlock->ExtentsValid() && (NestedMeasures == 0 || !MeasuredWithoutExtents().contains(FBlock))) {
        const TNestedMeasure nested;
        FBlock->UpdateExtents();
        if (!FBlock->ExtentsValid())
            MeasuredWithoutExtents().insert(FBlock);
    }
    if (!FBlock->ExtentsValid())
        return;
    FExtentsValid = 1;
    SetExtents(TransformFrame(FBlock->Extents(), FMatrix));
}

bool TDwgInsBlock::HasExtents() const {
    // Measured by RefreshExtents only when the block had extents.
    return FBlock && FExtentsValid != 0 && TEntity::HasExtents();
}

// Does nothing while the flag is set; after a change of geometry, clear the flag or call
// UpdateExtents directly.
void TDwgInsBlock::RefreshExtents() {
    if (!FExtentsValid)
        UpdateExtents();
}

void TDwgInsBlock::Assign(const TEntity* source) {
    TEntity::Assign(source);
    if (const auto* insert = dynamic_cast<const TDwgInsBlock*>(source)) {
        FInsertPoint = insert->FInsertPoint;
        FBlock = insert->FBlock;
        FBlockIndex = insert->FBlockIndex;
        FRotation = insert->FRotation;
        FScale = insert->FScale;
        // Copied into another drawing, the insert places that drawing's block of the same name.
        if (FBlock && InDrawing() && FBlock->Table() != &GetDrawing()->Blocks()) {
            TDwgBlock* own = GetDrawing()->Blocks().FindBlock(FBlock->Name());
            // Without a block of that name, or when it contains the block this insert sits in, the
            // insert is left without a block. SetBlock throws in the second case.
            FBlock = own && !own->Contains(Collection()->Block()) ? own : nullptr;
        } else if (FBlock && InDrawing() && FBlock->Contains(Collection()->Block())) {
            // Nor does a copy within the drawing place a block into itself.
            FBlock = nullptr;
        }
        UpdateMatrix();
        SetExtents(insert->Extents());
        // The copied frame is provisional: with the flag at 0, HasExtents answers false until the
        // insert is measured with its own block.
        FExtentsValid = 0;
    }
}

int32_t TDwgInsBlock::GetGripCount() const {
    return GripCountWithHandlers(*this, 1);
}

// When default grips are not allowed Own is 0, so index 0 already means the handlers' first grip;
// otherwise that is index 1.
TVec3 TDwgInsBlock::GetGripPoint(int32_t index) const {
    const int32_t own = OwnGripCount(*this, 1);
    if (index < own)
        return FInsertPoint;
    return HandlerGrip(*this, index - own);
}

// Unlike MoveOwnOrHandlerGrip, this runs the handlers inside the change bracket as well. The
// matrix is rebuilt on both ways out, so it matches the placement fields even after an exception.
void TDwgInsBlock::MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) {
    if (dx == 0 && dy == 0)
        return;
    const int32_t own = OwnGripCount(*this, 1);
    BeginChange();
    try {
        if (index < own) {
            FInsertPoint.X += dx;
            FInsertPoint.Y += dy;
            // A pure shift keeps the frame's size, so it is moved along instead of measured again.
            TCadFrame e = Extents();
            e.Left += dx;
            e.Right += dx;
            e.Bottom += dy;
            e.Top += dy;
            SetExtents(e);
            UpdateMatrix();
            Regenerate();
        } else {
            Handlers().MoveGrip(index - own, Pos2(pos), dx, dy);
        }
    } catch (...) {
        UpdateMatrix();
        EndChange();
        throw;
    }
    UpdateMatrix();
    EndChange();
}

void TDwgInsBlock::Draw(const TPaint& paint) {
    if (!FBlock)
        return;
    TCadPen* pen = paint.Pen;
    TPaint inner = paint;
    // Scales multiply through nested inserts: one of scale 3 inside one of scale 2 paints its
    // entities with 6 times the outer scale.
    inner.Scale = FScale * paint.Scale;
    inner.InBlock = 1;
    // The colour is resolved here for this insert and handed down as the block colour for the
    // entities inside.
    inner.BlockColor = EntityColor(this, paint.BlockColor);
    pen->PushMatrix();
    try {
        pen->MultMatrix(FMatrix);
        const TEntityCollection& entities = FBlock->Entities();
        for (int32_t i = 0; i < entities.Count(); ++i) {
            pen->BeginDraw();
            entities.GetEntity(i)->Paint(inner);
            pen->EndDraw();
        }
    } catch (...) {
        // The pen's matrix stack must be balanced even when an entity throws, or later drawing
        // would use this insert's matrix.
        pen->PopMatrix();
        throw;
    }
    pen->PopMatrix();
}

void TDwgInsBlock::Paint(const TPaint& paint) {
    if (!HasStateFlag(sfLayerVisible))
        return;
    // The size and clip tests below read the frame, so it is measured first.
    if (!FExtentsValid)
        UpdateExtents();
    TCadPen* pen = paint.Pen;
    if (Handlers().AllowDefaultPaint()) {
        if (paint.Mode == 1) {
            const TCadFrame e = Extents();
            const double c = std::max(e.Right - e.Left, e.Top - e.Bottom) * paint.Scale;
            if (c == 0)
                return;
            // An insert of at most 3 pixels is painted as a single dot. With 2 pixels per unit,
            // scale 1 and a longer side of 1.2, C is 1.2 against a limit of 1.5, and the dot is 2
            // pixels wide.
            if (c <= 3 / paint.PixelsPerUnit && FBlock && FBlock->Entities().Count() > 0) {
                const TCadPos centre{(e.Left + e.Right) / 2, (e.Bottom + e.Top) / 2};
                TVec3 model;
                // The frame is in the coordinates of whatever holds the insert, while ClipFrame is
                // in model coordinates, so the centre is transformed before the test.
                pen->ModelTransform(centre.X, centre.Y, 0, model);
                if (PointInFrame(Pos2(model), paint.ClipFrame)) {
                    // The block's first entity sets up the pen for the dot, which is why an empty
                    // block must not get here.
                    FBlock->Entities().GetEntity(0)->SetupPen(pen, paint.Kind, paint.BlockColor);
                    pen->SetWidth(std::max(PixelWidth(c * paint.PixelsPerUnit), 1));
                    pen->BeginDraw();
                    pen->PlotPoint(centre);
                    pen->EndDraw();
                    pen->SetWidth(1);
                    pen->BeginDraw();
                    pen->EndDraw();
                }
            } else if (FramesIntersect(TransformFrame(e, pen->ModelMatrix()), paint.ClipFrame)) {
                Draw(paint);
            }
        } else {
            // Other modes draw without the size and clip tests.
            Draw(paint);
        }
    }
    Handlers().Paint(pen, paint.Mode, paint.PixelsPerUnit, paint.ClipFrame, paint.Kind);
}

// Reads turn and scale from the image of a step of 100 along X. If it becomes 200 long and points
// up, the rotation gains pi/2 and the scale doubles.
void TDwgInsBlock::TransformGeometry(const TMatrix4& matrix) {
    const TVec3 p = FInsertPoint;
    const TVec3 q{p.X + 100, p.Y, p.Z};
    const TVec3 p1 = TransformVec3(p, matrix);
    const TVec3 q1 = TransformVec3(q, matrix);
    FRotation += std::atan2(q1.Y - p1.Y, q1.X - p1.X) - std::atan2(q.Y - p.Y, q.X - p.X);
    FScale = FScale * Distance(Pos2(p1), Pos2(q1)) / 100;
    FInsertPoint = p1;
    UpdateMatrix();
    // Called directly, since RefreshExtents would keep the old frame while the flag is set.
    UpdateExtents();
}

void TDwgInsBlock::AddInsertionPoints(TPointList& points) {
    points.AddPoint(FInsertPoint);
}

void TDwgInsBlock::ResolveBlockIndex(const TDwgBlockTable& blocks) {
    FBlock = blocks.InsertableBlock(FBlockIndex);
    FExtentsValid = 0;
}

void TDwgInsBlock::LoadFromStream(TStream& stream) {
    TEntity::LoadFromStream(stream);
    FInsertPoint = ReadPoint3(stream);
    // Until the index is resolved there is no block, and Draw and UpdateExtents return at once.
    FBlock = nullptr;
    FBlockIndex = ReadInt32(stream);
    FRotation = ReadDouble(stream);
    FScale = ReadDouble(stream);
    UpdateMatrix();
    FExtentsValid = 0;
}

void TDwgInsBlock::SaveToStream(TStream& stream, int32_t version) {
    TEntity::SaveToStream(stream, version);
    WritePoint3(stream, FInsertPoint);
    // An insert whose index is not yet resolved writes back the index it was loaded with.
    WriteInt32(stream, FBlock ? FBlock->GetIndex() : FBlockIndex);
    WriteDouble(stream, FRotation);
    WriteDouble(stream, FScale);
}
