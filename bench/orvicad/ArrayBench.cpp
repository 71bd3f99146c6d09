// Sorted inserts and tolerant searches in a point array.
#include "orvicad/core/PosArray.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>
#include <vector>

namespace {

// Distinct X values far enough apart that no insert replaces another (the tolerance is 0.001).
std::vector<double> ShuffledKeys(int count) {
    std::vector<double> keys(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        keys[size_t(i)] = i * 0.01;
    // The fixed seed repeats the same insertion order on every run, which keeps timings
    // comparable.
    std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

void SortedInserts(benchmark::State& state) {
    const int count = int(state.range(0));
    const std::vector<double> keys = ShuffledKeys(count);
    for (auto _ : state) {
        // A new array in each pass, so that every pass grows from empty. Sorting is switched on
        // before the first add, since the keys come shuffled.
        TPosArray points;
        points.SetSorted(true);
        for (double x : keys)
            points.AddPos(CadPos(x, -x));
        benchmark::DoNotOptimize(points.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(SortedInserts)->Arg(100000)->Unit(benchmark::kMillisecond);

void TolerantSearches(benchmark::State& state) {
    const int size = int(state.range(0));
    TPosArray points;
    points.SetCapacity(size);
    // The keys go in already ascending, so they are in order when sorting is switched on.
    for (int i = 0; i < size; ++i)
        points.AddPos(CadPos(i * 0.01, 0));
    points.SetSorted(true);

    // Probes on, near (within the tolerance) and between the keys.
    std::mt19937 random(7);
    // The probes cover the span of the keys: for 100000 points, 0 to 1000, with the last key at
    // 999.99. With keys 0.01 apart and a tolerance of 0.001 to each side, about one probe in five
    // lies near enough to a key.
    std::uniform_real_distribution<double> uniform(0.0, size * 0.01);
    std::vector<double> probes(1000000);
    for (double& p : probes)
        p = uniform(random);

    for (auto _ : state) {
        int64_t found = 0;
        for (double key : probes) {
            int32_t index = 0;
            found += points.Find(key, index) ? 1 : 0;
            benchmark::DoNotOptimize(index);
        }
        benchmark::DoNotOptimize(found);
    }
    // An item is one search, not one pass over the probes.
    state.SetItemsProcessed(state.iterations() * int64_t(probes.size()));
}
BENCHMARK(TolerantSearches)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
