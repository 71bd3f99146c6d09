// The plan and the longitudinal section of a long-length round pipe (kind "ТБП", three 1.2 m lines on
// foundation 1, rising 10 ‰) on the constructions library the build compiles, at 1:100, for pipes of
// about 50, 200 and 800 m of 5 m links. The counters are the links drawn, the entities one pass draws and
// the DXF file's size (written outside the timing).
#include "RoundBenchSupport.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/round/CulvertsLongLengthRoundCulvertConstruction.h"
#include "culverts/round/CulvertsLongLengthRoundCulvertVariant.h"
#include "culverts/round/CulvertsRoundCulvertConstruction.h"
#include "culverts/round/CulvertsUnfoundationRoundCulvertConstruction.h"
#include "culverts/round/RoundCulvertGuids.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/QfcObject.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace roundbench;

// The variant with its data set around the setters and its ends where the bench puts them.
class TBenchVariant : public TLongLengthRoundCulvertVariant {
public:
    using TLongLengthRoundCulvertVariant::TLongLengthRoundCulvertVariant;
    double Left = 0, Right = 0;
    void Force(int32_t basis, int32_t holes, double diameter, double fill) {
        FBasisType = basis;
        FHoleCount = holes;
        FHoleHeight = diameter;
        FFillHeight = fill;
    }
    void ForceSegments(const TCulvertSegments& segments) { FSegments = segments; }
    double GetInletEndOffset() override { return Left; }
    double GetOutletEndOffset() override { return Right; }
};

class TBenchConstruction : public TLongLengthRoundCulvertConstruction {
public:
    using TLongLengthRoundCulvertConstruction::TLongLengthRoundCulvertConstruction;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TBenchVariant>(owner);
    }
};

void BM_LongLengthRoundDrawings(benchmark::State& state) {
    const double length = double(state.range(0)), scale = 0.01;
    // The library the build compiles holds the standard kinds and the pipe without foundation too.
    TBenchProject project;
    if (!LoadBuildLibrary(project,
                          {std::begin(roundguids::LongLengthRoundCulvertConstructions),
                           std::end(roundguids::LongLengthRoundCulvertConstructions)},
                          [](const QUuid& g) { return std::make_unique<TBenchConstruction>(g); })) {
        state.SkipWithError("the constructions library cannot be loaded");
        return;
    }
    TCulverts culverts(project);
    TCulvert* culvert = culverts.AddCulvert();
    const double fill = 5, toe = AddEmbankment(*culvert, length, fill);
    auto* construction = dynamic_cast<TBenchConstruction*>(
        project.Library->FindChild(roundguids::LongLengthRoundCulvertConstructions[2]));
    if (!construction) {
        state.SkipWithError("the library has no long-length round pipe");
        return;
    }
    auto* variant = static_cast<TBenchVariant*>(construction->CreateVariant(culvert->GetVariants()));
    variant->Force(1, 3, 1.2, fill);
    variant->PutChannel(99.5);
    variant->SetGradient(10);
    variant->SetInSlopePitching(-1);
    variant->SetOutSlopePitching(-1);
    variant->SetInChannelPitching(-1);
    variant->SetOutChannelPitching(-1);
    variant->Left = toe;
    variant->Right = toe;
    const int32_t links = int32_t(length / 5.015);
    variant->ForceSegments({{-5.0, links, 0}});

    RunDrawings(state, [&](TDwgMaker& maker) {
        TCadFrame ls, plan;
        variant->DrawLongSection(maker, ls, 0, 0, scale, scale);
        variant->DrawPlan(maker, true, 0, ls.Bottom - 10, scale, scale, plan);
    });
    state.counters["links"] = double(links);
}
BENCHMARK(BM_LongLengthRoundDrawings)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->ArgNames({"length"})
    ->Unit(benchmark::kMillisecond);

} // namespace
