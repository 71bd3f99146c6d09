// Operations whose cost must grow near-linearly with the data a user can make large, each at three
// sizes: sorted bulk loads, appends, entity removal in random order, semantic deletes in random order,
// a polyline load with repeated vertices and one vertex edit of a long polyline.
#include "orvicad/core/Array.h"
#include "orvicad/core/SmtStorage.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "qfc/Stream.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct TKeyRec {
    double Key;
    int64_t Value;
};

// Shuffled keys far enough apart that none replaces another (the tolerance is 0.001).
std::vector<TKeyRec> ShuffledRecords(int count) {
    std::vector<TKeyRec> recs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        recs[size_t(i)] = TKeyRec{i * 0.01, i};
    std::shuffle(recs.begin(), recs.end(), std::mt19937(42));
    return recs;
}

void SortedBulkLoad(benchmark::State& state) {
    const int count = int(state.range(0));
    const std::vector<TKeyRec> recs = ShuffledRecords(count);
    for (auto _ : state) {
        TArray array(int32_t(sizeof(TKeyRec)), nullptr);
        array.SetSorted(true);
        array.AddRecords(recs.data(), count);
        benchmark::DoNotOptimize(array.RowCount());
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(SortedBulkLoad)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The same records added one at a time, then one record read (which puts them all in place); the
// counter VsBulk is the time against the bulk load of the same records in the same run.
void SortedInsertsOneByOne(benchmark::State& state) {
    const int count = int(state.range(0));
    const std::vector<TKeyRec> recs = ShuffledRecords(count);
    double oneByOne = 0, bulk = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            TArray array(int32_t(sizeof(TKeyRec)), nullptr);
            array.SetSorted(true);
            for (const TKeyRec& r : recs)
                array.Add(&r);
            TKeyRec first;
            array.GetRecord(0, &first);
            benchmark::DoNotOptimize(first);
        }
        const double seconds = Seconds(start);
        oneByOne += seconds;
        state.SetIterationTime(seconds);
        start = std::chrono::steady_clock::now();
        {
            TArray array(int32_t(sizeof(TKeyRec)), nullptr);
            array.SetSorted(true);
            array.AddRecords(recs.data(), count);
            TKeyRec first;
            array.GetRecord(0, &first);
            benchmark::DoNotOptimize(first);
        }
        bulk += Seconds(start);
    }
    state.counters["VsBulk"] = oneByOne / bulk;
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(SortedInsertsOneByOne)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Complexity(benchmark::oNLogN);

void Appends(benchmark::State& state) {
    const int count = int(state.range(0));
    for (auto _ : state) {
        TArray array(int32_t(sizeof(TKeyRec)), nullptr);
        for (int i = 0; i < count; ++i)
            array.AddEmpty();
        benchmark::DoNotOptimize(array.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(Appends)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

std::vector<int32_t> ShuffledIndices(int count, unsigned seed) {
    std::vector<int32_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    return order;
}

// Every entity of a drawing removed in random order, then the list read once (closing the holes).
void EntityRemovals(benchmark::State& state) {
    const int count = int(state.range(0));
    const std::vector<int32_t> order = ShuffledIndices(count, 7);
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = std::make_unique<TDrawing>();
        drawing->Clear();
        {
            TDwgMaker maker(drawing.get());
            for (int i = 0; i < count; ++i)
                maker.Line(i, 0, i + 1, 1);
        }
        TDwgBlock* block = drawing->ModelSpace();
        std::vector<TEntity*> entities(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            entities[size_t(i)] = block->Entities().GetEntity(i);
        state.ResumeTiming();
        for (int32_t k = 0; k < count / 2; ++k)
            block->RemoveEntity(entities[size_t(order[size_t(k)])]);
        benchmark::DoNotOptimize(block->Entities().GetEntity(0));
        for (int32_t k = count / 2; k < count; ++k)
            block->RemoveEntity(entities[size_t(order[size_t(k)])]);
        benchmark::DoNotOptimize(block->Entities().Count());
        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(EntityRemovals)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

// Lookups of every handle in random order.
void LookupsByHandle(benchmark::State& state) {
    const int count = int(state.range(0));
    auto drawing = std::make_unique<TDrawing>();
    drawing->Clear();
    {
        TDwgMaker maker(drawing.get());
        for (int i = 0; i < count; ++i)
            maker.Line(i, 0, i + 1, 1);
    }
    const std::vector<int32_t> order = ShuffledIndices(count, 11);
    for (auto _ : state) {
        int64_t found = 0;
        for (int32_t k : order)
            found += drawing->ModelSpace()->Entities().FindByHandle(k + 1) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(LookupsByHandle)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Freeing a drawing of Count lines after one lookup by handle; the counter VsNoLookup is the time
// against freeing the same drawing without any lookup, in the same run.
void FreeDrawingAfterLookup(benchmark::State& state) {
    const int count = int(state.range(0));
    auto make = [count] {
        auto drawing = std::make_unique<TDrawing>();
        drawing->Clear();
        TDwgMaker maker(drawing.get());
        for (int i = 0; i < count; ++i)
            maker.Line(i, 0, i + 1, 1);
        return drawing;
    };
    double withLookup = 0, without = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto looked = make();
        benchmark::DoNotOptimize(looked->ModelSpace()->Entities().FindByHandle(count / 2));
        auto plain = make();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        looked.reset();
        withLookup += Seconds(start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        plain.reset();
        without += Seconds(start);
        state.ResumeTiming();
    }
    state.counters["VsNoLookup"] = withLookup / without;
    state.SetItemsProcessed(state.iterations() * count);
}
// Building the drawings is not timed and costs far more than freeing them: a few iterations only.
BENCHMARK(FreeDrawingAfterLookup)->Arg(10000)->Arg(40000)->Arg(160000)->Iterations(3)->Unit(benchmark::kMillisecond);

void SemanticDeletes(benchmark::State& state) {
    const int count = int(state.range(0));
    const std::vector<int32_t> order = ShuffledIndices(count, 5);
    for (auto _ : state) {
        state.PauseTiming();
        auto storage = std::make_unique<TSmtStorage>();
        std::vector<int64_t> ids(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            ids[size_t(i)] = storage->CreateObject();
        state.ResumeTiming();
        for (int32_t k : order)
            storage->DeleteObject(ids[size_t(k)]);
        // The freed ids handed out again.
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(storage->CreateObject());
        state.PauseTiming();
        storage.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(SemanticDeletes)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

// A zig-zag polyline of Count vertices.
std::unique_ptr<TDwgPolyLine> ZigZag(int count, bool duplicates) {
    auto line = std::make_unique<TDwgPolyLine>();
    TDwgPosArray& vertices = line->Vertices();
    vertices.SetCapacity(count);
    for (int i = 0; i < count; ++i) {
        TDwgVertex v;
        // With duplicates every vertex comes twice.
        const int k = duplicates ? i / 2 : i;
        v.X = k;
        v.Y = (k % 2) * 3.0;
        v.Bulge = k % 5 == 0 ? 0.3 : 0;
        // The ends reach out, so that the middle lies inside the extents.
        if (!duplicates && (i == 0 || i == count - 1))
            v.Y = i == 0 ? -10 : 10;
        vertices.AddVertex(v);
    }
    return line;
}

// A polyline whose every vertex comes twice, loaded from its stream form into a drawing.
void PolylineLoad(benchmark::State& state) {
    const int count = int(state.range(0));
    TMemoryStream saved;
    {
        TDrawing drawing;
        drawing.Clear();
        drawing.ModelSpace()->AddEntity(ZigZag(count, true).release());
        drawing.ModelSpace()->Entities().SaveToStream(saved, TDrawing::CurrentVersion);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = std::make_unique<TDrawing>();
        drawing->Clear();
        saved.SetPosition(0);
        state.ResumeTiming();
        drawing->ModelSpace()->Entities().LoadFromStream(saved);
        benchmark::DoNotOptimize(drawing->ModelSpace()->Entities().Count());
        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(PolylineLoad)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One vertex in the middle moved back and forth, inside the extents.
void VertexEdit(benchmark::State& state) {
    const int count = int(state.range(0));
    auto line = ZigZag(count, false);
    line->UpdateExtents();
    const int32_t index = count / 2;
    TDwgVertex v = line->GetVertex(index);
    const double y = v.Y;
    int flip = 0;
    for (auto _ : state) {
        v.Y = y + ((++flip & 1) ? 0.25 : 0);
        line->SetVertex(index, v);
        benchmark::DoNotOptimize(line->Extents());
    }
}
BENCHMARK(VertexEdit)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

enum TEditShape { esZigZag, esStraight, esLevel };

// A polyline of Count vertices: a zig-zag with some arcs, a straight sloping line or a level one.
std::unique_ptr<TDwgPolyLine> EditLine(int count, TEditShape shape) {
    auto line = std::make_unique<TDwgPolyLine>();
    TDwgPosArray& vertices = line->Vertices();
    vertices.SetCapacity(count);
    for (int i = 0; i < count; ++i) {
        TDwgVertex v;
        v.X = i;
        v.Y = shape == esZigZag ? (i % 2) * 3.0 : shape == esStraight ? i * 0.5 : 0.0;
        v.Bulge = shape == esZigZag && i % 5 == 0 ? 0.3 : 0;
        vertices.AddVertex(v);
    }
    line->VerticesChanged();
    return line;
}

// A thousand vertex edits (Grip 0) or grip moves (Grip 1) at random vertices of a polyline of Count
// vertices; the counter VsThousand is their time against the same edits on a polyline of 1000
// vertices, in the same run.
void PolylineEdits(benchmark::State& state) {
    const int count = int(state.range(0));
    const auto shape = TEditShape(state.range(1));
    const bool grip = state.range(2) != 0;
    constexpr int Edits = 1000;
    auto edit = [&](TDwgPolyLine& line, std::mt19937& random) {
        const int32_t n = line.VertexCount();
        for (int e = 0; e < Edits; ++e) {
            const int32_t k = int32_t(random() % unsigned(n));
            const double d = (e & 1) ? 0.25 : -0.25;
            if (grip) {
                line.MoveGrip(2 * k, line.GetGripPoint(2 * k), 0, d);
            } else {
                TDwgVertex v = line.GetVertex(k);
                v.Y += d;
                line.SetVertex(k, v);
            }
        }
        benchmark::DoNotOptimize(line.Extents());
    };
    auto big = EditLine(count, shape);
    auto small = EditLine(1000, shape);
    std::mt19937 bigRandom(3), smallRandom(3);
    // The first edit of a line builds what the later ones use.
    edit(*big, bigRandom);
    edit(*small, smallRandom);
    double bigTime = 0, smallTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        edit(*big, bigRandom);
        const double seconds = Seconds(start);
        bigTime += seconds;
        state.SetIterationTime(seconds);
        start = std::chrono::steady_clock::now();
        edit(*small, smallRandom);
        smallTime += Seconds(start);
    }
    state.counters["VsThousand"] = bigTime / smallTime;
    state.counters["MicrosecondsPerEdit"] = bigTime * 1e6 / double(Edits) / double(state.iterations());
}
BENCHMARK(PolylineEdits)
    ->ArgNames({"vertices", "shape", "grip"})
    ->ArgsProduct({{1000, 100000}, {esZigZag, esStraight, esLevel}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace
