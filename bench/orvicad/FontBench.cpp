// The stroke fonts: compiling every installed font, and laying text out through a pen.
#include "orvicad/core/CadPen.h"
#include "orvicad/symbology/CadFont.h"
#include "orvicad/symbology/FontManager.h"

#include <benchmark/benchmark.h>

namespace {

// A pen that only counts what reaches it.
class TCountingPen : public TCadPen {
public:
    void Segment(const TCadPos& p1, const TCadPos& p2) override { ++Count; }
    int64_t Count = 0;
};

void CompileInstalledFonts(benchmark::State& state) {
    for (auto _ : state) {
        TFontManager manager(QStringLiteral(VELTA_FONTS_DIR));
        if (manager.Count() != 2)
            state.SkipWithError("the generated fonts are missing");
        benchmark::DoNotOptimize(manager.GetDefaultFont());
    }
}
BENCHMARK(CompileInstalledFonts)->Unit(benchmark::kMillisecond);

// 100 000 characters of a drawing's texts, drawn as one text per iteration, turned and slanted.
void LayOutText(benchmark::State& state) {
    TFontManager manager(QStringLiteral(VELTA_FONTS_DIR));
    TCadFont* font = manager.FontByName(state.range(0) == 0 ? QStringLiteral("TXT") : QStringLiteral("ROMAND"));
    if (!font || manager.Count() != 2) {
        state.SkipWithError("the generated fonts are missing");
        return;
    }
    const QString line = QString::fromUtf8("Труба Ø1.5 м, L=24.75 м, i=12‰; ПК 12+45.00 %%C1.5 Ёмкость №3 ");
    QString text;
    while (text.size() < 100000)
        text += line;
    text.truncate(100000);
    TCountingPen pen;
    for (auto _ : state) {
        font->DrawText(text, pen, TCadPos{10, 20}, 0.3, 2.5, 0.8, 0.26, TCadFont::taCenter);
        benchmark::DoNotOptimize(pen.Count);
    }
    state.SetItemsProcessed(state.iterations() * text.size());
    state.SetLabel(font->Name().toStdString());
}
BENCHMARK(LayOutText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
