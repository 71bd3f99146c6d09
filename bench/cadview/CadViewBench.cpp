// Repainting a CAD view that shows a drawing of mixed entities (lines, thin and wide polylines, circles,
// arcs, texts) through the screen pen: the time of one whole frame, beside the 16 ms of a 60 Hz frame.
#include "cadview/CadView.h"
#include "cadview/CadViewPen.h"
#include "orvicad/core/CadLayer.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/symbology/FontManager.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

// The widgets need an application object; the benchmark's own main does not make one.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "bench_cadview";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // lives for the whole run
    ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
}

// Paints the model space of a drawing, each entity through the view's pen.
class TDrawingPaintLayer : public TCadLayer {
public:
    explicit TDrawingPaintLayer(TDrawing* drawing) : FDrawing(drawing) {}
    void Paint() override {
        TCustomCadView* view = CadView()->View();
        TPaint paint;
        paint.Pen = &view->Pen();
        paint.Mode = 1;
        paint.Kind = 1;
        paint.ClipFrame = view->GlobalFrame();
        paint.PixelsPerUnit = view->PixelsPerUnit();
        const TEntityCollection& entities = FDrawing->ModelSpace()->Entities();
        for (int32_t i = 0; i < entities.Count() && !view->PaintAborted(); ++i)
            entities.GetEntity(i)->Paint(paint);
    }
    bool GetLimits(TCadFrame& frame) override {
        FDrawing->ModelSpace()->UpdateExtents();
        frame = FDrawing->ModelSpace()->Extents();
        return true;
    }

private:
    TDrawing* FDrawing;
};

// Count entities in a square grid of cells, a fifth of each kind.
void FillDrawing(TDrawing& drawing, int32_t count) {
    drawing.Clear();
    TDwgMaker maker(&drawing);
    const int32_t side = int32_t(std::ceil(std::sqrt(double(count))));
    for (int32_t i = 0; i < count; ++i) {
        const double x = (i % side) * 10.0;
        const double y = (i / side) * 10.0;
        maker.Color = 1 + i % 7;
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
            maker.TextHeight = 1.5;
            maker.Text(QStringLiteral("ПК12+34"), x, y + 2);
            break;
        }
    }
}

struct TPaintedView {
    explicit TPaintedView(int32_t count) {
        EnsureApplication();
        FillDrawing(Drawing, count);
        View = std::make_unique<TCadView>();
        View->resize(1280, 800);
        View->show();
        QApplication::processEvents();
        View->SetColor(0);
        View->AddLayer(&Layer);
        View->SolveLimits();
    }
    TDrawing Drawing;
    TDrawingPaintLayer Layer{&Drawing};
    std::unique_ptr<TCadView> View;
};

void RepaintWholeDrawing(benchmark::State& state) {
    TPaintedView painted(int32_t(state.range(0)));
    for (auto _ : state) {
        painted.View->PaintLayers();
        benchmark::DoNotOptimize(painted.View->Image().constBits());
    }
    state.counters["frames per 16 ms"] =
        benchmark::Counter(double(state.iterations()) * 0.016, benchmark::Counter::kIsRate);
}
BENCHMARK(RepaintWholeDrawing)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// A quarter of the drawing in view: the rest is clipped away.
void RepaintZoomedIn(benchmark::State& state) {
    TPaintedView painted(int32_t(state.range(0)));
    painted.View->ZoomScale(0.5);
    for (auto _ : state) {
        painted.View->PaintLayers();
        benchmark::DoNotOptimize(painted.View->Image().constBits());
    }
}
BENCHMARK(RepaintZoomedIn)->Arg(20000)->Unit(benchmark::kMillisecond);

