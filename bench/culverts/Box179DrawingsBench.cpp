// The four drawings of a box culvert of series 179_94, each timed on its own: a 150 m two-hole 3.0 × 2.0
// box with precast walls on a continuous foundation, laid out in 4.03 m sections, every view at 1:100.
// Every library table the drawings read holds 2,000 rows, the fitting one last. The counters are the
// library lookups one pass makes, the entities it draws and the DXF file's size (written outside the
// timing).
#include "RoundBenchSupport.h"

#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box179/Box179Guids.h"
#include "culverts/box179/CulvertsBoxCulvertConstruction179_94.h"
#include "culverts/box179/CulvertsBoxCulvertVariant179_94.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"

#include <QByteArray>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace roundbench;

constexpr int32_t Rows = 2000;
constexpr double Width = 3.0, Height = 2.0;

// The series' variant with the test culvert's sizes, counting its library lookups.
class TBench179Variant : public TBoxCulvertVariant179_94 {
public:
    using TBoxCulvertVariant179_94::TBoxCulvertVariant179_94;
    int64_t Lookups = 0;

    void Force() {
        FHoleCount = 2;
        FHoleWidth = Width;
        FHoleHeight = Height;
        FBasisType = 4;
        FInletHeadType = 0;
        FOutletHeadType = 0;
        FFillHeight = 5;
        FMonolithic = false;
        FSegments = {{4.03, 34, 0}};
        FCalcState = 1;
    }
    double GetInletEndOffset() override { return 75; }
    double GetOutletEndOffset() override { return 75; }
    void FindHeadRecord(TLibraryRow& row, int32_t headType, bool matchFill) override {
        ++Lookups;
        TBoxCulvertVariant179_94::FindHeadRecord(row, headType, matchFill);
    }
    void FindPipeRecord(TLibraryRow& row, int32_t branch) override {
        ++Lookups;
        TBoxCulvertVariant179_94::FindPipeRecord(row, branch);
    }
    void FindFoundationRecord(TLibraryRow& row) override {
        ++Lookups;
        TBoxCulvertVariant179_94::FindFoundationRecord(row);
    }
};

class TBench179Construction : public TBoxCulvertConstruction179_94 {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TBench179Variant>(owner);
    }
};

// A table of Rows rows of Size bytes: rows of other widths, then the box's row with Values.
std::unique_ptr<TArray> Table(int32_t size, const std::vector<std::pair<int32_t, double>>& values) {
    auto table = std::make_unique<TArray>(size, nullptr);
    QByteArray row(size, '\0');
    for (int32_t i = 0; i < Rows; ++i) {
        const bool fits = i == Rows - 1;
        qToLittleEndian<int32_t>(2, row.data());
        qToLittleEndian<double>(fits ? Width : 10.0 + 0.01 * i, row.data() + 4);
        qToLittleEndian<double>(Height, row.data() + 12);
        qToLittleEndian<double>(10, row.data() + 20);
        for (const auto& [offset, value] : values)
            qToLittleEndian<double>(value, row.data() + offset);
        table->Add(row.constData());
    }
    return table;
}

TCulvertsConstructionLibraryNode* Group(TCulvertsConstructionLibraryNode& parent, const QUuid& guid,
                                        std::unique_ptr<TArray> table = nullptr) {
    auto group = std::make_unique<TCulvertConstructionGroup>(guid);
    if (table)
        group->SetTable(std::move(table));
    TCulvertsConstructionLibraryNode* node = group.get();
    parent.AddChild(std::move(group));
    return node;
}

void BM_Box179Drawings(benchmark::State& state) {
    UseBuildInstallation();
    const int32_t view = int32_t(state.range(0));
    TBenchProject project;
    project.Library = std::make_unique<TCulvertConstructions>();
    auto construction = std::make_unique<TBench179Construction>();
    TBench179Construction* c = construction.get();
    project.Library->AddChild(std::move(construction));
    auto* root = Group(*c, box179guids::PrecastRoot);
    // Cover blocks 0.4, roof slab 0.4 / 0.25, slab line 2.12, foundation 8.0 wide and 1.2 deep, pads 1.1;
    // the head block: cap 7.0, structure 3.1, head 4.0 high and 2.0 long, wings 1.5 × 1.0, cut-off 1.0,
    // tooth 0.4, footing 8.0 / 7.0 / 0.5 / 2.0.
    std::vector<std::pair<int32_t, double>> head = {{36, 0.4}, {44, 0.25}, {52, 3.3},
                                                    {76, 2.12}, {84, 8.0},  {92, 1.2}, {100, 1.1}};
    const double block[14] = {7.0, 3.1, 4.0, 2.0, 1.5, 1.0, 6.5, 0, 1.0, 0.4, 8.0, 7.0, 0.5, 2.0};
    for (int32_t k = 0; k < 14; ++k)
        head.push_back({108 + 8 * k, block[k]});
    Group(*root, boxguids::Foundations, Table(418, {}));
    auto* pipes = Group(*root, boxguids::PipeSections);
    auto* heads = Group(*root, boxguids::Heads);
    for (int32_t branch = 0; branch < 2; ++branch) {
        Group(*pipes, boxguids::Branches[branch], Table(490, {}));
        Group(*heads, boxguids::Branches[branch], Table(220, head));
    }
    TCulverts culverts(project);
    TCulvert* culvert = culverts.AddCulvert();
    AddEmbankment(*culvert, 150, 5);
    auto* variant = static_cast<TBench179Variant*>(c->CreateVariant(culvert->GetVariants()));
    variant->Force();
    variant->PutChannel(99.5);
    variant->SetGradient(-5);
    variant->SetInSlopePitching(-1);
    variant->SetOutSlopePitching(-1);
    variant->SetInChannelPitching(-1);
    variant->SetOutChannelPitching(-1);
    variant->Force();

    int64_t lookups = 0;
    RunDrawings(state, [&](TDwgMaker& maker) {
        TCadFrame rect;
        variant->Lookups = 0;
        switch (view) {
        case 0:
            variant->DrawLongSection(maker, rect, 0, 0, 0.01, 0.01);
            break;
        case 1:
            variant->DrawPlan(maker, true, 0, 0, 0.01, 0.01, rect);
            break;
        case 2:
            variant->DrawInletFacade(maker, rect, 0, 0, 0.01);
            break;
        default:
            variant->DrawCrossSection(maker, rect, 0, 0, 0.01);
            break;
        }
        lookups = variant->Lookups;
    });
    state.counters["lookups"] = double(lookups);
}
BENCHMARK(BM_Box179Drawings)->DenseRange(0, 3)->ArgNames({"view"})->Unit(benchmark::kMillisecond);

} // namespace
