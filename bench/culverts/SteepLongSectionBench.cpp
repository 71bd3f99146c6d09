// The longitudinal section of the round pipe on a steep slope (1.0 m on the monolithic foundation,
// falling 50 ‰, chute of 12 m, dampener of type 3) under a 60 m embankment, on the constructions library
// the build compiles, stepped by sections and inclined, at 1:100 and 1:50. The counters are the entities
// one pass draws and the DXF file's size (written outside the timing). The four views of the sheet (the
// section, the plan, the inlet facade and the cross-section) of the same pipe are timed together, with the
// library lookups one pass makes.
#include "RoundBenchSupport.h"

#include "culverts/steep/CulvertsDeclivityRoundCulvertConstruction.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertVariant.h"
#include "orvicad/core/PosArray.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace roundbench;

// The variant with its ends and gradient where the bench puts them and its sections forced.
class TSteepBenchVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    double Ends = 0;
    double GetGradient() override { return -50; }
    double GetInletEndOffset() override { return Ends; }
    double GetOutletEndOffset() override { return Ends; }
    void Force(int32_t layout, const TCulvertSegments& segments) {
        SetLayoutType(layout);
        FSegments = segments;
    }
    // The library rows looked up.
    int64_t Lookups = 0;
    void FindChuteRecord(TLibraryRow& row) override {
        ++Lookups;
        TDeclivityRoundCulvertVariant::FindChuteRecord(row);
    }
    void FindDampenerHeadRecord(TLibraryRow& row) override {
        ++Lookups;
        TDeclivityRoundCulvertVariant::FindDampenerHeadRecord(row);
    }
    void FindFoundationRecord(TLibraryRow& row) override {
        ++Lookups;
        TDeclivityRoundCulvertVariant::FindFoundationRecord(row);
    }
};

// The 1.0 m pipe under a 60 m embankment laid in 28 sections of 2.01 m, in Layout; null (the state
// skipped) without the build's library.
TSteepBenchVariant* MakeVariant(benchmark::State& state, TBenchProject& project, std::unique_ptr<TCulverts>& culverts,
                                int32_t layout) {
    if (!LoadBuildLibrary(project, {}, nullptr)) {
        state.SkipWithError("the constructions library cannot be loaded");
        return nullptr;
    }
    auto* construction = dynamic_cast<TDeclivityRoundCulvertConstruction*>(
        project.Library->FindChild(culvertguids::DeclivityRoundCulvertConstructions[0]));
    if (!construction) {
        state.SkipWithError("the library has no steep-slope round pipe");
        return nullptr;
    }
    culverts = std::make_unique<TCulverts>(project);
    TCulvert* culvert = culverts->AddCulvert();
    culvert->SetExpense(2.0);
    const double toe = AddEmbankment(*culvert, 60, 5);
    auto* v = culvert->GetVariants().AddVariantOf<TSteepBenchVariant>();
    v->SetConstruction(construction);
    v->SetBasisType(3);
    v->SetFillHeight(3.0);
    v->SetHoleHeight(1.0);
    v->SetChuteType(1);
    v->SetChuteWidth(1.0);
    v->SetChuteGradient(200);
    v->SetChuteLength(12);
    v->SetChuteWallHeight(1.2);
    v->SetDampenerType(3);
    v->SetOutletHeadType(1);
    v->SetInSlopePitching(0);
    v->SetOutSlopePitching(0);
    v->PutChannel(99.5);
    v->Ends = toe;
    v->Force(layout, {{2.01, 28, 0}});
    return v;
}

void BM_SteepLongSection(benchmark::State& state) {
    const int32_t layout = int32_t(state.range(0));
    const double scale = 1.0 / double(state.range(1));
    TBenchProject project;
    std::unique_ptr<TCulverts> culverts;
    TSteepBenchVariant* v = MakeVariant(state, project, culverts, layout);
    if (!v)
        return;
    RunDrawings(state, [&](TDwgMaker& maker) {
        TCadFrame rect;
        v->DrawLongSection(maker, rect, 0, 0, scale, scale);
    });
}
BENCHMARK(BM_SteepLongSection)
    ->Args({1, 100})
    ->Args({1, 50})
    ->Args({3, 100})
    ->Args({3, 50})
    ->ArgNames({"layout", "scale"})
    ->Unit(benchmark::kMillisecond);

// The sheet's four views: the section and the plan at the scale, the facade and the cross-section at
// twice it.
void BM_SteepFourViews(benchmark::State& state) {
    const int32_t layout = int32_t(state.range(0));
    const double scale = 1.0 / double(state.range(1));
    TBenchProject project;
    std::unique_ptr<TCulverts> culverts;
    TSteepBenchVariant* v = MakeVariant(state, project, culverts, layout);
    if (!v)
        return;
    int64_t lookups = 0;
    RunDrawings(state, [&](TDwgMaker& maker) {
        v->Lookups = 0;
        TCadFrame ls, plan, facade, section;
        v->DrawLongSection(maker, ls, 0, 0, scale, scale);
        v->DrawPlan(maker, true, 0, ls.Bottom - 10, scale, scale, plan);
        v->DrawInletFacade(maker, facade, ls.Right + 10, 0, 2 * scale);
        v->DrawCrossSection(maker, section, facade.Right + 10, 0, 2 * scale);
        lookups = v->Lookups;
    });
    state.counters["lookups"] = double(lookups);
}
BENCHMARK(BM_SteepFourViews)
    ->Args({1, 100})
    ->Args({1, 50})
    ->Args({3, 100})
    ->Args({3, 50})
    ->ArgNames({"layout", "scale"})
    ->Unit(benchmark::kMillisecond);

} // namespace
