// The four drawings of a box culvert's ordinary build, each timed on its own: a 150 m reconstruction of a
// two-hole 3.0 m box on the prefab foundation keeping 20 m of the old pipe at each side of the road axis,
// laid out in 4.03 m and 3.02 m sections, the longitudinal section and the plan at 1:100, the facade and
// the cross-section at 1:50. Every library table the drawings read holds 2,000 rows, the fitting one
// last. The counters are the library lookups one pass makes, the entities it draws and the DXF file's
// size (written outside the timing).
#include "RoundBenchSupport.h"

#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box/CulvertsBoxCulvertConstruction.h"
#include "culverts/box/CulvertsBoxCulvertVariant.h"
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
constexpr double Width = 3.0, Height = 2.5, Wall = 0.3;

// The box variant as a reconstruction keeping 20 m at each side, counting its library lookups.
class TBenchBoxVariant : public TBoxCulvertVariant {
public:
    using TBoxCulvertVariant::TBoxCulvertVariant;
    int64_t Lookups = 0;

    void Force() {
        FHoleCount = 2;
        FHoleWidth = Width;
        FHoleHeight = Height;
        FBasisType = 1;
        FInletHeadType = 0;
        FOutletHeadType = 0;
        FFillHeight = 5;
        FSegments = {{-4.03, 12, 0}, {-3.02, 1, 0}, {4.03, 12, 0}, {3.02, 1, 0}};
        FCalcState = 1;
    }
    bool IsReconstruction() override { return true; }
    double GetLeftKeptLength() override { return 20; }
    double GetRightKeptLength() override { return 20; }
    double GetInletEndOffset() override { return 75; }
    double GetOutletEndOffset() override { return 75; }
    void FindHeadRecord(TLibraryRow& row, int32_t headType, bool matchFill) override {
        ++Lookups;
        TBoxCulvertVariant::FindHeadRecord(row, headType, matchFill);
    }
    void FindPipeRecord(TLibraryRow& row, int32_t branch) override {
        ++Lookups;
        TBoxCulvertVariant::FindPipeRecord(row, branch);
    }
    void FindFoundationRecord(TLibraryRow& row) override {
        ++Lookups;
        TBoxCulvertVariant::FindFoundationRecord(row);
    }
};

class TBenchBoxConstruction : public TBoxCulvertConstruction {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TBenchBoxVariant>(owner);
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

void BM_BoxOrdinaryDrawings(benchmark::State& state) {
    UseBuildInstallation();
    const int32_t view = int32_t(state.range(0));
    TBenchProject project;
    project.Library = std::make_unique<TCulvertConstructions>();
    auto construction = std::make_unique<TBenchBoxConstruction>();
    TBenchBoxConstruction* c = construction.get();
    project.Library->AddChild(std::move(construction));
    auto* root = Group(*c, boxguids::OrdinaryRoot);
    const double body = 2 * Width + 3 * Wall;
    const std::vector<std::pair<int32_t, double>> head = {
        {28, Wall},        {36, Wall},        {44, 0.3},          {52, 1.3},         {60, 1.5},
        {68, body + 3.2},  {76, body},        {92, body + 0.4},   {100, 3.6},        {108, 0.5},
        {116, body + 0.6}, {124, body + 0.8}, {132, body + 0.4},  {140, body + 1.0}, {148, 0.6},
        {156, 0.8},        {164, 4.6},        {172, 0.5},         {180, 1.4},        {196, 3.0}};
    Group(*Group(*root, boxguids::Foundations), boxguids::FoundationTypes[1], Table(367, {{28, Wall}}));
    auto* pipes = Group(*root, boxguids::PipeSections);
    auto* heads = Group(*root, boxguids::Heads);
    for (int32_t branch = 0; branch < 2; ++branch) {
        Group(*Group(*pipes, boxguids::Branches[branch]), boxguids::FoundationTypes[1], Table(437, {}));
        Group(*Group(*heads, boxguids::Branches[branch]), boxguids::FoundationTypes[1], Table(204, head));
    }
    TCulverts culverts(project);
    TCulvert* culvert = culverts.AddCulvert();
    AddEmbankment(*culvert, 150, 5);
    auto* variant = static_cast<TBenchBoxVariant*>(c->CreateVariant(culvert->GetVariants()));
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
            variant->DrawInletFacade(maker, rect, 0, 0, 0.02);
            break;
        default:
            variant->DrawCrossSection(maker, rect, 0, 0, 0.02);
            break;
        }
        lookups = variant->Lookups;
    });
    state.counters["lookups"] = double(lookups);
}
BENCHMARK(BM_BoxOrdinaryDrawings)->DenseRange(0, 3)->ArgNames({"view"})->Unit(benchmark::kMillisecond);

} // namespace
