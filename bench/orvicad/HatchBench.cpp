// Hatching a rectangle with built-in pattern 16 (a random scatter of tiny circles cut at the border) at
// the culvert drawings' scale (0.4, with the drawing in sheet millimetres at 1:100, so 1 m is 10 units),
// at three sizes: 10 m x 2 m, 20 m x 4 m and 40 m x 8 m. Reports the entities of the fill block.
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/symbology/FontManager.h"

#include <benchmark/benchmark.h>

namespace {

void BM_HatchPattern16(benchmark::State& state) {
    ResetFontManager(QString());
    const double length = 100.0 * double(state.range(0)), height = 20.0 * double(state.range(0));
    TPosArray area;
    for (const TCadPos& p : {TCadPos{0, 0}, TCadPos{length, 0}, TCadPos{length, height}, TCadPos{0, height}})
        area.AddPos(p);
    int64_t entities = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TDrawing drawing;
        drawing.Clear();
        state.ResumeTiming();
        TDwgMaker maker(&drawing);
        TDwgInsBlock* insert = maker.Hatch(area, 16, 0.4, 0.7853982);
        entities = insert->Block()->Entities().Count();
        benchmark::DoNotOptimize(insert);
    }
    state.counters["entities"] = double(entities);
}
BENCHMARK(BM_HatchPattern16)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
