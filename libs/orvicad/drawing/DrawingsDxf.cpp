// The DXF side of the drawing model: the tables, the entity header, blocks and the drawing's export.
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DxfFiles.h"

#include "qfc/Exception.h"
#include "qfc/QfcConsts.h"

#include <cstdint>
#include <numbers>

namespace {

constexpr double RadToDeg = 180.0 / std::numbers::pi;

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsModelSpace(const TDwgBlock* block) {
    return SameName(block->GetCaption(), ModelSpaceName());
}

} // namespace

namespace {

// The kinds of names TDxfNames keeps apart.
constexpr int32_t dxfLineTypeNames = 0;
constexpr int32_t dxfStyleNames = 1;
constexpr int32_t dxfLayerNames = 2;
constexpr int32_t dxfBlockNames = 3;

bool WrittenToLTypeTable(const TDwgLineType* lineType) {
    // Every line type a layer or an entity may name is in the table, except the reserved by-layer and
    // by-block ones that DXF readers know without an entry.
    return lineType->Kind() != TDwgLineType::ltByLayer && lineType->Kind() != TDwgLineType::ltByBlock;
}

} // namespace

void TDwgLineTypeTable::ExportDxf(TDxfWriter& writer) const {
    // The table declares the entries it holds: the by-layer and by-block line types are not written.
    int32_t written = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (WrittenToLTypeTable(GetLineType(i)))
            ++written;
    writer.BeginTable(QStringLiteral("LTYPE"), written);
    for (int32_t i = 0; i < Count(); ++i) {
        const TDwgLineType* lineType = GetLineType(i);
        if (WrittenToLTypeTable(lineType))
            writer.WriteLineType(writer.Names().Get(lineType, lineType->Name()), lineType->Description(),
                                 lineType->Pattern());
    }
    writer.EndTable();
}

void TDwgStyleTable::ExportDxf(TDxfWriter& writer) const {
    if (Count() == 0)
        return;
    writer.BeginTable(QStringLiteral("STYLE"), Count());
    for (int32_t i = 0; i < Count(); ++i) {
        const TDwgStyle* style = GetStyle(i);
        writer.WriteString(0, QStringLiteral("STYLE"));
        writer.WriteString(2, writer.Names().Get(style, style->GetCaption()));
        writer.WriteInt(70, 0);
        writer.WriteFloat(40, style->Height());
        writer.WriteFloat(41, style->WidthFactor());
        writer.WriteFloat(50, style->ObliqueAngle() * RadToDeg);
        writer.WriteInt(71, 0);
        writer.WriteFloat(42, 1.0);
        writer.WriteString(3, style->ResolvedFontName());
        writer.WriteString(4, QString());
    }
    writer.EndTable();
}

void TDwgLayerTable::ExportDxf(TDxfWriter& writer) const {
    writer.BeginTable(QStringLiteral("LAYER"), Count());
    for (int32_t i = 0; i < Count(); ++i) {
        const TDwgLayer* layer = GetLayer(i);
        const int32_t flags = layer->HasFlag(TDwgLayer::lfEditable) ? 0 : 4;
        const int32_t color = layer->HasFlag(TDwgLayer::lfVisible) ? layer->Color() : -layer->Color();
        const TDwgLineType* type = layer->LineType();
        const QString lineType = type ? writer.Names().Get(type, type->Name()) : QStringLiteral("CONTINUOUS");
        writer.WriteLayer(writer.Names().Get(layer, SpacesToUnderscores(layer->Name())), lineType, color,
                          flags);
    }
    writer.EndTable();
}

void TEntity::WriteDxf(TDxfWriter&) {
    throw EAbstractError();
}

void TEntity::WriteDxfHeader(TDxfWriter& writer, const QString& entityName) const {
    writer.WriteString(0, entityName);
    if (const QString* layer = FLayer ? writer.Names().Find(FLayer) : nullptr)
        writer.WriteString(8, *layer);
    else
        writer.WriteString(8, LayerDxfName(writer));
    if (FLineType && FLineType->Kind() != TDwgLineType::ltByLayer &&
        !SameName(FLineType->Name(), QStringLiteral("BYLAYER")))
        writer.WriteString(6, writer.Names().Get(FLineType, FLineType->Name()));
    if (FColor != clByLayer)
        writer.WriteInt(62, FColor);
}

QString TEntity::LayerDxfName(const TDxfWriter& writer) const {
    if (!FLayer)
        return QStringLiteral("0");
    // The export registers every layer first; the fallback is made only for one it did not.
    if (const QString* name = writer.Names().Find(FLayer))
        return *name;
    return SpacesToUnderscores(FLayer->Name());
}

namespace {

// Asks for the first bytes of Entity (its class and the fields of the common header) to be loaded.
void PrefetchEntity(const TEntity* entity) {
    const char* const p = reinterpret_cast<const char*>(entity);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + 128);
}

