// Dropping flat runs from long, nearly straight point lists: the time should grow linearly.
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/PosArray.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

// A straight line with a wobble well inside the tolerance, as a surveyed road edge.
void NearlyStraight(int count, TPosArray& points) {
    points.SetCapacity(count);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> wobble(-0.004, 0.004);
    for (int i = 0; i < count; ++i)
        points.AddPos(CadPos(i * 0.5, wobble(random)));
}

void RemoveFlatSegmentsOfNearlyStraightPoints(benchmark::State& state) {
    const int count = int(state.range(0));
    TPosArray source;
    NearlyStraight(count, source);
    for (auto _ : state) {
        state.PauseTiming();
        TPosArray points;
        points.SetCapacity(source.RowCount());
        for (int32_t i = 0; i < source.RowCount(); ++i)
            points.AddPos(source.GetPos(i));
        state.ResumeTiming();
        RemoveFlatSegments(&points, nullptr, false, 0.01);
        benchmark::DoNotOptimize(points.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(RemoveFlatSegmentsOfNearlyStraightPoints)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
