// Building a drawing of 200k entities through the builder and exporting it as DXF, beside a plain
// buffered write of the same bytes (the ceiling the exporter's formatting is measured against).
#include "SheetMix.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int EntityCount = 200000;

void BuildDrawing(benchmark::State& state) {
    for (auto _ : state) {
        auto drawing = bench::NewSheetMix(EntityCount);
        benchmark::DoNotOptimize(drawing->LastHandle());
    }
    state.SetItemsProcessed(state.iterations() * EntityCount);
}
BENCHMARK(BuildDrawing)->Unit(benchmark::kMillisecond);

void ExportDxf(benchmark::State& state) {
    const auto drawing = bench::NewSheetMix(EntityCount);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.dxf"));
    int64_t size = 0;
    for (auto _ : state) {
        drawing->ExportDxf(path);
        size = QFile(path).size();
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.SetItemsProcessed(state.iterations() * EntityCount);
}
BENCHMARK(ExportDxf)->Unit(benchmark::kMillisecond);

// The exported bytes written again in 256 KB pieces through a plain file.
void PlainBufferedWrite(benchmark::State& state) {
    const auto drawing = bench::NewSheetMix(EntityCount);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.dxf"));
    drawing->ExportDxf(source);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot read the exported file");
        return;
    }
    const QByteArray bytes = in.readAll();
    const QString path = dir.filePath(QStringLiteral("plain.dxf"));
    constexpr qsizetype Piece = 1 << 18;
    for (auto _ : state) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("cannot write");
            return;
        }
        for (qsizetype pos = 0; pos < bytes.size(); pos += Piece)
            out.write(bytes.constData() + pos, std::min(Piece, bytes.size() - pos));
        out.close();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(PlainBufferedWrite)->Unit(benchmark::kMillisecond);

} // namespace
