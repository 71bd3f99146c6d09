// The main window opening a project file (the data module's open, the project tree and the combo boxes
// filled, the first culvert made current) and the open-project window listing a folder of project files.
#include "BenchAppWorld.h"
#include "CulvertsFormCulvertView.h"
#include "DMCulverts.h"
#include "FormOpenProject.h"
#include "VtCulvertsFormMain.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsTypes.h"

#include <QComboBox>
#include <QDir>
#include <QTableWidget>
#include <benchmark/benchmark.h>

using namespace benchapp;

namespace {

// A project file of Culverts culverts, each at its station with both cross-sections.
QString WriteProject(const QString& file, int culverts) {
    TCulvertProject project;
    project.SetName(QStringLiteral("Проект %1").arg(culverts));
    for (int i = 0; i < culverts; ++i) {
        TCulvert* c = project.GetCulverts().AddCulvert();
        c->PutName(QStringLiteral("ПК %1+00").arg(i));
        c->SetExpense(2.0);
        // The formation is 12 wide at level 106 and falls to 99 at 30 on both sides. The exact
        // comparison with -6.0 and 6.0 holds because the points are literals; those two get the
        // road edge codes, the others 0.
        for (const auto& p :
             {std::pair{-30.0, 99.0}, {-6.0, 106.0}, {0.0, 106.0}, {6.0, 106.0}, {30.0, 99.0}})
            c->AddFgSectionPoint(p.first, p.second,
                                 p.first == -6.0  ? LeftRoadEdgeCode
                                 : p.first == 6.0 ? RightRoadEdgeCode
                                                  : 0);
        for (double x : {-40.0, 0.0, 40.0})
            c->AddEgSectionPoint(x, 100, 0);
    }
    project.SaveAs(file);
    return file;
}

void BM_OpenProjectIntoMainWindow(benchmark::State& state) {
    TBenchWorld& world = TBenchWorld::Get();
    const int culverts = int(state.range(0));
    // Written before the loop, so the timing covers opening the file but not creating it.
    const QString file =
        WriteProject(world.Dir.filePath(QStringLiteral("open-%1.vtc").arg(culverts)), culverts);
    TDMCulverts dm;
    auto form = std::make_unique<TCulvertAppMainForm>(&dm);
    form->CreateWorkingWindow();
    form->resize(1280, 900);
    form->show();
    // Handles the events of the first show here, so that they do not fall into the first timed
    // pass.
    QApplication::processEvents();
    for (auto _ : state) {
        // From the second pass on, the project of the pass before is still open. A count equal to
        // culverts then also shows that the combo box was refilled and not appended to.
        if (!dm.OpenProject(file) || form->tbiCBCulverts->count() != culverts)
            state.SkipWithError("the project did not open");
        // Keeps the work that opening leaves in the event queue inside the measured time.
        QApplication::processEvents();
    }
    state.SetComplexityN(culverts);
    form.reset();
}
BENCHMARK(BM_OpenProjectIntoMainWindow)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ListProjectFiles(benchmark::State& state) {
    TBenchWorld& world = TBenchWorld::Get();
    const int files = int(state.range(0));
    // One folder per count: the run with 60 files must not find the 20 of the run before, or the
    // row check below fails.
    const QString folder = world.Dir.filePath(QStringLiteral("list-%1").arg(files));
    QDir().mkpath(folder);
    // The number is padded to four digits, so i = 7 gives p0007.vtc. A repeated call with the same
    // count writes the same names again, which keeps the number of files right.
    for (int i = 0; i < files; ++i)
        WriteProject(folder + QStringLiteral("/p%1.vtc").arg(i, 4, 10, QLatin1Char('0')), 5);
    TFormOpenProject window;
    window.SetFolder(folder);
    for (auto _ : state) {
        window.RefreshFiles();
        if (window.sgFiles->rowCount() != files)
            state.SkipWithError("not every file was listed");
    }
    state.SetComplexityN(files);
}
BENCHMARK(BM_ListProjectFiles)->Arg(20)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
