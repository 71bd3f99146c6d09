// What the culvert drawing benchmarks share: the build tree as the installation (its support folder holds
// the concrete fill the drawings read), a project owning the constructions library the build compiles,
// the embankment the pipe lies under, and the timed drawing passes exported to DXF.
#pragma once

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/round/CulvertsRoundCulvertConstruction.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/QfcObject.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

namespace roundbench {

class TBenchProject : public ICulvertsOwner {
public:
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return Library.get(); }
    TQfcObject Parent;
    std::unique_ptr<TCulvertConstructions> Library;
};

// An application object whose program lies in the build tree's "bin": its support folder is the build's
// "Support", where the build copies the installation's files (the concrete fill "AR-CONC.qfat").
class TBuildInstallation : public TVeltaApplication {
public:
    QString ProgramFileName() const override { return QStringLiteral(VELTA_BUILD_DIR "/bin/bench_culverts"); }
};

// Makes the process's application object the build tree's installation, its settings hives in a temporary
// folder, once; the drawings then read their support files as the program does.
inline void UseBuildInstallation() {
    static const bool made = [] {
        static QTemporaryDir hives;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(hives.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(hives.filePath(QStringLiteral("data"))));
        qputenv("VELTA_MACHINE_HIVE", QFile::encodeName(hives.filePath(QStringLiteral("etc/machine.reg"))));
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char arg0[] = "bench_culverts";
            static char* argv[] = {arg0, nullptr};
            static QCoreApplication app(argc, argv);
        }
        CreateApplicationObject([] { return std::make_unique<TBuildInstallation>(); },
                                QUuid(0x5B000003, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
        return true;
    }();
    (void)made;
}

// Loads the constructions library the build compiles into Project, every family's constructions made by
// the program's classes but Guids, which Creator makes; false when the library cannot be loaded.
inline bool LoadBuildLibrary(TBenchProject& project, const std::vector<QUuid>& guids,
                             const TCulvertConstructionCreator& creator) {
    UseBuildInstallation();
    RegisterCulvertFamilies();
    for (const QUuid& guid : guids)
        RegisterCulvertConstruction(guid, creator);
    project.Library = std::make_unique<TCulvertConstructions>();
    const bool loaded =
        project.Library->LoadFromFile(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
    UnregisterCulvertFamilies();
    return loaded;
}

// Lays a Fill high embankment about Length long at its foot under the culvert, with 1:1.5 slopes, on
// level ground at 100 in frost zone 1.6 m. Returns the distance of the embankment's toes from the axis.
inline double AddEmbankment(TCulvert& culvert, double length, double fill) {
    const double crest = length / 2 - 1.5 * fill, toe = crest + 1.5 * fill;
    culvert.AddFgSectionPoint(-toe - 15, 99, 0);
    culvert.AddFgSectionPoint(-toe, 100, 0);
    culvert.AddFgSectionPoint(-crest, 100 + fill, LeftRoadEdgeCode);
    culvert.AddFgSectionPoint(0, 100 + fill, 0);
    culvert.AddFgSectionPoint(crest, 100 + fill, RightRoadEdgeCode);
    culvert.AddFgSectionPoint(toe, 100, 0);
    culvert.AddFgSectionPoint(toe + 15, 99, 0);
    culvert.AddEgSectionPoint(-toe - 20, 100, 0);
    culvert.AddEgSectionPoint(toe + 20, 100, 0);
    culvert.SetFrostZone(1.6);
    return toe;
}

// Times Draw into a new drawing each pass (text height 2.5) and writes each pass's drawing to a DXF file
// outside the timing; the counters "entities" and "bytes" are the last pass's entities and file size.
inline void RunDrawings(benchmark::State& state, const std::function<void(TDwgMaker&)>& draw) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sheet.dxf"));
    int64_t entities = 0;
    for (auto _ : state) {
        TDrawing drawing;
        drawing.Clear();
        {
            TDwgMaker maker(&drawing);
            maker.TextHeight = 2.5;
            draw(maker);
        }
        entities = drawing.ModelSpace()->Entities().Count();
        benchmark::DoNotOptimize(entities);
        state.PauseTiming();
        drawing.ExportDxf(file);
        state.ResumeTiming();
    }
    state.counters["entities"] = double(entities);
    state.counters["bytes"] = double(QFileInfo(file).size());
}

} // namespace roundbench
