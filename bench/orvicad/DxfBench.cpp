// Building a drawing through the builder and exporting it as DXF, beside a plain buffered write of the
// same bytes (the ceiling the exporter's formatting is measured against) and beside the same bytes
// written safely as the export writes them (temporary file, sync, rename), at 50k, 100k and 200k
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
#include <chrono>
#include <ctime>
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

// The bytes of a drawing's export.
QByteArray ExportedBytes(TDrawing& drawing, const QTemporaryDir& dir) {
    const QString source = dir.filePath(QStringLiteral("source.dxf"));
    drawing.ExportDxf(source);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

constexpr qsizetype WritePiece = 1 << 18;

// Bytes written in 256 KB pieces through a plain file.
bool PlainWrite(const QByteArray& bytes, const QString& path) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (qsizetype pos = 0; pos < bytes.size(); pos += WritePiece)
        out.write(bytes.constData() + pos, std::min(WritePiece, bytes.size() - pos));
    out.close();
    return true;
}

// The same pieces the way the export replaces a file: beside it, synced, then renamed.
bool SafeWrite(const QByteArray& bytes, const QString& path) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (qsizetype pos = 0; pos < bytes.size(); pos += WritePiece)
        out.write(bytes.constData() + pos, std::min(WritePiece, bytes.size() - pos));
    return out.commit();
}

// The exported bytes written again in 256 KB pieces through a plain file.
void PlainBufferedWrite(benchmark::State& state) {
    const auto drawing = bench::NewSheetMix(int(state.range(0)));
    QTemporaryDir dir;
    const QByteArray bytes = ExportedBytes(*drawing, dir);
    const QString path = dir.filePath(QStringLiteral("plain.dxf"));
    for (auto _ : state) {
        if (!PlainWrite(bytes, path)) {
            state.SkipWithError("cannot write");
            return;
        }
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
    const QByteArray bytes = ExportedBytes(*drawing, dir);
    const QString path = dir.filePath(QStringLiteral("plain.dxf"));
    for (auto _ : state) {
        if (!SafeWrite(bytes, path)) {
            state.SkipWithError("cannot write");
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

// The CPU time the calling thread has used, in seconds.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The export on one thread and the writes of its bytes it is measured against, taken in turns within
// every iteration so that all three meet the same load on the machine (the time reported is the
// export's, on the wall clock). "of plain write": the plain buffered write's time over the export's.
// "of write+commit": the time of the same pieces written the way the export (and every save of the
// program) commits a file, into a temporary file beside the target that is synced to the disk and then
// renamed over it, over the export's. "export CPU ms" and "plain CPU ms": the calling thread's processor
// time for one export and one plain write (the formatting and the copies into the kernel, without the
// waits for the disk).
void ExportDxfOneThreadAgainstWrites(benchmark::State& state) {
    using TClock = std::chrono::steady_clock;
    const auto drawing = bench::NewSheetMix(int(state.range(0)));
    QTemporaryDir dir;
    const QByteArray bytes = ExportedBytes(*drawing, dir);
    const QString exported = dir.filePath(QStringLiteral("export.dxf"));
    const QString plain = dir.filePath(QStringLiteral("plain.dxf"));
    const QString safe = dir.filePath(QStringLiteral("safe.dxf"));
    const TDxfPartOptions saved = DxfPartOptions();
    DxfPartOptions().Threads = 1;
    double exportTime = 0, plainTime = 0, safeTime = 0, exportCpu = 0, plainCpu = 0;
    for (auto _ : state) {
        const double c0 = ThreadCpuSeconds();
        const auto t0 = TClock::now();
        drawing->ExportDxf(exported);
        const auto t1 = TClock::now();
        const double c1 = ThreadCpuSeconds();
        const bool plainDone = PlainWrite(bytes, plain);
        const auto t2 = TClock::now();
        const double c2 = ThreadCpuSeconds();
        const bool safeDone = SafeWrite(bytes, safe);
        const auto t3 = TClock::now();
        if (!plainDone || !safeDone) {
            state.SkipWithError("cannot write");
            break;
        }
        const double e = std::chrono::duration<double>(t1 - t0).count();
        exportTime += e;
        plainTime += std::chrono::duration<double>(t2 - t1).count();
        safeTime += std::chrono::duration<double>(t3 - t2).count();
        exportCpu += c1 - c0;
        plainCpu += c2 - c1;
        state.SetIterationTime(e);
    }
    DxfPartOptions() = saved;
    if (exportTime > 0 && state.iterations() > 0) {
        state.counters["of plain write"] = plainTime / exportTime;
        state.counters["of write+commit"] = safeTime / exportTime;
        state.counters["export CPU ms"] = 1000 * exportCpu / double(state.iterations());
        state.counters["plain CPU ms"] = 1000 * plainCpu / double(state.iterations());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ExportDxfOneThreadAgainstWrites)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();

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
