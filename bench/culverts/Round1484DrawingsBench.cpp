// The drawings of a series 1484 road pipe (three 1.25 m lines on foundation type 1 with raised heads,
// rising 10 ‰, 3.02 m sections) on the constructions library the build compiles: the longitudinal section
// and the plan of a pipe of about 200 m at 1:100 (the sections laid, the entities one pass draws and the
// DXF file's size, written outside the timing), and the cross-section at 1:100, 1:20 and 1:5 (the
// vertices of its outlines and hatch boundaries, which grow with the scale as its arcs are chords of
// about a millimetre).
#include "RoundBenchSupport.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/round1484/CulvertsRoundCulvertConstruction1484.h"
#include "culverts/round1484/CulvertsRoundCulvertVariant1484.h"
#include "orvicad/core/PosArray.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace roundbench;

// The variant with its data set around the setters and its ends where the bench puts them.
class TBenchVariant1484 : public TRoundCulvertVariant1484 {
public:
    using TRoundCulvertVariant1484::TRoundCulvertVariant1484;
    double Left = 0, Right = 0;
    void Force(int32_t basis, int32_t holes, double diameter, double fill) {
        FRoadKind = 0;
        // Raised heads, the only ones offered for more than one line.
        FInletHeadType = 1;
        FOutletHeadType = 1;
        FBasisType = basis;
        FHoleCount = holes;
        FHoleHeight = diameter;
        FFillHeight = fill;
    }
    void ForceSegments(const TCulvertSegments& segments) { FSegments = segments; }
    double GetInletEndOffset() override { return Left; }
    double GetOutletEndOffset() override { return Right; }
};

class TBenchConstruction1484 : public TRoundCulvertConstruction1484 {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TBenchVariant1484>(owner);
    }
};

// The bench's variant on the build's library under an embankment about Length long; null (the state
// skipped) when the library cannot be loaded.
TBenchVariant1484* MakeVariant(benchmark::State& state, TBenchProject& project, std::unique_ptr<TCulverts>& culverts,
                               double length) {
    if (!LoadBuildLibrary(project, {culvertguids::RoundCulvertConstruction1484},
                          [](const QUuid&) { return std::make_unique<TBenchConstruction1484>(); })) {
        state.SkipWithError("the constructions library cannot be loaded");
        return nullptr;
    }
    culverts = std::make_unique<TCulverts>(project);
    TCulvert* culvert = culverts->AddCulvert();
    const double fill = 5, toe = AddEmbankment(*culvert, length, fill);
    auto* construction =
        dynamic_cast<TBenchConstruction1484*>(project.Library->FindChild(culvertguids::RoundCulvertConstruction1484));
    if (!construction) {
        state.SkipWithError("the library has no series 1484 pipe");
        return nullptr;
    }
    auto* variant = static_cast<TBenchVariant1484*>(construction->CreateVariant(culvert->GetVariants()));
    variant->Force(1, 3, 1.25, fill);
    variant->PutChannel(99.5);
    variant->SetGradient(10);
    variant->SetInSlopePitching(-1);
    variant->SetOutSlopePitching(-1);
    variant->SetInChannelPitching(-1);
    variant->SetOutChannelPitching(-1);
    variant->Left = toe;
    variant->Right = toe;
    variant->ForceSegments({{3.02, int32_t(length / 3.05), 0}});
    return variant;
}

void BM_Round1484Plan(benchmark::State& state) {
    TBenchProject project;
    std::unique_ptr<TCulverts> culverts;
    TBenchVariant1484* variant = MakeVariant(state, project, culverts, double(state.range(0)));
    if (!variant)
        return;
    RunDrawings(state, [&](TDwgMaker& maker) {
        TCadFrame plan;
        variant->DrawPlan(maker, true, 0, 0, 0.01, 0.01, plan);
    });
    state.counters["sections"] = double(variant->Segments()[0].Count);
}
BENCHMARK(BM_Round1484Plan)->Arg(200)->ArgNames({"length"})->Unit(benchmark::kMillisecond);

void BM_Round1484CrossSection(benchmark::State& state) {
    TBenchProject project;
    std::unique_ptr<TCulverts> culverts;
    TBenchVariant1484* variant = MakeVariant(state, project, culverts, 50);
    if (!variant)
        return;
    const double scale = 1.0 / double(state.range(0));
    int64_t vertices = 0;
    for (auto _ : state) {
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        vertices = 0;
        maker.Observer = [&vertices](const TDwgMakerCall& call) {
            const QLatin1String name(call.Name);
            if (name == QLatin1String("Polyline") || name == QLatin1String("Hatch") ||
                name == QLatin1String("HatchFromFile"))
                vertices += int64_t(call.Args.size() / 2);
        };
        TCadFrame rect;
        variant->DrawCrossSection(maker, rect, 0, 0, scale);
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_Round1484CrossSection)->Arg(100)->Arg(20)->Arg(5)->ArgNames({"scale"})->Unit(benchmark::kMillisecond);

void BM_Round1484LongSection(benchmark::State& state) {
    const double length = double(state.range(0)), scale = 0.01;
    TBenchProject project;
    if (!LoadBuildLibrary(project, {culvertguids::RoundCulvertConstruction1484},
                          [](const QUuid&) { return std::make_unique<TBenchConstruction1484>(); })) {
        state.SkipWithError("the constructions library cannot be loaded");
        return;
    }
    TCulverts culverts(project);
    TCulvert* culvert = culverts.AddCulvert();
    const double fill = 5, toe = AddEmbankment(*culvert, length, fill);
    auto* construction =
        dynamic_cast<TBenchConstruction1484*>(project.Library->FindChild(culvertguids::RoundCulvertConstruction1484));
    if (!construction) {
        state.SkipWithError("the library has no series 1484 pipe");
        return;
    }
    auto* variant = static_cast<TBenchVariant1484*>(construction->CreateVariant(culvert->GetVariants()));
    variant->Force(1, 3, 1.25, fill);
    variant->PutChannel(99.5);
    variant->SetGradient(10);
    variant->SetInSlopePitching(-1);
    variant->SetOutSlopePitching(-1);
    variant->SetInChannelPitching(-1);
    variant->SetOutChannelPitching(-1);
    variant->Left = toe;
    variant->Right = toe;
    const int32_t sections = int32_t(length / 3.05);
    variant->ForceSegments({{3.02, sections, 0}});

    RunDrawings(state, [&](TDwgMaker& maker) {
        TCadFrame ls;
        variant->DrawLongSection(maker, ls, 0, 0, scale, scale);
    });
    state.counters["sections"] = double(sections);
}
BENCHMARK(BM_Round1484LongSection)->Arg(200)->ArgNames({"length"})->Unit(benchmark::kMillisecond);

} // namespace
