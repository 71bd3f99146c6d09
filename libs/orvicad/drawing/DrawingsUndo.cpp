// The drawing's undo ring: steps recorded between the outermost BeginUndoGroup and EndUndoGroup, and
// Undo, which plays the last step back.
#include "orvicad/drawing/Drawings.h"

#include <algorithm>

void TDrawing::SetUndoLevels(int32_t levels) {
    ClearUndo();
    levels = std::clamp(levels, 0, MaxUndoLevels);
    FUndoLevels.clear();
    for (int32_t i = 0; i < levels; ++i)
        FUndoLevels.push_back(std::make_unique<TUndoSequence>());
    // A new ring starts at its beginning.
    FUndoPosition = 0;
}

void TDrawing::ClearUndo(bool keep) {
    if (!keep)
        FUndoAvailable = 0;
}

void TDrawing::DropUndoSteps() {
    for (auto& step : FUndoLevels)
        step->Clear();
    FUndoAvailable = 0;
    FUndoPosition = 0;
}

void TDrawing::BeginUndoGroup() {
    if (FUndoNesting == 0) {
        Notify(dnUndoGroupBegins);
        if (!FUndoLevels.empty()) {
            if (FUndoPosition >= UndoLevelCount())
                FUndoPosition = 0;
            FUndoLevels[size_t(FUndoPosition)]->Clear();
        }
    }
    ++FUndoNesting;
}

void TDrawing::EndUndoGroup() {
    if (FUndoNesting <= 0)
        return;
    if (--FUndoNesting == 0) {
        if (!FUndoLevels.empty()) {
            ++FUndoPosition;
            if (FUndoAvailable < UndoLevelCount())
                ++FUndoAvailable;
        }
        Notify(dnUndoGroupEnds);
    }
}

void TDrawing::RecordUndo(int32_t kind, TEntityCollection* collection, TEntity* entity) {
    std::unique_ptr<TEntity> held;
    if (kind == 1 || kind == 2) {
        // The entity has already left its collection; through its own storage link it still deletes
        // its semantic object from this drawing's storage as it is freed.
        entity->SetOwnSmtStorage(FSmtStorage.get());
        held.reset(entity);
    }
    // Changes made while a step is played back are not recorded.
    if (FUndoLevels.empty() || FUndoing)
        return;
    BeginUndoGroup();
    TUndoSequence::TRecord record;
    record.Kind = uint8_t(kind);
    record.Collection = collection;
    record.Handle = entity->Handle();
    record.Entity = std::move(held);
    FUndoLevels[size_t(FUndoPosition)]->Add(std::move(record));
    EndUndoGroup();
}

void TDrawing::Undo() {
    if (!CanUndo() || FUndoLevels.empty())
        return;
    --FUndoPosition;
    if (FUndoPosition < 0)
        FUndoPosition = UndoLevelCount() - 1;
    Notify(dnUndoGroupBegins);
    FUndoing = true;
    TUndoSequence& step = *FUndoLevels[size_t(FUndoPosition)];
    try {
        for (int32_t i = step.Count() - 1; i >= 0; --i) {
            TUndoSequence::TRecord& record = step.Record(i);
            switch (record.Kind) {
            case 0:
                // The added entity is looked up in every block; one that is gone already is skipped.
                if (TEntity* added = FBlocks->FindEntityByHandle(record.Handle)) {
                    added->Collection()->Remove(added);
                    delete added;
                }
                break;
            case 1:
                if (record.Entity && record.Collection)
                    record.Collection->Insert(record.Entity.release());
                break;
            case 2:
                if (TEntity* changed =
                        record.Entity ? FBlocks->FindEntityByHandle(record.Entity->Handle()) : nullptr) {
                    NotifyEntity(changed, TEntity::enBeforeChange);
                    changed->Assign(record.Entity.get());
                    changed->RebuildHandlers();
                    NotifyEntity(changed, TEntity::enAfterChange);
                }
                break;
            default:
                break;
            }
        }
    } catch (...) {
        FUndoing = false;
        step.Clear();
        --FUndoAvailable;
        throw;
    }
    FUndoing = false;
    step.Clear();
    --FUndoAvailable;
    Modified();
    Notify(dnUndoGroupEnds);
    if (FUndoPosition == 0)
        FUndoPosition = UndoLevelCount();
}
