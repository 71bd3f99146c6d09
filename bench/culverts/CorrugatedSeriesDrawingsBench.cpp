// The long section and the plan of a series-187 corrugated pipe drawn link by link: three pipes of 0.8 m
// (a corrugation of 33.85 mm half pitch) under a 60 m embankment, on the constructions library the build
// compiles, laid out in optimal links, at 1:100 and 1:50. The counters are the entities one pass draws,
// the arcs among the builder's calls and the DXF file's size (written outside the timing).
#include "RoundBenchSupport.h"

#include "culverts/corrugated/CulvertsGofferedRoundCulvert187.h"
#include "culverts/corrugated/GofferedSheetLayout.h"
#include "orvicad/core/PosArray.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

using namespace roundbench;

// The variant with its ends at the embankment's toes.
class TSeriesBenchVariant : public TGofferedRoundCulvertVariant187 {
public:
    using TGofferedRoundCulvertVariant187::TGofferedRoundCulvertVariant187;
    double Ends = 0;
    double GetInletEndOffset() override { return Ends; }
    double GetOutletEndOffset() override { return Ends; }
    void Force() {
        FHoleCount = 3;
        FHoleHeight = 0.8;
        FInletHeadType = 0;
        FOutletHeadType = 0;
        FGradient = 5;
        FSegments = LayoutSections(gofferedlayout::OptimalLength);
        FCalcState = 1;
    }
};

void BM_Corrugated187LongSectionAndPlan(benchmark::State& state) {
    const double scale = 1.0 / double(state.range(0));
    TBenchProject project;
    if (!LoadBuildLibrary(project, {}, nullptr)) {
        state.SkipWithError("the constructions library cannot be loaded");
        return;
    }
    auto* construction = dynamic_cast<TGofferedRoundCulvertConstruction187*>(
        project.Library->FindChild(culvertguids::GofferedRoundCulvertConstruction187));
    if (!construction) {
        state.SkipWithError("the library has no series-187 pipe");
        return;
    }
    TCulverts culverts(project);
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(1.0);
    const double toe = AddEmbankment(*culvert, 60, 5);
    auto* v = culvert->GetVariants().AddVariantOf<TSeriesBenchVariant>();
    v->SetConstruction(construction);
    v->PutChannel(100);
    v->SetInSlopePitching(-1);
    v->SetOutSlopePitching(-1);
    v->SetInChannelPitching(-1);
    v->SetOutChannelPitching(-1);
    v->Ends = toe;
    try {
        v->Force();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    if (v->Segments().empty()) {
        state.SkipWithError("the pipe did not lay out");
        return;
    }
    int64_t arcs = 0;
    RunDrawings(state, [&](TDwgMaker& maker) {
        arcs = 0;
        maker.Observer = [&](const TDwgMakerCall& call) {
            if (std::strcmp(call.Name, "Arc") == 0)
                ++arcs;
        };
        TCadFrame ls, plan;
        v->DrawLongSection(maker, ls, 0, 0, scale, scale);
        v->DrawPlan(maker, true, 0, ls.Bottom - 10, scale, scale, plan);
    });
    state.counters["arcs"] = double(arcs);
    state.counters["links"] = double(v->Segments()[0].Count);
}
BENCHMARK(BM_Corrugated187LongSectionAndPlan)->Arg(100)->Arg(50)->ArgName("scale")->Unit(benchmark::kMillisecond);

} // namespace
