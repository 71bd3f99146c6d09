/*
 * Places an insert of a block in a drawing's model space, creating the target layer on demand, and
 * makes block names from new GUIDs that are checked against the block table.
 */
#include "orvicad/drawing/BlockHelpers.h"

#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgInsBlock.h"

#include <QUuid>
#include <memory>

TDwgInsBlock* InsertBlockOnLayer(TDwgBlock* block, const TVec3& point, TDrawing* drawing, double rotation,
                                 double scale, const QString& layerName) {
    if (!block || !drawing)
        return nullptr;
    TDwgLayer* layer = drawing->Layers().FindLayer(layerName);
    if (!layer)
        layer = drawing->Layers().AddLayer(layerName, 7,
                                           drawing->LineTypes().FindLineType(QStringLiteral("CONTINUOUS")));
    auto insert = std::make_unique<TDwgInsBlock>();
    insert->SetRotation(rotation);
    insert->SetBlock(block);
    insert->SetInsertPoint(point);
    insert->SetScale(scale);
    // The layer is nil here when AddLayer refused the name; AddEntity then supplies the current
    // layer.
    insert->SetLayer(layer);
    TDwgInsBlock* result = insert.get();
    if (TDwgBlock* model = drawing->ModelSpace())
        model->AddEntity(insert.release());
    else
        insert.release();
    return result;
}

QString GuidToBlockName(const QString& guidText) {
    // The brace is at 0 and the dashes at 9, 14, 19 and 24. Nine of the last twelve digits give 1
    // + 8 + 4 + 4 + 4 + 9 = 30 characters.
    return QStringLiteral("*") + guidText.mid(1, 8) + guidText.mid(10, 4) + guidText.mid(15, 4) +
           guidText.mid(20, 4) + guidText.mid(25, 9);
}

QString MakeAnonymousBlockName(const TDrawing& drawing) {
    for (;;) {
        const QString name = GuidToBlockName(QUuid::createUuid().toString().toUpper()) + QStringLiteral("F");
        if (!drawing.Blocks().FindBlock(name))
            return name;
    }
}
