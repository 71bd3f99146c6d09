// The DXF side of the drawing model: the tables, the entity header, blocks and the drawing's export.
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DxfFiles.h"

#include "qfc/QfcConsts.h"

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

void TDwgLineTypeTable::ExportDxf(TDxfWriter& writer) const {
    // The table declares the entries it holds: the by-layer and by-block line types are not written.
    int32_t written = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const int32_t kind = GetLineType(i)->Kind();
        if (kind == TDwgLineType::ltPattern || kind == TDwgLineType::ltContinuous)
            ++written;
    }
    writer.BeginTable(QStringLiteral("LTYPE"), written);
    for (int32_t i = 0; i < Count(); ++i) {
        const TDwgLineType* lineType = GetLineType(i);
        if (lineType->Kind() == TDwgLineType::ltPattern || lineType->Kind() == TDwgLineType::ltContinuous)
            writer.WriteLineType(lineType->Name(), lineType->Description(), lineType->Pattern());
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
        writer.WriteString(2, style->GetCaption());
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
        const QString lineType = layer->LineType() ? layer->LineType()->Name() : QStringLiteral("CONTINUOUS");
        writer.WriteLayer(SpacesToUnderscores(layer->Name()), lineType, color, flags);
    }
    writer.EndTable();
}

void TEntity::WriteDxf(TDxfWriter&) {
    throw EAbstractError();
}

void TEntity::WriteDxfHeader(TDxfWriter& writer, const QString& entityName) const {
    writer.WriteString(0, entityName);
    writer.WriteString(8, LayerDxfName());
    if (FLineType && !SameName(FLineType->Name(), QStringLiteral("BYLAYER")))
        writer.WriteString(6, FLineType->Name());
    if (FColor != clByLayer)
        writer.WriteInt(62, FColor);
}

QString TEntity::LayerDxfName() const {
    return FLayer ? SpacesToUnderscores(FLayer->Name()) : QStringLiteral("0");
}

void TEntityCollection::ExportDxf(TDxfWriter& writer) const {
    Compact();
    for (TEntity* entity : FEntities)
        entity->WriteDxf(writer);
}

void TDwgBlockTable::ExportBlocksDxf(TDxfWriter& writer) const {
    for (int32_t i = 0; i < Count(); ++i) {
        const TDwgBlock* block = GetBlock(i);
        if (IsModelSpace(block))
            continue;
        writer.BeginBlock(DxfName(block->GetCaption()));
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
