// IsCorrect, which the project tree asks of every variant while it paints: 200 culverts of three
// variants each, their design and ground sections of 50, 200 and 800 points. The design section is a
// wavy ground on both sides of an embankment, so that the slope search walks over the ground points
// before it reaches the slope. The 1.0 m pipes are long enough for a warning, so IsCorrect stops after the
// warnings for a third of the variants and checks the errors too for the rest. "per_call" is the time
// of one IsCorrect.
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int Culverts = 200;
constexpr double Channel = 100;

class TBenchConstruction : public TCulvertConstruction {
public:
    THoleHeights GetHoleHeights(int32_t, int32_t, double, double, int32_t, uint8_t, bool) override {
        return {1.0, 1.5, 2.0};
    }
    double GetMaxFillHeight(int32_t, uint8_t, double) override { return 12; }
    double GetMaxDischarge(int32_t) override { return 10; }
    uint8_t GetMaxHoleCount() override { return 3; }
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TCulvertVariant>(owner);
    }
};

class TBenchProject : public ICulvertsOwner {
public:
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return nullptr; }
    TQfcObject Parent;
};

// A wavy ground level at point I.
double Ground(int i) {
    return Channel + (i % 2 ? 0.05 : -0.05);
}

// Design section of Points points: ground, slope 1:1.5, crown, slope, ground; the ground section of as
// many points under it.
void FillCulvert(TCulvert& culvert, int points, double fill) {
    const double toe = 6 + 1.5 * fill;
    const double outer = toe + 40;
    const int groundPoints = points / 3;
    const int slopePoints = points / 12;
    const int crownPoints = points - 2 * groundPoints - 2 * slopePoints;
    int index = 0;
    auto side = [&](double sign) {
        for (int i = 0; i < groundPoints; ++i, ++index)
            culvert.AddFgSectionPoint(sign * (outer - 40.0 * i / groundPoints), Ground(index), 0);
        for (int i = 0; i < slopePoints; ++i) {
            const double t = double(i) / slopePoints;
            culvert.AddFgSectionPoint(sign * (toe - t * (toe - 6)), Channel + t * fill, 0);
        }
    };
    side(-1);
    side(1);
    culvert.AddFgSectionPoint(-6, Channel + fill, LeftRoadEdgeCode);
    culvert.AddFgSectionPoint(6, Channel + fill, RightRoadEdgeCode);
    for (int i = 1; i < crownPoints - 1; ++i)
        culvert.AddFgSectionPoint(-6 + 12.0 * i / (crownPoints - 1), Channel + fill + 0.02 * (i % 3), 0);
    culvert.AddFgSectionPoint(0, Channel + fill, 0);
    for (int i = 0; i < points; ++i)
        culvert.AddEgSectionPoint(-outer + 2 * outer * i / (points - 1), Ground(i), 0);
    culvert.AddEgSectionPoint(0, Channel, 0);
}

void BM_IsCorrect(benchmark::State& state) {
    const int points = int(state.range(0));
    TBenchProject project;
    TCulverts culverts(project);
    TBenchConstruction construction;
    std::vector<TCulvertVariant*> variants;
    for (int c = 0; c < Culverts; ++c) {
        TCulvert* culvert = culverts.AddCulvert();
        culvert->PutName(QStringLiteral("Объект"));
        culvert->SetExpense(2);
        const double fill = 4 + c % 5;
        FillCulvert(*culvert, points, fill);
        const double sizes[3] = {1.0, 1.5, 2.0};
        for (double size : sizes) {
            TCulvertVariant* v = construction.CreateVariant(culvert->GetVariants());
            v->PutName(QStringLiteral("Вариант"));
            v->PutChannel(Channel);
            v->SetHoleHeight(size);
            v->SetGradient(8 + 4 * (c % 3));
            v->SetInSlopePitching(-1);
            v->SetOutSlopePitching(-1);
            variants.push_back(v);
        }
    }
    int correct = 0;
    for (auto _ : state) {
        correct = 0;
        for (TCulvertVariant* v : variants)
            correct += v->IsCorrect() ? 1 : 0;
        benchmark::DoNotOptimize(correct);
    }
    state.counters["correct"] = correct;
    state.counters["per_call"] =
        benchmark::Counter(double(state.iterations()) * double(variants.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_IsCorrect)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
