// The drawing layer's object snap as the view asks for it on every mouse move during point input: the
// time of one search in drawings of mixed entities, shown whole and zoomed in.
#include "cadview/CadView.h"
#include "cadview/DwgLrs.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/symbology/FontManager.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

void EnsureSnapApplication() {
    static int argc = 1;
    static char name[] = "bench_cadview";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
}

// Count entities in a square grid of 10-unit cells: lines, polylines, circles, arcs and inserts of a
// small block, a fifth each.
void FillSnapDrawing(TDrawing& drawing, int32_t count) {
    drawing.Clear();
    TDwgBlock* block = drawing.Blocks().AddBlock();
    block->SetName(QStringLiteral("MARK"));
    TDwgMaker maker(&drawing);
    const int32_t side = int32_t(std::ceil(std::sqrt(double(count))));
    for (int32_t i = 0; i < count; ++i) {
        const double x = (i % side) * 10.0;
        const double y = (i / side) * 10.0;
        switch (i % 5) {
        case 0:
            maker.Line(x, y, x + 8, y + 6);
            break;
        case 1:
            maker.BeginPolyline(i % 10 == 1 ? 0.8 : 0);
            for (int k = 0; k < 6; ++k)
                maker.AddVertex(x + k * 1.5, y + (k % 2) * 4);
            maker.EndPolyline(false, 0);
            break;
        case 2:
            maker.Circle(x + 5, y + 5, 3.5);
            break;
        case 3:
            maker.Arc(x + 5, y + 5, 4, 30, 240);
            break;
        default:
            maker.Line(x, y + 9, x + 9, y + 9);
            break;
        }
    }
}

struct TSnapView {
    TSnapView(int32_t count, double zoom) {
        EnsureSnapApplication();
        Layer = std::make_unique<TDrawingLayer>(true);
        FillSnapDrawing(*Layer->Drawing(), count);
        View = std::make_unique<TCadView>();
        View->resize(1280, 800);
        View->show();
        QApplication::processEvents();
        View->AddLayer(Layer.get());
        View->SolveLimits();
        if (zoom != 1)
            View->ZoomScale(zoom);
        Side = int32_t(std::ceil(std::sqrt(double(count))));
    }
    ~TSnapView() { View->RemoveLayer(Layer.get()); }
    std::unique_ptr<TDrawingLayer> Layer;
    std::unique_ptr<TCadView> View;
    int32_t Side = 0;
};

void Search(benchmark::State& state, double zoom) {
    TSnapView snap(int32_t(state.range(0)), zoom);
    const TSnapFlags flags = QOC_SNAPFLAG_END_POINT | QOC_SNAPFLAG_INTERSECTION | QOC_SNAPFLAG_MIDDLE_POINT |
                             QOC_SNAPFLAG_NEAREST | QOC_SNAPFLAG_INSERTION;
    const TCadFrame frame = snap.View->ViewFrame();
    int64_t step = 0;
    int64_t found = 0;
    for (auto _ : state) {
        // The cursor wanders over the part of the drawing in view.
        const double fx = double((step * 37) % 101) / 101;
        const double fy = double((step * 53) % 97) / 97;
        ++step;
        const TCadPos pos{frame.Left + fx * (frame.Right - frame.Left),
                          frame.Bottom + fy * (frame.Top - frame.Bottom)};
        TCadPos at;
        bool handled = false;
        found += snap.Layer->HandleOSnap(flags, pos, at, handled) != 0;
        benchmark::DoNotOptimize(at);
    }
    state.counters["found"] = double(found) / double(std::max<int64_t>(step, 1));
}

void SnapSearchWholeDrawing(benchmark::State& state) {
    Search(state, 1);
}
BENCHMARK(SnapSearchWholeDrawing)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMicrosecond);

// A sixteenth of the drawing in view, as when the user works on a detail.
void SnapSearchZoomedIn(benchmark::State& state) {
    Search(state, 0.25);
}
BENCHMARK(SnapSearchZoomedIn)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMicrosecond);

} // namespace
