// Building a full drawing sheet of a variant (the four views and the main indicators table placed on the
// sheet, the sheet enlarged and the content centred when it does not fit) and writing it as DXF, for pipes
// under embankments of 4, 8 and 16 m. The counters are the entities of the sheet and the DXF file's size.
#include "CulvertsFormDraftOptions.h"
#include "CulvertsFormDraftView.h"
#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsTypes.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/symbology/FontManager.h"
#include "qap/QapMessageBox.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

class TBenchApplication : public TVeltaApplication {
public:
    // The path is passed in because it lies in the world's temporary folder, which is known at run
    // time.
    explicit TBenchApplication(QString program) : FProgram(std::move(program)) {}
    QString ProgramFileName() const override { return FProgram; }

protected:
    std::unique_ptr<TVeltaProjects> CreateProjects() override { return std::make_unique<TCulvertProjects>(); }

private:
    QString FProgram;
};

// A construction with fixed answers that suit the culverts built below: the fill limit of 20 lies
// above the tallest embankment of 16, the discharge limit of 5 above the culvert's 2.0, and the
// hole height 1.5 is in the list.
class TBenchConstruction : public TCulvertConstruction {
public:
    QUuid GetClassGUID() const override { return QUuid(0x5B000011, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10); }
    THoleHeights GetHoleHeights(int32_t, int32_t, double, double, int32_t, uint8_t, bool) override {
        return {1.0, 1.5, 2.0};
    }
    int32_t GetDiameterCount(uint8_t, bool) override { return 3; }
    double GetDiameter(int32_t index, uint8_t, bool) override { return 1.0 + 0.5 * index; }
    double GetMaxFillHeightByIndex(int32_t, int32_t, uint8_t, bool) override { return 20; }
    double GetMaxDischargeByIndex(int32_t, int32_t, int32_t, uint8_t, bool) override { return 5; }
    uint8_t GetMaxHoleCount() override { return 3; }
    bool CheckVariant(TCulvert*, TCulvertVariant*, QString& messages) override {
        // An accepted variant must not leave text of an earlier check in the caller's string.
        messages.clear();
        return true;
    }
};

// The offscreen application, an installation folder with the shipped report templates and hatch
// pattern, the fonts, the application object and message boxes that answer at once (Yes).
struct TBenchWorld {
    // The order matters: the environment is set before QApplication, which reads the platform name
    // when it is constructed, and the application object exists before the active project is
    // handed to it.
    TBenchWorld() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Dir.filePath("data")));
        qputenv("VELTA_MACHINE_HIVE", QFile::encodeName(Dir.filePath("etc/machine.reg")));
        App = std::make_unique<QApplication>(Argc, Argv);
        // Errors are swallowed here, so that no error box waits for an answer during an unattended
        // run.
        SetQapErrorBoxHook([](const QString&) {});
        // QFile::copy does not create folders, so Support must exist before the pattern file is
        // copied into it.
        QDir().mkpath(Dir.filePath("Support"));
        QFile::link(QStringLiteral(VELTA_SOURCE_DIR "/data/Hats"), Dir.filePath("Hats"));
        QFile::copy(QStringLiteral(VELTA_SOURCE_DIR "/data/Support/AR-CONC.qfat"),
                    Dir.filePath("Support/AR-CONC.qfat"));
        ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
        const QString program = Dir.filePath("bin/prog");
        CreateApplicationObject([program] { return std::make_unique<TBenchApplication>(program); },
                                QUuid(0x5B000012, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
        auto* app = dynamic_cast<TVeltaApplication*>(GetApplicationObject());
        app->SetActiveProject(std::make_unique<TCulvertProject>());
        // A borrowed pointer; the application object owns the project.
        Project = dynamic_cast<TCulvertProject*>(app->ActiveProjectObject());
    }
    static TBenchWorld& Get() {
        // Built when a benchmark first asks for it and kept to the end of the process, since a
        // process can have just one QApplication and the benchmark function is entered several
        // times.
        static TBenchWorld world;
        return world;
    }
    // QApplication keeps references to Argc and Argv, so both are members declared before App and
    // outlive it.
    int Argc = 1;
    char Arg0[16] = "bench_draft";
    char* Argv[2] = {Arg0, nullptr};
    QTemporaryDir Dir;
    std::unique_ptr<QApplication> App;
    TRecordingMessageBoxes Boxes;
    TCulvertProject* Project = nullptr;
};

