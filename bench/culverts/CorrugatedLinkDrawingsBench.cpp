// The general corrugated pipe drawn link by link: the longitudinal section and the plan of three pipes
// of 2.0 m (bevelled inlet, vertical outlet, 0.91 m links, rising 5 ‰) under an embankment 20, 60 and
// 180 m long, on the constructions library the build compiles, at 1:100 and 1:50. The counters are the
// entities one pass draws, the arcs among the builder's calls, the library lookups one pass makes and the
// DXF file's size (written outside the timing); all of them should grow in proportion to the length.
#include "RoundBenchSupport.h"

#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"
#include "orvicad/core/PosArray.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

using namespace roundbench;

// The variant with its ends at the embankment's toes, counting its library lookups.
class TLinkBenchVariant : public TGofferedRoundCulvertVariant {
public:
    using TGofferedRoundCulvertVariant::TGofferedRoundCulvertVariant;
    double Ends = 0;
    int64_t Lookups = 0;
    double GetInletEndOffset() override { return Ends; }
    double GetOutletEndOffset() override { return Ends; }
    void FindHeadRecord(TLibraryRow& row, int32_t headType, bool fillCheck) override {
        ++Lookups;
        TGofferedRoundCulvertVariant::FindHeadRecord(row, headType, fillCheck);
    }
    void FindPipeRecord(TLibraryRow& row, int32_t headType) override {
        ++Lookups;
        TGofferedRoundCulvertVariant::FindPipeRecord(row, headType);
    }
    void FindFoundationRecord(TLibraryRow& row) override {
        ++Lookups;
        TGofferedRoundCulvertVariant::FindFoundationRecord(row);
    }
    void Force() {
        FHoleCount = 3;
        FHoleHeight = 2.0;
        FInletHeadType = 1;
        FOutletHeadType = 0;
        FGradient = 5;
        FSegments = LayoutSections(0);
    }
};

// The variant under an embankment Length long; null (the state skipped) without the build's library.
TLinkBenchVariant* MakeVariant(benchmark::State& state, TBenchProject& project,
                               std::unique_ptr<TCulverts>& culverts, double length) {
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
    const double toe = AddEmbankment(*culvert, length, 5);
    auto* v = culvert->GetVariants().AddVariantOf<TLinkBenchVariant>();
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

// Args: the embankment's length (m) and the scale's denominator.
void BM_CorrugatedLinkViews(benchmark::State& state) {
    const double length = double(state.range(0));
    const double scale = 1.0 / double(state.range(1));
    TBenchProject project;
    std::unique_ptr<TCulverts> culverts;
    TLinkBenchVariant* v = MakeVariant(state, project, culverts, length);
    if (!v)
        return;
    int64_t arcs = 0, lookups = 0;
    RunDrawings(state, [&](TDwgMaker& maker) {
        arcs = 0;
        v->Lookups = 0;
        maker.Observer = [&](const TDwgMakerCall& call) { arcs += std::strcmp(call.Name, "Arc") == 0; };
        TCadFrame ls, plan;
        v->DrawLongSection(maker, ls, 0, 0, scale, scale);
        v->DrawPlan(maker, true, 0, ls.Bottom - 10, scale, scale, plan);
        lookups = v->Lookups;
    });
    state.counters["arcs"] = double(arcs);
    state.counters["lookups"] = double(lookups);
}
BENCHMARK(BM_CorrugatedLinkViews)
    ->ArgsProduct({{20, 60, 180}, {100, 50}})
    ->ArgNames({"length", "scale"})
    ->Unit(benchmark::kMillisecond);

} // namespace
