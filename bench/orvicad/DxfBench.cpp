// Building a drawing through the builder and exporting it as DXF, beside a plain buffered write of the
// same bytes (the ceiling the exporter's formatting is measured against), at 50k, 100k and 200k
// entities; and the number writer alone beside the general fixed formatting it stands for. The export
// formats on several threads, so the export and the writes beside it are timed by the clock on the
// wall (real time); ExportDxfOneThread is the export on the calling thread alone.
#include "SheetMix.h"

#include "orvicad/drawing/DxfFiles.h"
#include "qfc/SysUtils.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

void BuildDrawing(benchmark::State& state) {
    const int count = int(state.range(0));
    for (auto _ : state) {
        auto drawing = bench::NewSheetMix(count);
        benchmark::DoNotOptimize(drawing->LastHandle());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BuildDrawing)->Arg(200000)->Unit(benchmark::kMillisecond);

void ExportDxfWith(benchmark::State& state, int32_t threads) {
    const int count = int(state.range(0));
    const auto drawing = bench::NewSheetMix(count);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.dxf"));
    const TDxfPartOptions saved = DxfPartOptions();
    DxfPartOptions().Threads = threads;
    int64_t size = 0;
    for (auto _ : state) {
        drawing->ExportDxf(path);
        size = QFile(path).size();
    }
    DxfPartOptions() = saved;
    state.SetBytesProcessed(state.iterations() * size);
    state.SetItemsProcessed(state.iterations() * count);
}

void ExportDxf(benchmark::State& state) {
    ExportDxfWith(state, 0);
}
BENCHMARK(ExportDxf)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

void ExportDxfOneThread(benchmark::State& state) {
    ExportDxfWith(state, 1);
}
BENCHMARK(ExportDxfOneThread)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The exported bytes written again in 256 KB pieces through a plain file.
void PlainBufferedWrite(benchmark::State& state) {
    const auto drawing = bench::NewSheetMix(int(state.range(0)));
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
BENCHMARK(PlainBufferedWrite)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same pieces the way the export replaces a file: beside it, synced, then renamed.
void PlainBufferedSafeWrite(benchmark::State& state) {
    const auto drawing = bench::NewSheetMix(int(state.range(0)));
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
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write");
            return;
        }
        for (qsizetype pos = 0; pos < bytes.size(); pos += Piece)
            out.write(bytes.constData() + pos, std::min(Piece, bytes.size() - pos));
        if (!out.commit()) {
            state.SkipWithError("cannot commit");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(PlainBufferedSafeWrite)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Drawing-like reals (coordinates, angles, lengths) with the export's 12 decimals.
std::vector<double> SampleReals() {
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> values(1 << 16);
    for (size_t i = 0; i < values.size(); ++i) {
        switch (i % 3) {
        case 0:
            values[i] = 1250 * unit(random);
            break;
        case 1:
            values[i] = 360 * unit(random);
            break;
        default:
            values[i] = unit(random);
            break;
        }
    }
    return values;
}

void NumberWriter(benchmark::State& state) {
    const std::vector<double> values = SampleReals();
    char buffer[DxfFloatTextMax];
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DxfFloatText(values[i], 12, buffer));
        benchmark::ClobberMemory();
        i = (i + 1) % values.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NumberWriter);

void GeneralFixedFormatting(benchmark::State& state) {
    const std::vector<double> values = SampleReals();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToStrF(values[i], TFloatFormat::ffFixed, 15, 12).toLatin1());
        i = (i + 1) % values.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GeneralFixedFormatting);

} // namespace
