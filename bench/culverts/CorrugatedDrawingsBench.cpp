// The general corrugated pipe's sheet views (the longitudinal section and the plan at the scale, the inlet
// facade and the cross-section at twice it) for three pipes of 2.0 m under a 60 m embankment, on the
// constructions library the build compiles, at 1:100 and 1:50. The counters are the entities one pass
// draws, the arcs and circles among the builder's calls and the DXF file's size (written outside the
// timing). A corrugated wall along the whole 60 m is timed by itself too.
#include "RoundBenchSupport.h"

#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"
#include "orvicad/core/PosArray.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

using namespace roundbench;

// The variant with its ends at the embankment's toes, laid out in links of 0.91 m.
class TCorrugatedBenchVariant : public TGofferedRoundCulvertVariant {
public:
    using TGofferedRoundCulvertVariant::TGofferedRoundCulvertVariant;
    double Ends = 0;
    double GetInletEndOffset() override { return Ends; }
    double GetOutletEndOffset() override { return Ends; }
    void Force() {
        FHoleCount = 3;
        FHoleHeight = 2.0;
        FInletHeadType = 1;
        FOutletHeadType = 2;
        FGradient = 5;
        FSegments = LayoutSections(0);
    }
};

// The variant; null (the state skipped) without the build's library.
TCorrugatedBenchVariant* MakeVariant(benchmark::State& state, TBenchProject& project,
                                     std::unique_ptr<TCulverts>& culverts) {
    if (!LoadBuildLibrary(project, {}, nullptr)) {
        state.SkipWithError("the constructions library cannot be loaded");
        return nullptr;
    }
    auto* construction = dynamic_cast<TGofferedRoundCulvertConstruction*>(
        project.Library->FindChild(culvertguids::GofferedRoundCulvertConstructionGeneral));
    if (!construction) {
        state.SkipWithError("the library has no general corrugated pipe");
        return nullptr;
    }
    culverts = std::make_unique<TCulverts>(project);
    TCulvert* culvert = culverts->AddCulvert();
    culvert->SetExpense(6.0);
    const double toe = AddEmbankment(*culvert, 60, 5);
    auto* v = culvert->GetVariants().AddVariantOf<TCorrugatedBenchVariant>();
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
        return nullptr;
    }
    return v;
}

void BM_CorrugatedFourViews(benchmark::State& state) {
    const double scale = 1.0 / double(state.range(0));
    TBenchProject project;
    std::unique_ptr<TCulverts> culverts;
    TCorrugatedBenchVariant* v = MakeVariant(state, project, culverts);
    if (!v)
        return;
    int64_t arcs = 0;
    RunDrawings(state, [&](TDwgMaker& maker) {
        arcs = 0;
        maker.Observer = [&](const TDwgMakerCall& call) {
            if (std::strcmp(call.Name, "Arc") == 0 || std::strcmp(call.Name, "Circle") == 0)
                ++arcs;
        };
        TCadFrame ls, plan, facade, section;
        v->DrawLongSection(maker, ls, 0, 0, scale, scale);
        v->DrawPlan(maker, true, 0, ls.Bottom - 10, scale, scale, plan);
        v->DrawInletFacade(maker, facade, ls.Right + 10, 0, 2 * scale);
        v->DrawCrossSection(maker, section, facade.Right + 10, 0, 2 * scale);
    });
    state.counters["arcs"] = double(arcs);
}
BENCHMARK(BM_CorrugatedFourViews)->Arg(100)->Arg(50)->ArgName("scale")->Unit(benchmark::kMillisecond);

// One wall along the pipe's 60 m at the scale, doubled at 3 mm.
void BM_CorrugatedWall(benchmark::State& state) {
    const double k = 1000.0 / double(state.range(0));
    TBenchProject project;
    std::unique_ptr<TCulverts> culverts;
    TCorrugatedBenchVariant* v = MakeVariant(state, project, culverts);
    if (!v)
        return;
    RunDrawings(state, [&](TDwgMaker& maker) { v->DrawCorrugatedWall(maker, 1, 0, 0, 60 * k, 0.3 * k, k, k, 0.003); });
}
BENCHMARK(BM_CorrugatedWall)->Arg(100)->Arg(50)->ArgName("scale")->Unit(benchmark::kMillisecond);

} // namespace
