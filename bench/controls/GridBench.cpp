// Painting a page of the record grid: the time of one repaint of the visible rows, for a small and a
// large record array. Only the records in view are read, so the two should cost about the same.
#include "controls/CadGrids.h"
#include "orvicad/core/Array.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

// The widgets need an application object; the benchmark's own main does not make one.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "bench_controls";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // lives for the whole run
}

// A grid of cross-section points with Count records, 800 x 600 pixels, scrolled to the middle.
struct TApplicationFirst {
    TApplicationFirst() { EnsureApplication(); }
};

struct TPointGrid {
    explicit TPointGrid(int32_t count) {
        Grid.resize(800, 600);
        Grid.SetRecStructure(QStringLiteral("(X,N,12,3),(Y,N,12,3),(CODE,N,8),(TAG,N,8);"));
        TArray* data = Grid.RecordArray();
        data->SetRowCount(count);
        for (int32_t i = 0; i < count; i += 997)
            data->SetFieldText(2, i, QStringLiteral("258"));
        Grid.OnGetStr = [this](QObject*, int32_t, int32_t, int32_t, QString&) { ++Reads; };
        Grid.SetTopRow(count / 2);
        Page = QImage(Grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }
    TApplicationFirst Application; // made before the grid
    TCadGrid Grid;
    QImage Page;
    int64_t Reads = 0;
};

void PaintVisiblePage(benchmark::State& state) {
    TPointGrid grid(int32_t(state.range(0)));
    for (auto _ : state) {
        grid.Grid.viewport()->render(&grid.Page);
        benchmark::DoNotOptimize(grid.Page.constBits());
    }
    state.counters["cells read per paint"] =
        benchmark::Counter(double(grid.Reads) / double(std::max<int64_t>(1, state.iterations())));
}
BENCHMARK(PaintVisiblePage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Page Down through the records, painting each page.
void ScrollAndPaint(benchmark::State& state) {
    TPointGrid grid(int32_t(state.range(0)));
    int32_t top = grid.Grid.FixedRows();
    for (auto _ : state) {
        top += 20;
        if (top > grid.Grid.RowCount() - 40)
            top = grid.Grid.FixedRows();
        grid.Grid.SetTopRow(top);
        grid.Grid.viewport()->render(&grid.Page);
        benchmark::DoNotOptimize(grid.Page.constBits());
    }
}
BENCHMARK(ScrollAndPaint)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
