// The layout of a standard round pipe into sections of 3, 4.01 and 5.01 m (all three lengths ticked) for
// pipes of 10, 100 and 1000 m between the heads. The search tries the counts of the two shorter lengths
// as an odometer, the 5.01 m sections filling the rest, so its work grows with the product of their
// counts ("combinations", the odometer's size) unless a combination close enough ends it early.
#include "culverts/round/CulvertsRoundCulvertConstruction.h"
#include "culverts/round/CulvertsRoundCulvertVariant.h"
#include "qfc/SysUtils.h"

#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// A variant whose ends and heads are given, without a library.
class TLayoutVariant : public TRoundCulvertVariant {
public:
    using TRoundCulvertVariant::TRoundCulvertVariant;
    double Ends = 0;
    double GetEndsLength() override { return Ends; }
    // Heads of 0.9 m wings (2.63 m along the pipe).
    void FindHeadRecord(TLibraryRow& row, int32_t, bool) override {
        QByteArray bytes(124, '\0');
        qToLittleEndian<double>(0.9, bytes.data() + 68);
        row.SetBytes(bytes);
    }
};

void BM_RoundLayoutSections(benchmark::State& state) {
    const double length = double(state.range(0));
    TRoundCulvertConstruction construction(false);
    TLayoutVariant variant(nullptr);
    variant.SetConstruction(&construction);
    variant.SetBasisType(1);
    variant.Ends = length + 2 * 2.63;
    TCulvertSegments sections;
    for (auto _ : state) {
        sections = variant.LayoutSections(6);
        benchmark::DoNotOptimize(sections.data());
    }
    int64_t laid = 0;
    for (const TCulvertSegment& s : sections)
        laid += s.Count;
    const double target = length + 0.03;
    double combinations = 1;
    for (const double l : {3.03, 4.04})
        combinations *= double(Round(target / l) + 1);
    state.counters["combinations"] = combinations;
    state.counters["sections"] = double(laid);
}

} // namespace

BENCHMARK(BM_RoundLayoutSections)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
