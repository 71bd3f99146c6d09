// The section-count search of a variant: one to five section lengths (3.0, 2.0, 1.5, 1.32 and 1.0 m, the
// first N of them), pipes of 5 to 100 m with the minimum 0.35 m below and the maximum 1.5 m above.
// The search grows with the product of the counts it tries, so the five-length cases show its worst.
#include "culverts/model/CulvertsCulvertVariant.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double Lengths[5] = {3.0, 2.0, 1.5, 1.32, 1.0};

void BM_NormalizeSegments(benchmark::State& state) {
    const int64_t count = state.range(0);
    const double length = double(state.range(1)) + 0.37; // off the grid of every section length
    TCulvertVariant variant(nullptr);
    TCulvertSegments segments;
    for (int64_t i = 0; i < count; ++i)
        segments.push_back({Lengths[i], 0, 0});
    for (auto _ : state) {
        variant.NormalizeSegments(segments, length, length - 0.35, length + 1.5);
        benchmark::DoNotOptimize(segments.data());
    }
    double total = 0;
    for (const TCulvertSegment& s : segments)
        total += s.Count * s.Length;
    state.counters["deviation"] = total - length;
}

} // namespace

BENCHMARK(BM_NormalizeSegments)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {5, 10, 20, 50, 100}})
    ->Unit(benchmark::kMicrosecond);
