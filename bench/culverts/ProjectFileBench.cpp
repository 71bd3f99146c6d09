// Saving and loading a project file of N culverts with three laid-out variants each (N = 250, 1000,
// 4000), beside a plain write and a plain read of the same bytes (the ceiling of the file's I/O). The save
// is SaveAs over the previous file (temporary file, backup, rename); the load is LoadFromFile into a new
// project.
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "qfc/Stream.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Measures saving and loading of culvert projects against raw file I/O of the same size. Files()
// sets up a temporary folder on first use, registers a stub construction under this GUID and
// writes a library holding it. MakeProject opens a project on that library and fills it with
// culverts and variants, and ProjectFile keeps one saved copy per size for the load and the plain
// runs. Registration has to come before any project is made, which holds because MakeProject and
// the load benchmark both reach the library path through Files().
const QUuid BenchGuid = QUuid::fromString(u"{6E0A3B97-2C51-4D8F-B7A4-19C0E5D2F836}");

class TBenchVariant : public TCulvertVariant {
public:
    using TCulvertVariant::TCulvertVariant;
    // Fixed sections, whatever the argument, keep the saved data the same for every variant: 9 of
    // 2.0 m, one of 1.5 m and one of 1.0 m, 11 sections and 20.5 m in all.
    TCulvertSegments LayoutSections(int32_t) override { return {{2.0, 9, 0}, {1.5, 1, 0}, {1.0, 1, 0}}; }
};

class TBenchConstruction : public TCulvertConstruction {
public:
    explicit TBenchConstruction(const QUuid& guid) : FGuid(guid) {}
    QUuid GetClassGUID() const override { return FGuid; }
    // The same three heights that MakeProject gives its variants, 1.0 + 0.5 * v for v from 0 to 2.
    THoleHeights GetHoleHeights(int32_t, int32_t, double, double, int32_t, uint8_t, bool) override {
        return {1.0, 1.5, 2.0};
    }
    uint8_t GetMaxHoleCount() override { return 3; }
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TBenchVariant>(owner);
    }

private:
    QUuid FGuid;
};

// The folder with the library and the project files of every size.
struct TBenchFiles {
    QTemporaryDir Dir;
    QString Library;

    // The creator is registered first, so that the GUID is known both when the child is created
    // here and when projects later read the library. The file is closed as the constructor
    // returns, so its buffered bytes are on disk before the path is used.
    TBenchFiles() {
        RegisterCulvertConstruction(BenchGuid,
                                    [](const QUuid& g) { return std::make_unique<TBenchConstruction>(g); });
        TCulvertConstructions library;
        library.AddChild(library.CreateChildForGUID(BenchGuid));
        TMemoryIStream stream;
        library.SaveToStream(stream);
        Library = Dir.filePath("CulvertConstructions.ccl");
        QFile file(Library);
        file.open(QIODevice::WriteOnly);
        file.write(stream.Data());
    }
};

TBenchFiles& Files() {
    // Built on the first call and kept until the process exits, when QTemporaryDir removes the
    // folder; all the benchmarks share its files.
    static TBenchFiles files;
    return files;
}

std::unique_ptr<TCulvertProject> MakeProject(int culverts) {
    auto project = std::make_unique<TCulvertProject>(Files().Library);
    auto* construction = dynamic_cast<TCulvertConstruction*>(project->Library().FindChild(BenchGuid));
    for (int i = 0; i < culverts; ++i) {
        TCulvert* culvert = project->GetCulverts().AddCulvert();
        culvert->PutName(QStringLiteral("Труба %1").arg(i));
        // Ten culverts to a picket, 9.5 m apart, so the offset stays below 100 and no two stations
        // coincide: culvert 37 is at picket 3 plus 66.5 m.
        culvert->SetStation(MakePicket(i / 10, (i % 10) * 9.5));
        culvert->AddEgSectionPoint(-25, 99.1, 0);
        culvert->AddEgSectionPoint(-8, 98.7, 0);
        culvert->AddEgSectionPoint(0, 98.2, 0);
        culvert->AddEgSectionPoint(9, 98.9, 0);
        culvert->AddEgSectionPoint(25, 99.3, 0);
        culvert->AddFgSectionPoint(-22, 99.2, 0);
        culvert->AddFgSectionPoint(-6, 104.6, LeftRoadEdgeCode);
        culvert->AddFgSectionPoint(0, 104.75, 0);
        culvert->AddFgSectionPoint(6, 104.6, RightRoadEdgeCode);
        culvert->AddFgSectionPoint(22, 99.1, 0);
        for (int v = 0; v < 3; ++v) {
            TCulvertVariant* variant = construction->CreateVariant(culvert->GetVariants());
            variant->SetName(QStringLiteral("Вариант %1").arg(v + 1));
            variant->SetHoleHeight(1.0 + 0.5 * v);
            variant->ApportionLength();
        }
    }
    return project;
}

// The project file of a size, written once.
QString ProjectFile(int culverts) {
    const QString path = Files().Dir.filePath(QStringLiteral("project-%1.vtc").arg(culverts));
    // Later calls for the same size reuse the file, so the loads, the plain reads and the plain
    // writes all work from identical bytes.
    if (!QFile::exists(path))
        MakeProject(culverts)->SaveAs(path);
    return path;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void BM_ProjectSaveAs(benchmark::State& state) {
    const auto project = MakeProject(int(state.range(0)));
    // A name of its own, so that repeated saves never touch the file the other benchmarks read.
    const QString path = Files().Dir.filePath(QStringLiteral("save-%1.vtc").arg(state.range(0)));
    for (auto _ : state)
        project->SaveAs(path);
    // The size is taken after the loop, when the file is sure to exist; multiplied by the passes
    // it gives bytes per second, comparable with the plain write.
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(path).size());
}

void BM_ProjectPlainWrite(benchmark::State& state) {
    const QByteArray bytes = FileBytes(ProjectFile(int(state.range(0))));
    const QString path = Files().Dir.filePath(QStringLiteral("plain-%1.bin").arg(state.range(0)));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        // Closing inside the loop counts the flush of QFile's buffer in the time.
        file.close();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_ProjectLoad(benchmark::State& state) {
    const QString path = ProjectFile(int(state.range(0)));
    for (auto _ : state) {
        // Creating the project, which is given the library path, and destroying it are both kept
        // off the clock, leaving LoadFromFile alone in the timing.
        state.PauseTiming();
        auto project = std::make_unique<TCulvertProject>(Files().Library);
        state.ResumeTiming();
        project->LoadFromFile(path);
        state.PauseTiming();
        // Without this the project would be destroyed at the end of the pass, with the timer
        // running again.
        project.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(path).size());
}

void BM_ProjectPlainRead(benchmark::State& state) {
    const QString path = ProjectFile(int(state.range(0)));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(path).size());
}

} // namespace

// The argument is the number of culverts, so 4000 means 12000 variants. The four benchmarks take
// the same sizes so that their rates can be compared line by line.
BENCHMARK(BM_ProjectSaveAs)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectPlainWrite)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectLoad)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectPlainRead)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
