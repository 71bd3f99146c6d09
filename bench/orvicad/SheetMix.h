// The sheet-like drawing the drawing benchmarks share: lines, circles, arcs, rectangles, bulged
// polylines and texts in rows of a thousand.
#pragma once

#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"

#include <memory>

namespace bench {

// A sheet-like mix: lines, circles, arcs, rectangles, bulged polylines and texts, in rows.
inline void FillSheetMix(TDrawing& drawing, int count) {
    TDwgMaker maker(&drawing);
    maker.TextHeight = 0.35;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 1000) * 1.25;
        const double y = (i / 1000) * 2.5;
        switch (i % 7) {
        case 0:
        case 1:
            maker.Line(x, y, x + 1.1, y + 0.7);
            break;
        case 2:
            maker.Circle(x, y, 0.35);
            break;
        case 3:
            maker.Arc(x, y, 0.6, 15, 200);
            break;
        case 4:
            maker.Rectangle(x, y, x + 1, y + 0.5, 0);
            break;
        case 5:
            maker.BeginPolyline(0.1);
            maker.AddVertexBulge(x, y, 0.4);
            maker.AddVertex(x + 0.5, y + 0.2);
            maker.AddVertex(x + 1, y);
            maker.EndPolyline(false, 0);
            break;
        default:
            maker.Text(QStringLiteral("Отм. 125,40"), x, y);
            break;
        }
    }
}

inline std::unique_ptr<TDrawing> NewSheetMix(int count) {
    auto drawing = std::make_unique<TDrawing>();
    drawing->Clear();
    FillSheetMix(*drawing, count);
    return drawing;
}

} // namespace bench