// A view filled edge to edge with texts "ПК12+34" that are Arg pixels high (rows 2 text heights apart,
// columns 8): the most texts one frame can show at that height, so the dearest frame of each level of
// detail (the frame of a text up to 4 pixels, its glyphs above).
void RepaintDenseTexts(benchmark::State& state) {
    EnsureApplication();
    const double pixels = double(state.range(0));
    constexpr double height = 1.5;
    const double ppu = pixels / height;
    const int32_t columns = int32_t(std::ceil(1280 / (8 * height * ppu)));
    const int32_t rows = int32_t(std::ceil(800 / (2 * height * ppu)));
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = height;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            maker.Text(QStringLiteral("ПК12+34"), c * 8 * height, r * 2 * height);
    TDrawingPaintLayer layer(&drawing);
    auto view = std::make_unique<TCadView>();
    view->resize(1280, 800);
    view->show();
    QApplication::processEvents();
    view->SetColor(0);
    view->AddLayer(&layer);
    view->SolveLimits();
    for (auto _ : state) {
        view->PaintLayers();
        benchmark::DoNotOptimize(view->Image().constBits());
    }
    state.counters["texts"] = double(rows * columns);
    state.counters["text pixels"] = height * view->PixelsPerUnit();
}
BENCHMARK(RepaintDenseTexts)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

// The text height of the full-HD mix: 3.5 pixels at zoom-all.
constexpr double FullHdTextHeight = 4.2;

// The 20k mix on a full-HD view: count entities in cells of 10 units laid out 16:9, so that the drawing
// fills 1920x1080 at zoom-all with texts about 3.5 pixels high (drawn as frames) and, zoomed x2 about
// the centre, 7 pixels high (drawn as glyphs); thin and wide polylines with arcs, circles, arcs, lines.
void FillFullHdMix(TDrawing& drawing, int32_t count) {
    drawing.Clear();
    TDwgMaker maker(&drawing);
    const int32_t columns = int32_t(std::ceil(std::sqrt(double(count) * 16 / 9)));
    for (int32_t i = 0; i < count; ++i) {
        const double x = (i % columns) * 10.0;
        const double y = (i / columns) * 10.0;
        maker.Color = 1 + i % 7;
        switch (i % 5) {
        case 0:
            maker.Line(x, y, x + 8, y + 6);
            break;
        case 1:
            maker.BeginPolyline(i % 10 == 1 ? 0.8 : 0);
            for (int k = 0; k < 6; ++k)
                maker.AddVertexBulge(x + k * 1.5, y + (k % 2) * 4, k % 2 ? 0.3 : 0);
            maker.EndPolyline(false, 0);
            break;
        case 2:
            maker.Circle(x + 5, y + 5, 3.5);
            break;
        case 3:
            maker.Arc(x + 5, y + 5, 4, 30, 240);
            break;
        default:
            maker.TextHeight = FullHdTextHeight;
            maker.Text(QStringLiteral("ПК12+34"), x, y + 2);
            break;
        }
    }
}

struct TFullHdView {
    explicit TFullHdView(int32_t count) {
        EnsureApplication();
        FillFullHdMix(Drawing, count);
        View = std::make_unique<TCadView>();
        View->resize(1920, 1080);
        View->show();
        QApplication::processEvents();
        View->SetColor(0);
        View->AddLayer(&Layer);
        View->SolveLimits();
    }
    TDrawing Drawing;
    TDrawingPaintLayer Layer{&Drawing};
    std::unique_ptr<TCadView> View;
};

// One frame of the 20k mix at 1920x1080 (the goal: within the 16 ms of a 60 Hz frame); Arg 1 is
// zoom-all, 2 zoomed x2 about the centre.
void RepaintFullHd(benchmark::State& state) {
    TFullHdView painted(20000);
    if (state.range(0) == 2)
        painted.View->ZoomScale(0.5);
    for (auto _ : state) {
        painted.View->PaintLayers();
        benchmark::DoNotOptimize(painted.View->Image().constBits());
    }
    state.counters["text pixels"] = FullHdTextHeight * painted.View->PixelsPerUnit();
}
BENCHMARK(RepaintFullHd)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

} // namespace
