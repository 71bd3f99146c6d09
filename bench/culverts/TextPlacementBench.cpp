// The texts of a long pipe's sheet views as the pipe grows: the series 1484 road pipe's longitudinal
// section and plan (three 1.25 m lines, 3.02 m sections, every text kept clear of those before it by the
// 1484 placer and the long section's own boxes) and the general corrugated pipe's (links of 0.91 m, its
// labels kept clear of the written texts), at 10, 40 and 160 sections, on the constructions library the
// build compiles, at 1:100. The time of one pass grows with the sections as the drawing does: about four
// times from 40 to 160 sections where the placing is linear, sixteen or more where it is quadratic. The
// counters are the sections laid and the texts drawn.
#include "RoundBenchSupport.h"

#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/round1484/CulvertsRoundCulvertConstruction1484.h"
#include "culverts/round1484/CulvertsRoundCulvertVariant1484.h"
#include "orvicad/drawing/DwgText.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace roundbench;

class TPlacement1484 : public TRoundCulvertVariant1484 {
public:
    using TRoundCulvertVariant1484::TRoundCulvertVariant1484;
    double Ends = 0;
    void Force(int32_t sections) {
        FRoadKind = 0;
        FInletHeadType = 1;
        FOutletHeadType = 1;
        FBasisType = 1;
        FHoleCount = 3;
        FHoleHeight = 1.25;
        FFillHeight = 5;
        FSegments = {{3.02, sections, 0}};
    }
    double GetInletEndOffset() override { return Ends; }
    double GetOutletEndOffset() override { return Ends; }
};

class TPlacementConstruction1484 : public TRoundCulvertConstruction1484 {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TPlacement1484>(owner);
    }
};

class TPlacementCorrugated : public TGofferedRoundCulvertVariant {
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

// Times Draw into a new drawing each pass (text height 2.5); the counter "texts" is the last pass's texts.
void RunTexts(benchmark::State& state, const std::function<void(TDwgMaker&)>& draw) {
    int64_t texts = 0;
    for (auto _ : state) {
        TDrawing drawing;
        drawing.Clear();
        {
            TDwgMaker maker(&drawing);
            maker.TextHeight = 2.5;
            draw(maker);
        }
        state.PauseTiming();
        texts = 0;
        const TEntityCollection& entities = drawing.ModelSpace()->Entities();
        for (int32_t i = 0; i < entities.Count(); ++i)
            texts += dynamic_cast<const TDwgText*>(entities.GetEntity(i)) != nullptr;
        state.ResumeTiming();
    }
    state.counters["texts"] = double(texts);
}

void BM_Round1484TextPlacement(benchmark::State& state) {
    const int32_t sections = int32_t(state.range(0));
    TBenchProject project;
    if (!LoadBuildLibrary(project, {culvertguids::RoundCulvertConstruction1484},
                          [](const QUuid&) { return std::make_unique<TPlacementConstruction1484>(); })) {
        state.SkipWithError("the constructions library cannot be loaded");
        return;
    }
    auto* construction =
        dynamic_cast<TPlacementConstruction1484*>(project.Library->FindChild(culvertguids::RoundCulvertConstruction1484));
    if (!construction) {
        state.SkipWithError("the library has no series 1484 pipe");
        return;
    }
    TCulverts culverts(project);
    TCulvert* culvert = culverts.AddCulvert();
    const double toe = AddEmbankment(*culvert, sections * 3.05, 5);
    auto* v = static_cast<TPlacement1484*>(construction->CreateVariant(culvert->GetVariants()));
    v->Force(sections);
    v->PutChannel(99.5);
    v->SetGradient(10);
    v->SetInSlopePitching(-1);
    v->SetOutSlopePitching(-1);
    v->SetInChannelPitching(-1);
    v->SetOutChannelPitching(-1);
    v->Ends = toe;
    RunTexts(state, [&](TDwgMaker& maker) {
        TCadFrame ls, plan;
        v->DrawLongSection(maker, ls, 0, 0, 0.01, 0.01);
        v->DrawPlan(maker, true, 0, ls.Bottom - 10, 0.01, 0.01, plan);
    });
    state.counters["sections"] = double(sections);
}
BENCHMARK(BM_Round1484TextPlacement)->Arg(10)->Arg(40)->Arg(160)->ArgNames({"sections"})->Unit(benchmark::kMillisecond);

void BM_CorrugatedTextPlacement(benchmark::State& state) {
    const int32_t sections = int32_t(state.range(0));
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
    culvert->SetExpense(6.0);
    // The pipe runs from toe to toe: an embankment as long as the links.
    const double toe = AddEmbankment(*culvert, sections * 0.91, 5);
    auto* v = culvert->GetVariants().AddVariantOf<TPlacementCorrugated>();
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
    int64_t laid = 0;
    for (const TCulvertSegment& s : v->Segments())
        laid += s.Count;
    RunTexts(state, [&](TDwgMaker& maker) {
        TCadFrame ls, plan;
        v->DrawLongSection(maker, ls, 0, 0, 0.01, 0.01);
        v->DrawPlan(maker, true, 0, ls.Bottom - 10, 0.01, 0.01, plan);
    });
    state.counters["sections"] = double(laid);
}
BENCHMARK(BM_CorrugatedTextPlacement)->Arg(10)->Arg(40)->Arg(160)->ArgNames({"sections"})->Unit(benchmark::kMillisecond);

} // namespace
