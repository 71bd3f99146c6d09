// The four drawings of a standard round pipe (longitudinal section, plan, inlet-head facade and
// cross-section) on the constructions library the build compiles: three 1.25 m lines on foundation type
// 1 with raised heads under a 5 m embankment whose crest is widened so that the pipe is about 50, 200 and
// 800 m long, the longitudinal section and the plan at 1:100, the facade and the cross-section at 1:50,
// and the 200 m pipe's facade and cross-section at 1:5 (the rings' chord polygons follow the scale). The
// counters are the sections laid, the entities one pass draws and the DXF file's size (written outside
// the timing).
#include "RoundBenchSupport.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/round/CulvertsLongLengthRoundCulvertConstruction.h"
#include "culverts/round/CulvertsRoundCulvertConstruction.h"
#include "culverts/round/CulvertsRoundCulvertVariant.h"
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

// The standard round pipe with its data set around the setters.
class TBenchVariant : public TRoundCulvertVariant {
public:
    using TRoundCulvertVariant::TRoundCulvertVariant;
    void Force(int32_t basis, int32_t holes, double diameter, int32_t head, double fill) {
        FBasisType = basis;
        FHoleCount = holes;
        FHoleHeight = diameter;
        FInletHeadType = head;
        FOutletHeadType = head;
        FFillHeight = fill;
    }
    int64_t Lay() {
        FSegments = LayoutSections(6);
        int64_t n = 0;
        for (const TCulvertSegment& s : FSegments)
            n += s.Count;
        return n;
    }
};

// The standard round pipe's construction of a GUID, making bench variants.
class TBenchConstruction : public TRoundCulvertConstruction {
public:
    explicit TBenchConstruction(const QUuid& guid) : TRoundCulvertConstruction(guid, 0) {}
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TBenchVariant>(owner);
    }
};

void BM_StandardRoundDrawings(benchmark::State& state) {
    // The longitudinal section and the plan at 1:100, the facade and the cross-section at 1:Detail.
    const double length = double(state.range(0)), scale = 0.01, detail = 1.0 / double(state.range(1));
    // The library the build compiles holds the three standard kinds.
    TBenchProject project;
    if (!LoadBuildLibrary(project,
                          {roundguids::RoundCulvertConstruction, roundguids::RoundCulvertConstructionRailway,
                           roundguids::RoundCulvertConstruction2175},
                          [](const QUuid& g) { return std::make_unique<TBenchConstruction>(g); })) {
        state.SkipWithError("the constructions library cannot be loaded");
        return;
    }
    TCulverts culverts(project);
    TCulvert* culvert = culverts.AddCulvert();
    const double fill = 5;
    AddEmbankment(*culvert, length, fill);
    auto* construction =
        dynamic_cast<TBenchConstruction*>(project.Library->FindChild(roundguids::RoundCulvertConstruction));
    if (!construction) {
        state.SkipWithError("the library has no standard round pipe");
        return;
    }
    auto* variant = static_cast<TBenchVariant*>(construction->CreateVariant(culvert->GetVariants()));
    variant->Force(1, 3, 1.25, 1, fill);
    variant->PutChannel(99.5);
    variant->SetGradient(-10);
    variant->SetInSlopePitching(-1);
    variant->SetOutSlopePitching(-1);
    variant->SetInChannelPitching(-1);
    variant->SetOutChannelPitching(-1);
    const int64_t sections = variant->Lay();

    RunDrawings(state, [&](TDwgMaker& maker) {
        TCadFrame ls, plan, facade, section;
        variant->DrawLongSection(maker, ls, 0, 0, scale, scale);
        variant->DrawPlan(maker, true, 0, ls.Bottom - 10, scale, scale, plan);
        variant->DrawInletFacade(maker, facade, ls.Right + 10, 0, detail);
        variant->DrawCrossSection(maker, section, facade.Right + 10, 0, detail);
    });
    state.counters["sections"] = double(sections);
}
BENCHMARK(BM_StandardRoundDrawings)
    ->Args({50, 50})
    ->Args({200, 50})
    ->Args({800, 50})
    ->Args({200, 5})
    ->ArgNames({"length", "detail"})
    ->Unit(benchmark::kMillisecond);

} // namespace