void BM_DraftSheetBuildAndExport(benchmark::State& state) {
    TBenchWorld& world = TBenchWorld::Get();
    TBenchConstruction construction;
    const double fill = double(state.range(0));
    TCulvert* c = world.Project->GetCulverts().AddCulvert();
    c->PutName(QStringLiteral("ПК 1"));
    c->SetExpense(2.0);
    // Slopes of 1 to 1.5 from a half-width of 6: fills of 4, 8 and 16 put the toe at 12, 18 and
    // 30.
    const double toe = 6 + 1.5 * fill;
    c->AddFgSectionPoint(-toe - 15, 99, 0);
    c->AddFgSectionPoint(-toe, 100, 0);
    c->AddFgSectionPoint(-6, 100 + fill, LeftRoadEdgeCode);
    c->AddFgSectionPoint(0, 100 + fill, 0);
    c->AddFgSectionPoint(6, 100 + fill, RightRoadEdgeCode);
    c->AddFgSectionPoint(toe, 100, 0);
    c->AddFgSectionPoint(toe + 15, 99, 0);
    // The ground reaches 80 to both sides, past the widest formation, whose last points lie at 30
    // + 15 = 45.
    for (double x : {-80.0, 0.0, 80.0})
        c->AddEgSectionPoint(x, 100, 0);
    TCulvertVariant* v = c->GetVariants().AddVariant();
    v->SetName(QStringLiteral("A"));
    v->SetConstruction(&construction);
    v->PutChannel(100);
    v->SetHoleHeight(1.5);
    v->SetGradient(10);
    v->SetInSlopePitching(-1);
    v->SetOutSlopePitching(-1);
    v->SetInChannelPitching(-1);
    v->SetOutChannelPitching(-1);
    v->SetCalcState(1);
    {
        // The sheet lives in its own block, so it is gone before the culvert whose variant it
        // draws is removed.
        TFormDraftView sheet(nullptr, nullptr);
        TDraftOptionsDialog& options = *sheet.Options();
        options.SetFileName(world.Dir.filePath("sheet.dxf"));
        // The first build places the elements; the timed ones draw them at their places.
        QMetaObject::invokeMethod(
            &options,
            [&options] {
                // This queued call runs when an event loop turns, which is inside Execute below.
                // It answers the options dialog in the user's place.
                options.chVewDraft->setChecked(false);
                // The works and block tables take their structure from a construction family.
                options.chEffortTable->setChecked(false);
                options.chBlockSpecificationTable->setChecked(false);
                // Confirms the dialog, which lets Execute go on with the options just set.
                options.SetModalResult(mrOk);
            },
            Qt::QueuedConnection);
        // Must come after the call above is queued; otherwise nothing would answer the dialog.
        sheet.Execute(v, QStringLiteral("bench"));
        for (auto _ : state) {
            sheet.BuildDraft();
            // Each pass writes to the same file name, so the folder does not fill up with sheets.
            sheet.SaveDraft();
        }
        // Read after the loop, so the counters describe the last sheet built and the file last
        // written, and reading them costs no measured time.
        state.counters["entities"] = double(sheet.Drawing()->ModelSpace()->Entities().Count());
        state.counters["dxf_bytes"] = double(QFileInfo(options.GetFileName()).size());
        state.counters["sheet_width"] = options.GetPaperWidth();
    }
    // The project is shared by the runs, while construction is local to this one. Removing the
    // culvert keeps a variant with a dangling construction out of the project and lets the next
    // run start without leftovers.
    world.Project->GetCulverts().Remove(c);
}
BENCHMARK(BM_DraftSheetBuildAndExport)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
