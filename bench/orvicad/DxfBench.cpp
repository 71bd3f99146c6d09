// Building a drawing of 200k entities through the builder and exporting it as DXF, beside a plain
// buffered write of the same bytes (the ceiling the exporter's formatting is measured against).
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int EntityCount = 200000;

// A sheet-like mix: lines, circles, arcs, rectangles, bulged polylines and texts, in rows.
void Fill(TDrawing& drawing, int count) {
    TDwgMaker maker(&drawing);
    maker.TextHeight = 0.35;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 1000) * 1.25;
        const double y = (i / 1000) * 2.5;
        switch (i % 7) {
        case 0:
        case 1:
            maker.Line(x, y, x + 1.1, y + 0.7);
            break;
        case 2:
            maker.Circle(x, y, 0.35);
            break;
        case 3:
            maker.Arc(x, y, 0.6, 15, 200);
            break;
        case 4:
            maker.Rectangle(x, y, x + 1, y + 0.5, 0);
            break;
        case 5:
            maker.BeginPolyline(0.1);
            maker.AddVertexBulge(x, y, 0.4);
            maker.AddVertex(x + 0.5, y + 0.2);
            maker.AddVertex(x + 1, y);
            maker.EndPolyline(false, 0);
            break;
        default:
            maker.Text(QStringLiteral("Отм. 125,40"), x, y);
            break;
        }
    }
}

std::unique_ptr<TDrawing> NewDrawing(int count) {
    auto drawing = std::make_unique<TDrawing>();
    drawing->Clear();
    Fill(*drawing, count);
    return drawing;
}

void BuildDrawing(benchmark::State& state) {
    for (auto _ : state) {
        auto drawing = NewDrawing(EntityCount);
        benchmark::DoNotOptimize(drawing->LastHandle());
    }
    state.SetItemsProcessed(state.iterations() * EntityCount);
}
BENCHMARK(BuildDrawing)->Unit(benchmark::kMillisecond);

void ExportDxf(benchmark::State& state) {
    const auto drawing = NewDrawing(EntityCount);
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
    const auto drawing = NewDrawing(EntityCount);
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