// The entities lie apart in memory, and some of them hold their data in further objects (a polyline's
// vertices): while entity I of Count is read or written, the one Ahead x 3 places on is asked for, the
// objects of the one Ahead x 2 places on (its own bytes asked for earlier), and what those hold for
// the one Ahead places on.
void PrefetchAhead(TEntity* const* entities, int64_t i, int64_t count, int64_t ahead) {
    if (i + 3 * ahead < count)
        PrefetchEntity(entities[i + 3 * ahead]);
    if (i + 2 * ahead < count)
        entities[i + 2 * ahead]->PrefetchDxf(0);
    if (i + ahead < count)
        entities[i + ahead]->PrefetchDxf(1);
}

// The distance for writing, where each entity takes a while.
constexpr int64_t WriteAhead = 2;

// One entity; one that cannot be written is left out with a warning.
void WriteEntityDxf(TDxfWriter& writer, TEntity* entity) {
    // An entity with a coordinate that is not a finite number has no DXF form: it alone is left out.
    writer.BeginItem();
    try {
        entity->WriteDxf(writer);
        writer.EndItem();
    } catch (const EConvertError&) {
        writer.CancelItem();
        writer.Warn(QStringLiteral("Примитив %1 не записан в DXF: его координаты не являются числами")
                        .arg(entity->Handle()));
    }
}

// The entities First..Last - 1 in order.
void WriteEntitiesDxf(TDxfWriter& writer, TEntity* const* first, TEntity* const* last) {
    const int64_t count = last - first;
    for (int64_t i = 0; i < count; ++i) {
        PrefetchAhead(first, i, count, WriteAhead);
        WriteEntityDxf(writer, first[i]);
    }
}

} // namespace

void TEntityCollection::ExportDxf(TDxfWriter& writer) const {
    Compact();
    TEntity* const* const entities = FEntities.data();
    const int64_t count = int64_t(FEntities.size());
    int32_t threads = writer.PartThreads(count);
    // Every entity readies what it shares with others here, on the calling thread, before any of them
    // is written on another one.
    for (int64_t i = 0; threads > 1 && i < count; ++i)
        if (!entities[i]->ReadyForDxfThread())
            threads = 1;
    if (threads <= 1) {
        WriteEntitiesDxf(writer, entities, entities + count);
        return;
    }
    writer.WriteParts(count, threads, [entities](TDxfWriter& part, int64_t first, int64_t last) {
        WriteEntitiesDxf(part, entities + first, entities + last);
    });
}

void TDwgBlockTable::ExportBlocksDxf(TDxfWriter& writer) const {
    for (int32_t i = 0; i < Count(); ++i) {
        const TDwgBlock* block = GetBlock(i);
        if (IsModelSpace(block))
            continue;
        writer.BeginBlock(writer.Names().Get(block, DxfName(block->GetCaption())));
        block->Entities().ExportDxf(writer);
        writer.EndBlock();
    }
}

void TDwgBlockTable::ExportEntitiesDxf(TDxfWriter& writer) const {
    for (int32_t i = 0; i < Count(); ++i) {
        const TDwgBlock* block = GetBlock(i);
        if (IsModelSpace(block)) {
            block->Entities().ExportDxf(writer);
            return;
        }
    }
}

void TDrawing::ExportDxf(const QString& fileName) {
    TDxfWriter writer(fileName);
    writer.SetDecimals(12);

    writer.BeginSection(QStringLiteral("HEADER"));
    writer.WriteString(9, QStringLiteral("$ACADVER"));
    writer.WriteString(1, QStringLiteral("AC1009"));
    // Text is written in code page 1251; without this a reader would take it as its own default.
    writer.WriteString(9, QStringLiteral("$DWGCODEPAGE"));
    writer.WriteString(3, QStringLiteral("ANSI_1251"));
    writer.EndSection();

    // Every item gets its DXF name first, unique within its kind: two items whose names map to the same
    // DXF form would otherwise become one entry (or a duplicate that readers refuse).
    TDxfNames& names = writer.Names();
    for (int32_t i = 0; i < FLineTypes->Count(); ++i) {
        const TDwgLineType* lineType = FLineTypes->GetLineType(i);
        names.Add(dxfLineTypeNames, lineType, lineType->Name());
    }
    for (int32_t i = 0; i < FStyles->Count(); ++i) {
        const TDwgStyle* style = FStyles->GetStyle(i);
        names.Add(dxfStyleNames, style, style->GetCaption());
    }
    for (int32_t i = 0; i < FLayers->Count(); ++i) {
        const TDwgLayer* layer = FLayers->GetLayer(i);
        names.Add(dxfLayerNames, layer, SpacesToUnderscores(layer->Name()));
    }
    for (int32_t i = 0; i < FBlocks->Count(); ++i) {
        const TDwgBlock* block = FBlocks->GetBlock(i);
        names.Add(dxfBlockNames, block, DxfName(block->GetCaption()));
    }

    writer.BeginSection(QStringLiteral("TABLES"));
    FLineTypes->ExportDxf(writer);
    FStyles->ExportDxf(writer);
    FLayers->ExportDxf(writer);
    writer.EndSection();

    writer.BeginSection(QStringLiteral("BLOCKS"));
    FBlocks->ExportBlocksDxf(writer);
    writer.EndSection();

    writer.BeginSection(QStringLiteral("ENTITIES"));
    FBlocks->ExportEntitiesDxf(writer);
    writer.EndSection();

    writer.Close();
}
