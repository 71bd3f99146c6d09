// Painting a drawing of mixed entities (lines, thin and wide polylines, circles, arcs, texts) through
// the measuring pen, fitted to a 1920x1080 frame: the time of one whole frame, beside the 16 ms of a
// 60 Hz frame.
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/symbology/FontManager.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// Count entities in a square grid of cells, a fifth of each kind.
void FillMixed(TDrawing& drawing, int32_t count) {
    drawing.Clear();
    TDwgMaker maker(&drawing);
    const int32_t side = int32_t(std::ceil(std::sqrt(double(count))));
    for (int32_t i = 0; i < count; ++i) {
        const double x = (i % side) * 10.0;
        const double y = (i / side) * 10.0;
        maker.Color = 1 + i % 7;
        switch (i % 5) {
        case 0:
            maker.Line(x, y, x + 8, y + 6);
            break;
        case 1:
            maker.BeginPolyline(i % 10 == 1 ? 0.8 : 0);
            for (int k = 0; k < 6; ++k)
                maker.AddVertexBulge(x + k * 1.5, y + (k % 2) * 4, k % 2 ? 0.3 : 0);
            maker.EndPolyline(false, 0);
            break;
        case 2:
            maker.Circle(x + 5, y + 5, 3.5);
            break;
        case 3:
            maker.Arc(x + 5, y + 5, 4, 30, 240);
            break;
        default:
            maker.TextHeight = 1.5;
            maker.Text(QStringLiteral("ПК12+34"), x, y + 2);
            break;
        }
    }
}

void PaintMeasuringPen(benchmark::State& state) {
    static const bool fonts = [] {
        ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
        return true;
    }();
    benchmark::DoNotOptimize(fonts);
    TDrawing drawing;
    FillMixed(drawing, int32_t(state.range(0)));
    TDwgBlock* space = drawing.ModelSpace();
    space->UpdateExtents();
    const TCadFrame frame = space->Extents();
    // The drawing fitted to 1920x1080 pixels.
    const double scale = std::min(1920.0 / (frame.Right - frame.Left), 1080.0 / (frame.Top - frame.Bottom));
    // Column vectors: the translation acts first.
    const TMatrix4 view =
        MultiplyMatrix(4, ScaleMatrix(scale, scale, 1), TranslationMatrix(-frame.Left, -frame.Bottom, 0));
    TNullPen pen(view);
    TPaint paint;
    paint.Pen = &pen;
    paint.Mode = 1;
    paint.Kind = 1;
    paint.ClipFrame = frame;
    paint.PixelsPerUnit = scale;
    const TEntityCollection& entities = space->Entities();
    for (auto _ : state) {
        pen.ResetExtents(false);
        for (int32_t i = 0; i < entities.Count(); ++i)
            entities.GetEntity(i)->Paint(paint);
        benchmark::DoNotOptimize(pen.Extents());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PaintMeasuringPen)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// 4000 texts "ПК12+34" painted through the measuring pen at a pixel height of Arg: the cost of each
// level of detail of a text (its base line up to 2 pixels, its frame up to 4, its glyphs above), which
// the threshold between frame and glyphs is chosen by.
void PaintTextsByPixelHeight(benchmark::State& state) {
    static const bool fonts = [] {
        ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
        return true;
    }();
    benchmark::DoNotOptimize(fonts);
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 1.5;
    for (int32_t i = 0; i < 4000; ++i)
        maker.Text(QStringLiteral("ПК12+34"), (i % 64) * 12.0, (i / 64) * 3.0);
    TDwgBlock* space = drawing.ModelSpace();
    space->UpdateExtents();
    TNullPen pen;
    TPaint paint;
    paint.Pen = &pen;
    paint.Mode = 1;
    paint.Kind = 1;
    paint.ClipFrame = space->Extents();
    paint.PixelsPerUnit = double(state.range(0)) / maker.TextHeight;
    const TEntityCollection& entities = space->Entities();
    for (auto _ : state) {
        pen.ResetExtents(false);
        for (int32_t i = 0; i < entities.Count(); ++i)
            entities.GetEntity(i)->Paint(paint);
        benchmark::DoNotOptimize(pen.Extents());
    }
    state.SetItemsProcessed(state.iterations() * entities.Count());
}
BENCHMARK(PaintTextsByPixelHeight)->Arg(2)->Arg(4)->Arg(5)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
