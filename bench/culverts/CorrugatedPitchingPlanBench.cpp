// The corrugated pitching in plan of a general pipe of three pipes of 3.0 m on a 75° crossing under a 60 m
// embankment, on the constructions library the build compiles: the four zones (inlet channel, both slopes,
// outlet channel) of one pitching type (0 monolithic, 1 P1 slabs, 2 GP blocks) drawn by the plan's pitching
// dispatcher at 1:100 and 1:50, with captions. The counters are the entities one pass draws and the DXF
// file's size (written outside the timing).
#include "RoundBenchSupport.h"

#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace roundbench;

// The variant with its ends at the embankment's toes.
class TPitchingBenchVariant : public TGofferedRoundCulvertVariant {
public:
    using TGofferedRoundCulvertVariant::TGofferedRoundCulvertVariant;
    double Ends = 0;
    double GetInletEndOffset() override { return Ends; }
    double GetOutletEndOffset() override { return Ends; }
    void Force(int32_t pitching) {
        FHoleCount = 3;
        FHoleHeight = 3.0;
        FInletHeadType = 1;
        FOutletHeadType = 2;
        FGradient = 5;
        FInChannelPitching = FInSlopePitching = FOutSlopePitching = FOutChannelPitching = pitching;
        FSegments = LayoutSections(0);
    }
};

void BM_CorrugatedPlanPitching(benchmark::State& state) {
    const int32_t type = int32_t(state.range(0));
    const double k = 1000.0 / double(state.range(1));
    TBenchProject project;
    if (!LoadBuildLibrary(project, {}, nullptr)) {
        state.SkipWithError("the constructions library cannot be loaded");
        return;
    }
    auto* construction = dynamic_cast<TGofferedRoundCulvertConstruction*>(
        project.Library->FindChild(culvertguids::GofferedRoundCulvertConstructionGeneral));
    if (!construction) {
        state.SkipWithError("the library has no general corrugated pipe");
        return;
    }
    TCulverts culverts(project);
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetExpense(12.0);
    culvert->PutAngle(75);
    const double toe = AddEmbankment(*culvert, 60, 5);
    auto* v = culvert->GetVariants().AddVariantOf<TPitchingBenchVariant>();
    v->SetConstruction(construction);
    v->PutChannel(100);
    v->Ends = toe;
    try {
        v->Force(type);
        TDrawing probe;
        probe.Clear();
        TDwgMaker maker(&probe);
        v->DrawPlanPitching(maker, true, 0, 0, k, k);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    RunDrawings(state, [&](TDwgMaker& maker) { v->DrawPlanPitching(maker, true, 0, 0, k, k); });
}
BENCHMARK(BM_CorrugatedPlanPitching)
    ->ArgsProduct({{0, 1, 2}, {100, 50}})
    ->ArgNames({"type", "scale"})
    ->Unit(benchmark::kMillisecond);

} // namespace
