// A family's sheet as the sheet tests audit it: the four views on their layers with the works quantities
// and block specification tables beside them, and the committed summary its counts are compared with.
#pragma once

#include "support/DxfTestSupport.h"
#include "support/RecordedDrawing.h"

#include "culverts/model/CulvertsCulvertVariant.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"

#include <QString>
#include <algorithm>
#include <string>

namespace familytest {

struct TSheetWithTables {
    TCadFrame LongSection{}, Plan{}, Facade{}, CrossSection{}, Works{}, Blocks{};
};

// Draws the variant's sheet into Drawing (cleared first) with text 2.5 high: the four views
// (DrawFourViewsOnLayers), right of the plan and the cross-section the works quantities table ("WORKS"),
// and under it the block specification ("BLOCKS").
inline TSheetWithTables DrawSheetWithTables(TDrawing& drawing, TCulvertVariant& v) {
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    const TFourViews views = DrawFourViewsOnLayers(drawing, maker, v);
    TSheetWithTables sheet{views.LongSection, views.Plan, views.Facade, views.CrossSection, {}, {}};
    UseLayer(drawing, maker, "WORKS");
    v.DrawWorksQuantitiesTable(maker, sheet.Works, std::max(sheet.Plan.Right, sheet.CrossSection.Right) + 10, 0);
    UseLayer(drawing, maker, "BLOCKS");
    v.DrawBlockSpecificationTable(maker, sheet.Blocks, sheet.Works.Left, sheet.Works.Bottom - 10);
    return sheet;
}

// The committed summary at Path; VELTA_UPDATE_FIXTURES=1 first rewrites it with Counts, after a deliberate
// change of the drawings.
inline std::string CommittedSummary(const QString& path, const QString& counts) {
    if (qEnvironmentVariableIntValue("VELTA_UPDATE_FIXTURES") == 1)
        dxftest::WriteBytes(path, counts.toUtf8());
    return QString::fromUtf8(dxftest::ReadBytes(path)).toStdString();
}

} // namespace familytest
