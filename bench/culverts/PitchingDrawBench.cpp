// The pitching drawings of a variant: the plan of all four zones and both long-section drawings of a
// 40 m pipe at a 60 degree crossing, with zones 1, 2 and 4 times the base size (channel zones 10 m long
// and 12 m wide, slope pitching 15 m wide, a 6 m embankment on 1:1.5 slopes), for each pitching type.
// The counter "entities" is what one pass puts into the drawing.
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/QfcObject.h"

#include <QtEndian>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Times the drawing of channel and slope pitching for a culvert variant whose dimensions are
// supplied here instead of by a library. The project hands out no constructions library, so the
// variant overrides the row lookups and fills raw little-endian rows itself, sized by Scale. The
// benchmark adds that variant to a culvert, sets the scale and the pitching types from its
// arguments, then draws the plan and both long sections into a new drawing on each pass. All of
// that setup has to precede the loop, which does nothing but draw and count.
class TBenchProject : public ICulvertsOwner {
public:
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return nullptr; }
    TQfcObject Parent;
};

// A variant whose pitching rows come from Scale and whose embankment is fixed; the concrete fill is
// drawn with a built-in pattern so that no installation is needed.
class TBenchVariant : public TCulvertVariant {
public:
    using TCulvertVariant::TCulvertVariant;
    // Applied when a row is looked up, so it can be set after the variant is built: 4 turns the
    // 10, 12 and 15 m zone dimensions into 40, 48 and 60.
    double Scale = 1;

    double GetGradient() override { return 10; }
    double GetInletEndOffset() override { return 20; }
    double GetOutletEndOffset() override { return 20; }
    double GetHeadwaterDepth() override { return 1.5; }
    double GetInletStructureHeight() override { return 2.5; }
    double GetOutletStructureHeight() override { return 2.6; }
    double GetInletHeadSetback() override { return 0.4; }
    double GetOutletHeadSetback() override { return 0.5; }
    double GetInletHeadWidth() override { return 4.0; }
    double GetOutletHeadWidth() override { return 4.2; }
    double GetInletOverallWidth() override { return 4.6; }
    double GetOutletOverallWidth() override { return 4.8; }
    // Rises 6 m over 9 m, from (-20, 100) to (-11, 106), which is 1:1.5. The foot has to agree
    // with the inlet end offset of 20; the outlet slope mirrors it.
    TSegment2D GetInletSlope() override { return {{-20, 100}, {-11, 106}}; }
    TSegment2D GetOutletSlope() override { return {{20, 100}, {11, 106}}; }

    // Each pitching type has its own record layout, so the same size goes to different offsets.
    // Fields not written stay zero, and the furthest write, a double at 196, ends at 204, inside
    // the 256 bytes.
    void FindSlopePitchingRecord(TLibraryRow& row, int32_t, int32_t type) override {
        QByteArray bytes(256, '\0');
        // Offsets such as 20 are not multiples of eight; qToLittleEndian accepts an unaligned
        // address and fixes the byte order on any host.
        auto put = [&](int32_t offset, double value) {
            qToLittleEndian<double>(value, bytes.data() + offset);
        };
        auto count = [&](int32_t offset, int32_t value) {
            qToLittleEndian<int32_t>(value, bytes.data() + offset);
        };
        const double s = Scale;
        switch (type) {
        // The one layout with int32 fields. At scale 4 both counts are 20, and the cast loses
        // nothing because the sizes are whole numbers.
        case 0:
            put(20, 10 * s), count(28, 5 * int32_t(s)), put(32, 2.0), put(40, 12 * s),
                count(48, 5 * int32_t(s));
            put(52, 2.0), put(60, 15 * s), put(88, 3), put(96, 12 * s), put(124, 10 * s), put(144, 15 * s);
            put(172, 3);
            break;
        case 1:
            put(20, 10 * s), put(40, 12 * s), put(60, 1.0), put(68, 15 * s), put(104, 3), put(112, 12 * s);
            put(140, 10 * s), put(160, 15 * s), put(196, 3);
            break;
        case 2:
            put(20, 10 * s), put(28, 12 * s), put(36, 15 * s), put(52, 3), put(76, 10 * s), put(84, 15 * s);
            put(100, 3);
            break;
        // Reached for type 3, and from the channel zones alone, as the benchmark caps the slope
        // types at 2.
        default:
            put(20, 10 * s), put(28, 12 * s), put(36, 6 * s), put(44, 12 * s), put(52, 10 * s), put(60, 0.5);
            break;
        }
        row.SetBytes(bytes);
    }
    void GetSlopePitchingRecord(TLibraryRow& row) override {
        QByteArray bytes(64, '\0');
        qToLittleEndian<double>(1.0, bytes.data() + 20);
        qToLittleEndian<double>(0.5, bytes.data() + 28);
        qToLittleEndian<double>(12 * Scale, bytes.data() + 36);
        row.SetBytes(bytes);
    }
    void HatchConcrete(TDwgMaker& maker, const TPosArray& outline) override {
        maker.Polyline(outline, true, 0);
        maker.Hatch(outline, 1, 0.4, 0);
    }
};

void BM_PitchingDrawings(benchmark::State& state) {
    TBenchProject project;
    TCulverts culverts(project);
    TCulvert* culvert = culverts.AddCulvert();
    culvert->PutAngle(60);
    auto* variant = static_cast<TBenchVariant*>(culvert->GetVariants().AddVariant(
        [](TCulvertVariants* owner) { return std::make_unique<TBenchVariant>(owner); }));
    variant->Scale = double(state.range(0));
    const int32_t type = int32_t(state.range(1));
    variant->SetInChannelPitching(type);
    variant->SetOutChannelPitching(type);
    // A type 3 run therefore repeats slope pitching 2 and differs from the type 2 run in its
    // channel zones.
    variant->SetInSlopePitching(std::min(type, 2));
    variant->SetOutSlopePitching(std::min(type, 2));
    int64_t entities = 0;
    for (auto _ : state) {
        TDrawing drawing;
        drawing.Clear();
        {
            // The inner scope destroys the maker before the entities are counted.
            TDwgMaker maker(&drawing);
            variant->DrawPlanPitching(maker, true, 0, 0, 5, 5);
            variant->DrawChannelPitchingInLongSection(maker, 0, -700, 5, 5);
            variant->DrawSlopePitchingInLongSection(maker, 0, -700, 5, 5);
        }
        entities = drawing.ModelSpace()->Entities().Count();
        benchmark::DoNotOptimize(entities);
    }
    state.counters["entities"] = double(entities);
}
BENCHMARK(BM_PitchingDrawings)
    ->ArgsProduct({{1, 2, 4}, {0, 1, 2, 3}})
    ->ArgNames({"size", "type"})
    ->Unit(benchmark::kMillisecond);

} // namespace
