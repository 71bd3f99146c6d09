// Loading a constructions library of 20 constructions with 40 tables each, from memory and from a file,
// beside a plain read of the same bytes (the ceiling of the load).
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "orvicad/core/Array.h"
#include "qfc/Stream.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// Builds a synthetic library in memory, serializes it once per benchmark run and times how fast
// those bytes come back. MakeLibrary supplies the byte array to the three benchmarks, which differ
// only in what the timed loop does with it. Building the tree, saving it and writing the temporary
// file all happen before the loop, so they stay out of the timing. Each benchmark reports its
// throughput against the same byte count, which makes the rates directly comparable.
constexpr int Constructions = 20;
constexpr int TablesPerConstruction = 40;
constexpr int RecordSize = 96;

// One class stands for all the constructions: the GUID is instance data, so a single factory shape
// can serve every registration.
class TBenchConstruction : public TCulvertConstruction {
public:
    explicit TBenchConstruction(const QUuid& guid) : FGuid(guid) {}
    QUuid GetClassGUID() const override { return FGuid; }

private:
    QUuid FGuid;
};

// Distinct pairs give distinct GUIDs: a lands in the first field and b in the second, where 0
// marks the construction itself and 1 to 40 its tables.
QUuid GuidOf(int a, int b) {
    return QUuid(uint(0x5A000000 + a), ushort(b), 0x4000, 1, 2, 3, 4, 5, 6, 7, 8);
}

// The library's bytes: every table with Rows records, each group with an item.
QByteArray MakeLibrary(int rows) {
    // Registration comes with the data, so a benchmark that has called MakeLibrary has the
    // factories for these GUIDs in place before it loads.
    for (int c = 0; c < Constructions; ++c)
        RegisterCulvertConstruction(GuidOf(c, 0),
                                    [](const QUuid& g) { return std::make_unique<TBenchConstruction>(g); });
    TCulvertConstructions root;
    std::vector<char> rec(RecordSize);
    for (int c = 0; c < Constructions; ++c) {
        auto construction = std::make_unique<TBenchConstruction>(GuidOf(c, 0));
        construction->SetName(QStringLiteral("Конструкция %1").arg(c));
        construction->SetCaption(QStringLiteral("Типовой проект %1").arg(c));
        for (int t = 0; t < TablesPerConstruction; ++t) {
            // The t + 1 keeps the first table off the construction's own GuidOf(c, 0).
            auto group = std::make_unique<TCulvertConstructionGroup>(GuidOf(c, t + 1));
            group->SetName(QStringLiteral("Таблица %1").arg(t));
            group->SetRecordStructure(QStringLiteral("Table%1.htf").arg(t));
            auto table = std::make_unique<TArray>(RecordSize, nullptr);
            for (int r = 0; r < rows; ++r) {
                // Each record is the previous one shifted by one byte value, and the pattern
                // repeats after 256 rows. At 800 rows the records alone come to 20 * 40 * 800 * 96
                // = 61,440,000 bytes.
                for (int i = 0; i < RecordSize; ++i)
                    rec[size_t(i)] = char(r + i);
                table->Add(rec.data());
            }
            group->SetTable(std::move(table));
            auto item = group->CreateChildForGUID(culvertguids::Item);
            item->SetName(QStringLiteral("Элемент"));
            group->AddChild(std::move(item));
            // The group is moved away here, so its table and item have to be attached first.
            construction->AddChild(std::move(group));
        }
        root.AddChild(std::move(construction));
    }
    TMemoryIStream stream;
    root.SaveToStream(stream);
    return stream.Data();
}

void LoadFromMemory(benchmark::State& state) {
    const QByteArray bytes = MakeLibrary(int(state.range(0)));
    for (auto _ : state) {
        TMemoryIStream stream(bytes);
        // A fresh root per pass keeps loads from piling up in one tree; its destruction is timed
        // too.
        TCulvertConstructions root;
        root.LoadFromStream(stream);
        benchmark::DoNotOptimize(root.Count());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(LoadFromMemory)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

void LoadFromFile(benchmark::State& state) {
    const QByteArray bytes = MakeLibrary(int(state.range(0)));
    // The directory is deleted with this object, so it must outlive the loop.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CulvertConstructions.ccl"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // Closing flushes the buffered bytes before the first load opens the path.
    file.close();
    for (auto _ : state) {
        TCulvertConstructions root;
        if (!root.LoadFromFile(path))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(root.Count());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(LoadFromFile)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

// The ceiling: reading the same bytes from the file in one piece.
void PlainRead(benchmark::State& state) {
    const QByteArray bytes = MakeLibrary(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plain.bin"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    for (auto _ : state) {
        // Reopening the file on each pass starts every read at the beginning and counts the cost
        // of opening.
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(in.readAll().size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(PlainRead)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

} // namespace
