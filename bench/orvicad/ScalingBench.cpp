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

} // namespace
