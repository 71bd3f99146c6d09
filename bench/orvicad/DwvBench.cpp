// Saving and loading a DWV drawing file at three sizes (up to 200k entities), beside a plain write and
// a plain read of the same bytes (the ceiling the file code is measured against).
#include "SheetMix.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A temporary folder holding the saved file of a drawing of Count entities.
struct TSavedFile {
    QTemporaryDir Dir;
    QString Path;
    QByteArray Bytes;
    explicit TSavedFile(int count) : Path(Dir.filePath(QStringLiteral("bench.dwv"))) {
        bench::NewSheetMix(count)->SaveToFile(Path);
        QFile file(Path);
        if (file.open(QIODevice::ReadOnly))
            Bytes = file.readAll();
    }
};

void SaveDwv(benchmark::State& state) {
    const auto drawing = bench::NewSheetMix(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.dwv"));
    for (auto _ : state)
        drawing->SaveToFile(path);
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SaveDwv)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The same save into memory: the file's own cost without the disk.
void SaveDwvToMemory(benchmark::State& state) {
    const auto drawing = bench::NewSheetMix(int(state.range(0)));
    int64_t size = 0;
    for (auto _ : state) {
        TMemoryStream stream;
        drawing->SaveToStream(stream, 0);
        size = stream.GetSize();
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SaveDwvToMemory)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void LoadDwv(benchmark::State& state) {
    const TSavedFile saved(int(state.range(0)));
    TDrawing drawing;
    for (auto _ : state) {
        drawing.LoadFromFile(saved.Path);
        benchmark::DoNotOptimize(drawing.LastHandle());
    }
    state.SetBytesProcessed(state.iterations() * saved.Bytes.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LoadDwv)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The saved bytes written again through a plain file.
void PlainWrite(benchmark::State& state) {
    const TSavedFile saved(int(state.range(0)));
    const QString path = saved.Dir.filePath(QStringLiteral("plain.dwv"));
    for (auto _ : state) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("cannot write");
            return;
        }
        out.write(saved.Bytes);
        out.close();
    }
    state.SetBytesProcessed(state.iterations() * saved.Bytes.size());
}
BENCHMARK(PlainWrite)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The saved bytes written the way a save replaces a file: beside it, synced, then renamed.
void PlainSafeWrite(benchmark::State& state) {
    const TSavedFile saved(int(state.range(0)));
    const QString path = saved.Dir.filePath(QStringLiteral("safe.dwv"));
    for (auto _ : state) {
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(saved.Bytes) != saved.Bytes.size() ||
            !out.commit()) {
            state.SkipWithError("cannot write");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * saved.Bytes.size());
}
BENCHMARK(PlainSafeWrite)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The saved file read whole through a plain file.
void PlainRead(benchmark::State& state) {
    const TSavedFile saved(int(state.range(0)));
    for (auto _ : state) {
        QFile in(saved.Path);
        if (!in.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read");
            return;
        }
        benchmark::DoNotOptimize(in.readAll());
    }
    state.SetBytesProcessed(state.iterations() * saved.Bytes.size());
}
BENCHMARK(PlainRead)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
