// The DWV drawing file: saving and loading the whole document, the clean-up after a load, the storage
// listeners, and the complex-line and complex-area table items with their symbology payloads.
#include "orvicad/core/CadErrors.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgShape.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/symbology/AreaFillType.h"
#include "orvicad/symbology/LineType.h"

#include <QSaveFile>
#include <cstring>
#include <unordered_set>

namespace {

int32_t Int32At(const uint8_t* bytes) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(bytes[i]) << (8 * i);
    return int32_t(value);
}

void PutInt32(uint8_t* bytes, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t((uint32_t(value) >> (8 * i)) & 0xFF);
}

// Trim's idea of blank: spaces and control characters.
bool IsBlankText(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

// What the clean-up removes from the model space after a load.
bool IsLeftOverAfterLoad(const TEntity* entity) {
    if (const auto* polyline = dynamic_cast<const TDwgPolyLine*>(entity))
        return polyline->VertexCount() < 2;
    if (const auto* text = dynamic_cast<const TDwgText*>(entity))
        return IsBlankText(text->Text());
    if (dynamic_cast<const TDwgShape*>(entity))
        return true;
    if (const auto* insert = dynamic_cast<const TDwgInsBlock*>(entity)) {
        const TDwgBlock* block = insert->InsertedBlock();
        return !block || block->Entities().Count() == 0;
    }
    return false;
}

bool IsBuiltInLineType(const TDwgLineType* lineType) {
    for (const char* name : {"CONTINUOUS", "BYLAYER", "BYBLOCK"})
        if (lineType->Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// --- complex-line and complex-area items

TDwgComplexLine::TDwgComplexLine(TDwgTable* table)
    : TDwgTableItem(table), FLineType(std::make_unique<TLineType>()) {}

TDwgComplexLine::~TDwgComplexLine() = default;

void TDwgComplexLine::LoadFromStream(TStream& stream) {
    TDwgTableItem::LoadFromStream(stream);
    FLineType->LoadFromStream(stream);
}

void TDwgComplexLine::SaveToStream(TStream& stream, int32_t version) {
    TDwgTableItem::SaveToStream(stream, version);
    FLineType->SaveToStream(stream, 1);
}

TDwgComplexArea::TDwgComplexArea(TDwgTable* table)
    : TDwgTableItem(table), FFillType(std::make_unique<TAreaFillType>()) {}

TDwgComplexArea::~TDwgComplexArea() = default;

void TDwgComplexArea::LoadFromStream(TStream& stream) {
    TDwgTableItem::LoadFromStream(stream);
    FFillType->LoadFromStream(stream);
}

void TDwgComplexArea::SaveToStream(TStream& stream, int32_t version) {
    TDwgTableItem::SaveToStream(stream, version);
    FFillType->SaveToStream(stream);
}

// --- silent removal

int32_t TEntityCollection::DeleteSilently(const std::function<bool(const TEntity*)>& drop) {
    Compact();
    std::vector<TEntity*> kept, dropped;
    kept.reserve(FEntities.size());
    for (TEntity* entity : FEntities)
        (drop(entity) ? dropped : kept).push_back(entity);
    if (dropped.empty())
        return 0;
    for (TEntity* entity : dropped) {
        // Alone in the list while it is freed: it still reaches the drawing's storage through this
        // collection, and leaving the list costs nothing.
        FEntities.assign(1, entity);
        FHoles = 0;
        entity->FCollectionIndex = 0;
        delete entity;
    }
    FEntities = std::move(kept);
    FHoles = 0;
    for (size_t i = 0; i < FEntities.size(); ++i)
        FEntities[i]->FCollectionIndex = int32_t(i);
    FByHandle.clear();
    FByHandleValid = false;
    return int32_t(dropped.size());
}

// --- the DWV file

void TDrawing::SaveToStream(TStream& stream) {
    SaveToStream(stream, 0);
}

void TDrawing::SaveToStream(TStream& stream, int32_t version) {
    // The undo history is reset; the number of levels stays.
    const int32_t levels = UndoLevelCount();
    SetUndoLevels(0);
    SetUndoLevels(levels);

    const int32_t fileVersion = version == 0 ? CurrentVersion : version;
    uint8_t header[DwvHeaderSize] = {};
    PutInt32(header, DwvMagic);
    PutInt32(header + 4, fileVersion);
    PutInt32(header + 8, FScaleDenominator);
    stream.WriteBuffer(header, sizeof header);
    WriteInt32(stream, FLastHandle);
    FLineTypes->SaveToStream(stream, version);
    FStyles->SaveToStream(stream, version);
    FLayers->SaveToStream(stream, version);
    FBlocks->SaveToStream(stream, version);
    if (fileVersion > 6)
        FSmtStorage->SaveToStream(stream);
    if (fileVersion > 7) {
        FComplexLines->SaveToStream(stream, version);
        FComplexAreas->SaveToStream(stream, version);
    }
    Notify(dnSaved);
}

void TDrawing::ReadDwv(TStream& stream) {
    uint8_t header[DwvHeaderSize];
    stream.ReadBuffer(header, sizeof header);
    if (Int32At(header) != DwvMagic)
        throw ECadError(orvicadmsg::NotDrwFile());
    const int32_t version = Int32At(header + 4);
    if (version > CurrentVersion)
        throw ECadError(orvicadmsg::InvalidDataFileVersion());
    SetScaleDenominator(Int32At(header + 8));
    FReadVersion = version;
    FLastHandle = ReadInt32(stream);

    FLineTypes->LoadFromStream(stream);
    FStyles->LoadFromStream(stream);
    FLayers->LoadFromStream(stream);
    FBlocks->LoadFromStream(stream);
    FBlocks->ResolveInserts();

    FCurrentColor = clByLayer;
    FCurrentLayer = FLayers->FindLayer(QStringLiteral("0"));
    FCurrentLineType = FLineTypes->FindLineType(QStringLiteral("BYLAYER"));
    FCurrentStyle = FStyles->FindStyle(QStringLiteral("STANDARD"));

    if (version > 6)
        FSmtStorage->LoadFromStream(stream);
    if (version > 7) {
        FComplexLines->LoadFromStream(stream);
        FComplexAreas->LoadFromStream(stream);
    }
    if (!FCurrentStyle) {
        auto* style = static_cast<TDwgStyle*>(FStyles->Add());
        style->SetName(QStringLiteral("STANDARD"));
        style->SetFontName(QStringLiteral("Txt"));
        FCurrentStyle = style;
    }
    // A handle counter that is negative or near the end of the int32 range (a damaged file) would run
    // past it with the next entities: the entities are numbered afresh from 1 in block order and the
    // counter continues after them.
    if (FLastHandle < 0 || FLastHandle > MaxLoadedLastHandle) {
        int32_t handle = 0;
        for (int32_t b = 0; b < FBlocks->Count(); ++b) {
            const TEntityCollection& entities = FBlocks->GetBlock(b)->Entities();
            for (int32_t i = 0; i < entities.Count(); ++i)
                entities.GetEntity(i)->SetHandle(++handle);
        }
        FLastHandle = handle;
    }
}

void TDrawing::SwapDocument(TDrawing& other) {
    std::swap(FLastHandle, other.FLastHandle);
    FSmtStorage.swap(other.FSmtStorage);
    FStyles.swap(other.FStyles);
    FLineTypes.swap(other.FLineTypes);
    FBlocks.swap(other.FBlocks);
    FLayers.swap(other.FLayers);
    FComplexLines.swap(other.FComplexLines);
    FComplexAreas.swap(other.FComplexAreas);
    std::swap(FCurrentColor, other.FCurrentColor);
    std::swap(FCurrentLayer, other.FCurrentLayer);
    std::swap(FCurrentLineType, other.FCurrentLineType);
    std::swap(FCurrentStyle, other.FCurrentStyle);
    std::swap(FReadVersion, other.FReadVersion);
    std::swap(FScaleDenominator, other.FScaleDenominator);
    for (TDrawing* drawing : {this, &other})
        for (TDwgTable* table : std::initializer_list<TDwgTable*>{
                 drawing->FStyles.get(), drawing->FLineTypes.get(), drawing->FBlocks.get(),
                 drawing->FLayers.get(), drawing->FComplexLines.get(), drawing->FComplexAreas.get()})
            table->FDrawing = drawing;
}

void TDrawing::LoadFromStream(TStream& stream) {
    auto fresh = std::make_unique<TDrawing>();
    // The new document's entities build their semantic handlers on this drawing's services, which stay
    // with this drawing.
    fresh->FSmtServices.swap(FSmtServices);
    try {
        fresh->ReadDwv(stream);
    } catch (...) {
        fresh->FSmtServices.swap(FSmtServices);
        throw;
    }
    fresh->FSmtServices.swap(FSmtServices);

    // Taken over: the undo steps refer to the document being replaced, which leaves with Fresh.
    DropUndoSteps();
    SwapDocument(*fresh);
    fresh.reset();

    NotifyStorageListeners();
    CleanUpAfterLoad();
    ClearUndo();
    Notify(dnLoaded);
}

void TDrawing::CleanUpAfterLoad() {
    // Layers and line types that are neither current, nor built in, nor used go, from the last to the
    // first, with the notices DeleteLayer and DeleteLineType give; the entities are looked at once.
    std::unordered_set<const TDwgLayer*> usedLayers;
    std::unordered_set<const TDwgLineType*> usedLineTypes;
    for (int32_t b = 0; b < FBlocks->Count(); ++b) {
        const TEntityCollection& entities = FBlocks->GetBlock(b)->Entities();
        for (int32_t i = 0; i < entities.Count(); ++i) {
            usedLayers.insert(entities.GetEntity(i)->Layer());
            usedLineTypes.insert(entities.GetEntity(i)->LineType());
        }
    }
    for (int32_t i = FLayers->Count() - 1; i >= 0; --i) {
        TDwgLayer* layer = FLayers->GetLayer(i);
        if (layer == FCurrentLayer || layer->Name() == QLatin1String("0") || usedLayers.count(layer))
            continue;
        delete layer;
        ClearUndo();
        Notify(dnLayerDeleted);
        Modified();
    }
    for (int32_t i = 0; i < FLayers->Count(); ++i)
        usedLineTypes.insert(FLayers->GetLayer(i)->LineType());
    for (int32_t i = FLineTypes->Count() - 1; i >= 0; --i) {
        TDwgLineType* lineType = FLineTypes->GetLineType(i);
        if (lineType == FCurrentLineType || IsBuiltInLineType(lineType) || usedLineTypes.count(lineType))
            continue;
        delete lineType;
        ClearUndo();
        Notify(dnLineTypeDeleted);
        Modified();
    }
    if (TDwgBlock* model = ModelSpace())
        model->Entities().DeleteSilently(IsLeftOverAfterLoad);
}

void TDrawing::NotifyStorageListeners() {
    // A copy: a listener may change the list.
    const auto listeners = FStorageListeners;
    for (const auto& listener : listeners)
        if (listener)
            listener->StorageLoaded(*FSmtStorage);
}

void TDrawing::LoadFromFile(const QString& fileName) {
    TFileStream stream(fileName, TFileStream::fmOpenRead);
    LoadFromStream(stream);
}

void TDrawing::SaveToFile(const QString& fileName) {
    TMemoryStream bytes;
    SaveToStream(bytes, 0);
    QSaveFile file(fileName);
    // Never write into the target itself: a failed save must leave the previous file as it was.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw EFOpenError(orvicadmsg::CannotCreateFile(fileName, file.errorString()));
    if (file.write(bytes.Data()) != bytes.Data().size() || !file.commit())
        throw EWriteError();
}
